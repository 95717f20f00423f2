#include "charts/xscaledraw.h"

#include "data/xutility.h"

#include <qwt_text.h>

#include <cmath>

namespace {
constexpr qint64 kSecondsPerDay = 86400;
}

XScaleDraw::XScaleDraw() : baseDateTime(XUtility::ReferenceDateTime()) {}

XScaleDraw::~XScaleDraw() = default;

QDate XScaleDraw::LabelDate(const QDateTime& base, double value)
{
    if (!std::isfinite(value))
        return QDate();
    // Whole days down (floor, not toward zero: -0.5 s is the last second of
    // the day before), the rest moves the time of day.
    qint64 days = qint64(std::floor(value / kSecondsPerDay));
    const qint64 rest = qint64(value - double(days * kSecondsPerDay));
    const qint64 timeOfDay = QTime(0, 0).secsTo(base.time()) + rest;
    days += timeOfDay / kSecondsPerDay;
    return base.date().addDays(days);
}

QwtText XScaleDraw::label(double value) const
{
    return QwtText(LabelDate(baseDateTime, value).toString(QStringLiteral("MM/dd/yyyy")));
}
