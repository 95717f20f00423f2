#pragma once
// A plain container of one tab widget, which the viewers fill with their
// tabbed pages and configure directly.

#include <QWidget>

class QTabWidget;

class XTabWidget : public QWidget
{
    Q_OBJECT
public:
    explicit XTabWidget(QWidget* parent = nullptr);
    ~XTabWidget() override;

    QTabWidget* tabWidget = nullptr;
};
