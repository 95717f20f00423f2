// The water-quality report: its two SQL texts, the assembly of sample rows
// from the query's answer, the query run on the demo of the local data
// service for users who may and may not see a well, the workbook read back
// as .xlsx and .xls, the analyte limit and the dialog's screenshot.
#include "charts/chartoptions.h"
#include "data/book/book.h"
#include "data/book/sheet.h"
#include "data/xutility.h"
#include "groundwaterfixture.h"
#include "layers/groundwater/xgroundwaterqualityreportdialog.h"
#include "layers/wells/wellaccessconditions.h"
#include "layers/wells/zstationdata.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxbook.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/xutility_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTableWidget>

#include <memory>

namespace {
// UserID values in the demo database. They go to ServiceUser and into the SQL that reads a user's
// roles and organization.
const int kAdmin = 1;
const int kDemo = 2;
const int kViewer = 3;

using qmxbook::ReadBook;
using qmxbook::Text;

// The cell texts of a sheet of our book, "row,col" -> text or number.
QMap<QString, QString> Cells(const Spreadsheet::Book& book, const Spreadsheet::Sheet& sheet)
{
    QMap<QString, QString> cells;
    // The map key packs row and column into one value, which RowOf() and ColOf() take apart again.
    for (const auto& entry : sheet.Cells()) {
        const QString at = QStringLiteral("%1,%2").arg(Spreadsheet::Sheet::RowOf(entry.first))
                               .arg(Spreadsheet::Sheet::ColOf(entry.first));
        // A text cell holds an index into the book's shared text list, not the text itself.
        // Numbers are printed with 12 significant digits, so 12.346 comes back as "12.346" and a
        // date serial keeps its time of day.
        cells.insert(at, entry.second.isText ? book.Texts().at(entry.second.textIndex) : QString::number(entry.second.number, 'g', 12));
    }
    return cells;
}
} // namespace

class TestGWQualityReport : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase() once before the other slots and cleanupTestCase() once after
    // them, so the tests share one running service.
    void initTestCase();
    void cleanupTestCase();
    void queryText_data();
    void queryText();
    void groupSqlQuotesTheGuid();
    void sampleRows_data();
    void sampleRows();
    void sampleDates_data();
    void sampleDates();
    void queryOnTheDemo_data();
    void queryOnTheDemo();
    void report_data();
    void report();
    void noonRoundOnTheDemo();
    void analyteLimit_data();
    void analyteLimit();
    void dialogChoices_data();
    void dialogChoices();
    void dialogScreenshot();

private:
    // Replaces the fixture's lists with the ones the demo service holds, for tests that compare
    // names and units with the database.
    void FillLists(gwtest::GroundwaterState& lists) const;
    // The members are declared in the order they depend on each other: the client needs the
    // server's endpoint and the user holds on to the client. cleanupTestCase() releases them in
    // reverse.
    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    // Takes the report files; the directory is removed together with the test object.
    QTemporaryDir m_dir;
};

void TestGWQualityReport::initTestCase()
{
    m_server = std::make_unique<qmxtest::DataService>();
    QMX_START_DATASERVICE(*m_server);
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    // Takes a raw pointer, so m_client has to outlive m_user. The tests start as the demo user.
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), kDemo);
    m_retrievers = std::make_unique<qmxtest::Retrievers>();
}

void TestGWQualityReport::cleanupTestCase()
{
    // Reverse order of creation: what talks to the service goes before the client, and the client
    // before the server.
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.reset();
}

void TestGWQualityReport::FillLists(gwtest::GroundwaterState& lists) const
{
    // Runs a query of two columns and splits each row at its first tab. The second section() has
    // no end index, so a further tab in a name would stay part of the name.
    auto rows = [](const QString& sql) {
        QList<QPair<QString, QString>> pairs;
        for (const QString& row : XUtility::GetContent(sql, 2, true))
            pairs.append(qMakePair(row.section(QLatin1Char('\t'), 0, 0).trimmed(),
                                   row.section(QLatin1Char('\t'), 1).trimmed()));
        return pairs;
    };
    // Kept as a list of ID and name in the order of the names, unlike the lists below, which are
    // looked up by key.
    lists.analytes = rows("SELECT AnalyteID, Name from Analyte order by Name");
    // The pair is turned round on insertion: the analyte's name is the key and its unit ID the
    // value. The unit list below leads on from that ID to the abbreviation, which is how a heading
    // such as "Arsenic [ug/L]" can be put together.
    for (const auto& r : rows("SELECT UnitID, Name from Analyte order by UnitID"))
        lists.lists[XGroundwaterState::AnalyteUnitIds].insert(r.second, r.first);
    for (const auto& r : rows("SELECT UnitID, Abbreviation from [Unit] where UnitTypeID = 5 or UnitTypeID = 9 order by UnitID"))
        lists.lists[XGroundwaterState::WQUnits].insert(r.first, r.second);
    // Emptied first, so that just the service's methods and the entry for 0 remain.
    lists.lists[XGroundwaterState::MeasurementMethods].clear();
    for (const auto& r : rows("SELECT MeasurementMethodID, Name from MeasurementMethod order by Name"))
        lists.lists[XGroundwaterState::MeasurementMethods].insert(r.first, r.second);
    // Method 0 stands for no restriction: queryText() expects no method filter for it, and the
    // report prints "All".
    lists.lists[XGroundwaterState::MeasurementMethods].insert("0", "All");
    // The short qualifier and its full name are kept apart, because a report cell uses one or the
    // other: the short one beside a detection limit, the full one when a result has neither value
    // nor limit.
    for (const auto& r : rows("SELECT ResultQualifierID, Qualifier from ResultQualifier order by Qualifier"))
        lists.lists[XGroundwaterState::Qualifiers].insert(r.first, r.second);
    for (const auto& r : rows("SELECT ResultQualifierID, [Name] from ResultQualifier"))
        lists.lists[XGroundwaterState::QualifierNames].insert(r.first, r.second);
}

void TestGWQualityReport::queryText_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("filter");
    // Method 0 adds nothing to the where clause; another method adds one condition between the
    // site join and the well.
    QTest::newRow("all methods") << 0 << "";
    QTest::newRow("method 2") << 2 << " and sr.MeasurementMethodID = 2";
}

void TestGWQualityReport::queryText()
{
    QFETCH(int, method);
    QFETCH(QString, filter);
    // The analytes 4 and 5 each become an insert into a table variable that the select joins, so
    // the statement grows by one insert per analyte. The access condition is passed in as ready
    // SQL and lands in the where clause unchanged.
    const QString sql = XGroundwaterQualityReportDialog::ResultsQuery({4, 5}, method, 6, "(1 = 1)", QDate(2022, 9, 1),
                                                                      QDate(2022, 11, 30));
    // The text is compared character by character, double spaces included, so a change in spacing
    // alone fails the test. Dates are written month first. The order by sample date matters to the
    // report, which fills its rows in the order of the answer.
    QCOMPARE(sql, QStringLiteral("DECLARE @t table (AnalyteId int)  INSERT INTO @t (AnalyteId) VALUES(4)  INSERT INTO "
                                 "@t (AnalyteId) VALUES(5)  SELECT sr.analyteid, sr.convertedresultvalue, "
                                 "sr.ConvertedDetectionLimit, sr.ResultQualifierID, s.SampleID, sr.sampleresultid, "
                                 "s.SampleDate, sr.MeasurementMethodID  FROM  [Well] as w, [WellSite] as ws, [Sample] "
                                 "as s, SampleResult as sr, @t  where  s.SampleID = sr.SampleID  and "
                                 "s.IsFieldDuplicate = 0 and sr.isDubious = 0 and sr.analyteid = [@t].AnalyteId  and "
                                 "w.WellID = s.WellID and w.WellSiteID = ws.WellSiteID ")
                      + filter
                      + QStringLiteral(" and  w.WellID = 6 and (1 = 1) and s.SampleDate >= '09/01/2022' and "
                                       "s.SampleDate <= '11/30/2022' order by s.sampledate, sr.analyteid"));
}

void TestGWQualityReport::groupSqlQuotesTheGuid()
{
    // The quote in the GUID is doubled, so it stays inside the SQL literal. The demo has a group
    // whose GUID holds a quote, which dialogChoices() selects.
    QCOMPARE(XGroundwaterQualityReportDialog::GroupAnalytesSql("O'Neill", false),
             QStringLiteral("select analyteid from AnalyteInGroup as aig, analytegroup as ag where "
                            "aig.analytegroupid = ag.analytegroupid and ag.GUID = 'O''Neill'"));
    // With the flag set the same query counts the members instead of listing them.
    QCOMPARE(XGroundwaterQualityReportDialog::GroupAnalytesSql("X", true),
             QStringLiteral("select count(analyteid) from AnalyteInGroup as aig, analytegroup as ag where "
                            "aig.analytegroupid = ag.analytegroupid and ag.GUID = 'X'"));
    // Its members on the demo, as the dialog fetches them.
    const QString guid = qmxtest::SqliteFile(m_server->DatabasePath())
                             .Text("SELECT GUID FROM AnalyteGroup WHERE Name = 'Metals'");
    // Runs the built SQL through the service, so the text is also shown to be accepted there and
    // not just to look right.
    const QStringList ids = XUtility::GetContent(XGroundwaterQualityReportDialog::GroupAnalytesSql(guid, false), 1, true);
    QCOMPARE(ids, (QStringList{"2", "12", "14"}));
}

void TestGWQualityReport::sampleRows_data()
{
    // Each row has eight tab-separated fields in the order ResultsQuery() selects them: analyte,
    // value, detection limit, qualifier, sample, result, date and method.
    QTest::addColumn<QStringList>("rows");
    // Sheet column 0 is the date, 1 the method, and from 2 on come the analytes in the order asked
    // for, so "4" is column 2 and "5" column 3.
    QTest::addColumn<QStringList>("cells"); // "row,col=text" in row order
    const QString a = "10/5/2022 9:15:00 AM";
    // 12.34567 is stored as 12.346, a number rounded to three decimals, not just shown that way.
    QTest::newRow("value rounded to 3") << QStringList{"4\t12.34567\t\t0\t1\t1\t" + a + "\t1"}
                                        << QStringList{"10,1=EPA 300.0", "10,2=12.346"};
    // Qualifier 2 has the short text "J", but with neither value nor limit the cell shows the full
    // name.
    QTest::newRow("qualifier name without value and limit")
        << QStringList{"4\t\t\t2\t1\t1\t" + a + "\t1"} << QStringList{"10,1=EPA 300.0", "10,2=Estimated value"};
    // Qualifier 1 is "ND"; with a limit of 0.1 the cell repeats it in brackets together with the
    // limit.
    QTest::newRow("non-detect with its limit")
        << QStringList{"5\t\t0.1\t1\t1\t1\t" + a + "\t1"} << QStringList{"10,1=EPA 300.0", "10,3=ND (ND 0.1)"};
    // Date, method and analyte are the same, so both results belong to one cell and the second
    // overwrites the first.
    QTest::newRow("a later result wins")
        << QStringList{"4\t1\t\t0\t1\t1\t" + a + "\t1", "4\t2\t\t0\t1\t2\t" + a + "\t1"}
        << QStringList{"10,1=EPA 300.0", "10,2=2"};
    // A change of method opens a new row even though the date stays the same.
    QTest::newRow("two methods on one date")
        << QStringList{"4\t1\t\t0\t1\t1\t" + a + "\t1", "4\t2\t\t0\t1\t2\t" + a + "\t2"}
        << QStringList{"10,1=EPA 300.0", "10,2=1", "11,1=EPA 200.8", "11,2=2"};
    // Analyte 9 has no column. The row is still opened, with its method, but no value is written.
    QTest::newRow("an analyte not asked for") << QStringList{"9\t1\t\t0\t1\t1\t" + a + "\t1"}
                                              << QStringList{"10,1=EPA 300.0"};
    // Without a usable date the method is left out too, yet the value is written to the row.
    QTest::newRow("a date that does not parse") << QStringList{"4\t3\t\t0\t1\t1\tsoon\t1"} << QStringList{"10,2=3"};
}

void TestGWQualityReport::sampleRows()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, cells);
    // The two state objects are not passed to WriteResults(). They stand for the application state
    // while they are in scope, so they must be created before the code under test runs and outlive
    // it.
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    lists.lists[XGroundwaterState::Qualifiers] = {{"1", "ND"}, {"2", "J"}};
    Spreadsheet::Book book(Spreadsheet::BookType::Xlsx);
    Spreadsheet::Sheet* sheet = book.AddSheet("6");
    // Writes from sheet row 10 on, which is why the expected keys start with "10,".
    XGroundwaterQualityReportDialog::WriteResults(sheet, 10, rows, {"4", "5"}, nullptr);
    QMap<QString, QString> got = Cells(book, *sheet);
    QStringList texts;
    for (auto it = got.constBegin(); it != got.constEnd(); ++it) {
        // Column 0 holds the date, which sampleDates() checks by value.
        if (!it.key().endsWith(QLatin1String(",0")))
            texts << it.key() + "=" + it.value();
    }
    // The map is sorted by key as text. "10,1", "10,2", "11,1" come out in sheet order here
    // because the rows have the same number of digits.
    QCOMPARE(texts, cells);
}

void TestGWQualityReport::sampleDates_data()
{
    QTest::addColumn<QString>("text");     // the service's sample date
    QTest::addColumn<QDateTime>("when");   // invalid: no date written
    QTest::newRow("morning") << "10/5/2022 9:15:00 AM" << QDateTime(QDate(2022, 10, 5), QTime(9, 15));
    // 12:30 PM is 12:30 of the same day. Adding twelve hours to the 12 would give 24:30 and push
    // the sample to the next day.
    QTest::newRow("half past noon keeps its date") << "10/5/2022 12:30:00 PM" << QDateTime(QDate(2022, 10, 5), QTime(12, 30));
    QTest::newRow("noon") << "12/31/2022 12:00:00 PM" << QDateTime(QDate(2022, 12, 31), QTime(12, 0));
    // The opposite case: 12:05 AM is five minutes into the day, so the 12 has to become 0.
    QTest::newRow("after midnight") << "10/5/2022 12:05:00 AM" << QDateTime(QDate(2022, 10, 5), QTime(0, 5));
    QTest::newRow("afternoon") << "2/28/2023 1:45:00 PM" << QDateTime(QDate(2023, 2, 28), QTime(13, 45));
    // There is no month 13, so the text must be rejected rather than rolled over into the next
    // year.
    QTest::newRow("not a date") << "13/45/2022 9:00:00 AM" << QDateTime();
}

void TestGWQualityReport::sampleDates()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, when);
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    Spreadsheet::Book book(Spreadsheet::BookType::Xlsx);
    Spreadsheet::Sheet* sheet = book.AddSheet("6");
    const int rows = XGroundwaterQualityReportDialog::WriteResults(sheet, 10, {"4\t1.5\t\t0\t1\t1\t" + text + "\t1"},
                                                                   {"4"}, nullptr);
    // A row is counted even when its date cannot be read.
    QCOMPARE(rows, 1);
    const QMap<QString, QString> cells = Cells(book, *sheet);
    QCOMPARE(cells.value("10,2"), QStringLiteral("1.5"));
    // The date cell must be absent, not filled with a zero, which a spreadsheet would show as a
    // date.
    if (!when.isValid()) {
        QVERIFY(!cells.contains("10,0"));
        return;
    }
    // Spreadsheet dates are days since 30 December 1899 with the time as a fraction. 5 October
    // 2022 is 44839 and 9:15 is 33300000 / 86400000 = 0.385417, together 44839.385417.
    const double serial = QDate(1899, 12, 30).daysTo(when.date()) + when.time().msecsSinceStartOfDay() / 86400000.0;
    // The tolerance of 1e-6 days is under a tenth of a second, wider than the rounding of the 12
    // digits from Cells().
    QVERIFY2(qAbs(cells.value("10,0").toDouble() - serial) < 1e-6, qPrintable(cells.value("10,0")));
}

void TestGWQualityReport::queryOnTheDemo_data()
{
    // The rows give no expected result: the test asks the service whether the user sees the well
    // and holds the query to that answer.
    QTest::addColumn<int>("user");
    QTest::addColumn<int>("well");
    QTest::newRow("demo, restricted site") << kDemo << 9;
    QTest::newRow("viewer, restricted site") << kViewer << 9;
    QTest::newRow("viewer, open site") << kViewer << 6;
    QTest::newRow("admin, granted well") << kAdmin << 12;
    QTest::newRow("admin, site of mode 3") << kAdmin << 3;
}

void TestGWQualityReport::queryOnTheDemo()
{
    QFETCH(int, user);
    QFETCH(int, well);
    // Switches the account that the following service calls run under; it is set back at the end
    // because the later tests expect the demo user.
    m_user->SetUser(user);
    // The user's rights as the service holds them, for the access condition.
    gwtest::WellsState wells;
    // BuildWellAccessCondition() takes no arguments and works from this state, so user, rights and
    // organization must be filled in before the query is built.
    wells.userID = user;
    for (const QString& right : XUtility::GetContent(
             QStringLiteral("select UserRoleID from UserInRole where UserID = %1").arg(user), 1, true))
        wells.rights << right.trimmed().toInt();
    // Read straight from the database file, not through the service.
    wells.organizationID = qmxtest::SqliteFile(m_server->DatabasePath())
                               .Text(QStringLiteral("SELECT OrganizationID FROM \"User\" WHERE UserID = %1").arg(user))
                               .toInt();
    bool answered = false;
    // The range from 1980 to 2030 is meant to leave the access condition as the deciding filter.
    // It asks for the eight columns of ResultsQuery() and for analytes 1 and 2.
    const QStringList rows = XUtility::GetContent(
        XGroundwaterQualityReportDialog::ResultsQuery({1, 2}, 0, well, BuildWellAccessCondition(), QDate(1980, 1, 1),
                                                      QDate(2030, 1, 1)),
        8, true, &answered);
    // An empty answer is a proper result for a user who may not see the well, so a failed query
    // has to be told apart from it.
    QVERIFY(answered);
    // The service's own decision on who sees the well.
    int visible = -1;
    DataServiceAccount account = RetrieverContext::Current().Account();
    QCOMPARE(m_client->GetNumberofGWQRecords(account, well, 1, &visible), DataServiceClient::Outcome::Ok);
    // Two ways to the same decision: the condition built into the SQL must return rows exactly
    // when the service counts records for this user and well.
    QCOMPARE(!rows.isEmpty(), visible > 0);
    for (const QString& row : rows) {
        const QStringList v = row.split('\t');
        // An empty field in a row must keep its tab, or the later fields would move and
        // WriteResults() would read the wrong ones.
        QCOMPARE(v.size(), 8);
        QVERIFY(v[0] == "1" || v[0] == "2");
    }
    m_user->SetUser(kDemo);
}

void TestGWQualityReport::report_data()
{
    QTest::addColumn<QString>("file");
    // The rows differ just in the file's suffix; the contents read back have to be the same for
    // both formats.
    QTest::newRow("xlsx") << "quality.xlsx";
    QTest::newRow("xls") << "quality.xls";
}

void TestGWQualityReport::report()
{
    QFETCH(QString, file);
    gwtest::WellsState wells;
    wells.userID = kDemo;
    wells.rights = {33, 34};
    gwtest::GroundwaterState lists;
    FillLists(lists);
    // The path that the save dialog hands back in this test, so no real file dialog has to be
    // operated.
    lists.answer = m_dir.filePath(file);
    ZStationData data;
    QVERIFY(data.LoadStationData({"6"}));
    data.wellDataMap["6"].IsShown = data.wellDataMap["6"].IsSelected = true;
    // initialize() without arguments takes its selection from the stored options. That is why the
    // table below has two rows, although FillLists() loaded the demo's whole analyte list.
    data.qualityReportData.names = QStringList{"Nitrate as N", "Arsenic"};
    data.qualityReportData.fourthOption = 1;
    XGroundwaterQualityReportDialog dialog(nullptr, Qt::WindowFlags());
    dialog.SetStationData(&data);
    dialog.initialize();
    auto* table = dialog.findChild<QTableWidget*>("pTableWidget");
    QCOMPARE(table->rowCount(), 2);
    // The dates are set after initialize(), so that it cannot replace them.
    dialog.findChild<QDateEdit*>("dateEdit1")->setDate(QDate(1985, 1, 1));
    dialog.findChild<QDateEdit*>("dateEdit2")->setDate(QDate(1995, 1, 1));
    dialog.findChild<QCheckBox*>("cbDisplayResult")->setChecked(false);
    dialog.CreateReportClicked();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QJsonObject book = ReadBook(lists.answer);
    const QJsonArray sheets = book.value("sheets").toArray();
    // One well is exported, and its sheet is the second of the two.
    QCOMPARE(sheets.size(), 2);
    const QJsonObject sheet = sheets.at(1).toObject();
    QCOMPARE(Text(sheet, 0, 0), QStringLiteral("GW Quality/Subsurface Parameter"));
    QCOMPARE(Text(sheet, 1, 0), QStringLiteral("Time Range: "));
    QCOMPARE(Text(sheet, 6, 0), QStringLiteral("Measurement Method:"));
    QCOMPARE(Text(sheet, 6, 1), QStringLiteral("All"));
    // Sheet row 8 holds the column headings and the samples start in row 9.
    QCOMPARE(Text(sheet, 8, 0), QStringLiteral("Sample Date"));
    // The analyte columns keep the order of the stored names, Nitrate before Arsenic, and not the
    // alphabetical one.
    QCOMPARE(Text(sheet, 8, 2), QStringLiteral("Nitrate as N [mg/L]"));
    QCOMPARE(Text(sheet, 8, 3), QStringLiteral("Arsenic [ug/L]"));
    // One row per sample date and method of the service's rows.
    const QList<QStringList> expected = qmxtest::SqliteFile(m_server->DatabasePath()).TextRows(
        "SELECT DISTINCT s.SampleDateTime, r.MeasurementMethodID FROM Sample AS s JOIN SampleResult AS r ON "
        "r.SampleID = s.SampleID WHERE s.WellID = 6 AND r.AnalyteID IN (25, 2) AND s.IsFieldDuplicate = 0 AND "
        "r.IsDubious = 0 AND s.SampleDateTime >= '1985-01-01' AND s.SampleDateTime <= '1995-01-01'");
    // Without any expected rows an empty report would pass the count below.
    QVERIFY(!expected.isEmpty());
    int rows = 0;
    // The method column tells where the rows end, since a dated sample has its method filled in.
    while (!Text(sheet, 9 + rows, 1).isEmpty())
        ++rows;
    QCOMPARE(rows, expected.size());
    // The export stores its choices again: the names in the same order, and "-1" as the code when
    // no analyte group is chosen.
    QCOMPARE(data.qualityReportData.names, (QStringList{"Nitrate as N", "Arsenic"}));
    QCOMPARE(data.qualityReportData.code, QStringLiteral("-1"));
}

// The demo's noon sampling round of well 6: both noon dates kept, nitrate by
// two methods on one sample as two rows, the unitless analytes headed "[-]".
void TestGWQualityReport::noonRoundOnTheDemo()
{
    gwtest::WellsState wells;
    wells.userID = kDemo;
    wells.rights = {33, 34};
    gwtest::GroundwaterState lists;
    FillLists(lists);
    lists.answer = m_dir.filePath(QStringLiteral("noon.xlsx"));
    ZStationData data;
    QVERIFY(data.LoadStationData({"6"}));
    data.wellDataMap["6"].IsShown = data.wellDataMap["6"].IsSelected = true;
    // Sodium stands before Saturation on purpose of no sorting: the headings checked below follow
    // this order.
    data.qualityReportData.names = QStringList{"Nitrate as N", "Sodium adsorption ratio", "Saturation index"};
    data.qualityReportData.fourthOption = 1;
    XGroundwaterQualityReportDialog dialog(nullptr, Qt::WindowFlags());
    dialog.SetStationData(&data);
    dialog.initialize();
    // The range encloses both noon dates checked below, 14 July 1990 and 20 February 1991.
    dialog.findChild<QDateEdit*>("dateEdit1")->setDate(QDate(1990, 7, 1));
    dialog.findChild<QDateEdit*>("dateEdit2")->setDate(QDate(1991, 3, 1));
    dialog.findChild<QCheckBox*>("cbDisplayResult")->setChecked(false);
    dialog.CreateReportClicked();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QJsonArray sheets = ReadBook(lists.answer).value("sheets").toArray();
    QCOMPARE(sheets.size(), 2);
    const QJsonObject sheet = sheets.at(1).toObject();
    QCOMPARE(Text(sheet, 8, 2), QStringLiteral("Nitrate as N [mg/L]"));
    QCOMPARE(Text(sheet, 8, 3), QStringLiteral("Sodium adsorption ratio [-]"));
    QCOMPARE(Text(sheet, 8, 4), QStringLiteral("Saturation index [-]"));
    // Sample date (as the serial day, noon kept) and method of each row.
    QMultiMap<QDate, QString> rows;
    // A multi-map is filled here, because one date can have a row for each method.
    for (int row = 9; !Text(sheet, row, 1).isEmpty(); ++row) {
        const double serial = Text(sheet, row, 0).toDouble();
        // The cast drops the fraction of the day, leaving whole days to add to 30 December 1899.
        rows.insert(QDate(1899, 12, 30).addDays(qint64(serial)), Text(sheet, row, 1));
        // 12.75 / 24 = 0.53125, so the sample of that day was taken at 12:45 PM. A time read as
        // 0:45 would give 0.03125.
        if (QDate(1899, 12, 30).addDays(qint64(serial)) == QDate(1991, 2, 20))
            QVERIFY2(qAbs(serial - qint64(serial) - (12.75 / 24)) < 1e-6, qPrintable(Text(sheet, row, 0)));
    }
    // Exactly two methods are expected per date: a sample moved to the next day, or two methods
    // merged into one row, would change the list.
    for (const QDate& noon : {QDate(1990, 7, 14), QDate(1991, 2, 20)}) {
        QStringList methods = rows.values(noon);
        // QMultiMap returns the values of one key latest first, so they are sorted before the
        // comparison.
        methods.sort();
        QCOMPARE(methods, (QStringList{"EPA 300.0 (ion chromatography)", "EPA 353.2 (colorimetry)"}));
    }
}

void TestGWQualityReport::analyteLimit_data()
{
    QTest::addColumn<int>("checked");
    QTest::addColumn<bool>("bySelectAll");
    QTest::addColumn<bool>("refused");
    // 1000 is the last number accepted and 1001 the first refused. Both are tried with the rows
    // checked by initialize() and with Select All, so the limit holds for either way of selecting.
    QTest::newRow("1000") << 1000 << false << false;
    QTest::newRow("1001") << 1001 << false << true;
    QTest::newRow("1000 by Select All") << 1000 << true << false;
    QTest::newRow("1001 by Select All") << 1001 << true << true;
}

void TestGWQualityReport::analyteLimit()
{
    QFETCH(int, checked);
    QFETCH(bool, bySelectAll);
    QFETCH(bool, refused);
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    QStringList ids;
    for (int i = 1; i <= checked; ++i) {
        // The number is padded to four digits, which makes the order by name the same as the order
        // by ID: "Analyte 0002" comes before "Analyte 0010".
        lists.analytes.append(qMakePair(QString::number(i), QStringLiteral("Analyte %1").arg(i, 4, 10, QLatin1Char('0'))));
        ids << QString::number(i);
    }
    ZStationData data;
    XGroundwaterQualityReportDialog dialog(nullptr, Qt::WindowFlags());
    dialog.SetStationData(&data);
    auto* save = dialog.findChild<QPushButton*>("buttonSaveReport");
    if (bySelectAll) {
        // Opens with no analyte checked, so saving is disabled until Select All has been clicked.
        dialog.initialize(0, 0, QStringList(), "0");
        dialog.show();
        // The window has to be on screen before a simulated click can be relied on.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(!save->isEnabled());
        QTest::mouseClick(dialog.findChild<QPushButton*>("pbSelectAll"), Qt::LeftButton);
    } else {
        // The IDs passed in are checked from the start; the button is not needed, and the dialog
        // is not shown.
        dialog.initialize(0, 1, ids, "0");
    }
    QVERIFY(save->isEnabled());
    // Created right before the call, so it holds the messages of the export and none from setting
    // up the dialog.
    qmxtest::MessageCapture messages;
    dialog.CreateReportClicked(); // the file dialog answers with no file
    if (refused) {
        QCOMPARE(messages.Texts(), QStringList{"The number of selected analytes may not exceed 1000."});
        // The limit is tested before the file dialog is opened and before the options are stored,
        // so a refused export leaves nothing changed and the dialog open for a smaller selection.
        QVERIFY(lists.asked.isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(data.qualityReportData.secondOption, 0);
    } else {
        QVERIFY(messages.Texts().isEmpty());
        // At the limit the user is asked for a file once. Even without a file the dialog is
        // accepted and its 1000 names are stored.
        QCOMPARE(lists.asked.size(), 1);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(data.qualityReportData.names.size(), 1000);
    }
}

void TestGWQualityReport::dialogChoices_data()
{
    // What the user does, one step a text: "group:<name>" (chosen in the
    // combo), "check:<analyte>" (its box toggled), "selectAll", "clear",
    // "showSelected" (the box clicked). The dialog opens with Arsenic checked
    // and no group.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("group");         // the combo's text
    QTest::addColumn<QString>("guidOf");        // the group whose GUID is current; empty: "-1"
    QTest::addColumn<QStringList>("checked");   // the checked rows' names, sorted
    QTest::addColumn<int>("shown");             // the table's rows; -1: every analyte
    QTest::addColumn<bool>("exportEnabled");
    QTest::addColumn<QString>("description");   // empty: not looked at
    const QString custom = QStringLiteral("Customized list of analytes.");
    const QStringList metals{"Arsenic", "Boron", "Hexavalent chromium"};
    // Sorted by character code, as QStringList::sort() does, so the capital S comes before the
    // small p.
    const QStringList field{"Specific conductance", "pH"};
    QTest::newRow("opened") << QStringList() << "Custom" << "" << QStringList{"Arsenic"} << -1 << true << custom;
    QTest::newRow("a group checks its members")
        << QStringList{"group:Metals"} << "Metals" << "Metals" << metals << -1 << true << "Demo group";
    QTest::newRow("a group whose GUID holds a quote")
        << QStringList{"group:Field parameters"} << "Field parameters" << "Field parameters" << field << -1 << true
        << "Demo group with an awkward GUID";
    // A group is current just as long as the checked rows are its members. Changing one row keeps
    // the rest checked, but the combo goes back to "Custom" and the GUID to "-1".
    QTest::newRow("checking a row after a group goes custom")
        << QStringList{"group:Metals", "check:Nitrate as N"} << "Custom" << ""
        << QStringList{"Arsenic", "Boron", "Hexavalent chromium", "Nitrate as N"} << -1 << true << "";
    QTest::newRow("unchecking a member goes custom")
        << QStringList{"group:Metals", "check:Arsenic"} << "Custom" << "" << QStringList{"Boron", "Hexavalent chromium"}
        << -1 << true << "";
    QTest::newRow("choosing Custom keeps the table")
        << QStringList{"group:Metals", "group:Custom"} << "Custom" << "" << metals << -1 << true << custom;
    // "*" is replaced by the names of the whole analyte list in dialogChoices().
    QTest::newRow("select all after a group")
        << QStringList{"group:Metals", "selectAll"} << "Custom" << "" << QStringList{"*"} << -1 << true << "";
    // With nothing checked there is nothing to export, so the button is disabled; the next row
    // shows that one check enables it again.
    QTest::newRow("clear selection after a group")
        << QStringList{"group:Field parameters", "clear"} << "Custom" << "" << QStringList() << -1 << false << "";
    QTest::newRow("a check after clearing enables export")
        << QStringList{"clear", "check:Boron"} << "Custom" << "" << QStringList{"Boron"} << -1 << true << "";
    QTest::newRow("selected only") << QStringList{"check:Nitrate as N", "showSelected"} << "Custom" << ""
                                   << QStringList{"Arsenic", "Nitrate as N"} << 2 << true << "";
    // The filter stays on when a group is chosen, so the table is filled anew with the group's two
    // members.
    QTest::newRow("selected only, then a group")
        << QStringList{"showSelected", "group:Field parameters"} << "Field parameters" << "Field parameters" << field
        << 2 << true << "";
    // Switching the filter twice brings back the full table, and the rows hidden in between must
    // not have lost or gained a check.
    QTest::newRow("selected only off again keeps the checked set")
        << QStringList{"check:Nitrate as N", "showSelected", "showSelected"} << "Custom" << ""
        << QStringList{"Arsenic", "Nitrate as N"} << -1 << true << "";
}

void TestGWQualityReport::dialogChoices()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, group);
    QFETCH(QString, guidOf);
    QFETCH(QStringList, checked);
    QFETCH(int, shown);
    QFETCH(bool, exportEnabled);
    QFETCH(QString, description);
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    FillLists(lists);
    const qmxtest::SqliteFile db(m_server->DatabasePath());
    // Name, GUID and comment, in the order the state's group entries take them. The comment is
    // what the description label shows.
    for (const QStringList& row : db.TextRows("SELECT Name, GUID, Comments FROM AnalyteGroup ORDER BY AnalyteGroupID"))
        lists.analyteGroups.append({row.value(0), row.value(1), row.value(2)});
    QVERIFY(lists.analyteGroups.size() > 2);
    QStringList everyAnalyte;
    for (const auto& analyte : lists.analytes)
        everyAnalyte << analyte.second;
    // Sorted like the names read from the table further down, so the comparison does not depend on
    // the table's own order.
    everyAnalyte.sort();
    if (checked == QStringList{"*"})
        checked = everyAnalyte;

    ZStationData data;
    XGroundwaterQualityReportDialog dialog(nullptr, Qt::WindowFlags());
    dialog.SetStationData(&data);
    // Analyte 2 is Arsenic in the demo, the one row checked at the start.
    dialog.initialize(1, 0, {"2"}, "0");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* groups = dialog.findChild<QComboBox*>("cbAnalyteGroup");
    auto* table = dialog.findChild<QTableWidget*>("pTableWidget");
    auto* selectedOnly = dialog.findChild<QCheckBox*>("cbShowSelectedAnalytesOnly");
    // "Custom" first, then the groups by name.
    QStringList names;
    for (const auto& g : lists.analyteGroups)
        names << g.name;
    names.sort();
    QStringList items;
    for (int i = 0; i < groups->count(); ++i)
        items << groups->itemText(i);
    QCOMPARE(items, QStringList{"Custom"} + names);

    for (const QString& step : steps) {
        if (step.startsWith("group:")) {
            // Chosen with the keyboard, as a user may: the combo tells of
            // the item it lands on.
            const int target = groups->findText(step.mid(6));
            QVERIFY(target >= 0);
            // Selects a neighbour first, so that one key press lands on the target: for index 3 it
            // sets 2 and presses Down, and for index 0, "Custom", it sets 1 and presses Up.
            // setCurrentIndex() does not emit activated(), the key press does.
            groups->setCurrentIndex(target > 0 ? target - 1 : 1);
            QTest::keyClick(groups, target > 0 ? Qt::Key_Down : Qt::Key_Up);
            QCOMPARE(groups->currentIndex(), target);
        } else if (step.startsWith("check:")) {
            const QList<QTableWidgetItem*> found = table->findItems(step.mid(6), Qt::MatchExactly);
            // The name must match one row exactly; with the filter on, an unchecked analyte would
            // not be found.
            QCOMPARE(found.size(), 1);
            // The check state is kept as a number under the edit role, where 1 or more means
            // checked.
            const int before = found.first()->data(Qt::EditRole).toInt();
            table->setFocus();
            // The space key acts on the current cell, so the focus and the cell are set first.
            table->setCurrentCell(found.first()->row(), 0);
            QTest::keyClick(table, Qt::Key_Space);
            QCOMPARE(found.first()->data(Qt::EditRole).toInt() >= 1, before < 1);
        } else if (step == "selectAll") {
            QTest::mouseClick(dialog.findChild<QPushButton*>("pbSelectAll"), Qt::LeftButton);
        } else if (step == "clear") {
            QTest::mouseClick(dialog.findChild<QPushButton*>("pbClear"), Qt::LeftButton);
        } else if (step == "showSelected") {
            QTest::mouseClick(selectedOnly, Qt::LeftButton);
        } else {
            // Stops on a misspelt step, which would otherwise be passed over and leave the row
            // testing less than it says.
            QFAIL(qPrintable("unknown step " + step));
        }
    }

    QCOMPARE(groups->currentText(), group);
    QString guid = QStringLiteral("-1");
    // Keeps "-1" unless a group's name equals guidOf, so an empty guidOf gives the GUID of no
    // group.
    for (const auto& g : lists.analyteGroups)
        guid = g.name == guidOf ? g.guid : guid;
    QCOMPARE(dialog.GroupGuid(), guid);
    QStringList got;
    // Reads the rows present in the table. With the filter on these are the checked ones, so the
    // result can be compared in both views.
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0)->data(Qt::EditRole).toInt() >= 1)
            got << table->item(row, 0)->text();
    }
    got.sort();
    QCOMPARE(got, checked);
    QCOMPARE(table->rowCount(), shown < 0 ? everyAnalyte.size() : shown);
    QCOMPARE(dialog.findChild<QPushButton*>("buttonSaveReport")->isEnabled(), exportEnabled);
    if (!description.isEmpty())
        QCOMPARE(dialog.findChild<QLabel*>("groupDescrption")->text(), description);
    // The row's name goes into the file name with each run of other characters turned into one
    // hyphen: "selected only, then a group" becomes "selected-only-then-a-group".
    QVERIFY(dialog.grab().save(qmxtest::TestOutputDir() + QStringLiteral("/XGroundwaterQualityReportDialog-")
                               + QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^A-Za-z0-9]+"), "-") + ".png"));

    // What an export would store: the checked names and the current GUID.
    if (exportEnabled) {
        lists.answer.clear(); // the file dialog is cancelled after the options are taken
        dialog.CreateReportClicked();
        // The code and the names must agree: a group's GUID goes with its members, and "-1" with a
        // list put together by hand.
        QCOMPARE(data.qualityReportData.code, guid);
        QStringList stored = data.qualityReportData.names;
        stored.sort();
        QCOMPARE(stored, checked);
    }
}

void TestGWQualityReport::dialogScreenshot()
{
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    // Fixed lists instead of FillLists(), so the picture does not change with the demo's contents.
    lists.analytes = {{"1", "Nitrate as N"}, {"2", "Arsenic"}};
    lists.analyteGroups = {{"Metals", "G-1", "Metals of the basin plan"}};
    ZStationData data;
    XGroundwaterQualityReportDialog dialog(nullptr, Qt::WindowFlags());
    dialog.SetStationData(&data);
    // Analyte 2 is the Arsenic of the list above, so the picture shows one checked and one
    // unchecked row.
    dialog.initialize(1, 0, {"2"}, "0");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Export Groundwater Data"));
    QVERIFY(dialog.grab().save(qmxtest::TestOutputDir() + QStringLiteral("/XGroundwaterQualityReportDialog.png")));
}

QMX_TEST_MAIN(TestGWQualityReport)
#include "tst_gwqualityreport.moc"
