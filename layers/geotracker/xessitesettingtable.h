#pragma once
// The setting pane of an EnviroStor site layer (13 rows).
//
// Library quillmere_geotracker.

#include "layers/geotracker/xcleanupsitesettingtable.h"

class ZESSite;

class XESSiteSettingTable : public XCleanupSiteSettingTable
{
    Q_OBJECT
public:
    static constexpr int kRowCount = SymbolSizeRow + 1;

    XESSiteSettingTable(XSiteCollectionItem* item, ZESSite* data, QWidget* parent);
    ~XESSiteSettingTable() override;

protected:
    qint32& SymbolSizeIndex() override;

private:
    ZESSite* m_sites = nullptr;
};
