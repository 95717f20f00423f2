#include "service/dbreporttable.h"

#include "service/dataserviceclient.h"
#include "service/pagedfetchloop.h"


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

void DBReportTable::Fetch()
{
    cacheKey = QString::fromUtf8(Context().databaseName) + QStringLiteral("_DBReportTable_")
               + QString::number(Context().projectID);
    getAllFields();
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
    PagedFetchLoop fetch;
    fetch.showProgress = false;
    fetch.step = PagedFetchLoop::Items<DataServiceClient::ReportItem>(
        [&](int start, int size, QVector<DataServiceClient::ReportItem>* items) {
            return client->getReports(context.Account(), context.projectID, start, size, items) ==
                   DataServiceClient::Outcome::Ok;
        },
        [&](const DataServiceClient::ReportItem& item) {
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
        });
    if (fetch.Run(*this, context, count)) {
        SynchroniseSettings();
        status = Done;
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
