// The well import dialog against the local data service: every filter page
// for several users gives the wells that a plain SQLite query of the
// service's database gives; the pause after list selections; the cap with
// its warning and the pages; a failed page; a saved view's outline; import
// of 2,001 wells and saving and reloading the list; the settings; Apply
// Filters without a filter; well ids sorting as numbers; the count labels
// fitting at the default size.
#include "data/xsettings.h"
#include "data/xutility.h"
#include "data/zpoint2d.h"
#include "layers/wells/wellaccessconditions.h"
#include "layers/wells/wellimportfromdbdialog.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xstationwindows.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "service/xutility_service.h"
#include "qmxtest.h"
#include "serviceuser.h"
#include "service/dataserviceclient.h"
#include "service/retrievercontext.h"
#include "service/retrieverprogress.h"
#include "tree/xtreestate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QSplitter>
#include <QTableWidget>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace {

// The same period as DialogState::CurrentTimePeriod, in the year-first form whose text order is
// also its date order. The two have to be changed together, or the oracle and the dialog would
// look at different periods.
const QString kPeriodStart = QStringLiteral("2022-09-01 00:00:00");
const QString kPeriodEnd = QStringLiteral("2022-11-30 23:59:59");

// Notes the calls in the order they arrive, so that a test can compare the whole course of a
// progress display. The methods with empty bodies leave no trace in the list. Show and Hide also
// keep the flag that IsVisible returns.
class Progress : public RetrieverProgress
{
public:
    QStringList calls;
    bool visible = false;
    bool IsVisible() const override { return visible; }
    void SetText(const QString& t) override { calls << "text " + t; }
    void Show() override { visible = true; calls << "show"; }
    void Hide() override { visible = false; calls << "hide"; }
    void ShowMainBar(bool) override {}
    void ShowSecondary(bool) override {}
    void SetSecondaryRange(int, int) override {}
    void SetSecondaryText(const QString&) override {}
    void StepSecondary(int) override {}
    void SetRange(int a, int b) override { calls << QString("range %1 %2").arg(a).arg(b); }
    void SetValue(int v) override { calls << QString("value %1").arg(v); }
    void ProcessEvents() override {}
};

// The application state of the tests: the demo's lookup lists through the
// service, the user's rights from the demo, the fall 2022 period, a current
// view and a saved view; it records the count and page queries.
class DialogState : public XWellsState
{
public:
    // Takes the place of the current wells state and remembers the former one for the destructor
    // to put back. Two of these have to be destroyed in the reverse order of their making; SignIn
    // sees to that.
    DialogState() { m_previous = XWellsState::Install(this); }
    ~DialogState() override { XWellsState::Install(m_previous); }

    // An empty lookup list counts as a failure as well, because the tests pick items from these
    // lists and would otherwise fail later and less clearly.
    bool Load(LookupList* list, const QString& sql)
    {
        QList<QPair<QString, QString>> entries;
        if (!FetchMappedList(sql, false, &entries) || entries.isEmpty())
            return false;
        for (const auto& e : qAsConst(entries))
            list->Add(e.first, e.second);
        return true;
    }
    // The end is the last second of November 30, so measurements of that whole day belong to the
    // period.
    bool CurrentTimePeriod(QDateTime* start, QDateTime* end) const override
    {
        *start = QDateTime(QDate(2022, 9, 1), QTime(0, 0));
        *end = QDateTime(QDate(2022, 11, 30), QTime(23, 59, 59));
        return true;
    }
    // The view array holds longitude before latitude, but GeodeticToMap takes the latitude first,
    // hence index 1 before 0 and 3 before 2. The result is in map coordinates, lower left corner
    // first.
    bool GetViewBounds(double* x0, double* y0, double* x1, double* y1, bool) const override
    {
        XUtility::GeodeticToMap(view[1], view[0], QStringLiteral("WGE"), *x0, *y0, QStringLiteral("WGE"));
        XUtility::GeodeticToMap(view[3], view[2], QStringLiteral("WGE"), *x1, *y1, QStringLiteral("WGE"));
        return true;
    }
    QList<SavedView> SavedViews() const override { return savedViews; }
    // The query is noted before the failure is decided, so a failed count is seen in countSql too.
    // -1 is the value for a count that could not be had, as distinct from 0 for no wells.
    int IntValue(const QString& sql) const override
    {
        countSql << sql;
        return failCount ? -1 : XWellsState::IntValue(sql);
    }
    // The page is noted first, so the size of pageSql is the number of the page being asked for,
    // counted from 1. With failPage at 2 the first page goes through and the second returns false;
    // 0 lets each page through. Both texts are kept in one entry, joined by " | ", so that a test
    // can check the row range and the row count together.
    bool FetchPage(const QString& rowsSql, const QString& countSql_, QList<QPair<QString, QString>>* entries) const override
    {
        pageSql << rowsSql + QStringLiteral(" | ") + countSql_;
        if (failPage > 0 && pageSql.size() == failPage)
            return false;
        return XWellsState::FetchPage(rowsSql, countSql_, entries);
    }

    // Longitude and latitude of the current view's corners.
    double view[4] = {-121.9, 38.6, -121.6, 38.9};
    QList<SavedView> savedViews;
    mutable QStringList countSql;
    mutable QStringList pageSql;
    int failPage = 0;
    bool failCount = false;

private:
    XWellsState* m_previous = nullptr;
};

// A cell without an item gives an empty text and is not skipped, so an index into the result is
// also a row of the table.
QStringList Column(const QTableWidget* table, int column)
{
    QStringList texts;
    for (int r = 0; r < table->rowCount(); ++r)
        texts << (table->item(r, column) ? table->item(r, column)->text() : QString());
    return texts;
}

// The ids are sorted as numbers, which makes a comparison with the oracle independent of how the
// table is sorted. A text that is no number would show up as 0.
QList<int> Ids(const QTableWidget* table)
{
    QList<int> ids;
    for (const QString& id : Column(table, 0))
        ids << id.toInt();
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A viewer of a collection that records when it is told to rewrite its
// alias column.
class AliasViewer : public QDialog
{
    Q_OBJECT
public:
    AliasViewer(QWidget* parent, const QString& name, QStringList* told)
        : QDialog(parent), m_name(name), m_told(told)
    {
    }

public slots:
    void UpdateAliasColumn() { *m_told << m_name; }

private:
    QString m_name;
    QStringList* m_told;
};

} // namespace

// The service runs once for the whole class, while init gives each test a clean settings file,
// user 2 and a new DialogState. A typical test makes a ZStationData, opens the dialog on it, sets
// widgets and applies the filters. It then compares the table with Oracle, which reads the same
// database straight through SQLite, and looks at the queries the state has noted. Tests that count
// queries turn auto-apply off or clear the lists first, since opening the dialog can send a query
// of its own.
class TestWellImportFromDBDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void filters_data();
    void filters();
    void noFilterSendsNoQuery();
    void listSelectionsWaitForTheLast();
    void zoneSelectionsRunAtOnce();
    void capListsTheFirstWells();
    void failedPageKeepsEarlierPages();
    void failedCountIsNotAnEmptyList();
    void savedViewOutline();
    void addAllTwiceAddsOnce();
    void importSaveAndReload();
    void okTellsOpenViewers_data();
    void okTellsOpenViewers();
    void optionsAndSettingsRoundTrip();
    void aliasSourcesInProjectOrder_data();
    void aliasSourcesInProjectOrder();
    void defaultGeometry();
    void noFilterIsSaid();
    void wellIdsSortAsNumbers_data();
    void wellIdsSortAsNumbers();
    void countLabelsFit();

private:
    void SignIn(int user);
    QList<int> Oracle(const QString& condition, int user, QList<QPointF>* places = nullptr);
    std::unique_ptr<WellImportFromDBDialog> OpenDialog(ZStationData& data);
    QString WriteFile(const QByteArray& content);
    void Screenshot(QWidget* widget, const QString& name);

    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<ServiceUser> m_user;
    std::unique_ptr<DialogState> m_state;
    // A second, read-only connection to the database file the service works on. It is open from
    // initTestCase to cleanupTestCase and used by Oracle.
    sqlite3* m_db = nullptr;
    QTemporaryDir m_dir;
    int m_files = 0;
};

void TestWellImportFromDBDialog::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    m_server = std::make_unique<qmxtest::DataService>();
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    QCOMPARE(sqlite3_open_v2(m_server->DatabasePath().toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr),
             SQLITE_OK);
    // The service's workers lock the files now and then: wait for them.
    sqlite3_busy_timeout(m_db, 120000);
}

void TestWellImportFromDBDialog::cleanupTestCase()
{
    // Closing a null handle does nothing in SQLite, so this also holds when initTestCase stopped
    // before the database was opened. The connection goes before the service whose file it reads,
    // and the user before the client it points to.
    sqlite3_close(m_db);
    m_db = nullptr;
    m_user.reset();
    m_client.reset();
    m_server.reset();
}

void TestWellImportFromDBDialog::init()
{
    // The dialog stores its size and table layout here. Without the removal, the 900 by 640 stored
    // by optionsAndSettingsRoundTrip would turn up in defaultGeometry, which expects 800 by 600.
    QFile::remove(XSettings::FilePath());
    SignIn(2);
}

void TestWellImportFromDBDialog::cleanup()
{
    qmxtest::DisarmWhenShown();
    // The viewer factories of okTellsOpenViewers refer to a list that is local to that test. They
    // have to leave the registry before anything could call them again.
    XStationWindows::Windows() = XStationWindows::Registry();
    m_state.reset();
}

void TestWellImportFromDBDialog::SignIn(int user)
{
    // The old state has to be gone before the new one is made. With a plain assignment the new
    // state would install itself first, and the destructor of the old one would then put its own
    // predecessor back, leaving the new state uninstalled.
    m_state.reset();
    m_user.reset();
    m_user = std::make_unique<ServiceUser>(m_client.get(), user);
    m_state = std::make_unique<DialogState>();
    DialogState& s = *m_state;
    s.userID = user;
    // A failed check returns from SignIn only. The test function that called it goes on, but it is
    // already marked as failed.
    QVERIFY(s.Load(s.Lookup(XWellsState::AccessModeList), "select AccessModeID, Name from AccessMode"));
    QVERIFY(s.Load(s.Lookup(XWellsState::StatusList), "select WellStatusID, Name from WellStatus"));
    QVERIFY(s.Load(s.Lookup(XWellsState::UseList), "select WellSiteUseID, Name from WellSiteUse"));
    QVERIFY(s.Load(&s.groundwaterBasins, "select GroundwaterBasinID, Name from GroundwaterBasin"));
    QVERIFY(s.Load(&s.managementZones, "select ManagementZoneID, Name from ManagementZone"));
    QVERIFY(s.Load(&s.wellOwners, "select OrganizationID, Name from Organization"));
    s.wellAliasSources.insert("6", "Agency ID");
    s.wellAliasSources.insert("12", "Agency cross-reference");
    // The rights and the organization are read from the demo's own tables, so the access condition
    // differs from user to user as it would after a real sign-in.
    for (const QString& right : s.Content(QStringLiteral("select UserRoleID from UserInRole where UserID = %1").arg(user), 1, true))
        s.rights << right.toInt();
    s.organizationID = s.Content(QStringLiteral("select OrganizationID from [User] where UserID = %1").arg(user), 1, true)
                           .value(0)
                           .toInt();
    QVERIFY(s.organizationID > 0);
}

// The wells of the demo that satisfy a condition in SQLite's own dialect and
// the user's access condition, read straight from the service's database.
QList<int> TestWellImportFromDBDialog::Oracle(const QString& condition, int user, QList<QPointF>* places)
{
    // The access condition is built without arguments, from the state in place. The wells are
    // therefore those of the user signed in last, and SignIn has to run before this; the argument
    // only makes the calls easier to read.
    Q_UNUSED(user)
    const QString sql = QStringLiteral("select w.WellID, ws.Longitude, ws.Latitude from Well as w, WellSite as ws "
                                       "where w.WellSiteID = ws.WellSiteID and (%1) and %2 "
                                       // A site without a position gives a NULL list text, and
                                       // the list leaves its wells out.
                                       "and ws.Longitude is not null and ws.Latitude is not null "
                                       "order by w.WellID")
                            .arg(condition, BuildWellAccessCondition());
    QList<int> ids;
    sqlite3_stmt* st = nullptr;
    // A failure returns the single id -1 and not an empty list. No table shows a well -1, so a
    // comparison cannot succeed by chance when the filter has found nothing.
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        qWarning("%s in %s", sqlite3_errmsg(m_db), qPrintable(sql));
        return {-1};
    }
    int rc;
    // The loop ends on the last row as well as on an error. The code it ended with is therefore
    // kept and checked after the statement is finalized, so that a list cut short does not pass
    // for a full one.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ids << sqlite3_column_int(st, 0);
        // Places are added in step with the ids, so the same index gives a well and its longitude
        // and latitude.
        if (places)
            *places << QPointF(sqlite3_column_double(st, 1), sqlite3_column_double(st, 2));
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        qWarning("%s in %s", sqlite3_errmsg(m_db), qPrintable(sql));
        return {-1};
    }
    return ids;
}

// The data is set before initialize, which takes the stored filters from it. The dialog keeps only
// a pointer, so the caller's data has to outlive the dialog; the tests declare the data first for
// that reason. As the dialog is not modal, show returns at once and the test can work the widgets
// itself.
std::unique_ptr<WellImportFromDBDialog> TestWellImportFromDBDialog::OpenDialog(ZStationData& data)
{
    auto dialog = std::make_unique<WellImportFromDBDialog>();
    dialog->m_pStationData = &data;
    dialog->setModal(false);
    dialog->initialize();
    dialog->show();
    return dialog;
}

QString TestWellImportFromDBDialog::WriteFile(const QByteArray& content)
{
    const QString path = m_dir.filePath(QStringLiteral("wells-%1.txt").arg(++m_files));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

void TestWellImportFromDBDialog::Screenshot(QWidget* widget, const QString& name)
{
    widget->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/wellimportfromdbdialog-") + name
                        + QStringLiteral(".png"));
}

void TestWellImportFromDBDialog::filters_data()
{
    QTest::addColumn<int>("user");
    // Object names of the boxes to check; "list:name" items to select
    // ("list:#n" the n-th item of the sorted list); "edit:text" patterns;
    // the alias source; the condition in SQLite's dialect, where %NAMES%
    // stands for the selected "#n" items' names, quoted.
    QTest::addColumn<QStringList>("checks");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QString>("oracle");
    // The oracle uses the columns of the SQLite file, here WellID and MeasurementDateTime of the
    // measurement itself. The dialog's query goes through WellReferencePoint and MeasurementDate,
    // so the two come to the same wells by different ways.
    const QString levelsInPeriod = "exists (select 1 from GroundwaterElevation g where g.WellID = w.WellID and "
                                   "g.MeasurementDateTime between '" + kPeriodStart + "' and '" + kPeriodEnd + "')";
    // The list shows names and the query needs ids. In the demo Yolo is county 1, Colusa 2,
    // Sacramento 3 and Sutter 4, as this and the later county rows use them.
    QTest::newRow("county") << 2 << QStringList{"cbCounty"} << QStringList{"lvCounty:Yolo, CA", "lvCounty:Colusa, CA"}
                            << "ws.CountyID in (1, 2)";
    QTest::newRow("county, user with right 32 only")
        << 3 << QStringList{"cbCounty"} << QStringList{"lvCounty:Yolo, CA"} << "ws.CountyID = 1";
    // The items are picked by position, and their names replace %NAMES% in the oracle. The row
    // therefore needs to know neither the names nor the ids of the demo's status list.
    QTest::newRow("status, user with rights 31 to 33")
        << 1 << QStringList{"cbWellStatus"} << QStringList{"lbWellStatus:#0", "lbWellStatus:#2"}
        << "w.WellStatusID in (select WellStatusID from WellStatus where Name in (%NAMES%))";
    QTest::newRow("use") << 3 << QStringList{"cbWellSiteUse"} << QStringList{"lbWellSiteUse:#1"}
                         << "ws.WellSiteUseID in (select WellSiteUseID from WellSiteUse where Name in (%NAMES%))";
    QTest::newRow("access mode") << 2 << QStringList{"cbAccessMode"} << QStringList{"lbAccessMode:#0"}
                                 << "ws.AccessModeID in (select AccessModeID from AccessMode where Name in (%NAMES%))";
    QTest::newRow("owner") << 2 << QStringList{"cbWellOwner"}
                           << QStringList{"lbWellOwner:Private owner", "lbWellOwner:City of Woodland"}
                           << "ws.OwnerOrganizationID in (6, 3)";
    QTest::newRow("basin") << 1 << QStringList{"cbGWBasin"} << QStringList{"lbGWBasin:Sacramento Valley - Yolo"}
                           << "ws.GroundwaterBasinID = 1";
    QTest::newRow("zone") << 2 << QStringList{"cbManagementZone"}
                          << QStringList{"lbManagementZone:North management area"} << "ws.ManagementZoneID = 1";
    // The county list is on with nothing selected, which matches no county. As the filters are
    // joined by "and", the levels filter cannot bring any well back, and the oracle's condition is
    // a plain 0, false for each well.
    QTest::newRow("an active list with nothing chosen") << 2 << QStringList{"cbWaterLevelDataExist", "cbCounty"}
                                                        << QStringList{} << "0";
    QTest::newRow("levels") << 2 << QStringList{"cbWaterLevelDataExist"} << QStringList{}
                            << "exists (select 1 from GroundwaterElevation g where g.WellID = w.WellID)";
    QTest::newRow("levels in the period") << 2 << QStringList{"cbWaterLevelDataExist", "cbUseTimeConstrainWL"}
                                          << QStringList{} << levelsInPeriod;
    QTest::newRow("levels in the period, user with right 32 only")
        << 3 << QStringList{"cbWaterLevelDataExist", "cbUseTimeConstrainWL"} << QStringList{} << levelsInPeriod;
    QTest::newRow("production") << 2 << QStringList{"cbWaterProductionDataExist"} << QStringList{}
                                << "exists (select 1 from WellProduction p where p.WellID = w.WellID)";
    QTest::newRow("production starting or ending in the period")
        << 1 << QStringList{"cbWaterProductionDataExist", "cbUseTimeConstrainWP"} << QStringList{}
        << "exists (select 1 from WellProduction p where p.WellID = w.WellID and (p.StartDateTime between '"
               + kPeriodStart + "' and '" + kPeriodEnd + "' or p.EndDateTime between '" + kPeriodStart + "' and '"
               + kPeriodEnd + "'))";
    QTest::newRow("samples with results")
        << 2 << QStringList{"cbWaterQualityDataExist"} << QStringList{}
        << "exists (select 1 from Sample s, SampleResult r where r.SampleID = s.SampleID and s.WellID = w.WellID)";
    QTest::newRow("samples in the period")
        << 3 << QStringList{"cbWaterQualityDataExist", "cbUseTimeConstrainWQ"} << QStringList{}
        << "exists (select 1 from Sample s, SampleResult r where r.SampleID = s.SampleID and s.WellID = w.WellID "
           "and s.SampleDateTime between '" + kPeriodStart + "' and '" + kPeriodEnd + "')";
    // The period box only narrows the data filter it belongs to. With that filter off it adds
    // nothing, so the county alone decides.
    QTest::newRow("a period box without its data box") << 2 << QStringList{"cbCounty", "cbUseTimeConstrainWL"}
                                                       << QStringList{"lvCounty:Sacramento, CA"} << "ws.CountyID = 3";
    QTest::newRow("lithology") << 2 << QStringList{"cbLithologyDataExist"} << QStringList{}
                               << "exists (select 1 from WellSiteLithology l where l.WellSiteID = ws.WellSiteID)";
    QTest::newRow("geophysics") << 3 << QStringList{"cbGeophysicalDataExist"} << QStringList{}
                                << "exists (select 1 from GeophysicalData g where g.WellSiteID = ws.WellSiteID)";
    // The star makes a prefix of the id's text, so 21, 210 and 2100 all fit, while 5399 has to
    // match whole. The empty part between comma and blank finds nothing and has no counterpart in
    // the oracle.
    QTest::newRow("well ids: a prefix or one id") << 2 << QStringList{"cbMatchWellID"}
                                                  << QStringList{"leWellIDPattern:21*, 5399"}
                                                  << "cast(w.WellID as text) like '21%' or w.WellID = 5399";
    QTest::newRow("well names with a quote") << 2 << QStringList{"cbMatchWellName"}
                                             << QStringList{"leWellNamePattern:O'Neill*"}
                                             << "w.WellName like 'O''Neill%'";
    // The underscores keep the pattern in one part, where blanks would split it. They are
    // wildcards for one character in the oracle's LIKE as they are in the dialog's.
    QTest::newRow("a pattern that tries to end its literal")
        << 2 << QStringList{"cbMatchWellName"} << QStringList{"leWellNamePattern:x'_OR_1=1"}
        << "w.WellName like 'x''_OR_1=1'";
    QTest::newRow("aliases of one source") << 2 << QStringList{"cbMatchAlias"}
                                           << QStringList{"leAliasPattern:QWA-2*", "alias:Agency ID"}
                                           << "exists (select 1 from WellAlias a where a.WellID = w.WellID and "
                                              "a.WellAliasSourceID = 6 and a.Alias like 'QWA-2%')";
    QTest::newRow("aliases of the other source") << 2 << QStringList{"cbMatchAlias"}
                                                 << QStringList{"leAliasPattern:X4*", "alias:Agency cross-reference"}
                                                 << "exists (select 1 from WellAlias a where a.WellID = w.WellID and "
                                                    "a.WellAliasSourceID = 12 and a.Alias like 'X4%')";
    // These are the corners given in DialogState::view, and a change there has to be made here as
    // well.
    QTest::newRow("current view") << 2 << QStringList{"cbArea"} << QStringList{}
                                  << "ws.Longitude between -121.9 and -121.6 and ws.Latitude between 38.6 and 38.9";
    QTest::newRow("several filters together")
        << 1 << QStringList{"cbCounty", "cbWaterLevelDataExist", "cbUseTimeConstrainWL", "cbMatchWellName"}
        << QStringList{"lvCounty:Yolo, CA", "lvCounty:Sutter, CA", "leWellNamePattern:QW-3*"}
        << "ws.CountyID in (1, 4) and w.WellName like 'QW-3%' and " + levelsInPeriod;
}

void TestWellImportFromDBDialog::filters()
{
    QFETCH(int, user);
    QFETCH(QStringList, checks);
    QFETCH(QStringList, choices);
    QFETCH(QString, oracle);
    // init has signed in user 2; this replaces that state before the dialog reads the lookup lists
    // and the rights from it.
    SignIn(user);
    ZStationData data;
    // With auto-apply off the widgets can be set one by one without a query. The single click
    // below then runs all the filters together, which the later checks on the noted queries rely
    // on.
    data.wellFiltrationOptionsData.autoApply = 0;
    auto dialog = OpenDialog(data);
    QStringList names;
    for (const QString& choice : choices) {
        // The part before the first colon names the widget, and the rest is the value, which may
        // contain colons itself.
        const QString target = choice.section(QLatin1Char(':'), 0, 0);
        const QString value = choice.section(QLatin1Char(':'), 1);
        if (target == QLatin1String("alias")) {
            dialog->cbShowAliasAs->setCurrentText(value);
            QCOMPARE(dialog->cbShowAliasAs->currentText(), value);
        } else if (auto* list = dialog->findChild<QListWidget*>(target)) {
            QListWidgetItem* item = nullptr;
            if (value.startsWith(QLatin1Char('#'))) {
                // The number counts from 0 in the list as it is displayed. An index past the end
                // gives a null item, as does a name that is not found, and the check below reports
                // either with the row's own text.
                item = list->item(value.mid(1).toInt());
            } else {
                const auto found = list->findItems(value, Qt::MatchExactly);
                item = found.value(0);
            }
            QVERIFY2(item, qPrintable(choice));
            item->setSelected(true);
            // The names are collected for each selected item, quoted for SQL. Where the oracle has
            // no %NAMES%, the replacement changes nothing.
            names << XUtility::QuotedLiteral(item->text());
        } else if (auto* edit = dialog->findChild<QLineEdit*>(target)) {
            edit->setText(value);
        } else {
            QFAIL(qPrintable("no widget " + target));
        }
    }
    for (const QString& name : checks) {
        auto* box = dialog->findChild<QCheckBox*>(name);
        QVERIFY2(box, qPrintable(name));
        box->setChecked(true);
    }
    QVERIFY(m_state->countSql.isEmpty()); // auto-apply is off
    dialog->applyFiltersClicked();
    const QList<int> expected = Oracle(QString(oracle).replace("%NAMES%", names.join(", ")), user);
    QVERIFY(!expected.contains(-1));
    QCOMPARE(Ids(dialog->table_filteredWells), expected);
    QCOMPARE(dialog->textLabelFW->text(), QStringLiteral("Number of wells in this list: %1").arg(expected.size()));
    // This is the division rounded up: no wells take no page, 1 well takes 1, 2000 take 1 and 2001
    // take 2. No page is asked for when the count is 0.
    QCOMPARE(m_state->pageSql.size(), (expected.size() + 1999) / 2000);
    // Names and aliases come with the ids.
    if (!expected.isEmpty()) {
        const int row = 0;
        const QString id = dialog->table_filteredWells->item(row, 0)->text();
        QVERIFY(!dialog->table_filteredWells->item(row, 2)->text().isEmpty());
        // Column 1 shows the alias from the dialog's alias list, looked up by the id in column 0;
        // column 2 holds the name that came with the page.
        QCOMPARE(dialog->table_filteredWells->item(row, 1)->text(), dialog->m_DBWellAliasList.idToName.value(id));
    }
}

// Auto-apply is on here, so opening the dialog does run the filters. Without any filter the query
// would have no condition but the user's access and would list wells by the thousand, so nothing
// may be sent, neither on opening nor on a direct call.
void TestWellImportFromDBDialog::noFilterSendsNoQuery()
{
    ZStationData data; // auto-apply on, no filter
    auto dialog = OpenDialog(data);
    QCOMPARE(dialog->table_filteredWells->rowCount(), 0);
    QCOMPARE(dialog->table_displayedWells->rowCount(), 0);
    QCOMPARE(dialog->textLabelFW->text(), QStringLiteral("Number of wells in this list: 0"));
    QCOMPARE(dialog->textLabelWD->text(), QStringLiteral("Number of wells in this list: 0"));
    QVERIFY(!dialog->pbSave->isEnabled());
    dialog->applyFiltersClicked();
    QVERIFY(m_state->countSql.isEmpty());
    QVERIFY(m_state->pageSql.isEmpty());
    // The period boxes alone are no filter.
    dialog->cbUseTimeConstrainWL->setChecked(true);
    QVERIFY(m_state->countSql.isEmpty());
    Screenshot(dialog.get(), QStringLiteral("empty"));
}

void TestWellImportFromDBDialog::listSelectionsWaitForTheLast()
{
    ZStationData data;
    data.wellFiltrationOptionsData.countyOn = 1; // auto-apply on
    auto dialog = OpenDialog(data);
    // The county filter is on from the stored options, though with nothing selected. That is a
    // filter all the same, so opening sends one count.
    QCOMPARE(m_state->countSql.size(), 1); // the query that opening runs
    m_state->countSql.clear();
    QListWidget* counties = dialog->lvCounty;
    QVERIFY(counties->count() >= 5);
    // Ten selection changes in a row.
    for (int i = 0; i < 10; ++i)
        counties->item(i % 5)->setSelected(i < 5);
    // The loop selects the first five counties and then clears them again, so nothing is chosen
    // when it ends. This last change is the one whose result the query has to show.
    counties->item(0)->setSelected(true);
    QVERIFY(dialog->m_FilterTimer.isActive());
    QCOMPARE(dialog->m_FilterTimer.interval(), 300);
    QVERIFY(m_state->countSql.isEmpty());
    // The timer can only fire while the event loop runs, which this macro sees to while it waits.
    // One count for eleven changes shows that each change starts the pause of 300 ms afresh.
    QTRY_COMPARE_WITH_TIMEOUT(m_state->countSql.size(), 1, 30000);
    QVERIFY(!dialog->m_FilterTimer.isActive());
    QVERIFY(m_state->countSql.first().contains(" and ws.CountyID IN ('"));
    // The id is looked up from the name, so the test does not depend on which county stands first.
    const QString chosen = dialog->m_DBCountyList.nameToId.value(counties->item(0)->text());
    QVERIFY(!chosen.isEmpty());
    QCOMPARE(Ids(dialog->table_filteredWells), Oracle("ws.CountyID = " + chosen, 2));
}

// Unlike the county list, the zone list has no pause. Each selection sends its count before
// setSelected returns, so no waiting is needed before the queries are counted.
void TestWellImportFromDBDialog::zoneSelectionsRunAtOnce()
{
    ZStationData data;
    data.wellFiltrationOptionsData.managementZoneOn = 1;
    auto dialog = OpenDialog(data);
    m_state->countSql.clear();
    QListWidget* zones = dialog->lbManagementZone;
    QVERIFY(zones->count() >= 3);
    for (int i = 0; i < 3; ++i)
        zones->item(i)->setSelected(true);
    QCOMPARE(m_state->countSql.size(), 3);
    QVERIFY(!dialog->m_FilterTimer.isActive());
    // With auto-apply off, selections run nothing.
    dialog->cbAutoApplyFilters->setChecked(false);
    m_state->countSql.clear();
    zones->item(0)->setSelected(false);
    QVERIFY(m_state->countSql.isEmpty());
    QVERIFY(!dialog->m_FilterTimer.isActive());
}

void TestWellImportFromDBDialog::capListsTheFirstWells()
{
    Progress progress;
    // Setting a provider returns the one before it. The empty one is set first just to get hold of
    // that, because the new provider has to capture it in order to pass its context on with only
    // the progress replaced.
    RetrieverContext::Provider previous = RetrieverContext::SetProvider(nullptr);
    RetrieverContext::SetProvider([&progress, previous] {
        RetrieverContext context = previous ? previous() : RetrieverContext::Defaults();
        context.progress = &progress;
        return context;
    });
    qmxtest::MessageCapture messages;
    ZStationData data;
    data.wellFiltrationOptionsData.autoApply = 0;
    auto dialog = OpenDialog(data);
    // The cap is lowered so that the demo has enough wells to pass it, and it falls in the middle
    // of a page: the pages are 1 to 2000 and 2001 to 2500, the second asking for 500 rows.
    dialog->m_MaxWellCount = 2500;
    dialog->cbWaterLevelDataExist->setChecked(true);
    dialog->applyFiltersClicked();
    // The provider refers to the local progress object and has to be taken out before that goes.
    // It is done ahead of the first check, since a failing check returns from the test at once.
    RetrieverContext::SetProvider(previous);
    const QList<int> all = Oracle("exists (select 1 from GroundwaterElevation g where g.WellID = w.WellID)", 2);
    // Without more than 2500 such wells in the demo the cap would not be reached and the checks
    // below would prove nothing.
    QVERIFY(all.size() > 2500);
    // Oracle sorts by well id, the order in which the page query numbers its rows, so the first
    // 2500 of its list are the wells the cap leaves.
    QCOMPARE(Ids(dialog->table_filteredWells), all.mid(0, 2500));
    QCOMPARE(dialog->textLabelFW->text(), QStringLiteral("Number of wells in this list: 2500"));
    QCOMPARE(m_state->pageSql.size(), 2);
    QVERIFY(m_state->pageSql[0].endsWith("where RN between 1 and 2000 order by RN; | SELECT 2000"));
    QVERIFY(m_state->pageSql[1].endsWith("where RN between 2001 and 2500 order by RN; | SELECT 500"));
    // The range is the number of pages, and the value goes up by one after each. The text is set
    // before the display is shown, so no old text can appear.
    QCOMPARE(progress.calls, (QStringList{"range 0 2", "value 0", "text Querying data...", "show", "value 1",
                                          "value 2", "hide"}));
    QCOMPARE(messages.Texts(), QStringList{"The query resulted in more than 2500 wells. Only the top 2500 wells are "
                                           "displayed in the Filtered Wells list."});
    QCOMPARE(messages.Messages().first().kind, XMessageSink::Warning);
    QCOMPARE(messages.Messages().first().title, m_state->appTitle);
    QVERIFY(!XTreeState::Current().IsBusy());
}

void TestWellImportFromDBDialog::failedPageKeepsEarlierPages()
{
    qmxtest::MessageCapture messages;
    ZStationData data;
    data.wellFiltrationOptionsData.autoApply = 0;
    auto dialog = OpenDialog(data);
    // Pages are counted from 1, so the first 2000 wells arrive and the second page fails.
    m_state->failPage = 2;
    dialog->cbWaterLevelDataExist->setChecked(true);
    dialog->applyFiltersClicked();
    const QList<int> all = Oracle("exists (select 1 from GroundwaterElevation g where g.WellID = w.WellID)", 2);
    // The wells of the first page stay in the table, and the message tells the user that the list
    // is not the whole answer.
    QCOMPARE(Ids(dialog->table_filteredWells), all.mid(0, 2000));
    QCOMPARE(messages.Texts(), QStringList{"Failed to query the list of wells. Possible reason: SQL Server timed out. "
                                           "Please try again later!"});
    QCOMPARE(messages.Messages().first().kind, XMessageSink::Critical);
    // The busy state has to be cleared on the way out after a failure too, or the program would go
    // on looking busy.
    QVERIFY(!XTreeState::Current().IsBusy());
}

// A count the service could not answer is told as a failure, not shown as a
// filter that matched no well; no page is asked for.
void TestWellImportFromDBDialog::failedCountIsNotAnEmptyList()
{
    qmxtest::MessageCapture messages;
    ZStationData data;
    data.wellFiltrationOptionsData.autoApply = 0;
    auto dialog = OpenDialog(data);
    m_state->failCount = true;
    dialog->cbWaterLevelDataExist->setChecked(true);
    dialog->applyFiltersClicked();
    m_state->failCount = false;
    // One count and no more: a failed count is not tried again.
    QCOMPARE(m_state->countSql.size(), 1);
    QVERIFY(m_state->pageSql.isEmpty());
    QCOMPARE(dialog->table_filteredWells->rowCount(), 0);
    QCOMPARE(messages.Texts(), QStringList{"Failed to query the list of wells. Possible reason: SQL Server timed out. "
                                           "Please try again later!"});
    QCOMPARE(messages.Messages().first().kind, XMessageSink::Critical);
    QVERIFY(!XTreeState::Current().IsBusy());
}

// Even-odd test of our own, on the coordinates as the page rows carry them
// (six significant digits).
static bool InsideTriangle(const QPolygonF& triangle, double x, double y)
{
    return triangle.containsPoint(QPointF(x, y), Qt::OddEvenFill);
}

void TestWellImportFromDBDialog::savedViewOutline()
{
    XWellsState::SavedView view;
    view.name = QStringLiteral("North field");
    view.guid = QStringLiteral("{6C1D3C4E-1111-4A2B-9C3D-00000000000A}");
    double left = 0, bottom = 0, right = 0, top = 0;
    // The latitude comes first in this call, while x, the first result, belongs to the longitude.
    XUtility::GeodeticToMap(38.6, -122.0, "WGE", left, bottom, "WGE");
    XUtility::GeodeticToMap(39.0, -121.6, "WGE", right, top, "WGE");
    view.left = left;
    view.top = top;
    // The view keeps its left and top edges with a width and a height. Map y grows upwards, so the
    // height is top minus bottom.
    view.width = right - left;
    view.height = top - bottom;
    QPolygonF triangle;
    // Inset, so that no edge lies on a coordinate the rows can carry.
    const double dx = (right - left) * 0.0537, dy = (top - bottom) * 0.0419;
    // The right angle is at the lower left, so the triangle covers a little less than half of the
    // rectangle and leaves the upper right out.
    triangle << QPointF(left + dx, bottom + dy) << QPointF(right - dx, bottom + dy) << QPointF(left + dx, top - dy);
    for (const QPointF& p : triangle)
        view.outline.vertices << ZPoint2D(p.x(), p.y());
    // The outline has one part, which begins at vertex 0.
    view.outline.partStarts << 0;
    m_state->savedViews << view;

    ZStationData data;
    data.wellFiltrationOptionsData.autoApply = 0;
    auto dialog = OpenDialog(data);
    // The saved views follow the two fixed entries. Their guid serves as the key, so a view is
    // found again by that and not by its name.
    QCOMPARE(dialog->comboArea->itemText(2), view.name);
    QCOMPARE(dialog->m_AreaKeys, (QStringList{"Current View", "Project Area", view.guid}));
    dialog->comboArea->setCurrentIndex(2);
    dialog->cbArea->setChecked(true);
    dialog->applyFiltersClicked();
    QList<QPointF> places;
    // The rectangle around the view is the coarse step, given here in degrees; the loop below
    // repeats the fine step against the outline.
    const QList<int> inRectangle =
        Oracle("ws.Longitude between -122.0 and -121.6 and ws.Latitude between 38.6 and 39.0", 2, &places);
    QList<int> inside;
    for (int i = 0; i < inRectangle.size(); ++i) {
        // The page rows carry a position as text with six significant digits, so -121.65432
        // arrives as -121.654. The oracle's positions are rounded alike, since a well close to an
        // edge could otherwise fall on the other side of it.
        const double lon = QString::number(places[i].x(), 'g', 6).toDouble();
        const double lat = QString::number(places[i].y(), 'g', 6).toDouble();
        double x = 0, y = 0;
        XUtility::GeodeticToMap(lat, lon, "WGE", x, y, "WGE");
        if (InsideTriangle(triangle, x, y))
            inside << inRectangle[i];
    }
    QVERIFY(!inside.isEmpty());
    // More than ten wells of the rectangle have to lie outside the triangle. A dialog that ignored
    // the outline would then list too many and fail below.
    QVERIFY(inside.size() < inRectangle.size() - 10);
    QCOMPARE(Ids(dialog->table_filteredWells), inside);
    QCOMPARE(dialog->textLabelFW->text(), QStringLiteral("Number of wells in this list: %1").arg(inside.size()));

    // The project area is not known here: its message, nothing queried.
    qmxtest::MessageCapture messages;
    m_state->countSql.clear();
    dialog->comboArea->setCurrentIndex(1);
    dialog->applyFiltersClicked();
    QCOMPARE(messages.Texts(), QStringList{"Failed to determine the extent of the project area."});
    QVERIFY(m_state->countSql.isEmpty());
    QCOMPARE(dialog->table_filteredWells->rowCount(), 0);
}

void TestWellImportFromDBDialog::addAllTwiceAddsOnce()
{
    ZStationData data;
    data.wellFiltrationOptionsData.autoApply = 0;
    auto dialog = OpenDialog(data);
    dialog->cbMatchWellID->setChecked(true);
    // The prefix finds 12, 120 to 129 and longer ids, enough wells to add and few enough for a
    // single page.
    dialog->leWellIDPattern->setText("12*");
    dialog->applyFiltersClicked();
    const int filtered = dialog->table_filteredWells->rowCount();
    QVERIFY(filtered > 10);
    dialog->table_filteredWells->selectRow(1);
    QVERIFY(dialog->pbAdd->isEnabled());
    dialog->pbAdd->click();
    QCOMPARE(dialog->table_displayedWells->rowCount(), 1);
    QVERIFY(dialog->pbSave->isEnabled());
    // One well is displayed already. The first click has to pass over that one and the second over
    // all of them, so the count ends at the number of filtered wells.
    dialog->pbAddAll->click();
    dialog->pbAddAll->click();
    QCOMPARE(dialog->table_displayedWells->rowCount(), filtered);
    QCOMPARE(Ids(dialog->table_displayedWells), Ids(dialog->table_filteredWells));
    QCOMPARE(dialog->textLabelWD->text(), QStringLiteral("Number of wells in this list: %1").arg(filtered));
    dialog->table_displayedWells->selectRow(0);
    dialog->pbRemove->click();
    QCOMPARE(dialog->table_displayedWells->rowCount(), filtered - 1);
    // Removing the selected row leaves nothing selected, and the button follows the selection.
    // Save follows the content of the list instead and goes off only when the list is empty.
    QVERIFY(!dialog->pbRemove->isEnabled());
    dialog->pbRemoveAll->click();
    QCOMPARE(dialog->table_displayedWells->rowCount(), 0);
    QVERIFY(!dialog->pbSave->isEnabled());
}

void TestWellImportFromDBDialog::importSaveAndReload()
{
    // The import drops wells that are not on this list, and it is empty in a new state. Without
    // this line the file would give no well at all.
    m_state->accessibleWellIds = GetAccessibleWellIds();
    QByteArray ids;
    // The file mixes its separators: a line break after each seventh id, a comma and a blank after
    // the others. 2001 ids are one more than a page of the filter query holds.
    for (int id = 1; id <= 2001; ++id)
        ids += QByteArray::number(id) + (id % 7 == 0 ? "\n" : ", ");
    const QString file = WriteFile(ids);
    ZStationData data;
    data.wellFiltrationOptionsData.autoApply = 0;
    auto dialog = OpenDialog(data);
    qmxtest::MessageCapture messages;
    // The answer is set up before the click, because the click returns only after the file dialog
    // has closed.
    qmxtest::AnswerFileDialog(file);
    dialog->pbImport->click();
    QCOMPARE(dialog->table_displayedWells->rowCount(), 2001);
    QList<int> expected;
    for (int id = 1; id <= 2001; ++id)
        expected << id;
    QCOMPARE(Ids(dialog->table_displayedWells), expected);
    QCOMPARE(messages.Texts(), QStringList{"2001 wells have been read from the selected file. \n2001 wells have been "
                                           "added to the Wells to be Displayed list.\n"});
    QCOMPARE(dialog->textLabelWD->text(), QStringLiteral("Number of wells in this list: 2001"));
    QVERIFY(dialog->pbSave->isEnabled());
    // Aliases of the chosen source (Agency ID) come with them.
    const int row = Column(dialog->table_displayedWells, 0).indexOf("2001");
    // The aliases of this source are 100 plus seven times the well id: 7 * 2001 + 100 = 14107.
    QCOMPARE(dialog->table_displayedWells->item(row, 1)->text(), QStringLiteral("QWA-14107"));
    Screenshot(dialog.get(), QStringLiteral("imported"));

    // Saved as one line of ids in table order.
    const QString saved = m_dir.filePath(QStringLiteral("saved.txt"));
    qmxtest::AnswerFileDialog(saved);
    dialog->pbSave->click();
    QFile savedFile(saved);
    QVERIFY(savedFile.open(QIODevice::ReadOnly));
    const QByteArray text = savedFile.readAll();
    savedFile.close();
    // The file follows the order shown in the table, so the texts are compared as they stand and
    // not sorted first.
    const QStringList shown = Column(dialog->table_displayedWells, 0);
    QCOMPARE(text, shown.join(',').toUtf8());
    QVERIFY(!text.endsWith('\n'));
    QCOMPARE(text.split(',').size(), 2001);

    // Read back while every id is displayed: all read, none added, Save
    // stays enabled.
    messages.Clear();
    qmxtest::AnswerFileDialog(saved);
    dialog->pbImport->click();
    // The message gives two numbers, the wells read and the wells added. Here they differ, as each
    // well read is already in the table.
    QCOMPARE(messages.Texts(), QStringList{"2001 wells have been read from the selected file. \n0 wells have been "
                                           "added to the Wells to be Displayed list.\n"});
    QCOMPARE(dialog->table_displayedWells->rowCount(), 2001);
    QVERIFY(dialog->pbSave->isEnabled());

    // Read back into an empty list: the same wells with their aliases.
    dialog->pbRemoveAll->click();
    QVERIFY(!dialog->pbSave->isEnabled());
    messages.Clear();
    qmxtest::AnswerFileDialog(saved);
    dialog->pbImport->click();
    QCOMPARE(dialog->table_displayedWells->rowCount(), 2001);
    QCOMPARE(Ids(dialog->table_displayedWells), expected);
    // The row is searched for anew, because the list was emptied and filled again.
    QCOMPARE(dialog->table_displayedWells->item(Column(dialog->table_displayedWells, 0).indexOf("2001"), 1)->text(),
             QStringLiteral("QWA-14107"));
    QVERIFY(dialog->pbSave->isEnabled());

    // Saving again replaces the file (after the dialog's question).
    dialog->table_displayedWells->selectRow(0);
    dialog->pbRemove->click();
    qmxtest::AnswerFileDialog(saved);
    dialog->pbSave->click();
    QVERIFY(savedFile.open(QIODevice::ReadOnly));
    // One well was removed before saving. 2000 ids show that the old content was replaced and not
    // added to.
    QCOMPARE(savedFile.readAll().split(',').size(), 2000);
}

void TestWellImportFromDBDialog::okTellsOpenViewers_data()
{
    QTest::addColumn<bool>("fromCollection");
    QTest::addColumn<QStringList>("open");
    QTest::addColumn<QStringList>("told");
    const QStringList all = {"charts", "section", "single piper", "multiple piper", "efficiency",
                             "quality",  "production", "level"};
    QTest::newRow("every viewer open") << true << all
                                       << QStringList{"level", "production", "quality", "efficiency", "multiple piper"};
    QTest::newRow("some open") << true << QStringList{"multiple piper", "section", "quality"}
                               << QStringList{"quality", "multiple piper"};
    QTest::newRow("none open") << true << QStringList{} << QStringList{};
    // Without an item behind the collection the dialog has no windows to tell, even though they
    // are open.
    QTest::newRow("a new collection") << false << all << QStringList{};
}

void TestWellImportFromDBDialog::okTellsOpenViewers()
{
    QFETCH(bool, fromCollection);
    QFETCH(QStringList, open);
    QFETCH(QStringList, told);
    using namespace XStationWindows;
    QStringList calls;
    const QMap<QString, Viewer> kinds = {{"level", WaterLevelViewer},      {"production", ProductionViewer},
                                         {"efficiency", EfficiencyViewer}, {"quality", QualityViewer},
                                         {"charts", ChartWindow},          {"single piper", SingleWellPiper},
                                         {"multiple piper", MultipleWellPiper}, {"section", CrossSectionViewer}};
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it) {
        const QString name = it.key();
        // The name is copied into the factory, as the loop variable ends with each round; the list
        // is shared by reference, so the order of the calls across the windows is kept.
        Windows().viewers[it.value()] = [name, &calls](QWidget* parent, XStationItem*, Qt::WindowFlags) {
            return new AliasViewer(parent, name, &calls);
        };
    }
    ZStationData* data = new ZStationData;
    data->wellFiltrationOptionsData.autoApply = 0;
    XStationItem item(nullptr, data, QStringLiteral("SelectedStations"), true);
    const QMap<QString, const char*> commands = {
        {"level", "DisplayWaterLevel"},         {"production", "DisplayWaterProduction"},
        {"efficiency", "DisplayWellEfficiency"}, {"quality", "DisplayWaterQuality"},
        {"charts", "DisplayCharts"},             {"single piper", "DisplaySwPiperDiagram"},
        {"multiple piper", "DisplayMwPiperDiagram"}, {"section", "DisplayCrossSection"}};
    for (const QString& name : open)
        QVERIFY(QMetaObject::invokeMethod(&item, commands.value(name)));
    // Each window has to be open before the dialog closes, or an empty list of calls would prove
    // nothing.
    for (const QString& name : open)
        QVERIFY(item.ViewerWindow(kinds.value(name)));

    auto dialog = OpenDialog(*data);
    if (fromCollection)
        dialog->m_pStationItem = &item;
    dialog->cbShowAliasAs->setCurrentText(QStringLiteral("Agency cross-reference"));
    // Choosing another source in the combo box tells nobody yet; the windows hear of it when the
    // dialog is accepted.
    QVERIFY(calls.isEmpty());
    dialog->pbOK->click();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(calls, told);
    // The options hold the id of the source and not its name: Agency cross-reference is 12.
    QCOMPARE(data->wellFiltrationOptionsData.SelectedWellAliasID, 12);
}

void TestWellImportFromDBDialog::optionsAndSettingsRoundTrip()
{
    ZStationData data;
    data.wellFiltrationOptionsData.autoApply = 0;
    {
        // The inner block destroys the dialog before the options and the settings file are read,
        // so what is checked is what outlasts it.
        auto dialog = OpenDialog(data);
        dialog->cbCounty->setChecked(true);
        dialog->lvCounty->findItems("Colusa, CA", Qt::MatchExactly).value(0)->setSelected(true);
        dialog->cbWaterLevelDataExist->setChecked(true);
        dialog->cbUseTimeConstrainWL->setChecked(true);
        dialog->cbMatchWellName->setChecked(true);
        dialog->leWellNamePattern->setText("QW-2*");
        dialog->cbShowAliasAs->setCurrentText("Agency cross-reference");
        dialog->resize(900, 640);
        dialog->accept();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    }
    const WellFiltrationOptions& o = data.wellFiltrationOptionsData;
    QCOMPARE(o.countyOn, 1);
    QCOMPARE(o.countyNames, QStringList{"Colusa, CA"});
    QCOMPARE(o.waterLevelDataOn, 1);
    QCOMPARE(o.waterLevelPeriodOn, 1);
    QCOMPARE(o.matchName, 1);
    QCOMPARE(o.namePattern, QStringLiteral("QW-2*"));
    QCOMPARE(o.SelectedWellAliasID, 12);
    QCOMPARE(o.areaKey, QStringLiteral("Current View"));
    QCOMPARE(o.autoApply, 0);
    // Accepting also points the collection's own alias list at the newly chosen source.
    QVERIFY(data.wellAliasList.sql.endsWith("wellaliassourceid = 12 order by wellid"));

    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString group = WellImportFromDBDialog::SettingsGroup();
    QCOMPARE(settings.value(group + "TableStateVersion").toInt(), 1);
    QCOMPARE(settings.value(group + "width").toInt(), 900);
    QCOMPARE(settings.value(group + "height").toInt(), 640);
    QVERIFY(!settings.value(group + "table_filteredWells").toByteArray().isEmpty());
    QVERIFY(settings.contains(group + "spv2"));

    // Reopened: the same filters, the stored alias source, the stored size.
    data.wellFiltrationOptionsData.autoApply = 1;
    // Auto-apply was turned on just above, on the stored options, so opening has to restore the
    // filters first and only then run them. A query for each restored widget would show in the
    // count below.
    auto dialog = OpenDialog(data);
    QVERIFY(dialog->cbCounty->isChecked());
    QCOMPARE(dialog->lvCounty->selectedItems().size(), 1);
    QCOMPARE(dialog->lvCounty->selectedItems().first()->text(), QStringLiteral("Colusa, CA"));
    QVERIFY(dialog->cbUseTimeConstrainWL->isChecked());
    QCOMPARE(dialog->leWellNamePattern->text(), QStringLiteral("QW-2*"));
    QCOMPARE(dialog->cbShowAliasAs->currentText(), QStringLiteral("Agency cross-reference"));
    QCOMPARE(dialog->size(), QSize(900, 640));
    // With auto-apply the reopened dialog lists the wells at once, one query.
    QCOMPARE(m_state->countSql.size(), 1);
    const QString levels = "exists (select 1 from GroundwaterElevation g where g.WellID = w.WellID and "
                           "g.MeasurementDateTime between '" + kPeriodStart + "' and '" + kPeriodEnd + "')";
    QCOMPARE(Ids(dialog->table_filteredWells), Oracle("ws.CountyID = 2 and w.WellName like 'QW-2%' and " + levels, 2));
    // A stored alias source the project does not know selects the first.
    data.wellFiltrationOptionsData.SelectedWellAliasID = 99;
    // The second dialog is still open and used again below; each dialog has its own widgets, and
    // both refer to the same data.
    auto third = OpenDialog(data);
    QCOMPARE(third->cbShowAliasAs->currentIndex(), 0);
    // Clearing the filters empties the list; the patterns stay.
    dialog->clearFiltersClicked();
    QCOMPARE(dialog->table_filteredWells->rowCount(), 0);
    QVERIFY(!dialog->cbCounty->isChecked());
    QCOMPARE(dialog->leWellNamePattern->text(), QStringLiteral("QW-2*"));
    QVERIFY(dialog->cbUseTimeConstrainWL->isChecked());
}

void TestWellImportFromDBDialog::aliasSourcesInProjectOrder_data()
{
    // The project's alias sources as "id=name" in the project list's order,
    // the stored source, then the combo's items and the chosen source.
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("chosenId");
    // Sorted by id these would come as 1, 2, 6, so the row fails if the combo box follows the ids
    // and not the project's order.
    QTest::newRow("names ordered unlike ids")
        << QStringList{"6=Agency ID", "2=CASGEM ID", "1=State well number"} << 2
        << QStringList{"Agency ID", "CASGEM ID", "State well number"} << "CASGEM ID" << 2;
    // As texts "12" sorts before "6", so the row fails if the ids are ordered as texts.
    QTest::newRow("ids unlike their text order")
        << QStringList{"6=Agency ID", "12=Agency cross-reference"} << 12
        << QStringList{"Agency ID", "Agency cross-reference"} << "Agency cross-reference" << 12;
    // Source 99 is not in the list, so the first of the project's order is taken, 9, and not the
    // lowest id, 3.
    QTest::newRow("unknown stored source takes the list's first")
        << QStringList{"9=GAMA ID", "3=USGS site number", "10=Local monitoring ID"} << 99
        << QStringList{"GAMA ID", "USGS site number", "Local monitoring ID"} << "GAMA ID" << 9;
}

void TestWellImportFromDBDialog::aliasSourcesInProjectOrder()
{
    QFETCH(QStringList, sources);
    QFETCH(int, stored);
    QFETCH(QStringList, items);
    QFETCH(QString, chosen);
    QFETCH(int, chosenId);
    // SignIn has put two sources in already, and they would appear in the combo box beside those
    // of the row.
    m_state->wellAliasSources.clear();
    for (const QString& source : sources) {
        // The name is all that follows the first equals sign. The id goes into the order list as
        // well, because the map alone does not keep the order of insertion.
        m_state->wellAliasSources.insert(source.section('=', 0, 0), source.section('=', 1));
        m_state->wellAliasSourceOrder << source.section('=', 0, 0);
    }
    ZStationData data;
    data.wellFiltrationOptionsData.autoApply = 0;
    data.wellFiltrationOptionsData.SelectedWellAliasID = stored;
    auto dialog = OpenDialog(data);
    QStringList shown;
    for (int i = 0; i < dialog->cbShowAliasAs->count(); ++i)
        shown << dialog->cbShowAliasAs->itemText(i);
    QCOMPARE(shown, items);
    QCOMPARE(dialog->cbShowAliasAs->currentText(), chosen);
    // The alias query has to use the source that was really chosen. For the stored 99 that is 9,
    // so the fallback has to come before the aliases are asked for.
    QVERIFY2(dialog->m_DBWellAliasList.sql.endsWith(QStringLiteral("wellaliassourceid = %1 order by wellid").arg(chosenId)),
             qPrintable(dialog->m_DBWellAliasList.sql));

    // The import button's file kinds: well ids, then the sources in the same
    // order.
    QStringList filters;
    // The filters are copied while the file dialog is open; rejecting it lets the click return
    // without an import.
    qmxtest::WhenShown<QFileDialog>([&filters](QFileDialog* fileDialog) {
        filters = fileDialog->nameFilters();
        fileDialog->reject();
    });
    dialog->pbImport->click();
    QStringList expected{QStringLiteral("QM Well ID (*.*)")};
    for (const QString& item : items)
        expected << item + QStringLiteral(" (*.*)");
    QCOMPARE(filters, expected);
}

void TestWellImportFromDBDialog::defaultGeometry()
{
    ZStationData data;
    auto dialog = OpenDialog(data);
    // This size holds only because init has removed the settings file, so there is no stored size
    // to restore.
    QCOMPARE(dialog->size(), QSize(800, 600));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Wells"));
    const QList<int> sizes = dialog->splitter->sizes();
    QCOMPARE(sizes.size(), 3);
    // Asked for 300, 220, 220; the splitter shares out what the width allows.
    QVERIFY2(sizes[0] > sizes[1] && sizes[1] == sizes[2],
             qPrintable(QStringLiteral("%1 %2 %3").arg(sizes[0]).arg(sizes[1]).arg(sizes[2])));
    // A stored area key whose view has gone opens with "Current View".
    data.wellFiltrationOptionsData.areaKey = QStringLiteral("{DELETED-VIEW}");
    auto again = OpenDialog(data);
    QCOMPARE(again->comboArea->currentIndex(), 0);
}

// Running the list without a filter is quiet when the dialog does it by itself and gives a message
// when the user asks for it with the button. The capture is made before the dialog opens, so that
// a message on opening would be caught too.
void TestWellImportFromDBDialog::noFilterIsSaid()
{
    ZStationData data; // auto-apply on, no filter
    qmxtest::MessageCapture messages;
    auto dialog = OpenDialog(data);
    // Opening and clearing run the list on their own, quietly.
    dialog->pbClearFilters->click();
    QVERIFY(messages.Texts().isEmpty());
    dialog->pbApplyFilters->click();
    QCOMPARE(messages.Messages().size(), 1);
    QCOMPARE(messages.Messages().first().kind, XMessageSink::Information);
    QVERIFY2(messages.Texts().first().startsWith(QStringLiteral("No filter is set")), qPrintable(messages.Texts().first()));
    QCOMPARE(dialog->table_filteredWells->rowCount(), 0);
    QVERIFY(m_state->countSql.isEmpty());
    // With a filter the click lists wells and says nothing.
    messages.Clear();
    // With auto-apply off, checking the box and typing the pattern run nothing, and the list below
    // can only come from the click.
    dialog->cbAutoApplyFilters->setChecked(false);
    dialog->cbMatchWellID->setChecked(true);
    dialog->leWellIDPattern->setText("12*");
    dialog->pbApplyFilters->click();
    QVERIFY(dialog->table_filteredWells->rowCount() > 10);
    QVERIFY2(messages.Texts().isEmpty(), qPrintable(messages.Texts().join('|')));
}

void TestWellImportFromDBDialog::wellIdsSortAsNumbers_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("Filtered Wells") << "table_filteredWells";
    QTest::newRow("Wells to be Displayed") << "table_displayedWells";
}

void TestWellImportFromDBDialog::wellIdsSortAsNumbers()
{
    QFETCH(QString, table);
    ZStationData data;
    data.wellFiltrationOptionsData.autoApply = 0;
    auto dialog = OpenDialog(data);
    dialog->cbMatchWellID->setChecked(true);
    dialog->leWellIDPattern->setText("12*");
    dialog->applyFiltersClicked();
    // The displayed list is filled too, whichever table the row is about, so both rows go through
    // the same steps.
    dialog->pbAddAll->click();
    auto* wells = dialog->findChild<QTableWidget*>(table);
    QVERIFY(wells);
    const QList<int> ids = Ids(wells);
    // 12, 120 .. 129, 1200 ..: ids of several lengths, which text order mixes.
    QSet<int> lengths;
    for (int id : ids)
        lengths.insert(QString::number(id).size());
    // Ids of one length sort alike as texts and as numbers and would prove nothing. Of different
    // lengths they do not: as texts 1200 comes before 121.
    QVERIFY2(lengths.size() >= 2, qPrintable(QString::number(ids.size())));
    QHeaderView* header = wells->horizontalHeader();
    // Two clicks on the same header go through both directions. The direction is read from the
    // header each time, so the test need not know which one comes first.
    for (int click = 0; click < 2; ++click) {
        // The click has to go to the viewport of the header, the widget that receives its mouse
        // events, ten pixels into the first section and halfway down.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
        QCOMPARE(header->sortIndicatorSection(), 0);
        QList<int> expected = ids;
        if (header->sortIndicatorOrder() == Qt::DescendingOrder)
            std::reverse(expected.begin(), expected.end());
        QList<int> shown;
        // The column is read as it stands. Ids would sort the values and hide the very order under
        // test.
        for (const QString& id : Column(wells, 0))
            shown << id.toInt();
        QCOMPARE(shown, expected);
    }
    // The ids handed back are the texts the service gave.
    QCOMPARE(Column(wells, 0).first(), QString::number(Column(wells, 0).first().toInt()));
}

void TestWellImportFromDBDialog::countLabelsFit()
{
    ZStationData data;
    data.wellFiltrationOptionsData.autoApply = 0;
    auto dialog = OpenDialog(data);
    // A widget has its final size only once it is shown and laid out, and the widths below are
    // compared with that.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->cbCounty->setChecked(true);
    // All counties together give a count of at least four digits, which makes the labels about as
    // wide as they get in ordinary use.
    for (int i = 0; i < dialog->lvCounty->count(); ++i)
        dialog->lvCounty->item(i)->setSelected(true);
    dialog->applyFiltersClicked();
    QVERIFY(dialog->table_filteredWells->rowCount() >= 1000);
    dialog->pbAddAll->click();
    // The new texts and the layout that follows from them are handled by the event loop, so it has
    // to run once before anything is measured.
    QCoreApplication::processEvents();
    for (QLabel* label : {dialog->textLabelFW, dialog->textLabelWD}) {
        QVERIFY(label->text().endsWith(QString::number(dialog->table_filteredWells->rowCount())));
        // The size hint is the width the text needs. A label narrower than that would cut off the
        // end, which is where the number stands.
        QVERIFY2(label->sizeHint().width() <= label->width(),
                 qPrintable(QStringLiteral("%1: %2 wide, needs %3")
                                .arg(label->objectName())
                                .arg(label->width())
                                .arg(label->sizeHint().width())));
        // Nothing of the group box cuts it off either.
        const QWidget* box = label->parentWidget();
        // A label can be wide enough and still reach past the edge of its parent, which would clip
        // it. Its rectangle is therefore taken into the parent's coordinates and has to lie
        // inside.
        QVERIFY(box->rect().contains(QRect(label->mapTo(box, QPoint(0, 0)), label->size())));
    }
    Screenshot(dialog.get(), QStringLiteral("default-size"));
}

QMX_TEST_MAIN(TestWellImportFromDBDialog)
#include "tst_wellimportfromdbdialog.moc"
