// The station selection dialog: each filter's stations on the demo through
// the local data service for two users, against the demo database read
// directly; the paging at 1000, 1001 and 25,000 stations, a failing page and
// a failing count on a generated fixture database served by a service of
// its own; one query per burst of list
// changes; OK against Cancel and closing on the stored options; the area
// errors; the station-ID list saved and imported again; the geometry
// defaults and the stored settings.
#include "data/xsettings.h"
#include "data/xutility.h"
#include "layers/common/xsitedialogform.h"
#include "layers/surfacewater/swstations.h"
#include "layers/surfacewater/zswstationdata.h"
#include "layers/wells/xwellsstate.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/retrievercontext.h"
#include "service/retrieverprogress.h"
#include "service/xutility_service.h"
#include "tree/xtreestate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QSplitter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBox>

#include <algorithm>
#include <memory>

using qmxtest::Retrievers;
using qmxtest::ServiceUser;

namespace {

// The double records its text, range, value, show and hide calls as plain strings in one list, so
// a test can compare the whole sequence at once: SetRange(0, 2) is kept as "range 0 2". The
// overrides with empty bodies leave no trace, so nothing here tells whether the code calls them.
class Progress : public RetrieverProgress
{
public:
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
    QStringList calls;
    bool visible = false;
};

// The application state of the tests: the demo's lookups through the
// service, the user's rights, the fall 2022 period; it records the count and
// page queries and fails the count or a page where told.
class DialogState : public XWellsState
{
public:
    // The constructor installs the object and keeps what Install returned; the destructor puts
    // that back. Instances must therefore be nested: destroying an older one after a newer one was
    // built would put the older one's predecessor back in place of the newer one.
    DialogState() { m_previous = XWellsState::Install(this); }
    ~DialogState() override { XWellsState::Install(m_previous); }

    // Fills a lookup through the base class's own fetch, so the reads appear in neither query
    // record. No rows count as a failure just like a failed fetch, and the list is then left as it
    // was; SignIn stops on false rather than let a test run with empty lookups.
    bool Load(LookupList* list, const QString& sql)
    {
        QList<QPair<QString, QString>> entries;
        if (!XWellsState::FetchMappedList(sql, false, &entries) || entries.isEmpty())
            return false;
        for (const auto& e : qAsConst(entries))
            list->Add(e.first, e.second);
        return true;
    }
    // Both limits are written even when periodKnown is false; only the return value tells the
    // caller not to use them. The end is the last second of 30 November, so the whole day belongs
    // to the period, and the flow oracle in filtersOnTheDemo_data must keep the same two limits.
    bool CurrentTimePeriod(QDateTime* start, QDateTime* end) const override
    {
        *start = QDateTime(QDate(2022, 9, 1), QTime(0, 0));
        *end = QDateTime(QDate(2022, 11, 30), QTime(23, 59, 59));
        return periodKnown;
    }
    // The view runs from 38 N, 123 W to 40 N, 119 W, converted to map coordinates corner by
    // corner. As with the period, the corners are filled in either way and viewKnown alone decides
    // between success and failure.
    bool GetViewBounds(double* x0, double* y0, double* x1, double* y1, bool) const override
    {
        XUtility::GeodeticToMap(38.0, -123.0, QStringLiteral("WGE"), *x0, *y0, QStringLiteral("WGE"));
        XUtility::GeodeticToMap(40.0, -119.0, QStringLiteral("WGE"), *x1, *y1, QStringLiteral("WGE"));
        return viewKnown;
    }
    // No test state has a project extent, which is what the "project area" row of areaErrors
    // depends on.
    bool ProjectExtent(double*, double*, double*, double*) const override { return false; }
    QList<SavedView> SavedViews() const override { return savedViews; }
    // The statement is recorded before the failure is played, so a failed count still shows in
    // countSql. A count of -1 stands for failure here, as opposed to 0 for no stations.
    int IntValue(const QString& sql) const override
    {
        countSql << sql;
        return failCount ? -1 : XWellsState::IntValue(sql);
    }
    // The page is appended first and then compared, so failPage counts from 1: with failPage 3 the
    // third call returns false and pageSql already has three entries. The number counts the calls
    // since this state was made, and 0 turns the failure off. Both texts go into one entry, joined
    // by " | ", which paging() checks together.
    bool FetchPage(const QString& rowsSql, const QString& rows, QList<QPair<QString, QString>>* entries) const override
    {
        pageSql << rowsSql + QStringLiteral(" | ") + rows;
        if (failPage > 0 && pageSql.size() == failPage)
            return false;
        return XWellsState::FetchPage(rowsSql, rows, entries);
    }

    bool periodKnown = true;
    bool viewKnown = true;
    QList<SavedView> savedViews;
    // Mutable because the overrides that record into these lists are const. Tests clear countSql
    // themselves when only later queries are to be counted.
    mutable QStringList countSql;
    mutable QStringList pageSql;
    bool failCount = false;
    int failPage = 0;

private:
    XWellsState* m_previous = nullptr;
};

// Installed and put back in the same nested way as DialogState. init() makes a new one before
// every test row, so the modified count starts at 0 and okAgainstCancel can ask for exactly 1.
class TreeState : public XTreeState
{
public:
    TreeState() { m_previous = XTreeState::Install(this); }
    ~TreeState() override { XTreeState::Install(m_previous); }
    void SetDocumentModified() override { ++modified; }
    int modified = 0;

private:
    XTreeState* m_previous = nullptr;
};

// A cell without an item yields an empty string instead of being left out, so there is one entry
// per row and an index in the result is also the table row. Several tests rely on this when they
// look up an id with indexOf and then read column 1 of that row.
QStringList Column(const QTableWidget* table, int column)
{
    QStringList texts;
    for (int r = 0; r < table->rowCount(); ++r)
        texts << (table->item(r, column) ? table->item(r, column)->text() : QString());
    return texts;
}

// Sorts by number, so comparisons do not depend on the order the table shows. Duplicates stay in
// the list: a station listed twice makes a comparison with a list of distinct ids fail.
QList<int> SortedIds(const QTableWidget* table)
{
    QList<int> ids;
    for (const QString& id : Column(table, 0))
        ids << id.toInt();
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The samples' access rule over SQLite names, for the user as the file holds
// his rights and organisation: s a sample, sr one of its results, sws its
// station. Station modes 1 open; 2 with right 203, or the user's tracked data,
// a result of his organisation, data of type 104 tracked by his organisation
// or data of one of his projects; 3 with right 204, or one of the first two.
QString SampleRule(const qmxtest::SqliteFile& file, int user)
{
    // Rights and organisation are read from the database file and not from the installed state, so
    // the expected result does not lean on what SignIn fetched through the service.
    QSet<int> rights;
    for (const QVariantList& r : file.Rows(QStringLiteral("SELECT UserRoleID FROM UserInRole WHERE UserID = %1").arg(user)))
        rights << r[0].toInt();
    const int organisation = file.Text(QStringLiteral("SELECT OrganizationID FROM \"User\" WHERE UserID = %1").arg(user)).toInt();
    // The test is turned round, the user's id IN three columns, so being any one of the person who
    // added the data, its manager or its processor is enough.
    const QString tracked = QStringLiteral("s.DataTrackingID IN (SELECT DataTrackingID FROM DataTracking WHERE %1 IN "
                                           "(AddedBy, DataManager, DataProcessor))")
                                .arg(user);
    const QString source = QStringLiteral("sr.SourceOrganizationID = %1").arg(organisation);
    // This covers colleagues: a tracking record of type 104 matches when any user of the same
    // organisation holds one of its three roles, even if the signed-in user holds none.
    const QString ours = QStringLiteral("s.DataTrackingID IN (SELECT dt.DataTrackingID FROM DataTracking AS dt, \"User\" AS "
                                        "u WHERE u.OrganizationID = %1 AND dt.DataTypeID = 104 AND u.UserID IN "
                                        "(dt.AddedBy, dt.DataManager, dt.DataProcessor))")
                             .arg(organisation);
    const QString project = QStringLiteral("s.DataTrackingID IN (SELECT pdt.DataTrackingID FROM ProjectDataTracking AS pdt "
                                           "JOIN ProjectUser AS pu ON pu.ProjectID = pdt.ProjectID WHERE pu.UserID = %1)")
                                .arg(user);
    // With the right the condition shrinks to the constant 1; without it the four alternatives are
    // joined by OR. The parentheses around %1 and %2 in the returned text are needed, since AND
    // binds tighter than OR and the mode test would otherwise cover only the first alternative.
    const QString mode2 = rights.contains(203) ? QStringLiteral("1")
                                               : QStringList{tracked, source, ours, project}.join(QStringLiteral(" OR "));
    const QString mode3 = rights.contains(204) ? QStringLiteral("1") : tracked + QStringLiteral(" OR ") + source;
    // A station whose mode is null or outside 1 to 3 satisfies no branch, so its samples do not
    // count for any user.
    return QStringLiteral("(sws.SWQAccessModeID = 1 OR (sws.SWQAccessModeID = 2 AND (%1)) OR (sws.SWQAccessModeID = 3 "
                          "AND (%2)))")
        .arg(mode2, mode3);
}

} // namespace

// The server, client and retrievers live for the whole run, while state and tree are rebuilt for
// each data row, because Qt Test calls init() and cleanup() around every row. A test that changes
// the state's flags therefore needs no undoing. The class is declared in a .cpp with Q_OBJECT, so
// the .moc include at the end has to stay.
class TestSWStations : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void filtersOnTheDemo_data();
    void filtersOnTheDemo();
    void paging_data();
    void paging();
    void listSelectionsWaitForTheLast();
    void okAgainstCancel_data();
    void okAgainstCancel();
    void areaErrors_data();
    void areaErrors();
    void unknownPeriodIsToldOnce();
    void saveAndImportRoundTrip();
    void geometryAndSettings();

private:
    void SignIn(int user);
    // The dialog keeps a pointer to data, so data has to outlive it. The tests declare data before
    // the dialog, which destroys them in the right order.
    std::unique_ptr<SWStations> OpenDialog(ZSWStationData& data);
    void Screenshot(QWidget* widget, const QString& name);

    // The fixture database's service, started by the first paging row.
    bool StartFixture();

    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    // Kept apart from m_server because its database gets thousands of extra stations, which would
    // change the results the other tests compare with the demo.
    std::unique_ptr<qmxtest::DataService> m_fixture;
    std::unique_ptr<ServiceUser> m_user;
    std::unique_ptr<Retrievers> m_retrievers;
    std::unique_ptr<DialogState> m_state;
    std::unique_ptr<TreeState> m_tree;
    QTemporaryDir m_dir;
};

void TestSWStations::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    m_server = std::make_unique<qmxtest::DataService>();
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    // The client is made only after the server has started, since it takes the endpoint from it. A
    // failed start ends the setup with the service's own output as the message.
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    m_retrievers = std::make_unique<Retrievers>();
}

// Releases in order of use: ServiceUser was given the raw client pointer and goes before the
// client, and the client goes before the server it talks to.
void TestSWStations::cleanupTestCase()
{
    m_fixture.reset();
    m_state.reset();
    m_user.reset();
    m_retrievers.reset();
    m_client.reset();
    m_server.reset();
}

// Removing the settings file gives each row the default window size and columns; otherwise the
// geometry stored by an earlier dialog would come back and geometryAndSettings would not find 800
// x 600. User 2 is the default, and a test that needs another user signs in again.
void TestSWStations::init()
{
    QFile::remove(XSettings::FilePath());
    m_tree = std::make_unique<TreeState>();
    SignIn(2);
}

// Also runs after a row that failed halfway, so a replaced state or tree never carries over into
// the next row. m_user stays until the next SignIn or the end of the run.
void TestSWStations::cleanup()
{
    qmxtest::DisarmWhenShown();
    m_state.reset();
    m_tree.reset();
}

// Builds a fresh user and state, then fills the state from the service: lookups first, then rights
// and organisation, and the accessible stations last, when the user's data are in place.
// Everything recorded or set on the former state is gone afterwards.
void TestSWStations::SignIn(int user)
{
    // The old state is dropped before the new one is made. Assigning the new one directly would
    // construct it first and then run the old destructor, which would take the new state out of
    // its place again.
    m_state.reset();
    m_user.reset();
    m_user = std::make_unique<ServiceUser>(m_client.get(), user);
    m_state = std::make_unique<DialogState>();
    DialogState& s = *m_state;
    s.userID = user;
    QVERIFY(s.Load(s.Lookup(XWellsState::AccessModeList), "select AccessModeID, Name from AccessMode"));
    QVERIFY(s.Load(&s.stationTypes, "select StationTypeID, Name from StationType"));
    QVERIFY(s.Load(&s.stationGroups, "select StationGroupID, Name from StationGroup"));
    for (const QString& right : s.Content(QStringLiteral("select UserRoleID from UserInRole where UserID = %1").arg(user), 1, true))
        s.rights << right.toInt();
    // With no row, value(0) gives an empty string and toInt() gives 0, which the check for a
    // positive id below turns into a failure.
    s.organizationID = s.Content(QStringLiteral("select OrganizationID from [User] where UserID = %1").arg(user), 1, true)
                           .value(0)
                           .toInt();
    QVERIFY(s.organizationID > 0);
    // The call hands over a heap-allocated list; the unique_ptr frees it once its contents are
    // copied into the state. A null pointer fails the sign-in instead of being taken for a user
    // without stations.
    std::unique_ptr<QList<int>> visible(ZSWStationData::GetAccessibleStationIDs());
    QVERIFY(visible);
    s.accessibleStationIds = *visible;
    s.stationAccessKnown = true;
}

// The data pointer is set before initialize(), so that the options a test has prepared are there
// when the widgets are filled. With auto-apply on, opening already runs a query, which is why most
// tests switch it off beforehand.
std::unique_ptr<SWStations> TestSWStations::OpenDialog(ZSWStationData& data)
{
    auto dialog = std::make_unique<SWStations>();
    dialog->m_pStationData = &data;
    dialog->initialize();
    dialog->show();
    return dialog;
}

void TestSWStations::Screenshot(QWidget* widget, const QString& name)
{
    widget->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/swstations-") + name + QStringLiteral(".png"));
}

// Each row names the check boxes to tick, the choices to make and a condition that picks the same
// stations straight from SQLite. "lbStationType:#0" selects the first row of a list,
// "lbCounty:Washoe, NV" the item with exactly that text, and "leStationIDPattern:*" types into an
// edit.
void TestSWStations::filtersOnTheDemo_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<QStringList>("checks");
    QTest::addColumn<QStringList>("choices"); // list:#row or edit:text
    QTest::addColumn<QString>("oracle");      // SQLite over SWStation; %NAMES% the chosen names
    // BETWEEN includes both ends, and the limits are those DialogState::CurrentTimePeriod returns;
    // change one and the other has to follow.
    const QString flowInPeriod = "SWStationID IN (SELECT SWStationID FROM Flow WHERE MeasurementDateTime BETWEEN "
                                 "'2022-09-01 00:00:00' AND '2022-11-30 23:59:59')";
    // Every filter is run for both users, eight filters and so 16 rows. The tag carries the user,
    // and filtersOnTheDemo picks one row by its full tag.
    for (int user : {2, 3}) {
        const QByteArray u = " user " + QByteArray::number(user);
        QTest::newRow("every station" + u) << user << QStringList{"cbMatchStationID"}
                                           << QStringList{"leStationIDPattern:*"} << "1 = 1";
        QTest::newRow("station type" + u)
            << user << QStringList{"cbStationType"} << QStringList{"lbStationType:#0"}
            << "StationTypeID IN (SELECT StationTypeID FROM StationType WHERE Name IN (%NAMES%))";
        // Both %NAMES% are replaced by the same list, the chosen group and the chosen access mode
        // together. That works because each subquery looks in its own table, where the other
        // list's name finds nothing unless both tables hold it.
        QTest::newRow("groups and access mode" + u)
            << user << QStringList{"cbStationGroup", "cbAccessMode"}
            << QStringList{"lbStationGroup:#1", "lbAccessMode:#1"}
            << "StationGroupID IN (SELECT StationGroupID FROM StationGroup WHERE Name IN (%NAMES%)) AND AccessModeID "
               "IN (SELECT AccessModeID FROM AccessMode WHERE Name IN (%NAMES%))";
        QTest::newRow("county of the second state" + u)
            << user << QStringList{"cbCounty"} << QStringList{"lbCounty:Washoe, NV"} << "CountyID = 9";
        QTest::newRow("flow in the period" + u)
            << user << QStringList{"cbFlowDataExist", "cbUseTimeConstrainFlow"} << QStringList{} << flowInPeriod;
        // The period box stays unticked, so samples of any date count. %SAMPLE RULE% is filled in
        // later, as it depends on the user's rights.
        QTest::newRow("water parameters at any time" + u)
            << user << QStringList{"cbWaterQualityDataExist"} << QStringList{}
            << "SWStationID IN (SELECT s.SWStationID FROM SWSample AS s JOIN SWSampleResult AS sr ON sr.SWSampleID = "
               "s.ID JOIN SWStation AS sws ON sws.SWStationID = s.SWStationID WHERE %SAMPLE RULE%)";
        // A comma separates alternative id patterns, while name and id must both match. The
        // underscore stands for one character and the star for any run: "1_0_" takes 1203, and
        // "25*" takes 25, 251 and 2500.
        QTest::newRow("name pattern and id pattern" + u)
            << user << QStringList{"cbMatchStationName", "cbMatchStationID"}
            << QStringList{"leStationNamePattern:Dry*", "leStationIDPattern:1_0_, 25*"}
            << "Name LIKE 'Dry%' AND (CAST(SWStationID AS TEXT) LIKE '1_0_' OR CAST(SWStationID AS TEXT) LIKE '25%')";
        // A ticked list filter without a selection must list nothing, not everything; it is the
        // one row whose expected result may be empty.
        QTest::newRow("a list ticked with nothing chosen" + u)
            << user << QStringList{"cbCounty"} << QStringList{} << "0 = 1";
    }
}

void TestSWStations::filtersOnTheDemo()
{
    QFETCH(int, user);
    QFETCH(QStringList, checks);
    QFETCH(QStringList, choices);
    QFETCH(QString, oracle);
    // init() has signed in user 2 already; signing in again switches to the row's user and also
    // starts with empty query records.
    SignIn(user);
    ZSWStationData data;
    // Without this, ticking boxes and selecting items could run queries of their own, and the
    // check for exactly one count query after the apply would fail.
    data.filterOptions.autoApply = 0;
    auto dialog = OpenDialog(data);
    QStringList names;
    for (const QString& choice : choices) {
        const QString target = choice.section(QLatin1Char(':'), 0, 0);
        // Everything after the first colon is the value, so a value may itself contain a colon.
        const QString value = choice.section(QLatin1Char(':'), 1);
        if (auto* list = dialog->findChild<QListWidget*>(target)) {
            QListWidgetItem* item = value.startsWith(QLatin1Char('#'))
                                        ? list->item(value.mid(1).toInt())
                                        : list->findItems(value, Qt::MatchExactly).value(0);
            QVERIFY2(item, qPrintable(choice));
            item->setSelected(true);
            // The text is quoted here because it goes into an SQL IN list; what the user sees in
            // the list is what the oracle looks up.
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

    const qmxtest::SqliteFile file(m_server->DatabasePath());
    QSet<int> matching;
    // Rows without name or coordinates, or whose name holds "~~", are never listed.
    for (const QVariantList& r : file.Rows(QStringLiteral("SELECT SWStationID FROM SWStation WHERE CoordinateSystemID > 0 "
                                                          "AND Name IS NOT NULL AND Longitude IS NOT NULL AND Latitude "
                                                          "IS NOT NULL AND instr(Name, '~~') = 0 AND (")
                                           + QString(oracle)
                                                 .replace("%NAMES%", names.join(", "))
                                                 .replace("%SAMPLE RULE%", SampleRule(file, user))
                                           + ")"))
        matching << r[0].toInt();
    // A faulty oracle statement would give no rows and look like a filter without matches, so the
    // error text is checked before the result is used.
    QVERIFY2(file.LastError().isEmpty(), qPrintable(file.LastError()));
    QList<int> expected;
    // The expected list is what matches the filter and is accessible to the user as well. For user
    // 3 the same condition can thus give other stations than for user 2.
    for (int id : qAsConst(m_state->accessibleStationIds))
        if (matching.contains(id))
            expected << id;
    std::sort(expected.begin(), expected.end());
    // The accessible ids may name a station more than once while the dialog is to show it once.
    // std::unique only removes neighbours, so the sort must come first.
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    // Guards against a row that passes only because both sides are empty.
    if (oracle != QLatin1String("0 = 1"))
        QVERIFY2(!expected.isEmpty(), "the demo has stations for every filter");
    QCOMPARE(SortedIds(dialog->table_filteredStations), expected);
    QCOMPARE(dialog->textLabelFW->text(), QStringLiteral("Number of stations in this list: %1").arg(expected.size()));
    QCOMPARE(m_state->countSql.size(), 1);
    // The sum rounds up to full pages of 1000: 1000 stations need 1 page, 1001 need (1001 + 999) /
    // 1000 = 2, and none need 0.
    QVERIFY(m_state->pageSql.size() >= (expected.size() + 999) / 1000);
    if (!expected.isEmpty()) {
        const int row = Column(dialog->table_filteredStations, 0).indexOf(QString::number(expected.first()));
        QVERIFY(!dialog->table_filteredStations->item(row, 1)->text().isEmpty());
    }
    // The layout check is done for one row only, the one with the long list and a four-digit
    // number in the label.
    if (QByteArray(QTest::currentDataTag()) == "every station user 2") {
        QVERIFY(expected.size() > 2000); // three pages
        // The count is read whole at the dialog's default size.
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QLabel* count = dialog->textLabelFW;
        // The label's text has just changed; pending layout events must run before its size is
        // compared with what the text needs.
        QCoreApplication::processEvents();
        // A wrapping label grows in height for its given width, so heightForWidth decides; one
        // that does not wrap needs its full size hint in both directions.
        const int needed = count->wordWrap() ? count->heightForWidth(count->width()) : count->sizeHint().height();
        const int wide = count->wordWrap() ? count->width() : count->sizeHint().width();
        QVERIFY2(wide <= count->width() && needed <= count->height(),
                 qPrintable(QStringLiteral("%1 x %2, needs %3 x %4")
                                .arg(count->width())
                                .arg(count->height())
                                .arg(wide)
                                .arg(needed)));
        // A label can be large enough in itself and still be cut off by its parent, so its
        // rectangle is also mapped into the parent and must lie wholly inside.
        const QWidget* box = count->parentWidget();
        QVERIFY(box->rect().contains(QRect(count->mapTo(box, QPoint(0, 0)), count->size())));
        Screenshot(dialog.get(), QStringLiteral("filtered"));
    }
}

// The fixture: the demo and, under ids from 1000001, 1000 stations named
// "FixA n", 1001 named "FixB n" and 25,000 named "FixC n".
bool TestSWStations::StartFixture()
{
    // The service and its 27,001 added stations are set up once and shared by all later paging
    // rows; inserting again would repeat the same ids.
    if (m_fixture)
        return true;
    m_fixture = std::make_unique<qmxtest::DataService>();
    if (!m_fixture->Start())
        return false;
    const qmxtest::SqliteFile file(m_fixture->DatabasePath());
    // The recursive query counts i from 0 to count - 1, so the call for FixB with first 1001001
    // and count 1001 makes ids 1001001 to 1002001, named "FixB 1" to "FixB 1001". Latitude moves
    // up one step per 100 stations because i / 100 is a whole-number division.
    const auto add = [&](const char* prefix, int first, int count) {
        return file.Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                        "INSERT INTO SWStation (SWStationID, Name, Longitude, Latitude, "
                                        "CoordinateSystemID, StationTypeID, StationGroupID, CountyID) SELECT %2 + i, "
                                        "'%3 ' || (i + 1), -121.5 + (i % 100) * 0.001, 38.5 + (i / 100) * 0.0001, 1, 1, "
                                        "1, 1 FROM n")
                             .arg(count - 1)
                             .arg(first)
                             .arg(QLatin1String(prefix)));
    };
    // The id ranges follow each other without gap or overlap: FixA ends at 1001000, FixB at
    // 1002001 and FixC at 1027001. Changing a count means moving the first ids after it, and the
    // ids in paging_data with them.
    return add("FixA", 1000001, 1000) && add("FixB", 1001001, 1001) && add("FixC", 1002002, 25000);
}

// The column pages is the number of page requests made, including one that fails, and rows is what
// the table holds afterwards. The last column lists the expected progress calls in order.
void TestSWStations::paging_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("firstId");
    QTest::addColumn<bool>("failCount");
    QTest::addColumn<int>("failPage");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("progress");
    const QString failed = "Failed to query the list of stations. Possible reason: SQL Server timed out.\nPlease try "
                           "again later!";
    // A result that fits one page shows no progress bar at all, hence the empty last list.
    QTest::newRow("1000: one page") << "FixA*" << 1000001 << false << 0 << 1000 << 1
                                    << "Number of stations in this list: 1000" << QStringList{} << QStringList{};
    // One station over the limit already costs a second page. The bar is set up before it is
    // shown, and its value moves after each finished page.
    QTest::newRow("1001: two pages") << "FixB*" << 1001001 << false << 0 << 1001 << 2
                                     << "Number of stations in this list: 1001" << QStringList{}
                                     << QStringList{"range 0 2", "value 0", "text Querying data...", "show", "value 1",
                                                    "value 2", "hide"};
    QStringList twenty{"range 0 20", "value 0", "text Querying data...", "show"};
    for (int k = 1; k <= 20; ++k)
        twenty << QString("value %1").arg(k);
    twenty << "hide";
    // 25,000 stations would be 25 pages, but the limit of 20,000 ends it after 20, so the range is
    // 0 to 20 and the highest id listed is 1002002 + 19999 = 1022001.
    QTest::newRow("25000: the first 20000 and the warning")
        << "FixC*" << 1002002 << false << 0 << 20000 << 20 << "Number of stations in this list: 20000"
        << QStringList{"The query resulted in more than 20000 stations. Only the top 20000 stations are displayed in "
                       "the Filtered Stations list."}
        << twenty;
    // Two pages arrive and their 2000 rows stay in the table. The third is requested but never
    // counted as done, so the bar stops at "value 2" and is still hidden, and the label keeps the
    // text paging() put there.
    QTest::newRow("the third page fails") << "FixC*" << 1002002 << false << 3 << 2000 << 3
                                          << "Number of stations in this list: 7" << QStringList{failed}
                                          << QStringList{"range 0 20", "value 0", "text Querying data...", "show",
                                                         "value 1", "value 2", "hide"};
    // Without a count no page is requested and no bar appears, and unlike after a failed page the
    // label is set to 0.
    QTest::newRow("the count fails") << "FixC*" << 1002002 << true << 0 << 0 << 0
                                     << "Number of stations in this list: 0" << QStringList{failed} << QStringList{};
}

void TestSWStations::paging()
{
    QFETCH(QString, pattern);
    QFETCH(int, firstId);
    QFETCH(bool, failCount);
    QFETCH(int, failPage);
    QFETCH(int, rows);
    QFETCH(int, pages);
    QFETCH(QString, label);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, progress);
    QVERIFY2(StartFixture(), m_fixture ? qPrintable(m_fixture->Output()) : "no fixture");
    DataServiceClient client(m_fixture->Endpoint());
    // This user works against the fixture's client while m_user stays signed in to the demo; both
    // locals go at the end of the row, the user before the client it points to.
    ServiceUser onFixture(&client, 2);
    Progress bar;
    // The callback puts the recording bar into the retriever context. The bar is declared first
    // because the lambda refers to it and must not outlive it.
    Retrievers withBar([&bar](RetrieverContext& c) { c.progress = &bar; });
    ZSWStationData data;
    data.filterOptions.autoApply = 0;
    // The filter comes from the stored options here instead of the widgets, so the test also
    // covers their way into the dialog.
    data.filterOptions.matchStationName = 1;
    data.filterOptions.stationNamePattern = pattern;
    auto dialog = OpenDialog(data);
    // What an earlier refresh left: a failed page keeps it.
    dialog->textLabelFW->setText(QStringLiteral("Number of stations in this list: 7"));
    // The failures are armed only after the dialog is open, and with auto-apply off no page has
    // been requested yet, so failPage counts the pages of this apply alone.
    m_state->failCount = failCount;
    m_state->failPage = failPage;
    qmxtest::MessageCapture captured;
    dialog->applyFiltersClicked();
    QCOMPARE(dialog->table_filteredStations->rowCount(), rows);
    QCOMPARE(m_state->pageSql.size(), pages);
    QCOMPARE(dialog->textLabelFW->text(), label);
    QCOMPARE(captured.Texts(), messages);
    QCOMPARE(bar.calls, progress);
    // The busy state must be over on every way out, a failed count or page included.
    QVERIFY(!XTreeState::Current().IsBusy());
    if (rows > 0) {
        // The first stations by id, each once, the page texts as the server wants them.
        const QList<int> ids = SortedIds(dialog->table_filteredStations);
        // Three checks prove the list complete: if the lowest id is firstId, the highest is
        // firstId + rows - 1 and all rows are distinct, no id in between can be missing. With 2000
        // rows from 1002002 the last is 1004001.
        QCOMPARE(ids.first(), firstId);
        QCOMPARE(ids.last(), firstId + rows - 1);
        QCOMPARE(QSet<int>(ids.begin(), ids.end()).size(), rows);
        // The first page asks for row numbers 1 to 1000 and the second text names the same number
        // of rows. Every case that gets here has at least 1000 rows, so the smaller value is 1000.
        QVERIFY2(m_state->pageSql.first().endsWith(" where RN between 1 and " + QString::number(qMin(1000, rows))
                                                   + " order by RN; | SELECT " + QString::number(qMin(1000, rows))),
                 qPrintable(m_state->pageSql.first()));
        QVERIFY(m_state->pageSql.first().startsWith(";WITH result as (SELECT row_number() over (order by SWS.SWStationID)"));
        const int row = Column(dialog->table_filteredStations, 0).indexOf(QString::number(firstId));
        QCOMPARE(dialog->table_filteredStations->item(row, 1)->text(), pattern.left(4) + QStringLiteral(" 1"));
    }
}

void TestSWStations::listSelectionsWaitForTheLast()
{
    ZSWStationData data;
    // autoApply keeps its default, so this option alone makes opening the dialog run a count,
    // which is cleared before the burst.
    data.filterOptions.stationTypeOn = 1; // auto-apply on
    auto dialog = OpenDialog(data);
    QCOMPARE(m_state->countSql.size(), 1); // the query opening runs
    m_state->countSql.clear();
    QListWidget* types = dialog->lbStationType;
    QVERIFY(types->count() >= 3);
    // Nine changes in a row: 0 to 2 select the first three items, 3 to 7 deselect them, and 8
    // selects the third again. Only that last state may reach the query.
    for (int i = 0; i < 9; ++i)
        types->item(i % 3)->setSelected(i < 3 || i == 8);
    // The burst leaves one timer of 300 ms running and no query yet. The wait below allows 30
    // seconds for a slow service, not for the timer.
    QVERIFY(dialog->m_FilterTimer.isActive());
    QCOMPARE(dialog->m_FilterTimer.interval(), 300);
    QVERIFY(m_state->countSql.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(m_state->countSql.size(), 1, 30000);
    QVERIFY(!dialog->m_FilterTimer.isActive());
    // The query filters by id and not by the name shown, so the name is translated through the
    // lookup. The closing bracket right after the id proves that no other type is in the list.
    const QString chosen = m_state->stationTypes.nameToId.value(types->item(2)->text());
    QVERIFY(m_state->countSql.first().contains(" and SWS.StationTypeID IN ('" + chosen + "') "));
    // The page's own box off: selections run nothing.
    dialog->cbStationType->setChecked(false);
    // Cleared after the box was unticked, so a query caused by the unticking itself is not counted
    // against the selection that follows.
    m_state->countSql.clear();
    types->item(0)->setSelected(true);
    QVERIFY(!dialog->m_FilterTimer.isActive());
    // Only the access-mode box's click refreshes; set from code it does not.
    dialog->cbAccessMode->setChecked(true);
    // The box is now ticked although no query ran. The first click therefore unticks it and leaves
    // no filter on, which runs no count; the second ticks it and does.
    QVERIFY(m_state->countSql.isEmpty());
    dialog->cbAccessMode->click();
    QCOMPARE(m_state->countSql.size(), 0); // unticked by the click: no filter on
    dialog->cbAccessMode->click();
    QCOMPARE(m_state->countSql.size(), 1);
    // No access mode is selected, and the filter is still applied, with an empty string as its
    // only value, instead of being dropped.
    QVERIFY(m_state->countSql.first().contains(" and SWS.AccessModeID IN ('') "));
}

// A result of -1 means the dialog's result code is not compared, as for closing the window.
void TestSWStations::okAgainstCancel_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("written");
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << "ok" << true << int(QDialog::Accepted);
    QTest::newRow("Cancel") << "cancel" << false << int(QDialog::Rejected);
    QTest::newRow("closing the window") << "close" << false << -1;
}

void TestSWStations::okAgainstCancel()
{
    QFETCH(QString, how);
    QFETCH(bool, written);
    QFETCH(int, result);
    ZSWStationData data;
    data.filterOptions.autoApply = 0;
    // The county is chosen but its filter is not switched on: a stored selection has to show in
    // the list whether or not the box is ticked.
    data.filterOptions.countyNames = QStringList{"Washoe, NV"};
    data.filterOptions.stationIdPattern = QStringLiteral("12*");
    // A copy, not a reference, since OK writes into data through the dialog's pointer and the old
    // values are needed for comparison.
    const SWStationFiltrationOptions before = data.filterOptions;
    auto dialog = OpenDialog(data);
    QCOMPARE(XSiteDialogForm::SelectedNames(dialog->lbCounty), QStringList{"Washoe, NV"});
    dialog->cbCounty->setChecked(true);
    dialog->cbFlowDataExist->setChecked(true);
    dialog->cbUseTimeConstrainWQ->setChecked(true);
    dialog->cbMatchStationName->setChecked(true);
    dialog->leStationNamePattern->setText(QStringLiteral("Bear*"));
    dialog->cbAccessMode->setChecked(true);
    dialog->lbAccessMode->item(0)->setSelected(true);
    dialog->lbStationGroup->item(1)->setSelected(true);
    // Ticked last, so the changes above are all made while auto-apply is still off.
    dialog->cbAutoApplyFilters->setChecked(true);
    if (how == QLatin1String("ok"))
        dialog->pbOK->click();
    else if (how == QLatin1String("cancel"))
        dialog->pbCancel->click();
    else
        dialog->close();
    if (result >= 0)
        QCOMPARE(dialog->result(), result);
    const SWStationFiltrationOptions& o = data.filterOptions;
    if (written) {
        QCOMPARE(o.countyOn, 1);
        QCOMPARE(o.flowDataOn, 1);
        QCOMPARE(o.waterParameterPeriodOn, 1);
        QCOMPARE(o.matchStationName, 1);
        QCOMPARE(o.stationNamePattern, QStringLiteral("Bear*"));
        QCOMPARE(o.stationIdPattern, QStringLiteral("12*"));
        QCOMPARE(o.accessModeOn, 1);
        QCOMPARE(o.autoApply, 1);
        // The area key is stored although the area box was never ticked; the options keep the
        // combo's choice apart from whether the filter is on, as with the names below.
        QCOMPARE(o.areaKey, QStringLiteral("Current View"));
        QCOMPARE(o.countyNames, QStringList{"Washoe, NV"});
        // The dialog object still exists after it has closed, so its lists can be read for the
        // expected texts.
        QCOMPARE(o.accessModeNames, QStringList{dialog->lbAccessMode->item(0)->text()});
        QCOMPARE(o.stationGroupNames, QStringList{dialog->lbStationGroup->item(1)->text()});
        QVERIFY(o.stationTypeNames.isEmpty());
    } else {
        QCOMPARE(o.countyOn, before.countyOn);
        QCOMPARE(o.flowDataOn, before.flowDataOn);
        QCOMPARE(o.autoApply, before.autoApply);
        QCOMPARE(o.stationNamePattern, before.stationNamePattern);
        QCOMPARE(o.accessModeNames, before.accessModeNames);
        QCOMPARE(o.stationGroupNames, before.stationGroupNames);
    }
    // Every way out saves the settings and marks the document modified.
    QCOMPARE(m_tree->modified, 1);
    // A separate QSettings on the same file reads what was really stored, independent of the
    // dialog.
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    QCOMPARE(settings.value(SWStations::SettingsGroup() + "TableStateVersion").toInt(), 1);
    QVERIFY(settings.contains(SWStations::SettingsGroup() + "spv2"));
    QVERIFY(!settings.value(SWStations::SettingsGroup() + "table_displayedStations").toByteArray().isEmpty());
}

void TestSWStations::areaErrors_data()
{
    // The index is a row of the area combo: the two fixed entries come first and the saved views
    // after them.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("message");
    QTest::newRow("current view") << 0 << "Failed to determine the extent of the current view.";
    QTest::newRow("project area") << 1 << "Failed to determine the extent of the project area.";
    QTest::newRow("a saved view gone") << 2 << "Failed to determine the extent of the selected view.";
}

void TestSWStations::areaErrors()
{
    QFETCH(int, index);
    QFETCH(QString, message);
    XWellsState::SavedView view;
    view.name = QStringLiteral("Lower Cache Creek");
    view.guid = QStringLiteral("{7A5D}");
    // The view has to be there before the dialog opens, because the combo is filled at that time;
    // it is taken away only after the keys have been checked.
    m_state->savedViews << view;
    m_state->viewKnown = false;
    ZSWStationData data;
    data.filterOptions.autoApply = 0;
    auto dialog = OpenDialog(data);
    QCOMPARE(dialog->comboArea->count(), 3);
    QCOMPARE(dialog->m_AreaKeys, (QStringList{"Current View", "Project Area", "{7A5D}"}));
    m_state->savedViews.clear(); // the view was removed while the dialog is open
    dialog->comboArea->setCurrentIndex(index);
    dialog->cbArea->setChecked(true);
    qmxtest::MessageCapture captured;
    dialog->applyFiltersClicked();
    QCOMPARE(captured.Texts(), QStringList{message});
    QCOMPARE(captured.Messages().first().kind, XMessageSink::Critical);
    // An unknown extent ends the apply before any query. The filter is not simply left out, as
    // happens with an unknown period, since that would list stations outside the chosen area.
    QVERIFY(m_state->countSql.isEmpty());
    QCOMPARE(dialog->table_filteredStations->rowCount(), 0);
    QVERIFY(dialog->isVisible());
}

void TestSWStations::unknownPeriodIsToldOnce()
{
    m_state->periodKnown = false;
    ZSWStationData data;
    data.filterOptions.autoApply = 0;
    data.filterOptions.flowDataOn = 1;
    data.filterOptions.flowPeriodOn = 1;
    auto dialog = OpenDialog(data);
    qmxtest::MessageCapture captured;
    dialog->applyFiltersClicked();
    // The second apply must run its query again without repeating the message: two counts, one
    // message.
    dialog->applyFiltersClicked();
    QCOMPARE(captured.Messages().size(), 1);
    QCOMPARE(m_state->countSql.size(), 2);
    // The limits are left out: the test for any flow.
    QVERIFY(m_state->countSql.last().contains(
        " and exists (Select * from Flow where Flow.SWStationID = SWS.SWStationID) "));
    QVERIFY(!m_state->countSql.last().contains("MeasurementDateTime"));
    // With the limits left out, each station with at least one flow record has to be listed, so
    // the row count equals the distinct stations in Flow.
    QCOMPARE(SortedIds(dialog->table_filteredStations).size(),
             qmxtest::SqliteFile(m_server->DatabasePath())
                 .Text("SELECT count(DISTINCT SWStationID) FROM Flow")
                 .toInt()
                 - 0);
}

void TestSWStations::saveAndImportRoundTrip()
{
    ZSWStationData data;
    data.filterOptions.autoApply = 0;
    // The order is chosen to tell the two ways of sorting apart: as text it would stay 2500, 45,
    // 7, as numbers it becomes 7, 45, 2500.
    data.stationIDs = QStringList{"2500", "45", "7"};
    SWStationData known;
    known.SWStationID = 45;
    known.Name = QStringLiteral("Bear Creek 45");
    data.stations.insert(QStringLiteral("45"), known);
    auto dialog = OpenDialog(data);
    // Shown by station id as numbers; a station without a record has no name.
    QCOMPARE(Column(dialog->table_displayedStations, 0), (QStringList{"7", "45", "2500"}));
    QCOMPARE(Column(dialog->table_displayedStations, 1), (QStringList{"", "Bear Creek 45", ""}));
    QCOMPARE(dialog->textLabelWD->text(), QStringLiteral("Number of stations in this list: 3"));
    QVERIFY(dialog->pbSave->isEnabled());
    // A blank id cell is skipped when saved.
    dialog->table_displayedStations->setSortingEnabled(false);
    // Sorting was switched off just before, or the blank cell could move the row as soon as it is
    // set and the next line would not describe row 1 any more.
    dialog->table_displayedStations->insertRow(1);
    dialog->table_displayedStations->setItem(1, 0, new QTableWidgetItem(QStringLiteral("  ")));

    const QString saved = m_dir.filePath(QStringLiteral("stations.txt"));
    // The answer is armed before the click, because the click does not return until the file
    // dialog has been answered.
    qmxtest::AnswerFileDialog(saved);
    dialog->pbSave->click();
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // One id per line in the order of the table, each line ended by CR LF, the last one too, and
    // without names.
    QCOMPARE(file.readAll(), QByteArray("7\r\n45\r\n2500\r\n"));
    file.close();

    // Read back into an empty list: the records come with their names.
    dialog->pushButton_2->click();
    QVERIFY(!dialog->pbSave->isEnabled());
    qmxtest::MessageCapture captured;
    qmxtest::AnswerFileDialog(saved);
    dialog->pbImport->click();
    QCOMPARE(captured.Texts(), QStringList{"3 stations have been read from the selected file. \n3 stations have been "
                                           "added to the Stations to be Displayed list.\n"});
    // Compared sorted, so the check holds whatever order the import leaves the rows in.
    QCOMPARE(SortedIds(dialog->table_displayedStations), (QList<int>{7, 45, 2500}));
    const int row = Column(dialog->table_displayedStations, 0).indexOf("45");
    QVERIFY(dialog->table_displayedStations->item(row, 1)->text().endsWith(" 45"));
    QVERIFY(dialog->pbSave->isEnabled());
    QCOMPARE(dialog->DisplayedStationIDs(), Column(dialog->table_displayedStations, 0));
    Screenshot(dialog.get(), QStringLiteral("imported"));

    // Again while all are displayed: read 3, added 0, Save as it was.
    captured.Clear();
    qmxtest::AnswerFileDialog(saved);
    dialog->pbImport->click();
    QCOMPARE(captured.Texts(), QStringList{"3 stations have been read from the selected file. \n0 stations have been "
                                           "added to the Stations to be Displayed list.\n"});
    QCOMPARE(dialog->table_displayedStations->rowCount(), 3);
    QVERIFY(dialog->pbSave->isEnabled());

    // An empty list saves an empty file.
    dialog->pushButton_2->click();
    qmxtest::AnswerFileDialog(saved);
    // The slot is called directly because Save is disabled while the list is empty, and click() on
    // a disabled button does nothing. The file held three ids before, so reading nothing back
    // shows that it was overwritten.
    dialog->SaveClicked();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray());
    file.close();
}

void TestSWStations::geometryAndSettings()
{
    ZSWStationData data;
    data.filterOptions.autoApply = 0;
    // A key that no longer belongs to any view; the combo must fall back to its first entry.
    data.filterOptions.areaKey = QStringLiteral("{DELETED-VIEW}");
    {
        auto dialog = OpenDialog(data);
        QCOMPARE(dialog->size(), QSize(800, 600));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Stations"));
        QCOMPARE(dialog->comboArea->currentIndex(), 0);
        QCOMPARE(dialog->filterToolbox->count(), 7);
        QCOMPARE(dialog->filterToolbox->itemText(6), QStringLiteral("Matching ID/Name"));
        QCOMPARE(dialog->pbRemove->toolTip(), QStringLiteral("Remove highlighted stations from the dispaly list"));
        const QList<int> sizes = dialog->splitter->sizes();
        // Only the proportions are checked, not pixels: the first pane is the widest and the other
        // two are equal.
        QVERIFY2(sizes.size() == 3 && sizes[0] > sizes[1] && sizes[1] == sizes[2],
                 qPrintable(QStringLiteral("%1 %2 %3").arg(sizes.value(0)).arg(sizes.value(1)).arg(sizes.value(2))));
        Screenshot(dialog.get(), QStringLiteral("new-collection"));
        // Width and window size are set to values unlike the defaults, and Cancel then stores
        // them, so the next dialog can show that they were read back.
        dialog->table_displayedStations->horizontalHeader()->resizeSection(0, 131);
        dialog->resize(910, 640);
        dialog->pbCancel->click();
    }
    // The stored geometry and header come back.
    {
        auto dialog = OpenDialog(data);
        QCOMPARE(dialog->size(), QSize(910, 640));
        QCOMPARE(dialog->table_displayedStations->horizontalHeader()->sectionSize(0), 131);
    }
    // Header states only from version 1.
    {
        // The inner scope matters: QSettings writes its changes out at the latest when destroyed,
        // so the version is in the file before the next dialog reads it.
        QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
        settings.setValue(SWStations::SettingsGroup() + "TableStateVersion", 0);
    }
    auto dialog = OpenDialog(data);
    // The stored header state still says 131, but under version 0 it is ignored and the column has
    // its default width of 80.
    QCOMPARE(dialog->table_displayedStations->horizontalHeader()->sectionSize(0), 80);
}

QMX_TEST_MAIN(TestSWStations)
#include "tst_swstations.moc"
