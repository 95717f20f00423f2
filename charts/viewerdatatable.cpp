/*
 * Builds the page, table and label, lays the label above the table and hands all three back, the
 * page and label through the out parameters.
 */
#include "charts/viewerdatatable.h"

#include "charts/xtableview.h"
#include "charts/xtabwidget.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>

namespace ViewerDataTable {

XTableView* Create(XTabWidget* lowerTabs, QAbstractItemModel* model, const QList<int>& widths, QWidget** page,
                   QLabel** header)
{
    *page = new QWidget;
    auto* table = new XTableView(*page);
    if (model)
        table->setModel(model);
    table->setAlternatingRowColors(true);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::DoubleClicked);
    table->verticalHeader()->hide();
    table->verticalHeader()->setFixedWidth(24);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setSectionsMovable(true);
    table->setSortingEnabled(true);
    table->sortByColumn(0, Qt::AscendingOrder);
    // Qt ignores widths for columns the model does not have, so with a null model none of them
    // takes effect.
    for (int c = 0; c < widths.size(); ++c)
        table->setColumnWidth(c, widths.at(c));
    auto* layout = new QGridLayout(*page);
    *header = new QLabel(*page);
    layout->addWidget(*header, 0, 0);
    layout->addWidget(table, 1, 0);
    // The tab widget becomes the owner of the page, which was made without a parent.
    lowerTabs->tabWidget->addTab(*page, QStringLiteral("Data"));
    return table;
}

} // namespace ViewerDataTable
