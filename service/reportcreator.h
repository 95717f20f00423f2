#pragma once
// Has the data service build one report, on a thread of its own with a
// service client of its own (a SOAP context is never shared between
// threads), then downloads the file for display (mode 0) or has the service
// mail it (mode 1). In mode 0 it always posts a ReportCreatedEvent to its
// parent with the result, success or failure.
//
// The local file is named by the program: a folder of its own under the
// application's data folder, a generated name and the suffix of the asked
// format. Nothing of the server's path reaches the local path, so a report
// can never overwrite the settings file, the cache or another program file.

#include "service/dataserviceclient.h"
#include "service/taskstatus.h"

#include <QEvent>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

class ReportCreatedEvent : public QEvent
{
public:
    static constexpr QEvent::Type EventType = QEvent::Type(65432);
    ReportCreatedEvent(const QString& reportName, const QString& localFilePath, const QString& format, bool success);

    QString reportName;
    QString localFilePath;
    QString format;
    bool success = false;
};

class ReportCreator : public QThread, public TaskStatus
{
    Q_OBJECT
public:
    ReportCreator(QObject* parent, const QString& reportName, const QString& reportPath, const QString& format,
                  const QString& parameterNames, const QString& parameterValues, int mode,
                  const QString& recipients);
    ~ReportCreator() override;

    int status = Idle;
    bool spare = false;
    QString reportName;
    QString reportPath;
    QString parameterNames;
    QString parameterValues;
    QString format;
    QString recipients;
    int mode = 0;

    // Taken on the constructing thread: the credentials, and the folder the
    // downloaded reports go to ("<application data>/Reports").
    DataServiceAccount account;
    QString reportFolder;
    // A client to use instead of one like the context's (tests); not owned,
    // used on this thread only.
    DataServiceClient* client = nullptr;

    // The local file's suffix for a format name; "bin" for one it does not know.
    static QString SuffixOf(const QString& format);
    // Where the application keeps downloaded reports; installed by the
    // application state (the data folder is its to say).
    static void SetReportFolder(const QString& folder);
    // Called on the application's thread with each downloaded report's path,
    // so the application can delete it at the end.
    static void SetTemporaryFileSink(std::function<void(const QString& path)> sink);

signals:
    void reportDownloaded(QString reportName, QString reportFilePath);

public slots:
    void stop();

protected:
    void run() override;

private:
    void BuildAndDownload(DataServiceClient* client);
    void Post(const QString& path, bool success);

    std::unique_ptr<DataServiceClient> m_ownClient;
};
