#pragma once
// A position with a fourth value. Rotated labels keep their rotation there, in
// degrees counter-clockwise about the z axis through the label's anchor.

class ZPoint4D
{
public:
    ZPoint4D() = default;
    ZPoint4D(double xValue, double yValue, double zValue, double wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue)
    {
    }
    virtual ~ZPoint4D();

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 0.0;
};
