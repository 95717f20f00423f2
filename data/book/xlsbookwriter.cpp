#include "data/book/xlsbookwriter.h"

#include "data/book/book.h"
#include "data/book/compounddocumentwriter.h"
#include "data/book/font.h"
#include "data/book/format.h"
#include "data/book/sheet.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Spreadsheet {

namespace {

// Record types.
enum : quint16 {
    RecEof = 0x000A,
    RecDate1904 = 0x0022,
    RecFont = 0x0031,
    RecContinue = 0x003C,
    RecWindow1 = 0x003D,
    RecCodePage = 0x0042,
    RecColInfo = 0x007D,
    RecBoundSheet = 0x0085,
    RecXf = 0x00E0,
    RecMergeCells = 0x00E5,
    RecSst = 0x00FC,
    RecLabelSst = 0x00FD,
    RecExtSst = 0x00FF,
    RecDimensions = 0x0200,
    RecNumber = 0x0203,
    RecWindow2 = 0x023E,
    RecStyle = 0x0293,
    RecFormat = 0x041E,
    RecBof = 0x0809
};

constexpr int MaxRecordData = 8224;
constexpr int DefaultFontRecords = 4; // font index 4 does not exist in BIFF
constexpr int StyleXfCount = 15;
constexpr int DefaultCellXf = 15;
constexpr int FirstUserXf = 16;
constexpr int MaxXfCount = 4050;
constexpr int MaxFontCount = 510;
constexpr int MaxMergesPerRecord = 1026;
constexpr quint16 AutomaticFontColor = 0x7FFF;
constexpr quint8 DefaultForeground = 0x40;
constexpr quint8 DefaultBackground = 0x41;

class Bytes
{
public:
    void U8(quint8 v) { m_data.append(char(v)); }
    void U16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        m_data.append(b, 2);
    }
    void U32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_data.append(b, 4);
    }
    void F64(double v)
    {
        char b[8];
        qToLittleEndian(v, b);
        m_data.append(b, 8);
    }
    void Raw(const QByteArray& bytes) { m_data.append(bytes); }
    const QByteArray& Data() const { return m_data; }

private:
    QByteArray m_data;
};

bool FitsLatin1(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

bool StartsPair(const QString& text, int i)
{
    return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
}

// Characters of a BIFF8 string: one byte each when all fit, else UTF-16LE.
// A surrogate without its partner is no character: readers (xlrd, which decodes
// strictly) refuse the whole file over one, so it is stored as U+FFFD, the
// replacement character, keeping the count of UTF-16 units.
QByteArray Characters(const QString& text, bool highByte)
{
    if (!highByte)
        return text.toLatin1();
    QByteArray out(text.size() * 2, '\0');
    for (int i = 0; i < text.size(); ++i) {
        ushort unit = text.at(i).unicode();
        if (StartsPair(text, i)) {
            qToLittleEndian(unit, out.data() + 2 * i);
            unit = text.at(++i).unicode();
        } else if (QChar::isSurrogate(unit)) {
            unit = QChar::ReplacementCharacter;
        }
        qToLittleEndian(unit, out.data() + 2 * i);
    }
    return out;
}

// A string with an 8-bit count (sheet and font names).
void ShortString(Bytes& b, const QString& text)
{
    const bool high = !FitsLatin1(text);
    b.U8(quint8(text.size()));
    b.U8(high ? 1 : 0);
    b.Raw(Characters(text, high));
}

// A string with a 16-bit count (number formats).
void LongString(Bytes& b, const QString& text)
{
    const bool high = !FitsLatin1(text);
    b.U16(quint16(text.size()));
    b.U8(high ? 1 : 0);
    b.Raw(Characters(text, high));
}

void Record(QByteArray& out, quint16 type, const QByteArray& data)
{
    Bytes head;
    head.U16(type);
    head.U16(quint16(data.size()));
    out.append(head.Data());
    out.append(data);
}

QByteArray Bof(quint16 kind)
{
    Bytes b;
    b.U16(0x0600); // BIFF8
    b.U16(kind);   // 0x0005 globals, 0x0010 worksheet
    b.U16(0x0DBB); // build
    b.U16(0x07CC); // year
    b.U32(0x00000041);
    b.U32(0x00000006);
    return b.Data();
}

QByteArray FontRecord(int size, int color, bool bold, const QString& name)
{
    Bytes b;
    b.U16(quint16(size * 20)); // twips
    // Not italic, struck out or outlined; the lowest bit repeats the weight for
    // readers that take boldness from it.
    b.U16(bold ? 0x0001 : 0x0000);
    b.U16(color == Palette::Automatic ? AutomaticFontColor : quint16(color));
    b.U16(bold ? 700 : 400);
    b.U16(0); // no super- or subscript
    b.U8(0);  // no underline
    b.U8(2);  // swiss family
    b.U8(0);  // ANSI character set; texts are stored as Unicode anyway
    b.U8(0);
    ShortString(b, name);
    return b.Data();
}

QByteArray XfRecord(quint16 font, quint16 numFormat, bool style, quint8 alignment, quint8 usedFlags,
                    quint32 border1, quint32 border2, quint16 fill)
{
    Bytes b;
    b.U16(font);
    b.U16(numFormat);
    // Locked; style records have no parent (0xFFF), cell records the Normal style (0).
    b.U16(style ? 0xFFF5 : 0x0001);
    b.U8(alignment);
    b.U8(0); // no rotation
    b.U8(0); // no indent
    b.U8(usedFlags);
    b.U32(border1);
    b.U32(border2);
    b.U16(fill);
    return b.Data();
}

quint16 DefaultFill() { return quint16(DefaultForeground | (DefaultBackground << 7)); }

QByteArray UserXf(const Book& book, const Format& format)
{
    quint16 font = 0;
    if (const Font* f = format.GetFont())
        font = quint16(DefaultFontRecords + 1 + book.IndexOfFont(f));

    quint8 alc = 0;
    switch (format.AlignHorizontal()) {
    case AlignH::General: alc = 0; break;
    case AlignH::Left: alc = 1; break;
    case AlignH::Center: alc = 2; break;
    case AlignH::Right: alc = 3; break;
    }
    quint8 alcV = 2;
    switch (format.AlignVertical()) {
    case AlignV::Top: alcV = 0; break;
    case AlignV::Center: alcV = 1; break;
    case AlignV::Bottom: alcV = 2; break;
    }
    const quint8 alignment = quint8(alc | (format.Wrap() ? 0x08 : 0) | (alcV << 4));

    quint32 border1 = 0;
    quint32 border2 = 0;
    if (format.Border() == BorderStyle::Thin) {
        border1 = 0x1111u | (quint32(DefaultForeground) << 16) | (quint32(DefaultForeground) << 23);
        border2 = quint32(DefaultForeground) | (quint32(DefaultForeground) << 7);
    }
    quint16 fill = DefaultFill();
    if (format.Fill() == FillPattern::Solid) {
        border2 |= quint32(1) << 26; // solid pattern
        const int color = format.PatternForegroundColor();
        const quint8 fore = color == Palette::Automatic ? DefaultForeground : quint8(color);
        fill = quint16(fore | (DefaultForeground << 7));
    }
    // The cell's own number format, font, alignment, border, fill and protection apply.
    return XfRecord(font, quint16(format.NumFormat()), false, alignment, 0xFC, border1, border2, fill);
}

// Shared strings, split over CONTINUE records as BIFF8 wants, with the index
// (EXTSST) that points readers at every dsst-th string.
void WriteSharedStrings(QByteArray& out, const QStringList& texts, quint32 references)
{
    const int count = texts.size();
    const int perBucket = std::max(8, count / 128 + 1);
    struct Bucket
    {
        quint32 position;
        quint16 offset;
    };
    std::vector<Bucket> buckets;

    std::vector<std::pair<quint16, QByteArray>> records;
    Bytes first;
    first.U32(references);
    first.U32(quint32(count));
    QByteArray current = first.Data();
    quint16 currentType = RecSst;
    qint64 recordStart = out.size();
    auto flush = [&]() {
        records.emplace_back(currentType, current);
        recordStart += 4 + current.size();
        current.clear();
        currentType = RecContinue;
    };

    for (int i = 0; i < count; ++i) {
        const QString& text = texts.at(i);
        const bool high = !FitsLatin1(text);
        const int charSize = high ? 2 : 1;
        // A string's count and flags never split from its first character
        // (both halves of it when it is a surrogate pair).
        const int needed = 3 + (text.isEmpty() ? 0 : (high && StartsPair(text, 0) ? 4 : charSize));
        if (current.size() + needed > MaxRecordData)
            flush();
        if (i % perBucket == 0)
            buckets.push_back({quint32(recordStart + 4 + current.size()), quint16(4 + current.size())});
        Bytes head;
        head.U16(quint16(text.size()));
        head.U8(high ? 1 : 0);
        current.append(head.Data());
        const QByteArray chars = Characters(text, high);
        int done = 0;
        while (done < chars.size()) {
            const int room = (MaxRecordData - current.size()) / charSize * charSize;
            int n = std::min(room, chars.size() - done);
            // Readers decode each record's part of a string on its own, so a
            // surrogate pair never straddles two records.
            if (high && n > 0 && done + n < chars.size() && StartsPair(text, (done + n) / 2 - 1))
                n -= 2;
            if (n == 0) {
                flush();
                // A string that goes on in a CONTINUE record restates its width there.
                current.append(char(high ? 1 : 0));
                continue;
            }
            current.append(chars.constData() + done, n);
            done += n;
        }
    }
    flush();
    for (const auto& record : records)
        Record(out, record.first, record.second);

    Bytes ext;
    ext.U16(quint16(perBucket));
    for (const Bucket& bucket : buckets) {
        ext.U32(bucket.position);
        ext.U16(bucket.offset);
        ext.U16(0);
    }
    Record(out, RecExtSst, ext.Data());
}

QByteArray SheetStream(const Book& book, const Sheet& sheet, bool first)
{
    QByteArray out;
    Record(out, RecBof, Bof(0x0010));

    // Column widths, as runs of equal width.
    const auto& widths = sheet.ColumnWidths();
    for (auto it = widths.begin(); it != widths.end();) {
        const int firstCol = it->first;
        const double width = it->second;
        int lastCol = firstCol;
        auto next = std::next(it);
        while (next != widths.end() && next->first == lastCol + 1 && next->second == width) {
            lastCol = next->first;
            ++next;
        }
        Bytes b;
        b.U16(quint16(firstCol));
        b.U16(quint16(lastCol));
        b.U16(quint16(XlsBookWriter::ColumnWidthUnits(width)));
        b.U16(DefaultCellXf);
        b.U16(width == 0.0 ? 0x0001 : 0x0000); // a zero width hides the column
        b.U16(0);
        Record(out, RecColInfo, b.Data());
        it = next;
    }

    const auto& cells = sheet.Cells();
    Bytes dim;
    if (cells.empty()) {
        dim.U32(0);
        dim.U32(0);
        dim.U16(0);
        dim.U16(0);
    } else {
        int colMin = 0xFFFF;
        int colMax = 0;
        for (const auto& cell : cells) {
            colMin = std::min(colMin, Sheet::ColOf(cell.first));
            colMax = std::max(colMax, Sheet::ColOf(cell.first));
        }
        dim.U32(quint32(Sheet::RowOf(cells.begin()->first)));
        dim.U32(quint32(Sheet::RowOf(cells.rbegin()->first) + 1));
        dim.U16(quint16(colMin));
        dim.U16(quint16(colMax + 1));
    }
    dim.U16(0);
    Record(out, RecDimensions, dim.Data());

    for (const auto& entry : cells) {
        const Sheet::Cell& cell = entry.second;
        const quint16 xf = cell.format ? quint16(FirstUserXf + book.IndexOfFormat(cell.format))
                                       : quint16(DefaultCellXf);
        Bytes b;
        b.U16(quint16(Sheet::RowOf(entry.first)));
        b.U16(quint16(Sheet::ColOf(entry.first)));
        b.U16(xf);
        if (cell.isText) {
            b.U32(quint32(cell.textIndex));
            Record(out, RecLabelSst, b.Data());
        } else {
            b.F64(cell.number);
            Record(out, RecNumber, b.Data());
        }
    }

    Bytes window;
    // Gridlines, headings, zeros, automatic grid colour, outline symbols; the
    // first sheet is the selected and shown one.
    window.U16(quint16(0x00B6 | (first ? 0x0600 : 0)));
    window.U16(0);    // top row
    window.U16(0);    // left column
    window.U32(0x40); // grid colour: automatic
    window.U16(0);    // zoom in page break preview: default
    window.U16(0);    // zoom: default
    window.U32(0);
    Record(out, RecWindow2, window.Data());

    const auto& merges = sheet.Merges();
    for (size_t start = 0; start < merges.size(); start += MaxMergesPerRecord) {
        const size_t end = std::min(merges.size(), start + MaxMergesPerRecord);
        Bytes b;
        b.U16(quint16(end - start));
        for (size_t i = start; i < end; ++i) {
            b.U16(quint16(merges[i].rowFirst));
            b.U16(quint16(merges[i].rowLast));
            b.U16(quint16(merges[i].colFirst));
            b.U16(quint16(merges[i].colLast));
        }
        Record(out, RecMergeCells, b.Data());
    }

    Record(out, RecEof, QByteArray());
    return out;
}

} // namespace

int XlsBookWriter::ColumnWidthUnits(double width)
{
    if (width <= 0.0)
        return 0;
    constexpr double digit = 7.0;
    constexpr int padding = 5;
    const int pixels = width < 1.0 ? int(width * (digit + padding) + 0.5) : int(width * digit + 0.5) + padding;
    return int(pixels / digit * 256.0);
}

bool XlsBookWriter::Write(const Book& book, QByteArray* stream, QString* error)
{
    if (book.FontCount() > MaxFontCount) {
        *error = QStringLiteral("The workbook has %1 fonts; an Excel 97-2003 workbook holds at most %2.")
                     .arg(book.FontCount())
                     .arg(MaxFontCount);
        return false;
    }
    if (FirstUserXf + book.FormatCount() > MaxXfCount) {
        *error = QStringLiteral("The workbook has %1 formats; an Excel 97-2003 workbook holds at most %2.")
                     .arg(book.FormatCount())
                     .arg(MaxXfCount - FirstUserXf);
        return false;
    }

    QByteArray out;
    Record(out, RecBof, Bof(0x0005));
    {
        Bytes b;
        b.U16(1200); // UTF-16
        Record(out, RecCodePage, b.Data());
    }
    {
        Bytes b;
        b.U16(0);      // window position and size, in twips
        b.U16(0);
        b.U16(0x4000);
        b.U16(0x2000);
        b.U16(0x0038); // scroll bars and sheet tabs shown
        b.U16(0);      // active sheet
        b.U16(0);      // first shown tab
        b.U16(1);      // one tab selected
        b.U16(600);    // tab bar width ratio
        Record(out, RecWindow1, b.Data());
    }
    {
        Bytes b;
        b.U16(0); // the 1900 date system
        Record(out, RecDate1904, b.Data());
    }

    const QString fontName = QStringLiteral("Arial");
    const int defaultSize = book.DefaultFontSize();
    for (int i = 0; i < DefaultFontRecords; ++i)
        Record(out, RecFont, FontRecord(defaultSize, Palette::Automatic, false, fontName));
    for (int i = 0; i < book.FontCount(); ++i) {
        const Font* f = book.FontAt(i);
        Record(out, RecFont, FontRecord(f->Size(), f->Color(), f->Bold(), fontName));
    }

    for (const auto& entry : book.CustomNumFormats()) {
        Bytes b;
        b.U16(quint16(entry.first));
        LongString(b, entry.second);
        Record(out, RecFormat, b.Data());
    }

    // The Normal style, fourteen more style records Excel expects, the default
    // cell format, then one record per format of the book.
    Record(out, RecXf, XfRecord(0, 0, true, 0x20, 0x00, 0, 0, DefaultFill()));
    for (int i = 1; i < StyleXfCount; ++i)
        Record(out, RecXf, XfRecord(0, 0, true, 0x20, 0xF4, 0, 0, DefaultFill()));
    Record(out, RecXf, XfRecord(0, 0, false, 0x20, 0x00, 0, 0, DefaultFill()));
    for (int i = 0; i < book.FormatCount(); ++i)
        Record(out, RecXf, UserXf(book, *book.FormatAt(i)));
    {
        Bytes b;
        b.U16(0x8000); // built-in style of XF 0
        b.U8(0);       // Normal
        b.U8(0xFF);
        Record(out, RecStyle, b.Data());
    }

    // Sheet list; each entry's stream position is filled in below.
    std::vector<int> positionFields;
    for (int i = 0; i < book.SheetCount(); ++i) {
        Bytes b;
        b.U32(0);
        b.U8(0); // visible
        b.U8(0); // worksheet
        ShortString(b, book.SheetAt(i)->Name());
        positionFields.push_back(out.size() + 4);
        Record(out, RecBoundSheet, b.Data());
    }

    quint32 references = 0;
    for (int i = 0; i < book.SheetCount(); ++i) {
        for (const auto& cell : book.SheetAt(i)->Cells())
            references += cell.second.isText ? 1 : 0;
    }
    WriteSharedStrings(out, book.Texts(), references);
    Record(out, RecEof, QByteArray());

    for (int i = 0; i < book.SheetCount(); ++i) {
        qToLittleEndian(quint32(out.size()), out.data() + positionFields[size_t(i)]);
        out.append(SheetStream(book, *book.SheetAt(i), i == 0));
    }

    // Readers stop at each substream's EOF; the zeros only keep the stream out
    // of the compound document's mini stream.
    if (out.size() < CompoundDocumentWriter::MinimumStreamSize)
        out.append(QByteArray(CompoundDocumentWriter::MinimumStreamSize - out.size(), '\0'));
    *stream = out;
    return true;
}

} // namespace Spreadsheet
