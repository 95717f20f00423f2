#pragma once
// The requests to public web services (the Water Quality Portal, NWIS):
// the service's scheme and host from a setting (http or https with a host
// and nothing else, else the setting's default), a GET with its number in
// the request's first user attribute (1000), a time-out after which a
// silent service's reply ends in an error, and a bound on the reply's size:
// a reply that grows past it is aborted and marked too large.
//
// Library quillmere_service. Errors: nothing throws; a failed reply carries
// its network error.

#include <QString>
#include <QUrl>
#include <QtGlobal>

class QNetworkAccessManager;
class QNetworkReply;

class XWebClient
{
public:
    XWebClient() = delete;

    struct Options
    {
        int timeoutMs = 60000;    // 0: none
        qint64 replyLimit = 0;    // bytes; 0: none
    };

    // The scheme and host of a service from the setting `key`, without a
    // trailing slash.
    static QString Address(const QString& key);
    // A whole number setting above 0, else the fallback.
    static qint64 PositiveSetting(const QString& key, qint64 fallback);

    static QNetworkReply* Get(QNetworkAccessManager& manager, const QUrl& url, const Options& options, int number);
    // The request number of a reply (attribute 1000), -1 when it has none.
    static int Number(const QNetworkReply* reply);
    // Whether the reply was aborted for growing past its bound.
    static bool TooLarge(const QNetworkReply* reply);
};
