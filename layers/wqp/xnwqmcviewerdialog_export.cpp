// The sample-result viewer's workbook: the sites of the viewer and, per
// site, its results of the chosen characteristic and unit in the chart's
// time range.
#include "layers/wqp/xnwqmcviewerdialog.h"

#include "charts/chartoptions.h"
#include "data/book/book.h"
#include "data/book/sheet.h"
#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/common/xsiteviewerworkbook.h"
#include "layers/wqp/nwqmcsite.h"
#include "layers/wqp/nwqmctimeseries.h"
#include "layers/wqp/xwqpstate.h"
#include "layers/wqp/znwqmcdata.h"
#include "map/xmapstate.h"

#include <QComboBox>

void XNWQMCViewerDialog::Export_Clicked()
{
    XWQPState& state = XWQPState::Current();
    // A picked curve alone is enough to export. The check on siteData also protects FillWorkbook,
    // which uses it without testing.
    if ((curves.isEmpty() && !pickedCurve) || !siteData) {
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("No data to be exported!"), state.appTitle);
        return;
    }
    XSiteViewerWorkbook::Export(this, state, [this](Spreadsheet::Book* book, const Spreadsheet::ReportFormats& formats) {
        return FillWorkbook(book, formats);
    });
}

// Gathers the sites first, writes the summary sheet, then one sheet per site in the same site-id
// order. The result is false if a sheet could not be added or a write failed.
bool XNWQMCViewerDialog::FillWorkbook(Spreadsheet::Book* book, const Spreadsheet::ReportFormats& formats)
{
    const QString picked = XMapState::Get()->pickedFeatureID;
    QList<const NWQMCSite*> sites;
    QList<QVariantList> rows;
    for (auto it = siteData->sites.cbegin(); it != siteData->sites.cend(); ++it) {
        // Keeps the selected sites and the one picked on the map. Each key is visited once, so a
        // site that is both selected and picked is not listed twice.
        if (!it->selected && it.key() != picked)
            continue;
        // These pointers refer to entries of the site map itself and hold only as long as no site
        // is added or removed before the loop below ends.
        sites << &it.value();
        rows << QVariantList{it->siteId, it->siteName, it->longitude, it->latitude, it->organizationId,
                             it->organizationName};
    }
    bool ok = XSiteViewerWorkbook::AddSitesSheet(
        book, formats, QStringLiteral("Sites"),
        {QStringLiteral("Site ID"), QStringLiteral("Site Name"), QStringLiteral("Longitude"), QStringLiteral("Latitude"),
         QStringLiteral("Organization ID"), QStringLiteral("Organization Name")},
        rows);
    const chartOptions& o = siteData->viewerChartOptions;
    const QString characteristic = cbProperty->currentText();
    // The heading shows whole days, while the records are filtered by the exact seconds of the
    // same two limits.
    const QString range = XUtility::SecondsToDateTime(o.x0).toString(QStringLiteral("MM/dd/yyyy")) +
                          QStringLiteral(" to ") +
                          XUtility::SecondsToDateTime(o.x1).toString(QStringLiteral("MM/dd/yyyy"));
    for (const NWQMCSite* site : qAsConst(sites)) {
        // AddSiteSheet receives the address of row and sets where the records start below the
        // headings.
        int row = 0;
        Spreadsheet::Sheet* sheet = XSiteViewerWorkbook::AddSiteSheet(
            book, formats, site->siteId, QStringLiteral("%1").arg(characteristic),
            {{QStringLiteral("Time Range"), range},
             {QStringLiteral("Site ID:"), site->siteId},
             {QStringLiteral("Site Name:"), site->siteName},
             {QStringLiteral("Longitude (WGS 84):"), site->longitude},
             {QStringLiteral("Latitude (WGS 84):"), site->latitude}},
            {QStringLiteral("Date/Time"), characteristic, QStringLiteral("Unit"),
             QStringLiteral("Result Detection Condition"), QStringLiteral("Result Sample Fraction"),
             QStringLiteral("Laboratory Name"), QStringLiteral("Measure Qualifier Code"),
             QStringLiteral("Result Analytical Method")},
            &row);
        // A sheet that cannot be added stops the export at once, whereas a failed cell write only
        // turns the result false and the remaining cells are still written.
        if (!sheet)
            return false;
        const QSharedPointer<NWQMCTimeSeries> series = siteData->resultCache.value(site->siteId);
        // A site without a cached series keeps a sheet with headings only; a cached series without
        // records gets the "no data" line instead.
        if (!series)
            continue;
        if (series->records.isEmpty()) {
            // The write stands to the left of && so that it still runs after an earlier failure;
            // with ok first, short-circuiting would skip it.
            ok = sheet->WriteStr(row, 0, QStringLiteral("no data")) && ok;
            continue;
        }
        for (const NWQMCTimeSeriesRecord& r : series->records) {
            // Both time limits are inclusive, so a result exactly at x0 or x1 is exported.
            if (r.seconds < o.x0 || r.seconds > o.x1 || r.characteristicName != o.propertyCode || r.unitCode != o.unit)
                continue;
            const QDate& d = r.sampleDate;
            // The serial date counts days, so the time of day is added as a fraction: 06:00 is
            // 21,600,000 ms, or 21,600 s, which gives 0.25. A null time counts as 0 and leaves
            // midnight.
            const double serial = XUtility::ToExcelSerialDate(d.day(), d.month(), d.year()) +
                                  r.sampleTime.msecsSinceStartOfDay() / 1000.0 / 86400.0;
            ok = sheet->WriteNum(row, 0, serial, formats.date) && ok;
            ok = sheet->WriteNum(row, 1, XUtility::Round(r.value, 6)) && ok;
            ok = sheet->WriteStr(row, 2, r.unitCode) && ok;
            ok = sheet->WriteStr(row, 3, r.detectionCondition) && ok;
            ok = sheet->WriteStr(row, 4, r.sampleFraction) && ok;
            ok = sheet->WriteStr(row, 5, r.laboratoryName) && ok;
            ok = sheet->WriteStr(row, 6, r.qualifierCode) && ok;
            ok = sheet->WriteStr(row, 7, r.methodIdentifier) && ok;
            // Advances only for exported records, so those filtered out leave no blank rows.
            ++row;
        }
    }
    return ok;
}
