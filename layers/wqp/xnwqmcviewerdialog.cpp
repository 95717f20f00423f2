/*
 * Runs the sample-result viewer: a site table, a chart with the sites' curves and a data table for
 * the current site. Picks announced by the collection item reach FeaturePicked, and a pick in the
 * table is handed to that item. Results not yet cached are requested from the retriever, whose
 * completion signal leads to AllDataReceived; this refills the characteristic and unit lists and
 * lets Unit_Clicked rebuild the curves. Site records and cached results belong to the collection,
 * so style edits here change the collection's own data. The ready flag and the table's hold keep
 * the viewer's own changes from counting as picks.
 */
#include "layers/wqp/xnwqmcviewerdialog.h"

#include "charts/chartoptions.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtableview.h"
#include "charts/xtablewidget.h"
#include "charts/xviewersettings.h"
#include "data/xutility.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/common/xsiteviewerparts.h"
#include "layers/common/xsiteviewertable.h"
#include "layers/wqp/nwqmc_model.h"
#include "layers/wqp/nwqmc_proxymodel.h"
#include "layers/wqp/nwqmc_timeseriesretriever.h"
#include "layers/wqp/nwqmcsite.h"
#include "layers/wqp/nwqmctimeseries.h"
#include "layers/wqp/xnwqmc_plot.h"
#include "layers/wqp/xnwqmcsiteitem.h"
#include "layers/wqp/xwqpstate.h"
#include "layers/wqp/znwqmcdata.h"
#include "map/xmapstate.h"
#include "tree/xtreestate.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>

#include <algorithm>

namespace {
void Modified()
{
    XTreeState::Current().SetDocumentModified();
}

// The text has six decimals even for short values, so 40.5 is shown as 40.500000 and the
// coordinate columns line up.
QString Degrees(double value)
{
    return QStringLiteral("%1").arg(XUtility::Round(value, 6), 0, 'f', 6);
}

// Sorted ignoring case; texts that differ in case alone keep one order.
QStringList SortedIgnoringCase(const QSet<QString>& texts)
{
    QStringList sorted(texts.cbegin(), texts.cend());
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        // A QSet has no fixed order, so ties need a rule of their own: for "PH" and "pH" c is 0,
        // and the case-sensitive comparison puts "PH" first.
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return sorted;
}

// The order must match the column numbers used in FillControlTableRow, ControlTableValueChanged
// and ControlTableHeaderClicked; moving a label alone would put it over the wrong cells.
const QStringList& HeaderLabels()
{
    static const QStringList labels{QStringLiteral("On"),        QStringLiteral("Line Color"),
                                    QStringLiteral("Symbol"),    QStringLiteral("Symbol Color"),
                                    QStringLiteral("Site ID"),   QStringLiteral("Site Name"),
                                    QStringLiteral("Longitude"), QStringLiteral("Latitude"),
                                    QStringLiteral("Org. ID"),   QStringLiteral("Org. Name")};
    return labels;
}
} // namespace

// Stores a factory in the collection's window table, so the collection can open this dialog
// without knowing its class. It has to run before the collection looks up that entry.
void XNWQMCViewerDialog::Register()
{
    XNWQMCSiteItem::Windows().viewers[XNWQMCSiteItem::SampleResultViewer] =
        [](QWidget* parent, XNWQMCSiteItem* item, Qt::WindowFlags flags) -> QWidget* {
        return new XNWQMCViewerDialog(item, parent, flags);
    };
}

XNWQMCViewerDialog::XNWQMCViewerDialog(XNWQMCSiteItem* item, QWidget* parent, Qt::WindowFlags flags)
    : XNWQMCViewer(item, parent, flags)
{
    if (siteItem)
        Build();
    setWindowTitle(QStringLiteral("Water Parameter Time Series"));
    // Build creates m_table, so this must come after it. Without a collection there is no table,
    // and a timer owned by the dialog takes its place.
    updateTimer = m_table ? m_table->PickTimer() : new QTimer(this);
    if (siteItem) {
        connect(siteItem, &XNWQMCSiteItem::FeaturePickedSignal, this, &XNWQMCViewerDialog::FeaturePicked);
        XSiteViewerTable::ActivatesCollection(this, siteItem);
    }
    if (siteData && siteData->resultRetriever)
        connect(siteData->resultRetriever.get(), &NWQMC_TimeSeriesRetriever::DataRequestCompleted, this,
                &XNWQMCViewerDialog::AllDataReceived);
}

XNWQMCViewerDialog::~XNWQMCViewerDialog()
{
    // Set before anything else, so that AllDataReceived, LoadSite and LoadSelectedSites return at
    // once if they are still called during the teardown.
    closing = true;
    SaveSettings();
    if (m_table)
        m_table->PickTimer()->stop();
    // The cache stays with the collection when the dialog goes. Marks left on its series would
    // tell a later viewer that they are already drawn.
    if (siteData)
        for (const QSharedPointer<NWQMCTimeSeries>& s : qAsConst(siteData->resultCache))
            if (s)
                s->drawn = false;
}

// The cast holds because Build assigns an XNWQMC_Plot to plot; before that the result is null.
XNWQMC_Plot* XNWQMCViewerDialog::Plot() const
{
    return static_cast<XNWQMC_Plot*>(plot);
}

// The pointer leads into the collection's own map, so writing through it changes the stored site,
// and it must not be kept across changes to that map. An empty or unknown ID gives null.
NWQMCSite* XNWQMCViewerDialog::Site(const QString& id) const
{
    if (!siteData || id.isEmpty())
        return nullptr;
    auto it = siteData->sites.find(id);
    return it == siteData->sites.end() ? nullptr : &it.value();
}

// Index 0 is the bottom of the zoom stack, the unzoomed view. Callers refit the axes only then, so
// that a section the user has zoomed into stays in place; a missing plot or zoomer counts as
// unzoomed.
bool XNWQMCViewerDialog::AtZoomBase() const
{
    return !plot || !plot->zoomer || plot->zoomer->zoomRectIndex() == 0;
}

// --- Building ----------------------------------------------------------------------

void XNWQMCViewerDialog::Build()
{
    currentSiteId = XMapState::Get()->pickedFeatureID;
    symbolNames = XSiteViewerParts::SymbolNames();
    QAction* exportAction = nullptr;
    QAction* saveAction = nullptr;
    QAction* printAction = nullptr;
    pbAction->setMenu(BuildActionMenu(this, false, &exportAction, &saveAction, &printAction));
    connect(printAction, &QAction::triggered, this, &XNWQMCViewerDialog::Print_Clicked);
    connect(exportAction, &QAction::triggered, this, &XNWQMCViewerDialog::Export_Clicked);
    connect(saveAction, &QAction::triggered, this, &XNWQMCViewerDialog::Save_Clicked);
    // The form closes on its own accept; OK_Clicked keeps the settings first.
    disconnect(buttonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttonOk, &QPushButton::clicked, this, &XNWQMCViewerDialog::OK_Clicked);
    connect(pbOptions, &QPushButton::clicked, this, &XNWQMCViewerDialog::Options_Clicked);
    connect(pbGoto, &QPushButton::clicked, this, &XNWQMCViewerDialog::Goto_Clicked);
    connect(pbPanto, &QPushButton::clicked, this, &XNWQMCViewerDialog::Panto_Clicked);

    cbProperty->clear();
    cbProperty->setMaxVisibleItems(40);
    cbProperty->setMinimumSize(250, 0);
    cbProperty->setMaximumSize(600, 30);
    auto* chartPage = new QWidget;
    auto* chartLayout = new QGridLayout(chartPage);
    auto* chart = new XNWQMC_Plot(chartPage, siteItem);
    chart->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    chartLayout->addWidget(chart, 0, 0);
    ChartTabWidget->addTab(chartPage, QStringLiteral("Chart"));
    plot = chart;

    SetupControlTable();

    model = new NWQMC_Model(this);
    model->SetupColumns();
    proxyModel = new NWQMC_ProxyModel(this);
    proxyModel->setSourceModel(model);
    pDataTable->setModel(proxyModel);
    pDataTable->setAlternatingRowColors(true);
    pDataTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    pDataTable->setSelectionMode(QAbstractItemView::SingleSelection);
    pDataTable->setEditTriggers(QAbstractItemView::DoubleClicked);
    pDataTable->verticalHeader()->setFixedWidth(24);
    pDataTable->verticalHeader()->hide();
    pDataTable->horizontalHeader()->setStretchLastSection(true);
    pDataTable->horizontalHeader()->setSectionsMovable(true);
    pDataTable->setSortingEnabled(true);
    pDataTable->sortByColumn(4, Qt::AscendingOrder);
    for (int c = 0; c < model->columnWidths.size(); ++c)
        pDataTable->setColumnWidth(c, model->columnWidths.at(c));
    pDataTable->setColumnHidden(3, true);

    RescaleAxes();
    ResetZoomBase();
    plot->replot();

    splitter->setSizes({480, 140});
    // Restoring comes after the default widths and splitter sizes, so that stored values replace
    // them and not the other way round.
    RestoreViewerSettings(this, splitter, pControlTable->horizontalHeader(), pDataTable->horizontalHeader());

    // The lists are connected only now, so changes made while building reach no slot. The two
    // flags then open the way for cell edits, saving the settings and picks.
    ConnectCombos(true);
    initialised = true;
    ready = true;
}

// A change of characteristic runs two slots in the order they are connected: filterChanged
// requests the data, then PropertyChanged sets the titles. Disconnecting passes no slot and so
// drops both at once. Calls must alternate, because connecting twice would run each slot twice per
// change.
void XNWQMCViewerDialog::ConnectCombos(bool connected)
{
    if (connected) {
        connect(cbProperty, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &XNWQMCViewerDialog::filterChanged);
        connect(cbProperty, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &XNWQMCViewerDialog::PropertyChanged);
        connect(cbUnit, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &XNWQMCViewerDialog::Unit_Clicked);
    } else {
        disconnect(cbProperty, QOverload<int>::of(&QComboBox::currentIndexChanged), this, nullptr);
        disconnect(cbUnit, QOverload<int>::of(&QComboBox::currentIndexChanged), this, nullptr);
    }
}

void XNWQMCViewerDialog::SetupControlTable()
{
    XTableWidget* t = pControlTable;
    XSiteViewerParts::SetupTableWidget(t, 10, symbolNames);
    SetupHeaderLabels();
    const int widths[] = {24, 80, 80, 80, 150, 200, 100, 100, 100, 100};
    for (int c = 0; c < 10; ++c)
        t->setColumnWidth(c, widths[c]);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setStyleSheet(QStringLiteral("selection-background-color: rgba(128, 128, 128, 40); selection-color: black; "));
    auto* onOff = new QTableWidgetItem(QIcon(QStringLiteral(":/images/onoff.png")), QString());
    t->setHorizontalHeaderItem(0, onOff);
    // Stays false until Build ends, so that filling and selecting rows during setup is not taken
    // for a pick.
    ready = false;
    // Columns 1 to 3 set the style of every row from their headers; the
    // others sort.
    m_table = new XSiteViewerTable(this, 4, {1, 2, 3});
    connect(m_table, &XSiteViewerTable::cellEdited, this, &XNWQMCViewerDialog::ControlTableValueChanged);
    connect(m_table, &XSiteViewerTable::styleHeaderClicked, this, &XNWQMCViewerDialog::ControlTableHeaderClicked);
    connect(m_table, &XSiteViewerTable::pickRequested, this, &XNWQMCViewerDialog::UpdateDataTable);
    // The shared table follows clicks and row changes itself (one pick per
    // burst); the viewer's own changes hold it.
    m_table->Attach(t);
}

void XNWQMCViewerDialog::SetupHeaderLabels()
{
    pControlTable->setHorizontalHeaderLabels(HeaderLabels());
}

// --- The control table -------------------------------------------------------------

QString XNWQMCViewerDialog::GetSiteID(int row) const
{
    return m_table ? m_table->SiteId(row) : QString();
}

bool XNWQMCViewerDialog::FillControlTableRow(int row, const NWQMCSite& site)
{
    XTableWidget* t = pControlTable;
    // A row outside the table is refused rather than created. AddSiteRow hands this answer on to
    // AppendFilled, so the caller learns whether the row was filled.
    if (row < 0 || row >= t->rowCount())
        return false;
    XSiteViewerParts::FillStyleCells(t, row, site.chartOn, site.color, site.symbol, site.secondColor);
    t->setItem(row, 4, XSiteViewerParts::ReadOnlyCell(site.siteId));
    t->setItem(row, 5, XSiteViewerParts::ReadOnlyCell(site.siteName));
    t->setItem(row, 6, XSiteViewerParts::ReadOnlyCell(Degrees(site.longitude)));
    t->setItem(row, 7, XSiteViewerParts::ReadOnlyCell(Degrees(site.latitude)));
    t->setItem(row, 8, XSiteViewerParts::ReadOnlyCell(site.organizationId));
    t->setItem(row, 9, XSiteViewerParts::ReadOnlyCell(site.organizationName));
    t->setRowHeight(row, 26);
    return true;
}

void XNWQMCViewerDialog::FillControlTable()
{
    if (!siteData || !m_table)
        return;
    pControlTable->clearContents();
    // A site needs both marks to get a row: one whose type is unchecked in the legend stays
    // selected in the collection but is not listed.
    m_table->RefillWhere(
        siteData->sites, [this](const NWQMCSite& site) { return site.selected && siteData->IsSiteTypeShown(site); },
        [this](int row, const NWQMCSite& site) { FillControlTableRow(row, site); });
    pControlTable->repaint();
}

bool XNWQMCViewerDialog::AddSiteRow(QString siteId)
{
    const NWQMCSite* site = Site(siteId);
    // An unknown ID stops the chain at its first test, before a row is appended.
    return site && m_table && m_table->AppendFilled(siteId, [&](int row) { return FillControlTableRow(row, *site); });
}

bool XNWQMCViewerDialog::RemoveSiteRow(QString siteId)
{
    return m_table && m_table->RemoveRow(siteId);
}

bool XNWQMCViewerDialog::SelectSiteRow(QString siteId)
{
    return m_table && m_table->SelectRowQuietly(siteId);
}

bool XNWQMCViewerDialog::HasSiteRow(QString siteId)
{
    return m_table && m_table->IsListed(siteId);
}

void XNWQMCViewerDialog::ControlTableClicked(int row, int)
{
    // The current row also moves when the viewer itself refills or selects rows; the ready flag
    // and the hold keep those moves from becoming picks.
    if (ready && m_table && !m_table->Held())
        m_table->RowClicked(row);
}

void XNWQMCViewerDialog::ControlTableCurrentChanged(int currentRow, int, int previousRow, int)
{
    if (ready && m_table && !m_table->Held())
        m_table->CurrentRowChanged(currentRow, previousRow);
}

void XNWQMCViewerDialog::UpdateDataTable()
{
    if (!m_table)
        return;
    // The rows are cleared at once, so the former site's samples do not stand under the new site
    // while its results are on the way. If no row is current, the current site becomes empty and
    // no pick is passed on.
    if (model)
        model->ClearRows();
    currentSiteId = m_table->CurrentSiteId();
    if (siteItem && !currentSiteId.isEmpty())
        siteItem->FeaturePicked(currentSiteId, -1);
}

void XNWQMCViewerDialog::Highlight(const QString& id)
{
    if (plot && plot->zoomer)
        plot->zoomer->SelectCurve(FindSiteCurve(id));
}

// Draws a style change by building the curve anew. The callers write the new style to the site
// record first, so that the new curve can take it up, and the highlight is then set on the new
// curve.
void XNWQMCViewerDialog::ReplaceCurve(const QString& id)
{
    RemoveSiteCurves(id);
    AddSiteCurve(id);
    Highlight(id);
}

void XNWQMCViewerDialog::ControlTableValueChanged(int row, int column)
{
    Modified();
    const QString id = GetSiteID(row);
    NWQMCSite* site = Site(id);
    // Only the style columns 0 to 3 can be edited into the site; for the others, or before Build
    // has finished, nothing is changed beyond the document's modified mark.
    if (!initialised || !site || column < 0 || column > 3 || !plot)
        return;
    int value = 0;
    QColor colour;
    if (!XSiteViewerParts::ReadStyleCell(pControlTable, row, column, &value, &colour))
        return;
    if (column == 0) {
        site->chartOn = value;
        if (site->chartOn) {
            AddSiteCurve(id);
            Highlight(id);
        } else {
            RemoveSiteCurves(id);
        }
        // Switching a curve on or off changes the range to be shown, so the unzoomed chart is
        // refitted; a zoomed chart is only redrawn.
        if (AtZoomBase()) {
            RescaleAxes();
            ResetZoomBase();
        } else {
            plot->replot();
        }
        return;
    }
    // Column 2 carries a symbol number and the others a colour. The conditional yields the field
    // itself, so column 1 writes color and column 3 writes secondColor.
    if (column == 2)
        site->symbol = value;
    else
        (column == 1 ? site->color : site->secondColor) = colour;
    // A site that is switched off only stores its new style, and its curve is built when the site
    // is switched on again.
    if (site->chartOn)
        ReplaceCurve(id);
    plot->replot();
}

void XNWQMCViewerDialog::ControlTableHeaderClicked(int column)
{
    if (!m_table || !plot)
        return;
    switch (column) {
    case 1:
    case 3:
        // Runs for each row's site with the chosen colour. A new line colour rebuilds the whole
        // curve, while a new symbol colour only replaces the symbol on the curve that is already
        // there.
        XSiteViewerParts::ColourEveryRow(m_table, this, column, [this, column](const QString& id, const QColor& colour) {
            NWQMCSite* site = Site(id);
            if (!site)
                return;
            if (column == 1) {
                site->color = colour;
                ReplaceCurve(id);
            } else {
                XTimeSeriesPlot::ReplaceCurveSymbol(FindSiteCurve(id), nullptr, &colour, nullptr);
                site->secondColor = colour;
            }
        });
        plot->replot();
        return;
    case 2:
        // Each row's edit runs ControlTableValueChanged.
        XSiteViewerParts::ChooseSymbolForEveryRow(pControlTable, this, symbolNames);
        plot->replot();
        return;
    default:
        // Flips the column's mark at each click, 0 to 1 and back; the bounds keep the index within
        // the table's ten columns.
        if (column >= 0 && column < 10)
            sortOrders[column] = sortOrders[column] ? 0 : 1;
        m_table->SortBy(column);
        return;
    }
}

// --- Lists -------------------------------------------------------------------------

void XNWQMCViewerDialog::AllDataReceived()
{
    // Runs after a download, and also after sites are removed, since the names and units on offer
    // come from the cached results.
    if (closing || !siteData)
        return;
    const NWQMC_TimeSeriesRetriever* retriever = siteData->resultRetriever.get();
    // Failed sites are noted for the length of this rebuild only. PopulateData reads the set, and
    // clearing it at the end lets a later pick ask for the same site again.
    m_failed.clear();
    if (retriever)
        for (const QString& id : retriever->FailedSites())
            m_failed.insert(id);
    // With the lists disconnected, clearing and refilling them does not reach filterChanged, which
    // would start a new download for each change of index.
    ConnectCombos(false);
    chartOptions& o = siteData->viewerChartOptions;
    // Copied before the lists are emptied, so that the former choice can be selected again. If it
    // is gone, indexOf gives -1 and the first entry is taken instead.
    const QString rememberedName = o.propertyCode;
    const QString rememberedUnit = o.unit;
    cbProperty->clear();
    cbUnit->clear();

    const QString picked = XMapState::Get()->pickedFeatureID;
    QSet<QString> names;
    for (auto it = siteData->resultCache.cbegin(); it != siteData->resultCache.cend(); ++it) {
        const NWQMCSite* site = Site(it.key());
        // Names come from selected sites and from the site picked on the map, which may be
        // unselected. A cache entry without a series is passed over.
        if (!it.value() || !((site && site->selected) || it.key() == picked))
            continue;
        for (const NWQMCTimeSeriesRecord& r : it.value()->records)
            names.insert(r.characteristicName);
    }
    const QStringList sortedNames = SortedIgnoringCase(names);
    cbProperty->addItems(sortedNames);
    const int kept = sortedNames.indexOf(rememberedName);
    cbProperty->setCurrentIndex(kept >= 0 ? kept : 0);

    const QString name = cbProperty->currentText();
    QSet<QString> units;
    for (const QSharedPointer<NWQMCTimeSeries>& s : qAsConst(siteData->resultCache)) {
        if (!s)
            continue;
        // Codes are trimmed before they enter the set, so "mg/l" and "mg/l " make one entry.
        for (const NWQMCTimeSeriesRecord& r : s->records)
            if (r.characteristicName == name)
                units.insert(r.unitCode.trimmed());
    }
    const QStringList sortedUnits = SortedIgnoringCase(units);
    cbUnit->addItems(sortedUnits);
    // User input stays queued while pending events run, so no click is handled in the middle of
    // the refill.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (closing)
        return;
    // Selecting the unit sends nothing while the lists are disconnected, so Unit_Clicked is called
    // directly and the chart is rebuilt once. With either list empty it is not rebuilt here.
    if (cbProperty->count() > 0 && cbUnit->count() > 0) {
        const int unit = sortedUnits.indexOf(rememberedUnit);
        cbUnit->setCurrentIndex(unit >= 0 ? unit : 0);
        Unit_Clicked(cbUnit->currentIndex());
    }
    ConnectCombos(true);
    m_failed.clear();
}

// Ignores the index and reads both lists, so any caller can use it to redraw. The options are
// written first because the data table is filled from them; the curves are replaced next, and only
// then can the axes be fitted and the zoom base set to the new range. The unit "mg/l" gives the
// axis title "Measurement value [mg/l]".
void XNWQMCViewerDialog::Unit_Clicked(int)
{
    if (!siteData || !plot || cbProperty->currentText().isEmpty())
        return;
    XMapState::WaitCursor wait;
    chartOptions& o = siteData->viewerChartOptions;
    o.propertyCode = o.title = cbProperty->currentText();
    o.unit = cbUnit->currentText();
    o.yTitle = QStringLiteral("Measurement value [") + o.unit + QStringLiteral("]");
    plot->setTitle(o.title);
    plot->setAxisTitle(QwtPlot::yLeft, XTimeSeriesPlot::AxisText(o.yTitle, QStringLiteral("Arial")));
    RemoveAllCurves();
    AddSelectedSiteCurves(true);
    PopulateData(currentSiteId, true);
    RescaleAxes();
    ResetZoomBase();
    if (plot->zoomer)
        plot->zoomer->updateScrollBars();
    plot->replot();
    Highlight(currentSiteId);
}

void XNWQMCViewerDialog::filterChanged()
{
    if (!siteData)
        return;
    // The running download serves the former choice and is stopped; the flag is then lowered so
    // that it does not carry over to the request made below.
    if (siteData->resultRetriever) {
        siteData->resultRetriever->Abort();
        siteData->resultRetriever->aborted = false;
    }
    // Stored before the request because AllDataReceived selects the remembered name again; without
    // this line the list would jump back to the former choice.
    siteData->viewerChartOptions.propertyCode = cbProperty->currentText();
    RemovePickedCurve();
    RemoveAllCurves();
    LoadSelectedSites();
    PopulateData(currentSiteId, true);
}

// Follows filterChanged on the same change and sets only titles and axes; the curves come back
// when the download's completion reaches Unit_Clicked.
void XNWQMCViewerDialog::PropertyChanged()
{
    if (!siteData || !plot)
        return;
    chartOptions& o = siteData->viewerChartOptions;
    o.propertyCode = o.title = cbProperty->currentText();
    o.yTitle = QStringLiteral("Measurement value [") + cbUnit->currentText() + QStringLiteral("]");
    plot->setTitle(o.title);
    plot->setAxisTitle(QwtPlot::yLeft, XTimeSeriesPlot::AxisText(o.yTitle, QStringLiteral("Arial")));
    RescaleAxes();
}

// --- Picks and the current site ----------------------------------------------------

void XNWQMCViewerDialog::PopulateData(QString SiteID, bool enforce)
{
    // Without enforce, the site that is already current is left alone. Callers pass true when the
    // ID is the same but the unit, the characteristic or the time period has changed.
    if (!enforce && (!model || SiteID.isEmpty() || SiteID == currentSiteId))
        return;
    const NWQMCSite* site = Site(SiteID);
    if (!site || !model)
        return;
    const QSharedPointer<NWQMCTimeSeries> series = siteData->resultCache.value(SiteID);
    // A missing series is requested and nothing is shown yet; when the run ends, AllDataReceived
    // comes back here through Unit_Clicked. Asking again for a failed site at that moment would
    // start one run after another without end.
    if (!series) {
        // The rebuild after a run does not ask again for what just failed.
        if (!m_failed.contains(SiteID))
            LoadSite(SiteID);
        return;
    }
    XMapState::WaitCursor wait;
    DataLabel->setText(XSiteViewerParts::SiteCaption(SiteID, site->siteName));
    model->Fill(*series, siteData->viewerChartOptions, true);
    // The former picked curve goes before the new one is added, as pickedCurve can hold only one.
    RemovePickedCurve();
    AddPickedSiteCurve(SiteID);
    if (plot)
        plot->replot();
}

void XNWQMCViewerDialog::FeaturePicked(QString siteId, int CallerID)
{
    // Caller 0 is ignored, and so is a pick that arrives while another is being handled, because
    // ready is false until the end.
    if (CallerID == 0 || !ready || !siteData || !m_table)
        return;
    XMapState::WaitCursor wait;
    ready = false;
    currentSiteId = siteId;
    {
        // The hold covers the inner block only, so the table is released before ready is set
        // again.
        XSiteViewerTable::Hold held(m_table);
        // Without a cached entry the site is only requested here, and the data table and curve
        // follow once the download is complete. A cached site is shown at once and its curve is
        // brought to the front.
        if (!siteData->resultCache.contains(siteId)) {
            LoadSite(siteId);
        } else {
            PopulateData(siteId, true);
            BringCurveToFront(siteId);
            if (AtZoomBase()) {
                RescaleAxes();
                ResetZoomBase();
            }
            if (plot && plot->zoomer)
                plot->zoomer->updateScrollBars();
        }
        // The row follows, and the next click on any row is a new pick.
        m_table->FollowPick(siteId);
        if (plot)
            plot->replot();
    }
    ready = true;
}

// The second argument has no effect: a pick passed on by the collection takes the same path as one
// that comes by signal.
void XNWQMCViewerDialog::SetCurrentSite(const QString& id, bool)
{
    FeaturePicked(id, XSiteViewer::CollectionCallerId);
}

// --- Downloads and sites -----------------------------------------------------------

void XNWQMCViewerDialog::LoadSelectedSites()
{
    if (closing || !siteData || !siteData->resultRetriever)
        return;
    // Only the selection counts here, so the IDs of selected sites without a table row are passed
    // on too.
    QStringList ids;
    for (auto it = siteData->sites.cbegin(); it != siteData->sites.cend(); ++it)
        if (it->selected)
            ids << it.key();
    // Lowered before the request, because Escape or a change of characteristic may have stopped
    // the run before.
    siteData->resultRetriever->aborted = false;
    siteData->resultRetriever->RequestData(this, ids);
}

void XNWQMCViewerDialog::LoadSite(QString siteId)
{
    if (closing || !siteData || siteId.isEmpty())
        return;
    if (siteData->resultRetriever)
        siteData->resultRetriever->RequestData(this, {siteId});
    if (AtZoomBase()) {
        RescaleAxes();
        ResetZoomBase();
    }
    if (plot && plot->zoomer)
        plot->zoomer->updateScrollBars();
}

void XNWQMCViewerDialog::AddSites(const QStringList& siteIds)
{
    // Hiding the table spares a repaint for each row. The rows are added with ready off so that
    // none of them becomes a pick, and a single request afterwards covers the whole selection.
    pControlTable->hide();
    for (const QString& id : siteIds) {
        ready = false;
        Modified();
        AddSiteRow(id);
        ready = true;
    }
    pControlTable->show();
    LoadSelectedSites();
    XSiteItemHost::SetBusy(false);
}

// The curve goes before the cached series it shows, and the lists are rebuilt last, so that they
// no longer offer a name that only this site had. The site's selected mark is not changed here.
bool XNWQMCViewerDialog::DeleteSite(QString siteId)
{
    Modified();
    ready = false;
    RemoveSiteRow(siteId);
    RemoveSiteCurves(siteId);
    if (siteData)
        siteData->resultCache.remove(siteId);
    AllDataReceived();
    ready = true;
    return true;
}

void XNWQMCViewerDialog::RemoveSites(const QStringList& siteIds, bool dropResults)
{
    Modified();
    RemoveCurves(siteIds);
    if (m_table)
        m_table->RemoveRows(siteIds);
    if (plot)
        plot->replot();
    // With dropResults false the series stay in the cache, where PopulateData finds them if the
    // sites are listed again.
    if (dropResults && siteData)
        for (const QString& id : siteIds)
            siteData->resultCache.remove(id);
    AllDataReceived();
}

void XNWQMCViewerDialog::RemoveSitesAndResults(QStringList siteIds)
{
    // The table is hidden while rows go and the lists are rebuilt, and shown again at the end.
    // Here the cached results are always dropped, so showing these sites later needs a new
    // download.
    pControlTable->hide();
    if (m_table)
        m_table->RemoveRows(siteIds);
    RemoveCurves(siteIds);
    if (siteData)
        for (const QString& id : siteIds)
            siteData->resultCache.remove(id);
    AllDataReceived();
    pControlTable->show();
}

void XNWQMCViewerDialog::TimePeriodChanged()
{
    // The period affects rows, curves and data table alike, so all are rebuilt from the
    // collection's data. PopulateData is enforced because the current site's ID has not changed.
    SetupHeaderLabels();
    FillControlTable();
    RemoveAllCurves();
    AddSelectedSiteCurves(true);
    if (siteData && plot)
        plot->setAxisTitle(QwtPlot::yLeft,
                           XTimeSeriesPlot::AxisText(siteData->viewerChartOptions.yTitle, QStringLiteral("Arial")));
    RefreshChart();
    PopulateData(currentSiteId, true);
}

// --- Map navigation ----------------------------------------------------------------

void XNWQMCViewerDialog::FlyTo(bool zoom, const QString& pickFirst)
{
    const QString title = XWQPState::Current().appTitle;
    // Without a current site the shared call gets an empty ID, zero coordinates and the text that
    // asks for a pick. A current ID that the collection does not hold leaves the map where it is.
    if (currentSiteId.isEmpty()) {
        XSiteViewerTable::FlyTo(QString(), 0, 0, zoom, pickFirst, title);
        return;
    }
    if (const NWQMCSite* site = Site(currentSiteId))
        XSiteViewerTable::FlyTo(currentSiteId, site->mapX, site->mapY, zoom, pickFirst, title);
}

void XNWQMCViewerDialog::Goto_Clicked()
{
    FlyTo(true, QStringLiteral("Pick a site first!"));
}

void XNWQMCViewerDialog::Panto_Clicked()
{
    FlyTo(false, QStringLiteral("Pick a well first!"));
}

// --- Settings and closing ----------------------------------------------------------

void XNWQMCViewerDialog::SaveSettings()
{
    // If Build never ran, the form has no restored state and saving would overwrite the stored
    // settings with defaults. Saving may run twice, on closing and again in the destructor.
    if (!initialised)
        return;
    // The header states are read when present but not written.
    SaveViewerSettings(this, splitter, nullptr, nullptr);
    SaveViewerHeaderStateVersion(this);
}

// Settings are saved and the download is stopped before the dialog is accepted; dialogClosed comes
// last, so its receivers find that work done.
void XNWQMCViewerDialog::OK_Clicked()
{
    SaveSettings();
    if (siteData && siteData->resultRetriever)
        siteData->resultRetriever->Abort();
    accept();
    emit dialogClosed();
}

// Closing by the window frame takes the same steps as OK_Clicked in the same order, but accepts
// the event instead of the dialog.
void XNWQMCViewerDialog::closeEvent(QCloseEvent* event)
{
    SaveSettings();
    if (siteData && siteData->resultRetriever)
        siteData->resultRetriever->Abort();
    event->accept();
    emit dialogClosed();
}

bool XNWQMCViewerDialog::event(QEvent* event)
{
    // The collection becomes current on activation (ActivatesCollection).
    return XNWQMCViewer::event(event);
}
