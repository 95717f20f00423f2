#include "data/xutility.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>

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
    // Busy on purpose: timers and replies are handled as they come, user
    // input waits until the caller is back in the event loop.
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return timer.elapsed();
}
