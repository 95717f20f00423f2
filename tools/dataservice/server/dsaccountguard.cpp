/*
 * Slows down repeated wrong passwords from one peer and remembers the digests of pairs that were
 * right. MayCheck() admits a check and counts it as running; Record() or Abandon() must follow to
 * end that count. Wrong results push the peer's next permitted time further out, and a right one
 * clears its failures. One mutex guards both collections.
 */
#include "dsaccountguard.h"

#include <QCryptographicHash>

#include <algorithm>

namespace {
// Bounds on what the guard keeps: a service has a few accounts, and a peer
// that has waited out its back-off long ago is forgotten.
constexpr int MaxRightPairs = 16;
constexpr int MaxPeers = 4096;
constexpr std::chrono::seconds ForgetAfter{60};
}

// The zero byte keeps "ab" with "c" apart from "a" with "bc". A null pointer counts as empty text.
QByteArray DsAccountGuard::Key(const char* name, const char* password)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(name ? name : "");
    digest.addData("\0", 1);
    digest.addData(password ? password : "");
    return digest.result();
}

bool DsAccountGuard::Known(const QByteArray& key) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_right.contains(key);
}

bool DsAccountGuard::MayCheck(const QString& peer, std::chrono::milliseconds* wait, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_failures.find(peer);
    if (it == m_failures.end()) {
        if (m_failures.size() >= MaxPeers)
            Forget(now);
        ++m_failures[peer].checking;
        return true;
    }
    Failures& f = it.value();
    // After a failure, checks running side by side count as possible failures, so they cannot
    // together pass the free limit.
    if (f.count == 0 || (now >= f.notBefore && (f.checking == 0 || f.count + f.checking < FreeFailures))) {
        ++f.checking;
        return true;
    }
    // The cast rounds down, so one millisecond is added; the wait is never reported as zero.
    if (wait)
        *wait = std::chrono::duration_cast<std::chrono::milliseconds>(std::max(f.notBefore - now, Clock::duration(0)))
            + std::chrono::milliseconds(1);
    return false;
}

void DsAccountGuard::Abandon(const QString& peer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_failures.find(peer);
    if (it == m_failures.end())
        return;
    if (it->checking > 0)
        --it->checking;
    if (it->count == 0 && it->checking == 0)
        m_failures.erase(it);
}

// The caller must already hold m_mutex, which cannot be locked twice.
void DsAccountGuard::Forget(Clock::time_point now)
{
    for (auto it = m_failures.begin(); it != m_failures.end();)
        it = it->checking == 0 && now - it->notBefore > ForgetAfter ? m_failures.erase(it) : std::next(it);
    if (m_failures.size() >= MaxPeers) // a flood of addresses: start again rather than grow
        m_failures.clear();
}

void DsAccountGuard::Record(const QString& peer, const QByteArray& key, bool right, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_failures.size() >= MaxPeers && !m_failures.contains(peer))
        Forget(now);
    Failures& f = m_failures[peer];
    // Forget() may have dropped the entry during the check, so the count can be zero here.
    if (f.checking > 0)
        --f.checking;
    if (right) {
        if (m_right.size() >= MaxRightPairs)
            m_right.clear();
        m_right.insert(key);
        // Other checks still running need the entry, so only its failures are reset.
        if (f.checking == 0)
            m_failures.remove(peer);
        else
            f.count = 0;
        return;
    }
    if (f.count > 0 && now - f.notBefore > ForgetAfter)
        f.count = 0;
    ++f.count;
    const int over = f.count - FreeFailures;
    if (over >= 0) {
        // The wait doubles with each further failure: over 0 gives FirstWait, over 3 eight times
        // that, up to MaxWait. Capping the shift at 10 keeps the product small.
        const auto wait = std::min<std::chrono::milliseconds>(FirstWait * (1LL << std::min(over, 10)), MaxWait);
        f.notBefore = now + wait;
    } else {
        f.notBefore = now;
    }
}
