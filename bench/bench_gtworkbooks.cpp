// The GeoTracker viewers' workbooks. The quality viewer's: 200 wells of
// 1,000 results each (20 wells in a smoke run), filled by its workbook
// filling and saved as .xlsx, against the plainest use of libxlsxwriter
// writing the same cells and formats, in one run; and the same filling at a
// tenth and at twice the results, to see that the time grows with the cells.
// Goal: at most 1.2 times plain libxlsxwriter's time, linear in cells.
// The level viewer's alike: 200 wells of 1,000 levels each (20 wells in a
// smoke run) through its workbook filling, against plain libxlsxwriter, and
// at a tenth and twice the levels.
// Both sides write the same sheets, cells and formats (the plain side also
// writes the library's formatted blanks of the merged title row), and both
// keep the library's temporary files in the program's temporary folder. What
// ours adds: it writes the sheets' XML itself and packs those parts at the
// fastest deflate level, where the library packs at its default level, so
// its file is somewhat larger; each side prints its file's size ("bytes").
#include "data/book/book.h"
#include "data/book/reportformats.h"
#include "data/xutility.h"
#include "layers/geotracker/gtgwlworkbook.h"
#include "layers/geotracker/gtgwqworkbook.h"
#include "layers/geotracker/gtwellrecord.h"
#include "service/dbgtgwlelevationdata.h"
#include "service/dbgtgwqdata.h"

#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <map>
#include <vector>

#include "qmxbench.h"
#include "qmxbenchbook.h"

namespace {
// Each well becomes one sheet, so a workbook holds this many sheets plus the "Wells" list: 201 in
// a full run, 21 in a smoke run.
const int kWells = qmxbench::Size(200, 20);
const int kResults = 1000;
// The same string goes into each retriever, each record's Analyte and the Fill call, so all three
// name one analyte.
const QString kParameter = QStringLiteral("4,4'-DDT");

struct QualityData
{
    // The benchmarks keep raw pointers to these elements, so the vector must not grow or be
    // reordered once Quality() has filled it.
    std::vector<GTWellRecord> wells;
    // Keyed by GTWellRecord::Key(), the same id that both sides use to look a well's results up.
    std::map<QString, QSharedPointer<DBGTGWQData>> results;
};

// Builds the wells and their results on the first call for a given count and returns the cached
// set afterwards. Callers fetch it before their timing loop, so generating the data is not
// measured. Both sides call it with the same count and so read the very same records.
const QualityData& Quality(int results)
{
    // References to elements of a std::map survive later insertions, so a returned set stays valid
    // when another count is added.
    static std::map<int, QualityData> cache;
    // operator[] creates an empty entry for a new count; the empty well list below is what marks
    // it as not yet filled.
    QualityData& data = cache[results];
    if (data.wells.empty()) {
        const QDateTime reference = XUtility::ReferenceDateTime();
        const QDateTime from(QDate(1990, 1, 1), QTime(9, 30));
        for (int w = 0; w < kWells; ++w) {
            GTWellRecord well;
            well.WellID = 1000 + w;
            // The index is padded with zeros to five digits, so w = 7 gives "T0601900007", with
            // the name "MW-8" below.
            well.GlobalID = QStringLiteral("T06019%1").arg(w, 5, 10, QLatin1Char('0'));
            well.WellName = QStringLiteral("MW-%1").arg(w + 1);
            well.County = QStringLiteral("Fresno");
            well.Longitude = -119.7 + w * 0.001;
            well.Latitude = 36.7 + w * 0.001;
            data.wells.push_back(well);
            auto found = QSharedPointer<DBGTGWQData>::create(well.WellID, kParameter);
            found->records.reserve(size_t(results));
            for (int i = 0; i < results; ++i) {
                GTGWQRecord r;
                r.WellID = well.WellID;
                r.DataTrackingID = i;
                r.Analyte = kParameter;
                // Every seventh result, starting with the first, is a non-detect: 143 of 1,000.
                // The repeating qualifiers and units give few distinct strings among many cells.
                r.Qualifier = i % 7 == 0 ? QStringLiteral("ND") : QStringLiteral("=");
                // Cycles through 23 values from 0 to 22 * 0.137 = 3.014, none with more than three
                // decimals.
                r.ParValue = (i % 23) * 0.137;
                r.Unit = i % 2 ? QStringLiteral("UG/L") : QStringLiteral("NG/L");
                r.AnalysisMethodCode = QStringLiteral("E8081A");
                // Milliseconds since the reference date, one result every three days. Result 999
                // falls 2,997 days after the start, on 1998-03-17, and result 1,999 on 2006-06-03.
                // Both lie inside the chart window, which is why the plain side can write the
                // results without a time filter.
                r.MeasurementDateTime = double(reference.msecsTo(from.addDays(i * 3)));
                found->records.push_back(r);
            }
            data.results[well.Key()] = found;
        }
    }
    return data;
}

// The chart's time window (seconds): all of the results.
double Seconds(const QDate& day)
{
    // Whole seconds from the reference date to the day's midnight. The records hold milliseconds,
    // so one side must be scaled by 1,000 before the two are compared.
    return double(XUtility::ReferenceDateTime().secsTo(QDateTime(day, QTime(0, 0))));
}
const double kFrom = Seconds(QDate(1990, 1, 1));
// This is the midnight that begins 31 December 2030, so times later on that day are outside the
// window.
const double kTo = Seconds(QDate(2030, 12, 31));

// Times the whole life of a workbook in each iteration: creating it, making the formats, filling,
// saving and releasing. The records, the pointer list and the folder are prepared once outside the
// loop.
void BM_OursGTQualityWorkbook(benchmark::State& state)
{
    const QualityData& data = Quality(int(state.range(0)));
    // The list points into the cached set, which outlives the benchmark, so no well is copied.
    QList<const GTWellRecord*> wells;
    for (const GTWellRecord& well : data.wells)
        wells << &well;
    // Captures the set by reference and hands out the shared pointer held there. at() throws for
    // an unknown id, so a key mismatch cannot pass as a well without results.
    const GTGWQWorkbook::Results results = [&data](const QString& id) { return data.results.at(id); };
    // The folder is deleted when this object goes out of scope, so the file's size has to be taken
    // before the function returns.
    QTemporaryDir dir;
    QString path = dir.filePath("quality.xlsx");
    for (auto _ : state) {
        Spreadsheet::Book* book = XUtility::CreateSpreadsheetBook(path);
        const Spreadsheet::ReportFormats formats = Spreadsheet::ReportFormats::Make(book);
        // Save is reached only if the filling succeeded; either failure leaves saved false.
        const bool saved = GTGWQWorkbook::Fill(book, formats, wells, kParameter, kFrom, kTo, results) && book->Save(path);
        // Released before the result is checked, so the book is also given up when the loop is
        // left early.
        book->Release();
        if (!saved) {
            state.SkipWithError("the workbook was not written");
            break;
        }
    }
    qmxbench::CountBytes(state, path);
    // Items are the cells of the result rows, five columns each: 200 wells * 1,000 results * 5 =
    // 1,000,000 per iteration in a full run. Titles, headings and the "Wells" sheet are not
    // counted.
    state.SetItemsProcessed(state.iterations() * qint64(kWells) * state.range(0) * 5);
}

// The plain side's formats, made before any sheet as the program makes its
// own, and its "Wells" sheet.
struct PlainFormats
{
    // The formats belong to the workbook that made them and are freed with it, so a set must not
    // be carried over to the next workbook.
    lxw_format* header = nullptr;
    lxw_format* title = nullptr;
    lxw_format* left = nullptr;
    lxw_format* date = nullptr;
};

// Makes the four formats in the given workbook. They have to be added again in each iteration,
// because closing the workbook ends their life.
PlainFormats AddPlainFormats(lxw_workbook* wb)
{
    PlainFormats f;
    f.header = workbook_add_format(wb);
    format_set_bold(f.header);
    format_set_border(f.header, LXW_BORDER_THIN);
    format_set_pattern(f.header, LXW_PATTERN_SOLID);
    format_set_bg_color(f.header, 0xFFFF00);
    format_set_align(f.header, LXW_ALIGN_CENTER);
    // Horizontal and vertical alignment are kept separately, so this call adds to the centring
    // above and does not replace it.
    format_set_align(f.header, LXW_ALIGN_VERTICAL_CENTER);
    format_set_text_wrap(f.header);
    f.title = workbook_add_format(wb);
    format_set_bold(f.title);
    format_set_font_size(f.title, 16);
    format_set_font_color(f.title, 0xFFFFFF);
    format_set_pattern(f.title, LXW_PATTERN_SOLID);
    format_set_bg_color(f.title, 0x000080);
    format_set_align(f.title, LXW_ALIGN_LEFT);
    f.left = workbook_add_format(wb);
    format_set_align(f.left, LXW_ALIGN_LEFT);
    f.date = workbook_add_format(wb);
    // Date cells hold plain serial numbers; only this number format makes a spreadsheet show them
    // as dates.
    format_set_num_format(f.date, "mm/dd/yyyy hh:mm:ss");
    return f;
}

// Adds the list of wells, one row each under the heading row. Both plain benchmarks call it before
// adding the wells' own sheets, which makes it the first sheet of the workbook.
void AddPlainWellsSheet(lxw_workbook* wb, const std::vector<GTWellRecord>& wells, lxw_format* header)
{
    lxw_worksheet* list = workbook_add_worksheet(wb, "Wells");
    worksheet_set_column(list, 0, 4, 20, nullptr);
    const char* heads[] = {"ID", "Name", "Longitude", "Latitude", "County"};
    for (int c = 0; c < 5; ++c)
        worksheet_write_string(list, 0, lxw_col_t(c), heads[c], header);
    for (size_t w = 0; w < wells.size(); ++w) {
        const GTWellRecord& well = wells[w];
        // Rows count from zero and row 0 holds the headings, so well w goes to row w + 1.
        const lxw_row_t r = lxw_row_t(w + 1);
        // The temporary byte array lives until the end of the statement, so the pointer is valid
        // throughout the call. The same holds for the other inline conversions.
        worksheet_write_string(list, r, 0, well.Key().toUtf8().constData(), nullptr);
        worksheet_write_string(list, r, 1, (well.GlobalID + ':' + well.WellName).toUtf8().constData(), nullptr);
        worksheet_write_number(list, r, 2, XUtility::Round(well.Longitude, 6), nullptr);
        worksheet_write_number(list, r, 3, XUtility::Round(well.Latitude, 6), nullptr);
        worksheet_write_string(list, r, 4, well.County.toUtf8().constData(), nullptr);
    }
}

void BM_PlainGTQualityWorkbook(benchmark::State& state)
{
    const QualityData& data = Quality(int(state.range(0)));
    QTemporaryDir dir;
    const QString file = dir.filePath("plain.xlsx");
    // The library takes a char path, so the name is converted to the encoding Qt uses for file
    // names; the QString stays for the size count at the end.
    const QByteArray path = QFile::encodeName(file);
    // Declared outside the loop, so one helper serves all the iterations and is still there when
    // each workbook is closed.
    qmxbench::PlainBook plain;
    for (auto _ : state) {
        lxw_workbook* wb = plain.New(path);
        const PlainFormats formats = AddPlainFormats(wb);
        lxw_format* header = formats.header;
        lxw_format* title = formats.title;
        lxw_format* left = formats.left;
        lxw_format* date = formats.date;
        AddPlainWellsSheet(wb, data.wells, header);
        const QByteArray parameter = kParameter.toUtf8();
        // The window's two ends as one text, the same for each sheet, so it is built once per
        // workbook: "01/01/1990 to 12/31/2030".
        const QByteArray range = (XUtility::SecondsToDateTime(kFrom).toString(QStringLiteral("MM/dd/yyyy"))
                                  + QStringLiteral(" to ")
                                  + XUtility::SecondsToDateTime(kTo).toString(QStringLiteral("MM/dd/yyyy")))
                                     .toUtf8();
        for (const GTWellRecord& well : data.wells) {
            const QByteArray id = well.Key().toUtf8();
            // The id doubles as the sheet's name, so it must be unique in the workbook and within
            // Excel's limit of 31 characters.
            lxw_worksheet* ws = workbook_add_worksheet(wb, id.constData());
            worksheet_set_column(ws, 0, 0, 30, nullptr);
            worksheet_set_column(ws, 1, 4, 20, nullptr);
            worksheet_merge_range(ws, 0, 0, 0, 4, "GW Quality/Subsurface Parameter", title);
            worksheet_write_string(ws, 1, 0, "Analyte", nullptr);
            worksheet_write_string(ws, 1, 1, parameter.constData(), nullptr);
            worksheet_write_string(ws, 2, 0, "Time Range", nullptr);
            worksheet_write_string(ws, 2, 1, range.constData(), nullptr);
            worksheet_write_string(ws, 3, 0, "Well ID:", nullptr);
            worksheet_write_string(ws, 3, 1, id.constData(), left);
            worksheet_write_string(ws, 4, 0, "Well Name:", nullptr);
            worksheet_write_string(ws, 4, 1, (well.GlobalID + ':' + well.WellName).toUtf8().constData(), left);
            worksheet_write_string(ws, 5, 0, "County:", nullptr);
            worksheet_write_string(ws, 5, 1, well.County.toUtf8().constData(), left);
            const char* headings[] = {"GWQ Log Date", "Test Result", "Qualifier", "Unit", "Analysis Method"};
            for (int c = 0; c < 5; ++c)
                worksheet_write_string(ws, 7, lxw_col_t(c), headings[c], header);
            // Rows 1 to 5 hold the description, row 6 stays empty and row 7 has the headings. With
            // 1,000 results the data fills rows 8 to 1007, counted from zero.
            lxw_row_t row = 8;
            for (const GTGWQRecord& r : data.results.at(well.Key())->records) {
                const QDateTime t = XUtility::SecondsToDateTime(r.MeasurementDateTime / 1000.0);
                // Whole days come from the date and the fraction from the time of day: 09:30 is
                // 34,200,000 ms, and divided by 86,400,000 that adds about 0.3958.
                const double serial = XUtility::ToExcelSerialDate(t.date().day(), t.date().month(), t.date().year())
                                      + t.time().msecsSinceStartOfDay() / 86400000.0;
                worksheet_write_number(ws, row, 0, serial, date);
                worksheet_write_number(ws, row, 1, XUtility::Round(r.ParValue, 3), nullptr);
                worksheet_write_string(ws, row, 2, r.Qualifier.toUtf8().constData(), nullptr);
                worksheet_write_string(ws, row, 3, r.Unit.toUtf8().constData(), nullptr);
                worksheet_write_string(ws, row, 4, r.AnalysisMethodCode.toUtf8().constData(), nullptr);
                ++row;
            }
        }
        // Closing is what assembles and packs the .xlsx, so it must stay inside the timed loop. It
        // also frees the workbook, on failure too, so neither wb nor its formats may be used
        // afterwards.
        if (workbook_close(wb) != LXW_NO_ERROR) {
            state.SkipWithError("libxlsxwriter failed");
            break;
        }
    }
    qmxbench::CountBytes(state, file);
    // Counted exactly as on the other side, so the two rates can be compared directly.
    state.SetItemsProcessed(state.iterations() * qint64(kWells) * state.range(0) * 5);
}

// Three sizes show how our time grows with the cells; the plain side below runs only at the size
// used for the ratio.
BENCHMARK(BM_OursGTQualityWorkbook)
    ->Arg(kResults)
    ->Apply(qmxbench::LargerArgs<kResults / 10, kResults * 2>)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainGTQualityWorkbook)->Arg(kResults)->Unit(benchmark::kMillisecond);
// The constant exists so that the pair is registered during static initialization, before main
// runs. The names must match those the benchmark library forms, which append the argument:
// "BM_OursGTQualityWorkbook/1000".
const bool g_qualityPair = qmxbench::ComparePair("BM_OursGTQualityWorkbook/" + std::to_string(kResults),
                                                 "BM_PlainGTQualityWorkbook/" + std::to_string(kResults));

// --- The level workbook ----------------------------------------------------------

const int kLevels = 1000;

// The level counterpart of QualityData, with the same rule: the wells stay in place once filled,
// because the benchmark points into them.
struct LevelData
{
    std::vector<GTWellRecord> wells;
    std::map<QString, QSharedPointer<DBGTGWLElevationData>> levels;
};

// Works like Quality(): filled on the first call for a count, then shared by both level
// benchmarks.
const LevelData& Levels(int count)
{
    static std::map<int, LevelData> cache;
    LevelData& data = cache[count];
    if (data.wells.empty()) {
        const QDateTime reference = XUtility::ReferenceDateTime();
        const QDateTime from(QDate(1990, 1, 1), QTime(8, 15));
        // One survey date for all the records, in milliseconds like the measurement times.
        const double survey = double(reference.msecsTo(QDateTime(QDate(2001, 6, 12), QTime(0, 0))));
        for (int w = 0; w < kWells; ++w) {
            GTWellRecord well;
            well.WellID = 5000 + w;
            well.GlobalID = QStringLiteral("T10000%1").arg(w, 6, 10, QLatin1Char('0'));
            well.WellName = QStringLiteral("MW-%1").arg(w + 1);
            well.County = QStringLiteral("Placer");
            well.Longitude = -120.6 + w * 0.001;
            well.Latitude = 39.8 + w * 0.001;
            // Kept equal to the number of records made below, so the well's own count agrees with
            // its data.
            well.WLCount = count;
            data.wells.push_back(well);
            auto found = QSharedPointer<DBGTGWLElevationData>::create(well.WellID, 85);
            found->records.reserve(size_t(count));
            for (int i = 0; i < count; ++i) {
                GTGWLElevationRecord r;
                r.WellID = well.WellID;
                r.DataTrackingID = i;
                // One level a week. Level 999 falls on 2009-02-23 and level 1,999 on 2028-04-24,
                // so even the doubled run lies inside the window. A count above 2,140 would pass
                // its end, and the item count would then exceed the rows written.
                r.MeasurementDateTime = double(reference.msecsTo(from.addDays(i * 7)));
                r.SurveyDate = survey;
                r.GSElevation = 46;
                r.RiserHeight = 0.1 * (i % 19);
                r.DTW = 20 + (i % 37) * 0.113;
                // Uses the three fields set just above, so it must follow them. For i = 1: 46 +
                // 0.1 - 20.113 = 25.987.
                r.GWLElevation = r.GSElevation + r.RiserHeight - r.DTW;
                r.VerticalDatum = "NAVD 88";
                // Every eleventh level has an activity, 91 of 1,000; the others have an empty
                // text.
                r.WellActivity = i % 11 == 0 ? "Pumping" : "";
                found->records.push_back(r);
            }
            data.levels[well.Key()] = found;
        }
    }
    return data;
}

// The same timed steps as the quality benchmark, with a window object in place of the two plain
// bounds and a list that collects the wells that could not be converted.
void BM_OursGTLevelWorkbook(benchmark::State& state)
{
    const LevelData& data = Levels(int(state.range(0)));
    QList<const GTWellRecord*> wells;
    for (const GTWellRecord& well : data.wells)
        wells << &well;
    const GTGWLWorkbook::Levels levels = [&data](const QString& id) { return data.levels.at(id); };
    GTGWLWorkbook::Window window;
    // The bounds are in seconds here, while the plain side scales them to milliseconds to compare
    // them with the records itself.
    window.x0 = kFrom;
    window.x1 = kTo;
    QTemporaryDir dir;
    QString path = dir.filePath("levels.xlsx");
    for (auto _ : state) {
        Spreadsheet::Book* book = XUtility::CreateSpreadsheetBook(path);
        const Spreadsheet::ReportFormats formats = Spreadsheet::ReportFormats::Make(book);
        // Fresh in each iteration, so the check below sees only this pass's wells.
        QStringList unconverted;
        const bool saved = GTGWLWorkbook::Fill(book, formats, wells, window, levels, &unconverted) && book->Save(path);
        book->Release();
        // An unconverted well counts as a failure even if the file was saved, since a run that did
        // not handle all the wells alike would not compare with the plain side.
        if (!saved || !unconverted.isEmpty()) {
            state.SkipWithError("the workbook was not written, or a well stayed unconverted");
            break;
        }
    }
    qmxbench::CountBytes(state, path);
    // Eight columns for each level: 200 * 1,000 * 8 = 1,600,000 cells per iteration in a full run.
    state.SetItemsProcessed(state.iterations() * qint64(kWells) * state.range(0) * 8);
}

// Writes the level sheets straight through the library. Unlike the plain quality side it applies
// the time window to each record, so its loop carries that cost even though the generated levels
// all pass.
void BM_PlainGTLevelWorkbook(benchmark::State& state)
{
    const LevelData& data = Levels(int(state.range(0)));
    QTemporaryDir dir;
    const QString file = dir.filePath("plain-levels.xlsx");
    const QByteArray path = QFile::encodeName(file);
    qmxbench::PlainBook plain;
    // Scaled once to the records' milliseconds, outside the loop.
    const double from = kFrom * 1000.0, to = kTo * 1000.0;
    for (auto _ : state) {
        lxw_workbook* wb = plain.New(path);
        const PlainFormats formats = AddPlainFormats(wb);
        lxw_format* header = formats.header;
        lxw_format* title = formats.title;
        lxw_format* left = formats.left;
        lxw_format* date = formats.date;
        AddPlainWellsSheet(wb, data.wells, header);
        const QByteArray range = (XUtility::SecondsToDateTime(kFrom).toString(QStringLiteral("MM/dd/yyyy"))
                                  + QStringLiteral(" to ")
                                  + XUtility::SecondsToDateTime(kTo).toString(QStringLiteral("MM/dd/yyyy")))
                                     .toUtf8();
        for (const GTWellRecord& well : data.wells) {
            const QByteArray id = well.Key().toUtf8();
            lxw_worksheet* ws = workbook_add_worksheet(wb, id.constData());
            worksheet_set_column(ws, 0, 0, 30, nullptr);
            worksheet_set_column(ws, 1, 7, 20, nullptr);
            worksheet_merge_range(ws, 0, 0, 0, 7, "Groundwater Elevation", title);
            worksheet_write_string(ws, 1, 0, "Time Range", nullptr);
            worksheet_write_string(ws, 1, 1, range.constData(), nullptr);
            worksheet_write_string(ws, 2, 0, "Well ID:", nullptr);
            worksheet_write_string(ws, 2, 1, id.constData(), left);
            worksheet_write_string(ws, 3, 0, "Well Name:", nullptr);
            worksheet_write_string(ws, 3, 1, (well.GlobalID + ':' + well.WellName).toUtf8().constData(), left);
            worksheet_write_string(ws, 4, 0, "County:", nullptr);
            worksheet_write_string(ws, 4, 1, well.County.toUtf8().constData(), left);
            const char* headings[] = {"GWL Measurement Date", "GWL Elevation [ft]", "Depth to GWL [ft]",
                                      "Well Activity",        "GS Datum",           "GS Elevation [ft]",
                                      "Riser Height [ft]",    "GS Survey Date"};
            for (int c = 0; c < 8; ++c)
                worksheet_write_string(ws, 6, lxw_col_t(c), headings[c], header);
            // The data starts one row higher than on the quality sheets, because there is no
            // analyte line above the headings.
            lxw_row_t row = 7;
            for (const GTGWLElevationRecord& r : data.levels.at(well.Key())->records) {
                // Both ends of the window are included. A skipped level leaves no gap, since row
                // advances only after a level is written.
                if (r.MeasurementDateTime < from || r.MeasurementDateTime > to)
                    continue;
                worksheet_write_number(ws, row, 0, XUtility::SecondsToExcelDate(r.MeasurementDateTime / 1000.0), date);
                worksheet_write_number(ws, row, 1, XUtility::Round(r.GWLElevation, 2), nullptr);
                worksheet_write_number(ws, row, 2, XUtility::Round(r.DTW, 2), nullptr);
                // Activity and datum are passed on as stored bytes, without the UTF-8 conversion
                // the QString fields need. For an empty text without a format the library writes
                // no cell.
                worksheet_write_string(ws, row, 3, r.WellActivity.constData(), nullptr);
                worksheet_write_string(ws, row, 4, r.VerticalDatum.constData(), nullptr);
                worksheet_write_number(ws, row, 5, XUtility::Round(r.GSElevation, 2), nullptr);
                worksheet_write_number(ws, row, 6, XUtility::Round(r.RiserHeight, 2), nullptr);
                worksheet_write_number(ws, row, 7, XUtility::SecondsToExcelDate(r.SurveyDate / 1000.0), date);
                ++row;
            }
        }
        if (workbook_close(wb) != LXW_NO_ERROR) {
            state.SkipWithError("libxlsxwriter failed");
            break;
        }
    }
    qmxbench::CountBytes(state, file);
    state.SetItemsProcessed(state.iterations() * qint64(kWells) * state.range(0) * 8);
}

// As with the quality pair, our side also runs at 100 and 2,000 levels a well, and only the 1,000
// run has a plain partner.
BENCHMARK(BM_OursGTLevelWorkbook)
    ->Arg(kLevels)
    ->Apply(qmxbench::LargerArgs<kLevels / 10, kLevels * 2>)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainGTLevelWorkbook)->Arg(kLevels)->Unit(benchmark::kMillisecond);
// Both names carry the kLevels argument; changing how either benchmark is registered can change
// its name, and the pair must follow.
const bool g_levelPair = qmxbench::ComparePair("BM_OursGTLevelWorkbook/" + std::to_string(kLevels),
                                               "BM_PlainGTLevelWorkbook/" + std::to_string(kLevels));
} // namespace

int main(int argc, char** argv)
{
    // The benchmarks and both pairs are already registered by static initialization when this
    // runs.
    return qmxbench::Main(argc, argv);
}
