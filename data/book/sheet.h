#pragma once
// One sheet of a spreadsheet book: cells, column widths and merged ranges,
// kept in memory until the book is saved. Made by Book::AddSheet and owned by
// the book. Rows and columns count from 0.

#include <QString>

#include <map>
#include <vector>

namespace Spreadsheet {

class Book;
class Format;

class Sheet
{
public:
    struct Cell
    {
        bool isText = false;
        int textIndex = -1;    // into the book's text pool when isText
        double number = 0.0;
        const Format* format = nullptr; // null: the default format
    };
    struct Range
    {
        int rowFirst;
        int rowLast;
        int colFirst;
        int colLast;
    };

    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    QString Name() const { return m_name; }

    // Width of columns colFirst..colLast in characters (0 to 255); a later call
    // wins for the columns it names again.
    bool SetCol(int colFirst, int colLast, double width);

    // Merges the cells of rows rowFirst..rowLast and columns colFirst..colLast.
    // A range whose first row or column lies after its last, or that overlaps
    // a range merged before, is refused (readers reject overlapping merges); a
    // single cell needs no merge and is accepted as is.
    bool SetMerge(int rowFirst, int rowLast, int colFirst, int colLast);

    // A cell outside the book's rows and columns, or a text longer than a cell
    // holds, is refused and also makes the book's Save fail with the reason, so
    // no data is dropped silently; so is a format of another book. A number
    // that is not finite (no file format holds one) is refused and nothing is
    // written.
    bool WriteStr(int row, int col, const QString& text, const Format* format = nullptr);
    bool WriteNum(int row, int col, double value, const Format* format = nullptr);

    // For the file writers: cells keyed by (row << 16) | col, so ascending by
    // row, then column.
    const std::map<quint64, Cell>& Cells() const { return m_cells; }
    const std::map<int, double>& ColumnWidths() const { return m_widths; }
    const std::vector<Range>& Merges() const { return m_merges; }
    static int RowOf(quint64 key) { return int(key >> 16); }
    static int ColOf(quint64 key) { return int(key & 0xFFFF); }

private:
    friend class Book;
    Sheet(Book* owner, const QString& name) : m_owner(owner), m_name(name) {}
    bool CheckCell(int row, int col, const Format* format);

    Book* m_owner;
    QString m_name;
    std::map<quint64, Cell> m_cells;
    std::map<int, double> m_widths;
    std::vector<Range> m_merges;
};

} // namespace Spreadsheet
