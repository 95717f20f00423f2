// The water-level and production reports written from the demo collection
// of the local data service, as .xlsx and .xls, read back by independent
// readers (openpyxl, xlrd): the "Wells" sheet, the well sheets' header block
// and records checked against the service's own rows, the end-date cases,
// unit system 2 with wells the unit table cannot convert, the names of
// organisation 14, a cancelled file dialog and a workbook too large for .xls.
#include "charts/chartoptions.h"
#include "data/xserviceoutage.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "groundwaterfixture.h"
#include "layers/groundwater/xgroundwaterlevelreportdialog.h"
#include "layers/groundwater/xgwproductionreportdialog.h"
#include "layers/groundwater/xwellconstructionreportdialog.h"
#include "layers/groundwater/xwellefficiencyreportdialog.h"
#include "layers/wells/zstationdata.h"
#include "qmxbook.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/dbgwlbytimeperioddata.h"
#include "service/dbwellperforationdata.h"
#include "service/dbgwlelevationdata.h"
#include "service/xutility_service.h"
#include "store/objectstore.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace {
// User ids handed to ServiceUser. kDemo is the user the tests start from; kAgency is used by
// organisation14Names alone.
const int kDemo = 2;
const int kAgency = 5;
// The period of most reports. The rows inserted in initTestCase are built from these dates, but
// the expected text "09/01/2022 to 11/30/2022" and the dubious test of 2022-10-01 are literals, so
// a change here must be carried over to them.
const QDate kStart(2022, 9, 1);
const QDate kEnd(2022, 11, 30);

using qmxbook::Cell;
using qmxbook::HasMerge;
using qmxbook::Number;
using qmxbook::ReadBook;
using qmxbook::Sheet;
using qmxbook::SheetNames;
using qmxbook::Text;

// The values of one column from row on, to the last row holding one.
QList<QVariant> ColumnFrom(const QJsonObject& sheet, int row, int col)
{
    // Keyed by row, the map sorts the cells whatever order the reader lists them in. Rows without
    // a cell in the column leave no gap: cells in rows 10 and 12 give a list of two, so an index
    // in the result is not a row offset unless the column is filled throughout.
    QMap<int, QVariant> values;
    for (const QJsonValue& cell : sheet.value("cells").toArray()) {
        const QJsonObject c = cell.toObject();
        if (c.value("c").toInt() == col && c.value("r").toInt() >= row)
            values.insert(c.value("r").toInt(), c.value("v").toVariant());
    }
    return values.values();
}

// The spreadsheet serial date-time of a service time text.
double Serial(const QString& serviceTime)
{
    // Whole days since 1899-12-30 plus the time as a fraction of a day: "2022-09-01 00:00:00"
    // gives 44805, and "2022-11-30 15:00:00" gives 44895.625.
    const QDateTime t = QDateTime::fromString(serviceTime, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return QDate(1899, 12, 30).daysTo(t.date()) + t.time().msecsSinceStartOfDay() / 86400000.0;
}

// Midnight of the date in the form the database stores, such as "2022-11-30 00:00:00". Its fixed
// width makes text order equal time order, which the BETWEEN, >= and <= conditions of the queries
// depend on.
QString Stamp(const QDate& date) { return date.toString(Qt::ISODate) + QStringLiteral(" 00:00:00"); }
} // namespace

// Each test sets up its own WellsState and GroundwaterState, loads a ZStationData, runs a report
// dialog on it and compares the written workbook with rows read directly from the service's
// database. The state objects are not passed to the dialog, yet they decide its answers and record
// what it asked and opened, so they have to be alive while it runs. The server, the temporary
// folder and changes to the database are shared by the tests.
class TestGWReports : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase before the first test, cleanupTestCase after the last, and
    // cleanup after each test function and each of its data rows. The _data slots supply the rows
    // of the test with the same name and are not run as tests themselves.
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void levelReport_data();
    void levelReport();
    void levelReportInMetres();
    void levelReportWithServiceOutOfReach_data();
    void levelReportWithServiceOutOfReach();
    void organisation14Names();
    void cancelledFileDialog();
    void tooManyRowsForXls();
    void productionReport_data();
    void productionReport();
    void efficiencyReport_data();
    void efficiencyReport();
    void constructionReport_data();
    void constructionReport();
    void constructionStoredLevelAndMissingTop_data();
    void constructionStoredLevelAndMissingTop();
    void constructionWithoutWells_data();
    void constructionWithoutWells();
    void constructionCancelledStillFetches();
    void dialogScreenshots();

private:
    // The lookup lists as the program fetches them for the project.
    void FillLists(gwtest::GroundwaterState& lists, gwtest::WellsState& wells) const;
    // The wells of the ids, shown, the first `selected` of them selected.
    std::unique_ptr<ZStationData> Collection(const QStringList& ids, int selected) const;
    // Runs an export of the dialog over the period; the dialog's result.
    template <class Dialog>
    int Export(ZStationData& data, const QDate& start, const QDate& end, bool view = true);
    // Opens the database file the running service uses, so an INSERT or DELETE made through it
    // changes what later reports fetch, and stays in effect for the tests that follow.
    qmxtest::SqliteFile Database() const { return qmxtest::SqliteFile(m_server->DatabasePath()); }
    // The folder is common to the whole run. Tests that check that a file does not exist, such as
    // huge.xls and nothing.xlsx, need a name no other test writes.
    QString File(const QString& name) const { return m_dir.filePath(name); }

    // Declared in order of dependence: the client is built from the server's endpoint and the user
    // holds a plain pointer to the client. Destruction runs the other way round, so a new member
    // that uses one of these belongs after it.
    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    QTemporaryDir m_dir;
};

void TestGWReports::initTestCase()
{
    // The server has to be running and signed in to before the client is made from its endpoint.
    // The rows below are inserted before any test fetches, so that no report can have read the
    // wells without them.
    m_server = std::make_unique<qmxtest::DataService>();
    QMX_START_DATASERVICE(*m_server);
    QVERIFY(m_server->SignIn(QStringLiteral("agency"), QStringLiteral("agency-quillmere")));
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), kDemo);
    m_retrievers = std::make_unique<qmxtest::Retrievers>();
    // The end-date cases: a level at 00:00 of the end date is in the
    // period, one at 15:00 is not.
    QVERIFY(Database().Exec(
        QStringLiteral("INSERT INTO GroundwaterElevation (WellID, MeasurementDateTime, GWLElevation, Depth, "
                       "WellActivityID, VerticalDatumID) VALUES (6, '%1', 777.125, 12.5, 2, 1), "
                       "(6, '%2', 888.5, 13.5, 2, 1)")
            .arg(Stamp(kEnd), kEnd.toString(Qt::ISODate) + QStringLiteral(" 15:00:00"))));
    // The same for pump tests of well 10, with one dubious test inside, in
    // place of the demo's own tests of the period.
    QVERIFY(Database().Exec(QStringLiteral("DELETE FROM WellEfficiency WHERE WellID = 10 AND TestDate BETWEEN '%1' AND "
                                           "'%2 23:59:59'")
                                .arg(Stamp(kStart), kEnd.toString(Qt::ISODate))));
    // Four tests, of which a report may show two: those at 00:00 of the start and the end date.
    // The third is 15 hours too late and the fourth lies inside the period but is dubious. The
    // comments tell them apart in efficiencyReport, and 55.555 is there to show rounding to two
    // decimals.
    QVERIFY(Database().Exec(
        QStringLiteral("INSERT INTO WellEfficiency (WellID, TestDate, DischargePressure, KWInput, OverallEfficiency, "
                       "Comments, IsDubious) VALUES (10, '%1', 10, 10, 55.555, 'at the start', 0), "
                       "(10, '%2', 10, 10, 66.666, 'at the end', 0), (10, '%3', 10, 10, 77.0, 'too late', 0), "
                       "(10, '%4', 10, 10, 88.0, 'dubious', 1)")
            .arg(Stamp(kStart), Stamp(kEnd), kEnd.toString(Qt::ISODate) + QStringLiteral(" 15:00:00"),
                 QStringLiteral("2022-10-01 09:00:00"))));
}

void TestGWReports::cleanupTestCase()
{
    // Released in reverse order of creation, so that the user goes before the client it points to
    // and the client before the server it talks to.
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.reset();
}

void TestGWReports::cleanup()
{
    // Undoes the switch to kAgency in organisation14Names. It is done here and not at the end of
    // that test because a failed QVERIFY returns from the test at once, while cleanup still runs.
    m_user->SetUser(kDemo);
}

// Fills the id-to-name maps both for the dialogs and for the tests, which look up the expected
// datum, activity, method and organisation names in the same maps.
void TestGWReports::FillLists(gwtest::GroundwaterState& lists, gwtest::WellsState& wells) const
{
    // A row is key, tab, value. The value is everything after the first tab, so a tab inside a
    // name does not cut it short. Of several rows with one key the last one wins, for instance
    // when a well has two aliases from the same source.
    auto fill = [](QMap<QString, QString>* list, const QString& sql) {
        list->clear();
        for (const QString& row : XUtility::GetContent(sql, 2, true))
            list->insert(row.section(QLatin1Char('\t'), 0, 0).trimmed(), row.section(QLatin1Char('\t'), 1).trimmed());
    };
    fill(&lists.lists[XGroundwaterState::VerticalDatums], "SELECT DatumId, Name from VerticalDatum order by Name");
    fill(&lists.lists[XGroundwaterState::WellActivities], "SELECT WellActivityId, Name from WellActivity order by Name");
    fill(&lists.lists[XGroundwaterState::Organizations], "select OrganizationID, [Name] from Organization");
    fill(&lists.lists[XGroundwaterState::ProductionMethods],
         "select WellProductionMethodID, [Name] from WellProductionMethod");
    // Alias source 6 is read here by well id for the "AGCY ID" column that organisation 14 gets in
    // place of "Agency ID".
    fill(&lists.lists[XGroundwaterState::AgcyIds],
         "select wellid, alias from wellalias where WellAliasSourceID = 6 order by wellid");
    fill(&lists.lists[XGroundwaterState::AgcyXrefIds],
         "select wellid, alias from wellalias where WellAliasSourceID = 12 order by wellid");
    fill(&wells.wellAliasSources, "select WellAliasSourceID, Name from WellAliasSource");
    // QVERIFY returns from this function only: the failure is recorded but the calling test goes
    // on. An empty list would make the lookups of expected names give empty texts.
    QVERIFY(!lists.lists[XGroundwaterState::VerticalDatums].isEmpty());
}

std::unique_ptr<ZStationData> TestGWReports::Collection(const QStringList& ids, int selected) const
{
    auto data = std::make_unique<ZStationData>();
    // Source 6 is the one levelReport queries for the expected "Agency ID" column; the two must
    // stay the same.
    data->wellFiltrationOptionsData.SelectedWellAliasID = 6;
    // Null means that the load failed or that an id is not in the service's data. Callers check
    // the pointer with QVERIFY before they use it.
    if (!data->LoadStationData(ids))
        return nullptr;
    for (int i = 0; i < ids.size(); ++i) {
        auto it = data->wellDataMap.find(ids.at(i));
        if (it == data->wellDataMap.end())
            return nullptr;
        // All wells are shown, and selection follows the order of ids, not of the map: {"6", "16",
        // "4"} with 2 selects 6 and 16. The map's keys are texts, which is why the reports list
        // these wells as 16, 4, 6.
        it->IsShown = true;
        it->IsSelected = i < selected;
    }
    return data;
}

// Runs a new dialog through one report without showing it. The file name comes from the answer of
// the test's GroundwaterState, and what the report leaves behind is read from that state, from
// data and from the file.
template <class Dialog>
int TestGWReports::Export(ZStationData& data, const QDate& start, const QDate& end, bool view)
{
    Dialog dialog(nullptr, Qt::WindowFlags());
    dialog.SetStationData(&data);
    dialog.initialize();
    // The dates and the check box are set after initialize, because initialize fills them from the
    // options remembered in the station data and would overwrite them. The widgets are found by
    // object name, so a renamed widget makes findChild return null and the test crash here.
    dialog.template findChild<QDateEdit*>(QStringLiteral("dateEdit1"))->setDate(start);
    dialog.template findChild<QDateEdit*>(QStringLiteral("dateEdit2"))->setDate(end);
    dialog.template findChild<QCheckBox*>(QStringLiteral("cbDisplayResult"))->setChecked(view);
    dialog.CreateReportClicked();
    return dialog.result();
}

void TestGWReports::levelReport_data()
{
    // The name given to the file dialog and the name expected on disk. They differ only for a
    // suffix that is neither .xlsx nor .xls, which is kept and gets .xlsx added; a known suffix
    // counts in capitals too and is left as typed.
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("xlsx") << "levels.xlsx" << "levels.xlsx";
    QTest::newRow("xls") << "levels.xls" << "levels.xls";
    QTest::newRow("XLS in capitals") << "LEVELS.XLS" << "LEVELS.XLS";
    QTest::newRow("no known suffix") << "levels.report" << "levels.report.xlsx";
}

// Follows one report from the file question to the cells: the question asked, the file written and
// opened, the warning, the "Wells" sheet, then the header block and records of well 6 against the
// database.
void TestGWReports::levelReport()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    FillLists(lists, wells);
    lists.answer = File(chosen);
    // Wells 6 and 16 are selected, 4 is only shown. It gets into the report through pickedWell
    // below, so three well sheets are expected from two selected wells.
    std::unique_ptr<ZStationData> data = Collection({"6", "16", "4"}, 2);
    QVERIFY(data);
    data->pickedWell = [] { return QStringLiteral("4"); }; // shown, not selected: exported too
    qmxtest::MessageCapture messages;
    QCOMPARE(Export<XGroundwaterLevelReportDialog>(*data, kStart, kEnd), int(QDialog::Accepted));
    // Exactly one question, with .xlsx as the filter offered first, whatever name the data row
    // then answers with.
    QCOMPARE(lists.asked, QStringList{"Save File|Excel Workbook (*.xlsx);;Excel 97-2003 Workbook (*.xls)|Excel "
                                      "Workbook (*.xlsx)"});
    QVERIFY(QFileInfo::exists(File(written)));
    // Opened because Export leaves the display box checked by default; levelReportInMetres checks
    // the opposite case.
    QCOMPARE(lists.opened, QList<QUrl>{QUrl::fromLocalFile(File(written))});
    // Well 16 is stored in a unit the table cannot convert to feet.
    QCOMPARE(messages.Messages().size(), 1);
    QCOMPARE(messages.Messages().first().kind, XMessageSink::Warning);
    QVERIFY(messages.Texts().first().endsWith(QStringLiteral(": 16")));

    const QJsonObject book = ReadBook(File(written));
    QCOMPARE(SheetNames(book), (QStringList{"Wells", "16", "4", "6"}));
    const QJsonObject list = Sheet(book, "Wells");
    QCOMPARE(Text(list, 0, 0), QStringLiteral("Well ID"));
    QCOMPARE(Text(list, 0, 1), QStringLiteral("Agency ID"));
    QCOMPARE(Text(list, 0, 10), QStringLiteral("RP Elevation [ft]"));
    QCOMPARE(Cell(list, 0, 0).value("bold").toBool(), true);
    // Below the header the wells stand in text order, so row 1 is well 16, row 2 well 4 and row 3
    // well 6. The alias and name checks below rely on these rows.
    QCOMPARE(ColumnFrom(list, 1, 0), (QList<QVariant>{"16", "4", "6"}));
    const QString alias = Database().Text("SELECT Alias FROM WellAlias WHERE WellID = 4 AND WellAliasSourceID = 6");
    QCOMPARE(Text(list, 2, 1), alias.isEmpty() ? QStringLiteral("N/A") : alias);
    const QString name = Database().Text("SELECT WellName FROM Well WHERE WellID = 6");
    QCOMPARE(Text(list, 3, 2), name.simplified());

    const QJsonObject sheet = Sheet(book, "6");
    // The title spans columns 0 to 4, the width of the five record columns. The production report
    // has six columns and therefore merges up to column 5.
    QVERIFY(HasMerge(sheet, {0, 0, 0, 4}));
    QCOMPARE(Text(sheet, 0, 0), QStringLiteral("Groundwater Level Elevation"));
    QCOMPARE(Cell(sheet, 0, 0).value("size").toDouble(), 16.0);
    QCOMPARE(Text(sheet, 1, 0), QStringLiteral("Time Range"));
    QCOMPARE(Text(sheet, 1, 1), QStringLiteral("09/01/2022 to 11/30/2022"));
    QCOMPARE(Text(sheet, 2, 0), QStringLiteral("Well ID:"));
    QCOMPARE(Text(sheet, 2, 1), QStringLiteral("6"));
    QCOMPARE(Text(sheet, 3, 0), QStringLiteral("Agency ID:"));
    QCOMPARE(Text(sheet, 4, 0), QStringLiteral("Well Name:"));
    QCOMPARE(Text(sheet, 6, 0), QStringLiteral("Ground Surface Elevation [ft]:"));
    QCOMPARE(Text(sheet, 7, 0), QStringLiteral("Reference Point Elevation [ft]:"));
    // Row 9 holds the column heads and the records begin in row 10. With organisation 14 both move
    // down by one, because the header block has an extra line.
    QCOMPARE(Text(sheet, 9, 0), QStringLiteral("Date/Time"));
    QCOMPARE(Text(sheet, 9, 2), QStringLiteral("Depth from RP to GWL Elevation [ft]"));
    QCOMPARE(Cell(sheet, 9, 0).value("fill").toString(), QStringLiteral("solid"));
    QCOMPARE(Cell(sheet, 9, 0).value("fillColor").toString(), QStringLiteral("FFFF00"));
    QCOMPARE(Cell(sheet, 0, 0).value("color").toString(), QStringLiteral("FFFFFF"));
    // The service's rows of the period: not dubious, start <= t <= end at 00:00.
    const QList<QStringList> rows = Database().TextRows(
        QStringLiteral("SELECT MeasurementDateTime, GWLElevation, Depth, VerticalDatumID, WellActivityID FROM "
                       "GroundwaterElevation WHERE WellID = 6 AND IsDubious = 0 AND MeasurementDateTime >= '%1' "
                       "AND MeasurementDateTime <= '%2' ORDER BY GroundwaterElevationID")
            .arg(Stamp(kStart), Stamp(kEnd)));
    // More than two rows make the indexes 0, 1 and size - 1 used below three different records,
    // and show that the period holds more than the level inserted at its end.
    QVERIFY(rows.size() > 2);
    const QList<QVariant> elevations = ColumnFrom(sheet, 10, 1);
    QCOMPARE(elevations.size(), rows.size());
    for (int i : {0, 1, int(rows.size()) - 1}) {
        // The records are expected in order of GroundwaterElevationID, as in the query. The
        // tolerance of 1e-6 day is about 0.09 seconds, enough for the rounding of the time
        // fraction but not for a wrong second.
        QVERIFY(qAbs(Number(sheet, 10 + i, 0) - Serial(rows[i][0])) < 1e-6);
        QCOMPARE(Number(sheet, 10 + i, 1), rows[i][1].toDouble());
        QCOMPARE(Number(sheet, 10 + i, 2), rows[i][2].toDouble());
        QCOMPARE(Text(sheet, 10 + i, 3), lists.lists[XGroundwaterState::VerticalDatums].value(rows[i][3]));
        QCOMPARE(Text(sheet, 10 + i, 4), lists.lists[XGroundwaterState::WellActivities].value(rows[i][4]));
    }
    // The two levels inserted for the end date: the one at 00:00 is in, the one at 15:00 is out,
    // as the end of the period is the midnight that begins the end date.
    QVERIFY(elevations.contains(777.125));
    QVERIFY(!elevations.contains(888.5));
    QVERIFY(Cell(sheet, 10, 0).value("numFmt").toString().contains(QStringLiteral("hh:mm:ss")));
    // The dates of the export open the next report.
    QCOMPARE(data->levelReportData.secondOption, 1);
    QCOMPARE(data->levelReportData.periodEnd, XUtility::DateTimeToSeconds(QDateTime(kEnd, QTime(0, 0))));
}

// One well for each way a unit is handled with unit system 2: well 6 is stored in feet and
// converted, well 12 is already in metres, and well 16 has a unit without factors and is written
// unconverted with a warning.
void TestGWReports::levelReportInMetres()
{
    gwtest::WellsState wells;
    wells.unitSystem = 2;
    gwtest::GroundwaterState lists;
    FillLists(lists, wells);
    lists.answer = File("metres.xlsx");
    std::unique_ptr<ZStationData> data = Collection({"6", "12", "16"}, 3);
    QVERIFY(data);
    qmxtest::MessageCapture messages;
    Export<XGroundwaterLevelReportDialog>(*data, kStart, kEnd, false);
    // The display box is off in this run, so the workbook is written but not opened.
    QVERIFY(lists.opened.isEmpty());
    QCOMPARE(messages.Texts().size(), 1);
    // One message, and its list of wells is 16 alone: well 12 needs no conversion and must not be
    // reported.
    QVERIFY(messages.Texts().first().endsWith(QStringLiteral(": 16")));
    const QJsonObject book = ReadBook(File("metres.xlsx"));
    const QJsonObject feet = Sheet(book, "6");
    QCOMPARE(Text(feet, 9, 1), QStringLiteral("GWL Elevation [m]"));
    QCOMPARE(Text(feet, 6, 0), QStringLiteral("Ground Surface Elevation [m]:"));
    const QString rp = Database().Text("SELECT RPElevation FROM Well WHERE WellID = 6");
    // Compared only if the well has an elevation other than -999999. The expected value is the
    // stored one times 0.3048, so 100 ft would have to appear as 30.48.
    if (!rp.isEmpty() && rp.toDouble() != -999999)
        QVERIFY(qAbs(Number(feet, 7, 1) - rp.toDouble() * 0.3048) < 1e-9);
    const QString first = Database().Text(
        QStringLiteral("SELECT GWLElevation FROM GroundwaterElevation WHERE WellID = 6 AND IsDubious = 0 AND "
                       "MeasurementDateTime >= '%1' ORDER BY GroundwaterElevationID LIMIT 1")
            .arg(Stamp(kStart)));
    QVERIFY(qAbs(Number(feet, 10, 1) - first.toDouble() * 0.3048) < 1e-9);
    // Stored in metres: as stored; in a unit without factors: as stored too.
    for (const char* id : {"12", "16"}) {
        const QJsonObject sheet = Sheet(book, id);
        const QString value = Database().Text(
            QStringLiteral("SELECT GWLElevation FROM GroundwaterElevation WHERE WellID = %1 AND IsDubious = 0 AND "
                           "MeasurementDateTime >= '%2' AND MeasurementDateTime <= '%3' ORDER BY "
                           "GroundwaterElevationID LIMIT 1")
                .arg(QLatin1String(id), Stamp(kStart), Stamp(kEnd)));
        // A well without levels in the period has the text "no data" in the first column of the
        // first record row, where a date would stand. The expectation follows the database, so the
        // test holds for either state of the demo data.
        if (value.isEmpty())
            QCOMPARE(Text(sheet, 10, 0), QStringLiteral("no data"));
        else
            QCOMPARE(Number(sheet, 10, 1), value.toDouble());
    }
}

void TestGWReports::levelReportWithServiceOutOfReach_data()
{
    QTest::addColumn<bool>("silent");
    QTest::newRow("refuses connections") << false;
    QTest::newRow("accepts and never answers") << true;
}

// Runs a report of 200 wells while the service cannot be reached, once with refused connections
// and once with a service that never answers, then a second report on the same data with the
// service back.
void TestGWReports::levelReportWithServiceOutOfReach()
{
    QFETCH(bool, silent);
    // The wait in milliseconds for an unanswered request. It is short to keep the test quick, yet
    // long enough to show a wait per well: 200 times 1500 is 300000 ms, far above the 16500 ms
    // allowed below.
    const qint64 bound = 1500;
    qmxtest::UnreachableService unreachable(silent, bound);
    QVERIFY(unreachable.Ready());
    QTemporaryDir dir;
    // A store in a folder of its own starts empty for each data row, so the only levels it holds
    // are those fetched below. It is declared before the retrievers that refer to it and so is
    // destroyed after them.
    ObjectStore store(dir.filePath(QStringLiteral("QMXCache")));
    const qmxtest::Retrievers cached([&store](RetrieverContext& context) { context.cacheStore = &store; });
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    FillLists(lists, wells);
    const QString name = QStringLiteral("outage%1.xlsx").arg(silent ? QStringLiteral("-silent") : QString());
    lists.answer = File(name);
    // 200 exported wells: 6 and 4 fetched before (stored on this computer),
    // 12 never, and 197 more.
    std::unique_ptr<ZStationData> data = Collection({"6", "4", "12"}, 3);
    QVERIFY(data);
    // The two wells are fetched through collections of their own, which are dropped at once. Their
    // levels are therefore in the store but not in data, and the report has to read them from the
    // store. This must come before the switch to the unreachable service.
    for (const char* id : {"6", "4"})
        QCOMPARE(Collection({id}, 1)->GetGWLElevationData(id, false)->status, int(dataRetriever::Done));
    // Ids 5000 to 5196, made here without asking the service. With wells 6, 4 and 12 they bring
    // the report to 200 wells.
    for (int w = 0; w < 197; ++w) {
        WellData well;
        well.WellID = 5000 + w;
        well.IsShown = true;
        well.IsSelected = true;
        data->wellDataMap.insert(QString::number(well.WellID), well);
    }

    DataServiceClient away(unreachable.Url());
    // The old user is released before the new one is made. With the assignment alone the new
    // object would be built first and the old one's destructor would run after it.
    m_user.reset();
    m_user = std::make_unique<qmxtest::ServiceUser>(&away, kDemo);
    qmxtest::MessageCapture messages;
    QElapsedTimer timer;
    timer.start();
    // The result and the time are kept and checked only after the real user and the bound are
    // restored. A failed check returns at once and would otherwise leave m_user with a pointer to
    // the local client, and the later tests without a service.
    const int result = Export<XGroundwaterLevelReportDialog>(*data, kStart, kEnd, false);
    const qint64 ms = timer.elapsed();
    m_user.reset();
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), kDemo);
    unreachable.RestoreBound();
    qInfo("200 wells, service out of reach: %lld ms", ms);
    QCOMPARE(result, int(QDialog::Accepted));
    // One short wait for the report, not one per well (200 times the bound
    // at least); the rest is writing the workbook.
    QVERIFY2(ms < bound + 15000, qPrintable(QString::number(ms)));
    // One message for the whole report, not one for each of the 198 wells without data.
    QCOMPARE(messages.Texts().size(), 1);
    const QString text = messages.Texts().first();
    QVERIFY2(text.startsWith(XServiceOutage::Message()), qPrintable(text));
    // Takes the ids between "No data for " and the first " and ", so that "No data for 12, 5000
    // and ..." gives 12 and 5000. Well 12 can be expected among them although not all wells need
    // be named, because "12" comes first in the text order of the map.
    const QStringList named =
        text.section(QStringLiteral("No data for "), 1).section(QStringLiteral(" and "), 0, 0).split(QStringLiteral(", "));
    QVERIFY2(named.contains(QStringLiteral("12")), qPrintable(text));
    QVERIFY(!named.contains(QStringLiteral("6")));
    QVERIFY(!named.contains(QStringLiteral("4")));
    if (silent) {
        // The connection may be noticed only when the event loop runs, so the check is repeated
        // for a while. A count of one shows that after the first wait the report did not try the
        // service again for the other wells.
        QTRY_VERIFY(unreachable.HasConnections());
        QCOMPARE(unreachable.TakeConnections(), 1);
    }
    // The stored well's levels are in its sheet; a well without data has
    // its sheet without records (read once: the workbook is the same
    // however the service failed, and reading 200 sheets takes a while).
    if (!silent) {
        const QJsonObject book = ReadBook(File(name));
        QVERIFY(!ColumnFrom(Sheet(book, "6"), 10, 1).isEmpty());
        // Column 1 is read, not column 0, because the text "no data" of a sheet without records
        // stands in column 0 and would count as an entry.
        QVERIFY(ColumnFrom(Sheet(book, "5000"), 10, 1).isEmpty());
    }

    // The service answers again: the next report fetches.
    messages.Clear();
    // Uses the same data object on purpose: the failed fetch of well 12 must not be kept as its
    // final state. The outage mark must be gone as well, or later reports would skip the service.
    QCOMPARE(Export<XGroundwaterLevelReportDialog>(*data, kStart, kEnd, false), int(QDialog::Accepted));
    QVERIFY(!XServiceOutage::OutOfReach());
    QCOMPARE(data->levelCache.value("12")->status, int(dataRetriever::Done));
    QVERIFY(messages.Texts().isEmpty());
}

// Checks what changes for organisation 14: sheets named after the cross reference ids, one more
// column in "Wells" and one more line in each well's header block.
void TestGWReports::organisation14Names()
{
    m_user->SetUser(kAgency);
    gwtest::WellsState wells;
    wells.organizationID = 14;
    gwtest::GroundwaterState lists;
    FillLists(lists, wells);
    lists.answer = File("agency.xls");
    std::unique_ptr<ZStationData> data = Collection({"1", "2", "3", "4", "5", "6", "7"}, 7);
    QVERIFY(data);
    // Only the sheets are wanted here, not 100000 levels of well 1.
    Export<XGroundwaterLevelReportDialog>(*data, QDate(2024, 3, 1), QDate(2024, 3, 2), false);
    const QJsonObject book = ReadBook(File("agency.xls"));
    // A repeated id, a generated name a real id holds, refused characters
    // and a name longer than 31 characters all become valid unique names.
    QCOMPARE(SheetNames(book), (QStringList{"Wells", "X4140", "X4140_2", "NA_1", "X4141_B_7", "NA_0",
                                            "X4142-Cache-Creek-Settlement-Ea", "NA_1_2"}));
    const QJsonObject list = Sheet(book, "Wells");
    QCOMPARE(Text(list, 0, 1), QStringLiteral("AGCY ID"));
    QCOMPARE(Text(list, 0, 2), QStringLiteral("AGCY XREF ID"));
    // Column 11 here, column 10 in levelReport: the added "AGCY XREF ID" column moves the ones
    // after it to the right by one.
    QCOMPARE(Text(list, 0, 11), QStringLiteral("RP Elevation [ft]"));
    // Wells 5 and 7 have no id and get a name from their place in the list, counted from 0: NA_4
    // and NA_6. Sheet names count only the wells without an id, so well 5 has the sheet NA_0, and
    // well 7 would have NA_1, which well 3 holds as its real id, hence NA_1_2.
    QCOMPARE(ColumnFrom(list, 1, 2), (QList<QVariant>{"X4140", "X4140", "NA_1", "X4141/B:7", "NA_4",
                                                       "X4142-Cache-Creek-Settlement-East", "NA_6"}));
    QCOMPARE(Text(list, 1, 1), lists.lists[XGroundwaterState::AgcyIds].value("1"));
    // The sheet name has replaced characters, but the header block keeps the id as stored, with
    // slash and colon. The column heads are in row 10 because of the extra line for the cross
    // reference id.
    const QJsonObject sheet = Sheet(book, "X4141_B_7");
    QCOMPARE(Text(sheet, 2, 1), QStringLiteral("4"));
    QCOMPARE(Text(sheet, 3, 0), QStringLiteral("AGCY ID:"));
    QCOMPARE(Text(sheet, 4, 0), QStringLiteral("AGCY XREF ID:"));
    QCOMPARE(Text(sheet, 4, 1), QStringLiteral("X4141/B:7"));
    QCOMPARE(Text(sheet, 10, 0), QStringLiteral("Date/Time"));
    // Inside the sheet a missing id is shown as "N/A"; the generated name is used for the sheet
    // and the list only.
    QCOMPARE(Text(Sheet(book, "NA_0"), 4, 1), QStringLiteral("N/A"));
}

// No answer is set for the file dialog, which makes it a cancelled one. The dialog is still
// accepted and its dates and options are remembered, although nothing is written or opened.
void TestGWReports::cancelledFileDialog()
{
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    std::unique_ptr<ZStationData> data = Collection({"6"}, 1);
    QVERIFY(data);
    QCOMPARE(Export<XGroundwaterLevelReportDialog>(*data, QDate(2021, 2, 3), QDate(2021, 4, 5), false),
             int(QDialog::Accepted));
    QCOMPARE(lists.asked.size(), 1);
    QVERIFY(lists.opened.isEmpty());
    QCOMPARE(data->levelReportData.secondOption, 1);
    QCOMPARE(data->levelReportData.firstOption, 0);
    QCOMPARE(data->levelReportData.periodStart, XUtility::DateTimeToSeconds(QDateTime(QDate(2021, 2, 3), QTime(0, 0))));
    // The next report opens with them.
    XGWProductionReportDialog next(nullptr, Qt::WindowFlags());
    next.SetStationData(data.get());
    next.initialize();
    // The production dialog takes over the end date and the cleared display box of the cancelled
    // level report, so the two kinds of report share the remembered options. The unusual dates of
    // 2021 cannot be mistaken for a default.
    QCOMPARE(next.findChild<QDateEdit*>(QStringLiteral("dateEdit2"))->date(), QDate(2021, 4, 5));
    QVERIFY(!next.findChild<QCheckBox*>(QStringLiteral("cbDisplayResult"))->isChecked());
}

// An .xls sheet has at most 65536 rows, and over the whole range of dates well 1 has more levels
// than that. The report has to fail with a critical message and leave no partial file behind, but
// it still closes the dialog and remembers the options.
void TestGWReports::tooManyRowsForXls()
{
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    lists.answer = File("huge.xls");
    std::unique_ptr<ZStationData> data = Collection({"1"}, 1);
    QVERIFY(data);
    qmxtest::MessageCapture messages;
    QCOMPARE(Export<XGroundwaterLevelReportDialog>(*data, QDate(1959, 1, 1), QDate(2025, 1, 1)),
             int(QDialog::Accepted));
    QCOMPARE(messages.Messages().size(), 1);
    QCOMPARE(messages.Messages().first().kind, XMessageSink::Critical);
    QVERIFY(!messages.Texts().first().isEmpty());
    QVERIFY(!QFileInfo::exists(File("huge.xls")));
    // The display box is checked in this run, so this shows that a file that was not written is
    // not opened either.
    QVERIFY(lists.opened.isEmpty());
    QCOMPARE(data->levelReportData.secondOption, 1);
}

void TestGWReports::productionReport_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx") << "production.xlsx";
    QTest::newRow("xls") << "production.xls";
}

// Compares all records of well 20 with the database, including the computed rate, and uses well 6
// as a well without production in the period.
void TestGWReports::productionReport()
{
    QFETCH(QString, file);
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    FillLists(lists, wells);
    lists.answer = File(file);
    std::unique_ptr<ZStationData> data = Collection({"20", "6"}, 2);
    QVERIFY(data);
    QCOMPARE(Export<XGWProductionReportDialog>(*data, kStart, kEnd), int(QDialog::Accepted));
    const QJsonObject book = ReadBook(File(file));
    QCOMPARE(SheetNames(book), (QStringList{"Wells", "20", "6"}));
    const QJsonObject sheet = Sheet(book, "20");
    QVERIFY(HasMerge(sheet, {0, 0, 0, 5}));
    QCOMPARE(Text(sheet, 0, 0), QStringLiteral("Groundwater Production"));
    QCOMPARE(Text(sheet, 9, 0), QStringLiteral("Production Volume [acre-ft]"));
    QCOMPARE(Text(sheet, 9, 1), QStringLiteral("Production Rate [acre-ft/day]"));
    QCOMPARE(Text(sheet, 9, 5), QStringLiteral("Data Provider"));
    // Periods with an end in the period; neither the straddling nor the
    // dubious one.
    const QList<QStringList> rows = Database().TextRows(
        QStringLiteral("SELECT Volume, StartDateTime, EndDateTime, WellProductionMethodID, DataProviderID FROM "
                       "WellProduction WHERE WellID = 20 AND IsDubious = 0 AND ((StartDateTime >= '%1' AND "
                       "StartDateTime <= '%2') OR (EndDateTime >= '%1' AND EndDateTime <= '%2')) ORDER BY "
                       "WellProductionID")
            .arg(Stamp(kStart), Stamp(kEnd)));
    // The query takes a production period if its start or its end lies in the report's period: one
    // from August to mid-September counts, one from August to December does not, although it
    // covers the whole range.
    QVERIFY(rows.size() >= 4);
    const QList<QVariant> volumes = ColumnFrom(sheet, 10, 0);
    QCOMPARE(volumes.size(), rows.size());
    QVERIFY(!volumes.contains(410.5));
    QVERIFY(!volumes.contains(9999.0));
    bool sawNoLength = false;
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(Number(sheet, 10 + i, 0), rows[i][0].toDouble());
        // The rate is the volume divided by the exact length in days, times included: 50 acre-ft
        // from 1 September 00:00 to 11 September 00:00 is 5 acre-ft/day. A period without length
        // would divide by zero and is shown as "N/A".
        const double days = (Serial(rows[i][2]) - Serial(rows[i][1]));
        if (days > 0) {
            QVERIFY(qAbs(Number(sheet, 10 + i, 1) - rows[i][0].toDouble() / days) < 1e-9);
        } else {
            QCOMPARE(Text(sheet, 10 + i, 1), QStringLiteral("N/A"));
            sawNoLength = true;
        }
        // The date cells hold whole days, so 44805.625 is written as 44805, while the rate above
        // uses the full time.
        QCOMPARE(Number(sheet, 10 + i, 2), std::floor(Serial(rows[i][1])));
        QCOMPARE(Number(sheet, 10 + i, 3), std::floor(Serial(rows[i][2])));
        QCOMPARE(Text(sheet, 10 + i, 4), lists.lists[XGroundwaterState::ProductionMethods].value(rows[i][3]));
        QCOMPARE(Text(sheet, 10 + i, 5), lists.lists[XGroundwaterState::Organizations].value(rows[i][4]));
    }
    // Makes sure that the demo data really holds a production period without length, or the "N/A"
    // branch would go unchecked without notice.
    QVERIFY(sawNoLength);
    // Number format 14 is the built-in date format of Excel, which fits cells without a time.
    QCOMPARE(Cell(sheet, 10, 2).value("numFmtId").toInt(), 14);
    QCOMPARE(Text(Sheet(book, "6"), 10, 0), QStringLiteral("no data"));
}

void TestGWReports::efficiencyReport_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("organization");
    QTest::newRow("xlsx") << "efficiency.xlsx" << 1;
    QTest::newRow("xls") << "efficiency.xls" << 1;
    QTest::newRow("organisation 14") << "efficiency-agency.xlsx" << 14;
}

// Uses the four pump tests that initTestCase puts in place for well 10, and well 12, which has no
// tests in the period and whose elevations are stored in metres.
void TestGWReports::efficiencyReport()
{
    QFETCH(QString, file);
    QFETCH(int, organization);
    gwtest::WellsState wells;
    wells.organizationID = organization;
    gwtest::GroundwaterState lists;
    FillLists(lists, wells);
    lists.answer = File(file);
    std::unique_ptr<ZStationData> data = Collection({"10", "12"}, 2);
    QVERIFY(data);
    QCOMPARE(Export<XWellEfficiencyReportDialog>(*data, kStart, kEnd), int(QDialog::Accepted));
    const QJsonObject book = ReadBook(File(file));
    QCOMPARE(SheetNames(book).size(), 3);
    // The sheets are taken by position, since with organisation 14 they are named after other ids
    // than the well ids. Position 0 is "Wells", 1 is well 10 and 2 is well 12.
    const QJsonObject sheet = Sheet(book, SheetNames(book).at(1));
    const int header = organization == 14 ? 10 : 9;
    QCOMPARE(Text(sheet, 0, 0), QStringLiteral("Well Efficiency"));
    QVERIFY(HasMerge(sheet, {0, 0, 0, 4}));
    QCOMPARE(Text(sheet, header - 3, 0), QStringLiteral("Ground Surface Elevation (ft):"));
    QCOMPARE(Text(sheet, header, 0), QStringLiteral("Test Date"));
    QCOMPARE(Text(sheet, header, 2), QStringLiteral("Discharge Head [ft]"));
    QCOMPARE(Text(sheet, header, 8), QStringLiteral("Power Input [HP]"));
    QCOMPARE(Text(sheet, header, 15), QStringLiteral("Comments"));
    // Only the tests at 00:00 of both dates: not the later one, not the dubious one.
    QCOMPARE(ColumnFrom(sheet, header + 1, 15), (QList<QVariant>{"at the start", "at the end"}));
    QCOMPARE(Number(sheet, header + 1, 0), double(QDate(1899, 12, 30).daysTo(kStart)));
    QCOMPARE(Cell(sheet, header + 1, 0).value("numFmtId").toInt(), 14);
    // Computed from the inserted values: a discharge pressure of 10 becomes a head of 23.1 ft, a
    // power input of 10 kW becomes 13.41 HP, and the efficiency 55.555 is rounded to 55.56.
    QCOMPARE(Number(sheet, header + 1, 2), 23.1);
    QCOMPARE(Number(sheet, header + 1, 8), 13.41);
    QCOMPARE(Number(sheet, header + 1, 14), 55.56);
    // Well 12 is stored in metres: its elevations are shown in feet.
    const QJsonObject metric = Sheet(book, SheetNames(book).at(2));
    const QString gs = Database().Text("SELECT GSElevation FROM Well WHERE WellID = 12");
    if (gs.isEmpty())
        QVERIFY(Cell(metric, header - 3, 1).isEmpty());
    else
        QVERIFY(qAbs(Number(metric, header - 3, 1) - gs.toDouble() * 3.280839895) < 1e-9);
    QCOMPARE(Text(metric, header + 1, 0), QStringLiteral("no data"));
}

void TestGWReports::constructionReport_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("organization");
    QTest::addColumn<int>("unitSystem");
    QTest::newRow("xlsx") << "construction.xlsx" << 1 << 1;
    QTest::newRow("xls, metres") << "construction.xls" << 1 << 2;
    QTest::newRow("organisation 14") << "construction-agency.xlsx" << 14 << 1;
}

// Checks the two sheets of the construction report, "Wells" and "Perforation_Details", for the
// selected wells 3 and 4; well 6 is shown but not selected and must be missing.
void TestGWReports::constructionReport()
{
    QFETCH(QString, file);
    QFETCH(int, organization);
    QFETCH(int, unitSystem);
    gwtest::WellsState wells;
    wells.organizationID = organization;
    wells.unitSystem = unitSystem;
    gwtest::GroundwaterState lists;
    FillLists(lists, wells);
    lists.answer = File(file);
    std::unique_ptr<ZStationData> data = Collection({"3", "4", "6"}, 2);
    QVERIFY(data);
    // The dialog is run step by step and not through Export, because the initial state of the box
    // for selected wells has to be checked between initialize and the click.
    XWellConstructionReportDialog dialog(nullptr, Qt::WindowFlags());
    dialog.SetStationData(data.get());
    dialog.initialize();
    QVERIFY(dialog.findChild<QCheckBox*>(QStringLiteral("cbExportSelectedWellsOnly"))->isChecked());
    dialog.findChild<QCheckBox*>(QStringLiteral("cbDisplayResult"))->setChecked(false);
    dialog.CreateReportClicked();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The extra cross reference column of organisation 14 moves later columns by one, so k is
    // added to the column numbers from there on.
    const int k = organization == 14 ? 1 : 0;
    const QString unit = unitSystem == 2 ? QStringLiteral("[m]") : QStringLiteral("[ft]");
    const QJsonObject book = ReadBook(File(file));
    QCOMPARE(SheetNames(book), (QStringList{"Wells", "Perforation_Details"}));
    const QJsonObject list = Sheet(book, "Wells");
    QCOMPARE(ColumnFrom(list, 0, 0).size(), 3); // the header and the two selected wells
    QCOMPARE(Text(list, 0, 16 + k), QStringLiteral("DateTime of Selected GWL"));
    // An empty head behind the last column shows that the sheet ends there; the same is done for
    // the perforations below.
    QCOMPARE(Text(list, 0, 17 + k), QString());
    QCOMPARE(Text(list, 0, 7 + k), QStringLiteral("GS Elevation ") + unit);
    const double factor = unitSystem == 2 ? 0.3048 : 1.0;
    const QString depth = Database().Text("SELECT WellDepth FROM Well WHERE WellID = 3");
    if (depth.isEmpty())
        QCOMPARE(Text(list, 1, 9 + k), QStringLiteral("no data"));
    else
        QCOMPARE(Number(list, 1, 9 + k), XUtility::Round(depth.toDouble() * factor, 2));
    QCOMPARE(Text(list, 1, 15 + k), QStringLiteral("no data")); // no level stored for the period
    if (k)
        QCOMPARE(Text(list, 0, 2), QStringLiteral("AGCY XREF ID"));
    const QJsonObject perforations = Sheet(book, "Perforation_Details");
    QCOMPARE(Text(perforations, 0, 12 + k), QStringLiteral("Perforation Depth (Bottom) ") + unit);
    QCOMPARE(Text(perforations, 0, 13 + k), QString());
    const QList<QStringList> intervals = Database().TextRows(
        "SELECT WellID, IntervalNumber, DepthTop, DepthBottom FROM WellPerforation WHERE WellID IN (3, 4) "
        "ORDER BY WellID, IntervalNumber");
    QCOMPARE(ColumnFrom(perforations, 1, 0).size(), intervals.size());
    QCOMPARE(Text(perforations, 1, 0), intervals.first().at(0));
    // The report is expected to order perforations by well and interval number like the query, so
    // its first record is the query's first row.
    QCOMPARE(Number(perforations, 1, 10 + k), intervals.first().at(1).toDouble());
    // The expected depth passes through float before the conversion, because a value close to a
    // rounding border can come out differently in double precision.
    QVERIFY(qAbs(Number(perforations, 1, 11 + k) - XUtility::Round(float(intervals.first().at(2).toDouble()) * factor, 2))
            < 1e-9);
    QCOMPARE(data->constructionReportData.secondOption, 1);
    QCOMPARE(data->constructionReportData.thirdOption, 1);
}

void TestGWReports::constructionStoredLevelAndMissingTop_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("unitSystem");
    QTest::newRow("xlsx") << "construction-levels.xlsx" << 1;
    QTest::newRow("xls, metres") << "construction-levels.xls" << 2;
}

// Covers two gaps in the data: a well without a stored level for the period, and a screen without
// a recorded top.
void TestGWReports::constructionStoredLevelAndMissingTop()
{
    QFETCH(QString, file);
    QFETCH(int, unitSystem);
    gwtest::WellsState wells;
    wells.unitSystem = unitSystem;
    gwtest::GroundwaterState lists;
    FillLists(lists, wells);
    lists.answer = File(file);
    // The levels of the current period ("Fall 2022") as the program fetches
    // them: well 5 has one, well 7's is taken away.
    QVERIFY(Database().Exec(QStringLiteral("DELETE FROM GWLByTimePeriod WHERE TimePeriodID = 6 AND WellID = 7")));
    // Fetched after the deletion above, so that the missing level of well 7 is already missing
    // here; the two FindRecord checks confirm both cases. Only a pointer goes into the state, so
    // this object must outlive the report.
    DBGWLByTimePeriodData levels;
    levels.timePeriodId = 6;
    levels.run();
    QCOMPARE(levels.status, int(dataRetriever::Done));
    QVERIFY(levels.FindRecord(6, 5));
    QVERIFY(!levels.FindRecord(6, 7));
    wells.storedLevels = &levels;
    const QStringList stored = Database().TextRows(
        "SELECT GWLElevation, GWLDateTime FROM GWLByTimePeriod WHERE TimePeriodID = 6 AND WellID = 5").value(0);
    // With no matching row, value(0) gives an empty list, and the indexes 0 and 1 used further
    // down would be out of range.
    QCOMPARE(stored.size(), 2);
    std::unique_ptr<ZStationData> data = Collection({"5", "7"}, 2);
    QVERIFY(data);
    XWellConstructionReportDialog dialog(nullptr, Qt::WindowFlags());
    dialog.SetStationData(data.get());
    dialog.initialize();
    dialog.findChild<QCheckBox*>(QStringLiteral("cbDisplayResult"))->setChecked(false);
    dialog.CreateReportClicked();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QJsonObject book = ReadBook(File(file));
    const QJsonObject list = Sheet(book, "Wells");
    QCOMPARE(Text(list, 1, 0), QStringLiteral("5"));
    // The level as stored, whatever the unit system, and its time.
    QVERIFY2(qAbs(Number(list, 1, 15) - stored.at(0).toDouble()) < 0.006, qPrintable(Text(list, 1, 15)));
    // The time is compared as a serial number with a tolerance of 1e-6 day, about 0.09 seconds.
    QVERIFY2(qAbs(Number(list, 1, 16) - Serial(stored.at(1))) < 1e-6, qPrintable(Text(list, 1, 16)));
    QCOMPARE(Text(list, 2, 0), QStringLiteral("7"));
    QCOMPARE(Text(list, 2, 15), QStringLiteral("no data"));
    QCOMPARE(Text(list, 2, 16), QStringLiteral("no data"));

    // Well 7's first screen has no recorded top: its cell stays empty, its
    // bottom is written.
    const QJsonObject perforations = Sheet(book, "Perforation_Details");
    const QString bottom = Database().Text(
        "SELECT DepthBottom FROM WellPerforation WHERE WellID = 7 AND IntervalNumber = 1 AND DepthTop IS NULL");
    // The query finds the bottom only if the top is NULL, so this also proves that the demo data
    // has the case the test is about.
    QVERIFY(!bottom.isEmpty());
    const double factor = unitSystem == 2 ? 0.3048 : 1.0;
    int found = 0;
    // The first row without a well id ends the sheet. Other wells and the other intervals of well
    // 7 are passed over.
    for (int row = 1; !Text(perforations, row, 0).isEmpty(); ++row) {
        if (Text(perforations, row, 0) != QLatin1String("7") || Number(perforations, row, 10) != 1)
            continue;
        ++found;
        QVERIFY(Cell(perforations, row, 11).isEmpty());
        QVERIFY(qAbs(Number(perforations, row, 12) - XUtility::Round(float(bottom.toDouble()) * factor, 2)) < 1e-9);
    }
    // Exactly one row must match: without this check a sheet lacking the screen would pass,
    // because the loop body would test nothing.
    QCOMPARE(found, 1);
}

void TestGWReports::constructionWithoutWells_data()
{
    QTest::addColumn<bool>("selectedOnly");
    QTest::addColumn<QString>("message");
    QTest::newRow("none selected") << true << "No wells have been selected.";
    QTest::newRow("none displayed") << false << "No wells are displayed; there is nothing to export.";
}

// With nothing to export the report shows an error, stays open, writes no file and does not
// remember the options, unlike a report cancelled at the file dialog.
void TestGWReports::constructionWithoutWells()
{
    QFETCH(bool, selectedOnly);
    QFETCH(QString, message);
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    lists.answer = File("nothing.xlsx");
    std::unique_ptr<ZStationData> data = Collection({"3"}, 0);
    QVERIFY(data);
    // The second case needs the well hidden, because with the box for selected wells cleared a
    // shown well would be exported without being selected.
    if (!selectedOnly)
        data->wellDataMap["3"].IsShown = false;
    XWellConstructionReportDialog dialog(nullptr, Qt::WindowFlags());
    dialog.SetStationData(data.get());
    dialog.initialize();
    dialog.findChild<QCheckBox*>(QStringLiteral("cbExportSelectedWellsOnly"))->setChecked(selectedOnly);
    qmxtest::MessageCapture messages;
    dialog.CreateReportClicked();
    QCOMPARE(messages.Texts(), QStringList{message});
    QCOMPARE(messages.Messages().first().title, QStringLiteral("Error"));
    // Rejected is also the result a dialog has before it is closed, so this shows that the click
    // did not accept it.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!QFileInfo::exists(File("nothing.xlsx")));
    QCOMPARE(data->constructionReportData.secondOption, 0);
}

// No file name is answered, as in cancelledFileDialog. The perforations have nevertheless been
// fetched into the station data and the options stored, so other code can use them after a
// cancelled export.
void TestGWReports::constructionCancelledStillFetches()
{
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    std::unique_ptr<ZStationData> data = Collection({"3", "4"}, 2);
    QVERIFY(data);
    XWellConstructionReportDialog dialog(nullptr, Qt::WindowFlags());
    dialog.SetStationData(data.get());
    dialog.initialize();
    dialog.findChild<QCheckBox*>(QStringLiteral("cbDisplayResult"))->setChecked(false);
    dialog.CreateReportClicked();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(data->perforationRetriever);
    QVERIFY(!data->perforationRetriever->perforations.empty());
    QCOMPARE(data->constructionReportData.secondOption, 1);
    QCOMPARE(data->constructionReportData.firstOption, 0);
}

void TestGWReports::dialogScreenshots()
{
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    ZStationData data;
    XGroundwaterLevelReportDialog level(nullptr, Qt::WindowFlags());
    XGWProductionReportDialog production(nullptr, Qt::WindowFlags());
    XWellEfficiencyReportDialog efficiency(nullptr, Qt::WindowFlags());
    XWellConstructionReportDialog construction(nullptr, Qt::WindowFlags());
    // Each dialog with the exact window title it must have.
    const QList<QPair<QDialog*, QString>> dialogs = {{&level, "Export Groundwater Level Data"},
                                                    {&production, "Export Groundwater Production Data"},
                                                    {&efficiency, "Export Well Efficiency Data"},
                                                    {&construction, "Export Well Data"}};
    for (const auto& d : dialogs) {
        d.first->show();
        // A window has to be on the screen before it is grabbed, or the picture could be taken
        // before its layout and painting are done.
        QVERIFY(QTest::qWaitForWindowExposed(d.first));
        QCOMPARE(d.first->windowTitle(), d.second);
        // The picture is named after the dialog's object name, so the four names must differ or
        // one picture would overwrite another.
        const QString path = qmxtest::TestOutputDir() + QStringLiteral("/") + d.first->objectName()
                             + QStringLiteral(".png");
        QVERIFY(d.first->grab().save(path));
        d.first->hide();
    }
}

// The class has Q_OBJECT and is defined in a .cpp file, so its generated moc code has to be
// included after it, at the end.
QMX_TEST_MAIN(TestGWReports)
#include "tst_gwreports.moc"
