/*
 * Draws each well's production as a stepped curve, with water levels on a second axis and the
 * current well's periods in a table. BuildViewer creates the chart, the models and the tables,
 * requests the records and plots the checked wells. BuildProductionCurve makes the production
 * curves: AddCurve appends them to the shared curves list, while PlotCurrentWellCurve hands over a
 * separate one for the current well. Unit, filter and style are fixed when a curve is built, so
 * the handlers that change them remove the curves and plot them again.
 */
#include "layers/groundwater/xgwproductionviewerdialog.h"

#include "charts/chartoptions.h"
#include "map/ensurewidgetonscreen.h"
#include "charts/getsymbolstyle.h"
#include "charts/hydrographoptiondialog.h"
#include "charts/xchartcontext.h"
#include "charts/xcolorpicker.h"
#include "charts/qtcolorpicker.h"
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
#include "layers/groundwater/gwproductionmodel.h"
#include "layers/groundwater/gwproductionscales.h"
#include "charts/wlaxisscales.h"
#include "layers/groundwater/xgwproductionplot.h"
#include "layers/groundwater/xgwproductionreportdialog.h"
#include "layers/groundwater/xwellviewerparts.h"
#include "layers/groundwater/xwlplot.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "service/dbgwproductiondata.h"
#include "service/retrieverprogress.h"
#include "tree/xtreestate.h"

#include <qwt_symbol.h>

#include <QCloseEvent>
#include <QColorDialog>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QSplitter>
#include <QTimer>


using XWellViewerParts::CurvePen;

// --- Construction ------------------------------------------------------------------

XGWProductionViewerDialog::XGWProductionViewerDialog(QWidget* parent, XStationItem* item, Qt::WindowFlags flags)
    : XWellViewerBase(parent, flags, false,
                      {&WellData::DisplayValue4, &WellData::FourthStyle, &ZStationData::productionChartOptions, true})
{
    setObjectName(QStringLiteral("XGWProductionViewerDialog"));
    // Without an item nothing is built: the chart and model pointers stay null. A later
    // BuildViewer call can still build the viewer, but the connections below are made only here.
    if (!item)
        return;
    BuildViewer(item);
    connect(item, &XStationItem::WellPickedSignal, this, &XGWProductionViewerDialog::WellPickedSlot);
    XSiteViewerTable::ActivatesCollection(this, item);
}

XGWProductionViewerDialog::~XGWProductionViewerDialog()
{
    // Must run here, while this class's members and overrides still exist; once the base
    // destructor starts, virtual calls no longer reach them.
    TearDown();
}

void XGWProductionViewerDialog::BuildViewer(XStationItem* item)
{
    // m_ready is set at the very end of this method, so a second call after a finished build does
    // nothing.
    if (m_ready || !item)
        return;
    const XWellViewerParts::Pages pages = StartBuilding(item, [this, item](QWidget* page) {
        m_chart = new XGWProductionPlot(page, item);
        return m_chart;
    });
    if (auto* zoomer = qobject_cast<XGWProductionZoomer*>(m_chart->zoomer))
        zoomer->rescaleAxes = [this] { UpdateAxisScales(); };

    m_dataModel = new GWProductionModel(this);
    m_dataModel->Initialize();
    // The table is given the proxy, so its row numbers are proxy rows and must be mapped before
    // they index m_dataModel.
    m_proxyModel = new GWProductionProxyModel(this);
    m_proxyModel->setSourceModel(m_dataModel);
    CreateDataTable(pages, m_proxyModel, m_dataModel->columnWidths);
    m_dataTable->setColumnHidden(9, true);
    // Column 5 depends on right 14, as does the dubious-data box below. Hiding concerns the view
    // only; the model keeps the column.
    m_dataTable->setColumnHidden(5, !HasRight(14));
    connect(m_dataModel, &GWProductionModel::TimeSeriesDataChanged, this, &XGWProductionViewerDialog::ReplotCurve);

    // The records are requested before plotting, because AddCurve reads them from the same data
    // object. Levels are requested only when the options choose them.
    if (ZStationData* data = Data()) {
        if (LevelsChosen())
            data->DownloadGWLevelData();
        data->DownloadGWProductionData();
    }
    FillControlTable();

    // The order matters: the scales are computed from the plotted data, and the zoom base is reset
    // only once both axes have their scales.
    PlotCheckedWells(true);
    UpdateAxisScales();
    UpdateGWLAxisScale();
    ResetZoomBase();
    m_chart->replot();
    ShowOpeningWell();
    RestoreViewerSettings(this, m_splitter, nullptr, nullptr);
    EnsureWidgetOnScreen(this);
    cbShowDubiousData->setVisible(HasRight(14));
    cbShowDubiousData->setChecked(Options()->showDubious);
    // Both flags go up last, so code that tests them finds the chart, the models and the filled
    // tables in place.
    m_ready = true;
    m_listening = true;
}

// --- The collection's calls ----------------------------------------------------------

void XGWProductionViewerDialog::AddWells(QStringList ids)
{
    RunWithProgress(QStringLiteral("Downloading groundwater production data..."), ids,
                                      m_controlTable, [this](const QString& id) { AddWell(id); });
    UpdateGWLAxisScale();
    RescaleAndRefresh();
}

void XGWProductionViewerDialog::RemoveWells(QStringList ids)
{
    // The ids are captured by value, so the callback does not depend on this call's argument. Axes
    // are rescaled after the curves are gone, so removed wells no longer count.
    RemoveWellRows(ids, [this, ids] {
        RemoveCurves(ids);
        UpdateGWLAxisScale();
        RescaleAndRefresh();
    });
}

void XGWProductionViewerDialog::DropCachedRecords(const QString& id)
{
    XSiteDownloads::Drop(Data()->productionCache, id);
}

// --- Curves -------------------------------------------------------------------------

XPlotCurve* XGWProductionViewerDialog::FindCurve(const QString& title, bool productionOnly) const
{
    // A well's production and level curves can share a title, so the axis is what tells them
    // apart.
    return FindListedCurve(title, productionOnly ? PrimaryAxis : AnyAxis);
}

XPlotCurve* XGWProductionViewerDialog::FindGWLCurve(const QString& title) const
{
    return FindListedCurve(title, SecondaryAxis);
}

XPlotCurve* XGWProductionViewerDialog::BuildProductionCurve(const QString& id, const DBGWProductionData& periods,
                                                             bool currentWell)
{
    const WellData* well = Well(id);
    const double f = well ? ZStationData::VolumeUnitFactor(well->VolumeUnitID) : 1.0;
    // The unit factor and the dubious-data box enter the points here, so changing either needs a
    // new curve; a replot would draw the old points. Without points the method returns before
    // anything is allocated.
    const QVector<QPointF> points = GWProductionScales::StepPoints(periods.records, f, cbShowDubiousData->isChecked());
    if (points.isEmpty())
        return nullptr;
    auto* curve = new XPlotCurve(id);
    curve->setTitle(id);
    if (currentWell) {
        // The current well's curve gets no symbol and ignores the well's chart style, which sets
        // it apart from the listed curves.
        curve->pickable = false;
        curve->setPen(CurvePen(Qt::black, 2));
    } else {
        const WellData::ChartStyle& style = well->FourthStyle;
        curve->setPen(CurvePen(style.lineColor, 1));
        const int size = WLAxisScales::NewCurveSymbolSize(Options()->symbolSize);
        // The curve takes ownership of the symbol, so it must not be deleted here or shared with
        // another curve.
        curve->setSymbol(new QwtSymbol(GetSymbolStyle(style.symbol), QBrush(style.symbolColor),
                                       CurvePen(style.lineColor, 1), QSize(size, size)));
    }
    curve->setStyle(QwtPlotCurve::Lines);
    curve->setSamples(points);
    // Attaching only puts the curve on the plot. The caller still has to list it or pass it to
    // TakeCurrentWellCurve, so that it can be removed later.
    curve->attach(m_chart);
    return curve;
}

XPlotCurve* XGWProductionViewerDialog::AddCurve(QString id)
{
    MarkModified();
    ZStationData* data = Data();
    if (!data || !m_chart)
        return nullptr;
    QSharedPointer<DBGWProductionData> periods;
    {
        WaitCursor cursor;
        periods = data->GetGWProductionData(id, false);
    }
    if (!periods)
        return nullptr;
    XPlotCurve* curve = BuildProductionCurve(id, *periods, false);
    // Null is returned for missing records as well as for records without points, and a null curve
    // never enters the list.
    if (curve)
        curves.append(curve);
    return curve;
}

void XGWProductionViewerDialog::PlotCheckedWells(bool replot)
{
    XWellViewerCore::PlotCheckedWells();
    if (replot && m_chart)
        m_chart->replot();
}

void XGWProductionViewerDialog::PlotCurrentWellCurve(QString id, QSharedPointer<DBGWProductionData> data)
{
    if (!WantsCurrentWellCurve(id, false))
        return;
    // PopulateData passes the records it already holds; the other callers pass a null pointer and
    // leave the lookup to this line.
    if (!data && Data())
        data = Data()->GetGWProductionData(id, false);
    if (!data)
        return;
    MarkModified();
    XPlotCurve* curve = BuildProductionCurve(id, *data, true);
    if (!curve)
        return;
    // This curve is not appended to the list here, which is why the handlers call
    // RemoveCurrentWellCurve besides RemoveAllCurves.
    TakeCurrentWellCurve(curve);
}

void XGWProductionViewerDialog::RemoveCurves(QStringList ids)
{
    MarkModified();
    DeleteListedCurves(ids);
    if (m_chart)
        m_chart->replot();
}

bool XGWProductionViewerDialog::SelectCurve(QString id)
{
    return SelectWellCurves(id);
}

// --- Axes ---------------------------------------------------------------------------

void XGWProductionViewerDialog::UpdateAxisScales()
{
    // The left axis is computed from two rectangles, the data within the current period and all
    // data, together with the period's start and end.
    ScaleToCurrentPeriod([this](double start, double end) {
        return GWProductionScales::ProductionAxes(*Options(), start, end, GetDataRect(CurrentPeriod), GetDataRect(AllData));
    });
}

// --- The control table's events --------------------------------------------------------

XWellViewerParts::StyleColumns XGWProductionViewerDialog::StyleColumnsOf()
{
    XWellViewerParts::StyleColumns c = BaseStyleColumns();
    // Pen and symbol are set when a curve is built, so a style change removes the well's curves
    // and plots them anew.
    c.redraw = [this](const QString& id) {
        RemoveCurve(id);
        return PlotWellCurves(id);
    };
    // The style columns dress the production curve, never the level curve.
    c.symbolCurve = [this](const QString& id) { return FindCurve(id, true); };
    return c;
}

void XGWProductionViewerDialog::PopulateData(QString WellID, bool enforce)
{
    // Picking the current well again is ignored unless enforce is set, which callers use after
    // units or options change. An empty id passes this test with enforce but stops at the next
    // one.
    if (!enforce && (WellID.isEmpty() || WellID == m_currentSite))
        return;
    if (!m_dataModel || !Data() || WellID.isEmpty())
        return;
    WaitCursor cursor;
    const QSharedPointer<DBGWProductionData> periods = Data()->GetGWProductionData(WellID, false);
    // Leaving here keeps the previous well's header, table and curve, since nothing has been
    // changed yet.
    if (!periods)
        return;
    m_headerLabel->setText(XWellViewerParts::DataHeaderText(WellID, Data()));
    m_dataModel->Populate(periods, *Options());
    RemoveCurrentWellCurve();
    PlotCurrentWellCurve(WellID, periods);
    PlotCurrentWellLevelCurve(WellID);
    if (m_chart)
        m_chart->replot();
}

void XGWProductionViewerDialog::ReplotCurve(int WellID)
{
    const QString id = QString::number(WellID);
    const WellData* well = Well(id);
    // A selected well has its own listed curve, so that one is rebuilt; for an unselected well
    // only the current-well curves can show the edit.
    if (well && well->IsSelected) {
        RemoveCurve(id);
        PlotListedWell(id);
    } else {
        RemoveCurrentWellCurve();
        PlotCurrentWellCurve(id, QSharedPointer<DBGWProductionData>());
        PlotCurrentWellLevelCurve(id);
    }
    // The rebuilt curve is a new object, so the selection has to be applied again.
    SelectCurve(id);
    if (m_chart)
        m_chart->replot();
}

void XGWProductionViewerDialog::ShowDubiousDataClicked()
{
    // Curves read the box itself; the option keeps the choice so that BuildViewer can restore it.
    Options()->showDubious = cbShowDubiousData->isChecked();
    RemoveAllCurves();
    PlotCheckedWells(true);
    RemoveCurrentWellCurve();
    PlotCurrentWellCurve(m_currentSite, QSharedPointer<DBGWProductionData>());
    PlotCurrentWellLevelCurve(m_currentSite);
    if (!m_currentSite.isEmpty())
        SelectCurve(m_currentSite);
}

void XGWProductionViewerDialog::TimePeriodChanged()
{
    WaitCursor cursor;
    SetControlTableHeaders();
    FillControlTable();
    RemoveAllCurves();
    RemoveCurrentWellCurve();
    PlotCheckedWells(true);
    PlotCurrentWellCurve(m_currentSite, QSharedPointer<DBGWProductionData>());
    PlotCurrentWellLevelCurve(m_currentSite);
    chartOptions& o = *Options();
    // Index 0 holds the foot-based tags and index 1 the metric ones. With unit system 2,
    // "[acre-ft/day]" is passed as the tag to replace and "[m^3/day]" as its replacement;
    // otherwise the two are swapped.
    const bool metric = XWellsState::Current().unitSystem == 2;
    const QString rate[2] = {QStringLiteral("[acre-ft/day]"), QStringLiteral("[m^3/day]")};
    const QString length[2] = {QStringLiteral("[ft]"), QStringLiteral("[m]")};
    XWellViewerParts::ReplaceUnitTag(o.yTitle, rate[metric ? 0 : 1], rate[metric ? 1 : 0]);
    XWellViewerParts::ReplaceUnitTag(o.yRightTitle1, length[metric ? 0 : 1], length[metric ? 1 : 0]);
    XWellViewerParts::ReplaceUnitTag(o.yRightTitle2, length[metric ? 0 : 1], length[metric ? 1 : 0]);
    if (m_chart) {
        QwtText left(o.yTitle);
        left.setFont(QFont(QStringLiteral("Arial"), 8));
        m_chart->setAxisTitle(QwtPlot::yLeft, left);
        RescaleAxes();
        ShowNewScales();
    }
    // Pending events are handled here, so other slots may run before the table is reloaded;
    // m_currentSite is read afterwards.
    QCoreApplication::processEvents();
    PopulateData(m_currentSite, true);
}

void XGWProductionViewerDialog::Options_Clicked()
{
    chartOptions& o = *Options();
    // The production chart offers water levels on the right axis.
    if (!EditChartOptions(o, [&o](HydrographOptionDialog& dialog) {
            dialog.cbAuxCurve->setEnabled(true);
            dialog.groupBoxYRight->setEnabled(o.auxCurve > 0);
        }))
        return;
    RescaleAxes();
    m_chart->replot();
    ResetZoomBase();
    // Symbol size is read when a curve is built, so the new options reach the listed curves only
    // through new ones.
    RemoveAllCurves();
    PlotCheckedWells(true);
    ShowOptionsProfile();
    PopulateData(m_currentSite, true);
}

void XGWProductionViewerDialog::Export_Clicked()
{
    // The collection is set before the dialog is handed back, because its wells, options and
    // export count all come from it.
    ExportReport(XStationWindows::ProductionReport, [this](Qt::WindowFlags flags) {
        auto* dialog = new XGWProductionReportDialog(this, flags);
        dialog->SetStationItem(m_item);
        return dialog;
    });
}
