#include "service/geotrackersitedetails.h"

#include "service/dataserviceclientcall.h"

#include <climits>

using namespace dataserviceclientcall;

DataServiceClient::Outcome GetGeoTrackerSiteDetails3(const DataServiceClient& client,
                                                     const DataServiceAccount& account, int siteID,
                                                     GeoTrackerSiteDetails* details)
{
    DataService2SoapProxy proxy;
    // As the client is built: an endpoint of its own, or the default one.
    const QByteArray endpoint = client.Endpoint();
    if (!endpoint.isEmpty())
        proxy.soap_endpoint = endpoint.constData();
    const DataServiceClient::Timeouts t = client.CallTimeouts();
    // gSOAP's form: microseconds as a negative count, whole seconds beyond.
    const auto soapTimeout = [](qint64 ms) {
        if (ms <= 0)
            return 0;
        return ms >= INT_MAX / 1000 ? int(qMin<qint64>(ms / 1000, INT_MAX)) : int(-ms * 1000);
    };
    proxy.connect_timeout = soapTimeout(t.connect);
    proxy.send_timeout = soapTimeout(t.send);
    proxy.recv_timeout = soapTimeout(t.receive);
    proxy.transfer_timeout = soapTimeout(t.transfer);
    return Ask(proxy, &DataService2SoapProxy::GetGeoTrackerSiteDetails3, account,
               [&](auto& r) { r.SiteID = siteID; },
               [&](const ns1__GeoTrackerSiteDetails* d) {
                   if (!d)
                       return Outcome::Failed;
                   *details = GeoTrackerSiteDetails();
                   details->geoTrackerID = d->GeoTrackerID;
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
