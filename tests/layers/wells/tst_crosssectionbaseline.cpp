// The geometry of a cross-section baseline over a well collection: which
// entries stand on wells, the chainage along the line in the user's unit and
// the geographic vertices. Entries lie near the equator, where a map unit is
// a metre on the ground (the map is Mercator on WGS 84), so distances are
// known without the code under test; the conversion fails where a test says.
#include "layers/wells/crosssectionbaseline.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "qmxtest.h"

#include <QtMath>

#include <cmath>

namespace {

// Builds baselines from short lists of entries and wells, runs UpdateGeometry or
// GetGeographicVertices on them and compares the outcome with values worked out by hand. Settings
// reach the baseline through the installed XWellsState and not through arguments, so a test
// creates its TestState before it calls either method. UpdateGeometry also needs an owner, the
// collection in which it looks up wells; the geographic vertices come from the entries alone.
const double kFeetPerMetre = 3.2808399;
// Map x of one degree of longitude on the equator.
const double kDegree = 6378137.0 * M_PI / 180.0;

// The map-to-geodetic conversion of the program, failing at one map x.
class TestState : public XWellsState
{
public:
    explicit TestState(int units) : m_previous(XWellsState::Install(this)) { unitSystem = units; }
    ~TestState() override { XWellsState::Install(m_previous); }
    quint32 MapToGeodetic(double x, double y, double* latitude, double* longitude) const override
    {
        // Exact comparison is enough because the tests give the same literal, such as 777, to the
        // entry and to failAtX. The outputs stay unwritten on failure.
        if (x == failAtX)
            return XUtility::CoordinateInputError;
        return XWellsState::MapToGeodetic(x, y, latitude, longitude);
    }
    // -1 means that nothing fails, as no entry of these tests has that x.
    double failAtX = -1;

private:
    XWellsState* m_previous;
};

// One line entry: well 0 is a free point, any other value the id of the well it stands on.
struct Entry
{
    int well;
    double x, y;
};
struct Well
{
    int id;
    double x, y;
    bool shown;
};

// Makes a baseline that has not been updated yet; the owner may be null.
CrossSectionBaseline Line(ZStationData* owner, const QList<Entry>& entries)
{
    CrossSectionBaseline b;
    b.owner = owner;
    for (const Entry& e : entries)
        b.vertices << ZVertex2D(e.well, e.x, e.y);
    // Cleared so that a test can tell whether UpdateGeometry has set them.
    b.profileStale = b.wellDataStale = false;
    return b;
}

// The key is the id as text, which makes the map's order a text order and not a numeric one.
void AddWells(ZStationData& data, const QList<Well>& wells)
{
    for (const Well& w : wells) {
        WellData well;
        well.WellID = w.id;
        well.MapX = w.x;
        well.MapY = w.y;
        well.IsShown = w.shown;
        data.wellDataMap.insert(QString::number(w.id), well);
    }
}

} // namespace

// Needed to pass these lists through test data columns. The macro has to stand at global scope,
// outside the namespace of the types.
Q_DECLARE_METATYPE(QList<Entry>)
Q_DECLARE_METATYPE(QList<Well>)
Q_DECLARE_METATYPE(QList<double>)

class TestCrossSectionBaseline : public QObject
{
    Q_OBJECT
private slots:
    void chainage_data();
    void chainage();
    void wellsOnTheLine_data();
    void wellsOnTheLine();
    void middleEntryOnAWellOffTheLine();
    void hiddenWellIsMatchedByDistanceFromTheNextUpdate();
    void baselineWithoutOwnerIsLeftAsItWas();
    void geographicVertices_data();
    void geographicVertices();
};

void TestCrossSectionBaseline::chainage_data()
{
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<QList<double>>("xs"); // entries on the equator
    QTest::addColumn<double>("failAtX");
    QTest::addColumn<QList<double>>("expected");
    const double f = kFeetPerMetre;
    QTest::newRow("metric") << 2 << QList<double>{0, 400, 1000, 2500} << -1.0 << QList<double>{0, 400, 1000, 2500};
    QTest::newRow("feet") << 1 << QList<double>{0, 400, 1000, 2500} << -1.0
                          << QList<double>{0, 400 * f, 1000 * f, 2500 * f};
    // Of the unit systems tried here, only 2 gives metres.
    QTest::newRow("any other unit system is feet") << 3 << QList<double>{0, 1000} << -1.0 << QList<double>{0, 1000 * f};
    // Chainage is the length travelled, not the distance from the start: 1000 out and 600 back
    // make 1600.
    QTest::newRow("back and forth adds up") << 2 << QList<double>{0, 1000, 400} << -1.0 << QList<double>{0, 1000, 1600};
    // A segment with an end that cannot be converted adds nothing.
    QTest::newRow("failed middle entry") << 2 << QList<double>{0, 777, 1000, 1500} << 777.0
                                         << QList<double>{0, 0, 0, 500};
    // The leg from 777 to 500 is dropped, so the second entry is still at 0 and only 500 to 1000
    // counts.
    QTest::newRow("failed first entry") << 2 << QList<double>{777, 500, 1000} << 777.0 << QList<double>{0, 0, 500};
    // The last entry repeats the chainage before it, 500 m or about 1640.42 feet, so the list
    // keeps one value per entry.
    QTest::newRow("failed last entry") << 1 << QList<double>{0, 500, 777} << 777.0 << QList<double>{0, 500 * f, 500 * f};
    QTest::newRow("one degree") << 2 << QList<double>{0, kDegree} << -1.0 << QList<double>{0, kDegree};
}

void TestCrossSectionBaseline::chainage()
{
    QFETCH(int, unitSystem);
    QFETCH(QList<double>, xs);
    QFETCH(double, failAtX);
    QFETCH(QList<double>, expected);
    TestState state(unitSystem);
    state.failAtX = failAtX;
    ZStationData data;
    QList<Entry> entries;
    // Well 0 and an empty collection: no entry is moved onto a well, so the distances stay as
    // given.
    for (double x : xs)
        entries << Entry{0, x, 0};
    CrossSectionBaseline b = Line(&data, entries);
    b.UpdateGeometry();
    QCOMPARE(b.vertexChainage.size(), expected.size());
    // The tolerance is relative, but at least 1e-6: 0.0025 for an expected 2500, and 1e-6 for an
    // expected 0.
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(std::abs(b.vertexChainage[i] - expected[i]) < 1e-6 * std::max(1.0, expected[i]),
                 qPrintable(QStringLiteral("entry %1: %2, expected %3").arg(i).arg(b.vertexChainage[i], 0, 'f', 6)
                                .arg(expected[i], 0, 'f', 6)));
    // Both flags are set in the rows with a failed conversion too.
    QVERIFY(b.profileStale);
    QVERIFY(b.wellDataStale);
}

void TestCrossSectionBaseline::wellsOnTheLine_data()
{
    QTest::addColumn<QList<Entry>>("entries");
    QTest::addColumn<QList<Well>>("wells");
    QTest::addColumn<QList<int>>("wellIds");
    QTest::addColumn<QList<int>>("entryWells"); // the entries' well ids after the update
    QTest::addColumn<QList<int>>("vertexIndex"); // per well of wellIds, in order: its entry in the maps

    // An entry that names a shown well moves onto it whatever the distance. Here it is 20 and 10
    // units off, 500 squared, far above the 0.1 that limits free entries.
    QTest::newRow("entry on a shown well") << QList<Entry>{{0, 0, 0}, {7, 480, 10}, {0, 1000, 0}}
                                           << QList<Well>{{7, 500, 0, true}} << QList<int>{7} << QList<int>{0, 7, 0}
                                           << QList<int>{1};
    // The entry loses its id but stays at (480, 10).
    QTest::newRow("well hidden") << QList<Entry>{{0, 0, 0}, {7, 480, 10}, {0, 1000, 0}}
                                 << QList<Well>{{7, 500, 0, false}} << QList<int>{} << QList<int>{0, 0, 0}
                                 << QList<int>{};
    // Well 7 stands on the very spot, yet an entry whose own well is missing only has its id
    // cleared; it is not matched by distance in the same update.
    QTest::newRow("well gone") << QList<Entry>{{0, 0, 0}, {8, 500, 0}, {0, 1000, 0}} << QList<Well>{{7, 500, 0, true}}
                               << QList<int>{} << QList<int>{0, 0, 0} << QList<int>{};
    // 0.2 units away is 0.04 squared, below 0.1; 0.4 away is 0.16.
    QTest::newRow("free entry 0.2 from a well") << QList<Entry>{{0, 0, 0}, {0, 500.2, 0}, {0, 1000, 0}}
                                                << QList<Well>{{7, 500, 0, true}} << QList<int>{7}
                                                << QList<int>{0, 0, 0} << QList<int>{1};
    QTest::newRow("free entry 0.4 from a well") << QList<Entry>{{0, 0, 0}, {0, 500, 0.4}, {0, 1000, 0}}
                                                << QList<Well>{{7, 500, 0, true}} << QList<int>{} << QList<int>{0, 0, 0}
                                                << QList<int>{};
    // Near enough at 0.04 squared, but hidden wells are not matched by distance either.
    QTest::newRow("free entry near a hidden well") << QList<Entry>{{0, 0, 0}, {0, 500.2, 0}, {0, 1000, 0}}
                                                   << QList<Well>{{7, 500, 0, false}} << QList<int>{}
                                                   << QList<int>{0, 0, 0} << QList<int>{};
    // "10" comes before "9" in the collection's id-text order.
    QTest::newRow("first shown well by id text") << QList<Entry>{{0, 0, 0}, {0, 500.1, 0}, {0, 1000, 0}}
                                                 << QList<Well>{{9, 500, 0, true}, {10, 500.2, 0, true}}
                                                 << QList<int>{10} << QList<int>{0, 0, 0} << QList<int>{1};
    // The first entry holds well 7 by id, and the last is 0.02 squared from it. The id is
    // therefore listed twice, while the maps keep one value per well, that of the later entry, 2.
    QTest::newRow("well reached twice") << QList<Entry>{{7, 0, 0}, {0, 500, 0}, {0, 0.1, 0.1}}
                                        << QList<Well>{{7, 0, 0, true}} << QList<int>{7, 7} << QList<int>{7, 0, 0}
                                        << QList<int>{2, 2};
    // End entries move onto their wells just like middle ones.
    QTest::newRow("ends on wells") << QList<Entry>{{3, 5, 5}, {0, 500, 0}, {4, 990, 3}}
                                   << QList<Well>{{3, 0, 0, true}, {4, 1000, 0, true}} << QList<int>{3, 4}
                                   << QList<int>{3, 0, 4} << QList<int>{0, 2};
}

void TestCrossSectionBaseline::wellsOnTheLine()
{
    QFETCH(QList<Entry>, entries);
    QFETCH(QList<Well>, wells);
    QFETCH(QList<int>, wellIds);
    QFETCH(QList<int>, entryWells);
    QFETCH(QList<int>, vertexIndex);
    TestState state(2);
    ZStationData data;
    AddWells(data, wells);
    CrossSectionBaseline b = Line(&data, entries);
    b.UpdateGeometry();

    QCOMPARE(QList<int>(b.wellIds.begin(), b.wellIds.end()), wellIds);
    for (int i = 0; i < entries.size(); ++i)
        QCOMPARE(b.vertices[i].wellId, entryWells[i]);
    // The two maps must cover the same wells.
    QCOMPARE(b.wellChainage.keys(), b.wellVertexIndex.keys());
    for (int k = 0; k < wellIds.size(); ++k) {
        const int well = wellIds[k];
        QCOMPARE(b.wellVertexIndex.value(well), vertexIndex[k]);
        // A well takes the chainage of the entry it was found at, without any offset of its own.
        QCOMPARE(b.wellChainage.value(well), b.vertexChainage[vertexIndex[k]]);
    }
    for (int i = 0; i < entries.size(); ++i) {
        // Only entries that keep a shown well move, onto it.
        const ZVertex2D& v = b.vertices[i];
        // Free entries matched by distance keep id 0, so they fall into the other branch and must
        // not have moved.
        if (v.wellId > 0) {
            const WellData& well = data.wellDataMap[QString::number(v.wellId)];
            QCOMPARE(v.x, well.MapX);
            QCOMPARE(v.y, well.MapY);
        } else {
            QCOMPARE(v.x, entries[i].x);
            QCOMPARE(v.y, entries[i].y);
        }
    }
}

// The entry starts on the straight line and is pulled 1000 units north to its well, so chainage
// has to be measured after the move.
void TestCrossSectionBaseline::middleEntryOnAWellOffTheLine()
{
    TestState state(2);
    ZStationData data;
    AddWells(data, {{7, 500, 1000, true}});
    CrossSectionBaseline b = Line(&data, {{0, 0, 0}, {7, 500, 0}, {0, 1000, 0}});
    b.UpdateGeometry();
    QCOMPARE(b.vertices[1].x, 500.0);
    QCOMPARE(b.vertices[1].y, 1000.0);
    QCOMPARE(b.wellIds, QList<qint32>{7});
    QCOMPARE(b.vertexChainage.size(), 3);
    QCOMPARE(b.vertexChainage[0], 0.0);
    // Both legs run 500 m east and, at the equator, 1000 / (1 - e^2) m north
    // on the sphere (the WGS 84 meridian is shorter there than the map's y).
    const double leg = std::hypot(500.0, 1000.0 / (1 - 0.00669437999014));
    // The leg is about 1124.07 m, against 1118.03 m for plain map units, so the tolerance of 0.01
    // still tells the two apart.
    QVERIFY2(std::abs(b.vertexChainage[1] - leg) < 0.01, qPrintable(QString::number(b.vertexChainage[1], 'f', 4)));
    // The well lies midway between the ends in x, so both legs are equally long.
    QVERIFY(std::abs(b.vertexChainage[2] - 2 * b.vertexChainage[1]) < 1e-6);
    QCOMPARE(b.wellChainage.value(7), b.vertexChainage[1]);
}

void TestCrossSectionBaseline::hiddenWellIsMatchedByDistanceFromTheNextUpdate()
{
    TestState state(2);
    ZStationData data;
    AddWells(data, {{7, 500, 0, false}});
    CrossSectionBaseline b = Line(&data, {{0, 0, 0}, {7, 500, 0}, {0, 1000, 0}});
    // With the well hidden, the entry becomes a free point and its id is forgotten for good.
    b.UpdateGeometry();
    QCOMPARE(b.vertices[1].wellId, 0);
    QVERIFY(b.wellIds.isEmpty());
    data.wellDataMap["7"].IsShown = true;
    b.UpdateGeometry();
    // Found by distance, without taking the id back.
    QCOMPARE(b.vertices[1].wellId, 0);
    QCOMPARE(b.wellIds, QList<qint32>{7});
}

// Without an owner, UpdateGeometry must change nothing. The values filled in beforehand differ
// from what these entries would give, 0, 500 and 1000, so a recalculation would show.
void TestCrossSectionBaseline::baselineWithoutOwnerIsLeftAsItWas()
{
    TestState state(2);
    CrossSectionBaseline b = Line(nullptr, {{7, 0, 0}, {0, 500, 0}, {0, 1000, 0}});
    b.wellIds << 7;
    b.vertexChainage << 1 << 2 << 3;
    b.UpdateGeometry();
    QCOMPARE(b.vertices[0].wellId, 7);
    QCOMPARE(b.wellIds, QList<qint32>{7});
    QCOMPARE(b.vertexChainage, (QList<double>{1, 2, 3}));
    QVERIFY(!b.profileStale);
    QVERIFY(!b.wellDataStale);
}

void TestCrossSectionBaseline::geographicVertices_data()
{
    QTest::addColumn<QList<double>>("xs");
    QTest::addColumn<double>("failAtX");
    QTest::addColumn<QList<double>>("longitudes");
    QTest::addColumn<double>("latitude");
    QTest::newRow("none") << QList<double>{} << -1.0 << QList<double>{} << 0.0;
    // A single entry makes no line, so the result is empty although the point itself could be
    // converted.
    QTest::newRow("single entry") << QList<double>{kDegree} << -1.0 << QList<double>{} << 0.0;
    QTest::newRow("three entries") << QList<double>{0, kDegree, 2 * kDegree} << -1.0 << QList<double>{0, 1, 2} << 0.0;
    // An entry that fails is left out, and the two others remain in order.
    QTest::newRow("one fails") << QList<double>{0, 777, 2 * kDegree} << 777.0 << QList<double>{0, 2} << 0.0;
}

void TestCrossSectionBaseline::geographicVertices()
{
    QFETCH(QList<double>, xs);
    QFETCH(double, failAtX);
    QFETCH(QList<double>, longitudes);
    QFETCH(double, latitude);
    TestState state(2);
    state.failAtX = failAtX;
    QList<Entry> entries;
    for (double x : xs)
        entries << Entry{0, x, 0};
    // The null owner is deliberate: these vertices need no collection.
    const CrossSectionBaseline b = Line(nullptr, entries);
    const QList<ZPoint2D> points = b.GetGeographicVertices();
    QCOMPARE(points.size(), longitudes.size());
    for (int i = 0; i < points.size(); ++i) {
        // In the result x is the longitude and y the latitude, in degrees; 1e-9 degrees is about a
        // tenth of a millimetre on the equator.
        QVERIFY(std::abs(points[i].x - longitudes[i]) < 1e-9);
        QVERIFY(std::abs(points[i].y - latitude) < 1e-9);
    }
}

QMX_TEST_MAIN(TestCrossSectionBaseline)
#include "tst_crosssectionbaseline.moc"
