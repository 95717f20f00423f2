#pragma once
// The scroll bar of a zoomed chart: its integer slider range stands for the
// zoom base (minimum base .. maximum base) in base ticks, and the slider for
// the zoomed window, so moving it reports a window in chart values.
//
// The stored inversion flag says whether the axis runs downwards; the bar is
// effectively inverted when a vertical bar's flag is false (Qt's vertical
// bars grow downwards while a chart's y grows upwards) or a horizontal bar's
// flag is true.

#include <QScrollBar>

class ScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    ScrollBar(Qt::Orientation orientation, QWidget* parent);

    static constexpr int kBaseTicks = 1000000;

    void setInverted(bool inverted);
    bool isInverted() const { return m_inverted; }
    bool IsEffectivelyInverted() const;

    double minBaseValue() const { return m_minBase; }
    double maxBaseValue() const { return m_maxBase; }
    // The window of the slider at its current value.
    double minSliderValue() const;
    double maxSliderValue() const;
    // The window of the slider at tick value v.
    void SliderRange(int value, double* minimum, double* maximum) const;

    // The bar's thickness in pixels, as the style draws it.
    int extent() const;

signals:
    void sliderMoved(Qt::Orientation orientation, double minimum, double maximum);
    void valueChanged(Qt::Orientation orientation, double minimum, double maximum);

public slots:
    virtual void setBase(double minimum, double maximum);
    virtual void moveSlider(double minimum, double maximum);

private slots:
    void catchValueChanged(int value);
    void catchSliderMoved(int value);

private:
    double MapTick(int tick) const;

    bool m_inverted;
    double m_minBase = 0.0;
    double m_maxBase = 1.0;
    int m_baseTicks = kBaseTicks;
};
