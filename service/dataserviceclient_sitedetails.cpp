/*
 * Asks the data service for one GeoTracker site by its ID and copies the reply into the caller's
 * struct. The request goes out on a SOAP client that lives only for this call but takes its
 * endpoint and time-outs from the given client. Ask fills in the site ID and the account, sends,
 * and runs the reader only when the call succeeded.
 */
#include "service/geotrackersitedetails.h"

#include "service/dataserviceclientcall.h"

using namespace dataserviceclientcall;

DataServiceClient::Outcome GetGeoTrackerSiteDetails3(const DataServiceClient& client,
                                                     const DataServiceAccount& account, int siteID,
                                                     GeoTrackerSiteDetails* details)
{
    // As the client is built: an endpoint of its own, or the default one.
    const QByteArray endpoint = client.Endpoint();
    DataService2SoapProxy proxy;
    // The proxy keeps a bare pointer into endpoint, so endpoint must outlive it; declared first,
    // it is destroyed last.
    PointLike(proxy, client, endpoint);
    return Ask(proxy, &DataService2SoapProxy::GetGeoTrackerSiteDetails3, account,
               [&](auto& r) { r.SiteID = siteID; },
               [&](const ns1__GeoTrackerSiteDetails* d) {
                   // A reply without a result turns a successful call into Failed, and *details
                   // keeps its earlier content because the reset comes after this check.
                   if (!d)
                       return Outcome::Failed;
                   *details = GeoTrackerSiteDetails();
                   details->geoTrackerID = d->GeoTrackerID;
                   // Text makes a copy, needed because Call frees the reply once this reader
                   // returns; a null field becomes empty text.
                   details->globalID = Text(d->GlobalID);
                   details->businessName = Text(d->BusinessName);
                   details->longitude = d->longitude;
                   details->latitude = d->latitude;
                   details->caseType = Text(d->CaseType);
                   details->status = Text(d->Status);
                   details->statusDate = Text(d->StatusDate);
                   details->cufCase = Text(d->CufCase);
                   details->leadAgency = Text(d->LeadAgency);
                   details->caseWorker = Text(d->CaseWorker);
                   details->localAgency = Text(d->LocalAgency);
                   details->rbCaseNumber = Text(d->RBCaseNumber);
                   details->locCaseNumber = Text(d->LOCCaseNumber);
                   details->coc = Text(d->COC);
                   details->mediaAffected = Text(d->MediaAffected);
                   details->address = Text(d->Address);
                   details->city = Text(d->City);
                   details->zip = Text(d->ZIP);
                   details->lastUpdate = Text(d->LastUpdate);
                   return Outcome::Ok;
               });
}
