#pragma once
// The on-map legend settings of a data object.

#include "data/zpoint2d.h"

#include <QImage>
#include <QString>
#include <QtGlobal>

class LogoData
{
public:
    LogoData();
    LogoData(const LogoData&) = default;
    LogoData& operator=(const LogoData&) = default;
    virtual ~LogoData();

    // The width slider scales the legend: going from w1 to w2 multiplies the
    // legend's width by w2 / w1. A width of 0 has nothing to scale from.
    void SetWidth(qint32 newWidth);
    // What the settings panes' "Reset Legend" button restores.
    void Reset();

    QString text;
    QImage image;
    ZPoint2D position{6.0, 50.0};
    ZPoint2D size{200.0, 200.0};
    double opacity = 85.0;
    qint32 width = 20;
    bool visible = false;
    bool flag2 = true;
    bool flag3 = true;
};
