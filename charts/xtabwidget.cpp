/*
 * A vertical layout with three-pixel margins makes the single tab widget fill its container and
 * resize with it.
 */
#include "charts/xtabwidget.h"

#include <QTabWidget>
#include <QVBoxLayout>

XTabWidget::XTabWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(3);
    layout->setContentsMargins(3, 3, 3, 3);
    tabWidget = new QTabWidget(this);
    layout->addWidget(tabWidget);
}

XTabWidget::~XTabWidget() = default;
