// The report workbooks' formats: what each one looks like, the order the
// book receives its fonts and formats in, and a report's own date format.
#include "data/book/book.h"
#include "data/book/font.h"
#include "data/book/format.h"
#include "data/book/reportformats.h"
#include "qmxtest.h"

using namespace Spreadsheet;

Q_DECLARE_METATYPE(Spreadsheet::BookType)

namespace {

struct BookHolder
{
    explicit BookHolder(BookType type) : book(new Book(type)) {}
    ~BookHolder() { book->Release(); }
    Book* book;
};

} // namespace

class TestReportFormats : public QObject
{
    Q_OBJECT
private slots:
    void looksAsReportsShowThem_data();
    void looksAsReportsShowThem();
    void aReportGivesItsOwnDateFormat();
};

void TestReportFormats::looksAsReportsShowThem_data()
{
    QTest::addColumn<BookType>("type");
    QTest::newRow("xls") << BookType::Xls;
    QTest::newRow("xlsx") << BookType::Xlsx;
}

void TestReportFormats::looksAsReportsShowThem()
{
    QFETCH(BookType, type);
    BookHolder holder(type);
    Book* book = holder.book;
    const int fonts = book->FontCount();
    const int formats = book->FormatCount();
    const ReportFormats f = ReportFormats::Make(book);

    // Two fonts and four formats, in the documented order.
    QCOMPARE(book->FontCount(), fonts + 2);
    QCOMPARE(book->IndexOfFont(f.titleFont), fonts);
    QCOMPARE(book->IndexOfFont(f.boldFont), fonts + 1);
    QCOMPARE(book->FormatCount(), formats + 4);
    QCOMPARE(book->IndexOfFormat(f.header), formats);
    QCOMPARE(book->IndexOfFormat(f.title), formats + 1);
    QCOMPARE(book->IndexOfFormat(f.left), formats + 2);
    QCOMPARE(book->IndexOfFormat(f.date), formats + 3);

    QVERIFY(f.titleFont->Bold());
    QCOMPARE(f.titleFont->Size(), 16);
    QCOMPARE(f.titleFont->Color(), 9);
    QVERIFY(f.boldFont->Bold());

    QCOMPARE(f.header->GetFont(), f.boldFont);
    QCOMPARE(f.header->Border(), BorderStyle::Thin);
    QCOMPARE(f.header->Fill(), FillPattern::Solid);
    QCOMPARE(f.header->PatternForegroundColor(), 13);
    QCOMPARE(f.header->AlignHorizontal(), AlignH::Center);
    QCOMPARE(f.header->AlignVertical(), AlignV::Center);
    QVERIFY(f.header->Wrap());

    QCOMPARE(f.title->GetFont(), f.titleFont);
    QCOMPARE(f.title->Fill(), FillPattern::Solid);
    QCOMPARE(f.title->PatternForegroundColor(), 32);
    QCOMPARE(f.title->AlignHorizontal(), AlignH::Left);
    QVERIFY(!f.title->Wrap());

    QCOMPARE(f.left->AlignHorizontal(), AlignH::Left);
    QCOMPARE(f.left->Fill(), FillPattern::None);

    QVERIFY(book->HasCustomNumFormat(f.date->NumFormat()));
    QCOMPARE(book->CustomNumFormats().at(f.date->NumFormat()), QStringLiteral("mm/dd/yyyy hh:mm:ss"));
}

void TestReportFormats::aReportGivesItsOwnDateFormat()
{
    BookHolder holder(BookType::Xls);
    Book* book = holder.book;
    Format* own = nullptr;
    const ReportFormats f = ReportFormats::Make(book, [&own](Book* b) {
        own = b->AddFormat();
        own->SetNumFormat(Format::NumFormatDate);
        return own;
    });
    QVERIFY(own);
    QCOMPARE(f.date, own);
    QCOMPARE(f.date->NumFormat(), int(Format::NumFormatDate));
    // The default date-time text was never added.
    QVERIFY(book->CustomNumFormats().empty());
}

QMX_TEST_MAIN_CORE(TestReportFormats)
#include "tst_reportformats.moc"
