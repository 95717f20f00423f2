// Saving and reopening a map document of 500 layer records and 200 raster
// rows, against writing and reading the same bytes with plain SQLite in one
// transaction.
#include "app/gappdata.h"
#include "data/zobjectdata.h"
#include "qmxbench.h"
#include "store/filemenu.h"
#include "store/objectstore.h"
#include "store/xdocumenttree.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace {
constexpr int kLayers = 500;
constexpr int kRasters = 200;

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

// The application state opens its cache under HOME: keep it out of the
// developer's own.
struct HomeIn
{
    explicit HomeIn(const QString& path) { qputenv("HOME", path.toLocal8Bit()); }
};

struct Fixture
{
    QTemporaryDir dir;
    HomeIn home{dir.path()};
    GAppData app;
    BenchTree tree;
    QList<QByteArray> records;       // layer records as the document holds them
    QList<QByteArray> rasterPieces;  // raster rows, uncompressed
    Fixture()
    {
        app.service.stringValue = [](const QString&) { return QStringLiteral("QMX_Basin"); };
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
    }
    static Fixture& Get()
    {
        static Fixture fixture;
        return fixture;
    }
};

void BM_DocumentSave(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    const QString path = f.dir.path() + "/bench.quill";
    QFile::remove(path);
    {
        ObjectStore store(path);
        for (int i = 0; i < kRasters; ++i)
            store.WriteBlob(QStringLiteral("raster.x_2001_1_%1_1").arg(i), f.rasterPieces[i], "tempRasters");
    }
    FileMenu menu;
    menu.SetTree(&f.tree);
    for (auto _ : state) {
        if (menu.WriteDocument(path) != 0)
            state.SkipWithError("save failed");
    }
}

void BM_DocumentOpen(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    const QString path = f.dir.path() + "/bench.quill";
    BenchTree tree;
    FileMenu menu;
    menu.SetTree(&tree);
    for (auto _ : state) {
        tree.items.clear();
        menu.OpenDocument(path);
        if (tree.items.size() != size_t(kLayers))
            state.SkipWithError("open lost layers");
        state.PauseTiming();
        menu.ClearDocument();
        // Keep the backups from piling up between rounds.
        for (const QString& name : QDir(f.dir.path()).entryList({"bench.quill.*bak*"}, QDir::Files))
            QFile::remove(f.dir.path() + "/" + name);
        state.ResumeTiming();
    }
}

void Check(int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        std::abort();
}

void BM_PlainSqliteSave(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    const QByteArray path = QFile::encodeName(f.dir.path() + "/plain.db");
    for (auto _ : state) {
        QFile::remove(QString::fromLocal8Bit(path));
        sqlite3* db = nullptr;
        Check(sqlite3_open(path.constData(), &db));
        Check(sqlite3_exec(db, "PRAGMA journal_mode = DELETE; BEGIN;"
                               "CREATE TABLE Objects (GuidKey varchar(512) primary key, t TIMESTAMP, Data BLOB);"
                               "CREATE TABLE Rasters (GuidKey varchar(512) primary key, t TIMESTAMP, Data BLOB);",
                           nullptr, nullptr, nullptr));
        sqlite3_stmt* insert = nullptr;
        Check(sqlite3_prepare_v2(db, "INSERT INTO Objects VALUES(?, '', ?)", -1, &insert, nullptr));
        for (int i = 0; i < kLayers; ++i) {
            const QByteArray key = QByteArray::number(i);
            const QByteArray blob = qCompress(f.records[i]);
            sqlite3_bind_text(insert, 1, key.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 2, blob.constData(), blob.size(), SQLITE_TRANSIENT);
            Check(sqlite3_step(insert));
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        Check(sqlite3_prepare_v2(db, "INSERT INTO Rasters VALUES(?, '', ?)", -1, &insert, nullptr));
        for (int i = 0; i < kRasters; ++i) {
            const QByteArray key = QByteArray::number(i);
            const QByteArray blob = qCompress(f.rasterPieces[i]);
            sqlite3_bind_text(insert, 1, key.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 2, blob.constData(), blob.size(), SQLITE_TRANSIENT);
            Check(sqlite3_step(insert));
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        Check(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr));
        sqlite3_close(db);
    }
}

void BM_PlainSqliteRead(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    const QByteArray path = QFile::encodeName(f.dir.path() + "/plain.db");
    for (auto _ : state) {
        sqlite3* db = nullptr;
        Check(sqlite3_open(path.constData(), &db));
        sqlite3_stmt* select = nullptr;
        Check(sqlite3_prepare_v2(db, "SELECT Data FROM Objects", -1, &select, nullptr));
        qint64 total = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            const QByteArray blob(static_cast<const char*>(sqlite3_column_blob(select, 0)), sqlite3_column_bytes(select, 0));
            total += qUncompress(blob).size();
        }
        sqlite3_finalize(select);
        // Opening a document makes the working copy of its raster rows.
        Check(sqlite3_exec(db, "BEGIN; CREATE TEMP TABLE w AS SELECT * FROM Rasters; COMMIT;", nullptr, nullptr, nullptr));
        sqlite3_close(db);
        benchmark::DoNotOptimize(total);
    }
}
} // namespace

BENCHMARK(BM_DocumentSave)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainSqliteSave)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DocumentOpen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainSqliteRead)->Unit(benchmark::kMillisecond)->Iterations(3);
static const bool kPairs = qmxbench::ComparePair("BM_DocumentSave/iterations:3", "BM_PlainSqliteSave/iterations:3")
                          && qmxbench::ComparePair("BM_DocumentOpen/iterations:3", "BM_PlainSqliteRead/iterations:3");

int main(int argc, char** argv)
{
    // Opening and saving remember the document in the settings file: keep
    // that away from the user's own.
    static QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    return qmxbench::Main(argc, argv);
}
