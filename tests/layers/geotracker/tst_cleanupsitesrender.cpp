// Both cleanup-site layers of the local data service's demo drawn in a real
// window: at a site of every type and state the symbol of its group shows
// (the GeoTracker textures untinted, closed and open apart; the EnviroStor
// symbol tinted by the type's colour), and nothing is there without the
// layer. The pictures are kept under test-output/.
#include "cleanupsitefixture.h"
#include "layers/geotracker/vessite.h"
#include "layers/geotracker/vgtsite.h"
#include "layers/geotracker/zessite.h"
#include "layers/geotracker/zgtsite.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "tests/layers/mapwindow.h"

#include <QHash>
#include <QImage>
#include <QtTest>

#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <cmath>
#include <memory>

using namespace cleanupsites;

namespace {

// The demo's sites lie in this box.
constexpr double kBox[4] = {-122.9, -120.6, 37.7, 40.4};
// One map unit a pixel and the largest symbol: 84 pixels across.
constexpr double kUnitsPerPixel = 1.0;
// An index into the table of size factors, not a size in pixels.
constexpr int kLargest = 9;

// Each channel may differ by up to 40, the limit included: 100 and 140 match, 100 and 141 do not.
// Alpha is ignored.
bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 40 && std::abs(a.green() - b.green()) <= 40
           && std::abs(a.blue() - b.blue()) <= 40;
}

// The most frequent opaque colour of a symbol image (in steps of 32 per
// channel) that the map's background does not have, averaged over its
// pixels, and how many pixels have it.
QColor DominantColour(const QImage& image, const QColor& background, int* pixels)
{
    QHash<int, QList<QColor>> buckets;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Mostly transparent pixels would blend with the map, and those close to its colour
            // could not be told from it in the drawn picture, so neither may decide the result.
            if (c.alpha() < 200 || Near(c, background))
                continue;
            // Each channel falls into one of eight steps, and the three steps form one key: (200,
            // 40, 10) gives 6 * 64 + 1 * 8 + 0 = 392.
            buckets[(c.red() / 32) * 64 + (c.green() / 32) * 8 + c.blue() / 32] << c;
        }
    // No key is negative, so -1 means none found yet. If every pixel was skipped, the lookup below
    // gives an empty list and the pixel count becomes 0.
    int best = -1;
    for (auto it = buckets.cbegin(); it != buckets.cend(); ++it)
        if (best < 0 || it.value().size() > buckets.value(best).size())
            best = it.key();
    const QList<QColor> colours = buckets.value(best);
    int r = 0, g = 0, b = 0;
    for (const QColor& c : colours) {
        r += c.red();
        g += c.green();
        b += c.blue();
    }
    *pixels = colours.size();
    // At least 1, so an empty list gives black instead of a division by zero.
    const int n = qMax(1, colours.size());
    return QColor(r / n, g / n, b / n);
}

// Pixels within 40 of the colour in the square of the given half side
// around the image's centre.
int CountNear(const QImage& image, const QColor& colour, int half)
{
    // Both ends are included, so a half side of 42 covers 85 by 85 pixels. The square has to lie
    // inside the image.
    int n = 0;
    const int cx = image.width() / 2, cy = image.height() / 2;
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x) {
            if (Near(image.pixelColor(x, y), colour))
                ++n;
        }
    return n;
}

// The map's colour at the centre of a picture without the layer.
QColor Background(const QImage& without)
{
    return without.pixelColor(without.width() / 2, without.height() / 2);
}

// Whether no other site lies within the given distance of site i.
template <typename Sites>
bool Alone(const Sites& sites, int i, double distance)
{
    // Two sites are neighbours only if they are close in both directions, so the area tested is a
    // square and not a circle.
    for (int j = 0; j < sites.size(); ++j)
        if (j != i && std::abs(sites[j].mapX - sites[i].mapX) < distance
            && std::abs(sites[j].mapY - sites[i].mapY) < distance)
            return false;
    return true;
}

} // namespace

// One service and one map window serve both tests. Each test loads its own data, finds for every
// symbol a site standing alone, and has Render photograph that place with and without the layer.
// The symbol's main colour must then be common in the first picture and rare in the second.
class TestCleanupSitesRender : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void geoTrackerSymbols();
    void enviroStorSymbols();

private:
    template <typename Data>
    void Load(Data* data);
    // The map centred on a site: its picture with the layer drawn, and
    // without it.
    void Render(VCleanupSites* visual, double x, double y, QImage* with, QImage* without);

    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    // The retriever contexts are given a pointer to this object, so it must outlive them;
    // cleanupTestCase drops the retrievers while the members still exist.
    RecordingProgress m_progress;
    TestState m_state;
    std::unique_ptr<MapWindow> m_map;
};

void TestCleanupSitesRender::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    m_server = std::make_unique<qmxtest::DataService>();
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    // Built after the server has started, because it is given that server's endpoint.
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), 2);
    m_retrievers = std::make_unique<qmxtest::Retrievers>([this](RetrieverContext& context) {
        context.progress = &m_progress;
    });
    m_map = std::make_unique<MapWindow>();
    QVERIFY(m_map->Shown());
}

void TestCleanupSitesRender::cleanupTestCase()
{
    // The reverse of the set-up order: the user holds a pointer to the client, and the client
    // talks to the server, so each goes before what it depends on.
    m_map.reset();
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.reset();
}

template <typename Data>
void TestCleanupSitesRender::Load(Data* data)
{
    // The box lists both longitudes first and then both latitudes, each as minimum and maximum.
    data->minLongitude = kBox[0];
    data->maxLongitude = kBox[1];
    data->minLatitude = kBox[2];
    data->maxLatitude = kBox[3];
    data->showProgress = false;
    data->parameters.symbolSizeIndex = kLargest;
    QVERIFY(data->LoadData());
    QVERIFY(!data->sites.isEmpty());
}

void TestCleanupSitesRender::Render(VCleanupSites* visual, double x, double y, QImage* with, QImage* without)
{
    XCanvas3D* canvas = m_map->canvas;
    vtkRenderer* renderer = canvas->GetRenderer();
    // The scale is half the view's height in map units, so at one unit a pixel a canvas 600 pixels
    // high gives 300.
    canvas->SetView(x, y, kUnitsPerPixel * canvas->height() / 2.0);
    XMapState::Get()->UpdateViewScale();
    // The bare map is taken first. Both pictures share one view, so the layer is all that should
    // differ between them.
    visual->RemoveFromRenderer(renderer, false);
    *without = canvas->GrabImage();
    // The symbols are rebuilt for the view just set before the layer is added and drawn.
    visual->Refresh(false);
    visual->AddToRenderer(renderer, true);
    *with = canvas->GrabImage();
}

void TestCleanupSitesRender::geoTrackerSymbols()
{
    ZGTSite data;
    data.siteDisplay = ZGTSite::AllSites;
    Load(&data);
    VGTSite visual(nullptr, &data);
    const int half = int(data.parameters.sizeFactors[kLargest]);
    // One square cell for each type and state, side by side: the open symbols come first and the
    // closed ones after them.
    QImage strip(2 * GTParameters::TypeCount * 2 * half, 2 * half, QImage::Format_RGB32);
    strip.fill(Qt::black);
    int column = 0;
    for (bool closed : {false, true})
        for (int t = 0; t < GTParameters::TypeCount; ++t) {
            const QString what = QStringLiteral("type %1, %2").arg(t).arg(closed ? "closed" : "open");
            int site = -1;
            // Takes the first site that fits. A symbol reaches half a side from its centre, so two
            // of them touch at a distance of 2 * half; asking for 3 * half keeps a neighbour's
            // symbol out of the square counted.
            for (int i = 0; i < data.sites.size() && site < 0; ++i)
                if (data.sites[i].typeIndex == t && data.sites[i].IsClosed() == closed
                    && Alone(data.sites, i, 3 * half * kUnitsPerPixel))
                    site = i;
            QVERIFY2(site >= 0, qPrintable(QStringLiteral("the demo has no site alone of ") + what));
            QImage with, without;
            Render(&visual, data.sites[site].mapX, data.sites[site].mapY, &with, &without);
            int texels = 0;
            const QImage symbol(GTParameters::ImagePath(t, closed));
            const QColor colour = DominantColour(symbol, Background(without), &texels);
            // The image's pixels are stretched to the drawn size, so their number grows with the
            // square of the ratio of the two widths.
            const int expected = int(texels * std::pow(2.0 * half / symbol.width(), 2));
            const int drawn = CountNear(with, colour, half);
            // Half the expected number is enough, as smoothing shifts the colour along the
            // symbol's edges.
            QVERIFY2(drawn >= expected / 2, qPrintable(QStringLiteral("%1: %2 pixels of %3, %4 expected")
                                                           .arg(what).arg(drawn).arg(colour.name()).arg(expected)));
            // Rules out a map that has the colour anyway. The integer division also means that
            // fewer than four drawn pixels can never pass.
            QVERIFY2(CountNear(without, colour, half) < drawn / 4, qPrintable(what));
            const QImage cut = with.copy(with.width() / 2 - half, with.height() / 2 - half, 2 * half, 2 * half);
            for (int y = 0; y < cut.height(); ++y)
                for (int x = 0; x < cut.width(); ++x)
                    strip.setPixel(column * 2 * half + x, y, cut.pixel(x, y));
            ++column;
        }
    strip.save(qmxtest::TestOutputDir() + QStringLiteral("/geotracker-demo-symbols.png"));
    // The visual is local to this function, so it has to leave the window's renderer before it is
    // destroyed.
    visual.RemoveFromRenderer(m_map->canvas->GetRenderer(), false);
}

void TestCleanupSitesRender::enviroStorSymbols()
{
    ZESSite data;
    Load(&data);
    VESSite visual(nullptr, &data);
    const int half = int(data.parameters.sizeFactors[kLargest]);
    // The symbol's white (its black rim left out) is what the tint colours.
    int texels = 0;
    // The comparison ignores alpha, so this transparent black leaves out every pixel with all
    // channels at 40 or less, which is the rim.
    const QColor white = DominantColour(QImage(QStringLiteral(":/images/GeoTracker/DTSCHazWastePermit.png")),
                                        QColor(0, 0, 0, 0), &texels);
    QImage strip(ESParameters::TypeCount * 2 * half, 2 * half, QImage::Format_RGB32);
    for (int t = 0; t < ESParameters::TypeCount; ++t) {
        const QString what = ESParameters::TypeName(t);
        int site = -1;
        for (int i = 0; i < data.sites.size() && site < 0; ++i)
            if (data.sites[i].typeIndex == t && Alone(data.sites, i, 3 * half * kUnitsPerPixel))
                site = i;
        QVERIFY2(site >= 0, qPrintable(QStringLiteral("the demo has no site alone of ") + what));
        const QColor tint = ESParameters::TypeColor(t);
        // The tint multiplies each channel as a share of 255: a white of 240 under a tint of 128
        // is drawn as 240 * 128 / 255 = 120.
        const QColor colour(white.red() * tint.red() / 255, white.green() * tint.green() / 255,
                            white.blue() * tint.blue() / 255);
        QImage with, without;
        Render(&visual, data.sites[site].mapX, data.sites[site].mapY, &with, &without);
        // The image is taken to be 32 pixels wide. Drawn 84 wide, the ratio is 2.625 and its
        // square about 6.89, so 500 pixels of the image become 3445.
        const int expected = int(texels * std::pow(2.0 * half / 32.0, 2));
        const int drawn = CountNear(with, colour, half);
        QVERIFY2(drawn >= expected / 2, qPrintable(QStringLiteral("%1: %2 pixels of %3, %4 expected")
                                                       .arg(what).arg(drawn).arg(colour.name()).arg(expected)));
        QVERIFY2(CountNear(without, colour, half) < drawn / 4, qPrintable(what));
        const QImage cut = with.copy(with.width() / 2 - half, with.height() / 2 - half, 2 * half, 2 * half);
        // The type number is the cell's position here, since there is one symbol for each type and
        // no closed state.
        for (int y = 0; y < cut.height(); ++y)
            for (int x = 0; x < cut.width(); ++x)
                strip.setPixel(t * 2 * half + x, y, cut.pixel(x, y));
    }
    strip.save(qmxtest::TestOutputDir() + QStringLiteral("/envirostor-demo-symbols.png"));
    visual.RemoveFromRenderer(m_map->canvas->GetRenderer(), false);
}

QMX_TEST_MAIN_IMPL(TestCleanupSitesRender, MapWindowApplication, true)
#include "tst_cleanupsitesrender.moc"
