#pragma once
// The details of one GeoTracker cleanup site (GetGeoTrackerSiteDetails3),
// asked through a SOAP client of its own pointed where the given client
// points, with the same call time-outs, so a stalled service costs no more
// than any other call. An element the reply left out stays empty; a reply
// without details (an unknown site) is Failed.
//
// Library quillmere_service.

#include "service/dataserviceclient.h"

#include <QString>

struct GeoTrackerSiteDetails
{
    int geoTrackerID = 0;
    QString globalID;
    QString businessName;
    double longitude = 0;
    double latitude = 0;
    QString caseType;
    QString status;
    QString statusDate;
    QString cufCase;
    QString leadAgency;
    QString caseWorker;
    QString localAgency;
    QString rbCaseNumber;
    QString locCaseNumber;
    QString coc;
    QString mediaAffected;
    QString address;
    QString city;
    QString zip;
    QString lastUpdate;
};

// The user id goes out as the integer the interface declares.
DataServiceClient::Outcome GetGeoTrackerSiteDetails3(const DataServiceClient& client,
                                                     const DataServiceAccount& account, int siteID,
                                                     GeoTrackerSiteDetails* details);
