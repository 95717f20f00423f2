#pragma once
// The legend entry of one GeoTracker site type, over the type flags of any
// GeoTracker layer's type table (cleanup sites, permitted tanks): the type's
// name and picture.
//
// Library quillmere_geotracker.

#include "layers/geotracker/xcleanupsymbolchecklistitem.h"

class GTParameters;

class XGTSymbolCheckListItem : public XCleanupSymbolCheckListItem
{
    Q_OBJECT
public:
    XGTSymbolCheckListItem(int type, XSiteCollectionItem* owner, GTParameters* parameters, const QString& label);
    ~XGTSymbolCheckListItem() override;
};
