#pragma once
// The geocoding service of the place tests: a small gazetteer on a web
// fixture of the test's own, answering forward and reverse requests in the
// reply dialect the program reads for any host but the default one. The
// fixture is made the configured fallback service (plain HTTP) and the
// geocoders wait a short bound, so a silent service costs a test a fraction
// of a second. Everything is put back when the object goes.

#include "data/xsettings.h"
#include "map/xgeocoder.h"
#include "qmxwebfixture.h"

#include <QMap>
#include <QString>
#include <QUrlQuery>

#include <cmath>

class PlacesGeocoder
{
public:
    struct Entry
    {
        QString address; // as the service formats it
        double latitude;
        double longitude;
    };

    // Unknown addresses and points are answered "not found".
    enum class Mode { Answer, Silent };

    explicit PlacesGeocoder(int timeoutMs = 400)
    {
        m_previousTimeout = XGeocoder::SetDefaultTimeout(timeoutMs);
        XSettings::SetValue(QStringLiteral("Geocoding/FallbackHost"), Host());
        XSettings::SetValue(QStringLiteral("Geocoding/FallbackKey"), QStringLiteral("test-key"));
        XSettings::SetValue(QStringLiteral("Geocoding/Scheme"), QStringLiteral("http"));
        m_web.On(QStringLiteral("/REST/v1/Locations"), [this](const QString& path, const QString& query) {
            return Answer(path, query);
        });
        // Typed as a user would, answered in the service's own spelling.
        addresses.insert(QStringLiteral("100 main st woodland"),
                         {QStringLiteral("100 Main St, Woodland, CA 95695"), 38.678611, -121.773333});
        addresses.insert(QStringLiteral("1 court st woodland"),
                         {QStringLiteral("1 Court St, Woodland, CA 95695"), 38.679722, -121.7725});
        // A service that answers with the origin: the import must not take it.
        addresses.insert(QStringLiteral("null island"), {QStringLiteral("Null Island"), 0.0, 0.0});
        points.append({QStringLiteral("600 A St, Davis, CA 95616"), 38.544907, -121.740517});
    }
    ~PlacesGeocoder() { XGeocoder::SetDefaultTimeout(m_previousTimeout); }

    QString Host() const { return QStringLiteral("127.0.0.1:%1").arg(m_web.Port()); }
    const QStringList& Requests() const { return m_web.Requests(); }
    void ClearRequests() { m_web.ClearRequests(); }

    Mode mode = Mode::Answer;
    QMap<QString, Entry> addresses; // lower-case query -> entry
    QList<Entry> points;            // answered within 0.001 degrees

private:
    static QByteArray Reply(const Entry& entry)
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?><Response><StatusCode>200</StatusCode>"
               "<StatusDescription>OK</StatusDescription><ResourceSets><ResourceSet><Resources><Location>"
               "<Point><Latitude>"
               + QByteArray::number(entry.latitude, 'f', 6) + "</Latitude><Longitude>"
               + QByteArray::number(entry.longitude, 'f', 6) + "</Longitude></Point><Address><FormattedAddress>"
               + entry.address.toUtf8() + "</FormattedAddress></Address></Location></Resources></ResourceSet>"
                                          "</ResourceSets></Response>";
    }

    qmxtest::WebFixture::Reply Answer(const QString& path, const QString& query)
    {
        qmxtest::WebFixture::Reply reply;
        if (mode == Mode::Silent) {
            reply.hang = true;
            return reply;
        }
        const QByteArray notFound = "<Response><StatusCode>404</StatusCode><StatusDescription>Not Found"
                                    "</StatusDescription></Response>";
        reply.body = notFound;
        if (path == QLatin1String("/REST/v1/Locations")) {
            QString q = QUrlQuery(query).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
            q.replace(QLatin1Char('+'), QLatin1Char(' '));
            const auto it = addresses.constFind(q.simplified().toLower());
            if (it != addresses.constEnd())
                reply.body = Reply(*it);
            return reply;
        }
        const QStringList point = path.section(QLatin1Char('/'), 4, 4).split(QLatin1Char(','));
        const double latitude = point.value(0).toDouble(), longitude = point.value(1).toDouble();
        for (const Entry& entry : qAsConst(points)) {
            if (std::abs(entry.latitude - latitude) < 1e-3 && std::abs(entry.longitude - longitude) < 1e-3)
                reply.body = Reply(entry);
        }
        return reply;
    }

    qmxtest::WebFixture m_web;
    int m_previousTimeout = 0;
};
