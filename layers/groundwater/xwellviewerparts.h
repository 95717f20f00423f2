#pragma once
// What the groundwater time-series viewers (levels, production, quality,
// well efficiency) build alike around their charts: the splitter with the
// chart page above and the "Wells" and "Data" pages below, the 16-column
// wells table with its editors, one row of it from a well and that
// viewer's display fields, the data header label's text, symbol copies,
// the dotted level curves and the right axis over levels and profiles, and
// the profile bars of the current well at the zoom rectangle's right edge.

#include "layers/common/xsiteviewercore.h"
#include "layers/common/xsiteviewerparts.h"
#include "layers/common/xsiteviewerstyles.h"
#include "service/welldata.h"

#include <qwt_text.h>

#include <QColor>
#include <QList>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QTableWidget;
class QWidget;
class QwtPlotItem;
class XPlotCurve;
class XSiteViewerTable;
class XStationItem;
class XTableWidget;
class XTimeSeriesPlot;
class ZStationData;

class XScrollZoomer;
class chartOptions;

namespace XWellViewerParts {

enum { ColumnCount = 16, IdColumn = 4 };
// A well field without a value.
constexpr double MissingValue = -999999;

// "[m]" in unit system 2, else "[ft]".
QString LengthTag();
// Replaces a unit tag in the text whatever its case.
void ReplaceUnitTag(QString& text, const QString& from, const QString& to);
// Solid or dotted, square caps and bevel joins.
QPen CurvePen(const QColor& colour, int width, Qt::PenStyle style = Qt::SolidLine);

// The viewers' pages (the "Wells" page below) are the site viewer core's.
using Pages = XSiteViewerCore::Pages;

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

// "Well ID = [<id>]  <alias part>  <name part>".
QString DataHeaderText(const QString& id, ZStationData* data);


// The chart's look from its options (title, grid, bottom and left axis
// titles in the font, the right axis shown by the profile switch, date
// labels, canvas colour) and its zoomer, whose picks reach the item.
void DressChart(XTimeSeriesPlot* chart, const chartOptions& options, XScrollZoomer* zoomer, XStationItem* item,
                const QString& font = QStringLiteral("Arial"));

// The grey casing (ground surface to the bottom) and the blue perforation
// bars of the well on the right axis at the zoom rectangle's right edge,
// appended to items. The perforations are the collection's cached ones, or
// with reload those its perforation retriever loads for the well now (none
// when that load fails).
void DrawProfileBars(XTimeSeriesPlot* chart, QList<QwtPlotItem*>& items, const WellData& well, ZStationData* data,
                     bool reload = false);

// The well's level curve, dotted on the chart's right axis, from the
// collection's levels (dubious ones only with dubious): black, width 2 and
// unpickable for the current well, else in the line colour of the well's
// style; attached, or null without levels or points.
XPlotCurve* BuildLevelCurve(XTimeSeriesPlot* chart, const QString& id, ZStationData* data, bool dubious,
                            bool currentWell, WellData::ChartStyle WellData::*style);
// The right axis over the wells' profiles and, with levels, their levels
// within the options' time range (dubious ones only with dubious): of the
// selected, shown wells whose field on is set, and of the picked well when
// it is set there but not one of them.
void ScaleLevelAxis(XTimeSeriesPlot* chart, ZStationData* data, chartOptions& options, bool levels,
                    bool dubious, int WellData::*on);
// Whether a current-well curve lies off the chart's left axis (the site
// viewers' rule).
using XSiteViewerParts::OffLeftAxis;

// What the style columns (1 line colour, 2 symbol, 3 symbol colour) of a
// viewer's wells table change: the well's style of that viewer, and its
// curves (the site viewers' shared style columns).
using StyleColumns = XSiteViewerStyles::Columns;


// The registered report of the kind (or fallback's) initialised (by
// prepare when given) and run modally over parent, then deleted.
void RunReport(QWidget* parent, XStationItem* item, int report,
               const std::function<QDialog*(Qt::WindowFlags flags)>& fallback,
               const std::function<void(QDialog* report)>& prepare = nullptr);

} // namespace XWellViewerParts
