/*
 * Answers from plain public members what the viewers ask about the application, and keeps one
 * file-wide holder through which callers reach the state in force.
 */
#include "layers/library/xlibrarystate.h"

#include "data/xinstalledstate.h"
#include "data/xsettings.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
XInstalledState<XLibraryState> g_installed;
} // namespace

XLibraryState::XLibraryState() = default;

XLibraryState::~XLibraryState()
{
    // Tells the holder that this state is going, so that it need not keep a pointer to a destroyed
    // object.
    g_installed.Forget(this);
}

QString XLibraryState::FileTypeName(const QString& id) const
{
    for (const auto& type : fileTypes)
        if (type.first == id)
            return type.second;
    return QString();
}

QString XLibraryState::LibraryFolder() const
{
    // Callers can append a file name directly: "/data/lib" becomes "/data/lib/".
    if (!libraryFolder.isEmpty())
        return libraryFolder.endsWith(QLatin1Char('/')) ? libraryFolder : libraryFolder + QLatin1Char('/');
    return XSettings::FolderPath() + QStringLiteral("/Library/");
}

void XLibraryState::AddTemporaryFile(const QString& path)
{
    if (!temporaryFiles.contains(path))
        temporaryFiles.append(path);
}

bool XLibraryState::OpenUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

XLibraryState& XLibraryState::Current()
{
    return g_installed.Current();
}

XLibraryState* XLibraryState::Install(XLibraryState* state)
{
    return g_installed.Install(state);
}
