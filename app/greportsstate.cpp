/*
 * Connects the server reports to GAppData. FetchReports() refreshes the table there and Reports()
 * exposes that same table, so a reference taken earlier shows the new content after a fetch.
 * Temporary files are kept in the GAppData list that GLibraryState also adds to.
 */
#include "app/greportsstate.h"

#include "app/gappdata.h"
#include "service/xutility_service.h"

GReportsState::GReportsState(GAppData& app) : GSiteCollectionState<XReportsState>(app) {}

GReportsState::~GReportsState() = default;

bool GReportsState::FetchReports()
{
    DBReportTable& reports = m_app.m_DBReportTable;
    // A project without reports leaves the status as it was: start afresh.
    reports.status = DBReportTable::Idle;
    reports.run();
    // A status still Idle after run() means there were no reports, which counts as success.
    return reports.status != DBReportTable::Failed;
}

const DBReportTable& GReportsState::Reports() const
{
    return m_app.m_DBReportTable;
}

QMap<QString, ReportSetting>& GReportsState::ReportSettings()
{
    return m_app.reportSettings;
}

QString GReportsState::DatabaseName() const
{
    return QString::fromLatin1(m_app.databaseName);
}

void GReportsState::SetDocumentModified()
{
    m_app.documentModified = true;
}

void GReportsState::WriteRunTimeLog(const QString& message)
{
    XUtility::WriteRunTimeLog(message);
}

void GReportsState::AddTemporaryFile(const QString& path)
{
    if (!m_app.temporaryFiles.contains(path))
        m_app.temporaryFiles.append(path);
}

void GReportsState::RemoveTemporaryFile(const QString& path)
{
    // A path that is not listed is simply ignored.
    m_app.temporaryFiles.removeAll(path);
}
