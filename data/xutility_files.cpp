/*
 * Creates, empties, copies, checks and opens files and folders on the local disk. Success or
 * failure comes back as a bool; only OpenLocalFile also tells the user what went wrong, through
 * XMessageSink.
 */
#include "data/xutility.h"

#include "data/xmessagesink.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

// Calls itself for the parent until it meets a folder that exists, then creates the missing ones
// on the way back: for "/a/b/c" with only "/a" present, first b, then c.
bool XUtility::MakeDirectory(const QString& folderPath)
{
    if (folderPath.isEmpty())
        return false;
    if (QFileInfo(folderPath).isDir())
        return true;
    QString path = QDir::fromNativeSeparators(folderPath);
    // A trailing slash would leave an empty last name below; a lone "/" is kept as the root.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QDir().mkdir(path);
    const QString parent = slash == 0 ? QStringLiteral("/") : path.left(slash);
    const QString name = path.mid(slash + 1);
    if (!MakeDirectory(parent))
        return false;
    // mkdir also fails when the folder has appeared since the check above, which still counts as
    // success.
    return QDir(parent).mkdir(name) || QFileInfo(path).isDir();
}

// Works depth first, since rmdir removes only empty folders. A failed removal does not stop the
// loop; the result comes from listing the folder again with the same filter.
bool XUtility::EmptyFolder(const QString& folderPath)
{
    QDir dir(folderPath);
    const QDir::Filters filter = QDir::AllEntries | QDir::NoDotAndDotDot;
    const QFileInfoList entries = dir.entryInfoList(filter, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        // A link is removed as a link: following it would empty a folder
        // that lies outside the one we were asked to empty.
        if (entry.isDir() && !entry.isSymLink()) {
            if (EmptyFolder(entry.filePath()))
                dir.rmdir(entry.fileName());
        } else {
            dir.remove(entry.fileName());
        }
    }
    return dir.entryList(filter, QDir::Unsorted).isEmpty();
}

bool XUtility::CopyFile(const QString& sourcePath, const QString& targetPath)
{
    // The source is opened first, so that an unreadable one leaves an existing target untruncated.
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    char block[16384];
    bool ok = true;
    for (;;) {
        const qint64 n = source.read(block, sizeof block);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (target.write(block, n) != n) {
            ok = false;
            break;
        }
    }
    // QFile buffers its writes, so an error such as a full disk may show up only here.
    if (!target.flush())
        ok = false;
    target.close();
    source.close();
    return ok;
}

bool XUtility::IsWritable(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isWritable();
}

bool XUtility::OpenLocalFile(const QString& filePath)
{
    const QString shown = QDir::toNativeSeparators(filePath);
    if (!QFileInfo(filePath).isFile()) {
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("The file\n%1\ndoes not exist.").arg(shown));
        return false;
    }
    // Without a viewer (no xdg-open, for one) the desktop says nothing to
    // the user; he must at least learn where the file is.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(filePath)))
        return true;
    XMessageSink::Show(XMessageSink::Warning,
                       QStringLiteral("No program was found that can open the file\n%1\n\n"
                                      "Open it with a program of your choice.")
                           .arg(shown));
    return false;
}
