/*
 * Turns one record of the scatter map into the lines of the property pane. The map is reached
 * through the item each time, so without an item there is nothing to show and no section flag.
 */
#include "layers/wqp/xwqp_dmpropertytable.h"

#include "layers/wqp/xwqp_dmitem.h"
#include "layers/wqp/zwqp_dm.h"


#include <cmath>

XWQP_DMPropertyTable::XWQP_DMPropertyTable(XWQP_DMItem* item, QWidget* parent)
    : XClassMapPropertyTable(item, parent, false)
{
}

XWQP_DMPropertyTable::~XWQP_DMPropertyTable() = default;

ZWQP_DM* XWQP_DMPropertyTable::Data() const
{
    return m_mapItem ? static_cast<XWQP_DMItem*>(m_mapItem)->MapData() : nullptr;
}

bool* XWQP_DMPropertyTable::SectionFlag() const
{
    ZWQP_DM* map = Data();
    return map ? &map->settingsGeneralOpen : nullptr;
}

void XWQP_DMPropertyTable::ShowPoint(int index)
{
    ZWQP_DM* map = Data();
    if (!map || index < 0 || index >= map->records.size())
        return;
    const DataMappingRecord& r = map->records.at(index);
    // Rounds to six decimals: 0.12345678 becomes 123457 / 1e6 = 0.123457, and 0.0000004 becomes 0.
    // The statistics then go through %G, which keeps six significant digits, so 1234567 reads
    // 1.23457E+06; coordinates keep six fixed decimals.
    const auto rounded = [](double v) { return std::floor(v * 1e6 + 0.5) / 1e6; };
    const auto general = [&](double v) { return QString::asprintf("%G", rounded(v)); };
    const auto degrees = [&](double v) { return QString::number(rounded(v), 'f', 6); };
    QList<Line> lines{{tr("Site ID"), r.siteIDText, {}, {}},
                      {tr("Site Name"), r.siteName, {}, {}},
                      {tr("Analyte"), map->analyte, {}, {}},
                      {tr("Average Value"), general(r.average), {}, {}},
                      {tr("Min Value"), general(r.minimum), {}, {}},
                      {tr("Max Value"), general(r.maximum), {}, {}}};
    if (r.valueCount >= 1)
        lines << Line{tr("Number of Values"), QString::number(r.valueCount), {}, {}};
    lines << Line{tr("Latitude"), degrees(r.latitude), {}, {}} << Line{tr("Longitude"), degrees(r.longitude), {}, {}};
    // Set only after the index has passed the range check, so a refused index leaves the previous
    // feature id in place.
    m_featureId = QString::number(index);
    ShowLines(lines);
}
