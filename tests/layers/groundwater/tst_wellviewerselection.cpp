// The level, production and well-efficiency viewers follow the map's
// selection: a well selected on the map while a viewer is open gets its row
// and, when the viewer's switch for it is on, its curve; a well deselected
// loses both. The level viewer of 200 wells opened while the service does
// not answer costs one short wait and one message, and shows what is stored.
// A demo well collection of the local data service, under Xvfb.
#include "groundwaterfixture.h"
#include "charts/xplotcurve.h"
#include "data/xserviceoutage.h"
#include "layers/groundwater/xgroundwaterwindows.h"
#include "layers/groundwater/xwellviewerbase.h"
#include "layers/wells/xstationfolder.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xstationwindows.h"
#include "layers/wells/zstationdata.h"
#include "map/xmapstate.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/dbgwlelevationdata.h"
#include "service/xutility_service.h"
#include "store/objectstore.h"
#include "tree/xobjectlist.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {
const int kAdmin = 1;

int CurvesTitled(const XWellViewerBase* viewer, const QString& id)
{
    int n = 0;
    for (const XPlotCurve* curve : viewer->curves)
        n += curve && curve->titleText == id ? 1 : 0;
    return n;
}
} // namespace

class TestWellViewerSelection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void mapSelectionReachesTheViewer_data();
    void mapSelectionReachesTheViewer();
    void openingWithServiceOutOfReach_data();
    void openingWithServiceOutOfReach();

private:
    // The admin's rights and the lookup lists, a tree with a wells folder,
    // and a collection of the demo wells of ids the admin may see (their
    // ids in *listed), set up by prepare before its item is made; null when
    // none loads.
    XStationItem* Collection(const QStringList& ids, QStringList* listed,
                             const std::function<void(ZStationData*)>& prepare);
    // Demo wells with at least three sound records in table, by id.
    QStringList WellsWithRecords(const QString& table) const;
    qmxtest::SqliteFile Database() const { return qmxtest::SqliteFile(m_server.DatabasePath()); }

    qmxtest::DataService m_server;
    QTemporaryDir m_dir;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<ObjectStore> m_cache;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    std::unique_ptr<gwtest::WellsState> m_wells;
    std::unique_ptr<gwtest::GroundwaterState> m_lists;
    std::unique_ptr<XObjectList> m_tree;
};

void TestWellViewerSelection::initTestCase()
{
    QMX_START_DATASERVICE(m_server);
    m_client = std::make_unique<DataServiceClient>(m_server.Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), kAdmin);
    m_cache = std::make_unique<ObjectStore>(m_dir.filePath(QStringLiteral("QMXCache")));
    m_retrievers = std::make_unique<qmxtest::Retrievers>(
        [this](RetrieverContext& context) { context.cacheStore = m_cache.get(); });
    XGroundwaterWindows::RegisterViewers();
}

void TestWellViewerSelection::cleanupTestCase()
{
    m_retrievers.reset();
    m_cache.reset();
    m_user.reset();
    m_client.reset();
    m_server.Stop();
}

QStringList TestWellViewerSelection::WellsWithRecords(const QString& table) const
{
    QStringList ids;
    for (const QStringList& row : Database().TextRows(
             QStringLiteral("SELECT WellID FROM %1 WHERE IsDubious = 0 GROUP BY WellID HAVING count(*) >= 3 "
                            "ORDER BY WellID LIMIT 20")
                 .arg(table)))
        ids << row.at(0);
    return ids;
}

XStationItem* TestWellViewerSelection::Collection(const QStringList& ids, QStringList* listed,
                                                  const std::function<void(ZStationData*)>& prepare)
{
    m_wells = std::make_unique<gwtest::WellsState>();
    m_wells->userID = kAdmin;
    for (const QString& role : XUtility::GetContent(
             QStringLiteral("select userroleid from userInRole where userid = %1").arg(kAdmin), 1, true))
        m_wells->rights << role.trimmed().toInt();
    m_lists = std::make_unique<gwtest::GroundwaterState>();
    m_tree = std::make_unique<XObjectList>();
    auto* folder = new XStationFolder(m_tree.get(), "Wells");
    auto* data = new ZStationData;
    data->name = QStringLiteral("Selected wells");
    if (!data->LoadStationData(ids)) {
        delete data;
        return nullptr;
    }
    listed->clear();
    for (const QString& id : ids)
        if (data->wellDataMap.contains(id))
            *listed << id;
    data->wellIdList = *listed;
    prepare(data);
    auto* item = new XStationItem(folder, data, data->name, true);
    return item->IsValid() ? item : nullptr;
}

void TestWellViewerSelection::cleanup()
{
    qmxtest::DisarmWhenShown();
    m_tree.reset();
    m_lists.reset();
    m_wells.reset();
    XMapState::Get()->pickedFeatureID.clear();
}

void TestWellViewerSelection::mapSelectionReachesTheViewer_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("table");
    QTest::newRow("levels") << int(XStationWindows::WaterLevelViewer) << "DisplayWaterLevel"
                            << "GroundwaterElevation";
    QTest::newRow("production") << int(XStationWindows::ProductionViewer) << "DisplayWaterProduction"
                                << "WellProduction";
    QTest::newRow("well efficiency") << int(XStationWindows::EfficiencyViewer) << "DisplayWellEfficiency"
                                     << "WellEfficiency";
}

void TestWellViewerSelection::mapSelectionReachesTheViewer()
{
    QFETCH(int, kind);
    QFETCH(QString, display);
    QFETCH(QString, table);
    QStringList ids;
    QString listed;
    XStationItem* item = Collection(WellsWithRecords(table), &ids, [&](ZStationData* data) {
        listed = ids.value(0);
        for (WellData& well : data->wellDataMap) {
            well.IsShown = true;
            well.IsSelected = QString::number(well.WellID) == listed;
            well.DisplayValue2 = well.DisplayValue4 = well.DisplayValue5 = 1;
        }
    });
    QVERIFY(item);
    ZStationData* data = item->StationData();
    // Two of them the user may see.
    QVERIFY(ids.size() >= 2);
    const QString picked = ids.at(1);
    XMapState::Get()->pickedFeatureID.clear();

    // As the collection's menu entry opens it.
    QVERIFY(QMetaObject::invokeMethod(item, qPrintable(display)));
    auto* viewer = qobject_cast<XWellViewerBase*>(item->ViewerWindow(XStationWindows::Viewer(kind)));
    QVERIFY(viewer);
    QTRY_VERIFY(viewer->IsReady());
    QVERIFY(viewer->IsWellListed(listed) && !viewer->IsWellListed(picked));
    QVERIFY(CurvesTitled(viewer, listed) >= 1);
    QCOMPARE(CurvesTitled(viewer, picked), 0);

    // Selected on the map: the row and the curve.
    item->SelectFeature(picked);
    QVERIFY(data->wellDataMap.value(picked).IsSelected);
    QVERIFY(viewer->IsWellListed(picked));
    QVERIFY(CurvesTitled(viewer, picked) >= 1);

    // Deselected: neither.
    item->DeselectFeature(picked);
    QVERIFY(!viewer->IsWellListed(picked));
    QCOMPARE(CurvesTitled(viewer, picked), 0);
    QVERIFY(CurvesTitled(viewer, listed) >= 1);
    viewer->close();
}

void TestWellViewerSelection::openingWithServiceOutOfReach_data()
{
    QTest::addColumn<bool>("silent");
    QTest::newRow("refuses connections") << false;
    QTest::newRow("accepts and never answers") << true;
}

void TestWellViewerSelection::openingWithServiceOutOfReach()
{
    QFETCH(bool, silent);
    // The first two wells' levels fetched once while the service answers:
    // stored on this computer. The third is never fetched; the fourth is
    // selected once the service answers again. 200 wells are selected: the
    // three and 197 the service is asked for in vain.
    QStringList ids, stored;
    QString unfetched, later;
    bool fetched = false;
    XStationItem* item = Collection(WellsWithRecords(QStringLiteral("GroundwaterElevation")), &ids,
                                    [&](ZStationData* data) {
        if (ids.size() < 4)
            return;
        stored = ids.mid(0, 2);
        unfetched = ids.at(2);
        later = ids.at(3);
        {
            ZStationData first;
            for (const QString& id : qAsConst(stored))
                first.wellDataMap.insert(id, data->wellDataMap.value(id));
            fetched = true;
            for (const QString& id : qAsConst(stored))
                fetched = fetched && first.GetGWLElevationData(id, false)->status == dataRetriever::Done;
        }
        for (const QString& id : ids.mid(4))
            data->wellDataMap.remove(id);
        data->wellIdList = ids.mid(0, 4);
        for (WellData& well : data->wellDataMap) {
            well.IsShown = true;
            well.IsSelected = QString::number(well.WellID) != later;
            well.DisplayValue2 = 1;
        }
        gwtest::AddUnknownWells(*data, 50000, 197);
    });
    QVERIFY(item);
    QVERIFY(ids.size() >= 4);
    QVERIFY(fetched);
    ZStationData* data = item->StationData();
    QCOMPARE(data->GetSelectedCount(), 200);

    const qint64 bound = 1500;
    qmxtest::UnreachableService unreachable(silent, bound);
    QVERIFY(unreachable.Ready());
    DataServiceClient away(unreachable.Url());
    m_user.reset();
    m_user = std::make_unique<qmxtest::ServiceUser>(&away, kAdmin);
    qmxtest::MessageCapture capture;
    QElapsedTimer timer;
    timer.start();
    // As the collection's menu entry opens it.
    QVERIFY(QMetaObject::invokeMethod(item, "DisplayWaterLevel"));
    auto* viewer = qobject_cast<XWellViewerBase*>(item->ViewerWindow(XStationWindows::WaterLevelViewer));
    QVERIFY(viewer);
    QTRY_VERIFY(viewer->IsReady());
    const qint64 ms = timer.elapsed();
    m_user.reset();
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), kAdmin);
    unreachable.RestoreBound();
    qInfo("level viewer of 200 wells, service out of reach: %lld ms", ms);
    // One short wait for the whole viewer, not one per well.
    QVERIFY2(ms < bound + 10000, qPrintable(QString::number(ms)));
    // Told once, naming the wells without data.
    QCOMPARE(capture.Texts().size(), 1);
    const QString text = capture.Texts().first();
    QVERIFY2(text.startsWith(XServiceOutage::Message()), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral(" more.")), qPrintable(text));
    const QStringList named = text.section(QStringLiteral("No data for "), 1)
                                  .section(QStringLiteral(" and "), 0, 0)
                                  .split(QStringLiteral(", "));
    for (const QString& id : stored)
        QVERIFY2(!named.contains(id), qPrintable(text));
    // Every well has its row; the stored ones show their levels.
    QVERIFY(viewer->IsWellListed(unfetched) && viewer->IsWellListed(QStringLiteral("50100")));
    for (const QString& id : stored)
        QVERIFY2(CurvesTitled(viewer, id) >= 1, qPrintable(id));
    QCOMPARE(CurvesTitled(viewer, unfetched), 0);
    if (silent) {
        // The first request found the service silent; no other was sent.
        QTRY_VERIFY(unreachable.HasConnections());
        QCOMPARE(unreachable.TakeConnections(), 1);
    }

    // The service answers again: the next well selected on the map is
    // fetched, with no restart and no message.
    capture.Clear();
    item->SelectFeature(later);
    QVERIFY(viewer->IsWellListed(later));
    QVERIFY(CurvesTitled(viewer, later) >= 1);
    QVERIFY(!XServiceOutage::OutOfReach());
    QVERIFY2(capture.Texts().isEmpty(), qPrintable(capture.Texts().join('\n')));
    viewer->close();
}

QMX_TEST_MAIN(TestWellViewerSelection)
#include "tst_wellviewerselection.moc"
