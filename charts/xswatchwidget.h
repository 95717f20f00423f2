#pragma once
// What the two colour buttons of the setting tables share: a framed swatch
// that shows colours as vertical stripes, and a "..." button beside it that
// asks the pane for its colour or class dialog.

#include <QColor>
#include <QList>
#include <QWidget>

class QFrame;
class QPushButton;

class XSwatchWidget : public QWidget
{
    Q_OBJECT
public:
    QFrame* swatch;

protected:
    explicit XSwatchWidget(QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());

    // Equal stripes over the swatch's current size, the top pixel row white.
    // No colours give an empty background picture.
    void PaintStripes(const QList<QColor>& colors);
    void PaintPlain(const QColor& color);
    QPushButton* DialogButton() const { return m_button; }

private:
    QPushButton* m_button; // the "..." button; a child, owned by the widget
};
