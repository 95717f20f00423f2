// The well property pane: the values of the picked well (lengths in the
// user's unit system, "n/a", lookup names, bedrock codes), a well that is no
// longer in the collection, and the two sections that open and close and
// stay so from well to well.
#include "layers/wells/xstationitem.h"
#include "layers/wells/xstationpropertytable.h"
#include "layers/wells/zstationdata.h"
#include "wellsfixture.h"

#include <QTableWidgetItem>

using wellstest::Add;
using wellstest::Well;

namespace {

// A collection item around a data object of the test's wells.
std::unique_ptr<XStationItem> Collection(ZStationData* data)
{
    return std::make_unique<XStationItem>(nullptr, data, QStringLiteral("SelectedStations"), true);
}

// A missing cell and a cell without text both come back as an empty string, so comparing with ""
// cannot tell the two apart.
QString Value(XStationPropertyTable* pane, int row)
{
    QTableWidgetItem* cell = pane->item(row, 1);
    return cell ? cell->text() : QString();
}

} // namespace

class TestXStationPropertyTable : public QObject
{
    Q_OBJECT
private slots:
    void lengths_data();
    void lengths();
    void bedrock_data();
    void bedrock();
    void values();
    void wellNoLongerInCollection();
    void sectionsStayAsSet();
};

void TestXStationPropertyTable::lengths_data()
{
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<int>("lengthUnit");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("feet for a feet user") << 1 << 85 << 100.0 << "100.00 [ft]";
    QTest::newRow("feet for a metric user") << 2 << 85 << 100.0 << "30.48 [m]";
    QTest::newRow("metres for a feet user") << 1 << 86 << 10.0 << "32.81 [ft]";
    // The value -999999 marks a missing length: it is neither converted nor given a unit.
    QTest::newRow("missing") << 2 << 85 << -999999.0 << "n/a";
    QTest::newRow("rounded") << 1 << 85 << 12.345678 << "12.35 [ft]";
}

// One value goes into all six length fields, so a single expected text serves every row that shows
// a length.
void TestXStationPropertyTable::lengths()
{
    QFETCH(int, unitSystem);
    QFETCH(int, lengthUnit);
    QFETCH(double, value);
    QFETCH(QString, text);
    wellstest::State state;
    // Set before the pane is asked for, so that the rows are filled under the wanted unit system.
    state.unitSystem = unitSystem;
    auto* data = new ZStationData;
    WellData w = Well(5, 0, 0);
    w.LengthUnitID = lengthUnit;
    w.GroundSurfaceElevation = value;
    w.ReferencePointElevation = value;
    w.WellDepth = value;
    w.MinPerforatedDepth = value;
    w.MaxPerforatedDepth = value;
    w.BaseOfAquiferElevation = value;
    Add(*data, w);
    auto item = Collection(data);
    auto* pane = qobject_cast<XStationPropertyTable*>(item->PropertyPane());
    QVERIFY(pane);
    pane->ShowFeature(QStringLiteral("5"));
    // Row 15 is the header of the second section, which is why the length rows jump from 14 to 23.
    for (int row : {10, 11, 12, 13, 14, 23})
        QCOMPARE(Value(pane, row), text);
}

void TestXStationPropertyTable::bedrock_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("no") << 0 << "no";
    QTest::newRow("unknown") << 1 << "unknown";
    QTest::newRow("yes") << 2 << "yes";
    // Codes outside 0 to 2 fall back to the text of code 1.
    QTest::newRow("anything else") << 7 << "unknown";
}

void TestXStationPropertyTable::bedrock()
{
    QFETCH(int, code);
    QTEST(XStationPropertyTable::BedrockText(code), "text");
}

void TestXStationPropertyTable::values()
{
    wellstest::State state;
    auto* data = new ZStationData;
    WellData w = Well(17, 0, 0, 2);
    w.Name = QStringLiteral("Hanson #2");
    w.Owner = QStringLiteral("Valley Water");
    w.Latitude = 38.1234567;
    w.Longitude = -121.5;
    w.AccessModeID = 2;
    w.XYMethodID = 1;
    w.ManagementZoneID = 3;
    w.CountyID = 7;
    w.UseID = 1;
    w.TypeID = 9; // no name
    w.BedrockEncountered = 2;
    Add(*data, w);
    // The alias is keyed by the well's ID as text. The outer blanks are dropped for display, but
    // the one after the slash stays.
    data->wellAliasList.idToName.insert("17", QStringLiteral("  07N/ 02E-14 "));
    auto item = Collection(data);
    auto* pane = qobject_cast<XStationPropertyTable*>(item->PropertyPane());
    pane->ShowFeature(QStringLiteral("17"));
    QCOMPARE(pane->FeatureId(), QStringLiteral("17"));
    // The empty first entry stands for the header in row 0, so that an index in the list equals
    // its row. Coordinates have six decimals: 38.1234567 is rounded to 38.123457 and -121.5 is
    // padded with zeros.
    const QStringList expected{"", "17", "07N/ 02E-14", "Hanson #2", "Private", "Inactive", "38.123457",
                               "-121.500000", "Monthly", "Valley Water"};
    for (int row = 1; row < expected.size(); ++row)
        QCOMPARE(Value(pane, row), expected.at(row));
    // These values start at row 16, below the second header, so entry 5 is row 21: the type
    // without a name, which leaves its cell empty.
    const QStringList site{"1017", "GPS", "North Zone", "Alpine", "Irrigation", "", "yes"};
    for (int i = 0; i < site.size(); ++i)
        QCOMPARE(Value(pane, 16 + i), site.at(i));
    QCOMPARE(pane->item(0, 0)->text(), QStringLiteral("Well Data"));
    QCOMPARE(pane->item(15, 0)->text(), QStringLiteral("Well Site"));
    QCOMPARE(pane->item(17, 0)->text(), QStringLiteral("XYMethod"));
    QCOMPARE(pane->horizontalHeaderItem(0)->text(), QStringLiteral("Property"));
}

void TestXStationPropertyTable::wellNoLongerInCollection()
{
    wellstest::State state;
    auto* data = new ZStationData;
    Add(*data, Well(1, 0, 0));
    auto item = Collection(data);
    auto* pane = qobject_cast<XStationPropertyTable*>(item->PropertyPane());
    pane->ShowFeature(QStringLiteral("1"));
    QCOMPARE(Value(pane, 1), QStringLiteral("1"));
    // The pane still holds ID 1 when the well goes, so Refresh() has to cope with an ID that finds
    // nothing.
    data->wellDataMap.remove(QStringLiteral("1"));
    pane->Refresh();
    // The loop starts below the first header and skips the second, leaving just the rows that held
    // values.
    for (int row = 1; row < XStationPropertyTable::kRowCount; ++row)
        if (row != XStationPropertyTable::kWellSiteRow)
            QCOMPARE(Value(pane, row), QString());
    // Only the values are emptied; the labels in column 0 stay.
    QCOMPARE(pane->item(1, 0)->text(), QStringLiteral("ID"));
    QCOMPARE(pane->item(23, 0)->text(), QStringLiteral("BOA Elevation"));
}

// The open state is kept in two flags of the data object, not in the pane, so it outlasts both a
// change of well and the pane itself.
void TestXStationPropertyTable::sectionsStayAsSet()
{
    wellstest::State state;
    auto* data = new ZStationData;
    Add(*data, Well(1, 0, 0));
    Add(*data, Well(2, 10, 0));
    auto item = Collection(data);
    auto* pane = qobject_cast<XStationPropertyTable*>(item->PropertyPane());
    pane->ShowFeature(QStringLiteral("1"));
    QVERIFY(!pane->isRowHidden(16));
    pane->CellClicked(15, 1); // the value column does nothing
    QVERIFY(data->wellSiteSectionOpen);
    pane->CellClicked(15, 0);
    QVERIFY(!data->wellSiteSectionOpen);
    QVERIFY(pane->isRowHidden(16) && pane->isRowHidden(23));
    QVERIFY(!pane->isRowHidden(1));
    pane->ShowFeature(QStringLiteral("2"));
    QVERIFY(pane->isRowHidden(16) && pane->isRowHidden(23));
    // Hidden rows are filled all the same, so opening the section later shows the values of well 2
    // and not of well 1.
    QCOMPARE(Value(pane, 16), QStringLiteral("1002"));
    pane->CellClicked(0, 0);
    QVERIFY(!data->wellDataSectionOpen);
    QVERIFY(pane->isRowHidden(1) && pane->isRowHidden(14));
    // A new pane of the collection starts as the data object left it.
    XStationPropertyTable again(item.get(), nullptr);
    // One row from each section: 5 belongs to the first, 20 to the second.
    QVERIFY(again.isRowHidden(5) && again.isRowHidden(20));
    QVERIFY(!again.IsSectionOpen(0) && !again.IsSectionOpen(15));
    // The new pane writes to the same data object, so a click here reopens the section for the
    // collection.
    again.CellClicked(0, 0);
    QVERIFY(data->wellDataSectionOpen);
    QVERIFY(!again.isRowHidden(5));
}

QMX_TEST_MAIN(TestXStationPropertyTable)
#include "tst_xstationpropertytable.moc"
