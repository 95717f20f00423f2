// The weather-station dialog on a stand-in climate database: the condition
// it composes from its filters, the count and pages with the cap and its
// warning, failures the user sees, the pause after network selections, add
// and remove, an import and save round trip, the settings, and reopening on
// a collection.
#include "data/xsettings.h"
#include "data/xutility.h"
#include "layers/climate/weatherstationdialog.h"
#include "layers/climate/xclimatestate.h"
#include "layers/climate/zweatherstation.h"
#include "qmxtest.h"
#include "data/zpoint2d.h"
#include "tree/xtreestate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBox>

#include <memory>

namespace {

// Each GeodeticToMap call in this test passes it as both the source and the target datum, so the
// view bounds and the saved outline lie in the same map coordinates and no datum shift can move a
// corner of the 38 to 39 by -122 to -121 box.
const QString kDatum = QStringLiteral("WGE");

// The climate database as the dialog sees it: a count and numbered rows
// "Station <n>~~<longitude>~~<latitude>" for the rows a page asks for; the
// queries it was sent are kept.
class StandInState : public XClimateState
{
public:
    // The object becomes the current climate state as soon as it exists and keeps the one it
    // replaced, which the destructor puts back. Lifetimes must therefore nest: a state made later
    // has to be destroyed earlier, or the wrong one ends up installed.
    StandInState() { m_previous = XClimateState::Install(this); }
    ~StandInState() override { XClimateState::Install(m_previous); }

    // Gives the southwest and northeast corners in map coordinates, so the dialog has to convert
    // them back before it can write the degrees that the expected conditions contain. With
    // viewKnown off it returns false and leaves the four outputs untouched.
    bool GetViewBounds(double* x0, double* y0, double* x1, double* y1, bool) const override
    {
        if (!viewKnown)
            return false;
        XUtility::GeodeticToMap(38.0, -122.0, kDatum, *x0, *y0, kDatum);
        XUtility::GeodeticToMap(39.0, -121.0, kDatum, *x1, *y1, kDatum);
        return true;
    }
    // Returned afresh from the member at each call, so a test can change the list while a dialog
    // is open and see whether the dialog asks again.
    QList<XSiteSavedView> SavedViews() const override { return savedViews; }
    bool CurrentTimePeriod(QDateTime* start, QDateTime* end) const override
    {
        *start = QDateTime(QDate(2001, 10, 1), QTime(0, 0));
        *end = QDateTime(QDate(2002, 9, 30), QTime(23, 59, 59));
        return true;
    }
    // The query is recorded before the answer is given, so the size of countSql is the number of
    // count queries sent, failed ones included. A count of -1 plays the failed query.
    int IntValue(const QString& sql) const override
    {
        countSql << sql;
        return count;
    }
    // Pages are numbered from 1, because the counter goes up before it is compared. A failPage of
    // 3 lets two pages through and refuses the third, while 0 matches no page. A refused page
    // still counts in pages, and its rows are left as they were.
    bool FetchPage(const QString& rowsSql, const QString&, QList<QPair<QString, QString>>* rows) const override
    {
        ++pages;
        if (failPage == pages)
            return false;
        // The range comes from the query text and both ends are included: "RN between 1001 and
        // 2000" gives 1000 rows. The member count is not consulted, so a range reaching past it
        // yields rows past it. Text without such a range captures nothing, reads as 0 to 0 and
        // gives one row numbered 0.
        const QRegularExpressionMatch m = QRegularExpression("RN between (\\d+) and (\\d+)").match(rowsSql);
        rows->clear();
        for (int n = m.captured(1).toInt(); n <= m.captured(2).toInt(); ++n) {
            // Odd rows lie at -121.5 and even rows at -121.1, all at latitude 38.5, so row 3 reads
            // "Station 3~~-121.5~~38.5". All of them are inside the view box; savedViewOutline
            // relies on the split to tell an outline test from a plain box test.
            const double lon = n % 2 ? -121.5 : -121.1;
            rows->append(qMakePair(QString::number(n), QStringLiteral("Station %1~~%2~~38.5").arg(n).arg(lon)));
        }
        return true;
    }
    QStringList Content(const QString& sql, int, bool) const override
    {
        // The check of a station-ID file: every id it names is known.
        QStringList ids;
        QRegularExpressionMatchIterator it = QRegularExpression("(\\d+)").globalMatch(sql.mid(sql.indexOf('(')));
        while (it.hasNext())
            ids << it.next().captured(1);
        return ids;
    }
    // Saving and opening answer with the same path, which lets the round-trip test import the very
    // file that it has just saved.
    QString SaveFileName(QWidget*, const QString&, const QString&) const override { return fileName; }
    QString OpenFileName(QWidget*, const QString&, const QString&) const override { return fileName; }

    int count = 0;
    int failPage = 0;
    bool viewKnown = true;
    QString fileName;
    QList<XSiteSavedView> savedViews;
    // The overrides are const, so whatever they record about the calls has to be mutable.
    mutable QStringList countSql;
    mutable int pages = 0;

private:
    XClimateState* m_previous = nullptr;
};

// A cell without an item gives an empty text rather than being skipped, so the list has one entry
// per row and positions in it equal row numbers.
QStringList Column(const QTableWidget* table, int column)
{
    QStringList texts;
    for (int r = 0; r < table->rowCount(); ++r)
        texts << (table->item(r, column) ? table->item(r, column)->text() : QString());
    return texts;
}

// Adds the rows one at a time to a cleared selection, which allows rows that are not neighbours,
// such as 1 and 3. The numbers are rows as the table currently shows them, so any sorting has to
// be done before the call.
void SelectRows(QTableWidget* table, const QList<int>& rows)
{
    table->clearSelection();
    for (int r : rows)
        table->selectionModel()->select(table->model()->index(r, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

} // namespace

// The tests prepare m_state and m_collection, open a dialog on them and drive its widgets as a
// user would. They then compare the SQL kept by the state, the rows of the two station tables and
// the captured messages. Since opening can already query, counts, saved views and filter options
// have to be set before Open() unless the test is about a later change.
class TestWeatherStationDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void conditionFromTheFilters_data();
    void conditionFromTheFilters();
    void noFilterSendsNoQuery();
    void paging_data();
    void paging();
    void failuresAreShown_data();
    void failuresAreShown();
    void savedViewOutline();
    void networkSelectionsWaitForTheLast();
    void addAndRemove();
    void importAndSaveRoundTrip();
    void okStoresFiltersCancelLeavesThem();
    void reopeningShowsStationsAndQueries();
    void settingsAndDefaults();

private:
    std::unique_ptr<WeatherStationDialog> Open();
    void Screenshot(QWidget* widget, const QString& name);

    std::unique_ptr<StandInState> m_state;
    std::unique_ptr<ZWeatherStation> m_collection;
    std::unique_ptr<qmxtest::MessageCapture> m_messages;
    // Holds the fetcher that init() replaced until cleanup() puts it back; the setter affects the
    // whole class ZWeatherStation, not one collection.
    ZWeatherStation::StationFetcher m_previousFetcher;
};

// Runs before each test function and each data row. The settings file goes first, because a size
// stored by an earlier dialog would otherwise be restored and the check for the default 800 by 600
// would fail. The state is installed before the collection is made, so nothing built here sees
// another one.
void TestWeatherStationDialog::init()
{
    QFile::remove(XSettings::FilePath());
    m_state = std::make_unique<StandInState>();
    m_messages = std::make_unique<qmxtest::MessageCapture>();
    m_collection = std::make_unique<ZWeatherStation>(ZWeatherStation::Lookups::FetchLater);
    const QStringList names{"ghcnd", "coop", "cimis", "cdec"};
    // The ids follow the order of names: ghcnd is 1, coop 2, cimis 3 and cdec 4. The expected
    // NetworkID lists are written with these numbers, so reordering the names changes the
    // conditions that the tests must expect. The lists and both maps have to agree.
    for (int i = 0; i < names.size(); ++i) {
        m_collection->networkList.names << names[i];
        m_collection->networkList.ids << QString::number(i + 1);
        m_collection->networkList.nameToId.insert(names[i], QString::number(i + 1));
        m_collection->networkList.idToName.insert(QString::number(i + 1), names[i]);
    }
    // Station records of imported ids: named after their id.
    m_previousFetcher = ZWeatherStation::SetStationFetcher(
        [](const QStringList& ids, std::vector<WeatherStationRecord>* stations) {
            for (const QString& id : ids) {
                WeatherStationRecord record;
                record.StationID = id.toInt();
                record.StationName = QStringLiteral("Imported %1").arg(id);
                stations->push_back(record);
            }
            return ZWeatherStation::LoadResult::Loaded;
        });
}

// Undoes init() in reverse order, so the collection is destroyed while the test's state is still
// installed. The dialogs are local to the test functions and are gone by now, which matters
// because they hold a plain pointer to the collection.
void TestWeatherStationDialog::cleanup()
{
    ZWeatherStation::SetStationFetcher(m_previousFetcher);
    m_collection.reset();
    m_messages.reset();
    m_state.reset();
}

// The collection has to be set before initialize(), which fills the controls and the displayed
// stations from it and may send the first query. The dialog does not own the collection, so the
// caller must let go of the dialog before cleanup() runs.
std::unique_ptr<WeatherStationDialog> TestWeatherStationDialog::Open()
{
    auto dialog = std::make_unique<WeatherStationDialog>();
    dialog->m_pWeatherStation = m_collection.get();
    dialog->initialize();
    dialog->show();
    return dialog;
}

// QVERIFY returns from this function only: if the image cannot be saved the test is marked as
// failed, but its remaining steps still run.
void TestWeatherStationDialog::Screenshot(QWidget* widget, const QString& name)
{
    QVERIFY(widget->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/weatherstationdialog-") + name
                                + QStringLiteral(".png")));
}

void TestWeatherStationDialog::conditionFromTheFilters_data()
{
    // Boxes to check, networks to select, the id and name patterns, and the
    // where-text of the count query.
    QTest::addColumn<QStringList>("checks");
    QTest::addColumn<QStringList>("networks");
    QTest::addColumn<QString>("idPattern");
    QTest::addColumn<QString>("namePattern");
    QTest::addColumn<QString>("where");
    QTest::newRow("current view") << QStringList{"cbArea"} << QStringList() << "" << ""
                                  << " where   1=1   and sws.Longitude >= -122.000000000  and sws.Longitude <= "
                                     "-121.000000000  and sws.Latitude >= 38.000000000  and sws.Latitude <= "
                                     "39.000000000 ";
    // A checked network box with nothing selected still restricts: the list holds one empty text
    // instead of the condition being dropped, which would let every network through.
    QTest::newRow("no network selected") << QStringList{"cbNetwork"} << QStringList() << "" << ""
                                         << " where   1=1   and SWS.NetworkID IN ('') ";
    // The networks are selected as coop, then cdec, yet the ids come out as '4', '2'. The
    // condition follows the order of the list widget, where cdec stands before coop, and not the
    // order of selection.
    QTest::newRow("networks by id in list order")
        << QStringList{"cbNetwork"} << QStringList{"coop", "cdec"} << "" << ""
        << " where   1=1   and SWS.NetworkID IN ('4', '2') ";
    // The period test is written as "not entirely outside": a range is refused only if it ends
    // before the period starts or starts after the period ends. Data from 1990 to 2010 passes
    // although neither end falls inside the period; data ending on 09/30/2001 does not.
    QTest::newRow("precipitation in the period")
        << QStringList{"cbPrecipitationDataExist", "cbUseTimeConstrainPrecip"} << QStringList() << "" << ""
        << " where   1=1   and exists (Select * from DataRange where DataRange.StationID = SWS.StationID and "
           "(DataRange.DataTypeID = 1 OR DataRange.DataTypeID = 5 OR DataRange.DataTypeID = 7) and not "
           "(DataRange.MaxDate < '10/01/2001 00:00:00'  OR DataRange.MinDate > '09/30/2002 23:59:59'))  ";
    // The period belongs to the precipitation filter. With only snow depth checked, the dates must
    // not show up in the condition.
    QTest::newRow("the period box alone restricts nothing")
        << QStringList{"cbSnowDepthDataExist", "cbUseTimeConstrainPrecip"} << QStringList() << "" << ""
        << " where   1=1   and exists (Select * from DataRange where DataRange.StationID = SWS.StationID and "
           "DataRange.DataTypeID = 2) ";
    // The comma and the blank each separate, so "12*, 15" has an empty piece between them, and
    // that piece stays in the condition as like ''. The star turns into the SQL wildcard, making
    // '12%'.
    QTest::newRow("id pattern with a comma and a blank")
        << QStringList{"cbMatchStationID"} << QStringList() << "12*, 15" << ""
        << " where   1=1   and (SWS.StationID like '12%' OR SWS.StationID like '' OR SWS.StationID like '15') ";
    // An apostrophe has to be doubled inside an SQL text; a single one would end the literal after
    // the O and break the query.
    QTest::newRow("name with an apostrophe") << QStringList{"cbMatchStationName"} << QStringList() << ""
                                             << "O'Neill*" << " where   1=1   and (SWS.StationName like 'O''Neill%') ";
    // The boxes are checked in a mixed order on purpose. The condition has a fixed order of its
    // own: area, network, data, station ID, name.
    QTest::newRow("all in order")
        << QStringList{"cbMatchStationName", "cbNetwork", "cbSnowDepthDataExist", "cbArea", "cbMatchStationID"}
        << QStringList{"ghcnd"} << "1*" << "Davis"
        << " where   1=1   and sws.Longitude >= -122.000000000  and sws.Longitude <= -121.000000000  and "
           "sws.Latitude >= 38.000000000  and sws.Latitude <= 39.000000000  and SWS.NetworkID IN ('1')  and "
           "exists (Select * from DataRange where DataRange.StationID = SWS.StationID and DataRange.DataTypeID = 2) "
           " and (SWS.StationID like '1%')  and (SWS.StationName like 'Davis') ";
}

void TestWeatherStationDialog::conditionFromTheFilters()
{
    QFETCH(QStringList, checks);
    QFETCH(QStringList, networks);
    QFETCH(QString, idPattern);
    QFETCH(QString, namePattern);
    QFETCH(QString, where);
    // With automatic applying off, changing the controls sends nothing, which the check before the
    // click confirms. It has to be set before Open(), which reads the options. The single query
    // compared afterwards can then only come from the Apply button.
    m_collection->filterOptions.autoApplyFilters = 0;
    auto dialog = Open();
    dialog->leStationIDPattern->setText(idPattern);
    dialog->leStationNamePattern->setText(namePattern);
    for (const QString& name : checks)
        dialog->findChild<QCheckBox*>(name)->setChecked(true);
    for (const QString& name : networks)
        dialog->lbNetwork->findItems(name, Qt::MatchExactly).first()->setSelected(true);
    QVERIFY(m_state->countSql.isEmpty());
    dialog->pbApplyFilters->click();
    QCOMPARE(m_state->countSql,
             QStringList{QStringLiteral("Use Climate; select count(distinct SWS.StationID) from Station as SWS ")
                         + where});
    QVERIFY(m_messages->Messages().isEmpty());
}

void TestWeatherStationDialog::noFilterSendsNoQuery()
{
    m_state->count = 5;
    auto dialog = Open();
    dialog->cbPrecipitationDataExist->setChecked(true);
    QCOMPARE(dialog->table_filteredStations->rowCount(), 5);
    // Forgets the queries sent for checking the box, so that the next check sees only what
    // unchecking it causes. Without any filter the dialog empties the list instead of asking for
    // the whole Station table.
    m_state->countSql.clear();
    dialog->cbPrecipitationDataExist->setChecked(false);
    QVERIFY(m_state->countSql.isEmpty());
    QCOMPARE(dialog->table_filteredStations->rowCount(), 0);
    QCOMPARE(dialog->textLabelFW->text(), QStringLiteral("Number of stations in this list: 0"));
}

void TestWeatherStationDialog::paging_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("warned");
    // The rows walk the edges of a page size of 1000 and a cap of 20000. A count of 1000 fits one
    // page and 1001 needs a second for a single station. A count of 25000 stops after 20 pages
    // with 20000 rows and is the only case that warns.
    QTest::newRow("none") << 0 << 0 << 0 << false;
    QTest::newRow("one page") << 1000 << 1 << 1000 << false;
    QTest::newRow("one more") << 1001 << 2 << 1001 << false;
    QTest::newRow("beyond the cap") << 25000 << 20 << 20000 << true;
}

void TestWeatherStationDialog::paging()
{
    QFETCH(int, count);
    QFETCH(int, pages);
    QFETCH(int, rows);
    QFETCH(bool, warned);
    m_state->count = count;
    // Marks the tree as busy before the dialog runs its query. The query must leave the flag as it
    // found it; if it simply switched it off at the end, the check below would fail. The flag is
    // shared by the whole process, so the test resets it.
    XTreeState::Current().SetBusy(true);
    auto dialog = Open();
    dialog->cbMatchStationID->setChecked(true);
    QCOMPARE(m_state->pages, pages);
    QCOMPARE(dialog->table_filteredStations->rowCount(), rows);
    QCOMPARE(dialog->textLabelFW->text(), QStringLiteral("Number of stations in this list: %1").arg(rows));
    QVERIFY(XTreeState::Current().IsBusy());
    XTreeState::Current().SetBusy(false);
    if (rows > 0) {
        // Every row keeps its id and name together, whatever the sorting.
        for (int r = 0; r < rows; r += 997)
            QCOMPARE(dialog->table_filteredStations->item(r, 1)->text(),
                     "Station " + dialog->table_filteredStations->item(r, 0)->text());
    }
    QCOMPARE(m_messages->Texts(),
             warned ? QStringList{"The query resulted in more than 20000 stations. Only the top 20000 stations are "
                                  "displayed in the Filtered Stations list."}
                    : QStringList());
}

void TestWeatherStationDialog::failuresAreShown_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("failPage");
    QTest::addColumn<bool>("viewKnown");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("message");
    const QString failed = QStringLiteral(
        "Failed to query the list of stations. Possible reason: SQL Server timed out.\nPlease try again later!");
    QTest::newRow("no count") << -1 << 0 << true << 0 << failed;
    // Rows that arrived before the failure stay: two pages of 1000 are shown, the third is
    // refused, and the label has to give 2000 and not the 5000 that were counted.
    QTest::newRow("third page fails") << 5000 << 3 << true << 2000 << failed;
    // The database would answer with 10 stations here, but without the bounds no condition can be
    // built, so the list stays empty and the message names the view instead of the server.
    QTest::newRow("no current view") << 10 << 0 << false << 0
                                     << "Failed to determine the extent of the current view.";
}

void TestWeatherStationDialog::failuresAreShown()
{
    QFETCH(int, count);
    QFETCH(int, failPage);
    QFETCH(bool, viewKnown);
    QFETCH(int, rows);
    QFETCH(QString, message);
    m_state->count = count;
    m_state->failPage = failPage;
    m_state->viewKnown = viewKnown;
    auto dialog = Open();
    // The area filter is the one that needs the view bounds, so the same step can provoke all
    // three failures. With automatic applying on, checking the box starts the query.
    dialog->cbArea->setChecked(true);
    QCOMPARE(dialog->table_filteredStations->rowCount(), rows);
    QCOMPARE(dialog->textLabelFW->text(), QStringLiteral("Number of stations in this list: %1").arg(rows));
    QCOMPARE(m_messages->Texts(), QStringList{message});
    QCOMPARE(m_messages->Messages().first().kind, XMessageSink::Critical);
}

void TestWeatherStationDialog::savedViewOutline()
{
    // A triangle over the western half of the box: odd stations (-121.5)
    // lie in it, even ones (-121.1) do not.
    XSiteSavedView view;
    view.name = QStringLiteral("West");
    view.guid = QStringLiteral("{view-1}");
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0, xm = 0, ym = 0;
    XUtility::GeodeticToMap(38.0, -122.0, kDatum, x0, y0, kDatum);
    XUtility::GeodeticToMap(39.0, -121.0, kDatum, x1, y1, kDatum);
    XUtility::GeodeticToMap(39.0, -121.3, kDatum, xm, ym, kDatum);
    view.left = x0;
    // Map y grows to the north, so the top of the view is the larger value, y1, and the height is
    // counted down from there.
    view.top = y1;
    view.width = x1 - x0;
    view.height = y1 - y0;
    // The outline closes by repeating its first vertex. Its eastern side runs from the middle of
    // the southern edge, about -121.5, to -121.3 on the northern one, and so crosses latitude 38.5
    // near -121.4. That leaves the stations at -121.5 inside and those at -121.1 outside.
    view.outline.vertices << ZPoint2D(x0, y0) << ZPoint2D(x0 + (x1 - x0) * 0.5, y0) << ZPoint2D(xm, ym)
                          << ZPoint2D(x0, y1) << ZPoint2D(x0, y0);
    view.outline.partStarts << 0;
    m_state->savedViews << view;
    m_state->count = 10;
    auto dialog = Open();
    QCOMPARE(dialog->comboArea->itemText(2), QStringLiteral("West"));
    dialog->comboArea->setCurrentIndex(2);
    dialog->cbArea->setChecked(true);
    // Ten stations are counted and fetched and five remain. The count query carries only the
    // bounding box of the view, so the outline has to be applied to the fetched rows, using the
    // coordinates in their texts.
    QCOMPARE(dialog->table_filteredStations->rowCount(), 5);
    for (const QString& id : Column(dialog->table_filteredStations, 0))
        QVERIFY2(id.toInt() % 2 == 1, qPrintable(id));
    QVERIFY(m_state->countSql.last().contains(" and sws.Latitude <= 39.000000000 "));

    // The view is removed from the tree while the dialog is open.
    m_state->savedViews.clear();
    dialog->pbApplyFilters->click();
    QCOMPARE(dialog->table_filteredStations->rowCount(), 0);
    QCOMPARE(m_messages->Texts().last(), QStringLiteral("Failed to determine the extent of the selected view."));
}

void TestWeatherStationDialog::networkSelectionsWaitForTheLast()
{
    m_state->count = 3;
    auto dialog = Open();
    dialog->cbNetwork->setChecked(true);
    // Taken after the box is checked, since that sends a query at once; only the selections are
    // meant to be measured.
    const int before = m_state->countSql.size();
    QSignalSpy fired(&dialog->m_FilterTimer, &QTimer::timeout);
    for (const char* name : {"ghcnd", "coop", "cimis"})
        dialog->lbNetwork->findItems(name, Qt::MatchExactly).first()->setSelected(true);
    // No event has been processed since the selections, so the timer cannot have fired yet. Three
    // selections must leave one running pause of 300 ms, and waiting for it below gives a single
    // timeout and a single query holding all three networks.
    QCOMPARE(m_state->countSql.size(), before);
    QVERIFY(dialog->m_FilterTimer.isActive());
    QCOMPARE(dialog->m_FilterTimer.interval(), 300);
    QVERIFY(fired.wait(5000));
    QCOMPARE(fired.count(), 1);
    QCOMPARE(m_state->countSql.size(), before + 1);
    QVERIFY(m_state->countSql.last().endsWith(" and SWS.NetworkID IN ('3', '2', '1') "));

    // Off, the network list's selection does not query.
    dialog->cbAutoApplyFilters->setChecked(false);
    dialog->lbNetwork->clearSelection();
    QVERIFY(!dialog->m_FilterTimer.isActive());
}

void TestWeatherStationDialog::addAndRemove()
{
    m_state->count = 6;
    auto dialog = Open();
    QVERIFY(!dialog->pbAdd->isEnabled());
    QVERIFY(!dialog->pbSave->isEnabled());
    dialog->cbMatchStationName->setChecked(true);
    // Descending order puts stations 6 and 5 in rows 0 and 1, so adding the selection is tried on
    // a table whose rows no longer follow the order of arrival.
    dialog->table_filteredStations->sortItems(0, Qt::DescendingOrder);
    dialog->pbAdd->click();
    QCOMPARE(dialog->table_displayedStations->rowCount(), 0);
    SelectRows(dialog->table_filteredStations, {0, 1});
    QVERIFY(dialog->pbAdd->isEnabled());
    dialog->pbAdd->click();
    QCOMPARE(dialog->table_displayedStations->rowCount(), 2);
    QVERIFY(dialog->table_filteredStations->selectedItems().isEmpty());
    QVERIFY(dialog->pbSave->isEnabled());
    // This button adds the whole filtered list. Two stations are already displayed and the button
    // is pressed twice, yet the list must end at 6 and not at 14: a station that is shown already
    // is not added again.
    dialog->pushButton->click();
    dialog->pushButton->click();
    QCOMPARE(dialog->table_displayedStations->rowCount(), 6);
    QCOMPARE(dialog->textLabelWD->text(), QStringLiteral("Number of stations in this list: 6"));
    for (int r = 0; r < 6; ++r)
        QCOMPARE(dialog->table_displayedStations->item(r, 1)->text(),
                 "Station " + dialog->table_displayedStations->item(r, 0)->text());
    SelectRows(dialog->table_displayedStations, {1, 3});
    QVERIFY(dialog->pbRemove->isEnabled());
    const QStringList before = Column(dialog->table_displayedStations, 0);
    // Both rows have to go by their positions before the removal. If row 1 were taken out first
    // and row 3 afterwards without allowing for the shift, before[4] would disappear and before[3]
    // would stay.
    dialog->pbRemove->click();
    QCOMPARE(Column(dialog->table_displayedStations, 0),
             (QStringList{before[0], before[2], before[4], before[5]}));
    QVERIFY(!dialog->pbRemove->isEnabled());
    Screenshot(dialog.get(), QStringLiteral("added"));
    dialog->pushButton_2->click();
    QCOMPARE(dialog->table_displayedStations->rowCount(), 0);
    QCOMPARE(dialog->textLabelWD->text(), QStringLiteral("Number of stations in this list: 0"));
    QVERIFY(!dialog->pbSave->isEnabled());
}

void TestWeatherStationDialog::importAndSaveRoundTrip()
{
    QTemporaryDir dir;
    m_state->fileName = dir.filePath(QStringLiteral("stations.txt"));
    m_state->count = 3;
    auto dialog = Open();
    dialog->cbMatchStationID->setChecked(true);
    dialog->pushButton->click();
    dialog->pbSave->click();
    QFile saved(m_state->fileName);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Opened without text mode, so the line ends are compared as written: one id per line, each
    // followed by a carriage return and a line feed, also after the last.
    QCOMPARE(saved.readAll(), QByteArray("1\r\n2\r\n3\r\n"));
    saved.close();

    // Reading it back adds nothing already shown; a new id comes in with its
    // record's name.
    QVERIFY(saved.open(QIODevice::Append));
    saved.write("77\r\n");
    saved.close();
    // The file now names 1, 2, 3 and 77. The message counts all 4 as read but only 1 as added, and
    // the name of station 77 comes from the fetcher set in init().
    dialog->pbImport->click();
    QCOMPARE(Column(dialog->table_displayedStations, 0), (QStringList{"1", "2", "3", "77"}));
    QCOMPARE(dialog->table_displayedStations->item(3, 1)->text(), QStringLiteral("Imported 77"));
    QCOMPARE(dialog->textLabelWD->text(), QStringLiteral("Number of stations in this list: 4"));
    QCOMPARE(m_messages->Texts(),
             QStringList{"4 stations have been read from the selected file. \n1 stations have been added to the "
                         "Stations to be Displayed list.\n"});
    Screenshot(dialog.get(), QStringLiteral("imported"));
}

void TestWeatherStationDialog::okStoresFiltersCancelLeavesThem()
{
    auto dialog = Open();
    dialog->cbAutoApplyFilters->setChecked(false);
    dialog->cbNetwork->setChecked(true);
    dialog->lbNetwork->findItems("coop", Qt::MatchExactly).first()->setSelected(true);
    dialog->cbSnowDepthDataExist->setChecked(true);
    dialog->leStationNamePattern->setText(QStringLiteral("O'Neill*"));
    dialog->pbCancel->click();
    QCOMPARE(m_collection->filterOptions.networkFilterOn, 0);
    QVERIFY(m_collection->filterOptions.selectedNetworks.isEmpty());

    // The second dialog is opened before the first is destroyed by the assignment. It starts from
    // options that Cancel left alone, so the values checked after OK come from this dialog only.
    dialog = Open();
    dialog->cbAutoApplyFilters->setChecked(false);
    dialog->cbNetwork->setChecked(true);
    for (const char* name : {"coop", "cdec"})
        dialog->lbNetwork->findItems(name, Qt::MatchExactly).first()->setSelected(true);
    dialog->cbSnowDepthDataExist->setChecked(true);
    dialog->leStationNamePattern->setText(QStringLiteral("O'Neill*"));
    dialog->pbOK->click();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    const WeatherStationFiltrationOptions& o = m_collection->filterOptions;
    QCOMPARE(o.autoApplyFilters, 0);
    QCOMPARE(o.networkFilterOn, 1);
    QCOMPARE(o.snowDepthFilterOn, 1);
    QCOMPARE(o.precipitationFilterOn, 0);
    QCOMPARE(o.stationNamePattern, QStringLiteral("O'Neill*"));
    // The selection is stored as names in list order, so cdec comes first although coop was
    // selected first.
    QCOMPARE(o.selectedNetworks, (QStringList{"cdec", "coop"}));
    QCOMPARE(o.areaKey, QStringLiteral("Current View"));
}

void TestWeatherStationDialog::reopeningShowsStationsAndQueries()
{
    // The keys are texts and sort as such, which is why the displayed list is expected as 10, 200,
    // 9 and not in numeric order.
    for (int id : {10, 9, 200}) {
        WeatherStationRecord record;
        record.StationID = id;
        record.StationName = QStringLiteral("Kept %1").arg(id);
        m_collection->stations.insert(QString::number(id), record);
    }
    WeatherStationFiltrationOptions& o = m_collection->filterOptions;
    o.autoApplyFilters = 1;
    o.matchStationIDOn = 1;
    o.stationIDPattern = QStringLiteral("1*");
    o.networkFilterOn = 1;
    o.selectedNetworks = QStringList{"cimis"};
    // A stored key that belongs to no saved view must not fail the opening; the area box falls
    // back to its first entry.
    o.areaKey = QStringLiteral("{gone}");
    m_state->count = 4;
    auto dialog = Open();
    QCOMPARE(Column(dialog->table_displayedStations, 0), (QStringList{"10", "200", "9"}));
    QCOMPARE(dialog->table_displayedStations->item(1, 1)->text(), QStringLiteral("Kept 200"));
    QCOMPARE(dialog->textLabelWD->text(), QStringLiteral("Number of stations in this list: 3"));
    QVERIFY(dialog->pbSave->isEnabled());
    QCOMPARE(dialog->comboArea->currentIndex(), 0);
    QCOMPARE(dialog->leStationIDPattern->text(), QStringLiteral("1*"));
    // Restoring the controls queried once, at the end.
    QCOMPARE(m_state->countSql.size(), 1);
    QVERIFY(m_state->countSql.first().endsWith(" and SWS.NetworkID IN ('3')  and (SWS.StationID like '1%') "));
    QCOMPARE(dialog->table_filteredStations->rowCount(), 4);
    const QIcon check(QStringLiteral(":/images/check.png"));
    // Guards the icon comparisons: if the resource could not be loaded, an empty image could equal
    // another empty image and the checks would prove nothing.
    QVERIFY(!check.isNull());
    // Icons have no comparison of their own, so their pixels are compared. Pages 1 and 3 carry the
    // check, in line with the two filters switched on above, and page 0 does not.
    QCOMPARE(dialog->filterToolbox->itemIcon(1).pixmap(16).toImage(), check.pixmap(16).toImage());
    QCOMPARE(dialog->filterToolbox->itemIcon(3).pixmap(16).toImage(), check.pixmap(16).toImage());
    QVERIFY(dialog->filterToolbox->itemIcon(0).pixmap(16).toImage() != check.pixmap(16).toImage());
    Screenshot(dialog.get(), QStringLiteral("reopened"));

    // Clear Filters with Auto Apply on ends with an empty list.
    dialog->clearFiltersClicked();
    QCOMPARE(dialog->table_filteredStations->rowCount(), 0);
    QVERIFY(dialog->cbAutoApplyFilters->isChecked());
    // Clearing switches the filters off but leaves the typed pattern in its field.
    QCOMPARE(dialog->leStationIDPattern->text(), QStringLiteral("1*"));
}

void TestWeatherStationDialog::settingsAndDefaults()
{
    auto dialog = Open();
    QCOMPARE(dialog->size(), QSize(800, 600));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Weather Stations"));
    QCOMPARE(dialog->table_filteredStations->horizontalHeaderItem(0)->text(), QStringLiteral("Station ID"));
    dialog->resize(900, 640);
    dialog->move(40, 50);
    dialog->splitter->setSizes({350, 260, 250});
    // A splitter may adjust the sizes it is given to the space and the minimum widths, so the
    // sizes it really took are the ones to compare with.
    const QList<int> sizes = dialog->splitter->sizes();
    // Cancel discards the filters, but the window size and splitter positions are stored all the
    // same.
    dialog->pbCancel->click();
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString group = WeatherStationDialog::SettingsGroup();
    QVERIFY(group.endsWith(QStringLiteral("/WeatherStationDialogDialog/")));
    QCOMPARE(settings.value(group + "width").toInt(), 900);
    QCOMPARE(settings.value(group + "spv0").toInt(), sizes[0]);

    auto reopened = Open();
    QCOMPARE(reopened->size(), QSize(900, 640));
    QCOMPARE(reopened->splitter->sizes(), sizes);
}

QMX_TEST_MAIN(TestWeatherStationDialog)
#include "tst_weatherstationdialog.moc"
