#include "service/xwebclient.h"

#include "data/xsettings.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QVariant>

namespace {
const char kTooLarge[] = "qmxTooLarge";

// Scheme and host (and a port) only: a path, query, fragment or user in the
// setting would change where the requests go.
bool IsPlainAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return false;
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return false;
    return url.path().isEmpty() || url.path() == QLatin1String("/");
}
} // namespace

QString XWebClient::Address(const QString& key)
{
    QString address = XSettings::Value(key).toString().trimmed();
    if (!IsPlainAddress(address))
        address = XSettings::Default(key).toString();
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

qint64 XWebClient::PositiveSetting(const QString& key, qint64 fallback)
{
    bool ok = false;
    const qint64 value = XSettings::Value(key).toLongLong(&ok);
    return ok && value > 0 ? value : fallback;
}

QNetworkReply* XWebClient::Get(QNetworkAccessManager& manager, const QUrl& url, const Options& options, int number)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::User, number);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (options.timeoutMs > 0)
        request.setTransferTimeout(options.timeoutMs);
    QNetworkReply* reply = manager.get(request);
    if (options.replyLimit > 0) {
        const qint64 limit = options.replyLimit;
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 received, qint64) {
            if (received > limit && !reply->property(kTooLarge).toBool()) {
                reply->setProperty(kTooLarge, true);
                reply->abort();
            }
        });
    }
    return reply;
}

int XWebClient::Number(const QNetworkReply* reply)
{
    const QVariant number = reply ? reply->request().attribute(QNetworkRequest::User) : QVariant();
    return number.isValid() ? number.toInt() : -1;
}

bool XWebClient::TooLarge(const QNetworkReply* reply)
{
    return reply && reply->property(kTooLarge).toBool();
}
