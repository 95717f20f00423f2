#pragma once
// What the kinds' time-series viewers build alike for their site tables:
// the table widget on its page with the symbol column's combo, its
// read-only cells, and the symbol choices.
//
// Library quillmere_siteviewer. Errors: nothing throws.

#include <QString>
#include <QStringList>

#include <functional>

class QColor;
class QTableWidget;
class QRectF;
class QwtPlot;
class QTableWidgetItem;
class QWidget;
class XSiteViewerTable;
class XTableWidget;

namespace XSiteViewerParts {

// "None" to "Cross", the symbol column's choices (the index is the style).
QStringList SymbolNames();

// A site table's widget filling its page: the columns, no rows, line width
// 1, a hidden row header (22 wide, rows 26 high), one whole row selected at
// a time, every cell editable, movable headers that do not highlight, the
// current row's background, a combo of the symbol names in column 2 and
// colour cells (XColorCellDelegate) in columns 1 and 3.
XTableWidget* NewTableWidget(QWidget* page, int columns, const QStringList& symbolNames);
// The same set-up of a table a form made already.
void SetupTableWidget(XTableWidget* table, int columns, const QStringList& symbolNames);

// A colour column's header click: the colour the user chooses (the dialog
// starts white) handed with each row's site to apply, in row order, and then
// shown by the row's colour cell of the column, which reports a real change
// as an edit of its cell. False when no colour was chosen.
bool ColourEveryRow(XSiteViewerTable* table, QWidget* parent, int column,
                    const std::function<void(const QString& id, const QColor& colour)>& apply);

// The style cells of a site table's row: the "On" check (column 0), the
// line and symbol colour cells (1 and 3) and the symbol index (2).
void FillStyleCells(XTableWidget* table, int row, int on, const QColor& line, int symbol, const QColor& fill);
// What a style cell of the row holds: the check state (0 or 1) or the
// symbol index in *value, a colour cell's colour in *colour. False for another
// column or a missing cell.
bool ReadStyleCell(QTableWidget* table, int row, int column, int* value, QColor* colour);
// The symbol header's click: the symbol the user chooses ("Curve Symbol",
// the first preselected) written into every row's symbol cell, each an
// edit of its cell. False when none was chosen.
bool ChooseSymbolForEveryRow(QTableWidget* table, QWidget* parent, const QStringList& symbolNames);
// "Site ID = [id]  Site Name = [name]", the name part only with a name.
QString SiteCaption(const QString& id, const QString& name);
// Whether a current-site curve of these bounds (Qwt's rectangle: top is the
// minimum) lies off the chart's left axis or spans over ten times its
// range, so the axes are to be scaled again.
bool OffLeftAxis(const QwtPlot* chart, const QRectF& bounds);

// A cell that can be selected but not edited.
QTableWidgetItem* ReadOnlyCell(const QString& text);

} // namespace XSiteViewerParts
