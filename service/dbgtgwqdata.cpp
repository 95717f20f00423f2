#include "service/dbgtgwqdata.h"

#include "service/dataservice2soapproxy.h"
#include "service/pagedgzipfetch.h"

DBGTGWQData::DBGTGWQData(int well, const QString& analyteName) : wellId(well), analyte(analyteName) {}

DBGTGWQData::~DBGTGWQData() = default;

void DBGTGWQData::run()
{
    TakeContext();
    getAllFields();
    emit actionEnds(status);
}

void DBGTGWQData::getAllFields()
{
    RetrieverContext& context = Context();
    DataService2SoapProxy* client = context.client;
    QByteArray analyteText = analyte.toUtf8();
    int count = 0;
    if (!client || !CountWithTries(
                       [&](int* result) {
                           _ns1__GetNumberOfGeoTrackerGWQRecords3 request;
                           request.WellID = wellId;
                           request.Analyte = analyteText.data();
                           context.Fill(request);
                           _ns1__GetNumberOfGeoTrackerGWQRecords3Response response;
                           const bool ok = client->GetNumberOfGeoTrackerGWQRecords3(&request, response) == SOAP_OK;
                           *result = response.GetNumberOfGeoTrackerGWQRecords3Result;
                           client->destroy();
                           return ok;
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
        _ns1__GetGeoTrackerGWQRecords3GZip request;
        request.WellID = wellId;
        request.Analyte = analyteText.data();
        request.startingRecord = start;
        request.requestedChunkSize = size;
        context.Fill(request);
        _ns1__GetGeoTrackerGWQRecords3GZipResponse response;
        const bool ok = client->GetGeoTrackerGWQRecords3GZip(&request, response) == SOAP_OK
                     && PagedGZipFetch::TakePayload(response.GetGeoTrackerGWQRecords3GZipResult, payload);
        client->destroy();
        return ok;
    };
    fetch.readRecord = [this](QDataStream& in) {
        GTGWQRecord record;
        record.ReadPayload(in);
        if (in.status() == QDataStream::Ok && record.MeasurementDateTime > 0)
            records.push_back(record);
    };
    if (fetch.Run(*this, context, count))
        status = Done;
}
