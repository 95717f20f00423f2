/*
 * Lays out a rectilinear grid from its spacings, corner and azimuth, and fetches values for the
 * cells inside an area. LoadData queries the grid's row, sets spacings and corners, and hands over
 * to DownloadGridData, which builds nodes, then areas, then the selection, and merges the fetched
 * pieces into grid. The selection must follow the nodes because it tests the cell centres
 * BuildNodePoints makes. Nodes and cells are numbered row by row from the top, which ties the
 * lists together. Write stores the inputs of this geometry; ReadRecord rebuilds the rest, or reads
 * it from records before 1.03.
 */
#include "layers/grids/zrg.h"

#include "data/xdocumentrows.h"
#include "data/xmessagesink.h"
#include "data/xstreamlists.h"
#include "data/xutility.h"
#include "layers/grids/xgridsstate.h"
#include "map/xenum.h"
#include "service/retrieverprogress.h"
#include "service/xutility_service.h"
#include "tree/xtreestate.h"

#include <QBuffer>
#include <QDataStream>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr double kHuge = 1.7976931348623157e308;
const QString kWge = QStringLiteral("WGE");

ZPoint2D Lerp(const ZPoint2D& a, const ZPoint2D& b, double t)
{
    return ZPoint2D(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}

// Takes x as longitude and y as latitude. GeodeticToMap is given latitude first and in degrees, so
// the two swap places here.
ZPoint2D ToMap(const ZPoint2D& radians)
{
    double x = 0, y = 0;
    XUtility::GeodeticToMap(radians.y * kRadiansToDegrees, radians.x * kRadiansToDegrees, kWge, x, y, kWge);
    return ZPoint2D(x, y);
}

// A 32-bit count, then x and y of each point; an empty list still writes its count of 0.
void WritePoints(QDataStream& out, const QList<ZPoint2D>& points)
{
    out << quint32(points.size());
    for (const ZPoint2D& p : points)
        out << p.x << p.y;
}

void WriteDoubles(QDataStream& out, const QList<double>& values)
{
    out << quint32(values.size());
    for (double v : values)
        out << v;
}
} // namespace

ZRG::ZRG() : nodeRadians(secondaryPoints)
{
    classTag = QStringLiteral("ZRG");
    version = QStringLiteral("1.02");
    timeInterval = XEnum::Undefined;
    hasData = true;
}

ZRG::~ZRG() = default;

// --- Geometry ----------------------------------------------------------------

namespace {
// The sum of the spacings, *cumulative rebuilt from 0 (kept, with the sum in
// *total, until recompute).
double CumulativeSum(const QList<double>& spacings, QList<double>* cumulative, double* total, bool recompute)
{
    // A total of 0 does not count as kept, so a grid without extent is summed again at every call.
    if (*total > 0 && !recompute)
        return *total;
    *cumulative = {0.0};
    // The list ends up one entry longer than the spacings: {100, 300} gives {0, 100, 400}. Entry i
    // is where spacing i begins, and the last entry equals the total.
    double sum = 0;
    for (double step : spacings)
        cumulative->append(sum += step);
    *total = sum;
    return sum;
}
} // namespace

double ZRG::TotalWidth(bool recompute)
{
    return CumulativeSum(dx, &cumulativeX, &totalWidth, recompute);
}

double ZRG::TotalHeight(bool recompute)
{
    return CumulativeSum(dy, &cumulativeY, &totalHeight, recompute);
}

const QList<ZPoint2D>& ZRG::Corners()
{
    // Four held corners are returned as they are, whether computed or read. Code that changes the
    // spacings, origin or azimuth has to clear the list first, as LoadData does.
    if (corners.size() == 4)
        return corners;
    corners.clear();
    const ZPoint2D c0(grid.xllcorner * kDegreesToRadians, grid.yllcorner * kDegreesToRadians);
    const double a = grid.azimuth * kDegreesToRadians;
    const double w = XUtility::MetresToRadians(TotalWidth(true));
    const double h = XUtility::MetresToRadians(TotalHeight(true));
    // The left edge stands at a right angle to the bottom one: with an azimuth of 90 degrees the
    // bottom edge runs east and a - M_PI / 2 is 0, due north. Both top corners therefore hang on
    // c0, c2 by way of c1.
    const ZPoint2D c1 = XUtility::DestinationPoint(c0, a - M_PI / 2, h);
    const ZPoint2D c2 = XUtility::DestinationPoint(c1, a, w);
    const ZPoint2D c3 = XUtility::DestinationPoint(c0, a, w);
    corners = {c0, c1, c2, c3};
    return corners;
}

QList<ZPoint2D> ZRG::Between(const ZPoint2D& a0, const ZPoint2D& a1, const ZPoint2D& b0, const ZPoint2D& b1, double t)
{
    return {Lerp(a0, a1, t), Lerp(b0, b1, t)};
}

// Divides by total and indexes corners unchecked, so the callers first make sure of a nonzero
// extent and four corners. Spacings {100, 300} give lines at shares 0 and 100 / 400 = 0.25, then
// the closing edge: n spacings make n + 1 lines.
QList<QList<ZPoint2D>> ZRG::LinesAcross(const QList<double>& spacings, const QList<double>& cumulative, double total,
                                        int a0, int a1, int b0, int b1, QList<ZPoint2D> closing)
{
    QList<QList<ZPoint2D>> lines;
    for (int i = 0; i < spacings.size(); ++i)
        lines.append(Between(corners[a0], corners[a1], corners[b0], corners[b1], cumulative.at(i) / total));
    lines.append(closing);
    return lines;
}

QList<QList<ZPoint2D>> ZRG::GetRowLines()
{
    // The call is needed for more than its result: it rebuilds cumulativeY, which LinesAcross
    // reads below. Corners() comes last in the test, so it is not run for a grid without extent.
    const double h = TotalHeight(true);
    if (TotalWidth(true) == 0 || h == 0 || Corners().size() != 4)
        return {};
    // The share grows from corner 1 to 0 on the left edge and from 2 to 3 on the right one, so
    // lines come out from the top down.
    return LinesAcross(dy, cumulativeY, h, 1, 0, 2, 3, {corners[0], corners[3]});
}

QList<QList<ZPoint2D>> ZRG::GetColumnLines()
{
    const double w = TotalWidth(true);
    if (w == 0 || TotalHeight(true) == 0 || Corners().size() != 4)
        return {};
    // Here the share grows from left to right, along the top edge from corner 1 to 2 and along the
    // bottom edge from 0 to 3.
    return LinesAcross(dx, cumulativeX, w, 1, 2, 0, 3, {corners[2], corners[3]});
}

// Crosses each row line with each column line, which gives (rows + 1) * (columns + 1) nodes, or
// none while the grid has no extent. It overwrites areaBounds and values with the grid's own
// limits, so a caller that needs the earlier ones must use or save them first.
void ZRG::BuildNodePoints()
{
    nodeRadians.clear();
    nodeDegrees.clear();
    nodePoints.clear();
    // The two arrays are ordered differently: values holds min x, min y, max x, max y, while
    // areaBounds holds min x, max x, min y, max y. Both start inverted so that the first node sets
    // every limit.
    values[0] = values[1] = kHuge;
    values[2] = values[3] = -kHuge;
    areaBounds[0] = areaBounds[2] = kHuge;
    areaBounds[1] = areaBounds[3] = -kHuge;
    const QList<QList<ZPoint2D>> rows = GetRowLines();
    const QList<QList<ZPoint2D>> columns = GetColumnLines();
    for (const QList<ZPoint2D>& row : rows) {
        for (const QList<ZPoint2D>& column : columns) {
            const ZPoint2D node = XUtility::LineIntersection(row, column);
            nodeRadians.append(node);
            const ZPoint2D degrees(node.x * kRadiansToDegrees, node.y * kRadiansToDegrees);
            nodeDegrees.append(degrees);
            areaBounds[0] = qMin(areaBounds[0], degrees.x);
            areaBounds[1] = qMax(areaBounds[1], degrees.x);
            areaBounds[2] = qMin(areaBounds[2], degrees.y);
            areaBounds[3] = qMax(areaBounds[3], degrees.y);
            const ZPoint2D map = ToMap(node);
            nodePoints.append(map);
            values[0] = qMin(values[0], map.x);
            values[1] = qMin(values[1], map.y);
            values[2] = qMax(values[2], map.x);
            values[3] = qMax(values[3], map.y);
        }
    }
    cellCentres.clear();
    cellCentrePoints.clear();
    for (int r = 0; r < dy.size(); ++r) {
        for (int c = 0; c < dx.size(); ++c) {
            double lon = 0, lat = 0;
            // CellCentre averages nodeDegrees, so this loop has to follow the node loop. A cell
            // without a centre gets 0, 0 instead of being skipped, which keeps both lists
            // indexable by cell number.
            if (!CellCentre(c, r, &lon, &lat))
                lon = lat = 0;
            cellCentres.append(ZPoint2D(lon, lat));
            cellCentrePoints.append(ToMap(ZPoint2D(lon * kDegreesToRadians, lat * kDegreesToRadians)));
        }
    }
}

bool ZRG::CellCentre(int column, int row, double* longitude, double* latitude) const
{
    const int columns = dx.size(), rows = dy.size();
    if (column < 0 || column >= columns || row < 0 || row >= rows || nodeDegrees.size() != (rows + 1) * (columns + 1))
        return false;
    // Each node row has one entry more than the cell row. With 3 columns, the cell at column 2 of
    // row 1 has top = 1 * 4 + 2 = 6 and bottom = 10, so its nodes are 6, 7, 10 and 11.
    const int top = row * (columns + 1) + column, bottom = top + columns + 1;
    *longitude = (nodeDegrees[top].x + nodeDegrees[top + 1].x + nodeDegrees[bottom].x + nodeDegrees[bottom + 1].x) / 4;
    *latitude = (nodeDegrees[top].y + nodeDegrees[top + 1].y + nodeDegrees[bottom].y + nodeDegrees[bottom + 1].y) / 4;
    return true;
}

// Goes row by row, so that entry k belongs to cell k; the areas are in square metres because the
// spacings are in metres.
void ZRG::ComputeCellAreas()
{
    cellAreas.clear();
    cellAreas.reserve(dx.size() * dy.size());
    for (double h : qAsConst(dy))
        for (double w : qAsConst(dx))
            cellAreas.append(w * h);
}

// Builds the nodes on demand when their number does not fit the spacings, which also resets
// areaBounds and values. The result is empty for a cell outside the grid or when no nodes can be
// built.
QList<ZPoint2D> ZRG::CellPolygon(int column, int row)
{
    const int columns = dx.size(), rows = dy.size();
    if (nodePoints.size() != (rows + 1) * (columns + 1))
        BuildNodePoints();
    if (column < 0 || column >= columns || row < 0 || row >= rows || nodePoints.size() != (rows + 1) * (columns + 1))
        return {};
    const int top = row * (columns + 1) + column, bottom = top + columns + 1;
    return {nodePoints[top], nodePoints[top + 1], nodePoints[bottom + 1], nodePoints[bottom]};
}

// Finds the cell by testing on which side of each grid line the point lies, with the lines drawn
// between the projected corners and not through the stored nodes. Without an extent it returns
// false and leaves both outputs untouched; for a point off the grid at least one of them is -1.
bool ZRG::CellAtMapPoint(double x, double y, int* column, int* row)
{
    const double w = TotalWidth(true), h = TotalHeight(true);
    if (w == 0 || h == 0 || Corners().size() != 4)
        return false;
    const ZPoint2D m0 = ToMap(corners[0]), m1 = ToMap(corners[1]), m2 = ToMap(corners[2]), m3 = ToMap(corners[3]);
    const ZPoint2D p(x, y);
    // The first line on the other side of the point than the first one
    // closes the point's row (column).
    const auto crossing = [&p](const QList<double>& cumulative, double total, int count, const ZPoint2D& a0,
                               const ZPoint2D& a1, const ZPoint2D& b0, const ZPoint2D& b1, const ZPoint2D& last0,
                               const ZPoint2D& last1) {
        bool first = false;
        for (int k = 0; k <= count; ++k) {
            const QList<ZPoint2D> line =
                k < count ? Between(a0, a1, b0, b1, cumulative.at(k) / total) : QList<ZPoint2D>{last0, last1};
            const bool side = XUtility::IsCounterClockwise(line[0], line[1], p);
            if (k == 0)
                first = side;
            else if (side != first)
                return k - 1;
        }
        return -1;
    };
    *row = crossing(cumulativeY, h, dy.size(), m1, m0, m2, m3, m0, m3);
    *column = crossing(cumulativeX, w, dx.size(), m1, m2, m0, m3, m2, m3);
    return *row != -1 && *column != -1;
}

// Collects the cells whose centres lie in areaPolygon and the smallest window of rows and columns
// around them. Cells are added in ascending order; the binary search in PaneCellPosition and the
// matrix walk of the export depend on that. With no cell selected the window stays inverted.
void ZRG::SelectCellsInArea()
{
    selectedCells.clear();
    minCol = minRow = INT_MAX;
    maxCol = maxRow = -INT_MAX;
    const int columns = dx.size();
    const int cells = columns * dy.size();
    // A polygon of three vertices or fewer counts as no area at all, and the whole grid is
    // selected.
    const bool all = areaPolygon.vertices.size() <= 3;
    for (int k = 0; k < cells; ++k) {
        if (!all && !(k < cellCentres.size() && XUtility::IsPointInPolygon(areaPolygon, cellCentres.at(k))))
            continue;
        selectedCells.append(k);
        // With 3 columns, cell 7 gives column 7 % 3 = 1 and row (7 - 1) / 3 = 2.
        const int c = k % columns, r = (k - c) / columns;
        minCol = qMin(minCol, c);
        maxCol = qMax(maxCol, c);
        minRow = qMin(minRow, r);
        maxRow = qMax(maxRow, r);
    }
}

// Turns a grid cell number into its position in the per-cell value lists, or -1 if the cell is not
// selected. With selectedCells {6, 8}, cell 8 is at position 1 and cell 7 gives -1.
int ZRG::PaneCellPosition(int cellId) const
{
    const auto it = std::lower_bound(selectedCells.cbegin(), selectedCells.cend(), cellId);
    return it != selectedCells.cend() && *it == cellId ? int(it - selectedCells.cbegin()) : -1;
}

int ZRG::PeriodCellCount() const
{
    return selectedCells.size();
}

// --- Download ----------------------------------------------------------------

bool ZRG::ReadSpacing(const QString& text, int count, QList<double>* out) const
{
    out->clear();
    const QStringList parts = text.simplified().split(QLatin1Char(','), Qt::SkipEmptyParts);
    // A single value stands for all columns or rows: "100" with a count of 3 gives {100, 100,
    // 100}. Otherwise there must be at least count values, and extra ones are ignored.
    if (parts.isEmpty() || count <= 0 || (parts.size() != 1 && parts.size() < count))
        return false;
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        const double v = parts.at(parts.size() == 1 ? 0 : i).trimmed().toDouble(&ok);
        if (!ok)
            return false;
        out->append(v);
    }
    return true;
}

bool ZRG::LoadData()
{
    loadTold = false;
    XGridsState& state = XGridsState::Current();
    if (!XUtility::IsWritable(state.DocumentPath())) {
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("Cannot continue. The current file is read-only"),
                           XTreeState::Current().AppTitle());
        return false;
    }
    // The fields are picked by position below, so the order of the select list and the indexes
    // passed to parts.value must change together. A field that is absent reads as an empty string
    // and so as 0.
    const QStringList rows = state.Content(
        QStringLiteral("select xllcorner, yllcorner, cellsize, ncols, nrows, nodata, cs.DatumID, d.Name, u.unitid, "
                       "u.[Abbreviation], unitmultiplier, azimuth, dx, dy, validvalue from GridType, Unit as u, "
                       "CoordinateSystem as cs, HorizontalDatum as d where GridType.UnitID = u.UnitID and d.DatumId = "
                       "cs.DatumID and GridType.CoordinateSystemID = cs.CoordinateSystemID and GridTypeID = ")
            + QString::number(gridTypeId),
        15);
    if (rows.isEmpty())
        return false;
    const QStringList parts = rows.first().split(QLatin1Char('\t'));
    GridTypeRecord record;
    if (state.GridType(gridTypeId, &record))
        aggregateSum = record.AggregateSum != 0;

    // A failed download leaves the layer as it was: geometry, values and steps.
    const QString oldGuid = guid;
    const GridData oldGrid = grid;
    const QList<double> oldDx = dx, oldDy = dy;
    const QList<ZPoint2D> oldCorners = corners;
    double oldBounds[4], oldExtent[4];
    std::copy(areaBounds, areaBounds + 4, oldBounds);
    std::copy(values, values + 4, oldExtent);
    const int oldUnit = displayUnitId;
    // Drops the steps cached under the new guid before the old one is put back. The bounds and
    // extent are copied last because BuildNodePoints overwrites both. It returns false so that a
    // failing step can simply return its result.
    const auto restore = [&] {
        if (XDocumentRows* documentRows = XDocumentRows::Installed())
            documentRows->DropRasterRows(guid);
        guid = oldGuid;
        grid = oldGrid;
        dx = oldDx;
        dy = oldDy;
        corners = oldCorners;
        displayUnitId = oldUnit;
        BuildNodePoints();
        ComputeCellAreas();
        SelectCellsInArea();
        std::copy(oldBounds, oldBounds + 4, areaBounds);
        std::copy(oldExtent, oldExtent + 4, values);
        return false;
    };
    // The new steps are cached under a guid of their own, so the old ones stay in the document
    // until the download has succeeded.
    guid = QUuid::createUuid().toString();

    grid.xllcorner = parts.value(0).toDouble();
    grid.yllcorner = parts.value(1).toDouble();
    grid.cellsize = parts.value(2).toDouble();
    const int ncols = int(parts.value(3).toDouble());
    const int nrows = int(parts.value(4).toDouble());
    grid.ncols = ncols;
    grid.nrows = nrows;
    grid.nodata = parts.value(5).toDouble();
    const QString datum = parts.value(7).trimmed();
    grid.unitId = int(parts.value(8).toDouble());
    grid.unitAbbreviation = parts.value(9);
    grid.unitMultiplier = parts.value(10).toDouble();
    if (grid.unitMultiplier == 0.0)
        grid.unitMultiplier = 1.0;
    grid.azimuth = parts.value(11).toDouble();
    displayUnitId = grid.unitId;
    // ConvertDatum takes and returns latitude before longitude, hence yllcorner first.
    if (datum != kWge) {
        double lat = 0, lon = 0;
        if (XUtility::ConvertDatum(grid.yllcorner, grid.xllcorner, datum, lat, lon, kWge) != XUtility::CoordinateOk)
            return restore();
        grid.xllcorner = lon;
        grid.yllcorner = lat;
    }
    corners.clear();
    static const QRegularExpression separators(QStringLiteral("[,\\s\\t]"));
    // Eight numbers are four latitude and longitude pairs, stored with longitude as x and in
    // radians. They have to come in the order Corners() uses, lower-left first. With any other
    // count the list stays empty and Corners() computes it.
    const QStringList corner = parts.value(14).simplified().split(separators, Qt::SkipEmptyParts);
    if (corner.size() == 8) {
        for (int i = 0; i < 8; i += 2)
            corners.append(ZPoint2D(corner.at(i + 1).toDouble() * kDegreesToRadians,
                                    corner.at(i).toDouble() * kDegreesToRadians));
    }
    // A positive cell size means equal spacing both ways, and the dx and dy texts are not read.
    // Otherwise both must supply enough numbers, or the load is undone.
    if (grid.cellsize > 0) {
        dx = QVector<double>(qMax(0, ncols), grid.cellsize).toList();
        dy = QVector<double>(qMax(0, nrows), grid.cellsize).toList();
    } else if (!ReadSpacing(parts.value(12), ncols, &dx) || !ReadSpacing(parts.value(13), nrows, &dy)) {
        return restore();
    }
    if (!DownloadGridData())
        return restore();
    // The new steps replace the old ones.
    if (XDocumentRows* documentRows = XDocumentRows::Installed())
        documentRows->DropRasterRows(oldGuid);
    hasData = true;
    return true;
}

bool ZRG::DownloadGridData()
{
    const QList<ZPoint2D>& c = Corners();
    if (c.size() != 4)
        return false;
    double lonMin = kHuge, lonMax = -kHuge, latMin = kHuge, latMax = -kHuge;
    for (const ZPoint2D& p : c) {
        lonMin = qMin(lonMin, p.x * kRadiansToDegrees);
        lonMax = qMax(lonMax, p.x * kRadiansToDegrees);
        latMin = qMin(latMin, p.y * kRadiansToDegrees);
        latMax = qMax(latMax, p.y * kRadiansToDegrees);
    }
    // Until here areaBounds still holds the limits of the requested area. The test must come
    // before BuildNodePoints, which replaces them with the grid's own. Ranges that only touch
    // count as overlapping.
    if (areaBounds[0] > lonMax || areaBounds[2] > latMax || latMin > areaBounds[3] || lonMin > areaBounds[1])
        return false;
    BuildNodePoints();
    ComputeCellAreas();
    SelectCellsInArea();
    if (selectedCells.isEmpty())
        return false;

    // Bare cell numbers of four bytes each, low byte first, with no count in front: three cells
    // make 12 bytes before packing.
    QByteArray list;
    {
        QDataStream out(&list, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_8);
        out.setByteOrder(QDataStream::LittleEndian);
        for (int k : qAsConst(selectedCells))
            out << qint32(k);
    }
    DataServiceClient::GridDataRequest request;
    request.cellIndex = QByteArray(qMax(64, list.size() / 2 + 64), '\0');
    if (!XUtility::deflater(list, &request.cellIndex))
        return false;
    request.useCellIndex = true;
    request.gridTypeID = gridTypeId;
    request.nodata = grid.nodata;
    request.interval = timeInterval;

    const int n = selectedCells.size();
    grid.totalSum = 0;
    grid.totalCount = 0;
    grid.minValue = std::numeric_limits<double>::max();
    grid.maxValue = std::numeric_limits<double>::lowest();
    // The list holds pointers, so the steps are deleted before it is cleared. The sums and counts
    // then get one zero per selected cell, in the order of selectedCells.
    qDeleteAll(grid.results);
    grid.results.clear();
    grid.cellSums = QVector<double>(n, 0.0).toList();
    grid.cellCounts = QVector<qint32>(n, 0).toList();

    const bool daily = timeInterval == XEnum::Daily;
    // This count serves only the progress display; the loop further down works out its own dates.
    int pieces = 0;
    for (QDateTime t = timeSpanStart; t < timeSpanEnd; t = qMin(daily ? t.addMonths(1) : t.addMonths(12), timeSpanEnd))
        ++pieces;
    RetrieverProgress* progress = XGridsState::Current().Progress();
    bool stopped = false;
    const bool shownHere = BeginPieces(progress, pieces, &stopped);
    GridPayload::MergeRules rules;
    rules.headerHasSize = false;
    rules.stepsHaveDay = true;
    rules.stepsHaveHour = true;
    bool ok = true;
    for (QDateTime t = timeSpanStart; ok && t <= timeSpanEnd;) {
        const QDateTime start = t;
        // Pieces do not overlap. Daily data from 1 January ends a piece on 31 January and goes on
        // at 1 February; other data ends it on 1 December and goes on at 1 January. The last piece
        // is cut at timeSpanEnd.
        const QDateTime end = qMin(daily ? t.addMonths(1).addDays(-1) : t.addMonths(11), timeSpanEnd);
        t = daily ? t.addMonths(1) : t.addMonths(12);
        if (progress)
            progress->SetSecondaryText(QStringLiteral("Time: %1 to %2")
                                           .arg(start.toString(QStringLiteral("MM/dd/yyyy")),
                                                end.toString(QStringLiteral("MM/dd/yyyy"))));
        // A stop is looked at once per piece, before its request is sent. Unlike a failed piece it
        // also sets loadTold, which LoadData clears at its start.
        if (stopped) {
            loadTold = true;
            ok = false;
            break;
        }
        request.startDateTime = start.toString(QStringLiteral("yyyy.MMdd"));
        request.endDateTime = end.toString(QStringLiteral("yyyy.MMdd"));
        QByteArray packed, payload;
        QString why;
        // The steps run in order and the first failure ends the chain. Only Merge is given why, so
        // a failed fetch or unpacking leaves no line in the log. Each merged step is cached under
        // the new guid.
        if (!XGridsState::Current().FetchRectilinearChunk(request, &packed) || !XUtility::inflater(packed, &payload)
            || !GridPayload::Merge(grid, payload, [&](const GridResult& step) { return CacheStep(step, guid); }, &why,
                                   rules)) {
            if (!why.isEmpty())
                XUtility::WriteRunTimeLog(QStringLiteral("ZRG::DownloadGridData: grid type %1, %2 to %3: %4")
                                              .arg(gridTypeId)
                                              .arg(request.startDateTime, request.endDateTime, why));
            ok = false;
        }
        if (pieces > 1 && progress)
            progress->StepSecondary(1);
    }
    EndPieces(progress, pieces, shownHere);
    FillEmptyClasses();
    // A download that went through but brought no value at all counts as failed too, and LoadData
    // then restores the old state.
    return ok && grid.totalCount > 0;
}

// --- Document record -----------------------------------------------------------

void ZRG::Write(QDataStream& out)
{
    // Set before the record head is written, since ReadRecord chooses its layout by version.
    // Nodes, centres, areas and selection are left out because they follow from the spacings,
    // corners and area polygon.
    version = QStringLiteral("1.03");
    WriteRecordHead(out);
    out << hasData;
    if (hasData) {
        out << grid;
        WriteDoubles(out, dx);
        WriteDoubles(out, dy);
        WritePoints(out, corners);
        out << qint32(minCol) << qint32(minRow) << qint32(maxCol) << qint32(maxRow);
    }
    for (bool open : paneGroupOpen)
        out << open;
}

void ZRG::ReadRecord(QDataStream& in)
{
    const double v = ReadVersion(in, QStringLiteral("ZRG"));
    using XStreamLists::AtLeast;
    ReadHeadToSpan(in);
    if (in.status() != QDataStream::Ok)
        return;
    ReadAvailableRange();
    in >> layer;
    XStreamLists::ReadColor(in, gridColor);
    in >> showGrid;
    ReadPointList(in, areaPolygon.vertices);
    XStreamLists::ReadInts(in, areaPolygon.partStarts);
    in >> averageSpanClasses >> sumSpanClasses;
    // Fields are read in the order they were written. Records before 1.02 have no step classes,
    // and reading them anyway would shift everything that follows.
    if (AtLeast(v, 1.02))
        in >> averageStepClasses >> sumStepClasses;
    in >> hasData;
    qint32 window[4] = {INT_MAX, INT_MAX, -INT_MAX, -INT_MAX};
    if (hasData) {
        in >> grid;
        ReadDoubleList(in, dx);
        ReadDoubleList(in, dy);
        if (AtLeast(v, 1.03)) {
            ReadPointList(in, corners);
            in >> window[0] >> window[1] >> window[2] >> window[3];
            // Needs the spacings, corners and area polygon read above. The selection has to come
            // out as it was when saved, because the per-cell lists in grid have one entry per
            // selected cell. It also sets the window again; the four numbers just read only keep
            // the stream in step.
            BuildNodePoints();
            ComputeCellAreas();
            SelectCellsInArea();
        } else {
            ReadDoubleList(in, cumulativeX);
            ReadDoubleList(in, cumulativeY);
            ReadPointList(in, corners);
            ReadDoubleList(in, cellAreas);
            XStreamLists::ReadInts(in, selectedCells);
            ReadPointList(in, cellCentres);
            ReadPointList(in, nodeDegrees);
            ReadPointList(in, nodePoints);
            in >> window[0] >> window[1] >> window[2] >> window[3];
            minCol = window[0];
            minRow = window[1];
            maxCol = window[2];
            maxRow = window[3];
            // The last cumulative entry is the total; for an empty list value(-1) gives 0.
            totalWidth = cumulativeX.value(cumulativeX.size() - 1);
            totalHeight = cumulativeY.value(cumulativeY.size() - 1);
        }
    }
    for (bool& open : paneGroupOpen)
        in >> open;
    // A record that breaks off is left without FinishRead.
    if (in.status() != QDataStream::Ok)
        return;
    FinishRead();
}
