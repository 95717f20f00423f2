// Geodetic WGS 84 to map coordinates and back, a million points: XUtility's
// conversions against a bare PROJ transformation (EPSG:4326 to EPSG:3395,
// World Mercator, the same projection) of the same points. A second pair
// shows the GEOTRANS path that a datum shift takes (NAD 27 to map
// coordinates) against PROJ with the same three-parameter shift. Goal: each
// of ours at least 0.5 of its PROJ counterpart's speed.
// The camera points of documents of version 1.03 and older have no pair: the
// program converts them with one PROJ transformation made once, two points a
// document, which is the plain use itself; a pair could only time the lock
// around it.
#include "app/gappdata.h"
#include "data/xutility.h"

#include <proj.h>

#include <cstring>
#include <map>
#include <vector>

#include "qmxbench.h"

namespace {
const int kPoints = qmxbench::Size(1000000, 10000);
const int kDatumPoints = qmxbench::Size(100000, 1000);

struct Points
{
    std::vector<double> lat, lon;
};

const Points& Sample(int count)
{
    static std::map<int, Points> cache;
    Points& p = cache[count];
    if (p.lat.empty()) {
        p.lat.resize(count);
        p.lon.resize(count);
        // A fixed spread over the map; NAD 27 samples stay within its area.
        const bool conus = count == kDatumPoints;
        quint32 state = 12345;
        const auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return double(state) / 4294967296.0;
        };
        for (int i = 0; i < count; ++i) {
            p.lat[i] = conus ? 25 + next() * 24 : -85 + next() * 170;
            p.lon[i] = conus ? -124 + next() * 57 : -180 + next() * 360;
        }
    }
    return p;
}

void BM_OursGeodeticMapRoundTrip(benchmark::State& state)
{
    const Points& p = Sample(kPoints);
    std::vector<double> x(kPoints), y(kPoints), lat(kPoints), lon(kPoints);
    const QString wge = QStringLiteral("WGE");
    for (auto _ : state) {
        quint32 failed = 0;
        for (int i = 0; i < kPoints; ++i) {
            failed |= XUtility::GeodeticToMap(p.lat[i], p.lon[i], wge, x[i], y[i], wge);
            failed |= XUtility::MapToGeodetic(x[i], y[i], wge, lat[i], lon[i], wge);
        }
        if (failed)
            state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(lat.data());
        benchmark::DoNotOptimize(lon.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void ProjRoundTrip(benchmark::State& state, const char* source, int count)
{
    const Points& p = Sample(count);
    PJ_CONTEXT* ctx = proj_context_create();
    PJ* transformation = proj_create_crs_to_crs(ctx, source, "EPSG:3395", nullptr);
    if (!transformation) {
        state.SkipWithError("PROJ could not create the transformation");
        proj_context_destroy(ctx);
        return;
    }
    // EPSG:4326 takes latitude first; a PROJ string CRS takes longitude first.
    const bool latitudeFirst = std::strncmp(source, "EPSG:", 5) == 0;
    std::vector<double> a(count), b(count);
    for (auto _ : state) {
        std::memcpy(a.data(), (latitudeFirst ? p.lat : p.lon).data(), sizeof(double) * count);
        std::memcpy(b.data(), (latitudeFirst ? p.lon : p.lat).data(), sizeof(double) * count);
        proj_trans_generic(transformation, PJ_FWD, a.data(), sizeof(double), count, b.data(), sizeof(double), count,
                           nullptr, 0, 0, nullptr, 0, 0);
        proj_trans_generic(transformation, PJ_INV, a.data(), sizeof(double), count, b.data(), sizeof(double), count,
                           nullptr, 0, 0, nullptr, 0, 0);
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
    proj_destroy(transformation);
    proj_context_destroy(ctx);
}

void BM_ProjGeodeticMapRoundTrip(benchmark::State& state)
{
    ProjRoundTrip(state, "EPSG:4326", kPoints);
}

void BM_OursNad27MapRoundTrip(benchmark::State& state)
{
    const Points& p = Sample(kDatumPoints);
    std::vector<double> x(kDatumPoints), y(kDatumPoints), lat(kDatumPoints), lon(kDatumPoints);
    const QString wge = QStringLiteral("WGE");
    const QString nad27 = QStringLiteral("NAS-C");
    for (auto _ : state) {
        quint32 failed = 0;
        for (int i = 0; i < kDatumPoints; ++i) {
            failed |= XUtility::GeodeticToMap(p.lat[i], p.lon[i], nad27, x[i], y[i], wge);
            failed |= XUtility::MapToGeodetic(x[i], y[i], wge, lat[i], lon[i], nad27);
        }
        if (failed)
            state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(lat.data());
    }
    state.SetItemsProcessed(state.iterations() * kDatumPoints);
}

void BM_ProjNad27MapRoundTrip(benchmark::State& state)
{
    ProjRoundTrip(state, "+proj=longlat +ellps=clrk66 +towgs84=-8,160,176 +type=crs", kDatumPoints);
}
} // namespace

BENCHMARK(BM_OursGeodeticMapRoundTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjGeodeticMapRoundTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursNad27MapRoundTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjNad27MapRoundTrip)->Unit(benchmark::kMillisecond);
QMX_BENCH_COMPARE(BM_OursGeodeticMapRoundTrip, BM_ProjGeodeticMapRoundTrip);
QMX_BENCH_COMPARE(BM_OursNad27MapRoundTrip, BM_ProjNad27MapRoundTrip);
QMX_BENCH_MAIN()
