/*
 * Builds and fills the style columns of a site table: check state in column 0, line colour in 1,
 * symbol index in 2 and symbol colour in 3. Set-up installs the delegates for columns 1 to 3,
 * FillStyleCells puts the items in, and ReadStyleCell takes the values back out by the same column
 * numbers. The two whole-column functions ask the user once and then write row by row. The table
 * itself holds the state; nothing is kept here between calls.
 */
#include "layers/common/xsiteviewerparts.h"

#include "charts/comboboxdelegate.h"
#include "charts/singlerowbackgrounddelegate.h"
#include "charts/xcolorcelldelegate.h"
#include "charts/xtablewidget.h"
#include "layers/common/xsiteviewerstyles.h"
#include "layers/common/xsiteviewertable.h"
#include "tree/qint32item.h"

#include <qwt_plot.h>
#include <qwt_scale_div.h>

#include <QColorDialog>
#include <QRectF>
#include <QTableWidget>

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QTableWidgetItem>

#include <algorithm>

namespace XSiteViewerParts {

QStringList SymbolNames()
{
    // The position in the list is the stored value: SetupTableWidget pairs each name with its
    // index, so "Square" stands for 2. Inserting or reordering names would change what indexes
    // already stored mean.
    return QStringList{QStringLiteral("None"),     QStringLiteral("Circle"),   QStringLiteral("Square"),
                       QStringLiteral("Diamond"),  QStringLiteral("Star"),     QStringLiteral("Hexagon"),
                       QStringLiteral("Triangle"), QStringLiteral("Downward Triangle"), QStringLiteral("Cross")};
}

XTableWidget* NewTableWidget(QWidget* page, int columns, const QStringList& symbolNames)
{
    // The layout becomes the page's own, and a widget takes only one, so the page must come
    // without a layout.
    auto* layout = new QGridLayout(page);
    auto* t = new XTableWidget(page);
    layout->addWidget(t, 0, 0);
    SetupTableWidget(t, columns, symbolNames);
    return t;
}

void SetupTableWidget(XTableWidget* t, int columns, const QStringList& symbolNames)
{
    t->setColumnCount(columns);
    t->setRowCount(0);
    t->setLineWidth(1);
    t->verticalHeader()->hide();
    t->verticalHeader()->setFixedWidth(22);
    t->verticalHeader()->setDefaultSectionSize(26);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::AllEditTriggers);
    t->horizontalHeader()->setSectionsMovable(true);
    t->horizontalHeader()->setHighlightSections(false);
    // A column's delegate takes precedence over the table's, so this one serves only the columns
    // other than 1, 2 and 3.
    t->setItemDelegate(new SingleRowBackgroundDelegate(t));
    auto* symbols = new ComboBoxDelegate(t);
    for (int i = 0; i < symbolNames.size(); ++i)
        symbols->entries << qMakePair(QVariant(symbolNames.at(i)), QVariant(i));
    t->setItemDelegateForColumn(2, symbols);
    auto* colours = new XColorCellDelegate(t);
    for (int column : {1, 3})
        t->setItemDelegateForColumn(column, colours);
}

bool ColourEveryRow(XSiteViewerTable* table, QWidget* parent, int column,
                    const std::function<void(const QString& id, const QColor& colour)>& apply)
{
    QTableWidget* t = table ? table->Table() : nullptr;
    if (!t)
        return false;
    // A cancelled dialog returns an invalid colour, which leaves every row as it was.
    const QColor colour = QColorDialog::getColor(Qt::white, parent);
    if (!colour.isValid())
        return false;
    for (int row = 0; row < t->rowCount(); ++row) {
        // The colour is handed over before the cell changes, so whatever reacts to the cell's edit
        // finds it applied already.
        apply(table->SiteId(row), colour);
        XColorCellDelegate::SetCellColor(t, row, column, colour);
    }
    return true;
}

void FillStyleCells(XTableWidget* t, int row, int on, const QColor& line, int symbol, const QColor& fill)
{
    auto* onOff = new QInt32Item(on, QString());
    // ItemIsEditable is left out, so the cell can be ticked but opens no editor, although the
    // table starts editing on every trigger.
    onOff->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    t->setItem(row, 0, onOff);
    t->setItem(row, 1, XColorCellDelegate::NewCell(line));
    t->setItem(row, 3, XColorCellDelegate::NewCell(fill));
    auto* symbolCell = new QTableWidgetItem(QString::number(symbol));
    // The display and edit roles of a table item share one value, so this replaces the
    // constructor's text with an int, and the column sorts by number instead of by text.
    symbolCell->setData(Qt::EditRole, symbol);
    t->setItem(row, 2, symbolCell);
}

bool ReadStyleCell(QTableWidget* t, int row, int column, int* value, QColor* colour)
{
    // Columns 0 and 2 write only *value, columns 1 and 3 only *colour, so the pointer the column
    // does not use may be null. On false neither is written.
    if (column == 0 || column == 2) {
        const QTableWidgetItem* cell = t->item(row, column);
        if (!cell)
            return false;
        *value = column == 0 ? (cell->checkState() == Qt::Checked ? 1 : 0) : cell->data(Qt::EditRole).toInt();
        return true;
    }
    if (column != 1 && column != 3)
        return false;
    const QColor chosen = XColorCellDelegate::CellColor(t, row, column);
    if (!chosen.isValid())
        return false;
    *colour = chosen;
    return true;
}

bool ChooseSymbolForEveryRow(QTableWidget* t, QWidget* parent, const QStringList& symbolNames)
{
    const int index = XSiteViewerStyles::ChooseSymbol(parent, symbolNames);
    if (index < 0)
        return false;
    for (int row = 0; row < t->rowCount(); ++row)
        if (QTableWidgetItem* cell = t->item(row, 2)) {
            cell->setData(Qt::EditRole, index);
            cell->setText(QString::number(index));
        }
    return true;
}

QString SiteCaption(const QString& id, const QString& name)
{
    return QStringLiteral("Site ID = [") + id + QStringLiteral("]  ") +
           (name.isEmpty() ? QString() : QStringLiteral("Site Name = [") + name + QStringLiteral("]"));
}

bool OffLeftAxis(const QwtPlot* chart, const QRectF& bounds)
{
    if (!chart)
        return false;
    const QwtScaleDiv& left = chart->axisScaleDiv(QwtPlot::yLeft);
    // A reversed axis has its bounds the other way round.
    const double low = std::min(left.lowerBound(), left.upperBound());
    const double high = std::max(left.lowerBound(), left.upperBound());
    const double span = bounds.bottom() - bounds.top();
    // With an axis from 0 to 10, bounds of 12 to 15 lie above it and bounds of 0 to 150 span more
    // than 100, so both give true. Bounds of 8 to 12 still overlap the axis and give false, as do
    // bounds that only touch its end.
    return span > 10 * (high - low) || bounds.top() > high || bounds.bottom() < low;
}

QTableWidgetItem* ReadOnlyCell(const QString& text)
{
    // The caller owns the item until it is placed in a table.
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

} // namespace XSiteViewerParts
