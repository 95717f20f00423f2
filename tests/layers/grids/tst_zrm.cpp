// The gridded-map data object without a service: units of the user's
// system, class breaks, the steps of a period out of the document's cache,
// the available range, the download's block, chunks and progress against
// stand-in replies, and the document record of every version.
#include "qmxtest.h"
#include "gridsfixture.h"

#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/grids/zrm.h"
#include "map/xenum.h"

#include <QMetaEnum>

#include <QBuffer>
#include <QDataStream>
#include <QFile>

using gridstest::Document;
using gridstest::Progress;
using gridstest::State;

namespace {
const QString kDegreeC = QStringLiteral("\u00B0C");
const QString kDegreeF = QStringLiteral("\u00B0F");

// Counts the blobs read from the document.
class CountingRows : public XDocumentRows
{
public:
    // Puts itself in front of the rows already installed and keeps what Install hands back, so the
    // destructor can restore it. The inner rows are not owned and have to outlive this object.
    explicit CountingRows(XDocumentRows* inner) : m_inner(inner) { m_previous = XDocumentRows::Install(this); }
    ~CountingRows() override { XDocumentRows::Install(m_previous); }
    void PruneRasterRows(const QString& g, const QDate& f, const QDate& t) override { m_inner->PruneRasterRows(g, f, t); }
    void DropRasterRows(const QString& g) override { m_inner->DropRasterRows(g); }
    bool RasterDateRange(const QString& g, QDate& f, QDate& l) override { return m_inner->RasterDateRange(g, f, l); }
    QStringList RasterKeys(const QString& g) override { return m_inner->RasterKeys(g); }
    bool ReadBlob(const QString& key, QByteArray& data, const QString& table) override
    {
        // The key is noted before the read is passed on, so a read that fails or returns a useless
        // blob counts as well.
        read << key;
        return m_inner->ReadBlob(key, data, table);
    }
    bool WriteBlob(const QString& key, const QByteArray& data, const QString& table) override
    {
        return m_inner->WriteBlob(key, data, table);
    }
    // One entry per ReadBlob call in call order, repeats included; a test takes its size as the
    // number of blobs read.
    QStringList read;

private:
    XDocumentRows* m_inner;
    XDocumentRows* m_previous = nullptr;
};

// Only year, month and cells are set; the other fields keep the defaults of GridResult. For a
// monthly step the cache key then ends in 0 and 0, as in CacheKey(guid, 2011, 5, 0, 0).
GridResult Step(int year, int month, const QList<double>& cells)
{
    GridResult r;
    r.year = year;
    r.month = month;
    r.cells = cells;
    return r;
}

QByteArray Gzip(const QByteArray& bytes)
{
    // Starts 64 bytes larger than the input, because very short input can grow when it is packed.
    QByteArray packed(bytes.size() + 64, '\0');
    XUtility::deflater(bytes, &packed);
    return packed;
}

// A payload of one chunk: every cell of a columns-by-rows block holding 1 in
// each month from the request's first month to its last.
QByteArray Chunk(const DataServiceClient::GridDataRequest& request)
{
    // The request's column and row bounds are half open: col0 = 1 and col1 = 8 give 7 columns,
    // numbers 1 to 7.
    const int w = request.col1 - request.col0, h = request.row1 - request.row0;
    // The format has no day, so Qt fills in the first of the month. Both ends then fall on day 1,
    // and stepping by addMonths(1) reaches the last month itself: 2000.01 to 2000.12 counts 12.
    const QDate first = QDate::fromString(request.startDateTime, QStringLiteral("yyyy.MM"));
    const QDate last = QDate::fromString(request.endDateTime, QStringLiteral("yyyy.MM"));
    int months = 0;
    for (QDate d = first; d <= last; d = d.addMonths(1))
        ++months;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // QDataStream writes big endian unless told otherwise, and this payload is laid out little
    // endian.
    out.setByteOrder(QDataStream::LittleEndian);
    // The total and the count are both w * h * months because every cell holds 1 in every month. A
    // block of 8 by 4 cells over 12 months gives 384 for each.
    out << 1.0 << qint32(w) << qint32(h) << -9999.0 << double(w * h * months) << qint32(w * h * months) << 1.0 << 1.0;
    // Each array is preceded by its own length. First come the sums per cell, then the counts per
    // cell; both equal the number of months, as a cell adds 1 per month.
    out << qint32(w * h);
    for (int i = 0; i < w * h; ++i)
        out << double(months);
    out << qint32(w * h);
    for (int i = 0; i < w * h; ++i)
        out << qint32(months);
    out << qint32(months);
    for (QDate d = first; d <= last; d = d.addMonths(1)) {
        // One record per month: the month's total and count, which are both w * h, then its year
        // and month, then the length of the cell array that follows.
        out << 1.0 << double(w * h) << qint32(w * h) << qint32(d.year()) << qint32(d.month()) << qint32(w * h);
        for (int i = 0; i < w * h; ++i)
            out << 1.0;
    }
    return Gzip(bytes);
}

// The service's answers for a grid of 0.5 degree cells, 8 by 6, from
// (-120, 35) on datum datum.
QStringList GridTypeRows(const QString& sql, const QString& datumId, const QString& datum)
{
    // The queries are told apart by their text and the first match wins. The datum id is pasted
    // into the tab-separated row as plain text, so a caller can put something there that is not a
    // number.
    if (sql.startsWith(QLatin1String("select xllcorner")))
        return {QStringLiteral("-120\t35\t0.5\t8\t6\t%1\t-9999\t94\t1\t0").arg(datumId)};
    if (sql.contains(QLatin1String("[Unit]")))
        return {QStringLiteral("mm")};
    if (sql.contains(QLatin1String("HorizontalDatum")))
        return {datum};
    // A query that is not recognised gets an empty answer, that is, no rows.
    return {};
}

// The span runs from midnight of the first day to the last millisecond of the last one, so the
// last day belongs to it as a whole.
void Span(ZRM& rm, const QDate& from, const QDate& to)
{
    rm.timeSpanStart = QDateTime(from, QTime(0, 0));
    rm.timeSpanEnd = QDateTime(to, QTime(23, 59, 59, 999));
}
} // namespace

// Qt Test runs the private slots and feeds each one that has a _data partner with that partner's
// rows. State and Document are never passed to the ZRM; they work by being in scope, so a test
// keeps them alive for as long as it uses the object.
class TestZRM : public QObject
{
    Q_OBJECT

private slots:
    void cellAreasRowByRow_data();
    void cellAreasRowByRow();
    void timeIntervalsByName_data();
    void timeIntervalsByName();
    void unitConversions_data();
    void unitConversions();
    void classBreaksConvertBothWays();
    void classIndexFollowsBoundariesAndSwitches();
    void classRangeComesFromCellValues();
    void aggregateReadsOnlyStepsOfThePeriod_data();
    void aggregateReadsOnlyStepsOfThePeriod();
    void availableRangeWidensByFlags_data();
    void availableRangeWidensByFlags();
    void loadRequestsBlockAndChunks_data();
    void loadRequestsBlockAndChunks();
    void loadRefusesDatumIdThatIsNoNumber();
    void loadWithoutWritableDocumentWarns();
    void recordRoundTrips();
    void recordOfABlockLargerThanItsCellsIsRefused_data();
    void recordOfABlockLargerThanItsCellsIsRefused();
    void olderRecordsReadByTheirGates_data();
    void olderRecordsReadByTheirGates();
};

// The numbers are pinned because they leave the program: 16, 32 and 64 are also the flags the
// service returns as AvailableData, and the chosen interval is written into the document record.
// Renumbering the enum would change the meaning of both.
void TestZRM::timeIntervalsByName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("value");
    QTest::newRow("Undefined") << QByteArray("Undefined") << 0;
    QTest::newRow("Hourly") << QByteArray("Hourly") << 4;
    QTest::newRow("Six_Hourly") << QByteArray("Six_Hourly") << 8;
    QTest::newRow("Daily") << QByteArray("Daily") << 16;
    QTest::newRow("Monthly") << QByteArray("Monthly") << 32;
    QTest::newRow("Annual") << QByteArray("Annual") << 64;
}

void TestZRM::timeIntervalsByName()
{
    QFETCH(QByteArray, name);
    QFETCH(int, value);
    const QMetaEnum intervals = QMetaEnum::fromType<XEnum::TimeInterval>();
    bool ok = false;
    // The ok flag is checked as well, since it is what tells a missing name from a value that was
    // really found.
    QCOMPARE(intervals.keyToValue(name.constData(), &ok), value);
    QVERIFY(ok);
    // The way back catches a second name with the same number, because valueToKey returns just one
    // name per value.
    QCOMPARE(QByteArray(intervals.valueToKey(value)), name);
}

void TestZRM::unitConversions_data()
{
    // In these rows system 1 is US customary and 2 is metric. Units 9 and 10 are degrees C and F,
    // 93 is inch and 105 is mm; 94 is the unit given to the grid itself, for which the test sets
    // up no factor.
    QTest::addColumn<int>("system");
    QTest::addColumn<int>("operation"); // 0 ToUserUnits, 1 FromUserUnits, 2 ToMetricUnits, 3 ToUSCustomaryUnits
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("expected");
    QTest::addColumn<QString>("label");

    // A value may be a sum of n readings, and the offset of 32 then has to come off once per
    // reading: (244 - 2 * 32) * 5 / 9 = 100.
    QTest::newRow("sum of 212 and 32 F in metric") << 2 << 2 << 10 << 244.0 << 2 << 100.0 << kDegreeC;
    // The same rule the other way round: 200 * 9 / 5 + 2 * 32 = 424, where adding 32 only once
    // would give 392.
    QTest::newRow("sum of two 100 C in US") << 1 << 3 << 9 << 200.0 << 2 << 424.0 << kDegreeF;
    QTest::newRow("F shown to a metric user") << 2 << 0 << 10 << 212.0 << 1 << 100.0 << kDegreeC;
    QTest::newRow("C shown to a metric user") << 2 << 0 << 9 << 21.5 << 1 << 21.5 << kDegreeC;
    QTest::newRow("C shown to a US user") << 1 << 0 << 9 << 100.0 << 1 << 212.0 << kDegreeF;
    QTest::newRow("F shown to a US user") << 1 << 0 << 10 << 50.0 << 1 << 50.0 << kDegreeF;
    QTest::newRow("mm shown to a metric user") << 2 << 0 << 105 << 7.0 << 1 << 7.0 << "mm";
    QTest::newRow("inch shown to a metric user") << 2 << 0 << 93 << 2.0 << 1 << 50.8 << "mm";
    QTest::newRow("mm shown to a US user") << 1 << 0 << 105 << 25.4 << 1 << 1.0 << "inch";
    // With no factor for the pair the value stays as it is, and the label is the grid's own
    // abbreviation rather than that of the user's system.
    QTest::newRow("pair missing keeps the stored unit") << 1 << 0 << 94 << 5.0 << 1 << 5.0 << "mm stored";
    QTest::newRow("metric sum of a missing pair") << 2 << 2 << 94 << 5.0 << 3 << 5.0 << "mm stored";
    // Units 72 and 1 both count as dimensionless: the value is kept and the label is a dash.
    QTest::newRow("dimensionless metric") << 2 << 2 << 72 << 0.4 << 1 << 0.4 << "-";
    QTest::newRow("dimensionless US") << 1 << 3 << 1 << 0.4 << 1 << 0.4 << "-";
    // FromUserUnits takes what the user typed back to the stored unit, here (212 - 32) * 5 / 9 =
    // 100. It hands out no label, so the expected text is empty.
    QTest::newRow("US entry back to C") << 1 << 1 << 9 << 212.0 << 1 << 100.0 << "";
    QTest::newRow("metric entry back to F") << 2 << 1 << 10 << 100.0 << 1 << 212.0 << "";
    QTest::newRow("metric entry back to inch") << 2 << 1 << 93 << 50.8 << 1 << 2.0 << "";
}

void TestZRM::unitConversions()
{
    QFETCH(int, system);
    QFETCH(int, operation);
    QFETCH(int, unit);
    QFETCH(double, value);
    QFETCH(int, n);
    QFETCH(double, expected);
    QFETCH(QString, label);
    State state;
    state.unitSystem = system;
    // Factors are keyed by the unit converted from and then the unit converted to. Each direction
    // is entered separately, which leaves every other pair missing.
    state.factors.insert(qMakePair(93, 105), 25.4);
    state.factors.insert(qMakePair(105, 93), 1 / 25.4);
    ZRM rm;
    // The fallback label for rows without a factor; it differs from plain "mm" so that the two
    // cases can be told apart.
    rm.grid.unitId = 94;
    rm.grid.unitAbbreviation = QStringLiteral("mm stored");
    QString shown;
    switch (operation) {
    case 0:
        rm.ToUserUnits(value, unit, shown);
        break;
    case 1:
        rm.FromUserUnits(value, unit);
        break;
    case 2:
        rm.ToMetricUnits(unit, value, shown, n);
        break;
    default:
        rm.ToUSCustomaryUnits(unit, value, shown, n);
        break;
    }
    // An absolute tolerance is used because a factor such as 1 / 25.4 has no exact binary value.
    // On failure the value is printed with 17 digits, enough to show the difference.
    QVERIFY2(qAbs(value - expected) < 1e-9, qPrintable(QString::number(value, 'g', 17)));
    QCOMPARE(shown, label);
}

// The breaks are the keys of the map, so converting them means building new keys while each colour
// stays with its break. The stored unit is F and the user's is C: 32 and 212 become 0 and 100,
// then go back.
void TestZRM::classBreaksConvertBothWays()
{
    State state;
    state.unitSystem = 2;
    ZRM rm;
    rm.displayUnitId = 10;
    ClassificationParameters classes;
    classes.Classes.insert(32, Qt::blue);
    classes.Classes.insert(212, Qt::red);
    classes.MinValue = 32;
    classes.MaxValue = 212;
    classes.DefaultMinValue = 50;
    classes.DefaultMaxValue = 122;
    rm.ClassesToUserUnits(classes);
    QCOMPARE(classes.Classes.keys(), (QList<double>{0, 100}));
    QCOMPARE(classes.Classes.value(100), QColor(Qt::red));
    // QCOMPARE compares doubles relative to their size, which leaves practically no tolerance
    // around 0. The conversion of 32 F therefore has to come out as zero itself.
    QCOMPARE(classes.MinValue, 0.0);
    // The default limits are converted along with the current ones: (122 - 32) * 5 / 9 = 50.
    QCOMPARE(classes.DefaultMaxValue, 50.0);
    rm.ClassesFromUserUnits(classes);
    QCOMPARE(classes.Classes.keys(), (QList<double>{32, 212}));
    QCOMPARE(classes.DefaultMinValue, 50.0);
}

// Three breaks make two classes, 0 to 10 and 10 to 20, and ClassVisible holds one switch per
// class. SetCurrentClasses and ClassIndexOf both pick the class set by displayType, and type 3
// picks the sumStepClasses.
void TestZRM::classIndexFollowsBoundariesAndSwitches()
{
    ZRM rm;
    rm.displayType = 3;
    ClassificationParameters classes;
    classes.Classes.insert(0, Qt::blue);
    classes.Classes.insert(10, Qt::green);
    classes.Classes.insert(20, Qt::red);
    classes.ClassVisible = {true, false};
    rm.SetCurrentClasses(classes);
    QCOMPARE(rm.sumStepClasses.Classes.size(), 3);
    // The lowest break belongs to the first class, so the smallest value is not left without one.
    QCOMPARE(rm.ClassIndexOf(0), 0);
    QCOMPARE(rm.ClassIndexOf(10), 0); // the lower class wins at an inner boundary
    QCOMPARE(rm.ClassIndexOf(15), -1); // switched off
    // A value above the last break has no class, and gets the same -1 as one whose class is
    // switched off.
    QCOMPARE(rm.ClassIndexOf(25), -1);
    // Changing the type alone moves the lookup to another class set; the breaks set above stay
    // with type 3.
    rm.displayType = 0;
    QCOMPARE(rm.ClassIndexOf(5), -1); // no classes of the span average
}

void TestZRM::classRangeComesFromCellValues()
{
    ZRM rm;
    rm.grid.nodata = -9999;
    // The third cell holds the no-data value with a count of 0 and must enter neither range. As a
    // sum it would pull the minimum to -9999, and as an average it would divide by zero.
    rm.grid.cellSums = {10, 30, -9999, 8};
    rm.grid.cellCounts = {2, 3, 0, 1};
    rm.ComputeClassRange(0);
    // The averages of the cells with data are 10 / 2 = 5, 30 / 3 = 10 and 8 / 1 = 8, so the range
    // is 5 to 10.
    QCOMPARE(rm.averageSpanClasses.MinValue, 5.0);
    QCOMPARE(rm.averageSpanClasses.MaxValue, 10.0);
    rm.ComputeClassRange(1);
    // Type 1 ranges over the sums themselves, 10, 30 and 8, and the default limits are filled in
    // too.
    QCOMPARE(rm.sumSpanClasses.DefaultMinValue, 8.0);
    QCOMPARE(rm.sumSpanClasses.DefaultMaxValue, 30.0);
    ZRM flat;
    flat.grid.cellSums = {4};
    flat.grid.cellCounts = {1};
    flat.ComputeClassRange(3);
    QCOMPARE(flat.sumSpanClasses.NumberOfClasses, 2);
}

// The blob counts show that the dates in the keys decide what is read: a step outside the period
// must not be fetched at all. blobsRead leaves out the short April step, which the test adds where
// the period covers it.
void TestZRM::aggregateReadsOnlyStepsOfThePeriod_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QList<double>>("sums");
    QTest::addColumn<QList<double>>("means");
    QTest::addColumn<int>("blobsRead");
    const double nd = -9999;
    // Cells: month m holds (m, m * 10, no data except in March).
    QTest::newRow("March") << QDate(2001, 3, 1) << QDate(2001, 3, 31) << 1 << QList<double>{3, 30, 7}
                           << QList<double>{3, 30, 7} << 2; // the step and a damaged blob of March
    // Sums are 2 + 3 + 4 = 9 and 20 + 30 + 40 = 90. The third cell has data in March only, so its
    // mean is 7 / 1 and not 7 / 3. Read are three steps and the damaged March blob.
    QTest::newRow("February to April") << QDate(2001, 2, 1) << QDate(2001, 4, 30) << 3 << QList<double>{9, 90, 7}
                                       << QList<double>{3, 30, 7} << 4;
    // A cell without data in any step of the period gets the no-data value in sums and means
    // alike, not 0.
    QTest::newRow("June, stored first") << QDate(2001, 6, 1) << QDate(2001, 6, 30) << 1 << QList<double>{6, 60, nd}
                                        << QList<double>{6, 60, nd} << 1;
    QTest::newRow("nothing cached then") << QDate(2005, 1, 1) << QDate(2005, 12, 31) << 0
                                         << QList<double>{nd, nd, nd} << QList<double>{nd, nd, nd} << 0;
}

void TestZRM::aggregateReadsOnlyStepsOfThePeriod()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, steps);
    QFETCH(QList<double>, sums);
    QFETCH(QList<double>, means);
    QFETCH(int, blobsRead);
    Document document;
    ZRM rm;
    rm.grid.ncols = 3;
    rm.grid.nrows = 1;
    rm.grid.nodata = -9999;
    auto write = [&](const QString& key, const QByteArray& blob) {
        QVERIFY(rm.WriteDocumentBlob(key, blob, ZRM::kRasterTable));
    };
    // Out of order: June first.
    for (int m : {6, 1, 2, 3, 4, 5}) {
        // The missing cells hold -9999 * 1.0005, about -10004, so a value slightly off the no-data
        // value still has to count as no data.
        const GridResult step = Step(2001, m, {double(m), m * 10.0, m == 3 ? 7.0 : -9999.0 * 1.0005});
        write(step.CacheKey(rm.guid), step.ToByteArray());
    }
    // A key that names no date, a blob that is no step, and a step too short.
    write(QStringLiteral("raster.%1_x_3_0_0").arg(rm.guid), Step(2001, 3, {1, 1, 1}).ToByteArray());
    // Its key names 15 March, so the blob is read for any period covering that day, but it cannot
    // be decoded and adds no step. That is why the March row expects two reads and one step.
    write(GridResult::CacheKey(rm.guid, 2001, 3, 15, 0), QByteArray("garbage"));
    // One cell where the grid has three: the blob is read when 20 April lies in the period, and is
    // then left out of sums and step count.
    write(GridResult::CacheKey(rm.guid, 2001, 4, 20, 0), Step(2001, 4, {1}).ToByteArray());
    // Another object's step.
    write(GridResult::CacheKey(QStringLiteral("{other}"), 2001, 3, 0, 0), Step(2001, 3, {5, 5, 5}).ToByteArray());

    // Installed after the writes and around the rows in use at that point, so the list holds only
    // reads made from here on.
    CountingRows counting(XDocumentRows::Installed());
    rm.AggregatePeriod(from, to);
    QCOMPARE(rm.periodStepCount, steps);
    QCOMPARE(rm.periodSums, sums);
    QCOMPARE(rm.periodMeans, means);
    const int shortAprilRead = from <= QDate(2001, 4, 20) && to >= QDate(2001, 4, 20) ? 1 : 0;
    QCOMPARE(counting.read.size(), blobsRead + shortAprilRead);
    // Counting goes by this object's keys and does not judge the blobs: six months, the key
    // without a date, the garbage and the short step make 9. The other object's step is not
    // counted.
    QCOMPARE(rm.CountTimeSteps(), 9);
}

// The flag decides how far the ends are widened: 64 to whole years, 32 to whole months, 16 not at
// all. A step is dated by its start, so the monthly 2019-02-01 covers the time up to 28 February.
void TestZRM::availableRangeWidensByFlags_data()
{
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("dates");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::newRow("annual") << "64" << "2011-03-01\t2019-05-01" << QDate(2011, 1, 1) << QDate(2019, 12, 31);
    QTest::newRow("monthly") << "32" << "2011-03-01\t2019-02-01" << QDate(2011, 3, 1) << QDate(2019, 2, 28);
    QTest::newRow("daily") << "16" << "2011-03-04\t2019-02-07" << QDate(2011, 3, 4) << QDate(2019, 2, 7);
    // The range given by the test is 5 January to 6 February 2000; the monthly flag stretches it
    // to 1 January and 29 February, 2000 being a leap year.
    QTest::newRow("no dates: the range given, widened") << "32" << "" << QDate(2000, 1, 1) << QDate(2000, 2, 29);
    QTest::newRow("no flags: the range given") << "" << "" << QDate(2000, 1, 5) << QDate(2000, 2, 6);
}

void TestZRM::availableRangeWidensByFlags()
{
    QFETCH(QString, flags);
    QFETCH(QString, dates);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    State state;
    state.content = [&](const QString& sql, int) {
        // The first kind of query is answered with the flags, possibly an empty text in one row,
        // and the other with one row of dates or no row at all.
        if (sql.startsWith(QLatin1String("select AvailableData")))
            return QStringList{flags};
        return dates.isEmpty() ? QStringList() : QStringList{dates};
    };
    ZRM rm;
    // The two dates go in as the fallback and come out as the result, so they have to be valid
    // before the call.
    QDate a(2000, 1, 5), b(2000, 2, 6);
    rm.GetAvailableDateRange(a, b, 601);
    QCOMPARE(a, first);
    QCOMPARE(b, last);
    // The flags are asked for first and the dates second; both queries carry the grid type id.
    QCOMPARE(state.queries.value(0), QStringLiteral("select AvailableData from GridType where [GridTypeID] = 601"));
    QVERIFY(state.queries.value(1).endsWith(QLatin1String(" from Grid where [GridTypeID] = 601")));
}

void TestZRM::loadRequestsBlockAndChunks_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<double>("xmin");
    QTest::addColumn<int>("points");
    QTest::addColumn<QStringList>("months");
    QTest::addColumn<int>("col0");
    QTest::addColumn<double>("originX");
    QTest::addColumn<int>("progressSteps");
    // The west bound of -121 lies outside the grid, so the block is held to column 0 and its
    // origin to -120. One year fits one chunk, and a single chunk shows no progress.
    QTest::newRow("one year, whole grid") << QDate(2001, 1, 1) << QDate(2001, 12, 31) << -121.0 << 0
                                          << QStringList{"2001.01-2001.12"} << 0 << -120.0 << 0;
    // Column floor(0.7 / 0.5) = 1 gives the origin -120 + 0.5 = -119.5. The thirty months are cut
    // at the ends of calendar years into 12, 12 and 6, with one progress step each.
    QTest::newRow("thirty months from -119.3 with a mask")
        << QDate(2000, 1, 1) << QDate(2002, 6, 30) << -119.3 << 4
        << QStringList{"2000.01-2000.12", "2001.01-2001.12", "2002.01-2002.06"} << 1 << -119.5 << 3;
}

void TestZRM::loadRequestsBlockAndChunks()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(double, xmin);
    QFETCH(int, points);
    QFETCH(QStringList, months);
    QFETCH(int, col0);
    QFETCH(double, originX);
    QFETCH(int, progressSteps);
    Document document;
    State state;
    Progress progress;
    state.progress = &progress;
    state.content = [](const QString& sql, int) { return GridTypeRows(sql, QStringLiteral("1"), QStringLiteral("WGE")); };
    // The payload is built from the request itself, so its size and months agree with what was
    // asked; returning true reports success.
    state.fetch = [](const DataServiceClient::GridDataRequest& request, QByteArray* payload) {
        *payload = Chunk(request);
        return true;
    };
    GridTypeRecord record;
    record.AggregateSum = 1;
    state.gridTypes.insert(9, record);
    ZRM rm;
    rm.gridTypeId = 9;
    Span(rm, from, to);
    // The order is west, east, south, north. The east bound gives ceil(3.8 / 0.5) = 8, the last
    // column edge of the grid.
    const double bounds[4] = {xmin, -116.2, 36.2, 37.6};
    std::copy(bounds, bounds + 4, rm.areaBounds);
    // Four points go round the rectangle from its south-west corner; with points = 0 the polygon
    // stays empty and there is no mask.
    for (int i = 0; i < points; ++i)
        rm.areaPolygon.vertices << ZPoint2D(i == 0 || i == 3 ? -119.3 : -116.0, i < 2 ? 36.2 : 37.6);
    QVERIFY(rm.LoadData());

    QStringList asked;
    for (const auto& r : state.requests) {
        asked << r.startDateTime + QLatin1Char('-') + r.endDateTime;
        QCOMPARE(r.gridTypeID, 9);
        QCOMPARE(r.nodata, -9999.0);
        QCOMPARE(r.col0, col0);
        QCOMPARE(r.col1, 8);
        QCOMPARE(r.row0, 2);  // floor(1.2 / 0.5)
        QCOMPARE(r.row1, 6);  // ceil(2.6 / 0.5)
        // The cell index is expected with the four-cornered mask and not with an empty polygon.
        QCOMPARE(r.useCellIndex, points > 3);
        QCOMPARE(r.interval, 0);
    }
    QCOMPARE(asked, months);
    QCOMPARE(rm.grid.xllcorner, originX);
    // Row 2 of a grid that starts at 35 begins at 35 + 2 * 0.5 = 36.
    QCOMPARE(rm.grid.yllcorner, 36.0);
    QCOMPARE(rm.grid.ncols, 8 - col0);
    QVERIFY(rm.aggregateSum);
    QCOMPARE(rm.grid.unitAbbreviation, QStringLiteral("mm"));
    // Node points are the corners of the cells, one more than the cells in each direction: 8 by 4
    // cells have 9 * 5 = 45 nodes.
    QCOMPARE(rm.nodePoints.size(), (rm.grid.ncols + 1) * (rm.grid.nrows + 1));
    QCOMPARE(rm.cellAreas.size(), rm.grid.ncols * rm.grid.nrows);
    // The cache has to hold one step per month over all chunks. The first row spans 364 days and
    // the second 911, so 400 separates them.
    QCOMPARE(rm.CountTimeSteps(), from.daysTo(to) > 400 ? 30 : 12);
    QCOMPARE(progress.secondarySteps, progressSteps);
    // The maximum equals the steps taken, so the bar ends full, and the checks below want it shown
    // once and hidden again.
    QCOMPARE(progress.secondaryMaximum, progressSteps);
    QCOMPARE(progress.shown, progressSteps > 0 ? 1 : 0);
    QVERIFY(!progress.visible);
    if (progressSteps > 0)
        QCOMPARE(progress.secondaryTexts.first(), QStringLiteral("Time: 01/2000 to 12/2000"));
}

void TestZRM::loadRefusesDatumIdThatIsNoNumber()
{
    Document document;
    State state;
    state.content = [](const QString& sql, int) {
        // The id goes from the answer into a later query, so text that is not a number has to stop
        // the load before that query is built.
        return GridTypeRows(sql, QStringLiteral("1 or 1=1; drop table Unit"), QStringLiteral("WGE"));
    };
    ZRM rm;
    rm.gridTypeId = 9;
    Span(rm, QDate(2001, 1, 1), QDate(2001, 12, 31));
    // These bounds enclose the whole grid, so the load cannot fail for want of cells and the datum
    // id is left as the reason.
    rm.areaBounds[0] = -121;
    rm.areaBounds[1] = -110;
    rm.areaBounds[2] = 30;
    rm.areaBounds[3] = 40;
    QVERIFY(!rm.LoadData());
    for (const QString& sql : state.queries)
        QVERIFY2(!sql.contains(QLatin1String("drop")), qPrintable(sql));
    QVERIFY(state.requests.isEmpty());
}

void TestZRM::loadWithoutWritableDocumentWarns()
{
    Document document;
    // (Permissions do not stop every user, so the file is one that is not there.)
    document.documentPath += QStringLiteral(".gone");
    QStringList shown;
    // SetHandler returns the handler it replaces. It is put back before the first check, because a
    // failing check leaves the function at once and the lambda refers to the local list.
    const XMessageSink::Handler previous =
        XMessageSink::SetHandler([&](XMessageSink::Kind, const QString&, const QString& text) { shown << text; });
    State state;
    ZRM rm;
    const bool loaded = rm.LoadData();
    XMessageSink::SetHandler(previous);
    QVERIFY(!loaded);
    QCOMPARE(shown, QStringList{"Cannot continue. The current file is read-only"});
    // The document is tested before the service is asked for anything.
    QVERIFY(state.queries.isEmpty());
}

// Some expected values are never set on the object written: available range, aggregateSum, node
// points and cell areas. For them the test shows that Read fills them in again from the service's
// answers and the block.
void TestZRM::recordRoundTrips()
{
    Document document;
    State state;
    state.content = [](const QString& sql, int) {
        if (sql.startsWith(QLatin1String("select AvailableData")))
            return QStringList{"32"};
        return QStringList{"2011-01-01\t2020-12-01"};
    };
    GridTypeRecord record;
    record.AggregateSum = 1;
    state.gridTypes.insert(601, record);
    ZRM rm;
    rm.gridTypeId = 601;
    rm.displayType = 2;
    rm.areaChoice = 1;
    rm.timeInterval = 32;
    rm.areaBounds[0] = -122;
    rm.areaBounds[1] = -121;
    rm.areaBounds[2] = 38;
    rm.areaBounds[3] = 39;
    Span(rm, QDate(2012, 1, 1), QDate(2013, 12, 31));
    rm.layer = 1200;
    rm.gridColor = Qt::darkGreen;
    rm.showGrid = true;
    rm.areaPolygon.vertices = {ZPoint2D(-122, 38), ZPoint2D(-121, 38), ZPoint2D(-121, 39), ZPoint2D(-122, 39)};
    rm.areaPolygon.partStarts = {0};
    rm.sumStepClasses.Classes.insert(1, Qt::red);
    // The block comes first and the cell lists after it: two by two cells of 0.5 degrees, which
    // fit the area bounds set above.
    rm.grid.ResetForBlock(-122, 38, 0.5, 2, 2);
    rm.grid.cellSums = {1, 2, 3, 4};
    rm.grid.cellCounts = {1, 1, 1, 2};
    rm.grid.unitId = 94;
    rm.paneGroupOpen[4] = false;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        rm.Write(out);
    }
    QCOMPARE(rm.version, QStringLiteral("1.07"));
    QDataStream in(bytes);
    // Write puts the type key in front of the record, but Read begins behind it, so whoever reads
    // the document has to take the key off first.
    QString key;
    in >> key;
    QCOMPARE(key, QStringLiteral("Gridded Map"));
    ZRM back;
    back.Read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    // Together with the status this shows that Read consumed exactly what Write produced; a field
    // on one side only would leave bytes over or run past the end.
    QVERIFY(in.atEnd());
    QCOMPARE(back.guid, rm.guid);
    QCOMPARE(back.gridTypeId, 601);
    QCOMPARE(back.displayType, 2);
    QCOMPARE(back.areaChoice, 1);
    QCOMPARE(back.areaBounds[3], 39.0);
    QCOMPARE(back.timeSpanEnd, rm.timeSpanEnd);
    QCOMPARE(back.layer, 1200);
    QCOMPARE(back.gridColor, QColor(Qt::darkGreen));
    QVERIFY(back.showGrid);
    QCOMPARE(back.areaPolygon.vertices.size(), 4);
    QCOMPARE(back.sumStepClasses.Classes.keys(), QList<double>{1});
    QCOMPARE(back.grid.cellCounts, rm.grid.cellCounts);
    // The display unit follows the unit of the grid, 94, although the test set only the latter.
    QCOMPARE(back.displayUnitId, 94);
    QCOMPARE(back.nodePoints.size(), 9);
    QCOMPARE(back.cellAreas.size(), 4);
    QVERIFY(!back.paneGroupOpen[4]);
    QVERIFY(back.aggregateSum);
    QCOMPARE(back.availableStart.date(), QDate(2011, 1, 1));
    // The last step is dated 1 December and the flag 32 means monthly, so the end becomes the last
    // millisecond of 31 December.
    QCOMPARE(back.availableEnd, QDateTime(QDate(2020, 12, 31), QTime(23, 59, 59, 999)));
}

void TestZRM::recordOfABlockLargerThanItsCellsIsRefused_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    // The lists hold four cells while the block claims 3 * 2 = 6; the next row claims 1 * 2 = 2,
    // so a mismatch in either direction is refused.
    QTest::newRow("one column more than its cells") << 3 << 2;
    QTest::newRow("fewer cells than its sums") << 1 << 2;
    // Node points for this size would take tens of gigabytes.
    QTest::newRow("four hundred million cells") << 20000 << 20000;
}

// A damaged document's block: the node points and cell areas are built for
// the block's size, which must be that of its cells.
void TestZRM::recordOfABlockLargerThanItsCellsIsRefused()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    Document document;
    State state;
    state.content = [](const QString& sql, int) {
        if (sql.startsWith(QLatin1String("select AvailableData")))
            return QStringList{"32"};
        return QStringList{"2011-01-01\t2020-12-01"};
    };
    ZRM rm;
    rm.gridTypeId = 601;
    Span(rm, QDate(2012, 1, 1), QDate(2013, 12, 31));
    rm.grid.ResetForBlock(-122, 38, 0.5, 2, 2);
    rm.grid.cellSums = {1, 2, 3, 4};
    rm.grid.cellCounts = {1, 1, 1, 2};
    // Changed after the lists are filled, so Write produces a record whose block size and cell
    // count disagree.
    rm.grid.ncols = columns;
    rm.grid.nrows = rows;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        rm.Write(out);
    }
    QDataStream in(bytes);
    QString key;
    in >> key;
    ZRM back;
    back.Read(in);
    // The refusal is reported through the stream's status, which the caller has to look at. The
    // object is left with an empty block rather than a half-read one.
    QCOMPARE(in.status(), QDataStream::ReadCorruptData);
    QVERIFY(back.nodePoints.isEmpty());
    QVERIFY(back.cellAreas.isEmpty());
    QCOMPARE(back.grid.ncols, 0);
}

// Each version lies at or between the gates of the record: colour from 1.04, period values from
// 1.05 and step classes from 1.06. 1.02 lies below all of them, including the one for cell areas
// at 1.03.
void TestZRM::olderRecordsReadByTheirGates_data()
{
    QTest::addColumn<double>("version");
    QTest::newRow("1.02") << 1.02;
    QTest::newRow("1.04") << 1.04;
    QTest::newRow("1.05") << 1.05;
    QTest::newRow("1.06") << 1.06;
}

void TestZRM::olderRecordsReadByTheirGates()
{
    QFETCH(double, version);
    Document document;
    State state;
    state.content = [](const QString&, int) { return QStringList(); };
    ZRM base;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << QStringLiteral("Gridded Map") << QStringLiteral("Old grid") << QStringLiteral("Gridded Map")
            << QStringLiteral("ZRM") << QString::number(version, 'f', 2);
        // The qualified call writes only the base part, since the rest of the record is laid out
        // by hand here in its older form.
        base.ZObjectData::Write(out);
        // Nothing in the stream names these fields, so their order and widths have to match what
        // Read expects; a qint32 in place of a double would shift everything after it.
        out << qint32(603) << qint32(1) << qint32(0) << qint32(32) << -122.0 << -121.0 << 38.0 << 39.0
            << QDateTime(QDate(2011, 1, 1), QTime(0, 0)) << QDateTime(QDate(2011, 12, 31), QTime(23, 59)) << qint32(900);
        if (version >= 1.04)
            out << QColor(Qt::yellow) << true;
        out << quint32(0) << quint32(0);
        ClassificationParameters span;
        span.Classes.insert(2, Qt::red);
        out << span << ClassificationParameters();
        // Both step class sets come after the two span sets, and only from 1.06 on.
        if (version >= 1.06)
            out << ClassificationParameters() << ClassificationParameters();
        out << true;
        GridData grid;
        grid.ResetForBlock(-122, 38, 0.5, 2, 1);
        grid.cellSums = {1, 2};
        grid.cellCounts = {1, 1};
        grid.unitId = 85;
        auto* step = new GridResult;
        step->year = 2011;
        step->month = 4;
        step->cells = {1, 2};
        grid.results << step << new GridResult(Step(2011, 5, {3, 4}));
        out << grid;
        // One node point for a block that has (2 + 1) * (1 + 1) = 6 corners: finding exactly one
        // afterwards shows that it was taken from the record and not computed.
        out << quint32(1) << 5.0 << 6.0; // node points
        if (version >= 1.03)
            out << quint32(2) << 11.0 << 12.0;
        // Two lists, each with its length in front; the first holds the period means that are
        // checked below.
        if (version >= 1.05)
            out << quint32(2) << 0.5 << 0.25 << quint32(2) << 1.5 << 1.25;
        // The open flags of the pane groups, from index 0 to 4; index 3 is the one checked below.
        out << false << true << false << true << false;
    }
    QDataStream in(bytes);
    QString key;
    in >> key;
    ZRM rm;
    Progress progress;
    state.progress = &progress;
    rm.Read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    QCOMPARE(rm.name, QStringLiteral("Old grid"));
    QCOMPARE(rm.layer, 900);
    QCOMPARE(rm.gridColor, version >= 1.04 ? QColor(Qt::yellow) : QColor(Qt::black));
    // Without step classes of their own they start as the span's.
    QCOMPARE(rm.averageStepClasses.Classes.keys(), version >= 1.06 ? QList<double>{2} : QList<double>{2});
    QCOMPARE(rm.nodePoints.size(), 1);
    QCOMPARE(rm.nodePoints.at(0).y, 6.0);
    // Holds for 1.02 too, whose record has no areas: they must then be computed for the two cells
    // of the block.
    QCOMPARE(rm.cellAreas.size(), 2);
    if (version >= 1.03)
        QCOMPARE(rm.cellAreas.at(1), 12.0);
    QCOMPARE(rm.periodMeans, version >= 1.05 ? (QList<double>{0.5, 0.25}) : QList<double>());
    QCOMPARE(rm.paneGroupOpen[3], true);
    QCOMPARE(rm.displayUnitId, 85);
    // The steps the record kept went into the cache.
    QVERIFY(rm.grid.results.isEmpty());
    // One blob for each of the two steps, April and May 2011, under keys made from the guid that
    // was read with the base part.
    QCOMPARE(document.Keys().size(), 2);
    QVERIFY(document.Keys().contains(GridResult::CacheKey(rm.guid, 2011, 5, 0, 0)));
    QCOMPARE(progress.secondaryTexts, QStringList{"Raster Data:"});
    QCOMPARE(progress.secondarySteps, 2);
    // Reading May back through the cache shows that the moved steps are usable and not merely
    // stored.
    rm.AggregatePeriod(QDate(2011, 5, 1), QDate(2011, 5, 31));
    QCOMPARE(rm.periodSums, (QList<double>{3, 4}));
}

void TestZRM::cellAreasRowByRow_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("cellSize");
    QTest::newRow("three by two") << 3 << 2 << 0.5;
    // A single row cannot be divided by rows, however long it is.
    QTest::newRow("one long row") << 200000 << 1 << 0.0001;
    // Large enough for the rows to be shared out, in an odd count.
    QTest::newRow("401 by 397") << 401 << 397 << 0.001;
}

void TestZRM::cellAreasRowByRow()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(double, cellSize);
    ZRM rm;
    rm.grid.ResetForBlock(-121.3, 36.7, cellSize, columns, rows);
    // A list of the wrong size is left over from before; the result must take its size from the
    // block.
    rm.cellAreas = {1.0, 2.0};
    rm.ComputeCellAreas();
    QCOMPARE(rm.cellAreas.size(), columns * rows);
    // Again over a list of that size: every cell is worked out anew.
    for (double& area : rm.cellAreas)
        area = -1;
    rm.ComputeCellAreas();
    QCOMPARE(rm.cellAreas.size(), columns * rows);
    // A cell that was skipped would still hold -1, so this looks at every cell, while the exact
    // comparison below takes samples.
    for (int i = 0; i < rm.cellAreas.size(); ++i)
        QVERIFY2(rm.cellAreas.at(i) > 0, qPrintable(QStringLiteral("cell %1").arg(i)));
    const double toRadians = 3.14159265358979323846 / 180.0;
    for (int i = 0; i < rows; ++i) {
        // About fifty columns of each row are compared: every 4000th of 200000. The lower limit of
        // 1 matters for three columns, where 3 / 50 is 0 and the loop would not advance.
        for (int j = 0; j < columns; j += qMax(1, columns / 50)) {
            // The area is computed from corners in radians. Each edge is derived from its index
            // rather than by adding up cell sizes, so rounding errors do not pile up along the
            // row.
            const double x0 = (-121.3 + j * cellSize) * toRadians, x1 = (-121.3 + (j + 1) * cellSize) * toRadians;
            const double y0 = (36.7 + i * cellSize) * toRadians, y1 = (36.7 + (i + 1) * cellSize) * toRadians;
            const double expected = XUtility::SphericalPolygonArea(
                {ZPoint2D(x0, y0), ZPoint2D(x1, y0), ZPoint2D(x1, y1), ZPoint2D(x0, y1)});
            // The list goes row by row starting with the southernmost row, so cell (i, j) stands
            // at i * columns + j.
            QCOMPARE(rm.cellAreas.at(i * columns + j), expected);
        }
    }
    // Cells further north are smaller.
    if (rows > 1)
        QVERIFY(rm.cellAreas.last() < rm.cellAreas.first());
}

// The class with Q_OBJECT is declared in a .cpp file, so its generated moc code has to be included
// here, after the class.
QMX_TEST_MAIN(TestZRM)
#include "tst_zrm.moc"
