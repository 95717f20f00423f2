/*
 * Drives the map's mouse and key handling from end to end: events are sent to a shown canvas of
 * 300 by 200 pixels, and the checks read the camera, the state of the style and the calls noted by
 * a recording map state. The canvas and its two pickable squares are built once and shared by the
 * tests, and init puts back the view and empties the records before each one. Camera moves take
 * effect at once, while the refresh of the layers stays pending on a timer. Tests therefore check
 * the camera directly and wait for the refresh.
 */
#include "canvastest.h"
#include "data/xutility.h"
#include "map/vobject.h"
#include "map/xcursorzonestyle.h"
#include "map/xinteractorstyletrackball.h"
#include "map/xvtkcommand.h"

#include <QDir>
#include <QRegularExpression>
#include <QVTKOpenGLNativeWidget.h>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkPlaneSource.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include <memory>

namespace {
// Upper limit in milliseconds for the QTRY waits. They return as soon as their condition holds, so
// a long limit costs time only on failure.
const int kWait = 30000;

// A visual of a given class whose features are its cells.
class StubVisual : public VObject
{
public:
    explicit StubVisual(const QString& className) : m_className(className) {}
    QString GetClassName() override { return m_className; }
    // The feature is named after its cell alone, so cell 3 is "F3" whichever prop was hit.
    QString GetFeatureID(vtkProp*, int cellId) override { return QStringLiteral("F%1").arg(cellId); }
    // Notes the vertex and its new place rounded to whole map units, so that a test can compare it
    // as text. Returning true reports the move as done.
    bool MoveVertex(int index, const double* point) override
    {
        moves << QStringLiteral("%1 %2 %3").arg(index).arg(qRound(point[0])).arg(qRound(point[1]));
        return true;
    }
    QStringList moves;

private:
    QString m_className;
};

// Records what the styles and the pick command ask of the tree.
class PickRecordingState : public RecordingMapState
{
public:
    bool PickProp(VObject* visual, vtkProp*) override
    {
        // The suffix keeps hover probes apart from real picks, which arrive through the same
        // method.
        calls << QStringLiteral("PickProp %1%2").arg(visual->GetClassName(), IsHoverProbe() ? " hover" : "");
        // Reports a hit to the code that asked for the pick.
        SetPicked(true);
        return true;
    }
    void ShowFeatureMenu(VObject* visual, const QString& id) override
    {
        calls << QStringLiteral("FeatureMenu %1 %2").arg(visual->GetClassName(), id);
    }
    void ShowBaselineMenu(VObject*, int cellId) override { calls << QStringLiteral("BaselineMenu %1").arg(cellId); }
    void ShowSelectionMenu() override { calls << QStringLiteral("SelectionMenu"); }
    void RemoveFeature(VObject*, const QString& id) override { calls << QStringLiteral("RemoveFeature ") + id; }
    void SelectFeature(VObject*, const QString& id) override { calls << QStringLiteral("SelectFeature ") + id; }
    void DeselectFeature(VObject*, const QString& id) override { calls << QStringLiteral("DeselectFeature ") + id; }
    // Notes that a question was asked and gives the prepared answer, so no message box holds up
    // the test.
    bool AskYesNo(const QString&) override
    {
        calls << QStringLiteral("Ask");
        return answer;
    }
    void RequestElevation(double longitude, double latitude) override
    {
        calls << QStringLiteral("Elevation %1 %2").arg(longitude, 0, 'f', 3).arg(latitude, 0, 'f', 3);
    }
    // Not reset by init, so a test that depends on the answer sets it first.
    bool answer = false;

    int Count(const QString& call) const { return calls.count(call); }
    // The calls that begin with the prefix, in the order they were made. "PickProp" finds hover
    // probes and real picks alike.
    QStringList Starting(const QString& prefix) const
    {
        QStringList found;
        for (const QString& c : calls)
            if (c.startsWith(prefix))
                found << c;
        return found;
    }
};

// World x, y of a display point on the renderer.
QPointF World(vtkRenderer* renderer, double x, double y)
{
    // The depth of 1.0 does not affect x and y, because the camera looks straight down with a
    // parallel projection.
    renderer->SetDisplayPoint(x, y, 1.0);
    renderer->DisplayToWorld();
    const double* w = renderer->GetWorldPoint();
    // The world point is homogeneous, so x and y have to be divided by w.
    return QPointF(w[0] / w[3], w[1] / w[3]);
}

// The way back from World, for a point on the map plane z = 0. Display y runs upwards, as in the
// events sent to the canvas.
QPointF Display(vtkRenderer* renderer, const QPointF& world)
{
    renderer->SetWorldPoint(world.x(), world.y(), 0.0, 1.0);
    renderer->WorldToDisplay();
    const double* d = renderer->GetDisplayPoint();
    return QPointF(d[0], d[1]);
}
} // namespace

class TestXInteractorStyleTrackball : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void edgeZones_data();
    void edgeZones();
    void zoomKeepsThePointUnderTheCursor_data();
    void zoomKeepsThePointUnderTheCursor();
    void dragPansWithTheCursor();
    void wheelBurstRebuildsOnce();
    void keyPans_data();
    void keyPans();
    void clickPicksAndHoverShowsLabel();
    void rightClickOpensTheMenus();
    void vertexHandleIsDragged();
    void removalKeyAsksFirst();
    void keysHeldWithAltOrCtrlAreNotTheMaps_data();
    void keysHeldWithAltOrCtrlAreNotTheMaps();
    void altKeysThroughTheMapWidget();
    void pauseAsksForTheElevation();

private:
    void Move(int x, int y);
    void Event(unsigned long event, int x, int y);
    vtkRenderer* Renderer() const { return m_canvas->GetRenderer(); }
    void Screenshot(const QString& name);

    std::unique_ptr<PickRecordingState> m_state;
    std::unique_ptr<StyledCanvas> m_map;
    // Borrowed from m_map, like m_style. Both are set to null when the map is destroyed.
    XCanvas3D* m_canvas = nullptr;
    XInteractorStyleTrackball* m_style = nullptr;
    // The canvas is given plain pointers to the two visuals, so they must outlive it. They are
    // members, and cleanupTestCase destroys the map first.
    std::unique_ptr<StubVisual> m_feature;
    std::unique_ptr<StubVisual> m_view;
    vtkNew<vtkActor> m_featureActor;
    vtkNew<vtkActor> m_viewActor;
};

// Creates the map state before the canvas, and cleanupTestCase destroys them in the opposite
// order, so the canvas is not left without a state.
void TestXInteractorStyleTrackball::initTestCase()
{
    m_state = std::make_unique<PickRecordingState>();
    m_map = std::make_unique<StyledCanvas>();
    QVERIFY(m_map->Show(300, 200));
    m_canvas = m_map->canvas.get();
    m_style = m_map->style;

    // A feature square left of the centre and a saved view's handle square
    // right of it, in map units (the view shows 2000 units across 200 pixels).
    AddSquare(Renderer(), m_featureActor, -1200, -600, 0.8, 0.2, 0.2);
    // At 10 units a pixel the squares cover display x from 30 to 90 and from 210 to 270. The
    // centre of the window, 150, lies on neither, and the tests use it as empty map.
    AddSquare(Renderer(), m_viewActor, 600, 1200, 0.2, 0.2, 0.8);
    m_feature = std::make_unique<StubVisual>(QStringLiteral("VStation"));
    m_view = std::make_unique<StubVisual>(QStringLiteral("VView"));
    m_canvas->AddPickEntry(m_featureActor, m_feature.get());
    m_canvas->AddPickEntry(m_viewActor, m_view.get());
}

// Update comes before the lists are cleared, so that whatever it records does not count in the
// test that follows. The picked feature is not reset here: tests that set it clear it themselves
// at their end.
void TestXInteractorStyleTrackball::init()
{
    m_canvas->SetView(0, 0, 1000);
    m_style->Update();
    m_state->calls.clear();
    m_state->stopAtTileUpdate.clear();
    m_feature->moves.clear();
    m_view->moves.clear();
}

void TestXInteractorStyleTrackball::cleanupTestCase()
{
    m_map.reset();
    m_canvas = nullptr;
    m_style = nullptr;
    m_state.reset();
}

void TestXInteractorStyleTrackball::Event(unsigned long event, int x, int y)
{
    SendCanvasEvent(m_canvas, event, x, y);
}

void TestXInteractorStyleTrackball::Move(int x, int y)
{
    Event(vtkCommand::MouseMoveEvent, x, y);
}

// Saves a picture to look at. The result is not checked.
void TestXInteractorStyleTrackball::Screenshot(const QString& name)
{
    m_canvas->GrabImage().save(QDir(qmxtest::TestOutputDir()).filePath(name));
}

// The bands along the edges are 15 pixels deep: x from 385 on is the right one, x up to 14 the
// left one. Along an edge, the outer quarters belong to the corners, limits included, so with a
// width of 400 the top edge is corner 5 up to x = 100 and corner 6 from x = 300. Zone 0 means no
// edge.
void TestXInteractorStyleTrackball::edgeZones_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("zone");
    // W = 400, H = 200; display y runs upwards.
    QTest::newRow("right edge, middle") << 399 << 100 << 1;
    QTest::newRow("right band's inner pixel") << 385 << 100 << 1;
    QTest::newRow("one pixel inside the band") << 384 << 100 << 0;
    QTest::newRow("right edge at a quarter height") << 390 << 50 << 7;
    QTest::newRow("right edge at three quarters") << 390 << 150 << 6;
    QTest::newRow("bottom edge") << 200 << 0 << 2;
    QTest::newRow("bottom band's inner pixel") << 200 << 14 << 2;
    QTest::newRow("above the bottom band") << 200 << 15 << 0;
    QTest::newRow("left edge") << 0 << 100 << 3;
    QTest::newRow("left band's inner pixel") << 14 << 100 << 3;
    QTest::newRow("top edge") << 200 << 199 << 4;
    QTest::newRow("top band's inner pixel") << 200 << 185 << 4;
    QTest::newRow("top-left corner") << 0 << 199 << 5;
    QTest::newRow("top-left, along the top") << 100 << 190 << 5;
    QTest::newRow("top, x = 0 is the left band") << 0 << 190 << 5;
    QTest::newRow("top-right, along the top") << 300 << 190 << 6;
    QTest::newRow("bottom-right, along the bottom") << 300 << 5 << 7;
    QTest::newRow("bottom-left corner") << 0 << 0 << 8;
    QTest::newRow("bottom at a quarter width") << 100 << 5 << 8;
    QTest::newRow("centre") << 200 << 100 << 0;
    // With a width of 400 the last pixel is 399, so x = 400 is outside and must not count as the
    // right edge.
    QTest::newRow("outside the window") << 400 << 100 << 0;
}

void TestXInteractorStyleTrackball::edgeZones()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, zone);
    // Takes the window size as arguments, so the table can use 400 by 200 although the canvas
    // shown is 300 by 200.
    QCOMPARE(XCursorZoneStyle::EdgeZone(x, y, 400, 200), zone);
}

void TestXInteractorStyleTrackball::zoomKeepsThePointUnderTheCursor_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<double>("factor");
    QTest::newRow("wheel in, off centre") << 37 << 150 << 1.21;
    QTest::newRow("wheel out, corner") << 0 << 0 << 1.0 / 1.21;
    QTest::newRow("far corner, strong zoom") << 299 << 199 << 8.0;
    QTest::newRow("centre") << 150 << 100 << 1.21;
}

// Takes the world point under the pixel before the zoom and projects it again afterwards: it must
// land on the same pixel.
void TestXInteractorStyleTrackball::zoomKeepsThePointUnderTheCursor()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(double, factor);
    const QPointF before = World(Renderer(), x, y);
    const double scale = m_canvas->GetCamera()->GetParallelScale();
    const int point[2] = {x, y};
    XInteractorStyleTrackball::ZoomAboutPoint(factor, point, Renderer());
    // A factor above 1 zooms in, because the parallel scale is divided by it: 1000 / 1.21 is about
    // 826.4.
    QVERIFY(qAbs(m_canvas->GetCamera()->GetParallelScale() - scale / factor) < 1e-9 * scale);
    const QPointF shown = Display(Renderer(), before);
    // To the pixel: well within a hundredth of one.
    QVERIFY2(qAbs(shown.x() - x) < 0.01 && qAbs(shown.y() - y) < 0.01,
             qPrintable(QStringLiteral("%1, %2").arg(shown.x()).arg(shown.y())));
}

void TestXInteractorStyleTrackball::dragPansWithTheCursor()
{
    const QPointF grabbed = World(Renderer(), 150, 60);
    Move(150, 60);
    // The press lands on empty map at x = 150, between the two squares, so it starts a pan and not
    // the drag of a vertex.
    Event(vtkCommand::LeftButtonPressEvent, 150, 60);
    for (int step = 1; step <= 10; ++step)
        Move(150 + 4 * step, 60 + 2 * step);
    // The moves leave a refresh pending instead of rebuilding the layers for each of the ten
    // steps.
    QVERIFY(m_style->IsUpdatePending());
    QCOMPARE(m_state->Count(QStringLiteral("UpdateLayerItems")), 0); // none while dragging
    Event(vtkCommand::LeftButtonReleaseEvent, 190, 80);
    // The point that was grabbed must now lie under the cursor, 40 pixels to the right and 20 up.
    const QPointF shown = Display(Renderer(), grabbed);
    QVERIFY2(qAbs(shown.x() - 190) < 0.5 && qAbs(shown.y() - 80) < 0.5,
             qPrintable(QStringLiteral("%1, %2").arg(shown.x()).arg(shown.y())));
    // The release refreshes at once, and once.
    QCOMPARE(m_state->Count(QStringLiteral("UpdateLayerItems")), 1);
    QVERIFY(!m_style->IsUpdatePending());
    // A drag only pans: nothing is selected.
    QVERIFY(m_state->Starting(QStringLiteral("PickProp VStation")).filter(QStringLiteral("hover")).size()
            == m_state->Starting(QStringLiteral("PickProp VStation")).size());
    // Taken after the checks, so the picture shows the map as the drag left it.
    Screenshot(QStringLiteral("trackball-drag.png"));
}

void TestXInteractorStyleTrackball::wheelBurstRebuildsOnce()
{
    const QPointF under = World(Renderer(), 60, 150);
    const double scale = m_canvas->GetCamera()->GetParallelScale();
    for (int i = 0; i < 5; ++i)
        Event(vtkCommand::MouseWheelForwardEvent, 60, 150);
    Event(vtkCommand::MouseWheelBackwardEvent, 60, 150);
    // Five steps in and one out leave four: 1.21 to the fourth is about 2.144, so the scale falls
    // from 1000 to about 466.5.
    QVERIFY(qAbs(m_canvas->GetCamera()->GetParallelScale() - scale / std::pow(1.21, 4)) < 1e-6 * scale);
    const QPointF shown = Display(Renderer(), under);
    QVERIFY(qAbs(shown.x() - 60) < 0.5 && qAbs(shown.y() - 150) < 0.5);
    // The six events were sent without returning to the event loop, so the timer that rebuilds the
    // layers has had no chance to fire. The wait below lets it run.
    QCOMPARE(m_state->Count(QStringLiteral("UpdateLayerItems")), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_state->Count(QStringLiteral("UpdateLayerItems")), 1, kWait);
    QVERIFY(!m_style->IsUpdatePending());
    // With no checked base map the base maps follow at once after each step;
    // by now that timer has run too.
    QTRY_VERIFY_WITH_TIMEOUT(!m_style->IsBasemapUpdatePending(), kWait);
    QVERIFY(m_state->Count(QStringLiteral("UpdateTileLayers")) >= 1);
}

// Shifts are in display pixels with y upwards. A straight pan is 20 pixels and a diagonal one 14
// on each axis, which is again about 20 along the diagonal. Letters are given in both cases;
// arrows have no character and are named by their key symbol.
void TestXInteractorStyleTrackball::keyPans_data()
{
    QTest::addColumn<char>("key");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QPointF>("shift");
    // How far the map moves on the screen: the view goes the other way.
    QTest::newRow("q: up-left") << 'Q' << "" << QPointF(14, -14);
    QTest::newRow("d: right") << 'd' << "" << QPointF(-20, 0);
    QTest::newRow("x: down") << 'x' << "" << QPointF(0, 20);
    QTest::newRow("a: left") << 'a' << "" << QPointF(20, 0);
    QTest::newRow("C: down-right") << 'C' << "" << QPointF(-14, 14);
    QTest::newRow("Left arrow") << '\0' << "Left" << QPointF(20, 0);
    QTest::newRow("Up arrow") << '\0' << "Up" << QPointF(0, -20);
}

void TestXInteractorStyleTrackball::keyPans()
{
    QFETCH(char, key);
    QFETCH(QString, symbol);
    QFETCH(QPointF, shift);
    const QPointF centre = World(Renderer(), 150, 100);
    vtkRenderWindowInteractor* interactor = m_canvas->GetInteractor();
    interactor->SetEventInformation(150, 100, 0, 0, key, 0, symbol.isEmpty() ? nullptr : qPrintable(symbol));
    // Letters arrive as character events and arrows as key presses, so the event sent must match
    // the way the key is described.
    interactor->InvokeEvent(symbol.isEmpty() ? vtkCommand::CharEvent : vtkCommand::KeyPressEvent, nullptr);
    const QPointF shown = Display(Renderer(), centre);
    QVERIFY2(qAbs(shown.x() - (150 + shift.x())) < 0.5 && qAbs(shown.y() - (100 + shift.y())) < 0.5,
             qPrintable(QStringLiteral("%1, %2").arg(shown.x()).arg(shown.y())));
    QVERIFY(m_style->IsUpdatePending());
    QTRY_COMPARE_WITH_TIMEOUT(m_state->Count(QStringLiteral("UpdateLayerItems")), 1, kWait);
    // The tile layers load the new view: the abort before their update
    // does not stay in force.
    QTRY_VERIFY_WITH_TIMEOUT(!m_style->IsBasemapUpdatePending(), kWait);
    // Makes sure there was a tile update at all, since the check below would also pass on an empty
    // list.
    QVERIFY(!m_state->stopAtTileUpdate.isEmpty());
    QVERIFY(!m_state->stopAtTileUpdate.contains(true));
    // The qualified name reads the flag of XMapState itself, past any override in the recording
    // class.
    QVERIFY(!m_state->XMapState::IsStopLoading());
}

void TestXInteractorStyleTrackball::clickPicksAndHoverShowsLabel()
{
    // The middle of the feature square lies at display x = 150 - 900 / 10 = 60, half way up the
    // window.
    const QPointF feature = Display(Renderer(), QPointF(-900, 0));
    Move(int(feature.x()), int(feature.y()));
    QCOMPARE(m_state->Starting(QStringLiteral("PickProp")), QStringList{QStringLiteral("PickProp VStation hover")});
    QCOMPARE(m_style->CursorZone(), 11); // the hand over a feature
    // Forgets the hover probe, so that the pick below can come only from the click.
    m_state->calls.clear();
    Event(vtkCommand::LeftButtonPressEvent, int(feature.x()), int(feature.y()));
    Event(vtkCommand::LeftButtonReleaseEvent, int(feature.x()), int(feature.y()));
    // Looks for the entry without the hover suffix. The list is searched for the whole string, so
    // a mere probe does not satisfy it.
    QVERIFY2(m_state->Starting(QStringLiteral("PickProp")).contains(QStringLiteral("PickProp VStation")),
             qPrintable(m_state->calls.join(QLatin1Char('|'))));
    // Empty map: no pick, the idle cursor.
    m_state->calls.clear();
    Move(150, 100);
    QVERIFY(m_state->Starting(QStringLiteral("PickProp")).isEmpty());
    QCOMPARE(m_style->CursorZone(), 14);
}

void TestXInteractorStyleTrackball::rightClickOpensTheMenus()
{
    const QPointF feature = Display(Renderer(), QPointF(-900, 0));
    Event(vtkCommand::RightButtonPressEvent, int(feature.x()), int(feature.y()));
    Event(vtkCommand::RightButtonReleaseEvent, int(feature.x()), int(feature.y()));
    const QStringList menus = m_state->Starting(QStringLiteral("FeatureMenu"));
    QCOMPARE(menus.size(), 1);
    // StubVisual builds the identifier from the cell that was hit. The number is left open,
    // because it depends on how the square is divided into cells.
    QVERIFY2(menus.first().startsWith(QStringLiteral("FeatureMenu VStation F")), qPrintable(menus.first()));
    QVERIFY(m_state->calls.contains(QStringLiteral("PickProp VStation"))); // selected first
    m_state->calls.clear();
    Event(vtkCommand::RightButtonPressEvent, 150, 100);
    Event(vtkCommand::RightButtonReleaseEvent, 150, 100);
    // The same click on empty map opens the general menu instead, and opens it once.
    QCOMPARE(m_state->Starting(QStringLiteral("SelectionMenu")).size(), 1);
    QVERIFY(m_state->Starting(QStringLiteral("FeatureMenu")).isEmpty());
    // A right drag zooms and opens no menu.
    m_state->calls.clear();
    const double scale = m_canvas->GetCamera()->GetParallelScale();
    Event(vtkCommand::RightButtonPressEvent, 150, 100);
    Move(150, 130);
    Event(vtkCommand::RightButtonReleaseEvent, 150, 130);
    // Dragging 30 pixels upwards zooms in, which shows as a smaller parallel scale.
    QVERIFY(m_canvas->GetCamera()->GetParallelScale() < scale);
    QVERIFY(m_state->Starting(QStringLiteral("SelectionMenu")).isEmpty());
}

// Follows a vertex from hover to release. The move alone must choose the visual and the vertex,
// because the press that follows starts dragging what was chosen then.
void TestXInteractorStyleTrackball::vertexHandleIsDragged()
{
    const QPointF handle = Display(Renderer(), QPointF(900, 0));
    double focal[3];
    m_canvas->GetCamera()->GetFocalPoint(focal);
    Move(int(handle.x()), int(handle.y()));
    // Both squares are built alike, so the class name "VView" is what makes this one editable
    // where the "VStation" square is picked as a feature.
    QCOMPARE(m_style->EditedVisual(), m_view.get());
    QVERIFY(m_style->PickedVertexIndex() >= 0);
    const int index = m_style->PickedVertexIndex();
    Event(vtkCommand::LeftButtonPressEvent, int(handle.x()), int(handle.y()));
    // The place the vertex should reach: 10 pixels right and 5 up are 100 and 50 map units at this
    // scale.
    const QPointF target = World(Renderer(), handle.x() + 10, handle.y() + 5);
    Move(int(handle.x()) + 10, int(handle.y()) + 5);
    // One move of the mouse gives one call, and the press before it gives none.
    QCOMPARE(m_view->moves.size(), 1);
    QCOMPARE(m_view->moves.first(),
             QStringLiteral("%1 %2 %3").arg(index).arg(qRound(target.x())).arg(qRound(target.y())));
    Event(vtkCommand::LeftButtonReleaseEvent, int(handle.x()) + 10, int(handle.y()) + 5);
    double after[3];
    m_canvas->GetCamera()->GetFocalPoint(after);
    QCOMPARE(after[0], focal[0]); // the camera did not move
    QCOMPARE(after[1], focal[1]);
}

void TestXInteractorStyleTrackball::removalKeyAsksFirst()
{
    // The pick is set on the state directly, so the test does not depend on hitting the square.
    m_state->pickedOwner = m_feature.get();
    m_state->pickedFeatureID = QStringLiteral("F3");
    vtkRenderWindowInteractor* interactor = m_canvas->GetInteractor();
    auto press = [interactor](char key) {
        interactor->SetEventInformation(150, 100, 0, 0, key, 0, nullptr);
        interactor->InvokeEvent(vtkCommand::CharEvent, nullptr);
    };
    m_state->answer = false;
    press('r');
    // The filter drops other recorded calls, such as the abort of tile loads. A single "Ask" means
    // that the refusal kept the feature.
    QCOMPARE(m_state->calls.filter(QRegularExpression("^(Ask|RemoveFeature)")), QStringList{QStringLiteral("Ask")});
    m_state->calls.clear();
    m_state->answer = true;
    press('R');
    // The comparison covers the order too: the question has to come before the removal.
    QCOMPARE(m_state->calls.filter(QRegularExpression("^(Ask|RemoveFeature)")),
             (QStringList{QStringLiteral("Ask"), QStringLiteral("RemoveFeature F3")}));
    m_state->calls.clear();
    press('s');
    QCOMPARE(m_state->Starting(QStringLiteral("SelectFeature")), QStringList{QStringLiteral("SelectFeature F3")});
    // Selecting can be undone, so unlike the removal it must not ask.
    QVERIFY(!m_state->calls.contains(QStringLiteral("Ask")));
    // Nothing picked: the key removes nothing and asks nothing.
    m_state->pickedOwner = nullptr;
    m_state->pickedFeatureID.clear();
    m_state->calls.clear();
    press('r');
    QVERIFY(m_state->calls.filter(QRegularExpression("^(Ask|RemoveFeature)")).isEmpty());
    QCOMPARE(m_state->Count(QStringLiteral("AbortTileLoads")), 1); // the loads still stop
}

void TestXInteractorStyleTrackball::pauseAsksForTheElevation()
{
    Move(150, 100);
    // The second move leaves the pointer resting at x = 151, and the request comes from the pause
    // after it.
    Move(151, 100);
    QTRY_COMPARE_WITH_TIMEOUT(m_state->Starting(QStringLiteral("Elevation")).size(), 1, kWait);
    const QPointF at = World(Renderer(), 151, 100);
    double latitude = 0, longitude = 0;
    // Converts the resting point as the expected request should. Latitude comes back first here,
    // while the elevation request takes the longitude first, so swapped values would show.
    QCOMPARE(XUtility::MapToGeodetic(at.x(), at.y(), QStringLiteral("WGE"), latitude, longitude, QStringLiteral("WGE")),
             0u);
    QCOMPARE(m_state->Starting(QStringLiteral("Elevation")).first(),
             QStringLiteral("Elevation %1 %2").arg(longitude, 0, 'f', 3).arg(latitude, 0, 'f', 3));
}

void TestXInteractorStyleTrackball::keysHeldWithAltOrCtrlAreNotTheMaps_data()
{
    QTest::addColumn<char>("key");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<bool>("control");
    QTest::addColumn<bool>("alt");
    // The Report and View menus' mnemonics and the letters of shortcuts.
    QTest::newRow("Alt+R") << 'r' << "" << false << true;
    QTest::newRow("Alt+S") << 's' << "" << false << true;
    QTest::newRow("Alt+V") << 'v' << "" << false << true;
    QTest::newRow("Ctrl+R") << 'r' << "" << true << false;
    QTest::newRow("Ctrl+S") << 's' << "" << true << false;
    QTest::newRow("Alt+D") << 'd' << "" << false << true;
    QTest::newRow("Ctrl+Alt+W") << 'w' << "" << true << true;
    // Arrows come as key presses and not as characters, so this row covers the other event with a
    // modifier held.
    QTest::newRow("Ctrl+Left arrow") << '\0' << "Left" << true << false;
    QTest::newRow("Alt+Up arrow") << '\0' << "Up" << false << true;
}

// Sends each key twice, first with its modifiers and then alone. The second press proves that the
// key does something on the map, without which the silence of the first would mean little.
void TestXInteractorStyleTrackball::keysHeldWithAltOrCtrlAreNotTheMaps()
{
    QFETCH(char, key);
    QFETCH(QString, symbol);
    QFETCH(bool, control);
    QFETCH(bool, alt);
    // A picked feature and the answer yes give the keys something to act on, so that a modifier
    // being ignored would be noticed.
    m_state->pickedOwner = m_feature.get();
    m_state->pickedFeatureID = QStringLiteral("F3");
    m_state->answer = true;
    double focal[3];
    m_canvas->GetCamera()->GetFocalPoint(focal);
    vtkRenderWindowInteractor* interactor = m_canvas->GetInteractor();
    auto press = [&](bool withModifiers) {
        interactor->SetEventInformation(150, 100, withModifiers && control, 0, key, 0,
                                        symbol.isEmpty() ? nullptr : qPrintable(symbol));
        // SetEventInformation takes Ctrl and Shift but not Alt, so Alt is set on its own.
        interactor->SetAltKey(withModifiers && alt);
        interactor->InvokeEvent(symbol.isEmpty() ? vtkCommand::CharEvent : vtkCommand::KeyPressEvent, nullptr);
        // The flag stays on the interactor until it is changed, and would otherwise mark later
        // keys as held with Alt.
        interactor->SetAltKey(0);
    };
    press(true);
    // No question, no change to the feature, no pan, no refresh to come.
    QVERIFY2(m_state->calls.filter(QRegularExpression("^(Ask|RemoveFeature|SelectFeature|DeselectFeature)")).isEmpty(),
             qPrintable(m_state->calls.join(QLatin1Char('|'))));
    double after[3];
    m_canvas->GetCamera()->GetFocalPoint(after);
    QCOMPARE(after[0], focal[0]);
    QCOMPARE(after[1], focal[1]);
    QVERIFY(!m_style->IsUpdatePending());
    // Even with nothing picked, the plain removal key stops the tile loads. With a modifier held
    // not even that may happen.
    QCOMPARE(m_state->Count(QStringLiteral("AbortTileLoads")), 0);

    // The same key alone is the map's: it acts on the picked feature or pans.
    press(false);
    m_canvas->GetCamera()->GetFocalPoint(after);
    const bool moved = after[0] != focal[0] || after[1] != focal[1];
    const bool acted = !m_state->calls.filter(QRegularExpression("^(Ask|SelectFeature|DeselectFeature)")).isEmpty();
    // Either effect will do, because the table mixes keys that pan with keys that act on the
    // feature.
    QVERIFY2(moved || acted, qPrintable(m_state->calls.join(QLatin1Char('|'))));
    m_state->pickedOwner = nullptr;
    m_state->pickedFeatureID.clear();
    // Lets the refresh after a pan finish here, so that its calls do not turn up in the records of
    // the next test.
    QTRY_VERIFY_WITH_TIMEOUT(!m_style->IsUpdatePending(), kWait);
}

void TestXInteractorStyleTrackball::altKeysThroughTheMapWidget()
{
    // The user's keys on the map widget itself: Qt's modifiers reach the
    // style through the widget's interactor.
    m_state->pickedOwner = m_feature.get();
    m_state->pickedFeatureID = QStringLiteral("F3");
    // The answer is no, so the plain R below asks its question and the feature stays.
    m_state->answer = false;
    QWidget* widget = m_canvas->GetVtkWidget();
    QTest::keyClick(widget, Qt::Key_R, Qt::AltModifier);
    QTest::keyClick(widget, Qt::Key_S, Qt::AltModifier);
    QTest::keyClick(widget, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(m_state->calls.filter(QRegularExpression("^(Ask|SelectFeature)")).isEmpty(),
             qPrintable(m_state->calls.join(QLatin1Char('|'))));
    QTest::keyClick(widget, Qt::Key_R);
    // Shift is not one of the modifiers that take a key away from the map, so Shift+S still
    // selects.
    QTest::keyClick(widget, Qt::Key_S, Qt::ShiftModifier);
    // Exactly these two calls, in this order, show that the three keys with Alt or Ctrl before
    // them added nothing.
    QCOMPARE(m_state->calls.filter(QRegularExpression("^(Ask|SelectFeature)")),
             (QStringList{QStringLiteral("Ask"), QStringLiteral("SelectFeature F3")}));
    m_state->pickedOwner = nullptr;
    m_state->pickedFeatureID.clear();
}

QMX_CANVAS_TEST_MAIN(TestXInteractorStyleTrackball)
#include "tst_xinteractorstyletrackball.moc"
