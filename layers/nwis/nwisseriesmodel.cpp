/*
 * Turns a time series into table rows. SetData renews the titles, then filters the records by time
 * window and IsMeasured and stores the kept values already converted to the display unit. data()
 * formats those cells for display only and hands other roles to the base class, so rounding never
 * alters what is stored. Titles and factor both come from NWISDisplayUnits::For and share one
 * flag, which limits the missing-factor message to one per table.
 */
#include "layers/nwis/nwisseriesmodel.h"

#include "charts/chartoptions.h"
#include "data/xutility.h"
#include "layers/nwis/nwistimeseries.h"

#include <cmath>

NWISSeriesModel::NWISSeriesModel(QObject* parent, NWISDisplayUnits::Quantity quantity)
    : XBaseTableModel(parent), m_quantity(quantity)
{
    // During construction this class's own SetupColumns runs, even if a subclass overrides it.
    SetupColumns();
}

NWISSeriesModel::~NWISSeriesModel() = default;

bool NWISSeriesModel::IsMeasured(const NWISTimeSeries& series, const NWISTimeSeriesRecord& record)
{
    // The no-data value is compared exactly, so pass the record's raw value, before any factor. A
    // NaN would pass that comparison, hence the finite check.
    return std::isfinite(record.Value) && record.Value != series.NoDataValue;
}

void NWISSeriesModel::SetHeaderTitles()
{
    columnTitles.clear();
    columnNames.clear();
    const bool metric = NWISDisplayUnits::For(m_quantity, &m_toldMissingFactor).metric;
    const QStringList titles = {QStringLiteral("Site ID"), QStringLiteral("Site Name"),
                                QStringLiteral("Statistic Code"), QStringLiteral("Measurement Date/Time"),
                                QStringLiteral("Measured Value ") + NWISDisplayUnits::UnitText(m_quantity, metric)};
    columnTitles = titles;
    columnNames = titles;
}

void NWISSeriesModel::ResetColumnKinds()
{
    columnEditorTypes.clear();
    for (int i = 0; i < ColumnCount; ++i)
        columnEditorTypes << XEnum::ET_ReadOnly;
}

bool NWISSeriesModel::SetupColumns()
{
    SetHeaderTitles();
    // Titles are renewed on every call, while texts, widths and editor types are set up just once.
    if (columnsReady)
        return true;
    columnTexts.clear();
    columnWidths.clear();
    for (int i = 0; i < ColumnCount; ++i) {
        columnTexts << QString();
        columnWidths << 120;
    }
    ResetColumnKinds();
    columnWidths[StatisticCodeColumn] = 200;
    columnWidths[DateTimeColumn] = 160;
    columnsReady = true;
    return true;
}

void NWISSeriesModel::SetData(const NWISTimeSeries& series, const chartOptions& options, bool clear)
{
    SetHeaderTitles();
    const double factor = NWISDisplayUnits::For(m_quantity, &m_toldMissingFactor).factor;
    beginResetModel();
    if (clear)
        cells.clear();
    const QVariant siteId(series.SiteID);
    const QVariant siteName(series.SiteName);
    const QVariant code(series.StatisticCode);
    const QVariant state(0);
    // An upper bound, as skipped records add nothing.
    cells.reserve(cells.size() + series.Records.size() * (ColumnCount + 1));
    for (const NWISTimeSeriesRecord& record : series.Records) {
        const double x = XUtility::DateTimeToSeconds(record.DateTime);
        // Both ends of the window are included: a value exactly at x0 or x1 is kept.
        if (x < options.x0 || x > options.x1 || !IsMeasured(series, record))
            continue;
        // Six cells make a row: the state, then the five columns in the order of the Column enum.
        // The reserve above counts the state as the extra one.
        cells << state << siteId << siteName << code << QVariant(record.DateTime)
              << QVariant(record.Value * factor);
    }
    endResetModel();
}

QVariant NWISSeriesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole) {
        const QVariant value = Cell(index.row(), index.column());
        switch (index.column()) {
        case StatisticCodeColumn:
            return StatisticCodeLabel(value.toString());
        case DateTimeColumn:
            return value.toDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
        case ValueColumn:
            // At most nine significant digits are shown, so a rounded 1234567.891 appears as
            // 1234567.89.
            return QStringLiteral("%1").arg(XUtility::Round(value.toDouble(), 3), 0, 'g', 9);
        default:
            return value;
        }
    }
    return XBaseTableModel::data(index, role);
}

QVariant NWISSeriesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !columnsReady)
        return QVariant();
    return XBaseTableModel::headerData(section, orientation, role);
}
