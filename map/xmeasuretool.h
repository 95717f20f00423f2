#pragma once
// What the map's interactor styles and measuring polylines read of the View
// menu's measure tool and tell it: whether measuring is on, which line the
// clicks extend (0 Line, 1 Path), whether its window shows, and the lengths
// to show (metres). The View menu publishes its tool in XMapState.

class XMeasureTool
{
public:
    virtual ~XMeasureTool() = default;
    virtual bool IsMeasuring() const = 0;
    virtual int CurrentTab() const = 0;
    virtual bool IsShown() const = 0;
    virtual void setLineLength(double length) = 0;
    virtual void setPathLength(double length) = 0;
};
