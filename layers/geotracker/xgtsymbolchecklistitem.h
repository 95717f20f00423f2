#pragma once
// The legend entry of one GeoTracker site type, over the type flags of any
// GeoTracker layer's type table (cleanup sites, permitted tanks): the type's
// name and picture. The monitoring-well and permitted-tank layers have one
// such entry each, over their one type.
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

// "Monitoring Wells", the one entry of a monitoring-well layer.
class XGTWellsSymbolCheckListItem : public XGTSymbolCheckListItem
{
    Q_OBJECT
public:
    XGTWellsSymbolCheckListItem(XSiteCollectionItem* owner, GTParameters* parameters);
};

// "Permitted UST", the one entry of a permitted-tank layer.
class XGTUSTSymbolCheckListItem : public XGTSymbolCheckListItem
{
    Q_OBJECT
public:
    XGTUSTSymbolCheckListItem(XSiteCollectionItem* owner, GTParameters* parameters);
};
