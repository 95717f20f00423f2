#pragma once
// Date labels of a chart's time axis: the axis carries seconds after the
// reference date-time, the label is the date they fall on ("MM/dd/yyyy").
// With spaced labels (XScaleDraw::spacedLabels, XSpacedScaleDraw for
// numbers) an axis whose ticks lie closer than its labels are long keeps
// every tick and labels only every k-th, k the least that keeps neighbouring
// labels apart, counted from the first tick.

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
    // Whether the label of the major tick at value is drawn when labels
    // are spaced: its index among the major ticks is a multiple of the
    // least k whose k tick spaces hold the longest label and a gap.
    static bool SpacedLabelShown(const QwtScaleDraw& draw, const QFont& font, double value);

    QDateTime baseDateTime;
    bool spacedLabels = false;

protected:
    void drawLabel(QPainter* painter, double value) const override;
};

// Number labels, spaced as above.
class XSpacedScaleDraw : public QwtScaleDraw
{
public:
    XSpacedScaleDraw();
    ~XSpacedScaleDraw() override;

protected:
    void drawLabel(QPainter* painter, double value) const override;
};
