#pragma once
// The NWIS water services' stand-in: "<prefix>dv/" answers daily values in
// WaterML 1.1 and "<prefix>gwlevels/" manually measured groundwater levels
// in WaterML 1.2, one site per request ("sites", "startDT", "endDT",
// "parameterCD" as the services take them), for a fixed set of demo sites
// inside the demo projects' areas, generated from a fixed seed: wells and
// stream-flow stations with daily values from a year in the 1950s to the
// end date asked (two or three statistic codes per parameter, gaps marked
// with the no-data value, qualifiers), manual levels twice a year, and a few
// sites that answer 500, hang, break off, send an HTML page with status 200
// or send no series; "<prefix>site/" lists the demo sites of a box
// ("format=mapper", "siteType", "hasDataTypeCd", "bBox=west,south,east,north")
// as the site service does. A site the set lacks gets a reply without series, as
// the service answers. Switches for tests: a reply of one's own for a site,
// and a delay for every reply.

#include "webstandinserver.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class NWISStandIn
{
public:
    enum Behaviour { Normal, Fails500, Hangs, BreaksOff, SendsHtml, SendsNoSeries };
    struct Site
    {
        QString number;
        QString name;
        double latitude;
        double longitude;
        bool well;
        int firstYear; // of the daily values
        Behaviour behaviour;
    };

    // Adds its routes under prefix ("/nwis/") to the server.
    explicit NWISStandIn(WebStandInServer& server, const QString& prefix = QStringLiteral("/nwis/"));

    static const QList<Site>& DemoSites();
    static const Site* FindSite(const QString& number);

    // Reply bodies of a normal site.
    static QByteArray DailyValues(const Site& site, const QStringList& parameterCodes, const QDate& start,
                                  const QDate& end);
    static QByteArray FieldMeasurements(const Site& site, const QStringList& parameterCodes, const QDate& start,
                                        const QDate& end);
    // The site list of a box: wells for site type "GW", stations for any of
    // "LK", "ST", "SP".
    static QByteArray SiteList(double west, double south, double east, double north, bool wells, bool stations);
    // The reply of a site the service holds no series of.
    static QByteArray NoSeries(const QString& version);

    // This site's requests (either service) get this reply instead.
    void SetReply(const QString& siteNumber, const WebStandInServer::Reply& reply)
    {
        m_replies.insert(siteNumber, reply);
    }
    void SetDelay(int milliseconds) { m_delayMs = milliseconds; }

private:
    WebStandInServer::Reply Answer(const WebStandInServer::Request& request, bool dailyValues) const;
    WebStandInServer::Reply AnswerSites(const WebStandInServer::Request& request) const;

    QHash<QString, WebStandInServer::Reply> m_replies;
    int m_delayMs = 0;
};
