/*
 * Draws a surface-water collection's flow records and water-parameter results as stacked charts,
 * one curve per station, and opens data tables and reports on the same records. Drawing takes a
 * station id and a chart kind, gets the collection's retriever, turns its records into points, and
 * hands them to the shared curve code, which then fits the axes. Picks go out through the owning
 * item when it can take them and come back to StationPickedSlot. Edits in a data table signal the
 * station id, and RedrawKind replaces that station's curves. The window keeps pointers into the
 * collection, so the collection must outlive their use.
 */
#include "layers/multicharts/quillmeresurfacewatercharts.h"

#include "charts/chartoptions.h"
#include "charts/tableviewdialog.h"
#include "charts/xchart.h"
#include "charts/xtablewidget.h"
#include "data/xutility.h"
#include "layers/common/xsitedownloads.h"
#include "layers/multicharts/addsurfacewaterchart.h"
#include "layers/multicharts/gwchartpoints.h"
#include "layers/multicharts/multichartcurves.h"
#include "layers/multicharts/swchartpoints.h"
#include "layers/surfacewater/qmflowmodel.h"
#include "layers/surfacewater/qmswqmodel.h"
#include "layers/surfacewater/xflowreportdialog.h"
#include "layers/surfacewater/xsurfacewaterstate.h"
#include "layers/surfacewater/xswqreportdialog.h"
#include "layers/surfacewater/xswstationitem.h"
#include "layers/surfacewater/xqmflowproxymodel.h"
#include "layers/surfacewater/xqmswqproxymodel.h"
#include "layers/surfacewater/xswstationwindows.h"
#include "layers/surfacewater/zswstationdata.h"
#include "layers/wells/xwellsstate.h"
#include "service/dbswflowdata.h"
#include "service/dbswqdata.h"

#include <QApplication>
#include <QTableWidgetItem>

namespace {

// The right a user needs for dubious records. It feeds the frame's dubiousAllowed setting, the
// starting state of the check box and whether the data table shows the Dubious column, so the
// three agree.
constexpr int DubiousRight = 14;

using MultiChartCurves::FitAxes;
using MultiChartCurves::Span;
using MultiChartCurves::WaitCursor;

// Anything but EffluentChart (6) counts as stream flow: 5 gives StreamFlow, and so would 4, the
// water-parameter kind. Callers therefore pass flow kinds only.
int FlowTypeOf(int kind)
{
    return kind == QuillmereSurfaceWaterCharts::EffluentChart ? SWChartPoints::Effluent : SWChartPoints::StreamFlow;
}

} // namespace

// Static and given the data as an argument because it runs while the base class is being
// constructed, before m_data is set. The config takes addresses of the collection's own chart
// list, splitter sizes and dubious flag rather than copies. With null data those pointers keep the
// frame's defaults.
XMultiChartWindow::Config QuillmereSurfaceWaterCharts::MakeConfig(ZSWStationData* data)
{
    Config c; // the frame's defaults are this window's
    c.dubiousAllowed = XWellsState::Current().HasRight(DubiousRight);
    if (data) {
        c.charts = &data->chartList;
        c.splitterSizes = &data->chartSplitterSizes;
        c.showDubious = &data->chartShowDubious;
    }
    return c;
}

QuillmereSurfaceWaterCharts::QuillmereSurfaceWaterCharts(QWidget* parent, ZSWStationData* data, QObject* owner,
                                                         Qt::WindowFlags flags)
    : XSiteChartWindow(parent, MakeConfig(data), flags, data ? &data->stations : nullptr), m_data(data), m_owner(owner)
{
}

QuillmereSurfaceWaterCharts::~QuillmereSurfaceWaterCharts() = default;

QString QuillmereSurfaceWaterCharts::TitleFor(const QString& collectionName)
{
    return QStringLiteral("Surface Water Multivariate Chart [") + collectionName + QStringLiteral("]");
}

void QuillmereSurfaceWaterCharts::RegisterChartWindow()
{
    // The collection's item titles, shows and initialises the window.
    XSWStationWindows::Windows().viewers[XSWStationWindows::ChartWindow] =
        [](QWidget* parent, XSWStationItem* item, Qt::WindowFlags flags) -> QWidget* {
        // The item serves twice: its StationData() is the collection to chart, and the item itself
        // becomes the owner that picks travel through. A null item gives a window with neither.
        return new QuillmereSurfaceWaterCharts(parent, item ? item->StationData() : nullptr, item, flags);
    };
}

// --- The collection's stations ---------------------------------------------------

void QuillmereSurfaceWaterCharts::PickSite(const QString& siteId)
{
    // The owner is a plain QObject, so its method is looked up by signature at run time. The
    // string has to be in Qt's normalized form, without spaces or const references, or
    // indexOfMethod returns -1 and the pick goes straight to StationPickedSlot. m_owner is a
    // QPointer and turns null when the item is destroyed, which leads to the same fallback.
    if (m_owner && m_owner->metaObject()->indexOfMethod("FeaturePicked(QString,int)") >= 0)
        QMetaObject::invokeMethod(m_owner, "FeaturePicked", Q_ARG(QString, siteId), Q_ARG(int, -1));
    else
        StationPickedSlot(siteId.toInt());
}

void QuillmereSurfaceWaterCharts::ConnectPickSignal()
{
    // The slot takes just the first int of the signal; Qt drops the second. UniqueConnection keeps
    // a repeated call from connecting twice, which would run the slot twice for one pick.
    if (m_owner && m_owner->metaObject()->indexOfSignal("FeaturePickedSignal(int,int)") >= 0)
        connect(m_owner, SIGNAL(FeaturePickedSignal(int, int)), this, SLOT(StationPickedSlot(int)),
                Qt::UniqueConnection);
}

// Writes columns 3 to 9 of the row and leaves 0 to 2 alone. siteId must already be in the
// collection, since operator[] on the non-const map would add an empty station for an unknown id.
void QuillmereSurfaceWaterCharts::FillSiteColumns(int row, const QString& siteId)
{
    const SWStationData& station = m_data->stations[siteId];
    const XWellsState& state = XWellsState::Current();
    double latitude = 0, longitude = 0;
    // Latitude is filled before longitude here, while the table shows longitude first (column 5)
    // and latitude second (column 6).
    XUtility::MapToGeodetic(station.MapX, station.MapY, QStringLiteral("WGE"), latitude, longitude,
                            QStringLiteral("WGE"));
    auto text = [&](int column, const QString& value) {
        m_ControlTable->setItem(row, column, new QTableWidgetItem(value));
    };
    // Codes below 1 mean no value and give an empty cell. A code the lookup lacks also gives an
    // empty cell, because value() returns a default QString.
    auto name = [](const QMap<QString, QString>& names, int code) {
        return code < 1 ? QString() : names.value(QString::number(code));
    };
    text(3, QString::number(station.SWStationID));
    text(4, station.Name);
    text(5, QString::number(XUtility::Round(longitude, 6), 'f', 6));
    // The fixed format keeps six decimals even for round values, so 30.5 reads 30.500000.
    text(6, QString::number(XUtility::Round(latitude, 6), 'f', 6));
    text(7, name(state.stationGroups.idToName, station.StationGroupID));
    text(8, name(state.stationTypes.idToName, station.StationTypeID));
    text(9, name(state.countyNames, station.CountyID));
}

void QuillmereSurfaceWaterCharts::DrawSiteCurves(const QString& siteId)
{
    UpdateDischargeCurves(siteId, false);
    UpdateWaterParameterCurves(siteId, false);
    UpdateEffluentCurves(siteId, false);
}

void QuillmereSurfaceWaterCharts::DropSiteData(const QString& siteId)
{
    // Shared retrievers: a data table, viewer or report that still holds
    // one keeps it; the collection forgets its own.
    XSiteDownloads::Drop(m_data->flowCache, siteId);
    XSiteDownloads::Drop(m_data->waterParameterCache, siteId);
}

void QuillmereSurfaceWaterCharts::InitializeCharts()
{
    if (m_data) {
        // Signals are blocked so that restoring the stored state does not act like a click by the
        // user. It happens before the base class initialises the charts, so the box already has
        // its state when the first curves are drawn. The stored flag counts only together with the
        // right: a user without it starts unchecked even if the collection says true.
        cbShowDubiousData->blockSignals(true);
        cbShowDubiousData->setChecked(XWellsState::Current().HasRight(DubiousRight) && m_data->chartShowDubious);
        cbShowDubiousData->blockSignals(false);
    }
    XMultiChartWindow::InitializeCharts();
}

void QuillmereSurfaceWaterCharts::RefreshCharts()
{
    WaitCursor wait;
    // Each update removes a station's curves and adds them again, for the charted stations and the
    // current one. Threshold lines, the reset and the highlight follow once the new curves are in
    // place.
    RunAsOneAction([this] {
        for (const QString& id : ChartedAndCurrent()) {
            UpdateDischargeCharts(id.toInt());
            UpdateEffluentCharts(id.toInt());
        }
    });
    if (IsInitialised())
        UpdateThresholdLines();
    ResetClicked();
    HighlightCurrentSite();
}

void QuillmereSurfaceWaterCharts::UpdateCurveStyles()
{
    if (m_data)
        RelabelCurves([this](const QString& id) { return m_data->GetStationLabelByID(id); });
}

// Both pick routes end here, the owner's signal and the direct call from PickSite. An id the
// collection does not hold is ignored, including the 0 that toInt() yields for text that is no
// number.
void QuillmereSurfaceWaterCharts::StationPickedSlot(int stationId)
{
    if (HasSite(QString::number(stationId)))
        PickCurrentSite(QString::number(stationId));
}

// --- Charts -------------------------------------------------------------------------

void QuillmereSurfaceWaterCharts::ConnectChart(XChart* chart)
{
    // The threshold and the measurement method concern water-parameter charts alone, so flow
    // charts get no connections here. UpdateMCL runs again when the value axis moves or the chart
    // changes size. These string-based connections are checked at run time: renaming a signal or
    // slot still compiles, but the connection then fails.
    if (chart->chartType != WaterParameterChart)
        return;
    connect(chart->customPlot->yAxis, SIGNAL(rangeChanged(QCPRange)), this, SLOT(UpdateMCL()));
    connect(chart, SIGNAL(ResizedSignal()), this, SLOT(UpdateMCL()));
    connect(chart, SIGNAL(MeasurementMethodChangedSignal(XChart*, int)), this, SLOT(UpdateSWQChart(XChart*, int)));
}

// Cancelling returns false and leaves the request untouched. The position is not set here, yet
// AddChart reads it from request->index, so the caller supplies it. The dialog's chart type has to
// be one of the ChartKind values 4, 5 or 6; AddChart returns null for anything else.
bool QuillmereSurfaceWaterCharts::AskChartToAdd(const QString& prefix, ChartRequest* request)
{
    AddSurfaceWaterChart dialog(this, prefix);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    request->kind = dialog.GetChartType();
    request->analyteId = dialog.GetAnalyteID();
    return true;
}

XChart* QuillmereSurfaceWaterCharts::AddChart(const ChartRequest& request)
{
    switch (request.kind) {
    case WaterParameterChart: return AddWaterParameterChart(request.index, request.analyteId);
    case DischargeChart: return AddDischargeChart(request.index);
    case EffluentChart: return AddEffluentChart(request.index);
    default: return nullptr;
    }
}

// Creates the chart and, for a water parameter, selects its stored method, but unlike the Add
// methods it neither inserts the chart into the splitter nor draws curves. An unknown stored type
// gives null.
XChart* QuillmereSurfaceWaterCharts::BuildStoredChart(const ComboChart& stored)
{
    switch (stored.chartType) {
    case WaterParameterChart: {
        XChart* chart = CreateParameterChart(QStringLiteral("SWQChart"), WaterParameterChart, stored.analyte);
        SelectMeasurementMethod(chart, stored.measurementMethod);
        return chart;
    }
    case DischargeChart: return CreateChart(QStringLiteral("DischargeChart"), DischargeChart);
    case EffluentChart: return CreateChart(QStringLiteral("EffluentChart"), EffluentChart);
    default: return nullptr;
    }
}

void QuillmereSurfaceWaterCharts::BuildDefaultStack()
{
    AddDischargeChart(0);
}

// The chart goes into the splitter before any drawing because UpdateFlowCurves is not handed the
// new chart: it works on what ChartsOfKind returns. Other charts of the same kind pass through
// that update as well.
XChart* QuillmereSurfaceWaterCharts::AddFlowChart(int kind, int position)
{
    XChart* chart = CreateChart(kind == EffluentChart ? QStringLiteral("EffluentChart")
                                                      : QStringLiteral("DischargeChart"),
                                kind);
    ChartSplitter()->insertWidget(position, chart);
    for (const QString& id : ChartedAndCurrent())
        UpdateFlowCurves(kind, id, true);
    return chart;
}

XChart* QuillmereSurfaceWaterCharts::AddDischargeChart(int position)
{
    return AddFlowChart(DischargeChart, position);
}

XChart* QuillmereSurfaceWaterCharts::AddEffluentChart(int position)
{
    return AddFlowChart(EffluentChart, position);
}

XChart* QuillmereSurfaceWaterCharts::AddWaterParameterChart(int position, const QString& analyteId)
{
    XChart* chart = CreateParameterChart(QStringLiteral("SWQChart"), WaterParameterChart, analyteId);
    ChartSplitter()->insertWidget(position, chart);
    for (const QString& id : ChartedAndCurrent())
        UpdateWaterParameterCurves(id, true);
    SelectCurrentCurve(chart);
    // While the stack is still being initialised the threshold lines are left alone; a chart added
    // later gets its line at once.
    if (IsInitialised())
        UpdateThresholdLines();
    return chart;
}

// --- Points ---------------------------------------------------------------------------

QVector<QPointF> QuillmereSurfaceWaterCharts::FlowPoints(const QString& stationId, int flowType)
{
    if (!HasSite(stationId))
        return {};
    const QSharedPointer<DBSWFlowData> flows = m_data->GetFlowData(stationId);
    if (!flows)
        return {};
    const SWStationData& station = m_data->stations[stationId];
    const XWellsState& state = XWellsState::Current();
    // A unit pair the conversion table lacks keeps the stored values
    // (factor 1) rather than taking the table's -1 marker as a factor.
    const double factor = flowType == SWChartPoints::Effluent
                              ? station.GetEffluentFlowUnitFactor(state.unitSystem, state.unitConversion)
                              : station.GetStreamFlowUnitFactor(state.unitSystem, state.unitConversion);
    return SWChartPoints::FlowPoints(flows->Records, flowType, factor, IncludeDubious());
}

QVector<QPointF> QuillmereSurfaceWaterCharts::GetStreamFlowPoints(const QString& stationId)
{
    return FlowPoints(stationId, SWChartPoints::StreamFlow);
}

QVector<QPointF> QuillmereSurfaceWaterCharts::GetEffluentPoints(const QString& stationId)
{
    return FlowPoints(stationId, SWChartPoints::Effluent);
}

QVector<QPointF> QuillmereSurfaceWaterCharts::GetWaterParameterPoints(const QString& stationId,
                                                                      const QString& analyteId,
                                                                      const QString& methodId)
{
    if (!HasSite(stationId))
        return {};
    // Always fetched again for the analyte asked for; a retriever another
    // chart or a data table holds stays theirs.
    const QSharedPointer<DBSWQData> results = m_data->GetSWQData(stationId, analyteId, true);
    if (!results)
        return {};
    // An empty method id becomes "0", the same substitution DisplayData and ExportData make, so
    // curves, table and report ask for the same method.
    return SWChartPoints::ParameterPoints(results->Records, methodId.isEmpty() ? QStringLiteral("0") : methodId,
                                          IncludeDubious());
}

// --- Curves ---------------------------------------------------------------------------

bool QuillmereSurfaceWaterCharts::AddStationCurve(XChart* chart, const QString& stationId,
                                                  const QVector<QCPGraphData>& points)
{
    const SWStationData& station = m_data->stations[stationId];
    MultiChartCurves::Curve curve;
    curve.siteId = stationId;
    curve.label = m_data->GetStationLabel(station);
    curve.selected = station.IsSelected;
    curve.color = station.ChartColor;
    curve.symbol = station.ChartValue;
    return MultiChartCurves::AddCurve(chart, curve, points, [this](XChart* c) { DisplayData(c); });
}

// Draws one station on the charts of one flow kind. The document is marked changed even when the
// checks below stop the drawing, as they do for an unknown station, one switched off, or a stack
// without such a chart.
void QuillmereSurfaceWaterCharts::UpdateFlowCurves(int kind, const QString& stationId, bool refit)
{
    MarkDocumentChanged();
    const QList<XChart*> charts = ChartsOfKind(kind);
    if (!HasSite(stationId) || SiteOn(stationId) == 0 || charts.isEmpty())
        return;
    // The time span starts from the whole stack, so charts of different kinds can share one time
    // axis.
    Span time = MultiChartCurves::StackTimeSpan(Charts());
    Span value;
    const int unitSystem = XWellsState::Current().unitSystem;
    for (XChart* chart : charts) {
        // Flow charts of a kind show the same quantity, so their value ranges are pooled before
        // fitting. If one chart already spans 0 to 50 and the new points run from 10 to 80,
        // FitAxes receives 0 to 80. A chart whose range was never set is left out, or its
        // placeholder range would widen the result.
        if (chart->yRangeSet)
            value.Add(chart->customPlot->yAxis->range().lower, chart->customPlot->yAxis->range().upper);
        chart->SetYAxisLabel(SWChartPoints::FlowTitle(FlowTypeOf(kind), unitSystem, chart->customPlot->yAxis->label()));
    }
    const QVector<QPointF> points = FlowPoints(stationId, FlowTypeOf(kind));
    for (const QPointF& p : points) {
        time.Add(p.x(), p.x());
        value.Add(p.y(), p.y());
    }
    const QVector<QCPGraphData> data = MultiChartCurves::GraphData(points);
    for (XChart* chart : charts) {
        RefreshVisibleTable(chart);
        if (AddStationCurve(chart, stationId, data))
            FitAxes(chart, time, value, refit);
    }
    YAxisRangeChanged();
}

void QuillmereSurfaceWaterCharts::UpdateDischargeCurves(const QString& stationId, bool refit)
{
    UpdateFlowCurves(DischargeChart, stationId, refit);
}

void QuillmereSurfaceWaterCharts::UpdateEffluentCurves(const QString& stationId, bool refit)
{
    UpdateFlowCurves(EffluentChart, stationId, refit);
}

// Unlike flow charts, each chart here has its own analyte and method, so label, points and value
// span are worked out per chart. Points are fetched once per chart: a station on three parameter
// charts causes three fetches.
void QuillmereSurfaceWaterCharts::UpdateWaterParameterCurves(const QString& stationId, bool refit)
{
    MarkDocumentChanged();
    const QList<XChart*> charts = ChartsOfKind(WaterParameterChart);
    if (!HasSite(stationId) || SiteOn(stationId) == 0 || charts.isEmpty())
        return;
    const XSurfaceWaterState& lookups = XSurfaceWaterState::Current();
    const QList<QPair<QString, QString>> analytes = lookups.Analytes();
    Span time = MultiChartCurves::StackTimeSpan(Charts());
    for (XChart* chart : charts) {
        const QString analyteId = chart->GetAnalyteId();
        QString name;
        // An analyte the lookup does not know leaves its chart as it is, without a new label or
        // curve, and the loop goes on to the next.
        if (!MultiChartCurves::AnalyteName(analytes, analyteId, &name))
            continue;
        // The unit takes two lookups: the analyte's name gives a unit id, and that id gives the
        // unit's name for the axis title.
        const QString unitId = lookups.Name(XSurfaceWaterState::AnalyteUnitIds, name);
        chart->SetYAxisLabel(GWChartPoints::QualityTitle(name, lookups.Name(XSurfaceWaterState::WQUnits, unitId)));
        const QVector<QPointF> points = GetWaterParameterPoints(stationId, analyteId, chart->GetMeasurementMethodId());
        RefreshVisibleTable(chart);
        // A parameter chart's values come from its own points only.
        Span value;
        for (const QPointF& p : points) {
            // The time span is declared outside the loop and keeps growing from chart to chart,
            // while the value span starts empty for each one.
            time.Add(p.x(), p.x());
            value.Add(p.y(), p.y());
        }
        if (AddStationCurve(chart, stationId, MultiChartCurves::GraphData(points)))
            FitAxes(chart, time, value, refit);
    }
    YAxisRangeChanged();
}

void QuillmereSurfaceWaterCharts::UpdateThresholdLines()
{
    DrawThresholdLines(WaterParameterChart);
}

// --- Redraws by kind -----------------------------------------------------------------

void QuillmereSurfaceWaterCharts::RedrawKind(int kind, int stationId)
{
    const QString id = QString::number(stationId);
    if (!HasSite(id))
        return;
    WaitCursor wait;
    for (XChart* chart : ChartsOfKind(kind))
        chart->RemoveGraph(id);
    if (kind == WaterParameterChart)
        UpdateWaterParameterCurves(id, false);
    else
        UpdateFlowCurves(kind, id, false);
    HighlightCurrentSite();
}

void QuillmereSurfaceWaterCharts::UpdateDischargeCharts(int stationId)
{
    RedrawKind(DischargeChart, stationId);
}

void QuillmereSurfaceWaterCharts::UpdateSWQCharts(int stationId)
{
    RedrawKind(WaterParameterChart, stationId);
}

void QuillmereSurfaceWaterCharts::UpdateEffluentCharts(int stationId)
{
    RedrawKind(EffluentChart, stationId);
}

// The method id from the signal is ignored because the update reads the chart's current method
// itself. The update covers the water-parameter charts as a group, not just this one.
void QuillmereSurfaceWaterCharts::UpdateSWQChart(XChart* chart, int)
{
    RedrawChartSites(chart, [this](const QString& id) { UpdateWaterParameterCurves(id, false); });
}

// --- Data tables and exports --------------------------------------------------------

void QuillmereSurfaceWaterCharts::RefreshVisibleTable(XChart* chart)
{
    if (chart->DataTableDialog() && chart->DataTableDialog()->isVisible())
        DisplayData(chart);
}

// Fills the chart's table with the current station's records. The model is created on first use
// and reloaded afterwards. An edit in the table signals a station id to the matching update slot,
// which redraws the curves and, through RefreshVisibleTable, comes back here to reload the same
// model.
void QuillmereSurfaceWaterCharts::DisplayData(XChart* chart)
{
    if (!chart || !RequireCurrentSite())
        return;
    const QString stationId = CurrentSiteId();
    chartOptions options;
    options.itemId = chart->GetMeasurementMethodId();
    if (options.itemId.isEmpty())
        options.itemId = QStringLiteral("0");
    // The name only when the station is charted: the lookup must not add it to the collection.
    const QString stationName = HasSite(stationId) ? m_data->stations.value(stationId).Name : QString();
    QStringList hidden;
    QString label = QStringLiteral("Station ID = [%1]; Station Name =[%2]").arg(stationId, stationName);
    QString title;
    if (chart->chartType == WaterParameterChart) {
        auto* model = qobject_cast<QMSWQModel*>(chart->SourceModel());
        // The cast gives null when the chart has no model yet. Connecting inside this branch ties
        // the signal once per model; connecting on each display would redraw several times for one
        // edit.
        if (!model) {
            model = new QMSWQModel;
            chart->SetDataModels(model, new XQMSWQProxyModel);
            connect(model, &GWTableModel::TimeSeriesDataChanged, this, &QuillmereSurfaceWaterCharts::UpdateSWQCharts);
        }
        model->LoadRecords(m_data->GetSWQData(stationId, chart->GetAnalyteId(), true), options);
        hidden << QStringLiteral("SampleResultID");
        QString analyte;
        MultiChartCurves::AnalyteName(XSurfaceWaterState::Current().Analytes(), chart->GetAnalyteId(), &analyte);
        label += QStringLiteral("; Analyte = [%1]").arg(analyte);
        title = QStringLiteral("Surface Water Parameter");
    } else if (chart->chartType == DischargeChart || chart->chartType == EffluentChart) {
        const bool effluent = chart->chartType == EffluentChart;
        auto* model = qobject_cast<QMFlowModel*>(chart->SourceModel());
        if (!model) {
            model = new QMFlowModel;
            // The flow type is set once, when the model is created and before its first load. That
            // is enough because a chart keeps its kind.
            model->SetFlowType(FlowTypeOf(chart->chartType));
            chart->SetDataModels(model, new XQMFlowProxyModel);
            connect(model, &GWTableModel::TimeSeriesDataChanged, this,
                    effluent ? &QuillmereSurfaceWaterCharts::UpdateEffluentCharts
                             : &QuillmereSurfaceWaterCharts::UpdateDischargeCharts);
        }
        model->LoadRecords(m_data->GetFlowData(stationId), options);
        hidden << QStringLiteral("FlowID");
        title = effluent ? QStringLiteral("Effluent Data") : QStringLiteral("Streamflow/Discharge Data");
    } else {
        return;
    }
    if (!XWellsState::Current().HasRight(DubiousRight))
        hidden << QStringLiteral("Dubious");
    ShowChartDataTable(chart, hidden, label, title);
}

// Blocks until the report dialog closes, and the log line is written whether the user accepted or
// cancelled. Any chart that is not a water-parameter chart takes the flow report, with its type
// from FlowTypeOf.
void QuillmereSurfaceWaterCharts::ExportData(XChart* chart)
{
    if (!chart || !m_data)
        return;
    if (chart->chartType == WaterParameterChart) {
        XSWQReportDialog dialog(this, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        dialog.SetStationData(m_data);
        QString method = chart->GetMeasurementMethodId();
        dialog.initialize(1, 1, QStringList{chart->GetAnalyteId()}, method.isEmpty() ? QStringLiteral("0") : method);
        dialog.exec();
        XUtility::WriteRunTimeLog(QStringLiteral("QuillmereSurfaceWaterCharts::ExportData WQ"));
        return;
    }
    const bool effluent = chart->chartType == EffluentChart;
    // The dialog belongs to whichever window is active, so it opens above that one; with none
    // active it falls back to this window's parent, which may be null.
    XFlowReportDialog dialog(QApplication::activeWindow() ? QApplication::activeWindow() : parentWidget(),
                             Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    dialog.setModal(true);
    dialog.SetStationData(m_data);
    dialog.SetFlowType(FlowTypeOf(chart->chartType));
    dialog.initialize(FlowTypeOf(chart->chartType));
    dialog.exec();
    XUtility::WriteRunTimeLog(effluent ? QStringLiteral("QuillmereSurfaceWaterCharts::ExportData Effluent")
                                       : QStringLiteral("QuillmereSurfaceWaterCharts::ExportData Flow"));
}
