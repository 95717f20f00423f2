/*
 * Runs the shared behaviour of a time-series site viewer and leaves what differs by kind to
 * virtual hooks. Picks from outside enter at SitePicked and picks from the table at TablePicked;
 * both can end in RunPick, which calls the hooks in a fixed order. m_listening, m_ready and the
 * curves' closing flag decide what may run: the first two start out false, so the deriving viewer
 * has to set them once it is built. Pages, settings, teardown and the progress loop for bulk
 * additions are helpers around that path.
 */
#include "layers/common/xsiteviewercore.h"

#include "charts/chartoptions.h"
#include "charts/viewerdatatable.h"
#include "charts/xchartcontext.h"
#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtableview.h"
#include "charts/xtabwidget.h"
#include "charts/xtimeseriesplot.h"
#include "charts/xviewercurves.h"
#include "charts/xviewersettings.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/common/xsitecollectionstate.h"
#include "layers/common/xsiteviewertable.h"
#include "service/retrieverprogress.h"
#include "service/xserviceaction.h"
#include "tree/xtreestate.h"

#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>

#include <limits>

namespace {
// Clears a flag for its life and puts back what it was.
class ClearedFlag
{
public:
    // The old value is read in the initialiser list, before the body clears the flag. One made
    // while the flag is already clear therefore puts back false, and only the outermost brings
    // back true.
    explicit ClearedFlag(bool& flag) : m_flag(flag), m_was(flag) { m_flag = false; }
    ~ClearedFlag() { m_flag = m_was; }
    ClearedFlag(const ClearedFlag&) = delete;
    ClearedFlag& operator=(const ClearedFlag&) = delete;

private:
    bool& m_flag;
    bool m_was;
};
} // namespace

XSiteViewerCore::XSiteViewerCore(QDialog* dialog, XViewerCurves* curves, XSiteViewerTable* table,
                                 bool withHeaderStates)
    : m_dialog(dialog), m_curves(curves), m_table(table), m_withHeaderStates(withHeaderStates)
{
    // The dialog is the connection's context, so Qt drops the lambda, and the this it holds, when
    // the dialog is destroyed.
    QObject::connect(m_table, &XSiteViewerTable::pickRequested, dialog, [this] { TablePicked(); });
}

XSiteViewerCore::~XSiteViewerCore() = default;

// --- The pick round trip ----------------------------------------------------------

void XSiteViewerCore::SitePicked(const QString& id, int callerId)
{
    if (IgnoresPick(callerId))
        return;
    RunPick(id);
}

void XSiteViewerCore::RunPick(const QString& id)
{
    // Also stops re-entry: a hook below that leads back here finds m_listening clear, and the
    // running sequence keeps its site.
    if (!m_listening || m_curves->closing || id.isEmpty() || !HoldsSite(id))
        return;
    // Nothing the pick changes is a new pick or an edit.
    XSiteViewerTable::Hold held(m_table);
    ClearedFlag listening(m_listening);
    XSiteCollectionItem::WaitCursor cursor;
    // A pick waits on the service at most the short bound, and when it does
    // not answer the viewer says so, naming the site it has no data for.
    const XServiceAction action(nullptr);
    m_currentSite = id;
    PopulateSite(id);
    // Asked before the axes change, so a section the user zoomed to stays in view. Otherwise the
    // axes have to be set before the zoom base, because the base is taken from the scales as they
    // then stand.
    if (!ZoomedIn()) {
        ScaleAxesForSite();
        ResetZoomBase();
    }
    PlotCurrentSite(id);
    SelectSiteCurves(id);
    m_table->FollowPick(id);
    ReplotChart();
    action.TellUser(m_dialog->windowTitle());
}

void XSiteViewerCore::TablePicked()
{
    if (!m_listening)
        return;
    const QString id = m_table->CurrentSiteId();
    if (id.isEmpty())
        return;
    // Set here as well as in RunPick, which returns before setting it for a site the collection
    // does not hold.
    m_currentSite = id;
    // A pick the collection's echo does not bring back runs here.
    if (IgnoresPick(OwnCallerId()))
        RunPick(id);
    // When the collection does pass own picks back, the sequence is left to SitePicked, so it does
    // not run here and again on the echo.
    SendPick(id);
}

void XSiteViewerCore::TableRowClicked(int row, int button)
{
    if (button == 1 && m_listening)
        m_table->RowClicked(row);
}

void XSiteViewerCore::TableCurrentRowChanged(int currentRow, int previousRow)
{
    if (m_listening)
        m_table->CurrentRowChanged(currentRow, previousRow);
}

// --- Pages, chart and settings -----------------------------------------------------

XSiteViewerCore::Pages XSiteViewerCore::BuildPages(QGridLayout* grid, int row, const QString& sitesTitle,
                                                   bool shrinkingChartPage)
{
    Pages p;
    p.splitter = new QSplitter(Qt::Vertical, m_dialog);
    // The pages take their new size when the handle is let go, not at each step of the drag.
    p.splitter->setOpaqueResize(false);
    grid->addWidget(p.splitter, row, 0);
    // FitChartToPage does nothing until m_chartPage is set at the end of this function, so an
    // early move does no harm.
    QObject::connect(p.splitter, &QSplitter::splitterMoved, m_dialog, [this](int, int) { FitChartToPage(); });
    p.upperTabs = new XTabWidget(p.splitter);
    p.upperTabs->tabWidget->setTabPosition(QTabWidget::West);
    p.lowerTabs = new XTabWidget(p.splitter);
    p.lowerTabs->tabWidget->setTabPosition(QTabWidget::West);
    p.splitter->setSizes({480, 140});
    // Made without a parent; addTab below hands the page to the tab widget.
    p.chartPage = new QWidget;
    p.chartLayout = new QGridLayout(p.chartPage);
    if (shrinkingChartPage)
        p.chartPage->setSizePolicy(QSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred));
    p.upperTabs->tabWidget->addTab(p.chartPage, QStringLiteral("Chart"));
    p.sitesPage = new QWidget;
    p.lowerTabs->tabWidget->addTab(p.sitesPage, sitesTitle);
    m_splitter = p.splitter;
    m_chartPage = p.chartPage;
    return p;
}

void XSiteViewerCore::CreateDataPage(XTabWidget* lowerTabs, QAbstractItemModel* proxy, const QList<int>& widths)
{
    // The widths once the table has the model's columns.
    m_dataTable = ViewerDataTable::Create(lowerTabs, proxy, widths, &m_dataPage, &m_headerLabel);
}

bool XSiteViewerCore::ZoomedIn() const
{
    const XTimeSeriesPlot* chart = m_curves->plot;
    // Index 0 is the zoom base itself, so only a higher one means the user has zoomed in.
    return chart && chart->zoomer && chart->zoomer->zoomRectIndex() > 0;
}

void XSiteViewerCore::ResetZoomBase()
{
    XTimeSeriesPlot* chart = m_curves->plot;
    // True replots first, so scale changes still pending are in the base.
    if (chart && chart->zoomer)
        chart->zoomer->setZoomBase(true);
}

void XSiteViewerCore::ReplotChart()
{
    if (m_curves->plot)
        m_curves->plot->replot();
}

void XSiteViewerCore::ForgetZoomerCurve(XPlotCurve* curve)
{
    if (m_curves->plot)
        m_curves->plot->ForgetCurve(curve);
}

void XSiteViewerCore::ForgetSites(const QStringList& ids, bool drop)
{
    MarkModified();
    m_table->RemoveRows(ids);
    if (drop)
        for (const QString& id : ids)
            DropSiteRecords(id);
}

void XSiteViewerCore::FitChartToPage()
{
    XTimeSeriesPlot* chart = m_curves->plot;
    if (!chart || !m_chartPage)
        return;
    // The chart starts at x = 10, so 22 off the page's width leaves 12 on the right: a page of 800
    // gives a chart of 778 that ends at 788. A chart already that wide or wider is not narrowed.
    const int width = m_chartPage->width() - 22;
    if (chart->width() < width)
        chart->setGeometry(10, chart->y(), width, chart->height());
}

void XSiteViewerCore::FlyToCurrentSite(bool zoom)
{
    double x = 0, y = 0;
    const bool placed = !m_currentSite.isEmpty() && SitePosition(m_currentSite, &x, &y);
    if (!m_currentSite.isEmpty() && !placed)
        return;
    // Reached with a placed site or with none at all. An empty id goes on with x and y at 0,
    // because FlyTo is also what is given the text asking for a pick.
    XSiteViewerTable::FlyTo(m_currentSite, x, y, zoom, PickFirstText(), State().appTitle);
}

void XSiteViewerCore::SaveSettings()
{
    // A viewer closed before it was fully built neither saves its half-made layout nor marks the
    // document modified.
    if (!m_ready)
        return;
    QTableWidget* table = m_table->Table();
    // A null header means that table's header state is not kept, either by the viewer's choice or
    // because the table was not made.
    SaveViewerSettings(m_dialog, m_splitter, m_withHeaderStates && table ? table->horizontalHeader() : nullptr,
                       m_withHeaderStates && m_dataTable ? m_dataTable->horizontalHeader() : nullptr);
    MarkModified();
}

void XSiteViewerCore::TearDown()
{
    // Set before anything else, so a pick that arrives during the teardown ends at RunPick's first
    // test.
    m_curves->closing = true;
    SaveSettings();
    m_table->PickTimer()->stop();
    XTimeSeriesPlot* chart = m_curves->plot;
    if (chart && chart->zoomer) {
        // The curves are deleted after this, and the zoomer would otherwise be left pointing at
        // them.
        chart->zoomer->selectedCurve = nullptr;
        chart->zoomer->selectedSecondaryCurve = nullptr;
    }
}

void XSiteViewerCore::AcceptAndClose()
{
    // Saved while the dialog is still open; the closing is told last, when nothing more is done
    // here.
    SaveSettings();
    m_dialog->accept();
    NotifyClosed();
}

void XSiteViewerCore::CloseWithSettings(QCloseEvent* event)
{
    SaveSettings();
    event->accept();
    NotifyClosed();
}

void XSiteViewerCore::MarkModified()
{
    XTreeState::Current().SetDocumentModified();
}

bool XSiteViewerCore::HasRight(int right) const
{
    return State().HasRight(right);
}

void XSiteViewerCore::ScaleToCurrentPeriod(const std::function<WLAxisScales::Axes(double start, double end)>& axes)
{
    XTimeSeriesPlot* chart = m_curves->plot;
    if (!chart)
        return;
    MarkModified();
    double startMs = 0, endMs = 0;
    XChartContext::Current().CurrentTimePeriod(&startMs, &endMs);
    // The period comes in milliseconds and the bottom axis runs in seconds, so 5000 ms becomes 5.
    // The step comes in days: 7 days make 7 * 86400 = 604800 seconds.
    const WLAxisScales::Axes a = axes(startMs / 1000.0, endMs / 1000.0);
    chart->setAxisScale(QwtPlot::xBottom, a.xMin, a.xMax, a.xStepDays * 86400.0);
    chart->setAxisScale(QwtPlot::yLeft, a.yMin, a.yMax, a.yStep);
}

void XSiteViewerCore::OptionsTimeWindow(const chartOptions& options, double* from, double* to)
{
    *from = -std::numeric_limits<double>::infinity();
    *to = std::numeric_limits<double>::infinity();
    // The current period is already in milliseconds, while x0 and x1 are in seconds: an x0 of 1000
    // gives a start of 1000000. In other modes the infinities set above stay, so no time falls
    // outside the window.
    if (options.xRangeMode == 0) {
        XChartContext::Current().CurrentTimePeriod(from, to);
    } else if (options.xRangeMode == 2) {
        *from = options.x0 * 1000.0;
        *to = options.x1 * 1000.0;
    }
}

// --- Additions ----------------------------------------------------------------------

void XSiteViewerCore::RunWithProgress(const QString& text, const QStringList& ids, QWidget* table,
                                      const std::function<void(const QString& id)>& add)
{
    // May be null; the additions then run without any progress display, which is why each use
    // below is tested.
    RetrieverProgress* progress = XSiteItemHost::Progress();
    // One action against the service, however many sites it adds.
    const XServiceAction action(progress);
    if (progress) {
        progress->SetRange(0, ids.size());
        progress->SetValue(0);
        progress->SetText(text);
        progress->ShowMainBar(ids.size() > 1);
        progress->Show();
    }
    XSiteItemHost::SetBusy(true);
    if (table)
        table->hide();
    // Lets the progress window appear and the table vanish before the first, possibly long,
    // addition.
    XSiteItemHost::ProcessEvents();
    for (const QString& id : ids) {
        add(id);
        if (progress)
            progress->Step(1);
    }
    if (table)
        table->show();
    if (progress) {
        progress->Hide();
        // Puts back an empty range and a visible main bar, which a run with a single id had
        // hidden, for the next user of the shared progress.
        progress->SetRange(0, 0);
        progress->ShowMainBar(true);
    }
    // The rows and curves are painted when the event loop next runs.
    XSiteItemHost::SetBusy(false);
    // Told last, with the progress hidden, the table back and the busy flag off, so a message does
    // not stand over a blocked window.
    action.TellUser(XTreeState::Current().AppTitle());
}
