/*
 * Sends GET requests to one web service under the time-out, size limit and places in flight that
 * its settings give. Get stamps a request with a ticket and the limits of that moment, then hands
 * it to Send or puts it in m_queue. A sent request stays in m_replies, keyed by its reply, until
 * Finished or an abort takes it out, and the reply's signals act only while that entry exists.
 * Finished turns the reply into a Result, runs the callback and lets SendWaiting fill the freed
 * place.
 */
#include "service/xwebclient.h"

#include "data/xsettings.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>

XWebClient::Service XWebClient::NWIS()
{
    return {QStringLiteral("NWIS/WaterServicesAddress"), QStringLiteral("NWIS/RequestTimeout"),
            QStringLiteral("NWIS/ReplySizeLimit"), QStringLiteral("NWIS/RequestsInFlight")};
}

XWebClient::XWebClient(const Service& service, QObject* parent) : QObject(parent), m_service(service) {}

XWebClient::~XWebClient()
{
    // The replies are cut off while m_queue and m_replies still exist, so no signal of theirs
    // reaches a client whose members are gone.
    AbortAll();
}

bool XWebClient::IsPlainAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return false;
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return false;
    return url.path().isEmpty() || url.path() == QLatin1String("/");
}

QString XWebClient::SettingAddress(const QString& key)
{
    QString address = XSettings::Value(key).toString().trimmed();
    if (!IsPlainAddress(address))
        address = XSettings::Default(key).toString();
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

QString XWebClient::Address() const
{
    return SettingAddress(m_service.addressKey);
}

QUrl XWebClient::Url(const QString& path, const QUrlQuery& query) const
{
    QUrl url(Address());
    url.setPath(path);
    // Every key written with its "=", an empty value too; the comma that
    // lists values is left as it stands.
    QStringList items;
    // Decoding first and encoding afterwards leaves exactly one level of encoding: the value
    // "a&b,c" goes out as "a%26b,c".
    for (const auto& item : query.queryItems(QUrl::FullyDecoded))
        items << QString::fromLatin1(QUrl::toPercentEncoding(item.first, ",") + '='
                                     + QUrl::toPercentEncoding(item.second, ","));
    url.setQuery(items.join(QLatin1Char('&')), QUrl::StrictMode);
    return url;
}

int XWebClient::Setting(const QString& key, int fallback) const
{
    bool ok = false;
    const int value = XSettings::Value(key).toInt(&ok);
    // Text, zero, a negative number or one too large for an int gives the fallback.
    return ok && value > 0 ? value : fallback;
}

XWebClient::Limits XWebClient::CurrentLimits() const
{
    if (m_bursts > 0)
        return m_burstLimits;
    Limits limits;
    limits.timeoutMs = Setting(m_service.timeoutKey, 60000);
    limits.sizeLimit = Setting(m_service.sizeLimitKey, 256 << 20);
    limits.inFlight = Setting(m_service.inFlightKey, 4);
    return limits;
}

XWebClient::Burst::Burst(XWebClient& client) : m_client(client)
{
    // Only the outermost burst reads the settings. The read comes before the count goes up,
    // because CurrentLimits returns m_burstLimits as soon as m_bursts is above zero.
    if (m_client.m_bursts == 0)
        m_client.m_burstLimits = m_client.CurrentLimits();
    ++m_client.m_bursts;
}

XWebClient::Burst::~Burst()
{
    --m_client.m_bursts;
}

quint64 XWebClient::Get(const QUrl& url, Done done)
{
    Queued queued{++m_lastTicket, url, std::move(done), CurrentLimits()};
    // While others wait, a new request joins the queue even if a place is free, so it cannot
    // overtake them.
    if (m_replies.size() < queued.limits.inFlight && m_queue.isEmpty())
        Send(std::move(queued));
    else
        m_queue.append(std::move(queued));
    return m_lastTicket;
}

void XWebClient::Send(Queued queued)
{
    QNetworkRequest request(queued.url);
    // The whole request, connection included, within the time-out.
    request.setTransferTimeout(0);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = m_manager.get(request);
    Running running{queued.ticket, std::move(queued.done), queued.limits.sizeLimit};
    m_replies.insert(reply, std::move(running));

    // As a child of the reply, the timer is deleted together with it.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, reply] {
        auto it = m_replies.find(reply);
        if (it == m_replies.end())
            return;
        // abort() emits finished at once, so Finished runs inside that call and erases the entry.
        // The flag must be set before it, and the iterator must not be used after it.
        it->timedOut = true;
        reply->abort();
    });
    timer->start(queued.limits.timeoutMs);
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
        auto it = m_replies.find(reply);
        // total is -1 while the length is unknown and then passes, leaving received to trip the
        // limit. A known total above the limit ends the reply at the first progress report.
        if (it == m_replies.end() || (received <= it->sizeLimit && total <= it->sizeLimit))
            return;
        it->tooLarge = true;
        reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { Finished(reply); });
}

void XWebClient::Finished(QNetworkReply* reply)
{
    auto it = m_replies.find(reply);
    if (it == m_replies.end())
        return;
    // The entry is moved out and erased before the callback runs, so its place already counts as
    // free and an Abort with this ticket finds nothing.
    Running running = std::move(*it);
    m_replies.erase(it);
    reply->deleteLater();

    Result result;
    result.timedOut = running.timedOut;
    result.tooLarge = running.tooLarge;
    result.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    if (running.timedOut)
        result.error = QStringLiteral("no answer within the time-out");
    else if (running.tooLarge)
        result.error = QStringLiteral("the reply is larger than the size limit");
    else if (reply->error() != QNetworkReply::NoError) {
        result.error = reply->errorString();
        // A status below 400 and then the connection lost: a body cut short.
        if (result.httpStatus > 0 && result.httpStatus < 400
            && reply->error() != QNetworkReply::OperationCanceledError)
            result.partialBody = reply->readAll();
    }
    else if (result.httpStatus >= 400)
        result.error = QStringLiteral("HTTP status %1").arg(result.httpStatus);
    else {
        result.body = reply->readAll();
        result.ok = true;
    }

    // The callback may abort, send or destroy this client.
    QPointer<XWebClient> alive(this);
    if (running.done)
        running.done(result);
    if (alive)
        SendWaiting();
}

void XWebClient::SendWaiting()
{
    // The places in flight of the settings when the next request was asked for.
    while (!m_queue.isEmpty() && m_replies.size() < m_queue.first().limits.inFlight)
        Send(m_queue.takeFirst());
}

void XWebClient::Abort(quint64 ticket)
{
    for (int i = 0; i < m_queue.size(); ++i) {
        if (m_queue.at(i).ticket == ticket) {
            // A waiting request holds no place in flight, so no other has to be started here.
            m_queue.removeAt(i);
            return;
        }
    }
    for (auto it = m_replies.begin(); it != m_replies.end(); ++it) {
        if (it->ticket != ticket)
            continue;
        QNetworkReply* reply = it.key();
        // With the entry gone and the signals cut, the finished that abort() emits cannot lead to
        // the callback.
        m_replies.erase(it);
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        SendWaiting();
        return;
    }
}

void XWebClient::AbortAll()
{
    m_queue.clear();
    // The keys are copied so that m_replies can be emptied before the first abort() emits its
    // signals.
    const QList<QNetworkReply*> replies = m_replies.keys();
    m_replies.clear();
    for (QNetworkReply* reply : replies) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}
