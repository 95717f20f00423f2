#pragma once
// What the workers share about service-account checks. A wrong password costs
// a full PBKDF2 check, so each peer address that fails checks waits a little
// longer before its next unknown name and password is checked at all (it is
// refused at once meanwhile); pairs already found right are remembered for the
// whole process, apart from the failures, so the right account is never held
// up by someone else's guesses.

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <chrono>
#include <mutex>

class DsAccountGuard
{
public:
    using Clock = std::chrono::steady_clock;

    // Failed checks a peer has before it must wait; the wait doubles with
    // every further failure up to MaxWait, and a right check ends it.
    static constexpr int FreeFailures = 3;
    static constexpr std::chrono::milliseconds FirstWait{250};
    static constexpr std::chrono::milliseconds MaxWait{4000};

    // A digest of name and password: the pair is never kept as text.
    static QByteArray Key(const char* name, const char* password);

    bool Known(const QByteArray& key) const;
    // Whether the peer may have an unknown pair checked now; if not, *wait is
    // how long it has still to wait. A peer that has failed before has one
    // check at a time. Every check allowed ends in Record() or, when it could
    // not be made, Abandon().
    bool MayCheck(const QString& peer, std::chrono::milliseconds* wait, Clock::time_point now = Clock::now());
    void Record(const QString& peer, const QByteArray& key, bool right, Clock::time_point now = Clock::now());
    void Abandon(const QString& peer);

private:
    struct Failures
    {
        int count = 0;
        int checking = 0; // checks under way
        Clock::time_point notBefore;
    };
    void Forget(Clock::time_point now);

    mutable std::mutex m_mutex;
    QSet<QByteArray> m_right;
    QHash<QString, Failures> m_failures;
};
