#pragma once
// What the aerial-photo tests share: a base-map state that also answers the
// aerial photographs' questions (the tile store's file, the endpoint and
// account of downloads, the project's photographs, the download threads),
// "data.db" fixtures written row by row, and the photographs of the local
// data service's demo as the program's list holds them.

#include "basemapsfixture.h"
#include "qmxsqlite.h"

#include "layers/basemaps/tiledmapdownloads.h"
#include "data/xutility.h"
#include "service/aerialphotodata.h"
#include "service/dataserviceclient.h"

#include <QBuffer>
#include <QImage>
#include <QSemaphore>
#include <QThread>

#include <atomic>

namespace aerialtest {

class State : public basemapstest::State
{
public:
    TiledMapDownloads* TileDownloads() override { return downloads; }
    QString AerialTileStorePath() const override { return storePath; }
    QByteArray AerialServiceEndpoint() const override { return endpoint; }
    DataServiceAccount ServiceAccount() const override { return account; }
    QList<AerialPhotoData>* ProjectAerialPhotos() override { return &photos; }
    bool ProjectAerialPhotosLoaded() const override { return photosLoaded; }
    void SetStopLoading(bool on) override
    {
        stop = on;
        if (downloads)
            downloads->SetStop(on);
    }
    // The view a test gives, else the main renderer's.
    bool ViewBounds(double& x0, double& y0, double& x1, double& y1) const override
    {
        if (!hasView)
            return XBaseMapsState::ViewBounds(x0, y0, x1, y1);
        x0 = view[0];
        y0 = view[1];
        x1 = view[2];
        y1 = view[3];
        return true;
    }
    void SetView(double x0, double y0, double x1, double y1)
    {
        hasView = true;
        view[0] = x0;
        view[1] = y0;
        view[2] = x1;
        view[3] = y1;
    }
    void StepProgress(int n) override { progressSteps += n; }

    TiledMapDownloads* downloads = nullptr;
    bool photosLoaded = true;
    bool hasView = false;
    double view[4] = {0, 0, 0, 0};
    int progressSteps = 0;
    QString storePath;
    QByteArray endpoint;
    DataServiceAccount account;
    QList<AerialPhotoData> photos;
};

// Coordinate systems for tests: every id given is in map coordinates
// (kind 4), so photographs convert unchanged; none installed with an empty
// list.
inline void MapCoordinateSystems(const QList<int>& ids)
{
    if (ids.isEmpty()) {
        XUtility::SetCoordinateSystemLookup({}, {});
        return;
    }
    XUtility::SetCoordinateSystemLookup(
        [ids](int id, XUtility::CoordinateSystemRecord* record) {
            if (!ids.contains(id))
                return false;
            record->CoordinateSystemId = id;
            record->ProjectionID = 4;
            record->DatumID = 1;
            return true;
        },
        [](int) { return QStringLiteral("WGE"); });
}

// A picture of one colour with the given pixels, as PNG bytes.
inline QByteArray Png(int size, QRgb fill, const QList<QPair<QPoint, QRgb>>& pixels = {})
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(fill);
    for (const auto& p : pixels)
        image.setPixel(p.first, p.second);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A download client whose every call is held until the test opens the gate
// (or the threads stop), then answered with a picture, or with nothing when
// answer is off.
struct Gate
{
    std::atomic<int> calls{0};
    std::atomic<bool> open{true};
    std::atomic<bool> answer{true};
    QSemaphore entered;
    const TiledMapDownloads* downloads = nullptr;
};

class GatedClient : public DataServiceClient
{
public:
    explicit GatedClient(Gate& gate) : m_gate(gate) {}
    Outcome DownloadAerialChunk3(const DataServiceAccount&, const QString&, int, int, int* size,
                                 QByteArray* content) override
    {
        ++m_gate.calls;
        m_gate.entered.release();
        while (!m_gate.open && !(m_gate.downloads && m_gate.downloads->Stop()))
            QThread::msleep(2);
        static const QByteArray png = Png(16, qRgb(90, 140, 70));
        *content = m_gate.answer ? png : QByteArray();
        *size = content->size();
        return Outcome::Ok;
    }

private:
    Gate& m_gate;
};

// A tile store file with the rows given (key, image bytes), compressed as
// the store keeps them.
inline bool WriteStore(const QString& path, const QList<QPair<QString, QByteArray>>& rows)
{
    qmxtest::SqliteFile file(path);
    if (!file.Exec(QStringLiteral("CREATE TABLE Objects (GuidKey varchar(512) primary key, "
                                  "t TIMESTAMP DEFAULT CURRENT_TIMESTAMP, Data BLOB)")))
        return false;
    for (const auto& row : rows) {
        const QByteArray packed = qCompress(row.second);
        if (!file.Exec(QStringLiteral("INSERT INTO Objects (GuidKey, Data) VALUES ('%1', x'%2')")
                           .arg(row.first, QString::fromLatin1(packed.toHex()))))
            return false;
    }
    return true;
}

// The demo's photographs of the projects (ids in ProjectAerialPhoto) as
// the program's list holds them: path joined, base name taken.
inline QList<AerialPhotoData> DemoPhotos(const QString& databasePath, const QString& where)
{
    QList<AerialPhotoData> photos;
    const QList<QVariantList> rows = qmxtest::SqliteFile(databasePath)
                                         .Rows(QStringLiteral("SELECT a.AerialPhotoID, a.Name, a.Path, "
                                                              "coalesce(a.Subfolder, ''), a.Filename, a.UID, a.XLL, "
                                                              "a.YLL, a.XUR, a.YUR, a.NumberOfResolutionLevels, "
                                                              "a.CoordinateSystemID FROM AerialPhoto AS a WHERE ")
                                               + where + QStringLiteral(" ORDER BY a.AerialPhotoID"));
    for (const QVariantList& r : rows) {
        AerialPhotoData p;
        p.AerialPhotoId = r[0].toInt();
        p.Name = r[1].toString();
        const QString subfolder = r[3].toString();
        p.Path = r[2].toString() + (subfolder.simplified().isEmpty() ? QString() : subfolder + QLatin1Char('/'))
                 + r[4].toString();
        p.Filename = r[4].toString();
        p.Subfolder = subfolder;
        p.BaseName = AerialPhotoData::BaseNameOf(p.Path);
        p.UID = r[5].toString();
        p.XLL = r[6].toDouble();
        p.YLL = r[7].toDouble();
        p.XUR = r[8].toDouble();
        p.YUR = r[9].toDouble();
        p.NumberOfResolutionLevels = r[10].toDouble();
        p.CoordinateSystemId = r[11].toInt();
        p.GetNumberofResolutionLevels();
        photos << p;
    }
    return photos;
}

} // namespace aerialtest
