#pragma once
// Support for the test programs: each test runs with a temporary HOME, so the
// settings file, the cache and documents never touch the developer's own;
// helpers for temporary folders, free loopback ports, servers started for a
// test, and capturing the messages meant for the user.

#include "data/xmessagesink.h"

#include <QCoreApplication>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace qmxtest {

// Points HOME (and the XDG folders) at a fresh temporary folder for the whole
// test program; called by the QMX_TEST_MAIN macros before the application.
void PrepareEnvironment(bool gui);
QString TemporaryHome();

QString SourceDir();   // the project's source folder
QString BinaryDir();   // where the built programs are (build/bin)
QString TestDataDir(); // tests/fixtures in the source folder
// The build folder's test-output/ (made when missing): screenshots and
// rendered images that a reviewer can look at.
QString TestOutputDir();

// A TCP port on 127.0.0.1 that was free a moment ago.
quint16 FreePort();

// Starts a server program for one test and stops it again. Every "{port}" in
// the arguments is replaced by a free loopback port; Start() returns once the
// port accepts connections.
class ServerProcess
{
public:
    ServerProcess(const QString& program, const QStringList& arguments);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Text the server prints once it serves ("{port}" is replaced); with it,
    // Start() also waits for that line, so a port taken by someone else in the
    // meantime is never mistaken for ours.
    void SetReadyText(const QString& text) { m_readyText = text; }
    bool Start(int timeoutMs = 10000);
    void Stop();
    quint16 Port() const { return m_port; }
    QString Output() const; // what the server printed so far
    QProcess& Process() { return m_process; }

private:
    QString m_program;
    QStringList m_arguments;
    quint16 m_port = 0;
    QString m_readyText;
    QByteArray m_output;
    QProcess m_process;
};

// Records every message handed to XMessageSink while it lives.
class MessageCapture
{
public:
    struct Message
    {
        XMessageSink::Kind kind;
        QString title;
        QString text;
    };
    MessageCapture();
    ~MessageCapture();
    const QList<Message>& Messages() const { return m_messages; }
    QStringList Texts() const;
    void Clear() { m_messages.clear(); }

private:
    QList<Message> m_messages;
    XMessageSink::Handler m_previous;
};

} // namespace qmxtest

#define QMX_TEST_MAIN_IMPL(TestObject, AppClass, gui)                                              \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        qmxtest::PrepareEnvironment(gui);                                                          \
        AppClass app(argc, argv);                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

// For tests of widgets and of the map canvas (run under Xvfb).
#define QMX_TEST_MAIN(TestObject) QMX_TEST_MAIN_IMPL(TestObject, QApplication, true)
// For tests that need no display.
#define QMX_TEST_MAIN_CORE(TestObject) QMX_TEST_MAIN_IMPL(TestObject, QCoreApplication, false)
