#pragma once
// The frame of a collection's shapefile export: the file dialog, one point
// feature per shown site at its map position with the kind's attribute
// values, the map projection's ".prj" beside it, and the failure warning.
// The files already at the path stay when it fails.

#include "layers/common/xshapefilewriter.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

class QWidget;

namespace XSiteShapefileExport {

// The "Save As Shapefile" file dialog; empty when cancelled or blank.
// Old files of the chosen name are left for the export to replace.
QString AskFileName(QWidget* parent);

// Commits a writer that has not failed yet and reports the failure, if any,
// under the title; true when the shapefile is in place.
bool Finish(XShapefileWriter& writer, XShapefileWriter::Failure failure, const QString& projectionFile,
            const QString& title);

// The records of a map that pass shown (in map order) as a point layer, each
// at the place position(record, &x, &y) gives.
template <typename Map, typename Shown, typename Position, typename Values>
bool WritePointsWhere(const QString& path, const QString& layerName, const QList<XShapefileWriter::Field>& fields,
                      const Map& sites, const Shown& shown, const Position& position, const Values& values,
                      const QString& projectionFile, const QString& title)
{
    XShapefileWriter writer(path);
    XShapefileWriter::Failure failure = writer.Open(layerName, XShapefileWriter::Geometry::Point, fields);
    for (auto it = sites.constBegin(); failure == XShapefileWriter::Failure::None && it != sites.constEnd(); ++it) {
        if (!shown(*it))
            continue;
        double x = 0, y = 0;
        position(*it, &x, &y);
        if (!writer.AddPoint(x, y, values(*it)))
            failure = XShapefileWriter::Failure::Feature;
    }
    return Finish(writer, failure, projectionFile, title);
}

// The shown records of a map (in map order) as a point layer.
template <typename Map, typename Values>
bool WritePoints(const QString& path, const QString& layerName, const QList<XShapefileWriter::Field>& fields,
                 const Map& sites, const Values& values, const QString& projectionFile, const QString& title)
{
    using Record = typename Map::mapped_type;
    return WritePointsWhere(
        path, layerName, fields, sites, [](const Record& site) { return site.IsShown; },
        [](const Record& site, double* x, double* y) {
            *x = site.MapX;
            *y = site.MapY;
        },
        values, projectionFile, title);
}

} // namespace XSiteShapefileExport
