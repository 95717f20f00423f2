/*
 * Runs the wells side of a groundwater viewer: the wells table, the curves plotted for its rows,
 * and the profile bars and levels on the right axis. StartBuilding has to come first, because it
 * sets the item through which Data, Well and ChartOptions reach the collection. The member
 * pointers in m_fields select which flag, curve style and options are read and written in the
 * collection's own records. A table edit runs from the row's id to the well, then to its curves,
 * its flag and the axes. XWellViewerParts does the drawing, while the derived viewer supplies the
 * main curves and the axis scaling.
 */
#include "layers/groundwater/xwellviewercore.h"

#include "charts/chartoptions.h"
#include "charts/hydrographoptiondialog.h"
#include "charts/viewerdatatable.h"
#include "charts/wlaxisscales.h"
#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtableview.h"
#include "charts/xtablewidget.h"
#include "charts/xtimeseriesplot.h"
#include "charts/xviewercurves.h"
#include "charts/xviewersettings.h"
#include "data/xmessagesink.h"
#include "layers/common/xsiteviewerparts.h"
#include "layers/common/xsiteviewertable.h"
#include "layers/common/xsiteviewerworkbook.h"
#include "layers/groundwater/xwlplot.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "tree/xtreestate.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QTimer>

XWellViewerCore::XWellViewerCore(QDialog* dialog, XViewerCurves* chart, const QList<int>& styleColumns,
                                 bool withHeaderStates, const Fields& fields)
    : XSiteViewerCore(dialog, chart, new XSiteViewerTable(dialog, XWellViewerParts::IdColumn, styleColumns),
                      withHeaderStates)
    , m_fields(fields)
    , m_styleColumns(styleColumns)
{
    // The dialog is the context object, so Qt drops this connection with the dialog and the lambda
    // cannot run on a destroyed viewer through it.
    QObject::connect(m_table, &XSiteViewerTable::styleHeaderClicked, dialog,
                     [this](int column) { ControlTableHeaderClicked(column); });
}

XWellViewerCore::~XWellViewerCore() = default;

XWellViewerParts::Pages XWellViewerCore::StartBuilding(XStationItem* item, QGridLayout* grid,
                                                       const std::function<XTimeSeriesPlot*(QWidget* page)>& makeChart)
{
    // The item is set before anything else because the Well lookup two lines down goes through it.
    m_item = item;
    m_currentSite = XSiteItemHost::PickedFeatureId();
    // A picked id that the collection does not hold is dropped, so m_currentSite starts either
    // empty or as a known well.
    if (!m_currentSite.isEmpty() && !Well(m_currentSite))
        m_currentSite.clear();
    m_symbolNames = XSiteViewerParts::SymbolNames();

    const Pages pages = BuildPages(grid, 0, QStringLiteral("Wells"), true);
    XTimeSeriesPlot* chart = makeChart(m_chartPage);
    // The plot is registered with the curves before the wells table exists; the methods here that
    // draw or scale read the chart from m_curves and do nothing while it is null.
    m_curves->plot = chart;
    chart->setSizePolicy(QSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred));
    pages.chartLayout->addWidget(chart, 0, 0);
    CreateControlTable(pages.sitesPage);
    return pages;
}

void XWellViewerCore::CreateDataTable(const XWellViewerParts::Pages& pages, QAbstractItemModel* proxy,
                                      const QList<int>& widths)
{
    CreateDataPage(pages.lowerTabs, proxy, widths);
}

void XWellViewerCore::CreateControlTable(QWidget* page)
{
    // With listening off, UpdateVObject ignores row changes, so building the table sends no picks.
    // Nothing here turns it on again.
    m_listening = false;
    m_controlTable = XWellViewerParts::CreateControlTable(page, m_symbolNames);
    SetControlTableHeaders();
    m_table->ResetSortOrders();
    m_table->Attach(m_controlTable);
}

void XWellViewerCore::SetControlTableHeaders()
{
    XWellViewerParts::SetControlTableHeaders(m_controlTable, Data());
}

void XWellViewerCore::FillControlTable()
{
    ZStationData* data = Data();
    if (!m_controlTable || !data)
        return;
    m_table->Refill(data->wellDataMap, [this](int row, const WellData& well) { FillControlTableRow(row, well); });
    m_controlTable->repaint();
}

ZStationData* XWellViewerCore::Data() const
{
    // Null until StartBuilding has set the item, so callers test the result before they use it.
    return m_item ? m_item->StationData() : nullptr;
}

// The pointer leads into the collection's own map: a write through it changes the collection, and
// it must not be kept across changes to the map. Null for an unknown id or without a collection.
WellData* XWellViewerCore::Well(const QString& id) const
{
    ZStationData* data = Data();
    if (!data)
        return nullptr;
    const auto it = data->wellDataMap.find(id);
    return it == data->wellDataMap.end() ? nullptr : &it.value();
}

chartOptions& XWellViewerCore::ChartOptions() const
{
    // The blank set is one static object shared by all callers, which lets the method return a
    // reference even without a collection.
    static chartOptions none;
    ZStationData* data = Data();
    return data ? data->*m_fields.options : none;
}

bool XWellViewerCore::FillControlTableRow(int row, const WellData& well)
{
    return XWellViewerParts::FillControlTableRow(m_controlTable, row, well, well.*m_fields.on, well.*m_fields.style,
                                                 Data());
}

bool XWellViewerCore::AddWellRow(const QString& id)
{
    WellData* well = Well(id);
    if (!well || IsWellListed(id))
        return false;
    // The former state is saved rather than assumed to be true, so a caller that had already
    // switched listening off finds it still off afterwards.
    const bool listening = m_listening;
    m_listening = false;
    MarkModified();
    const bool inserted = InsertControlTableRow(*well);
    // A well whose flag is 0 still gets its row, but no curves.
    if (inserted && well->*m_fields.on)
        PlotListedWell(id);
    m_listening = listening;
    return inserted;
}

void XWellViewerCore::PlotCheckedWells()
{
    ZStationData* data = Data();
    if (!data)
        return;
    WaitCursor cursor;
    // qAsConst keeps the loop from detaching the shared Qt container, which would copy the map.
    for (const WellData& well : qAsConst(data->wellDataMap))
        if (well.IsSelected && well.IsShown && well.*m_fields.on)
            PlotListedWell(QString::number(well.WellID));
}

void XWellViewerCore::RemoveWellRows(const QStringList& ids, const std::function<void()>& removeCurves)
{
    if (m_controlTable)
        m_controlTable->hide();
    MarkModified();
    // The rows go first, so removeCurves already sees a table without these wells when it
    // rescales.
    m_table->RemoveRows(ids);
    removeCurves();
    if (m_controlTable)
        m_controlTable->show();
}

XPlotCurve* XWellViewerCore::PlotWellCurves(const QString& id)
{
    AddLevelCurve(id);
    return PlotMainCurve(id);
}

void XWellViewerCore::PlotListedWell(const QString& id)
{
    PlotMainCurve(id);
    AddLevelCurve(id);
}

bool XWellViewerCore::LevelsChosen() const
{
    // Without the levels field the options are not consulted, so auxCurve may be 1 in a viewer
    // that still draws no levels.
    return m_fields.levels && ChartOptions().auxCurve == 1;
}

XPlotCurve* XWellViewerCore::BuildLevelCurve(const QString& id, bool currentWell)
{
    if (!LevelsChosen())
        return nullptr;
    return XWellViewerParts::BuildLevelCurve(m_curves->plot, id, Data(), ShowsDubious(), currentWell, m_fields.style);
}

XPlotCurve* XWellViewerCore::AddLevelCurve(const QString& id)
{
    if (!m_fields.levels)
        return nullptr;
    // The viewer counts as modified from here on, even when the well turns out to have no level
    // curve.
    MarkModified();
    if (!m_curves->plot)
        return nullptr;
    XPlotCurve* curve = BuildLevelCurve(id, false);
    // BuildLevelCurve has already attached the curve to the chart; listing it here is what lets
    // later passes over the curves find it.
    if (curve)
        m_curves->curves.append(curve);
    return curve;
}

void XWellViewerCore::PlotCurrentWellLevelCurve(const QString& id)
{
    if (!WantsCurrentWellCurve(id, true))
        return;
    // This curve is held in its own slot and not in the curves list. The check above ensures the
    // slot is empty, so no earlier curve's pointer is overwritten.
    m_curves->secondaryFocusCurve = BuildLevelCurve(id, true);
}

void XWellViewerCore::ScaleLevelAxis()
{
    XWellViewerParts::ScaleLevelAxis(m_curves->plot, Data(), ChartOptions(), LevelsChosen(), ShowsDubious(),
                                     m_fields.on);
}

void XWellViewerCore::DrawWellProfile(const QString& id)
{
    XTimeSeriesPlot* chart = m_curves->plot;
    const chartOptions& o = ChartOptions();
    if (!chart || !m_drawsWellProfile || !o.displayWellProfile)
        return;
    const WellData* well = Well(id);
    // Without m_profileNeedsGround the title is set even for an id the collection does not hold;
    // the bars still need the well.
    if (m_profileNeedsGround && (!well || well->GroundSurfaceElevation == XWellViewerParts::MissingValue))
        return;
    // Both placeholders are filled in one call, so a percent sign inside the id is not taken for a
    // placeholder. In feet, id 12 gives "Well Profile [ft] - Well ID: 12".
    const QString title = LevelsChosen() ? o.yRightTitle1
                                         : QStringLiteral("Well Profile %1 - Well ID: %2")
                                               .arg(XWellViewerParts::LengthTag(), id);
    chart->setAxisTitle(QwtPlot::yRight, XTimeSeriesPlot::AxisText(title, QStringLiteral("Helvetica")));
    if (well)
        XWellViewerParts::DrawProfileBars(chart, m_curves->extraItems, *well, Data(), m_reloadsProfiles);
}

void XWellViewerCore::RedrawWellProfile(const QString& id)
{
    // DrawProfileBars appends to the extra items, so without this step the bars of earlier draws
    // would pile up on the chart.
    m_curves->DeleteExtraItems();
    DrawWellProfile(id);
}

bool XWellViewerCore::IsClosing() const
{
    return m_curves->closing;
}

// The bars stand at the right edge of the zoom rectangle as it was when they were drawn, so a new
// layout calls for drawing them again. A closing viewer, a foreign chart or an empty current well
// is left alone.
void XWellViewerCore::ChartLaidOut(const XTimeSeriesPlot* chart)
{
    if (!m_curves->closing && chart && m_curves->plot == chart && !m_currentSite.isEmpty())
        RedrawWellProfile(m_currentSite);
}

bool XWellViewerCore::SelectWellCurves(const QString& id)
{
    XTimeSeriesPlot* chart = m_curves->plot;
    if (!chart || !chart->zoomer)
        return false;
    MarkModified();
    chart->SelectSecondaryCurve(m_curves->FindListedCurve(id, XViewerCurves::SecondaryAxis));
    return chart->SelectCurve(m_curves->FindListedCurve(id, XViewerCurves::PrimaryAxis));
}

void XWellViewerCore::ShowNewScales()
{
    XTimeSeriesPlot* chart = m_curves->plot;
    if (!chart)
        return;
    // Qwt applies new axis scales on a replot, so this one has to precede the zoom base. The bars
    // then take their place from the new zoom rectangle, and the last replot shows them.
    chart->replot();
    ResetZoomBase();
    chart->zoomer->updateScrollBars();
    RedrawWellProfile(m_currentSite);
    chart->replot();
}

void XWellViewerCore::ShowOptionsProfile()
{
    XTimeSeriesPlot* chart = m_curves->plot;
    if (!chart)
        return;
    const chartOptions& o = ChartOptions();
    chart->zoomer->updateScrollBars();
    RedrawWellProfile(m_currentSite);
    // Any auxCurve above 0 shows the axis, while LevelsChosen asks for exactly 1: with auxCurve 2
    // and no profiles the axis is visible without level curves.
    chart->enableAxis(QwtPlot::yRight, o.displayWellProfile || o.auxCurve > 0);
    chart->replot();
}

void XWellViewerCore::PlotCurrentSite(const QString& id)
{
    RedrawWellProfile(id);
    if (m_fields.levels)
        ScaleLevelAxis();
}

QString XWellViewerCore::ControlTableWellId(int row) const
{
    return m_table->SiteId(row);
}

bool XWellViewerCore::IsWellListed(const QString& id) const
{
    return m_table->IsListed(id);
}

bool XWellViewerCore::InsertControlTableRow(const WellData& well)
{
    XSiteViewerTable::Hold held(m_table);
    // A negative row means that nothing was appended, and the fill is skipped.
    const int row = m_table->AppendRow(QString::number(well.WellID));
    return row >= 0 && FillControlTableRow(row, well);
}

bool XWellViewerCore::RemoveControlTableRow(const QString& id)
{
    return m_table->RemoveRow(id);
}

bool XWellViewerCore::SelectWellRow(const QString& id)
{
    return m_table->SelectRow(id);
}

void XWellViewerCore::UpdateAliasColumn()
{
    XSiteViewerTable::Hold held(m_table);
    XWellViewerParts::UpdateAliasColumn(m_controlTable, Data());
}

bool XWellViewerCore::WantsCurrentWellCurve(const QString& id, bool secondary) const
{
    const WellData* well = Well(id);
    const XPlotCurve* shown = secondary ? m_curves->secondaryFocusCurve : m_curves->focusCurve;
    // A selected well is left out because it belongs to the wells table, which plots it as a
    // listed curve. An occupied slot also refuses, so a focus curve is not replaced unnoticed.
    return !shown && well && !well->IsSelected && m_curves->plot;
}

void XWellViewerCore::TakeCurrentWellCurve(XPlotCurve* curve)
{
    m_curves->focusCurve = curve;
    // The curve's extent is read once other curves are listed, so the curve must not be null. If
    // it fits the left axis, the present scales stay.
    if (m_curves->curves.isEmpty() || XWellViewerParts::OffLeftAxis(m_curves->plot, curve->boundingRect()))
        RescaleAndReplot();
}

const XSiteCollectionState& XWellViewerCore::State() const
{
    return XWellsState::Current();
}

void XWellViewerCore::SendPick(const QString& id)
{
    if (m_item)
        m_item->FeaturePicked(id, -1);
}

// The outputs are written only on success; for an unknown well x and y keep the caller's values.
bool XWellViewerCore::SitePosition(const QString& id, double* x, double* y) const
{
    const WellData* well = Well(id);
    if (!well)
        return false;
    *x = well->MapX;
    *y = well->MapY;
    return true;
}

XWellViewerParts::StyleColumns XWellViewerCore::BaseStyleColumns()
{
    XWellViewerParts::StyleColumns c;
    c.parent = m_dialog;
    c.table = m_controlTable;
    c.rows = m_table;
    c.chart = m_curves->plot;
    c.symbolNames = m_symbolNames;
    const Fields fields = m_fields;
    // The well is looked up by id on each call instead of being captured, so a well removed in the
    // meantime gives false rather than a stale pointer.
    c.styleOf = [this, fields](const QString& id, XSiteViewerStyles::Style* style) {
        WellData* well = Well(id);
        if (!well)
            return false;
        // The style receives addresses inside the well's record, so an edit through them changes
        // the collection directly. The on state is passed as a plain value.
        WellData::ChartStyle& s = well->*fields.style;
        style->line = &s.lineColor;
        style->symbol = &s.symbol;
        style->fill = &s.symbolColor;
        style->on = well->*fields.on != 0;
        return true;
    };
    return c;
}

void XWellViewerCore::EditControlTableCell(int row, int column)
{
    MarkModified();
    const QString id = ControlTableWellId(row);
    WellData* well = Well(id);
    XTimeSeriesPlot* chart = m_curves->plot;
    // Cell changes that arrive before the viewer is ready, as while the table is being filled,
    // stop here.
    if (!m_ready || !well || !chart)
        return;
    if (column != 0) {
        XSiteViewerStyles::EditCell(StyleColumnsOf(), row, column);
        return;
    }
    const QTableWidgetItem* item = m_controlTable->item(row, 0);
    // Any value of 1 or more becomes 1; a lower value or a missing cell becomes 0, so the stored
    // flag is 0 or 1.
    const int shown = item && item->data(Qt::EditRole).toInt() >= 1 ? 1 : 0;
    if (shown) {
        if (XPlotCurve* curve = PlotWellCurves(id))
            chart->zoomer->SelectCurve(curve);
    } else {
        DropWellCurves(id);
    }
    // The flag is stored before the axes are rescaled because ScaleLevelAxis counts wells by it; a
    // later write would scale for the former set.
    well->*m_fields.on = shown;
    // While zoomed in, the scales and the zoom base stay as they are, so switching a well does not
    // throw away the user's view.
    if (!ZoomedIn()) {
        RescaleAxes();
        chart->replot();
        ResetZoomBase();
    } else {
        chart->replot();
    }
}

void XWellViewerCore::ApplyChartOptions(const chartOptions& o, bool resizeSymbols)
{
    XTimeSeriesPlot* chart = m_curves->plot;
    if (!chart)
        return;
    chart->ApplyOptions(o, QStringLiteral("Arial"));
    if (!resizeSymbols)
        return;
    const int size = WLAxisScales::OptionsSymbolSize(o.symbolSize);
    // Only listed curves are resized here; the focus curves are held outside this list.
    for (XPlotCurve* curve : qAsConst(m_curves->curves))
        XTimeSeriesPlot::ReplaceCurveSymbol(curve, nullptr, nullptr, &size);
}

bool XWellViewerCore::EditChartOptions(chartOptions& o,
                                       const std::function<void(HydrographOptionDialog& dialog)>& prepare,
                                       bool resizeSymbols)
{
    if (!m_curves->plot)
        return false;
    HydrographOptionDialog dialog(m_dialog, QStringLiteral("GW"), Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    // The dialog is filled before prepare runs, so prepare can override what the options put
    // there. The options take the dialog's values only after acceptance.
    dialog.SetData(&o);
    if (prepare)
        prepare(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    MarkModified();
    dialog.GetData(&o);
    ApplyChartOptions(o, resizeSymbols);
    return true;
}

void XWellViewerCore::ControlTableHeaderClicked(int column)
{
    if (!m_controlTable || m_controlTable->rowCount() == 0)
        return;
    // A style header the style columns do not take (the on/off column of
    // some viewers) neither styles nor sorts.
    if (!XSiteViewerStyles::StyleAllRows(StyleColumnsOf(), column) && !m_styleColumns.contains(column))
        m_table->SortBy(column);
}

void XWellViewerCore::UpdateVObject(int row, int)
{
    if (!m_listening)
        return;
    const QString id = ControlTableWellId(row);
    // A well that is already picked is not sent again, which stops a pick that moved the table's
    // row from coming back as a new pick.
    if (m_item && !id.isEmpty() && id != XSiteItemHost::PickedFeatureId())
        m_item->FeaturePicked(id, -1);
}

void XWellViewerCore::SetSelection(int row, bool checked)
{
    MarkModified();
    const QString id = ControlTableWellId(row);
    if (Data() && Well(id)) {
        // The selection is changed in the collection before the item is rebuilt, so the rebuild
        // works from the new state.
        Data()->SetFeatureSelected(id, checked);
        if (m_item)
            m_item->Rebuild(true);
    }
}

void XWellViewerCore::ExportReport(int report, const std::function<QDialog*(Qt::WindowFlags flags)>& fallback,
                                   const std::function<void(QDialog* report)>& prepare)
{
    // A focus curve alone counts as data, so a viewer with no listed wells can still export the
    // current one.
    if (!XSiteViewerWorkbook::HasDataToExport(!m_curves->curves.isEmpty() || m_curves->focusCurve,
                                              XWellsState::Current()))
        return;
    XWellViewerParts::RunReport(m_dialog, m_item, report, fallback, prepare);
}
