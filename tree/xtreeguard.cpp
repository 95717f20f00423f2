/*
 * Turns an exception thrown by a step into a false return, after logging it, showing a warning and
 * filling why.
 */
#include "tree/xtreeguard.h"

#include "data/xmessagesink.h"
#include "data/xruntimelogsink.h"

#include <QObject>

#include <exception>
#include <new>

namespace {
void Report(const QString& action, const QString& reason, QString* why)
{
    // One arg call fills both places, so a "%2" inside action stays plain text.
    const QString text = QObject::tr("%1 stopped: %2").arg(action, reason);
    XRunTimeLogSink::Write(text);
    XMessageSink::Show(XMessageSink::Warning, text);
    if (why)
        *why = reason;
}
} // namespace

bool XTreeGuard::Run(const QString& action, const std::function<void()>& step, QString* why)
{
    try {
        step();
        return true;
    } catch (const std::bad_alloc&) {
        Report(action, QObject::tr("out of memory"), why);
    } catch (const std::exception& e) {
        Report(action, QString::fromLocal8Bit(e.what()), why);
    }
    return false;
}
