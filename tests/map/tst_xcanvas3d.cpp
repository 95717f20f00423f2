/*
 * These Qt Test cases drive an XCanvas3D in a real 400 x 300 window and check its camera, its
 * pixels and the calls it makes on a recording map state. Before a test function runs, init builds
 * the state and then the canvas, which publishes its renderers and window there; cleanup destroys
 * them in the opposite order. Tests place the camera with ShowAt, add SquaresVisual objects to a
 * renderer, and read the picture back through Grab to compare single pixels. RenderCounter
 * observes the window to tell drawn frames from requested ones, and DocumentState stands in as the
 * installed document while a test needs one.
 */
#include "canvastest.h"

#include "data/xutility.h"
#include "data/zobjectdata.h"
#include "map/vobject.h"
#include "map/xcanvasmotion.h"
#include "map/xmaprenderwindow.h"
#include "map/zpoint3d.h"
#include "store/xdocumentstate.h"

#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkCamera.h>
#include <vtkInteractorStyle.h>
#include <vtkCellPicker.h>
#include <vtkLightCollection.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>

#include <QVTKOpenGLNativeWidget.h>

#include <cmath>
#include <memory>

namespace {

// The pixel checks depend on this 4:3 size. A parallel scale is half the view height in map units,
// so scale 15000 gives 2 * 15000 / 300 = 100 map units per pixel and a view 40000 units wide.
constexpr int kWidth = 400;
constexpr int kHeight = 300;

// A visual of coloured squares at map points. Pickable data draws them as one
// pickable polygon mesh; otherwise they come from the square builder.
class SquaresVisual : public VObject
{
public:
    SquaresVisual(ZObjectData* data, QList<ZPoint3D> centres, double halfSide, QColor colour)
        : VObject(data), m_centres(std::move(centres)), m_halfSide(halfSide), m_colour(colour)
    {
    }

    // Rebuilds the props from the centres and ignores both arguments. It asks for no frame itself,
    // and it succeeds even with an empty list of centres.
    bool Create(bool /*render*/, int /*reserved*/) override
    {
        // Emptying the collections first lets Create be called again without leaving the earlier
        // squares beside the new ones.
        for (auto& c : m_collections)
            c->RemoveAllItems();
        const double rgb[3] = {m_colour.redF(), m_colour.greenF(), m_colour.blueF()};
        // Null data counts as not pickable. The two branches let a scene hold both kinds of prop,
        // so picking can be tested for a hit and for a miss.
        if (!m_data || !m_data->pickable) {
            AddTexturedSquares(m_collections[0], m_centres, m_halfSide, nullptr, rgb, 1.0);
            return true;
        }
        // The mesh shares the points object it is given here, so points inserted in the loop below
        // belong to the mesh without setting them again.
        vtkNew<vtkPolyData> mesh;
        vtkNew<vtkPoints> points;
        mesh->SetPoints(points);
        const double s = m_halfSide;
        for (const ZPoint3D& c : m_centres) {
            // The index of the square's first corner, taken before its four points go in: 0 for
            // the first square, 4 for the second. AddPolygonCell needs it to join the right
            // corners.
            const int first = int(points->GetNumberOfPoints());
            // The corners run counter-clockwise seen from above, starting at the lower left, and
            // share the centre's z so that the square lies flat.
            points->InsertNextPoint(c.x - s, c.y - s, c.z);
            points->InsertNextPoint(c.x + s, c.y - s, c.z);
            points->InsertNextPoint(c.x + s, c.y + s, c.z);
            points->InsertNextPoint(c.x - s, c.y + s, c.z);
            AddPolygonCell(mesh, 4, first);
        }
        vtkSmartPointer<vtkActor> actor;
        // TakeReference adopts the reference that comes with the new actor instead of adding
        // another one. The collection then keeps its own reference after the local pointer goes.
        actor.TakeReference(MakePolyDataActor(mesh, 100, 0, 0, true, rgb[0], rgb[1], rgb[2], 1, 1, 1, nullptr));
        m_collections[0]->AddItem(actor);
        return true;
    }

    QList<ZPoint3D> m_centres;
    double m_halfSide;
    QColor m_colour;
};

// Counts the renders of a window.
class RenderCounter
{
public:
    // Counting starts at construction, so frames drawn during the set-up of a test are left out.
    // The window is held as a raw pointer and must outlive the counter, whose destructor uses it.
    explicit RenderCounter(vtkRenderWindow* window) : m_window(window)
    {
        // A VTK callback is a plain function pointer, so the lambda cannot capture; the counter
        // travels as client data instead.
        m_callback->SetClientData(this);
        m_callback->SetCallback([](vtkObject*, unsigned long, void* self, void*) {
            ++static_cast<RenderCounter*>(self)->count;
        });
        // EndEvent comes at the end of a render that took place, so a request which is merely
        // noted does not raise the count. The tag is kept to remove this observer later.
        m_tag = window->AddObserver(vtkCommand::EndEvent, m_callback);
    }
    ~RenderCounter() { m_window->RemoveObserver(m_tag); }
    int count = 0;

private:
    vtkRenderWindow* m_window;
    vtkNew<vtkCallbackCommand> m_callback;
    unsigned long m_tag = 0;
};

// A document state that keeps the stop-loading flag as the application does.
class DocumentState : public XDocumentState
{
public:
    // Installs itself as the current document state and remembers the one it displaced. The
    // destructor puts that one back, so the replacement lasts exactly as long as the object and
    // instances must be nested.
    DocumentState() { m_previous = XDocumentState::Install(this); }
    ~DocumentState() override { XDocumentState::Install(m_previous); }
    void WriteGlobalData(QDataStream&) override {}
    void ReadGlobalData(QDataStream&) override {}
    void SetDefaultFolderStates() override {}
    // Counts calls, not changes: setting true and then false gives two, and so would setting false
    // twice.
    void SetStopLoading(bool stop) override
    {
        stopLoading = stop;
        ++stopCalls;
    }
    void WaitForThreads() override {}
    int stopCalls = 0;

private:
    XDocumentState* m_previous = nullptr;
};

// Accepts shaded or blended reds, since lighting may darken a square. (200, 60, 60) passes, while
// (200, 110, 0) fails because 200 is not above 2 * 110; the background (230, 230, 210) fails for
// the same reason.
bool IsRed(QRgb c)
{
    return qRed(c) > 120 && qRed(c) > 2 * qGreen(c) && qRed(c) > 2 * qBlue(c);
}

// The same test as IsRed with the blue channel leading, so no colour can satisfy both.
bool IsBlue(QRgb c)
{
    return qBlue(c) > 120 && qBlue(c) > 2 * qRed(c) && qBlue(c) > 2 * qGreen(c);
}

// Allows two steps of difference in each channel around (230, 230, 210), enough for rounding but
// far too little for a coloured square to pass.
bool IsBackground(QRgb c)
{
    return std::abs(qRed(c) - 230) <= 2 && std::abs(qGreen(c) - 230) <= 2 && std::abs(qBlue(c) - 210) <= 2;
}

// Makes a pixel readable in the failure messages of the checks that use QVERIFY2.
QString Describe(QRgb c)
{
    return QStringLiteral("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

} // namespace

// Qt Test runs the private slots as test functions, except that init and cleanup surround them and
// a slot ending in _data supplies the rows for its namesake. The helpers below are kept out of the
// slots section so that they are not run as tests.
class TestXCanvas3D : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void constructionPublishesTheCanvas();
    void rendersAKnownScene();
    void everyRenderFitsTheClippingToItsLayers();
    void worldUnitsPerPixel_data();
    void worldUnitsPerPixel();
    void viewAgreesWithTheCoordinateFunctions();
    void viewExtentIsWidenedByATenth();
    void zoomToExtentWithOneStepDoesNotRefresh();
    void zoomsReachTheDocumentState();
    void namedZoomsRefresh();
    void zoomToProjectFlies();
    void flyToSteps();
    void stopLoadingEndsAFlight();
    void refreshRendersOnce();
    void requestsOfOneActionDrawOnce();
    void aGrabShowsTheLatestRequest();
    void aPendingFrameDiesWithTheCanvas();
    void zoomToVisibleProps();
    void zoomToASmallDeepLayerLeavesRoomAbove();
    void enterAndLeave();

private:
    void ShowAt(double x, double y, double scale);
    QImage Grab(const QString& name);

    // Declared before the canvas so that member destruction, which runs backwards, also takes the
    // canvas down while the state still exists.
    std::unique_ptr<RecordingMapState> m_state;
    std::unique_ptr<XCanvas3D> m_canvas;
};

// The state has to exist first because the canvas registers itself with it while being
// constructed.
void TestXCanvas3D::init()
{
    m_state = std::make_unique<RecordingMapState>();
    m_canvas = std::make_unique<XCanvas3D>();
    m_canvas->resize(kWidth, kHeight);
    m_canvas->show();
    // The window must be on screen before the first render; the generous limit of 30 seconds is
    // for slow machines.
    QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get(), 30000));
    m_canvas->GetRenderWindow()->Render();
    // The view scale factors depend on the size of the window, so they are taken after it has been
    // shown and drawn.
    m_state->UpdateViewScale();
}

// The canvas clears its pointers in the state as it goes, so it must be destroyed first. Tests
// that have already reset the canvas are no problem, as resetting an empty pointer does nothing.
void TestXCanvas3D::cleanup()
{
    m_canvas.reset();
    m_state.reset();
}

// Centres the view on a map point. The scale is the parallel scale, half the window height in map
// units; the state's factors are renewed afterwards so that view bounds read next match the new
// camera.
void TestXCanvas3D::ShowAt(double x, double y, double scale)
{
    m_canvas->SetView(x, y, scale);
    m_state->UpdateViewScale();
}

// Reads the canvas back and keeps a copy on disk under the given name for looking at after a
// failure. A null image is returned unsaved, which is why callers test for it before reading
// pixels.
QImage TestXCanvas3D::Grab(const QString& name)
{
    const QImage image = m_canvas->GrabImage();
    if (!image.isNull())
        image.save(qmxtest::TestOutputDir() + QStringLiteral("/") + name + QStringLiteral(".png"));
    return image;
}

void TestXCanvas3D::constructionPublishesTheCanvas()
{
    XCanvas3D* canvas = m_canvas.get();
    QCOMPARE(m_state->canvas, canvas);
    QCOMPARE(m_state->camera, canvas->GetCamera());
    QCOMPARE(m_state->renderer, canvas->GetRenderer());
    QCOMPARE(m_state->overlayRenderer, canvas->GetOverlayRenderer());
    QCOMPARE(m_state->renderWindow, canvas->GetRenderWindow());
    QCOMPARE(m_state->interactor, canvas->GetInteractor());

    // The pixel arithmetic in the other tests needs parallel projection: with perspective, the
    // size of a square would change with its depth.
    QVERIFY(canvas->GetCamera()->GetParallelProjection());
    QCOMPARE(canvas->GetRenderer()->GetActiveCamera(), canvas->GetCamera());
    QVERIFY(canvas->GetRenderer()->IsA("vtkOpenGLRenderer"));
    double bg[3];
    canvas->GetRenderer()->GetBackground(bg);
    QCOMPARE(bg[0], 230.0 / 255.0);
    QCOMPARE(bg[2], 210.0 / 255.0);
    // Layer 1 is drawn over layer 0, so the overlay stays on top of the map whatever the depth of
    // the map's props.
    QCOMPARE(canvas->GetRenderer()->GetLayer(), 0);
    QCOMPARE(canvas->GetOverlayRenderer()->GetLayer(), 1);

    vtkRenderWindow* window = canvas->GetRenderWindow();
    QCOMPARE(window->GetNumberOfLayers(), 2);
    QVERIFY(window->GetLineSmoothing());
    // The overlay renderer first, then the main renderer.
    QCOMPARE(window->GetRenderers()->GetItemAsObject(0), canvas->GetOverlayRenderer());
    QCOMPARE(window->GetRenderers()->GetItemAsObject(1), canvas->GetRenderer());

    vtkRenderWindowInteractor* interactor = canvas->GetInteractor();
    QCOMPARE(interactor->GetRenderWindow(), window);
    QCOMPARE(interactor->GetPicker(), canvas->GetPicker());
    QCOMPARE(canvas->GetPicker()->GetTolerance(), 0.005);
    QCOMPARE(interactor->GetInteractorStyle(), canvas->GetTrackballStyle());
    // The light kit's lights light the map.
    QVERIFY(canvas->GetRenderer()->GetLights()->GetNumberOfItems() >= 4);
    QVERIFY(!canvas->IsMouseInside());
    QVERIFY(canvas->GetLabelProps());
    QVERIFY(canvas->GetMarkerProps());

    // Destroying the canvas early shows that it withdraws what it published, leaving no dangling
    // pointers in a state that lives on.
    m_canvas.reset();
    QVERIFY(!m_state->canvas);
    QVERIFY(!m_state->renderWindow);
}

// A layer added far below the ones drawn before shows at the next render,
// whoever asks for it: a plain render of the window fits the near and far
// planes to what the map holds then.
void TestXCanvas3D::everyRenderFitsTheClippingToItsLayers()
{
    const double unitsPerPixel = 100.0;
    // 100 units per pixel over 300 rows gives a parallel scale of 15000.
    ShowAt(0.0, 0.0, unitsPerPixel * kHeight / 2.0);
    vtkRenderer* renderer = m_canvas->GetRenderer();
    ZObjectData nearData, deepData;
    SquaresVisual nearer(&nearData, {ZPoint3D(0.0, 0.0, -20)}, 1000.0, Qt::red);
    nearer.Create(false, 1);
    nearer.AddToRenderer(renderer, false);
    // Fits the planes to the first layer alone at z -20. The layer at -9000 then lies outside that
    // range, and shows up only if the next render fits the range again.
    renderer->ResetCameraClippingRange();
    m_canvas->GetRenderWindow()->Render();
    // Far below the first, beside it; added without a render of its own.
    SquaresVisual deeper(&deepData, {ZPoint3D(5000.0, 0.0, -9000)}, 1000.0, Qt::blue);
    deeper.Create(false, 1);
    deeper.AddToRenderer(renderer, false);
    m_canvas->GetRenderWindow()->Render();
    const QImage image = Grab(QStringLiteral("xcanvas3d_deep_layer"));
    QVERIFY(!image.isNull());
    const QPoint centre(kWidth / 2, kHeight / 2);
    QVERIFY2(IsRed(image.pixel(centre)), qPrintable(Describe(image.pixel(centre))));
    // 5000 / 100 puts the deep square 50 pixels right of the centre. Both squares reach 10 pixels
    // from their middle, so they cannot cover each other.
    const QPoint deep = centre + QPoint(int(5000.0 / unitsPerPixel), 0);
    QVERIFY2(IsBlue(image.pixel(deep)), qPrintable(Describe(image.pixel(deep))));
}

void TestXCanvas3D::rendersAKnownScene()
{
    // Two places in the Central Valley, in map coordinates; one pixel is
    // 100 map units (parallel scale: half the window height in map units).
    double ax = 0, ay = 0, bx = 0, by = 0;
    // The functions take latitude before longitude and return a status, where 0 means success; x
    // and y come back through the references.
    QCOMPARE(XUtility::GeodeticToMap(36.0, -119.5, QStringLiteral("WGE"), ax, ay, QStringLiteral("WGE")), 0u);
    QCOMPARE(XUtility::GeodeticToMap(36.02, -119.45, QStringLiteral("WGE"), bx, by, QStringLiteral("WGE")), 0u);
    const double unitsPerPixel = 100.0;
    ShowAt(ax, ay, unitsPerPixel * kHeight / 2.0);

    ZObjectData redData, blueData;
    // Only the red square gets pickable data, so it is built as a polygon mesh while the blue one
    // comes from the square builder. Both drawing routes are thereby checked in one picture.
    redData.pickable = true;
    SquaresVisual red(&redData, {ZPoint3D(ax, ay, -20)}, 1000.0, Qt::red);
    SquaresVisual blue(&blueData, {ZPoint3D(bx, by, -40)}, 1000.0, Qt::blue);
    red.Create(false, 1);
    blue.Create(false, 1);
    red.AddToRenderer(m_canvas->GetRenderer(), false);
    blue.AddToRenderer(m_canvas->GetRenderer(), true);

    const QImage image = Grab(QStringLiteral("xcanvas3d_known_scene"));
    QVERIFY(!image.isNull());
    QCOMPARE(image.width(), kWidth);
    QCOMPARE(image.height(), kHeight);

    // The red square fills the centre, 20 x 20 pixels.
    const QPoint centre(kWidth / 2, kHeight / 2);
    QVERIFY2(IsRed(image.pixel(centre)), qPrintable(Describe(image.pixel(centre))));
    // The half side of 1000 units is 10 pixels: an offset of 8 is still inside and 13 is outside,
    // with a little room left for edge pixels.
    QVERIFY(IsRed(image.pixel(centre + QPoint(8, -8))));
    QVERIFY(IsBackground(image.pixel(centre + QPoint(13, 0))));
    QVERIFY(IsBackground(image.pixel(centre + QPoint(0, -13))));
    // The blue one where the map coordinates put it (image rows go down).
    const QPoint b(qRound(centre.x() + (bx - ax) / unitsPerPixel), qRound(centre.y() - (by - ay) / unitsPerPixel));
    QVERIFY2(image.rect().contains(b), qPrintable(QStringLiteral("%1, %2").arg(b.x()).arg(b.y())));
    QVERIFY2(IsBlue(image.pixel(b)), qPrintable(Describe(image.pixel(b))));
    QVERIFY(IsBlue(image.pixel(b + QPoint(7, 7))));
    QVERIFY(IsBackground(image.pixel(b + QPoint(14, 0))));
    QVERIFY(IsBackground(image.pixel(10, 10)));

    // The pick road: the picker finds the red square's prop, and the pick
    // table leads back to its visual; the blue one is not pickable.
    vtkCellPicker* picker = m_canvas->GetPicker();
    // VTK counts display rows from the bottom, so the image row is flipped: row 150 of 300 becomes
    // 149.
    QVERIFY(picker->Pick(centre.x(), kHeight - 1 - centre.y(), 0, m_canvas->GetRenderer()));
    QCOMPARE(m_canvas->FindPickedVisual(picker->GetViewProp()), static_cast<VObject*>(&red));
    // The result of the pick is left unchecked because a miss is expected here; what counts is
    // that no visual is found for the prop it leaves.
    picker->Pick(b.x(), kHeight - 1 - b.y(), 0, m_canvas->GetRenderer());
    QVERIFY(!m_canvas->FindPickedVisual(picker->GetViewProp()));

    // Taken out, the map is bare again.
    red.RemoveFromRenderer(m_canvas->GetRenderer(), false);
    blue.RemoveFromRenderer(m_canvas->GetRenderer(), true);
    const QImage bare = Grab(QStringLiteral("xcanvas3d_removed"));
    QVERIFY(IsBackground(bare.pixel(centre)));
    QVERIFY(IsBackground(bare.pixel(b)));
    // Removing a visual must also drop its entry in the pick table, or a later pick could lead to
    // a visual that no longer exists.
    QCOMPARE(m_canvas->PickTable().size(), 0);
}

// The rows run from about 1 unit per pixel (scale 150) through 100 and 6000 to about 133333 (scale
// 20000000). The depths differ too, because with parallel projection z must not affect the answer.
void TestXCanvas3D::worldUnitsPerPixel_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("z");
    QTest::newRow("street") << 150.0 << -20.0;
    QTest::newRow("county") << 15000.0 << -200.0;
    QTest::newRow("state") << 900000.0 << 0.0;
    QTest::newRow("world") << 20000000.0 << -3995.0;
}

void TestXCanvas3D::worldUnitsPerPixel()
{
    QFETCH(double, scale);
    QFETCH(double, z);
    ShowAt(-13300000.0, 4300000.0, scale);
    // With parallel projection the window's height shows twice the scale.
    const double expected = 2.0 * scale / kHeight;
    // The tolerance is relative, one part in a thousand, so that it suits both ends of the range:
    // 0.001 units for the street row and 6 for the state row.
    const double units = m_canvas->WorldUnitsPerPixel(z);
    QVERIFY2(std::abs(units - expected) <= expected * 1e-3,
             qPrintable(QStringLiteral("%1 against %2").arg(units).arg(expected)));
}

void TestXCanvas3D::viewAgreesWithTheCoordinateFunctions()
{
    // Sacramento at 10 map units a pixel.
    const double latitude = 38.5816, longitude = -121.4944;
    double x = 0, y = 0;
    QCOMPARE(XUtility::GeodeticToMap(latitude, longitude, QStringLiteral("WGE"), x, y, QStringLiteral("WGE")), 0u);
    // Scale 10 * 300 / 2 = 1500, which makes the view 4000 map units wide and 3000 high.
    ShowAt(x, y, 10.0 * kHeight / 2.0);

    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The return value is true while the view lies within the Mercator extent; the whole-world
    // case at the end of this test expects false, with the bounds clamped.
    QVERIFY(m_state->GetViewBounds(x0, y0, x1, y1, true));
    // The view is centred on the point, to the metre.
    QVERIFY(std::abs((x0 + x1) / 2.0 - x) < 1.0);
    QVERIFY(std::abs((y0 + y1) / 2.0 - y) < 1.0);
    // Its corners are the map coordinates the coordinate functions give for
    // the geodetic positions of those corners (there and back).
    double lat = 0, lon = 0, bx = 0, by = 0;
    QCOMPARE(XUtility::MapToGeodetic(x1, y1, QStringLiteral("WGE"), lat, lon, QStringLiteral("WGE")), 0u);
    // (x1, y1) is the upper right corner, so it must lie north and east of the centre. This would
    // catch swapped axes, which the round trip alone could miss.
    QVERIFY(lat > latitude && lon > longitude);
    QCOMPARE(XUtility::GeodeticToMap(lat, lon, QStringLiteral("WGE"), bx, by, QStringLiteral("WGE")), 0u);
    QVERIFY(std::abs(bx - x1) < 1.0 && std::abs(by - y1) < 1.0);
    // The view is as wide as its pixels say.
    const double upp = m_canvas->WorldUnitsPerPixel(-20.0);
    QVERIFY(std::abs((x1 - x0) - upp * kWidth) < 1.0);
    QVERIFY(std::abs((y1 - y0) - upp * kHeight) < 1.0);
    // The view scale factors: world size over parallel scale.
    QVERIFY(std::abs(m_state->viewScaleX * m_canvas->GetCamera()->GetParallelScale() - (x1 - x0)) < 1.0);
    QVERIFY(std::abs(m_state->viewScaleY * m_canvas->GetCamera()->GetParallelScale() - (y1 - y0)) < 1.0);

    // The whole world clamps to the Mercator extent.
    ShowAt(0, 0, 40000000.0);
    QVERIFY(!m_state->GetViewBounds(x0, y0, x1, y1, true));
    QCOMPARE(x0, -XMapState::kMercatorLimit);
    QCOMPARE(y1, XMapState::kMercatorLimit);
}

// Scale 1500 around (1000, 2000) shows x from -1000 to 3000 and y from 500 to 3500. A tenth of the
// width and height is added on each side, giving -1400 to 3400 and 200 to 3800.
void TestXCanvas3D::viewExtentIsWidenedByATenth()
{
    ShowAt(1000.0, 2000.0, 1500.0);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    m_state->GetViewBounds(x0, y0, x1, y1, true);
    VObject visual;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    visual.GetViewExtent(xmin, xmax, ymin, ymax);
    QVERIFY(std::abs(xmin - (x0 - (x1 - x0) / 10.0)) < 1e-6);
    QVERIFY(std::abs(xmax - (x1 + (x1 - x0) / 10.0)) < 1e-6);
    QVERIFY(std::abs(ymin - (y0 - (y1 - y0) / 10.0)) < 1e-6);
    QVERIFY(std::abs(ymax - (y1 + (y1 - y0) / 10.0)) < 1e-6);
}

void TestXCanvas3D::zoomToExtentWithOneStepDoesNotRefresh()
{
    // The last argument is the number of steps. The box is only 10 x 10 units, which brings in the
    // minimum size checked below.
    m_canvas->ZoomToExtent(100.0, 200.0, 110.0, 210.0, 1);
    double f[3];
    m_canvas->GetCamera()->GetFocalPoint(f);
    QCOMPARE(f[0], 105.0);
    QCOMPARE(f[1], 205.0);
    // As if the box were 1000 x 1000: the 4:3 window's height decides.
    const XCanvasMotion::BoxView view =
        XCanvasMotion::ViewOfBox(100.0, 200.0, 110.0, 210.0, m_state->viewScaleX, m_state->viewScaleY);
    QCOMPARE(m_canvas->GetCamera()->GetParallelScale(), view.scale);
    QVERIFY(std::abs(view.scale - 500.0) < 1e-6);
    // The whole list is compared, so an added refresh such as UpdateLayerItems would fail here.
    // Loading is stopped and heavy layers are taken out before the camera moves, but nothing is
    // reloaded.
    QCOMPARE(m_state->calls,
             (QStringList{QStringLiteral("AbortTileLoads"), QStringLiteral("RemoveHeavyLayers(render)")}));
    QVERIFY(!m_state->IsStopLoading());
}

void TestXCanvas3D::zoomsReachTheDocumentState()
{
    // Installed only within this test; its destructor restores the earlier document state before
    // cleanup runs.
    DocumentState document;
    m_canvas->ZoomToExtent(0.0, 0.0, 5000.0, 5000.0, 1);
    QVERIFY(document.documentModified);
    // Set for the zoom, cleared again by the move.
    QCOMPARE(document.stopCalls, 2);
    QVERIFY(!document.stopLoading);
    // Whatever sets the document's flag stops a flight.
    document.stopLoading = true;
    QVERIFY(m_state->IsStopLoading());
    document.stopLoading = false;
    QVERIFY(!m_state->IsStopLoading());
}

void TestXCanvas3D::namedZoomsRefresh()
{
    m_canvas->ZoomToUSA();
    double f[3];
    m_canvas->GetCamera()->GetFocalPoint(f);
    // The centre is the midpoint of the box's edges: -10666789 for x and 4589186.5 for y.
    QCOMPARE(f[0], (-14210078.0 + -7123500.0) / 2.0);
    QCOMPARE(f[1], (2293173.0 + 6885200.0) / 2.0);
    QCOMPARE(m_state->calls.count(QStringLiteral("UpdateLayerItems")), 1);
    QCOMPARE(m_state->calls.count(QStringLiteral("UpdateTileLayers")), 1);

    // Forgets the calls of the first zoom so that the complete, ordered list of the second can be
    // compared.
    m_state->calls.clear();
    m_canvas->ZoomToWorld();
    m_canvas->GetCamera()->GetFocalPoint(f);
    QCOMPARE(f[0], 0.0);
    QCOMPARE(f[1], 0.0);
    QCOMPARE(m_state->calls,
             (QStringList{QStringLiteral("AbortTileLoads"), QStringLiteral("RemoveHeavyLayers(render)"),
                          QStringLiteral("DropAerialTiles"), QStringLiteral("UpdateLayerItems"),
                          QStringLiteral("UpdateTileLayers")}));
}

// Covers both cases: with no project the camera stays put and the layers are still refreshed, with
// one the camera ends centred on the project's box.
void TestXCanvas3D::zoomToProjectFlies()
{
    // Without a known project the view stays and is refreshed.
    ShowAt(5.0, 6.0, 700.0);
    m_canvas->ZoomToProject();
    double f[3];
    m_canvas->GetCamera()->GetFocalPoint(f);
    QCOMPARE(f[0], 5.0);
    QCOMPARE(m_state->calls, (QStringList{QStringLiteral("UpdateLayerItems"), QStringLiteral("UpdateTileLayers")}));

    m_state->calls.clear();
    m_state->hasProject = true;
    const double project[4] = {-13600000.0, 4200000.0, -13300000.0, 4500000.0};
    std::copy(project, project + 4, m_state->project);
    // More than one step makes the zoom a flight, which refreshes the layers at its end, unlike
    // the single-step zoom to an extent.
    m_state->zoomSteps = 12;
    m_canvas->ZoomToProject();
    m_canvas->GetCamera()->GetFocalPoint(f);
    QCOMPARE(f[0], -13450000.0);
    QCOMPARE(f[1], 4350000.0);
    const XCanvasMotion::BoxView view =
        XCanvasMotion::ViewOfBox(project[0], project[1], project[2], project[3], m_state->viewScaleX,
                                 m_state->viewScaleY);
    QVERIFY(std::abs(m_canvas->GetCamera()->GetParallelScale() - view.scale) < 1e-6);
    // The flight refreshes, and so does the project zoom after it.
    QCOMPARE(m_state->calls.count(QStringLiteral("UpdateLayerItems")), 2);
}

void TestXCanvas3D::flyToSteps()
{
    ShowAt(0.0, 0.0, 1000.0);
    RenderCounter renders(m_canvas->GetRenderWindow());
    // Zero steps is a request to do nothing: the camera keeps its place and no frame is drawn.
    m_canvas->FlyTo(500.0, 700.0, 250.0, 0, 1000.0);
    double f[3];
    m_canvas->GetCamera()->GetFocalPoint(f);
    QCOMPARE(f[0], 0.0);
    QCOMPARE(m_canvas->GetCamera()->GetParallelScale(), 1000.0);
    QCOMPARE(renders.count, 0);

    // One step: there at once, one render.
    m_canvas->FlyTo(500.0, 700.0, 250.0, 1, 100000.0);
    m_canvas->GetCamera()->GetFocalPoint(f);
    QCOMPARE(f[0], 500.0);
    QCOMPARE(f[1], 700.0);
    QCOMPARE(m_canvas->GetCamera()->GetParallelScale(), 250.0);
    QCOMPARE(renders.count, 1);

    // Ten steps with time to spare: every step drawn.
    m_canvas->FlyTo(-500.0, 100.0, 4000.0, 10, 3000.0);
    m_canvas->GetCamera()->GetFocalPoint(f);
    QCOMPARE(f[0], -500.0);
    QCOMPARE(f[1], 100.0);
    QCOMPARE(m_canvas->GetCamera()->GetParallelScale(), 4000.0);
    QCOMPARE(renders.count, 11);

    // Ten steps in 10 ms: frames the display cannot keep up with are passed
    // over, but the camera takes every step and the last is drawn.
    renders.count = 0;
    m_canvas->FlyTo(800.0, -200.0, 600.0, 10, 10.0);
    m_canvas->GetCamera()->GetFocalPoint(f);
    QCOMPARE(f[0], 800.0);
    QCOMPARE(f[1], -200.0);
    QCOMPARE(m_canvas->GetCamera()->GetParallelScale(), 600.0);
    // The number of frames depends on the speed of the machine, so only its limits are fixed: at
    // least the last step, at most all ten.
    QVERIFY2(renders.count >= 1 && renders.count <= 10, qPrintable(QString::number(renders.count)));
    // The camera still looks straight down.
    double p[3];
    m_canvas->GetCamera()->GetPosition(p);
    // Position and focal point share x and y, so the line of sight is vertical. Moving only one of
    // the two during a flight would tilt the map.
    QCOMPARE(p[0], f[0]);
    QCOMPARE(p[1], f[1]);
}

// Works out beforehand where the camera should be after four of ten steps and expects an
// interrupted flight to stay exactly there, neither finishing nor going back.
void TestXCanvas3D::stopLoadingEndsAFlight()
{
    ShowAt(0.0, 0.0, 1000.0);
    XCanvasMotion::CameraPose pose;
    m_canvas->GetCamera()->GetFocalPoint(pose.focal);
    m_canvas->GetCamera()->GetPosition(pose.position);
    pose.parallelScale = 1000.0;
    const int steps = 10;
    for (int i = 0; i < 4; ++i)
        pose = XCanvasMotion::FlyStep(pose, 9000.0, -3000.0, 100.0, steps - i);

    // The flag reads as set after the fourth step.
    m_state->checks = 0;
    // Three checks read the flag as clear and the fourth as set. The flight checks once after each
    // step, so it ends with four steps taken and four checks counted.
    m_state->stopAfterChecks = 3;
    m_canvas->FlyTo(9000.0, -3000.0, 100.0, steps, 20.0);
    double f[3];
    m_canvas->GetCamera()->GetFocalPoint(f);
    QCOMPARE(f[0], pose.focal[0]);
    QCOMPARE(f[1], pose.focal[1]);
    QCOMPARE(m_canvas->GetCamera()->GetParallelScale(), pose.parallelScale);
    QCOMPARE(m_state->checks, 4);
}

void TestXCanvas3D::refreshRendersOnce()
{
    ShowAt(0.0, 0.0, 50000.0);
    ZObjectData data;
    std::vector<std::unique_ptr<SquaresVisual>> visuals;
    // Starts as true so that the test fails if the callback is never called.
    bool eachChangeDuringUpdate = true;
    // Stands in for the layers' own update and runs inside RefreshAllLayers. It passes on
    // renderEachChange as it finds it, which must be off during the update; otherwise 50 layers
    // could ask for a frame at every add and opacity change.
    m_state->onUpdateLayerItems = [&] {
        eachChangeDuringUpdate = m_state->renderEachChange;
        // Each layer rebuilds and adds itself with the usual render flag.
        for (int i = 0; i < 50; ++i) {
            auto v = std::make_unique<SquaresVisual>(&data, QList<ZPoint3D>{ZPoint3D(i * 500.0, 0, -20)}, 100.0,
                                                     Qt::red);
            v->Create(false, m_state->renderEachChange);
            v->AddToRenderer(m_canvas->GetRenderer(), m_state->renderEachChange);
            v->SetOpacity(m_canvas->GetRenderer(), 0.5, m_state->renderEachChange);
            // The visuals must outlive the callback, since their props are counted in the renderer
            // and removed after the refresh.
            visuals.push_back(std::move(v));
        }
    };
    RenderCounter renders(m_canvas->GetRenderWindow());
    m_canvas->RefreshAllLayers();
    QCOMPARE(renders.count, 1);
    QVERIFY(!eachChangeDuringUpdate);
    // The flag has to be on again afterwards, or later single changes would not show.
    QVERIFY(m_state->renderEachChange);
    QCOMPARE(m_canvas->GetRenderer()->GetViewProps()->GetNumberOfItems(), 50);
    for (auto& v : visuals)
        v->RemoveFromRenderer(m_canvas->GetRenderer(), false);
}

void TestXCanvas3D::requestsOfOneActionDrawOnce()
{
    ShowAt(0.0, 0.0, 50000.0);
    vtkRenderWindow* window = m_canvas->GetRenderWindow();
    QVERIFY(window->IsA("XMapRenderWindow"));
    RenderCounter renders(window);
    ZObjectData data;
    // One action: three layers added, each asking for a frame, and a camera
    // change asking again.
    std::vector<std::unique_ptr<SquaresVisual>> visuals;
    for (int i = 0; i < 3; ++i) {
        visuals.push_back(std::make_unique<SquaresVisual>(&data, QList<ZPoint3D>{ZPoint3D(i * 500.0, 0, -20)},
                                                          100.0, Qt::red));
        visuals.back()->Create(false, 1);
        visuals.back()->AddToRenderer(m_canvas->GetRenderer(), true);
    }
    m_canvas->GetCamera()->SetParallelScale(40000.0);
    // Outside a DrawScope, Render only notes that a frame is wanted. That is why the count is
    // still zero after four requests.
    window->Render();
    QCOMPARE(renders.count, 0);
    // Drawn once the action is back in the event loop, and only once.
    QTRY_COMPARE(renders.count, 1);
    // Another pass through the event loop would bring out a second frame if the requests had been
    // queued one by one.
    QCoreApplication::processEvents();
    QCOMPARE(renders.count, 1);

    // An animation's steps are each drawn as they are asked for.
    {
        // While this object lives, Render draws immediately, so two calls add two frames to the
        // one before. The braces end the scope ahead of the check.
        const XMapRenderWindow::DrawScope now(window);
        window->Render();
        window->Render();
    }
    QCOMPARE(renders.count, 3);
    for (auto& v : visuals)
        v->RemoveFromRenderer(m_canvas->GetRenderer(), false);
}

void TestXCanvas3D::aGrabShowsTheLatestRequest()
{
    ShowAt(0.0, 0.0, 50000.0);
    QImage before = m_canvas->GrabImage();
    QVERIFY(!before.isNull());
    // Pixel (5, 5) lies in a corner of a map without props, so it shows the plain background and
    // can be compared exactly.
    QCOMPARE(before.pixelColor(5, 5), QColor(230, 230, 210));
    // Asked for and read back in the same action: the grab draws it first.
    m_canvas->GetRenderer()->SetBackground(0.0, 0.0, 1.0);
    // This request is still waiting when the image is grabbed, as the event loop has not run in
    // between. A grab that merely copied the last frame would still show the old background.
    m_canvas->GetRenderWindow()->Render();
    const QImage after = Grab(QStringLiteral("xcanvas3d_grab_after_request"));
    QCOMPARE(after.pixelColor(5, 5), QColor(0, 0, 255));
    m_canvas->GetRenderer()->SetBackground(230.0 / 255.0, 230.0 / 255.0, 210.0 / 255.0);
}

void TestXCanvas3D::aPendingFrameDiesWithTheCanvas()
{
    ShowAt(0.0, 0.0, 50000.0);
    // Leaves a frame pending on purpose; the canvas is destroyed before the event loop could draw
    // it.
    m_canvas->GetRenderWindow()->Render();
    m_canvas.reset();
    // The frame asked for is not drawn into a window that is gone.
    QCoreApplication::processEvents();
    QVERIFY(!m_state->renderWindow);
}

void TestXCanvas3D::zoomToVisibleProps()
{
    // Starts with a view only 20 units high at the origin, so the squares millions of units away
    // come into view only through the zoom.
    ShowAt(0.0, 0.0, 10.0);
    ZObjectData data;
    SquaresVisual far(&data, {ZPoint3D(-2000000.0, 3000000.0, -20), ZPoint3D(-1000000.0, 3500000.0, -20)}, 5000.0,
                      Qt::blue);
    far.Create(false, 1);
    far.AddToRenderer(m_canvas->GetRenderer(), false);
    m_canvas->ZoomToVisibleProps();
    // The zoom moves the camera without this helper's ShowAt, so the factors are renewed before
    // the bounds are read.
    m_state->UpdateViewScale();
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    m_state->GetViewBounds(x0, y0, x1, y1, true);
    for (const ZPoint3D& c : far.m_centres) {
        QVERIFY(c.x > x0 && c.x < x1);
        QVERIFY(c.y > y0 && c.y < y1);
    }
    double up[3];
    m_canvas->GetCamera()->GetViewUp(up);
    // A view-up vector along y keeps north at the top after the camera has been reset to fit the
    // props.
    QCOMPARE(up[1], 1.0);
    QCOMPARE(m_state->calls.count(QStringLiteral("UpdateLayerItems")), 1);
    QVERIFY(m_state->calls.contains(QStringLiteral("DropAerialTiles")));
    const QImage image = Grab(QStringLiteral("xcanvas3d_visible_props"));
    QVERIFY(!image.isNull());
    far.RemoveFromRenderer(m_canvas->GetRenderer(), false);
}

// Zoomed to one small prop deep down (a base map's first tile), the map
// still shows the layers that come later above it.
void TestXCanvas3D::zoomToASmallDeepLayerLeavesRoomAbove()
{
    ShowAt(0.0, 0.0, 10.0);
    vtkRenderer* renderer = m_canvas->GetRenderer();
    ZObjectData deepData, laterData;
    // The prop is 150 units wide, so a camera distance chosen from its size alone could end up
    // below a layer lying 2000 units higher.
    SquaresVisual deep(&deepData, {ZPoint3D(0.0, 0.0, -24000)}, 75.0, Qt::blue);
    deep.Create(false, 1);
    deep.AddToRenderer(renderer, false);
    m_canvas->ZoomToVisibleProps();
    SquaresVisual later(&laterData, {ZPoint3D(0.0, 0.0, -22000)}, 10.0, Qt::red);
    later.Create(false, 1);
    later.AddToRenderer(renderer, false);
    // Fits the planes to both layers. A layer behind the camera could not be brought back by this,
    // so the picture tests the camera's height.
    renderer->ResetCameraClippingRange();
    m_canvas->GetRenderWindow()->Render();
    const QImage image = Grab(QStringLiteral("xcanvas3d_small_deep_layer"));
    QVERIFY(!image.isNull());
    const QPoint centre(kWidth / 2, kHeight / 2);
    QVERIFY2(IsRed(image.pixel(centre)), qPrintable(Describe(image.pixel(centre))));
    // 100 pixels right of the centre. The small red square must have ended before this point while
    // the blue one, reaching 75 units, must still cover it, so the zoom has to be 0.75 units per
    // pixel or closer.
    const QPoint beside = centre + QPoint(kWidth / 4, 0);
    QVERIFY2(IsBlue(image.pixel(beside)), qPrintable(Describe(image.pixel(beside))));
    later.RemoveFromRenderer(renderer, false);
    deep.RemoveFromRenderer(renderer, false);
}

void TestXCanvas3D::enterAndLeave()
{
    QList<int> zones;
    // The handler receives zone 99 when the mouse enters and 0 when it leaves; the list keeps
    // their order.
    m_canvas->SetCursorZoneHandler([&](int zone) { zones << zone; });
    QEvent enter(QEvent::Enter);
    // sendEvent delivers the event before it returns and does not take ownership, so the event can
    // live on the stack and the result can be checked at once.
    QApplication::sendEvent(m_canvas.get(), &enter);
    QVERIFY(m_canvas->IsMouseInside());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_canvas.get(), &leave);
    QVERIFY(!m_canvas->IsMouseInside());
    QCOMPARE(zones, (QList<int>{99, 0}));
    // Leaving clears the coordinate texts exactly once, and entering makes no call on the state.
    QCOMPARE(m_state->calls, QStringList{QStringLiteral("ClearCoordinateTexts")});
    QCOMPARE(m_canvas->cursor().shape(), Qt::ArrowCursor);
}

QMX_CANVAS_TEST_MAIN(TestXCanvas3D)
#include "tst_xcanvas3d.moc"
