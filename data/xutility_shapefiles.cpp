// Shapefile export through GDAL/OGR. Map coordinates go out as they are; the
// projection file shipped beside the program says what they are.

#include "data/xmessagesink.h"
#include "data/xutility.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>

namespace {
const char kDriverName[] = "ESRI Shapefile";

void Warn(const QString& text)
{
    XMessageSink::Show(XMessageSink::Warning, text);
}

struct DatasetCloser {
    void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};
using DatasetPtr = std::unique_ptr<GDALDataset, DatasetCloser>;

// Opens a fresh shapefile with one layer and its "Name" field; null after
// telling the user what failed.
DatasetPtr CreateShapefileLayer(const QString& path, const char* layerName, OGRwkbGeometryType type,
                                OGRLayer** layer)
{
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(kDriverName);
    if (!driver) {
        Warn(QStringLiteral("%1 driver not available.\n").arg(QLatin1String(kDriverName)));
        return nullptr;
    }
    XUtility::RemoveShapefileFiles(path);
    // The driver puts off creating the files until the layer; a folder that
    // cannot take them is the data source's failure, not the layer's.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    DatasetPtr dataset(folder.isDir() && folder.isWritable()
                           ? driver->Create(path.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr)
                           : nullptr);
    if (!dataset) {
        Warn(QStringLiteral("Creation of shapefile failed.\n"));
        return nullptr;
    }
    *layer = dataset->CreateLayer(layerName, nullptr, type, nullptr);
    if (!*layer) {
        Warn(QStringLiteral("Layer creation failed.\n"));
        return nullptr;
    }
    OGRFieldDefn field("Name", OFTString);
    field.SetWidth(32);
    if ((*layer)->CreateField(&field, TRUE) != OGRERR_NONE) {
        Warn(QStringLiteral("Field creation failed.\n"));
        return nullptr;
    }
    return dataset;
}

bool AddFeature(OGRLayer* layer, const char* name, const OGRGeometry& geometry)
{
    OGRFeature* feature = OGRFeature::CreateFeature(layer->GetLayerDefn());
    feature->SetField("Name", name);
    feature->SetGeometry(&geometry);
    const bool ok = layer->CreateFeature(feature) == OGRERR_NONE;
    OGRFeature::DestroyFeature(feature);
    if (!ok)
        Warn(QStringLiteral("Failed to create feature in shapefile.\n"));
    return ok;
}

// Closes the data source (which writes the files) and puts the projection
// file beside them, named like the .shp itself so that readers find it.
bool FinishShapefile(DatasetPtr dataset, const QString& path)
{
    dataset.reset();
    XUtility::CopyFile(XUtility::MercatorProjectionFile(), XUtility::ShapefileBasePath(path) + QStringLiteral(".prj"));
    return true;
}
} // namespace

QString XUtility::MercatorProjectionFile()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("mercator_wgs84.prj"));
}

QString XUtility::ShapefileBasePath(const QString& path)
{
    if (path.endsWith(QStringLiteral(".shp"), Qt::CaseInsensitive))
        return path.left(path.size() - 4);
    return path;
}

int XUtility::RemoveShapefileFiles(const QString& path)
{
    static const QStringList companions = {
        QStringLiteral("shp"), QStringLiteral("shx"), QStringLiteral("dbf"), QStringLiteral("prj"),
        QStringLiteral("sbn"), QStringLiteral("sbx"), QStringLiteral("fbn"), QStringLiteral("fbx"),
        QStringLiteral("ain"), QStringLiteral("aih"), QStringLiteral("ixs"), QStringLiteral("mxs"),
        QStringLiteral("atx"), QStringLiteral("cpg"), QStringLiteral("qix")};
    const QFileInfo target(ShapefileBasePath(path));
    const QString base = target.fileName();
    if (base.isEmpty())
        return 0;
    QDir folder = target.absoluteDir();
    // Only base + "." + a companion suffix (or a ".shp.xml" metadata file)
    // belongs to this shapefile: roads.txt or the shapefile roads.final.shp
    // beside roads.shp are other people's files.
    int removed = 0;
    const QStringList names = folder.entryList(QStringList{base + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        if (!name.startsWith(base + QLatin1Char('.'), Qt::CaseInsensitive))
            continue;
        const QString suffix = name.mid(base.size() + 1);
        const bool companion = companions.contains(suffix, Qt::CaseInsensitive)
                               || suffix.compare(QStringLiteral("shp.xml"), Qt::CaseInsensitive) == 0;
        if (companion && folder.remove(name))
            ++removed;
    }
    return removed;
}

bool XUtility::ExportPolylinesToShapefile(const QList<QList<ZPoint2D>>& polylines, const QString& path)
{
    OGRLayer* layer = nullptr;
    DatasetPtr dataset = CreateShapefileLayer(path, "polyline", wkbLineString, &layer);
    if (!dataset)
        return false;
    for (const QList<ZPoint2D>& polyline : polylines) {
        OGRLineString line;
        for (const ZPoint2D& point : polyline)
            line.addPoint(point.x, point.y);
        if (!AddFeature(layer, "polyline", line))
            return false;
    }
    return FinishShapefile(std::move(dataset), path);
}

bool XUtility::ExportPolygonsToShapefile(const ZPolygon2D& polygon, const QString& path)
{
    OGRLayer* layer = nullptr;
    DatasetPtr dataset = CreateShapefileLayer(path, "polygon", wkbPolygon, &layer);
    if (!dataset)
        return false;
    const int vertexCount = polygon.vertices.size();
    for (int part = 0; part < polygon.partStarts.size(); ++part) {
        const int start = polygon.partStarts.at(part);
        const int end = part + 1 < polygon.partStarts.size() ? polygon.partStarts.at(part + 1) : vertexCount;
        // A part index that points outside the vertices has nothing to write.
        if (start < 0 || start >= vertexCount || end <= start || end > vertexCount)
            continue;
        OGRLinearRing ring;
        for (int i = start; i < end; ++i)
            ring.addPoint(polygon.vertices.at(i).x, polygon.vertices.at(i).y);
        ring.addPoint(polygon.vertices.at(start).x, polygon.vertices.at(start).y);
        OGRPolygon shape;
        shape.addRing(&ring);
        if (!AddFeature(layer, "polygon", shape))
            return false;
    }
    return FinishShapefile(std::move(dataset), path);
}
