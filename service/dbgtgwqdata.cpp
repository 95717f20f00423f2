/*
 * Downloads the results of one well for one analyte in two stages: the service first gives their
 * number, then a paged fetch reads that many. Count and pages use the same well and analyte, since
 * the count decides how much the fetch expects.
 */
#include "service/dbgtgwqdata.h"

#include "service/dataserviceclient.h"
#include "service/pagedgzipfetch.h"

DBGTGWQData::DBGTGWQData(int well, const QString& analyteName) : wellId(well), analyte(analyteName) {}

DBGTGWQData::~DBGTGWQData() = default;

void DBGTGWQData::Fetch()
{
    getAllFields();
}

void DBGTGWQData::getAllFields()
{
    RetrieverContext& context = Context();
    DataServiceClient* client = context.client;
    int count = 0;
    // The client is tested first, so the count is never asked through a null pointer. Without a
    // count no page is requested.
    if (!client || !CountWithTries(
                       [&](int* result) {
                           return client->GetNumberOfGeoTrackerGWQRecords3(context.Account(), wellId,
                                                                           analyte, result)
                               == DataServiceClient::Outcome::Ok;
                       },
                       &count)) {
        status = Failed;
        return;
    }

    PagedGZipFetch fetch;
    fetch.chunkLimit = 1000;
    fetch.progressText = QStringLiteral("Downloading data...");
    fetch.secondaryText = QStringLiteral("Well ID ") + QString::number(wellId) + QStringLiteral(": ");
    fetch.logName = QStringLiteral("DBGTGWQData");
    fetch.request = [&](int start, int size, QByteArray* payload) {
        return client->GetGeoTrackerGWQRecords3GZip(context.Account(), wellId, analyte, start, size,
                                                    payload)
            == DataServiceClient::Outcome::Ok;
    };
    fetch.readRecord = [this](QDataStream& in) {
        GTGWQRecord record;
        record.ReadPayload(in);
        // Results left out here were still counted, so records can hold fewer entries than count
        // after a complete run.
        if (in.status() == QDataStream::Ok && record.MeasurementDateTime > 0)
            records.push_back(record);
    };
    // Done is set only when the whole fetch succeeded.
    if (fetch.Run(*this, context, count))
        status = Done;
}
