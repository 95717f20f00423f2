#include "service/dbreporttable.h"

#include "service/dataserviceclient.h"


ReportData::~ReportData() = default;

DBReportTable::DBReportTable() = default;
DBReportTable::~DBReportTable() = default;

int DBReportTable::CountReports(int type) const
{
    if (Reports.isEmpty() || type < 1 || type > 3)
        return 0;
    int n = 0;
    for (const ReportData& r : Reports)
        n += r.ReportType == type ? 1 : 0;
    return n;
}

QStringList DBReportTable::GetReportNames(int type) const
{
    QStringList names;
    if (type < 1 || type > 3)
        return names;
    for (const ReportData& r : Reports)
        if (r.ReportType == type)
            names << r.ReportName;
    return names;
}

void DBReportTable::run()
{
    TakeContext();
    cacheKey = QString::fromUtf8(Context().databaseName) + QStringLiteral("_DBReportTable_")
               + QString::number(Context().projectID);
    getAllFields();
    emit actionEnds(status);
}

void DBReportTable::getAllFields()
{
    Reports.clear();
    ReportGUIDs.clear();
    RetrieverContext& context = Context();
    QString countText;
    // A count the service could not give is a failure, not "no reports":
    // the menus must not take the last project's state for this one's.
    if (!context.QueryValue(QStringLiteral("select count(ReportID) from ProjectReport where ReportID in "
                                           "(Select ReportID from Report) and ProjectID =")
                                + QString::number(context.projectID),
                            &countText)) {
        status = Failed;
        return;
    }
    const int count = countText.trimmed().toInt();
    total = count;
    if (count < 1)
        return; // no reports: status and settings stay as they were
    DataServiceClient* client = context.client;
    if (!client) {
        status = Failed;
        return;
    }
    chunk = qMin(count, 1000);
    status = Running;
    int requestStart = startingRecord;
    int failedTries = 0;
    while (status == Running) {
        const int size = qMin(chunk, total - Reports.size());
        QVector<DataServiceClient::ReportItem> items;
        if (client->getReports(context.Account(), context.projectID, requestStart, size, &items)
            != DataServiceClient::Outcome::Ok) {
            if (++failedTries >= 3)
                status = Failed;
            else
                context.Wait(1000);
            continue;
        }
        failedTries = 0;
        if (items.isEmpty()) {
            status = Failed; // nothing added while reports are missing
            break;
        }
        for (const DataServiceClient::ReportItem& item : items) {
            ReportData r;
            r.ReportID = item.reportID;
            r.GUID = item.guid;
            r.ReportName = item.reportName;
            r.ReportPath = item.reportPath;
            r.ReportType = item.reportType;
            r.NeedWells = item.needWells;
            r.NeedStations = item.needStations;
            r.NeedDatetime = item.needDatetime;
            r.NeedAliasSourceID = item.needAliasSourceID;
            r.NeedWellReferenceType = item.needWellReferenceType;
            r.NeedAnalyteIDsGW = item.needAnalyteIDsGW;
            r.NeedAnalyteIDsSW = item.needAnalyteIDsSW;
            r.comments = item.comments;
            r.OrderByFields = item.orderByFields;
            Reports.append(r);
            ++requestStart;
        }
        if (Reports.size() >= total) {
            if (Reports.size() == total) {
                SynchroniseSettings();
                status = Done;
            } else {
                status = Failed; // more than counted: the list changed meanwhile
            }
        }
    }
}

void DBReportTable::SynchroniseSettings()
{
    for (const ReportData& r : Reports)
        ReportGUIDs.insert(r.ReportName, r.GUID); // a later name replaces an earlier one
    if (!settings)
        return;
    // The setting's key is its text1, its in-use mark its spareInt.
    for (ReportSetting& setting : *settings)
        setting.spareInt = 0;
    for (const ReportData& r : Reports) {
        auto it = settings->find(r.GUID);
        if (it == settings->end()) {
            ReportSetting setting;
            setting.text1 = r.GUID;
            setting.spareInt = 1;
            settings->insert(r.GUID, setting);
        } else {
            it->spareInt = 1;
        }
    }
    for (auto it = settings->begin(); it != settings->end();) {
        if (it->spareInt == 0)
            it = settings->erase(it);
        else
            ++it;
    }
}
