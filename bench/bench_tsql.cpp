// The T-SQL bridge on typical program queries: translating and running 10,000
// of them, against running their already-translated SQLite text directly on
// sqlite3 (prepare, step, read each value as text). The program repeats its
// statements with other ids in them (this well, that project), so the bridge
// keeps their translations by shape; the same work with nothing kept measures
// statements seen for the first time. Also prints how much of the total the
// translation takes, repeated and first seen.
// Goal: translation under 10 % of translate-and-run for the program's repeated
// statements.
#include "tsql/tsqlbridge.h"
#include "tsql/tsqlschema.h"

#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

#include "qmxbench.h"

namespace {
// Number of statements one iteration handles. RepeatedQueries builds this many texts and the
// benchmark loops count items by it, so the reported rate is per statement.
const int kQueries = qmxbench::Size(10000, 200);

// The inserts name no columns, so each tuple must follow the column order of the tables that
// TsqlSchema::CreateFile makes. The values are chosen to suit the typical queries: the user row
// matches the sign-in text, and the unit rows of types 5 and 9 pass the unit filter while feet, of
// type 1, does not.
const char* const kDemoRows = R"(
INSERT INTO "User" VALUES (5, 'Ada', 'Lovelace', 'ada', 'secret', 3, 1, 1);
INSERT INTO UserInRole VALUES (5, 1), (5, 4);
INSERT INTO TableStatus VALUES ('HorizontalDatum', '2021-03-04 13:05:09'), ('Unit', '2020-12-31 00:00:00');
INSERT INTO ReferenceFileType VALUES (1, 'Symbols', 'D:/Quillmere/Symbols/');
INSERT INTO ReferenceFile VALUES (10, 'well.png', 'well_10.png', 1), (11, 'pump.png', 'pump_11.png', 1);
INSERT INTO HorizontalDatum VALUES (1, 'NAD83'), (2, 'NAD27'), (3, 'WGS84');
INSERT INTO State VALUES (1, 'California', 'CA'), (2, 'Nevada', 'NV');
INSERT INTO Unit VALUES (1, 'milligrams per liter', 'mg/L', 5), (2, 'micrograms per liter', 'ug/L', 9), (85, 'feet', 'ft', 1);
)";

// Typical texts of the project initialisation, sign-in and freshness checks.
QStringList TypicalQueries()
{
    // %1 to %8 stand for consecutive well ids and %9 for a project id. RepeatedQueries fills them
    // by plain text replacement, so no text here may hold a percent sign for another purpose.
    return {
        QStringLiteral("SELECT TableName, LastUpdate from TableStatus"),
        QStringLiteral("SELECT DatumId, Name from HorizontalDatum order by Name"),
        QStringLiteral("select ws.WellStatusId, ws.[Name], rft.Path + rf.StoredFileName from WellStatus as ws, ReferenceFile as rf, "
                       "ReferenceFileType as rft  where ws.ReferenceFileID = rf.ReferenceFileID and rf.FileTypeID = rft.FileTypeID "
                       " order by ws.[Name]"),
        QStringLiteral("select c.CountyID, (c.Name + ', ' + s.Abbreviation) as [Name] from County as c, State as s where "
                       "s.StateID = c.stateid order by [Name]"),
        QStringLiteral("SELECT UnitID, Abbreviation from [Unit] where UnitTypeID = 5 or UnitTypeID = 9 order by UnitID"),
        QStringLiteral("use QuillmereDemo; select UserId, FirstName, LastName, UserName, [Password], OrganizationID, UnitSystemID "
                       "from [User] where IsAuthorized = 1 and UserName = 'ada' and [Password] = 'secret'"),
        QStringLiteral("select LastUpdateGWL from Well where WellID = %1"),
        QStringLiteral("select wellid, alias from wellalias where WellAliasSourceID = 6 order by wellid"),
        QStringLiteral("select WellID, (select count(L.WellSiteLithologyID) from WellSiteLithology as L where L.WellSiteID = "
                       "ws.WellSiteID) from Well as w, WellSite as ws  where w.wellsiteID  = ws.WEllsiteid and  w.WellID in "
                       "(%1,%2,%3,%4,%5,%6,%7,%8)"),
        QStringLiteral("select count(*) from OpenStreetMap as o, ProjectOSM as po where o.OpenStreetMapID = po.OpenStreetMapID "
                       "and po.ProjectID = %9"),
    };
}

// kQueries texts: the typical ones in turn, each with the ids of its turn.
QStringList RepeatedQueries()
{
    const QStringList typical = TypicalQueries();
    QStringList out;
    // With ten typical texts, turn i takes text i % 10. The well id stays within 1000 to 2989, and
    // the last of the eight ids is at most 2996, inside the 1000 to 2999 that Fixture inserts. For
    // example, i = 8 gives 1000 + 56 = 1056 and the list 1056 to 1063.
    for (int i = 0; i < kQueries; ++i) {
        QString q = typical[i % typical.size()];
        const int well = 1000 + (i * 7) % 1990;
        // Stops as soon as no placeholder is left, so a text without ids costs one search. The
        // project text still holds %9 and passes through all eight rounds unchanged.
        for (int k = 1; k <= 8 && q.contains(QLatin1Char('%')); ++k)
            q.replace(QStringLiteral("%") + QString::number(k), QString::number(well + k - 1));
        // Project ids cycle through 1, 2 and 3: turn 9 gives 1, turn 19 gives 2 and turn 29 gives
        // 3.
        q.replace(QStringLiteral("%9"), QString::number(1 + i % 3));
        out << q;
    }
    return out;
}

// Member order matters. The queries are ready before the constructor body translates them, and the
// bridge is destroyed before the temporary directory that holds its database file.
struct Fixture
{
    QTemporaryDir dir;
    TsqlBridge bridge;
    QStringList queries = RepeatedQueries();
    // Entry i is the translation of queries[i], so BM_PlainSqlite runs the same statements in the
    // same order as the bridge.
    QStringList translated;

    // Fills the database through a connection of its own, closes it, and only then hands the file
    // to the bridge. The tables must exist before the demo rows go in, and the database must be
    // attached before anything is translated.
    Fixture()
    {
        const QString path = dir.filePath(QStringLiteral("demo.sqlite"));
        TsqlSchema::CreateFile(path, QStringLiteral("project"));
        sqlite3* db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_exec(db, kDemoRows, nullptr, nullptr, nullptr);
        // Two thousand wells with sites, aliases and lithology, as a project has.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        // Well i + 1000 stands on site i + 1, with one alias and one lithology row each. The first
        // arg call replaces every %1 and the second every %2, so i = 0 gives site 1, well 1000 and
        // the name MW-1000.
        for (int i = 0; i < 2000; ++i) {
            const QByteArray sql = QStringLiteral(
                "INSERT INTO WellSite VALUES (%1, 1, -118.%1, 34.%1); "
                "INSERT INTO Well VALUES (%2, 'MW-%2', %1, '2021-05-06 07:08:09', NULL); "
                "INSERT INTO WellAlias VALUES (%2, 6, 'A-%2'); INSERT INTO WellSiteLithology (WellSiteID) VALUES (%1);")
                                       .arg(i + 1)
                                       .arg(i + 1000)
                                       .toUtf8();
            sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        }
        // One transaction spans all the inserts. Without it SQLite would commit each of the 8,000
        // statements separately, which makes the setup far slower.
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // The name given here must be the one passed to Query and Translate, and the one in the
        // sign-in text's "use" statement.
        bridge.AttachDatabase(QStringLiteral("QuillmereDemo"), path);
        for (const QString& q : queries)
            translated << bridge.Translate(QStringLiteral("QuillmereDemo"), q);
        bridge.SetTranslationCacheLimit(0); // nothing kept before the measurements
        // The default limit is put back so that the repeated runs can keep translations. They
        // start without those made for the translated list.
        bridge.SetTranslationCacheLimit(TsqlBridge::DefaultTranslationCacheEntries);
    }
};

// Built on the first call and shared by every benchmark here. Each benchmark calls it before its
// timed loop, so the setup is never measured.
Fixture& Demo()
{
    static Fixture fixture;
    return fixture;
}

// Translates and runs the demo's statements kQueries times per iteration.
void RunQueries(benchmark::State& state, Fixture& f)
{
    qint64 rows = 0;
    for (auto _ : state) {
        for (int i = 0; i < kQueries; ++i) {
            const TsqlBridge::Result r = f.bridge.Query(QStringLiteral("QuillmereDemo"), f.queries[i % f.queries.size()]);
            // A failed statement ends the whole run with the bridge's message, since a time that
            // includes failures could not be compared.
            if (!r.ok) {
                state.SkipWithError(qPrintable(r.error));
                return;
            }
            rows += r.rows.size();
        }
    }
    benchmark::DoNotOptimize(rows);
    state.SetItemsProcessed(state.iterations() * kQueries);
}

void BM_TranslateAndRun(benchmark::State& state)
{
    RunQueries(state, Demo());
}

// Translates the demo's statements kQueries times per iteration.
void TranslateQueries(benchmark::State& state, Fixture& f)
{
    for (auto _ : state) {
        // Walks the same texts in the same order as RunQueries, so that main can divide one time
        // by the other.
        for (int i = 0; i < kQueries; ++i)
            benchmark::DoNotOptimize(f.bridge.Translate(QStringLiteral("QuillmereDemo"), f.queries[i % f.queries.size()]));
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}

void BM_TranslateOnly(benchmark::State& state)
{
    TranslateQueries(state, Demo());
}

// Statements seen for the first time: nothing kept, every one translated.
struct NothingKept
{
    explicit NothingKept(TsqlBridge& b) : bridge(b) { bridge.SetTranslationCacheLimit(0); }
    // Restores the default limit, not the one found before. As a destructor it also runs when
    // RunQueries returns early on an error, so later benchmarks get their kept translations back.
    ~NothingKept() { bridge.SetTranslationCacheLimit(TsqlBridge::DefaultTranslationCacheEntries); }
    TsqlBridge& bridge;
};

void BM_TranslateAndRunFirstSeen(benchmark::State& state)
{
    Fixture& f = Demo();
    // Lives until the function returns, so the limit stays 0 throughout the timed loop and
    // changing it is not timed.
    NothingKept uncached(f.bridge);
    RunQueries(state, f);
}

void BM_TranslateOnlyFirstSeen(benchmark::State& state)
{
    Fixture& f = Demo();
    NothingKept uncached(f.bridge);
    TranslateQueries(state, f);
}

// The plainest use of SQLite on the same work: the translated text prepared,
// stepped and read as text, one statement at a time.
void BM_PlainSqlite(benchmark::State& state)
{
    Fixture& f = Demo();
    // The bridge's own connection, which already has the demo database attached. It belongs to the
    // bridge and must not be closed here.
    sqlite3* db = f.bridge.Handle();
    // Converted to UTF-8 ahead of the loop, so the timed part is SQLite's work alone.
    std::vector<QByteArray> texts;
    for (const QString& t : f.translated)
        texts.push_back(t.toUtf8());
    qint64 rows = 0;
    for (auto _ : state) {
        for (int i = 0; i < kQueries; ++i) {
            const QByteArray& sql = texts[size_t(i) % texts.size()];
            sqlite3_stmt* st = nullptr;
            // No tail pointer is asked for, so only the first statement of a text is compiled.
            // Each translated text has to be a single statement.
            if (sqlite3_prepare_v2(db, sql.constData(), sql.size(), &st, nullptr) != SQLITE_OK) {
                state.SkipWithError(sqlite3_errmsg(db));
                break;
            }
            const int n = sqlite3_column_count(st);
            int rc = SQLITE_ROW;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                // Reading as text makes SQLite convert numbers too, so every value of the row is
                // paid for.
                for (int c = 0; c < n; ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                ++rows;
            }
            // Finalized before rc is examined, so a statement that failed while stepping is
            // released as well.
            sqlite3_finalize(st);
            if (rc != SQLITE_DONE) {
                state.SkipWithError(sqlite3_errmsg(db));
                break;
            }
        }
    }
    benchmark::DoNotOptimize(rows);
    // Guards against timing an empty database, where every query would succeed quickly and find
    // nothing. An error already reported is left to stand.
    if (rows == 0 && !state.error_occurred())
        state.SkipWithError("the queries returned no rows");
    state.SetItemsProcessed(state.iterations() * kQueries);
}

// Captures the times to print the translation's share after the usual report.
class ShareReporter : public qmxbench::RatioReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        RatioReporter::ReportRuns(runs);
        // Keyed by the run name without its aggregate suffix. With repetitions each run overwrites
        // the one before, and the mean, reported after them, is what stays: 100, 110 and 120 ms
        // leave 110.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean")
                times[run.run_name.str()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};
} // namespace

// All five use milliseconds. The captured times are in each benchmark's own unit, so the shares
// printed by main hold only while the units agree.
BENCHMARK(BM_TranslateAndRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranslateOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranslateAndRunFirstSeen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranslateOnlyFirstSeen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSqlite)->Unit(benchmark::kMillisecond);
QMX_BENCH_COMPARE(BM_TranslateAndRun, BM_PlainSqlite);
QMX_BENCH_COMPARE(BM_TranslateAndRunFirstSeen, BM_PlainSqlite);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ShareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    // A benchmark left out by a filter has no entry, and the lookup then yields 0. The checks
    // below use that to skip a line instead of dividing by zero.
    const double all = reporter.times["BM_TranslateAndRun"];
    const double translate = reporter.times["BM_TranslateOnly"];
    const double plain = reporter.times["BM_PlainSqlite"];
    const double allFirst = reporter.times["BM_TranslateAndRunFirstSeen"];
    const double translateFirst = reporter.times["BM_TranslateOnlyFirstSeen"];
    // With 100 ms in all, 8 ms translating and 80 ms in plain SQLite this prints 8.0 % and 10.0 %.
    // The first figure is the one the goal is about.
    if (all > 0 && translate > 0 && plain > 0)
        std::printf("repeated statements: translation share of translate-and-run: %.1f %%; translation vs the query's "
                    "own SQLite time: %.1f %%\n",
                    100.0 * translate / all, 100.0 * translate / plain);
    // The plain time serves both lines, because that run translates nothing and so does not depend
    // on what is kept.
    if (allFirst > 0 && translateFirst > 0 && plain > 0)
        std::printf("first-seen statements: translation share of translate-and-run: %.1f %%; translation vs the "
                    "query's own SQLite time: %.1f %%\n",
                    100.0 * translateFirst / allFirst, 100.0 * translateFirst / plain);
    benchmark::Shutdown();
    return 0;
}
