/*
 * Icons in table cells are drawn centred, by adjusting the view options that QTableWidget hands to
 * its item delegates.
 */
#include "charts/xtablewidget.h"

XTableWidget::XTableWidget(QWidget* parent)
    : QTableWidget(parent)
{
}

QStyleOptionViewItem XTableWidget::viewOptions() const
{
    QStyleOptionViewItem options = QTableWidget::viewOptions();
    options.decorationAlignment = Qt::AlignHCenter | Qt::AlignVCenter;
    options.decorationPosition = QStyleOptionViewItem::Top;
    return options;
}
