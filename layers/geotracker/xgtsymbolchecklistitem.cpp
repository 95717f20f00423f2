/*
 * Makes legend entries over a GeoTracker layer's parameters by handing the shared entry the
 * address of their visible flags, not a copy. The entries of the two single-type layers use type 0
 * and add a fixed label and picture.
 */
#include "layers/geotracker/xgtsymbolchecklistitem.h"

#include "layers/geotracker/gtparameters.h"

#include <QIcon>

// A null parameters object is passed on as a null flag pointer rather than dereferenced.
XGTSymbolCheckListItem::XGTSymbolCheckListItem(int type, XSiteCollectionItem* owner, GTParameters* parameters,
                                               const QString& label)
    : XCleanupSymbolCheckListItem(type, owner, parameters ? &parameters->visible : nullptr, label)
{
}

XGTSymbolCheckListItem::~XGTSymbolCheckListItem() = default;

XGTWellsSymbolCheckListItem::XGTWellsSymbolCheckListItem(XSiteCollectionItem* owner, GTParameters* parameters)
    : XGTSymbolCheckListItem(0, owner, parameters, QStringLiteral("Monitoring Wells"))
{
    setIcon(0, QIcon(QStringLiteral(":/images/GeoTracker/monitoringwells.png")));
}

XGTUSTSymbolCheckListItem::XGTUSTSymbolCheckListItem(XSiteCollectionItem* owner, GTParameters* parameters)
    : XGTSymbolCheckListItem(0, owner, parameters, QStringLiteral("Permitted UST"))
{
    setIcon(0, QIcon(QStringLiteral(":/images/GeoTracker/ust.png")));
}
