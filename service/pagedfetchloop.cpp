#include "service/pagedfetchloop.h"

#include "data/xretrypolicy.h"
#include "data/xserviceoutage.h"
#include "service/dataretriever.h"
#include "service/retrievercontext.h"
#include "service/retrieverprogress.h"

#include <QCoreApplication>

bool PagedFetchLoop::Run(dataRetriever& r, RetrieverContext& context, int count)
{
    r.total = qMax(0, count);
    r.chunk = qMin(r.total, chunkLimit);
    const int chunks = r.chunk > 0 ? (r.total + r.chunk - 1) / r.chunk : 0;

    RetrieverProgress* progress = showProgress && chunks > 1 ? context.progress : nullptr;
    bool showedWidget = false;
    if (progress && mainBar) {
        if (!progress->IsVisible()) {
            progress->SetText(progressText);
            progress->Show();
            progress->ShowMainBar(true);
            progress->SetRange(0, chunks);
            showedWidget = true;
        }
        progress->ShowSecondary(false);
    } else if (progress) {
        if (!progress->IsVisible()) {
            progress->SetText(progressText);
            progress->Show();
            progress->ShowMainBar(false);
            showedWidget = true;
        }
        progress->ShowSecondary(true);
        progress->SetSecondaryRange(0, chunks);
        progress->SetSecondaryText(secondaryText);
        if (processEventsAfterText && QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    int requestStart = r.startingRecord;
    int requestSize = r.chunk;
    int received = 0;
    int failedTries = 0;
    r.status = dataRetriever::Running;
    for (;;) {
        if (r.total - received < r.chunk)
            requestSize = r.total - received;
        int taken = 0;
        XServiceOutage::CallStarts();
        if (!step(requestStart, requestSize, received, &taken)) {
            ++failedTries;
            // A fault the service answered comes again the same way; a pause
            // the rule refuses (the service is out of reach for the action,
            // the user stopped) ends the tries too.
            if (failedTries < tries
                && (XRetryPolicy::AfterFailure() == XRetryPolicy::GiveUp || !r.RetryPolicy().PauseBeforeRetry()))
                failedTries = tries;
            if (failedTries >= tries) {
                XServiceOutage::GiveUp();
                if (!logName.isEmpty())
                    context.Log(logName + QStringLiteral("::getAllFields failed: #") + QString::number(failedTries));
                if (r.status == dataRetriever::Running)
                    r.status = dataRetriever::Failed;
            }
        } else {
            failedTries = 0;
            if (progress && mainBar)
                progress->Step(1);
            else if (progress)
                progress->StepSecondary(1);
            requestStart += taken;
            received += taken;
            // A reply that brings nothing while records are missing would
            // have the same chunk asked for again and again.
            if (taken == 0 && received < r.total && r.status == dataRetriever::Running)
                r.status = dataRetriever::Failed;
        }
        if (received >= r.total)
            break;
        if (r.status != dataRetriever::Running)
            break;
    }

    if (progress) {
        progress->ShowSecondary(false);
        if (showedWidget) {
            progress->Hide();
            progress->ShowMainBar(false);
        }
    }
    if (r.status == dataRetriever::Stopped && received < r.total && stopIsFailure)
        r.status = dataRetriever::Failed;
    if (r.status != dataRetriever::Running)
        return false;
    if (received != r.total) {
        // More records than counted: the series changed while it was read.
        // Nothing is cached, and the fetch does not claim to be complete.
        r.status = dataRetriever::Failed;
        return false;
    }
    return true;
}
