#pragma once
// What both NWIS viewers do alike with their chart: a site's series turned
// into curves in the site's style of the viewer's quantity (the level or
// the flow style group), the curves of the shown sites, the black curves of
// the picked site when it is not selected, the curves found, removed and
// brought to the front by site, and the axis scales of the chart options
// (WLAxisScales' level rule; the depth below land surface, parameter
// "72019", runs downward). A viewer keeps one and hands its interface's
// operations to it.
//
// Sample x values are seconds after the reference date-time, y the value
// times the display unit's factor; missing values are left out (a value
// that is no number is counted once per series in the run-time log).
//
// Library quillmere_nwis. Errors: nothing throws.

#include "layers/nwis/nwisdisplayunits.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>

class NWISTimeSeries;
class XNWISViewer;
class XPlotCurve;

class XNWISSeriesCurves
{
public:
    XNWISSeriesCurves(XNWISViewer* viewer, NWISDisplayUnits::Quantity quantity);

    XPlotCurve* AddCurves(const QString& siteId);
    void PlotShownSites(bool replot);
    void PlotPickedSiteCurve(const QString& siteId);
    void PlotPickedManualCurve(const QString& siteId);
    XPlotCurve* FindSiteCurve(const QString& siteId, bool includeManual) const;
    XPlotCurve* FindManualCurve(const QString& siteId) const;
    void RemoveCurves(const QString& siteId);
    void RemoveCurvesOfSites(const QStringList& siteIds);
    bool BringCurvesToFront(const QString& siteId);
    void Replot();
    void RescaleAndReplot();
    void RescaleAndRefresh();
    void Rescale();

    // The measured values of the series as chart samples.
    static QVector<QPointF> Samples(const NWISTimeSeries& series, double factor);
    // A statistic code as a number; text that is none counts as 0.
    static int CodeNumber(const QString& code);

private:
    double Factor();
    // The picked site's black curve of the series kind, when the site has one.
    void PlotPickedCurve(const QString& siteId, int kind);

    XNWISViewer* m_viewer;
    NWISDisplayUnits::Quantity m_quantity;
    bool m_toldMissingFactor = false;
};
