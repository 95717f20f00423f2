// The level, production and well-efficiency viewers follow the map's
// selection: a well selected on the map while a viewer is open gets its row
// and, when the viewer's switch for it is on, its curve; a well deselected
// loses both. A demo well collection of the local data service, under Xvfb.
#include "groundwaterfixture.h"
#include "charts/xplotcurve.h"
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
#include "service/xutility_service.h"
#include "store/objectstore.h"
#include "tree/xobjectlist.h"

#include <QTemporaryDir>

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

private:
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
    QStringList candidates;
    for (const QStringList& row : Database().TextRows(
             QStringLiteral("SELECT WellID FROM %1 WHERE IsDubious = 0 GROUP BY WellID HAVING count(*) >= 3 "
                            "ORDER BY WellID LIMIT 20")
                 .arg(table)))
        candidates << row.at(0);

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
    // Two of them the user may see.
    QVERIFY(data->LoadStationData(candidates));
    QStringList ids;
    for (const QString& id : qAsConst(candidates))
        if (data->wellDataMap.contains(id))
            ids << id;
    QVERIFY(ids.size() >= 2);
    const QString listed = ids.at(0);
    const QString picked = ids.at(1);
    data->wellIdList = ids;
    for (WellData& well : data->wellDataMap) {
        well.IsShown = true;
        well.IsSelected = QString::number(well.WellID) == listed;
        well.DisplayValue2 = well.DisplayValue4 = well.DisplayValue5 = 1;
    }
    auto* item = new XStationItem(folder, data, data->name, true);
    QVERIFY(item->IsValid());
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

QMX_TEST_MAIN(TestWellViewerSelection)
#include "tst_wellviewerselection.moc"
