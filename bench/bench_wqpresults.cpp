// The Portal's zipped result replies: one reply of 100,000 results for one
// site (10,000 in a smoke run) read into a sorted NWQMCTimeSeries and filled
// into the result table, against plain QuaZip reading the same entry and a
// plain split on line ends and tabs into vectors of the same fields. The
// floor the zipped reply forces, the entry inflated by plain zlib alone, is
// printed beside them. Goal: at most 1.5 times the plain read and split, at
// most 2.5 times the floor, linear in results.
#include "qmxbench.h"

#include "charts/chartoptions.h"
#include "data/xutility.h"
#include "layers/wqp/nwqmc_model.h"
#include "layers/wqp/nwqmctimeseries.h"
#include "portalstandin.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QApplication>
#include <QBuffer>

#include <zlib.h>

#include <vector>

namespace {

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

QByteArray PlainEntry(const QByteArray& zipped)
{
    QBuffer buffer;
    buffer.setData(zipped);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip) || !zip.goToFirstFile())
        return QByteArray();
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

size_t PlainSplit(const QByteArray& entry, std::vector<std::vector<QString>>* rows)
{
    const QString text = QString::fromUtf8(entry);
    const QVector<QStringRef> lines = text.splitRef(QLatin1Char('\n'));
    rows->clear();
    rows->reserve(size_t(lines.size()));
    for (const QStringRef& line : lines) {
        const QStringRef trimmed = line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line;
        if (trimmed.isEmpty())
            continue;
        std::vector<QString> fields;
        for (const QStringRef& field : trimmed.split(QLatin1Char('\t')))
            fields.push_back(field.toString());
        rows->push_back(std::move(fields));
    }
    return rows->size();
}

size_t InflateFloor(const QByteArray& zipped, std::vector<char>* out)
{
    const auto u16 = [&](int at) { return int(uchar(zipped[at])) | int(uchar(zipped[at + 1])) << 8; };
    const auto u32 = [&](int at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    const int data = 30 + u16(26) + u16(28);
    const quint32 packed = u32(18), size = u32(22);
    out->resize(size);
    z_stream z{};
    inflateInit2(&z, -15);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zipped.constData() + data));
    z.avail_in = packed;
    z.next_out = reinterpret_cast<Bytef*>(out->data());
    z.avail_out = size;
    const int rc = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return rc == Z_STREAM_END ? size_t(z.total_out) : 0;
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
BENCHMARK(BM_OursResultsIntoModel)->Unit(benchmark::kMillisecond)->UseRealTime();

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
BENCHMARK(BM_PlainQuaZipSplit)->Unit(benchmark::kMillisecond)->UseRealTime();
QMX_BENCH_COMPARE(BM_OursResultsIntoModel, BM_PlainQuaZipSplit);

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
BENCHMARK(BM_FloorZlibInflate)->Unit(benchmark::kMillisecond)->UseRealTime();
const bool kFloorPair = qmxbench::ComparePair("BM_OursResultsIntoModel", "BM_FloorZlibInflate");

} // namespace

QMX_BENCH_MAIN()
