/*
 * Keeps the table of signed-in sessions, keyed by token. Join extends a live session or, after
 * sweeping lapsed ones and applying the three bounds, opens a new one; Find resolves a token later
 * and renews its idle time. The public methods take the mutex themselves, while DropOldest and
 * DropLapsed expect it to be held already.
 */
#include "dssessions.h"

#include <QRandomGenerator>

bool DsSessions::Find(const QByteArray& token, Users* users, Clock::time_point now)
{
    if (token.isEmpty())
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_sessions.find(token);
    if (it == m_sessions.end())
        return false;
    // A session idle for exactly 24 hours still counts as live; Join uses the same boundary.
    if (now - it->used > IdleLimit) {
        m_sessions.erase(it);
        return false;
    }
    it->used = now;
    if (users)
        *users = it->users;
    return true;
}

int DsSessions::Size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sessions.size();
}

// A linear scan for the smallest `used` among accepted sessions. It must run under the caller's
// lock, since the mutex is not recursive.
template <class Test>
bool DsSessions::DropOldest(Test test)
{
    auto oldest = m_sessions.end();
    for (auto s = m_sessions.begin(); s != m_sessions.end(); ++s) {
        if (test(*s) && (oldest == m_sessions.end() || s->used < oldest->used))
            oldest = s;
    }
    if (oldest == m_sessions.end())
        return false;
    m_sessions.erase(oldest);
    return true;
}

void DsSessions::DropLapsed(Clock::time_point now)
{
    for (auto s = m_sessions.begin(); s != m_sessions.end();) {
        if (now - s->used > IdleLimit)
            s = m_sessions.erase(s);
        else
            ++s;
    }
}

QByteArray DsSessions::Join(const QByteArray& token, const Users& proven, const QString& user, const QString& peer,
                            QString* refused, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = token.isEmpty() ? m_sessions.end() : m_sessions.find(token);
    if (it != m_sessions.end() && now - it->used <= IdleLimit) {
        // QMultiHash would store an equal pair twice, hence the check before inserting. The
        // session keeps its original owner and peer, so no bound is checked.
        for (auto p = proven.constBegin(); p != proven.constEnd(); ++p)
            if (!it->users.contains(p.key(), p.value()))
                it->users.insert(p.key(), p.value());
        it->used = now;
        return token;
    }
    // Sweeping before counting keeps lapsed sessions from using up a bound.
    DropLapsed(now);
    const QString owner = user.toLower();
    int ofUser = 0, ofPeer = 0;
    for (const Session& s : qAsConst(m_sessions)) {
        ofUser += s.user == owner;
        ofPeer += s.peer == peer;
    }
    const auto own = [&](const Session& s) { return s.user == owner; };
    const auto ownHere = [&](const Session& s) { return s.user == owner && s.peer == peer; };
    // Each bound makes room from the signing-in user's own sessions only.
    for (; ofUser >= m_limits.perUser; --ofUser) {
        if (!DropOldest(own))
            break;
        // The dropped session may have come from another address, so the peer count is taken
        // afresh instead of lowered by one.
        ofPeer = 0;
        for (const Session& s : qAsConst(m_sessions))
            ofPeer += s.peer == peer;
    }
    while (ofPeer >= m_limits.perPeer) {
        if (!DropOldest(ownHere)) {
            *refused = QStringLiteral("%1 holds %2 sessions, as many as one address may (--sessions-per-peer)")
                           .arg(peer)
                           .arg(ofPeer);
            return QByteArray();
        }
        --ofPeer;
    }
    if (m_sessions.size() >= m_limits.total && !DropOldest(own)) {
        *refused = QStringLiteral("the service holds %1 sessions, as many as it keeps (--max-sessions)")
                       .arg(m_sessions.size());
        return QByteArray();
    }
    // Four 32-bit words make 16 random bytes, hence a token of 32 hex digits.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QByteArray fresh = QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
    m_sessions.insert(fresh, Session{proven, now, owner, peer});
    return fresh;
}
