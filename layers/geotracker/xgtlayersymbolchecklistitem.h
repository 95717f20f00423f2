#pragma once
// The one legend entry of a monitoring-well layer ("Monitoring Wells") and
// of a permitted-tank layer ("Permitted UST"): a child of the layer's tree
// item with the layer's symbol and a check box over the layer's first
// display flag. While it is not ready a check change only stores the flag;
// once ready it also rebuilds the layer and its on-map legend.
//
// Library quillmere_geotracker.

#include "layers/common/xsitesymbolchecklistitem.h"

class GTParameters;
class XSiteCollectionItem;

class XGTLayerSymbolCheckListItem : public XSiteSymbolCheckListItem
{
    Q_OBJECT
public:
    XGTLayerSymbolCheckListItem(XSiteCollectionItem* owner, GTParameters* parameters, const QString& text,
                                const QString& icon);
    ~XGTLayerSymbolCheckListItem() override;

    void SetVisible(bool checked) override;
    // The layer's one entry offers no group commands and no menu.
    QMenu* BuildContextMenu() override { return nullptr; }
    void ShowContextMenu() override {}
    // The check box from the flag (SetVisible run, not ready yet), then
    // ready.
    void SyncCheckState();

private:
    GTParameters* m_parameters = nullptr;
};

class XGTWellsSymbolCheckListItem : public XGTLayerSymbolCheckListItem
{
    Q_OBJECT
public:
    XGTWellsSymbolCheckListItem(XSiteCollectionItem* owner, GTParameters* parameters);
};

class XGTUSTSymbolCheckListItem : public XGTLayerSymbolCheckListItem
{
    Q_OBJECT
public:
    XGTUSTSymbolCheckListItem(XSiteCollectionItem* owner, GTParameters* parameters);
};
