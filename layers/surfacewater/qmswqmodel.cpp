/*
 * Lists one station's analyte results as table rows. LoadRecords keeps the shared source and
 * rebuilds the rows through the time, dubious and method tests; Clear drops both source and rows;
 * ApplyFlag changes the records of the source last loaded. Column list, titles and AppendRow
 * values correspond by position, so they have to change together.
 */
#include "layers/surfacewater/qmswqmodel.h"

#include "charts/chartoptions.h"
#include "layers/surfacewater/xsurfacewaterstate.h"
#include "service/dbswqdata.h"

QMSWQModel::QMSWQModel(QObject* parent)
    : XSourcedTableModel(parent, QStringLiteral("SWSampleResult"), QStringLiteral(" where ID = "),
                         {{120, DateTime, {}},
                          {100, RoundedResult, XSurfaceWaterState::QualifierNames},
                          {100, LimitValue, {}},
                          {100, QualifierText, XSurfaceWaterState::Qualifiers},
                          {100, LookupName, XSurfaceWaterState::AnalyteUnits},
                          {100, LookupName, XSurfaceWaterState::AnalysisTypes},
                          {100, LookupName, XSurfaceWaterState::MeasurementMethods},
                          {100, PlainText, {}},
                          {100, PlainText, {}},
                          {60, PlainText, {}},
                          {60, PlainText, {}},
                          {100, PlainText, {}}},
                         {{9, 14, QStringLiteral("IsDubious")}})
{
    // Doc_No, DataTrackingID and SampleResultID, counted from 0, sort by number; the 9 above is
    // likewise the position of the Dubious column.
    SetIntegerSortColumns({7, 8, 11});
    Initialize();
}

QMSWQModel::~QMSWQModel() = default;

void QMSWQModel::SetColumnTitles()
{
    SetTitles({QStringLiteral("Date/Time"), QStringLiteral("Result"), QStringLiteral("Detection Limit"),
               QStringLiteral("Qualifier"), QStringLiteral("Unit"), QStringLiteral("Analysis Type"),
               QStringLiteral("Measurement Method"), QStringLiteral("Doc_No"), QStringLiteral("DataTrackingID"),
               QStringLiteral("Dubious"), QStringLiteral("Comments"), QStringLiteral("SampleResultID")});
}

void QMSWQModel::LoadRecords(const QSharedPointer<DBSWQData>& source, const chartOptions& options)
{
    m_source = source;
    // An empty item id counts as "0", which switches the method test off.
    const QString method = options.itemId.isEmpty() ? QStringLiteral("0") : options.itemId;
    Rebuild([&] {
        if (!source)
            return;
        for (const SWQRecord& r : qAsConst(source->Records)) {
            if (!Listed(r.SampleDateTime, r.IsDubious, options.x0, options.x1))
                continue;
            // Methods are compared as text: with "3" chosen, a record of method "4" is left out,
            // while "0" lets both through.
            if (method != QLatin1String("0") && r.MeasurementMethod != method)
                continue;
            // The Unit column receives the analyte's id, because its lookup list, AnalyteUnits,
            // gives the unit by analyte.
            AppendRow({r.SampleDateTime, r.Result, r.DetectionLimit, r.QualifierID, r.AnalyteID, r.AnalysisTypeID,
                       r.MeasurementMethod, r.DocNo, r.DataTrackingID, r.IsDubious, r.Comments, r.SampleResultID});
        }
    });
}

void QMSWQModel::Clear()
{
    m_source.reset();
    // A rebuild that appends nothing leaves the table empty.
    Rebuild([] {});
}

void QMSWQModel::ApplyFlag(int recordId, const QString&, int flag)
{
    // The lambda names the key that recordId is matched with, the same SampleResultID that the
    // last column shows.
    FlagDubious(m_source->Records, recordId, flag, [](const SWQRecord& r) { return r.SampleResultID; });
}

int QMSWQModel::SourceWellId() const
{
    return m_source ? m_source->StationID : 0;
}
