// Chunked downloads, reports built by the service and downloaded on the
// report thread, mail requests, and the reference-file and report lists,
// against the local data service on 127.0.0.1.
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"

#include "data/xgzipcodec.h"
#include "service/dataserviceclient.h"
#include "service/dbreferencefiletable.h"
#include "service/dbreporttable.h"
#include "service/filedownloader.h"
#include "service/reportcreator.h"
#include "service/retrievercontext.h"
#include "service/xprogressdialog.h"
#include "service/xservicecontext.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kDemoUserID = 2;

// Counts the calls that the reference-file list makes.
class CountingClient : public DataServiceClient
{
public:
    using DataServiceClient::DataServiceClient;
    int fileCalls = 0;
    QList<int> starts;
    Outcome GetReferenceFiles4(const DataServiceAccount& a, int type, int id, int objectType, int thumbnail,
                               const QByteArray& pattern, int start, int size, int width,
                               QVector<ReferenceFileItem>* files) override
    {
        ++fileCalls;
        starts << start;
        return DataServiceClient::GetReferenceFiles4(a, type, id, objectType, thumbnail, pattern, start, size, width,
                                                     files);
    }
};

// Sends chunks the test makes: a file of `length` bytes of which chunk
// `badChunk` is spoiled as `fault` says.
class ChunkClient : public DataServiceClient
{
public:
    enum Fault { None, Short, Long, Zero, LengthChanges, NotGzip };
    qint64 length = 0;
    int badChunk = -1;
    Fault fault = None;
    int calls = 0;
    std::function<void(int chunk)> onChunk;

    Outcome downloadFileGZip(const DataServiceAccount&, const QString&, const QString&, int size, int number,
                             QByteArray* payload) override
    {
        ++calls;
        if (onChunk)
            onChunk(number);
        const qint64 from = qint64(number) * size;
        QByteArray content(int(qMax<qint64>(0, qMin<qint64>(size, length - from))), char('a' + number % 26));
        qint32 announced = content.size();
        qint64 fileLength = length;
        if (number == badChunk) {
            if (fault == Short)
                content.chop(1);
            else if (fault == Long)
                announced += 1, content.append('x');
            else if (fault == Zero)
                announced = 0, content.clear();
            else if (fault == LengthChanges)
                fileLength += 1;
            else if (fault == NotGzip) {
                *payload = "not a gzip stream";
                return Outcome::Ok;
            }
        }
        QByteArray record;
        QDataStream out(&record, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out << announced << QByteArray() << QByteArray() << fileLength << qint32(0) << qint32(number) << content;
        return XGzipCodec::Deflate(record, payload) ? Outcome::Ok : Outcome::Failed;
    }
};

// Answers a progress dialog that the user cancels at the first look.
class CancelledDialog : public XProgressDialog
{
public:
    void SetLabel(const QString&) override {}
    void SetValue(int) override {}
    bool WasCanceled() const override { return true; }
    void Hide() override {}
};

class EventCatcher : public QObject
{
public:
    QList<ReportCreatedEvent> events;
    bool event(QEvent* e) override
    {
        if (e->type() == ReportCreatedEvent::EventType) {
            events << *static_cast<ReportCreatedEvent*>(e);
            return true;
        }
        return QObject::event(e);
    }
};

QString Run(const QString& program, const QStringList& arguments, int* exitCode)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000)) {
        *exitCode = -1;
        return QString();
    }
    *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

} // namespace

class TestDownloadsAndReports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void downloadSizes_data();
    void downloadSizes();
    void brokenChunksFail_data();
    void brokenChunksFail();
    void stopAndCancelLeaveNoFile();
    void reportBuiltAndDownloaded_data();
    void reportBuiltAndDownloaded();
    void reportThatFailsPostsFailure_data();
    void reportThatFailsPostsFailure();
    void mailRequestIsRecorded();
    void referenceFiles();
    void reportListAndSettings();

private:
    qmxtest::SqliteFile ServiceFile() const { return qmxtest::SqliteFile(m_server.DatabasePath()); }

    qmxtest::DataService m_server;
    std::unique_ptr<CountingClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    QTemporaryDir m_local;
};

void TestDownloadsAndReports::initTestCase()
{
    QMX_START_DATASERVICE(m_server);
    m_client = std::make_unique<CountingClient>(m_server.Endpoint());
    CountingClient* client = m_client.get();
    m_user = std::make_unique<qmxtest::ServiceUser>(client, kDemoUserID);
    m_retrievers = std::make_unique<qmxtest::Retrievers>([](RetrieverContext& context) { context.projectID = 1; });
    ReportCreator::SetReportFolder(m_local.filePath(QStringLiteral("Reports")));
}

void TestDownloadsAndReports::cleanupTestCase()
{
    ReportCreator::SetReportFolder(QString());
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.Stop();
}

void TestDownloadsAndReports::downloadSizes_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("dialog");
    QTest::newRow("empty") << qint64(0) << false;
    QTest::newRow("one byte") << qint64(1) << false;
    QTest::newRow("a chunk less one") << qint64(99999) << false;
    QTest::newRow("one chunk") << qint64(100000) << false;
    QTest::newRow("a chunk and a byte") << qint64(100001) << true;
    QTest::newRow("three chunks and a half") << qint64(350000) << true;
}

void TestDownloadsAndReports::downloadSizes()
{
    QFETCH(qint64, size);
    QFETCH(bool, dialog);
    // A file of known bytes in the service's files folder.
    QByteArray bytes(int(size), Qt::Uninitialized);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + i / 1000) & 0xff);
    const QString name = QStringLiteral("downloads/size_%1.bin").arg(size);
    QDir(m_server.FilesFolder()).mkpath(QStringLiteral("downloads"));
    QFile served(m_server.FilesFolder() + QLatin1Char('/') + name);
    QVERIFY(served.open(QIODevice::WriteOnly));
    served.write(bytes);
    served.close();

    int dialogs = 0;
    const XProgressDialog::Factory previous = XProgressDialog::SetFactory([&](const XProgressDialog::Options& options) {
        ++dialogs;
        [&] { QCOMPARE(options.fixedWidth, 400); }();
        return std::unique_ptr<XProgressDialog>();
    });
    const QString local = m_local.filePath(QStringLiteral("size_%1.bin").arg(size));
    QFile stale(local);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("left from before, longer than some of the downloads");
    stale.close();
    fileDownloader download(nullptr, name, local, 100000, QStringLiteral("Download"));
    download.SetClient(m_client.get());
    QSignalSpy ends(&download, &fileDownloader::actionEnds);
    download.emitSignal = true;
    download.run();
    XProgressDialog::SetFactory(previous);

    QCOMPARE(download.status, int(fileDownloader::Done));
    QCOMPARE(ends.count(), 1);
    QCOMPARE(dialogs, dialog ? 1 : 0);
    QVERIFY(!QFile::exists(local + QStringLiteral(".part")));
    if (size == 0) {
        QVERIFY(!QFile::exists(local)); // nothing to write, and the old file is gone
        return;
    }
    QFile got(local);
    QVERIFY(got.open(QIODevice::ReadOnly));
    QCOMPARE(got.readAll(), bytes);
}

void TestDownloadsAndReports::brokenChunksFail_data()
{
    QTest::addColumn<int>("fault");
    QTest::newRow("fewer bytes than announced") << int(ChunkClient::Short);
    QTest::newRow("more than asked for") << int(ChunkClient::Long);
    QTest::newRow("a chunk of nothing") << int(ChunkClient::Zero);
    QTest::newRow("the length changes") << int(ChunkClient::LengthChanges);
    QTest::newRow("not gzip") << int(ChunkClient::NotGzip);
}

void TestDownloadsAndReports::brokenChunksFail()
{
    QFETCH(int, fault);
    ChunkClient client;
    client.length = 250000;
    client.badChunk = 1;
    client.fault = ChunkClient::Fault(fault);
    const QString local = m_local.filePath(QStringLiteral("broken.bin"));
    fileDownloader download(nullptr, QStringLiteral("any"), local, 100000, QStringLiteral("Download"));
    download.showDialog = false;
    download.SetClient(&client);
    download.run();
    QCOMPARE(download.status, int(fileDownloader::Failed));
    QVERIFY(!download.failure.isEmpty());
    QCOMPARE(client.calls, 2); // no retry of a chunk that arrived broken
    QVERIFY(!QFile::exists(local));
    QVERIFY(!QFile::exists(local + QStringLiteral(".part")));
}

void TestDownloadsAndReports::stopAndCancelLeaveNoFile()
{
    const QString local = m_local.filePath(QStringLiteral("stopped.bin"));
    {
        ChunkClient client;
        client.length = 500000;
        fileDownloader download(nullptr, QStringLiteral("any"), local, 100000, QStringLiteral("Download"));
        download.showDialog = false;
        download.SetClient(&client);
        client.onChunk = [&](int chunk) {
            if (chunk == 2)
                download.stop();
        };
        download.run();
        QCOMPARE(download.status, int(fileDownloader::Stopped));
        QVERIFY(client.calls <= 3);
        QVERIFY(!QFile::exists(local));
        QVERIFY(!QFile::exists(local + QStringLiteral(".part")));
    }
    {
        const XProgressDialog::Factory previous = XProgressDialog::SetFactory(
            [](const XProgressDialog::Options&) { return std::make_unique<CancelledDialog>(); });
        ChunkClient client;
        client.length = 500000;
        fileDownloader download(nullptr, QStringLiteral("any"), local, 100000, QStringLiteral("Download"));
        download.SetClient(&client);
        download.emitSignal = true;
        QSignalSpy ends(&download, &fileDownloader::actionEnds);
        download.run();
        XProgressDialog::SetFactory(previous);
        QCOMPARE(download.status, int(fileDownloader::Cancelled));
        QCOMPARE(ends.count(), 0); // a cancelled download says nothing
        QCOMPARE(client.calls, 1);
        QVERIFY(!QFile::exists(local));
        QVERIFY(!QFile::exists(local + QStringLiteral(".part")));
    }
}

void TestDownloadsAndReports::reportBuiltAndDownloaded_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("PDF") << "PDF" << "pdf";
    QTest::newRow("Excel") << "EXCEL" << "xlsx";
    QTest::newRow("CSV") << "CSV" << "csv";
}

void TestDownloadsAndReports::reportBuiltAndDownloaded()
{
    QFETCH(QString, format);
    QFETCH(QString, suffix);
    EventCatcher catcher;
    QStringList temporary;
    ReportCreator::SetTemporaryFileSink([&](const QString& path) { temporary << path; });
    auto* creator = new ReportCreator(&catcher, QStringLiteral("Well summary"), QStringLiteral("/Quillmere/WellSummary"),
                                      format, QStringLiteral("WellIDs;StartDate"), QStringLiteral("1,2,3;1/1/2000"), 0,
                                      QString());
    creator->start();
    QTRY_COMPARE_WITH_TIMEOUT(catcher.events.size(), 1, 60000);
    creator->wait();
    ReportCreator::SetTemporaryFileSink(nullptr);
    const ReportCreatedEvent& e = catcher.events.first();
    QVERIFY(e.success);
    QCOMPARE(e.reportName, QStringLiteral("Well summary"));
    QCOMPARE(e.format, format);
    // The program names the file: its own folder, the format's suffix.
    QCOMPARE(QFileInfo(e.localFilePath).absolutePath(), QFileInfo(m_local.filePath(QStringLiteral("Reports"))).absoluteFilePath());
    QCOMPARE(QFileInfo(e.localFilePath).suffix(), suffix);
    QTRY_COMPARE(temporary, QStringList{e.localFilePath});
    // The service's copy is gone.
    QVERIFY(QDir(m_server.FilesFolder() + QStringLiteral("/reports")).entryList(QDir::Files).isEmpty());

    // Read back with readers of other makers.
    int rc = 0;
    QString text;
    if (suffix == QLatin1String("pdf")) {
        QMX_REQUIRE(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(), "pdftotext is not installed");
        text = Run(QStringLiteral("pdftotext"), {e.localFilePath, QStringLiteral("-")}, &rc);
        QString info = Run(QStringLiteral("pdfinfo"), {e.localFilePath}, &rc);
        QVERIFY2(info.contains(QLatin1String("Title:           Well summary")), qPrintable(info));
    } else if (suffix == QLatin1String("xlsx")) {
        text = Run(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-c"),
                    QStringLiteral("import openpyxl,sys\nwb=openpyxl.load_workbook(sys.argv[1])\n"
                                   "for r in wb.active.iter_rows(values_only=True): print(*[c for c in r if c is not None])"),
                    e.localFilePath},
                   &rc);
    } else {
        QFile csv(e.localFilePath);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        text = QString::fromUtf8(csv.readAll());
    }
    QCOMPARE(rc, 0);
    QVERIFY2(text.contains(QLatin1String("Well summary")), qPrintable(text.left(400)));
    QVERIFY2(text.contains(QLatin1String("Period: 2000-01-01")), qPrintable(text.left(400)));
    // The three wells asked for, with their names from the project's data.
    const QList<QVariantList> wells =
        ServiceFile().Rows(QStringLiteral("SELECT WellName FROM Well WHERE WellID IN (1,2,3) ORDER BY WellID"));
    QCOMPARE(wells.size(), 3);
    for (const QVariantList& w : wells)
        QVERIFY2(text.contains(w[0].toString()), qPrintable(w[0].toString()));
}

void TestDownloadsAndReports::reportThatFailsPostsFailure_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("values");
    QTest::newRow("a format the service cannot write") << "/Quillmere/WellSummary" << "WORD" << "" << "";
    QTest::newRow("no such report") << "/Quillmere/NoSuchReport" << "PDF" << "" << "";
    QTest::newRow("ids that are not numbers") << "/Quillmere/WellSummary" << "PDF" << "WellIDs" << "1) OR (1=1";
    QTest::newRow("a date that is none") << "/Quillmere/GWLHydrographs" << "CSV" << "StartDate" << "yesterday";
}

void TestDownloadsAndReports::reportThatFailsPostsFailure()
{
    QFETCH(QString, path);
    QFETCH(QString, format);
    QFETCH(QString, names);
    QFETCH(QString, values);
    EventCatcher catcher;
    auto* creator = new ReportCreator(&catcher, QStringLiteral("R"), path, format, names, values, 0, QString());
    creator->start();
    QTRY_COMPARE_WITH_TIMEOUT(catcher.events.size(), 1, 60000);
    creator->wait();
    QVERIFY(!catcher.events.first().success);
    QVERIFY(catcher.events.first().localFilePath.isEmpty());
    QCOMPARE(creator->status, int(ReportCreator::Failed));
}

void TestDownloadsAndReports::mailRequestIsRecorded()
{
    EventCatcher catcher;
    auto* creator = new ReportCreator(&catcher, QStringLiteral("Stream flow summary"),
                                      QStringLiteral("/Quillmere/FlowSummary"), QStringLiteral("PDF"),
                                      QStringLiteral("StationIDs"), QStringLiteral("1,2"), 1,
                                      QStringLiteral("dana.whitfield@quillmere.example;ops@quillmere.example"));
    creator->start();
    QVERIFY(creator->wait(60000));
    QCoreApplication::processEvents();
    QVERIFY(catcher.events.isEmpty()); // mail mode posts nothing
    const QList<QVariantList> rows = ServiceFile().Rows(
        QStringLiteral("SELECT UserID, ReportPath, Format, Recipients, FileLength FROM ReportEmail"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0].toInt(), kDemoUserID);
    QCOMPARE(rows[0][1].toString(), QStringLiteral("/Quillmere/FlowSummary"));
    QCOMPARE(rows[0][2].toString(), QStringLiteral("PDF"));
    QCOMPARE(rows[0][3].toString(), QStringLiteral("dana.whitfield@quillmere.example;ops@quillmere.example"));
    QVERIFY(rows[0][4].toLongLong() > 0);
}

void TestDownloadsAndReports::referenceFiles()
{
    // The project's 35 photos: one per call, with a thumbnail of the asked width.
    m_client->fileCalls = 0;
    m_client->starts.clear();
    DBReferenceFileTable photos;
    photos.showProgress = false;
    photos.ObjectID = 1;
    photos.ObjectType = 2;
    photos.ImageWidth = 120;
    photos.run();
    QCOMPARE(photos.status, 5);
    QCOMPARE(photos.Files.size(), 35);
    QCOMPARE(m_client->fileCalls, 35);
    QCOMPARE(m_client->starts.first(), 0);
    QCOMPARE(m_client->starts.last(), 34);
    QCOMPARE(photos.Files.first().Thumbnail.width(), 120);
    QCOMPARE(photos.Files.first().Thumbnail.height(), 80);
    QVERIFY(photos.Files.first().path.startsWith(QLatin1String("photos/")));

    // Well 1's photos are its own, not station 1's or the project's.
    DBReferenceFileTable well;
    well.showProgress = false;
    well.ObjectID = 1;
    well.ObjectType = 0;
    well.run();
    QCOMPARE(well.status, 5);
    QCOMPARE(well.Files.size(), 3);

    // Documents without thumbnails in chunks; at most MaxRecords.
    m_client->fileCalls = 0;
    DBReferenceFileTable documents;
    documents.FileTypeID = 11;
    documents.LoadThumbnail = 0;
    documents.ObjectID = 1;
    documents.ObjectType = 2;
    documents.MaxRecords = 5;
    documents.run();
    QCOMPARE(documents.status, 5);
    QCOMPARE(documents.Files.size(), 5);
    QCOMPARE(m_client->fileCalls, 1);
    QVERIFY(documents.Files.first().Thumbnail.isNull());
    QVERIFY(documents.Files.first().fileSize > 0);
}

void TestDownloadsAndReports::reportListAndSettings()
{
    QMap<QString, ReportSetting> settings;
    ReportSetting gone;
    gone.text1 = QStringLiteral("NOT-OFFERED");
    settings.insert(gone.text1, gone);
    DBReportTable reports;
    reports.settings = &settings;
    reports.run();
    QCOMPARE(reports.status, 5);
    QCOMPARE(reports.Reports.size(), 4);
    QCOMPARE(reports.CountReports(1), 3);
    QCOMPARE(reports.CountReports(2), 1);
    QCOMPARE(reports.CountReports(0), 0);
    QCOMPARE(reports.CountReports(4), 0);
    QCOMPARE(reports.GetReportNames(2), QStringList{QStringLiteral("Stream flow summary")});
    QVERIFY(!settings.contains(QStringLiteral("NOT-OFFERED")));
    QCOMPARE(settings.size(), 4);
    const QString guid = reports.ReportGUIDs.value(QStringLiteral("Well summary"));
    QVERIFY(settings.contains(guid));

    // A setting of an offered report keeps its options on the next run.
    settings[guid].format = QStringLiteral("CSV");
    reports.run();
    QCOMPARE(settings.value(guid).format, QStringLiteral("CSV"));
    QCOMPARE(settings.value(guid).spareInt, 1);
}

QTEST_MAIN(TestDownloadsAndReports)
#include "tst_downloadsandreports.moc"
