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
#include <QElapsedTimer>
#include <QRegularExpression>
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
    enum Fault { None, Short, Long, Zero, LengthChanges, NotGzip, FailsOnce };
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
        if (number == badChunk && fault == FailsOnce) {
            fault = None;
            return Outcome::Failed;
        }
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

// A progress dialog the user leaves alone.
class PlainDialog : public XProgressDialog
{
public:
    void SetLabel(const QString&) override {}
    void SetValue(int) override {}
    bool WasCanceled() const override { return false; }
    void Hide() override {}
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

// The text of an RTF document as a reader sees it: groups of the header
// (font table, document information) skipped, \\par and \\row ending a line,
// \\cell ending a cell with a tab, \\uN? one character, other control
// words dropped. False (an empty text) for an unbalanced document.
QString RtfText(const QByteArray& rtf)
{
    QString text;
    int depth = 0;
    int skipFrom = -1; // the depth of a skipped group
    for (int i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            ++depth;
            if (skipFrom < 0 && (rtf.mid(i + 1, 8) == "\\fonttbl" || rtf.mid(i + 1, 5) == "\\info"))
                skipFrom = depth;
            continue;
        }
        if (c == '}') {
            if (depth == skipFrom)
                skipFrom = -1;
            if (--depth < 0)
                return QString();
            continue;
        }
        if (c == '\\') {
            if (i + 1 < rtf.size() && !isalpha(uchar(rtf[i + 1]))) {
                if (skipFrom < 0 && rtf[i + 1] != '\n')
                    text += QLatin1Char(rtf[i + 1]);
                ++i;
                continue;
            }
            int j = i + 1;
            while (j < rtf.size() && isalpha(uchar(rtf[j])))
                ++j;
            const QByteArray word = rtf.mid(i + 1, j - i - 1);
            int k = j;
            if (k < rtf.size() && (rtf[k] == '-' || isdigit(uchar(rtf[k]))))
                ++k;
            while (k < rtf.size() && isdigit(uchar(rtf[k])))
                ++k;
            const int number = rtf.mid(j, k - j).toInt();
            if (k < rtf.size() && rtf[k] == ' ')
                ++k;
            i = k - 1;
            if (skipFrom >= 0)
                continue;
            if (word == "par" || word == "row" || word == "line")
                text += QLatin1Char('\n');
            else if (word == "cell")
                text += QLatin1Char('\t');
            else if (word == "u") {
                text += QChar(ushort(qint16(number)));
                if (i + 1 < rtf.size() && rtf[i + 1] == '?')
                    ++i;
            }
            continue;
        }
        if (skipFrom < 0 && c != '\n' && c != '\r')
            text += QLatin1Char(c);
    }
    return depth == 0 ? text : QString();
}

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
    void failedChunkTriedAgainWhileProgressShows_data();
    void failedChunkTriedAgainWhileProgressShows();
    void reportBuiltAndDownloaded_data();
    void reportBuiltAndDownloaded();
    void reportThatFailsPostsFailure_data();
    void reportThatFailsPostsFailure();
    void mailRequestIsRecorded();
    void referenceFiles();
    void reportListAndSettings();
    void projectWithoutSurfaceWaterReports();
    void reportReadsItsParameters_data();
    void reportReadsItsParameters();
    void reportLeavesOutWhatTheUserMayNotSee();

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

void TestDownloadsAndReports::failedChunkTriedAgainWhileProgressShows_data()
{
    QTest::addColumn<bool>("progress");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("calls");
    // With the progress and its Cancel on the screen a failed chunk is asked
    // for again; without, the download ends at the failure.
    QTest::newRow("progress shown") << true << int(fileDownloader::Done) << 4;
    QTest::newRow("no progress") << false << int(fileDownloader::Failed) << 2;
}

void TestDownloadsAndReports::failedChunkTriedAgainWhileProgressShows()
{
    QFETCH(bool, progress);
    ChunkClient client;
    client.length = 250000;
    client.badChunk = 1;
    client.fault = ChunkClient::FailsOnce;
    const XProgressDialog::Factory previous = XProgressDialog::SetFactory(
        [](const XProgressDialog::Options&) { return std::make_unique<PlainDialog>(); });
    const QString local = m_local.filePath(QStringLiteral("retried.bin"));
    fileDownloader download(nullptr, QStringLiteral("any"), local, 100000, QStringLiteral("Download"));
    download.showDialog = progress;
    download.retryPauseMs = 10;
    download.SetClient(&client);
    download.run();
    XProgressDialog::SetFactory(previous);
    QTEST(download.status, "status");
    QTEST(client.calls, "calls");
    QCOMPARE(QFileInfo(local).size(), progress ? qint64(250000) : qint64(0));
    QVERIFY(!QFile::exists(local + QStringLiteral(".part")));
}

void TestDownloadsAndReports::reportBuiltAndDownloaded_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("PDF") << "PDF" << "pdf";
    QTest::newRow("Excel") << "EXCEL" << "xlsx";
    QTest::newRow("CSV") << "CSV (COMMA DELIMITED)" << "csv";
    QTest::newRow("web archive") << "MHTML (WEB ARCHIVE)" << "mhtml";
    QTest::newRow("Word") << "WORD" << "doc";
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
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))), qPrintable(info));
    } else if (suffix == QLatin1String("xlsx")) {
        text = Run(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-c"),
                    QStringLiteral("import openpyxl,sys\nwb=openpyxl.load_workbook(sys.argv[1])\n"
                                   "for r in wb.active.iter_rows(values_only=True): print(*[c for c in r if c is not None])"),
                    e.localFilePath},
                   &rc);
    } else if (suffix == QLatin1String("csv")) {
        text = Run(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-c"),
                    QStringLiteral("import csv,sys\nfor r in csv.reader(open(sys.argv[1], newline='', encoding='utf-8')):"
                                   " print(*r)"),
                    e.localFilePath},
                   &rc);
    } else if (suffix == QLatin1String("mhtml")) {
        // The archive's one HTML page, its text without the markup.
        text = Run(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-c"),
                    QStringLiteral("import email,sys,re,html\nm=email.message_from_binary_file(open(sys.argv[1],'rb'))\n"
                                   "assert m.get_content_type()=='multipart/related'\n"
                                   "p=[x for x in m.walk() if x.get_content_type()=='text/html']\nassert len(p)==1\n"
                                   "print(html.unescape(re.sub(r'<[^>]+>',' ',p[0].get_payload(decode=True).decode('utf-8'))))"),
                    e.localFilePath},
                   &rc);
    } else {
        QFile rtf(e.localFilePath);
        QVERIFY(rtf.open(QIODevice::ReadOnly));
        const QByteArray bytes = rtf.readAll();
        QVERIFY(bytes.startsWith("{\\rtf1"));
        text = RtfText(bytes);
        QVERIFY2(text.contains(QLatin1String("Well ID\tWell name\t")), qPrintable(text.left(400)));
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
    QTest::newRow("a format the service cannot write") << "/Quillmere/WellSummary" << "HTML4.0" << "" << "";
    QTest::newRow("the short name of CSV") << "/Quillmere/WellSummary" << "CSV" << "" << "";
    QTest::newRow("no such report") << "/Quillmere/NoSuchReport" << "PDF" << "" << "";
    QTest::newRow("ids that are not numbers") << "/Quillmere/WellSummary" << "PDF" << "WellIDs" << "1) OR (1=1";
    QTest::newRow("a date that is none") << "/Quillmere/GWLHydrographs" << "CSV (COMMA DELIMITED)" << "StartDate"
                                         << "yesterday";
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
    QCOMPARE(reports.Reports.size(), 7);
    QCOMPARE(reports.CountReports(1), 5);
    QCOMPARE(reports.CountReports(2), 2);
    QCOMPARE(reports.CountReports(0), 0);
    QCOMPARE(reports.CountReports(4), 0);
    QCOMPARE(reports.GetReportNames(2),
             (QStringList{QStringLiteral("Stream flow summary"), QStringLiteral("Stream water quality")}));
    // Names as the service keeps them, apostrophes and accents included.
    QVERIFY(reports.GetReportNames(1).contains(QStringLiteral("Owner's well inventory")));
    QVERIFY(reports.GetReportNames(1).contains(QString::fromUtf8("Niveles por mes — año hidrológico")));
    QVERIFY(!settings.contains(QStringLiteral("NOT-OFFERED")));
    QCOMPARE(settings.size(), 7);
    const QString guid = reports.ReportGUIDs.value(QStringLiteral("Well summary"));
    QVERIFY(settings.contains(guid));

    // A setting of an offered report keeps its options on the next run.
    settings[guid].format = QStringLiteral("CSV");
    reports.run();
    QCOMPARE(settings.value(guid).format, QStringLiteral("CSV"));
    QCOMPARE(settings.value(guid).spareInt, 1);
}

void TestDownloadsAndReports::projectWithoutSurfaceWaterReports()
{
    qmxtest::Retrievers second([](RetrieverContext& context) { context.projectID = 2; });
    DBReportTable reports;
    reports.run();
    QCOMPARE(reports.status, 5);
    QCOMPARE(reports.CountReports(2), 0);
    QVERIFY(reports.CountReports(1) > 0);
}

namespace {
// The CSV report's lines, title and parameter lines first.
QStringList BuildCsv(QObject* owner, const QString& path, const QString& names, const QString& values, bool* built)
{
    struct Catcher : QObject
    {
        QList<ReportCreatedEvent> events;
        bool event(QEvent* e) override
        {
            if (e->type() != ReportCreatedEvent::EventType)
                return QObject::event(e);
            events << *static_cast<ReportCreatedEvent*>(e);
            return true;
        }
    } catcher;
    catcher.setParent(owner);
    auto* creator = new ReportCreator(&catcher, QStringLiteral("R"), path, QStringLiteral("CSV (COMMA DELIMITED)"),
                                      names, values, 0, QString());
    creator->start();
    QElapsedTimer clock;
    clock.start();
    while (catcher.events.isEmpty() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    creator->wait();
    catcher.setParent(nullptr);
    *built = !catcher.events.isEmpty() && catcher.events.first().success;
    if (!*built)
        return {};
    QFile file(catcher.events.first().localFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}
} // namespace

void TestDownloadsAndReports::reportReadsItsParameters_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("line"); // a line the report must hold; empty: refused
    const QString db = QStringLiteral("DatabaseName;");
    QTest::newRow("the time span's name pair")
        << "/Quillmere/LevelCounts" << db + "StartDate;EndDate;UnitSystemID" << "Quillmere;01/01/2010;12/31/2015;1"
        << "Period: 2010-01-01 to 2015-12-31";
    QTest::newRow("lengths in feet") << "/Quillmere/GWLHydrographs" << db + "WellIDs;UnitSystemID" << "Quillmere;2;1"
                                     << "Well ID,Well name,Date,Elevation [ft],Depth [ft]";
    QTest::newRow("lengths in metres") << "/Quillmere/GWLHydrographs" << db + "WellIDs;UnitSystemID" << "Quillmere;2;2"
                                       << "Well ID,Well name,Date,Elevation [m],Depth [m]";
    QTest::newRow("analytes as the dialog sends them")
        << "/Quillmere/WQExceedances" << db + "WellIDs;AnalyteIDsGW" << "Quillmere;1,2,3,4,5;7 38,49"
        << "\"Analytes: 7,38,49\"";
    QTest::newRow("a report of no parameters") << "/Quillmere/WellInventory" << db + "UnitSystemID" << "Quillmere;2"
                                               << "Well ID,Well name,Owner,Well depth [m],Levels";
    QTest::newRow("a parameter the reports do not know")
        << "/Quillmere/WellSummary" << db + "Colour" << "Quillmere;red" << "";
    QTest::newRow("a semicolon among the analytes")
        << "/Quillmere/WQExceedances" << db + "AnalyteIDsGW;UnitSystemID" << "Quillmere;12;13;1" << "";
    QTest::newRow("an alias source that is no number")
        << "/Quillmere/WellSummary" << db + "WellIDs;WellAliasSourceID" << "Quillmere;1;six" << "";
    QTest::newRow("an alias source there is not")
        << "/Quillmere/WellSummary" << db + "WellIDs;WellAliasSourceID" << "Quillmere;1;999" << "";
    QTest::newRow("a unit system there is not")
        << "/Quillmere/WellInventory" << db + "UnitSystemID" << "Quillmere;3" << "";
    QTest::newRow("a name twice") << "/Quillmere/WellSummary" << db + "WellIDs;WellIDs" << "Quillmere;1;2" << "";
}

void TestDownloadsAndReports::reportReadsItsParameters()
{
    QFETCH(QString, path);
    QFETCH(QString, names);
    QFETCH(QString, values);
    QFETCH(QString, line);
    bool built = false;
    const QStringList lines = BuildCsv(this, path, names, values, &built);
    QCOMPARE(built, !line.isEmpty());
    if (line.isEmpty())
        return;
    QVERIFY2(lines.contains(line), qPrintable(lines.mid(0, 8).join(QLatin1Char('|'))));
    if (names.contains(QLatin1String("AnalyteIDsGW"))) {
        // Only results of the asked analytes.
        const QList<QVariantList> asked =
            ServiceFile().Rows(QStringLiteral("SELECT Name FROM Analyte WHERE AnalyteID IN (7, 38, 49)"));
        QStringList allowed;
        for (const QVariantList& a : asked)
            allowed << a[0].toString();
        const int header = lines.indexOf(QRegularExpression(QStringLiteral("Well ID,.*")));
        QVERIFY(header > 0);
        QVERIFY(lines.size() > header + 1);
        for (const QString& row : lines.mid(header + 1))
            QVERIFY2(allowed.contains(row.section(QLatin1Char(','), 2, 2)), qPrintable(row));
    }
}

void TestDownloadsAndReports::reportLeavesOutWhatTheUserMayNotSee()
{
    // The wells' alias of the project's source 6 names them in the report.
    const QList<QVariantList> alias = ServiceFile().Rows(QStringLiteral(
        "SELECT s.Name, a.Alias FROM WellAliasSource s JOIN WellAlias a ON a.WellAliasSourceID = s.WellAliasSourceID "
        "WHERE s.WellAliasSourceID = 6 AND a.WellID = 2"));
    QCOMPARE(alias.size(), 1);
    const QString names = QStringLiteral("DatabaseName;WellIDs;WellAliasSourceID;UnitSystemID");
    bool built = false;
    QStringList lines = BuildCsv(this, QStringLiteral("/Quillmere/WellSummary"), names,
                                 QStringLiteral("Quillmere;1,2,3;6;1"), &built);
    QVERIFY(built);
    QVERIFY2(lines.contains(QStringLiteral("Wells: 3")), qPrintable(lines.join(QLatin1Char('|'))));
    QVERIFY2(lines.value(3).startsWith(alias[0][0].toString() + QLatin1Char(',')), qPrintable(lines.join(QLatin1Char('|'))));
    QVERIFY(lines.filter(QRegularExpression(QStringLiteral("^\"?") + QRegularExpression::escape(alias[0][1].toString())))
                .size() == 1);

    // The viewer may not see well 1: it is left out, and the report says so.
    const QString restricted =
        ServiceFile().Rows(QStringLiteral("SELECT WellName FROM Well WHERE WellID = 1")).value(0).value(0).toString();
    m_user->SetUser(3);
    lines = BuildCsv(this, QStringLiteral("/Quillmere/WellSummary"), names, QStringLiteral("Quillmere;1,2,3;6;1"), &built);
    m_user->SetUser(kDemoUserID);
    QVERIFY(built);
    QVERIFY2(lines.contains(QStringLiteral("Wells: 2 (1 of the 3 asked left out as not visible)")),
             qPrintable(lines.join(QLatin1Char('|'))));
    QCOMPARE(lines.size(), 2 + 1 + 1 + 2); // title, wells, identifier, header, two wells
    QVERIFY(lines.filter(restricted).isEmpty());
}

QTEST_MAIN(TestDownloadsAndReports)
#include "tst_downloadsandreports.moc"
