#pragma once
// The one application-wide state object: handles that the main window and the
// canvas publish, the signed-in state, the local cache store, picking and
// blinking, and the document-wide settings that every map document saves as
// its global data record. A subsystem's own program state is not kept here:
// it is an object of its own over this one (gsubsystemstate.h).
//
// Library quillmere_app, the program layer: the only one that may show a
// widget or reach gAppData. Errors: what the layers below report arrives as
// return values (false with a QString* why) and status codes; the message
// sink they report to is routed to message boxes here (XMessageBoxSink).

#include "service/reportsetting.h"
#include "app/sampleobsolete.h"
#include "service/dbanalytegroup.h"
#include "service/dbcoordinatesystemtable.h"
#include "service/dbgetmappedlist.h"
#include "service/dbgetmappedlistwithsymbol.h"
#include "service/dbgridtypetable.h"
#include "service/dbgwlbytimeperioddata.h"
#include "service/dbmaptable.h"
#include "service/dbopenstreetmaptable.h"
#include "service/dbproject.h"
#include "service/dbreporttable.h"
#include "service/dbshapefiletable.h"
#include "service/xprogressdialog.h"
#include "charts/xchartcontext.h"
#include "service/dbtimeperiod.h"
#include "service/dbunitconversiontable.h"
#include "service/recorddefaults.h"
#include "service/xservicecontext.h"
#include "service/retrievercontext.h"
#include "service/xutility_service.h"
#include "store/documentrows.h"
#include "store/xdocumentstate.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <functional>

class QCursor;
class QDataStream;
class RetrieverProgress;
class QTimerEvent;
class Mainform;
class ObjectStore;
class UserData;
class VObject;
class XBitmapFont;
class XItem;
class XStatusBarLabels;
class XUpdateTimer;
class ZLithologySymbol;
class vtkActor;
class vtkCamera;
class vtkRenderer;
class vtkRenderWindow;
class vtkRenderWindowInteractor;

class GAppData : public QObject, public XDocumentState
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

    // The map cursors, in the order they are built.
    enum CursorKind {
        HandCursor, GrabOnCursor, GrabOffCursor, SouthCursor, NorthCursor, EastCursor, WestCursor,
        SouthEastCursor, SouthWestCursor, NorthEastCursor, NorthWestCursor, ZoomCursor, SelectionCursor,
        TargetCursor, CursorCount
    };

    // Textures of the selection marks and markers, in the order they are loaded.
    enum SelectionImage {
        SelectionSquareImage, SelectionCrossImage, SelectionDocImage, SelectionPicImage,
        LithologyIndicatorImage, SelectionXImage, PlacesImage, SelectionImageCount
    };

    // What start-up read from the version file before creating the state.
    struct StartupValues
    {
        int versionMajor = 0;
        int versionMinor = 0;
        int versionBuild = 0;
        // Without a version file the cache store closes after every call.
        bool closeStoreAfterEachCall = true;
    };

    // One project time period, as the project's time-period list holds it.
    struct TimePeriod
    {
        int id = 0;
        QString name;
        QDate start;
        QDate end;
    };

    // Replaceable data-service calls. When one is set it answers instead of
    // the service (tests, and callers that have a list at hand). Without
    // stringValue the document code reads "the service knows nothing":
    // documents are then refused rather than opened under a wrong project.
    // Without databases the service's GetDatabases is asked.
    struct ServiceCalls
    {
        // A scalar query sent to the service; empty text when it fails.
        std::function<QString(const QString& sql)> stringValue;
        // Database id (decimal text) -> name of the databases a user may use.
        std::function<QMap<QString, QString>(const QString& userName, const QString& password)> databases;
        // The current project's time periods; without it, those the
        // project-data initialisation loaded.
        std::function<QList<TimePeriod>()> timePeriods;
        // A query's rows, each row's nValues columns joined by TAB; without
        // it, XUtility::GetContent.
        std::function<QStringList(const QString& sql, int nValues)> content;
        // Runs instead of the project-data initialisation (document tests
        // that have no service to load lists from).
        std::function<void()> projectData;
    };

    // The Web Mercator extent, in metres, that clamped view bounds keep to.
    static constexpr double kMercatorLimit = 20037508.0;
    // Interval of the service timer once the user is signed in.
    static constexpr int kServiceTimerInterval = 300000;
    // The cache store's table layout; another number in "VersionControl"
    // means the cache tables are rebuilt. Stored as signed decimal text.
    static constexpr quint32 kCacheMagicNumber = 0xB0B00100u;

    GAppData();
    explicit GAppData(const StartupValues& startup);
    ~GAppData() override;

    // Global data record of a document.
    void WriteGlobalData(QDataStream& out) override;
    void ReadGlobalData(QDataStream& in) override;
    void SetDefaultFolderStates() override;
    bool CheckDocumentAccess(const QString& path, const QString& userName, const QString& password);
    // A camera point of a document of version 1.03 or older (UTM zone 11
    // north, NAD 27, northing lowered by 3000000) in map coordinates; false,
    // with the point unchanged, when it cannot be converted. Safe to call from
    // any thread.
    static bool OldCameraPointToMap(double& x, double& y);

    // Loads every list the program looks up while working in the current
    // database and project, in one fixed sequence under the progress bar.
    void InitializeProjectData();
    // Makes the database and project current (signing the user in to another
    // database when needed) and loads the project data; when the user may not
    // use the database, nothing changes and a message says so.
    void SwitchProject(int databaseID, int projectID);

    // State services.
    bool CheckOnline();
    bool IsOnline() const { return online; }
    // <home>/Quillmere/, created when missing.
    static QString GetAppDataFolder();
    // Database id (decimal text) -> name; empty when the service cannot say.
    QMap<QString, QString> GetDatabases(const QString& userName, const QString& password);
    void UpdateViewScale();
    // The camera's parallel scale for zooming to one point (Zoom To and the
    // viewers' Go To buttons).
    double PointZoomScale() const;
    // The current project time period; false when the project has none.
    bool CurrentTimePeriod(TimePeriod* period);
    // World corners of the viewport; with clamp, each value is limited to the
    // Mercator extent and the result is false when one had to be.
    bool GetViewBounds(double& x0, double& y0, double& x1, double& y1, bool clamp);
    void WaitForThreads() override;
    void SetStopLoading(bool stop) override;
    void BeginClearingDocument() override;
    void DocumentCleared() override;
    void StartServiceTimer(int milliseconds);
    // Restarts the canvas update timer, single-shot, after delay milliseconds.
    void StartUpdateTimer(int delay);
    void TrimMapCache();
    // The groundwater levels of the current time period, when the project
    // has periods (none otherwise), under the wait cursor.
    void LoadCurrentPeriodLevels();

    ServiceCalls service;
    // What start-up read from the version file.
    StartupValues startupValues;

    // Handles published by the main window and the canvas (not owned).
    Mainform* mainWindow = nullptr;
    // The main window's progress widget.
    RetrieverProgress* progressWidget = nullptr;
    XStatusBarLabels* statusBarLabels = nullptr;
    // Re-renders the canvas after its docks were resized; owned.
    XUpdateTimer* updateTimer = nullptr;
    vtkCamera* camera = nullptr;
    vtkRenderer* renderer = nullptr;
    vtkRenderer* overlayRenderer = nullptr;
    vtkRenderWindow* renderWindow = nullptr;
    vtkRenderWindowInteractor* interactor = nullptr;

    // Sign-in state.
    QByteArray serviceUserName;
    QByteArray servicePassword;
    UserData* userData = nullptr;
    int currentTimePeriodID = 0;
    bool online = false;
    QString geocodingAccount[2];
    QList<int>* accessibleWellIDs = nullptr;
    QList<int>* accessibleStationIDs = nullptr;

    // Cache store and files.
    ObjectStore* cacheStore = nullptr;
    QDateTime dateOrigin;
    ZLithologySymbol* lithologySymbols = nullptr;
    XBitmapFont* labelFont = nullptr;
    QImage labelFontImage;
    QStringList temporaryFiles;
    QImage unknownImage;

    // Picking, highlighting and cursors.
    QString pickedFeatureID;
    VObject* pickedOwner = nullptr;
    vtkActor* highlightActor = nullptr;
    vtkActor* highlightActor2 = nullptr;
    QImage selectionImages[SelectionImageCount];
    double blinkLevel = 0.95;
    bool stopBlink = false;
    QTimer blinkTimer;
    int maxSelected = 500;
    bool featurePicked = false;
    bool dragging = false;
    double viewScaleX = 0.0;
    double viewScaleY = 1.0;
    // Null without a screen to show them on.
    QCursor* cursors[CursorCount] = {};

    // Document and application flags.
    QString globalDataVersion;
    QString fileSuffix = QStringLiteral("quill");
    int serviceTimerID = 0;
    bool closing = false;
    QString mostRecentPath;
    QString findWellText;
    QString findStationText;
    // Items whose queued tile requests the download threads drop; guarded by
    // withdrawnTileTargetsMutex, since those threads read it.
    QList<XItem*> withdrawnTileTargets;
    QMutex withdrawnTileTargetsMutex;
    bool renderEnabled = true;
    bool flying = false;
    double aerialFactor = 40.0;
    int soilStandardID = 12;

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

    // Server lookup lists and project tables, filled by InitializeProjectData.
    // Retrievers in the order the state builds them.
    DBUnitConversionTable m_DBUnitConversionTable;
    DBCoordinateSystemTable m_DBCoordinateSystemTable;
    DBMapTable m_DBMapTable;
    DBShapefileTable m_DBShapefileTable;
    // The project's server reports; the Report menu runs it. Its settings
    // are reportSettings.
    DBReportTable m_DBReportTable;
    DBTimePeriod m_DBTimePeriod;
    DBProject m_DBProject;
    DBAnalyteGroup m_DBAnalyteGroup;
    DBOpenStreetMapTable m_DBOpenStreetMapTable;
    DBGridTypeTable m_DBGridTypeTable;
    DBGWLByTimePeriodData m_DBGWLByTimePeriodData;
    // Server table name -> last-update text: what every cached list is
    // judged against.
    DBGetMappedList m_DBTableStatusList;
    DBGetMappedListWithSymbol m_DBAccessModeListX;
    DBGetMappedList m_DBHorizontalDatumList;
    DBGetMappedList m_DBVerticalDatumList;
    DBGetMappedList m_DBOrganizationList;
    DBGetMappedList m_DBWellProductionMethodList;
    DBGetMappedList m_DBReferenceFileTypeList;
    DBGetMappedList m_DBWellAliasSourceList;
    DBGetMappedList m_DBSWStationAliasSourceList;
    DBGetMappedList m_DBAnalysisTypeList;
    DBGetMappedList m_DBGWBasinList;
    DBGetMappedList m_DBWellOwnerList;
    DBGetMappedListWithSymbol m_DBWellStatusList;
    DBGetMappedList m_DBWellActivityList;
    DBGetMappedListWithSymbol m_DBWellSiteUseList;
    DBGetMappedListWithSymbol m_DBWellSiteTypeList;
    DBGetMappedListWithSymbol m_DBMeasurementFrequencyList;
    DBGetMappedList m_DBCountyList;
    DBGetMappedList m_DBQualifierList;
    DBGetMappedList m_DBQualifierNameList;
    DBGetMappedList m_DBWQUnitList2;
    DBGetMappedList m_DBWQStandardList;
    DBGetMappedList m_DBSoilStandardList;
    DBGetMappedList m_DBSpeedUnitList;
    DBGetMappedList m_DBLengthUnitList;
    DBGetMappedList m_DBVolumeUnitList;
    DBGetMappedList m_DBFlowUnitList;
    DBGetMappedList m_DBAnalyteUnitList;
    DBGetMappedList m_DBAnalyteList;
    DBGetMappedList m_DBAnalyteIDUnitNameList;
    DBGetMappedList m_DBAnalyteID_SoilUnitNameList;
    DBGetMappedList m_DBAnalyteID_AirUnitNameList;
    DBGetMappedList m_DBAGCYIDList;
    DBGetMappedList m_DBAGCYXREFIDList;
    DBGetMappedListWithSymbol m_DBStationTypeList;
    DBGetMappedListWithSymbol m_DBStationGroupList2;
    DBGetMappedListWithSymbol m_DBSymbolList1;
    DBGetMappedList m_DBFlowMeasurementTypeList;
    DBGetMappedList m_DBXYMethodList;
    DBGetMappedList m_MeasurementMethodList;
    DBGetMappedList m_DBManagementZoneList;
    DBGetMappedList m_DBGeophysicalLogTypeList;
    // EnviroStor lookups: no key and no cache, fetched at every initialisation.
    DBGetMappedList m_DBEnviroStorConfirmedList;
    DBGetMappedList m_DBEnviroStorPotentialList;
    DBGetMappedList m_DBEnviroStorMediaList;

    // One lookup list of the initialisation: its member, the cache key's
    // list part, SQL, server tables and use-cache flag.
    struct LookupList
    {
        DBGetMappedList* list;
        bool symbols;
        QString key; // empty: no key and no cache store
        QString sql;
        QStringList tables;
        bool useCache;
    };
    // Rows 1 to 44 of the initialisation, in loading order, for the current
    // project.
    QList<LookupList> LookupLists();

public slots:
    void WellCollectionNameChanged(QString oldName, QString newName);
    void SWStationCollectionNameChanged(QString oldName, QString newName);
    void blink();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // Configures and runs one lookup list; steps the progress when asked.
    void RunLookupList(const LookupList& entry, bool step);
    void StepProgress();
    QString StringValue(const QString& sql);
    QStringList Content(const QString& sql, int nValues);
    void OpenCacheStore(bool closeAfterEachCall);
    void BuildCursors();
    bool DisplayToWorld(double displayX, double displayY, double& worldX, double& worldY) const;

    std::function<XServiceContext()> m_previousServiceContext;
    RetrieverContext::Provider m_previousRetrieverContext;
    RecordDefaults::Provider m_previousRecordDefaults;
    XProgressDialog::Factory m_previousProgressDialogs;
    std::function<XChartContext()> m_previousChartContext;
    // The open document's raster rows, as data objects reach them.
    DocumentRows m_documentRows;
    XDocumentRows* m_previousDocumentRows = nullptr;
};

// The application state, set by its constructor.
extern GAppData* gAppData;
