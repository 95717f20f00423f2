// The surface-water flow and water-quality reports written from the demo
// collection of the local data service as .xlsx and .xls and read back by
// independent readers (openpyxl, xlrd): the "Stations" sheet and the station
// sheets' cells for three stations, unit systems 1 and 2, the end-date
// cases, a station whose unit the table cannot convert, 200 and 201
// analytes, samples the user may not see, a failing result query, the
// queries as golden strings, the analyte table's cases and screenshots.
#include "charts/xtablewidget.h"
#include "data/book/book.h"
#include "data/book/sheet.h"
#include "data/xutility.h"
#include "layers/surfacewater/xflowreportdialog.h"
#include "layers/surfacewater/xsurfacewaterstate.h"
#include "layers/surfacewater/xswqreportdialog.h"
#include "layers/surfacewater/xswstationreports.h"
#include "layers/surfacewater/zswstationdata.h"
#include "layers/wells/xwellsstate.h"
#include "qmxbook.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/xutility_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include <memory>

namespace {
// The end counts as 00:00 of its day, so a reading of 01/10 at midnight is in the period and one
// at 09:00 is not.
const QDate kStart(2021, 1, 1);
const QDate kEnd(2021, 1, 10);

using qmxbook::Cell;
using qmxbook::HasMerge;
using qmxbook::Number;
using qmxbook::ReadBook;
using qmxbook::SheetNames;
using qmxbook::Text;

QJsonObject SheetOf(const QJsonObject& book, const QString& name) { return qmxbook::Sheet(book, name); }

// The rows of the column from row on, to the last one holding a value.
int RowsFrom(const QJsonObject& sheet, int row, int col)
{
    // Starting one above the first row makes an empty column give 0. With row 9 and the last value
    // in row 17 the result is 17 - 9 + 1 = 9. Gaps in between are counted as rows, since only the
    // last filled one matters.
    int last = row - 1;
    for (const QJsonValue& cell : sheet.value("cells").toArray()) {
        const QJsonObject c = cell.toObject();
        if (c.value("c").toInt() == col && c.value("r").toInt() >= row)
            last = qMax(last, c.value("r").toInt());
    }
    return last - row + 1;
}

// The spreadsheet's date number: whole days since 1899-12-30 plus the time as a fraction of a day.
// 01/05/2021 10:30 gives 44201 + 37800000 / 86400000 = 44201.4375.
double Serial(const QDateTime& t)
{
    return QDate(1899, 12, 30).daysTo(t.date()) + t.time().msecsSinceStartOfDay() / 86400000.0;
}

// The user's numbers, the unit table and the station lists; a result query
// can be made to fail.
class WellsState : public XWellsState
{
public:
    // Install hands back the state that was active, and the destructor puts it back. Objects of
    // this kind must therefore end in the reverse order of their making, as locals of a test
    // function do.
    WellsState() { m_previous = XWellsState::Install(this); }
    ~WellsState() override { XWellsState::Install(m_previous); }
    // Stands between the program and its queries. With failResults set, a query that names
    // SWSampleResult fails before anything is sent and is not logged; other queries are logged and
    // passed on to the base class.
    bool FetchContent(const QString& sql, int nValues, bool clear, QStringList* rows) const override
    {
        if (failResults && sql.contains(QLatin1String("SWSampleResult")))
            return false;
        queries << sql;
        return XWellsState::FetchContent(sql, nValues, clear, rows);
    }
    bool failResults = false;
    // Mutable because FetchContent is const and still has to log.
    mutable QStringList queries;

private:
    XWellsState* m_previous = nullptr;
};

// Takes the place of the save dialog and of opening the finished file, so that a report runs
// without a person: it gives a prepared file name and records what was asked for and what was to
// be opened.
class SurfaceWaterState : public XSurfaceWaterState
{
public:
    SurfaceWaterState() { m_previous = XSurfaceWaterState::Install(this); }
    ~SurfaceWaterState() override { XSurfaceWaterState::Install(m_previous); }
    // An empty answer stands for a cancelled save dialog. The caption, filter and preselected
    // filter are kept as one string with bars between them.
    QString SaveFileName(QWidget*, const QString& caption, const QString& filter, const QString& selected) override
    {
        asked << caption + QStringLiteral("|") + filter + QStringLiteral("|") + selected;
        return answer;
    }
    // Only records the address and reports success; no program is started.
    bool OpenUrl(const QUrl& url) override
    {
        opened << url;
        return true;
    }
    QString answer;
    QStringList asked;
    QList<QUrl> opened;

private:
    XSurfaceWaterState* m_previous = nullptr;
};
} // namespace

// The service, its client and the signed-in user are shared by all the tests. The application
// states, the collection and the dialogs are made anew in each test, so settings that a report
// stores in its collection do not reach the next test.
class TestSWReports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void flowReport_data();
    void flowReport();
    void flowEndDateAndEmptyPeriod();
    void flowUnconvertedStation();
    void flowCancelledAndUnsupportedType();
    void unitFactors_data();
    void unitFactors();
    void qualityReport_data();
    void qualityReport();
    void qualityHiddenSamples();
    void qualityFailingQuery();
    void qualityAnalyteLimit_data();
    void qualityAnalyteLimit();
    void queriesAsSent();
    void analyteTable();
    void reportsFromTheRegistry();
    void dialogScreenshots();

private:
    // Although const, this switches the shared m_user to the given user, which lasts beyond the
    // call.
    void Fill(WellsState& wells, SurfaceWaterState& lists, int user) const;
    std::unique_ptr<ZSWStationData> Collection() const;
    qmxtest::SqliteFile Database() const { return qmxtest::SqliteFile(m_server->DatabasePath()); }
    QString File(const QString& name) const { return m_dir.filePath(name); }
    // Call it after the dialog's initialize, which fills in the dates and the box itself and would
    // overwrite what is set here. The widgets are found by object name, and a name that is not
    // found gives a null pointer.
    static void SetPeriod(QDialog& dialog, const QDate& start, const QDate& end, bool view)
    {
        dialog.findChild<QDateEdit*>(QStringLiteral("dateEdit1"))->setDate(start);
        dialog.findChild<QDateEdit*>(QStringLiteral("dateEdit2"))->setDate(end);
        dialog.findChild<QCheckBox*>(QStringLiteral("cbDisplayResult"))->setChecked(view);
    }
    // Checks the rows of the analytes in the quality dialog's table.
    static void Check(XSWQReportDialog& dialog, const QStringList& ids);

    // Declared so that each member comes after the one it depends on; destruction runs the other
    // way.
    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    // The reports are written here, and the directory is removed together with the test object. A
    // file name used twice is written over.
    QTemporaryDir m_dir;
};

void TestSWReports::initTestCase()
{
    m_server = std::make_unique<qmxtest::DataService>();
    QMX_START_DATASERVICE(*m_server);
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), 2);
    m_retrievers = std::make_unique<qmxtest::Retrievers>();
}

// Takes down in the reverse order of initTestCase, so that nothing outlives the client or the
// service it works with.
void TestSWReports::cleanupTestCase()
{
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.reset();
}

// Signs the user in and copies the lists the reports look things up in from the database file into
// the two states. The analytes are appended, so a state should be filled once only.
void TestSWReports::Fill(WellsState& wells, SurfaceWaterState& lists, int user) const
{
    m_user->SetUser(user);
    wells.userID = user;
    // Organization and rights are set by hand to go with the user; anyone but user 3 gets
    // organization 1 and the longer list of rights.
    wells.organizationID = user == 3 ? 2 : 1;
    wells.rights = user == 3 ? QList<int>{42, 204} : QList<int>{43, 44, 203, 204};
    // The key is the pair of units from and to, in that order, and the value is what a number in
    // the first unit is multiplied by.
    for (const QStringList& r : Database().TextRows("SELECT FromUnitID, ToUnitID, ConversionFactor FROM UnitConversion"))
        wells.unitConversion.insert(qMakePair(r[0].toInt(), r[1].toInt()), r[2].toDouble());
    for (const QStringList& r : Database().TextRows("SELECT CountyID, Name FROM County"))
        wells.countyNames.insert(r[0], r[1]);
    for (const QStringList& r : Database().TextRows("SELECT StationGroupID, Name FROM StationGroup"))
        wells.stationGroups.Add(r[0], r[1]);
    for (const QStringList& r : Database().TextRows("SELECT StationTypeID, Name FROM StationType"))
        wells.stationTypes.Add(r[0], r[1]);
    // The query's first column becomes the key and its second the value; a key that comes twice
    // keeps its last value.
    auto fill = [this](QMap<QString, QString>* list, const char* sql) {
        for (const QStringList& r : Database().TextRows(QLatin1String(sql)))
            list->insert(r[0], r[1]);
    };
    fill(&lists.lists[XSurfaceWaterState::FlowMeasurementTypes], "SELECT FlowMeasurementTypeID, Name FROM FlowMeasurementType");
    fill(&lists.lists[XSurfaceWaterState::Qualifiers], "SELECT ResultQualifierID, Qualifier FROM ResultQualifier");
    fill(&lists.lists[XSurfaceWaterState::QualifierNames], "SELECT ResultQualifierID, Name FROM ResultQualifier");
    fill(&lists.lists[XSurfaceWaterState::MeasurementMethods], "SELECT MeasurementMethodID, Name FROM MeasurementMethod");
    // Method 0 is the choice of no particular method. Its name appears in the report's header, and
    // ResultsQuery leaves out the method condition for it.
    lists.lists[XSurfaceWaterState::MeasurementMethods].insert(QStringLiteral("0"), QStringLiteral("All"));
    // Keyed by the analyte's name, not its id. A unit is found in two steps: the name gives the
    // unit's id here, and the id gives the abbreviation in WQUnits.
    fill(&lists.lists[XSurfaceWaterState::AnalyteUnitIds], "SELECT Name, UnitID FROM Analyte");
    fill(&lists.lists[XSurfaceWaterState::WQUnits], "SELECT UnitID, Abbreviation FROM Unit");
    for (const QStringList& r : Database().TextRows("SELECT AnalyteID, Name FROM Analyte ORDER BY Name"))
        lists.analytes << qMakePair(r[0], r[1]);
    QVERIFY(!lists.lists[XSurfaceWaterState::FlowMeasurementTypes].isEmpty());
}

// Four stations that cover the cases of what gets reported: 60 and 62 are shown and selected, 65
// is shown and only picked, 70 is selected but hidden. A report should thus hold 60, 62 and 65.
// Gives null if the records cannot be loaded, which the callers check.
std::unique_ptr<ZSWStationData> TestSWReports::Collection() const
{
    auto data = std::make_unique<ZSWStationData>();
    if (!data->LoadStationRecords({"60", "62", "65", "70"}))
        return nullptr;
    for (auto it = data->stations.begin(); it != data->stations.end(); ++it) {
        it->IsShown = it.key() != QLatin1String("70"); // hidden: never reported
        it->IsSelected = it.key() == QLatin1String("60") || it.key() == QLatin1String("62") || it.key() == QLatin1String("70");
    }
    // Shown, not selected, but the collection's pick: reported too.
    data->pickedStation = [] { return QStringLiteral("65"); };
    return data;
}

// The rows pair both file formats with both flow types. Under unit system 1 stream flow stays in
// cfs and effluent turns into MGD; under system 2 both turn into cubic metres per second, hence
// the same factor. A stored 10 cfs is expected as 6.46317 MGD or 0.283168 m^3/sec.
void TestSWReports::flowReport_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<int>("flowType");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("factor");
    QTest::newRow("xlsx stream flow cfs") << "flow.xlsx" << 1 << 1 << "[cfs]" << 1.0;
    QTest::newRow("xls stream flow metric") << "flow.xls" << 2 << 1 << "[m^3/sec]" << 0.0283168;
    QTest::newRow("xlsx effluent MGD") << "effluent.xlsx" << 1 << 2 << "[MGD]" << 0.646317;
    QTest::newRow("xls effluent metric") << "effluent.xls" << 2 << 2 << "[m^3/sec]" << 0.0283168;
}

// Runs the dialog as a user would, then compares the workbook read back with rows fetched straight
// from the database, multiplied by the row's factor.
void TestSWReports::flowReport()
{
    QFETCH(QString, file);
    QFETCH(int, unitSystem);
    QFETCH(int, flowType);
    QFETCH(QString, unit);
    QFETCH(double, factor);
    WellsState wells;
    SurfaceWaterState lists;
    Fill(wells, lists, 2);
    wells.unitSystem = unitSystem;
    // The extension of this name is the only place where the test asks for .xlsx or .xls.
    lists.answer = File(file);
    std::unique_ptr<ZSWStationData> data = Collection();
    QVERIFY(data);
    // Made before the dialog so that a message from any step is caught; a plain run has to end
    // without one.
    qmxtest::MessageCapture messages;
    XFlowReportDialog dialog(nullptr, Qt::WindowFlags());
    dialog.SetStationData(data.get());
    dialog.initialize(flowType);
    QCOMPARE(dialog.windowTitle(), flowType == 1 ? QStringLiteral("Export Stream Flow Data")
                                                 : QStringLiteral("Export Effluent/Water Supply Data"));
    // The last argument checks the box for viewing the result, which is why one opened address is
    // expected below.
    SetPeriod(dialog, kStart, kEnd, true);
    dialog.CreateReportClicked();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY2(messages.Messages().isEmpty(), qPrintable(messages.Texts().join('\n')));
    // The .xlsx filter is preselected also when the answer then names an .xls file.
    QCOMPARE(lists.asked, QStringList{"Save File|Excel Workbook (*.xlsx);;Excel 97-2003 Workbook (*.xls)|Excel "
                                      "Workbook (*.xlsx)"});
    QCOMPARE(lists.opened, QList<QUrl>{QUrl::fromLocalFile(File(file))});
    // Set to 1 once the dialog has stored its settings; it is not the view box, as the cancelled
    // run further down shows with an unchecked box. Index 0 belongs to the flow report and index 2
    // to the quality report.
    QCOMPARE(data->reportSettings[0].secondOption, 1);
    // The period is kept in seconds, with the end at 00:00 of the chosen day.
    QCOMPARE(data->reportSettings[0].periodEnd, XUtility::DateTimeToSeconds(QDateTime(kEnd, QTime(0, 0))));

    const QJsonObject book = ReadBook(File(file));
    // Station 70 is missing although selected, because it is hidden; 65 is there because it is
    // picked.
    QCOMPARE(SheetNames(book), (QStringList{"Stations", "60", "62", "65"}));
    const QJsonObject stations = SheetOf(book, "Stations");
    const QStringList heads{"Station ID", "Station Name", "County", "Station Group", "Station Type", "Latitude", "Longitude"};
    for (int c = 0; c < heads.size(); ++c)
        QCOMPARE(Text(stations, 0, c), heads[c]);
    QCOMPARE(Cell(stations, 0, 0).value("bold").toBool(), true);
    QCOMPARE(Cell(stations, 0, 0).value("fillColor").toString(), QStringLiteral("FFFF00"));
    // The left joins keep the station when its county, group or type is missing. Such a name comes
    // back empty, and the station's own sheet is then expected to show N/A.
    const QStringList row60 = Database().TextRows(
        "SELECT s.Name, c.Name, g.Name, t.Name, s.Latitude, s.Longitude FROM SWStation s LEFT JOIN County c ON "
        "c.CountyID = s.CountyID LEFT JOIN StationGroup g ON g.StationGroupID = s.StationGroupID LEFT JOIN "
        "StationType t ON t.StationTypeID = s.StationTypeID WHERE s.SWStationID = 60").value(0);
    QCOMPARE(Text(stations, 1, 0), QStringLiteral("60"));
    QCOMPARE(Text(stations, 1, 1), row60[0]);
    QCOMPARE(Text(stations, 1, 2), row60[1]);
    QCOMPARE(Text(stations, 1, 3), row60[2]);
    QCOMPARE(Text(stations, 1, 4), row60[3]);
    QVERIFY(qAbs(Number(stations, 1, 5) - row60[4].toDouble()) < 1e-6);
    QVERIFY(qAbs(Number(stations, 1, 6) - row60[5].toDouble()) < 1e-6);
    // Row 0 holds the headings, so the third station stands in row 3.
    QCOMPARE(Text(stations, 3, 0), QStringLiteral("65"));

    const QJsonObject sheet = SheetOf(book, "60");
    // The four numbers are first row, last row, first column and last column, counted from 0: the
    // title in row 0 spans the three columns of the flow table.
    QVERIFY(HasMerge(sheet, {0, 0, 0, 2}));
    QVERIFY(HasMerge(sheet, {1, 1, 1, 2}));
    QVERIFY(HasMerge(sheet, {6, 6, 1, 2}));
    QVERIFY(HasMerge(sheet, {7, 7, 0, 2}));
    QCOMPARE(Text(sheet, 0, 0), QStringLiteral("Surface Water Flow"));
    QCOMPARE(Cell(sheet, 0, 0).value("size").toDouble(), 16.0);
    QCOMPARE(Cell(sheet, 0, 0).value("color").toString(), QStringLiteral("FFFFFF"));
    QCOMPARE(Text(sheet, 1, 0), QStringLiteral("Time Range"));
    QCOMPARE(Text(sheet, 1, 1), QStringLiteral("01/01/2021 to 01/10/2021"));
    const QStringList labels{"Station ID:", "Station Name:", "County:", "Station Group:", "Station Type:"};
    const QStringList values{"60", row60[0], row60[1], row60[2], row60[3]};
    // The station's block fills rows 2 to 6, with the label in column 0 and the value in column 1.
    for (int i = 0; i < labels.size(); ++i) {
        QCOMPARE(Text(sheet, 2 + i, 0), labels[i]);
        QCOMPARE(Text(sheet, 2 + i, 1), values[i].isEmpty() ? QStringLiteral("N/A") : values[i]);
    }
    // The table's headings are in row 8, so its first record is in row 9.
    QCOMPARE(Text(sheet, 8, 0), QStringLiteral("Date/Time"));
    QCOMPARE(Text(sheet, 8, 1), QStringLiteral("Flow ") + unit);
    QCOMPARE(Text(sheet, 8, 2), QStringLiteral("Measurement Type"));
    // The service's records: not dubious, of the type, start <= t <= end at 00:00.
    const QList<QStringList> rows = Database().TextRows(
        QStringLiteral("SELECT MeasurementDateTime, FlowValue, MeasurementTypeID FROM Flow WHERE SWStationID = 60 AND "
                       "IsDubious = 0 AND FlowTypeID = %1 AND MeasurementDateTime >= '2021-01-01 00:00:00' AND "
                       "MeasurementDateTime <= '2021-01-10 00:00:00' ORDER BY FlowID")
            .arg(flowType));
    // Fixed counts keep the loop below from passing on an empty query: nine stream flows lie in
    // the period, and two effluent ones.
    QCOMPARE(rows.size(), flowType == 1 ? 9 : 2);
    QCOMPARE(RowsFrom(sheet, 9, 0), rows.size());
    // Row i of the query is compared with sheet row 9 + i, so the report has to keep the order of
    // the flow ids.
    for (int i = 0; i < rows.size(); ++i) {
        const QDateTime when = QDateTime::fromString(rows[i][0], QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The tolerance is in days: 1e-7 is a little under a hundredth of a second.
        QVERIFY(qAbs(Number(sheet, 9 + i, 0) - Serial(when)) < 1e-7);
        QVERIFY(qAbs(Number(sheet, 9 + i, 1) - rows[i][1].toDouble() * factor) < 1e-9);
        // A measurement type that the list does not know gives an empty name, shown as N/A.
        const QString type = lists.lists[XSurfaceWaterState::FlowMeasurementTypes].value(rows[i][2]);
        QCOMPARE(Text(sheet, 9 + i, 2), type.isEmpty() ? QStringLiteral("N/A") : type);
    }
    // Either mark will do, a date flag or a number format, as long as the cell is not a bare
    // number.
    QCOMPARE(Cell(sheet, 9, 0).value("date").toBool() || !Cell(sheet, 9, 0).value("numFmt").toString().isEmpty(), true);
    // A station without flows.
    QCOMPARE(Text(SheetOf(book, "62"), 9, 0), QStringLiteral("no data"));
    // Column 1 holds the values, so this counts the flows of the station that was only picked.
    QCOMPARE(RowsFrom(SheetOf(book, "65"), 9, 1), flowType == 1 ? 9 : 1);
}

// Runs the stream flow report over three periods on the same collection. Each run stores its
// period there, and the next dialog starts from it until SetPeriod puts in its own dates.
void TestSWReports::flowEndDateAndEmptyPeriod()
{
    WellsState wells;
    SurfaceWaterState lists;
    Fill(wells, lists, 2);
    std::unique_ptr<ZSWStationData> data = Collection();
    QVERIFY(data);
    // The number of flows expected for station 60: 8 up to 01/09, 1 for the single day 01/10, and
    // 0 when the end lies before the start.
    struct Case { QDate start, end; int rows; };
    // 01/09 00:00 is the last one in; an end before the start leaves none.
    for (const Case& c : {Case{kStart, QDate(2021, 1, 9), 8}, Case{QDate(2021, 1, 10), QDate(2021, 1, 10), 1},
                          Case{kEnd, kStart, 0}}) {
        // The same file serves all three cases, so each run has to replace the one before, or the
        // counts would be those of the earlier period.
        lists.answer = File(QStringLiteral("period.xlsx"));
        XFlowReportDialog dialog(nullptr, Qt::WindowFlags());
        dialog.SetStationData(data.get());
        dialog.initialize(1);
        SetPeriod(dialog, c.start, c.end, false);
        dialog.CreateReportClicked();
        const QJsonObject sheet = SheetOf(ReadBook(lists.answer), "60");
        // Without flows the sheet still exists and says so in its first data row.
        if (c.rows == 0) {
            QCOMPARE(Text(sheet, 9, 0), QStringLiteral("no data"));
        } else {
            QCOMPARE(RowsFrom(sheet, 9, 1), c.rows);
            const QDateTime last(c.end, QTime(0, 0));
            // The last record must fall exactly on the end date at 00:00. With 8 rows it stands in
            // row 9 + 8 - 1 = 16.
            QVERIFY(qAbs(Number(sheet, 9 + c.rows - 1, 0) - Serial(last)) < 1e-7);
        }
    }
    // The view box was unchecked in every run, so no file was to be opened.
    QVERIFY(lists.opened.isEmpty());
}

// One station whose unit cannot be converted must not stop the report: it is written with the
// stored numbers, and a single warning names the station.
void TestSWReports::flowUnconvertedStation()
{
    WellsState wells;
    SurfaceWaterState lists;
    Fill(wells, lists, 2);
    lists.answer = File(QStringLiteral("unconverted.xlsx"));
    std::unique_ptr<ZSWStationData> data = Collection();
    QVERIFY(data);
    // A stored unit the table has no pair for: the values stay as stored,
    // never multiplied by the table's -1.
    data->stations["60"].StreamFlowUnitID = 43;
    qmxtest::MessageCapture messages;
    XFlowReportDialog dialog(nullptr, Qt::WindowFlags());
    dialog.SetStationData(data.get());
    dialog.initialize(1);
    SetPeriod(dialog, kStart, kEnd, false);
    dialog.CreateReportClicked();
    QCOMPARE(messages.Messages().size(), 1);
    QCOMPARE(messages.Messages().first().kind, XMessageSink::Warning);
    // Only 60 was given the odd unit, so it alone is listed after the colon.
    QVERIFY(messages.Texts().first().endsWith(QStringLiteral(": 60")));
    const QJsonObject sheet = SheetOf(ReadBook(lists.answer), "60");
    // The sheet's first value against the station's first stream flow by id, with no factor
    // applied. The query has no date condition, so that flow must lie within the reported period.
    QCOMPARE(Number(sheet, 9, 1), Database().Text("SELECT FlowValue FROM Flow WHERE SWStationID = 60 AND FlowTypeID = 1 "
                                                  "ORDER BY FlowID LIMIT 1").toDouble());
}

// Follows the stored settings through two dialogs: a cancelled save still keeps the period and the
// box, and the next dialog starts from them even though its flow type is not supported.
void TestSWReports::flowCancelledAndUnsupportedType()
{
    WellsState wells;
    SurfaceWaterState lists;
    Fill(wells, lists, 2);
    std::unique_ptr<ZSWStationData> data = Collection();
    QVERIFY(data);
    // The chart's window is held in seconds. It supplies the dates only while the collection has
    // no stored period.
    data->effluentChartOptions.x0 = XUtility::DateTimeToSeconds(QDateTime(QDate(2020, 2, 3), QTime(0, 0)));
    data->effluentChartOptions.x1 = XUtility::DateTimeToSeconds(QDateTime(QDate(2020, 5, 6), QTime(0, 0)));
    {
        XFlowReportDialog dialog(nullptr, Qt::WindowFlags());
        dialog.SetStationData(data.get());
        // Type 2 takes its first dates from the effluent chart.
        dialog.initialize(2);
        // Nothing stored yet: the effluent chart's window, the box checked.
        QCOMPARE(dialog.findChild<QDateEdit*>("dateEdit1")->date(), QDate(2020, 2, 3));
        QCOMPARE(dialog.findChild<QDateEdit*>("dateEdit2")->date(), QDate(2020, 5, 6));
        QVERIFY(dialog.findChild<QCheckBox*>("cbDisplayResult")->isChecked());
        SetPeriod(dialog, QDate(2019, 4, 5), QDate(2019, 6, 7), false);
        lists.answer.clear(); // cancelled
        dialog.CreateReportClicked();
        // Cancelling the choice of a file still closes the dialog as accepted.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    // The two options differ here: secondOption says that settings have been stored, firstOption
    // holds the state of the view box, which SetPeriod has unchecked.
    QCOMPARE(data->reportSettings[0].secondOption, 1);
    QCOMPARE(data->reportSettings[0].firstOption, 0);
    qmxtest::MessageCapture messages;
    XFlowReportDialog dialog(nullptr, Qt::WindowFlags());
    dialog.SetStationData(data.get());
    // Neither stream flow nor effluent: one error message is given and the title stays the general
    // one, but the dialog is still set up with the stored period.
    dialog.initialize(3);
    QCOMPARE(messages.Messages().size(), 1);
    QCOMPARE(messages.Messages().first().title, QStringLiteral("Error"));
    QCOMPARE(messages.Texts().first(), QStringLiteral("FlowType 3 is not supported!"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Export Surface Water Flow Data"));
    // The stored period is shared by both flow types.
    QCOMPARE(dialog.findChild<QDateEdit*>("dateEdit1")->date(), QDate(2019, 4, 5));
    // Unchecked from the stored settings, whereas the first dialog, with nothing stored, had the
    // box checked.
    QVERIFY(!dialog.findChild<QCheckBox*>("cbDisplayResult")->isChecked());
}

// Going by the table in the test, 16 to 19 is the pair for effluent in system 1 and 16 to 81 the
// pair for both flows in system 2.
void TestSWReports::unitFactors_data()
{
    QTest::addColumn<int>("system");
    QTest::addColumn<int>("stream");
    QTest::addColumn<int>("effluent");
    QTest::addColumn<double>("streamFactor");
    QTest::addColumn<double>("effluentFactor");
    QTest::addColumn<bool>("converted");
    QTest::newRow("system 1, stored cfs") << 1 << 16 << 16 << 1.0 << 0.646317 << true;
    QTest::newRow("system 2, stored cfs") << 2 << 16 << 16 << 0.0283168 << 0.0283168 << true;
    // Effluent already stored in unit 19 needs no conversion in system 1, so the factor is 1
    // without any entry in the table.
    QTest::newRow("system 1, equal units") << 1 << 16 << 19 << 1.0 << 1.0 << true;
    // System 3 leaves the values alone: the factor is 1 and they count as converted, even for a
    // unit without a pair.
    QTest::newRow("system 3") << 3 << 43 << 43 << 1.0 << 1.0 << true;
    // Unit 43 has no usable pair to 81. The factor falls back to 1, and the flag tells the caller
    // that the values are still in their stored unit.
    QTest::newRow("pair the table lacks") << 2 << 43 << 43 << 1.0 << 1.0 << false;
}

void TestSWReports::unitFactors()
{
    QFETCH(int, system);
    QFETCH(int, stream);
    QFETCH(int, effluent);
    QFETCH(double, streamFactor);
    QFETCH(double, effluentFactor);
    QFETCH(bool, converted);
    SWStationData::UnitTable table;
    table.insert(qMakePair(16, 19), 0.646317);
    table.insert(qMakePair(16, 81), 0.0283168);
    // The -1 stands for a missing pair and must never come out as a factor, as it would turn the
    // flows negative.
    table.insert(qMakePair(43, 81), -1.0); // what a missing pair answers
    SWStationData station;
    station.StreamFlowUnitID = stream;
    station.EffluentUnitID = effluent;
    // Both start as false, so the functions have to set them to true themselves for a conversion
    // that worked.
    bool a = false, b = false;
    QCOMPARE(station.GetStreamFlowUnitFactor(system, table, &a), streamFactor);
    QCOMPARE(station.GetEffluentFlowUnitFactor(system, table, &b), effluentFactor);
    QCOMPARE(a && b, converted);
}

// Column 1 of the table holds the analyte's id as text, and column 0 its check mark as the number
// 1 in the edit role. Every row must have its items, so call this while the full list is showing.
// Setting the mark counts as a change by the user and resets a chosen group to custom.
void TestSWReports::Check(XSWQReportDialog& dialog, const QStringList& ids)
{
    auto* table = dialog.findChild<XTableWidget*>(QStringLiteral("pTableWidget"));
    for (int row = 0; row < table->rowCount(); ++row)
        if (ids.contains(table->item(row, 1)->text()))
            table->item(row, 0)->setData(Qt::EditRole, 1);
}

void TestSWReports::qualityReport_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx") << "quality.xlsx";
    QTest::newRow("xls") << "quality.xls";
}

// Five analytes for three stations. The demo's samples cover a non-detect, a result that shows
// only its qualifier, two results for the same cell, field duplicates and a sample after the end
// of the period.
void TestSWReports::qualityReport()
{
    QFETCH(QString, file);
    WellsState wells;
    SurfaceWaterState lists;
    Fill(wells, lists, 2);
    lists.answer = File(file);
    std::unique_ptr<ZSWStationData> data = Collection();
    QVERIFY(data);
    qmxtest::MessageCapture messages;
    XSWQReportDialog dialog(nullptr, Qt::WindowFlags());
    dialog.SetStationData(data.get());
    dialog.initialize();
    QVERIFY(dialog.findChild<QGroupBox*>("groupBox_2")->isHidden()); // no groups in this state
    // The ids are in no special order; the report's columns follow the dialog's table and not this
    // list.
    Check(dialog, {"25", "49", "19", "31", "33"});
    SetPeriod(dialog, kStart, kEnd, false);
    dialog.CreateReportClicked();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY2(messages.Messages().isEmpty(), qPrintable(messages.Texts().join('\n')));
    const QJsonObject book = ReadBook(File(file));
    QCOMPARE(SheetNames(book), (QStringList{"Stations", "60", "62", "65"}));
    const QJsonObject sheet = SheetOf(book, "60");
    // The title spans seven columns, 0 to 6: the date, the method and the five analytes.
    QVERIFY(HasMerge(sheet, {0, 0, 0, 6}));
    QCOMPARE(Text(sheet, 0, 0), QStringLiteral("Water Parameter"));
    QCOMPARE(Text(sheet, 1, 1), QStringLiteral("01/01/2021 to 01/10/2021"));
    QCOMPARE(Text(sheet, 4, 0), QStringLiteral("Measurement Method:"));
    // No method was chosen, so the header shows the entry for method 0.
    QCOMPARE(Text(sheet, 4, 1), QStringLiteral("All"));
    // The quality sheet has one header line more than the flow sheet, so its headings are in row 9
    // and its first results in row 10.
    QCOMPARE(Text(sheet, 9, 0), QStringLiteral("Sample Date"));
    QCOMPARE(Text(sheet, 9, 1), QStringLiteral("Measurement Method"));
    // The table's order is the list's (by name, without case).
    QCOMPARE(Text(sheet, 9, 2), QStringLiteral("Chloride [mg/L]"));
    QCOMPARE(Text(sheet, 9, 3), QStringLiteral("Nitrate as N [mg/L]"));
    QCOMPARE(Text(sheet, 9, 4), QStringLiteral("pH [pH units]"));
    // The unit follows the analyte's name in brackets.
    QCOMPARE(Text(sheet, 9, 5), QStringLiteral("Saturation index [-]"));
    QCOMPARE(Text(sheet, 9, 6), QStringLiteral("Sodium adsorption ratio [-]"));
    const QString method1 = lists.lists[XSurfaceWaterState::MeasurementMethods].value("1");
    const QString method2 = lists.lists[XSurfaceWaterState::MeasurementMethods].value("2");
    // Rows: 01/05 10:30 by method 1 and 2, 01/08 by 2 (the field duplicate
    // and the dubious result left out), 01/10 00:00 by 1 (09:00 is out).
    QCOMPARE(RowsFrom(sheet, 10, 0), 4);
    // Rows 10 and 11 share this sample time but differ in method: a row stands for one date and
    // one method, not for one sample.
    QVERIFY(qAbs(Number(sheet, 10, 0) - Serial(QDateTime(QDate(2021, 1, 5), QTime(10, 30)))) < 1e-7);
    QCOMPARE(Text(sheet, 10, 1), method1);
    QCOMPARE(Text(sheet, 11, 1), method2);
    QVERIFY(qAbs(Number(sheet, 12, 0) - Serial(QDateTime(QDate(2021, 1, 8), QTime(0, 0)))) < 1e-7);
    QVERIFY(qAbs(Number(sheet, 13, 0) - Serial(QDateTime(QDate(2021, 1, 10), QTime(0, 0)))) < 1e-7);
    // A non-detect is written as text, with the qualifier's mark and the detection limit of 0.5 in
    // place of a value.
    QCOMPARE(Text(sheet, 10, 2), QStringLiteral("ND (") + lists.lists[XSurfaceWaterState::Qualifiers].value("1") +
                                     QStringLiteral(" 0.5)"));
    // Two nitrate results of the date and method: the later one the service
    // sent stays.
    const QStringList sent = XUtility::GetContent(wells.queries.first(), 8, true);
    // Each matching result replaces the one before it, so the last one sent remains, just as in
    // the report's cell.
    double lastNitrate = 0;
    // Field 0 is the analyte's id, 1 the value and 6 the sample date, in the order of the query's
    // columns. The method in field 7 is not looked at, so the last nitrate result at 10:30 has to
    // be one of method 1, the method of row 10.
    for (const QString& r : sent)
        if (r.section('\t', 0, 0).trimmed() == "25" && r.section('\t', 6, 6).contains("10:30"))
            lastNitrate = XUtility::Round(r.section('\t', 1, 1).toDouble(), 3);
    // The expected value was rounded to three decimals, as the report does with its numbers.
    QCOMPARE(Number(sheet, 10, 3), lastNitrate);
    // Row 11 is the 10:30 row of method 2, and column 6 the last of the five analytes.
    QCOMPARE(Number(sheet, 11, 6), 2.25);
    QCOMPARE(Number(sheet, 12, 5), -0.444);
    // Another qualifier than that of the non-detect: the cell shows the qualifier's full name
    // instead of a number.
    QCOMPARE(Text(sheet, 10, 4), lists.lists[XSurfaceWaterState::QualifierNames].value("2"));
    // The sample of 01/10 at 00:00, which the end date just lets in.
    QCOMPARE(Number(sheet, 13, 3), 7.25);
    // A station without results keeps its header block; 65's sample shows.
    QCOMPARE(RowsFrom(SheetOf(book, "62"), 10, 0), 0);
    QCOMPARE(Text(SheetOf(book, "62"), 9, 0), QStringLiteral("Sample Date"));
    QCOMPARE(Number(SheetOf(book, "65"), 10, 3), 3.5);
    // The choices are kept by name.
    QCOMPARE(data->reportSettings[2].names,
             (QStringList{"Chloride", "Nitrate as N", "pH", "Saturation index", "Sodium adsorption ratio"}));
    // Analytes checked by hand belong to no group, which is stored as -1.
    QCOMPARE(data->reportSettings[2].code, QStringLiteral("-1"));
}

// Seeing a station does not imply seeing its samples: 65 keeps its sheet, but without results.
void TestSWReports::qualityHiddenSamples()
{
    WellsState wells;
    SurfaceWaterState lists;
    Fill(wells, lists, 3); // the viewer may see station 65 but not its samples
    lists.answer = File(QStringLiteral("hidden.xlsx"));
    std::unique_ptr<ZSWStationData> data = Collection();
    QVERIFY(data);
    QVERIFY(data->stations.contains("65"));
    XSWQReportDialog dialog(nullptr, Qt::WindowFlags());
    dialog.SetStationData(data.get());
    dialog.initialize();
    Check(dialog, {"25"});
    SetPeriod(dialog, kStart, kEnd, false);
    dialog.CreateReportClicked();
    const QJsonObject book = ReadBook(lists.answer);
    QCOMPARE(RowsFrom(SheetOf(book, "65"), 10, 0), 0);
    // Station 60 has results for the same user and period, so the empty sheet of 65 is not due to
    // a query that finds nothing at all.
    QVERIFY(RowsFrom(SheetOf(book, "60"), 10, 0) > 0);
    // The signed-in user outlives this test, so the demo user is put back. Should a check above
    // fail, this line is not reached, and the next test that calls Fill signs in its own user.
    m_user->SetUser(2);
}

// A result query that fails must not look like a station without results. The report is still
// written, a sentence stands where the results would begin, and one warning lists all the stations
// concerned.
void TestSWReports::qualityFailingQuery()
{
    WellsState wells;
    SurfaceWaterState lists;
    Fill(wells, lists, 2);
    wells.failResults = true;
    lists.answer = File(QStringLiteral("failing.xlsx"));
    std::unique_ptr<ZSWStationData> data = Collection();
    QVERIFY(data);
    qmxtest::MessageCapture messages;
    XSWQReportDialog dialog(nullptr, Qt::WindowFlags());
    dialog.SetStationData(data.get());
    dialog.initialize();
    Check(dialog, {"25"});
    SetPeriod(dialog, kStart, kEnd, false);
    dialog.CreateReportClicked();
    QCOMPARE(messages.Messages().size(), 1);
    // Every station's query fails, so all three are named, in the order of the sheets.
    QVERIFY(messages.Texts().first().endsWith(QStringLiteral(": 60, 62, 65")));
    QCOMPARE(Text(SheetOf(ReadBook(lists.answer), "62"), 10, 0),
             QStringLiteral("The results of this station could not be read."));
}

void TestSWReports::qualityAnalyteLimit_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("exported");
    QTest::newRow("200 exported") << 200 << true;
    QTest::newRow("201 refused") << 201 << false;
}

// Checks the limit on both sides: 200 analytes give a file, while 201 are refused before a file
// name is even asked for.
void TestSWReports::qualityAnalyteLimit()
{
    QFETCH(int, count);
    QFETCH(bool, exported);
    WellsState wells;
    SurfaceWaterState lists;
    Fill(wells, lists, 2);
    QStringList ids;
    for (int i = 0; i < count; ++i) {
        // The numbers are padded to three digits so that the order by name is also the order by
        // number: Synthetic 000, 001 and so on.
        lists.analytes << qMakePair(QString::number(5000 + i), QStringLiteral("Synthetic %1").arg(i, 3, 10, QLatin1Char('0')));
        ids << QString::number(5000 + i);
    }
    lists.answer = File(QStringLiteral("limit.xlsx"));
    // The row with 200 analytes leaves its file behind; without this the row with 201 would find
    // it and seem to have exported.
    QFile::remove(lists.answer);
    std::unique_ptr<ZSWStationData> data = Collection();
    QVERIFY(data);
    // Together with the two lines below, this leaves station 60 as the only one reported: 62 is no
    // longer selected, nothing is picked and 65 is hidden.
    data->stations["62"].IsSelected = false; // one station is enough
    data->pickedStation = nullptr;
    data->stations["65"].IsShown = false;
    qmxtest::MessageCapture messages;
    XSWQReportDialog dialog(nullptr, Qt::WindowFlags());
    dialog.SetStationData(data.get());
    dialog.initialize();
    Check(dialog, ids);
    SetPeriod(dialog, kStart, kEnd, false);
    dialog.CreateReportClicked();
    QCOMPARE(QFileInfo::exists(lists.answer), exported);
    // Rejected is also the result of a dialog that has not been closed yet, so for 201 analytes
    // this only says that the dialog was not accepted.
    QCOMPARE(dialog.result(), exported ? int(QDialog::Accepted) : int(QDialog::Rejected));
    if (!exported) {
        QCOMPARE(messages.Texts(), QStringList{"The number of selected analytes may not exceed 200."});
        QVERIFY(lists.asked.isEmpty());
        // Still 0, so a refused run stores no settings.
        QCOMPARE(data->reportSettings[2].secondOption, 0);
    } else {
        // The 200th analyte stands in column 2 + 199 = 201, after the date and the method. The
        // brackets are empty because the made-up names have no unit in the lists.
        QCOMPARE(Text(SheetOf(ReadBook(lists.answer), "60"), 9, 201), QStringLiteral("Synthetic 199 []"));
    }
}

// Compares the text of the queries character by character, so double spaces and the case of names
// count too. The functions are static and need neither a dialog nor the service.
void TestSWReports::queriesAsSent()
{
    // The quote within the GUID is doubled, so it stays part of the SQL text instead of ending it.
    // The second argument switches from listing the members to counting them.
    QCOMPARE(XSWQReportDialog::GroupAnalytesSql(QStringLiteral("ab'c"), false),
             QStringLiteral("select analyteid from AnalyteInGroup as aig, analytegroup as ag where aig.analytegroupid "
                            "= ag.analytegroupid and ag.GUID = 'ab''c'"));
    QCOMPARE(XSWQReportDialog::GroupAnalytesSql(QStringLiteral("g"), true),
             QStringLiteral("select count(analyteid) from AnalyteInGroup as aig, analytegroup as ag where "
                            "aig.analytegroupid = ag.analytegroupid and ag.GUID = 'g'"));
    // The analytes go into a table variable, one insert each and in the order given: 4 before 1.
    const QString head = QStringLiteral(
        "DECLARE @t table (AnalyteId int)  INSERT INTO @t (AnalyteId) VALUES(4)  INSERT INTO @t (AnalyteId) VALUES(1)  "
        "SELECT sr.analyteid, sr.convertedresultvalue, sr.ConvertedDetectionLimit, sr.ResultQualifierID, s.ID as "
        "sampleid, sr.ID as sampleresultid, s.SampleDate, sr.MeasurementMethodID  FROM  [SWStation] as sws, "
        "[SWSample] as s, SWSampleResult as sr, @t  where  s.ID = sr.SWSampleID  and s.IsFieldDuplicate = 0 and "
        "sr.isDubious = 0 and sr.analyteid = [@t].AnalyteId  and sws.SWStationID = s.SWStationID ");
    // The two access conditions are put in just as they are passed. The end date carries no time
    // and so means 00:00, which is why later samples of that day are left out.
    const QString tail = QStringLiteral(
        " and sws.SWStationID = 60 and (STATION) and (SAMPLE) and s.SampleDate >= '01/01/2021' and s.SampleDate <= "
        "'01/10/2021' order by s.sampledate, sr.analyteid");
    QCOMPARE(XSWQReportDialog::ResultsQuery({4, 1}, 0, 60, "(STATION)", "(SAMPLE)", kStart, kEnd), head + tail);
    // A method other than 0 adds one condition between the joins and the station; the rest of the
    // query is the same.
    QCOMPARE(XSWQReportDialog::ResultsQuery({4, 1}, 2, 60, "(STATION)", "(SAMPLE)", kStart, kEnd),
             head + QStringLiteral(" and sr.MeasurementMethodID = 2") + tail);
}

// Takes the dialog's table through its states in one run: opened with a group, cleared, changed by
// hand, filtered and given a group again. Each step starts from what the one before it left, so
// their order matters.
void TestSWReports::analyteTable()
{
    WellsState wells;
    SurfaceWaterState lists;
    Fill(wells, lists, 2);
    const QString guid = Database().Text("SELECT GUID FROM AnalyteGroup WHERE Name = 'Field parameters'");
    // A group is a name, a GUID and a comment, in this order. The dialog hides its group box when
    // there are none.
    for (const QStringList& r : Database().TextRows("SELECT Name, GUID, Comments FROM AnalyteGroup"))
        lists.analyteGroups.append({r[0], r[1], r[2]});
    std::unique_ptr<ZSWStationData> data = Collection();
    QVERIFY(data);
    XSWQReportDialog dialog(nullptr, Qt::WindowFlags());
    dialog.SetStationData(data.get());
    // The last two arguments preselect method 2 and the group with this GUID, as the checks on the
    // two boxes below confirm.
    dialog.initialize(1, 0, {}, QStringLiteral("2"), guid);
    auto* table = dialog.findChild<XTableWidget*>("pTableWidget");
    auto* groups = dialog.findChild<QComboBox*>("cbAnalyteGroup");
    auto* save = dialog.findChild<QPushButton*>("buttonSaveReport");
    QVERIFY(!dialog.findChild<QGroupBox*>("groupBox_2")->isHidden());
    QCOMPARE(groups->itemText(0), QStringLiteral("Custom"));
    QCOMPARE(groups->currentText(), QStringLiteral("Field parameters"));
    QCOMPARE(dialog.findChild<QComboBox*>("cbMeasurementMethod")->currentData().toString(), QStringLiteral("2"));
    // Column 0 carries both the mark, in the edit role, and the analyte's name as its text.
    QStringList checked;
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0)->data(Qt::EditRole).toInt() == 1)
            checked << table->item(row, 0)->text();
    checked.sort();
    // The sort minds case, so the capital S comes before the small p.
    QCOMPARE(checked, (QStringList{"Specific conductance", "pH"}));
    QVERIFY(save->isEnabled());
    // Clear keeps the GUID and shows "Custom"; the first change drops it.
    dialog.clearClicked();
    QCOMPARE(groups->currentIndex(), 0);
    QCOMPARE(dialog.GroupGuid(), guid);
    // The save button follows the check marks: it is off while no analyte is checked.
    QVERIFY(!save->isEnabled());
    // Marking an item directly has the same effect as a click in the table: the dialog notices the
    // change, gives up the group and enables saving.
    table->item(0, 0)->setData(Qt::EditRole, 1);
    QCOMPARE(dialog.GroupGuid(), QStringLiteral("-1"));
    QVERIFY(save->isEnabled());
    // Showing only the selected: the checked rows; with none, no items.
    dialog.findChild<QCheckBox*>("cbShowSelectedAnalytesOnly")->setChecked(true);
    // setChecked does not emit clicked, so the slot is called by hand here and below.
    dialog.cbShowSelectedAnalytesOnlyClicked();
    QCOMPARE(table->rowCount(), 1);
    dialog.clearClicked();
    dialog.cbShowSelectedAnalytesOnlyClicked();
    // With nothing checked one row remains, but it holds no items, so code that goes through the
    // rows must expect a null item here.
    QCOMPARE(table->rowCount(), 1);
    QVERIFY(!table->item(0, 0));
    QVERIFY(!save->isEnabled());
    // Choosing a group replaces the table with its members.
    dialog.findChild<QCheckBox*>("cbShowSelectedAnalytesOnly")->setChecked(false);
    groups->setCurrentIndex(groups->findText("Field parameters"));
    dialog.analyteGroupChanged("Field parameters");
    QCOMPARE(dialog.GroupGuid(), guid);
    // With the filter switched off above, the table lists all the analytes again, not just those
    // of the group.
    QCOMPARE(table->rowCount(), lists.analytes.size());
    dialog.analyteGroupChanged("Custom");
    QCOMPARE(dialog.GroupGuid(), QStringLiteral("-1"));
    QCOMPARE(dialog.findChild<QLabel*>("groupDescrption")->text(), QStringLiteral("Customized list of analytes."));
}

// Starts two of the reports by their registry entry instead of making the dialogs directly, and
// tells by the window title which dialog came up.
void TestSWReports::reportsFromTheRegistry()
{
    WellsState wells;
    SurfaceWaterState lists;
    Fill(wells, lists, 2);
    std::unique_ptr<ZSWStationData> data = Collection();
    QVERIFY(data);
    // Has to come before the first use of ReportCommand and Run.
    XSWStationReports::RegisterReports();
    QCOMPARE(XSWStationReports::ReportCommand(XSWStationReports::EffluentReport), QStringLiteral("Effluent/Water Supply"));
    QString title;
    // Set up before Run, so that it is in place when the dialog appears. It reads the title while
    // the dialog is open and then rejects it, so no report is written.
    qmxtest::WhenShown<XFlowReportDialog>([&](XFlowReportDialog* dialog) {
        title = dialog->windowTitle();
        dialog->reject();
    });
    // Run answers true also when the dialog was rejected: it says that the report was started, not
    // that a file was made.
    QVERIFY(XSWStationReports::Run(XSWStationReports::EffluentReport, data.get(), nullptr));
    QCOMPARE(title, QStringLiteral("Export Effluent/Water Supply Data"));
    qmxtest::WhenShown<XSWQReportDialog>([&](XSWQReportDialog* dialog) {
        title = dialog->windowTitle();
        dialog->reject();
    });
    QVERIFY(XSWStationReports::Run(XSWStationReports::WaterParameterReport, data.get(), nullptr));
    QCOMPARE(title, QStringLiteral("Export Surface Water Data"));
}

// Saves a picture of each dialog as it first appears, for people to look at; only the saving is
// checked, the pictures are compared with nothing.
void TestSWReports::dialogScreenshots()
{
    WellsState wells;
    SurfaceWaterState lists;
    Fill(wells, lists, 2);
    std::unique_ptr<ZSWStationData> data = Collection();
    QVERIFY(data);
    const QString folder = qmxtest::TestOutputDir();
    XFlowReportDialog flow(nullptr, Qt::WindowFlags());
    flow.SetStationData(data.get());
    flow.initialize(1);
    flow.show();
    // The picture is taken only after the window has really appeared, so that it shows the final
    // layout.
    QVERIFY(QTest::qWaitForWindowExposed(&flow));
    QVERIFY(flow.grab().save(folder + QStringLiteral("/flow-report-dialog.png")));
    XSWQReportDialog quality(nullptr, Qt::WindowFlags());
    quality.SetStationData(data.get());
    quality.initialize();
    quality.show();
    QVERIFY(QTest::qWaitForWindowExposed(&quality));
    QVERIFY(quality.grab().save(folder + QStringLiteral("/swq-report-dialog.png")));
}

QMX_TEST_MAIN(TestSWReports)
#include "tst_swreports.moc"
