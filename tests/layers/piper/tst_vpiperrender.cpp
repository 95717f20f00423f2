// A Piper layer drawn by its visual into an off-screen render window at one
// map unit per pixel: the well's green symbol, the station's blue one and
// the selection marker around a selected well, with the background between
// them; the picture is kept under test-output/.
#include "layers/piper/vpiper.h"
#include "layers/piper/zpiper.h"
#include "piperstifffixture.h"
#include "qmxtest.h"

#include <QImage>
#include <QPainter>

#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkProp.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkUnsignedCharArray.h>

using qmxtest::ChemistryState;

namespace {

// Used both as pixels and as map units, which is right only while the scale stays at one unit per
// pixel. It is even, so its halves are whole.
constexpr int kSize = 400;

class FixedView : public VPiper
{
public:
    using VPiper::VPiper;
    double WorldUnitsPerPixel(double) override { return 1; }
    void GetViewExtent(double& xmin, double& xmax, double& ymin, double& ymax) override
    {
        // The view runs from -200 to 200 on both axes, the same square the camera is set to show
        // below.
        xmin = ymin = -kSize / 2;
        xmax = ymax = kSize / 2;
    }
};

void AddSite(ZPiper& piper, const QString& id, double x, double y, bool selected)
{
    PiperSite site;
    site.siteId = id;
    site.siteType = id.startsWith(QLatin1Char('S')) ? 1 : 0;
    site.x = site.displayX = x;
    site.y = site.displayY = y;
    site.selected = selected;
    piper.sites.insert(id, site);
}

// A white frame of 3 pixels: the selection marker's texture.
QImage Frame()
{
    // Transparent inside, so the symbol under the marker stays visible and only the frame adds
    // white.
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(0, 0, 32, 3, Qt::white);
    painter.fillRect(0, 29, 32, 3, Qt::white);
    painter.fillRect(0, 0, 3, 32, Qt::white);
    painter.fillRect(29, 0, 3, 32, Qt::white);
    return image;
}

} // namespace

class TestVPiperRender : public QObject
{
    Q_OBJECT
private slots:
    void symbolsAndSelectionMarker();
};

void TestVPiperRender::symbolsAndSelectionMarker()
{
    ChemistryState chemistry;
    qmxtest::UserState user(1, 1, {});
    // The marker image has to be in the user state before Refresh builds the marker from it.
    user.markerImages[XWellsState::SelectionSquare] = Frame();
    ZPiper piper;
    piper.opacity = 100;
    AddSite(piper, QStringLiteral("W1"), -100, 0, false);
    AddSite(piper, QStringLiteral("S2"), 100, 0, false);
    // The three sites lie 100 units left of, right of and above the centre, too far apart for
    // their symbols or the marker to touch.
    AddSite(piper, QStringLiteral("W3"), 0, 100, true);
    FixedView visual(&piper);
    QVERIFY(visual.Refresh(false));

    vtkNew<vtkRenderer> renderer;
    renderer->SetBackground(0, 0, 0);
    // The props are handed over collection by collection, without regard to what each holds.
    // InitTraversal has to come first, since GetNextProp continues from the collection's own
    // cursor and returns null at the end.
    for (int c = 0; c < 4; ++c) {
        vtkPropCollection* props = visual.GetCollection(c);
        props->InitTraversal();
        while (vtkProp* prop = props->GetNextProp())
            renderer->AddViewProp(prop);
    }
    vtkNew<vtkRenderWindow> window;
    // Must be set before the first Render, which would otherwise open a window on the screen.
    window->SetOffScreenRendering(1);
    window->SetSize(kSize, kSize);
    window->AddRenderer(renderer);
    vtkCamera* camera = renderer->GetActiveCamera();
    camera->ParallelProjectionOn();
    // The camera looks straight down the z axis at the layer's own depth, with y upwards, so map x
    // and y become picture columns and rows without any turn.
    camera->SetFocalPoint(0, 0, visual.Depth());
    camera->SetPosition(0, 0, 1000);
    camera->SetViewUp(0, 1, 0);
    // The parallel scale is half the height of the view in map units: 200 units for 200 pixels
    // gives the one unit per pixel that the visual assumes.
    camera->SetParallelScale(kSize / 2);
    // Needs the props and the camera in place: it fits the near and far planes to them, and a prop
    // outside those planes would not be drawn.
    renderer->ResetCameraClippingRange();
    window->Render();

    vtkNew<vtkUnsignedCharArray> pixels;
    // The corners are inclusive, hence kSize - 1. The array holds three bytes per pixel, row after
    // row.
    window->GetPixelData(0, 0, kSize - 1, kSize - 1, 1, pixels);
    QImage image(kSize, kSize, QImage::Format_RGB888);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const unsigned char* p = pixels->GetPointer(3 * (y * kSize + x));
            // The rows of the window start at the bottom and those of QImage at the top, so row 0
            // goes to row 399.
            image.setPixel(x, kSize - 1 - y, qRgb(p[0], p[1], p[2]));
        }
    image.save(qmxtest::TestOutputDir() + QStringLiteral("/vpiper_layer.png"));

    // Map point (x, y) to the picture's pixel.
    const auto at = [&](double x, double y) {
        // Applies the same flip to map points: (0, 100) is column 200, row 200 - 1 - 100 = 99.
        return QColor(image.pixel(int(kSize / 2 + x), int(kSize / 2 - 1 - y)));
    };
    const QColor well = at(-100, 0);
    // Only the leading colour and its margin are tested, so the exact shade may vary with the
    // renderer.
    QVERIFY2(well.green() > 100 && well.green() > well.red() + 40 && well.green() > well.blue() + 40,
             qPrintable(well.name()));
    const QColor station = at(100, 0);
    QVERIFY2(station.blue() > 100 && station.blue() > station.red() + 40 && station.blue() > station.green() + 40,
             qPrintable(station.name()));
    // The marker's frame lies 15 units from the centre, beyond the symbol's
    // half-size of 8.
    const QColor marker = at(15, 100);
    QVERIFY2(marker.red() > 150 && marker.green() > 150 && marker.blue() > 150, qPrintable(marker.name()));
    // Halfway between the centre and W3, 50 units from the nearest site and clear of its marker,
    // so the black background must show.
    const QColor between = at(0, 50);
    QVERIFY2(between.red() < 30 && between.green() < 30 && between.blue() < 30, qPrintable(between.name()));
}

QMX_TEST_MAIN(TestVPiperRender)
#include "tst_vpiperrender.moc"
