#include "qmxtest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#include <cstdlib>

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
    if (gui && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        SetEnv("QT_QPA_PLATFORM", QStringLiteral("offscreen"));
    // The temporary home is removed when the program ends.
    std::atexit([] { delete gHome; gHome = nullptr; });
}

QString TemporaryHome()
{
    return gHome ? gHome->path() : QDir::homePath();
}

QString SourceDir() { return QStringLiteral(QMX_SOURCE_DIR); }
QString BinaryDir() { return QStringLiteral(QMX_BINARY_DIR); }

QString TestOutputDir()
{
    const QString dir = QDir::cleanPath(BinaryDir() + QStringLiteral("/../test-output"));
    QDir().mkpath(dir);
    return dir;
}
QString TestDataDir() { return SourceDir() + QStringLiteral("/tests/fixtures"); }

quint16 FreePort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = server.serverPort();
    server.close();
    return port;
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
    m_port = FreePort();
    if (m_port == 0)
        return false;
    QStringList args;
    for (QString a : m_arguments)
        args << a.replace(QStringLiteral("{port}"), QString::number(m_port));
    m_process.start(m_program, args);
    if (!m_process.waitForStarted(timeoutMs))
        return false;
    QElapsedTimer timer;
    timer.start();
    const QByteArray ready =
        QString(m_readyText).replace(QStringLiteral("{port}"), QString::number(m_port)).toLocal8Bit();
    while (timer.elapsed() < timeoutMs) {
        m_process.waitForReadyRead(0);
        m_output += m_process.readAll();
        if (m_process.state() != QProcess::Running)
            return false;
        if (!ready.isEmpty() && !m_output.contains(ready)) {
            m_process.waitForReadyRead(50);
            continue;
        }
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        if (socket.waitForConnected(200)) {
            socket.disconnectFromHost();
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}

void ServerProcess::Stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate(); // SIGTERM: the server shuts down cleanly
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QString ServerProcess::Output() const
{
    auto* self = const_cast<ServerProcess*>(this);
    self->m_output += self->m_process.readAll();
    return QString::fromLocal8Bit(m_output);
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

} // namespace qmxtest
