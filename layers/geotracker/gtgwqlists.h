#pragma once
// The two list batches of the GeoTracker quality viewer: the parameters
// (analytes) and the units of one parameter that the results of a set of
// wells hold. The wells go into a table variable: the selected wells' ids
// as the integers the layer holds, the current well's id text as a quoted
// literal; the parameter enters as a quoted literal. Nothing else of
// outside input enters the text.
//
// Library quillmere_geotracker.

#include <QList>
#include <QString>

namespace GTGWQLists {

// The distinct analytes of the wells' results.
QString AnalyteSql(const QList<qint32>& wellIds, const QString& currentWellId);
// The distinct units of the analyte's results of the wells; empty (nothing
// to send) for an empty analyte.
QString UnitSql(const QList<qint32>& wellIds, const QString& currentWellId, const QString& analyte);

} // namespace GTGWQLists
