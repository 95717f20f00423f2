// The gridded-map text export: the metric layout of a 1000 by 1000 grid with
// 120 cached monthly steps (every step blob read once from the document)
// against GDAL's ESRI ASCII grid writer writing the same 122 matrices (the
// span's average and sum and the 120 steps) from matrices made before the
// clock starts (about 1 GB at full size). Goal: at most 1.3 times GDAL's
// writer.
#include "qmxbench.h"
#include "qmxtest.h"

#include "layers/grids/xgridsstate.h"
#include "layers/grids/zrm.h"
#include "tests/layers/grids/gridsfixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVector>

#include <gdal_priv.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

const int kSide = qmxbench::Size(1000, 40);
const int kSteps = qmxbench::Size(120, 6);
const double kNoData = -9999;

// A cell's value in a step: depths in tenths with a few cells missing.
double Value(int step, int i)
{
    if ((i * 7 + step) % 97 == 0)
        return kNoData;
    return std::round((40.0 + 30.0 * std::sin(0.5 * step + i * 0.001) + (i % 13)) * 10.0) / 10.0;
}

// Metric units, as a metric user's export.
class MetricState : public XGridsState
{
public:
    MetricState() { m_previous = XGridsState::Install(this); }
    ~MetricState() override { XGridsState::Install(m_previous); }
    int UnitSystem() const override { return 2; }

private:
    XGridsState* m_previous = nullptr;
};

struct Setup
{
    std::unique_ptr<gridstest::Document> document;
    std::unique_ptr<MetricState> state;
    std::unique_ptr<ZRM> grid;
    QTemporaryDir output;
    bool ok = false;

    Setup()
    {
        document = std::make_unique<gridstest::Document>();
        state = std::make_unique<MetricState>();
        grid = std::make_unique<ZRM>();
        GridData& g = grid->grid;
        g.xllcorner = -124.0;
        g.yllcorner = 32.0;
        g.cellsize = 0.01;
        g.ncols = kSide;
        g.nrows = kSide;
        g.nodata = kNoData;
        g.unitId = 105;
        g.unitAbbreviation = QStringLiteral("mm");
        const int cells = kSide * kSide;
        g.cellSums = QVector<double>(cells, 0.0).toList();
        g.cellCounts = QVector<qint32>(cells, 0).toList();
        GridResult step;
        ok = true;
        for (int s = 0; s < kSteps && ok; ++s) {
            step.year = 2001 + s / 12;
            step.month = s % 12 + 1;
            step.sum = 0;
            step.count = 0;
            step.cells.clear();
            step.cells.reserve(cells);
            for (int i = 0; i < cells; ++i) {
                const double v = Value(s, i);
                step.cells.append(v);
                if (v != kNoData) {
                    step.sum += v;
                    ++step.count;
                    g.cellSums[i] += v;
                    ++g.cellCounts[i];
                }
            }
            g.totalSum += step.sum;
            g.totalCount += step.count;
            ok = grid->WriteDocumentBlob(step.CacheKey(grid->guid), step.ToByteArray(), ZRM::kRasterTable);
        }
        grid->ComputeCellAreas();
    }
};

Setup* g_setup = nullptr;

void BM_GridExportMetric(benchmark::State& state)
{
    if (!g_setup || !g_setup->ok) {
        state.SkipWithError("the grid's steps could not be cached");
        return;
    }
    const QString path = g_setup->output.filePath(QStringLiteral("export.txt"));
    for (auto _ : state) {
        g_setup->grid->ExportMetric(path, true);
        if (QFileInfo(path).size() == 0) {
            state.SkipWithError("the export wrote nothing");
            return;
        }
    }
    QFile::remove(path);
}

// One matrix as ESRI ASCII grid through GDAL, from a memory dataset.
bool WriteAsciiGrid(GDALDriver* memory, GDALDriver* ascii, const double* values, const QString& path)
{
    GDALDataset* ds = memory->Create("", kSide, kSide, 1, GDT_Float64, nullptr);
    if (!ds)
        return false;
    double transform[6] = {-124.0, 0.01, 0.0, 32.0 + kSide * 0.01, 0.0, -0.01};
    ds->SetGeoTransform(transform);
    GDALRasterBand* band = ds->GetRasterBand(1);
    band->SetNoDataValue(kNoData);
    bool ok = band->RasterIO(GF_Write, 0, 0, kSide, kSide, const_cast<double*>(values), kSide, kSide, GDT_Float64, 0, 0)
              == CE_None;
    char** options = CSLSetNameValue(nullptr, "SIGNIFICANT_DIGITS", "12");
    GDALDataset* copy = ok ? ascii->CreateCopy(path.toUtf8().constData(), ds, FALSE, options, nullptr, nullptr) : nullptr;
    CSLDestroy(options);
    ok = copy != nullptr;
    if (copy)
        GDALClose(copy);
    GDALClose(ds);
    return ok;
}

void BM_GdalAsciiGridWriter(benchmark::State& state)
{
    GDALAllRegister();
    GDALDriver* memory = GetGDALDriverManager()->GetDriverByName("MEM");
    GDALDriver* ascii = GetGDALDriverManager()->GetDriverByName("AAIGrid");
    if (!memory || !ascii) {
        state.SkipWithError("GDAL has no MEM or AAIGrid driver");
        return;
    }
    // The matrices are ready in memory before the clock starts, as ours has
    // its steps cached in the document: only the writing is timed.
    const int cells = kSide * kSide;
    std::vector<QVector<double>> matrices(kSteps + 2, QVector<double>(cells));
    for (int m = 0; m < kSteps + 2; ++m)
        for (int i = 0; i < cells; ++i)
            matrices[m][i] = Value(m, i);
    const QString path = g_setup->output.filePath(QStringLiteral("gdal.asc"));
    for (auto _ : state) {
        // The span's average and sum, then every step, rows from the north.
        for (const QVector<double>& values : matrices) {
            if (!WriteAsciiGrid(memory, ascii, values.constData(), path) || QFileInfo(path).size() == 0) {
                state.SkipWithError("GDAL could not write the grid");
                return;
            }
        }
    }
    QFile::remove(path);
}

} // namespace

BENCHMARK(BM_GridExportMetric)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GdalAsciiGridWriter)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
static const bool qmx_bench_pair_export =
    qmxbench::ComparePair("BM_GridExportMetric/iterations:1/real_time", "BM_GdalAsciiGridWriter/iterations:1/real_time");

int main(int argc, char** argv)
{
    qmxtest::PrepareEnvironment(false);
    QCoreApplication app(argc, argv);
    Setup setup;
    g_setup = &setup;
    const int rc = qmxbench::Main(argc, argv);
    g_setup = nullptr;
    return rc;
}
