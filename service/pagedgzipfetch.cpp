#include "service/pagedgzipfetch.h"

#include "data/xutility.h"
#include "service/dataretriever.h"
#include "service/retrievercontext.h"
#include "service/retrieverprogress.h"

#include <QBuffer>
#include <QCoreApplication>

bool PagedGZipFetch::Run(dataRetriever& r, RetrieverContext& context, int count)
{
    r.total = qMax(0, count);
    r.chunk = qMin(r.total, chunkLimit);
    const int chunks = r.chunk > 0 ? (r.total + r.chunk - 1) / r.chunk : 0;

    RetrieverProgress* progress = chunks > 1 ? context.progress : nullptr;
    bool showedWidget = false;
    if (progress) {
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
    int tries = 0;
    r.status = dataRetriever::Running;
    for (;;) {
        if (r.total - received < r.chunk)
            requestSize = r.total - received;
        ++tries;
        QByteArray payload;
        if (!request(requestStart, requestSize, &payload)) {
            if (tries >= 3) {
                if (!logName.isEmpty())
                    context.Log(logName + QStringLiteral("::getAllFields failed: #") + QString::number(tries));
                r.status = dataRetriever::Failed;
            } else {
                context.Wait(1000);
            }
        } else {
            tries = 0;
            if (progress)
                progress->StepSecondary(1);
            QByteArray records;
            if (!XUtility::inflater(payload, &records)) {
                if (!logName.isEmpty())
                    context.Log(logName + QStringLiteral("::getAllFields inflater failed: #0"));
                r.status = dataRetriever::Failed;
            } else {
                QBuffer buffer(&records);
                buffer.open(QIODevice::ReadOnly);
                QDataStream in(&buffer);
                in.setByteOrder(QDataStream::LittleEndian);
                const int before = received;
                while (!in.atEnd()) {
                    readRecord(in);
                    // A record cut short is not a record: the reply is broken.
                    if (in.status() != QDataStream::Ok) {
                        r.status = dataRetriever::Failed;
                        break;
                    }
                    ++requestStart;
                    ++received;
                    if (recordRead)
                        recordRead(received, r.total);
                }
                if (replyRead)
                    replyRead(received, r.total);
                // A reply that brings nothing while records are missing would
                // have the same chunk asked for again and again.
                if (received == before && received < r.total && r.status == dataRetriever::Running)
                    r.status = dataRetriever::Failed;
            }
        }
        if (received >= r.total)
            break;
        if (r.status != dataRetriever::Running) {
            if (received < r.total && r.status == dataRetriever::Stopped)
                r.status = dataRetriever::Failed;
            break;
        }
    }

    if (progress) {
        progress->ShowSecondary(false);
        if (showedWidget) {
            progress->Hide();
            progress->ShowMainBar(false);
        }
    }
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
