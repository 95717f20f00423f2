#pragma once
// A point in map coordinates (or in window pixels where the user says so).

class ZPoint2D
{
public:
    ZPoint2D() = default;
    ZPoint2D(double xValue, double yValue) : x(xValue), y(yValue) {}
    virtual ~ZPoint2D();

    double x = 0.0;
    double y = 0.0;
};
