#pragma once
// The project library's and the reference-file viewers' view of the
// application state: the signed-in user's current project, GAppData's
// reference-file type and organisation lists, the folder "Library" under the
// per-user data folder, GAppData's list of temporary files, the main window,
// the application title and the document-modified flag. Read when asked.

#include "app/gsubsystemstate.h"
#include "layers/library/xlibrarystate.h"

class GLibraryState : public XLibraryState, public GSubsystemState
{
public:
    explicit GLibraryState(GAppData& app);
    ~GLibraryState() override;

    int ProjectID() const override;
    QList<QPair<QString, QString>> FileTypes() const override;
    QString FileTypeName(const QString& id) const override;
    QString OrganizationName(const QString& id) const override;
    QString LibraryFolder() const override;
    void AddTemporaryFile(const QString& path) override;
    QWidget* MainWindow() const override;
    QString AppTitle() const override;
    void SetDocumentModified() override;
};
