// The unique values of a shapefile layer's field in the symbology dialog: a
// 100,000-row text field of 10,000 distinct values collected, sorted,
// coloured and put into the unique table (the dialog's own step), against a
// plain QSet with std::sort and a plain QTableWidget fill of the same rows
// (a colour cell and a value cell each), in the same run. The dialog's rows
// are each sized to their contents, so a third run prints that floor: the
// plain fill with its rows sized in one pass.
#include "layers/shapefiles/shapesymboldialog.h"
#include "layers/shapefiles/zshapedata.h"
#include "layers/shapefiles/zsymboldata.h"

#include <QApplication>
#include <QComboBox>
#include <QSet>
#include <QTableWidget>

#include <algorithm>
#include <cstring>
#include <memory>

#include "qmxbench.h"

namespace {
const int kRows = qmxbench::Size(100000, 5000);
const int kDistinct = qmxbench::Size(10000, 1000);

ZShapeData& Layer()
{
    static std::unique_ptr<ZShapeData> layer;
    if (layer)
        return *layer;
    layer = std::make_unique<ZShapeData>();
    DbfField field;
    std::strcpy(field.name, "ZONE");
    field.type = 'C';
    layer->fields.push_back(field);
    layer->fieldCount = 1;
    quint32 state = 13579;
    for (int r = 0; r < kRows; ++r) {
        state = state * 1664525u + 1013904223u;
        // Every value at least once, the rest drawn at random.
        const int value = r < kDistinct ? r : int(state % quint32(kDistinct));
        layer->attributes << QStringLiteral("Zone %1").arg(value);
    }
    layer->shapeCount = kRows;
    return *layer;
}

void BM_OursUniqueTable(benchmark::State& state)
{
    ZShapeData& layer = Layer();
    // The dialog's form is made once: the step timed is the field's choice.
    ShapeSymbolDialog dialog(&layer);
    dialog.SetReady(true);
    dialog.valueFieldComboBox->setCurrentIndex(1);
    for (auto _ : state) {
        dialog.valueFieldChanged(1);
        if (dialog.pTableWidget1->rowCount() != kDistinct) {
            state.SkipWithError("the unique table does not hold every value");
            return;
        }
        benchmark::DoNotOptimize(dialog.pTableWidget1->item(0, 1));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The plain steps: distinct values through a QSet, std::sort, a colour cell
// and a value cell a row, the table sorted by value. With sizedRows, every
// row is also sized to its contents in one pass, as the dialog's table must
// be: that measuring of each row's text is the floor the table's form sets.
void PlainSetSortTable(benchmark::State& state, bool sizedRows)
{
    ZShapeData& layer = Layer();
    const ZSymbolData scheme;
    for (auto _ : state) {
        QTableWidget table;
        table.setColumnCount(2);
        QSet<QString> seen;
        QStringList values;
        for (int r = 0; r < kRows; ++r) {
            const QString& value = layer.attributes.at(r);
            if (!seen.contains(value)) {
                seen.insert(value);
                values << value;
            }
        }
        std::sort(values.begin(), values.end());
        table.setRowCount(values.size());
        for (int i = 0; i < values.size(); ++i) {
            auto* colour = new QTableWidgetItem;
            colour->setBackground(scheme.SchemeColor(i));
            table.setItem(i, 0, colour);
            table.setItem(i, 1, new QTableWidgetItem(values.at(i)));
        }
        if (sizedRows)
            table.resizeRowsToContents();
        table.sortItems(1);
        if (table.rowCount() != kDistinct) {
            state.SkipWithError("the plain table does not hold every value");
            return;
        }
        benchmark::DoNotOptimize(table.item(0, 1));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_PlainSetSortTable(benchmark::State& state)
{
    PlainSetSortTable(state, false);
}

void BM_PlainSizedRowsFloor(benchmark::State& state)
{
    PlainSetSortTable(state, true);
}
} // namespace

BENCHMARK(BM_OursUniqueTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSetSortTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSizedRowsFloor)->Unit(benchmark::kMillisecond);
QMX_BENCH_COMPARE(BM_OursUniqueTable, BM_PlainSetSortTable);
static const bool floorPair = qmxbench::ComparePair("BM_OursUniqueTable", "BM_PlainSizedRowsFloor");

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return qmxbench::Main(argc, argv);
}
