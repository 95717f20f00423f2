// The multiple-station Piper diagram on demo stations of the local data
// service, under Xvfb: unbuilt until the first pick, the rows and labels, a
// station added and selected, a synchronise that keeps a hidden station's
// samples and brings it back at the end of the table, and a pick round trip
// (the dialog's own announcement coming back) handled once. Screenshot kept.
#include "charts/comboboxdelegate.h"
#include "charts/xtablewidget.h"
#include "layers/piper/xmspiperdiagramdialog.h"
#include "layers/piper/xpipersitesplot.h"
#include "layers/surfacewater/zswstationdata.h"
#include "map/xmapstate.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/dbpiperdiagramdata.h"

#include <QLabel>
#include <QSignalSpy>

#include <memory>

namespace {
// The user the service account is made for. The stations' records and samples are all requested
// under it.
const int kDemoUser = 2;
const QStringList kStations = {"38", "39", "40"};

// Forwards to the real client and notes the station of each request for a sample count. The tests
// use such a request as the sign of a fetch, so a station read twice would appear twice.
class CountingClient : public DataServiceClient
{
public:
    using DataServiceClient::DataServiceClient;
    QStringList fetches;
    Outcome GetNumberofSWSamples(const DataServiceAccount& a, int station, int* count) override
    {
        fetches << QString::number(station);
        return DataServiceClient::GetNumberofSWSamples(a, station, count);
    }
};
} // namespace

// The server and client serve all tests, while the station collection is loaded anew for each,
// because tests change its display flags. Comparing the dialog's rows with the client's list of
// fetches shows what came from the cache.
class TestXMsPiperDiagramDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void unbuiltUntilTheFirstPick();
    void rowsAndLabel();
    void addAndSynchroniseKeepTheCache();
    void pickRoundTripHandledOnce();

private:
    // The picked id has to be in the shared state before the constructor reads it; an empty one
    // leaves the dialog unbuilt. The dialog works on the raw pointer to the collection, so it must
    // be gone before cleanup() resets m_data.
    std::unique_ptr<XMsPiperDiagramDialog> Open(const QString& picked)
    {
        XMapState::Get()->pickedFeatureID = picked;
        return std::make_unique<XMsPiperDiagramDialog>(nullptr, m_data.get(), Qt::Window);
    }
    // Returns the live record, so a change is what the dialog sees at its next synchronise. The
    // index access would add a record for an unknown id, so use it only for loaded stations.
    SWStationData& Station(const QString& id) { return m_data->stations[id]; }

    qmxtest::DataService m_server;
    std::unique_ptr<CountingClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    std::unique_ptr<ZSWStationData> m_data;
};

void TestXMsPiperDiagramDialog::initTestCase()
{
    QMX_START_DATASERVICE(m_server);
    m_client = std::make_unique<CountingClient>(m_server.Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), kDemoUser);
    m_retrievers = std::make_unique<qmxtest::Retrievers>();
}

void TestXMsPiperDiagramDialog::cleanupTestCase()
{
    // Reverse of the set-up: the service user holds the raw client pointer and goes before it.
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.Stop();
}

void TestXMsPiperDiagramDialog::init()
{
    m_data = std::make_unique<ZSWStationData>();
    QVERIFY(m_data->LoadStationRecords(kStations));
    for (const QString& id : kStations) {
        QVERIFY2(m_data->stations.contains(id), qPrintable(id));
        // A station is listed only if it is both shown and selected, so the dialog starts with 38
        // and 40.
        Station(id).IsShown = true;
        // Station 39 is not selected.
        Station(id).IsSelected = id != "39";
    }
    // Loading the records may not count towards the fetches the tests compare.
    m_client->fetches.clear();
}

void TestXMsPiperDiagramDialog::cleanup()
{
    m_data.reset();
    XMapState::Get()->pickedFeatureID.clear();
}

// Before the first pick the row methods answer false and nothing is requested. A pick with the
// dialog's own caller id changes nothing, while the same pick with -1 builds the window and makes
// the picked station current.
void TestXMsPiperDiagramDialog::unbuiltUntilTheFirstPick()
{
    std::unique_ptr<XMsPiperDiagramDialog> dialog = Open(QString());
    QVERIFY(!dialog->IsBuilt());
    QVERIFY(!dialog->AddStation("39"));
    QVERIFY(!dialog->RemoveStation("38", true));
    QVERIFY(!dialog->SelectStationRow("38"));
    QVERIFY(!dialog->HasStation("38"));
    dialog->SynchronizeStations();
    QVERIFY(m_client->fetches.isEmpty());
    dialog->StationPickedSlot(40, XMsPiperDiagramDialog::kCallerId);
    QVERIFY(!dialog->IsBuilt());
    dialog->StationPickedSlot(40, -1);
    QVERIFY(dialog->IsBuilt());
    QCOMPARE(dialog->RowIds(), QStringList({"38", "40"}));
    QCOMPARE(dialog->CurrentStationID(), QStringLiteral("40"));
}

void TestXMsPiperDiagramDialog::rowsAndLabel()
{
    std::unique_ptr<XMsPiperDiagramDialog> dialog = Open("40");
    XTableWidget* t = dialog->ControlTable();
    QCOMPARE(t->columnCount(), 7);
    const QStringList headers{"On/Off", "Highlight", "Symbol Color", "Symbol", "Station ID", "Station Name",
                              "Comments"};
    for (int c = 0; c < 7; ++c) {
        QCOMPARE(t->horizontalHeaderItem(c)->text(), headers.at(c));
        QVERIFY(t->horizontalHeaderItem(c)->toolTip().isEmpty());
    }
    auto* symbols = qobject_cast<ComboBoxDelegate*>(t->itemDelegateForColumn(3));
    QVERIFY(symbols);
    // The delegate's text for entry 6 differs from that in SymbolNames(), so this dialog keeps its
    // own list. Both are pinned, and a change to one must not reach the other.
    QCOMPARE(symbols->entries.at(6).first.toString(), QStringLiteral("Filled Triangle"));
    QCOMPARE(XPiperSitesDialog::SymbolNames().at(6), QStringLiteral("Fiiled Triangle"));
    QVERIFY(dialog->cbSymbolColor->toolTip().isEmpty());
    const QString name = Station("40").Name.simplified();
    // The name part is left out when the name is empty, but the two blanks after the id stay, as
    // the label of station 38 shows further down.
    QCOMPARE(dialog->SiteLabel()->text(),
             "Station ID = [40]  " + (name.isEmpty() ? QString() : "Station Name = [" + name + "]"));
    Station("38").Name.clear();
    dialog->SetCurrentStation("38", false);
    QCOMPARE(dialog->SiteLabel()->text(), QStringLiteral("Station ID = [38]  "));
    // The listed stations were fetched once each.
    QStringList fetched = m_client->fetches;
    // The order of the fetches is of no interest here, so the list is sorted before it is
    // compared.
    fetched.sort();
    QCOMPARE(fetched, QStringList({"38", "40"}));
    dialog->resize(1100, 700);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QVERIFY(dialog->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/xmspiperdiagramdialog.png")));
    // Showing and grabbing the window painted the diagram, and the count is still 2, so painting
    // works from the samples already held.
    QCOMPARE(m_client->fetches.size(), 2);
}

// Follows the rows and the cached samples separately: adding, hiding and showing a station changes
// the rows, whereas the samples go only when a removal asks for it.
void TestXMsPiperDiagramDialog::addAndSynchroniseKeepTheCache()
{
    std::unique_ptr<XMsPiperDiagramDialog> dialog = Open("40");
    QVERIFY(dialog->AddStation("39"));
    QVERIFY(!dialog->AddStation("39"));
    QVERIFY(dialog->SelectStationRow("39"));
    // An added station goes to the end and is not sorted in. It needs no selected flag, but the
    // synchronise below would drop 39 again without one.
    QCOMPARE(dialog->RowIds(), QStringList({"38", "40", "39"}));
    // The collection hides 38: its row goes, its samples stay.
    Station("39").IsSelected = true;
    Station("38").IsShown = false;
    dialog->SynchronizeStations();
    QCOMPARE(dialog->RowIds(), QStringList({"40", "39"}));
    // Two rows are left, yet three stations are cached, since 38 was only hidden.
    QCOMPARE(dialog->CachedStationCount(), 3);
    // Shown again, it comes back at the end, without a new fetch.
    m_client->fetches.clear();
    Station("38").IsShown = true;
    dialog->SynchronizeStations();
    QCOMPARE(dialog->RowIds(), QStringList({"40", "39", "38"}));
    QVERIFY(m_client->fetches.isEmpty());
    QVERIFY(dialog->HasStation("38"));
    // The true asks for the samples to be dropped too, so the cache is empty afterwards, and
    // without rows there is nothing to export.
    QVERIFY(dialog->RemoveStations({"38", "39", "40"}, true));
    QCOMPARE(dialog->CachedStationCount(), 0);
    QVERIFY(!dialog->pbExport->isEnabled());
}

// Connects the dialog's announcements back to its own slot, as the station item would, so each
// announcement returns with its caller id. The count shows whether such a return sets off another
// one.
void TestXMsPiperDiagramDialog::pickRoundTripHandledOnce()
{
    std::unique_ptr<XMsPiperDiagramDialog> dialog = Open("40");
    XTableWidget* t = dialog->ControlTable();
    QSignalSpy announced(dialog.get(), &XPiperViewerDialog::FeaturePickedSignal);
    // The station item's side: a pick announced goes back with its caller.
    connect(dialog.get(), &XPiperViewerDialog::FeaturePickedSignal, dialog.get(),
            [&](const QString& id, int caller) { dialog->StationPickedSlot(id.toInt(), caller); });
    t->setCurrentCell(0, 4);
    // A row change is announced with a delay, so the test has to run the event loop until the
    // signal arrives.
    QTRY_COMPARE(announced.count(), 1);
    QCOMPARE(announced.at(0).at(0).toString(), QStringLiteral("38"));
    // Its own caller id is what makes the slot ignore the returning pick and ends the round trip.
    QCOMPARE(announced.at(0).at(1).toInt(), XMsPiperDiagramDialog::kCallerId);
    QCOMPARE(dialog->CurrentStationID(), QStringLiteral("38"));
    QCOMPARE(dialog->ShownSiteId(), QStringLiteral("38"));
    // A click in the diagram goes to every window, the dialog included.
    dialog->PiperMouseReleased("40");
    QCOMPARE(announced.count(), 2);
    // With -1 the dialog does not recognise the pick as its own, so the returning signal is what
    // moves the current row to station 40.
    QCOMPARE(announced.at(1).at(1).toInt(), -1);
    QCOMPARE(dialog->CurrentStationID(), QStringLiteral("40"));
    QCOMPARE(t->item(t->currentRow(), 4)->text(), QStringLiteral("40"));
    QCOMPARE(announced.count(), 2);
}

QMX_TEST_MAIN(TestXMsPiperDiagramDialog)
#include "tst_xmspiperdiagramdialog.moc"
