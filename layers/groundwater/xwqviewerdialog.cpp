/*
 * Plots one analyte's results for the checked wells of a collection, together with the current
 * well's own curve, level curves and profile, and lists that well's results in a table. Applying
 * an analyte downloads its results, takes its unit, redraws the curves, scales the axes and then
 * refills the table, which depends on the time axis. Picks and changes of method, period or
 * options go through the same fetch and draw methods, sharing the collection's chart options and
 * the current well's id. BuildViewer makes the chart and the models; their pointers are null until
 * then, which is why many methods test them.
 */
#include "layers/groundwater/xwqviewerdialog.h"

#include "charts/chartoptions.h"
#include "charts/getsymbolstyle.h"
#include "charts/hydrographoptiondialog.h"
#include "charts/wlaxisscales.h"
#include "charts/xchartcontext.h"
#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtableview.h"
#include "charts/xtablewidget.h"
#include "charts/xviewersettings.h"
#include "data/xmessagesink.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/common/xsitedownloads.h"
#include "layers/common/xsiteviewertable.h"
#include "layers/groundwater/gwqmodel.h"
#include "layers/groundwater/gwrecordfields.h"
#include "layers/groundwater/wqviewerscales.h"
#include "layers/groundwater/xgroundwaterqualityreportdialog.h"
#include "layers/groundwater/xgroundwaterstate.h"
#include "layers/groundwater/xgwqproxymodel.h"
#include "layers/groundwater/xwqplot.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xstationwindows.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "map/ensurewidgetonscreen.h"
#include "service/dbgetmappedlist.h"
#include "service/dbgwlelevationdata.h"
#include "service/dbgwqdata.h"
#include "service/xutility_service.h"
#include "tree/xtreestate.h"

#include <qwt_symbol.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>

#include <cmath>
#include <vector>

using XWellViewerParts::CurvePen;

namespace {
// The value a record's Result holds when there is no result.
constexpr double kMissing = -999999;
// While the chart still carries this title, RefreshPlot takes it that no analyte has been applied.
const char* const kDefaultTitle = "GW Quality/Subsurface Parameter";

} // namespace

// --- Construction ------------------------------------------------------------------

// Header 0 neither sorts nor styles; 1 to 3 restyle every row.
XWQViewerDialog::XWQViewerDialog(QWidget* parent, XStationItem* item, Qt::WindowFlags flags)
    : XWQViewerDialogBase(parent, flags)
    , XWellViewerCore(this, this, {0, 1, 2, 3}, true,
                      {&WellData::DisplayValue3, &WellData::WaterQualityStyle, &ZStationData::waterQualityChartOptions,
                       true})
{
    setObjectName(QStringLiteral("XWQViewerDialog"));
    setSizeGripEnabled(true);
    m_analytes = new DBGetMappedList;
    // The dialog becomes the owner, so Qt deletes the list together with it.
    m_analytes->setParent(this);
    m_analytes->useCache = true;
    cbAnalyte->setMaxVisibleItems(30);
    cbLogarithm->hide();
    cbMeasurementMethod->show();
    labelMeasurementMethod->show();
    // The methods in id-text order: "All" (id "0") comes first.
    const XGroundwaterState& lists = XGroundwaterState::Current();
    QStringList methods = lists.Codes(XGroundwaterState::MeasurementMethods);
    methods.sort();
    for (const QString& id : qAsConst(methods))
        cbMeasurementMethod->addItem(lists.Name(XGroundwaterState::MeasurementMethods, id), id);

    connect(m_table, &XSiteViewerTable::cellEdited, this, &XWQViewerDialog::ControlTableValueChanged);
    // Without an item the chart, the models and the data table do not exist yet; BuildViewer makes
    // them.
    if (!item)
        return;
    BuildViewer(item);
    connect(item, &XStationItem::WellPickedSignal, this, &XWQViewerDialog::WellPickedSlot);
    XSiteViewerTable::ActivatesCollection(this, item);
}

XWQViewerDialog::~XWQViewerDialog()
{
    // The curves are taken down here, while this class's members and overrides still exist. Once
    // the base destructors run, virtual calls no longer reach this class.
    TearDown();
    RemoveAllCurves();
    RemoveExtraItems();
    RemoveFocusCurves();
}

bool XWQViewerDialog::ShowsDubious() const
{
    return cbShowDubiousData->isChecked();
}

QString XWQViewerDialog::AnalyteId() const
{
    // A name the last list does not hold gives an empty id, which FetchGWQData and
    // DownloadAnalyteData both take as nothing to do.
    return m_analytes->nameToId.value(cbAnalyte->currentText());
}

void XWQViewerDialog::BuildViewer(XStationItem* item)
{
    // m_ready is set at the end of the build, so a second call on a finished viewer returns here
    // instead of making the chart and tables again.
    if (m_ready || !item)
        return;
    // The base's row 1 holds the pages.
    auto* pagesGrid = new QGridLayout;
    pagesGrid->setContentsMargins(0, 0, 0, 0);
    gridLayout->addLayout(pagesGrid, 1, 0);
    const XWellViewerParts::Pages pages = StartBuilding(item, pagesGrid, [this, item](QWidget* page) {
        m_chart = new XWQPlot(page, item);
        return m_chart;
    });
    controlTable = m_controlTable;
    chartOptions& o = Options();
    cbShowDubiousData->setVisible(HasRight(14));
    cbShowDubiousData->setChecked(o.showDubious);
    FillControlTable();

    // UpdateAnalyteList writes the name the newly filled combo shows into propertyCode. The stored
    // analyte is therefore saved first, and put back if the list still offers it.
    const QString remembered = o.propertyCode;
    UpdateAnalyteList();
    if (!remembered.isEmpty() && m_analytes->names.contains(remembered)) {
        cbAnalyte->setCurrentIndex(cbAnalyte->findText(remembered));
        o.propertyCode = remembered;
    }

    m_dataModel = new GWQModel(this);
    m_proxyModel = new XGWQProxyModel(this);
    m_proxyModel->setSourceModel(m_dataModel);
    CreateDataTable(pages, m_proxyModel, m_dataModel->columnWidths);
    m_dataTable->setColumnHidden(12, true);
    m_dataTable->setColumnHidden(10, !HasRight(14));
    connect(m_dataModel, &GWQModel::TimeSeriesDataChanged, this, &XWQViewerDialog::ReplotCurve);

    if (LevelsChosen() && Data())
        Data()->DownloadGWLevelData();
    if (!m_currentSite.isEmpty()) {
        // Enforced, because m_currentSite is the well to show and PopulateData would otherwise
        // turn it away as already current.
        PopulateData(m_currentSite, true);
        SelectCurve(m_currentSite);
        RemoveExtraItems();
        DrawWellProfile(m_currentSite);
    }
    m_chart->enableAxis(QwtPlot::yRight, o.displayWellProfile);
    UpdateAxisScales();
    UpdateGWLAxisScale();
    ResetZoomBase();
    m_chart->replot();

    const int method = cbMeasurementMethod->findData(o.itemId, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Set before the connection below is made, so restoring the stored method does not apply the
    // analyte. A stored id that is not in the list gives -1 and selects the first entry.
    cbMeasurementMethod->setCurrentIndex(method < 0 ? 0 : method);
    connect(cbMeasurementMethod, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &XWQViewerDialog::MeasurementMethodChangedSlot);
    // With an empty list nothing is applied here; RefreshPlot can do it later, as long as the
    // chart still has its default title.
    if (!cbAnalyte->currentText().isEmpty())
        Analyte_Clicked(cbAnalyte->currentIndex());

    // Needs the headers of both tables, so it waits until they are built. The screen check follows
    // so that it judges the window as restored.
    RestoreViewerSettings(this, m_splitter, m_controlTable->horizontalHeader(), m_dataTable->horizontalHeader());
    EnsureWidgetOnScreen(this);
    connect(cbAnalyte, QOverload<int>::of(&QComboBox::activated), this, &XWQViewerDialog::Analyte_Clicked);
    m_listening = true;
    m_ready = true;
}

// --- Wells table ---------------------------------------------------------------------

bool XWQViewerDialog::InsertControlTableRow(const WellData& well)
{
    return XWellViewerCore::InsertControlTableRow(well);
}

bool XWQViewerDialog::RemoveControlTableRow(QString id)
{
    return XWellViewerCore::RemoveControlTableRow(id);
}

bool XWQViewerDialog::SelectWellRow(QString id)
{
    return XWellViewerCore::SelectWellRow(id);
}

void XWQViewerDialog::UpdateAliasColumn()
{
    XWellViewerCore::UpdateAliasColumn();
}

// --- The collection's calls ----------------------------------------------------------

void XWQViewerDialog::AddWells(QStringList ids)
{
    RunWithProgress(QStringLiteral("Downloading data..."), ids, m_controlTable,
                                      [this](const QString& id) { AddWell(id); });
    // Read once after the whole batch, since the new wells may bring analytes the list lacks.
    // RefreshPlot then applies an analyte if none was applied yet, and rescales.
    UpdateAnalyteList();
    RefreshPlot();
}

void XWQViewerDialog::RemoveWells(QStringList ids)
{
    // The step captures its own copy of ids, so it does not depend on how long the argument lives.
    RemoveWellRows(ids, [this, ids] {
        RemoveCurves(ids);
        RefreshPlot();
    });
}

// Leaves rescaling and replotting to the caller, so that a caller removing several wells, as
// SyncWithCollection does, can do both once at the end.
bool XWQViewerDialog::RemoveWell(QString id, bool drop)
{
    ForgetSites({id}, drop);
    RemoveCurve(id);
    return true;
}

bool XWQViewerDialog::RemoveWellList(QStringList ids, bool drop)
{
    ForgetSites(ids, drop);
    RemoveCurves(ids);
    return true;
}

void XWQViewerDialog::DropCachedRecords(const QString& id)
{
    XSiteDownloads::Drop(Data()->qualityCache, id);
}

void XWQViewerDialog::SyncWithCollection()
{
    ZStationData* data = Data();
    if (!m_ready || !data)
        return;
    // While this is false, a sync started from within the loops below returns at the test above
    // instead of running inside this one.
    m_ready = false;
    for (const WellData& well : qAsConst(data->wellDataMap))
        if (well.IsSelected && well.IsShown)
            AddWell(QString::number(well.WellID));
    // The ids are gathered first and removed afterwards, because a removal during the walk could
    // shift the rows. If rows 1 and 2 both had to go, dropping row 1 would move the other up to
    // row 1 while the counter went on to 2, and it would be missed.
    QStringList gone;
    for (int row = 0; m_controlTable && row < m_controlTable->rowCount(); ++row) {
        const QString id = ControlTableWellId(row);
        const WellData* well = Well(id);
        if (!well || !well->IsSelected || !well->IsShown)
            gone << id;
    }
    for (const QString& id : qAsConst(gone))
        RemoveWell(id, false);
    m_ready = true;
    UpdateAxisScales();
    if (m_chart)
        m_chart->replot();
    ResetZoomBase();
}

// --- Analytes ------------------------------------------------------------------------

void XWQViewerDialog::UpdateAnalyteList()
{
    const QString remembered = cbAnalyte->count() > 0 ? cbAnalyte->currentText() : QString();
    QStringList ids;
    if (ZStationData* data = Data())
        for (const WellData& well : qAsConst(data->wellDataMap))
            if (well.IsSelected && well.IsShown)
                ids << QString::number(well.WellID);
    m_analytes->sql = WQViewerScales::AnalyteListSql(ids, m_currentSite);
    m_analytes->run(true);
    if (m_analytes->status == dataRetriever::Failed)
        XMessageSink::Show(XMessageSink::Warning,
                           QStringLiteral("The parameters of the wells could not be read from the data service."),
                           XWellsState::Current().appTitle);
    cbAnalyte->clear();
    cbAnalyte->addItems(m_analytes->names);
    if (!remembered.isEmpty() && m_analytes->names.contains(remembered))
        cbAnalyte->setCurrentIndex(m_analytes->names.indexOf(remembered));
    const QString current = cbAnalyte->currentText();
    // An empty list leaves propertyCode as it was, so the collection's options keep the last
    // analyte's name.
    if (!current.isEmpty())
        Options().propertyCode = current;
    TakeUnitOf(current);
}

void XWQViewerDialog::TakeUnitOf(const QString& analyte)
{
    if (analyte.isEmpty()) {
        m_unitId = 0;
        m_unit.clear();
        return;
    }
    const XGroundwaterState& lists = XGroundwaterState::Current();
    // Two lookups: the analyte's name gives the unit id, and that id as text gives the unit's
    // name. If the first finds no number, toInt yields 0 and the second lookup runs with "0".
    m_unitId = lists.Name(XGroundwaterState::AnalyteUnitIds, analyte).toInt();
    m_unit = lists.Name(XGroundwaterState::WQUnits, QString::number(m_unitId));
}

void XWQViewerDialog::DownloadAnalyteData()
{
    const QString id = AnalyteId();
    // Emptied before the tests, so no results of an earlier download stay behind when there is
    // nothing to fetch.
    m_applied.clear();
    if (Data() && !id.isEmpty())
        Data()->DownloadGWQData(id, &m_applied);
}

// Applies the analyte whose name the combo shows. The index is not used, so the other methods can
// call this to apply the current analyte again, for instance after a change of method.
void XWQViewerDialog::Analyte_Clicked(int)
{
    const QString name = cbAnalyte->currentText();
    if (name.isEmpty())
        return;
    WaitCursor cursor;
    // The download's retrievers serve this application only: the next one
    // asks the service again.
    struct Release
    {
        // Emptying the cache in a destructor covers the early return without a chart as well as
        // the normal end.
        XSiteCache<DBGWQData>& applied;
        ~Release() { applied.clear(); }
    } release{m_applied};
    DownloadAnalyteData();
    TakeUnitOf(name);
    chartOptions& o = Options();
    o.propertyCode = name;
    o.title = name;
    o.yTitle = WQViewerScales::UnitCaption(m_unitId, m_unit);
    if (!m_chart)
        return;
    m_chart->setTitle(o.title);
    m_chart->setAxisTitle(QwtPlot::yLeft, XTimeSeriesPlot::AxisText(o.yTitle, QStringLiteral("Arial")));
    RemoveAllCurves();
    // The download above has filled m_applied, so FetchGWQData finds the wells' results there and
    // asks the collection only for wells it lacks.
    PlotCheckedWells();
    // The data table lists the results within the time axis: scaled to the
    // new curves first, or it would keep the former analyte's window.
    UpdateAxisScales();
    PopulateData(m_currentSite, true);
    // Scaled again because PopulateData has redrawn the current well's curves; the zoom base is
    // then taken from these final scales.
    UpdateAxisScales();
    ResetZoomBase();
    m_chart->zoomer->updateScrollBars();
    RemoveExtraItems();
    DrawWellProfile(m_currentSite);
    m_chart->replot();
    // The redraw has replaced the curves the zoomer may have had selected, so it is given the
    // current well's new ones.
    m_chart->zoomer->SelectCurve(FindCurve(m_currentSite, true));
    m_chart->zoomer->SelectSecondaryCurve(FindFlaggedCurve(m_currentSite));
}

void XWQViewerDialog::RefreshPlot()
{
    // Analyte_Clicked puts the analyte's name into the title, so later refreshes skip this step
    // and only rescale and replot.
    if (!cbAnalyte->currentText().isEmpty() && m_chart &&
        m_chart->title().text() == QLatin1String(kDefaultTitle))
        Analyte_Clicked(cbAnalyte->currentIndex());
    UpdateAxisScales();
    if (m_chart) {
        m_chart->replot();
        ResetZoomBase();
    }
}

void XWQViewerDialog::MeasurementMethodChangedSlot(int index)
{
    // An index of -1, which a combo without a selection reports, has no valid data and changes
    // nothing.
    if (!cbMeasurementMethod->itemData(index).isValid())
        return;
    const QVariant method = cbMeasurementMethod->currentData();
    Options().itemId = method.isValid() ? method.toString() : QStringLiteral("0");
    Analyte_Clicked(cbAnalyte->currentIndex());
}

// --- Curves --------------------------------------------------------------------------

QSharedPointer<DBGWQData> XWQViewerDialog::FetchGWQData(QString id)
{
    const QString analyte = AnalyteId();
    if (!Data() || analyte.isEmpty() || id.isEmpty())
        return {};
    const QSharedPointer<DBGWQData> applied = m_applied.value(id);
    // The analyte is compared as well as the well, or results of another analyte could be drawn
    // under the name on show.
    if (applied && QString::number(applied->analyteId) == analyte)
        return applied;
    return Data()->GetGWQData(id, analyte, true);
}

// Attaches the curve to the chart but records it nowhere. The caller does that: PlotWellCurve
// appends it to curves, PlotCurrentWellCurve passes it to TakeCurrentWellCurve.
XPlotCurve* XWQViewerDialog::BuildResultCurve(const QString& id, const DBGWQData& results, bool currentWell)
{
    // Holds the record ids for the points, position by position. Both go into the curve together,
    // so that a point found by its index leads back to its record.
    std::vector<int> sampleIds;
    const QVector<QPointF> points =
        WQViewerScales::ResultPoints(results.records, Options().itemId, cbShowDubiousData->isChecked(), &sampleIds);
    if (points.isEmpty())
        return nullptr;
    const WellData* well = Well(id);
    const int size = WLAxisScales::NewCurveSymbolSize(Options().symbolSize);
    auto* curve = new XPlotCurve(id);
    curve->setTitle(id);
    // An id the collection has no well for gets the current well's look too, as there is no
    // WaterQualityStyle to read.
    if (currentWell || !well) {
        curve->pickable = false;
        curve->setPen(CurvePen(Qt::black, 2));
        curve->setSymbol(new QwtSymbol(GetSymbolStyle(2), QBrush(Qt::white), CurvePen(Qt::black, 1), QSize(size, size)));
    } else {
        const WellData::ChartStyle& style = well->WaterQualityStyle;
        curve->setPen(CurvePen(style.lineColor, 1));
        curve->setSymbol(new QwtSymbol(GetSymbolStyle(style.symbol), QBrush(style.symbolColor),
                                       CurvePen(style.lineColor, 1), QSize(size, size)));
    }
    curve->setStyle(QwtPlotCurve::Lines);
    curve->setSamples(points);
    curve->SetSampleIds(sampleIds.data(), int(sampleIds.size()));
    curve->attach(m_chart);
    return curve;
}

XPlotCurve* XWQViewerDialog::PlotWellCurve(QString id)
{
    MarkModified();
    if (!m_chart)
        return nullptr;
    // Released once the curve is built: the curve keeps its own points.
    const QSharedPointer<DBGWQData> results = FetchGWQData(id);
    if (!results)
        return nullptr;
    XPlotCurve* curve = BuildResultCurve(id, *results, false);
    if (!curve)
        return nullptr;
    if (HasRight(17)) {
        const QString method = Options().itemId;
        // Method "0" lets every record through. With method "3" chosen, a flagged record of method
        // "5" gets no cross.
        const bool allMethods = method == QLatin1String("0");
        for (const GWQRecord& r : results->records)
            if (GWRecordFields::NeedAttention(r) != 0 &&
                (allMethods || GWRecordFields::MeasurementMethodId(r) == method))
                curve->AddValueMarker(r.RecordId, r.SampleDateTime / 1000.0, r.Result == kMissing ? 0.0 : r.Result,
                                      XPlotCurve::XShapedCross);
    }
    curves.append(curve);
    return curve;
}

void XWQViewerDialog::PlotCurrentWellCurve(QString id, QSharedPointer<DBGWQData> data)
{
    if (!WantsCurrentWellCurve(id, false))
        return;
    // PopulateData passes the results it already holds, which saves a second fetch; other callers
    // pass an empty pointer and have them fetched here.
    if (!data)
        data = FetchGWQData(id);
    if (!data)
        return;
    MarkModified();
    XPlotCurve* curve = BuildResultCurve(id, *data, true);
    if (!curve)
        return;
    TakeCurrentWellCurve(curve);
}

void XWQViewerDialog::RemoveCurve(QString id)
{
    XWQViewerDialogBase::RemoveCurve(id);
}

void XWQViewerDialog::RemoveCurves(QStringList ids)
{
    XWQViewerDialogBase::RemoveCurves(ids);
}

void XWQViewerDialog::RemoveFocusCurves()
{
    // The zoomer lets go of both curves before the base removes them, so it is not left pointing
    // at curves that are gone.
    ForgetZoomerCurve(focusCurve);
    ForgetZoomerCurve(secondaryFocusCurve);
    XWQViewerDialogBase::RemoveFocusCurves();
}

bool XWQViewerDialog::SelectCurve(QString id)
{
    return SelectWellCurves(id);
}

// --- Axes and profile -----------------------------------------------------------------

void XWQViewerDialog::UpdateAxisScales()
{
    if (!m_chart)
        return;
    MarkModified();
    chartOptions& o = Options();
    double startMs = 0, endMs = 0;
    XChartContext::Current().CurrentTimePeriod(&startMs, &endMs);
    bool reverse = false;
    bool integer = false;
    const QString analyte = XUtility::IntegerLiteral(AnalyteId(), &integer);
    // The service is asked only for a numeric analyte id, and only while the options define no
    // value axis of their own. A reply that is empty or not a number becomes 0, which means no
    // reversal.
    if (integer && !WLAxisScales::ValueAxisDefined(o))
        reverse = XUtility::GetStringValue(QStringLiteral("Select ReverseYAxis from Analyte where AnalyteID = %1")
                                               .arg(analyte))
                      .trimmed()
                      .toInt() != 0;
    const WLAxisScales::Axes a = WQViewerScales::QualityAxes(o, startMs / 1000.0, endMs / 1000.0,
                                                             DataRect(CurrentPeriod, false), DataRect(AllData, false),
                                                             reverse);
    // The step comes in days and the axis counts seconds: 30 days give a step of 2592000.
    m_chart->setAxisScale(QwtPlot::xBottom, a.xMin, a.xMax, a.xStepDays * 86400.0);
    m_chart->setAxisScale(QwtPlot::yLeft, a.yMin, a.yMax, a.yStep);
}

void XWQViewerDialog::RescaleAndReplot()
{
    if (!m_chart)
        return;
    UpdateAxisScales();
    m_chart->replot();
    ResetZoomBase();
    m_chart->zoomer->updateScrollBars();
}

// --- Wells table events ------------------------------------------------------------------

XWellViewerParts::StyleColumns XWQViewerDialog::StyleColumnsOf()
{
    XWellViewerParts::StyleColumns c = BaseStyleColumns();
    c.redraw = [this](const QString& id) {
        // PlotWellCurve appends a curve without looking for an earlier one, so the old curve has
        // to go first or the well would be drawn twice.
        RemoveCurve(id);
        return PlotWellCurves(id);
    };
    c.symbolCurve = [this](const QString& id) { return FindCurve(id, true); };
    return c;
}

void XWQViewerDialog::DropWellCurves(const QString& id)
{
    RemoveCurve(id);
}

void XWQViewerDialog::RescaleAxes()
{
    UpdateAxisScales();
    UpdateGWLAxisScale();
}

// --- The current well ----------------------------------------------------------------------

void XWQViewerDialog::WellPickedSlot(int wellId, int CallerID)
{
    // The caller id goes along so that a pick carrying IgnoredCallerId can be told from the
    // others.
    SitePicked(QString::number(wellId), CallerID);
}

void XWQViewerDialog::PopulateSite(const QString& id)
{
    // The list comes first because it may change the analyte on show, and PopulateData fetches the
    // results of that analyte.
    UpdateAnalyteList();
    PopulateData(id, true);
}

void XWQViewerDialog::PopulateData(QString WellID, bool enforce)
{
    // Without enforce, the well that is already current is left alone; with it, the same well is
    // loaded again. An empty id or a missing model ends the call either way.
    if (!enforce && (!m_dataModel || WellID.isEmpty() || WellID == m_currentSite))
        return;
    if (!m_dataModel || WellID.isEmpty())
        return;
    WaitCursor cursor;
    const QSharedPointer<DBGWQData> data = FetchGWQData(WellID);
    m_headerLabel->setText(XWellViewerParts::DataHeaderText(WellID, Data()));
    // Done even when no results came, so the former well's curves do not stay under the new
    // header.
    RemoveFocusCurves();
    if (data) {
        // The curve first: when it rescales the chart, the table lists the
        // new time axis. The model holds this retriever while it shows it.
        PlotCurrentWellCurve(WellID, data);
        m_dataModel->Populate(data, Options());
    }
    PlotCurrentWellLevelCurve(WellID);
    if (m_chart)
        m_chart->replot();
}

void XWQViewerDialog::ReplotCurve(int WellID)
{
    const QString id = QString::number(WellID);
    const WellData* well = Well(id);
    // A selected well has its listed curves rebuilt. Any other well shows only through the focus
    // curves, so those are replaced instead.
    if (well && well->IsSelected) {
        RemoveCurve(id);
        PlotWellCurves(id);
    } else {
        RemoveFocusCurves();
        if (m_chart)
            m_chart->replot();
        PlotCurrentWellCurve(id, QSharedPointer<DBGWQData>());
        PlotCurrentWellLevelCurve(id);
    }
    SelectCurve(id);
    if (m_chart)
        m_chart->replot();
}

// --- Buttons, options, period --------------------------------------------------------------

void XWQViewerDialog::ShowDubiousDataClicked()
{
    // Kept in the options for the next BuildViewer, which sets the check box from it. The curves
    // below read the check box itself.
    Options().showDubious = cbShowDubiousData->isChecked();
    RemoveAllCurves();
    PlotCheckedWells();
    RemoveFocusCurves();
    PlotCurrentWellCurve(m_currentSite, QSharedPointer<DBGWQData>());
    PlotCurrentWellLevelCurve(m_currentSite);
    if (!m_currentSite.isEmpty())
        SelectCurve(m_currentSite);
    if (m_chart)
        m_chart->replot();
}

void XWQViewerDialog::TimePeriodChanged()
{
    WaitCursor cursor;
    SetControlTableHeaders();
    FillControlTable();
    RemoveAllCurves();
    RemoveFocusCurves();
    PlotCheckedWells();
    PlotCurrentWellCurve(m_currentSite, QSharedPointer<DBGWQData>());
    PlotCurrentWellLevelCurve(m_currentSite);
    chartOptions& o = Options();
    const bool metric = XWellsState::Current().unitSystem == 2;
    const QString from = metric ? QStringLiteral("[ft]") : QStringLiteral("[m]");
    const QString to = metric ? QStringLiteral("[m]") : QStringLiteral("[ft]");
    // With unitSystem 2 a title such as "Level [ft]" becomes "Level [m]"; with any other value the
    // change goes the other way.
    XWellViewerParts::ReplaceUnitTag(o.yRightTitle1, from, to);
    XWellViewerParts::ReplaceUnitTag(o.yRightTitle2, from, to);
    if (m_chart) {
        RescaleAxes();
        ShowNewScales();
    }
    // Comes last because the table lists the results within the time axis, which RescaleAxes has
    // just set for the new period.
    PopulateData(m_currentSite, true);
}

void XWQViewerDialog::Options_Clicked()
{
    chartOptions& o = Options();
    // The curves keep their symbol sizes.
    if (!EditChartOptions(
            o, [](HydrographOptionDialog& dialog) { dialog.cbAuxCurve->setEnabled(true); }, false))
        return;
    RescaleAxes();
    m_chart->replot();
    ResetZoomBase();
    RemoveAllCurves();
    PlotCheckedWells();
    ShowOptionsProfile();
    // Enforced, since the current well has not changed but its rows and curves must follow the new
    // options.
    PopulateData(m_currentSite, true);
}

void XWQViewerDialog::Export_Clicked()
{
    ExportReport(
        XStationWindows::QualityReport,
        [this](Qt::WindowFlags flags) {
            auto* dialog = new XGroundwaterQualityReportDialog(this, flags);
            dialog->SetStationItem(m_item);
            return dialog;
        },
        [this](QDialog* report) {
            // The cast leaves a report window of another type alone. The quality report starts
            // with the analyte on show and the chosen method.
            if (auto* quality = qobject_cast<XGroundwaterQualityReportDialog*>(report))
                quality->initialize(1, 1, QStringList{AnalyteId()}, Options().itemId, QStringLiteral("-1"));
        });
}

void XWQViewerDialog::Goto_Clicked()
{
    // Differs from Panto_Clicked only in the flag handed to FlyToCurrentSite.
    FlyToCurrentSite(true);
}

void XWQViewerDialog::Panto_Clicked()
{
    FlyToCurrentSite(false);
}

void XWQViewerDialog::OK_Clicked()
{
    AcceptAndClose();
}

void XWQViewerDialog::setPlotSize()
{
    FitChartToPage();
}

void XWQViewerDialog::closeEvent(QCloseEvent* event)
{
    CloseWithSettings(event);
}

void XWQViewerDialog::resizeEvent(QResizeEvent* event)
{
    setPlotSize();
    XWQViewerDialogBase::resizeEvent(event);
}
