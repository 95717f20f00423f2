/*
 * Stands in for a real chart window by answering the base class's virtual calls from an in-memory
 * map of sites. A test fills a store, builds the window over it, then fills the site map, since
 * charts and curves are drawn from that map. Adding a chart creates it, puts it in the splitter,
 * draws the selected sites and then scales the axes. The chart list, splitter sizes and dubious
 * flag live in the store, which the window's configuration only points to.
 */
#pragma once
// A multi-chart window over fixed sites, for the frame's tests and its
// benchmark: each site has a colour, a symbol, an on flag, a selected flag
// and fixed points (time, value, dubious); the window builds charts of kinds
// 0 and 1 and skips every other kind, draws every site in every chart, and
// reports the picks it asks of its owner through picked(QString).

#include "charts/xchart.h"
#include "charts/xtablewidget.h"
#include "data/zpoint2d.h"
#include "layers/multicharts/xmultichartwindow.h"

#include <QColor>
#include <QMap>
#include <QSplitter>
#include <QTableWidgetItem>

#include <memory>
#include <vector>

struct FixtureSite
{
    bool selected = true;
    // Drawing tests this against 0 only, so another value such as 2 also counts as on.
    int on = 1;
    QColor color = Qt::blue;
    int symbol = 0;
    struct Point
    {
        double time;
        double value;
        bool dubious;
    };
    QList<Point> points;
};

// The configuration holds the addresses of these members, so the store has to outlive the window
// built from it.
struct FixtureStore
{
    QList<ComboChart> charts;
    QList<qint32> splitterSizes = QList<qint32>() << 400 << 150;
    bool showDubious = false;
};

class FixtureChartWindow : public XMultiChartWindow
{
    Q_OBJECT
public:
    // The surface-water window's table unless short: five columns.
    static Config MakeConfig(FixtureStore* store, bool dubiousAllowed, bool shortTable = true)
    {
        Config c;
        c.className = QStringLiteral("FixtureChartWindow");
        if (shortTable) {
            c.columnHeaders = QStringList{"On", "Color", "Symbol", "Station ID", "Station Name"};
            c.columnWidths = {24, 70, 70, 70, 150};
        }
        c.dubiousAllowed = dubiousAllowed;
        c.charts = &store->charts;
        c.splitterSizes = &store->splitterSizes;
        c.showDubious = &store->showDubious;
        return c;
    }

    // The base constructor runs before the site map exists, so sites can only be filled in
    // afterwards.
    FixtureChartWindow(FixtureStore* store, bool dubiousAllowed = true, bool shortTable = true)
        : XMultiChartWindow(nullptr, MakeConfig(store, dubiousAllowed, shortTable), Qt::Window)
    {
    }

    QMap<QString, FixtureSite> sites; // ordered by id text, as the collections are
    // Set this and the accepted flag before triggering an add; they replace the dialog's reply.
    ChartRequest answer;
    bool answerAccepted = false;
    QString lastPrefix;

    using XMultiChartWindow::AddSite;
    using XMultiChartWindow::CreateChart;
    using XMultiChartWindow::PickCurrentSite;
    using XMultiChartWindow::RemoveSite;

    XChart* AddChartAt(int kind, int index)
    {
        ChartRequest r;
        r.kind = kind;
        r.index = index;
        return AddChart(r);
    }

signals:
    void picked(QString siteId);

protected:
    bool HasSite(const QString& id) const override { return sites.contains(id); }
    QStringList ChartedSites() const override
    {
        QStringList ids;
        // Keys compare as text, so site "10" comes before site "2".
        for (auto it = sites.constBegin(); it != sites.constEnd(); ++it)
            if (it->selected)
                ids << it.key();
        return ids;
    }
    // An unknown id reads as a default site: selected, on and blue, although HasSite() is false
    // for it.
    bool IsSiteSelected(const QString& id) const override { return sites.value(id).selected; }
    int SiteOn(const QString& id) const override { return sites.value(id).on; }
    // Unlike the getters, the setters insert a default site when the id is unknown.
    void SetSiteOn(const QString& id, int on) override { sites[id].on = on; }
    QColor SiteColor(const QString& id) const override { return sites.value(id).color; }
    void SetSiteColor(const QString& id, const QColor& c) override { sites[id].color = c; }
    int SiteSymbol(const QString& id) const override { return sites.value(id).symbol; }
    void SetSiteSymbol(const QString& id, int s) override { sites[id].symbol = s; }
    bool SiteMapPosition(const QString&, double*, double*) const override { return false; }
    void PickSite(const QString& id) override { emit picked(id); }
    void FillSiteColumns(int row, const QString& id) override
    {
        m_ControlTable->setItem(row, 3, new QTableWidgetItem(id));
        m_ControlTable->setItem(row, 4, new QTableWidgetItem(QStringLiteral("Site ") + id));
    }
    void DrawSiteCurves(const QString& id) override
    {
        // An off site is skipped only while selected: on 0 with selected false still gets a curve.
        if (!sites.contains(id) || (sites[id].on == 0 && sites[id].selected))
            return;
        const FixtureSite& site = sites[id];
        // Owns the points until every AddGraph() call has returned; they are freed on return, so
        // the raw pointers must not be used later.
        std::vector<std::unique_ptr<ZPoint2D>> owned;
        QList<ZPoint2D*> points;
        for (const FixtureSite::Point& p : site.points) {
            if (p.dubious && !IncludeDubious())
                continue;
            owned.push_back(std::make_unique<ZPoint2D>(p.time, p.value));
            points << owned.back().get();
        }
        for (XChart* chart : Charts()) {
            // Makes repeated calls harmless, but an existing curve keeps its old points and colour
            // until it is removed.
            if (chart->FindGraph(id))
                continue;
            QCPGraph* graph =
                chart->AddGraph(id, id, points, site.selected ? site.color : QColor(Qt::black), site.symbol);
            // With several unselected sites, the last one drawn is the one kept here.
            if (graph && !site.selected)
                chart->graph = graph;
        }
    }
    bool AskChartToAdd(const QString& prefix, ChartRequest* request) override
    {
        // The prefix is recorded and the request overwritten even when the answer is a refusal.
        lastPrefix = prefix;
        *request = answer;
        return answerAccepted;
    }
    XChart* AddChart(const ChartRequest& request) override
    {
        if (request.kind != 0 && request.kind != 1)
            return nullptr;
        XChart* chart = CreateChart(request.kind == 0 ? "LevelChart" : "QualityChart", request.kind);
        ChartSplitter()->insertWidget(request.index, chart);
        // Only selected sites are drawn here; charts that already have a site's curve are left
        // alone.
        for (const QString& id : ChartedSites())
            DrawSiteCurves(id);
        // Has to follow the drawing, because the ranges are taken from the curves' data.
        chart->customPlot->rescaleAxes();
        return chart;
    }
    // Restores the analyte and interval but, unlike AddChart(), neither inserts the chart in the
    // splitter nor draws curves.
    XChart* BuildStoredChart(const ComboChart& stored) override
    {
        if (stored.chartType != 0 && stored.chartType != 1)
            return nullptr;
        XChart* chart = CreateChart(stored.chartType == 0 ? "LevelChart" : "QualityChart", stored.chartType);
        chart->analyteId = stored.analyte;
        chart->interval = stored.interval;
        return chart;
    }
    void BuildDefaultStack() override { AddChartAt(0, 0); }
    void DisplayData(XChart*) override { RequireCurrentSite(); }
    void ExportData(XChart*) override {}
};
