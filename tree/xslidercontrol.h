#pragma once
// An integer slider with a dark-green digital read-out, placed in a setting
// table's cell. Finishing a change (releasing the mouse button, or a key
// stroke or wheel step that moved it) is reported to the table as an edit of
// that cell, through the table's cellChanged(int, int).

#include <QWidget>

class QLCDNumber;
class QLayout;
class XSlider;

class XSliderControl : public QWidget
{
    Q_OBJECT
public:
    XSliderControl(QWidget* table, int row, int column, int minimum, int maximum, int value);

    float value() const;
    void setValue(float value); // truncated toward zero

    XSlider* Slider() const { return slider; }
    QLCDNumber* ReadOut() const { return lcd; }

signals:
    void valueChanged(int value);
    void sliderMoved(int value);
    void cellChanged(int row, int column);

public slots:
    // The read-out and the slider, not the widget itself.
    virtual void setEnabled(bool enabled);
    void sliderReleased();
    void sliderValueChanged(int value);

private:
    QLayout* cellLayout;
    QLCDNumber* lcd;
    int minimum;
    int maximum;
    int initialValue;
    int row;
    int column;
    XSlider* slider;
};
