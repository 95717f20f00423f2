// Saving and reopening a map document of 500 layer records and 200 raster
// rows (the opening asks the local data service for the document's database,
// as the program does), against plain SQLite doing the same work: the same tables and rows,
// the same raster copy, in one transaction; on opening the same backup copy
// and working copy. Also the backup copy alone, as a file copy and through
// SQLite's backup interface.
// Goal: at least 0.8 of plain SQLite for each pair.
#include "app/gappdata.h"
#include "app/userdata.h"
#include "data/xutility.h"
#include "data/zobjectdata.h"
#include "qmxbench.h"
#include "qmxbenchservice.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/xservicecontext.h"
#include "store/filemenu.h"
#include "store/objectstore.h"
#include "store/xdocumenttree.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {
const int kLayers = qmxbench::Size(500, 50);
const int kRasters = qmxbench::Size(200, 20);

class BenchData : public ZObjectData
{
public:
    QByteArray payload;
    void Write(QDataStream& out) override
    {
        out << typeKey << name << typeName << classTag << version;
        ZObjectData::Write(out);
        out << payload;
    }
    void Read(QDataStream& in) override
    {
        in >> name >> typeName >> classTag >> version;
        ZObjectData::Read(in);
        in >> payload;
    }
};

class BenchTree : public XDocumentTree
{
public:
    std::vector<std::unique_ptr<BenchData>> items;
    int FolderCount() const override { return 1; }
    bool IsExcludedFromDocument(int) const override { return false; }
    QList<ZObjectData*> LayerData(int) const override
    {
        QList<ZObjectData*> list;
        for (const auto& item : items)
            list << item.get();
        return list;
    }
    std::unique_ptr<ZObjectData> CreateData(const QString& typeKey) override
    {
        return typeKey == QLatin1String("Well") ? std::make_unique<BenchData>() : nullptr;
    }
    void AddItem(const QString&, std::unique_ptr<ZObjectData> data) override
    {
        items.emplace_back(static_cast<BenchData*>(data.release()));
    }
    void ClearFolders() override { items.clear(); }
};

QByteArray Payload(int i, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = 2463534242u + quint32(i);
    for (int k = 0; k < size; ++k) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[k] = char('a' + (x % 16)); // compressible, like real records
    }
    return bytes;
}

// The calls an opening makes go to the local data service as the demo user
// (the document's database name, the run-time log line of the project
// switch), installed before the application state that chains to them.
struct ServiceCalls
{
    qmxtest::DataService server;
    std::unique_ptr<DataServiceClient> client;
    bool ok = false;
    ServiceCalls()
    {
        ok = qmxbench::StartDataService(server);
        client = std::make_unique<DataServiceClient>(server.Endpoint());
        DataServiceClient* c = client.get();
        XServiceContext::SetProvider([c] {
            XServiceContext context = XServiceContext::Defaults();
            context.client = c;
            return context;
        });
    }
    ~ServiceCalls() { XServiceContext::SetProvider(nullptr); }
};

struct Fixture
{
    QTemporaryDir dir;
    ServiceCalls calls;
    GAppData app;
    BenchTree tree;
    QList<QByteArray> records;       // layer records as the document holds them
    QList<QByteArray> rasterPieces;  // raster rows, uncompressed
    QByteArray globalRecord;         // the global data record of the document
    Fixture()
    {
        app.userData->userID = 2;
        app.userData->userName = QStringLiteral("demo");
        app.userData->password = QStringLiteral("quillmere-demo");
        app.userData->databaseID = 1;
        app.userData->projectID = 1;
        app.databaseName = "Quillmere";
        app.service.stringValue = [](const QString& sql) { return XUtility::GetStringValue(sql); };
        // The project's lists are bench_projectdata's; an opening here times
        // the document itself.
        app.service.projectData = [] {};
        for (int i = 0; i < kLayers; ++i) {
            auto data = std::make_unique<BenchData>();
            data->typeKey = QStringLiteral("Well");
            data->name = QStringLiteral("layer %1").arg(i);
            data->payload = Payload(i, 4000);
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(12);
            data->Write(out);
            records << bytes;
            tree.items.push_back(std::move(data));
        }
        for (int i = 0; i < kRasters; ++i)
            rasterPieces << Payload(100000 + i, 20000);
        QDataStream out(&globalRecord, QIODevice::WriteOnly);
        out.setVersion(12);
        app.WriteGlobalData(out);
    }
    static Fixture*& Instance()
    {
        static Fixture* fixture = nullptr;
        return fixture;
    }
    static Fixture& Get() { return *Instance(); }
};

const char* const kBlobTable = "(GuidKey varchar(512) primary key, t TIMESTAMP DEFAULT CURRENT_TIMESTAMP, Data BLOB);";
const char* const kTextTable = "(GuidKey varchar(512) primary key, t TIMESTAMP DEFAULT CURRENT_TIMESTAMP, Data TEXT);";

QString DocumentPath()
{
    return Fixture::Get().dir.path() + "/bench.quill";
}

QString PlainPath()
{
    return Fixture::Get().dir.path() + "/plain.quill";
}

// The document as the program saves it, with its raster working copy.
void MakeDocument()
{
    Fixture& f = Fixture::Get();
    const QString path = DocumentPath();
    if (QFile::exists(path))
        return;
    ObjectStore store(path);
    for (int i = 0; i < kRasters; ++i)
        store.WriteBlob(QStringLiteral("raster.x_2001_1_%1_1").arg(i), f.rasterPieces[i], "tempRasters");
    FileMenu menu;
    menu.SetTree(&f.tree);
    menu.WriteDocument(path);
}

void Check(int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        std::abort();
}

void Exec(sqlite3* db, const char* sql)
{
    Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

void Insert(sqlite3_stmt* insert, const QByteArray& key, const QByteArray& value, bool blob)
{
    sqlite3_bind_text(insert, 1, key.constData(), key.size(), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, "2024-05-01T10:00:00", -1, SQLITE_STATIC);
    if (blob)
        sqlite3_bind_blob(insert, 3, value.constData(), value.size(), SQLITE_TRANSIENT);
    else
        sqlite3_bind_text(insert, 3, value.constData(), value.size(), SQLITE_TRANSIENT);
    Check(sqlite3_step(insert));
    sqlite3_reset(insert);
}

// What a save does, in plain SQLite: new tables, the version rows, the
// compressed records, the swap and the raster copy, in one transaction.
void PlainSave(const QString& path)
{
    Fixture& f = Fixture::Get();
    sqlite3* db = nullptr;
    Check(sqlite3_open(QFile::encodeName(path).constData(), &db));
    Exec(db, "PRAGMA journal_mode = DELETE; BEGIN IMMEDIATE;"
             "DROP TABLE IF EXISTS tempObjects; DROP TABLE IF EXISTS tempVersionControl;");
    Exec(db, (QByteArray("CREATE TABLE tempObjects ") + kBlobTable + "CREATE TABLE tempVersionControl " + kTextTable
              + "CREATE TABLE IF NOT EXISTS Rasters " + kBlobTable + "CREATE TABLE IF NOT EXISTS tempRasters " + kBlobTable)
                 .constData());
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO tempVersionControl VALUES(?, ?, ?)", -1, &insert, nullptr));
    Insert(insert, "Magic Number", "-1600126464", false);
    Insert(insert, "Version Number", "1.0.0", false);
    Insert(insert, "Number of Items", QByteArray::number(kLayers + 1), false);
    sqlite3_finalize(insert);
    Check(sqlite3_prepare_v2(db, "REPLACE INTO tempObjects VALUES(?, ?, ?)", -1, &insert, nullptr));
    Insert(insert, "GlobalData", qCompress(f.globalRecord), true);
    for (int i = 0; i < kLayers; ++i)
        Insert(insert, f.tree.items[i]->guid.toUtf8(), qCompress(f.records[i]), true);
    sqlite3_finalize(insert);
    Exec(db, "DROP TABLE IF EXISTS VersionControl; ALTER TABLE tempVersionControl RENAME TO VersionControl;"
             "DROP TABLE IF EXISTS Objects; ALTER TABLE tempObjects RENAME TO Objects;"
             "DELETE FROM Rasters; INSERT INTO Rasters SELECT * FROM tempRasters; COMMIT;");
    sqlite3_close(db);
}

void MakePlainDocument()
{
    Fixture& f = Fixture::Get();
    const QString path = PlainPath();
    if (QFile::exists(path))
        return;
    sqlite3* db = nullptr;
    Check(sqlite3_open(QFile::encodeName(path).constData(), &db));
    Exec(db, (QByteArray("CREATE TABLE tempRasters ") + kBlobTable).constData());
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(db, "INSERT INTO tempRasters VALUES(?, ?, ?)", -1, &insert, nullptr));
    for (int i = 0; i < kRasters; ++i)
        Insert(insert, "raster.x_2001_1_" + QByteArray::number(i) + "_1", qCompress(f.rasterPieces[i]), true);
    sqlite3_finalize(insert);
    sqlite3_close(db);
    PlainSave(path);
}

void RemoveBackups()
{
    const QDir dir(Fixture::Get().dir.path());
    for (const QString& name : dir.entryList({"*.quill.*bak*"}, QDir::Files))
        QFile::remove(dir.filePath(name));
}

void BM_DocumentSave(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    MakeDocument();
    FileMenu menu;
    menu.SetTree(&f.tree);
    for (auto _ : state) {
        if (menu.WriteDocument(DocumentPath()) != 0)
            state.SkipWithError("save failed");
    }
}

void BM_PlainSqliteSave(benchmark::State& state)
{
    MakePlainDocument();
    for (auto _ : state)
        PlainSave(PlainPath());
}

void BM_DocumentOpen(benchmark::State& state)
{
    if (!Fixture::Get().calls.ok) {
        state.SkipWithError("quillmere-dataservice did not start");
        return;
    }
    MakeDocument();
    BenchTree tree;
    FileMenu menu;
    menu.SetTree(&tree);
    for (auto _ : state) {
        tree.items.clear();
        menu.OpenDocument(DocumentPath());
        if (tree.items.size() != size_t(kLayers) || !Fixture::Get().app.documentAccessGranted)
            state.SkipWithError("open lost layers or was refused");
        state.PauseTiming();
        menu.ClearDocument();
        // Keep the backups from piling up between rounds.
        RemoveBackups();
        state.ResumeTiming();
    }
}

// What an opening does, in plain SQLite: the backup copy of the file, the
// version rows and every record read and uncompressed, and the working copy
// of the raster rows made in the file.
void BM_PlainSqliteRead(benchmark::State& state)
{
    MakePlainDocument();
    const QString path = PlainPath();
    for (auto _ : state) {
        QFile::copy(path, path + ".~bak~1");
        sqlite3* db = nullptr;
        Check(sqlite3_open(QFile::encodeName(path).constData(), &db));
        sqlite3_stmt* select = nullptr;
        qint64 total = 0;
        Check(sqlite3_prepare_v2(db, "SELECT GuidKey, Data FROM VersionControl", -1, &select, nullptr));
        while (sqlite3_step(select) == SQLITE_ROW)
            total += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 1))).size();
        sqlite3_finalize(select);
        Check(sqlite3_prepare_v2(db, "SELECT GuidKey, Data FROM Objects", -1, &select, nullptr));
        while (sqlite3_step(select) == SQLITE_ROW) {
            const QString key = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
            total += key.size() + qUncompress(static_cast<const uchar*>(sqlite3_column_blob(select, 1)),
                                              sqlite3_column_bytes(select, 1)).size();
        }
        sqlite3_finalize(select);
        Exec(db, "PRAGMA journal_mode = DELETE; BEGIN; DELETE FROM tempRasters;"
                 "INSERT INTO tempRasters SELECT * FROM Rasters; COMMIT;");
        sqlite3_close(db);
        benchmark::DoNotOptimize(total);
        state.PauseTiming();
        RemoveBackups();
        state.ResumeTiming();
    }
}

// The backup made on opening: one file copy, as the program makes it,
// against SQLite's online backup of the same document.
void BM_BackupFileCopy(benchmark::State& state)
{
    MakeDocument();
    for (auto _ : state) {
        if (!XUtility::CopyFile(DocumentPath(), DocumentPath() + ".~bak~1"))
            state.SkipWithError("copy failed");
        state.PauseTiming();
        RemoveBackups();
        state.ResumeTiming();
    }
}

void BM_BackupSqliteApi(benchmark::State& state)
{
    MakeDocument();
    for (auto _ : state) {
        sqlite3* source = nullptr;
        sqlite3* target = nullptr;
        Check(sqlite3_open_v2(QFile::encodeName(DocumentPath()).constData(), &source, SQLITE_OPEN_READONLY, nullptr));
        Check(sqlite3_open(QFile::encodeName(DocumentPath() + ".~bak~1").constData(), &target));
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
        if (!backup || sqlite3_backup_step(backup, -1) != SQLITE_DONE)
            state.SkipWithError("backup failed");
        sqlite3_backup_finish(backup);
        sqlite3_close(target);
        sqlite3_close(source);
        state.PauseTiming();
        RemoveBackups();
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK(BM_DocumentSave)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3));
BENCHMARK(BM_PlainSqliteSave)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3));
BENCHMARK(BM_DocumentOpen)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(10));
BENCHMARK(BM_PlainSqliteRead)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(10));
BENCHMARK(BM_BackupFileCopy)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(10));
BENCHMARK(BM_BackupSqliteApi)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(10));
static const bool kPairs =
    qmxbench::ComparePair("BM_DocumentSave/" + qmxbench::IterationsName(3), "BM_PlainSqliteSave/" + qmxbench::IterationsName(3))
    && qmxbench::ComparePair("BM_DocumentOpen/" + qmxbench::IterationsName(10),
                             "BM_PlainSqliteRead/" + qmxbench::IterationsName(10))
    && qmxbench::ComparePair("BM_BackupFileCopy/" + qmxbench::IterationsName(10),
                             "BM_BackupSqliteApi/" + qmxbench::IterationsName(10));

int main(int argc, char** argv)
{
    // Opening and saving remember the document in the settings file, and the
    // application state keeps its cache under HOME: away from the user's own.
    qmxtest::PrepareEnvironment(false);
    QCoreApplication app(argc, argv);
    Fixture fixture;
    Fixture::Instance() = &fixture;
    const int rc = qmxbench::Main(argc, argv);
    Fixture::Instance() = nullptr;
    return rc;
}
