#include "service/reportcreator.h"

#include "service/filedownloader.h"
#include "service/xservicecontext.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QMutex>
#include <QUuid>

namespace {

QMutex& Lock()
{
    static QMutex mutex;
    return mutex;
}

QString& Folder()
{
    static QString folder;
    return folder;
}

std::function<void(const QString&)>& Sink()
{
    static std::function<void(const QString&)> sink;
    return sink;
}

} // namespace

ReportCreatedEvent::ReportCreatedEvent(const QString& reportName, const QString& localFilePath,
                                       const QString& format, bool success)
    : QEvent(EventType), reportName(reportName), localFilePath(localFilePath), format(format), success(success)
{
}

ReportCreator::ReportCreator(QObject* parent, const QString& reportName, const QString& reportPath,
                             const QString& format, const QString& parameterNames, const QString& parameterValues,
                             int mode, const QString& recipients)
    : QThread(parent),
      reportName(reportName),
      reportPath(reportPath),
      parameterNames(parameterNames),
      parameterValues(parameterValues),
      format(format),
      recipients(recipients),
      mode(mode)
{
    const XServiceContext context = XServiceContext::Current();
    account = context.Account();
    m_ownClient = fileDownloader::ClientLike(context.Client());
    QMutexLocker locker(&Lock());
    reportFolder = Folder();
}

ReportCreator::~ReportCreator()
{
    wait();
}

QString ReportCreator::SuffixOf(const QString& format)
{
    // The formats the report dialogs send, as the service writes them; the
    // Word report is an RTF document, which word processors open as ".doc".
    const QString f = format.trimmed().toUpper();
    if (f == QLatin1String("PDF"))
        return QStringLiteral("pdf");
    if (f == QLatin1String("EXCEL"))
        return QStringLiteral("xlsx");
    if (f == QLatin1String("CSV (COMMA DELIMITED)"))
        return QStringLiteral("csv");
    if (f == QLatin1String("WORD"))
        return QStringLiteral("doc");
    if (f == QLatin1String("MHTML (WEB ARCHIVE)"))
        return QStringLiteral("mhtml");
    return QStringLiteral("bin");
}

void ReportCreator::SetReportFolder(const QString& folder)
{
    QMutexLocker locker(&Lock());
    Folder() = folder;
}

void ReportCreator::SetTemporaryFileSink(std::function<void(const QString&)> sink)
{
    QMutexLocker locker(&Lock());
    Sink() = std::move(sink);
}

void ReportCreator::stop()
{
    status = Stopped;
}

void ReportCreator::run()
{
    DataServiceClient* c = client ? client : m_ownClient.get();
    if (mode == 0) {
        BuildAndDownload(c);
    } else if (mode == 1) {
        bool sent = false;
        c->createReportFileforEmail(account, reportPath, parameterNames, parameterValues, format, recipients, &sent);
    }
}

void ReportCreator::Post(const QString& path, bool success)
{
    if (parent())
        QCoreApplication::postEvent(parent(), new ReportCreatedEvent(reportName, path, success ? format : QString(),
                                                                     success));
}

void ReportCreator::BuildAndDownload(DataServiceClient* c)
{
    status = Building;
    DataServiceClient::FileDetails details;
    const bool created = c->createReportFile(account, reportPath, parameterNames, parameterValues, format, &details)
                             == DataServiceClient::Outcome::Ok
                         && details.fileLength != 0 && !details.fromPath.isEmpty();
    status = created ? Created : Failed;
    if (!created) {
        Post(QString(), false);
        return;
    }
    bool downloaded = false;
    QString localPath;
    if (!reportFolder.isEmpty() && QDir().mkpath(reportFolder)) {
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        localPath = QDir(reportFolder).filePath(QStringLiteral("Report-%1-%2.%3")
                                                    .arg(stamp, QUuid::createUuid().toString(QUuid::Id128).left(8),
                                                         SuffixOf(format)));
        fileDownloader download(nullptr, details.fromPath, localPath, 100000, QStringLiteral("Download"));
        download.showDialog = false;
        download.emitSignal = false;
        download.account = account;
        download.SetClient(c);
        download.run();
        downloaded = download.status == fileDownloader::Done;
    }
    // The service's copy goes whatever became of the download.
    c->removeFile(account, details.fromPath);
    if (!downloaded) {
        // The program always answers: the Report menu must not wait for an
        // event that never comes.
        Post(QString(), false);
        return;
    }
    std::function<void(const QString&)> sink;
    {
        QMutexLocker locker(&Lock());
        sink = Sink();
    }
    if (sink && QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), [sink, localPath] { sink(localPath); },
                                  Qt::QueuedConnection);
    Post(localPath, true);
}
