#pragma once
// What the server report dialogs and the Report menu read of the application
// state besides what every site collection reads (user, unit system, title,
// analytes and their groups, current time period, main window): the
// project's report list and the per-report settings kept with the document,
// the current database name, the surface-water stations folder, the
// document-changed flag, the run-time log, the desktop opening of a file and
// the list of files deleted when the program ends. The application state
// derives from this and installs itself; tests install their own. Without
// one the defaults answer: the report list below, run as it is (through the
// retrievers' context), its settings below, the tree's stations folder.
//
// Library quillmere_reports (above the well and station kinds, whose
// collections it reads).
//
// Errors: nothing throws; what the user must read goes to XMessageSink.

#include "layers/common/xsitecollectionstate.h"
#include "service/dbreporttable.h"
#include "service/reportsetting.h"

#include <QMap>
#include <QString>

#include <functional>

class XFolder;

class XReportsState : public XSiteCollectionState
{
public:
    XReportsState();
    ~XReportsState() override;

    // Runs the report list once, synchronously, so that it and the report
    // settings reflect the service now; false when the service could not
    // give the list.
    virtual bool FetchReports();
    // The report list as last fetched (never fetches).
    virtual const DBReportTable& Reports() const;
    // The per-report settings by report GUID, saved with the document.
    virtual QMap<QString, ReportSetting>& ReportSettings();
    // The database every report names first.
    virtual QString DatabaseName() const;
    // The object tree's surface-water stations folder; null without a tree.
    virtual XFolder* StationsFolder() const;
    // Marks the open document as changed.
    virtual void SetDocumentModified();
    // One line to the service's run-time log.
    virtual void WriteRunTimeLog(const QString& message);
    // The list of files deleted when the program ends.
    virtual void AddTemporaryFile(const QString& path);
    virtual void RemoveTemporaryFile(const QString& path);

    // The default state's report list and settings (and test states').
    DBReportTable reports;
    QMap<QString, ReportSetting> settings;
    QString databaseName;
    XFolder* stationsFolder = nullptr;
    bool documentModified = false;
    QStringList runTimeLog;
    QStringList temporaryFiles;

    // The installed state, or the default one; never null.
    static XReportsState& Current();
    // Installs a state (null: the default again) and returns the previous
    // one (null when the default was in place).
    static XReportsState* Install(XReportsState* state);
};
