#pragma once
// Who a request speaks for, proven rather than claimed. A sign-in (a user
// name and password the service verified) gives the client a session token,
// sent back in the HTTP header "X-Quillmere-Session" beside the SOAP body;
// the client presents it on every later request. A session holds the users it
// has proven in each database (a user signing in again, or another user of
// the same client, joins the session the client presents). Tokens
// are random, held only in this process's memory, and lapse after a day of
// disuse; the service keeps a bounded number of them.

#include <QByteArray>
#include <QHash>
#include <QMultiHash>
#include <QString>

#include <chrono>
#include <mutex>

class DsSessions
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr const char* Header = "X-Quillmere-Session";
    static constexpr int MaxSessions = 4096;
    static constexpr std::chrono::hours IdleLimit{24};

    // Database (attached name in lower case) -> the users proven there.
    using Users = QMultiHash<QString, int>;

    // The users of a token; false for an unknown or lapsed one.
    bool Find(const QByteArray& token, Users* users, Clock::time_point now = Clock::now());
    // Adds the proven users to the session of `token` (when it is known) or to
    // a new one; returns the session's token.
    QByteArray Join(const QByteArray& token, const Users& proven, Clock::time_point now = Clock::now());

private:
    struct Session
    {
        Users users;
        Clock::time_point used;
    };
    mutable std::mutex m_mutex;
    QHash<QByteArray, Session> m_sessions;
};
