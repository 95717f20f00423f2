#pragma once
// What the document reader and writer read and change of the application
// state: the open document's path and flags, this computer and login (for
// lock files), and the steps that belong to the application (its global data
// record, folder states, stopping background work). The application state
// derives from this and installs itself; tests install their own.

#include <QByteArray>
#include <QString>

#include <atomic>

class QDataStream;

class XDocumentState
{
public:
    XDocumentState();
    XDocumentState(const XDocumentState&) = delete;
    XDocumentState& operator=(const XDocumentState&) = delete;
    virtual ~XDocumentState();

    // The global data record of a document.
    virtual void WriteGlobalData(QDataStream& out) = 0;
    virtual void ReadGlobalData(QDataStream& in) = 0;
    virtual void SetDefaultFolderStates() = 0;
    // Background work that reads the document (tile downloads, loaders).
    virtual void SetStopLoading(bool stop) = 0;
    virtual void WaitForThreads() = 0;
    // Around clearing a document: before anything is released (fast blinking
    // stops), and once the tree and lock file are gone (find and report
    // settings forgotten, normal blinking again).
    virtual void BeginClearingDocument() {}
    virtual void DocumentCleared() {}

    // The newest global data record this program writes and understands.
    static QString GlobalDataVersion();

    // The installed state, or null.
    static XDocumentState* Installed();
    // Installs a state (null removes it) and returns the previous one.
    static XDocumentState* Install(XDocumentState* state);

    // The current project database.
    QByteArray databaseName = "Quillmere";
    // This computer and login, as lock files name them.
    QString hostName;
    QString hardwareAddress;
    QString systemUserName;

    QString documentFileName = QStringLiteral("untitled");
    QString documentPath;
    QString appTitle = QStringLiteral("Quillmere Explorer");
    QString appVersion;
    bool documentModified = false;
    bool documentBusy = false;
    bool documentOpening = false;
    // Read by the tile download threads.
    std::atomic<bool> stopLoading{false};
    bool documentAccessGranted = false;
    QString mostRecentDocument;
};
