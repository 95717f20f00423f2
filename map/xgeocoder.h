#pragma once
// One request to a web geocoding service, forward (an address to
// coordinates) or reverse (coordinates to an address), synchronous for its
// caller: the call returns once the XML reply is read or the time-out has
// passed, while the event loop keeps running without user input, so the
// window still repaints but no second request can start. Two reply dialects
// are understood, chosen by the host: the default host's ("status",
// "formatted_address", "lat", "lng") and any other's ("StatusDescription",
// "FormattedAddress", "Latitude", "Longitude").

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;

// The service's answer: nine texts, of which the second is the latitude and
// the third the longitude as the service wrote them.
class location
{
public:
    virtual ~location();
    QString fields[9];
    const QString& latitude() const { return fields[1]; }
    const QString& longitude() const { return fields[2]; }
};

class XGeocoder : public QObject
{
    Q_OBJECT
public:
    // Empty host: the default host; empty path: the default path.
    XGeocoder(const QString& host, const QString& path);
    ~XGeocoder() override;

    // The setting "Geocoding/GoogleHost".
    static QString DefaultHost();
    // The service the data service's geocoding account names (lower case;
    // empty until it named one): asked as the second service is, in its
    // dialect. A host given with its scheme ("http://127.0.0.1:8590") is
    // asked with that scheme rather than the setting "Geocoding/Scheme".
    static QString AccountHost();
    static void SetAccountHost(const QString& host);
    static QString DefaultPath();

    QString ForwardGeocoding(QString& resultText);
    QString ReverseGeocoding(QString& resultText);

    QString host;
    QString path;
    bool waiting = false;
    bool reverseSucceeded = false;
    bool forwardSucceeded = false;
    // The last request got a reply from the service, whatever it said;
    // false after a time-out or when no connection could be made.
    bool answered = false;
    QString resultText;
    location result;
    // How long a request waits for its reply: 10 s unless the program (or a
    // test) sets another bound for the geocoders made from then on.
    int timeoutMilliseconds = DefaultTimeout();
    static int DefaultTimeout();
    // Returns the previous bound.
    static int SetDefaultTimeout(int milliseconds);

signals:
    // A reply was read or the time-out passed: the waiting ends.
    void waitingEnded();

public slots:
    void ForwardGeocodingDone(QNetworkReply* reply);
    void ReverseGeocodingDone(QNetworkReply* reply);
    void timeout();

private:
    QString Request(QNetworkAccessManager* manager);
    void ReadReply(QNetworkReply* reply, bool* succeeded, const QString& failure);

    QNetworkAccessManager* m_forwardManager = nullptr;
    QNetworkAccessManager* m_reverseManager = nullptr;
    QTimer* m_timer = nullptr;
    // The reply still awaited; a reply that comes after the time-out is not it.
    QPointer<QNetworkReply> m_reply;
};
