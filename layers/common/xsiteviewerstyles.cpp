/*
 * Carries style changes from a site table to the records and curves behind it, through the
 * pointers and callbacks of a Columns. EditCell takes the changed cell as its source and passes
 * the value on to record and curve; StyleAllRows takes one dialog answer and writes it to record,
 * curve and cell, row by row. Both reach the record through the pointers styleOf fills in, and
 * replot the chart once after the change instead of once per curve.
 */
#include "layers/common/xsiteviewerstyles.h"

#include "charts/xcolorcelldelegate.h"
#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtimeseriesplot.h"
#include "layers/common/xsiteviewertable.h"
#include "tree/xtreestate.h"

#include <QColorDialog>
#include <QInputDialog>
#include <QTableWidget>

namespace XSiteViewerStyles {

int ChooseSymbol(QWidget* parent, const QStringList& symbolNames)
{
    bool accepted = false;
    const QString choice = QInputDialog::getItem(parent, QStringLiteral("Curve Symbol"), QStringLiteral("Symbol:"),
                                                 symbolNames, 0, false, &accepted);
    // The dialog can return a name even when it is cancelled, so accepted has to decide, not the
    // text.
    if (!accepted || choice.isEmpty())
        return -1;
    return symbolNames.indexOf(choice);
}

QString PickWellFirstText()
{
    return QStringLiteral("Pick a well first!");
}

bool EditCell(const Columns& c, int row, int column)
{
    if (column < 1 || column > 3 || !c.table || !c.rows)
        return false;
    const QString id = c.rows->SiteId(row);
    Style style;
    // styleOf is called untested and its pointers are followed unchecked, so it must be set and
    // must fill in line, symbol and fill whenever it returns true. The chart, redraw and
    // symbolCurve may be missing.
    if (!c.styleOf(id, &style))
        return false;
    if (column == 2) {
        const QTableWidgetItem* item = c.table->item(row, 2);
        // A missing cell counts as index 0, the first name.
        const int index = item ? item->data(Qt::EditRole).toInt() : 0;
        *style.symbol = index;
        // The record takes the new value even for a site that is switched off; only the work on
        // its curve depends on the switch.
        if (style.on && c.symbolCurve)
            XTimeSeriesPlot::ReplaceCurveSymbol(c.symbolCurve(id), &index, nullptr, nullptr);
    } else {
        const QColor colour = XColorCellDelegate::CellColor(c.table, row, column);
        if (!colour.isValid())
            return false;
        if (column == 1) {
            *style.line = colour;
            // The colour is stored first because redraw gets nothing but the id and has to find
            // the new colour in the record. The curve it returns is then the one to select in the
            // zoomer.
            if (style.on && c.redraw)
                if (XPlotCurve* curve = c.redraw(id))
                    if (c.chart && c.chart->zoomer)
                        c.chart->zoomer->SelectCurve(curve);
        } else {
            *style.fill = colour;
            if (style.on && c.symbolCurve)
                XTimeSeriesPlot::ReplaceCurveSymbol(c.symbolCurve(id), nullptr, &colour, nullptr);
        }
    }
    if (c.chart)
        c.chart->replot();
    return true;
}

bool StyleAllRows(const Columns& c, int column)
{
    if (column < 1 || column > 3 || !c.table || !c.rows)
        return false;
    const int rows = c.table->rowCount();
    // Without the hold, each cell written below would come back as a cellEdited signal, as if the
    // user had edited that row.
    XSiteViewerTable::Hold held(c.rows);
    if (column == 1 || column == 3) {
        const QColor colour = QColorDialog::getColor(Qt::white, nullptr, QString());
        // Cancelling still returns true, because the header was one of the style columns; false
        // means the click was not handled at all.
        if (!colour.isValid())
            return true;
        // The document is marked only once a colour is chosen, so a cancelled dialog leaves it
        // unmodified.
        XTreeState::Current().SetDocumentModified();
        for (int row = 0; row < rows; ++row) {
            const QString id = c.rows->SiteId(row);
            Style style;
            // A row whose site has no style is passed over, and the rows after it are still
            // styled.
            if (!c.styleOf(id, &style))
                continue;
            if (column == 1) {
                *style.line = colour;
                if (style.on && c.redraw)
                    c.redraw(id);
            } else {
                if (c.symbolCurve)
                    XTimeSeriesPlot::ReplaceCurveSymbol(c.symbolCurve(id), nullptr, &colour, nullptr);
                *style.fill = colour;
            }
            XColorCellDelegate::SetCellColor(c.table, row, column, colour);
        }
    } else {
        const int index = ChooseSymbol(c.parent, c.symbolNames);
        if (index >= 0) {
            XTreeState::Current().SetDocumentModified();
            for (int row = 0; row < rows; ++row) {
                const QString id = c.rows->SiteId(row);
                Style style;
                if (!c.styleOf(id, &style))
                    continue;
                *style.symbol = index;
                if (QTableWidgetItem* item = c.table->item(row, 2))
                    item->setData(Qt::EditRole, index);
                if (c.symbolCurve)
                    XTimeSeriesPlot::ReplaceCurveSymbol(c.symbolCurve(id), &index, nullptr, nullptr);
            }
        }
    }
    if (c.chart)
        c.chart->replot();
    return true;
}

} // namespace XSiteViewerStyles
