#include "dsdemoprojectlists.h"

#include <QDate>
#include <QDir>
#include <QPointF>
#include <QFile>
#include <QUuid>
#include <QVariant>
#include <QtEndian>

#include <sqlite3.h>

namespace {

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
            ok = sqlite3_bind_text(st, i + 1, t.constData(), t.size(), SQLITE_TRANSIENT) == SQLITE_OK;
        }
    }
    ok = ok && sqlite3_step(st) == SQLITE_DONE;
    if (!ok && error)
        *error = QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral(" in: ") + QString::fromUtf8(sql).left(120);
    sqlite3_finalize(st);
    return ok;
}

QString Uid(const QString& name)
{
    return QUuid::createUuidV5(QUuid(), name).toString(QUuid::WithoutBraces).toUpper();
}

// A polygon shapefile of one ring per shape (clockwise, closed), each shape
// with its name in the attribute table.
struct Shape
{
    QString name;
    QList<QPointF> ring;
};

void Put32(QByteArray& b, int at, qint32 v, bool big)
{
    if (big)
        qToBigEndian(v, b.data() + at);
    else
        qToLittleEndian(v, b.data() + at);
}

void PutDouble(QByteArray& b, int at, double v)
{
    qToLittleEndian(v, b.data() + at);
}

void Bounds(const QList<Shape>& shapes, double box[4])
{
    box[0] = box[1] = 1e300;
    box[2] = box[3] = -1e300;
    for (const Shape& s : shapes) {
        for (const QPointF& p : s.ring) {
            box[0] = qMin(box[0], p.x());
            box[1] = qMin(box[1], p.y());
            box[2] = qMax(box[2], p.x());
            box[3] = qMax(box[3], p.y());
        }
    }
}

QByteArray Header(int fileBytes, const double box[4])
{
    QByteArray h(100, '\0');
    Put32(h, 0, 9994, true);
    Put32(h, 24, fileBytes / 2, true);
    Put32(h, 28, 1000, false);
    Put32(h, 32, 5, false); // polygon
    for (int i = 0; i < 4; ++i)
        PutDouble(h, 36 + 8 * i, box[i]);
    return h;
}

bool WriteFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size())
        return true;
    if (error)
        *error = QStringLiteral("cannot write ") + path;
    return false;
}

bool WriteShapefile(const QString& stem, const QList<Shape>& shapes, QString* error)
{
    double box[4];
    Bounds(shapes, box);
    QByteArray records, index;
    int offset = 100;
    for (int i = 0; i < shapes.size(); ++i) {
        const QList<QPointF>& ring = shapes[i].ring;
        const int content = 4 + 32 + 4 + 4 + 4 + 16 * ring.size();
        QByteArray r(8 + content, '\0');
        Put32(r, 0, i + 1, true);
        Put32(r, 4, content / 2, true);
        Put32(r, 8, 5, false);
        double b[4];
        Bounds({shapes[i]}, b);
        for (int k = 0; k < 4; ++k)
            PutDouble(r, 12 + 8 * k, b[k]);
        Put32(r, 44, 1, false);
        Put32(r, 48, ring.size(), false);
        Put32(r, 52, 0, false);
        for (int k = 0; k < ring.size(); ++k) {
            PutDouble(r, 56 + 16 * k, ring[k].x());
            PutDouble(r, 64 + 16 * k, ring[k].y());
        }
        QByteArray x(8, '\0');
        Put32(x, 0, offset / 2, true);
        Put32(x, 4, content / 2, true);
        index += x;
        records += r;
        offset += r.size();
    }
    const QByteArray shp = Header(100 + records.size(), box) + records;
    const QByteArray shx = Header(100 + index.size(), box) + index;

    // dBASE III table with one character field "Name" of 50 bytes.
    const int fieldLength = 50;
    QByteArray dbf(32 + 32 + 1, '\0');
    dbf[0] = 0x03;
    dbf[1] = char(124);
    dbf[2] = 6;
    dbf[3] = 11;
    qToLittleEndian(quint32(shapes.size()), dbf.data() + 4);
    qToLittleEndian(quint16(32 + 32 + 1), dbf.data() + 8);
    qToLittleEndian(quint16(1 + fieldLength), dbf.data() + 10);
    memcpy(dbf.data() + 32, "Name", 4);
    dbf[32 + 11] = 'C';
    dbf[32 + 16] = char(fieldLength);
    dbf[64] = 0x0D;
    for (const Shape& s : shapes)
        dbf += ' ' + s.name.toLatin1().leftJustified(fieldLength, ' ', true);
    dbf += char(0x1A);

    const QByteArray prj =
        "PROJCS[\"NAD_1983_UTM_Zone_10N\",GEOGCS[\"GCS_North_American_1983\",DATUM[\"D_North_American_1983\","
        "SPHEROID[\"GRS_1980\",6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
        "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],"
        "PARAMETER[\"Central_Meridian\",-123.0],PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],"
        "UNIT[\"Meter\",1.0]]";
    return WriteFile(stem + QStringLiteral(".shp"), shp, error) && WriteFile(stem + QStringLiteral(".shx"), shx, error)
           && WriteFile(stem + QStringLiteral(".dbf"), dbf, error) && WriteFile(stem + QStringLiteral(".prj"), prj, error);
}

// A clockwise ring inside the box, shrunk by the fraction on every side.
QList<QPointF> Ring(double xmin, double ymin, double xmax, double ymax, double shrink, double bulge)
{
    const double dx = (xmax - xmin) * shrink, dy = (ymax - ymin) * shrink;
    const double x0 = xmin + dx, x1 = xmax - dx, y0 = ymin + dy, y1 = ymax - dy;
    const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    return {{x0, y0}, {x0, my}, {x0 + (mx - x0) * bulge, y1}, {mx, y1}, {x1, my + (y1 - my) * bulge},
            {x1, y0}, {mx, y0 + (my - y0) * (1 - bulge)}, {x0, y0}};
}

} // namespace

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
    const TileServer servers[] = {
        {"Demo Streets", "/tiles/{z}/{x}/{y}.png", "Demo street map tiles (Quillmere tile stand-in)", 0, 19, 1},
        {"Demo Topographic", "/tiles/%z/%x/%y.png", "Demo topographic tiles (Quillmere tile stand-in)", 0, 16, 2},
        {"Demo Imagery", "/tiles/[Z]/[X]/[Y].png", "Demo imagery tiles (Quillmere tile stand-in)", 0, 16, 3},
        {"Demo Hydrography", "/tiles/q/{k}.png", "Demo hydrography tiles by quadkey (Quillmere tile stand-in)", 0, 16, 2},
    };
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
    int photoId = firstId, shapeId = firstId;
    for (int p = 0; p < projects.size(); ++p) {
        const Project& project = projects[p];
        // Base maps: the first project shows OpenStreetMap with a topographic
        // choice, later ones imagery with hydrography; the list's layer order
        // differs too.
        const QList<QList<int>> choices = p == 0 ? QList<QList<int>>{{1, 1, 1200, 100}, {2, 0, 1210, 80}}
                                                 : QList<QList<int>>{{3, 1, 1200, 100}, {4, 1, 1190, 60}, {1, 0, 1220, 100}};
        for (const QList<int>& c : choices) {
            if (!Insert(db, "INSERT INTO ProjectOSM (ProjectID, OpenStreetMapID, DefaultOn, Layer, Opacity) "
                            "VALUES (?1, ?2, ?3, ?4, ?5)",
                        {project.id, c[0], c[1], c[2], c[3]}, error))
                return false;
        }

        // Aerial photographs over parts of the project area, in coordinate
        // system 1 (UTM 10 north) and 4 (the same with the stored offsets).
        const double w = project.xmax - project.xmin, h = project.ymax - project.ymin;
        // Two to three photographs, each project's of two or three types.
        const int photos = p == 0 ? 3 : 2;
        for (int k = 0; k < photos; ++k) {
            ++photoId;
            const int system = k == 1 ? 4 : 1;
            const int photoType = p == 0 ? k + 1 : (k == 0 ? 1 : 4);
            const double fe = system == 4 ? 500000.0 : 0.0, fn = system == 4 ? 4000000.0 : 0.0;
            const double x0 = project.xmin + w * (0.1 + 0.25 * k), y0 = project.ymin + h * (0.2 + 0.1 * k);
            const QString name = QStringLiteral("%1 %2 orthophoto").arg(project.label).arg(2016 + 2 * k + p);
            const QString file = QStringLiteral("%1_%2.ecw").arg(project.label.toLower().replace(QLatin1Char(' '), QLatin1Char('_'))).arg(2016 + 2 * k + p);
            if (!Insert(db,
                        "INSERT INTO AerialPhoto (AerialPhotoID, CoordinateSystemID, Name, Description, Path, FileTypeID, "
                        "Subfolder, Filename, UID, XLL, YLL, XUR, YUR, PixelX, PixelY, Layer, DefaultOn, XBlocks, YBlocks, "
                        "FileDateTime, FractionRate, TileResolution, NumberOfResolutionLevels, IsBackground) VALUES "
                        "(?1, ?2, ?3, ?4, 'aerials/', ?18, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, 8, 8, "
                        "?16, 0.25, 262144.0, ?17, 1)",
                        {photoId, system, name, QStringLiteral("1 m colour orthoimagery, demo"),
                         k == 0 ? QString() : QStringLiteral("county"), file, Uid(name), x0 + fe, y0 + fn,
                         x0 + w * 0.35 + fe, y0 + h * 0.5 + fn, 24000, 30000, 2000 + k, k == 0 ? 1 : 0,
                         QStringLiteral("%1-06-15 12:00:00").arg(2016 + 2 * k + p), 5 + k, photoType},
                        error)
                || !Insert(db, "INSERT INTO ProjectAerialPhoto (ProjectID, AerialPhotoID) VALUES (?1, ?2)",
                           {project.id, photoId}, error))
                return false;
        }

        // Shapefiles: the project's boundary and its management areas, with
        // their files.
        struct Layer { const char* suffix; int shapes; int rgb; int fill; double opacity; };
        const Layer layers[] = {{"boundary", 1, 255, 0, 0.0}, {"management areas", 3, 65280, 1, 40.0}};
        for (int k = 0; k < (p == 0 ? 2 : 1); ++k) {
            ++shapeId;
            const QString name = QStringLiteral("%1 %2").arg(project.label, QLatin1String(layers[k].suffix));
            const QString stored = QStringLiteral("shape_%1").arg(shapeId);
            QList<Shape> shapes;
            for (int s = 0; s < layers[k].shapes; ++s) {
                const double sx = project.xmin + w * s / layers[k].shapes;
                const double ex = project.xmin + w * (s + 1) / layers[k].shapes;
                shapes << Shape{layers[k].shapes == 1 ? name : QStringLiteral("Area %1").arg(QChar('A' + s)),
                                Ring(sx, project.ymin, ex, project.ymax, 0.05, 0.3)};
            }
            if (!WriteShapefile(shapeFolder + QLatin1Char('/') + stored, shapes, error))
                return false;
            if (!Insert(db,
                        "INSERT INTO Shapefile (ShapefileID, CoordinateSystemID, FileTypeID, Name, Path, Subfolder, "
                        "StoredFilename, UID, Layer, DefaultOn, FillPolygon, DefaultLineWidth, RGB, DefaultOpacity, "
                        "LabelField, LabelRGB, LabelSize, ShowLabel, FileDateTime, UsePrj) VALUES "
                        "(?1, 1, ?11, ?2, 'shapefiles/', '', ?3, ?4, ?5, 1, ?6, 2, ?7, ?8, 0, 0, 10, ?9, ?10, 1)",
                        {shapeId, name, stored + QStringLiteral(".shp"), Uid(name + stored), 3000 + k, layers[k].fill,
                         layers[k].rgb, layers[k].opacity, k, QStringLiteral("2022-11-%1 08:30:15.250").arg(10 + k),
                         k + 1},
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
        for (const Extra& e : extras) {
            for (const char* word : words) {
                if (extra >= 30)
                    break;
                ++shapeId;
                const QString name = QStringLiteral("%1 %2").arg(QLatin1String(word), QLatin1String(e.what));
                const QString stored = QStringLiteral("shape_%1").arg(shapeId);
                const double sx = project.xmin + w * (extra % 6) / 6.0, sy = project.ymin + h * (extra / 6) / 5.0;
                if (!WriteShapefile(shapeFolder + QLatin1Char('/') + stored,
                                    {Shape{name, Ring(sx, sy, sx + w / 6.0, sy + h / 5.0, 0.2, 0.5)}}, error))
                    return false;
                const int type = extra == 29 ? 9 : e.type;
                if (!Insert(db,
                            "INSERT INTO Shapefile (ShapefileID, CoordinateSystemID, FileTypeID, Name, Path, Subfolder, "
                            "StoredFilename, UID, Layer, DefaultOn, FillPolygon, DefaultLineWidth, RGB, DefaultOpacity, "
                            "LabelField, LabelRGB, LabelSize, ShowLabel, FileDateTime, UsePrj) VALUES "
                            "(?1, 1, ?2, ?3, 'shapefiles/', '', ?4, ?5, ?6, 0, 0, 1, 16711680, 0, 0, 0, 10, 0, "
                            "'2023-02-01 09:00:00', 1)",
                            {shapeId, type, name, stored + QStringLiteral(".shp"), Uid(name + stored), 3100 + extra},
                            error)
                    || !Insert(db, "INSERT INTO ProjectShapefile (ProjectID, ShapefileID) VALUES (?1, ?2)",
                               {project.id, shapeId}, error))
                    return false;
                ++extra;
            }
        }
    }

    // Grid types: a groundwater-level surface of every project, and a
    // precipitation grid of the first.
    int gridId = firstId;
    for (int p = 0; p < projects.size(); ++p) {
        const Project& project = projects[p];
        for (int k = 0; k < (p == 0 ? 2 : 1); ++k) {
            ++gridId;
            const double cell = k == 0 ? 500.0 : 4000.0;
            const int columns = int((project.xmax - project.xmin) / cell), rows = int((project.ymax - project.ymin) / cell);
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
