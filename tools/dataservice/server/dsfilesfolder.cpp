/*
 * Turns a requested relative path into a real path under one root folder, or refuses it with a
 * message. The request's text is checked first, then the path is resolved on disk with links
 * followed and compared with the root. An empty result means refusal.
 */
#include "dsfilesfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

// The folder is created first because canonicalFilePath() is empty for a path that does not exist.
// An empty root stays empty, and Resolve then refuses every request.
DsFilesFolder::DsFilesFolder(const QString& root)
{
    if (root.isEmpty())
        return;
    QDir().mkpath(root);
    m_root = QFileInfo(root).canonicalFilePath();
}

QString DsFilesFolder::Refusal(const QString& requestPath)
{
    const auto separator = [](QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); };
    const auto letter = [](QChar c) {
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    };
    // A drive letter counts even without a separator after it, as in "C:a".
    if ((!requestPath.isEmpty() && separator(requestPath.at(0)))
        || (requestPath.size() >= 2 && letter(requestPath.at(0)) && requestPath.at(1) == QLatin1Char(':')))
        return QStringLiteral("absolute file paths are not served");
    // The parts between separators, looked at in place.
    int start = 0;
    // Runs one past the end so that the last part is checked too: in "a/.." the part ".." is only
    // complete at i = 4. A name such as "a..b" passes, since whole parts are compared.
    for (int i = 0; i <= requestPath.size(); ++i) {
        if (i < requestPath.size() && !separator(requestPath.at(i)))
            continue;
        if (QStringRef(&requestPath, start, i - start) == QLatin1String(".."))
            return QStringLiteral("file paths may not leave the files folder");
        start = i + 1;
    }
    return QString();
}

QString DsFilesFolder::Resolve(const QString& requestPath, QString* error) const
{
    auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return QString();
    };
    if (m_root.isEmpty())
        return fail(QStringLiteral("the service has no files folder"));
    QString path = requestPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.trimmed().isEmpty())
        return fail(QStringLiteral("empty file path"));
    if (path.contains(QChar(0)))
        return fail(QStringLiteral("invalid file path"));
    const QString refused = Refusal(path);
    if (!refused.isEmpty())
        return fail(refused);
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString joined = m_root + QLatin1Char('/') + parts.join(QLatin1Char('/'));
    // A link inside the folder must not lead out of it.
    const QFileInfo info(joined);
    // A file that does not exist yet has no canonical path, so its folder is resolved instead and
    // the name put back; that folder must exist.
    QString real = info.exists() ? info.canonicalFilePath() : QString();
    if (real.isEmpty()) {
        const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
        real = parent.isEmpty() ? QString() : parent + QLatin1Char('/') + info.fileName();
    }
    // The added slash keeps a sibling out: with root "/srv/files", "/srv/files2/a" shares the
    // prefix but is not inside.
    if (real.isEmpty() || !(real == m_root || real.startsWith(m_root + QLatin1Char('/'))))
        return fail(QStringLiteral("file paths may not leave the files folder"));
    // A request of "." ends here. A subfolder is returned just as a file is.
    if (real == m_root)
        return fail(QStringLiteral("not a file"));
    return real;
}

// Does not check that the path lies in the folder; one outside comes back with leading "../"
// parts.
QString DsFilesFolder::RelativePath(const QString& absolutePath) const
{
    return QDir(m_root).relativeFilePath(absolutePath);
}
