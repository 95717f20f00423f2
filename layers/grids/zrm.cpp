/*
 * Keeps a gridded map layer whose rasters are fetched from a data service in pieces of time, added
 * up per cell in the object and stored step by step in the document under the object's identifier.
 * LoadData builds a new grid apart, under a temporary identifier, and swaps it in when the load
 * has succeeded. AggregatePeriod later reads the stored steps back to make sums and means for a
 * period. Node points and cell areas follow from the grid's corner and cell size and must be
 * rebuilt when these change. The record methods write and read the layer by version, and a record
 * without data starts a download.
 */
#include "layers/grids/zrm.h"
#include "data/xusablecores.h"

#include "data/xdocumentrows.h"
#include "data/xmessagesink.h"
#include "data/xstreamlists.h"
#include "data/xutility.h"
#include "layers/grids/gridlists.h"
#include "layers/grids/xgridsstate.h"
#include "service/retrieverprogress.h"
#include "service/xservicecontext.h"
#include "service/xutility_service.h"

#include <QDataStream>
#include <QThread>
#include <QUuid>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <vector>

namespace {
// Used where period sums and the range of a step test a cell for no-data.
constexpr double kNoDataTolerance = 0.001;
constexpr double kDegreesToRadians = 0.017453292519943295;
const QString kDegreeC = QStringLiteral("\u00B0C");
const QString kDegreeF = QStringLiteral("\u00B0F");

void WritePoints(QDataStream& out, const QList<ZPoint2D>& points)
{
    // The count goes first, so that the reader knows how many pairs follow.
    out << quint32(points.size());
    for (const ZPoint2D& p : points)
        out << p.x << p.y;
}

void ReadPoints(QDataStream& in, QList<ZPoint2D>& points)
{
    XStreamLists::ReadList<ZPoint2D>(in, points, 16, [](QDataStream& s, ZPoint2D& p) { s >> p.x >> p.y; });
}

void ReadDoubles(QDataStream& in, QList<double>& values)
{
    XStreamLists::ReadList<double>(in, values, 8, [](QDataStream& s, double& v) { s >> v; });
}

// A chunk fetched on a thread of its own under the context given, while the
// caller merges and keeps the one before.
class ChunkAhead
{
public:
    ChunkAhead(const XServiceContext& context, std::function<bool(QByteArray*)> fetch)
        : m_context(context), m_fetch(std::move(fetch))
    {
        m_thread.reset(QThread::create([this] {
            // Pinned inside the new thread's own code, so that the fetch runs under the context
            // given and not under whatever that thread would have by itself.
            const XServiceContext::Pinned pinned(m_context);
            m_ok = m_fetch(&m_payload);
        }));
        m_thread->start();
    }
    // The thread writes into this object, and a QThread must not be destroyed while it runs, so
    // giving up a chunk still waits until its fetch is over.
    ~ChunkAhead() { m_thread->wait(); }
    // The running thread holds this object's address, so the object can be neither copied nor
    // moved.
    ChunkAhead(const ChunkAhead&) = delete;
    ChunkAhead& operator=(const ChunkAhead&) = delete;

    // Waits for the chunk.
    bool Take(QByteArray* payload)
    {
        // The payload and the flag belong to the thread until this wait returns. The payload is
        // then moved out, so a chunk can be taken once.
        m_thread->wait();
        *payload = std::move(m_payload);
        return m_ok;
    }

private:
    const XServiceContext m_context;
    const std::function<bool(QByteArray*)> m_fetch;
    QByteArray m_payload;
    bool m_ok = false;
    std::unique_ptr<QThread> m_thread;
};

// The date of a cached step's key "raster.<guid>_<y>_<m>_<d>_<h>"; *dated
// false for a key of four parts or fewer, which names no date.
QDate KeyDate(const QString& key, bool* dated)
{
    // In "raster.{g}_2020_3_0_0" parts 1 to 3 are 2020, 3 and 0, which gives 1 March 2020. This
    // rests on the identifier holding no underscore.
    const QVector<QStringRef> parts = key.splitRef(QLatin1Char('_'), Qt::KeepEmptyParts);
    *dated = parts.size() > 4;
    if (!*dated)
        return QDate();
    bool okYear = false, okMonth = false, okDay = false;
    const int year = parts.at(1).toInt(&okYear);
    const int month = parts.at(2).toInt(&okMonth);
    const int day = parts.at(3).toInt(&okDay);
    // A damaged key gives an invalid date with *dated true, which AggregatePeriod passes over.
    if (!okYear || !okMonth || !okDay)
        return QDate();
    return QDate(year, month, day > 0 ? day : 1);
}

// A step's own date: the month's last day for steps of a month or longer.
QDate StepDate(const GridResult& step)
{
    // A year or month out of range gives an invalid date, and so does a day the month lacks, such
    // as 31 April.
    if (step.year <= 0 || step.month < 1 || step.month > 12)
        return QDate();
    const QDate first(step.year, step.month, 1);
    // For February 2020 without a day, 1 March less one day gives 29 February.
    return step.day >= 1 ? QDate(step.year, step.month, step.day) : first.addMonths(1).addDays(-1);
}
} // namespace

const QString ZRM::kRasterTable = QStringLiteral("tempRasters");

ZRM::ZRM()
    : availableStart(periodStart), availableEnd(periodEnd), timeSpanStart(dateTime4), timeSpanEnd(dateTime5)
{
    typeKey = QStringLiteral("Gridded Map");
    name = QStringLiteral("Gridded Map");
    typeName = QStringLiteral("Gridded Map");
    classTag = QStringLiteral("ZRM");
    version = QStringLiteral("1.06");
    opacity = 60.0;
    pickable = true;
    displayType = 0;
    QDateTime start, end;
    // The span is widened to whole days, from midnight of the first to the last millisecond of the
    // last. Without a current period it stays as initialised above.
    if (XGridsState::Current().CurrentTimePeriod(&start, &end)) {
        timeSpanStart = QDateTime(start.date(), QTime(0, 0));
        timeSpanEnd = QDateTime(end.date(), QTime(23, 59, 59, 999));
    }
}

ZRM::~ZRM() = default;

// --- Download ----------------------------------------------------------------

bool ZRM::LoadData()
{
    // The steps below read the geometry of the grid type, bring its corners to WGE, cut out the
    // block that covers the chosen bounds, fetch and merge the pieces, and then swap the result
    // in. Until that swap a false return leaves the grid, the identifier and the cached steps as
    // they were.
    loadTold = false;
    XGridsState& state = XGridsState::Current();
    if (!XUtility::IsWritable(state.DocumentPath())) {
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("Cannot continue. The current file is read-only"));
        return false;
    }
    // The shift is an extra last column, so the number of columns asked for goes from 9 to 10 with
    // it.
    const bool withShift = GeometryHasShift();
    const QStringList rows = state.Content(
        QStringLiteral("select xllcorner, yllcorner, cellsize, ncols, nrows, cs.DatumID, nodata, unitid, unitmultiplier")
            + (withShift ? QStringLiteral(", shift") : QString())
            + QStringLiteral(" from GridType, CoordinateSystem as cs where GridType.CoordinateSystemID = "
                             "cs.CoordinateSystemID and GridTypeID = ")
            + QString::number(gridTypeId),
        withShift ? 10 : 9);
    if (rows.isEmpty())
        return false;
    const QStringList parts = rows.first().split(QLatin1Char('\t'));
    double xll = parts.value(0).toDouble();
    double yll = parts.value(1).toDouble();
    const double cellsize = parts.value(2).toDouble();
    // The text is read as a double first: "120.0" gives 120, where a direct conversion to int
    // would give 0.
    const int ncols = int(parts.value(3).toDouble());
    const int nrows = int(parts.value(4).toDouble());
    // The datum id goes into the next query: only as a number.
    bool datumOk = false;
    const QString datumId = XUtility::IntegerLiteral(parts.value(5), &datumOk);
    if (!datumOk) {
        XUtility::WriteRunTimeLog(QStringLiteral("ZRM::LoadData: grid type %1 has no usable datum id").arg(gridTypeId));
        return false;
    }
    const double nodata = parts.value(6).toDouble();
    const int unitId = int(parts.value(7).toDouble());
    double multiplier = parts.value(8).toDouble();
    // A missing or unreadable multiplier also reads as 0, and all of these count as 1.
    if (multiplier == 0.0)
        multiplier = 1.0;
    const double shift = withShift ? parts.value(9).toDouble() : 0.0;
    xll += shift;
    yll += shift;

    // Everything is assembled apart and taken over only when it succeeds.
    GridData staged = grid;
    staged.unitAbbreviation =
        state.Content(QStringLiteral("select [Abbreviation] from [Unit] where UnitID = ") + QString::number(unitId), 1)
            .value(0);
    staged.unitId = unitId;
    staged.unitMultiplier = multiplier;

    // The steps below divide by all three.
    if (cellsize <= 0 || ncols <= 0 || nrows <= 0)
        return false;
    double xur = xll + ncols * cellsize;
    double yur = yll + nrows * cellsize;
    const QString datum =
        state.Content(QStringLiteral("select [Name] from HorizontalDatum where DatumID = ") + datumId, 1).value(0);
    double s = cellsize;
    if (datum != QLatin1String("WGE")) {
        double lat = 0, lon = 0;
        if (XUtility::ConvertDatum(yll, xll, datum, lat, lon, QStringLiteral("WGE")) != XUtility::CoordinateOk)
            return false;
        xll = lon;
        yll = lat;
        if (XUtility::ConvertDatum(yur, xur, datum, lat, lon, QStringLiteral("WGE")) != XUtility::CoordinateOk)
            return false;
        xur = lon;
        yur = lat;
        // Converting the corners changes the extent a little, so the size is worked out anew as
        // the mean of both directions and the cells stay square. A block of 100 by 50 cells that
        // measures 10 by 5.2 degrees gives (0.104 + 0.1) / 2 = 0.102.
        s = ((yur - yll) / nrows + (xur - xll) / ncols) * 0.5;
    }
    const double xmin = areaBounds[0], xmax = areaBounds[1], ymin = areaBounds[2], ymax = areaBounds[3];
    // No overlap between the grid and the chosen bounds.
    if (xmin > xur || ymin > yur || yll > ymax || xll > xmax)
        return false;
    // Rounding outwards keeps the cells that the bounds cut through, and the end index is not
    // included. With xll = -125, s = 0.5 and bounds from -120.2 to -118.9, col0 is floor(9.6) = 9
    // and col1 is ceil(12.2) = 13, so columns 9 to 12 are asked for.
    const int col0 = xmin > xll ? int(std::floor((xmin - xll) / s)) : 0;
    const int row0 = ymin > yll ? int(std::floor((ymin - yll) / s)) : 0;
    const int col1 = xur > xmax ? int(std::ceil((xmax - xll) / s)) : ncols;
    const int row1 = yur > ymax ? int(std::ceil((ymax - yll) / s)) : nrows;
    if (col1 <= col0 || row1 <= row0)
        return false;
    const double x0 = col0 * s + xll;
    const double y0 = row0 * s + yll;

    DataServiceClient::GridDataRequest request;
    // The mask is made for the block cut out, so it starts at x0 and y0 and not at the corner of
    // the whole grid.
    request.cellIndex = GridPayload::CellIndexMask(areaPolygon, x0, y0, s, col1 - col0, row1 - row0,
                                                   &request.useCellIndex);
    staged.ResetForBlock(x0, y0, s, col1 - col0, row1 - row0);
    request.gridTypeID = gridTypeId;
    request.nodata = nodata;
    request.col0 = col0;
    request.col1 = col1;
    request.row0 = row0;
    request.row1 = row1;
    request.interval = RequestInterval();

    const int chunks = ProgressCount();
    const QList<LoadChunk> pieces = LoadChunks();
    RetrieverProgress* progress = state.Progress();
    bool stopped = false;
    // From here to EndPieces the loop is left by break, not by return, so that the progress window
    // is always put back.
    const bool shownHere = BeginPieces(progress, chunks, &stopped);

    // A fresh identifier leaves the old steps usable during the download and lets a failed load be
    // dropped without touching them.
    const QString stagingGuid = QUuid::createUuid().toString();
    // A chunk as it will be merged: fetched and inflated.
    const auto fetch = [this](const DataServiceClient::GridDataRequest& asked, QByteArray* payload) {
        // Runs on this thread for the first piece and on a helper thread for later ones, while the
        // merge goes on here. FetchChunk must therefore not use anything that the merge changes.
        QByteArray packed;
        return FetchChunk(asked, &packed) && XUtility::inflater(packed, payload);
    };
    // Each chunk after the first is asked for, on a thread of its own, while
    // the one before is merged and kept: the service reads and packs while
    // this side unpacks and writes.
    std::unique_ptr<DataServiceClient> aheadClient;
    // Declared after the client, so it is destroyed first and a fetch still under way never
    // outlives the client it may use.
    std::unique_ptr<ChunkAhead> ahead;
    XServiceContext aheadContext;
    if (pieces.size() > 1)
        aheadContext = XServiceContext::Current().ForOtherThread(&aheadClient);
    bool ok = true;
    for (int k = 0; k < pieces.size(); ++k) {
        const LoadChunk& piece = pieces.at(k);
        if (progress)
            progress->SetSecondaryText(piece.progressText);
        // The stop is looked at between pieces, so a piece already begun is finished first. In
        // this function loadTold becomes true for a stopped load and for no other failure.
        if (stopped) {
            loadTold = true;
            ok = false;
            break;
        }
        request.startDateTime = piece.start;
        request.endDateTime = piece.end;
        QByteArray payload;
        // The first piece is fetched on the spot; each later one was started a turn earlier and is
        // merely waited for.
        const bool fetched = ahead ? ahead->Take(&payload) : fetch(request, &payload);
        ahead.reset();
        if (!fetched) {
            ok = false;
            break;
        }
        // The request for the next piece is copied into the function, because the shared request
        // gets new dates on the next turn while the thread may still be reading.
        if (k + 1 < pieces.size()) {
            DataServiceClient::GridDataRequest next = request;
            next.startDateTime = pieces.at(k + 1).start;
            next.endDateTime = pieces.at(k + 1).end;
            ahead = std::make_unique<ChunkAhead>(aheadContext, [fetch, next](QByteArray* p) { return fetch(next, p); });
        }
        if (chunks > 1 && progress)
            progress->StepSecondary(1);
        QString why;
        // A chunk's steps are packed together and written in one transaction.
        QList<QPair<QString, QByteArray>> steps;
        // The callback just collects the packed steps under the temporary identifier; nothing is
        // written until the whole chunk has merged.
        bool merged = GridPayload::MergeIntoBlobs(staged, payload,
                                                  [&](const GridResult& step, const QByteArray& blob) {
                                                      steps.append(qMakePair(step.CacheKey(stagingGuid), blob));
                                                      return true;
                                                  },
                                                  &why, PayloadRules());
        payload.clear();
        XDocumentRows* chunkRows = XDocumentRows::Installed();
        // A chunk without steps is no failure and writes nothing. With steps to keep, a document
        // that cannot take them is one.
        if (merged && !steps.isEmpty()
            && (!chunkRows || !chunkRows->WriteBlobs(steps, kRasterTable, XGzipCodec::Packing::Fast))) {
            why = QStringLiteral("the chunk's steps could not be kept in the document");
            merged = false;
        }
        if (!merged) {
            XUtility::WriteRunTimeLog(QStringLiteral("ZRM::LoadData: grid type %1, %2 to %3: %4")
                                          .arg(gridTypeId)
                                          .arg(request.startDateTime, request.endDateTime, why));
            ok = false;
        }
    }
    // After a break a piece may still be on its way; this waits for it and drops it before the
    // progress window is closed.
    ahead.reset();
    EndPieces(progress, chunks, shownHere);

    XDocumentRows* documentRows = XDocumentRows::Installed();
    // A load that brought no value at all counts as failed, and its steps are removed by their
    // temporary identifier.
    if (!ok || staged.totalCount < 1) {
        if (documentRows)
            documentRows->DropRasterRows(stagingGuid);
        return false;
    }
    // The new steps replace the old: the object takes over the identifier
    // they were cached under.
    DropRasterRows();
    // Must follow the drop: once the identifier is replaced, nothing here knows the old one any
    // more.
    guid = stagingGuid;
    grid = staged;
    displayUnitId = unitId;
    GridTypeRecord record;
    if (state.GridType(gridTypeId, &record))
        aggregateSum = record.AggregateSum != 0;
    FillEmptyClasses();
    BuildNodePoints();
    ComputeCellAreas();
    hasData = true;
    return true;
}

bool ZRM::BeginPieces(RetrieverProgress* progress, int pieces, bool* stopped)
{
    // A single piece shows no progress. The result tells whether the window was opened here; the
    // caller passes it on to EndPieces, which then hides that window but leaves open one that was
    // already showing.
    bool shownHere = false;
    if (stopped)
        *stopped = false;
    if (pieces > 1 && progress) {
        // The window keeps a pointer to the caller's flag, which must stay alive until EndPieces
        // replaces this function.
        if (stopped)
            progress->OfferStop([stopped] { *stopped = true; });
        if (!progress->IsVisible()) {
            progress->SetText(QStringLiteral("Downloading and aggregating data..."));
            progress->Show();
            progress->ShowMainBar(false);
            shownHere = true;
        }
        progress->ShowSecondary(true);
        progress->SetSecondaryRange(0, pieces);
    }
    return shownHere;
}

void ZRM::EndPieces(RetrieverProgress* progress, int pieces, bool shownHere)
{
    if (pieces > 1 && progress) {
        // An empty function takes the place of the one that writes to the caller's flag, which may
        // be gone soon.
        progress->OfferStop({});
        progress->ShowSecondary(false);
        if (shownHere) {
            progress->Hide();
            progress->ShowMainBar(false);
        }
    }
}

bool ZRM::GeometryHasShift() const
{
    return true;
}

int ZRM::RequestInterval() const
{
    return 0;
}

int ZRM::ProgressCount() const
{
    // Counts the years begun: 1 January 2018 to 31 December 2020 gives 3. qMin lets the last step
    // land exactly on the end, which stops the loop; an empty or reversed span gives 0.
    int chunks = 0;
    for (QDateTime t = timeSpanStart; t < timeSpanEnd; t = qMin(t.addYears(1), timeSpanEnd))
        ++chunks;
    return chunks;
}

QList<ZRM::LoadChunk> ZRM::LoadChunks() const
{
    // Cuts the span into pieces of twelve calendar months. January 2018 to March 2020 gives
    // 2018.01 to 2018.12, 2019.01 to 2019.12 and 2020.01 to 2020.03.
    QList<LoadChunk> pieces;
    for (QDateTime t = timeSpanStart; t <= timeSpanEnd; t = t.addMonths(12)) {
        // A piece is named by its first and last month, both included, so eleven months are added;
        // twelve would ask for the next piece's first month as well.
        const QDateTime chunkEnd = qMin(t.addMonths(11), timeSpanEnd);
        pieces.append({t.toString(QStringLiteral("yyyy.MM")), chunkEnd.toString(QStringLiteral("yyyy.MM")),
                       QStringLiteral("Time: %1 to %2")
                           .arg(t.toString(QStringLiteral("MM/yyyy")), chunkEnd.toString(QStringLiteral("MM/yyyy")))});
    }
    return pieces;
}

bool ZRM::FetchChunk(const DataServiceClient::GridDataRequest& request, QByteArray* payload) const
{
    return XGridsState::Current().FetchGridChunk(request, payload);
}

GridPayload::MergeRules ZRM::PayloadRules() const
{
    return {};
}

bool ZRM::CacheStep(const GridResult& step, const QString& ownerGuid)
{
    // The owner's identifier is part of the key, so the steps of several owners can lie side by
    // side in one table.
    return WriteDocumentBlob(step.CacheKey(ownerGuid), step.ToByteArray(), kRasterTable);
}

void ZRM::FillEmptyClasses()
{
    // Sets that already have classes are left alone, so a new load keeps them. The span sets come
    // first because the step sets are copied from them.
    if (averageSpanClasses.Classes.isEmpty())
        ComputeClassRange(0);
    if (sumSpanClasses.Classes.isEmpty())
        ComputeClassRange(1);
    if (averageStepClasses.Classes.isEmpty())
        averageStepClasses = averageSpanClasses;
    if (sumStepClasses.Classes.isEmpty())
        sumStepClasses = sumSpanClasses;
}

void ZRM::GetAvailableDateRange(QDate& first, QDate& last, int id)
{
    // first and last go in as well as out: if the query gives no two readable dates, the values
    // passed in stay and may still be widened below.
    XGridsState& state = XGridsState::Current();
    const QString idText = QString::number(id);
    const QStringList flagRows =
        state.Content(QStringLiteral("select AvailableData from GridType where [GridTypeID] = %1").arg(idText), 1);
    bool flagsOk = false;
    const int flags = flagRows.value(0).trimmed().toInt(&flagsOk);
    // Builds a date in the query from separate columns: a missing month counts as 1, a month above
    // 12 as 12 and a missing day as 1.
    const QString date = QStringLiteral(
        "Convert(date, CAST((case when ([MONTH] IS NULL) THEN 1 when ([MONTH] > 12) THEN 12 ELSE [MONTH] END) as "
        "varchar(2))  + '/' + CAST(coalesce([Day], 1) as varchar(2)) + '/' + CAST([YEAR] as varchar(4)),101)");
    const QStringList rows = state.Content(QStringLiteral("select MIN(") + date + QStringLiteral("), MAX(") + date
                                               + QStringLiteral(") from Grid where [GridTypeID] = %1").arg(idText),
                                           2);
    const QStringList values = rows.value(0).split(QLatin1Char('\t'));
    if (!rows.isEmpty() && values.size() == 2) {
        const QDate a = QDate::fromString(values.at(0).trimmed(), QStringLiteral("yyyy-MM-dd"));
        const QDate b = QDate::fromString(values.at(1).trimmed(), QStringLiteral("yyyy-MM-dd"));
        if (a.isValid() && b.isValid()) {
            first = a;
            last = b;
        }
    }
    if (!flagsOk || !first.isValid() || !last.isValid())
        return;
    // Bit 64 widens the range to whole years and takes precedence over bit 32, which widens it to
    // whole months. 2001-03-01 to 2019-11-01 becomes 2001-01-01 to 2019-12-31 with the first and
    // 2001-03-01 to 2019-11-30 with the second.
    if (flags & 64) {
        first = QDate(first.year(), 1, 1);
        last = QDate(last.year(), 12, 31);
    } else if (flags & 32) {
        first = QDate(first.year(), first.month(), 1);
        last = QDate(last.year(), last.month(), 1).addMonths(1).addDays(-1);
    }
}

// --- Aggregation --------------------------------------------------------------

void ZRM::AggregatePeriod(const QDate& from, const QDate& to)
{
    // Leaves the sum and the mean of each cell over the steps dated from "from" to "to", both
    // included. periodMeans serves as the counter of values until the last loop turns it into
    // means. periodStepCount takes in every step used, even one that holds nothing but no-data.
    periodStepCount = 0;
    const int cells = PeriodCellCount();
    // The sums and counts build up in the lists' own storage, which a layer
    // aggregating period after period keeps.
    double* sum = GridLists::Filled(periodSums, cells, 0.0);
    double* number = GridLists::Filled(periodMeans, cells, 0.0);
    const double nodata = grid.nodata;
    const GridLists::NoDataTest missing(nodata, kNoDataTolerance);

    // Keys are judged by their dates before any blob is read, and a damaged
    // key or step is passed over: the others still count, in any order.
    for (const QString& key : RasterKeys()) {
        bool dated = false;
        const QDate keyDate = KeyDate(key, &dated);
        // A key that names no date is not judged here; its step is read and judged by its own date
        // further down.
        if (dated && (!keyDate.isValid() || keyDate < from || keyDate > to))
            continue;
        QByteArray blob;
        if (!ReadDocumentBlob(key, blob, kRasterTable))
            continue;
        const uchar* values = nullptr;
        int valueCount = 0;
        // Just the fields are parsed here; the cells stay in their stored form and are read one at
        // a time by CellAt.
        const GridResult step = GridResult::ParseFields(blob, &values, &valueCount);
        const QDate stepDate = StepDate(step);
        // A monthly step has the month's first day in its key and its last day here, so it counts
        // when the whole month lies in the period: from 10 to 31 March it is left out. A step with
        // fewer cells than the grid is passed over, as the loop below would read beyond its end.
        if (!stepDate.isValid() || stepDate > to || stepDate < from || valueCount < cells)
            continue;
        ++periodStepCount;
        for (int i = 0; i < cells; ++i) {
            const double v = GridResult::CellAt(values, i);
            if (!missing(v)) {
                sum[i] += v;
                number[i] += 1;
            }
        }
    }
    for (int i = 0; i < cells; ++i) {
        // A cell without a single value gets no-data in both lists, which also avoids dividing by
        // zero. Values of 4, no-data and 8 give a sum of 12 and a mean of 6.
        if (number[i] == 0) {
            sum[i] = nodata;
            number[i] = nodata;
        } else {
            number[i] = sum[i] / number[i];
        }
    }
}

int ZRM::PeriodCellCount() const
{
    // A negative dimension counts as 0, so such a grid has no cells and not a negative number of
    // them.
    return qMax(0, grid.ncols) * qMax(0, grid.nrows);
}

int ZRM::CountTimeSteps()
{
    return RasterKeys().size();
}

// --- Classes --------------------------------------------------------------------

void ZRM::ComputeClassRange(int type)
{
    // Sets the range of one span set from the totals per cell. The step sets are not touched here;
    // callers copy them from the span sets.
    ClassificationParameters& classes = (type == 1 || type == 3) ? sumSpanClasses : averageSpanClasses;
    // A set that has classes keeps its range, so it must be emptied first to get a new one.
    if (!classes.Classes.isEmpty())
        return;
    double lowest = std::numeric_limits<double>::max();
    double highest = std::numeric_limits<double>::lowest();
    // Bounded by the shorter list, so that neither is read beyond its end.
    const int n = qMin(grid.cellSums.size(), grid.cellCounts.size());
    for (int i = 0; i < n; ++i) {
        const double sum = grid.cellSums.at(i);
        const qint32 count = grid.cellCounts.at(i);
        if (sum == grid.nodata || count <= 0)
            continue;
        const double value = type == 0 ? (count == 1 ? sum : sum / count) : sum;
        lowest = qMin(lowest, value);
        highest = qMax(highest, value);
    }
    classes.DefaultMinValue = lowest;
    classes.DefaultMaxValue = highest;
    classes.MinValue = lowest;
    classes.MaxValue = highest;
    // True when no cell had a value, so that the starting extremes are still in place, or when all
    // cells agree and the range has no width.
    if (lowest == std::numeric_limits<double>::max() || highest == std::numeric_limits<double>::lowest()
        || lowest == highest)
        classes.NumberOfClasses = 2;
}

ClassificationParameters& ZRM::CurrentClasses()
{
    // Returns the layer's own set, not a copy, so what a caller changes through it is kept.
    switch (displayType) {
    case 1:
        return sumSpanClasses;
    case 2:
        return averageStepClasses;
    case 3:
        return sumStepClasses;
    default:
        return averageSpanClasses;
    }
}

bool ZRM::FitStepClasses()
{
    // Fits the classes of the step on display to that step's values and tells whether they
    // changed. It reads the period lists, so AggregatePeriod must have run for the step before.
    if (displayType != 2 && displayType != 3)
        return false;
    ClassificationParameters& classes = CurrentClasses();
    // A range that differs from its default was chosen on purpose and is kept.
    if (classes.MinValue != classes.DefaultMinValue || classes.MaxValue != classes.DefaultMaxValue)
        return false;
    // Classes edited one by one differ from what their settings make.
    ClassificationParameters made = classes;
    made.Classify();
    if (made.Classes != classes.Classes)
        return false;
    const GridLists::NoDataTest missing(grid.nodata, kNoDataTolerance);
    double lowest = std::numeric_limits<double>::max();
    double highest = std::numeric_limits<double>::lowest();
    for (double v : displayType == 2 ? periodMeans : periodSums) {
        if (missing(v))
            continue;
        lowest = qMin(lowest, v);
        highest = qMax(highest, v);
    }
    // A step without values leaves the classes as they are.
    if (lowest > highest || (lowest == classes.MinValue && highest == classes.MaxValue))
        return false;
    // Classifying makes the classes anew, so the choice of visible ones is saved and put back,
    // provided that their number is unchanged.
    const QList<bool> shown = classes.ClassVisible;
    classes.DefaultMinValue = classes.MinValue = lowest;
    classes.DefaultMaxValue = classes.MaxValue = highest;
    classes.Classify();
    if (shown.size() == classes.ClassVisible.size())
        classes.ClassVisible = shown;
    return true;
}

void ZRM::SetCurrentClasses(const ClassificationParameters& classes)
{
    CurrentClasses() = classes;
}

int ZRM::ClassIndexOf(double value)
{
    // A class is the interval between two neighbouring keys, both ends included, and the first
    // that fits decides. With keys 0, 10 and 20, a value of 10 falls in class 0 and 25 in none. A
    // hidden class gives -1, just like a value outside.
    const ClassificationParameters& classes = CurrentClasses();
    const QList<double> keys = classes.Classes.keys();
    for (int i = 0; i + 1 < keys.size(); ++i) {
        if (keys.at(i) <= value && value <= keys.at(i + 1))
            return classes.ClassVisible.value(i, false) ? i : -1;
    }
    return -1;
}

// --- Units ------------------------------------------------------------------------

bool ZRM::IsLengthUnit(int unitId)
{
    // The ids that the conversions below treat as lengths; 105 is labelled "mm" there and 93
    // "inch".
    switch (unitId) {
    case 85:
    case 86:
    case 92:
    case 93:
    case 94:
    case 96:
    case 97:
    case 105:
        return true;
    default:
        return false;
    }
}

bool ZRM::Factor(int fromUnit, int toUnit, double* factor) const
{
    // Equal units are settled without the table, so it need not hold such pairs.
    if (fromUnit == toUnit) {
        *factor = 1.0;
        return true;
    }
    *factor = XGridsState::Current().UnitFactor(fromUnit, toUnit);
    // The table marks a pair it lacks with -1; such values stay as stored.
    return *factor > 0;
}

void ZRM::LengthTo(int targetUnit, const QString& targetLabel, double& value, int unitId, QString& label) const
{
    double f = 1.0;
    // Without a factor the value stays as stored. It is then labelled with the grid's own
    // abbreviation if it is in the grid's unit; otherwise the caller's label stands.
    if (Factor(unitId, targetUnit, &f)) {
        value *= f;
        label = targetLabel;
    } else if (unitId == grid.unitId) {
        label = grid.unitAbbreviation;
    }
}

void ZRM::ToUserUnits(double& value, int unitId, QString& label)
{
    // System 2 shows Celsius and millimetres, system 1 Fahrenheit and inches; another system
    // changes nothing. Unit 9 is Celsius and 10 Fahrenheit: a stored 50 in unit 10 is shown as 10
    // in system 2.
    const int system = XGridsState::Current().UnitSystem();
    if (system == 2) {
        if (unitId == 9) {
            label = kDegreeC;
        } else if (unitId == 10) {
            value = (value - 32) * 5 / 9;
            label = kDegreeC;
        } else if (IsLengthUnit(unitId)) {
            LengthTo(105, QStringLiteral("mm"), value, unitId, label);
        }
    } else if (system == 1) {
        if (unitId == 9) {
            value = value * 1.8 + 32;
            label = kDegreeF;
        } else if (unitId == 10) {
            label = kDegreeF;
        } else if (IsLengthUnit(unitId)) {
            LengthTo(93, QStringLiteral("inch"), value, unitId, label);
        }
    }
}

void ZRM::FromUserUnits(double& value, int unitId)
{
    // The way back from ToUserUnits, for values entered in the user's units: in system 1 an
    // entered 50 becomes 10 for unit 9. A length without a factor stays as it is, as it did on the
    // way out.
    const int system = XGridsState::Current().UnitSystem();
    double f = 1.0;
    if (system == 1) {
        if (unitId == 9)
            value = (value - 32) * 5 / 9;
        else if (IsLengthUnit(unitId) && Factor(93, unitId, &f))
            value *= f;
    } else if (system == 2) {
        if (unitId == 10)
            value = value * 1.8 + 32;
        else if (IsLengthUnit(unitId) && Factor(105, unitId, &f))
            value *= f;
    }
}

void ZRM::ToMetricUnits(int unitId, double& value, QString& label, int n)
{
    // The value may be a sum of n readings, and n below 1 counts as 1. Temperature scales differ
    // by an offset, so the mean is converted and multiplied back: a sum of 100 from 2 readings is
    // 50 each, then 10, so 20. Converting 100 directly would give 37.8. Lengths have no offset and
    // need no n.
    const int count = qMax(1, n);
    if (unitId == 9) {
        label = kDegreeC;
    } else if (unitId == 10) {
        value = ((value / count) - 32) * 5 / 9 * count;
        label = kDegreeC;
    } else if (IsLengthUnit(unitId)) {
        LengthTo(105, QStringLiteral("mm"), value, unitId, label);
    } else if (unitId == 1 || unitId == 2 || unitId == 72) {
        label = QStringLiteral("-");
    }
}

void ZRM::ToUSCustomaryUnits(int unitId, double& value, QString& label, int n)
{
    const int count = qMax(1, n);
    if (unitId == 9) {
        // Through the mean again: a sum of 20 from 2 readings is 10 each, which is 50 in
        // Fahrenheit, so the new sum is 100.
        value = ((value / count) * 1.8 + 32) * count;
        label = kDegreeF;
    } else if (unitId == 10) {
        label = kDegreeF;
    } else if (IsLengthUnit(unitId)) {
        LengthTo(93, QStringLiteral("inch"), value, unitId, label);
    } else if (unitId == 1 || unitId == 2 || unitId == 72) {
        label = QStringLiteral("-");
    }
}

void ZRM::ConvertClasses(ClassificationParameters& classes, const std::function<void(double&)>& convert)
{
    // The conversion has to be a rising one, as those used here are; otherwise minimum and maximum
    // would change places and the classes reverse.
    convert(classes.DefaultMaxValue);
    convert(classes.DefaultMinValue);
    convert(classes.MaxValue);
    convert(classes.MinValue);
    // The keys of a map cannot be changed in place, so a new one is built, each colour staying
    // with its converted limit.
    QMultiMap<double, QColor> converted;
    for (auto it = classes.Classes.cbegin(); it != classes.Classes.cend(); ++it) {
        double key = it.key();
        convert(key);
        converted.insert(key, it.value());
    }
    classes.Classes = converted;
}

void ZRM::ClassesToUserUnits(ClassificationParameters& classes)
{
    // ToUserUnits wants a place for a label, which is not needed for class limits.
    QString label;
    ConvertClasses(classes, [&](double& v) { ToUserUnits(v, displayUnitId, label); });
}

void ZRM::ClassesFromUserUnits(ClassificationParameters& classes)
{
    // Undoes ClassesToUserUnits, as long as displayUnitId and the unit system have not changed in
    // between.
    ConvertClasses(classes, [&](double& v) { FromUserUnits(v, displayUnitId); });
}

// --- Geometry ----------------------------------------------------------------------

void ZRM::BuildNodePoints()
{
    // Nodes are the corners of cells, so there is one more each way than there are cells: 2 rows
    // by 3 columns give 3 * 4 = 12. They run row by row from the lower-left corner, with node (i,
    // j) at i * (ncols + 1) + j.
    nodePoints.clear();
    const QString wge = QStringLiteral("WGE");
    for (int i = 0; i <= grid.nrows; ++i) {
        for (int j = 0; j <= grid.ncols; ++j) {
            double x = 0, y = 0;
            XUtility::GeodeticToMap(grid.yllcorner + i * grid.cellsize, grid.xllcorner + j * grid.cellsize, wge, x, y,
                                    wge);
            nodePoints.append(ZPoint2D(x, y));
        }
    }
    double x = 0, y = 0;
    XUtility::GeodeticToMap(grid.yllcorner, grid.xllcorner, wge, x, y, wge);
    // The first two values are the lower-left corner on the map and the next two the upper-right.
    values[0] = x;
    values[1] = y;
    XUtility::GeodeticToMap(grid.yllcorner + grid.nrows * grid.cellsize, grid.xllcorner + grid.ncols * grid.cellsize,
                            wge, x, y, wge);
    values[2] = x;
    values[3] = y;
}

void ZRM::ComputeCellAreas()
{
    // Gives the area of each cell on the sphere, row by row, with cell (i, j) at i * columns + j.
    // Latitude matters here: cells of equal size in degrees cover less ground towards the poles.
    const double s = grid.cellsize;
    const int columns = qMax(0, grid.ncols), rows = qMax(0, grid.nrows);
    // The helpers write to different elements of this plain vector, which needs no lock; a shared
    // Qt list could detach under them.
    std::vector<double> areas(size_t(columns) * size_t(rows));
    const auto rowsFrom = [&](int first, int last) {
        for (int i = first; i < last; ++i) {
            for (int j = 0; j < columns; ++j) {
                const double x0 = (grid.xllcorner + j * s) * kDegreesToRadians;
                const double x1 = (grid.xllcorner + (j + 1) * s) * kDegreesToRadians;
                const double y0 = (grid.yllcorner + i * s) * kDegreesToRadians;
                const double y1 = (grid.yllcorner + (i + 1) * s) * kDegreesToRadians;
                areas[size_t(i) * size_t(columns) + size_t(j)] = XUtility::SphericalPolygonArea(
                    {ZPoint2D(x0, y0), ZPoint2D(x1, y0), ZPoint2D(x1, y1), ZPoint2D(x0, y1)});
            }
        }
    };
    // A large block's rows are shared out: every cell is worked out as
    // alone, so the areas are the same.
    constexpr qint64 kCellsPerHelper = 65536;
    // One band for each full 65536 cells, at least one and at most as many as there are rows or
    // usable cores. A grid of 1000 by 500 has 500000 cells and gets 7 bands if there are cores
    // enough.
    const int bands = int(qBound<qint64>(1, qint64(columns) * rows / kCellsPerHelper,
                                         qMin(rows, XUsableCores::Count())));
    std::vector<std::future<void>> helpers;
    // Each band starts where the one before ends, so no row is missed or done twice: 10 rows in 3
    // bands are 0 to 2, 3 to 5 and 6 to 9. The first band is done by this thread itself.
    for (int b = 1; b < bands; ++b)
        helpers.push_back(std::async(std::launch::async, rowsFrom, rows * b / bands, rows * (b + 1) / bands));
    rowsFrom(0, rows / bands);
    // Waits for each helper before the areas are read, and passes on an exception thrown in one.
    for (auto& helper : helpers)
        helper.get();
    if (areas.empty())
        cellAreas.clear();
    else
        std::copy(areas.begin(), areas.end(), GridLists::Sized(cellAreas, int(areas.size())));
}

QList<QList<ZPoint2D>> ZRM::GetRowLines() const
{
    // The lines are in the grid's own degrees, not in map coordinates like the node points. There
    // are nrows + 1 of them, as both outer edges are drawn.
    QList<QList<ZPoint2D>> lines;
    for (int i = 0; i <= grid.nrows; ++i) {
        const double y = grid.yllcorner + i * grid.cellsize;
        lines.append({ZPoint2D(grid.xllcorner, y), ZPoint2D(grid.xllcorner + grid.ncols * grid.cellsize, y)});
    }
    return lines;
}

QList<QList<ZPoint2D>> ZRM::GetColumnLines() const
{
    QList<QList<ZPoint2D>> lines;
    for (int j = 0; j <= grid.ncols; ++j) {
        const double x = grid.xllcorner + j * grid.cellsize;
        lines.append({ZPoint2D(x, grid.yllcorner), ZPoint2D(x, grid.yllcorner + grid.nrows * grid.cellsize)});
    }
    return lines;
}

bool ZRM::CellAtMapPoint(double x, double y, int& col, int& row) const
{
    double lat = 0, lon = 0;
    if (XUtility::MapToGeodetic(x, y, QStringLiteral("WGE"), lat, lon, QStringLiteral("WGE")) != XUtility::CoordinateOk
        || grid.cellsize <= 0)
        return false;
    // floor is needed, not a plain cast: a point half a cell left of the grid gives -0.5 and so
    // column -1, where a cast would give 0 and let it pass. For a point outside, col and row are
    // still set, but the result is false.
    col = int(std::floor((lon - grid.xllcorner) / grid.cellsize));
    row = int(std::floor((lat - grid.yllcorner) / grid.cellsize));
    return col >= 0 && col < grid.ncols && row >= 0 && row < grid.nrows;
}

// --- Document record ----------------------------------------------------------------

void ZRM::ReadPointList(QDataStream& in, QList<ZPoint2D>& points)
{
    ReadPoints(in, points);
}

void ZRM::ReadDoubleList(QDataStream& in, QList<double>& values)
{
    ReadDoubles(in, values);
}

QString ZRM::WrittenVersion() const
{
    // Tells ReadRecord which fields follow, so it has to go up whenever the written fields change.
    return QStringLiteral("1.07");
}

void ZRM::WriteRecordHead(QDataStream& out)
{
    // Read starts at the name, so the type key must already have been taken off the stream by its
    // caller. The order and the types of the fields here are the record's format; a change must be
    // matched in the reading methods.
    out << typeKey << name << typeName << classTag << version;
    ZObjectData::Write(out);
    out << gridTypeId << qint32(displayType) << areaChoice << timeInterval;
    out << areaBounds[0] << areaBounds[1] << areaBounds[2] << areaBounds[3];
    out << timeSpanStart << timeSpanEnd << layer << gridColor << showGrid;
    WritePoints(out, areaPolygon.vertices);
    out << areaPolygon.partStarts;
    out << averageSpanClasses << sumSpanClasses << averageStepClasses << sumStepClasses;
}

void ZRM::ReadHeadToSpan(QDataStream& in)
{
    // Reads the fields from the object data to the time span as WriteRecordHead lays them down.
    // ReadRecord has its own version of this, because its older records lack the time interval.
    ZObjectData::Read(in);
    qint32 display = 0;
    in >> gridTypeId >> display >> areaChoice >> timeInterval;
    displayType = display;
    in >> areaBounds[0] >> areaBounds[1] >> areaBounds[2] >> areaBounds[3];
    in >> timeSpanStart >> timeSpanEnd;
}

bool ZRM::ReadKindRecordHead(QDataStream& in, double v)
{
    using XStreamLists::AtLeast;
    // For records that number their versions differently: the grid's look comes with 1.01 and the
    // step classes with 1.02, where ReadRecord has 1.04 and 1.06.
    ReadHeadToSpan(in);
    in >> layer;
    // Stops before ReadLookAndClasses, which would otherwise query the service with a grid type
    // from a damaged record.
    if (in.status() != QDataStream::Ok)
        return false;
    ReadLookAndClasses(in, AtLeast(v, 1.01), AtLeast(v, 1.02));
    return true;
}

void ZRM::ReadLookAndClasses(QDataStream& in, bool withGridLook, bool withStepClasses)
{
    // Takes nothing from the stream; it needs the grid type id, which must have been read by now.
    ReadAvailableRange();
    if (withGridLook) {
        XStreamLists::ReadColor(in, gridColor);
        in >> showGrid;
    }
    ReadPoints(in, areaPolygon.vertices);
    XStreamLists::ReadInts(in, areaPolygon.partStarts);
    in >> averageSpanClasses >> sumSpanClasses;
    if (withStepClasses) {
        in >> averageStepClasses >> sumStepClasses;
    } else {
        // Records without step classes get copies of the span classes, so that all four sets are
        // usable.
        averageStepClasses = averageSpanClasses;
        sumStepClasses = sumSpanClasses;
    }
}

void ZRM::Write(QDataStream& out)
{
    // Has to be set before the head, which writes it into the record.
    version = WrittenVersion();
    WriteRecordHead(out);
    out << hasData;
    if (hasData)
        out << grid;
    for (bool open : paneGroupOpen)
        out << open;
}

void ZRM::Read(QDataStream& in)
{
    in >> name >> typeName >> classTag;
    ReadRecord(in);
}

double ZRM::ReadVersion(QDataStream& in, const QString& tag)
{
    in >> version;
    // The tag that was read gives way to the one the reading class passes in.
    classTag = tag;
    return VersionNumber(version);
}

void ZRM::ReadRecord(QDataStream& in)
{
    // Follows the order in which Write lays the fields down, each later addition guarded by the
    // version that brought it. After a stream error it returns at once, so that FinishRead does
    // not act on half-read fields.
    const double v = ReadVersion(in, QStringLiteral("ZRM"));
    using XStreamLists::AtLeast;
    ZObjectData::Read(in);
    qint32 display = 0;
    in >> gridTypeId >> display >> areaChoice;
    displayType = display;
    if (AtLeast(v, 1.02))
        in >> timeInterval;
    in >> areaBounds[0] >> areaBounds[1] >> areaBounds[2] >> areaBounds[3];
    in >> timeSpanStart >> timeSpanEnd >> layer;
    if (in.status() != QDataStream::Ok)
        return;
    ReadLookAndClasses(in, AtLeast(v, 1.04), AtLeast(v, 1.06));
    in >> hasData;
    if (hasData) {
        ReadGrid(in);
        if (in.status() != QDataStream::Ok)
            return;
        // From 1.07 on, node points and areas are worked out again instead of stored. In older
        // records they must still be read, or the flags after them would be taken from the wrong
        // place.
        if (AtLeast(v, 1.07)) {
            BuildNodePoints();
            ComputeCellAreas();
        } else {
            ReadPoints(in, nodePoints);
            if (AtLeast(v, 1.03))
                ReadDoubles(in, cellAreas);
            else
                ComputeCellAreas();
            // Period lists are found in records from 1.05 until they were dropped with 1.07.
            if (AtLeast(v, 1.05)) {
                ReadDoubles(in, periodMeans);
                ReadDoubles(in, periodSums);
            }
        }
    }
    in >> paneGroupOpen[0] >> paneGroupOpen[1] >> paneGroupOpen[2];
    // The last two flags came after version 1.0; the small margin keeps rounding from letting a
    // 1.0 through.
    if (v > 1.0 + 1e-9)
        in >> paneGroupOpen[3] >> paneGroupOpen[4];
    if (in.status() != QDataStream::Ok)
        return;
    FinishRead();
}

void ZRM::ReadGrid(QDataStream& in)
{
    in >> grid;
    // The product is formed in 64 bits, so that damaged dimensions cannot wrap round and match by
    // chance. On a mismatch the grid is emptied and the stream marked corrupt, which makes
    // ReadRecord stop.
    if (in.status() == QDataStream::Ok && qint64(grid.ncols) * grid.nrows != grid.cellSums.size()) {
        grid = GridData();
        in.setStatus(QDataStream::ReadCorruptData);
    }
}

void ZRM::ReadAvailableRange()
{
    // The present range goes in as the fallback and stays if the service has no answer. The end is
    // set to the last millisecond of its day.
    QDate first = availableStart.date(), last = availableEnd.date();
    GetAvailableDateRange(first, last, gridTypeId);
    availableStart.setDate(first);
    availableEnd.setDate(last);
    availableEnd.setTime(QTime(23, 59, 59, 999));
}

void ZRM::FinishRead()
{
    if (hasData) {
        // Class limits are converted from this unit, so it has to match the unit of the stored
        // values.
        displayUnitId = grid.unitId;
        // Steps kept inside older records move into the cache.
        RetrieverProgress* progress = XGridsState::Current().Progress();
        const int steps = grid.results.size();
        if (steps > 1 && progress) {
            progress->ShowSecondary(true);
            progress->SetSecondaryRange(0, steps);
            progress->SetSecondaryText(QStringLiteral("Raster Data:"));
        }
        for (const GridResult* step : qAsConst(grid.results)) {
            CacheStep(*step, guid);
            if (steps > 1 && progress)
                progress->StepSecondary(1);
        }
        if (steps > 1 && progress)
            progress->ShowSecondary(false);
        // The steps now lie in the cache, and the grid owns these copies by pointer, so they are
        // deleted before the list is cleared.
        qDeleteAll(grid.results);
        grid.results.clear();
        // Sets that the record held without classes get their range from the grid just read; the
        // others stay as stored.
        FillEmptyClasses();
    } else {
        LoadData();
    }
    hasData = true;
    GridTypeRecord record;
    if (XGridsState::Current().GridType(gridTypeId, &record))
        aggregateSum = record.AggregateSum != 0;
}
