#pragma once
// The demo's weather stations and GeoTracker wells, generated from a fixed
// seed: five stations with daily values of three data types over thirty
// years into "Climate", and four GeoTracker wells with quarterly levels and
// sampling results of a few analytes into "geotracker3".

#include <QDate>
#include <QString>
#include <QStringList>

class DsDemoClimate
{
public:
    DsDemoClimate() = delete;

    static constexpr int StationCount = 5;
    // Daily values from FirstDay up to and including LastDay, per station
    // and data type.
    static QDate FirstDay();
    static QDate LastDay();
    // Precipitation, snow depth, and average temperature, a type whose
    // flagged values (CInt2 = 1) the program drops.
    static constexpr int DataTypes[] = {1, 2, 6};
    static QString LastUpdate() { return QStringLiteral("2024-01-02 06:00:00"); }

    static constexpr int GeoTrackerWellCount = 4;
    static constexpr int GeoTrackerLevelsPerWell = 80;
    static constexpr int GeoTrackerSamplesPerAnalyte = 24;
    // The analytes sampled in every GeoTracker well.
    static QStringList GeoTrackerAnalytes();

    static bool WriteClimate(const QString& climateFile, unsigned seed, QString* error);
    static bool WriteGeoTracker(const QString& geotrackerFile, unsigned seed, QString* error);
};
