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
#include "layers/common/xsiteviewertable.h"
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
                                 bool withHeaderStates)
    : XSiteViewerCore(dialog, chart, new XSiteViewerTable(dialog, XWellViewerParts::IdColumn, {1, 3}, styleColumns),
                      withHeaderStates)
    , m_styleColumns(styleColumns)
{
    QObject::connect(m_table, &XSiteViewerTable::styleHeaderClicked, dialog,
                     [this](int column) { ControlTableHeaderClicked(column); });
}

XWellViewerCore::~XWellViewerCore() = default;

XWellViewerParts::Pages XWellViewerCore::StartBuilding(XStationItem* item, QGridLayout* grid,
                                                       const std::function<XTimeSeriesPlot*(QWidget* page)>& makeChart)
{
    m_item = item;
    m_currentSite = XSiteItemHost::PickedFeatureId();
    if (!m_currentSite.isEmpty() && !Well(m_currentSite))
        m_currentSite.clear();
    m_symbolNames = XWellViewerParts::SymbolNames();

    const Pages pages = BuildPages(grid, 0, QStringLiteral("Wells"), true);
    XTimeSeriesPlot* chart = makeChart(m_chartPage);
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
    XSiteViewerTable::Hold held(m_table);
    QList<const WellData*> wells;
    QStringList ids;
    for (const WellData& well : qAsConst(data->wellDataMap))
        if (well.IsSelected && well.IsShown) {
            wells << &well;
            ids << QString::number(well.WellID);
        }
    m_table->Reset(ids);
    for (int row = 0; row < wells.size(); ++row)
        FillControlTableRow(row, *wells.at(row));
    m_controlTable->repaint();
}

ZStationData* XWellViewerCore::Data() const
{
    return m_item ? m_item->StationData() : nullptr;
}

WellData* XWellViewerCore::Well(const QString& id) const
{
    ZStationData* data = Data();
    if (!data)
        return nullptr;
    const auto it = data->wellDataMap.find(id);
    return it == data->wellDataMap.end() ? nullptr : &it.value();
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
    return !shown && well && !well->IsSelected && m_curves->plot;
}

void XWellViewerCore::TakeCurrentWellCurve(XPlotCurve* curve)
{
    m_curves->focusCurve = curve;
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
    c.data = Data();
    c.chart = m_curves->plot;
    c.symbolNames = m_symbolNames;
    return c;
}

void XWellViewerCore::EditControlTableCell(int row, int column, int WellData::*on)
{
    MarkModified();
    const QString id = ControlTableWellId(row);
    WellData* well = Well(id);
    XTimeSeriesPlot* chart = m_curves->plot;
    if (!m_ready || !well || !chart)
        return;
    if (column != 0) {
        XWellViewerParts::EditStyleCell(StyleColumnsOf(), row, column);
        return;
    }
    const QTableWidgetItem* item = m_controlTable->item(row, 0);
    const int shown = item && item->data(Qt::EditRole).toInt() >= 1 ? 1 : 0;
    if (shown) {
        if (XPlotCurve* curve = PlotWellCurves(id))
            chart->zoomer->SelectCurve(curve);
    } else {
        DropWellCurves(id);
    }
    well->*on = shown;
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
    chart->setTitle(o.title);
    XWLPlot::ApplyGrid(chart->grid, o);
    chart->setAxisTitle(QwtPlot::xBottom, XWellViewerParts::AxisText(o.xTitle, QStringLiteral("Arial")));
    chart->setAxisTitle(QwtPlot::yLeft, XWellViewerParts::AxisText(o.yTitle, QStringLiteral("Arial")));
    chart->setCanvasBackground(o.backgroundColor);
    if (!resizeSymbols)
        return;
    const int size = WLAxisScales::OptionsSymbolSize(o.symbolSize);
    for (XPlotCurve* curve : qAsConst(m_curves->curves))
        XWellViewerParts::ReplaceCurveSymbol(curve, nullptr, nullptr, &size);
}

bool XWellViewerCore::EditChartOptions(chartOptions& o,
                                       const std::function<void(HydrographOptionDialog& dialog)>& prepare,
                                       bool resizeSymbols)
{
    if (!m_curves->plot)
        return false;
    HydrographOptionDialog dialog(m_dialog, QStringLiteral("GW"), Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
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
    if (!XWellViewerParts::StyleAllRows(StyleColumnsOf(), column) && !m_styleColumns.contains(column))
        m_table->SortBy(column);
}

void XWellViewerCore::UpdateVObject(int row, int)
{
    if (!m_listening)
        return;
    const QString id = ControlTableWellId(row);
    if (m_item && !id.isEmpty() && id != XSiteItemHost::PickedFeatureId())
        m_item->FeaturePicked(id, -1);
}

void XWellViewerCore::SetSelection(int row, bool checked)
{
    MarkModified();
    const QString id = ControlTableWellId(row);
    if (Data() && Well(id)) {
        Data()->SetFeatureSelected(id, checked);
        if (m_item)
            m_item->Rebuild(true);
    }
}

void XWellViewerCore::ExportReport(int report, const std::function<QDialog*(Qt::WindowFlags flags)>& fallback,
                                   const std::function<void(QDialog* report)>& prepare)
{
    if (m_curves->curves.isEmpty() && !m_curves->focusCurve) {
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("No data to be exported!"),
                           XWellsState::Current().appTitle);
        return;
    }
    XWellViewerParts::RunReport(m_dialog, m_item, report, fallback, prepare);
}
