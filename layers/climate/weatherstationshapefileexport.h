#pragma once
// The shown stations of a weather-station collection as an ESRI shapefile:
// layer "station", one point per station at its map position (not where a
// spread around the pick happens to draw it), 16 attribute fields, and the
// map projection's ".prj" beside it under the shapefile's full base name.
// Failures are reported through the message sink; the files already at the
// path stay when it fails.

#include "layers/common/xsiteshapefileexport.h"

#include <QList>
#include <QString>

class ZWeatherStation;

class WeatherStationShapefileExport
{
public:
    WeatherStationShapefileExport() = delete;

    // The layer's fields, in file order.
    static QList<XShapefileWriter::Field> Fields();
    // Writes the stations whose shown flag is set, in the collection's order.
    static bool Write(const ZWeatherStation& data, const QString& path, const QString& title,
                      const QString& projectionFile = XShapefileWriter::ProgramProjectionFile());
};
