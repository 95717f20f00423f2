/*
 * Draws the flow records of one flow type as curves and lists those of the current station in a
 * table. Records come from the collection through GetFlowData(), are filtered and converted by
 * Samples(), and end up either in a listed curve of a selected station or in the single black
 * focusCurve of a picked station outside the selection. Station rows, labels and styles are left
 * to m_stations. Where the axes may move, the order is to change the curves, rescale, replot and
 * then reset the zoom base, so that the base takes the new axes.
 */
#include "layers/surfacewater/xflowviewerdialog.h"

#include "charts/chartoptions.h"
#include "charts/wlaxisscales.h"
#include "charts/xchartcontext.h"
#include "charts/xplotcurve.h"
#include "charts/xqwtweedingcurvefitter.h"
#include "layers/common/xsitelookupstate.h"
#include "layers/surfacewater/qmflowmodel.h"
#include "layers/surfacewater/xflowplot.h"
#include "layers/surfacewater/xqmflowproxymodel.h"
#include "layers/surfacewater/xswstationitem.h"
#include "layers/surfacewater/xswstationreports.h"
#include "layers/surfacewater/xswviewerstations.h"
#include "layers/surfacewater/zswstationdata.h"
#include "service/dbswflowdata.h"
#include "service/swstationdata.h"

#include <QCoreApplication>
#include <QLabel>

#include <algorithm>
#include <cmath>

// A flow type other than 2 counts as 1, for the base class and for m_flowType alike, so a single
// comparison tells the two apart later on. Without an item nothing is built or connected.
XFlowViewerDialog::XFlowViewerDialog(QWidget* parent, XSWStationItem* item, int flowType, Qt::WindowFlags flags)
    : Shell(parent, item, flowType == 2 ? 2 : 1, QStringLiteral("XFlowViewerDialog"), flags),
      m_flowType(flowType == 2 ? 2 : 1)
{
    if (!item)
        return;
    Build(item);
    ConnectToItem();
}

void XFlowViewerDialog::Register()
{
    using namespace XSWStationWindows;
    // One class serves both viewers; each factory captures its own flow type, so the key under
    // which a window is opened decides what it shows.
    for (int flowType : {1, 2})
        Windows().viewers[flowType == 1 ? StreamFlowViewer : EffluentViewer] =
            [flowType](QWidget* parent, XSWStationItem* item, Qt::WindowFlags flags) -> QWidget* {
            return new XFlowViewerDialog(parent, item, flowType, flags);
        };
}

XFlowViewerDialog::~XFlowViewerDialog()
{
    // Done here, while virtual calls still reach this class's overrides; in the base destructor
    // they no longer would.
    TearDown();
}

chartOptions& XFlowViewerDialog::Options() const
{
    return XFlowPlot::Options(m_item, m_flowType);
}

XFlowPlot* XFlowViewerDialog::Chart() const
{
    // The cast holds because Build() hands the base a factory that creates an XFlowPlot. Before
    // that, a null chart stays null.
    return static_cast<XFlowPlot*>(m_chart);
}

void XFlowViewerDialog::Build(XSWStationItem* item)
{
    // m_ready is set at the end of a build, so a second call leaves the finished window alone.
    if (m_ready || !item)
        return;
    m_item = item;
    BuildPages(0, [this, item](QWidget* page) { return new XFlowPlot(page, item, m_flowType); });

    m_dataModel = new QMFlowModel(this);
    m_proxyModel = new XQMFlowProxyModel(this);
    m_proxyModel->setSourceModel(m_dataModel);
    AddDataTable(m_dataModel, m_proxyModel, m_dataModel->columnWidths, 7, 5);
    // Without right 14 the box starts unchecked, whatever the stored option says. It has to be set
    // before the plotting below, which reads the box to filter the samples.
    cbShowDubiousData->setChecked(HasRight(14) && Options().showDubious);

    // Requests the data of the whole selection in one call, ahead of PlotAllStations(), which asks
    // for the stations one by one.
    if (ZSWStationData* data = Data())
        data->DownloadFlowDataOfSelected();
    PopulateControlTable();
    PlotAllStations(true);
    RescaleAxes();
    ResetZoomBase();
    m_chart->replot();
    if (!m_currentSite.isEmpty()) {
        PopulateData(m_currentSite, true);
        HighlightCurve(m_currentSite);
    }
    RestoreSettings();
    m_ready = true;
    m_listening = true;
}

void XFlowViewerDialog::CreateControlTable(QWidget* page)
{
    m_stations->Build(page);
}

void XFlowViewerDialog::PopulateControlTable()
{
    m_stations->Populate();
}

bool XFlowViewerDialog::FillControlTableRow(int row, const SWStationData& station)
{
    return m_stations->FillRow(row, station);
}

QString XFlowViewerDialog::StationIdOfRow(int row) const
{
    return m_stations->SiteId(row);
}

bool XFlowViewerDialog::IsStationListed(const QString& id) const
{
    return m_stations->IsListed(id);
}

bool XFlowViewerDialog::SelectStationRow(QString id)
{
    return m_stations->SelectRow(id);
}

// --- Curves ----------------------------------------------------------------------------

QVector<QPointF> XFlowViewerDialog::Samples(const DBSWFlowData& data, int flowType, bool showDubious, double factor)
{
    // Keeps the order of the records. The x value is in seconds, so a time of 1500 ms becomes 1.5;
    // the y value is already in the display unit.
    QVector<QPointF> points;
    points.reserve(data.Records.size());
    for (const FlowRecord& r : data.Records)
        if (r.FlowTypeID == flowType && (showDubious || r.IsDubious == 0))
            points.append(QPointF(r.MeasurementDateTime / 1000.0, r.FlowValue * factor));
    return points;
}

double XFlowViewerDialog::UnitFactor(const QString& id, const DBSWFlowData& data) const
{
    // The station's own units: its record when the collection holds it.
    const SWStationData* station = m_stations->Station(id);
    const int unitSystem = XSiteLookupState::Current().unitSystem;
    if (station)
        return QMFlowModel::UnitFactor(station->StreamFlowUnitID, station->EffluentUnitID, m_flowType, unitSystem);
    // A station the collection doesn't hold has no unit ids to go by, so the factor comes from the
    // flow data itself.
    return QMFlowModel::UnitFactor(data, m_flowType);
}

// Adds a curve without looking for one the station already has, so a redraw must remove the old
// curve first, as ReplotCurve() does. Returns null, with nothing added, when there is no
// collection, chart or flow data, or when the filter leaves no sample.
XPlotCurve* XFlowViewerDialog::PlotStation(QString id)
{
    MarkModified();
    ZSWStationData* data = Data();
    if (!data || !m_chart)
        return nullptr;
    const QSharedPointer<DBSWFlowData> flows = data->GetFlowData(id);
    if (!flows)
        return nullptr;
    // Blue lines and symbol code 0 remain for a station that m_stations can't find.
    QColor line = Qt::blue, fill = Qt::blue;
    int code = 0;
    if (SWStationData* station = m_stations->Station(id)) {
        const XSWViewerStations::Style style = XSWViewerStations::StyleOf(*station, m_flowType);
        line = *style.line;
        fill = *style.fill;
        code = *style.symbol;
    }
    const QVector<QPointF> points = Samples(*flows, m_flowType, cbShowDubiousData->isChecked(), UnitFactor(id, *flows));
    if (points.isEmpty())
        return nullptr;
    auto* curve = new XPlotCurve(id);
    curve->pickable = true;
    curve->setPen(QPen(line, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    curve->setSymbol(XSWViewerStations::MakeSymbol(code, line, fill, WLAxisScales::NewCurveSymbolSize(Options().symbolSize)));
    curve->setSamples(points);
    curve->setStyle(QwtPlotCurve::Lines);
    curve->attach(m_chart);
    auto* fitter = new XQwtWeedingCurveFitter(2.0);
    // The curve takes ownership of the fitter. Qwt applies it only with the Fitted attribute set
    // and the Lines style, so these settings belong together.
    curve->setCurveFitter(fitter);
    curve->setCurveAttribute(QwtPlotCurve::Fitted, true);
    curves.append(curve);
    return curve;
}

void XFlowViewerDialog::PlotAllStations(bool replot)
{
    ZSWStationData* data = Data();
    if (!data)
        return;
    for (auto it = data->stations.begin(); it != data->stations.end(); ++it) {
        // The on switch is looked up for this viewer's flow type; being selected and shown isn't
        // enough to get a curve.
        if (it->IsSelected && it->IsShown && *XSWViewerStations::StyleOf(*it, m_flowType).on)
            PlotStation(QString::number(it->SWStationID));
    }
    if (replot && m_chart)
        m_chart->replot();
}

// Draws the black curve of a station outside the selection. It does nothing while a focusCurve
// exists, so a caller that wants a new one calls RemoveFocusCurves() first. The flows may be null,
// in which case they are taken from the collection.
void XFlowViewerDialog::PlotPickedStation(QString id, QSharedPointer<DBSWFlowData> flows)
{
    if (focusCurve || id.isEmpty() || !m_chart)
        return;
    const SWStationData* station = m_stations->Station(id);
    if (station && station->IsSelected)
        return;
    if (!flows && Data())
        flows = Data()->GetFlowData(id);
    if (!flows)
        return;
    MarkModified();
    const QVector<QPointF> points = Samples(*flows, m_flowType, cbShowDubiousData->isChecked(), UnitFactor(id, *flows));
    if (points.isEmpty())
        return;
    auto* curve = new XPlotCurve(id);
    // This curve can't be picked and isn't added to the listed curves, so the restyling in
    // Options_Clicked() passes it by.
    curve->pickable = false;
    curve->setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    curve->setSamples(points);
    curve->setStyle(QwtPlotCurve::Lines);
    curve->attach(m_chart);
    curve->setCurveFitter(new XQwtWeedingCurveFitter(2.0));
    curve->setCurveAttribute(QwtPlotCurve::Fitted, true);
    focusCurve = curve;
    // The axes stay when the curve fits into what they show.
    if (!XSWViewerStations::KeepsLeftAxis(curve, m_chart, !curves.isEmpty())) {
        // The replot puts the new scales into effect, so the zoom base is reset after it and not
        // before.
        RescaleAxes();
        m_chart->replot();
        ResetZoomBase();
        m_chart->zoomer->updateScrollBars();
    }
}

void XFlowViewerDialog::RescaleAxes()
{
    // The base supplies the start and end of the period and applies the scales. The data extents
    // of the period and of all data both go in.
    ScaleToCurrentPeriod([this](double start, double end) {
        return WLAxisScales::LevelAxes(Options(), start, end, GetDataRect(CurrentPeriod), GetDataRect(AllData));
    });
}

XPlotCurve* XFlowViewerDialog::FindCurve(const QString& id) const
{
    return FindListedCurve(id);
}

void XFlowViewerDialog::RemoveCurve(QString id)
{
    RemoveCurves({id});
}

void XFlowViewerDialog::RemoveCurves(QStringList ids)
{
    MarkModified();
    DeleteListedCurves(ids);
}

bool XFlowViewerDialog::HighlightCurve(QString id)
{
    // With no current station nothing is highlighted, whatever id is passed.
    if (!m_chart || m_currentSite.isEmpty())
        return false;
    MarkModified();
    XPlotCurve* curve = FindCurve(id);
    if (curve) {
        // Attaching again puts the curve behind its equals in the plot's drawing order, so it is
        // painted last and lies on top of curves with the same z value. The caller has to replot
        // to show it.
        curve->detach();
        curve->attach(m_chart);
    }
    SelectInZoomer(curve);
    return curve != nullptr;
}

void XFlowViewerDialog::ReplotCurve(int StationID)
{
    const QString id = QString::number(StationID);
    // Removed before the checks, so a station that was deselected or switched off loses its curve,
    // and one that is still on doesn't get a second.
    RemoveCurve(id);
    if (SWStationData* station = m_stations->Station(id))
        if (station->IsSelected && *XSWViewerStations::StyleOf(*station, m_flowType).on)
            PlotStation(id);
    // The black curve of a station outside the selection follows as well.
    if (focusCurve && focusCurve->titleText == id) {
        // PlotPickedStation() returns at once while a focusCurve exists, so the old one has to go
        // first. If the station has been selected meanwhile, no black curve comes back.
        RemoveFocusCurves();
        PlotPickedStation(id, {});
    }
    HighlightCurve(id);
    if (m_chart)
        m_chart->replot();
}

void XFlowViewerDialog::RescaleAndReplot()
{
    RescaleAxes();
    ReplotAndResetZoom();
}

// --- The collection's calls --------------------------------------------------------------

bool XFlowViewerDialog::AddStation(const SWStationData& station)
{
    return m_stations->AddRow(station);
}

void XFlowViewerDialog::AddStations(QStringList ids)
{
    AddListedStations(QStringLiteral("Downloading flow data..."), ids);
    RescaleAndReplot();
}

bool XFlowViewerDialog::RemoveStation(QString id, bool drop)
{
    return RemoveStations({id}, drop);
}

bool XFlowViewerDialog::RemoveStations(QStringList ids, bool drop)
{
    RemoveListedStations(ids, drop);
    // The black curve belongs to the current station, so it stays when only other stations are
    // removed.
    if (ids.contains(m_currentSite))
        RemoveFocusCurves();
    return true;
}

void XFlowViewerDialog::RemoveStationsKeepData(QStringList ids)
{
    RemoveStationsKeepingData(ids, [this] { RescaleAndReplot(); });
}

void XFlowViewerDialog::DropStationData(const QString& id)
{
    // Only the cached flow records go; the station itself stays in the collection.
    if (ZSWStationData* data = Data())
        data->flowCache.remove(id);
}

void XFlowViewerDialog::ClearDataTable()
{
    if (m_dataModel)
        m_dataModel->LoadRecords({}, Options());
    ClearStationLabel();
}

// --- Picks and the data table ------------------------------------------------------------

void XFlowViewerDialog::EmitPick(const QString& id)
{
    // Both overloads are emitted, for listeners that take the id as a number and those that take
    // it as text. An id that isn't a number goes out as 0 in the first.
    emit FeaturePickedSignal(id.toInt(), CallerId());
    emit FeaturePickedSignal(id, CallerId());
}

void XFlowViewerDialog::PopulateData(QString id, bool enforce)
{
    // Without enforce, the station already shown isn't loaded again. Callers pass true when the id
    // is the same but its display must be renewed, as after a change of options. An empty id is
    // refused either way, by this test or the next.
    if (!enforce && (!m_dataModel || id.isEmpty() || id == m_currentSite))
        return;
    ZSWStationData* data = Data();
    if (!m_dataModel || !data || id.isEmpty())
        return;
    XSWViewerStations::WaitCursor cursor;
    const QSharedPointer<DBSWFlowData> flows = data->GetFlowData(id);
    // Returning here leaves the header, the current station and the table as they were.
    if (!flows)
        return;
    m_headerLabel->setText(m_stations->Label(id));
    m_currentSite = id;
    // The black curve first: when it rescales the chart, the table lists
    // the new time axis.
    RemoveFocusCurves();
    PlotPickedStation(id, flows);
    m_dataModel->LoadRecords(flows, Options());
}

// --- Buttons, options, period ------------------------------------------------------------

void XFlowViewerDialog::ShowDubiousDataClicked()
{
    // Build() reads this option when a viewer opens; the curves below are filtered by the box
    // itself.
    Options().showDubious = cbShowDubiousData->isChecked();
    // Samples() filters while it copies the records, so existing curves can't be switched over and
    // are made anew.
    RemoveAllCurves();
    PlotAllStations(true);
    RemoveFocusCurves();
    PlotPickedStation(m_currentSite, {});
    RescaleAxes();
    m_chart->replot();
    ResetZoomBase();
    m_chart->zoomer->updateScrollBars();
    SelectInZoomer(FindCurve(m_currentSite));
}

void XFlowViewerDialog::TimePeriodChanged()
{
    if (!m_chart)
        return;
    XSWViewerStations::WaitCursor cursor;
    RemoveAllCurves();
    RemoveFocusCurves();
    PlotAllStations(true);
    PlotPickedStation(m_currentSite, {});
    chartOptions& o = Options();
    // The curves drawn above already use the factor of the current unit system. The title must
    // name the same unit before ApplyOptions() hands it to the chart.
    o.yTitle = XFlowPlot::TitleForUnitSystem(o.yTitle, m_flowType, XSiteLookupState::Current().unitSystem);
    m_chart->ApplyOptions(o, QStringLiteral("Helvetica"));
    RescaleAxes();
    m_chart->replot();
    ResetZoomBase();
    if (!m_currentSite.isEmpty())
        PopulateData(m_currentSite, true);
    HighlightCurve(m_currentSite);
    // Replots once more because the calls above may have replaced the black curve and moved the
    // highlighted one to the top.
    m_chart->replot();
}

void XFlowViewerDialog::Options_Clicked()
{
    chartOptions& o = Options();
    // A false result leaves the curves, axes and table untouched.
    if (!EditChartOptions(o, Qt::WindowTitleHint | Qt::WindowSystemMenuHint))
        return;
    // Existing curves take the options' size rule; new ones their own.
    const int size = WLAxisScales::OptionsSymbolSize(o.symbolSize);
    for (XPlotCurve* curve : qAsConst(curves))
        XSWViewerStations::Restyle(curve, nullptr, nullptr, &size);
    RescaleAxes();
    m_chart->replot();
    ResetZoomBase();
    // Enforced because the station is unchanged while the options its table is loaded with may not
    // be.
    PopulateData(m_currentSite, true);
}

void XFlowViewerDialog::Export_Clicked()
{
    ExportReport(m_flowType == 1 ? XSWStationReports::StreamFlowReport : XSWStationReports::EffluentReport);
}

void XFlowViewerDialog::resizeEvent(QResizeEvent* event)
{
    // Lets events already waiting be handled before the plot is sized. User input is left out, so
    // a click or key can't start another action in the middle of the resize.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    setPlotSize();
    Shell::resizeEvent(event);
}
