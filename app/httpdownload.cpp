/*
 * Downloads one address into a local file and shows the progress in a dialog; the transfer begins
 * in the constructor. The reply's signals drive the rest: arriving bytes go to the file, counts go
 * to the bar, and the end settles the result. Cancelling, a file that cannot be opened and a
 * failed write each set a flag and abort the reply, so they too end in httpDownloadFinished. That
 * method alone closes the dialog, with accept only when the whole file was written.
 */
#include "app/httpdownload.h"

#include "data/xmessagesink.h"

#include "ui_HttpDownload.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
const QString kTitle = QStringLiteral("Quillmere Explorer");
} // namespace

HttpDownload::HttpDownload(QWidget* parent, const QString& address, const QString& localFile, const QString& title)
    : QDialog(parent), ui(new Ui::HttpDownload), m_address(address), m_localFile(localFile)
{
    ui->setupUi(this);
    setWindowTitle(title);
    ui->statusLabel->setText(QStringLiteral("Downloading %1").arg(QUrl(address).fileName()));
    ui->progressBar->setRange(0, 100);
    ui->progressBar->setValue(0);
    ui->quitButton->setAutoDefault(false);
    m_success = false;
    StartDownload();
}

HttpDownload::~HttpDownload()
{
    if (m_reply) {
        // abort() emits finished, so the connection is cut first; otherwise httpDownloadFinished
        // would run on a dialog that is being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
    }
    delete m_file;
}

void HttpDownload::StartDownload()
{
    ui->progressBar->show();
    m_manager = new QNetworkAccessManager(this);
    m_url = QUrl(m_address);

    if (QFile::exists(m_localFile))
        QFile::remove(m_localFile);
    m_file = new QFile(m_localFile);
    if (!m_file->open(QIODevice::WriteOnly)) {
        XMessageSink::Show(XMessageSink::Information,
                           QStringLiteral("Unable to save the file:\n%1\n%2.").arg(m_localFile, m_file->errorString()),
                           kTitle);
        delete m_file;
        m_file = nullptr;
        // Nothing could be kept of the download, so it must not count as one.
        m_unwritable = true;
    }

    m_cancelled = false;
    QNetworkRequest request(m_url);
    request.setRawHeader("User-Agent", QStringLiteral("%1 %2")
                                           .arg(QCoreApplication::applicationName(),
                                                QCoreApplication::applicationVersion())
                                           .toLatin1());
    m_reply = m_manager->get(request);
    // Connecting after get() misses nothing, because the reply does its work from the event loop.
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpDownload::httpReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &HttpDownload::updateDownloadProgress);
    connect(m_reply, &QNetworkReply::finished, this, &HttpDownload::httpDownloadFinished);
    // Aborted from the event loop, so the dialog ends inside its own exec().
    if (m_unwritable)
        QMetaObject::invokeMethod(m_reply, "abort", Qt::QueuedConnection);
}

void HttpDownload::httpReadyRead()
{
    // readAll() empties the reply's buffer, so each call writes only the bytes that are new.
    if (m_file && m_file->write(m_reply->readAll()) < 0) {
        // A short write (disk full) would leave a cut setup program behind.
        m_unwritable = true;
        // The flag must be set before this call: abort() emits finished, and httpDownloadFinished
        // then reads the flag and clears m_reply, which must not be used afterwards.
        m_reply->abort();
    }
}

void HttpDownload::updateDownloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    if (m_cancelled)
        return;
    // An unknown size arrives as -1 and becomes 0, which turns the bar into a busy indicator.
    // Larger counts are capped at INT_MAX for the bar, while the label uses the full values: 3072
    // of 10240 bytes reads "3 of 10 KB".
    const qint64 total = qMax<qint64>(0, bytesTotal);
    ui->progressBar->setMaximum(int(qMin<qint64>(total, INT_MAX)));
    ui->progressBar->setValue(int(qMin<qint64>(bytesReceived, INT_MAX)));
    ui->progressLabel->setText(
        QStringLiteral("Downloaded: %1 of %2 KB").arg(bytesReceived / 1024).arg(total / 1024));
}

void HttpDownload::on_quitButton_clicked()
{
    ui->statusLabel->setText(QStringLiteral("Download canceled."));
    // Set before the abort, so that httpDownloadFinished takes the canceled branch and shows no
    // error message.
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

void HttpDownload::Discard()
{
    if (m_file) {
        m_file->close();
        m_file->remove();
        delete m_file;
        m_file = nullptr;
    } else {
        // No file object is left to remove the file through, so it is removed by name.
        QFile::remove(m_localFile);
    }
}

void HttpDownload::httpDownloadFinished()
{
    // Success is assumed here and withdrawn by each branch that finds a reason against it.
    m_success = true;
    if (m_cancelled) {
        Discard();
        m_success = false;
    } else if (m_unwritable) {
        Discard();
        m_success = false;
    } else {
        if (m_reply->error() != QNetworkReply::NoError) {
            // The text is fetched first, and the partial file is gone before the message box
            // opens.
            const QString error = m_reply->errorString();
            Discard();
            XMessageSink::Show(XMessageSink::Information, QStringLiteral("Download failed: %1.").arg(error), kTitle);
            m_success = false;
        }
        // After a network error Discard has already set m_file to null, so this block runs only
        // for a transfer that ended without one.
        if (m_file) {
            // Bytes still in the buffer can fail to reach the disk even now, which makes the
            // download a failure.
            if (!m_file->flush())
                m_success = false;
            m_file->close();
            delete m_file;
            m_file = nullptr;
            // The removal waits until the file is closed, since Windows does not normally delete
            // an open file.
            if (!m_success)
                QFile::remove(m_localFile);
        }
    }
    ui->progressBar->hide();
    // This slot runs inside the reply's own signal, so the reply may only be deleted later.
    // Clearing the pointer keeps the destructor and the quit button away from it.
    m_reply->deleteLater();
    m_reply = nullptr;
    if (m_success)
        accept();
    else
        reject();
}
