#include "layers/geotracker/xgtsymbolchecklistitem.h"

#include "layers/geotracker/gtparameters.h"

XGTSymbolCheckListItem::XGTSymbolCheckListItem(int type, XSiteCollectionItem* owner, GTParameters* parameters,
                                               const QString& label)
    : XCleanupSymbolCheckListItem(type, owner, parameters ? &parameters->visible : nullptr, label)
{
}

XGTSymbolCheckListItem::~XGTSymbolCheckListItem() = default;
