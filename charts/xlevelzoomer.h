#pragma once
// The zoomer of the level charts, whose right axis repeats the left one:
// after every rescale the right axis takes the left axis's bounds and step.

#include "charts/xscrollzoomer.h"

class XLevelZoomer : public XScrollZoomer
{
    Q_OBJECT
public:
    explicit XLevelZoomer(QWidget* canvas);
    ~XLevelZoomer() override;

protected:
    void rescale() override;
};
