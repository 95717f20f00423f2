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

// libxlsxwriter 1.1 writes numbers with 16 significant digits ("%.16G"), so
// about half of all doubles read back one unit in the last place away and the
// largest ones as infinity; it has no option for more. A value needs the 17th
// digit exactly when its shortest exact form is longer than 16 digits (the
// correctly rounded 16-digit form is then no longer the same double).
bool NeedsSeventeenDigits(double value)
{
    char text[32];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    const char* end = std::find(static_cast<const char*>(text), static_cast<const char*>(r.ptr), 'e');
    const auto digits = std::count_if(static_cast<const char*>(text), end, [](char c) { return c >= '0' && c <= '9'; });
    return digits > 16;
}

// The shortest text that reads back as exactly this double.
QByteArray ExactNumberText(double value)
{
    char text[32];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    return QByteArray(text, int(r.ptr - text));
}

using ExactCells = std::vector<std::pair<quint64, double>>;

// Fills the library's workbook; the number cells that the library's form
// would not give back are collected per sheet, in key order, on the way.
bool Fill(lxw_workbook* workbook, const Book& book, std::map<int, ExactCells>* exact, QString* error)
{
    std::vector<lxw_format*> formats;
    for (int i = 0; i < book.FormatCount(); ++i) {
        lxw_format* f = MakeFormat(workbook, book, *book.FormatAt(i));
        if (!f) {
            *error = Failure("format", LXW_ERROR_MEMORY_MALLOC_FAILED);
            return false;
        }
        formats.push_back(f);
    }
    // Each text is converted once, however many cells show it.
    std::vector<QByteArray> texts;
    texts.reserve(size_t(book.Texts().size()));
    for (const QString& text : book.Texts())
        texts.push_back(XlsxBookWriter::StoredText(text));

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
        // Merged first: merging writes its own (empty) first cell, which the
        // cells below then replace.
        for (const Sheet::Range& r : sheet.Merges()) {
            const lxw_error rc = worksheet_merge_range(ws, lxw_row_t(r.rowFirst), lxw_col_t(r.colFirst),
                                                       lxw_row_t(r.rowLast), lxw_col_t(r.colLast), "", nullptr);
            if (rc != LXW_NO_ERROR) {
                *error = Failure("merged cells", rc);
                return false;
            }
        }
        for (const auto& entry : sheet.Cells()) {
            const Sheet::Cell& cell = entry.second;
            lxw_format* f = cell.format ? formats[size_t(book.IndexOfFormat(cell.format))] : nullptr;
            const auto row = lxw_row_t(Sheet::RowOf(entry.first));
            const auto col = lxw_col_t(Sheet::ColOf(entry.first));
            lxw_error rc;
            if (cell.isText) {
                const QByteArray& text = texts[size_t(cell.textIndex)];
                // An empty text is a blank cell to the library; keep its format.
                rc = text.isEmpty() ? worksheet_write_blank(ws, row, col, f)
                                    : worksheet_write_string(ws, row, col, text.constData(), f);
            } else {
                rc = worksheet_write_number(ws, row, col, cell.number, f);
                if (NeedsSeventeenDigits(cell.number))
                    (*exact)[s].emplace_back(entry.first, cell.number);
            }
            if (rc != LXW_NO_ERROR) {
                *error = Failure("cell", rc);
                return false;
            }
        }
    }
    return true;
}

// A cell's "A1" style reference, as the library writes it.
void AppendReference(QByteArray* out, quint64 key)
{
    char column[4];
    int length = 0;
    for (quint64 col = (key & 0xFFFF) + 1; col > 0; col = (col - 1) / 26)
        column[length++] = char('A' + (col - 1) % 26);
    while (length > 0)
        out->append(column[--length]);
    char digits[12];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, (key >> 16) + 1);
    out->append(digits, int(r.ptr - digits));
}

// The worksheet part with the given cells' values replaced by their exact
// text. The library writes cells in row order and, within a row, in column
// order, the order of the keys; so each cell is looked for from the last one
// on, by its reference, and the cells in between are not looked at. Number
// cells are the <c> elements without a type attribute; their value is the <v>
// right after the start tag. Returns how many were replaced.
int RewriteNumberCells(const QByteArray& xml, const ExactCells& exact, QByteArray* out)
{
    static const QByteArray valueStart = QByteArrayLiteral("<v>");
    static const QByteArray valueEnd = QByteArrayLiteral("</v>");
    out->clear();
    out->reserve(xml.size() + int(exact.size()) * 2);
    int replaced = 0;
    int copied = 0;
    int pos = 0;
    QByteArray start;
    for (const auto& [key, value] : exact) {
        start = QByteArrayLiteral("<c r=\"");
        AppendReference(&start, key);
        start.append('"');
        const int found = xml.indexOf(start, pos);
        if (found < 0)
            continue;
        const int tagEnd = xml.indexOf('>', found + start.size());
        if (tagEnd < 0)
            break;
        pos = tagEnd + 1;
        const QByteArray attributes = QByteArray::fromRawData(xml.constData() + found + start.size(),
                                                              tagEnd - found - start.size());
        if (attributes.contains(" t=\"") || xml.mid(pos, valueStart.size()) != valueStart)
            continue;
        const int begin = pos + valueStart.size();
        const int end = xml.indexOf(valueEnd, begin);
        if (end < 0)
            break;
        out->append(xml.constData() + copied, begin - copied);
        out->append(ExactNumberText(value));
        copied = end;
        pos = end;
        ++replaced;
    }
    out->append(xml.constData() + copied, xml.size() - copied);
    return replaced;
}

// Rewrites the worksheets that hold such cells; every other part stays as the
// library wrote it.
bool WriteExactNumbers(QByteArray* package, const std::map<int, ExactCells>& cells, QString* error)
{
    std::map<QString, ZipPartRewriter::Edit> edits;
    for (const auto& sheet : cells) {
        const ExactCells& exact = sheet.second;
        // The library names its worksheet parts by position, from 1.
        const QString part = QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet.first + 1);
        edits[part] = [&exact, part](QByteArray* xml, QString* why) {
            QByteArray rewritten;
            const int replaced = RewriteNumberCells(*xml, exact, &rewritten);
            if (replaced != int(exact.size())) {
                *why = QStringLiteral("The Excel workbook could not be written: %1 of %2 numbers in %3 could "
                                      "not be stored exactly.")
                           .arg(int(exact.size()) - replaced)
                           .arg(exact.size())
                           .arg(part);
                return false;
            }
            xml->swap(rewritten);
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
bool WriteWithLibrary(const Book& book, const QByteArray& path, char* tmpdir, std::map<int, ExactCells>* exact,
                      QString* error)
{
    lxw_workbook_options options = {};
    options.tmpdir = tmpdir;
    lxw_workbook* workbook = workbook_new_opt(path.constData(), &options);
    if (!workbook) {
        *error = Failure("workbook", LXW_ERROR_MEMORY_MALLOC_FAILED);
        return false;
    }
    if (!Fill(workbook, book, exact, error)) {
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
    std::map<int, ExactCells> exact;
    MemoryFile memory;
    if (memory.IsValid()) {
        // The library's own temporary files go where the program keeps its
        // temporary files.
        QByteArray tmp = QFile::encodeName(QDir::tempPath());
        if (!WriteWithLibrary(book, memory.Path(), tmp.data(), &exact, error))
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
        if (!WriteWithLibrary(book, path, tmp.data(), &exact, error))
            return false;
        QFile file(QFile::decodeName(path));
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("The Excel workbook could not be read back: %1").arg(file.errorString());
            return false;
        }
        *bytes = file.readAll();
    }
    return exact.empty() || WriteExactNumbers(bytes, exact, error);
}

} // namespace Spreadsheet
