// A project shapefile's files fetched from the local data service into the
// cache: fetched when missing or older than the file date and not again
// when new enough, a failed refresh keeping every good cached file, a file
// of a project the user is not a member of refused, and the cached layer
// loading with its shapes and attributes; a service that ends or freezes
// in the middle of a file costs at most one time-out of the client.
#include "data/xmapspatialreference.h"
#include "data/xsettings.h"
#include "layers/shapefiles/xshapefilesstate.h"
#include "layers/shapefiles/zshapedata.h"
#include "service/dataserviceclient.h"
#include "service/dbshapefiletable.h"
#include "service/retrievercontext.h"
#include "service/taskstatus.h"
#include "service/xprogressdialog.h"

#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"

#include <QDir>
#include <QSet>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include <signal.h>

namespace {

constexpr int kDemoUserID = 2;
constexpr int kViewerID = 3;

class TestState : public XShapefilesState
{
public:
    QString DataFolder() const override { return folder; }
    QString folder;
};

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool SetModified(const QString& path, const QDateTime& when)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(when, QFileDevice::FileModificationTime);
}

// A layer made from a project record, as the shapefile folder makes it.
void FillFrom(const ShapefileData& record, ZShapeData& data)
{
    data.name = record.Name;
    data.serverPath = record.Path;
    data.storedFileName = record.StoredFilename;
    data.fileDate = record.FileDateTime;
    data.useProjectionFile = record.UsePrj;
    data.coordinateSystemId = record.CoordinateSystemId;
    data.uid = record.uid;
}

} // namespace

class TestShapefileDownloads : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void fetchedThenKeptWhileNewEnough();
    void everyProjectShapefileLoads();
    void failedRefreshKeepsTheCachedFiles();
    void anotherProjectsShapefileRefused();
    void unreachableServiceKeepsTheCachedFiles();
    void serviceStoppedMidDownload_data();
    void serviceStoppedMidDownload();

private:
    QString Cached(const ZShapeData& data, const QString& extension) const
    {
        return data.CacheFolder() + QLatin1Char('/') + data.storedFileName + extension;
    }

    qmxtest::DataService m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    XProgressDialog::Factory m_previousDialogs;
    QTemporaryDir m_local;
    TestState m_state;
    ShapefileData m_boundary;
    QList<ShapefileData> m_project;
};

void TestShapefileDownloads::initTestCase()
{
    QMX_START_DATASERVICE(m_server);
    // As the program does at start-up.
    QVERIFY(XMapSpatialReference::Import());
    m_client = std::make_unique<DataServiceClient>(m_server.Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), kDemoUserID);
    m_retrievers = std::make_unique<qmxtest::Retrievers>([](RetrieverContext& context) { context.projectID = 1; });
    m_previousDialogs =
        XProgressDialog::SetFactory([](const XProgressDialog::Options&) { return std::unique_ptr<XProgressDialog>(); });
    m_state.folder = m_local.filePath(QStringLiteral("Quillmere"));
    XShapefilesState::Install(&m_state);

    // The project's list as the program fetches it.
    DBShapefileTable table;
    table.run();
    QCOMPARE(table.status, 5);
    QVERIFY(!table.shapefiles.isEmpty());
    m_boundary = table.shapefiles.first();
    m_project = table.shapefiles;
    QCOMPARE(m_boundary.StoredFilename, QStringLiteral("shape_1"));
}

void TestShapefileDownloads::cleanupTestCase()
{
    XShapefilesState::Install(nullptr);
    XProgressDialog::SetFactory(m_previousDialogs);
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.Stop();
}

void TestShapefileDownloads::fetchedThenKeptWhileNewEnough()
{
    ZShapeData data;
    FillFrom(m_boundary, data);
    for (const char* extension : {".shp", ".dbf", ".prj"})
        QVERIFY(data.NeedsDownload(QLatin1String(extension)));
    QVERIFY(data.DownloadShapefile());
    QCOMPARE(data.lastDownloadStatus, int(TaskStatus::Done));
    const QString served = m_server.FilesFolder() + QLatin1Char('/') + m_boundary.Path;
    for (const char* extension : {".shp", ".dbf", ".prj"}) {
        QCOMPARE(ReadFile(Cached(data, QLatin1String(extension))), ReadFile(served + QLatin1String(extension)));
        QVERIFY(!data.NeedsDownload(QLatin1String(extension)));
        QVERIFY(!QFileInfo::exists(Cached(data, QLatin1String(extension)) + QStringLiteral(".download")));
    }

    // New enough: nothing is fetched (a file changed here stays).
    QFile shp(Cached(data, QStringLiteral(".shp")));
    const QByteArray original = ReadFile(shp.fileName());
    QVERIFY(shp.open(QIODevice::Append));
    shp.write("local");
    shp.close();
    QVERIFY(SetModified(shp.fileName(), m_boundary.FileDateTime.addSecs(3600)));
    data.lastDownloadStatus = -1;
    QVERIFY(data.DownloadShapefile());
    QCOMPARE(data.lastDownloadStatus, -1);
    QCOMPARE(ReadFile(shp.fileName()), original + "local");
    // Older than the file date: fetched again.
    QVERIFY(SetModified(shp.fileName(), m_boundary.FileDateTime.addDays(-2)));
    QVERIFY(data.NeedsDownload(QStringLiteral(".shp")));
    QVERIFY(data.DownloadShapefile());
    QCOMPARE(ReadFile(shp.fileName()), original);

    // The cached layer loads, shapes and attributes.
    ZShapeData layer;
    layer.useProjectionFile = 1;
    QVERIFY(layer.LoadShapefile(Cached(data, QStringLiteral(".shp"))));
    QVERIFY(layer.coordinateTransformation);
    QVERIFY(layer.shapeCount > 0);
    QVERIFY(layer.fieldCount > 0);
    QCOMPARE(layer.AttributeValue(0, 0), m_boundary.Name);
}

// The demo's layers: polygons, lines and points, UTF-8 tables, a ".prj"
// where the layer uses one, and one large layer without.
void TestShapefileDownloads::everyProjectShapefileLoads()
{
    QSet<int> types;
    bool large = false, accented = false;
    for (const ShapefileData& record : qAsConst(m_project)) {
        ZShapeData data;
        FillFrom(record, data);
        QVERIFY2(data.DownloadShapefile(), qPrintable(record.Name));
        QCOMPARE(QFileInfo::exists(Cached(data, QStringLiteral(".prj"))), record.UsePrj == 1);
        qmxtest::MessageCapture messages;
        ZShapeData layer;
        layer.useProjectionFile = record.UsePrj;
        layer.coordinateSystemId = record.CoordinateSystemId;
        QVERIFY(layer.LoadShapefile(Cached(data, QStringLiteral(".shp"))));
        QVERIFY2(messages.Texts().isEmpty(), qPrintable(messages.Texts().join('\n')));
        QVERIFY2(layer.shapeCount > 0, qPrintable(record.Name));
        QCOMPARE(layer.fieldCount, 5);
        QCOMPARE(layer.attributes.size(), layer.shapeCount * 5);
        QCOMPARE(bool(layer.coordinateTransformation), record.UsePrj == 1);
        if (record.UsePrj == 1)
            QVERIFY2(layer.values[0] < layer.values[2] && layer.values[0] < -1.3e7, qPrintable(record.Name));
        types << layer.headerShapeType;
        large = large || layer.shapeCount == 20000;
        for (int r = 0; r < layer.shapeCount && !accented; ++r) {
            const QString name = layer.AttributeValue(0, r);
            accented = std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() > 127; });
        }
    }
    QCOMPARE(types, (QSet<int>{1, 3, 5}));
    QVERIFY(large);
    QVERIFY(accented);
}

void TestShapefileDownloads::failedRefreshKeepsTheCachedFiles()
{
    ZShapeData data;
    FillFrom(m_boundary, data);
    QVERIFY(data.DownloadShapefile());
    QList<QByteArray> before;
    for (const char* extension : {".shp", ".dbf", ".prj"}) {
        before << ReadFile(Cached(data, QLatin1String(extension)));
        QVERIFY(SetModified(Cached(data, QLatin1String(extension)), m_boundary.FileDateTime.addDays(-2)));
    }
    // The service has lost the table: the refresh fails after the ".shp"
    // came, and every cached file stays as it was.
    const QString servedDbf = m_server.FilesFolder() + QLatin1Char('/') + m_boundary.Path + QStringLiteral(".dbf");
    const QString aside = servedDbf + QStringLiteral(".aside");
    QVERIFY(QFile::rename(servedDbf, aside));
    const bool refreshed = data.DownloadShapefile();
    QVERIFY(QFile::rename(aside, servedDbf));
    QVERIFY(!refreshed);
    QCOMPARE(ReadFile(Cached(data, QStringLiteral(".shp"))), before.at(0));
    QCOMPARE(ReadFile(Cached(data, QStringLiteral(".dbf"))), before.at(1));
    QCOMPARE(ReadFile(Cached(data, QStringLiteral(".prj"))), before.at(2));
    const QStringList left = QDir(data.CacheFolder()).entryList(QDir::Files);
    QCOMPARE(left.size(), 3);
}

void TestShapefileDownloads::anotherProjectsShapefileRefused()
{
    // A shapefile of a project the viewer is not a member of.
    qmxtest::SqliteFile db(m_server.DatabasePath());
    const QString other = db.Text(QStringLiteral(
        "select min(s.Path || s.StoredFilename) from Shapefile as s join ProjectShapefile as ps on ps.ShapefileID = "
        "s.ShapefileID where ps.ProjectID not in (select ProjectID from ProjectUser where UserID = %1)")
                                      .arg(kViewerID));
    QVERIFY(!other.isEmpty());
    QVERIFY(QFileInfo::exists(m_server.FilesFolder() + QLatin1Char('/') + other + QStringLiteral(".shp")));
    m_user->SetUser(kViewerID);
    ZShapeData data;
    data.name = QStringLiteral("Other");
    data.serverPath = other;
    data.storedFileName = QFileInfo(other).fileName();
    const bool fetched = data.DownloadShapefile();
    m_user->SetUser(kDemoUserID);
    QVERIFY(!fetched);
    QCOMPARE(data.lastDownloadStatus, int(TaskStatus::Failed));
    QVERIFY(QDir(data.CacheFolder()).entryList(QDir::Files).isEmpty());
}

// The service gone (nothing listens where it was): the refresh fails within
// the client's own bounds and the cached files stay.
void TestShapefileDownloads::unreachableServiceKeepsTheCachedFiles()
{
    ZShapeData data;
    FillFrom(m_boundary, data);
    QVERIFY(data.DownloadShapefile());
    const QByteArray shp = ReadFile(Cached(data, QStringLiteral(".shp")));
    QVERIFY(!shp.isEmpty());
    QVERIFY(SetModified(Cached(data, QStringLiteral(".shp")), m_boundary.FileDateTime.addDays(-2)));
    DataServiceClient gone(QByteArray("http://127.0.0.1:") + QByteArray::number(qmxtest::DeadPort())
                           + "/quillservices/dataservice2.asmx");
    qmxtest::ServiceUser user(&gone, kDemoUserID);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!data.DownloadShapefile());
    QVERIFY2(clock.elapsed() < 60000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(ReadFile(Cached(data, QStringLiteral(".shp"))), shp);
    QVERIFY(!QFileInfo::exists(Cached(data, QStringLiteral(".shp")) + QStringLiteral(".download")));
}

// Stops the service once a file's first chunk has arrived, from the progress
// dialog the download opens for a file of two chunks or more.
class StoppingDialog : public XProgressDialog
{
public:
    explicit StoppingDialog(std::function<void()> stop) : m_stop(std::move(stop)) {}
    void SetLabel(const QString&) override {}
    void SetValue(int value) override
    {
        if (value >= 1 && m_stop) {
            m_stop();
            m_stop = nullptr;
        }
    }
    bool WasCanceled() const override { return false; }
    void Hide() override {}

private:
    std::function<void()> m_stop;
};

void TestShapefileDownloads::serviceStoppedMidDownload_data()
{
    QTest::addColumn<bool>("frozen");
    // Ended: the connection breaks and every later one is refused, so no
    // time-out needs to pass. Frozen: the process keeps its sockets and
    // answers nothing; the call waits out its time-out once, and the
    // service, now known out of reach, is not asked again.
    QTest::newRow("service ended") << false;
    QTest::newRow("service frozen") << true;
}

void TestShapefileDownloads::serviceStoppedMidDownload()
{
    QFETCH(bool, frozen);
    // A service of its own, since this one is stopped.
    qmxtest::DataService service;
    QVERIFY(service.Start());
    // The client's receive time-out, short enough to wait out here.
    const QString receiveKey = QStringLiteral("Service/ReceiveTimeout");
    const QVariant receiveBefore = XSettings::Value(receiveKey);
    const qint64 receiveMs = 3000;
    XSettings::SetValue(receiveKey, receiveMs);
    DataServiceClient client(service.Endpoint());
    XSettings::SetValue(receiveKey, receiveBefore);
    QCOMPARE(client.CallTimeouts().receive, receiveMs);
    qmxtest::ServiceUser user(&client, kDemoUserID);

    // The largest layer: its main file takes many chunks.
    ShapefileData largest;
    qint64 largestSize = -1;
    for (const ShapefileData& record : qAsConst(m_project)) {
        const qint64 size =
            QFileInfo(service.FilesFolder() + QLatin1Char('/') + record.Path + QStringLiteral(".shp")).size();
        if (size > largestSize) {
            largestSize = size;
            largest = record;
        }
    }
    QVERIFY2(largestSize > 5 * 100000, qPrintable(QString::number(largestSize)));
    ZShapeData data;
    FillFrom(largest, data);
    QVERIFY(data.DownloadShapefile());
    QList<QByteArray> before;
    for (const char* extension : {".shp", ".dbf", ".prj"}) {
        const QString cached = Cached(data, QLatin1String(extension));
        before << ReadFile(cached);
        if (QFileInfo::exists(cached))
            QVERIFY(SetModified(cached, largest.FileDateTime.addDays(-2)));
    }
    QVERIFY(!before.first().isEmpty());

    const qint64 pid = service.Process().processId();
    QElapsedTimer sinceStop;
    const auto stop = [&] {
        if (frozen) {
            ::kill(pid_t(pid), SIGSTOP);
        } else {
            service.Process().kill();
            service.Process().waitForFinished(30000);
        }
        sinceStop.start();
    };
    const XProgressDialog::Factory previous = XProgressDialog::SetFactory(
        [&](const XProgressDialog::Options&) { return std::make_unique<StoppingDialog>(stop); });
    const bool fetched = data.DownloadShapefile();
    const qint64 elapsed = sinceStop.isValid() ? sinceStop.elapsed() : -1;
    XProgressDialog::SetFactory(previous);
    if (frozen)
        ::kill(pid_t(pid), SIGCONT); // so that the guard can stop it

    QVERIFY2(elapsed >= 0, "the download never opened its progress dialog");
    QVERIFY(!fetched);
    QCOMPARE(data.lastDownloadStatus, int(TaskStatus::Failed));
    // Ended: within the client's time-out; frozen: before a second one.
    const qint64 bound = frozen ? 2 * receiveMs : receiveMs;
    QVERIFY2(elapsed < bound, qPrintable(QStringLiteral("failed %1 ms after the stop").arg(elapsed)));
    QCOMPARE(ReadFile(Cached(data, QStringLiteral(".shp"))), before.at(0));
    QCOMPARE(ReadFile(Cached(data, QStringLiteral(".dbf"))), before.at(1));
    QCOMPARE(ReadFile(Cached(data, QStringLiteral(".prj"))), before.at(2));
    QStringList left = QDir(data.CacheFolder()).entryList(QDir::Files);
    for (QString& name : left)
        name = QFileInfo(name).suffix();
    left.sort();
    QStringList expected{QStringLiteral("dbf"), QStringLiteral("shp")};
    if (!before.at(2).isEmpty())
        expected.insert(1, QStringLiteral("prj"));
    QCOMPARE(left, expected);
}

QMX_TEST_MAIN(TestShapefileDownloads)
#include "tst_shapefiledownloads.moc"
