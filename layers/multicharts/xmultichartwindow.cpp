/*
 * Runs a window with a stack of charts above a table of sites, and keeps stack, table and current
 * site in step. InitializeCharts must follow construction: it fills the table, builds the stack
 * from the stored definitions or a default, and draws the charted sites. PickCurrentSite then
 * moves the highlight and the one transient curve from site to site. Range, size and legend
 * changes end in updateSettings, which rewrites the stored definitions from the live stack, while
 * m_initialised and m_drawingMany hold back work during the build.
 */
#include "layers/multicharts/xmultichartwindow.h"

#include "charts/comboboxdelegate.h"
#include "charts/qtcolorpicker.h"
#include "charts/singlerowbackgrounddelegate.h"
#include "charts/tableviewdialog.h"
#include "charts/xchart.h"
#include "charts/xcolorpicker.h"
#include "charts/xtablewidget.h"
#include "data/ximagelimit.h"
#include "data/xmessagesink.h"
#include "data/xsettings.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/multicharts/xgroundwaterchartsstate.h"
#include "map/ensurewidgetonscreen.h"
#include "map/printpreviewdialog.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "service/retrieverprogress.h"
#include "service/xserviceaction.h"
#include "service/xutility_service.h"
#include "tree/qint32item.h"
#include "tree/xtreestate.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

#include <vtkCamera.h>

namespace {
// Header states of other table layouts are ignored.
constexpr int HeaderStateVersion = 4;
// In pixels. The saved or printed picture has this fixed width and the chart heights follow from
// it; the gap stands above the first chart and below each chart drawn.
constexpr int ImageWidth = 2000;
constexpr int ImageGap = 10;

// Climbs from the signal's sender through its parents to the chart around it, because the menu
// signal comes from the plot inside the chart. Null when no ancestor is a chart.
XChart* ChartOfPlot(QObject* sender)
{
    for (QObject* o = sender; o; o = o->parent()) {
        if (auto* chart = qobject_cast<XChart*>(o))
            return chart;
    }
    return nullptr;
}
} // namespace

QStringList XMultiChartWindow::SymbolNames()
{
    return {QStringLiteral("None"),   QStringLiteral("Dot"),     QStringLiteral("Cross"),   QStringLiteral("Plus"),
            QStringLiteral("Circle"), QStringLiteral("Disc"),    QStringLiteral("Square"),  QStringLiteral("Diamond"),
            QStringLiteral("Star"),   QStringLiteral("Triangle"), QStringLiteral("Downward Triangle")};
}

// Builds the frame of the window but no charts and no table columns; those come with
// InitializeCharts. BuildForm has to run first, since the action menu hangs on pbAction and the
// chart splitter goes into ChartsVerticalLayout.
XMultiChartWindow::XMultiChartWindow(QWidget* parent, const Config& config, Qt::WindowFlags flags)
    : XDialog(parent, flags), m_config(config)
{
    const bool cursor = XSiteItemHost::SetWaitCursor();
    m_symbolNames = SymbolNames();
    // One flag for each column header, so that a column number is a valid index here.
    for (int i = 0; i < m_config.columnHeaders.size(); ++i)
        m_sortOrders << false;
    BuildForm();

    zoomOutAllAction = new QAction(QIcon(QStringLiteral(":/images/ZoomoutCharts.png")), tr("Zoom Out All Charts"), this);
    connect(zoomOutAllAction, SIGNAL(triggered()), this, SLOT(ResetClicked()));
    saveChartAction = new QAction(QIcon(QStringLiteral(":/images/camera128.png")), tr("Save Chart"), this);
    connect(saveChartAction, SIGNAL(triggered()), this, SLOT(SaveImage()));
    printChartAction = new QAction(QIcon(QStringLiteral(":/images/print.png")), tr("Print Chart"), this);
    connect(printChartAction, SIGNAL(triggered()), this, SLOT(Print_Clicked()));
    auto* actions = new QMenu(this);
    actions->addAction(zoomOutAllAction);
    actions->addSeparator();
    actions->addAction(saveChartAction);
    actions->addAction(printChartAction);
    pbAction->setMenu(actions);

    m_chartSplitter = new QSplitter(Qt::Vertical, ChartTabWidget);
    m_chartSplitter->setObjectName(QStringLiteral("splitter"));
    // Adding the splitter to the layout moves it from the tab widget, its first parent, to the
    // charts tab that the layout serves.
    ChartsVerticalLayout->addWidget(m_chartSplitter);

    if (!m_config.dubiousAllowed) {
        cbShowDubiousData->setChecked(false);
        cbShowDubiousData->hide();
    }
    if (m_config.splitterSizes && !m_config.splitterSizes->isEmpty())
        tabsplitter->setSizes(*m_config.splitterSizes);
    // Only the geometry can take effect now, because the table has no columns yet.
    // InitializeCharts calls this again once it has them.
    RestoreSettings();

    m_tableTimer = new QTimer(this);
    // Starting a single-shot timer again while it runs puts its one timeout off, so a burst of
    // starts ends in one UpdateDataTable call.
    m_tableTimer->setSingleShot(true);
    // Never before the pause is over: a coarse timer may run out early.
    m_tableTimer->setTimerType(Qt::PreciseTimer);
    connect(m_tableTimer, SIGNAL(timeout()), this, SLOT(UpdateDataTable()));
    XSiteItemHost::RestoreCursor(cursor);
    connect(buttonOk, SIGNAL(clicked()), this, SLOT(accept()));
    connect(pbPanto, SIGNAL(clicked()), this, SLOT(PantoClicked()));
    connect(pbGoto, SIGNAL(clicked()), this, SLOT(GoToClicked()));
}

XMultiChartWindow::~XMultiChartWindow()
{
    // Has to come before the charts go, as it reads the stack from the splitter. It also writes
    // through the pointers in m_config, so the lists and the flag they point to must outlive this
    // window.
    SaveSettings();
    // The charts go before the table whose slots their signals reach. The
    // stack is saved: what deleting one chart does to the others (a resize)
    // must not save the stack again without it.
    m_initialised = false;
    // A pass of its own ahead of the deletes: once the first chart is deleted, the range and
    // resize signals of the others no longer reach this window.
    for (XChart* chart : qAsConst(m_charts)) {
        chart->disconnect(this);
        chart->customPlot->xAxis->disconnect(this);
        chart->customPlot->yAxis->disconnect(this);
    }
    for (XChart* chart : qAsConst(m_charts))
        delete chart;
    m_charts.clear();
}

// Lays out a vertical splitter, with the charts tab above the table tab, and a row of buttons
// below it. It needs nothing but m_config.
void XMultiChartWindow::BuildForm()
{
    setObjectName(m_config.className);
    resize(m_config.formSize);
    setWindowTitle(QStringLiteral("Dialog"));
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    tabsplitter = new QSplitter(Qt::Vertical, this);
    tabsplitter->setObjectName(QStringLiteral("tabsplitter"));

    ChartTabWidget = new QTabWidget(tabsplitter);
    ChartTabWidget->setObjectName(QStringLiteral("ChartTabWidget"));
    ChartTabWidget->setTabPosition(QTabWidget::West);
    ChartsTab = new QWidget();
    ChartsTab->setObjectName(QStringLiteral("ChartsTab"));
    auto* gridLayout = new QGridLayout(ChartsTab);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    ChartsVerticalLayout = new QVBoxLayout();
    ChartsVerticalLayout->setObjectName(QStringLiteral("ChartsVerticalLayout"));
    gridLayout->addLayout(ChartsVerticalLayout, 0, 0);
    ChartTabWidget->addTab(ChartsTab, tr("Charts"));

    TableTabWidget = new QTabWidget(tabsplitter);
    TableTabWidget->setObjectName(QStringLiteral("TableTabWidget"));
    TableTabWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    TableTabWidget->setTabPosition(QTabWidget::West);
    TableTabWidget->setTabShape(QTabWidget::Rounded);
    TableTabWidget->setMovable(false);
    TableTab = new QWidget();
    TableTab->setObjectName(m_config.tableTabName);
    auto* tableGrid = new QGridLayout(TableTab);
    tableGrid->setObjectName(QStringLiteral("WellsTabGridLayout"));
    m_ControlTable = new XTableWidget(TableTab);
    m_ControlTable->setObjectName(QStringLiteral("m_ControlTable"));
    m_ControlTable->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_ControlTable->setFont(font());
    tableGrid->addWidget(m_ControlTable, 0, 0);
    TableTabWidget->addTab(TableTab, m_config.tableTabText);
    // Adding both here settles their order, charts first and table second, which is also the order
    // of the two stored splitter sizes.
    tabsplitter->addWidget(ChartTabWidget);
    tabsplitter->addWidget(TableTabWidget);
    verticalLayout->addWidget(tabsplitter);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    cbShowDubiousData = new QCheckBox(m_config.dubiousText, this);
    cbShowDubiousData->setObjectName(QStringLiteral("cbShowDubiousData"));
    cbShowDubiousData->setToolTip(tr("Check to include dubious data in the chart"));
    horizontalLayout->addWidget(cbShowDubiousData);
    horizontalLayout->addItem(new QSpacerItem(30, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Makes a button and appends it to the row, so the order of the calls below is the order on
    // screen.
    auto button = [this](const char* name, const QString& text, const QString& shortcut, const QString& tip) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Set after the text, because Qt derives a shortcut from the ampersand in the text and the
        // explicit one has to replace it.
        b->setShortcut(QKeySequence(shortcut));
        b->setToolTip(tip);
        b->setAutoDefault(true);
        horizontalLayout->addWidget(b);
        return b;
    };
    pbPanto = button("pbPanto", tr("&Pan To"), tr("Alt+P"), tr("Go to the selected well"));
    pbGoto = button("pbGoto", tr("&Zoom To"), tr("Alt+Z"), tr("Go to the selected well"));
    pbAction = button("pbAction", tr("More &Actions"), tr("Alt+S"), tr("Save the chart"));
    buttonOk = button("buttonOk", tr("&Close"), tr("Alt+C"), QString());
    // Enter presses Close unless one of the other buttons has the focus, since they are all
    // auto-default.
    buttonOk->setDefault(true);
    verticalLayout->addLayout(horizontalLayout);

    QWidget::setTabOrder(ChartTabWidget, TableTabWidget);
    QWidget::setTabOrder(TableTabWidget, cbShowDubiousData);
    QWidget::setTabOrder(cbShowDubiousData, pbPanto);
    QWidget::setTabOrder(pbPanto, pbGoto);
    QWidget::setTabOrder(pbGoto, pbAction);
    QWidget::setTabOrder(pbAction, buttonOk);
    ChartTabWidget->setCurrentIndex(0);
    TableTabWidget->setCurrentIndex(0);
    // A change has no effect until InitializeCharts is done, because the slot returns while
    // m_initialised is false.
    connect(cbShowDubiousData, SIGNAL(stateChanged(int)), this, SLOT(ShowDubiousChanged()));
}

// --- The stack ----------------------------------------------------------------

QList<XChart*> XMultiChartWindow::StackedCharts() const
{
    // Asks the splitter and not m_charts: the splitter knows the order on screen from top to
    // bottom, while m_charts keeps the order of creation whatever was moved since.
    QList<XChart*> stacked;
    for (int i = 0; i < m_chartSplitter->count(); ++i) {
        if (auto* chart = qobject_cast<XChart*>(m_chartSplitter->widget(i)))
            stacked << chart;
    }
    return stacked;
}

// Makes a chart, connects it to this window, puts it at the bottom of the stack and links its x
// range with the others. A chart that belongs elsewhere has to be moved in the splitter
// afterwards. The splitter is its Qt parent; m_charts holds a plain pointer that must go when the
// chart does.
XChart* XMultiChartWindow::CreateChart(const QString& objectName, int chartType)
{
    auto* chart = new XChart(m_chartSplitter, chartType);
    chart->setObjectName(objectName);
    chart->setMinimumSize(0, 80);
    QCPAxisRect* rect = chart->customPlot->axisRect();
    // The left margin is kept out of the automatic ones, so that YAxisRangeChanged can give all
    // charts the same one and their time axes line up. The 30 below is a starting value until
    // then.
    rect->setAutoMargins(QCP::msRight | QCP::msTop | QCP::msBottom);
    QMargins margins = rect->margins();
    margins.setLeft(30);
    rect->setMargins(margins);

    connect(chart->customPlot->yAxis, SIGNAL(rangeChanged(QCPRange)), this, SLOT(YAxisRangeChanged()));
    connect(chart->customPlot->xAxis, SIGNAL(rangeChanged(QCPRange)), this, SLOT(updateSettings()));
    connect(chart->customPlot->yAxis, SIGNAL(rangeChanged(QCPRange)), this, SLOT(updateSettings()));
    connect(chart, SIGNAL(ResizedSignal()), this, SLOT(updateSettings()));
    connect(chart, SIGNAL(MouseLeft()), this, SLOT(MouseLeftChart()));
    connect(chart->customPlot, SIGNAL(mouseMove(QMouseEvent*)), this, SLOT(MouseMovedInChart(QMouseEvent*)));
    // A clicked curve or bar set picks its site.
    connect(chart, SIGNAL(GraphSelected(QString)), this, SLOT(UpdateDataTable(QString)), Qt::UniqueConnection);
    // Unique, because HighlightCurrentSite and SelectCurrentCurve take these connections away and
    // make them again; a doubled one would handle each click twice.
    connect(chart, SIGNAL(BarSelected(QString)), this, SLOT(UpdateDataTable(QString)), Qt::UniqueConnection);
    // Called before the chart is in m_charts, so it must not look for the chart there.
    ConnectChart(chart);

    m_chartSplitter->addWidget(chart);
    chart->customPlot->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(chart->customPlot, SIGNAL(customContextMenuRequested(QPoint)), this, SLOT(contextMenuRequest(QPoint)));

    // Every ordered pair linked once: all links go first, then all come back.
    for (XChart* a : qAsConst(m_charts))
        for (XChart* b : qAsConst(m_charts))
            if (a != b)
                a->UnlinkXRange(b);
    // With 3 charts present, the loop above takes out 6 ordered links and the one below makes 12
    // for the 4 charts.
    m_charts << chart;
    for (XChart* a : qAsConst(m_charts))
        for (XChart* b : qAsConst(m_charts))
            if (a != b)
                a->LinkXRange(b);
    return chart;
}

QList<XChart*> XMultiChartWindow::ChartsOfKind(int kind) const
{
    QList<XChart*> charts;
    // The result is in order of creation, not of position in the stack.
    for (XChart* chart : m_charts) {
        if (chart->chartType == kind)
            charts << chart;
    }
    return charts;
}

XChart* XMultiChartWindow::CreateParameterChart(const QString& objectName, int chartType, const QString& analyteId)
{
    XChart* chart = CreateChart(objectName, chartType);
    chart->analyteId = analyteId;
    chart->UpdateThresholdValue();
    return chart;
}

void XMultiChartWindow::SelectMeasurementMethod(XChart* chart, int methodId)
{
    QComboBox* methods = chart->cbMeasurementMethod;
    if (!methods)
        return;
    // Held back so that setting the entry from code is not taken for a choice by the user.
    const bool blocked = methods->blockSignals(true);
    // The id is looked up as text, so the entries must carry their ids as strings. An unknown id
    // falls back to the first entry.
    const int index = methods->findData(QString::number(methodId));
    methods->setCurrentIndex(index >= 0 ? index : 0);
    // Puts back the former state instead of plain false, so a caller that had blocked the box
    // itself keeps it blocked.
    methods->blockSignals(blocked);
}

void XMultiChartWindow::SelectCurrentCurve(XChart* chart)
{
    // The selection is the current site already: it must not pick it again.
    disconnect(chart, SIGNAL(GraphSelected(QString)), this, SLOT(UpdateDataTable(QString)));
    // Taking away this one connection, rather than blocking the chart's signals, lets other
    // listeners still hear of the selection.
    chart->SelectGraph(m_currentSiteId);
    connect(chart, SIGNAL(GraphSelected(QString)), this, SLOT(UpdateDataTable(QString)), Qt::UniqueConnection);
}

void XMultiChartWindow::DrawThresholdLines(int kind)
{
    // Asked anew at each drawing, so a standard chosen since the last one is used.
    const QString standard = XGroundwaterChartsState::Current().WQStandardName();
    // An installed state may answer with an empty name; the line gets a label even then.
    const QString label = standard.isEmpty() ? QStringLiteral("MCL") : standard;
    for (XChart* chart : ChartsOfKind(kind)) {
        chart->SetThresholdLine(chart->threshold, label);
        chart->customPlot->replot();
    }
}

void XMultiChartWindow::RelabelCurves(const std::function<QString(const QString&)>& labelOf)
{
    // Changes just the names shown in the legend. The map keys, which labelOf receives, stay as
    // they are, so curves are still found by them.
    for (XChart* chart : qAsConst(m_charts)) {
        const QMap<QString, QCPGraph*> graphs = chart->Graphs();
        for (auto it = graphs.constBegin(); it != graphs.constEnd(); ++it)
            it.value()->setName(labelOf(it.key()));
        const QMap<QString, QCPBars*> bars = chart->Bars();
        for (auto it = bars.constBegin(); it != bars.constEnd(); ++it)
            it.value()->setName(labelOf(it.key()));
        chart->customPlot->replot();
    }
}

void XMultiChartWindow::AddChartAbove()
{
    // Offset 0 is the current chart's own place, which pushes that chart down.
    AddChartAt(0);
}

void XMultiChartWindow::AddChartBelow()
{
    AddChartAt(1);
}

void XMultiChartWindow::AddChartAt(int offset)
{
    if (!m_currentChart)
        return;
    // The dialog's parameter list and the new chart's series.
    RunAsOneAction([this, offset] {
        // Filled in by the dialog. When the user cancels, the stack stays untouched.
        ChartRequest request;
        if (!AskChartToAdd(SiteListPrefix(), &request))
            return;
        // Worked out after the dialog has closed, from where the chart stands then. With the
        // current chart at index 2, "above" asks for 2 and "below" for 3.
        request.index = m_chartSplitter->indexOf(m_currentChart) + offset;
        AddChart(request);
    });
}

void XMultiChartWindow::RunAsOneAction(const std::function<void()>& work)
{
    // Lives for the whole of the work, so that the user is told once at the end, under the
    // window's title, and not after each request.
    const XServiceAction action(XSiteItemHost::Progress());
    work();
    action.TellUser(windowTitle());
}

// Builds the start of a batch that puts the site ids into the table variable @t. For sites 12 and
// 15 it is the DECLARE followed by two INSERTs; without sites it is the DECLARE alone and @t stays
// empty. Each piece ends in a space, so a query can be appended directly.
QString XMultiChartWindow::SiteListPrefix() const
{
    const QString column = m_config.siteIdColumnName;
    QString prefix = QStringLiteral("DECLARE @t table (%1 int) ").arg(column);
    QStringList ids = ChartedSites();
    // The current site may be uncharted, but its analytes count too. There is no check for
    // repeats, so @t can hold it twice if it is also charted.
    if (!m_currentSiteId.isEmpty())
        ids << m_currentSiteId;
    // Both values go in with one arg call, so a percent sign in the first is not read as a
    // placeholder for the second.
    for (const QString& id : qAsConst(ids))
        prefix += QStringLiteral("INSERT INTO @t (%1) VALUES (%2) ").arg(column, XUtility::QuotedLiteral(id));
    return prefix;
}

void XMultiChartWindow::MoveChartUp()
{
    if (!m_currentChart)
        return;
    // Index 0 is the top already and -1 means not in the stack; the test below leaves both alone.
    // Inserting a widget that the splitter already holds moves it, so no second entry arises.
    const int index = m_chartSplitter->indexOf(m_currentChart);
    if (index > 0)
        m_chartSplitter->insertWidget(index - 1, m_currentChart);
}

void XMultiChartWindow::MoveChartDown()
{
    if (!m_currentChart)
        return;
    // Of 3 charts, index 0 moves to 1 and index 1 to 2, while index 2 is the last and stays.
    const int index = m_chartSplitter->indexOf(m_currentChart);
    if (index >= 0 && index < m_chartSplitter->count() - 1)
        m_chartSplitter->insertWidget(index + 1, m_currentChart);
}

void XMultiChartWindow::RemoveCurrentChart()
{
    XChart* chart = m_currentChart;
    // Cleared first, so that no slot works on the chart while it is leaving.
    m_currentChart = nullptr;
    // Removing it from the list is also the test that the chart belongs to this window; one that
    // has already left is not handled twice.
    if (!chart || !m_charts.removeOne(chart))
        return;
    // Both directions, because CreateChart links ordered pairs. A link left behind would point to
    // a deleted chart.
    for (XChart* other : qAsConst(m_charts)) {
        chart->UnlinkXRange(other);
        other->UnlinkXRange(chart);
    }
    // The menu that asked for this and the plot's mouse handling are still
    // on the stack: the chart leaves the stack now and is deleted once they
    // have returned.
    chart->disconnect(this);
    chart->customPlot->disconnect(this);
    chart->customPlot->xAxis->disconnect(this);
    chart->customPlot->yAxis->disconnect(this);
    chart->hide();
    // Without a parent the chart is out of the splitter at once, so updateSettings below stores
    // the stack without it although the object still exists.
    chart->setParent(nullptr);
    chart->deleteLater();
    updateSettings();
}

// Builds a new menu for one showing, with entries that fit the chart's legend, scale and position
// at this moment; it deletes itself when closed. The slots get no chart passed and work on
// m_currentChart, so that must be set to this chart before the menu is used.
QMenu* XMultiChartWindow::ChartMenu(XChart* chart)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const int index = m_chartSplitter->indexOf(chart);
    menu->addAction(QIcon(QStringLiteral(":/images/table.png")), tr("Display Data"), this, SLOT(DisplayData()));
    menu->addAction(QIcon(QStringLiteral(":/images/export.png")), tr("Export Data"), this, SLOT(ExportData()));
    menu->addAction(QIcon(QStringLiteral(":/images/ZoomoutCharts.png")), tr("Zoom out"), this, SLOT(ZoomOut()));
    if (chart->customPlot->legend->visible())
        menu->addAction(QIcon(QStringLiteral(":/images/legend.png")), tr("Hide Legend"), this, SLOT(HideLegend()));
    else
        menu->addAction(QIcon(QStringLiteral(":/images/legend.png")), tr("Show Legend"), this, SLOT(ShowLegend()));
    if (chart->customPlot->yAxis->scaleType() == QCPAxis::stLogarithmic) {
        menu->addSeparator();
        menu->addAction(tr("Use Linear Scale"), this, SLOT(LinearScale()));
    } else if (chart->GetDataBounds().bottom() > 0) {
        // A logarithmic axis cannot show 0 or below.
        menu->addSeparator();
        menu->addAction(tr("Use Logarithmic Scale"), this, SLOT(LogScale()));
    }
    menu->addSeparator();
    menu->addAction(QIcon(QStringLiteral(":/images/addAbove.png")), tr("Add Chart Above"), this, SLOT(AddChartAbove()));
    menu->addAction(QIcon(QStringLiteral(":/images/addBelow.png")), tr("Add Chart Below"), this, SLOT(AddChartBelow()));
    menu->addSeparator();
    QAction* up = menu->addAction(QIcon(QStringLiteral(":/images/northarrow.png")), tr("Move Chart Up"), this,
                                  SLOT(MoveChartUp()));
    up->setEnabled(index > 0);
    QAction* down = menu->addAction(QIcon(QStringLiteral(":/images/southarrow.png")), tr("Move Chart Down"), this,
                                    SLOT(MoveChartDown()));
    down->setEnabled(index < m_chartSplitter->count() - 1);
    menu->addSeparator();
    QAction* remove =
        menu->addAction(QIcon(QStringLiteral(":/images/delete.png")), tr("Remove Chart"), this, SLOT(RemoveCurrentChart()));
    // The last chart cannot be removed from here: without a chart there would be nothing to open
    // this menu on, and so no entry to add a new one.
    remove->setEnabled(m_charts.size() > 1);
    return menu;
}

void XMultiChartWindow::contextMenuRequest(QPoint)
{
    XChart* chart = ChartOfPlot(sender());
    // A plot whose chart has been taken out of m_charts but not yet deleted gets no menu.
    if (!chart || !m_charts.contains(chart))
        return;
    // Set before the menu appears, because popup returns at once and the slots read this later.
    m_currentChart = chart;
    // popup expects screen coordinates, while the point that comes with the signal is relative to
    // the plot.
    ChartMenu(chart)->popup(QCursor::pos());
}

void XMultiChartWindow::ShowLegend()
{
    SetLegendShown(true);
}

void XMultiChartWindow::HideLegend()
{
    SetLegendShown(false);
}

void XMultiChartWindow::SetLegendShown(bool shown)
{
    if (!m_currentChart)
        return;
    m_currentChart->customPlot->legend->setVisible(shown);
    // Showing or hiding a legend changes no range, so none of the range signals would store it.
    updateSettings();
    m_currentChart->customPlot->replot();
}

void XMultiChartWindow::LinearScale()
{
    if (!m_currentChart)
        return;
    m_currentChart->customPlot->yAxis->setScaleType(QCPAxis::stLinear);
    // The logarithmic ticker has to go with the scale, or the ticks would still be placed at
    // powers of ten.
    m_currentChart->customPlot->yAxis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
    m_currentChart->customPlot->replot();
    updateSettings();
}

void XMultiChartWindow::LogScale()
{
    if (!m_currentChart)
        return;
    // QCustomPlot adjusts a range that reaches 0 or below when the scale becomes logarithmic.
    // ChartMenu offers this entry just for data above 0.
    m_currentChart->customPlot->yAxis->setScaleType(QCPAxis::stLogarithmic);
    // QCustomPlot 2 takes the logarithm's base from a ticker (1.x set it on
    // the axis).
    QSharedPointer<QCPAxisTickerLog> ticker(new QCPAxisTickerLog);
    ticker->setLogBase(10);
    m_currentChart->customPlot->yAxis->setTicker(ticker);
    m_currentChart->customPlot->replot();
    updateSettings();
}

void XMultiChartWindow::ZoomOut()
{
    if (!m_currentChart)
        return;
    // Sets the x range alone; the y range stays as the user left it. Bounds whose left lies beyond
    // their right are not applied, and when both are equal QCustomPlot refuses the empty range and
    // keeps the old one.
    const QRectF bounds = m_currentChart->GetDataBounds();
    if (bounds.left() <= bounds.right())
        m_currentChart->customPlot->xAxis->setRange(bounds.left(), bounds.right());
    m_currentChart->customPlot->replot();
    updateSettings();
}

void XMultiChartWindow::ResetClicked()
{
    // Start values that the first real bounds replace. Charts spanning 10 to 50 and 30 to 90 give
    // 10 to 90 for all of them.
    double left = std::numeric_limits<double>::max();
    double right = -std::numeric_limits<double>::max();
    for (XChart* chart : qAsConst(m_charts)) {
        const QRectF bounds = chart->GetDataBounds();
        left = qMin(left, bounds.left());
        right = qMax(right, bounds.right());
    }
    // Without charts, left is still the greatest double and right the lowest, so no range is set.
    if (left <= right) {
        for (XChart* chart : qAsConst(m_charts))
            chart->customPlot->xAxis->setRange(left, right);
    }
    ReplotAllCharts();
    updateSettings();
}

void XMultiChartWindow::YAxisRangeChanged()
{
    // While many curves are drawn this would run for each range change; InitializeCharts calls it
    // once at the end instead. The test for an empty list also guarantees that widest is set
    // below.
    if (m_charts.isEmpty() || m_drawingMany)
        return;
    XChart* widest = nullptr;
    int widestLeft = -1;
    for (XChart* chart : qAsConst(m_charts)) {
        QCPAxisRect* rect = chart->customPlot->axisRect();
        // For a moment all four margins are automatic, so that QCustomPlot works out how much room
        // this chart's own y labels need on the left. Then the left one is fixed again.
        rect->setAutoMargins(QCP::msAll);
        rect->update(QCPLayoutElement::upPreparation);
        rect->update(QCPLayoutElement::upMargins);
        rect->setAutoMargins(QCP::msRight | QCP::msTop | QCP::msBottom);
        const int left = rect->margins().left();
        // Starting from -1, the first chart already wins, even with a margin of 0.
        if (left > widestLeft) {
            widestLeft = left;
            widest = chart;
        }
    }
    // Left margins of 42, 55 and 48 become 55 in all three charts, which puts equal times exactly
    // below each other.
    const QMargins margins = widest->customPlot->axisRect()->margins();
    for (XChart* chart : qAsConst(m_charts)) {
        chart->customPlot->axisRect()->setMargins(margins);
        chart->customPlot->replot();
    }
}

void XMultiChartWindow::MouseMovedInChart(QMouseEvent* event)
{
    // All charts get the same event, whose position is in pixels of the plot under the mouse. The
    // shared left margin and the linked x ranges make that column the same time in each.
    for (XChart* chart : qAsConst(m_charts))
        chart->DrawCursorLine(event);
}

void XMultiChartWindow::MouseLeftChart()
{
    for (XChart* chart : qAsConst(m_charts))
        chart->RemoveCursorLine();
}

void XMultiChartWindow::ReplotAllCharts()
{
    for (XChart* chart : qAsConst(m_charts))
        chart->customPlot->replot();
}

// Works in two passes: the first picks the charts that can be seen and adds up their scaled
// heights, the second paints them below each other into an image of exactly that size. A null
// image means that the size was refused.
QImage XMultiChartWindow::RenderChartsImage()
{
    const QList<int> sizes = m_chartSplitter->sizes();
    QList<QPair<XChart*, int>> shown;
    int height = ImageGap;
    for (int i = 0; i < m_chartSplitter->count() && i < sizes.size(); ++i) {
        auto* chart = qobject_cast<XChart*>(m_chartSplitter->widget(i));
        // A splitter size of 0 is a chart the user has collapsed; it is left out of the picture.
        if (!chart || sizes.at(i) <= 0)
            continue;
        const QCustomPlot* plot = chart->customPlot;
        // A plot without an area has no aspect to scale by.
        if (plot->width() <= 0 || plot->height() <= 0)
            continue;
        // Scales the height by the same factor as the width: a plot of 800 by 200 becomes 2000 by
        // 500. Alone in the stack it gives an image height of 10 + 500 + 10 = 520.
        const int scaled = int(std::lround(double(plot->height()) * ImageWidth / plot->width()));
        shown.append({chart, scaled});
        height += scaled + ImageGap;
    }
    // Tested before the image is allocated, since many or tall charts can add up to a very large
    // one.
    if (!XImageLimit::AllowsOrSays(ImageWidth, height))
        return QImage();
    QImage image(ImageWidth, height, QImage::Format_ARGB32);
    // A new QImage has undefined content, so the gaps need this as much as the charts do.
    image.fill(Qt::white);
    QPainter painter(&image);
    int y = ImageGap;
    for (const auto& entry : qAsConst(shown)) {
        QCustomPlot* plot = entry.first->customPlot;
        // Rendered at its size on screen and enlarged afterwards, so that text and lines keep
        // their proportion to the chart.
        const QPixmap rendering = plot->toPixmap(plot->width(), plot->height());
        const QPixmap scaled =
            rendering.scaled(ImageWidth, entry.second, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter.drawPixmap(0, y, scaled);
        // Advances by the height measured above and not by the pixmap's own, which rounding may
        // make a little smaller, so the positions agree with the total height.
        y += entry.second + ImageGap;
    }
    return image;
}

void XMultiChartWindow::SaveImage()
{
    const QImage image = RenderChartsImage();
    // A null image has been refused already, so there is nothing to save.
    if (!image.isNull())
        XUtility::SaveImage(image);
}

void XMultiChartWindow::Print_Clicked()
{
    const QImage image = RenderChartsImage();
    if (image.isNull())
        return;
    PrintPreviewDialog preview(this, image, m_config.className);
    preview.exec();
}

// --- The current site ---------------------------------------------------------

void XMultiChartWindow::HighlightCurrentSite()
{
    for (XChart* chart : qAsConst(m_charts)) {
        // Selecting from code sends the same signals as a click. Still connected, they would pick
        // the site again in the middle of this loop.
        disconnect(chart, SIGNAL(GraphSelected(QString)), this, SLOT(UpdateDataTable(QString)));
        disconnect(chart, SIGNAL(BarSelected(QString)), this, SLOT(UpdateDataTable(QString)));
        // Clearing first leaves the current site as the one highlighted, also when the chart has
        // no curve for it.
        chart->DeselectAllGraphs();
        chart->SelectGraph(m_currentSiteId);
        chart->DeselectAllBars();
        chart->SelectBars(m_currentSiteId);
        connect(chart, SIGNAL(GraphSelected(QString)), this, SLOT(UpdateDataTable(QString)), Qt::UniqueConnection);
        connect(chart, SIGNAL(BarSelected(QString)), this, SLOT(UpdateDataTable(QString)), Qt::UniqueConnection);
    }
}

// Makes a site the current one: transient curves that no longer apply go, the site's own are
// drawn, and highlight and table row follow. An id that the window does not have is ignored and
// the former site stays current.
void XMultiChartWindow::PickCurrentSite(const QString& siteId)
{
    if (!HasSite(siteId))
        return;
    m_currentSiteId = siteId;
    // SelectSiteRow below changes the table's current cell, which would otherwise come back as
    // another pick.
    disconnect(m_ControlTable, SIGNAL(currentCellChanged(int, int, int, int)), this,
               SLOT(ControlTableCurrentChanged(int, int, int, int)));
    {
        XMapState::WaitCursor wait;
        const bool selected = IsSiteSelected(siteId);
        // Going from the unselected site 7 to site 9 takes 7's transient curve away. Picking 7
        // again keeps it, unless 7 has been selected in the meantime.
        for (XChart* chart : qAsConst(m_charts)) {
            // A transient curve stays only while it is the unselected
            // current site's own.
            if (chart->graph && (chart->graph->objectName() != siteId || selected))
                chart->RemoveGraph(chart->graph);
            if (chart->bars && (chart->bars->objectName() != siteId || selected))
                chart->RemoveBars(chart->bars);
        }
        // The order counts: the curves must exist before they can be highlighted, and one replot
        // after both shows the result.
        DrawSiteCurves(siteId);
        HighlightCurrentSite();
        AfterSitePicked();
        ReplotAllCharts();
        SelectSiteRow(siteId);
    }
    // Pairs with the disconnect above. There must be no return between the two, or the table would
    // stop picking sites.
    connect(m_ControlTable, SIGNAL(currentCellChanged(int, int, int, int)), this,
            SLOT(ControlTableCurrentChanged(int, int, int, int)));
}

// Answers whether there is a current site and tells the user when there is none, so a caller can
// simply return on false.
bool XMultiChartWindow::RequireCurrentSite()
{
    if (!m_currentSiteId.isEmpty())
        return true;
    XMessageSink::Show(XMessageSink::Warning, m_config.noSiteWarning, XTreeState::Current().AppTitle());
    return false;
}

void XMultiChartWindow::ShowChartDataTable(XChart* chart, const QStringList& hiddenTitles, const QString& label,
                                           const QString& title)
{
    // Columns are found by title so a table that grows a column keeps hiding the right ones.
    const QAbstractItemModel* model = chart->SourceModel();
    // Stays empty without a model, and then no column is hidden.
    QList<int> columns;
    for (int c = 0; model && c < model->columnCount(); ++c) {
        if (hiddenTitles.contains(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()))
            columns << c;
    }
    chart->ShowDataTable(columns);
    chart->HideDataTableColumns(columns);
    chart->SetDataTableLabel(label);
    // Must follow ShowDataTable: the dialog may be null before that, and it is used here without a
    // test.
    chart->DataTableDialog()->setWindowTitle(title);
}

void XMultiChartWindow::DisplayData()
{
    if (m_currentChart)
        DisplayData(m_currentChart);
}

void XMultiChartWindow::ExportData()
{
    if (m_currentChart)
        ExportData(m_currentChart);
}

void XMultiChartWindow::FlyToCurrentSite(bool zoom)
{
    // No current site brings a warning; a current site that the window no longer has ends this
    // silently.
    if (!RequireCurrentSite() || !HasSite(m_currentSiteId))
        return;
    double x = 0, y = 0;
    XMapState* map = XMapState::Get();
    // Without a position x and y would still be 0, and the map would fly to its origin.
    if (!map || !map->canvas || !SiteMapPosition(m_currentSiteId, &x, &y))
        return;
    // Panning keeps the camera's present scale, zooming takes the map's scale for points. Without
    // a camera the pan passes 0.
    const double scale = zoom ? map->PointZoomScale() : (map->camera ? map->camera->GetParallelScale() : 0);
    map->canvas->FlyTo(x, y, scale, 50, 1000);
    map->canvas->RefreshAllLayers();
}

void XMultiChartWindow::PantoClicked()
{
    FlyToCurrentSite(false);
}

void XMultiChartWindow::GoToClicked()
{
    FlyToCurrentSite(true);
}

bool XMultiChartWindow::IncludeDubious() const
{
    // The configuration outranks the box, so a checked box cannot bring in dubious data where it
    // is not allowed.
    return m_config.dubiousAllowed && cbShowDubiousData->isChecked();
}

void XMultiChartWindow::ShowDubiousChanged()
{
    if (!m_initialised)
        return;
    XMapState::WaitCursor wait;
    // Null when the window's owner does not keep this choice.
    if (m_config.showDubious)
        *m_config.showDubious = IncludeDubious();
    // Dubious records are filtered while the points are made, so the curves have to be removed and
    // drawn again; hiding parts of them would not do.
    RunAsOneAction([this] {
        for (const QString& id : ChartedSites()) {
            RemoveSiteCurves(id);
            DrawSiteCurves(id);
        }
    });
    // The old curves took their selection with them.
    HighlightCurrentSite();
}

void XMultiChartWindow::UpdateMCL()
{
    // Before that the lines need no update, as InitializeCharts draws them at its end.
    if (m_initialised)
        UpdateThresholdLines();
}

void XMultiChartWindow::MarkDocumentChanged()
{
    XSiteItemHost::MarkDocumentChanged();
}

// --- State --------------------------------------------------------------------

void XMultiChartWindow::InitializeCharts()
{
    // Goes from the table and its sites to the stack, then the curves, the margins and the
    // threshold lines. The pick signal is connected near the end, so no pick from outside meets a
    // half-built stack.
    XMapState::WaitCursor wait;
    // One action against the service, however many sites it charts.
    const XServiceAction action(XSiteItemHost::Progress());
    XSiteItemHost::SetBusy(true);
    // The margins and the replot of every chart once, when all is drawn:
    // not after each site, nor once more for the stack.
    const bool outer = !m_drawingMany;
    // While this is set, YAxisRangeChanged does nothing. A flag that was already set belongs to a
    // caller, and outer keeps this method from clearing it too early.
    m_drawingMany = true;
    m_currentSiteId = XSiteItemHost::PickedFeatureId();
    // Showing the stored choice must not count as a change by the user, which would redraw the
    // curves.
    cbShowDubiousData->blockSignals(true);
    cbShowDubiousData->setChecked(m_config.dubiousAllowed && m_config.showDubious && *m_config.showDubious);
    cbShowDubiousData->blockSignals(false);

    SetupControlTable();
    // The second call, after the one in the constructor: with the columns in place the saved
    // header state can now be applied.
    RestoreSettings();
    for (const QString& id : ChartedSites())
        AddSite(id);

    // Copied: restoring ranges stores the stack as it grows.
    const QList<ComboChart> stored = m_config.charts ? *m_config.charts : QList<ComboChart>();
    if (stored.isEmpty()) {
        BuildDefaultStack();
    } else {
        QList<int> sizes;
        for (const ComboChart& definition : stored) {
            // Null for a definition from which no chart can be built. It is passed over and the
            // rest of the stack still comes up.
            XChart* chart = BuildStoredChart(definition);
            if (!chart)
                continue;
            // Only built charts take a size, so that each keeps its own.
            sizes << definition.height;
            if (chart->DataTableDialog() && definition.tableGeometryPresent)
                chart->DataTableDialog()->restoreGeometry(definition.tableGeometry);
            // Both ranges are marked as set and given their stored values before any curve is
            // drawn below, since the saved view is what should come back.
            chart->xRangeSet = true;
            chart->yRangeSet = true;
            chart->customPlot->xAxis->setRange(definition.xLower, definition.xUpper);
            chart->customPlot->yAxis->setRange(definition.yLower, definition.yUpper);
            if (definition.yScaleType == int(QCPAxis::stLogarithmic)) {
                chart->customPlot->yAxis->setScaleType(QCPAxis::stLogarithmic);
                QSharedPointer<QCPAxisTickerLog> ticker(new QCPAxisTickerLog);
                ticker->setLogBase(10);
                chart->customPlot->yAxis->setTicker(ticker);
            } else {
                chart->customPlot->yAxis->setScaleType(QCPAxis::stLinear);
            }
            chart->customPlot->legend->setVisible(definition.legendShown);
        }
        // With stored heights 100, 200 and 150 and no chart for the second, the two charts built
        // get 100 and 150.
        m_chartSplitter->setSizes(sizes);

        // Drawn after the whole stack is built, so one pass per site serves all charts.
        ForEachWithProgress(ChartedSites(), [this](const QString& id) { DrawSiteCurves(id); });
        // The data may have changed since the scale was stored. A logarithmic axis that would now
        // have to show 0 or below goes back to linear, and this can be told only once the curves
        // are there to give bounds.
        for (XChart* chart : qAsConst(m_charts)) {
            if (chart->customPlot->yAxis->scaleType() == QCPAxis::stLogarithmic
                && chart->GetDataBounds().bottom() <= 0) {
                chart->customPlot->yAxis->setScaleType(QCPAxis::stLinear);
                chart->customPlot->yAxis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
            }
        }
    }
    // Set before the closing steps; from here on the dubious box and window resizes have their
    // effect.
    m_initialised = true;
    // Cleared before the call of YAxisRangeChanged below, which would otherwise return without
    // aligning the margins.
    if (outer)
        m_drawingMany = false;
    XSiteItemHost::SetBusy(false);
    YAxisRangeChanged();
    UpdateThresholdLines();
    ConnectPickSignal();
    action.TellUser(windowTitle());
}

// Rebuilds the stored definitions from scratch out of what is on screen. It runs for each range or
// size change of a chart, so it writes to memory alone and leaves the settings file to
// SaveSettings.
void XMultiChartWindow::updateSettings()
{
    if (m_config.splitterSizes)
        *m_config.splitterSizes = tabsplitter->sizes();
    if (!m_config.charts)
        return;
    m_config.charts->clear();
    if (m_config.showDubious)
        *m_config.showDubious = IncludeDubious();
    const QList<int> sizes = m_chartSplitter->sizes();
    // Goes through the splitter and not m_charts, so the stored order is the order on screen and
    // comes back that way.
    for (int i = 0; i < m_chartSplitter->count(); ++i) {
        auto* chart = qobject_cast<XChart*>(m_chartSplitter->widget(i));
        if (!chart)
            continue;
        ComboChart definition;
        // value gives 0 instead of failing if there are fewer sizes than widgets.
        definition.height = sizes.value(i);
        definition.name = chart->objectName();
        definition.chartType = chart->chartType;
        definition.analyte = chart->GetAnalyteId();
        definition.interval = chart->interval;
        const QCPRange x = chart->customPlot->xAxis->range();
        const QCPRange y = chart->customPlot->yAxis->range();
        definition.xLower = x.lower;
        definition.xUpper = x.upper;
        definition.yLower = y.lower;
        definition.yUpper = y.upper;
        definition.xScaleType = int(chart->customPlot->xAxis->scaleType());
        definition.yScaleType = int(chart->customPlot->yAxis->scaleType());
        definition.legendShown = chart->customPlot->legend->visible();
        // An empty or non-numeric method id becomes 0.
        definition.measurementMethod = chart->GetMeasurementMethodId().toInt();
        if (chart->DataTableDialog()) {
            definition.tableGeometryPresent = true;
            definition.tableGeometry = chart->DataTableDialog()->saveGeometry();
        }
        m_config.charts->append(definition);
    }
}

void XMultiChartWindow::SaveSettings()
{
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    // The class name is part of the path, so each kind of window keeps its own geometry and header
    // state.
    const QString path = WidgetSettingsPath(QStringLiteral("Dialogs/") + m_config.className);
    settings.setValue(path + QStringLiteral("geometry"), saveGeometry());
    // Stored beside the header state so that RestoreSettings can tell whether the state fits the
    // present columns. The constant has to change whenever the table's columns do, or an old state
    // would be applied to the new layout.
    settings.setValue(path + QStringLiteral("HeaderStateVersion"), HeaderStateVersion);
    settings.setValue(path + QStringLiteral("ControlTableHorizontalHeaderState"),
                      m_ControlTable->horizontalHeader()->saveState());
    // The stack itself goes to the lists behind m_config, not into this file.
    updateSettings();
}

void XMultiChartWindow::RestoreSettings()
{
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString path = WidgetSettingsPath(QStringLiteral("Dialogs/") + m_config.className);
    const QByteArray geometry = settings.value(path + QStringLiteral("geometry")).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    // A file without a version reads as 0, which does not match, so its header state is ignored.
    const int version = settings.value(path + QStringLiteral("HeaderStateVersion"), 0).toInt();
    const QByteArray header = settings.value(path + QStringLiteral("ControlTableHorizontalHeaderState")).toByteArray();
    // Before the table has its columns a header state has nothing to apply to.
    if (version == HeaderStateVersion && !header.isEmpty() && m_ControlTable->columnCount() > 0)
        m_ControlTable->horizontalHeader()->restoreState(header);
    EnsureWidgetOnScreen(this);
}

void XMultiChartWindow::accept()
{
    // Saved before the dialog closes, and dialogClosed goes out last, when listeners find the
    // state stored and the dialog finished.
    SaveSettings();
    XDialog::accept();
    emit dialogClosed();
}

void XMultiChartWindow::reject()
{
    SaveSettings();
    XDialog::reject();
    emit dialogClosed();
}

void XMultiChartWindow::closeEvent(QCloseEvent* event)
{
    SaveSettings();
    // Accepted here instead of being passed on to the base class: QDialog's own handler calls
    // reject(), which would save again and send dialogClosed twice.
    event->accept();
    emit dialogClosed();
}

void XMultiChartWindow::resizeEvent(QResizeEvent* event)
{
    XDialog::resizeEvent(event);
    // Resizes arrive from construction on, before there are any charts to draw the lines in.
    if (m_initialised)
        UpdateThresholdLines();
}
