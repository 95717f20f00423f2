#pragma once
// The rows the groundwater chart window's production bars and well profile
// read in the demo project: production of well 9 straddling month, quarter
// and water-year boundaries, with a one-second record and a reversed one;
// well 2902 without a depth but with screens; well 2903 without a
// ground-surface elevation. (Wells 3, 6 and 9 carry depths, screens,
// sustainability and pumping depths already.)

#include <QString>

namespace DsDemoGwProfile {

bool Write(const QString& projectFile, QString* error);

} // namespace DsDemoGwProfile
