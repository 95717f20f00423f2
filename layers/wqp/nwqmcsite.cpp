/*
 * Writes and reads a site as one fixed sequence of fields, so the two operators must change in
 * step: a field added to one alone shifts each later one. A new site takes its symbol from the
 * current state's preference.
 */
#include "layers/wqp/nwqmcsite.h"

#include "layers/wqp/xwqpstate.h"

NWQMCSite::NWQMCSite() : symbol(XWQPState::Current().DefaultSymbol()) {}

NWQMCSite::~NWQMCSite() = default;

QDataStream& operator<<(QDataStream& out, const NWQMCSite& site)
{
    out << QStringLiteral("1.00");
    out << site.organizationId << site.organizationName << site.siteId << site.siteName << site.siteType
        << site.hucCode << site.countryCode << site.stateCode << site.countyCode;
    out << site.selected << site.visible;
    // The home position goes out instead of mapX and mapY, so reading places the site at home
    // wherever it was drawn.
    out << site.homeX << site.homeY << site.latitude << site.longitude;
    out << site.reservedValue1;
    // A flag that was always set; kept for the record's layout.
    out << true;
    out << site.chartOn;
    out << site.color << site.secondColor;
    out << site.symbol;
    return out;
}

QDataStream& operator>>(QDataStream& in, NWQMCSite& site)
{
    QString version; // every version so far has this layout
    in >> version;
    in >> site.organizationId >> site.organizationName >> site.siteId >> site.siteName >> site.siteType
        >> site.hucCode >> site.countryCode >> site.stateCode >> site.countyCode;
    in >> site.selected >> site.visible;
    in >> site.mapX >> site.mapY >> site.latitude >> site.longitude;
    site.homeX = site.mapX;
    site.homeY = site.mapY;
    in >> site.reservedValue1;
    // Read only to move the stream past the flag; otherwise chartOn would start at its byte.
    bool dropped = false;
    in >> dropped;
    in >> site.chartOn;
    in >> site.color >> site.secondColor;
    in >> site.symbol;
    // Not part of the record, so a reused site must lose its old mark here.
    site.clusterMark = 0;
    return in;
}
