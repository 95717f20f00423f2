/*
 * Downloads the groundwater levels of one well by handing a paged fetch the request for a page and
 * the reader of a record. The caller sets expectedCount before the run, as no count is asked for
 * here.
 */
#include "service/dbgtgwlelevationdata.h"

#include "service/dataserviceclient.h"
#include "service/pagedgzipfetch.h"

DBGTGWLElevationData::DBGTGWLElevationData(int well, int unit) : wellId(well), unitId(unit) {}

DBGTGWLElevationData::~DBGTGWLElevationData() = default;

void DBGTGWLElevationData::Fetch()
{
    getAllFields();
}

void DBGTGWLElevationData::getAllFields()
{
    RetrieverContext& context = Context();
    DataServiceClient* client = context.client;
    if (!client) {
        status = Failed;
        return;
    }
    PagedGZipFetch fetch;
    fetch.chunkLimit = 4000;
    fetch.progressText = QStringLiteral("Downloading groundwater level data...");
    fetch.secondaryText = QStringLiteral("Well ID ") + QString::number(wellId) + QStringLiteral(": ");
    // Captures locals by reference, so fetch must not outlive this method.
    fetch.request = [&](int start, int size, QByteArray* payload) {
        return client->GetGeoTrackerGWLRecords4GZip(context.Account(), wellId, start, size, payload)
            == DataServiceClient::Outcome::Ok;
    };
    fetch.readRecord = [this](QDataStream& in) {
        GTGWLElevationRecord record;
        record.ReadPayload(in);
        // A record cut short leaves the stream in an error state and is not added half filled.
        if (in.status() == QDataStream::Ok)
            records.push_back(record);
    };
    if (fetch.Run(*this, context, expectedCount))
        status = Done;
}
