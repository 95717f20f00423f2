#pragma once
// Shapefiles written and read through GDAL/OGR, the reference the readers
// are compared with: a layer of geometries given as WKT (an empty text is a
// feature without geometry), optionally with a table of text, integer,
// real, date and logical fields, in UTF-8 with its ".cpg".

#include <QList>
#include <QString>
#include <QStringList>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <memory>

namespace ogrshapes {

// The fields every attribute fixture has, in this order.
inline QStringList FieldNames()
{
    return {QStringLiteral("NAME"), QStringLiteral("COUNT"), QStringLiteral("VALUE"), QStringLiteral("SAMPLED"),
            QStringLiteral("ACTIVE")};
}

// Record i's values as written: a text with non-ASCII letters, an integer,
// a real, a date and a logical.
inline QString NameOf(int i)
{
    static const QStringList names{QStringLiteral("Bärenbach"), QStringLiteral("Río Frío"),
                                   QStringLiteral("Łąka"), QStringLiteral("plain"), QStringLiteral("Øvre Ås")};
    return names.at(i % names.size()) + QString::number(i);
}
inline int CountOf(int i) { return i * 37 - 500; }
inline double ValueOf(int i) { return i * 1.25 - 3.5 + (i % 3) * 1e-4; }
inline int YearOf(int i) { return 1990 + i % 30; }
inline bool ActiveOf(int i) { return i % 3 != 0; }

struct DatasetCloser
{
    void operator()(GDALDataset* set) const { GDALClose(set); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetCloser>;

inline GDALDriver* Driver()
{
    if (GetGDALDriverManager()->GetDriverCount() == 0)
        GDALAllRegister();
    return GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
}

// Writes path (".shp") with one feature per WKT text; false when OGR
// refuses any of it.
inline bool Write(const QString& path, OGRwkbGeometryType type, const QStringList& wkts, bool withFields)
{
    GDALDriver* driver = Driver();
    if (!driver)
        return false;
    Dataset set(driver->Create(path.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!set)
        return false;
    char** options = CSLSetNameValue(nullptr, "ENCODING", "UTF-8");
    OGRLayer* layer = set->CreateLayer("fixture", nullptr, type, options);
    CSLDestroy(options);
    if (!layer)
        return false;
    if (withFields) {
        OGRFieldDefn name("NAME", OFTString);
        name.SetWidth(40);
        OGRFieldDefn count("COUNT", OFTInteger);
        OGRFieldDefn value("VALUE", OFTReal);
        value.SetWidth(24);
        value.SetPrecision(6);
        OGRFieldDefn sampled("SAMPLED", OFTDate);
        OGRFieldDefn active("ACTIVE", OFTInteger);
        active.SetSubType(OFSTBoolean);
        for (OGRFieldDefn* field : {&name, &count, &value, &sampled, &active})
            if (layer->CreateField(field) != OGRERR_NONE)
                return false;
    }
    for (int i = 0; i < wkts.size(); ++i) {
        std::unique_ptr<OGRFeature, void (*)(OGRFeature*)> feature(OGRFeature::CreateFeature(layer->GetLayerDefn()),
                                                                   OGRFeature::DestroyFeature);
        if (!wkts.at(i).isEmpty()) {
            OGRGeometry* geometry = nullptr;
            const QByteArray wkt = wkts.at(i).toLatin1();
            if (OGRGeometryFactory::createFromWkt(wkt.constData(), nullptr, &geometry) != OGRERR_NONE)
                return false;
            feature->SetGeometryDirectly(geometry);
        }
        if (withFields) {
            feature->SetField("NAME", NameOf(i).toUtf8().constData());
            feature->SetField("COUNT", CountOf(i));
            feature->SetField("VALUE", ValueOf(i));
            feature->SetField("SAMPLED", YearOf(i), 1 + i % 12, 1 + i % 28);
            feature->SetField("ACTIVE", ActiveOf(i) ? 1 : 0);
        }
        if (layer->CreateFeature(feature.get()) != OGRERR_NONE)
            return false;
    }
    return true;
}

inline Dataset Open(const QString& path)
{
    Driver();
    return Dataset(static_cast<GDALDataset*>(
        GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr)));
}

// A point of a shape as compared: x, y and, where the type has them, z and m
// (NaN where not).
struct Vertex
{
    double x, y, z, m;
    bool operator==(const Vertex& o) const
    {
        const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
        return x == o.x && y == o.y && same(z, o.z) && same(m, o.m);
    }
    bool operator<(const Vertex& o) const
    {
        if (x != o.x)
            return x < o.x;
        if (y != o.y)
            return y < o.y;
        return false;
    }
};
using Part = QList<Vertex>;

inline void AddCurve(const OGRSimpleCurve* curve, QList<Part>& parts)
{
    Part part;
    for (int i = 0; i < curve->getNumPoints(); ++i)
        part.append({curve->getX(i), curve->getY(i), curve->Is3D() ? curve->getZ(i) : NAN,
                     curve->IsMeasured() ? curve->getM(i) : NAN});
    parts.append(part);
}

// The parts of an OGR geometry: each point alone, each line, each ring.
inline void AddParts(const OGRGeometry* geometry, QList<Part>& parts)
{
    if (!geometry)
        return;
    switch (wkbFlatten(geometry->getGeometryType())) {
    case wkbPoint: {
        const auto* p = geometry->toPoint();
        parts.append(Part{{p->getX(), p->getY(), p->Is3D() ? p->getZ() : NAN, p->IsMeasured() ? p->getM() : NAN}});
        break;
    }
    case wkbLineString:
        AddCurve(geometry->toLineString(), parts);
        break;
    case wkbPolygon:
        for (const OGRLinearRing* ring : *geometry->toPolygon())
            AddCurve(ring, parts);
        break;
    case wkbMultiPoint:
    case wkbMultiLineString:
    case wkbMultiPolygon:
    case wkbGeometryCollection:
        for (const OGRGeometry* member : *geometry->toGeometryCollection())
            AddParts(member, parts);
        break;
    default:
        break;
    }
}

} // namespace ogrshapes
