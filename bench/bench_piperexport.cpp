// The multi-site "Concentration of Major Ions" workbook for 500 sites of 200
// samples each (fixed-seed concentrations): our writer through our book as
// an Excel workbook, against the plainest use of libxlsxwriter writing the
// same cells (values, meq, percentages, texts) with the same formats, in one
// run. The sizes show how the cost grows with the samples per site.
// Goal: at least 0.8 of plain libxlsxwriter's speed, cost linear in samples.
#include "data/book/book.h"
#include "data/xutility.h"
#include "layers/piper/pipermajorionworkbook.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cmath>
#include <map>
#include <vector>

#include "qmxbench.h"

namespace {

// Both benchmarks and the data builder take the number of sites from here, so the two sides always
// write equally many worksheets.
int Sites()
{
    return qmxbench::Size(500, 5);
}

// Builds the input once per sample count and keeps it, so both benchmarks at one size read the
// very same sites. The returned reference stays valid when other sizes are added later, because
// std::map never moves its elements.
const std::vector<PiperWorkbookSite>& SitesOf(int perSite)
{
    static std::map<int, std::vector<PiperWorkbookSite>> cache;
    auto found = cache.find(perSite);
    if (found != cache.end())
        return found->second;
    // The seed restarts for every size, so the data for a size does not depend on which benchmark
    // runs first or on the sizes built before.
    quint32 state = 90210u;
    auto unit = [&state] {
        state = state * 1664525u + 1013904223u;
        // The upper 24 of the 32 bits divided by 2^24 give a value from 0 up to but not including
        // 1.
        return double(state >> 8) / double(1 << 24);
    };
    std::vector<PiperWorkbookSite> sites(static_cast<size_t>(Sites()));
    for (int w = 0; w < Sites(); ++w) {
        PiperWorkbookSite& site = sites[size_t(w)];
        site.id = QString::number(1000 + w);
        site.name = QStringLiteral("Well ") + site.id;
        site.aliasName = QStringLiteral("State Well Number");
        site.alias = QStringLiteral("05N03W%1").arg(w);
        for (int i = 0; i < perSite; ++i) {
            PiperWorkbookSample s;
            // Ids run on across the sites: with 200 samples per site, the third site (w = 2)
            // starts at 400.
            s.sampleId = w * perSite + i;
            s.milliseconds = 3870979200000.0 + i * 86400000.0;
            // About a fifth of the samples get -1, meaning no CaCO3 value, so the fallback to
            // bicarbonate plus carbonate is exercised too. The others lie between 72 and 288.
            s.CaCO3 = unit() < 0.2 ? -1 : 180 * (0.4 + unit() * 1.2);
            s.CO3 = 2 * unit();
            s.HCO3 = 210 * (0.4 + unit() * 1.2);
            s.SO4 = 60 * (0.4 + unit() * 1.2);
            s.Cl = 45 * (0.4 + unit() * 1.2);
            s.Ca = 40 * (0.4 + unit() * 1.2);
            s.Mg = 20 * (0.4 + unit() * 1.2);
            s.Na = 35 * (0.4 + unit() * 1.2);
            s.K = 3 * (0.4 + unit() * 1.2);
            s.comments = i % 10 == 0 ? QStringLiteral("resampled") : QString();
            site.samples.push_back(s);
        }
    }
    return cache.emplace(perSite, std::move(sites)).first->second;
}

void BM_PiperWorkbook(benchmark::State& state)
{
    // Fetched before the loop, so building the data is not timed.
    const std::vector<PiperWorkbookSite>& sites = SitesOf(int(state.range(0)));
    QTemporaryDir dir;
    for (auto _ : state) {
        QString path = dir.filePath(QStringLiteral("ions.xlsx"));
        Spreadsheet::Book* book = XUtility::CreateSpreadsheetBook(path);
        QString error;
        // A failed write skips the save through the short circuit, and the book is released below
        // in either case.
        if (!WritePiperMajorIonWorkbook(book, PiperWorkbookVariant::MultiWell(), sites, &error) || !book->Save(path))
            state.SkipWithError("the workbook was not written");
        book->Release();
    }
    state.counters["samples"] = double(Sites()) * double(state.range(0));
    // The fit is over samples per site, since the number of sites is the same at every size. The
    // counter above holds the total, 500 * 200 = 100,000 at full size.
    state.SetComplexityN(state.range(0));
}

void BM_PlainLibxlsxwriter(benchmark::State& state)
{
    const std::vector<PiperWorkbookSite>& sites = SitesOf(int(state.range(0)));
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("plain.xlsx")).toUtf8();
    // The index is the column: 2 to 10 hold mg/L, 11 to 19 the same nine ions in meq/L, 20 to 25
    // the percentages and 26 the comments.
    static const char* const headings[27] = {
        "Sample ID",   "Date/Time",   "CACO3 (mg/L)",  "CO3 (mg/L)",   "HCO3 (mg/L)",   "SO4 (mg/L)",
        "Cl (mg/L)",   "Ca (mg/L)",   "Mg (mg/L)",     "Na (mg/L)",    "K (mg/L)",      "CACO3 (meq/L)",
        "CO3 (meq/L)", "HCO3 (meq/L)", "SO4 (meq/L)",  "Cl (meq/L)",   "Ca (meq/L)",    "Mg (meq/L)",
        "Na (meq/L)",  "K (meq/L)",   "Alkalinity (%)", "SO4 (%)",     "Cl (%)",        "Na + K (%)",
        "Ca (%)",      "Mg (%)",      "Comments"};
    // Charges and molar masses in the order of the mg array below; all three must be reordered
    // together.
    static const double charge[9] = {2, 2, 1, 2, 1, 2, 2, 1, 1};
    static const double mass[9] = {100.09, 60.01, 61.01, 96, 35.45, 40.08, 24.31, 22.99, 39.1};
    for (auto _ : state) {
        // The workbook owns its formats and sheets, and closing it frees them, so everything is
        // created anew in each round.
        lxw_workbook* wb = workbook_new(path.constData());
        lxw_format* title = workbook_add_format(wb);
        format_set_bold(title);
        format_set_font_size(title, 16);
        format_set_font_color(title, LXW_COLOR_WHITE);
        format_set_pattern(title, LXW_PATTERN_SOLID);
        format_set_bg_color(title, 0x000080);
        lxw_format* heading = workbook_add_format(wb);
        format_set_bold(heading);
        format_set_pattern(heading, LXW_PATTERN_SOLID);
        format_set_bg_color(heading, 0xFFFF00);
        format_set_align(heading, LXW_ALIGN_CENTER);
        // Horizontal and vertical alignment are kept separately, so this call does not undo the
        // one before it.
        format_set_align(heading, LXW_ALIGN_VERTICAL_CENTER);
        format_set_text_wrap(heading);
        format_set_border(heading, LXW_BORDER_THIN);
        lxw_format* text = workbook_add_format(wb);
        format_set_align(text, LXW_ALIGN_LEFT);
        lxw_format* date = workbook_add_format(wb);
        format_set_num_format(date, "mm/dd/yyyy hh:mm:ss");
        for (const PiperWorkbookSite& site : sites) {
            // Sheet names must be unique within a workbook, which the consecutive site ids ensure.
            lxw_worksheet* ws = workbook_add_worksheet(wb, site.id.toUtf8().constData());
            worksheet_set_column(ws, 0, 25, 16, nullptr);
            worksheet_set_column(ws, 26, 26, 150, nullptr);
            worksheet_merge_range(ws, 0, 0, 0, 26, "Concentration of Major Ions", title);
            worksheet_write_string(ws, 2, 0, "Well ID", nullptr);
            worksheet_write_string(ws, 2, 1, site.id.toUtf8().constData(), nullptr);
            worksheet_write_string(ws, 3, 0, "Well Name", nullptr);
            worksheet_write_string(ws, 3, 1, site.name.toUtf8().constData(), nullptr);
            worksheet_write_string(ws, 4, 0, site.aliasName.toUtf8().constData(), nullptr);
            worksheet_write_string(ws, 4, 1, site.alias.toUtf8().constData(), nullptr);
            for (int c = 0; c < 27; ++c)
                worksheet_write_string(ws, 6, lxw_col_t(c), headings[c], heading);
            // Rows count from zero: the title is in row 0, the site's labels in 2 to 4, the
            // headings in 6 and the samples from 7 on.
            lxw_row_t r = 7;
            for (const PiperWorkbookSample& s : site.samples) {
                const double mg[9] = {s.CaCO3, s.CO3, s.HCO3, s.SO4, s.Cl, s.Ca, s.Mg, s.Na, s.K};
                double meq[9];
                for (int i = 0; i < 9; ++i)
                    meq[i] = mg[i] * charge[i] / mass[i];
                worksheet_write_string(ws, r, 0, QByteArray::number(qint64(s.sampleId)).constData(), text);
                // Written as text already in its final form. The temporary strings live until the
                // call ends, and the library keeps its own copy.
                worksheet_write_string(
                    ws, r, 1,
                    XUtility::SecondsToDateTime(s.milliseconds / 1000.0)
                        .toString(QStringLiteral("MM/dd/yyyy hh:mm:ss AP"))
                        .toUtf8()
                        .constData(),
                    date);
                for (int i = 0; i < 9; ++i) {
                    // The first three, CaCO3, CO3 and HCO3, leave both their cells blank unless
                    // positive; the other six are always written. A CaCO3 of -1 thus leaves
                    // columns 2 and 11 empty.
                    if (i >= 3 || mg[i] > 0) {
                        worksheet_write_number(ws, r, lxw_col_t(2 + i), mg[i], nullptr);
                        worksheet_write_number(ws, r, lxw_col_t(11 + i), meq[i], nullptr);
                    }
                }
                // CaCO3 stands for the whole alkalinity when present, otherwise HCO3 plus CO3 with
                // negatives counted as zero: 210 mg/L HCO3 and 1 mg/L CO3 give 3.44 + 0.03 = 3.47
                // meq/L.
                const double alkalinity = mg[0] >= 0 ? meq[0] : std::max(meq[2], 0.0) + std::max(meq[1], 0.0);
                const double anions = alkalinity + meq[3] + meq[4];
                const double cations = meq[8] + meq[7] + meq[5] + meq[6];
                // Columns 20 to 22 are shares of the anions and 23 to 25 of the cations, so each
                // group adds up to 100. The generated SO4 and Ca are always positive, so neither
                // sum is zero.
                worksheet_write_number(ws, r, 20, alkalinity / anions * 100, nullptr);
                worksheet_write_number(ws, r, 21, meq[3] / anions * 100, nullptr);
                worksheet_write_number(ws, r, 22, meq[4] / anions * 100, nullptr);
                worksheet_write_number(ws, r, 23, (meq[7] + meq[8]) / cations * 100, nullptr);
                worksheet_write_number(ws, r, 24, meq[5] / cations * 100, nullptr);
                worksheet_write_number(ws, r, 25, meq[6] / cations * 100, nullptr);
                if (!s.comments.isEmpty())
                    worksheet_write_string(ws, r, 26, s.comments.toUtf8().constData(), nullptr);
                ++r;
            }
        }
        // Closing assembles and writes the file, so it has to stay inside the timed loop.
        if (workbook_close(wb) != LXW_NO_ERROR)
            state.SkipWithError("libxlsxwriter failed");
    }
    state.counters["samples"] = double(Sites()) * double(state.range(0));
    state.SetComplexityN(state.range(0));
}

// One macro gives both sides the same sizes, unit and iteration count, which the pairing by name
// below relies on.
#define EXPORT_SIZES                                                                                   \
    ->Arg(qmxbench::Size(200, 10))->Apply(qmxbench::LargerArgs<50, 100>)->Unit(benchmark::kMillisecond) \
        ->Iterations(qmxbench::Iterations(2))->Complexity(benchmark::oN)
BENCHMARK(BM_PiperWorkbook) EXPORT_SIZES;
BENCHMARK(BM_PlainLibxlsxwriter) EXPORT_SIZES;

// The initialiser runs before main, and the bool exists only to trigger it. The names must match
// those the benchmark library builds from argument and fixed iteration count, such as
// "BM_PiperWorkbook/200/iterations:2", so a new size or count has to be added here as well.
const bool pairs = [] {
    for (const char* size : {"/10", "/50", "/100", "/200"})
        for (const char* iterations : {"/iterations:1", "/iterations:2"})
            qmxbench::ComparePair(std::string("BM_PiperWorkbook") + size + iterations,
                                  std::string("BM_PlainLibxlsxwriter") + size + iterations);
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return qmxbench::Main(argc, argv);
}
