// A well's symbol as the map canvas draws it (under Xvfb): the pixels of its
// square match the symbol picture over the map's background at a close and a
// far view, with no light square around a symbol whose picture has a plain
// background, and the symbol textures' picture keeps the drawn pixels.
#include "layers/wells/vstation.h"
#include "layers/wells/zstationdata.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "wellsfixture.h"

#include <QPainter>

#include <vtkActor.h>
#include <vtkCoordinate.h>
#include <vtkMapper.h>
#include <vtkProperty.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <cmath>

namespace {

class CanvasApplication : public QApplication
{
public:
    CanvasApplication(int& argc, char** argv) : QApplication((XCanvas3D::PrepareSurfaceFormat(), argc), argv) {}
};

// The collection's visual drawn for the canvas's current view.
class CanvasVisual : public VStation
{
public:
    CanvasVisual(ZStationData* data, XCanvas3D& canvas) : VStation(nullptr, data), m_canvas(canvas) {}
    double WorldUnitsPerPixel(double z) override { return m_canvas.WorldUnitsPerPixel(z); }
    void GetViewExtent(double& xmin, double& xmax, double& ymin, double& ymax) override
    {
        xmin = -2e7;
        xmax = 2e7;
        ymin = -2e7;
        ymax = 2e7;
    }

private:
    XCanvas3D& m_canvas;
};

// A disc with a ring and a white dot in it, as the service's BMP symbols
// come: opaque, on a white background.
QImage ServiceSymbol()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const double r = std::hypot(x - 7.5, y - 7.5);
            if (r < 6.6)
                image.setPixel(x, y, r < 1.6 ? qRgb(255, 255, 255) : qRgb(21, 101, 192));
        }
    return image;
}

// The same with real transparency (as our own pictures are drawn).
QImage AlphaSymbol()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 20, 20), 2));
    p.setBrush(QColor(230, 60, 40));
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.end();
    return image;
}

// What the square should show: the symbol with its background taken out,
// over the map's background at the collection's opacity.
QImage Expected(const QImage& symbol, const QSize& size, const QColor& background, double opacity)
{
    QImage cut = symbol.convertToFormat(QImage::Format_ARGB32);
    if (!symbol.hasAlphaChannel())
        for (int y = 0; y < cut.height(); ++y)
            for (int x = 0; x < cut.width(); ++x)
                if (std::hypot(x - 7.5, y - 7.5) >= 6.6)
                    cut.setPixel(x, y, qRgba(0, 0, 0, 0));
    QImage out(size, QImage::Format_ARGB32);
    out.fill(background);
    QPainter p(&out);
    p.setOpacity(opacity);
    // Area-averaged, as mipmaps average a picture drawn smaller.
    p.drawImage(QPoint(0, 0), cut.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    p.end();
    return out;
}

int Difference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

} // namespace

class TestWellSymbolRender : public QObject
{
    Q_OBJECT
private slots:
    void textureImageKeepsTheSymbol();
    void symbolMatchesItsPicture_data();
    void symbolMatchesItsPicture();
};

void TestWellSymbolRender::textureImageKeepsTheSymbol()
{
    const QImage symbol = ServiceSymbol();
    const QImage texture = VStation::TextureImage(symbol);
    QVERIFY(texture.width() >= 64);
    const int f = texture.width() / symbol.width();
    QCOMPARE(texture.size(), symbol.size() * f);
    for (int y = 0; y < symbol.height(); ++y)
        for (int x = 0; x < symbol.width(); ++x) {
            const QRgb in = symbol.pixel(x, y);
            const QRgb out = texture.pixel(x * f + f / 2, y * f + f / 2);
            const bool background = std::hypot(x - 7.5, y - 7.5) >= 6.6;
            // The white around the disc goes, the white dot inside it stays;
            // colours behind the transparency are the disc's, not white.
            QCOMPARE(qAlpha(out), background ? 0 : 255);
            if (!background)
                QCOMPARE(qRgb(qRed(out), qGreen(out), qBlue(out)), in);
            else if (std::hypot(x - 7.5, y - 7.5) < 7.5) // next to the disc only
                QCOMPARE(qRgb(qRed(out), qGreen(out), qBlue(out)), qRgb(21, 101, 192));
        }
    // A picture of one colour is all symbol.
    QImage plain(8, 8, QImage::Format_RGB32);
    plain.fill(Qt::white);
    QCOMPARE(qAlpha(VStation::TextureImage(plain).pixel(0, 0)), 255);
    // A picture with its own alpha keeps it as it is.
    const QImage alpha = VStation::TextureImage(AlphaSymbol());
    QCOMPARE(qAlpha(alpha.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(alpha.pixel(32, 32)), 255);
}

void TestWellSymbolRender::symbolMatchesItsPicture_data()
{
    QTest::addColumn<bool>("alpha");
    QTest::addColumn<double>("viewScale");   // half the view's height in map units
    QTest::addColumn<float>("symbolSize");
    // Mean difference allowed: a symbol drawn smaller than its picture
    // loses its finest line (the outline) to the filtering.
    QTest::addColumn<double>("tolerance");
    QTest::newRow("service symbol, close view") << false << 1500.0 << 7.0f << 14.0;
    QTest::newRow("service symbol, far view, large") << false << 40000.0 << 16.0f << 14.0;
    QTest::newRow("alpha symbol, close view, large") << true << 1500.0 << 16.0f << 14.0;
    QTest::newRow("alpha symbol, far view") << true << 40000.0 << 7.0f << 30.0;
}

void TestWellSymbolRender::symbolMatchesItsPicture()
{
    QFETCH(bool, alpha);
    QFETCH(double, viewScale);
    QFETCH(float, symbolSize);
    QFETCH(double, tolerance);

    wellstest::State state;
    const QImage symbol = alpha ? AlphaSymbol() : ServiceSymbol();
    state.lookups[XWellsState::StatusList].symbols.insert(QStringLiteral("1"), symbol);

    XCanvas3D canvas;
    canvas.resize(400, 300);
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas, 30000));
    // A well in California's map coordinates, where a far view has large
    // numbers for the graphics card to cope with.
    const double x = -13550000.0, y = 4600000.0;
    canvas.SetView(x, y, viewScale);
    canvas.GetRenderWindow()->Render();
    const QImage empty = canvas.GrabImage();
    QVERIFY(!empty.isNull());

    ZStationData data;
    data.wellSymbolSize = symbolSize;
    data.drawOrder = 1;
    wellstest::Add(data, wellstest::Well(1, x, y, 1));
    CanvasVisual visual(&data, canvas);
    QVERIFY(visual.Build());
    vtkActor* actor = vtkActor::SafeDownCast(visual.GroupActor(1));
    QVERIFY(actor);
    canvas.GetRenderer()->AddViewProp(actor);
    canvas.GetRenderer()->ResetCameraClippingRange();
    canvas.GetRenderWindow()->Render();
    const QImage image = canvas.GrabImage();
    canvas.GetRenderer()->RemoveViewProp(actor);
    const QString tag = QStringLiteral("%1_%2_%3").arg(alpha ? "alpha" : "service").arg(viewScale).arg(symbolSize);
    image.save(qmxtest::TestOutputDir() + QStringLiteral("/well_symbol_") + tag + QStringLiteral(".png"));

    // The square on the screen, from the symbol's corners.
    double bounds[6];
    actor->GetMapper()->GetBounds(bounds);
    const int* windowSize = canvas.GetRenderWindow()->GetSize();
    const double sx = double(image.width()) / windowSize[0], sy = double(image.height()) / windowSize[1];
    auto toImage = [&](double wx, double wy) {
        vtkNew<vtkCoordinate> c;
        c->SetCoordinateSystemToWorld();
        c->SetValue(wx, wy, bounds[4]);
        const double* d = c->GetComputedDoubleDisplayValue(canvas.GetRenderer());
        return QPointF(d[0] * sx, image.height() - d[1] * sy);
    };
    const QRectF square = QRectF(toImage(bounds[0], bounds[3]), toImage(bounds[1], bounds[2])).normalized();
    QVERIFY2(std::abs(square.width() - 2 * symbolSize * sx) < 2,
             qPrintable(QStringLiteral("square %1 px wide").arg(square.width())));

    const QColor background = empty.pixelColor(int(square.center().x()), int(square.center().y()));
    const QRect inner = square.toAlignedRect();
    const QImage expected = Expected(symbol, inner.size(), background, actor->GetProperty()->GetOpacity());
    expected.save(qmxtest::TestOutputDir() + QStringLiteral("/well_symbol_") + tag + QStringLiteral("_expected.png"));

    // Pixel by pixel, leaving out the outermost ring where the square's
    // edge falls between pixels, at the best of the placements a pixel
    // around (where the square's corner falls within a pixel is the
    // graphics card's rounding): the symbol's colours are where its picture
    // has them, and the corners (outside the disc) show the map.
    double mean = 1e9;
    int count = 0;
    QPoint shift;
    for (int oy = -1; oy <= 1; ++oy)
        for (int ox = -1; ox <= 1; ++ox) {
            long total = 0;
            count = 0;
            for (int py = 1; py < inner.height() - 1; ++py)
                for (int px = 1; px < inner.width() - 1; ++px) {
                    const QRgb seen = image.pixel(inner.left() + px + ox, inner.top() + py + oy);
                    total += Difference(seen, expected.pixel(px, py));
                    ++count;
                }
            if (count > 0 && double(total) / count < mean) {
                mean = double(total) / count;
                shift = QPoint(ox, oy);
            }
        }
    qInfo("%s: mean difference %.1f at shift %d,%d", qPrintable(tag), mean, shift.x(), shift.y());
    QVERIFY(count > 0);
    // No rim darker or lighter than the picture and the map mix to (the
    // colour behind a picture's transparency showing through the filtering).
    int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
    for (int py = 0; py < expected.height(); ++py)
        for (int px = 0; px < expected.width(); ++px) {
            const QRgb c = expected.pixel(px, py);
            const int channels[3] = {qRed(c), qGreen(c), qBlue(c)};
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], channels[k]);
                high[k] = std::max(high[k], channels[k]);
            }
        }
    for (int py = 0; py < inner.height(); ++py)
        for (int px = 0; px < inner.width(); ++px) {
            const QRgb c = image.pixel(inner.left() + shift.x() + px, inner.top() + shift.y() + py);
            const int channels[3] = {qRed(c), qGreen(c), qBlue(c)};
            for (int k = 0; k < 3; ++k)
                QVERIFY2(channels[k] >= low[k] - 12 && channels[k] <= high[k] + 12,
                         qPrintable(QStringLiteral("pixel %1,%2 of the square is %3, outside what the picture and "
                                                   "the map mix to")
                                        .arg(px)
                                        .arg(py)
                                        .arg(QColor(c).name())));
        }
    QVERIFY2(mean < tolerance, qPrintable(QStringLiteral("mean difference %1").arg(mean)));
    for (const QPoint& corner : {QPoint(1, 1), QPoint(inner.width() - 2, 1), QPoint(1, inner.height() - 2),
                                 QPoint(inner.width() - 2, inner.height() - 2)}) {
        const QRgb seen = image.pixel(inner.topLeft() + shift + corner);
        QVERIFY2(Difference(seen, background.rgb()) < 24,
                 qPrintable(QStringLiteral("corner %1,%2 shows %3 over the map's %4")
                                .arg(corner.x())
                                .arg(corner.y())
                                .arg(QColor(seen).name(), background.name())));
    }
    // Sharp: the disc's middle shows the symbol's own colour, not a blend.
    const QRgb centreSeen = image.pixel(inner.left() + shift.x() + inner.width() / 4, inner.center().y() + shift.y());
    const QRgb centreWanted = expected.pixel(inner.width() / 4, inner.height() / 2);
    QVERIFY2(Difference(centreSeen, centreWanted) < 24, qPrintable(QColor(centreSeen).name()));
}

QMX_TEST_MAIN_IMPL(TestWellSymbolRender, CanvasApplication, true)
#include "tst_wellsymbolrender.moc"
