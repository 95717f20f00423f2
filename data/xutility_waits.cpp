#include "data/xutility.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>

#include <climits>

namespace {
bool HasGui()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}
} // namespace

bool XUtility::SetWaitCursor()
{
    // Headless (the tests, the report thread's helpers) there is no cursor.
    if (!HasGui())
        return false;
    const QCursor* current = QGuiApplication::overrideCursor();
    if (current && current->shape() == Qt::WaitCursor)
        return false;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}

void XUtility::RestoreCursor(bool* shown)
{
    if (!shown || !*shown)
        return;
    if (HasGui())
        QGuiApplication::restoreOverrideCursor();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    *shown = false;
}

qint64 XUtility::Wait(qint64 milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    if (milliseconds <= 0)
        return timer.elapsed();
    if (!QCoreApplication::instance()) {
        QThread::msleep(static_cast<unsigned long>(milliseconds));
        return timer.elapsed();
    }
    // Asleep in an event loop of its own: timers and replies are handled as
    // they come, user input waits until the caller is back in the main loop.
    QEventLoop loop;
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
    for (qint64 left = milliseconds; left > 0; left = milliseconds - timer.elapsed()) {
        wake.start(int(qMin<qint64>(left, INT_MAX)));
        // Not 0: the application is quitting and no loop runs any more.
        if (loop.exec(QEventLoop::ExcludeUserInputEvents) != 0)
            break;
    }
    return timer.elapsed();
}
