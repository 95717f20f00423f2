/*
 * Lists one well's production periods with their volume and a daily rate worked out from it.
 * Populate keeps the shared source, filters its records by time and dubious flag, and converts
 * volumes to the display unit. A flag set in the table reaches ApplyFlag, which changes the record
 * in that same source, so the next rebuild shows it.
 */
#include "layers/groundwater/gwproductionmodel.h"

#include "charts/chartoptions.h"
#include "layers/groundwater/gwrecordfields.h"
#include "layers/wells/zstationdata.h"
#include "service/dbgwproductiondata.h"

// The 5 in the flag entry is the position of the Dubious column; it has to move with the column
// list, the titles and the appended rows.
GWProductionModel::GWProductionModel(QObject* parent)
    : XSourcedTableModel(parent, QStringLiteral("WellProduction"), QStringLiteral(" where WellProductionID = "),
                   {{100, DateTime, {}},
                    {100, DateTime, {}},
                    {120, Number, {}},
                    {120, Number, {}},
                    {120, LookupName, XGroundwaterState::ProductionMethods},
                    {60, StoredValue, {}},
                    {140, Provider, XGroundwaterState::Organizations},
                    {100, PlainText, {}},
                    {60, PlainText, {}},
                    {100, PlainText, {}}},
                   {{5, 14, QStringLiteral("IsDubious")}})
{
    Initialize();
}

GWProductionModel::~GWProductionModel() = default;

void GWProductionModel::SetColumnTitles()
{
    const bool metric = UnitSystem() == 2;
    const QString volume = metric ? QStringLiteral("m^3") : QStringLiteral("acre-ft");
    SetTitles({QStringLiteral("Start"), QStringLiteral("End"), QStringLiteral("Production Volume [%1]").arg(volume),
               QStringLiteral("Production Rate [%1/day]").arg(volume), QStringLiteral("Measurement Method"),
               QStringLiteral("Dubious"), QStringLiteral("Data Provider"), QStringLiteral("DataTrackingID"),
               QStringLiteral("Comments"), QStringLiteral("WellProductionID")});
}

void GWProductionModel::Populate(const QSharedPointer<DBGWProductionData>& source, const chartOptions& window)
{
    m_source = source;
    Rebuild([&] {
        if (!source)
            return;
        const double factor = ZStationData::VolumeUnitFactor(source->unitId, &m_unitsConverted);
        for (const GWProductionRecord& r : qAsConst(source->records)) {
            // Either end is enough, so a period that began before the window but ended inside it
            // is listed with its full volume.
            if (!Listed(r.StartDateTime, r.IsDubious, window.x0, window.x1) && !Listed(r.EndDateTime, r.IsDubious, window.x0, window.x1))
                continue;
            const double s = r.StartDateTime / 1000.0;
            const double e = r.EndDateTime / 1000.0;
            // Times are in milliseconds, 86400 seconds make a day: a volume of 30 over 864,000
            // seconds is 3 a day. A period without positive length gets 0 instead of a division by
            // zero. The unit factor is applied afterwards, in the row.
            const double rate = e > s ? r.Volume / ((e - s) / 86400.0) : 0.0;
            AppendRow({r.StartDateTime, r.EndDateTime, r.Volume * factor, rate * factor, r.MethodId, r.IsDubious,
                       r.DataProviderId, GWRecordFields::DataTrackingId(r), GWRecordFields::Comments(r),
                       GWRecordFields::RecordId(r)});
        }
    });
}

// The column name is not needed, as IsDubious is the only flag registered. Needs a source from
// Populate.
void GWProductionModel::ApplyFlag(int recordId, const QString&, int flag)
{
    FlagDubious(m_source->records, recordId, flag,
                [](const GWProductionRecord& r) { return GWRecordFields::RecordId(r); });
}

int GWProductionModel::SourceWellId() const
{
    return m_source ? m_source->wellId : 0;
}
