/*
 * Draws synthetic vegetation index images, one GeoTIFF for each acquisition and index type, and
 * then registers them in the main database. Files and rows come from the same acquisition list and
 * the same ImagePath, which keeps them matched. The images are written first, so a failure there
 * ends the work before any row is added. The georeferencing is stated twice, in WriteImage and in
 * the image rows, and both must change together.
 */
#include "dsdemolandsat.h"

#include "dsdemosql.h"

#include <QDate>
#include <QDir>
#include <QVector>

#include <gdal_priv.h>

#include <cmath>

namespace {

using DsDemoSql::Fill;
using DsDemoSql::Statement;

// base and amplitude are in stored units, the index times 10000: a base of 3800 is an index of
// 0.38. The season swings the value by the amplitude to either side of the base.
struct IndexType
{
    int id;
    const char* name;
    const char* description;
    double base, amplitude;
};

const IndexType kTypes[] = {
    {1, "Normalized Difference Vegetation Index (NDVI)", "(NIR - Red) / (NIR + Red)", 3800.0, 2600.0},
    {10, "Enhanced Vegetation Index (EVI)", "2.5 (NIR - Red) / (NIR + 6 Red - 7.5 Blue + 1)", 2600.0, 1900.0},
    {11, "Soil Adjusted Vegetation Index (SAVI)", "1.5 (NIR - Red) / (NIR + Red + 0.5)", 2400.0, 1700.0},
};
// Offered by the service without images: the dialog lists only types that have some.
const IndexType kUnusedType = {2, "Normalized Difference Moisture Index (NDMI)", "(NIR - SWIR1) / (NIR + SWIR1)", 0, 0};

// When utm is false the image lies on a grid in degrees; the flag selects the georeferencing both
// of the file and of its row.
struct Acquisition
{
    QDateTime when;
    QString sceneId;
    bool utm;
};

QList<Acquisition> Acquisitions()
{
    QList<Acquisition> list;
    // Every 16 days a satellite passes; the demo keeps one in four, with a
    // few skipped for clouds, from March 2019 on.
    QDate day(2019, 3, 12);
    int n = 0;
    while (list.size() < 26) {
        // Passes are counted by n, 16 days apart. Passes 0, 4, 8, 12, 16 and 20 are kept, while 24
        // is dropped because 24 % 7 is 3.
        if (n % 4 == 0 && n % 7 != 3) {
            const QDateTime when(day, QTime(18, 39, 0).addSecs((n * 37) % 120));
            const QString processed = day.addDays(300).toString(QStringLiteral("yyyyMMdd"));
            Acquisition a;
            a.when = when;
            // The zero padding to three digits gives 044033 for path 44 and row 33, so the first
            // scene is LC08_L2SP_044033_20190312_20200106_02_T1.
            a.sceneId = QStringLiteral("LC08_L2SP_%1%2_%3_%4_02_T1")
                            .arg(DsDemoLandsat::Path, 3, 10, QLatin1Char('0'))
                            .arg(DsDemoLandsat::Row, 3, 10, QLatin1Char('0'))
                            .arg(day.toString(QStringLiteral("yyyyMMdd")), processed);
            // The size is read before the append, so it is the 26th and last acquisition that is
            // in degrees.
            a.utm = list.size() != 25;
            list << a;
        }
        day = day.addDays(16);
        ++n;
    }
    return list;
}

// Relative to the files folder: Write puts the folder in front to create the file and stores the
// bare path in the row.
QString ImagePath(const Acquisition& a, int typeId)
{
    return QStringLiteral("landsat/%1_%2.tif").arg(a.sceneId).arg(typeId);
}

// Returns false with the reason in error, which must point to a string. The draws from rng run on
// from image to image, so the order of the calls is part of the result.
bool WriteImage(const QString& path, const IndexType& type, const Acquisition& a, bool utm, DsDemoSql::Rng& rng,
                QString* error)
{
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    if (!driver) {
        *error = QStringLiteral("GDAL has no GTiff driver");
        return false;
    }
    const int nc = DsDemoLandsat::Columns, nr = DsDemoLandsat::Rows;
    char** options = CSLSetNameValue(nullptr, "COMPRESS", "DEFLATE");
    GDALDataset* ds = driver->Create(path.toUtf8().constData(), nc, nr, 1, GDT_Int16, options);
    CSLDestroy(options);
    if (!ds) {
        *error = QStringLiteral("cannot create %1").arg(path);
        return false;
    }
    if (utm) {
        // GDAL counts from the upper left corner, so the northing is the lower corner plus 400
        // cells of 30 m, 4272000, and the cell height is negative. Row 0 is therefore the
        // northernmost.
        double transform[6] = {DsDemoLandsat::XllCorner, DsDemoLandsat::CellSize, 0.0,
                               DsDemoLandsat::YllCorner + nr * DsDemoLandsat::CellSize, 0.0, -DsDemoLandsat::CellSize};
        ds->SetGeoTransform(transform);
        ds->SetProjection("EPSG:32610");
    } else {
        double transform[6] = {-121.65, 0.00034, 0.0, 38.62, 0.0, -0.00027};
        ds->SetGeoTransform(transform);
        ds->SetProjection("EPSG:4326");
    }
    // Green in late winter and spring, dry in late summer; fields brighter
    // to the east, a river corridor through the middle.
    const double season = std::cos((a.when.date().dayOfYear() - 90) * 2 * 3.14159265358979 / 365.0);
    const int cloudRow = rng.Below(nr), cloudCol = rng.Below(nc), cloudRadius = 15 + rng.Below(40);
    QVector<qint16> cells(nc * nr);
    for (int r = 0; r < nr; ++r) {
        for (int c = 0; c < nc; ++c) {
            // A bell curve across the columns, about 25 cells wide, whose centre swings 30 columns
            // around column 200 from north to south.
            const double corridor = std::exp(-std::pow((c - nc / 2 - 30 * std::sin(r / 60.0)) / 25.0, 2));
            double v = (type.base + type.amplitude * season) * (0.75 + 0.35 * c / nc) + 1500 * corridor
                       + (rng.Unit() - 0.5) * 600;
            // The bounds keep ordinary cells clear of the fill value -9999 and of the saturated
            // 12000 and -12000 set below.
            qint16 stored = qint16(qBound(-2000.0, std::round(v), 9990.0));
            const int dr = r - cloudRow, dc = c - cloudCol;
            if (dr * dr + dc * dc < cloudRadius * cloudRadius)
                stored = qint16(DsDemoLandsat::FillValue);
            else if (rng.Below(5000) == 0)
                stored = rng.Below(2) ? 12000 : -12000; // saturated pixels
            cells[r * nc + c] = stored;
        }
    }
    GDALRasterBand* band = ds->GetRasterBand(1);
    band->SetNoDataValue(DsDemoLandsat::FillValue);
    const bool ok = band->RasterIO(GF_Write, 0, 0, nc, nr, cells.data(), nc, nr, GDT_Int16, 0, 0) == CE_None;
    // Closing flushes the data to disk and frees the dataset; the band belongs to it and must not
    // be used afterwards.
    GDALClose(ds);
    if (!ok)
        *error = QStringLiteral("cannot write %1").arg(path);
    return ok;
}

} // namespace

bool DsDemoLandsat::Write(const QString& mainFile, const QString& filesFolder, unsigned seed, QString* error)
{
    // The GTiff driver can be looked up only after this registration.
    GDALAllRegister();
    // GDAL does not create missing folders. If this fails, the first image reports that it cannot
    // be created.
    QDir().mkpath(filesFolder + QStringLiteral("/landsat"));
    DsDemoSql::Rng rng(seed, 0x1a5d5a7u);
    const QList<Acquisition> acquisitions = Acquisitions();
    for (const Acquisition& a : acquisitions)
        for (const IndexType& t : kTypes)
            if (!WriteImage(filesFolder + QLatin1Char('/') + ImagePath(a, t.id), t, a, a.utm, rng, error))
                return false;
    return Fill(mainFile, error, [&](sqlite3* db) {
        // The data type and the coordinate system may be there already, hence OR IGNORE; the other
        // inserts fail on a duplicate key.
        Statement dataType(db, "INSERT OR IGNORE INTO DataType (DataTypeID, Name) VALUES (900, 'Landsat index image')");
        Statement system(db, "INSERT OR IGNORE INTO CoordinateSystem (CoordinateSystemID, ProjectionID, DatumID, "
                             "ZoneNumber, FalseEasting, FalseNorthing, Description, Hemisphere) "
                             "VALUES (?1, 1, 1, 10, 0, 0, 'UTM zone 10 North, WGS 84, metres', 'N')");
        Statement tracking(db, "INSERT INTO DataTracking (DataTrackingID, DataTypeID, AddedBy, DataManager, "
                               "DataProcessor) VALUES (?1, 900, 1, 1, 0)");
        Statement member(db, "INSERT INTO ProjectDataTracking (ProjectID, DataTrackingID) VALUES (?1, ?2)");
        Statement type(db, "INSERT INTO ImageType (ImageTypeID, Name, Description) VALUES (?1, ?2, ?3)");
        Statement image(db, "INSERT INTO Image (SceneID, \"Path\", \"Row\", ImageTypeID, AcquisitionDateTime, "
                            "fill_value, scale_factor, DataTrackingID, CoordinateSystemID, xllcorner, yllcorner, "
                            "xcellsize, ycellsize, ncols, nrows, FilePath) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0.0001, "
                            "?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)");
        bool ok = dataType.Valid() && system.Valid() && tracking.Valid() && member.Valid() && type.Valid()
                  && image.Valid();
        // The rows that the images refer to go in first, and the tracking record is attached to
        // projects 1 and 2.
        ok = ok && dataType.Step() && system.Int(1, UtmSystem).Step() && tracking.Int(1, DataTracking).Step()
             && member.Int(1, 1).Int(2, DataTracking).Step() && member.Int(1, 2).Int(2, DataTracking).Step();
        for (const IndexType& t : kTypes)
            ok = ok && type.Int(1, t.id).Text(2, t.name).Text(3, t.description).Step();
        ok = ok && type.Int(1, kUnusedType.id).Text(2, kUnusedType.name).Text(3, kUnusedType.description).Step();
        for (const Acquisition& a : acquisitions) {
            for (const IndexType& t : kTypes) {
                image.Text(1, a.sceneId.toLatin1()).Int(2, Path).Int(3, Row).Int(4, t.id);
                image.Text(5, DsDemoSql::Stamp(a.when)).Int(6, FillValue).Int(7, DataTracking);
                // The row stores the lower left corner, whereas the file has the upper left: for
                // the image in degrees the latitude is 38.62 - 400 * 0.00027 = 38.512.
                if (a.utm)
                    image.Int(8, UtmSystem).Real(9, XllCorner).Real(10, YllCorner).Real(11, CellSize).Real(12, CellSize);
                else
                    image.Int(8, 3).Real(9, -121.65).Real(10, 38.62 - Rows * 0.00027).Real(11, 0.00034).Real(12, 0.00027);
                ok = ok && image.Int(13, Columns).Int(14, Rows).Text(15, ImagePath(a, t.id).toUtf8()).Step();
            }
        }
        return ok;
    });
}
