#pragma once
// What the groundwater time-series viewers (levels, production, quality,
// well efficiency) build alike around their charts: the splitter with the
// chart page above and the "Wells" and "Data" pages below, the 16-column
// wells table with its editors, one row of it from a well and that
// viewer's display fields, the data table's view, the data header label's
// text, symbol copies and the profile bars of the current well at the
// zoom rectangle's right edge.

#include "service/welldata.h"

#include <QColor>
#include <QList>
#include <QPen>
#include <QString>
#include <QStringList>

class QGridLayout;
class QLabel;
class QSplitter;
class QTableWidget;
class QWidget;
class QwtPlotItem;
class XPlotCurve;
class XTabWidget;
class XTableView;
class XTableWidget;
class XTimeSeriesPlot;
class ZStationData;

namespace XWellViewerParts {

enum { ColumnCount = 16, IdColumn = 4 };

// "[m]" in unit system 2, else "[ft]".
QString LengthTag();
// Solid or dotted, square caps and bevel joins.
QPen CurvePen(const QColor& colour, int width, Qt::PenStyle style = Qt::SolidLine);
// "None" to "Cross", the symbol column's choices.
QStringList SymbolNames();

struct Pages
{
    QSplitter* splitter = nullptr;
    XTabWidget* upperTabs = nullptr;
    XTabWidget* lowerTabs = nullptr;
    QWidget* chartPage = nullptr;
    QGridLayout* chartLayout = nullptr;
    QWidget* wellsPage = nullptr;
};
// The splitter (480/140) in row 0 of grid with its two tab widgets, the
// empty "Chart" page above and the empty "Wells" page below.
Pages BuildPages(QWidget* dialog, QGridLayout* grid);

// The wells table on its page: columns, widths, editors (symbol combo in
// column 2), look.
XTableWidget* CreateControlTable(QWidget* page, const QStringList& symbolNames);
// The titles, with the collection's alias source and the length unit tags.
void SetControlTableHeaders(QTableWidget* table, ZStationData* data);
// One row from the well: On flag and style in columns 0 to 3, the well's
// fields read-only after them.
bool FillControlTableRow(QTableWidget* table, int row, const WellData& well, int on,
                         const WellData::ChartStyle& style, ZStationData* data);
// The alias column of every row again.
void UpdateAliasColumn(QTableWidget* table, ZStationData* data);

// The data table on a new "Data" page of the lower tabs under a header
// label: sorted by column 0, single row selection, the model's widths.
XTableView* CreateDataTable(XTabWidget* lowerTabs, QWidget** page, QLabel** header,
                            const QList<int>& widths);
// "Well ID = [<id>]  <alias part>  <name part>".
QString DataHeaderText(const QString& id, ZStationData* data);

// A copy of the curve's symbol with another style, fill or size (null
// keeps that part).
void ReplaceCurveSymbol(XPlotCurve* curve, const int* style, const QColor* brush, const int* size);

// The grey casing (ground surface to the bottom) and the blue perforation
// bars of the well on the right axis at the zoom rectangle's right edge,
// appended to items. The perforations are reloaded through the collection.
void DrawProfileBars(XTimeSeriesPlot* chart, QList<QwtPlotItem*>& items, const WellData& well, ZStationData* data);

} // namespace XWellViewerParts
