// The application's well state on the local data service, with the
// program's own main window, map and tree: the basin, zone and owner lists
// come from the project data by name, the project's extent and the current
// time period from the project's records, the saved views from the tree's
// "Views" folder; and the well import dialog, run on that state, lists the
// wells a plain SQLite query of the service's database finds.
#include "app/userdata.h"
#include "data/xutility.h"
#include "layers/views/xviewfolder.h"
#include "layers/views/xviewitem.h"
#include "layers/wells/wellaccessconditions.h"
#include "layers/wells/wellimportfromdbdialog.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "map/xmapstate.h"
#include "map/zviewdata.h"
#include "qmxtest.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"
#include "tests/app/demoprogram.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTableWidget>

#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace {
// The rows of a query of the service's database, columns joined by TAB.
QStringList Rows(sqlite3* db, const QString& sql)
{
    QStringList rows;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        qWarning("%s in %s", sqlite3_errmsg(db), qPrintable(sql));
        // A query that does not compile gives one marker row instead of an empty list, so it
        // cannot pass for a query that finds nothing. Oracle() turns the marker into -1, and the
        // tests that ask for more than one row reject it as well.
        return {QStringLiteral("<failed>")};
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList columns;
        // A NULL column comes back as a null pointer, which fromUtf8 makes an empty string. The
        // TABs therefore stay in place and later columns keep their positions.
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        rows << columns.join(QLatin1Char('\t'));
    }
    sqlite3_finalize(st);
    return rows;
}

// Reads the well ids from the text of column 0, so each row needs an item there. They are sorted
// as numbers, which matches Oracle()'s "order by w.WellID" whatever order the table shows its rows
// in.
QList<int> Ids(const QTableWidget* table)
{
    QList<int> ids;
    for (int r = 0; r < table->rowCount(); ++r)
        ids << table->item(r, 0)->text().toInt();
    std::sort(ids.begin(), ids.end());
    return ids;
}

ZPoint2D P(double x, double y)
{
    ZPoint2D p;
    p.x = x;
    p.y = y;
    return p;
}
} // namespace

// Runs every test on one started program. initTestCase() starts it and opens the database, init()
// puts project 1 back before each test and each data row, and cleanup() empties the views folder
// afterwards. Expected values are mostly read with plain SQL through m_db, independently of the
// state under test.
class TestGWellsState : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void listsByName_data();
    void listsByName();
    void projectExtent_data();
    void projectExtent();
    void currentTimePeriod();
    void savedViewsOfTheTree();
    void aliasSourcesInTheProjectsOrder();
    void dialogOnTheApplicationsState();

private:
    QList<int> Oracle(const QString& condition);

    apptest::DemoProgram m_program;
    // Borrowed from m_program.app; valid from the end of initTestCase() until the program is
    // stopped.
    GAppData* m_app = nullptr;
    // The test's own read-only connection, opened while the program starts and closed in
    // cleanupTestCase().
    sqlite3* m_db = nullptr;
};

void TestGWellsState::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    // The demo user's roles and organisation from the service's database,
    // read before the project data.
    QString why;
    const bool started = m_program.Start(&why, [this](UserData* user, QString* failure) {
        if (sqlite3_open_v2(m_program.server.DatabasePath().toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY,
                            nullptr) != SQLITE_OK) {
            *failure = QStringLiteral("the service's database does not open");
            return false;
        }
        for (const QString& role : Rows(m_db, QStringLiteral("select UserRoleID from UserInRole where UserID = 2")))
            user->roleIDs << role.toInt();
        // Without a matching row, value(0) is an empty string and toInt() gives 0, which the check
        // for an id above 0 turns into a failed start.
        user->organizationID =
            Rows(m_db, QStringLiteral("select OrganizationID from [User] where UserID = 2")).value(0).toInt();
        *failure = QStringLiteral("the demo user has no roles or organisation");
        return !user->roleIDs.isEmpty() && user->organizationID > 0;
    });
    QVERIFY2(started, qPrintable(why));
    m_app = m_program.app.get();
    QCOMPARE(m_app->m_DBGWBasinList.status, 5);
    QVERIFY(XTreeState::Current().tree);
}

void TestGWellsState::cleanupTestCase()
{
    m_program.Stop();
    m_app = nullptr;
    // sqlite3_close accepts a null handle, so this also holds when the start failed before the
    // database was opened.
    sqlite3_close(m_db);
    m_db = nullptr;
}

void TestGWellsState::init()
{
    // projectExtent() leaves another project id behind, 99 after its last row. The id is set first
    // and the state refreshed after it, so that the refresh works for project 1.
    m_app->userData->projectID = 1;
    XWellsState::Current().Refresh();
}

void TestGWellsState::cleanup()
{
    // The view tests count on an empty folder at their start: one expects no saved views, the
    // other finds its own view at index 2 of the area list.
    if (XFolder* views = XTreeState::Current().tree->Folder(XObjectList::ViewFolderRow))
        views->DeleteAllChildren();
}

// The wells of the demo that satisfy a condition in SQLite's dialect and the
// signed-in user's access condition.
QList<int> TestGWellsState::Oracle(const QString& condition)
{
    QList<int> ids;
    // The parentheses keep an "or" inside the condition from loosening the join or the access
    // condition. Both texts go in through one arg() call, so a percent sign with a digit in the
    // first is not taken for a place marker.
    const QString sql = QStringLiteral("select w.WellID from Well as w, WellSite as ws where w.WellSiteID = "
                                       "ws.WellSiteID and (%1) and %2 order by w.WellID")
                            .arg(condition, BuildWellAccessCondition());
    for (const QString& row : Rows(m_db, sql))
        ids << (row == QLatin1String("<failed>") ? -1 : row.toInt());
    return ids;
}

void TestGWellsState::listsByName_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("sql");
    QTest::newRow("groundwater basins") << "basins" << "select Name, GroundwaterBasinID from GroundwaterBasin";
    QTest::newRow("management zones") << "zones" << "select Name, ManagementZoneID from ManagementZone";
    // An organisation that owns several sites would come up once per site; "distinct" leaves one
    // row each, as the count is compared with the state's list.
    QTest::newRow("well owners") << "owners"
                                 << "select distinct o.Name, o.OrganizationID from Organization as o, WellSite as ws "
                                    "where ws.OwnerOrganizationID = o.OrganizationID";
}

void TestGWellsState::listsByName()
{
    QFETCH(QString, list);
    QFETCH(QString, sql);
    const XWellsState& state = XWellsState::Current();
    // Any list name other than "basins" and "zones" selects the well owners.
    const XWellsState::LookupList& lookup = list == "basins"  ? state.groundwaterBasins
                                            : list == "zones" ? state.managementZones
                                                              : state.wellOwners;
    const QStringList rows = Rows(m_db, sql);
    // More than one row also rules out the single "<failed>" row of a broken query.
    QVERIFY(rows.size() > 1);
    QCOMPARE(lookup.names.size(), rows.size());
    for (const QString& row : rows) {
        const QString name = row.section(QLatin1Char('\t'), 0, 0);
        // A name missing from the map gives an empty string, which differs from the id. Together
        // with the equal sizes this shows that no row was lost.
        QCOMPARE(lookup.nameToId.value(name), row.section(QLatin1Char('\t'), 1, 1));
    }
}

void TestGWellsState::projectExtent_data()
{
    QTest::addColumn<int>("project");
    QTest::addColumn<bool>("known");
    QTest::newRow("the first project") << 1 << true;
    QTest::newRow("the second project") << 2 << true;
    QTest::newRow("a project the list does not hold") << 99 << false;
}

void TestGWellsState::projectExtent()
{
    QFETCH(int, project);
    QFETCH(bool, known);
    // Set after init() has refreshed the state and without another Refresh(), so ProjectExtent has
    // to go by the user's project at the time of the call.
    m_app->userData->projectID = project;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    QCOMPARE(XWellsState::Current().ProjectExtent(&x0, &y0, &x1, &y1), known);
    if (!known)
        return;
    const ZProject* record = m_app->m_DBProject.GetProject(project);
    QVERIFY(record);
    QCOMPARE(x0, record->xmin);
    QCOMPARE(y0, record->ymin);
    QCOMPARE(x1, record->xmax);
    QCOMPARE(y1, record->ymax);
    QVERIFY(x0 < x1 && y0 < y1);
    // In California, in map metres.
    double lat = 0, lon = 0;
    QCOMPARE(XUtility::MapToGeodetic((x0 + x1) / 2, (y0 + y1) / 2, "WGE", lat, lon, "WGE"), 0);
    // The bounds also catch swapped coordinates: a longitude near -120 is no latitude between 32
    // and 42.
    QVERIFY2(lat > 32 && lat < 42 && lon > -125 && lon < -114, qPrintable(QStringLiteral("%1 %2").arg(lat).arg(lon)));
}

void TestGWellsState::currentTimePeriod()
{
    const QStringList periods =
        Rows(m_db, QStringLiteral("select t.TimePeriodID, t.StartDate, t.EndDate from TimePeriod as t, "
                                  "ProjectTimePeriod as p where p.TimePeriodID = t.TimePeriodID and p.ProjectID = 1"));
    // With at least two periods, an answer that ignored the current id would fail for one of them.
    QVERIFY(periods.size() > 1);
    const int previous = m_app->currentTimePeriodID;
    for (const QString& row : periods) {
        const QStringList columns = row.split(QLatin1Char('\t'));
        m_app->currentTimePeriodID = columns[0].toInt();
        QDateTime start, end;
        QVERIFY(XWellsState::Current().CurrentTimePeriod(&start, &end));
        QCOMPARE(start, QDateTime::fromString(columns[1], QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        QCOMPARE(end, QDateTime::fromString(columns[2], QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    // An id the project does not know is no period.
    m_app->currentTimePeriodID = 9999;
    QDateTime start, end;
    QVERIFY(!XWellsState::Current().CurrentTimePeriod(&start, &end));
    // init() resets only the project, so the period is put back here for the tests that follow.
    m_app->currentTimePeriodID = previous;
}

void TestGWellsState::savedViewsOfTheTree()
{
    auto* folder = qobject_cast<XViewFolder*>(XTreeState::Current().tree->Folder(XObjectList::ViewFolderRow));
    QVERIFY(folder);
    QVERIFY(XWellsState::Current().SavedViews().isEmpty());
    ZPolygon2D triangle;
    triangle.vertices << P(-13580000, 4680000) << P(-13540000, 4720000) << P(-13500000, 4680000);
    // One part, starting at vertex 0.
    triangle.partStarts << 0;
    ZPolygon2D square;
    square.vertices << P(-13600000, 4600000) << P(-13600000, 4500000) << P(-13500000, 4500000)
                    << P(-13500000, 4600000);
    square.partStarts << 0;
    XViewItem* first = folder->AddViewFromPolygon(triangle);
    XViewItem* second = folder->AddViewFromPolygon(square);
    QVERIFY(first && second);
    // Renamed after it was added: the saved view must carry the item's present text, not the name
    // it was given at first.
    second->setText(0, QStringLiteral("South field"));

    const QList<XWellsState::SavedView> views = XWellsState::Current().SavedViews();
    QCOMPARE(views.size(), 2);
    QCOMPARE(views[0].name, first->text(0));
    QCOMPARE(views[1].name, QStringLiteral("South field"));
    QCOMPARE(views[0].guid, first->ViewData()->guid);
    QCOMPARE(views[1].guid, second->ViewData()->guid);
    QVERIFY(views[0].guid != views[1].guid && !views[0].guid.isEmpty());
    // The square's rectangle: left, top (the largest y), width, height.
    QCOMPARE(views[1].left, -13600000.0);
    QCOMPARE(views[1].top, 4600000.0);
    // Width is -13500000 - (-13600000) = 100000 and height 4600000 - 4500000 = 100000.
    QCOMPARE(views[1].width, 100000.0);
    QCOMPARE(views[1].height, 100000.0);
    QCOMPARE(views[0].outline.vertices.size(), first->ViewData()->polygon.vertices.size());
    QVERIFY(XUtility::IsPointInPolygon(views[0].outline, P(-13540000, 4690000)));
    // This point lies inside the triangle's bounding rectangle but outside the triangle: at x =
    // -13575000 the left edge has only reached y = 4685000. It shows that the outline is kept, not
    // just the rectangle.
    QVERIFY(!XUtility::IsPointInPolygon(views[0].outline, P(-13575000, 4715000)));

    // Deleting a tree item takes it out of its parent, so the next call must list one view fewer.
    delete first;
    const QList<XWellsState::SavedView> left = XWellsState::Current().SavedViews();
    QCOMPARE(left.size(), 1);
    QCOMPARE(left[0].name, QStringLiteral("South field"));
}

void TestGWellsState::aliasSourcesInTheProjectsOrder()
{
    const DBGetMappedList& project = m_app->m_DBWellAliasSourceList;
    QVERIFY(project.ids.size() > 2);
    const QList<QPair<QString, QString>> sources = XWellsState::Current().OrderedWellAliasSources();
    QStringList ids, names;
    for (const auto& source : sources) {
        ids << source.first;
        names << source.second;
    }
    QCOMPARE(ids, project.ids);
    QCOMPARE(names, project.names);
    // The demo's list runs by name, which is neither the ids' order as
    // numbers nor as text.
    QStringList byNumber = project.ids;
    // Sorted by value, since as text "10" would come before "9".
    std::sort(byNumber.begin(), byNumber.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    QVERIFY(ids != byNumber);
    QVERIFY(ids != XWellsState::Current().wellAliasSources.keys());

    // The import dialog offers them in that order.
    ZStationData data;
    data.wellFiltrationOptionsData.autoApply = 0;
    WellImportFromDBDialog dialog;
    // The dialog holds a plain pointer to the caller's data. It is set before initialize(), and
    // the data is declared first so that it outlives the dialog.
    dialog.m_pStationData = &data;
    dialog.initialize();
    QStringList shown;
    for (int i = 0; i < dialog.cbShowAliasAs->count(); ++i)
        shown << dialog.cbShowAliasAs->itemText(i);
    QCOMPARE(shown, project.names);
}

void TestGWellsState::dialogOnTheApplicationsState()
{
    auto* folder = qobject_cast<XViewFolder*>(XTreeState::Current().tree->Folder(XObjectList::ViewFolderRow));
    ZPolygon2D square;
    square.vertices << P(-13600000, 4800000) << P(-13600000, 4600000) << P(-13400000, 4600000)
                    << P(-13400000, 4800000);
    square.partStarts << 0;
    XViewItem* view = folder->AddViewFromPolygon(square);
    QVERIFY(view);
    view->setText(0, QStringLiteral("North field"));

    ZStationData data;
    data.wellFiltrationOptionsData.autoApply = 0;
    WellImportFromDBDialog dialog;
    dialog.m_pStationData = &data;
    dialog.setModal(false);
    dialog.initialize();
    dialog.show();
    // Index 1 is the project's area and index 2 the one saved view, as the steps below choose
    // them.
    QCOMPARE(dialog.comboArea->count(), 3);
    QCOMPARE(dialog.comboArea->itemText(2), QStringLiteral("North field"));
    // The entry is tied to the view by its guid, so a view's name need not be unique.
    QCOMPARE(dialog.m_AreaKeys.value(2), view->ViewData()->guid);

    // The project's area: the wells within its longitudes and latitudes.
    dialog.cbArea->setChecked(true);
    dialog.comboArea->setCurrentIndex(1);
    dialog.applyFiltersClicked();
    const ZProject* project = m_app->m_DBProject.GetProject(1);
    double lat0 = 0, lon0 = 0, lat1 = 0, lon1 = 0;
    XUtility::MapToGeodetic(project->xmin, project->ymin, "WGE", lat0, lon0, "WGE");
    XUtility::MapToGeodetic(project->xmax, project->ymax, "WGE", lat1, lon1, "WGE");
    // Nine decimals keep the bounds exact to well under a millimetre. The default of six
    // significant digits would leave three decimals in a longitude such as -121.456, about a
    // hundred metres, enough to move wells across the edge.
    const QString inProject = QStringLiteral("ws.Longitude between %1 and %2 and ws.Latitude between %3 and %4")
                                  .arg(lon0, 0, 'f', 9)
                                  .arg(lon1, 0, 'f', 9)
                                  .arg(lat0, 0, 'f', 9)
                                  .arg(lat1, 0, 'f', 9);
    const QList<int> projectWells = Oracle(inProject);
    // A large result keeps the comparison from passing on two empty lists and leaves room for the
    // narrower filters below.
    QVERIFY(projectWells.size() > 100);
    QCOMPARE(Ids(dialog.table_filteredWells), projectWells);

    // A basin chosen by name reaches the query as the application's id.
    const QString basin = Rows(m_db, QStringLiteral("select g.Name, g.GroundwaterBasinID from GroundwaterBasin as g, "
                                                    "WellSite as ws where ws.GroundwaterBasinID = g.GroundwaterBasinID "
                                                    "order by g.GroundwaterBasinID"))
                              .value(0);
    QVERIFY(!basin.isEmpty());
    const QList<QListWidgetItem*> found = dialog.lbGWBasin->findItems(basin.section('\t', 0, 0), Qt::MatchExactly);
    // Exactly one match, so the name stands for one basin only.
    QCOMPARE(found.size(), 1);
    found.first()->setSelected(true);
    dialog.cbGWBasin->setChecked(true);
    // Levels within the current period, which the application's state gives.
    dialog.cbWaterLevelDataExist->setChecked(true);
    dialog.cbUseTimeConstrainWL->setChecked(true);
    QDateTime start, end;
    QVERIFY(XWellsState::Current().CurrentTimePeriod(&start, &end));
    dialog.applyFiltersClicked();
    const QString inBasin = QStringLiteral("ws.GroundwaterBasinID = %1").arg(basin.section('\t', 1, 1));
    // "exists" lists a well once however many levels it has in the period. "between" includes both
    // ends, and dates written year first compare as text in order of time.
    const QString levels = QStringLiteral("exists (select 1 from GroundwaterElevation g where g.WellID = w.WellID and "
                                          "g.MeasurementDateTime between '%1' and '%2')")
                               .arg(start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                    end.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    const QList<int> expected = Oracle(inProject + " and " + inBasin + " and " + levels);
    QVERIFY(!expected.isEmpty());
    // Fewer wells than in the whole project area, so the added filters really cut the list; with
    // the check above, neither trivial result can pass.
    QVERIFY(expected.size() < projectWells.size());
    QCOMPARE(Ids(dialog.table_filteredWells), expected);

    // The saved view's area.
    dialog.cbGWBasin->setChecked(false);
    dialog.cbWaterLevelDataExist->setChecked(false);
    // cbArea is still ticked, so changing the index alone moves the filter to the saved view. The
    // basin stays selected in its list, but its cleared check box takes it out of the query.
    dialog.comboArea->setCurrentIndex(2);
    dialog.applyFiltersClicked();
    // The square's lower left and upper right corners give the bounds for the comparison query.
    XUtility::MapToGeodetic(-13600000, 4600000, "WGE", lat0, lon0, "WGE");
    XUtility::MapToGeodetic(-13400000, 4800000, "WGE", lat1, lon1, "WGE");
    const QList<int> inView = Oracle(QStringLiteral("ws.Longitude between %1 and %2 and ws.Latitude between %3 and %4")
                                         .arg(lon0, 0, 'f', 9)
                                         .arg(lon1, 0, 'f', 9)
                                         .arg(lat0, 0, 'f', 9)
                                         .arg(lat1, 0, 'f', 9));
    QVERIFY(!inView.isEmpty());
    QCOMPARE(Ids(dialog.table_filteredWells), inView);
}

QMX_TEST_MAIN(TestGWellsState)
#include "tst_gwellsstate.moc"
