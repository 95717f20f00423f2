/*
 * Writes one sheet listing the wells and then, in list order, a sheet per well with its head rows,
 * headings and one row per level kept. Fill asks the levels function for a well's records just
 * before adding that well's sheet, so the function must be callable. A failed cell write or wells
 * sheet is remembered in ok while the filling goes on; a well's sheet that cannot be added ends it
 * at once, leaving the earlier sheets in the book.
 */
#include "layers/geotracker/gtgwlworkbook.h"

#include "data/book/book.h"
#include "data/book/sheet.h"
#include "data/xutility.h"
#include "layers/common/xsiteviewerworkbook.h"
#include "layers/geotracker/gtgwlmodel.h"
#include "layers/geotracker/gtwellrecord.h"
#include "service/dbgtgwlelevationdata.h"

#include <QDateTime>
#include <QVariant>

namespace GTGWLWorkbook {

bool Fill(Spreadsheet::Book* book, const Spreadsheet::ReportFormats& formats, const QList<const GTWellRecord*>& wells,
          const Window& window, const Levels& levels, QStringList* unconverted)
{
    using HeadRow = XSiteViewerWorkbook::HeadRow;
    QList<QVariantList> rows;
    for (const GTWellRecord* w : wells)
        rows << QVariantList{w->Key(), w->GlobalID + QStringLiteral(":") + w->WellName,
                             XUtility::Round(w->Longitude, 6), XUtility::Round(w->Latitude, 6), w->County};
    bool ok = XSiteViewerWorkbook::AddSitesSheet(book, formats, QStringLiteral("Wells"),
                                                 {QStringLiteral("ID"), QStringLiteral("Name"),
                                                  QStringLiteral("Longitude"), QStringLiteral("Latitude"),
                                                  QStringLiteral("County")},
                                                 rows, 4);
    const QString range = XUtility::SecondsToDateTime(window.x0).toString(QStringLiteral("MM/dd/yyyy"))
                          + QStringLiteral(" to ")
                          + XUtility::SecondsToDateTime(window.x1).toString(QStringLiteral("MM/dd/yyyy"));
    const QString u = GTGWLModel::LengthTag();
    const QStringList headings{QStringLiteral("GWL Measurement Date"), QStringLiteral("GWL Elevation ") + u,
                               QStringLiteral("Depth to GWL ") + u,    QStringLiteral("Well Activity"),
                               QStringLiteral("GS Datum"),             QStringLiteral("GS Elevation ") + u,
                               QStringLiteral("Riser Height ") + u,    QStringLiteral("GS Survey Date")};
    // Both ends of the window count (compared in milliseconds, as the
    // records keep their times).
    const double from = window.x0 * 1000.0, to = window.x1 * 1000.0;
    for (const GTWellRecord* w : wells) {
        const QString id = w->Key();
        const QSharedPointer<DBGTGWLElevationData> records = levels(id);
        bool converted = true;
        const double f = w->GetLengthUnitFactor(&converted);
        // A well is noted before its sheet is added, so one without any levels is listed too; with
        // a null list nothing is reported.
        if (!converted && unconverted)
            unconverted->append(id);
        int row = 0;
        Spreadsheet::Sheet* sheet = XSiteViewerWorkbook::AddSiteSheet(
            book, formats, id, QStringLiteral("Groundwater Elevation"),
            {HeadRow{QStringLiteral("Time Range"), range, HeadRow::Plain},
             HeadRow{QStringLiteral("Well ID:"), id, HeadRow::Left},
             HeadRow{QStringLiteral("Well Name:"), w->GlobalID + QStringLiteral(":") + w->WellName, HeadRow::Left},
             HeadRow{QStringLiteral("County:"), w->County, HeadRow::Left}},
            headings, &row, 7);
        if (!sheet)
            return false;
        if (!records || records->records.empty()) {
            // The write stands before ok in the && so that it is tried even after an earlier
            // failure; the other way round, a false ok would skip it.
            ok = sheet->WriteStr(row, 0, QStringLiteral("no data")) && ok;
            continue;
        }
        for (const GTGWLElevationRecord& r : records->records) {
            // With x0 = 10 and x1 = 20 the limits are 10000 and 20000, so a level at 20000 is kept
            // and one at 20001 is not. A well whose levels all fall outside keeps its headings
            // with no row below them.
            if (!window.everything && (r.MeasurementDateTime < from || r.MeasurementDateTime > to))
                continue;
            // The product is rounded, not the stored length: at a factor of 0.3048 a length of
            // 100.5 gives 30.6324 and is written as 30.63. A failing cell skips the rest of its
            // row, yet later rows are still tried.
            ok = sheet->WriteNum(row, 0, XUtility::SecondsToExcelDate(r.MeasurementDateTime / 1000.0), formats.date)
                 && sheet->WriteNum(row, 1, XUtility::Round(r.GWLElevation * f, 2))
                 && sheet->WriteNum(row, 2, XUtility::Round(r.DTW * f, 2))
                 && sheet->WriteStr(row, 3, QString::fromUtf8(r.WellActivity))
                 && sheet->WriteStr(row, 4, QString::fromUtf8(r.VerticalDatum))
                 && sheet->WriteNum(row, 5, XUtility::Round(r.GSElevation * f, 2))
                 && sheet->WriteNum(row, 6, XUtility::Round(r.RiserHeight * f, 2))
                 && sheet->WriteNum(row, 7, XUtility::SecondsToExcelDate(r.SurveyDate / 1000.0), formats.date) && ok;
            ++row;
        }
    }
    return ok;
}

} // namespace GTGWLWorkbook
