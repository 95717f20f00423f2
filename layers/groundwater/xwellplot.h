#pragma once
// The chart of a groundwater viewer: its look from one of the collection's
// chart options with the right axis of the well profile (DressChart), the
// zoomer's picks to the collection item, and after each new layout the
// viewer's current-well profile again at the zoom rectangle's right edge,
// before the plot's own layout; nothing while the viewer is destroyed.

#include "charts/xtimeseriesplot.h"
#include "layers/wells/xstationwindows.h"

#include <QString>

class XScrollZoomer;
class XStationItem;
class ZStationData;
class chartOptions;

class XWellPlot : public XTimeSeriesPlot
{
    Q_OBJECT
public:
    ~XWellPlot() override;

    void updateLayout() override;

protected:
    // viewer: the collection's window kind the chart belongs to.
    XWellPlot(QWidget* parent, XStationItem* item, XStationWindows::Viewer viewer);

    // The look from the collection's options (blank ones without a
    // collection) and the zoomer; the bottom and left titles in the font.
    void Dress(chartOptions ZStationData::*options, XScrollZoomer* zoomer,
               const QString& font = QStringLiteral("Arial"));

    XStationItem* m_item = nullptr;

private:
    XStationWindows::Viewer m_viewer;
};
