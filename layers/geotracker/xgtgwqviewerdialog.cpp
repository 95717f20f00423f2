/*
 * Runs the window that plots one parameter of a layer's wells over time and tables the current
 * well's results. BuildViewer creates the chart, the tables and the lists once, draws, and turns
 * m_listening on at its end. A choice in either box sets m_applied and m_currentUnit first,
 * because fetching, titles and curves all read them during the redraw that follows. Records,
 * styles, options and results stay with the layer's ZGTWells; the dialog looks them up by well id.
 * A pick goes out through the item and changes the page only when it returns through
 * WellPickedSlot.
 */
#include "layers/geotracker/xgtgwqviewerdialog.h"

#include "charts/chartoptions.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtableview.h"
#include "charts/xtablewidget.h"
#include "charts/xtabwidget.h"
#include "charts/xviewersettings.h"
#include "data/xmessagesink.h"
#include "data/xserviceoutage.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/common/xsiteviewerparts.h"
#include "layers/common/xsiteviewerstyles.h"
#include "layers/common/xsiteviewertable.h"
#include "layers/geotracker/gtgwqlists.h"
#include "layers/geotracker/gtgwqmodel.h"
#include "layers/geotracker/gtgwqproxymodel.h"
#include "layers/geotracker/xgeotrackerstate.h"
#include "layers/geotracker/xgtgwqplot.h"
#include "layers/geotracker/xgtgwqzoomer.h"
#include "layers/geotracker/vgtwells.h"
#include "layers/geotracker/xgtwellitem.h"
#include "layers/geotracker/zgtwells.h"
#include "map/ensurewidgetonscreen.h"
#include "map/xmapstate.h"
#include "service/dbgtgwqdata.h"
#include "tree/xtreestate.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>
#include <QSplitter>
#include <QTabWidget>

// --- Construction ------------------------------------------------------------------

void XGTGWQViewerDialog::Register()
{
    XGTWellItem::Registry().viewers[XGTWellItem::QualityViewer] = [](QWidget* parent, XGTWellItem* item,
                                                                     Qt::WindowFlags flags) -> QWidget* {
        return new XGTGWQViewerDialog(parent, item, flags);
    };
}

// Headers 1 to 3 style every row; the others sort.
XGTGWQViewerDialog::XGTGWQViewerDialog(QWidget* parent, XGTWellItem* item, Qt::WindowFlags flags)
    : XWQViewerDialogBase(parent, flags)
    , XSiteViewerCore(this, this, new XSiteViewerTable(this, 4, {1, 2, 3}), true)
{
    setObjectName(QStringLiteral("XGTGWQViewerDialog"));
    setSizeGripEnabled(true);
    labelUnit->show();
    cbUnit->show();
    cbShowDubiousData->hide();
    cbLogarithm->hide();
    cbMeasurementMethod->hide();
    labelMeasurementMethod->hide();
    cbAnalyte->setMaxVisibleItems(30);
    // Without an item neither the chart nor the tables are created, so later methods test their
    // pointers for null.
    if (!item)
        return;
    BuildViewer(item);
    // Connected after building, so a pick signalled while the viewer is being built does not
    // arrive through this connection.
    connect(item, &XGTWellItem::WellPickedSignal, this, &XGTGWQViewerDialog::WellPickedSlot);
    XSiteViewerTable::ActivatesCollection(this, item);
}

XGTGWQViewerDialog::~XGTGWQViewerDialog()
{
    // The chart's items go with the chart; the lists only point at them.
    TearDown();
}

ZGTWells* XGTGWQViewerDialog::Data() const
{
    return m_item ? m_item->Wells() : nullptr;
}

GTWellRecord* XGTGWQViewerDialog::Well(const QString& id) const
{
    ZGTWells* data = Data();
    if (!data || id.isEmpty())
        return nullptr;
    // The pointer leads into the layer's own container: a write through it changes the layer's
    // record, and it is good only while that record stays there.
    const auto it = data->Wells.find(id);
    return it == data->Wells.end() ? nullptr : &it.value();
}

chartOptions& XGTGWQViewerDialog::Options() const
{
    // Lets callers read and write options even without a layer. The object is static, so all
    // dialogs without data share it, and what is written there reaches no layer.
    static chartOptions fallback;
    ZGTWells* data = Data();
    return data ? data->QualityChartOptions : fallback;
}

void XGTGWQViewerDialog::BuildViewer(XGTWellItem* item)
{
    // Builds once: a second call returns here because m_ready is set further down.
    if (!item || m_ready)
        return;
    // Set first, since PickOfThisLayer, Data and Options all go through m_item.
    m_item = item;
    m_currentSite = PickOfThisLayer();
    // SetupControlTable hands these names to the new table, so they are read before the pages are
    // filled.
    m_symbolNames = XSiteViewerParts::SymbolNames();

    const Pages pages = BuildPages(gridLayout, 1, QStringLiteral("Wells"), true);
    m_chart = new XGTGWQPlot(pages.chartPage, item);
    m_chart->setSizePolicy(QSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred));
    m_chart->Zoomer()->rescale = [this] { UpdateAxisScales(); };
    plot = m_chart;
    pages.chartLayout->addWidget(m_chart, 0, 0);
    SetupControlTable(pages.sitesPage);

    m_model = new GTGWQModel(this);
    m_proxy = new GTGWQProxyModel(this);
    m_proxy->setSourceModel(m_model);
    CreateDataPage(pages.lowerTabs, m_proxy, m_model->columnWidths);

    chartOptions& o = Options();
    const QString rememberedParameter = o.propertyCode;
    const QString rememberedUnit = o.unit;
    UpdateAnalyteList();
    // findText gives -1 when the remembered parameter is not offered; the box then keeps the entry
    // FillList chose.
    const int parameter = cbAnalyte->findText(rememberedParameter, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!rememberedParameter.isEmpty() && parameter >= 0) {
        cbAnalyte->setCurrentIndex(parameter);
        o.propertyCode = rememberedParameter;
    }
    // Comes after the parameter is set: m_applied is still empty, so the unit query takes the
    // parameter from the box.
    UpdateUnitList();
    const int unit = cbUnit->findText(rememberedUnit, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!rememberedUnit.isEmpty() && unit >= 0) {
        cbUnit->setCurrentIndex(unit);
        o.unit = rememberedUnit;
    }
    PopulateControlTable();
    // Built enough for the first drawing: picks and row changes still wait.
    m_ready = true;
    // Setting an index in code does not emit activated, so the first download and drawing are
    // started by hand. The unit list is filled again in there, and the unit chosen above survives
    // because FillList keeps the current entry when it is offered.
    if (!cbAnalyte->currentText().isEmpty())
        Analyte_Clicked(cbAnalyte->currentIndex());
    if (!m_currentSite.isEmpty()) {
        PopulateData(m_currentSite, true);
        SelectCurve(m_currentSite);
    }
    // Also covers an empty parameter list, where Analyte_Clicked was not called and nothing has
    // set the scales yet.
    UpdateAxisScales();
    ResetZoomBase();
    m_chart->replot();
    RestoreViewerSettings(this, m_splitter, m_controlTable->horizontalHeader(), m_dataTable->horizontalHeader());
    EnsureWidgetOnScreen(this);
    connect(cbAnalyte, QOverload<int>::of(&QComboBox::activated), this, &XGTGWQViewerDialog::Analyte_Clicked);
    connect(cbUnit, QOverload<int>::of(&QComboBox::activated), this, &XGTGWQViewerDialog::Unit_Clicked);
    m_listening = true;
}

QString XGTGWQViewerDialog::PickOfThisLayer() const
{
    const XMapState* map = XMapState::Get();
    VObject* visual = m_item ? m_item->VisualWells() : nullptr;
    // A feature ID alone does not say which layer it belongs to, so a pick counts only when its
    // owner is this layer's visual.
    return map && visual && map->pickedOwner == visual ? map->pickedFeatureID : QString();
}

// --- The core's hooks ------------------------------------------------------------------

const XSiteCollectionState& XGTGWQViewerDialog::State() const
{
    return XGeoTrackerState::Current();
}

void XGTGWQViewerDialog::SendPick(const QString& id)
{
    if (m_item)
        m_item->FeaturePicked(id, -1);
}

bool XGTGWQViewerDialog::SitePosition(const QString& id, double* x, double* y) const
{
    const GTWellRecord* well = Well(id);
    // For an unknown well x and y are left untouched, so the caller must look at the result before
    // using them.
    if (!well)
        return false;
    *x = well->X;
    *y = well->Y;
    return true;
}

QString XGTGWQViewerDialog::PickFirstText() const
{
    return XSiteViewerStyles::PickWellFirstText();
}

void XGTGWQViewerDialog::DropSiteRecords(const QString& id)
{
    // Results on display outlive this removal, because m_shown shares their ownership.
    if (ZGTWells* data = Data())
        data->QualityRetrievers.remove(id);
}

// --- Lists -------------------------------------------------------------------------------

QList<qint32> XGTGWQViewerDialog::SelectedWellIds() const
{
    QList<qint32> ids;
    ZGTWells* data = Data();
    if (!data)
        return ids;
    // qAsConst keeps the loop from detaching a shared container, which would copy it.
    for (const GTWellRecord& w : qAsConst(data->Wells))
        if (w.Selected)
            ids << w.WellID;
    return ids;
}

void XGTGWQViewerDialog::FillList(QComboBox* box, const QString& sql)
{
    // Read before the box is cleared below, or the user's choice would be lost with each refill.
    const QString remembered = box->count() > 0 ? box->currentText() : QString();
    QStringList entries;
    const XGeoTrackerState& state = XGeoTrackerState::Current();
    // An empty query skips the service and empties the box without a message; a failed one empties
    // it too, and partial entries are dropped.
    if (!sql.isEmpty() && !state.FetchContent(sql, 1, true, &entries)) {
        entries.clear();
        // A service out of reach is told once, by the outage rule.
        const QString what = box == cbAnalyte ? QStringLiteral("The parameters of the wells")
                                              : QStringLiteral("The units of the parameter");
        if (!XServiceOutage::LastCallUnreachable())
            XMessageSink::Show(XMessageSink::Warning,
                               what + QStringLiteral(" could not be read from the data service."), state.appTitle);
    }
    // Filling never emits activated, so it never redraws.
    box->clear();
    box->addItems(entries);
    // With A, B and C offered, a remembered B gives index 1; a remembered D is not found and gives
    // 0, the first entry. An empty list gives -1, no selection.
    const int index = remembered.isEmpty() ? -1 : entries.indexOf(remembered);
    box->setCurrentIndex(index >= 0 ? index : (entries.isEmpty() ? -1 : 0));
}

void XGTGWQViewerDialog::UpdateAnalyteList()
{
    FillList(cbAnalyte, GTGWQLists::AnalyteSql(SelectedWellIds(), m_currentSite));
}

QString XGTGWQViewerDialog::ListedParameter() const
{
    return m_applied.isEmpty() ? cbAnalyte->currentText() : m_applied;
}

void XGTGWQViewerDialog::UpdateUnitList()
{
    // The query depends on the parameter, so call this after the parameter list or m_applied has
    // changed, not before.
    FillList(cbUnit, GTGWQLists::UnitSql(SelectedWellIds(), m_currentSite, ListedParameter()));
}

// --- Parameter and unit ------------------------------------------------------------------

void XGTGWQViewerDialog::ApplyTitles()
{
    // The titles are stored in the options even without a chart. A unit of mg/L gives the axis
    // title Measurement [mg/L].
    chartOptions& o = Options();
    o.title = m_applied;
    o.yTitle = QStringLiteral("Measurement [") + m_currentUnit + QLatin1Char(']');
    if (!m_chart)
        return;
    m_chart->setTitle(o.title);
    m_chart->setAxisTitle(QwtPlot::yLeft, XTimeSeriesPlot::AxisText(o.yTitle, QStringLiteral("Helvetica")));
}

void XGTGWQViewerDialog::Analyte_Clicked(int)
{
    const QString parameter = cbAnalyte->currentText();
    ZGTWells* data = Data();
    if (parameter.isEmpty() || !data)
        return;
    XSiteCollectionItem::WaitCursor wait;
    // Must precede UpdateUnitList and GetWellData: both work with the applied parameter, and would
    // otherwise still use the previous one.
    m_applied = parameter;
    data->DownloadQualityData(parameter);
    UpdateUnitList();
    // Read after the refill: the earlier unit is kept if the new parameter offers it, otherwise
    // this is the first unit in the list.
    m_currentUnit = cbUnit->currentText();
    // The return value is not needed; the call has the layer obtain the current well's results
    // before the drawing below asks for them.
    GetWellData(m_currentSite);
    Options().propertyCode = parameter;
    ApplyTitles();
    if (m_chart)
        Redraw();
}

void XGTGWQViewerDialog::Unit_Clicked(int)
{
    const QString parameter = ListedParameter();
    m_currentUnit = cbUnit->currentText();
    if (parameter.isEmpty() || m_currentUnit.isEmpty())
        return;
    XSiteCollectionItem::WaitCursor wait;
    // Matters when nothing was applied yet: the parameter shown in the box becomes the applied
    // one. The results hold every unit and BuildCurve filters them, so a unit change has no
    // download step of its own.
    m_applied = parameter;
    chartOptions& o = Options();
    o.propertyCode = parameter;
    o.unit = m_currentUnit;
    ApplyTitles();
    if (m_chart)
        Redraw();
}

// --- The data table and picks ---------------------------------------------------------------

QSharedPointer<DBGTGWQData> XGTGWQViewerDialog::GetWellData(const QString& id)
{
    ZGTWells* data = Data();
    // Callers must expect null: it is the answer for an empty id, for a missing layer and while no
    // parameter is applied.
    if (!data || id.isEmpty() || m_applied.isEmpty())
        return {};
    return data->GetQualityRetriever(id, m_applied);
}

void XGTGWQViewerDialog::PopulateData(QString WellID, bool enforce)
{
    // Without enforce, a call for the well that is already current does nothing. Redraw and
    // PopulateSite pass true to reload that same well, for example after the parameter has
    // changed.
    if (!enforce && (!m_model || WellID.isEmpty() || WellID == m_currentSite))
        return;
    if (!m_model || WellID.isEmpty())
        return;
    XSiteCollectionItem::WaitCursor wait;
    const QSharedPointer<DBGTGWQData> results = GetWellData(WellID);
    // Without results the table, its header and the picked curve stay as they were.
    if (!results)
        return;
    const GTWellRecord* well = Well(WellID);
    // A well with GlobalID T1 and name MW-1 reads Well Name = [T1:MW-1]; a well without a record
    // reads Well Name = [:].
    m_headerLabel->setText(QStringLiteral("Well Name = [") + (well ? well->GlobalID : QString()) + QLatin1Char(':')
                           + (well ? well->WellName : QString()) + QLatin1Char(']'));
    // The model receives only a raw pointer, so the shared pointer is stored to keep the records
    // alive behind it.
    m_shown = results;
    m_model->LoadRecords(results.data(), &Options());
    // PlotPickedWellCurve returns at once while focusCurve is set, so the previous pick's curve
    // has to go first.
    RemoveFocusCurves();
    PlotPickedWellCurve(WellID, results);
    if (m_chart)
        m_chart->replot();
}

void XGTGWQViewerDialog::ClearDataTable()
{
    // The model lets go of the records before m_shown releases them, as its raw pointer does not
    // keep them alive.
    if (m_model)
        m_model->LoadRecords(nullptr, nullptr);
    m_shown.clear();
    if (m_headerLabel)
        m_headerLabel->clear();
    RemoveFocusCurves();
    if (m_chart)
        m_chart->replot();
}

void XGTGWQViewerDialog::WellPickedSlot(int wellId, int CallerID)
{
    // Wells are keyed by the decimal text of their number, so 42 becomes the key "42".
    SitePicked(QString::number(wellId), CallerID);
}

void XGTGWQViewerDialog::PopulateSite(const QString& id)
{
    // Both lists are queried with m_currentSite, not with id, so the new well must already be
    // current when this is called. The parameter list comes first because the unit query may read
    // its box.
    UpdateAnalyteList();
    UpdateUnitList();
    PopulateData(id, true);
}

void XGTGWQViewerDialog::ControlTableCurrentChanged(int currentRow, int, int previousRow, int)
{
    TableCurrentRowChanged(currentRow, previousRow);
}

// --- Wells ------------------------------------------------------------------------------------

bool XGTGWQViewerDialog::AddWell(QString id)
{
    const GTWellRecord* well = Well(id);
    if (!well || isWellIDInControlTable(id))
        return false;
    // Inserting the row must not count as a user's edit. The earlier value is restored rather than
    // set to true, so a call made while listening is off leaves it off.
    const bool listening = m_listening;
    m_listening = false;
    MarkModified();
    const bool added = InsertControlTableRow(*well);
    if (added && well->QualityCurveOn) {
        GetWellData(id);
        PlotWellCurve(id);
    }
    m_listening = listening;
    return added;
}

void XGTGWQViewerDialog::AddWells(QStringList ids)
{
    RunWithProgress(QStringLiteral("Downloading data..."), ids, m_controlTable,
                    [this](const QString& id) { AddWell(id); });
    // The lists are refreshed once after the whole batch; doing it in AddWell would query the
    // service twice for each well.
    UpdateAnalyteList();
    UpdateUnitList();
    RefreshChart();
}

void XGTGWQViewerDialog::RemoveWells(QStringList ids)
{
    if (m_controlTable)
        m_controlTable->hide();
    // Takes away rows and curves only; unlike RemoveWellList it does not go through ForgetSites.
    m_table->RemoveRows(ids);
    RemoveCurves(ids);
    RefreshChart();
    if (m_controlTable)
        m_controlTable->show();
}

bool XGTGWQViewerDialog::RemoveWell(QString id, bool drop)
{
    ForgetSites({id}, drop);
    RemoveCurve(id);
    return true;
}

bool XGTGWQViewerDialog::RemoveWellList(QStringList ids, bool drop)
{
    ForgetSites(ids, drop);
    RemoveCurves(ids);
    return true;
}

void XGTGWQViewerDialog::SyncWithCollection()
{
    ZGTWells* data = Data();
    if (!m_ready || !data)
        return;
    // Rows to drop are collected first and removed after the loop. Removing row 2 inside it would
    // move row 3 to 2, and the next step would skip that well.
    QStringList gone;
    for (auto it = data->Wells.cbegin(); it != data->Wells.cend(); ++it)
        if (it->Selected && data->LegendEntryOn() && !isWellIDInControlTable(it.key()))
            AddWell(it.key());
    for (int row = 0; m_controlTable && row < m_controlTable->rowCount(); ++row) {
        const GTWellRecord* well = Well(getWellID(row));
        if (!well || !well->Selected)
            gone << getWellID(row);
    }
    if (!gone.isEmpty())
        RemoveWellList(gone, false);
    RefreshPlot();
}

// --- Buttons and the window ---------------------------------------------------------------------

void XGTGWQViewerDialog::Goto_Clicked()
{
    FlyToCurrentSite(true);
}

void XGTGWQViewerDialog::Panto_Clicked()
{
    FlyToCurrentSite(false);
}

void XGTGWQViewerDialog::OK_Clicked()
{
    AcceptAndClose();
}

void XGTGWQViewerDialog::setPlotSize()
{
    FitChartToPage();
}

void XGTGWQViewerDialog::resizeEvent(QResizeEvent* event)
{
    // The chart's Maximum width policy stops the layout from stretching it past its size hint, so
    // it is fitted to the page on each resize.
    setPlotSize();
    XWQViewerDialogBase::resizeEvent(event);
}

void XGTGWQViewerDialog::closeEvent(QCloseEvent* event)
{
    CloseWithSettings(event);
}
