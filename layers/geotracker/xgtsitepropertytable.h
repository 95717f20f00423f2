#pragma once
// The property pane of a GeoTracker site layer: the details of the site last
// picked, asked of the data service at each showing, under "Site Data", most
// with a tooltip that says what they are. Details that cannot be had leave
// the rows empty, without a message and without a second try.
//
// Library quillmere_geotracker.

#include "layers/geotracker/xcleanupsitepropertytable.h"

class ZGTSite;

class XGTSitePropertyTable : public XCleanupSitePropertyTable
{
    Q_OBJECT
public:
    static constexpr int kRowCount = 17;

    XGTSitePropertyTable(XSiteCollectionItem* item, ZGTSite* data, QWidget* parent);
    ~XGTSitePropertyTable() override;

    void ShowRecord(int site) override;

private:
    ZGTSite* m_sites = nullptr;
};
