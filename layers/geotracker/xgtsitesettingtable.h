#pragma once
// The setting pane of a GeoTracker site layer (14 rows: the display type
// chooses all, closed or open sites).
//
// Library quillmere_geotracker.

#include "layers/geotracker/xcleanupsitesettingtable.h"

class ZGTSite;

class XGTSiteSettingTable : public XCleanupSiteSettingTable
{
    Q_OBJECT
public:
    static constexpr int kRowCount = DisplayTypeRow + 1;

    XGTSiteSettingTable(XSiteCollectionItem* item, ZGTSite* data, QWidget* parent);
    ~XGTSiteSettingTable() override;

protected:
    qint32& SymbolSizeIndex() override;
    void FillKindRows() override;
    bool KindEdit(int row, int value) override;

private:
    ZGTSite* m_sites = nullptr;
};
