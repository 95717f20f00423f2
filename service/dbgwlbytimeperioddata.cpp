#include "service/dbgwlbytimeperioddata.h"

#include "service/dataservice2soapproxy.h"

#include <algorithm>

DBGWLByTimePeriodData::DBGWLByTimePeriodData() = default;

DBGWLByTimePeriodData::~DBGWLByTimePeriodData() = default;

void DBGWLByTimePeriodData::run()
{
    TakeContext();
    getAllFields();
    emit actionEnds(status);
}

void DBGWLByTimePeriodData::getAllFields()
{
    records.clear();
    RetrieverContext& context = Context();
    DataService2SoapProxy* client = context.client;
    if (!client) {
        status = Failed;
        return;
    }
    {
        _ns1__GetNumberofGWLByTimePeriodRecords request;
        request.timePeriodID = timePeriodId;
        context.Fill(request);
        _ns1__GetNumberofGWLByTimePeriodRecordsResponse response;
        const bool ok = client->GetNumberofGWLByTimePeriodRecords(&request, response) == SOAP_OK;
        total = qMax(0, response.GetNumberofGWLByTimePeriodRecordsResult);
        client->destroy();
        if (!ok) {
            status = Failed;
            return;
        }
    }
    chunk = qMin(total, 500);

    int requestStart = startingRecord;
    int requestSize = chunk;
    int received = 0;
    status = Running;
    for (;;) {
        if (total - received < chunk)
            requestSize = total - received;
        _ns1__GetGWLByTimePeriodRecords request;
        request.TimePeriodID = timePeriodId;
        request.startingRecord = requestStart;
        request.requestedChunkSize = requestSize;
        context.Fill(request);
        _ns1__GetGWLByTimePeriodRecordsResponse response;
        const int before = received;
        if (client->GetGWLByTimePeriodRecords(&request, response) != SOAP_OK
            || !response.GetGWLByTimePeriodRecordsResult) {
            status = Failed;
        } else {
            for (const ns1__GWLByTimePeriodRecord* item : response.GetGWLByTimePeriodRecordsResult->GWLByTimePeriodRecord) {
                if (!item) {
                    if (received < total) {
                        status = Failed;
                        break;
                    }
                    continue;
                }
                records.emplace_back(item->WellID, item->TimePeriodID, item->GWLElevation, item->GWLDateTime / 1000.0);
                ++requestStart;
                ++received;
            }
            // An empty reply while levels are missing would be asked for
            // again without end.
            if (received == before && received < total && status == Running)
                status = Failed;
        }
        client->destroy();
        if (received >= total) {
            if (status == Running && received == total)
                status = Done;
            else if (status == Running)
                status = Failed; // more levels than counted: the period changed while it was read
            else if (status == Stopped)
                status = Failed;
            return;
        }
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

bool DBGWLByTimePeriodData::StoreRecordInPeriod(int period, int wellId, float level, double milliseconds)
{
    RetrieverContext context = RetrieverContext::Current();
    DataService2SoapProxy* client = context.client;
    if (!client)
        return false;
    bool stored = false;
    for (int tries = 1; tries <= 3 && !stored; ++tries) {
        _ns1__StoreGWLByTimePeriod request;
        request.TimePeriodID = period;
        request.WellID = wellId;
        request.GroundwaterElevation = level;
        request.elapsedTime = milliseconds;
        context.Fill(request);
        _ns1__StoreGWLByTimePeriodResponse response;
        stored = client->StoreGWLByTimePeriod(&request, response) == SOAP_OK && response.StoreGWLByTimePeriodResult;
        client->destroy();
        if (!stored && tries < 3)
            context.Wait(1000);
    }
    if (!stored)
        return false;
    const auto it = std::find_if(records.begin(), records.end(),
                                 [wellId](const GWLByTimePeriodRecord& r) { return r.WellID == wellId; });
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

bool DBGWLByTimePeriodData::DeleteRecordInPeriod(int period, int wellId)
{
    RetrieverContext context = RetrieverContext::Current();
    DataService2SoapProxy* client = context.client;
    if (!client)
        return false;
    _ns1__DeleteGWLByTimePeriod request;
    request.TimePeriodID = period;
    request.WellID = wellId;
    context.Fill(request);
    _ns1__DeleteGWLByTimePeriodResponse response;
    const bool ok = client->DeleteGWLByTimePeriod(&request, response) == SOAP_OK;
    const bool deleted = ok && response.DeleteGWLByTimePeriodResult;
    client->destroy();
    if (!deleted)
        return false;
    const auto it = std::find_if(records.begin(), records.end(),
                                 [wellId](const GWLByTimePeriodRecord& r) { return r.WellID == wellId; });
    if (it != records.end())
        records.erase(it);
    return true;
}

const GWLByTimePeriodRecord* DBGWLByTimePeriodData::FindRecord(int period, int wellId) const
{
    for (const GWLByTimePeriodRecord& r : records) {
        if (r.TimePeriodID == period && r.WellID == wellId)
            return &r;
    }
    return nullptr;
}
