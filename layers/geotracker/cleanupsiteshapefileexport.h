#pragma once
// The point shapefiles of the cleanup-site layers: layer "site" without a
// reference system, one feature per site at its map position (EnviroStor:
// every site with 16 fields; GeoTracker: the sites its display type shows,
// 12 fields), texts cut to their field widths, "Link" the site's profile
// page, the map projection's ".prj" beside it under the file's full base
// name. Old files give way only to complete new ones; every failure goes to
// the user.
//
// Library quillmere_geotracker.

#include "layers/common/xshapefilewriter.h"

#include <QList>
#include <QString>

class ZESSite;
class ZGTSite;

namespace CleanupSiteShapefileExport {

QList<XShapefileWriter::Field> EnviroStorFields();
QList<XShapefileWriter::Field> GeoTrackerFields();

bool Write(const ZESSite& data, const QString& path, const QString& title,
           const QString& projectionFile = XShapefileWriter::ProgramProjectionFile());
bool Write(const ZGTSite& data, const QString& path, const QString& title,
           const QString& projectionFile = XShapefileWriter::ProgramProjectionFile());

} // namespace CleanupSiteShapefileExport
