// The station collection's data object: selection counts, classes by
// symbol mode, labels, the attribute table, flow units, and the per-station
// retrievers fetched through the local data service, which stay valid for
// whoever holds them after the collection drops them.
#include "layers/surfacewater/zswstationdata.h"
#include "layers/wells/xwellsstate.h"
#include "map/attributetablemodel.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"
#include "service/dbswflowdata.h"
#include "service/dbswqdata.h"

#include <memory>

using qmxtest::Retrievers;
using qmxtest::ServiceUser;

namespace {

// QImage compares by content, so two swatches of the same colour are equal even though each call
// builds a new image.
QImage Swatch(Qt::GlobalColor colour)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Installs itself as the shared wells state for its lifetime. Tests declare it ahead of their
// ZSWStationData, so it is destroyed after the collection.
class DataState : public XWellsState
{
public:
    DataState()
    {
        // The same user number is given to the ServiceUser in initTestCase.
        userID = 2;
        // Types use the ids 1 and 2 and the only group uses 4. With no id in common, a class
        // looked up in the wrong list shows up as missing.
        stationTypes.Add(QStringLiteral("1"), QStringLiteral("Stream gauge"), Swatch(Qt::red));
        stationTypes.Add(QStringLiteral("2"), QStringLiteral("Outfall"), Swatch(Qt::green));
        stationGroups.Add(QStringLiteral("4"), QStringLiteral("Upper Basin"), Swatch(Qt::blue));
        countyNames.insert(QStringLiteral("3"), QStringLiteral("Yolo, CA"));
        // The resource may not be available to the test program. The grey swatch keeps the default
        // symbol from being null, so that it can be told from the null image returned for other
        // symbol modes.
        defaultSymbol = QImage(QStringLiteral(":/images/unknown.png"));
        if (defaultSymbol.isNull())
            defaultSymbol = Swatch(Qt::gray);
        // Done last, when the lists are filled. The state replaced here is put back by the
        // destructor, so states must go in the reverse order of their creation.
        m_previous = XWellsState::Install(this);
    }
    ~DataState() override { XWellsState::Install(m_previous); }

private:
    XWellsState* m_previous = nullptr;
};

SWStationData Station(int id, int type, int group, bool selected, bool shown, const QString& name = QString())
{
    SWStationData s;
    s.SWStationID = id;
    s.StationTypeID = type;
    s.StationGroupID = group;
    s.IsSelected = selected;
    s.IsShown = shown;
    s.Name = name;
    // Coordinates are derived from the id so that cells can be checked by value: station 10 lies
    // at -121.51, 38.26. The divisor is a double because an integer division would give 0 for
    // these ids.
    s.Longitude = -121.5 - id / 1000.0;
    s.Latitude = 38.25 + id / 1000.0;
    s.CountyID = 3;
    return s;
}

// Stations 10 (type 1, group 4, selected), 9 (type 2, group 4), 3 (type 1,
// no group, hidden) and 11 (type 1, group 4, selected, hidden).
void Fill(ZSWStationData& data)
{
    for (const SWStationData& s : {Station(10, 1, 4, true, true, "Ten  Mile"), Station(9, 2, 4, false, true, "Nine"),
                                   Station(3, 1, 0, false, false, "Three"), Station(11, 1, 4, true, false, "Eleven")})
        data.stations.insert(QString::number(s.SWStationID), s);
    // This order differs from the text order of the keys in stations, where "10" and "11" come
    // before "3" and "9".
    data.stationIDs = QStringList{"10", "9", "3", "11"};
    // The class index has to be dropped whenever stations are changed directly, as here; otherwise
    // class queries could answer from the earlier contents.
    data.InvalidateClassIndex();
}

} // namespace

class TestZSWStationData : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void defaults();
    void selection();
    void classes_data();
    void classes();
    void unselectedCountFollowsTheIdList();
    void classSymbols_data();
    void classSymbols();
    void labels_data();
    void labels();
    void attributeTable();
    void unitsOfStationsNotHeld();
    void loadStationsAndNetwork();
    void waterParameterCache();
    void retrieversOutliveTheCache();
    void flowCache();

private:
    // The client exists only if initTestCase found the data service. Tests that fetch records
    // check this first; the others run without the service.
    bool Started() const { return m_client != nullptr; }
    // Members are destroyed in reverse order, so the retrievers and the user go before the client,
    // whose raw pointer the user was given, and the server goes last.
    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<ServiceUser> m_user;
    std::unique_ptr<Retrievers> m_retrievers;
};

void TestZSWStationData::initTestCase()
{
    // Returning here leaves the pointers null without failing, so the tests that need no service
    // still run.
    if (!qmxtest::DataService::Built())
        return;
    m_server = std::make_unique<qmxtest::DataService>();
    // Qt Test runs no test function if this check fails. The server's own output is put into the
    // message to show why it did not start.
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    m_user = std::make_unique<ServiceUser>(m_client.get(), 2);
    m_retrievers = std::make_unique<Retrievers>();
}

void TestZSWStationData::defaults()
{
    DataState state;
    ZSWStationData data;
    QCOMPARE(data.typeKey, QStringLiteral("SWStation"));
    QCOMPARE(data.name, QStringLiteral("Station Collection"));
    QCOMPARE(data.typeName, QStringLiteral("Monitoring Stations"));
    QVERIFY(data.pickable);
    QCOMPARE(data.labelMode, 2);
    QCOMPARE(data.displayLevel, 600);
    // Each type and group of DataState starts out shown, with the value 1 under its numeric id.
    QCOMPARE(data.typeShown, (QMap<qint32, qint32>{{1, 1}, {2, 1}}));
    QCOMPARE(data.groupShown, (QMap<qint32, qint32>{{4, 1}}));
    QCOMPARE(data.effluentChartOptions.yTitle, QStringLiteral("Flow Rate [MGD]"));
    QCOMPARE(data.waterParameterChartOptions.yRightTitle2, QStringLiteral("Effluent/Water Supply Flow Rate [MGD]"));
    QCOMPARE(data.chartSplitterSizes, (QList<qint32>{480, 140}));
    QCOMPARE(data.filterOptions.areaKey, QStringLiteral("Current View"));
    QCOMPARE(data.reportSettings[1].code, QStringLiteral("-1"));
}

void TestZSWStationData::selection()
{
    DataState state;
    ZSWStationData data;
    Fill(data);
    QCOMPARE(data.GetSelectedCount(), 1); // 11 is selected but hidden
    QCOMPARE(data.GetShownCount(), 2);
    // Selecting an unknown id must not create a station: 42 stays unselected and the size below
    // stays 4. The selected count rises from 1 to 2 through station 9 alone.
    data.SetFeatureSelected("9", true);
    data.SetFeatureSelected("42", true);
    QVERIFY(data.IsFeatureSelected("9"));
    QVERIFY(!data.IsFeatureSelected("42"));
    QCOMPARE(data.GetSelectedCount(), 2);
    QCOMPARE(data.stations.size(), 4);
}

// Mode 0 sorts by type and mode 1 by group; mode 2 has no classes. Hidden stations count as well:
// type 1 holds 10, 3 and 11, and group 4 holds 10, 9 and 11. Group 0 gathers the stations without
// a group, here station 3.
void TestZSWStationData::classes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("classId");
    QTest::addColumn<bool>("hasStations");
    QTest::addColumn<int>("count");
    QTest::newRow("type 1") << 0 << 1 << true << 3;
    QTest::newRow("type 2") << 0 << 2 << true << 1;
    QTest::newRow("type 4 is a group") << 0 << 4 << false << 0;
    QTest::newRow("group 4") << 1 << 4 << true << 3;
    QTest::newRow("no group") << 1 << 0 << true << 1;
    QTest::newRow("group 1 is a type") << 1 << 1 << false << 0;
    QTest::newRow("another mode has no classes") << 2 << 1 << false << 0;
}

void TestZSWStationData::classes()
{
    QFETCH(int, mode);
    QFETCH(int, classId);
    QFETCH(bool, hasStations);
    QFETCH(int, count);
    DataState state;
    ZSWStationData data;
    Fill(data);
    data.symbolMode = mode;
    QCOMPARE(data.ClassHasStations(classId), hasStations);
    // A class without stations has no need of an entry, since value() gives 0 for a missing key.
    QCOMPARE(data.ClassCounts().value(classId), count);
    // Asks station by station, so that StationInClass has to agree with the total from
    // ClassCounts.
    int members = 0;
    for (int id : {3, 9, 10, 11})
        members += data.StationInClass(id, classId) ? 1 : 0;
    QCOMPARE(members, count);
    // A changed station's class shows once the index is told.
    data.stations["9"].StationTypeID = classId;
    // Type and group are both set, so the same check serves both modes. In the row "type 4 is a
    // group", for example, station 9 now has type 4 and class 4 is no longer empty in mode 0.
    data.stations["9"].StationGroupID = classId;
    data.InvalidateClassIndex();
    QCOMPARE(data.StationInClass(9, classId), mode == 0 || mode == 1);
}

void TestZSWStationData::unselectedCountFollowsTheIdList()
{
    DataState state;
    ZSWStationData data;
    Fill(data);
    // The symbol mode is left at its default, which sorts by type. Station 3 is counted although
    // it is hidden.
    QCOMPARE(data.GetUnselectedCountInClass(1), 1); // 3; 10 and 11 are selected
    QCOMPARE(data.GetUnselectedCountInClass(2), 1); // 9
    // The list is changed without dropping the class index, and the unselected count must still
    // follow it.
    data.stationIDs << "3" << "9";
    QCOMPARE(data.GetUnselectedCountInClass(1), 2); // 3 listed twice counts twice
    // An entry whose written form names no held station is not counted.
    data.stationIDs = QStringList{"03", "9"};
    // "03" has the same number as station 3 but is not its key, so it matches nothing.
    QCOMPARE(data.GetUnselectedCountInClass(1), 0);
    QCOMPARE(data.FeatureCountInClass(2), 1);
}

// A null expected image stands for two outcomes: the default symbol in modes 0 and 1, and no image
// at all in higher modes.
void TestZSWStationData::classSymbols_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("classId");
    QTest::addColumn<QImage>("expected");
    QTest::newRow("type") << 0 << 2 << Swatch(Qt::green);
    QTest::newRow("group") << 1 << 4 << Swatch(Qt::blue);
    QTest::newRow("type not listed") << 0 << 7 << QImage(); // the default symbol
    QTest::newRow("other mode") << 3 << 1 << QImage();
}

void TestZSWStationData::classSymbols()
{
    QFETCH(int, mode);
    QFETCH(int, classId);
    QFETCH(QImage, expected);
    DataState state;
    ZSWStationData data;
    data.symbolMode = mode;
    const QImage image = data.ClassSymbolImage(classId);
    // The mode has to be tested first, because the row for another mode also carries a null
    // expected image and would otherwise be compared with the default symbol.
    if (mode > 1)
        QVERIFY(image.isNull());
    else if (expected.isNull())
        QCOMPARE(image, state.defaultSymbol);
    else
        QCOMPARE(image, expected);
}

// Mode 0 gives no label, 1 the id and 2 the name with its double blank reduced to one. In mode 2
// an id that is not held is returned as its own label, while an unknown mode gives an empty text
// even for a held station.
void TestZSWStationData::labels_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("label");
    QTest::newRow("none") << 0 << "10" << "";
    QTest::newRow("station id") << 1 << "10" << "10";
    QTest::newRow("name simplified") << 2 << "10" << "Ten Mile";
    QTest::newRow("not in the collection") << 2 << "77" << "77";
    QTest::newRow("unknown mode") << 5 << "9" << "";
}

void TestZSWStationData::labels()
{
    QFETCH(int, mode);
    QFETCH(QString, id);
    DataState state;
    ZSWStationData data;
    Fill(data);
    data.labelMode = mode;
    QTEST(data.GetStationLabelByID(id), "label");
}

void TestZSWStationData::attributeTable()
{
    DataState state;
    ZSWStationData data;
    Fill(data);
    AttributeTableModel model;
    data.FillAttributeTable(&model);
    QCOMPARE(model.columnTitles, (QStringList{"Station ID", "Station Name", "Longitude", "Latitude", "Station Group",
                                              "Station Type", "County"}));
    QCOMPARE(model.columnWidths, (QList<int>{70, 140, 70, 70, 70, 70, 70}));
    QCOMPARE(model.columnToolTips.first(), QStringLiteral("Click header to sort\nDrag header to move column"));
    // Column numbers count the titles from 0. A row of cells has one more cell in front, so the
    // value for title n is found at cell n + 1.
    QCOMPARE(model.latitudeColumn, 3);
    QCOMPARE(model.longitudeColumn, 2);
    QCOMPARE(model.numericColumns, (QList<int>{3, 2}));
    // The shown stations in text order, eight cells each.
    QCOMPARE(model.cells.size(), 16);
    // Station 10 comes before 9 because the keys sort as text. The name keeps its double blank
    // here, unlike in a label, and coordinates are written with six decimals.
    const QVariantList first{0, 10, "Ten  Mile", "-121.510000", "38.260000", "Upper Basin", "Stream gauge", "Yolo, CA"};
    for (int c = 0; c < first.size(); ++c)
        QCOMPARE(model.cells.at(c).toString(), first.at(c).toString());
    // The second row starts at cell 8, so its station id is at 8 + 1.
    QCOMPARE(model.cells.at(9).toInt(), 9);
    data.stations["9"].StationGroupID = 0;
    data.FillAttributeTable(&model);
    // Cell 5 of a row is the station group, which is empty for group 0. Reading it at the same
    // place after a second fill also shows that the rows are replaced and not appended.
    QCOMPARE(model.cells.at(8 + 5).toString(), QString());
}

void TestZSWStationData::unitsOfStationsNotHeld()
{
    DataState state;
    ZSWStationData data;
    Fill(data);
    // Both values differ from the fallback of their own getter, 19 for stream flow and 16 for
    // effluent, so a held station answered with the fallback would be noticed.
    data.stations["9"].StreamFlowUnitID = 81;
    data.stations["9"].EffluentUnitID = 19;
    QCOMPARE(data.GetStreamFlowUnit("9"), 81);
    QCOMPARE(data.GetEffluentUnit("9"), 19);
    QCOMPARE(data.GetStreamFlowUnit("404"), 19);
    QCOMPARE(data.GetEffluentUnit("404"), 16);
}

void TestZSWStationData::loadStationsAndNetwork()
{
    QMX_REQUIRE(Started(), "the local data service quillmere-dataservice is not built in this tree");
    DataState state;
    ZSWStationData data;
    QStringList ids;
    for (int id = 1; id <= 40; ++id)
        ids << QString::number(id);
    QVERIFY(data.LoadStationRecords(ids));
    QCOMPARE(data.stations.size(), 40);
    QCOMPARE(data.stations.firstKey(), QStringLiteral("1"));
    QCOMPARE(data.stations.keys().at(1), QStringLiteral("10")); // text order
    // False here means that no station was found, not that the request failed; LastLoadFailed
    // tells the two apart. The 40 stations already held stay.
    QVERIFY(!data.LoadStationRecords(QStringList{"99999"}));
    QVERIFY(!data.LastLoadFailed());
    QCOMPARE(data.stations.size(), 40);
    // The blanks around 1 and 2 must not keep those ids from matching. The result holds links
    // whose two ends are both in the list.
    data.LoadFlowNetwork(QStringList{" 1", "2 ", "3", "10", "40"});
    QCOMPARE(data.flowNetwork, (QList<QPair<int, int>>{{1, 2}, {2, 3}, {10, 40}}));
}

void TestZSWStationData::waterParameterCache()
{
    QMX_REQUIRE(Started(), "the local data service quillmere-dataservice is not built in this tree");
    DataState state;
    ZSWStationData data;
    QVERIFY(data.LoadStationRecords(QStringList{"4", "5"}));
    // An empty analyte gives nothing and caches nothing.
    QVERIFY(data.GetSWQData("4", QString(), false).isNull());
    QVERIFY(!data.waterParameterCache.contains("4"));
    const QSharedPointer<DBSWQData> first = data.GetSWQData("4", "1", false);
    QVERIFY(first);
    QCOMPARE(first->AnalyteID, 1);
    // The retriever is already finished when the call returns, so callers can read its records at
    // once.
    QCOMPARE(first->status, int(dataRetriever::Done));
    // Without replace the held one comes back for its own analyte only;
    // another analyte's retriever is never handed out.
    QCOMPARE(data.GetSWQData("4", "1", false), first);
    // Asking for another analyte without replace gives a separate retriever. The first one must
    // not be refilled, since whoever holds it would see its records change.
    const QSharedPointer<DBSWQData> other = data.GetSWQData("4", "2", false);
    QVERIFY(other && other != first);
    QCOMPARE(other->AnalyteID, 2);
    QCOMPARE(first->AnalyteID, 1);
    QCOMPARE(data.GetSWQData("4", "1", false)->AnalyteID, 1);
    // With replace the held one goes and the new analyte is held.
    const QSharedPointer<DBSWQData> second = data.GetSWQData("4", "2", true);
    QVERIFY(second && second != first);
    QCOMPARE(second->AnalyteID, 2);
    QCOMPARE(data.waterParameterCache.value("4"), second);
    // An empty analyte with replace still removes the held retriever, so this call empties the
    // station's place in the cache.
    QVERIFY(data.GetSWQData("4", QString(), true).isNull());
    QVERIFY(!data.waterParameterCache.contains("4"));
}

void TestZSWStationData::retrieversOutliveTheCache()
{
    QMX_REQUIRE(Started(), "the local data service quillmere-dataservice is not built in this tree");
    DataState state;
    // Declared outside the inner block so that it outlives the collection, as a window's own
    // shared pointer would.
    QSharedPointer<DBSWQData> heldByAWindow;
    int records = -1;
    {
        ZSWStationData data;
        QVERIFY(data.LoadStationRecords(QStringList{"1", "2", "3"}));
        for (const char* id : {"1", "2", "3"})
            data.SetFeatureSelected(id, true);
        heldByAWindow = data.GetSWQData("1", "1", false);
        records = heldByAWindow->Records.size();
        // Downloading replaces what is held for each selected station, even for the same analyte.
        // Station 1 gets a new retriever and the cache grows to three entries, while the pointer
        // taken above keeps the old one alive.
        data.DownloadWaterParameterDataOfSelected("1");
        QVERIFY(data.waterParameterCache.value("1") != heldByAWindow);
        QCOMPARE(data.waterParameterCache.size(), 3);
        data.GetSWQData("1", "2", true);
    }
    // The collection is gone; the window's records are still there.
    QCOMPARE(heldByAWindow->Records.size(), records);
    QCOMPARE(heldByAWindow->StationID, 1);
}

void TestZSWStationData::flowCache()
{
    QMX_REQUIRE(Started(), "the local data service quillmere-dataservice is not built in this tree");
    DataState state;
    ZSWStationData data;
    QVERIFY(data.LoadStationRecords(QStringList{"1", "2"}));
    const QSharedPointer<DBSWFlowData> flows = data.GetFlowData("1");
    QVERIFY(flows);
    QVERIFY(!flows->Records.isEmpty());
    // The flows carry the unit of their own station, as the collection reports it.
    QCOMPARE(flows->StreamFlowUnitID, data.GetStreamFlowUnit("1"));
    // A second request returns the held object itself and not an equal copy.
    QCOMPARE(data.GetFlowData("1"), flows);
    data.SetFeatureSelected("2", true);
    // Station 2 is added to the cache. The flows already held for station 1 are neither dropped
    // nor replaced, which the pointer comparison below confirms.
    data.DownloadFlowDataOfSelected();
    QCOMPARE(data.flowCache.size(), 2);
    QCOMPARE(data.flowCache.value("1"), flows);
}

QMX_TEST_MAIN(TestZSWStationData)
#include "tst_zswstationdata.moc"
