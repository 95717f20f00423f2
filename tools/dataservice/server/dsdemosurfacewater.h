#pragma once
// Who may see which surface-water station and station sample in the demo
// project, and the stations' flow network. Derived from the station ids
// alone, so the generated station rows stay as they were:
//   stations in access modes 1, 2 and 3 (id % 3 = 0, 1, 2) and water-quality
//   modes 1 to 3, owned by organisations 1 and 2, their data tracked by
//   different users, some granted to a user one by one;
//   user 1 (admin, organisation 1): rights 41, 43 and 203
//   user 2 (demo, organisation 1): rights 43, 44, 203 and 204 (every station)
//   user 3 (viewer, organisation 2): rights 42 and 204
//   user 4 (former, organisation 1): none of them;
//   station samples tracked (data type 104) by members of each
//   organisation, and samples of data that belong to a project.

#include <QString>

namespace DsDemoSurfaceWater {

bool Write(const QString& projectFile, QString* error);

} // namespace DsDemoSurfaceWater
