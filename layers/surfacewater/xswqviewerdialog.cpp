/*
 * Charts one analyte's results for the stations of a surface water collection, with an optional
 * flow curve on the right axis and a table of the current station's results. A choice of analyte
 * or method ends in Analyte_Clicked, which fetches the results into the collection's data, stores
 * the choice in the item's chart options and rebuilds curves, table and axes. Curves, highlight
 * and table then read the same fetch through GetStationData. m_currentSite names the station in
 * the table, which is also the one highlighted when it has no curve of its own. Initialize has to
 * build the chart and the models before the slots can do their work.
 */
#include "layers/surfacewater/xswqviewerdialog.h"

#include "charts/chartoptions.h"
#include "charts/getsymbolstyle.h"
#include "charts/wlaxisscales.h"
#include "charts/xchartcontext.h"
#include "charts/xplotcurve.h"
#include "charts/xqwtweedingcurvefitter.h"
#include "charts/xtablewidget.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/common/xsitelookupstate.h"
#include "layers/surfacewater/qmswqmodel.h"
#include "layers/surfacewater/xqmswqproxymodel.h"
#include "layers/surfacewater/xsurfacewaterstate.h"
#include "layers/surfacewater/xswqplot.h"
#include "layers/surfacewater/xswstationitem.h"
#include "layers/surfacewater/xswstationreports.h"
#include "layers/surfacewater/xswviewerstations.h"
#include "layers/surfacewater/zswstationdata.h"
#include "service/dbgetmappedlist.h"
#include "service/dbswflowdata.h"
#include "service/dbswqdata.h"
#include "service/swstationdata.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// A result with this value has no measurement. It is drawn at 0, so the sample keeps its place on
// the time axis without pulling the curve down to -999999.
constexpr double kMissing = -999999.0;
} // namespace

// --- Construction --------------------------------------------------------------------

XSWQViewerDialog::XSWQViewerDialog(QWidget* parent, XSWStationItem* owner, Qt::WindowFlags flags)
    : Shell(parent, owner, XSWViewerStations::WaterParameter, QStringLiteral("XSWQViewerDialog"), flags)
{
    // Qt deletes the list together with the dialog, its parent. After run() it holds the names for
    // the combo box and the map that AnalyteId uses to turn a chosen name back into an id.
    m_analytes = new DBGetMappedList;
    m_analytes->setParent(this);
    m_analytes->useCache = false;
    cbAnalyte->setMaxVisibleItems(30);
    cbLogarithm->hide();
    cbMeasurementMethod->show();
    labelMeasurementMethod->show();
    // The methods in the list's key order, "All" (0) first.
    const XSurfaceWaterState& lists = XSurfaceWaterState::Current();
    cbMeasurementMethod->addItem(QStringLiteral("All"), QStringLiteral("0"));
    // Code "0" is skipped because the row added above already stands for it; otherwise it would be
    // listed twice.
    for (const QString& code : lists.Codes(XSurfaceWaterState::MeasurementMethods))
        if (code != QLatin1String("0"))
            cbMeasurementMethod->addItem(lists.Name(XSurfaceWaterState::MeasurementMethods, code), code);
    // Without an item only the controls exist. m_ready stays false, so a later Initialize with an
    // item can still build the pages.
    if (!owner)
        return;
    Initialize(owner);
    ConnectToItem();
}

XSWQViewerDialog::~XSWQViewerDialog()
{
    // At this point the members still exist and virtual calls still reach this class's overrides;
    // neither holds any more in the base class's destructor.
    TearDown();
}

void XSWQViewerDialog::Register()
{
    // Stores a factory in the shared viewer table, so the code that opens viewers can create this
    // dialog without knowing its class. Calling it again only replaces the entry with an equal
    // one.
    XSWStationWindows::Windows().viewers[XSWStationWindows::WaterParameterViewer] =
        [](QWidget* parent, XSWStationItem* item, Qt::WindowFlags flags) -> QWidget* {
        return new XSWQViewerDialog(parent, item, flags);
    };
}

// Gives a reference, so an assignment such as Options().itemId = method changes the item's stored
// options and not a copy.
chartOptions& XSWQViewerDialog::Options() const
{
    return XSWQPlot::Options(m_item);
}

// The cast relies on Initialize, whose page factory creates XSWQPlot objects. A different plot
// type there would make every use of this pointer undefined.
XSWQPlot* XSWQViewerDialog::Chart() const
{
    return static_cast<XSWQPlot*>(m_chart);
}

// Goes by the displayed name, as the combo box holds no ids. A name the map lacks gives an empty
// id, which ReplotCurve tests before it fetches.
QString XSWQViewerDialog::AnalyteId() const
{
    return m_analytes->nameToId.value(cbAnalyte->currentText());
}

// Runs once: after m_ready is set, another call returns at once. The order counts: m_item comes
// before Options() reads it, the chart before any curve and the models before PopulateData fills
// them.
void XSWQViewerDialog::Initialize(XSWStationItem* owner)
{
    if (m_ready || !owner)
        return;
    m_item = owner;
    chartOptions& o = Options();

    BuildPages(1, [owner](QWidget* page) { return new XSWQPlot(page, owner); });
    controlTable = ControlTable();

    // propertyCode holds the analyte's name, not its id, because Analyte_Clicked stores the combo
    // box text there. If the analyte has no results among these stations any more, the list lacks
    // it and the first entry stays chosen.
    const QString analyte = o.propertyCode;
    UpdateAnalyteList();
    if (!analyte.isEmpty() && m_analytes->names.contains(analyte))
        cbAnalyte->setCurrentIndex(cbAnalyte->findText(analyte));
    m_stations->Populate();

    m_dataModel = new QMSWQModel(this);
    m_proxyModel = new XQMSWQProxyModel(this);
    m_proxyModel->setSourceModel(m_dataModel);
    AddDataTable(m_dataModel, m_proxyModel, m_dataModel->columnWidths, 11, 9);
    cbShowDubiousData->setChecked(false);

    // An auxCurve of 0 means no flow curve, so nothing is downloaded. Otherwise the flows are
    // requested ahead of PopulateData, which draws the current station's flow highlight from them.
    if (o.auxCurve > 0 && Data())
        Data()->DownloadFlowDataOfSelected();
    if (!m_currentSite.isEmpty()) {
        PopulateData(m_currentSite, true);
        SelectStationCurves(m_currentSite);
    }
    m_chart->enableAxis(QwtPlot::yRight, o.auxCurve > 0);
    UpdateAxisScales();
    UpdateFlowAxisScale();
    ResetZoomBase();
    int method = cbMeasurementMethod->findData(o.itemId.isEmpty() ? QStringLiteral("0") : o.itemId);
    cbMeasurementMethod->setCurrentIndex(method < 0 ? 0 : method);
    // Connected after setCurrentIndex above, since currentIndexChanged also fires for changes made
    // by code and would start a fetch in the middle of the set-up.
    connect(cbMeasurementMethod, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &XSWQViewerDialog::MeasurementMethodChangedSlot);
    m_ready = true;
    if (!cbAnalyte->currentText().isEmpty())
        Analyte_Clicked(cbAnalyte->currentIndex());
    m_chart->replot();
    RestoreSettings();
    // activated fires only when the user picks an entry. The clear, addItems and setCurrentIndex
    // calls in UpdateAnalyteList therefore start no fetch by themselves.
    connect(cbAnalyte, QOverload<int>::of(&QComboBox::activated), this, &XSWQViewerDialog::Analyte_Clicked);
    m_listening = true;
}

// --- Analytes ------------------------------------------------------------------------

QString XSWQViewerDialog::LeftAxisTitle(int unitId, const QString& unit)
{
    // With the unit text "u", id 6 gives "Concentration [u]" and an id without a case gives
    // "Measured Value [u]". Ids 11 and 63 ignore the text and show "[-]".
    switch (unitId) {
    case 6:
    case 8: return QStringLiteral("Concentration [") + unit + QStringLiteral("]");
    case 9:
    case 10: return QStringLiteral("Degrees [") + unit + QStringLiteral("]");
    case 11: return QStringLiteral("Measured Value [-]");
    case 14: return QStringLiteral("Radioactivity [") + unit + QStringLiteral("]");
    case 15: return QStringLiteral("Oder units [") + unit + QStringLiteral("]");
    case 63: return QStringLiteral("Assesment [-]");
    default: return QStringLiteral("Measured Value [") + unit + QStringLiteral("]");
    }
}

// Lists the analytes that have at least one result at the given stations under both access
// conditions. The stations go into a table variable, one INSERT per id, so an empty list yields no
// analytes. Both conditions must be complete SQL, because an empty one would leave an "and" with
// nothing beside it.
QString XSWQViewerDialog::AnalyteListQuery(const QList<int>& stationIds, const QString& stationAccess,
                                           const QString& sampleAccess)
{
    QString sql = QStringLiteral("DECLARE @t table (SWStationID int) ");
    for (int id : stationIds)
        sql += QStringLiteral(" INSERT INTO @t (SWStationID) VALUES(%1) ").arg(id);
    // The brackets in [@t] are needed: T-SQL does not accept a bare table variable name as a
    // column's qualifier. The joins give one row per result, which the group by below reduces to
    // one row per analyte.
    sql += QStringLiteral(" SELECT a.AnalyteId, a.Name FROM Analyte as a, SWSampleResult as sr, SWSample as s, "
                          "SWStation as sws, @t where sr.AnalyteID = a.AnalyteID and sr.SWSampleId = s.ID and "
                          "s.SWStationID = [@t].SWStationID and sws.SWStationID = s.SWStationID and ");
    sql += stationAccess + QStringLiteral(" and ") + sampleAccess;
    sql += QStringLiteral(" group by a.AnalyteId, a.Name order by a.Name");
    return sql;
}

// Refills the combo box for the stations now listed and keeps the chosen name if it is still
// there, which is why the name is read before clear(). It sets the unit but fetches no results and
// draws nothing; the caller does that afterwards.
void XSWQViewerDialog::UpdateAnalyteList()
{
    const QString remembered = cbAnalyte->count() > 0 ? cbAnalyte->currentText() : QString();
    QList<int> ids;
    for (const QString& id : m_stations->ListedStations())
        ids << id.toInt();
    // The current station may have been picked without being listed, and its analytes should be on
    // offer too. If it is listed as well, its id enters the query twice, which the group by
    // absorbs.
    bool number = false;
    const int current = m_currentSite.toInt(&number);
    if (number && current > 0)
        ids << current;
    m_analytes->sql = AnalyteListQuery(ids, ZSWStationData::BuildStationAccessCondition(),
                                       ZSWStationData::BuildSampleAccessCondition());
    m_analytes->run(false);
    cbAnalyte->clear();
    cbAnalyte->addItems(m_analytes->names);
    if (!remembered.isEmpty() && m_analytes->names.contains(remembered))
        cbAnalyte->setCurrentIndex(cbAnalyte->findText(remembered));
    const XSurfaceWaterState& lists = XSurfaceWaterState::Current();
    if (cbAnalyte->currentText().isEmpty()) {
        m_unitId = 0;
        m_unit.clear();
    } else {
        m_unitId = lists.Name(XSurfaceWaterState::AnalyteUnitIds, cbAnalyte->currentText()).toInt();
        m_unit = lists.Name(XSurfaceWaterState::WQUnits, QString::number(m_unitId));
    }
}

// The index is ignored and the combo box text read instead, so callers can pass whatever index
// they have. The results must be fetched before the curves and the table are rebuilt, and the axes
// set before ResetZoomBase takes them as the new base.
void XSWQViewerDialog::Analyte_Clicked(int)
{
    const QString name = cbAnalyte->currentText();
    ZSWStationData* data = Data();
    if (name.isEmpty() || !data || !m_chart)
        return;
    XSWViewerStations::WaitCursor cursor;
    const QString analyte = AnalyteId();
    // Each station once per analyte or method: the curves and the table
    // read what these fetches left in the collection.
    data->DownloadWaterParameterDataOfSelected(analyte);
    // A current station outside the collection's list gets a fetch of its own. The true asks for a
    // new one, so its table and highlight follow the new analyte too.
    if (!m_currentSite.isEmpty() && !m_stations->IsListedInCollection(m_currentSite))
        data->GetSWQData(m_currentSite, analyte, true);
    const XSurfaceWaterState& lists = XSurfaceWaterState::Current();
    m_unitId = lists.Name(XSurfaceWaterState::AnalyteUnitIds, name).toInt();
    m_unit = lists.Name(XSurfaceWaterState::WQUnits, QString::number(m_unitId));
    chartOptions& o = Options();
    o.propertyCode = name;
    o.title = name;
    o.yTitle = LeftAxisTitle(m_unitId, m_unit);
    m_chart->ApplyOptions(o, QStringLiteral("Helvetica"));
    RemoveAllCurves();
    PlotAllCurves();
    // Enforced because the station is the same as before, and PopulateData would otherwise return
    // without reloading it.
    PopulateData(m_currentSite, true);
    UpdateAxisScales();
    SelectInZoomer(FindCurve(m_currentSite, false));
    m_chart->replot();
    ResetZoomBase();
}

void XSWQViewerDialog::MeasurementMethodChangedSlot(int index)
{
    // An index without data, such as the -1 of a cleared combo box, is not a choice and leaves the
    // stored method alone.
    if (!cbMeasurementMethod->itemData(index).isValid())
        return;
    const QString method = cbMeasurementMethod->currentData().toString();
    // Stored before the redraw, since MethodPasses filters by the option and not by the combo box.
    Options().itemId = method.isEmpty() ? QStringLiteral("0") : method;
    Analyte_Clicked(cbAnalyte->currentIndex());
}

void XSWQViewerDialog::RefreshAnalyte()
{
    if (!m_chart)
        return;
    // Analyte_Clicked puts the analyte's name in the title option, so the full fetch and redraw
    // run only while the chart is still titled "Water Parameter". In other cases the curves stay
    // and only the axes and the zoom base are renewed.
    if (!cbAnalyte->currentText().isEmpty() && m_chart->title().text() == QLatin1String("Water Parameter"))
        Analyte_Clicked(cbAnalyte->currentIndex());
    UpdateAxisScales();
    m_chart->replot();
    ResetZoomBase();
}

// --- Curves ------------------------------------------------------------------------------

QSharedPointer<DBSWQData> XSWQViewerDialog::GetStationData(const QString& id)
{
    ZSWStationData* data = Data();
    if (!data || id.isEmpty())
        return {};
    // The collection's fetch for the chosen analyte; a new one only when
    // the analyte changed since (Analyte_Clicked fetches every station anew).
    return data->GetSWQData(id, AnalyteId(), false);
}

// An empty option counts as "0", which lets every method through. With "3" chosen, a record of
// method "3" passes and one of "4" does not.
bool XSWQViewerDialog::MethodPasses(const QString& method) const
{
    const QString chosen = Options().itemId.isEmpty() ? QStringLiteral("0") : Options().itemId;
    return chosen == QLatin1String("0") || chosen == method;
}

// Turns the records into chart points, leaving out other methods and, unless the box is checked,
// dubious results. ids, if given, receives one result id per point in the same order, so index i
// means the same sample in both.
QVector<QPointF> XSWQViewerDialog::Points(const DBSWQData& data, std::vector<int>* ids) const
{
    QVector<QPointF> points;
    const bool dubious = cbShowDubiousData->isChecked();
    for (const SWQRecord& r : data.Records) {
        if (!MethodPasses(r.MeasurementMethod) || (!dubious && r.IsDubious != 0))
            continue;
        // Record times are divided by 1000 for the time axis: 86400000 becomes x = 86400. Markers
        // and flow curves need the same division to line up with these points.
        points.append(QPointF(r.SampleDateTime / 1000.0, r.Result == kMissing ? 0.0 : r.Result));
        if (ids)
            ids->push_back(r.SampleResultID);
    }
    return points;
}

// Draws a station's results as a lasting curve and adds it to curves. Returns null, with nothing
// attached, when there is no data or no record passes the filters. A station that m_stations does
// not know gets the default black line, blue fill and symbol 0.
XPlotCurve* XSWQViewerDialog::PlotStationCurve(QString id)
{
    MarkModified();
    const QSharedPointer<DBSWQData> data = GetStationData(id);
    if (!data || !m_chart)
        return nullptr;
    QColor line = Qt::black, fill = Qt::blue;
    int code = 0;
    if (SWStationData* station = m_stations->Station(id)) {
        const XSWViewerStations::Style style = XSWViewerStations::StyleOf(*station, XSWViewerStations::WaterParameter);
        line = *style.line;
        fill = *style.fill;
        code = *style.symbol;
    }
    std::vector<int> ids;
    const QVector<QPointF> points = Points(*data, &ids);
    if (points.isEmpty())
        return nullptr;
    auto* curve = new XPlotCurve(id);
    curve->setPen(QPen(line, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    curve->setSymbol(XSWViewerStations::MakeSymbol(code, line, fill, WLAxisScales::NewCurveSymbolSize(Options().symbolSize)));
    curve->setSamples(points);
    // Ties each drawn sample to its result id; the markers below are keyed by the same ids.
    curve->SetSampleIds(ids.data(), int(ids.size()));
    curve->setStyle(QwtPlotCurve::Lines);
    curve->attach(m_chart);
    // Results that need attention are crossed whether drawn or not.
    for (const SWQRecord& r : data->Records)
        if (MethodPasses(r.MeasurementMethod) && r.ResultCode != 0)
            curve->AddValueMarker(r.SampleResultID, r.SampleDateTime / 1000.0, r.Result == kMissing ? 0.0 : r.Result,
                                  XPlotCurve::XShapedCross);
    curves.append(curve);
    return curve;
}

// Builds and attaches the flow curve for the type chosen in auxCurve but does not record it. The
// caller must keep the pointer, either in curves or as the highlight, so that it can be removed
// later. Returns null if no flow is wanted or no record passes.
XPlotCurve* XSWQViewerDialog::MakeFlowCurve(const QString& id, const QColor& colour, int width)
{
    const int kind = Options().auxCurve;
    ZSWStationData* data = Data();
    if (kind == 0 || !data || !m_chart)
        return nullptr;
    const QSharedPointer<DBSWFlowData> flows = data->GetFlowData(id);
    if (!flows)
        return nullptr;
    const bool dubious = cbShowDubiousData->isChecked();
    QVector<QPointF> points;
    for (const FlowRecord& r : flows->Records)
        if (r.FlowTypeID == kind && (dubious || r.IsDubious == 0))
            points.append(QPointF(r.MeasurementDateTime / 1000.0, r.FlowValue));
    if (points.isEmpty())
        return nullptr;
    auto* curve = new XPlotCurve(id);
    curve->setPen(QPen(colour, width, Qt::DotLine));
    curve->setSamples(points);
    curve->setStyle(QwtPlotCurve::Lines);
    curve->setYAxis(QwtPlot::yRight);
    // The curve takes ownership of the fitter, and Qwt applies it only while the Fitted attribute
    // is set, so the two calls belong together.
    curve->setCurveFitter(new XQwtWeedingCurveFitter(2.0));
    curve->setCurveAttribute(QwtPlotCurve::Fitted, true);
    curve->attach(m_chart);
    return curve;
}

XPlotCurve* XSWQViewerDialog::PlotFlowCurve(QString id)
{
    MarkModified();
    SWStationData* station = m_stations->Station(id);
    const QColor colour = station ? *XSWViewerStations::StyleOf(*station, XSWViewerStations::WaterParameter).line
                                  : QColor(Qt::black);
    XPlotCurve* curve = MakeFlowCurve(id, colour, 1);
    if (!curve)
        return nullptr;
    curve->pickable = true;
    // A station's result and flow curves share one id. This flag is how SelectStationCurves tells
    // them apart.
    curve->secondary = true;
    curves.append(curve);
    return curve;
}

// Highlights a station that has no curve of its own; a selected one is skipped, as it is drawn
// already. Nothing happens while a highlight exists, so callers run RemoveFocusCurves first.
// Without data passed in, the collection's fetch is used.
void XSWQViewerDialog::PlotPickedStation(QString id, QSharedPointer<DBSWQData> data)
{
    if (focusCurve || id.isEmpty() || !m_chart)
        return;
    const SWStationData* station = m_stations->Station(id);
    if (station && station->IsSelected)
        return;
    if (!data)
        data = GetStationData(id);
    if (!data)
        return;
    MarkModified();
    const QVector<QPointF> points = Points(*data, nullptr);
    if (points.isEmpty())
        return;
    auto* curve = new XPlotCurve(id);
    curve->pickable = false;
    curve->setPen(QPen(Qt::black, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    curve->setSymbol(
        XSWViewerStations::MakeSymbol(2, Qt::black, Qt::white, WLAxisScales::NewCurveSymbolSize(Options().symbolSize)));
    curve->setSamples(points);
    curve->setStyle(QwtPlotCurve::Lines);
    curve->attach(m_chart);
    focusCurve = curve;
    // The scales are touched only if the highlight does not fit the present left axis. The zoom
    // base and scroll bars then have to follow the new scales.
    if (!XSWViewerStations::KeepsLeftAxis(curve, m_chart, !curves.isEmpty())) {
        UpdateAxisScales();
        m_chart->replot();
        ResetZoomBase();
        m_chart->zoomer->updateScrollBars();
    }
}

// The flow counterpart of PlotPickedStation, with its own guard on secondaryFocusCurve. It does
// nothing when no flow type is chosen.
void XSWQViewerDialog::PlotPickedStationFlow(QString id)
{
    if (secondaryFocusCurve || id.isEmpty() || Options().auxCurve == 0)
        return;
    const SWStationData* station = m_stations->Station(id);
    if (station && station->IsSelected)
        return;
    XPlotCurve* curve = MakeFlowCurve(id, Qt::black, 2);
    if (!curve)
        return;
    MarkModified();
    curve->pickable = false;
    secondaryFocusCurve = curve;
}

// Only adds curves, for the listed stations whose style is switched on. Callers run
// RemoveAllCurves first, or each curve would be there twice.
void XSWQViewerDialog::PlotAllCurves()
{
    XSWViewerStations::WaitCursor cursor;
    for (const QString& id : m_stations->ListedStations()) {
        SWStationData* station = m_stations->Station(id);
        if (!*XSWViewerStations::StyleOf(*station, XSWViewerStations::WaterParameter).on)
            continue;
        PlotStationCurve(id);
        PlotFlowCurve(id);
    }
}

// Brings a station's curves to the front and hands them to the zoomer. Qwt draws items of equal z
// in the order they were attached, so detaching and attaching again puts a curve on top; the flow
// goes first and ends up below the results. Returns true only if a result curve was found.
bool XSWQViewerDialog::SelectStationCurves(QString id)
{
    MarkModified();
    if (!m_chart || !m_chart->zoomer)
        return false;
    XPlotCurve* flow = FindFlaggedCurve(id);
    if (flow) {
        flow->detach();
        flow->attach(m_chart);
    }
    m_chart->zoomer->SelectSecondaryCurve(flow);
    XPlotCurve* curve = FindCurve(id, false);
    // The first search can return the flow curve, which has the same id; the second call then
    // looks for the result curve.
    if (curve && curve->secondary)
        curve = FindCurve(id, true);
    if (curve) {
        curve->detach();
        curve->attach(m_chart);
    }
    SelectInZoomer(curve);
    return curve != nullptr;
}

void XSWQViewerDialog::UpdateAxisScales()
{
    ScaleToCurrentPeriod([this](double start, double end) {
        return WLAxisScales::QualityAxes(Options(), start, end, DataRect(CurrentPeriod, false), DataRect(AllData, false));
    });
}

// Scales the right axis from the flow records themselves, not from the drawn curves, so it does
// not depend on whether these exist yet. It takes in the visible listed stations and the picked
// one, within the options' time window.
void XSWQViewerDialog::UpdateFlowAxisScale()
{
    ZSWStationData* data = Data();
    if (!m_chart || !data)
        return;
    chartOptions& o = Options();
    QwtText title(o.auxCurve == 1 ? o.yRightTitle1 : o.yRightTitle2);
    title.setFont(QFont(QStringLiteral("Helvetica"), 8));
    m_chart->setAxisTitle(QwtPlot::yRight, title);
    double from = 0, to = 0;
    OptionsTimeWindow(o, &from, &to);
    QStringList ids;
    for (const QString& id : m_stations->ListedStations())
        if (*XSWViewerStations::StyleOf(*m_stations->Station(id), XSWViewerStations::WaterParameter).on)
            ids << id;
    // The picked station is added only if it is switched on and not yet in the list.
    const QString picked = XSiteItemHost::PickedFeatureId();
    if (SWStationData* station = m_stations->Station(picked))
        if (*XSWViewerStations::StyleOf(*station, XSWViewerStations::WaterParameter).on && !ids.contains(picked))
            ids << picked;
    bool any = false;
    double minimum = 0, maximum = 0;
    const bool dubious = cbShowDubiousData->isChecked();
    if (o.auxCurve > 0) {
        for (const QString& id : qAsConst(ids)) {
            const QSharedPointer<DBSWFlowData> flows = data->GetFlowData(id);
            if (!flows)
                continue;
            for (const FlowRecord& r : flows->Records) {
                // The window is compared with the undivided record times, so from and to must be
                // in that unit, 1000 times the chart's x values.
                if (r.FlowTypeID != o.auxCurve || r.MeasurementDateTime < from || r.MeasurementDateTime > to ||
                    (!dubious && r.IsDubious != 0))
                    continue;
                // The first matching flow sets both limits. Flows of 12, 5 and 30 give 5 to 30,
                // where starting from 0 would give 0 to 30. If none match, FlowAxis receives 0 and
                // 0.
                minimum = any ? std::min(minimum, r.FlowValue) : r.FlowValue;
                maximum = any ? std::max(maximum, r.FlowValue) : r.FlowValue;
                any = true;
            }
        }
    }
    const WLAxisScales::Range r = WLAxisScales::FlowAxis(o, minimum, maximum);
    m_chart->setAxisScale(QwtPlot::yRight, r.minimum, r.maximum, r.step);
}

// --- The collection's calls ---------------------------------------------------------------

bool XSWQViewerDialog::InsertControlTableRow(const SWStationData& station)
{
    return m_stations->AddRow(station);
}

// The stations are added first, because the analyte list is built from those listed, and the
// refresh needs the analyte chosen in that new list.
void XSWQViewerDialog::AddStations(QStringList ids)
{
    AddListedStations(QStringLiteral("Downloading data..."), ids);
    UpdateAnalyteList();
    RefreshAnalyte();
}

bool XSWQViewerDialog::RemoveStation(QString id, bool drop)
{
    return RemoveStationList({id}, drop);
}

bool XSWQViewerDialog::RemoveStationList(QStringList ids, bool drop)
{
    RemoveListedStations(ids, drop);
    return true;
}

void XSWQViewerDialog::RemoveStations(QStringList ids)
{
    RemoveStationsKeepingData(ids, [this] { RefreshAnalyte(); });
}

// Unlike the overload without drop, this one redraws from the curves left and fetches nothing. The
// table is emptied only if its station is among those dropped.
bool XSWQViewerDialog::RemoveStations(QStringList ids, bool drop)
{
    RemoveStationList(ids, drop);
    if (ids.contains(m_currentSite) && drop)
        ClearDataTable();
    UpdateAxisScales();
    RefreshPlot();
    return true;
}

// Forgets the station's water quality results only; its flow data stays.
void XSWQViewerDialog::DropStationData(const QString& id)
{
    if (ZSWStationData* data = Data())
        data->waterParameterCache.remove(id);
}

void XSWQViewerDialog::ClearDataTable()
{
    if (m_dataModel)
        m_dataModel->Clear();
    ClearStationLabel();
}

// --- Control table --------------------------------------------------------------------------

XPlotCurve* XSWQViewerDialog::PlotStationCurves(const QString& id)
{
    // The flow first: the station's own curve is drawn over it.
    PlotFlowCurve(id);
    // The caller gets the result curve, or null even if a flow curve was drawn.
    return PlotStationCurve(id);
}

// Redraws one station after its data changed. A selected station that is switched on gets its
// curves back, the current station otherwise gets its highlight, and any other is just removed
// from the chart.
void XSWQViewerDialog::ReplotCurve(int StationID)
{
    const QString id = QString::number(StationID);
    RemoveCurve(id);
    // The fetch after an edit: the station's results as the service now
    // holds them (its cache is stale once the flag moved the station's
    // last-update time); the table takes the new fetch of its station.
    if (Data() && !AnalyteId().isEmpty()) {
        // The forced fetch comes before the drawing, because PlotStationCurve and
        // PlotPickedStation read the collection's data without asking for a new one.
        const QSharedPointer<DBSWQData> fresh = Data()->GetSWQData(id, AnalyteId(), true);
        if (id == m_currentSite && fresh && m_dataModel)
            m_dataModel->LoadRecords(fresh, Options());
    }
    SWStationData* station = m_stations->Station(id);
    if (station && station->IsSelected && *XSWViewerStations::StyleOf(*station, XSWViewerStations::WaterParameter).on) {
        PlotStationCurve(id);
        // The flow curve goes with the station's curves; it is drawn again.
        PlotFlowCurve(id);
    } else if (id == m_currentSite) {
        RemoveFocusCurves();
        PlotPickedStation(id, {});
        PlotPickedStationFlow(id);
    }
    SelectStationCurves(id);
    if (m_chart)
        m_chart->replot();
}

// --- Picks and the data table --------------------------------------------------------------

void XSWQViewerDialog::EmitPick(const QString& id)
{
    // The pick goes out as a number and as text, for listeners connected to either overload. An id
    // that is not a number becomes 0 in the first.
    emit FeaturePickedSignal(id.toInt(), int(CallerId));
    emit FeaturePickedSignal(id, int(CallerId));
}

// Shows a station in the table and highlights it. Without enforce, an empty id or the station
// already shown is ignored. With enforce, an empty id clears the label, the highlight and the
// table.
void XSWQViewerDialog::PopulateData(QString id, bool enforce)
{
    if (!enforce && (!m_dataModel || id.isEmpty() || id == m_currentSite))
        return;
    if (!m_dataModel)
        return;
    XSWViewerStations::WaitCursor cursor;
    m_headerLabel->setText(id.isEmpty() ? QString() : m_stations->Label(id));
    // The old highlight has to go first, since PlotPickedStation and PlotPickedStationFlow return
    // at once while one is present.
    RemoveFocusCurves();
    m_currentSite = id;
    const QSharedPointer<DBSWQData> data = GetStationData(id);
    if (data) {
        // The highlight first: when it rescales the chart, the table lists
        // the new time axis.
        PlotPickedStation(id, data);
        m_dataModel->LoadRecords(data, Options());
    } else {
        m_dataModel->Clear();
    }
    PlotPickedStationFlow(id);
}

// --- Buttons, options, period ------------------------------------------------------------------

void XSWQViewerDialog::TimePeriodChanged()
{
    if (!m_chart)
        return;
    // The curves hold the points of all dates, so a new period changes only the axes and the
    // table, which is reloaded from the records it already has.
    UpdateAxisScales();
    for (XPlotCurve* curve : qAsConst(curves))
        curve->RemoveHighlightMarker(false);
    // The table lists the new window too.
    if (!m_currentSite.isEmpty() && m_dataModel && m_dataModel->Source())
        m_dataModel->LoadRecords(m_dataModel->Source(), Options());
    m_chart->replot();
    ResetZoomBase();
}

// The dubious filter is applied while points are collected, so curves and highlight must be
// rebuilt, but the records already fetched are enough.
void XSWQViewerDialog::ShowDubiousDataClicked()
{
    if (!m_chart)
        return;
    Options().showDubious = cbShowDubiousData->isChecked();
    RemoveAllCurves();
    PlotAllCurves();
    RemoveFocusCurves();
    PlotPickedStation(m_currentSite, {});
    PlotPickedStationFlow(m_currentSite);
    UpdateAxisScales();
    m_chart->replot();
    ResetZoomBase();
    m_chart->zoomer->updateScrollBars();
    SelectInZoomer(FindCurve(m_currentSite, false));
    m_chart->replot();
}

void XSWQViewerDialog::Options_Clicked()
{
    chartOptions& o = Options();
    // A false result leaves chart and table as they are.
    if (!EditChartOptions(o, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint))
        return;
    UpdateAxisScales();
    UpdateFlowAxisScale();
    m_chart->replot();
    // Symbol size and flow type are fixed when a curve is made, so changed options show only on
    // new curves.
    RemoveAllCurves();
    PlotAllCurves();
    ResetZoomBase();
    // The right axis is visible only while a flow type is chosen.
    m_chart->enableAxis(QwtPlot::yRight, o.auxCurve > 0);
    PopulateData(m_currentSite, true);
}

void XSWQViewerDialog::Export_Clicked()
{
    ExportReport(XSWStationReports::WaterParameterReport);
}

void XSWQViewerDialog::resizeEvent(QResizeEvent* event)
{
    setPlotSize();
    Shell::resizeEvent(event);
}

