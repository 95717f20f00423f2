// The start-up's own steps: the version file, the command line, the release
// rule, the setup file's address and name; the release check against the
// local data service (current, newer, updates turned off, unreachable); and
// the update path against an HTTP server of this test's own serving a setup
// program signed with a key made here (good and bad signature, a missing
// file, an unwritable local file, the notice declined).
#include "app/gappdata.h"
#include "app/httpdownload.h"
#include "app/mainform.h"
#include "app/xupdatetimer.h"
#include "app/singleinstance.h"
#include "app/startup.h"
#include "app/update.h"
#include "ui_Update.h"
#include "data/xsettings.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/xservicecontext.h"

#include <QDir>

#include <ogr_spatialref.h>
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <sqlite3.h>

#include <memory>

namespace {
// Serves fixed bodies by path over HTTP/1.0 on a loopback port of its own;
// an unknown path is 404. Stops with the object.
class FileServer : public QTcpServer
{
public:
    // Keyed by the request path exactly as it stands on the request line, leading slash included.
    // The bodies may be changed while the server listens, as the map is read at each request.
    QMap<QByteArray, QByteArray> files;
    // One entry for each request that names a user agent, in order of arrival. An empty list
    // therefore also serves as proof that no such request came in.
    QList<QByteArray> userAgents;

    // Port 0 lets the system pick a free port, which Base() reads back, so runs side by side do
    // not collide.
    FileServer() { QVERIFY(listen(QHostAddress::LocalHost, 0)); }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

protected:
    // Takes the raw descriptor itself instead of queueing a pending connection. The socket lives
    // in the thread that made the server, so a reply goes out only while that thread runs its
    // event loop.
    void incomingConnection(qintptr handle) override
    {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        // Shared with the lambda, so the bytes collected so far last from one readyRead to the
        // next and go when the connection does.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // A request may arrive in pieces; nothing is answered before the blank line that ends
            // the headers.
            if (!buffer->contains("\r\n\r\n"))
                return;
            const QList<QByteArray> lines = buffer->split('\n');
            // "GET /a.exe HTTP/1.1" splits into three words and gives "/a.exe". On a malformed
            // line value() yields an empty array instead of failing, and the lookup below then
            // ends in the 404.
            const QByteArray path = lines.value(0).split(' ').value(1);
            for (const QByteArray& line : lines) {
                // Header names are case-insensitive. The name with its colon is 11 characters
                // long, and trimmed() also drops the '\r' that splitting at '\n' leaves behind.
                if (line.toLower().startsWith("user-agent:"))
                    userAgents << line.mid(11).trimmed();
            }
            if (files.contains(path)) {
                const QByteArray body = files.value(path);
                socket->write("HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                              + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            } else {
                socket->write("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
            }
            // Closes only after the pending bytes are written, so a large body still goes out
            // whole.
            socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
};

// An RSA key pair of this test's own; the public half as PEM in a file.
class SigningKey
{
public:
    // The key is null if generation fails; WritePublic() checks for that, so initTestCase() stops
    // there.
    SigningKey() : m_key(EVP_RSA_gen(2048), EVP_PKEY_free) {}
    bool WritePublic(const QString& path) const
    {
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
        if (!m_key || PEM_write_bio_PUBKEY(bio.get(), m_key.get()) != 1)
            return false;
        char* data = nullptr;
        // data points into the memory of the BIO and is valid only as long as bio lives; the file
        // is written before it goes.
        const long n = BIO_get_mem_data(bio.get(), &data);
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(data, n) == n;
    }
    // Signs the SHA-256 digest of the bytes with the private half. On failure the result is a null
    // array, which Serve() treats as having no signature to offer.
    QByteArray Sign(const QByteArray& bytes) const
    {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
        size_t size = 0;
        // The first EVP_DigestSign call has no output buffer and only reports the room needed, 256
        // bytes for a 2048-bit key. The second call writes the signature.
        if (EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, m_key.get()) != 1
            || EVP_DigestSign(context.get(), nullptr, &size, reinterpret_cast<const unsigned char*>(bytes.constData()),
                              size_t(bytes.size()))
                   != 1)
            return {};
        QByteArray signature(int(size), '\0');
        if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                           reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()))
            != 1)
            return {};
        // The first size is an upper bound; the second call sets the length really written.
        signature.resize(int(size));
        return signature;
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> m_key;
};

// A failed QVERIFY leaves only this helper: the failure is recorded, but the calling test runs on.
void WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Release 2.1.3, the one the test server offers.
QuillGUIReleaseInfoData Release213()
{
    // Only the numbers are filled in. One build above the 2.1.2 set by init(), this counts as a
    // build update and not as a feature update.
    QuillGUIReleaseInfoData release;
    release.major = 2;
    release.minor = 1;
    release.build = 3;
    return release;
}

// A 64-bit machine whose setup start only notes that it ran.
UpdatePathHooks NotingHooks(bool* started)
{
    // The flag is held by pointer and must outlive the hooks. The assignment's value, true, is
    // also what the hook returns to the update path.
    UpdatePathHooks hooks;
    hooks.architecture = QStringLiteral("x86_64");
    hooks.startSetup = [started](const QString&) { return *started = true; };
    return hooks;
}

// Arms a handler and returns at once, so it has to be called before RunUpdatePath(), which shows
// the dialog. The name is kept as a bare pointer until then; string literals satisfy that.
void ClickWhenShown(const char* button)
{
    qmxtest::WhenShown<Update>([button](Update* dialog) {
        dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    });
}
} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void init();
    void readVersionFile_data();
    void readVersionFile();
    void documentPath_data();
    void documentPath();
    void releaseRule_data();
    void releaseRule();
    void setupFileName_data();
    void setupFileName();
    void setupAddressByArchitecture_data();
    void setupAddressByArchitecture();
    // Qt Test runs the slots in the order of their declaration, and the release added here stays
    // in the service's database for the rest of the run.
    void releaseCheckAgainstService();
    void unreachableServiceTriesThrice();
    void updateWithGoodSignature();
    void updateRefusesBadSignature_data();
    void updateRefusesBadSignature();
    void unwritableSetupFileFails();
    void declinedUpdateEndsWithoutDownload();
    void secondInstanceIsRefused();
    void worldMercator();
    void updateTimerRendersOnlyNewSizes();

private:
    // Puts a release into the service's database; the newest one counts.
    void AddRelease(int major, int minor, int build, const QString& message);
    // Serves a setup program for release 2.1.3 with the given signature.
    void Serve(FileServer& server, const QByteArray& setup, const QByteArray& signature);

    // Declared first and so destroyed last, after the members that may still use it.
    qmxtest::DataService m_service;
    std::unique_ptr<GAppData> m_app;
    // The provider found at the start, put back by cleanupTestCase().
    XServiceContext::Provider m_previous;
    // Holds the key file, the version file, the NoUpdate marker and the instance key; the folder
    // is removed with the object.
    QTemporaryDir m_dir;
    SigningKey m_key;
    // Retry waits asked for since init(), which sets it to zero before each test and each data
    // row.
    int m_waits = 0;
};

void TestStartup::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built");
    QVERIFY2(m_service.Start(), qPrintable(m_service.Output()));
    XSettings::SetValue(QStringLiteral("Service/Endpoint"), QString::fromLatin1(m_service.Endpoint()));
    m_previous = XServiceContext::SetProvider([this] {
        XServiceContext context = XServiceContext::Defaults();
        // Counts the wait instead of sleeping, so retries cost no time. The lambda holds this
        // object, which is why the provider must be replaced before the object goes.
        context.retry.wait = [this](qint64) { ++m_waits; };
        return context;
    });
    m_app = std::make_unique<GAppData>();
    const QString key = m_dir.filePath(QStringLiteral("publisher.pem"));
    // The update path checks signatures against this public key, so only what m_key signs is
    // accepted.
    QVERIFY(m_key.WritePublic(key));
    XSettings::SetValue(QStringLiteral("Update/PublisherKeyFile"), key);
}

// A handler whose dialog never appeared would otherwise still be armed and click in a later test.
void TestStartup::cleanup()
{
    qmxtest::DisarmWhenShown();
}

void TestStartup::cleanupTestCase()
{
    // The application data goes while this test's provider is still in place, then the earlier
    // provider returns.
    m_app.reset();
    XServiceContext::SetProvider(m_previous);
}

// The running version is a set of globals that several tests change, so it is set again before
// every test and data row.
void TestStartup::init()
{
    VersionMajor = 2;
    VersionMinor = 1;
    VersionBuild = 2;
    m_waits = 0;
}

void TestStartup::readVersionFile_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("build");
    QTest::addColumn<bool>("closeAfterEachCall");
    QTest::addColumn<QString>("endpoint");
    // Before each row: 9.9.9, flag true, endpoint "old".
    QTest::newRow("5.4") << QByteArray("x\nfalse\n5.4\nhttp://e/\n") << 5 << 4 << 9 << false << "http://e/";
    // An empty part counts as 0, while a part that is absent, as the build in "5.4" above, keeps
    // its earlier 9. The blank second line reads as false, and without a fourth line the endpoint
    // stays "old".
    QTest::newRow("5..7") << QByteArray("x\n\n5..7\n") << 5 << 0 << 7 << false << "old";
    // A part that is no number also gives 0, and the flag is read without regard to case.
    QTest::newRow("5.x.7") << QByteArray("x\nTRUE\n5.x.7\n") << 5 << 0 << 7 << true << "old";
    // Line ends of either kind are accepted without a '\r' sticking to the endpoint, and a fifth
    // line has no effect.
    QTest::newRow("isTrue, CRLF") << QByteArray("x\r\nisTrue\r\n1.2.3\r\nhttp://a\r\nignored\r\n") << 1 << 2 << 3
                                  << true << "http://a";
    // Empty text stands for a missing file, which must leave all the earlier values alone.
    QTest::newRow("no file") << QByteArray() << 9 << 9 << 9 << true << "old";
}

void TestStartup::readVersionFile()
{
    QFETCH(QByteArray, text);
    VersionMajor = VersionMinor = VersionBuild = 9;
    CloseStoreAfterEachCall = true;
    ServiceEndpoint = QStringLiteral("old");
    const QString path = m_dir.filePath(QStringLiteral("version.txt"));
    // The rows share one path, so the file of the row before has to go or the "no file" row would
    // read it.
    QFile::remove(path);
    if (!text.isEmpty())
        WriteText(path, text);
    ::ReadVersionFile(path);
    QTEST(VersionMajor, "major");
    QTEST(VersionMinor, "minor");
    QTEST(VersionBuild, "build");
    QTEST(CloseStoreAfterEachCall, "closeAfterEachCall");
    QTEST(ServiceEndpoint, "endpoint");
}

void TestStartup::documentPath_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("path");
    QTest::newRow("none") << QStringList() << QString();
    // An unquoted path with a space reaches the program as two arguments; they are joined again
    // with one space.
    QTest::newRow("two") << QStringList{QStringLiteral("C:\\maps\\my"), QStringLiteral("plan.quill")}
                         << QStringLiteral("C:\\maps\\my plan.quill");
}

void TestStartup::documentPath()
{
    QFETCH(QStringList, arguments);
    QTEST(DocumentPathFromArguments(arguments), "path");
}

void TestStartup::releaseRule_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("build");
    QTest::addColumn<bool>("newer");
    QTest::addColumn<bool>("featureNewer");
    // Against the running 5.4.7.
    QTest::newRow("same") << 5 << 4 << 7 << false << false;
    // A higher build makes a release newer, but the feature rule looks only at major and minor.
    QTest::newRow("build") << 5 << 4 << 8 << true << false;
    QTest::newRow("minor") << 5 << 5 << 0 << true << true;
    QTest::newRow("major") << 6 << 0 << 0 << true << true;
    // The numbers are compared from the left: minor 3 against 4 settles it, although build 9 is
    // above 7.
    QTest::newRow("older") << 5 << 3 << 9 << false << false;
}

void TestStartup::releaseRule()
{
    QuillGUIReleaseInfoData release;
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, build);
    release.major = major;
    release.minor = minor;
    release.build = build;
    QTEST(release.IsNewerThan(5, 4, 7), "newer");
    QTEST(release.IsFeatureNewerThan(5, 4), "featureNewer");
}

void TestStartup::setupFileName_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "http://h/QMXSetup/qmx64_5.4.5.exe" << true << "qmx64_5.4.5.exe";
    // The query has to go before the last slash is looked for, or the name would come out as "2".
    QTest::newRow("query dropped") << "http://h/a/setup.exe?x=1/2" << true << "setup.exe";
    QTest::newRow("dot dot") << "http://h/a/.." << false << QString();
    // "%2E%2E" decodes to "..", so the check has to hold for the decoded name and not for the
    // address as written.
    QTest::newRow("escaped dot dot") << "http://h/a/%2E%2E" << false << QString();
    // "%2F" decodes to a slash, which turns the last segment into "../evil.exe", a path that leads
    // out of the target folder.
    QTest::newRow("escaped slash") << "http://h/a/..%2Fevil.exe" << false << QString();
    // "%5C" decodes to a backslash, a folder separator on Windows.
    QTest::newRow("backslash") << "http://h/a/..%5C..%5Cevil.exe" << false << QString();
    QTest::newRow("folder") << "http://h/a/" << false << QString();
    QTest::newRow("empty") << "" << false << QString();
}

void TestStartup::setupFileName()
{
    QFETCH(QString, address);
    QString name;
    QTEST(::SetupFileName(address, &name), "ok");
    // For a refused address the name must still be empty, so no partial name reaches the caller.
    QTEST(name, "name");
}

void TestStartup::setupAddressByArchitecture_data()
{
    QTest::addColumn<QString>("architecture");
    QTest::addColumn<QString>("address");
    // The address is the base from the settings, then "/QMXSetup/", the prefix for the
    // architecture, the three version numbers and ".exe". Serve() relies on the same pattern.
    QTest::newRow("x86_64") << "x86_64" << "http://setup.example/QMXSetup/qmx64_5.5.1.exe";
    QTest::newRow("i386") << "i386" << "http://setup.example/QMXSetup/qmx32_5.5.1.exe";
    // For an architecture with no setup of its own, the address that came with the release is left
    // as it was.
    QTest::newRow("arm64 keeps the reply's") << "arm64" << "http://reply.example/s.exe";
}

void TestStartup::setupAddressByArchitecture()
{
    QFETCH(QString, architecture);
    // Serve() later overwrites this setting with the address of its own server.
    XSettings::SetValue(QStringLiteral("Update/SetupBaseAddress"), QStringLiteral("http://setup.example"));
    QuillGUIReleaseInfoData release;
    release.major = 5;
    release.minor = 5;
    release.build = 1;
    release.setupFile = QStringLiteral("http://reply.example/s.exe");
    ChooseSetupAddress(release, architecture);
    QTEST(release.setupFile, "address");
}

void TestStartup::AddRelease(int major, int minor, int build, const QString& message)
{
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(m_service.DatabasePath().toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 120000); // the service's workers lock the files now and then
    const QByteArray sql = QStringLiteral("INSERT INTO QuillGUIRelease (QuillGUIID, MajorVersion, MinorVersion, Build, "
                                          "Revision, SetupFile, ReleaseDateTime, ReleaseMessage, UpgradeSetupFile) "
                                          "VALUES ((SELECT max(QuillGUIID) + 1 FROM QuillGUIRelease), %1, %2, %3, 0, "
                                          "'http://reply.example/s.exe', '2026-01-01 00:00:00', '%4', '')")
                               .arg(major)
                               .arg(minor)
                               .arg(build)
                               .arg(message)
                               .toUtf8();
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
    // The message is copied before sqlite3_free() releases it, and the database is closed before
    // the check, because a failing QVERIFY2 returns at once.
    const QString text = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(text));
}

void TestStartup::releaseCheckAgainstService()
{
    // The demo's release 1.0.0 is not newer than 2.1.2.
    QuillGUIReleaseInfoData release;
    // The folder passed in is the one searched for the NoUpdate marker. The release is filled in
    // even when it is not newer, as the next line checks.
    QCOMPARE(CheckForRelease(&release, m_dir.path()), ReleaseCheck::Current);
    QCOMPARE(release.major, 1);

    AddRelease(2, 1, 3, QStringLiteral("<p>Notes of 2.1.3</p>"));
    QCOMPARE(CheckForRelease(&release, m_dir.path()), ReleaseCheck::NewerRelease);
    QCOMPARE(release.major, 2);
    QCOMPARE(release.minor, 1);
    QCOMPARE(release.build, 3);
    QCOMPARE(release.releaseMessage, QStringLiteral("<p>Notes of 2.1.3</p>"));
    QCOMPARE(release.setupFile, QStringLiteral("http://reply.example/s.exe"));

    // The marker beside the program turns the offer off.
    WriteText(m_dir.filePath(QStringLiteral("NoUpdate")), "");
    // The newer release is still in the database, so only the marker can have changed the answer;
    // an empty file is enough.
    QCOMPARE(CheckForRelease(&release, m_dir.path()), ReleaseCheck::Current);
    QFile::remove(m_dir.filePath(QStringLiteral("NoUpdate")));
    // All three checks were answered at the first try.
    QCOMPARE(m_waits, 0);
}

void TestStartup::unreachableServiceTriesThrice()
{
    int calls = 0;
    // Handed over through the context, so the endpoint setting and the running service stay
    // untouched.
    DataServiceClient dead("http://127.0.0.1:" + QByteArray::number(qmxtest::DeadPort()) + "/x");
    const auto previous = XServiceContext::SetProvider([&] {
        XServiceContext context = XServiceContext::Defaults();
        context.client = &dead;
        context.retry.wait = [&](qint64 ms) {
            // A failing comparison leaves only this lambda; the wait is then not counted, and the
            // check of m_waits below fails too.
            QCOMPARE(ms, qint64(1000));
            ++m_waits;
        };
        ++calls;
        return context;
    });
    qmxtest::MessageCapture messages;
    QuillGUIReleaseInfoData release;
    const ReleaseCheck result = CheckForRelease(&release, m_dir.path());
    // Put back before any check: a failing one returns early, and the provider refers to locals
    // that would then be gone.
    XServiceContext::SetProvider(previous);
    QCOMPARE(result, ReleaseCheck::Unreachable);
    // Three tries have two waits between them, and the user sees one message for them all.
    QCOMPARE(m_waits, 2);
    QCOMPARE(messages.Texts(),
             QStringList{QStringLiteral("Could not connect to the Quillmere Server.\nPlease contact "
                                        "support@quillmere.example for assistance.")});
    QCOMPARE(messages.Messages().first().title, QStringLiteral("Quillmere Explorer"));
}

void TestStartup::Serve(FileServer& server, const QByteArray& setup, const QByteArray& signature)
{
    // Makes ChooseSetupAddress() build addresses on this server for x86_64, the architecture the
    // hooks report.
    XSettings::SetValue(QStringLiteral("Update/SetupBaseAddress"), server.Base());
    server.files.insert("/QMXSetup/qmx64_2.1.3.exe", setup);
    // A null signature means that no ".sig" file exists, so asking for it gives a 404.
    if (!signature.isNull())
        server.files.insert("/QMXSetup/qmx64_2.1.3.exe.sig", signature);
}

void TestStartup::updateWithGoodSignature()
{
    FileServer server;
    // More than a single network packet can carry, so the client has to put the file together from
    // several pieces.
    const QByteArray setup(300000, 'S');
    Serve(server, setup, m_key.Sign(setup));
    // Keys of the running version's group stay for a build update; a
    // feature update empties the new version's group first.
    QSettings(GAppData::GetAppDataFolder() + QStringLiteral("QuillmereExplorer.ini"), QSettings::IniFormat)
        .setValue(QStringLiteral("2.1/MainWindow/kept"), 7);

    QuillGUIReleaseInfoData release = Release213();
    release.releaseMessage = QStringLiteral("<p>Release notes</p>");
    QString started;
    UpdatePathHooks hooks;
    hooks.architecture = QStringLiteral("x86_64");
    // Notes the path instead of running the file, which is no real program.
    hooks.startSetup = [&](const QString& file) {
        started = file;
        return true;
    };
    qmxtest::MessageCapture messages;
    QString shownNotes;
    qmxtest::WhenShown<Update>([&](Update* dialog) {
        shownNotes = dialog->Form()->msg->toPlainText();
        // Lets the dialog finish its layout and painting before its picture is taken.
        QTest::qWait(50);
        QDir().mkpath(qmxtest::TestOutputDir());
        dialog->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/update-dialog.png"));
        dialog->findChild<QPushButton*>(QStringLiteral("buttonOk"))->click();
    });
    // The result is 0 for a refused or declined update as well, so the hook, the messages and the
    // local file tell the outcomes apart.
    QCOMPARE(RunUpdatePath(release, hooks), 0);
    QCOMPARE(shownNotes, QStringLiteral("Release notes"));
    QVERIFY2(messages.Texts().isEmpty(), qPrintable(messages.Texts().join(QLatin1Char('|'))));
    const QString local = QDir::homePath() + QStringLiteral("/qmx64_2.1.3.exe");
    QCOMPARE(started, local);
    QFile file(local);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), setup);
    // The download names the new version.
    QVERIFY(!server.userAgents.isEmpty());
    QVERIFY2(server.userAgents.first().endsWith(" 2.1"), server.userAgents.first().constData());
    QSettings settings(GAppData::GetAppDataFolder() + QStringLiteral("QuillmereExplorer.ini"), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("2.1/MainWindow/messagedisplayed")).toInt(), 1);
    QCOMPARE(settings.value(QStringLiteral("2.1/MainWindow/kept")).toInt(), 7);

    // From 2.0 the same release is a feature update: its group starts empty.
    VersionMinor = 0;
    ClickWhenShown("buttonOk");
    QCOMPARE(RunUpdatePath(release, hooks), 0);
    // Reads the file again to pick up what the second update path wrote through other QSettings
    // objects.
    settings.sync();
    QVERIFY(!settings.contains(QStringLiteral("2.1/MainWindow/kept")));
    // This key is written after the group is emptied, otherwise it would be missing too.
    QCOMPARE(settings.value(QStringLiteral("2.1/MainWindow/messagedisplayed")).toInt(), 1);
}

void TestStartup::updateRefusesBadSignature_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    const QString failed = QStringLiteral("Failed to download the setup program of Quillmere Explorer.");
    QTest::newRow("signature of other bytes") << 0 << failed;
    QTest::newRow("signature of another key") << 1 << failed;
    // When a file cannot be fetched, the cause is shown first and the general message last; a bad
    // signature brings the general message first.
    QTest::newRow("no signature on the server") << 2 << QStringLiteral("Download failed: ");
    QTest::newRow("no setup on the server") << 3 << QStringLiteral("Download failed: ");
}

void TestStartup::updateRefusesBadSignature()
{
    QFETCH(int, kind);
    FileServer server;
    const QByteArray setup(5000, 'T');
    SigningKey other;
    // Kind 0 uses the right key on one byte too many, kind 1 a fresh key on the right bytes. Kinds
    // 2 and 3 leave the signature null.
    const QByteArray signature = kind == 0   ? m_key.Sign(setup + "x")
                                 : kind == 1 ? other.Sign(setup)
                                             : QByteArray();
    Serve(server, setup, kind >= 2 ? QByteArray() : signature);
    // Takes away the setup program as well, so even the first file asked for is missing.
    if (kind == 3)
        server.files.clear();

    const QuillGUIReleaseInfoData release = Release213();
    bool started = false;
    const UpdatePathHooks hooks = NotingHooks(&started);
    qmxtest::MessageCapture messages;
    ClickWhenShown("buttonOk");
    QCOMPARE(RunUpdatePath(release, hooks), 0);
    QVERIFY(!started);
    // When updateWithGoodSignature() ran before, its file lies here at the start, so a refused
    // update must not leave an older copy behind either.
    QVERIFY(!QFile::exists(QDir::homePath() + QStringLiteral("/qmx64_2.1.3.exe")));
    QVERIFY(!messages.Texts().isEmpty());
    QFETCH(QString, message);
    QVERIFY2(messages.Texts().first().startsWith(message), qPrintable(messages.Texts().join(QLatin1Char('|'))));
    QCOMPARE(messages.Texts().last(), QStringLiteral("Failed to download the setup program of Quillmere Explorer."));
}

void TestStartup::unwritableSetupFileFails()
{
    FileServer server;
    const QByteArray setup(5000, 'U');
    // The signature is good, so writing the file is the only step that can fail.
    Serve(server, setup, m_key.Sign(setup));
    // A folder where the file should go: it cannot be opened for writing.
    const QString local = QDir::homePath() + QStringLiteral("/qmx64_2.1.3.exe");
    // A file left by an earlier test would keep the folder of the same name from being made.
    QFile::remove(local);
    // The folder inside keeps the outer one from being empty, so a plain remove cannot clear the
    // way for the download.
    QVERIFY(QDir().mkpath(local + QStringLiteral("/inside")));
    const QuillGUIReleaseInfoData release = Release213();
    bool started = false;
    const UpdatePathHooks hooks = NotingHooks(&started);
    qmxtest::MessageCapture messages;
    ClickWhenShown("buttonOk");
    QCOMPARE(RunUpdatePath(release, hooks), 0);
    // Removed before the checks, since a failing check returns and the folder would then block
    // later runs.
    QDir(local).removeRecursively();
    QVERIFY(!started);
    QCOMPARE(messages.Texts().size(), 2);
    QVERIFY(messages.Texts().first().startsWith(QStringLiteral("Unable to save the file:\n") + local));
    QCOMPARE(messages.Texts().last(), QStringLiteral("Failed to download the setup program of Quillmere Explorer."));
}

void TestStartup::declinedUpdateEndsWithoutDownload()
{
    FileServer server;
    // A complete offer with a good signature, so only the Cancel button can be what stops the
    // download.
    Serve(server, "setup", m_key.Sign("setup"));
    const QuillGUIReleaseInfoData release = Release213();
    bool started = false;
    const UpdatePathHooks hooks = NotingHooks(&started);
    QString notice;
    qmxtest::WhenShown<Update>([&](Update* dialog) {
        notice = dialog->Form()->msg->toPlainText();
        dialog->findChild<QPushButton*>(QStringLiteral("buttonCancel"))->click();
    });
    QCOMPARE(RunUpdatePath(release, hooks), 0);
    QVERIFY(!started);
    QVERIFY(server.userAgents.isEmpty());
    QVERIFY2(notice.startsWith(QStringLiteral("A required update of Quillmere Explorer 5.4.5 is available.")),
             qPrintable(notice));
}

void TestStartup::secondInstanceIsRefused()
{
    const QString key = m_dir.filePath(QStringLiteral("instance"));
    // Held by pointer so that it can be released in the middle of the test.
    auto first = std::make_unique<SingleInstance>(key);
    QVERIFY(!first->AnotherIsRunning());
    {
        SingleInstance second(key);
        QVERIFY(second.AnotherIsRunning());
    }
    // Another user (another key) runs a program of their own.
    SingleInstance other(key + QStringLiteral("-other"));
    QVERIFY(!other.AnotherIsRunning());
    first.reset();
    // The key is free again once its first holder is gone, so a normal restart is not refused.
    SingleInstance after(key);
    QVERIFY(!after.AnotherIsRunning());
}

void TestStartup::worldMercator()
{
    ImportMapSpatialReference();
    QVERIFY(MapSpatialReferenceValid);
    // Only shows that some projected system was loaded, not which one.
    QVERIFY(MapSpatialReference().IsProjected());
}

void TestStartup::updateTimerRendersOnlyNewSizes()
{
    vtkNew<vtkRenderWindow> window;
    vtkNew<vtkRenderer> renderer;
    window->SetOffScreenRendering(1);
    window->AddRenderer(renderer);
    window->SetSize(120, 80);
    // The first render makes the window; what it settles is not the timer's.
    window->Render();
    int renders = 0;
    vtkNew<vtkCallbackCommand> counter;
    counter->SetClientData(&renders);
    counter->SetCallback([](vtkObject*, unsigned long, void* data, void*) { ++*static_cast<int*>(data); });
    // StartEvent is sent at the start of each render of the window, so the counter goes up once
    // per render.
    window->AddObserver(vtkCommand::StartEvent, counter);
    // The pick highlight's blink also renders the map window on its own
    // timer; only the update timer's renders are counted here.
    m_app->blinkTimer.stop();
    m_app->renderWindow = window;
    // Starts the timer with no delay and waits until it is inactive again, that is, until its
    // single shot has fired. A failing check in here leaves only the lambda.
    auto fire = [this] {
        m_app->StartUpdateTimer(0);
        QVERIFY(m_app->updateTimer->isSingleShot());
        QTRY_VERIFY_WITH_TIMEOUT(!m_app->updateTimer->isActive(), 10000);
    };
    // Before the main window is ready the timer does not even start.
    m_app->StartUpdateTimer(0);
    QVERIFY(!m_app->updateTimer->isActive());
    QCoreApplication::processEvents();
    QCOMPARE(renders, 0);
    Mainform main;
    m_app->mainWindow = &main;
    fire();
    // The window was already drawn at 120 by 80, yet the first shot renders: the timer goes by the
    // size it noted itself, and it has none so far.
    QCOMPARE(renders, 1);
    fire();
    // The size is still 120 by 80, so the second shot draws nothing.
    QCOMPARE(renders, 1);
    window->SetSize(140, 80);
    fire();
    QCOMPARE(renders, 2);
    QCOMPARE(m_app->updateTimer->LastSize(), QSize(140, 80));
    // Both pointers refer to locals of this test and must be cleared before those go out of scope,
    // as m_app lives on until cleanupTestCase().
    m_app->mainWindow = nullptr;
    m_app->renderWindow = nullptr;
    m_app->blinkTimer.start(1000);
}

QMX_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
