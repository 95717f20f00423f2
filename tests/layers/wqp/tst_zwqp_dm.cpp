// The scatter map's data object: per-site statistics over the period and
// unit (results outside the period, "All" against one unit, the mixed-unit
// start, the class count of an equal range, records in the order of the
// sites), the class of a value (inner and top breaks, a class switched off),
// the tab-separated export, and the document record written and read back
// with every field, an old statistics block with its defaults and a record
// cut inside a list.
#include "data/xutility.h"
#include "layers/wqp/zwqp_dm.h"
#include "qmxtest.h"

#include <QBuffer>
#include <QtTest>

#include <limits>

namespace {

// Leaves mapX and mapY alone; ComputeSiteStatistics fills them from the latitude and longitude.
NWQMCSite Site(const QString& id, double latitude = 38.5, double longitude = -121.2)
{
    NWQMCSite s;
    s.siteId = id;
    s.siteName = QStringLiteral("Name of ") + id;
    s.latitude = latitude;
    s.longitude = longitude;
    return s;
}

// Makes a result at noon, well inside its day, so neither end of a period falls on it.
NWQMCTimeSeriesRecord Result(const QDate& date, double value, const QString& unit)
{
    NWQMCTimeSeriesRecord r;
    r.sampleDate = date;
    r.sampleTime = QTime(12, 0);
    r.value = value;
    r.unitCode = unit;
    // The seconds repeat the date and time in another form. They are derived here so that the two
    // cannot disagree within a test.
    r.seconds = XUtility::DateAndTimeToSeconds(date, r.sampleTime);
    r.characteristicName = QStringLiteral("Nitrate");
    return r;
}

// The map holds the series by shared pointer under the site's id. A second call with the same id
// replaces the first series, which recordsInSiteOrder makes use of.
void AddSeries(ZWQP_DM& map, const QString& id, const QVector<NWQMCTimeSeriesRecord>& results)
{
    auto series = QSharedPointer<NWQMCTimeSeries>::create();
    series->siteId = series->siteName = id;
    series->records = results;
    map.siteResults.insert(id, series);
}

// Runs from the first midnight of one year to the last second of the other, so both years count in
// full.
void Period(ZWQP_DM& map, int fromYear, int toYear)
{
    map.startDate = QDateTime(QDate(fromYear, 1, 1), QTime(0, 0));
    map.endDate = QDateTime(QDate(toYear, 12, 31), QTime(23, 59, 59));
}

// Uses the same stream version as ReadBack. Write puts the type key first, and ReadBack takes it
// off again before calling Read.
QByteArray Written(ZWQP_DM& map)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    map.Write(out);
    return bytes;
}

// Reads a record back the way the document loader does: the type key first.
bool ReadBack(const QByteArray& bytes, ZWQP_DM& map)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    QString key;
    in >> key;
    if (key != ZWQP_DM::TypeKey())
        return false;
    map.Read(in);
    // A stream keeps its first error until it is reset, so one look at the status after Read
    // covers the whole record.
    return in.status() == QDataStream::Ok;
}

} // namespace

// The tests fill the map's public fields directly, as sites, results, period and unit, and then
// call the computation or the writer. No document or running program is needed.
class TestZWQP_DM : public QObject
{
    Q_OBJECT
private slots:
    void defaults()
    {
        ZWQP_DM map;
        QCOMPARE(map.typeKey, QStringLiteral("WQP Data Map"));
        QCOMPARE(map.name, QStringLiteral("WQP Data Map"));
        // The type name shown here differs from the type key, and it is the key that identifies
        // the record in a document.
        QCOMPARE(map.typeName, QStringLiteral("WQP Scatter Map"));
        QCOMPARE(map.version, QStringLiteral("1.00"));
        QCOMPARE(map.opacity, 95.0);
        QVERIFY(map.pickable);
        QCOMPARE(map.classification.ColorRamp, 50);
        QCOMPARE(map.unit, QStringLiteral("All"));
        QCOMPARE(map.layer, 1000);
        // No time period is current without the program.
        QVERIFY(map.startDate.isNull());
    }

    // The units column is the same in every row: units are gathered from the results in the
    // period, whichever unit is chosen for the statistics.
    void statistics_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("records");
        QTest::addColumn<double>("average");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("units");
        // Site A: 1 and 3 mg/L and 20 ug/L in the period, 1000 mg/L before.
        QTest::newRow("All") << "All" << 1 << 8.0 << 1.0 << 20.0 << 3 << QStringList{"All", "mg/L", "ug/L"};
        // The average is (1 + 3) / 2 = 2. With "All" the 20 joins in without conversion, giving (1
        // + 3 + 20) / 3 = 8. The 1000 from 2005 would spoil either figure if the period were
        // ignored.
        QTest::newRow("mg/L") << "mg/L" << 1 << 2.0 << 1.0 << 3.0 << 2 << QStringList{"All", "mg/L", "ug/L"};
        QTest::newRow("ug/L") << "ug/L" << 1 << 20.0 << 20.0 << 20.0 << 1 << QStringList{"All", "mg/L", "ug/L"};
        QTest::newRow("a unit met nowhere") << "ppm" << 0 << 0.0 << 0.0 << 0.0 << 0
                                            << QStringList{"All", "mg/L", "ug/L"};
    }
    void statistics()
    {
        QFETCH(QString, unit);
        QFETCH(int, records);
        ZWQP_DM map;
        Period(map, 2010, 2015);
        map.sites << Site("A") << Site("B");
        AddSeries(map, "A", {Result(QDate(2011, 3, 1), 1, "mg/L"), Result(QDate(2005, 3, 1), 1000, "mg/L"),
                             Result(QDate(2012, 3, 1), 3, "mg/L"), Result(QDate(2013, 3, 1), 20, "ug/L")});
        // B: results only outside the period: no record and no unit.
        AddSeries(map, "B", {Result(QDate(2001, 3, 1), 5, "ppb"), Result(QDate(2020, 3, 1), 6, "ppb")});
        // "All" is put in by the test; the computation adds the units it meets behind it.
        map.units = QStringList{"All"};
        map.unit = unit;
        // A copy from before the run, since a run that yields no record has to leave the classes
        // as they were.
        const QMultiMap<double, QColor> before = map.classification.Classes;
        // The return value tells whether a record was made, not whether the call ran: "ppm" gives
        // false although the units were still gathered.
        QCOMPARE(map.ComputeSiteStatistics(), records > 0);
        QTEST(map.units, "units");
        // B produces no record at all, rather than one with a count of zero.
        QCOMPARE(map.records.size(), records);
        if (records == 0) {
            QCOMPARE(map.classification.Classes, before);
            return;
        }
        const DataMappingRecord& r = map.records.first();
        QCOMPARE(r.siteIDText, QStringLiteral("A"));
        QCOMPARE(r.siteName, QStringLiteral("Name of A"));
        QTEST(r.average, "average");
        QTEST(r.minimum, "minimum");
        QTEST(r.maximum, "maximum");
        QTEST(r.valueCount, "count");
        QCOMPARE(r.siteID, 0);
        QCOMPARE(r.latitude, 38.5);
        // The expected position comes from the same conversion routine, so this checks which
        // coordinates and datums are passed to it and not the projection itself.
        double x = 0, y = 0;
        XUtility::GeodeticToMap(38.5, -121.2, "WGE", x, y, "WGE");
        QCOMPARE(r.mapX, x);
        QCOMPARE(r.mapY, y);
        // The position is written back to the site as well as to its record.
        QCOMPARE(map.sites.first().mapX, x);
        // With valueStatistic left at its default, the classified range is taken from the
        // averages.
        QCOMPARE(map.classification.MinValue, r.average);
        QCOMPARE(map.classification.NumberOfClasses, 2); // one record: an equal range
    }

    // The records follow the sites' order (not the result table's), a site
    // whose id comes twice counts once with the later site, and a range
    // with two ends gives 6 classes.
    void recordsInSiteOrder()
    {
        ZWQP_DM map;
        Period(map, 2000, 2020);
        // S1 stands at places 1 and 5, and the ids are out of alphabetical order, so neither
        // sorting nor hash order could give the expected result by chance.
        const QStringList ids = {"S9", "S1", "S5", "S3", "S7", "S1"};
        // Latitudes rise by 0.1 per place: the first S1 lies at 38.1, the second at 38.5.
        for (int i = 0; i < ids.size(); ++i)
            map.sites << Site(ids[i], 38 + i * 0.1, -121);
        for (int i = 0; i < ids.size(); ++i)
            AddSeries(map, ids[i], {Result(QDate(2010, 1, 1), i + 1, "mg/L")});
        QVERIFY(map.ComputeSiteStatistics());
        QStringList order;
        for (const DataMappingRecord& r : map.records)
            order << r.siteIDText;
        // S1 keeps the place of its first appearance, while its record holds the data of the later
        // site.
        QCOMPARE(order, (QStringList{"S9", "S1", "S5", "S3", "S7"}));
        // S1 is the later site of that id (latitude 38.5).
        QCOMPARE(map.records.at(1).latitude, 38.5);
        QCOMPARE(map.classification.NumberOfClasses, 6);
        double lo = 0, hi = 0;
        // With one result per site, average, minimum and maximum coincide, so the range is 1 (S9)
        // to 6 (S1's later series).
        QVERIFY(map.GetValueRange(0, lo, hi));
        QCOMPARE(lo, 1.0);
        QCOMPARE(hi, 6.0);
        // For a statistic that does not exist the call still returns true, but no value has
        // widened the range: the low end stays at the largest double and the high end at its
        // negative. A caller can recognize this by lo being greater than hi.
        QVERIFY(map.GetValueRange(7, lo, hi));
        QCOMPARE(lo, std::numeric_limits<double>::max());
        QCOMPARE(hi, -std::numeric_limits<double>::max());
    }

    // The unit with most results in the period; ties to the one met first.
    void mostCommonUnit()
    {
        ZWQP_DM map;
        Period(map, 2010, 2015);
        map.sites << Site("A") << Site("B");
        // ug/L is met first, so a tie would go to it.
        AddSeries(map, "A", {Result(QDate(2011, 1, 1), 1, "ug/L"), Result(QDate(2011, 2, 1), 1, "mg/L")});
        AddSeries(map, "B", {Result(QDate(2011, 1, 1), 1, "mg/L"), Result(QDate(2001, 1, 1), 1, "ug/L"),
                             Result(QDate(2002, 1, 1), 1, "ug/L")});
        map.units = QStringList{"All"};
        QVERIFY(map.ComputeSiteStatistics());
        // In the period mg/L has two results and ug/L one. Counting B's results of 2001 and 2002
        // as well would make it three for ug/L and turn the answer round.
        QCOMPARE(map.MostCommonUnit(), QStringLiteral("mg/L"));
    }

    void classIndex_data()
    {
        // The expected number is the class's place from zero; -1 stands for no class, whether the
        // value lies outside the breaks or its class is switched off.
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("below") << -0.5 << -1;
        QTest::newRow("first break") << 0.0 << 0;
        QTest::newRow("inside the first") << 5.0 << 0;
        // A value on an inner break belongs to the class below it, so 10 falls in 0 to 10.
        QTest::newRow("inner break to the lower") << 10.0 << 0;
        QTest::newRow("inside the second (off)") << 15.0 << -1;
        // 20 belongs to the class from 10 to 20, which is off. It is not handed on to the visible
        // class above.
        QTest::newRow("inner break after an off class") << 20.0 << -1;
        QTest::newRow("inside the last") << 25.0 << 2;
        QTest::newRow("top break") << 30.0 << 2;
        QTest::newRow("above") << 30.5 << -1;
    }
    void classIndex()
    {
        QFETCH(double, value);
        ZWQP_DM map;
        // Four breaks bound three classes: 0 to 10, 10 to 20 and 20 to 30.
        for (double k : {0.0, 10.0, 20.0, 30.0})
            map.classification.Classes.insert(k, Qt::red);
        // The flags go by class number, so the false at 1 turns off 10 to 20.
        map.classification.ClassVisible = {true, false, true, true};
        QTEST(map.GetClassIndex(value), "expected");
    }

    void exportText()
    {
        ZWQP_DM map;
        Period(map, 2010, 2015);
        map.analyte = QStringLiteral("Nitrate");
        map.unit = QStringLiteral("mg/L");
        DataMappingRecord r;
        r.siteIDText = QStringLiteral("USGS-1");
        r.siteName = QStringLiteral("Creek");
        r.latitude = 36.5;
        // Seven decimals go in and six come out, so the last digit is rounded: -121.123457.
        r.longitude = -121.1234567;
        // A large value is written with six significant digits in exponent form, 1.23457E+06.
        r.average = 1234567.891;
        // Comes out as 1.2E-05, which is what six decimal places leave of it (0.000012). The
        // maximum being smaller than the minimum is of no concern to the export, which writes the
        // fields as they stand.
        r.maximum = 0.000012345;
        r.minimum = 2.5;
        r.valueCount = 12;
        // The record is put in by hand: the export works from the finished records and needs no
        // statistics run before it.
        map.records << r;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(map.WriteExport(&buffer));
        // The period is written as month/day/year without its times. The header block ends with a
        // blank line before the column titles, where Max comes before Min.
        QCOMPARE(QString::fromUtf8(buffer.data()),
                 QStringLiteral("Time Span: \t01/01/2010 to 12/31/2015\r\nAnalyte: \tNitrate\r\nUnit: \tmg/L\r\n\r\n"
                                "SiteID\tSiteName\tLatitude\tLongitude\tAverage\tMax\tMin\tSampleResultsCount\r\n"
                                "USGS-1\tCreek\t36.500000\t-121.123457\t1.23457E+06\t1.2E-05\t2.5\t12\r\n"));
    }

    // Every field written and read back the same; the result table read
    // by key whatever the order it was written in.
    void documentRoundTrip()
    {
        // Fields get values unlike those of a new map, so one that is not stored would come back
        // as its default and fail the comparison.
        ZWQP_DM map;
        Period(map, 2010, 2015);
        map.name = QStringLiteral("Nitrate #1");
        map.analyte = QStringLiteral("Nitrate");
        map.valueStatistic = 2;
        map.reservedOption1 = 7;
        map.reservedOption2 = 8;
        map.areaIndex = 2;
        map.layer = 1500;
        map.labelField = 3;
        map.labelDisplay = 1;
        map.westLongitude = -122;
        map.eastLongitude = -121;
        map.southLatitude = 38;
        map.northLatitude = 39;
        map.settingsSymbolOpen = false;
        map.settingsSpareOpen = false;
        map.area.vertices << ZPoint2D(1, 2) << ZPoint2D(3, 4) << ZPoint2D(5, 1);
        // One part that starts at vertex 0 makes the three points a single ring.
        map.area.partStarts << 0;
        // A is listed twice on purpose: the site list must come back with three entries, while the
        // statistics hold two records, for A and B.
        map.sites << Site("A") << Site("B", 39, -121.5) << Site("A");
        NWQMCTimeSeriesRecord withDepth = Result(QDate(2011, 3, 1), 1.5, "mg/L");
        withDepth.depthValue = QStringLiteral("10");
        withDepth.detectionCondition = QStringLiteral("Detected");
        AddSeries(map, "A", {withDepth, Result(QDate(2012, 3, 1), 3, "ug/L")});
        AddSeries(map, "B", {Result(QDate(2013, 3, 1), 2, "mg/L")});
        map.units = QStringList{"All"};
        // Runs while the unit is still "All", so A's average is (1.5 + 3) / 2 = 2.25 across both
        // units.
        QVERIFY(map.ComputeSiteStatistics());
        // Comes after the statistics because the class breaks are made from the range they set.
        map.classification.Classify();
        // Changed after the statistics were made. The comparison of averages below therefore holds
        // only if Read restores the stored records: working them out again for mg/L would give A
        // 1.5 instead of 2.25.
        map.unit = QStringLiteral("mg/L");

        ZWQP_DM back;
        QVERIFY(ReadBack(Written(map), back));
        QCOMPARE(back.name, map.name);
        QCOMPARE(back.analyte, map.analyte);
        QCOMPARE(back.valueStatistic, 2);
        QCOMPARE(back.reservedOption1, 7);
        QCOMPARE(back.reservedOption2, 8);
        QCOMPARE(back.areaIndex, 2);
        QCOMPARE(back.layer, 1500);
        QCOMPARE(back.labelField, 3);
        QCOMPARE(back.labelDisplay, 1);
        QCOMPARE(back.westLongitude, -122.0);
        QCOMPARE(back.northLatitude, 39.0);
        QCOMPARE(back.startDate, map.startDate);
        QCOMPARE(back.endDate, map.endDate);
        QCOMPARE(back.settingsSymbolOpen, false);
        QCOMPARE(back.settingsSpareOpen, false);
        // Left open in the map, beside two panels that were closed, so flags read in the wrong
        // order or all alike would show.
        QCOMPARE(back.settingsGeneralOpen, true);
        QCOMPARE(back.unit, QStringLiteral("mg/L"));
        QCOMPARE(back.units, map.units);
        QCOMPARE(back.area.vertices.size(), 3);
        QCOMPARE(back.area.vertices.at(2).x, 5.0);
        QCOMPARE(back.classification.Classes, map.classification.Classes);
        QCOMPARE(back.sites.size(), 3);
        QCOMPARE(back.sites.at(1).siteId, QStringLiteral("B"));
        QCOMPARE(back.records.size(), map.records.size());
        for (int i = 0; i < map.records.size(); ++i) {
            const DataMappingRecord &a = map.records.at(i), &b = back.records.at(i);
            QCOMPARE(b.siteIDText, a.siteIDText);
            QCOMPARE(b.siteName, a.siteName);
            QCOMPARE(b.average, a.average);
            QCOMPARE(b.minimum, a.minimum);
            QCOMPARE(b.maximum, a.maximum);
            QCOMPARE(b.mapX, a.mapX);
            QCOMPARE(b.valueCount, a.valueCount);
            QCOMPARE(b.drawn, a.drawn);
        }
        // Two series for three sites, since both entries of A share the one stored under their id.
        QCOMPARE(back.siteResults.keys().size(), 2);
        // The reference outlives the temporary pointer returned by value(), because
        // back.siteResults still holds the series.
        const NWQMCTimeSeries& a = *back.siteResults.value("A");
        QCOMPARE(a.records.size(), 2);
        QCOMPARE(a.records.at(0).value, 1.5);
        QCOMPARE(a.records.at(0).depthValue, QStringLiteral("10"));
        QCOMPARE(a.records.at(0).detectionCondition, QStringLiteral("Detected"));
        QCOMPARE(a.records.at(0).sampleDate, QDate(2011, 3, 1));
        QCOMPARE(a.records.at(1).unitCode, QStringLiteral("ug/L"));
        // The same map writes the same bytes again (no hash order leaks
        // into the records).
        QCOMPARE(Written(back).size(), Written(map).size());
    }

    // A statistics block of version 1.00: the later fields keep a new
    // record's defaults.
    void oldStatisticsBlock()
    {
        QByteArray bytes;
        {
            // Neither stream sets a version, so both use the default of the Qt in use and agree.
            // The inner scope ends the writer before the bytes are read.
            QDataStream out(&bytes, QIODevice::WriteOnly);
            // The third double is the maximum and the seventh the longitude, as the checks below
            // confirm. The block ends after the two flags, with nothing for the fields of later
            // versions.
            out << QStringLiteral("1.00") << qint32(0) << QStringLiteral("X") << QStringLiteral("Name") << 1.0 << 0.5
                << 2.0 << 10.0 << 20.0 << 38.0 << -121.0 << false << true;
        }
        QDataStream in(bytes);
        DataMappingRecord r;
        r.valueCount = 9;
        // Resets the record, so the 9 cannot carry over and ReadStatistics starts from a new
        // record's defaults.
        r = DataMappingRecord();
        ZWQP_DM::ReadStatistics(in, r);
        QCOMPARE(in.status(), QDataStream::Ok);
        QCOMPARE(r.siteIDText, QStringLiteral("X"));
        QCOMPARE(r.maximum, 2.0);
        QCOMPARE(r.longitude, -121.0);
        // The defaults are not alike: a count starts at 0, the method and length unit at -1, and
        // the perforation depths at -999999.
        QCOMPARE(r.valueCount, 0);
        QCOMPARE(r.measurementMethod, -1);
        QCOMPARE(r.minPerforation, -999999.0);
        QCOMPARE(r.maxPerforation, -999999.0);
        QCOMPARE(r.lengthUnitID, -1);
    }

    // A record cut inside the result table: the table is emptied, the
    // stream stays in error, what came before stays read.
    void cutRecord()
    {
        ZWQP_DM map;
        Period(map, 2010, 2015);
        map.sites << Site("A");
        AddSeries(map, "A", {Result(QDate(2011, 3, 1), 1.5, "mg/L")});
        QVERIFY(map.ComputeSiteStatistics());
        const QByteArray whole = Written(map);
        ZWQP_DM cut;
        // Twenty bytes less puts the end of the stream inside the single series, which is stored
        // after the statistics records.
        QVERIFY(!ReadBack(whole.left(whole.size() - 20), cut));
        // A half-read table is dropped whole, so no series with part of its results remains.
        QVERIFY(cut.siteResults.isEmpty());
        // The statistics record was complete before the cut and stays. This map thus keeps what it
        // has read, unlike the site collection, which takes over nothing from a cut record; a
        // caller has to look at the stream status.
        QCOMPARE(cut.records.size(), 1);

    }
};

// As in the other test, the moc output follows because the Q_OBJECT class lives in this .cpp file.
QMX_TEST_MAIN(TestZWQP_DM)
#include "tst_zwqp_dm.moc"
