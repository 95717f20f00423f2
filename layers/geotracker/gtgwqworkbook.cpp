/*
 * Writes the list of wells first and then a sheet per well with five head rows, the headings and
 * the results inside the window. Results are fetched one well at a time, after that well's sheet
 * has been added. The first sheet or cell that cannot be written ends the filling with false, and
 * what was written before it stays in the book.
 */
#include "layers/geotracker/gtgwqworkbook.h"

#include "data/book/book.h"
#include "data/book/reportformats.h"
#include "data/book/sheet.h"
#include "data/xutility.h"
#include "layers/common/xsiteviewerworkbook.h"
#include "layers/geotracker/gtwellrecord.h"
#include "service/dbgtgwqdata.h"

namespace GTGWQWorkbook {

namespace {

// Adds the time of day as a fraction to the whole day number: 18:00 is 64800000 ms, and 64800000 /
// 86400000 = 0.75.
double SerialDate(double milliseconds)
{
    const QDateTime t = XUtility::SecondsToDateTime(milliseconds / 1000.0);
    const QDate d = t.date();
    return XUtility::ToExcelSerialDate(d.day(), d.month(), d.year()) + t.time().msecsSinceStartOfDay() / 86400000.0;
}

QString Name(const GTWellRecord& well)
{
    return well.GlobalID + QLatin1Char(':') + well.WellName;
}

} // namespace

bool Fill(Spreadsheet::Book* book, const Spreadsheet::ReportFormats& formats, const QList<const GTWellRecord*>& wells,
          const QString& parameter, double x0, double x1, const Results& results)
{
    QList<QVariantList> rows;
    rows.reserve(wells.size());
    for (const GTWellRecord* well : wells)
        rows << QVariantList{well->Key(), Name(*well), XUtility::Round(well->Longitude, 6),
                             XUtility::Round(well->Latitude, 6), well->County};
    if (!XSiteViewerWorkbook::AddSitesSheet(book, formats, QStringLiteral("Wells"),
                                            {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Longitude"),
                                             QStringLiteral("Latitude"), QStringLiteral("County")},
                                            rows, 4))
        return false;
    const QString range = XUtility::SecondsToDateTime(x0).toString(QStringLiteral("MM/dd/yyyy"))
                          + QStringLiteral(" to ")
                          + XUtility::SecondsToDateTime(x1).toString(QStringLiteral("MM/dd/yyyy"));
    const QStringList headings = {QStringLiteral("GWQ Log Date"), QStringLiteral("Test Result"),
                                  QStringLiteral("Qualifier"), QStringLiteral("Unit"),
                                  QStringLiteral("Analysis Method")};
    for (const GTWellRecord* well : wells) {
        const QString id = well->Key();
        using Head = XSiteViewerWorkbook::HeadRow;
        const QList<Head> head = {{QStringLiteral("Analyte"), parameter, Head::Plain},
                                  {QStringLiteral("Time Range"), range, Head::Plain},
                                  {QStringLiteral("Well ID:"), id, Head::Left},
                                  {QStringLiteral("Well Name:"), Name(*well), Head::Left},
                                  {QStringLiteral("County:"), well->County, Head::Left}};
        int row = 0;
        Spreadsheet::Sheet* sheet = XSiteViewerWorkbook::AddSiteSheet(
            book, formats, id, QStringLiteral("GW Quality/Subsurface Parameter"), head, headings, &row, 4);
        if (!sheet)
            return false;
        // The || binds tighter than the ?:, so an empty parameter or an empty function gives a
        // null pointer without any fetch, and the well then gets the "no data" line.
        const QSharedPointer<DBGTGWQData> found =
            parameter.isEmpty() || !results ? QSharedPointer<DBGTGWQData>() : results(id);
        if (!found || found->records.empty()) {
            if (!sheet->WriteStr(row, 0, QStringLiteral("no data")))
                return false;
            continue;
        }
        for (const GTGWQRecord& r : found->records) {
            const double t = r.MeasurementDateTime / 1000.0;
            // The window is in seconds and the records in milliseconds, hence the division above;
            // a time equal to x0 or x1 is kept. The row number moves on only after a result is
            // written, so skipped results leave no gaps, and a well with results only outside the
            // window shows bare headings.
            if (t < x0 || t > x1)
                continue;
            if (!sheet->WriteNum(row, 0, SerialDate(r.MeasurementDateTime), formats.date)
                || !sheet->WriteNum(row, 1, XUtility::Round(r.ParValue, 3)) || !sheet->WriteStr(row, 2, r.Qualifier)
                || !sheet->WriteStr(row, 3, r.Unit) || !sheet->WriteStr(row, 4, r.AnalysisMethodCode))
                return false;
            ++row;
        }
    }
    return true;
}

} // namespace GTGWQWorkbook
