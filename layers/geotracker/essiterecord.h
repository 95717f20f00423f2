#pragma once
// One EnviroStor site as the site reply sends it: its id, global id and
// position, and its thirty texts in reply order (text n at texts[n - 1];
// text 30 is "Last Update", which the reply sends first), left as sent; then
// what the layer adds: the map position, the visual's two flags and the
// type index (ESParameters::TypeIndex of text 23).

#include "service/entitydata.h"

#include <QString>

class QDataStream;

class ESSiteRecord : public EntityData
{
public:
    // The texts the program reads, by their number in the reply's order.
    enum Text {
        StatusDate = 1, Acres = 2, Address = 3, APN = 4, AssemblyDistrict = 5, City = 6, ConfirmedCOC = 7,
        County = 8, LeadAgency = 11, PastUses = 13, PotentialCOC = 14, PotentialMedia = 15, ProjectManager = 16,
        SiteName = 17, RegulatoryAgencies = 18, RestrictedUse = 19, SenateDistrict = 20, SiteType = 23,
        Status = 27, Supervisor = 28, Zip = 29, LastUpdate = 30
    };
    static constexpr int TextCount = 30;

    qint32 siteID = 0;
    QString globalID;
    double longitude = 0;
    double latitude = 0;
    QString texts[TextCount];
    double mapX = 0;
    double mapY = 0;
    bool outOfView = false;
    bool drawn = true;
    qint32 typeIndex = 12;

    const QString& text(Text which) const { return texts[which - 1]; }

    // Reads one record of the reply payload (little-endian; texts UTF-8).
    // The stream's status tells whether the record was whole.
    void ReadPayload(QDataStream& in);
};
