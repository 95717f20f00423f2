// The document record of a weather-station collection of 20,000 stations,
// written and read back, against plain QDataStream writing and reading the
// same fields (the station id texts and per-station display settings) into
// the same result: a map by id of the stations' records with their
// settings. Both take the service's station records from memory, as they
// would come from the fetch; an empty collection to read into is made
// outside the timing. The per-station work grows linearly (the
// 40,000-station run shows it).
// Goal: at most 1.2 times plain QDataStream, linear in stations.
#include "layers/climate/zweatherstation.h"

#include "qmxbench.h"

#include <QCoreApplication>
#include <QByteArray>
#include <QDataStream>
#include <QMap>

#include <memory>
#include <vector>

namespace {

// Plays the station service for both benchmarks. The record at index i has StationID i + 1, and
// FromMemory relies on that to find a station without searching.
std::vector<WeatherStationRecord> g_records;

void MakeRecords(int stations)
{
    // The library may call a benchmark several times per size, so records of the right count are
    // reused.
    if (int(g_records.size()) == stations)
        return;
    g_records.clear();
    for (int i = 0; i < stations; ++i) {
        WeatherStationRecord r;
        r.StationID = 1 + i;
        r.StationName = QStringLiteral("Station %1").arg(i);
        r.Network = QStringLiteral("ghcnd");
        r.IsSelected = i % 3 == 0;
        r.IsShown = true;
        // Red cycles through 0 to 254, which keeps it a valid colour component for any station
        // count. Fields not set here keep the record's defaults.
        r.LineColor = QColor::fromRgb(i % 255, 20, 40);
        g_records.push_back(r);
    }
}

// Has the form of the collection's fetcher, and the plain benchmark calls it directly, so both pay
// the same for fetching. Unknown ids are left out while the result is still Loaded.
ZWeatherStation::LoadResult FromMemory(const QStringList& ids, std::vector<WeatherStationRecord>* stations)
{
    stations->reserve(size_t(ids.size()));
    for (const QString& id : ids) {
        // Id "5" gives index 4. Text that is no number converts to 0 and gives -1, which the range
        // check drops.
        const int index = id.toInt() - 1;
        if (index >= 0 && index < int(g_records.size()))
            stations->push_back(g_records[size_t(index)]);
    }
    return ZWeatherStation::LoadResult::Loaded;
}

// Receives one station's settings from the stream. The integers are qint32 because the writer
// casts to that width, and both sides must agree.
struct PlainDisplay
{
    qint32 id = 0;
    bool selected = false, shown = false;
    qint32 showCurve = 1;
    QColor line, symbol;
    qint32 symbolIndex = 0;
};

void BM_WeatherStationRecord(benchmark::State& state)
{
    const int n = int(state.range(0));
    MakeRecords(n);
    // Installed before LoadStations, so that stations come from memory, and kept until the loop is
    // over. The previous fetcher is put back at the end.
    const auto previous = ZWeatherStation::SetStationFetcher(FromMemory);
    ZWeatherStation collection(ZWeatherStation::Lookups::FetchLater);
    QStringList ids;
    for (int i = 1; i <= n; ++i)
        ids << QString::number(i);
    collection.LoadStations(ids);
    for (auto _ : state) {
        QByteArray bytes;
        {
            // The scope ends the writer before a reader is opened on the same bytes.
            QDataStream out(&bytes, QIODevice::WriteOnly);
            collection.Write(out);
        }
        state.PauseTiming();
        auto copy = std::make_unique<ZWeatherStation>(ZWeatherStation::Lookups::FetchLater);
        state.ResumeTiming();
        QDataStream in(bytes);
        // The written record begins with this text, and Read expects the stream to stand just
        // after it.
        QString folderKey;
        in >> folderKey;
        copy->Read(in);
        // Leaving by break, not by return, lets the fetcher be restored below.
        if (in.status() != QDataStream::Ok || copy->stations.size() != n) {
            state.SkipWithError("the record did not read back");
            break;
        }
        benchmark::DoNotOptimize(copy->stations.size());
    }
    ZWeatherStation::SetStationFetcher(previous);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_PlainDataStream(benchmark::State& state)
{
    const int n = int(state.range(0));
    MakeRecords(n);
    for (auto _ : state) {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            // The layout is the count, then all ids, then one block of settings per station in the
            // same order. The reading half below must follow it field by field.
            out << quint32(n);
            for (const WeatherStationRecord& r : g_records)
                out << QString::number(r.StationID);
            for (const WeatherStationRecord& r : g_records)
                out << QStringLiteral("1.00") << qint32(r.StationID) << r.IsSelected << r.IsShown
                    << qint32(r.ShowCurve) << r.LineColor << r.SymbolColor << qint32(r.Symbol);
        }
        QDataStream in(bytes);
        // Starts at 0, so a count that cannot be read leads to no ids being read.
        quint32 count = 0;
        in >> count;
        QStringList keys;
        for (quint32 i = 0; i < count; ++i) {
            QString id;
            in >> id;
            keys << id;
        }
        std::vector<WeatherStationRecord> fetched;
        FromMemory(keys, &fetched);
        QMap<QString, WeatherStationRecord> stations;
        for (WeatherStationRecord& r : fetched)
            stations[QString::number(r.StationID)] = std::move(r);
        // Goes through the ids as written, not through the map. The map sorts its keys as text,
        // with "10" before "2", and would give settings to the wrong stations.
        for (const QString& key : qAsConst(keys)) {
            QString version;
            PlainDisplay d;
            in >> version >> d.id >> d.selected >> d.shown >> d.showCurve >> d.line >> d.symbol >> d.symbolIndex;
            WeatherStationRecord& r = stations[key];
            r.IsSelected = d.selected;
            r.IsShown = d.shown;
            r.ShowCurve = d.showCurve;
            r.LineColor = d.line;
            r.SymbolColor = d.symbol;
            r.Symbol = d.symbolIndex;
        }
        if (in.status() != QDataStream::Ok || stations.size() != n) {
            state.SkipWithError("the plain fields did not read back");
            break;
        }
        benchmark::DoNotOptimize(stations.size());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

// The sizes become part of the run names, as in BM_WeatherStationRecord/20000. Both benchmarks
// need the same ones to be paired.
BENCHMARK(BM_WeatherStationRecord)
    ->Arg(qmxbench::Size(20000, 500))
    ->Apply(qmxbench::LargerArgs<40000>)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDataStream)
    ->Arg(qmxbench::Size(20000, 500))
    ->Apply(qmxbench::LargerArgs<40000>)
    ->Unit(benchmark::kMillisecond);
// Initialised before main, so the pairs are known when the benchmarks run. The names must match
// the registered sizes exactly, and the second pair is added only if the first call returns true.
static const bool g_pairs = qmxbench::ComparePair("BM_WeatherStationRecord/20000", "BM_PlainDataStream/20000")
                            && qmxbench::ComparePair("BM_WeatherStationRecord/40000", "BM_PlainDataStream/40000");

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return qmxbench::Main(argc, argv);
}
