#pragma once
// The one folder under which the data service keeps report and download files.
// Paths from requests are relative to it; an absolute path, a drive letter, a
// ".." component, or a link that leads outside the folder is refused, so no
// request can read or delete anything else.

#include <QString>

class DsFilesFolder
{
public:
    explicit DsFilesFolder(const QString& root = QString());

    bool IsSet() const { return !m_root.isEmpty(); }
    QString Root() const { return m_root; }

    // The absolute path of a request's file under the folder, or empty text
    // with *error set. The file need not exist.
    QString Resolve(const QString& requestPath, QString* error = nullptr) const;
    // Why a request path is refused before it is looked for (an absolute
    // path, a drive letter, a ".." part; "/" and "\" both separate), or
    // empty text.
    static QString Refusal(const QString& requestPath);
    // The request path of a file under the folder (forward slashes).
    QString RelativePath(const QString& absolutePath) const;

private:
    QString m_root; // canonical, without a trailing slash
};
