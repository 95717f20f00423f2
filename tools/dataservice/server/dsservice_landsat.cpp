// One Landsat image's index values for a list of its cells: the request
// carries the gzip'd little-endian qint32 cell indices (rows from the north,
// row * ncols + column); the reply is the gzip'd little-endian payload of a
// format double, the value count and one int16 per requested cell, read
// from the image's raster file under the files folder. An image is served
// only to members of a project that has its data tracking.
#include "dsrecordpayload.h"
#include "dsservice.h"

#include "data/xgzipcodec.h"

#include "soapH.h"

#include <QVector>
#include <QtEndian>

#include <gdal_priv.h>

#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace {
struct GdalClose
{
    void operator()(GDALDataset* ds) const { GDALClose(ds); }
};

// A request's cell list, unpacked and checked against an image's size.
struct CellList
{
    QByteArray packed;
    qint64 cellCount = 0;
    QVector<qint32> cells;
    qint32 lowest = 0, highest = -1;
};

// A load asks for the same cells of every image it fetches: the lists last
// unpacked are kept, so that each further image of the load skips the
// unpacking and the checks. The list is found by its packed bytes and the
// image's size, so a hit is exactly what unpacking would give.
class RecentCellLists
{
public:
    std::shared_ptr<const CellList> Find(const char* packed, int size, qint64 cellCount)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_lists.begin(); it != m_lists.end(); ++it) {
            const CellList& list = **it;
            if (list.cellCount == cellCount && list.packed.size() == size
                && std::memcmp(list.packed.constData(), packed, size_t(size)) == 0) {
                std::shared_ptr<const CellList> found = *it;
                m_lists.erase(it);
                m_lists.insert(m_lists.begin(), found);
                return found;
            }
        }
        return nullptr;
    }
    void Keep(std::shared_ptr<const CellList> list)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lists.insert(m_lists.begin(), std::move(list));
        if (m_lists.size() > kKept)
            m_lists.pop_back();
    }

private:
    // Loads of a few layers at once.
    static constexpr size_t kKept = 4;
    std::mutex m_mutex;
    std::vector<std::shared_ptr<const CellList>> m_lists;
};

RecentCellLists& CellLists()
{
    static RecentCellLists lists;
    return lists;
}

// Unpacks and checks a cell list: null when it is no gzip stream or names a
// cell outside the image (*outside holds that cell).
std::shared_ptr<const CellList> UnpackCells(const char* packed, int size, qint64 cellCount, qint32* outside)
{
    QByteArray raw;
    if (!XGzipCodec::Inflate(packed, size, &raw, cellCount * 4 + 1024))
        return nullptr;
    auto list = std::make_shared<CellList>();
    list->packed = QByteArray(packed, size);
    list->cellCount = cellCount;
    const int n = raw.size() / 4;
    list->cells.resize(n);
    qint32 lowest = std::numeric_limits<qint32>::max(), highest = -1;
    const auto* at = reinterpret_cast<const uchar*>(raw.constData());
    qint32* out = list->cells.data();
    for (int i = 0; i < n; ++i) {
        const qint32 index = qFromLittleEndian<qint32>(at + 4 * i);
        if (index < 0 || index >= cellCount) {
            *outside = index;
            return nullptr;
        }
        out[i] = index;
        lowest = qMin(lowest, index);
        highest = qMax(highest, index);
    }
    list->lowest = n > 0 ? lowest : 0;
    list->highest = highest;
    return list;
}
} // namespace

int DsService::GetNDVIGridDataGZip(_ns1__GetNDVIGridDataGZip* request, _ns1__GetNDVIGridDataGZipResponse& response)
{
    QMX_ADMIT(request)
    const ns1__NDVIGridDataRequestParameters* p = request->requestParameters;
    if (!p || !p->SceneID)
        return Refuse(QStringLiteral("the image request names no scene"));
    const QString sceneId = QString::fromUtf8(p->SceneID);

    QList<QVariantList> rows;
    if (int rc = Read(QStringLiteral("SELECT i.ncols, i.nrows, i.FilePath FROM \"%1\".Image AS i WHERE i.SceneID = ?1 "
                                     "AND i.ImageTypeID = ?2 AND EXISTS (SELECT 1 FROM \"%1\".ProjectDataTracking AS "
                                     "pd JOIN \"%1\".ProjectUser AS pu ON pu.ProjectID = pd.ProjectID WHERE "
                                     "pd.DataTrackingID = i.DataTrackingID AND pu.UserID = ?3)")
                          .arg(db),
                      {sceneId, p->DataType, m_userId}, &rows, QStringLiteral("the image")))
        return rc;
    if (rows.isEmpty())
        return Refuse(QStringLiteral("image %1 of index type %2 is not one of the user's projects")
                          .arg(sceneId)
                          .arg(p->DataType));
    const int ncols = rows[0][0].toInt(), nrows = rows[0][1].toInt();
    const qint64 cellCount = qint64(ncols) * nrows;

    if (!p->cells)
        return Refuse(QStringLiteral("the cell list is not a gzip stream of the image's cells"));
    const char* packed = reinterpret_cast<const char*>(p->cells->__ptr);
    std::shared_ptr<const CellList> list =
        p->cells->__size > 0 && packed ? CellLists().Find(packed, p->cells->__size, cellCount) : nullptr;
    if (!list) {
        qint32 outside = -1;
        list = UnpackCells(packed, p->cells->__size, cellCount, &outside);
        if (!list && outside >= 0)
            return Refuse(
                QStringLiteral("cell %1 lies outside the image's %2 by %3 cells").arg(outside).arg(ncols).arg(nrows));
        if (!list)
            return Refuse(QStringLiteral("the cell list is not a gzip stream of the image's cells"));
        CellLists().Keep(list);
    }
    const QVector<qint32>& cells = list->cells;
    const int n = cells.size();
    // The rows between the lowest and the highest cell hold every cell.
    const int firstRow = n > 0 ? list->lowest / ncols : nrows, lastRow = n > 0 ? list->highest / ncols : -1;

    QVector<qint16> window;
    if (n > 0) {
        static std::once_flag registered;
        std::call_once(registered, [] { GDALAllRegister(); });
        QString error;
        const QString path = m_config.files.Resolve(rows[0][2].toString(), &error);
        if (path.isEmpty())
            return Fail(QStringLiteral("the raster of image %1 cannot be found: %2").arg(sceneId, error));
        std::unique_ptr<GDALDataset, GdalClose> ds(
            static_cast<GDALDataset*>(GDALOpen(path.toUtf8().constData(), GA_ReadOnly)));
        if (!ds || ds->GetRasterXSize() < ncols || ds->GetRasterYSize() < nrows || ds->GetRasterCount() < 1)
            return Fail(QStringLiteral("the raster of image %1 cannot be read").arg(sceneId));
        const int height = lastRow - firstRow + 1;
        window.resize(ncols * height);
        if (ds->GetRasterBand(1)->RasterIO(GF_Read, 0, firstRow, ncols, height, window.data(), ncols, height,
                                           GDT_Int16, 0, 0)
            != CE_None)
            return Fail(QStringLiteral("the raster of image %1 cannot be read").arg(sceneId));
    }
    // The payload is written in place and packed at libdeflate's fastest
    // level: still gzip, in a fraction of zlib's default time.
    const qint64 offset = qint64(firstRow) * ncols;
    std::vector<uchar> payload(12 + 2 * size_t(n));
    uchar* at = payload.data();
    const double version = 1.0;
    quint64 versionBits = 0;
    std::memcpy(&versionBits, &version, 8);
    qToLittleEndian(versionBits, at);
    qToLittleEndian(qint32(n), at + 8);
    at += 12;
    const qint16* values = window.constData();
    for (qint32 index : cells) {
        qToLittleEndian(values[index - offset], at);
        at += 2;
    }
    response.GetNDVIGridDataGZipResult = GzipMembers({GzipMember(payload)});
    return response.GetNDVIGridDataGZipResult ? int(SOAP_OK)
                                              : Fail(QStringLiteral("the image's values could not be packed"));
}
