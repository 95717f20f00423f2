// The Landsat index object without a service: per-image statistics, the
// no-data rule, the cache keys and their filter by index type in a real
// document, the cache blob, class ranges and class lookup, the aggregation
// of a time step over damaged keys, and the document record with its gates.
#include "qmxtest.h"
#include "gridsfixture.h"

#include "data/xutility.h"
#include "layers/grids/zndvi.h"
#include "store/objectstore.h"

#include <QDataStream>

#include <cmath>

#include <cfloat>

using gridstest::Document;

namespace {
// Two owners, so that the key tests can tell a layer's own images from those of another object in
// the same document.
const QString kGuid = QStringLiteral("{6b1c0e52-3a5d-4c1e-9a7b-2f0d8e4c1a55}");
const QString kOther = QStringLiteral("{0d2e7c11-8f44-4b9a-a3c5-7e61b2d9f0aa}");

// Fills in just the date, the values and the fill value. The statistics are not computed, so a
// test that aggregates such blobs shows that the values themselves are used.
QByteArray Blob(const QDate& date, const QList<double>& values, qint16 fill = -9999)
{
    NDVIResult r;
    r.acquisitionDate = date;
    r.values = values;
    r.fillValue = fill;
    return r.ToByteArray();
}

// Writes straight into the document's store, past the layer, so that damaged or foreign keys can
// be planted. QVERIFY in a helper leaves the helper and marks the test failed, but the calling
// test goes on.
void Put(Document& document, const QString& key, const QByteArray& blob)
{
    ObjectStore store(document.documentPath);
    QVERIFY(store.WriteBlob(key, blob, QStringLiteral("tempRasters")));
}
} // namespace

// The tests need no service: cached images are either built in memory or planted in a document
// with Put, and the layer is then asked to find, sum up or delete them.
class TestZNDVI : public QObject
{
    Q_OBJECT

private slots:
    void blobIsTheStreamForm();
    void statistics_data();
    void statistics();
    void noData_data();
    void noData();
    void cacheKey_data();
    void cacheKey();
    void keysOfOwnIndexTypeOnly_data();
    void keysOfOwnIndexTypeOnly();
    void blobStoresDatesAsJulianDays();
    void shortBlobLeavesZeros();
    void classRange_data();
    void classRange();
    void classOf_data();
    void classOf();
    void aggregatePassesOverDamagedKeys();
    void recordRoundTrip();
    void oldRecordLacksPatternFields();
};

// The expected values pin three conventions: the variance divides by n, the median is the sorted
// element at index n / 2, and no-data values count for nothing.
void TestZNDVI::statistics_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("mean");
    QTest::addColumn<double>("variance");
    QTest::addColumn<double>("median");
    const double nd = ZNDVI::kNoData;
    // Sorted 1, 2, 3, 4, the element at index 4 / 2 = 2 is 3; the two middle values are not
    // averaged. The variance is (2.25 + 0.25 + 0.25 + 2.25) / 4 = 1.25.
    QTest::newRow("even count takes the upper middle") << QList<double>{4, 1, 3, 2} << 4 << 2.5 << 1.25 << 3.0;
    // Both values are 1 away from the mean 2, so dividing by n gives 1. Dividing by n - 1 would
    // give 2.
    QTest::newRow("variance over n") << QList<double>{1, 3} << 2 << 2.0 << 1.0 << 3.0;
    QTest::newRow("no-data left out") << QList<double>{nd, 10, nd, 20, 30} << 3 << 20.0 << 200.0 / 3 << 20.0;
    QTest::newRow("one value") << QList<double>{-0.5} << 1 << -0.5 << 0.0 << -0.5;
    // Without a valid value all results are 0, so there is no division by the zero count.
    QTest::newRow("nothing valid") << QList<double>{nd, nd} << 0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("whole negative values, even count")
        << QList<double>{-3, -1, -2, -4} << 4 << -2.5 << 1.25 << -2.0;
    // The mean is 10000 / 5 = 2000 and the mean square 1e8, so the variance is 1e8 - 4e6 = 96e6.
    // Sums of squares this large must not overflow an integer.
    QTest::newRow("whole values at the range's ends")
        << QList<double>{10000, -10000, 10000, -10000, 10000} << 5 << 2000.0 << 96e6 << 10000.0;
    QTest::newRow("whole and fractional values") << QList<double>{2, 0.5, 1, 3} << 4 << 1.625 << 0.921875 << 2.0;
    // The fraction comes last, after whole numbers and a gap. A calculation that treats whole
    // numbers specially must still give 20.5 / 4 = 5.125 and the median of 2.5, 5, 6, 7, which is
    // 6.
    QTest::newRow("a fractional value after whole ones")
        << QList<double>{5, 7, nd, 6, 2.5} << 4 << 5.125 << 2.796875 << 6.0;
    // 20000 lies outside the range that IsNoData accepts, yet the statistics count it: three
    // values with the sum 20003.
    QTest::newRow("a value beyond the range after whole ones")
        << QList<double>{1, 2, 20000} << 3 << 20003.0 / 3 << 88875556.222222222 << 2.0;
}

void TestZNDVI::statistics()
{
    QFETCH(QList<double>, values);
    QFETCH(int, count);
    QFETCH(double, mean);
    QFETCH(double, variance);
    QFETCH(double, median);
    NDVIResult r;
    r.values = values;
    r.ComputeStatistics();
    QCOMPARE(r.count, count);
    QCOMPARE(r.mean, mean);
    QCOMPARE(r.variance, variance);
    QCOMPARE(r.stdDev, std::sqrt(variance));
    QCOMPARE(r.median, median);
    // The sum is checked through the mean, which also holds for the empty case, where both sides
    // are 0.
    QCOMPARE(r.sum, mean * count);
}

// A value is no data if it lies outside -10000 to 10000, both ends being valid, or if it equals
// the image's fill value.
void TestZNDVI::noData_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("fill");
    QTest::addColumn<bool>("noData");
    QTest::newRow("lowest valid") << -10000.0 << -9999 << false;
    QTest::newRow("highest valid") << 10000.0 << -9999 << false;
    QTest::newRow("below range") << -10000.5 << -9999 << true;
    QTest::newRow("above range") << 10000.5 << -9999 << true;
    QTest::newRow("fill value") << -9999.0 << -9999 << true;
    // The fill value belongs to the image, so an ordinary number such as 0 becomes no data when
    // the image declares it.
    QTest::newRow("zero fill") << 0.0 << 0 << true;
    QTest::newRow("next to the fill") << -9998.0 << -9999 << false;
}

void TestZNDVI::noData()
{
    QFETCH(double, value);
    QFETCH(int, fill);
    QFETCH(bool, noData);
    // The column is an int for convenience; the function takes the 16-bit type in which the fill
    // value is kept.
    QCOMPARE(ZNDVI::IsNoData(value, qint16(fill)), noData);
}

// Month and day are written without leading zeros, and an invalid date becomes 0_0_0. The scene id
// comes last because it contains underscores itself, so the fields before it can still be split
// off by counting.
void TestZNDVI::cacheKey_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("key");
    QTest::newRow("dated") << QDate(2019, 3, 2)
                           << QStringLiteral("index.%1_10_2019_3_2_LC08_L2SP_044033_20190302_X").arg(kGuid);
    QTest::newRow("unreadable date") << QDate()
                                     << QStringLiteral("index.%1_10_0_0_0_LC08_L2SP_044033_20190302_X").arg(kGuid);
}

void TestZNDVI::cacheKey()
{
    QFETCH(QDate, date);
    QFETCH(QString, key);
    QCOMPARE(ZNDVI::CacheKey(kGuid, 10, date, QStringLiteral("LC08_L2SP_044033_20190302_X")), key);
}

// The type numbers are chosen so that 1 is the beginning of 10, 11 and 100. A filter that compared
// just the start of the key without the closing underscore would mix them up.
void TestZNDVI::keysOfOwnIndexTypeOnly_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("own");
    QTest::newRow("1 and not 10, 11 or 100") << 1 << QStringList{QStringLiteral("A"), QStringLiteral("B")};
    QTest::newRow("10") << 10 << QStringList{QStringLiteral("C")};
    QTest::newRow("11") << 11 << QStringList{QStringLiteral("D")};
    QTest::newRow("100") << 100 << QStringList{QStringLiteral("E")};
}

void TestZNDVI::keysOfOwnIndexTypeOnly()
{
    QFETCH(int, type);
    QFETCH(QStringList, own);
    Document document;
    const QDate d(2020, 5, 1);
    const QList<QPair<int, QString>> rows = {{1, QStringLiteral("A")}, {1, QStringLiteral("B")},
                                              {10, QStringLiteral("C")}, {11, QStringLiteral("D")},
                                              {100, QStringLiteral("E")}};
    // All five images have the same date and owner, so the type number and the scene letter are
    // what tell their keys apart.
    for (const auto& row : rows)
        Put(document, ZNDVI::CacheKey(kGuid, row.first, d, row.second), Blob(d, {1}));
    // Another object's image and a key that only a pattern "_" would match.
    Put(document, ZNDVI::CacheKey(kOther, type, d, QStringLiteral("F")), Blob(d, {1}));
    // In an SQL LIKE pattern an underscore stands for any character, so this key with x in those
    // places would match an unescaped pattern.
    Put(document, QStringLiteral("index.%1x%2x2020_5_1_G").arg(kGuid).arg(type), Blob(d, {1}));

    ZNDVI layer;
    layer.guid = kGuid;
    layer.imageTypeId = type;
    QStringList expected;
    for (const QString& scene : own)
        expected << ZNDVI::CacheKey(kGuid, type, d, scene);
    // The keys are sorted because their order in the store is not part of what is tested.
    QStringList keys = layer.RasterKeys();
    keys.sort();
    QCOMPARE(keys, expected);

    // Deleting must use the same filter as listing. Seven images were planted: for type 1 two of
    // them go and five stay, for the other types one goes and six stay.
    layer.DeleteCachedResults();
    QVERIFY(layer.RasterKeys().isEmpty());
    // Every other index type's images stay.
    QCOMPARE(document.Keys(QStringLiteral("index.%")).size(), rows.size() + 2 - own.size());
}

// The blob is, byte for byte, what a stream of version 12 writes for the
// fields in their order: the values (a counted list of doubles) included.
void TestZNDVI::blobIsTheStreamForm()
{
    // The statistics here are invented and do not follow from the values, so the comparison also
    // shows that ToByteArray writes the fields as they stand and does not recompute them.
    NDVIResult r;
    r.sceneId = QStringLiteral("LC08_044034_20210704");
    r.acquisitionDate = QDate(2021, 7, 4);
    r.fillValue = -32768;
    // The list mixes a tiny number, a negative one and the no-data value, so that a shortcut in
    // writing doubles cannot change a bit unnoticed.
    r.values = {0.25, -1.0, ZNDVI::kNoData, 9999.0, 1e-300};
    r.sum = 10248.25;
    r.mean = 2562.0625;
    r.variance = 3.5;
    r.stdDev = 1.8708;
    r.median = 0.25;
    r.count = 4;
    QByteArray expected;
    QDataStream out(&expected, QIODevice::WriteOnly);
    // The version decides how dates are encoded, so it has to be set before the first field.
    // Version 12 writes a date as four bytes; the later default would write eight.
    out.setVersion(12);
    out << r.sceneId << r.reserved << r.acquisitionDate << r.dataTypeId << r.fillValue << r.scaleFactor << r.sum
        << r.mean << r.variance << r.stdDev << r.median << qint32(r.values.size());
    for (double v : r.values)
        out << v;
    // The number of valid values follows the list, while the length of the list stands before it.
    // Here they are 4 and 5, because one value is no data.
    out << r.count;
    QCOMPARE(r.ToByteArray(), expected);
}

void TestZNDVI::blobStoresDatesAsJulianDays()
{
    NDVIResult r;
    r.sceneId = QStringLiteral("S");
    r.acquisitionDate = QDate(2021, 7, 4);
    r.values = {1.5, ZNDVI::kNoData};
    r.count = 1;
    r.median = 1.5;
    const QByteArray blob = r.ToByteArray();
    // "S" (4 + 2 bytes), the empty reserved text (4), then the date.
    QDataStream in(blob.mid(10, 4));
    // Read as a plain 32-bit number to see the encoding itself and not just a round trip: 4 July
    // 2021 is Julian day 2459400.
    quint32 julian = 0;
    in >> julian;
    QCOMPARE(qint64(julian), r.acquisitionDate.toJulianDay());

    NDVIResult back;
    // Reading back through the class's own method shows that both directions agree on the form,
    // including the no-data value and the default fill value.
    QVERIFY(back.FromByteArray(blob));
    QCOMPARE(back.acquisitionDate, r.acquisitionDate);
    QCOMPARE(back.values, r.values);
    QCOMPARE(back.sceneId, r.sceneId);
    QCOMPARE(back.median, 1.5);
    QCOMPARE(back.count, 1);
    QCOMPARE(back.fillValue, qint16(-9999));
}

void TestZNDVI::shortBlobLeavesZeros()
{
    NDVIResult r;
    // An empty blob is not reported as a failure: the call returns true and the fields come out as
    // zeros. A caller recognises such an image by its invalid date and its empty value list.
    QVERIFY(r.FromByteArray(QByteArray()));
    QVERIFY(!r.acquisitionDate.isValid());
    QVERIFY(r.values.isEmpty());
    QCOMPARE(r.dataTypeId, 0);
    QCOMPARE(r.scaleFactor, 0.0);
}

// The range is taken over the cell means, sum divided by count, and not over the sums.
void TestZNDVI::classRange_data()
{
    QTest::addColumn<QList<double>>("sums");
    QTest::addColumn<QList<qint32>>("counts");
    QTest::addColumn<int>("classes");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    // The means are 10 / 2 = 5, 30 / 3 = 10 and 5 / 1 = 5, so the range is 5 to 10 with the usual
    // 11 classes.
    QTest::newRow("means") << QList<double>{10, 30, 5} << QList<qint32>{2, 3, 1} << 11 << 5.0 << 10.0;
    // 4 / 1 and 8 / 2 are both 4. A range without width cannot be split into 11 classes, so the
    // number drops to 2.
    QTest::newRow("all means equal") << QList<double>{4, 8} << QList<qint32>{1, 2} << 2 << 4.0 << 4.0;
    // Cells with the count 0 are passed over, so the search limits keep their starting values.
    // Code that uses the range has to expect a minimum above the maximum.
    QTest::newRow("no value") << QList<double>{0, 0} << QList<qint32>{0, 0} << 2 << DBL_MAX << -DBL_MAX;
}

void TestZNDVI::classRange()
{
    QFETCH(QList<double>, sums);
    QFETCH(QList<qint32>, counts);
    QFETCH(int, classes);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    // Type 0 works on the sums of the whole span and fills spanClasses, type 2 on those of the
    // time step and fills stepClasses. The same numbers must give the same result in both.
    for (int type : {0, 2}) {
        ZNDVI layer;
        (type == 0 ? layer.grid.cellSum : layer.grid.stepSum) = sums;
        (type == 0 ? layer.grid.cellCount : layer.grid.stepCellCount) = counts;
        layer.ComputeClassRange(type);
        const ClassificationParameters& c = type == 0 ? layer.spanClasses : layer.stepClasses;
        QCOMPARE(c.NumberOfClasses, classes);
        QCOMPARE(c.MinValue, minimum);
        QCOMPARE(c.MaxValue, maximum);
        // The other record stays untouched.
        QCOMPARE((type == 0 ? layer.stepClasses : layer.spanClasses).NumberOfClasses, 11);
    }
}

// The breaks 0, 0.25, 0.75 and 1 form three classes numbered from 0, and the middle one is
// switched off. The result -1 stands for a value that is not to be drawn, whatever the reason.
void TestZNDVI::classOf_data()
{
    QTest::addColumn<int>("displayType");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("inside the first") << 0 << 0.1 << 0;
    // A value on an inner break belongs to the class below it, so 0.25 falls into class 0 and not
    // into the hidden class 1.
    QTest::newRow("inner break is the lower class") << 0 << 0.25 << 0;
    QTest::newRow("switched off") << 0 << 0.6 << -1;
    QTest::newRow("last class") << 0 << 0.9 << 2;
    QTest::newRow("outside") << 0 << 1.5 << -1;
    QTest::newRow("step classes") << 2 << 0.1 << -1;
    QTest::newRow("no classes for sums") << 1 << 0.1 << -1;
}

void TestZNDVI::classOf()
{
    QFETCH(int, displayType);
    QFETCH(double, value);
    QFETCH(int, expected);
    ZNDVI layer;
    ClassificationParameters c;
    c.Classes.insert(0.0, Qt::red);
    c.Classes.insert(0.25, Qt::yellow);
    c.Classes.insert(0.75, Qt::green);
    c.Classes.insert(1.0, Qt::darkGreen);
    // One flag per class, so one fewer than there are breaks.
    c.ClassVisible = {true, false, true};
    // SetClassification stores into the record chosen by displayType. It therefore has to be 0
    // while the classes are set, and the type under test comes afterwards.
    layer.displayType = 0;
    layer.SetClassification(c);
    layer.displayType = displayType;
    QCOMPARE(layer.ClassOf(value), expected);
}

// Five images of type 1 and one of type 10 are planted, and just A and B may count. The values of
// the others are large or distinct, so one of them slipping in would change the totals.
void TestZNDVI::aggregatePassesOverDamagedKeys()
{
    Document document;
    ZNDVI layer;
    layer.guid = kGuid;
    layer.imageTypeId = 1;
    // The grid has three cells, and each image planted below holds three values for them in the
    // same order.
    layer.grid.cells = {0, 1, 2};
    const double nd = ZNDVI::kNoData;
    // A key without a date comes first; the pass must still reach the rest.
    Put(document, QStringLiteral("index.%1_1_0_0_0_BAD").arg(kGuid), Blob(QDate(), {9, 9, 9}));
    Put(document, ZNDVI::CacheKey(kGuid, 1, QDate(2020, 4, 2), QStringLiteral("A")), Blob(QDate(2020, 4, 2), {1, nd, 3}));
    Put(document, ZNDVI::CacheKey(kGuid, 1, QDate(2020, 3, 1), QStringLiteral("OUT")),
        Blob(QDate(2020, 3, 1), {50, 50, 50}));
    // The key's date inside, the blob's outside: left out.
    Put(document, ZNDVI::CacheKey(kGuid, 1, QDate(2020, 4, 5), QStringLiteral("LIE")),
        Blob(QDate(2021, 1, 1), {70, 70, 70}));
    // The third value is the image's fill value, while image A marks its gap with the general
    // no-data constant. Both have to be left out.
    Put(document, ZNDVI::CacheKey(kGuid, 1, QDate(2020, 4, 20), QStringLiteral("B")),
        Blob(QDate(2020, 4, 20), {5, 7, -9999}));
    // Date and owner fit, but the index type is 10, and the layer shows type 1.
    Put(document, ZNDVI::CacheKey(kGuid, 10, QDate(2020, 4, 20), QStringLiteral("EVI")),
        Blob(QDate(2020, 4, 20), {100, 100, 100}));

    layer.AggregateTimeStep(QDate(2020, 4, 1), QDate(2020, 4, 30));
    // A gives 1 and 3, B gives 5 and 7: four values with the sum 16 and the mean 4. Cell 0 gets 1
    // + 5 from both images; cells 1 and 2 get one value each.
    QCOMPARE(layer.stepValueCount, 4);
    QCOMPARE(layer.stepTotal, 16.0);
    QCOMPARE(layer.stepMean, 4.0);
    QCOMPARE(layer.grid.stepCellCount, (QList<qint32>{2, 1, 1}));
    QCOMPARE(layer.grid.stepSum, (QList<double>{6, 7, 3}));
    QCOMPARE(layer.grid.stepMax, (QList<double>{5, 7, 3}));
    QCOMPARE(layer.grid.stepMin, (QList<double>{1, 7, 3}));
    // The aggregation also sets the class range of the step. The cell means are 6 / 2 = 3, 7 / 1 =
    // 7 and 3 / 1 = 3.
    QCOMPARE(layer.stepClasses.MinValue, 3.0);
    QCOMPARE(layer.stepClasses.MaxValue, 7.0);
}

// Most fields are given values of their own, so that two fields swapped in the record show up in
// the comparison.
void TestZNDVI::recordRoundTrip()
{
    ZNDVI layer;
    layer.name = QStringLiteral("Image #1");
    layer.referenceSceneId = QStringLiteral("R");
    layer.referenceDate = QStringLiteral("2020-04-02");
    layer.sceneIds = QStringList{QStringLiteral("R"), QStringLiteral("S")};
    layer.sceneDates = QStringList{QStringLiteral("2020-04-02"), QStringLiteral("2020-04-18")};
    layer.imageTypeId = 10;
    layer.displayType = 2;
    layer.regionIndex = 3;
    layer.wrsPath = 44;
    layer.wrsRow = 33;
    layer.useSceneIdPattern = true;
    layer.sceneIdPattern = QStringLiteral("LC08*");
    layer.regionWest = -121.7;
    layer.regionNorth = 38.6;
    layer.Layer = 1200;
    layer.region.vertices = {ZPoint2D(-121.7, 38.6), ZPoint2D(-121.7, 38.5), ZPoint2D(-121.6, 38.5)};
    layer.region.partStarts = {0};
    layer.grid.xllCorner = 620000;
    layer.grid.yllCorner = 4260000;
    layer.grid.xCellSize = layer.grid.yCellSize = 30;
    layer.grid.nCols = layer.grid.nRows = 400;
    layer.grid.cells = {5, 6};
    layer.grid.cellSum = {10, 20};
    layer.grid.cellCount = {1, 2};
    layer.grid.cellMin = {10, 9};
    layer.grid.cellMax = {10, 11};
    layer.grid.total = 30;
    layer.grid.count = 3;
    layer.grid.mean = 10;
    // One section is closed while its neighbour stays open, which shows that the flags return to
    // their own places.
    layer.paneSectionsOpen[3] = false;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        layer.Write(out);
    }
    QDataStream in(bytes);
    // Four strings stand before the part that Read handles: folder, name, a third text and the
    // class tag. They must be taken off here, and Read then starts at the version.
    QString folder, name, third, tag;
    in >> folder >> name >> third >> tag;
    QCOMPARE(folder, QStringLiteral("Landsat Image"));
    QCOMPARE(tag, QStringLiteral("ZNDVI"));
    ZNDVI back;
    back.Read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    QCOMPARE(back.version, QStringLiteral("1.01"));
    QCOMPARE(back.sceneIds, layer.sceneIds);
    QCOMPARE(back.sceneDates, layer.sceneDates);
    QCOMPARE(back.imageTypeId, 10);
    QCOMPARE(back.displayType, 2);
    QCOMPARE(back.regionIndex, 3);
    QVERIFY(back.useSceneIdPattern);
    QCOMPARE(back.sceneIdPattern, layer.sceneIdPattern);
    QCOMPARE(back.Layer, 1200);
    QCOMPARE(back.region.vertices.size(), 3);
    QCOMPARE(back.region.vertices.at(1).y, 38.5);
    QCOMPARE(back.grid.cells, layer.grid.cells);
    QCOMPARE(back.grid.cellMin, layer.grid.cellMin);
    QCOMPARE(back.grid.cellMax, layer.grid.cellMax);
    QCOMPARE(back.grid.cellCount, layer.grid.cellCount);
    QCOMPARE(back.grid.nCols, 400);
    QCOMPARE(back.grid.count, 3);
    QVERIFY(!back.paneSectionsOpen[3]);
    QVERIFY(back.paneSectionsOpen[4]);
    // The extent the layer is drawn and zoomed by is the region's box on the
    // map again: (-121.7, 38.5) to (-121.6, 38.6).
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The latitude is passed before the longitude, but x comes back before y, and 0 means success.
    // The upper right corner of the box is not a vertex of the triangle, so the extent has to come
    // from the minimum and maximum of the coordinates.
    QCOMPARE(XUtility::GeodeticToMap(38.5, -121.7, QStringLiteral("WGE"), x0, y0, QStringLiteral("WGE")), 0u);
    QCOMPARE(XUtility::GeodeticToMap(38.6, -121.6, QStringLiteral("WGE"), x1, y1, QStringLiteral("WGE")), 0u);
    QVERIFY(std::fabs(back.extentMin.x - x0) < 1e-3 && std::fabs(back.extentMin.y - y0) < 1e-3);
    QVERIFY(std::fabs(back.extentMax.x - x1) < 1e-3 && std::fabs(back.extentMax.y - y1) < 1e-3);
}

// The record is written by hand, starting at the version, since Read expects the strings before it
// to be gone. Lists and texts are mostly left empty to keep it short.
void TestZNDVI::oldRecordLacksPatternFields()
{
    // A record of version 1.00 (no SceneID filter), path and row unset.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        ZNDVI source;
        out << QStringLiteral("1.00");
        source.ZObjectData::Write(out);
        out << QStringLiteral("R") << QString() << QStringList{QStringLiteral("R")} << QStringList{QString()};
        // In order: image type, display type, region index, path and row. The last two are 0 and
        // -3, which are not usable numbers.
        out << qint32(1) << qint32(0) << qint32(1) << qint32(0) << qint32(-3);
        out << 1.0 << 2.0 << 3.0 << 4.0;
        out << QDateTime(QDate(2020, 1, 1), QTime(0, 0)) << QDateTime(QDate(2020, 12, 31), QTime(23, 59)) << qint32(900);
        out << QColor(Qt::black) << false;
        out << qint32(0) << qint32(0);
        out << ClassificationParameters() << ClassificationParameters();
        out << 1.0 << qint32(44) << qint32(33) << 0.0 << 0.0 << 30.0 << 30.0 << qint32(2) << qint32(2);
        out << qint32(0) << qint32(0) << qint32(0) << qint32(0) << qint32(0);
        out << 0.0 << 0.0 << qint32(0);
        for (int i = 0; i < 5; ++i)
            out << true;
    }
    QDataStream in(bytes);
    ZNDVI back;
    back.Read(in);
    // A reader that looked for the pattern fields in this version would shift everything behind
    // them and run out of data or leave some over.
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    QVERIFY(!back.useSceneIdPattern);
    QVERIFY(back.sceneIdPattern.isEmpty());
    QCOMPARE(back.regionWest, 1.0);
    // Path 0 and row -3 from the record are replaced by the defaults 40 and 36. The grid keeps its
    // own path, so the 44 stored there comes back unchanged.
    QCOMPARE(back.wrsPath, 40);
    QCOMPARE(back.wrsRow, 36);
    QCOMPARE(back.Layer, 900);
    QCOMPARE(back.grid.wrsPath, 44);
}

QMX_TEST_MAIN_CORE(TestZNDVI)
#include "tst_zndvi.moc"
