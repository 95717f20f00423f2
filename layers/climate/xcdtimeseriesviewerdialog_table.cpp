// The climate viewer's control table and the station operations the item
// calls by name.

#include "layers/climate/xcdtimeseriesviewerdialog.h"

#include "charts/comboboxdelegate.h"
#include "charts/getsymbolstyle.h"
#include "charts/singlerowbackgrounddelegate.h"
#include "charts/xcolorcelldelegate.h"
#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtablewidget.h"
#include "data/xutility.h"
#include "layers/climate/cdtimeseriesmodel.h"
#include "layers/climate/xcdtimeseriesplot.h"
#include "layers/climate/xweatherstationitem.h"
#include "layers/climate/zweatherstation.h"
#include "layers/common/xsiteviewertable.h"
#include "layers/common/xsiteviewerparts.h"
#include "tree/qint32item.h"
#include "tree/xtreestate.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>

namespace {

using XSiteViewerParts::ReadOnlyCell;

// Rounds to six decimals and keeps the trailing zeros, so 35.5 shows as 35.500000.
QString Degrees(double value)
{
    return QString::number(XUtility::Round(value, 6), 'f', 6);
}

} // namespace

// Needs m_table, whose signals for edited cells and clicked style headers are connected here. The
// table widget is attached to it last, when headers, widths and sort state are in place.
void XCDTimeSeriesViewerDialog::SetupControlTable(QWidget* parent)
{
    m_controlTable = XSiteViewerParts::NewTableWidget(parent, ColumnCount, m_symbolNames);
    controlTable = m_controlTable;
    connect(m_table, &XSiteViewerTable::cellEdited, this, &XCDTimeSeriesViewerDialog::ControlTableValueChanged);
    connect(m_table, &XSiteViewerTable::styleHeaderClicked, this,
            &XCDTimeSeriesViewerDialog::ControlTableHeaderClicked);
    XTableWidget* t = m_controlTable;
    t->horizontalHeader()->setStretchLastSection(true);
    SetControlTableHeaders();
    for (int c = 0; c < ColumnCount; ++c)
        t->setColumnWidth(c, 80);
    t->setColumnWidth(0, 24);
    t->setColumnWidth(5, 150);
    t->setStyleSheet(QStringLiteral("selection-background-color: rgba(128, 128, 128, 40); selection-color: black; "));
    m_listening = false;
    m_table->ResetSortOrders();
    m_table->Attach(t);
}

void XCDTimeSeriesViewerDialog::SetControlTableHeaders()
{
    if (!m_controlTable)
        return;
    // The labels stand in column order, and FillControlTableRow, ControlTableValueChanged and
    // ControlTableHeaderClicked use the same numbers: a column moved here must move in all of
    // them.
    m_controlTable->setHorizontalHeaderLabels({QString(), QStringLiteral("Line Color"), QStringLiteral("Symbol"),
                                               QStringLiteral("Symbol Color"), QStringLiteral("Station ID"),
                                               QStringLiteral("Station Name"), QStringLiteral("Longitude"),
                                               QStringLiteral("Latitude"), QStringLiteral("WMOID"),
                                               QStringLiteral("WBANID"), QStringLiteral("NWSID")});
    if (QTableWidgetItem* onOff = m_controlTable->horizontalHeaderItem(0))
        onOff->setIcon(QIcon(QStringLiteral(":/images/onoff.png")));
}

// Columns 0 to 3 hold what the user may edit, 4 to 10 what describes the station and is read only.
// setItem gives the table ownership of the new items and replaces those already in the cells. The
// row must exist; PopulateControlTable and AddControlTableRow take a Hold on m_table before
// filling.
bool XCDTimeSeriesViewerDialog::FillControlTableRow(int row, const WeatherStationRecord& station)
{
    XTableWidget* t = m_controlTable;
    auto* onOff = new QInt32Item(station.ShowCurve, QString());
    onOff->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    t->setItem(row, 0, onOff);
    t->setItem(row, 1, XColorCellDelegate::NewCell(station.LineColor));
    t->setItem(row, 3, XColorCellDelegate::NewCell(station.SymbolColor));
    auto* symbol = new QTableWidgetItem;
    // The cell stores the symbol as an index into m_symbolNames, not as its name; a click on this
    // column's header writes the same kind of index.
    symbol->setData(Qt::EditRole, station.Symbol);
    t->setItem(row, 2, symbol);
    t->setItem(row, 4, ReadOnlyCell(QString::number(station.StationID)));
    t->setItem(row, 5, ReadOnlyCell(station.StationName));
    t->setItem(row, 6, ReadOnlyCell(Degrees(station.Longitude)));
    t->setItem(row, 7, ReadOnlyCell(Degrees(station.Latitude)));
    t->setItem(row, 8, ReadOnlyCell(station.WMOID));
    t->setItem(row, 9, ReadOnlyCell(station.WBANID));
    t->setItem(row, 10, ReadOnlyCell(station.NWSID));
    t->setRowHeight(row, 26);
    return true;
}

QString XCDTimeSeriesViewerDialog::getStationID(int row) const
{
    return m_table->SiteId(row);
}

bool XCDTimeSeriesViewerDialog::isStationIDInControlTable(QString StationID) const
{
    return m_table->IsListed(StationID);
}

bool XCDTimeSeriesViewerDialog::SetCurrentRowOnControlTable(QString StationID)
{
    return m_table->SelectRow(StationID);
}

void XCDTimeSeriesViewerDialog::PopulateControlTable()
{
    ZWeatherStation* data = Data();
    if (!m_controlTable || !data)
        return;
    XSiteViewerTable::Hold held(m_table);
    m_controlTable->clearContents();
    m_table->Refill(data->stations,
                    [this](int row, const WeatherStationRecord& station) { FillControlTableRow(row, station); });
    m_controlTable->repaint();
}

// Gives false for a station that is not shown or is already listed, which keeps an id from getting
// two rows.
bool XCDTimeSeriesViewerDialog::AddControlTableRow(const WeatherStationRecord& station)
{
    const QString id = QString::number(station.StationID);
    if (!m_controlTable || !station.IsShown || isStationIDInControlTable(id))
        return false;
    XSiteViewerTable::Hold held(m_table);
    const int row = m_table->AppendRow(id);
    // A negative row means the append failed, and then no cells are written.
    return row >= 0 && FillControlTableRow(row, station);
}

bool XCDTimeSeriesViewerDialog::RemoveControlTableRow(QString id)
{
    return m_table->RemoveRow(id);
}

// --- Edits ---------------------------------------------------------------------------

void XCDTimeSeriesViewerDialog::ControlTableValueChanged(int row, int column)
{
    XTreeState::Current().SetDocumentModified();
    // Sorting moves rows, so the station is found by the id the row holds now, not by the row
    // number.
    const QString id = getStationID(row);
    WeatherStationRecord* station = Station(id);
    // m_ready is false while SyncWithCollection runs, so cell changes that arrive during it change
    // no station and no curve.
    if (!m_ready || !station || !m_chart)
        return;
    switch (column) {
    case 0: {
        const QTableWidgetItem* item = m_controlTable->item(row, 0);
        station->ShowCurve = item ? item->data(Qt::EditRole).toInt() : 0;
        if (station->ShowCurve) {
            if (XPlotCurve* curve = PlotStationCurve(id))
                m_chart->zoomer->SelectCurve(curve);
        } else {
            RemoveStationCurve(id);
        }
        // When not zoomed in, the axes are fitted to the curves again; setZoomBase(true) replots
        // first, so the zoomer starts from the new scales. A zoomed view stays as the user set it
        // and is just redrawn.
        if (!ZoomedIn()) {
            RescaleAxes();
            m_chart->zoomer->setZoomBase(true);
        } else {
            m_chart->replot();
        }
        break;
    }
    case 1:
        // An invalid colour keeps the old one. The curve is made anew rather than recoloured,
        // because PlotStationCurve also uses the line colour for the outline of the symbol.
        if (XColorCellDelegate::CellColor(m_controlTable, row, 1).isValid())
            station->LineColor = XColorCellDelegate::CellColor(m_controlTable, row, 1);
        if (station->ShowCurve) {
            RemoveStationCurve(id);
            if (XPlotCurve* curve = PlotStationCurve(id))
                m_chart->zoomer->SelectCurve(curve);
        }
        m_chart->replot();
        break;
    case 2: {
        const QTableWidgetItem* item = m_controlTable->item(row, 2);
        // A missing cell counts as index 0. For a hidden curve the index is just stored;
        // PlotStationCurve reads it from the station when the curve is next drawn.
        station->Symbol = item ? item->data(Qt::EditRole).toInt() : 0;
        if (station->ShowCurve)
            XTimeSeriesPlot::ReplaceCurveSymbol(FindStationCurve(id), &station->Symbol, nullptr, nullptr);
        m_chart->replot();
        break;
    }
    case 3:
        if (XColorCellDelegate::CellColor(m_controlTable, row, 3).isValid())
            station->SymbolColor = XColorCellDelegate::CellColor(m_controlTable, row, 3);
        if (station->ShowCurve)
            XTimeSeriesPlot::ReplaceCurveSymbol(FindStationCurve(id), nullptr, &station->SymbolColor, nullptr);
        m_chart->replot();
        break;
    default:
        break;
    }
}

void XCDTimeSeriesViewerDialog::ControlTableHeaderClicked(int column)
{
    if (!m_controlTable || !m_chart)
        return;
    const int rows = m_controlTable->rowCount();
    // Clicks on columns 1 to 3 set that style for the listed stations; the remaining columns, 0
    // included, sort.
    switch (column) {
    case 1:
    case 3:
        // The colour cell reports the change as an edit of its cell.
        XSiteViewerParts::ColourEveryRow(m_table, this, column, [this, column](const QString& id, const QColor& colour) {
            WeatherStationRecord* station = Station(id);
            if (!station)
                return;
            if (column == 1) {
                station->LineColor = colour;
                if (station->ShowCurve) {
                    RemoveStationCurve(id);
                    if (XPlotCurve* curve = PlotStationCurve(id))
                        m_chart->zoomer->SelectCurve(curve);
                }
            } else {
                XTimeSeriesPlot::ReplaceCurveSymbol(FindStationCurve(id), nullptr, &colour, nullptr);
                station->SymbolColor = colour;
            }
        });
        m_chart->replot();
        return;
    case 2: {
        bool ok = false;
        const QString choice = QInputDialog::getItem(this, QStringLiteral("Curve Symbol"), QStringLiteral("Symbol:"),
                                                     m_symbolNames, 0, false, &ok);
        if (!ok || choice.isEmpty())
            return;
        const int index = m_symbolNames.indexOf(choice);
        for (int row = 0; row < rows; ++row) {
            const QString id = getStationID(row);
            WeatherStationRecord* station = Station(id);
            if (!station)
                continue;
            station->Symbol = index;
            // The station already has the new index, so the cell is written under a Hold that
            // lasts for this pass of the loop, and the curve's symbol is replaced directly below.
            XSiteViewerTable::Hold held(m_table);
            if (QTableWidgetItem* item = m_controlTable->item(row, 2))
                item->setData(Qt::EditRole, index);
            XTimeSeriesPlot::ReplaceCurveSymbol(FindStationCurve(id), &index, nullptr, nullptr);
        }
        m_chart->replot();
        return;
    }
    default:
        // The other columns sort; the table keeps the current station's row.
        m_currentSite = m_table->CurrentSiteId();
        m_table->SortBy(column);
        return;
    }
}

// --- The station operations -----------------------------------------------------------

bool XCDTimeSeriesViewerDialog::AddStation(QString id)
{
    const WeatherStationRecord* station = Station(id);
    if (!station || isStationIDInControlTable(id))
        return false;
    // Switched off after the early return and on again before the last one, so it is not left off.
    // It ends up true whatever it was before.
    m_listening = false;
    XTreeState::Current().SetDocumentModified();
    const bool added = AddControlTableRow(*station);
    // The result tells whether a row was added: it is true even when PlotStationCurve finds
    // nothing to draw.
    if (added && station->ShowCurve)
        PlotStationCurve(id);
    m_listening = true;
    return added;
}

// Hides the table while rows are added, then rescales and redraws once for the whole list. The
// return for missing data comes before the hiding, so a hidden table is shown again at the end.
void XCDTimeSeriesViewerDialog::AddStations(QStringList ids)
{
    ZWeatherStation* data = Data();
    if (!data)
        return;
    if (m_controlTable)
        m_controlTable->hide();
    data->RunWithProgress(QStringLiteral("Downloading data..."), ids, [this](const QString& id) { AddStation(id); });
    RefreshPlot();
    if (m_controlTable)
        m_controlTable->show();
}

bool XCDTimeSeriesViewerDialog::RemoveStationFromViewer(QString id, bool dropSeries)
{
    return RemoveStationsFromViewer(QStringList{id}, dropSeries);
}

// The result is true for unknown ids too. dropSeries goes to ForgetSites; the curves are removed
// either way. The axes are not rescaled here: SyncWithCollection calls RefreshPlot afterwards.
bool XCDTimeSeriesViewerDialog::RemoveStationsFromViewer(QStringList ids, bool dropSeries)
{
    ForgetSites(ids, dropSeries);
    RemoveStationCurves(ids);
    return true;
}

// Unlike RemoveStationsFromViewer, this takes the rows out through m_table without ForgetSites,
// and refreshes the plot itself.
void XCDTimeSeriesViewerDialog::RemoveStationsAndRefresh(QStringList ids)
{
    if (m_controlTable)
        m_controlTable->hide();
    m_table->RemoveRows(ids);
    RemoveStationCurves(ids);
    RefreshPlot();
    if (m_controlTable)
        m_controlTable->show();
}

void XCDTimeSeriesViewerDialog::SyncWithCollection()
{
    ZWeatherStation* data = Data();
    if (!m_ready || !data)
        return;
    // Until the sync is done, a nested call returns at once and cell edits are ignored.
    m_ready = false;
    QStringList gone;
    for (auto it = data->stations.cbegin(); it != data->stations.cend(); ++it)
        if (it->IsSelected && !isStationIDInControlTable(it.key()))
            AddStation(it.key());
    const int rows = m_controlTable ? m_controlTable->rowCount() : 0;
    // The ids are collected before anything is removed, because a removal shifts the rows below:
    // with rows A, B and C, taking out A inside the loop would move B to row 0 while the loop went
    // on to row 1. A station gone from the collection counts the same as a deselected one.
    for (int row = 0; row < rows; ++row) {
        const QString id = getStationID(row);
        const WeatherStationRecord* station = Station(id);
        if (!station || !station->IsSelected)
            gone << id;
    }
    if (!gone.isEmpty())
        RemoveStationsFromViewer(gone, false);
    m_ready = true;
    RefreshPlot();
}
