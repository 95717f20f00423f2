#pragma once
// Whether the data service can be reached, for the whole program and for the
// user action under way, so that a service that does not answer costs one
// short wait instead of a wait per site.
//
// A call that finds the service out of reach (no connection, a time-out, no
// reply at all) marks it so for the program. An action (a chart window
// filling its charts, a viewer, a report, a bulk download) opens a Scope on
// its thread: its calls, and the pauses between their tries, wait on a
// service that has not answered for at most the setting "Service/OutageWait"
// altogether; once that is spent, or once a call found the service out of
// reach and no pause with Stop may follow, every later call of the action
// fails at once without being sent. Retries pause only where the user sees
// progress with Stop (a Pauser is installed), and a Stop ends them. The action
// then tells the user once, naming the sites it could not fetch.
//
// Each new action tries the service again, so work resumes as soon as it
// answers; one answer anywhere clears the program's mark. Outside any scope
// calls try as they always did, but while the program holds the service out
// of reach no call waits longer than the bound and no try pauses without a
// Pauser.
//
// Scopes nest: an inner one (the initialisation inside a project switch)
// belongs to the outermost, which alone reports.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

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

        // The service was found out of reach during the scope (so far).
        bool Unreachable() const;
        // Whether the service was found out of reach; if so, the outermost
        // scope tells the user, once (inner scopes leave that to it), with
        // the sites left without data.
        bool TellUser(const QString& title) const;
        // The sites noted as left without data (Missed), in order, each once.
        QStringList MissedSites() const;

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

    // The pause before another try, spent where the user sees progress with
    // Stop: pause waits ms and returns false when the user stopped. While one
    // lives on the thread, the tries of an action may pause in it.
    class Pauser
    {
    public:
        explicit Pauser(std::function<bool(qint64 ms)> pause);
        ~Pauser();
        Pauser(const Pauser&) = delete;
        Pauser& operator=(const Pauser&) = delete;

    private:
        std::function<bool(qint64 ms)> m_pause;
        Pauser* m_outer;
        friend class XServiceOutage;
    };

    // A call now fails without being sent: the scope open on this thread
    // found the service out of reach, or spent its wait without an answer.
    static bool Noted();
    // A call is about to be made: the next LastCallUnreachable() is its own.
    static void CallStarts();
    // A call found the service out of reach.
    static void Note();
    // The service at endpoint answered a call (even with a fault): it is back.
    static void Answered(const QByteArray& endpoint);
    // The last call on this thread found the service out of reach (or was
    // not sent because the action had); false after an answer, even a fault,
    // which another try cannot mend.
    static bool LastCallUnreachable();
    // The program holds the service out of reach (no call has been answered
    // since one found it so).
    static bool OutOfReach();
    // How long the next call to endpoint may wait on the service, in
    // milliseconds; -1: the configured time-outs apply. Within an action a
    // call waits at most what is left of the action's bound, unless the
    // service answered in the action, or answered at endpoint a short while
    // ago and is not held out of reach since: a service known to be alive may
    // take its time over a heavy request.
    static qint64 CallLimitMs(const QByteArray& endpoint);
    // How long a probe may wait before the next call to endpoint, in
    // milliseconds; -1: no probe. A call of an action that has heard nothing
    // from the service yet may wait as long as the configured time-outs allow
    // only because the service answered at endpoint a short while ago; a
    // service that stopped answering since would then cost the action a
    // whole receive time-out. A cheap request sent first within the action's
    // bound tells the two apart: its answer (Answered) lets the call take its
    // time, its failure (Note) marks the service out of reach.
    static qint64 ProbeLimitMs(const QByteArray& endpoint);
    // Whether this rule decides the pauses between tries (a scope is open, or
    // the program holds the service out of reach); otherwise a retry rule
    // pauses as it is configured to.
    static bool GovernsPauses();
    // The pause before another try under this rule: false when none may
    // follow (no progress with Stop, the action's wait is spent, the user
    // stopped); the action then fails its later calls at once.
    static bool Pause(qint64 ms);
    // The tries of a call ran out: when the last found the service out of
    // reach, the rest of the action fails at once.
    static void GiveUp();
    // A site the scope's action could not fetch; no effect outside a scope.
    static void Missed(const QString& site);
    // The longest wait of one action on a service that does not answer.
    static qint64 BoundMs();
    // What the user is told.
    static QString Message();
    // Forgets the program's mark (the program starts afresh).
    static void Reset();
};
