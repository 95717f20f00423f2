#pragma once
// Work that makes many data-service calls in a row (loading a project's lists)
// needs to learn only once that the service cannot be reached. While a scope
// lives on a thread, the first call that finds the service unreachable (the
// connection refused or timed out, no reply at all) is noted; every call after
// it fails at once, and the tries and pauses between them are skipped. The
// work then tells the user once. The next scope tries the service again.
//
// Scopes nest: an inner one (the initialisation inside a project switch)
// belongs to the outermost, which alone reports. Outside any scope nothing is
// noted and every call tries as it always does.

#include <QString>

class XServiceOutage
{
public:
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        // The service was found unreachable during the scope (so far).
        bool Unreachable() const;
        // Whether the service was found unreachable; if so, the outermost
        // scope tells the user, once (inner scopes leave that to it).
        bool TellUser(const QString& title) const;

    private:
        bool m_outermost;
    };

    // While one lives, a failed call notes nothing: a run-time log entry
    // that cannot be delivered is dropped without a word, and is no news
    // for the user about the work around it.
    class Unheeded
    {
    public:
        Unheeded();
        ~Unheeded();
        Unheeded(const Unheeded&) = delete;
        Unheeded& operator=(const Unheeded&) = delete;
    };

    // A scope is open on this thread and the service was found unreachable
    // in it: a call now fails without being sent.
    static bool Noted();
    // A call found the service unreachable; no effect outside a scope.
    static void Note();
    // What the user is told: the connection message of start-up.
    static QString Message();
};
