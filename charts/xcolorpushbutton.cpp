/*
 * Turns a class table into swatch stripes and passes on the dialog button's click.
 */
#include "charts/xcolorpushbutton.h"

#include <QPushButton>

XColorPushButton::XColorPushButton(QWidget* parent, Qt::WindowFlags flags)
    : XSwatchWidget(parent, flags)
{
    connect(DialogButton(), &QPushButton::clicked, this, &XColorPushButton::changeColorClicked);
}

void XColorPushButton::SetColorScale(QMap<double, QColor> classes)
{
    if (classes.isEmpty())
        return;
    // Three classes give two stripes; a single class passes an empty list.
    QList<QColor> stripes = classes.values();
    stripes.removeLast();
    PaintStripes(stripes);
}
