#include "data/book/book.h"
#include "data/book/font.h"
#include "data/book/format.h"
#include "data/book/sheet.h"
#include "data/xutility.h"
#include "qmxtest.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cmath>
#include <cstring>
#include <limits>

using Spreadsheet::AlignH;
using Spreadsheet::AlignV;
using Spreadsheet::Book;
using Spreadsheet::BookType;
using Spreadsheet::BorderStyle;
using Spreadsheet::FillPattern;
using Spreadsheet::Font;
using Spreadsheet::Format;
using Spreadsheet::Palette;
using Spreadsheet::Sheet;

Q_DECLARE_METATYPE(Spreadsheet::BookType)

namespace {

// Releases a book when the test leaves, whatever way it leaves.
struct BookHolder
{
    explicit BookHolder(BookType type) : book(new Book(type)) {}
    explicit BookHolder(Book* b) : book(b) {}
    ~BookHolder()
    {
        if (book)
            book->Release();
    }
    Book* operator->() const { return book; }
    Book* book;
};

QString Suffix(BookType type) { return type == BookType::Xls ? QStringLiteral(".xls") : QStringLiteral(".xlsx"); }

// Runs the independent reader (xlrd for .xls, openpyxl for .xlsx) on a file.
QJsonObject RunReader(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  QStringList{qmxtest::TestDataDir() + QStringLiteral("/spreadsheet/readbook.py")} + arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        qWarning().noquote() << "reader failed:" << process.readAllStandardError();
        return QJsonObject();
    }
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

QJsonObject ReadBook(const QString& path) { return RunReader({path}); }

QJsonObject SheetNamed(const QJsonObject& book, const QString& name)
{
    for (const QJsonValue& sheet : book.value("sheets").toArray()) {
        if (sheet.toObject().value("name").toString() == name)
            return sheet.toObject();
    }
    return QJsonObject();
}

QJsonObject CellAt(const QJsonObject& sheet, int row, int col)
{
    for (const QJsonValue& cell : sheet.value("cells").toArray()) {
        const QJsonObject c = cell.toObject();
        if (c.value("r").toInt() == row && c.value("c").toInt() == col)
            return c;
    }
    return QJsonObject();
}

// Every cell of the sheet by its row and column, for reading many.
QHash<QPair<int, int>, QJsonObject> CellsByPosition(const QJsonObject& sheet)
{
    QHash<QPair<int, int>, QJsonObject> cells;
    for (const QJsonValue& cell : sheet.value("cells").toArray()) {
        const QJsonObject c = cell.toObject();
        cells.insert({c.value("r").toInt(), c.value("c").toInt()}, c);
    }
    return cells;
}

QList<QList<int>> Merges(const QJsonObject& sheet)
{
    QList<QList<int>> merges;
    for (const QJsonValue& m : sheet.value("merges").toArray()) {
        QList<int> range;
        for (const QJsonValue& v : m.toArray())
            range.append(v.toInt());
        merges.append(range);
    }
    std::sort(merges.begin(), merges.end());
    return merges;
}

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The formats every report makes, as the reports describe them.
struct ReportFormats
{
    Font* titleFont;
    Font* boldFont;
    Format* header;
    Format* title;
    Format* left;
    Format* dateTime;
    Format* date;
};

ReportFormats MakeReportFormats(Book* book)
{
    ReportFormats f{};
    f.titleFont = book->AddFont();
    f.titleFont->SetBold(true);
    f.titleFont->SetSize(16);
    f.titleFont->SetColor(Palette::White);
    f.boldFont = book->AddFont();
    f.boldFont->SetBold(true);

    f.header = book->AddFormat();
    f.header->SetFont(f.boldFont);
    f.header->SetBorder(BorderStyle::Thin);
    f.header->SetFillPattern(FillPattern::Solid);
    f.header->SetPatternForegroundColor(Palette::Yellow);
    f.header->SetAlignH(AlignH::Center);
    f.header->SetAlignV(AlignV::Center);
    f.header->SetWrap(true);

    f.title = book->AddFormat();
    f.title->SetFont(f.titleFont);
    f.title->SetFillPattern(FillPattern::Solid);
    f.title->SetPatternForegroundColor(Palette::DarkBlue);
    f.title->SetAlignH(AlignH::Left);

    f.left = book->AddFormat();
    f.left->SetAlignH(AlignH::Left);

    f.dateTime = book->AddFormat();
    f.dateTime->SetNumFormat(book->AddCustomNumFormat(QStringLiteral("mm/dd/yyyy hh:mm:ss")));

    f.date = book->AddFormat();
    f.date->SetNumFormat(Format::NumFormatDate);
    return f;
}

const QString kWellSheet = QStringLiteral("Brunnen Ü-7 水位");
const QString kUnicodeText = QStringLiteral("Grüße, 水位 und 😀 — ½ m³");
// Control characters, a unit XML cannot carry, and text that looks like the
// .xlsx escape of a character.
const QString kAwkwardText = QStringLiteral("  a") + QChar(1) + QStringLiteral("b\tc\nd") + QChar(0x1F)
    + QChar(0xFFFE) + QStringLiteral("e _x0041_ _x00e9_  ");

} // namespace

class TestSpreadsheetBook : public QObject
{
    Q_OBJECT
private slots:
    void createSpreadsheetBook_data();
    void createSpreadsheetBook();
    void reportReadsBack_data();
    void reportReadsBack();
    void manyAndLongTextsReadBack_data();
    void manyAndLongTextsReadBack();
    void surrogatesReadBack_data();
    void surrogatesReadBack();
    void cellLimits_data();
    void cellLimits();
    void textLimits_data();
    void textLimits();
    void sheetNames_data();
    void sheetNames();
    void mergeRanges_data();
    void mergeRanges();
    void numbersReadBackExactly_data();
    void numbersReadBackExactly();
    void textsAndFormatsAcrossSheets_data();
    void textsAndFormatsAcrossSheets();
    void nonFiniteNumbersAreRefused();
    void objectsOfAnotherBookAreRefused();
    void numberFormats();
    void failedSaveKeepsExistingFile_data();
    void failedSaveKeepsExistingFile();
    void libreOfficeReadsBothFormats();
};

void TestSpreadsheetBook::createSpreadsheetBook_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<BookType>("type");
    QTest::addColumn<QString>("finalPath");
    QTest::newRow("xls capitals") << "/tmp/r/Report.XLS" << BookType::Xls << "/tmp/r/Report.XLS";
    QTest::newRow("xls") << "/tmp/r/report.xls" << BookType::Xls << "/tmp/r/report.xls";
    QTest::newRow("xlsx") << "/tmp/r/report.xlsx" << BookType::Xlsx << "/tmp/r/report.xlsx";
    QTest::newRow("xlsx mixed case") << "/tmp/r/report.XlSx" << BookType::Xlsx << "/tmp/r/report.XlSx";
    QTest::newRow("no suffix") << "/tmp/r/report" << BookType::Xlsx << "/tmp/r/report.xlsx";
    QTest::newRow("csv") << "/tmp/r/report.csv" << BookType::Xlsx << "/tmp/r/report.csv.xlsx";
    QTest::newRow("dot in folder only") << "/tmp/r.xls/report" << BookType::Xlsx << "/tmp/r.xls/report.xlsx";
    QTest::newRow("xls then more") << "/tmp/r/report.xls.bak" << BookType::Xlsx << "/tmp/r/report.xls.bak.xlsx";
}

void TestSpreadsheetBook::createSpreadsheetBook()
{
    QFETCH(QString, path);
    QFETCH(BookType, type);
    QFETCH(QString, finalPath);
    BookHolder book(XUtility::CreateSpreadsheetBook(path));
    QVERIFY(book.book);
    QCOMPARE(book->Type(), type);
    QCOMPARE(path, finalPath);
}

void TestSpreadsheetBook::reportReadsBack_data()
{
    QTest::addColumn<BookType>("type");
    QTest::newRow("xls") << BookType::Xls;
    QTest::newRow("xlsx") << BookType::Xlsx;
}

// A book laid out like the well reports: a list sheet and a well sheet with a
// merged title, header row, dates in both date formats, numbers and Unicode text.
void TestSpreadsheetBook::reportReadsBack()
{
    QFETCH(BookType, type);
    QTemporaryDir dir;
    const QString path = dir.filePath("report" + Suffix(type));
    {
        BookHolder book(type);
        const ReportFormats f = MakeReportFormats(book.book);

        Sheet* wells = book->AddSheet(QStringLiteral("Wells"));
        QVERIFY(wells);
        QVERIFY(wells->SetCol(0, 11, 20));
        QVERIFY(wells->WriteStr(0, 0, QStringLiteral("Well ID"), f.header));
        QVERIFY(wells->WriteStr(0, 1, QStringLiteral("GS Elevation [ft] with a long header"), f.header));
        QVERIFY(wells->WriteStr(1, 0, QStringLiteral("1001")));
        QVERIFY(wells->WriteNum(1, 1, -12.375));
        QVERIFY(wells->WriteStr(2, 0, kUnicodeText));
        QVERIFY(wells->WriteNum(2, 1, 1.0e-300));
        QVERIFY(wells->WriteStr(3, 0, kAwkwardText));

        Sheet* well = book->AddSheet(kWellSheet);
        QVERIFY(well);
        QVERIFY(well->SetCol(0, 0, 30));
        QVERIFY(well->SetCol(1, 3, 20));
        QVERIFY(well->SetCol(3, 3, 150)); // a later width wins for the column it names
        QVERIFY(well->SetMerge(0, 0, 0, 4));
        QVERIFY(well->SetMerge(2, 3, 5, 6));
        QVERIFY(well->WriteStr(0, 0, QStringLiteral("Groundwater Level Elevation"), f.title));
        QVERIFY(well->WriteStr(2, 0, QStringLiteral("Well ID:")));
        QVERIFY(well->WriteStr(2, 1, QStringLiteral("1001"), f.left));
        // 03/15/2021 14:30:00 and 12/31/1999.
        QVERIFY(well->WriteNum(5, 0, XUtility::ToExcelSerialDate(15, 3, 2021) + (14.5 * 3600) / 86400.0, f.dateTime));
        QVERIFY(well->WriteNum(6, 0, XUtility::ToExcelSerialDate(31, 12, 1999), f.date));
        QVERIFY(well->WriteStr(7, 0, QString())); // an empty text is no error
        QVERIFY(book->Save(path));
        QVERIFY(book->ErrorMessage().isEmpty());
    }

    const QJsonObject read = ReadBook(path);
    const QJsonArray sheets = read.value("sheets").toArray();
    QCOMPARE(sheets.size(), 2);
    QCOMPARE(sheets.at(0).toObject().value("name").toString(), QStringLiteral("Wells"));
    QCOMPARE(sheets.at(1).toObject().value("name").toString(), kWellSheet);

    const QJsonObject wells = SheetNamed(read, "Wells");
    const QJsonObject header = CellAt(wells, 0, 1);
    QCOMPARE(header.value("v").toString(), QStringLiteral("GS Elevation [ft] with a long header"));
    QCOMPARE(header.value("bold").toBool(), true);
    QCOMPARE(header.value("border").toString(), QStringLiteral("thin"));
    QCOMPARE(header.value("fill").toString(), QStringLiteral("solid"));
    QCOMPARE(header.value("fillColor").toString(), QStringLiteral("FFFF00"));
    QCOMPARE(header.value("h").toString(), QStringLiteral("center"));
    QCOMPARE(header.value("vAlign").toString(), QStringLiteral("center"));
    QCOMPARE(header.value("wrap").toBool(), true);
    const QJsonObject id = CellAt(wells, 1, 0);
    QCOMPARE(id.value("t").toString(), QStringLiteral("s"));
    QCOMPARE(id.value("v").toString(), QStringLiteral("1001"));
    QCOMPARE(id.value("bold").toBool(), false);
    QVERIFY(id.value("fill").isNull());
    QVERIFY(id.value("border").isNull());
    QCOMPARE(CellAt(wells, 1, 1).value("t").toString(), QStringLiteral("n"));
    QCOMPARE(CellAt(wells, 1, 1).value("v").toDouble(), -12.375);
    QCOMPARE(CellAt(wells, 2, 0).value("v").toString(), kUnicodeText);
    QCOMPARE(CellAt(wells, 2, 1).value("v").toDouble(), 1.0e-300);
    QCOMPARE(CellAt(wells, 3, 0).value("v").toString(), kAwkwardText);
    for (int c = 0; c <= 11; ++c) {
        const double w = wells.value("widths").toObject().value(QString::number(c)).toDouble();
        QVERIFY2(w >= 20.0 && w < 21.0, qPrintable(QString("column %1 width %2").arg(c).arg(w)));
    }

    const QJsonObject well = SheetNamed(read, kWellSheet);
    QCOMPARE(Merges(well), (QList<QList<int>>{{0, 0, 0, 4}, {2, 3, 5, 6}}));
    const QJsonObject widths = well.value("widths").toObject();
    QVERIFY(widths.value("0").toDouble() >= 30.0 && widths.value("0").toDouble() < 31.0);
    QVERIFY(widths.value("2").toDouble() >= 20.0 && widths.value("2").toDouble() < 21.0);
    QVERIFY(widths.value("3").toDouble() >= 150.0 && widths.value("3").toDouble() < 151.0);

    const QJsonObject title = CellAt(well, 0, 0);
    QCOMPARE(title.value("v").toString(), QStringLiteral("Groundwater Level Elevation"));
    QCOMPARE(title.value("bold").toBool(), true);
    QCOMPARE(title.value("size").toDouble(), 16.0);
    QCOMPARE(title.value("color").toString(), QStringLiteral("FFFFFF"));
    QCOMPARE(title.value("fill").toString(), QStringLiteral("solid"));
    QCOMPARE(title.value("fillColor").toString(), QStringLiteral("000080"));
    QCOMPARE(title.value("h").toString(), QStringLiteral("left"));
    QCOMPARE(CellAt(well, 2, 1).value("h").toString(), QStringLiteral("left"));
    QCOMPARE(CellAt(well, 2, 0).value("h").toString(), QStringLiteral("general"));

    const QJsonObject dateTime = CellAt(well, 5, 0);
    QCOMPARE(dateTime.value("numFmt").toString(), QStringLiteral("mm/dd/yyyy hh:mm:ss"));
    QVERIFY(dateTime.value("date").toBool());
    QVERIFY(std::abs(dateTime.value("v").toDouble() - (44270 + 14.5 / 24)) < 1e-6);
    const QJsonObject date = CellAt(well, 6, 0);
    QCOMPARE(date.value("numFmtId").toInt(), 14);
    QVERIFY(date.value("date").toBool());
    QCOMPARE(date.value("v").toDouble(), 36525.0);
}

void TestSpreadsheetBook::manyAndLongTextsReadBack_data() { reportReadsBack_data(); }

// Enough distinct texts, and long ones, that the .xls string table spans
// several records and splits texts across them.
void TestSpreadsheetBook::manyAndLongTextsReadBack()
{
    QFETCH(BookType, type);
    QTemporaryDir dir;
    const QString path = dir.filePath("texts" + Suffix(type));
    QStringList texts;
    for (int i = 0; i < 1500; ++i)
        texts << (i % 3 == 0 ? QStringLiteral("Probe %1 Ü").arg(i) : QStringLiteral("Probe %1 水").arg(i));
    QString longWide;
    for (int i = 0; i < 20000; ++i)
        longWide.append(QChar(0x4E00 + i % 500));
    texts << longWide << QString(32767, QLatin1Char('x')) << QStringLiteral("after the long ones");
    {
        BookHolder book(type);
        Sheet* sheet = book->AddSheet(QStringLiteral("Texts"));
        QVERIFY(sheet);
        for (int i = 0; i < texts.size(); ++i)
            QVERIFY(sheet->WriteStr(i, 0, texts.at(i)));
        QVERIFY(sheet->WriteStr(0, 1, texts.at(0))); // a text used twice
        QVERIFY(book->Save(path));
    }
    const QJsonObject sheet = SheetNamed(ReadBook(path), "Texts");
    QCOMPARE(sheet.value("cells").toArray().size(), texts.size() + 1);
    const QHash<QPair<int, int>, QJsonObject> cells = CellsByPosition(sheet);
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(cells.value({i, 0}).value("v").toString(), texts.at(i));
    QCOMPARE(CellAt(sheet, 0, 1).value("v").toString(), texts.at(0));
}

void TestSpreadsheetBook::surrogatesReadBack_data()
{
    QTest::addColumn<BookType>("type");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("expected");
    const QString emoji = QStringLiteral("😀");
    const QChar high(0xD83D), low(0xDE00), replacement(QChar::ReplacementCharacter);
    QString aThenEmoji = QStringLiteral("a");
    for (int i = 0; i < 5000; ++i)
        aThenEmoji += emoji;
    QString emojiOnly;
    for (int i = 0; i < 9000; ++i)
        emojiOnly += emoji;
    // The string table's first record has 8 bytes of counts; a text of 4104
    // wide characters leaves room for the next one's header and one unit.
    const QStringList atBoundary{QString(4104, QChar(0x6C34)), emoji + QStringLiteral("b")};
    const QStringList lone{QStringLiteral("x") + high, low + QStringLiteral("y"),
                           QStringLiteral("a") + high + QStringLiteral("b"), QString(low) + high,
                           QString(500, high) + emoji};
    const QStringList loneReplaced{QStringLiteral("x") + replacement, replacement + QStringLiteral("y"),
                                   QStringLiteral("a") + replacement + QStringLiteral("b"),
                                   QString(2, replacement), QString(500, replacement) + emoji};
    for (BookType type : {BookType::Xls, BookType::Xlsx}) {
        const char* name = type == BookType::Xls ? "xls" : "xlsx";
        QTest::newRow(qPrintable(QStringLiteral("%1: a and 5000 emoji").arg(name)))
            << type << QStringList{aThenEmoji} << QStringList{aThenEmoji};
        QTest::newRow(qPrintable(QStringLiteral("%1: emoji over several records").arg(name)))
            << type << QStringList{emojiOnly, QStringLiteral("c") + emojiOnly}
            << QStringList{emojiOnly, QStringLiteral("c") + emojiOnly};
        QTest::newRow(qPrintable(QStringLiteral("%1: emoji first at a record end").arg(name)))
            << type << atBoundary << atBoundary;
        // .xls has no way to store a lone surrogate; .xlsx escapes it.
        QTest::newRow(qPrintable(QStringLiteral("%1: lone surrogates").arg(name)))
            << type << lone << (type == BookType::Xls ? loneReplaced : lone);
    }
}

// A pair split between two records, or a lone surrogate, makes xlrd refuse
// the whole .xls file.
void TestSpreadsheetBook::surrogatesReadBack()
{
    QFETCH(BookType, type);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("emoji" + Suffix(type));
    {
        BookHolder book(type);
        Sheet* sheet = book->AddSheet(QStringLiteral("Texts"));
        QVERIFY(sheet);
        for (int i = 0; i < texts.size(); ++i)
            QVERIFY(sheet->WriteStr(i, 0, texts.at(i)));
        QVERIFY2(book->Save(path), qPrintable(book->ErrorMessage()));
    }
    const QJsonObject sheet = SheetNamed(ReadBook(path), "Texts");
    QCOMPARE(sheet.value("cells").toArray().size(), expected.size());
    const QHash<QPair<int, int>, QJsonObject> cells = CellsByPosition(sheet);
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(cells.value({i, 0}).value("v").toString(), expected.at(i));
}

void TestSpreadsheetBook::cellLimits_data()
{
    QTest::addColumn<BookType>("type");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("xls last cell") << BookType::Xls << 65535 << 255 << true;
    QTest::newRow("xls row 65537") << BookType::Xls << 65536 << 0 << false;
    QTest::newRow("xls column 257") << BookType::Xls << 0 << 256 << false;
    QTest::newRow("xls negative row") << BookType::Xls << -1 << 0 << false;
    QTest::newRow("xlsx beyond xls rows") << BookType::Xlsx << 65536 << 256 << true;
    QTest::newRow("xlsx last cell") << BookType::Xlsx << 1048575 << 16383 << true;
    QTest::newRow("xlsx row beyond") << BookType::Xlsx << 1048576 << 0 << false;
    QTest::newRow("xlsx column beyond") << BookType::Xlsx << 0 << 16384 << false;
    QTest::newRow("xlsx negative column") << BookType::Xlsx << 0 << -1 << false;
}

void TestSpreadsheetBook::cellLimits()
{
    QFETCH(BookType, type);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    const QString path = dir.filePath("limits" + Suffix(type));
    BookHolder book(type);
    Sheet* sheet = book->AddSheet(QStringLiteral("Data"));
    QVERIFY(sheet);
    QVERIFY(sheet->WriteStr(0, 0, QStringLiteral("kept")));
    QCOMPARE(sheet->WriteNum(row, col, 42.0), accepted);
    if (!accepted) {
        // The write is refused, and so is the save: no workbook with a value missing.
        const QString reason = book->ErrorMessage();
        QVERIFY2(reason.contains(QString::number(row + 1)), qPrintable(reason));
        QVERIFY(!book->Save(path));
        QCOMPARE(book->ErrorMessage(), reason);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
        return;
    }
    QVERIFY2(book->Save(path), qPrintable(book->ErrorMessage()));
    const QJsonObject read = SheetNamed(ReadBook(path), "Data");
    QCOMPARE(CellAt(read, row, col).value("v").toDouble(), 42.0);
    QCOMPARE(CellAt(read, 0, 0).value("v").toString(), QStringLiteral("kept"));
}

void TestSpreadsheetBook::textLimits_data()
{
    QTest::addColumn<BookType>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    const QString lookAlikes = QStringLiteral("_x0041_").repeated(4000);
    QString pairs;
    for (int i = 0; i < 16383; ++i)
        pairs += QStringLiteral("😀");
    for (BookType type : {BookType::Xls, BookType::Xlsx}) {
        const char* name = type == BookType::Xls ? "xls" : "xlsx";
        QTest::newRow(qPrintable(QStringLiteral("%1: 32767 characters").arg(name)))
            << type << QString(32767, QLatin1Char('a')) << true;
        QTest::newRow(qPrintable(QStringLiteral("%1: 32768 characters").arg(name)))
            << type << QString(32768, QLatin1Char('a')) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1: 16383 emoji").arg(name))) << type << pairs << true;
    }
    // 28,000 characters whose .xlsx escapes take 52,000; .xls stores them as they are.
    QTest::newRow("xls: escape look-alikes") << BookType::Xls << lookAlikes << true;
    QTest::newRow("xlsx: escape look-alikes") << BookType::Xlsx << lookAlikes << false;
    // A lone surrogate is stored as a 7-character escape in .xlsx.
    QTest::newRow("xlsx: 4681 lone surrogates") << BookType::Xlsx << QString(4681, QChar(0xDC00)) << true;
    QTest::newRow("xlsx: 4682 lone surrogates") << BookType::Xlsx << QString(4682, QChar(0xDC00)) << false;
    QTest::newRow("xls: 5000 lone surrogates") << BookType::Xls << QString(5000, QChar(0xDC00)) << true;
}

// A text the file cannot hold is refused when it is written, and so is the
// save; a text within the limit, as the file stores it, saves and reads back.
void TestSpreadsheetBook::textLimits()
{
    QFETCH(BookType, type);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    const QString path = dir.filePath("long" + Suffix(type));
    BookHolder book(type);
    Sheet* sheet = book->AddSheet(QStringLiteral("Data"));
    QVERIFY(sheet);
    QCOMPARE(sheet->WriteStr(0, 0, text), accepted);
    if (!accepted) {
        QVERIFY2(book->ErrorMessage().contains(QStringLiteral("32767")), qPrintable(book->ErrorMessage()));
        QVERIFY(!book->Save(path));
        QVERIFY(!QFile::exists(path));
        return;
    }
    QVERIFY2(book->Save(path), qPrintable(book->ErrorMessage()));
    QString expected = text;
    if (type == BookType::Xls)
        expected.replace(QChar(0xDC00), QChar(QChar::ReplacementCharacter));
    QCOMPARE(CellAt(SheetNamed(ReadBook(path), "Data"), 0, 0).value("v").toString(), expected);
}

void TestSpreadsheetBook::sheetNames_data()
{
    QTest::addColumn<BookType>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    const QString max31 = QString(30, QLatin1Char('n')) + QChar(0x6C34);
    QTest::newRow("31 characters") << BookType::Xls << max31 << true;
    QTest::newRow("unicode") << BookType::Xlsx << QStringLiteral("Straße 水位 😀") << true;
    QTest::newRow("apostrophe inside") << BookType::Xls << QStringLiteral("Joe's well") << true;
    QTest::newRow("32 characters") << BookType::Xls << QString(32, QLatin1Char('n')) << false;
    QTest::newRow("32 characters xlsx") << BookType::Xlsx << QString(32, QLatin1Char('n')) << false;
    QTest::newRow("empty") << BookType::Xls << QString() << false;
    for (const char* bad : {"a/b", "a\\b", "a:b", "a?b", "a*b", "a[b", "a]b"})
        QTest::newRow(bad) << BookType::Xls << QString::fromLatin1(bad) << false;
    QTest::newRow("control character") << BookType::Xlsx << QStringLiteral("tab\there") << false;
    QTest::newRow("leading apostrophe") << BookType::Xlsx << QStringLiteral("'well") << false;
    QTest::newRow("trailing apostrophe") << BookType::Xls << QStringLiteral("well'") << false;
    QTest::newRow("duplicate in other case") << BookType::Xls << QStringLiteral("WELLS") << false;
    QTest::newRow("duplicate non-ASCII case") << BookType::Xlsx << QStringLiteral("brunnen-ü") << false;
}

void TestSpreadsheetBook::sheetNames()
{
    QFETCH(BookType, type);
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    const QString path = dir.filePath("names" + Suffix(type));
    BookHolder book(type);
    QVERIFY(book->AddSheet(QStringLiteral("Wells")));
    QVERIFY(book->AddSheet(QStringLiteral("Brunnen-Ü")));
    Sheet* sheet = book->AddSheet(name);
    QCOMPARE(sheet != nullptr, accepted);
    if (!accepted) {
        QVERIFY(!book->ErrorMessage().isEmpty());
        QCOMPARE(book->SheetCount(), 2);
    }
    // A refused name leaves the book as it was; it still saves.
    QVERIFY2(book->Save(path), qPrintable(book->ErrorMessage()));
    const QJsonArray sheets = ReadBook(path).value("sheets").toArray();
    QCOMPARE(sheets.size(), accepted ? 3 : 2);
    if (accepted)
        QCOMPARE(sheets.at(2).toObject().value("name").toString(), name);
}

void TestSpreadsheetBook::mergeRanges_data() { reportReadsBack_data(); }

void TestSpreadsheetBook::mergeRanges()
{
    QFETCH(BookType, type);
    QTemporaryDir dir;
    const QString path = dir.filePath("merges" + Suffix(type));
    BookHolder book(type);
    Sheet* sheet = book->AddSheet(QStringLiteral("Site"));
    QVERIFY(sheet);
    QVERIFY(sheet->SetMerge(0, 0, 0, 26));
    // The Piper export asks for ranges whose first row lies below the last.
    QVERIFY(!sheet->SetMerge(1, 0, 2, 26));
    QVERIFY(book->ErrorMessage().contains(QStringLiteral("after the last")));
    QVERIFY(!sheet->SetMerge(4, 0, 5, 26));
    QVERIFY(!sheet->SetMerge(3, 3, 6, 5));
    // Overlapping ranges are refused; a single cell needs no merge.
    QVERIFY(!sheet->SetMerge(0, 1, 26, 27));
    QVERIFY(book->ErrorMessage().contains(QStringLiteral("overlap")));
    QVERIFY(sheet->SetMerge(7, 7, 3, 3));
    QVERIFY(sheet->SetMerge(1, 2, 27, 27));
    const int lastCol = book->MaxColumns() - 1;
    QVERIFY(!sheet->SetMerge(10, 11, lastCol, lastCol + 1));
    QVERIFY(!sheet->SetMerge(-1, 0, 0, 1));
    QVERIFY(sheet->WriteStr(0, 0, QStringLiteral("Concentration of Major Ions")));
    QVERIFY(sheet->WriteNum(1, 27, 5.5));
    // Refused merges only lose layout, so the book still saves.
    QVERIFY2(book->Save(path), qPrintable(book->ErrorMessage()));
    const QJsonObject read = SheetNamed(ReadBook(path), "Site");
    QCOMPARE(Merges(read), (QList<QList<int>>{{0, 0, 0, 26}, {1, 2, 27, 27}}));
    QCOMPARE(CellAt(read, 0, 0).value("v").toString(), QStringLiteral("Concentration of Major Ions"));
    QCOMPARE(CellAt(read, 1, 27).value("v").toDouble(), 5.5);
}

void TestSpreadsheetBook::numbersReadBackExactly_data() { reportReadsBack_data(); }

// Every finite double comes back bit for bit: the extremes, values that need
// all 17 significant digits, and a few thousand arbitrary ones (fixed seed).
void TestSpreadsheetBook::numbersReadBackExactly()
{
    QFETCH(BookType, type);
    QTemporaryDir dir;
    const QString path = dir.filePath("numbers" + Suffix(type));
    QList<double> values{std::numeric_limits<double>::max(),
                         -std::numeric_limits<double>::max(),
                         std::numeric_limits<double>::min(),
                         std::numeric_limits<double>::denorm_min(),
                         -std::numeric_limits<double>::denorm_min(),
                         0.1 + 0.2,
                         1.0 / 3.0,
                         2.0 / 3.0,
                         3.141592653589793,
                         9007199254740993.0,
                         123456789012345678.0,
                         1e22,
                         -0.0,
                         0.0,
                         5.0,
                         -12.375,
                         1e-300};
    quint64 state = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 3000; ++i) {
        // Arbitrary bit patterns (xorshift), the non-finite ones skipped.
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        double v;
        std::memcpy(&v, &state, sizeof v);
        if (std::isfinite(v))
            values << v;
        // And ordinary magnitudes, as measurements have.
        values << double(state % 100000000) / 997.0;
    }
    {
        BookHolder book(type);
        Sheet* first = book->AddSheet(QStringLiteral("Numbers"));
        Sheet* second = book->AddSheet(QStringLiteral("More"));
        QVERIFY(first && second);
        QVERIFY(first->WriteStr(0, 0, QStringLiteral("value")));
        for (int i = 0; i < values.size(); ++i)
            QVERIFY(first->WriteNum(i + 1, i % 3, values.at(i)));
        QVERIFY(second->WriteNum(0, 0, 0.1 + 0.2));
        QVERIFY(second->WriteNum(0, 1, 42.0));
        // Numbers that need 17 digits in columns past "Z" and "ZZ", up to the last
        // one, a text among them.
        QVERIFY(second->WriteNum(1, 26, 1.1 * 1.1));
        QVERIFY(second->WriteStr(1, 27, QStringLiteral("between")));
        QVERIFY(second->WriteNum(1, book->MaxColumns() - 1, 0.1 * 3));
        if (type == BookType::Xlsx) {
            QVERIFY(second->WriteNum(2, 701, 1.1 * 1.1 * 1.1));
            QVERIFY(second->WriteNum(2, 702, 4.35 * 100));
        }
        QVERIFY2(book->Save(path), qPrintable(book->ErrorMessage()));
    }
    const QJsonObject read = ReadBook(path);
    const QJsonObject sheet = SheetNamed(read, "Numbers");
    QCOMPARE(sheet.value("cells").toArray().size(), values.size() + 1);
    QCOMPARE(CellAt(sheet, 0, 0).value("v").toString(), QStringLiteral("value"));
    int wrong = 0;
    QString first;
    const QHash<QPair<int, int>, QJsonObject> cells = CellsByPosition(sheet);
    for (int i = 0; i < values.size(); ++i) {
        const double v = cells.value({i + 1, i % 3}).value("v").toDouble(std::nan(""));
        if (std::memcmp(&v, &values.at(i), sizeof v) != 0 && !(v == 0 && values.at(i) == 0)) {
            if (wrong++ == 0)
                first = QStringLiteral("%1 read back as %2").arg(values.at(i), 0, 'g', 17).arg(v, 0, 'g', 17);
        }
    }
    QVERIFY2(wrong == 0, qPrintable(QStringLiteral("%1 of %2 values differ; %3").arg(wrong).arg(values.size()).arg(first)));
    const QJsonObject more = SheetNamed(read, "More");
    QVERIFY(CellAt(more, 0, 0).value("v").toDouble() == 0.1 + 0.2);
    QVERIFY(CellAt(more, 0, 1).value("v").toDouble() == 42.0);
    QVERIFY(CellAt(more, 1, 26).value("v").toDouble() == 1.1 * 1.1);
    QCOMPARE(CellAt(more, 1, 27).value("v").toString(), QStringLiteral("between"));
    QVERIFY(CellAt(more, 1, type == BookType::Xlsx ? 16383 : 255).value("v").toDouble() == 0.1 * 3);
    if (type == BookType::Xlsx) {
        QVERIFY(CellAt(more, 2, 701).value("v").toDouble() == 1.1 * 1.1 * 1.1);
        QVERIFY(CellAt(more, 2, 702).value("v").toDouble() == 4.35 * 100);
    }
}

void TestSpreadsheetBook::textsAndFormatsAcrossSheets_data() { reportReadsBack_data(); }

// Texts first used on a later sheet, shared by several sheets, with XML's own
// characters, a cell written twice, equal formats and an empty sheet: every
// cell reads back with its own text and format.
void TestSpreadsheetBook::textsAndFormatsAcrossSheets()
{
    QFETCH(BookType, type);
    QTemporaryDir dir;
    const QString path = dir.filePath("texts" + Suffix(type));
    const QString markup = QStringLiteral("a & b < c > d \"e\" 'f' </t></si>");
    {
        BookHolder book(type);
        Font* bold = book->AddFont();
        bold->SetBold(true);
        Format* first = book->AddFormat();
        first->SetFont(bold);
        Format* same = book->AddFormat();
        same->SetFont(bold);
        Format* wrap = book->AddFormat();
        wrap->SetWrap(true);
        Sheet* numbers = book->AddSheet(QStringLiteral("Numbers"));
        Sheet* empty = book->AddSheet(QStringLiteral("Empty"));
        Sheet* texts = book->AddSheet(QStringLiteral("Texts"));
        Sheet* more = book->AddSheet(QStringLiteral("More"));
        QVERIFY(numbers && empty && texts && more);
        QVERIFY(numbers->WriteNum(0, 0, 0.1 + 0.2, wrap));
        QVERIFY(numbers->WriteStr(3, 2, QString())); // no text, no format: nothing to store
        QVERIFY(texts->WriteStr(20, 3, markup, same));
        QVERIFY(texts->WriteStr(20, 1, QStringLiteral("shared")));
        QVERIFY(texts->WriteStr(40, 0, QStringLiteral("replaced")));
        QVERIFY(texts->WriteNum(40, 0, 7.25, first));
        QVERIFY(more->WriteStr(0, 0, QStringLiteral("shared"), first));
        QVERIFY(more->WriteStr(1, 0, markup, wrap));
        QVERIFY2(book->Save(path), qPrintable(book->ErrorMessage()));
    }
    const QJsonObject read = ReadBook(path);
    QCOMPARE(read.value("sheets").toArray().size(), 4);
    const QJsonObject numbers = SheetNamed(read, "Numbers");
    QVERIFY(CellAt(numbers, 3, 2).value("v").toString().isEmpty());
    QVERIFY(CellAt(numbers, 0, 0).value("v").toDouble() == 0.1 + 0.2);
    QCOMPARE(CellAt(numbers, 0, 0).value("wrap").toBool(), true);
    QCOMPARE(SheetNamed(read, "Empty").value("cells").toArray().size(), 0);

    const QJsonObject texts = SheetNamed(read, "Texts");
    QCOMPARE(texts.value("cells").toArray().size(), 3);
    QCOMPARE(CellAt(texts, 20, 3).value("v").toString(), markup);
    QCOMPARE(CellAt(texts, 20, 3).value("bold").toBool(), true);
    QCOMPARE(CellAt(texts, 20, 1).value("v").toString(), QStringLiteral("shared"));
    QCOMPARE(CellAt(texts, 20, 1).value("bold").toBool(), false);
    QCOMPARE(CellAt(texts, 40, 0).value("t").toString(), QStringLiteral("n"));
    QCOMPARE(CellAt(texts, 40, 0).value("v").toDouble(), 7.25);
    QCOMPARE(CellAt(texts, 40, 0).value("bold").toBool(), true);

    const QJsonObject more = SheetNamed(read, "More");
    QCOMPARE(CellAt(more, 0, 0).value("v").toString(), QStringLiteral("shared"));
    QCOMPARE(CellAt(more, 0, 0).value("bold").toBool(), true);
    QCOMPARE(CellAt(more, 1, 0).value("v").toString(), markup);
    QCOMPARE(CellAt(more, 1, 0).value("wrap").toBool(), true);
    QCOMPARE(CellAt(more, 1, 0).value("bold").toBool(), false);
}

void TestSpreadsheetBook::nonFiniteNumbersAreRefused()
{
    for (const BookType type : {BookType::Xls, BookType::Xlsx}) {
        QTemporaryDir dir;
        const QString path = dir.filePath("numbers" + Suffix(type));
        BookHolder book(type);
        Sheet* sheet = book->AddSheet(QStringLiteral("Piper"));
        QVERIFY(sheet);
        QVERIFY(sheet->WriteNum(0, 0, 1.5));
        QVERIFY(!sheet->WriteNum(0, 0, std::numeric_limits<double>::quiet_NaN()));
        QVERIFY(!sheet->WriteNum(0, 1, std::numeric_limits<double>::infinity()));
        QVERIFY(!sheet->WriteNum(0, 2, -std::numeric_limits<double>::infinity()));
        QVERIFY(!book->ErrorMessage().isEmpty());
        QVERIFY2(book->Save(path), qPrintable(book->ErrorMessage()));
        const QJsonObject read = SheetNamed(ReadBook(path), "Piper");
        QCOMPARE(read.value("cells").toArray().size(), 1);
        QCOMPARE(CellAt(read, 0, 0).value("v").toDouble(), 1.5);
    }
}

void TestSpreadsheetBook::objectsOfAnotherBookAreRefused()
{
    QTemporaryDir dir;
    BookHolder book(BookType::Xlsx);
    BookHolder other(BookType::Xlsx);
    Format* foreign = other->AddFormat();
    Font* foreignFont = other->AddFont();
    Format* own = book->AddFormat();
    QVERIFY(!own->SetFont(foreignFont));
    QVERIFY(own->SetFont(book->AddFont()));
    QVERIFY(!own->SetNumFormat(other->AddCustomNumFormat(QStringLiteral("0.000"))));
    Sheet* sheet = book->AddSheet(QStringLiteral("Sheet1"));
    QVERIFY(sheet);
    QVERIFY(!sheet->WriteStr(0, 0, QStringLiteral("x"), foreign));
    QVERIFY(!book->Save(dir.filePath("foreign.xlsx")));
    QVERIFY(book->ErrorMessage().contains(QStringLiteral("another book")));
}

void TestSpreadsheetBook::numberFormats()
{
    BookHolder book(BookType::Xls);
    const int id = book->AddCustomNumFormat(QStringLiteral("mm/dd/yyyy hh:mm:ss"));
    QCOMPARE(id, int(Format::FirstCustomNumFormat));
    QCOMPARE(book->AddCustomNumFormat(QStringLiteral("mm/dd/yyyy hh:mm:ss")), id);
    QCOMPARE(book->AddCustomNumFormat(QStringLiteral("0.00")), id + 1);
    QCOMPARE(book->AddCustomNumFormat(QString()), 0);
    Format* format = book->AddFormat();
    QVERIFY(format->SetNumFormat(Format::NumFormatDate));
    QVERIFY(!format->SetNumFormat(id + 2));
    QVERIFY(!format->SetNumFormat(-1));
    QCOMPARE(format->NumFormat(), int(Format::NumFormatDate));
    QVERIFY(!format->SetPatternForegroundColor(64));
    QVERIFY(!book->AddFont()->SetColor(7));
    QVERIFY(!book->AddFont()->SetSize(0));
}

void TestSpreadsheetBook::failedSaveKeepsExistingFile_data() { reportReadsBack_data(); }

void TestSpreadsheetBook::failedSaveKeepsExistingFile()
{
    QFETCH(BookType, type);
    QTemporaryDir dir;
    const QString path = dir.filePath("kept" + Suffix(type));
    {
        BookHolder good(type);
        QVERIFY(good->AddSheet(QStringLiteral("Good"))->WriteStr(0, 0, QStringLiteral("first version")));
        QVERIFY(good->Save(path));
    }
    const QByteArray before = FileBytes(path);
    QVERIFY(!before.isEmpty());

    BookHolder bad(type);
    Sheet* sheet = bad->AddSheet(QStringLiteral("Bad"));
    QVERIFY(sheet->WriteStr(0, 0, QStringLiteral("second version")));
    QVERIFY(!sheet->WriteNum(bad->MaxRows(), 0, 1.0));
    QVERIFY(!bad->Save(path));
    QCOMPARE(FileBytes(path), before);

    BookHolder empty(type);
    QVERIFY(!empty->Save(path));
    QVERIFY(empty->ErrorMessage().contains(QStringLiteral("no sheet")));
    QCOMPARE(FileBytes(path), before);

    BookHolder elsewhere(type);
    elsewhere->AddSheet(QStringLiteral("S"));
    const QString missing = dir.filePath("no/such/folder/book" + Suffix(type));
    QVERIFY(!elsewhere->Save(missing));
    QVERIFY2(elsewhere->ErrorMessage().contains(QStringLiteral("book") + Suffix(type)),
             qPrintable(elsewhere->ErrorMessage()));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept" + Suffix(type)});

    // The good book saved again over the old file replaces it.
    BookHolder again(type);
    QVERIFY(again->AddSheet(QStringLiteral("Good"))->WriteStr(0, 0, QStringLiteral("third version")));
    QVERIFY(again->Save(path));
    QCOMPARE(CellAt(SheetNamed(ReadBook(path), "Good"), 0, 0).value("v").toString(), QStringLiteral("third version"));
}

// LibreOffice, a third reader, opens both formats and shows the same values.
void TestSpreadsheetBook::libreOfficeReadsBothFormats()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    QMX_REQUIRE(!soffice.isEmpty(), "LibreOffice (libreoffice-calc-nogui) is not installed");
    QTemporaryDir dir;
    QStringList books;
    for (const BookType type : {BookType::Xls, BookType::Xlsx}) {
        const QString path = dir.filePath("lo-" + Suffix(type).mid(1) + Suffix(type));
        BookHolder book(type);
        const ReportFormats f = MakeReportFormats(book.book);
        Sheet* sheet = book->AddSheet(QStringLiteral("Wells"));
        QVERIFY(sheet->SetMerge(0, 0, 0, 2));
        QVERIFY(sheet->WriteStr(0, 0, QStringLiteral("Title"), f.title));
        QVERIFY(sheet->WriteStr(1, 0, kUnicodeText, f.header));
        QVERIFY(sheet->WriteNum(1, 1, 2.25));
        QVERIFY(sheet->WriteNum(1, 2, XUtility::ToExcelSerialDate(15, 3, 2021) + 0.5, f.dateTime));
        QVERIFY(sheet->WriteNum(2, 0, XUtility::ToExcelSerialDate(31, 12, 1999), f.date));
        // Needs all 17 digits, so the .xlsx worksheet is repacked with it.
        QVERIFY(sheet->WriteNum(2, 1, std::numeric_limits<double>::max()));
        QVERIFY(book->Save(path));
        books << path;
    }
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.filePath("lohome")); // a profile of its own
    process.setProcessEnvironment(env);
    // Comma separated, UTF-8 (76), cells as shown.
    const QString outDir = dir.filePath("csv");
    process.start(soffice, QStringList{"--headless", "--norestore", "--convert-to",
                                       "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true",
                                       "--outdir", outDir}
                               + books);
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitCode(), 0);
    for (const QString& path : books) {
        const QString csvPath = outDir + "/" + QFileInfo(path).completeBaseName() + ".csv";
        const QString csv = QString::fromUtf8(FileBytes(csvPath));
        const QStringList lines = csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.size() >= 3, qPrintable(csvPath + ": " + csv + process.readAllStandardError()));
        QCOMPARE(lines.at(0).trimmed(), QStringLiteral("Title,,"));
        QCOMPARE(lines.at(1).trimmed(), QStringLiteral("\"%1\",2.25,03/15/2021 12:00:00").arg(kUnicodeText));
        QVERIFY2(lines.at(2).startsWith(QStringLiteral("12/31/")), qPrintable(lines.at(2)));
        QVERIFY2(lines.at(2).contains(QStringLiteral(",1.7976931348623157E+308")), qPrintable(lines.at(2)));
    }
}

QMX_TEST_MAIN_CORE(TestSpreadsheetBook)
#include "tst_spreadsheetbook.moc"
