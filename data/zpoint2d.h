#pragma once
// A point of the plane (map coordinates, or longitude and latitude where a
// caller says so).

class ZPoint2D
{
public:
    ZPoint2D() = default;
    ZPoint2D(const ZPoint2D&) = default;
    ZPoint2D& operator=(const ZPoint2D&) = default;
    virtual ~ZPoint2D();

    double x = 0;
    double y = 0;
};
