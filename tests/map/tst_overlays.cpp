// The scale bar and the logo overlay: the step tables, the bar's pixels
// against the ground distance they stand for, magnification, the logo in its
// corner through resizes, the notice, attribution and period captions.
#include "canvastest.h"

#include "data/xutility.h"
#include "map/vlogo.h"
#include "map/vscale.h"

#include <QDate>

#include <vtkActor2D.h>
#include <vtkActor2DCollection.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkLogoRepresentation.h>
#include <vtkLogoWidget.h>
#include <vtkProperty2D.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTextMapper.h>
#include <vtkTextProperty.h>

#include <cmath>
#include <functional>

namespace {

// The canvas starts each test at this size, so pixel sums in the comments below use 480 by 320.
// Tests that resize start from these values too.
constexpr int kWidth = 480;
constexpr int kHeight = 320;
const QString kWGE = QStringLiteral("WGE");

// The settings the overlays read from the application.
class OverlayState : public RecordingMapState
{
public:
    int TimeStepDisplayState() const override { return display; }
    int DateCaptionFontSize() const override { return fontSize; }
    // It returns true with both dates filled, so a period is available in each test and only the
    // display state decides whether the caption appears.
    bool DisplayedPeriod(QDate& f, QDate& t) const override
    {
        f = from;
        t = to;
        return true;
    }
    int BaseMapCount() const override { return baseMaps; }

    // With these defaults no period caption is drawn and there is no base map to attribute. A test
    // changes the fields before it creates the overlay, or triggers a rebuild afterwards.
    int display = 0;
    int fontSize = 20;
    QDate from{2014, 3, 1};
    QDate to{2014, 5, 31};
    int baseMaps = 0;
};

// The scale bar's colour, (125, 173, 223), or its smoothed edge on the
// background (230, 230, 210).
bool IsBar(QRgb c)
{
    // The bar gives 223 - 125 = 98 and passes, the background gives 210 - 230 = -20 and fails. An
    // edge pixel blended evenly between them passes once the bar makes up slightly more than half
    // of it.
    return qBlue(c) - qRed(c) > 40;
}

// Finds dark or medium caption text. The background fails on its red of 230, and the bar fails
// because its red and green differ by 48.
bool IsGrey(QRgb c)
{
    return qRed(c) < 170 && std::abs(qRed(c) - qGreen(c)) < 12 && std::abs(qRed(c) - qBlue(c)) < 12;
}

// The rightmost pixel of the row (counted from the bottom, as VTK's display
// coordinates are) that passes the test; -1 when none does.
int RightmostInRow(const QImage& image, int rowFromBottom, const std::function<bool(QRgb)>& test)
{
    // QImage counts rows from the top, so the row is flipped: in an image 320 high, row 12 from
    // the bottom is y = 307.
    const int y = image.height() - 1 - rowFromBottom;
    for (int x = image.width() - 1; x >= 0; --x)
        if (test(image.pixel(x, y)))
            return x;
    return -1;
}

bool AnyIn(const QImage& image, QRect area, const std::function<bool(QRgb)>& test)
{
    // Clipping keeps pixel() inside the image, so callers may pass areas that run past an edge. An
    // area wholly outside becomes empty and gives false.
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(image.pixel(x, y)))
                return true;
    return false;
}

} // namespace

// Each test gets a new state and canvas from init(). The usual course is to set the state and the
// view, create the overlay, check its actors, and then check the pixels of a grabbed image. The
// two step tests need no view, as they call the static step functions directly.
class TestOverlays : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void metricSteps_data();
    void metricSteps();
    void imperialSteps_data();
    void imperialSteps();
    void barMatchesTheGroundDistance_data();
    void barMatchesTheGroundDistance();
    void magnificationScalesTheBar();
    void noBarWithoutAView();
    void logoSitsInTheLowerRightThroughResizes();
    void noticeAndAttribution();
    void periodCaption_data();
    void periodCaption();

private:
    // Centres the view so that display row 6 lies on the given latitude.
    void ShowAt(double latitude, double metresPerPixel);
    QImage Grab(const QString& name);
    // Ground metres from the bar's start (display (6, 6)) to display x.
    double GroundDistanceTo(double displayX);

    // Declared before the canvas, so that even without cleanup() the canvas is destroyed first and
    // the state outlives it.
    std::unique_ptr<OverlayState> m_state;
    std::unique_ptr<XCanvas3D> m_canvas;
};

void TestOverlays::init()
{
    m_state = std::make_unique<OverlayState>();
    m_canvas = std::make_unique<XCanvas3D>();
    m_canvas->resize(kWidth, kHeight);
    m_canvas->show();
    // The tests read the render window's size and compare pixels, so the window has to be on
    // screen before they go on.
    QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get(), 30000));
    m_canvas->GetRenderWindow()->Render();
}

void TestOverlays::cleanup()
{
    // The reverse of the order in init(): the canvas goes while the state it may read still
    // exists.
    m_canvas.reset();
    m_state.reset();
}

// Works in map units, which match ground metres only near the equator. SetView takes the centre
// and half the height of the view, so the centre is found by stepping from display (6, 6). At 480
// by 320 and 25 units per pixel the centre lies 234 * 25 = 5850 units right and 154 * 25 = 3850
// units up, and the half height is 4000.
void TestOverlays::ShowAt(double latitude, double unitsPerPixel)
{
    double x = 0, y = 0;
    QCOMPARE(XUtility::GeodeticToMap(latitude, -119.0, kWGE, x, y, kWGE), 0u);
    // The size comes from the render window and not from the constants, because display
    // coordinates count that window's pixels.
    const int height = m_canvas->GetRenderWindow()->GetSize()[1];
    const int width = m_canvas->GetRenderWindow()->GetSize()[0];
    // Display (6, 6) is the lower-left pixel edge plus 6 pixels.
    m_canvas->SetView(x + (width / 2.0 - 6.0) * unitsPerPixel, y + (height / 2.0 - 6.0) * unitsPerPixel,
                      unitsPerPixel * height / 2.0);
}

// Saves the picture before the caller checks it, so a failed comparison still leaves an image to
// look at. A null image is returned unsaved, and callers that need pixels have to test for it.
QImage TestOverlays::Grab(const QString& name)
{
    const QImage image = m_canvas->GrabImage();
    if (!image.isNull())
        image.save(qmxtest::TestOutputDir() + QStringLiteral("/overlays-") + name + QStringLiteral(".png"));
    return image;
}

// Turns both display points into latitude and longitude and measures the great circle between
// them. This gives the true ground length, independent of how much the projection stretches the
// map at that latitude.
double TestOverlays::GroundDistanceTo(double displayX)
{
    vtkRenderer* renderer = m_canvas->GetRenderer();
    auto toGeo = [&](double dx, double& lat, double& lon) {
        // Both points lie on display row 6, so the line measured is horizontal. The world point is
        // homogeneous, hence the division by its fourth component.
        renderer->SetDisplayPoint(dx, 6.0, 0.0);
        renderer->DisplayToWorld();
        const double* w = renderer->GetWorldPoint();
        return XUtility::MapToGeodetic(w[0] / w[3], w[1] / w[3], kWGE, lat, lon, kWGE) == 0;
    };
    double lat0 = 0, lon0 = 0, lat1 = 0, lon1 = 0;
    // A point off the map gives -1, which cannot match the expected lengths of thousands of
    // metres.
    if (!toGeo(6.0, lat0, lon0) || !toGeo(displayX, lat1, lon1))
        return -1;
    return XUtility::HaversineDistance(lat0, lon0, lat1, lon1);
}

// The rows sit around the limits between steps of 1, 2 and 5 times a power of ten. A limit itself
// belongs to the lower step: 7500 m gives 5000 m, while 7501 m gives 10 km. Labels change from
// metres to kilometres at 10 km, so 5000 m is not written as 5 km.
void TestOverlays::metricSteps_data()
{
    QTest::addColumn<double>("distance");
    QTest::addColumn<double>("length");
    QTest::addColumn<QString>("label");
    QTest::newRow("1600 km") << 1600000.0 << 2000000.0 << "2000 km";
    QTest::newRow("exactly 1500 km") << 1500000.0 << 1000000.0 << "1000 km";
    QTest::newRow("750001 m") << 750001.0 << 1000000.0 << "1000 km";
    QTest::newRow("400 km") << 400000.0 << 500000.0 << "500 km";
    QTest::newRow("160 km") << 160000.0 << 200000.0 << "200 km";
    QTest::newRow("80 km") << 80000.0 << 100000.0 << "100 km";
    QTest::newRow("36 km") << 36000.0 << 50000.0 << "50 km";
    QTest::newRow("16 km") << 16000.0 << 20000.0 << "20 km";
    QTest::newRow("7501 m") << 7501.0 << 10000.0 << "10 km";
    QTest::newRow("7500 m") << 7500.0 << 5000.0 << "5000 m";
    QTest::newRow("1600 m") << 1600.0 << 2000.0 << "2000 m";
    QTest::newRow("751 m") << 751.0 << 1000.0 << "1000 m";
    QTest::newRow("351 m") << 351.0 << 500.0 << "500 m";
    QTest::newRow("151 m") << 151.0 << 200.0 << "200 m";
    QTest::newRow("76 m") << 76.0 << 100.0 << "100 m";
    QTest::newRow("36 m") << 36.0 << 50.0 << "50 m";
    QTest::newRow("16 m") << 16.0 << 20.0 << "20 m";
    QTest::newRow("7.6 m") << 7.6 << 10.0 << "10 m";
    QTest::newRow("3.6 m") << 3.6 << 5.0 << "5 m";
    QTest::newRow("1.6 m") << 1.6 << 2.0 << "2 m";
    QTest::newRow("1.5 m") << 1.5 << 1.0 << "1 m";
    // The smallest step also catches zero, so the result is still a bar with a length.
    QTest::newRow("zero") << 0.0 << 1.0 << "1 m";
}

void TestOverlays::metricSteps()
{
    QFETCH(double, distance);
    QFETCH(double, length);
    QFETCH(QString, label);
    // The step function takes the distance by reference and replaces it with the step's length. It
    // has to run first, since the next line checks the changed value: 36000 becomes 50000 with the
    // label "50 km".
    QCOMPARE(VScale::MetricScaleStep(distance), label);
    QCOMPARE(distance, length);
}

// Distances and lengths are in feet even where the label is in miles: 500 mi is 500 * 5280 =
// 2640000. The steps go from 2000 ft straight to 1 mi, which is why 3500 ft falls back to 2000 ft
// but 3600 ft rises to 5280 ft.
void TestOverlays::imperialSteps_data()
{
    QTest::addColumn<double>("distance");
    QTest::addColumn<double>("length");
    QTest::addColumn<QString>("label");
    QTest::newRow("8000000 ft") << 8000000.0 << 10560000.0 << "2000 mi";
    QTest::newRow("exactly 7500000 ft") << 7500000.0 << 5280000.0 << "1000 mi";
    QTest::newRow("2000000 ft") << 2000000.0 << 2640000.0 << "500 mi";
    QTest::newRow("800000 ft") << 800000.0 << 1056000.0 << "200 mi";
    QTest::newRow("400000 ft") << 400000.0 << 528000.0 << "100 mi";
    QTest::newRow("160000 ft") << 160000.0 << 264000.0 << "50 mi";
    QTest::newRow("80000 ft") << 80000.0 << 105600.0 << "20 mi";
    QTest::newRow("36000 ft") << 36000.0 << 52800.0 << "10 mi";
    QTest::newRow("20000 ft") << 20000.0 << 26400.0 << "5 mi";
    QTest::newRow("8000 ft") << 8000.0 << 10560.0 << "2 mi";
    QTest::newRow("3600 ft") << 3600.0 << 5280.0 << "1 mi";
    QTest::newRow("3500 ft") << 3500.0 << 2000.0 << "2000 ft";
    QTest::newRow("800 ft") << 800.0 << 1000.0 << "1000 ft";
    QTest::newRow("400 ft") << 400.0 << 500.0 << "500 ft";
    QTest::newRow("160 ft") << 160.0 << 200.0 << "200 ft";
    QTest::newRow("80 ft") << 80.0 << 100.0 << "100 ft";
    QTest::newRow("36 ft") << 36.0 << 50.0 << "50 ft";
    QTest::newRow("16 ft") << 16.0 << 20.0 << "20 ft";
    QTest::newRow("8 ft") << 8.0 << 10.0 << "10 ft";
    QTest::newRow("4 ft") << 4.0 << 5.0 << "5 ft";
    // A distance that is already a step stays as it is.
    QTest::newRow("2 ft") << 2.0 << 2.0 << "2 ft";
    QTest::newRow("1 ft") << 1.0 << 1.0 << "1 ft";
}

void TestOverlays::imperialSteps()
{
    QFETCH(double, distance);
    QFETCH(double, length);
    QFETCH(QString, label);
    // As with the metric function, the call overwrites the distance that the next line compares.
    QCOMPARE(VScale::ImperialScaleStep(distance), label);
    QCOMPARE(distance, length);
}

// The bar's step is chosen from the ground length of 120 pixels. At 60 N a map unit covers about
// half a metre, so 101.6 units per pixel give about 50.8 m, the same as the second equator row,
// and both rows expect the same labels. The metre columns convert the labels: 26400 ft * 0.3048 =
// 8046.72 m.
void TestOverlays::barMatchesTheGroundDistance_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("unitsPerPixel");
    QTest::addColumn<QString>("metric");
    QTest::addColumn<double>("metricMetres");
    QTest::addColumn<QString>("imperial");
    QTest::addColumn<double>("imperialMetres");
    // 120 pixels spanning 1,600 km on the equator: "2000 km", about 150 pixels.
    QTest::newRow("1600 km at the equator") << 0.0 << 1600000.0 / 120 << "2000 km" << 2000000.0 << "1000 mi"
                                            << 1609344.0;
    // About 20,000 ft: "5 mi" drawn 26,400 feet long.
    QTest::newRow("5 mi at the equator") << 0.0 << 6096.0 / 120 << "5000 m" << 5000.0 << "5 mi" << 8046.72;
    // Far from the equator a map unit is much less than a metre on the ground.
    QTest::newRow("5 mi at 60 N") << 60.0 << 2.0 * 6096.0 / 120 << "5000 m" << 5000.0 << "5 mi" << 8046.72;
    // 120 pixels are 3000 units, or about 2410 m at this latitude. That picks 2000 m, and as some
    // 7900 ft it picks 2 mi.
    QTest::newRow("Central Valley") << 36.5 << 25.0 << "2000 m" << 2000.0 << "2 mi" << 3218.688;
}

void TestOverlays::barMatchesTheGroundDistance()
{
    QFETCH(double, latitude);
    QFETCH(double, unitsPerPixel);
    QFETCH(QString, metric);
    QFETCH(double, metricMetres);
    QFETCH(QString, imperial);
    QFETCH(double, imperialMetres);

    // The view has to be set before the bar is created, because the labels and ends are worked out
    // from it.
    ShowAt(latitude, unitsPerPixel);
    m_canvas->CreateScaleBar();
    VScale* bar = m_canvas->GetScaleBar();
    QVERIFY(bar);
    QVERIFY(bar->BarActor());
    QCOMPARE(bar->MetricLabel(), metric);
    QCOMPARE(bar->ImperialLabel(), imperial);
    QCOMPARE(m_canvas->GetOverlayRenderer()->GetActors2D()->IsItemPresent(bar->BarActor()) != 0, true);
    // Picking on the map must not hit the bar drawn over it.
    QVERIFY(!bar->BarActor()->GetPickable());

    // The stated distances on the ground, to within the pixel an end is
    // truncated to.
    const double metresPerPixel = GroundDistanceTo(7.0) - GroundDistanceTo(6.0);
    // An end is a whole pixel, so it may miss the stated distance by up to one pixel on the
    // ground, about 20 m in the Central Valley row. The extra one percent absorbs rounding and the
    // slight change of scale along the row.
    QVERIFY(std::fabs(GroundDistanceTo(bar->MetricEnd()) - metricMetres) <= metresPerPixel * 1.01);
    QVERIFY(std::fabs(GroundDistanceTo(bar->ImperialEnd()) - imperialMetres) <= metresPerPixel * 1.01);

    // And the rendered pixels: the metric end tick goes down from the base
    // line (rows 6 to 20), the imperial one up (rows 20 to 34).
    const QImage image = Grab(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY(!image.isNull());
    // Rows 12 and 28 each cross one half of the ticks, 8 rows away from the base line at row 20,
    // so the line's thickness cannot be taken for a tick. The 2 pixels allowed below cover line
    // width and smoothing.
    const int metricPixel = RightmostInRow(image, 12, IsBar);
    const int imperialPixel = RightmostInRow(image, 28, IsBar);
    QVERIFY2(std::abs(metricPixel - bar->MetricEnd()) <= 2,
             qPrintable(QStringLiteral("metric end %1, drawn to %2").arg(bar->MetricEnd()).arg(metricPixel)));
    QVERIFY2(std::abs(imperialPixel - bar->ImperialEnd()) <= 2,
             qPrintable(QStringLiteral("imperial end %1, drawn to %2").arg(bar->ImperialEnd()).arg(imperialPixel)));
    // The base line runs from the start tick to the longer bar's end.
    const int baseEnd = RightmostInRow(image, 20, IsBar);
    QVERIFY(std::abs(baseEnd - std::max(bar->MetricEnd(), bar->ImperialEnd())) <= 2);
    // Checks the start tick on its upper half, at x = 6 and row 30, which is y = 289 in an image
    // 320 high.
    QVERIFY(IsBar(image.pixel(6, image.height() - 1 - 30)));
}

void TestOverlays::magnificationScalesTheBar()
{
    ShowAt(0.0, 1600000.0 / 120);
    // Set before the bar is created, since the sizes and positions checked below are built with
    // the factor.
    m_state->imageMagnification = 3;
    m_canvas->CreateScaleBar();
    VScale* bar = m_canvas->GetScaleBar();
    QVERIFY(bar->BarActor());
    // The expected numbers are plain sizes times 3: a line width of 2, a font size of 13, and
    // label positions of 11, 5 and 24.
    QCOMPARE(bar->BarActor()->GetProperty()->GetLineWidth(), 6.0f);
    auto* metric = vtkTextMapper::SafeDownCast(bar->MetricLabelActor()->GetMapper());
    auto* imperial = vtkTextMapper::SafeDownCast(bar->ImperialLabelActor()->GetMapper());
    QCOMPARE(metric->GetTextProperty()->GetFontSize(), 39);
    QVERIFY(metric->GetTextProperty()->GetBold());
    QCOMPARE(imperial->GetTextProperty()->GetFontSize(), 39);
    const double* metricAt = bar->MetricLabelActor()->GetPosition();
    const double* imperialAt = bar->ImperialLabelActor()->GetPosition();
    QCOMPARE(metricAt[0], 33.0);
    QCOMPARE(metricAt[1], 15.0);
    QCOMPARE(imperialAt[1], 72.0);
    // The ends are the unmagnified display x times the factor.
    auto* mapper = bar->BarActor()->GetMapper();
    // The lines are read straight from the mapper's input, so the pipeline has to be brought up to
    // date first.
    mapper->Update();
    vtkPolyData* lines = vtkPolyData::SafeDownCast(mapper->GetInputDataObject(0, 0));
    QVERIFY(lines);
    QCOMPARE(lines->GetNumberOfLines(), vtkIdType(6));
    double p[3];
    // Point 3 is the metric end on the base line, row 20 * 3 = 60. Point 6, read into the same
    // array below, is the top of the imperial end tick, row 34 * 3 = 102.
    lines->GetPoint(3, p);
    QCOMPARE(p[0], 3.0 * bar->MetricEnd());
    QCOMPARE(p[1], 60.0);
    lines->GetPoint(6, p);
    QCOMPARE(p[0], 3.0 * bar->ImperialEnd());
    QCOMPARE(p[1], 102.0);
    // Nothing is compared with this image; it is saved for viewing.
    Grab(QStringLiteral("magnified"));
}

void TestOverlays::noBarWithoutAView()
{
    // Zoomed out so far that the reference pixels leave the map: no bar,
    // nothing drawn, and the next view builds it again.
    m_canvas->SetView(0.0, 0.0, 1.0e9);
    // Half the view's height is 1.0e9 units, so one pixel spans about 6 million units and the
    // pixels near the corner lie far outside the map. The VScale object still exists afterwards,
    // but it holds no bar actor.
    m_canvas->CreateScaleBar();
    QVERIFY(!m_canvas->GetScaleBar()->BarActor());
    QCOMPARE(m_canvas->GetOverlayRenderer()->GetActors2D()->GetNumberOfItems(), 0);
    ShowAt(36.0, 25.0);
    m_canvas->RefreshAllLayers();
    QVERIFY(m_canvas->GetScaleBar()->BarActor());
}

void TestOverlays::logoSitsInTheLowerRightThroughResizes()
{
    m_canvas->CreateLogo();
    VLogo* logo = m_canvas->GetLogo();
    QVERIFY(logo->LogoWidget());
    QVERIFY(logo->LogoWidget()->GetEnabled());
    // The widget is enabled so that it draws, but it handles no events, which leaves the mouse to
    // the map beneath it.
    QVERIFY(!logo->LogoWidget()->GetProcessEvents());
    const double* at = logo->LogoRepresentation()->GetPosition();
    // The position is a fraction of the window and not a pixel, so the logo keeps its corner when
    // the window changes size.
    QCOMPARE(at[0], 0.83);
    QCOMPARE(at[1], 0.0);

    for (const QSize& size : {QSize(kWidth, kHeight), QSize(720, 420), QSize(360, 260)}) {
        m_canvas->resize(size);
        // A resize may reach the render window late, so the test waits for the new width before it
        // renders and grabs. The first size is the one already set and passes at once.
        QTRY_COMPARE_WITH_TIMEOUT(m_canvas->GetRenderWindow()->GetSize()[0], size.width(), 30000);
        m_canvas->GetRenderWindow()->Render();
        const QImage image = Grab(QStringLiteral("logo-%1x%2").arg(size.width()).arg(size.height()));
        QCOMPARE(image.size(), size);
        // The box is the right 17 percent and bottom 10 percent of the image, measured from the
        // top as QImage does. At 480 by 320 it starts at (398, 288) and is 82 by 32 pixels.
        const int w = size.width(), h = size.height();
        // The badge's blue in the lower right corner box, none of the key
        // colour anywhere in it, and nothing of it outside the box.
        const QRect box(int(0.83 * w), int(0.9 * h), w - int(0.83 * w), h - int(0.9 * h));
        QVERIFY(AnyIn(image, box, [](QRgb c) { return qBlue(c) > 150 && qBlue(c) - qRed(c) > 60; }));
        QVERIFY(!AnyIn(image, box, [](QRgb c) { return qRed(c) < 20 && qGreen(c) < 20 && qBlue(c) < 20; }));
        // Looks for blue above the box, starting 20 pixels left of it and stopping 4 rows short of
        // its top to leave room for smoothing. The width runs past the right edge, which AnyIn
        // clips.
        QVERIFY(!AnyIn(image, QRect(int(0.83 * w) - 20, 0, w, int(0.9 * h) - 4),
                       [](QRgb c) { return qBlue(c) - qRed(c) > 60; }));
        // The notice stays centred at the bottom.
        const int noticeX = int(logo->NoticeActor()->GetPosition()[0]);
        const int noticeWidth = vtkTextMapper::SafeDownCast(logo->NoticeActor()->GetMapper())->GetWidth(m_canvas->GetRenderer());
        // One pixel of slack covers the truncation to whole pixels when the leftover width is odd.
        QVERIFY(std::abs(noticeX - (w - noticeWidth) / 2) <= 1);
    }
}

void TestOverlays::noticeAndAttribution()
{
    m_state->baseMaps = 1;
    m_canvas->CreateLogo();
    VLogo* logo = m_canvas->GetLogo();
    QVERIFY(logo->NoticeActor());
    QVERIFY(logo->AttributionActor());
    auto* attribution = vtkTextMapper::SafeDownCast(logo->AttributionActor()->GetMapper());
    QCOMPARE(QString::fromLatin1(attribution->GetInput()), QStringLiteral("(c) OpenStreetMap (and) contributors, CC-BY-SA."));
    QCOMPARE(attribution->GetTextProperty()->GetFontSize(), 11);
    const int width = m_canvas->GetRenderWindow()->GetSize()[0];
    // The text ends 3 pixels before the right edge, so its start depends on the width measured
    // with this renderer.
    QCOMPARE(int(logo->AttributionActor()->GetPosition()[0]), width - attribution->GetWidth(m_canvas->GetRenderer()) - 3);
    QCOMPARE(logo->AttributionActor()->GetPosition()[1], 6.0);
    // Holds a reference so that the actor survives its removal from the overlay. Without it the
    // last check could compare a dangling pointer, or one whose address has been reused.
    vtkSmartPointer<vtkActor2D> attributionActor = logo->AttributionActor();
    QImage image = Grab(QStringLiteral("attribution"));
    // The area covers rows 6 to 19 from the bottom, beginning where the attribution is placed.
    QVERIFY(AnyIn(image, QRect(0, image.height() - 20, image.width(), 14), IsGrey));
    // Over a dark map the captions keep a pale backing: between their
    // letters the map does not show at full strength.
    m_canvas->GetRenderer()->SetBackground(0, 0, 0);
    m_canvas->GetRenderWindow()->Render();
    image = Grab(QStringLiteral("captions-over-dark"));
    for (vtkActor2D* caption : {logo->NoticeActor(), logo->AttributionActor()}) {
        auto* mapper = vtkTextMapper::SafeDownCast(caption->GetMapper());
        const int w = mapper->GetWidth(m_canvas->GetRenderer());
        const int h = mapper->GetHeight(m_canvas->GetRenderer());
        // Flips the caption's lower left position to image rows and drops a one pixel border,
        // where smoothing would blur the count. A caption 12 high at y = 6 is sampled from y = 303
        // to 312 in an image 320 high.
        const QRect box(int(caption->GetPosition()[0]) + 1, image.height() - int(caption->GetPosition()[1]) - h + 1,
                        w - 2, h - 2);
        int pale = 0, all = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x, ++all)
                pale += qGray(image.pixel(x, y)) > 120 ? 1 : 0;
        // More than half the box has to be pale, which leaves the rest for dark letters. The
        // minimum of 100 pixels keeps a tiny box from deciding the result.
        QVERIFY2(all > 100 && pale * 2 > all, qPrintable(QStringLiteral("%1 of %2 pale").arg(pale).arg(all)));
    }

    // The last base map removed and the window resized: no attribution.
    m_state->baseMaps = 0;
    // Changing the count alone tells the overlay nothing; the resize makes it read the count
    // again. The width has to differ from the current one for a resize to happen.
    m_canvas->resize(kWidth + 40, kHeight);
    QTRY_COMPARE_WITH_TIMEOUT(m_canvas->GetRenderWindow()->GetSize()[0], kWidth + 40, 30000);
    QVERIFY(!logo->AttributionActor());
    QVERIFY(logo->NoticeActor());
    QVERIFY(!m_canvas->GetOverlayRenderer()->GetActors2D()->IsItemPresent(attributionActor));
    QVERIFY(m_canvas->GetOverlayRenderer()->GetActors2D()->IsItemPresent(logo->NoticeActor()));
}

// Each row pairs a display state with the grey level and shadow it should give. The shades fit the
// pixel tests: 0.05 is about 13 of 255, below the dark limit of 40, and 0.98 is about 250, above
// the light limit of 236. The shade of the "off" row is not used.
void TestOverlays::periodCaption_data()
{
    QTest::addColumn<int>("display");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<double>("shade");
    QTest::addColumn<bool>("shadow");
    QTest::newRow("off") << 0 << false << 0.0 << false;
    QTest::newRow("dark") << 1 << true << 0.05 << false;
    QTest::newRow("light") << 2 << true << 0.98 << true;
}

void TestOverlays::periodCaption()
{
    QFETCH(int, display);
    QFETCH(bool, shown);
    QFETCH(double, shade);
    QFETCH(bool, shadow);
    // Both settings have to be in place before CreateLogo(), which builds the caption from them.
    m_state->display = display;
    m_state->fontSize = 24;
    m_canvas->CreateLogo();
    VLogo* logo = m_canvas->GetLogo();
    const QImage image = Grab(QStringLiteral("period-%1").arg(display));
    // The upper right corner, where the caption belongs. The plain background of (230, 230, 210)
    // is neither dark nor light by the two tests below.
    const QRect corner(image.width() - 200, 0, 200, 50);
    const auto dark = [](QRgb c) { return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40; };
    // Near white; the background's blue is 210.
    const auto light = [](QRgb c) { return qRed(c) > 236 && qBlue(c) > 236 && std::abs(qRed(c) - qBlue(c)) < 6; };
    // Without a caption there is no actor to inspect, so the test ends here, before the lines that
    // use it.
    if (!shown) {
        QVERIFY(!logo->DateActor());
        QVERIFY(!AnyIn(image, corner, dark));
        QVERIFY(!AnyIn(image, corner, light));
        return;
    }
    QVERIFY(logo->DateActor());
    auto* mapper = vtkTextMapper::SafeDownCast(logo->DateActor()->GetMapper());
    QCOMPARE(QString::fromLatin1(mapper->GetInput()), QStringLiteral("03/01/2014 - 05/31/2014"));
    vtkTextProperty* property = mapper->GetTextProperty();
    QCOMPARE(property->GetFontSize(), 24);
    QVERIFY(property->GetBold());
    QCOMPARE(property->GetShadow() != 0, shadow);
    QCOMPARE(property->GetColor()[0], shade);
    int size[2];
    mapper->GetSize(m_canvas->GetRenderer(), size);
    const int* window = m_canvas->GetRenderWindow()->GetSize();
    // The caption keeps 10 pixels to the right and top edges. Display positions count from the
    // lower left, so both coordinates subtract the text's size from the window's.
    QCOMPARE(logo->DateActor()->GetPosition()[0], double(window[0] - size[0] - 10));
    QCOMPARE(logo->DateActor()->GetPosition()[1], double(window[1] - size[1] - 10));
    // Two lambdas have different types, so each is wrapped in std::function to give the
    // conditional one common type.
    QVERIFY(AnyIn(image, corner, display == 2 ? std::function<bool(QRgb)>(light) : std::function<bool(QRgb)>(dark)));

    // A new period redraws the caption alone: the old one leaves the overlay.
    vtkSmartPointer<vtkActor2D> before = logo->DateActor();
    // Kept to show by identity that the notice is the same actor afterwards and was not rebuilt
    // with the caption.
    vtkActor2D* notice = logo->NoticeActor();
    m_state->to = QDate(2014, 6, 30);
    logo->UpdateDateCaption(true);
    // The update replaces the date actor, so the mapper has to be fetched again; the earlier
    // pointer belongs to the old caption.
    mapper = vtkTextMapper::SafeDownCast(logo->DateActor()->GetMapper());
    QCOMPARE(QString::fromLatin1(mapper->GetInput()), QStringLiteral("03/01/2014 - 06/30/2014"));
    vtkActor2DCollection* actors = m_canvas->GetOverlayRenderer()->GetActors2D();
    QVERIFY(!actors->IsItemPresent(before));
    QVERIFY(actors->IsItemPresent(logo->DateActor()));
    QCOMPARE(logo->NoticeActor(), notice);
    QVERIFY(actors->IsItemPresent(notice));
}

QMX_CANVAS_TEST_MAIN(TestOverlays)
#include "tst_overlays.moc"
