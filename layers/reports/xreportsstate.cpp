/*
 * Serves the report dialogs from this object's own fields, falling back on the retriever context
 * for the database name and on the object tree for the stations folder. Fetching runs the report
 * table, whose status tells whether it worked. Current() and Install() share one holder for the
 * state in force.
 */
#include "layers/reports/xreportsstate.h"

#include "data/xinstalledstate.h"
#include "service/retrievercontext.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

namespace {
XInstalledState<XReportsState> g_installed;
} // namespace

XReportsState::XReportsState()
{
    // The table works on this object's own map through a plain pointer.
    reports.settings = &settings;
}

XReportsState::~XReportsState()
{
    // Keeps Current() from handing out a state that has been destroyed.
    g_installed.Forget(this);
}

bool XReportsState::FetchReports()
{
    // A project without reports leaves the status as it was: start afresh.
    reports.status = DBReportTable::Idle;
    reports.run();
    return reports.status != DBReportTable::Failed;
}

const DBReportTable& XReportsState::Reports() const
{
    return reports;
}

QMap<QString, ReportSetting>& XReportsState::ReportSettings()
{
    return settings;
}

QString XReportsState::DatabaseName() const
{
    // A name set on the object wins over the context's.
    if (!databaseName.isEmpty())
        return databaseName;
    return QString::fromUtf8(RetrieverContext::Current().databaseName);
}

XFolder* XReportsState::StationsFolder() const
{
    if (stationsFolder)
        return stationsFolder;
    XObjectList* tree = XTreeState::Current().tree;
    return tree ? tree->Folder(XObjectList::SWStationFolderRow) : nullptr;
}

void XReportsState::SetDocumentModified()
{
    documentModified = true;
    XTreeState::Current().SetDocumentModified();
}

void XReportsState::WriteRunTimeLog(const QString& message)
{
    runTimeLog << message;
}

void XReportsState::AddTemporaryFile(const QString& path)
{
    if (!temporaryFiles.contains(path))
        temporaryFiles << path;
}

void XReportsState::RemoveTemporaryFile(const QString& path)
{
    temporaryFiles.removeAll(path);
}

XReportsState& XReportsState::Current()
{
    return g_installed.Current();
}

XReportsState* XReportsState::Install(XReportsState* state)
{
    return g_installed.Install(state);
}
