#pragma once
// The shown stations of a surface-water station collection as an ESRI
// shapefile: layer "station", one point per station at its map position in
// key order, seven text and number fields, and the map projection's ".prj"
// named after the shapefile. Failures are reported through the message
// sink; the files already at the path stay when it fails.

#include "layers/common/xsiteshapefileexport.h"

#include <QList>
#include <QString>

class ZSWStationData;

namespace SWStationShapefileExport {

// The layer's fields, in file order.
QList<XShapefileWriter::Field> Fields();
// Writes the stations whose shown flag is set.
bool Write(const ZSWStationData& data, const QString& path,
           const QString& projectionFile = XShapefileWriter::ProgramProjectionFile());

} // namespace SWStationShapefileExport
