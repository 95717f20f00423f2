#include "service/filedownloader.h"

#include "data/xretrypolicy.h"
#include "data/xserviceoutage.h"
#include "data/xutility.h"
#include "service/xprogressdialog.h"
#include "service/xservicecontext.h"
#include "service/xutility_service.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>

namespace {

// One chunk as the service sends it, after inflating.
struct Chunk
{
    qint32 size = 0;
    qint64 fileLength = 0;
    QByteArray content;
};

bool ReadChunk(const QByteArray& inflated, Chunk* chunk)
{
    QDataStream in(inflated);
    in.setByteOrder(QDataStream::LittleEndian);
    QByteArray toPath, fromPath;
    qint32 totalChunks = 0, number = 0;
    in >> chunk->size >> toPath >> fromPath >> chunk->fileLength >> totalChunks >> number >> chunk->content;
    return in.status() == QDataStream::Ok;
}

void ProcessEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

fileDownloader::fileDownloader(QObject* dialogParent, const QString& fromPath, const QString& toPath,
                               int chunkSize, const QString& title)
    : QObject(nullptr),
      fromPath(fromPath),
      toPath(toPath),
      chunkSize(chunkSize),
      title(title),
      dialogParent(dialogParent)
{
    const XServiceContext context = XServiceContext::Current();
    account = context.Account();
    retry = context.retry;
    m_ownClient = ClientLike(context.Client());
    // A chunk's request is small and its reply quick: the download's own
    // client waits at most 2 s to send and 20 s for a reply, so a service
    // that stops answering holds the window that long, not the global
    // client's minutes.
    DataServiceClient::Timeouts timeouts = m_ownClient->CallTimeouts();
    const auto atMost = [](qint64 configured, qint64 limit) {
        return configured > 0 ? qMin(configured, limit) : limit;
    };
    timeouts.send = atMost(timeouts.send, 2000);
    timeouts.receive = atMost(timeouts.receive, 20000);
    m_ownClient->SetCallTimeouts(timeouts);
    m_client = m_ownClient.get();
}

fileDownloader::~fileDownloader() = default;

void fileDownloader::SetClient(DataServiceClient* client)
{
    m_client = client ? client : m_ownClient.get();
}

std::unique_ptr<DataServiceClient> fileDownloader::ClientLike(const DataServiceClient* client)
{
    const QByteArray endpoint = client ? client->Endpoint() : QByteArray();
    auto own = endpoint.isEmpty() ? std::make_unique<DataServiceClient>()
                                  : std::make_unique<DataServiceClient>(endpoint);
    if (client)
        own->SetCallTimeouts(client->CallTimeouts());
    return own;
}

void fileDownloader::stop()
{
    status = Stopped;
}

bool fileDownloader::Fail(const QString& why)
{
    failure = why;
    status = Failed;
    return false;
}

void fileDownloader::run()
{
    failure.clear();
    // A file left from an earlier download goes first; the chunks are
    // written under a side name until every byte is there.
    QFile::remove(toPath);
    const QString part = toPath + QStringLiteral(".part");
    QFile::remove(part);

    status = Running;
    // One action: once a call finds the service out of reach (no answer
    // within the time-out, a broken connection), the download ends instead
    // of waiting out further tries.
    const XServiceOutage::Scope outage;
    std::unique_ptr<XProgressDialog> dialog;
    QString sizeText;
    const QString fileName = QFileInfo(toPath).fileName();
    qint64 received = 0;
    qint64 fileLength = -1;
    int chunkNumber = 0;
    bool wroteFile = false;
    bool dialogAsked = false; // only the first chunk may bring the dialog
    // Tries pause only while the progress shows, where Cancel can end them.
    const XServiceOutage::Pauser pauser([&](qint64 ms) {
        if (!dialog || dialog->WasCanceled())
            return false;
        if (retry.wait)
            retry.wait(ms);
        else
            XUtility::Wait(ms);
        return !dialog->WasCanceled() && status == Running;
    });

    if (chunkSize < 1)
        Fail(QStringLiteral("the chunk size must be at least one byte"));
    while (status == Running) {
        ProcessEvents();
        QByteArray payload;
        // Three tries under the program's retry rule: once the service is
        // found out of reach (a broken connection, a time-out), no pause and
        // no further try is spent on it.
        XRetryPolicy policy = retry;
        policy.tries = 3;
        policy.delayMs = retryPauseMs;
        const bool arrived = policy.Run([&](int) {
            if (status != Running)
                return XRetryPolicy::GiveUp;
            const DataServiceClient::Outcome outcome =
                m_client ? m_client->downloadFileGZip(account, fromPath, toPath, chunkSize, chunkNumber, &payload)
                         : DataServiceClient::Outcome::NotSent;
            if (outcome == DataServiceClient::Outcome::Ok)
                return XRetryPolicy::Done;
            XUtility::WriteRunTimeLog(QStringLiteral("Error in fileDownloader::run() = ")
                                      + QString::number(m_client ? m_client->LastErrorCode() : -1));
            return XRetryPolicy::TryAgain;
        });
        if (status != Running)
            break;
        if (!arrived && dialog && dialog->WasCanceled()) {
            status = Cancelled;
            break;
        }
        if (!arrived) {
            Fail(QStringLiteral("the service did not send chunk %1").arg(chunkNumber));
            break;
        }

        QByteArray inflated;
        Chunk chunk;
        if (!XUtility::inflater(payload, &inflated) || !ReadChunk(inflated, &chunk)) {
            Fail(QStringLiteral("chunk %1 could not be read").arg(chunkNumber));
            break;
        }
        // The service's word on sizes is checked, never trusted: a chunk
        // must carry exactly the bytes it announces, no more than were
        // asked for, all of them but at the file's end, and the file's
        // length must not change between chunks.
        if (fileLength < 0) {
            fileLength = chunk.fileLength;
            if (fileLength < 0) {
                Fail(QStringLiteral("the service gave a negative file length"));
                break;
            }
        } else if (chunk.fileLength != fileLength) {
            Fail(QStringLiteral("the file's length changed during the download"));
            break;
        }
        if (fileLength == 0) {
            status = Done; // an empty file: nothing to write
            break;
        }
        const qint64 remaining = fileLength - received;
        const qint64 expected = qMin<qint64>(chunkSize, remaining);
        if (chunk.size != chunk.content.size() || chunk.size != expected || chunk.size <= 0) {
            Fail(QStringLiteral("chunk %1 carries %2 bytes where %3 were due")
                     .arg(chunkNumber)
                     .arg(chunk.content.size())
                     .arg(expected));
            break;
        }

        if (!dialogAsked && showDialog) {
            dialogAsked = true;
            sizeText = QString::number(fileLength / 1024) + QStringLiteral(" KB");
            const qint64 chunks = (fileLength + chunk.size - 1) / chunk.size;
            if (chunks >= 2) {
                XProgressDialog::Options options;
                options.parent = dialogParent;
                options.title = title;
                options.label = QStringLiteral("Filename: ") + fileName + QStringLiteral("\nDownloaded: 0 of ") + sizeText;
                options.maximum = int(qMin<qint64>(chunks, INT_MAX));
                options.fixedWidth = 400;
                dialog = XProgressDialog::Make(options);
                ProcessEvents();
            }
        }

        QFile file(part);
        if (!file.open(QIODevice::ReadWrite) || !file.seek(qint64(chunkNumber) * chunkSize)
            || file.write(chunk.content) != chunk.content.size()) {
            Fail(QStringLiteral("the local file could not be written: %1").arg(file.errorString()));
            break;
        }
        file.close();
        wroteFile = true;
        received += chunk.size;
        ++chunkNumber;

        if (dialog) {
            if (dialog->WasCanceled()) {
                status = Cancelled;
                break;
            }
            dialog->SetValue(chunkNumber);
            dialog->SetLabel(QStringLiteral("Filename: ") + fileName + QStringLiteral("\nDownloaded: ")
                             + QString::number(received / 1024) + QStringLiteral(" of ") + sizeText);
            ProcessEvents();
        }
        if (received >= fileLength) {
            if (status == Running)
                status = Done;
            break;
        }
    }

    if (dialog)
        dialog->Hide();
    dialog.reset();
    if (status == Done && wroteFile && !QFile::rename(part, toPath))
        Fail(QStringLiteral("the downloaded file could not be put in place"));
    if (status != Done)
        QFile::remove(part);
    if (emitSignal && status != Cancelled)
        emit actionEnds(status);
}
