// The station collection's document record: records of each version written
// field by field here and read by the collection (with the stations fetched
// from the local data service), the record the collection writes against
// the same bytes, a record that breaks off, counts that do not match the
// stored ids, a read while the service is stopped (the stations kept and
// the user told) and a stored station the service no longer returns.
#include "layers/surfacewater/zswstationdata.h"
#include "layers/wells/xwellsstate.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"

#include <QBuffer>
#include <QDataStream>

#include <memory>

using qmxtest::DeadServiceUser;
using qmxtest::Retrievers;
using qmxtest::ServiceUser;

namespace {

// Qt writes some types differently from one stream version to the next, so the version is pinned
// here and set on each stream in this test that writes or reads a record. With two different
// versions the byte comparison in writesTheRecordFieldByField would fail for reasons that have
// nothing to do with the collection.
constexpr int kStreamVersion = QDataStream::Qt_5_15;

// Installs itself as the program's state while it lives and puts the former one back when
// destroyed. The tests declare it before the collection, so the collection is destroyed first,
// with the state still in place. The type ids 1 and 2 and the group ids 4 and 5 are the keys that
// Record writes into its maps; change them in both places together.
class RecordState : public XWellsState
{
public:
    RecordState()
    {
        userID = 2;
        retrieverID = -1;
        stationTypes.Add(QStringLiteral("1"), QStringLiteral("Stream gauge"));
        stationTypes.Add(QStringLiteral("2"), QStringLiteral("Outfall"));
        stationGroups.Add(QStringLiteral("4"), QStringLiteral("Upper Basin"));
        stationGroups.Add(QStringLiteral("5"), QStringLiteral("Lower Basin"));
        m_previous = XWellsState::Install(this);
    }
    ~RecordState() override { XWellsState::Install(m_previous); }

private:
    XWellsState* m_previous = nullptr;
};

// Must differ from the counts the tests write on purpose, the negative -5 included, because Record
// replaces this value by the number of ids.
constexpr int kAsStored = -1000; // the number of ids

// Versions are parsed from text, so the gate leaves room for rounding. 1e-9 is far below the step
// of 0.01 between two versions: 1.06 cannot pass for 1.07.
bool AtLeast(double v, double gate) { return v >= gate - 1e-9; }

// The colours of one stored station: distinct, so that a field read into
// the wrong place shows.
QColor Colour(int station, int field) { return QColor(10 * field, station % 256, 200 - field); }

// One station display record of the given version, field by field.
void WriteDisplay(QDataStream& out, const QString& version, int id, int piperSymbol)
{
    const double v = version.toDouble();
    // The two flags are read back as selected (1) and shown (0). They differ so that a swap is
    // noticed.
    out << version << qint32(id) << qint8(1) << qint8(0);
    // Three groups of two colours and a symbol id, for stream flow, effluent and quality. The
    // symbol ids are 10, 11 and 12. For station 9 the last group is Colour(9, 4), Colour(9, 5) and
    // 12, which displayRecordVersions looks for in the quality fields.
    for (int f = 0; f < 3; ++f)
        out << Colour(id, 2 * f) << Colour(id, 2 * f + 1) << qint32(10 + f);
    if (AtLeast(v, 1.01))
        out << qint32(-7) << qint32(0) << Colour(id, 6) << QStringLiteral("note %1").arg(id) << qint32(1) << qint32(0)
            << qint32(piperSymbol);
    // These land in DisplayValue2, DisplayValue3 and DisplayValue1, in that order, not in the
    // order of the field names.
    out << qint32(0) << qint32(1) << qint32(0); // stream-flow, effluent, water-parameter on
    // Read back as ChartShown 0 and ChartValue 4. A record below 1.03 lacks them and the station
    // ends up with 1 and 0 instead, so the stored values are chosen to differ from those.
    if (AtLeast(v, 1.03))
        out << qint32(0) << qint32(4) << Colour(id, 7);
}

// What one record is to hold. The defaults describe the record the collection itself writes, with
// the ids in text order, as the collection lists them after a fetch; writesTheRecordFieldByField
// relies on both. Other tests change just the members they are about.
struct Fixture
{
    QString version = QStringLiteral("1.08");
    QString displayVersion = QStringLiteral("1.03");
    QStringList ids = {QStringLiteral("10"), QStringLiteral("9")};
    int count = kAsStored; // the display-record count written
    // Only takes effect when count is raised as well, since Record stops writing display records
    // at the count.
    int extraDisplays = 0; // display records beyond the ids
    qint32 labelMode = 1;
    int piperSymbol = 2;
};

// Builds the bytes in the order in which the collection reads them, leaving out the items a given
// version does not have yet. The record starts after the type key, which the collection's Write
// puts in front and its Read does not expect. The base part, the chart options and the Piper
// options are written by their own classes, so for those the test pins the place in the record
// rather than the single bytes.
QByteArray Record(const Fixture& f)
{
    const double v = f.version.toDouble();
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << QStringLiteral("Creek stations") << QStringLiteral("Monitoring Stations") << QString() << f.version;
    ZObjectData base;
    base.pickable = true; // as every station collection is after reading
    base.ZObjectData::Write(out);
    out << float(9.5) << f.labelMode;
    // The gates follow the place of an item in the record, not the age of its version: 1.06 and
    // 1.07 come before 1.04 and 1.05. Sorting them by version would shift the fields. The four
    // values are read back as labelDisplay 2, symbolMode 1, displayLevel 450 and showIndicators
    // false.
    if (AtLeast(v, 1.06))
        out << qint32(2);
    if (AtLeast(v, 1.07))
        out << qint32(1);
    if (AtLeast(v, 1.04))
        out << qint32(450);
    if (AtLeast(v, 1.05))
        out << false;
    out << qint8(0);
    // The titles differ so that chart options read in the wrong order are noticed; readVersions
    // checks the first and the third.
    for (const char* title : {"Flow A", "Effluent B", "Parameter C"}) {
        chartOptions options;
        options.title = QLatin1String(title);
        options.Serialize(out);
    }
    // The filter options record "1.07".
    out << QStringLiteral("1.07");
    // Eleven flags that alternate 1, 0, 1 and so on, ending with 1.
    for (qint32 i = 1; i <= 11; ++i)
        out << qint32(i % 2);
    // The quote in the name pattern has to come back unchanged.
    out << QStringLiteral("12*") << QStringLiteral("Cr'eek") << qint32(0);
    out << QStringList{"Stream gauge"} << QStringList{"Upper Basin"} << QStringList{"Yolo, CA"} << QStringList()
        << QStringList();
    out << qint32(1) << qint32(0) << QStringLiteral("{view}") << qint32(1) << qint32(1) << QStringList{"Restricted"};
    if (AtLeast(v, 1.02)) {
        PiperOptions single, multi;
        single.Write(out);
        multi.Write(out);
    }
    // Three report settings, each with a version of its own. The last one has the numbers 200.0
    // and 400.0, the list "r2" and the code "2", which readVersions checks.
    if (AtLeast(v, 1.01))
        for (int r = 0; r < 3; ++r)
            out << QStringLiteral("1.01") << qint32(1) << qint32(r) << 100.0 * r << 200.0 * r
                << QStringList{QStringLiteral("r%1").arg(r)} << qint32(0) << QStringLiteral("%1").arg(r) << qint32(r);
    out << f.ids;
    // The count is stored apart from the id list, so a record can claim more or fewer display
    // records than there are ids.
    const int n = f.count == kAsStored ? f.ids.size() : f.count;
    out << qint32(n);
    // Ends at the records available or at the count, whichever is smaller. A count of 1000000 with
    // two ids still writes two records, and -5 writes none. Surplus records get ids from 500 + t:
    // with two ids and two extras these are 502 and 503, which are not in the id list.
    for (int t = 0; t < f.ids.size() + f.extraDisplays && t < n; ++t)
        WriteDisplay(out, f.displayVersion, t < f.ids.size() ? f.ids.at(t).toInt() : 500 + t, f.piperSymbol);
    QMap<QString, PiperSymbol> symbols;
    out << symbols;
    // Integer maps as Qt writes them: the largest key first.
    out << quint32(2) << qint32(2) << qint32(0) << qint32(1) << qint32(1);
    // Group 5 shown and group 4 hidden. Below 1.07 this map is absent and both groups come back as
    // shown.
    if (AtLeast(v, 1.07))
        out << quint32(2) << qint32(5) << qint32(1) << qint32(4) << qint32(0);
    // The splitter sizes 300 and 90 and the true flag differ from what an older record yields, 480
    // and 140 and false.
    if (AtLeast(v, 1.08)) {
        out << QList<ComboChart>() << QList<qint32>{300, 90} << true;
    }
    return bytes;
}

} // namespace

// Each test makes a record with Record, reads it into a new collection with Read and compares the
// fields. The tests that fetch stations share one local data service, started once in
// initTestCase; those about broken records and a stopped service put a DeadServiceUser in place
// and run without it.
class TestZSWStationDataRecord : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void readVersions_data();
    void readVersions();
    void displayRecordVersions_data();
    void displayRecordVersions();
    void writesTheRecordFieldByField();
    void brokenRecords_data();
    void brokenRecords();
    void surplusDisplayRecordsAreDropped();
    void stoppedServiceKeepsTheStations();
    void stationNoLongerServedLeaves();

private:
    // True when the stream is still good and the record was read to its very last byte.
    bool Read(const QByteArray& bytes, ZSWStationData& data, QDataStream::Status* status = nullptr);
    // The client is made after the service has started, so a null client means there is no service
    // to ask.
    bool Started() const { return m_client != nullptr; }

    // Members are destroyed from last to first, so the service outlives the client that talks to
    // it.
    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<ServiceUser> m_user;
    std::unique_ptr<Retrievers> m_retrievers;
};

// Without the service program this returns early and without failing. The tests that need the
// service check Started() themselves, and the others still run.
void TestZSWStationDataRecord::initTestCase()
{
    if (!qmxtest::DataService::Built())
        return;
    m_server = std::make_unique<qmxtest::DataService>();
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    m_user = std::make_unique<ServiceUser>(m_client.get(), 2);
    m_retrievers = std::make_unique<Retrievers>();
}

// The user holds a plain pointer to the client, so it is released while the client still exists.
// The client and the service go later, with the test object.
void TestZSWStationDataRecord::cleanupTestCase()
{
    m_retrievers.reset();
    m_user.reset();
}

bool TestZSWStationDataRecord::Read(const QByteArray& bytes, ZSWStationData& data, QDataStream::Status* status)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    in.setVersion(kStreamVersion);
    data.Read(in);
    // Handed out separately because a false result has two causes: a stream error, or bytes left
    // over. brokenRecords has to tell them apart.
    if (status)
        *status = in.status();
    // A reader that skips an item at the end leaves the stream status Ok; the check for the end of
    // the buffer catches that.
    return in.status() == QDataStream::Ok && buffer.atEnd();
}

void TestZSWStationDataRecord::readVersions_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("storedLabelMode");
    QTest::addColumn<int>("labelMode");
    QTest::addColumn<int>("labelDisplay");
    QTest::addColumn<int>("symbolMode");
    QTest::addColumn<int>("displayLevel");
    QTest::addColumn<bool>("showIndicators");
    QTest::addColumn<bool>("everyGroupShown");
    QTest::addColumn<bool>("charts");
    // In the 1.02 rows the stored label mode comes back one higher, 0 as 1 and 1 as 2. From the
    // 1.06 row on it comes back as stored. The other columns hold what the collection has when the
    // record lacks the item.
    QTest::newRow("1.02, mode 0 is the station id") << "1.02" << 0 << 1 << 1 << 0 << 600 << true << true << false;
    QTest::newRow("1.02, mode 1 is the name") << "1.02" << 1 << 2 << 1 << 0 << 600 << true << true << false;
    // Has the label display, the level and the indicators, but neither the symbol mode nor the
    // group map, which come with 1.07.
    QTest::newRow("1.06") << "1.06" << 1 << 1 << 2 << 0 << 450 << false << true << false;
    QTest::newRow("1.07") << "1.07" << 1 << 1 << 2 << 1 << 450 << false << false << false;
    QTest::newRow("1.08") << "1.08" << 2 << 2 << 2 << 1 << 450 << false << false << true;
}

void TestZSWStationDataRecord::readVersions()
{
    QMX_REQUIRE(Started(), "the local data service quillmere-dataservice is not built in this tree");
    QFETCH(QString, version);
    QFETCH(int, storedLabelMode);
    QFETCH(bool, everyGroupShown);
    QFETCH(bool, charts);
    RecordState state;
    Fixture f;
    f.version = version;
    f.labelMode = storedLabelMode;
    ZSWStationData data;
    QVERIFY(Read(Record(f), data));
    QCOMPARE(data.name, QStringLiteral("Creek stations"));
    QCOMPARE(data.symbolSize, 9.5f);
    QTEST(int(data.labelMode), "labelMode");
    QTEST(int(data.labelDisplay), "labelDisplay");
    QTEST(int(data.symbolMode), "symbolMode");
    QTEST(int(data.displayLevel), "displayLevel");
    QTEST(data.showIndicators, "showIndicators");
    QVERIFY(data.pickable);
    QCOMPARE(data.streamFlowChartOptions.title, QStringLiteral("Flow A"));
    QCOMPARE(data.waterParameterChartOptions.title, QStringLiteral("Parameter C"));
    QCOMPARE(data.filterOptions.stationIdPattern, QStringLiteral("12*"));
    QCOMPARE(data.filterOptions.stationNamePattern, QStringLiteral("Cr'eek"));
    QCOMPARE(data.filterOptions.areaKey, QStringLiteral("{view}"));
    QCOMPARE(data.filterOptions.accessModeNames, QStringList{"Restricted"});
    QCOMPARE(data.reportSettings[2].code, AtLeast(version.toDouble(), 1.01) ? QStringLiteral("2") : QStringLiteral("-1"));
    QCOMPARE(data.typeShown, (QMap<qint32, qint32>{{1, 1}, {2, 0}}));
    QCOMPARE(data.groupShown, everyGroupShown ? (QMap<qint32, qint32>{{4, 1}, {5, 1}})
                                              : (QMap<qint32, qint32>{{4, 0}, {5, 1}}));
    QCOMPARE(data.chartSplitterSizes, (charts ? QList<qint32>{300, 90} : QList<qint32>{480, 140}));
    QCOMPARE(data.chartShowDubious, charts);
    // The stations again from the service, in text order.
    QCOMPARE(data.stationIDs, (QStringList{"10", "9"}));
    // Text order, not number order: "10" sorts before "9".
    QCOMPARE(data.stations.keys(), (QStringList{"10", "9"}));
    // The record holds neither station names nor the flow network, so these can only have come
    // from the service.
    QVERIFY(!data.stations.value("9").Name.isEmpty());
    QVERIFY(!data.flowNetwork.isEmpty());
    QVERIFY(data.flowNetwork.contains(qMakePair(9, 10)));
}

void TestZSWStationDataRecord::displayRecordVersions_data()
{
    QTest::addColumn<QString>("displayVersion");
    QTest::addColumn<int>("storedSymbol");
    QTest::addColumn<int>("piperSymbol");
    QTest::addColumn<bool>("chartItems");
    // The stored symbol 5 is not written into a 1.00 record. The 3 comes from the station as
    // fetched, so the 5 must not show up.
    QTest::newRow("1.00: no Piper items, the fetched 2 raised") << "1.00" << 5 << 3 << false;
    QTest::newRow("1.01: 2 read as 3") << "1.01" << 2 << 3 << false;
    QTest::newRow("1.01: 0 stays 0") << "1.01" << 0 << 0 << false;
    QTest::newRow("1.03: as stored") << "1.03" << 2 << 2 << true;
}

void TestZSWStationDataRecord::displayRecordVersions()
{
    QMX_REQUIRE(Started(), "the local data service quillmere-dataservice is not built in this tree");
    QFETCH(QString, displayVersion);
    QFETCH(int, storedSymbol);
    QFETCH(bool, chartItems);
    RecordState state;
    Fixture f;
    f.displayVersion = displayVersion;
    f.piperSymbol = storedSymbol;
    ZSWStationData data;
    QVERIFY(Read(Record(f), data));
    // Station 9 is second in the id list. Its fields are right only if the display record of
    // station 10 before it was read at its exact length for that version.
    const SWStationData s = data.stations.value("9");
    QCOMPARE(s.SWStationID, 9);
    QVERIFY(s.IsSelected);
    QVERIFY(!s.IsShown);
    QCOMPARE(s.StreamFlowColor, Colour(9, 0));
    QCOMPARE(s.StreamFlowSecondColor, Colour(9, 1));
    QCOMPARE(s.StreamFlowSymbolID, 10);
    QCOMPARE(s.EffluentColor, Colour(9, 2));
    QCOMPARE(s.QualitySecondColor, Colour(9, 5));
    QCOMPARE(s.QualitySymbolID, 12);
    QCOMPARE(s.DisplayValue2, 0); // stream flow off
    QCOMPARE(s.DisplayValue3, 1); // effluent on
    QCOMPARE(s.DisplayValue1, 0); // water parameter off
    QTEST(s.DiagramStyle, "piperSymbol");
    QCOMPARE(s.DiagramLabel, displayVersion == "1.00" ? QString() : QStringLiteral("note 9"));
    QCOMPARE(s.ChartValue, chartItems ? 4 : 0);
    QCOMPARE(s.ChartShown, chartItems ? 0 : 1);
}

void TestZSWStationDataRecord::writesTheRecordFieldByField()
{
    QMX_REQUIRE(Started(), "the local data service quillmere-dataservice is not built in this tree");
    RecordState state;
    const QByteArray stored = Record(Fixture());
    ZSWStationData data;
    QVERIFY(Read(stored, data));
    // A station without an id is neither listed nor written.
    data.stations.insert(QStringLiteral("0"), SWStationData());
    QByteArray written;
    {
        QDataStream out(&written, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        data.Write(out);
    }
    // The collection's Write starts with the type key, which Record leaves out, so the key is put
    // in front of the stored bytes.
    QByteArray expected;
    {
        QDataStream out(&expected, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        out << QStringLiteral("SWStation");
    }
    expected += stored;
    QCOMPARE(data.version, QStringLiteral("1.08"));
    // Finds the first byte that differs and compares 48 bytes from there, so that a failure shows
    // the place instead of the whole record. When all bytes agree, both slices are empty and
    // equal.
    int same = 0;
    while (same < written.size() && same < expected.size() && written.at(same) == expected.at(same))
        ++same;
    QCOMPARE(written.mid(same, 48).toHex(), expected.mid(same, 48).toHex());
    QCOMPARE(written.size(), expected.size());
}

void TestZSWStationDataRecord::brokenRecords_data()
{
    QTest::addColumn<int>("cut");   // bytes left off the end
    QTest::addColumn<int>("count"); // display records claimed
    QTest::newRow("broken off in the middle") << 700 << kAsStored;
    QTest::newRow("broken off at the end") << 1 << kAsStored;
    QTest::newRow("a count the stream cannot hold") << 0 << 1000000;
    QTest::newRow("a negative count") << 0 << -5;
}

void TestZSWStationDataRecord::brokenRecords()
{
    QFETCH(int, cut);
    QFETCH(int, count);
    RecordState state;
    DeadServiceUser dead; // nothing may be fetched for a broken record anyway
    Fixture f;
    f.count = count;
    QByteArray bytes = Record(f);
    bytes.chop(cut);
    ZSWStationData data;
    qmxtest::MessageCapture messages;
    QDataStream::Status status = QDataStream::Ok;
    // The broken record must be reported through the stream status and leave nothing half read
    // behind. With the service dead, an attempt to fetch would also show as a message, as it does
    // in stoppedServiceKeepsTheStations.
    QVERIFY(!Read(bytes, data, &status));
    QVERIFY(status != QDataStream::Ok);
    QVERIFY(data.stations.isEmpty());
    QVERIFY(data.keptStations.isEmpty());
    QVERIFY(messages.Texts().isEmpty());
}

void TestZSWStationDataRecord::surplusDisplayRecordsAreDropped()
{
    QMX_REQUIRE(Started(), "the local data service quillmere-dataservice is not built in this tree");
    RecordState state;
    Fixture f;
    // Two ids but four display records. The two surplus ones must still be read through to their
    // end, or the maps behind them would be read from the wrong place.
    f.count = 4;
    f.extraDisplays = 2;
    ZSWStationData data;
    QVERIFY(Read(Record(f), data));
    QCOMPARE(data.stationIDs, (QStringList{"10", "9"}));
    QCOMPARE(data.stations.value("10").StreamFlowColor, Colour(10, 0));
    QCOMPARE(data.typeShown.value(2), 0); // what follows the records read in place
}

void TestZSWStationDataRecord::stoppedServiceKeepsTheStations()
{
    RecordState state;
    Fixture f;
    // Deliberately not in text order: the id list must keep the stored order 9, 12, 3, while the
    // map of kept stations sorts its keys as 12, 3, 9.
    f.ids = QStringList{"9", "12", "3"};
    const QByteArray stored = Record(f);
    ZSWStationData data;
    {
        // The dead service and the message capture last just for this block, so the checks on the
        // collection below run without them.
        DeadServiceUser dead;
        qmxtest::MessageCapture messages;
        QVERIFY(Read(stored, data));
        QCOMPARE(messages.Texts().size(), 1);
        QVERIFY2(messages.Texts().first().contains(QStringLiteral("could not be loaded")),
                 qPrintable(messages.Texts().first()));
    }
    QVERIFY(data.stations.isEmpty());
    QCOMPARE(data.stationIDs, (QStringList{"9", "12", "3"}));
    QCOMPARE(data.keptStations.keys(), (QStringList{"12", "3", "9"}));
    QCOMPARE(data.keptStations.value("12").StreamFlowColor, Colour(12, 0));
    // Saved again, the stations and their display records are all there.
    QByteArray written;
    {
        QDataStream out(&written, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        data.Write(out);
    }
    // The type key has to be taken off the stream first, because Read starts at the name that
    // follows it.
    QDataStream in(written);
    in.setVersion(kStreamVersion);
    QString typeKey;
    in >> typeKey;
    ZSWStationData again;
    {
        DeadServiceUser dead;
        qmxtest::MessageCapture messages;
        again.Read(in);
    }
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(again.keptStations.keys(), (QStringList{"12", "3", "9"}));
    QCOMPARE(again.keptStations.value("3").QualitySymbolID, 12);
    QCOMPARE(again.keptStations.value("9").DiagramLabel, QStringLiteral("note 9"));
}

void TestZSWStationDataRecord::stationNoLongerServedLeaves()
{
    QMX_REQUIRE(Started(), "the local data service quillmere-dataservice is not built in this tree");
    RecordState state;
    Fixture f;
    // The unknown station stands between the two known ones. Display records matched by position
    // after it has dropped out would give station 10 the colours of 99999.
    f.ids = QStringList{"9", "99999", "10"};
    ZSWStationData data;
    qmxtest::MessageCapture messages;
    QVERIFY(Read(Record(f), data));
    // A station the service does not return is dropped without a message, unlike a failed fetch,
    // and is not put among the kept stations either.
    QVERIFY(messages.Texts().isEmpty());
    QCOMPARE(data.stationIDs, (QStringList{"10", "9"}));
    QVERIFY(data.keptStations.isEmpty());
    // The display records stayed with their stations.
    QCOMPARE(data.stations.value("10").StreamFlowColor, Colour(10, 0));
    QCOMPARE(data.stations.value("9").StreamFlowColor, Colour(9, 0));
}

QMX_TEST_MAIN(TestZSWStationDataRecord)
#include "tst_zswstationdatarecord.moc"
