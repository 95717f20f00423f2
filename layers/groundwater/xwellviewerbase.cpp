#include "layers/groundwater/xwellviewerbase.h"

#include "charts/chartoptions.h"
#include "charts/wlaxisscales.h"
#include "charts/viewerdatatable.h"
#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtableview.h"
#include "charts/xtablewidget.h"
#include "charts/xtimeseriesplot.h"
#include "charts/xviewersettings.h"
#include "data/xmessagesink.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/common/xsiteviewertable.h"
#include "layers/groundwater/xwlplot.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "tree/xtreestate.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QTimer>

XWellViewerBase::XWellViewerBase(QWidget* parent, Qt::WindowFlags flags, bool withHeaderStates)
    : XDataViewerDialog(parent, flags), m_withHeaderStates(withHeaderStates)
{
    setSizeGripEnabled(true);
    m_table = new XSiteViewerTable(this, XWellViewerParts::IdColumn, {1, 3}, {1, 2, 3});
    connect(m_table, &XSiteViewerTable::pickRequested, this, &XWellViewerBase::UpdateDataTable);
    connect(m_table, &XSiteViewerTable::styleHeaderClicked, this, &XWellViewerBase::ControlTableHeaderClicked);
    cbShowEDDMarks->setVisible(false);
    cbShowDynamicWL->setVisible(false);
}

XWellViewerBase::~XWellViewerBase() = default;

XWellViewerParts::Pages XWellViewerBase::StartBuilding(XStationItem* item,
                                                       const std::function<XTimeSeriesPlot*(QWidget* page)>& makeChart)
{
    m_item = item;
    m_currentWellID = XSiteItemHost::PickedFeatureId();
    if (!m_currentWellID.isEmpty() && !Well(m_currentWellID))
        m_currentWellID.clear();
    m_symbolNames = XWellViewerParts::SymbolNames();

    const XWellViewerParts::Pages pages = XWellViewerParts::BuildPages(this, gridLayout);
    m_splitter = pages.splitter;
    connect(m_splitter, &QSplitter::splitterMoved, this, [this](int, int) { setPlotSize(); });
    m_chartPage = pages.chartPage;
    plot = makeChart(m_chartPage);
    plot->setSizePolicy(QSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred));
    pages.chartLayout->addWidget(plot, 0, 0);
    CreateControlTable(pages.wellsPage);
    return pages;
}

void XWellViewerBase::CreateDataTable(const XWellViewerParts::Pages& pages, QAbstractItemModel* proxy,
                                      const QList<int>& widths)
{
    // The widths once the table has the model's columns.
    m_dataTable = ViewerDataTable::Create(pages.lowerTabs, proxy, widths, &m_dataPage, &m_headerLabel);
}

void XWellViewerBase::TearDown()
{
    m_table->PickTimer()->stop();
    if (plot && plot->zoomer) {
        plot->zoomer->selectedCurve = nullptr;
        plot->zoomer->selectedSecondaryCurve = nullptr;
    }
    RemoveAllCurves();
    RemoveExtraItems();
    RemoveFocusCurves();
}

void XWellViewerBase::CreateControlTable(QWidget* page)
{
    m_listening = false;
    m_controlTable = XWellViewerParts::CreateControlTable(page, m_symbolNames);
    SetControlTableHeaders();
    m_table->ResetSortOrders();
    m_table->Attach(m_controlTable);
}

void XWellViewerBase::SetControlTableHeaders()
{
    XWellViewerParts::SetControlTableHeaders(m_controlTable, Data());
}

void XWellViewerBase::PopulateControlTable()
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

ZStationData* XWellViewerBase::Data() const
{
    return m_item ? m_item->StationData() : nullptr;
}

WellData* XWellViewerBase::Well(const QString& id) const
{
    ZStationData* data = Data();
    if (!data)
        return nullptr;
    const auto it = data->wellDataMap.find(id);
    return it == data->wellDataMap.end() ? nullptr : &it.value();
}

QString XWellViewerBase::ControlTableWellId(int row) const
{
    return m_table->SiteId(row);
}

bool XWellViewerBase::IsWellListed(const QString& id) const
{
    return m_table->IsListed(id);
}

bool XWellViewerBase::InsertControlTableRow(const WellData& well)
{
    XSiteViewerTable::Hold held(m_table);
    const int row = m_table->AppendRow(QString::number(well.WellID));
    return row >= 0 && FillControlTableRow(row, well);
}

bool XWellViewerBase::RemoveControlTableRow(QString id)
{
    return m_table->RemoveRow(id);
}

void XWellViewerBase::UpdateAliasColumn()
{
    XSiteViewerTable::Hold held(m_table);
    XWellViewerParts::UpdateAliasColumn(m_controlTable, Data());
}

bool XWellViewerBase::SelectControlTableRow(QString id)
{
    return m_table->SelectRow(id);
}

void XWellViewerBase::ForgetZoomerCurve(XPlotCurve* curve)
{
    if (!curve || !plot || !plot->zoomer)
        return;
    if (plot->zoomer->selectedCurve == curve)
        plot->zoomer->selectedCurve = nullptr;
    if (plot->zoomer->selectedSecondaryCurve == curve)
        plot->zoomer->selectedSecondaryCurve = nullptr;
}

void XWellViewerBase::RemoveFocusCurves()
{
    ForgetZoomerCurve(focusCurve);
    ForgetZoomerCurve(secondaryFocusCurve);
    XDataViewerDialog::RemoveFocusCurves();
}

void XWellViewerBase::RemoveAllCurves()
{
    for (XPlotCurve* curve : qAsConst(curves))
        ForgetZoomerCurve(curve);
    XDataViewerDialog::RemoveAllCurves();
}

void XWellViewerBase::ResetZoomBase()
{
    if (plot && plot->zoomer)
        plot->zoomer->setZoomBase(true);
}

bool XWellViewerBase::ZoomedIn() const
{
    return plot && plot->zoomer && plot->zoomer->zoomRectIndex() > 0;
}

void XWellViewerBase::RefreshPlot()
{
    if (!plot)
        return;
    plot->replot();
    ResetZoomBase();
}

void XWellViewerBase::RescaleAndReplot()
{
    if (!plot)
        return;
    UpdateAxisScales();
    plot->replot();
    ResetZoomBase();
}

void XWellViewerBase::RescaleAndRefresh()
{
    UpdateAxisScales();
    RefreshPlot();
}

void XWellViewerBase::UpdatePlot()
{
    RescaleAndReplot();
}

void XWellViewerBase::RescalePlot()
{
    RescaleAndRefresh();
}

bool XWellViewerBase::HasRight(int right)
{
    return XWellsState::Current().HasRight(right);
}

void XWellViewerBase::MarkModified()
{
    XTreeState::Current().SetDocumentModified();
}

XWellViewerParts::StyleColumns XWellViewerBase::BaseStyleColumns()
{
    XWellViewerParts::StyleColumns c;
    c.parent = this;
    c.table = m_controlTable;
    c.rows = m_table;
    c.data = Data();
    c.chart = plot;
    c.symbolNames = m_symbolNames;
    return c;
}

void XWellViewerBase::EditControlTableCell(int row, int column, int WellData::*on)
{
    MarkModified();
    const QString id = ControlTableWellId(row);
    WellData* well = Well(id);
    if (!m_ready || !well)
        return;
    if (column != 0) {
        XWellViewerParts::EditStyleCell(StyleColumnsOf(), row, column);
        return;
    }
    const QTableWidgetItem* item = m_controlTable->item(row, 0);
    const int shown = item && item->data(Qt::EditRole).toInt() >= 1 ? 1 : 0;
    if (shown) {
        if (XPlotCurve* curve = PlotWellCurves(id))
            plot->zoomer->SelectCurve(curve);
    } else {
        RemoveCurve(id);
    }
    well->*on = shown;
    if (!ZoomedIn()) {
        RescaleAxes();
        RefreshPlot();
    } else {
        plot->replot();
    }
}

void XWellViewerBase::ApplyChartOptions(const chartOptions& o)
{
    if (!plot)
        return;
    plot->setTitle(o.title);
    XWLPlot::ApplyGrid(plot->grid, o);
    QwtText bottomTitle(o.xTitle), leftTitle(o.yTitle);
    bottomTitle.setFont(QFont(QStringLiteral("Arial"), 8));
    leftTitle.setFont(QFont(QStringLiteral("Arial"), 8));
    plot->setAxisTitle(QwtPlot::xBottom, bottomTitle);
    plot->setAxisTitle(QwtPlot::yLeft, leftTitle);
    plot->setCanvasBackground(o.backgroundColor);
    const int size = WLAxisScales::OptionsSymbolSize(o.symbolSize);
    for (XPlotCurve* curve : qAsConst(curves))
        XWellViewerParts::ReplaceCurveSymbol(curve, nullptr, nullptr, &size);
}

XPlotCurve* XWellViewerBase::PlotWellCurves(const QString& id)
{
    return AddCurve(id);
}

void XWellViewerBase::RescaleAxes()
{
    UpdateAxisScales();
}

void XWellViewerBase::ControlTableHeaderClicked(int column)
{
    if (!m_controlTable || m_controlTable->rowCount() == 0)
        return;
    if (!XWellViewerParts::StyleAllRows(StyleColumnsOf(), column))
        m_table->SortBy(column);
}

void XWellViewerBase::ControlTableClicked(int row, int, int button, QPoint)
{
    if (button == 1 && m_listening)
        m_table->RowClicked(row);
}

void XWellViewerBase::ControlTableCurrentChanged(int currentRow, int, int previousRow, int)
{
    if (m_listening)
        m_table->CurrentRowChanged(currentRow, previousRow);
}

void XWellViewerBase::UpdateDataTable()
{
    if (!m_item)
        return;
    const QString id = m_table->CurrentSiteId();
    if (id.isEmpty())
        return;
    m_currentWellID = id;
    m_item->FeaturePicked(id, -1);
}

void XWellViewerBase::UpdateVObject(int row, int)
{
    if (!m_listening)
        return;
    const QString id = ControlTableWellId(row);
    if (m_item && !id.isEmpty() && id != XSiteItemHost::PickedFeatureId())
        m_item->FeaturePicked(id, -1);
}

void XWellViewerBase::SetSelection(int row, bool checked)
{
    XTreeState::Current().SetDocumentModified();
    const QString id = ControlTableWellId(row);
    if (Data() && Well(id)) {
        Data()->SetFeatureSelected(id, checked);
        if (m_item)
            m_item->Rebuild(true);
    }
}

void XWellViewerBase::FlyToCurrentWell(bool zoom)
{
    const WellData* well = Well(m_currentWellID);
    if (!m_currentWellID.isEmpty() && !well)
        return;
    XSiteViewerTable::FlyTo(m_currentWellID, well ? well->MapX : 0, well ? well->MapY : 0, zoom,
                            QStringLiteral("Pick a well first!"), XWellsState::Current().appTitle);
}

void XWellViewerBase::Goto_Clicked()
{
    FlyToCurrentWell(true);
}

void XWellViewerBase::Panto_Clicked()
{
    FlyToCurrentWell(false);
}

void XWellViewerBase::ExportReport(int report, const std::function<QDialog*(Qt::WindowFlags flags)>& fallback)
{
    if (curves.isEmpty() && !focusCurve) {
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("No data to be exported!"),
                           XWellsState::Current().appTitle);
        return;
    }
    XWellViewerParts::RunReport(this, m_item, report, fallback);
}

void XWellViewerBase::OK_Clicked()
{
    SaveSettings();
    accept();
    emit dialogClosed();
}

void XWellViewerBase::SaveSettings()
{
    if (!m_ready)
        return;
    SaveViewerSettings(this, m_splitter, m_withHeaderStates ? m_controlTable->horizontalHeader() : nullptr,
                       m_withHeaderStates && m_dataTable ? m_dataTable->horizontalHeader() : nullptr);
    XTreeState::Current().SetDocumentModified();
}

void XWellViewerBase::setPlotSize()
{
    if (!plot || !m_chartPage)
        return;
    const int width = m_chartPage->width() - 22;
    if (plot->width() < width)
        plot->setGeometry(10, plot->y(), width, plot->height());
}

void XWellViewerBase::resizeEvent(QResizeEvent* e)
{
    setPlotSize();
    XDataViewerDialog::resizeEvent(e);
}

void XWellViewerBase::closeEvent(QCloseEvent* e)
{
    SaveSettings();
    e->accept();
    emit dialogClosed();
}
