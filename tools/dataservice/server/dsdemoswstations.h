#pragma once
// The demo's larger set of surface-water stations for choosing stations by
// filter: 2,500 stations after the first 40, of three types and three
// groups, in four counties of two states, most without any series so the
// program starts quickly; a few hold flows and samples inside and outside
// the default time period (fall 2022). Station FirstID has no name,
// FirstID + 1 no coordinates, and FirstID + 2 a name holding "~~".

#include <QString>

namespace DsDemoSWStations {

constexpr int FirstID = 41;
constexpr int LastID = 2540;
// Every DataEvery-th station has flows and samples: in the default period
// on the even ones of those, else in 2019 only.
constexpr int DataEvery = 50;

bool Write(const QString& projectFile, unsigned seed, QString* error);

} // namespace DsDemoSWStations
