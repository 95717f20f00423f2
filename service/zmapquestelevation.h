#pragma once
// Ground elevations from public web services: the point under the map's
// pointer (shown in the status bar's elevation label) and profiles along a
// cross-section baseline (delivered by ProfileReady). Three services, asked in
// the order National Map, Google, MapQuest; one that leaves a request
// unanswered past its time-out is not asked again by this object.
//
// Addresses, paths, the MapQuest key and the time-outs are settings
// ("Elevation/..."). What the object needs of the application (online and
// closing flags, the user's unit system, whether the pointer is on the map,
// the status bar's elevation label) comes through the installed Context.

#include "data/zpoint2d.h"

#include <QList>
#include <QMetaType>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>
#include <QString>

#include <functional>

class QNetworkReply;

class ZMapQuestElevation : public QObject
{
    Q_OBJECT
public:
    struct Context {
        std::function<bool()> online;
        std::function<bool()> closing;
        // 2: metres; anything else: feet.
        std::function<int()> unitSystemID;
        std::function<bool()> pointerInside;
        std::function<void(const QString&)> setElevationText;
        std::function<QString()> elevationText;
    };
    // The context every instance uses; until one is installed the lookups
    // count as offline and nothing is sent. Returns the previous one.
    static Context InstallContext(Context context);

    ZMapQuestElevation();
    ~ZMapQuestElevation() override;

    // Starts a point lookup and returns at once; the answer goes to the
    // status bar. Dropped for the point of the latest request, a point
    // outside -180..180 / -90..90, offline, or while a lookup runs.
    void GetElevation(double longitude, double latitude);
    // Starts a profile along the points (x longitude, y latitude); the
    // profile (x distance along the line, y elevation) arrives through
    // ProfileReady with the same name. An empty list gives an empty profile.
    void GetElevationProfile(const QString& name, const QList<ZPoint2D>& points);

    bool IsBusy() const { return m_busy; }
    // The installed context's online flag (false without a context).
    static bool IsOnline();
    bool IsGoogleOn() const { return m_googleOn; }
    bool IsNationalMapOn() const { return m_nationalMapOn; }
    bool IsMapQuestOn() const { return m_mapQuestOn; }

signals:
    void ProfileReady(QString name, QList<ZPoint2D> profile);

protected:
    void timerEvent(QTimerEvent* event) override;

private slots:
    void GoogleElevationReady(QNetworkReply* reply);
    void NationalMapElevationReady(QNetworkReply* reply);
    void MapQuestElevationReady(QNetworkReply* reply);
    void GetElevationFromNationalMapResponse(QNetworkReply* reply);
    void GetElevationFromGoogleResponse(QNetworkReply* reply);
    void GSProfileReady(QNetworkReply* reply);

private:
    enum class Service { NationalMap, Google, MapQuest };

    void RequestNationalMapElevation(double longitude, double latitude);
    void RequestGoogleElevation(double longitude, double latitude);
    void RequestMapQuestElevation(double longitude, double latitude);
    void RequestNationalMapProfile();
    void RequestGoogleProfile();
    void RequestMapQuestProfile();
    void RequestNationalMapProfilePoint();
    void RequestGoogleProfilePoint();

    // Connects the manager's finished signal to this one slot only.
    void ConnectReplies(void (ZMapQuestElevation::*slot)(QNetworkReply*));
    void Send(const QString& url, int timeoutMs, int* timerId);
    void StopTimer(int* timerId);
    void PointReplied(QNetworkReply* reply, Service service, int* timerId);
    void ProfilePointReplied(QNetworkReply* reply, Service service, int* timerId);
    void SetLabel(const QString& text);
    QString Label() const;
    bool IsMetric() const;

    QNetworkAccessManager m_manager;
    QNetworkRequest m_request;
    bool m_busy = false;
    double m_lastLatitude = 0.0;
    double m_lastLongitude = 0.0;
    bool m_hasLastPoint = false;
    QList<ZPoint2D> m_profilePoints;
    QList<ZPoint2D> m_profileResults;
    QString m_profileName;
    qint32 m_profileIndex = 0;
    double m_profileDistance = 0.0;
    bool m_googleOn = true;
    bool m_nationalMapOn = true;
    bool m_mapQuestOn = true;
    int m_googleTimer = 0;
    int m_nationalMapTimer = 0;
    int m_mapQuestTimer = 0;
};

Q_DECLARE_METATYPE(ZPoint2D)
