// Rectilinear grid import: a 500 x 500 grid with 365 daily matrices read
// from the keyword text format (each matrix cached as it completes) against
// GDAL reading the same 365 matrices from ESRI ASCII grid files. Goal: at
// most 1.5 times GDAL's reader, holding one matrix in memory at a time.
#include "qmxbench.h"
#include "qmxtest.h"

#include "layers/grids/zrg.h"
#include "tests/layers/grids/gridsfixture.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gdal_priv.h>

#include <memory>

namespace {
// Both input formats and the GDAL buffer take their dimensions from these two numbers, so the two
// readers see grids of equal size.
const int kSide = qmxbench::Size(500, 40);
const int kDays = qmxbench::Size(365, 10);

// Writes the same matrices in both formats before any timing. An early return leaves ok false, and
// the benchmarks then skip instead of reading half a set. The temporary folder deletes the files
// when this object goes.
struct Files
{
    QTemporaryDir dir;
    QString grid;
    QStringList asciiGrids;
    bool ok = false;

    Files()
    {
        grid = dir.filePath(QStringLiteral("model.txt"));
        QFile file(grid);
        if (!file.open(QIODevice::WriteOnly))
            return;
        // The marker %1 stands twice in the text and one arg call replaces both, so the grid is
        // always square.
        file.write(QStringLiteral("ncols %1\nnrows %1\nxllcorner -121.8\nyllcorner 39\ncellsize 100\nnodata_value "
                                  "-9999\nunit mm\nmatrix\n")
                       .arg(kSide)
                       .toUtf8());
        QByteArray rows;
        for (int r = 0; r < kSide; ++r) {
            for (int c = 0; c < kSide; ++c) {
                // Values run from 0 to 99.9 in tenths. Row 2, column 5 gives 14 + 15 = 29, written
                // as 2.9.
                rows += QByteArray::number(((r * 7 + c * 3) % 1000) / 10.0);
                rows += c + 1 < kSide ? ' ' : '\n';
            }
        }
        const QByteArray header = QStringLiteral("ncols %1\nnrows %1\nxllcorner -121.8\nyllcorner 39\ncellsize "
                                                 "0.001\nNODATA_value -9999\n")
                                      .arg(kSide)
                                      .toUtf8();
        for (int d = 0; d < kDays; ++d) {
            // Day 0 is 1/1/2020 and day 31 is 2/1/2020. One block of rows serves each day in both
            // formats, so the amount of number text to parse is the same.
            file.write("date " + QDate(2020, 1, 1).addDays(d).toString(QStringLiteral("M/d/yyyy")).toUtf8() + "\n");
            file.write(rows);
            const QString ascii = dir.filePath(QStringLiteral("day%1.asc").arg(d));
            QFile out(ascii);
            if (!out.open(QIODevice::WriteOnly))
                return;
            out.write(header);
            out.write(rows);
            asciiGrids << ascii;
        }
        ok = true;
    }
};

Files* g_files = nullptr;

void BM_ImportGridFile(benchmark::State& state)
{
    if (!g_files || !g_files->ok) {
        state.SkipWithError("the grid files could not be written");
        return;
    }
    for (auto _ : state) {
        // Making the document and the grid object is kept out of the time, and so is dropping the
        // document after the import.
        state.PauseTiming();
        auto document = std::make_unique<gridstest::Document>();
        ZRG rg;
        state.ResumeTiming();
        // An import that returns true but counted nothing is also a failure, otherwise an empty
        // read would look very fast.
        if (!rg.ImportGridFile(g_files->grid) || rg.grid.totalCount == 0) {
            state.SkipWithError("the grid did not import");
            return;
        }
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
}

void BM_GdalAsciiGrids(benchmark::State& state)
{
    if (!g_files || !g_files->ok) {
        state.SkipWithError("the grid files could not be written");
        return;
    }
    // One buffer is reused for each matrix, so GDAL's side too holds one matrix at a time. The
    // cast makes the product a size_t before it can overflow an int.
    std::vector<double> values(size_t(kSide) * kSide);
    for (auto _ : state) {
        double sum = 0;
        for (const QString& path : qAsConst(g_files->asciiGrids)) {
            GDALDataset* ds = static_cast<GDALDataset*>(GDALOpen(path.toUtf8().constData(), GA_ReadOnly));
            // A null dataset ends the test before RasterIO is called. The buffer has the size of
            // the window, so nothing is resampled, and the zero spacings mean tightly packed
            // values.
            if (!ds || ds->GetRasterBand(1)->RasterIO(GF_Read, 0, 0, kSide, kSide, values.data(), kSide, kSide,
                                                      GDT_Float64, 0, 0)
                           != CE_None) {
                if (ds)
                    GDALClose(ds);
                state.SkipWithError("GDAL could not read a grid");
                return;
            }
            sum += values[0];
            GDALClose(ds);
        }
        benchmark::DoNotOptimize(sum);
    }
}
} // namespace

BENCHMARK(BM_ImportGridFile)->Iterations(qmxbench::Iterations(2))->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GdalAsciiGrids)->Iterations(qmxbench::Iterations(2))->UseRealTime()->Unit(benchmark::kMillisecond);

// The names must match what the library prints, including the iteration count and the real_time
// suffix.
static const bool qmx_bench_pair_import = qmxbench::ComparePair(
    "BM_ImportGridFile/iterations:" + std::to_string(qmxbench::Iterations(2)) + "/real_time",
    "BM_GdalAsciiGrids/iterations:" + std::to_string(qmxbench::Iterations(2)) + "/real_time");

int main(int argc, char** argv)
{
    qmxtest::PrepareEnvironment(false);
    QCoreApplication app(argc, argv);
    // GDALOpen finds no driver until they are registered, so this comes before the benchmarks run.
    GDALAllRegister();
    Files files;
    g_files = &files;
    const int rc = qmxbench::Main(argc, argv);
    g_files = nullptr;
    return rc;
}
