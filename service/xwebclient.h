#pragma once
// The one client of the public web services the program asks (the NWIS
// water services, the Water Quality Portal): the scheme and host of a
// service come from a setting whose default is its public address, values
// enter through an encoded query, every request ends within the time-out
// of the settings, a reply larger than the size limit of the settings is
// ended as a failed one, and no more requests than the settings allow are
// in flight at once (the others wait their turn, in order). Replies are read
// whole and handed to the caller's callback on the GUI thread; a request
// aborted (Abort, AbortAll, or the client destroyed) never reaches its
// callback.
//
// Library quillmere_service. Errors: a failed request's Result says why
// (network error, HTTP status, time-out, size limit); nothing throws.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

class QNetworkReply;

class XWebClient : public QObject
{
public:
    // The setting keys of one public service.
    struct Service
    {
        QString addressKey;   // scheme and host, e.g. "https://waterservices.usgs.gov"
        QString timeoutKey;   // milliseconds a request may take in all
        QString sizeLimitKey; // bytes a reply may hold
        QString inFlightKey;  // requests sent at once
    };
    // The NWIS water services ("NWIS/...").
    static Service NWIS();

    struct Result
    {
        bool ok = false;     // a whole reply with a status below 400
        int httpStatus = 0;  // 0 when no status came
        QByteArray body;     // empty when the request failed
        // What came of a reply that broke off before its end (neither timed
        // out nor too large), for readers that keep what they read of it.
        QByteArray partialBody;
        QByteArray contentType;
        bool timedOut = false;
        bool tooLarge = false;
        QString error;       // why it failed
    };
    using Done = std::function<void(const Result&)>;

    explicit XWebClient(const Service& service, QObject* parent = nullptr);
    // Aborts every request out; no callback runs.
    ~XWebClient() override;

    // Scheme and host (and a port) only: a path, query, fragment or user in
    // an address setting would change where requests go.
    static bool IsPlainAddress(const QString& text);
    // The setting of key when it is a plain address, else its default;
    // without a trailing slash.
    static QString SettingAddress(const QString& key);

    // The service's address (SettingAddress of its address key).
    QString Address() const;
    // The address, the path and the query, encoded.
    QUrl Url(const QString& path, const QUrlQuery& query) const;

    // Sends a GET now, or when a place in flight is free; the ticket (> 0)
    // names it to Abort. The time-out, size limit and places in flight are
    // those of the settings when it is asked for.
    quint64 Get(const QUrl& url, Done done);

    // Requests asked for while one is alive read the settings once between
    // them: a search that asks for hundreds at once opens the settings file
    // once, not for every request.
    class Burst
    {
    public:
        explicit Burst(XWebClient& client);
        ~Burst();
        Burst(const Burst&) = delete;
        Burst& operator=(const Burst&) = delete;

    private:
        XWebClient& m_client;
    };
    void Abort(quint64 ticket);
    // Aborts every request sent or waiting.
    void AbortAll();
    int InFlight() const { return m_replies.size(); }
    int Waiting() const { return m_queue.size(); }

private:
    struct Limits
    {
        int timeoutMs = 60000;
        qint64 sizeLimit = 256 << 20;
        int inFlight = 4;
    };
    struct Queued
    {
        quint64 ticket;
        QUrl url;
        Done done;
        Limits limits;
    };
    struct Running
    {
        quint64 ticket;
        Done done;
        qint64 sizeLimit;
        bool timedOut = false;
        bool tooLarge = false;
    };
    void Send(Queued queued);
    void Finished(QNetworkReply* reply);
    void SendWaiting();
    int Setting(const QString& key, int fallback) const;
    Limits CurrentLimits() const;

    Service m_service;
    QNetworkAccessManager m_manager;
    QList<Queued> m_queue;
    QHash<QNetworkReply*, Running> m_replies;
    quint64 m_lastTicket = 0;
    int m_bursts = 0;
    Limits m_burstLimits;
};
