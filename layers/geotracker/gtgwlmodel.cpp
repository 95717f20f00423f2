/*
 * Fills a read-only table with one well's level records and formats them on display. The columns
 * are set up once at construction; each LoadRecords then refreshes the titles and rebuilds the
 * flat cell list inside a model reset. Cells keep raw milliseconds and already scaled lengths,
 * which data() turns into text for the display role alone. The unit in the titles comes from the
 * global state, while the factor comes from the caller, so the two have to agree.
 */
#include "layers/geotracker/gtgwlmodel.h"

#include "charts/chartoptions.h"
#include "data/xutility.h"
#include "layers/geotracker/xgeotrackerstate.h"
#include "service/dbgtgwlelevationdata.h"

#include <QDateTime>

GTGWLModel::GTGWLModel(QObject* parent) : XBaseTableModel(parent)
{
    InitColumns();
}

GTGWLModel::~GTGWLModel() = default;

QString GTGWLModel::LengthTag()
{
    return XGeoTrackerState::Current().UnitSystem() == 2 ? QStringLiteral("[m]") : QStringLiteral("[ft]");
}

bool GTGWLModel::InitColumns()
{
    // Guards against adding the columns twice, since SetupColumns can call this again after the
    // constructor has; the titles are renewed on every call.
    if (!m_initialised) {
        for (int c = 0; c < ColumnCount; ++c)
            AddColumn(QString(), QString(), XEnum::ET_ReadOnly, 100);
        columnWidths[0] = 120;
        columnWidths[1] = 140;
        columnWidths[2] = 140;
        columnWidths[5] = 140;
    }
    SetHeaderTitles();
    m_initialised = true;
    columnsReady = true;
    return true;
}

void GTGWLModel::SetHeaderTitles()
{
    const QString u = LengthTag();
    const QStringList titles{QStringLiteral("GWL Measurement Date"),
                             QStringLiteral("GWL Elevation ") + u,
                             QStringLiteral("Depth (RP to GWL) ") + u,
                             QStringLiteral("Well Activity"),
                             QStringLiteral("GS Datum"),
                             QStringLiteral("GS Elevation ") + u,
                             QStringLiteral("Riser height ") + u,
                             QStringLiteral("GS Survey Date"),
                             QStringLiteral("DataTrackingID")};
    columnTitles = titles;
    columnNames = titles;
    // On the first call the flag is still false, so no header change is announced while the
    // columns are being set up.
    if (m_initialised)
        emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void GTGWLModel::SetColumnKinds()
{
    for (int c = 0; c < columnEditorTypes.size(); ++c)
        columnEditorTypes[c] = XEnum::ET_ReadOnly;
}

void GTGWLModel::LoadRecords(const QSharedPointer<DBGTGWLElevationData>& records, const chartOptions& o,
                             double factor)
{
    // Renewed with each load, so the unit tags follow a change of unit system since the last one.
    SetHeaderTitles();
    m_records = records;
    beginResetModel();
    cells.clear();
    if (records) {
        // Ten cells per row, a leading 0 and the nine columns, so 5 records reserve 50. Records
        // outside the time range leave some of that unused.
        cells.reserve(int(records->records.size()) * (ColumnCount + 1));
        for (const GTGWLElevationRecord& r : records->records) {
            // The chart's range is in seconds and the record's time in milliseconds: 5000 becomes
            // 5, which a range from 0 to 5 still keeps.
            const double seconds = r.MeasurementDateTime / 1000.0;
            if (seconds < o.x0 || seconds > o.x1)
                continue;
            cells << 0 << r.MeasurementDateTime << r.GWLElevation * factor << r.DTW * factor
                  << QString::fromUtf8(r.WellActivity) << QString::fromUtf8(r.VerticalDatum)
                  << r.GSElevation * factor << r.RiserHeight * factor << r.SurveyDate << r.DataTrackingID;
        }
    }
    // Reached with null records as well, which leaves an empty table.
    endResetModel();
}

QVariant GTGWLModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role != Qt::DisplayRole)
        return XBaseTableModel::data(index, role);
    const QVariant cell = Cell(index.row(), index.column());
    switch (index.column()) {
    case 0:
        return XUtility::SecondsToDateTime(cell.toDouble() / 1000.0).toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
    case 7:
        return XUtility::SecondsToDateTime(cell.toDouble() / 1000.0).toString(QStringLiteral("MM/dd/yyyy"));
    case 1:
    case 2:
    case 5:
    case 6:
        // Rounds to two decimals and also prints two, so 12.5 shows as "12.50" and the column
        // stays even.
        return QStringLiteral("%1").arg(XUtility::Round(cell.toDouble(), 2), 0, 'f', 2);
    default:
        return cell;
    }
}

QVariant GTGWLModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_initialised || orientation != Qt::Horizontal)
        return QVariant();
    return XBaseTableModel::headerData(section, orientation, role);
}

bool GTGWLModel::setData(const QModelIndex&, const QVariant&, int)
{
    return false;
}
