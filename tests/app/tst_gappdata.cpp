/*
 * Exercises a GAppData object against a real cache file, off-screen VTK views and a SOAP service
 * run by the test itself. Tests that need old cache contents write them through an ObjectStore
 * first, close it, and then construct a GAppData on the same path to see what its start-up kept,
 * cleared or added. The interrupted write needs a second process, so main also runs this
 * executable as a child that fills the cache until its parent kills it. While a GAppData lives it
 * is reachable through the global gAppData, so several tests put it in an inner scope to check
 * what holds after its destruction.
 */
#include "app/gappdata.h"
#include "app/preferencesdata.h"
#include "app/userdata.h"
#include "service/xservicecontext.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "store/cppsqlite3db.h"
#include "store/objectstore.h"

#include "soapDataService2SoapService.h"

#include "qmxsoapthread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimerEvent>

#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <memory>
#include <mutex>

namespace {

// Must name the same file that GAppData opens, which constructionDefaults checks. It is worked out
// from the home folder on each call, so a changed HOME moves it.
QString CachePath()
{
    return QDir::homePath() + QStringLiteral("/Quillmere/QMXCache");
}

// Answers GetDatabases with a fixed list and keeps the content it was sent.
class DatabaseService : public DataService2SoapService
{
public:
    // The flag makes gSOAP treat char* strings as UTF-8.
    DatabaseService() : DataService2SoapService(SOAP_C_UTFSTRING) {}

    // Runs on the service's thread, not the test's. The lock covers only the copy of the content;
    // the response belongs to this call and needs none.
    int GetDatabases(_ns1__GetDatabases* request, _ns1__GetDatabasesResponse& response) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Takes a deep copy, because the request's memory belongs to the soap context and does
            // not outlive the call. A request without content leaves the previous bytes in place.
            if (request->content)
                content = QByteArray(reinterpret_cast<const char*>(request->content->__ptr), request->content->__size);
        }
        // The array and its strings are allocated in this soap context, which frees them after the
        // response has been sent, so nothing is deleted here.
        response.GetDatabasesResult = soap_new_ns1__ArrayOfString(this);
        // Five strings, an odd number on purpose: "9" is an id with no name after it, which
        // databaseList expects to be missing from the result.
        for (const char* text : {"1", "Quillmere", "4", "QMX_Basin", "9"})
            response.GetDatabasesResult->string.push_back(soap_strdup(this, text));
        return SOAP_OK;
    }

    // Guards content, which the service thread writes and the test thread reads.
    std::mutex mutex;
    QByteArray content;
};

using ServiceThread = qmxtest::ServedSoapService<DatabaseService>;

// A render window that is never shown: only its size and the renderer's
// camera matter for the coordinate conversions.
struct View
{
    vtkNew<vtkRenderWindow> window;
    vtkNew<vtkRenderer> renderer;
    View(int width, int height, double centreX, double centreY, double parallelScale)
    {
        window->SetOffScreenRendering(1);
        window->SetSize(width, height);
        window->AddRenderer(renderer);
        vtkCamera* camera = renderer->GetActiveCamera();
        // In parallel projection the visible height depends on the parallel scale alone, which is
        // half that height in world units. The camera's distance of 1000 does not affect it.
        camera->ParallelProjectionOn();
        camera->SetFocalPoint(centreX, centreY, 0);
        camera->SetPosition(centreX, centreY, 1000);
        camera->SetViewUp(0, 1, 0);
        camera->SetParallelScale(parallelScale);
        // The camera looks straight down the z axis, so only the z part of these bounds counts:
        // the planes end up around distances 999 to 1001 and enclose z = 0, however far the centre
        // is from the origin.
        renderer->ResetCameraClippingRange(-1, 1, -1, 1, -1, 1);
    }
    // Hands the view to app, which reads the camera as well as the window and the renderer. Call
    // it before anything that asks app for bounds or scales.
    void Publish(GAppData& app)
    {
        app.renderer = renderer;
        app.renderWindow = window;
        app.camera = renderer->GetActiveCamera();
    }
};

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once for each row.
class TestGAppData : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void constructionDefaults();
    void cacheMagicNumber_data();
    void cacheMagicNumber();
    void missingCacheTablesAreAdded();
    void cacheKeepsAWriteAheadLog();
    void killedCacheWriteKeepsWhatWasCommitted();
    void appDataFolderIsCreated();
    void viewBounds_data();
    void viewBounds();
    void viewScale();
    void serviceTimerTrimsTheTileCache_data();
    void serviceTimerTrimsTheTileCache();
    void blinkAlternates();
    void blinkDrawsOnlyWhatBlinks();
    void renameSlots();
    void databaseList();
    void databaseListOfDeadService();
    void serviceHelpersCarryTheSignedInState();
};

// Runs before each test and each data row, so every one starts without a cache file. The limit is
// a global that serviceTimerTrimsTheTileCache changes, so it is put back here too.
void TestGAppData::init()
{
    QFile::remove(CachePath());
    gPreferencesData.MapCacheLimit = 50;
}

void TestGAppData::constructionDefaults()
{
    // Has to be set before the construction below, which is when the account is read. The last
    // line of the test restores the default for the tests that follow.
    XSettings::SetValue(QStringLiteral("Service/UserName"), QStringLiteral("abcdefghij123"));
    GAppData::StartupValues startup;
    startup.versionMajor = 1;
    startup.versionMinor = 2;
    startup.versionBuild = 5;
    {
        // The inner scope destroys app before the check that gAppData has been cleared.
        GAppData app(startup);
        QCOMPARE(gAppData, &app);
        // The minor and build numbers are joined without a dot: 1, 2 and 5 give "1.25".
        QCOMPARE(app.appVersion, QStringLiteral("1.25"));
        // The account comes from the settings, never from the code.
        QCOMPARE(app.serviceUserName, QByteArray("abcdefghij123"));
        QCOMPARE(app.servicePassword, XSettings::Default(QStringLiteral("Service/Password")).toString().toLatin1());
        QCOMPARE(app.dateOrigin, QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
        QVERIFY(app.blinkTimer.isActive());
        QCOMPARE(app.blinkTimer.interval(), 1000);
        QCOMPARE(app.blinkLevel, 0.95);
        QVERIFY(app.cacheStore && app.cacheStore->IsValid());
        QCOMPARE(app.cacheStore->FilePath(), CachePath());
        // No screen here: the cursors are left out rather than built broken.
        QVERIFY(!app.cursors[GAppData::HandCursor]);
    }
    QVERIFY(!gAppData);
    XSettings::SetValue(QStringLiteral("Service/UserName"), XSettings::Default(QStringLiteral("Service/UserName")));
}

// Each row describes the magic number found in an existing cache and whether the cached rows
// should survive. The number is stored as text, so the rows also cover text that is no number at
// all.
void TestGAppData::cacheMagicNumber_data()
{
    QTest::addColumn<bool>("withRow");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("kept");
    QTest::newRow("matching number") << true << QStringLiteral("-1330642688") << true;
    QTest::newRow("another number") << true << QStringLiteral("-1330642687") << false;
    // The same 32 bits read as unsigned: 4294967296 - 1330642688 = 2964324608. It must not count
    // as a match.
    QTest::newRow("the number unsigned") << true << QStringLiteral("2964324608") << false;
    QTest::newRow("not a number") << true << QStringLiteral("magic") << false;
    QTest::newRow("no row") << false << QString() << false;
}

void TestGAppData::cacheMagicNumber()
{
    QFETCH(bool, withRow);
    QFETCH(QString, number);
    QFETCH(bool, kept);
    // The seed store is opened before any GAppData exists, so the test makes the folder itself.
    QDir().mkpath(QDir::homePath() + QStringLiteral("/Quillmere"));
    const QStringList cacheTables = {QStringLiteral("Objects"), QStringLiteral("GWL"),   QStringLiteral("GWQ"),
                                     QStringLiteral("GWP"),     QStringLiteral("FLOW"),  QStringLiteral("SWQ"),
                                     QStringLiteral("WeatherData"), QStringLiteral("Maps"), QStringLiteral("Rasters")};
    {
        // Plays the part of a cache left by an earlier run. The scope closes it before GAppData
        // opens the same file.
        ObjectStore seed(CachePath());
        for (const QString& table : cacheTables) {
            if (!seed.TableExists(table))
                QVERIFY(seed.CreateTable(table));
            QVERIFY(seed.WriteBlob(QStringLiteral("row"), "cached " + table.toLatin1(), table));
        }
        // This table is not in cacheTables: its row must survive even when the magic number does
        // not match, and so must the version number written next.
        QVERIFY(seed.WriteBlob(QStringLiteral("row"), "temporary raster", QStringLiteral("tempRasters")));
        QVERIFY(seed.WriteText(QStringLiteral("1.25"), QStringLiteral("Version Number"), QStringLiteral("VersionControl")));
        if (withRow)
            QVERIFY(seed.WriteText(number, QStringLiteral("Magic Number"), QStringLiteral("VersionControl")));
    }

    GAppData app;
    ObjectStore& store = *app.cacheStore;
    for (const QString& table : cacheTables) {
        QVERIFY2(store.TableExists(table), qPrintable(table));
        // On a mismatch the tables must still exist but be empty; on a match the one seeded row
        // remains.
        QCOMPARE(store.Count(QString(), table), kept ? 1 : 0);
    }
    QByteArray data;
    QVERIFY(store.ReadBlob(data, QStringLiteral("row"), QStringLiteral("tempRasters")));
    QCOMPARE(data, QByteArray("temporary raster"));
    QString text;
    QVERIFY(store.ReadValue(text, QStringLiteral("Version Number"), QStringLiteral("Data"), QStringLiteral("VersionControl")));
    QCOMPARE(text, QStringLiteral("1.25"));
    // Whatever was stored before, the expected number is in the file afterwards, so the next start
    // finds a match and keeps what was cached in between.
    QVERIFY(store.ReadValue(text, QStringLiteral("Magic Number"), QStringLiteral("Data"), QStringLiteral("VersionControl")));
    QCOMPARE(text, QStringLiteral("-1330642688"));
}

void TestGAppData::missingCacheTablesAreAdded()
{
    QDir().mkpath(QDir::homePath() + QStringLiteral("/Quillmere"));
    {
        ObjectStore seed(CachePath());
        // A matching number keeps the start-up from clearing the cache, so this test sees only the
        // adding of tables. GWL is the one table seeded with a row, to show that adding the others
        // leaves it alone.
        QVERIFY(seed.WriteText(QStringLiteral("-1330642688"), QStringLiteral("Magic Number"), QStringLiteral("VersionControl")));
        QVERIFY(seed.CreateTable(QStringLiteral("GWL")));
        QVERIFY(seed.WriteBlob(QStringLiteral("well 7"), "levels", QStringLiteral("GWL")));
    }
    GAppData app;
    for (const char* table : {"GWQ", "GWP", "FLOW", "SWQ", "WeatherData", "Maps", "Rasters"})
        QVERIFY2(app.cacheStore->TableExists(QString::fromLatin1(table)), table);
    QByteArray data;
    QVERIFY(app.cacheStore->ReadBlob(data, QStringLiteral("well 7"), QStringLiteral("GWL")));
    QCOMPARE(data, QByteArray("levels"));
}

// The journal mode as a separate connection finds it in the file.
QByteArray JournalMode(const QString& path)
{
    CppSQLite3DB db;
    db.open(QFile::encodeName(path).constData());
    CppSQLite3Query cursor = db.query("PRAGMA journal_mode;");
    // The text belongs to the statement, so it is copied before finalize releases it.
    const QByteArray mode = cursor.eof() ? QByteArray() : QByteArray(cursor.textValue(0));
    cursor.finalize();
    return mode;
}

void TestGAppData::cacheKeepsAWriteAheadLog()
{
    QDir().mkpath(QDir::homePath() + QStringLiteral("/Quillmere"));
    {
        GAppData app;
        QVERIFY(app.cacheStore->WriteBlob(QStringLiteral("well 7"), "levels", QStringLiteral("GWL")));
    }
    QCOMPARE(JournalMode(CachePath()), QByteArray("wal"));
    // Reopened, the mode and the rows are the same.
    GAppData app;
    QByteArray data;
    QVERIFY(app.cacheStore->ReadBlob(data, QStringLiteral("well 7"), QStringLiteral("GWL")));
    QCOMPARE(data, QByteArray("levels"));
    QCOMPARE(JournalMode(CachePath()), QByteArray("wal"));
}

// A program killed while it writes to the cache loses the write it was in,
// nothing that was committed before it.
void TestGAppData::killedCacheWriteKeepsWhatWasCommitted()
{
    QDir().mkpath(QDir::homePath() + QStringLiteral("/Quillmere"));
    const QString marker = QDir::homePath() + QStringLiteral("/committed");
    // A marker left by an earlier run would end the first wait before the child had written
    // anything.
    QFile::remove(marker);
    qmxtest::ChildProcess child; // ends with this program, whatever happens
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Starts this same executable, and main sends it to RunCacheChild. The child inherits the
    // environment, so its home folder and cache path are the same as here.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--cache-child"), marker});
    QVERIFY(child.waitForStarted());
    // The marker signals twice: its existence means the twenty rows are committed, and its first
    // bytes mean the open transaction has grown large.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker), 120000);
    // The child goes on with a large transaction it never commits; it has
    // written into the log by the time it says so a second time.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(marker).size() > 0, 120000);
    // A kill gives the child no chance to run destructors or roll back, so the recovery is left to
    // the next opening of the cache.
    child.kill();
    QVERIFY(child.waitForFinished(60000));

    GAppData app;
    ObjectStore& store = *app.cacheStore;
    for (int i = 0; i < 20; ++i) {
        QByteArray data;
        QVERIFY2(store.ReadBlob(data, QStringLiteral("committed %1").arg(i), QStringLiteral("GWL")), qPrintable(QString::number(i)));
        // Length and letter both depend on i, so a mixed-up or cut row shows: row 3 is 1003 bytes
        // of 'd'. RunCacheChild must use the same formula.
        QCOMPARE(data, QByteArray(1000 + i, char('a' + i % 26)));
    }
    // Exactly twenty: none of the child's "pending" rows may appear.
    QCOMPARE(store.Count(QString(), QStringLiteral("GWL")), 20);
    CppSQLite3DB db;
    db.open(QFile::encodeName(CachePath()).constData());
    // SQLite answers with the single row "ok" when it finds no damage in the file.
    CppSQLite3Query check = db.query("PRAGMA integrity_check;");
    QCOMPARE(QByteArray(check.textValue(0)), QByteArray("ok"));
    check.finalize();
}

// The child of the killed write: twenty committed rows, then one
// transaction of noise that grows until the program is killed.
int RunCacheChild(const QString& marker)
{
    GAppData app;
    ObjectStore& store = *app.cacheStore;
    for (int i = 0; i < 20; ++i) {
        // These writes happen before the Batch is opened, so they do not belong to the transaction
        // that the kill interrupts.
        if (!store.WriteBlob(QStringLiteral("committed %1").arg(i), QByteArray(1000 + i, char('a' + i % 26)),
                             QStringLiteral("GWL")))
            return 1;
    }
    QFile said(marker);
    // Opening for writing creates the empty file, which is the first signal to the parent. It must
    // come after the loop above.
    if (!said.open(QIODevice::WriteOnly))
        return 1;
    said.close();
    // Holds the transaction open. The loop below has no normal end, so the batch is left only by a
    // failed write or by the kill.
    ObjectStore::Batch batch(store);
    // Start value of a xorshift generator, which gives the same noise on each run. It must not be
    // zero, since shifts and xors of zero stay zero.
    quint32 x = 2463534242u;
    for (int j = 0;; ++j) {
        QByteArray noise(200000, Qt::Uninitialized);
        for (char& c : noise) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = char(x);
        }
        if (!store.WriteBlob(QStringLiteral("pending %1").arg(j), noise, QStringLiteral("GWL")))
            return 1;
        // By now 41 blobs of 200000 bytes, about 8.2 MB, are pending. That is well beyond SQLite's
        // default page cache of about 2 MB, so pages have spilled into the log without a commit.
        if (j == 40 && said.open(QIODevice::WriteOnly)) {
            said.write("written");
            said.close();
        }
    }
}

void TestGAppData::appDataFolderIsCreated()
{
    const QString home = QDir::homePath();
    // Two levels that do not exist yet, so the whole path has to be created and not just its last
    // folder.
    const QString folder = home + QStringLiteral("/nested/home");
    qputenv("HOME", folder.toLocal8Bit());
    const QString path = GAppData::GetAppDataFolder();
    // HOME is restored before the checks, because a failing check returns at once and would leave
    // the later tests with the wrong home folder.
    qputenv("HOME", home.toLocal8Bit());
    QCOMPARE(path, folder + QStringLiteral("/Quillmere/"));
    QVERIFY(QFileInfo(path).isDir());
}

void TestGAppData::viewBounds_data()
{
    QTest::addColumn<double>("centreX");
    QTest::addColumn<double>("centreY");
    QTest::addColumn<double>("parallelScale");
    QTest::addColumn<bool>("xClamped");
    QTest::addColumn<bool>("yClamped");
    // 201 x 101 pixels: the viewport is about twice as wide as it is high.
    QTest::newRow("inside the extent") << 150000.0 << 4000000.0 << 20000.0 << false << false;
    QTest::newRow("wider than the extent") << 0.0 << 0.0 << 30000000.0 << true << true;
    QTest::newRow("only wider") << 0.0 << 0.0 << 15000000.0 << true << false;
    QTest::newRow("beyond the north edge") << 0.0 << 20000000.0 << 1000000.0 << false << true;
}

void TestGAppData::viewBounds()
{
    QFETCH(double, centreX);
    QFETCH(double, centreY);
    QFETCH(double, parallelScale);
    QFETCH(bool, xClamped);
    QFETCH(bool, yClamped);
    GAppData app;
    View view(201, 101, centreX, centreY, parallelScale);
    view.Publish(app);

    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    QVERIFY(app.GetViewBounds(x0, y0, x1, y1, false));
    // The corners lie around the centre, the height is twice the scale.
    QVERIFY(x0 < centreX && centreX < x1);
    // The bounds run from the first to the last pixel, which is 100 steps of the 101 that span the
    // full height. The tolerance grows with the scale because the rows differ by orders of
    // magnitude.
    QVERIFY(qAbs((y1 - y0) - 2 * parallelScale * 100.0 / 101.0) < parallelScale * 1e-6);

    double c0 = 0, d0 = 0, c1 = 0, d1 = 0;
    // With clamping asked for, the return value tells whether the view was inside the extent: it
    // is false as soon as one axis was cut.
    QCOMPARE(app.GetViewBounds(c0, d0, c1, d1, true), !(xClamped || yClamped));
    const double limit = 20037508.0;
    if (xClamped) {
        QCOMPARE(c0, -limit);
        QCOMPARE(c1, limit);
    } else {
        QCOMPARE(c0, x0);
        QCOMPARE(c1, x1);
    }
    if (yClamped) {
        // Covers both clamped cases. At scale 30000000 the lower edge is cut to -limit as well,
        // while beyond the north edge y0 is about 19009901 and stays as it is.
        QCOMPARE(d0, qMax(y0, -limit));
        QCOMPARE(d1, limit);
    } else {
        QCOMPARE(d0, y0);
        QCOMPARE(d1, y1);
    }
}

void TestGAppData::viewScale()
{
    GAppData app;
    View view(201, 101, 1000.0, 2000.0, 500.0);
    view.Publish(app);
    app.UpdateViewScale();
    double x0, y0, x1, y1;
    app.GetViewBounds(x0, y0, x1, y1, false);
    QCOMPARE(app.viewScaleX, (x1 - x0) / 500.0);
    QCOMPARE(app.viewScaleY, (y1 - y0) / 500.0);
    // The width is 2 * 500 * 200 / 101, about 1980.2 world units, and divided by 500 that gives
    // about 3.96.
    QVERIFY(app.viewScaleX > 3.9 && app.viewScaleX < 4.0);

    // A parallel scale of 0 leaves the last scales.
    const double lastX = app.viewScaleX;
    view.renderer->GetActiveCamera()->SetParallelScale(0.0);
    app.UpdateViewScale();
    QCOMPARE(app.viewScaleX, lastX);
}

// The limit is applied as a number of rows, not as bytes: 130 tiles of one byte are far below 1
// MB, yet 1 MB keeps only 80. At that rate 2 MB has room for 160, so all 130 stay.
void TestGAppData::serviceTimerTrimsTheTileCache_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("left");
    QTest::newRow("online, 1 MB: 80 rows") << true << 1 << 80;
    QTest::newRow("online, 2 MB: all 130") << true << 2 << 130;
    QTest::newRow("offline keeps every tile") << false << 1 << 130;
    QTest::newRow("online, 0 MB: none") << true << 0 << 0;
}

void TestGAppData::serviceTimerTrimsTheTileCache()
{
    QFETCH(bool, online);
    QFETCH(int, limit);
    QFETCH(int, left);
    GAppData app;
    app.online = online;
    gPreferencesData.MapCacheLimit = limit;
    // Tiles are inserted in ascending order by one statement, so a higher number means a newer
    // tile.
    QStringList rows;
    for (int i = 0; i < 130; ++i)
        rows << QStringLiteral("('tile %1', x'00')").arg(i);
    QVERIFY(app.cacheStore->Exec(QStringLiteral("insert into Maps (GuidKey, Data) values ") + rows.join(',')));

    app.StartServiceTimer(GAppData::kServiceTimerInterval);
    QVERIFY(app.serviceTimerID != 0);
    // Another timer's tick is not the service timer's.
    QTimerEvent other(app.serviceTimerID + 1000);
    // The events are sent by hand, so the test does not wait for the real interval. sendEvent
    // delivers at once and leaves the event with the caller, so it can live on the stack.
    QCoreApplication::sendEvent(&app, &other);
    QCOMPARE(app.cacheStore->Count(QString(), QStringLiteral("Maps")), 130);

    QTimerEvent tick(app.serviceTimerID);
    QCoreApplication::sendEvent(&app, &tick);
    QCOMPARE(app.cacheStore->Count(QString(), QStringLiteral("Maps")), left);
    if (left > 0 && left < 130) {
        // The newest tiles stay.
        QCOMPARE(app.cacheStore->Count(QStringLiteral("tile 129"), QStringLiteral("Maps")), 1);
        // Checks both sides of the cut: with 80 left, tiles 50 to 129 stay and tile 49 is the
        // newest one gone.
        QCOMPARE(app.cacheStore->Count(QStringLiteral("tile %1").arg(130 - left), QStringLiteral("Maps")), 1);
        QCOMPARE(app.cacheStore->Count(QStringLiteral("tile %1").arg(129 - left), QStringLiteral("Maps")), 0);
    }
}

void TestGAppData::blinkAlternates()
{
    GAppData app;
    vtkNew<vtkActor> highlight;
    app.highlightActor = highlight;

    // The first tick makes highlights opaque: the start level is not 1.0.
    app.blink();
    // The two levels last for different times: opaque for 1500 ms, then 0.7 for 100 ms. Each tick
    // sets the interval for the level it has just applied.
    QCOMPARE(app.blinkLevel, 1.0);
    QCOMPARE(app.blinkTimer.interval(), 1500);
    QCOMPARE(highlight->GetProperty()->GetOpacity(), 1.0);
    app.blink();
    QCOMPARE(app.blinkLevel, 0.7);
    QCOMPARE(app.blinkTimer.interval(), 100);
    QCOMPARE(highlight->GetProperty()->GetOpacity(), 0.7);
    QVERIFY(app.blinkTimer.isActive());

    // A request that the next tick carries out: it stops the timer and clears the flag, so the
    // flag does not affect a later start.
    app.stopBlink = true;
    app.blink();
    QVERIFY(!app.blinkTimer.isActive());
    QVERIFY(!app.stopBlink);
}

// Counts the renders of a render window.
struct RenderCount
{
    int renders = 0;
    vtkNew<vtkCallbackCommand> observer;
    explicit RenderCount(vtkRenderWindow* window)
    {
        // SetCallback takes a plain function pointer, so the lambda cannot capture anything and
        // gets this object through the client data.
        observer->SetClientData(this);
        observer->SetCallback(
            [](vtkObject*, unsigned long, void* self, void*) { ++static_cast<RenderCount*>(self)->renders; });
        // The window now holds a raw pointer to this object, so it must not render once the count
        // is gone. StartEvent fires at the start of each render.
        window->AddObserver(vtkCommand::StartEvent, observer);
    }
};

void TestGAppData::blinkDrawsOnlyWhatBlinks()
{
    GAppData app;
    View view(64, 48, 0, 0, 10);
    view.Publish(app);
    RenderCount count(view.window);

    // Nothing highlighted: the ticks change nothing, so nothing is drawn.
    app.blink();
    app.blink();
    QCOMPARE(count.renders, 0);
    QVERIFY(app.blinkTimer.isActive());

    // A highlight: each tick changes its opacity and draws it.
    vtkNew<vtkActor> highlight;
    // The actor is never added to the renderer. Having a highlight set in app is enough to make a
    // tick draw.
    app.highlightActor2 = highlight;
    app.blink();
    QCOMPARE(count.renders, 1);
    app.blink();
    QCOMPARE(count.renders, 2);
    QCOMPARE(highlight->GetProperty()->GetOpacity(), app.blinkLevel);
    // The highlight and the view go out of scope before app, which was declared first, so app lets
    // go of them here.
    app.highlightActor2 = nullptr;
    app.renderer = nullptr;
    app.renderWindow = nullptr;
    app.camera = nullptr;
}

void TestGAppData::renameSlots()
{
    GAppData app;
    ReportSetting a;
    a.wellCollection = QStringLiteral("North wells");
    // The same name in both fields shows that each slot renames only its own kind of collection.
    a.swStationCollection = QStringLiteral("North wells");
    ReportSetting b;
    b.wellCollection = QStringLiteral("South wells");
    app.reportSettings.insert(QStringLiteral("Levels"), a);
    app.reportSettings.insert(QStringLiteral("Quality"), b);

    // Calling by name also checks that the slot is known to the meta-object system with exactly
    // these argument types; invokeMethod returns false otherwise.
    QVERIFY(QMetaObject::invokeMethod(&app, "WellCollectionNameChanged", Q_ARG(QString, QStringLiteral("North wells")),
                                      Q_ARG(QString, QStringLiteral("Upper basin"))));
    QCOMPARE(app.reportSettings[QStringLiteral("Levels")].wellCollection, QStringLiteral("Upper basin"));
    QCOMPARE(app.reportSettings[QStringLiteral("Levels")].swStationCollection, QStringLiteral("North wells"));
    QCOMPARE(app.reportSettings[QStringLiteral("Quality")].wellCollection, QStringLiteral("South wells"));

    app.SWStationCollectionNameChanged(QStringLiteral("North wells"), QStringLiteral("Creeks"));
    QCOMPARE(app.reportSettings[QStringLiteral("Levels")].swStationCollection, QStringLiteral("Creeks"));

    // A name that no setting uses changes nothing.
    app.WellCollectionNameChanged(QStringLiteral("Nowhere"), QStringLiteral("Elsewhere"));
    QCOMPARE(app.reportSettings[QStringLiteral("Levels")].wellCollection, QStringLiteral("Upper basin"));
    QCOMPARE(app.reportSettings[QStringLiteral("Quality")].wellCollection, QStringLiteral("South wells"));
}

void TestGAppData::databaseList()
{
    ServiceThread thread;
    QVERIFY(thread.Bound());
    const QByteArray endpoint = thread.Endpoint();
    DataServiceClient client(endpoint);
    QMap<QString, QString> databases;
    {
        // Declared before app, so it is still in place while app is being destroyed.
        const qmxtest::ServiceUser signedOut(&client);
        GAppData app;
        databases = app.GetDatabases(QStringLiteral("jdoe"), QStringLiteral("s3cret"));
    }

    // Pairs of id and name; the unpaired last string is dropped.
    QMap<QString, QString> expected;
    expected.insert(QStringLiteral("1"), QStringLiteral("Quillmere"));
    expected.insert(QStringLiteral("4"), QStringLiteral("QMX_Basin"));
    QCOMPARE(databases, expected);

    QByteArray content;
    {
        // The content was written on the service's thread, so it is read under the same mutex.
        std::lock_guard<std::mutex> lock(thread.service.mutex);
        content = thread.service.content;
    }
    const QString account = XSettings::Value(QStringLiteral("Service/UserName")).toString() + QLatin1Char('\t')
                            + XSettings::Value(QStringLiteral("Service/Password")).toString();
    // Scrambling the sent text again gives back the plain text. It has five fields separated by
    // tabs: the service account's name and password, the user's name and password, and "QMX".
    QCOMPARE(XUtility::Scramble(QString::fromLatin1(content)), account + QStringLiteral("\tjdoe\ts3cret\tQMX"));
    QVERIFY(!content.contains("jdoe"));
}

void TestGAppData::databaseListOfDeadService()
{
    // The client gets a well-formed address on a port where no service answers. The call must come
    // back with an empty map.
    const QByteArray endpoint = "http://127.0.0.1:" + QByteArray::number(qmxtest::DeadPort()) + "/x.asmx";
    DataServiceClient client(endpoint);
    QMap<QString, QString> databases;
    {
        const qmxtest::ServiceUser signedOut(&client);
        GAppData app;
        databases = app.GetDatabases(QStringLiteral("jdoe"), QStringLiteral("s3cret"));
    }
    QVERIFY(databases.isEmpty());
}

void TestGAppData::serviceHelpersCarryTheSignedInState()
{
    {
        GAppData app;
        app.userData->userID = 42;
        app.userData->password = QStringLiteral("pw");
        app.databaseName = "QMX_Basin";
        // Current takes no arguments: the values set on app above must reach it through the live
        // GAppData.
        const XServiceContext context = XServiceContext::Current();
        QCOMPARE(context.userID, 42);
        QCOMPARE(context.password, QStringLiteral("pw"));
        QCOMPARE(context.databaseName, QByteArray("QMX_Basin"));
        QCOMPARE(context.serviceUserName, app.serviceUserName);
        // The retrievers carry the same signed-in state and cache into this store.
        const RetrieverContext retriever = RetrieverContext::Current();
        QVERIFY(app.cacheStore);
        QCOMPARE(retriever.cacheStore, app.cacheStore);
        QCOMPARE(retriever.userID, 42);
        QCOMPARE(retriever.databaseName, QByteArray("QMX_Basin"));
    }
    // Once the state is gone the helpers fall back to their defaults.
    QCOMPARE(XServiceContext::Current().userID, 0);
    QVERIFY(!RetrieverContext::Current().cacheStore);
}

int main(int argc, char** argv)
{
    // This branch comes before PrepareEnvironment, so the child works in the environment it
    // inherited from the parent test and finds the same cache.
    if (argc == 3 && qstrcmp(argv[1], "--cache-child") == 0) {
        QCoreApplication app(argc, argv);
        return RunCacheChild(QString::fromLocal8Bit(argv[2]));
    }
    qmxtest::PrepareEnvironment(false);
    QCoreApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestGAppData tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_gappdata.moc"
