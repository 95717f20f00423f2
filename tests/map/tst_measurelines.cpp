// The measure tool's clicks in the default interactor style: the straight
// line (start, end following the pointer, end fixed, next line), the path
// (a point per click, the last one removed by a right click over the path),
// the lengths sent to the tool on the ellipsoid, and the presses that pan
// instead of measuring.
#include "canvastest.h"

#include "data/xutility.h"
#include "map/vpolyline.h"
#include "map/xinteractorstyletrackball.h"
#include "map/xmeasuretool.h"
#include "map/xvtkcommand.h"

#include <QDir>
#include <QPointF>

#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include <memory>

namespace {
const int kWait = 30000;
const QString kWGE = QStringLiteral("WGE");

// The View menu's measure tool as the style sees it.
class FakeMeasureTool : public XMeasureTool
{
public:
    bool IsMeasuring() const override { return measuring; }
    int CurrentTab() const override { return tab; }
    bool IsShown() const override { return measuring; }
    void setLineLength(double length) override { lineLengths << length; }
    void setPathLength(double length) override { pathLengths << length; }

    bool measuring = true;
    int tab = 0;
    QList<double> lineLengths;
    QList<double> pathLengths;
};

// Records the lengths a dragged measuring point reports.
class MeasureState : public RecordingMapState
{
public:
    void ShowRulerLength(double metres) override { dragLengths << metres; }
    QList<double> dragLengths;
};

QPointF World(vtkRenderer* renderer, double x, double y)
{
    renderer->SetDisplayPoint(x, y, 1.0);
    renderer->DisplayToWorld();
    const double* w = renderer->GetWorldPoint();
    return QPointF(w[0] / w[3], w[1] / w[3]);
}

// Longitude (x) and latitude (y) of a map point.
QPointF Geodetic(const QPointF& map)
{
    double latitude = 0, longitude = 0;
    XUtility::MapToGeodetic(map.x(), map.y(), kWGE, latitude, longitude, kWGE);
    return QPointF(longitude, latitude);
}

double Ellipsoidal(const QPointF& a, const QPointF& b)
{
    return XUtility::VincentyDistance(a.y(), a.x(), b.y(), b.x());
}

double GreatCircle(const QPointF& a, const QPointF& b)
{
    return XUtility::HaversineDistance(a.y(), a.x(), b.y(), b.x());
}

bool Near(double a, double b)
{
    return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b));
}
} // namespace

class TestMeasureLines : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void lineStartsFollowsAndEnds();
    void pathGrowsAndLosesItsLastPoint();
    void doubleClick_data();
    void doubleClick();
    void pressesThatDoNotMeasure_data();
    void pressesThatDoNotMeasure();
    void pathPointIsDragged();

private:
    void Event(unsigned long event, int x, int y, int repeat = 0);
    void Move(int x, int y) { Event(vtkCommand::MouseMoveEvent, x, y); }
    void Click(int x, int y, int repeat = 0);
    vtkRenderer* Renderer() const { return m_canvas->GetRenderer(); }
    // The map point under a pixel, as longitude and latitude.
    QPointF At(int x, int y) const { return Geodetic(World(Renderer(), x, y)); }
    void Screenshot(const QString& name);

    std::unique_ptr<MeasureState> m_state;
    std::unique_ptr<StyledCanvas> m_map;
    XCanvas3D* m_canvas = nullptr;
    XInteractorStyleTrackball* m_style = nullptr;
    FakeMeasureTool m_tool;
};

void TestMeasureLines::initTestCase()
{
    m_state = std::make_unique<MeasureState>();
    m_map = std::make_unique<StyledCanvas>();
    QVERIFY(m_map->Show(300, 200));
    m_canvas = m_map->canvas.get();
    m_style = m_map->style;
    XMapState::measureTool = &m_tool;
}

void TestMeasureLines::init()
{
    // About 100 km across, in California.
    m_canvas->SetView(-13100000, 4400000, 50000);
    m_style->Update();
    for (VPolyline* line : {m_canvas->GetLine(), m_canvas->GetPolyline()}) {
        line->ClearVertices();
        line->Clear();
        line->finished = false;
    }
    m_tool = FakeMeasureTool();
    m_state->dragLengths.clear();
    m_state->calls.clear();
    Move(150, 100);
}

void TestMeasureLines::cleanupTestCase()
{
    XMapState::measureTool = nullptr;
    m_map.reset();
    m_state.reset();
}

void TestMeasureLines::Event(unsigned long event, int x, int y, int repeat)
{
    m_map->Event(event, x, y, repeat);
}

void TestMeasureLines::Click(int x, int y, int repeat)
{
    Move(x, y);
    Event(vtkCommand::LeftButtonPressEvent, x, y, repeat);
    Event(vtkCommand::LeftButtonReleaseEvent, x, y);
}

void TestMeasureLines::Screenshot(const QString& name)
{
    m_canvas->GrabImage().save(QDir(qmxtest::TestOutputDir()).filePath(name));
}

void TestMeasureLines::lineStartsFollowsAndEnds()
{
    VPolyline* line = m_canvas->GetLine();
    QCOMPARE(m_style->CursorZone(), 12); // the target over empty map
    Click(60, 60);
    QCOMPARE(line->VertexCount(), 2);
    QVERIFY(!line->finished);
    QCOMPARE(m_tool.lineLengths, QList<double>{0.0});

    // The end follows the pointer; the length it shows is the fast one.
    Move(200, 150);
    QCOMPARE(line->MapVertices().at(1).x, World(Renderer(), 200, 150).x());
    QVERIFY(!m_state->dragLengths.isEmpty());
    QVERIFY(Near(m_state->dragLengths.last(), GreatCircle(At(60, 60), At(200, 150))));

    Click(200, 150);
    QVERIFY(line->finished);
    QCOMPARE(line->VertexCount(), 2);
    QCOMPARE(m_tool.lineLengths.size(), 2);
    // On the ellipsoid, some 60 km here, and not the sphere's length.
    const double length = Ellipsoidal(At(60, 60), At(200, 150));
    QVERIFY2(Near(m_tool.lineLengths.last(), length), qPrintable(QString::number(m_tool.lineLengths.last())));
    QVERIFY(std::fabs(length - GreatCircle(At(60, 60), At(200, 150))) > 1.0);
    QVERIFY(m_tool.pathLengths.isEmpty());
    Screenshot(QStringLiteral("ruler-line.png"));

    // A fixed line no longer follows the pointer.
    Move(100, 40);
    QCOMPARE(line->MapVertices().at(1).x, World(Renderer(), 200, 150).x());
    // The third click starts a new line there.
    Click(100, 40);
    QCOMPARE(line->VertexCount(), 2);
    QVERIFY(!line->finished);
    QCOMPARE(line->MapVertices().at(0).x, World(Renderer(), 100, 40).x());
    QCOMPARE(line->MapVertices().at(1).x, World(Renderer(), 100, 40).x());
    QCOMPARE(m_tool.lineLengths.last(), 0.0);
    QCOMPARE(m_canvas->GetPolyline()->VertexCount(), 0);
}

void TestMeasureLines::pathGrowsAndLosesItsLastPoint()
{
    m_tool.tab = 1;
    VPolyline* path = m_canvas->GetPolyline();
    const QList<QPoint> clicks = {{40, 40}, {150, 160}, {250, 60}};
    double length = 0;
    for (int i = 0; i < clicks.size(); ++i) {
        // Clicks away from the path's own points add points.
        Move(clicks[i].x(), clicks[i].y());
        QCOMPARE(m_style->CursorZone(), 12);
        Click(clicks[i].x(), clicks[i].y());
        QCOMPARE(path->VertexCount(), i + 1);
        if (i > 0)
            length += Ellipsoidal(At(clicks[i - 1].x(), clicks[i - 1].y()), At(clicks[i].x(), clicks[i].y()));
        QVERIFY(Near(m_tool.pathLengths.last(), length));
    }
    QCOMPARE(m_canvas->GetLine()->VertexCount(), 0);
    Screenshot(QStringLiteral("ruler-path.png"));

    // A right click on empty map takes nothing away.
    Move(200, 180);
    QCOMPARE(m_style->CursorZone(), 12);
    Event(vtkCommand::RightButtonPressEvent, 200, 180);
    Event(vtkCommand::RightButtonReleaseEvent, 200, 180);
    QCOMPARE(path->VertexCount(), 3);

    // Over the first point the hand shows; a right click there removes the
    // last point, and the length is the fast one of what is left.
    Move(40, 40);
    QCOMPARE(m_style->CursorZone(), 11);
    Event(vtkCommand::RightButtonPressEvent, 40, 40);
    Event(vtkCommand::RightButtonReleaseEvent, 40, 40);
    QCOMPARE(path->VertexCount(), 2);
    QCOMPARE(path->MapVertices().at(1).x, World(Renderer(), 150, 160).x());
    QVERIFY(Near(m_tool.pathLengths.last(), GreatCircle(At(40, 40), At(150, 160))));
}

void TestMeasureLines::doubleClick_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("vertices");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<int>("lengths");
    // The second click of a double-click fixes the line's end where it
    // started; on the path it lands on the point just made, which adds
    // nothing.
    QTest::newRow("line") << 0 << 2 << true << 2;
    QTest::newRow("path") << 1 << 1 << false << 1;
}

void TestMeasureLines::doubleClick()
{
    QFETCH(int, tab);
    QFETCH(int, vertices);
    QFETCH(bool, finished);
    QFETCH(int, lengths);
    m_tool.tab = tab;
    Click(120, 90);
    Event(vtkCommand::LeftButtonPressEvent, 120, 90, 1);
    Event(vtkCommand::LeftButtonReleaseEvent, 120, 90);
    VPolyline* line = tab == 0 ? m_canvas->GetLine() : m_canvas->GetPolyline();
    QCOMPARE(line->VertexCount(), vertices);
    QCOMPARE(line->finished, finished);
    const QList<double>& shown = tab == 0 ? m_tool.lineLengths : m_tool.pathLengths;
    QCOMPARE(shown.size(), lengths);
    QCOMPARE(shown.last(), 0.0);
}

void TestMeasureLines::pressesThatDoNotMeasure_data()
{
    QTest::addColumn<bool>("measuring");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<bool>("panned");
    QTest::newRow("press at the right edge pans") << true << QPoint(295, 100) << QPoint(295, 100) << true;
    QTest::newRow("a drag pans") << true << QPoint(100, 100) << QPoint(140, 120) << true;
    QTest::newRow("measure tool off") << false << QPoint(100, 100) << QPoint(100, 100) << false;
}

void TestMeasureLines::pressesThatDoNotMeasure()
{
    QFETCH(bool, measuring);
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(bool, panned);
    m_tool.measuring = measuring;
    double focal[3];
    m_canvas->GetCamera()->GetFocalPoint(focal);
    Move(press.x(), press.y());
    Event(vtkCommand::LeftButtonPressEvent, press.x(), press.y());
    if (press == release) {
        // The edge pan steps on its timer while the button is held.
        if (panned)
            QTRY_VERIFY_WITH_TIMEOUT(m_canvas->GetCamera()->GetFocalPoint()[0] != focal[0], kWait);
    } else {
        for (int step = 1; step <= 4; ++step)
            Move(press.x() + (release.x() - press.x()) * step / 4, press.y() + (release.y() - press.y()) * step / 4);
    }
    Event(vtkCommand::LeftButtonReleaseEvent, release.x(), release.y());
    QCOMPARE(m_canvas->GetLine()->VertexCount(), 0);
    QCOMPARE(m_canvas->GetPolyline()->VertexCount(), 0);
    QVERIFY(m_tool.lineLengths.isEmpty());
    const double* after = m_canvas->GetCamera()->GetFocalPoint();
    QCOMPARE(after[0] != focal[0] || after[1] != focal[1], panned);
    if (!measuring)
        QCOMPARE(m_style->CursorZone() == 12, false);
}

void TestMeasureLines::pathPointIsDragged()
{
    m_tool.tab = 1;
    VPolyline* path = m_canvas->GetPolyline();
    Click(60, 100);
    Click(220, 100);
    QCOMPARE(path->VertexCount(), 2);
    double focal[3];
    m_canvas->GetCamera()->GetFocalPoint(focal);
    Move(220, 100);
    QCOMPARE(m_style->CursorZone(), 11);
    m_state->dragLengths.clear();
    Event(vtkCommand::LeftButtonPressEvent, 220, 100);
    for (int step = 1; step <= 4; ++step)
        Move(220, 100 + 10 * step);
    Event(vtkCommand::LeftButtonReleaseEvent, 220, 140);
    // The point moved with the pointer, the map did not; no point was added.
    QCOMPARE(path->VertexCount(), 2);
    const QPointF moved = World(Renderer(), 220, 140);
    QCOMPARE(path->MapVertices().at(1).x, moved.x());
    QCOMPARE(path->MapVertices().at(1).y, moved.y());
    QCOMPARE(m_canvas->GetCamera()->GetFocalPoint()[0], focal[0]);
    QCOMPARE(m_canvas->GetCamera()->GetFocalPoint()[1], focal[1]);
    QVERIFY(!m_state->dragLengths.isEmpty());
    QVERIFY(Near(m_state->dragLengths.last(), GreatCircle(At(60, 100), At(220, 140))));
}

QMX_CANVAS_TEST_MAIN(TestMeasureLines)
#include "tst_measurelines.moc"
