/*
 * Loads the index values of a set of satellite images over a region, sums them per grid cell and
 * caches each image's values in the document. LoadData fixes the cell list from the reference
 * image, fetches the images on helper threads and adds them up in order on the calling thread.
 * AggregateTimeStep later reads the cached rows back for a shorter period, so it needs a finished
 * load. The grid's cell list is shared by both: the per-cell lists and the cached values follow
 * its order. The remaining code classifies values, converts between cells and map positions, and
 * stores the object in the document.
 */
#include "layers/grids/zndvi.h"

#include "data/xdocumentrows.h"
#include "data/xgzipcodec.h"
#include "data/xmessagesink.h"
#include "data/xstreamlists.h"
#include "data/xutility.h"
#include "layers/grids/gridlists.h"
#include "layers/grids/landsatstate.h"
#include "layers/grids/xgridsstate.h"
#include "service/retrieverprogress.h"
#include "service/xutility_service.h"
#include "store/objectstore.h"

#include <QDataStream>
#include <QUuid>
#include <QVector>
#include <QtEndian>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <deque>
#include <future>
#include <system_error>
#include <utility>
#include <vector>

namespace {
const QString kWgs = QStringLiteral("WGE");
// Tolerance for matching a cached value with the fill value or the no-data mark. Index values
// arrive as whole numbers, so a neighbouring value cannot fall within it.
constexpr double kStepTolerance = 0.001;
// Fetches a load keeps in flight while it works on the image before them:
// each waits mostly on the service, which answers several at once.
constexpr int kFetchesAhead = 7;
// Cache blobs gathered before they are written together (an image of a
// 10 km region is about 900 KB before packing); a batch of a few images is
// written while the fetches after them are still on their way.
constexpr qint64 kBatchBytes = 8 * 1024 * 1024;

void ReadDoubles(QDataStream& in, QList<double>& values)
{
    XStreamLists::ReadList<double>(in, values, 8, [](QDataStream& s, double& v) { s >> v; });
}

// Writes a 32-bit count followed by the values, the layout ReadDoubles expects.
void WriteDoubles(QDataStream& out, const QList<double>& values)
{
    out << qint32(values.size());
    for (double v : values)
        out << v;
}

void WriteInts(QDataStream& out, const QList<qint32>& values)
{
    out << qint32(values.size());
    for (qint32 v : values)
        out << v;
}


// Escapes the pattern characters of a LIKE text (escape character '\').
QString LikeEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        // The backslash is escaped too, since it is the escape character itself: a_b% becomes
        // a\_b\%.
        if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('%'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// Prepares the per-cell lists for a new pass. Maxima start at the lowest double and minima at the
// highest, so the first value of a cell replaces both; a cell without values keeps these marks and
// a count of 0.
void ResetCellLists(QList<double>& sums, QList<qint32>& counts, QList<double>& maxima, QList<double>& minima, int n)
{
    GridLists::Filled(sums, n, 0.0);
    GridLists::Filled(maxima, n, -DBL_MAX);
    GridLists::Filled(minima, n, DBL_MAX);
    // A count list of the right length is cleared in place, which spares building a new one for
    // every time step.
    if (counts.size() == n) {
        for (int i = 0; i < n; ++i)
            counts[i] = 0;
    } else {
        counts = QVector<qint32>(qMax(0, n), 0).toList();
    }
}

// The cell list as the service takes it: little-endian qint32 indices, as a
// stream of version 12 writes them, deflated. Packed once per load and
// unpacked by the service once per image, so small matters; zlib takes ten
// times longer than libdeflate for the same size on ascending indices.
bool PackCells(const QList<qint32>& cells, QByteArray* packed)
{
    // Left uninitialised because the loop below writes all four bytes of each index.
    QByteArray raw(cells.size() * 4, Qt::Uninitialized);
    uchar* at = reinterpret_cast<uchar*>(raw.data());
    for (qint32 c : cells) {
        qToLittleEndian(c, at);
        at += 4;
    }
    QByteArray out;
    if (!XGzipCodec::DeflateWhole(raw, &out))
        return false;
    *packed = out;
    return true;
}

// The service's unpacked reply: a format double, the count, then one
// little-endian int16 a cell. False, with no values, when it is too short.
// Given the image's fill value, the values ZNDVI::IsNoData refuses come out
// as ZNDVI::kNoData (for whole values that is: outside the valid range, or
// the fill value itself).
bool DecodeIndexValues(const QByteArray& payload, double* formatVersion, QList<double>* values,
                       const qint16* fillValue = nullptr)
{
    values->clear();
    // The head takes 12 bytes: 8 for the format number and 4 for the count.
    if (payload.size() < 12)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(payload.constData());
    const quint64 versionBits = qFromLittleEndian<quint64>(p);
    std::memcpy(formatVersion, &versionBits, 8);
    const qint32 n = qFromLittleEndian<qint32>(p + 8);
    // The product is taken in 64 bits, as a damaged count near the 32-bit limit would overflow
    // when doubled. A payload of 18 bytes can hold at most 3 values; bytes beyond the count are
    // ignored.
    if (n < 0 || qint64(n) * 2 > payload.size() - 12)
        return false;
    double* out = GridLists::Filled(*values, n, 0.0);
    if (!fillValue) {
        for (qint32 i = 0; i < n; ++i)
            out[i] = double(qFromLittleEndian<qint16>(p + 12 + 2 * qint64(i)));
        return true;
    }
    const qint16 fill = *fillValue;
    for (qint32 i = 0; i < n; ++i) {
        const qint16 v = qFromLittleEndian<qint16>(p + 12 + 2 * qint64(i));
        out[i] = v < -10000 || v > 10000 || v == fill ? ZNDVI::kNoData : double(v);
    }
    return true;
}

// One image of a load: what the GUI thread learned of it before its fetch
// (facts, packed cells) and what the fetch ahead made of it on a helper
// thread (values with the no-data mark, statistics, the cache blob packed
// for the document, and its size before packing).
struct ImageLoad
{
    NDVIResult result;
    QByteArray packedCells;
    bool notUtm = false;
    double formatVersion = 0;
    QByteArray packedBlob;
    qint64 blobBytes = 0;
    // A reply that did not unpack, for the GUI thread's run-time log.
    QByteArray unreadableReply;
};

// The helper thread's part of an image: the one fetch, the values, and when
// they fit the reference's cells, the statistics and the packed blob. An
// image whose blob does not pack is left without values, as one not fetched.
ImageLoad FetchAndReduce(ImageLoad image, int imageTypeId, int nCells)
{
    // Works on its own copy of the image and touches no ZNDVI object, so it can run beside the GUI
    // thread. Each early return leaves a state that LoadData can tell apart: empty values mean not
    // fetched, and values of another length mean a mismatch.
    QByteArray reply, payload;
    if (!XLandsatState::Current().FetchIndexValues(image.result.sceneId, imageTypeId, image.packedCells, &reply))
        return image;
    if (!XGzipCodec::Inflate(reply, &payload)) {
        image.unreadableReply = reply;
        return image;
    }
    DecodeIndexValues(payload, &image.formatVersion, &image.result.values, &image.result.fillValue);
    const int n = image.result.values.size();
    // Values of the wrong number are returned without statistics or a blob, so that LoadData can
    // report the mismatch.
    if (n == 0 || n != nCells)
        return image;
    image.result.ComputeStatistics();
    const QByteArray blob = image.result.ToByteArray();
    image.blobBytes = blob.size();
    if (!XGzipCodec::Pack(XGzipCodec::Packing::Fast, blob, &image.packedBlob))
        image.result.values.clear();
    return image;
}
} // namespace

// The delete statements below spell this table name out, so a new name must be changed there as
// well.
const QString ZNDVI::kRasterTable = QStringLiteral("tempRasters");

NDVIGridData::~NDVIGridData() = default;

// --- ZNDVI --------------------------------------------------------------------

ZNDVI::ZNDVI()
    : timeSpanStart(dateTime4), timeSpanEnd(dateTime5), dataStart(periodStart), dataEnd(periodEnd)
{
    typeKey = QStringLiteral("Landsat Image");
    name = QStringLiteral("Landsat Image");
    typeName = QStringLiteral("Landsat Image");
    classTag = QStringLiteral("ZNDVI");
    version = QStringLiteral("1.00");
    opacity = 60.0;
    pickable = true;
    displayType = 0;
    // Cache keys begin with this id, which keeps the rows of several layers in one document apart.
    guid = QUuid::createUuid().toString();
    spanClasses.NumberOfClasses = spanClasses.DefaultNumberOfClasses = 11;
    stepClasses.NumberOfClasses = stepClasses.DefaultNumberOfClasses = 11;
    QDateTime start, end;
    // The current time period, when there is one, replaces the default span set above.
    if (XGridsState::Current().CurrentTimePeriod(&start, &end)) {
        timeSpanStart = start;
        timeSpanEnd = end;
    }
}

ZNDVI::~ZNDVI() = default;

// Both limits, -10000 and 10000, are valid values. DecodeIndexValues applies the same rule to
// whole numbers, so the two must change together.
bool ZNDVI::IsNoData(double value, qint16 fillValue)
{
    return value < -10000.0 || value > 10000.0 || std::fabs(value - fillValue) < 1e-5;
}

// Joins id, type, year, month, day and scene with underscores, for instance
// index.{id}_3_2015_7_4_SCENE. AggregateTimeStep splits the key and reads the date by position, so
// the order is fixed. An invalid date is written as 0_0_0, which does not parse as a date later.
QString ZNDVI::CacheKey(const QString& objectGuid, int type, const QDate& date, const QString& sceneId)
{
    const bool valid = date.isValid();
    return QStringLiteral("index.%1_%2_%3_%4_%5_%6")
        .arg(objectGuid)
        .arg(type)
        .arg(valid ? date.year() : 0)
        .arg(valid ? date.month() : 0)
        .arg(valid ? date.day() : 0)
        .arg(sceneId);
}

// The prefix ends with an underscore so that type 1 does not match type 12. The underscores are
// escaped because LIKE takes a bare one as any character, which would let the 2 in 12 through.
QString ZNDVI::KeyCondition(const QString& objectGuid, int type)
{
    const QString prefix = QStringLiteral("index.%1_%2_").arg(objectGuid).arg(type);
    return QStringLiteral("GuidKey like %1 escape '\\'").arg(XUtility::QuotedLiteral(LikeEscaped(prefix) + '%'));
}

bool ZNDVI::KeyMatches(const QString& key, const QString& objectGuid, int type)
{
    return key.startsWith(QStringLiteral("index.%1_%2_").arg(objectGuid).arg(type));
}

QStringList ZNDVI::RasterKeys()
{
    const QString path = XGridsState::Current().DocumentPath();
    if (path.isEmpty())
        return {};
    ObjectStore store(path);
    QStringList keys = store.SelectColumn(QStringLiteral("GuidKey"), kRasterTable, KeyCondition(guid, imageTypeId));
    // The condition is exact; the check keeps it so for any store.
    keys.erase(std::remove_if(keys.begin(), keys.end(),
                              [&](const QString& k) { return !KeyMatches(k, guid, imageTypeId); }),
               keys.end());
    return keys;
}

// Removes the cached rows of the current image type only. Without a writable document nothing
// happens and nothing is reported.
void ZNDVI::DeleteCachedResults()
{
    const QString path = XGridsState::Current().DocumentPath();
    if (path.isEmpty() || !XUtility::IsWritable(path))
        return;
    ObjectStore store(path);
    store.Exec(QStringLiteral("Delete from tempRasters where ") + KeyCondition(guid, imageTypeId));
}

void ZNDVI::DropRasterRows()
{
    const QString path = XGridsState::Current().DocumentPath();
    if (path.isEmpty() || !XUtility::IsWritable(path))
        return;
    ObjectStore store(path);
    // The prefix stops before the type, so the rows of all this object's image types go.
    const QString prefix = QStringLiteral("index.%1_").arg(guid);
    store.Exec(QStringLiteral("Delete from tempRasters where GuidKey like %1 escape '\\'")
                   .arg(XUtility::QuotedLiteral(LikeEscaped(prefix) + '%')));
}

// Returns the lowest and the highest corner. An empty polygon gives an inverted box, with the low
// corner above the high one, and CellsInRegion then finds no cell in it.
QPair<ZPoint2D, ZPoint2D> ZNDVI::BoundingBox(const ZPolygon2D& polygon)
{
    ZPoint2D lo(DBL_MAX, DBL_MAX), hi(-DBL_MAX, -DBL_MAX);
    for (const ZPoint2D& p : polygon.vertices) {
        lo.x = qMin(lo.x, p.x);
        lo.y = qMin(lo.y, p.y);
        hi.x = qMax(hi.x, p.x);
        hi.y = qMax(hi.y, p.y);
    }
    return qMakePair(lo, hi);
}

char ZNDVI::HemisphereLetter() const
{
    return grid.hemisphere.contains(QLatin1Char('N')) ? 'N' : 'S';
}

QList<qint32> ZNDVI::CellsInRegion(const QString& sceneId, const ZPolygon2D& polygon, bool* notUtm)
{
    return CellsInRegion(sceneId, polygon, notUtm, nullptr);
}

// Returns the indices, row times columns plus column, of the image's cells whose centres lie in
// the polygon, in ascending order. The polygon is in longitude and latitude. An empty result can
// mean an unknown scene, an unusable grid, a vertex that does not convert or no cell inside; only
// an image outside UTM is told apart, through notUtm, or by a message when that pointer is null.
QList<qint32> ZNDVI::CellsInRegion(const QString& sceneId, const ZPolygon2D& polygon, bool* notUtm,
                                   ScannedRegion* scanned)
{
    QList<qint32> cells;
    if (notUtm)
        *notUtm = false;
    const QStringList rows = XGridsState::Current().Content(
        QStringLiteral("select top 1 xllcorner, yllcorner, xcellsize, ycellsize, ncols, nrows, c.ZoneNumber, "
                       "c.Hemisphere, c.ProjectionID from Image as i join CoordinateSystem as c on "
                       "i.CoordinateSystemID = c.CoordinateSystemID where SceneID = ")
            + XUtility::QuotedLiteral(sceneId),
        9);
    if (rows.isEmpty())
        return cells;
    const QStringList f = rows.first().split(QLatin1Char('\t'));
    if (f.size() < 9)
        return cells;
    // The scan depends on the polygon and this row alone.
    if (scanned && !scanned->gridRow.isNull() && scanned->gridRow == rows.first())
        return scanned->cells;
    if (f.at(8).trimmed().toInt() != 1) {
        if (notUtm)
            *notUtm = true;
        else
            XMessageSink::Show(
                XMessageSink::Warning,
                QStringLiteral("The image %1 is not supported as it is not given in the UTM system.").arg(sceneId));
        return cells;
    }
    const double xll = f.at(0).toDouble(), yll = f.at(1).toDouble();
    const double xs = f.at(2).toDouble(), ys = f.at(3).toDouble();
    const int ncols = f.at(4).trimmed().toInt(), nrows = f.at(5).trimmed().toInt();
    const int zone = f.at(6).trimmed().toInt();
    if (xs <= 0 || ys <= 0 || ncols <= 0 || nrows <= 0)
        return cells;

    // Every vertex in the image's own zone, so that a region across a zone
    // border still lands on the image's grid.
    ZPolygon2D utm = polygon;
    for (ZPoint2D& p : utm.vertices) {
        double e = 0, n = 0;
        QString hemisphere;
        // A single vertex that fails to convert gives up the scan, since a polygon with a missing
        // corner would select the wrong cells.
        if (XUtility::GeodeticToUTMInZone(p.y, p.x, kWgs, zone, e, n, hemisphere, kWgs) != XUtility::CoordinateOk)
            return cells;
        p = ZPoint2D(e, n);
    }
    const QPair<ZPoint2D, ZPoint2D> box = BoundingBox(utm);
    for (int r = 0;; ++r) {
        // Centre of row r, counted down from the top edge. With 100 rows of 30 m and a lower edge
        // at 0, row 0 lies at 2985 and row 1 at 2955. Rows above the box are skipped, and the
        // first one below it ends the scan.
        const double y = nrows * ys + yll - ys / 2 - r * ys;
        if (r >= nrows || y < box.first.y)
            break;
        if (y > box.second.y)
            continue;
        for (int c = 0; c < ncols; ++c) {
            const double x = xll + xs / 2 + c * xs;
            if (x < box.first.x)
                continue;
            if (x > box.second.x)
                break;
            if (XUtility::IsPointInPolygon(utm, ZPoint2D(x, y)))
                cells.append(r * ncols + c);
        }
    }
    // Remembers the result for the next image with the same grid row. The packed form belongs to
    // the previous cells and must be cleared, or the old list would be sent with the new image.
    // The early returns above leave the holder untouched, still valid for its own row.
    if (scanned) {
        scanned->gridRow = rows.first();
        scanned->cells = cells;
        scanned->packedCells.clear();
    }
    return cells;
}

QList<double> ZNDVI::FetchImageValues(const QString& sceneId, const ZPolygon2D& polygon, bool* notUtm)
{
    return FetchImageValues(sceneId, polygon, notUtm, nullptr);
}

// Fetches one image's values in the order of its cells, without replacing fill or out-of-range
// values; callers can test them with IsNoData. The result is empty when any step fails.
QList<double> ZNDVI::FetchImageValues(const QString& sceneId, const ZPolygon2D& polygon, bool* notUtm,
                                      ScannedRegion* scanned)
{
    QList<double> values;
    if (notUtm)
        *notUtm = false;
    if (polygon.vertices.isEmpty())
        return values;
    // A caller that passes no holder gets a temporary one, so the code below can use the packed
    // cells either way.
    ScannedRegion own;
    ScannedRegion* region = scanned ? scanned : &own;
    const QList<qint32> cells = CellsInRegion(sceneId, polygon, notUtm, region);
    if (cells.isEmpty())
        return values;
    if (region->packedCells.isEmpty() && !PackCells(cells, &region->packedCells))
        return values;
    QByteArray reply, payload;
    if (!XLandsatState::Current().FetchIndexValues(sceneId, imageTypeId, region->packedCells, &reply))
        return values;
    if (!XUtility::inflater(reply, &payload))
        return values;
    double formatVersion = 0;
    if (DecodeIndexValues(payload, &formatVersion, &values))
        grid.formatVersion = formatVersion;
    return values;
}

// Fills the grid's geometry, zone and hemisphere from the reference image's row, and returns
// false, with the grid unchanged, when there is no row. Fields missing at the end of a short row
// keep their former values.
bool ZNDVI::ReadReferenceZone()
{
    const QStringList rows = XGridsState::Current().Content(
        QStringLiteral("select distinct [Path], [Row], [xllcorner], [yllcorner], [xcellsize], [ycellsize], [ncols], "
                       "[nrows], C.ZoneNumber, C.Hemisphere from Image join CoordinateSystem as C on "
                       "Image.CoordinateSystemID = C.CoordinateSystemID where SceneID = %1 and ImageTypeID = %2")
            .arg(XUtility::QuotedLiteral(referenceSceneId), XUtility::IntegerLiteral(imageTypeId)),
        10);
    if (rows.isEmpty())
        return false;
    const QStringList f = rows.first().split(QLatin1Char('\t'));
    const int n = f.size();
    if (n > 0)
        grid.wrsPath = f.at(0).trimmed().toInt();
    if (n > 1)
        grid.wrsRow = f.at(1).trimmed().toInt();
    if (n > 2)
        grid.xllCorner = f.at(2).toDouble();
    if (n > 3)
        grid.yllCorner = f.at(3).toDouble();
    if (n > 4)
        grid.xCellSize = f.at(4).toDouble();
    if (n > 5)
        grid.yCellSize = f.at(5).toDouble();
    if (n > 6)
        grid.nCols = f.at(6).trimmed().toInt();
    if (n > 7)
        grid.nRows = f.at(7).trimmed().toInt();
    if (n > 8)
        grid.utmZone = f.at(8).trimmed().toInt();
    // Upper case, because HemisphereLetter looks for a capital N and takes anything else as south.
    if (n > 9)
        grid.hemisphere = f.at(9).simplified().toUpper();
    return true;
}

// Projects the region's two box corners to map coordinates. A corner that does not convert leaves
// its part of the extent as it was.
void ZNDVI::ExtentFromRegion()
{
    const QPair<ZPoint2D, ZPoint2D> box = BoundingBox(region);
    double x = 0, y = 0;
    if (XUtility::GeodeticToMap(box.first.y, box.first.x, kWgs, x, y, kWgs) == XUtility::CoordinateOk)
        extentMin = ZPoint2D(x, y);
    if (XUtility::GeodeticToMap(box.second.y, box.second.x, kWgs, x, y, kWgs) == XUtility::CoordinateOk)
        extentMax = ZPoint2D(x, y);
}

// Returns true when there were no images to load or at least one was cached. Images that fail for
// any reason are left out and named in one message at the end, so a partial load still succeeds.
bool ZNDVI::LoadData()
{
    XGridsState& state = XGridsState::Current();
    if (!XUtility::IsWritable(state.DocumentPath())) {
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("Cannot continue. The current file is read-only"));
        return false;
    }
    // Old rows go first: AggregateTimeStep finds rows by object and type alone, so those of scenes
    // no longer in the list would otherwise be counted.
    DeleteCachedResults();
    if (!ReadReferenceZone())
        return false;

    ExtentFromRegion();

    grid.count = 0;
    grid.total = 0;
    grid.mean = 0;
    bool referenceNotUtm = false;
    ScannedRegion scanned;
    // These cells fix the order of all per-cell lists. The holder is passed on to the images
    // below, so one with the same grid row as the last scan is not scanned again.
    grid.cells = CellsInRegion(referenceSceneId, region, &referenceNotUtm, &scanned);
    const int nCells = grid.cells.size();
    ResetCellLists(grid.cellSum, grid.cellCount, grid.cellMax, grid.cellMin, nCells);
    // A region that holds no cell of the reference image (a view away from
    // the scene) has nothing to fetch: no image "could not be fetched"; the
    // layer says once that the area holds no data.
    if (nCells == 0 && !referenceNotUtm && !sceneIds.isEmpty())
        return false;

    const int images = sceneIds.size();
    RetrieverProgress* progress = state.Progress();
    bool shownHere = false;
    // A single image shows no progress. The window is hidden at the end only if it was opened
    // here, so one that was already open stays.
    if (images > 1 && progress) {
        if (!progress->IsVisible()) {
            progress->SetText(QStringLiteral("Downloading and aggregating data..."));
            progress->Show();
            progress->ShowMainBar(false);
            shownHere = true;
        }
        progress->ShowSecondary(true);
        progress->SetSecondaryRange(0, images);
    }

    // Each image is fetched once, on a helper thread, while the images
    // before it are summed and cached; the helper packs the image's cache
    // blob too, and the packed blobs go to the document a batch at a time.
    enum class Outcome { Cached, NotFetched, NotUtm, Mismatched };
    // Not fetched is the starting state, so an image that comes back without values needs no
    // further marking.
    QVector<Outcome> outcomes(images, Outcome::NotFetched);
    // Kept in list order and finished from the front, so images are added up in the same order
    // whichever fetch ends first.
    std::deque<std::pair<int, std::future<ImageLoad>>> inFlight;
    QList<QPair<QString, QByteArray>> batch;
    QVector<int> batchImages;
    qint64 batchBytes = 0;
    XDocumentRows* rows = XDocumentRows::Installed();
    // An image counts as cached only once its batch has been written; if the write fails, all
    // images of the batch are reported as not fetched.
    const auto writeBatch = [&] {
        if (batch.isEmpty())
            return;
        const bool written = rows && rows->WritePackedBlobs(batch, kRasterTable);
        for (int i : batchImages)
            outcomes[i] = written ? Outcome::Cached : Outcome::NotFetched;
        batch.clear();
        batchImages.clear();
        batchBytes = 0;
    };
    // Takes the oldest image in flight, waiting for its helper if needed, and adds it to the grid.
    // Sums, outcomes and batches are changed only here and in writeBatch, both on the calling
    // thread, so they need no lock.
    const auto finishOldest = [&] {
        const int i = inFlight.front().first;
        ImageLoad image = inFlight.front().second.get();
        inFlight.pop_front();
        if (images > 1 && progress)
            progress->StepSecondary(1);
        if (!image.unreadableReply.isEmpty()) {
            // The payload is not used; unpacking is repeated on this thread for the log.
            QByteArray payload;
            XUtility::inflater(image.unreadableReply, &payload);
        }
        const QString& sceneId = image.result.sceneId;
        if (image.notUtm || (sceneId == referenceSceneId && referenceNotUtm)) {
            outcomes[i] = Outcome::NotUtm;
            return;
        }
        if (image.result.values.isEmpty())
            return;
        grid.formatVersion = image.formatVersion;
        // Values are matched to cells by position alone, so an image with another number of cells
        // cannot be added.
        if (image.result.values.size() != nCells) {
            outcomes[i] = Outcome::Mismatched;
            return;
        }
        // The list is not empty here, so taking the address of its first element is valid. On
        // 64-bit builds a QList keeps doubles side by side, which allows plain pointers.
        const double* v = &image.result.values.at(0);
        double* sum = &grid.cellSum[0];
        double* maximum = &grid.cellMax[0];
        double* minimum = &grid.cellMin[0];
        // A QList of qint32 keeps one pointer-sized slot an element.
        QList<qint32>& count = grid.cellCount;
        for (int c = 0; c < nCells; ++c) {
            // An exact comparison is enough, because DecodeIndexValues assigned this very
            // constant.
            if (v[c] == kNoData)
                continue;
            sum[c] += v[c];
            grid.total += v[c];
            count[c] += 1;
            grid.count += 1;
            maximum[c] = qMax(maximum[c], v[c]);
            minimum[c] = qMin(minimum[c], v[c]);
        }
        batch.append(qMakePair(CacheKey(guid, imageTypeId, image.result.acquisitionDate, sceneId), image.packedBlob));
        batchImages.append(i);
        batchBytes += image.blobBytes;
        // The limit is measured on sizes before packing. With images of about 900 KB, the tenth
        // one passes 8 MB and triggers a write.
        if (batchBytes >= kBatchBytes)
            writeBatch();
    };

    for (int i = 0; i < images; ++i) {
        const QString& sceneId = sceneIds.at(i);
        ImageLoad image;
        NDVIResult& result = image.result;
        result.sceneId = sceneId;
        // Database queries stay on this thread; the helper receives their results inside its copy
        // of the image.
        const QStringList facts = state.Content(
            QStringLiteral("select distinct fill_value, Dt.DataTypeID, AcquisitionDateTime, scale_factor from Image "
                           "join DataTracking as Dt on Image.DataTrackingID = Dt.DataTrackingID where SceneID = %1 "
                           "and ImageTypeID = %2")
                .arg(XUtility::QuotedLiteral(sceneId), XUtility::IntegerLiteral(imageTypeId)),
            4);
        if (!facts.isEmpty()) {
            const QStringList f = facts.first().split(QLatin1Char('\t'));
            if (f.size() > 0)
                result.fillValue = qint16(f.at(0).trimmed().toInt());
            if (f.size() > 1)
                result.dataTypeId = f.at(1).trimmed().toInt();
            // A text in another format gives an invalid date. Such an image still counts in the
            // span's sums, but AggregateTimeStep passes over its cached row.
            if (f.size() > 2)
                result.acquisitionDate =
                    QDateTime::fromString(f.at(2).trimmed(), QStringLiteral("M/d/yyyy h:mm:ss AP")).date();
            if (f.size() > 3)
                result.scaleFactor = f.at(3).toDouble();
        }
        if (progress)
            progress->SetSecondaryText(QStringLiteral("SceneID: %1; Acquisition Date: %2 ")
                                           .arg(sceneId, result.acquisitionDate.toString(QStringLiteral("MM/dd/yyyy"))));
        // The grid query and the packed cells on this thread; an image whose
        // region holds no cell is not fetched.
        bool fetch = false;
        if (!region.vertices.isEmpty()) {
            const QList<qint32> cells = CellsInRegion(sceneId, region, &image.notUtm, &scanned);
            // The cell list is packed again only after a new scan has cleared the packed form;
            // images sharing one grid row send the same bytes.
            fetch = !cells.isEmpty() && (!scanned.packedCells.isEmpty() || PackCells(cells, &scanned.packedCells));
            image.packedCells = scanned.packedCells;
        }
        std::future<ImageLoad> done;
        if (fetch) {
            try {
                // The image is copied into the task, so it is still complete if the thread cannot
                // be started and the catch block uses it.
                done = std::async(std::launch::async, FetchAndReduce, image, imageTypeId, nCells);
            } catch (const std::system_error&) {
                // No thread to be had: this image is fetched here.
                image = FetchAndReduce(image, imageTypeId, nCells);
            }
        }
        // Images that were not fetched, or were fetched on this thread, are wrapped in a ready
        // future. They then wait in the same queue and are finished in their turn.
        if (!done.valid()) {
            std::promise<ImageLoad> ready;
            ready.set_value(std::move(image));
            done = ready.get_future();
        }
        inFlight.emplace_back(i, std::move(done));
        // With a limit of 7, adding the eighth image makes the loop wait for the first, which
        // bounds both the threads and the memory held.
        if (int(inFlight.size()) > kFetchesAhead)
            finishOldest();
    }
    while (!inFlight.empty())
        finishOldest();
    // Writes the last, partly filled batch. It must follow the loop above and precede the count of
    // outcomes, which it still changes.
    writeBatch();

    int cached = 0;
    QStringList notFetched, notUtm, mismatched;
    for (int i = 0; i < images; ++i) {
        switch (outcomes.at(i)) {
        case Outcome::Cached:
            ++cached;
            break;
        case Outcome::NotFetched:
            notFetched << sceneIds.at(i);
            break;
        case Outcome::NotUtm:
            notUtm << sceneIds.at(i);
            break;
        case Outcome::Mismatched:
            mismatched << sceneIds.at(i);
            break;
        }
    }
    if (grid.count > 0)
        grid.mean = grid.total / grid.count;

    if (images > 1 && progress) {
        progress->ShowSecondary(false);
        if (shownHere) {
            progress->Hide();
            progress->ShowMainBar(false);
        }
    }
    // Classes kept from an earlier load or chosen by the user are left alone. The step classes
    // start as a copy of the span's, so the span's must be settled first.
    if (spanClasses.Classes.isEmpty())
        ComputeClassRange(0);
    if (stepClasses.Classes.isEmpty())
        stepClasses = spanClasses;

    if (!notFetched.isEmpty() || !notUtm.isEmpty() || !mismatched.isEmpty()) {
        QStringList lines;
        if (!notFetched.isEmpty())
            lines << QStringLiteral("Could not be fetched: %1").arg(notFetched.join(QStringLiteral(", ")));
        if (!notUtm.isEmpty())
            lines << QStringLiteral("Not given in the UTM system: %1").arg(notUtm.join(QStringLiteral(", ")));
        if (!mismatched.isEmpty())
            lines << QStringLiteral("Cells do not match the reference image: %1")
                         .arg(mismatched.join(QStringLiteral(", ")));
        XMessageSink::Show(XMessageSink::Warning,
                           QStringLiteral("These images were left out:\n") + lines.join(QLatin1Char('\n')));
    }
    return images == 0 || cached > 0;
}

// Adds up the cached images dated from the first to the last day, both included, into the step
// lists. It works from the document's rows alone, without a fetch, and skips any row it cannot
// use.
void ZNDVI::AggregateTimeStep(const QDate& from, const QDate& to)
{
    const int nCells = grid.cells.size();
    ResetCellLists(grid.stepSum, grid.stepCellCount, grid.stepMax, grid.stepMin, nCells);
    // An empty list has no first element to point to; the loops below then run zero times and
    // leave the null pointers unused.
    double* sum = nCells > 0 ? &grid.stepSum[0] : nullptr;
    double* maximum = nCells > 0 ? &grid.stepMax[0] : nullptr;
    double* minimum = nCells > 0 ? &grid.stepMin[0] : nullptr;
    stepValueCount = 0;
    stepTotal = 0;
    stepMean = 0;
    for (const QString& key : RasterKeys()) {
        const QStringList parts = key.split(QLatin1Char('_'), Qt::KeepEmptyParts);
        // A key splits into at least six parts, with the year, month and day at positions 2 to 4.
        // Underscores in the scene name only add parts after these.
        if (parts.size() < 6)
            continue;
        // A damaged key or blob is passed over; the others still count.
        const QDate keyDate(parts.at(2).toInt(), parts.at(3).toInt(), parts.at(4).toInt());
        // Checked on the key first, so blobs outside the period are not read from the document at
        // all.
        if (!keyDate.isValid() || keyDate < from || keyDate > to)
            continue;
        QByteArray blob;
        if (!ReadDocumentBlob(key, blob, kRasterTable))
            continue;
        const uchar* values = nullptr;
        int valueCount = 0;
        const NDVIResult result = NDVIResult::ParseFields(blob, &values, &valueCount);
        if (!result.acquisitionDate.isValid() || result.acquisitionDate > to || result.acquisitionDate < from)
            continue;
        // A blob with fewer values than cells would be read past its end.
        if (valueCount < nCells)
            continue;
        const GridLists::NoDataTest isFill(result.fillValue, kStepTolerance);
        const GridLists::NoDataTest isNoData(kNoData, kStepTolerance);
        QList<qint32>& counts = grid.stepCellCount;
        for (int i = 0; i < nCells; ++i) {
            // The doubles are stored big-endian and may sit at any address, so the bits are
            // swapped as an integer and copied into the double.
            const quint64 bits = qFromBigEndian<quint64>(values + 8 * qint64(i));
            double v;
            std::memcpy(&v, &bits, sizeof v);
            if (v == kNoData || isFill(v) || isNoData(v))
                continue;
            ++stepValueCount;
            stepTotal += v;
            counts[i] += 1;
            sum[i] += v;
            maximum[i] = qMax(maximum[i], v);
            minimum[i] = qMin(minimum[i], v);
        }
    }
    // With no values the mean stays 0 and the classes are left alone. Step classes that already
    // have entries are not changed either, as ComputeClassRange returns early for them.
    if (stepValueCount > 0) {
        stepMean = stepTotal / stepValueCount;
        ComputeClassRange(2);
    }
}

// Takes display type 0 for the span or 2 for the step, and sets the class range to the lowest and
// highest cell mean. Cells without values are skipped; a cell with a sum of 600 from 3 images
// counts as 200.
void ZNDVI::ComputeClassRange(int type)
{
    if (type != 0 && type != 2)
        return;
    ClassificationParameters& classes = type == 0 ? spanClasses : stepClasses;
    if (!classes.Classes.isEmpty())
        return;
    const QList<double>& sums = type == 0 ? grid.cellSum : grid.stepSum;
    const QList<qint32>& counts = type == 0 ? grid.cellCount : grid.stepCellCount;
    double lowest = DBL_MAX, highest = -DBL_MAX;
    const int n = qMin(sums.size(), counts.size());
    for (int i = 0; i < n; ++i) {
        const qint32 c = counts.at(i);
        if (c <= 0)
            continue;
        const double value = c == 1 ? sums.at(i) : sums.at(i) / c;
        lowest = qMin(lowest, value);
        highest = qMax(highest, value);
    }
    classes.DefaultMinValue = classes.MinValue = lowest;
    classes.DefaultMaxValue = classes.MaxValue = highest;
    // When all cells share one mean, or no cell has a value, there is no range to divide and two
    // classes are used.
    if (lowest == DBL_MAX || lowest == highest)
        classes.NumberOfClasses = 2;
}

// Points at the member itself, so changes through the result reach the object. The sum types 1 and
// 3 have no classes here and give null, which callers must test.
ClassificationParameters* ZNDVI::CurrentClassification()
{
    switch (displayType) {
    case 2:
        return &stepClasses;
    case 1:
    case 3:
        return nullptr;
    default:
        return &spanClasses;
    }
}

int ZNDVI::ClassOf(double value)
{
    const ClassificationParameters* classes = CurrentClassification();
    if (!classes)
        return -1;
    // The key list is built anew for each call; for many values, fetch it once and call the other
    // overload.
    return ClassOf(value, classes->Classes.keys(), classes->ClassVisible);
}

// Both ends of a class are included and the first match wins: with breaks 0, 10 and 20, the value
// 10 falls in class 0 and 25 in none. A hidden class gives -1 at once, so 10 does not move on to
// class 1 when class 0 is hidden. Fewer than two breaks give -1.
int ZNDVI::ClassOf(double value, const QList<double>& breaks, const QList<bool>& visible)
{
    for (int i = 0; i + 1 < breaks.size(); ++i) {
        if (breaks.at(i) <= value && value <= breaks.at(i + 1))
            return visible.value(i, false) ? i : -1;
    }
    return -1;
}

void ZNDVI::SetClassification(const ClassificationParameters& classes)
{
    // The sum types have no classes of their own, so the new ones are ignored.
    if (displayType == 1 || displayType == 3)
        return;
    if (displayType == 2)
        stepClasses = classes;
    else
        spanClasses = classes;
}

void ZNDVI::ReloadClassColors(ClassificationParameters& classes)
{
    const QMultiMap<double, QColor> entries = classes.Classes;
    classes.Classes.clear();
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
        classes.Classes.insert(it.key(), it.value());
}

// Row 0 is the top row. With 100 columns of 30 m cells, index 205 is row 2, column 5, whose centre
// lies 165 m east of the left edge and 75 m below the top. The result is longitude, then latitude;
// without columns it is a default point.
ZPoint2D ZNDVI::CellCentreLonLat(int index) const
{
    if (grid.nCols <= 0)
        return ZPoint2D();
    const int row = index / grid.nCols, col = index % grid.nCols;
    const double e = grid.xllCorner + (col + 0.5) * grid.xCellSize;
    const double n = grid.yllCorner + grid.nRows * grid.yCellSize - (row + 0.5) * grid.yCellSize;
    double lat = 0, lon = 0;
    XUtility::UTMToGeodetic(e, n, HemisphereLetter(), grid.utmZone, kWgs, lat, lon, kWgs);
    return ZPoint2D(lon, lat);
}

QList<ZPoint2D> ZNDVI::CellCorners(int index) const
{
    QList<ZPoint2D> corners;
    if (grid.nCols <= 0)
        return corners;
    const int row = index / grid.nCols, col = index % grid.nCols;
    // Top left, bottom left, bottom right, top right.
    const int nodes[4][2] = {{col, row}, {col, row + 1}, {col + 1, row + 1}, {col + 1, row}};
    for (const auto& node : nodes) {
        ZPoint2D p;
        // One corner that fails to convert gives an empty list, so callers get four corners or
        // none.
        if (!GridNodeToMap(node[0], node[1], &p))
            return {};
        corners.append(p);
    }
    return corners;
}

// Nodes are cell corners, so columns run from 0 to nCols and rows from 0 at the top to nRows.
// Neighbouring cells compute shared corners from the same node and meet without gaps.
bool ZNDVI::GridNodeToMap(int col, int row, ZPoint2D* point) const
{
    const double e = grid.xllCorner + col * grid.xCellSize;
    const double n = grid.yllCorner + grid.nRows * grid.yCellSize - row * grid.yCellSize;
    return XUtility::UTMToMap(e, n, grid.utmZone, HemisphereLetter(), kWgs, point->x, point->y, kWgs)
           == XUtility::CoordinateOk;
}

// The reverse of the cell layout above. When the point lies outside the grid, col and row are
// still set but the result is false; when the conversion fails they are left untouched.
bool ZNDVI::MapToCell(double x, double y, int& col, int& row) const
{
    double e = 0, n = 0;
    QString hemisphere;
    if (XUtility::MapToUTMInZone(x, y, kWgs, grid.utmZone, e, n, hemisphere, kWgs) != XUtility::CoordinateOk)
        return false;
    if (grid.xCellSize <= 0 || grid.yCellSize <= 0)
        return false;
    // Rounded down rather than towards zero: a point 0.3 cells left of the grid gives column -1,
    // where plain truncation would give 0 and count it as inside.
    col = int(std::floor((e - grid.xllCorner) / grid.xCellSize));
    row = int(std::floor((grid.nRows * grid.yCellSize + grid.yllCorner - n) / grid.yCellSize));
    return col >= 0 && col < grid.nCols && row >= 0 && row < grid.nRows;
}

// --- Document record --------------------------------------------------------------

void ZNDVI::Write(QDataStream& out)
{
    // Read chooses its fields by this number, so a new field needs a higher version here and a
    // matching test there. Fields must be written in exactly the order Read takes them.
    version = QStringLiteral("1.01");
    out << typeKey << name << typeName << classTag << version;
    ZObjectData::Write(out);
    out << referenceSceneId << referenceDate << sceneIds << sceneDates;
    out << imageTypeId << qint32(displayType) << regionIndex << wrsPath << wrsRow;
    out << useSceneIdPattern << sceneIdPattern;
    out << regionWest << regionEast << regionSouth << regionNorth;
    out << timeSpanStart << timeSpanEnd << Layer << reservedColor << reservedFlag;
    out << qint32(region.vertices.size());
    for (const ZPoint2D& p : region.vertices)
        out << p.x << p.y;
    WriteInts(out, region.partStarts);
    out << spanClasses << stepClasses;
    // The leading 1.0 is the grid part's own version, which Read takes from the stream without
    // using it. The zone and hemisphere are not written; Read looks them up again.
    out << 1.0 << grid.wrsPath << grid.wrsRow << grid.xllCorner << grid.yllCorner << grid.xCellSize << grid.yCellSize
        << grid.nCols << grid.nRows;
    WriteInts(out, grid.cells);
    WriteDoubles(out, grid.cellMin);
    WriteDoubles(out, grid.cellMax);
    WriteDoubles(out, grid.cellSum);
    WriteInts(out, grid.cellCount);
    out << grid.total << grid.mean << grid.count;
    for (bool open : paneSectionsOpen)
        out << open;
}

void ZNDVI::Read(QDataStream& in)
{
    // The stream must stand at the version: Write puts the type key, three more texts and then the
    // version first, and the four before it are not read here.
    classTag = QStringLiteral("ZNDVI");
    in >> version;
    const double v = VersionNumber(version);
    ZObjectData::Read(in);
    in >> referenceSceneId >> referenceDate;
    XStreamLists::ReadStrings(in, sceneIds);
    XStreamLists::ReadStrings(in, sceneDates);
    // Read through a 32-bit variable, matching the cast in Write.
    qint32 display = 0;
    in >> imageTypeId >> display >> regionIndex >> wrsPath >> wrsRow;
    displayType = display;
    // Older records lack these two fields; reading them anyway would shift everything after them.
    if (XStreamLists::AtLeast(v, 1.01))
        in >> useSceneIdPattern >> sceneIdPattern;
    in >> regionWest >> regionEast >> regionSouth >> regionNorth;
    in >> timeSpanStart >> timeSpanEnd >> Layer;
    XStreamLists::ReadColor(in, reservedColor);
    in >> reservedFlag;
    XStreamLists::ReadList<ZPoint2D>(in, region.vertices, 16, [](QDataStream& s, ZPoint2D& p) { s >> p.x >> p.y; });
    XStreamLists::ReadInts(in, region.partStarts);
    // The extent, which the visual draws by and the item zooms to, is the
    // region's, as the load made it.
    ExtentFromRegion();
    in >> spanClasses >> stepClasses;
    double gridVersion = 0;
    in >> gridVersion >> grid.wrsPath >> grid.wrsRow >> grid.xllCorner >> grid.yllCorner >> grid.xCellSize
        >> grid.yCellSize >> grid.nCols >> grid.nRows;
    XStreamLists::ReadInts(in, grid.cells);
    ReadDoubles(in, grid.cellMin);
    ReadDoubles(in, grid.cellMax);
    ReadDoubles(in, grid.cellSum);
    XStreamLists::ReadInts(in, grid.cellCount);
    in >> grid.total >> grid.mean >> grid.count;
    for (bool& open : paneSectionsOpen)
        in >> open;
    // Runs after the cell sums and counts have been read, since the class range is computed from
    // them.
    if (spanClasses.Classes.isEmpty())
        ComputeClassRange(0);
    if (stepClasses.Classes.isEmpty())
        stepClasses = spanClasses;
    if (wrsPath <= 0)
        wrsPath = 40;
    if (wrsRow <= 0)
        wrsRow = 36;
    // The record does not hold the zone; the reference image's grid row does.
    // Without the service the grid keeps what the record gave it.
    NDVIGridData kept = grid;
    // ReadReferenceZone overwrites the whole geometry, so only the zone and hemisphere are taken
    // from it and the rest is put back. The stored cell indices depend on the recorded column
    // count and would point to other cells under a different one. A damaged record makes no query.
    if (in.status() == QDataStream::Ok && !referenceSceneId.isEmpty() && ReadReferenceZone()) {
        const QString hemisphere = grid.hemisphere;
        const qint32 zone = grid.utmZone;
        grid = kept;
        grid.utmZone = zone;
        grid.hemisphere = hemisphere;
    }
}
