// Drawing a Piper diagram's samples as every plot does: each sample's
// composition and three points computed afresh, then three filled circles
// drawn into a 2000 x 2000 image in the diagram space; against bare QPainter
// drawing the same ellipses at whole points computed beforehand, with the
// same pen, brush and transform. The sizes show how the cost grows with the
// number of samples (50,000 samples are 150,000 symbols).
// Goal: at most 1.3 times bare QPainter, cost linear in samples.
#include "layers/piper/piperdiagramspace.h"
#include "layers/piper/pipersymbols.h"
#include "layers/piper/pipertimeperiod.h"
#include "layers/piper/pipercomposition.h"
#include "service/sampleresultforpiperdiagram.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <map>
#include <vector>

#include "qmxbench.h"

namespace {
constexpr int ImageSide = 2000;

// Groundwater samples around typical concentrations (mg/L), from a fixed seed.
const std::vector<SampleResultForPiperDiagram>& Samples(int n)
{
    static std::map<int, std::vector<SampleResultForPiperDiagram>> cache;
    auto found = cache.find(n);
    if (found != cache.end())
        return found->second;
    std::vector<SampleResultForPiperDiagram> samples(static_cast<size_t>(n));
    quint32 state = 4202611u;
    auto unit = [&state] {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1 << 24);
    };
    for (int i = 0; i < n; ++i) {
        SampleResultForPiperDiagram& s = samples[size_t(i)];
        s.SampleID = i + 1;
        s.SampleDateTime = 3870979200000.0 + i * 60000.0;
        s.CACO3 = unit() < 0.2 ? -1 : 180 * (0.4 + unit() * 1.2);
        s.SO4 = 60 * (0.4 + unit() * 1.2);
        s.Cl = 45 * (0.4 + unit() * 1.2);
        s.Ca = 40 * (0.4 + unit() * 1.2);
        s.Mg = 20 * (0.4 + unit() * 1.2);
        s.Na = 35 * (0.4 + unit() * 1.2);
        s.K = 3 * (0.4 + unit() * 1.2);
        s.CO3 = 2 * unit();
        s.HCO3 = 210 * (0.4 + unit() * 1.2);
    }
    return cache.emplace(n, std::move(samples)).first->second;
}

PiperSymbolStyle Style()
{
    PiperSymbolStyle style;
    style.symbol = 2;
    style.size = PiperSymbolSize(2);
    style.penColor = QColor(30, 60, 160);
    style.fillColor = QColor(90, 140, 230);
    return style;
}

// Whether the image holds a symbol's fill: a run that drew nothing measures
// nothing.
bool ShowsFill(const QImage& image, const QColor& fill)
{
    const QRgb wanted = fill.rgb();
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == wanted)
                return true;
    }
    return false;
}

void BM_PiperDrawSamples(benchmark::State& state)
{
    const std::vector<SampleResultForPiperDiagram>& samples = Samples(int(state.range(0)));
    QImage image(ImageSide, ImageSide, QImage::Format_RGB32);
    const PiperSymbolStyle style = Style();
    const PiperTimePeriod period(3870979200000.0, 3878841599000.0);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        const PiperDiagramSpace space(&painter);
        DrawPiperSamples(&painter, samples, period, style);
    }
    if (!ShowsFill(image, style.fillColor))
        state.SkipWithError("nothing was drawn");
    state.counters["symbols"] = double(samples.size() * 3);
    state.SetComplexityN(state.range(0));
}

void BM_QPainterEllipses(benchmark::State& state)
{
    const std::vector<SampleResultForPiperDiagram>& samples = Samples(int(state.range(0)));
    const PiperSymbolStyle style = Style();
    const int h = style.size / 2;
    std::vector<QPoint> corners;
    corners.reserve(samples.size() * 3);
    for (const SampleResultForPiperDiagram& s : samples) {
        const PiperDiagramPoints points = PiperDiagramPoints::Of(ComputePiperComposition(s));
        for (const QPointF& p : {points.cation, points.anion, points.diamond})
            corners.emplace_back(int(p.x() - h), int(p.y() - h));
    }
    QImage image(ImageSide, ImageSide, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setWindow(-1100, -1000, 2200, 2200);
        painter.setViewport(0, 0, ImageSide, ImageSide);
        painter.setPen(QPen(QBrush(style.penColor), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(QBrush(style.fillColor));
        for (const QPoint& c : corners)
            painter.drawEllipse(c.x(), c.y(), style.size, style.size);
    }
    if (!ShowsFill(image, style.fillColor))
        state.SkipWithError("nothing was drawn");
    state.counters["symbols"] = double(corners.size());
    state.SetComplexityN(state.range(0));
}

#define PIPER_SIZES                                                                                          \
    ->Arg(qmxbench::Size(5000, 200))->Apply(qmxbench::LargerArgs<20000, 50000>)->Unit(benchmark::kMillisecond) \
        ->Complexity(benchmark::oN)
BENCHMARK(BM_PiperDrawSamples) PIPER_SIZES;
BENCHMARK(BM_QPainterEllipses) PIPER_SIZES;

const bool pairs = [] {
    for (const char* size : {"/200", "/5000", "/20000", "/50000"})
        qmxbench::ComparePair(std::string("BM_PiperDrawSamples") + size, std::string("BM_QPainterEllipses") + size);
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    // Drawn off screen, with no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The two sides run in turns, so a machine whose load changes during the
    // run weighs on both alike.
    std::vector<char*> arguments(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char repetitions[] = "--benchmark_repetitions=3";
    arguments.insert(arguments.begin() + 1, {interleave, repetitions});
    int count = int(arguments.size());
    return qmxbench::Main(count, arguments.data());
}
