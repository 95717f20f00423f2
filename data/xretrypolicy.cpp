#include "data/xretrypolicy.h"

#include "data/xserviceoutage.h"
#include "data/xutility.h"

bool XRetryPolicy::PauseBeforeRetry() const
{
    // Once the service is known to be out of reach, another try and its
    // pause are time lost.
    if (XServiceOutage::Noted())
        return false;
    if (delayMs <= 0)
        return true;
    if (XServiceOutage::GovernsPauses())
        return XServiceOutage::Pause(delayMs);
    if (wait)
        wait(delayMs);
    else
        XUtility::Wait(delayMs);
    return true;
}

bool XRetryPolicy::Run(const std::function<Outcome(int attempt)>& attempt) const
{
    const int count = qMax(1, tries);
    for (int i = 1; i <= count; ++i) {
        if (i > 1 && !PauseBeforeRetry()) {
            XServiceOutage::GiveUp();
            return false;
        }
        switch (attempt(i)) {
        case Done:
            return true;
        case GiveUp:
            return false;
        case TryAgain:
            break;
        }
    }
    // The tries ran out: on a service out of reach, the action's other calls
    // are spared theirs.
    XServiceOutage::GiveUp();
    return false;
}

XRetryPolicy::Outcome XRetryPolicy::AfterFailure()
{
    return XServiceOutage::LastCallUnreachable() ? TryAgain : GiveUp;
}
