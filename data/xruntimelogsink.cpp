/*
 * Passes each entry to one shared handler, called on the writing thread, or to the debug log while
 * none is set.
 */
#include "data/xruntimelogsink.h"

#include <QDebug>
#include <QMutex>

namespace {
QMutex gMutex;
XRunTimeLogSink::Handler& CurrentHandler()
{
    static XRunTimeLogSink::Handler handler;
    return handler;
}
} // namespace

void XRunTimeLogSink::Write(const QString& message)
{
    // The copy stays callable even if SetHandler replaces the shared one meanwhile.
    Handler handler;
    {
        QMutexLocker lock(&gMutex);
        handler = CurrentHandler();
    }
    if (handler) {
        handler(message);
        return;
    }
    qWarning().noquote() << message;
}

XRunTimeLogSink::Handler XRunTimeLogSink::SetHandler(Handler handler)
{
    QMutexLocker lock(&gMutex);
    Handler previous = CurrentHandler();
    CurrentHandler() = std::move(handler);
    return previous;
}
