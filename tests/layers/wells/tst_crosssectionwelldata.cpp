// Loading a cross-section baseline's well data: rows as the service sends
// them (canned, to pin how values are read, kept and dropped, the ranges and
// the stale gate), and the demo transect through the local data service,
// compared with the same data read straight from its database; a baseline
// over 2,000 wells, and a service that is not there.
#include "layers/wells/crosssectionbaseline.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "qmxsqlite.h"
#include "operationlog.h"
#include "qmxtest.h"
#include "serviceuser.h"
#include "service/dataserviceclient.h"

#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

// The demo transect is wells 6001 to 6030, one id after another, so the tests can name all of it
// with a first id and a count. 6017 lies inside that range and is the one well there with no
// current row in WellReferencePoint.
const int kDemoUserID = 2;
const int kFirstTransectWell = 6001;
const int kTransectWells = 30;
const int kNoCurrentReferenceWell = 6017;
const double kFeetPerMetre = 3.280839895;

// Feet for the user; wells in metres convert as the service's unit table says.
class TestState : public XWellsState
{
public:
    // Install puts this state in place and hands back the one that was there, which the destructor
    // reinstalls. States must therefore end in the reverse order of their creation, as local
    // variables do.
    TestState() : m_previous(XWellsState::Install(this))
    {
        unitSystem = 1;
        // The key is (unit read, unit wanted): 86 is metres and 85 is feet. A value of 30 from a
        // metric well becomes 30 * 3.280839895 = 98.42519685.
        unitConversion[qMakePair(86, 85)] = kFeetPerMetre;
        unitConversion[qMakePair(85, 86)] = 0.3048;
    }
    ~TestState() override { XWellsState::Install(m_previous); }

private:
    XWellsState* m_previous;
};

// Answers the five queries with canned rows, by the table each reads first.
class CannedState : public TestState
{
public:
    // Records the call, then hands over the rows stored under the query's key. A key without rows
    // gives an empty list and still succeeds. A key in failing returns false, whatever rows it
    // has.
    bool FetchContent(const QString& sql, int nValues, bool clearCodeForLongText, QStringList* rows) const override
    {
        sent << sql;
        longText << clearCodeForLongText;
        values << nValues;
        const QString key = Key(sql);
        *rows = canned.value(key);
        return !failing.contains(key);
    }
    // The first table name found in the text decides the key. "Well" is the fallback instead of a
    // name in the list because it is also the start of other table names and would match their
    // queries too.
    static QString Key(const QString& sql)
    {
        for (const char* table : {"WellReferencePoint", "wellsitelithology", "WellCasing", "GeophysicalData"})
            if (sql.contains(QLatin1String(table), Qt::CaseInsensitive))
                return QLatin1String(table);
        return QStringLiteral("Well");
    }
    // Rows by key, each a string with tabs between its columns, in the order the load is to see
    // them.
    QMap<QString, QStringList> canned;
    QSet<QString> failing;
    // Mutable because FetchContent is const. The three lists grow together, so index i describes
    // the same query in each.
    mutable QStringList sent;
    mutable QList<bool> longText;
    mutable QList<int> values;
};

// Sets only the id, the length unit and the shown flag; other fields keep their defaults.
WellData Well(int id, int lengthUnit)
{
    WellData w;
    w.WellID = id;
    w.LengthUnitID = lengthUnit;
    w.IsShown = true;
    return w;
}

// Wells 1 (feet) and 2 (metres) on a line of five entries: 1 at entry 0
// (chainage 0), 2 at entry 4 (chainage 400); a profile point per entry.
void Prepare(ZStationData& data, CrossSectionBaseline& b)
{
    // The map is keyed by the id as text, while the baseline's own lists and maps use the number.
    data.wellDataMap.insert("1", Well(1, 85));
    data.wellDataMap.insert("2", Well(2, 86));
    // The baseline reaches the cross-section options through its owner, so this has to be set
    // before loading. The tests declare data before the baseline, so that it also outlives it.
    b.owner = &data;
    b.wellIds = {1, 2};
    b.vertexChainage = {0, 100, 200, 300, 400};
    b.wellChainage = {{1, 0.0}, {2, 400.0}};
    b.wellVertexIndex = {{1, 0}, {2, 4}};
    // -999 stands for no elevation. With every entry starting there, an elevation found after
    // loading was put in by the load or by the test itself.
    for (double c : b.vertexChainage)
        b.profile << ZPoint2D(c, -999);
}

// The tolerance is relative to b, the expected value, but never below 1e-9. For b = 98.4 it is
// about 9.8e-8, for b = 0.5 it is 1e-9.
bool Near(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b));
}

} // namespace

class TestCrossSectionWellData : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase before the first test and cleanupTestCase after the last, so one
    // service process serves the whole class. A slot ending in _data is not a test itself: it
    // supplies the rows for the slot of the same name.
    void initTestCase();
    void cleanupTestCase();
    void valuesAsRead();
    void groundSurfaceOfIntervals_data();
    void groundSurfaceOfIntervals();
    void extentIsPadded();
    void extentFollowsTheOptions_data();
    void extentFollowsTheOptions();
    void staleGate();
    void screensAloneLeaveTheRange();
    void queriesCarryEveryWellOnce();
    void failedQueryIsReported();
    void transectMatchesTheDatabase();
    void wellWithoutCurrentReferencePoint();
    void twoThousandWells();
    void stoppedService();

private:
    // The transect's wells as a collection, all shown, and a baseline with a
    // vertex on each (half-way handles between), its geometry computed.
    void Transect(ZStationData& data, CrossSectionBaseline& b);
    // How often the service has logged the operation. The log spans the whole run, so a test has
    // to compare the counts before and after its own work.
    int Requests(const QString& operation) const;

    // Declared ahead of the server, so the directory with the log is removed only after the server
    // object is gone.
    QTemporaryDir m_logDir;
    QString m_log;
    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
};

void TestCrossSectionWellData::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    // The path must be known before the service is created, as it is passed on its command line.
    // Requests reads the same file later.
    m_log = m_logDir.filePath(QStringLiteral("operations.log"));
    m_server.reset(new qmxtest::DataService({QStringLiteral("--operation-log"), m_log}));
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    m_client.reset(new DataServiceClient(m_server->Endpoint()));
}

void TestCrossSectionWellData::cleanupTestCase()
{
    // The client goes first, so that it does not outlast the service it talks to. The server
    // pointer is checked because it is null until initTestCase has created the server.
    m_client.reset();
    if (m_server)
        m_server->Stop();
}

int TestCrossSectionWellData::Requests(const QString& operation) const
{
    return OperationRequests(m_log, operation);
}

// One load over rows chosen for their irregularities; each expectation below belongs to one of
// them. Well 1 shows values unconverted, well 2 the conversion from metres.
void TestCrossSectionWellData::valuesAsRead()
{
    CannedState state;
    ZStationData data;
    CrossSectionBaseline b;
    Prepare(data, b);
    // Empty values are missing, values that are not numbers read as 0, short
    // rows are skipped, a later row of a well wins.
    state.canned["WellReferencePoint"] = QStringList{"1\t90", "1\t100.5", "2\t30", "3\t", "4"};
    // Well 2's "deep" has to become 0 and well 3's empty depth -999.
    state.canned["Well"] = QStringList{"1\t250", "2\tdeep", "3\t"};
    // Eight columns make a full row. The second has an empty upper depth, the third stops after
    // the code and is skipped, and the fourth ends in a tab, so its description is empty but
    // present and the row counts.
    state.canned["wellsitelithology"] =
        QStringList{"1\t11\t501\t7\t0\t12.5\tSP-SM\tPoorly graded sand with silt", "2\t12\t502\t3\t\t10\tCL\tLean clay",
                    "2\t12\t503\t3\t10\t20\tCL", "1\t11\t504\tx\t12.5\t30\tGW-GM\t"};
    // Five columns here: the second row has them all, two of them empty, and is kept; the third
    // has only four and is skipped.
    state.canned["GeophysicalData"] = QStringList{"2\t12\t1\t10\t55.5", "2\t12\t1\t\t", "1\t11\t1\t2"};
    // Columns are well, top, bottom and well site. The second row lacks its bottom but is
    // complete; the last one is short.
    state.canned["WellCasing"] = QStringList{"2\t40\t55\t12", "1\t100\t\t11", "1\t150"};

    QVERIFY(b.LoadWellData());
    QVERIFY(b.wellDataFailure.isEmpty());
    QVERIFY(!b.wellDataStale);
    QCOMPARE(b.wellGroundSurface.value(1), 100.5);
    QVERIFY(Near(b.wellGroundSurface.value(2), 30 * kFeetPerMetre));
    // An empty value still makes an entry, holding -999, whereas well 4's short row makes none. A
    // key that is absent would read as 0.0 here, so this also shows that the entry exists.
    QCOMPARE(b.wellGroundSurface.value(3), -999.0);
    QVERIFY(!b.wellGroundSurface.contains(4));
    QCOMPARE(b.wellDepth.value(1), 250.0);
    QCOMPARE(b.wellDepth.value(2), 0.0);
    QCOMPARE(b.wellDepth.value(3), -999.0);
    // The profile takes the wells' ground surface at their entries.
    QCOMPARE(b.profile[0].y, 100.5);
    QVERIFY(Near(b.profile[4].y, 30 * kFeetPerMetre));
    // Entry 2 has no well, so loading leaves its elevation missing.
    QCOMPARE(b.profile[2].y, -999.0);

    QCOMPARE(b.lithology.size(), 3); // the row without a description is short
    const ZLithology& first = b.lithology[0];
    QCOMPARE(first.wellId, QStringLiteral("1"));
    QCOMPARE(first.wellSiteId, 11);
    QCOMPARE(first.wellSiteLithologyId, 501);
    QCOMPARE(first.lithologyId, 7);
    QCOMPARE(first.depthFrom, 0.0);
    QCOMPARE(first.depthTo, 12.5);
    QCOMPARE(first.code, QStringLiteral("SP-SM"));
    QCOMPARE(first.description, QStringLiteral("Poorly graded sand with silt"));
    QCOMPARE(first.chainage, 0.0);
    QCOMPARE(first.groundSurface, 100.5);
    const ZLithology& metric = b.lithology[1];
    // The missing marker is not multiplied by the unit factor, although the well is in metres and
    // the other depth of the same row is converted.
    QCOMPARE(metric.depthFrom, -999.0);
    QVERIFY(Near(metric.depthTo, 10 * kFeetPerMetre));
    QCOMPARE(metric.chainage, 400.0);
    // This is the fourth canned row, moved up because the third was skipped; its "x" was read as
    // 0.
    QCOMPARE(b.lithology[2].lithologyId, 0);
    QCOMPARE(b.lithology[2].description, QString());

    QCOMPARE(b.geophysics.size(), 2);
    QCOMPARE(b.geophysics[0].wellSiteId, 12);
    QCOMPARE(b.geophysics[0].logType, 1.0);
    QVERIFY(Near(b.geophysics[0].depth, 10 * kFeetPerMetre));
    QCOMPARE(b.geophysics[0].value, 55.5); // log values are not converted
    // Unlike ground surfaces, well depths, lithology depths and screen depths, an empty depth or
    // reading of a log becomes 0 and not -999.
    QCOMPARE(b.geophysics[1].depth, 0.0);
    QCOMPARE(b.geophysics[1].value, 0.0);

    QCOMPARE(b.perforations.size(), 2);
    // The list keeps the order of the rows, so well 2 comes first.
    QCOMPARE(b.perforations[0].wellId, 2);
    QVERIFY(Near(b.perforations[0].depthTop, 40 * kFeetPerMetre));
    QVERIFY(Near(b.perforations[0].depthBottom, 55 * kFeetPerMetre));
    QCOMPARE(b.perforations[0].wellSiteId, 12);
    QCOMPARE(b.perforations[1].depthBottom, -999.0);
}

// Where an interval of well 2 gets its ground surface: from the well's own value if there is one,
// otherwise from a profile point near the well's chainage. With neither, the interval is dropped.
void TestCrossSectionWellData::groundSurfaceOfIntervals_data()
{
    QTest::addColumn<QString>("surfaceRows"); // query 1's rows, ";" between
    QTest::addColumn<QList<double>>("profile"); // elevation per entry (chainage 0, 100, ..., 400)
    QTest::addColumn<double>("chainageOfWell2");
    QTest::addColumn<double>("lithologySurface"); // of well 2's interval; -999: dropped
    QTest::addColumn<double>("screenSurface");
    QTest::addColumn<double>("logSurface");
    const double none = -999;
    // The well's own 70 m, 229.66 feet, is taken although the profile has 64 at the same chainage.
    QTest::newRow("own ground surface") << "2\t70" << QList<double>{none, none, none, none, 64} << 400.0
                                        << 70 * kFeetPerMetre << 70 * kFeetPerMetre << 70 * kFeetPerMetre;
    QTest::newRow("no ground surface and no profile") << "" << QList<double>{none, none, none, none, none} << 400.0
                                                      << none << none << none;
    // The row is there but its value is empty, so it counts as no ground surface and the profile
    // steps in. The 64 is used as it stands: profile elevations are already in the user's unit,
    // even for a metric well.
    QTest::newRow("from the profile at the well") << "2\t" << QList<double>{none, none, none, none, 64} << 400.0
                                                  << 64.0 << 64.0 << 64.0;
    // 0.05 from a point is close enough for all; 0.5 only for screens, which
    // take the last point within 1.0.
    QTest::newRow("profile point 0.05 away") << "" << QList<double>{none, none, none, none, 64} << 400.05 << 64.0
                                             << 64.0 << 64.0;
    // The well at 399.5 is 0.5 from the point at 400, so the lithology interval and the log
    // reading are dropped while the screen keeps 64.
    QTest::newRow("profile point 0.5 away") << "" << QList<double>{none, none, none, none, 64} << 399.5 << none
                                            << 64.0 << none;
}

void TestCrossSectionWellData::groundSurfaceOfIntervals()
{
    QFETCH(QString, surfaceRows);
    QFETCH(QList<double>, profile);
    QFETCH(double, chainageOfWell2);
    QFETCH(double, lithologySurface);
    QFETCH(double, screenSurface);
    QFETCH(double, logSurface);
    CannedState state;
    ZStationData data;
    CrossSectionBaseline b;
    Prepare(data, b);
    // Keep the well off its entry so that the profile is not rewritten there.
    b.wellVertexIndex.clear();
    // The search in the profile starts from this chainage, so moving it sets the distance to the
    // point at 400.
    b.wellChainage[2] = chainageOfWell2;
    for (int i = 0; i < profile.size(); ++i)
        b.profile[i].y = profile[i];
    // Splitting an empty string would give one empty row instead of no rows.
    state.canned["WellReferencePoint"] = surfaceRows.isEmpty() ? QStringList() : surfaceRows.split(';');
    state.canned["wellsitelithology"] = QStringList{"2\t12\t502\t3\t0\t10\tCL\tLean clay"};
    state.canned["WellCasing"] = QStringList{"2\t40\t55\t12"};
    state.canned["GeophysicalData"] = QStringList{"2\t12\t1\t10\t55.5"};
    QVERIFY(b.LoadWellData());
    // An expected -999 means that the interval must have been dropped. Otherwise exactly one must
    // be left, with that ground surface. The generic parameter lets one check serve all three list
    // types.
    const auto check = [](const auto& list, double expected) {
        if (expected == -999)
            return list.isEmpty();
        return list.size() == 1 && Near(list.first().groundSurface, expected);
    };
    QVERIFY2(check(b.lithology, lithologySurface), "lithology");
    QVERIFY2(check(b.perforations, screenSurface), "screens");
    QVERIFY2(check(b.geophysics, logSurface), "logs");
}

// The ground at 187.9 and the bottom at 102.4 span 85.5, and 2.5 % of that, 2.1375, is added at
// both ends: 100.2625 to 190.0375. yMin and yMax are these rounded outward to whole numbers. The
// chainage range gets no padding, and neither the missing profile elevations nor well 2, which has
// no values, pull the range down.
void TestCrossSectionWellData::extentIsPadded()
{
    CannedState state;
    ZStationData data;
    CrossSectionBaseline b;
    Prepare(data, b);
    state.canned["WellReferencePoint"] = QStringList{"1\t187.9"};
    state.canned["Well"] = QStringList{"1\t85.5"}; // bottom at 102.4
    QVERIFY(b.LoadWellData());
    QCOMPARE(b.xMin, 0.0);
    QCOMPARE(b.xMax, 400.0);
    QVERIFY(Near(b.yMinPadded, 100.2625));
    QVERIFY(Near(b.yMaxPadded, 190.0375));
    QCOMPARE(b.yMin, 100.0);
    QCOMPARE(b.yMax, 191.0);
}

void TestCrossSectionWellData::extentFollowsTheOptions_data()
{
    QTest::addColumn<bool>("lithologyShown");
    QTest::addColumn<bool>("screensShown");
    QTest::addColumn<double>("padded"); // the padded minimum
    // Ground 100, well bottom 60, lithology to 100 - 80, screen to 100 - 90;
    // logs (to 100 - 95) never count.
    QTest::newRow("neither") << false << false << 60 - 40 * 0.025;
    QTest::newRow("lithology") << true << false << 20 - 80 * 0.025;
    QTest::newRow("screens") << false << true << 10 - 90 * 0.025;
    // The deeper of the two decides, so lithology adds nothing to the screen's bottom at 10: 10 -
    // 2.25 = 7.75.
    QTest::newRow("both") << true << true << 10 - 90 * 0.025;
}

void TestCrossSectionWellData::extentFollowsTheOptions()
{
    QFETCH(bool, lithologyShown);
    QFETCH(bool, screensShown);
    QFETCH(double, padded);
    CannedState state;
    ZStationData data;
    data.crossSectionOptions.lithologyLogShown = lithologyShown;
    data.crossSectionOptions.wellScreenShown = screensShown;
    CrossSectionBaseline b;
    Prepare(data, b);
    state.canned["WellReferencePoint"] = QStringList{"1\t100"};
    state.canned["Well"] = QStringList{"1\t40"};
    state.canned["wellsitelithology"] = QStringList{"1\t11\t501\t3\t10\t80\tCL\tLean clay"};
    state.canned["WellCasing"] = QStringList{"1\t50\t90\t11"};
    state.canned["GeophysicalData"] = QStringList{"1\t11\t1\t95\t55.5"};
    QVERIFY(b.LoadWellData());
    // The options act differently: hidden screens are not loaded at all, while hidden lithology is
    // loaded and only left out of the range.
    QCOMPARE(b.perforations.size(), screensShown ? 1 : 0);
    QCOMPARE(b.lithology.size(), 1);
    QCOMPARE(b.geophysics.size(), 1);
    QVERIFY(Near(b.yMinPadded, padded));
    // yMin is the padded minimum rounded down, for example 7.75 to 7.
    QCOMPARE(b.yMin, std::floor(padded));
}

// The canned ground surface changes between loads, so the value shows which answer is in use. The
// second load sends nothing and keeps 100; only after the flag is set are the five queries sent
// again and 200 read.
void TestCrossSectionWellData::staleGate()
{
    CannedState state;
    ZStationData data;
    CrossSectionBaseline b;
    Prepare(data, b);
    state.canned["WellReferencePoint"] = QStringList{"1\t100"};
    QVERIFY(b.LoadWellData());
    QCOMPARE(state.sent.size(), 5);
    state.canned["WellReferencePoint"] = QStringList{"1\t200"};
    QVERIFY(b.LoadWellData());
    QCOMPARE(state.sent.size(), 5);
    QCOMPARE(b.wellGroundSurface.value(1), 100.0);
    b.wellDataStale = true;
    QVERIFY(b.LoadWellData());
    QCOMPARE(state.sent.size(), 10);
    QCOMPARE(b.wellGroundSurface.value(1), 200.0);
}

void TestCrossSectionWellData::screensAloneLeaveTheRange()
{
    CannedState state;
    ZStationData data;
    // With screens hidden, the load has to skip their query and leave them out of the range.
    data.crossSectionOptions.wellScreenShown = false;
    CrossSectionBaseline b;
    Prepare(data, b);
    state.canned["WellReferencePoint"] = QStringList{"1\t100"};
    state.canned["Well"] = QStringList{"1\t40"};
    state.canned["WellCasing"] = QStringList{"1\t50\t90\t11"};
    QVERIFY(b.LoadWellData());
    QVERIFY(b.perforations.isEmpty());
    QCOMPARE(state.sent.size(), 4); // no screens asked for
    const double low = b.yMin, high = b.yMax, lowPadded = b.yMinPadded;
    // The ground is at 100 and the well's bottom at 60, so the minimum lies just below 60. The
    // screen's bottom at 10 would pull it under 10, which is how the checks below would notice a
    // recomputed range.
    QVERIFY(low > 10);

    data.crossSectionOptions.wellScreenShown = true;
    QVERIFY(b.LoadPerforations());
    QCOMPARE(b.perforations.size(), 1);
    QCOMPARE(b.yMin, low);
    QCOMPARE(b.yMax, high);
    QCOMPARE(b.yMinPadded, lowPadded);
    // A reading at depth 500 lies at elevation -400, far outside the range, which must stay as it
    // was.
    state.canned["GeophysicalData"] = QStringList{"1\t11\t1\t500\t5"};
    QVERIFY(b.LoadGeophysicalLogs());
    QCOMPARE(b.geophysics.size(), 1);
    QCOMPARE(b.yMin, low);

    // Off again: the list empties and nothing is asked.
    const int sent = state.sent.size();
    data.crossSectionOptions.wellScreenShown = false;
    QVERIFY(b.LoadPerforations());
    QVERIFY(b.perforations.isEmpty());
    QCOMPARE(state.sent.size(), sent);
}

void TestCrossSectionWellData::queriesCarryEveryWellOnce()
{
    CannedState state;
    ZStationData data;
    // A log type set on purpose, so that the last query can be checked for it.
    data.crossSectionOptions.geophysicalLogTypeId = 3;
    CrossSectionBaseline b;
    Prepare(data, b);
    // Well 15 is not among the owner's wells but must be asked for all the same: the ids come from
    // the baseline alone.
    b.wellIds = {1, 2, 1, 15}; // a well reached twice
    QVERIFY(b.LoadWellData());
    QCOMPARE(state.sent.size(), 5);
    // Column counts in the order the queries go out: ground surface, depth, lithology, screens,
    // logs. The rows in valuesAsRead have the same widths.
    QCOMPARE(state.values, (QList<int>{2, 2, 8, 4, 5}));
    for (int i = 0; i < state.sent.size(); ++i) {
        QVERIFY(state.longText[i]);
        QVERIFY2(state.sent[i].contains(QLatin1String("in (1,2,15)")), qPrintable(state.sent[i]));
    }
    QVERIFY(state.sent[4].contains(QLatin1String("GeophysicalLogTypeID = 3")));

    // A baseline on no well asks nothing.
    CrossSectionBaseline empty;
    // An owner but no wells: loading succeeds without a query, and yMin above yMax is the sign
    // callers can test for having no elevation.
    empty.owner = &data;
    state.sent.clear();
    QVERIFY(empty.LoadWellData());
    QVERIFY(state.sent.isEmpty());
    QVERIFY(empty.yMin > empty.yMax); // no elevation: an empty range
}

void TestCrossSectionWellData::failedQueryIsReported()
{
    CannedState state;
    ZStationData data;
    CrossSectionBaseline b;
    Prepare(data, b);
    b.name = QStringLiteral("North transect");
    state.canned["WellReferencePoint"] = QStringList{"1\t100"};
    state.canned["WellCasing"] = QStringList{"1\t50\t90\t11"};
    // Only the third query fails, so the checks can tell what came before it and what came after.
    state.failing << "wellsitelithology";
    // One failed query makes the whole load return false but does not stop the queries after it.
    QVERIFY(!b.LoadWellData());
    QVERIFY(b.lithology.isEmpty());
    // The message has to name both the kind of data and the baseline.
    QVERIFY2(b.wellDataFailure.contains(QLatin1String("lithology")), qPrintable(b.wellDataFailure));
    QVERIFY(b.wellDataFailure.contains(QLatin1String("North transect")));
    // The rest is loaded.
    QCOMPARE(b.wellGroundSurface.value(1), 100.0);
    QCOMPARE(b.perforations.size(), 1);
    // The failure stays known without loading again.
    QVERIFY(!b.LoadWellData());
    // Screens that fail alone say so beside it, and are forgotten once they
    // load.
    state.failing << "WellCasing";
    QVERIFY(!b.LoadPerforations());
    QVERIFY(b.wellDataFailure.contains(QLatin1String("screens")));
    QVERIFY(b.wellDataFailure.contains(QLatin1String("lithology")));
    // Loading the screens again clears only their own part of the message. The lithology part has
    // to stay, since nothing has loaded the lithology since.
    state.failing.remove("WellCasing");
    QVERIFY(b.LoadPerforations());
    QVERIFY(!b.wellDataFailure.contains(QLatin1String("screens")));
    QVERIFY(b.wellDataFailure.contains(QLatin1String("lithology")));
    state.failing.clear();
    // Without the flag the load would return the remembered failure and send nothing, although
    // every query would now succeed.
    b.wellDataStale = true;
    QVERIFY(b.LoadWellData());
    QVERIFY(b.wellDataFailure.isEmpty());
}

void TestCrossSectionWellData::Transect(ZStationData& data, CrossSectionBaseline& b)
{
    QStringList ids;
    for (int k = 0; k < kTransectWells; ++k)
        ids << QString::number(kFirstTransectWell + k);
    qmxtest::Retrievers retrievers;
    QVERIFY(data.LoadStationData(ids));
    QCOMPARE(data.wellDataMap.size(), kTransectWells);
    for (WellData& w : data.wellDataMap)
        w.IsShown = true;
    b.owner = &data;
    // Each well after the first is preceded by a handle with well id 0 at the midpoint to its
    // predecessor: 30 wells and 29 handles, 59 vertices.
    for (int k = 0; k < kTransectWells; ++k) {
        const WellData& w = data.wellDataMap[ids[k]];
        if (k > 0) {
            const WellData& previous = data.wellDataMap[ids[k - 1]];
            b.vertices << ZVertex2D(0, (w.MapX + previous.MapX) / 2, (w.MapY + previous.MapY) / 2);
        }
        b.vertices << ZVertex2D(w.WellID, w.MapX, w.MapY);
    }
    // Has to come before the profile is filled, which takes its chainages from vertexChainage. The
    // count after it shows that handles are not taken for wells.
    b.UpdateGeometry();
    QCOMPARE(b.wellIds.size(), kTransectWells);
    for (int i = 0; i < b.vertices.size(); ++i)
        b.profile << ZPoint2D(b.vertexChainage[i], -999);
}

// Compares each loaded list with SQL run directly on the service's database file, so the expected
// values do not pass through the service or the loading code. Conversion to feet is repeated here
// from each well's length unit.
void TestCrossSectionWellData::transectMatchesTheDatabase()
{
    TestState state;
    ServiceUser user(m_client.get(), kDemoUserID);
    ZStationData data;
    CrossSectionBaseline b;
    Transect(data, b);
    QVERIFY2(b.LoadWellData(), qPrintable(b.wellDataFailure));

    const qmxtest::SqliteFile db(m_server->DatabasePath());
    // Appended to queries that end in a WellID column, giving "between 6001 and 6030".
    const QString range = QStringLiteral("between %1 and %2").arg(kFirstTransectWell).arg(kFirstTransectWell + kTransectWells - 1);
    // Filled by the first query and used for every depth and elevation below, so that loop has to
    // run first.
    QMap<int, double> factor;
    for (const QStringList& r : db.TextRows("select WellID, LengthUnitID, WellDepth from Well where WellID " + range)) {
        factor[r[0].toInt()] = r[1] == "86" ? kFeetPerMetre : 1.0;
        QVERIFY(Near(b.wellDepth.value(r[0].toInt()), r[2].toDouble() * factor[r[0].toInt()]));
    }
    QCOMPARE(factor.size(), kTransectWells);
    // The transect must hold wells in both units, or the comparison would not exercise the
    // conversion.
    QVERIFY(factor.values().contains(1.0) && factor.values().contains(kFeetPerMetre));
    const QList<QStringList> surfaces =
        db.TextRows("select WellID, GSElevation from WellReferencePoint where IsCurrent = 1 and WellID " + range);
    // One row fewer than there are wells: 6017 has no current reference point.
    QCOMPARE(surfaces.size(), kTransectWells - 1);
    for (const QStringList& r : surfaces) {
        const int well = r[0].toInt();
        QVERIFY(Near(b.wellGroundSurface.value(well), r[1].toDouble() * factor[well]));
        QVERIFY(Near(b.profile[b.wellVertexIndex.value(well)].y, b.wellGroundSurface.value(well)));
    }

    // Lithology of every well but the one without a current survey, which
    // has no profile elevation here either.
    const QList<QStringList> intervals = db.TextRows(
        "select w.WellID, ws.WellSiteID, l.WellSiteLithologyID, l.LithologyID, l.DepthFrom, l.DepthTo, c.Code, "
        "c.Description from WellSiteLithology l join WellSite ws on ws.WellSiteID = l.WellSiteID join Well w on "
        "w.WellSiteID = ws.WellSiteID join Lithology c on c.LithologyID = l.LithologyID where w.WellID "
        + range + QStringLiteral(" and w.WellID <> %1 order by w.WellID, l.DepthFrom").arg(kNoCurrentReferenceWell));
    // The loop below pairs the lists by index, so the sizes must agree first. It also relies on
    // both being ordered by well and then by upper depth.
    QCOMPARE(b.lithology.size(), intervals.size());
    QSet<QString> codes;
    for (int i = 0; i < intervals.size(); ++i) {
        const QStringList& r = intervals[i];
        const ZLithology& l = b.lithology[i];
        const int well = r[0].toInt();
        QCOMPARE(l.wellId, r[0]);
        QCOMPARE(l.wellSiteId, r[1].toInt());
        QCOMPARE(l.wellSiteLithologyId, r[2].toInt());
        QCOMPARE(l.lithologyId, r[3].toInt());
        QVERIFY(Near(l.depthFrom, r[4].toDouble() * factor[well]));
        QVERIFY(Near(l.depthTo, r[5].toDouble() * factor[well]));
        QCOMPARE(l.code, r[6]);
        QCOMPARE(l.description, r[7]);
        QCOMPARE(l.chainage, b.wellChainage.value(well));
        QCOMPARE(l.groundSurface, b.wellGroundSurface.value(well));
        codes << l.code;
    }
    // Makes sure the transect really contains these codes, hyphenated ones and UNKNOWN among them,
    // so that the comparison above has covered them.
    for (const char* code : {"GW-GM", "SP-SM", "UNKNOWN", "SP", "CL"})
        QVERIFY2(codes.contains(code), code);

    const QList<QStringList> screens = db.TextRows(
        "select c.WellID, c.DepthTop, c.DepthBottom, w.WellSiteID from WellCasing c join Well w on w.WellID = c.WellID "
        "where c.IsPerforated = 1 and c.WellID " + range + QStringLiteral(" and c.WellID <> %1").arg(kNoCurrentReferenceWell));
    QCOMPARE(b.perforations.size(), screens.size());
    // A well can have several screens and this query sets no order, so each loaded screen is
    // looked for among those of its well instead of by position.
    QMultiMap<int, QPair<double, double>> expectedScreens;
    for (const QStringList& r : screens)
        expectedScreens.insert(r[0].toInt(), qMakePair(r[1].toDouble() * factor[r[0].toInt()], r[2].toDouble() * factor[r[0].toInt()]));
    for (const ZPerforation& p : qAsConst(b.perforations)) {
        bool found = false;
        for (const auto& s : expectedScreens.values(p.wellId))
            found = found || (Near(p.depthTop, s.first) && Near(p.depthBottom, s.second));
        QVERIFY2(found, qPrintable(QStringLiteral("screen of well %1 at %2").arg(p.wellId).arg(p.depthTop)));
        // In the demo data the well site of these wells has the same number as the well.
        // wellWithoutCurrentReferencePoint depends on this when it picks log readings by site id.
        QCOMPARE(p.wellSiteId, p.wellId);
    }
    // The screens are the wells' perforation intervals.
    QCOMPARE(db.Text("select count(*) from WellCasing c where IsPerforated = 1 and WellID " + range
                     + " and not exists (select 1 from WellPerforation p where p.WellID = c.WellID and p.DepthTop = "
                       "c.DepthTop and p.DepthBottom = c.DepthBottom)"),
             QStringLiteral("0"));

    // Log type 1 is what gets loaded here, where the test leaves the options at their defaults.
    const QString readings = db.Text(
        "select count(*) from GeophysicalData g join Well w on w.WellSiteID = g.WellSiteID where "
        "g.GeophysicalLogTypeID = 1 and w.WellID " + range + QStringLiteral(" and w.WellID <> %1").arg(kNoCurrentReferenceWell));
    QCOMPARE(b.geophysics.size(), readings.toInt());
    for (const ZGeophysics& g : qAsConst(b.geophysics))
        QCOMPARE(g.logType, 1.0);

    // The range covers the ground and every interval's bottom.
    for (const ZLithology& l : qAsConst(b.lithology)) {
        QVERIFY(l.groundSurface - l.depthTo >= b.yMinPadded - 1e-9);
        QVERIFY(l.groundSurface <= b.yMaxPadded + 1e-9);
    }
    QVERIFY(b.xMax > 0);
    QCOMPARE(b.xMax, b.vertexChainage.last());
}

// Well 6017 again, this time with an elevation put into the profile at its entry. Its intervals,
// dropped in the test before, must now be kept and take that elevation.
void TestCrossSectionWellData::wellWithoutCurrentReferencePoint()
{
    TestState state;
    ServiceUser user(m_client.get(), kDemoUserID);
    ZStationData data;
    CrossSectionBaseline b;
    Transect(data, b);
    const int entry = b.wellVertexIndex.value(kNoCurrentReferenceWell);
    b.profile[entry].y = 123.4;
    QVERIFY2(b.LoadWellData(), qPrintable(b.wellDataFailure));
    QVERIFY(!b.wellGroundSurface.contains(kNoCurrentReferenceWell));
    // With no ground surface of its own, the well must not overwrite the profile's value.
    QCOMPARE(b.profile[entry].y, 123.4);
    // The loops check only what they find and would pass on empty lists, so the matches are
    // counted. The increment inside the condition yields at least 1 and never turns the condition
    // false.
    int intervals = 0, screens = 0, readings = 0;
    for (const ZLithology& l : qAsConst(b.lithology))
        if (l.wellId == QString::number(kNoCurrentReferenceWell) && ++intervals)
            QCOMPARE(l.groundSurface, 123.4);
    for (const ZPerforation& p : qAsConst(b.perforations))
        if (p.wellId == kNoCurrentReferenceWell && ++screens)
            QCOMPARE(p.groundSurface, 123.4);
    for (const ZGeophysics& g : qAsConst(b.geophysics))
        if (g.wellSiteId == kNoCurrentReferenceWell)
            ++readings;
    QVERIFY(intervals > 5);
    QVERIFY(screens >= 2);
    QVERIFY(readings > 50);
}

// The baseline has ids only, with no vertices or profile and no wells loaded in the owner.
// Intervals can therefore be kept only through their wells' own ground surfaces. The sizes are
// lower bounds, not exact counts.
void TestCrossSectionWellData::twoThousandWells()
{
    TestState state;
    ServiceUser user(m_client.get(), kDemoUserID);
    ZStationData data;
    CrossSectionBaseline b;
    b.owner = &data;
    for (int id = 1; id <= 2000; ++id)
        b.wellIds << id;
    // Earlier tests have already logged requests of this operation, so only the increase counts.
    // It must be five, one per query: the 2,000 ids are not split into batches.
    const int before = Requests(QStringLiteral("getContentClearCode"));
    QVERIFY2(b.LoadWellData(), qPrintable(b.wellDataFailure));
    QCOMPARE(Requests(QStringLiteral("getContentClearCode")) - before, 5);
    QVERIFY(b.wellGroundSurface.size() > 1000);
    QVERIFY(b.wellDepth.size() > 1000);
    QVERIFY(b.lithology.size() > 1000);
    QVERIFY(b.perforations.size() > 1000);
}

void TestCrossSectionWellData::stoppedService()
{
    TestState state;
    DeadServiceUser dead;
    ZStationData data;
    CrossSectionBaseline b;
    Prepare(data, b);
    QVERIFY(!b.LoadWellData());
    // Each of the five has to be named, which shows that the load goes on after the first failure
    // and collects the messages.
    for (const char* what : {"ground-surface", "depths", "lithology", "screens", "geophysical"})
        QVERIFY2(b.wellDataFailure.contains(QLatin1String(what)), qPrintable(b.wellDataFailure));
    QVERIFY(b.wellGroundSurface.isEmpty());
    QVERIFY(b.wellDepth.isEmpty());
    QVERIFY(b.lithology.isEmpty());
    QVERIFY(b.perforations.isEmpty());
    QVERIFY(b.geophysics.isEmpty());
    // A failed load also clears the flag, so later calls report the failure without asking the
    // service again until the flag is set.
    QVERIFY(!b.wellDataStale);
}

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QMX_TEST_MAIN(TestCrossSectionWellData)
#include "tst_crosssectionwelldata.moc"
