#pragma once
// The server reports' view of the application state: GAppData's report
// list and report settings, the current database, the stations folder of
// the object tree, the document flag, the run-time log and the list of
// files deleted when the program ends.

#include "app/gsitecollectionstate.h"
#include "layers/reports/xreportsstate.h"

class GReportsState : public GSiteCollectionState<XReportsState>
{
public:
    explicit GReportsState(GAppData& app);
    ~GReportsState() override;

    bool FetchReports() override;
    const DBReportTable& Reports() const override;
    QMap<QString, ReportSetting>& ReportSettings() override;
    QString DatabaseName() const override;
    void SetDocumentModified() override;
    void WriteRunTimeLog(const QString& message) override;
    void AddTemporaryFile(const QString& path) override;
    void RemoveTemporaryFile(const QString& path) override;
};
