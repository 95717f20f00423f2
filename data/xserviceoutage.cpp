#include "data/xserviceoutage.h"

#include "data/xmessagesink.h"
#include "data/xsettings.h"

namespace {
// Per thread: the report thread's calls have their own fate.
thread_local int tDepth = 0;
thread_local bool tUnreachable = false;
thread_local bool tTold = false;
thread_local int tUnheeded = 0;
} // namespace

XServiceOutage::Scope::Scope() : m_outermost(tDepth == 0)
{
    if (m_outermost) {
        tUnreachable = false;
        tTold = false;
    }
    ++tDepth;
}

XServiceOutage::Scope::~Scope()
{
    --tDepth;
    if (m_outermost) {
        tUnreachable = false;
        tTold = false;
    }
}

bool XServiceOutage::Scope::Unreachable() const
{
    return tUnreachable;
}

bool XServiceOutage::Noted()
{
    return tDepth > 0 && tUnreachable;
}

void XServiceOutage::Note()
{
    if (tDepth > 0 && tUnheeded == 0)
        tUnreachable = true;
}

XServiceOutage::Unheeded::Unheeded()
{
    ++tUnheeded;
}

XServiceOutage::Unheeded::~Unheeded()
{
    --tUnheeded;
}

bool XServiceOutage::Scope::TellUser(const QString& title) const
{
    if (!tUnreachable)
        return false;
    if (m_outermost && !tTold) {
        tTold = true;
        XMessageSink::Show(XMessageSink::Warning, Message(), title);
    }
    return true;
}

QString XServiceOutage::Message()
{
    return QStringLiteral("Could not connect to the Quillmere Server.\nPlease contact ")
           + XSettings::Value(QStringLiteral("Support/Email")).toString() + QStringLiteral(" for assistance.");
}
