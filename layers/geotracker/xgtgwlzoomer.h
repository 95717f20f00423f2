#pragma once
// The zoomer of the GeoTracker level chart: a click without a drag picks
// the nearest visible pickable curve (FeaturePicked with its well id), a
// drag zooms and picks nothing, a right click has the viewer compute its
// scales anew and makes them the zoom base; the right axis follows the left.
//
// Library quillmere_geotracker.

#include "charts/xlevelzoomer.h"

#include <functional>

class XGTGWLZoomer : public XLevelZoomer
{
    Q_OBJECT
public:
    explicit XGTGWLZoomer(QWidget* canvas);
    ~XGTGWLZoomer() override;

    // The viewer's scale computation, run on a right click.
    std::function<void()> rescaleAxes;

protected:
    void StillClicked(const QPoint& position, Qt::KeyboardModifiers modifiers) override;
    void RightButtonReleased() override;
};
