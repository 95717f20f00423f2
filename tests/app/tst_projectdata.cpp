// Project data initialisation against the local data service, started on a
// free loopback port with a temporary demo database: every list loads cold,
// a warm start asks the service only for what is never cached, a change of
// a server table refetches exactly the lists on it, a failed fetch keeps the
// previous entries, and switching project or database (also by opening a
// document) replaces every project-bound list. The lookup-list retrievers'
// own edge cases run against the same service with SQL of their own.
#include "app/gappdata.h"
#include "app/userdata.h"
#include "data/xserviceoutage.h"
#include "data/xutility.h"
#include "service/xutility_service.h"
#include "qmxsqlite.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/dbgetlist.h"
#include "service/dbgetmappedlist.h"
#include "service/dbgetmappedlistwithsymbol.h"
#include "service/dbgetsimplemappedlist.h"
#include "service/dbgwlbytimeperioddata.h"
#include "service/xservicecontext.h"
#include "service/xserviceprefetch.h"
#include "store/filemenu.h"
#include "store/objectstore.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

namespace {
// The real client, counting every request it sends by operation, keeping the
// SQL of the list requests, and failing the requests a test names (before
// they are sent).
class CountingClient : public DataServiceClient
{
public:
    using DataServiceClient::DataServiceClient;
    QMap<QString, int> counts;
    QStringList listSql;
    QSet<QString> failOperations;
    QStringList failSql; // list requests whose SQL contains one of these fail

    bool Matches(const QString& sql) const
    {
        for (const QString& part : failSql) {
            if (sql.contains(part))
                return true;
        }
        return false;
    }
    void Reset()
    {
        counts.clear();
        listSql.clear();
    }
    int Total() const
    {
        int n = 0;
        for (int c : counts)
            n += c;
        return n;
    }

    template <class Send>
    Outcome Counted(const QString& operation, const QString& sql, Send send)
    {
        ++counts[operation];
        if (!sql.isEmpty())
            listSql << sql;
        if (failOperations.contains(operation) || (!sql.isEmpty() && Matches(sql)))
            return Outcome::Failed;
        return send();
    }

    using Account = DataServiceAccount;
#define QMX_COUNTED(Op, Sql, Params, ...)                                                            \
    Outcome Op Params override                                                                       \
    {                                                                                                \
        return Counted(QStringLiteral(#Op), Sql, [&] { return DataServiceClient::Op(__VA_ARGS__); }); \
    }
    QMX_COUNTED(getContent, QString(), (const Account& a, const QByteArray& c, int n, QStringList* r), a, c, n, r)
    QMX_COUNTED(getContentClearCode, QString(), (const Account& a, const QByteArray& c, int n, QStringList* r), a, c,
                n, r)
    QMX_COUNTED(ExecuteNonQuery3UTF, QString(), (const Account& a, const QByteArray& c, ExecutionResult* r), a, c, r)
    QMX_COUNTED(removeFile, QString(), (const Account& a, const QString& f), a, f)
    QMX_COUNTED(GetGeocodingAccountData, QString(), (const QByteArray& c, QStringList* v), c, v)
    QMX_COUNTED(GetDatabases, QString(), (const QByteArray& c, QStringList* v), c, v)
    QMX_COUNTED(StoreRunTimeLog, QString(), (const Account& a, const QString& m), a, m)
    QMX_COUNTED(StoreRunTimeLogEx, QString(), (const Account& a, const QString& m, const QString& h, const QString& i),
                a, m, h, i)
    QMX_COUNTED(GetNumberofGWLRecords, QString(), (const Account& a, int w, int* n), a, w, n)
    QMX_COUNTED(GetGWLRecordsGZip, QString(), (const Account& a, int w, int s, int z, QByteArray* p), a, w, s, z, p)
    QMX_COUNTED(GetNumberofGWPRecords, QString(), (const Account& a, int w, int* n), a, w, n)
    QMX_COUNTED(GetGWPRecordsGZip2, QString(), (const Account& a, int w, int s, int z, QByteArray* p), a, w, s, z, p)
    QMX_COUNTED(GetNumberofGWQRecords, QString(), (const Account& a, int w, int an, int* n), a, w, an, n)
    QMX_COUNTED(GetGWQRecordsGZip2, QString(), (const Account& a, int w, int an, int s, int z, QByteArray* p), a, w,
                an, s, z, p)
    QMX_COUNTED(GetClimateTimeSeriesGZip, QString(), (const Account& a, int st, int d, int s, int z, QByteArray* p),
                a, st, d, s, z, p)
    QMX_COUNTED(GetGeoTrackerGWLRecords4GZip, QString(), (const Account& a, int w, int s, int z, QByteArray* p), a,
                w, s, z, p)
    QMX_COUNTED(GetNumberOfGeoTrackerGWQRecords3, QString(), (const Account& a, int w, const QString& an, int* n), a,
                w, an, n)
    QMX_COUNTED(GetGeoTrackerGWQRecords3GZip, QString(),
                (const Account& a, int w, const QString& an, int s, int z, QByteArray* p), a, w, an, s, z, p)
    QMX_COUNTED(GetNumberofGWLByTimePeriodRecords, QString(), (const Account& a, int t, int* n), a, t, n)
    QMX_COUNTED(GetGWLByTimePeriodRecords, QString(),
                (const Account& a, int t, int s, int z, QVector<TimePeriodLevel>* l), a, t, s, z, l)
    QMX_COUNTED(StoreGWLByTimePeriod, QString(), (const Account& a, int t, int w, float g, double e, bool* r), a, t,
                w, g, e, r)
    QMX_COUNTED(DeleteGWLByTimePeriod, QString(), (const Account& a, int t, int w, bool* r), a, t, w, r)
    QMX_COUNTED(GetList, QString(), (const Account& a, const QString& s1, const QString& s2, QStringList* v), a, s1,
                s2, v)
    QMX_COUNTED(GetMappedList2GZip, sql, (const Account& a, const QString& sql, QByteArray* p), a, sql, p)
    QMX_COUNTED(GetMappedListwithSymbolGZip, sql, (const Account& a, const QString& sql, QByteArray* p), a, sql, p)
    QMX_COUNTED(GetMappedListGZip, QString(), (const Account& a, const QString& s1, const QString& s2, QByteArray* p),
                a, s1, s2, p)
    QMX_COUNTED(getAnalyteGroups, QString(), (const Account& a, int s, int z, QVector<AnalyteGroupItem>* r), a, s, z,
                r)
    QMX_COUNTED(GetNumberofCoordinateSystems, QString(), (const Account& a, int* n), a, n)
    QMX_COUNTED(getCoordinateSystems, QString(), (const Account& a, int s, int z, QVector<CoordinateSystemItem>* r),
                a, s, z, r)
    QMX_COUNTED(GetNumberofAerialPhotos, QString(), (const Account& a, int pr, int* n), a, pr, n)
    QMX_COUNTED(getAerialPhotos2, QString(), (const Account& a, int pr, int s, int z, QVector<AerialPhotoItem>* r),
                a, pr, s, z, r)
    QMX_COUNTED(GetBaseMapRecords, QString(), (const Account& a, int pr, int n, QVector<BaseMapItem>* r), a, pr, n,
                r)
    QMX_COUNTED(GetNumberOfProjects, QString(), (const Account& a, int* n), a, n)
    QMX_COUNTED(GetProjects, QString(), (const Account& a, QVector<ProjectItem>* r), a, r)
    QMX_COUNTED(GetNumberofShapefiles, QString(), (const Account& a, int pr, int* n), a, pr, n)
    QMX_COUNTED(getShapefiles3, QString(), (const Account& a, int pr, int s, int z, QVector<ShapefileItem>* r), a,
                pr, s, z, r)
    QMX_COUNTED(GetNumberofTimePeriods, QString(), (const Account& a, int pr, int* n), a, pr, n)
    QMX_COUNTED(GetTimePeriods, QString(), (const Account& a, int pr, int s, int z, QVector<TimePeriodItem>* r), a,
                pr, s, z, r)
    QMX_COUNTED(getReports, QString(), (const Account& a, int pr, int s, int z, QVector<ReportItem>* r), a, pr, s,
                z, r)
#undef QMX_COUNTED
};

// The operations the Parts fetch at every initialisation, cache or not.
const QSet<QString>& AlwaysAsked()
{
    static const QSet<QString> operations = {
        QStringLiteral("GetMappedList2GZip"), // the table-status list, rows 20, 24, 42-44
        QStringLiteral("getContent"), QStringLiteral("getContentClearCode"), // unit conversions, grid types
        QStringLiteral("GetGeocodingAccountData"), QStringLiteral("GetNumberOfProjects"), QStringLiteral("GetProjects"),
        QStringLiteral("GetNumberofAerialPhotos"), QStringLiteral("getAerialPhotos2"),
        QStringLiteral("GetNumberofGWLByTimePeriodRecords"), QStringLiteral("GetGWLByTimePeriodRecords"),
        QStringLiteral("StoreRunTimeLogEx"), QStringLiteral("StoreRunTimeLog"),
        QStringLiteral("getReports")}; // the report list is never cached
    return operations;
}
} // namespace

class TestProjectData : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void coldLoadsEveryList();
    void warmAsksOnlyWhatIsNeverCached();
    void warmStateEqualsCold();
    void tableChangeRefetchesItsListsOnly();
    void failedFetchKeepsPreviousEntries();
    void switchProjectReplacesProjectLists();
    void switchDatabase();
    void refusedDatabaseChangesNothing();
    void documentOpenLoadsItsProject();
    void serviceWriteBumpsItsRow();
    void mappedListEdgeCases_data();
    void mappedListEdgeCases();
    void symbolEntriesStayParallel();
    void plainAndPagedLists();
    void alwaysFetchedListsKeepAnEntryThatHoldsThem();
    void unreachableServiceFailsAtOnce();

private:
    // Waits until the clock has passed the second of the last cache writes,
    // so a server change made now is newer than every cached entry.
    void NextSecond();
    void InitializeCounted();
    qmxtest::SqliteFile ServiceFile() const { return qmxtest::SqliteFile(m_server.DatabasePath()); }

    QTemporaryDir m_dir;
    qmxtest::DataService m_server;
    QByteArray m_endpoint;
    std::unique_ptr<CountingClient> m_client;
    std::unique_ptr<GAppData> m_app;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
};

void TestProjectData::initTestCase()
{
    QMX_START_DATASERVICE(m_server);
    m_endpoint = m_server.Endpoint();
    m_client.reset(new CountingClient(m_endpoint));
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get());
    m_retrievers = std::make_unique<qmxtest::Retrievers>();
    m_app.reset(new GAppData);
    UserData* user = m_app->userData;
    user->userID = 2;
    user->userName = QStringLiteral("demo");
    user->password = QStringLiteral("quillmere-demo");
    user->databaseID = 1;
    user->projectID = 1;
    m_app->databaseName = "Quillmere";
}

void TestProjectData::cleanupTestCase()
{
    m_app.reset();
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.Stop();
}

void TestProjectData::NextSecond()
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentSecsSinceEpoch() > now, 5000);
}

void TestProjectData::InitializeCounted()
{
    m_client->Reset();
    m_app->InitializeProjectData();
}

void TestProjectData::coldLoadsEveryList()
{
    InitializeCounted();
    GAppData& app = *m_app;
    QVERIFY(app.m_DBTableStatusList.idToName.contains(QStringLiteral("Organization")));
    for (const GAppData::LookupList& entry : app.LookupLists()) {
        QVERIFY2(entry.list->status == 5, qPrintable(entry.key + entry.sql));
        QVERIFY2(!entry.list->names.isEmpty(), qPrintable(entry.key + entry.sql));
        QCOMPARE(entry.list->ids.size(), entry.list->names.size());
        if (entry.symbols) {
            auto* symbols = static_cast<DBGetMappedListWithSymbol*>(entry.list);
            QCOMPARE(symbols->symbols.size(), symbols->names.size());
            for (const QImage& image : symbols->symbols)
                QVERIFY(!image.isNull());
            // A fetched symbol list answers the unknown id.
            QCOMPARE(symbols->idToName.value(QStringLiteral("-1")), QStringLiteral("Unknown"));
            QVERIFY(!symbols->ids.contains(QStringLiteral("-1")));
        }
    }
    // Reply order is the SQL's order.
    QStringList datums = app.m_DBHorizontalDatumList.names;
    QCOMPARE(datums, (QStringList{"NAR-C", "NAS-C", "WGE"}));
    QCOMPARE(app.m_DBCountyList.names.first(), QStringLiteral("Colusa, CA"));
    QCOMPARE(app.m_DBGeophysicalLogTypeList.names.first(), QStringLiteral("Gamma ray [API]"));
    // The measurement methods end with "All".
    QCOMPARE(app.m_MeasurementMethodList.names.last(), QStringLiteral("All"));
    QCOMPARE(app.m_MeasurementMethodList.ids.last(), QStringLiteral("0"));
    QCOMPARE(app.m_MeasurementMethodList.nameToId.value(QStringLiteral("All")), QStringLiteral("0"));
    QCOMPARE(app.m_DBEnviroStorMediaList.idToName.value(QStringLiteral("GW")), QStringLiteral("Groundwater"));

    QCOMPARE(app.m_DBCoordinateSystemTable.status, 5);
    // The demo's six, NAD27 geographic, the Landsat scenes' UTM zone and the precipitation grids' polar grid.
    QCOMPARE(app.m_DBCoordinateSystemTable.systems.size(), 9);
    QCOMPARE(app.m_DBProject.status, 5);
    QCOMPARE(app.m_DBProject.Projects.size(), 2);
    const ZProject* salinas = app.m_DBProject.GetProject(2);
    QVERIFY(salinas);
    QCOMPARE(salinas->Name, QStringLiteral("Salinas Valley Basin"));
    QVERIFY(salinas->xmin < salinas->xmax && salinas->xmin < -1.3e7 && salinas->xmin > -1.4e7);
    QCOMPARE(salinas->XMin2, salinas->xmin);
    QVERIFY(!app.m_DBProject.GetProject(99));

    QCOMPARE(app.m_DBTimePeriod.status, 5);
    // Two seasons a year from 1960 to 2023, in the order of their starts.
    QCOMPARE(app.m_DBTimePeriod.timePeriods.size(), 128);
    QCOMPARE(app.m_DBTimePeriod.timePeriods.first().Name, QStringLiteral("Spring 1960"));
    QCOMPARE(app.m_DBTimePeriod.timePeriods.first().Start, QDateTime(QDate(1960, 3, 1), QTime(0, 0)));
    QCOMPARE(app.m_DBTimePeriod.timePeriods.last().Name, QStringLiteral("Fall 2023"));
    QVERIFY(app.m_DBTimePeriod.IndexOfTimePeriod(app.currentTimePeriodID) >= 0);
    QCOMPARE(app.m_DBGWLByTimePeriodData.status, 5);

    QCOMPARE(app.m_DBShapefileTable.status, 5);
    QCOMPARE(app.m_DBShapefileTable.shapefiles.size(), 36);
    const ShapefileData& boundary = app.m_DBShapefileTable.shapefiles.first();
    QCOMPARE(boundary.Name, QStringLiteral("Sacramento Valley boundary"));
    // The stored name is the files' stem, which the layers add their suffixes to.
    QCOMPARE(boundary.Path, QStringLiteral("shapefiles/shape_1"));
    QCOMPARE(boundary.StoredFilename, QStringLiteral("shape_1"));
    QVERIFY(QFileInfo::exists(QDir(m_server.FilesFolder()).filePath(boundary.Path + QStringLiteral(".shp"))));
    QCOMPARE(boundary.Red, 255);
    QCOMPARE(boundary.Green, 0);
    QCOMPARE(boundary.FileDateTime, QDateTime(QDate(2022, 11, 10), QTime(8, 30, 15, 250)));
    QCOMPARE(app.m_DBShapefileTable.shapefiles.at(1).Green, 255);

    QCOMPARE(app.m_DBOpenStreetMapTable.status, 5);
    QCOMPARE(app.m_DBOpenStreetMapTable.BaseMaps.size(), 2);
    QCOMPARE(app.m_DBOpenStreetMapTable.BaseMaps.first().name, QStringLiteral("Demo Streets"));
    QCOMPARE(app.m_DBOpenStreetMapTable.BaseMaps.first().DefaultOn, 1);

    // The second photo lies in the system with a false easting and northing.
    QCOMPARE(app.m_DBMapTable.status, 5);
    QCOMPARE(app.m_DBMapTable.photos.size(), 3);
    const AerialPhotoData& offset = app.m_DBMapTable.photos.at(1);
    QCOMPARE(offset.CoordinateSystemId, 4);
    QVERIFY(offset.XLL > 560000 && offset.XLL < 660000);
    QVERIFY(offset.YLL > 4230000 && offset.YLL < 4420000);
    QCOMPARE(offset.Path, QStringLiteral("aerials/county/") + offset.Filename);
    QVERIFY(!offset.firstTileOfLevel.isEmpty());

    QCOMPARE(app.m_DBGridTypeTable.status, 5);
    // Two project grids, three monthly grids, two climate-model grids,
    // three rectilinear model grids and three precipitation grids.
    QCOMPARE(app.m_DBGridTypeTable.names.size(), 13);
    // In name order: the climate-model grids come first, then the
    // precipitation grids.
    QCOMPARE(app.m_DBGridTypeTable.names.first(), QStringLiteral("CMIP6 ACCESS-CM2 daily precipitation"));
    QCOMPARE(app.m_DBGridTypeTable.names.at(2), QStringLiteral("NEXRAD Stage IV precipitation (6-hourly)"));
    QCOMPARE(app.m_DBGridTypeTable.names.at(5), QStringLiteral("Sacramento Valley groundwater elevation"));
    const GridTypeRecord rain = app.m_DBGridTypeTable.gridTypes.at(6);
    QVERIFY(rain.Description.isEmpty());
    QCOMPARE(rain.cellsize, 4000.0); // the columns after an empty one keep their places
    QCOMPARE(rain.unitid, 93); // inches
    QCOMPARE(app.m_DBGridTypeTable.dataTypeNames.value(QStringLiteral("4")), QStringLiteral("Precipitation"));

    QCOMPARE(app.m_DBAnalyteGroup.status, 5);
    QCOMPARE(app.m_DBAnalyteGroup.names.size(), 6);
    QCOMPARE(app.m_DBUnitConversionTable.GetConversionFactor(85, 86), 0.3048);
    QCOMPARE(app.m_DBUnitConversionTable.GetConversionFactor(30, 31), 1233.48184);
    QCOMPARE(app.m_DBUnitConversionTable.GetConversionFactor(97, 85), 3.0);
    QCOMPARE(app.m_DBUnitConversionTable.GetConversionFactor(43, 40), 1.54722865);
    QCOMPARE(app.m_DBUnitConversionTable.GetConversionFactor(40, 43), -1.0); // no inverse lookup
}

void TestProjectData::warmAsksOnlyWhatIsNeverCached()
{
    GAppData& app = *m_app;
    const QStringList organizations = app.m_DBOrganizationList.names;
    const QStringList statuses = app.m_DBWellStatusList.names;
    const int groups = app.m_DBAnalyteGroup.names.size();
    InitializeCounted();
    // Only the table-status list and the lists the initialisation always
    // fetches (units of rows 20 and 24, the three EnviroStor lists).
    QCOMPARE(m_client->counts.value(QStringLiteral("GetMappedList2GZip")), 6);
    QCOMPARE(m_client->listSql.first(), QStringLiteral("SELECT TableName, LastUpdate from TableStatus"));
    for (auto it = m_client->counts.constBegin(); it != m_client->counts.constEnd(); ++it)
        QVERIFY2(AlwaysAsked().contains(it.key()), qPrintable(it.key()));
    // The analyte groups' and base maps' counts go as SQL: not asked either;
    // the stations the user may see are asked each time, and so is the
    // number of the project's reports (the report list is never cached).
    QCOMPARE(m_client->counts.value(QStringLiteral("getContent")) + m_client->counts.value(QStringLiteral("getContentClearCode")), 5);
    // Asked ahead of their steps, never more than the steps ask: every reply
    // that came ahead was read by its step.
    const XServicePrefetch::Counts ahead = XServicePrefetch::LastTally();
    QCOMPARE(ahead.read, ahead.asked);
    QCOMPARE(ahead.read + ahead.sentByOwner, m_client->Total());

    for (const GAppData::LookupList& entry : app.LookupLists())
        QVERIFY2(entry.list->status == 5, qPrintable(entry.key));
    QCOMPARE(app.m_DBOrganizationList.names, organizations);
    QCOMPARE(app.m_DBWellStatusList.names, statuses);
    QCOMPARE(app.m_DBWellStatusList.symbols.size(), statuses.size());
    // Read from the cache, a symbol list does not hold the unknown id.
    QVERIFY(!app.m_DBWellStatusList.idToName.contains(QStringLiteral("-1")));
    QCOMPARE(app.m_MeasurementMethodList.names.last(), QStringLiteral("All"));
    QCOMPARE(app.m_MeasurementMethodList.names.count(QStringLiteral("All")), 1);
    QCOMPARE(app.m_DBAnalyteGroup.names.size(), groups);
    QCOMPARE(app.m_DBShapefileTable.shapefiles.size(), 36);
    QCOMPARE(app.m_DBTimePeriod.timePeriods.size(), 128);
    QCOMPARE(app.m_DBOpenStreetMapTable.BaseMaps.size(), 2);
    QCOMPARE(app.m_DBCoordinateSystemTable.systems.size(), 9);
}

// Everything an initialisation leaves for the rest of the program, as text,
// list by list; a symbol list's pictures by their pixels. The unknown id a
// fetched symbol list answers is left out: the cache does not keep it.
static QStringList ProjectState(GAppData& app)
{
    QStringList state;
    auto pairs = [](const QMap<QString, QString>& map) {
        QStringList out;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            out << it.key() + QLatin1Char('=') + it.value();
        return out.join(QLatin1Char('|'));
    };
    for (const GAppData::LookupList& entry : app.LookupLists()) {
        DBGetMappedList* list = entry.list;
        QMap<QString, QString> idToName = list->idToName;
        QMap<QString, QString> nameToId = list->nameToId;
        if (entry.symbols) {
            idToName.remove(QStringLiteral("-1"));
            if (nameToId.value(QStringLiteral("Unknown")) == QLatin1String("-1"))
                nameToId.remove(QStringLiteral("Unknown"));
        }
        state << entry.key + entry.sql + QStringLiteral(": status ") + QString::number(list->status)
              << QStringLiteral("names ") + list->names.join(QLatin1Char('|'))
              << QStringLiteral("ids ") + list->ids.join(QLatin1Char('|'))
              << QStringLiteral("idToName ") + pairs(idToName) << QStringLiteral("nameToId ") + pairs(nameToId);
        if (entry.symbols) {
            for (const QImage& image : static_cast<DBGetMappedListWithSymbol*>(list)->symbols) {
                const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
                state << QStringLiteral("symbol %1x%2 ").arg(pixels.width()).arg(pixels.height())
                             + QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(pixels.constBits()),
                                                              int(pixels.sizeInBytes()))
                                                       .toHex()
                                                       .left(4096));
            }
        }
    }
    for (const CoordinateSystemRecord& c : app.m_DBCoordinateSystemTable.systems)
        state << QStringLiteral("system %1 %2 %3 %4 %5 %6 %7 %8")
                     .arg(c.CoordinateSystemId)
                     .arg(c.ProjectionID)
                     .arg(c.DatumID)
                     .arg(c.ZoneNumber)
                     .arg(c.FalseEasting, 0, 'g', 17)
                     .arg(c.FalseNorthing, 0, 'g', 17)
                     .arg(c.Hemisphere, c.Description);
    for (const GWLByTimePeriodRecord& r : app.m_DBGWLByTimePeriodData.records)
        state << QStringLiteral("level %1 %2 %3 %4")
                     .arg(r.WellID)
                     .arg(r.TimePeriodID)
                     .arg(r.GWLElevation, 0, 'g', 17)
                     .arg(r.GWLDateTime, 0, 'g', 17);
    for (const ZTimePeriod& p : app.m_DBTimePeriod.timePeriods)
        state << QStringLiteral("period %1 ").arg(p.TimePeriodID) + p.Name + p.Start.toString(Qt::ISODateWithMs)
                     + p.End.toString(Qt::ISODateWithMs);
    for (const ShapefileData& f : app.m_DBShapefileTable.shapefiles)
        state << QStringLiteral("shapefile ") + f.Name + f.Path + f.FileDateTime.toString(Qt::ISODateWithMs);
    // Read from the cache, the analyte groups come in GUID order, fetched in
    // reply order: the same groups either way.
    QStringList groups = app.m_DBAnalyteGroup.names;
    groups.sort();
    state << QStringLiteral("analyte groups ") + groups.join(QLatin1Char('|'))
          << QStringLiteral("grid types ") + app.m_DBGridTypeTable.names.join(QLatin1Char('|'))
          << QStringLiteral("photos %1, base maps %2, projects %3")
                 .arg(app.m_DBMapTable.photos.size())
                 .arg(app.m_DBOpenStreetMapTable.BaseMaps.size())
                 .arg(app.m_DBProject.Projects.size())
          << QStringLiteral("conversion 85-86 %1").arg(app.m_DBUnitConversionTable.GetConversionFactor(85, 86), 0, 'g', 17)
          << QStringLiteral("stations ")
                 + (app.accessibleStationIDs ? QString::number(app.accessibleStationIDs->size()) : QStringLiteral("none"));
    return state;
}

void TestProjectData::warmStateEqualsCold()
{
    GAppData& app = *m_app;
    // Cold: nothing cached.
    for (const QString& table : {QStringLiteral("Objects"), dataRetriever::OwnerTable(), dataRetriever::StampTable()})
        if (app.cacheStore->TableExists(table))
            QVERIFY(app.cacheStore->DropTable(table));
    InitializeCounted();
    QVERIFY(m_client->counts.value(QStringLiteral("GetMappedList2GZip")) > 30);
    const QStringList cold = ProjectState(app);
    // Warm, in the same state object and in a new one (a new start of the
    // program on the same cache).
    InitializeCounted();
    QCOMPARE(m_client->counts.value(QStringLiteral("GetMappedList2GZip")), 6);
    const QStringList warm = ProjectState(app);
    QStringList started;
    {
        GAppData fresh;
        *fresh.userData = *app.userData;
        fresh.databaseName = app.databaseName;
        fresh.InitializeProjectData();
        started = ProjectState(fresh);
    }
    gAppData = &app; // the state of the other tests again
    QCOMPARE(warm.size(), cold.size());
    for (int i = 0; i < cold.size(); ++i) {
        QCOMPARE(warm.at(i), cold.at(i));
        QCOMPARE(started.at(i), cold.at(i));
    }
}

void TestProjectData::tableChangeRefetchesItsListsOnly()
{
    NextSecond();
    QVERIFY(
        ServiceFile().Exec("UPDATE Organization SET Name = 'Quillmere Water Agency (QWA)' WHERE OrganizationID = 1; "
                           "INSERT INTO ProjectShapefile (ProjectID, ShapefileID) VALUES (1, 3);"));
    InitializeCounted();
    GAppData& app = *m_app;
    // The two lists on Organization, besides the six always fetched.
    QCOMPARE(m_client->counts.value(QStringLiteral("GetMappedList2GZip")), 8);
    QVERIFY(m_client->listSql.contains(app.LookupLists().at(3).sql));
    QVERIFY(m_client->listSql.contains(app.LookupLists().at(10).sql));
    QCOMPARE(m_client->counts.value(QStringLiteral("GetMappedListwithSymbolGZip")), 0);
    QVERIFY(app.m_DBOrganizationList.names.contains(QStringLiteral("Quillmere Water Agency (QWA)")));
    // ProjectShapefile changed: the shapefile list, and nothing of the others.
    QCOMPARE(m_client->counts.value(QStringLiteral("getShapefiles3")), 1);
    QCOMPARE(app.m_DBShapefileTable.shapefiles.size(), 37);
    QCOMPARE(m_client->counts.value(QStringLiteral("GetTimePeriods")), 0);
    QCOMPARE(m_client->counts.value(QStringLiteral("getCoordinateSystems")), 0);
    QCOMPARE(m_client->counts.value(QStringLiteral("GetBaseMapRecords")), 0);
}

void TestProjectData::failedFetchKeepsPreviousEntries()
{
    GAppData& app = *m_app;
    const QStringList organizations = app.m_DBOrganizationList.names;
    const QStringList lengths = app.m_DBLengthUnitList.names;
    const int photos = app.m_DBMapTable.photos.size();
    NextSecond();
    QVERIFY(
        ServiceFile().Exec("UPDATE Organization SET Name = 'Private well owner' WHERE OrganizationID = 6; "
                           "UPDATE MeasurementMethod SET Name = 'Steel tape, chalked' WHERE MeasurementMethodID = 1"));
    const QStringList methods = app.m_MeasurementMethodList.names;
    m_client->failSql = QStringList{QStringLiteral("Organization"), QStringLiteral("MeasurementMethod")};
    m_client->failOperations = {QStringLiteral("getAerialPhotos2")};
    const QString lengthSql = app.LookupLists().at(23).sql;
    InitializeCounted();
    m_client->failSql.clear();
    m_client->failOperations.clear();
    QCOMPARE(app.m_MeasurementMethodList.names.count(QStringLiteral("All")), 1);

    QCOMPARE(app.m_DBOrganizationList.names, organizations);
    QCOMPARE(app.m_DBOrganizationList.nameToId.value(organizations.first()), app.m_DBOrganizationList.ids.first());
    QCOMPARE(app.m_DBWellOwnerList.status, 4);
    QVERIFY(!app.m_DBWellOwnerList.names.isEmpty());
    QCOMPARE(app.m_DBMapTable.status, 4);
    QCOMPARE(app.m_DBMapTable.photos.size(), photos);
    // A failure the service answered is not asked again.
    QCOMPARE(m_client->counts.value(QStringLiteral("getAerialPhotos2")), 1);
    // The rest of the initialisation went on.
    QCOMPARE(app.m_DBLengthUnitList.status, 5);
    QCOMPARE(app.m_DBLengthUnitList.names, lengths);
    QVERIFY(m_client->listSql.contains(lengthSql));
    QCOMPARE(app.m_DBAnalyteGroup.status, 5);
    // The kept measurement methods end with one "All", as before.
    QCOMPARE(app.m_MeasurementMethodList.status, 4);
    QCOMPARE(app.m_MeasurementMethodList.names, methods);
    QCOMPARE(app.m_MeasurementMethodList.names.count(QStringLiteral("All")), 1);

    // Once the service answers again, the changes arrive.
    InitializeCounted();
    QCOMPARE(app.m_DBOrganizationList.status, 5);
    QVERIFY(app.m_DBOrganizationList.names.contains(QStringLiteral("Private well owner")));
    QVERIFY(app.m_MeasurementMethodList.names.contains(QStringLiteral("Steel tape, chalked")));
    QCOMPARE(app.m_MeasurementMethodList.names.last(), QStringLiteral("All"));
    QCOMPARE(app.m_MeasurementMethodList.names.count(QStringLiteral("All")), 1);
}

void TestProjectData::switchProjectReplacesProjectLists()
{
    GAppData& app = *m_app;
    const QStringList aliasSources = app.m_DBWellAliasSourceList.names;
    const QStringList organizations = app.m_DBOrganizationList.names;
    m_client->Reset();
    app.SwitchProject(1, 2);
    QCOMPARE(app.userData->projectID, 2);
    QCOMPARE(app.userData->databaseID, 1);
    QVERIFY(m_client->Total() > 0);
    QCOMPARE(app.m_DBWellAliasSourceList.status, 5);
    QCOMPARE(app.m_DBWellAliasSourceList.names, (QStringList{"Agency ID", "CASGEM ID", "State well number"}));
    QVERIFY(app.m_DBWellAliasSourceList.names != aliasSources);
    QCOMPARE(app.m_DBWellAliasSourceList.cacheKey, QStringLiteral("Quillmere_m_DBWellAliasSourceList_2"));
    QCOMPARE(app.m_DBTimePeriod.timePeriods.size(), 128);
    for (const ZTimePeriod& period : app.m_DBTimePeriod.timePeriods)
        QVERIFY2(period.Name.contains(QLatin1String("season")), qPrintable(period.Name));
    QVERIFY(app.m_DBTimePeriod.IndexOfTimePeriod(app.currentTimePeriodID) >= 0);
    for (const GWLByTimePeriodRecord& level : app.m_DBGWLByTimePeriodData.records)
        QCOMPARE(level.TimePeriodID, app.currentTimePeriodID);
    QCOMPARE(app.m_DBShapefileTable.shapefiles.size(), 1);
    QCOMPARE(app.m_DBShapefileTable.shapefiles.first().Name, QStringLiteral("Salinas Valley boundary"));
    QCOMPARE(app.m_DBOpenStreetMapTable.BaseMaps.size(), 3);
    QCOMPARE(app.m_DBOpenStreetMapTable.BaseMaps.first().name, QStringLiteral("Demo Hydrography"));
    QCOMPARE(app.m_DBMapTable.photos.size(), 2);
    QVERIFY(app.m_DBMapTable.photos.first().Name.startsWith(QLatin1String("Salinas")));
    QCOMPARE(app.m_DBGridTypeTable.names,
             (QStringList{"Salinas Valley groundwater elevation", "Salinas Valley PRISM precipitation"}));
    // Database-wide lists stay what they were.
    QCOMPARE(app.m_DBOrganizationList.names, organizations);

    // Back to the first project: its lists again, from the cache.
    m_client->Reset();
    app.SwitchProject(1, 1);
    QCOMPARE(app.m_DBWellAliasSourceList.names, aliasSources);
    QCOMPARE(app.m_DBShapefileTable.shapefiles.size(), 37);
    QCOMPARE(m_client->counts.value(QStringLiteral("getShapefiles3")), 0);
    QCOMPARE(app.m_DBTimePeriod.timePeriods.first().Name, QStringLiteral("Spring 1960"));
}

void TestProjectData::switchDatabase()
{
    GAppData& app = *m_app;
    m_client->Reset();
    app.SwitchProject(2, 1);
    QCOMPARE(app.databaseName, QByteArray("SierraFoothills"));
    QCOMPARE(app.userData->databaseID, 2);
    QCOMPARE(app.userData->userID, 1); // the same person is user 1 there
    QCOMPARE(app.userData->fullName, QStringLiteral("Dana Whitfield"));
    // The analyst's rights the demo gives him there too.
    QCOMPARE(app.userData->roleIDs, (QList<int>{2, 11, 14, 16, 19, 20, 21}));
    QCOMPARE(app.m_DBOrganizationList.cacheKey, QStringLiteral("SierraFoothills_m_DBOrganizationList"));
    // Nothing cached under the other database is used.
    QVERIFY(m_client->counts.value(QStringLiteral("GetMappedListwithSymbolGZip")) >= 8);
    QCOMPARE(app.m_DBProject.Projects.size(), 1);
    QCOMPARE(app.m_DBProject.Projects.first().Name, QStringLiteral("Yuba River Foothills"));
    QCOMPARE(app.m_DBShapefileTable.shapefiles.size(), 2);
    QVERIFY(app.m_DBShapefileTable.shapefiles.first().Name.startsWith(QLatin1String("Yuba River")));
    QVERIFY(app.m_DBMapTable.photos.first().Name.startsWith(QLatin1String("Yuba River")));
    QVERIFY(!app.m_DBOrganizationList.names.contains(QStringLiteral("Quillmere Water Agency (QWA)")));
    QVERIFY(!app.m_DBOrganizationList.names.contains(QStringLiteral("Private well owner")));
    for (const GAppData::LookupList& entry : app.LookupLists())
        QVERIFY2(entry.list->status == 5, qPrintable(entry.key));

    app.SwitchProject(1, 1);
    QCOMPARE(app.databaseName, QByteArray("Quillmere"));
    QCOMPARE(app.userData->userID, 2);
    QVERIFY(app.m_DBOrganizationList.names.contains(QStringLiteral("Quillmere Water Agency (QWA)")));
}

void TestProjectData::refusedDatabaseChangesNothing()
{
    GAppData& app = *m_app;
    qmxtest::MessageCapture messages;
    const QStringList organizations = app.m_DBOrganizationList.names;
    m_client->Reset();
    app.SwitchProject(3, 1); // geotracker3 has no users
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("The user may not access the selected database. \n\n")});
    QCOMPARE(app.userData->databaseID, 1);
    QCOMPARE(app.userData->userID, 2);
    QCOMPARE(app.databaseName, QByteArray("Quillmere"));
    QCOMPARE(m_client->counts.value(QStringLiteral("GetMappedList2GZip")), 0);
    QCOMPARE(app.m_DBOrganizationList.names, organizations);
}

void TestProjectData::documentOpenLoadsItsProject()
{
    GAppData& app = *m_app;
    app.userData->projectID = 2;
    QByteArray record;
    {
        QDataStream out(&record, QIODevice::WriteOnly);
        out.setVersion(12);
        app.WriteGlobalData(out);
    }
    app.userData->projectID = 1;
    app.service.stringValue = [](const QString& sql) { return XUtility::GetStringValue(sql); };
    m_client->Reset();
    QDataStream in(record);
    in.setVersion(12);
    app.ReadGlobalData(in);
    app.service.stringValue = nullptr;
    QVERIFY(app.documentAccessGranted);
    QCOMPARE(app.userData->projectID, 2);
    QCOMPARE(m_client->counts.value(QStringLiteral("GetMappedList2GZip")), 6);
    QCOMPARE(app.m_DBShapefileTable.shapefiles.first().Name, QStringLiteral("Salinas Valley boundary"));
    QCOMPARE(app.m_DBWellAliasSourceList.cacheKey, QStringLiteral("Quillmere_m_DBWellAliasSourceList_2"));
    QVERIFY(app.m_DBTimePeriod.IndexOfTimePeriod(app.currentTimePeriodID) >= 0);
}

void TestProjectData::serviceWriteBumpsItsRow()
{
    // A picked level stored through the service moves its table's row.
    const QByteArray sql = "SELECT LastUpdate FROM TableStatus WHERE TableName = 'GWLByTimePeriod'";
    const QString before = ServiceFile().Text(sql);
    QVERIFY(!before.isEmpty());
    NextSecond();
    const QDateTime stored = QDateTime::currentDateTime();
    DBGWLByTimePeriodData levels;
    levels.timePeriodId = 1;
    const double ms = double(QDateTime(QDate(1900, 1, 1), QTime(0, 0)).msecsTo(QDateTime(QDate(2020, 4, 15), QTime(9, 0))));
    QVERIFY(levels.StoreRecord(7, 101.5f, ms));
    const QDateTime after = QDateTime::fromString(ServiceFile().Text(sql), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QVERIFY2(after.isValid(), qPrintable(ServiceFile().Text(sql)));
    QVERIFY(after >= stored.addSecs(-1));
    QVERIFY(after <= QDateTime::currentDateTime().addSecs(1));
    QVERIFY(after > QDateTime::fromString(before, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void TestProjectData::mappedListEdgeCases_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("sameName");
    QTest::addColumn<QString>("itsId");
    QTest::newRow("no rows") << QStringLiteral("select OrganizationID, Name from Organization where OrganizationID < 0")
                             << QStringList() << QStringList() << QString() << QString();
    // Two rows with one name: both listed, the later id in the map.
    QTest::newRow("repeated name")
        << QStringLiteral("select WellAliasSourceID, 'Same name' from WellAliasSource where WellAliasSourceID < 3 "
                          "order by WellAliasSourceID")
        << QStringList{"Same name", "Same name"} << QStringList{"1", "2"} << QStringLiteral("Same name")
        << QStringLiteral("2");
    QTest::newRow("trimmed") << QStringLiteral("select StateID, '  ' + Abbreviation + ' ' from State where StateID = 1")
                             << QStringList{"CA"} << QStringList{"1"} << QStringLiteral("CA") << QStringLiteral("1");
}

void TestProjectData::mappedListEdgeCases()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    QFETCH(QStringList, ids);
    QFETCH(QString, sameName);
    QFETCH(QString, itsId);
    ObjectStore cache(m_dir.filePath(QStringLiteral("edge-cache")));
    DBGetMappedList list;
    list.sql = sql;
    list.cache = &cache;
    list.cacheKey = QStringLiteral("Quillmere_edge_") + QString::fromLatin1(QTest::currentDataTag());
    list.tables << QStringLiteral("Organization");
    QSignalSpy ends(&list, &dataRetriever::actionEnds);
    list.run(true);
    QCOMPARE(list.status, 5);
    QCOMPARE(ends.count(), 1);
    QCOMPARE(list.names, names);
    QCOMPARE(list.ids, ids);
    if (!sameName.isEmpty())
        QCOMPARE(list.nameToId.value(sameName), itsId);
    // Written to the cache, empty or not, and read back the same.
    m_client->Reset();
    DBGetMappedList again;
    again.sql = sql;
    again.cache = &cache;
    again.cacheKey = list.cacheKey;
    again.tables = list.tables;
    again.run(true);
    QCOMPARE(again.status, 5);
    QCOMPARE(m_client->Total(), 0);
    QCOMPARE(again.names, names);
    QCOMPARE(again.idToName, list.idToName);
}

void TestProjectData::symbolEntriesStayParallel()
{
    // The third column names a picture, a file that is no picture, and a
    // missing file: every entry keeps its place.
    DBGetMappedListWithSymbol list;
    list.sql = QStringLiteral("select StateID, Name, case StateID when 1 then 'symbols/well_active.bmp' when 2 then "
                              "'shapefiles/shape_1.prj' else 'symbols/none.bmp' end from State order by StateID");
    list.run();
    QCOMPARE(list.status, 5);
    QCOMPARE(list.names, (QStringList{"California", "Nevada", "Oregon"}));
    QCOMPARE(list.symbols.size(), 3);
    QVERIFY(!list.symbols.at(0).isNull());
    QCOMPARE(list.symbols.at(0).size(), QSize(16, 16));
    QVERIFY(list.symbols.at(1).isNull());
    QVERIFY(list.symbols.at(2).isNull());

    // A symbol list's cached entry of the older format is fetched again.
    ObjectStore cache(m_dir.filePath(QStringLiteral("symbol-cache")));
    list.cache = &cache;
    list.cacheKey = QStringLiteral("Quillmere_symbols");
    list.tables << QStringLiteral("State");
    list.saveToCache();
    QByteArray blob;
    {
        QDataStream out(&blob, QIODevice::WriteOnly);
        out.setVersion(12);
        out << QStringLiteral("1.0") << QDateTime::currentDateTime() << list.names << list.ids;
    }
    QVERIFY(cache.WriteBlob(list.cacheKey, blob, QStringLiteral("Objects")));
    m_client->Reset();
    list.run();
    QCOMPARE(list.status, 5);
    QCOMPARE(m_client->counts.value(QStringLiteral("GetMappedListwithSymbolGZip")), 1);
    QCOMPARE(list.symbols.size(), 3);
    m_client->Reset();
    list.run();
    QCOMPARE(m_client->Total(), 0);
    QCOMPARE(list.symbols.size(), 3);
    QVERIFY(!list.symbols.at(0).isNull());
}

void TestProjectData::plainAndPagedLists()
{
    DBGetList values;
    values.sql1 = QStringLiteral("select Name from County where StateID = 1 order by Name");
    values.sql2 = QStringLiteral("select count(*) from County where StateID = 1");
    values.run();
    QCOMPARE(values.status, 5);
    QCOMPARE(values.result.size(), 8);
    QCOMPARE(values.result.first(), QStringLiteral("Colusa"));

    m_client->Reset();
    DBGetList none;
    none.sql1 = QStringLiteral("select Name from County where StateID = 99");
    none.sql2 = QStringLiteral("Select 1");
    none.run();
    QCOMPARE(none.status, 5);
    QVERIFY(none.result.isEmpty());
    QCOMPARE(m_client->counts.value(QStringLiteral("GetList")), 1);

    // The second text limits the page.
    DBGetSimpleMappedList page;
    page.sql1 = QStringLiteral("select CountyID, Name from County order by CountyID");
    page.sql2 = QStringLiteral("SELECT 3");
    page.run();
    QCOMPARE(page.status, 5);
    QCOMPARE(page.names, (QStringList{"Yolo", "Colusa", "Sacramento"}));
    QCOMPARE(page.ids, (QStringList{"1", "2", "3"}));

    // A refused statement is a failure, not an empty list, and is not sent
    // again: the service would refuse it again.
    m_client->Reset();
    DBGetList broken;
    broken.sql1 = QStringLiteral("select Name from NoSuchTable");
    broken.sql2 = QStringLiteral("Select 1");
    broken.run();
    QCOMPARE(broken.status, 4);
    QCOMPARE(m_client->counts.value(QStringLiteral("GetList")), 1);
}

// The lengths (row 24) are fetched at every initialisation; their cache
// entry is written when what came differs from what it holds, and left as it
// is otherwise.
void TestProjectData::alwaysFetchedListsKeepAnEntryThatHoldsThem()
{
    GAppData& app = *m_app;
    const QString key = QStringLiteral("Quillmere_m_DBLengthUnitList");
    auto written = [&] {
        QString time;
        app.cacheStore->ReadValue(time, key, QStringLiteral("t"), QStringLiteral("Objects"));
        return time;
    };
    auto cached = [&] {
        DBGetMappedList list;
        list.cacheKey = key;
        list.cache = app.cacheStore;
        list.loadFromCache();
        return list.names;
    };
    InitializeCounted();
    const QString before = written();
    QVERIFY(!before.isEmpty());
    QCOMPARE(cached(), app.m_DBLengthUnitList.names);
    NextSecond();
    InitializeCounted();
    QCOMPARE(m_client->counts.value(QStringLiteral("GetMappedList2GZip")), 6);
    QCOMPARE(written(), before);
    QCOMPARE(app.m_DBLengthUnitList.status, 5);
    QCOMPARE(cached(), app.m_DBLengthUnitList.names);

    QVERIFY(ServiceFile().Exec("UPDATE Unit SET Abbreviation = 'inch' WHERE UnitID = 92;"));
    NextSecond();
    InitializeCounted();
    QVERIFY(app.m_DBLengthUnitList.names.contains(QStringLiteral("inch")));
    QVERIFY(written() > before);
    QCOMPARE(cached(), app.m_DBLengthUnitList.names);
}

// With the service gone, an initialisation, a project switch and a document
// open each end within seconds (not the minutes three tries a second apart
// per list would take), keep the lists they had, and tell the user once that
// the service cannot be reached. The pauses between tries are real here, as
// in the program; the bound is a generous ceiling, not a speed goal.
void TestProjectData::unreachableServiceFailsAtOnce()
{
    // A state of its own, on a service of its own that the test stops.
    m_app.reset();
    qmxtest::DataService server;
    QMX_START_DATASERVICE(server);
    DataServiceClient client(server.Endpoint());
    DataServiceClient dead(QByteArray("http://127.0.0.1:") + QByteArray::number(qmxtest::DeadPort())
                           + "/quillservices/dataservice2.asmx");
    DataServiceClient* current = &client;
    // The service started again later; declared before the state that calls it.
    qmxtest::DataService again;
    std::unique_ptr<DataServiceClient> live;
    struct Providers
    {
        XServiceContext::Provider service;
        RetrieverContext::Provider retrievers;
        ~Providers()
        {
            XServiceContext::SetProvider(service);
            RetrieverContext::SetProvider(retrievers);
        }
    } previous{XServiceContext::SetProvider([&current] {
                   XServiceContext context = XServiceContext::Defaults();
                   context.client = current;
                   return context;
               }),
               RetrieverContext::SetProvider([] { return RetrieverContext::Defaults(); })};
    GAppData app;
    app.userData->userID = 2;
    app.userData->userName = QStringLiteral("demo");
    app.userData->password = QStringLiteral("quillmere-demo");
    app.userData->databaseID = 1;
    app.userData->projectID = 1;
    app.databaseName = "Quillmere";
    app.service.stringValue = [](const QString& sql) { return XUtility::GetStringValue(sql); };
    qmxtest::MessageCapture capture;
    app.InitializeProjectData();
    QCOMPARE(app.m_DBOrganizationList.status, 5);
    QCOMPARE(app.m_DBShapefileTable.status, 5);
    QVERIFY(capture.Texts().isEmpty());
    const QStringList organizations = app.m_DBOrganizationList.names;
    const QStringList counties = app.m_DBCountyList.names;
    const QStringList statuses = app.m_DBWellStatusList.names;
    const QStringList media = app.m_DBEnviroStorMediaList.names;
    const int shapefiles = app.m_DBShapefileTable.shapefiles.size();
    const int periods = app.m_DBTimePeriod.timePeriods.size();
    const QString document = m_dir.filePath(QStringLiteral("unreachable.quill"));
    {
        FileMenu menu;
        QCOMPARE(menu.WriteDocument(document), 0);
    }
    server.Stop();
    // Its port could be some other test's by now: the calls go to one where
    // nothing listens, as they would to the stopped service.
    current = &dead;

    const QStringList once{XServiceOutage::Message()};
    auto timed = [&](const char* what, const std::function<void()>& work) {
        capture.Clear();
        QElapsedTimer timer;
        timer.start();
        work();
        const qint64 ms = timer.elapsed();
        qInfo("%s: %lld ms", what, ms);
        return ms;
    };
    qint64 ms = timed("project data initialisation with the service stopped", [&] { app.InitializeProjectData(); });
    QVERIFY2(ms < 20000, qPrintable(QString::number(ms)));
    QCOMPARE(capture.Texts(), once);
    QCOMPARE(app.m_DBOrganizationList.names, organizations);
    QCOMPARE(app.m_DBCountyList.names, counties);
    QCOMPARE(app.m_DBWellStatusList.names, statuses);
    QCOMPARE(app.m_DBEnviroStorMediaList.names, media);
    QCOMPARE(app.m_DBShapefileTable.shapefiles.size(), shapefiles);
    QCOMPARE(app.m_DBTimePeriod.timePeriods.size(), periods);
    QCOMPARE(app.m_MeasurementMethodList.names.count(QStringLiteral("All")), 1);

    ms = timed("project switch with the service stopped", [&] { app.SwitchProject(1, 2); });
    QVERIFY2(ms < 20000, qPrintable(QString::number(ms)));
    QCOMPARE(capture.Texts(), once);
    QCOMPARE(app.m_DBCountyList.names, counties);

    // Another database: the user cannot be looked up, which is no verdict on
    // his rights.
    ms = timed("database switch with the service stopped", [&] { app.SwitchProject(2, 1); });
    QVERIFY2(ms < 20000, qPrintable(QString::number(ms)));
    QCOMPARE(capture.Texts(), once);
    QCOMPARE(app.userData->databaseID, 1);

    // Neither can the user's right to the document be checked.
    ms = timed("document access check with the service stopped", [&] {
        QVERIFY(!app.CheckDocumentAccess(document, app.userData->userName, app.userData->password));
    });
    QVERIFY2(ms < 20000, qPrintable(QString::number(ms)));
    QCOMPARE(capture.Texts(), once);

    // The document's database cannot be named: refused, with the one message.
    ms = timed("document open with the service stopped", [&] {
        FileMenu menu;
        menu.OpenDocument(document);
    });
    QVERIFY2(ms < 20000, qPrintable(QString::number(ms)));
    QCOMPARE(capture.Texts(), once);
    QCOMPARE(app.m_DBCountyList.names, counties);

    // The next initialisation asks the service again: once it is back, the
    // lists load.
    QMX_START_DATASERVICE(again);
    live = std::make_unique<DataServiceClient>(again.Endpoint());
    current = live.get();
    ms = timed("project data initialisation with the service back", [&] { app.InitializeProjectData(); });
    QVERIFY(capture.Texts().isEmpty());
    QCOMPARE(app.m_DBOrganizationList.status, 5);
    QCOMPARE(app.m_DBCountyList.status, 5);
}

QMX_TEST_MAIN_CORE(TestProjectData)
#include "tst_projectdata.moc"
