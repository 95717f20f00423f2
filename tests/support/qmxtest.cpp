#include "qmxtest.h"
#include "qmxdemo.h"

#include "data/xscramblecodec.h"
#include "data/xservicesession.h"
#include "data/xsettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace qmxtest {

namespace {
QTemporaryDir* gHome = nullptr;

void SetEnv(const char* name, const QString& value)
{
    qputenv(name, value.toLocal8Bit());
}
} // namespace

void PrepareEnvironment(bool gui)
{
    gHome = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/qmx-test-home-XXXXXX"));
    if (!gHome->isValid())
        qFatal("cannot create a temporary home folder");
    const QString home = gHome->path();
    SetEnv("HOME", home);
    SetEnv("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    SetEnv("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    SetEnv("XDG_CACHE_HOME", home + QStringLiteral("/.cache"));
    SetEnv("XDG_RUNTIME_DIR", home + QStringLiteral("/.runtime"));
    QDir().mkpath(home + QStringLiteral("/.runtime"));
    QFile::setPermissions(home + QStringLiteral("/.runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // No test reaches a public web service: the Water Quality Portal's
    // address names a closed local port unless the test points it at a
    // stand-in (SetPortalAddress).
    if (qEnvironmentVariableIsEmpty("QMX_SETTING_WQP_Address"))
        SetEnv("QMX_SETTING_WQP_Address", QStringLiteral("http://127.0.0.1:9"));
    if (gui && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        SetEnv("QT_QPA_PLATFORM", QStringLiteral("offscreen"));
    // The temporary home is removed when the program ends.
    std::atexit([] { delete gHome; gHome = nullptr; });
}

void SetPortalAddress(const QString& address)
{
    SetEnv("QMX_SETTING_WQP_Address", address);
}

QString TemporaryHome()
{
    return gHome ? gHome->path() : QDir::homePath();
}

// Test and benchmark programs are built into the build's bin/ folder. Neither
// folder is compiled in, so objects built in one clone serve every other
// clone from the compiler cache; both are found from the running program.
QString BinaryDir()
{
    static const QString dir = [] {
        const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        return exe.isEmpty() ? QDir::currentPath() : QFileInfo(exe).absolutePath();
    }();
    return dir;
}

QString SourceDir()
{
    static const QString dir = [] {
        const QString fromEnvironment = qEnvironmentVariable("QMX_SOURCE_DIR");
        if (!fromEnvironment.isEmpty())
            return fromEnvironment;
        // The build folder's CMake cache names the source folder it was configured from.
        QFile cache(BinaryDir() + QStringLiteral("/../CMakeCache.txt"));
        if (cache.open(QIODevice::ReadOnly | QIODevice::Text)) {
            const QByteArray key("CMAKE_HOME_DIRECTORY:INTERNAL=");
            while (!cache.atEnd()) {
                const QByteArray line = cache.readLine().trimmed();
                if (line.startsWith(key))
                    return QString::fromLocal8Bit(line.mid(key.size()));
            }
        }
        qFatal("cannot find the source folder: set QMX_SOURCE_DIR or run the program from the build's bin/ folder");
        return QString();
    }();
    return dir;
}

QString TestOutputDir()
{
    const QString dir = QDir::cleanPath(BinaryDir() + QStringLiteral("/../test-output"));
    QDir().mkpath(dir);
    return dir;
}
QString TestDataDir() { return SourceDir() + QStringLiteral("/tests/fixtures"); }

double ShareDifferingFromControl(const QImage& image, const QString& controlName, const QString& differenceName,
                                 double keepAbove)
{
    const QImage control(TestDataDir() + QLatin1Char('/') + controlName);
    if (control.size() != image.size() || image.isNull())
        return 1.0;
    QImage difference(image.size(), QImage::Format_RGB32);
    difference.fill(Qt::white);
    int differing = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb a = image.pixel(x, y);
            const QRgb b = control.pixel(x, y);
            if (qAbs(qRed(a) - qRed(b)) > 48 || qAbs(qGreen(a) - qGreen(b)) > 48 || qAbs(qBlue(a) - qBlue(b)) > 48) {
                ++differing;
                difference.setPixel(x, y, qRgb(255, 0, 255));
            }
        }
    }
    const double share = double(differing) / double(image.width() * image.height());
    if (share > keepAbove)
        difference.save(TestOutputDir() + QLatin1Char('/') + differenceName);
    return share;
}

namespace {
// A "Name:   123 kB" line of /proc/self/status, in bytes.
qint64 StatusBytes(const QByteArray& name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).simplified().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}
} // namespace

qint64 PeakVirtualGrowth(const std::function<void()>& work, qint64 headroom)
{
    const qint64 peak = StatusBytes("VmPeak");
    const qint64 size = StatusBytes("VmSize");
    if (peak < 0 || size < 0 || peak - size > headroom)
        return -1;
    work();
    return StatusBytes("VmPeak") - peak;
}

quint16 FreePort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

quint16 SocketPort(int socket)
{
    sockaddr_in address = {};
    socklen_t length = sizeof address;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

quint16 DeadPort()
{
    // Bound, never listening, never closed: nobody else may bind the port,
    // and connecting to it is refused.
    static const quint16 port = [] {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            qFatal("cannot hold a loopback port");
        return SocketPort(s);
    }();
    return port;
}

void ChildProcess::setupChildProcess()
{
    // Runs in the child between fork and exec.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
}

ServerProcess::ServerProcess(const QString& program, const QStringList& arguments)
    : m_program(program), m_arguments(arguments)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

ServerProcess::~ServerProcess()
{
    Stop();
}

bool ServerProcess::Start(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // A free port may be taken by another program before the server binds
    // it (the machine runs many tests at once): then another port.
    for (int attempt = 0; attempt < 5; ++attempt) {
        switch (StartOnce(int(qMax<qint64>(1, timeoutMs - timer.elapsed())))) {
        case Outcome::Ready:
            return true;
        case Outcome::Failed:
            return false;
        case Outcome::PortTaken:
            m_output += "(port " + QByteArray::number(m_port) + " was taken: trying another)\n";
            break;
        }
    }
    return false;
}

ServerProcess::Outcome ServerProcess::StartOnce(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    m_port = FreePort();
    if (m_port == 0)
        return Outcome::Failed;
    const QString port = QString::number(m_port);
    QStringList args;
    for (QString a : m_arguments)
        args << a.replace(QStringLiteral("{port}"), port);
    m_process.start(m_program, args);
    if (!m_process.waitForStarted(timeoutMs))
        return Outcome::Failed;
    const QByteArray ready = QString(m_readyText).replace(QStringLiteral("{port}"), port).toLocal8Bit();
    const QByteArray taken = QString(m_portTakenText).replace(QStringLiteral("{port}"), port).toLocal8Bit();
    while (timer.elapsed() < timeoutMs) {
        m_output += m_process.readAll();
        if (!taken.isEmpty() && m_output.contains(taken)) {
            m_process.waitForFinished(30000);
            m_output += m_process.readAll();
            return Outcome::PortTaken;
        }
        if (m_process.state() != QProcess::Running)
            return Outcome::Failed;
        if (!ready.isEmpty() && !m_output.contains(ready)) {
            m_process.waitForReadyRead(100);
            continue;
        }
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        if (socket.waitForConnected(1000)) {
            socket.disconnectFromHost();
            return Outcome::Ready;
        }
        m_process.waitForFinished(100); // the pause between tries ends early if the server does
    }
    return Outcome::Failed;
}

void ServerProcess::Stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate(); // SIGTERM: the server shuts down cleanly
    // Generous: on a loaded machine a clean stop may take several seconds.
    if (!m_process.waitForFinished(30000)) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

QString ServerProcess::Output() const
{
    auto* self = const_cast<ServerProcess*>(this);
    self->m_output += self->m_process.readAll();
    return QString::fromLocal8Bit(m_output);
}

namespace {
QString ErrnoText(const QString& path)
{
    return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

bool CopyFile(const QString& from, const QString& to, QString* why)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *why = ErrnoText(from);
        return false;
    }
    struct stat status = {};
    const int out = ::fstat(in, &status) == 0
                        ? ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                                 status.st_mode & 0777)
                        : -1;
    if (out < 0) {
        *why = ErrnoText(to);
        ::close(in);
        return false;
    }
    bool ok = ::ioctl(out, FICLONE, in) == 0;
    if (!ok) {
        // No clone here (ext4, tmpfs, another file system): the kernel copies,
        // and where it cannot across file systems, plain reads and writes go
        // on from where it stopped.
        off_t left = status.st_size;
        while (left > 0) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(left), 0);
            if (n <= 0)
                break;
            left -= n;
        }
        std::vector<char> buffer(1 << 20);
        ok = true;
        for (;;) {
            const ssize_t n = ::read(in, buffer.data(), buffer.size());
            if (n == 0)
                break;
            if (n < 0 || ::write(out, buffer.data(), size_t(n)) != n) {
                ok = false;
                break;
            }
        }
        if (!ok)
            *why = ErrnoText(to);
    }
    ::close(in);
    if (::close(out) != 0 && ok) {
        *why = ErrnoText(to);
        ok = false;
    }
    return ok;
}
} // namespace

bool CopyFolder(const QString& from, const QString& to, QString* why)
{
    if (!QDir().mkpath(to)) {
        *why = QStringLiteral("cannot make ") + to;
        return false;
    }
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() ? !CopyFolder(entry.filePath(), target, why) : !CopyFile(entry.filePath(), target, why))
            return false;
    }
    return true;
}

namespace {
QString DemoTemplateFolder()
{
    return QDir::cleanPath(BinaryDir() + QStringLiteral("/../demo-template"));
}
const char* const DemoMark = "/demo.complete"; // written last, holding the zone and the day

// The demo dates some rows by the day it was written (in local time), so a
// template of another day or time zone is written again.
QByteArray DemoStamp()
{
    return QTimeZone::systemTimeZoneId() + '\n' + QDate::currentDate().toString(Qt::ISODate).toLatin1();
}
} // namespace

QString DemoTemplate()
{
    const QString dir = DemoTemplateFolder();
    QFile mark(dir + QLatin1String(DemoMark));
    const QFileInfo program(DataService::Program());
    if (!program.exists() || !mark.open(QIODevice::ReadOnly)
        || QFileInfo(mark).lastModified() < program.lastModified()
        || mark.readAll() != DemoStamp())
        return QString();
    return dir;
}

bool WriteDemoTemplate(QString* why)
{
    if (!DemoTemplate().isEmpty())
        return true;
    const QString dir = DemoTemplateFolder();
    const QString aside = dir + QStringLiteral(".new");
    QDir(aside).removeRecursively();
    QProcess writer;
    writer.setProcessChannelMode(QProcess::MergedChannels);
    // The service account of the service's defaults, as a test's own demo has it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QMX_DATASERVICE_ACCOUNT"));
    environment.remove(QStringLiteral("QMX_DATASERVICE_ACCOUNT_PASSWORD"));
    writer.setProcessEnvironment(environment);
    writer.start(DataService::Program(),
                 {QStringLiteral("--db"), aside + QStringLiteral("/service.db"), QStringLiteral("--files"),
                  aside + QStringLiteral("/files"), QStringLiteral("--init-demo"), QStringLiteral("--no-serve")});
    const bool finished = writer.waitForFinished(280000);
    const QString printed = QString::fromLocal8Bit(writer.readAll());
    if (!finished || writer.exitStatus() != QProcess::NormalExit || writer.exitCode() != 0) {
        *why = QStringLiteral("the service did not write the demo: ") + printed + writer.errorString();
        return false;
    }
    QDir(dir).removeRecursively();
    if (!QDir().rename(aside, dir)) {
        *why = QStringLiteral("cannot move the demo into ") + dir;
        return false;
    }
    QFile mark(dir + QLatin1String(DemoMark));
    if (!mark.open(QIODevice::WriteOnly) || mark.write(DemoStamp()) < 0 || !mark.flush()) {
        *why = QStringLiteral("cannot mark the demo in ") + dir;
        return false;
    }
    return true;
}

bool ServesDemoCopy(const QStringList& extraArguments)
{
    // --init-demo stores the service account the environment names: the
    // written demo holds the default one.
    return !extraArguments.contains(QStringLiteral("--init-demo")) && !DemoTemplate().isEmpty()
           && qEnvironmentVariableIsEmpty("QMX_DATASERVICE_ACCOUNT")
           && qEnvironmentVariableIsEmpty("QMX_DATASERVICE_ACCOUNT_PASSWORD");
}

DataService::DataService(const QStringList& extraArguments)
    : m_dir(QDir::tempPath() + QStringLiteral("/qmx-dataservice-XXXXXX"))
{
    QStringList arguments{QStringLiteral("--db"), DatabasePath(), QStringLiteral("--files"), FilesFolder()};
    bool copied = false;
    if (m_dir.isValid() && ServesDemoCopy(extraArguments)) {
        QString why;
        copied = CopyFolder(DemoTemplate(), m_dir.path(), &why);
        if (!copied)
            qWarning("the service writes its own demo: cannot copy the written one: %s", qPrintable(why));
        QFile::remove(m_dir.path() + QLatin1String(DemoMark));
    }
    if (!copied && !extraArguments.contains(QStringLiteral("--init-demo")))
        arguments << QStringLiteral("--init-demo");
    arguments << QStringLiteral("--listen") << QStringLiteral("127.0.0.1:{port}");
    m_server = std::make_unique<ServerProcess>(Program(), arguments + extraArguments);
    m_server->SetReadyText(QStringLiteral("listening on 127.0.0.1:{port}"));
    m_server->SetPortTakenText(QStringLiteral("cannot listen on 127.0.0.1:{port}"));
}

DataService::~DataService()
{
    Stop(); // before the folder goes
}

QString DataService::Program()
{
    return BinaryDir() + QStringLiteral("/quillmere-dataservice");
}

bool DataService::Built()
{
    return QFileInfo(Program()).isExecutable();
}

bool DataService::Start(int timeoutMs)
{
    if (!m_dir.isValid())
        return false;
    QDir().mkpath(FilesFolder());
    if (!m_server->Start(timeoutMs))
        return false;
    // The demo's users sign in, as the program's sign-in would, so that the
    // clients of the test process carry their proof to this service.
    const QList<QPair<QString, QString>> users = {{QStringLiteral("demo"), QStringLiteral("quillmere-demo")},
                                                  {QStringLiteral("viewer"), QStringLiteral("viewer-quillmere")},
                                                  {QStringLiteral("admin"), QStringLiteral("admin-quillmere")}};
    for (const auto& user : users)
        SignIn(user.first, user.second);
    return true;
}

QByteArray DataService::Address() const
{
    return XServiceSession::Address("127.0.0.1", Port());
}

bool DataService::SignIn(const QString& login, const QString& password)
{
    const QString joined = QStringList{XSettings::Value(QStringLiteral("Service/UserName")).toString(),
                                       XSettings::Value(QStringLiteral("Service/Password")).toString(), login,
                                       password, QString()}
                               .join(QLatin1Char('\t'));
    const QByteArray content =
        XScrambleCodec::ScrambledContent(joined, XSettings::Value(QStringLiteral("Security/PassPhrase")).toString());
    const QByteArray body =
        "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:ns1=\"" + XSettings::Value(QStringLiteral("Service/Namespace")).toString().toUtf8()
        + "\"><SOAP-ENV:Body><ns1:GetDatabases><ns1:content>" + content.toBase64()
        + "</ns1:content></ns1:GetDatabases></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    const QByteArray token = XServiceSession::Token(Address());
    QByteArray request = "POST /quillservices/dataservice2.asmx HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                         "Content-Type: application/soap+xml; charset=utf-8\r\nConnection: close\r\n";
    if (!token.isEmpty())
        request += QByteArray(XServiceSession::Header) + ": " + token + "\r\n";
    request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), Port());
    if (!socket.waitForConnected(30000))
        return false;
    socket.write(request);
    QByteArray reply;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(60000))
        reply += socket.readAll();
    reply += socket.readAll();
    const QByteArray head = reply.left(reply.indexOf("\r\n\r\n"));
    for (const QByteArray& line : head.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == QByteArray(XServiceSession::Header).toLower()) {
            XServiceSession::SetToken(Address(), line.mid(colon + 1).trimmed());
            return true;
        }
    }
    return false;
}

void DataService::Stop()
{
    m_server->Stop();
}

QByteArray DataService::Endpoint() const
{
    return "http://127.0.0.1:" + QByteArray::number(Port()) + "/quillservices/dataservice2.asmx";
}

QString DataService::DatabasePath() const
{
    return m_dir.filePath(QStringLiteral("service.db"));
}

QString DataService::FilesFolder() const
{
    return m_dir.filePath(QStringLiteral("files"));
}

bool RunningAsRoot()
{
    return ::geteuid() == 0;
}

ZoneScope::ZoneScope(const QByteArray& zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_previous(qgetenv("TZ"))
{
    qputenv("TZ", zone);
    tzset();
}

ZoneScope::~ZoneScope()
{
    if (m_had)
        qputenv("TZ", m_previous);
    else
        qunsetenv("TZ");
    tzset();
}

bool UnderCI()
{
    return qgetenv("CI").toLower() == "true";
}

void StartUnprivileged(QProcess& process, const QString& program, const QStringList& arguments)
{
    if (!RunningAsRoot()) {
        process.start(program, arguments);
        return;
    }
    process.start(QStringLiteral("setpriv"),
                  // A change of user clears the parent-death signal: set it again.
                  QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                              QStringLiteral("--clear-groups"), QStringLiteral("--pdeathsig=TERM"), program}
                      + arguments);
}

bool RerunUnprivileged(QString* output)
{
    QString test = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        test += QLatin1Char(':') + QString::fromLocal8Bit(QTest::currentDataTag());
    ChildProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    StartUnprivileged(child, QCoreApplication::applicationFilePath(), {test});
    const bool finished = child.waitForFinished(120000);
    const QString printed = QString::fromLocal8Bit(child.readAll());
    *output = QStringLiteral("as the unprivileged user: ") + printed + child.errorString();
    if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return false;
    // It must really have run there, not skipped.
    return printed.contains(QStringLiteral("PASS   : ")) && !printed.contains(QStringLiteral("SKIP   : "));
}

MessageCapture::MessageCapture()
{
    m_previous = XMessageSink::SetHandler(
        [this](XMessageSink::Kind kind, const QString& title, const QString& text) {
            m_messages.append({kind, title, text});
        });
}

MessageCapture::~MessageCapture()
{
    XMessageSink::SetHandler(m_previous);
}

QStringList MessageCapture::Texts() const
{
    QStringList texts;
    for (const Message& m : m_messages)
        texts << m.text;
    return texts;
}

void AnswerFileDialog(const QString& path, const QString& nameFilter, std::function<void(QFileDialog*)> inspect)
{
    WhenShown<QFileDialog>([path, nameFilter, inspect](QFileDialog* dialog) {
        if (inspect)
            inspect(dialog);
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        if (!nameFilter.isEmpty())
            dialog->selectNameFilter(nameFilter);
        auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!nameEdit) {
            qWarning("AnswerFileDialog: the file dialog has no name field");
            dialog->reject();
            return;
        }
        if (dialog->acceptMode() == QFileDialog::AcceptSave && QFileInfo::exists(path)) {
            // Asked inside accept(), from the message box's own event loop.
            WhenShown<QMessageBox>([](QMessageBox* box) {
                if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                    yes->click();
            });
        }
        nameEdit->setText(path);
        static_cast<QDialog*>(dialog)->accept();
        if (dialog->isVisible()) {
            qWarning("AnswerFileDialog: the file dialog did not take %s", qPrintable(path));
            dialog->reject();
        }
    });
}

void MovePointer(QWidget* widget, const QPoint& pos)
{
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    if (!window) {
        QTest::mouseMove(widget, pos);
        return;
    }
    QTest::mouseMove(window, widget->mapTo(top, pos));
}

} // namespace qmxtest
