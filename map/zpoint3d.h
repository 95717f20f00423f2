#pragma once
// A label or symbol position: map x and y, and z, the drawing depth of the
// layer.

class ZPoint3D
{
public:
    ZPoint3D() = default;
    ZPoint3D(double xValue, double yValue, double zValue) : x(xValue), y(yValue), z(zValue) {}
    virtual ~ZPoint3D();

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
