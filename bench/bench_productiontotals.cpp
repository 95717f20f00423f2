// Weekly production totals and their stacked bars for many wells with
// decades of daily records: the totals in one pass over records and
// periods (timed at the full length and at half of it, so the growth shows
// whether the cost follows the records, not records times periods), and the
// drawing of the stacked bars through XChart against bare QCustomPlot
// QCPBars fed the same totals, in one run.
// Goal: totals in one pass over records and periods together (twice the
// records, twice the time, not periods times records as a scan from the start
// costs), drawing within 1.3 times the bare bars.
#include "charts/xchart.h"
#include "data/xutility.h"
#include "data/zpoint2d.h"
#include "layers/multicharts/gwproductiontotals.h"

#include <QApplication>

#include <qcustomplot.h>

#include <chrono>
#include <memory>
#include <vector>

#include "qmxbench.h"

namespace {
using GWProductionTotals::Triple;

const int kWells = qmxbench::Size(100, 4);
const int kYears = qmxbench::Size(30, 2);

// Daily records of a well from 1990 on, some skipped, some longer.
QVector<Triple> WellRecords(int well, int years)
{
    const double start = XUtility::DateAndTimeToSeconds(QDate(1990, 1, 1), QTime(0, 0))
                         - XUtility::DateAndTimeToSeconds(QDate(1970, 1, 1), QTime(0, 0));
    const int days = int(365.25 * years);
    QVector<Triple> records;
    records.reserve(days);
    for (int d = 0; d < days; ++d) {
        if ((d + well) % 17 == 0)
            continue;
        const double s = start + d * 86400.0;
        const double length = (d % 29 == 0 ? 3 : 1) * 86400.0;
        records.append({s, 1.0 + (d * 7 + well) % 11, s + length});
    }
    return records;
}

std::vector<QVector<Triple>> AllRecords(int years)
{
    std::vector<QVector<Triple>> all;
    for (int w = 0; w < kWells; ++w)
        all.push_back(WellRecords(w, years));
    return all;
}

std::vector<QVector<QPointF>> AllTotals()
{
    std::vector<QVector<QPointF>> totals;
    for (const QVector<Triple>& records : AllRecords(kYears))
        totals.push_back(GWProductionTotals::Totals(records, 0));
    return totals;
}

// The keys' span (left, right) and the height of the full stack (bottom).
QRectF Extent(const std::vector<QVector<QPointF>>& totals)
{
    double left = 0, right = 0, height = 0;
    QVector<double> stack(totals.front().size(), 0.0);
    for (const QVector<QPointF>& t : totals) {
        for (int i = 0; i < t.size() && i < stack.size(); ++i)
            stack[i] += t.at(i).y();
    }
    for (double h : stack)
        height = qMax(height, h);
    left = totals.front().first().x();
    right = totals.front().last().x();
    return QRectF(QPointF(left, 0), QPointF(right, height));
}

void BM_WeeklyTotals(benchmark::State& state)
{
    const std::vector<QVector<Triple>> all = AllRecords(kYears);
    const std::vector<QVector<Triple>> half = AllRecords(kYears / 2);
    double full = 0, halfTime = 0;
    int64_t records = 0;
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            const auto& set = pass == 0 ? all : half;
            const auto begin = std::chrono::steady_clock::now();
            size_t points = 0;
            for (const QVector<Triple>& r : set)
                points += size_t(GWProductionTotals::Totals(r, 0).size());
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            (pass == 0 ? full : halfTime) += seconds;
            benchmark::DoNotOptimize(points);
        }
        records += int64_t(all.size()) * all.front().size();
    }
    state.counters["growth_2x_records"] = halfTime > 0 ? full / halfTime : 0;
    state.SetItemsProcessed(records);
    // Records times periods would give about 4 for twice the span.
    if (!qmxbench::Smoke() && state.counters["growth_2x_records"] > 3.0)
        state.SkipWithError("the totals grow faster than the records");
}

void BM_StackedBarsXChart(benchmark::State& state)
{
    const std::vector<QVector<QPointF>> totals = AllTotals();
    QStringList order;
    for (int w = 0; w < kWells; ++w)
        order << QString::number(w);
    double draw = 0;
    const QRectF range = Extent(totals);
    double build = 0, add = 0;
    for (auto _ : state) {
        const auto made = std::chrono::steady_clock::now();
        XChart chart(nullptr, 2);
        chart.resize(1200, 400);
        build += std::chrono::duration<double>(std::chrono::steady_clock::now() - made).count();
        const auto adding = std::chrono::steady_clock::now();
        for (int w = 0; w < kWells; ++w) {
            std::vector<ZPoint2D> owned;
            owned.reserve(size_t(totals[size_t(w)].size()));
            QList<ZPoint2D*> points;
            for (const QPointF& p : totals[size_t(w)]) {
                owned.emplace_back(p.x(), p.y());
                points << &owned.back();
            }
            chart.AddBars(order.at(w), order.at(w), order, w, points, QColor::fromHsv((w * 37) % 360, 200, 200),
                          GWProductionTotals::BarWidth(0));
        }
        add += std::chrono::duration<double>(std::chrono::steady_clock::now() - adding).count();
        // The axes from the totals, set without the replot that the chart's
        // own range calls add, so that one drawing is timed on each side.
        chart.customPlot->xAxis->setRange(range.left(), range.right());
        chart.customPlot->yAxis->setRange(0, range.bottom());
        const auto begin = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(chart.customPlot->toPixmap(1200, 400));
        draw += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (chart.customPlot->plottableCount() < kWells) {
            state.SkipWithError("the chart holds no bars");
            break;
        }
    }
    state.counters["draw_ms"] = 1000 * draw / double(state.iterations());
    state.counters["chart_ms"] = 1000 * build / double(state.iterations());
    state.counters["add_ms"] = 1000 * add / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * int64_t(kWells) * totals.front().size());
}

void BM_StackedBarsBare(benchmark::State& state)
{
    const std::vector<QVector<QPointF>> totals = AllTotals();
    const QRectF range = Extent(totals);
    double draw = 0;
    for (auto _ : state) {
        QCustomPlot plot;
        plot.resize(1200, 400);
        // Drawn as a production chart draws: what differs is the chart.
        plot.setAntialiasedElements(QCP::aeAll);
        plot.setPlottingHint(QCP::phFastPolylines, true);
        QSharedPointer<QCPAxisTickerDateTime> ticker(new QCPAxisTickerDateTime);
        ticker->setDateTimeFormat(QStringLiteral("MM/dd/yyyy"));
        plot.xAxis->setTicker(ticker);
        QCPBars* previous = nullptr;
        for (int w = 0; w < kWells; ++w) {
            auto* bars = new QCPBars(plot.xAxis, plot.yAxis);
            QVector<double> keys, values;
            keys.reserve(totals[size_t(w)].size());
            values.reserve(totals[size_t(w)].size());
            for (const QPointF& p : totals[size_t(w)]) {
                keys << p.x();
                values << p.y();
            }
            bars->setData(keys, values);
            QColor color = QColor::fromHsv((w * 37) % 360, 200, 200);
            bars->setPen(QPen(color, 1));
            color.setAlpha(225);
            bars->setBrush(color);
            bars->setWidth(GWProductionTotals::BarWidth(0));
            if (previous)
                bars->moveBelow(previous);
            previous = bars;
        }
        plot.xAxis->setRange(range.left(), range.right());
        plot.yAxis->setRange(0, range.bottom());
        const auto begin = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(plot.toPixmap(1200, 400));
        draw += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (plot.plottableCount() < kWells) {
            state.SkipWithError("the plot holds no bars");
            break;
        }
    }
    state.counters["draw_ms"] = 1000 * draw / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * int64_t(kWells) * totals.front().size());
}

BENCHMARK(BM_WeeklyTotals)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StackedBarsXChart)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3));
BENCHMARK(BM_StackedBarsBare)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3));
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string iterations = "/" + qmxbench::IterationsName(3);
    qmxbench::ComparePair("BM_StackedBarsXChart" + iterations, "BM_StackedBarsBare" + iterations);
    return qmxbench::Main(argc, argv);
}
