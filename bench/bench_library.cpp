// The project library: (a) a library of 10,000 files loaded through the
// local data service (the count and ten pages of 1000) into the library's
// model, against the same rows read by plain SQLite from the service's
// database file; beside them the floor the SOAP operation allows, each
// required stage once, plainly, timed apart (the query, the reply envelope
// written, its parse into records, the model fill). Goal: at most 1.3 times
// the floor. (b) The table sorted by size through the library's proxy,
// against a QStandardItemModel of the same cells sorted through a
// QSortFilterProxyModel by the byte counts. Goal: at most 1.5 times.
#include "qmxbench.h"
#include "qmxbenchservice.h"
#include "qmxsqlite.h"
#include "qmxtest.h"

#include "layers/library/librarymodel.h"
#include "layers/library/xlibraryproxymodel.h"
#include "layers/library/xlibrarystate.h"
#include "service/dataserviceclient.h"
#include "service/dbreferencefiletable.h"
#include "service/retrievercontext.h"
#include "service/xservicecontext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

const int kDemoUserID = 2;    // "demo", a member of both projects
const int kProject = 2;       // its library is filled here
const int kFiles = qmxbench::Size(10000, 500);

// One library file as plain SQLite returns it. The order of the members matters, because ReadRows
// fills the struct by position.
struct Row
{
    qint64 id, type, provider, size;
    QString path, description, name;
};

// ReadRows takes these columns by index, so a change of order here needs the same change there.
// The path is the type's folder followed by the stored name; coalesce keeps one missing half from
// turning the whole path NULL, and the LEFT JOIN keeps files whose type has no row. The literal
// ProjectID 2 has to stay equal to kProject.
const char* const kQuery =
    "SELECT rf.ReferenceFileID, rf.FileTypeID, rf.FileProviderID, coalesce(rft.Path, '') || "
    "coalesce(rf.StoredFileName, ''), rf.Description, rf.FileName, rf.FileSize FROM ReferenceFile AS rf JOIN "
    "ProjectReferenceFile AS p ON p.ReferenceFileID = rf.ReferenceFileID LEFT JOIN ReferenceFileType AS rft ON "
    "rft.FileTypeID = rf.FileTypeID WHERE p.ProjectID = 2 ORDER BY rf.ReferenceFileID";

// Owns the running data service, fills the second project's library and points the layers' global
// contexts at it for as long as it lives. Members are destroyed in reverse order, so the client
// goes before the server it talks to.
struct Service
{
    qmxtest::DataService server;
    std::unique_ptr<DataServiceClient> client;
    XLibraryState state;
    // True only once the server runs and the library is filled; every benchmark that needs the
    // service checks it through Ready.
    bool ok = false;

    Service()
    {
        ok = qmxbench::StartDataService(server);
        if (!ok)
            return;
        // The second project's library: kFiles notes of three types.
        qmxtest::SqliteFile db(server.DatabasePath());
        // One transaction adds kFiles rows with IDs from 2000001 up, then links every ID above
        // 2000000 to project 2. Types run over 11 to 13, providers over 1 to 6. Sizes are spread
        // out of order: i = 1 gives 7919, i = 379 gives 3001301 % 3000000 = 1301. Only %1 is a
        // place marker for arg(); the modulo signs are followed by a space and stay as they are.
        ok = db.Exec(QStringLiteral(
                         "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                         "INSERT INTO ReferenceFile (ReferenceFileID, FileName, StoredFileName, FileTypeID, "
                         "FileProviderID, Description, CreateDate, FileSize) SELECT 2000000 + i, 'Bench note ' || i "
                         "|| '.txt', 'bench_' || i || '.txt', 11 + i % 3, 1 + i % 6, 'Bench description ' || i, "
                         "'2015-01-01 10:00:00', (i * 7919) % 3000000 FROM n; INSERT INTO ProjectReferenceFile "
                         "(ProjectID, ReferenceFileID) SELECT 2, ReferenceFileID FROM ReferenceFile WHERE "
                         "ReferenceFileID > 2000000; COMMIT;")
                         .arg(kFiles));
        if (!ok) {
            std::fprintf(stderr, "%s\n", qPrintable(db.LastError()));
            return;
        }
        client = std::make_unique<DataServiceClient>(server.Endpoint());
        // The provider captures this bare pointer, so it must be withdrawn before the client is
        // destroyed; the destructor sees to that.
        DataServiceClient* c = client.get();
        XServiceContext::SetProvider([c] {
            XServiceContext context = XServiceContext::Defaults();
            context.userID = kDemoUserID;
            context.databaseName = "Quillmere";
            context.client = c;
            return context;
        });
        RetrieverContext::SetProvider([] { return RetrieverContext::Defaults(); });
        state.projectID = kProject;
        XLibraryState::Install(&state);
    }
    // The body runs before any member is destroyed, so no global still refers to the client or the
    // state when they go. It also runs after an early return from the constructor.
    ~Service()
    {
        XLibraryState::Install(nullptr);
        RetrieverContext::SetProvider(nullptr);
        XServiceContext::SetProvider(nullptr);
    }
};

// Points at the local object in main, and is set only while the benchmarks run.
Service* g_service = nullptr;

// Returns false after marking the benchmark as skipped; the caller must then return without
// entering its timing loop. It also fails when filling the library failed, in which case the SQL
// error is on stderr.
bool Ready(benchmark::State& state)
{
    if (g_service && g_service->ok)
        return true;
    state.SkipWithError("quillmere-dataservice did not start");
    return false;
}

// Opens, queries and closes the database on each call, so that all of it is timed. A failed open
// or prepare gives an empty list, and a failed step ends the list early; callers notice either by
// comparing the count with kFiles.
QVector<Row> ReadRows(const QString& file)
{
    QVector<Row> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed too.
        sqlite3_close(db);
        return rows;
    }
    // Waits up to 60 seconds for a lock held by another connection, such as the service's, instead
    // of failing at once.
    sqlite3_busy_timeout(db, 60000);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, kQuery, -1, &st, nullptr) == SQLITE_OK) {
        // The column's bytes are valid only until the next step, so they are copied into a QString
        // here. A NULL column gives an empty string.
        const auto text = [&](int c) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                     sqlite3_column_bytes(st, c));
        };
        while (sqlite3_step(st) == SQLITE_ROW)
            rows.append({sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1), sqlite3_column_int64(st, 2),
                         sqlite3_column_int64(st, 6), text(3), text(4), text(5)});
    }
    // The statement must go before the connection, which sqlite3_close refuses to close while
    // statements are open. After a failed prepare st is null, which finalize ignores.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

void BM_OursLoadLibrary(benchmark::State& state)
{
    if (!Ready(state))
        return;
    int rows = 0;
    for (auto _ : state) {
        // A new model in each pass makes every load start from nothing; its construction and
        // destruction are timed with it.
        LibraryModel model(nullptr);
        model.maxRecords = 10000;
        model.LoadData();
        rows = model.rowCount();
    }
    // Checks the last pass only, outside the timing. A short load would otherwise look like a fast
    // one.
    if (rows != kFiles)
        state.SkipWithError("the library's model did not receive every file");
    state.counters["files"] = rows;
}

void BM_PlainSqliteRows(benchmark::State& state)
{
    if (!Ready(state))
        return;
    int rows = 0;
    for (auto _ : state)
        rows = ReadRows(g_service->server.DatabasePath()).size();
    if (rows != kFiles)
        state.SkipWithError("SQLite read no files");
}

// The floor: the query, the SOAP reply of the ten pages written and parsed
// back into records, the model filled; each once, timed apart.
void BM_Floor(benchmark::State& state)
{
    if (!Ready(state))
        return;
    // Each pass overwrites these, so the counters and the printed line show the last pass, while
    // the benchmark's own time covers all passes.
    double query = 0, write = 0, parse = 0, fill = 0;
    int parsed = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const QVector<Row> rows = ReadRows(g_service->server.DatabasePath());
        // Nanoseconds to milliseconds: 2,500,000 ns becomes 2.5. The clock restarts after each
        // reading, so no stage includes the one before.
        query = clock.nsecsElapsed() * 1e-6;
        clock.restart();
        QVector<QByteArray> pages;
        // 10,000 rows give pages starting at 0, 1000, up to 9000; qMin below cuts a last page that
        // is not full.
        for (int from = 0; from < rows.size(); from += 1000) {
            QByteArray page;
            QXmlStreamWriter out(&page);
            out.writeStartDocument();
            out.writeStartElement(QStringLiteral("Envelope"));
            out.writeStartElement(QStringLiteral("GetReferenceFiles4Result"));
            for (int i = from; i < qMin(rows.size(), from + 1000); ++i) {
                const Row& r = rows[i];
                out.writeStartElement(QStringLiteral("referenceFile"));
                out.writeTextElement(QStringLiteral("ReferenceFileID"), QString::number(r.id));
                out.writeTextElement(QStringLiteral("FileTypeID"), QString::number(r.type));
                out.writeTextElement(QStringLiteral("ProviderID"), QString::number(r.provider));
                out.writeTextElement(QStringLiteral("fileSize"), QString::number(r.size));
                out.writeTextElement(QStringLiteral("path"), r.path);
                out.writeTextElement(QStringLiteral("originalFilename"), r.name);
                // Must stay the last field written: the parser takes a record as complete when it
                // reads the description.
                out.writeTextElement(QStringLiteral("description"), r.description);
                out.writeEndElement();
            }
            // Also closes the result and envelope elements, which are still open here.
            out.writeEndDocument();
            pages.append(page);
        }
        write = clock.nsecsElapsed() * 1e-6;
        clock.restart();
        QVector<ZReferenceFile> files;
        files.reserve(rows.size());
        for (const QByteArray& page : qAsConst(pages)) {
            QXmlStreamReader in(page);
            // Kept outside the token loop because one record's fields arrive over several
            // elements.
            ZReferenceFile f;
            while (!in.atEnd()) {
                // End tags, text and the document start carry nothing needed here. A malformed
                // page also ends the loop, since atEnd() turns true on an error, and the lost
                // records show up in the final count.
                if (in.readNext() != QXmlStreamReader::StartElement)
                    continue;
                const auto name = in.name();
                if (name == QLatin1String("referenceFile")) {
                    // Starts from a blank record so that no field is carried over from the
                    // previous one.
                    f = ZReferenceFile();
                } else if (name == QLatin1String("ReferenceFileID")) {
                    f.ReferenceFileID = in.readElementText().toInt();
                } else if (name == QLatin1String("FileTypeID")) {
                    f.FileTypeID = in.readElementText().toInt();
                } else if (name == QLatin1String("ProviderID")) {
                    f.ProviderID = in.readElementText().toInt();
                } else if (name == QLatin1String("fileSize")) {
                    f.fileSize = in.readElementText().toLongLong();
                } else if (name == QLatin1String("path")) {
                    f.path = in.readElementText();
                } else if (name == QLatin1String("originalFilename")) {
                    f.originalFilename = in.readElementText();
                } else if (name == QLatin1String("description")) {
                    f.description = in.readElementText();
                    // The description closes the record, relying on the order in which the writer
                    // above puts out the fields.
                    files.append(f);
                }
            }
        }
        parse = clock.nsecsElapsed() * 1e-6;
        clock.restart();
        // Construction and column setup count towards the fill stage.
        LibraryModel model(nullptr);
        model.SetupColumns();
        model.Fill(&files, nullptr);
        fill = clock.nsecsElapsed() * 1e-6;
        parsed = model.rowCount();
    }
    // A loss in any stage, from the query to the fill, ends up in this one count.
    if (parsed != kFiles)
        state.SkipWithError("the floor's stages lost files");
    state.counters["query_ms"] = query;
    state.counters["envelope_write_ms"] = write;
    state.counters["parse_ms"] = parse;
    state.counters["model_fill_ms"] = fill;
    std::printf("floor of %d files: query %.1f ms, envelope write %.1f ms, parse %.1f ms, model fill %.1f ms, "
                "total %.1f ms\n",
                kFiles, query, write, parse, fill, query + write + parse + fill);
}

// Uses the formulas of the database rows but counts from 0, so file 0 has size 0. No other file
// does: 7919 shares no factor with 3000000, and kFiles is far below that. Both sort benchmarks
// rely on this single smallest value for their check.
QVector<ZReferenceFile> SortFiles()
{
    QVector<ZReferenceFile> files(kFiles);
    for (int i = 0; i < kFiles; ++i) {
        files[i].FileTypeID = 11 + i % 3;
        files[i].originalFilename = QStringLiteral("Bench note %1.txt").arg(i);
        files[i].fileSize = (qint64(i) * 7919) % 3000000;
        files[i].description = QStringLiteral("Bench description %1").arg(i);
        files[i].path = QStringLiteral("notes/bench_%1.txt").arg(i);
        files[i].ProviderID = 1 + i % 6;
    }
    return files;
}

void BM_OursSortBySize(benchmark::State& state)
{
    // The model is filled once, outside the timing; only the proxy and its sort are measured.
    QVector<ZReferenceFile> files = SortFiles();
    LibraryModel model(nullptr);
    model.SetupColumns();
    model.Fill(&files, nullptr);
    // Starts at -1 so that a sort that never ran cannot pass the check for 0.
    qint64 first = -1;
    for (auto _ : state) {
        XLibraryProxyModel proxy;
        proxy.setSourceModel(&model);
        proxy.sort(LibraryModel::FileSize, Qt::AscendingOrder);
        first = proxy.index(0, LibraryModel::FileSize).data(Qt::EditRole).toLongLong();
    }
    if (model.rowCount() != kFiles || first != 0)
        state.SkipWithError("the library's sort did not put the smallest first");
}

void BM_PlainSortBySize(benchmark::State& state)
{
    const QVector<ZReferenceFile> files = SortFiles();
    QStandardItemModel model(files.size(), LibraryModel::ColumnCount);
    for (int r = 0; r < files.size(); ++r) {
        const ZReferenceFile& f = files[r];
        model.setItem(r, 0, new QStandardItem(QString::number(f.FileTypeID)));
        model.setItem(r, 1, new QStandardItem(f.originalFilename));
        // The cell shows the size as text, while the byte count goes under UserRole for sorting.
        // Compared as text, 10000 would come before 9.
        auto* size = new QStandardItem(LibraryModel::SizeText(f.fileSize));
        size->setData(f.fileSize, Qt::UserRole);
        model.setItem(r, 2, size);
        model.setItem(r, 3, new QStandardItem(f.description));
        model.setItem(r, 4, new QStandardItem(f.path));
        model.setItem(r, 5, new QStandardItem(QString::number(f.ProviderID)));
    }
    qint64 first = -1;
    for (auto _ : state) {
        QSortFilterProxyModel proxy;
        // Set before the source model and the sort, so that the rows are ordered once, by byte
        // count.
        proxy.setSortRole(Qt::UserRole);
        proxy.setSourceModel(&model);
        proxy.sort(2, Qt::AscendingOrder);
        // QSortFilterProxyModel builds its row mapping on first use, so reading a cell keeps the
        // actual sorting inside the timed loop.
        first = proxy.index(0, 2).data(Qt::UserRole).toLongLong();
    }
    if (first != 0)
        state.SkipWithError("the plain sort did not put the smallest first");
}

} // namespace

// Measured by the wall clock, because time spent waiting for the service would not show in this
// thread's CPU time. The plain side uses the same clock so that the two can be compared.
BENCHMARK(BM_OursLoadLibrary)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainSqliteRows)->Unit(benchmark::kMillisecond)->UseRealTime();
// A fixed iteration count spares the library's trial runs, which would each print the floor line.
// The count becomes part of the benchmark's name, so the 5 must match the one in main's
// ComparePair.
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(5))->UseRealTime();
// The sorts run entirely in this process and keep the default CPU time, so their names carry no
// suffix in the comparison.
BENCHMARK(BM_OursSortBySize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSortBySize)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qmxtest::PrepareEnvironment(false);
    // The table model makes its row icons: a GUI application, without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin here, so the variable must be set before. Declared ahead of the
    // service, the application also outlives it.
    QApplication app(argc, argv);
    Service service;
    g_service = &service;
    // The names must match the registered ones in full, including the suffix that UseRealTime
    // adds.
    qmxbench::ComparePair("BM_OursLoadLibrary/real_time", "BM_PlainSqliteRows/real_time");
    qmxbench::ComparePair("BM_OursLoadLibrary/real_time",
                          "BM_Floor/" + qmxbench::IterationsName(5) + "/real_time");
    const int rc = qmxbench::Main(argc, argv);
    // Cleared while the service still exists, so the pointer never dangles.
    g_service = nullptr;
    return rc;
}

QMX_BENCH_COMPARE(BM_OursSortBySize, BM_PlainSortBySize);
