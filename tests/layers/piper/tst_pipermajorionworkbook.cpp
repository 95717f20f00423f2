// The "Concentration of Major Ions" workbook in its variants, on fixture
// samples, each written as .xlsx and .xls and read back by openpyxl and
// xlrd: the alkalinity and carbonate rules, 6-digit rounding, labels by the
// id's letter, ids with and without their prefix, "No data" against a
// period without samples, a zero cation sum, unique sheet names, comments in
// non-Latin script, the formats, widths and the title merge.
#include "data/book/book.h"
#include "data/xutility.h"
#include "layers/piper/pipermajorionworkbook.h"
#include "qmxtest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

namespace {

// Reads the file with an independent reader in a separate process and takes the JSON from its
// output. A failure gives an empty object, as does output that is not JSON, so callers find out by
// isEmpty or by checks that fail.
QJsonObject ReadBook(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  {qmxtest::TestDataDir() + QStringLiteral("/spreadsheet/readbook.py"), path});
    // The wait has to come first, because exit status and code mean nothing while the process
    // still runs. It allows five minutes (300000 ms).
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning().noquote() << "reader failed:" << process.readAllStandardError();
        return QJsonObject();
    }
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// An index past the end yields an empty object instead of a crash, and the checks on that sheet
// then fail.
QJsonObject SheetAt(const QJsonObject& book, int index)
{
    return book.value("sheets").toArray().at(index).toObject();
}

// Rows and columns count from 0, so the title is (0, 0). A cell the reader did not list comes back
// as an empty object, which Has() turns into false.
QJsonObject Cell(const QJsonObject& sheet, int row, int col)
{
    for (const QJsonValue& cell : sheet.value("cells").toArray()) {
        const QJsonObject c = cell.toObject();
        if (c.value("r").toInt() == row && c.value("c").toInt() == col)
            return c;
    }
    return QJsonObject();
}

bool Has(const QJsonObject& sheet, int row, int col)
{
    return !Cell(sheet, row, col).isEmpty();
}

// Going through QVariant lets numbers read as text too, so a sample id compares with "501" whether
// it was stored as text or number. A missing cell gives an empty string, which noSamples() relies
// on.
QString Text(const QJsonObject& sheet, int row, int col)
{
    return Cell(sheet, row, col).value("v").toVariant().toString();
}

// A missing cell or one holding text reads as 0; pair it with Has() where that difference matters.
double Number(const QJsonObject& sheet, int row, int col)
{
    return Cell(sheet, row, col).value("v").toDouble();
}

// The fixed ions are whole milliequivalents: SO4 48 * 2 / 96 = 1, Cl 1, Ca 2, Mg 2, Na 1 and K 1,
// so the cation sum is 6. Only the carbonate species vary, and -1 stands for a missing one.
PiperWorkbookSample Sample(double CaCO3, double CO3, double HCO3)
{
    PiperWorkbookSample s;
    s.sampleId = 501;
    // An afternoon time, so that 12-hour and 24-hour texts differ, with each part below 10 except
    // the hour to show the leading zeros.
    s.milliseconds = XUtility::DateTimeToSeconds(QDateTime(QDate(2022, 10, 3), QTime(14, 5, 9))) * 1000.0;
    s.CaCO3 = CaCO3;
    s.CO3 = CO3;
    s.HCO3 = HCO3;
    s.SO4 = 48;
    s.Cl = 35.45;
    s.Ca = 40.08;
    s.Mg = 24.31;
    s.Na = 22.99;
    s.K = 39.1;
    return s;
}

// A name that matches none of the comparisons gets the single-site layer variant, so a misspelt
// name in a data row does not fail here.
PiperWorkbookVariant VariantNamed(const QString& name)
{
    if (name == "multi-well")
        return PiperWorkbookVariant::MultiWell();
    if (name == "single-well")
        return PiperWorkbookVariant::SingleWell();
    if (name == "single-station")
        return PiperWorkbookVariant::SingleStation();
    if (name == "multi-station")
        return PiperWorkbookVariant::MultiStation();
    if (name == "layer multi-site")
        return PiperWorkbookVariant::LayerMultiSite();
    return PiperWorkbookVariant::LayerSingleSite();
}

} // namespace

class TestPiperMajorIonWorkbook : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void carbonateRules_data();
    void carbonateRules();
    void identityRows_data();
    void identityRows();
    void noSamples_data();
    void noSamples();
    void zeroCationSum_data();
    void zeroCationSum();
    void uniqueSheetNames_data();
    void uniqueSheetNames();

private:
    // Writes the sites and reads the book back.
    QJsonObject Written(const PiperWorkbookVariant& variant, const std::vector<PiperWorkbookSite>& sites,
                        const QString& suffix);
    // Removes the written books when the test object goes.
    QTemporaryDir m_dir;
    // Numbers the files so that no book overwrites an earlier one.
    int m_files = 0;
};

// Qt Test runs this first and skips the other tests when it fails, so they can count on the
// directory.
void TestPiperMajorIonWorkbook::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Returns an empty object when the book cannot be created, written or saved, or when the reader
// fails; callers need no separate error path.
QJsonObject TestPiperMajorIonWorkbook::Written(const PiperWorkbookVariant& variant,
                                               const std::vector<PiperWorkbookSite>& sites, const QString& suffix)
{
    QString path = m_dir.filePath(QStringLiteral("book%1.%2").arg(++m_files).arg(suffix));
    // The path is all that is passed, so its suffix is what selects between the two formats.
    Spreadsheet::Book* book = XUtility::CreateSpreadsheetBook(path);
    if (!book)
        return QJsonObject();
    QString error;
    // Both results are kept and judged only after Release(), so the book is released whether or
    // not writing or saving worked, and before the file is read.
    const bool written = WritePiperMajorIonWorkbook(book, variant, sites, &error);
    const bool saved = book->Save(path);
    book->Release();
    if (!written || !saved)
        return QJsonObject();
    return ReadBook(path);
}

void TestPiperMajorIonWorkbook::carbonateRules_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<double>("caco3");
    QTest::addColumn<double>("co3");
    QTest::addColumn<double>("hco3");
    // Columns 2 to 4 hold CaCO3, CO3 and HCO3 in mg/L and 11 to 13 the same in meq/L. Listing the
    // filled ones also states that the others must be empty.
    QTest::addColumn<QList<int>>("written");   // of columns 2-4 and 11-13
    QTest::addColumn<double>("alkalinity"); // meq/L, behind column 20
    for (const QString suffix : {"xlsx", "xls"}) {
        // Alkalinity from HCO3 (122.02 mg/L, 2 meq) with CaCO3 missing.
        QTest::addRow("multi-well, no CaCO3, %s", qPrintable(suffix))
            << "multi-well" << suffix << -1.0 << 0.0 << 122.02 << QList<int>{4, 13} << 2.0;
        // The single-site rule writes a CO3 of 0 (not negative).
        QTest::addRow("single-well, no CaCO3, %s", qPrintable(suffix))
            << "single-well" << suffix << -1.0 << 0.0 << 122.02 << QList<int>{3, 4, 13} << 2.0;
        // A CaCO3 of exactly 0 is the alkalinity although its cells stay empty.
        QTest::addRow("multi-station, CaCO3 0, %s", qPrintable(suffix))
            << "multi-station" << suffix << 0.0 << 30.005 << 61.01 << QList<int>{3, 4, 12, 13} << 0.0;
        // Negative CO3 and HCO3 are missing, so only CaCO3 appears, in columns 2 and 11; 100.09
        // mg/L is 2 meq.
        QTest::addRow("single-station, CaCO3 100.09, %s", qPrintable(suffix))
            << "single-station" << suffix << 100.09 << -1.0 << -1.0 << QList<int>{2, 11} << 2.0;
    }
}

void TestPiperMajorIonWorkbook::carbonateRules()
{
    QFETCH(QString, variant);
    QFETCH(QString, suffix);
    QFETCH(double, caco3);
    QFETCH(double, co3);
    QFETCH(double, hco3);
    QFETCH(QList<int>, written);
    QFETCH(double, alkalinity);
    const PiperWorkbookVariant v = VariantNamed(variant);
    // The stray spaces in the name are deliberate: the last check expects them simplified to "Mill
    // Creek".
    PiperWorkbookSite site;
    site.id = QStringLiteral("14");
    site.name = QStringLiteral("  Mill   Creek ");
    site.aliasName = QStringLiteral("State Well Number");
    PiperWorkbookSample s = Sample(caco3, co3, hco3);
    s.SO4 = 12.3456789 * 2; // rounds to 24.6914
    s.comments = QStringLiteral("  水质 Ωmega  sample ");
    site.samples = {s};
    const QJsonObject book = Written(v, {site}, suffix);
    QVERIFY(!book.isEmpty());
    const QJsonObject sheet = SheetAt(book, 0);
    // The alias row pushes everything below it down by one, so the first sample is in row 7
    // instead of 6, with the headings directly above.
    const int first = v.aliasRow ? 7 : 6;
    QCOMPARE(Text(sheet, first - 1, 0), QStringLiteral("Sample ID"));
    // Checks the empty cells as well as the filled ones, which is where the variants differ.
    for (int c : {2, 3, 4, 11, 12, 13})
        QVERIFY2(Has(sheet, first, c) == written.contains(c), qPrintable(QString::number(c)));
    // 122.02 gives 2 and 61.01 gives 1 meq/L.
    if (written.contains(13))
        QVERIFY(std::fabs(Number(sheet, first, 13) - hco3 / 61.01) < 1e-9);
    // 12.3456789 * 2 is 24.6913578, and six significant digits leave 24.6914.
    QCOMPARE(Number(sheet, first, 5), 24.6914);
    // The milliequivalents follow from the rounded concentration, so the expected value starts
    // from 24.6914 too: about 0.5144.
    const double so4 = 24.6914 * 2 / 96;
    // The 1 is Cl, 35.45 / 35.45. With alkalinity 2 the share is 2 / 3.5144, about 56.909 %; with
    // alkalinity 0 it is 0.
    QVERIFY(std::fabs(Number(sheet, first, 20) - alkalinity / (alkalinity + so4 + 1) * 100) < 1e-4);
    // Cation sum 6: Ca 2, Mg 2, Na 1, K 1.
    QVERIFY(std::fabs(Number(sheet, first, 24) - 100.0 / 3) < 1e-6);
    QVERIFY(std::fabs(Number(sheet, first, 23) - 100.0 / 3) < 1e-6);
    // Sample id as text or number, and the date text.
    QCOMPARE(Cell(sheet, first, 0).value("t").toString(), v.sampleIdAsText ? QStringLiteral("s") : QStringLiteral("n"));
    // The variant that writes ids as text also writes a 12-hour time with PM; the number format
    // below is the same for both.
    QCOMPARE(Text(sheet, first, 1), v.sampleIdAsText ? QStringLiteral("10/03/2022 02:05:09 PM")
                                                     : QStringLiteral("10/03/2022 14:05:09"));
    QCOMPARE(Cell(sheet, first, 1).value("numFmt").toString(), QStringLiteral("mm/dd/yyyy hh:mm:ss"));
    // Comments as they are, non-Latin script kept; single-site simplified.
    QCOMPARE(Text(sheet, first, 26), v.simplifyComments ? s.comments.simplified() : s.comments);
    // The frame: title merged over 27 columns, formats, widths.
    QCOMPARE(Text(sheet, 0, 0), QStringLiteral("Concentration of Major Ions"));
    QVERIFY(Cell(sheet, 0, 0).value("bold").toBool());
    QCOMPARE(Cell(sheet, 0, 0).value("size").toDouble(), 16.0);
    QCOMPARE(Cell(sheet, 0, 0).value("fill").toString(), QStringLiteral("solid"));
    // First row, first column, last row, last column: row 0 from column 0 to 26. The next check
    // makes sure that it is the only merge.
    QVERIFY(sheet.value("merges").toArray().contains(QJsonArray({0, 0, 0, 26})));
    QCOMPARE(sheet.value("merges").toArray().size(), 1);
    QCOMPARE(Cell(sheet, first - 1, 5).value("border").toString(), QStringLiteral("thin"));
    QVERIFY(Cell(sheet, first - 1, 5).value("wrap").toBool());
    // Compared within one unit, so that small differences in the stored widths pass for both
    // formats.
    QVERIFY(std::fabs(sheet.value("widths").toObject().value("3").toDouble() - 16) < 1);
    QVERIFY(std::fabs(sheet.value("widths").toObject().value("26").toDouble() - 150) < 1);
    QCOMPARE(Text(sheet, 3, 1), QStringLiteral("Mill Creek"));
}

// headingRow is the row of the column headings, 5 without an alias row and 6 with one.
void TestPiperMajorIonWorkbook::identityRows_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("idText");
    QTest::addColumn<int>("headingRow");
    QTest::newRow("layer station, lower case") << "layer multi-site" << "s12" << "Station ID" << "s12" << 5;
    QTest::newRow("layer well") << "layer multi-site" << "W7" << "Well ID" << "W7" << 5;
    // The single-site layer book drops the letter from the displayed id, while the multi-site rows
    // above keep it.
    QTest::newRow("layer single station") << "layer single-site" << "s12" << "Station ID" << "12" << 5;
    // An id without a letter, which shows that this variant takes its label from the station kind
    // and not from the id.
    QTest::newRow("multi-station, always station") << "multi-station" << "40" << "Station ID" << "40" << 5;
    QTest::newRow("multi-well, alias row") << "multi-well" << "14" << "Well ID" << "14" << 6;
}

void TestPiperMajorIonWorkbook::identityRows()
{
    QFETCH(QString, variant);
    QFETCH(QString, id);
    QFETCH(QString, label);
    QFETCH(QString, idText);
    QFETCH(int, headingRow);
    PiperWorkbookSite site;
    site.id = id;
    site.aliasName = QStringLiteral("State Well Number");
    site.samples = {Sample(100.09, 0, 0)};
    const QJsonObject sheet = SheetAt(Written(VariantNamed(variant), {site}, "xlsx"), 0);
    // The sheet is named by the full id, even where the id cell shows it without its letter: "s12"
    // against "12".
    QCOMPARE(sheet.value("name").toString(), id);
    QCOMPARE(Text(sheet, 2, 0), label);
    QCOMPARE(Text(sheet, 2, 1), idText);
    QCOMPARE(Text(sheet, 3, 0), label == "Station ID" ? QStringLiteral("Station Name") : QStringLiteral("Well Name"));
    QCOMPARE(Text(sheet, headingRow, 0), QStringLiteral("Sample ID"));
    // Only books with an alias row have this line. The site sets the alias's name but no alias,
    // hence "N/A".
    if (headingRow == 6) {
        QCOMPARE(Text(sheet, 4, 0), QStringLiteral("State Well Number"));
        QCOMPARE(Text(sheet, 4, 1), QStringLiteral("N/A"));
    }
}

// The marker depends on the variant as well as on hasRecords: multi-site books tell a site with no
// records from one with none in the period, whereas the single-well row expects a lower-case "no
// data" even with hasRecords true.
void TestPiperMajorIonWorkbook::noSamples_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<bool>("hasRecords");
    QTest::addColumn<QString>("marker"); // empty: the headings alone
    QTest::newRow("multi-well, no records") << "multi-well" << false << "No data";
    QTest::newRow("multi-well, none in the period") << "multi-well" << true << "";
    QTest::newRow("multi-station, no records") << "multi-station" << false << "No data";
    QTest::newRow("single-well, no rows") << "single-well" << true << "no data";
}

void TestPiperMajorIonWorkbook::noSamples()
{
    QFETCH(QString, variant);
    QFETCH(bool, hasRecords);
    QFETCH(QString, marker);
    const PiperWorkbookVariant v = VariantNamed(variant);
    PiperWorkbookSite site;
    site.id = QStringLiteral("9");
    site.hasRecords = hasRecords;
    for (const QString suffix : {"xlsx", "xls"}) {
        const QJsonObject sheet = SheetAt(Written(v, {site}, suffix), 0);
        const int first = v.aliasRow ? 7 : 6;
        // The headings must be there to the last column, 26, even when no sample follows.
        QCOMPARE(Text(sheet, first - 1, 26), QStringLiteral("Comments"));
        // An empty marker matches a missing cell, because Text() returns an empty string for it.
        QCOMPARE(Text(sheet, first, 0), marker);
    }
}

void TestPiperMajorIonWorkbook::zeroCationSum_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("xlsx") << "xlsx";
    QTest::newRow("xls") << "xls";
}

void TestPiperMajorIonWorkbook::zeroCationSum()
{
    QFETCH(QString, suffix);
    PiperWorkbookSite site;
    site.id = QStringLiteral("14");
    // CaCO3 of 100.09 gives alkalinity 2 beside SO4 1 and Cl 1, so the anion side stays valid at 2
    // / 4 = 50 %.
    PiperWorkbookSample s = Sample(100.09, -1, -1);
    s.Ca = s.Mg = s.Na = s.K = 0;
    site.samples = {s};
    const QJsonObject sheet = SheetAt(Written(PiperWorkbookVariant::MultiWell(), {site}, suffix), 0);
    // The cation share cells 23 to 25 stay empty, since dividing by a sum of 0 gives no share.
    for (int c : {23, 24, 25})
        QVERIFY(!Has(sheet, 7, c));
    QCOMPARE(Number(sheet, 7, 20), 50.0);
    QCOMPARE(Number(sheet, 7, 16), 0.0);
}

void TestPiperMajorIonWorkbook::uniqueSheetNames_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("xlsx") << "xlsx";
    QTest::newRow("xls") << "xls";
}

void TestPiperMajorIonWorkbook::uniqueSheetNames()
{
    QFETCH(QString, suffix);
    // Two wells with one cross-reference id, a well without one ("NA_2")
    // beside a real id "NA_2", and a name the book refuses.
    std::vector<PiperWorkbookSite> sites(5);
    // "NA_2" and "na_2" differ only in case and still count as the same sheet name.
    const QStringList names{"QWA-7", "QWA-7", "NA_2", "na_2", "a/b?"};
    for (int i = 0; i < 5; ++i) {
        // The ids 20 to 24 are all different, so a clash can come only from the sheet names.
        sites[size_t(i)].id = QString::number(20 + i);
        sites[size_t(i)].sheetName = names.at(i);
        // This row moves the headings of a multi-well book from row 6 to 7 and its first sample
        // from 7 to 8, the rows checked at the end.
        sites[size_t(i)].crossReferenceRow = true;
        sites[size_t(i)].crossReference = names.at(i);
        sites[size_t(i)].samples = {Sample(100.09, 0, 0)};
    }
    const QJsonObject book = Written(PiperWorkbookVariant::MultiWell(), sites, suffix);
    QStringList read;
    for (const QJsonValue& sheet : book.value("sheets").toArray())
        read << sheet.toObject().value("name").toString();
    // The first to use a name keeps it and a later one gets " (2)" with its own case kept, so
    // "na_2" becomes "na_2 (2)". The two characters refused in "a/b?" each become an underscore.
    QCOMPARE(read, QStringList({"QWA-7", "QWA-7 (2)", "NA_2", "na_2 (2)", "a_b_"}));
    // Every sheet has its rows: nothing was written to a refused one.
    for (int i = 0; i < 5; ++i) {
        const QJsonObject sheet = SheetAt(book, i);
        QCOMPARE(Text(sheet, 5, 0), QStringLiteral("AGCY XREF ID:"));
        QCOMPARE(Text(sheet, 7, 0), QStringLiteral("Sample ID"));
        QCOMPARE(Text(sheet, 8, 0), QStringLiteral("501"));
    }
}

QMX_TEST_MAIN_CORE(TestPiperMajorIonWorkbook)
#include "tst_pipermajorionworkbook.moc"
