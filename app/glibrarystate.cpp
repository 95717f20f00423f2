/*
 * Answers the project library and the file viewers from two sources: GAppData holds the project,
 * the type lists and the temporary files, while the title and the modified flag go through
 * XTreeState::Current().
 */
#include "app/glibrarystate.h"

#include "app/gappdata.h"
#include "app/mainform.h"
#include "app/userdata.h"
#include "tree/xtreestate.h"

GLibraryState::GLibraryState(GAppData& app) : GSubsystemState(app) {}

GLibraryState::~GLibraryState() = default;

int GLibraryState::ProjectID() const
{
    // Without user data the id is 0.
    return m_app.userData ? m_app.userData->projectID : 0;
}

QList<QPair<QString, QString>> GLibraryState::FileTypes() const
{
    QList<QPair<QString, QString>> types;
    const DBGetMappedList& list = m_app.m_DBReferenceFileTypeList;
    // The two lists are paired by index, and stopping at the shorter keeps at() in range: 4 ids
    // and 3 names give 3 pairs.
    for (int i = 0; i < list.ids.size() && i < list.names.size(); ++i)
        types.append({list.ids.at(i), list.names.at(i)});
    return types;
}

QString GLibraryState::FileTypeName(const QString& id) const
{
    return m_app.m_DBReferenceFileTypeList.idToName.value(id);
}

QString GLibraryState::OrganizationName(const QString& id) const
{
    return m_app.m_DBOrganizationList.idToName.value(id);
}

QString GLibraryState::LibraryFolder() const
{
    // No separator is added, so this counts on GetAppDataFolder() ending in a slash.
    return GAppData::GetAppDataFolder() + QStringLiteral("Library/");
}

void GLibraryState::AddTemporaryFile(const QString& path)
{
    if (!m_app.temporaryFiles.contains(path))
        m_app.temporaryFiles.append(path);
}

QWidget* GLibraryState::MainWindow() const
{
    return m_app.mainWindow;
}

QString GLibraryState::AppTitle() const
{
    return XTreeState::Current().AppTitle();
}

void GLibraryState::SetDocumentModified()
{
    XTreeState::Current().SetDocumentModified();
}
