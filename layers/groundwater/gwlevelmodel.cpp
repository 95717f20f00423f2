/*
 * Fills a table with one well's groundwater levels and puts flags set in the table back into the
 * loaded records. The constructor hands the base class the column layout, the table and key used
 * for updates, and the two flag columns. Populate keeps the shared source and rebuilds the rows
 * from it, converting lengths on the way, while ApplyFlag later finds a record in that same source
 * by its id. The order of columns in the constructor, the titles and the appended rows has to stay
 * the same.
 */
#include "layers/groundwater/gwlevelmodel.h"

#include "charts/chartoptions.h"
#include "layers/groundwater/gwrecordfields.h"
#include "layers/wells/zstationdata.h"
#include "service/dbgwlelevationdata.h"

namespace {
// Positions in the column list below, counted from 0; inserting a column means changing them and
// the 7 of the Dubious flag too.
constexpr int kIdColumn = 10;
constexpr int kEddColumn = 8;
}

GWLevelModel::GWLevelModel(QObject* parent)
    : XSourcedTableModel(parent, QStringLiteral("GroundWaterElevation"), QStringLiteral(" where GroundWaterElevationId = "),
                   {{120, DateTime, {}},
                    {130, Number, {}},
                    {140, Number, {}},
                    {100, LookupName, XGroundwaterState::VerticalDatums},
                    {100, LookupName, XGroundwaterState::WellActivities},
                    {140, Provider, XGroundwaterState::Organizations},
                    {100, PlainText, {}},
                    {60, YesFlag, {}},
                    {60, YesFlag, {}},
                    {60, PlainText, {}},
                    {100, PlainText, {}}},
                   {{7, 14, QStringLiteral("IsDubious")}, {kEddColumn, 15, QStringLiteral("IsEDD")}})
{
    Initialize();
}

GWLevelModel::~GWLevelModel() = default;

void GWLevelModel::SetColumnTitles()
{
    const QString unit = UnitSystem() == 2 ? QStringLiteral("[m]") : QStringLiteral("[ft]");
    SetTitles({QStringLiteral("Date/Time"), QStringLiteral("GWL Elevation ") + unit,
               QStringLiteral("Depth (RP to GWL) ") + unit, QStringLiteral("Vertical Datum"),
               QStringLiteral("Well Activity"), QStringLiteral("Data Provider"), QStringLiteral("DataTrackingID"),
               QStringLiteral("Dubious"), QStringLiteral("EDD"), QStringLiteral("Comments"),
               QStringLiteral("GroundwaterElevationID")});
}

void GWLevelModel::Populate(const QSharedPointer<DBGWLElevationData>& source, const chartOptions& window)
{
    m_source = source;
    Rebuild([&] {
        if (!source)
            return;
        // One factor serves both elevation and depth, as they share the source's unit. The call
        // also gets m_unitsConverted to set.
        const double factor = ZStationData::LengthUnitFactor(source->unitId, &m_unitsConverted);
        for (const GWLElevationRecord& r : qAsConst(source->records)) {
            if (!Listed(r.MeasurementDateTime, r.IsDubious, window.x0, window.x1))
                continue;
            AppendRow({r.MeasurementDateTime, r.GWLElevation * factor, r.Depth * factor, r.VerticalDatumId,
                       r.WellActivityId, GWRecordFields::DataProviderId(r), GWRecordFields::DataTrackingId(r),
                       r.IsDubious, r.IsEDD, GWRecordFields::Comments(r), r.RecordId});
        }
    });
}

// Only listed rows are searched, so a record outside the time window is not found. Going through
// setData takes the route a click on the check box takes in a view.
void GWLevelModel::SetEDDCheckState(int recordId, int checkState)
{
    if (!m_source)
        return;
    for (int row = 0; row < rowCount(); ++row) {
        if (Cell(row, kIdColumn).toInt() == recordId) {
            setData(index(row, kEddColumn), checkState, Qt::CheckStateRole);
            return;
        }
    }
}

// Needs a source from Populate, as m_source is used without a test. The records are shared, so
// other holders of the source see the new flag. Any column name but IsEDD sets IsDubious.
void GWLevelModel::ApplyFlag(int recordId, const QString& databaseColumn, int flag)
{
    for (GWLElevationRecord& r : m_source->records) {
        if (r.RecordId != recordId)
            continue;
        if (databaseColumn == QLatin1String("IsEDD"))
            r.IsEDD = flag;
        else
            r.IsDubious = flag;
        return;
    }
}

int GWLevelModel::SourceWellId() const
{
    return m_source ? m_source->wellId : 0;
}
