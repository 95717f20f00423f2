/*
 * Shows the groundwater levels, quality results and production volumes of a collection's wells in
 * a stack of charts. An update method fetches one well's records from ZStationData, turns them
 * into points in display units, adds them as a curve or as stacked bars and then fits axes that
 * are not set yet. These methods add but do not replace, so a redraw first removes the well's
 * curve and then runs the update. Level charts also carry a profile of the current well, partly
 * placed in pixels, which is rebuilt whenever ranges or sizes change. The collection holds the
 * check box states and cached records, so they are shared beyond this window.
 */
#include "layers/multicharts/quillmeregroundwatercharts.h"

#include "charts/chartoptions.h"
#include "charts/tableviewdialog.h"
#include "charts/xchart.h"
#include "charts/xtablewidget.h"
#include "data/xutility.h"
#include "data/zpoint2d.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/common/xsitedownloads.h"
#include "layers/groundwater/gwlevelmodel.h"
#include "layers/groundwater/gwproductionmodel.h"
#include "layers/groundwater/gwqmodel.h"
#include "layers/groundwater/xgroundwaterlevelreportdialog.h"
#include "layers/groundwater/xgroundwaterqualityreportdialog.h"
#include "layers/groundwater/xgroundwaterstate.h"
#include "layers/groundwater/xgwproductionreportdialog.h"
#include "layers/multicharts/addgroundwaterchart.h"
#include "layers/multicharts/gwchartpoints.h"
#include "layers/multicharts/gwproductiontotals.h"
#include "layers/multicharts/multichartcurves.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xstationwindows.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "service/dbgwlelevationdata.h"
#include "service/dbgwproductiondata.h"
#include "service/dbgwqdata.h"
#include "service/xutility_service.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QSortFilterProxyModel>
#include <QSpacerItem>
#include <QSplitter>
#include <QTableWidgetItem>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The right a user needs to see dubious records. It gates the check box in MakeConfig and
// InitializeCharts and the "Dubious" column in DisplayData, so the three stay in step through this
// one constant.
constexpr int DubiousRight = 14;

using MultiChartCurves::FitAxes;
using MultiChartCurves::Span;
using MultiChartCurves::WaitCursor;

// The chart's data table model of that kind, made with a sorting proxy on
// the first call; a flag edit in it redraws that well's curves (redraw).
template <class Model>
Model* WellRecordsModel(XChart* chart, QObject* context, const std::function<void(int wellId)>& redraw)
{
    // The cast gives null both when the chart has no model yet and when its model is of another
    // kind; either way a new one is set. Later calls find it and skip the connect, so one edit
    // does not trigger several redraws.
    auto* model = qobject_cast<Model*>(chart->SourceModel());
    if (!model) {
        model = new Model;
        chart->SetDataModels(model, new QSortFilterProxyModel);
        // The lambda copies redraw, because the parameter is a reference that may be gone when an
        // edit arrives. The context object ends the connection when the window is destroyed.
        // Source() is tested because DisplayData may populate the model with a null source.
        QObject::connect(model, &QAbstractItemModel::dataChanged, context, [model, redraw] {
            if (model->Source())
                redraw(model->Source()->wellId);
        });
    }
    return model;
}

} // namespace

// Runs while the constructors are still preparing the base class arguments, so it must work from
// data alone and touch no member of the window. Null data is allowed and leaves the three pointers
// below at the defaults of Config.
XMultiChartWindow::Config QuillmereGroundwaterCharts::MakeConfig(ZStationData* data)
{
    const XWellsState& state = XWellsState::Current();
    Config c;
    c.className = QStringLiteral("QuillmereGroundwaterCharts");
    c.formSize = QSize(1005, 621);
    c.tableTabName = QStringLiteral("WellsTab");
    c.tableTabText = QStringLiteral("Wells");
    c.dubiousText = QStringLiteral("Dubious Data");
    c.noSiteWarning = QStringLiteral("Pick a well first!");
    c.siteIdColumnName = QStringLiteral("WellId");
    // Three columns of the window's own come before the well titles, which makes the well id
    // column 3. The headers, the fifteen widths, siteIdColumn and the column numbers 3 to 14 in
    // FillSiteColumns must change together.
    c.columnHeaders = QStringList{QStringLiteral("On"), QStringLiteral("Color"), QStringLiteral("Symbol")} +
                      ZStationData::WellColumnTitles(data);
    c.columnWidths = {24, 70, 70, 70, 70, 150, 70, 70, 120, 70, 100, 100, 70, 100, 100};
    c.siteIdColumn = 3;
    c.dubiousAllowed = state.HasRight(DubiousRight);
    // These are addresses of fields inside the collection, not copies: what is written through
    // them lands in the collection, and they are good for no longer than it lives.
    if (data) {
        c.charts = &data->comboCharts;
        c.splitterSizes = &data->chartsSplitterSizes;
        c.showDubious = &data->chartsShowDubious;
    }
    return c;
}

// An owner without station data is treated like no owner data at all: the configuration, the well
// map and m_data all become null together.
QuillmereGroundwaterCharts::QuillmereGroundwaterCharts(QWidget* parent, XStationItem* owner, Qt::WindowFlags flags)
    : XSiteChartWindow(parent, MakeConfig(owner ? owner->StationData() : nullptr), flags,
                       owner && owner->StationData() ? &owner->StationData()->wellDataMap : nullptr),
      m_owner(owner),
      m_data(owner ? owner->StationData() : nullptr)
{
    BuildDynamicBox();
}

QuillmereGroundwaterCharts::QuillmereGroundwaterCharts(QWidget* parent, ZStationData* data, Qt::WindowFlags flags)
    : XSiteChartWindow(parent, MakeConfig(data), flags, data ? &data->wellDataMap : nullptr), m_data(data)
{
    BuildDynamicBox();
}

// Runs in both constructors after the base class, whose horizontalLayout, cbShowDubiousData and
// pbPanto it uses. The spacer goes in at index 1 and the box at 2; swapping the two inserts would
// change their places. The tab order is chained so that the new box comes between the dubious box
// and the pan button.
void QuillmereGroundwaterCharts::BuildDynamicBox()
{
    cbShowDynamicWL = new QCheckBox(tr("Dynamic WL"), this);
    cbShowDynamicWL->setObjectName(QStringLiteral("cbShowDynamicWL"));
    cbShowDynamicWL->setToolTip(tr("Check to include dynamic water level in the chart"));
    horizontalLayout->insertItem(1, new QSpacerItem(12, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    horizontalLayout->insertWidget(2, cbShowDynamicWL);
    QWidget::setTabOrder(cbShowDubiousData, cbShowDynamicWL);
    QWidget::setTabOrder(cbShowDynamicWL, pbPanto);
    // clicked() comes from the user and not from setChecked(), so InitializeCharts can restore the
    // box without starting a redraw.
    connect(cbShowDynamicWL, SIGNAL(clicked()), this, SLOT(ShowDynamicWLClicked()));
}

QuillmereGroundwaterCharts::~QuillmereGroundwaterCharts() = default;

void QuillmereGroundwaterCharts::RegisterChartWindow()
{
    // Puts a factory into the shared table of viewers, so code that opens a chart window for an
    // item needs no knowledge of this class. The parent given there becomes the Qt parent of the
    // new window.
    XStationWindows::Windows().viewers[XStationWindows::ChartWindow] =
        [](QWidget* parent, XStationItem* item, Qt::WindowFlags flags) -> QWidget* {
        return new QuillmereGroundwaterCharts(parent, item, flags);
    };
}

// --- The collection's wells ------------------------------------------------------

void QuillmereGroundwaterCharts::SetSiteOn(const QString& siteId, int on)
{
    XSiteChartWindow::SetSiteOn(siteId, on);
    // The profile belongs to the current well and is drawn while that well is on, so switching
    // another well leaves it alone.
    if (siteId == CurrentSiteId())
        UpdateWellProfile();
}

void QuillmereGroundwaterCharts::PickSite(const QString& siteId)
{
    // With an owner the pick is handed to it, and this window listens to the owner's
    // WellPickedSignal through ConnectPickSignal. Without one there is nobody to send that signal,
    // so the slot is called directly.
    if (m_owner)
        m_owner->FeaturePicked(siteId, -1);
    else
        WellPickedSlot(siteId.toInt());
}

void QuillmereGroundwaterCharts::FillSiteColumns(int row, const QString& siteId)
{
    const WellData& well = m_data->wellDataMap[siteId];
    const double factor = ZStationData::LengthUnitFactor(well);
    double latitude = 0, longitude = 0;
    // The call fills latitude before longitude, while the table shows longitude in column 6 and
    // latitude in column 7. Keep the two orders apart when editing.
    XUtility::MapToGeodetic(well.MapX, well.MapY, QStringLiteral("WGE"), latitude, longitude, QStringLiteral("WGE"));
    auto text = [&](int column, const QString& value) {
        m_ControlTable->setItem(row, column, new QTableWidgetItem(value));
    };
    text(3, siteId);
    text(4, m_data->wellAliasList.idToName.value(siteId));
    text(5, well.Name);
    text(6, QString::number(XUtility::Round(longitude, 6), 'f', 6));
    text(7, QString::number(XUtility::Round(latitude, 6), 'f', 6));
    text(8, ZStationData::GetWellLookupName(well.MeasurementFrequencyID, 1));
    text(9, well.Owner);
    text(10, GWChartPoints::LengthText(well.GroundSurfaceElevation, factor));
    text(11, GWChartPoints::LengthText(well.ReferencePointElevation, factor));
    text(12, GWChartPoints::LengthText(well.WellDepth, factor));
    text(13, GWChartPoints::LengthText(well.MinPerforatedDepth, factor));
    text(14, GWChartPoints::LengthText(well.MaxPerforatedDepth, factor));
}

// Passes false for rescale, so adding a well leaves axes that are already set as they are. The
// three updates check for themselves whether the well is on and whether there is a chart of their
// kind.
void QuillmereGroundwaterCharts::DrawSiteCurves(const QString& siteId)
{
    UpdateLevelCurves(siteId, false);
    UpdateQualityCurves(siteId, false);
    UpdateProductionBars(siteId, false);
}

void QuillmereGroundwaterCharts::DropSiteData(const QString& siteId)
{
    // Shared retrievers: a data table or another window that still holds one
    // keeps it; the collection forgets its own.
    XSiteDownloads::Drop(m_data->levelCache, siteId);
    XSiteDownloads::Drop(m_data->productionCache, siteId);
    XSiteDownloads::Drop(m_data->qualityCache, siteId);
    XSiteDownloads::Drop(m_data->efficiencyCache, siteId);
}

void QuillmereGroundwaterCharts::InitializeCharts()
{
    if (m_data) {
        // Signals are blocked so that restoring the stored choice does not look like a change made
        // by the user. The stored choice counts only with the right to see dubious data; a user
        // without it gets an unchecked box.
        cbShowDubiousData->blockSignals(true);
        cbShowDubiousData->setChecked(XWellsState::Current().HasRight(DubiousRight) && m_data->chartsShowDubious);
        cbShowDubiousData->blockSignals(false);
        cbShowDynamicWL->setChecked(m_data->chartsShowDynamicWL);
    }
    // Comes after the boxes are restored, because GetLevelPoints reads the dynamic box itself and
    // curves drawn earlier would ignore the stored choice.
    XMultiChartWindow::InitializeCharts();
}

void QuillmereGroundwaterCharts::AddWell(const QString& id)
{
    AddSite(id);
}

void QuillmereGroundwaterCharts::AddWells(const QStringList& ids)
{
    AddSites(ids);
}

void QuillmereGroundwaterCharts::RemoveWell(const QString& id, bool dropData)
{
    RemoveSite(id, dropData);
}

void QuillmereGroundwaterCharts::RemoveWells(const QStringList& ids, bool dropData)
{
    RemoveSites(ids, dropData);
}

void QuillmereGroundwaterCharts::RefreshCharts()
{
    WaitCursor wait;
    RunAsOneAction([this] {
        for (const QString& id : ChartedAndCurrent()) {
            UpdateGWLCharts(id.toInt());
            UpdateGWPCharts(id.toInt());
        }
    });
    ResetClicked();
    if (IsInitialised())
        UpdateThresholdLines();
    HighlightCurrentSite();
}

void QuillmereGroundwaterCharts::UpdateCurveStyles()
{
    if (m_data)
        RelabelCurves([this](const QString& id) { return m_data->GetWellLabelById(id); });
}

void QuillmereGroundwaterCharts::WellPickedSlot(int wellId)
{
    PickCurrentSite(QString::number(wellId));
}

void QuillmereGroundwaterCharts::AfterSitePicked()
{
    // The threshold lines bring the new well's profile along.
    if (IsInitialised())
        UpdateThresholdLines();
}

void QuillmereGroundwaterCharts::ConnectPickSignal()
{
    // The unique connection lets this method run repeatedly without the slot firing twice for one
    // pick. The slot takes the well id and drops the signal's second argument.
    if (m_owner)
        connect(m_owner, SIGNAL(WellPickedSignal(int, int)), this, SLOT(WellPickedSlot(int)), Qt::UniqueConnection);
}

// --- Charts -------------------------------------------------------------------------

void QuillmereGroundwaterCharts::ConnectChart(XChart* chart)
{
    // Quality charts follow their value axis with UpdateMCL and redraw when the measurement method
    // changes. The slot's int parameter goes unused, since the update asks the chart for its
    // method.
    if (chart->chartType == QualityChart) {
        connect(chart->customPlot->yAxis, SIGNAL(rangeChanged(QCPRange)), this, SLOT(UpdateMCL()));
        connect(chart, SIGNAL(MeasurementMethodChangedSignal(XChart*, int)), this,
                SLOT(UpdateGWQChart(XChart*, int)));
    }
    connect(chart, SIGNAL(ResizedSignal()), this, SLOT(UpdateMCL()));
    // The profile's bars and labels are placed in pixels, so a zoom or pan that moves the axes
    // would leave them beside their elevations; both axes of a level chart therefore trigger a new
    // profile.
    if (chart->chartType == LevelChart) {
        connect(chart->customPlot->xAxis, SIGNAL(rangeChanged(QCPRange)), this, SLOT(UpdateWellProfile()));
        connect(chart->customPlot->yAxis, SIGNAL(rangeChanged(QCPRange)), this, SLOT(UpdateWellProfile()));
    }
    connect(chart, SIGNAL(ResizedSignal()), this, SLOT(UpdateWellProfile()));
}

// --- Well profile -------------------------------------------------------------

void QuillmereGroundwaterCharts::RemoveWellProfile()
{
    for (const ProfileItems& drawn : m_profile) {
        // A chart removed from the stack took its items with it.
        if (!drawn.chart)
            continue;
        for (QCPAbstractItem* item : drawn.items) {
            // hasItem compares pointers without reading the item, so it also works for one the
            // plot has already deleted. removeItem deletes the item, which is why the list is
            // cleared afterwards.
            if (drawn.chart->customPlot->hasItem(item))
                drawn.chart->customPlot->removeItem(item);
        }
    }
    m_profile.clear();
}

QList<QCPAbstractItem*> QuillmereGroundwaterCharts::WellProfileItems(XChart* chart) const
{
    for (const ProfileItems& drawn : m_profile) {
        if (drawn.chart == chart)
            return drawn.items;
    }
    return {};
}

// Rebuilds the whole profile instead of moving it. The old items must go first, because
// DrawWellProfile adds new ones and replaces nothing. Signals that arrive before the window is
// initialised are ignored.
void QuillmereGroundwaterCharts::UpdateWellProfile()
{
    if (!IsInitialised())
        return;
    RemoveWellProfile();
    DrawWellProfile(CurrentSiteId());
}

void QuillmereGroundwaterCharts::DrawWellProfile(const QString& wellId)
{
    // The check comes before the map is read, because operator[] on a Qt map adds an empty entry
    // for a key it lacks.
    if (!HasSite(wellId) || SiteOn(wellId) == 0)
        return;
    const WellData& well = m_data->wellDataMap[wellId];
    const double factor = ZStationData::LengthUnitFactor(well);
    const double missing = GWChartPoints::NoValue;
    const double gs = well.GroundSurfaceElevation;
    // The casing ends at the well depth or, when that is not positive, at the deepest perforation.
    // With the ground at 100, a depth of 60 gives 40; a depth of 0 and a deepest perforation of 55
    // give 45. When neither is positive no casing bar is drawn.
    double casingBottom = missing;
    if (gs != missing) {
        if (well.WellDepth > 0)
            casingBottom = gs - well.WellDepth;
        else if (well.MaxPerforatedDepth > 0)
            casingBottom = gs - well.MaxPerforatedDepth;
    }
    // The two management levels are depths below the reference point, not below the ground surface
    // used for casing and screens. A reference point at 102 and a metric level of 30 give an
    // elevation of 72. One missing operand makes the result missing, and its line is left out.
    const double rp = well.ReferencePointElevation;
    const double sustainability =
        rp != missing && well.MetricLevel != missing ? rp - well.MetricLevel : missing;
    const double pumping = rp != missing && well.ThresholdLevel != missing ? rp - well.ThresholdLevel : missing;
    // Must come before the read of perforationMap in the next statement; value() gives an empty
    // list for a well that has no entry, and then no screens are drawn.
    m_data->CacheWellPerforations(wellId);
    const QList<WellPerforationData> screens = m_data->perforationMap.value(wellId);
    QFont font = this->font();
    font.setPointSize(10);
    font.setItalic(true);
    for (XChart* chart : Charts()) {
        if (chart->chartType == LevelChart && gs != missing) {
            QCustomPlot* plot = chart->customPlot;
            ProfileItems drawn;
            drawn.chart = chart;
            // The bar is centred on this pixel and 10 pixels wide. With the axis rectangle
            // starting at 60, x0 is 70, the bar covers 65 to 75 and the labels start at 80, clear
            // of it.
            const double x0 = plot->axisRect()->left() + 10;
            // Elevations stay in the stored unit until here: the factor turns them into the axis
            // unit before the axis turns them into pixels. The result holds for the present range
            // and size of the plot only.
            auto px = [plot, factor](double elevation) { return plot->yAxis->coordToPixel(elevation * factor); };
            auto bar = [&](double top, double bottom, const QColor& color) {
                auto* line = new QCPItemLine(plot);
                line->setSelectable(false);
                line->start->setType(QCPItemPosition::ptAbsolute);
                line->end->setType(QCPItemPosition::ptAbsolute);
                line->start->setCoords(x0, px(top));
                line->end->setCoords(x0, px(bottom));
                line->setPen(QPen(QBrush(color), 10, Qt::SolidLine, Qt::FlatCap));
                drawn.items << line;
            };
            auto level = [&](double elevation, const QColor& color, Qt::PenStyle style, const QString& text) {
                auto* line = new QCPItemStraightLine(plot);
                line->setSelectable(false);
                // These points are in plot coordinates, unlike the bar's, so the line moves with
                // the axes by itself. A straight line item runs on past both points; they need the
                // same height and different x values.
                line->point1->setCoords(-864000000, elevation * factor);
                line->point2->setCoords(864000000, elevation * factor);
                line->setPen(QPen(QBrush(color), 2, style, Qt::SquareCap, Qt::BevelJoin));
                auto* label = new QCPItemText(plot);
                label->setSelectable(false);
                label->position->setType(QCPItemPosition::ptAbsolute);
                label->position->setCoords(x0 + 10, px(elevation) - 2);
                label->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
                label->setColor(color);
                label->setFont(font);
                label->setText(text);
                drawn.items << line << label;
            };
            // The casing is added before the screens because items on a layer are painted in the
            // order they were added; the other way round the grey casing would hide the blue
            // screens.
            if (casingBottom != missing)
                bar(gs, casingBottom, Qt::lightGray);
            level(gs, Qt::darkGreen, Qt::SolidLine, QStringLiteral("ground surface"));
            for (const WellPerforationData& screen : screens) {
                // The missing value is cast to float before comparing, because a float holding it
                // can differ from the double when the value has no exact float form. A screen
                // lacking either end is skipped. For a ground level of 100, a screen from 30 to 50
                // deep runs from 70 down to 50.
                if (screen.DepthTop == float(missing) || screen.DepthBottom == float(missing))
                    continue;
                bar(gs - screen.DepthTop, gs - screen.DepthBottom, Qt::blue);
            }
            if (sustainability != missing)
                level(sustainability, Qt::darkBlue, Qt::DotLine, QStringLiteral("sustainability metric"));
            if (pumping != missing)
                level(pumping, Qt::darkRed, Qt::DashLine, QStringLiteral("pumping threshold"));
            // Remembers which items went into which chart, so that RemoveWellProfile takes out the
            // profile and nothing else.
            m_profile << drawn;
        }
        // Queued replots are merged until control returns to the event loop, so a burst of range
        // signals during a drag does not paint once for every signal.
        chart->customPlot->replot(QCustomPlot::rpQueuedReplot);
    }
}

// Fills kind, analyte and interval but not the index, which stays as the caller set it. On cancel
// the request is left untouched and false is returned.
bool QuillmereGroundwaterCharts::AskChartToAdd(const QString& prefix, ChartRequest* request)
{
    AddGroundwaterChart dialog(this, prefix);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    request->kind = dialog.GetChartType();
    request->analyteId = dialog.GetAnalyteID();
    request->interval = dialog.GetIntervalIndex();
    return true;
}

XChart* QuillmereGroundwaterCharts::AddChart(const ChartRequest& request)
{
    switch (request.kind) {
    case LevelChart: return AddLevelChart(request.index);
    case QualityChart: return AddQualityChart(request.index, request.analyteId);
    case ProductionChart: return AddProductionChart(request.index, request.interval);
    default: return nullptr;
    }
}

// Makes the chart and restores its settings, but neither puts it into the splitter nor draws
// curves, unlike the Add methods. An unknown stored kind gives null, so the caller has to test the
// result.
XChart* QuillmereGroundwaterCharts::BuildStoredChart(const ComboChart& stored)
{
    XChart* chart = nullptr;
    switch (stored.chartType) {
    case LevelChart: chart = CreateChart(QStringLiteral("GWLChart"), LevelChart); break;
    case QualityChart: {
        chart = CreateParameterChart(QStringLiteral("GWQChart"), QualityChart, stored.analyte);
        ApplyReversedAxis(chart);
        SelectMeasurementMethod(chart, stored.measurementMethod);
        break;
    }
    case ProductionChart:
        chart = CreateChart(QStringLiteral("GWPChart"), ProductionChart);
        chart->interval = stored.interval;
        break;
    default: break;
    }
    return chart;
}

void QuillmereGroundwaterCharts::BuildDefaultStack()
{
    AddLevelChart(0);
}

// Rescaling is asked for so that the axes grow with each well added. The update visits the other
// level charts too, but those that already hold the well's curve get no second one and so keep
// their axes.
XChart* QuillmereGroundwaterCharts::AddLevelChart(int position)
{
    XChart* chart = CreateChart(QStringLiteral("GWLChart"), LevelChart);
    ChartSplitter()->insertWidget(position, chart);
    for (const QString& id : ChartedAndCurrent())
        UpdateLevelCurves(id, true);
    return chart;
}

XChart* QuillmereGroundwaterCharts::AddQualityChart(int position, const QString& analyteId)
{
    XChart* chart = CreateParameterChart(QStringLiteral("GWQChart"), QualityChart, analyteId);
    ChartSplitter()->insertWidget(position, chart);
    for (const QString& id : ChartedAndCurrent())
        UpdateQualityCurves(id, true);
    SelectCurrentCurve(chart);
    // During the first build of the stack the lines are left out here, as the window is not yet
    // initialised.
    if (IsInitialised())
        UpdateThresholdLines();
    return chart;
}

XChart* QuillmereGroundwaterCharts::AddProductionChart(int position, int interval)
{
    XChart* chart = CreateChart(QStringLiteral("GWPChart"), ProductionChart);
    // The interval must be set before the loop, because UpdateProductionBars reads it from the
    // chart to sum the volumes and to word the axis title.
    chart->interval = interval;
    ChartSplitter()->insertWidget(position, chart);
    for (const QString& id : ChartedAndCurrent())
        UpdateProductionBars(id, true);
    return chart;
}

// Gives start time, volume in the display unit and end time for each record kept. The list is
// empty for an unknown well, for a well without data and when dubious records are left out and
// there are no others.
QVector<GWProductionTotals::Triple> QuillmereGroundwaterCharts::GetProductionRecords(const QString& wellId)
{
    QVector<GWProductionTotals::Triple> triples;
    if (!HasSite(wellId))
        return triples;
    const QSharedPointer<DBGWProductionData> production = m_data->GetGWProductionData(wellId, false);
    if (!production)
        return triples;
    // Dereferencing the result of constFind relies on the HasSite check above; for an absent key
    // it would be the end iterator.
    const double factor = ZStationData::VolumeUnitFactor(m_data->wellDataMap.constFind(wellId)->VolumeUnitID);
    const bool dubious = IncludeDubious();
    triples.reserve(production->records.size());
    for (const GWProductionRecord& r : production->records) {
        if (!dubious && r.IsDubious != 0)
            continue;
        triples.append({GWChartPoints::ChartSeconds(r.StartDateTime), r.Volume * factor,
                        GWChartPoints::ChartSeconds(r.EndDateTime)});
    }
    return triples;
}

// The width is written only when there are records. A caller must give it a starting value and
// test the returned list before using it.
QVector<QPointF> QuillmereGroundwaterCharts::GetProductionTotals(const QString& wellId, int interval, double* width)
{
    const QVector<GWProductionTotals::Triple> triples = GetProductionRecords(wellId);
    if (triples.isEmpty())
        return {};
    *width = GWProductionTotals::BarWidth(interval);
    return GWProductionTotals::Totals(triples, interval);
}

void QuillmereGroundwaterCharts::UpdateProductionBars(const QString& wellId, bool rescale)
{
    MarkDocumentChanged();
    if (!HasSite(wellId) || SiteOn(wellId) == 0)
        return;
    // The wells whose "On" box is checked, from the top of the table down.
    QStringList stacking;
    for (int row = 0; row < m_ControlTable->rowCount(); ++row) {
        const QString id = GetRowSiteID(row);
        if (!id.isEmpty() && SiteOn(id) != 0)
            stacking << id;
    }
    // Taken once, before bars are added, so that a chart whose time axis is still unset can be
    // lined up with the rest of the stack.
    Span time = MultiChartCurves::StackTimeSpan(Charts());
    const WellData& well = m_data->wellDataMap[wellId];
    const int unitSystem = XWellsState::Current().unitSystem;
    for (XChart* chart : Charts()) {
        // A well that has become selected may still have its transient black bars here. They are
        // removed so that the FindBars check below does not stop it from being drawn in its own
        // colour, and the pointer is cleared because the bars are gone.
        if (well.IsSelected && chart->bars && chart->bars->objectName() == wellId) {
            chart->RemoveBars(chart->bars);
            chart->bars = nullptr;
        }
        if (chart->chartType != ProductionChart)
            continue;
        const QString word = GWProductionTotals::IntervalWord(chart->interval);
        if (unitSystem == 1)
            chart->SetYAxisLabel(QStringLiteral("%1 Production Volume [acre-ft]").arg(word));
        else if (unitSystem == 2)
            chart->SetYAxisLabel(QStringLiteral("%1 Production Volume [m^3]").arg(word));
        double width = 0;
        const QVector<QPointF> totals = GetProductionTotals(wellId, chart->interval, &width);
        // The table is refreshed before the skip below, so it follows the current data even when
        // no bars are added to the chart.
        if (chart->DataTableDialog() && chart->DataTableDialog()->isVisible())
            DisplayData(chart);
        if (chart->FindBars(wellId) || totals.isEmpty())
            continue;
        Span keys, value;
        for (const QPointF& p : totals) {
            keys.Add(p.x(), p.x());
            value.Add(p.y(), p.y());
        }
        // The first range covers the bars and the stack's span together: bars from 100 to 200 with
        // a stack from 50 to 180 give 50 to 200. Once set, the range is not changed by later
        // wells.
        if (!chart->xRangeSet) {
            if (time.Valid())
                keys.Add(time.lower, time.upper);
            chart->SetXRange(keys.lower, keys.upper);
            chart->xRangeSet = true;
        }
        if (rescale || !chart->yRangeSet) {
            // The new bars stack on the present ones (their bounds cost a
            // walk of the whole stack: only when the range is set).
            if (!chart->Bars().isEmpty() || !chart->Graphs().isEmpty()) {
                // The rectangle carries the largest value as its top and the smallest as its
                // bottom. Present bars from 0 to 30 and new totals from 5 to 20 give a range of 0
                // to 50: the tallest new bar is assumed to stand on the tallest present one, which
                // leaves room wherever they meet.
                const QRectF bounds = chart->GetDataBounds();
                value.lower = qMin(value.lower, bounds.bottom());
                value.upper = bounds.top() + value.upper;
            }
            chart->SetYRange(value.lower, value.upper);
            chart->yRangeSet = true;
        }
        std::vector<ZPoint2D> owned;
        // The reserve is essential: list keeps pointers into owned, and a reallocation during the
        // loop would leave them dangling. The points last until the end of this pass, so the
        // pointers serve the AddBars call below and nothing later.
        owned.reserve(size_t(totals.size()));
        QList<ZPoint2D*> list;
        for (const QPointF& p : totals) {
            owned.emplace_back(p.x(), p.y());
            list << &owned.back();
        }
        // The stacking list runs from the top of the table down and fixes the well's place among
        // the bars. An unselected well is drawn black and remembered in chart->bars as the
        // transient one.
        QCPBars* bars = chart->AddBars(wellId, m_data->GetWellLabel(well), stacking, stacking.indexOf(wellId), list,
                                       well.IsSelected ? well.ChartColor : QColor(Qt::black), width);
        if (bars && !well.IsSelected)
            chart->bars = bars;
    }
    YAxisRangeChanged();
}

QVector<QPointF> QuillmereGroundwaterCharts::GetLevelPoints(const QString& wellId)
{
    if (!HasSite(wellId))
        return {};
    const QSharedPointer<DBGWLElevationData> levels = m_data->GetGWLElevationData(wellId, false);
    if (!levels)
        return {};
    // The dynamic box is read at the moment of the call, so curves already drawn keep the old
    // choice until they are removed and drawn again, as ShowDynamicWLClicked does.
    return GWChartPoints::LevelPoints(levels->records, ZStationData::LengthUnitFactor(m_data->wellDataMap[wellId]),
                                      cbShowDynamicWL->isChecked(), IncludeDubious());
}

QVector<QPointF> QuillmereGroundwaterCharts::GetQualityPoints(const QString& wellId, const QString& analyteId,
                                                              const QString& methodId)
{
    if (!HasSite(wellId))
        return {};
    // A fresh retriever each time; ours is the only reference, so it goes
    // when the points are read, while one a data table holds stays.
    const QSharedPointer<DBGWQData> results = m_data->GetGWQData(wellId, analyteId, true);
    if (!results)
        return {};
    return GWChartPoints::QualityPoints(results->records, methodId, IncludeDubious());
}

// Translates a well into the site-neutral curve the shared helper works with. The callback lets
// the helper refresh an open data table without knowing this window. The result tells the caller
// whether to fit the axes.
bool QuillmereGroundwaterCharts::AddWellCurve(XChart* chart, const QString& wellId,
                                              const QVector<QCPGraphData>& points)
{
    const WellData& well = m_data->wellDataMap[wellId];
    MultiChartCurves::Curve curve;
    curve.siteId = wellId;
    curve.label = m_data->GetWellLabel(well);
    curve.selected = well.IsSelected;
    curve.color = well.ChartColor;
    curve.symbol = well.ChartValue;
    return MultiChartCurves::AddCurve(chart, curve, points, [this](XChart* c) { DisplayData(c); });
}

void QuillmereGroundwaterCharts::UpdateLevelCurves(const QString& wellId, bool rescale)
{
    MarkDocumentChanged();
    const QList<XChart*> charts = ChartsOfKind(LevelChart);
    if (!HasSite(wellId) || SiteOn(wellId) == 0 || charts.isEmpty())
        return;
    // One time span and one value span serve all the level charts, because they show the same
    // quantity. The records are likewise read and converted once, outside the loop over charts.
    Span time = MultiChartCurves::StackTimeSpan(Charts());
    Span value;
    const int unitSystem = XWellsState::Current().unitSystem;
    for (XChart* chart : charts) {
        // A range already set is included so that a rescale does not cut off what is visible: an
        // axis from 10 to 40 and points from 35 to 52 give 10 to 52.
        if (chart->yRangeSet)
            value.Add(chart->customPlot->yAxis->range().lower, chart->customPlot->yAxis->range().upper);
        chart->SetYAxisLabel(GWChartPoints::LevelTitle(unitSystem, chart->customPlot->yAxis->label()));
    }
    const QVector<QPointF> points = GetLevelPoints(wellId);
    for (const QPointF& p : points) {
        time.Add(p.x(), p.x());
        value.Add(p.y(), p.y());
    }
    const QVector<QCPGraphData> data = MultiChartCurves::GraphData(points);
    for (XChart* chart : charts) {
        // The axes are fitted only after a curve was really added. A chart that already has the
        // well therefore keeps the user's zoom even when rescale is true.
        if (AddWellCurve(chart, wellId, data))
            FitAxes(chart, time, value, rescale);
    }
    YAxisRangeChanged();
}

void QuillmereGroundwaterCharts::UpdateQualityCurves(const QString& wellId, bool rescale)
{
    MarkDocumentChanged();
    const QList<XChart*> charts = ChartsOfKind(QualityChart);
    if (!HasSite(wellId) || SiteOn(wellId) == 0 || charts.isEmpty())
        return;
    const XGroundwaterState& lookups = XGroundwaterState::Current();
    const QList<QPair<QString, QString>> analytes = lookups.Analytes();
    Span time = MultiChartCurves::StackTimeSpan(Charts());
    for (XChart* chart : charts) {
        const QString analyteId = chart->GetAnalyteId();
        QString name;
        if (!MultiChartCurves::AnalyteName(analytes, analyteId, &name))
            continue;
        // The unit takes two lookups: the analyte's name leads to a unit id, and that id to the
        // unit's name for the axis title.
        const QString unitId = lookups.Name(XGroundwaterState::AnalyteUnitIds, name);
        chart->SetYAxisLabel(GWChartPoints::QualityTitle(name, lookups.Name(XGroundwaterState::WQUnits, unitId)));
        const QVector<QPointF> points = GetQualityPoints(wellId, analyteId, chart->GetMeasurementMethodId());
        // The value span starts afresh for each chart, since charts may show different analytes
        // whose values do not belong on one scale. The time span outside the loop keeps growing
        // from chart to chart.
        Span value;
        for (const QPointF& p : points) {
            time.Add(p.x(), p.x());
            value.Add(p.y(), p.y());
        }
        // The order matters: add the curve, fit the axes, then apply the reversed direction. The
        // && chain skips the database query in ApplyReversedAxis when the value axis was not set.
        if (AddWellCurve(chart, wellId, MultiChartCurves::GraphData(points)) && FitAxes(chart, time, value, rescale))
            ApplyReversedAxis(chart);
    }
    YAxisRangeChanged();
}

void QuillmereGroundwaterCharts::ApplyReversedAxis(XChart* chart)
{
    bool ok = false;
    // An analyte id that is not an integer ends the method before a query is built; the chart then
    // keeps its present direction.
    const QString analyte = XUtility::IntegerLiteral(chart->GetAnalyteId(), &ok);
    if (!ok)
        return;
    bool answered = false;
    const QStringList rows = XUtility::GetContent(
        QStringLiteral("SELECT ReverseYAxis FROM Analyte WHERE AnalyteID = ") + XUtility::QuotedLiteral(analyte), 1,
        true, &answered);
    if (!answered) {
        // The axis stays as it is; the user sees the chart, the log the fault.
        XUtility::WriteRunTimeLog(QStringLiteral("The reversed axis of analyte %1 could not be read").arg(analyte));
        return;
    }
    // No row and a zero both leave the axis alone. The flag is only switched on here, so calling
    // this again for the same chart changes nothing further.
    if (!rows.isEmpty() && rows.first().trimmed().toInt() != 0)
        chart->customPlot->yAxis->setRangeReversed(true);
}

void QuillmereGroundwaterCharts::UpdateThresholdLines()
{
    DrawThresholdLines(QualityChart);
    // The profile's bars and labels sit at pixel positions: the same events
    // (resize, pick) move them.
    UpdateWellProfile();
}

// --- Redraws by kind -----------------------------------------------------------------

void QuillmereGroundwaterCharts::RedrawKind(int kind, int wellId)
{
    // Works for one well across all charts of a kind. The old curve must be removed first, because
    // the update methods skip a chart that already shows the well. A well that is off loses its
    // curve and gets no new one, as the update returns early. Passing false keeps the ranges the
    // user sees.
    const QString id = QString::number(wellId);
    if (!HasSite(id))
        return;
    WaitCursor wait;
    for (XChart* chart : ChartsOfKind(kind)) {
        if (kind == ProductionChart)
            chart->RemoveBars(id);
        else
            chart->RemoveGraph(id);
    }
    switch (kind) {
    case LevelChart: UpdateLevelCurves(id, false); break;
    case QualityChart: UpdateQualityCurves(id, false); break;
    default: UpdateProductionBars(id, false); break;
    }
    ReplotAllCharts();
}

void QuillmereGroundwaterCharts::UpdateGWLCharts(int wellId)
{
    RedrawKind(LevelChart, wellId);
}

void QuillmereGroundwaterCharts::UpdateGWQCharts(int wellId)
{
    RedrawKind(QualityChart, wellId);
}

void QuillmereGroundwaterCharts::UpdateGWPCharts(int wellId)
{
    RedrawKind(ProductionChart, wellId);
}

void QuillmereGroundwaterCharts::UpdateGWQChart(XChart* chart, int)
{
    // The update runs over all quality charts, but the others still hold their curves and gain
    // none; the chart whose method changed is the one that is redrawn.
    RedrawChartSites(chart, [this](const QString& id) { UpdateQualityCurves(id, false); });
    ReplotAllCharts();
}

void QuillmereGroundwaterCharts::ShowDynamicWLClicked()
{
    if (!IsInitialised())
        return;
    WaitCursor wait;
    // The choice is kept in the collection, from where InitializeCharts restores it. Only level
    // charts are redrawn, since the other kinds do not depend on the box.
    if (m_data)
        m_data->chartsShowDynamicWL = cbShowDynamicWL->isChecked();
    RunAsOneAction([this] {
        for (const QString& id : ChartedSites())
            UpdateGWLCharts(id.toInt());
    });
    HighlightCurrentSite();
}

// --- Data tables and exports --------------------------------------------------------

void QuillmereGroundwaterCharts::DisplayData(XChart* chart)
{
    if (!chart || !RequireCurrentSite())
        return;
    const QString wellId = CurrentSiteId();
    chartOptions options;
    // The chart's measurement method goes along as the item id, with "0" in place of an empty one.
    // ExportData applies the same substitution for its quality dialog.
    options.itemId = chart->GetMeasurementMethodId();
    if (options.itemId.isEmpty())
        options.itemId = QStringLiteral("0");
    const bool seesDubious = XWellsState::Current().HasRight(DubiousRight);
    QStringList hidden;
    QString title;
    QString label;
    const QString wellName = HasSite(wellId) ? m_data->wellDataMap.value(wellId).Name : QString();
    switch (chart->chartType) {
    case LevelChart: {
        // Editing a flag in the table changes which records are drawn, so the model calls back to
        // redraw that well's level curves. The quality and production cases below do the same with
        // their own kind.
        auto* model = WellRecordsModel<GWLevelModel>(chart, this, [this](int id) { UpdateGWLCharts(id); });
        model->Populate(HasSite(wellId) ? m_data->GetGWLElevationData(wellId, false)
                                        : QSharedPointer<DBGWLElevationData>(),
                        options);
        hidden << QStringLiteral("EDD") << QStringLiteral("GroundwaterElevationID");
        title = QStringLiteral("Groundwater Level Data");
        label = QStringLiteral("Well ID = [%1]; Well Name =[%2]").arg(wellId, wellName);
        break;
    }
    case QualityChart: {
        auto* model = WellRecordsModel<GWQModel>(chart, this, [this](int id) { UpdateGWQCharts(id); });
        // Asks for fresh results, as GetQualityPoints does, while the level and production cases
        // pass false. A well the window does not have gives the model a null source.
        model->Populate(HasSite(wellId) ? m_data->GetGWQData(wellId, chart->GetAnalyteId(), true)
                                        : QSharedPointer<DBGWQData>(),
                        options);
        hidden << QStringLiteral("SampleResultID");
        QString analyte;
        MultiChartCurves::AnalyteName(XGroundwaterState::Current().Analytes(), chart->GetAnalyteId(), &analyte);
        title = QStringLiteral("GW Quality/Subsurface Parameter");
        label = QStringLiteral("Well ID = [%1]; Well Name =[%2]; Analyte = [%3]").arg(wellId, wellName, analyte);
        break;
    }
    case ProductionChart: {
        auto* model = WellRecordsModel<GWProductionModel>(chart, this, [this](int id) { UpdateGWPCharts(id); });
        model->Populate(HasSite(wellId) ? m_data->GetGWProductionData(wellId, false)
                                        : QSharedPointer<DBGWProductionData>(),
                        options);
        hidden << QStringLiteral("WellProductionID");
        title = QStringLiteral("Production Data");
        label = QStringLiteral("Well ID = [%1]; Well Name =[%2]").arg(wellId, wellName);
        break;
    }
    default: return;
    }
    // Users without the right do not see the column at all, so they are not shown a flag for
    // records the charts would leave out.
    if (!seesDubious)
        hidden << QStringLiteral("Dubious");
    ShowChartDataTable(chart, hidden, label, title);
}

void QuillmereGroundwaterCharts::ExportData(XChart* chart)
{
    if (!chart)
        return;
    const Qt::WindowFlags flags = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // The base pointer lets the three kinds share one exec call and frees the dialog when the
    // method returns. Deleting it also takes it off its parent, so the window does not delete it a
    // second time.
    std::unique_ptr<XGWReportDialog> dialog;
    switch (chart->chartType) {
    case LevelChart: {
        dialog = std::make_unique<XGroundwaterLevelReportDialog>(this, flags);
        dialog->SetStationItem(m_owner);
        dialog->initialize();
        break;
    }
    case QualityChart: {
        // Held under its own type for now, because its initialize takes arguments that the other
        // two calls do not have. Ownership moves to the shared pointer only after that call, and
        // quality is empty from then on.
        auto quality = std::make_unique<XGroundwaterQualityReportDialog>(this, flags);
        quality->SetStationItem(m_owner);
        QString method = chart->GetMeasurementMethodId();
        if (method.isEmpty())
            method = QStringLiteral("0");
        quality->initialize(1, 1, QStringList{chart->GetAnalyteId()}, method, QStringLiteral("-1"));
        dialog = std::move(quality);
        break;
    }
    case ProductionChart: {
        dialog = std::make_unique<XGWProductionReportDialog>(this, flags);
        dialog->SetStationItem(m_owner);
        dialog->initialize();
        break;
    }
    default: return;
    }
    dialog->exec();
}
