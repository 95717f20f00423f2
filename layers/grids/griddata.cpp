/*
 * Merges the service's binary grid payloads into a block of cells and turns their time steps into
 * results or cache blobs. MergePayload walks a payload once to check it and a second time to add
 * its totals and lists to a GridData; Merge then hands each step on as a GridResult, and
 * MergeIntoBlobs as bytes ready for the cache. Payloads are little-endian and blobs big-endian,
 * with the same blob layout in WriteBlobHead, ToByteArray and ParseFields. GridData owns its
 * results by pointer, and the stream operators read older record versions but write the newest.
 * CellIndexMask packs the indices of the cells inside a polygon.
 */
#include "layers/grids/griddata.h"
#include "data/xusablecores.h"

#include "data/xstreamlists.h"
#include "data/xutility.h"
#include "layers/grids/gridlists.h"

#include <QBuffer>
#include <QDataStream>
#include <QtEndian>

#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <future>
#include <limits>
#include <new>
#include <vector>

namespace {
// Caches and masks keep the stream format the service's peers read.
constexpr int kStreamVersion = 12;
// Serves two tests: whether a unit multiplier counts as one, and the fuzzy test for missing
// values.
constexpr double kNoDataTolerance = 0.001;

// Reads little-endian fields from a payload without ever passing its end.
class PayloadReader
{
public:
    // Only borrows the bytes: the array must outlive the reader and stay unchanged while it reads.
    PayloadReader(const QByteArray& bytes) : m_data(bytes.constData()), m_left(bytes.size()) {}

    bool Double(double* value)
    {
        if (m_left < 8)
            return false;
        // The bits go through an integer because the payload has its own byte order and its
        // doubles may lie at unaligned addresses. When fewer than 8 bytes are left, neither the
        // value nor the position changes.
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
        // The product is worked out in 64 bits: 300 million elements of 8 bytes are 2.4 billion,
        // which would overflow an int and could slip past the test.
        if (n < 0 || qint64(n) * size > m_left)
            return false;
        Advance(qint64(n) * size);
        return true;
    }
    // Where n elements of size bytes each begin, passing over them; null
    // when they are not all there.
    const uchar* Take(qint32 n, int size)
    {
        // Noted before Skip moves the position, so the pointer marks the first element and not the
        // one after the last.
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

// Always answers false, so that a caller can give its reason and return in one statement; why may
// be null when nobody wants the text.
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

// The sum fills bytes 0 to 7, then count, year, month, day and hour take 4 bytes each up to byte
// 27, and the cell count bytes 28 to 31. The caller provides the room, and the cells follow
// directly.
void GridResult::WriteBlobHead(uchar* head, quint32 cellCount) const
{
    // The fields in stream order, big-endian, as QDataStream would write them.
    quint64 bits = 0;
    std::memcpy(&bits, &sum, 8);
    qToBigEndian(bits, head);
    int at = 8;
    for (qint32 field : {count, year, month, day, hour}) {
        qToBigEndian(field, head + at);
        at += 4;
    }
    qToBigEndian(cellCount, head + at);
}

QByteArray GridResult::ToByteArray() const
{
    QByteArray bytes;
    bytes.reserve(kBlobHeadSize + cells.size() * 8);
    uchar head[kBlobHeadSize];
    WriteBlobHead(head, quint32(cells.size()));
    bytes.append(reinterpret_cast<const char*>(head), int(sizeof head));
    // Values are gathered in blocks of 512 to save an append per cell. With 1000 cells one full
    // block of 4096 bytes goes out in the loop and the remaining 488 cells after it.
    quint64 block[512];
    int filled = 0;
    for (double v : cells) {
        quint64 bits;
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
    // The cells are not copied: the pointer handed back lies inside the blob, which must stay
    // alive and unchanged while it is used.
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
    // With 8 bytes left and a count of 2, which needs 16, the head fields read so far are kept,
    // but the pointer stays null and the count 0.
    if (qint64(n) * 8 > left)
        return r;
    *cells = p;
    *cellCount = int(n);
    return r;
}

// Assigning the parsed fields replaces the whole result, old cells included, so the loop below
// appends to an empty list.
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
    // The numbers are not padded: guid "ab" for January 2020 with day and hour 0 gives
    // "raster.ab_2020_1_0_0". Changing the pattern would leave entries stored under the old keys
    // unfound.
    return QStringLiteral("raster.%1_%2_%3_%4_%5").arg(guid).arg(year).arg(month).arg(day).arg(hour);
}

QDataStream& operator<<(QDataStream& out, const GridResult& result)
{
    out << 1.04 << qCompress(result.ToByteArray());
    return out;
}

// From 1.04 on the step is one compressed blob; before that its fields lie open in the stream, and
// how many there are depends on the version.
QDataStream& operator>>(QDataStream& in, GridResult& result)
{
    double v = 0;
    in >> v;
    if (XStreamLists::AtLeast(v, 1.04)) {
        QByteArray packed;
        in >> packed;
        result.ParseBlob(XUtility::BoundedUncompress(packed));
    } else {
        // The result may have been used before, and the oldest versions lack these fields, so they
        // are reset rather than left at earlier values.
        result.cells.clear();
        result.day = result.hour = 0;
        in >> result.sum >> result.count >> result.year >> result.month;
        // Day came after 1.01, hour after 1.02 and cells after 1.0, so a 1.02 record has a day and
        // cells but no hour. The small margin keeps rounding in the stored double from making 1.01
        // look newer than it is.
        if (v > 1.01 + 1e-9)
            in >> result.day;
        if (v > 1.02 + 1e-9)
            in >> result.hour;
        if (v > 1.0 + 1e-9)
            XStreamLists::ReadList<double>(in, result.cells, 8, [](QDataStream& s, double& d) { s >> d; });
    }
    // Names the form held in memory: whichever version was read, the next write is 1.04.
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
    // The list owns its steps, so the old ones are deleted before new ones are read, also when the
    // read then fails.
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
            // This step is not in the list yet and has to be deleted on its own; the ones before
            // it go with the list, so a failed read leaves no partial list.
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
    // Needed for more than speed: further down ClearResults would delete the very steps that are
    // about to be copied.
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
    // Each step is copied into a new object, as both grids delete their own in the end; sharing
    // the pointers would delete them twice.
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

// Prepares the grid to take the payloads of one block; cellSums then has one entry per cell, and
// its size is what MergePayload goes by. The no-data value, the azimuth and the unit fields stay
// as they are.
void GridData::ResetForBlock(double x0, double y0, double cellSize, int columns, int rows)
{
    xllcorner = x0;
    yllcorner = y0;
    cellsize = cellSize;
    ncols = columns;
    nrows = rows;
    totalSum = 0;
    totalCount = 0;
    // The extremes start the wrong way round, so that the first real value merged replaces both. A
    // block that gets no values keeps them like this.
    minValue = std::numeric_limits<double>::max();
    maxValue = std::numeric_limits<double>::lowest();
    // A negative side counts as 0, so such a block has empty lists instead of a negative size to
    // reserve.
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
    // The map walks columns by rows cells: a size below zero or beyond what
    // a cell index holds is a damaged record.
    if (in.status() == QDataStream::Ok && !GridData::IndexableSize(grid.ncols, grid.nrows)) {
        grid.ncols = grid.nrows = 0;
        in.setStatus(QDataStream::ReadCorruptData);
        // Leaves before the lists are read, with both sides at 0, so that nothing walks cells that
        // are not there.
        return in;
    }
    XStreamLists::ReadList<double>(in, grid.cellSums, 8, [](QDataStream& s, double& d) { s >> d; });
    XStreamLists::ReadInts(in, grid.cellCounts);
    in >> grid.results;
    // The azimuth stands at the end of the record because 1.01 added it; a 1.00 record leaves the
    // grid's present value.
    if (XStreamLists::AtLeast(v, 1.01))
        in >> grid.azimuth;
    grid.version = 1.01;
    return in;
}

// --- Payload ----------------------------------------------------------------

namespace GridPayload {

namespace {
// A fixed distance, whatever the size of the value: with a no-data value of -9999, -9999.000005 is
// missing and -9999.001 is not.
constexpr double kAbsoluteNoDataTolerance = 0.00001;
} // namespace

// A multiplier of 0 is taken as not set, which also keeps values from being divided by zero.
double EffectiveMultiplier(double multiplier)
{
    return multiplier == 0.0 ? 1.0 : multiplier;
}

bool MultiplierIsOne(double multiplier)
{
    return XUtility::FuzzyEqual(EffectiveMultiplier(multiplier), 1.0, kNoDataTolerance);
}

namespace {

// What a merge does to each value of a step, the same whichever form the
// step is handed on in.
class StepValueRule
{
public:
    // Copies the multiplier and no-data value but keeps a reference to the rules, which must
    // outlive it. It has to be built after the header's no-data value is in the grid and a zero
    // multiplier has become 1; otherwise it would test and divide by the wrong numbers.
    StepValueRule(const GridData& grid, const MergeRules& rules)
        : m_rules(rules), m_divide(rules.alwaysDivide || !MultiplierIsOne(grid.unitMultiplier)),
          m_multiplier(grid.unitMultiplier), m_nodata(grid.nodata), m_fuzzyNoData(grid.nodata, kNoDataTolerance)
    {
    }
    double Scaled(double v) const { return m_divide ? v / m_multiplier : v; }
    bool Missing(double v) const
    {
        // The exact test comes first and wins when both flags are set; the fuzzy test is used when
        // neither is.
        if (m_rules.exactNoData)
            return v == m_nodata;
        return m_rules.absoluteNoData ? std::fabs(v - m_nodata) <= kAbsoluteNoDataTolerance : m_fuzzyNoData(v);
    }
    // Steps are kept at the precision the service measures them in.
    double StepValue(double v) const
    {
        // The test looks at the raw value, and the no-data value is not divided. With a multiplier
        // of 10 a value of 25 becomes 2.5, while -9999 stays -9999 and can still be recognised
        // later.
        if (!Missing(v))
            v = Scaled(v);
        // Going through float drops digits on purpose, so 0.1 is kept as about 0.10000000149. This
        // applies to missing values as well.
        return m_rules.doublePrecision ? v : double(float(v));
    }

private:
    const MergeRules& m_rules;
    const bool m_divide;
    const double m_multiplier;
    const double m_nodata;
    const GridLists::NoDataTest m_fuzzyNoData;
};

double LittleDoubleAt(const uchar* at, qint64 c)
{
    const quint64 bits = qFromLittleEndian<quint64>(at + 8 * c);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

// One step of a checked payload: its fields (sum already scaled, no cells)
// and where its values lie, of which the block keeps the first kept.
struct PayloadStep
{
    GridResult fields;
    // Points into the payload, which must therefore live until the step's values have been laid
    // out.
    const uchar* values = nullptr;
    qint32 kept = 0;
};

// Walks the whole payload first, so a damaged one changes nothing; then
// merges its header and per-cell lists into grid and answers its steps.
bool MergePayload(GridData& grid, const QByteArray& payload, const MergeRules& rules, std::vector<PayloadStep>* steps,
                  QString* why)
{
    // The block's size comes from the list of sums, not from ncols and nrows, so the grid must
    // have been given its cells before the merge.
    const qint32 blockCells = grid.cellSums.size();
    {
        PayloadReader check(payload);
        double d = 0;
        qint32 i = 0, n = 0, m = 0, columns = 0, rows = 0;
        // The header is version, optional columns and rows, no-data value, sum, count, minimum and
        // maximum: 44 bytes, or 52 with the size. The or-chain stops at the first missing field
        // and so reads them in exactly this order.
        if (!check.Double(&d) || (rules.headerHasSize && (!check.Int(&columns) || !check.Int(&rows)))
            || !check.Double(&d) || !check.Double(&d) || !check.Int(&i) || !check.Double(&d) || !check.Double(&d))
            return Fail(why, QStringLiteral("the grid payload ends inside its header"));
        // The header's size becomes the grid's: it must be the block's.
        if (rules.headerHasSize && (columns < 0 || rows < 0 || qint64(columns) * rows != blockCells))
            return Fail(why, QStringLiteral("the grid payload's header gives %1 by %2 cells for a block of %3 cells")
                                 .arg(columns).arg(rows).arg(blockCells));
        if (!check.Count(&n, 8) || !check.Skip(n, 8))
            return Fail(why, QStringLiteral("the grid payload ends inside its cell sums"));
        if (n > blockCells && !rules.ignoreExtraCells)
            return Fail(why, QStringLiteral("the grid payload holds %1 cell sums for a block of %2 cells").arg(n).arg(blockCells));
        if (!check.Count(&n, 4) || !check.Skip(n, 4))
            return Fail(why, QStringLiteral("the grid payload ends inside its cell counts"));
        // The grid's own list of counts can be shorter than its sums, so the payload's list is
        // held against both.
        if ((n > blockCells || n > grid.cellCounts.size()) && !rules.ignoreExtraCells)
            return Fail(why, QStringLiteral("the grid payload holds %1 cell counts for a block of %2 cells").arg(n).arg(blockCells));
        if (!check.Int(&m) || m < 0)
            return Fail(why, QStringLiteral("the grid payload ends before its steps"));
        // The step count is not held against the payload's size, but an inflated one fails at the
        // first step that is not there, before anything is allocated for it.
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

    // Starts again from the first byte. The answers of the reads are not looked at, because the
    // walk above has passed over the same fields in the same order; a change to one walk must be
    // made in the other.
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
    const StepValueRule rule(grid, rules);
    const double nodata = grid.nodata;
    const qint32 sumCells = qMin(blockCells, qint32(grid.cellCounts.size()));

    // A minimum or maximum equal to the no-data value says that the chunk had none and must not
    // enter the extremes; others are scaled first, as the grid keeps scaled values.
    if (chunkMin != nodata)
        grid.minValue = qMin(grid.minValue, rule.Scaled(chunkMin));
    if (chunkMax != nodata)
        grid.maxValue = qMax(grid.maxValue, rule.Scaled(chunkMax));
    // Totals are added and not set, so several payloads can be merged into one grid one after
    // another. Merging the same payload twice counts it twice.
    grid.totalSum += rule.Scaled(chunkSum);
    grid.totalCount += chunkCount;

    // The lists were checked by the first walk; their values are read in
    // place.
    qint32 n = 0;
    in.Int(&n);
    const uchar* values = in.Take(n, 8);
    // Taking the address of the first entry of an empty list is not allowed, hence the null; the
    // loop below then makes no turn.
    double* sums = blockCells > 0 ? &grid.cellSums[0] : nullptr;
    for (qint32 c = 0; c < qMin(n, blockCells); ++c) {
        const double v = LittleDoubleAt(values, c);
        // A missing cell adds nothing, so a sum of 12.5 stays 12.5 instead of being pulled far off
        // by the no-data value.
        if (!rule.Missing(v))
            sums[c] += rule.Scaled(v);
    }
    in.Int(&n);
    const uchar* counts = in.Take(n, 4);
    // Counts have no missing marker and are added as they stand, up to the shorter of the grid's
    // two lists.
    for (qint32 c = 0; c < qMin(n, sumCells); ++c)
        grid.cellCounts[c] += qFromLittleEndian<qint32>(counts + 4 * qint64(c));
    qint32 m = 0;
    in.Int(&m);
    // The checked walk has found every one of these steps in the payload, so the allocation is in
    // proportion to the bytes received.
    steps->assign(size_t(m), PayloadStep());
    for (PayloadStep& step : *steps) {
        double stepVersion = 0;
        qint32 k = 0;
        GridResult& fields = step.fields;
        in.Double(&stepVersion);
        in.Double(&fields.sum);
        // Scaled here once for both ways of handing steps on; neither Merge nor MergeIntoBlobs may
        // divide the sum again.
        fields.sum = rule.Scaled(fields.sum);
        in.Int(&fields.count);
        in.Int(&fields.year);
        in.Int(&fields.month);
        if (rules.stepsHaveDay)
            in.Int(&fields.day);
        if (rules.stepsHaveHour)
            in.Int(&fields.hour);
        in.Int(&k);
        step.kept = qMin(k, blockCells);
        // Passes over all k values even when fewer are kept: a step of 120 cells for a block of
        // 100 keeps 100 but moves on by 960 bytes, to where the next step begins.
        step.values = in.Take(k, 8);
    }
    return true;
}

} // namespace

bool Merge(GridData& grid, const QByteArray& payload, const std::function<bool(const GridResult&)>& storeStep,
           QString* why, const MergeRules& rules)
{
    // The grid is complete before the first step is handed out. If storeStep then refuses one, the
    // totals and sums stay merged and the steps already stored stay stored; only a damaged payload
    // leaves the grid unchanged.
    std::vector<PayloadStep> steps;
    if (!MergePayload(grid, payload, rules, &steps, why))
        return false;
    const StepValueRule rule(grid, rules);
    GridResult step;
    for (const PayloadStep& at : steps) {
        // The step's list keeps its storage from step to step.
        QList<double> cells;
        // Copying the fields would replace the cells with an empty list, so the list is swapped
        // out first and back in afterwards.
        cells.swap(step.cells);
        step = at.fields;
        step.cells.swap(cells);
        double* values = GridLists::Sized(step.cells, at.kept);
        for (qint32 c = 0; c < at.kept; ++c)
            values[c] = rule.StepValue(LittleDoubleAt(at.values, c));
        // The same step object is filled again on the next turn, so a receiver that wants to keep
        // it has to copy it. Without a receiver the steps are dropped and only the grid is
        // updated.
        if (storeStep && !storeStep(step))
            return Fail(why, QStringLiteral("the step %1/%2 could not be kept").arg(step.month).arg(step.year));
    }
    return true;
}

bool MergeIntoBlobs(GridData& grid, const QByteArray& payload,
                    const std::function<bool(const GridResult&, const QByteArray&)>& storeBlob, QString* why,
                    const MergeRules& rules)
{
    std::vector<PayloadStep> steps;
    if (!MergePayload(grid, payload, rules, &steps, why))
        return false;
    const StepValueRule rule(grid, rules);
    // One slot per step, made before the threads start: each thread writes only the slots it has
    // drawn, so the vector needs no lock.
    std::vector<QByteArray> blobs(steps.size());
    // Each step's blob is laid out straight from the payload's values;
    // the steps are shared out among a few threads.
    std::atomic<size_t> next{0};
    std::atomic<bool> outOfMemory{false};
    const auto layOut = [&] {
        // The atomic increment gives each index to one thread only, and a thread that finishes a
        // small step simply draws the next.
        for (size_t s = next++; s < steps.size(); s = next++) {
            const PayloadStep& at = steps[s];
            QByteArray& blob = blobs[s];
            try {
                // Sized once for head and cells, and then written through raw pointers. A failed
                // allocation is caught here and turned into a flag, so it reaches the caller as a
                // reason and not as an exception out of a helper.
                blob.resize(GridResult::kBlobHeadSize + 8 * at.kept);
            } catch (const std::bad_alloc&) {
                outOfMemory = true;
                return;
            }
            auto* bytes = reinterpret_cast<uchar*>(blob.data());
            at.fields.WriteBlobHead(bytes, quint32(at.kept));
            uchar* cells = bytes + GridResult::kBlobHeadSize;
            for (qint32 c = 0; c < at.kept; ++c) {
                const double v = rule.StepValue(LittleDoubleAt(at.values, c));
                quint64 bits;
                std::memcpy(&bits, &v, 8);
                qToBigEndian(bits, cells + 8 * qint64(c));
            }
        }
    };
    constexpr qint64 kCellsPerHelper = 65536;
    qint64 cells = 0;
    for (const PayloadStep& at : steps)
        cells += at.kept;
    // The smallest of three limits: spare cores, steps beyond the first, and one helper per 65536
    // cells. With 8 cores, 12 steps and 200000 cells that is min(7, 11, 3), so 3 helpers; 50000
    // cells give none. No steps give -1, and the loop does not run.
    const int helpers = int(std::min<qint64>({qint64(XUsableCores::Count()) - 1, qint64(steps.size()) - 1,
                                              cells / kCellsPerHelper}));
    std::vector<std::future<void>> running;
    for (int h = 0; h < helpers; ++h)
        running.push_back(std::async(std::launch::async, layOut));
    // The calling thread draws steps as well, so the work gets done even without helpers.
    layOut();
    // Waits for each helper to end. The blobs and the flag must not be looked at before that,
    // since the helpers work on this function's locals.
    for (auto& helper : running)
        helper.get();
    if (outOfMemory)
        return Fail(why, QStringLiteral("the steps' blobs do not fit into memory"));
    // Storing is done by the calling thread alone and in payload order, so storeBlob needs no
    // locking against the helpers.
    for (size_t s = 0; s < steps.size(); ++s) {
        const GridResult& fields = steps[s].fields;
        if (storeBlob && !storeBlob(fields, blobs[s]))
            return Fail(why, QStringLiteral("the step %1/%2 could not be kept").arg(fields.month).arg(fields.year));
        // Lets go of each blob once it has been handed over, so memory falls as the steps are
        // stored instead of being held to the end.
        blobs[s] = QByteArray();
    }
    return true;
}

// Lists the cells whose centre lies in the polygon, as row * columns + column, and compresses the
// list. A polygon of three vertices or fewer is not used, and used tells the caller so; an empty
// mask alone could also mean that no centre lies inside.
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
                // The centre decides, not the overlap. With corner 0,0, cell size 10 and 5
                // columns, row 1 and column 2 give the centre 25,15 and the index 7.
                const ZPoint2D centre(x0 + j * cellSize + cellSize / 2, y0 + i * cellSize + cellSize / 2);
                if (XUtility::IsPointInPolygon(polygon, centre))
                    out << qint32(i * columns + j);
            }
        }
    }
    // A first size for the output: half the mask plus 64 bytes, so 4000 bytes of indices start
    // with 2064 and an empty mask with 64.
    QByteArray packed(qMax(64, mask.size() / 2 + 64), '\0');
    XUtility::deflater(mask, &packed);
    return packed;
}

} // namespace GridPayload
