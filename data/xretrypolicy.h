#pragma once
// How often a service call is tried and how long to pause between tries: the
// one rule of the whole program. The pause is spent in wait (XUtility::Wait
// when none is set, which processes events other than user input), so tests
// can count the pauses instead of sleeping through them; within a user action,
// and while the program holds the service out of reach, the pauses follow
// XServiceOutage instead (only with progress and Stop, within the action's
// bound).

#include <QtGlobal>

#include <functional>

class XRetryPolicy
{
public:
    // What one try says about the next.
    enum Outcome {
        Done,     // the call went through
        TryAgain, // it failed, and trying again can do no harm
        GiveUp    // it failed in a way another try could make worse (or cannot mend)
    };

    int tries = 3;
    qint64 delayMs = 1000;
    std::function<void(qint64 ms)> wait;

    // Calls attempt (with the try's number from 1) until it is done, gives
    // up, or the tries run out; pauses before every try but the first.
    // True when a try was done.
    bool Run(const std::function<Outcome(int attempt)>& attempt) const;
    // The pause before another try: false when none may follow (the service
    // is known out of reach for the action, or the user stopped).
    bool PauseBeforeRetry() const;
    // What a failed read says about the next try: worth another only when
    // the service was out of reach; a fault it answered is final.
    static Outcome AfterFailure();
};
