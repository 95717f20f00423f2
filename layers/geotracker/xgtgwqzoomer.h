#pragma once
// The zoomer of the GeoTracker quality chart: a click without a drag picks
// the nearest visible pickable curve (its well goes to the layer), a drag
// zooms and picks nothing, and a right click puts the viewer's computed
// scales back (also while zoomed in) as the new zoom base.
//
// Library quillmere_geotracker.

#include "charts/xscrollzoomer.h"

#include <functional>

class XGTGWQZoomer : public XScrollZoomer
{
    Q_OBJECT
public:
    explicit XGTGWQZoomer(QWidget* canvas);
    ~XGTGWQZoomer() override;

    // The viewer's axis scaling, run on a right click; none: nothing.
    std::function<void()> rescale;

protected:
    void StillClicked(const QPoint& position, Qt::KeyboardModifiers modifiers) override;
    void RightButtonReleased() override;
};
