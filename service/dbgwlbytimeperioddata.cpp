/*
 * Loads the groundwater levels of one time period in pages, and stores or deletes single levels on
 * the server. A load first asks for the count and then requests pages until that many levels have
 * come. Store and delete change the server first and the loaded records only after it has
 * confirmed, so a refused change leaves the records as they were. Times are milliseconds towards
 * the service and seconds in the records.
 */
#include "service/dbgwlbytimeperioddata.h"

#include "service/dataserviceclient.h"

#include <algorithm>

DBGWLByTimePeriodData::DBGWLByTimePeriodData() = default;

DBGWLByTimePeriodData::~DBGWLByTimePeriodData() = default;

void DBGWLByTimePeriodData::Fetch()
{
    getAllFields();
}

void DBGWLByTimePeriodData::getAllFields()
{
    records.clear();
    RetrieverContext& context = Context();
    DataServiceClient* client = context.client;
    if (!client) {
        status = Failed;
        return;
    }
    const DataServiceAccount account = context.Account();
    {
        int count = 0;
        const bool ok = client->GetNumberofGWLByTimePeriodRecords(account, timePeriodId, &count)
                     == DataServiceClient::Outcome::Ok;
        // A negative count is taken as none.
        total = qMax(0, count);
        if (!ok) {
            status = Failed;
            return;
        }
    }
    // At most 500 levels go into a request. With a total of 0 the loop still sends one request of
    // size 0, and an empty reply then ends as Done.
    chunk = qMin(total, 500);

    int requestStart = startingRecord;
    int requestSize = chunk;
    int received = 0;
    status = Running;
    for (;;) {
        // Cuts the last page to what is missing: a total of 1200 is asked for as 500, 500 and 200.
        if (total - received < chunk)
            requestSize = total - received;
        QVector<DataServiceClient::TimePeriodLevel> levels;
        const int before = received;
        if (client->GetGWLByTimePeriodRecords(account, timePeriodId, requestStart, requestSize, &levels)
            != DataServiceClient::Outcome::Ok) {
            status = Failed;
        } else {
            for (const DataServiceClient::TimePeriodLevel& item : levels) {
                // An item without a level is a failure while levels are still missing; once the
                // total is reached it is passed over.
                if (!item.present) {
                    if (received < total) {
                        status = Failed;
                        break;
                    }
                    continue;
                }
                records.emplace_back(item.wellID, item.timePeriodID, item.elevation, item.dateTime / 1000.0);
                // Start and count advance by levels taken, not by page size. If only 300 of 500
                // arrive, the next request begins 300 further on, so none is skipped.
                ++requestStart;
                ++received;
            }
            // An empty reply while levels are missing would be asked for
            // again without end.
            if (received == before && received < total && status == Running)
                status = Failed;
        }
        // Done needs exactly the counted number and an undisturbed status. A stop ends as Failed
        // even if every level came, and a request that failed with a total of 0 also ends here,
        // still Failed.
        if (received >= total) {
            if (status == Running && received == total)
                status = Done;
            else if (status == Running)
                status = Failed; // more levels than counted: the period changed while it was read
            else if (status == Stopped)
                status = Failed;
            return;
        }
        // Levels taken before the failure stay in records, so callers have to look at status
        // before using them.
        if (status != Running) {
            if (status == Stopped)
                status = Failed;
            return;
        }
    }
}

bool DBGWLByTimePeriodData::StoreRecord(int wellId, float level, double milliseconds)
{
    return StoreRecordInPeriod(timePeriodId, wellId, level, milliseconds);
}

// Tries up to three times, and a try counts only when the call succeeded and the service also
// reported true. Pauses lie between tries only, so three failures wait twice.
bool DBGWLByTimePeriodData::StoreRecordInPeriod(int period, int wellId, float level, double milliseconds)
{
    RetrieverContext context = RetrieverContext::Current();
    DataServiceClient* client = context.client;
    if (!client)
        return false;
    const DataServiceAccount account = context.Account();
    bool stored = false;
    for (int tries = 1; tries <= 3 && !stored; ++tries) {
        bool result = false;
        stored = client->StoreGWLByTimePeriod(account, period, wellId, level, milliseconds, &result)
                      == DataServiceClient::Outcome::Ok
                  && result;
        if (!stored && tries < 3)
            context.Wait(1000);
    }
    if (!stored)
        return false;
    const auto it = std::find_if(records.begin(), records.end(),
                                 [wellId](const GWLByTimePeriodRecord& r) { return r.WellID == wellId; });
    // A well already loaded gets its level and time replaced, otherwise a record is added, so a
    // store needs no new load to show up.
    if (it != records.end()) {
        it->GWLElevation = level;
        it->GWLDateTime = milliseconds / 1000.0;
    } else {
        records.emplace_back(wellId, period, level, milliseconds / 1000.0);
    }
    return true;
}

bool DBGWLByTimePeriodData::DeleteRecord(int wellId)
{
    return DeleteRecordInPeriod(timePeriodId, wellId);
}

// Asks the service once, without the repeated tries of a store. A well that is not among the
// loaded records still gives true when the service confirmed the deletion.
bool DBGWLByTimePeriodData::DeleteRecordInPeriod(int period, int wellId)
{
    RetrieverContext context = RetrieverContext::Current();
    DataServiceClient* client = context.client;
    if (!client)
        return false;
    bool result = false;
    const bool deleted = client->DeleteGWLByTimePeriod(context.Account(), period, wellId, &result)
                          == DataServiceClient::Outcome::Ok
                      && result;
    if (!deleted)
        return false;
    const auto it = std::find_if(records.begin(), records.end(),
                                 [wellId](const GWLByTimePeriodRecord& r) { return r.WellID == wellId; });
    if (it != records.end())
        records.erase(it);
    return true;
}

// Both period and well have to match, and the first match is given. The pointer leads into records
// and must not be held across a load, store or delete.
const GWLByTimePeriodRecord* DBGWLByTimePeriodData::FindRecord(int period, int wellId) const
{
    for (const GWLByTimePeriodRecord& r : records) {
        if (r.TimePeriodID == period && r.WellID == wellId)
            return &r;
    }
    return nullptr;
}
