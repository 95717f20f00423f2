#pragma once
// The point shapefiles of the monitoring-well and permitted-tank layers:
// layer "site" without a reference system, one feature per well (key order)
// or facility (list order) at its drawn map position, texts cut to their
// field widths, the wells' "Link" their encoded GeoTracker report page; the
// map projection's ".prj" beside it under the file's full base name. Old
// files give way only to complete new ones; every failure goes to the user.
//
// Library quillmere_geotracker.

#include "layers/common/xshapefilewriter.h"

#include <QList>
#include <QString>

class ZGTUST;
class ZGTWells;

namespace GTWellShapefileExport {

QList<XShapefileWriter::Field> WellFields();
QList<XShapefileWriter::Field> TankFields();

bool Write(const ZGTWells& data, const QString& path, const QString& title,
           const QString& projectionFile = XShapefileWriter::ProgramProjectionFile());
bool Write(const ZGTUST& data, const QString& path, const QString& title,
           const QString& projectionFile = XShapefileWriter::ProgramProjectionFile());

// The file dialog, then the export under the wait cursor.
template <typename Data>
void Export(const Data* data);

} // namespace GTWellShapefileExport
