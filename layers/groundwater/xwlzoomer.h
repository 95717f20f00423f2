#pragma once
// The zoomer of the water-level chart (and of the time-series viewers that
// keep their right axis with the left one): a plain click picks the nearest
// well curve, Ctrl and Shift store and delete the picked level of the
// selected well (right 16), Alt toggles EDD on the nearest record (right
// 15), a right click returns to the full scales.

#include "charts/xlevelzoomer.h"

#include <QPointer>

class GWLevelModel;
class XStationItem;

class XWLZoomer : public XLevelZoomer
{
    Q_OBJECT
public:
    explicit XWLZoomer(QWidget* canvas, XStationItem* item = nullptr);
    ~XWLZoomer() override;

    // The data table's model whose records an Alt click flags: the level
    // viewer's, which sets it.
    QPointer<GWLevelModel> levelModel;

protected:
    void StillClicked(const QPoint& position, Qt::KeyboardModifiers modifiers) override;
    // The viewer's full scales become the zoom base.
    void RightButtonReleased() override;

private:
    // A still click with modifiers on the selected curve; whether it changed
    // something.
    bool ModifierClick(Qt::KeyboardModifiers modifiers, const QPoint& position);

    XStationItem* m_item = nullptr;
};
