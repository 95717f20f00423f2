// The GeoTracker quality viewer's workbook: a "Wells" sheet of the wells it
// draws and a sheet per well of its results of the applied parameter, of
// every unit, within the chart's time window.

#include "layers/geotracker/xgtgwqviewerdialog.h"

#include "charts/chartoptions.h"
#include "data/book/book.h"
#include "data/book/sheet.h"
#include "data/xutility.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/common/xsiteviewerworkbook.h"
#include "layers/geotracker/xgeotrackerstate.h"
#include "layers/geotracker/vgtwells.h"
#include "layers/geotracker/xgtwellitem.h"
#include "layers/geotracker/zgtwells.h"
#include "map/xmapstate.h"
#include "service/dbgtgwqdata.h"

namespace {

// Converts epoch milliseconds to an Excel serial date: the whole part counts days and the fraction
// is the time of day over the 86,400,000 milliseconds in a day. Noon adds 0.5 and 18:00 adds 0.75.
// Date and time come from the same QDateTime, so they cannot fall on different days.
double SerialDate(double milliseconds)
{
    const QDateTime t = XUtility::SecondsToDateTime(milliseconds / 1000.0);
    const QDate d = t.date();
    return XUtility::ToExcelSerialDate(d.day(), d.month(), d.year()) + t.time().msecsSinceStartOfDay() / 86400000.0;
}

} // namespace

void XGTGWQViewerDialog::Export_Clicked()
{
    ZGTWells* data = Data();
    XGeoTrackerState& state = XGeoTrackerState::Current();
    // The wells drawn: the selected ones and the map's pick when it is this
    // layer's (another layer's pick is no well of this one).
    const QString picked = PickOfThisLayer();
    const QString parameter = m_applied;
    const chartOptions& o = Options();
    // The third argument is false when there is no data object or neither a curve nor a focus
    // curve is drawn. The callback uses data without a check of its own, so it depends on that
    // condition. It returns false at the first sheet or cell that fails.
    XSiteViewerWorkbook::Export(
        this, state, data && (!curves.isEmpty() || focusCurve),
        [&](Spreadsheet::Book* book, const Spreadsheet::ReportFormats& formats) {
            QList<const GTWellRecord*> wells;
            QList<QVariantList> rows;
            for (auto it = data->Wells.cbegin(); it != data->Wells.cend(); ++it) {
                // One test covers both reasons for inclusion, so a well that is selected and also
                // picked is listed once.
                if (!it->Selected && it.key() != picked)
                    continue;
                // These are addresses of values inside data->Wells, so the container must not
                // change until the last well sheet is written.
                wells << &it.value();
                // The five values follow the order of the five headings passed to AddSitesSheet
                // below.
                rows << QVariantList{it.key(), it->GlobalID + QLatin1Char(':') + it->WellName,
                                     XUtility::Round(it->Longitude, 6), XUtility::Round(it->Latitude, 6), it->County};
            }
            if (!XSiteViewerWorkbook::AddSitesSheet(book, formats, QStringLiteral("Wells"),
                                                    {QStringLiteral("ID"), QStringLiteral("Name"),
                                                     QStringLiteral("Longitude"), QStringLiteral("Latitude"),
                                                     QStringLiteral("County")},
                                                    rows, 4))
                return false;
            // The heading shows whole days, while the filter below compares exact seconds. A
            // result later in the day than o.x1 is left out even though its date is the one
            // printed.
            const QString range = XUtility::SecondsToDateTime(o.x0).toString(QStringLiteral("MM/dd/yyyy"))
                                  + QStringLiteral(" to ")
                                  + XUtility::SecondsToDateTime(o.x1).toString(QStringLiteral("MM/dd/yyyy"));
            for (const GTWellRecord* well : qAsConst(wells)) {
                const QString id = well->Key();
                using Head = XSiteViewerWorkbook::HeadRow;
                const QList<Head> head = {
                    {QStringLiteral("Analyte"), parameter, Head::Plain},
                    {QStringLiteral("Time Range"), range, Head::Plain},
                    {QStringLiteral("Well ID:"), id, Head::Left},
                    {QStringLiteral("Well Name:"), well->GlobalID + QLatin1Char(':') + well->WellName, Head::Left},
                    {QStringLiteral("County:"), well->County, Head::Left}};
                // AddSiteSheet gets the address of row, and the data or the "no data" note is
                // written from the row it holds afterwards.
                int row = 0;
                Spreadsheet::Sheet* sheet = XSiteViewerWorkbook::AddSiteSheet(
                    book, formats, id, QStringLiteral("GW Quality/Subsurface Parameter"), head,
                    {QStringLiteral("GWQ Log Date"), QStringLiteral("Test Result"), QStringLiteral("Qualifier"),
                     QStringLiteral("Unit"), QStringLiteral("Analysis Method")},
                    &row, 4);
                if (!sheet)
                    return false;
                // With no applied parameter the retriever is not asked; the null pointer leads to
                // the "no data" note below.
                const QSharedPointer<DBGTGWQData> results =
                    parameter.isEmpty() ? QSharedPointer<DBGTGWQData>() : data->GetQualityRetriever(id, parameter);
                if (!results || results->records.empty()) {
                    // The note depends on the well having no records at all. When records exist
                    // but all lie outside the window, the sheet keeps just its head and column
                    // titles.
                    if (!sheet->WriteStr(row, 0, QStringLiteral("no data")))
                        return false;
                    continue;
                }
                for (const GTGWQRecord& r : results->records) {
                    const double t = r.MeasurementDateTime / 1000.0;
                    // Record times are milliseconds and the chart's limits are seconds, hence the
                    // division: 1,600,000,000,000 becomes 1,600,000,000. Both limits are
                    // inclusive. A skipped record does not advance row, so the written rows stay
                    // contiguous.
                    if (t < o.x0 || t > o.x1)
                        continue;
                    // Columns 0 to 4 match the titles given to AddSiteSheet. The chain stops at
                    // the first failed write, and the serial number needs formats.date to be shown
                    // as a date.
                    if (!sheet->WriteNum(row, 0, SerialDate(r.MeasurementDateTime), formats.date)
                        || !sheet->WriteNum(row, 1, XUtility::Round(r.ParValue, 3))
                        || !sheet->WriteStr(row, 2, r.Qualifier) || !sheet->WriteStr(row, 3, r.Unit)
                        || !sheet->WriteStr(row, 4, r.AnalysisMethodCode))
                        return false;
                    ++row;
                }
            }
            return true;
        });
}
