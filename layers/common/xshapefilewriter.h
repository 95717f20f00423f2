#pragma once
// Writes one ESRI shapefile through GDAL/OGR so that a failed export never
// costs the user the files already there: the new shapefile is written in a
// temporary folder beside the target and moves over the old files only once
// it is complete. The process's current folder is never changed.
//
// Open, then Add each feature, then Commit; a writer destroyed before
// Commit leaves the target as it was.

#include "data/zpoint2d.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class XShapefileWriter
{
public:
    enum class FieldType { String, Integer, Real };
    struct Field
    {
        QString name;
        FieldType type;
        int width; // 0: the driver's default
    };
    enum class Geometry { Point, LineString, Polygon };
    enum class Failure { None, NoDriver, Creation, Layer, Field, Feature, Replace };

    // path: the shapefile to write; ".shp" is added when it ends otherwise.
    explicit XShapefileWriter(const QString& path);
    ~XShapefileWriter();
    XShapefileWriter(const XShapefileWriter&) = delete;
    XShapefileWriter& operator=(const XShapefileWriter&) = delete;

    QString Path() const { return m_path; }

    // The data source, its one layer and the fields, in order. Text values
    // go into the file as UTF-8; a text field is at most 254 bytes wide, what
    // a dBase field holds (the driver cuts longer text at a character's end).
    Failure Open(const QString& layerName, Geometry geometry, const QList<Field>& fields);
    // One feature; values in field order (missing ones stay unset).
    bool AddPoint(double x, double y, const QVariantList& values);
    bool AddLineString(const QList<ZPoint2D>& points, const QVariantList& values);
    // One ring as given (the caller closes it by repeating the first point).
    bool AddPolygon(const QList<ZPoint2D>& ring, const QVariantList& values);
    // Closes the data source, copies projectionFile (when it exists) as the
    // shapefile's ".prj", and puts the new files in place of every old file
    // of the target's name.
    Failure Commit(const QString& projectionFile);

    // The warning shown for a failure ("" for None).
    static QString Message(Failure failure);
    // Shows that warning through the message sink under the title; nothing
    // for None.
    static void Report(Failure failure, const QString& title);
    // "mercator_wgs84.prj" in the program's folder: the map projection.
    static QString ProgramProjectionFile();
    // The files a new shapefile of that path replaces: its base name with
    // every shapefile companion suffix, and "*.shp.xml" metadata.
    static QStringList CompanionFiles(const QString& shpPath);

private:
    struct Private;
    std::unique_ptr<Private> d;
    QString m_path;
};
