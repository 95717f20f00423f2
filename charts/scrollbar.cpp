/*
 * Translates between a window in chart values and the integer value and page step of a Qt scroll
 * bar. moveSlider turns a window into ticks, with the page step as its width and the value as its
 * centre; SliderRange does the reverse, and both mirror the tick when the bar is effectively
 * inverted. Qt's integer signals pass through the two catch slots, which emit the window in chart
 * values. Changes of base, inversion or window made by code go through moveSlider, which blocks
 * those signals.
 */
#include "charts/scrollbar.h"

#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>

#include <cmath>

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent), m_inverted(orientation == Qt::Vertical)
{
    moveSlider(0.0, 1.0);
    connect(this, qOverload<int>(&QAbstractSlider::sliderMoved), this, &ScrollBar::catchSliderMoved);
    connect(this, qOverload<int>(&QAbstractSlider::valueChanged), this, &ScrollBar::catchValueChanged);
}

bool ScrollBar::IsEffectivelyInverted() const
{
    return orientation() == Qt::Vertical ? !m_inverted : m_inverted;
}

void ScrollBar::setInverted(bool inverted)
{
    if (inverted == m_inverted)
        return;
    m_inverted = inverted;
    // The window is read after the flag has changed, so the handle stays where it is and stands
    // for the mirrored window.
    moveSlider(minSliderValue(), maxSliderValue());
}

double ScrollBar::MapTick(int tick) const
{
    return m_minBase + (m_maxBase - m_minBase) * double(tick) / double(m_baseTicks);
}

void ScrollBar::SliderRange(int value, double* minimum, double* maximum) const
{
    if (IsEffectivelyInverted())
        value = m_baseTicks - value;
    const int half = pageStep() / 2;
    if (minimum)
        *minimum = MapTick(value - half);
    if (maximum)
        *maximum = MapTick(value + half);
}

double ScrollBar::minSliderValue() const
{
    double minimum = 0;
    SliderRange(value(), &minimum, nullptr);
    return minimum;
}

double ScrollBar::maxSliderValue() const
{
    double maximum = 0;
    SliderRange(value(), nullptr, &maximum);
    return maximum;
}

void ScrollBar::catchValueChanged(int value)
{
    double minimum = 0, maximum = 0;
    SliderRange(value, &minimum, &maximum);
    emit valueChanged(orientation(), minimum, maximum);
}

// Maps the tick handed over, since value() lags behind the handle during a drag when tracking is
// off.
void ScrollBar::catchSliderMoved(int value)
{
    double minimum = 0, maximum = 0;
    SliderRange(value, &minimum, &maximum);
    emit sliderMoved(orientation(), minimum, maximum);
}

void ScrollBar::setBase(double minimum, double maximum)
{
    if (minimum == m_minBase && maximum == m_maxBase)
        return;
    m_minBase = minimum;
    m_maxBase = maximum;
    // The ticks are read against the new base, so the slider keeps its share: on 25..50 of 0..100,
    // a base of 0..200 gives 50..100.
    moveSlider(minSliderValue(), maxSliderValue());
}

void ScrollBar::moveSlider(double minimum, double maximum)
{
    // Only a user's move may reach the zoomer.
    const QSignalBlocker blocker(this);
    const double baseWidth = m_maxBase - m_minBase;
    // A base without width (a chart of one instant) has nothing to scroll.
    const bool flat = !(baseWidth > 0) || !std::isfinite(minimum) || !std::isfinite(maximum);
    const int sliderTicks =
        flat ? m_baseTicks : int(std::lround(qBound(0.0, (maximum - minimum) / baseWidth, 1.0) * m_baseTicks));
    // Comes before setSliderPosition, which clamps to this range. A window 25..50 of 0..100 is
    // 250000 ticks wide, so the range is 125000..875000 and the position 375000, or 625000 when
    // inverted.
    setRange(sliderTicks / 2, m_baseTicks - sliderTicks / 2);
    setSingleStep(qMax(1, sliderTicks / 200));
    setPageStep(sliderTicks);
    int position = flat ? m_baseTicks / 2
                        : int(qBound(0.0, (minimum + (maximum - minimum) / 2 - m_minBase) / baseWidth, 1.0)
                              * m_baseTicks);
    if (IsEffectivelyInverted())
        position = m_baseTicks - position;
    setSliderPosition(position);
}

int ScrollBar::extent() const
{
    QStyleOptionSlider option;
    option.initFrom(this);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = orientation();
    option.minimum = minimum();
    option.maximum = maximum();
    option.sliderPosition = sliderPosition();
    option.sliderValue = value();
    option.singleStep = singleStep();
    option.pageStep = pageStep();
    option.upsideDown = invertedAppearance();
    // initFrom does not set the orientation flag that styles read.
    if (orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, &option, this);
}
