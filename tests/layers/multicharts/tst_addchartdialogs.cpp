// The two add-chart dialogs against the local data service: the analyte list
// of a batch without ids, of one site and of several sites sharing analytes
// (each analyte once, by name, as the service's database has them), a
// stopped service (empty list, said in the dialog and the log); the forms'
// items, kinds and enable rules; the stored geometry.
#include "layers/multicharts/addgroundwaterchart.h"
#include "layers/multicharts/addsurfacewaterchart.h"

#include "data/xsettings.h"
#include "map/ensurewidgetonscreen.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>

#include <sqlite3.h>

#include <memory>

namespace {

// Builds the batch text a dialog gets from its caller: one table variable with an int column, then
// one INSERT per id. For StationID and {"1", "5"} that is the DECLARE followed by two INSERTs. Ids
// are inserted as given, so a repeated id gives a repeated row, and an empty list leaves the
// DECLARE alone.
QString Prefix(const QString& column, const QStringList& ids)
{
    QString prefix = QStringLiteral("DECLARE @t table (%1 int) ").arg(column);
    for (const QString& id : ids)
        prefix += QStringLiteral("INSERT INTO @t (%1) VALUES ('%2') ").arg(column, id);
    return prefix;
}

// Reads the box from top to bottom, either the visible texts or the ids kept under Qt::UserRole.
// Both readings keep the box's order, so entry i of one belongs to entry i of the other.
QStringList Items(const QComboBox* box, bool data)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << (data ? box->itemData(i, Qt::UserRole).toString() : box->itemText(i));
    return items;
}

} // namespace

class TestAddChartDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup() { qmxtest::DisarmWhenShown(); }

    void analytesOfTheListedSites_data();
    void analytesOfTheListedSites();
    void stoppedServiceIsSaidSo_data();
    void stoppedServiceIsSaidSo();
    void surfaceWaterForm_data();
    void surfaceWaterForm();
    void groundwaterForm_data();
    void groundwaterForm();
    void geometryIsStoredOnEveryClose_data();
    void geometryIsStoredOnEveryClose();

private:
    // The analytes with results at the ids, as the database has them.
    QStringList Expected(bool surfaceWater, const QStringList& ids, bool names);

    // The client is built on the server's endpoint and the user guard on the client's raw pointer,
    // so the members are declared in the order they depend on each other and are released from the
    // last to the first.
    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    // A second, read-only connection to the database file of the service, used by Expected to work
    // out the right answer without going through the service.
    sqlite3* m_db = nullptr;
};

void TestAddChartDialogs::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    m_server = std::make_unique<qmxtest::DataService>();
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    // Opened only after the server has started, since the path of the database comes from the
    // running server object.
    QCOMPARE(sqlite3_open_v2(m_server->DatabasePath().toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr),
             SQLITE_OK);
    // Waits up to 120 seconds for a lock that another connection holds on the file; without it a
    // query would fail at once with SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 120000);
}

// Releases everything against the order of creation: the database handle and the guards first,
// then the client they use, the server last. Closing a null handle, as left when the start failed
// early, does nothing.
void TestAddChartDialogs::cleanupTestCase()
{
    sqlite3_close(m_db);
    m_db = nullptr;
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.reset();
}

// Runs before each data row, so every row starts with its own guards and without stored settings.
void TestAddChartDialogs::init()
{
    // A geometry stored by an earlier row would otherwise give the next dialog its size, and the
    // geometry test could pass on an old value.
    QFile::remove(XSettings::FilePath());
    // The guards put back the providers they found: the newest goes first.
    m_retrievers.reset();
    m_user.reset();
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), 2);
    m_retrievers = std::make_unique<qmxtest::Retrievers>();
}

// Asks the database directly for the analytes that have at least one result at the ids. The joins
// run from result to sample to site, and GROUP BY folds the many results of an analyte into one
// row. A failed query comes back as a single "query failed" entry, so the comparison in the test
// fails and shows the SQLite error.
QStringList TestAddChartDialogs::Expected(bool surfaceWater, const QStringList& ids, bool names)
{
    const QString sql = surfaceWater
                            ? QStringLiteral("SELECT a.AnalyteID, a.Name FROM Analyte a JOIN SWSampleResult sr ON "
                                             "sr.AnalyteID = a.AnalyteID JOIN SWSample s ON s.ID = sr.SWSampleID WHERE "
                                             "s.SWStationID IN (%1) GROUP BY a.AnalyteID, a.Name ORDER BY a.Name")
                            : QStringLiteral("SELECT a.AnalyteID, a.Name FROM Analyte a JOIN SampleResult sr ON "
                                             "sr.AnalyteID = a.AnalyteID JOIN Sample s ON s.SampleID = sr.SampleID WHERE "
                                             "s.WellID IN (%1) GROUP BY a.AnalyteID, a.Name ORDER BY a.Name");
    QStringList rows;
    sqlite3_stmt* st = nullptr;
    // IN (NULL) is true for no row, so an empty id list gives an empty answer from the same
    // statement.
    const QString in = ids.isEmpty() ? QStringLiteral("NULL") : ids.join(QLatin1Char(','));
    if (sqlite3_prepare_v2(m_db, sql.arg(in).toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        return {QStringLiteral("query failed: ") + QString::fromUtf8(sqlite3_errmsg(m_db))};
    // Column 1 is the name and column 0 the id. The text pointer is valid only until the next
    // step, so each value is turned into a QString within the loop.
    while (sqlite3_step(st) == SQLITE_ROW)
        rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, names ? 1 : 0)));
    // An unfinalized statement would keep sqlite3_close from closing the connection in
    // cleanupTestCase.
    sqlite3_finalize(st);
    return rows;
}

// The rows with several sites name one site twice (station 2, well 10) and sites that share
// analytes, so a query that lists an analyte once per site or per inserted row gives too long a
// list.
void TestAddChartDialogs::analytesOfTheListedSites_data()
{
    QTest::addColumn<bool>("surfaceWater");
    QTest::addColumn<QStringList>("ids");
    // A lower limit for the number of analytes. Without it the dialog and the direct query could
    // agree on an empty list and the row would still pass.
    QTest::addColumn<int>("fewest");
    QTest::newRow("stations: none") << true << QStringList() << 0;
    QTest::newRow("stations: one") << true << QStringList{"3"} << 2;
    QTest::newRow("stations: several sharing analytes") << true << QStringList{"1", "2", "10", "3", "2"} << 12;
    QTest::newRow("wells: none") << false << QStringList() << 0;
    QTest::newRow("wells: one") << false << QStringList{"10"} << 4;
    QTest::newRow("wells: several sharing analytes") << false << QStringList{"3", "5", "10", "15", "10"} << 13;
}

// Compares the dialog's list with the direct query in names, ids and order, then accepts the
// dialog and checks the id it hands out.
void TestAddChartDialogs::analytesOfTheListedSites()
{
    QFETCH(bool, surfaceWater);
    QFETCH(QStringList, ids);
    QFETCH(int, fewest);
    const QString prefix = Prefix(surfaceWater ? "StationID" : "WellId", ids);
    // The base class pointer owns the dialog, while the box and the label are taken from the
    // concrete class first, because the later checks are the same for both dialogs.
    std::unique_ptr<XAddChartDialog> dialog;
    QComboBox* analytes = nullptr;
    QLabel* status = nullptr;
    if (surfaceWater) {
        auto* d = new AddSurfaceWaterChart(nullptr, prefix);
        analytes = d->cbAnalyte;
        status = d->labelStatus;
        // Index 2 is "Parameter", the one kind of this form that enables the analyte box.
        d->cbChartType->setCurrentIndex(2);
        dialog.reset(d);
    } else {
        auto* d = new AddGroundwaterChart(nullptr, prefix);
        analytes = d->cbAnalyte;
        status = d->labelStatus;
        // Index 1 is the quality chart, the one kind of this form that enables the analyte box.
        d->cbChartType->setCurrentIndex(1);
        dialog.reset(d);
    }
    QVERIFY(dialog->AnalyteListFetched());
    // The table variable must be declared in the same batch as the query that reads it, so the
    // query has to begin with the unchanged prefix.
    QVERIFY(dialog->AnalyteQuery().startsWith(prefix));
    // The dialog is not shown yet, so isVisible would be false in any case; isHidden tells whether
    // the label itself was hidden.
    QVERIFY(status->isHidden());
    const QStringList names = Items(analytes, false);
    QCOMPARE(names, Expected(surfaceWater, ids, true));
    // Names and ids are compared apart, but both follow ORDER BY name, so a name paired with the
    // wrong id shows up here.
    QCOMPARE(Items(analytes, true), Expected(surfaceWater, ids, false));
    QVERIFY2(names.size() >= fewest, qPrintable(names.join(", ")));
    // A set drops repeats: a list of 13 names with one of them twice would give 12 against 13.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    // The dialog opens and is accepted with whatever it lists.
    QSignalSpy accepted(dialog.get(), SIGNAL(accepted()));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QTest::mouseClick(dialog->findChild<QPushButton*>("pbOK"), Qt::LeftButton);
    QCOMPARE(accepted.size(), 1);
    // An empty list has no current entry and gives an empty id; otherwise the untouched box stands
    // on its first analyte.
    QCOMPARE(dialog->GetAnalyteID(), names.isEmpty() ? QString() : Items(analytes, true).first());
}

void TestAddChartDialogs::stoppedServiceIsSaidSo_data()
{
    QTest::addColumn<bool>("surfaceWater");
    QTest::newRow("stations") << true;
    QTest::newRow("wells") << false;
}

// Builds each dialog while the service cannot be reached. The constructor must still finish, with
// an empty list, the failure flag and a text in the status label.
void TestAddChartDialogs::stoppedServiceIsSaidSo()
{
    QFETCH(bool, surfaceWater);
    // The guards of init go first, newest before oldest, so that the dead user is put on top of
    // the original state. The next init finds both pointers null and makes new guards.
    m_retrievers.reset();
    m_user.reset();
    qmxtest::DeadServiceUser dead;
    const QString prefix = Prefix(surfaceWater ? "StationID" : "WellId", {"1", "5"});
    // Registered before the constructor, because the list is fetched there. QtTest also fails the
    // test when the expected warning does not come, so this line checks the log entry as well.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("the analyte list could not be fetched"));
    std::unique_ptr<XAddChartDialog> dialog;
    if (surfaceWater)
        dialog.reset(new AddSurfaceWaterChart(nullptr, prefix));
    else
        dialog.reset(new AddGroundwaterChart(nullptr, prefix));
    QVERIFY(!dialog->AnalyteListFetched());
    // The controls are found by object name here, since only the base class pointer is at hand.
    QCOMPARE(dialog->findChild<QComboBox*>("cbAnalyte")->count(), 0);
    QCOMPARE(dialog->GetAnalyteID(), QString());
    auto* status = dialog->findChild<QLabel*>("labelStatus");
    QVERIFY(!status->isHidden());
    QVERIFY(status->text().contains("could not be fetched"));
}

// The kind is not the index in this form: the entries 0, 1 and 2 stand for the kinds 5, 6 and 4,
// and no entry gives -1.
void TestAddChartDialogs::surfaceWaterForm_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("analyteEnabled");
    QTest::newRow("stream flow") << 0 << 5 << false;
    QTest::newRow("effluent") << 1 << 6 << false;
    QTest::newRow("parameter") << 2 << 4 << true;
    // The flag of this row is not compared; the test takes its own branch for a negative index.
    QTest::newRow("none") << -1 << -1 << false;
}

void TestAddChartDialogs::surfaceWaterForm()
{
    QFETCH(int, index);
    QFETCH(int, kind);
    QFETCH(bool, analyteEnabled);
    AddSurfaceWaterChart d(nullptr, Prefix("StationID", {"2"}));
    QCOMPARE(d.windowTitle(), QStringLiteral("Add Chart"));
    // The texts are compared exactly, including the blank at the end of "Effluent ".
    QCOMPARE(Items(d.cbChartType, false), (QStringList{"Discharge/Stream Flow", "Effluent ", "Parameter"}));
    QCOMPARE(d.cbChartType->currentIndex(), 0);
    QVERIFY(!d.cbAnalyte->isEnabled());
    QVERIFY(!d.labelAnalyte->isEnabled());
    QCOMPARE(d.cbAnalyte->maxVisibleItems(), 30);
    QVERIFY(d.pbOK->isDefault());
    // The steps below choose the entry at index 1, so station 2 has to offer at least two
    // analytes.
    QVERIFY(d.cbAnalyte->count() > 1);
    // An analyte chosen for a parameter chart stays chosen after a switch.
    d.cbChartType->setCurrentIndex(2);
    // The second entry, not the first, so that a box reset to its default would be noticed at the
    // end of the test.
    d.cbAnalyte->setCurrentIndex(1);
    const QString chosen = d.cbAnalyte->itemData(1).toString();
    d.cbChartType->setCurrentIndex(index);
    QCOMPARE(d.GetChartType(), kind);
    if (index >= 0) {
        QCOMPARE(d.cbAnalyte->isEnabled(), analyteEnabled);
        QCOMPARE(d.labelAnalyte->isEnabled(), analyteEnabled);
    } else {
        // No current item leaves the controls as they were.
        QVERIFY(d.cbAnalyte->isEnabled());
    }
    QCOMPARE(d.GetAnalyteID(), chosen);
}

// Here the kind equals the index, unlike in the surface water form. Quality enables only the
// analyte and production only the interval; with no entry both stay off, as they were for the
// levels the form starts with.
void TestAddChartDialogs::groundwaterForm_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("analyteEnabled");
    QTest::addColumn<bool>("intervalEnabled");
    QTest::newRow("levels") << 0 << 0 << false << false;
    QTest::newRow("quality") << 1 << 1 << true << false;
    QTest::newRow("production") << 2 << 2 << false << true;
    QTest::newRow("none") << -1 << -1 << false << false;
}

void TestAddChartDialogs::groundwaterForm()
{
    QFETCH(int, index);
    QFETCH(int, kind);
    QFETCH(bool, analyteEnabled);
    QFETCH(bool, intervalEnabled);
    AddGroundwaterChart d(nullptr, Prefix("WellId", {"10"}));
    QCOMPARE(d.windowTitle(), QStringLiteral("Add Chart"));
    QCOMPARE(Items(d.cbChartType, false),
             (QStringList{"Groundwater Level Elevation", "GW Quality/Subsurface Parameter", "Production"}));
    QCOMPARE(Items(d.cbInterval, false),
             (QStringList{"Weekly", "Monthly", "Quarterly", "Annually (January to December)",
                          "Annually (April to March)", "Annually (July to June)", "Annually (October to September)"}));
    QCOMPARE(d.cbChartType->currentIndex(), 0);
    // The form starts with index 2, "Quarterly", even though the box is disabled for the first
    // chart kind.
    QCOMPARE(d.GetIntervalIndex(), 2);
    QVERIFY(!d.cbAnalyte->isEnabled());
    QVERIFY(!d.cbInterval->isEnabled());
    d.cbChartType->setCurrentIndex(index);
    QCOMPARE(d.GetChartType(), kind);
    QCOMPARE(d.cbAnalyte->isEnabled(), analyteEnabled);
    QCOMPARE(d.labelAnalyte->isEnabled(), analyteEnabled);
    QCOMPARE(d.cbInterval->isEnabled(), intervalEnabled);
    QCOMPARE(d.labelInterval->isEnabled(), intervalEnabled);
    // A disabled box still takes a new index from code, so this check holds for every row; index 5
    // is "Annually (July to June)".
    d.cbInterval->setCurrentIndex(5);
    QCOMPARE(d.GetIntervalIndex(), 5);
}

// Six rows, each of the two dialogs closed in three ways. The tag is built at run time; newRow
// copies it, so the temporary string may go.
void TestAddChartDialogs::geometryIsStoredOnEveryClose_data()
{
    QTest::addColumn<bool>("surfaceWater");
    QTest::addColumn<QString>("how");
    for (bool sw : {true, false}) {
        const char* kind = sw ? "stations" : "wells";
        QTest::newRow(qPrintable(QString("%1, OK").arg(kind))) << sw << "ok";
        QTest::newRow(qPrintable(QString("%1, Cancel").arg(kind))) << sw << "cancel";
        QTest::newRow(qPrintable(QString("%1, title bar").arg(kind))) << sw << "close";
    }
}

// Gives a dialog a size, closes it, and then expects both an entry in the settings file and the
// same size in a newly built dialog.
void TestAddChartDialogs::geometryIsStoredOnEveryClose()
{
    QFETCH(bool, surfaceWater);
    QFETCH(QString, how);
    const QString group = surfaceWater ? "Dialogs/AddSurfaceWaterChart" : "Dialogs/AddGroundwaterChart";
    // The batch has no ids, so the analyte list plays no part here. The caller owns the returned
    // dialog and wraps it at once.
    auto make = [&]() -> XAddChartDialog* {
        if (surfaceWater)
            return new AddSurfaceWaterChart(nullptr, Prefix("StationID", {}));
        return new AddGroundwaterChart(nullptr, Prefix("WellId", {}));
    };
    {
        // The inner block destroys this dialog before the settings are read, so whatever it writes
        // on closing or in its destructor is complete by then.
        std::unique_ptr<XAddChartDialog> d(make());
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        // Set after the window is exposed, so that showing it can no longer change the size; 611
        // by 333 is then the size to be found again.
        d->setGeometry(140, 120, 611, 333);
        QSignalSpy finished(d.get(), SIGNAL(finished(int)));
        if (how == "ok")
            QTest::mouseClick(d->findChild<QPushButton*>("pbOK"), Qt::LeftButton);
        else if (how == "cancel")
            QTest::mouseClick(d->findChild<QPushButton*>("pbCancel"), Qt::LeftButton);
        else
            d->close();
        // Closing by the title bar counts as a rejection in QDialog, just like Cancel.
        QCOMPARE(d->result(), how == "ok" ? int(QDialog::Accepted) : int(QDialog::Rejected));
    }
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    QVERIFY(!settings.value(WidgetSettingsPath(group) + "geometry").toByteArray().isEmpty());
    std::unique_ptr<XAddChartDialog> again(make());
    // This dialog is never shown, so the size must have been restored while it was built.
    QCOMPARE(again->size(), QSize(611, 333));
}

QMX_TEST_MAIN(TestAddChartDialogs)
#include "tst_addchartdialogs.moc"
