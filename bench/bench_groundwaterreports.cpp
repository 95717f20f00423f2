// The water-level report of many wells (10,000 levels each) through the
// report dialog and our book, and the water-quality sheets of many wells
// (100 analytes, 50 samples) assembled from query rows, each against the
// plainest use of libxlsxwriter writing the same sheets, cells and formats,
// in one run. Items are cells, so the time per cell shows whether the cost
// stays linear as wells grow; the quality rows' assembly is also timed at
// two sizes of analytes and of samples, to show it linear in the results.
// Both sides keep the library's temporary files in the program's temporary
// folder; ours packs its sheets at the fastest deflate level, the library at
// its default, so each side prints the size of its file ("bytes").
// Goal: at least 0.8 of plain libxlsxwriter's speed, cost linear in cells.
#include "charts/chartoptions.h"
#include "data/xutility.h"
#include "data/book/book.h"
#include "data/book/format.h"
#include "data/book/sheet.h"
#include "layers/groundwater/xgroundwaterlevelreportdialog.h"
#include "layers/groundwater/xgroundwaterqualityreportdialog.h"
#include "layers/groundwater/xgroundwaterstate.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "service/dbgwlelevationdata.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "qmxbench.h"
#include "qmxbenchbook.h"

namespace {
// The levels per well. It spaces the record dates, keeps record ids apart between wells and scales
// the item counts of both level reports, so changing it here changes both sides alike.
const int Records = qmxbench::Size(10000, 200);
const QDate kStart(1990, 1, 1);
const QDate kEnd(2024, 1, 1);

// Answers the prompts a user would normally get: the save question gets the path set beforehand,
// and opening a link reports success without doing anything. The path must be set before the
// report is started.
class FileAnswer : public XGroundwaterState
{
public:
    QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return path; }
    bool OpenUrl(const QUrl&) override { return true; }
    QString path;
};

// The collection: wells 1..n shown and selected, each with its levels
// cached, spread over the reporting period.
std::unique_ptr<ZStationData> Collection(int wells)
{
    auto data = std::make_unique<ZStationData>();
    const double start = XUtility::DateTimeToSeconds(QDateTime(kStart, QTime(0, 0)));
    // Dividing by Records + 1 keeps the measurements strictly inside the period, so neither end
    // date decides whether a record counts. With 10,000 records the step is about 1.24 days, the
    // first record lies one step after the start and the last one step before the end.
    const double step = (XUtility::DateTimeToSeconds(QDateTime(kEnd, QTime(0, 0))) - start) / (Records + 1);
    for (int w = 1; w <= wells; ++w) {
        WellData well;
        well.WellID = w;
        well.Name = QStringLiteral("Well %1").arg(w);
        well.Owner = QStringLiteral("Quillmere Water Agency");
        well.IsShown = well.IsSelected = true;
        well.GroundSurfaceElevation = 120 + w;
        well.ReferencePointElevation = 121 + w;
        // The key is the id as decimal text, the same key the level cache uses below. The plain
        // report finds a well's levels by turning its WellID into that text again, so the two
        // inserts must stay in step.
        data->wellDataMap.insert(QString::number(w), well);
        auto levels = QSharedPointer<DBGWLElevationData>::create(w, 85);
        levels->records.reserve(Records);
        for (int r = 0; r < Records; ++r) {
            GWLElevationRecord record;
            // Ids stay unique across wells because r is below Records: with 10,000 records, well 1
            // takes 10000 to 19999 and well 2 starts at 20000.
            record.RecordId = w * Records + r;
            // The record holds milliseconds while start and step are in seconds. The plain report
            // divides by 1000 again before it converts to an Excel date.
            record.MeasurementDateTime = (start + step * (r + 1)) * 1000.0;
            record.GWLElevation = 100.0 + r * 0.01;
            record.Depth = 50.0 - r * 0.001;
            record.VerticalDatumId = 1;
            // Records 0, 7, 14 and so on get activity 3, the others 1. Both ids need an entry in
            // the activity list of the dialog's benchmark, and the plain side maps 3 to Pumping
            // and the rest to Static.
            record.WellActivityId = r % 7 == 0 ? 3 : 1;
            levels->records.append(record);
        }
        data->levelCache.insert(QString::number(w), levels);
    }
    return data;
}

// Drives the dialog as a user would: set the data and dates, then create the report. The wells are
// built before the loop, so only the dialog's life and its report are timed. The installed states
// are local objects, so the earlier ones are put back before the function returns.
void BM_LevelReport(benchmark::State& state)
{
    const int wells = int(state.range(0));
    XWellsState users;
    XWellsState* previousWells = XWellsState::Install(&users);
    FileAnswer answer;
    // The ids are those Collection writes into its records, here as text. The plain report writes
    // the same names as literals, so a changed name must be changed there too.
    answer.lists[XGroundwaterState::VerticalDatums] = {{"1", "NAVD88"}};
    answer.lists[XGroundwaterState::WellActivities] = {{"1", "Static"}, {"3", "Pumping"}};
    XGroundwaterState* previous = XGroundwaterState::Install(&answer);
    QTemporaryDir dir;
    answer.path = dir.filePath(QStringLiteral("levels.xlsx"));
    const std::unique_ptr<ZStationData> data = Collection(wells);
    for (auto _ : state) {
        // A new dialog for each pass means its construction and destruction count towards our
        // side; the plain report has nothing to match them.
        XGroundwaterLevelReportDialog dialog(nullptr, Qt::WindowFlags());
        dialog.SetStationData(data.get());
        // The dialog's fields are reached by object name and type, and findChild gives null when
        // either does not match. Renaming a field in the dialog therefore means renaming it here.
        dialog.findChild<QDateEdit*>(QStringLiteral("dateEdit1"))->setDate(kStart);
        dialog.findChild<QDateEdit*>(QStringLiteral("dateEdit2"))->setDate(kEnd);
        dialog.findChild<QCheckBox*>(QStringLiteral("cbDisplayResult"))->setChecked(false);
        dialog.CreateReportClicked();
        // The folder is new and the benchmark is registered with a single iteration, so a file
        // found here was written by this click and not left from an earlier pass.
        if (!QFileInfo::exists(answer.path)) {
            state.SkipWithError("the report wrote no workbook");
            break;
        }
    }
    XGroundwaterState::Install(previous);
    XWellsState::Install(previousWells);
    // Five cells per level: date, elevation, depth, datum and activity. Headings and the well list
    // are left out on both sides. 50 wells of 10,000 levels give 2,500,000 items per iteration.
    state.SetItemsProcessed(state.iterations() * int64_t(wells) * Records * 5);
    // The size must be read before the function ends, since QTemporaryDir deletes its folder with
    // the workbook when it is destroyed.
    qmxbench::CountBytes(state, answer.path);
}

// Writes the same report straight from the collection, without dialog, lists or book. Its layout,
// texts and formats are fixed here by hand, so a change to the dialog's report has to be repeated
// here for the comparison to hold.
void BM_PlainLevelReport(benchmark::State& state)
{
    const int wells = int(state.range(0));
    const std::unique_ptr<ZStationData> data = Collection(wells);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plain.xlsx"));
    const QByteArray path = QFile::encodeName(file);
    qmxbench::PlainBook plain;
    // Built once before the loop because it is the same for all wells: 01/01/1990 to 01/01/2024.
    const QByteArray range = (kStart.toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral(" to ")
                              + kEnd.toString(QStringLiteral("MM/dd/yyyy")))
                                 .toUtf8();
    for (auto _ : state) {
        lxw_workbook* wb = plain.New(path);
        // Formats belong to their workbook and are freed when it is closed, so they have to be
        // made again in each pass and cannot move outside the loop.
        lxw_format* title = workbook_add_format(wb);
        format_set_bold(title);
        format_set_font_size(title, 16);
        format_set_font_color(title, 0xFFFFFF);
        format_set_pattern(title, LXW_PATTERN_SOLID);
        // With a solid pattern the foreground colour is the fill, so the title is white text on
        // dark blue.
        format_set_fg_color(title, 0x000080);
        format_set_align(title, LXW_ALIGN_LEFT);
        lxw_format* header = workbook_add_format(wb);
        format_set_bold(header);
        format_set_border(header, LXW_BORDER_THIN);
        format_set_pattern(header, LXW_PATTERN_SOLID);
        format_set_fg_color(header, 0xFFFF00);
        format_set_align(header, LXW_ALIGN_CENTER);
        // The library keeps horizontal and vertical alignment apart, so this second call adds to
        // the first and does not replace it.
        format_set_align(header, LXW_ALIGN_VERTICAL_CENTER);
        format_set_text_wrap(header);
        lxw_format* left = workbook_add_format(wb);
        format_set_align(left, LXW_ALIGN_LEFT);
        lxw_format* date = workbook_add_format(wb);
        format_set_num_format(date, "mm/dd/yyyy hh:mm:ss");
        lxw_worksheet* list = workbook_add_worksheet(wb, "Wells");
        worksheet_set_column(list, 0, 11, 20, nullptr);
        const char* heads[] = {"Well ID", "", "Name", "Owner", "Status", "Management Zone",
                               "WL Measurement Frequency", "Latitude", "Longitude", "GS Elevation [ft]",
                               "RP Elevation [ft]"};
        for (int c = 0; c < 11; ++c)
            worksheet_write_string(list, 0, lxw_col_t(c), heads[c], header);
        // Row 0 holds the headings. Columns 4 to 6 get no cell, as Collection sets no status, zone
        // or frequency.
        lxw_row_t row = 1;
        for (const WellData& well : data->wellDataMap) {
            const QByteArray id = QByteArray::number(well.WellID);
            worksheet_write_string(list, row, 0, id.constData(), nullptr);
            worksheet_write_string(list, row, 1, "N/A", nullptr);
            worksheet_write_string(list, row, 2, well.Name.toUtf8().constData(), nullptr);
            worksheet_write_string(list, row, 3, well.Owner.toUtf8().constData(), nullptr);
            worksheet_write_number(list, row, 7, 0, nullptr);
            worksheet_write_number(list, row, 8, 0, nullptr);
            worksheet_write_number(list, row, 9, well.GroundSurfaceElevation, nullptr);
            worksheet_write_number(list, row, 10, well.ReferencePointElevation, nullptr);
            ++row;
        }
        for (const WellData& well : data->wellDataMap) {
            const QByteArray id = QByteArray::number(well.WellID);
            // The id serves as sheet name, which must be unique within a workbook, and as the key
            // to the level cache further down.
            lxw_worksheet* ws = workbook_add_worksheet(wb, id.constData());
            worksheet_set_column(ws, 0, 0, 30, nullptr);
            worksheet_set_column(ws, 1, 4, 20, nullptr);
            worksheet_merge_range(ws, 0, 0, 0, 4, "Groundwater Level Elevation", title);
            worksheet_write_string(ws, 1, 0, "Time Range", nullptr);
            worksheet_write_string(ws, 1, 1, range.constData(), nullptr);
            worksheet_write_string(ws, 2, 0, "Well ID:", nullptr);
            worksheet_write_string(ws, 2, 1, id.constData(), left);
            worksheet_write_string(ws, 3, 0, ":", nullptr);
            worksheet_write_string(ws, 3, 1, "N/A", left);
            worksheet_write_string(ws, 4, 0, "Well Name:", nullptr);
            worksheet_write_string(ws, 4, 1, well.Name.toUtf8().constData(), left);
            worksheet_write_string(ws, 5, 0, "Well Owner:", nullptr);
            worksheet_write_string(ws, 5, 1, well.Owner.toUtf8().constData(), nullptr);
            worksheet_write_string(ws, 6, 0, "Ground Surface Elevation [ft]:", nullptr);
            worksheet_write_number(ws, 6, 1, well.GroundSurfaceElevation, left);
            worksheet_write_string(ws, 7, 0, "Reference Point Elevation [ft]:", nullptr);
            worksheet_write_number(ws, 7, 1, well.ReferencePointElevation, left);
            const char* titles[] = {"Date/Time", "GWL Elevation [ft]", "Depth from RP to GWL Elevation [ft]",
                                    "Vertical Datum", "Well Activity"};
            for (int c = 0; c < 5; ++c)
                worksheet_write_string(ws, 9, lxw_col_t(c), titles[c], header);
            // Rows count from 0 and the headings stand in row 9. 10,000 levels fill rows 10 to
            // 10009, far below the sheet limit of 1,048,576 rows.
            lxw_row_t r = 10;
            // The shared pointer that value() returns is a temporary and may be gone before the
            // first record is read. The records stay alive because the cache holds its own
            // reference, so the cache must not be changed inside this loop.
            for (const GWLElevationRecord& level : data->levelCache.value(id)->records) {
                worksheet_write_number(ws, r, 0, XUtility::SecondsToExcelDate(level.MeasurementDateTime / 1000.0),
                                       date);
                worksheet_write_number(ws, r, 1, level.GWLElevation, nullptr);
                worksheet_write_number(ws, r, 2, level.Depth, nullptr);
                worksheet_write_string(ws, r, 3, "NAVD88", nullptr);
                worksheet_write_string(ws, r, 4, level.WellActivityId == 3 ? "Pumping" : "Static", nullptr);
                ++r;
            }
        }
        // Closing is where the library assembles and packs the file, so it must stay inside the
        // timed loop. It also frees the workbook, even when it fails, so wb and its formats must
        // not be used afterwards.
        if (workbook_close(wb) != LXW_NO_ERROR) {
            state.SkipWithError("libxlsxwriter failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(wells) * Records * 5);
    qmxbench::CountBytes(state, file);
}

const int Analytes = qmxbench::Size(100, 10);
const int Samples = qmxbench::Size(50, 5);

// One well's query answer: every analyte of every sample, in date order.
QStringList QualityRows(int well, int analytes = Analytes, int samples = Samples)
{
    // Fields are parted by tabs: 0 is the analyte, 1 the value, 4 the sample, 5 the analyte again
    // and 6 the date. For well 1, sample 3 and analyte 2 the value is 2 * 0.5 + 3 = 4 and the date
    // is 91 days after January 1, 1990: 4/2/1990 10:00:00 AM.
    QStringList rows;
    rows.reserve(analytes * samples);
    for (int s = 0; s < samples; ++s) {
        // Samples lie 30 days apart, so no two samples of a well share a date. The plain side
        // relies on this, as it starts a new row whenever the date text changes.
        const QString date = QDate(1990, 1, 1).addDays(s * 30 + well).toString(QStringLiteral("M/d/yyyy"))
                             + QStringLiteral(" 10:00:00 AM");
        for (int a = 1; a <= analytes; ++a)
            rows << QStringLiteral("%1\t%2\t\t0\t%3\t%4\t%5\t1").arg(a).arg(a * 0.5 + s).arg(s).arg(a).arg(date);
    }
    return rows;
}

// Gives the ids 1 to analytes as text, in the order QualityRows uses. Call both with the same
// count, so that the ids and the rows name the same analytes.
QStringList AnalyteIds(int analytes = Analytes)
{
    QStringList ids;
    for (int a = 1; a <= analytes; ++a)
        ids << QString::number(a);
    return ids;
}

// Calls the dialog's static WriteResults directly, so no dialog is built and no query runs. The
// answers are made before the loop; creating the book, assembling the sheets and saving are timed.
void BM_QualitySheets(benchmark::State& state)
{
    const int wells = int(state.range(0));
    XGroundwaterState lists;
    lists.lists[XGroundwaterState::MeasurementMethods] = {{"1", "EPA 300.0"}};
    XGroundwaterState* previous = XGroundwaterState::Install(&lists);
    QList<QStringList> answers;
    for (int w = 1; w <= wells; ++w)
        answers << QualityRows(w);
    const QStringList ids = AnalyteIds();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quality.xlsx"));
    for (auto _ : state) {
        auto* book = new Spreadsheet::Book(Spreadsheet::BookType::Xlsx);
        Spreadsheet::Format* date = book->AddFormat();
        date->SetNumFormat(book->AddCustomNumFormat(QStringLiteral("mm/dd/yyyy hh:mm:ss")));
        for (int w = 1; w <= wells; ++w) {
            Spreadsheet::Sheet* sheet = book->AddSheet(QString::number(w));
            // Row 9 is also where the plain side starts. Wells count from 1 and the answers from
            // 0, hence w - 1.
            XGroundwaterQualityReportDialog::WriteResults(sheet, 9, answers.at(w - 1), ids, date);
        }
        // Saving is part of the measured work, as closing the workbook is on the plain side. Both
        // ways out of the pass release the book, so a new exit must do so too.
        if (!book->Save(path)) {
            state.SkipWithError("the quality sheets were not saved");
            book->Release();
            break;
        }
        book->Release();
    }
    XGroundwaterState::Install(previous);
    // Each sample row has one cell per analyte plus the date and the method. With 100 analytes and
    // 50 samples that is 5,100 cells per well, or 1,020,000 for 200 wells.
    state.SetItemsProcessed(state.iterations() * int64_t(wells) * Samples * (Analytes + 2));
    qmxbench::CountBytes(state, path);
}

// Places cells in one pass with no lookup of rows or analytes. This works only because QualityRows
// delivers all results of a sample together; mixed rows would spread one sample over several sheet
// rows.
void BM_PlainQualitySheets(benchmark::State& state)
{
    const int wells = int(state.range(0));
    QList<QStringList> answers;
    for (int w = 1; w <= wells; ++w)
        answers << QualityRows(w);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plain-quality.xlsx"));
    const QByteArray path = QFile::encodeName(file);
    qmxbench::PlainBook plain;
    for (auto _ : state) {
        lxw_workbook* wb = plain.New(path);
        lxw_format* date = workbook_add_format(wb);
        format_set_num_format(date, "mm/dd/yyyy hh:mm:ss");
        for (int w = 1; w <= wells; ++w) {
            lxw_worksheet* ws = workbook_add_worksheet(wb, QByteArray::number(w).constData());
            // The same cells, the answer already in sample order.
            lxw_row_t row = 9;
            QString lastDate;
            for (const QString& line : answers.at(w - 1)) {
                const QStringList v = line.split(QLatin1Char('\t'));
                if (v.at(6) != lastDate) {
                    if (!lastDate.isEmpty())
                        ++row;
                    lastDate = v.at(6);
                    bool ok = false;
                    const QDateTime when = XUtility::ParseDateTime(v.at(6), &ok);
                    // An Excel date is a whole day number plus the fraction of the day gone by:
                    // 10:00 is 36,000,000 of 86,400,000 milliseconds, about 0.4167.
                    worksheet_write_number(ws, row, 0,
                                           XUtility::ToExcelSerialDate(when.date().day(), when.date().month(),
                                                                       when.date().year())
                                               + when.time().msecsSinceStartOfDay() / 86400000.0,
                                           date);
                    worksheet_write_string(ws, row, 1, "EPA 300.0", nullptr);
                }
                // Columns 0 and 1 hold date and method, so analyte 1 goes to column 2 and analyte
                // 100 to column 101. The id is itself the position, which needs ids that run from
                // 1 without gaps.
                worksheet_write_number(ws, row, lxw_col_t(1 + v.at(0).toInt()), XUtility::Round(v.at(1).toDouble(), 3),
                                       nullptr);
            }
        }
        if (workbook_close(wb) != LXW_NO_ERROR) {
            state.SkipWithError("libxlsxwriter failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(wells) * Samples * (Analytes + 2));
    qmxbench::CountBytes(state, file);
}

// The sample rows of one well's answer assembled at a base size, with four
// times the analytes and with four times the samples: each has four times
// the results. Row keys and analyte columns are found by hash, so the time
// per result stays about the same ("growth" near 1); a search through the
// analytes or the rows already written would make it about 4.
void BM_QualityAssemblyGrowth(benchmark::State& state)
{
    XGroundwaterState lists;
    lists.lists[XGroundwaterState::MeasurementMethods] = {{"1", "EPA 300.0"}};
    XGroundwaterState* previous = XGroundwaterState::Install(&lists);
    struct Case
    {
        int analytes;
        int samples;
        QStringList rows;
        QStringList ids;
        double best = 0; // seconds per result, the fastest of the runs
    };
    // At full size the cases hold 5,000, 20,000 and 20,000 results. The order matters: the
    // counters below take case 0 as the base, 1 as more analytes and 2 as more samples.
    Case cases[] = {{Analytes, Samples, {}, {}}, {4 * Analytes, Samples, {}, {}}, {Analytes, 4 * Samples, {}, {}}};
    for (Case& c : cases) {
        c.rows = QualityRows(1, c.analytes, c.samples);
        c.ids = AnalyteIds(c.analytes);
    }
    const int runs = qmxbench::Iterations(3);
    for (auto _ : state) {
        for (Case& c : cases) {
            for (int run = 0; run < runs; ++run) {
                auto* book = new Spreadsheet::Book(Spreadsheet::BookType::Xlsx);
                Spreadsheet::Sheet* sheet = book->AddSheet(QStringLiteral("1"));
                // The clock covers only WriteResults. Creating and releasing the book stay
                // outside, as their cost does not depend on the results and would weigh more on
                // the small base case. Dividing by the row count makes cases of different size
                // comparable.
                const auto start = std::chrono::steady_clock::now();
                const int written = XGroundwaterQualityReportDialog::WriteResults(sheet, 9, c.rows, c.ids, nullptr);
                const double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / c.rows.size();
                // Released before the check, so that the early return below leaves no book behind.
                book->Release();
                if (written != c.samples) {
                    state.SkipWithError("the sample rows were not assembled");
                    // This return skips the restore after the loop, so the earlier state must be
                    // put back here, before the local lists object goes away.
                    XGroundwaterState::Install(previous);
                    return;
                }
                // Zero marks a case without a run so far. Keeping the fastest run drops delays
                // caused by other load on the machine, which would distort the ratios.
                c.best = c.best > 0 ? std::min(c.best, seconds) : seconds;
            }
        }
    }
    XGroundwaterState::Install(previous);
    state.counters["base_ns_per_result"] = cases[0].best * 1e9;
    // Both times are per result already, so linear cost gives about 1: a base of 200 ns against
    // 210 ns gives 1.05.
    state.counters["growth_4x_analytes"] = cases[1].best / cases[0].best;
    state.counters["growth_4x_samples"] = cases[2].best / cases[0].best;
    state.SetItemsProcessed(state.iterations() * int64_t(cases[0].rows.size() + cases[1].rows.size()
                                                         + cases[2].rows.size()));
    // A full run tells a cost of results x analytes (or x rows) from noise:
    // that would be near 4, not above the bound.
    if (!qmxbench::Smoke() && (state.counters["growth_4x_analytes"] > 2.5 || state.counters["growth_4x_samples"] > 2.5))
        state.SkipWithError("the time per result grows with the analytes or the samples");
}

// Both constants are used when registering and again in main to build the benchmark names, so the
// two places cannot drift apart.
const int SmallWells = qmxbench::Size(50, 2);
const int QualityWells = qmxbench::Size(200, 2);

// The argument and the fixed iteration count become part of the benchmark's name, which main
// spells out to pair the two sides. Changing either here means changing the names there.
BENCHMARK(BM_LevelReport)->Arg(SmallWells)->Apply(qmxbench::LargerArgs<500>)->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_PlainLevelReport)->Arg(SmallWells)->Apply(qmxbench::LargerArgs<500>)->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_QualitySheets)->Arg(QualityWells)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainQualitySheets)->Arg(QualityWells)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_QualityAssemblyGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
    // The report is a dialog: a GUI application, without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while the application object is constructed, so the variable
    // must be set before this line.
    QApplication app(argc, argv);
    // Gives /50/iterations:1 at full size, the ending the library adds for this argument and
    // iteration count. The growth benchmark has no partner and is not paired here; it checks its
    // own bound.
    const std::string small = "/" + std::to_string(SmallWells) + "/iterations:1";
    qmxbench::ComparePair("BM_LevelReport" + small, "BM_PlainLevelReport" + small);
    qmxbench::ComparePair("BM_LevelReport/500/iterations:1", "BM_PlainLevelReport/500/iterations:1");
    const std::string quality = "/" + std::to_string(QualityWells) + "/iterations:1";
    qmxbench::ComparePair("BM_QualitySheets" + quality, "BM_PlainQualitySheets" + quality);
    return qmxbench::Main(argc, argv);
}
