// One aerial-photo layer's data: tile pictures of every kind decoded and
// keyed as QImage decodes them, tiles read from the local tile store
// "data.db" with their colour key, tiles downloaded from the local data
// service (and the refusals of tiles that are not the user's), the tries of
// a failing service with their one log line, a held tile never asked again
// nor replaced, and the layer's document record.
#include "aerialfixture.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"

#include "data/xruntimelogsink.h"
#include "layers/basemaps/zmaptile.h"
#include "layers/basemaps/ztiledmapdata.h"

#include <QDataStream>
#include <QFileInfo>
#include <QColorSpace>
#include <QtEndian>
#include <QMutex>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// "viewer": a member of some of the demo's projects, not of all.
const int kUserID = 3;

// Counts the tile calls and answers as told.
class FailingClient : public DataServiceClient
{
public:
    Outcome answer = Outcome::Failed;
    int calls = 0;
    Outcome DownloadAerialChunk3(const DataServiceAccount&, const QString&, int, int, int* size,
                                 QByteArray* content) override
    {
        ++calls;
        *size = 0;
        content->clear();
        return answer;
    }
};

// Records the run-time log entries made while it lives.
class LogLines
{
public:
    LogLines()
    {
        m_previous = XRunTimeLogSink::SetHandler([this](const QString& line) {
            QMutexLocker lock(&m_mutex);
            m_lines << line;
        });
    }
    ~LogLines() { XRunTimeLogSink::SetHandler(m_previous); }
    QStringList Lines()
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }

private:
    QMutex m_mutex;
    QStringList m_lines;
    XRunTimeLogSink::Handler m_previous;
};
} // namespace

class TestZTiledMapData : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void tilePicturesDecode_data();
    void tilePicturesDecode();
    void brokenPicturesRefused_data();
    void brokenPicturesRefused();
    void storeTilesKeyed_data();
    void storeTilesKeyed();
    void missingStoreNotCreated();
    void downloadsFromService_data();
    void downloadsFromService();
    void failingServiceTriesThrice_data();
    void failingServiceTriesThrice();
    void heldTileNeverReplaced();
    void recordRoundTrip();
    void shortRecordRefused();

private:
    qmxtest::DataService m_server;
    aerialtest::State m_state;
    QTemporaryDir m_dir;
    QList<AerialPhotoData> m_mine;   // of a project of the user's
    QList<AerialPhotoData> m_others; // of projects the user is not in
};

namespace {
// A tile picture of the format: a gradient with the frame's colour and a
// translucent black; translucent pixels where the format has alpha.
QImage TilePicture(QImage::Format format)
{
    QImage image(40, 24, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(6 * x, 10 * y, 255 - 6 * x, 255 - 4 * x));
    image.setPixel(1, 1, qRgba(5, 5, 5, 255));
    image.setPixel(2, 1, qRgba(0, 0, 0, 90));
    if (format == QImage::Format_Indexed8)
        return image.convertToFormat(format, Qt::ThresholdDither);
    return image.convertToFormat(format);
}

QByteArray Encoded(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The picture with a colour space of its own, which its PNG names in chunks
// of their own (gamma and primaries).
QImage WithColourSpace(QImage image)
{
    image.setColorSpace(QColorSpace(QColorSpace::Primaries::AdobeRgb, 1.8f));
    return image;
}
} // namespace

void TestZTiledMapData::tilePicturesDecode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("lossless"); // the frame's pixels come back as they went
    QTest::newRow("RGB") << Encoded(TilePicture(QImage::Format_RGB32)) << true;
    QTest::newRow("RGB with alpha") << Encoded(TilePicture(QImage::Format_ARGB32)) << true;
    QTest::newRow("RGB with a colour space") << Encoded(WithColourSpace(TilePicture(QImage::Format_RGB32))) << true;
    QTest::newRow("a palette") << Encoded(TilePicture(QImage::Format_Indexed8)) << true;
    QTest::newRow("grey") << Encoded(TilePicture(QImage::Format_Grayscale8)) << true;
    QTest::newRow("16 bits a channel") << Encoded(TilePicture(QImage::Format_RGBA64)) << true;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    TilePicture(QImage::Format_RGB32).save(&buffer, "JPG");
    QTest::newRow("JPEG") << jpeg << false;
}

void TestZTiledMapData::tilePicturesDecode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, lossless);
    const QImage expected = ZMapTile::Keyed(QImage::fromData(bytes));
    QVERIFY(!expected.isNull());
    ZMapTile tile(static_cast<const AerialPhotoData*>(nullptr), 0, 0);
    QVERIFY(tile.SetImage(bytes));
    QCOMPARE(tile.image.format(), QImage::Format_ARGB32);
    QCOMPARE(tile.image, expected);
    if (lossless) {
        QCOMPARE(qAlpha(tile.image.pixel(1, 1)), 0);
        QCOMPARE(qAlpha(tile.image.pixel(2, 1)), 0);
    }
}

void TestZTiledMapData::brokenPicturesRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray png = Encoded(TilePicture(QImage::Format_RGB32));
    QTest::newRow("cut short") << png.left(png.size() / 2);
    QTest::newRow("without its end") << png.left(png.size() - 12);
    QByteArray flipped = png;
    flipped[png.indexOf("IDAT") + 20] = char(flipped.at(png.indexOf("IDAT") + 20) ^ 0x40);
    QTest::newRow("a damaged byte") << flipped;
    // The last bytes of the picture's data are the checksum of its rows:
    // damaged, the rows still inflate, and the data's CRC tells.
    const int idat = png.indexOf("IDAT");
    const int length = int(qFromBigEndian<quint32>(png.constData() + idat - 4));
    QByteArray checksum = png;
    checksum[idat + 4 + length - 2] = char(checksum.at(idat + 4 + length - 2) ^ 0x01);
    QTest::newRow("a damaged row checksum") << checksum;
    QTest::newRow("the signature alone") << png.left(8);
    QTest::newRow("no picture") << QByteArray("no picture at all");
}

void TestZTiledMapData::brokenPicturesRefused()
{
    QFETCH(QByteArray, bytes);
    ZMapTile tile(static_cast<const AerialPhotoData*>(nullptr), 0, 0);
    QVERIFY(tile.SetImage(Encoded(TilePicture(QImage::Format_RGB32))));
    QVERIFY(!tile.SetImage(bytes));
    QVERIFY(tile.image.isNull());
}

void TestZTiledMapData::initTestCase()
{
    QMX_START_DATASERVICE(m_server);
    m_state.endpoint = m_server.Endpoint();
    m_state.account.userName = XServiceContext::Defaults().serviceUserName;
    m_state.account.password = XServiceContext::Defaults().servicePassword;
    m_state.account.userID = kUserID;
    m_state.account.databaseName = "Quillmere";
    const QString member = QStringLiteral("a.AerialPhotoID IN (SELECT AerialPhotoID FROM ProjectAerialPhoto WHERE "
                                          "ProjectID IN (SELECT ProjectID FROM ProjectUser WHERE UserID = %1))")
                               .arg(kUserID);
    m_mine = aerialtest::DemoPhotos(m_server.DatabasePath(), member + QStringLiteral(" AND a.NumberOfResolutionLevels > 0"));
    m_others = aerialtest::DemoPhotos(m_server.DatabasePath(), QStringLiteral("NOT ") + member);
    QVERIFY(!m_mine.isEmpty());
    QVERIFY2(!m_others.isEmpty(), "the demo has no photograph of a project the user is not in");
}

void TestZTiledMapData::storeTilesKeyed_data()
{
    QTest::addColumn<QRgb>("pixel");
    QTest::addColumn<int>("alpha");
    QTest::newRow("the key colour") << qRgb(5, 5, 5) << 0;
    QTest::newRow("black") << qRgb(0, 0, 0) << 0;
    QTest::newRow("the edge of the key") << qRgb(10, 10, 10) << 0;
    QTest::newRow("red past the edge") << qRgb(11, 10, 10) << 255;
    QTest::newRow("blue past the edge") << qRgb(0, 0, 11) << 255;
    QTest::newRow("a field") << qRgb(90, 140, 70) << 255;
}

void TestZTiledMapData::storeTilesKeyed()
{
    QFETCH(QRgb, pixel);
    QFETCH(int, alpha);
    m_state.storePath = m_dir.filePath(QStringLiteral("%1.db").arg(QTest::currentDataTag()));
    QVERIFY(aerialtest::WriteStore(m_state.storePath,
                                   {{QStringLiteral("west_2018_1_20"),
                                     aerialtest::Png(64, qRgb(200, 180, 160), {{QPoint(3, 4), pixel}})}}));
    AerialPhotoData photo = aerialtest::DemoPhotos(m_server.DatabasePath(), QStringLiteral("1")).first();
    photo.XLL = 0;
    photo.YLL = 0;
    photo.XUR = 1000;
    photo.YUR = 500;
    photo.NumberOfResolutionLevels = 3;
    photo.BaseName = QStringLiteral("west_2018");
    photo.GetNumberofResolutionLevels();
    ZTiledMapData data(&photo);
    QVERIFY(data.IsTileMissing(20, 1));
    QVERIFY(!data.LoadTileFromStore(21, 1)); // no such row
    QVERIFY(data.LoadTileFromStore(20, 1));
    QVERIFY(!data.IsTileMissing(20, 1));
    ZMapTile* tile = data.Tile(20);
    QVERIFY(tile);
    QCOMPARE(tile->image.size(), QSize(64, 64));
    QCOMPARE(qAlpha(tile->image.pixel(3, 4)), alpha);
    QCOMPARE(qAlpha(tile->image.pixel(10, 10)), 255);
    // Tile 20 is the third of level 1 (6 rows by 12 columns, from tile 18).
    QCOMPARE(tile->x0, 2 * 1000.0 / 12);
    QCOMPARE(tile->x1, 3 * 1000.0 / 12);
    QCOMPARE(tile->y1, 500.0);
    QCOMPARE(tile->y0, 500 - 500.0 / 6);
}

void TestZTiledMapData::missingStoreNotCreated()
{
    m_state.storePath = m_dir.filePath(QStringLiteral("absent/data.db"));
    AerialPhotoData photo = m_mine.first();
    ZTiledMapData data(&photo);
    QVERIFY(!data.LoadTileFromStore(0, 0));
    QVERIFY(!QFileInfo::exists(m_state.storePath));
}

void TestZTiledMapData::downloadsFromService_data()
{
    QTest::addColumn<int>("which"); // 0: a photograph of the user's, 1: another project's
    QTest::addColumn<QString>("path"); // empty: the photograph's own
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("tile"); // -1: the last tile of the level
    QTest::addColumn<bool>("held");
    QTest::addColumn<QString>("refused"); // the service's reason, or empty
    QTest::newRow("a tile of the coarsest level") << 0 << QString() << 0 << 0 << true << QString();
    QTest::newRow("the last tile of level 1") << 0 << QString() << 1 << -1 << true << QString();
    QTest::newRow("a tile beyond the level: none") << 0 << QString() << 0 << 5000 << false << QString();
    QTest::newRow("a level beyond the pyramid: none") << 0 << QString() << 40 << 0 << false << QString();
    QTest::newRow("a path outside the files folder")
        << 0 << "../../service.db" << 0 << 0 << false << "file paths may not leave the files folder";
    QTest::newRow("a path outside the files folder by backslashes")
        << 0 << "..\\..\\service.db" << 0 << 0 << false << "file paths may not leave the files folder";
    QTest::newRow("another project's photograph")
        << 1 << QString() << 0 << 0 << false << "the aerial photo is not of a project of the user's";
}

void TestZTiledMapData::downloadsFromService()
{
    QFETCH(int, which);
    QFETCH(QString, path);
    QFETCH(int, level);
    QFETCH(int, tile);
    QFETCH(bool, held);
    QFETCH(QString, refused);
    AerialPhotoData photo = which == 0 ? m_mine.first() : m_others.first();
    if (tile < 0)
        tile = photo.firstTileOfLevel.at(level + 1) - 1;
    if (!path.isEmpty()) {
        photo.Path = path;
        photo.BaseName = AerialPhotoData::BaseNameOf(path);
    }
    // What the service answers, asked once by the client itself.
    DataServiceClient client(m_server.Endpoint());
    int size = -1;
    QByteArray content;
    const DataServiceClient::Outcome outcome = client.DownloadAerialChunk3(
        m_state.account, ZTiledMapData::TilePath(photo, level, tile), level, tile, &size, &content);
    if (!refused.isEmpty()) {
        QCOMPARE(outcome, DataServiceClient::Outcome::Failed);
        QTRY_VERIFY2_WITH_TIMEOUT(m_server.Output().contains(refused), qPrintable(m_server.Output().right(400)),
                                  10000);
    } else {
        QCOMPARE(outcome, DataServiceClient::Outcome::Ok);
        QCOMPARE(size, held ? content.size() : 0);
    }

    LogLines log;
    ZTiledMapData data(&photo);
    data.AddPending();
    QCOMPARE(data.DownloadTile(tile, level, &client), held);
    QCOMPARE(!data.IsTileMissing(tile, level), held);
    if (held) {
        ZMapTile* made = data.Tile(tile);
        QVERIFY(made);
        QCOMPARE(made->image.size(), QSize(256, 256));
        // A tile from inside the photograph: the source's fields, opaque.
        QCOMPARE(qAlpha(made->image.pixel(128, 128)), 255);
        QCOMPARE(data.Pending(), 1); // counted down where the tile is drawn
    } else {
        QCOMPARE(data.Pending(), 0);
    }
    // A refusal is a failed call: tried three times and logged once; a tile
    // that does not exist ends the tries without a line.
    QCOMPARE(log.Lines().size(), refused.isEmpty() ? 0 : 1);
}

void TestZTiledMapData::failingServiceTriesThrice_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("calls");
    QTest::addColumn<int>("lines");
    QTest::newRow("failed calls") << int(DataServiceClient::Outcome::Failed) << 3 << 1;
    QTest::newRow("an empty reply") << int(DataServiceClient::Outcome::Ok) << 1 << 0;
}

void TestZTiledMapData::failingServiceTriesThrice()
{
    QFETCH(int, answer);
    QFETCH(int, calls);
    QFETCH(int, lines);
    FailingClient client;
    client.answer = DataServiceClient::Outcome(answer);
    AerialPhotoData photo = m_mine.first();
    ZTiledMapData data(&photo);
    data.AddPending(2);
    LogLines log;
    QVERIFY(!data.DownloadTile(3, 0, &client));
    QCOMPARE(client.calls, calls);
    QCOMPARE(data.Pending(), 1);
    QCOMPARE(log.Lines().size(), lines);
    if (lines)
        QCOMPARE(log.Lines().first(), QStringLiteral("Failed to download tile 3, resolution: 0 of %1").arg(photo.Name));
}

void TestZTiledMapData::heldTileNeverReplaced()
{
    AerialPhotoData photo = m_mine.first();
    DataServiceClient client(m_server.Endpoint());
    ZTiledMapData data(&photo);
    QVERIFY(data.DownloadTile(2, 0, &client));
    ZMapTile* first = data.Tile(2);
    QVERIFY(first);
    // Asked again, level 0 too: nothing is sent and the tile on the map stays.
    FailingClient counting;
    QVERIFY(data.DownloadTile(2, 0, &counting));
    QCOMPARE(counting.calls, 0);
    QCOMPARE(data.Tile(2), first);
    QCOMPARE(data.TileCount(), 1);
}

void TestZTiledMapData::recordRoundTrip()
{
    m_state.photos = m_mine;
    AerialPhotoData listed = m_state.photos.first();
    ZTiledMapData written(&listed);
    written.Photo()->Layer = 1234;
    written.Photo()->Displayed = true;
    written.opacity = 60;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        written.Write(out);
    }
    QDataStream in(bytes);
    QString key;
    in >> key;
    QCOMPARE(key, QStringLiteral("Aerial Photo"));
    ZTiledMapData read;
    QVERIFY(read.ReadRecord(in));
    QVERIFY(in.atEnd());
    QCOMPARE(read.version, QStringLiteral("1.01"));
    QCOMPARE(read.name, listed.Name);
    QCOMPARE(read.opacity, 60.0);
    QCOMPARE(read.Photo()->UID, listed.UID);
    QCOMPARE(read.Photo()->Path, listed.Path);
    QCOMPARE(read.Photo()->Layer, 1234); // the document's
    QVERIFY(read.Photo()->Displayed);
    QCOMPARE(read.Photo()->firstTileOfLevel, listed.firstTileOfLevel);
    QCOMPARE(read.values[2], listed.XUR);
    // The layer keeps a photograph of its own, not the list's entry.
    QVERIFY(read.Photo() != &m_state.photos.first());
    m_state.photos.clear();
}

void TestZTiledMapData::shortRecordRefused()
{
    AerialPhotoData listed = m_mine.first();
    ZTiledMapData written(&listed);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        written.Write(out);
    }
    bytes.chop(2);
    QDataStream in(bytes);
    QString key;
    in >> key;
    ZTiledMapData read;
    QVERIFY(!read.ReadRecord(in));
    QCOMPARE(read.name, QStringLiteral("Aerial Photo"));
    QVERIFY(read.Photo()->UID.isEmpty());
}

QMX_TEST_MAIN(TestZTiledMapData)
#include "tst_ztiledmapdata.moc"
