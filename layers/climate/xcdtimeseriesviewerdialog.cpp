/*
 * Keeps one collection's chart, control table and data table in step around shared state: the
 * current station, the data type in the combo and the collection's chart options. InitializeViewer
 * builds the parts once, and the order of its steps matters. Later, a change of data type or
 * period removes the curves, plots them again, rescales the axes, resets the zoom base and refills
 * the data table. Picks enter through StationPickedSlot and run through the site viewer core. The
 * exports gather their series from the collection, not from the drawn curves.
 */
#include "layers/climate/xcdtimeseriesviewerdialog.h"

#include "charts/viewerdatatable.h"
#include "charts/hydrographoptiondialog.h"
#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtableview.h"
#include "charts/xtablewidget.h"
#include "charts/xtabwidget.h"
#include "charts/xviewersettings.h"
#include "data/book/book.h"
#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/climate/cdtimeseriesmodel.h"
#include "layers/climate/climateworkbookexport.h"
#include "layers/climate/xcdtimeseriesplot.h"
#include "layers/climate/xclimatestate.h"
#include "layers/climate/xweatherstationitem.h"
#include "layers/climate/zweatherstation.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/common/xsiteviewerparts.h"
#include "layers/common/xsiteviewertable.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "service/dbcdtimeseriesdata.h"
#include "tree/xtreestate.h"

#include <qwt_plot_grid.h>
#include <qwt_symbol.h>

#include <QCloseEvent>
#include <QDebug>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

namespace {

// The wait cursor for the life of the object.
class WaitCursor
{
public:
    // These objects nest: Analyte_Clicked holds one while PopulateData creates another. Each
    // therefore keeps the result of its own call and hands that back when it ends.
    WaitCursor() : m_shown(XSiteItemHost::SetWaitCursor()) {}
    ~WaitCursor() { XSiteItemHost::RestoreCursor(m_shown); }

private:
    bool m_shown;
};

} // namespace

// --- Construction ------------------------------------------------------------------

void XCDTimeSeriesViewerDialog::Register()
{
    XWeatherStationItem::TimeSeriesViewerFactory() = [](QWidget* parent, XWeatherStationItem* item,
                                                        Qt::WindowFlags flags) -> QWidget* {
        return new XCDTimeSeriesViewerDialog(parent, item, flags);
    };
}

XCDTimeSeriesViewerDialog::XCDTimeSeriesViewerDialog(QWidget* parent, XWeatherStationItem* item,
                                                     Qt::WindowFlags flags)
    : XWQViewerDialogBase(parent, flags), XSiteViewerCore(this, this, new XSiteViewerTable(this, 4, {1, 2, 3}), true)
{
    setObjectName(QStringLiteral("XCDTimeSeriesViewerDialog"));
    setSizeGripEnabled(true);
    m_missingValueMarker = 99999.0;
    cbShowDubiousData->hide();
    cbLogarithm->hide();

    // Each entry shows the data type's name and carries its ID as item data, which
    // CurrentDataTypeId reads back. The combo must be filled before InitializeViewer, which looks
    // up the stored name in it.
    cbAnalyte->clear();
    if (ZWeatherStation* data = item ? item->StationData() : nullptr) {
        const DBGetMappedList& types = data->dataTypeList;
        for (const QString& id : types.ids)
            cbAnalyte->addItem(types.idToName.value(id), id);
    }
    InitializeViewer(item);
    if (!item)
        return;
    // Connected after the viewer is built, so the slot never runs on a half-built chart or table.
    connect(item, &XWeatherStationItem::StationPickedSignal, this, &XCDTimeSeriesViewerDialog::StationPickedSlot);
    XSiteViewerTable::ActivatesCollection(this, item);
}

XCDTimeSeriesViewerDialog::~XCDTimeSeriesViewerDialog()
{
    // The chart's items go with the chart; the lists only point at them.
    TearDown();
}

void XCDTimeSeriesViewerDialog::InitializeViewer(XWeatherStationItem* item)
{
    // Without an item nothing is built and m_ready stays false; a second call on a built viewer
    // returns here.
    if (!item || m_ready)
        return;
    m_item = item;
    // The picked feature need not be a station of this collection. If it is not, PopulateData
    // finds no record and leaves the data table as it is.
    m_currentSite = XSiteItemHost::PickedFeatureId();
    m_symbolNames = XSiteViewerParts::SymbolNames();
    chartOptions& o = *Options();
    if (o.propertyCode.isEmpty()) {
        o.propertyCode = cbAnalyte->currentText();
    } else {
        // The options store the data type by name. A name the combo lacks falls back to the first
        // entry, and reading the text back afterwards keeps the stored name equal to the one on
        // display.
        const int index = cbAnalyte->findText(o.propertyCode, Qt::MatchExactly | Qt::MatchCaseSensitive);
        cbAnalyte->setCurrentIndex(index >= 0 ? index : 0);
        o.propertyCode = cbAnalyte->currentText();
    }
    // Must precede the chart, whose constructor takes its titles from these options.
    TitleForDataType();

    const Pages pages = BuildPages(gridLayout, 1, QStringLiteral("Stations"), true);
    m_upperTabs = pages.upperTabs;
    m_lowerTabs = pages.lowerTabs;
    m_chart = new XCDTimeSeriesPlot(pages.chartPage, item, QStringLiteral("qwtPlot"));
    m_chart->setSizePolicy(QSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred));
    plot = m_chart;
    pages.chartLayout->addWidget(m_chart, 0, 0);
    SetupControlTable(pages.sitesPage);

    const int dataType = CurrentDataTypeId();
    m_dataModel = new CDTimeSeriesModel(this, dataType, DataTypeUnitId(dataType));
    m_dataModel->SetConversion(UnitConversion());
    m_proxyModel = new CDTimeSeriesProxyModel(this);
    m_proxyModel->setSourceModel(m_dataModel);
    QList<int> widths;
    for (int c = 0; c < m_dataModel->columnCount(); ++c)
        widths << m_dataModel->columnWidths.value(c, 100);
    CreateDataPage(m_lowerTabs, m_proxyModel, widths);
    connect(m_dataModel, &XBaseTableModel::TimeSeriesDataChanged, this, &XCDTimeSeriesViewerDialog::ReplotCurve);

    // The data type is downloaded before curves are plotted and the station's page is filled, the
    // same order Analyte_Clicked follows.
    Data()->DownloadClimateData(dataType);
    PopulateControlTable();
    PlotSelectedStations(true);
    RescaleAxes();
    ResetZoomBase();
    if (!m_currentSite.isEmpty()) {
        PopulateData(m_currentSite, true);
        HighlightStationCurve(m_currentSite);
    }
    m_chart->replot();
    RestoreViewerSettings(this, m_splitter, m_controlTable->horizontalHeader(), m_dataTable->horizontalHeader());
    // The activated signal comes from a user's choice, not from setCurrentIndex, so selecting the
    // stored data type above could not have started a reload.
    connect(cbAnalyte, QOverload<int>::of(&QComboBox::activated), this, &XCDTimeSeriesViewerDialog::Analyte_Clicked);
    // Set last on purpose: until now UnitConversion withheld its warning and UpdateVObject ignored
    // row changes caused by filling the control table.
    m_ready = true;
    m_listening = true;
}

ZWeatherStation* XCDTimeSeriesViewerDialog::Data() const
{
    return m_item ? m_item->StationData() : nullptr;
}

chartOptions* XCDTimeSeriesViewerDialog::Options() const
{
    // Lets callers dereference the result without a test. It is static, so viewers without a
    // collection share one set of options.
    static chartOptions fallback;
    ZWeatherStation* data = Data();
    return data ? &data->chartOption : &fallback;
}

// Gives null for an empty or unknown ID. The pointer leads into the collection's own container, so
// don't hold it across a change to the stations.
WeatherStationRecord* XCDTimeSeriesViewerDialog::Station(const QString& id) const
{
    ZWeatherStation* data = Data();
    if (!data || id.isEmpty())
        return nullptr;
    const auto it = data->stations.find(id);
    return it == data->stations.end() ? nullptr : &it.value();
}

// --- Data types and units ---------------------------------------------------------

int XCDTimeSeriesViewerDialog::CurrentDataTypeId() const
{
    if (cbAnalyte->count() == 0 || cbAnalyte->currentIndex() < 0)
        return -1;
    return cbAnalyte->currentData().toString().toInt();
}

int XCDTimeSeriesViewerDialog::DataTypeUnitId(int dataTypeId) const
{
    ZWeatherStation* data = Data();
    const QString key = QString::number(dataTypeId);
    // This list maps a data type ID to a unit ID, both as text. The contains test keeps a missing
    // type apart from unit 0, since converting an absent entry to a number would also give 0.
    if (!data || !data->dataTypeUnitList.idToName.contains(key))
        return -1;
    return data->dataTypeUnitList.idToName.value(key).toInt();
}

CDViewerScaling::Conversion XCDTimeSeriesViewerDialog::UnitConversion() const
{
    const XClimateState& state = XClimateState::Current();
    ZWeatherStation* data = Data();
    const int dataType = CurrentDataTypeId();
    // The scaling code gets its unit factors and unit names through these two functions, so it
    // needs neither the program state nor the collection itself.
    const CDViewerScaling::Conversion c = CDViewerScaling::UnitConversion(
        state.UnitSystem(), DataTypeUnitId(dataType), state.LengthUnits(), state.SpeedUnits(),
        [&state](int from, int to) { return state.UnitFactor(from, to); },
        [data](int unit) { return data ? data->unitList.idToName.value(QString::number(unit)) : QString(); });
    // This runs on many paths, title building and table filling among them, so the type is
    // recorded before the message is shown. A single type is remembered: after another unconverted
    // type has been reported, going back to the first reports it again.
    if (!c.converted && m_reportedUnconverted != dataType && m_ready) {
        // Said once per data type: the values stay as stored.
        m_reportedUnconverted = dataType;
        XMessageSink::Show(XMessageSink::Warning,
                           QStringLiteral("The values of %1 cannot be converted to your unit system; they are "
                                          "shown in %2.")
                               .arg(cbAnalyte->currentText(), c.label),
                           XClimateState::Current().appTitle);
    }
    return c;
}

QString XCDTimeSeriesViewerDialog::CurrentUnitLabel() const
{
    return UnitConversion().label;
}

QSharedPointer<DBCDTimeSeriesData> XCDTimeSeriesViewerDialog::StationSeries(const QString& id) const
{
    ZWeatherStation* data = Data();
    if (!data)
        return {};
    return data->GetClimateData(id.toInt(), CurrentDataTypeId());
}

// Reads propertyCode, so set that first. With code P and unit u, the axis title becomes "P [u]"
// and the chart title "P Time Series".
void XCDTimeSeriesViewerDialog::TitleForDataType()
{
    chartOptions& o = *Options();
    o.yTitle = QStringLiteral("%1 [%2]").arg(o.propertyCode, CurrentUnitLabel());
    o.title = o.propertyCode + QStringLiteral(" Time Series");
}

void XCDTimeSeriesViewerDialog::Analyte_Clicked(int)
{
    WaitCursor wait;
    const int dataType = CurrentDataTypeId();
    if (m_dataModel) {
        m_dataModel->SetDataType(dataType, DataTypeUnitId(dataType));
        m_dataModel->SetConversion(UnitConversion());
    }
    if (ZWeatherStation* data = Data())
        data->DownloadClimateData(dataType);
    // The options are updated even when there is no chart, so they still name the chosen data
    // type.
    Options()->propertyCode = cbAnalyte->currentText();
    TitleForDataType();
    if (!m_chart)
        return;
    const chartOptions& o = *Options();
    m_chart->setTitle(o.title);
    m_chart->setAxisTitle(QwtPlot::yLeft, XTimeSeriesPlot::AxisText(o.yTitle, QStringLiteral("Helvetica")));
    RemoveAllCurves();
    PlotSelectedStations(true);
    // Enforced because the station has not changed, only its data type; an unenforced call returns
    // early for the current station.
    PopulateData(m_currentSite, true);
    RescaleAxes();
    ResetZoomBase();
    m_chart->zoomer->updateScrollBars();
    // The curves were just rebuilt, so the zoomer is given the station's new curve in place of the
    // one it may have held.
    m_chart->zoomer->SelectCurve(FindStationCurve(m_currentSite));
    m_chart->replot();
}

// --- Picks and the data table -------------------------------------------------------

void XCDTimeSeriesViewerDialog::StationPickedSlot(int StationID, int CallerID)
{
    SitePicked(QString::number(StationID), CallerID);
}

void XCDTimeSeriesViewerDialog::SendPick(const QString& id)
{
    if (m_item)
        m_item->FeaturePicked(id, -1);
}

const XSiteCollectionState& XCDTimeSeriesViewerDialog::State() const
{
    return XClimateState::Current();
}

// Uses the display position, where a spread around the pick may have moved the symbol, whereas the
// shapefile export uses the map position. On an unknown station x and y stay untouched.
bool XCDTimeSeriesViewerDialog::SitePosition(const QString& id, double* x, double* y) const
{
    const WeatherStationRecord* station = Station(id);
    if (!station)
        return false;
    *x = station->DisplayX;
    *y = station->DisplayY;
    return true;
}

void XCDTimeSeriesViewerDialog::DropSiteRecords(const QString& id)
{
    if (ZWeatherStation* data = Data())
        data->DropClimateData(id);
}

void XCDTimeSeriesViewerDialog::ControlTableCurrentChanged(int currentRow, int, int previousRow, int)
{
    TableCurrentRowChanged(currentRow, previousRow);
}

// Shows a station's records in the data table and draws its picked curve. An unknown station or a
// missing series leaves the label, table and curves as they were. It does not change
// m_currentSite, so the caller must keep that in step.
void XCDTimeSeriesViewerDialog::PopulateData(QString StationID, bool enforce)
{
    if (!enforce && (!m_dataModel || StationID.isEmpty() || StationID == m_currentSite))
        return;
    WaitCursor wait;
    if (!m_item || !m_dataModel)
        return;
    const WeatherStationRecord* station = Station(StationID);
    if (!station)
        return;
    QSharedPointer<DBCDTimeSeriesData> series = StationSeries(StationID);
    if (!series)
        return;
    m_headerLabel->setText(
        QStringLiteral("Station ID = %1  Station Name = %2").arg(StationID, station->StationName));
    const chartOptions& o = *Options();
    // Set afresh on each fill, since the unit system may have changed since the last one.
    m_dataModel->SetConversion(UnitConversion());
    m_dataModel->Populate(series->records, o.x0, o.x1);
    // The previous pick's focus curve has to go before the new one is drawn, or both would stay on
    // the chart.
    RemoveFocusCurves();
    PlotPickedStationCurve(StationID, series);
    if (m_chart)
        m_chart->replot();
}

void XCDTimeSeriesViewerDialog::UpdateVObject(int row, int)
{
    if (!m_listening || !m_item)
        return;
    // The item is made current before the picked feature is set.
    m_item->MakeCurrent();
    const QString id = getStationID(row);
    // The comparison with the picked feature ends the round trip: when a pick moves the table to
    // its row, the IDs already match and no second pick is sent. A hidden collection sends none
    // either.
    if (!id.isEmpty() && m_item->IsVisible() && id != XSiteItemHost::PickedFeatureId()) {
        XSiteItemHost::SetPickedFeatureId(id);
        XUtility::RemovePickHighlight(true);
    }
}

void XCDTimeSeriesViewerDialog::SetSelection(int row, bool checked)
{
    MarkModified();
    const QString id = getStationID(row);
    ZWeatherStation* data = Data();
    if (!data || !Station(id))
        return;
    data->SetFeatureSelected(id, checked);
    // The selection is stored in any case; the map symbols are rebuilt only if the item is visible
    // and has a visual.
    if (m_item && m_item->IsVisible() && m_item->StationVisual())
        m_item->Rebuild(true);
}

// --- Time period, options, buttons -------------------------------------------------

void XCDTimeSeriesViewerDialog::TimePeriodChanged()
{
    SetControlTableHeaders();
    PopulateControlTable();
    RemoveAllCurves();
    PlotSelectedStations(true);
    chartOptions& o = *Options();
    // The unit label may differ by now, so the axis title is made again. The chart title names
    // just the data type and can stay.
    o.yTitle = QStringLiteral("%1 [%2]").arg(o.propertyCode, CurrentUnitLabel());
    if (m_chart) {
        m_chart->setAxisTitle(QwtPlot::yLeft, XTimeSeriesPlot::AxisText(o.yTitle, QStringLiteral("Helvetica")));
        RescaleAxes();
        // Qwt brings new axis scales into force on a replot, so one runs before the zoom base is
        // reset and another once the scroll bars are updated.
        m_chart->replot();
        ResetZoomBase();
        m_chart->zoomer->updateScrollBars();
        m_chart->replot();
    }
    PopulateData(m_currentSite, true);
}

void XCDTimeSeriesViewerDialog::Options_Clicked()
{
    HydrographOptionDialog dialog(this, QStringLiteral("GW"), Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    chartOptions& o = *Options();
    dialog.SetData(&o);
    // Cancelling leaves here before GetData, so the dialog's entries are not read back and the
    // document is not marked modified.
    if (dialog.exec() != QDialog::Accepted || !m_chart)
        return;
    dialog.GetData(&o);
    MarkModified();
    m_chart->ApplyOptions(o, QStringLiteral("Arial"));
    // A symbolSize of 0 gives 5 and a symbolSize of 3 gives 11. The null arguments below pass no
    // other change to the symbol.
    const int size = 2 * o.symbolSize + 5;
    for (XPlotCurve* curve : qAsConst(curves))
        XTimeSeriesPlot::ReplaceCurveSymbol(curve, nullptr, nullptr, &size);
    RescaleAxes();
    m_chart->replot();
    ResetZoomBase();
    // The dialog's ranges go on last, over whatever RescaleAxes set. The step is in days and the
    // axis in seconds, so an xStep of 30 becomes 2592000.
    m_chart->setAxisScale(QwtPlot::xBottom, o.x0, o.x1, o.xStep * 86400.0);
    // Equal bounds would leave the axis no height: 5 to 5 becomes 5 to 6. As o refers to the
    // collection's options, the widened bound is stored too.
    if (o.y0 == o.y1)
        o.y1 += 1;
    m_chart->setAxisScale(QwtPlot::yLeft, o.y0, o.y1, o.yStep);
    m_chart->replot();
    PopulateData(m_currentSite, true);
}

void XCDTimeSeriesViewerDialog::Goto_Clicked()
{
    FlyToCurrentSite(true);
}

void XCDTimeSeriesViewerDialog::Panto_Clicked()
{
    FlyToCurrentSite(false);
}

void XCDTimeSeriesViewerDialog::OK_Clicked()
{
    AcceptAndClose();
}

void XCDTimeSeriesViewerDialog::WellCollectionNameChanged(QString, QString newName)
{
    setWindowTitle(QStringLiteral("Time Series [") + newName + QStringLiteral("]"));
}

void XCDTimeSeriesViewerDialog::setPlotSize()
{
    FitChartToPage();
}

void XCDTimeSeriesViewerDialog::resizeEvent(QResizeEvent* e)
{
    setPlotSize();
    XWQViewerDialogBase::resizeEvent(e);
}

void XCDTimeSeriesViewerDialog::closeEvent(QCloseEvent* e)
{
    CloseWithSettings(e);
}

// --- The spreadsheet exports -------------------------------------------------------

void XCDTimeSeriesViewerDialog::Export_Clicked()
{
    ExportWorkbook(false);
}

void XCDTimeSeriesViewerDialog::Export2_Clicked()
{
    ExportWorkbook(true);
}

void XCDTimeSeriesViewerDialog::ExportWorkbook(bool monthly)
{
    const XClimateState& state = XClimateState::Current();
    ZWeatherStation* data = Data();
    // Either a station curve or a picked station's curve is enough to go on.
    if ((curves.isEmpty() && !focusCurve) || !data) {
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("No data to be exported!"), state.appTitle);
        return;
    }
    QString fileName = state.SaveFileName(this, QStringLiteral("Save File"),
                                          QStringLiteral("Excel Workbook (*.xlsx);;Excel 97-2003 Workbook (*.xls)"));
    // An empty name means no file was chosen, and nothing has been created yet that needs
    // releasing.
    if (fileName.isEmpty())
        return;
    Spreadsheet::Book* book = XUtility::CreateSpreadsheetBook(fileName);
    if (!book)
        return;
    QString why;
    bool saved = false;
    {
        // The block bounds the wait cursor, so the normal one is back before the workbook is
        // opened or an error is shown.
        WaitCursor wait;
        const QString picked = XSiteItemHost::PickedFeatureId();
        const int dataType = CurrentDataTypeId();
        // The export list holds bare pointers to the records inside each series. These shared
        // pointers keep the series alive until the workbook has been filled and saved.
        QList<QSharedPointer<DBCDTimeSeriesData>> kept;
        QList<ClimateWorkbookExport::StationSeries> stations;
        for (auto it = data->stations.cbegin(); it != data->stations.cend(); ++it) {
            // The picked station is exported even if it is not selected, matching the extra curve
            // it has on the chart.
            if (!it->IsSelected && it.key() != picked)
                continue;
            QSharedPointer<DBCDTimeSeriesData> series = data->GetClimateData(it->StationID, dataType);
            kept << series;
            // A station without a series stays in the list with a null records pointer.
            stations << ClimateWorkbookExport::StationSeries{&it.value(), series ? &series->records : nullptr};
        }
        const chartOptions& o = *Options();
        const CDViewerScaling::Conversion c = UnitConversion();
        ClimateWorkbookExport::Chart chart;
        chart.x0 = o.x0;
        chart.x1 = o.x1;
        chart.xRangeMode = o.xRangeMode;
        chart.valueTitle = QStringLiteral("%1 [%2]").arg(o.propertyCode, c.label);
        const ClimateWorkbookExport::Conversion conversion{c.scale, c.before, c.after};
        // Save runs only after Fill succeeds, so a failed fill writes no file through it.
        saved = ClimateWorkbookExport::Fill(book, stations, chart, conversion,
                                            monthly ? ClimateWorkbookExport::Kind::Monthly
                                                    : ClimateWorkbookExport::Kind::Daily,
                                            &why) &&
                book->Save(fileName);
        // Fill gives its own reason; when that is empty the book supplies the message, which must
        // be read before the book is released.
        if (!saved && why.isEmpty())
            why = book->ErrorMessage();
        book->Release();
    }
    if (saved)
        state.OpenFile(QUrl::fromLocalFile(fileName));
    else
        XMessageSink::Show(XMessageSink::Critical, why, state.appTitle);
}
