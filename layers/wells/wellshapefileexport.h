#pragma once
// The shown wells (or baselines) of a collection as an ESRI shapefile: one feature per
// well at its map position, 24 attribute fields in the user's length unit,
// and the map projection's ".prj" beside it. Failures are reported through
// the message sink; the files already at the path stay when it fails.

#include "layers/common/xsiteshapefileexport.h"

#include <QList>
#include <QString>

class QWidget;
class ZStationData;

class WellShapefileExport
{
public:
    WellShapefileExport() = delete;

    // The "Save As Shapefile" file dialog; empty when cancelled or blank.
    // Old files of the chosen name are left for the export to replace.
    static QString AskFileName(QWidget* parent);
    // The layer's fields, in file order.
    static QList<XShapefileWriter::Field> Fields();
    // Writes the wells whose shown flag is set, in the collection's order.
    static bool Write(const ZStationData& data, const QString& path,
                      const QString& projectionFile = XShapefileWriter::ProgramProjectionFile());
    // The shown baselines as a line shapefile, one feature per baseline with
    // the text field "Name" ("polyline").
    static bool WriteBaselines(const ZStationData& data, const QString& path,
                               const QString& projectionFile = XShapefileWriter::ProgramProjectionFile());
};
