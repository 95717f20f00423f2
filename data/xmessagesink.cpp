/*
 * Passes each message to one shared handler, or to the debug log while none is set.
 */
#include "data/xmessagesink.h"

#include <QDebug>
#include <QMutex>

namespace {
QMutex gMutex;
XMessageSink::Handler& CurrentHandler()
{
    static XMessageSink::Handler handler;
    return handler;
}
} // namespace

void XMessageSink::Show(Kind kind, const QString& text, const QString& title)
{
    // Copied under the lock and called after its release, so a handler may itself use Show or
    // SetHandler without deadlocking.
    Handler handler;
    {
        QMutexLocker lock(&gMutex);
        handler = CurrentHandler();
    }
    const QString shownTitle = title.isEmpty() ? QStringLiteral("Quillmere Explorer") : title;
    if (handler) {
        handler(kind, shownTitle, text);
        return;
    }
    qWarning().noquote() << shownTitle << ":" << text;
}

XMessageSink::Handler XMessageSink::SetHandler(Handler handler)
{
    QMutexLocker lock(&gMutex);
    Handler previous = CurrentHandler();
    CurrentHandler() = std::move(handler);
    return previous;
}
