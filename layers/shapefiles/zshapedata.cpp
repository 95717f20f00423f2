/*
 * Holds one shapefile layer: reads it from disk or out of a document, converts its points to map
 * coordinates and keeps the attribute table beside the shapes. LoadShapefile runs LoadShapes,
 * LoadAttributes and ClampLabelField in that order, because the rows are read up to shapeCount and
 * the label field is limited by fieldCount. DownloadShapefile refreshes a cache folder from the
 * service through temporary files. Write and Read mirror each other field by field, with Read
 * branching on the stored version, so a change to one needs the same change in the other and a new
 * version number.
 */
#include "layers/shapefiles/zshapedata.h"

#include "data/xmessagesink.h"
#include "data/xstreamlists.h"
#include "data/xutility.h"
#include "layers/shapefiles/xshapefilesstate.h"
#include "service/filedownloader.h"
#include "service/retrieverprogress.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cpl_string.h>
#include <ogr_spatialref.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using XStreamLists::AtLeast;

// Start value of an empty extent: minima begin at 1e30 and maxima at -1e30, so the first point
// replaces all four.
const double kHuge = 1e30;
// Points converted in one call of the transformation.
const size_t kBatch = 65536;

// A plain function that the unique_ptr can hold as its deleter; GDAL objects are to be released by
// GDAL itself, not by delete.
void DestroyTransformation(OGRCoordinateTransformation* transformation)
{
    OGRCoordinateTransformation::DestroyCT(transformation);
}

// One signed byte, 1 or 0; the sections and fillPolygons written this way come back through
// XStreamLists::ReadFlag, so the width must not change.
void WriteFlag(QDataStream& out, bool flag)
{
    out << qint8(flag ? 1 : 0);
}

bool Ok(const QDataStream& in)
{
    return in.status() == QDataStream::Ok;
}

// Lets a reader compare a stored count with what is really there before it allocates. A sequential
// device cannot tell its remaining size, so the result is then the largest qint64 and such
// comparisons pass.
qint64 BytesLeft(const QDataStream& in)
{
    const QIODevice* device = in.device();
    return device && !device->isSequential() ? device->bytesAvailable() : std::numeric_limits<qint64>::max();
}

// Point shape codes of the shapefile format: 1 plain, 11 with z, 21 with measures.
bool IsPointType(int type)
{
    return type == 1 || type == 11 || type == 21;
}

// Polyline (3, 13, 23) and polygon (5, 15, 25) share one body layout, so they are stored and read
// by the same branches.
bool IsPolyType(int type)
{
    return type == 3 || type == 5 || type == 13 || type == 15 || type == 23 || type == 25;
}

// The points of a body to widen the extent by or to convert; null for a
// point body (its single point is taken apart) and a Null one.
std::vector<ShpXY>* PointsOf(ShpBody* body)
{
    if (auto* line = dynamic_cast<ShpPolyLine*>(body))
        return &line->points;
    if (auto* multi = dynamic_cast<ShpMultiPoint*>(body))
        return &multi->points;
    if (auto* patch = dynamic_cast<ShpMultiPatch*>(body))
        return &patch->points;
    return nullptr;
}

// Returns null for a point or an absent body, which have no box. The casts test base classes, so
// the variants with z or measures are caught by the plain type.
ShpBox* BoxOf(ShpBody* body)
{
    if (auto* line = dynamic_cast<ShpPolyLine*>(body))
        return &line->box;
    if (auto* multi = dynamic_cast<ShpMultiPoint*>(body))
        return &multi->box;
    if (auto* patch = dynamic_cast<ShpMultiPatch*>(body))
        return &patch->box;
    return nullptr;
}

// Points converted in batches: each pair of coordinates is gathered, the
// batch converted at once, and the results put back.
class Converter
{
public:
    // Reserving a whole batch up front keeps the three arrays from growing while points are added.
    Converter(ZShapeData& data) : m_data(data)
    {
        m_x.reserve(kBatch);
        m_y.reserve(kBatch);
        m_targets.reserve(kBatch);
    }
    // Converts the last, partly filled batch. Until the converter is destroyed or flushed, some
    // points still hold their old coordinates.
    ~Converter() { Flush(); }

    // Keeps the addresses and writes through them in Flush, so the vectors holding the points must
    // not grow or be freed before then. With widens false the pair is converted but leaves the
    // extent alone.
    void Add(double* x, double* y, bool widens)
    {
        m_x.push_back(*x);
        m_y.push_back(*y);
        m_targets.push_back({x, y, widens});
        if (m_targets.size() >= kBatch)
            Flush();
    }

    void Flush()
    {
        const size_t n = m_targets.size();
        if (n == 0)
            return;
        // Starting from 0 counts a point as failed until the conversion marks it.
        m_ok.assign(n, 0);
        OGRCoordinateTransformation* transformation = m_data.coordinateTransformation.get();
        // The same choice as in ProjectPoint: the .prj transformation if there is one and it is
        // wanted, else the projection for coordinateSystemId. Keep the two alike, or single points
        // will land elsewhere than the shapes.
        if (transformation && m_data.useProjectionFile) {
            transformation->Transform(n, m_x.data(), m_y.data(), nullptr, m_ok.data());
        } else {
            for (size_t i = 0; i < n; ++i)
                m_ok[i] = XUtility::ProjectToMapCoordinates(m_data.coordinateSystemId, &m_x[i], &m_y[i], true) == 0;
        }
        // Order of the four values: minimum x, minimum y, maximum x, maximum y.
        double* extent = m_data.values;
        for (size_t i = 0; i < n; ++i) {
            *m_targets[i].x = m_x[i];
            *m_targets[i].y = m_y[i];
            // A point that could not be converted still gets its result written back, but it must
            // not widen the extent, as one bad coordinate would stretch the whole layer.
            if (m_ok[i] && m_targets[i].widens) {
                extent[0] = std::min(extent[0], m_x[i]);
                extent[1] = std::min(extent[1], m_y[i]);
                extent[2] = std::max(extent[2], m_x[i]);
                extent[3] = std::max(extent[3], m_y[i]);
            }
        }
        m_x.clear();
        m_y.clear();
        m_targets.clear();
    }

private:
    struct Target
    {
        double* x;
        double* y;
        bool widens;
    };
    ZShapeData& m_data;
    std::vector<double> m_x, m_y;
    // Plain int because GDAL's Transform fills an int array with its per-point success flags.
    std::vector<int> m_ok;
    std::vector<Target> m_targets;
};

// Takes coordinates as they stand; ComputeExtent uses it for points that need no conversion.
void Widen(double* extent, double x, double y)
{
    extent[0] = std::min(extent[0], x);
    extent[1] = std::min(extent[1], y);
    extent[2] = std::max(extent[2], x);
    extent[3] = std::max(extent[3], y);
}

// The companion of a ".shp" with the given suffix: the same complete base
// name, the suffix in lower or upper case (or any case, when only such a
// file is there); the lower-case name when none exists.
QString Companion(const QFileInfo& shp, const QString& suffix)
{
    const QString base = shp.absolutePath() + QLatin1Char('/') + shp.completeBaseName() + QLatin1Char('.');
    for (const QString& candidate : {base + suffix.toLower(), base + suffix.toUpper()})
        if (QFileInfo::exists(candidate))
            return candidate;
    // The equal length matters: for "Parcels.shp" and "dbf" the scan accepts "Parcels.Dbf" but not
    // "Parcels.old.dbf", which has the same start and end. The base name itself is compared with
    // its case.
    const QString wanted = shp.completeBaseName() + QLatin1Char('.') + suffix;
    for (const QString& entry : QDir(shp.absolutePath()).entryList(QDir::Files))
        if (entry.size() == wanted.size() && entry.startsWith(shp.completeBaseName() + QLatin1Char('.'))
            && entry.endsWith(suffix, Qt::CaseInsensitive))
            return shp.absolutePath() + QLatin1Char('/') + entry;
    return base + suffix.toLower();
}

} // namespace

// The symbology exists from the start, so Write and Read use it without a null test. The extent
// starts inverted, meaning no points yet.
ZShapeData::ZShapeData()
    : coordinateTransformation(nullptr, DestroyTransformation), symbology(std::make_unique<ZSymbolData>())
{
    typeKey = QStringLiteral("Shapefile");
    name = QStringLiteral("Shapefile");
    typeName = QStringLiteral("Shapefile");
    version = QStringLiteral("1.00");
    pickable = true;
    values[0] = values[1] = kHuge;
    values[2] = values[3] = -kHuge;
}

ZShapeData::~ZShapeData() = default;

// Keeps the problem in loadProblems as well as showing it, so it can be looked up after the load.
// LoadShapefile empties the list before each load.
void ZShapeData::Report(const QString& problem)
{
    loadProblems << problem;
    XMessageSink::Show(XMessageSink::Warning, problem);
}

void ZShapeData::SetFilePaths(const QString& base)
{
    shpPath = base + QStringLiteral(".shp");
    dbfPath = base + QStringLiteral(".dbf");
    prjPath = base + QStringLiteral(".prj");
}

// False means an empty path or a wrong extension, and the layer keeps what it had. True means only
// that loading was tried: a damaged or unreadable file shows in shapesRead and loadProblems.
bool ZShapeData::LoadShapefile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo shp(path);
    if (shp.suffix().toLower() != QLatin1String("shp")) {
        XMessageSink::Show(XMessageSink::Critical, QStringLiteral("File extension of a shapefile must be shp"));
        return false;
    }
    // The files keep their own names: a case-sensitive file system finds
    // "Parcels.SHP" with "Parcels.dbf" beside it, never "parcels.dbf".
    SetFilePaths(shp.absolutePath() + QLatin1Char('/') + shp.completeBaseName());
    // Replaces the three default names with the file's own spelling and with the companions found
    // on disk.
    shpPath = shp.absoluteFilePath();
    dbfPath = Companion(shp, QStringLiteral("dbf"));
    prjPath = Companion(shp, QStringLiteral("prj"));
    loadProblems.clear();
    LoadShapes();
    LoadAttributes();
    ClampLabelField();
    return true;
}

// Without fields labelField becomes -1, for which AttributeValue returns an empty text. A field
// still in range is left alone, so a reload keeps the user's choice.
void ZShapeData::ClampLabelField()
{
    if (labelField >= fieldCount)
        labelField = fieldCount - 1;
}

// Replaces the shapes and converts them at once. If there is no .prj, or it cannot be imported,
// the transformation stays null and coordinateSystemId decides the projection.
void ZShapeData::LoadShapes()
{
    bool cursorSet = XUtility::SetWaitCursor();
    const OGRSpatialReference* map = XShapefilesState::Current().MapSpatialReference();
    coordinateTransformation.reset();
    if (useProjectionFile && map && QFileInfo::exists(prjPath)) {
        char** lines = CSLLoad(prjPath.toUtf8().constData());
        spatialReference = std::make_unique<OGRSpatialReference>();
        const OGRErr imported = spatialReference->importFromESRI(lines);
        CSLDestroy(lines);
        if (imported == OGRERR_NONE) {
            // Longitude first on both sides, so GDAL 3 swaps nothing.
            spatialReference->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
            coordinateTransformation.reset(OGRCreateCoordinateTransformation(spatialReference.get(), map));
        }
    }
    shapes.clear();
    shapeCount = 0;
    std::unique_ptr<ShpHeader> header;
    std::string why;
    const bool whole = ReadShpFile(shpPath.toUtf8().constData(), header, shapes, &why);
    // A damaged file can yield a header and some records. Those are kept and counted, while
    // shapesRead stays false so that the problem is reported.
    shapesRead = header && whole;
    if (header) {
        headerShapeType = header->shapeType;
        shapeCount = int(shapes.size());
    }
    // The reader's reason names the file and, for a damaged one, the record.
    if (!shapesRead && !why.empty())
        Report(QString::fromStdString(why));
    ProjectShapes();
    XUtility::RestoreCursor(&cursorSet);
}

// Converts one point in place and returns true on success. GDAL reports success as non-zero,
// ProjectToMapCoordinates as 0, hence the two opposite tests.
bool ZShapeData::ProjectPoint(double& x, double& y)
{
    if (coordinateTransformation && useProjectionFile)
        return coordinateTransformation->Transform(1, &x, &y) != 0;
    return XUtility::ProjectToMapCoordinates(coordinateSystemId, &x, &y, true) == 0;
}

// Converts the coordinates in place, so a second call on the same shapes would convert them twice.
// It relies on LoadShapes having read them afresh.
void ZShapeData::ProjectShapes()
{
    values[0] = values[1] = kHuge;
    values[2] = values[3] = -kHuge;
    {
        // The inner block matters: leaving it destroys the converter, which flushes the last
        // batch. Computing extentArea before that would miss up to 65535 points.
        Converter converter(*this);
        for (ShpRecord& record : shapes) {
            ShpBody* body = record.body.get();
            if (!body)
                continue;
            if (auto* point = dynamic_cast<ShpPoint*>(body)) {
                converter.Add(&point->x, &point->y, true);
                continue;
            }
            if (ShpBox* box = BoxOf(body)) {
                // Box corners are converted but do not widen the extent: a projected rectangle
                // need not enclose its projected points tightly, so the extent comes from the
                // points themselves.
                converter.Add(&box->xmin, &box->ymin, false);
                converter.Add(&box->xmax, &box->ymax, false);
            }
            if (std::vector<ShpXY>* points = PointsOf(body))
                for (ShpXY& p : *points)
                    converter.Add(&p.x, &p.y, true);
        }
    }
    extentArea = std::abs(values[3] - values[1]) * std::abs(values[2] - values[0]);
}

// Recomputes the extent without converting anything, for shapes already in map coordinates such as
// those ReadEmbedded restores. Without points the extent stays inverted.
double ZShapeData::ComputeExtent()
{
    values[0] = values[1] = kHuge;
    values[2] = values[3] = -kHuge;
    for (ShpRecord& record : shapes) {
        ShpBody* body = record.body.get();
        if (!body)
            continue;
        if (auto* point = dynamic_cast<ShpPoint*>(body))
            Widen(values, point->x, point->y);
        else if (std::vector<ShpXY>* points = PointsOf(body))
            for (const ShpXY& p : *points)
                Widen(values, p.x, p.y);
    }
    extentArea = std::abs(values[3] - values[1]) * std::abs(values[2] - values[0]);
    return extentArea;
}

// Builds one flat list, row after row, with fieldCount texts per shape. It needs shapeCount from
// LoadShapes; further table records are not read.
void ZShapeData::LoadAttributes()
{
    attributes.clear();
    std::string why;
    std::unique_ptr<DbfTable> table = DbfOpen(dbfPath.toUtf8().constData(), &why);
    if (!table) {
        // A table that is there but damaged is worth a word; a missing one
        // only leaves the layer without fields.
        if (QFileInfo::exists(dbfPath))
            Report(QString::fromStdString(why));
        return;
    }
    fieldCount = table->fieldCount;
    fields = table->fields;
    attributes.reserve(shapeCount * fieldCount);
    int empty = 0;
    // Table records count from 1 and shapes from 0, so record r belongs to shape r - 1. An
    // unreadable record still adds a full row of empty texts, or all later shapes would show their
    // neighbour's values.
    for (int r = 1; r <= shapeCount; ++r) {
        if (DbfReadRecord(table.get(), r) == 0) {
            for (int f = 0; f < fieldCount; ++f)
                attributes.append(DbfValueText(*table, f));
        } else {
            // Never the buffer of the record read before: that is another
            // shape's row.
            ++empty;
            for (int f = 0; f < fieldCount; ++f)
                attributes.append(QString());
        }
    }
    DbfClose(table);
    if (empty > 0)
        Report(QStringLiteral("%1: %2 of the %3 shapes have no record in the attribute table; their attributes are "
                              "left empty.")
                   .arg(dbfPath)
                   .arg(empty)
                   .arg(shapeCount));
}

QString ZShapeData::AttributeValue(int field, int record) const
{
    if (fieldCount <= 0 || field < 0 || field >= fieldCount || record < 0)
        return QString();
    // With 4 fields, field 1 of record 2 is at 2 * 4 + 1 = 9. The product is taken in 64 bits so
    // that it cannot overflow before the size test, which also covers a list left empty when no
    // table opened.
    const qint64 at = qint64(record) * fieldCount + field;
    return at < attributes.size() ? attributes.at(int(at)) : QString();
}

QImage ZShapeData::GetSymbolImage(int index)
{
    static const char* const images[] = {
        ":/images/Triangle_Solid.png",      ":/images/Triangle_Solid_Left.png", ":/images/Triangle_Solid_Down.png",
        ":/images/Triangle_Solid_Right.png", ":/images/Diamond_Solid.png",       ":/images/Rectangle_Solid.png",
        ":/images/Pentagon_Solid.png",      ":/images/Hexagon_Solid.png",       ":/images/Circle_Solid.png",
        ":/images/Star_Solid.png"};
    // An index outside 0-9 falls back to the solid circle, the same image as index 8.
    const char* resource = index >= 0 && index < 10 ? images[index] : ":/images/Circle_Solid.png";
    return QImage(QString::fromLatin1(resource));
}

// ---------------------------------------------------------------------------
// Downloads

bool ZShapeData::IsPlainFileName(const QString& name)
{
    // The name becomes both a folder and a file name, so it must be a single path component.
    // Separators, a colon, "." and ".." are refused, as is white space at either end.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QLatin1Char(':')) && name != QLatin1String(".") && name != QLatin1String("..")
           && name.trimmed() == name;
}

// Each stored name has its own folder, with the files inside named after it again, as in
// File/Shapefile/abc/abc.shp. Empty when the name is not a plain file name; callers test for that.
QString ZShapeData::CacheFolder() const
{
    if (!IsPlainFileName(storedFileName))
        return QString();
    return QDir::cleanPath(XShapefilesState::Current().DataFolder() + QStringLiteral("/File/Shapefile/")
                           + storedFileName);
}

// True when the cached file is missing or older than the service's fileDate. Also false when there
// is no cache folder, so DownloadShapefile checks the folder first.
bool ZShapeData::NeedsDownload(const QString& extension)
{
    const QString folder = CacheFolder();
    if (folder.isEmpty())
        return false;
    const QFileInfo local(folder + QLatin1Char('/') + storedFileName + extension);
    return !local.exists() || local.lastModified() < fileDate;
}

// Fetches just the files that are missing or outdated, in the order .shp, .dbf, .prj, and swaps
// them in at the end. With an up-to-date cache it returns true without a download.
bool ZShapeData::DownloadShapefile()
{
    XShapefilesState& state = XShapefilesState::Current();
    state.SetBusy(true);
    // The stored name comes from the service: it names one file in the
    // cache, never a path elsewhere.
    const QString folder = CacheFolder();
    if (folder.isEmpty()) {
        lastDownloadStatus = TaskStatus::Failed;
        return false;
    }
    try {
        if (!XUtility::MakeDirectory(folder))
            return false;
        struct Fetched
        {
            QString side;
            QString target;
        };
        QList<Fetched> fetched;
        // Each file arrives beside its cached copy and replaces it only once
        // the whole set has come: a failed refresh keeps the good files.
        const auto fetch = [&](const QString& extension) {
            const QString target = folder + QLatin1Char('/') + storedFileName + extension;
            const QString side = target + QStringLiteral(".download");
            fileDownloader downloader(state.DialogParent(), serverPath + extension, side, 100000,
                                      QStringLiteral("Download ") + name + extension);
            downloader.run();
            lastDownloadStatus = downloader.status;
            if (downloader.status != TaskStatus::Done) {
                QFile::remove(side);
                return false;
            }
            fetched.append({side, target});
            return true;
        };
        const bool shpNeeded = NeedsDownload(QStringLiteral(".shp"));
        // Returning here leaves no temporary file behind: fetch has removed its own and nothing
        // else has arrived yet.
        if (shpNeeded && !fetch(QStringLiteral(".shp")))
            return false;
        bool result = true;
        if (NeedsDownload(QStringLiteral(".dbf")))
            result = fetch(QStringLiteral(".dbf"));
        if (result && NeedsDownload(QStringLiteral(".prj"))) {
            // A layer drawn through its projection file fails without it
            // rather than draw with another projection.
            if (!fetch(QStringLiteral(".prj")) && useProjectionFile)
                result = false;
        }
        for (const Fetched& file : qAsConst(fetched)) {
            if (result) {
                // QFile::rename does not overwrite, so the old copy has to go first.
                QFile::remove(file.target);
                if (!QFile::rename(file.side, file.target))
                    result = false;
            }
            // After a successful rename there is nothing left under this name; otherwise this
            // drops the unused download.
            QFile::remove(file.side);
        }
        return result;
    } catch (...) {
        qDebug() << "Failded to download shapefile";
        state.SetBusy(false);
        return false;
    }
}

// ---------------------------------------------------------------------------
// Document record

void ZShapeData::Write(QDataStream& out)
{
    version = QStringLiteral("1.14");
    out << typeKey << name << typeName << classTag << version;
    ZObjectData::Write(out);
    out << color << secondColor;
    out << qint32(headerShapeType) << qint32(lineWeight) << qint32(pointSymbol) << qint32(pointSizeIndex)
        << qint32(identifyByField);
    WriteFlag(out, featureDataSection);
    WriteFlag(out, sectionState12); // "General"
    WriteFlag(out, pointSection);
    WriteFlag(out, polylineSection);
    WriteFlag(out, polygonSection);
    WriteFlag(out, labelSection);
    out << qint32(labelVisible) << qint32(labelField) << qint32(labelSize) << qint32(labelDistance) << labelColor
        << qint32(displayLabelMode);
    WriteFlag(out, fillPolygons);
    // Eight unused values, two groups of three integers and a colour. Read skips them for versions
    // from 1.03 on, so they have to stay in place.
    out << qint32(0) << qint32(0) << qint32(0) << QColor() << qint32(0) << qint32(0) << qint32(0) << QColor();
    out << qint32(embedded) << uid << qint32(layer) << qint32(simplificationLevel);
    symbology->Write(out);
    // A layer that is not embedded ends here: its uid is enough for Read to find it among the
    // project's shapefiles.
    if (!embedded)
        return;

    shapeCount = int(shapes.size());
    out << quint32(shapeCount) << qint32(fieldCount);
    for (const ShpRecord& record : shapes) {
        const int type = record.shapeType;
        out << qint32(record.recordNumber) << qint32(record.contentLength) << qint32(type);
        // Stores x and y alone, which is all ReadEmbedded expects for a point. A missing body is
        // written as 0, 0 to keep the layout.
        if (IsPointType(type)) {
            const ShpPoint* point = record.Point();
            out << (point ? point->x : 0.0) << (point ? point->y : 0.0);
            continue;
        }
        if (!IsPolyType(type))
            continue;
        const ShpPolyLine* line = record.PolyLine();
        // Stands in for a missing body; it is a plain ShpPolyLine, so both casts below give null
        // and z and measures count as absent.
        static const ShpPolyLine none;
        if (!line)
            line = &none;
        const auto* lineM = dynamic_cast<const ShpPolyLineM*>(line);
        const auto* lineZ = dynamic_cast<const ShpPolyLineZ*>(line);
        out << line->box.xmin << line->box.ymin << line->box.xmax << line->box.ymax;
        out << qint32(line->parts.size()) << qint32(line->points.size());
        // Whether measures follow is known per record, so a flag goes ahead of the data; types 3
        // and 5 cannot have them and get no flag.
        const bool hasM = lineM && lineM->measures.present;
        if (type != 3 && type != 5)
            out << qint32(hasM ? 1 : 0);
        for (int32_t start : line->parts)
            out << qint32(start);
        for (const ShpXY& p : line->points)
            out << p.x << p.y;
        if (type == 13 || type == 15) {
            out << (lineZ ? lineZ->zmin : 0.0) << (lineZ ? lineZ->zmax : 0.0);
            // Writes exactly one z per point and fills gaps with 0, because the reader takes its
            // count from the points. The measures below follow the same rule.
            for (size_t i = 0; i < line->points.size(); ++i)
                out << (lineZ && i < lineZ->z.size() ? lineZ->z[i] : 0.0);
        }
        if (hasM) {
            out << lineM->measures.mmin << lineM->measures.mmax;
            for (size_t i = 0; i < line->points.size(); ++i)
                out << (i < lineM->measures.m.size() ? lineM->measures.m[i] : 0.0);
        }
    }
    // The name may fill all 11 bytes without a terminator, hence qstrnlen. The offset passes
    // through quint32 so that a negative one is not sign-extended; ReadEmbedded reverses the same
    // casts.
    for (const DbfField& field : fields)
        out << QString::fromLatin1(field.name, int(qstrnlen(field.name, 11))) << quint8(field.type)
            << quint8(field.length) << quint8(field.decimals) << quint64(quint32(field.offset));
    out << attributes;
}

// Copies the service details from the first record that matches. Without a match the fields keep
// their values, and serverFile stays at the 0 that Read set beforehand.
void ZShapeData::LookUpProjectShapefile(const std::function<bool(const ShapefileData&)>& matches)
{
    for (const ShapefileData& record : XShapefilesState::Current().ProjectShapefiles()) {
        if (!matches(record))
            continue;
        serverFile = 1;
        serverPath = record.Path;
        coordinateSystemId = record.CoordinateSystemId;
        layer = record.Layer;
        fileDate = record.FileDateTime;
        useProjectionFile = record.UsePrj;
        storedFileName = record.StoredFilename;
        return;
    }
}

// Reads a record of any earlier version: each AtLeast test guards fields that came with that
// version, and their order must stay that of the stream. A failed stream ends the reading early,
// leaving the later members as they were.
void ZShapeData::Read(QDataStream& in)
{
    QString readVersion;
    in >> name >> typeName >> classTag >> readVersion;
    if (!Ok(in))
        return;
    version = readVersion;
    const double v = VersionNumber(readVersion);
    ZObjectData::Read(in);
    XStreamLists::ReadColor(in, color);
    XStreamLists::ReadColor(in, secondColor);
    qint32 shapeType = -1, weight = 0, symbol = 8, sizeIndex = 2;
    in >> shapeType >> weight >> symbol;
    // Before 1.12 the symbols were numbered differently: a stored 1 becomes 0, a stored 5 becomes
    // 2, and a number outside 0-7 becomes 8.
    if (!AtLeast(v, 1.12)) {
        static const int renumbered[] = {10, 0, 5, 4, 8, 2, 4, 8};
        symbol = symbol >= 0 && symbol < 8 ? renumbered[symbol] : 8;
    }
    in >> sizeIndex;
    // Sizes stored before 1.09 lie one step lower, so a stored 2 is index 3 now.
    if (!AtLeast(v, 1.09))
        sizeIndex += 1;
    headerShapeType = shapeType;
    lineWeight = weight;
    pointSymbol = symbol;
    pointSizeIndex = sizeIndex;
    if (AtLeast(v, 1.05)) {
        qint32 identify = 0;
        in >> identify;
        identifyByField = identify;
        featureDataSection = XStreamLists::ReadFlag(in);
    }
    sectionState12 = XStreamLists::ReadFlag(in);
    pointSection = XStreamLists::ReadFlag(in);
    if (AtLeast(v, 1.03)) {
        polylineSection = XStreamLists::ReadFlag(in);
        polygonSection = XStreamLists::ReadFlag(in);
    }
    if (AtLeast(v, 1.06))
        labelSection = XStreamLists::ReadFlag(in);
    if (AtLeast(v, 1.03)) {
        qint32 visible = 0, field = 0, size = 1, distance = 1;
        in >> visible >> field >> size >> distance;
        XStreamLists::ReadColor(in, labelColor);
        labelVisible = visible;
        labelField = field;
        labelSize = size;
        labelDistance = distance;
    }
    // Versions before 1.11 have no such value and get 1.
    displayLabelMode = 1;
    if (AtLeast(v, 1.11)) {
        qint32 mode = 0;
        in >> mode;
        displayLabelMode = mode;
    }
    if (AtLeast(v, 1.02))
        fillPolygons = XStreamLists::ReadFlag(in);
    if (AtLeast(v, 1.03)) {
        qint32 unused = 0;
        QColor unusedColor;
        in >> unused >> unused >> unused;
        XStreamLists::ReadColor(in, unusedColor);
        in >> unused >> unused >> unused;
        XStreamLists::ReadColor(in, unusedColor);
    }
    serverFile = 0;
    if (!Ok(in))
        return;
    if (!AtLeast(v, 1.04)) {
        // The project shapefile's own older record follows.
        QString recordVersion = QStringLiteral("1.00");
        if (AtLeast(v, 1.01))
            in >> recordVersion;
        // Of this older record only shapefileId is used. The rest must still be read, to bring the
        // stream to the layer's next field.
        qint8 unusedFlag = 0;
        qint32 shapefileId = -1, unused = 0;
        in >> unusedFlag >> shapefileId >> unused;
        if (AtLeast(VersionNumber(recordVersion), 1.02))
            in >> unused;
        QString unusedText;
        qint64 unusedLong = 0;
        in >> unusedText >> unusedText >> unusedText >> unusedLong >> unused >> unused;
        if (!Ok(in))
            return;
        LookUpProjectShapefile([shapefileId](const ShapefileData& r) { return r.ShapefileId == shapefileId; });
    } else {
        qint32 embeddedFlag = 0;
        if (AtLeast(v, 1.10))
            in >> embeddedFlag;
        embedded = embeddedFlag;
        in >> uid;
        if (!Ok(in))
            return;
        // An embedded layer carries its own shapes, so the project is not asked and serverFile
        // remains 0.
        if (!embedded)
            LookUpProjectShapefile([this](const ShapefileData& r) { return r.uid == uid; });
    }
    // Must come after the lookup: the layer stored in the document replaces the one copied from
    // the project's record. Before 1.07 the project's value stands.
    if (AtLeast(v, 1.07)) {
        qint32 readLayer = 1000;
        in >> readLayer;
        layer = readLayer;
    }
    if (AtLeast(v, 1.08)) {
        qint32 level = 20;
        in >> level;
        simplificationLevel = level;
    }
    if (!Ok(in) || !symbology->Read(in))
        return;
    // A half-read layer is emptied rather than kept, and the stream is marked corrupt, because its
    // position no longer matches a field boundary. An error already set is kept.
    if (AtLeast(v, 1.10) && embedded && !ReadEmbedded(in, v)) {
        shapes.clear();
        fields.clear();
        attributes.clear();
        shapeCount = 0;
        fieldCount = 0;
        if (Ok(in))
            in.setStatus(QDataStream::ReadCorruptData);
    }
}

// Restores what Write stores after the symbology of an embedded layer: shapes, fields, then
// attribute texts. False on a failed stream or an impossible count; Read then clears whatever was
// filled in.
bool ZShapeData::ReadEmbedded(QDataStream& in, double v)
{
    // The stored coordinates are map coordinates.
    coordinateSystemId = 2;
    useProjectionFile = 0;
    quint32 count = 0;
    // 12 bytes is the smallest stored record, the three qint32 of a shape without a body.
    if (!XStreamLists::ReadCount(in, count, 12))
        return false;
    qint32 readFields = 0;
    in >> readFields;
    // A field takes at least 15 bytes: 4 for the length of its name, 1 each for type, length and
    // decimals, and 8 for the offset.
    if (!Ok(in) || readFields < 0 || qint64(readFields) * 15 > BytesLeft(in))
        return false;
    shapeCount = int(count);
    fieldCount = readFields;
    ClampLabelField();

    RetrieverProgress* progress = XShapefilesState::Current().Progress();
    if (progress) {
        progress->SetRange(0, 100);
        progress->SetValue(0);
        progress->SetText(QStringLiteral("Loading Shapefile ") + name);
        progress->Show();
        progress->ProcessEvents();
    }
    // Spreads the work over about 100 ticks. With 990 shapes and 9 fields step is 10, so each 11th
    // call moves the bar; with fewer than 99 items together step is 0 and each call does.
    const qint64 step = (qint64(fieldCount) + shapeCount + 1) / 100;
    qint64 counter = 0;
    const auto advance = [&] {
        if (++counter > step) {
            if (progress)
                progress->Step(1);
            counter = 0;
        }
    };
    // Hides the progress display on whichever return leaves the function.
    struct HideProgress
    {
        RetrieverProgress* progress;
        ~HideProgress()
        {
            if (progress)
                progress->Hide();
        }
    } hide{progress};

    shapes.clear();
    shapes.reserve(count);
    // Number of points in the shapes so far, which gives each shape the index of its first point
    // in the whole layer. After a point and a line of 5 points the next shape starts at 6.
    qint64 running = 0;
    for (quint32 s = 0; s < count; ++s) {
        ShpRecord record;
        qint32 number = 0, length = 0, type = 0;
        in >> number >> length >> type;
        record.recordNumber = number;
        record.contentLength = length;
        record.shapeType = type;
        if (IsPointType(type)) {
            ShpPoint* point = type == 1 ? new ShpPoint : type == 21 ? new ShpPointM : new ShpPointZ;
            record.body.reset(point);
            in >> point->x >> point->y;
            point->firstPointIndex = int32_t(running);
            running += 1;
        } else if (IsPolyType(type)) {
            ShpPolyLine* line = type == 3 || type == 5 ? new ShpPolyLine
                                : type == 23 || type == 25 ? new ShpPolyLineM
                                                           : new ShpPolyLineZ;
            record.body.reset(line);
            qint32 parts = 0, points = 0, hasM = 0;
            in >> line->box.xmin >> line->box.ymin >> line->box.xmax >> line->box.ymax >> parts >> points;
            if (type != 3 && type != 5)
                in >> hasM;
            const bool hasZ = type == 13 || type == 15;
            // Bytes still to come, checked before the vectors are resized so that a damaged count
            // cannot ask for huge memory. A type 15 shape with 1 part, 5 points and measures needs
            // 4 + 80 + 56 + 56 = 196. The 64-bit sums cannot overflow.
            const qint64 needed = 4 * qint64(parts) + 16 * qint64(points) + (hasZ ? 16 + 8 * qint64(points) : 0)
                                  + (hasM ? 16 + 8 * qint64(points) : 0);
            if (!Ok(in) || parts < 0 || points < 0 || needed > BytesLeft(in))
                return false;
            line->numParts = parts;
            line->numPoints = points;
            // Each part is the index of its first point. Starts must lie within the points and not
            // decrease: with 12 points 0, 5, 9 passes, while 0, 9, 5 or a start of 12 rejects the
            // record.
            line->parts.resize(size_t(parts));
            for (qint32& start : line->parts)
                in >> start;
            // The visual walks the parts by their starts.
            for (size_t k = 0; k < line->parts.size(); ++k)
                if (line->parts[k] < 0 || line->parts[k] >= points || (k > 0 && line->parts[k] < line->parts[k - 1]))
                    return false;
            line->points.resize(size_t(points));
            for (ShpXY& p : line->points)
                in >> p.x >> p.y;
            if (hasZ) {
                auto* lineZ = static_cast<ShpPolyLineZ*>(line);
                in >> lineZ->zmin >> lineZ->zmax;
                lineZ->z.resize(size_t(points));
                for (double& z : lineZ->z)
                    in >> z;
            }
            if (hasM) {
                // The cast relies on hasM being read only for types other than 3 and 5, so the
                // body is not a plain ShpPolyLine here.
                ShpMeasures& m = static_cast<ShpPolyLineM*>(line)->measures;
                m.present = true;
                in >> m.mmin >> m.mmax;
                m.m.resize(size_t(points));
                for (double& value : m.m)
                    in >> value;
            }
            line->firstPointIndex = int32_t(running);
            running += points;
        }
        // Other types (Null, multipoints, multipatches) are stored without a body.
        if (!Ok(in))
            return false;
        shapes.push_back(std::move(record));
        advance();
    }

    fields.assign(size_t(fieldCount), DbfField());
    for (DbfField& field : fields) {
        QString fieldName;
        quint8 type = 0, length = 0, decimals = 0;
        quint64 offset = 0;
        in >> fieldName >> type >> length >> decimals >> offset;
        // Up to 11 characters are kept and a terminator follows, so field.name needs room for 12.
        const QByteArray latin = fieldName.toLatin1().left(11);
        std::memcpy(field.name, latin.constData(), size_t(latin.size()));
        field.name[latin.size()] = 0;
        field.type = char(type);
        field.length = length;
        field.decimals = decimals;
        field.offset = int32_t(quint32(offset));
        advance();
    }
    if (!Ok(in))
        return false;

    attributes.clear();
    // From 1.14 on the texts are one list with its own count. Older records hold bare texts, so
    // their number is shapes times fields, and each takes at least the 4 bytes of its length.
    if (AtLeast(v, 1.14)) {
        XStreamLists::ReadStrings(in, attributes);
    } else {
        const qint64 rows = qint64(shapeCount) * fieldCount;
        if (rows * 4 > BytesLeft(in))
            return false;
        attributes.reserve(int(rows));
        for (qint64 i = 0; i < rows && Ok(in); ++i) {
            QString value;
            in >> value;
            attributes.append(value);
            if ((i + 1) % qMax(1, fieldCount) == 0)
                advance();
        }
    }
    if (!Ok(in))
        return false;
    // The coordinates need no conversion, but the extent is not stored and has to be derived from
    // the points.
    ComputeExtent();
    return true;
}
