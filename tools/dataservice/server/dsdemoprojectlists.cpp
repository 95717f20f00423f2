/*
 * Fills the tables behind a project's map lists and writes the files those rows point to: tile
 * servers, base-map choices, aerial photographs, shapefiles, grid types and unit factors. Write
 * takes an open database and sends its rows through Insert, while WriteShapefile makes the
 * shapefiles from lists of Shape. Shared rows come first, then the rows of each project, then
 * extra layers for the first project alone. Ids are handed out by counters that run on across
 * projects, so the order of the blocks decides the numbering. Write starts no transaction and
 * returns at the first failure; rows inserted by then are left to the caller.
 */
#include "dsdemoprojectlists.h"

#include <QDate>
#include <QDir>
#include <QPointF>
#include <QFile>
#include <QUuid>
#include <QVariant>
#include <QtEndian>
#include <QDate>
#include <QFileInfo>

#include "dsaerialtiles.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <sqlite3.h>

#include <cmath>
#include <memory>

namespace {

// A point of UTM zone 10 north (NAD83) in the program's map coordinates
// (Mercator on WGS 84), in place.
bool UtmToMap(double* x, double* y)
{
    // The traditional axis order keeps x as the easting and y as the northing, whatever order the
    // EPSG definitions state.
    OGRSpatialReference utm, map;
    utm.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    map.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    if (utm.importFromEPSG(26910) != OGRERR_NONE || map.importFromEPSG(3395) != OGRERR_NONE)
        return false;
    // The factory returns null when it finds no conversion, which counts as a failure like a point
    // that cannot be transformed.
    std::unique_ptr<OGRCoordinateTransformation> transform(OGRCreateCoordinateTransformation(&utm, &map));
    return transform && transform->Transform(1, x, y);
}

// Runs one statement with values[i] bound to parameter ?i+1. Only int and double keep their type;
// anything else is bound as UTF-8 text, so a bool must be turned into an int by the caller, as is
// done for UsePrj. A null QString becomes an empty text, not NULL.
bool Insert(sqlite3* db, const char* sql, const QVariantList& values, QString* error)
{
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK;
    for (int i = 0; ok && i < values.size(); ++i) {
        const QVariant& v = values[i];
        if (v.type() == QVariant::Int)
            ok = sqlite3_bind_int(st, i + 1, v.toInt()) == SQLITE_OK;
        else if (v.type() == QVariant::Double)
            ok = sqlite3_bind_double(st, i + 1, v.toDouble()) == SQLITE_OK;
        else {
            const QByteArray t = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the text, as t is gone before the statement is
            // stepped.
            ok = sqlite3_bind_text(st, i + 1, t.constData(), t.size(), SQLITE_TRANSIENT) == SQLITE_OK;
        }
    }
    ok = ok && sqlite3_step(st) == SQLITE_DONE;
    // The message is read before the finalize and carries the first 120 characters of the
    // statement, enough to tell which table refused the row.
    if (!ok && error)
        *error = QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral(" in: ") + QString::fromUtf8(sql).left(120);
    sqlite3_finalize(st);
    return ok;
}

QString Uid(const QString& name)
{
    // A version 5 UUID is computed from the name, so a row keeps its UID from run to run. Equal
    // names give equal UIDs, which is why the shapefiles add their stored file name.
    return QUuid::createUuidV5(QUuid(), name).toString(QUuid::WithoutBraces).toUpper();
}

// One feature of a demo shapefile: its parts (the rings of a polygon, the
// lines of a polyline, the one point of a point) and its attributes.
struct Shape
{
    QString name;
    QList<QList<QPointF>> parts;
    int count = 0;
    // Free of the geometry: the callers work it out themselves, the boundaries in square
    // kilometres (square metres / 1e6), the parcels in hectares (/ 1e4).
    double area = 0;
    // Has no usable default: a null date has year 0, so whoever fills a Shape must set it.
    QDate surveyed;
    bool active = true;
};

// The project's coordinate system (UTM zone 10 north, NAD 83) as ESRI
// writes it into a ".prj".
const char kUtm10Prj[] =
    "PROJCS[\"NAD_1983_UTM_Zone_10N\",GEOGCS[\"GCS_North_American_1983\",DATUM[\"D_North_American_1983\","
    "SPHEROID[\"GRS_1980\",6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
    "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",-123.0],PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],"
    "UNIT[\"Meter\",1.0]]";

// Returns false in every case, so that a caller can report and leave in one statement.
bool Failed(const QString& stem, const char* what, QString* error)
{
    if (error)
        *error = QStringLiteral("cannot write the shapefile %1: %2").arg(stem, QLatin1String(what));
    return false;
}

// Writes stem.shp with its ".shx", its UTF-8 table (".dbf" with its ".cpg";
// a text, an integer, a real, a date and a logical field) and, when asked,
// its ".prj", through GDAL's shapefile driver.
bool WriteShapefile(const QString& stem, OGRwkbGeometryType type, const QList<Shape>& shapes, bool withPrj,
                    QString* error)
{
    // Drivers are registered once per process; a count above 0 means that somebody has done it
    // already.
    if (GetGDALDriverManager()->GetDriverCount() == 0)
        GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    if (!driver)
        return Failed(stem, "no shapefile driver", error);
    GDALDataset* set = driver->Create((stem + QStringLiteral(".shp")).toUtf8().constData(), 0, 0, 0, GDT_Unknown,
                                      nullptr);
    if (!set)
        return Failed(stem, "no data source", error);
    // The encoding option yields the ".cpg" and keeps names such as "Łąka Canal", whose letters
    // Latin-1 cannot hold.
    char** options = CSLSetNameValue(nullptr, "ENCODING", "UTF-8");
    // The layer gets no spatial reference, so the driver writes no ".prj" of its own; that file is
    // handled at the end.
    OGRLayer* layer = set->CreateLayer(QFileInfo(stem).fileName().toUtf8().constData(), nullptr, type, options);
    CSLDestroy(options);
    bool ok = layer != nullptr;
    OGRFieldDefn name("NAME", OFTString);
    name.SetWidth(60);
    OGRFieldDefn count("COUNT", OFTInteger);
    OGRFieldDefn area("AREA", OFTReal);
    area.SetWidth(16);
    area.SetPrecision(2);
    OGRFieldDefn surveyed("SURVEYED", OFTDate);
    OGRFieldDefn active("ACTIVE", OFTInteger);
    active.SetSubType(OFSTBoolean);
    // The order of creation fixes the field indexes 0 to 4 that the SetField calls below use.
    for (OGRFieldDefn* field : {&name, &count, &area, &surveyed, &active})
        ok = ok && layer->CreateField(field) == OGRERR_NONE;
    // One feature object serves all shapes; each pass overwrites its five fields and its geometry.
    OGRFeature* feature = ok ? OGRFeature::CreateFeature(layer->GetLayerDefn()) : nullptr;
    for (int i = 0; ok && i < shapes.size(); ++i) {
        const Shape& shape = shapes[i];
        // CreateFeature stores the new record's number in the feature. Without this reset the next
        // shape would go to the same record instead of a new one.
        feature->SetFID(OGRNullFID);
        feature->SetField(0, shape.name.toUtf8().constData());
        feature->SetField(1, shape.count);
        feature->SetField(2, shape.area);
        feature->SetField(3, shape.surveyed.year(), shape.surveyed.month(), shape.surveyed.day());
        feature->SetField(4, shape.active ? 1 : 0);
        const auto curve = [](OGRSimpleCurve& c, const QList<QPointF>& points) {
            for (const QPointF& p : points)
                c.addPoint(p.x(), p.y());
        };
        if (wkbFlatten(type) == wkbPoint) {
            // value() gives the point (0, 0) for a shape without parts, where indexing would run
            // past the list.
            const QPointF p = shape.parts.value(0).value(0);
            OGRPoint point(p.x(), p.y());
            feature->SetGeometry(&point);
        } else if (wkbFlatten(type) == wkbLineString) {
            // A multi-line keeps separate parts in one record, as a canal of two stretches needs.
            // addGeometry and SetGeometry copy their argument, so the local objects may go out of
            // scope.
            OGRMultiLineString lines;
            for (const QList<QPointF>& part : shape.parts) {
                OGRLineString line;
                curve(line, part);
                lines.addGeometry(&line);
            }
            feature->SetGeometry(&lines);
        } else {
            // Any other type is written as a polygon: the first part is the outer ring, later ones
            // are holes. The rings are not closed here, so a part must end on its first point.
            OGRPolygon polygon;
            for (const QList<QPointF>& part : shape.parts) {
                OGRLinearRing ring;
                curve(ring, part);
                polygon.addRing(&ring);
            }
            feature->SetGeometry(&polygon);
        }
        ok = layer->CreateFeature(feature) == OGRERR_NONE;
    }
    // The feature uses the layer's definition and has to go before the data set is closed.
    if (feature)
        OGRFeature::DestroyFeature(feature);
    // Closing writes out what the driver still holds. It happens on failure as well, before the
    // result is looked at.
    GDALClose(set);
    if (!ok)
        return Failed(stem, "a feature was refused", error);
    // A ".prj" left by an earlier run would otherwise stay beside a shapefile that is meant to
    // have none.
    QFile::remove(stem + QStringLiteral(".prj"));
    if (!withPrj)
        return true;
    QFile prj(stem + QStringLiteral(".prj"));
    // sizeof counts the terminating zero, which does not belong in the file.
    if (!prj.open(QIODevice::WriteOnly) || prj.write(kUtm10Prj) != qint64(sizeof kUtm10Prj - 1))
        return Failed(stem, "no .prj", error);
    return true;
}

// A clockwise ring inside the box, shrunk by the fraction on every side.
QList<QPointF> Ring(double xmin, double ymin, double xmax, double ymax, double shrink, double bulge)
{
    // Eight points, the last equal to the first. bulge, from 0 to 1, moves the upper left point to
    // the right, the right one up and the notch in the lower edge down. A box from 0 to 100 with
    // shrink 0.05 and bulge 0.3 runs from 5 to 95, with those points at (18.5, 95), (95, 63.5) and
    // (50, 36.5).
    const double dx = (xmax - xmin) * shrink, dy = (ymax - ymin) * shrink;
    const double x0 = xmin + dx, x1 = xmax - dx, y0 = ymin + dy, y1 = ymax - dy;
    const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    return {{x0, y0}, {x0, my}, {x0 + (mx - x0) * bulge, y1}, {mx, y1}, {x1, my + (y1 - my) * bulge},
            {x1, y0}, {mx, y0 + (my - y0) * (1 - bulge)}, {x0, y0}};
}

} // namespace

// Tile servers and types are numbered from 1 whatever firstId is; photographs, shapefiles and grid
// types start at firstId + 1. A firstId other than 0 also leaves out the first project's
// conveyance, recharge, stream, canal, point and parcel layers.
bool DsDemoProjectLists::Write(sqlite3* db, const QString& filesFolder, const QList<Project>& projects, int firstId,
                               const QString& tileServer, QString* error)
{
    // The web-tile servers every project may choose from: all of them the
    // local tile stand-in (quillmere-webstandin), so the demo never asks a
    // public server, written in each of the placeholder styles a tile
    // server's template may use and once by quadkey. The street map was
    // updated the day the demo was written, so tiles stored before then
    // expire.
    struct TileServer { const char* name; const char* path; const char* comments; int minZoom, maxZoom, type; };
    // The position in this array is the server's id, which the projects' choices below refer to by
    // number, so a server put in the middle would change what they show. The last value is the
    // OSMType id.
    const TileServer servers[] = {
        {"Demo Streets", "/tiles/{z}/{x}/{y}.png", "Demo street map tiles (Quillmere tile stand-in)", 0, 19, 1},
        {"Demo Topographic", "/tiles/%z/%x/%y.png", "Demo topographic tiles (Quillmere tile stand-in)", 0, 16, 2},
        {"Demo Imagery", "/tiles/[Z]/[X]/[Y].png", "Demo imagery tiles (Quillmere tile stand-in)", 0, 16, 3},
        {"Demo Hydrography", "/tiles/q/{k}.png", "Demo hydrography tiles by quadkey (Quillmere tile stand-in)", 0, 16, 2},
    };
    // The paths begin with a slash, so one at the end of the server's address is dropped.
    const QString base = tileServer.endsWith(QLatin1Char('/')) ? tileServer.chopped(1) : tileServer;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 06:00:00");
    int serverId = 0;
    for (const TileServer& s : servers) {
        ++serverId;
        const QString url = base + QLatin1String(s.path);
        if (!Insert(db,
                    "INSERT INTO OpenStreetMap (OpenStreetMapID, Name, LastUpdate, URL, Comments, UID, MinZoomLevel, "
                    "MaxZoomLevel, OSMTypeID, CacheMap) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
                    {serverId, QLatin1String(s.name), serverId == 1 ? today : QStringLiteral("2023-05-02 10:00:00"), url,
                     QLatin1String(s.comments), Uid(QLatin1String(s.name)), s.minZoom, s.maxZoom, s.type,
                     serverId == 3 ? 0 : 1},
                    error))
            return false;
    }
    // The groups of the base-map selection dialog.
    const char* const types[] = {"Street Maps", "Topographic Maps", "Imagery"};
    // Ids 1 to 3, matching the types given to the servers above.
    for (int t = 0; t < 3; ++t)
        if (!Insert(db, "INSERT INTO OSMType (OSMTypeID, Name) VALUES (?1, ?2)", {t + 1, QLatin1String(types[t])}, error))
            return false;

    // The groups of the aerial-photo and shapefile selection dialogs. Type 9
    // of the shapefiles is listed nowhere: its one shapefile gets no row.
    const char* const photoTypes[] = {"Orthophotos", "Historical Photos", "Color Infrared", "Drone Surveys"};
    for (int t = 0; t < 4; ++t)
        if (!Insert(db, "INSERT INTO AerialPhotoType (AerialPhotoTypeID, Name) VALUES (?1, ?2)",
                    {t + 1, QLatin1String(photoTypes[t])}, error))
            return false;
    const char* const shapeTypes[] = {"Boundaries", "Management Areas", "Canals and Conveyance", "Recharge Facilities"};
    for (int t = 0; t < 4; ++t)
        if (!Insert(db, "INSERT INTO ShapefileType (ShapefileTypeID, Name) VALUES (?1, ?2)",
                    {t + 1, QLatin1String(shapeTypes[t])}, error))
            return false;

    const QString shapeFolder = filesFolder + QStringLiteral("/shapefiles");
    QDir().mkpath(shapeFolder);
    // Raised before use and never set back between projects, so ids stay unique and the "shape_N"
    // file names with them.
    int photoId = firstId, shapeId = firstId;
    for (int p = 0; p < projects.size(); ++p) {
        const Project& project = projects[p];
        // Base maps: the first project shows OpenStreetMap with a topographic
        // choice, later ones imagery with hydrography; the list's layer order
        // differs too.
        const QList<QList<int>> choices = p == 0 ? QList<QList<int>>{{1, 1, 1200, 100}, {2, 0, 1210, 80}}
                                                 : QList<QList<int>>{{3, 1, 1200, 100}, {4, 1, 1190, 60}, {1, 0, 1220, 100}};
        // The four numbers are server id, DefaultOn, layer and opacity: {2, 0, 1210, 80} offers
        // server 2, switched off, at layer 1210 with opacity 80.
        for (const QList<int>& c : choices) {
            if (!Insert(db, "INSERT INTO ProjectOSM (ProjectID, OpenStreetMapID, DefaultOn, Layer, Opacity) "
                            "VALUES (?1, ?2, ?3, ?4, ?5)",
                        {project.id, c[0], c[1], c[2], c[3]}, error))
                return false;
        }

        // Aerial photographs over parts of the project area, in coordinate
        // system 1 (UTM 10 north), 4 (the same with the stored offsets) and
        // 6 (map coordinates), each with its tile pyramid's source picture;
        // one of 0 levels has none. Their layers (1160 to 1180) lie between
        // the shapefiles' (1100 to 1153) and the base maps' (1190 to 1220),
        // their finest levels too (each level is drawn one layer higher): a
        // photograph covers the base map and lies under the shapefiles.
        const double w = project.xmax - project.xmin, h = project.ymax - project.ymin;
        // Two to three photographs, each project's of two or three types.
        const int photos = p == 0 ? 3 : 2;
        for (int k = 0; k < photos; ++k) {
            ++photoId;
            // The first photograph is in system 1, the second in 4 and the third, which only the
            // first project has, in 6.
            const int system = k == 1 ? 4 : k == 2 ? 6 : 1;
            const int photoType = p == 0 ? k + 1 : (k == 0 ? 1 : 4);
            const int levels = p == 0 ? (k == 0 ? 4 : k == 1 ? 3 : 5) : (k == 0 ? 3 : 0);
            // The offsets are added only to the stored corners; x0 to y1 stay without them, as the
            // picture's size is taken from their differences.
            const double fe = system == 4 ? 500000.0 : 0.0, fn = system == 4 ? 4000000.0 : 0.0;
            // In fractions of the project area the photographs span 0.1 to 0.45, 0.35 to 0.7 and
            // 0.6 to 0.95 from west to east, so neighbours overlap.
            double x0 = project.xmin + w * (0.1 + 0.25 * k), y0 = project.ymin + h * (0.2 + 0.1 * k);
            double x1 = x0 + w * 0.35, y1 = y0 + h * 0.5;
            // The box is laid out in UTM metres first and only then converted, corner by corner,
            // so the order of these steps matters.
            if (system == 6 && !(UtmToMap(&x0, &y0) && UtmToMap(&x1, &y1))) {
                *error = QStringLiteral("could not place the photograph in map coordinates");
                return false;
            }
            // The same year goes into the name, the file name and the file date: 2016, 2018 and
            // 2020 for the first project, 2017 and 2019 for the second.
            const QString name = QStringLiteral("%1 %2 orthophoto").arg(project.label).arg(2016 + 2 * k + p);
            // The label "North Yuba" with the year 2016 gives "north_yuba_2016.ecw".
            const QString file = QStringLiteral("%1_%2.ecw").arg(project.label.toLower().replace(QLatin1Char(' '), QLatin1Char('_'))).arg(2016 + 2 * k + p);
            const QString subfolder = k == 0 ? QString() : QStringLiteral("county");
            if (!Insert(db,
                        "INSERT INTO AerialPhoto (AerialPhotoID, CoordinateSystemID, Name, Description, Path, FileTypeID, "
                        "Subfolder, Filename, UID, XLL, YLL, XUR, YUR, PixelX, PixelY, Layer, DefaultOn, XBlocks, YBlocks, "
                        "FileDateTime, FractionRate, TileResolution, NumberOfResolutionLevels, IsBackground) VALUES "
                        "(?1, ?2, ?3, ?4, 'aerials/', ?18, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, 8, 8, "
                        "?16, 0.25, 262144.0, ?17, ?19)",
                        {photoId, system, name, QStringLiteral("1 m colour orthoimagery, demo"), subfolder, file,
                         Uid(name), x0 + fe, y0 + fn, x1 + fe, y1 + fn, 24000, 30000, 1160 + 10 * k, k == 0 ? 1 : 0,
                         QStringLiteral("%1-06-15 12:00:00").arg(2016 + 2 * k + p), levels, photoType,
                         k == 1 ? 0 : 1},
                        error)
                || !Insert(db, "INSERT INTO ProjectAerialPhoto (ProjectID, AerialPhotoID) VALUES (?1, ?2)",
                           {project.id, photoId}, error))
                return false;
            // Has to agree with the Path, Subfolder and Filename of the row above, since the
            // source picture is placed by this path.
            const QString path = QStringLiteral("aerials/")
                                 + (subfolder.isEmpty() ? QString() : subfolder + QLatin1Char('/')) + file;
            // A photograph of 0 levels keeps its row but gets no picture.
            if (levels > 0
                && !DsAerialTiles::WriteSource(filesFolder + QLatin1Char('/') + DsAerialTiles::SourcePath(path),
                                               std::fabs(x1 - x0), std::fabs(y1 - y0), unsigned(photoId), error))
                return false;
        }

        // Shapefiles: the project's boundary, shown by default, and its
        // management areas, filled, for the user to add; with their files.
        // Their layers (drawing depths) lie above the base maps' (1190 to
        // 1220): a smaller layer is drawn nearer the viewer. The opacity is
        // in percent.
        struct Layer { const char* suffix; int shapes; int rgb; int fill; double opacity; int defaultOn; };
        const Layer layers[] = {{"boundary", 1, 255, 0, 100.0, 1}, {"management areas", 3, 65280, 1, 40.0, 0}};
        // Later projects get the boundary alone.
        for (int k = 0; k < (p == 0 ? 2 : 1); ++k) {
            ++shapeId;
            const QString name = QStringLiteral("%1 %2").arg(project.label, QLatin1String(layers[k].suffix));
            const QString stored = QStringLiteral("shape_%1").arg(shapeId);
            QList<Shape> shapes;
            for (int s = 0; s < layers[k].shapes; ++s) {
                // The area is cut into equal strips from west to east; with three shapes the
                // second runs from 1/3 to 2/3 of the width. Ring then shrinks each strip by 5
                // percent a side, which leaves gaps between them.
                const double sx = project.xmin + w * s / layers[k].shapes;
                const double ex = project.xmin + w * (s + 1) / layers[k].shapes;
                Shape shape;
                shape.name = layers[k].shapes == 1 ? name : QStringLiteral("Area %1").arg(QChar('A' + s));
                shape.parts = {Ring(sx, project.ymin, ex, project.ymax, 0.05, 0.3)};
                shape.count = 10 + s;
                // The full strip counts, not the shrunken ring: 6000 m by 5000 m gives 30.
                shape.area = (ex - sx) * h / 1e6;
                shape.surveyed = QDate(2019 + s, 4, 1 + s);
                shape.active = s != 1;
                shapes << shape;
            }
            // The files come before the row, so that no row is inserted for a shapefile that could
            // not be written. The stem without ".shp" is what StoredFilename holds.
            if (!WriteShapefile(shapeFolder + QLatin1Char('/') + stored, wkbPolygon, shapes, true, error))
                return false;
            // k serves twice: as ShowLabel, which labels the management areas only, and as k + 1
            // for the type, 1 for boundaries and 2 for management areas.
            if (!Insert(db,
                        "INSERT INTO Shapefile (ShapefileID, CoordinateSystemID, FileTypeID, Name, Path, Subfolder, "
                        "StoredFilename, UID, Layer, DefaultOn, FillPolygon, DefaultLineWidth, RGB, DefaultOpacity, "
                        "LabelField, LabelRGB, LabelSize, ShowLabel, FileDateTime, UsePrj) VALUES "
                        "(?1, 1, ?11, ?2, 'shapefiles/', '', ?3, ?4, ?5, ?12, ?6, 2, ?7, ?8, 0, 0, 10, ?9, ?10, 1)",
                        {shapeId, name, stored, Uid(name + stored), 1100 + k, layers[k].fill,
                         layers[k].rgb, layers[k].opacity, k, QStringLiteral("2022-11-%1 08:30:15.250").arg(10 + k),
                         k + 1, layers[k].defaultOn},
                        error)
                || !Insert(db, "INSERT INTO ProjectShapefile (ProjectID, ShapefileID) VALUES (?1, ?2)",
                           {project.id, shapeId}, error))
                return false;
        }
        if (p != 0 || firstId != 0)
            continue;
        // The first project's conveyance and recharge layers: enough shapefiles,
        // their names sharing words, that a find in the selection dialog hits
        // several groups; none loads by default. The last is of a type that no
        // project lists.
        const char* const words[] = {"North", "South", "East", "West", "Upper", "Lower", "Main"};
        struct Extra { const char* what; int type; };
        const Extra extras[] = {{"Canal", 3}, {"Canal laterals", 3}, {"Pipeline", 3},
                                {"Recharge basins", 4}, {"Canal recharge ponds", 4}};
        int extra = 0;
        // Five kinds with seven words would make 35 names; the count stops at 30, so the last is
        // "South Canal recharge ponds". The break leaves the inner loop only, which is enough
        // because the limit falls within the last kind.
        for (const Extra& e : extras) {
            for (const char* word : words) {
                if (extra >= 30)
                    break;
                ++shapeId;
                const QString name = QStringLiteral("%1 %2").arg(QLatin1String(word), QLatin1String(e.what));
                const QString stored = QStringLiteral("shape_%1").arg(shapeId);
                // Places the shapes in a raster of six columns and five rows: number 8 lies in
                // column 2 of row 1, counted from 0 in the south-west.
                const double sx = project.xmin + w * (extra % 6) / 6.0, sy = project.ymin + h * (extra / 6) / 5.0;
                Shape shape;
                shape.name = name;
                shape.parts = {Ring(sx, sy, sx + w / 6.0, sy + h / 5.0, 0.2, 0.5)};
                shape.count = extra;
                shape.area = w * h / 30e6;
                // Holds for up to 30 shapes: February comes up for numbers 1, 13 and 25, with the
                // days 2, 14 and 26. Number 31 would ask for day 32.
                shape.surveyed = QDate(2021, 1 + extra % 12, 1 + extra);
                if (!WriteShapefile(shapeFolder + QLatin1Char('/') + stored, wkbPolygon, {shape}, true, error))
                    return false;
                const int type = extra == 29 ? 9 : e.type;
                // Layers 1110 to 1139 lie between the project's own shapefiles (1100 and 1101) and
                // the extra layers from 1150.
                if (!Insert(db,
                            "INSERT INTO Shapefile (ShapefileID, CoordinateSystemID, FileTypeID, Name, Path, Subfolder, "
                            "StoredFilename, UID, Layer, DefaultOn, FillPolygon, DefaultLineWidth, RGB, DefaultOpacity, "
                            "LabelField, LabelRGB, LabelSize, ShowLabel, FileDateTime, UsePrj) VALUES "
                            "(?1, 1, ?2, ?3, 'shapefiles/', '', ?4, ?5, ?6, 0, 0, 1, 16711680, 100, 0, 0, 10, 0, "
                            "'2023-02-01 09:00:00', 1)",
                            {shapeId, type, name, stored, Uid(name + stored), 1110 + extra},
                            error)
                    || !Insert(db, "INSERT INTO ProjectShapefile (ProjectID, ShapefileID) VALUES (?1, ?2)",
                               {project.id, shapeId}, error))
                    return false;
                ++extra;
            }
        }
    }

    // The first project's other layers, numbered after every project's
    // boundary: streams and canals (lines), monitoring points, and a parcel
    // map of 20,000 polygons kept without ".prj" (drawn through its
    // coordinate system).
    if (!projects.isEmpty() && firstId == 0) {
        const Project& project = projects.first();
        const double w = project.xmax - project.xmin, h = project.ymax - project.ymin;
        const QStringList streamNames = {QStringLiteral("Río Frío"), QStringLiteral("Bärenbach Creek"),
                                         QStringLiteral("Mill Creek"), QStringLiteral("Ñandú Slough"),
                                         QStringLiteral("Élan Wash"), QStringLiteral("Dry Creek")};
        QList<Shape> streams, canals, points, parcels;
        for (int i = 0; i < streamNames.size(); ++i) {
            Shape stream;
            stream.name = streamNames[i];
            QList<QPointF> line;
            // 41 points from 5 to 95 percent of the width. Streams start 0.13 of the height apart
            // and swing by 0.03 either way, so they do not cross.
            for (int k = 0; k <= 40; ++k) {
                const double t = k / 40.0;
                line << QPointF(project.xmin + w * (0.05 + 0.9 * t),
                                project.ymin + h * (0.1 + 0.13 * i + 0.03 * std::sin(t * 12 + i)));
            }
            stream.parts = {line};
            stream.count = 2 + i;
            stream.area = 12.5 * (i + 1);
            stream.surveyed = QDate(2015 + i, 6, 10);
            stream.active = i % 2 == 0;
            streams << stream;
        }
        for (int i = 0; i < 3; ++i) {
            Shape canal;
            canal.name = QStringLiteral("Łąka Canal %1").arg(i + 1);
            // Two stretches in one record, with a gap from 50 to 55 percent of the height.
            const double x = project.xmin + w * (0.2 + 0.3 * i);
            canal.parts = {{QPointF(x, project.ymin + h * 0.05), QPointF(x + w * 0.05, project.ymin + h * 0.5)},
                           {QPointF(x + w * 0.05, project.ymin + h * 0.55), QPointF(x, project.ymin + h * 0.95)}};
            canal.count = 1;
            canal.area = 3.25 * (i + 1);
            canal.surveyed = QDate(2010, 1 + i, 15);
            canals << canal;
        }
        for (int i = 0; i < 40; ++i) {
            Shape point;
            point.name = QStringLiteral("Pozo Añejo %1").arg(i + 1, 2, 10, QLatin1Char('0'));
            // 37 and 11 share no factor with 40, so the 40 points take 40 different columns and 40
            // different rows. Point 1 lies in column 37 and row 11, at 0.8825 of the width and
            // 0.2975 of the height.
            point.parts = {{QPointF(project.xmin + w * (0.05 + 0.9 * ((i * 37) % 40) / 40.0),
                                    project.ymin + h * (0.05 + 0.9 * ((i * 11) % 40) / 40.0))}};
            point.count = i * 3;
            point.area = 0.5 * i;
            point.surveyed = QDate(2020, 1 + i % 12, 1 + i % 28);
            point.active = i % 5 != 0;
            points << point;
        }
        const int columns = 200, rows = 100;
        const double cw = w / columns, ch = h / rows;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                Shape parcel;
                parcel.name = QStringLiteral("APN %1-%2").arg(r, 3, 10, QLatin1Char('0')).arg(c, 3, 10, QLatin1Char('0'));
                const double x0 = project.xmin + c * cw, y0 = project.ymin + r * ch;
                // The parcel fills 90 percent of its cell each way, leaving strips between
                // neighbours; hence the 0.9 * 0.9 = 0.81 in its area. The first point is repeated
                // to close the ring.
                parcel.parts = {{QPointF(x0, y0), QPointF(x0, y0 + ch * 0.9), QPointF(x0 + cw * 0.9, y0 + ch * 0.9),
                                 QPointF(x0 + cw * 0.9, y0), QPointF(x0, y0)}};
                parcel.count = (r * columns + c) % 7;
                parcel.area = cw * ch * 0.81 / 1e4;
                parcel.surveyed = QDate(2000 + r % 20, 1 + c % 12, 1);
                parcel.active = (r + c) % 9 != 0;
                parcels << parcel;
            }
        }
        // shapes points to the lists above, which must be complete and outlive the loop. prj
        // decides both whether a ".prj" is written and what UsePrj says, so the two cannot
        // disagree.
        struct Extra { const char* suffix; OGRwkbGeometryType type; const QList<Shape>* shapes; int rgb; int fill;
                       bool prj; int defaultOn; int fileType; };
        const Extra extras[] = {{"streams", wkbLineString, &streams, 16711680, 0, true, 1, 3},
                                {"canals", wkbLineString, &canals, 16776960, 0, true, 1, 3},
                                {"monitoring points", wkbPoint, &points, 255, 1, true, 1, 4},
                                {"parcels", wkbPolygon, &parcels, 8421504, 0, false, 0, 2}};
        for (int k = 0; k < 4; ++k) {
            ++shapeId;
            const QString name = QStringLiteral("%1 %2").arg(project.label, QLatin1String(extras[k].suffix));
            const QString stored = QStringLiteral("shape_%1").arg(shapeId);
            if (!WriteShapefile(shapeFolder + QLatin1Char('/') + stored, extras[k].type, *extras[k].shapes,
                                extras[k].prj, error))
                return false;
            if (!Insert(db,
                        "INSERT INTO Shapefile (ShapefileID, CoordinateSystemID, FileTypeID, Name, Path, Subfolder, "
                        "StoredFilename, UID, Layer, DefaultOn, FillPolygon, DefaultLineWidth, RGB, DefaultOpacity, "
                        "LabelField, LabelRGB, LabelSize, ShowLabel, FileDateTime, UsePrj) VALUES "
                        "(?1, 1, ?11, ?2, 'shapefiles/', '', ?3, ?4, ?5, ?6, ?7, 1, ?8, 100.0, 0, 0, 10, 0, ?9, ?10)",
                        {shapeId, name, stored, Uid(name + stored), 1150 + k, extras[k].defaultOn, extras[k].fill,
                         extras[k].rgb, QStringLiteral("2023-02-%1 09:00:00.000").arg(10 + k), extras[k].prj ? 1 : 0,
                         extras[k].fileType},
                        error)
                || !Insert(db, "INSERT INTO ProjectShapefile (ProjectID, ShapefileID) VALUES (?1, ?2)",
                           {project.id, shapeId}, error))
                return false;
        }
    }

    // Grid types: a groundwater-level surface of every project, and a
    // precipitation grid of the first.
    int gridId = firstId;
    for (int p = 0; p < projects.size(); ++p) {
        const Project& project = projects[p];
        // The first project gets both kinds, later ones only the groundwater surface.
        for (int k = 0; k < (p == 0 ? 2 : 1); ++k) {
            ++gridId;
            const double cell = k == 0 ? 500.0 : 4000.0;
            // The division is cut to whole cells: a width of 30,250 m makes 60 columns of 500 m,
            // and the last 250 m in the east stay outside the grid.
            const int columns = int((project.xmax - project.xmin) / cell), rows = int((project.ymax - project.ymin) / cell);
            // AggregateSum is k, so it is set for precipitation and not for groundwater levels.
            if (!Insert(db,
                        "INSERT INTO GridType (GridTypeID, Name, Description, xllcorner, yllcorner, cellsize, nodata, "
                        "ncols, nrows, UnitID, UnitMultiplier, CoordinateSystemID, AvailableData, AggregateSum, DataTypeID) "
                        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, -9999, ?7, ?8, ?9, 1.0, 1, ?10, ?11, ?12)",
                        {gridId,
                         k == 0 ? QStringLiteral("%1 groundwater elevation").arg(project.label)
                                : QStringLiteral("%1 monthly precipitation").arg(project.label),
                         k == 0 ? QStringLiteral("Kriged spring groundwater elevation") : QString(), project.xmin,
                         project.ymin, cell, columns, rows, k == 0 ? 85 : 93, k == 0 ? 1 : 12, k, k == 0 ? 1 : 4},
                        error)
                || !Insert(db, "INSERT INTO ProjectGridType (ProjectID, GridTypeID) VALUES (?1, ?2)", {project.id, gridId},
                           error))
                return false;
        }
    }

    // Factors between the units of volumes and flows (the lengths and
    // speeds come with the unit list).
    struct Factor { int from, to; double factor; };
    // A factor serves one direction, so a pair used both ways has two rows whose factors multiply
    // to 1 within rounding, as 30 to 31 and back. Units 41 and 43 get a row towards 40 only.
    const Factor factors[] = {
        {30, 31, 1233.48184}, {31, 30, 0.000810713194}, {32, 31, 0.003785411784}, {31, 32, 264.172052},
        {30, 33, 0.325851}, {33, 30, 3.06888328}, {40, 42, 0.028316846592}, {42, 40, 35.3146667},
        {41, 40, 0.00222800926}, {43, 40, 1.54722865},
    };
    for (const Factor& f : factors) {
        if (!Insert(db, "INSERT INTO UnitConversion (FromUnitID, ToUnitID, ConversionFactor) VALUES (?1, ?2, ?3)",
                    {f.from, f.to, f.factor}, error))
            return false;
    }
    return true;
}
