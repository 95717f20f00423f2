// The GeoTracker groundwater-level viewer of a monitoring-well layer, open
// with no well in it: 500 selected wells (50 in a smoke run) of 400 levels
// each, already cached by the layer, added to it (a control row and a curve
// each, the axes rescaled, the chart replotted) and removed again, against
// bare QwtPlotCurves of the same points attached and detached on a plain
// QwtPlot and a plain QTableWidget of the same rows filled and emptied. At a
// quarter, half and all of the wells in a full run; the ratios are printed.
// A second plain side makes the colour cells colour-picker cell widgets
// (XColorPicker), one pair a row: what the viewer saves by drawing its
// colour cells with a delegate. Goal: at most 1.3 times the bare widgets,
// linear in wells.
#include "layers/geotracker/xgtgwlplot.h"
#include "layers/geotracker/xgtgwlviewerdialog.h"
#include "layers/geotracker/xgtwellfolder.h"
#include "layers/geotracker/xgtwellitem.h"
#include "layers/geotracker/zgtwells.h"
#include "charts/xcolorpicker.h"
#include "charts/xtablewidget.h"
#include "qmxtest.h"
#include "service/dbgtgwlelevationdata.h"
#include "tree/xobjectlist.h"

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_symbol.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QStringList>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qmxbench.h"

namespace {
const int kWells = qmxbench::Size(500, 50);
const int kLevels = 400;
const int kFirstWell = 4000000;

// n wells with levels, none selected yet, keys in id order.
QMap<QString, GTWellRecord> WellsOf(int n)
{
    QMap<QString, GTWellRecord> wells;
    for (int i = 0; i < n; ++i) {
        GTWellRecord w;
        w.WellID = kFirstWell + i;
        w.Longitude = -121.5 + (i % 100) * 0.001;
        w.Latitude = 38.5 + (i / 100) * 0.001;
        w.X = w.MapX = w.Longitude;
        w.Y = w.MapY = w.Latitude;
        w.WellName = QStringLiteral("MW-%1").arg(i);
        w.GlobalID = QStringLiteral("T%1").arg(i / 3);
        w.County = QStringLiteral("Sacramento");
        w.WLCount = kLevels;
        w.LevelLineColor = QColor::fromHsv((i * 37) % 360, 200, 200);
        w.LevelSymbolColor = w.LevelLineColor;
        w.LevelSymbol = i % 5;
        wells.insert(w.Key(), w);
    }
    return wells;
}

// A well's levels: a random walk, one reading a month from 1990.
QSharedPointer<DBGTGWLElevationData> LevelsOf(int wellId)
{
    auto levels = QSharedPointer<DBGTGWLElevationData>::create(wellId, 85);
    levels->expectedCount = kLevels;
    levels->status = dataRetriever::Done;
    levels->records.reserve(kLevels);
    quint32 state = 20240601u + quint32(wellId);
    double level = 120 + (wellId % 50);
    const double start = 2.8e12; // ms since 1900, in 1988
    for (int i = 0; i < kLevels; ++i) {
        state = state * 1664525u + 1013904223u;
        level += (double(state >> 8) / double(1 << 24) - 0.5) * 2.0;
        GTGWLElevationRecord r;
        r.DataTrackingID = wellId * 1000 + i;
        r.WellID = wellId;
        r.MeasurementDateTime = start + i * 30.44 * 86400 * 1000;
        r.GWLElevation = level;
        r.DTW = 200 - level;
        r.GSElevation = 200;
        levels->records.push_back(r);
    }
    return levels;
}

// The layer in a tree of its own, its wells and their levels at hand, with
// the level viewer open and empty.
struct Layer
{
    std::unique_ptr<XObjectList> list;
    XGTWellItem* item = nullptr;
    XGTGWLViewerDialog* viewer = nullptr;
    QStringList keys;

    explicit Layer(int n)
    {
        list = std::make_unique<XObjectList>();
        XFolder* folder = list->Folder(XObjectList::GTWellFolderRow);
        auto* data = new ZGTWells;
        data->showProgress = false;
        data->Wells = WellsOf(n);
        data->loaded = true;
        keys = data->Wells.keys();
        for (const QString& key : qAsConst(keys))
            data->LevelRetrievers.insert(key, LevelsOf(key.toInt()));
        item = new XGTWellItem(folder, data, QStringLiteral("Collection"), true);
        item->DisplayWaterLevel();
        viewer = qobject_cast<XGTGWLViewerDialog*>(item->SiteWindow(XGTWellItem::LevelViewer));
        if (viewer) {
            viewer->resize(1200, 800);
            viewer->show();
            QApplication::processEvents();
        }
    }
    bool Ready() const { return viewer && viewer->IsBuilt() && viewer->ControlTable(); }
    void Select(bool on)
    {
        for (auto it = item->Wells()->Wells.begin(); it != item->Wells()->Wells.end(); ++it)
            it->Selected = on;
    }
};

int CurvesOn(QwtPlot* plot)
{
    return int(plot->itemList(QwtPlotItem::Rtti_PlotCurve).size());
}

void BM_OursAddAndRemove(benchmark::State& state)
{
    const int n = int(state.range(0));
    Layer layer(n);
    if (!layer.Ready()) {
        state.SkipWithError("the layer or its level viewer were not made");
        return;
    }
    int rows = 0, curves = 0, left = -1;
    for (auto _ : state) {
        layer.Select(true);
        layer.viewer->AddWells(layer.keys);
        rows = layer.viewer->ControlTable()->rowCount();
        curves = CurvesOn(layer.viewer->Chart());
        layer.Select(false);
        layer.viewer->RemoveWells(layer.keys, false);
        layer.viewer->RefreshPlot();
        left = layer.viewer->ControlTable()->rowCount() + CurvesOn(layer.viewer->Chart());
    }
    if (rows != n || curves != n)
        state.SkipWithError("the viewer did not list and draw every well");
    else if (left != 0)
        state.SkipWithError("the viewer kept rows or curves of removed wells");
    state.counters["wells"] = n;
    state.counters["levels per well"] = kLevels;
    state.SetItemsProcessed(state.iterations() * n);
}

// The bare widgets: a plot and a table side by side, of the viewer's sizes.
struct Bare
{
    QWidget window;
    QwtPlot* plot = nullptr;
    QTableWidget* table = nullptr;
    Bare()
    {
        auto* layout = new QHBoxLayout(&window);
        table = new QTableWidget(0, XGTGWLViewerDialog::ColumnCount);
        plot = new QwtPlot;
        layout->addWidget(table);
        layout->addWidget(plot, 1);
        window.resize(1200, 800);
        window.show();
        QApplication::processEvents();
    }
};

QTableWidgetItem* Cell(const QString& text)
{
    auto* cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return cell;
}

// The plain widgets, with items for the colour cells (pickers false) or the
// viewer's colour-picker cell widgets (pickers true: what our code costs
// beyond the widgets its rows are made of).
void PlainAddAndRemove(benchmark::State& state, bool pickers)
{
    const int n = int(state.range(0));
    const QMap<QString, GTWellRecord> wells = WellsOf(n);
    std::vector<QSharedPointer<DBGTGWLElevationData>> levels;
    for (auto it = wells.constBegin(); it != wells.constEnd(); ++it)
        levels.push_back(LevelsOf(it->WellID));
    Bare bare;
    int rows = 0, curves = 0, left = -1;
    for (auto _ : state) {
        std::vector<QwtPlotCurve*> drawn;
        bare.table->setRowCount(n);
        double x0 = std::numeric_limits<double>::max(), x1 = -x0, y0 = x0, y1 = -x0;
        int row = 0;
        for (auto it = wells.constBegin(); it != wells.constEnd(); ++it, ++row) {
            const GTWellRecord& w = *it;
            auto* on = Cell(QString());
            on->setCheckState(Qt::Checked);
            bare.table->setItem(row, 0, on);
            for (const auto& [column, colour] : {std::make_pair(1, w.LevelLineColor), std::make_pair(3, w.LevelSymbolColor)}) {
                if (pickers) {
                    auto* picker = new XColorPicker(bare.table, row, column);
                    picker->setCurrentColor(colour);
                    bare.table->setCellWidget(row, column, picker);
                } else {
                    auto* cell = Cell(QString());
                    cell->setBackground(colour);
                    bare.table->setItem(row, column, cell);
                }
            }
            bare.table->setItem(row, 2, Cell(QString::number(w.LevelSymbol)));
            bare.table->setItem(row, 4, Cell(w.GlobalID));
            bare.table->setItem(row, 5, Cell(w.WellName));
            bare.table->setItem(row, 6, Cell(QString::number(w.Longitude, 'f', 6)));
            bare.table->setItem(row, 7, Cell(QString::number(w.Latitude, 'f', 6)));
            bare.table->setItem(row, 8, Cell(w.County));
            QVector<QPointF> points;
            points.reserve(kLevels);
            for (const GTGWLElevationRecord& r : levels[size_t(row)]->records) {
                const QPointF p(r.MeasurementDateTime / 1000.0, r.GWLElevation);
                x0 = std::min(x0, p.x());
                x1 = std::max(x1, p.x());
                y0 = std::min(y0, p.y());
                y1 = std::max(y1, p.y());
                points << p;
            }
            auto* curve = new QwtPlotCurve(w.Key());
            curve->setPen(QPen(w.LevelLineColor, 1));
            curve->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(w.LevelSymbolColor),
                                           QPen(w.LevelLineColor, 1), QSize(7, 7)));
            curve->setSamples(points);
            curve->attach(bare.plot);
            drawn.push_back(curve);
        }
        bare.plot->setAxisScale(QwtPlot::xBottom, x0, x1);
        bare.plot->setAxisScale(QwtPlot::yLeft, y0, y1);
        bare.plot->replot();
        rows = bare.table->rowCount();
        curves = CurvesOn(bare.plot);
        for (QwtPlotCurve* curve : drawn) {
            curve->detach();
            delete curve;
        }
        bare.table->setRowCount(0);
        bare.plot->replot();
        left = bare.table->rowCount() + CurvesOn(bare.plot);
    }
    if (rows != n || curves != n || left != 0)
        state.SkipWithError("the bare widgets did not hold every well, or kept some");
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_PlainAddAndRemove(benchmark::State& state)
{
    PlainAddAndRemove(state, false);
}

void BM_PickersAddAndRemove(benchmark::State& state)
{
    PlainAddAndRemove(state, true);
}

// A quarter, half and all of the wells in a full run; all of them in a
// smoke run.
void Sizes(benchmark::internal::Benchmark* b)
{
    if (!qmxbench::Smoke())
        b->Arg(kWells / 4)->Arg(kWells / 2);
    b->Arg(kWells)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_OursAddAndRemove)->Apply(Sizes);
BENCHMARK(BM_PlainAddAndRemove)->Apply(Sizes);
BENCHMARK(BM_PickersAddAndRemove)->Apply(Sizes);

bool ComparePairs()
{
    std::vector<int> sizes{kWells};
    if (!qmxbench::Smoke())
        sizes = {kWells / 4, kWells / 2, kWells};
    for (int n : sizes) {
        const std::string size = "/" + std::to_string(n);
        qmxbench::ComparePair("BM_OursAddAndRemove" + size, "BM_PlainAddAndRemove" + size);
        qmxbench::ComparePair("BM_OursAddAndRemove" + size, "BM_PickersAddAndRemove" + size);
    }
    return true;
}
const bool g_pairs = ComparePairs();
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qmxtest::PrepareEnvironment(true);
    QApplication app(argc, argv);
    XGTWellFolder::Register();
    XGTGWLViewerDialog::Register();
    return qmxbench::Main(argc, argv);
}
