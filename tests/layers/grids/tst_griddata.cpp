// The grid records: the service's payload merged into the grid (unit
// multiplier, no-data tolerance, single-precision steps, damaged payloads
// refused whole), the cache blob and key of a step, the cell-index mask, and
// the document forms of every version, from bytes written field by field.
#include "qmxtest.h"

#include "data/xutility.h"
#include "layers/grids/griddata.h"
#include "layers/grids/gridlists.h"

#include <QBuffer>
#include <QDataStream>

#include <cmath>
#include <limits>

namespace {
// A payload of GetASCIIGridDataGZip, little-endian, field by field.
struct Step
{
    // The sum and count are written as given, not worked out from the cells, so a test can tell a
    // value taken from the payload from one computed anew.
    double sum = 0;
    qint32 count = 0;
    qint32 year = 2001;
    qint32 month = 1;
    QList<double> cells;
};

// The header takes 52 bytes: a double, two 4-byte sizes, no-data and sum, a 4-byte count, then
// minimum and maximum. Three lists follow, each led by its 4-byte length. The lengths come from
// the lists and not from ncols and nrows, which lets a test write a payload that contradicts its
// own header.
QByteArray Payload(qint32 ncols, qint32 nrows, double nodata, double sum, qint32 count, double minimum,
                   double maximum, const QList<double>& cellSums, const QList<qint32>& cellCounts,
                   const QList<Step>& steps)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << 1.0 << ncols << nrows << nodata << sum << count << minimum << maximum;
    out << qint32(cellSums.size());
    for (double v : cellSums)
        out << v;
    out << qint32(cellCounts.size());
    for (qint32 n : cellCounts)
        out << n;
    out << qint32(steps.size());
    for (const Step& s : steps) {
        // A step has 32 bytes before its cells and carries neither day nor hour, which is why
        // merged steps are expected to have both at 0.
        out << 1.0 << s.sum << s.count << s.year << s.month << qint32(s.cells.size());
        for (double v : s.cells)
            out << v;
    }
    return bytes;
}

// A block of one row, ready for a merge. The multiplier is set before the reset, and the merge
// tests depend on it surviving that call.
GridData Prepared(int cells, double multiplier)
{
    GridData grid;
    grid.unitMultiplier = multiplier;
    grid.ResetForBlock(-120.0, 35.0, 0.5, cells, 1);
    return grid;
}

// Byte order is left at QDataStream's default, big-endian, and the stream version is pinned at 12,
// so the bytes do not shift with the Qt release in use.
QByteArray BigEndian(const std::function<void(QDataStream&)>& write)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(12);
    write(out);
    return bytes;
}
} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot of the same name without the ending, which then runs once for each row.
class TestGridData : public QObject
{
    Q_OBJECT

private slots:
    void noDataTestAgreesWithFuzzyEqual_data();
    void noDataTestAgreesWithFuzzyEqual();
    void mergeScalesAndSkipsNoData_data();
    void mergeScalesAndSkipsNoData();
    void mergeAddsChunksAndKeepsLastGeometry();
    void mergeRoundsStepsToSinglePrecision();
    void damagedPayloadIsRefusedWhole_data();
    void damagedPayloadIsRefusedWhole();
    void blobMergeGivesTheStepsOwnBytes_data();
    void blobMergeGivesTheStepsOwnBytes();
    void blobMergeStopsAtARefusedStep();
    void cacheKeysHaveNoLeadingZeros_data();
    void cacheKeysHaveNoLeadingZeros();
    void cacheBlobIsBigEndianFieldByField();
    void shortCacheBlobReadsZeros();
    void documentStepOfEveryVersion_data();
    void documentStepOfEveryVersion();
    void documentStepListBreaksOffEmpty();
    void documentGridRoundTripsAndGatesAzimuth();
    void documentGridOfImpossibleSizeIsRefused_data();
    void documentGridOfImpossibleSizeIsRefused();
    void cellMaskHoldsCellsInsidePolygon();
};

// The inner loops' no-data test answers as XUtility::FuzzyEqual does, also
// right at and beside the tolerance's edges, where its quick path ends.
void TestGridData::noDataTestAgreesWithFuzzyEqual_data()
{
    QTest::addColumn<double>("marker");
    QTest::addColumn<double>("value");
    // With a negative marker the edges swap sides: m * 1.001 is -10008.999, the lower one, and m *
    // 0.999 is -9989.001, the upper one. nextafter moves by a single representable double, the
    // smallest step that can fall on the other side of an edge.
    const double m = -9999;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("the marker") << m << m;
    QTest::newRow("below the lower edge") << m << std::nextafter(m * 1.001, -inf);
    QTest::newRow("at the lower edge") << m << m * 1.001;
    QTest::newRow("above the lower edge") << m << std::nextafter(m * 1.001, 0.0);
    QTest::newRow("at the upper edge") << m << m * 0.999;
    QTest::newRow("beside the upper edge") << m << std::nextafter(m * 0.999, 0.0);
    QTest::newRow("twice the tolerance away") << m << m * 1.002;
    QTest::newRow("beside twice the tolerance") << m << std::nextafter(m * 1.002, 0.0);
    // The tolerance is relative: 0.1 is about 0.00001 of the marker, far inside 0.001.
    QTest::newRow("a tenth away") << m << m + 0.1;
    QTest::newRow("a value") << m << 12.5;
    QTest::newRow("zero") << m << 0.0;
    QTest::newRow("infinite value") << m << inf;
    QTest::newRow("not a number") << m << nan;
    // A zero marker makes a relative tolerance shrink to nothing, so zero and a tiny value beside
    // it are both tried.
    QTest::newRow("marker zero, zero") << 0.0 << 0.0;
    QTest::newRow("marker zero, tiny value") << 0.0 << 1e-300;
    QTest::newRow("positive marker, edge") << 1e-5 << 1e-5 * 1.001;
    QTest::newRow("positive marker, beyond") << 1e-5 << 1e-5 * 1.0011;
    QTest::newRow("infinite marker") << inf << inf;
    QTest::newRow("infinite marker, value") << inf << 1.0;
}

void TestGridData::noDataTestAgreesWithFuzzyEqual()
{
    QFETCH(double, marker);
    QFETCH(double, value);
    const GridLists::NoDataTest missing(marker, 0.001);
    // The table has no expected column: FuzzyEqual itself supplies the answer. The test therefore
    // holds the two together, and a change to FuzzyEqual alone would have to be followed in
    // NoDataTest.
    QCOMPARE(missing(value), XUtility::FuzzyEqual(value, marker, 0.001));
}

void TestGridData::mergeScalesAndSkipsNoData_data()
{
    QTest::addColumn<double>("multiplier");
    QTest::addColumn<double>("value");          // a cell sum and a step cell
    QTest::addColumn<double>("expectedSum");    // the cell's sum after the merge
    QTest::addColumn<double>("expectedCell");   // the step cell as cached
    QTest::addColumn<double>("keptMultiplier");

    QTest::newRow("multiplier 10 divides") << 10.0 << 250.0 << 25.0 << 25.0 << 10.0;
    // The grid keeps 1.0005 as its multiplier although nothing is divided by it; a multiplier of
    // 0, two rows down, is replaced by 1 instead.
    QTest::newRow("multiplier 1.0005 counts as one") << 1.0005 << 250.0 << 250.0 << 250.0 << 1.0005;
    // The cell sum stays in double precision, while the step's cell passes through float after the
    // division, hence the cast in the expected value.
    QTest::newRow("multiplier 1.002 divides") << 1.002 << 250.0 << 250.0 / 1.002 << double(float(250.0 / 1.002)) << 1.002;
    QTest::newRow("multiplier 0 taken as 1") << 0.0 << 250.0 << 250.0 << 250.0 << 1.0;
    QTest::newRow("no-data exactly") << 10.0 << -9999.0 << 0.0 << -9999.0 << 10.0;
    // A cell that counts as no-data adds nothing to the sum, but in the step it is stored
    // undivided and as it came, not replaced by the exact marker.
    QTest::newRow("no-data within 0.001") << 10.0 << -9999.0 * 1.0009 << 0.0 << double(float(-9999.0 * 1.0009)) << 10.0;
    QTest::newRow("no-data at the tolerance edge") << 10.0 << -9999.0 * 1.001 << 0.0 << double(float(-9999.0 * 1.001))
                                                  << 10.0;
    // At 1.1 times the marker the value is ordinary data: -10998.9 divided by 10 is -1099.89, both
    // in the sum and in the step.
    QTest::newRow("a tenth away from no-data is a value") << 10.0 << -9999.0 * 1.1 << -9999.0 * 1.1 / 10
                                                          << double(float(-9999.0 * 1.1 / 10)) << 10.0;
}

void TestGridData::mergeScalesAndSkipsNoData()
{
    QFETCH(double, multiplier);
    QFETCH(double, value);
    QFETCH(double, expectedSum);
    QFETCH(double, expectedCell);
    QFETCH(double, keptMultiplier);
    GridData grid = Prepared(2, multiplier);
    Step step;
    step.sum = 1000;
    step.count = 2;
    // The second cell is always 40, so a row can change the first cell's treatment while the step
    // still holds one ordinary value.
    step.cells = {value, 40.0};
    QList<GridResult> stored;
    QString why;
    QVERIFY2(GridPayload::Merge(grid, Payload(2, 1, -9999, 1000, 2, 40, 960, {value, 40.0}, {1, 1}, {step}),
                                [&](const GridResult& r) {
                                    stored << r;
                                    return true;
                                },
                                &why),
             qPrintable(why));
    QCOMPARE(grid.unitMultiplier, keptMultiplier);
    QCOMPARE(grid.cellSums.at(0), expectedSum);
    QCOMPARE(stored.size(), 1);
    // QCOMPARE allows doubles a relative difference of about 1e-12. Rounding to float moves a
    // value by up to about 6e-8 of itself, so a merge that skipped the rounding would be caught
    // for values that float cannot hold.
    QCOMPARE(stored.at(0).cells.at(0), expectedCell);
    // For the row with multiplier 0 this depends on MultiplierIsOne answering true for 0;
    // otherwise the expected totals would be divided by zero.
    const double divisor = GridPayload::MultiplierIsOne(multiplier) ? 1.0 : multiplier;
    QCOMPARE(stored.at(0).sum, 1000 / divisor);
    QCOMPARE(grid.totalSum, 1000 / divisor);
    // Minimum and maximum are divided like the sums: with multiplier 10, 40 becomes 4 and 960
    // becomes 96.
    QCOMPARE(grid.minValue, 40 / divisor);
    QCOMPARE(grid.maxValue, 960 / divisor);
    // The count of a cell is added even where its sum was no-data and left out.
    QCOMPARE(grid.cellCounts, (QList<qint32>{1, 1}));
}

void TestGridData::mergeAddsChunksAndKeepsLastGeometry()
{
    GridData grid = Prepared(2, 1.0);
    QVERIFY(GridPayload::Merge(grid, Payload(2, 1, -9999, 24, 12, 1, 1, {12, 12}, {12, 12}, {}), {}, nullptr));
    // The second chunk is 1 by 2 where the block was 2 by 1. It is accepted because both have two
    // cells, and its shape and no-data value replace the earlier ones. Its -8888 cell is skipped,
    // so the sums become 12 + 12 = 24 and 12 + 0 = 12.
    QVERIFY(GridPayload::Merge(grid, Payload(1, 2, -8888, 24, 12, 0.5, 3, {12, -8888}, {12, 0}, {}), {}, nullptr));
    QCOMPARE(grid.cellCounts, (QList<qint32>{24, 12}));
    QCOMPARE(grid.cellSums, (QList<double>{24, 12}));
    QCOMPARE(grid.totalCount, 24);
    QCOMPARE(grid.totalSum, 48.0);
    QCOMPARE(grid.ncols, 1);
    QCOMPARE(grid.nrows, 2);
    QCOMPARE(grid.nodata, -8888.0);
    QCOMPARE(grid.minValue, 0.5);
    QCOMPARE(grid.maxValue, 3.0);
    // A chunk whose extremes are its no-data value leaves them.
    QVERIFY(GridPayload::Merge(grid, Payload(1, 2, -8888, 0, 0, -8888, -8888, {}, {}, {}), {}, nullptr));
    QCOMPARE(grid.minValue, 0.5);
    QCOMPARE(grid.maxValue, 3.0);
}

void TestGridData::mergeRoundsStepsToSinglePrecision()
{
    GridData grid = Prepared(1, 1.0);
    Step step;
    step.cells = {0.1};
    step.month = 7;
    GridResult kept;
    QVERIFY(GridPayload::Merge(grid, Payload(1, 1, -9999, 0.1, 1, 0.1, 0.1, {0.1}, {1}, {step}),
                               [&](const GridResult& r) {
                                   kept = r;
                                   return true;
                               },
                               nullptr));
    // Fifteen digits show the float nearest to 0.1; a cell kept in double precision would print as
    // 0.1.
    QCOMPARE(QString::number(kept.cells.at(0), 'g', 15), QStringLiteral("0.100000001490116"));
    QCOMPARE(kept.month, 7);
    QCOMPARE(kept.day, 0);
    QCOMPARE(kept.hour, 0);
    // The grid's sums keep double precision.
    QCOMPARE(grid.cellSums.at(0), 0.1);
}

void TestGridData::damagedPayloadIsRefusedWhole_data()
{
    QTest::addColumn<QByteArray>("payload");
    Step good;
    good.cells = {1, 2};
    Step overlong;
    overlong.cells = {1, 2, 3};
    // The sound payload that the truncated rows are cut from: two cells and two steps, fitting the
    // block that the test prepares.
    const QByteArray whole = Payload(2, 1, -9999, 3, 2, 1, 2, {1, 2}, {1, 1}, {good, good});
    QTest::newRow("ends in the header") << whole.left(20);
    QTest::newRow("ends in the cell sums") << whole.left(60 + 4 + 8);
    QTest::newRow("ends in the cell counts") << whole.left(60 + 4 + 16 + 4 + 4);
    // Only half of the very last double is lost. Everything before it is readable, so a merge that
    // applied data while reading would already have changed the grid and handed on the first step.
    QTest::newRow("ends in the last step") << whole.left(whole.size() - 4);
    QTest::newRow("more cell sums than the block") << Payload(2, 1, -9999, 3, 2, 1, 2, {1, 2, 3}, {1, 1}, {good});
    QTest::newRow("more cell counts than the block") << Payload(2, 1, -9999, 3, 2, 1, 2, {1, 2}, {1, 1, 1}, {good});
    // The first step is sound and the second too long, so the steps must be checked together
    // before any is handed on.
    QTest::newRow("a step longer than the block") << Payload(2, 1, -9999, 3, 2, 1, 2, {1, 2}, {1, 1}, {good, overlong});
    QTest::newRow("a header of another block's size") << Payload(3, 1, -9999, 3, 2, 1, 2, {1, 2}, {1, 1}, {good});
    // The product is 4294967294, which wraps to -2 in 32 bits, so the size has to be checked in a
    // wider type.
    QTest::newRow("a header whose size overflows") << Payload(2147483647, 2, -9999, 3, 2, 1, 2, {1, 2}, {1, 1}, {good});
    // Here the product is 2, exactly the block's cell count. Comparing products is not enough;
    // each side's sign counts.
    QTest::newRow("a header of negative size") << Payload(-2, -1, -9999, 3, 2, 1, 2, {1, 2}, {1, 1}, {good});
    // The 60 bytes kept are the 52 of the header and two list lengths of 0, so the four bytes
    // added are read as the number of steps, -1.
    QTest::newRow("a negative count") << Payload(2, 1, -9999, 3, 2, 1, 2, {}, {}, {}).left(60) + QByteArray("\xff\xff\xff\xff", 4);
}

void TestGridData::damagedPayloadIsRefusedWhole()
{
    QFETCH(QByteArray, payload);
    GridData grid = Prepared(2, 1.0);
    // Values other than those of a fresh grid, so that a refused merge which cleared or reset the
    // grid would show as well as one that added to it.
    grid.totalSum = 7;
    grid.totalCount = 3;
    grid.cellSums = {5, 6};
    const GridData before = grid;
    int steps = 0;
    QString why;
    QVERIFY(!GridPayload::Merge(grid, payload,
                                [&](const GridResult&) {
                                    ++steps;
                                    return true;
                                },
                                &why));
    QVERIFY(!why.isEmpty());
    QCOMPARE(steps, 0);
    QCOMPARE(grid.totalSum, before.totalSum);
    QCOMPARE(grid.totalCount, before.totalCount);
    QCOMPARE(grid.cellSums, before.cellSums);
    QCOMPARE(grid.cellCounts, before.cellCounts);
    QCOMPARE(grid.minValue, before.minValue);
    QCOMPARE(grid.ncols, before.ncols);
    QCOMPARE(grid.nrows, before.nrows);

    // The merge into blobs refuses it the same way.
    QString blobWhy;
    // The same grid serves again, since the checks above have shown that the first refusal left it
    // as it was.
    QVERIFY(!GridPayload::MergeIntoBlobs(grid, payload,
                                         [&](const GridResult&, const QByteArray&) {
                                             ++steps;
                                             return true;
                                         },
                                         &blobWhy));
    // Both merges must give the same reason, word for word, so a changed message has to change for
    // both.
    QCOMPARE(blobWhy, why);
    QCOMPARE(steps, 0);
    QCOMPARE(grid.totalSum, before.totalSum);
    QCOMPARE(grid.totalCount, before.totalCount);
    QCOMPARE(grid.cellSums, before.cellSums);
    QCOMPARE(grid.cellCounts, before.cellCounts);
    QCOMPARE(grid.minValue, before.minValue);
}

void TestGridData::blobMergeGivesTheStepsOwnBytes_data()
{
    QTest::addColumn<double>("multiplier");
    QTest::addColumn<int>("rule");       // 0 none, 1 always divide, 2 absolute no-data, 3 double precision, 4 exact no-data
    QTest::addColumn<int>("cells");      // of the block
    QTest::addColumn<int>("stepCells");  // of each step
    QTest::addColumn<int>("steps");
    // Values near no-data at the tolerance's edges, tenths, and large ones.
    QTest::newRow("multiplier 10") << 10.0 << 0 << 7 << 7 << 3;
    QTest::newRow("multiplier 1.0005") << 1.0005 << 0 << 7 << 7 << 2;
    QTest::newRow("multiplier 0") << 0.0 << 0 << 7 << 7 << 2;
    // 1.0005 would otherwise count as one, so this row differs from the plain 1.0005 row only by
    // the rule that forces the division.
    QTest::newRow("always divide") << 1.0005 << 1 << 7 << 7 << 2;
    QTest::newRow("absolute no-data") << 10.0 << 2 << 7 << 7 << 2;
    QTest::newRow("double precision") << 10.0 << 3 << 7 << 7 << 2;
    QTest::newRow("exact no-data") << 10.0 << 4 << 7 << 7 << 2;
    // Steps with fewer cells than the block are accepted, unlike the longer ones refused above.
    QTest::newRow("steps shorter than the block") << 10.0 << 0 << 7 << 4 << 2;
    QTest::newRow("no steps") << 10.0 << 0 << 7 << 7 << 0;
    // Enough cells for the steps to be laid out on several threads.
    QTest::newRow("many large steps") << 10.0 << 0 << 70001 << 70001 << 9;
}

void TestGridData::blobMergeGivesTheStepsOwnBytes()
{
    QFETCH(double, multiplier);
    QFETCH(int, rule);
    QFETCH(int, cells);
    QFETCH(int, stepCells);
    QFETCH(int, steps);
    // One number picks at most one rule, so each is tried alone; 0 leaves all four off.
    GridPayload::MergeRules rules;
    rules.alwaysDivide = rule == 1;
    rules.absoluteNoData = rule == 2;
    rules.doublePrecision = rule == 3;
    rules.exactNoData = rule == 4;
    const double nodata = -9999;
    // The list runs from the exact marker through a value inside the relative tolerance, one at
    // its edge and one beyond it, to one a few millionths away, then two ordinary values. The
    // relative, absolute and exact no-data rules can therefore disagree on some of them.
    const QList<double> edges = {nodata, nodata * 1.0009, nodata * 1.001, nodata * 1.0011, nodata + 0.000005,
                                 0.1, 1e7 / 3};
    QList<double> sums;
    QList<qint32> counts;
    for (int c = 0; c < cells; ++c) {
        // Doubled, the markers are far from no-data and are summed as ordinary values; the steps
        // below are what try the edges.
        sums << edges.at(c % edges.size()) * 2;
        counts << c % 3;
    }
    QList<Step> list;
    for (int s = 0; s < steps; ++s) {
        Step step;
        step.sum = 100.5 + s;
        step.count = s;
        step.year = 2001 + s / 12;
        step.month = s % 12 + 1;
        // Cells 0, 11, 22 and so on keep an edge value exactly, the others drift away by a tenth
        // per cell. Adding s shifts the list, so with seven cells the first cell of step 0 is the
        // marker, that of step 1 the marker times 1.0009, and that of step 2 the marker times
        // 1.001.
        for (int c = 0; c < stepCells; ++c)
            step.cells << edges.at((c + s) % edges.size()) + (c % 11 == 0 ? 0.0 : c * 0.1);
        list << step;
    }
    const QByteArray payload = Payload(cells, 1, nodata, 12.5, 3, 0.1, 1e7 / 3, sums, counts, list);

    GridData byCells = Prepared(cells, multiplier);
    QList<QByteArray> expected;
    QList<GridResult> fields;
    // The merge by cells is the reference: each step it gives is turned into a blob by
    // ToByteArray, and the direct route must produce the same bytes.
    QVERIFY(GridPayload::Merge(byCells, payload,
                               [&](const GridResult& r) {
                                   expected << r.ToByteArray();
                                   fields << r;
                                   return true;
                               },
                               nullptr, rules));
    GridData byBlobs = Prepared(cells, multiplier);
    QList<QByteArray> blobs;
    QString why;
    QVERIFY2(GridPayload::MergeIntoBlobs(byBlobs, payload,
                                         [&](const GridResult& r, const QByteArray& blob) {
                                             // Handed on in the payload's order.
                                             const GridResult& same = fields.value(blobs.size());
                                             // fields.value() gives a default record past the end,
                                             // so a surplus step is compared with that rather than
                                             // read out of range. The record handed on with a blob
                                             // must have no cells, because the blob alone carries
                                             // them.
                                             if (r.year != same.year || r.month != same.month || r.sum != same.sum
                                                 || r.count != same.count || !r.cells.isEmpty())
                                                 return false;
                                             blobs << blob;
                                             return true;
                                         },
                                         &why, rules),
             qPrintable(why));
    // Checked before the loop below indexes both lists, and with no steps it is the proof that
    // nothing was handed on.
    QCOMPARE(blobs.size(), steps);
    for (int s = 0; s < steps; ++s)
        QVERIFY2(blobs.at(s) == expected.at(s), qPrintable(QStringLiteral("step %1").arg(s)));
    // Writing blobs directly must not change what the merge does to the grid itself, so the sums,
    // counts, extremes and multiplier are compared as well.
    QCOMPARE(byBlobs.cellSums, byCells.cellSums);
    QCOMPARE(byBlobs.cellCounts, byCells.cellCounts);
    QCOMPARE(byBlobs.totalSum, byCells.totalSum);
    QCOMPARE(byBlobs.totalCount, byCells.totalCount);
    QCOMPARE(byBlobs.minValue, byCells.minValue);
    QCOMPARE(byBlobs.maxValue, byCells.maxValue);
    QCOMPARE(byBlobs.unitMultiplier, byCells.unitMultiplier);
    // And the blob reads back as the cells the merge gives.
    if (steps > 0) {
        // Reading the last blob covers the largest shift of the edge values, and for the short
        // steps a list length smaller than the block.
        const GridResult back(blobs.last());
        QCOMPARE(back.cells, fields.last().cells);
        QCOMPARE(back.month, fields.last().month);
    }
}

void TestGridData::blobMergeStopsAtARefusedStep()
{
    Step step;
    step.cells = {1, 2};
    QList<Step> list;
    for (int m = 1; m <= 3; ++m) {
        step.month = m;
        list << step;
    }
    GridData grid = Prepared(2, 1.0);
    QList<int> months;
    QString why;
    // The callback accepts January and refuses February. The merge must then fail without offering
    // March, which is why the list below ends at 2.
    QVERIFY(!GridPayload::MergeIntoBlobs(grid, Payload(2, 1, -9999, 3, 2, 1, 2, {1, 2}, {1, 1}, list),
                                         [&](const GridResult& r, const QByteArray&) {
                                             months << r.month;
                                             return r.month < 2;
                                         },
                                         &why));
    QCOMPARE(months, (QList<int>{1, 2}));
    // The reason names the refused step as month/year, without a leading zero.
    QCOMPARE(why, QStringLiteral("the step 2/2001 could not be kept"));
}

void TestGridData::cacheKeysHaveNoLeadingZeros_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("hour");
    QTest::addColumn<QString>("key");
    // The key joins year, month, day and hour with underscores, unpadded. Day and hour are written
    // even when they are 0, so a monthly step ends in _0_0.
    QTest::newRow("January 2001") << 2001 << 1 << 0 << 0 << "raster.{g}_2001_1_0_0";
    QTest::newRow("December 2001") << 2001 << 12 << 0 << 0 << "raster.{g}_2001_12_0_0";
    QTest::newRow("March 2015") << 2015 << 3 << 0 << 0 << "raster.{g}_2015_3_0_0";
    QTest::newRow("an hour of a day") << 2015 << 3 << 9 << 6 << "raster.{g}_2015_3_9_6";
}

void TestGridData::cacheKeysHaveNoLeadingZeros()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, hour);
    QFETCH(QString, key);
    GridResult r;
    r.year = year;
    r.month = month;
    r.day = day;
    r.hour = hour;
    QCOMPARE(r.CacheKey(QStringLiteral("{g}")), key);
}

void TestGridData::cacheBlobIsBigEndianFieldByField()
{
    GridResult r;
    r.sum = 12.5;
    r.count = 3;
    r.year = 2015;
    r.month = 3;
    r.day = 2;
    r.hour = 1;
    r.cells = {1.5, -9999, 0.25};
    // The expected bytes are written by hand instead of by reading the blob back, since a matching
    // mistake in writer and reader would survive a round trip. The list length is an unsigned
    // 4-byte number before the cells.
    const QByteArray expected = BigEndian([](QDataStream& out) {
        out << 12.5 << qint32(3) << qint32(2015) << qint32(3) << qint32(2) << qint32(1) << quint32(3) << 1.5 << -9999.0
            << 0.25;
    });
    QCOMPARE(r.ToByteArray(), expected);
    const GridResult back(expected);
    QCOMPARE(back.sum, 12.5);
    QCOMPARE(back.count, 3);
    QCOMPARE(back.year, 2015);
    QCOMPARE(back.month, 3);
    QCOMPARE(back.day, 2);
    QCOMPARE(back.hour, 1);
    QCOMPARE(back.cells, r.cells);
}

void TestGridData::shortCacheBlobReadsZeros()
{
    // The blob ends after the year, at 16 bytes. Fields read before the end keep their values, and
    // those after it are 0.
    const GridResult cut(BigEndian([](QDataStream& out) { out << 4.0 << qint32(2) << qint32(2010); }));
    QCOMPARE(cut.sum, 4.0);
    QCOMPARE(cut.year, 2010);
    QCOMPARE(cut.month, 0);
    QVERIFY(cut.cells.isEmpty());
    // A count the blob cannot hold gives no cells rather than a huge list.
    const GridResult lying(BigEndian([](QDataStream& out) {
        out << 4.0 << qint32(2) << qint32(2010) << qint32(5) << qint32(0) << qint32(0) << quint32(1000000) << 1.0;
    }));
    // The month comes before the false length and is still read, so only the cells are given up.
    QCOMPARE(lying.month, 5);
    QVERIFY(lying.cells.isEmpty());
}

void TestGridData::documentStepOfEveryVersion_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("hour");
    QTest::addColumn<QList<double>>("cells");
    GridResult step;
    step.sum = 9;
    step.count = 2;
    step.year = 2004;
    step.month = 6;
    step.day = 5;
    step.hour = 4;
    step.cells = {4, 5};
    // From 1.04 on, the record is its version followed by the compressed cache blob as one byte
    // array; the older forms below write the fields one after another.
    QTest::newRow("1.04 compressed") << BigEndian([&](QDataStream& out) { out << 1.04 << qCompress(step.ToByteArray()); })
                                      << 5 << 4 << QList<double>{4, 5};
    // Builds the older forms: sum, count, year and month are in all of them, while day, hour and
    // cells are added by flag. The values match the compressed step, so one set of expectations
    // serves every row.
    auto inline_ = [](double v, bool day, bool hour, bool cells) {
        return BigEndian([=](QDataStream& out) {
            out << v << 9.0 << qint32(2) << qint32(2004) << qint32(6);
            if (day)
                out << qint32(5);
            if (hour)
                out << qint32(4);
            if (cells)
                out << quint32(2) << 4.0 << 5.0;
        });
    };
    QTest::newRow("1.03 inline") << inline_(1.03, true, true, true) << 5 << 4 << QList<double>{4, 5};
    QTest::newRow("1.02 without hour") << inline_(1.02, true, false, true) << 5 << 0 << QList<double>{4, 5};
    QTest::newRow("1.01 without day and hour") << inline_(1.01, false, false, true) << 0 << 0 << QList<double>{4, 5};
    QTest::newRow("1.00 without cells") << inline_(1.0, false, false, false) << 0 << 0 << QList<double>{};
}

void TestGridData::documentStepOfEveryVersion()
{
    QFETCH(QByteArray, record);
    QFETCH(int, day);
    QFETCH(int, hour);
    QFETCH(QList<double>, cells);
    // Each record is followed by a marker that must be read next.
    record += BigEndian([](QDataStream& out) { out << qint32(0x5eed); });
    QDataStream in(record);
    in.setVersion(12);
    GridResult r;
    in >> r;
    qint32 marker = 0;
    in >> marker;
    QCOMPARE(in.status(), QDataStream::Ok);
    // Reading a field too many or too few for the record's version would shift the stream, and the
    // marker would come out wrong even if the step looked right.
    QCOMPARE(marker, 0x5eed);
    QCOMPARE(r.sum, 9.0);
    QCOMPARE(r.count, 2);
    QCOMPARE(r.year, 2004);
    QCOMPARE(r.month, 6);
    QCOMPARE(r.day, day);
    QCOMPARE(r.hour, hour);
    QCOMPARE(r.cells, cells);
    // The version read from the record decides its layout only; the object ends with the current
    // 1.04, as if newly made.
    QCOMPARE(r.version, 1.04);
}

void TestGridData::documentStepListBreaksOffEmpty()
{
    GridResult step;
    step.year = 2001;
    step.month = 2;
    // Both entries point to the same local step, so this list owns nothing and must not be
    // deleted.
    QList<GridResult*> written{&step, &step};
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << written;
    }
    QList<GridResult*> read;
    {
        QDataStream in(bytes);
        in >> read;
    }
    QCOMPARE(read.size(), 2);
    QCOMPARE(read.at(1)->month, 2);
    // The steps read were allocated by the stream operator and belong to the caller. Clearing the
    // list afterwards drops the dead pointers before it is used again.
    qDeleteAll(read);
    read.clear();
    // Three bytes short, the first step is whole and the second is damaged. The list must still
    // come back empty, not with the one good step, so a caller cannot take a part for the whole.
    QDataStream cut(bytes.left(bytes.size() - 3));
    cut >> read;
    QVERIFY(cut.status() != QDataStream::Ok);
    QVERIFY(read.isEmpty());
}

void TestGridData::documentGridRoundTripsAndGatesAzimuth()
{
    GridData grid;
    grid.ResetForBlock(-121.5, 38.25, 0.05, 2, 1);
    grid.nodata = -9999;
    grid.totalSum = 3.5;
    grid.totalCount = 2;
    grid.minValue = 1;
    grid.maxValue = 2.5;
    // Differs from the default of 90 that the old record falls back to, so the two cases cannot be
    // mistaken for each other.
    grid.azimuth = 30;
    grid.unitId = 94;
    grid.unitAbbreviation = QStringLiteral("mm");
    grid.unitMultiplier = 10;
    grid.cellSums = {1, 2.5};
    grid.cellCounts = {1, 1};
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << grid;
    }
    // Field by field as the document keeps it.
    const QByteArray expected = [] {
        QByteArray b;
        QDataStream out(&b, QIODevice::WriteOnly);
        // The order is the document's format: a field moved or inserted here would make saved
        // documents unreadable. The azimuth comes last, which lets a 1.00 record simply end before
        // it.
        out << 1.01 << -121.5 << 38.25 << 0.05 << qint32(2) << qint32(1) << -9999.0 << 3.5 << qint32(2) << 1.0 << 2.5
            << qint32(94) << QStringLiteral("mm") << 10.0 << quint32(2) << 1.0 << 2.5 << quint32(2) << qint32(1)
            << qint32(1) << quint32(0) << 30.0;
        return b;
    }();
    QCOMPARE(bytes, expected);
    GridData back;
    {
        QDataStream in(bytes);
        in >> back;
        QCOMPARE(in.status(), QDataStream::Ok);
    }
    QCOMPARE(back.xllcorner, -121.5);
    QCOMPARE(back.cellSums, grid.cellSums);
    QCOMPARE(back.cellCounts, grid.cellCounts);
    QCOMPARE(back.unitAbbreviation, QStringLiteral("mm"));
    QCOMPARE(back.azimuth, 30.0);

    // A record of 1.00 has no azimuth: the default stays and nothing more is read.
    QByteArray old = expected.left(expected.size() - 8);
    // Dropping the last 8 bytes removes the azimuth, and replacing the first 8 turns version 1.01
    // into 1.00; every field between stays the same.
    old.replace(0, 8, [] {
        QByteArray b;
        QDataStream out(&b, QIODevice::WriteOnly);
        out << 1.0;
        return b;
    }());
    GridData fromOld;
    QDataStream in(old);
    in >> fromOld;
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(fromOld.azimuth, 90.0);
    QCOMPARE(fromOld.version, 1.01);
    // The reader must stop where the old record ends. Trying for an azimuth would run past the end
    // and spoil the status, and in a longer document would eat the next record.
    QVERIFY(in.atEnd());
}

void TestGridData::documentGridOfImpossibleSizeIsRefused_data()
{
    QTest::addColumn<qint32>("columns");
    QTest::addColumn<qint32>("rows");
    QTest::newRow("more cells than an index holds") << qint32(2147483647) << qint32(2);
    // 70000 times 70000 is 4900000000, more than the 2147483647 a 32-bit index reaches, though
    // each side alone is a plausible number.
    QTest::newRow("a square beyond an index") << qint32(70000) << qint32(70000);
    QTest::newRow("negative columns") << qint32(-2) << qint32(3);
    QTest::newRow("negative rows") << qint32(3) << qint32(-1);
}

void TestGridData::documentGridOfImpossibleSizeIsRefused()
{
    QFETCH(qint32, columns);
    QFETCH(qint32, rows);
    GridData grid;
    // The sizes are set directly, without ResetForBlock, while the lists keep two cells. Writing
    // does not object to this; the refusal is expected from the reader.
    grid.ncols = columns;
    grid.nrows = rows;
    grid.cellSums = {1, 2};
    grid.cellCounts = {1, 1};
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << grid;
    }
    GridData back;
    QDataStream in(bytes);
    in >> back;
    // The stream is marked corrupt, so whatever reads on can notice it, and the sizes are left at
    // 0 so that no loop runs over cells that do not exist.
    QCOMPARE(in.status(), QDataStream::ReadCorruptData);
    QCOMPARE(back.ncols, 0);
    QCOMPARE(back.nrows, 0);
}

void TestGridData::cellMaskHoldsCellsInsidePolygon()
{
    // A triangle-like quadrilateral over the western half of a 4 by 2 block.
    ZPolygon2D polygon;
    polygon.vertices = {ZPoint2D(0, 0), ZPoint2D(2, 0), ZPoint2D(2, 2), ZPoint2D(0, 2)};
    polygon.partStarts = {0};
    bool used = false;
    const QByteArray packed = GridPayload::CellIndexMask(polygon, 0, 0, 1.0, 4, 2, &used);
    QVERIFY(used);
    QByteArray mask;
    QVERIFY(XUtility::inflater(packed, &mask));
    QDataStream in(mask);
    // The inflated mask is a plain run of 4-byte little-endian indices without a length in front,
    // so it is read until the data ends.
    in.setByteOrder(QDataStream::LittleEndian);
    QList<qint32> indices;
    while (!in.atEnd()) {
        qint32 i = 0;
        in >> i;
        indices << i;
    }
    // An index is row times 4 plus column. The polygon covers columns 0 and 1 of both rows, which
    // gives 0 and 1, then 4 and 5.
    QCOMPARE(indices, (QList<qint32>{0, 1, 4, 5}));

    ZPolygon2D three;
    // Three vertices are too few for the mask to be used.
    three.vertices = {ZPoint2D(0, 0), ZPoint2D(2, 0), ZPoint2D(2, 2)};
    const QByteArray none = GridPayload::CellIndexMask(three, 0, 0, 1.0, 4, 2, &used);
    // The flag was left true by the first call, so this also shows that the function clears it.
    QVERIFY(!used);
    QByteArray empty;
    // Even an unused mask is a valid compressed block, one that inflates to nothing.
    QVERIFY(XUtility::inflater(none, &empty));
    QVERIFY(empty.isEmpty());
}

QMX_TEST_MAIN_CORE(TestGridData)
#include "tst_griddata.moc"
