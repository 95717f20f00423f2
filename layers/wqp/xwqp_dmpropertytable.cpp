#include "layers/wqp/xwqp_dmpropertytable.h"

#include "layers/wqp/xwqp_dmitem.h"
#include "layers/wqp/zwqp_dm.h"

#include <QHeaderView>
#include <QPixmap>

#include <cmath>

XWQP_DMPropertyTable::XWQP_DMPropertyTable(XWQP_DMItem* item, QWidget* parent)
    : XPropertyTableWidget(parent), m_item(item)
{
    SetUpTable(0, tr("Property"), tr("Value"));
    Clear();
    FinishTable();
}

XWQP_DMPropertyTable::~XWQP_DMPropertyTable() = default;

ZWQP_DM* XWQP_DMPropertyTable::Data() const
{
    return m_item ? m_item->MapData() : nullptr;
}

void XWQP_DMPropertyTable::Clear()
{
    clearSpans();
    clear();
    setRowCount(0);
    setColumnCount(2);
    setHorizontalHeaderLabels({tr("Property"), tr("Value")});
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    m_featureId.clear();
}

void XWQP_DMPropertyTable::ShowPoint(int index)
{
    ZWQP_DM* map = Data();
    if (!map || index < 0 || index >= map->records.size())
        return;
    const DataMappingRecord& r = map->records.at(index);
    const auto rounded = [](double v) { return std::floor(v * 1e6 + 0.5) / 1e6; };
    const auto general = [&](double v) { return QString::asprintf("%G", rounded(v)); };
    const auto degrees = [&](double v) { return QString::number(rounded(v), 'f', 6); };
    QList<QPair<QString, QString>> lines{{tr("Site ID"), r.siteIDText},
                                         {tr("Site Name"), r.siteName},
                                         {tr("Analyte"), map->analyte},
                                         {tr("Average Value"), general(r.average)},
                                         {tr("Min Value"), general(r.minimum)},
                                         {tr("Max Value"), general(r.maximum)}};
    if (r.valueCount >= 1)
        lines << qMakePair(tr("Number of Values"), QString::number(r.valueCount));
    lines << qMakePair(tr("Latitude"), degrees(r.latitude)) << qMakePair(tr("Longitude"), degrees(r.longitude));
    m_featureId = QString::number(index);
    clearSpans();
    setRowCount(lines.size() + 1);
    setColumnCount(2);
    SetSectionHeader(0, tr("Data"));
    QPixmap nothing(QStringLiteral(":/images/IndicatorNothing.png"));
    for (int i = 0; i < lines.size(); ++i) {
        SetCell(i + 1, 0, lines.at(i).first, true, &nothing);
        SetCell(i + 1, 1, lines.at(i).second, true, nullptr);
    }
    CloseSections();
}

QList<XPropertyTableWidget::Section> XWQP_DMPropertyTable::Sections() const
{
    ZWQP_DM* map = Data();
    if (!map || rowCount() == 0)
        return {};
    return {{0, &map->settingsGeneralOpen}};
}

void XWQP_DMPropertyTable::CellClicked(int row, int column)
{
    if (FlipClickedSection(row, column))
        ToggleSection(row);
}
