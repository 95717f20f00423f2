#pragma once
// Downloads one file over HTTP into a local file, with a progress bar and a
// Quit button; the download starts when the dialog is made. The caller runs
// it modally and reads Succeeded() (the dialog is accepted exactly then).

#include <QDialog>
#include <QUrl>

#include <memory>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

namespace Ui {
class HttpDownload;
}

class HttpDownload : public QDialog
{
    Q_OBJECT
public:
    HttpDownload(QWidget* parent, const QString& address, const QString& localFile, const QString& title);
    ~HttpDownload() override;

    bool Succeeded() const { return m_success; }
    Ui::HttpDownload* Form() const { return ui.get(); }

public slots:
    void StartDownload();
    void on_quitButton_clicked();
    void httpReadyRead();
    void httpDownloadFinished();
    void updateDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);

private:
    void Discard();

    std::unique_ptr<Ui::HttpDownload> ui;
    bool m_success = false;
    bool m_cancelled = false;
    // The local file could not be opened: the download cannot succeed.
    bool m_unwritable = false;
    QString m_address;
    QUrl m_url;
    QString m_localFile;
    QNetworkAccessManager* m_manager = nullptr;
    QNetworkReply* m_reply = nullptr;
    QFile* m_file = nullptr;
};
