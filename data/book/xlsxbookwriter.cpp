#include "data/book/xlsxbookwriter.h"

#include "data/book/book.h"
#include "data/book/font.h"
#include "data/book/format.h"
#include "data/book/sheet.h"

#include "data/book/zippartrewriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <charconv>
#include <map>
#include <memory>
#include <vector>

namespace Spreadsheet {

namespace {

lxw_format* MakeFormat(lxw_workbook* workbook, const Book& book, const Format& format)
{
    lxw_format* f = workbook_add_format(workbook);
    if (!f)
        return nullptr;
    if (const Font* font = format.GetFont()) {
        format_set_font_size(f, font->Size());
        if (font->Color() != Palette::Automatic)
            format_set_font_color(f, Palette::Rgb(font->Color()));
        if (font->Bold())
            format_set_bold(f);
    }
    const int numFormat = format.NumFormat();
    if (numFormat >= Format::FirstCustomNumFormat) {
        const QByteArray text = book.CustomNumFormats().at(numFormat).toUtf8();
        format_set_num_format(f, text.constData());
    } else if (numFormat != Format::NumFormatGeneral) {
        format_set_num_format_index(f, quint8(numFormat));
    }
    switch (format.AlignHorizontal()) {
    case AlignH::General: break;
    case AlignH::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
    case AlignH::Center: format_set_align(f, LXW_ALIGN_CENTER); break;
    case AlignH::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
    }
    switch (format.AlignVertical()) {
    case AlignV::Top: format_set_align(f, LXW_ALIGN_VERTICAL_TOP); break;
    case AlignV::Center: format_set_align(f, LXW_ALIGN_VERTICAL_CENTER); break;
    case AlignV::Bottom: break; // the default
    }
    if (format.Wrap())
        format_set_text_wrap(f);
    if (format.Border() == BorderStyle::Thin)
        format_set_border(f, LXW_BORDER_THIN);
    if (format.Fill() == FillPattern::Solid) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        if (format.PatternForegroundColor() != Palette::Automatic)
            format_set_fg_color(f, Palette::Rgb(format.PatternForegroundColor()));
    }
    return f;
}

bool IsHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// Cell text as the library should store it. Readers decode "_xHHHH_" as one
// UTF-16 unit, so such a sequence in the text gets its underscore escaped, and
// the units XML cannot carry (lone surrogates, U+FFFE, U+FFFF) are written in
// that form; the library escapes control characters the same way itself.
} // namespace

QByteArray XlsxBookWriter::StoredText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('_') && i + 6 < text.size() && text.at(i + 1) == QLatin1Char('x')
            && IsHexDigit(text.at(i + 2)) && IsHexDigit(text.at(i + 3)) && IsHexDigit(text.at(i + 4))
            && IsHexDigit(text.at(i + 5)) && text.at(i + 6) == QLatin1Char('_')) {
            out += QLatin1String("_x005F_");
            continue;
        }
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        if (c.isSurrogate() || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF) {
            out += QLatin1String("_x")
                + QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'))
                + QLatin1Char('_');
            continue;
        }
        out += c;
    }
    return out.toUtf8();
}

int XlsxBookWriter::StoredLength(const QString& text)
{
    const QByteArray stored = StoredText(text);
    // UTF-8 continuation bytes are 10xxxxxx; every other byte starts a character.
    return int(std::count_if(stored.begin(), stored.end(), [](char c) { return (uchar(c) & 0xC0) != 0x80; }));
}

namespace {

QString Failure(const char* what, lxw_error rc)
{
    return QStringLiteral("The Excel workbook could not be written (%1: %2).")
        .arg(QString::fromLatin1(what), QString::fromUtf8(lxw_strerror(rc)));
}

// The cells are not handed to the library: it writes numbers with 16
// significant digits ("%.16G"), so about half of all doubles would read back
// one unit in the last place away and the largest ones as infinity, and it
// has no option for more. The library writes every other part (styles, column
// widths, merges, the package) from an empty copy of each sheet; each sheet's
// cells and the shared texts are then written here, numbers in their
// shortest exact form, and put in place of the library's parts, so each part
// is compressed once.

void Append(QByteArray* out, const char* text, int length) { out->append(text, length); }
template <int N>
void AppendLiteral(QByteArray* out, const char (&text)[N])
{
    out->append(text, N - 1);
}

void AppendInteger(QByteArray* out, quint64 value)
{
    char digits[24];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
    Append(out, digits, int(r.ptr - digits));
}

// A column's letters in "A1" references.
void AppendColumn(QByteArray* out, int col)
{
    char letters[4];
    int length = 0;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        letters[length++] = char('A' + (c - 1) % 26);
    while (length > 0)
        out->append(letters[--length]);
}

// A text as XML character data, as the library stores it: control characters
// other than tab and line feed as "_xHHHH_", and &, < and > as entities.
void AppendText(QByteArray* out, const QByteArray& text)
{
    static const char hex[] = "0123456789ABCDEF";
    const char* p = text.constData();
    const char* const end = p + text.size();
    const char* run = p;
    for (; p < end; ++p) {
        const uchar c = uchar(*p);
        if (c >= 0x20 && c != '&' && c != '<' && c != '>')
            continue;
        if (c == '\t' || c == '\n')
            continue;
        Append(out, run, int(p - run));
        run = p + 1;
        switch (c) {
        case '&': AppendLiteral(out, "&amp;"); break;
        case '<': AppendLiteral(out, "&lt;"); break;
        case '>': AppendLiteral(out, "&gt;"); break;
        default: {
            const char escape[] = {'_', 'x', '0', '0', hex[c >> 4], hex[c & 15], '_'};
            Append(out, escape, int(sizeof escape));
        }
        }
    }
    Append(out, run, int(end - run));
}

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The shared-strings part: the texts in the order the sheets first use them.
QByteArray SharedStrings(const std::vector<QByteArray>& texts, qint64 uses)
{
    QByteArray out;
    qint64 size = 256;
    for (const QByteArray& t : texts)
        size += t.size() + 32;
    out.reserve(int(std::min<qint64>(size, std::numeric_limits<int>::max() / 2)));
    AppendLiteral(&out, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"");
    AppendInteger(&out, quint64(uses));
    AppendLiteral(&out, "\" uniqueCount=\"");
    AppendInteger(&out, quint64(texts.size()));
    AppendLiteral(&out, "\">");
    QByteArray escaped;
    for (const QByteArray& t : texts) {
        escaped.clear();
        AppendText(&escaped, t);
        // Readers drop leading and trailing white space unless told to keep it.
        if (!escaped.isEmpty() && (IsXmlSpace(escaped.front()) || IsXmlSpace(escaped.back())))
            AppendLiteral(&out, "<si><t xml:space=\"preserve\">");
        else
            AppendLiteral(&out, "<si><t>");
        out.append(escaped);
        AppendLiteral(&out, "</t></si>");
    }
    AppendLiteral(&out, "</sst>");
    return out;
}

// What the sheets' cells refer to: the library's style index of each format
// and the shared texts, both numbered in the order of first use as the
// library numbers them.
class CellStyles
{
public:
    CellStyles(const std::vector<lxw_format*>& formats, const Book& book)
        : m_formats(formats), m_styles(formats.size(), -1), m_textSlots(size_t(book.Texts().size()), -1),
          m_book(book)
    {
    }

    int Style(const Format* format)
    {
        if (!format)
            return 0;
        const auto index = size_t(m_book.IndexOfFormat(format));
        if (m_styles[index] < 0)
            m_styles[index] = lxw_format_get_xf_index(m_formats[index]);
        return m_styles[index];
    }

    // The shared text's number, given on its first use.
    int Text(int textIndex)
    {
        ++m_uses;
        int& slot = m_textSlots[size_t(textIndex)];
        if (slot < 0) {
            slot = int(m_texts.size());
            m_texts.push_back(XlsxBookWriter::StoredText(m_book.Texts().at(textIndex)));
        }
        return slot;
    }

    int TextSlot(int textIndex) const { return m_textSlots[size_t(textIndex)]; }
    bool HasTexts() const { return !m_texts.empty(); }
    QByteArray Part() const { return SharedStrings(m_texts, m_uses); }

private:
    const std::vector<lxw_format*>& m_formats;
    std::vector<int> m_styles;
    std::vector<int> m_textSlots;
    std::vector<QByteArray> m_texts;
    qint64 m_uses = 0;
    const Book& m_book;
};

// An empty text is a blank cell, which readers ignore unless it has a format.
bool IsWritten(const Sheet::Cell& cell, const Book& book)
{
    return !cell.isText || cell.format || !book.Texts().at(cell.textIndex).isEmpty();
}

bool IsBlank(const Sheet::Cell& cell, const Book& book)
{
    return cell.isText && book.Texts().at(cell.textIndex).isEmpty();
}

// The span of used columns of each block of 16 rows, which every row element
// of the block names, as the library writes it; and the sheet's used range.
struct SheetExtent
{
    struct Block
    {
        int block, firstCol, lastCol;
    };
    std::vector<Block> blocks;
    int firstRow = -1, lastRow = -1, firstCol = -1, lastCol = -1;
};

// Also numbers the formats and texts used, as the library would on writing
// the cells: it writes the styles when it closes the workbook.
SheetExtent Extent(const Sheet& sheet, const Book& book, CellStyles* styles)
{
    SheetExtent extent;
    for (const auto& [key, cell] : sheet.Cells()) {
        if (!IsWritten(cell, book))
            continue;
        styles->Style(cell.format);
        if (cell.isText && !IsBlank(cell, book))
            styles->Text(cell.textIndex);
        const int row = Sheet::RowOf(key);
        const int col = Sheet::ColOf(key);
        if (extent.blocks.empty() || extent.blocks.back().block != row / 16) {
            extent.blocks.push_back({row / 16, col, col});
        } else {
            SheetExtent::Block& b = extent.blocks.back();
            b.firstCol = std::min(b.firstCol, col);
            b.lastCol = std::max(b.lastCol, col);
        }
        if (extent.firstRow < 0) {
            extent.firstRow = row;
            extent.firstCol = col;
            extent.lastCol = col;
        }
        extent.lastRow = row;
        extent.firstCol = std::min(extent.firstCol, col);
        extent.lastCol = std::max(extent.lastCol, col);
    }
    return extent;
}

void AppendDimension(QByteArray* out, const SheetExtent& extent)
{
    AppendLiteral(out, "<dimension ref=\"");
    if (extent.firstRow < 0) {
        AppendLiteral(out, "A1");
    } else {
        AppendColumn(out, extent.firstCol);
        AppendInteger(out, quint64(extent.firstRow) + 1);
        if (extent.firstRow != extent.lastRow || extent.firstCol != extent.lastCol) {
            out->append(':');
            AppendColumn(out, extent.lastCol);
            AppendInteger(out, quint64(extent.lastRow) + 1);
        }
    }
    AppendLiteral(out, "\"/>");
}

// The sheet's <sheetData> element with every cell.
void AppendSheetData(QByteArray* out, const Sheet& sheet, const Book& book, const SheetExtent& extent,
                     CellStyles* styles)
{
    AppendLiteral(out, "<sheetData>");
    auto block = extent.blocks.begin();
    int openRow = -1;
    char rowDigits[12];
    int rowLength = 0;
    for (const auto& [key, cell] : sheet.Cells()) {
        if (!IsWritten(cell, book))
            continue;
        const int row = Sheet::RowOf(key);
        if (row != openRow) {
            if (openRow >= 0)
                AppendLiteral(out, "</row>");
            openRow = row;
            rowLength = int(std::to_chars(rowDigits, rowDigits + sizeof rowDigits, row + 1).ptr - rowDigits);
            while (block->block != row / 16)
                ++block;
            AppendLiteral(out, "<row r=\"");
            Append(out, rowDigits, rowLength);
            AppendLiteral(out, "\" spans=\"");
            AppendInteger(out, quint64(block->firstCol) + 1);
            out->append(':');
            AppendInteger(out, quint64(block->lastCol) + 1);
            AppendLiteral(out, "\">");
        }
        AppendLiteral(out, "<c r=\"");
        AppendColumn(out, Sheet::ColOf(key));
        Append(out, rowDigits, rowLength);
        out->append('"');
        const int style = styles->Style(cell.format);
        if (style != 0) {
            AppendLiteral(out, " s=\"");
            AppendInteger(out, quint64(style));
            out->append('"');
        }
        if (IsBlank(cell, book)) {
            AppendLiteral(out, "/>");
        } else if (cell.isText) {
            AppendLiteral(out, " t=\"s\"><v>");
            AppendInteger(out, quint64(styles->TextSlot(cell.textIndex)));
            AppendLiteral(out, "</v></c>");
        } else {
            AppendLiteral(out, "><v>");
            // The shortest text that reads back as exactly this double.
            char number[32];
            const std::to_chars_result r = std::to_chars(number, number + sizeof number, cell.number);
            Append(out, number, int(r.ptr - number));
            AppendLiteral(out, "</v></c>");
        }
    }
    if (openRow >= 0)
        AppendLiteral(out, "</row>");
    AppendLiteral(out, "</sheetData>");
}

// The library's part of an empty sheet with its used range and cells put in.
bool FillSheetPart(QByteArray* part, const Sheet& sheet, const Book& book, const SheetExtent& extent,
                   CellStyles* styles, QString* error)
{
    static const QByteArray dimensionStart = QByteArrayLiteral("<dimension ");
    static const QByteArray dataStart = QByteArrayLiteral("<sheetData");
    static const QByteArray dataEnd = QByteArrayLiteral("</sheetData>");
    const int dimension = part->indexOf(dimensionStart);
    const int dimensionEnd = dimension < 0 ? -1 : part->indexOf("/>", dimension);
    const int data = part->indexOf(dataStart, dimensionEnd);
    int afterData = -1;
    if (data >= 0) {
        if (part->mid(data + dataStart.size(), 2) == "/>") {
            afterData = data + dataStart.size() + 2;
        } else {
            const int end = part->indexOf(dataEnd, data);
            afterData = end < 0 ? -1 : end + dataEnd.size();
        }
    }
    if (dimensionEnd < 0 || afterData < 0) {
        *error = QStringLiteral("The Excel workbook could not be written: the sheet \"%1\" has no place for its "
                                "cells.")
                     .arg(sheet.Name());
        return false;
    }
    QByteArray out;
    // About 24 bytes a cell; grown as needed.
    const qint64 guess = part->size() + 64 + qint64(sheet.Cells().size()) * 24;
    out.reserve(int(std::min<qint64>(guess, std::numeric_limits<int>::max() / 2)));
    out.append(part->constData(), dimension);
    AppendDimension(&out, extent);
    out.append(part->constData() + dimensionEnd + 2, data - dimensionEnd - 2);
    AppendSheetData(&out, sheet, book, extent, styles);
    out.append(part->constData() + afterData, part->size() - afterData);
    part->swap(out);
    return true;
}

// Where the first text cell of the book lies (sheet, key), if any: the
// library is given that one cell so that it makes the shared-strings part
// and names it in the package, and the part is then replaced.
struct FirstText
{
    int sheet = -1;
    quint64 key = 0;
};

FirstText FindFirstText(const Book& book)
{
    for (int s = 0; s < book.SheetCount(); ++s) {
        for (const auto& [key, cell] : book.SheetAt(s)->Cells()) {
            if (cell.isText && !book.Texts().at(cell.textIndex).isEmpty())
                return {s, key};
        }
    }
    return {};
}

// Fills the library's workbook with the formats and each sheet's columns and
// merges; the cells follow in the sheet parts.
struct Cells
{
    std::vector<lxw_format*> formats;
    std::unique_ptr<CellStyles> styles;
    std::vector<SheetExtent> extents; // by sheet
};

bool Fill(lxw_workbook* workbook, const Book& book, Cells* cells, QString* error)
{
    std::vector<lxw_format*>* formats = &cells->formats;
    for (int i = 0; i < book.FormatCount(); ++i) {
        lxw_format* f = MakeFormat(workbook, book, *book.FormatAt(i));
        if (!f) {
            *error = Failure("format", LXW_ERROR_MEMORY_MALLOC_FAILED);
            return false;
        }
        formats->push_back(f);
    }
    cells->styles = std::make_unique<CellStyles>(*formats, book);
    const FirstText firstText = FindFirstText(book);
    for (int s = 0; s < book.SheetCount(); ++s) {
        const Sheet& sheet = *book.SheetAt(s);
        const QByteArray name = sheet.Name().toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(workbook, name.constData());
        if (!ws) {
            *error = QStringLiteral("The Excel workbook could not take the sheet \"%1\".").arg(sheet.Name());
            return false;
        }
        const auto& widths = sheet.ColumnWidths();
        for (auto it = widths.begin(); it != widths.end();) {
            const int first = it->first;
            const double width = it->second;
            int last = first;
            auto next = std::next(it);
            while (next != widths.end() && next->first == last + 1 && next->second == width) {
                last = next->first;
                ++next;
            }
            const lxw_error rc = worksheet_set_column(ws, lxw_col_t(first), lxw_col_t(last), width, nullptr);
            if (rc != LXW_NO_ERROR) {
                *error = Failure("column width", rc);
                return false;
            }
            it = next;
        }
        for (const Sheet::Range& r : sheet.Merges()) {
            const lxw_error rc = worksheet_merge_range(ws, lxw_row_t(r.rowFirst), lxw_col_t(r.colFirst),
                                                       lxw_row_t(r.rowLast), lxw_col_t(r.colLast), "", nullptr);
            if (rc != LXW_NO_ERROR) {
                *error = Failure("merged cells", rc);
                return false;
            }
        }
        cells->extents.push_back(Extent(sheet, book, cells->styles.get()));
        if (firstText.sheet == s) {
            const lxw_error rc = worksheet_write_string(ws, lxw_row_t(Sheet::RowOf(firstText.key)),
                                                        lxw_col_t(Sheet::ColOf(firstText.key)), "-", nullptr);
            if (rc != LXW_NO_ERROR) {
                *error = Failure("cell", rc);
                return false;
            }
        }
    }
    return true;
}

// Puts each sheet's cells and the shared texts into the library's package.
bool WriteCells(QByteArray* package, const Book& book, const Cells& cells, QString* error)
{
    CellStyles& styles = *cells.styles;
    std::map<QString, ZipPartRewriter::Edit> edits;
    for (int s = 0; s < book.SheetCount(); ++s) {
        const Sheet& sheet = *book.SheetAt(s);
        if (sheet.Cells().empty())
            continue;
        // The library names its worksheet parts by position, from 1.
        edits[QStringLiteral("xl/worksheets/sheet%1.xml").arg(s + 1)] = [&sheet, &book, &styles, &extent = cells.extents[size_t(s)]](QByteArray* part, QString* why) {
            return FillSheetPart(part, sheet, book, extent, &styles, why);
        };
    }
    if (styles.HasTexts()) {
        edits[QStringLiteral("xl/sharedStrings.xml")] = [&styles](QByteArray* part, QString*) {
            *part = styles.Part();
            return true;
        };
    }
    return ZipPartRewriter::Rewrite(package, edits, error);
}

} // namespace

namespace {

// An anonymous file in memory for the library to write the package into: no
// folder to make and remove, nothing on disk. The library opens it by the
// path the process sees it under.
class MemoryFile
{
public:
    MemoryFile() : m_fd(::memfd_create("book.xlsx", MFD_CLOEXEC)) {}
    ~MemoryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    bool IsValid() const { return m_fd >= 0; }
    QByteArray Path() const { return "/proc/self/fd/" + QByteArray::number(m_fd); }
    bool ReadAll(QByteArray* bytes) const
    {
        struct stat info;
        if (::fstat(m_fd, &info) != 0 || info.st_size > std::numeric_limits<int>::max())
            return false;
        bytes->resize(int(info.st_size));
        qint64 done = 0;
        while (done < info.st_size) {
            const ssize_t n = ::pread(m_fd, bytes->data() + done, size_t(info.st_size - done), off_t(done));
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }

private:
    int m_fd;
};

// Runs the library on a package path and its folder for temporary files.
bool WriteWithLibrary(const Book& book, const QByteArray& path, char* tmpdir, Cells* cells,
                      QString* error)
{
    lxw_workbook_options options = {};
    options.tmpdir = tmpdir;
    lxw_workbook* workbook = workbook_new_opt(path.constData(), &options);
    if (!workbook) {
        *error = Failure("workbook", LXW_ERROR_MEMORY_MALLOC_FAILED);
        return false;
    }
    if (!Fill(workbook, book, cells, error)) {
        lxw_workbook_free(workbook);
        return false;
    }
    const lxw_error rc = workbook_close(workbook);
    if (rc != LXW_NO_ERROR) {
        *error = Failure("file", rc);
        return false;
    }
    return true;
}

} // namespace

bool XlsxBookWriter::Write(const Book& book, QByteArray* bytes, QString* error)
{
    Cells cells;
    MemoryFile memory;
    if (memory.IsValid()) {
        // The library's own temporary files go where the program keeps its
        // temporary files.
        QByteArray tmp = QFile::encodeName(QDir::tempPath());
        if (!WriteWithLibrary(book, memory.Path(), tmp.data(), &cells, error))
            return false;
        if (!memory.ReadAll(bytes)) {
            *error = QStringLiteral("The Excel workbook could not be read back from memory.");
            return false;
        }
    } else {
        // The library writes to a file of its own naming; that file lives in
        // a private folder and the caller puts its bytes in place.
        QTemporaryDir folder;
        if (!folder.isValid()) {
            *error = QStringLiteral("No temporary folder for the Excel workbook: %1").arg(folder.errorString());
            return false;
        }
        const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("book.xlsx")));
        QByteArray tmp = QFile::encodeName(folder.path());
        if (!WriteWithLibrary(book, path, tmp.data(), &cells, error))
            return false;
        QFile file(QFile::decodeName(path));
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("The Excel workbook could not be read back: %1").arg(file.errorString());
            return false;
        }
        *bytes = file.readAll();
    }
    return WriteCells(bytes, book, cells, error);
}

} // namespace Spreadsheet
