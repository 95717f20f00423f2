// The measure tool in the rubber-band zoom and selection styles: a click
// starts the straight line, its end follows the pointer and the next click
// fixes it; on the Path tab each click adds a point and a right click over
// the path's hand cursor takes the last one away.
#include "canvastest.h"

#include "map/vpolyline.h"
#include "map/xinteractorstylerubberbandzoom.h"
#include "map/xinteractorstyleselection.h"
#include "map/xinteractorstyletrackball.h"
#include "map/xmeasuretool.h"
#include "map/xvtkcommand.h"

#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include <memory>

namespace {
const int kWait = 30000;

// Reports itself as measuring and shown at all times, so the styles take clicks as measuring
// clicks without a real tool window. The tab field chooses what a click builds: 0 the straight
// line, 1 the path.
class FakeMeasureTool : public XMeasureTool
{
public:
    bool IsMeasuring() const override { return true; }
    int CurrentTab() const override { return tab; }
    bool IsShown() const override { return true; }
    // Each report is appended rather than overwritten, so last() is the newest length. At least
    // one report must have come before last() is read, because QList does not allow it on an empty
    // list.
    void setLineLength(double length) override { lineLengths << length; }
    void setPathLength(double length) override { pathLengths << length; }

    int tab = 0;
    QList<double> lineLengths;
    QList<double> pathLengths;
};

// Turns a display pixel into map x under the current view, dividing by the homogeneous fourth
// component. The result matches a stored vertex only while the view is the one in which the vertex
// was clicked.
double WorldX(vtkRenderer* renderer, double x, double y)
{
    renderer->SetDisplayPoint(x, y, 1.0);
    renderer->DisplayToWorld();
    const double* w = renderer->GetWorldPoint();
    return w[0] / w[3];
}
} // namespace

class TestRubberBandRuler : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void lineStartsFollowsAndEnds_data();
    void lineStartsFollowsAndEnds();
    void pathLosesItsLastPoint_data();
    void pathLosesItsLastPoint();

private:
    void Columns();
    void UseRowStyle();
    // Follows the static tool number, so it is right only after UseRowStyle() has set it. Any
    // value other than 1 yields the selection style.
    XInteractorStyleRubberBandZoom* Style() const
    {
        return XMapState::currentTool == 1 ? m_zoom : m_selection;
    }
    void Event(unsigned long event, int x, int y) { SendCanvasEvent(m_canvas, event, x, y); }
    void Move(int x, int y) { Event(vtkCommand::MouseMoveEvent, x, y); }
    // The move comes first so that the style has seen the pointer at this place before the button
    // goes down.
    void Click(int x, int y)
    {
        Move(x, y);
        Event(vtkCommand::LeftButtonPressEvent, x, y);
        Event(vtkCommand::LeftButtonReleaseEvent, x, y);
    }
    vtkRenderer* Renderer() const { return m_canvas->GetRenderer(); }

    // The state and the map are owned here; the raw pointers below are borrowed from the map and
    // are dead once it is reset.
    std::unique_ptr<RecordingMapState> m_state;
    std::unique_ptr<StyledCanvas> m_map;
    XCanvas3D* m_canvas = nullptr;
    XInteractorStyleTrackball* m_trackball = nullptr;
    XInteractorStyleRubberBandZoom* m_zoom = nullptr;
    XInteractorStyleSelection* m_selection = nullptr;
    FakeMeasureTool m_tool;
};

void TestRubberBandRuler::initTestCase()
{
    m_state = std::make_unique<RecordingMapState>();
    m_map = std::make_unique<StyledCanvas>();
    QVERIFY(m_map->Show(300, 200, true));
    m_canvas = m_map->canvas.get();
    m_trackball = m_map->style;
    m_zoom = m_map->zoom;
    m_selection = m_map->selection;
    // The static pointer refers to a member of this object, so cleanupTestCase() has to clear it
    // before the object goes.
    XMapState::measureTool = &m_tool;
}

void TestRubberBandRuler::init()
{
    // About 100 km across, in California.
    m_canvas->SetView(-13100000, 4400000, 50000);
    // Runs before every data row. The finished flag is reset along with the points, since it
    // decides whether the next click ends a line or starts one.
    for (VPolyline* line : {m_canvas->GetLine(), m_canvas->GetPolyline()}) {
        line->ClearVertices();
        line->Clear();
        line->finished = false;
    }
    // Assigning in place keeps the address that XMapState::measureTool holds, while the tab
    // returns to 0 and both length lists become empty.
    m_tool = FakeMeasureTool();
}

void TestRubberBandRuler::cleanupTestCase()
{
    XMapState::measureTool = nullptr;
    XMapState::currentTool = 0;
    m_map.reset();
    m_canvas = nullptr;
    m_trackball = nullptr;
    m_zoom = nullptr;
    m_selection = nullptr;
    m_state.reset();
}

void TestRubberBandRuler::Columns()
{
    QTest::addColumn<int>("tool");
    QTest::newRow("zoom") << 1;
    QTest::newRow("selection") << 2;
}

// Can be called only from a test function whose rows have the "tool" column. Resetting the zone
// and moving to the window's centre gives both rows the same starting pointer.
void TestRubberBandRuler::UseRowStyle()
{
    QFETCH(int, tool);
    XMapState::currentTool = tool;
    m_canvas->GetInteractor()->SetInteractorStyle(tool == 1 ? static_cast<vtkInteractorStyle*>(m_zoom)
                                                            : static_cast<vtkInteractorStyle*>(m_selection));
    m_canvas->ResetCursorZone();
    Move(150, 100);
}

void TestRubberBandRuler::lineStartsFollowsAndEnds_data()
{
    Columns();
}

void TestRubberBandRuler::lineStartsFollowsAndEnds()
{
    UseRowStyle();
    VPolyline* line = m_canvas->GetLine();
    Click(100, 40);
    // One click already gives two vertices, the fixed start and the end that will follow the
    // pointer. They coincide, hence the length of 0.
    QCOMPARE(line->VertexCount(), 2);
    QVERIFY(!line->finished);
    QCOMPARE(m_tool.lineLengths.last(), 0.0);

    Move(200, 150);
    QCOMPARE(line->MapVertices().at(1).x, WorldX(Renderer(), 200, 150));
    Click(200, 150);
    QVERIFY(line->finished);
    // The ends are 100 by 110 pixels apart, about 149 pixels. At 500 map units a pixel that is
    // some 74000 units, so the limit leaves ample room for the map projection's distortion.
    QVERIFY(m_tool.lineLengths.last() > 10000.0);
    QCOMPARE(line->MapVertices().at(0).x, WorldX(Renderer(), 100, 40));
    QCOMPARE(m_canvas->GetPolyline()->VertexCount(), 0);

    // The next click empties the finished line and starts another.
    Move(60, 60);
    Click(60, 60);
    QCOMPARE(line->VertexCount(), 2);
    QVERIFY(!line->finished);
    QCOMPARE(line->MapVertices().at(0).x, WorldX(Renderer(), 60, 60));
}

void TestRubberBandRuler::pathLosesItsLastPoint_data()
{
    Columns();
}

void TestRubberBandRuler::pathLosesItsLastPoint()
{
    UseRowStyle();
    m_tool.tab = 1;
    VPolyline* path = m_canvas->GetPolyline();
    const QList<QPoint> clicks = {{40, 40}, {150, 160}, {250, 60}};
    for (int i = 0; i < clicks.size(); ++i) {
        Move(clicks[i].x(), clicks[i].y());
        Click(clicks[i].x(), clicks[i].y());
        // Unlike the line, the path has no extra vertex following the pointer, so the count equals
        // the number of clicks.
        QCOMPARE(path->VertexCount(), i + 1);
    }
    QCOMPARE(m_canvas->GetLine()->VertexCount(), 0);
    const double threePoints = m_tool.pathLengths.last();

    // Away from the path a right click takes nothing away.
    Move(200, 180);
    Event(vtkCommand::RightButtonPressEvent, 200, 180);
    Event(vtkCommand::RightButtonReleaseEvent, 200, 180);
    QCOMPARE(path->VertexCount(), 3);

    // Over the first point the hand shows, and a right click there removes
    // the last point.
    Move(40, 40);
    QCOMPARE(Style()->CursorZone(), 11);
    Event(vtkCommand::RightButtonPressEvent, 40, 40);
    Event(vtkCommand::RightButtonReleaseEvent, 40, 40);
    QCOMPARE(path->VertexCount(), 2);
    // The click was on the first point, yet the second one is still at index 1, so the point
    // removed is the newest and not the one under the pointer.
    QCOMPARE(path->MapVertices().at(1).x, WorldX(Renderer(), 150, 160));
    QVERIFY(m_tool.pathLengths.last() > 0.0);
    QVERIFY(m_tool.pathLengths.last() < threePoints);
}

QMX_CANVAS_TEST_MAIN(TestRubberBandRuler)
#include "tst_rubberbandruler.moc"
