/*
 * Gives surface-water viewers over two different base dialogs one shared body, in which a station
 * table, a chart and a data table are kept in step. BuildPages comes first, then AddDataTable,
 * then RestoreSettings, since each uses widgets of the step before. Afterwards stations enter and
 * leave through the collection's calls, and edits in the station table reach the curves through
 * the control-table slots. While SyncWithCollection changes rows itself, m_ready is down so that
 * those changes are not handled as edits.
 */
#include "layers/surfacewater/xswviewerdialog.h"

#include "charts/chartoptions.h"
#include "charts/hydrographoptiondialog.h"
#include "charts/xdataviewerdialog.h"
#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtableview.h"
#include "charts/xtablewidget.h"
#include "charts/xviewersettings.h"
#include "charts/xwqviewerdialogbase.h"
#include "data/xmessagesink.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/common/xsitelookupstate.h"
#include "layers/common/xsiteviewerworkbook.h"
#include "layers/surfacewater/xswstationitem.h"
#include "layers/surfacewater/xswstationplot.h"
#include "layers/surfacewater/xswstationreports.h"
#include "layers/surfacewater/xswviewerstations.h"
#include "map/xbasetablemodel.h"
#include "service/swstationdata.h"
#include "tree/xtreestate.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTimer>

template <class Dialog>
XSWViewerDialog<Dialog>::XSWViewerDialog(QWidget* parent, XSWStationItem* item, int series, const QString& name,
                                         Qt::WindowFlags flags)
    : Dialog(parent, flags)
    , XSiteViewerCore(this, this, new XSWViewerStations(this, item, series), true)
    , m_item(item)
    , m_series(series)
{
    this->setObjectName(name);
    this->setProperty("viewerSettingsGroup", XSWViewerStations::SettingsGroup(series));
    this->setSizeGripEnabled(true);
    // The core keeps the table under its base type. The cast holds because the initialiser above
    // made it an XSWViewerStations, and the two must be changed together.
    m_stations = static_cast<XSWViewerStations*>(m_table);
    QObject::connect(m_stations, &XSiteViewerTable::cellEdited, this, &XSWViewerDialog::ControlTableValueChanged);
    QObject::connect(m_stations, &XSiteViewerTable::styleHeaderClicked, this,
                     &XSWViewerDialog::ControlTableHeaderClicked);
}

template <class Dialog>
XSWViewerDialog<Dialog>::~XSWViewerDialog() = default;

template <class Dialog>
const XSiteCollectionState& XSWViewerDialog<Dialog>::State() const
{
    return XSiteLookupState::Current();
}

template <class Dialog>
bool XSWViewerDialog<Dialog>::HoldsSite(const QString& id) const
{
    return m_stations->Station(id) != nullptr;
}

template <class Dialog>
void XSWViewerDialog<Dialog>::PlotCurrentSite(const QString&)
{
    if (m_chart && m_chart->zoomer)
        m_chart->zoomer->updateScrollBars();
    ScaleSecondaryAxis();
}

template <class Dialog>
bool XSWViewerDialog<Dialog>::SitePosition(const QString& id, double* x, double* y) const
{
    return m_stations->StationPosition(id, x, y);
}

template <class Dialog>
QString XSWViewerDialog<Dialog>::PickFirstText() const
{
    return XSWViewerStations::PickFirstText();
}

// Links picks both ways: one made in the viewer reaches the item, one made through the item
// reaches the viewer. Without an item nothing is connected.
template <class Dialog>
void XSWViewerDialog<Dialog>::ConnectToItem()
{
    if (!m_item)
        return;
    // By name: the signal is the viewer's own.
    QObject::connect(this, SIGNAL(FeaturePickedSignal(QString, int)), m_item, SLOT(FeaturePicked(QString, int)));
    QObject::connect(m_item, &XSWStationItem::FeaturePickedSignal, this, &XSWViewerDialog::FeaturePicked);
    XSiteViewerTable::ActivatesCollection(this, m_item);
}

template <class Dialog>
ZSWStationData* XSWViewerDialog<Dialog>::Data() const
{
    return m_item ? m_item->StationData() : nullptr;
}

template <class Dialog>
XTableWidget* XSWViewerDialog<Dialog>::ControlTable() const
{
    return m_stations->ControlTable();
}

template <class Dialog>
void XSWViewerDialog<Dialog>::BuildPages(int row, const std::function<XSWStationPlot*(QWidget* page)>& makeChart)
{
    m_currentSite = XSiteItemHost::PickedFeatureId();
    const Pages pages = XSiteViewerCore::BuildPages(this->gridLayout, row, QStringLiteral("Stations"), false);
    m_lowerTabs = pages.lowerTabs;
    // makeChart is given m_chartPage, so the pages have to be built before it runs. Its chart must
    // carry an XSWStationZoomer, which the cast below takes for granted.
    m_chart = makeChart(m_chartPage);
    this->plot = m_chart;
    static_cast<XSWStationZoomer*>(m_chart->zoomer)->rescale = [this] { ScaleAxes(); };
    pages.chartLayout->addWidget(m_chart, 0, 0);
    m_stations->Build(pages.sitesPage);
}

template <class Dialog>
void XSWViewerDialog<Dialog>::AddDataTable(XBaseTableModel* model, QAbstractItemModel* proxy, const QList<int>& widths,
                                           int idColumn, int dubiousColumn)
{
    // Needs the m_lowerTabs that BuildPages sets, and has to come before the column calls below,
    // which work on m_dataTable.
    CreateDataPage(m_lowerTabs, proxy, widths);
    m_dataTable->setColumnHidden(idColumn, true);
    // The column and the check box go by the same right, so a user without it sees neither.
    m_dataTable->setColumnHidden(dubiousColumn, !HasRight(14));
    this->cbShowDubiousData->setVisible(HasRight(14));
    // Connected to the model itself and not to the proxy that the table shows; only the curve of
    // the reported id is replotted.
    QObject::connect(model, &XBaseTableModel::TimeSeriesDataChanged, this, [this](int id) { ReplotCurve(id); });
}

template <class Dialog>
void XSWViewerDialog<Dialog>::RestoreSettings()
{
    // Uses the headers of both tables, so both pages must have been built.
    RestoreViewerSettings(this, m_splitter, ControlTable()->horizontalHeader(), m_dataTable->horizontalHeader());
}

// --- Zoomer --------------------------------------------------------------------------------

template <class Dialog>
void XSWViewerDialog<Dialog>::SelectInZoomer(XPlotCurve* curve)
{
    XSWViewerStations::SelectCurve(m_chart, curve);
}

// --- The collection's calls ----------------------------------------------------------------

template <class Dialog>
bool XSWViewerDialog<Dialog>::AddListedStation(const QString& id)
{
    SWStationData* station = m_stations->Station(id);
    // An id the collection lacks, or one the table already lists, changes nothing, so callers may
    // pass ids without sorting them out first.
    if (!station || m_stations->IsListed(id))
        return false;
    // Down while the row and its curves go in, then raised again whatever AddRow answered.
    m_listening = false;
    MarkModified();
    const bool added = m_stations->AddRow(*station);
    // A station switched off in its style gets a row but no curve. Scaling and replotting are not
    // done here; SyncWithCollection does both once at its end.
    if (added && *XSWViewerStations::StyleOf(*station, m_series).on)
        PlotStationCurves(id);
    m_listening = true;
    return added;
}

template <class Dialog>
void XSWViewerDialog<Dialog>::AddListedStations(const QString& progressText, const QStringList& ids)
{
    RunWithProgress(progressText, ids, ControlTable(), [this](const QString& id) { AddListedStation(id); });
}

template <class Dialog>
bool XSWViewerDialog<Dialog>::RemoveControlTableRow(QString id)
{
    return m_stations->RemoveRow(id);
}

template <class Dialog>
void XSWViewerDialog<Dialog>::RemoveListedStations(const QStringList& ids, bool drop)
{
    ForgetSites(ids, drop);
    this->RemoveCurves(ids);
}

template <class Dialog>
void XSWViewerDialog<Dialog>::RemoveStationsKeepingData(const QStringList& ids, const std::function<void()>& refresh)
{
    // The table is hidden while its rows go, and pending events are run so that the hiding takes
    // effect first. The refresh runs after rows and curves are gone and before the table is shown
    // again.
    if (ControlTable())
        ControlTable()->hide();
    XSiteItemHost::ProcessEvents();
    m_stations->RemoveRows(ids);
    this->RemoveCurves(ids);
    refresh();
    if (ControlTable())
        ControlTable()->show();
    XSiteItemHost::ProcessEvents();
}

template <class Dialog>
void XSWViewerDialog<Dialog>::SyncWithCollection()
{
    if (!m_ready || !Data())
        return;
    // Down during the changes so that ControlTableValueChanged leaves the chart alone, and up
    // again before the one rescale and replot. If the table holds A and B while the collection
    // lists B and C, C is added first and A is then found gone.
    m_ready = false;
    for (const QString& id : m_stations->ListedStations())
        if (!m_stations->IsListed(id))
            AddListedStation(id);
    // Gathered first and removed after the loop, as removing rows inside it would shift the row
    // numbers still to be visited.
    QStringList gone;
    for (int row = 0; ControlTable() && row < ControlTable()->rowCount(); ++row) {
        const QString id = m_stations->SiteId(row);
        if (!m_stations->IsListedInCollection(id))
            gone << id;
    }
    if (!gone.isEmpty()) {
        ForgetSites(gone, true);
        this->RemoveCurves(gone);
    }
    m_ready = true;
    ScaleAxes();
    this->ReplotAndResetZoom();
}

template <class Dialog>
void XSWViewerDialog<Dialog>::ClearStationLabel()
{
    if (m_headerLabel)
        m_headerLabel->setText(QString());
}

// --- Control table -------------------------------------------------------------------------

template <class Dialog>
void XSWViewerDialog<Dialog>::ControlTableValueChanged(int row, int column)
{
    // An edit marks the viewer modified even when one of the tests below ends the handling.
    MarkModified();
    if (!m_ready || !m_chart)
        return;
    const QString id = m_stations->SiteId(row);
    SWStationData* station = m_stations->Station(id);
    if (!station || !m_stations->ReadCell(row, column))
        return;
    const XSWViewerStations::Style style = XSWViewerStations::StyleOf(*station, m_series);
    switch (column) {
    case 0:
        if (*style.on)
            SelectInZoomer(PlotStationCurves(id));
        else
            this->RemoveCurve(id);
        // While zoomed in, a plain replot keeps the user's view. Otherwise the axes are scaled
        // again for the curves now present and the zoom is reset.
        if (ZoomedIn()) {
            m_chart->replot();
        } else {
            ScaleAxes();
            ScaleSecondaryAxis();
            this->ReplotAndResetZoom();
        }
        break;
    case 1:
        // A change in this column is not patched into the curve: the curve is dropped and plotted
        // afresh. The axes keep their scale.
        if (*style.on) {
            this->RemoveCurve(id);
            SelectInZoomer(PlotStationCurves(id));
            m_chart->replot();
        }
        break;
    case 2:
        // Null stands for the parts of the style this column does not touch: only the symbol is
        // passed here, only the fill in the next case.
        if (*style.on)
            XSWViewerStations::Restyle(SymbolCurve(id), style.symbol, nullptr, nullptr);
        m_chart->replot();
        break;
    case 3:
        if (*style.on)
            XSWViewerStations::Restyle(SymbolCurve(id), nullptr, style.fill, nullptr);
        m_chart->replot();
        break;
    default:
        break;
    }
}

template <class Dialog>
void XSWViewerDialog<Dialog>::ControlTableHeaderClicked(int column)
{
    QColor colour;
    int code = 0;
    // RestyleAll hands back the ids to redraw together with the new colour or symbol code; an
    // empty list ends the matter before the viewer is marked modified.
    const QStringList ids = m_stations->RestyleAll(column, &colour, &code);
    if (ids.isEmpty() || !m_chart)
        return;
    MarkModified();
    for (const QString& id : ids) {
        if (column == 1) {
            // A station that is off has no curve to redraw.
            SWStationData* station = m_stations->Station(id);
            if (station && *XSWViewerStations::StyleOf(*station, m_series).on) {
                this->RemoveCurve(id);
                SelectInZoomer(PlotStationCurves(id));
            }
        } else if (column == 2) {
            XSWViewerStations::Restyle(SymbolCurve(id), &code, nullptr, nullptr);
        } else if (column == 3) {
            XSWViewerStations::Restyle(SymbolCurve(id), nullptr, &colour, nullptr);
        }
    }
    m_chart->replot();
}

// --- Buttons and window --------------------------------------------------------------------

template <class Dialog>
bool XSWViewerDialog<Dialog>::EditChartOptions(chartOptions& o, Qt::WindowFlags flags)
{
    if (!m_chart)
        return false;
    HydrographOptionDialog dialog(this, QString(), flags);
    dialog.SetData(&o);
    // False tells the caller that nothing was applied; the options are read back from the dialog
    // only after it was accepted.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    MarkModified();
    dialog.GetData(&o);
    m_chart->ApplyOptions(o, QStringLiteral("Arial"));
    // A flat range gets a height of 1: 5 to 5 becomes 5 to 6. As o is the caller's object, the
    // widened value goes back to it too.
    if (o.y0 == o.y1)
        o.y1 = o.y0 + 1;
    // The step is scaled while the limits pass as they are: an xStep of 7 becomes 604800 in axis
    // units.
    m_chart->setAxisScale(QwtPlot::xBottom, o.x0, o.x1, o.xStep * 86400.0);
    m_chart->setAxisScale(QwtPlot::yLeft, o.y0, o.y1, o.yStep);
    return true;
}

template <class Dialog>
void XSWViewerDialog<Dialog>::ExportReport(int report)
{
    if (!XSiteViewerWorkbook::HasDataToExport(!this->curves.isEmpty() || this->focusCurve,
                                              XSiteLookupState::Current()))
        return;
    // The plain number needs no test here, because Run turns away a kind out of range and a null
    // Data().
    XSWStationReports::Run(XSWStationReports::Report(report), Data(), this);
}

template <class Dialog>
void XSWViewerDialog<Dialog>::Goto_Clicked()
{
    FlyToCurrentSite(true);
}

template <class Dialog>
void XSWViewerDialog<Dialog>::Panto_Clicked()
{
    FlyToCurrentSite(false);
}

template <class Dialog>
void XSWViewerDialog<Dialog>::setPlotSize()
{
    FitChartToPage();
}

template <class Dialog>
void XSWViewerDialog<Dialog>::OK_Clicked()
{
    AcceptAndClose();
}

template <class Dialog>
void XSWViewerDialog<Dialog>::closeEvent(QCloseEvent* event)
{
    CloseWithSettings(event);
}

// The member bodies are in this source file only, so each base dialog needs its own instantiation
// here; a viewer over a third base would not link without another line.
template class XSWViewerDialog<XDataViewerDialog>;
template class XSWViewerDialog<XWQViewerDialogBase>;
