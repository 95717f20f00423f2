#pragma once
// Date labels of a chart's time axis: the axis carries seconds after the
// reference date-time, the label is the date they fall on ("MM/dd/yyyy").

#include <qwt_scale_draw.h>

#include <QDate>
#include <QDateTime>

class XScaleDraw : public QwtScaleDraw
{
public:
    XScaleDraw();
    ~XScaleDraw() override;

    QwtText label(double value) const override;

    // The date of a time axis value counted from base. Calendar arithmetic
    // (whole days, then the time of day), the same as
    // XUtility::SecondsToDateTime, so a label never slips a day across a
    // daylight-saving change and agrees with the times of records, project
    // periods (milliseconds) and charts counted from 1970 for every date,
    // before 1900 too.
    static QDate LabelDate(const QDateTime& base, double value);

    QDateTime baseDateTime;
};
