/*
 * Turns the level records of a well collection into curves on one chart and keeps chart, control
 * table and data table in step. BuildLevelCurve makes the curves; those of the collection's wells
 * go into curves, the one drawn just for the current well into focusCurve. Each curve carries its
 * own bounds, which GetDataRect merges and UpdateAxisScales turns into axes, so curves have to be
 * in place before the axes are scaled. The data flags and the time period take effect while a
 * curve is built, which is why their slots remove the curves and plot them anew.
 */
#include "layers/groundwater/xwlviewerdialog.h"

#include "charts/chartoptions.h"
#include "charts/getsymbolstyle.h"
#include "charts/wlaxisscales.h"
#include "charts/xchartcontext.h"
#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtableview.h"
#include "charts/xtablewidget.h"
#include "charts/xviewersettings.h"
#include "layers/common/xsitedownloads.h"
#include "layers/common/xsiteviewertable.h"
#include "layers/groundwater/gwlevelmodel.h"
#include "layers/groundwater/xgroundwaterlevelreportdialog.h"
#include "layers/groundwater/xgwlevelproxymodel.h"
#include "layers/groundwater/xwellviewerparts.h"
#include "layers/groundwater/xwlcurve.h"
#include "layers/groundwater/xwlplot.h"
#include "layers/groundwater/xwlzoomer.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xstationwindows.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "service/dbgwlbytimeperioddata.h"
#include "service/dbgwlelevationdata.h"

#include <qwt_plot_grid.h>
#include <qwt_scale_div.h>
#include <qwt_symbol.h>

#include <QHeaderView>
#include <QLabel>

#include <cmath>
#include <limits>
#include <vector>

namespace {
// A level curve keeps the bounds of its samples, over all of them and within
// the time period it was built in, so the axis scaling reads them instead of
// walking every sample again.
class LevelCurve : public XWLCurve
{
public:
    using XWLCurve::XWLCurve;
    // Held upside down: top() is the highest level and bottom() the lowest, so levels from 95 to
    // 102 give top 102, bottom 95 and a height of -7. Valid only while anyData is true.
    QRectF allBounds;
    bool anyData = false;
    double periodStart = 0, periodEnd = 0;
    bool periodKnown = false;
    double periodMin = 0, periodMax = 0;
    // Has to be tested before periodMin and periodMax are read: with no sample in the period they
    // keep the extreme starting values of the search.
    bool anyInPeriod = false;

    void KeepBounds(const QVector<QPointF>& points)
    {
        anyData = !points.isEmpty();
        double x0 = std::numeric_limits<double>::max(), x1 = std::numeric_limits<double>::lowest();
        double y0 = x0, y1 = x1;
        for (const QPointF& p : points) {
            x0 = qMin(x0, p.x());
            x1 = qMax(x1, p.x());
            y0 = qMin(y0, p.y());
            y1 = qMax(y1, p.y());
        }
        if (anyData)
            allBounds = QRectF(QPointF(x0, y1), QPointF(x1, y0));
        double s = 0, e = 0;
        // The period comes in milliseconds, while the samples' times are in seconds. With no
        // period set, periodKnown stays false and GetDataRect works the bounds out once a period
        // is there.
        periodKnown = XChartContext::Current().CurrentTimePeriod(&s, &e);
        periodStart = s / 1000.0;
        periodEnd = e / 1000.0;
        BoundsInPeriod(points);
    }
    void BoundsInPeriod(const QVector<QPointF>& points)
    {
        anyInPeriod = false;
        periodMin = std::numeric_limits<double>::max();
        periodMax = std::numeric_limits<double>::lowest();
        for (const QPointF& p : points) {
            // Samples exactly on the start or the end of the period count as inside.
            if (p.x() < periodStart || p.x() > periodEnd)
                continue;
            periodMin = qMin(periodMin, p.y());
            periodMax = qMax(periodMax, p.y());
            anyInPeriod = true;
        }
    }
};

using XWellViewerParts::CurvePen;
} // namespace

// --- Construction ------------------------------------------------------------------

XWLViewerDialog::XWLViewerDialog(QWidget* parent, XStationItem* item, Qt::WindowFlags flags)
    : XWellViewerBase(parent, flags, true,
                      {&WellData::DisplayValue2, &WellData::WaterLevelStyle, &ZStationData::waterLevelChartOptions,
                       false})
{
    m_profileNeedsGround = true;
    setObjectName(QStringLiteral("XWLViewerDialog"));
    if (!item)
        return;
    BuildViewer(item);
    connect(item, &XStationItem::WellPickedSignal, this, &XWLViewerDialog::WellPickedSlot);
    XSiteViewerTable::ActivatesCollection(this, item);
}

XWLViewerDialog::~XWLViewerDialog()
{
    TearDown();
}

void XWLViewerDialog::BuildViewer(XStationItem* item)
{
    // A second call does nothing, as m_ready is set once the viewer stands.
    if (m_ready || !item)
        return;
    // m_chart is set inside this callback, so nothing before StartBuilding may use the chart.
    const XWellViewerParts::Pages pages = StartBuilding(item, [this, item](QWidget* page) {
        m_chart = new XWLPlot(page, item);
        return m_chart;
    });
    const chartOptions& o = *Options();
    cbShowDubiousData->setVisible(HasRight(14));
    cbShowEDDMarks->setVisible(HasRight(15));
    cbShowDynamicWL->setVisible(true);
    cbShowDubiousData->setChecked(o.showDubious);
    cbShowEDDMarks->setChecked(o.showEDDMarks);
    cbShowDynamicWL->setChecked(o.showDynamicWL);
    FillControlTable();

    m_dataModel = new GWLevelModel(this);
    m_dataModel->Initialize();
    m_proxyModel = new XGWLevelProxyModel(this);
    m_proxyModel->setSourceModel(m_dataModel);
    CreateDataTable(pages, m_proxyModel, m_dataModel->columnWidths.mid(0, 11));
    m_dataTable->setColumnHidden(10, true);
    // The flag columns follow the same rights as their boxes above: 14 for column 7 and 15 for
    // column 8.
    m_dataTable->setColumnHidden(7, !HasRight(14));
    m_dataTable->setColumnHidden(8, !HasRight(15));

    connect(m_dataModel, &GWLevelModel::TimeSeriesDataChanged, this, &XWLViewerDialog::ReplotCurve);
    if (auto* zoomer = qobject_cast<XWLZoomer*>(m_chart->zoomer))
        zoomer->levelModel = m_dataModel;

    if (ZStationData* data = Data())
        data->DownloadGWLevelData();

    // The order matters: the axes are scaled from the bounds of the plotted curves, and the zoom
    // base is taken from the scaled axes.
    PlotCheckedWells(true);
    UpdateAxisScales();
    ResetZoomBase();
    ShowOpeningWell();
    m_chart->replot();

    RestoreViewerSettings(this, m_splitter, m_controlTable->horizontalHeader(), m_dataTable->horizontalHeader());
    // Until here SyncWithCollection returns at once, so it cannot change a half-built table or
    // chart.
    m_ready = true;
    m_listening = true;
}

// --- The collection's calls ----------------------------------------------------------

void XWLViewerDialog::AddWells(QStringList ids)
{
    RunWithProgress(QStringLiteral("Downloading groundwater level data..."), ids, m_controlTable,
                                      [this](const QString& id) { AddWell(id); });
    // Once for the whole batch, not after each well, since the axes depend on all the curves
    // together.
    RescaleAndRefresh();
}

void XWLViewerDialog::RemoveWells(QStringList ids)
{
    RemoveWellRows(ids, [this, ids] {
        RemoveCurves(ids);
        RescaleAndRefresh();
    });
}

void XWLViewerDialog::DropCachedRecords(const QString& id)
{
    XSiteDownloads::Drop(Data()->levelCache, id);
}

void XWLViewerDialog::SyncWithCollection()
{
    ZStationData* data = Data();
    if (!m_ready || !data)
        return;
    // Lowered while rows and curves change, so a nested call of this slot returns at the top;
    // raised again before the axes are scaled.
    m_ready = false;
    QStringList gone, wanted;
    // A well belongs in the table when it is both selected and shown. The walk only notes the
    // differences; the table is changed after it.
    for (const WellData& well : qAsConst(data->wellDataMap)) {
        const QString id = QString::number(well.WellID);
        const bool listed = IsWellListed(id);
        if (well.IsSelected && well.IsShown) {
            if (!listed)
                wanted << id;
        } else if (listed) {
            gone << id;
        }
    }
    // The new wells' rows in one insertion, then filled; their curves follow.
    if (!wanted.isEmpty()) {
        MarkModified();
        XSiteViewerTable::Hold held(m_table);
        QStringList added;
        // Row first + i belongs to added.at(i): with first 5, the third added well fills row 7.
        const int first = m_table->AppendRows(wanted, &added);
        for (int i = 0; i < added.size(); ++i) {
            const WellData& well = *Well(added.at(i));
            FillControlTableRow(first + i, well);
            // A listed well has a curve only when its display switch is on.
            if (well.DisplayValue2)
                PlotWellCurve(added.at(i));
        }
    }
    if (!gone.isEmpty()) {
        MarkModified();
        m_table->RemoveRows(gone);
    }
    RemoveCurves(gone);
    m_ready = true;
    UpdateAxisScales();
    RefreshPlot();
}

// --- Curves -------------------------------------------------------------------------

XPlotCurve* XWLViewerDialog::FindCurve(const QString& id) const
{
    // Matches the title the curve was built with, which is the well id. The curve in focusCurve is
    // not searched, so a current well that is not plotted from the table gives null.
    for (XPlotCurve* curve : curves)
        if (curve && curve->titleText == id)
            return curve;
    return nullptr;
}

// Counts the records that pass the data flags first, so that null is returned before anything is
// created and the arrays are reserved at their exact size. The curve comes back already attached
// to the chart; the caller has to keep it in curves or focusCurve, or the removal and scaling code
// will not find it. Unless currentWell is set, the well has to be in the collection, as its style
// is read.
XPlotCurve* XWLViewerDialog::BuildLevelCurve(const QString& id, const DBGWLElevationData& levels, bool currentWell)
{
    const WellData* well = Well(id);
    const double f = well ? ZStationData::LengthUnitFactor(*well) : 1.0;
    const bool dynamic = cbShowDynamicWL->isChecked();
    const bool dubious = cbShowDubiousData->isChecked();
    int count = 0;
    for (const GWLElevationRecord& r : levels.records)
        if (WLAxisScales::SampleSelected(r.WellActivityId, r.IsDubious, dynamic, dubious))
            ++count;
    if (count == 0)
        return nullptr;
    QVector<QPointF> points;
    std::vector<int> ids;
    points.reserve(count);
    ids.reserve(size_t(count));
    for (const GWLElevationRecord& r : levels.records) {
        if (!WLAxisScales::SampleSelected(r.WellActivityId, r.IsDubious, dynamic, dubious))
            continue;
        points.append(QPointF(r.MeasurementDateTime / 1000.0, r.GWLElevation * f));
        // Filled in step with points, so that the id at an index belongs to the sample at the same
        // index; a record skipped in one must be skipped in both.
        ids.push_back(r.RecordId);
    }
    auto* curve = new LevelCurve(id);
    curve->setTitle(id);
    if (currentWell) {
        // The current well's curve stands out as a plain black line two wide, without symbols, and
        // takes no picks.
        curve->pickable = false;
        curve->setPen(CurvePen(Qt::black, 2));
    } else {
        const WellData::ChartStyle& style = well->WaterLevelStyle;
        curve->setPen(CurvePen(style.lineColor, 1));
        auto* symbol = new QwtSymbol(GetSymbolStyle(style.symbol), QBrush(style.symbolColor),
                                     CurvePen(style.lineColor, 1),
                                     QSize(WLAxisScales::NewCurveSymbolSize(Options()->symbolSize),
                                           WLAxisScales::NewCurveSymbolSize(Options()->symbolSize)));
        curve->setSymbol(symbol);
    }
    curve->setStyle(QwtPlotCurve::Lines);
    curve->SetLevelSamples(points);
    // Needs the same points as the samples: the axis scaling reads these bounds and not the curve.
    curve->KeepBounds(points);
    curve->sampleIds = std::move(ids);
    curve->attach(m_chart);

    if (HasRight(15) && cbShowEDDMarks->isChecked()) {
        // Dubious records get no mark, even when the box for dubious data lets them into the
        // curve.
        for (const GWLElevationRecord& r : levels.records)
            if (r.IsEDD > 0 && r.IsDubious == 0)
                curve->AddValueMarker(r.RecordId, r.MeasurementDateTime / 1000.0, r.GWLElevation * f,
                                      XPlotCurve::PlainCross);
    }
    return curve;
}

// Returns null, with nothing added to curves, when the well is unknown, has no records or has none
// that pass the data flags.
XPlotCurve* XWLViewerDialog::AddCurve(QString id)
{
    MarkModified();
    ZStationData* data = Data();
    if (!data || !m_chart || !Well(id))
        return nullptr;
    const QSharedPointer<DBGWLElevationData> levels = data->GetGWLElevationData(id, false);
    if (!levels)
        return nullptr;
    XPlotCurve* curve = BuildLevelCurve(id, *levels, false);
    if (!curve)
        return nullptr;
    if (const DBGWLByTimePeriodData* stored = XWellsState::Current().StoredLevels()) {
        const WellData* well = Well(id);
        const double f = well ? ZStationData::LengthUnitFactor(*well) : 1.0;
        // At most one highlight for a curve: the search ends at the well's first stored record.
        for (const GWLByTimePeriodRecord& r : stored->records) {
            if (QString::number(r.WellID) == id) {
                curve->SetHighlightMarker(r.GWLDateTime, r.GWLElevation * f);
                break;
            }
        }
    }
    curves.append(curve);
    return curve;
}

void XWLViewerDialog::PlotCheckedWells(bool replot)
{
    // Named with its class because the overload with the replot argument hides the base's version.
    XWellViewerCore::PlotCheckedWells();
    if (replot && m_chart)
        m_chart->replot();
}

void XWLViewerDialog::PlotCurrentWellCurve(QString id, QSharedPointer<DBGWLElevationData> data)
{
    if (!WantsCurrentWellCurve(id, false))
        return;
    // A caller that already holds the records passes them in; null means they are fetched here.
    if (!data && Data())
        data = Data()->GetGWLElevationData(id, false);
    if (!data)
        return;
    MarkModified();
    XPlotCurve* curve = BuildLevelCurve(id, *data, true);
    if (!curve)
        return;
    focusCurve = curve;
    const QwtScaleDiv& left = m_chart->axisScaleDiv(QwtPlot::yLeft);
    // The cast holds because BuildLevelCurve creates nothing but LevelCurve objects.
    const QRectF bounds = static_cast<LevelCurve*>(curve)->allBounds;
    const double range = bounds.top() - bounds.bottom();
    // The axes stay as they are unless the new curve fits them badly. An axis from 100 to 102
    // spans 2, so a curve from 90 to 120, a range of 30, exceeds ten times that and rescales.
    if (curves.isEmpty() || range > 10 * std::fabs(left.upperBound() - left.lowerBound())) {
        RescaleAndReplot();
    } else if (curve->dataSize() > 0 &&
               (bounds.bottom() > left.upperBound() || bounds.top() < left.lowerBound())) {
        RescaleAndReplot();
    }
}

void XWLViewerDialog::RemoveCurves(QStringList ids)
{
    DeleteListedCurves(ids);
}

bool XWLViewerDialog::SelectCurve(QString id)
{
    MarkModified();
    if (!m_chart || !m_chart->zoomer)
        return false;
    return m_chart->SelectCurve(FindCurve(id));
}

// Merges the bounds of the level curves into one rectangle, with the highest level as top and the
// lowest as bottom, like allBounds. For AllData, or when no period is set, both directions come
// from the samples; otherwise the times are those of the period itself and only the levels come
// from the samples inside it. A direction without data is returned as 0 to 0, as is the whole
// rectangle for an unknown mode.
QRectF XWLViewerDialog::GetDataRect(int mode)
{
    if (mode != CurrentPeriod && mode != AllData && mode != CurrentPeriodToo)
        return QRectF(QPointF(0, 0), QPointF(0, 0));
    double startMs = 0, endMs = 0;
    const bool window = mode != AllData && XChartContext::Current().CurrentTimePeriod(&startMs, &endMs);
    const double start = startMs / 1000.0, end = endMs / 1000.0;
    double x0 = std::numeric_limits<double>::max(), x1 = std::numeric_limits<double>::lowest();
    double y0 = x0, y1 = x1;
    bool anyX = false, anyY = false;
    auto widen = [&](XPlotCurve* plain) {
        // Null pointers, curves of another type and curves without samples leave the bounds alone.
        auto* curve = dynamic_cast<LevelCurve*>(plain);
        if (!curve || !curve->anyData)
            return;
        if (!window) {
            x0 = qMin(x0, curve->allBounds.left());
            x1 = qMax(x1, curve->allBounds.right());
            y0 = qMin(y0, curve->allBounds.bottom());
            y1 = qMax(y1, curve->allBounds.top());
            anyX = anyY = true;
            return;
        }
        // Exact comparison works here, as both sides are the same milliseconds divided by 1000.
        // The new bounds are kept in the curve, so the next call for this period skips the walk.
        if (!curve->periodKnown || curve->periodStart != start || curve->periodEnd != end) {
            // Built under another period: its bounds there are found once.
            QVector<QPointF> points;
            points.reserve(int(curve->dataSize()));
            // LevelCurve keeps only bounds, so the points are read back from the curve's own
            // samples.
            for (size_t i = 0; i < curve->dataSize(); ++i)
                points << curve->sample(int(i));
            curve->periodStart = start;
            curve->periodEnd = end;
            curve->periodKnown = true;
            curve->BoundsInPeriod(points);
        }
        // Without this test a curve lying wholly outside the period would set anyY, and the
        // starting extremes could be returned as levels.
        if (curve->anyInPeriod) {
            y0 = qMin(y0, curve->periodMin);
            y1 = qMax(y1, curve->periodMax);
            anyY = true;
        }
    };
    for (XPlotCurve* curve : qAsConst(curves))
        if (curve && !curve->secondary)
            widen(curve);
    // Not a member of curves, so it is added separately; otherwise the current well could fall
    // outside the axes.
    if (focusCurve)
        widen(focusCurve);
    double left = 0, right = 0;
    if (window) {
        left = start;
        right = end;
    } else if (anyX) {
        left = x0;
        right = x1;
    }
    return QRectF(QPointF(left, anyY ? y1 : 0), QPointF(right, anyY ? y0 : 0));
}

void XWLViewerDialog::UpdateAxisScales()
{
    // The axis choice gets both the levels within the period and those of the whole record.
    ScaleToCurrentPeriod([this](double start, double end) {
        return WLAxisScales::LevelAxes(*Options(), start, end, GetDataRect(CurrentPeriod), GetDataRect(AllData));
    });
}

// --- The control table's events --------------------------------------------------------

XWellViewerParts::StyleColumns XWLViewerDialog::StyleColumnsOf()
{
    XWellViewerParts::StyleColumns c = BaseStyleColumns();
    // Pen and symbol are set while a curve is built, so a changed style is shown by removing the
    // curve and plotting it again.
    c.redraw = [this](const QString& id) {
        RemoveCurve(id);
        return PlotWellCurve(id);
    };
    c.symbolCurve = [this](const QString& id) { return FindCurve(id); };
    return c;
}

void XWLViewerDialog::PopulateData(QString WellID, bool enforce)
{
    // enforce lifts the check that skips the well already shown, for callers whose options or
    // period changed while the well did not. The model and the station data are needed either way.
    if (!enforce && (!m_dataModel || WellID.isEmpty() || WellID == m_currentSite))
        return;
    if (!m_dataModel || !Data())
        return;
    WaitCursor cursor;
    const QSharedPointer<DBGWLElevationData> levels = Data()->GetGWLElevationData(WellID, false);
    if (!levels)
        return;
    m_headerLabel->setText(XWellViewerParts::DataHeaderText(WellID, Data()));
    m_dataModel->Populate(levels, *Options());
    // The old curve goes first, because focusCurve holds a single curve and is overwritten by the
    // next one.
    RemoveCurrentWellCurve();
    PlotCurrentWellCurve(WellID, levels);
    if (m_chart)
        m_chart->replot();
}

void XWLViewerDialog::ReplotCurve(int WellID)
{
    const QString id = QString::number(WellID);
    const WellData* well = Well(id);
    // A selected well has its curve rebuilt among the table's curves; any other well can only be
    // on the chart as the current well's curve, so that one is replaced.
    if (well && well->IsSelected) {
        RemoveCurve(id);
        PlotWellCurve(id);
    } else {
        RemoveCurrentWellCurve();
        if (m_chart)
            m_chart->replot();
        PlotCurrentWellCurve(id, QSharedPointer<DBGWLElevationData>());
    }
    SelectCurve(id);
    if (m_chart)
        m_chart->replot();
}

void XWLViewerDialog::ReplotForDataFlags()
{
    // Both kinds of curve are rebuilt, since the flags decide which records become samples and
    // marks.
    RemoveAllCurves();
    PlotCheckedWells(true);
    RemoveCurrentWellCurve();
    PlotCurrentWellCurve(m_currentSite, QSharedPointer<DBGWLElevationData>());
    if (!m_currentSite.isEmpty())
        SelectCurve(m_currentSite);
}

void XWLViewerDialog::ShowDubiousDataClicked()
{
    // Stored so that BuildViewer can set the box when the viewer is next opened; the curves read
    // the box itself.
    Options()->showDubious = cbShowDubiousData->isChecked();
    ReplotForDataFlags();
}

void XWLViewerDialog::ShowEDDMarksClicked()
{
    Options()->showEDDMarks = cbShowEDDMarks->isChecked();
    ReplotForDataFlags();
}

void XWLViewerDialog::ShowDynamicWLClicked()
{
    Options()->showDynamicWL = cbShowDynamicWL->isChecked();
    ReplotForDataFlags();
}

void XWLViewerDialog::TimePeriodChanged()
{
    WaitCursor cursor;
    SetControlTableHeaders();
    PopulateControlTable();
    // Building the curves again also gives each one its bounds within the new period, before the
    // axes are rescaled below.
    RemoveAllCurves();
    RemoveCurrentWellCurve();
    PlotCheckedWells(true);
    PlotCurrentWellCurve(m_currentSite, QSharedPointer<DBGWLElevationData>());
    chartOptions& o = *Options();
    // The title is changed in the stored options and then set on the axis; one that already names
    // the right unit is left as it is.
    if (XWellsState::Current().unitSystem == 2)
        o.yTitle.replace(QStringLiteral("[ft]"), QStringLiteral("[m]"));
    else
        o.yTitle.replace(QStringLiteral("[m]"), QStringLiteral("[ft]"));
    if (m_chart) {
        m_chart->setAxisTitle(QwtPlot::yLeft, o.yTitle);
        RescaleAndReplot();
        // The old profile is cleared before the new one is drawn, so the two do not overlap.
        RemoveExtraItems();
        DrawWellProfile(m_currentSite);
        m_chart->replot();
    }
    // Enforced, as the current well is still the same and the call would otherwise return at once.
    PopulateData(m_currentSite, true);
}

void XWLViewerDialog::Options_Clicked()
{
    chartOptions& o = *Options();
    if (!EditChartOptions(o, nullptr))
        return;
    RescaleAndReplot();
    ShowStoredRanges(o);
    // The right axis carries the well profile and has a range and step of its own in the options,
    // apart from the level axis.
    m_chart->setAxisScale(QwtPlot::yRight, o.y0, o.y1, o.yStep);
    RemoveExtraItems();
    DrawWellProfile(m_currentSite);
    m_chart->enableAxis(QwtPlot::yRight, o.displayWellProfile);
    m_chart->replot();
    // The data table is filled using the options too, so it is filled again although the well has
    // not changed.
    PopulateData(m_currentSite, true);
}

void XWLViewerDialog::Export_Clicked()
{
    // The dialog is created in the callback because its window flags are handed over only there;
    // it needs its station item before it is returned.
    ExportReport(XStationWindows::LevelReport, [this](Qt::WindowFlags flags) {
        auto* dialog = new XGroundwaterLevelReportDialog(this, flags);
        dialog->SetStationItem(m_item);
        return dialog;
    });
}

void XWLViewerDialog::WellCollectionNameChanged(QString, QString newName)
{
    setWindowTitle(QStringLiteral("Groundwater Level Time Series [") + newName + QStringLiteral("]"));
}

