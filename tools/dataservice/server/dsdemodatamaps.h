#pragma once
// The data maps' demo rows, in the default period (Fall 2022): soil and
// soil-gas samples at wells, surface-water samples of water and air at the
// stations, results in two measurement methods with non-detects, two wells
// whose site has no coordinates, and the soil screening level that a new
// user's preferences name (standard 12) for the soil analytes. The water
// samples, production and levels of the rest of the demo lie in that
// period already, as do wells kept in feet, in metres and in a unit the
// conversion table lacks.

#include <QString>

class DsDemoDataMaps
{
public:
    DsDemoDataMaps() = delete;
    // The wells of no location (counted by a map, never drawn).
    static constexpr int FirstUnplacedWellID = 9001;
    static constexpr int UnplacedWells = 2;
    static bool Write(const QString& projectFile, QString* error);
};
