#pragma once
// Brings a file kept by the data service to the local disk in numbered
// chunks (each one gzip payload of downloadFileGZip), optionally under a
// modal progress dialog. Runs on the calling thread with a service client
// of its own, so it may run while the GUI thread uses the global one.
//
// The file is written under a side name ("<local path>.part") and put in
// place only when every byte has arrived: a failed, stopped or cancelled
// download leaves no half file under the local name.

#include "data/xretrypolicy.h"
#include "service/dataserviceclient.h"
#include "service/taskstatus.h"

#include <QObject>
#include <QString>

#include <memory>

class fileDownloader : public QObject, public TaskStatus
{
    Q_OBJECT
public:
    // dialogParent: the progress dialog's parent widget (not owned), or null.
    fileDownloader(QObject* dialogParent, const QString& fromPath, const QString& toPath, int chunkSize,
                   const QString& title);
    ~fileDownloader() override;

    bool showDialog = true;
    bool emitSignal = false;
    QString fromPath;
    QString toPath;
    int status = Idle;
    int chunkSize = 0;
    QString title;
    QObject* dialogParent = nullptr;
    // The credentials the requests carry; taken from the service context at
    // construction (set them before run() when that is not the thread's).
    DataServiceAccount account;
    // Replies in a row without a payload before the download gives up.
    int maxEmptyReplies = 3;
    // The pause between tries, in milliseconds.
    int retryPauseMs = 1000;
    // How the pauses are spent (the context's rule at construction); the
    // tries and their pause are the download's own.
    XRetryPolicy retry;

    // A client to use instead of one of its own (not owned).
    void SetClient(DataServiceClient* client);
    // A client like the given one: the same endpoint and time-outs.
    static std::unique_ptr<DataServiceClient> ClientLike(const DataServiceClient* client);

    // The whole download; returns when it has ended (status 5, 4, 3 or 6).
    void run();
    // Why the download failed, for the caller's message and the tests.
    QString failure;

signals:
    void actionEnds(int status);

public slots:
    void stop();

private:
    bool Fail(const QString& why);

    DataServiceClient* m_client = nullptr;
    std::unique_ptr<DataServiceClient> m_ownClient;
};
