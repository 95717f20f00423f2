/*
 * Fills the property pane of a data map with the values of one site. A pick arrives as text in
 * ShowFeature, which turns it into a record number for ShowRecord; that method finds the record,
 * notes it as the pick and builds the lines that the base class lays out. The site's ID is kept
 * beside the index because a reload can replace the records, and the ID still finds the site then.
 */
#include "layers/shapefiles/xdmpropertytable.h"

#include "data/xutility.h"
#include "layers/shapefiles/vdm.h"
#include "layers/shapefiles/xdatamapsstate.h"
#include "layers/shapefiles/xdmitem.h"
#include "layers/shapefiles/zdm.h"
#include "map/xmapstate.h"

#include <QTreeWidget>

XDMPropertyTable::XDMPropertyTable(XDMItem* item, QWidget* parent) : XClassMapPropertyTable(item, parent, true) {}

XDMPropertyTable::~XDMPropertyTable() = default;

XDMItem* XDMPropertyTable::Item() const
{
    // The cast relies on the constructor, which takes nothing but an XDMItem; a null pointer stays
    // null and Data() checks for it.
    return static_cast<XDMItem*>(m_mapItem);
}

ZDM* XDMPropertyTable::Data() const
{
    return Item() ? Item()->MapData() : nullptr;
}

bool* XDMPropertyTable::SectionFlag() const
{
    ZDM* map = Data();
    return map ? &map->generalSectionOpen : nullptr;
}

void XDMPropertyTable::ShowFeature(QString featureId)
{
    bool ok = false;
    const int index = featureId.toInt(&ok);
    ShowRecord(ok ? index : -2);
}

void XDMPropertyTable::ShowRecord(int index)
{
    ZDM* map = Data();
    if (!map || !Item()->AllAncestorsChecked())
        return;
    if (index < 0) {
        // Reset before the search, so that a site no longer among the records leaves -1 and the
        // range check below empties the pane. The first record with the ID wins.
        index = -1;
        for (int i = 0; i < map->records.size(); ++i)
            if (map->records.at(i).siteIDText == m_siteId) {
                index = i;
                break;
            }
    }
    if (index < 0 || index >= map->records.size()) {
        Clear();
        return;
    }
    const DataMappingRecord& r = map->records.at(index);
    m_siteId = r.siteIDText;
    m_featureId = QString::number(index);
    QTreeWidget* tree = Item()->treeWidget();
    // The application-wide pick and the highlight change only while this map is the current tree
    // item, so filling the pane of another map leaves them alone.
    if (tree && tree->currentItem() == Item()) {
        XMapState::Get()->pickedFeatureID = QString::number(index);
        if (Item()->Visual())
            Item()->Visual()->HighlightFeature(QString::number(index), true);
    }

    const int type = map->dataType;
    const QString unit = QStringLiteral("[") + map->UnitText() + QStringLiteral("]");
    // Six significant digits with the unit; large values turn to exponents, so 1234567 reads
    // 1.23457E+06.
    const auto value6 = [&](double v) {
        return QString::number(XUtility::Round(v, 6), 'G', 6) + QStringLiteral(" ") + unit;
    };
    const auto degrees = [](double v) { return QString::number(XUtility::Round(v, 6), 'f', 6); };
    const auto depth = [&](double v) {
        // The missing marker is compared exactly and shown without a unit; other depths keep three
        // decimals, so 12.5 reads 12.500.
        return v == ZDM::kMissing ? QStringLiteral("N/A")
                                  : QStringLiteral("%1 %2").arg(QString::number(XUtility::Round(v, 3), 'f', 3), unit);
    };
    const QString span = map->EffectiveStartDate().toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral(" - ")
                         + map->EffectiveEndDate().toString(QStringLiteral("MM/dd/yyyy"));
    const QString spanTip = tr("This is the time frame for which the measured values\nare aggregated and displayed");
    QList<Line> lines;
    // Types 0 to 6 are worded for wells or stations with an analyte and may name a measurement
    // method; other types are worded for wells with a property.
    const bool measured = type >= 0 && type <= 6;
    lines << Line{measured ? tr("Well/Station ID") : tr("Well ID"), r.siteIDText, {}, {}}
          << Line{measured ? tr("Well/Station Name") : tr("Well Name"), r.siteName, {}, {}}
          << Line{measured ? tr("Analyte") : tr("Property"), map->PropertyTitle(), {}, {}};
    if (measured && r.measurementMethod >= 0) {
        const XDataMapsState& state = XDataMapsState::Current();
        const QString id = state.MeasurementMethodIds().value(r.measurementMethod);
        QString name;
        const QMap<QString, QString> methods = state.MeasurementMethods();
        // The keys may carry blanks, so each is trimmed and compared instead of looked up
        // directly. Without a match the row stays, with an empty name.
        for (auto it = methods.cbegin(); it != methods.cend(); ++it)
            if (it.key().trimmed() == id)
                name = it.value();
        lines << Line{tr("Measurement Method"), name, {}, {}};
    }
    // The label's tip of the measured kinds ends without a full stop.
    lines << Line{tr("Time Span"), span, measured ? spanTip : spanTip + QStringLiteral("."), spanTip + QStringLiteral(".")};
    if (type == 7) {
        const QString tip = tr("The production volume within the time span.");
        // The volume is read from the record's average field. Twelve digits let 1234567 print in
        // full, where value6 would give an exponent.
        lines << Line{tr("Volume"),
                      QString::number(XUtility::Round(r.average, 12), 'G', 12) + QStringLiteral(" ") + unit, tip, tip};
    } else {
        const QString average = tr("The average measured value within the time span.");
        const QString minimum = tr("The minimum measured value within the time span.");
        const QString maximum = tr("The maximum measured value within the time span.");
        lines << Line{tr("Average Value"), value6(r.average), average, average}
              << Line{tr("Min Value"), value6(r.minimum), minimum, minimum}
              << Line{tr("Max Value"), value6(r.maximum), maximum, maximum};
        if (r.valueCount >= 1)
            lines << Line{tr("Number of Values"), QString::number(r.valueCount), {}, {}};
    }
    lines << Line{tr("Latitude"), degrees(r.latitude), {}, {}} << Line{tr("Longitude"), degrees(r.longitude), {}, {}};
    if (type == 8 || type == 9)
        lines << Line{tr("Min. Perforation Depth"), depth(r.minPerforation), {}, {}}
              << Line{tr("Max. Perforation Depth"), depth(r.maxPerforation), {}, {}};

    ShowLines(lines);
}
