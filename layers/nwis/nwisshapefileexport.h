#pragma once
// An NWIS collection written as an ESRI shapefile: one point per site of the
// collection (every one, selected or not, shown or not, in number order) at
// its map position, with the site number, the name, latitude, longitude
// and the link to the site's NWIS inventory page (names cut at 255 and links
// at 300 characters, and both held to the 254 bytes of a dBase text field at
// a character's end), and the program's projection beside it, named after
// the shapefile's whole base name.
//
// Library quillmere_nwis. Errors: the failure is shown through
// XMessageSink under the title.

#include "layers/common/xshapefilewriter.h"

#include <QList>
#include <QString>

class ZNWISData;

namespace NWISShapefileExport {

QList<XShapefileWriter::Field> Fields();
// The inventory page of a site on the address of the setting
// "NWIS/InventoryAddress".
QString InventoryLink(const QString& siteId);
bool Write(const ZNWISData& data, const QString& path, const QString& title,
           const QString& projectionFile = XShapefileWriter::ProgramProjectionFile());

} // namespace NWISShapefileExport
