// The Portal's zipped result replies: one reply of 100,000 results for one
// site (10,000 in a smoke run) read into a sorted NWQMCTimeSeries and filled
// into the result table, against plain QuaZip reading the same entry and a
// plain split on line ends and tabs into vectors of the same fields. The
// floor the zipped reply forces, the entry inflated by plain zlib alone, is
// printed beside them. Goal: at most 1.5 times the plain read and split, at
// most 2.5 times the floor, linear in results. A large entry inflates on a
// thread of its own beside the reading, so wall time and the CPU time of
// every thread are both printed and compared.
#include "qmxbench.h"

#include "charts/chartoptions.h"
#include "data/xutility.h"
#include "layers/wqp/nwqmc_model.h"
#include "layers/wqp/nwqmctimeseries.h"
#include "portalstandin.h"

#include "wqpplainread.h"

#include <QApplication>

#include <vector>

namespace {

using wqpbench::InflateFloor;
using wqpbench::PlainEntry;
using wqpbench::PlainSplit;

QApplication* App()
{
    static int argc = 1;
    static char name[] = "bench_wqpresults";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

const int kResults = qmxbench::Size(100000, 10000);

// One site's results: a few characteristics sampled every few days, the
// Portal's column order, both date forms, some empty times and values.
QByteArray ResultEntry(int results)
{
    const QStringList header{"OrganizationIdentifier",
                             "ActivityStartDate",
                             "ActivityStartTime/Time",
                             "ActivityStartTime/TimeZoneCode",
                             "MonitoringLocationIdentifier",
                             "ActivityDepthHeightMeasure/MeasureValue",
                             "ActivityDepthHeightMeasure/MeasureUnitCode",
                             "ActivityDepthAltitudeReferencePointText",
                             "ResultDetectionConditionText",
                             "CharacteristicName",
                             "ResultSampleFractionText",
                             "ResultMeasureValue",
                             "ResultMeasure/MeasureUnitCode",
                             "MeasureQualifierCode",
                             "ResultAnalyticalMethod/MethodIdentifier",
                             "LaboratoryName",
                             "AnalysisStartDate"};
    QByteArray out = header.join(QLatin1Char('\t')).toUtf8() + "\r\n";
    static const char* const names[] = {"Nitrate", "pH", "Arsenic", "Chloride", "Specific conductance"};
    QDate date(1960, 1, 1);
    for (int i = 0; i < results; ++i) {
        if (i % 5 == 0)
            date = date.addDays(1);
        const QString dateText = i % 3 == 0 ? date.toString(QStringLiteral("M/d/yyyy"))
                                            : date.toString(QStringLiteral("yyyy-MM-dd"));
        const QString time = i % 4 == 0 ? QString() : QStringLiteral("%1:%2:00").arg(8 + i % 9).arg(10 + i % 50);
        const QString value = i % 20 == 0 ? QString() : QString::number(1 + (i % 997) * 0.125, 'f', 3);
        const QStringList fields{"USGS-CA", dateText, time, "PST", "USGS-375500121000001", "", "", "",
                                 i % 20 == 0 ? "Not Detected" : "", names[i % 5], "Dissolved", value, "mg/l", "",
                                 "EPA 300.0", "\"Demo Laboratory\"", date.toString(QStringLiteral("yyyy-MM-dd"))};
        out += fields.join(QLatin1Char('\t')).toUtf8() + "\r\n";
    }
    return out;
}

const QByteArray& Reply()
{
    static const QByteArray reply = [] {
        App();
        return PortalStandIn::Zip(QStringLiteral("result.tsv"), ResultEntry(kResults));
    }();
    return reply;
}

WQPEnvelope::Limits Limits()
{
    WQPEnvelope::Limits limits;
    limits.body = 1LL << 30;
    limits.entry = 1LL << 32;
    return limits;
}

void BM_OursResultsIntoModel(benchmark::State& state)
{
    const QByteArray& reply = Reply();
    NWQMC_Model model(nullptr);
    chartOptions options;
    options.x0 = 0;
    options.x1 = 1e12;
    options.propertyCode = QStringLiteral("Nitrate");
    options.unit = QStringLiteral("mg/l");
    size_t records = 0;
    int rows = 0;
    for (auto _ : state) {
        NWQMCTimeSeries series;
        NWQMCTimeSeries::ReadResults(reply, Limits(), &series);
        model.Fill(series, options, true);
        records = size_t(series.records.size());
        rows = model.rowCount();
    }
    if (records != size_t(kResults) || rows != kResults / 5)
        state.SkipWithError("the reply gave no results");
    state.counters["results"] = double(records);
}
BENCHMARK(BM_OursResultsIntoModel)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_PlainQuaZipSplit(benchmark::State& state)
{
    const QByteArray& reply = Reply();
    size_t rows = 0;
    for (auto _ : state) {
        std::vector<std::vector<QString>> split;
        rows = PlainSplit(PlainEntry(reply), &split) - 1;
        benchmark::DoNotOptimize(split);
    }
    if (rows != size_t(kResults))
        state.SkipWithError("the plain read gave no rows");
}
BENCHMARK(BM_PlainQuaZipSplit)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
const bool kPlainPair = qmxbench::CompareCpuPair("BM_OursResultsIntoModel/process_time/real_time",
                                                 "BM_PlainQuaZipSplit/process_time/real_time");

void BM_FloorZlibInflate(benchmark::State& state)
{
    const QByteArray& reply = Reply();
    size_t bytes = 0;
    std::vector<char> out;
    for (auto _ : state) {
        bytes = InflateFloor(reply, &out);
        benchmark::DoNotOptimize(out.data());
    }
    if (bytes == 0)
        state.SkipWithError("zlib inflated nothing");
}
BENCHMARK(BM_FloorZlibInflate)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
const bool kFloorPair = qmxbench::CompareCpuPair("BM_OursResultsIntoModel/process_time/real_time",
                                                 "BM_FloorZlibInflate/process_time/real_time");

} // namespace

QMX_BENCH_MAIN()
