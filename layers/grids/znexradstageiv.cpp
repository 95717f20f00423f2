/*
 * Picks the cells of a polar grid whose centres lie in the layer's area, downloads their
 * precipitation in time windows, and stores and restores the result. Selection comes first and
 * leaves ascending cell numbers, a mask and a packed list; the node lattice is built from the
 * mask, the cell areas from the lattice, and the request from the packed list. LoadData merges
 * each window into a staged copy of the grid and takes it over once all windows have succeeded.
 * ReadRecord repeats the selection steps in the same order, or takes their results from an older
 * record.
 */
#include "layers/grids/znexradstageiv.h"

#include "data/xdocumentrows.h"
#include "data/xmessagesink.h"
#include "data/xstreamlists.h"
#include "data/xutility.h"
#include "layers/grids/xgridsstate.h"
#include "map/xenum.h"
#include "service/retrieverprogress.h"
#include "service/xserviceaction.h"
#include "service/xutility_service.h"
#include "tree/xtreestate.h"

#include <QDataStream>
#include <QLocale>
#include <QUuid>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double kDegreesToRadians = 0.017453292519943295;
// Passed for both datum arguments of the map conversions, here and in CellAtMapPoint, so node
// points and point lookups use the same map coordinates.
const QString kWge = QStringLiteral("WGE");

// Works in the grid's own coordinates, where cells count from 1 and a whole number is a cell's
// centre. Callers with zero-based cells add 1 for a centre and 0.5 for a node. The outputs come
// last here but first in the library call, so keep the argument order in mind.
void PolarToLatLon(double column, double row, double* latitude, double* longitude)
{
    XUtility::PolarGridToLatLon(*latitude, *longitude, column, row, ZNEXRADStageIV::kOriginLatitude,
                                ZNEXRADStageIV::kOriginLongitude, ZNEXRADStageIV::kMeshLength,
                                ZNEXRADStageIV::kOrientation, ZNEXRADStageIV::kEarthRadius);
}
} // namespace

// precipGrid is a reference bound to the inherited grid, not a second copy: whatever is assigned
// to one is seen through the other.
ZNEXRADStageIV::ZNEXRADStageIV() : precipGrid(grid)
{
    classTag = QStringLiteral("ZNEXRADStageIV");
    version = QStringLiteral("1.03");
    timeInterval = XEnum::Daily;
    hasData = true;
}

ZNEXRADStageIV::~ZNEXRADStageIV() = default;

// --- Cells ---------------------------------------------------------------------

void ZNEXRADStageIV::CellCentre(int column, int row, double* latitude, double* longitude)
{
    PolarToLatLon(column + 1, row + 1, latitude, longitude);
}

// Fills selectedCells, the mask and, when it is empty, the packed list from areaBounds,
// areaPolygon and the size in precipGrid, all of which must be set before the call. A cell's
// number is row * columns + column, so with 10 columns the cell at column 3, row 2 is 23. An empty
// grid leaves no cells and an empty mask.
void ZNEXRADStageIV::SelectCellsInArea()
{
    selectedCellCount = 0;
    selectedCells.clear();
    const int columns = qMax(0, precipGrid.ncols), rows = qMax(0, precipGrid.nrows);
    cellMask = QByteArray(columns * rows, '\0');
    if (columns == 0 || rows == 0)
        return;
    const double lonMin = areaBounds[0], lonMax = areaBounds[1], latMin = areaBounds[2], latMax = areaBounds[3];
    // Only the cells of the bounds' image on the grid can have their centre
    // inside: the edges of the bounds are followed closely enough that a
    // margin of two cells holds the parallels' bulge.
    int c0 = INT_MAX, c1 = -INT_MAX, r0 = INT_MAX, r1 = -INT_MAX;
    constexpr int kEdgeSteps = 64;
    // Counting to 64 inclusive takes t from 0 to 1 exactly, so the corners of the bounds are
    // sampled too. Each pass takes one point on each of the four edges.
    for (int k = 0; k <= kEdgeSteps; ++k) {
        const double t = double(k) / kEdgeSteps;
        const double lon = lonMin + (lonMax - lonMin) * t, lat = latMin + (latMax - latMin) * t;
        for (const ZPoint2D& p : {ZPoint2D(lon, latMin), ZPoint2D(lon, latMax), ZPoint2D(lonMin, lat),
                                  ZPoint2D(lonMax, lat)}) {
            int c = 0, r = 0;
            XUtility::LatLonToPolarGrid(p.y, p.x, c, r, kOriginLatitude, kOriginLongitude, kMeshLength, kOrientation,
                                        kEarthRadius);
            // The conversion returns cells counted from 1; the limits are kept zero-based like the
            // loops below.
            c0 = qMin(c0, c - 1);
            c1 = qMax(c1, c - 1);
            r0 = qMin(r0, r - 1);
            r1 = qMax(r1, r - 1);
        }
    }
    // Clamping to the grid also handles an area wholly outside it: a last index then falls below
    // its first, the loops do not run and the selection stays empty.
    c0 = qMax(0, c0 - 2);
    r0 = qMax(0, r0 - 2);
    c1 = qMin(columns - 1, c1 + 2);
    r1 = qMin(rows - 1, r1 + 2);
    // Rows outside and columns inside give ascending cell numbers. PaneCellPosition searches the
    // list by halves and depends on this order.
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            double lat = 0, lon = 0;
            CellCentre(c, r, &lat, &lon);
            // The cheap comparison with the bounds comes before the polygon test, which then runs
            // only for centres inside the rectangle.
            if (lat < latMin || lat > latMax || lon < lonMin || lon > lonMax
                || !XUtility::IsPointInPolygon(areaPolygon, ZPoint2D(lon, lat)))
                continue;
            selectedCells.append(r * columns + c);
            ++selectedCellCount;
            cellMask[r * columns + c] = 1;
        }
    }
    // An existing packed list is left alone, so a caller that wants a new selection sent to the
    // service must clear packedCellIndex first, as LoadData and ReadRecord do.
    if (packedCellIndex.isEmpty()) {
        QByteArray list;
        list.reserve(qMax(1024, selectedCells.size() * 4));
        {
            QDataStream out(&list, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_4_8);
            out.setByteOrder(QDataStream::LittleEndian);
            for (int g : qAsConst(selectedCells))
                out << qint32(g);
        }
        QByteArray packed(qMax(64, list.size() / 2 + 64), '\0');
        // If compression fails the packed list stays empty, which makes the next LoadData select
        // the cells again.
        if (XUtility::deflater(list, &packed))
            packedCellIndex = packed;
    }
}

// Builds the corner lattice in map coordinates for nodePoints and in radians for ComputeCellAreas,
// and gathers the extent in values as least x, least y, greatest x, greatest y. Needs a mask of
// exactly columns * rows bytes; otherwise both lists stay empty. With no cell selected the extent
// stays inverted.
void ZNEXRADStageIV::BuildPolarNodePoints(int columns, int rows)
{
    nodePoints.clear();
    m_nodeRadians.clear();
    values[0] = values[1] = std::numeric_limits<double>::max();
    values[2] = values[3] = std::numeric_limits<double>::lowest();
    if (cellMask.size() != columns * rows)
        return;
    nodePoints.reserve((columns + 1) * (rows + 1));
    m_nodeRadians.reserve((columns + 1) * (rows + 1));
    // The range test comes before the mask is read, because nodes on the grid's border ask about
    // cells that lie outside it.
    const auto selected = [&](int c, int r) {
        return c >= 0 && r >= 0 && c < columns && r < rows && cellMask.at(r * columns + c) != 0;
    };
    for (int l = 0; l <= rows; ++l) {
        // Rows far from every selected cell cost no conversion.
        for (int k = 0; k <= columns; ++k) {
            // Node (k, l) is a corner of the cells at columns k - 1 and k and rows l - 1 and l.
            // When none of them is selected a (0, 0) placeholder is stored, so that a node's index
            // stays l * (columns + 1) + k. Placeholders stay out of the extent.
            if (!selected(k - 1, l - 1) && !selected(k, l - 1) && !selected(k - 1, l) && !selected(k, l)) {
                nodePoints.append(ZPoint2D(0, 0));
                m_nodeRadians.append(ZPoint2D(0, 0));
                continue;
            }
            double lat = 0, lon = 0;
            // Cell 0 has its centre at 1 in grid coordinates, so nodes 0 and 1 on its two sides
            // lie at 0.5 and 1.5.
            PolarToLatLon(k + 0.5, l + 0.5, &lat, &lon);
            m_nodeRadians.append(ZPoint2D(lon * kDegreesToRadians, lat * kDegreesToRadians));
            double x = 0, y = 0;
            XUtility::GeodeticToMap(lat, lon, kWge, x, y, kWge);
            nodePoints.append(ZPoint2D(x, y));
            values[0] = qMin(values[0], x);
            values[1] = qMin(values[1], y);
            values[2] = qMax(values[2], x);
            values[3] = qMax(values[3], y);
        }
    }
}

// Must follow BuildPolarNodePoints each time, since it empties the radian nodes when done; without
// a lattice of the right size cellAreas is left empty. Areas are appended in the order of
// selectedCells.
void ZNEXRADStageIV::ComputeCellAreas()
{
    cellAreas.clear();
    const int columns = precipGrid.ncols;
    if (m_nodeRadians.size() == (columns + 1) * (precipGrid.nrows + 1)) {
        cellAreas.reserve(selectedCells.size());
        for (int g : qAsConst(selectedCells)) {
            // The lattice has one more node per row than there are cells, so the cell number has
            // to be taken apart and rebuilt. With 10 columns, cell 23 is column 3, row 2; its
            // first node is 2 * 11 + 3 = 25 and its corners are 25, 26, 37 and 36, in order round
            // the cell.
            const int c = g % columns, r = g / columns, n = r * (columns + 1) + c;
            cellAreas.append(XUtility::SphericalPolygonArea({m_nodeRadians.at(n), m_nodeRadians.at(n + 1),
                                                             m_nodeRadians.at(n + columns + 2),
                                                             m_nodeRadians.at(n + columns + 1)}));
        }
    }
    m_nodeRadians.clear();
}

// On a false return col and row may hold a cell outside the grid, or be untouched if the map
// conversion failed, so they are of use only after true.
bool ZNEXRADStageIV::CellAtMapPoint(double x, double y, int& col, int& row) const
{
    double lat = 0, lon = 0;
    if (XUtility::MapToGeodetic(x, y, kWge, lat, lon, kWge) != XUtility::CoordinateOk)
        return false;
    // The grid's origin longitude is given as degrees east from 0 to 360, so a western longitude
    // is brought to that form: -100 becomes 260.
    if (lon < 0)
        lon += 360;
    XUtility::LatLonToPolarGrid(lat, lon, col, row, kOriginLatitude, kOriginLongitude, kMeshLength, kOrientation,
                                kEarthRadius);
    // From the conversion's count from 1 to the zero-based cells used everywhere else in the
    // class.
    --col;
    --row;
    return col >= 0 && col < precipGrid.ncols && row >= 0 && row < precipGrid.nrows;
}

// Turns a grid cell number into its place in the per-cell lists, or -1 if the cell is not
// selected. With selectedCells 23, 24, 33, cell 24 gives 1, while 30 stops at 33, which differs,
// and gives -1.
int ZNEXRADStageIV::PaneCellPosition(int cellId) const
{
    const auto it = std::lower_bound(selectedCells.cbegin(), selectedCells.cend(), cellId);
    return it != selectedCells.cend() && *it == cellId ? int(it - selectedCells.cbegin()) : -1;
}

int ZNEXRADStageIV::PeriodCellCount() const
{
    return selectedCells.size();
}

// --- Download ------------------------------------------------------------------

QList<ZNEXRADStageIV::Window> ZNEXRADStageIV::Windows(const QDate& start, const QDate& end, int interval)
{
    QList<Window> windows;
    for (QDate t = start; t.isValid() && t <= end;) {
        Window w;
        w.start = t;
        if (interval == XEnum::Hourly) {
            w.end = t.addDays(2);
            t = t.addDays(3);
        } else if (interval == XEnum::Six_Hourly) {
            w.end = t.addDays(4);
            t = t.addDays(5);
        } else {
            w.end = t.addMonths(1).addDays(-1);
            t = t.addMonths(1);
        }
        // The last window is cut at the end of the span, since its full length may reach past it.
        w.end = qMin(w.end, end);
        windows.append(w);
    }
    return windows;
}

// Unpacks one reply and adds it to staged, then writes its steps under ownerGuid. A failure can
// come after staged has already changed, so the caller must discard staged on false. why is set
// for the failures found here and handed on to the merge for its own.
bool ZNEXRADStageIV::MergeWindow(GridData& staged, const QByteArray& packed, const QString& ownerGuid, QString* why)
{
    QByteArray payload;
    if (!XUtility::inflater(packed, &payload)) {
        *why = QStringLiteral("the reply is not a gzip stream");
        return false;
    }
    GridPayload::MergeRules rules;
    rules.alwaysDivide = true;
    rules.doublePrecision = true;
    rules.headerHasSize = false;
    rules.stepsHaveDay = true;
    rules.stepsHaveHour = true;
    rules.exactNoData = true;
    rules.ignoreExtraCells = true;
    // A window's steps go into the document in one transaction.
    QList<QPair<QString, QByteArray>> steps;
    // The callback only collects the steps; nothing is written until the whole payload has been
    // read, so a reply that breaks off halfway leaves no steps of its window in the document.
    if (!GridPayload::MergeIntoBlobs(staged, payload,
                                     [&](const GridResult& step, const QByteArray& blob) {
                                         steps.append(qMakePair(step.CacheKey(ownerGuid), blob));
                                         return true;
                                     },
                                     why, rules))
        return false;
    XDocumentRows* rows = XDocumentRows::Installed();
    if (!rows || !rows->WriteBlobs(steps, kRasterTable)) {
        *why = QStringLiteral("the window's steps could not be kept in the document");
        return false;
    }
    return true;
}

// Returns true only when every window arrived and at least one value was counted. Steps are
// written under a temporary guid as they come, so the layer's existing rows stay until the new set
// is complete.
bool ZNEXRADStageIV::LoadData()
{
    loadTold = false;
    XGridsState& state = XGridsState::Current();
    if (!XUtility::IsWritable(state.DocumentPath())) {
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("Cannot continue. The current file is read-only"),
                           XTreeState::Current().AppTitle());
        return false;
    }
    if (areaPolygon.vertices.size() < 3)
        return false;
    const QStringList rows = state.Content(
        QStringLiteral("select xllcorner, yllcorner, cellsize, ncols, nrows, cs.DatumID, nodata, unitid, "
                       "unitmultiplier from GridType, CoordinateSystem as cs where GridType.CoordinateSystemID = "
                       "cs.CoordinateSystemID and GridTypeID = ")
            + QString::number(gridTypeId),
        9);
    if (rows.isEmpty())
        return false;
    // The indices below follow the column order of the select, so a change there must be made here
    // too. A missing field reads as an empty string and becomes 0; a missing ncols or nrows is
    // then caught by the size check.
    const QStringList parts = rows.first().split(QLatin1Char('\t'));

    // Everything is assembled apart and taken over only when it all arrived.
    GridData staged = precipGrid;
    staged.xllcorner = parts.value(0).toDouble();
    staged.yllcorner = parts.value(1).toDouble();
    staged.cellsize = parts.value(2).toDouble();
    staged.ncols = int(parts.value(3).toDouble());
    staged.nrows = int(parts.value(4).toDouble());
    staged.nodata = parts.value(6).toDouble();
    staged.unitId = int(parts.value(7).toDouble());
    staged.unitMultiplier = GridPayload::EffectiveMultiplier(parts.value(8).toDouble());
    if (staged.ncols <= 0 || staged.nrows <= 0)
        return false;
    staged.unitAbbreviation = state.Content(QStringLiteral("select [Abbreviation] from [Unit] where UnitID = ")
                                                + QString::number(staged.unitId),
                                            1)
                                  .value(0);

    const bool sameGrid = precipGrid.ncols == staged.ncols && precipGrid.nrows == staged.nrows;
    // The selection, lattice and areas are reused when the grid size is unchanged and all their
    // parts exist. A missing packed list alone forces a new selection, because the request cannot
    // name its cells without it.
    if (!sameGrid || nodePoints.isEmpty() || selectedCellCount == 0 || packedCellIndex.isEmpty()) {
        const GridData kept = precipGrid;
        // SelectCellsInArea takes the grid size from precipGrid, not from staged, so the new size
        // has to be in place before the call.
        precipGrid.ncols = staged.ncols;
        precipGrid.nrows = staged.nrows;
        const QList<int> oldCells = selectedCells;
        const QByteArray oldMask = cellMask, oldPacked = packedCellIndex;
        packedCellIndex.clear();
        SelectCellsInArea();
        if (selectedCellCount == 0) {
            // Nothing selected: the previous selection is put back. The nodes and areas have not
            // been rebuilt at this point, so they still match it.
            precipGrid = kept;
            selectedCells = oldCells;
            selectedCellCount = oldCells.size();
            cellMask = oldMask;
            packedCellIndex = oldPacked;
            return false;
        }
        BuildPolarNodePoints(staged.ncols, staged.nrows);
        ComputeCellAreas();
    }

    // staged began as a copy of the present grid, so its totals start again from nothing;
    // otherwise a second load would add to the first. The least and greatest start inverted, and
    // the per-cell lists get one slot for each selected cell.
    staged.totalSum = 0;
    staged.totalCount = 0;
    staged.minValue = std::numeric_limits<double>::max();
    staged.maxValue = std::numeric_limits<double>::lowest();
    qDeleteAll(staged.results);
    staged.results.clear();
    staged.cellSums = QVector<double>(selectedCellCount, 0.0).toList();
    staged.cellCounts = QVector<qint32>(selectedCellCount, 0).toList();

    DataServiceClient::GridDataRequest request;
    request.gridTypeID = gridTypeId;
    request.useCellIndex = true;
    request.cellIndex = packedCellIndex;
    request.interval = timeInterval;

    const QList<Window> windows = Windows(timeSpanStart.date(), timeSpanEnd.date(), timeInterval);
    const int n = windows.size();
    RetrieverProgress* progress = state.Progress();
    // One action against the service, however many windows: when it does not
    // answer, one short wait (with Stop while the progress shows), then the
    // load ends without a layer.
    const XServiceAction action(progress);
    // A load of many windows can be stopped between two of them; a stopped
    // load makes no layer.
    bool stopped = false;
    const bool shownHere = BeginPieces(progress, n, &stopped);
    const QString stagingGuid = QUuid::createUuid().toString();
    const QString dateFormat = QLocale().dateFormat(QLocale::ShortFormat);
    bool ok = true;
    // The loop is left by break, never by return, so that EndPieces and the removal of the
    // temporary rows below are reached after a failure too.
    for (const Window& w : windows) {
        if (progress)
            progress->SetSecondaryText(
                QStringLiteral("Time: %1 to %2").arg(w.start.toString(dateFormat), w.end.toString(dateFormat)));
        if (stopped) {
            loadTold = true;
            ok = false;
            break;
        }
        // Dates go out as year, point, month and day: 5 March 2010 is 2010.0305.
        request.startDateTime = w.start.toString(QStringLiteral("yyyy.MMdd"));
        request.endDateTime = w.end.toString(QStringLiteral("yyyy.MMdd"));
        request.nodata = staged.nodata;
        QByteArray packed;
        // A window lost would leave a gap the sums do not show: the load
        // stops and says which window failed.
        if (!state.FetchNexradWindow(request, &packed)) {
            if (!action.TellUser(XTreeState::Current().AppTitle()))
                XMessageSink::Show(XMessageSink::Warning,
                                   QStringLiteral("The precipitation from %1 to %2 could not be downloaded.")
                                       .arg(w.start.toString(dateFormat), w.end.toString(dateFormat)),
                                   XTreeState::Current().AppTitle());
            // loadTold is set for a stop and for a failed download; a failed merge leaves it false
            // and goes to the run log instead.
            loadTold = true;
            ok = false;
            break;
        }
        if (n > 1 && progress)
            progress->StepSecondary(1);
        QString why;
        if (!MergeWindow(staged, packed, stagingGuid, &why)) {
            XUtility::WriteRunTimeLog(QStringLiteral("ZNEXRADStageIV::LoadData: grid type %1, %2 to %3: %4")
                                          .arg(gridTypeId)
                                          .arg(request.startDateTime, request.endDateTime, why));
            ok = false;
            break;
        }
    }
    EndPieces(progress, n, shownHere);

    // An empty span or replies without a single counted value end here as well. Windows merged
    // before the failure have already written rows under stagingGuid, and these are removed.
    if (!ok || staged.totalCount < 1) {
        if (XDocumentRows* documentRows = XDocumentRows::Installed())
            documentRows->DropRasterRows(stagingGuid);
        return false;
    }
    // The old rows are dropped before guid changes; from the next line on, guid names the new
    // ones.
    DropRasterRows();
    guid = stagingGuid;
    precipGrid = staged;
    displayUnitId = precipGrid.unitId;
    GridTypeRecord record;
    if (state.GridType(gridTypeId, &record))
        aggregateSum = record.AggregateSum != 0;
    FillEmptyClasses();
    hasData = true;
    return true;
}

// --- Document record ---------------------------------------------------------------

void ZNEXRADStageIV::Write(QDataStream& out)
{
    // The layout below is that of 1.03 even if the layer was read from an older record, so the
    // version is set before the head is written.
    version = QStringLiteral("1.03");
    WriteRecordHead(out);
    out << hasData;
    if (hasData) {
        const GridData& g = precipGrid;
        // The leading 1.0 is the grid's own version, and the empty list stands in the place of the
        // steps, which MergeWindow keeps in the raster table.
        out << 1.0 << g.xllcorner << g.yllcorner << g.cellsize << g.ncols << g.nrows << g.nodata << g.totalSum
            << g.totalCount << g.minValue << g.maxValue << g.unitId << g.unitAbbreviation << g.unitMultiplier
            << g.cellSums << g.cellCounts << QList<GridResult*>();
    }
    for (int i = 0; i < 3; ++i)
        out << paneGroupOpen[i];
}

// Stops at the first stream error, so FinishRead runs only on a record read completely.
void ZNEXRADStageIV::ReadRecord(QDataStream& in)
{
    const double v = ReadVersion(in, QStringLiteral("ZNEXRADStageIV"));
    using XStreamLists::AtLeast;
    if (!ReadKindRecordHead(in, v))
        return;
    in >> hasData;
    if (hasData) {
        GridData& g = precipGrid;
        double gridVersion = 0;
        in >> gridVersion >> g.xllcorner >> g.yllcorner >> g.cellsize >> g.ncols >> g.nrows >> g.nodata >> g.totalSum
            >> g.totalCount >> g.minValue >> g.maxValue >> g.unitId >> g.unitAbbreviation >> g.unitMultiplier;
        ReadDoubleList(in, g.cellSums);
        XStreamLists::ReadInts(in, g.cellCounts);
        in >> g.results;
        g.version = 1.0;
        // The size comes from the record and is about to be used for allocation and indexing, so a
        // size that cannot be indexed is set to zero and the stream marked corrupt, which ends the
        // read just below.
        if (in.status() == QDataStream::Ok && !GridData::IndexableSize(g.ncols, g.nrows)) {
            g.ncols = g.nrows = 0;
            in.setStatus(QDataStream::ReadCorruptData);
        }
        if (in.status() != QDataStream::Ok)
            return;
        // From 1.03 on the record holds no selection; it is rebuilt in the same order as in
        // LoadData. Older records carry nodes, cells and areas, which must be read to keep the
        // stream in step.
        if (AtLeast(v, 1.03)) {
            packedCellIndex.clear();
            SelectCellsInArea();
            BuildPolarNodePoints(g.ncols, g.nrows);
            ComputeCellAreas();
        } else {
            ReadPointList(in, nodePoints);
            XStreamLists::ReadInts(in, selectedCells);
            ReadDoubleList(in, cellAreas);
            selectedCellCount = selectedCells.size();
            // The mask and the request's list follow the stored cells.
            cellMask = QByteArray(qMax(0, g.ncols) * qMax(0, g.nrows), '\0');
            for (int cell : qAsConst(selectedCells)) {
                // Cell numbers come from the record, so each is checked before it is used as an
                // index into the mask.
                if (cell >= 0 && cell < cellMask.size())
                    cellMask[cell] = 1;
            }
            values[0] = values[1] = std::numeric_limits<double>::max();
            values[2] = values[3] = std::numeric_limits<double>::lowest();
            for (const ZPoint2D& p : qAsConst(nodePoints)) {
                // Skips the placeholders of nodes that touch no selected cell, which would
                // otherwise stretch the extent to (0, 0).
                if (p.x == 0 && p.y == 0)
                    continue;
                values[0] = qMin(values[0], p.x);
                values[1] = qMin(values[1], p.y);
                values[2] = qMax(values[2], p.x);
                values[3] = qMax(values[3], p.y);
            }
        }
    }
    in >> paneGroupOpen[0] >> paneGroupOpen[1] >> paneGroupOpen[2];
    if (in.status() != QDataStream::Ok)
        return;
    FinishRead();
}
