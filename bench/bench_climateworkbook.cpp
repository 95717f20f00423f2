// The climate viewer's daily workbook: 50 stations with 30 years of daily
// values each (3 stations with one year in a smoke run), filled and saved as
// .xlsx by the climate export, against the plainest use of libxlsxwriter
// writing the same cells and formats; and the same export at a tenth of the
// years, to see that the time grows with the cells.
// Both sides keep the library's temporary files in the program's temporary
// folder; ours packs its sheets at the fastest deflate level, the library at
// its default, so each side prints the size of its file ("bytes").
// Goal: at least 0.8 of plain libxlsxwriter's speed, linear in cells.
#include "data/book/book.h"
#include "data/xutility.h"
#include "layers/climate/climateworkbookexport.h"
#include "service/cdtimeseriesrecord.h"
#include "service/weatherstationrecord.h"

#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdlib>
#include <map>
#include <vector>

#include "qmxbench.h"
#include "qmxbenchbook.h"

namespace {
// Both sizes come from one place because the two benchmarks, the registration and the pair's names
// must agree on them.
const int kStations = qmxbench::Size(50, 3);
const int kYears = qmxbench::Size(30, 1);

// The two vectors run in parallel: series[i] holds the records of stations[i], so they must be
// filled in the same order.
struct Data
{
    std::vector<WeatherStationRecord> stations;
    std::vector<QList<CDTimeSeriesRecord>> series;
};

// The records for a number of years are made once and kept for the whole run, so both benchmarks
// read identical input. References stay valid when another size is added, because a std::map does
// not move its elements.
const Data& Stations(int years)
{
    static std::map<int, Data> cache;
    Data& data = cache[years];
    if (data.stations.empty()) {
        const QDateTime reference = XUtility::ReferenceDateTime();
        for (int s = 0; s < kStations; ++s) {
            WeatherStationRecord station;
            station.StationID = 1 + s;
            station.Network = QStringLiteral("ghcnd");
            station.StationName = QStringLiteral("Station %1").arg(s + 1);
            station.NetworkStationID = QStringLiteral("USC%1").arg(10000 + s);
            data.stations.push_back(station);
            QList<CDTimeSeriesRecord> records;
            const QDate from(1990, 1, 1);
            // The end date is excluded: 30 years run from 1 January 1990 to 31 December 2019,
            // which is 10,957 days with the seven leap days.
            for (QDate d = from; d < from.addYears(years); d = d.addDays(1)) {
                CDTimeSeriesRecord r;
                // Values repeat from 0 to 1.6 in steps of 0.1: day 16 gives 1.6, day 17 gives 0,
                // day 20 gives 0.3.
                r.Value = (d.dayOfYear() % 17) * 0.1;
                // The 13th of each month carries M, so twelve records a year take the plain side's
                // branch that leaves the value cell out.
                r.QualityFlag = d.day() == 13 ? "M" : "";
                // Milliseconds from the reference date; the plain side divides by 1000 before
                // turning them back into a date.
                r.ObservationDateTime = double(reference.msecsTo(QDateTime(d, QTime(7, 0))));
                records << r;
            }
            data.series.push_back(records);
        }
    }
    return data;
}

// The value title is the same text the plain side writes above its value column.
ClimateWorkbookExport::Chart Chart()
{
    ClimateWorkbookExport::Chart chart;
    chart.xRangeMode = 1;
    chart.valueTitle = QStringLiteral("Precipitation [in]");
    return chart;
}

void BM_OursClimateDaily(benchmark::State& state)
{
    const Data& data = Stations(int(state.range(0)));
    QList<ClimateWorkbookExport::StationSeries> stations;
    // The list holds pointers into the cached data, which stays unchanged while the benchmark
    // runs. Building it here keeps it out of the measured time.
    for (size_t i = 0; i < data.stations.size(); ++i)
        stations.append({&data.stations[i], &data.series[i]});
    QTemporaryDir dir;
    qint64 cells = 0;
    for (auto _ : state) {
        QString path = dir.filePath("climate.xlsx");
        Spreadsheet::Book* book = XUtility::CreateSpreadsheetBook(path);
        QString why;
        // Save runs only if Fill succeeded, and the book is released on either path.
        if (!ClimateWorkbookExport::Fill(book, stations, Chart(), {}, ClimateWorkbookExport::Kind::Daily, &why) ||
            !book->Save(path)) {
            state.SkipWithError("the workbook was not written");
            book->Release();
            break;
        }
        book->Release();
        // Reset in each pass, so the count covers one workbook: 3 stations with 365 days give 3 x
        // 365 x 4 = 4,380 cells. The total is multiplied by the passes after the loop.
        cells = 0;
        for (const auto& series : data.series)
            cells += 4 * series.size();
    }
    state.SetItemsProcessed(state.iterations() * cells);
    // The folder is deleted with dir when the function returns, so the size has to be read before
    // that.
    qmxbench::CountBytes(state, dir.filePath("climate.xlsx"));
}

void BM_PlainClimateDaily(benchmark::State& state)
{
    const Data& data = Stations(int(state.range(0)));
    QTemporaryDir dir;
    const QString file = dir.filePath("plain.xlsx");
    const QByteArray path = QFile::encodeName(file);
    qmxbench::PlainBook plain;
    qint64 cells = 0;
    for (auto _ : state) {
        lxw_workbook* wb = plain.New(path);
        // Formats belong to their workbook and are freed when it closes, so they are made anew in
        // every pass.
        lxw_format* header = workbook_add_format(wb);
        format_set_bold(header);
        format_set_border(header, LXW_BORDER_THIN);
        format_set_pattern(header, LXW_PATTERN_SOLID);
        format_set_bg_color(header, 0xFFFF00);
        format_set_align(header, LXW_ALIGN_CENTER);
        // Horizontal and vertical alignment are kept separately, so this call does not undo the
        // one before.
        format_set_align(header, LXW_ALIGN_VERTICAL_CENTER);
        format_set_text_wrap(header);
        lxw_format* title = workbook_add_format(wb);
        format_set_bold(title);
        format_set_font_size(title, 16);
        format_set_font_color(title, 0xFFFFFF);
        format_set_pattern(title, LXW_PATTERN_SOLID);
        format_set_bg_color(title, 0x000080);
        lxw_format* left = workbook_add_format(wb);
        format_set_align(left, LXW_ALIGN_LEFT);
        lxw_format* date = workbook_add_format(wb);
        format_set_num_format(date, "mm/dd/yyyy hh:mm:ss");
        lxw_worksheet* list = workbook_add_worksheet(wb, "Stations");
        const char* heads[] = {"Network", "Station ID", "Station Name", "Station ID within Network", "Latitude",
                               "Longitude"};
        for (int c = 0; c < 6; ++c)
            worksheet_write_string(list, 0, lxw_col_t(c), heads[c], header);
        cells = 0;
        for (size_t s = 0; s < data.stations.size(); ++s) {
            const WeatherStationRecord& st = data.stations[s];
            // Row 0 holds the headings, so station s goes to row s + 1.
            const lxw_row_t r = lxw_row_t(s + 1);
            worksheet_write_string(list, r, 0, st.Network.toUtf8().constData(), nullptr);
            worksheet_write_number(list, r, 1, st.StationID, nullptr);
            worksheet_write_string(list, r, 2, st.StationName.toUtf8().constData(), nullptr);
            worksheet_write_string(list, r, 3, st.NetworkStationID.toUtf8().constData(), nullptr);
            worksheet_write_number(list, r, 4, st.Latitude, nullptr);
            worksheet_write_number(list, r, 5, st.Longitude, nullptr);
            // Sheet names must be unique within a workbook; the station IDs are, as they count up
            // from 1.
            lxw_worksheet* ws = workbook_add_worksheet(wb, QByteArray::number(st.StationID).constData());
            worksheet_merge_range(ws, 0, 0, 0, 7, "Time Series", title);
            worksheet_write_string(ws, 2, 0, "Network:", nullptr);
            worksheet_write_string(ws, 2, 1, st.Network.toUtf8().constData(), left);
            worksheet_write_string(ws, 6, 0, "Observation Date", header);
            worksheet_write_string(ws, 6, 1, "Precipitation [in]", header);
            lxw_row_t row = 7;
            for (const CDTimeSeriesRecord& record : data.series[s]) {
                const QDateTime t = XUtility::SecondsToDateTime(record.ObservationDateTime / 1000.0);
                // An Excel date is a day number with the time as a fraction of a day: 07:00 is
                // 25,200,000 / 86,400,000, about 0.2917.
                const double serial = XUtility::ToExcelSerialDate(t.date().day(), t.date().month(), t.date().year()) +
                                      t.time().msecsSinceStartOfDay() / 86400000.0;
                worksheet_write_number(ws, row, 0, serial, date);
                if (!record.QualityFlag.contains('M'))
                    worksheet_write_number(ws, row, 1, XUtility::Round(record.Value, 4), nullptr);
                worksheet_write_string(ws, row, 2, record.MeasurementFlag.constData(), nullptr);
                worksheet_write_string(ws, row, 3, record.QualityFlag.constData(), nullptr);
                ++row;
                // Four are counted even where the value was left out, as on the other side, so the
                // two rates compare.
                cells += 4;
            }
        }
        // Closing writes the file and frees the workbook, even on failure, so nothing is left to
        // release here.
        if (workbook_close(wb) != LXW_NO_ERROR) {
            state.SkipWithError("libxlsxwriter failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * cells);
    qmxbench::CountBytes(state, file);
}

// Only the export also runs at 3 years, as the growth with the cells is checked for it alone.
BENCHMARK(BM_OursClimateDaily)->Arg(kYears)->Apply(qmxbench::LargerArgs<3>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainClimateDaily)->Arg(kYears)->Unit(benchmark::kMillisecond);
// The names must match the registered ones, function name, slash and argument, such as
// BM_OursClimateDaily/30. An option that adds a suffix to the name, such as a fixed iteration
// count, would have to be added here too.
const bool g_pairs = qmxbench::ComparePair("BM_OursClimateDaily/" + std::to_string(kYears),
                                           "BM_PlainClimateDaily/" + std::to_string(kYears));
} // namespace

// The benchmarks and their pair are registered by the static initialisers above, before main
// starts.
int main(int argc, char** argv)
{
    return qmxbench::Main(argc, argv);
}
