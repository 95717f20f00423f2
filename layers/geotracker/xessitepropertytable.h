#pragma once
// The property pane of an EnviroStor site layer: the 22 attributes of the
// site last picked, from the layer's own site record, under "Site Data".
//
// Library quillmere_geotracker.

#include "layers/geotracker/xcleanupsitepropertytable.h"

class ZESSite;

class XESSitePropertyTable : public XCleanupSitePropertyTable
{
    Q_OBJECT
public:
    static constexpr int kRowCount = 23;

    XESSitePropertyTable(XSiteCollectionItem* item, ZESSite* data, QWidget* parent);
    ~XESSitePropertyTable() override;

    void ShowRecord(int site) override;

private:
    ZESSite* m_sites = nullptr;
};
