/*
 * Gives table-cell editors a common height and row layout.
 */
#include "tree/cellwidgetlayout.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QWidget>

int CellControlHeight(const QWidget* widget)
{
    return widget->fontMetrics().size(Qt::TextSingleLine, QStringLiteral("X")).height() + 8;
}

QHBoxLayout* MakeCellLayout(QWidget* widget)
{
    // Built with the widget as parent, the layout is installed on it and owned by it.
    auto* layout = new QHBoxLayout(widget);
    layout->setSpacing(3);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setAlignment(Qt::AlignVCenter);
    return layout;
}
