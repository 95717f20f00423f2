#include "dsfilesfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

DsFilesFolder::DsFilesFolder(const QString& root)
{
    if (root.isEmpty())
        return;
    QDir().mkpath(root);
    m_root = QFileInfo(root).canonicalFilePath();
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
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (path.startsWith(QLatin1Char('/')) || drive.match(path).hasMatch())
        return fail(QStringLiteral("absolute file paths are not served"));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (part == QLatin1String(".."))
            return fail(QStringLiteral("file paths may not leave the files folder"));
    }
    const QString joined = m_root + QLatin1Char('/') + parts.join(QLatin1Char('/'));
    // A link inside the folder must not lead out of it.
    const QFileInfo info(joined);
    QString real = info.exists() ? info.canonicalFilePath() : QString();
    if (real.isEmpty()) {
        const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
        real = parent.isEmpty() ? QString() : parent + QLatin1Char('/') + info.fileName();
    }
    if (real.isEmpty() || !(real == m_root || real.startsWith(m_root + QLatin1Char('/'))))
        return fail(QStringLiteral("file paths may not leave the files folder"));
    if (real == m_root)
        return fail(QStringLiteral("not a file"));
    return real;
}

QString DsFilesFolder::RelativePath(const QString& absolutePath) const
{
    return QDir(m_root).relativeFilePath(absolutePath);
}
