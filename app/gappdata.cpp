#include "app/gappdata.h"

#include "app/xqprogressdialog.h"
#include "charts/xchartcontext.h"
#include "service/reportcreator.h"

#include "app/preferencesdata.h"
#include "app/userdata.h"
#include "map/xbitmapfont.h"
#include "app/xupdatetimer.h"
#include "app/zlithologysymbol.h"
#include "data/xhostidentity.h"
#include "service/xservicecontext.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "store/objectstore.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QStorageInfo>

GAppData* gAppData = nullptr;

namespace {
// Every table of the cache that a change of its layout empties. "VersionControl"
// (which holds the number) and "tempRasters" are never dropped.
const char* const kCacheTables[] = {"Objects", "GWL", "GWQ", "GWP", "FLOW", "SWQ", "WeatherData", "Maps", "Rasters"};

QString LoginName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    return name.left(1024);
}

struct CursorImage
{
    const char* path;
    int x, y; // hot spot; -1, -1: the middle of the image
};

const CursorImage kCursorImages[GAppData::CursorCount] = {
    {":/images/hand.png", 5, 1},
    {":/images/grab_on_cursor.png", -1, -1},
    {":/images/grab_off_cursor.png", -1, -1},
    {":/images/southarrow.png", 15, 27},
    {":/images/northarrow.png", 15, 4},
    {":/images/eastarrow.png", 27, 15},
    {":/images/westarrow.png", 4, 15},
    {":/images/southeastarrow.png", 25, 26},
    {":/images/southwestarrow.png", 6, 26},
    {":/images/northeastarrow.png", 25, 5},
    {":/images/northwestarrow.png", 6, 5},
    {":/images/zoom.png", 4, 4},
    {":/images/selection.png", 4, 4},
    {":/images/target.png", 15, 15},
};

const char* const kSelectionImages[GAppData::SelectionImageCount] = {
    ":/images/SelectionSquare.png", ":/images/SelectionCross.png", ":/images/SelectionDoc.png",
    ":/images/SelectionPic.png", ":/images/LithologyIndicator.png", ":/images/SelectionX.png",
    ":/images/myplaces.png"};
} // namespace

GAppData::GAppData() : GAppData(StartupValues()) {}

GAppData::GAppData(const StartupValues& startup) : startupValues(startup)
{
    // Set first, so code called from the rest of the constructor may use it.
    gAppData = this;
    XDocumentState::Install(this);
    m_previousDocumentRows = XDocumentRows::Install(&m_documentRows);
    pickedOwner = nullptr;
    serviceTimerID = 0;
    stopBlink = false;
    unknownImage = QImage(QStringLiteral(":/images/unknown.png"));

    lithologySymbols = new ZLithologySymbol;

    // The service account is a pair of settings, never part of the code.
    serviceUserName = XSettings::Value(QStringLiteral("Service/UserName")).toString().toLatin1();
    servicePassword = XSettings::Value(QStringLiteral("Service/Password")).toString().toLatin1();
    userData = new UserData;
    dateOrigin = QDateTime(QDate(1900, 1, 1), QTime(0, 0, 0));
    SetDefaultFolderStates();

    OpenCacheStore(startup.closeStoreAfterEachCall);

    BuildCursors();

    appVersion = QStringLiteral("%1.%2%3")
                     .arg(startup.versionMajor, 0, 10)
                     .arg(startup.versionMinor, 0, 10)
                     .arg(startup.versionBuild, 0, 10);
    GetAppDataFolder();

    hostName = XHostIdentity::HostName();
    hardwareAddress = XHostIdentity::HardwareAddress();
    systemUserName = LoginName();

    labelFont = new XBitmapFont(QStringLiteral("calibri"), 20);
    labelFontImage = QImage(QStringLiteral(":/fonts/calibri20_0.png"));
    for (int i = 0; i < SelectionImageCount; ++i)
        selectionImages[i] = QImage(QString::fromLatin1(kSelectionImages[i]));

    updateTimer = new XUpdateTimer(this);

    connect(&blinkTimer, &QTimer::timeout, this, &GAppData::blink);
    blinkTimer.setInterval(1000);
    blinkTimer.setSingleShot(false);
    blinkTimer.start();
    blinkLevel = 0.95;

    // The service helpers read the account, user and database from here, so
    // a sign-in or project switch takes effect at their next call. The client
    // and retry rule stay those of the provider installed before.
    m_previousServiceContext = XServiceContext::SetProvider([this] {
        XServiceContext context =
            m_previousServiceContext ? m_previousServiceContext() : XServiceContext::Defaults();
        context.serviceUserName = serviceUserName;
        context.servicePassword = servicePassword;
        context.databaseName = databaseName;
        context.userID = userData ? userData->userID : 0;
        context.password = userData ? userData->password : QString();
        context.hostName = hostName;
        context.hardwareAddress = hardwareAddress;
        return context;
    });
    // The retrievers take the same account from the service context and keep
    // their records in this state's cache store.
    m_previousRetrieverContext = RetrieverContext::SetProvider([this] {
        RetrieverContext context =
            m_previousRetrieverContext ? m_previousRetrieverContext() : RetrieverContext::Defaults();
        context.cacheStore = cacheStore;
        context.projectID = userData ? userData->projectID : 0;
        context.tableStatus = m_DBTableStatusList.idToName;
        if (progressWidget)
            context.progress = progressWidget;
        context.nonDetectOption = gPreferencesData.NonDetectOption;
        context.setBusy = [this](bool busy) { documentBusy = busy; };
        return context;
    });
    // New site records take the user's default chart symbols.
    m_previousRecordDefaults = RecordDefaults::SetProvider([] {
        RecordDefaults defaults;
        defaults.wellEfficiencySymbol = gPreferencesData.WESymbolID;
        defaults.groundwaterLevelSymbol = gPreferencesData.GWLSymbolID;
        defaults.groundwaterParameterSymbol = gPreferencesData.GWQSymbolID;
        defaults.streamFlowSymbol = gPreferencesData.SFSymbolID;
        defaults.effluentSymbol = gPreferencesData.EFSymbolID;
        defaults.surfaceWaterQualitySymbol = gPreferencesData.SWQSymbolID;
        defaults.timeSeriesSymbol = gPreferencesData.TimeSeriesSymbolID;
        defaults.groundwaterLevelSymbolSize = gPreferencesData.GWLSymbolSizeID;
        defaults.streamFlowSymbolSize = gPreferencesData.SFSymbolSizeID;
        return defaults;
    });
    // Downloads and file lists show their progress in a dialog; reports go
    // to a folder of their own and are deleted when the program ends.
    m_previousProgressDialogs = XProgressDialog::SetFactory(&XQProgressDialog::Make);
    ReportCreator::SetReportFolder(GetAppDataFolder() + QStringLiteral("Reports"));
    ReportCreator::SetTemporaryFileSink([this](const QString& path) {
        if (!temporaryFiles.contains(path))
            temporaryFiles.append(path);
    });
    m_DBReportTable.settings = &reportSettings;
    // The charts store picked levels in the current period's list and read
    // that period's bounds.
    m_previousChartContext = XChartContext::SetProvider([this] {
        XChartContext context;
        context.levelsByTimePeriod = &m_DBGWLByTimePeriodData;
        context.currentTimePeriod = [this](double* start, double* end) {
            for (const ZTimePeriod& period : m_DBTimePeriod.timePeriods) {
                if (period.TimePeriodID == currentTimePeriodID) {
                    *start = period.StartValue;
                    *end = period.EndValue;
                    return true;
                }
            }
            return false;
        };
        return context;
    });
}

GAppData::~GAppData()
{
    XChartContext::SetProvider(m_previousChartContext);
    ReportCreator::SetTemporaryFileSink(nullptr);
    XProgressDialog::SetFactory(m_previousProgressDialogs);
    // The conversions must not ask lists that go with this state.
    XUtility::SetCoordinateSystemLookup({}, {});
    RecordDefaults::SetProvider(m_previousRecordDefaults);
    RetrieverContext::SetProvider(m_previousRetrieverContext);
    XServiceContext::SetProvider(m_previousServiceContext);
    blinkTimer.stop();
    delete userData;
    userData = nullptr;
    delete accessibleWellIDs;
    accessibleWellIDs = nullptr;
    delete accessibleStationIDs;
    accessibleStationIDs = nullptr;
    highlightActor = nullptr;
    highlightActor2 = nullptr;
    delete labelFont;
    labelFont = nullptr;
    delete cacheStore;
    cacheStore = nullptr;
    for (QCursor*& cursor : cursors) {
        delete cursor;
        cursor = nullptr;
    }
    delete lithologySymbols;
    lithologySymbols = nullptr;
    if (XDocumentRows::Installed() == &m_documentRows)
        XDocumentRows::Install(m_previousDocumentRows);
    if (XDocumentState::Installed() == this)
        XDocumentState::Install(nullptr);
    if (gAppData == this)
        gAppData = nullptr;
}

namespace {
bool IsOnLocalDisk(const QString& path)
{
    // SQLite's write-ahead log shares an index in memory between the
    // connections of a file; over a network file system that is not safe.
    const QByteArray type = QStorageInfo(QFileInfo(path).absolutePath()).fileSystemType().toLower();
    if (type.isEmpty())
        return false;
    for (const char* remote : {"nfs", "cifs", "smb", "fuse", "9p", "afs", "ceph", "glusterfs", "lustre", "davfs"}) {
        if (type.startsWith(remote))
            return false;
    }
    return true;
}
} // namespace

void GAppData::OpenCacheStore(bool closeAfterEachCall)
{
    const QString path = GetAppDataFolder() + QStringLiteral("QMXCache");
    cacheStore = new ObjectStore(path);
    cacheStore->SetCloseAfterEachCall(closeAfterEachCall);
    // On a local disk the cache keeps a write-ahead log: a commit appends to
    // the log and syncs it once, instead of writing a rollback journal and
    // the file itself, and a crash or a power cut keeps every transaction
    // that was committed (the connection's full sync stays on). Elsewhere the
    // rollback journal stays. Documents keep the journal their format needs.
    if (IsOnLocalDisk(path))
        cacheStore->Exec(QStringLiteral("PRAGMA journal_mode = WAL;"));
    // The tables and the layout mark are made in one transaction, synced once.
    ObjectStore::Batch batch(*cacheStore);
    for (const char* table : {"GWL", "GWQ", "GWP", "FLOW", "SWQ", "WeatherData", "Maps", "Rasters"}) {
        const QString name = QString::fromLatin1(table);
        if (!cacheStore->TableExists(name))
            cacheStore->CreateTable(name);
    }

    const QString versionTable = QStringLiteral("VersionControl");
    const QString magicKey = QStringLiteral("Magic Number");
    QString text;
    if (!cacheStore->ReadValue(text, magicKey, QStringLiteral("Data"), versionTable))
        text.clear();
    bool ok = false;
    int number = text.trimmed().toInt(&ok, 10);
    if (!ok)
        number = 0;
    const int expected = int(kCacheMagicNumber);
    if (number == expected) {
        batch.Commit();
        return;
    }
    // Blobs written under another layout cannot be read back: start afresh.
    for (const char* table : kCacheTables) {
        const QString name = QString::fromLatin1(table);
        if (cacheStore->TableExists(name))
            cacheStore->DropTable(name);
    }
    for (const char* table : kCacheTables)
        cacheStore->CreateTable(QString::fromLatin1(table));
    cacheStore->WriteText(QString::number(expected), magicKey, versionTable);
    batch.Commit();
}

void GAppData::BuildCursors()
{
    // Cursors need a screen; a program without one (tests, tools) has none.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    for (int i = 0; i < CursorCount; ++i) {
        const QPixmap pixmap(QString::fromLatin1(kCursorImages[i].path));
        if (kCursorImages[i].x < 0)
            cursors[i] = new QCursor(pixmap);
        else
            cursors[i] = new QCursor(pixmap, kCursorImages[i].x, kCursorImages[i].y);
    }
}
