/*
 * Drives the zoom and selection styles with synthetic mouse events on a 300 by 200 canvas and
 * reads the outcome from the camera, the recorded calls and the grabbed image. Each interactive
 * test first calls Use() to install a style together with its tool number, then sends events
 * through Event() or Drag(). Init() restores the view and empties the record before every row, so
 * counts start from zero. Map positions are worked out from the view in force at that moment, so
 * expected values must be taken before a drag that zooms. The band's arithmetic is also tested
 * alone through two static functions.
 */
#include "canvastest.h"
#include "map/vobject.h"
#include "map/vtkinteractorstylerubberbandzoom1.h"
#include "map/xinteractorstylerubberbandzoom.h"
#include "map/xinteractorstyleselection.h"
#include "map/xinteractorstyletrackball.h"
#include "map/xvtkcommand.h"

#include <QDir>

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkPlaneSource.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include <memory>

namespace {
// Upper limit in milliseconds for the QTRY checks, which go on as soon as their condition holds.
const int kWait = 30000;

// Gives the pickable square an identity: a feature's ID is built from its cell number, so cell 0
// becomes "F0".
class StubVisual : public VObject
{
public:
    QString GetClassName() override { return QStringLiteral("VStation"); }
    QString GetFeatureID(vtkProp*, int cellId) override { return QStringLiteral("F%1").arg(cellId); }
};

// Records the picks and the band selections the styles hand to the tree.
class SelectionRecordingState : public RecordingMapState
{
public:
    // Reports a hit for whatever is passed in. Hover probes are recorded under a different string,
    // and Count() compares whole strings, so counting "PickProp" leaves hovering out.
    bool PickProp(VObject*, vtkProp*) override
    {
        calls << (IsHoverProbe() ? QStringLiteral("PickProp hover") : QStringLiteral("PickProp"));
        SetPicked(true);
        return true;
    }
    void SelectInRectangle(double xMin, double xMax, double yMin, double yMax) override
    {
        calls << QStringLiteral("Select");
        // The minimum corner goes in as the top left, so top() holds yMin although map y grows
        // upwards. The comparison in bandSelects() builds its expected rectangle the same way.
        rectangle = QRectF(QPointF(xMin, yMin), QPointF(xMax, yMax));
    }
    void DeselectInRectangle(double xMin, double xMax, double yMin, double yMax) override
    {
        calls << QStringLiteral("Deselect");
        rectangle = QRectF(QPointF(xMin, yMin), QPointF(xMax, yMax));
    }
    int Count(const QString& call) const { return calls.count(call); }
    QRectF rectangle;
};

// Converts a display pixel to map coordinates with the renderer's current camera; the same pixel
// gives another point after a zoom or pan.
QPointF World(vtkRenderer* renderer, double x, double y)
{
    renderer->SetDisplayPoint(x, y, 1.0);
    renderer->DisplayToWorld();
    const double* w = renderer->GetWorldPoint();
    return QPointF(w[0] / w[3], w[1] / w[3]);
}

// The tolerance is in map units and applies to each axis separately, with the limit itself
// included.
bool Near(const QPointF& a, const QPointF& b, double tolerance)
{
    return qAbs(a.x() - b.x()) <= tolerance && qAbs(a.y() - b.y()) <= tolerance;
}
} // namespace

class TestRubberBandStyles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void zoomFactor_data();
    void zoomFactor();
    void clampToWindow_data();
    void clampToWindow();

    void bandZooms_data();
    void bandZooms();
    void drawingTheBandRebuildsNoLayer();
    void bandSelects_data();
    void bandSelects();
    void edgePressPansAndSelectsNothing();
    void clickPicksTheFeature();
    void wheelRefreshesOnceAfterThePause();

private:
    void Event(unsigned long event, int x, int y, bool shift = false);
    void Use(vtkInteractorStyle* style, int tool);
    // Press at (x0, y0), a few moves to (x1, y1), release there.
    void Drag(int x0, int y0, int x1, int y1, bool shift = false);
    vtkRenderer* Renderer() const { return m_canvas->GetRenderer(); }

    // The state and the map are owned here, while the canvas and style pointers are borrowed from
    // the map. The canvas is given m_feature as a raw pointer, so the visual has to stay alive
    // while the canvas may use it; cleanupTestCase() destroys the map first.
    std::unique_ptr<SelectionRecordingState> m_state;
    std::unique_ptr<StyledCanvas> m_map;
    XCanvas3D* m_canvas = nullptr;
    XInteractorStyleTrackball* m_trackball = nullptr;
    XInteractorStyleRubberBandZoom* m_zoom = nullptr;
    XInteractorStyleSelection* m_selection = nullptr;
    std::unique_ptr<StubVisual> m_feature;
    vtkNew<vtkActor> m_featureActor;
    vtkNew<vtkActor> m_otherActor;
};

void TestRubberBandStyles::initTestCase()
{
    m_state = std::make_unique<SelectionRecordingState>();
    m_map = std::make_unique<StyledCanvas>();
    QVERIFY(m_map->Show(300, 200, true));
    m_canvas = m_map->canvas.get();
    m_trackball = m_map->style;
    m_zoom = m_map->zoom;
    m_selection = m_map->selection;

    // A feature square left of the centre and a square of no visual right of
    // it (the view shows 2000 map units across 200 pixels).
    AddSquare(Renderer(), m_featureActor, -1200, -600, 0.8, 0.2, 0.2);
    // At 10 map units a pixel, with the centre at pixel 150, this square spans pixels 210 to 270
    // across.
    AddSquare(Renderer(), m_otherActor, 600, 1200, 0.2, 0.6, 0.3);
    m_feature = std::make_unique<StubVisual>();
    m_canvas->AddPickEntry(m_featureActor, m_feature.get());
}

void TestRubberBandStyles::init()
{
    // Zooming and panning rows leave the camera changed, so the view is set again for every row.
    // The third argument becomes half the visible height: 1000 gives 2000 units over 200 pixels.
    m_canvas->SetView(0, 0, 1000);
    m_state->calls.clear();
    m_state->rectangle = QRectF();
}

void TestRubberBandStyles::cleanupTestCase()
{
    XMapState::currentTool = 0;
    // The map goes while the state still exists, and the borrowed pointers are cleared with it.
    m_map.reset();
    m_canvas = nullptr;
    m_trackball = nullptr;
    m_zoom = nullptr;
    m_selection = nullptr;
    m_state.reset();
}

// The tool number and the installed style have to agree: 1 goes with the zoom style and 2 with the
// selection style. The zone is reset so that nothing from the previous row's pointer position
// carries over.
void TestRubberBandStyles::Use(vtkInteractorStyle* style, int tool)
{
    XMapState::currentTool = tool;
    m_canvas->GetInteractor()->SetInteractorStyle(style);
    m_canvas->ResetCursorZone();
}

void TestRubberBandStyles::Event(unsigned long event, int x, int y, bool shift)
{
    vtkRenderWindowInteractor* interactor = m_canvas->GetInteractor();
    // The styles read position and modifier keys from the interactor, so these are set before the
    // event is invoked. The 0 is the control key and the next argument is shift; y counts up from
    // the window's bottom.
    interactor->SetEventInformation(x, y, 0, shift ? 1 : 0);
    interactor->InvokeEvent(event, nullptr);
}

void TestRubberBandStyles::Drag(int x0, int y0, int x1, int y1, bool shift)
{
    Event(vtkCommand::MouseMoveEvent, x0, y0, shift);
    Event(vtkCommand::LeftButtonPressEvent, x0, y0, shift);
    // Multiplying before dividing keeps the integer steps exact at the end: a 3 pixel drag visits
    // offsets 0, 1, 2 and 3, so the last move is already at the release point.
    for (int step = 1; step <= 4; ++step)
        Event(vtkCommand::MouseMoveEvent, x0 + (x1 - x0) * step / 4, y0 + (y1 - y0) * step / 4, shift);
    Event(vtkCommand::LeftButtonReleaseEvent, x1, y1, shift);
}

void TestRubberBandStyles::zoomFactor_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("factor");
    // Window 300 x 200.
    QTest::newRow("wider than high: across") << 200 << 50 << 1.5;
    // Only a width strictly greater than the height uses the width: 300 / 101 is about 2.97, while
    // the height would have given 200 / 100 = 2.
    QTest::newRow("one pixel wider than high") << 101 << 100 << 300.0 / 101;
    // On a tie the height decides, giving 200 / 100 = 2 and not 300 / 100 = 3.
    QTest::newRow("square: upwards") << 100 << 100 << 2.0;
    QTest::newRow("higher than wide") << 50 << 100 << 2.0;
    QTest::newRow("4 by 4 fills the window") << 4 << 4 << 50.0;
    // The sign only tells the drag's direction; the factor uses the sizes without it, 300 / 200 =
    // 1.5.
    QTest::newRow("dragged left and down") << -200 << -50 << 1.5;
    QTest::newRow("a line across") << 200 << 0 << 1.5;
    // With both sides 0 there is nothing to divide by, and 0 is returned to mean no zoom.
    QTest::newRow("no extent") << 0 << 0 << 0.0;
}

void TestRubberBandStyles::zoomFactor()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(double, factor);
    // With an expected 0 the fuzzy comparison of doubles leaves no tolerance, so that row needs
    // exactly 0.
    QCOMPARE(vtkInteractorStyleRubberBandZoom1::ZoomFactor(width, height, 300, 200), factor);
}

void TestRubberBandStyles::clampToWindow_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("clamped");
    QTest::newRow("left of the window") << -1 << 0;
    QTest::newRow("first column") << 0 << 0;
    // For a size of 300 the valid pixels are 0 to 299, so the upper limit is the size less one.
    QTest::newRow("last column") << 299 << 299;
    QTest::newRow("one past the last") << 300 << 299;
    QTest::newRow("far outside") << 5000 << 299;
}

void TestRubberBandStyles::clampToWindow()
{
    QFETCH(int, value);
    QFETCH(int, clamped);
    QCOMPARE(vtkInteractorStyleRubberBandZoom1::ClampToWindow(value, 300), clamped);
}

void TestRubberBandStyles::bandZooms_data()
{
    // QRect serves only to carry four numbers, and negative sizes are allowed. The end is computed
    // as x() + width(), because right() would be one pixel less.
    QTest::addColumn<QRect>("band"); // press (x, y), release (x + w, y + h)
    QTest::addColumn<QPoint>("end");  // where the band ends after clamping
    QTest::addColumn<double>("factor"); // 0: no zoom
    // Both sides must reach 4 pixels for a zoom, so a long band that is only 3 high still counts
    // as none.
    QTest::newRow("3 high, 200 wide: no zoom") << QRect(50, 60, 200, 3) << QPoint(250, 63) << 0.0;
    QTest::newRow("3 wide, 100 high: no zoom") << QRect(50, 40, 3, 100) << QPoint(53, 140) << 0.0;
    QTest::newRow("3 by 3, dragged down-left: no zoom") << QRect(100, 100, -3, -3) << QPoint(97, 97) << 0.0;
    QTest::newRow("4 by 4 fills the window") << QRect(150, 100, 4, 4) << QPoint(154, 104) << 50.0;
    QTest::newRow("wider than high") << QRect(40, 50, 200, 50) << QPoint(240, 100) << 1.5;
    QTest::newRow("square, dragged up-left") << QRect(250, 150, -100, -100) << QPoint(150, 50) << 2.0;
    // The release is at (500, -70), which clamps to (299, 0). The band is then 99 by 80 pixels,
    // wider than high, so the factor is 300 / 99.
    QTest::newRow("past the right and bottom edges") << QRect(200, 80, 300, -150) << QPoint(299, 0) << 300.0 / 99;
}

void TestRubberBandStyles::bandZooms()
{
    QFETCH(QRect, band);
    QFETCH(QPoint, end);
    QFETCH(double, factor);
    Use(m_zoom, 1);
    vtkCamera* camera = m_canvas->GetCamera();
    const double scale = camera->GetParallelScale();
    // Taken before the drag, since the zoom changes what a pixel maps to. It uses the clamped end:
    // in the last row the centre is pixel (249.5, 40), where the raw release point would give
    // (350, 5).
    const QPointF centre = World(Renderer(), (band.x() + end.x()) / 2.0, (band.y() + end.y()) / 2.0);
    Drag(band.x(), band.y(), band.x() + band.width(), band.y() + band.height());
    // The band's end stays readable after the release, although the band's actor is already gone.
    QCOMPARE(m_zoom->GetBandEnd()[0], end.x());
    QCOMPARE(m_zoom->GetBandEnd()[1], end.y());
    QVERIFY(!m_zoom->IsDrawingBand());
    QVERIFY(!m_zoom->GetBandActor());
    if (factor == 0.0) {
        // Neither a zoom nor a refresh.
        QCOMPARE(camera->GetParallelScale(), scale);
        QCOMPARE(m_state->Count(QStringLiteral("UpdateLayerItems")), 0);
        return;
    }
    // Zooming in divides the parallel scale by the factor, so 1.5 takes 1000 to about 666.7.
    QVERIFY2(qAbs(camera->GetParallelScale() - scale / factor) < 1e-9 * scale,
             qPrintable(QString::number(scale / camera->GetParallelScale())));
    double focal[3];
    camera->GetFocalPoint(focal);
    QVERIFY2(Near(QPointF(focal[0], focal[1]), centre, 1e-6),
             qPrintable(QStringLiteral("%1 %2 / %3 %4").arg(focal[0]).arg(focal[1]).arg(centre.x()).arg(centre.y())));
    // The zoom refreshes the layers once, at the release.
    QCOMPARE(m_state->Count(QStringLiteral("UpdateLayerItems")), 1);
    // The release has done its refresh at once, and no delayed one may be left waiting to repeat
    // it.
    QVERIFY(!m_zoom->IsUpdatePending());
}

void TestRubberBandStyles::drawingTheBandRebuildsNoLayer()
{
    Use(m_zoom, 1);
    Event(vtkCommand::MouseMoveEvent, 60, 40);
    Event(vtkCommand::LeftButtonPressEvent, 60, 40);
    // The slope of 2/3 brings the last move, at x = 240, to y = 40 + 180 * 2 / 3 = 160. The band
    // therefore spans (60, 40) to (240, 160), the corners the pixel checks below rely on.
    for (int x = 70; x <= 240; x += 10)
        Event(vtkCommand::MouseMoveEvent, x, 40 + (x - 60) * 2 / 3);
    QVERIFY(m_zoom->IsDrawingBand());
    // The band is on the overlay; the map's layers were not rebuilt and no
    // refresh waits.
    QVERIFY(m_zoom->GetBandActor());
    QVERIFY(m_canvas->GetOverlayRenderer()->HasViewProp(m_zoom->GetBandActor()));
    QCOMPARE(m_state->Count(QStringLiteral("UpdateLayerItems")), 0);
    QVERIFY(!m_zoom->IsUpdatePending());

    // The band shows on its edge rows and columns (image rows run down).
    const QImage image = m_canvas->GrabImage().convertToFormat(QImage::Format_RGB32);
    image.save(QDir(qmxtest::TestOutputDir()).filePath(QStringLiteral("rubberband-zoom.png")));
    QCOMPARE(image.size(), QSize(300, 200));
    // Event coordinates count rows from the bottom and image rows from the top, so y = 40 is read
    // from image row 159. Grey values under 80 count as the band's line.
    auto dark = [&image](int x, int y) { return qGray(image.pixel(x, image.height() - 1 - y)) < 80; };
    QVERIFY(dark(150, 40));  // bottom edge
    QVERIFY(dark(150, 160)); // top edge
    QVERIFY(dark(60, 100));  // left edge
    QVERIFY(dark(240, 100)); // right edge
    QVERIFY(!dark(150, 100)); // inside: the map as it was
    QVERIFY(!dark(150, 30));  // outside

    // Released where the last move ended, so the band keeps its size and the refresh counted next
    // comes from the zoom itself.
    Event(vtkCommand::LeftButtonReleaseEvent, 240, 160);
    QCOMPARE(m_state->Count(QStringLiteral("UpdateLayerItems")), 1);
    const QImage after = m_canvas->GrabImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(!m_canvas->GetOverlayRenderer()->HasViewProp(m_zoom->GetBandActor()));
    // The zoomed map no longer shows the band's bottom edge.
    QVERIFY(qGray(after.pixel(150, after.height() - 1 - 40)) >= 80);
}

void TestRubberBandStyles::bandSelects_data()
{
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QRect>("band");
    QTest::addColumn<QString>("call"); // empty: nothing selected
    QTest::newRow("drag selects") << false << QRect(20, 30, 120, 100) << "Select";
    // Same band as the row above with press and release swapped; it has to yield the same ordered
    // rectangle, about -1300 to -100 across and -700 to 300 up.
    QTest::newRow("drag up-left selects") << false << QRect(140, 130, -120, -100) << "Select";
    QTest::newRow("shift drag deselects") << true << QRect(20, 30, 120, 100) << "Deselect";
    QTest::newRow("4 by 4 selects") << false << QRect(100, 100, 4, 4) << "Select";
    // The 4 pixel minimum of the zoom applies here too, and to either side: 120 by 3 is treated as
    // a click.
    QTest::newRow("3 high: a click, no selection") << false << QRect(20, 30, 120, 3) << "";
    QTest::newRow("shift, 3 wide: no deselection") << true << QRect(20, 30, 3, 120) << "";
}

void TestRubberBandStyles::bandSelects()
{
    QFETCH(bool, shift);
    QFETCH(QRect, band);
    QFETCH(QString, call);
    Use(m_selection, 2);
    const QPointF a = World(Renderer(), band.x(), band.y());
    const QPointF b = World(Renderer(), band.x() + band.width(), band.y() + band.height());
    const double scale = m_canvas->GetCamera()->GetParallelScale();
    Drag(band.x(), band.y(), band.x() + band.width(), band.y() + band.height(), shift);
    // Selecting never moves the view.
    QCOMPARE(m_canvas->GetCamera()->GetParallelScale(), scale);
    QVERIFY(!m_selection->GetBandActor());
    // Both kinds are added up, so a row fails as well if the wrong call is made in addition to the
    // right one.
    const int selections = m_state->Count(QStringLiteral("Select")) + m_state->Count(QStringLiteral("Deselect"));
    if (call.isEmpty()) {
        QCOMPARE(selections, 0);
        return;
    }
    QCOMPARE(selections, 1);
    QCOMPARE(m_state->Count(call), 1);
    // The corners are sorted per axis because a drag up-left starts at the larger coordinates,
    // while the recorded rectangle runs from minimum to maximum.
    const QRectF expected(QPointF(qMin(a.x(), b.x()), qMin(a.y(), b.y())), QPointF(qMax(a.x(), b.x()), qMax(a.y(), b.y())));
    QVERIFY2(Near(m_state->rectangle.topLeft(), expected.topLeft(), 1e-6)
                 && Near(m_state->rectangle.bottomRight(), expected.bottomRight(), 1e-6),
             qPrintable(QStringLiteral("%1 %2 %3 %4")
                            .arg(m_state->rectangle.left())
                            .arg(m_state->rectangle.right())
                            .arg(m_state->rectangle.top())
                            .arg(m_state->rectangle.bottom())));
    // The selection is followed by one refresh.
    const int select = m_state->calls.indexOf(call);
    // Counting starts at the selection's own entry, so a refresh recorded before it cannot stand
    // in for the one that must follow.
    QCOMPARE(m_state->calls.mid(select).count(QStringLiteral("UpdateLayerItems")), 1);
}

void TestRubberBandStyles::edgePressPansAndSelectsNothing()
{
    Use(m_selection, 2);
    double before[3];
    m_canvas->GetCamera()->GetFocalPoint(before);
    // The top edge's middle: zone 4 pans up in steps while the button is held.
    Event(vtkCommand::MouseMoveEvent, 150, 195);
    QCOMPARE(m_selection->CursorZone(), 4);
    Event(vtkCommand::LeftButtonPressEvent, 150, 195);
    QVERIFY(!m_selection->IsDrawingBand());
    // The check keeps the event loop running while it waits, which lets the pan's timed steps
    // happen with the button still down.
    QTRY_VERIFY_WITH_TIMEOUT(m_canvas->GetCamera()->GetFocalPoint()[1] > before[1], kWait);
    Event(vtkCommand::MouseMoveEvent, 40, 20);
    Event(vtkCommand::LeftButtonReleaseEvent, 40, 20);
    // Press and release are 110 by 175 pixels apart, far more than a band needs, so it is the
    // press in the edge zone that prevents a selection.
    QCOMPARE(m_state->Count(QStringLiteral("Select")), 0);
    QCOMPARE(m_state->Count(QStringLiteral("UpdateLayerItems")), 1);
    QVERIFY(!m_selection->IsEdgePanning()); // released: no further steps
}

void TestRubberBandStyles::clickPicksTheFeature()
{
    Use(m_zoom, 1);
    const double scale = m_canvas->GetCamera()->GetParallelScale();
    // The feature square covers pixels 30..90 across and 70..130 up.
    Event(vtkCommand::MouseMoveEvent, 60, 100);
    // Drops what the hover move recorded, leaving only the calls made by the press and the
    // release.
    m_state->calls.clear();
    Event(vtkCommand::LeftButtonPressEvent, 60, 100);
    // Released on the pressed pixel, so the band has no extent and the style treats it as a click:
    // one pick, no zoom and no refresh.
    Event(vtkCommand::LeftButtonReleaseEvent, 60, 100);
    QCOMPARE(m_state->Count(QStringLiteral("PickProp")), 1);
    QCOMPARE(m_canvas->GetCamera()->GetParallelScale(), scale);
    QCOMPARE(m_state->Count(QStringLiteral("UpdateLayerItems")), 0);
}

void TestRubberBandStyles::wheelRefreshesOnceAfterThePause()
{
    Use(m_zoom, 1);
    const double scale = m_canvas->GetCamera()->GetParallelScale();
    // The map point under the pointer before the wheel turns; zooming about the pointer has to
    // leave it at the same pixel.
    const QPointF under = World(Renderer(), 60, 150);
    for (int i = 0; i < 3; ++i)
        Event(vtkCommand::MouseWheelForwardEvent, 60, 150);
    // Each wheel step divides the scale by 1.21, so three steps divide it by 1.771561 and 1000
    // becomes about 564.5.
    QVERIFY(qAbs(m_canvas->GetCamera()->GetParallelScale() - scale / std::pow(1.21, 3)) < 1e-6 * scale);
    QVERIFY(Near(World(Renderer(), 60, 150), under, 1e-6 * scale));
    QVERIFY(m_zoom->IsUpdatePending());
    // The three wheel events were sent without returning to the event loop, so the delayed refresh
    // has had no chance to run yet; the waiting check below lets it.
    QCOMPARE(m_state->Count(QStringLiteral("UpdateLayerItems")), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_state->Count(QStringLiteral("UpdateLayerItems")), 1, kWait);
    // The base maps follow with that refresh.
    QVERIFY(m_state->Count(QStringLiteral("UpdateTileLayers")) >= 1);
}

QMX_CANVAS_TEST_MAIN(TestRubberBandStyles)
#include "tst_rubberbandstyles.moc"
