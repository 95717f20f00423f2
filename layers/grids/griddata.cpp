#include "layers/grids/griddata.h"

#include "data/xstreamlists.h"
#include "data/xutility.h"
#include "layers/grids/gridlists.h"

#include <QBuffer>
#include <QDataStream>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

namespace {
// Caches and masks keep the stream format the service's peers read.
constexpr int kStreamVersion = 12;
constexpr double kNoDataTolerance = 0.001;

// Reads little-endian fields from a payload without ever passing its end.
class PayloadReader
{
public:
    PayloadReader(const QByteArray& bytes) : m_data(bytes.constData()), m_left(bytes.size()) {}

    bool Double(double* value)
    {
        if (m_left < 8)
            return false;
        quint64 bits = qFromLittleEndian<quint64>(reinterpret_cast<const uchar*>(m_data));
        std::memcpy(value, &bits, 8);
        Advance(8);
        return true;
    }
    bool Int(qint32* value)
    {
        if (m_left < 4)
            return false;
        *value = qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(m_data));
        Advance(4);
        return true;
    }
    // Passes over n elements of size bytes each, when they are all there.
    bool Skip(qint32 n, int size)
    {
        if (n < 0 || qint64(n) * size > m_left)
            return false;
        Advance(qint64(n) * size);
        return true;
    }
    // Where n elements of size bytes each begin, passing over them; null
    // when they are not all there.
    const uchar* Take(qint32 n, int size)
    {
        const auto* at = reinterpret_cast<const uchar*>(m_data);
        return Skip(n, size) ? at : nullptr;
    }
    // A count of elements of size bytes that the rest must hold.
    bool Count(qint32* n, int size) { return Int(n) && *n >= 0 && qint64(*n) * size <= m_left; }

private:
    void Advance(qint64 n)
    {
        m_data += n;
        m_left -= n;
    }
    const char* m_data;
    qint64 m_left;
};

bool Fail(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}
} // namespace

// --- GridResult -------------------------------------------------------------

GridResult::GridResult(const QByteArray& cacheBlob)
{
    ParseBlob(cacheBlob);
}

GridResult::~GridResult() = default;

QByteArray GridResult::ToByteArray() const
{
    // The fields in stream order, big-endian, as QDataStream would write them.
    QByteArray bytes;
    bytes.reserve(8 + 6 * 4 + cells.size() * 8);
    uchar head[8 + 6 * 4];
    quint64 bits = 0;
    std::memcpy(&bits, &sum, 8);
    qToBigEndian(bits, head);
    int at = 8;
    for (qint32 field : {count, year, month, day, hour}) {
        qToBigEndian(field, head + at);
        at += 4;
    }
    qToBigEndian(quint32(cells.size()), head + at);
    bytes.append(reinterpret_cast<const char*>(head), int(sizeof head));
    quint64 block[512];
    int filled = 0;
    for (double v : cells) {
        std::memcpy(&bits, &v, 8);
        block[filled++] = qToBigEndian(bits);
        if (filled == 512) {
            bytes.append(reinterpret_cast<const char*>(block), int(sizeof block));
            filled = 0;
        }
    }
    bytes.append(reinterpret_cast<const char*>(block), filled * 8);
    return bytes;
}

// The blob is read field by field in place (every step of a period is
// parsed on each aggregation); what a short blob lacks stays 0, and a cell
// count the rest cannot hold gives no cells.
GridResult GridResult::ParseFields(const QByteArray& blob, const uchar** cells, int* cellCount)
{
    GridResult r;
    *cells = nullptr;
    *cellCount = 0;
    const auto* p = reinterpret_cast<const uchar*>(blob.constData());
    qint64 left = blob.size();
    if (left < 8)
        return r;
    const quint64 sumBits = qFromBigEndian<quint64>(p);
    std::memcpy(&r.sum, &sumBits, 8);
    p += 8;
    left -= 8;
    for (qint32* field : {&r.count, &r.year, &r.month, &r.day, &r.hour}) {
        if (left < 4)
            return r;
        *field = qFromBigEndian<qint32>(p);
        p += 4;
        left -= 4;
    }
    if (left < 4)
        return r;
    const quint32 n = qFromBigEndian<quint32>(p);
    p += 4;
    left -= 4;
    if (qint64(n) * 8 > left)
        return r;
    *cells = p;
    *cellCount = int(n);
    return r;
}

void GridResult::ParseBlob(const QByteArray& blob)
{
    const uchar* p = nullptr;
    int n = 0;
    *this = ParseFields(blob, &p, &n);
    cells.reserve(n);
    for (int i = 0; i < n; ++i)
        cells.append(CellAt(p, i));
}

QString GridResult::CacheKey(const QString& guid) const
{
    return CacheKey(guid, year, month, day, hour);
}

QString GridResult::CacheKey(const QString& guid, int year, int month, int day, int hour)
{
    return QStringLiteral("raster.%1_%2_%3_%4_%5").arg(guid).arg(year).arg(month).arg(day).arg(hour);
}

QDataStream& operator<<(QDataStream& out, const GridResult& result)
{
    out << 1.04 << qCompress(result.ToByteArray());
    return out;
}

QDataStream& operator>>(QDataStream& in, GridResult& result)
{
    double v = 0;
    in >> v;
    if (XStreamLists::AtLeast(v, 1.04)) {
        QByteArray packed;
        in >> packed;
        result.ParseBlob(XUtility::BoundedUncompress(packed));
    } else {
        result.cells.clear();
        result.day = result.hour = 0;
        in >> result.sum >> result.count >> result.year >> result.month;
        if (v > 1.01 + 1e-9)
            in >> result.day;
        if (v > 1.02 + 1e-9)
            in >> result.hour;
        if (v > 1.0 + 1e-9)
            XStreamLists::ReadList<double>(in, result.cells, 8, [](QDataStream& s, double& d) { s >> d; });
    }
    result.version = 1.04;
    return in;
}

QDataStream& operator<<(QDataStream& out, const QList<GridResult*>& results)
{
    out << quint32(results.size());
    for (const GridResult* r : results)
        out << *r;
    return out;
}

QDataStream& operator>>(QDataStream& in, QList<GridResult*>& results)
{
    qDeleteAll(results);
    results.clear();
    quint32 count = 0;
    // Every step holds at least its version and a few fields.
    if (!XStreamLists::ReadCount(in, count, 8 + 8 + 4))
        return in;
    for (quint32 i = 0; i < count; ++i) {
        auto* r = new GridResult;
        in >> *r;
        if (in.status() != QDataStream::Ok) {
            delete r;
            qDeleteAll(results);
            results.clear();
            return in;
        }
        results.append(r);
    }
    return in;
}

// --- GridData ---------------------------------------------------------------

GridData::GridData(const GridData& other)
{
    *this = other;
}

GridData& GridData::operator=(const GridData& other)
{
    if (this == &other)
        return *this;
    version = other.version;
    xllcorner = other.xllcorner;
    yllcorner = other.yllcorner;
    cellsize = other.cellsize;
    ncols = other.ncols;
    nrows = other.nrows;
    nodata = other.nodata;
    totalSum = other.totalSum;
    totalCount = other.totalCount;
    minValue = other.minValue;
    maxValue = other.maxValue;
    azimuth = other.azimuth;
    unitId = other.unitId;
    unitAbbreviation = other.unitAbbreviation;
    unitMultiplier = other.unitMultiplier;
    cellSums = other.cellSums;
    cellCounts = other.cellCounts;
    ClearResults();
    for (const GridResult* r : other.results)
        results.append(new GridResult(*r));
    return *this;
}

GridData::~GridData()
{
    ClearResults();
}

void GridData::ClearResults()
{
    qDeleteAll(results);
    results.clear();
}

void GridData::ResetForBlock(double x0, double y0, double cellSize, int columns, int rows)
{
    xllcorner = x0;
    yllcorner = y0;
    cellsize = cellSize;
    ncols = columns;
    nrows = rows;
    totalSum = 0;
    totalCount = 0;
    minValue = std::numeric_limits<double>::max();
    maxValue = std::numeric_limits<double>::lowest();
    const int cells = qMax(0, columns) * qMax(0, rows);
    cellSums = QList<double>();
    cellCounts = QList<qint32>();
    cellSums.reserve(cells);
    cellCounts.reserve(cells);
    for (int i = 0; i < cells; ++i) {
        cellSums.append(0.0);
        cellCounts.append(0);
    }
    ClearResults();
}

QDataStream& operator<<(QDataStream& out, const GridData& grid)
{
    out << 1.01 << grid.xllcorner << grid.yllcorner << grid.cellsize << grid.ncols << grid.nrows << grid.nodata
        << grid.totalSum << grid.totalCount << grid.minValue << grid.maxValue << grid.unitId << grid.unitAbbreviation
        << grid.unitMultiplier << grid.cellSums << grid.cellCounts << grid.results << grid.azimuth;
    return out;
}

QDataStream& operator>>(QDataStream& in, GridData& grid)
{
    double v = 0;
    in >> v >> grid.xllcorner >> grid.yllcorner >> grid.cellsize >> grid.ncols >> grid.nrows >> grid.nodata
        >> grid.totalSum >> grid.totalCount >> grid.minValue >> grid.maxValue >> grid.unitId >> grid.unitAbbreviation
        >> grid.unitMultiplier;
    XStreamLists::ReadList<double>(in, grid.cellSums, 8, [](QDataStream& s, double& d) { s >> d; });
    XStreamLists::ReadInts(in, grid.cellCounts);
    in >> grid.results;
    if (XStreamLists::AtLeast(v, 1.01))
        in >> grid.azimuth;
    grid.version = 1.01;
    return in;
}

// --- Payload ----------------------------------------------------------------

namespace GridPayload {

namespace {
constexpr double kAbsoluteNoDataTolerance = 0.00001;
} // namespace

double EffectiveMultiplier(double multiplier)
{
    return multiplier == 0.0 ? 1.0 : multiplier;
}

bool MultiplierIsOne(double multiplier)
{
    return XUtility::FuzzyEqual(EffectiveMultiplier(multiplier), 1.0, kNoDataTolerance);
}

bool Merge(GridData& grid, const QByteArray& payload, const std::function<bool(const GridResult&)>& storeStep,
           QString* why, const MergeRules& rules)
{
    const qint32 blockCells = grid.cellSums.size();
    // First the whole payload is walked, so a damaged one changes nothing.
    {
        PayloadReader check(payload);
        double d = 0;
        qint32 i = 0, n = 0, m = 0;
        if (!check.Double(&d) || (rules.headerHasSize && (!check.Int(&i) || !check.Int(&i))) || !check.Double(&d)
            || !check.Double(&d) || !check.Int(&i) || !check.Double(&d) || !check.Double(&d))
            return Fail(why, QStringLiteral("the grid payload ends inside its header"));
        if (!check.Count(&n, 8) || !check.Skip(n, 8))
            return Fail(why, QStringLiteral("the grid payload ends inside its cell sums"));
        if (n > blockCells && !rules.ignoreExtraCells)
            return Fail(why, QStringLiteral("the grid payload holds %1 cell sums for a block of %2 cells").arg(n).arg(blockCells));
        if (!check.Count(&n, 4) || !check.Skip(n, 4))
            return Fail(why, QStringLiteral("the grid payload ends inside its cell counts"));
        if ((n > blockCells || n > grid.cellCounts.size()) && !rules.ignoreExtraCells)
            return Fail(why, QStringLiteral("the grid payload holds %1 cell counts for a block of %2 cells").arg(n).arg(blockCells));
        if (!check.Int(&m) || m < 0)
            return Fail(why, QStringLiteral("the grid payload ends before its steps"));
        for (qint32 s = 0; s < m; ++s) {
            qint32 k = 0;
            if (!check.Double(&d) || !check.Double(&d) || !check.Int(&i) || !check.Int(&i) || !check.Int(&i)
                || (rules.stepsHaveDay && !check.Int(&i)) || (rules.stepsHaveHour && !check.Int(&i))
                || !check.Count(&k, 8) || !check.Skip(k, 8))
                return Fail(why, QStringLiteral("the grid payload ends inside step %1 of %2").arg(s + 1).arg(m));
            if (k > blockCells && !rules.ignoreExtraCells)
                return Fail(why, QStringLiteral("step %1 of the grid payload holds %2 cells for a block of %3")
                                     .arg(s + 1).arg(k).arg(blockCells));
        }
    }

    PayloadReader in(payload);
    double version = 0, chunkSum = 0, chunkMin = 0, chunkMax = 0;
    qint32 columns = 0, rows = 0, chunkCount = 0;
    in.Double(&version);
    if (rules.headerHasSize) {
        in.Int(&columns);
        in.Int(&rows);
    }
    in.Double(&grid.nodata);
    if (rules.headerHasSize) {
        grid.ncols = columns;
        grid.nrows = rows;
    }
    in.Double(&chunkSum);
    in.Int(&chunkCount);
    in.Double(&chunkMin);
    in.Double(&chunkMax);

    if (grid.unitMultiplier == 0.0)
        grid.unitMultiplier = 1.0;
    const bool divide = rules.alwaysDivide || !MultiplierIsOne(grid.unitMultiplier);
    const double multiplier = grid.unitMultiplier;
    auto scaled = [&](double v) { return divide ? v / multiplier : v; };
    const double nodata = grid.nodata;
    const GridLists::NoDataTest fuzzyNoData(nodata, kNoDataTolerance);
    const auto missing = [&](double v) {
        if (rules.exactNoData)
            return v == nodata;
        return rules.absoluteNoData ? std::fabs(v - nodata) <= kAbsoluteNoDataTolerance : fuzzyNoData(v);
    };
    const qint32 sumCells = qMin(blockCells, qint32(grid.cellCounts.size()));

    if (chunkMin != nodata)
        grid.minValue = qMin(grid.minValue, scaled(chunkMin));
    if (chunkMax != nodata)
        grid.maxValue = qMax(grid.maxValue, scaled(chunkMax));
    grid.totalSum += scaled(chunkSum);
    grid.totalCount += chunkCount;

    // The lists were checked by the first walk; their values are read in
    // place.
    const auto doubleAt = [](const uchar* at, qint32 c) {
        const quint64 bits = qFromLittleEndian<quint64>(at + 8 * qint64(c));
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    };
    qint32 n = 0;
    in.Int(&n);
    const uchar* values = in.Take(n, 8);
    double* sums = blockCells > 0 ? &grid.cellSums[0] : nullptr;
    for (qint32 c = 0; c < qMin(n, blockCells); ++c) {
        const double v = doubleAt(values, c);
        if (!missing(v))
            sums[c] += scaled(v);
    }
    in.Int(&n);
    const uchar* counts = in.Take(n, 4);
    for (qint32 c = 0; c < qMin(n, sumCells); ++c)
        grid.cellCounts[c] += qFromLittleEndian<qint32>(counts + 4 * qint64(c));
    qint32 m = 0;
    in.Int(&m);
    GridResult step;
    for (qint32 s = 0; s < m; ++s) {
        double stepVersion = 0;
        qint32 k = 0;
        in.Double(&stepVersion);
        in.Double(&step.sum);
        step.sum = scaled(step.sum);
        in.Int(&step.count);
        in.Int(&step.year);
        in.Int(&step.month);
        step.day = 0;
        if (rules.stepsHaveDay)
            in.Int(&step.day);
        step.hour = 0;
        if (rules.stepsHaveHour)
            in.Int(&step.hour);
        in.Int(&k);
        // The step's list keeps its storage from step to step.
        const qint32 kept = qMin(k, blockCells);
        double* cells = GridLists::Sized(step.cells, kept);
        const uchar* stepValues = in.Take(k, 8);
        for (qint32 c = 0; c < kept; ++c) {
            double v = doubleAt(stepValues, c);
            if (!missing(v))
                v = scaled(v);
            // Steps are kept at the precision the service measures them in.
            cells[c] = rules.doublePrecision ? v : double(float(v));
        }
        if (storeStep && !storeStep(step))
            return Fail(why, QStringLiteral("the step %1/%2 could not be kept").arg(step.month).arg(step.year));
    }
    return true;
}

QByteArray CellIndexMask(const ZPolygon2D& polygon, double x0, double y0, double cellSize, int columns, int rows,
                         bool* used)
{
    QByteArray mask;
    *used = polygon.vertices.size() > 3;
    if (*used) {
        QDataStream out(&mask, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        out.setByteOrder(QDataStream::LittleEndian);
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j) {
                const ZPoint2D centre(x0 + j * cellSize + cellSize / 2, y0 + i * cellSize + cellSize / 2);
                if (XUtility::IsPointInPolygon(polygon, centre))
                    out << qint32(i * columns + j);
            }
        }
    }
    QByteArray packed(qMax(64, mask.size() / 2 + 64), '\0');
    XUtility::deflater(mask, &packed);
    return packed;
}

} // namespace GridPayload
