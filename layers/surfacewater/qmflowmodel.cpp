/*
 * Turns one station's flow records into table rows: LoadRecords keeps the shared source, then
 * fills the table with the records of the model's flow type inside the time window, their flows
 * scaled by one unit factor. ApplyFlag and SourceWellId work on that same source, so a load comes
 * before any flag change. The constructor's column list, the titles and the values given to
 * AppendRow must keep one common order.
 */
#include "layers/surfacewater/qmflowmodel.h"

#include "charts/chartoptions.h"
#include "layers/common/xsitelookupstate.h"
#include "layers/surfacewater/xsurfacewaterstate.h"
#include "service/dbswflowdata.h"
#include "service/swstationdata.h"

QMFlowModel::QMFlowModel(QObject* parent)
    : XSourcedTableModel(parent, QStringLiteral("Flow"), QStringLiteral(" where FlowID = "),
                         {{120, DateTime, {}},
                          {130, Number, {}},
                          {140, LookupName, XSurfaceWaterState::FlowMeasurementTypes},
                          {100, PlainText, {}},
                          {100, PlainText, {}},
                          {60, PlainText, {}},
                          {60, PlainText, {}},
                          {100, PlainText, {}}},
                         {{5, 14, QStringLiteral("IsDubious")}})
{
    // A parent without the property yields an invalid QVariant, whose toInt() is 0, the type that
    // lists nothing.
    if (parent)
        m_flowType = parent->property("flowType").toInt();
    // Counted from 0, these are Doc No, DataTrackingID and FlowID; as text, 10 would sort before
    // 9. Moving a column means changing these numbers and the 5 of the dubious column above.
    SetIntegerSortColumns({3, 4, 7});
    Initialize();
}

QMFlowModel::~QMFlowModel() = default;

void QMFlowModel::SetColumnTitles()
{
    // Only unit system 1 tells the flow types apart; in any other, both read [m^3/sec].
    const QString unit = UnitSystem() == 1 ? (m_flowType == 1 ? QStringLiteral("[cfs]") : QStringLiteral("[MGD]"))
                                           : QStringLiteral("[m^3/sec]");
    SetTitles({QStringLiteral("Date/Time"), QStringLiteral("Flow Rate %1").arg(unit), QStringLiteral("Measurement Type"),
               QStringLiteral("Doc No"), QStringLiteral("DataTrackingID"), QStringLiteral("Dubious"),
               QStringLiteral("Comments"), QStringLiteral("FlowID")});
    columnNames[1] = QStringLiteral("Flow");
}

double QMFlowModel::UnitFactor(int streamFlowUnit, int effluentUnit, int flowType, int unitSystem, bool* converted)
{
    // A temporary station carrying just the two unit ids is enough to reuse the station's own
    // conversion.
    SWStationData station;
    station.StreamFlowUnitID = streamFlowUnit;
    station.EffluentUnitID = effluentUnit;
    const SWStationData::UnitTable& table = XSiteLookupState::Current().unitConversion;
    return flowType == 1 ? station.GetStreamFlowUnitFactor(unitSystem, table, converted)
                         : station.GetEffluentFlowUnitFactor(unitSystem, table, converted);
}

double QMFlowModel::UnitFactor(const DBSWFlowData& data, int flowType, bool* converted)
{
    return UnitFactor(data.StreamFlowUnitID, data.EffluentUnitID, flowType, XSiteLookupState::Current().unitSystem,
                      converted);
}

void QMFlowModel::LoadRecords(const QSharedPointer<DBSWFlowData>& source, const chartOptions& window)
{
    m_source = source;
    Rebuild([&] {
        // Returning early adds no rows, so the table ends up empty.
        if (!source || m_flowType == 0)
            return;
        // Taken once, since the units belong to the station and not to the single record.
        const double factor = UnitFactor(*source, m_flowType, &m_unitsConverted);
        for (const FlowRecord& r : qAsConst(source->Records)) {
            if (r.FlowTypeID != m_flowType || !Listed(r.MeasurementDateTime, r.IsDubious, window.x0, window.x1))
                continue;
            AppendRow({r.MeasurementDateTime, r.FlowValue * factor, r.MeasurementTypeID, r.DocNo, r.DataTrackingID,
                       r.IsDubious, r.Comments, r.FlowID});
        }
    });
}

void QMFlowModel::ApplyFlag(int recordId, const QString&, int flag)
{
    FlagDubious(m_source->Records, recordId, flag, [](const FlowRecord& r) { return r.FlowID; });
}

int QMFlowModel::SourceWellId() const
{
    // 0 means that no source is loaded; the station's id serves as the frame's well id.
    return m_source ? m_source->StationID : 0;
}
