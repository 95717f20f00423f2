#include "layers/surfacewater/xflowviewerdialog.h"

#include "charts/chartoptions.h"
#include "charts/hydrographoptiondialog.h"
#include "charts/wlaxisscales.h"
#include "charts/xchartcontext.h"
#include "charts/xplotcurve.h"
#include "charts/xqwtweedingcurvefitter.h"
#include "charts/xtableview.h"
#include "charts/xtablewidget.h"
#include "charts/xtabwidget.h"
#include "charts/xviewersettings.h"
#include "data/xmessagesink.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/surfacewater/qmflowmodel.h"
#include "layers/surfacewater/xflowplot.h"
#include "layers/surfacewater/xqmflowproxymodel.h"
#include "layers/surfacewater/xswstationitem.h"
#include "layers/surfacewater/xswstationreports.h"
#include "layers/surfacewater/xswviewerstations.h"
#include "layers/surfacewater/zswstationdata.h"
#include "layers/wells/xwellsstate.h"
#include "service/dbswflowdata.h"
#include "service/swstationdata.h"
#include "tree/xtreestate.h"

#include <qwt_scale_div.h>
#include <qwt_symbol.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
void MarkModified()
{
    XTreeState::Current().SetDocumentModified();
}

bool Rights(int right)
{
    return XWellsState::Current().HasRight(right);
}

class WaitCursor
{
public:
    WaitCursor() : m_shown(XSiteItemHost::SetWaitCursor()) {}
    ~WaitCursor() { XSiteItemHost::RestoreCursor(m_shown); }

private:
    bool m_shown;
};
} // namespace

XFlowViewerDialog::XFlowViewerDialog(QWidget* parent, XSWStationItem* item, int flowType, Qt::WindowFlags flags)
    : XDataViewerDialog(parent, flags), m_item(item), m_flowType(flowType == 2 ? 2 : 1)
{
    setObjectName(QStringLiteral("XFlowViewerDialog"));
    setProperty("viewerSettingsGroup", XSWViewerStations::SettingsGroup(m_flowType));
    setSizeGripEnabled(true);
    m_stations = new XSWViewerStations(this, item, m_flowType);
    connect(m_stations, &XSiteViewerTable::pickRequested, this, &XFlowViewerDialog::UpdateDataTable);
    connect(m_stations, &XSiteViewerTable::cellEdited, this, &XFlowViewerDialog::ControlTableValueChanged);
    connect(m_stations, &XSiteViewerTable::styleHeaderClicked, this, &XFlowViewerDialog::ControlTableHeaderClicked);
    if (!item)
        return;
    Build(item);
    connect(this, SIGNAL(FeaturePickedSignal(QString, int)), item, SLOT(FeaturePicked(QString, int)));
    connect(item, &XSWStationItem::FeaturePickedSignal, this, &XFlowViewerDialog::FeaturePicked);
    XSiteViewerTable::ActivatesCollection(this, item);
}

void XFlowViewerDialog::Register()
{
    using namespace XSWStationWindows;
    for (int flowType : {1, 2})
        Windows().viewers[flowType == 1 ? StreamFlowViewer : EffluentViewer] =
            [flowType](QWidget* parent, XSWStationItem* item, Qt::WindowFlags flags) -> QWidget* {
            return new XFlowViewerDialog(parent, item, flowType, flags);
        };
}

XFlowViewerDialog::~XFlowViewerDialog()
{
    closing = true;
    SaveSettings();
    m_stations->PickTimer()->stop();
    if (m_chart && m_chart->zoomer) {
        m_chart->zoomer->selectedCurve = nullptr;
        m_chart->zoomer->selectedSecondaryCurve = nullptr;
    }
}

ZSWStationData* XFlowViewerDialog::Data() const
{
    return m_item ? m_item->StationData() : nullptr;
}

chartOptions& XFlowViewerDialog::Options() const
{
    return XFlowPlot::Options(m_item, m_flowType);
}

XTableWidget* XFlowViewerDialog::ControlTable() const
{
    return m_stations->ControlTable();
}

void XFlowViewerDialog::Build(XSWStationItem* item)
{
    if (m_built || !item)
        return;
    m_item = item;
    m_currentStation = XSiteItemHost::PickedFeatureId();

    const XSWViewerStations::Pages pages = XSWViewerStations::BuildPages(this, gridLayout, 0, [this] { setPlotSize(); });
    m_splitter = pages.splitter;
    m_chartPage = pages.chartPage;
    m_chart = new XFlowPlot(m_chartPage, item, m_flowType);
    plot = m_chart;
    static_cast<XSWStationZoomer*>(m_chart->zoomer)->rescale = [this] { RescaleAxes(); };
    pages.chartLayout->addWidget(m_chart, 0, 0);
    CreateControlTable(pages.stationsPage);

    m_dataModel = new QMFlowModel(this);
    m_proxyModel = new XQMFlowProxyModel(this);
    m_proxyModel->setSourceModel(m_dataModel);
    m_dataTable = XSWViewerStations::AddDataPage(pages.lowerTabs, m_proxyModel, m_dataModel->columnWidths, 7, 5,
                                                 &m_stationLabel);
    cbShowDubiousData->setVisible(Rights(14));
    cbShowDubiousData->setChecked(Rights(14) && Options().showDubious);
    connect(m_dataModel, &XBaseTableModel::TimeSeriesDataChanged, this, &XFlowViewerDialog::ReplotCurve);

    if (ZSWStationData* data = Data())
        data->DownloadFlowDataOfSelected();
    PopulateControlTable();
    PlotAllStations(true);
    RescaleAxes();
    ResetZoomBase();
    m_chart->replot();
    if (!m_currentStation.isEmpty()) {
        PopulateData(m_currentStation, true);
        HighlightCurve(m_currentStation);
    }
    RestoreViewerSettings(this, m_splitter, ControlTable()->horizontalHeader(), m_dataTable->horizontalHeader());
    m_built = true;
    m_ready = true;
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
    const int unitSystem = XWellsState::Current().unitSystem;
    if (station)
        return QMFlowModel::UnitFactor(station->StreamFlowUnitID, station->EffluentUnitID, m_flowType, unitSystem);
    return QMFlowModel::UnitFactor(data, m_flowType);
}

XPlotCurve* XFlowViewerDialog::PlotStation(QString id)
{
    MarkModified();
    ZSWStationData* data = Data();
    if (!data || !m_chart)
        return nullptr;
    const QSharedPointer<DBSWFlowData> flows = data->GetFlowData(id);
    if (!flows)
        return nullptr;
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
        if (it->IsSelected && it->IsShown && *XSWViewerStations::StyleOf(*it, m_flowType).on)
            PlotStation(QString::number(it->SWStationID));
    }
    if (replot && m_chart)
        m_chart->replot();
}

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
        RescaleAxes();
        m_chart->replot();
        ResetZoomBase();
        m_chart->zoomer->updateScrollBars();
    }
}

void XFlowViewerDialog::RescaleAxes()
{
    if (!m_chart)
        return;
    MarkModified();
    double startMs = 0, endMs = 0;
    XChartContext::Current().CurrentTimePeriod(&startMs, &endMs);
    const WLAxisScales::Axes a = WLAxisScales::LevelAxes(Options(), startMs / 1000.0, endMs / 1000.0,
                                                         GetDataRect(CurrentPeriod), GetDataRect(AllData));
    m_chart->setAxisScale(QwtPlot::xBottom, a.xMin, a.xMax, a.xStepDays * 86400.0);
    m_chart->setAxisScale(QwtPlot::yLeft, a.yMin, a.yMax, a.yStep);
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
    if (!m_chart || m_currentStation.isEmpty())
        return false;
    MarkModified();
    XPlotCurve* curve = FindCurve(id);
    if (curve) {
        curve->detach();
        curve->attach(m_chart);
    }
    SelectInZoomer(curve);
    return curve != nullptr;
}

void XFlowViewerDialog::SelectInZoomer(XPlotCurve* curve)
{
    XSWViewerStations::SelectCurve(m_chart, curve);
}

void XFlowViewerDialog::ReplotCurve(int StationID)
{
    const QString id = QString::number(StationID);
    RemoveCurve(id);
    if (SWStationData* station = m_stations->Station(id))
        if (station->IsSelected && *XSWViewerStations::StyleOf(*station, m_flowType).on)
            PlotStation(id);
    // The black curve of a station outside the selection follows as well.
    if (focusCurve && focusCurve->titleText == id) {
        RemoveFocusCurves();
        PlotPickedStation(id, {});
    }
    HighlightCurve(id);
    if (m_chart)
        m_chart->replot();
}

bool XFlowViewerDialog::ZoomedIn() const
{
    return XSWViewerStations::ZoomedIn(m_chart);
}

void XFlowViewerDialog::ResetZoomBase()
{
    XSWViewerStations::ResetZoomBase(m_chart);
}

void XFlowViewerDialog::RescaleAndReplot()
{
    RescaleAxes();
    ReplotAndResetZoom();
}

// --- The collection's calls --------------------------------------------------------------

bool XFlowViewerDialog::AddStationById(QString id)
{
    SWStationData* station = m_stations->Station(id);
    if (!station || IsStationListed(id))
        return false;
    m_ready = false;
    MarkModified();
    const bool added = AddStation(*station);
    if (added && *XSWViewerStations::StyleOf(*station, m_flowType).on) {
        if (Data())
            Data()->GetFlowData(id);
        PlotStation(id);
    }
    m_ready = true;
    return added;
}

bool XFlowViewerDialog::AddStation(const SWStationData& station)
{
    return m_stations->AddRow(station);
}

void XFlowViewerDialog::AddStations(QStringList ids)
{
    m_stations->AddWithProgress(QStringLiteral("Downloading flow data..."), ids,
                                [this](const QString& id) { AddStationById(id); });
    RescaleAndReplot();
}

bool XFlowViewerDialog::RemoveControlTableRow(QString id)
{
    return m_stations->RemoveRow(id);
}

bool XFlowViewerDialog::RemoveStation(QString id, bool drop)
{
    return RemoveStations({id}, drop);
}

bool XFlowViewerDialog::RemoveStations(QStringList ids, bool drop)
{
    MarkModified();
    m_stations->RemoveRows(ids);
    if (drop && Data())
        for (const QString& id : qAsConst(ids))
            Data()->flowCache.remove(id);
    RemoveCurves(ids);
    if (ids.contains(m_currentStation))
        RemoveFocusCurves();
    return true;
}

void XFlowViewerDialog::RemoveStationsKeepData(QStringList ids)
{
    if (ControlTable())
        ControlTable()->hide();
    XSiteItemHost::ProcessEvents();
    m_stations->RemoveRows(ids);
    RemoveCurves(ids);
    RescaleAndReplot();
    if (ControlTable())
        ControlTable()->show();
    XSiteItemHost::ProcessEvents();
}

void XFlowViewerDialog::SyncWithCollection()
{
    ZSWStationData* data = Data();
    if (!m_built || !data)
        return;
    m_built = false;
    for (const QString& id : m_stations->ListedStations())
        if (!IsStationListed(id))
            AddStationById(id);
    QStringList gone;
    for (int row = 0; row < (ControlTable() ? ControlTable()->rowCount() : 0); ++row) {
        const QString id = StationIdOfRow(row);
        if (!m_stations->IsListedInCollection(id))
            gone << id;
    }
    if (!gone.isEmpty()) {
        MarkModified();
        m_stations->RemoveRows(gone);
        for (const QString& id : qAsConst(gone))
            data->flowCache.remove(id);
        RemoveCurves(gone);
    }
    m_built = true;
    RescaleAxes();
    ReplotAndResetZoom();
}

void XFlowViewerDialog::ClearDataTable()
{
    if (m_dataModel)
        m_dataModel->LoadRecords({}, Options());
    if (m_stationLabel)
        m_stationLabel->setText(QString());
}

// --- Control table -------------------------------------------------------------------------

void XFlowViewerDialog::ControlTableValueChanged(int row, int column)
{
    MarkModified();
    if (!m_built || !m_chart)
        return;
    const QString id = StationIdOfRow(row);
    SWStationData* station = m_stations->Station(id);
    if (!station || !m_stations->ReadCell(row, column))
        return;
    const XSWViewerStations::Style style = XSWViewerStations::StyleOf(*station, m_flowType);
    switch (column) {
    case 0:
        if (*style.on)
            SelectInZoomer(PlotStation(id));
        else
            RemoveCurve(id);
        if (ZoomedIn()) {
            m_chart->replot();
        } else {
            RescaleAxes();
            ResetZoomBase();
            m_chart->replot();
        }
        break;
    case 1:
        if (*style.on) {
            RemoveCurve(id);
            SelectInZoomer(PlotStation(id));
            m_chart->replot();
        }
        break;
    case 2:
        if (*style.on)
            XSWViewerStations::Restyle(FindCurve(id), style.symbol, nullptr, nullptr);
        m_chart->replot();
        break;
    case 3:
        if (*style.on)
            XSWViewerStations::Restyle(FindCurve(id), nullptr, style.fill, nullptr);
        m_chart->replot();
        break;
    default:
        break;
    }
}

void XFlowViewerDialog::ControlTableHeaderClicked(int column)
{
    QColor colour;
    int code = 0;
    const QStringList ids = m_stations->RestyleAll(column, &colour, &code);
    if (ids.isEmpty() || !m_chart)
        return;
    MarkModified();
    for (const QString& id : ids) {
        SWStationData* station = m_stations->Station(id);
        const bool on = station && *XSWViewerStations::StyleOf(*station, m_flowType).on;
        if (column == 1 && on) {
            RemoveCurve(id);
            SelectInZoomer(PlotStation(id));
        } else if (column == 2) {
            XSWViewerStations::Restyle(FindCurve(id), &code, nullptr, nullptr);
        } else if (column == 3) {
            XSWViewerStations::Restyle(FindCurve(id), nullptr, &colour, nullptr);
        }
    }
    m_chart->replot();
}

// --- Picks and the data table ------------------------------------------------------------

void XFlowViewerDialog::UpdateDataTable()
{
    const QString id = m_stations->CurrentSiteId();
    if (id.isEmpty() || !m_ready)
        return;
    m_currentStation = id;
    PopulateData(id, true);
    HighlightCurve(id);
    if (m_chart)
        m_chart->replot();
    emit FeaturePickedSignal(id.toInt(), CallerId());
    emit FeaturePickedSignal(id, CallerId());
}

void XFlowViewerDialog::FeaturePicked(int SWStationId, int CallerID)
{
    if (CallerID == CallerId() || !m_ready || closing)
        return;
    m_currentStation = QString::number(SWStationId);
    PopulateData(m_currentStation, true);
    if (!ZoomedIn()) {
        RescaleAxes();
        ResetZoomBase();
    }
    if (m_chart && m_chart->zoomer)
        m_chart->zoomer->updateScrollBars();
    HighlightCurve(m_currentStation);
    {
        XSiteViewerTable::Hold held(m_stations);
        SelectStationRow(m_currentStation);
    }
    if (m_chart)
        m_chart->replot();
}

void XFlowViewerDialog::PopulateData(QString id, bool enforce)
{
    if (!enforce && (!m_dataModel || id.isEmpty() || id == m_currentStation))
        return;
    ZSWStationData* data = Data();
    if (!m_dataModel || !data || id.isEmpty())
        return;
    WaitCursor cursor;
    const QSharedPointer<DBSWFlowData> flows = data->GetFlowData(id);
    if (!flows)
        return;
    m_stationLabel->setText(m_stations->Label(id));
    m_currentStation = id;
    // The black curve first: when it rescales the chart, the table lists
    // the new time axis.
    RemoveFocusCurves();
    PlotPickedStation(id, flows);
    m_dataModel->LoadRecords(flows, Options());
}

// --- Buttons, options, period ------------------------------------------------------------

void XFlowViewerDialog::ShowDubiousDataClicked()
{
    Options().showDubious = cbShowDubiousData->isChecked();
    RemoveAllCurves();
    PlotAllStations(true);
    RemoveFocusCurves();
    PlotPickedStation(m_currentStation, {});
    RescaleAxes();
    m_chart->replot();
    ResetZoomBase();
    m_chart->zoomer->updateScrollBars();
    SelectInZoomer(FindCurve(m_currentStation));
}

void XFlowViewerDialog::TimePeriodChanged()
{
    if (!m_chart)
        return;
    WaitCursor cursor;
    RemoveAllCurves();
    RemoveFocusCurves();
    PlotAllStations(true);
    PlotPickedStation(m_currentStation, {});
    chartOptions& o = Options();
    o.yTitle = XFlowPlot::TitleForUnitSystem(o.yTitle, m_flowType, XWellsState::Current().unitSystem);
    m_chart->ApplyOptions(o, QStringLiteral("Helvetica"));
    RescaleAxes();
    m_chart->replot();
    ResetZoomBase();
    if (!m_currentStation.isEmpty())
        PopulateData(m_currentStation, true);
    HighlightCurve(m_currentStation);
    m_chart->replot();
}

void XFlowViewerDialog::Options_Clicked()
{
    if (!m_chart)
        return;
    HydrographOptionDialog dialog(this, QString(), Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    chartOptions& o = Options();
    dialog.SetData(&o);
    if (dialog.exec() != QDialog::Accepted)
        return;
    MarkModified();
    dialog.GetData(&o);
    m_chart->ApplyOptions(o, QStringLiteral("Arial"));
    if (o.y0 == o.y1)
        o.y1 = o.y0 + 1;
    m_chart->setAxisScale(QwtPlot::xBottom, o.x0, o.x1, o.xStep * 86400.0);
    m_chart->setAxisScale(QwtPlot::yLeft, o.y0, o.y1, o.yStep);
    // Existing curves take the options' size rule; new ones their own.
    const int size = WLAxisScales::OptionsSymbolSize(o.symbolSize);
    for (XPlotCurve* curve : qAsConst(curves))
        XSWViewerStations::Restyle(curve, nullptr, nullptr, &size);
    RescaleAxes();
    m_chart->replot();
    ResetZoomBase();
    PopulateData(m_currentStation, true);
}

void XFlowViewerDialog::Export_Clicked()
{
    if (curves.isEmpty() && !focusCurve) {
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("No data to be exported!"),
                           XWellsState::Current().appTitle);
        return;
    }
    XSWStationReports::Run(m_flowType == 1 ? XSWStationReports::StreamFlowReport : XSWStationReports::EffluentReport,
                           Data(), this);
}

void XFlowViewerDialog::Goto_Clicked()
{
    m_stations->FlyToStation(m_currentStation, true);
}

void XFlowViewerDialog::Panto_Clicked()
{
    m_stations->FlyToStation(m_currentStation, false);
}

void XFlowViewerDialog::setPlotSize()
{
    XSWViewerStations::FitToPage(m_chart, m_chartPage);
}

void XFlowViewerDialog::SaveSettings()
{
    if (!m_built)
        return;
    SaveViewerSettings(this, m_splitter, ControlTable() ? ControlTable()->horizontalHeader() : nullptr,
                       m_dataTable ? m_dataTable->horizontalHeader() : nullptr);
    MarkModified();
}

void XFlowViewerDialog::OK_Clicked()
{
    SaveSettings();
    accept();
    emit dialogClosed();
}

void XFlowViewerDialog::closeEvent(QCloseEvent* event)
{
    SaveSettings();
    event->accept();
    emit dialogClosed();
}

void XFlowViewerDialog::resizeEvent(QResizeEvent* event)
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    setPlotSize();
    XDataViewerDialog::resizeEvent(event);
}
