#pragma once
// The GeoTracker level chart: the layer's level chart options on it (the
// unit of the stored left-axis title fixed to the user's unit system and
// written back), dates along the bottom axis, the stored scales, and its
// zoomer, whose curve picks reach the layer item.
//
// Library quillmere_geotracker.

#include "charts/xtimeseriesplot.h"

class XGTGWLZoomer;
class XGTWellItem;
class chartOptions;

class XGTGWLPlot : public XTimeSeriesPlot
{
    Q_OBJECT
public:
    XGTGWLPlot(QWidget* parent, XGTWellItem* item);
    ~XGTGWLPlot() override;

    XGTWellItem* Item() const { return m_item; }
    XGTGWLZoomer* Zoomer() const;

    // "[ft]" becomes "[m]" in unit system 2 and "[m]" becomes "[ft]"
    // otherwise, whatever their case.
    static QString UnitFixedTitle(const QString& title);

private:
    XGTWellItem* m_item = nullptr;
};
