#pragma once
// The server-built reports the current project offers, and the application's
// per-report settings kept in step with that list (a setting for every
// offered report, none for a report no longer offered). Nothing is cached.

#include "service/dataretriever.h"
#include "service/reportsetting.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class ReportData
{
public:
    virtual ~ReportData();

    QString Version = QStringLiteral("1.0");
    qint32 ReportID = 0;
    QString GUID;
    QString ReportName;
    QString ReportPath;
    qint32 ReportType = 0;
    qint32 NeedWells = 0;
    qint32 NeedStations = 0;
    qint32 NeedDatetime = 0;
    qint32 NeedAliasSourceID = 0;
    qint32 NeedWellReferenceType = 0;
    qint32 NeedAnalyteIDsGW = 0;
    qint32 NeedAnalyteIDsSW = 0;
    QString comments;
    QString OrderByFields;
};

class DBReportTable : public dataRetriever
{
    Q_OBJECT
public:
    DBReportTable();
    ~DBReportTable() override;

    QList<ReportData> Reports;
    QMap<QString, QString> ReportGUIDs; // report name -> GUID
    // The application's settings by report GUID (not owned); null: none kept.
    QMap<QString, ReportSetting>* settings = nullptr;

    // Reports of a type (1 groundwater, 2 surface water, 3 other); 0 for a
    // type outside 1 to 3.
    int CountReports(int type) const;
    QStringList GetReportNames(int type) const;

private:
    void getAllFields();
    void SynchroniseSettings();

protected:
    void Fetch() override;
};
