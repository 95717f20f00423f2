// The NWIS records without a service: the statistic labels, the site stream
// and the collection's document record from bytes the test writes (1.00 to
// 1.03 and a newer one, filter records 1.00 and 1.01, a site moved by the
// fan-out, empty site numbers, cut and damaged records), the counts, the
// attribute table and the tab-separated export's bytes.
#include "nwisfixture.h"

#include "charts/chartoptions.h"
#include "data/zobjectdata.h"
#include "layers/nwis/nwistimeseries.h"
#include "layers/nwis/znwisstationdata.h"
#include "layers/nwis/znwiswelldata.h"
#include "map/attributetablemodel.h"
#include "qmxtest.h"

#include <QBuffer>
#include <QDataStream>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using nwistest::Site;

namespace {

constexpr int kStreamVersion = 12; // the documents' stream version

// Runs the given writer on a fresh stream and returns what it produced. The version is set before
// the first value goes out because Qt lays out some types differently per stream version; readers
// here set the same number, or the bytes would not line up.
QByteArray Bytes(const std::function<void(QDataStream&)>& write)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    write(out);
    return bytes;
}

// One site in the stream's field order, written field by field.
void WriteSiteFields(QDataStream& out, const QString& version, const QString& number, double x, double y)
{
    // These are raw stream operators rather than a call to NWISSite::Write, so a change of field
    // order there shows up as a byte difference instead of changing both sides together. The four
    // short texts come back as ExtraText1 to ExtraText4.
    out << version << number << QStringLiteral("Name ") + number << QStringLiteral("e1") << QStringLiteral("e2")
        << QStringLiteral("e3") << QStringLiteral("e4");
    // The casts fix each integer at four bytes. The default QColor is invalid on purpose:
    // siteComesBackAtHome checks that it is still invalid after reading and has not turned into
    // black.
    out << qint32(0) << QColor(Qt::red) << QColor() << qint32(3);        // level style
    out << qint32(1) << QColor(Qt::green) << QColor(Qt::cyan) << qint32(5); // flow style
    out << true << false << qint32(2);                                     // selected, visible, class
    // Map position first, then latitude before longitude. The x and y given here are the home
    // position, which a read copies to both X/Y and HomeX/HomeY; 77 is ReservedInt and the flag
    // after it is InView.
    out << x << y << 38.25 << -121.5 << qint32(77) << false << QString();
}

// A collection record after its type key, as a document of that version
// holds it.
QByteArray CollectionRecord(const QString& version, const QString& filterVersion, const QStringList& numbers)
{
    // The order of the writes is the format: a reader has no field names to go by, so a value
    // added or dropped here shifts whatever follows it. Version-dependent values are therefore
    // left out altogether for older records, not written as zero.
    return Bytes([&](QDataStream& out) {
        out << QStringLiteral("Stored Name") << QStringLiteral("NWISWELL") << QString() << version;
        // The base part comes from the current ZObjectData writer, as the chart part below comes
        // from chartOptions::Serialize. These two sections follow their classes, while the NWIS
        // fields around them are spelled out by hand.
        ZObjectData base;
        base.Write(out);
        // Filter record.
        out << filterVersion << true << QStringLiteral("Project Area") << qint32(0) << true << true;
        // The version is compared as a number, and the small margin keeps "1.01" on the right side
        // of the limit whatever rounding its conversion brings. A 1.00 filter record goes straight
        // on to its site count, and reading it gives DataAvailability 2 instead of the 1 stored
        // here.
        if (ZObjectData::VersionNumber(filterVersion) >= 1.01 - 1e-9)
            out << qint32(1);
        // The filter carries its own site list, one entry numbered 111, separate from the
        // collection's sites at the end of the record. The tests check that the two do not mix.
        out << qint32(1);
        WriteSiteFields(out, QStringLiteral("1.00"), QStringLiteral("111"), 1, 2);
        chartOptions chart;
        chart.title = QStringLiteral("Stored Title");
        chart.yTitle = QStringLiteral("Stored Axis");
        chart.Serialize(out);
        // Nine comes back as ReservedInt, 1500 as Layer, and the two flags as GeneralExpanded and
        // PropertiesExpanded. Values unlike a new collection's usual zeros make a skipped or
        // shifted field visible.
        out << qint32(9) << qint32(0) << qint32(1500) << false << true;
        // A length followed by that many flags is how Qt streams a QList<bool>; the record is read
        // back as the list true, false, true.
        out << quint32(3) << true << false << true;
        const double v = ZObjectData::VersionNumber(version);
        // Each later version appends to the one before: 1.01 adds LabelField (2 here) and 1.02
        // adds LabelMode (3 here). Version 1.03 adds no value; it differs in whether a well
        // collection keeps the stored chart titles.
        if (v >= 1.01 - 1e-9)
            out << qint32(2);
        if (v >= 1.02 - 1e-9)
            out << qint32(3);
        // The site count and the sites close the record. hugeCountIsRefused finds the count by
        // measuring back from the end, so nothing may be written after this loop without changing
        // that test too.
        out << qint32(numbers.size());
        for (const QString& number : numbers)
            WriteSiteFields(out, QStringLiteral("1.00"), number, 10, 20);
    });
}

// Success is judged by the stream's status alone, since Read returns nothing here. A refused or
// cut record must therefore leave the stream in a state other than Ok. Bytes passed in start after
// the type key.
bool ReadCollection(ZNWISData& data, const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    data.Read(in);
    return in.status() == QDataStream::Ok;
}

// Takes the collection by non-const reference because writing changes it: a collection read from
// an older record carries version 1.03 afterwards, and its filter 1.01. The bytes start with the
// type key, which a caller has to take off before calling Read.
QByteArray Written(ZNWISData& data)
{
    return Bytes([&](QDataStream& out) { data.Write(out); });
}


} // namespace

// Qt Test runs a slot once per row when a slot of the same name ending in _data exists, and once
// otherwise. The rows are fetched by column name and type, so both must match between the pair. A
// failed check returns from the slot at once, which matters wherever a test changes the shared
// state.
class TestNWISRecords : public QObject
{
    Q_OBJECT
private slots:
    void statisticLabels_data();
    void statisticLabels();
    void newSeriesMarksMissingValues();
    void siteStreamBytes();
    void siteComesBackAtHome();
    void collectionVersions_data();
    void collectionVersions();
    void filterVersions_data();
    void filterVersions();
    void roundTripLeavesEmptyNumbersOut();
    void cutRecordsFail_data();
    void cutRecordsFail();
    void hugeCountIsRefused();
    void countsAndSelection();
    void attributeTable();
    void exportBytes();
    void exportFailures();

private:
    // One state serves the whole run: it is installed when the test object is built and the
    // previous one returns when the object goes. Values set by one test stay for the next, so a
    // test that depends on one sets it itself.
    nwistest::State m_state;
};

// Codes are matched by number but shown as given: "3" finds the same label as "00003" and keeps
// its own text in the brackets. Unknown codes, non-numeric text and empty text come back
// unchanged. In 31200 the last four digits are the time, giving 12:00.
void TestNWISRecords::statisticLabels_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("label");
    QTest::newRow("00003") << "00003" << "Daily Mean (00003)";
    QTest::newRow("3") << "3" << "Daily Mean (3)";
    QTest::newRow("00001") << "00001" << "Daily Maximum (00001)";
    QTest::newRow("00002") << "00002" << "Daily Minimum (00002)";
    QTest::newRow("00004") << "00004" << "AM (00004)";
    QTest::newRow("00005") << "00005" << "PM (00005)";
    QTest::newRow("00008") << "00008" << "Daily Median (00008)";
    QTest::newRow("00011") << "00011" << "INSTANTANEOUS (00011)";
    QTest::newRow("00006") << "00006" << "00006";
    QTest::newRow("abc") << "abc" << "abc";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("31200") << "31200" << "Observation at 12:00 (31200)";
}

void TestNWISRecords::statisticLabels()
{
    QFETCH(QString, code);
    QFETCH(QString, label);
    QCOMPARE(StatisticCodeLabel(code), label);
}

void TestNWISRecords::newSeriesMarksMissingValues()
{
    // A series without records already has its missing-value marker, -999999, and is not plotted
    // until something asks for it.
    const NWISTimeSeries series(QStringLiteral("1"), QStringLiteral("n"), QStringLiteral("72019"), QString(), 0);
    QCOMPARE(series.NoDataValue, -999999.0);
    QVERIFY(!series.Plotted);
    QVERIFY(series.Records.isEmpty());
}

void TestNWISRecords::siteStreamBytes()
{
    NWISSite site;
    site.SiteID = QStringLiteral("383012121453001");
    site.SiteName = QStringLiteral("Name 383012121453001");
    site.ExtraText1 = QStringLiteral("e1");
    site.ExtraText2 = QStringLiteral("e2");
    site.ExtraText3 = QStringLiteral("e3");
    site.ExtraText4 = QStringLiteral("e4");
    site.GWLOn = 0;
    site.GWLLineColor = Qt::red;
    site.GWLSymbolColor = QColor();
    site.GWLSymbol = 3;
    site.FlowOn = 1;
    site.FlowLineColor = Qt::green;
    site.FlowSymbolColor = Qt::cyan;
    site.FlowSymbol = 5;
    site.Selected = true;
    site.Visible = false;
    site.LegendClass = 2;
    // Drawn elsewhere by the fan-out: the home position is what is stored.
    site.X = 99;
    site.Y = 98;
    site.HomeX = 1;
    site.HomeY = 2;
    site.Spread = 1.0;
    site.Latitude = 38.25;
    site.Longitude = -121.5;
    site.ReservedInt = 77;
    site.InView = false;
    // X and Y are 99 and 98 while the home position is 1 and 2, and the expected bytes hold 1 and
    // 2. Storing the drawn position would make a site's fan-out offset permanent once the document
    // is saved. The comparison is in hex so that a failure shows readable bytes.
    const QByteArray written = Bytes([&](QDataStream& out) { site.Write(out); });
    const QByteArray expected = Bytes([](QDataStream& out) {
        WriteSiteFields(out, QStringLiteral("1.00"), QStringLiteral("383012121453001"), 1, 2);
    });
    QCOMPARE(written.toHex(), expected.toHex());
    // kMinStoredBytes has to stay a lower bound for a stored site; a new field may raise it, but
    // it must not exceed what a real record takes.
    QVERIFY(written.size() >= NWISSite::kMinStoredBytes);
}

void TestNWISRecords::siteComesBackAtHome()
{
    // Another version text is read in the same layout.
    const QByteArray bytes =
        Bytes([](QDataStream& out) { WriteSiteFields(out, QStringLiteral("2.50"), QStringLiteral("42"), 5, 6); });
    // X and Spread start out wrong so that the checks below prove Read overwrites them. A site
    // fanned out before the read must come back unspread at its stored position, 5 and 6.
    NWISSite site;
    site.X = 100;
    site.Spread = 1;
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    site.Read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    // Having no bytes left shows that the layout was consumed exactly; an Ok status alone would
    // also pass if trailing fields were ignored.
    QVERIFY(in.atEnd());
    QCOMPARE(site.SiteID, QStringLiteral("42"));
    QCOMPARE(site.X, 5.0);
    QCOMPARE(site.Y, 6.0);
    QCOMPARE(site.HomeX, 5.0);
    QCOMPARE(site.HomeY, 6.0);
    QCOMPARE(site.Spread, 0.0);
    QCOMPARE(site.ExtraText4, QStringLiteral("e4"));
    QCOMPARE(site.ReservedInt, 77);
    QCOMPARE(site.GWLLineColor, QColor(Qt::red));
    QVERIFY(!site.GWLSymbolColor.isValid());
    QCOMPARE(site.FlowSymbolColor, QColor(Qt::cyan));
    QCOMPARE(site.FlowSymbol, 5);
    QVERIFY(site.Selected);
    QVERIFY(!site.Visible);
    QVERIFY(!site.InView);
    QCOMPARE(site.Latitude, 38.25);
}

// A missing LabelField or LabelMode becomes 1, while the records that have them store 2 and 3.
// Before 1.03 the well titles are made anew from the unit system (1 gives feet, 2 metres) and the
// stored ones are dropped. The 1.10 row shows that a newer record is read like 1.03.
void TestNWISRecords::collectionVersions_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<int>("labelField");
    QTest::addColumn<int>("labelMode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("yTitle");
    const QString feet = QStringLiteral("Depth from Land Surface to Water Level [ft]");
    const QString metres = QStringLiteral("Depth to Water Level [m]");
    const QString level = QStringLiteral("Groundwater Level Time Series");
    QTest::newRow("1.00") << "1.00" << 1 << 1 << 1 << level << feet;
    QTest::newRow("1.00 metric") << "1.00" << 2 << 1 << 1 << level << metres;
    QTest::newRow("1.01") << "1.01" << 1 << 2 << 1 << level << feet;
    QTest::newRow("1.02") << "1.02" << 2 << 2 << 3 << level << metres;
    QTest::newRow("1.03") << "1.03" << 2 << 2 << 3 << "Stored Title" << "Stored Axis";
    QTest::newRow("newer") << "1.10" << 1 << 2 << 3 << "Stored Title" << "Stored Axis";
}

void TestNWISRecords::collectionVersions()
{
    QFETCH(QString, version);
    QFETCH(int, unitSystem);
    QFETCH(int, labelField);
    QFETCH(int, labelMode);
    QFETCH(QString, title);
    QFETCH(QString, yTitle);
    // Set before the read because older records take their axis title from it during Read. It goes
    // back to 1 before the first check, since a failing check leaves the function and would hand
    // metres on to later tests.
    m_state.unitSystem = unitSystem;
    ZNWISWellData wells;
    const bool ok = ReadCollection(
        wells, CollectionRecord(version, QStringLiteral("1.01"), {QStringLiteral("200"), QStringLiteral("100")}));
    m_state.unitSystem = 1;
    QVERIFY(ok);
    QCOMPARE(wells.name, QStringLiteral("Stored Name"));
    QCOMPARE(wells.version, version);
    QCOMPARE(wells.LabelField, labelField);
    QCOMPARE(wells.LabelMode, labelMode);
    QCOMPARE(wells.ChartOptions.title, title);
    QCOMPARE(wells.ChartOptions.yTitle, yTitle);
    QCOMPARE(wells.ReservedInt, 9);
    QCOMPARE(wells.Layer, 1500);
    QVERIFY(!wells.GeneralExpanded);
    QVERIFY(wells.PropertiesExpanded);
    QCOMPARE(wells.LegendVisibility, (QList<bool>{true, false, true}));
    // The record holds 200 before 100; the map orders its keys as text, so the stored order of the
    // collection's sites is not kept.
    QCOMPARE(wells.Sites.keys(), (QStringList{"100", "200"}));
    QCOMPARE(wells.Sites.value("100").HomeX, 10.0);
    QCOMPARE(wells.FiltrationOptions.Area, QStringLiteral("Project Area"));
    QVERIFY(wells.FiltrationOptions.AreaActive);
    QCOMPARE(wells.FiltrationOptions.Sites.keys(), QStringList{"111"});

    // A station collection keeps the titles its chart options stored.
    ZNWISStationData stations;
    QVERIFY(ReadCollection(stations, CollectionRecord(version, QStringLiteral("1.01"), {})));
    QCOMPARE(stations.ChartOptions.title, QStringLiteral("Stored Title"));
    QCOMPARE(stations.LabelMode, labelMode);

    // Written again, the record is the 1.03 one and reads back the same.
    const QByteArray again = Written(wells);
    QCOMPARE(wells.version, QStringLiteral("1.03"));
    QCOMPARE(wells.FiltrationOptions.Version, QStringLiteral("1.01"));
    ZNWISWellData reread;
    QDataStream in(again);
    in.setVersion(kStreamVersion);
    QString key;
    in >> key;
    QCOMPARE(key, QStringLiteral("NWISWELL"));
    reread.Read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    QCOMPARE(reread.LabelMode, labelMode);
    QCOMPARE(reread.ChartOptions.yTitle, yTitle);
    QCOMPARE(reread.Sites.value("200").ExtraText2, QStringLiteral("e2"));
    QCOMPARE(reread.Sites.value("200").ReservedInt, 77);
    // Writing what was just read must give identical bytes. Otherwise a document would change each
    // time it is opened and saved, even with nothing edited.
    QCOMPARE(Written(reread).toHex(), again.toHex());
}

void TestNWISRecords::filterVersions_data()
{
    QTest::addColumn<QString>("filterVersion");
    QTest::addColumn<int>("dataAvailability");
    QTest::newRow("1.00") << "1.00" << 2;
    QTest::newRow("1.01") << "1.01" << 1;
}

void TestNWISRecords::filterVersions()
{
    QFETCH(QString, filterVersion);
    QFETCH(int, dataAvailability);
    ZNWISWellData wells;
    QVERIFY(ReadCollection(wells, CollectionRecord(QStringLiteral("1.03"), filterVersion, {QStringLiteral("1")})));
    QCOMPARE(wells.FiltrationOptions.Version, filterVersion);
    QCOMPARE(wells.FiltrationOptions.DataAvailability, dataAvailability);
    QCOMPARE(wells.FiltrationOptions.AutoApply, 0);
    QCOMPARE(wells.Sites.size(), 1);
}

void TestNWISRecords::roundTripLeavesEmptyNumbersOut()
{
    ZNWISStationData stations;
    // The empty number goes into both the collection's sites and the filter's, as each list has to
    // leave it out when written. The stored counts must match the sites really written, or the
    // read would run past the end; the atEnd check covers the opposite case.
    stations.Sites.insert(QStringLiteral("11447650"), Site(QStringLiteral("11447650")));
    stations.Sites.insert(QString(), Site(QString()));
    stations.FiltrationOptions.Sites.insert(QString(), Site(QString()));
    stations.FiltrationOptions.Sites.insert(QStringLiteral("7"), Site(QStringLiteral("7"), QStringLiteral("older")));
    stations.FiltrationOptions.Sites.insert(QStringLiteral("7"), Site(QStringLiteral("7"), QStringLiteral("newer")));
    const QByteArray bytes = Written(stations);
    ZNWISStationData read;
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    QString key;
    in >> key;
    read.Read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    QCOMPARE(read.Sites.keys(), QStringList{"11447650"});
    // The filter's map keeps a number found twice twice.
    QCOMPARE(read.FiltrationOptions.Sites.keys(), (QStringList{"7", "7"}));
    // In the order they were stored, however often the document is saved.
    const auto names = [](const QList<NWISSite>& sites) {
        QStringList out;
        for (const NWISSite& site : sites)
            out << site.SiteName;
        return out;
    };
    // A Qt multi-map lists equal keys latest insertion first, so "newer" leads. Reading sites in
    // that order with plain inserts would reverse them on each load, giving "older" first after
    // one save and "newer" again after two.
    QCOMPARE(names(read.FiltrationOptions.Sites.values(QStringLiteral("7"))), (QStringList{"newer", "older"}));
    QCOMPARE(read.SiteKind, 1);
}

void TestNWISRecords::cutRecordsFail_data()
{
    QTest::addColumn<double>("share");
    for (double share : {0.05, 0.2, 0.5, 0.8, 0.95, 0.999})
        QTest::newRow(qPrintable(QString::number(share))) << share;
}

void TestNWISRecords::cutRecordsFail()
{
    QFETCH(double, share);
    const QByteArray whole = CollectionRecord(QStringLiteral("1.03"), QStringLiteral("1.01"),
                                              {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    ZNWISWellData wells;
    wells.Sites.insert(QStringLiteral("9"), Site(QStringLiteral("9")));
    // The product is below the full size and the conversion rounds down, so even 0.999 removes at
    // least one byte and the read has to fail.
    QVERIFY(!ReadCollection(wells, whole.left(int(whole.size() * share))));
    // What was there stays: a cut record changes none of the collection's
    // own fields.
    QCOMPARE(wells.Sites.keys(), QStringList{"9"});
    // The record stores 3, and one without the field would give 1, so 0 shows that neither the
    // stored value nor a fallback reached the collection.
    QCOMPARE(wells.LabelMode, 0);
}

void TestNWISRecords::hugeCountIsRefused()
{
    // A site count far beyond the bytes left: refused without reserving
    // room for it.
    QByteArray bytes = CollectionRecord(QStringLiteral("1.03"), QStringLiteral("1.01"), {QStringLiteral("1")});
    const QByteArray site = Bytes([](QDataStream& out) {
        WriteSiteFields(out, QStringLiteral("1.00"), QStringLiteral("1"), 10, 20);
    });
    // Counting from the end: the only site is the last thing in the record and its count is the
    // four bytes before it. The site is rebuilt with the same number and position so that its
    // length matches.
    const int countAt = bytes.size() - site.size() - 4;
    // Confirms that the offset really is the count before it is overwritten. QDataStream is
    // big-endian by default, so one site reads 00000001, and 7fffffff is the largest positive
    // 32-bit count, 2147483647.
    QCOMPARE(bytes.mid(countAt, 4), QByteArray::fromHex("00000001"));
    bytes.replace(countAt, 4, QByteArray::fromHex("7fffffff"));
    ZNWISWellData wells;
    bool ok = true;
    const qint64 growth = qmxtest::PeakVirtualGrowth([&] { ok = ReadCollection(wells, bytes); }, 1LL << 30);
    QVERIFY(!ok);
    QVERIFY(wells.Sites.isEmpty());
    // The limit is 256 MiB. Room for that many sites at a single byte each would already take
    // about 2 GiB, so reserving by the stored count cannot pass. A negative growth fails as well.
    QVERIFY2(growth >= 0 && growth < (256LL << 20), qPrintable(QString::number(growth)));
}

void TestNWISRecords::countsAndSelection()
{
    ZNWISWellData wells;
    // This site is selected but hidden, which separates the counts: with site 1 also selected, the
    // selection counts give 1 and not 2, and the shown counts give 2 of 3. HasSite still finds it,
    // as visibility plays no part there.
    NWISSite hidden = Site(QStringLiteral("3"));
    hidden.Visible = false;
    hidden.Selected = true;
    wells.Sites.insert(QStringLiteral("1"), Site(QStringLiteral("1")));
    wells.Sites.insert(QStringLiteral("2"), Site(QStringLiteral("2")));
    wells.Sites.insert(QStringLiteral("3"), hidden);
    wells.SetFeatureSelected(QStringLiteral("1"), true);
    // Selecting or asking about an unknown number must not create it. Indexing a QMap with []
    // would insert an empty site, which the contains check below would catch.
    wells.SetFeatureSelected(QStringLiteral("missing"), true);
    QVERIFY(wells.IsFeatureSelected(QStringLiteral("1")));
    QVERIFY(!wells.IsFeatureSelected(QStringLiteral("2")));
    QVERIFY(!wells.IsFeatureSelected(QStringLiteral("missing")));
    QVERIFY(!wells.Sites.contains(QStringLiteral("missing")));
    QCOMPARE(wells.SelectedCount(), 1);
    QCOMPARE(wells.SelectedFeatureCount(), 1);
    QCOMPARE(wells.ShownCount(), 2);
    QCOMPARE(wells.FeatureCount(), 2);
    QVERIFY(wells.HasSite(QStringLiteral("3")));
    QVERIFY(!wells.HasSite(QStringLiteral("4")));
    QVERIFY(wells.LoadData());
    QCOMPARE(wells.opacity, 95.0);
    QVERIFY(wells.pickable);
    // A collection nothing was read into has five legend flags, while the test record brings
    // three; a read replaces the list and does not fill it up to five.
    QCOMPARE(wells.LegendVisibility.size(), 5);
    QCOMPARE(wells.ChartOptions.title, QStringLiteral("Groundwater Level Time Series"));
    ZNWISStationData stations;
    QCOMPARE(stations.typeKey, QStringLiteral("NWISSWSTATION"));
    QCOMPARE(stations.ChartOptions.yTitle, QStringLiteral("Flow Rate [cfs]"));
}

void TestNWISRecords::attributeTable()
{
    ZNWISWellData wells;
    wells.Sites.insert(QStringLiteral("20"), Site(QStringLiteral("20"), QStringLiteral("B"), 34.1234567, -118.0000004));
    wells.Sites.insert(QStringLiteral("10"), Site(QStringLiteral("10"), QStringLiteral("A"), 1, 2));
    AttributeTableModel model;
    wells.FillAttributeTable(&model);
    QCOMPARE(model.columnTitles, (QStringList{"Site ID", "Site Name", "Longitude", "Latitude"}));
    QCOMPARE(model.columnNames, model.columnTitles);
    QCOMPARE(model.columnWidths, (QList<int>{75, 140, 75, 75}));
    QCOMPARE(model.columnEditorTypes, (QList<int>{5, 5, 5, 5}));
    QCOMPARE(model.latitudeColumn, 3);
    QCOMPARE(model.longitudeColumn, 2);
    QCOMPARE(model.idColumn, 0);
    QCOMPARE(model.numericColumns, (QList<int>{3, 2}));
    QCOMPARE(model.cells.size(), 10);
    // The cells form one flat list with five per row: a leading 0 and then the four titled
    // columns. The column indexes above count titles only, so longitude is column 2 but cell 3 of
    // its row. Rows follow the site number, and coordinates are text with six decimals, 34.1234567
    // becoming 34.123457.
    const QVariantList expected = {0, "10", "A", "2.000000", "1.000000", 0, "20", "B", "-118.000000", "34.123457"};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(model.cells.at(i).toString(), expected.at(i).toString());
}

void TestNWISRecords::exportBytes()
{
    ZNWISWellData wells;
    {
        QBuffer empty;
        QVERIFY(empty.open(QIODevice::WriteOnly));
        QVERIFY(wells.WriteExport(&empty));
        // With no sites the header line alone is a complete export and counts as success.
        QCOMPARE(empty.data(), QByteArray("SiteID\tSiteName\tLatitude\tLongitude\r\n"));
    }
    wells.Sites.insert(QStringLiteral("20"),
                       Site(QStringLiteral("20"), QStringLiteral("Mühle\tCreek\r\nWell"), 34.1234567, -118.5));
    NWISSite selected = Site(QStringLiteral("10"), QStringLiteral("A"), 1, 2);
    selected.Selected = true;
    // The export takes in hidden sites and ignores the selection: this one is written like the
    // other. Latitude comes before longitude here, the reverse of the attribute table.
    selected.Visible = false;
    wells.Sites.insert(QStringLiteral("10"), selected);
    QTemporaryDir dir;
    m_state.fileToSave = dir.filePath(QStringLiteral("sites.tsv"));
    wells.ExportData();
    QFile file(m_state.fileToSave);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A tab or line break inside a name would split the row, so each such character becomes one
    // space; the carriage return and line feed leave two between "Creek" and "Well". The text is
    // UTF-8, with ü as C3 BC, and lines end in both characters.
    QCOMPARE(file.readAll(), QByteArray("SiteID\tSiteName\tLatitude\tLongitude\r\n"
                                        "10\tA\t1.000000\t2.000000\r\n"
                                        "20\tM\xC3\xBChle Creek  Well\t34.123457\t-118.500000\r\n"));
}

void TestNWISRecords::exportFailures()
{
    qmxtest::MessageCapture messages;
    ZNWISWellData wells;
    wells.Sites.insert(QStringLiteral("1"), Site(QStringLiteral("1")));
    // An empty name is how the save dialog reports a cancel, so the export ends without a message.
    m_state.fileToSave.clear();
    wells.ExportData();
    QVERIFY(messages.Messages().isEmpty());

    QTemporaryDir dir;
    // The folder "missing" is never created, so opening the file fails and the user gets one
    // warning.
    m_state.fileToSave = dir.filePath(QStringLiteral("missing/sites.tsv"));
    wells.ExportData();
    QCOMPARE(messages.Texts(), QStringList{"Could not open the selected file for writing.\n"});
    QCOMPARE(messages.Messages().first().kind, XMessageSink::Warning);

    // A write that fails part-way is a failure, not a half file.
    qmxtest::FullDevice full(45);
    QVERIFY(full.open(QIODevice::WriteOnly));
    QVERIFY(!wells.WriteExport(&full));
}

QMX_TEST_MAIN(TestNWISRecords)
#include "tst_nwisrecords.moc"
