#include "map/xgeocoder.h"

#include "data/xsettings.h"
#include "data/xutility.h"
#include "map/xmapstate.h"

#include <QDomDocument>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <utility>

location::~location() = default;

namespace {
int g_defaultTimeout = 10000;
QString g_accountHost;
} // namespace

QString XGeocoder::AccountHost()
{
    return g_accountHost;
}

void XGeocoder::SetAccountHost(const QString& host)
{
    g_accountHost = host.trimmed().toLower();
}

int XGeocoder::DefaultTimeout()
{
    return g_defaultTimeout;
}

int XGeocoder::SetDefaultTimeout(int milliseconds)
{
    return std::exchange(g_defaultTimeout, milliseconds);
}

XGeocoder::XGeocoder(const QString& hostName, const QString& requestPath)
    : host(hostName.isEmpty() ? DefaultHost() : hostName), path(requestPath.isEmpty() ? DefaultPath() : requestPath)
{
    m_forwardManager = new QNetworkAccessManager(this);
    m_reverseManager = new QNetworkAccessManager(this);
    m_timer = new QTimer(this);
    connect(m_forwardManager, &QNetworkAccessManager::finished, this, &XGeocoder::ForwardGeocodingDone);
    connect(m_reverseManager, &QNetworkAccessManager::finished, this, &XGeocoder::ReverseGeocodingDone);
    connect(m_timer, &QTimer::timeout, this, &XGeocoder::timeout);
}

XGeocoder::~XGeocoder() = default;

QString XGeocoder::DefaultHost()
{
    return XSettings::Value(QStringLiteral("Geocoding/GoogleHost")).toString().toLower();
}

QString XGeocoder::DefaultPath()
{
    return QStringLiteral("/maps/api/geocode/xml?latlng=53.0778997,7.3502377&sensor=false");
}

QString XGeocoder::ForwardGeocoding(QString& text)
{
    text = Request(m_forwardManager);
    return text;
}

QString XGeocoder::ReverseGeocoding(QString& text)
{
    reverseSucceeded = false;
    text = Request(m_reverseManager);
    return text;
}

QString XGeocoder::Request(QNetworkAccessManager* manager)
{
    const QString scheme = XSettings::Value(QStringLiteral("Geocoding/Scheme")).toString();
    const QString address = (host.contains(QLatin1String("://")) ? host : scheme + QStringLiteral("://") + host) + path;
    const QUrl url = QUrl::fromEncoded(address.toLatin1(), QUrl::TolerantMode);
    waiting = true;
    answered = false;
    bool cursorShown = XUtility::SetWaitCursor();
    m_reply = manager->get(QNetworkRequest(url));
    m_timer->setSingleShot(true);
    m_timer->start(timeoutMilliseconds);
    // Replies and the time-out arrive through this loop; user input waits.
    if (waiting) {
        QEventLoop loop;
        connect(this, &XGeocoder::waitingEnded, &loop, &QEventLoop::quit);
        while (waiting)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    m_timer->stop();
    XUtility::RestoreCursor(&cursorShown);
    return resultText;
}

void XGeocoder::ReadReply(QNetworkReply* reply, bool* succeeded, const QString& failure)
{
    reply->deleteLater();
    if (reply != m_reply)
        return; // answered after the time-out, or aborted: the result stands
    m_reply = nullptr;
    resultText = failure;
    *succeeded = false;
    if (XMapState::Get()->IsShuttingDown()) {
        waiting = false;
        emit waitingEnded();
        return;
    }
    // Errors below 100 are those of the connection itself (refused, host
    // not found, dropped); any other came with the service's own reply.
    const QNetworkReply::NetworkError error = reply->error();
    answered = error == QNetworkReply::NoError || error >= 100;
    if (error == QNetworkReply::NoError) {
        QString body = QString::fromUtf8(reply->readAll()).simplified();
        const bool firstDialect = host == DefaultHost();
        const QString statusTag = firstDialect ? QStringLiteral("status") : QStringLiteral("StatusDescription");
        const QString addressTag =
            firstDialect ? QStringLiteral("formatted_address") : QStringLiteral("FormattedAddress");
        const QString latitudeTag = firstDialect ? QStringLiteral("lat") : QStringLiteral("Latitude");
        const QString longitudeTag = firstDialect ? QStringLiteral("lng") : QStringLiteral("Longitude");
        // Some replies arrive with their markup escaped.
        body.replace(QLatin1String("&lt;"), QLatin1String("<"));
        body.replace(QLatin1String("&gt;"), QLatin1String(">"));
        body.replace(QLatin1String("&quot;"), QLatin1String("\""));
        QDomDocument document;
        if (document.setContent(body)) {
            const QDomNodeList status = document.elementsByTagName(statusTag);
            if (!status.isEmpty() && status.at(0).toElement().text() == QLatin1String("OK")) {
                const QDomNodeList addresses = document.elementsByTagName(addressTag);
                if (!addresses.isEmpty())
                    resultText = addresses.at(0).toElement().text();
                const QDomNodeList latitudes = document.elementsByTagName(latitudeTag);
                if (!latitudes.isEmpty())
                    result.fields[1] = latitudes.at(0).toElement().text();
                const QDomNodeList longitudes = document.elementsByTagName(longitudeTag);
                if (!longitudes.isEmpty())
                    result.fields[2] = longitudes.at(0).toElement().text();
                *succeeded = true;
            }
        }
    }
    waiting = false;
    emit waitingEnded();
}

void XGeocoder::ForwardGeocodingDone(QNetworkReply* reply)
{
    ReadReply(reply, &forwardSucceeded, tr("Could not determine the coordinates of the given address."));
}

void XGeocoder::ReverseGeocodingDone(QNetworkReply* reply)
{
    ReadReply(reply, &reverseSucceeded, tr("Could not determine the address."));
}

void XGeocoder::timeout()
{
    m_timer->stop();
    waiting = false;
    forwardSucceeded = false;
    reverseSucceeded = false;
    answered = false;
    resultText = tr("Geocoding failed.");
    // The reply no longer counts; its connection is dropped.
    if (QNetworkReply* reply = m_reply.data()) {
        m_reply = nullptr;
        reply->abort();
    }
    emit waitingEnded();
}
