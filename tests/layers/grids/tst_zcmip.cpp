// Climate-model grids: daily and monthly chunks, the refusal of any other
// interval, the payload rules (every multiplier divides, no data within an
// absolute 1e-5, day keys, double precision), the record of version 1.03
// and 1.02, and daily and monthly layers from the local data service
// compared with GDAL's reading of the service's own rasters.
#include "qmxtest.h"
#include "qmxserviceuser.h"
#include "gridsfixture.h"

#include "data/xutility.h"
#include "layers/grids/xrmfolder.h"
#include "layers/grids/zcmip.h"

#include <QBuffer>
#include <QDataStream>
#include <QVector>

#include <gdal_priv.h>

#include <cmath>

using gridstest::Document;
using gridstest::Progress;
using gridstest::State;

namespace {
// The output buffer starts 64 bytes longer than the input, so a short payload that gains header
// bytes instead of shrinking still has room. The buffer goes in by pointer and is what the caller
// gets back.
QByteArray Gzip(const QByteArray& bytes)
{
    QByteArray packed(bytes.size() + 64, '\0');
    XUtility::deflater(bytes, &packed);
    return packed;
}

// A grid of 0.5 degree cells, 2 by 1, from (-120, 35), WGS 84.
QStringList GridTypeRows(const QString& sql, double multiplier)
{
    // Queries are told apart by their text. This row has nine tab-separated columns in the order
    // that chunksByInterval checks in the query: x and y of the lower left corner, cell size,
    // columns, rows, datum id, no data, unit id, multiplier. A column added to one side must be
    // added to the other.
    if (sql.startsWith(QLatin1String("select xllcorner")))
        return {QStringLiteral("-120\t35\t0.5\t2\t1\t1\t-9999\t105\t%1").arg(multiplier)};
    if (sql.contains(QLatin1String("[Unit]")))
        return {QStringLiteral("mm")};
    if (sql.contains(QLatin1String("HorizontalDatum")))
        return {QStringLiteral("WGE")};
    // A query that none of the tests above recognises gets an empty result, not an error.
    return {};
}

struct StepRecord
{
    int year, month, day;
    double a, b;
};

// One chunk's payload for the 2 x 1 block: the given cell sums, counts 1,
// and the steps with their days.
QByteArray Payload(double sumA, double sumB, const QList<StepRecord>& steps)
{
    // The layout is positional, with no field names or markers, so a changed width or order shifts
    // everything after it. Unpacked, the fixed part takes 52 + 20 + 12 + 4 = 88 bytes and a step
    // takes 52, so a payload with one step is 140 bytes.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // QDataStream writes big-endian by default, so the order has to be set before the first value
    // goes out.
    out.setByteOrder(QDataStream::LittleEndian);
    out << 1.0 << qint32(2) << qint32(1) << -9999.0 << 10.0 << qint32(2) << 1.0 << 9.0;
    // Lists go out as a qint32 count followed by their elements. The second sum belongs to cell 1,
    // the one payloadRules looks at.
    out << qint32(2) << sumA << sumB;
    out << qint32(2) << qint32(1) << qint32(1);
    out << qint32(steps.size());
    // The day is written between the month and the value list, and it is what gives a daily step
    // its own cache key.
    for (const StepRecord& s : steps)
        out << 1.0 << 10.0 << qint32(2) << qint32(s.year) << qint32(s.month) << qint32(s.day) << qint32(2) << s.a << s.b;
    return Gzip(bytes);
}

// Both days are included: the end is the last millisecond of the day, so a span from 1 to 29
// February covers 29 days.
void Span(ZRM& rm, const QDate& from, const QDate& to)
{
    rm.timeSpanStart = QDateTime(from, QTime(0, 0));
    rm.timeSpanEnd = QDateTime(to, QTime(23, 59, 59, 999));
}

// The bounds are ordered west, east, south, north. The box encloses the whole test grid, which
// reaches from -120 to -119 and from 35 to 35.5.
void Area(ZRM& rm)
{
    rm.areaBounds[0] = -125;
    rm.areaBounds[1] = -115;
    rm.areaBounds[2] = 30;
    rm.areaBounds[3] = 42;
}

// Cells are stored row by row with the southernmost row first, and bands are indexed from 0. A
// file that could not be opened leaves the sizes at 0 and the bands empty.
struct Raster
{
    int ncols = 0, nrows = 0;
    QVector<QVector<double>> bands;
};

// Reads each band as doubles and turns it upside down, because GDAL delivers the top row first
// while the layer's cells are compared from the bottom row up.
Raster ReadRaster(const QString& path)
{
    Raster r;
    // GDALOpen finds no driver until they are registered. Repeated calls are allowed, so the
    // helper needs no setup elsewhere.
    GDALAllRegister();
    GDALDataset* ds = static_cast<GDALDataset*>(GDALOpen(path.toUtf8().constData(), GA_ReadOnly));
    if (!ds)
        return r;
    r.ncols = ds->GetRasterXSize();
    r.nrows = ds->GetRasterYSize();
    QVector<double> buffer(r.ncols * r.nrows);
    // GDAL numbers bands from 1, so band 32 of the file ends up at index 31 of the list. A read
    // error ends the loop and leaves the list shorter.
    for (int b = 1; b <= ds->GetRasterCount(); ++b) {
        if (ds->GetRasterBand(b)->RasterIO(GF_Read, 0, 0, r.ncols, r.nrows, buffer.data(), r.ncols, r.nrows,
                                           GDT_Float64, 0, 0)
            != CE_None)
            break;
        QVector<double> cells(r.ncols * r.nrows);
        // With four rows, row 0 of the result is taken from row 3 of the buffer and row 3 from row
        // 0. Columns keep their order.
        for (int row = 0; row < r.nrows; ++row)
            for (int col = 0; col < r.ncols; ++col)
                cells[row * r.ncols + col] = buffer[(r.nrows - 1 - row) * r.ncols + col];
        r.bands << cells;
    }
    GDALClose(ds);
    return r;
}
} // namespace

// A slot whose name ends in _data supplies the rows for the slot of the same name. Most tests
// answer the layer's queries and payload requests through the callbacks of State; the last one
// sets no callbacks and talks to a started service through a real client.
class TestZCMIP : public QObject
{
    Q_OBJECT

private slots:
    void constructionValues();
    void chunksByInterval_data();
    void chunksByInterval();
    void otherIntervalRefusedBeforeAnyRequest_data();
    void otherIntervalRefusedBeforeAnyRequest();
    void payloadRules_data();
    void payloadRules();
    void recordRoundTrip_data();
    void recordRoundTrip();
    void folderDispatchesDataTypes();
    void layersFromDemoService_data();
    void layersFromDemoService();
};

// A new object carries version 1.02 although Write produces 1.03 records; recordRoundTrip checks
// that writing raises the number. The default interval 16 is the daily one.
void TestZCMIP::constructionValues()
{
    State state;
    ZCMIP cmip;
    QCOMPARE(cmip.classTag, QStringLiteral("ZCMIP"));
    QCOMPARE(cmip.version, QStringLiteral("1.02"));
    QCOMPARE(cmip.timeInterval, 16);
    QVERIFY(cmip.hasData);
}

// The progress text is given just for spans of several chunks, because a single chunk is expected
// to show no secondary progress at all.
void TestZCMIP::chunksByInterval_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("chunks");
    QTest::addColumn<int>("progressCount");
    QTest::addColumn<QString>("firstProgressText");
    // 2000 is a leap year, so the first chunk has to end on the 29th. The second is cut at the end
    // of the span instead of running to 31 March.
    QTest::newRow("daily across a leap February")
        << 16 << QDate(2000, 2, 1) << QDate(2000, 3, 10)
        << QStringList{QStringLiteral("2000.0201-2000.0229"), QStringLiteral("2000.0301-2000.0310")} << 2
        << QStringLiteral("Time: 02/01/2000 to 02/29/2000");
    // Chunks are counted from the start date, not from the calendar month: a month from 15 January
    // ends on 14 February, and the next chunk starts on the 15th.
    QTest::newRow("daily from mid-month")
        << 16 << QDate(2001, 1, 15) << QDate(2001, 3, 1)
        << QStringList{QStringLiteral("2001.0115-2001.0214"), QStringLiteral("2001.0215-2001.0301")} << 2
        << QStringLiteral("Time: 01/15/2001 to 02/14/2001");
    QTest::newRow("daily, one month") << 16 << QDate(2001, 4, 1) << QDate(2001, 4, 30)
                                      << QStringList{QStringLiteral("2001.0401-2001.0430")} << 1 << QString();
    // Monthly data is asked for a year at a time, and both the request and the progress text leave
    // out the day.
    QTest::newRow("monthly, two years")
        << 32 << QDate(2001, 1, 1) << QDate(2002, 12, 31)
        << QStringList{QStringLiteral("2001.01-2001.12"), QStringLiteral("2002.01-2002.12")} << 2
        << QStringLiteral("Time: 01/2001 to 12/2001");
}

void TestZCMIP::chunksByInterval()
{
    QFETCH(int, interval);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, chunks);
    QFETCH(int, progressCount);
    QFETCH(QString, firstProgressText);
    Document document;
    State state;
    Progress progress;
    state.progress = &progress;
    state.content = [](const QString& sql, int) { return GridTypeRows(sql, 1.0); };
    // Each request gets the same payload, whatever its dates. That is enough here, since the test
    // looks at what was asked and not at the resulting cells.
    state.fetch = [](const DataServiceClient::GridDataRequest&, QByteArray* payload) {
        *payload = Payload(4.0, 6.0, {{2000, 2, 29, 4.0, 6.0}});
        return true;
    };
    ZCMIP cmip;
    cmip.gridTypeId = 11;
    cmip.timeInterval = interval;
    Span(cmip, from, to);
    Area(cmip);
    QVERIFY(cmip.LoadData());
    QStringList asked;
    for (const auto& r : state.requests) {
        // Start and end are joined into one string per request, so the comparison with the
        // expected list covers the number, the limits and the order of the chunks at once.
        asked << r.startDateTime + QLatin1Char('-') + r.endDateTime;
        QCOMPARE(r.interval, interval);
    }
    QCOMPARE(asked, chunks);
    QCOMPARE(state.cmipFetches, chunks.size());
    // The geometry query has no shift column.
    QVERIFY(state.queries.first().startsWith(QStringLiteral(
        "select xllcorner, yllcorner, cellsize, ncols, nrows, cs.DatumID, nodata, unitid, unitmultiplier from GridType")));
    // The secondary progress runs over chunks: two chunks give a maximum of 2, and the first text
    // names the first chunk's dates.
    if (progressCount > 1) {
        QCOMPARE(progress.secondaryMaximum, progressCount);
        QCOMPARE(progress.secondaryTexts.first(), firstProgressText);
    } else {
        QCOMPARE(progress.secondaryShown, 0);
    }
}

// The accepted values are 16 for days and 32 for months. The rows take values on both sides of
// them, and 0 for no interval at all.
void TestZCMIP::otherIntervalRefusedBeforeAnyRequest_data()
{
    QTest::addColumn<int>("interval");
    QTest::newRow("hourly") << 4;
    QTest::newRow("six-hourly") << 8;
    QTest::newRow("annual") << 64;
    QTest::newRow("undefined") << 0;
}

// A failed LoadData alone would not prove the point, because the fetch callback fails too. The
// empty request and query lists show that the interval is checked before anything is sent.
void TestZCMIP::otherIntervalRefusedBeforeAnyRequest()
{
    QFETCH(int, interval);
    Document document;
    State state;
    // The capture has to exist before LoadData runs, or the message would not be collected.
    // Comparing the whole list also proves that the message appears exactly once.
    qmxtest::MessageCapture messages;
    state.content = [](const QString& sql, int) { return GridTypeRows(sql, 1.0); };
    state.fetch = [](const DataServiceClient::GridDataRequest&, QByteArray*) { return false; };
    ZCMIP cmip;
    cmip.timeInterval = interval;
    Span(cmip, QDate(2000, 1, 1), QDate(2000, 12, 31));
    Area(cmip);
    QVERIFY(!cmip.LoadData());
    QVERIFY(state.requests.isEmpty());
    QVERIFY(state.queries.isEmpty());
    QCOMPARE(messages.Texts(),
             QStringList{QStringLiteral("Climate-model grids can be downloaded only by day or by month.")});
}

// The multiplier goes into the geometry row, sumB and stepValue into the payload. cellSumB is what
// the grid must hold for cell 1 afterwards, and cachedValue what the stored step must hold for
// cell 0.
void TestZCMIP::payloadRules_data()
{
    QTest::addColumn<double>("multiplier");
    QTest::addColumn<double>("sumB");
    QTest::addColumn<double>("stepValue");
    QTest::addColumn<double>("cellSumB");
    QTest::addColumn<double>("cachedValue");
    // The sum is 1e-6 away from -9999 and thus inside the 1e-5 tolerance, so nothing is added and
    // the cell keeps its 0. One that is 0.1 away, as in the next row, counts as data.
    QTest::newRow("sum just off no data is skipped")
        << 1.0 << -9999.000001 << 0.1 << 0.0 << 0.1;
    QTest::newRow("sum a tenth off no data is added") << 1.0 << -9998.9 << 0.1 << -9998.9 << 0.1;
    // 2.001 / 1.0005 = 2 and 1.0005 / 1.0005 = 1. A shortcut that skipped the division for
    // multipliers near one would leave 2.001.
    QTest::newRow("multiplier close to one still divides")
        << 1.0005 << 2.001 << 1.0005 << 2.0 << 1.0;
    // The sum is divided, 20 / 10 = 2, but a step value within the tolerance of no data is not.
    // Dividing it would give about -999.9, which would then pass for a real value.
    QTest::newRow("step value near no data passes unchanged")
        << 10.0 << 20.0 << -9999.000001 << 2.0 << -9999.000001;
}

void TestZCMIP::payloadRules()
{
    QFETCH(double, multiplier);
    QFETCH(double, sumB);
    QFETCH(double, stepValue);
    QFETCH(double, cellSumB);
    QFETCH(double, cachedValue);
    Document document;
    State state;
    state.content = [multiplier](const QString& sql, int) { return GridTypeRows(sql, multiplier); };
    // The second step lies outside the requested span on purpose. It is cached all the same, which
    // gives the test two keys that differ in year, month and day.
    state.fetch = [&](const DataServiceClient::GridDataRequest&, QByteArray* payload) {
        *payload = Payload(1.0, sumB, {{2000, 2, 29, stepValue, 3.0}, {2001, 3, 15, 2.0, 3.0}});
        return true;
    };
    ZCMIP cmip;
    cmip.timeInterval = 16;
    // The span fits one daily chunk, so the payload arrives once and its sums are added once.
    Span(cmip, QDate(2000, 2, 1), QDate(2000, 2, 29));
    Area(cmip);
    QVERIFY(cmip.LoadData());
    QCOMPARE(cmip.grid.cellSums.value(1), cellSumB);
    // The order in which keys come back is not relied on. After sorting, the step of February 2000
    // is first, and that is the one read below.
    QStringList keys = cmip.RasterKeys();
    keys.sort();
    QCOMPARE(keys, (QStringList{QStringLiteral("raster.%1_2000_2_29_0").arg(cmip.guid),
                                QStringLiteral("raster.%1_2001_3_15_0").arg(cmip.guid)}));
    QByteArray blob;
    QVERIFY(cmip.ReadDocumentBlob(keys.first(), blob, ZRM::kRasterTable));
    const GridResult step(blob);
    QCOMPARE(step.day, 29);
    // Double precision: 0.1 stays 0.1, not its single-precision neighbour.
    QCOMPARE(step.cells.value(0), cachedValue);
    // The day dates the step for the period.
    cmip.AggregatePeriod(QDate(2001, 3, 15), QDate(2001, 3, 15));
    // Of the two cached steps just the one of 15 March 2001 lies in this one-day period. A step
    // that had lost its day could not be matched to it.
    QCOMPARE(cmip.periodStepCount, 1);
}

void TestZCMIP::recordRoundTrip_data()
{
    QTest::addColumn<QString>("version");
    QTest::newRow("current") << QStringLiteral("1.03");
    QTest::newRow("older with stored geometry") << QStringLiteral("1.02");
}

// The current form is produced by Write, the older one field by field, and both go through the
// same Read. The difference lies in the derived geometry: rebuilt for 1.03, taken from the record
// for 1.02.
void TestZCMIP::recordRoundTrip()
{
    QFETCH(QString, version);
    Document document;
    State state;
    ZCMIP cmip;
    cmip.gridTypeId = 12;
    cmip.timeInterval = 32;
    cmip.grid.xllcorner = -122.5;
    cmip.grid.yllcorner = 38.0;
    cmip.grid.cellsize = 0.25;
    cmip.grid.ncols = 2;
    cmip.grid.nrows = 1;
    cmip.grid.cellSums = {1.0, 2.0};
    cmip.grid.cellCounts = {1, 1};
    cmip.gridColor = Qt::red;
    cmip.paneGroupOpen[4] = false;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        if (version == QLatin1String("1.03")) {
            cmip.Write(out);
        } else {
            // The older form keeps node points and cell areas in the record.
            out << cmip.typeKey << cmip.name << cmip.typeName << cmip.classTag << version;
            // The qualified call writes just the base class's part, which sits between the version
            // and the layer's own fields.
            cmip.ZObjectData::Write(out);
            out << cmip.gridTypeId << qint32(0) << cmip.areaChoice << cmip.timeInterval;
            out << -125.0 << -115.0 << 30.0 << 42.0 << cmip.timeSpanStart << cmip.timeSpanEnd << cmip.layer;
            out << cmip.gridColor << cmip.showGrid;
            out << quint32(0) << QList<qint32>();
            out << cmip.averageSpanClasses << cmip.sumSpanClasses << cmip.averageStepClasses << cmip.sumStepClasses;
            out << true << cmip.grid;
            // Two points, (1, 2) and (3, 4), and two areas that do not fit the 2 by 1 grid. If
            // Read computed the geometry for this version, these numbers could not come back.
            out << quint32(2) << 1.0 << 2.0 << 3.0 << 4.0;
            out << quint32(2) << 11.0 << 22.0;
            for (bool open : cmip.paneGroupOpen)
                out << open;
        }
    }
    // Write sets the version on the object itself. The branch that writes by hand never calls it,
    // so there the object keeps 1.02.
    QCOMPARE(cmip.version, version == QLatin1String("1.03") ? QStringLiteral("1.03") : QStringLiteral("1.02"));
    QDataStream in(bytes);
    // Read expects the stream to stand behind the type key, so the caller has to take that string
    // off first.
    QString key;
    in >> key;
    ZCMIP read;
    read.Read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    // Reaching the end matters as much as the status: leftover bytes would be taken for the start
    // of the next record in a document.
    QVERIFY(in.atEnd());
    QCOMPARE(read.classTag, QStringLiteral("ZCMIP"));
    QCOMPARE(read.gridTypeId, 12);
    QCOMPARE(read.timeInterval, 32);
    QCOMPARE(read.gridColor, QColor(Qt::red));
    QCOMPARE(read.grid.cellSums, cmip.grid.cellSums);
    QVERIFY(!read.paneGroupOpen[4]);
    if (version == QLatin1String("1.03")) {
        // A grid of 2 by 1 cells has 3 x 2 = 6 corner nodes. A quarter degree at 38 north is about
        // 27.8 km by 21.9 km, or 6.1e8 square metres, so the lower limit below is a loose check of
        // size and unit.
        QCOMPARE(read.nodePoints.size(), 6);
        QCOMPARE(read.cellAreas.size(), 2);
        QVERIFY(read.cellAreas.first() > 400e6);
    } else {
        QCOMPARE(read.nodePoints.size(), 2);
        QCOMPARE(read.nodePoints.at(1).x, 3.0);
        QCOMPARE(read.nodePoints.at(1).y, 4.0);
        QCOMPARE(read.cellAreas, (QList<double>{11.0, 22.0}));
    }
}

// Two data types share one class. The last check compares pointers, so looking up by class key
// must lead to the very same entry as looking up by data type.
void TestZCMIP::folderDispatchesDataTypes()
{
    for (int dataType : {605, 606}) {
        const XRMFolder::Kind* kind = XRMFolder::KindOfDataType(dataType);
        QVERIFY(kind);
        QCOMPARE(kind->classKey, QStringLiteral("ZCMIP"));
        QCOMPARE(kind->makeData()->classTag, QStringLiteral("ZCMIP"));
    }
    QCOMPARE(XRMFolder::KindOfClassKey(QStringLiteral("ZCMIP")), XRMFolder::KindOfDataType(605));
}

void TestZCMIP::layersFromDemoService_data()
{
    QTest::addColumn<int>("gridType");
    QTest::addColumn<int>("interval");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // This index counts from 0, as Raster::bands does. 1 February is 31 days after 1 January,
    // hence 31; January 2014 is 12 months after January 2013, hence 12.
    QTest::addColumn<int>("firstBand");
    QTest::addColumn<double>("multiplier");
    // The daily raster starts on 1 January 2020, the monthly one in January 2013.
    QTest::newRow("daily precipitation") << 611 << 16 << QDate(2020, 2, 1) << QDate(2020, 3, 10) << 31 << 1.0;
    QTest::newRow("monthly temperature in tenths") << 612 << 32 << QDate(2014, 1, 1) << QDate(2014, 12, 31) << 12
                                                   << 10.0;
}

// Loads a layer through the running service, then rebuilds its steps, sums and counts from the
// raster file and compares cell by cell. The daily row needs two chunks, so it also covers the
// adding up of chunk sums.
void TestZCMIP::layersFromDemoService()
{
    QFETCH(int, gridType);
    QFETCH(int, interval);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, firstBand);
    QFETCH(double, multiplier);
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    qmxtest::DataService server;
    QVERIFY2(server.Start(), qPrintable(server.Output()));
    DataServiceClient client(server.Endpoint());
    qmxtest::ServiceUser user(&client, 2);
    Document document;
    State state;
    ZCMIP cmip;
    cmip.gridTypeId = gridType;
    cmip.timeInterval = interval;
    Span(cmip, from, to);
    Area(cmip);
    QVERIFY(cmip.LoadData());
    const Raster raster = ReadRaster(server.FilesFolder() + QStringLiteral("/grids/gridtype_%1.tif").arg(gridType));
    // What follows reads cached steps from the document and no longer needs the service.
    server.Stop();
    QCOMPARE(cmip.grid.ncols, raster.ncols);
    QCOMPARE(cmip.grid.nrows, raster.nrows);
    // Both ends count: from 1 February to 10 March 2020 are 38 days, so 39 steps. The monthly case
    // is fixed at 12 and holds for a span of one calendar year.
    const int steps = interval == 16 ? int(from.daysTo(to)) + 1 : 12;
    QStringList keys = cmip.RasterKeys();
    QCOMPARE(keys.size(), steps);
    QVector<double> sums(raster.ncols * raster.nrows, 0.0);
    QVector<int> counts(sums.size(), 0);
    QDate day = from;
    for (int s = 0; s < steps; ++s) {
        // Monthly keys carry 0 in place of the day and take the month from the loop counter, which
        // works because the span starts in January.
        const QString key = interval == 16
                                ? QStringLiteral("raster.%1_%2_%3_%4_0").arg(cmip.guid).arg(day.year()).arg(day.month()).arg(day.day())
                                : QStringLiteral("raster.%1_%2_%3_0_0").arg(cmip.guid).arg(from.year()).arg(s + 1);
        QByteArray blob;
        QVERIFY2(cmip.ReadDocumentBlob(key, blob, ZRM::kRasterTable), qPrintable(key));
        const GridResult step(blob);
        const QVector<double>& band = raster.bands.at(firstBand + s);
        for (int i = 0; i < band.size(); ++i) {
            // No data is stored unscaled and stays out of the sums and counts, so it is compared
            // before any division.
            if (band.at(i) == -9999.0) {
                QCOMPARE(step.cells.at(i), -9999.0);
                continue;
            }
            QCOMPARE(step.cells.at(i), band.at(i) / multiplier);
            sums[i] += band.at(i) / multiplier;
            ++counts[i];
        }
        day = day.addDays(1);
    }
    // Cells without any value are checked by their count alone. For the others the sums may differ
    // by 1e-9 of their size, since adding doubles chunk by chunk rounds differently from adding
    // them in one run.
    for (int i = 0; i < sums.size(); ++i) {
        QCOMPARE(cmip.grid.cellCounts.at(i), counts.at(i));
        if (counts.at(i) > 0)
            QVERIFY(std::fabs(cmip.grid.cellSums.at(i) - sums.at(i)) <= 1e-9 * qMax(1.0, std::fabs(sums.at(i))));
    }
}

QMX_TEST_MAIN(TestZCMIP)
#include "tst_zcmip.moc"
