#include "charts/xtableview.h"

#include <QCoreApplication>
#include <QHeaderView>

XTableView::XTableView(QWidget* parent)
    : QTableView(parent)
{
    verticalHeader()->setDefaultSectionSize(20);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &XTableView::SortBySection);
}

void XTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (!current.isValid() || !previous.isValid())
        return;
    QTableView::currentChanged(current, previous);
    QCoreApplication::processEvents();
    emit currentChangedSignal(current, previous);
}

void XTableView::SortBySection(int column)
{
    // Qt 5.15 retired sortByColumn(int); this is what it did: sort in the
    // order the header's sort indicator shows.
    sortByColumn(column, horizontalHeader()->sortIndicatorOrder());
}
