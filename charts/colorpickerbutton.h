#pragma once
// The "..." cell of the colour picker's popup: asks for a custom colour.
// Arrow keys pass through to the popup's own navigation.

#include <QFrame>

class ColorPickerButton : public QFrame
{
    Q_OBJECT
public:
    explicit ColorPickerButton(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Release();
};
