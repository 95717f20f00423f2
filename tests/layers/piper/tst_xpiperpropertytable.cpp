// The property pane of a Piper layer: the picked site's type, id without its
// prefix, name and position with exactly 6 decimals, empty values for an id
// the layer lacks, the fold of its group kept in the data object, and the
// layer's pick reaching its pane.
#include "layers/piper/xpiperitem.h"
#include "layers/piper/xpiperpropertytable.h"
#include "layers/piper/zpiper.h"
#include "piperstifffixture.h"
#include "qmxtest.h"

using qmxtest::ChemistryState;

namespace {

// Returns a layer the caller must take over: the tests hold it in a unique_ptr or hand it to an
// item. The well leaves siteType at its default, which the expected "Well" relies on.
ZPiper* Layer()
{
    auto* piper = new ZPiper;
    PiperSite well;
    well.siteId = QStringLiteral("W123");
    well.siteName = QStringLiteral("Kern Ranch 4");
    // Seven decimals, so the pane has to round: 35.1234567 must read 35.123457.
    well.latitude = 35.1234567;
    well.longitude = -119.5;
    piper->sites.insert(well.siteId, well);
    PiperSite station;
    station.siteId = QStringLiteral("S45");
    station.siteName = QStringLiteral("Kern River at Bakersfield");
    station.siteType = 1;
    station.latitude = 35.4;
    // Rounds to -119.000000, which also shows that trailing zeros are kept.
    station.longitude = -119.0000004;
    piper->sites.insert(station.siteId, station);
    return piper;
}

// Reads the value column below the group header. A cell without an item becomes "?", so it cannot
// pass for an empty value. Index 0 of the result is the type and index 1 the id.
QStringList Values(const XPiperPropertyTable& pane)
{
    QStringList values;
    for (int r = XPiperPropertyTable::TypeRow; r < XPiperPropertyTable::RowCount; ++r)
        values << (pane.item(r, 1) ? pane.item(r, 1)->text() : QStringLiteral("?"));
    return values;
}

} // namespace

class TestXPiperPropertyTable : public QObject
{
    Q_OBJECT
private slots:
    void showsTheSite_data();
    void showsTheSite();
    void foldIsStored();
    void theLayersPickReachesItsPane();
};

void TestXPiperPropertyTable::showsTheSite_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("well") << "W123"
                          << QStringList{"Well", "123", "Kern Ranch 4", "35.123457", "-119.500000"};
    QTest::newRow("station") << "S45"
                             << QStringList{"Station", "45", "Kern River at Bakersfield", "35.400000",
                                            "-119.000000"};
    // An unknown id must blank all five values and leave no row missing.
    QTest::newRow("not in the layer") << "W9" << QStringList{"", "", "", "", ""};
    QTest::newRow("none") << "" << QStringList{"", "", "", "", ""};
}

void TestXPiperPropertyTable::showsTheSite()
{
    QFETCH(QString, id);
    // Declared before the pane, so the data outlives the pane that was given its raw pointer.
    std::unique_ptr<ZPiper> piper(Layer());
    XPiperPropertyTable pane(piper.get(), nullptr);
    pane.ShowFeature(id);
    QCOMPARE(pane.rowCount(), 6);
    QCOMPARE(pane.item(0, 0)->text(), QStringLiteral("General"));
    QCOMPARE(pane.item(XPiperPropertyTable::IdRow, 0)->text(), QStringLiteral("Site ID"));
    QTEST(Values(pane), "values");
}

void TestXPiperPropertyTable::foldIsStored()
{
    std::unique_ptr<ZPiper> piper(Layer());
    XPiperPropertyTable pane(piper.get(), nullptr);
    pane.ShowFeature(QStringLiteral("W123"));
    // Row 0 is the group header; a click on it toggles the fold and hides rows 1 to 5.
    pane.CellClicked(0, 0);
    QVERIFY(!piper->propertyGroupOpen);
    for (int r = 1; r < 6; ++r)
        QVERIFY(pane.isRowHidden(r));
    // A new site keeps the fold.
    pane.ShowFeature(QStringLiteral("S45"));
    QVERIFY(pane.isRowHidden(3));
    // The values are still updated while their rows are hidden.
    QCOMPARE(Values(pane).value(1), QStringLiteral("45"));
    pane.CellClicked(0, 0);
    QVERIFY(piper->propertyGroupOpen);
    QVERIFY(!pane.isRowHidden(3));
    // Only the header folds.
    pane.CellClicked(2, 0);
    QVERIFY(piper->propertyGroupOpen);
}

void TestXPiperPropertyTable::theLayersPickReachesItsPane()
{
    ChemistryState state;
    // The item receives the layer as a raw pointer, and the test does not delete it.
    XPiperItem item(nullptr, Layer());
    auto* pane = qobject_cast<XPiperPropertyTable*>(item.PropertyPane());
    QVERIFY(pane);
    // The pick goes to the item, not to the pane, so the pane can change only if the item passes
    // it on.
    item.FeaturePicked(QStringLiteral("S45"), -1);
    QCOMPARE(pane->FeatureId(), QStringLiteral("S45"));
    QCOMPARE(Values(*pane).value(0), QStringLiteral("Station"));
    // Removing the site on display must clear the pane, not leave the old values standing.
    item.RemoveSiteById(QStringLiteral("S45"));
    QCOMPARE(Values(*pane).value(0), QString());
}

QMX_TEST_MAIN(TestXPiperPropertyTable)
#include "tst_xpiperpropertytable.moc"
