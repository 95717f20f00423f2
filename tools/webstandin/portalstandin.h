#pragma once
// The Water Quality Portal's stand-in: "/data/Station/search" and
// "/data/Result/search" answer with a ZIP archive holding one tab-separated
// file (header row, CR LF), "/Codes/<list>" with the code list as XML. The
// sites are demo data made from a fixed seed inside the demo projects' area
// (a few thousand, of several types, providers and media; some names
// quoted), each with results of some 30 characteristics over decades
// (units written several ways, empty values and "ND", short rows, both date
// forms); a result search of one characteristic answers its rows alone. Replies come a little late and out of order. Switches for tests
// and the demo: every station reply not a ZIP, a ZIP that inflates without
// bound, status 500, no answer at all, or far more than 50,000 sites;
// result replies likewise not a ZIP, 500 or no answer.

#include "webstandinserver.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class PortalStandIn
{
public:
    enum class Behaviour { Normal, NotZip, Bomb, Error500, Hang, Many };

    struct Site
    {
        QString organizationId, organizationName, siteId, siteName, siteType, huc, provider;
        double latitude = 0, longitude = 0;
        QStringList media;
        QStringList characteristics; // names
    };

    // Adds its routes under the Portal's paths to the server.
    explicit PortalStandIn(WebStandInServer& server, int siteCount = 3000);

    void SetBehaviour(Behaviour behaviour) { m_behaviour = behaviour; }
    // Replies answer up to this many milliseconds late (0: at once).
    void SetJitter(int milliseconds) { m_jitterMs = milliseconds; }
    // The inflated size of the unbounded entry (bytes).
    void SetBombSize(qint64 bytes) { m_bombSize = bytes; }

    const QVector<Site>& Sites() const { return m_sites; }
    static const QStringList& SiteTypes();
    static const QStringList& Providers();
    static const QStringList& SampleMedia();
    static const QStringList& Characteristics();
    static const QStringList& CharacteristicTypes();

    // The demo area: longitude and latitude bounds.
    static constexpr double MinLongitude = -122.9, MaxLongitude = -120.6, MinLatitude = 37.7, MaxLatitude = 40.4;

    // A ZIP archive of one deflated entry.
    static QByteArray Zip(const QString& name, const QByteArray& content);
    // A small ZIP whose one entry inflates to `size` zero bytes.
    static QByteArray BombZip(qint64 size);
    // The station reply's header and one row per site, CR LF.
    static QByteArray StationTable(const QVector<const Site*>& sites);
    // The result reply of a site: every characteristic's rows, or only
    // those of one.
    QByteArray ResultTable(const Site& site, const QString& characteristic = QString()) const;
    static QByteArray CodesXml(const QStringList& codes);

    // The filter values of a raw query key ("a;b"), each percent-decoded.
    static QStringList QueryValues(const QByteArray& rawQuery, const char* key);

private:
    WebStandInServer::Reply Stations(const WebStandInServer::Request& request);
    WebStandInServer::Reply Results(const WebStandInServer::Request& request);
    WebStandInServer::Reply Codes(const WebStandInServer::Request& request);
    int Jitter(const QByteArray& key) const;

    QVector<Site> m_sites;
    Behaviour m_behaviour = Behaviour::Normal;
    int m_jitterMs = 0;
    qint64 m_bombSize = 2000LL << 20;
    QByteArray m_bomb;
    qint64 m_bombBuilt = 0;
};
