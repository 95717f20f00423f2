#include "service/dbtimeperiod.h"

#include "data/xutility.h"
#include "service/dataserviceclient.h"
#include "service/pagedfetchloop.h"
#include "service/recordstreams.h"

namespace {
// Less than a period with empty texts and null times takes.
const int kMinimumRecord = 40;
}

DBTimePeriod::DBTimePeriod()
{
    tables << QStringLiteral("TimePeriod") << QStringLiteral("ProjectTimePeriod");
}

DBTimePeriod::~DBTimePeriod() = default;

int DBTimePeriod::IndexOfTimePeriod(int timePeriodID) const
{
    for (int i = 0; i < timePeriods.size(); ++i) {
        if (timePeriods.at(i).TimePeriodID == timePeriodID)
            return i;
    }
    return -1;
}

ZTimePeriod* DBTimePeriod::GetTimePeriod(int timePeriodID)
{
    const int index = IndexOfTimePeriod(timePeriodID);
    return index < 0 ? nullptr : &timePeriods[index];
}

void DBTimePeriod::Fetch()
{
    cacheKey = QString::fromUtf8(Context().databaseName) + QStringLiteral("_DBTimePeriod_")
               + QString::number(Context().projectID);
    KeepPreviousOnFailure(std::tie(timePeriods), cacheKey, [this] { getAllFields(); });
}

void DBTimePeriod::getAllFields()
{
    if (isUpToDate()) {
        status = Done;
        return;
    }
    timePeriods.clear();
    RetrieverContext& context = Context();
    DataServiceClient* client = context.client;
    int count = 0;
    bool counted = false;
    if (!client || !(counted = CountWithTries(
                       [&](int* result) {
                           return client->GetNumberofTimePeriods(context.Account(), context.projectID, result)
                                  == DataServiceClient::Outcome::Ok;
                       },
                       &count))
        || count <= 0) {
        total = qMax(0, count);
        status = Failed;
        if (counted && count == 0)
            DropPrevious(); // the project has no periods now
        return;
    }
    PagedFetchLoop fetch;
    fetch.showProgress = false;
    fetch.step = PagedFetchLoop::Items<DataServiceClient::TimePeriodItem>(
        [&](int start, int size, QVector<DataServiceClient::TimePeriodItem>* items) {
            return client->GetTimePeriods(context.Account(), context.projectID, start, size, items) ==
                   DataServiceClient::Outcome::Ok;
        },
        [&](const DataServiceClient::TimePeriodItem& item) {
            ZTimePeriod period;
            period.TimePeriodID = item.timePeriodID;
            period.Name = item.name;
            period.StartValue = item.startDateTime;
            period.EndValue = item.endDateTime;
            period.Start = XUtility::SecondsToDateTime(period.StartValue / 1000.0);
            period.End = XUtility::SecondsToDateTime(period.EndValue / 1000.0);
            timePeriods.append(period);
        });
    if (fetch.Run(*this, context, count)) {
        saveToCache();
        status = Done;
    }
}

void DBTimePeriod::saveToCache()
{
    SaveListEntry(QStringLiteral("1.0"), timePeriods);
}

QDateTime DBTimePeriod::loadFromCache()
{
    return LoadListEntry(1.0, timePeriods, kMinimumRecord);
}
