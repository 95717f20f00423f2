#pragma once
// Ticks of a chart's time axis on calendar dates: the axis carries seconds
// after the reference date-time, and its major ticks fall on the first of a
// year (steps of about a year and more), on the first of a month (about a
// month and more), on the first and the sixteenth (about ten days and more)
// or on midnights, however the axis's ends and step fall. The step asked
// for (in seconds) picks the calendar unit and how many of them a step
// spans, rounded up to a count that reads well (1, 2, 5, 10 ... years;
// 1, 2, 3, 4, 6 months; 1, 2, 7 days).

#include <qwt_scale_engine.h>

#include <QDateTime>

class XDateScaleEngine : public QwtLinearScaleEngine
{
public:
    XDateScaleEngine();
    ~XDateScaleEngine() override;

    QwtScaleDiv divideScale(double x1, double x2, int maxMajorSteps, int maxMinorSteps,
                            double stepSize = 0.0) const override;

    // The axis value of a date's midnight, counted from base as the axis's
    // labels count (XScaleDraw::LabelDate).
    static double DateSeconds(const QDateTime& base, const QDate& date);

    QDateTime baseDateTime;
};
