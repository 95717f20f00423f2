#pragma once
// The date arithmetic of the animation toolbar: how a displayed period is cut
// at a slider date for each time-step length, how one step forward or
// backward moves it, and where a date sits on the slider. Plain values, no
// widgets, so the rules can be checked on their own.

#include <QDate>

namespace TimeSteps {

// Time-step list indexes, as documents and the application state keep them.
enum Length { Day = 0, Month = 1, Quarter = 2, SixMonth = 3, Year = 4, FiveYear = 5, Decade = 6 };

struct Range
{
    QDate from;
    QDate to;
};

// The last day of the month that lies `months` after the month of date.
QDate LastDayOfMonthAfter(const QDate& date, int months);

// The start of the step that holds date (what the slider's tip shows).
QDate SnapToStep(const QDate& date, int step);

// The period cut at slider date d within the project period [p0, p1].
Range CutAtDate(const QDate& d, int step, const QDate& p0, const QDate& p1);

// One step from the displayed from. False, with *range untouched, when the
// step would leave the project period; *atEnd tells a forward step that was
// shortened to end at p1 (the play then stops after it).
bool StepForward(const QDate& from, int step, const QDate& p1, Range* range, bool* atEnd);
bool StepBackward(const QDate& from, int step, const QDate& p0, Range* range);

// Slider position of a date in [p0, p1] on a slider from minimum to maximum
// (not clamped; the slider clamps). A period of one day has no scale: every
// date sits at the minimum.
int SliderValue(const QDate& date, const QDate& p0, const QDate& p1, int minimum, int maximum);
// The date of a slider value; p0 for a period of one day.
QDate SliderDate(int value, const QDate& p0, const QDate& p1, int minimum, int maximum);

} // namespace TimeSteps
