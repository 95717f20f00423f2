#include "data/xserviceoutage.h"

#include "data/xmessagesink.h"
#include "data/xsettings.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <chrono>

namespace {
// The program's mark: shared by every thread.
std::atomic<bool> gOutOfReach{false};

// When each endpoint last answered; an answer this recent shows the service
// alive.
const qint64 kAliveMs = 5 * 60 * 1000;
QMutex gAnswersMutex;
QHash<QByteArray, qint64>& Answers()
{
    static QHash<QByteArray, qint64> answers;
    return answers;
}

// Per thread: the report thread's calls have their own action.
thread_local int tDepth = 0;
thread_local bool tUnreachable = false;
thread_local bool tAnswered = false;
thread_local bool tTold = false;
thread_local int tUnheeded = 0;
thread_local bool tLastUnreachable = false;
// The scope's wait so far on a service that did not answer, and its bound.
thread_local qint64 tSpentMs = 0;
thread_local qint64 tBoundMs = 0;
thread_local qint64 tCallStartMs = 0;
thread_local XServiceOutage::Pauser* tPauser = nullptr;

qint64 NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool AnsweredLately(const QByteArray& endpoint)
{
    if (endpoint.isEmpty())
        return false;
    QMutexLocker lock(&gAnswersMutex);
    const auto it = Answers().constFind(endpoint);
    return it != Answers().constEnd() && NowMs() - it.value() < kAliveMs;
}

// What is left of the scope's wait on a service that has not answered.
qint64 LeftMs()
{
    return tBoundMs - tSpentMs;
}

// The sites of the outermost scope.
QStringList& MissedList()
{
    static thread_local QStringList missed;
    return missed;
}
} // namespace

XServiceOutage::Scope::Scope() : m_outermost(tDepth == 0)
{
    if (m_outermost) {
        tUnreachable = false;
        tAnswered = false;
        tTold = false;
        tSpentMs = 0;
        tBoundMs = BoundMs();
        MissedList().clear();
    }
    ++tDepth;
}

XServiceOutage::Scope::~Scope()
{
    --tDepth;
    if (m_outermost) {
        tUnreachable = false;
        tAnswered = false;
        tTold = false;
        MissedList().clear();
    }
}

bool XServiceOutage::Scope::Unreachable() const
{
    return tUnreachable;
}

QStringList XServiceOutage::Scope::MissedSites() const
{
    return MissedList();
}

bool XServiceOutage::Scope::TellUser(const QString& title) const
{
    if (!tUnreachable)
        return false;
    if (m_outermost && !tTold) {
        tTold = true;
        QString text = Message();
        const QStringList& missed = MissedList();
        if (!missed.isEmpty()) {
            // A long list is cut: the user needs to know which, not all.
            const int shown = 20;
            QString sites = QStringList(missed.mid(0, shown)).join(QStringLiteral(", "));
            if (missed.size() > shown)
                sites += QStringLiteral(" and %1 more").arg(missed.size() - shown);
            text += QStringLiteral("\nNo data for ") + sites + QLatin1Char('.');
        }
        XMessageSink::Show(XMessageSink::Warning, text, title);
    }
    return true;
}

XServiceOutage::Unheeded::Unheeded()
{
    ++tUnheeded;
}

XServiceOutage::Unheeded::~Unheeded()
{
    --tUnheeded;
}

XServiceOutage::Pauser::Pauser(std::function<bool(qint64)> pause) : m_pause(std::move(pause)), m_outer(tPauser)
{
    tPauser = this;
}

XServiceOutage::Pauser::~Pauser()
{
    tPauser = m_outer;
}

bool XServiceOutage::Noted()
{
    if (tDepth == 0)
        return false;
    if (tUnreachable)
        return true;
    if (LeftMs() <= 0) {
        // The action's wait is spent on a service that has not answered.
        tUnreachable = true;
        gOutOfReach = true;
        return true;
    }
    return false;
}

void XServiceOutage::CallStarts()
{
    tLastUnreachable = false;
    tCallStartMs = NowMs();
}

void XServiceOutage::Note()
{
    tLastUnreachable = true;
    if (tUnheeded > 0)
        return;
    if (tDepth > 0) {
        gOutOfReach = true;
        tSpentMs += qMax<qint64>(0, NowMs() - tCallStartMs);
        // A retry may still follow where the user sees progress with Stop
        // and the action's wait is not spent; otherwise the rest fails now.
        if (!tPauser || tAnswered || LeftMs() <= 0)
            tUnreachable = true;
    }
}

void XServiceOutage::Answered(const QByteArray& endpoint)
{
    if (!endpoint.isEmpty()) {
        QMutexLocker lock(&gAnswersMutex);
        Answers().insert(endpoint, NowMs());
    }
    tLastUnreachable = false;
    if (tDepth > 0)
        tAnswered = true;
    gOutOfReach = false;
}

bool XServiceOutage::LastCallUnreachable()
{
    return tLastUnreachable;
}

bool XServiceOutage::OutOfReach()
{
    return gOutOfReach;
}

qint64 XServiceOutage::CallLimitMs(const QByteArray& endpoint)
{
    if (tDepth > 0) {
        if (tAnswered || (!gOutOfReach && AnsweredLately(endpoint)))
            return -1;
        return qMax<qint64>(1, LeftMs());
    }
    return gOutOfReach ? BoundMs() : -1;
}

qint64 XServiceOutage::ProbeLimitMs(const QByteArray& endpoint)
{
    if (tDepth == 0 || tUnheeded > 0 || tAnswered || tUnreachable || gOutOfReach || !AnsweredLately(endpoint))
        return -1;
    return qMax<qint64>(1, LeftMs());
}

bool XServiceOutage::GovernsPauses()
{
    return tDepth > 0 || gOutOfReach;
}

bool XServiceOutage::Pause(qint64 ms)
{
    if (tDepth > 0 && (tUnreachable || LeftMs() < ms))
        return false;
    if (!tPauser || !tPauser->m_pause)
        return false;
    const qint64 start = NowMs();
    const bool ok = tPauser->m_pause(ms);
    if (tDepth > 0)
        tSpentMs += NowMs() - start;
    if (!ok && tDepth > 0) {
        // The user stopped: the action's remaining calls are not sent.
        tUnreachable = true;
    }
    return ok;
}

void XServiceOutage::GiveUp()
{
    if (tLastUnreachable && tDepth > 0 && tUnheeded == 0) {
        tUnreachable = true;
        gOutOfReach = true;
    }
}

void XServiceOutage::Missed(const QString& site)
{
    if (tDepth > 0 && !site.isEmpty() && !MissedList().contains(site))
        MissedList().append(site);
}

qint64 XServiceOutage::BoundMs()
{
    bool ok = false;
    const qint64 ms = XSettings::Value(QStringLiteral("Service/OutageWait")).toLongLong(&ok);
    return ok && ms > 0 ? ms : 5000;
}

QString XServiceOutage::Message()
{
    return QStringLiteral("The data service does not answer; showing what is stored on this computer.");
}

void XServiceOutage::Reset()
{
    gOutOfReach = false;
}
