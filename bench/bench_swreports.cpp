// The surface-water flow report of many stations (10,000 records each) and
// the water-quality report of many stations (200 analytes, 500 sample
// dates) through the report dialogs and our book, each against the plainest
// use of libxlsxwriter writing the same sheets, cells and formats, in one
// run. Items are cells, so the time per cell shows whether the cost stays
// linear as the stations grow.
// Both sides keep the library's temporary files in the program's temporary
// folder; ours packs its sheets at the fastest deflate level, the library at
// its default, so each side prints the size of its file ("bytes").
// Goal: at least 0.8 of plain libxlsxwriter's speed, cost linear in cells.
#include "data/book/book.h"
#include "data/xutility.h"
#include "layers/surfacewater/xflowreportdialog.h"
#include "layers/surfacewater/xsurfacewaterstate.h"
#include "layers/surfacewater/xswqreportdialog.h"
#include "layers/surfacewater/zswstationdata.h"
#include "layers/wells/xwellsstate.h"
#include "service/dbswflowdata.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <memory>

#include "qmxbench.h"
#include "qmxbenchbook.h"

namespace {
// Times two report dialogs against direct libxlsxwriter code that builds matching workbooks from
// the same synthetic stations. Collection and QualityRows make the input outside the timed loops.
// On the dialog side, FileAnswer and Answers are installed as the application's states, so that
// file choice and queries are answered without a user or a service; on the plain side, the Plain
// helpers write the shared parts of the sheets. Both sides of a pair must count the same number of
// cells, and layout, texts and formats have to be changed on both together, or the comparison
// loses its meaning.
const int Records = qmxbench::Size(10000, 200);
const int FlowStations = qmxbench::Size(200, 2);
const int QualityStations = qmxbench::Size(100, 2);
const int Analytes = qmxbench::Size(200, 10);
const int Dates = qmxbench::Size(500, 10);
// The reporting period set in the dialogs. PlainHeader holds it as fixed text, so a change here
// must be made there too.
const QDate kStart(1990, 1, 1);
const QDate kEnd(2024, 1, 1);

class FileAnswer : public XSurfaceWaterState
{
public:
    // Stands in for the file dialog: whatever the report asks, it gets path, which must be set
    // before CreateReportClicked.
    QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return path; }
    // Reports success without opening anything, so no spreadsheet program starts during a run.
    bool OpenUrl(const QUrl&) override { return true; }
    QString path;
};

// The result query's answer of each station, as the service sends it.
class Answers : public XWellsState
{
public:
    bool FetchContent(const QString& sql, int, bool, QStringList* rows) const override
    {
        // The station is recognised by this exact piece of the query text; the pattern is static
        // so that it is compiled only once. A query without it captures nothing, which converts to
        // 0, and since stations count from 1 the answer is then an empty list, still with true.
        static const QRegularExpression station(QStringLiteral("sws\\.SWStationID = (\\d+)"));
        *rows = rowsOf.value(station.match(sql).captured(1).toInt());
        return true;
    }
    QHash<int, QStringList> rowsOf;
};

QString StationName(int s) { return QStringLiteral("Dry Creek %1").arg(s); }

// Stations 1..n shown and selected, each with its flows cached, spread over
// the reporting period.
std::unique_ptr<ZSWStationData> Collection(int stations, bool flows)
{
    auto data = std::make_unique<ZSWStationData>();
    const double start = XUtility::DateTimeToSeconds(QDateTime(kStart, QTime(0, 0)));
    // Dividing by Records + 1 keeps each record strictly inside the period: the first lies one
    // step after the start and the last one step before the end. With 10,000 records over 34 years
    // a step is about 1.24 days.
    const double step = (XUtility::DateTimeToSeconds(QDateTime(kEnd, QTime(0, 0))) - start) / (Records + 1);
    for (int s = 1; s <= stations; ++s) {
        SWStationData station;
        station.SWStationID = s;
        station.Name = StationName(s);
        station.IsShown = station.IsSelected = true;
        // The station number as text is the key here and in flowCache, and the plain flow
        // benchmark looks the records up by it.
        data->stations.insert(QString::number(s), station);
        // The quality reports take their values from query rows, so they skip building flow
        // records.
        if (!flows)
            continue;
        auto records = QSharedPointer<DBSWFlowData>::create(s, 16, 16);
        // The records are filled in by hand and no retrieval runs, so the status is set to
        // finished here.
        records->status = dataRetriever::Done;
        records->Records.reserve(Records);
        for (int r = 0; r < Records; ++r) {
            FlowRecord record;
            // r stays below Records, so ids never repeat across stations: with 10,000 records,
            // station 2 and r = 5 give 20005.
            record.FlowID = s * Records + r;
            record.FlowTypeID = 1;
            // Alternates between types 1 and 2, the two keys BM_FlowReport lists names for.
            record.MeasurementTypeID = 1 + r % 2;
            record.FlowValue = 100.0 + r * 0.01;
            // The records hold milliseconds while the steps are computed in seconds.
            record.MeasurementDateTime = (start + step * (r + 1)) * 1000.0;
            records->Records.append(record);
        }
        data->flowCache.insert(QString::number(s), records);
    }
    return data;
}

// Both dialogs use these object names. findChild returns null for a name that does not exist, and
// the result is used unchecked, so a renamed widget must be renamed here too. It is called after
// initialize, so that these values are the ones in force when the report is created.
void SetPeriod(QDialog& dialog)
{
    dialog.findChild<QDateEdit*>(QStringLiteral("dateEdit1"))->setDate(kStart);
    dialog.findChild<QDateEdit*>(QStringLiteral("dateEdit2"))->setDate(kEnd);
    dialog.findChild<QCheckBox*>(QStringLiteral("cbDisplayResult"))->setChecked(false);
}

// The formats belong to the workbook that made them and are freed with it, so each pass needs a
// new set.
struct PlainFormats
{
    lxw_format* title;
    lxw_format* header;
    lxw_format* left;
    lxw_format* date;
};

PlainFormats MakePlainFormats(lxw_workbook* wb)
{
    PlainFormats f{};
    f.title = workbook_add_format(wb);
    format_set_bold(f.title);
    format_set_font_size(f.title, 16);
    format_set_font_color(f.title, 0xFFFFFF);
    format_set_pattern(f.title, LXW_PATTERN_SOLID);
    // A solid pattern is painted in its foreground colour, so the fill goes there: navy behind the
    // white title, yellow behind the headers.
    format_set_fg_color(f.title, 0x000080);
    format_set_align(f.title, LXW_ALIGN_LEFT);
    f.header = workbook_add_format(wb);
    format_set_bold(f.header);
    format_set_border(f.header, LXW_BORDER_THIN);
    format_set_pattern(f.header, LXW_PATTERN_SOLID);
    format_set_fg_color(f.header, 0xFFFF00);
    format_set_align(f.header, LXW_ALIGN_CENTER);
    // Horizontal and vertical alignment are kept apart in the format, so this call adds to the one
    // before it instead of replacing it.
    format_set_align(f.header, LXW_ALIGN_VERTICAL_CENTER);
    format_set_text_wrap(f.header);
    f.left = workbook_add_format(wb);
    format_set_align(f.left, LXW_ALIGN_LEFT);
    f.date = workbook_add_format(wb);
    format_set_num_format(f.date, "mm/dd/yyyy hh:mm:ss");
    return f;
}

// The "Stations" sheet and a station sheet's header block, as the report
// writes them.
void PlainStations(lxw_workbook* wb, const ZSWStationData& data, const PlainFormats& f)
{
    lxw_worksheet* list = workbook_add_worksheet(wb, "Stations");
    // Sets a width of 20 for eleven columns, although only the first seven receive cells.
    worksheet_set_column(list, 0, 10, 20, nullptr);
    const char* heads[] = {"Station ID", "Station Name", "County", "Station Group", "Station Type", "Latitude",
                           "Longitude"};
    for (int c = 0; c < 7; ++c)
        worksheet_write_string(list, 0, lxw_col_t(c), heads[c], f.header);
    lxw_row_t row = 1;
    for (const SWStationData& s : data.stations) {
        worksheet_write_string(list, row, 0, QByteArray::number(s.SWStationID).constData(), nullptr);
        worksheet_write_string(list, row, 1, s.Name.toUtf8().constData(), nullptr);
        for (lxw_col_t c = 2; c < 5; ++c)
            worksheet_write_string(list, row, c, "", nullptr);
        worksheet_write_number(list, row, 5, 0, nullptr);
        worksheet_write_number(list, row, 6, 0, nullptr);
        ++row;
    }
}

// Writes the title, the time range and one row per station property, starting at row 2. Without
// extra there are five property rows, 2 to 6, so the flow sheet can put its blank merged row at 7
// and its column heads at 8. With extra there are six, ending at row 7, and the quality sheet puts
// its heads at 9. Adding a row here means moving those fixed positions in the callers.
void PlainHeader(lxw_worksheet* ws, const SWStationData& s, const PlainFormats& f, const char* title, int last,
                 bool merged, const char* extra)
{
    worksheet_merge_range(ws, 0, 0, 0, lxw_col_t(last), title, f.title);
    worksheet_write_string(ws, 1, 0, "Time Range", nullptr);
    worksheet_write_string(ws, 1, 1, "01/01/1990 to 01/01/2024", nullptr);
    // The rows below keep bare pointers into these two arrays, so both must live until the loop
    // has written them.
    const QByteArray id = QByteArray::number(s.SWStationID);
    const QByteArray name = s.Name.toUtf8();
    struct Row { const char* label; const char* value; lxw_format* format; };
    std::vector<Row> rows{{"Station ID:", id.constData(), f.left}, {"Station Name:", name.constData(), nullptr}};
    if (extra)
        rows.push_back({"Measurement Method:", extra, f.left});
    rows.push_back({"County:", "N/A", f.left});
    rows.push_back({"Station Group:", "N/A", f.left});
    rows.push_back({"Station Type:", "N/A", f.left});
    lxw_row_t r = 2;
    for (const Row& row : rows) {
        worksheet_write_string(ws, r, 0, row.label, nullptr);
        // The flow sheet spreads each value over columns 1 and 2; the quality sheet needs column 2
        // for analytes and writes a single cell.
        if (merged)
            worksheet_merge_range(ws, r, 1, r, 2, row.value, row.format);
        else
            worksheet_write_string(ws, r, 1, row.value, row.format);
        ++r;
    }
}

void BM_FlowReport(benchmark::State& state)
{
    const int stations = int(state.range(0));
    XWellsState users;
    // The states are objects on this stack frame, so the previous ones must be put back before the
    // function ends. That is why a failure breaks out of the loop instead of returning.
    XWellsState* previousWells = XWellsState::Install(&users);
    FileAnswer answer;
    // The same two texts are written by the plain side for types 1 and 2.
    answer.lists[XSurfaceWaterState::FlowMeasurementTypes] = {{"1", "Daily mean discharge"}, {"2", "Instantaneous"}};
    XSurfaceWaterState* previous = XSurfaceWaterState::Install(&answer);
    QTemporaryDir dir;
    answer.path = dir.filePath(QStringLiteral("flows.xlsx"));
    const std::unique_ptr<ZSWStationData> data = Collection(stations, true);
    for (auto _ : state) {
        // The dialog is built anew in each pass, so its construction and setup are part of the
        // measured time.
        XFlowReportDialog dialog(nullptr, Qt::WindowFlags());
        dialog.SetStationData(data.get());
        dialog.initialize(1);
        SetPeriod(dialog);
        dialog.CreateReportClicked();
        if (!QFileInfo::exists(answer.path)) {
            state.SkipWithError("the report wrote no workbook");
            break;
        }
    }
    XSurfaceWaterState::Install(previous);
    XWellsState::Install(previousWells);
    // Three cells per flow record: 200 stations with 10,000 records make 6,000,000. The few header
    // cells and the station list are left out on both sides.
    state.SetItemsProcessed(state.iterations() * int64_t(stations) * Records * 3);
    // Has to happen while dir exists, because the temporary folder takes the workbook with it when
    // it is destroyed.
    qmxbench::CountBytes(state, answer.path);
}

void BM_PlainFlowReport(benchmark::State& state)
{
    const int stations = int(state.range(0));
    // The flows are required here: the loop below dereferences each cache entry without testing
    // it.
    const std::unique_ptr<ZSWStationData> data = Collection(stations, true);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plain-flows.xlsx"));
    // The library takes a plain character path, so the name is converted to the encoding the file
    // system expects.
    const QByteArray path = QFile::encodeName(file);
    qmxbench::PlainBook plain;
    for (auto _ : state) {
        lxw_workbook* wb = plain.New(path);
        const PlainFormats f = MakePlainFormats(wb);
        PlainStations(wb, *data, f);
        for (const SWStationData& s : data->stations) {
            lxw_worksheet* ws = workbook_add_worksheet(wb, QByteArray::number(s.SWStationID).constData());
            worksheet_set_column(ws, 0, 0, 30, nullptr);
            worksheet_set_column(ws, 1, 1, 20, nullptr);
            worksheet_set_column(ws, 2, 2, 60, nullptr);
            PlainHeader(ws, s, f, "Surface Water Flow", 2, true, nullptr);
            // The blank row between the property block and the column heads, merged over the
            // sheet's three columns.
            worksheet_merge_range(ws, 7, 0, 7, 2, "", nullptr);
            worksheet_write_string(ws, 8, 0, "Date/Time", f.header);
            worksheet_write_string(ws, 8, 1, "Flow [cfs]", f.header);
            worksheet_write_string(ws, 8, 2, "Measurement Type", f.header);
            lxw_row_t r = 9;
            // value returns a temporary shared pointer that is gone once the loop starts. The
            // records stay alive because flowCache still holds its own reference, so the cache
            // must not change meanwhile.
            for (const FlowRecord& record : data->flowCache.value(QString::number(s.SWStationID))->Records) {
                worksheet_write_number(ws, r, 0, XUtility::SecondsToExcelDate(record.MeasurementDateTime / 1000.0),
                                       f.date);
                worksheet_write_number(ws, r, 1, record.FlowValue, nullptr);
                worksheet_write_string(ws, r, 2, record.MeasurementTypeID == 1 ? "Daily mean discharge"
                                                                               : "Instantaneous",
                                       nullptr);
                ++r;
            }
        }
        // Closing writes the file and frees the workbook with its formats, so it belongs inside
        // the timed loop and nothing made from wb may be used afterwards.
        if (workbook_close(wb) != LXW_NO_ERROR) {
            state.SkipWithError("libxlsxwriter failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(stations) * Records * 3);
    qmxbench::CountBytes(state, file);
}

// One station's answer: every analyte of every date, in date order.
QStringList QualityRows(int station)
{
    QStringList rows;
    rows.reserve(Analytes * Dates);
    for (int d = 0; d < Dates; ++d) {
        // Dates lie 20 days apart, and the station adds 0 to 6 days, so stations differ while
        // dates within one never coincide. The last of 500 dates falls at most 9986 days after the
        // start, well within the period.
        const QString date = QDate(1990, 1, 1).addDays(d * 20 + station % 7).toString(QStringLiteral("M/d/yyyy"))
                             + QStringLiteral(" 10:00:00 AM");
        for (int a = 1; a <= Analytes; ++a)
            rows << QStringLiteral("%1\t%2\t\t0\t%3\t%4\t%5\t1").arg(a).arg(a * 0.5 + d).arg(d).arg(a).arg(date);
    }
    return rows;
}

void BM_QualityReport(benchmark::State& state)
{
    const int stations = int(state.range(0));
    Answers answers;
    XWellsState* previousWells = XWellsState::Install(&answers);
    FileAnswer lists;
    lists.lists[XSurfaceWaterState::MeasurementMethods] = {{"0", "All"}, {"1", "EPA 300.0"}};
    for (int a = 1; a <= Analytes; ++a) {
        // Padding to three digits, as in "Analyte 007", makes sorting by name agree with sorting
        // by number up to 999, so the columns match the plain side's in either order.
        lists.analytes << qMakePair(QString::number(a), QStringLiteral("Analyte %1").arg(a, 3, 10, QLatin1Char('0')));
        // The unit is found in two steps, from analyte name to unit id "1" and from there to
        // "mg/L" in the list below. The plain side writes the resulting title directly, such as
        // "Analyte 007 [mg/L]".
        lists.lists[XSurfaceWaterState::AnalyteUnitIds].insert(lists.analytes.last().second, QStringLiteral("1"));
    }
    lists.lists[XSurfaceWaterState::WQUnits] = {{"1", "mg/L"}};
    XSurfaceWaterState* previous = XSurfaceWaterState::Install(&lists);
    QTemporaryDir dir;
    lists.path = dir.filePath(QStringLiteral("quality.xlsx"));
    const std::unique_ptr<ZSWStationData> data = Collection(stations, false);
    // The answers are prepared before timing, so FetchContent costs just a lookup and a shared
    // copy of the list.
    for (int s = 1; s <= stations; ++s)
        answers.rowsOf.insert(s, QualityRows(s));
    for (auto _ : state) {
        XSWQReportDialog dialog(nullptr, Qt::WindowFlags());
        dialog.SetStationData(data.get());
        dialog.initialize();
        // The item count and the plain workbook both assume that all analytes are in the report.
        dialog.selectAllClicked();
        SetPeriod(dialog);
        dialog.CreateReportClicked();
        if (!QFileInfo::exists(lists.path)) {
            state.SkipWithError("the report wrote no workbook");
            break;
        }
    }
    XSurfaceWaterState::Install(previous);
    XWellsState::Install(previousWells);
    // Each sample row has a date, a method and one cell per analyte: 100 stations with 500 dates
    // and 202 cells make 10,100,000.
    state.SetItemsProcessed(state.iterations() * int64_t(stations) * Dates * (Analytes + 2));
    qmxbench::CountBytes(state, lists.path);
}

void BM_PlainQualityReport(benchmark::State& state)
{
    const int stations = int(state.range(0));
    const std::unique_ptr<ZSWStationData> data = Collection(stations, false);
    QHash<int, QStringList> answers;
    for (int s = 1; s <= stations; ++s)
        answers.insert(s, QualityRows(s));
    QList<QByteArray> titles;
    // Titles are built once, outside the timed loop, and kept as UTF-8 because the library takes
    // character pointers.
    for (int a = 1; a <= Analytes; ++a)
        titles << QStringLiteral("Analyte %1 [mg/L]").arg(a, 3, 10, QLatin1Char('0')).toUtf8();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plain-quality.xlsx"));
    const QByteArray path = QFile::encodeName(file);
    qmxbench::PlainBook plain;
    for (auto _ : state) {
        lxw_workbook* wb = plain.New(path);
        const PlainFormats f = MakePlainFormats(wb);
        PlainStations(wb, *data, f);
        for (const SWStationData& s : data->stations) {
            lxw_worksheet* ws = workbook_add_worksheet(wb, QByteArray::number(s.SWStationID).constData());
            worksheet_set_column(ws, 0, 0, 30, nullptr);
            worksheet_set_column(ws, 1, lxw_col_t(Analytes), 20, nullptr);
            // The last column is Analytes + 1, since the date and method columns come before the
            // analytes.
            PlainHeader(ws, s, f, "Water Parameter", Analytes + 1, false, "All");
            worksheet_write_string(ws, 9, 0, "Sample Date", f.header);
            worksheet_write_string(ws, 9, 1, "Measurement Method", f.header);
            for (int a = 0; a < Analytes; ++a)
                worksheet_write_string(ws, 9, lxw_col_t(2 + a), titles.at(a).constData(), f.header);
            // The same cells, the answer already in sample order.
            lxw_row_t row = 10;
            QString lastDate;
            for (const QString& line : answers.value(s.SWStationID)) {
                const QStringList v = line.split(QLatin1Char('\t'));
                // A new date opens a new row, except for the first, which stays at row 10. This
                // relies on the rows arriving grouped by date; a date that came back later would
                // get a second row.
                if (v.at(6) != lastDate) {
                    if (!lastDate.isEmpty())
                        ++row;
                    lastDate = v.at(6);
                    bool ok = false;
                    const QDateTime when = XUtility::ParseDateTime(v.at(6), &ok);
                    // The whole part is the day and the fraction the time of day: 10:00 AM is
                    // 36,000,000 of 86,400,000 ms, about 0.4167.
                    worksheet_write_number(ws, row, 0,
                                           XUtility::ToExcelSerialDate(when.date().day(), when.date().month(),
                                                                       when.date().year())
                                               + when.time().msecsSinceStartOfDay() / 86400000.0,
                                           f.date);
                    worksheet_write_string(ws, row, 1, "EPA 300.0", nullptr);
                }
                // Analyte ids count from 1 and the first two columns are taken, so id 1 lands in
                // column 2. The values are multiples of 0.5, which rounding to three places leaves
                // as they are.
                worksheet_write_number(ws, row, lxw_col_t(1 + v.at(0).toInt()), XUtility::Round(v.at(1).toDouble(), 3),
                                       nullptr);
            }
        }
        if (workbook_close(wb) != LXW_NO_ERROR) {
            state.SkipWithError("libxlsxwriter failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(stations) * Dates * (Analytes + 2));
    qmxbench::CountBytes(state, file);
}

// Registration runs during static initialisation; the station counts are defined earlier in the
// same source, so they already have their values here.
BENCHMARK(BM_FlowReport)->Arg(FlowStations)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainFlowReport)->Arg(FlowStations)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_QualityReport)->Arg(QualityStations)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainQualityReport)->Arg(QualityStations)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
    // The reports are dialogs: a GUI application, without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Rebuilds the name the benchmark library gives a run from its argument and fixed iteration
    // count, such as BM_FlowReport/200/iterations:1. A change to Arg or Iterations in the
    // registrations must be repeated here, or the pair will not be found.
    const std::string flow = "/" + std::to_string(FlowStations) + "/iterations:1";
    qmxbench::ComparePair("BM_FlowReport" + flow, "BM_PlainFlowReport" + flow);
    const std::string quality = "/" + std::to_string(QualityStations) + "/iterations:1";
    qmxbench::ComparePair("BM_QualityReport" + quality, "BM_PlainQualityReport" + quality);
    return qmxbench::Main(argc, argv);
}
