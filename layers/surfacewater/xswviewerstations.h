#pragma once
// What the stream-flow, effluent and water-parameter viewers of a station
// collection share of their stations: the 11-column control table (on,
// line colour, symbol, symbol colour, id, name, longitude, latitude, group,
// type, county) on the shared site table mechanics, each station's display
// set of the viewer's series, the header clicks that restyle every row, the
// label over the data table, the curve symbols, the flight to a station and
// the viewer's settings group.

#include "map/xmapstate.h"
#include "layers/common/xsiteviewertable.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemModel;
class QGridLayout;
class QLabel;
class QSplitter;
class QwtPlot;
class QwtPlotCurve;
class QwtSymbol;
class QWidget;
class XTabWidget;
class XTableView;
class XTimeSeriesPlot;
class SWStationData;
class XSWStationItem;
class XTableWidget;
class ZSWStationData;

class XSWViewerStations : public XSiteViewerTable
{
    Q_OBJECT
public:
    // The series whose display set a viewer edits: the flow types 1 and 2,
    // and 0 for the water parameters.
    enum Series { WaterParameter = 0, StreamFlow = 1, Effluent = 2 };
    enum { ColumnCount = 11 };

    struct Style
    {
        int* on;
        QColor* line;
        int* symbol;
        QColor* fill;
    };
    static Style StyleOf(SWStationData& station, int series);

    // "None" ... "Cross", by symbol code.
    static const QStringList& SymbolNames();
    // The symbol of a code: outline in the line colour (width 1), filled,
    // size x size.
    static QwtSymbol* MakeSymbol(int code, const QColor& line, const QColor& fill, int size);
    // A copy of the curve's symbol with a new style, fill or size (each
    // optional); nothing for a curve without symbol.
    static void Restyle(QwtPlotCurve* curve, const int* code, const QColor* fill, const int* size);

    XSWViewerStations(QObject* parent, XSWStationItem* item, int series);
    ~XSWViewerStations() override;

    XSWStationItem* Item() const { return m_item; }
    ZSWStationData* Data() const;
    // The collection's station; null when it does not hold it.
    SWStationData* Station(const QString& id) const;
    // Selected and shown, in the collection's order.
    bool IsListedInCollection(const QString& id) const;
    QStringList ListedStations() const;
    XTableWidget* ControlTable() const { return m_controlTable; }

    // The table on the page (its own grid layout, row 0).
    XTableWidget* Build(QWidget* page);
    // One row per listed station of the collection.
    void Populate();
    // A new last row for the station; false when it has one.
    bool AddRow(const SWStationData& station);
    bool FillRow(int row, const SWStationData& station);
    // An edit of a row's cell read into its station's display set: false
    // for a row without station or another column.
    bool ReadCell(int row, int column);
    // A header click on a style column: the colour dialog (columns 1, 3) or
    // the "Curve Symbol" chooser (2); on a choice every row's station and
    // cell take it and the ids of the rows are returned (empty: nothing
    // chosen).
    QStringList RestyleAll(int column, QColor* colour, int* code);

    // "Station ID = [<id>]  Station Name = [<name>]" (the name part only
    // for a station of the collection with a name).
    QString Label(const QString& id) const;
    // What Zoom To and Pan To say without a station.
    static QString PickFirstText();
    // The station's map place; a station the collection does not hold is
    // looked up on the service. False when neither knows it.
    bool StationPosition(const QString& id, double* x, double* y) const;

    // Whether a picked station's curve leaves the left axis as it is: other
    // curves are drawn, its span is at most ten times the axis's and it
    // reaches into it.
    static bool KeepsLeftAxis(const QwtPlotCurve* curve, const QwtPlot* plot, bool otherCurves);
    static void SelectCurve(XTimeSeriesPlot* chart, QwtPlotCurve* curve);

    // The map's wait cursor while it lives.
    using WaitCursor = XMapState::WaitCursor;

    // "XFlowViewerDialogGeometry" and the like: the viewer's settings group
    // goes with its series.
    static QString SettingsGroup(int series);

private:
    XSWStationItem* m_item = nullptr;
    int m_series = 0;
    XTableWidget* m_controlTable = nullptr;
};
