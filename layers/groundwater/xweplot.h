#pragma once
// The chart of the well-efficiency viewer: overall efficiency on the left
// axis, the current well's profile on the right axis, and a zoomer whose
// right-button release resets the view with the profile drawn again; it
// picks without modifier clicks and keeps the right axis as the viewer
// scaled it.

#include "charts/xscrollzoomer.h"
#include "charts/xtimeseriesplot.h"

#include <functional>

class XStationItem;

class XWEZoomer : public XScrollZoomer
{
    Q_OBJECT
public:
    explicit XWEZoomer(QWidget* canvas);
    ~XWEZoomer() override;

    // Run on a right-button release before the base handling: the viewer
    // rescales, makes the result the zoom base and redraws its profile.
    std::function<void()> resetView;

    bool eventFilter(QObject* watched, QEvent* event) override;
};

class XWEPlot : public XTimeSeriesPlot
{
    Q_OBJECT
public:
    XWEPlot(QWidget* parent, XStationItem* item);
    ~XWEPlot() override;

    // The plot's own layout first; then the efficiency viewer's current well
    // profile again at the zoom rectangle's new right edge.
    void updateLayout() override;

private:
    XStationItem* m_item = nullptr;
};
