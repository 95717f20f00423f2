// One repaint of the multi-site Piper plot with a mouse button held: every
// drawn site's samples and the search for the sample nearest to the pointer,
// with the read-out, over 500 wells of fixed-seed samples whose points the
// plot already keeps; against bare QPainter drawing the same points (whole
// coordinates computed beforehand) with a pen and brush per site and
// scanning them once for the nearest. The sizes show how the cost grows
// with the samples per well. The Piper map layer's plot (XPiperPlot) is timed
// the same way over a layer of as many sites, each site's samples kept by
// the dialog that holds the plot.
// Goal: at most 1.5 times, cost linear in samples.
#include "charts/piperoptions.h"
#include "layers/piper/pipercomposition.h"
#include "layers/piper/piperdiagramspace.h"
#include "layers/piper/pipersymbols.h"
#include "layers/piper/xpiperdialogframe.h"
#include "layers/piper/xpiperitem.h"
#include "layers/piper/xpiperplot.h"
#include "layers/piper/xpipersitesplot.h"
#include "layers/piper/zpiper.h"
#include "service/dbpiperdiagramdata.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <map>
#include <memory>
#include <vector>

#include "qmxbench.h"

namespace {
// At 1000 by 800 the centred square that the baseline computes is 800 pixels a side and starts 100
// pixels from the left edge.
constexpr int Width = 1000;
constexpr int Height = 800;

int Wells()
{
    return qmxbench::Size(500, 20);
}

class Sites : public XPiperSitesPlot::Source
{
public:
    // The seed is fixed and the draws form one sequence, so two objects with the same perWell hold
    // identical samples, which is what makes the three benchmarks comparable. Adding, dropping or
    // reordering a unit() call changes the values drawn after it.
    explicit Sites(int perWell)
    {
        quint32 state = 7740113u;
        // The multiply and add wrap modulo 2^32. Dropping the low 8 bits leaves 24, so dividing by
        // 2^24 gives a value from 0 up to, but not including, 1.
        auto unit = [&state] {
            state = state * 1664525u + 1013904223u;
            return double(state >> 8) / double(1 << 24);
        };
        for (int w = 0; w < Wells(); ++w) {
            const QString id = QString::number(1000 + w);
            // Hues step by 37 and wrap, so w = 10 gets 370 % 360 = 10. One well in seven is
            // flagged, and 2 + (w % 6) runs from 2 to 7.
            sites.push_back({id, QStringLiteral("Well ") + id, QColor::fromHsv((w * 37) % 360, 200, 200), w % 7 == 0,
                             2 + (w % 6), QString()});
            auto data = std::make_unique<DBPiperDiagramData>(1000 + w, 0);
            for (int i = 0; i < perWell; ++i) {
                SampleResultForPiperDiagram s;
                s.SampleID = w * perWell + i;
                s.SampleDateTime = 3870979200000.0 + i * 60000.0;
                // About one sample in five gets -1 and uses one draw instead of two. The others
                // lie between 72 and 288, because 0.4 + unit() * 1.2 runs from 0.4 to 1.6.
                s.CACO3 = unit() < 0.2 ? -1 : 180 * (0.4 + unit() * 1.2);
                s.SO4 = 60 * (0.4 + unit() * 1.2);
                s.Cl = 45 * (0.4 + unit() * 1.2);
                s.Ca = 40 * (0.4 + unit() * 1.2);
                s.Mg = 20 * (0.4 + unit() * 1.2);
                s.Na = 35 * (0.4 + unit() * 1.2);
                s.K = 3 * (0.4 + unit() * 1.2);
                s.CO3 = 2 * unit();
                s.HCO3 = 210 * (0.4 + unit() * 1.2);
                data->Samples.push_back(s);
            }
            samples[id] = std::move(data);
        }
    }
    bool HasSites() const override { return !sites.isEmpty(); }
    QVector<XPiperSitesPlot::Site> DrawnSites() const override { return sites; }
    const PiperOptions* Options() const override { return &options; }
    // An unknown id gives a null pointer and adds no entry to the map. The data stays owned by
    // samples, so the pointer must not outlive this object.
    const DBPiperDiagramData* KeptSamples(const QString& id) const override
    {
        auto it = samples.find(id);
        return it == samples.end() ? nullptr : it->second.get();
    }

    PiperOptions options;
    QVector<XPiperSitesPlot::Site> sites;
    std::map<QString, std::unique_ptr<DBPiperDiagramData>> samples;
};

const QPoint Pointer(520, 610);

void BM_PiperPlotHeldRepaint(benchmark::State& state)
{
    Sites sites(int(state.range(0)));
    XPiperSitesPlot plot(nullptr, QStringLiteral("Well"));
    plot.SetSource(&sites);
    plot.resize(Width, Height);
    plot.SetPointer(Pointer, true);
    QImage image(Width, Height, QImage::Format_RGB32);
    {
        // The first paint computes and keeps the points.
        QPainter painter(&image);
        plot.DrawSamples(&painter);
    }
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        plot.DrawSamples(&painter);
        plot.DrawReadOut(&painter);
    }
    // Without this check a search that found nothing would be reported as a fast repaint.
    if (plot.PickedSiteId().isEmpty())
        state.SkipWithError("no sample was picked");
    state.counters["samples"] = double(Wells()) * double(state.range(0));
    // The number of wells is fixed within a run, so a cost linear in samples per well is also
    // linear in the total.
    state.SetComplexityN(state.range(0));
}

// Compositions and corners are computed before the loop, which leaves painting and scanning to be
// timed. Each sample gives three points, so 500 wells of 100 samples make 150,000 ellipses.
void BM_QPainterPointsAndScan(benchmark::State& state)
{
    Sites sites(int(state.range(0)));
    const int size = PiperSymbolSize(sites.options.symbolSize);
    const int h = size / 2;
    struct Drawn
    {
        QColor color;
        std::vector<QPoint> corners;
        std::vector<QPointF> points;
    };
    std::vector<Drawn> drawn;
    for (const XPiperSitesPlot::Site& site : sites.sites) {
        Drawn d{site.color, {}, {}};
        for (const SampleResultForPiperDiagram& s : sites.samples[site.id]->Samples) {
            const PiperDiagramPoints points = PiperDiagramPoints::Of(ComputePiperComposition(s));
            for (const QPointF& p : {points.cation, points.anion, points.diamond}) {
                // drawEllipse takes the top left corner, so half the symbol size is subtracted
                // from the centre. The cast cuts towards zero: with h = 3, 10.5 becomes 7 and
                // -10.5 becomes -13.
                d.corners.emplace_back(int(p.x() - h), int(p.y() - h));
                d.points.push_back(p);
            }
        }
        drawn.push_back(std::move(d));
    }
    const int side = std::min(Width, Height);
    // The pointer is converted from pixels to the units of the points, 2200 to the side of the
    // square. For (520, 610), x is (520 - 100) / 800 * 2200 - 1100 = 55 and y is 610 / 800 * 2200
    // - 1000 = 677.5.
    const double mx = double(Pointer.x() - (Width - side) / 2) / side * 2200 - 1100;
    const double my = double(Pointer.y() - (Height - side) / 2) / side * 2200 - 1000;
    QImage image(Width, Height, QImage::Format_RGB32);
    double nearest = 0;
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        // It needs a name to last until the end of the iteration; an unnamed object would be
        // destroyed before the first ellipse.
        const PiperDiagramSpace space(&painter);
        for (const Drawn& d : drawn) {
            painter.setPen(QPen(QBrush(d.color), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter.setBrush(QBrush(d.color));
            for (const QPoint& c : d.corners)
                painter.drawEllipse(c.x(), c.y(), size, size);
        }
        // Squared distances order the points as true distances do, without a square root. The
        // start value also serves as the mark for "no point found" that is tested after the loop.
        double best = 1e30;
        for (const Drawn& d : drawn)
            for (const QPointF& p : d.points) {
                const double dist = (p.x() - mx) * (p.x() - mx) + (p.y() - my) * (p.y() - my);
                if (dist < best)
                    best = dist;
            }
        nearest = best;
    }
    benchmark::DoNotOptimize(nearest);
    if (drawn.empty() || nearest >= 1e30)
        state.SkipWithError("nothing was drawn");
    state.counters["samples"] = double(Wells()) * double(state.range(0));
    state.SetComplexityN(state.range(0));
}

// The samples a multi-site dialog of the layer has fetched.
class KeptSamples : public XPiperDialogFrame
{
public:
    explicit KeptSamples(Sites& sites) : XPiperDialogFrame(nullptr, Qt::Window, Frame()), m_sites(sites) {}
    const DBPiperDiagramData* KeptPiperData(const QString& id) const override
    {
        // Site ids in the layer carry a leading "W" that the sample map lacks, so "W1003" is
        // looked up as "1003".
        return m_sites.KeptSamples(id.mid(1));
    }

protected:
    QImage PlotImage() override { return QImage(); }

private:
    Sites& m_sites;
};

void BM_LayerPiperPlotHeldRepaint(benchmark::State& state)
{
    Sites sites(int(state.range(0)));
    auto* piper = new ZPiper;
    for (const XPiperSitesPlot::Site& s : sites.sites) {
        PiperSite site;
        site.siteId = QStringLiteral("W") + s.id;
        site.siteName = s.name;
        site.piperColor = s.color;
        site.piperHighlighted = s.highlighted != 0;
        site.piperSymbol = s.symbol;
        site.selected = true;
        piper->sites.insert(site.siteId, site);
    }
    XPiperItem item(nullptr, piper);
    // The flag is set after the item is built, so it holds whatever the constructor did with it.
    // The loop must go by reference, or it would change copies.
    for (PiperSite& site : item.PiperData()->sites)
        site.shown = true;
    // Locals are destroyed in reverse order, so the dialog goes before the item and before the
    // sites it refers to.
    KeptSamples dialog(sites);
    auto* plot = new XPiperPlot(&dialog, &item);
    plot->resize(Width, Height);
    plot->SetPointer(Pointer, true);
    QImage image(Width, Height, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        plot->DrawSites(&painter);
    }
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        plot->DrawSites(&painter);
        plot->DrawPickReadout(&painter);
    }
    if (plot->PickedSiteId().isEmpty())
        state.SkipWithError("no sample was picked");
    state.counters["samples"] = double(Wells()) * double(state.range(0));
    state.SetComplexityN(state.range(0));
}

#define PLOT_SIZES                                                                                      \
    ->Arg(qmxbench::Size(100, 10))->Apply(qmxbench::LargerArgs<25, 50>)->Unit(benchmark::kMillisecond) \
        ->Complexity(benchmark::oN)
BENCHMARK(BM_PiperPlotHeldRepaint) PLOT_SIZES;
BENCHMARK(BM_QPainterPointsAndScan) PLOT_SIZES;
BENCHMARK(BM_LayerPiperPlotHeldRepaint) PLOT_SIZES;

// The initialiser runs before main. Each name must equal a benchmark's function name plus its
// argument, so a change to PLOT_SIZES or to a function name has to be repeated here.
const bool pairs = [] {
    for (const char* size : {"/10", "/25", "/50", "/100"}) {
        qmxbench::ComparePair(std::string("BM_PiperPlotHeldRepaint") + size,
                              std::string("BM_QPainterPointsAndScan") + size);
        qmxbench::ComparePair(std::string("BM_LayerPiperPlotHeldRepaint") + size,
                              std::string("BM_QPainterPointsAndScan") + size);
    }
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    // The platform is chosen when QApplication is constructed, so the variable must be set before
    // that. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<char*> arguments(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char repetitions[] = "--benchmark_repetitions=3";
    // The flags go in behind the program name: {prog, x} becomes {prog, interleaving, repetitions,
    // x}. Their arrays are static and writable because the list holds plain char pointers.
    arguments.insert(arguments.begin() + 1, {interleave, repetitions});
    int count = int(arguments.size());
    return qmxbench::Main(count, arguments.data());
}
