// The places table: 10,000 places loaded into the table model, sorted by
// name through its proxy and written back to the collection, against a
// QStandardItemModel with a QSortFilterProxyModel over the same rows, sorted
// and read back into the same list.
// Goal: at most 1.5 times the standard model.
#include "layers/places/placesmodel.h"
#include "layers/places/zpoi.h"

#include <QGuiApplication>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include "qmxbench.h"

namespace {
// Both benchmarks take the same fixed list of generated places, fill a fresh table model from it,
// sort by name through a proxy and copy the rows back into a list. Nothing carries over between
// passes except that shared list, so each pass pays for building, sorting and reading back. A row
// count that differs from the generated one stops the benchmark with an error, so an incomplete
// table cannot count as a fast one.
const int kPlaces = qmxbench::Size(10000, 500);

const QList<POIRecord>& Places()
{
    static const QList<POIRecord> places = [] {
        QList<POIRecord> list;
        // A fixed seed gives the same names in every run. The unsigned arithmetic wraps at 32
        // bits: the first step gives 147934750, hence "Place 34750". Names come out unsorted and
        // may repeat.
        quint32 state = 97531;
        for (int i = 0; i < kPlaces; ++i) {
            state = state * 1664525u + 1013904223u;
            POIRecord place;
            place.name = QStringLiteral("Place %1").arg(state % 100000);
            place.address = QStringLiteral("%1 Main St").arg(i);
            place.comments = QStringLiteral("note");
            // A grid of 100 latitudes per longitude: row 250 lands at 38.5, -121.98.
            place.latitude = 38 + (i % 100) * 0.01;
            place.longitude = -122 + (i / 100) * 0.01;
            place.x = -13500000 + i;
            place.y = 4600000 + i;
            place.on = i % 5 != 0;
            list.append(place);
        }
        return list;
    }();
    return places;
}

void BM_OursPlacesModel(benchmark::State& state)
{
    for (auto _ : state) {
        ZPOI collection;
        // The list is implicitly shared, so this assignment copies no records yet; a later write
        // detaches the collection's list and leaves the static one as it was.
        collection.places = Places();
        // The model points at the collection and the proxy at the model, so this order of
        // declaration matters: they are destroyed in reverse, the proxy first.
        PlacesModel model(&collection);
        XPlacesProxyModel proxy;
        proxy.setSourceModel(&model);
        proxy.sort(PlacesModel::NameColumn);
        if (!model.WriteBack() || collection.places.size() != kPlaces || proxy.rowCount() != kPlaces) {
            state.SkipWithError("the table did not hold every place");
            return;
        }
        benchmark::DoNotOptimize(proxy.mapToSource(proxy.index(0, 1)).row());
    }
    state.SetItemsProcessed(state.iterations() * kPlaces);
}

void BM_PlainStandardItemModel(benchmark::State& state)
{
    for (auto _ : state) {
        QStandardItemModel model(kPlaces, 8);
        int row = 0;
        for (const POIRecord& p : Places()) {
            // setItem hands each item to the model, which deletes it at the end of the pass.
            auto* on = new QStandardItem;
            on->setCheckable(true);
            on->setCheckState(p.on ? Qt::Checked : Qt::Unchecked);
            model.setItem(row, 0, on);
            model.setItem(row, 1, new QStandardItem(p.name));
            model.setItem(row, 2, new QStandardItem(p.address));
            auto* longitude = new QStandardItem;
            longitude->setData(p.longitude, Qt::EditRole);
            model.setItem(row, 3, longitude);
            auto* latitude = new QStandardItem;
            latitude->setData(p.latitude, Qt::EditRole);
            model.setItem(row, 4, latitude);
            model.setItem(row, 5, new QStandardItem(p.comments));
            auto* x = new QStandardItem;
            x->setData(p.x, Qt::EditRole);
            model.setItem(row, 6, x);
            auto* y = new QStandardItem;
            y->setData(p.y, Qt::EditRole);
            model.setItem(row, 7, y);
            ++row;
        }
        QSortFilterProxyModel proxy;
        proxy.setDynamicSortFilter(true);
        proxy.setSourceModel(&model);
        // Column 1 holds the name. It is compared as text, so "Place 100" sorts before "Place 20".
        proxy.sort(1);
        QList<POIRecord> back;
        // Rows are read from the source model, not the proxy, so the list comes back in its
        // original order whatever the sort.
        for (int r = 0; r < model.rowCount(); ++r) {
            POIRecord p;
            p.on = model.item(r, 0)->checkState() == Qt::Checked;
            p.name = model.item(r, 1)->text().simplified();
            p.address = model.item(r, 2)->text().simplified();
            p.longitude = model.item(r, 3)->data(Qt::EditRole).toDouble();
            p.latitude = model.item(r, 4)->data(Qt::EditRole).toDouble();
            p.comments = model.item(r, 5)->text().simplified();
            p.x = model.item(r, 6)->data(Qt::EditRole).toDouble();
            p.y = model.item(r, 7)->data(Qt::EditRole).toDouble();
            back.append(p);
        }
        if (back.size() != kPlaces || proxy.rowCount() != kPlaces) {
            state.SkipWithError("the standard model did not hold every place");
            return;
        }
        benchmark::DoNotOptimize(proxy.mapToSource(proxy.index(0, 1)).row());
    }
    state.SetItemsProcessed(state.iterations() * kPlaces);
}
} // namespace

BENCHMARK(BM_OursPlacesModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainStandardItemModel)->Unit(benchmark::kMillisecond);
// The plain function names match the reported ones because neither benchmark sets arguments or
// iterations, which would add suffixes.
QMX_BENCH_COMPARE(BM_OursPlacesModel, BM_PlainStandardItemModel);

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    return qmxbench::Main(argc, argv);
}
