// The shapefile exports of a well collection, read back with ogrinfo and the
// OGR library: the wells of the demo project as the local data service
// serves them (values checked against its database), values that are
// missing or odd, the projection file, replacing old files and failing
// without losing them, and the baselines as lines.
#include "charts/xchartcontext.h"
#include "layers/wells/wellshapefileexport.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "serviceuser.h"
#include "service/dataserviceclient.h"
#include "service/dbgwlbytimeperioddata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <memory>

namespace {

// Stands for a missing number. The checks expect it back exactly as it is, without unit
// conversion: a missing depth of a metric well must not come out as -999999 * 3.28084.
const double kNoData = -999999.0;

// Installs itself as the current wells state while it exists and puts the former one back when it
// goes. Instances therefore have to end in the reverse order of their creation, as nested locals
// do; a test's local state sits on top of the demo state if that is already loaded.
class TestState : public XWellsState
{
public:
    TestState()
    {
        // The key is (unit of the well, unit of the user) and the value is what a length is
        // multiplied by. A depth of 300 in unit 86 becomes 300 * 3.28084 = 984.252 in unit 85.
        unitConversion.insert(qMakePair(85, 86), 0.3048);
        unitConversion.insert(qMakePair(86, 85), 3.28084);
        m_previous = XWellsState::Install(this);
    }
    ~TestState() override { XWellsState::Install(m_previous); }

private:
    XWellsState* m_previous = nullptr;
};

// The water levels of the current period as the application hands them on.
class PeriodLevels
{
public:
    // The provider keeps only the pointer and builds a fresh context on each call, so the levels
    // must outlive this object.
    explicit PeriodLevels(DBGWLByTimePeriodData* levels)
    {
        m_previous = XChartContext::SetProvider([levels] {
            XChartContext context;
            context.levelsByTimePeriod = levels;
            return context;
        });
    }
    ~PeriodLevels() { XChartContext::SetProvider(m_previous); }

private:
    XChartContext::Provider m_previous;
};

// Rows of a query on a SQLite file, every value as text (NULL invalid).
QList<QVariantList> Query(const QString& file, const QString& sql)
{
    // A NULL column ends up as an invalid QVariant, whose text is empty. Demo() relies on this to
    // tell a NULL value from a row that does not exist.
    QList<QVariantList> rows;
    for (const QStringList& values : qmxtest::SqliteFile(file).TextRows(sql)) {
        QVariantList row;
        for (const QString& value : values)
            row << (value.isNull() ? QVariant() : QVariant(value));
        rows << row;
    }
    return rows;
}

// A shapefile as OGR reads it.
struct ReadBack
{
    // Stays false if GDAL cannot open the file, and also if the file does not hold exactly one
    // layer.
    bool opened = false;
    QString geometryType;
    QStringList fieldNames;
    QList<OGRFieldType> fieldTypes;
    QList<int> fieldWidths;
    QList<QVariantMap> features; // field name -> value, plus "x", "y" or "points"
    bool sameAsMapProjection = false;
};

// Copies everything the tests look at into Qt values before the dataset is closed, because the
// layer, its definition and its spatial reference belong to the dataset and end with it.
ReadBack Read(const QString& path)
{
    ReadBack back;
    // GDAL finds no driver before this call; repeating it for each file read does no harm.
    GDALAllRegister();
    GDALDataset* ds = static_cast<GDALDataset*>(
        GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    if (!ds)
        return back;
    back.opened = ds->GetLayerCount() == 1;
    OGRLayer* layer = ds->GetLayer(0);
    back.geometryType = QString::fromUtf8(OGRGeometryTypeToName(layer->GetGeomType()));
    OGRFeatureDefn* definition = layer->GetLayerDefn();
    for (int i = 0; i < definition->GetFieldCount(); ++i) {
        back.fieldNames << QString::fromUtf8(definition->GetFieldDefn(i)->GetNameRef());
        back.fieldTypes << definition->GetFieldDefn(i)->GetType();
        back.fieldWidths << definition->GetFieldDefn(i)->GetWidth();
    }
    if (const OGRSpatialReference* srs = layer->GetSpatialRef()) {
        // The exported projection is compared by meaning, not by its text, with the definition
        // GDAL itself holds for ESRI:54004.
        OGRSpatialReference mercator;
        mercator.SetFromUserInput("ESRI:54004");
        back.sameAsMapProjection = srs->IsSame(&mercator);
    }
    layer->ResetReading();
    // GetNextFeature hands each feature over to the caller, hence the DestroyFeature at the end of
    // the loop body. The geometry below still belongs to the feature, so its coordinates are
    // copied out first.
    while (OGRFeature* feature = layer->GetNextFeature()) {
        QVariantMap values;
        for (int i = 0; i < definition->GetFieldCount(); ++i) {
            const QString name = back.fieldNames.at(i);
            // Integers and reals keep their type so that the tests can compare numbers; a field of
            // another type is taken as OGR's text for it.
            switch (back.fieldTypes.at(i)) {
            case OFTInteger:
                values[name] = feature->GetFieldAsInteger(i);
                break;
            case OFTReal:
                values[name] = feature->GetFieldAsDouble(i);
                break;
            default:
                values[name] = QString::fromUtf8(feature->GetFieldAsString(i));
            }
        }
        const OGRGeometry* geometry = feature->GetGeometryRef();
        // wkbFlatten drops the Z and M variants of a type, so a point with a height would be read
        // here too. A feature without geometry simply gets no "x", "y" or "points".
        if (geometry && wkbFlatten(geometry->getGeometryType()) == wkbPoint) {
            values["x"] = geometry->toPoint()->getX();
            values["y"] = geometry->toPoint()->getY();
        } else if (geometry && wkbFlatten(geometry->getGeometryType()) == wkbLineString) {
            QVariantList points;
            const OGRLineString* line = geometry->toLineString();
            for (int i = 0; i < line->getNumPoints(); ++i)
                points << QPointF(line->getX(i), line->getY(i));
            values["points"] = points;
        }
        back.features << values;
        OGRFeature::DestroyFeature(feature);
    }
    GDALClose(ds);
    return back;
}

// An empty map means that the well is not in the file. A feature that is found cannot be empty,
// since it holds at least its WellID.
QVariantMap FeatureOf(const ReadBack& back, const QString& wellId)
{
    for (const QVariantMap& f : back.features)
        if (f.value("WellID").toString() == wellId)
            return f;
    return QVariantMap();
}

// ogrinfo's summary of the one layer of a shapefile.
QString OgrInfoSummary(const QString& path)
{
    QProcess ogrinfo;
    // Warnings go into the same text as the summary, so a failed check that prints the summary
    // shows them as well.
    ogrinfo.setProcessChannelMode(QProcess::MergedChannels);
    ogrinfo.start(QStringLiteral("ogrinfo"), {"-ro", "-al", "-so", path});
    // Covers a program that does not start, one that runs longer than 60 seconds and one that
    // reports an error. The empty text then fails the caller's first check.
    if (!ogrinfo.waitForFinished(60000) || ogrinfo.exitCode() != 0)
        return QString();
    return QString::fromUtf8(ogrinfo.readAll());
}

// Unreadable files give a fixed text instead of nothing, so a lost file differs from an empty one.
// Two lost files still compare equal, so check that one of them exists where that matters.
QByteArray Contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Hidden files and folders are listed too, so that temporary files left behind by an export show
// up in the comparison.
QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A well with a value in every field the tests vary. The map position follows from the id, so
// wells can be told apart by their geometry: id 2 lies at (2000, -1000.5). It is not the projected
// latitude and longitude, which only the demo wells check.
WellData Fixture(int id)
{
    WellData w;
    w.WellID = id;
    w.MapX = 1000.0 * id;
    w.MapY = -500.25 * id;
    w.Latitude = 38.5;
    w.Longitude = -121.75;
    w.Name = QStringLiteral("Well %1").arg(id);
    w.Owner = QStringLiteral("Owner");
    w.StatusID = 3;
    w.UseID = 2;
    w.TypeID = 5;
    w.IsShown = true;
    w.WellDepth = 300;
    w.MinPerforatedDepth = 120;
    w.MaxPerforatedDepth = 290;
    w.ReferencePointElevation = 101.5;
    w.GroundSurfaceElevation = 100;
    w.MetricLevel = 60;
    w.ThresholdLevel = 20;
    w.BaseOfAquiferElevation = -250;
    // The time of day is there to show that only the date part is exported.
    w.CompletionDate = QDateTime(QDate(1987, 6, 30), QTime(14, 45));
    w.BedrockEncountered = 2;
    return w;
}

// The map is keyed by the id as text, so adding a well with an id already present replaces the
// earlier one.
void Add(ZStationData& data, const WellData& w) { data.wellDataMap.insert(QString::number(w.WellID), w); }

} // namespace

// The rows of demoWells share one service and one set of loaded wells, while the other tests build
// their data by hand. Files go to the common folder m_dir under a name of their own, except where
// a test compares the whole folder and needs one to itself.
class TestWellShapefileExport : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void demoWells_data();
    void demoWells();
    void layerFieldsAndProjection();
    void valuesOfOneWell_data();
    void valuesOfOneWell();
    void allGroupsHidden();
    void replacesOldFiles();
    void readOnlyFolderKeepsOldFiles();
    void missingDriverOrFolderFails();
    void baselines();

private:
    // The demo wells 14, 22, 25 and 33 from the local data service, and the
    // levels of time period 1; started on first use.
    bool LoadDemo();
    QString Demo(const QString& sql);

    // Members are destroyed from the last to the first, so the client and all that was loaded
    // through it go before the service does. Keep this order.
    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<ZStationData> m_demo;
    std::unique_ptr<DBGWLByTimePeriodData> m_levels;
    // Once loaded, it stays the installed state until the test object ends or a test puts its own
    // on top.
    std::unique_ptr<TestState> m_demoState;
    QTemporaryDir m_dir;
};

void TestWellShapefileExport::init()
{
    QVERIFY(m_dir.isValid());
}

// The demo's default period, "Fall 2022", whose picked levels the export writes.
const int kPeriod = 6;

// Works in a fixed order: start the service, connect, sign in, install the state with its lookup
// names, then fetch the wells and the levels. Later rows find m_demo set and return at once, so
// the service is started for the first row only.
bool TestWellShapefileExport::LoadDemo()
{
    if (m_demo)
        return true;
    m_server.reset(new qmxtest::DataService);
    if (!m_server->Start()) {
        qWarning("%s", qPrintable(m_server->Output()));
        return false;
    }
    m_client.reset(new DataServiceClient(m_server->Endpoint()));
    // Lives to the end of this function, and so covers the loading of both the wells and the
    // levels.
    ServiceUser signedIn(m_client.get(), 2);
    m_demoState.reset(new TestState);
    // The lookup names as the database holds them.
    const char* const lists[][2] = {{"WellStatusID", "WellStatus"}, {"WellSiteUseID", "WellSiteUse"},
                                    {"WellSiteTypeID", "WellSiteType"}};
    // Entry i takes the names read from lists[i], so the two arrays must keep the same order.
    const int kinds[] = {XWellsState::StatusList, XWellsState::UseList, XWellsState::TypeList};
    for (int i = 0; i < 3; ++i)
        for (const QVariantList& row : Query(m_server->DatabasePath(), QStringLiteral("select %1, Name from %2 order by 1")
                                                                      .arg(lists[i][0], lists[i][1])))
            m_demoState->lookups[kinds[i]].Add(row.at(0).toString(), row.at(1).toString());
    m_demo.reset(new ZStationData);
    m_demo->wellIdList = QStringList{"14", "22", "25", "33"};
    // All four wells must have arrived; demoWells counts on four features in the file.
    if (!m_demo->LoadStationData(m_demo->wellIdList) || m_demo->wellDataMap.size() != 4)
        return false;
    // The export leaves out wells that are not shown, so each is switched on by hand.
    for (WellData& w : m_demo->wellDataMap)
        w.IsShown = true;
    m_levels.reset(new DBGWLByTimePeriodData);
    m_levels->timePeriodId = kPeriod;
    // Called directly, so the status and the records are ready on the next line.
    m_levels->run();
    return m_levels->status == dataRetriever::Done && !m_levels->records.empty();
}

// Gives the first column of the first row. A NULL there comes back as empty text and a query
// without rows as "(no row)"; demoWells treats the two differently, for example for a well without
// a level in the period.
QString TestWellShapefileExport::Demo(const QString& sql)
{
    const QList<QVariantList> rows = Query(m_server->DatabasePath(), sql);
    return rows.isEmpty() || rows.first().isEmpty() ? QStringLiteral("(no row)") : rows.first().first().toString();
}

// The factor is written out by hand so that the expected lengths do not come from the conversion
// table under test. Well 25 is stored in metres, so it needs 3.28084 for unit system 1 and 1 for
// system 2; well 33 is stored in feet and needs 0.3048 for system 2.
void TestWellShapefileExport::demoWells_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<double>("factor"); // the well's unit to the user's
    QTest::newRow("14 no bedrock or aquifer base, feet") << "14" << 1 << 1.0;
    QTest::newRow("22 no completion date, feet") << "22" << 1 << 1.0;
    QTest::newRow("25 metres, feet user") << "25" << 1 << 3.28084;
    QTest::newRow("25 metres, metric user") << "25" << 2 << 1.0;
    QTest::newRow("33 level in the period, metric user") << "33" << 2 << 0.3048;
}

// Each row exports all four wells, picks one feature out of the file and compares it with what SQL
// reads directly from the service's database, converted and rounded here independently of the
// export.
void TestWellShapefileExport::demoWells()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    QVERIFY(LoadDemo());
    QFETCH(QString, id);
    QFETCH(int, unitSystem);
    QFETCH(double, factor);
    // The demo state is shared by the rows, so the unit system has to be set anew for each.
    m_demoState->unitSystem = unitSystem;
    PeriodLevels levels(m_levels.get());
    const QString path = m_dir.filePath(QStringLiteral("demo.shp"));
    QVERIFY(WellShapefileExport::Write(*m_demo, path));
    const ReadBack back = Read(path);
    QVERIFY(back.opened);
    QCOMPARE(back.features.size(), 4);
    const QVariantMap f = FeatureOf(back, id);
    QVERIFY2(!f.isEmpty(), qPrintable(id));

    // Columns need the prefix w. or s., as the well and its site share some names. A NULL comes
    // back as empty text.
    const auto db = [&](const QString& column) {
        return Demo(QStringLiteral("select %1 from Well w join WellSite s on s.WellSiteID = w.WellSiteID "
                                   "where w.WellID = %2")
                        .arg(column, id));
    };
    // The expected length in the user's unit. The missing marker is returned before any
    // conversion. Otherwise the value is converted first and rounded afterwards, halves upwards;
    // negative decimals mean no rounding. With 2 decimals, 40.5039 gives floor(4050.39 + 0.5) /
    // 100 = 40.50.
    const auto length = [&](const QString& column, int decimals) {
        const QString stored = db(column);
        if (stored.isEmpty() || stored.toDouble() == kNoData)
            return kNoData;
        const double value = stored.toDouble() * factor;
        return decimals < 0 ? value : std::floor(value * std::pow(10.0, decimals) + 0.5) / std::pow(10.0, decimals);
    };
    const auto name = [&](const QString& table, const QString& column) {
        // The well's own code: the site carries some of these columns too.
        const QString code = db(QStringLiteral("w.") + column);
        // An empty code skips the query, which would otherwise end in "= " and not be valid SQL.
        const QString found =
            code.isEmpty() ? QString() : Demo(QStringLiteral("select Name from %1 where %2 = %3").arg(table, column, code));
        // A code the lookup list does not name exports no name.
        return found == QLatin1String("(no row)") ? QString() : found;
    };
    // The tolerance grows with the expected value: around 300 a difference of 0.0003 passes, while
    // for values below 1 it stays at 1e-6.
    const auto same = [](double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b)); };

    QCOMPARE(f.value("WellID").toString(), id);
    // A well added to the rows needs an alias of source 6 in the database: without one the
    // expected text would be "(no row)", whereas the export leaves the field empty.
    QCOMPARE(f.value("AliasID").toString(),
             Demo("select Alias from WellAlias where WellAliasSourceID = 6 and WellID = " + id));
    QCOMPARE(f.value("WellName").toString(), db("w.WellName"));
    QCOMPARE(f.value("Owner").toString(), db("w.Owner"));
    QCOMPARE(f.value("Status").toInt(), db("w.WellStatusID").toInt());
    QVERIFY(same(f.value("Latitude").toDouble(), db("s.Latitude").toDouble()));
    QVERIFY(same(f.value("Longitude").toDouble(), db("s.Longitude").toDouble()));
    QCOMPARE(f.value("NoData").toDouble(), kNoData);
    QCOMPARE(f.value("Unit").toString(), unitSystem == 2 ? QStringLiteral("[m]") : QStringLiteral("[ft]"));
    // Elevations of the surface, the reference point and the aquifer base are expected rounded to
    // 6 decimals; the depths and levels below are expected unrounded.
    QVERIFY(same(f.value("GS").toDouble(), length("w.GSElevation", 6)));
    QVERIFY(same(f.value("RP").toDouble(), length("w.RPElevation", 6)));
    QVERIFY(same(f.value("WellDepth").toDouble(), length("w.WellDepth", -1)));
    QVERIFY(same(f.value("MinSD").toDouble(), length("w.MinPerforatedDepth", -1)));
    QVERIFY(same(f.value("MaxSD").toDouble(), length("w.MaxPerforatedDepth", -1)));
    QVERIFY(same(f.value("Metric").toDouble(), length("w.MetricLevel", -1)));
    QVERIFY(same(f.value("Threshold").toDouble(), length("w.ThresholdLevel", -1)));
    // The first ten characters of the stored text are the date, the rest is the time. Completion
    // is written month first, as in 06/30/1987, but DateGWL further down starts with the year, as
    // in 2021/03/04. A well without a date gets the default 01/01/1800.
    const QString completion = db("w.CompletionDate");
    QCOMPARE(f.value("Completion").toString(),
             completion.isEmpty() ? QStringLiteral("01/01/1800")
                                  : QDate::fromString(completion.left(10), "yyyy-MM-dd").toString("MM/dd/yyyy"));
    const QString picked = QStringLiteral(" from GWLByTimePeriod where TimePeriodID = %1 and WellID = %2").arg(kPeriod).arg(id);
    const QString level = Demo(QStringLiteral("select GWLElevation") + picked);
    // Without a picked level in this period the number field holds the marker and the date is
    // blank.
    if (level == QLatin1String("(no row)")) {
        QCOMPARE(f.value("GWL").toDouble(), kNoData);
        QCOMPARE(f.value("DateGWL").toString(), QString());
    } else {
        // Levels are rounded to 2 decimals, after the conversion to the user's unit.
        QVERIFY(same(f.value("GWL").toDouble(), std::floor(level.toDouble() * factor * 100 + 0.5) / 100));
        const QString when = Demo(QStringLiteral("select GWLDateTime") + picked);
        QCOMPARE(f.value("DateGWL").toString(), QDate::fromString(when.left(10), "yyyy-MM-dd").toString("yyyy/MM/dd"));
        QVERIFY(when.startsWith(QLatin1String("2022-")));
    }
    QCOMPARE(f.value("WS_Status").toString(), name("WellStatus", "WellStatusID"));
    QCOMPARE(f.value("WS_Use").toString(), name("WellSiteUse", "WellSiteUseID"));
    QCOMPARE(f.value("WS_Type").toString(), name("WellSiteType", "WellSiteTypeID"));
    // Only the codes 0 and 2 have an answer of their own; 1, any other code and NULL all count as
    // unknown.
    const QString bedrock = db("s.BedrockEncountered");
    QCOMPARE(f.value("Bedrock").toString(), bedrock == "0" ? QStringLiteral("no")
                                            : bedrock == "2" ? QStringLiteral("yes")
                                                             : QStringLiteral("unknown"));
    QVERIFY(same(f.value("BOAElev").toDouble(), length("s.BOAElevation", 6)));

    // The geometry is the well's position in map units: back to degrees
    // through the projection file, it lands on the well's coordinates.
    OGRSpatialReference mercator;
    // Reads the projection from the exported .prj and not from a built-in definition, so the check
    // covers the geometry and the projection file together.
    QCOMPARE(mercator.SetFromUserInput(Contents(m_dir.filePath("demo.prj")).constData()), OGRERR_NONE);
    OGRSpatialReference wgs84;
    wgs84.SetWellKnownGeogCS("WGS84");
    // Without this GDAL 3 takes WGS84 coordinates as latitude first, and x and y would come out
    // swapped in the comparisons below.
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    mercator.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    std::unique_ptr<OGRCoordinateTransformation> toDegrees(OGRCreateCoordinateTransformation(&mercator, &wgs84));
    QVERIFY(toDegrees);
    double x = f.value("x").toDouble(), y = f.value("y").toDouble();
    QVERIFY(std::fabs(x) > 1e6); // metres, not degrees
    // Overwrites x and y with degrees. The 1e-6 degrees allowed below are roughly a tenth of a
    // metre on the ground.
    QVERIFY(toDegrees->Transform(1, &x, &y));
    QVERIFY2(std::fabs(x - db("s.Longitude").toDouble()) < 1e-6, qPrintable(QString::number(x, 'f', 9)));
    QVERIFY2(std::fabs(y - db("s.Latitude").toDouble()) < 1e-6, qPrintable(QString::number(y, 'f', 9)));
}

void TestWellShapefileExport::layerFieldsAndProjection()
{
    QMX_REQUIRE(!QStandardPaths::findExecutable("ogrinfo").isEmpty(), "ogrinfo (gdal-bin) is not installed");
    TestState state;
    ZStationData data;
    Add(data, Fixture(1));
    Add(data, Fixture(2));
    WellData hidden = Fixture(3);
    // The third well must leave no trace: the feature count stays at 2 and FeatureOf finds nothing
    // for it.
    hidden.IsShown = false;
    Add(data, hidden);
    const QString path = m_dir.filePath("fields.shp");
    QVERIFY(WellShapefileExport::Write(data, path));

    const QString summary = OgrInfoSummary(path);
    QVERIFY2(summary.contains("Geometry: Point\n"), qPrintable(summary));
    // The line break belongs to the pattern; without it a count such as 20 would pass as well.
    QVERIFY2(summary.contains("Feature Count: 2\n"), qPrintable(summary));
    // Name, type and width of every field, in order, as ogrinfo lists them
    // (a dBASE text holds at most 254 characters: the driver shortens 255).
    const QStringList expected = {
        "WellID: String (10.0)",     "AliasID: String (254.0)",  "WellName: String (150.0)", "Owner: String (150.0)",
        "Status: Integer (",         "Latitude: Real (",         "Longitude: Real (",        "NoData: Real (",
        "Unit: String (10.0)",       "GS: Real (",               "RP: Real (",               "WellDepth: Real (",
        "MinSD: Real (",             "MaxSD: Real (",            "Metric: Real (",           "Threshold: Real (",
        "Completion: String (10.0)", "GWL: Real (",              "DateGWL: String (10.0)",   "WS_Status: String (50.0)",
        "WS_Use: String (50.0)",     "WS_Type: String (50.0)",   "Bedrock: String (8.0)",    "BOAElev: Real ("};
    // Collects only lines of the three expected types. A field exported as another type, such as
    // Integer64 or Date, is missing from the list and fails the count.
    QStringList listed;
    for (const QString& line : summary.split('\n'))
        if (line.contains(QLatin1String(": String (")) || line.contains(QLatin1String(": Integer ("))
            || line.contains(QLatin1String(": Real (")))
            listed << line.trimmed();
    QCOMPARE(listed.size(), expected.size());
    // Only the start of each line is compared, so the widths of the number fields, which the
    // expected texts leave out, are not tested.
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(listed.at(i).startsWith(expected.at(i)), qPrintable(listed.at(i) + " / " + expected.at(i)));
    QVERIFY2(summary.contains("World_Mercator") || summary.contains("World Mercator"), qPrintable(summary));

    // The projection file is the program's, under the shapefile's name.
    QVERIFY(QFileInfo::exists(XShapefileWriter::ProgramProjectionFile()));
    // The files must match byte for byte. The existence check above is needed because Contents()
    // gives the same text for two missing files, which would then compare equal.
    QCOMPARE(Contents(m_dir.filePath("fields.prj")), Contents(XShapefileWriter::ProgramProjectionFile()));
    const ReadBack back = Read(path);
    QVERIFY(back.sameAsMapProjection);
    QCOMPARE(back.geometryType, QStringLiteral("Point"));
    QCOMPARE(FeatureOf(back, "2").value("x").toDouble(), 2000.0);
    QCOMPARE(FeatureOf(back, "2").value("y").toDouble(), -1000.5);
    QVERIFY(FeatureOf(back, "3").isEmpty());
}

// Each row names the field to look at, the change made to the fixture well and the value expected.
// An empty change leaves the well as Fixture() makes it. A new change word also needs a branch in
// valuesOfOneWell.
void TestWellShapefileExport::valuesOfOneWell_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("change"); // what the fixture well gets
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("status is the code") << "Status" << "" << QVariant(3);
    QTest::newRow("status name") << "WS_Status" << "" << QVariant("Destroyed");
    // The fixture has use code 2, but the test fills only the status and type lists, so no name is
    // found for it.
    QTest::newRow("use without a name") << "WS_Use" << "" << QVariant("");
    QTest::newRow("type name") << "WS_Type" << "" << QVariant("Observation");
    QTest::newRow("no alias") << "AliasID" << "" << QVariant("");
    QTest::newRow("alias simplified") << "AliasID" << "alias" << QVariant("SWN 7 A");
    QTest::newRow("text as UTF-8") << "WellName" << "utf8" << QVariant(QString::fromUtf8("Größe – 井 7"));
    QTest::newRow("completion date part") << "Completion" << "" << QVariant("06/30/1987");
    QTest::newRow("default completion") << "Completion" << "no completion" << QVariant("01/01/1800");
    QTest::newRow("bedrock no") << "Bedrock" << "bedrock 0" << QVariant("no");
    QTest::newRow("bedrock yes") << "Bedrock" << "" << QVariant("yes");
    QTest::newRow("bedrock unknown") << "Bedrock" << "bedrock 1" << QVariant("unknown");
    QTest::newRow("bedrock odd code") << "Bedrock" << "bedrock 5" << QVariant("unknown");
    QTest::newRow("metres to feet") << "WellDepth" << "metres" << QVariant(300 * 3.28084);
    // 100 * 3.28084 = 328.084, which needs no more than the 6 decimals kept.
    QTest::newRow("surface rounded to 6") << "GS" << "metres" << QVariant(328.084);
    QTest::newRow("missing threshold stays") << "Threshold" << "missing" << QVariant(kNoData);
    QTest::newRow("missing surface stays") << "GS" << "missing" << QVariant(kNoData);
    QTest::newRow("missing aquifer base stays") << "BOAElev" << "missing" << QVariant(kNoData);
    QTest::newRow("aquifer base converted") << "BOAElev" << "metres" << QVariant(-820.21);
    QTest::newRow("no level") << "GWL" << "" << QVariant(kNoData);
    QTest::newRow("no level date") << "DateGWL" << "" << QVariant("");
    // 12.3456 * 3.28084 is about 40.5039, so 40.50 is expected.
    QTest::newRow("level rounded to 2") << "GWL" << "level" << QVariant(std::floor(12.3456 * 3.28084 * 100 + 0.5) / 100);
    QTest::newRow("level date") << "DateGWL" << "level" << QVariant("2021/03/04");
    // The record belongs to period 5 while the current one is 4, so the well counts as having no
    // level.
    QTest::newRow("level of another period") << "GWL" << "level elsewhere" << QVariant(kNoData);
    QTest::newRow("metric unit text") << "Unit" << "metric" << QVariant("[m]");
    QTest::newRow("feet unit text") << "Unit" << "" << QVariant("[ft]");
}

void TestWellShapefileExport::valuesOfOneWell()
{
    QFETCH(QString, field);
    QFETCH(QString, change);
    QFETCH(QVariant, expected);
    TestState state;
    state.lookups[XWellsState::StatusList].Add("3", "Destroyed");
    state.lookups[XWellsState::TypeList].Add("5", "Observation");
    if (change == "metric")
        state.unitSystem = 2;
    ZStationData data;
    WellData w = Fixture(7);
    // Spaces at both ends, a double space and a tab: the export must trim the ends and reduce each
    // inner run to one space.
    if (change == "alias")
        data.wellAliasList.idToName.insert("7", "  SWN  7\tA ");
    if (change == "utf8")
        w.Name = QString::fromUtf8("Größe – 井 7");
    // Takes the date an untouched WellData starts with, which must be exported as 01/01/1800.
    if (change == "no completion")
        w.CompletionDate = WellData().CompletionDate;
    if (change.startsWith("bedrock "))
        w.BedrockEncountered = change.mid(8).toInt();
    // The level rows also use a well in metres, so they test the conversion along with the
    // rounding.
    if (change == "metres" || change.startsWith("level"))
        w.LengthUnitID = 86;
    if (change == "missing")
        w.ThresholdLevel = w.GroundSurfaceElevation = w.BaseOfAquiferElevation = kNoData;
    Add(data, w);
    DBGWLByTimePeriodData levels;
    levels.timePeriodId = 4;
    if (change.startsWith("level")) {
        // The record holds its time as seconds since the start of 1900. One minute before midnight
        // is chosen so that a time rounded up would show as the next day, 2021/03/05.
        const double seconds = QDateTime(QDate(1900, 1, 1), QTime(0, 0)).secsTo(QDateTime(QDate(2021, 3, 4), QTime(23, 59)));
        levels.records.push_back(GWLByTimePeriodRecord(7, change == "level" ? 4 : 5, 12.3456, seconds));
    }
    // Declared after the levels it points to, and so destroyed before them.
    PeriodLevels period(&levels);
    const QString path = m_dir.filePath("one.shp");
    QVERIFY(WellShapefileExport::Write(data, path));
    const ReadBack back = Read(path);
    QCOMPARE(back.features.size(), 1);
    const QVariant value = back.features.first().value(field);
    // The type of the expected value decides: doubles are compared with a small relative
    // tolerance, all else as text, so the code 3 matches "3".
    if (expected.type() == QVariant::Double)
        QVERIFY2(std::fabs(value.toDouble() - expected.toDouble()) < 1e-9 * std::max(1.0, std::fabs(expected.toDouble())),
                 qPrintable(QString::number(value.toDouble(), 'g', 17)));
    else
        QCOMPARE(value.toString(), expected.toString());
}

// With no well to show the export still succeeds and writes a complete shapefile: no features, but
// all fields and the projection file.
void TestWellShapefileExport::allGroupsHidden()
{
    TestState state;
    ZStationData data;
    for (int id : {1, 2}) {
        WellData w = Fixture(id);
        w.IsShown = false;
        Add(data, w);
    }
    const QString path = m_dir.filePath("none.shp");
    QVERIFY(WellShapefileExport::Write(data, path));
    const ReadBack back = Read(path);
    QVERIFY(back.opened);
    QCOMPARE(back.features.size(), 0);
    // Has to agree with the list of expected fields in layerFieldsAndProjection when a field is
    // added or removed.
    QCOMPARE(back.fieldNames.size(), 24);
    QCOMPARE(back.fieldNames.first(), QStringLiteral("WellID"));
    QCOMPARE(back.fieldNames.last(), QStringLiteral("BOAElev"));
    QVERIFY(QFileInfo::exists(m_dir.filePath("none.prj")));
}

void TestWellShapefileExport::replacesOldFiles()
{
    TestState state;
    qmxtest::MessageCapture messages;
    // A folder of its own, because the complete list of files in it is compared below.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The export must leave the current directory of the process as it was.
    const QString before = QDir::currentPath();
    ZStationData data;
    Add(data, Fixture(1));
    Add(data, Fixture(2));
    QVERIFY(WellShapefileExport::Write(data, folder.filePath("wells.shp")));
    // Files a new shapefile of that name replaces, and neighbours it does not.
    for (const char* name : {"wells.qix", "wells.shp.xml", "wells.SBN", "wells.old.dbf", "wellsX.dbf", "notes.txt"}) {
        // The first three belong to "wells" and must go, the upper-case suffix included.
        // "wells.old.dbf" has the base name "wells.old" and "wellsX.dbf" the base name "wellsX",
        // so both stay, as does the text file.
        QFile f(folder.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // One well fewer than in the first export, so the single feature read back below proves that
    // the file was written again.
    data.wellDataMap.remove("2");
    // Without the suffix the name still gets a shapefile.
    QVERIFY(WellShapefileExport::Write(data, folder.filePath("wells")));
    // The exact list also shows that no file called just "wells" was made when the suffix was left
    // out.
    QCOMPARE(FilesIn(folder.path()), (QStringList{"notes.txt", "wells.cpg", "wells.dbf", "wells.old.dbf", "wells.prj",
                                                  "wells.shp", "wells.shx", "wellsX.dbf"}));
    QCOMPARE(Read(folder.filePath("wells.shp")).features.size(), 1);
    QCOMPARE(Contents(folder.filePath("wells.old.dbf")), QByteArray("old"));
    QCOMPARE(QDir::currentPath(), before);
    QVERIFY(messages.Messages().isEmpty());
}

void TestWellShapefileExport::readOnlyFolderKeepsOldFiles()
{
    // The superuser may write to a folder whatever its permissions say, and the export would then
    // not fail.
    QMX_RUN_UNPRIVILEGED();
    TestState state;
    qmxtest::MessageCapture messages;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString before = QDir::currentPath();
    ZStationData data;
    Add(data, Fixture(1));
    QVERIFY(WellShapefileExport::Write(data, folder.filePath("wells.shp")));
    const QStringList files = FilesIn(folder.path());
    QByteArray old[3];
    for (int i = 0; i < 3; ++i)
        old[i] = Contents(folder.filePath(QStringList{"wells.shp", "wells.dbf", "wells.prj"}.at(i)));

    // Without write permission on the folder no file in it can be created, renamed or deleted. The
    // old files themselves remain writable, so the contents are compared below as well as the
    // names.
    QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
    // A second well makes the new export differ from the old one, so even a partial overwrite
    // would be noticed.
    Add(data, Fixture(2));
    const bool written = WellShapefileExport::Write(data, folder.filePath("wells.shp"));
    // Given back before the first check: a failing QVERIFY leaves the function at once, and the
    // temporary folder could then not delete its files.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!written);
    // Exactly one message is expected, however many steps of the export are affected.
    QCOMPARE(messages.Texts(), QStringList{"Creation of shapefile failed.\n"});
    QCOMPARE(messages.Messages().first().kind, XMessageSink::Warning);
    QCOMPARE(messages.Messages().first().title, state.appTitle);
    QCOMPARE(FilesIn(folder.path()), files);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(Contents(folder.filePath(QStringList{"wells.shp", "wells.dbf", "wells.prj"}.at(i))), old[i]);
    QCOMPARE(Read(folder.filePath("wells.shp")).features.size(), 1);
    QCOMPARE(QDir::currentPath(), before);
}

// A missing folder must make the export fail with the general message. For a missing driver only
// the wording is checked, since GDAL has its driver here.
void TestWellShapefileExport::missingDriverOrFolderFails()
{
    TestState state;
    qmxtest::MessageCapture messages;
    ZStationData data;
    Add(data, Fixture(1));
    QVERIFY(!WellShapefileExport::Write(data, m_dir.filePath("no/such/folder/wells.shp")));
    QCOMPARE(messages.Texts(), QStringList{"Creation of shapefile failed.\n"});
    // The export must not create the folders of the path on its own.
    QVERIFY(!QFileInfo::exists(m_dir.filePath("no")));
    QCOMPARE(XShapefileWriter::Message(XShapefileWriter::Failure::NoDriver),
             QStringLiteral("ESRI Shapefile driver not available.\n"));
}

// The hidden line stands between two shown ones, so the test also proves that leaving it out keeps
// the others' order and vertices.
void TestWellShapefileExport::baselines()
{
    TestState state;
    ZStationData data;
    CrossSectionBaseline first;
    first.vertices << ZVertex2D(0, 0, 0) << ZVertex2D(0, 5, 5) << ZVertex2D(0, 10, 10);
    CrossSectionBaseline hidden;
    hidden.shown = false;
    hidden.vertices << ZVertex2D(0, 100, 100) << ZVertex2D(0, 150, 150) << ZVertex2D(0, 200, 200);
    CrossSectionBaseline second;
    // The last two arguments are the position. The first one is not exported: the vertex with 7
    // comes back as plain (-3, 4).
    second.vertices << ZVertex2D(0, -1, 2) << ZVertex2D(0, -2, 3) << ZVertex2D(7, -3, 4) << ZVertex2D(0, -4, 5)
                    << ZVertex2D(0, -5, 6);
    data.baselines << first << hidden << second;
    QVERIFY(data.HasShownBaseline());
    const QString path = m_dir.filePath("lines.shp");
    QVERIFY(WellShapefileExport::WriteBaselines(data, path));
    const ReadBack back = Read(path);
    QCOMPARE(back.geometryType, QStringLiteral("Line String"));
    QCOMPARE(back.fieldNames, QStringList{"Name"});
    QCOMPARE(back.fieldWidths, QList<int>{32});
    QCOMPARE(back.features.size(), 2);
    QCOMPARE(back.features.at(0).value("Name").toString(), QStringLiteral("polyline"));
    QCOMPARE(back.features.at(0).value("points").toList(),
             (QVariantList{QPointF(0, 0), QPointF(5, 5), QPointF(10, 10)}));
    QCOMPARE(back.features.at(1).value("points").toList(),
             (QVariantList{QPointF(-1, 2), QPointF(-2, 3), QPointF(-3, 4), QPointF(-4, 5), QPointF(-5, 6)}));
    QVERIFY(back.sameAsMapProjection);

    // With every line hidden, the question whether there is one to export and the list of
    // polylines must agree that there is none.
    for (CrossSectionBaseline& b : data.baselines)
        b.shown = false;
    QVERIFY(!data.HasShownBaseline());
    QVERIFY(data.ShownBaselinePolylines().isEmpty());
}

// The moc file included below is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
QMX_TEST_MAIN_CORE(TestWellShapefileExport)
#include "tst_wellshapefileexport.moc"
