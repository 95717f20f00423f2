/*
 * Reports finished value changes by comparing the value before an input with the value after it.
 * The wheel does this within one event; a key stroke spans several, so m_keyDown and
 * m_valueBeforeKey carry its start until release or loss of focus.
 */
#include "tree/xslider.h"

#include <QKeyEvent>
#include <QWheelEvent>

XSlider::XSlider(QWidget* parent)
    : QSlider(parent)
{
}

void XSlider::mouseReleaseEvent(QMouseEvent* event)
{
    emit mouseButtonReleased();
    QSlider::mouseReleaseEvent(event);
}

void XSlider::keyPressEvent(QKeyEvent* event)
{
    if (!m_keyDown && !event->isAutoRepeat()) {
        m_keyDown = true;
        // Repeats keep the first value: holding a key from 5 to 9 reports once, while ending back
        // at 5 reports nothing.
        m_valueBeforeKey = value();
    }
    QSlider::keyPressEvent(event);
}

void XSlider::keyReleaseEvent(QKeyEvent* event)
{
    QSlider::keyReleaseEvent(event);
    if (!event->isAutoRepeat())
        FinishKeyStroke();
}

void XSlider::focusOutEvent(QFocusEvent* event)
{
    // The key may come up elsewhere: the change is not lost for that.
    FinishKeyStroke();
    QSlider::focusOutEvent(event);
}

void XSlider::FinishKeyStroke()
{
    // Focus loss may already have ended the stroke, and the later release must not report it
    // twice.
    if (!m_keyDown)
        return;
    m_keyDown = false;
    if (value() != m_valueBeforeKey)
        emit steppedWithoutMouseButton();
}

void XSlider::wheelEvent(QWheelEvent* event)
{
    const int before = value();
    QSlider::wheelEvent(event);
    if (value() != before)
        emit steppedWithoutMouseButton();
}
