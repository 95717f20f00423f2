#pragma once
// The one application-wide state object. This holds the document state and
// the document-wide settings that every map document saves as its global data
// record; the rest of the application state joins it as it is built.

#include "app/reportsetting.h"
#include "app/sampleobsolete.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QDataStream;
class UserData;
class vtkCamera;

class GAppData : public QObject
{
    Q_OBJECT
public:
    // The top-level folders whose expanded and checked states the global data
    // record keeps, in the order of its run of expanded flags. The GeoTracker
    // cleanup-site folder and the EnviroStor site folder share one slot.
    enum FolderSlot {
        StationFolder, ShapeFolder, SpareFolderA, MapFolder, POIFolder, SWStationFolder, OSMFolder,
        DMFolder, GTSiteFolder, NWISGroupFolder, ViewFolder, QMFolder, NWISWellFolder, NWISStationFolder,
        GTGroupFolder, GTWellFolder, GTUSTFolder, RMFolder, StiffFolder, SpareFolderB,
        WeatherStationFolder, WQPGroupFolder, NWQMCSiteFolder, WQPDMFolder, PiperFolder, LSFolder,
        CaptionFolder, FolderSlotCount
    };

    // One project time period, as the project's time-period list holds it.
    struct TimePeriod
    {
        int id = 0;
        QString name;
        QDate start;
        QDate end;
    };

    // The data-service calls the document code needs. Until the service client
    // is wired in they are empty, which reads as "the service knows nothing":
    // documents are then refused rather than opened under a wrong project.
    struct ServiceCalls
    {
        // A scalar query sent to the service; empty text when it fails.
        std::function<QString(const QString& sql)> stringValue;
        // Database id (decimal text) -> name of the databases a user may use.
        std::function<QMap<QString, QString>(const QString& userName, const QString& password)> databases;
        // The current project's time periods.
        std::function<QList<TimePeriod>()> timePeriods;
    };

    GAppData();
    ~GAppData() override;

    // Global data record of a document.
    void WriteGlobalData(QDataStream& out);
    void ReadGlobalData(QDataStream& in);
    void SetDefaultFolderStates();
    bool CheckDocumentAccess(const QString& path, const QString& userName, const QString& password);
    // The newest global data record this program writes and understands.
    static QString GlobalDataVersion();

    QMap<QString, QString> GetDatabases(const QString& userName, const QString& password);
    void SwitchProject(int databaseID, int projectID);
    void SetStopLoading(bool stop);
    void WaitForThreads();

    ServiceCalls service;

    // Handles published by the canvas.
    vtkCamera* camera = nullptr;

    // Sign-in state.
    QByteArray databaseName = "Quillmere";
    UserData* userData = nullptr;
    int currentTimePeriodID = 0;
    QString hostName;
    QString hardwareAddress;
    QString systemUserName;

    // Document and application flags.
    QString documentFileName = QStringLiteral("untitled");
    QString documentPath;
    QString globalDataVersion;
    QString appTitle = QStringLiteral("Quillmere Explorer");
    QString fileSuffix = QStringLiteral("quill");
    QString appVersion;
    bool documentModified = false;
    bool documentBusy = false;
    bool documentOpening = false;
    bool stopLoading = false;
    bool documentAccessGranted = false;
    QString mostRecentPath;
    QString mostRecentDocument;
    QString findWellText;
    QString findStationText;
    bool stopBlink = false;
    QTimer blinkTimer;

    // Document-wide settings, saved in the global data record.
    bool folderExpanded[FolderSlotCount] = {};
    bool folderChecked[FolderSlotCount] = {};
    float actorFactors[3] = {1.0f, 1.0f, 1.0f};
    int stationLoadID = 1;
    int imageFormat = 1;
    int nonDetectOption = 0;
    int wqStandardID = 3;
    int findLocationKind = 0;
    double findLocationX = 0.0;
    double findLocationY = 0.0;
    int findLocationChoices[4] = {2, 10, 0, 2};
    int rulerUnits[2] = {3, 3};
    int radiusUnit = 3;
    double radius = 1.0;
    int zoomProjectValue = 80;
    int timeStepIndex = 4;
    unsigned int animationDelay = 1000;
    unsigned int dateCaptionSize = 20;
    QDate periodStart{2000, 1, 1};
    QDate periodEnd{2000, 12, 31};
    int showPeriod = 0;
    QMap<QString, ReportSetting> reportSettings;
    QMap<QString, SampleObsolete> sampleSymbols;
    int spareInt = 5000000;
    QString spareTexts[3];
    QDateTime spareDateTimes[2];
};

// The application state, set by its constructor.
extern GAppData* gAppData;
