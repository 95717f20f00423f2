/*
 * Keeps a table of stations and the display settings stored in the collection in step for one
 * chart series. StyleOf picks which of a station's fields belong to the series, and both
 * directions of travel go through it: FillRow copies the fields into a row's cells, while ReadCell
 * and RestyleAll write edits back into the station. Stations are looked up by id in the item's
 * data at each use, so without an item or its data the lookups find nothing. Build must run before
 * rows can be filled, because Populate, AddRow and FillRow do nothing without the table. Curves
 * are not redrawn from the table here; callers apply changes to them, for example with Restyle.
 */
#include "layers/surfacewater/xswviewerstations.h"

#include "charts/comboboxdelegate.h"
#include "charts/getsymbolstyle.h"
#include "charts/singlerowbackgrounddelegate.h"
#include "charts/xcolorcelldelegate.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtableview.h"
#include "charts/xtablewidget.h"
#include "charts/xtabwidget.h"
#include "charts/xtimeseriesplot.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/common/xsitelookupstate.h"
#include "layers/common/xsiteviewerparts.h"
#include "layers/surfacewater/xswstationitem.h"
#include "layers/surfacewater/zswstationdata.h"
#include "service/dbswstationstable.h"
#include "service/retrieverprogress.h"
#include "service/swstationdata.h"
#include "tree/qint32item.h"

#include <qwt_plot_curve.h>
#include <qwt_symbol.h>

#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QSplitter>

#include <qwt_scale_div.h>

#include <algorithm>
#include <cmath>

namespace {
using XSiteViewerParts::ReadOnlyCell;

// Six decimals with trailing zeros kept: -97.12345678 becomes "-97.123457" and 30.5 becomes
// "30.500000".
QString Degrees(double value)
{
    return QString::number(std::round(value * 1e6) / 1e6, 'f', 6);
}
} // namespace

// The pointers refer to fields of the station passed in, so a Style must not outlive it. Writing
// through them changes that object. A series other than StreamFlow or Effluent gets the quality
// fields.
XSWViewerStations::Style XSWViewerStations::StyleOf(SWStationData& s, int series)
{
    switch (series) {
    case StreamFlow:
        return {&s.DisplayValue2, &s.StreamFlowColor, &s.StreamFlowSymbolID, &s.StreamFlowSecondColor};
    case Effluent:
        return {&s.DisplayValue3, &s.EffluentColor, &s.EffluentSymbolID, &s.EffluentSecondColor};
    default:
        return {&s.DisplayValue1, &s.QualityColor, &s.QualitySymbolID, &s.QualitySecondColor};
    }
}

// Built once and shared. A name's position in the list serves as its symbol code in RestyleAll, so
// the order must stay that of the codes.
const QStringList& XSWViewerStations::SymbolNames()
{
    static const QStringList names = XSiteViewerParts::SymbolNames();
    return names;
}

// The caller owns the new symbol until it hands it to a curve, whose setSymbol takes ownership.
QwtSymbol* XSWViewerStations::MakeSymbol(int code, const QColor& line, const QColor& fill, int size)
{
    return new QwtSymbol(GetSymbolStyle(code), QBrush(fill), QPen(line, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin),
                         QSize(size, size));
}

// A null argument keeps that property, and the outline pen is kept in every case, so a new line
// colour does not reach the outline here.
void XSWViewerStations::Restyle(QwtPlotCurve* curve, const int* code, const QColor* fill, const int* size)
{
    if (!curve || !curve->symbol())
        return;
    const QwtSymbol* old = curve->symbol();
    // A new symbol is needed because setSymbol deletes the one it replaces. Everything taken from
    // the old one is copied before the call, and it must not be used afterwards.
    curve->setSymbol(new QwtSymbol(code ? GetSymbolStyle(*code) : old->style(), fill ? QBrush(*fill) : old->brush(),
                                   old->pen(), size ? QSize(*size, *size) : old->size()));
}

// The base receives 4, the column where FillRow puts the station id, and 1 to 3, the style
// columns. Moving columns means changing these numbers too.
XSWViewerStations::XSWViewerStations(QObject* parent, XSWStationItem* item, int series)
    : XSiteViewerTable(parent, 4, {1, 2, 3}), m_item(item), m_series(series)
{
}

XSWViewerStations::~XSWViewerStations() = default;

ZSWStationData* XSWViewerStations::Data() const
{
    return m_item ? m_item->StationData() : nullptr;
}

// Points into the collection's own container, so writes change the collection, and the pointer
// must not be kept once the station may have been removed.
SWStationData* XSWViewerStations::Station(const QString& id) const
{
    ZSWStationData* data = Data();
    if (!data)
        return nullptr;
    const auto it = data->stations.find(id);
    return it == data->stations.end() ? nullptr : &it.value();
}

bool XSWViewerStations::IsListedInCollection(const QString& id) const
{
    const SWStationData* s = Station(id);
    return s && s->IsSelected && s->IsShown;
}

QStringList XSWViewerStations::ListedStations() const
{
    QStringList ids;
    if (ZSWStationData* data = Data())
        for (auto it = data->stations.cbegin(); it != data->stations.cend(); ++it)
            if (it->IsSelected && it->IsShown)
                ids << it.key();
    return ids;
}

// The column order set by the labels and widths is repeated as plain indexes in FillRow, ReadCell
// and RestyleAll, so all of them must change together.
XTableWidget* XSWViewerStations::Build(QWidget* page)
{
    XTableWidget* t = XSiteViewerParts::NewTableWidget(page, ColumnCount, SymbolNames());
    m_controlTable = t;
    t->setHorizontalHeaderLabels({QStringLiteral("On"), QStringLiteral("Line Color"), QStringLiteral("Symbol"),
                                  QStringLiteral("Symbol Color"), QStringLiteral("Station ID"),
                                  QStringLiteral("Station Name"), QStringLiteral("Longitude"),
                                  QStringLiteral("Latitude"), QStringLiteral("Station Group"),
                                  QStringLiteral("Station Type"), QStringLiteral("County")});
    // The "On" label only creates the header item; its text then gives way to an icon that fits
    // the 24 pixel column.
    if (QTableWidgetItem* onOff = t->horizontalHeaderItem(0)) {
        onOff->setText(QString());
        onOff->setIcon(QIcon(QStringLiteral(":/images/onoff.png")));
    }
    const int widths[ColumnCount] = {24, 70, 70, 70, 70, 150, 80, 80, 120, 70, 120};
    for (int c = 0; c < ColumnCount; ++c)
        t->setColumnWidth(c, widths[c]);
    // The low alpha lets a cell's own colour show through the selection.
    t->setStyleSheet(QStringLiteral("selection-background-color: rgba(128, 128, 128, 40); selection-color: black; "));
    ResetSortOrders();
    Attach(t);
    return t;
}

void XSWViewerStations::Populate()
{
    if (!m_controlTable)
        return;
    if (ZSWStationData* data = Data()) {
        Refill(data->stations, [this](int row, const SWStationData& station) { FillRow(row, station); });
    } else {
        // Without collection data the table is emptied, so no rows of earlier stations remain.
        Hold held(this);
        Reset({});
    }
    m_controlTable->repaint();
}

bool XSWViewerStations::AddRow(const SWStationData& station)
{
    if (!m_controlTable)
        return false;
    // The hold lasts until the return, covering both the append and the filling of the cells. A
    // negative row means nothing was appended, and FillRow is then skipped.
    Hold held(this);
    const int row = AppendRow(QString::number(station.SWStationID));
    return row >= 0 && FillRow(row, station);
}

bool XSWViewerStations::FillRow(int row, const SWStationData& constStation)
{
    XTableWidget* t = m_controlTable;
    if (!t || row < 0 || row >= t->rowCount())
        return false;
    // StyleOf needs a station it may modify, so it gets a local copy. The style pointers lead into
    // that copy and are valid only within this function.
    SWStationData station = constStation;
    const Style style = StyleOf(station, m_series);
    auto* on = new QInt32Item(*style.on, QString());
    on->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    t->setItem(row, 0, on);
    t->setItem(row, 1, XColorCellDelegate::NewCell(*style.line));
    auto* symbol = new QTableWidgetItem(QString::number(*style.symbol));
    // Stores the code as an integer in place of the constructor's text, which is what ReadCell
    // reads back.
    symbol->setData(Qt::EditRole, *style.symbol);
    t->setItem(row, 2, symbol);
    t->setItem(row, 3, XColorCellDelegate::NewCell(*style.fill));
    // The id as a number, so the column sorts numerically.
    QTableWidgetItem* id = ReadOnlyCell(QString());
    id->setData(Qt::DisplayRole, station.SWStationID);
    t->setItem(row, 4, id);
    t->setItem(row, 5, ReadOnlyCell(station.Name));
    const XSiteLookupState& state = XSiteLookupState::Current();
    double latitude = 0, longitude = 0;
    state.MapToGeodetic(station.MapX, station.MapY, &latitude, &longitude);
    t->setItem(row, 6, ReadOnlyCell(Degrees(longitude)));
    t->setItem(row, 7, ReadOnlyCell(Degrees(latitude)));
    // Codes below 1 mean no entry and give a blank cell, as does a code the list lacks: 0 is
    // blank, 3 looks up the key "3".
    const auto name = [](int code, const QMap<QString, QString>& list) {
        return code < 1 ? QString() : list.value(QString::number(code));
    };
    t->setItem(row, 8, ReadOnlyCell(name(station.StationGroupID, state.stationGroups.idToName)));
    t->setItem(row, 9, ReadOnlyCell(name(station.StationTypeID, state.stationTypes.idToName)));
    t->setItem(row, 10, ReadOnlyCell(name(station.CountyID, state.countyNames)));
    t->setRowHeight(row, 26);
    return true;
}

// On failure the station keeps its former value. An on/off cell is normalised to 0 or 1, and a
// missing one counts as off.
bool XSWViewerStations::ReadCell(int row, int column)
{
    SWStationData* station = Station(SiteId(row));
    if (!station || !m_controlTable)
        return false;
    const Style style = StyleOf(*station, m_series);
    switch (column) {
    case 0: {
        const QTableWidgetItem* item = m_controlTable->item(row, 0);
        *style.on = item && item->data(Qt::EditRole).toInt() >= 1 ? 1 : 0;
        return true;
    }
    case 1:
    case 3: {
        const QColor colour = XColorCellDelegate::CellColor(m_controlTable, row, column);
        if (!colour.isValid())
            return false;
        *(column == 1 ? style.line : style.fill) = colour;
        return true;
    }
    case 2: {
        const QTableWidgetItem* item = m_controlTable->item(row, 2);
        if (!item)
            return false;
        *style.symbol = item->data(Qt::EditRole).toInt();
        return true;
    }
    default:
        return false;
    }
}

// Only the output matching the column is written: colour for 1 and 3, code for 2. That pointer
// must not be null. Cancelling returns before any station or cell changes.
QStringList XSWViewerStations::RestyleAll(int column, QColor* colour, int* code)
{
    QStringList ids;
    if (!m_controlTable)
        return ids;
    if (column == 1 || column == 3) {
        const QColor chosen = QColorDialog::getColor(Qt::white, nullptr, QString());
        if (!chosen.isValid())
            return ids;
        *colour = chosen;
    } else if (column == 2) {
        bool accepted = false;
        const QString choice = QInputDialog::getItem(nullptr, QStringLiteral("Curve Symbol"), QStringLiteral("Symbol:"),
                                                     SymbolNames(), 0, false, &accepted);
        if (!accepted || choice.isEmpty())
            return ids;
        *code = SymbolNames().indexOf(choice);
    } else {
        return ids;
    }
    // Taken only after the dialog has closed, then kept for the whole loop. Station and cell are
    // both written here, so no ReadCell is needed afterwards.
    Hold held(this);
    for (int row = 0; row < m_controlTable->rowCount(); ++row) {
        const QString id = SiteId(row);
        SWStationData* station = Station(id);
        if (!station)
            continue;
        const Style style = StyleOf(*station, m_series);
        if (column == 2) {
            *style.symbol = *code;
            if (QTableWidgetItem* item = m_controlTable->item(row, 2))
                item->setData(Qt::EditRole, *code);
        } else {
            *(column == 1 ? style.line : style.fill) = *colour;
            XColorCellDelegate::SetCellColor(m_controlTable, row, column, *colour);
        }
        ids << id;
    }
    return ids;
}

// An unknown or unnamed station 12 gives "Station ID = [12]" followed by two spaces.
QString XSWViewerStations::Label(const QString& id) const
{
    const SWStationData* station = Station(id);
    const QString name = station ? station->Name : QString();
    return QStringLiteral("Station ID = [") + id + QStringLiteral("]") + QStringLiteral("  ") +
           (name.isEmpty() ? QString() : QStringLiteral("Station Name = [") + name + QStringLiteral("]"));
}

QString XSWViewerStations::PickFirstText()
{
    return QStringLiteral("Pick a surface water station first!");
}

bool XSWViewerStations::StationPosition(const QString& id, double* x, double* y) const
{
    if (const SWStationData* station = Station(id)) {
        *x = station->MapX;
        *y = station->MapY;
        return true;
    }
    // A pick from another layer: the station's own record gives its place.
    DBSWStationsTable retriever;
    // Only the first record returned is used, and x and y stay untouched when the lookup fails or
    // finds none.
    retriever.StationIDs = QStringList{id};
    retriever.run();
    if (retriever.status != DBSWStationsTable::Done || retriever.Stations.empty())
        return false;
    *x = retriever.Stations.front().MapX;
    *y = retriever.Stations.front().MapY;
    return true;
}

// With the axis at 0 to 10, a curve from 5 to 100 keeps it: its span of 95 is within 100 and it
// overlaps. One from 5 to 120 is too tall, and one from 12 to 20 lies outside.
bool XSWViewerStations::KeepsLeftAxis(const QwtPlotCurve* curve, const QwtPlot* plot, bool otherCurves)
{
    const QRectF bounds = curve->boundingRect();
    const QwtScaleDiv& left = plot->axisScaleDiv(QwtPlot::yLeft);
    // Bounds are ordered first, since an inverted axis has its lower bound above its upper one.
    const double lower = std::min(left.lowerBound(), left.upperBound());
    const double upper = std::max(left.lowerBound(), left.upperBound());
    // In Qwt's bounding rectangle top is the smallest y and bottom the largest, the reverse of
    // screen usage.
    const double minY = bounds.top(), maxY = bounds.bottom();
    return otherCurves && (maxY - minY) <= 10 * (upper - lower) && minY <= upper && maxY >= lower;
}

void XSWViewerStations::SelectCurve(XTimeSeriesPlot* chart, QwtPlotCurve* curve)
{
    if (chart && chart->zoomer)
        chart->zoomer->SelectCurve(curve);
}


// These strings are storage keys: changing one would leave settings already saved under it unread.
QString XSWViewerStations::SettingsGroup(int series)
{
    switch (series) {
    case StreamFlow: return QStringLiteral("XFlowViewerDialogGeometry");
    case Effluent: return QStringLiteral("XEffluentViewerDialogGeometry");
    default: return QStringLiteral("XSWQViewerDialogGeometry");
    }
}
