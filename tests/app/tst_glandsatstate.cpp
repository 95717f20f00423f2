// The application's Landsat state on the local data service, with the
// program's own main window, map and tree: the project's extent comes from
// the project data, a new layer spans the current period, and a Landsat
// layer loads its images into the document the program has open.
#include "data/xutility.h"
#include "layers/grids/landsatstate.h"
#include "layers/grids/zndvi.h"
#include "qmxtest.h"
#include "service/xutility_service.h"
#include "service/ztimeperiod.h"
#include "store/objectstore.h"
#include "tests/app/demoprogram.h"

#include <QTemporaryDir>

#include <memory>

class TestGLandsatState : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void projectExtentOfTheProject();
    void newLayerSpansTheCurrentPeriod();
    void layerLoadsIntoTheOpenDocument();

private:
    apptest::DemoProgram m_program;
};

void TestGLandsatState::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    QString why;
    QVERIFY2(m_program.Start(&why), qPrintable(why));
}

void TestGLandsatState::cleanupTestCase()
{
    m_program.Stop();
}

void TestGLandsatState::projectExtentOfTheProject()
{
    const ZProject* project = m_program.app->m_DBProject.GetProject(1);
    QVERIFY(project);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    QVERIFY(XLandsatState::Current().ProjectExtent(&x0, &y0, &x1, &y1));
    QCOMPARE(x0, project->xmin);
    QCOMPARE(y1, project->ymax);
}

void TestGLandsatState::newLayerSpansTheCurrentPeriod()
{
    m_program.app->currentTimePeriodID = 2;
    const ZTimePeriod* period = m_program.app->m_DBTimePeriod.GetTimePeriod(2);
    QVERIFY(period);
    const ZNDVI layer;
    QCOMPARE(layer.timeSpanStart, period->Start);
    QCOMPARE(layer.timeSpanEnd, period->End);
}

void TestGLandsatState::layerLoadsIntoTheOpenDocument()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("landsat.quill"));
    {
        ObjectStore store(path);
    }
    m_program.app->documentPath = path;
    const QStringList scenes = XUtility::GetContent(
        QStringLiteral("select top 2 SceneID from Image where ImageTypeID = 1 order by AcquisitionDateTime"), 1, true);
    QCOMPARE(scenes.size(), 2);
    ZNDVI layer;
    layer.sceneIds = scenes;
    layer.referenceSceneId = scenes.first();
    layer.region.vertices = {ZPoint2D(-121.60, 38.55), ZPoint2D(-121.60, 38.54), ZPoint2D(-121.59, 38.54),
                             ZPoint2D(-121.59, 38.55)};
    layer.region.partStarts = {0};
    const bool loaded = layer.LoadData();
    m_program.app->documentPath.clear();
    QVERIFY(loaded);
    QVERIFY(layer.grid.count > 0);
    ObjectStore store(path);
    QCOMPARE(store.Count(QString(), QStringLiteral("tempRasters")), 2);
}

QMX_TEST_MAIN(TestGLandsatState)
#include "tst_glandsatstate.moc"
