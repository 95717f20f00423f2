#pragma once
// One vertex (or half-way handle) of a cross-section baseline: the well it
// sits on (0 for none) and its map position.

class ZVertex2D
{
public:
    ZVertex2D() = default;
    ZVertex2D(int well, double xValue, double yValue) : wellId(well), x(xValue), y(yValue) {}

    int wellId = 0;
    double x = 0.0;
    double y = 0.0;
};
