#pragma once
// The slider of XSliderControl: says when the mouse button is released, and
// when keys or the wheel have changed its value (there is no release then).

#include <QSlider>

class XSlider : public QSlider
{
    Q_OBJECT
public:
    explicit XSlider(QWidget* parent = nullptr);

signals:
    void mouseButtonReleased();
    // Once per key stroke that changed the value (a held key counts once, at
    // its release), and once per wheel step that did.
    void steppedWithoutMouseButton();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void FinishKeyStroke();

    bool m_keyDown = false;
    int m_valueBeforeKey = 0;
};
