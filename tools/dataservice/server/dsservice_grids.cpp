// Chunks of a grid type's monthly steps over a block of cells, as the gzip
// payload of little-endian records the gridded maps merge: the block's size
// and no-data value, the chunk's totals, per-cell sums and counts, then every
// step with its cells (row-major from the south-west). The values come from
// the grid type's raster file under the files folder, one band per step. A
// grid type is served only to members of a project that has it.
#include "dsdemogrids.h"
#include "dsrecordpayload.h"
#include "dsservice.h"

#include "data/xgzipcodec.h"

#include "soapH.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>
#include <QVector>

#include <gdal_priv.h>

#include <QThread>

#include <cmath>
#include <cstring>
#include <deque>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include <libdeflate.h>

namespace {
// "yyyy.MM" as a month count, or -1.
int MonthIndex(const char* text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{4})\\.(\\d{2})$"));
    const QRegularExpressionMatch m = form.match(QString::fromUtf8(text ? text : ""));
    if (!m.hasMatch())
        return -1;
    const int month = m.captured(2).toInt();
    if (month < 1 || month > 12)
        return -1;
    return m.captured(1).toInt() * 12 + month - 1;
}

} // namespace

int DsRecordPayload::DayNumber(const char* text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{4})\\.(\\d{2})(\\d{2})$"));
    const QRegularExpressionMatch m = form.match(QString::fromUtf8(text ? text : ""));
    if (!m.hasMatch())
        return -1;
    const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return day.isValid() ? day.year() * 10000 + day.month() * 100 + day.day() : -1;
}

namespace {
struct GdalClose
{
    void operator()(GDALDataset* ds) const { GDALClose(ds); }
};

// The members of a reply, packed on threads of their own, a few at a time,
// while the caller goes on producing the next; Finish waits for them all.
// A member's bytes are handed over whole and freed once packed.
class GzipMembersInFlight
{
public:
    explicit GzipMembersInFlight(int count) : m_packed(static_cast<size_t>(count)) {}
    ~GzipMembersInFlight() { Finish(); }

    void Pack(int index, std::shared_ptr<const unsigned char> bytes, size_t size)
    {
        static const size_t threads = size_t(qMax(1, QThread::idealThreadCount() - 1));
        while (m_running.size() >= threads) {
            m_running.front().get();
            m_running.pop_front();
        }
        std::vector<unsigned char>* into = &m_packed[size_t(index)];
        m_running.push_back(std::async(std::launch::async, [into, input = std::move(bytes), size] {
            // A member that cannot be packed stays empty and fails the reply.
            try {
                *into = DsService::GzipMember(input.get(), size);
            } catch (const std::bad_alloc&) {
                into->clear();
            }
        }));
    }

    const std::vector<std::vector<unsigned char>>& Finish()
    {
        for (auto& running : m_running)
            running.get();
        m_running.clear();
        return m_packed;
    }

private:
    std::vector<std::vector<unsigned char>> m_packed;
    std::deque<std::future<void>> m_running;
};

// Room for bytes that are all written before they are read: not cleared
// first (a step is megabytes); null when it cannot be had.
std::shared_ptr<unsigned char> Room(qint64 size)
{
    return std::shared_ptr<unsigned char>(new (std::nothrow) unsigned char[size_t(size)],
                                          std::default_delete<unsigned char[]>());
}
} // namespace

int DsService::GetASCIIGridDataGZip(_ns1__GetASCIIGridDataGZip* request, _ns1__GetASCIIGridDataGZipResponse& response)
{
    QMX_ADMIT(request)
    return ServeGridChunk(db, request->requestParameters, false, &response.GetASCIIGridDataGZipResult);
}

int DsService::ServeGridChunk(const QString& db, const ns1__GridDataRequestParameters* p, bool climateModel,
                              xsd__base64Binary** result)
{
    if (!p)
        return Refuse(QStringLiteral("the grid request carries no parameters"));
    if (climateModel && p->Interval != 16 && p->Interval != 32)
        return Refuse(QStringLiteral("climate-model grids are kept by day (16) or month (32), not by interval %1")
                          .arg(p->Interval));
    const bool daily = climateModel && p->Interval == 16;
    // Monthly chunks name months ("yyyy.MM"); daily ones days ("yyyy.MMdd").
    const int first = daily ? DsRecordPayload::DayNumber(p->startDateTime) : MonthIndex(p->startDateTime);
    const int last = daily ? DsRecordPayload::DayNumber(p->endDateTime) : MonthIndex(p->endDateTime);
    if (first < 0 || last < 0 || last < first)
        return Refuse(daily ? QStringLiteral("the grid request's days are not \"yyyy.MMdd\" from first to last")
                            : QStringLiteral("the grid request's months are not \"yyyy.MM\" from first to last"));

    // Only a member of a project that has the grid type is answered, and
    // nobody learns whether another grid type exists.
    QList<QVariantList> rows;
    if (int rc = Read(QStringLiteral("SELECT gt.ncols, gt.nrows, gt.nodata FROM \"%1\".GridType AS gt WHERE "
                                     "gt.GridTypeID = ?1 AND EXISTS (SELECT 1 FROM \"%1\".ProjectGridType AS pg JOIN "
                                     "\"%1\".ProjectUser AS pu ON pu.ProjectID = pg.ProjectID WHERE pg.GridTypeID = "
                                     "gt.GridTypeID AND pu.UserID = ?2)")
                          .arg(db),
                      {p->GridTypeID, m_userId}, &rows, QStringLiteral("the grid type")))
        return rc;
    if (rows.isEmpty())
        return Refuse(QStringLiteral("grid type %1 is not one of the user's projects").arg(p->GridTypeID));
    const int ncols = rows[0][0].toInt(), nrows = rows[0][1].toInt();
    const double nodata = rows[0][2].isNull() ? DsDemoGrids::NoData : rows[0][2].toDouble();
    if (p->col0 < 0 || p->row0 < 0 || p->col1 > ncols || p->row1 > nrows || p->col0 >= p->col1 || p->row0 >= p->row1)
        return Refuse(QStringLiteral("the block lies outside the grid of %1 by %2 cells").arg(ncols).arg(nrows));
    const int width = p->col1 - p->col0, height = p->row1 - p->row0;
    const qint64 cells = qint64(width) * height;

    QVector<char> wanted;
    if (p->useCellIndex) {
        QByteArray mask;
        if (!p->cellindex || !XGzipCodec::Inflate(reinterpret_cast<const char*>(p->cellindex->__ptr),
                                                  p->cellindex->__size, &mask, cells * 4 + 1024))
            return Refuse(QStringLiteral("the cell index is not a gzip stream of the block's cells"));
        wanted.fill(0, int(cells));
        for (int i = 0; i + 4 <= mask.size(); i += 4) {
            const qint32 index = qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(mask.constData() + i));
            if (index < 0 || index >= cells)
                return Refuse(QStringLiteral("cell index %1 lies outside the block").arg(index));
            wanted[index] = 1;
        }
    }

    QList<QVariantList> steps;
    const QString range = daily ? QStringLiteral("Day IS NOT NULL AND YEAR * 10000 + MONTH * 100 + Day")
                                : QStringLiteral("Day IS NULL AND YEAR * 12 + MONTH - 1");
    if (int rc = Read(QStringLiteral("SELECT YEAR, MONTH, Band, coalesce(Day, 0) FROM \"%1\".Grid WHERE GridTypeID = "
                                     "?1 AND %2 BETWEEN ?2 AND ?3 ORDER BY YEAR, MONTH, Day")
                          .arg(db, range),
                      {p->GridTypeID, first, last}, &steps, QStringLiteral("the grid's steps")))
        return rc;

    static std::once_flag registered;
    std::call_once(registered, [] { GDALAllRegister(); });
    QString error;
    const QString path = m_config.files.Resolve(DsDemoGrids::RasterPath(p->GridTypeID), &error);
    std::unique_ptr<GDALDataset, GdalClose> ds;
    if (!steps.isEmpty()) {
        if (path.isEmpty())
            return Fail(QStringLiteral("the raster of grid type %1 cannot be found: %2").arg(p->GridTypeID).arg(error));
        ds.reset(static_cast<GDALDataset*>(GDALOpen(path.toUtf8().constData(), GA_ReadOnly)));
        if (!ds || ds->GetRasterXSize() < ncols || ds->GetRasterYSize() < nrows)
            return Fail(QStringLiteral("the raster of grid type %1 cannot be read").arg(p->GridTypeID));
    }

    // Each step becomes a gzip member of its own, packed on other threads
    // while the next band is read; the head with the chunk's totals and the
    // per-cell sums and counts, known only after the last step, is the first
    // member. A gzip reader unpacks the members one after the other into the
    // payload the grids read.
    const int stepHead = 8 + 8 + 4 + 4 + 4 + (climateModel ? 4 : 0) + 4;
    const qint64 headSize = 8 + 4 + 4 + 8 + 8 + 4 + 8 + 8;
    const qint64 sumsSize = 4 + 8 * cells;
    const qint64 countsSize = 4 + 4 * cells;
    const qint64 stepSize = stepHead + 8 * cells;
    const qint64 total = headSize + sumsSize + countsSize + 4 + stepSize * steps.size();
    if (int rc = WithinReplyLimit(total, QStringLiteral("the grid chunk of %1 steps over %2 cells")
                                             .arg(steps.size())
                                             .arg(cells)))
        return rc;
    const auto putDouble = [](uchar* at, double v) {
        quint64 bits;
        memcpy(&bits, &v, 8);
        qToLittleEndian(bits, at);
    };
    const auto putInt = [](uchar* at, qint32 v) { qToLittleEndian(v, at); };

    // The head is packed as a few members side by side: it is ready only
    // after the last step, and then nothing else is left to pack.
    const int headMembers = int(qBound<qint64>(1, (headSize + sumsSize + countsSize + 4) / (2 << 20), 4));
    GzipMembersInFlight members(steps.size() + headMembers);
    std::vector<double> cellSums(static_cast<size_t>(cells), 0.0);
    std::vector<qint32> cellCounts(static_cast<size_t>(cells), 0);
    double* const sums = cellSums.data();
    qint32* const counts = cellCounts.data();
    const char* const inside = wanted.isEmpty() ? nullptr : wanted.constData();
    double sum = 0, minimum = std::numeric_limits<double>::max(), maximum = std::numeric_limits<double>::lowest();
    qint32 count = 0;
    // The next band is read on a thread of its own while this one is laid
    // out (the dataset is used by one thread at a time).
    struct Window
    {
        std::vector<double> cells;
        int hasNoData = 0;
        double noData = 0;
        bool read = false;
    };
    Window windows[2];
    const auto readBand = [&](int s, Window* into) {
        if (into->cells.empty())
            into->cells.resize(static_cast<size_t>(cells));
        GDALRasterBand* band = ds->GetRasterBand(steps[s][2].toInt());
        // The file's rows run from the north.
        into->read = band
                     && band->RasterIO(GF_Read, p->col0, nrows - p->row1, width, height, into->cells.data(), width,
                                       height, GDT_Float64, 0, 0)
                            == CE_None;
        if (into->read)
            into->noData = band->GetNoDataValue(&into->hasNoData);
    };
    std::future<void> reading;
    if (!steps.isEmpty())
        reading = std::async(std::launch::async, readBand, 0, &windows[0]);
    for (int s = 0; s < steps.size(); ++s) {
        reading.get();
        const Window& window = windows[s % 2];
        if (!window.read)
            return Fail(QStringLiteral("band %1 of grid type %2 cannot be read").arg(steps[s][2].toInt()).arg(p->GridTypeID));
        if (s + 1 < steps.size())
            reading = std::async(std::launch::async, readBand, s + 1, &windows[(s + 1) % 2]);
        const int hasNoData = window.hasNoData;
        const double fileNoData = window.noData;
        const std::shared_ptr<unsigned char> bytes = Room(stepSize);
        if (!bytes)
            return Fail(QStringLiteral("the grid chunk does not fit into memory"));
        uchar* const step = bytes.get();
        uchar* const stepCells = step + stepHead;
        double stepSum = 0;
        qint32 stepCount = 0;
        for (int r = 0; r < height; ++r) {
            const double* line = window.cells.data() + qint64(height - 1 - r) * width;
            const int first = r * width;
            for (int c = 0; c < width; ++c) {
                const int i = first + c;
                const double v = line[c];
                const bool missing = (hasNoData && v == fileNoData) || std::isnan(v) || (inside && !inside[i]);
                if (missing) {
                    putDouble(stepCells + 8 * qint64(i), nodata);
                    continue;
                }
                putDouble(stepCells + 8 * qint64(i), v);
                stepSum += v;
                ++stepCount;
                sums[i] += v;
                ++counts[i];
                minimum = qMin(minimum, v);
                maximum = qMax(maximum, v);
            }
        }
        sum += stepSum;
        count += stepCount;
        putDouble(step, 1.0);
        putDouble(step + 8, stepSum);
        putInt(step + 16, stepCount);
        putInt(step + 20, qint32(steps[s][0].toInt()));
        putInt(step + 24, qint32(steps[s][1].toInt()));
        // Climate-model steps carry their day.
        if (climateModel)
            putInt(step + 28, qint32(steps[s][3].toInt()));
        putInt(step + stepHead - 4, qint32(cells));
        members.Pack(s + headMembers, bytes, size_t(stepSize));
    }
    if (count == 0)
        minimum = maximum = nodata;

    const qint64 headBytes = headSize + sumsSize + countsSize + 4;
    const std::shared_ptr<unsigned char> head = Room(headBytes);
    if (!head)
        return Fail(QStringLiteral("the grid chunk does not fit into memory"));
    uchar* const base = head.get();
    putDouble(base, 1.0);
    putInt(base + 8, qint32(width));
    putInt(base + 12, qint32(height));
    putDouble(base + 16, nodata);
    putDouble(base + 24, sum);
    putInt(base + 32, count);
    putDouble(base + 36, minimum);
    putDouble(base + 44, maximum);
    uchar* const sumsAt = base + headSize;
    uchar* const countsAt = sumsAt + sumsSize;
    putInt(sumsAt, qint32(cells));
    putInt(countsAt, qint32(cells));
    for (qint64 i = 0; i < cells; ++i) {
        putDouble(sumsAt + 4 + 8 * i, counts[i] == 0 ? nodata : sums[i]);
        putInt(countsAt + 4 + 4 * i, counts[i]);
    }
    putInt(countsAt + countsSize, qint32(steps.size()));
    for (int m = 0; m < headMembers; ++m) {
        const qint64 from = headBytes * m / headMembers, to = headBytes * (m + 1) / headMembers;
        // Each slice keeps the whole head alive until it is packed.
        members.Pack(m, std::shared_ptr<const unsigned char>(head, base + from), size_t(to - from));
    }

    *result = GzipMembers(members.Finish());
    return *result ? int(SOAP_OK) : Fail(QStringLiteral("the grid could not be packed"));
}
