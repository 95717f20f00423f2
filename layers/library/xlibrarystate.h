#pragma once
// What the project library and the documents and photo viewers read of the
// application state: the current project, the reference-file types and the
// organisations (ids as text, in the service's order), the folder that
// downloaded reference files go to, the list of temporary files (removed
// when the program ends), the desktop's opening of a file, the main window,
// the application title and the document-modified flag. The application
// state derives from this and installs itself; tests install their own.
// Without one, the default answers from its own members: no project, no
// types, "<settings folder>/Library/", the desktop services.
//
// Library quillmere_library (over quillmere_charts, quillmere_tree,
// quillmere_map and quillmere_service; it links no site kind).
//
// Errors: nothing throws. A step that can fail returns false (or an empty
// value); what the user must read goes to XMessageSink.

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

class QUrl;
class QWidget;

class XLibraryState
{
public:
    XLibraryState();
    XLibraryState(const XLibraryState&) = delete;
    XLibraryState& operator=(const XLibraryState&) = delete;
    virtual ~XLibraryState();

    // The current project (of the signed-in user).
    virtual int ProjectID() const { return projectID; }
    // The reference-file types as (id, name), in the list's order.
    virtual QList<QPair<QString, QString>> FileTypes() const { return fileTypes; }
    // The name of a file type or an organisation by its id text; empty when
    // the list has no such id.
    virtual QString FileTypeName(const QString& id) const;
    virtual QString OrganizationName(const QString& id) const { return organizations.value(id); }
    // The folder downloaded reference files are kept in, ending in "/".
    virtual QString LibraryFolder() const;
    // Enters a path in the list of temporary files once.
    virtual void AddTemporaryFile(const QString& path);
    // Opens a file with the desktop's program for it.
    virtual bool OpenUrl(const QUrl& url);
    // The parent of the dialogs the menus open.
    virtual QWidget* MainWindow() const { return nullptr; }
    virtual QString AppTitle() const { return QStringLiteral("Quillmere Explorer"); }
    // Raised when a viewer has stored its settings.
    virtual void SetDocumentModified() { documentModified = true; }

    // What the default state answers from.
    int projectID = 0;
    QList<QPair<QString, QString>> fileTypes;
    QMap<QString, QString> organizations;
    QStringList temporaryFiles;
    QString libraryFolder;
    bool documentModified = false;

    // The installed state, or the default one; never null.
    static XLibraryState& Current();
    // Installs a state (null: the default again) and returns the previous
    // one (null when the default was in place).
    static XLibraryState* Install(XLibraryState* state);
};
