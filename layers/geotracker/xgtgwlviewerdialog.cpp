/*
 * Shows the water levels of a layer's wells as a control table of wells, a chart of their curves
 * and a data table of the current well. Levels come from the layer through GetLevelData, are
 * scaled by the well's unit factor and become curves in BuildCurve; selected wells' curves go into
 * the list, while an unselected picked well gets the single focus curve. Picks travel to the layer
 * item through SendPick and come back by its signal to WellPickedSlot. BuildViewer has to run
 * before the chart and tables exist, and most methods test for them.
 */
#include "layers/geotracker/xgtgwlviewerdialog.h"

#include "charts/chartoptions.h"
#include "charts/getsymbolstyle.h"
#include "charts/hydrographoptiondialog.h"
#include "charts/wlaxisscales.h"
#include "charts/xchartcontext.h"
#include "charts/xplotcurve.h"
#include "charts/xqwtweedingcurvefitter.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtableview.h"
#include "charts/xtablewidget.h"
#include "charts/xviewersettings.h"
#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/common/xsitedownloads.h"
#include "layers/common/xsiteviewerparts.h"
#include "layers/common/xsiteviewertable.h"
#include "layers/geotracker/gtgwlmodel.h"
#include "layers/geotracker/gtgwlproxymodel.h"
#include "layers/geotracker/gtwellrecord.h"
#include "layers/geotracker/vgtwells.h"
#include "layers/geotracker/xgeotrackerstate.h"
#include "layers/geotracker/xgtgwlplot.h"
#include "layers/geotracker/xgtgwlzoomer.h"
#include "layers/geotracker/xgtwellitem.h"
#include "layers/geotracker/zgtwells.h"
#include "map/xmapstate.h"
#include "service/dbgtgwlelevationdata.h"
#include "service/dbgwlbytimeperioddata.h"

#include <qwt_scale_div.h>
#include <qwt_series_data.h>
#include <qwt_symbol.h>

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QSplitter>
#include <QTableWidgetItem>

#include <algorithm>
#include <limits>

namespace {
// A curve's samples with the bounds found while they were made, so that the
// axes' rescale does not walk every level of every well again.
class BoundedPoints : public QwtPointSeriesData
{
public:
    BoundedPoints(const QVector<QPointF>& points, const QRectF& bounds) : QwtPointSeriesData(points)
    {
        // Qwt walks the samples for their bounds only while this rectangle is invalid, so setting
        // it here spares that pass. The bounds must match the points handed in.
        d_boundingRect = bounds;
    }
};

QPen CurvePen(const QColor& colour, int width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}
} // namespace

// --- Construction ------------------------------------------------------------------

XGTGWLViewerDialog::XGTGWLViewerDialog(QWidget* parent, XGTWellItem* item, Qt::WindowFlags flags)
    : XDataViewerDialog(parent, flags)
    , XSiteViewerCore(this, this,
                      new XSiteViewerTable(this, IdColumn, {LineColorColumn, SymbolColumn, SymbolColorColumn}),
                      true)
{
    setObjectName(QStringLiteral("XGTGWLViewerDialog"));
    setSizeGripEnabled(true);
    connect(m_table, &XSiteViewerTable::cellEdited, this, &XGTGWLViewerDialog::ControlTableValueChanged);
    connect(m_table, &XSiteViewerTable::styleHeaderClicked, this, &XGTGWLViewerDialog::ControlTableHeaderClicked);
    // Without an item the dialog stays an empty shell with no chart, model or control table, which
    // is why later methods test those pointers.
    if (!item)
        return;
    BuildViewer(item);
    connect(item, &XGTWellItem::WellPickedSignal, this, &XGTGWLViewerDialog::WellPickedSlot);
    XSiteViewerTable::ActivatesCollection(this, item);
}

XGTGWLViewerDialog::~XGTGWLViewerDialog()
{
    // The focus curve needs its own removal: RemoveCurves may have detached it, and a QwtPlot
    // deletes only the items still attached to it.
    TearDown();
    RemoveAllCurves();
    RemoveFocusCurves();
}

void XGTGWLViewerDialog::Register()
{
    // Puts a factory in the item's registry, so the layer can open this viewer without knowing its
    // class.
    XGTWellItem::Registry().viewers[XGTWellItem::LevelViewer] = [](QWidget* parent, XGTWellItem* item,
                                                                   Qt::WindowFlags flags) -> QWidget* {
        return new XGTGWLViewerDialog(parent, item, flags);
    };
}

void XGTGWLViewerDialog::BuildViewer(XGTWellItem* item)
{
    // Builds once only; a second call, or a null item, changes nothing.
    if (m_item || !item)
        return;
    m_item = item;
    // The opening well is the map's pick only when it is this layer's.
    const QString picked = XSiteItemHost::PickedFeatureId();
    const bool ours = item->VisualWells() && XMapState::Get()->pickedOwner == item->VisualWells();
    // A pick of another layer, or an id this layer does not hold, leaves the viewer with no
    // current well.
    m_currentSite = ours && HoldsSite(picked) ? picked : QString();
    m_symbolNames = XSiteViewerParts::SymbolNames();

    const Pages pages = BuildPages(gridLayout, 0, QStringLiteral("Wells"), true);
    m_chart = new XGTGWLPlot(pages.chartPage, item);
    plot = m_chart;
    m_chart->setSizePolicy(QSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred));
    pages.chartLayout->addWidget(m_chart, 0, 0);
    // The zoomer calls back here when it wants the axes rescaled, since the scales depend on the
    // layer's options and the time period.
    m_chart->Zoomer()->rescaleAxes = [this] { UpdateAxisScales(); };
    CreateControlTable(pages.sitesPage);

    m_model = new GTGWLModel(this);
    m_proxy = new GTGWLProxyModel(this);
    m_proxy->setSourceModel(m_model);
    CreateDataPage(pages.lowerTabs, m_proxy, m_model->columnWidths);

    // The levels are asked for before the rows and curves are made, as both are filled from the
    // layer's data.
    if (ZGTWells* wells = Wells())
        wells->DownloadGWLData();
    PopulateControlTable();
    PlotShownWells(true);
    UpdateAxisScales();
    ResetZoomBase();
    if (!m_currentSite.isEmpty()) {
        // Enforced, because m_currentSite already equals this id and PopulateData would otherwise
        // take it as no change.
        PopulateData(m_currentSite, true);
        BringCurveToFront(m_currentSite);
    }
    m_chart->replot();
    RestoreViewerSettings(this, m_splitter, m_controlTable->horizontalHeader(), m_dataTable->horizontalHeader());
    // Set last: until then TellUnconverted holds its message back, so all wells found unconverted
    // while building are named in the one message below.
    m_ready = true;
    m_listening = true;
    TellUnconverted();
}

// --- The layer ------------------------------------------------------------------------

ZGTWells* XGTGWLViewerDialog::Wells() const
{
    return m_item ? m_item->Wells() : nullptr;
}

// The pointer leads into the layer's own container, so use it at once and do not keep it past a
// change of the wells. Null for an unknown id or when there is no layer.
GTWellRecord* XGTGWLViewerDialog::Well(const QString& id) const
{
    ZGTWells* wells = Wells();
    if (!wells)
        return nullptr;
    const auto it = wells->Wells.find(id);
    return it == wells->Wells.end() ? nullptr : &it.value();
}

chartOptions& XGTGWLViewerDialog::Options() const
{
    // Lets callers write without a null test. With no layer, the edits land in this one static
    // object, which every such dialog shares.
    static chartOptions none;
    ZGTWells* wells = Wells();
    return wells ? wells->LevelChartOptions : none;
}

// Returns the factor from the well's length unit to the user's and, as a side effect, queues the
// id of a well that could not be converted. An id already queued or already reported is not queued
// again, so repeated calls do not repeat the warning.
double XGTGWLViewerDialog::FactorOf(const GTWellRecord& well)
{
    bool converted = true;
    const double factor = well.GetLengthUnitFactor(&converted);
    const QString id = well.Key();
    if (!converted && !m_toldUnconverted.contains(id) && !m_unconverted.contains(id))
        m_unconverted << id;
    return factor;
}

void XGTGWLViewerDialog::TellUnconverted()
{
    // Before the viewer is ready the queue is kept, not dropped, and is reported by a later call.
    if (m_unconverted.isEmpty() || !m_ready)
        return;
    // The ids move to the told list before the message is shown, so anything that runs while it is
    // open does not report them again.
    m_toldUnconverted << m_unconverted;
    const QString text =
        QStringLiteral("The unit table cannot convert the length unit of these wells to your unit system; their "
                       "levels are shown as stored: ")
        + m_unconverted.join(QStringLiteral(", "));
    m_unconverted.clear();
    XMessageSink::Show(XMessageSink::Warning, text, State().appTitle);
}

QSharedPointer<DBGTGWLElevationData> XGTGWLViewerDialog::GetLevelData(const QString& id) const
{
    ZGTWells* wells = Wells();
    return wells ? wells->GetGWLData(id) : QSharedPointer<DBGTGWLElevationData>();
}

const XSiteCollectionState& XGTGWLViewerDialog::State() const
{
    return XGeoTrackerState::Current();
}

bool XGTGWLViewerDialog::HoldsSite(const QString& id) const
{
    return Well(id) != nullptr;
}

void XGTGWLViewerDialog::SendPick(const QString& id)
{
    // The caller id -1 is the same one the chart's own curve picks use.
    if (m_item)
        m_item->FeaturePicked(id, -1);
}

// Writes x and y only when the well is known; otherwise they keep the caller's values and the
// result is false.
bool XGTGWLViewerDialog::SitePosition(const QString& id, double* x, double* y) const
{
    const GTWellRecord* well = Well(id);
    if (!well)
        return false;
    *x = well->MapX;
    *y = well->MapY;
    return true;
}

void XGTGWLViewerDialog::DropSiteRecords(const QString& id)
{
    // Drops the layer's retriever of this well, not just the viewer's view of it.
    if (ZGTWells* wells = Wells())
        XSiteDownloads::Drop(wells->LevelRetrievers, id);
}

// --- Curves -------------------------------------------------------------------------

XPlotCurve* XGTGWLViewerDialog::FindCurve(const QString& id) const
{
    // Listed curves win; the focus curve is tried only when the list has no curve of that id.
    if (XPlotCurve* curve = FindListedCurve(id))
        return curve;
    return focusCurve && focusCurve->titleText == id ? focusCurve : nullptr;
}

// Makes a curve from a well's records and attaches it to the chart, but does not put it in the
// list or set focusCurve; the caller does that. Null when there are no records or no chart. A
// picked curve is a black line of width 2, without symbols and not pickable; any other takes the
// well's own line and symbol style.
XPlotCurve* XGTGWLViewerDialog::BuildCurve(const QString& id, const DBGTGWLElevationData& records, double factor,
                                           bool picked)
{
    if (records.records.empty() || !m_chart)
        return nullptr;
    QVector<QPointF> points;
    points.reserve(int(records.records.size()));
    double minX = std::numeric_limits<double>::max(), maxX = std::numeric_limits<double>::lowest();
    // minX and maxX still hold their starting values here, the largest and lowest double, so the
    // first point replaces all four bounds.
    double minY = minX, maxY = maxX;
    for (const GTGWLElevationRecord& r : records.records) {
        // Milliseconds become seconds, the unit of the bottom axis: 86,400,000 ms is 86,400, one
        // day.
        const QPointF p(r.MeasurementDateTime / 1000.0, r.GWLElevation * factor);
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
        points.append(p);
    }
    auto* curve = new XPlotCurve(id);
    if (picked) {
        curve->pickable = false;
        curve->setPen(CurvePen(Qt::black, 2));
    } else if (const GTWellRecord* well = Well(id)) {
        curve->setPen(CurvePen(well->LevelLineColor, 1));
        const int size = WLAxisScales::NewCurveSymbolSize(Options().symbolSize);
        curve->setSymbol(new QwtSymbol(GetSymbolStyle(well->LevelSymbol), QBrush(well->LevelSymbolColor),
                                       CurvePen(well->LevelLineColor, 1), QSize(size, size)));
    }
    curve->setStyle(QwtPlotCurve::Lines);
    curve->setData(new BoundedPoints(points, QRectF(QPointF(minX, minY), QPointF(maxX, maxY))));
    // The fitter thins the line as it is drawn, with tolerance 2; the stored samples stay
    // complete.
    auto* fitter = new XQwtWeedingCurveFitter(1);
    fitter->setTolerance(2);
    curve->setCurveFitter(fitter);
    // Qwt uses a curve fitter only while the Fitted attribute is set, so the fitter above has no
    // effect without this.
    curve->setCurveAttribute(QwtPlotCurve::Fitted, true);
    curve->attach(m_chart);
    return curve;
}

// Adds a well's curve to the list, with a highlight marker if the stored time-period levels hold
// the well. It does not check for a curve already listed, so callers must not add a well twice,
// and it neither rescales nor replots.
XPlotCurve* XGTGWLViewerDialog::AddCurve(QString id)
{
    MarkModified();
    GTWellRecord* well = Well(id);
    if (!well || !m_chart)
        return nullptr;
    const QSharedPointer<DBGTGWLElevationData> records = GetLevelData(id);
    if (!records)
        return nullptr;
    const double factor = FactorOf(*well);
    XPlotCurve* curve = BuildCurve(id, *records, factor, false);
    if (!curve)
        return nullptr;
    if (const DBGWLByTimePeriodData* stored = XChartContext::Current().levelsByTimePeriod) {
        const int wellId = id.toInt();
        for (const GWLByTimePeriodRecord& r : stored->records) {
            // The first record of the well gives the marker; later ones are not looked at. The
            // elevation takes the same factor as the curve, so the marker lies on its scale.
            if (r.WellID == wellId) {
                curve->SetHighlightMarker(r.GWLDateTime, r.GWLElevation * factor);
                break;
            }
        }
    }
    curves.append(curve);
    return curve;
}

void XGTGWLViewerDialog::PlotShownWells(bool replot)
{
    ZGTWells* wells = Wells();
    if (!wells)
        return;
    for (auto it = wells->Wells.constBegin(); it != wells->Wells.constEnd(); ++it)
        if (it->Selected && it->LevelCurveOn)
            AddCurve(it.key());
    if (replot && m_chart)
        m_chart->replot();
}

// Sets the markers again on curves already listed, without building the curves anew. Curves whose
// well is gone, or which have no stored record, are passed over.
void XGTGWLViewerDialog::ShowPickedLevelMarkers()
{
    const DBGWLByTimePeriodData* stored = XChartContext::Current().levelsByTimePeriod;
    if (!stored)
        return;
    for (XPlotCurve* curve : qAsConst(curves)) {
        const GTWellRecord* well = Well(curve->titleText);
        if (!well)
            continue;
        const int wellId = curve->titleText.toInt();
        for (const GWLByTimePeriodRecord& r : stored->records) {
            if (r.WellID == wellId) {
                curve->SetHighlightMarker(r.GWLDateTime, r.GWLElevation * FactorOf(*well));
                break;
            }
        }
    }
}

void XGTGWLViewerDialog::PlotPickedWellCurve(const QString& id, QSharedPointer<DBGTGWLElevationData> records)
{
    GTWellRecord* well = Well(id);
    // A focus curve already present blocks a new one, so callers run RemoveFocusCurves first. A
    // selected well gets none, as its curve belongs to the list.
    if (focusCurve || !well || well->Selected || !m_chart)
        return;
    // The records are optional; PopulateData passes those it has already fetched, which saves a
    // second request to the layer.
    if (!records)
        records = GetLevelData(id);
    if (!records)
        return;
    const double factor = FactorOf(*well);
    MarkModified();
    XPlotCurve* curve = BuildCurve(id, *records, factor, true);
    if (!curve)
        return;
    focusCurve = curve;
    // The axes change only when they must: when this is the only curve, or when its bounds fall
    // off the left axis. Otherwise the user's present view stays.
    if (curves.isEmpty() || XSiteViewerParts::OffLeftAxis(m_chart, curve->boundingRect()))
        RescaleAndReplot();
}

void XGTGWLViewerDialog::RemoveCurve(QString id)
{
    RemoveCurves({id});
}

void XGTGWLViewerDialog::RemoveCurves(QStringList ids)
{
    MarkModified();
    DeleteListedCurves(ids);
    // The picked-well curve leaves the chart but stays the viewer's until
    // the highlight curves go.
    if (focusCurve && ids.contains(focusCurve->titleText)) {
        // The zoomer lets go of the curve before it leaves the chart, so it holds no pick on a
        // curve no longer shown.
        ForgetZoomerCurve(focusCurve);
        focusCurve->RemoveAllMarkers();
        focusCurve->RemoveHighlightMarker(false);
        focusCurve->detach();
    }
}

bool XGTGWLViewerDialog::BringCurveToFront(QString id)
{
    if (!m_chart)
        return false;
    MarkModified();
    XPlotCurve* curve = FindCurve(id);
    // An id without a curve clears the zoomer's selection, so no earlier curve stays marked as the
    // current one.
    if (!curve) {
        if (m_chart->zoomer)
            m_chart->zoomer->SelectCurve(nullptr);
        return false;
    }
    return m_chart->SelectCurve(curve);
}

void XGTGWLViewerDialog::RescaleAndReplot()
{
    if (!m_chart)
        return;
    UpdateAxisScales();
    // Qwt works out new axis scales at the replot, so it comes before the zoom base and scroll
    // bars are brought up to date.
    m_chart->replot();
    ResetZoomBase();
    m_chart->zoomer->updateScrollBars();
}

void XGTGWLViewerDialog::RescaleAndRefresh()
{
    UpdateAxisScales();
    RefreshPlot();
}

// Sets both axes from the options, the data bounds and the current time period. It only prepares
// the scales; the caller replots and resets the zoom base.
void XGTGWLViewerDialog::UpdateAxisScales()
{
    if (!m_chart)
        return;
    MarkModified();
    chartOptions& o = Options();
    const WLAxisScales::Margins margins{10, 2};
    double startMs = 0, endMs = 0;
    const bool period = XChartContext::Current().CurrentTimePeriod(&startMs, &endMs);
    // Without a period the window is the whole data (GetDataRect falls back
    // alike), and the period mode shows that.
    const QRectF all = GetDataRect(AllData);
    const QRectF inPeriod = GetDataRect(CurrentPeriod);
    WLAxisScales::Axes a;
    if (period) {
        a = WLAxisScales::LevelAxes(o, startMs / 1000.0, endMs / 1000.0, inPeriod, all, false, margins);
    } else {
        const int mode = o.xRangeMode;
        // Mode 0 is swapped for mode 1 during this call only. The options belong to the layer, so
        // the stored mode is put back right after.
        if (mode == 0)
            o.xRangeMode = 1;
        a = WLAxisScales::LevelAxes(o, all.left(), all.right(), inPeriod, all, false, margins);
        o.xRangeMode = mode;
    }
    // LevelAxes gives the step in days and the axis counts seconds: a step of 30 days becomes 30 x
    // 86400 = 2,592,000.
    m_chart->setAxisScale(QwtPlot::xBottom, a.xMin, a.xMax, a.xStepDays * 86400.0);
    m_chart->setAxisScale(QwtPlot::yLeft, a.yMin, a.yMax, a.yStep);
}

// --- The current well ------------------------------------------------------------------

void XGTGWLViewerDialog::WellPickedSlot(int wellId, int CallerID)
{
    // The signal carries a number, while the layer's wells are keyed by text, so the id is turned
    // into decimal text first.
    SitePicked(QString::number(wellId), CallerID);
}

void XGTGWLViewerDialog::UpdateDataTable()
{
    TablePicked();
}

// Loads a well's levels into the data table and redraws the focus curve. Without enforce, an empty
// id or the current well is skipped; with it, the same well is loaded again, as after a change of
// options or units. An unknown well, or one without a records object, leaves the header, table and
// curves as they were. m_currentSite is read but not set here.
void XGTGWLViewerDialog::PopulateData(QString WellID, bool enforce)
{
    if (!enforce && (!m_model || WellID.isEmpty() || WellID == m_currentSite))
        return;
    GTWellRecord* well = Well(WellID);
    if (!m_model || !well)
        return;
    XSiteCollectionItem::WaitCursor cursor;
    const QSharedPointer<DBGTGWLElevationData> records = GetLevelData(WellID);
    if (!records)
        return;
    m_headerLabel->setText(QStringLiteral("Well Name = [") + well->GlobalID + QStringLiteral(":") + well->WellName
                           + QStringLiteral("]"));
    m_model->LoadRecords(records, Options(), FactorOf(*well));
    // Comes before PlotPickedWellCurve, which refuses to draw while focusCurve is set.
    RemoveFocusCurves();
    PlotPickedWellCurve(WellID, records);
    if (m_chart)
        m_chart->replot();
    TellUnconverted();
}

void XGTGWLViewerDialog::ClearDataTable()
{
    if (m_headerLabel)
        m_headerLabel->clear();
    // A null records pointer empties the model, while the options are still passed along.
    if (m_model)
        m_model->LoadRecords({}, Options());
}

// --- Adding and removing wells -------------------------------------------------------

bool XGTGWLViewerDialog::AddControlRow(QString id)
{
    const GTWellRecord* well = Well(id);
    if (!well || !m_controlTable)
        return false;
    // Keeps the table's edit handling held while the row is appended and filled, so the filling is
    // not taken for user edits.
    XSiteViewerTable::Hold held(m_table);
    const int row = m_table->AppendRow(id);
    return row >= 0 && PopulateControlRow(row, *well);
}

bool XGTGWLViewerDialog::RemoveControlRow(QString id)
{
    return m_table->RemoveRow(id);
}

// Adds one well's row and, if its curve is switched on, the curve. False for an unknown or already
// listed well. The chart is not rescaled or replotted, which is left to the caller.
bool XGTGWLViewerDialog::AddWell(QString id)
{
    GTWellRecord* well = Well(id);
    if (!well || m_table->IsListed(id))
        return false;
    const bool listening = m_listening;
    m_listening = false;
    MarkModified();
    const bool added = AddControlRow(id);
    if (added && well->LevelCurveOn)
        AddCurve(id);
    // Puts back the earlier state rather than true, so a call made while listening is already off
    // does not turn it on.
    m_listening = listening;
    return added;
}

void XGTGWLViewerDialog::AddWells(QStringList ids)
{
    if (!m_controlTable)
        return;
    const bool listening = m_listening;
    m_listening = false;
    // Unknown ids are dropped here, which is why the fill below can use Well(id) without a null
    // test.
    QStringList known;
    for (const QString& id : qAsConst(ids))
        if (Well(id))
            known << id;
    // The new rows in one insertion,
    // then filled one well at a time under the progress.
    QStringList added;
    int first = 0;
    {
        XSiteViewerTable::Hold held(m_table);
        first = m_table->AppendRows(known, &added);
    }
    if (!added.isEmpty())
        MarkModified();
    int row = first;
    {
        // Held for the whole fill (not once a row): the filling is no edit.
        XSiteViewerTable::Hold held(m_table);
        RunWithProgress(QStringLiteral("Downloading groundwater level data..."), added, m_controlTable,
                        [this, &row](const QString& id) {
                            const GTWellRecord* well = Well(id);
                            // row counts up from the first new row, so the ids have to be handled
                            // in the order in which their rows were appended.
                            PopulateControlRow(row++, *well);
                            if (well->LevelCurveOn)
                                AddCurve(id);
                        });
    }
    // One rescale for the whole batch, after all curves are in; doing it per well would go over
    // the data bounds each time.
    RescaleAndRefresh();
    m_listening = listening;
    TellUnconverted();
}

// Takes a well out of the table and the chart, and drops its level records only if deleteData is
// set. The result is true even for a well that was not listed, and the axes keep their scales.
bool XGTGWLViewerDialog::RemoveWell(QString id, bool deleteData)
{
    MarkModified();
    RemoveControlRow(id);
    if (deleteData)
        DropSiteRecords(id);
    RemoveCurve(id);
    return true;
}

// The batch form passes the ids on as one list, so the curves go in one RemoveCurves call; like
// RemoveWell, it does not rescale.
bool XGTGWLViewerDialog::RemoveWells(QStringList ids, bool deleteData)
{
    ForgetSites(ids, deleteData);
    RemoveCurves(ids);
    return true;
}

void XGTGWLViewerDialog::RemoveWellsFromView(QStringList ids)
{
    // Hidden while the rows go, so the table is not painted for each removal; it is shown again at
    // the end.
    if (m_controlTable)
        m_controlTable->hide();
    m_table->RemoveRows(ids);
    // The wells' level records stay with the layer, as nothing here drops them; only the rows and
    // curves go.
    RemoveCurves(ids);
    RescaleAndRefresh();
    if (m_controlTable)
        m_controlTable->show();
}

// --- Map navigation and the window -------------------------------------------------------

void XGTGWLViewerDialog::Goto_Clicked()
{
    double x = 0, y = 0;
    // Without a known current well the id is empty and x and y stay 0, so FlyTo has to judge by
    // the id, not by the coordinates.
    const QString id = SitePosition(m_currentSite, &x, &y) ? m_currentSite : QString();
    XSiteViewerTable::FlyTo(id, x, y, true, PickFirstText(), State().appTitle);
}

void XGTGWLViewerDialog::Panto_Clicked()
{
    double x = 0, y = 0;
    const QString id = SitePosition(m_currentSite, &x, &y) ? m_currentSite : QString();
    // The same call as in Goto_Clicked, but with false for the flag that is true there.
    XSiteViewerTable::FlyTo(id, x, y, false, PickFirstText(), State().appTitle);
}

void XGTGWLViewerDialog::setPlotSize()
{
    FitChartToPage();
}

void XGTGWLViewerDialog::resizeEvent(QResizeEvent* event)
{
    FitChartToPage();
    XDataViewerDialog::resizeEvent(event);
}

void XGTGWLViewerDialog::closeEvent(QCloseEvent* event)
{
    CloseWithSettings(event);
}

void XGTGWLViewerDialog::OK_Clicked()
{
    AcceptAndClose();
}

void XGTGWLViewerDialog::SaveGeometry()
{
    SaveSettings();
}

void XGTGWLViewerDialog::WellCollectionNameChanged(QString, QString newName)
{
    setWindowTitle(QStringLiteral("Groundwater Level Time Series [") + newName + QStringLiteral("]"));
}

// --- Options and the time period -------------------------------------------------------

void XGTGWLViewerDialog::Options_Clicked()
{
    if (!m_chart)
        return;
    chartOptions& o = Options();
    HydrographOptionDialog dialog(this, QStringLiteral("GW"), Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    dialog.SetData(&o);
    // The dialog has only been given the options so far; a cancel returns before GetData writes to
    // them, so nothing changes.
    if (dialog.exec() != QDialog::Accepted)
        return;
    MarkModified();
    dialog.GetData(&o);
    m_chart->ApplyOptions(o, QStringLiteral("Arial"));
    // Curves shown already take 2 x value + 5; later ones 2^value + 5.
    const int size = WLAxisScales::OptionsSymbolSize(o.symbolSize);
    for (XPlotCurve* curve : qAsConst(curves))
        XTimeSeriesPlot::ReplaceCurveSymbol(curve, nullptr, nullptr, &size);
    UpdateAxisScales();
    m_chart->replot();
    // The zoom base is taken from the computed scales set above; the scales from the dialog follow
    // afterwards, so zooming out leads back to the computed range.
    ResetZoomBase();
    m_chart->setAxisScale(QwtPlot::xBottom, o.x0, o.x1, o.xStep * 86400.0);
    // An axis of no height cannot be drawn: 12 to 12 becomes 12 to 13. The new value is kept in
    // the layer's options.
    if (o.y0 == o.y1)
        o.y1 = o.y0 + 1;
    m_chart->setAxisScale(QwtPlot::yLeft, o.y0, o.y1, o.yStep);
    m_chart->zoomer->updateScrollBars();
    m_chart->replot();
    // Loads the current well again, since the data table's model and the focus curve also depend
    // on the options.
    PopulateData(m_currentSite, true);
}

// Rebuilds everything that depends on the time period or the unit system: header labels, rows,
// curves, axis title, scales, markers and the current well's table.
void XGTGWLViewerDialog::TimePeriodChanged()
{
    if (!m_chart)
        return;
    XSiteCollectionItem::WaitCursor cursor;
    SetupHeaderLabels();
    PopulateControlTable();
    // The old curves go first, because AddCurve does not look for an existing one and each well
    // would end up with two.
    RemoveAllCurves();
    PlotShownWells(true);
    chartOptions& o = Options();
    o.yTitle = XGTGWLPlot::UnitFixedTitle(o.yTitle);
    m_chart->setAxisTitle(QwtPlot::yLeft, XTimeSeriesPlot::AxisText(o.yTitle, QStringLiteral("Helvetica")));
    UpdateAxisScales();
    for (XPlotCurve* curve : qAsConst(curves))
        curve->RemoveHighlightMarker(false);
    ShowPickedLevelMarkers();
    m_chart->replot();
    ResetZoomBase();
    m_chart->zoomer->updateScrollBars();
    m_chart->replot();
    // Enforced, because the well is the same while its levels or units may differ. This also
    // replaces the focus curve, which RemoveAllCurves and the loop above do not rebuild.
    PopulateData(m_currentSite, true);
}
