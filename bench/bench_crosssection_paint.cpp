// Painting a cross section of 200 wells (30 lithology intervals, 2 screens
// and 500 geophysical readings each) at screen size and at a Tabloid page at
// the highest resolution, against a bare QPainter pass that draws the same
// pattern tiles, screen rectangles and log polylines straight into the same
// picture. Also prints how many label-headroom passes the plot needed.
// Goal: at most 1.3 times the bare pass, headroom passes bounded.
#include "qmxbench.h"
#include "qmxtest.h"

#include "layers/crosssection/xcrosssectionstate.h"
#include "layers/crosssection/xsetionplot.h"
#include "layers/wells/crosssectionbaseline.h"
#include "layers/wells/zstationdata.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

const int kWells = qmxbench::Size(200, 20);
const int kIntervals = 30;
const int kReadings = qmxbench::Size(500, 50);
const double kSpacing = 100;  // chainage between wells
const double kGround = 100;
const double kThickness = 10; // of an interval

// Supplies the two tiles that both benchmarks draw. Odd intervals carry the code "CL" and get tile
// 1, even ones carry "SP" and get tile 0, the same choice the bare pass makes with i % 2.
class PatternState : public XCrossSectionState
{
public:
    PatternState()
    {
        for (int i = 0; i < 2; ++i) {
            // The bare pass cuts partial tiles with a source rectangle written for 100 x 100
            // pixels, so a change of size here must be made there too.
            m_patterns[i] = QImage(100, 100, QImage::Format_ARGB32);
            m_patterns[i].fill(i ? QColor(200, 0, 0) : QColor(0, 160, 0));
            QPainter p(&m_patterns[i]);
            p.drawLine(0, 0, 100, 100);
            p.drawLine(0, 100, 100, 0);
        }
    }
    QStringList LithologyCodes() const override { return {"CL", "SP"}; }
    QStringList LithologyDescriptions() const override { return {"Lean clay", "Poorly graded sand"}; }
    QImage LithologyPattern(const QString& code) const override { return m_patterns[code == "CL" ? 1 : 0]; }
    const QImage& Pattern(int i) const { return m_patterns[i]; }

private:
    QImage m_patterns[2];
};

// Members are destroyed in reverse order, so the plot goes before the data and the patterns it was
// built on. Keep it declared last.
struct Section
{
    PatternState patterns;
    ZStationData data;
    std::unique_ptr<XSetionPlot> plot;

    Section()
    {
        XCrossSectionState::Install(&patterns);
        data.crossSectionOptions.waterLevelShown = false;
        data.crossSectionOptions.legendShown = true;
        CrossSectionBaseline b;
        b.owner = &data;
        b.wellDataStale = false;
        // Wells count from 1 and their readings are appended one well after another, which lets
        // the bare pass find reading r of well w at (w - 1) * kReadings + r.
        for (int w = 1; w <= kWells; ++w) {
            const double chainage = w * kSpacing;
            b.wellIds << w;
            b.wellChainage[w] = chainage;
            b.wellGroundSurface[w] = kGround;
            b.profile << ZPoint2D(chainage, kGround);
            for (int i = 0; i < kIntervals; ++i) {
                ZLithology l;
                l.wellId = QString::number(w);
                l.wellSiteId = w;
                l.code = i % 2 ? "CL" : "SP";
                l.depthFrom = i * kThickness;
                l.depthTo = (i + 1) * kThickness;
                l.chainage = chainage;
                l.groundSurface = kGround;
                b.lithology << l;
            }
            for (int s = 0; s < 2; ++s) {
                ZPerforation p;
                p.wellId = p.wellSiteId = w;
                p.depthTop = 100 + 80 * s;
                p.depthBottom = 140 + 80 * s;
                p.chainage = chainage;
                p.groundSurface = kGround;
                b.perforations << p;
            }
            for (int r = 0; r < kReadings; ++r) {
                ZGeophysics g;
                g.wellSiteId = w;
                g.logType = 1;
                // With 500 readings the step is 30 * 10 / 500 = 0.6, so depths run from 0 to
                // 299.4, just inside the 300 covered by the lithology.
                g.depth = r * kIntervals * kThickness / kReadings;
                // Stays between 10 and 90, the span the bare pass assumes when it scales the
                // curve.
                g.value = 50 + 40 * std::sin(r / 9.0 + w);
                g.chainage = chainage;
                g.groundSurface = kGround;
                b.geophysics << g;
            }
        }
        b.xMin = 0;
        b.xMax = (kWells + 1) * kSpacing;
        // The bottom is 100 - 30 * 10 = -200 and the pad 7.5, giving -207.5 to 107.5; rounding
        // outward makes yMin -208 and yMax 108.
        const double low = kGround - kIntervals * kThickness;
        const double pad = (kGround - low) * 0.025;
        b.yMinPadded = low - pad;
        b.yMaxPadded = kGround + pad;
        b.yMin = std::floor(b.yMinPadded);
        b.yMax = std::ceil(b.yMaxPadded);
        // The list keeps a copy, so the baseline has to be complete by now. The plot then selects
        // that copy by its id.
        data.baselines << b;
        plot = std::make_unique<XSetionPlot>(nullptr, &data);
        plot->SetCurrentBaseline(b.id);
    }
    // Install was given the address of a member, so it is withdrawn before that member is
    // destroyed.
    ~Section() { XCrossSectionState::Install(nullptr); }
};

Section* g_section = nullptr;

QSize OutputOf(int which)
{
    // Screen size, or a Tabloid page (17 x 11 in) at Highest (4 x 96 dpi).
    return which == 0 ? QSize(1400, 800) : qmxbench::Smoke() ? QSize(1632, 1056) : QSize(6528, 4224);
}

void BM_CrossSectionPaint(benchmark::State& state)
{
    const QSize size = OutputOf(int(state.range(0)));
    // The page is laid out for 1632 pixels across: 6528 / 1632 = 4 at full size, and 1 for the
    // smoke page.
    const double scale = state.range(0) == 0 ? 1.0 : size.width() / 1632.0;
    QImage image(size, QImage::Format_ARGB32);
    XSetionPlot& plot = *g_section->plot;
    for (auto _ : state) {
        image.fill(Qt::white);
        plot.m_scale = scale;
        QPainter painter(&image);
        plot.Paint(painter, size.width(), size.height());
    }
    // Both sizes share one plot, so its scale must not leak into the next run.
    plot.m_scale = 1.0;
    state.counters["headroom passes"] = plot.HeadroomPasses();
    if (plot.HeadroomPasses() > XSetionPlot::MaxHeadroomPasses)
        state.SkipWithError("the label headroom ran past its bound");
}

// The same tiles, rectangles and polylines, computed straight from the
// section's numbers.
void BM_BareQPainterPass(benchmark::State& state)
{
    const QSize size = OutputOf(int(state.range(0)));
    const double s = state.range(0) == 0 ? 1.0 : size.width() / 1632.0;
    QImage image(size, QImage::Format_ARGB32);
    const CrossSectionBaseline& b = g_section->data.baselines.first();
    // Margins are cut to whole pixels after scaling. At screen size 1340 x 680 pixels remain for
    // the plot, at scale 4 on the full page 6288 x 3744.
    const double left = int(15 * s), top = int(40 * s);
    const double plotWidth = size.width() - left - int(45 * s);
    // Two legend rows: the patterns', then the fixed one (20 each and 5).
    const double plotHeight = size.height() - top - int(35 * s) - int(45 * s);
    const double xs = plotWidth / (b.xMax - b.xMin);
    const double ys = plotHeight / (b.yMax - b.yMin);
    const double column = int(24 * s);
    const double copy = column; // square patterns
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        for (int w = 1; w <= kWells; ++w) {
            const double x = left + xs * w * kSpacing;
            for (int i = 0; i < kIntervals; ++i) {
                const double yTop = top + ys * (b.yMax - (kGround - i * kThickness));
                const double height = ys * kThickness;
                const QImage& pattern = g_section->patterns.Pattern(i % 2 ? 1 : 0);
                // Whole tiles are stacked from the interval's bottom upward. At 6528 x 4224 an
                // interval is about 118.5 pixels high and a tile 96, so one whole tile fits; at
                // screen size it is about 21.5 against 24, so none does.
                const int whole = int(height / copy);
                for (int k = 0; k < whole; ++k)
                    painter.drawImage(QRectF(x - column / 2, yTop + height - (k + 1) * copy, column, copy), pattern);
                // The gap left at the top takes the lower part of one more tile, so the pattern
                // runs on without a jump. With 22.5 of 96 pixels left, the source is the bottom
                // 23.4 rows.
                const double rest = height - whole * copy;
                if (rest > 0)
                    painter.drawImage(QRectF(x - column / 2, yTop, column, rest), pattern,
                                      QRectF(0, 100 - rest / copy * 100, 100, rest / copy * 100));
            }
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 128));
            for (int sc = 0; sc < 2; ++sc)
                painter.drawRect(QRectF(x - column / 2 - 5 * s - 3 * s, top + ys * (b.yMax - (kGround - 100 - 80 * sc)),
                                        3 * s, ys * 40));
            // The screens were drawn with no pen, so the curve needs one set again. Width 0 is a
            // cosmetic pen, one pixel wide at every scale.
            painter.setPen(QPen(QColor(0, 128, 0), 0));
            QPolygonF curve;
            for (int r = 0; r < kReadings; ++r) {
                const ZGeophysics& g = b.geophysics[(w - 1) * kReadings + r];
                // Value 10 falls at the curve's left edge and 90 lies 30 * s pixels to the right
                // of it.
                curve << QPointF(x + column / 2 + 3 * s + (g.value - 10) / (80 / (30 * s)),
                                 top + ys * (b.yMax - (kGround - g.depth)));
            }
            painter.drawPolyline(curve);
        }
    }
}

} // namespace

// The argument selects the size in OutputOf and becomes the "/0" or "/1" in the names that main
// pairs.
BENCHMARK(BM_CrossSectionPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQPainterPass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qmxtest::PrepareEnvironment(true);
    QApplication app(argc, argv);
    // Declared after the application, so the plot is destroyed while the application still exists.
    Section section;
    g_section = &section;
    qmxbench::ComparePair("BM_CrossSectionPaint/0", "BM_BareQPainterPass/0");
    qmxbench::ComparePair("BM_CrossSectionPaint/1", "BM_BareQPainterPass/1");
    const int rc = qmxbench::Main(argc, argv);
    g_section = nullptr;
    return rc;
}
