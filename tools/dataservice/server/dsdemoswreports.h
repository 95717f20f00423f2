#pragma once
// The rows the surface-water flow and water-quality reports read in the
// demo project: the flow units 16 "cfs", 19 "MGD" and 81 "m^3/sec" with the
// conversions 16->19 and 16->81; stations 60 (open, flows of types 1, 2
// and 3 with dubious ones, at 00:00 and later on the period's last day,
// samples with every kind of result) and 65 (its samples in water-quality
// access mode 2, which the viewer may not see), and 62 (no flows, no
// samples); two dimensionless analytes (31 and 33, unit ids 63 and 11).

#include <QString>

namespace DsDemoSWReports {

bool Write(const QString& projectFile, QString* error);

} // namespace DsDemoSWReports
