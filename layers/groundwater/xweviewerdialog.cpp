/*
 * Draws overall well efficiency over time, one curve per well, beside a table of the current
 * well's tests and a right axis for well profiles. Building creates the chart, model and tables
 * first, then plots the curves, scales the axes from them and only at the end starts listening.
 * Wells ticked in the table have curves in the shared list, while a current well that is not
 * selected gets a single black focus curve, kept apart from that list. Both kinds take their
 * points from one filter that reads the dubious check box, so changing the box or a test means
 * building curves anew. Curves are looked up by title, which is the well id as text.
 */
#include "layers/groundwater/xweviewerdialog.h"

#include "charts/chartoptions.h"
#include "map/ensurewidgetonscreen.h"
#include "charts/getsymbolstyle.h"
#include "charts/xchartcontext.h"
#include "charts/xplotcurve.h"
#include "charts/xqwtweedingcurvefitter.h"
#include "charts/xtableview.h"
#include "charts/xtablewidget.h"
#include "charts/xviewersettings.h"
#include "data/xmessagesink.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/common/xsitedownloads.h"
#include "layers/common/xsiteviewertable.h"
#include "layers/common/gwcolumnsortproxymodel.h"
#include "layers/groundwater/gwproductionscales.h"
#include "layers/groundwater/wellefficiencymodel.h"
#include "charts/wlaxisscales.h"
#include "layers/groundwater/xweplot.h"
#include "layers/groundwater/xwellefficiencyreportdialog.h"
#include "layers/groundwater/xwlplot.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "service/dbwellefficiencydata.h"
#include "tree/xtreestate.h"

#include <qwt_symbol.h>

#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTimer>


using XWellViewerParts::CurvePen;

namespace {
// Clears a flag for a scope and gives it back its previous value.
class ClearedFlag
{
public:
    // The old value is copied before the body clears the flag. The flag is held by reference, so
    // it must outlive this object.
    explicit ClearedFlag(bool& flag) : m_flag(flag), m_was(flag) { m_flag = false; }
    ~ClearedFlag() { m_flag = m_was; }

private:
    bool& m_flag;
    bool m_was;
};
} // namespace

// --- Construction ------------------------------------------------------------------

XWEViewerDialog::XWEViewerDialog(QWidget* parent, XStationItem* item, Qt::WindowFlags flags)
    : XWellViewerBase(parent, flags, true,
                      {&WellData::DisplayValue5, &WellData::WellEfficiencyStyle,
                       &ZStationData::wellEfficiencyChartOptions, false})
{
    m_reloadsProfiles = true;
    setObjectName(QStringLiteral("XWEViewerDialog"));
    if (!item)
        return;
    BuildViewer(item);
    // Connected only after the build, so a pick finds the chart and the tables in place.
    connect(item, &XStationItem::WellPickedSignal, this, &XWEViewerDialog::WellPickedSlot);
}

XWEViewerDialog::~XWEViewerDialog()
{
    // Called here rather than left to the base destructor, because virtual calls made from it
    // still reach this class's overrides at this point.
    TearDown();
}

void XWEViewerDialog::BuildViewer(XStationItem* item)
{
    // m_ready is set only at the end of a build, so a second call after a finished one does
    // nothing.
    if (m_ready || !item)
        return;
    // The callback both creates the chart on the page and stores it in m_chart, which the lines
    // below use without a null check.
    const XWellViewerParts::Pages pages = StartBuilding(item, [this, item](QWidget* page) {
        m_chart = new XWEPlot(page, item);
        return m_chart;
    });
    // Connects the zoomer's right-button release to this viewer's reset.
    if (auto* zoomer = qobject_cast<XWEZoomer*>(m_chart->zoomer))
        zoomer->rescaleAxes = [this] { ResetView(); };

    m_dataModel = new WellEfficiencyModel(this);
    m_dataModel->Initialize();
    m_proxyModel = new XWellEfficiencyProxyModel(this);
    m_proxyModel->setSourceModel(m_dataModel);
    CreateDataTable(pages, m_proxyModel, m_dataModel->columnWidths);
    m_dataTable->horizontalHeader()->setSectionsMovable(false);
    m_dataTable->setColumnHidden(16, true);
    // The same right that shows the dubious check box also shows column 14.
    m_dataTable->setColumnHidden(14, !HasRight(14));
    connect(m_dataModel, &WellEfficiencyModel::TimeSeriesDataChanged, this, &XWEViewerDialog::ReplotCurve);

    // The first curves already follow a stored show-dubious choice.
    cbShowDubiousData->setVisible(HasRight(14));
    // Must precede the plotting below, since TestPoints reads the check box and not the stored
    // option.
    cbShowDubiousData->setChecked(Options()->showDubious);
    if (ZStationData* data = Data())
        data->DownloadWellEfficiencyData();
    FillControlTable();

    // The order matters: the left and bottom scales come from the data's extent, so the curves
    // must exist first, and the zoom base is taken once both scalings are done.
    PlotCheckedWells();
    UpdateAxisScales();
    UpdateProfileAxisScale();
    ResetZoomBase();
    ShowOpeningWell();
    m_chart->replot();
    RestoreViewerSettings(this, m_splitter, m_controlTable->horizontalHeader(), m_dataTable->horizontalHeader());
    EnsureWidgetOnScreen(this);
    // Set last, so that table changes made during the build are not handled as the user's.
    m_ready = true;
    m_listening = true;
}

// --- The collection's calls ----------------------------------------------------------

void XWEViewerDialog::AddWells(QStringList ids)
{
    RunWithProgress(QStringLiteral("Downloading well efficiency data..."), ids, m_controlTable,
                                      [this](const QString& id) { AddWell(id); });
    // The axes are scaled and the chart redrawn once for the whole batch, not once per well.
    UpdateProfileAxisScale();
    UpdateAxisScales();
    RefreshPlot();
}

void XWEViewerDialog::DropCachedRecords(const QString& id)
{
    XSiteDownloads::Drop(Data()->efficiencyCache, id);
}

// --- Curves -------------------------------------------------------------------------

XPlotCurve* XWEViewerDialog::FindCurve(const QString& title) const
{
    for (XPlotCurve* curve : curves)
        if (curve && curve->titleText == title)
            return curve;
    return focusCurve && focusCurve->titleText == title ? focusCurve : nullptr;
}

QVector<QPointF> XWEViewerDialog::TestPoints(const DBWellEfficiencyData& tests) const
{
    // Every test counts, whatever the chart's time range.
    const bool dubious = cbShowDubiousData->isChecked();
    QVector<QPointF> points;
    points.reserve(int(tests.records.size()));
    // The real divisor keeps fractions of a date: a TestDate of 1500 becomes x = 1.5. Dubious
    // tests are skipped unless the box is checked.
    for (const WellEfficiencyRecord& r : tests.records)
        if (dubious || !r.IsDubious)
            points.append(QPointF(r.TestDate / 1000.0, r.OverallEfficiency));
    return points;
}

// Returns null, and adds nothing, when the well is unknown or has no points to show. A well with
// only dubious tests therefore has no curve while the box is unchecked.
XPlotCurve* XWEViewerDialog::AddCurve(QString id)
{
    MarkModified();
    ZStationData* data = Data();
    const WellData* well = Well(id);
    if (!data || !m_chart || !well)
        return nullptr;
    QSharedPointer<DBWellEfficiencyData> tests;
    {
        WaitCursor cursor;
        tests = data->GetWellEfficiencyData(id);
    }
    if (!tests)
        return nullptr;
    const QVector<QPointF> points = TestPoints(*tests);
    if (points.isEmpty())
        return nullptr;
    const WellData::ChartStyle& style = well->WellEfficiencyStyle;
    const int size = WLAxisScales::NewCurveSymbolSize(Options()->symbolSize);
    auto* curve = new XPlotCurve(id);
    curve->setTitle(id);
    curve->setPen(CurvePen(style.lineColor, 1));
    // The curve takes ownership of the symbol. Its outline has the line colour and its filling the
    // symbol colour.
    curve->setSymbol(new QwtSymbol(GetSymbolStyle(style.symbol), QBrush(style.symbolColor),
                                   CurvePen(style.lineColor, 1), QSize(size, size)));
    curve->setStyle(QwtPlotCurve::Lines);
    curve->setSamples(points);
    curve->attach(m_chart);
    curves.append(curve);
    return curve;
}

void XWEViewerDialog::PlotCurrentWellCurve(QString id, QSharedPointer<DBWellEfficiencyData> data)
{
    // An existing focus curve blocks a new one, so callers run RemoveCurrentWellCurve first.
    // Selected wells are left out because their curve belongs to the shared list.
    const WellData* well = Well(id);
    if (focusCurve || id.isEmpty() || (well && well->IsSelected) || !m_chart)
        return;
    // Callers that already hold the tests pass them in; a null pointer has them fetched here.
    if (!data && Data())
        data = Data()->GetWellEfficiencyData(id);
    if (!data)
        return;
    MarkModified();
    const QVector<QPointF> points = TestPoints(*data);
    if (points.isEmpty())
        return;
    auto* curve = new XPlotCurve(id);
    curve->setTitle(id);
    curve->pickable = false;
    curve->setPen(CurvePen(Qt::black, 2));
    curve->setStyle(QwtPlotCurve::Lines);
    curve->setSamples(points);
    // The curve owns the fitter, and Qwt applies it only to the Lines style with the Fitted
    // attribute set, so both settings are needed.
    curve->setCurveFitter(new XQwtWeedingCurveFitter(2));
    curve->setCurveAttribute(QwtPlotCurve::Fitted, true);
    curve->attach(m_chart);
    TakeCurrentWellCurve(curve);
}

void XWEViewerDialog::RemoveCurve(QString id)
{
    MarkModified();
    // Only a well curve: the current-well curve stays the viewer's until
    // RemoveCurrentWellCurve deletes it.
    for (int i = 0; i < curves.size(); ++i)
        if (curves.at(i) && curves.at(i)->titleText == id) {
            // Taken out of the list before deletion, so the list never holds a dangling pointer.
            // The loop ends here because the indexes have shifted.
            m_chart->DeleteCurve(curves.takeAt(i));
            return;
        }
}

void XWEViewerDialog::RemoveCurves(QStringList ids)
{
    for (const QString& id : qAsConst(ids))
        RemoveCurve(id);
}

bool XWEViewerDialog::SelectCurve(QString id)
{
    if (!m_chart || !m_chart->zoomer)
        return false;
    MarkModified();
    return m_chart->SelectCurve(FindCurve(id));
}

void XWEViewerDialog::ReplotCurve(int WellID)
{
    const QString id = QString::number(WellID);
    // A current-only well's black curve gives way to one in the well's style.
    if (focusCurve && focusCurve->titleText == id)
        RemoveCurrentWellCurve();
    // The old curve goes first: AddCurve appends, and FindCurve returns the first match, so a
    // leftover would be selected instead of the new one.
    RemoveCurve(id);
    PlotWellCurve(id);
    SelectCurve(id);
    if (m_chart)
        m_chart->replot();
}

void XWEViewerDialog::ShowDubiousDataClicked()
{
    Options()->showDubious = cbShowDubiousData->isChecked();
    // The dubious filter works when points are collected, so existing curves cannot be switched
    // over and are rebuilt.
    RemoveAllCurves();
    PlotCheckedWells();
    RemoveCurrentWellCurve();
    PlotCurrentWellCurve(m_currentSite, QSharedPointer<DBWellEfficiencyData>());
    if (!m_currentSite.isEmpty())
        SelectCurve(m_currentSite);
    if (m_chart)
        m_chart->replot();
}

// --- Axes and profile ---------------------------------------------------------------

void XWEViewerDialog::UpdateAxisScales()
{
    ScaleToCurrentPeriod([this](double start, double end) {
        return GWProductionScales::EfficiencyAxes(*Options(), start, end, GetDataRect(CurrentPeriod), GetDataRect(AllData));
    });
}

void XWEViewerDialog::UpdateProfileAxisScale()
{
    ZStationData* data = Data();
    if (!m_chart || !data)
        return;
    GWProductionScales::Bounds bounds;
    auto add = [&](const WellData& well) {
        bounds.AddProfile(well.GroundSurfaceElevation, well.WellDepth, well.MinPerforatedDepth,
                          ZStationData::LengthUnitFactor(well), true);
    };
    for (const WellData& well : qAsConst(data->wellDataMap))
        if (well.IsSelected)
            add(well);
    // A focus curve's well was not selected when plotted, so the loop above can miss it. A current
    // well without points has no focus curve and does not widen the axis.
    if (focusCurve)
        if (const WellData* current = Well(focusCurve->titleText))
            add(*current);
    GWProductionScales::Range r;
    // Without a usable range the right axis keeps its previous scale and m_profileAxisScaled its
    // value.
    if (!GWProductionScales::ProfileAxis(bounds, &r))
        return;
    m_chart->setAxisScale(QwtPlot::yRight, r.lower, r.upper, r.step);
    m_profileAxisScaled = true;
}

void XWEViewerDialog::ResetView()
{
    if (!m_chart)
        return;
    {
        // Keeps the profile from being drawn while the scales are still changing. The inner braces
        // restore the flag before RedrawWellProfile, whose bars sit at the zoom rectangle's right
        // edge and so need the final zoom base.
        ClearedFlag profile(m_drawsWellProfile);
        RemoveExtraItems();
        UpdateAxisScales();
        ResetZoomBase();
        m_chart->zoomer->updateScrollBars();
    }
    RedrawWellProfile(m_currentSite);
    m_chart->replot();
}

// --- The control table's events --------------------------------------------------------

XWellViewerParts::StyleColumns XWEViewerDialog::StyleColumnsOf()
{
    XWellViewerParts::StyleColumns c = BaseStyleColumns();
    c.redraw = [this](const QString& id) {
        RemoveCurve(id);
        return PlotWellCurve(id);
    };
    // Searches the shared list only, unlike FindCurve, so the black focus curve is never offered
    // for a symbol change.
    c.symbolCurve = [this](const QString& id) {
        for (XPlotCurve* curve : qAsConst(curves))
            if (curve && curve->titleText == id)
                return curve;
        // The cast gives both returns the type XPlotCurve*; a bare nullptr would make the lambda's
        // return type ambiguous.
        return static_cast<XPlotCurve*>(nullptr);
    };
    return c;
}

void XWEViewerDialog::PlotCurrentSite(const QString& id)
{
    RedrawWellProfile(id);
    UpdateProfileAxisScale();
}

void XWEViewerDialog::PopulateData(QString WellID, bool enforce)
{
    // Showing the current well again is skipped unless enforced, which the period and options
    // handlers do because their well stays the same. An empty id is turned away below even then.
    if (!enforce && (WellID.isEmpty() || WellID == m_currentSite))
        return;
    if (!m_dataModel || !Data() || WellID.isEmpty())
        return;
    WaitCursor cursor;
    const QSharedPointer<DBWellEfficiencyData> tests = Data()->GetWellEfficiencyData(WellID);
    // Leaves before anything is touched, so header, table and focus curve keep showing what they
    // did.
    if (!tests)
        return;
    m_headerLabel->setText(XWellViewerParts::DataHeaderText(WellID, Data()));
    m_dataModel->Populate(tests, *Options());
    RemoveCurrentWellCurve();
    PlotCurrentWellCurve(WellID, tests);
    if (m_chart)
        m_chart->replot();
}

void XWEViewerDialog::TimePeriodChanged()
{
    WaitCursor cursor;
    SetControlTableHeaders();
    FillControlTable();
    // The curves are not rebuilt, since they hold every test whatever the period; only the scales
    // and tables follow it.
    UpdateAxisScales();
    UpdateProfileAxisScale();
    ShowNewScales();
    PopulateData(m_currentSite, true);
}

void XWEViewerDialog::Options_Clicked()
{
    // A reference to the stored options, so the dialog edits them in place and the calls below see
    // the new values.
    chartOptions& o = *Options();
    if (!EditChartOptions(o, nullptr))
        return;
    RescaleAndReplot();
    // The stored ranges apply until the next axis update; the right axis
    // stays as the profiles scaled it.
    ShowStoredRanges(o);
    ShowOptionsProfile();
    PopulateData(m_currentSite, true);
}

void XWEViewerDialog::Export_Clicked()
{
    ExportReport(XStationWindows::EfficiencyReport, [this](Qt::WindowFlags flags) {
        auto* dialog = new XWellEfficiencyReportDialog(this, flags);
        dialog->SetStationItem(m_item);
        return dialog;
    });
}

void XWEViewerDialog::WellCollectionNameChanged(QString, QString newName)
{
    // The old name is not needed, as the title is built whole: "North" gives "Well Efficiency Time
    // Series [North]".
    setWindowTitle(QStringLiteral("Well Efficiency Time Series [") + newName + QStringLiteral("]"));
}
