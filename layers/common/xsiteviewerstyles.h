#pragma once
// The style columns every site table of a time-series viewer has (1 line
// colour, 2 symbol, 3 symbol colour): an edit of one row's cell stored in
// its site's style and shown on its curves, and a header click that styles
// every row (a colour from the colour dialog, or a symbol from the "Curve
// Symbol" chooser). The viewer says where a site's style lives and how its
// curves follow; the helper does the rest.
//
// Library quillmere_siteviewer. Errors: nothing throws.

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>

class QTableWidget;
class QWidget;
class XPlotCurve;
class XSiteViewerTable;
class XTimeSeriesPlot;

namespace XSiteViewerStyles {

// Where one site's style lives (its record's fields) and whether its curves
// are switched on.
struct Style
{
    QColor* line = nullptr;
    int* symbol = nullptr;
    QColor* fill = nullptr;
    bool on = false;
};

struct Columns
{
    QWidget* parent = nullptr;
    QTableWidget* table = nullptr;
    XSiteViewerTable* rows = nullptr;
    XTimeSeriesPlot* chart = nullptr;
    QStringList symbolNames;
    // The site's style; false for a site the collection does not hold.
    std::function<bool(const QString& id, Style* style)> styleOf;
    // The site's curves drawn again in its new line colour; the main one.
    std::function<XPlotCurve*(const QString& id)> redraw;
    // The curve whose symbol the style columns change; null when none.
    std::function<XPlotCurve*(const QString& id)> symbolCurve;
};

// An edit of a row's column 1, 2 or 3 (a colour picker's choice or the
// symbol combo) stored in the site's style, its curves following; false for
// another column or a row without its site.
bool EditCell(const Columns& columns, int row, int column);
// A click on header 1, 2 or 3: a colour, or the "Curve Symbol" choice, for
// every row; false for another header.
bool StyleAllRows(const Columns& columns, int column);

// The "Curve Symbol" chooser over the names, the first preselected: the
// chosen index, -1 when cancelled.
int ChooseSymbol(QWidget* parent, const QStringList& symbolNames);

// What Zoom To and Pan To of a wells viewer say without a current well.
QString PickWellFirstText();

} // namespace XSiteViewerStyles
