#pragma once
// One colour cell of the colour picker's popup: a framed colour square,
// marked when selected, outlined when it has the focus.

#include <QColor>
#include <QFrame>
#include <QString>

class ColorPickerItem : public QFrame
{
    Q_OBJECT
public:
    ColorPickerItem(const QColor& color, const QString& name, QWidget* parent = nullptr);

    QColor Color() const { return itemColor; }
    QString Name() const { return itemName; }
    bool IsSelected() const { return selectedFlag; }
    // The mark is always shown at once.
    void SetSelected(bool selected);

public slots:
    void setColor(const QColor& color, const QString& text = QString());

signals:
    void selected();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor itemColor;
    QString itemName;
    bool selectedFlag = false;
};
