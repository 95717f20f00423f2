#include "charts/colorpickerbutton.h"

#include <QKeyEvent>
#include <QPainter>

namespace {
bool IsChooseKey(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

ColorPickerButton::ColorPickerButton(QWidget* parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel);
    setFixedSize(24, 21);
    setFrameRect(QRect(2, 2, 20, 17));
}

void ColorPickerButton::keyPressEvent(QKeyEvent* event)
{
    if (IsChooseKey(event->key())) {
        setFrameShadow(QFrame::Sunken);
        update();
        return;
    }
    event->ignore(); // arrows and the rest belong to the popup
}

void ColorPickerButton::keyReleaseEvent(QKeyEvent* event)
{
    if (IsChooseKey(event->key()) && !event->isAutoRepeat()) {
        Release();
        return;
    }
    event->ignore();
}

void ColorPickerButton::mousePressEvent(QMouseEvent*)
{
    setFrameShadow(QFrame::Sunken);
    update();
}

void ColorPickerButton::mouseMoveEvent(QMouseEvent*)
{
    setFocus();
    update();
}

void ColorPickerButton::mouseReleaseEvent(QMouseEvent*)
{
    Release();
}

void ColorPickerButton::Release()
{
    setFrameShadow(QFrame::Raised);
    repaint();
    emit clicked();
}

void ColorPickerButton::focusInEvent(QFocusEvent* event)
{
    setFrameShadow(QFrame::Raised);
    update();
    QFrame::focusInEvent(event);
}

void ColorPickerButton::focusOutEvent(QFocusEvent* event)
{
    setFrameShadow(QFrame::Raised);
    update();
    QFrame::focusOutEvent(event);
}

void ColorPickerButton::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    p.fillRect(contentsRect(), palette().button());
    const QRect r = rect();
    const int offset = frameShadow() == QFrame::Sunken ? 1 : 0;
    const int x = r.center().x() + offset;
    const int y = r.center().y() + offset;
    p.setPen(QPen(palette().buttonText(), 1));
    for (int dx : {-4, 0, 4})
        p.drawRect(x + dx, y, 1, 1);
    if (hasFocus()) {
        p.setPen(QPen(Qt::black, 0));
        p.drawRect(0, 0, width() - 1, height() - 1);
    }
}
