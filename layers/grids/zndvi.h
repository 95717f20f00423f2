#pragma once
// The Landsat index layer: an index type (NDVI and the like) of a set of
// Landsat images of one WRS-2 path/row over a region of interest, on the UTM
// grid of a reference image. Each image's values over the region's cells come
// from the data service, are reduced to per-image statistics and cached as a
// blob in the open document's "tempRasters" under
// "index.<GUID>_<type>_<y>_<m>_<d>_<SceneID>"; the current time step is
// re-aggregated from those blobs. Positions are converted in the reference
// image's UTM zone, whatever zone they lie in themselves.
//
// Library quillmere_grids. Reaches the application through XGridsState and
// XLandsatState; what the user must read goes to XMessageSink.

#include "charts/classificationparameters.h"
#include "data/zobjectdata.h"
#include "data/zpoint2d.h"
#include "data/zpolygon2d.h"
#include "layers/grids/ndviresult.h"
#include "layers/grids/xclassedgriddata.h"

#include <QColor>
#include <QIODevice>
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class NDVIGridData
{
public:
    NDVIGridData() = default;
    NDVIGridData(const NDVIGridData&) = default;
    NDVIGridData& operator=(const NDVIGridData&) = default;
    virtual ~NDVIGridData();

    double formatVersion = 1.0;
    double xllCorner = 0, yllCorner = 0;
    double xCellSize = 0, yCellSize = 0;
    qint32 nCols = 0, nRows = 0;
    qint32 wrsPath = 0, wrsRow = 0;
    qint32 utmZone = 11;
    QString hemisphere = QStringLiteral("N");
    double total = 0;
    double mean = 0;
    qint32 count = 0;
    QList<double> cellMax;
    QList<double> cellMin;
    QList<double> cellSum;
    QList<qint32> cellCount;
    QList<qint32> cells;
    QList<double> stepMax, stepMin, stepSum;
    QList<qint32> stepCellCount;
};

class ZNDVI : public ZObjectData, public XClassedGridData
{
public:
    ZNDVI();
    ~ZNDVI() override;

    void Write(QDataStream& out) override;
    void Read(QDataStream& in) override;
    // Fetches every selected image and aggregates it. True when at least one
    // image was cached (or none was selected); the images that could not be
    // used are named in one message.
    bool LoadData() override;
    // The keys of this object's cached images of its own index type only.
    QStringList RasterKeys() override;
    // Removes this object's cached images of every index type.
    void DropRasterRows() override;

    // Asks for a file and writes the layer's statistics into it (metadata,
    // per image, per date, per cell, per cell and date); messages for the
    // user say what stopped it.
    void ExportData() override;
    // The export into an open device; false when nothing could be written.
    // The per-date columns go through a scratch file, so memory follows the
    // cells, not cells times dates. The current step is as before after it.
    bool WriteExport(QIODevice& out);
    virtual void ComputeClassRange(int type);
    virtual int ClassOf(double value);
    // The class of a value among ascending breaks: the first class i with
    // breaks[i] <= value <= breaks[i + 1] (a value on an inner break takes
    // the lower class), -1 when that class is switched off or none holds it.
    static int ClassOf(double value, const QList<double>& breaks, const QList<bool>& visible);
    virtual void AggregateTimeStep(const QDate& from, const QDate& to);
    virtual ClassificationParameters* CurrentClassification();
    ClassificationParameters* ShownClasses() override { return CurrentClassification(); }
    qint32 DrawingLayer() const override { return Layer; }
    void SetDrawingLayer(qint32 value) override { Layer = value; }
    virtual void ReloadClassColors(ClassificationParameters& classes);

    void SetClassification(const ClassificationParameters& classes);
    void DeleteCachedResults();
    QList<qint32> CellsInRegion(const QString& sceneId, const ZPolygon2D& polygon, bool* notUtm = nullptr);
    QList<double> FetchImageValues(const QString& sceneId, const ZPolygon2D& polygon, bool* notUtm = nullptr);
    static QPair<ZPoint2D, ZPoint2D> BoundingBox(const ZPolygon2D& polygon);
    ZPoint2D CellCentreLonLat(int index) const;
    QList<ZPoint2D> CellCorners(int index) const;
    // The grid node at a column and row of cell edges (0 .. nCols, 0 .. nRows
    // from the top left) in map coordinates; false when it cannot be
    // converted.
    bool GridNodeToMap(int col, int row, ZPoint2D* point) const;
    bool MapToCell(double x, double y, int& col, int& row) const;

    // The raw values that count as no data: below -10000, above 10000 or
    // within 1e-5 of the fill value.
    static bool IsNoData(double value, qint16 fillValue);
    static QString CacheKey(const QString& guid, int imageTypeId, const QDate& date, const QString& sceneId);
    // The document condition that picks exactly the keys of that object and
    // index type ("_" and "%" of the prefix escaped).
    static QString KeyCondition(const QString& guid, int imageTypeId);
    static bool KeyMatches(const QString& key, const QString& guid, int imageTypeId);

    static constexpr double kNoData = -99999.0;

    QDateTime& timeSpanStart;
    QDateTime& timeSpanEnd;
    QDateTime& dataStart;
    QDateTime& dataEnd;

    NDVIGridData grid;
    double stepTotal = 0;
    double stepMean = 0;
    qint32 stepValueCount = 0;
    qint32 regionIndex = 0;
    ZPolygon2D region;
    qint32 wrsPath = 40, wrsRow = 36;
    qint32 imageTypeId = 1;
    QString referenceSceneId;
    QString referenceDate;
    QStringList sceneIds;
    QStringList sceneDates;
    bool useSceneIdPattern = false;
    QString sceneIdPattern;
    double regionWest = 0, regionEast = 0, regionSouth = 0, regionNorth = 0;
    qint32 Layer = 1000;
    ClassificationParameters spanClasses;
    ClassificationParameters stepClasses;
    bool paneSectionsOpen[5] = {true, true, true, true, true};
    double drawnArea = 0;
    QColor reservedColor = Qt::black;
    bool reservedFlag = false;
    // The base extent, map coordinates: minimum and maximum corner.
    ZPoint2D extentMin, extentMax;

    static const QString kRasterTable;

private:
    // The extent from the region's bounding box; documents do not hold it.
    void ExtentFromRegion();
    // The region's cells on the last image grid scanned, and their packed
    // list as the service takes it: images of one scene share their grid,
    // so a load scans and packs it once.
    struct ScannedRegion
    {
        QString gridRow;
        QList<qint32> cells;
        QByteArray packedCells;
    };
    QList<qint32> CellsInRegion(const QString& sceneId, const ZPolygon2D& polygon, bool* notUtm,
                                ScannedRegion* scanned);
    QList<double> FetchImageValues(const QString& sceneId, const ZPolygon2D& polygon, bool* notUtm,
                                   ScannedRegion* scanned);

    // Zone, hemisphere and grid of the reference image's grid row; false
    // when the service has none.
    bool ReadReferenceZone();
    char HemisphereLetter() const;
};
