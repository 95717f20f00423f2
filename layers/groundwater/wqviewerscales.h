#pragma once
// The arithmetic of the groundwater water-quality viewer that needs no
// widget: the analyte-list query over the listed wells, the left-axis
// caption of an analyte's unit, the results a curve takes under the method
// and dubious choices, and the time and left axes with the 100-day minimum
// and the analyte's reversal.

#include "charts/wlaxisscales.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

class GWQRecord;
class chartOptions;

namespace WQViewerScales {

// The analytes with results at the wells: a table variable filled with one
// INSERT per id, then the analytes joined through the results and samples.
// Ids that are not integers are left out; currentWell (when an integer)
// joins the list after the others, also when it is one of them.
QString AnalyteListSql(const QStringList& wellIds, const QString& currentWell);

// "Concentration [mg/L]" and the like for the analyte's unit id.
QString UnitCaption(int unitId, const QString& abbreviation);

// The results of the method (all for "0") and, without showDubious, those
// not dubious: (sample time / 1000, value), -999999 at 0; their record ids
// in sampleIds.
QVector<QPointF> ResultPoints(const QList<GWQRecord>& records, const QString& methodId, bool showDubious,
                              std::vector<int>* sampleIds);

// The level chart's ranges with the time axis at least 100 days long in
// every time mode; with reverse (and no user-defined left range) the left
// axis runs from the upper bound down (yMin > yMax).
WLAxisScales::Axes QualityAxes(chartOptions& options, double periodStart, double periodEnd,
                               const QRectF& periodData, const QRectF& allData, bool reverse);

} // namespace WQViewerScales
