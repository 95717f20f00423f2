/*
 * Turns the sample results of one source into the rows of a table. The constructor's column list,
 * the titles and the row that Populate appends all follow the same order of thirteen columns, so a
 * column is added or moved in all three together. Populate also keeps the source, which ApplyFlag
 * and SourceWellId read later.
 */
#include "layers/groundwater/gwqmodel.h"

#include "charts/chartoptions.h"
#include "layers/groundwater/gwrecordfields.h"
#include "layers/wells/zstationdata.h"
#include "service/dbgwqdata.h"

// The last argument ties column 10, counted from 0 and titled Dubious, to right 14 and the name
// IsDubious. Column 5 looks its unit up by analyte: Populate puts the analyte id there, not a unit
// id.
GWQModel::GWQModel(QObject* parent)
    : XSourcedTableModel(parent, QStringLiteral("SampleResult"), QStringLiteral(" where SampleResultID = "),
                   {{120, DateTime, {}},
                    {100, DepthValue, {}},
                    {120, ResultValue, XGroundwaterState::QualifierNames},
                    {120, LimitValue, {}},
                    {100, QualifierText, XGroundwaterState::Qualifiers},
                    {100, LookupName, XGroundwaterState::AnalyteUnits},
                    {100, LookupName, XGroundwaterState::AnalysisTypes},
                    {100, LookupName, XGroundwaterState::MeasurementMethods},
                    {100, Provider, XGroundwaterState::Organizations},
                    {100, PlainText, {}},
                    {60, StoredValue, {}},
                    {100, PlainText, {}},
                    {100, PlainText, {}}},
                   {{10, 14, QStringLiteral("IsDubious")}})
{
    // Called in this body because virtual calls reach this class's overrides here; from a base
    // constructor they would not.
    Initialize();
}

GWQModel::~GWQModel() = default;

void GWQModel::SetColumnTitles()
{
    // Unit system 2 reads as metres, any other value as feet.
    const QString unit = UnitSystem() == 2 ? QStringLiteral("[m]") : QStringLiteral("[ft]");
    SetTitles({QStringLiteral("Date/Time"), QStringLiteral("Sample Depth ") + unit, QStringLiteral("Result"),
               QStringLiteral("Detection Limit"), QStringLiteral("Qualifier"), QStringLiteral("Unit"),
               QStringLiteral("Analysis Type"), QStringLiteral("Measurement Method"), QStringLiteral("Data Provider"),
               QStringLiteral("DataTrackingID"), QStringLiteral("Dubious"), QStringLiteral("Comments"),
               QStringLiteral("SampleResultID")});
}

void GWQModel::Populate(const QSharedPointer<DBGWQData>& source, const chartOptions& window)
{
    // Kept even when null: the rebuild then adds no rows and SourceWellId answers 0.
    m_source = source;
    Rebuild([&] {
        if (!source)
            return;
        const double factor = ZStationData::LengthUnitFactor(source->unitId, &m_unitsConverted);
        const QString method = window.itemId;
        for (const GWQRecord& r : qAsConst(source->records)) {
            if (!Listed(r.SampleDateTime, r.IsDubious, window.x0, window.x1))
                continue;
            // Method ids are compared as text, and "0" lets each method through.
            if (method != QLatin1String("0") && GWRecordFields::MeasurementMethodId(r) != method)
                continue;
            // Only positive depths are scaled. The missing mark -999999 must pass unchanged: times
            // 0.3048 it would become about -304799.7 and no longer equal the mark.
            const double depth = GWRecordFields::SampleDepth(r);
            AppendRow({r.SampleDateTime, depth > 0 ? depth * factor : depth, r.Result,
                       GWRecordFields::DetectionLimit(r), GWRecordFields::QualifierId(r), r.AnalyteID,
                       GWRecordFields::AnalysisTypeId(r), GWRecordFields::MeasurementMethodId(r),
                       GWRecordFields::DataProviderId(r), GWRecordFields::DataTrackingId(r), r.IsDubious,
                       GWRecordFields::Comments(r), r.RecordId});
        }
    });
}

void GWQModel::ApplyFlag(int recordId, const QString&, int flag)
{
    // Relies on Populate having stored a source that is not null. The column name is ignored
    // because IsDubious is the one flag column set up here.
    FlagDubious(m_source->records, recordId, flag, [](const GWQRecord& r) { return r.RecordId; });
}

int GWQModel::SourceWellId() const
{
    return m_source ? m_source->wellId : 0;
}
