#pragma once
// Who a request speaks for, proven rather than claimed. A sign-in (a user
// name and password the service verified) gives the client a session token,
// sent back in the HTTP header "X-Quillmere-Session" beside the SOAP body;
// the client presents it on every later request. A session holds the users it
// has proven in each database (a user signing in again, or another user of
// the same client, joins the session the client presents). Tokens
// are random, held only in this process's memory, and lapse after a day of
// disuse.
//
// The table is bounded so that sign-ins can never push out someone else's
// live session: a user keeps at most perUser sessions (a further sign-in
// replaces that user's least recently used one), a peer address at most
// perPeer (past it only the signing-in user's own sessions there make room),
// and the whole table at most total; a sign-in that would need another
// user's live session is refused instead.

#include <QByteArray>
#include <QHash>
#include <QMultiHash>
#include <QString>

#include <chrono>
#include <mutex>

// The bounds of the session table (command-line settings of the service).
struct DsSessionLimits
{
    int total = 4096;
    int perUser = 16;
    int perPeer = 1024;
};

class DsSessions
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr const char* Header = "X-Quillmere-Session";
    static constexpr std::chrono::hours IdleLimit{24};
    using Limits = DsSessionLimits;

    // Database (attached name in lower case) -> the users proven there.
    using Users = QMultiHash<QString, int>;

    explicit DsSessions(const Limits& limits = Limits()) : m_limits(limits) {}

    // The users of a token; false for an unknown or lapsed one.
    bool Find(const QByteArray& token, Users* users, Clock::time_point now = Clock::now());
    // Adds the proven users to the session of `token` (when it is known) or to
    // a new one of the user signing in (login name) from the peer address;
    // returns the session's token, or empty text with *refused saying why
    // when a new session would not fit.
    QByteArray Join(const QByteArray& token, const Users& proven, const QString& user, const QString& peer,
                    QString* refused, Clock::time_point now = Clock::now());
    // How many sessions the table holds (lapsed ones included until swept).
    int Size() const;

private:
    struct Session
    {
        Users users;
        Clock::time_point used;
        QString user; // who opened it (lower case)
        QString peer;
    };
    // Drops the least recently used session the test accepts; false when none does.
    template <class Test>
    bool DropOldest(Test test);
    void DropLapsed(Clock::time_point now);

    const Limits m_limits;
    mutable std::mutex m_mutex;
    QHash<QByteArray, Session> m_sessions;
};
