#include "data/xretrypolicy.h"

#include "data/xserviceoutage.h"
#include "data/xutility.h"

bool XRetryPolicy::Run(const std::function<Outcome(int attempt)>& attempt) const
{
    const int count = qMax(1, tries);
    for (int i = 1; i <= count; ++i) {
        // Once the service is known to be out of reach, another try and its
        // pause are time lost.
        if (i > 1 && XServiceOutage::Noted())
            return false;
        if (i > 1 && delayMs > 0) {
            if (wait)
                wait(delayMs);
            else
                XUtility::Wait(delayMs);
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
    return false;
}
