#pragma once
// The colour swatch of a classed layer's setting table: its class colours as
// stripes, and a "..." button that asks for the classes dialog.

#include "charts/xswatchwidget.h"

#include <QMap>

class XColorPushButton : public XSwatchWidget
{
    Q_OBJECT
public:
    explicit XColorPushButton(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // One stripe per class but the last (the last entry only closes the
    // range), in ascending value order; equal values each count. An empty
    // table leaves the swatch as it was.
    void SetColorScale(QMap<double, QColor> classes);

signals:
    void changeColorClicked();
};
