#include "charts/colorpickeritem.h"

#include <QMouseEvent>
#include <QPainter>

ColorPickerItem::ColorPickerItem(const QColor& color, const QString& name, QWidget* parent)
    : QFrame(parent)
    , itemColor(color)
    , itemName(name)
{
    setToolTip(name);
    setFixedSize(24, 21);
}

void ColorPickerItem::SetSelected(bool selected)
{
    selectedFlag = selected;
    update();
}

void ColorPickerItem::setColor(const QColor& color, const QString& text)
{
    itemColor = color;
    itemName = text;
    setToolTip(text);
    update();
}

void ColorPickerItem::mousePressEvent(QMouseEvent*)
{
    setFocus();
    update();
}

void ColorPickerItem::mouseMoveEvent(QMouseEvent*)
{
    setFocus();
    update();
}

void ColorPickerItem::mouseReleaseEvent(QMouseEvent*)
{
    SetSelected(true);
    emit selected();
}

void ColorPickerItem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    QPen pen(Qt::gray, 0, Qt::SolidLine); // width 0: cosmetic
    if (selectedFlag) {
        p.setPen(pen);
        p.drawRect(1, 1, w - 3, h - 3);
    }
    pen.setColor(Qt::black);
    p.setPen(pen);
    p.drawRect(3, 3, w - 7, h - 7);
    p.fillRect(4, 4, w - 8, h - 8, itemColor);
    if (hasFocus())
        p.drawRect(0, 0, w - 1, h - 1);
}
