// Opening and sorting an attribute table of 10,000, 100,000 and 1,000,000 rows
// of 30 columns (the model filled by its layer, a sorting proxy over it, sorted by
// a text column), against the plainest Qt table: a QStandardItemModel of the
// same cells under a QSortFilterProxyModel. Then 1,000 map picks one after
// another, each finding its row in the sorted table: the time per pick must
// not grow with the table beyond what a bare hash lookup of the same ids
// grows (its floor, printed beside it). Goal: a pick takes the same time at
// every size. Filling and sorting are also timed apart, to see
// which of them grows faster than the table, and the memory each row takes
// in either model is counted ("bytes/row"). One size alone runs with
// --benchmark_filter=/100000$ and the like.
#include "data/zobjectdata.h"
#include "map/attributetablemodel.h"
#include "map/xattributetableproxymodel.h"
#include "map/xattributetablesource.h"

#include <QApplication>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <malloc.h>

#include <vector>


#include "qmxbench.h"

namespace {
constexpr int kColumns = 30;

QString CellText(int row, int column)
{
    // Column 1 sorts in an order unrelated to the ids.
    if (column == 0)
        return QString::number(100000 + row);
    const quint32 mixed = quint32(row) * 2654435761u + quint32(column) * 40503u;
    return QStringLiteral("v%1").arg(mixed % 1000003u, 7, 10, QLatin1Char('0'));
}

class WideLayer : public ZObjectData, public XAttributeTableSource
{
public:
    explicit WideLayer(int rows) : m_rows(rows) {}
    void FillAttributeTable(AttributeTableModel* model) override
    {
        model->columnNames.clear();
        for (int c = 0; c < kColumns; ++c) {
            model->columnNames << QStringLiteral("Column %1").arg(c);
            model->columnEditorTypes << XEnum::ET_ReadOnly;
            model->columnWidths << 100;
            model->columnDataTypes << XEnum::DT_varchar;
        }
        model->columnTitles = model->columnNames;
        model->idColumn = 0;
        model->cells.clear();
        model->cells.reserve(m_rows * (kColumns + 1));
        for (int r = 0; r < m_rows; ++r) {
            model->cells << 0;
            for (int c = 0; c < kColumns; ++c)
                model->cells << CellText(r, c);
        }
    }

private:
    int m_rows;
};

// Bytes the process has taken from the heap.
double HeapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

// A table opened: a sorting proxy over the model, sorted by the text column.
// Its rows as the view would show them: an error when the table is empty or
// the first row is not the least of the column.
template <class Proxy>
void SortByTextColumn(benchmark::State& state, QAbstractItemModel& model, int rows)
{
    Proxy proxy;
    proxy.setDynamicSortFilter(true);
    proxy.setSourceModel(&model);
    proxy.sort(1, Qt::AscendingOrder);
    const QModelIndex first = proxy.index(0, 1);
    benchmark::DoNotOptimize(first);
    if (proxy.rowCount() != rows
        || (rows > 1 && first.data().toString() > proxy.index(1, 1).data().toString()))
        state.SkipWithError("the table was not filled and sorted");
}

void BM_OursOpenAndSort(benchmark::State& state)
{
    const int rows = int(state.range(0));
    WideLayer layer(rows);
    double bytes = 0;
    for (auto _ : state) {
        const double before = HeapBytes();
        AttributeTableModel model(&layer);
        bytes = HeapBytes() - before;
        SortByTextColumn<XAttributeTableProxyModel>(state, model, rows);
    }
    state.SetComplexityN(rows);
    state.counters["bytes/row"] = bytes / rows;
}

void BM_PlainOpenAndSort(benchmark::State& state)
{
    const int rows = int(state.range(0));
    double bytes = 0;
    for (auto _ : state) {
        const double before = HeapBytes();
        QStandardItemModel model(rows, kColumns);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < kColumns; ++c)
                model.setItem(r, c, new QStandardItem(CellText(r, c)));
        bytes = HeapBytes() - before;
        SortByTextColumn<QSortFilterProxyModel>(state, model, rows);
    }
    state.SetComplexityN(rows);
    state.counters["bytes/row"] = bytes / rows;
}

// The two halves of opening, apart: filling the model, and sorting it.
void BM_OursFill(benchmark::State& state)
{
    const int rows = int(state.range(0));
    WideLayer layer(rows);
    for (auto _ : state) {
        AttributeTableModel model(&layer);
        if (model.rowCount() != rows)
            state.SkipWithError("the table was not filled");
    }
    state.SetComplexityN(rows);
}

void BM_OursSort(benchmark::State& state)
{
    const int rows = int(state.range(0));
    WideLayer layer(rows);
    AttributeTableModel model(&layer);
    for (auto _ : state) {
        SortByTextColumn<XAttributeTableProxyModel>(state, model, rows);
    }
    state.SetComplexityN(rows);
}

// 1,000 picks in a row, each the sorted table's row of a feature id.
void BM_OursThousandPicks(benchmark::State& state)
{
    const int rows = int(state.range(0));
    WideLayer layer(rows);
    AttributeTableModel model(&layer);
    XAttributeTableProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.sort(1, Qt::AscendingOrder);
    for (auto _ : state) {
        int sum = 0, missed = 0;
        for (int i = 0; i < 1000; ++i) {
            const int source = model.RowOfFeature(QString::number(100000 + (i * 7919) % rows));
            const int row = proxy.mapFromSource(model.index(source, 0)).row();
            missed += row < 0 ? 1 : 0;
            sum += row;
        }
        benchmark::DoNotOptimize(sum);
        if (missed > 0)
            state.SkipWithError("a pick found no row");
    }
}

// The floor of a pick: the same 1,000 ids looked up in a bare QHash of every
// id, each row then mapped through a bare vector of sorted positions (what a
// sorting proxy keeps). A lookup is constant in the number of rows, but at a
// million ids the hash and the vector no longer fit the processor's caches,
// so this floor grows with the table as ours does.
void BM_PlainThousandLookups(benchmark::State& state)
{
    const int rows = int(state.range(0));
    QHash<QString, int> rowOfId;
    rowOfId.reserve(rows);
    std::vector<int> sortedRow(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        rowOfId.insert(CellText(r, 0), r);
        sortedRow[size_t(r)] = int((quint32(r) * 2654435761u) % quint32(rows));
    }
    for (auto _ : state) {
        int sum = 0, missed = 0;
        for (int i = 0; i < 1000; ++i) {
            const int source = rowOfId.value(QString::number(100000 + (i * 7919) % rows), -1);
            missed += source < 0 ? 1 : 0;
            sum += source < 0 ? 0 : sortedRow[size_t(source)];
        }
        benchmark::DoNotOptimize(sum);
        if (missed > 0)
            state.SkipWithError("a lookup found no row");
    }
}

BENCHMARK(BM_OursOpenAndSort)->Arg(10000)->Apply(qmxbench::LargerArgs<100000, 1000000>)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);
BENCHMARK(BM_PlainOpenAndSort)->Arg(10000)->Apply(qmxbench::LargerArgs<100000, 1000000>)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);
BENCHMARK(BM_OursFill)->Arg(10000)->Apply(qmxbench::LargerArgs<100000, 1000000>)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_OursSort)->Arg(10000)->Apply(qmxbench::LargerArgs<100000, 1000000>)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);
BENCHMARK(BM_OursThousandPicks)->Arg(10000)->Apply(qmxbench::LargerArgs<100000, 1000000>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainThousandLookups)->Arg(10000)->Apply(qmxbench::LargerArgs<100000, 1000000>)->Unit(benchmark::kMillisecond);
} // namespace


int main(int argc, char** argv)
{
    // The table model makes its row icons: a GUI application, without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qmxbench::ComparePair("BM_OursOpenAndSort/10000", "BM_PlainOpenAndSort/10000");
    qmxbench::ComparePair("BM_OursOpenAndSort/100000", "BM_PlainOpenAndSort/100000");
    qmxbench::ComparePair("BM_OursOpenAndSort/1000000", "BM_PlainOpenAndSort/1000000");
    return qmxbench::Main(argc, argv);
}
