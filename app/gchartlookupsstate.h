#pragma once
// The QCustomPlot charts' view of the application state: the measurement
// methods of the project (with "0" for "All"), the map's grab cursor, and
// the upper limit of an analyte in the water-quality standard of the user's
// preferences. Read when asked.

#include "app/gsubsystemstate.h"
#include "charts/xchartlookups.h"

class GChartLookupsState : public XChartLookups, public GSubsystemState
{
public:
    explicit GChartLookupsState(GAppData& app);
    ~GChartLookupsState() override;

    QMap<QString, QString> MeasurementMethods() const override;
    QCursor GrabCursor() const override;
    double WQStandardThreshold(int analyteId) const override;
};
