/*
 * Fetches a file from the data service into the library folder and hands it to the desktop, unless
 * it counts as runnable. DownloadAndOpen drives the sequence: LocalName turns the server's name
 * into a single file name, the downloader writes to that path, and IsRunnable then decides between
 * opening the file and showing a warning. The order matters, because IsRunnable looks at the file
 * on disk as well as its name. XLibraryState supplies the folder and the application title, keeps
 * the list of temporary files and opens the URL.
 */
#include "layers/library/xreferencefileopener.h"

#include "data/xmessagesink.h"
#include "layers/library/xlibrarystate.h"
#include "service/filedownloader.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <exception>

namespace {

constexpr int kChunkSize = 100000;

// Suffixes of files that the desktop starts as programs (or installs).
const QSet<QString>& RunnableSuffixes()
{
    // Built once, on the first call. Entries must be lower case and without a dot, because
    // IsRunnable looks up lower-cased text that it has split at the dots.
    static const QSet<QString> suffixes = {
        QStringLiteral("exe"),      QStringLiteral("com"),     QStringLiteral("bat"),   QStringLiteral("cmd"),
        QStringLiteral("msi"),      QStringLiteral("msp"),     QStringLiteral("scr"),   QStringLiteral("pif"),
        QStringLiteral("cpl"),      QStringLiteral("hta"),     QStringLiteral("lnk"),   QStringLiteral("reg"),
        QStringLiteral("vbs"),      QStringLiteral("vbe"),     QStringLiteral("js"),    QStringLiteral("jse"),
        QStringLiteral("wsf"),      QStringLiteral("wsh"),     QStringLiteral("ps1"),   QStringLiteral("psm1"),
        QStringLiteral("sh"),       QStringLiteral("bash"),    QStringLiteral("csh"),   QStringLiteral("ksh"),
        QStringLiteral("zsh"),      QStringLiteral("fish"),    QStringLiteral("command"), QStringLiteral("run"),
        QStringLiteral("bin"),      QStringLiteral("out"),     QStringLiteral("elf"),   QStringLiteral("so"),
        QStringLiteral("appimage"), QStringLiteral("desktop"), QStringLiteral("deb"),   QStringLiteral("rpm"),
        QStringLiteral("snap"),     QStringLiteral("flatpakref"), QStringLiteral("jar"), QStringLiteral("jnlp"),
        QStringLiteral("py"),       QStringLiteral("pyw"),     QStringLiteral("pl"),    QStringLiteral("rb"),
        QStringLiteral("php"),      QStringLiteral("app"),     QStringLiteral("dmg"),   QStringLiteral("pkg"),
        QStringLiteral("apk"),      QStringLiteral("action"),  QStringLiteral("workflow"),
    };
    return suffixes;
}

} // namespace

QString XReferenceFileOpener::LocalName(const QString& fileName, const QString& serverPath)
{
    QString name = fileName;
    // Backslashes become slashes first so that one split handles both separators:
    // "..\docs\.plan.pdf" yields ".plan.pdf" here and "plan.pdf" once the leading dot is gone.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    QString plain;
    // Format characters go as well as control characters. They are invisible, and some, such as
    // the right-to-left override, change the order in which a name is displayed.
    for (const QChar c : qAsConst(name))
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            plain.append(c);
    plain = plain.trimmed();
    while (plain.startsWith(QLatin1Char('.')) || plain.startsWith(QLatin1Char(' ')))
        plain.remove(0, 1);
    plain = plain.trimmed();
    // Names such as ".." or "docs/" end up empty here. The hash depends only on the server path,
    // so the same path gets the same substitute name each time.
    if (plain.isEmpty()) {
        const QByteArray digest = QCryptographicHash::hash(serverPath.toUtf8(), QCryptographicHash::Sha1).toHex();
        plain = QStringLiteral("reference-file-") + QString::fromLatin1(digest.left(12));
    }
    return plain;
}

bool XReferenceFileOpener::IsRunnable(const QString& path)
{
    const QFileInfo info(path);
    if (info.isExecutable())
        return true;
    // Every suffix counts ("report.pdf.sh", "setup.tar.run").
    const QStringList parts = info.fileName().toLower().split(QLatin1Char('.'));
    // A name without a dot gives a single part and never matches by suffix, so a file called "run"
    // counts as runnable only through the check above.
    return parts.size() > 1 && RunnableSuffixes().contains(parts.last());
}

XReferenceFileOpener::Outcome XReferenceFileOpener::DownloadAndOpen(QWidget* parent, const QString& serverPath,
                                                                  const QString& fileName, QString* localPath)
{
    try {
        XLibraryState& state = XLibraryState::Current();
        const QString folder = state.LibraryFolder();
        QDir().mkpath(folder);
        const QString local = QDir(folder).filePath(LocalName(fileName, serverPath));
        // Set before the download starts, so the caller receives the path even when the outcome is
        // Failed.
        if (localPath)
            *localPath = local;
        int status = 0;
        {
            // The inner block destroys the downloader before the file is checked or opened, so its
            // status has to be copied out first.
            fileDownloader downloader(parent, serverPath, local, kChunkSize, QStringLiteral("Download"));
            downloader.run();
            status = downloader.status;
        }
        if (status != fileDownloader::Done)
            return Failed;
        // Entered before the runnable check, so a file that is kept but not opened is also listed
        // as temporary.
        state.AddTemporaryFile(local);
        if (IsRunnable(local)) {
            XMessageSink::Show(XMessageSink::Warning,
                               QStringLiteral("The file could run as a program, so it was not opened. It was saved "
                                              "as:\n%1")
                                   .arg(QDir::toNativeSeparators(local)),
                               state.AppTitle());
            return NotOpened;
        }
        state.OpenUrl(QUrl::fromLocalFile(local));
        return Opened;
    } catch (const std::exception&) {
        qDebug() << "Failed to download file";
    } catch (...) {
        qDebug() << "Failed to download file";
    }
    return Failed;
}
