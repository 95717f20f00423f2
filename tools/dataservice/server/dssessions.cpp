#include "dssessions.h"

#include <QRandomGenerator>

#include <algorithm>

bool DsSessions::Find(const QByteArray& token, Users* users, Clock::time_point now)
{
    if (token.isEmpty())
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_sessions.find(token);
    if (it == m_sessions.end())
        return false;
    if (now - it->used > IdleLimit) {
        m_sessions.erase(it);
        return false;
    }
    it->used = now;
    if (users)
        *users = it->users;
    return true;
}

QByteArray DsSessions::Join(const QByteArray& token, const Users& proven, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = token.isEmpty() ? m_sessions.end() : m_sessions.find(token);
    if (it != m_sessions.end() && now - it->used <= IdleLimit) {
        for (auto p = proven.constBegin(); p != proven.constEnd(); ++p)
            if (!it->users.contains(p.key(), p.value()))
                it->users.insert(p.key(), p.value());
        it->used = now;
        return token;
    }
    if (m_sessions.size() >= MaxSessions) {
        // The least recently used session makes room.
        auto oldest = m_sessions.begin();
        for (auto s = m_sessions.begin(); s != m_sessions.end(); ++s) {
            if (s->used < oldest->used)
                oldest = s;
        }
        m_sessions.erase(oldest);
    }
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QByteArray fresh = QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
    m_sessions.insert(fresh, Session{proven, now});
    return fresh;
}
