#include "layers/groundwater/xwqviewerdialog.h"

#include "charts/chartoptions.h"
#include "charts/ensurewidgetonscreen.h"
#include "charts/getsymbolstyle.h"
#include "charts/hydrographoptiondialog.h"
#include "charts/wlaxisscales.h"
#include "charts/xchartcontext.h"
#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtableview.h"
#include "charts/xtablewidget.h"
#include "charts/xviewersettings.h"
#include "data/xmessagesink.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/common/xsitedownloads.h"
#include "layers/common/xsiteviewertable.h"
#include "layers/groundwater/gwproductionscales.h"
#include "layers/groundwater/gwqmodel.h"
#include "layers/groundwater/gwrecordfields.h"
#include "layers/groundwater/wqviewerscales.h"
#include "layers/groundwater/xgroundwaterqualityreportdialog.h"
#include "layers/groundwater/xgroundwaterstate.h"
#include "layers/groundwater/xgwqproxymodel.h"
#include "layers/groundwater/xwlcurvefitter.h"
#include "layers/groundwater/xwlplot.h"
#include "layers/groundwater/xwqplot.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xstationwindows.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "service/dbgetmappedlist.h"
#include "service/dbgwlelevationdata.h"
#include "service/dbgwqdata.h"
#include "service/xutility_service.h"
#include "tree/xtreestate.h"

#include <qwt_scale_div.h>
#include <qwt_symbol.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QSplitter>
#include <QTimer>

#include <cmath>
#include <limits>
#include <vector>

using XWellViewerParts::CurvePen;

namespace {
constexpr double kMissing = -999999;
const char* const kDefaultTitle = "GW Quality/Subsurface Parameter";

bool Rights(int right)
{
    return XWellsState::Current().HasRight(right);
}

void MarkModified()
{
    XTreeState::Current().SetDocumentModified();
}

class WaitCursor
{
public:
    WaitCursor() : m_shown(XSiteItemHost::SetWaitCursor()) {}
    ~WaitCursor() { XSiteItemHost::RestoreCursor(m_shown); }

private:
    bool m_shown;
};

void ReplaceTag(QString& text, const QString& from, const QString& to)
{
    text.replace(QRegularExpression(QRegularExpression::escape(from), QRegularExpression::CaseInsensitiveOption), to);
}

QwtText AxisText(const QString& text, const QString& font)
{
    QwtText t(text);
    t.setFont(QFont(font, 8));
    return t;
}

// A user-defined left range holds: then the analyte's reversal is not asked.
bool DefinedLeftRange(const chartOptions& o)
{
    return o.yRangeMode != 0 && !(o.y0 == 0 && o.y1 == 0) && o.yStep != -1;
}
} // namespace

// --- Construction ------------------------------------------------------------------

XWQViewerDialog::XWQViewerDialog(QWidget* parent, XStationItem* item, Qt::WindowFlags flags)
    : XWQViewerDialogBase(parent, flags)
{
    setObjectName(QStringLiteral("XWQViewerDialog"));
    setSizeGripEnabled(true);
    m_analytes = new DBGetMappedList;
    m_analytes->setParent(this);
    m_analytes->useCache = true;
    cbAnalyte->setMaxVisibleItems(30);
    cbLogarithm->hide();
    cbMeasurementMethod->show();
    labelMeasurementMethod->show();
    // The methods in id-text order: "All" (id "0") comes first.
    const XGroundwaterState& lists = XGroundwaterState::Current();
    QStringList methods = lists.Codes(XGroundwaterState::MeasurementMethods);
    methods.sort();
    for (const QString& id : qAsConst(methods))
        cbMeasurementMethod->addItem(lists.Name(XGroundwaterState::MeasurementMethods, id), id);

    // Column 0 does not sort; 1 to 3 restyle every row.
    m_table = new XSiteViewerTable(this, XWellViewerParts::IdColumn, {1, 3}, {0, 1, 2, 3});
    connect(m_table, &XSiteViewerTable::pickRequested, this, &XWQViewerDialog::UpdateDataTable);
    connect(m_table, &XSiteViewerTable::styleHeaderClicked, this, &XWQViewerDialog::ControlTableHeaderClicked);
    connect(m_table, &XSiteViewerTable::cellEdited, this, &XWQViewerDialog::ControlTableValueChanged);
    if (!item)
        return;
    BuildViewer(item);
    connect(item, &XStationItem::WellPickedSignal, this, &XWQViewerDialog::WellPickedSlot);
    XSiteViewerTable::ActivatesCollection(this, item);
}

XWQViewerDialog::~XWQViewerDialog()
{
    closing = true;
    try {
        SaveSettings();
        m_table->PickTimer()->stop();
        if (m_chart && m_chart->zoomer) {
            m_chart->zoomer->selectedCurve = nullptr;
            m_chart->zoomer->selectedSecondaryCurve = nullptr;
        }
        RemoveAllCurves();
        RemoveExtraItems();
        RemoveFocusCurves();
    } catch (...) {
        qDebug() << "XWQViewerDialog destruction failed!";
    }
}

ZStationData* XWQViewerDialog::Data() const
{
    return m_item ? m_item->StationData() : nullptr;
}

WellData* XWQViewerDialog::Well(const QString& id) const
{
    ZStationData* data = Data();
    if (!data)
        return nullptr;
    const auto it = data->wellDataMap.find(id);
    return it == data->wellDataMap.end() ? nullptr : &it.value();
}

chartOptions& XWQViewerDialog::Options() const
{
    static chartOptions none;
    ZStationData* data = Data();
    return data ? data->waterQualityChartOptions : none;
}

bool XWQViewerDialog::LevelsChosen() const
{
    return Options().auxCurve == 1;
}

QString XWQViewerDialog::AnalyteId() const
{
    return m_analytes->nameToId.value(cbAnalyte->currentText());
}

void XWQViewerDialog::BuildViewer(XStationItem* item)
{
    if (m_ready || !item)
        return;
    m_item = item;
    m_currentWellID = XSiteItemHost::PickedFeatureId();
    if (!m_currentWellID.isEmpty() && !Well(m_currentWellID))
        m_currentWellID.clear();
    m_symbolNames = XWellViewerParts::SymbolNames();
    chartOptions& o = Options();

    cbShowDubiousData->setVisible(Rights(14));
    cbShowDubiousData->setChecked(o.showDubious);

    // The base's row 1 holds the pages.
    auto* pagesGrid = new QGridLayout;
    pagesGrid->setContentsMargins(0, 0, 0, 0);
    gridLayout->addLayout(pagesGrid, 1, 0);
    const XWellViewerParts::Pages pages = XWellViewerParts::BuildPages(this, pagesGrid);
    m_splitter = pages.splitter;
    connect(m_splitter, &QSplitter::splitterMoved, this, [this](int, int) { setPlotSize(); });
    m_chartPage = pages.chartPage;
    m_wellsPage = pages.wellsPage;
    m_chart = new XWQPlot(m_chartPage, item);
    plot = m_chart;
    m_chart->setSizePolicy(QSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred));
    pages.chartLayout->addWidget(m_chart, 0, 0);
    CreateControlTable(m_wellsPage);
    FillControlTable();

    const QString remembered = o.propertyCode;
    UpdateAnalyteList();
    if (!remembered.isEmpty() && m_analytes->names.contains(remembered)) {
        cbAnalyte->setCurrentIndex(cbAnalyte->findText(remembered));
        o.propertyCode = remembered;
    }

    m_dataModel = new GWQModel(this);
    m_proxyModel = new XGWQProxyModel(this);
    m_proxyModel->setSourceModel(m_dataModel);
    m_dataTable = XWellViewerParts::CreateDataTable(pages.lowerTabs, &m_dataPage, &m_headerLabel,
                                                    m_dataModel->columnWidths);
    m_dataTable->setModel(m_proxyModel);
    m_dataTable->sortByColumn(0, Qt::AscendingOrder);
    m_dataTable->setColumnHidden(12, true);
    m_dataTable->setColumnHidden(10, !Rights(14));
    connect(m_dataModel, &GWQModel::TimeSeriesDataChanged, this, &XWQViewerDialog::ReplotCurve);

    if (LevelsChosen() && Data())
        Data()->DownloadGWLevelData();
    if (!m_currentWellID.isEmpty()) {
        PopulateData(m_currentWellID, true);
        SelectCurve(m_currentWellID);
        RemoveExtraItems();
        DrawWellProfile(m_currentWellID);
    }
    m_chart->enableAxis(QwtPlot::yRight, o.displayWellProfile);
    UpdateAxisScales();
    UpdateGWLAxisScale();
    ResetZoomBase();
    m_chart->replot();

    const int method = cbMeasurementMethod->findData(o.itemId, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    cbMeasurementMethod->setCurrentIndex(method < 0 ? 0 : method);
    connect(cbMeasurementMethod, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &XWQViewerDialog::MeasurementMethodChangedSlot);
    if (!cbAnalyte->currentText().isEmpty())
        Analyte_Clicked(cbAnalyte->currentIndex());

    RestoreViewerSettings(this, m_splitter, m_controlTable->horizontalHeader(), m_dataTable->horizontalHeader());
    EnsureWidgetOnScreen(this);
    connect(cbAnalyte, QOverload<int>::of(&QComboBox::activated), this, &XWQViewerDialog::Analyte_Clicked);
    m_armed = true;
    m_ready = true;
}

// --- Wells table ---------------------------------------------------------------------

void XWQViewerDialog::CreateControlTable(QWidget* page)
{
    m_armed = false;
    m_controlTable = XWellViewerParts::CreateControlTable(page, m_symbolNames);
    controlTable = m_controlTable;
    SetControlTableHeaders();
    m_table->ResetSortOrders();
    m_table->Attach(m_controlTable);
}

void XWQViewerDialog::SetControlTableHeaders()
{
    XWellViewerParts::SetControlTableHeaders(m_controlTable, Data());
}

void XWQViewerDialog::FillControlTable()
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
}

bool XWQViewerDialog::FillControlTableRow(int row, const WellData& well)
{
    return XWellViewerParts::FillControlTableRow(m_controlTable, row, well, well.DisplayValue3,
                                                 well.WaterQualityStyle, Data());
}

bool XWQViewerDialog::InsertControlTableRow(const WellData& well)
{
    XSiteViewerTable::Hold held(m_table);
    const int row = m_table->AppendRow(QString::number(well.WellID));
    return row >= 0 && FillControlTableRow(row, well);
}

bool XWQViewerDialog::RemoveControlTableRow(QString id)
{
    return m_table->RemoveRow(id);
}

QString XWQViewerDialog::ControlTableWellId(int row) const
{
    return m_table->SiteId(row);
}

bool XWQViewerDialog::IsWellListed(const QString& id) const
{
    return m_table->IsListed(id);
}

bool XWQViewerDialog::SelectWellRow(QString id)
{
    return m_table->SelectRow(id);
}

void XWQViewerDialog::UpdateAliasColumn()
{
    XSiteViewerTable::Hold held(m_table);
    XWellViewerParts::UpdateAliasColumn(m_controlTable, Data());
}

// --- The collection's calls ----------------------------------------------------------

bool XWQViewerDialog::AddWell(QString id)
{
    WellData* well = Well(id);
    if (!well || IsWellListed(id))
        return false;
    const bool armed = m_armed;
    m_armed = false;
    MarkModified();
    const bool inserted = InsertControlTableRow(*well);
    if (inserted && well->DisplayValue3) {
        PlotWellCurve(id);
        PlotGWLCurve(id);
    }
    m_armed = armed || m_ready;
    return inserted;
}

void XWQViewerDialog::AddWells(QStringList ids)
{
    XWellViewerParts::RunWithProgress(QStringLiteral("Downloading data..."), ids, m_controlTable,
                                      [this](const QString& id) { AddWell(id); });
    UpdateAnalyteList();
    RefreshPlot();
}

void XWQViewerDialog::RemoveWells(QStringList ids)
{
    if (m_controlTable)
        m_controlTable->hide();
    MarkModified();
    m_table->RemoveRows(ids);
    RemoveCurves(ids);
    RefreshPlot();
    if (m_controlTable)
        m_controlTable->show();
}

bool XWQViewerDialog::RemoveWell(QString id, bool drop)
{
    MarkModified();
    RemoveControlTableRow(id);
    if (drop && Data())
        XSiteDownloads::Drop(Data()->qualityCache, id);
    RemoveCurve(id);
    return true;
}

bool XWQViewerDialog::RemoveWellList(QStringList ids, bool drop)
{
    MarkModified();
    m_table->RemoveRows(ids);
    if (drop && Data())
        for (const QString& id : qAsConst(ids))
            XSiteDownloads::Drop(Data()->qualityCache, id);
    RemoveCurves(ids);
    return true;
}

void XWQViewerDialog::SyncWithCollection()
{
    ZStationData* data = Data();
    if (!m_ready || !data)
        return;
    m_ready = false;
    for (const WellData& well : qAsConst(data->wellDataMap))
        if (well.IsSelected && well.IsShown)
            AddWell(QString::number(well.WellID));
    QStringList gone;
    for (int row = 0; m_controlTable && row < m_controlTable->rowCount(); ++row) {
        const QString id = ControlTableWellId(row);
        const WellData* well = Well(id);
        if (!well || !well->IsSelected || !well->IsShown)
            gone << id;
    }
    for (const QString& id : qAsConst(gone))
        RemoveWell(id, false);
    m_ready = true;
    UpdateAxisScales();
    if (m_chart)
        m_chart->replot();
    ResetZoomBase();
}

// --- Analytes ------------------------------------------------------------------------

void XWQViewerDialog::UpdateAnalyteList()
{
    const QString remembered = cbAnalyte->count() > 0 ? cbAnalyte->currentText() : QString();
    QStringList ids;
    if (ZStationData* data = Data())
        for (const WellData& well : qAsConst(data->wellDataMap))
            if (well.IsSelected && well.IsShown)
                ids << QString::number(well.WellID);
    m_analytes->sql = WQViewerScales::AnalyteListSql(ids, m_currentWellID);
    m_analytes->run(true);
    if (m_analytes->status == dataRetriever::Failed)
        XMessageSink::Show(XMessageSink::Warning,
                           QStringLiteral("The parameters of the wells could not be read from the data service."),
                           XWellsState::Current().appTitle);
    cbAnalyte->clear();
    cbAnalyte->addItems(m_analytes->names);
    if (!remembered.isEmpty() && m_analytes->names.contains(remembered))
        cbAnalyte->setCurrentIndex(m_analytes->names.indexOf(remembered));
    const QString current = cbAnalyte->currentText();
    if (!current.isEmpty())
        Options().propertyCode = current;
    TakeUnitOf(current);
}

void XWQViewerDialog::TakeUnitOf(const QString& analyte)
{
    if (analyte.isEmpty()) {
        m_unitId = 0;
        m_unit.clear();
        return;
    }
    const XGroundwaterState& lists = XGroundwaterState::Current();
    m_unitId = lists.Name(XGroundwaterState::AnalyteUnitIds, analyte).toInt();
    m_unit = lists.Name(XGroundwaterState::WQUnits, QString::number(m_unitId));
}

void XWQViewerDialog::DownloadAnalyteData()
{
    const QString id = AnalyteId();
    m_applied.clear();
    if (Data() && !id.isEmpty())
        Data()->DownloadGWQData(id, &m_applied);
}

void XWQViewerDialog::Analyte_Clicked(int)
{
    const QString name = cbAnalyte->currentText();
    if (name.isEmpty())
        return;
    WaitCursor cursor;
    // The download's retrievers serve this application only: the next one
    // asks the service again.
    struct Release
    {
        XSiteCache<DBGWQData>& applied;
        ~Release() { applied.clear(); }
    } release{m_applied};
    DownloadAnalyteData();
    TakeUnitOf(name);
    chartOptions& o = Options();
    o.propertyCode = name;
    o.title = name;
    o.yTitle = WQViewerScales::UnitCaption(m_unitId, m_unit);
    if (!m_chart)
        return;
    m_chart->setTitle(o.title);
    m_chart->setAxisTitle(QwtPlot::yLeft, AxisText(o.yTitle, QStringLiteral("Arial")));
    RemoveAllCurves();
    PlotCheckedWells();
    // The data table lists the results within the time axis: scaled to the
    // new curves first, or it would keep the former analyte's window.
    UpdateAxisScales();
    PopulateData(m_currentWellID, true);
    UpdateAxisScales();
    ResetZoomBase();
    m_chart->zoomer->updateScrollBars();
    RemoveExtraItems();
    DrawWellProfile(m_currentWellID);
    m_chart->replot();
    m_chart->zoomer->SelectCurve(FindCurve(m_currentWellID, true));
    m_chart->zoomer->SelectSecondaryCurve(FindFlaggedCurve(m_currentWellID));
}

void XWQViewerDialog::RefreshPlot()
{
    if (!cbAnalyte->currentText().isEmpty() && m_chart &&
        m_chart->title().text() == QLatin1String(kDefaultTitle))
        Analyte_Clicked(cbAnalyte->currentIndex());
    UpdateAxisScales();
    if (m_chart) {
        m_chart->replot();
        ResetZoomBase();
    }
}

void XWQViewerDialog::MeasurementMethodChangedSlot(int index)
{
    if (!cbMeasurementMethod->itemData(index).isValid())
        return;
    const QVariant method = cbMeasurementMethod->currentData();
    Options().itemId = method.isValid() ? method.toString() : QStringLiteral("0");
    Analyte_Clicked(cbAnalyte->currentIndex());
}

// --- Curves --------------------------------------------------------------------------

QSharedPointer<DBGWQData> XWQViewerDialog::FetchGWQData(QString id)
{
    const QString analyte = AnalyteId();
    if (!Data() || analyte.isEmpty() || id.isEmpty())
        return {};
    const QSharedPointer<DBGWQData> applied = m_applied.value(id);
    if (applied && QString::number(applied->analyteId) == analyte)
        return applied;
    return Data()->GetGWQData(id, analyte, true);
}

XPlotCurve* XWQViewerDialog::BuildResultCurve(const QString& id, const DBGWQData& results, bool currentWell)
{
    std::vector<int> sampleIds;
    const QVector<QPointF> points =
        WQViewerScales::ResultPoints(results.records, Options().itemId, cbShowDubiousData->isChecked(), &sampleIds);
    if (points.isEmpty())
        return nullptr;
    const WellData* well = Well(id);
    const int size = WLAxisScales::NewCurveSymbolSize(Options().symbolSize);
    auto* curve = new XPlotCurve(id);
    curve->setTitle(id);
    if (currentWell || !well) {
        curve->pickable = false;
        curve->setPen(CurvePen(Qt::black, 2));
        curve->setSymbol(new QwtSymbol(GetSymbolStyle(2), QBrush(Qt::white), CurvePen(Qt::black, 1), QSize(size, size)));
    } else {
        const WellData::ChartStyle& style = well->WaterQualityStyle;
        curve->setPen(CurvePen(style.lineColor, 1));
        curve->setSymbol(new QwtSymbol(GetSymbolStyle(style.symbol), QBrush(style.symbolColor),
                                       CurvePen(style.lineColor, 1), QSize(size, size)));
    }
    curve->setStyle(QwtPlotCurve::Lines);
    curve->setSamples(points);
    curve->SetSampleIds(sampleIds.data(), int(sampleIds.size()));
    curve->attach(m_chart);
    return curve;
}

XPlotCurve* XWQViewerDialog::PlotWellCurve(QString id)
{
    MarkModified();
    if (!m_chart)
        return nullptr;
    // Released once the curve is built: the curve keeps its own points.
    const QSharedPointer<DBGWQData> results = FetchGWQData(id);
    if (!results)
        return nullptr;
    XPlotCurve* curve = BuildResultCurve(id, *results, false);
    if (!curve)
        return nullptr;
    if (Rights(17)) {
        const QString method = Options().itemId;
        const bool allMethods = method == QLatin1String("0");
        for (const GWQRecord& r : results->records)
            if (GWRecordFields::NeedAttention(r) != 0 &&
                (allMethods || GWRecordFields::MeasurementMethodId(r) == method))
                curve->AddValueMarker(r.RecordId, r.SampleDateTime / 1000.0, r.Result == kMissing ? 0.0 : r.Result,
                                      XPlotCurve::XShapedCross);
    }
    curves.append(curve);
    return curve;
}

XPlotCurve* XWQViewerDialog::BuildLevelCurve(const QString& id, bool currentWell)
{
    ZStationData* data = Data();
    const WellData* well = Well(id);
    if (!data || !LevelsChosen())
        return nullptr;
    const QSharedPointer<DBGWLElevationData> levels = data->GetGWLElevationData(id, false);
    if (!levels)
        return nullptr;
    const double f = well ? ZStationData::LengthUnitFactor(*well) : 1.0;
    const bool dubious = cbShowDubiousData->isChecked();
    QVector<QPointF> points;
    points.reserve(levels->records.size());
    for (const GWLElevationRecord& r : levels->records)
        if (dubious || r.IsDubious == 0)
            points.append(QPointF(r.MeasurementDateTime / 1000.0, r.GWLElevation * f));
    if (points.isEmpty())
        return nullptr;
    auto* curve = new XPlotCurve(id);
    curve->setTitle(id);
    curve->secondary = true;
    curve->pickable = !currentWell;
    const QColor colour = currentWell || !well ? QColor(Qt::black) : well->WaterQualityStyle.lineColor;
    curve->setPen(CurvePen(colour, currentWell ? 2 : 1, Qt::DotLine));
    curve->setYAxis(QwtPlot::yRight);
    curve->setStyle(QwtPlotCurve::Lines);
    curve->setSamples(points);
    curve->setCurveFitter(new XWLCurveFitter(2.0, curve));
    curve->setCurveAttribute(QwtPlotCurve::Fitted, true);
    curve->attach(m_chart);
    return curve;
}

XPlotCurve* XWQViewerDialog::PlotGWLCurve(QString id)
{
    MarkModified();
    if (!m_chart)
        return nullptr;
    XPlotCurve* curve = BuildLevelCurve(id, false);
    if (curve)
        curves.append(curve);
    return curve;
}

void XWQViewerDialog::PlotCheckedWells()
{
    ZStationData* data = Data();
    if (!data)
        return;
    WaitCursor cursor;
    for (const WellData& well : qAsConst(data->wellDataMap))
        if (well.IsSelected && well.IsShown && well.DisplayValue3) {
            const QString id = QString::number(well.WellID);
            PlotWellCurve(id);
            PlotGWLCurve(id);
        }
}

void XWQViewerDialog::PlotCurrentWellCurve(QString id, QSharedPointer<DBGWQData> data)
{
    const WellData* well = Well(id);
    if (focusCurve || !well || well->IsSelected || !m_chart)
        return;
    if (!data)
        data = FetchGWQData(id);
    if (!data)
        return;
    MarkModified();
    XPlotCurve* curve = BuildResultCurve(id, *data, true);
    if (!curve)
        return;
    focusCurve = curve;
    const QRectF bounds = curve->boundingRect();
    const QwtScaleDiv& left = m_chart->axisScaleDiv(QwtPlot::yLeft);
    const double low = std::min(left.lowerBound(), left.upperBound());
    const double high = std::max(left.lowerBound(), left.upperBound());
    const double span = bounds.bottom() - bounds.top(); // Qwt's rect: top is the minimum
    if (curves.isEmpty() || span > 10 * (high - low) || bounds.top() > high || bounds.bottom() < low)
        RescaleAndReplot();
}

void XWQViewerDialog::PlotCurrentWellGWLCurve(QString id)
{
    const WellData* well = Well(id);
    if (secondaryFocusCurve || !well || well->IsSelected || !m_chart)
        return;
    secondaryFocusCurve = BuildLevelCurve(id, true);
}

void XWQViewerDialog::RemoveCurve(QString id)
{
    XWQViewerDialogBase::RemoveCurve(id);
}

void XWQViewerDialog::RemoveCurves(QStringList ids)
{
    XWQViewerDialogBase::RemoveCurves(ids);
}

void XWQViewerDialog::ForgetZoomerCurve(XPlotCurve* curve)
{
    if (!curve || !m_chart || !m_chart->zoomer)
        return;
    if (m_chart->zoomer->selectedCurve == curve)
        m_chart->zoomer->selectedCurve = nullptr;
    if (m_chart->zoomer->selectedSecondaryCurve == curve)
        m_chart->zoomer->selectedSecondaryCurve = nullptr;
}

void XWQViewerDialog::RemoveFocusCurves()
{
    ForgetZoomerCurve(focusCurve);
    ForgetZoomerCurve(secondaryFocusCurve);
    XWQViewerDialogBase::RemoveFocusCurves();
}

bool XWQViewerDialog::SelectCurve(QString id)
{
    if (!m_chart || !m_chart->zoomer)
        return false;
    MarkModified();
    XPlotCurve* level = FindFlaggedCurve(id);
    if (level) {
        level->detach();
        level->attach(m_chart);
    }
    m_chart->zoomer->SelectSecondaryCurve(level);
    XPlotCurve* result = FindCurve(id, true);
    if (result) {
        result->detach();
        result->attach(m_chart);
    }
    m_chart->zoomer->SelectCurve(result);
    return result != nullptr;
}

// --- Axes and profile -----------------------------------------------------------------

void XWQViewerDialog::UpdateAxisScales()
{
    if (!m_chart)
        return;
    MarkModified();
    chartOptions& o = Options();
    double startMs = 0, endMs = 0;
    XChartContext::Current().CurrentTimePeriod(&startMs, &endMs);
    bool reverse = false;
    bool integer = false;
    const QString analyte = XUtility::IntegerLiteral(AnalyteId(), &integer);
    if (integer && !DefinedLeftRange(o))
        reverse = XUtility::GetStringValue(QStringLiteral("Select ReverseYAxis from Analyte where AnalyteID = %1")
                                               .arg(analyte))
                      .trimmed()
                      .toInt() != 0;
    const WLAxisScales::Axes a = WQViewerScales::QualityAxes(o, startMs / 1000.0, endMs / 1000.0,
                                                             DataRect(CurrentPeriod, false), DataRect(AllData, false),
                                                             reverse);
    m_chart->setAxisScale(QwtPlot::xBottom, a.xMin, a.xMax, a.xStepDays * 86400.0);
    m_chart->setAxisScale(QwtPlot::yLeft, a.yMin, a.yMax, a.yStep);
}

void XWQViewerDialog::UpdateGWLAxisScale()
{
    ZStationData* data = Data();
    if (!m_chart || !data)
        return;
    chartOptions& o = Options();
    double from = -std::numeric_limits<double>::max(), to = std::numeric_limits<double>::max();
    if (o.xRangeMode == 0) {
        XChartContext::Current().CurrentTimePeriod(&from, &to);
    } else if (o.xRangeMode == 2) {
        from = o.x0 * 1000.0;
        to = o.x1 * 1000.0;
    }
    const bool levels = LevelsChosen();
    const bool dubious = cbShowDubiousData->isChecked();
    GWProductionScales::Bounds bounds;
    auto add = [&](const WellData& well) {
        const double f = ZStationData::LengthUnitFactor(well);
        bounds.AddProfile(well.GroundSurfaceElevation, well.WellDepth, well.MinPerforatedDepth, f);
        if (!levels)
            return;
        const QSharedPointer<DBGWLElevationData> records =
            data->GetGWLElevationData(QString::number(well.WellID), false);
        if (!records)
            return;
        for (const GWLElevationRecord& r : records->records)
            if ((dubious || r.IsDubious == 0) && r.MeasurementDateTime >= from && r.MeasurementDateTime <= to)
                bounds.Add(r.GWLElevation * f);
    };
    for (const WellData& well : qAsConst(data->wellDataMap))
        if (well.IsSelected && well.IsShown && well.DisplayValue3)
            add(well);
    const WellData* picked = Well(XSiteItemHost::PickedFeatureId());
    if (picked && picked->DisplayValue3 && !(picked->IsSelected && picked->IsShown))
        add(*picked);
    const GWProductionScales::Range r = GWProductionScales::RightAxis(o, bounds);
    m_chart->setAxisScale(QwtPlot::yRight, r.lower, r.upper, r.step);
}

void XWQViewerDialog::RescaleAndReplot()
{
    if (!m_chart)
        return;
    UpdateAxisScales();
    m_chart->replot();
    ResetZoomBase();
    m_chart->zoomer->updateScrollBars();
}

bool XWQViewerDialog::ZoomedIn() const
{
    return m_chart && m_chart->zoomer && m_chart->zoomer->zoomRectIndex() > 0;
}

void XWQViewerDialog::ResetZoomBase()
{
    if (m_chart && m_chart->zoomer)
        m_chart->zoomer->setZoomBase(true);
}

void XWQViewerDialog::DrawWellProfile(QString id)
{
    if (!m_chart || !m_drawsWellProfile || !Options().displayWellProfile)
        return;
    const QString title = LevelsChosen() ? Options().yRightTitle1
                                         : QStringLiteral("Well Profile %1 - Well ID: %2")
                                               .arg(XWellViewerParts::LengthTag(), id);
    m_chart->setAxisTitle(QwtPlot::yRight, AxisText(title, QStringLiteral("Helvetica")));
    if (const WellData* well = Well(id))
        XWellViewerParts::DrawProfileBars(m_chart, extraItems, *well, Data());
}

void XWQViewerDialog::RedrawWellProfile(QString id)
{
    RemoveExtraItems();
    DrawWellProfile(id);
}

// --- Wells table events ------------------------------------------------------------------

XWellViewerParts::StyleColumns XWQViewerDialog::StyleColumnsOf()
{
    XWellViewerParts::StyleColumns c;
    c.parent = this;
    c.table = m_controlTable;
    c.rows = m_table;
    c.data = Data();
    c.chart = m_chart;
    c.symbolNames = m_symbolNames;
    c.style = [](WellData& well) -> WellData::ChartStyle& { return well.WaterQualityStyle; };
    c.on = [](const WellData& well) { return well.DisplayValue3 != 0; };
    c.redraw = [this](const QString& id) {
        RemoveCurve(id);
        PlotGWLCurve(id);
        return PlotWellCurve(id);
    };
    c.symbolCurve = [this](const QString& id) { return FindCurve(id, true); };
    return c;
}

void XWQViewerDialog::ControlTableValueChanged(int row, int column)
{
    if (!m_ready)
        return;
    MarkModified();
    const QString id = ControlTableWellId(row);
    WellData* well = Well(id);
    if (!well || !m_chart)
        return;
    if (column != 0) {
        XWellViewerParts::EditStyleCell(StyleColumnsOf(), row, column);
        return;
    }
    const QTableWidgetItem* item = m_controlTable->item(row, 0);
    const int on = item && item->data(Qt::EditRole).toInt() >= 1 ? 1 : 0;
    if (on) {
        PlotGWLCurve(id);
        if (XPlotCurve* curve = PlotWellCurve(id))
            m_chart->zoomer->SelectCurve(curve);
    } else {
        RemoveCurve(id);
    }
    well->DisplayValue3 = on;
    if (!ZoomedIn()) {
        UpdateAxisScales();
        UpdateGWLAxisScale();
        ResetZoomBase();
    }
    m_chart->replot();
}

void XWQViewerDialog::ControlTableHeaderClicked(int column)
{
    if (!m_controlTable || m_controlTable->rowCount() == 0 || column == 0)
        return;
    if (!XWellViewerParts::StyleAllRows(StyleColumnsOf(), column))
        m_table->SortBy(column);
}

void XWQViewerDialog::ControlTableClicked(int row, int, int button, QPoint)
{
    if (button == 1 && m_armed && m_controlTable && row != m_controlTable->currentRow())
        m_table->PickTimer()->start();
}

void XWQViewerDialog::ControlTableCurrentChanged(int currentRow, int, int previousRow, int)
{
    if (m_armed)
        m_table->CurrentRowChanged(currentRow, previousRow);
}

void XWQViewerDialog::UpdateVObject(int row, int)
{
    if (!m_armed)
        return;
    const QString id = ControlTableWellId(row);
    if (m_item && !id.isEmpty() && id != XSiteItemHost::PickedFeatureId())
        m_item->FeaturePicked(id, -1);
}

void XWQViewerDialog::SetSelection(int row, bool checked)
{
    MarkModified();
    const QString id = ControlTableWellId(row);
    if (Data() && Well(id)) {
        Data()->SetFeatureSelected(id, checked);
        if (m_item)
            m_item->Rebuild(true);
    }
}

// --- The current well ----------------------------------------------------------------------

void XWQViewerDialog::UpdateDataTable()
{
    const QString id = m_table->CurrentSiteId();
    if (id.isEmpty() || !m_item)
        return;
    m_currentWellID = id;
    m_item->FeaturePicked(id, -1);
}

void XWQViewerDialog::WellPickedSlot(int wellId, int CallerID)
{
    if (CallerID == IgnoredCallerId || !m_armed || closing)
        return;
    const bool armed = m_armed;
    m_armed = false;
    const bool cursor = QApplication::overrideCursor() == nullptr ||
                        QApplication::overrideCursor()->shape() != Qt::WaitCursor;
    if (cursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    m_currentWellID = QString::number(wellId);
    UpdateAnalyteList();
    PopulateData(m_currentWellID, true);
    if (!ZoomedIn()) {
        UpdateAxisScales();
        ResetZoomBase();
    }
    RemoveExtraItems();
    DrawWellProfile(m_currentWellID);
    UpdateGWLAxisScale();
    SelectCurve(m_currentWellID);
    {
        // The table's own row change is not a new pick.
        XSiteViewerTable::Hold held(m_table);
        SelectWellRow(m_currentWellID);
    }
    if (m_chart)
        m_chart->replot();
    if (cursor)
        QApplication::restoreOverrideCursor();
    m_armed = armed;
}

void XWQViewerDialog::PopulateData(QString WellID, bool enforce)
{
    if (!enforce && (!m_dataModel || WellID.isEmpty() || WellID == m_currentWellID))
        return;
    if (!m_dataModel || WellID.isEmpty())
        return;
    WaitCursor cursor;
    const QSharedPointer<DBGWQData> data = FetchGWQData(WellID);
    m_headerLabel->setText(XWellViewerParts::DataHeaderText(WellID, Data()));
    RemoveFocusCurves();
    if (data) {
        // The curve first: when it rescales the chart, the table lists the
        // new time axis. The model holds this retriever while it shows it.
        PlotCurrentWellCurve(WellID, data);
        m_dataModel->Populate(data, Options());
    }
    PlotCurrentWellGWLCurve(WellID);
    if (m_chart)
        m_chart->replot();
}

void XWQViewerDialog::ReplotCurve(int WellID)
{
    const QString id = QString::number(WellID);
    const WellData* well = Well(id);
    if (well && well->IsSelected) {
        RemoveCurve(id);
        PlotGWLCurve(id);
        PlotWellCurve(id);
    } else {
        RemoveFocusCurves();
        if (m_chart)
            m_chart->replot();
        PlotCurrentWellCurve(id, QSharedPointer<DBGWQData>());
        PlotCurrentWellGWLCurve(id);
    }
    SelectCurve(id);
    if (m_chart)
        m_chart->replot();
}

// --- Buttons, options, period --------------------------------------------------------------

void XWQViewerDialog::ShowDubiousDataClicked()
{
    Options().showDubious = cbShowDubiousData->isChecked();
    RemoveAllCurves();
    PlotCheckedWells();
    RemoveFocusCurves();
    PlotCurrentWellCurve(m_currentWellID, QSharedPointer<DBGWQData>());
    PlotCurrentWellGWLCurve(m_currentWellID);
    if (!m_currentWellID.isEmpty())
        SelectCurve(m_currentWellID);
    if (m_chart)
        m_chart->replot();
}

void XWQViewerDialog::TimePeriodChanged()
{
    WaitCursor cursor;
    SetControlTableHeaders();
    FillControlTable();
    RemoveAllCurves();
    RemoveFocusCurves();
    PlotCheckedWells();
    PlotCurrentWellCurve(m_currentWellID, QSharedPointer<DBGWQData>());
    PlotCurrentWellGWLCurve(m_currentWellID);
    chartOptions& o = Options();
    const bool metric = XWellsState::Current().unitSystem == 2;
    const QString from = metric ? QStringLiteral("[ft]") : QStringLiteral("[m]");
    const QString to = metric ? QStringLiteral("[m]") : QStringLiteral("[ft]");
    ReplaceTag(o.yRightTitle1, from, to);
    ReplaceTag(o.yRightTitle2, from, to);
    if (m_chart) {
        UpdateAxisScales();
        UpdateGWLAxisScale();
        m_chart->replot();
        ResetZoomBase();
        m_chart->zoomer->updateScrollBars();
        RemoveExtraItems();
        DrawWellProfile(m_currentWellID);
        m_chart->replot();
    }
    PopulateData(m_currentWellID, true);
}

void XWQViewerDialog::Options_Clicked()
{
    if (!m_chart)
        return;
    HydrographOptionDialog dialog(this, QStringLiteral("GW"), Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    chartOptions& o = Options();
    dialog.SetData(&o);
    dialog.cbAuxCurve->setEnabled(true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    MarkModified();
    dialog.GetData(&o);
    m_chart->setTitle(o.title);
    XWLPlot::ApplyGrid(m_chart->grid, o);
    m_chart->setAxisTitle(QwtPlot::xBottom, AxisText(o.xTitle, QStringLiteral("Arial")));
    m_chart->setAxisTitle(QwtPlot::yLeft, AxisText(o.yTitle, QStringLiteral("Arial")));
    m_chart->setCanvasBackground(o.backgroundColor);
    UpdateAxisScales();
    UpdateGWLAxisScale();
    m_chart->replot();
    ResetZoomBase();
    RemoveAllCurves();
    PlotCheckedWells();
    m_chart->zoomer->updateScrollBars();
    RemoveExtraItems();
    DrawWellProfile(m_currentWellID);
    m_chart->enableAxis(QwtPlot::yRight, o.displayWellProfile || o.auxCurve > 0);
    m_chart->replot();
    PopulateData(m_currentWellID, true);
}

void XWQViewerDialog::Export_Clicked()
{
    if (curves.isEmpty() && !focusCurve) {
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("No data to be exported!"),
                           XWellsState::Current().appTitle);
        return;
    }
    const Qt::WindowFlags flags = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    const XStationWindows::ReportFactory& factory = XStationWindows::Windows().reports[XStationWindows::QualityReport];
    QDialog* report = nullptr;
    if (factory) {
        report = factory(this, m_item, flags);
    } else {
        auto* dialog = new XGroundwaterQualityReportDialog(this, flags);
        dialog->SetStationItem(m_item);
        report = dialog;
    }
    if (!report)
        return;
    if (auto* quality = qobject_cast<XGroundwaterQualityReportDialog*>(report))
        quality->initialize(1, 1, QStringList{AnalyteId()}, Options().itemId, QStringLiteral("-1"));
    report->exec();
    delete report;
}

void XWQViewerDialog::FlyToCurrentWell(bool zoom)
{
    const WellData* well = Well(m_currentWellID);
    if (!m_currentWellID.isEmpty() && !well)
        return;
    XSiteViewerTable::FlyTo(m_currentWellID, well ? well->MapX : 0, well ? well->MapY : 0, zoom,
                            QStringLiteral("Pick a well first!"), XWellsState::Current().appTitle);
}

void XWQViewerDialog::Goto_Clicked()
{
    FlyToCurrentWell(true);
}

void XWQViewerDialog::Panto_Clicked()
{
    FlyToCurrentWell(false);
}

void XWQViewerDialog::SaveSettings()
{
    if (!m_ready)
        return;
    SaveViewerSettings(this, m_splitter, m_controlTable ? m_controlTable->horizontalHeader() : nullptr,
                       m_dataTable ? m_dataTable->horizontalHeader() : nullptr);
    MarkModified();
}

void XWQViewerDialog::OK_Clicked()
{
    SaveSettings();
    accept();
    emit dialogClosed();
}

void XWQViewerDialog::setPlotSize()
{
    if (!m_chart || !m_chartPage)
        return;
    const int width = m_chartPage->width() - 22;
    if (m_chart->width() < width)
        m_chart->setGeometry(10, m_chart->y(), width, m_chart->height());
}

void XWQViewerDialog::closeEvent(QCloseEvent* event)
{
    SaveSettings();
    event->accept();
    emit dialogClosed();
}

void XWQViewerDialog::resizeEvent(QResizeEvent* event)
{
    setPlotSize();
    XWQViewerDialogBase::resizeEvent(event);
}
