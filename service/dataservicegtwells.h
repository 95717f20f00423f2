#pragma once
// The data service's pages of GeoTracker monitoring wells and permitted
// tank facilities of a box (wells with at least the two value counts), in
// id order, for a client: each call goes out on its own SOAP connection to
// the client's endpoint with the client's time-outs. A client may have a
// stand-in that answers its calls instead (a test's scripted service).

#include "service/dataserviceclient.h"

class QByteArray;

namespace DataServiceGTWells {

using Outcome = DataServiceClient::Outcome;

class StandIn
{
public:
    virtual ~StandIn();
    virtual Outcome Wells(const DataServiceAccount& account, const DataServiceClient::SiteBox& box,
                          int minValueCountGWL, int minValueCountGWQ, int startingRecord, int requestedChunkSize,
                          QByteArray* payload) = 0;
    virtual Outcome Tanks(const DataServiceAccount& account, const DataServiceClient::SiteBox& box,
                          int startingRecord, int requestedChunkSize, QByteArray* payload) = 0;
};

// The client's calls answered by standIn from now on; null gives them back
// to the service.
void Install(const DataServiceClient* client, StandIn* standIn);

Outcome GetGeoTrackerWells5GZip(DataServiceClient& client, const DataServiceAccount& account,
                                const DataServiceClient::SiteBox& box, int minValueCountGWL, int minValueCountGWQ,
                                int startingRecord, int requestedChunkSize, QByteArray* payload);
Outcome GetGeoTrackerUST4GZip(DataServiceClient& client, const DataServiceAccount& account,
                              const DataServiceClient::SiteBox& box, int startingRecord, int requestedChunkSize,
                              QByteArray* payload);

} // namespace DataServiceGTWells
