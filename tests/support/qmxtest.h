#pragma once
// Support for the test programs: each test runs with a temporary HOME, so the
// settings file, the cache and documents never touch the developer's own;
// helpers for temporary folders, free loopback ports, servers started for a
// test, and capturing the messages meant for the user.

#include "data/xmessagesink.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QList>
#include <QProcess>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QApplication>
#include <QWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace qmxtest {

// Points HOME (and the XDG folders) at a fresh temporary folder for the whole
// test program; called by the QMX_TEST_MAIN macros before the application.
void PrepareEnvironment(bool gui);
QString TemporaryHome();
// Where the program finds the Water Quality Portal (a stand-in's address).
void SetPortalAddress(const QString& address);

QString SourceDir();   // the project's source folder
QString BinaryDir();   // where the built programs are (build/bin)
QString TestDataDir(); // tests/fixtures in the source folder
// The build folder's test-output/ (made when missing): screenshots and
// rendered images that a reviewer can look at.
QString TestOutputDir();
// The share (0 to 1) of the pixels of image that differ noticeably (more
// than 48 in a channel: anti-aliasing and font hinting stay below) from the
// control image under tests/fixtures; 1 when the sizes differ or the control
// is missing. When the share exceeds keepAbove, the differing pixels are
// written in magenta to differenceName under TestOutputDir().
double ShareDifferingFromControl(const QImage& image, const QString& controlName, const QString& differenceName,
                                 double keepAbove);

// Moves the pointer over widget to pos (widget coordinates) as the window
// system reports it to this program alone. QTest's widget form warps the X
// server's one pointer instead: with tests running side by side on one
// display, the warp can land on another program's window, which then takes
// the motion, and this widget never sees it.
void MovePointer(QWidget* widget, const QPoint& pos);

// A TCP port on 127.0.0.1 that was free a moment ago. Another program may
// take it before it is used: servers of our own bind port 0 and ask the
// socket (SocketPort), and ServerProcess tries another port when it is taken.
quint16 FreePort();
// The local port a bound socket holds.
quint16 SocketPort(int socket);
// A loopback port where nothing listens and nothing ever will while the test
// program runs (this program keeps it bound without listening): a connection
// there is refused at once.
quint16 DeadPort();

// A child process that ends with the test program, even when the program is
// killed or crashes before it can stop the child.
class ChildProcess : public QProcess
{
protected:
    void setupChildProcess() override;
};

// How far the process's peak virtual size (VmPeak) rose while work ran, in
// bytes: an allocation of gigabytes shows here even when its pages are never
// touched. -1 when the peak already lies more than `headroom` above the
// current size, so a rise of that much could go unseen.
qint64 PeakVirtualGrowth(const std::function<void()>& work, qint64 headroom);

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
    // Text the server prints when it cannot have the port ("{port}" is
    // replaced): Start() then starts it again on another one.
    void SetPortTakenText(const QString& text) { m_portTakenText = text; }
    // The time-out is an upper bound for a loaded machine: Start() returns
    // as soon as the server serves.
    bool Start(int timeoutMs = 120000);
    void Stop();
    quint16 Port() const { return m_port; }
    QString Output() const; // what the server printed so far
    QProcess& Process() { return m_process; }

private:
    enum class Outcome { Ready, PortTaken, Failed };
    Outcome StartOnce(int timeoutMs);

    QString m_program;
    QStringList m_arguments;
    quint16 m_port = 0;
    QString m_readyText;
    QString m_portTakenText;
    QByteArray m_output;
    ChildProcess m_process;
};

// The local data service (quillmere-dataservice) for one test: its demo
// database and files in a temporary folder of its own, a port of its own, and
// stopped when the guard goes, however the test leaves (a failed assertion
// too); the folder goes after the service.
class DataService
{
public:
    explicit DataService(const QStringList& extraArguments = {});
    ~DataService();
    DataService(const DataService&) = delete;
    DataService& operator=(const DataService&) = delete;

    static QString Program();
    static bool Built();

    bool Start(int timeoutMs = 120000); // writes the demo, waits until it serves
    void Stop();
    quint16 Port() const { return m_server->Port(); }
    QByteArray Endpoint() const; // the SOAP endpoint on 127.0.0.1
    // "127.0.0.1:<port>", as the process's sign-in proofs are kept
    // (XServiceSession). Start() signs the demo's users (demo, viewer, admin)
    // in on it; SignIn adds one to the process's session with the service.
    QByteArray Address() const;
    bool SignIn(const QString& login, const QString& password);
    QString Folder() const { return m_dir.path(); }
    QString DatabasePath() const;   // the main database file
    QString FilesFolder() const;    // the folder of the served files
    QString Output() const { return m_server->Output(); }
    QProcess& Process() { return m_server->Process(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ServerProcess> m_server;
};

// Runs act on the first visible top-level widget of type T once it shows
// (a modal dialog opened by the code under test), polling from the event
// loop that the dialog's exec() runs.
// The WhenShown timers still waiting; a test's cleanup() disarms them so
// that one left by a test whose dialog never came cannot act on the next
// test's dialog.
inline QList<QPointer<QTimer>>& ArmedWhenShown()
{
    static QList<QPointer<QTimer>> timers;
    return timers;
}
inline void DisarmWhenShown()
{
    for (const QPointer<QTimer>& timer : ArmedWhenShown())
        delete timer.data();
    ArmedWhenShown().clear();
}

// A modal dialog is answered only once its own exec() waits: answered while
// it is still being shown (when something on the way processes events), it
// would hide before exec() starts waiting, and exec() would wait for ever.
template <class T>
void WhenShown(std::function<void(T*)> act)
{
    auto* timer = new QTimer;
    ArmedWhenShown().append(timer);
    timer->setInterval(20);
    const int level = QThread::currentThread()->loopLevel();
    QObject::connect(timer, &QTimer::timeout, [timer, act, level] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            T* found = qobject_cast<T*>(widget);
            if (found && found->isVisible()) {
                if (found->isModal() && QThread::currentThread()->loopLevel() <= level)
                    return;
                timer->stop();
                timer->deleteLater();
                act(found);
                return;
            }
        }
    });
    timer->start();
}

// Answers the next file dialog with a file as a user would: the path typed
// into the dialog's name field, then accepted (an empty path cancels).
// QFileDialog::selectFile() leaves the name field alone while the field has
// keyboard focus, and whether the new dialog's window has become active by
// then is up to the X server, so selectFile() followed by accept() answers
// nothing now and then and the dialog stays open. Replacing an existing file
// is confirmed. A dialog that refuses the answer is cancelled with a warning,
// so the code under test sees no file instead of waiting for ever. inspect,
// when given, sees the dialog first.
void AnswerFileDialog(const QString& path, const QString& nameFilter = QString(),
                      std::function<void(QFileDialog*)> inspect = {});

bool RunningAsRoot();
// Whether the tests run under continuous integration (CI=true), where a
// missing server or tool is a fault of the setup and fails the test.
bool UnderCI();

// Starts program as an unprivileged user ("nobody"), for whom permission bits
// hold: through setpriv when the tests run as root, else as it is.
void StartUnprivileged(QProcess& process, const QString& program, const QStringList& arguments);
// Runs the current test function (and data row) again in a child process of
// this program as "nobody"; true when it passed there, else false with what
// it printed in *output.
bool RerunUnprivileged(QString* output);

// A device that takes only so many bytes and then refuses every write: a
// disk that fills up while a file is written.
class FullDevice : public QIODevice
{
public:
    explicit FullDevice(qint64 room) : m_room(room) {}

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 len) override
    {
        if (m_room <= 0)
            return -1;
        const qint64 taken = qMin(len, m_room);
        m_room -= taken;
        return taken;
    }

private:
    qint64 m_room;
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

// Sets the process's time zone (TZ, then tzset) while it lives and puts the
// one it found back afterwards, unset when none was set.
class ZoneScope
{
public:
    explicit ZoneScope(const QByteArray& zone);
    ~ZoneScope();
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    bool m_had;
    QByteArray m_previous;
};

} // namespace qmxtest

#define QMX_TEST_MAIN_IMPL(TestObject, AppClass, gui)                                              \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        qmxtest::PrepareEnvironment(gui);                                                          \
        AppClass app(argc, argv);                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        /* Qt's own file dialogs, which a test can answer, whatever the desktop */                 \
        app.setAttribute(Qt::AA_DontUseNativeDialogs, true);                                       \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

// A test that needs permission bits to bind (they do not bind root) runs
// itself again as an unprivileged user when the tests run as root, and
// reports what happened there.
#define QMX_RUN_UNPRIVILEGED()                                                                     \
    do {                                                                                           \
        if (qmxtest::RunningAsRoot()) {                                                            \
            QString unprivilegedOutput;                                                            \
            QVERIFY2(qmxtest::RerunUnprivileged(&unprivilegedOutput), qPrintable(unprivilegedOutput)); \
            return;                                                                                \
        }                                                                                          \
    } while (false)

// A test that needs a server or tool which is not there skips itself on a
// developer's machine; under CI it fails, since the setup must provide it.
#define QMX_REQUIRE(condition, what)                                                               \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            if (qmxtest::UnderCI())                                                                \
                QFAIL(qPrintable(QStringLiteral("missing under CI: ") + QStringLiteral(what)));    \
            QSKIP(what);                                                                           \
        }                                                                                          \
    } while (false)

// For tests of widgets and of the map canvas (run under Xvfb).
#define QMX_TEST_MAIN(TestObject) QMX_TEST_MAIN_IMPL(TestObject, QApplication, true)
// For tests that need no display.
#define QMX_TEST_MAIN_CORE(TestObject) QMX_TEST_MAIN_IMPL(TestObject, QCoreApplication, false)
