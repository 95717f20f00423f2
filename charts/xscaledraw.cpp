/*
 * Turns axis values into date labels and thins out labels that would collide. The label text comes
 * from LabelDate, while both drawLabel overrides ask the static SpacedLabelShown before letting
 * Qwt draw. That test stores nothing: it measures the major ticks again for each label, so it
 * follows a changed font or scale at once.
 */
#include "charts/xscaledraw.h"

#include "data/xutility.h"

#include <qwt_scale_map.h>
#include <qwt_text.h>

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr qint64 kSecondsPerDay = 86400;
}

XScaleDraw::XScaleDraw() : baseDateTime(XUtility::ReferenceDateTime()) {}

XScaleDraw::~XScaleDraw() = default;

QDate XScaleDraw::LabelDate(const QDateTime& base, double value)
{
    // Gives a null date, whose text is empty, instead of converting an infinity or NaN to an
    // integer.
    if (!std::isfinite(value))
        return QDate();
    // Whole days down (floor, not toward zero: -0.5 s is the last second of
    // the day before), the rest moves the time of day.
    qint64 days = qint64(std::floor(value / kSecondsPerDay));
    const qint64 rest = qint64(value - double(days * kSecondsPerDay));
    // The sum stays below two days, so it carries at most one: with a base at 18:00 (64800 s) and
    // a rest of 30000 s, 94800 / 86400 adds 1 and the label shows the next day.
    const qint64 timeOfDay = QTime(0, 0).secsTo(base.time()) + rest;
    days += timeOfDay / kSecondsPerDay;
    return base.date().addDays(days);
}

QwtText XScaleDraw::label(double value) const
{
    return QwtText(LabelDate(baseDateTime, value).toString(QStringLiteral("MM/dd/yyyy")));
}

bool XScaleDraw::SpacedLabelShown(const QwtScaleDraw& draw, const QFont& font, double value)
{
    const QList<double> ticks = draw.scaleDiv().ticks(QwtScaleDiv::MajorTick);
    if (ticks.size() < 2)
        return true;
    const bool horizontal = draw.orientation() == Qt::Horizontal;
    const QwtScaleMap& map = draw.scaleMap();
    double longest = 0;
    double spacing = -1;
    int index = -1;
    double nearest = 0;
    for (int i = 0; i < ticks.size(); ++i) {
        const QSizeF size = draw.labelSize(font, ticks.at(i));
        longest = std::max(longest, horizontal ? size.width() : size.height());
        if (i > 0) {
            // Calendar ticks are not evenly spaced: the closest two count.
            const double apart = std::abs(map.transform(ticks.at(i)) - map.transform(ticks.at(i - 1)));
            spacing = spacing < 0 ? apart : std::min(spacing, apart);
        }
        const double off = std::abs(ticks.at(i) - value);
        // The value is matched to its nearest tick, so no exact floating-point match is needed.
        if (index < 0 || off < nearest) {
            index = i;
            nearest = off;
        }
    }
    if (!(spacing > 0))
        return true;
    const QFontMetricsF metrics(font);
    const double gap = horizontal ? 2 * metrics.averageCharWidth() : 0.5 * metrics.height();
    // With a longest label of 60 pixels, a gap of 10 and ticks 25 apart, 70 / 25 rounds up to 3,
    // so ticks 0, 3, 6 and so on are labelled.
    const int every = std::max(1, int(std::ceil((longest + gap) / spacing)));
    return index % every == 0;
}

void XScaleDraw::drawLabel(QPainter* painter, double value) const
{
    if (spacedLabels && !SpacedLabelShown(*this, painter->font(), value))
        return;
    QwtScaleDraw::drawLabel(painter, value);
}

XSpacedScaleDraw::XSpacedScaleDraw() = default;

XSpacedScaleDraw::~XSpacedScaleDraw() = default;

void XSpacedScaleDraw::drawLabel(QPainter* painter, double value) const
{
    if (!XScaleDraw::SpacedLabelShown(*this, painter->font(), value))
        return;
    QwtScaleDraw::drawLabel(painter, value);
}
