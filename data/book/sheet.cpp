#include "data/book/sheet.h"

#include "data/book/book.h"
#include "data/book/format.h"
#include "data/book/xlsxbookwriter.h"

#include <cmath>

namespace Spreadsheet {

namespace {
constexpr int MaxCellTextLength = 32767; // both file formats
constexpr double MaxColumnWidth = 255.0;

quint64 CellKey(int row, int col) { return (quint64(row) << 16) | quint64(col); }

bool Overlaps(const Sheet::Range& a, const Sheet::Range& b)
{
    return a.rowFirst <= b.rowLast && b.rowFirst <= a.rowLast && a.colFirst <= b.colLast
        && b.colFirst <= a.colLast;
}
} // namespace

bool Sheet::SetCol(int colFirst, int colLast, double width)
{
    if (colFirst < 0 || colLast < colFirst || colLast >= m_owner->MaxColumns()) {
        m_owner->SetError(QStringLiteral("Columns %1 to %2 are outside the %3 columns of %4.")
                              .arg(colFirst + 1)
                              .arg(colLast + 1)
                              .arg(m_owner->MaxColumns())
                              .arg(m_owner->FormatName()));
        return false;
    }
    if (!std::isfinite(width) || width < 0.0 || width > MaxColumnWidth) {
        m_owner->SetError(QStringLiteral("A column width must lie between 0 and 255 characters."));
        return false;
    }
    for (int c = colFirst; c <= colLast; ++c)
        m_widths[c] = width;
    return true;
}

bool Sheet::SetMerge(int rowFirst, int rowLast, int colFirst, int colLast)
{
    // Every refusal names the range as the user counts rows and columns.
    const QString cannot = QStringLiteral("Cannot merge rows %1 to %2, columns %3 to %4")
                               .arg(rowFirst + 1)
                               .arg(rowLast + 1)
                               .arg(colFirst + 1)
                               .arg(colLast + 1);
    if (rowFirst > rowLast || colFirst > colLast) {
        m_owner->SetError(cannot +
                          QStringLiteral(" of sheet \"%1\": the first row or column lies after the last.").arg(m_name));
        return false;
    }
    if (rowFirst < 0 || colFirst < 0 || rowLast >= m_owner->MaxRows()
        || colLast >= m_owner->MaxColumns()) {
        m_owner->SetError(cannot + QStringLiteral(": %1 has %2 rows and %3 columns.")
                                       .arg(m_owner->FormatName())
                                       .arg(m_owner->MaxRows())
                                       .arg(m_owner->MaxColumns()));
        return false;
    }
    if (rowFirst == rowLast && colFirst == colLast)
        return true;
    const Range range{rowFirst, rowLast, colFirst, colLast};
    for (const Range& other : m_merges) {
        if (Overlaps(range, other)) {
            m_owner->SetError(cannot +
                              QStringLiteral(" of sheet \"%1\": they overlap cells merged before.").arg(m_name));
            return false;
        }
    }
    m_merges.push_back(range);
    return true;
}

bool Sheet::CheckCell(int row, int col, const Format* format)
{
    if (row < 0 || col < 0 || row >= m_owner->MaxRows() || col >= m_owner->MaxColumns()) {
        m_owner->SetSaveBlocker(
            QStringLiteral("Cell at row %1, column %2 of sheet \"%3\" lies outside the %4 rows and %5 "
                           "columns of %6.%7")
                .arg(row + 1)
                .arg(col + 1)
                .arg(m_name)
                .arg(m_owner->MaxRows())
                .arg(m_owner->MaxColumns())
                .arg(m_owner->FormatName())
                .arg(m_owner->Type() == BookType::Xls
                         ? QStringLiteral(" Save it as an Excel Workbook (*.xlsx) instead.")
                         : QString()));
        return false;
    }
    if (format && format->Owner() != m_owner) {
        m_owner->SetSaveBlocker(QStringLiteral("A cell of sheet \"%1\" was given a format of another book.")
                                    .arg(m_name));
        return false;
    }
    return true;
}

bool Sheet::WriteStr(int row, int col, const QString& text, const Format* format)
{
    if (!CheckCell(row, col, format))
        return false;
    if (text.size() > MaxCellTextLength) {
        m_owner->SetSaveBlocker(QStringLiteral("The text for row %1, column %2 of sheet \"%3\" has %4 "
                                               "characters; a cell holds at most %5.")
                                    .arg(row + 1)
                                    .arg(col + 1)
                                    .arg(m_name)
                                    .arg(text.size())
                                    .arg(MaxCellTextLength));
        return false;
    }
    // .xlsx escapes "_xHHHH_" look-alikes and lone surrogates, which can take
    // an accepted text past the limit; refused here, where the data enters,
    // rather than failing the whole save.
    if (m_owner->Type() == BookType::Xlsx && text.size() > MaxCellTextLength / XlsxBookWriter::LongestEscape) {
        const int stored = XlsxBookWriter::StoredLength(text);
        if (stored > MaxCellTextLength) {
            m_owner->SetSaveBlocker(QStringLiteral("The text for row %1, column %2 of sheet \"%3\" takes %4 "
                                                   "characters as %5 stores it; a cell holds at most %6.")
                                        .arg(row + 1)
                                        .arg(col + 1)
                                        .arg(m_name)
                                        .arg(stored)
                                        .arg(m_owner->FormatName())
                                        .arg(MaxCellTextLength));
            return false;
        }
    }
    Cell& cell = m_cells[CellKey(row, col)];
    cell.isText = true;
    cell.textIndex = m_owner->InternText(text);
    cell.number = 0.0;
    cell.format = format;
    return true;
}

bool Sheet::WriteNum(int row, int col, double value, const Format* format)
{
    if (!CheckCell(row, col, format))
        return false;
    if (!std::isfinite(value)) {
        m_owner->SetError(QStringLiteral("Row %1, column %2 of sheet \"%3\": %4 is not a number a "
                                         "workbook can hold.")
                              .arg(row + 1)
                              .arg(col + 1)
                              .arg(m_name)
                              .arg(value));
        return false;
    }
    Cell& cell = m_cells[CellKey(row, col)];
    cell.isText = false;
    cell.textIndex = -1;
    cell.number = value;
    cell.format = format;
    return true;
}

} // namespace Spreadsheet
