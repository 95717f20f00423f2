// Writing a report-sized workbook (5,000 rows of a date, two numbers and two
// texts, header row, formats): our book in both file formats against the
// plainest use of libxlsxwriter on the same cells.
// Both sides keep the library's temporary files in the program's temporary
// folder; ours packs its sheets at the fastest deflate level, the library at
// its default, so each side prints the size of its file ("bytes").
// Goal: a speed ratio of at least 0.9 with the values still exact.
#include "data/book/book.h"
#include "data/book/font.h"
#include "data/book/format.h"
#include "data/book/sheet.h"

#include <QTemporaryDir>

#include <xlsxwriter.h>

#include "qmxbench.h"
#include "qmxbenchbook.h"

namespace {
// Size picks the first number for a full run and the second for a smoke run. Both sides loop to
// Rows and count their items with it, so they keep writing the same number of cells.
const int Rows = qmxbench::Size(5000, 200);

// Rows 7, 14, 21 and so on read "Pumping", 714 of the 5,000. Both sides take the text from here,
// so the column is the same in each file.
QString Activity(int row) { return row % 7 == 0 ? QStringLiteral("Pumping") : QStringLiteral("Static"); }

// Builds the whole workbook anew on each call, so making the book, its fonts and formats is timed
// along with the cells and the save. The texts, formulas and formats must stay equal to those in
// BM_PlainXlsx, or the ratio compares different work.
bool WriteBook(Spreadsheet::BookType type, const QString& path)
{
    using namespace Spreadsheet;
    Book* book = new Book(type);
    Font* bold = book->AddFont();
    bold->SetBold(true);
    Format* header = book->AddFormat();
    header->SetFont(bold);
    header->SetBorder(BorderStyle::Thin);
    header->SetFillPattern(FillPattern::Solid);
    header->SetPatternForegroundColor(Palette::Yellow);
    Format* date = book->AddFormat();
    date->SetNumFormat(book->AddCustomNumFormat(QStringLiteral("mm/dd/yyyy hh:mm:ss")));
    Sheet* sheet = book->AddSheet(QStringLiteral("1001"));
    sheet->SetCol(0, 4, 20);
    const QStringList titles{"Date/Time", "GWL Elevation [ft]", "Depth [ft]", "Vertical Datum", "Well Activity"};
    for (int c = 0; c < titles.size(); ++c)
        sheet->WriteStr(0, c, titles.at(c), header);
    for (int r = 1; r <= Rows; ++r) {
        // A date cell is a count of days, so 0.25 steps six hours: row 4 holds 36527.0, one day
        // after the start.
        sheet->WriteNum(r, 0, 36526.0 + r * 0.25, date);
        sheet->WriteNum(r, 1, 100.0 + r * 0.01);
        sheet->WriteNum(r, 2, 50.0 - r * 0.001);
        sheet->WriteStr(r, 3, QStringLiteral("NAVD88"));
        sheet->WriteStr(r, 4, Activity(r));
    }
    // The result is held so that the book is released whether or not the save worked.
    const bool saved = book->Save(path);
    book->Release();
    return saved;
}

void BM_BookXlsx(benchmark::State& state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        if (!WriteBook(Spreadsheet::BookType::Xlsx, dir.filePath("b.xlsx"))) {
            state.SkipWithError("the workbook was not written");
            break;
        }
    }
    qmxbench::CountBytes(state, dir.filePath("b.xlsx"));
    // Five cells a row without the header: a full run counts 25,000 items per iteration.
    state.SetItemsProcessed(state.iterations() * Rows * 5);
}

void BM_BookXls(benchmark::State& state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        if (!WriteBook(Spreadsheet::BookType::Xls, dir.filePath("b.xls"))) {
            state.SkipWithError("the workbook was not written");
            break;
        }
    }
    qmxbench::CountBytes(state, dir.filePath("b.xls"));
    state.SetItemsProcessed(state.iterations() * Rows * 5);
}

void BM_PlainXlsx(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("p.xlsx");
    // The encoded bytes are kept in a variable for the whole loop, because each iteration hands
    // them to New.
    const QByteArray path = QFile::encodeName(file);
    qmxbench::PlainBook plain;
    for (auto _ : state) {
        lxw_workbook* wb = plain.New(path);
        lxw_format* header = workbook_add_format(wb);
        format_set_bold(header);
        format_set_border(header, LXW_BORDER_THIN);
        format_set_pattern(header, LXW_PATTERN_SOLID);
        format_set_fg_color(header, 0xFFFF00);
        lxw_format* date = workbook_add_format(wb);
        format_set_num_format(date, "mm/dd/yyyy hh:mm:ss");
        lxw_worksheet* ws = workbook_add_worksheet(wb, "1001");
        worksheet_set_column(ws, 0, 4, 20, nullptr);
        // The loop below has the count 5 written out, so a title added here needs that number
        // changed too.
        const char* titles[] = {"Date/Time", "GWL Elevation [ft]", "Depth [ft]", "Vertical Datum", "Well Activity"};
        for (int c = 0; c < 5; ++c)
            worksheet_write_string(ws, 0, lxw_col_t(c), titles[c], header);
        for (int r = 1; r <= Rows; ++r) {
            worksheet_write_number(ws, lxw_row_t(r), 0, 36526.0 + r * 0.25, date);
            worksheet_write_number(ws, lxw_row_t(r), 1, 100.0 + r * 0.01, nullptr);
            worksheet_write_number(ws, lxw_row_t(r), 2, 50.0 - r * 0.001, nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 3, "NAVD88", nullptr);
            // The UTF-8 temporary lives until the end of this statement, which covers the call
            // that reads its pointer.
            worksheet_write_string(ws, lxw_row_t(r), 4, Activity(r).toUtf8().constData(), nullptr);
        }
        // Closing is what assembles the file, and it also frees the workbook with its formats and
        // sheet; none of them may be used afterwards.
        if (workbook_close(wb) != LXW_NO_ERROR) {
            state.SkipWithError("libxlsxwriter failed");
            break;
        }
    }
    qmxbench::CountBytes(state, file);
    state.SetItemsProcessed(state.iterations() * Rows * 5);
}
} // namespace

BENCHMARK(BM_BookXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookXls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainXlsx)->Unit(benchmark::kMillisecond);
QMX_BENCH_COMPARE(BM_BookXlsx, BM_PlainXlsx);
// libxlsxwriter writes only xlsx, so the xls book is measured against the same xlsx counterpart.
QMX_BENCH_COMPARE(BM_BookXls, BM_PlainXlsx);
QMX_BENCH_MAIN()
