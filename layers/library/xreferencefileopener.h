#pragma once
// Downloads one reference file of the data service and opens it with the
// desktop's program for its type: the project library and the documents and
// photo viewers all open files this way.
//
// The file goes into the library folder of XLibraryState under its name
// reduced to one plain file name (no folders, "..", control characters or
// leading dot), so a name the server sends can never reach outside that
// folder or replace the settings file or the cache. A file the desktop
// would run rather than show (programs, scripts, desktop entries,
// installers) is downloaded but not opened; the user is told where it lies.
//
// Library quillmere_library. Errors: nothing throws; the outcome says what
// happened, and a failed download shows nothing (the downloader logs it).

#include <QString>

class QWidget;

class XReferenceFileOpener
{
public:
    XReferenceFileOpener() = delete;

    enum Outcome { Failed, Opened, NotOpened };

    // Downloads serverPath as fileName (chunks of 100000 bytes, progress
    // titled "Download" under parent); when every byte arrived, enters the
    // local path once in the temporary files and opens it through a file URL
    // unless it could run. *localPath, when given, receives the local path.
    static Outcome DownloadAndOpen(QWidget* parent, const QString& serverPath, const QString& fileName,
                                   QString* localPath = nullptr);
    // The local file name for a name the server gives: its last component
    // without control characters and leading dots or blanks; for a name
    // that leaves nothing, one made from the server path.
    static QString LocalName(const QString& fileName, const QString& serverPath);
    // Whether the desktop would run the file at path rather than show it:
    // by its suffix, or by the executable bit.
    static bool IsRunnable(const QString& path);
};
