#pragma once
// The document data object of one shapefile layer: its shapes (the main
// file's records, converted in place to map coordinates), its attribute
// table (one row per shape), the display settings the visual and panes
// read, its symbology, and the link to the project's shapefile record on
// the data service. It loads a shapefile set from disk, downloads a project
// shapefile's files into the local cache, and writes itself in documents
// under version "1.14", optionally with the shapes and attributes embedded.
//
// Errors: loads and downloads return false; what the user must read (a
// damaged file, rows without attributes) goes once to XMessageSink.

#include "data/zobjectdata.h"
#include "layers/shapefiles/dbfreader.h"
#include "layers/shapefiles/shpreader.h"
#include "layers/shapefiles/zsymboldata.h"
#include "service/shapefiledata.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class OGRCoordinateTransformation;
class OGRSpatialReference;

class ZShapeData : public ZObjectData
{
public:
    ZShapeData();
    ~ZShapeData() override;

    // A local shapefile set: the ".shp" at path (suffix "shp" in any case)
    // with the ".dbf" and ".prj" beside it of the same complete base name,
    // their suffixes in either case. False for an empty path or another
    // suffix (with the message "File extension of a shapefile must be shp").
    bool LoadShapefile(const QString& path);
    // The three paths: base + ".shp", ".dbf", ".prj".
    void SetFilePaths(const QString& base);
    // Reads the main file into the shapes and converts them.
    void LoadShapes();
    // One row per shape, row r from record r of the table; shapes beyond
    // the table's last record get empty texts (the user is told how many).
    void LoadAttributes();
    // Converts every shape to map coordinates and computes the extent.
    void ProjectShapes();
    // Converts one point in place; false when the conversion failed.
    bool ProjectPoint(double& x, double& y);
    // Extent and extent area of the stored (map) coordinates; the area.
    double ComputeExtent();
    // Fetches the project shapefile's files into the cache folder; the busy
    // flag is left set for the folder to clear.
    bool DownloadShapefile();
    // True when the cached file of that extension (".shp", ...) is missing
    // or older than the file date.
    bool NeedsDownload(const QString& extension);
    // The cache folder of the project shapefile, "<data folder>/File/
    // Shapefile/<stored file name>"; empty when the stored name is not one
    // plain file name.
    QString CacheFolder() const;
    // True for a stored file name that names one file: not empty, no
    // separator, no "." or "..".
    static bool IsPlainFileName(const QString& name);

    // Point symbol images 0 to 9; the circle for any other index.
    static QImage GetSymbolImage(int index);

    // The text of field `field` of shape `record`; empty outside the table.
    QString AttributeValue(int field, int record) const;

    void Write(QDataStream& out) override;
    // A damaged record (a count more than the rest holds, a stream cut
    // short) is refused whole: the stream is marked and the layer keeps no
    // embedded shapes.
    void Read(QDataStream& in) override;

    // What the last load found wrong, as shown to the user; empty when
    // nothing was.
    QStringList loadProblems;
    // The last LoadShapes read the main file whole (false for a file that
    // is no shapefile, cannot be opened or is damaged).
    bool shapesRead = false;

    std::unique_ptr<OGRCoordinateTransformation, void (*)(OGRCoordinateTransformation*)> coordinateTransformation;
    std::unique_ptr<OGRSpatialReference> spatialReference;
    QColor color = QColor(255, 255, 0);
    QColor secondColor = QColor(Qt::white);
    QString shpPath, dbfPath, prjPath;
    QString serverPath;
    QString storedFileName;
    int shapeCount = 0;
    int useProjectionFile = 0;
    int embedded = 0;
    double pointSizeFactors[10] = {1, 2, 4, 8, 16, 24, 32, 40, 48, 64};
    int headerShapeType = -1;
    int fieldCount = 0;
    int lineWeight = 0;
    int pointSizeIndex = 2;
    int pointSymbol = 8;
    int labelVisible = 0;
    int labelField = 0;
    int displayLabelMode = 0;
    int simplificationLevel = 20;
    int labelSize = 1;
    int labelDistance = 1;
    QColor labelColor = QColor(Qt::white);
    bool fillPolygons = true;
    int lastDownloadStatus = 0;
    QString uid;
    int layer = 1000;
    int serverFile = 1;
    int coordinateSystemId = 2;
    int identifyByField = 0;
    QDateTime fileDate;
    std::vector<ShpRecord> shapes;
    std::vector<DbfField> fields;
    QStringList attributes; // row-major: field f of shape r at r x field count + f
    std::unique_ptr<ZSymbolData> symbology;
    bool featureDataSection = true;
    bool labelSection = true;
    bool pointSection = true;
    bool polylineSection = true;
    bool polygonSection = true;
    double extentArea = 0;

private:
    void ClampLabelField();
    void Report(const QString& problem);
    bool ReadEmbedded(QDataStream& in, double version);
    void LookUpProjectShapefile(const std::function<bool(const ShapefileData&)>& matches);
};
