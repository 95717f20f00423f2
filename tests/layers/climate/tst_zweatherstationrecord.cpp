// The weather-station collection's document record, read from bytes this
// test writes field by field: an empty collection, keys that sort as text,
// a station the service no longer delivers, more networks than the stored
// legend flags, a service that cannot be reached, and records that break off
// or claim more than they hold. The filter record and the display
// parameters on their own.
#include "charts/chartoptions.h"
#include "data/zobjectdata.h"
#include "layers/climate/cdparameters.h"
#include "layers/climate/weatherstationfiltrationoptions.h"
#include "layers/climate/zweatherstation.h"
#include "qmxtest.h"

#include <QDataStream>
#include <QImage>

#include <vtkImageData.h>
#include <vtkOpenGLTexture.h>

#include <memory>

namespace {

// Display settings of one station as the record stores them. The defaults let a test write just
// {"12"}; where stations have to be told apart, the test sets the members itself.
struct Display
{
    QString id;
    bool selected = false;
    bool shown = true;
    qint32 showCurve = 1;
    QColor line = Qt::blue;
    QColor symbol = Qt::blue;
    qint32 symbolIndex = 0;
};

// The record after its folder key, field by field.
QByteArray Record(const QList<Display>& displays, int legendFlags, const QList<int>& hiddenNetworks = {})
{
    QByteArray bytes;
    // This stream and the ones the tests read with use Qt's default format: numbers are
    // big-endian, and a string is a four-byte length followed by two bytes a character. The cut
    // points in damagedRecord_data are counted on that.
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << QString("Valley stations") << QString("Weather Stations") << QString() << QString("1.00");
    ZObjectData base;
    base.guid = QStringLiteral("{5b0c2f1e-4c1a-4f6e-9d8a-2f1d0c3b4a59}");
    for (QDateTime* t : {&base.dateTime1, &base.periodStart, &base.periodEnd, &base.dateTime4, &base.dateTime5})
        *t = QDateTime(QDate(2020, 5, 17), QTime(8, 30));
    base.Write(out);
    out << qint32(2) << QString("reserved") << 1.5 << -2.5 << 3.5 << -4.5;
    out << QDateTime(QDate(2001, 10, 1), QTime(0, 0)) << QDateTime(QDate(2002, 9, 30), QTime(23, 59));
    out << qint32(1500);
    out << true << false << true << false << true; // pane groups
    out << false << false;                         // reserved
    out << quint32(3) << 10.0 << 20.0 << 30.0 << 20.0 << 10.0 << 40.0; // polygon points
    out << quint32(1) << qint32(0);                                   // part starts
    out << qint32(3);                                                 // label field
    // The flag count goes out twice, first as a plain number and then as the length of the flag
    // list, so legendEntryCount and the size of legendEntryVisible can be held against one
    // expected value.
    out << QString("1.00") << qint32(5) << qint32(legendFlags);
    out << quint32(legendFlags);
    for (int i = 0; i < legendFlags; ++i)
        out << !hiddenNetworks.contains(i);
    chartOptions chart;
    chart.title = QStringLiteral("Rain at the valley stations");
    chart.Serialize(out);
    out << QString("1.07") << qint32(1) << qint32(1) << qint32(0) << qint32(1) << qint32(0) << qint32(1) << qint32(0)
        << QString("12*, 15") << QString() << qint32(1) << qint32(1) << QString("Project Area") << quint32(2)
        << QString("ghcnd") << QString("cimis");
    // The ids come first as a block and the settings follow in the same order, so the two can be
    // paired by position. The settings repeat the id as a number.
    out << quint32(displays.size());
    for (const Display& d : displays)
        out << d.id;
    for (const Display& d : displays)
        out << QString("1.00") << qint32(d.id.toInt()) << d.selected << d.shown << d.showCurve << d.line << d.symbol
            << d.symbolIndex;
    return bytes;
}

// Leaves the display members as WeatherStationRecord sets them, so stored colours or symbols found
// on a station later came from the record and not from the service.
WeatherStationRecord Station(int id)
{
    WeatherStationRecord station;
    station.StationID = id;
    station.StationName = QStringLiteral("Station %1").arg(id);
    station.Latitude = 38.5;
    station.Longitude = -121.7;
    return station;
}

// The service as the collection sees it: it knows some stations, or cannot
// be reached; every request is recorded.
struct FakeService
{
    QList<int> known;
    bool reachable = true;
    QList<QStringList> requests;
};

std::unique_ptr<ZWeatherStation> Collection(int networks)
{
    auto collection = std::make_unique<ZWeatherStation>(ZWeatherStation::Lookups::FetchLater);
    for (int i = 1; i <= networks; ++i)
        collection->networkList.AddEntry(QString::number(i), QStringLiteral("net%1").arg(i));
    return collection;
}

} // namespace

// Lets QList<Display> travel through QVariant, which addColumn and QFETCH need. The macro
// specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Display)

class TestZWeatherStationRecord : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void freshCollection();
    void readRecord_data();
    void readRecord();
    void unreachableServiceKeepsTheStations();
    void serviceWithoutTheStations();
    void damagedRecord_data();
    void damagedRecord();
    void legendFlagsFollowTheNetworks_data();
    void legendFlagsFollowTheNetworks();
    void freshFilterRecord();
    void filterRecordOfAnotherVersion();
    void networkTextures();

private:
    FakeService m_service;
    ZWeatherStation::StationFetcher m_previous;
};

// Runs before each data row too, so recorded requests and known stations do not leak from one row
// into the next. The fetcher captures this, so cleanup has to take it out again.
void TestZWeatherStationRecord::init()
{
    m_service = FakeService();
    m_previous = ZWeatherStation::SetStationFetcher(
        [this](const QStringList& ids, std::vector<WeatherStationRecord>* stations) {
            m_service.requests << ids;
            if (!m_service.reachable)
                return ZWeatherStation::LoadResult::Unreachable;
            // Answers in the order asked and passes over unknown ids without an error: asked for
            // 1, 2 and 3 and knowing 1 and 3, it delivers two stations and Loaded. The collection
            // has to match them by id, not by position.
            for (const QString& id : ids)
                if (m_service.known.contains(id.toInt()))
                    stations->push_back(Station(id.toInt()));
            return stations->empty() ? ZWeatherStation::LoadResult::NoneFound : ZWeatherStation::LoadResult::Loaded;
        });
}

void TestZWeatherStationRecord::cleanup()
{
    ZWeatherStation::SetStationFetcher(m_previous);
}

void TestZWeatherStationRecord::freshCollection()
{
    const auto collection = Collection(4);
    QCOMPARE(collection->typeKey, QString("Weather Stations"));
    QCOMPARE(collection->name, QString("Collection"));
    QCOMPARE(collection->opacity, 95.0);
    QVERIFY(collection->pickable);
    QCOMPARE(collection->chartOption.title, QString("Time Series of Climatic Data"));
    QCOMPARE(collection->chartOption.yTitle, QString("Y-Axis Title"));

    // An empty collection writes no station and reads back without asking
    // the service.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        collection->Write(out);
    }
    // Write puts the folder key in front, but Read expects the stream to stand behind it, so the
    // key is taken off here first.
    QDataStream in(bytes);
    QString folderKey;
    in >> folderKey;
    QCOMPARE(folderKey, QString("Weather Stations"));
    const auto copy = Collection(4);
    copy->Read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    QVERIFY(m_service.requests.isEmpty());
    QVERIFY(copy->stations.isEmpty());
    QCOMPARE(copy->filterOptions.areaKey, QString("Current View"));
}

void TestZWeatherStationRecord::readRecord_data()
{
    QTest::addColumn<QList<Display>>("stored");
    QTest::addColumn<QList<int>>("known");
    QTest::addColumn<QStringList>("keys");

    // As text "10" sorts before "9", as numbers after it. The two differ in colours, curve and
    // symbol, so settings handed out in numeric order would land on the wrong station and show.
    Display ten{"10", true, true, 0, Qt::red, Qt::green, 4};
    Display nine{"9", false, true, 1, Qt::black, Qt::yellow, 2};
    QTest::newRow("empty collection") << QList<Display>{} << QList<int>{} << QStringList{};
    QTest::newRow("10 before 9") << QList<Display>{ten, nine} << QList<int>{9, 10} << QStringList{"10", "9"};
    Display one{"1", true, false, 1, Qt::cyan, Qt::magenta, 1};
    Display two{"2", false, true, 0, Qt::darkRed, Qt::darkGreen, 7};
    Display three{"3", true, true, 0, Qt::darkBlue, Qt::darkYellow, 8};
    // Station 2 is missing, but its settings still lie between those of 1 and 3. If they were not
    // stepped over, station 3 would get symbol 7 and dark red instead of 8 and dark blue.
    QTest::newRow("a station gone mid-list") << QList<Display>{one, two, three} << QList<int>{1, 3}
                                             << QStringList{"1", "3"};
    QTest::newRow("a station gone at the end") << QList<Display>{one, two, three} << QList<int>{1, 2}
                                               << QStringList{"1", "2"};
}

void TestZWeatherStationRecord::readRecord()
{
    QFETCH(QList<Display>, stored);
    QFETCH(QList<int>, known);
    QFETCH(QStringList, keys);
    m_service.known = known;
    // Twelve flags for twelve networks: the flag list keeps its length on reading, without which
    // the bytes written back could not match.
    const QByteArray bytes = Record(stored, 12);
    const auto collection = Collection(12);
    QDataStream in(bytes);
    collection->Read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    QCOMPARE(m_service.requests.size(), stored.isEmpty() ? 0 : 1);

    QCOMPARE(collection->name, QString("Valley stations"));
    QCOMPARE(collection->labelDisplay, 2);
    QCOMPARE(collection->layer, 1500);
    QCOMPARE(collection->labelField, 3);
    QCOMPARE(collection->reservedBounds[3], -4.5);
    QCOMPARE(collection->symbolGroupOpen, false);
    QCOMPARE(collection->keptGroupFlag2, true);
    QCOMPARE(collection->areaPolygon.vertices.size(), 3);
    QCOMPARE(collection->displayParameters.symbolSizeIndex, 5);
    QCOMPARE(collection->chartOption.title, QString("Rain at the valley stations"));
    QCOMPARE(collection->filterOptions.stationIDPattern, QString("12*, 15"));
    QCOMPARE(collection->filterOptions.selectedNetworks, QStringList({"ghcnd", "cimis"}));
    QCOMPARE(collection->stations.keys(), keys);
    QCOMPARE(collection->stationIDs, keys);
    // Each station has its own settings, wherever the gone one stood.
    for (const Display& d : stored) {
        // Has to come before the lookup below: operator[] on a non-const Qt map inserts a default
        // entry for a missing key, and the later Write would find it.
        if (!keys.contains(d.id))
            continue;
        const WeatherStationRecord& s = collection->stations[d.id];
        QCOMPARE(s.IsSelected, d.selected);
        QCOMPARE(s.IsShown, d.shown);
        QCOMPARE(s.ShowCurve, d.showCurve);
        QCOMPARE(s.LineColor, d.line);
        QCOMPARE(s.SymbolColor, d.symbol);
        QCOMPARE(s.Symbol, d.symbolIndex);
    }

    QByteArray written;
    {
        QDataStream out(&written, QIODevice::WriteOnly);
        collection->Write(out);
    }
    QDataStream again(written);
    QString folderKey;
    again >> folderKey;
    QCOMPARE(folderKey, QString("Weather Stations"));
    // The stream has read just the folder key, so its device position is where the part comparable
    // with Record begins.
    const QByteArray rest = written.mid(int(again.device()->pos()));
    // Written back as read, less the stations that are gone.
    QList<Display> kept;
    for (const Display& d : stored)
        if (keys.contains(d.id))
            kept << d;
    QCOMPARE(rest, Record(kept, 12));
}

// A service failure is not a damaged record: the stream stays Ok and the ids stay in stationIDs,
// with the settings held back for a later load. Dropping them would lose the stations at the next
// save.
void TestZWeatherStationRecord::unreachableServiceKeepsTheStations()
{
    m_service.reachable = false;
    const QList<Display> stored{{"12", true, true, 0, Qt::red, Qt::green, 3}, {"7", false, false, 1}};
    const QByteArray bytes = Record(stored, 12);
    const auto collection = Collection(12);
    QDataStream in(bytes);
    collection->Read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(collection->lastLoad, ZWeatherStation::LoadResult::Unreachable);
    QVERIFY(collection->stations.isEmpty());
    QCOMPARE(collection->stationIDs, QStringList({"12", "7"}));

    // The next save writes the stations back as they were read.
    QByteArray written;
    {
        QDataStream out(&written, QIODevice::WriteOnly);
        collection->Write(out);
    }
    // Skips the folder key, four bytes of length and two for each of its 16 characters, 36 in
    // total; the record in bytes starts after that key.
    QCOMPARE(written.mid(int(sizeof(quint32) + 2 * QString("Weather Stations").size())), bytes);

    // Once the service answers, the stations take their settings back.
    m_service.reachable = true;
    m_service.known = {7, 12};
    QVERIFY(collection->LoadStations(collection->stationIDs));
    QCOMPARE(collection->stations.keys(), QStringList({"12", "7"}));
    QCOMPARE(collection->stations["12"].LineColor, QColor(Qt::red));
    QCOMPARE(collection->stations["12"].Symbol, 3);
    QCOMPARE(collection->stations["7"].IsShown, false);
    QVERIFY(collection->keptStations.isEmpty());
}

// The counterpart to an unreachable service: this one answers and has none of the stations. That
// is taken as final, so the ids and the kept settings are both emptied.
void TestZWeatherStationRecord::serviceWithoutTheStations()
{
    const QByteArray bytes = Record({{"12"}, {"7"}}, 12);
    const auto collection = Collection(12);
    QDataStream in(bytes);
    collection->Read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(collection->lastLoad, ZWeatherStation::LoadResult::NoneFound);
    QVERIFY(collection->stations.isEmpty());
    QVERIFY(collection->stationIDs.isEmpty());
    QVERIFY(collection->keptStations.isEmpty());
}

void TestZWeatherStationRecord::damagedRecord_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray whole = Record({{"10"}, {"9"}}, 12);
    // One settings record: 12 bytes for the version text "1.00", 4 for the id, 2 for the flags, 4
    // for the curve, 11 for each colour (a one-byte spec and five 16-bit values) and 4 for the
    // symbol, 48 together. A field added to the record has to be added here.
    const int oneDisplay = 4 + 8 + 4 + 1 + 1 + 4 + 11 + 11 + 4;
    // Five bytes take the symbol number and the last byte of the symbol colour; the first
    // station's settings are still whole.
    QTest::newRow("cut in the last display record") << whole.left(whole.size() - 5);
    QTest::newRow("cut before the display records") << whole.left(whole.size() - 2 * oneDisplay);
    // Behind the filter record lie 18 bytes of count and ids, so 40 bytes reach 22 into it: the
    // whole of "cimis" and the last four letters of "ghcnd".
    QTest::newRow("cut in the filter record") << whole.left(whole.size() - 2 * oneDisplay - 40);
    // The four strings in front take 34 + 36 + 4 + 12 = 86 bytes, so this ends 34 bytes into what
    // base.Write puts out.
    QTest::newRow("cut in the base block") << whole.left(120);
    // A count far beyond what is left, where the ids start.
    const int tail = 2 * oneDisplay + (4 + 4) + (4 + 2); // the displays and the ids "10" and "9"
    QByteArray huge = whole.left(whole.size() - tail - 4);
    // Claims 2147483647 stations where two follow; a reader that reserved room on the count's word
    // would ask for gigabytes.
    huge += QByteArray::fromHex("7fffffff");
    huge += whole.right(tail);
    QTest::newRow("a station count beyond the record") << huge;
}

void TestZWeatherStationRecord::damagedRecord()
{
    QFETCH(QByteArray, bytes);
    // The service does know both stations, so an empty result cannot be blamed on its answer.
    m_service.known = {9, 10};
    const auto collection = Collection(12);
    QDataStream in(bytes);
    collection->Read(in);
    QVERIFY(in.status() != QDataStream::Ok);
    QVERIFY(m_service.requests.isEmpty());
    QVERIFY(collection->stations.isEmpty());
    QVERIFY(collection->stationIDs.isEmpty());
    // Still the default, although the name is the first field and intact in each of these records:
    // a failed read has to leave the collection as it was, not half filled.
    QCOMPARE(collection->name, QString("Collection"));
    QCOMPARE(collection->layer, 1000);
}

void TestZWeatherStationRecord::legendFlagsFollowTheNetworks_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("networks");
    QTest::addColumn<int>("expected");
    QTest::newRow("ten flags, twelve networks") << 10 << 12 << 12;
    QTest::newRow("ten flags, four networks") << 10 << 4 << 4;
    QTest::newRow("no flags, twelve networks") << 0 << 12 << 12;
    // With no networks to count by, the ten stored flags are kept; cutting them to none would
    // forget which entries were hidden.
    QTest::newRow("network list unknown") << 10 << 0 << 10;
}

void TestZWeatherStationRecord::legendFlagsFollowTheNetworks()
{
    QFETCH(int, stored);
    QFETCH(int, networks);
    QFETCH(int, expected);
    const QByteArray bytes = Record({}, stored, {2});
    const auto collection = Collection(networks);
    QDataStream in(bytes);
    collection->Read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    const CDParameters& p = collection->displayParameters;
    QCOMPARE(p.legendEntryVisible.size(), expected);
    QCOMPARE(p.legendEntryCount, expected);
    QCOMPARE(p.LegendEntryVisible(2), stored <= 2);
    // Also covers flags added on reading: with ten stored and twelve networks, entries 10 and 11
    // have no stored value and come out visible.
    for (int i = 0; i < expected; ++i)
        QCOMPARE(p.LegendEntryVisible(i), i != 2 || stored <= 2);
    // Past the list: visible, never out of range.
    QVERIFY(p.LegendEntryVisible(expected + 5));
}

void TestZWeatherStationRecord::freshFilterRecord()
{
    WeatherStationFiltrationOptions options;
    QByteArray written;
    {
        QDataStream out(&written, QIODevice::WriteOnly);
        options.Write(out);
    }
    QByteArray expected;
    {
        QDataStream out(&expected, QIODevice::WriteOnly);
        out << QString("1.07");
        for (int i = 0; i < 7; ++i)
            out << qint32(0);
        // The comparison is byte for byte, so null and empty differ: QString() is written as the
        // length 0xffffffff, an empty text as length 0.
        out << QString() << QString() << qint32(1) << qint32(0) << QString("Current View") << quint32(0);
    }
    QCOMPARE(written, expected);
    QCOMPARE(options.version, QString("1.07"));
}

void TestZWeatherStationRecord::filterRecordOfAnotherVersion()
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << QString("1.03") << qint32(1) << qint32(0) << qint32(1) << qint32(0) << qint32(1) << qint32(1)
            << qint32(1) << QString("1*") << QString("Davis*") << qint32(0) << qint32(1) << QString("{view}")
            << quint32(1) << QString("coop");
    }
    WeatherStationFiltrationOptions options;
    QDataStream in(bytes);
    // The fields are read in the layout of "1.07" although the record says "1.03", and the version
    // text read replaces the default.
    options.Read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(options.version, QString("1.03"));
    QCOMPARE(options.snowDepthFilterOn, 1);
    QCOMPARE(options.stationNamePattern, QString("Davis*"));
    QCOMPARE(options.autoApplyFilters, 0);
    QCOMPARE(options.areaKey, QString("{view}"));
    QCOMPARE(options.selectedNetworks, QStringList{"coop"});
}

void TestZWeatherStationRecord::networkTextures()
{
    CDParameters parameters;
    QCOMPARE(parameters.legendEntryVisible.size(), 10);
    QCOMPARE(parameters.symbolSizeIndex, 3);
    QCOMPARE(parameters.symbolSizes[9], 42.0);
    for (int i = 0; i < CDParameters::NetworkTextureCount; ++i) {
        const QImage image(CDParameters::NetworkImagePath(i));
        QVERIFY2(!image.isNull(), qPrintable(CDParameters::NetworkImagePath(i)));
        vtkOpenGLTexture* texture = parameters.NetworkTexture(i);
        QVERIFY(texture);
        // The texture's input is produced on demand by the VTK pipeline; before Update the image
        // may have no extent yet, and its dimensions would say nothing.
        texture->Update();
        auto* data = vtkImageData::SafeDownCast(texture->GetInput());
        QVERIFY(data);
        int dims[3];
        data->GetDimensions(dims);
        QCOMPARE(dims[0], image.width());
        QCOMPARE(dims[1], image.height());
        QCOMPARE(data->GetNumberOfScalarComponents(), 4);
    }
    QVERIFY(!parameters.NetworkTexture(4));
    QCOMPARE(CDParameters::NetworkImagePath(1), QString(":/images/coop.png"));
}

QMX_TEST_MAIN(TestZWeatherStationRecord)
#include "tst_zweatherstationrecord.moc"
