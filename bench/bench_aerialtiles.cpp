// Aerial-photo tiles. (a) 2,000 tiles read from a local tile store "data.db"
// into an aerial layer's tiles (the row, the uncompress, the image decode
// and the colour key) against plain sqlite3 reads with zlib's uncompress and
// QImage::loadFromData of the same rows; goal: at most 1.25 times the plain
// path. (b) 500 tiles downloaded from the local data service through the
// five download threads against one plain client of the SOAP proxy fetching
// and decoding the same tiles one after the other; goal: at least twice the
// plain client's rate. The SOAP operation carries the image as base64 in an
// envelope, so (b) also prints the floor: each required stage once, plainly,
// on one thread and timed apart (the service's file read, the base64 encode,
// the envelope write, the envelope parse, the base64 decode, the image
// decode, the colour key); goal: the threads' CPU time per tile at most 1.3
// times the floor. The threads hold every tile they decode, which the
// floor's decode stage does not: the floor is printed again with its tiles
// held (new memory for each tile's pixels), the floor of that work. Both
// download sides print their CPU per tile and the service's while it serves
// them: with the service on the same two cores, the threads' rate is at most
// the plain client's time per tile over half of theirs and the service's
// CPU per tile.
#include "qmxbench.h"
#include "qmxbenchservice.h"
#include "qmxsqlite.h"
#include "qmxtest.h"

#include "layers/basemaps/tiledmapdownloads.h"
#include "layers/basemaps/xbasemapsstate.h"
#include "layers/basemaps/zmaptile.h"
#include "layers/basemaps/ztiledmapdata.h"
#include "service/aerialphotodata.h"
#include "service/dataservice2soapproxy.h"
#include "service/dataserviceclient.h"
#include "service/xservicecontext.h"

#include "soapH.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>
#include <zlib.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

namespace {

const int kDemoUserID = 2; // "demo", a member of the first project
const int kReads = qmxbench::Size(2000, 100);
const int kDownloads = qmxbench::Size(500, 20);

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

class BenchState : public XBaseMapsState
{
public:
    BenchState() { m_previous = XBaseMapsState::Install(this); }
    ~BenchState() override { XBaseMapsState::Install(m_previous); }
    TiledMapDownloads* TileDownloads() override { return downloads; }
    QString AerialTileStorePath() const override { return storePath; }
    QByteArray AerialServiceEndpoint() const override { return endpoint; }
    DataServiceAccount ServiceAccount() const override { return account; }

    TiledMapDownloads* downloads = nullptr;
    QString storePath;
    QByteArray endpoint;
    DataServiceAccount account;

private:
    XBaseMapsState* m_previous = nullptr;
};

// A photograph-like tile: fields with a little noise, and a black frame
// the colour key takes out.
QByteArray TilePng(int seed)
{
    QImage image(256, 256, QImage::Format_RGB32);
    QRandomGenerator rng{quint32(seed)};
    image.fill(QColor(100, 130, 80));
    QPainter painter(&image);
    for (int y = 0; y < 256; y += 32)
        for (int x = 0; x < 256; x += 32)
            painter.fillRect(x, y, 30, 30, QColor(60 + int(rng.bounded(90)), 100 + int(rng.bounded(80)), 60));
    painter.fillRect(0, 0, 256, 6, Qt::black);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct Store
{
    QTemporaryDir dir;
    QString path;
    AerialPhotoData photo;
    bool ok = false;

    Store()
    {
        path = dir.filePath(QStringLiteral("data.db"));
        photo.Name = QStringLiteral("Bench photo");
        photo.Path = QStringLiteral("aerials/bench_2020.ecw");
        photo.BaseName = QStringLiteral("bench_2020");
        photo.XUR = 4000;
        photo.YUR = 3000;
        photo.NumberOfResolutionLevels = 5;
        photo.GetNumberofResolutionLevels();
        sqlite3* db = nullptr;
        if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
            return;
        sqlite3_exec(db, "CREATE TABLE Objects (GuidKey varchar(512) primary key, t TIMESTAMP DEFAULT "
                         "CURRENT_TIMESTAMP, Data BLOB); BEGIN",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Objects (GuidKey, Data) VALUES (?1, ?2)", -1, &insert, nullptr);
        ok = insert != nullptr;
        for (int i = 0; ok && i < kReads; ++i) {
            const QByteArray key = Key(i).toUtf8();
            const QByteArray packed = qCompress(TilePng(i % 50));
            sqlite3_bind_text(insert, 1, key.constData(), key.size(), SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 2, packed.constData(), packed.size(), SQLITE_TRANSIENT);
            ok = sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // Tiles of level 4 of the photograph.
    int Tile(int i) const { return photo.firstTileOfLevel.at(4) + i; }
    QString Key(int i) const { return QStringLiteral("%1_4_%2").arg(photo.BaseName).arg(Tile(i)); }
};

Store& TheStore()
{
    static Store store;
    return store;
}

void BM_OursStoreReads(benchmark::State& state)
{
    Store& store = TheStore();
    BenchState bench;
    bench.storePath = store.path;
    int held = 0;
    for (auto _ : state) {
        ZTiledMapData data(&store.photo);
        for (int i = 0; i < kReads; ++i)
            data.LoadTileFromStore(store.Tile(i), 4);
        held = data.TileCount();
        if (!store.ok || held != kReads) {
            state.SkipWithError("the store gave fewer tiles than it holds");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * held);
}

// The plain path: one prepared statement, zlib's uncompress of the bytes
// after the stored length, and the image decoded.
void BM_PlainStoreReads(benchmark::State& state)
{
    Store& store = TheStore();
    int decoded = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(store.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* read = nullptr;
        sqlite3_prepare_v2(db, "SELECT Data FROM Objects WHERE GuidKey = ?1", -1, &read, nullptr);
        std::vector<QImage> images;
        images.reserve(size_t(kReads));
        for (int i = 0; i < kReads && read; ++i) {
            const QByteArray key = store.Key(i).toUtf8();
            sqlite3_bind_text(read, 1, key.constData(), key.size(), SQLITE_TRANSIENT);
            if (sqlite3_step(read) == SQLITE_ROW) {
                const auto* blob = static_cast<const unsigned char*>(sqlite3_column_blob(read, 0));
                const int size = sqlite3_column_bytes(read, 0);
                uLongf length = (uLongf(blob[0]) << 24) | (uLongf(blob[1]) << 16) | (uLongf(blob[2]) << 8) | blob[3];
                QByteArray bytes(int(length), Qt::Uninitialized);
                if (uncompress(reinterpret_cast<Bytef*>(bytes.data()), &length, blob + 4, uLong(size - 4)) == Z_OK) {
                    QImage image;
                    if (image.loadFromData(bytes))
                        images.push_back(image);
                }
            }
            sqlite3_reset(read);
        }
        sqlite3_finalize(read);
        sqlite3_close(db);
        decoded = int(images.size());
        if (decoded != kReads) {
            state.SkipWithError("the plain reads decoded fewer tiles");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * decoded);
}

// --- Downloads from the local data service ----------------------------------

// CPU seconds per tile: the threads' (this program's) and the floor's.
double g_oursCpuPerTile = 0;
// The plain client's, and the service's while each side downloads.
double g_plainCpuPerTile = 0;
double g_oursServicePerTile = 0;
double g_plainServicePerTile = 0;
double g_floorPerTile = 0;
// The same floor with every decoded tile held until the last is done, as
// the threads hold theirs in the layer's table: each tile's pixels are new
// memory the first time they are written.
double g_heldFloorPerTile = 0;

struct Service
{
    qmxtest::DataService server;
    AerialPhotoData photo;
    DataServiceAccount account;
    QList<int> tiles;
    bool ok = false;

    Service()
    {
        if (!qmxbench::StartDataService(server))
            return;
        const XServiceContext defaults = XServiceContext::Defaults();
        account.userName = defaults.serviceUserName;
        account.password = defaults.servicePassword;
        account.userID = kDemoUserID;
        account.databaseName = "Quillmere";
        // The demo's first photograph of the first project, its first tiles
        // of the finest level drawn.
        const QList<QVariantList> rows =
            qmxtest::SqliteFile(server.DatabasePath())
                .Rows(QStringLiteral("SELECT a.Name, a.Path || CASE WHEN trim(coalesce(a.Subfolder, '')) = '' THEN '' "
                                     "ELSE a.Subfolder || '/' END || a.Filename, abs(a.XUR - a.XLL), "
                                     "abs(a.YUR - a.YLL), a.NumberOfResolutionLevels FROM AerialPhoto AS a JOIN "
                                     "ProjectAerialPhoto AS pa ON pa.AerialPhotoID = a.AerialPhotoID WHERE "
                                     "pa.ProjectID = 1 AND a.NumberOfResolutionLevels >= 4 ORDER BY a.AerialPhotoID"));
        if (rows.isEmpty())
            return;
        photo.Name = rows[0][0].toString();
        photo.Path = rows[0][1].toString();
        photo.BaseName = AerialPhotoData::BaseNameOf(photo.Path);
        photo.XUR = rows[0][2].toDouble();
        photo.YUR = rows[0][3].toDouble();
        photo.NumberOfResolutionLevels = rows[0][4].toDouble();
        photo.GetNumberofResolutionLevels();
        const int level = photo.GetLevelCount() - 1;
        for (int i = 0; i < kDownloads && photo.firstTileOfLevel.at(level) + i < photo.firstTileOfLevel.at(level + 1);
             ++i)
            tiles << photo.firstTileOfLevel.at(level) + i;
        // The service cuts each tile from its photograph at the first
        // request and keeps it: cut them before anything is timed.
        DataServiceClient client(server.Endpoint());
        ok = tiles.size() == kDownloads;
        for (int tile : qAsConst(tiles)) {
            int size = 0;
            QByteArray content;
            ok = ok
                 && client.DownloadAerialChunk3(account, ZTiledMapData::TilePath(photo, level, tile), level, tile,
                                                &size, &content)
                        == DataServiceClient::Outcome::Ok
                 && size > 0;
        }
    }
    int Level() const { return photo.GetLevelCount() - 1; }
    double ServiceCpuSeconds() { return qmxbench::ProcessCpuSeconds(server.Process().processId()); }
    QString TileFile(int tile) const
    {
        return server.FilesFolder() + QLatin1Char('/') + ZTiledMapData::TilePath(photo, Level(), tile);
    }
};

Service& TheService()
{
    static Service service;
    return service;
}

void BM_OursThreadDownloads(benchmark::State& state)
{
    Service& service = TheService();
    BenchState bench;
    bench.endpoint = service.server.Endpoint();
    bench.account = service.account;
    TiledMapDownloads downloads;
    bench.downloads = &downloads;
    int held = 0;
    double cpu = 0, serviceCpu = 0;
    for (auto _ : state) {
        if (!service.ok) {
            state.SkipWithError("the service gave no tiles");
            break;
        }
        const double serviceBefore = service.ServiceCpuSeconds();
        const double before = CpuSeconds();
        ZTiledMapData data(&service.photo);
        for (int tile : qAsConst(service.tiles))
            downloads.RequestTile(&data, tile, service.Level());
        downloads.WaitForThreads();
        cpu += CpuSeconds() - before;
        serviceCpu += service.ServiceCpuSeconds() - serviceBefore;
        held = data.TileCount();
        if (held != service.tiles.size()) {
            state.SkipWithError("the threads brought fewer tiles than asked");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * held);
    if (state.iterations() > 0 && held > 0) {
        g_oursCpuPerTile = cpu / double(state.iterations()) / held;
        g_oursServicePerTile = serviceCpu / double(state.iterations()) / held;
        state.counters["cpu_ms_per_tile"] = g_oursCpuPerTile * 1e3;
        state.counters["service_ms_per_tile"] = g_oursServicePerTile * 1e3;
    }
}

// The plain way: one client of the SOAP proxy, one request after the
// other, each reply's image decoded.
void BM_PlainSoapDownloads(benchmark::State& state)
{
    Service& service = TheService();
    int decoded = 0;
    double cpu = 0, serviceCpu = 0;
    for (auto _ : state) {
        const double serviceBefore = service.ServiceCpuSeconds();
        const double before = CpuSeconds();
        // The proxy points at the endpoint's text without copying it.
        const QByteArray endpoint = service.server.Endpoint();
        DataService2SoapProxy proxy(endpoint.constData());
        QByteArray fromPath;
        decoded = 0;
        for (int tile : qAsConst(service.tiles)) {
            fromPath = ZTiledMapData::TilePath(service.photo, service.Level(), tile).toUtf8();
            _ns1__DownloadAerialChunk3 request;
            request.soap_default(&proxy);
            request.fromPath = fromPath.data();
            request.resolutionlevel = service.Level();
            request.tilenumber = tile;
            request.UserName = const_cast<char*>(service.account.userName.constData());
            request.Password = const_cast<char*>(service.account.password.constData());
            request.UserID = service.account.userID;
            request.databaseName = const_cast<char*>(service.account.databaseName.constData());
            _ns1__DownloadAerialChunk3Response response;
            response.soap_default(&proxy);
            if (proxy.DownloadAerialChunk3(&request, response) == SOAP_OK && response.DownloadAerialChunk3Result
                && response.DownloadAerialChunk3Result->chunkContent) {
                const xsd__base64Binary* content = response.DownloadAerialChunk3Result->chunkContent;
                QImage image;
                if (image.loadFromData(content->__ptr, content->__size))
                    ++decoded;
            }
            proxy.destroy();
        }
        cpu += CpuSeconds() - before;
        serviceCpu += service.ServiceCpuSeconds() - serviceBefore;
        if (decoded != service.tiles.size()) {
            state.SkipWithError("the plain client decoded fewer tiles");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * decoded);
    if (state.iterations() > 0 && decoded > 0) {
        g_plainCpuPerTile = cpu / double(state.iterations()) / decoded;
        g_plainServicePerTile = serviceCpu / double(state.iterations()) / decoded;
        state.counters["cpu_ms_per_tile"] = g_plainCpuPerTile * 1e3;
        state.counters["service_ms_per_tile"] = g_plainServicePerTile * 1e3;
    }
}

// The floor of one tile's way: each stage once, plainly, on this thread,
// timed apart in CPU time.
void DownloadFloor(benchmark::State& state, bool hold)
{
    Service& service = TheService();
    double read = 0, encode = 0, write = 0, parse = 0, decode = 0, image = 0, key = 0;
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://"
                            "schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body><DownloadAerialChunk3Response><Down"
                            "loadAerialChunk3Result><chunkSize>0</chunkSize><chunkContent>";
    const QByteArray tail = "</chunkContent></DownloadAerialChunk3Result></DownloadAerialChunk3Response></SOAP-ENV:Body>"
                            "</SOAP-ENV:Envelope>";
    for (auto _ : state) {
        if (!service.ok) {
            state.SkipWithError("the service gave no tiles");
            break;
        }
        double total = 0;
        int made = 0;
        std::vector<QImage> held;
        held.reserve(size_t(hold ? service.tiles.size() : 0));
        for (int tile : qAsConst(service.tiles)) {
            double t = ThreadCpuSeconds();
            const auto lap = [&t](double& into) {
                const double now = ThreadCpuSeconds();
                into += now - t;
                t = now;
            };
            QFile file(service.TileFile(tile));
            file.open(QIODevice::ReadOnly);
            const QByteArray bytes = file.readAll();
            lap(read);
            const QByteArray base64 = bytes.toBase64();
            lap(encode);
            QByteArray envelope;
            envelope.reserve(head.size() + base64.size() + tail.size());
            envelope.append(head).append(base64).append(tail);
            lap(write);
            const int from = envelope.indexOf("<chunkContent>") + 14;
            const int to = envelope.indexOf("</chunkContent>", from);
            const QByteArray text = envelope.mid(from, to - from);
            lap(parse);
            const QByteArray raw = QByteArray::fromBase64(text);
            lap(decode);
            QImage decoded;
            decoded.loadFromData(raw);
            lap(image);
            // Keyed in place: the decoded picture is not used again.
            const QImage keyed = ZMapTile::Keyed(std::move(decoded));
            lap(key);
            made += keyed.isNull() ? 0 : 1;
            if (hold)
                held.push_back(keyed);
        }
        total = read + encode + write + parse + decode + image + key;
        state.SetIterationTime(total);
        const double n = double(service.tiles.size());
        state.counters["read_us"] = read / n * 1e6;
        state.counters["b64enc_us"] = encode / n * 1e6;
        state.counters["envwrite_us"] = write / n * 1e6;
        state.counters["envparse_us"] = parse / n * 1e6;
        state.counters["b64dec_us"] = decode / n * 1e6;
        state.counters["decode_us"] = image / n * 1e6;
        state.counters["key_us"] = key / n * 1e6;
        (hold ? g_heldFloorPerTile : g_floorPerTile) = total / n;
        read = encode = write = parse = decode = image = key = 0;
        if (made != service.tiles.size()) {
            state.SkipWithError("a stage of the floor failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * service.tiles.size());
}

void BM_DownloadFloor(benchmark::State& state)
{
    DownloadFloor(state, false);
}

void BM_DownloadFloorTilesHeld(benchmark::State& state)
{
    DownloadFloor(state, true);
}

} // namespace

BENCHMARK(BM_OursStoreReads)->Iterations(qmxbench::Iterations(5))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainStoreReads)->Iterations(qmxbench::Iterations(5))->Unit(benchmark::kMillisecond);
// Wall time decides the rate; CPU time counts every thread of this program
// (the service's is its own).
BENCHMARK(BM_DownloadFloor)->Iterations(qmxbench::Iterations(3))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownloadFloorTilesHeld)
    ->Iterations(qmxbench::Iterations(3))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursThreadDownloads)
    ->Iterations(qmxbench::Iterations(3))
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSoapDownloads)
    ->Iterations(qmxbench::Iterations(3))
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
static const bool qmx_bench_pair_reads =
    qmxbench::ComparePair("BM_OursStoreReads/" + qmxbench::IterationsName(5),
                          "BM_PlainStoreReads/" + qmxbench::IterationsName(5));
static const bool qmx_bench_pair_downloads = qmxbench::CompareCpuPair(
    "BM_OursThreadDownloads/" + qmxbench::IterationsName(3) + "/process_time/real_time",
    "BM_PlainSoapDownloads/" + qmxbench::IterationsName(3) + "/process_time/real_time");

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rc = qmxbench::Main(argc, argv);
    if (g_floorPerTile > 0 && g_oursCpuPerTile > 0)
        std::printf("tile downloads: the threads' CPU %.3f ms per tile, the floor %.3f ms per tile: %.2f times the "
                    "floor (goal at most 1.3)\n",
                    g_oursCpuPerTile * 1e3, g_floorPerTile * 1e3, g_oursCpuPerTile / g_floorPerTile);
    if (g_oursCpuPerTile > 0 && g_plainCpuPerTile > 0)
        std::printf("tile downloads: CPU per tile, the threads %.3f ms and the service %.3f ms; the plain client "
                    "%.3f ms and the service %.3f ms\n",
                    g_oursCpuPerTile * 1e3, g_oursServicePerTile * 1e3, g_plainCpuPerTile * 1e3,
                    g_plainServicePerTile * 1e3);
    if (g_heldFloorPerTile > 0 && g_oursCpuPerTile > 0)
        std::printf("tile downloads: the floor with the tiles held %.3f ms per tile: the threads' CPU %.2f times it\n",
                    g_heldFloorPerTile * 1e3, g_oursCpuPerTile / g_heldFloorPerTile);
    return rc;
}
