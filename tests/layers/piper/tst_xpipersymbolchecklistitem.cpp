// The legend entries of a Piper layer: one per site type present, checked as
// the layer stored them, and switching a type hides or shows its sites
// while the selection stays; a removal that empties a type takes its entry.
#include "layers/piper/xpiperitem.h"
#include "layers/piper/xpipersymbolchecklistitem.h"
#include "layers/piper/zpiper.h"
#include "piperstifffixture.h"
#include "qmxtest.h"

#include <QAbstractButton>
#include <QMessageBox>

using qmxtest::ChemistryState;

namespace {

// Sites by their ids; an "S" id is a station, a "W" id a well.
ZPiper* Layer(const QStringList& ids, const QList<qint32>& legendTypeOn = {1, 1})
{
    // legendTypeOn is indexed by site type, slot 0 for wells and slot 1 for stations, so {1, 0}
    // stores a layer whose stations are switched off. The shown flag is not set here: what a test
    // later finds hidden was hidden by the item's code.
    auto* piper = new ZPiper;
    piper->legendTypeOn = legendTypeOn;
    int i = 0;
    for (const QString& id : ids) {
        PiperSite site;
        site.siteId = id;
        site.siteType = id.startsWith(QLatin1Char('S')) ? 1 : 0;
        site.x = site.displayX = 10 * i++;
        piper->sites.insert(id, site);
    }
    return piper;
}

// "text:checked" per legend entry.
QStringList Entries(XPiperItem& item)
{
    QStringList entries;
    for (int i = 0; i < item.childCount(); ++i) {
        // A child of another class becomes "?", so it fails the comparison instead of being
        // dereferenced as null.
        auto* child = dynamic_cast<XPiperSymbolCheckListItem*>(item.child(i));
        entries << (child ? QStringLiteral("%1:%2").arg(child->text(0)).arg(child->IsChecked() ? 1 : 0)
                          : QStringLiteral("?"));
    }
    return entries;
}

// Gives the first entry with this text, or null when there is none or the child is of another
// class; callers must check before using it.
XPiperSymbolCheckListItem* Entry(XPiperItem& item, const QString& text)
{
    for (int i = 0; i < item.childCount(); ++i)
        if (item.child(i)->text(0) == text)
            return dynamic_cast<XPiperSymbolCheckListItem*>(item.child(i));
    return nullptr;
}

} // namespace

class TestXPiperSymbolCheckListItem : public QObject
{
    Q_OBJECT
private slots:
    void oneEntryPerTypePresent_data();
    void oneEntryPerTypePresent();
    void switchingATypeKeepsTheSelection();
    void removalThatEmptiesATypeTakesItsEntry();
};

void TestXPiperSymbolCheckListItem::oneEntryPerTypePresent_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QList<qint32>>("legendTypeOn");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("hidden");
    QTest::newRow("wells only") << QStringList{"W1", "W2"} << QList<qint32>{1, 1} << QStringList{"Well:1"}
                                << QStringList();
    QTest::newRow("both") << QStringList{"W1", "S2"} << QList<qint32>{1, 1} << QStringList{"Well:1", "Station:1"}
                          << QStringList();
    // A type that is stored off still gets its entry, only unchecked, and its sites are hidden as
    // soon as the legend is built.
    QTest::newRow("stations stored off")
        << QStringList{"W1", "S2", "S3"} << QList<qint32>{1, 0} << QStringList{"Well:1", "Station:0"}
        << QStringList{"S2", "S3"};
    // Both types are on here, yet no entry is expected: an entry needs a site of its type, not
    // just a flag.
    QTest::newRow("none") << QStringList() << QList<qint32>{1, 1} << QStringList() << QStringList();
}

void TestXPiperSymbolCheckListItem::oneEntryPerTypePresent()
{
    QFETCH(QStringList, ids);
    QFETCH(QList<qint32>, legendTypeOn);
    QFETCH(QStringList, hidden);
    ChemistryState state;
    XPiperItem item(nullptr, Layer(ids, legendTypeOn));
    item.BuildLegendChildren();
    QTEST(Entries(item), "entries");
    QStringList notShown;
    // The sites come in key order, so the hidden column must list its ids sorted.
    for (const PiperSite& site : qAsConst(item.PiperData()->sites))
        if (!site.shown)
            notShown << site.siteId;
    QCOMPARE(notShown, hidden);
}

void TestXPiperSymbolCheckListItem::switchingATypeKeepsTheSelection()
{
    ChemistryState state;
    XPiperItem item(nullptr, Layer({"W1", "W2", "S3"}));
    item.BuildLegendChildren();
    ZPiper* piper = item.PiperData();
    piper->SetFeatureSelected(QStringLiteral("W1"), true);
    XPiperSymbolCheckListItem* wells = Entry(item, QStringLiteral("Well"));
    // A failed check leaves the test function, which keeps the calls below from using a null
    // entry.
    QVERIFY(wells);
    // Unchecking must reach both the stored flag and the sites: slot 0 goes from 1 to 0, W1 and W2
    // are hidden, and S3 stays as it was.
    wells->SetChecked(false, true);
    QCOMPARE(piper->legendTypeOn, QList<qint32>({0, 1}));
    QVERIFY(!piper->sites[QStringLiteral("W1")].shown);
    QVERIFY(!piper->sites[QStringLiteral("W2")].shown);
    QVERIFY(piper->sites[QStringLiteral("S3")].shown);
    // Hidden sites are not counted as selected, but stay selected.
    QCOMPARE(piper->SelectedFeatureCount(), 0);
    QVERIFY(piper->sites[QStringLiteral("W1")].selected);
    // W1 is not selected again before the count returns to 1, so its selection must have survived
    // being hidden.
    wells->SetChecked(true, true);
    QCOMPARE(piper->legendTypeOn, QList<qint32>({1, 1}));
    QVERIFY(piper->sites[QStringLiteral("W2")].shown);
    QCOMPARE(piper->SelectedFeatureCount(), 1);
}

void TestXPiperSymbolCheckListItem::removalThatEmptiesATypeTakesItsEntry()
{
    ChemistryState state;
    XPiperItem item(nullptr, Layer({"W1", "S2", "S3"}));
    item.BuildLegendChildren();
    ZPiper* piper = item.PiperData();
    piper->SetFeatureSelected(QStringLiteral("S2"), true);
    piper->SetFeatureSelected(QStringLiteral("S3"), true);
    // The handler has to be set before the removal, because the question box holds up that call
    // until a button is clicked. The text is matched with its mnemonic mark, "&Yes".
    qmxtest::WhenShown<QMessageBox>([](QMessageBox* box) {
        for (QAbstractButton* button : box->buttons())
            if (button->text() == QStringLiteral("&Yes"))
                button->click();
    });
    item.RemoveDisplayedSites();
    qmxtest::DisarmWhenShown();
    QCOMPARE(piper->sites.keys(), QStringList{"W1"});
    // The test does not call BuildLegendChildren again, so the removal itself must drop the
    // Station entry once S2 and S3 are gone.
    QCOMPARE(Entries(item), QStringList{"Well:1"});
}

QMX_TEST_MAIN(TestXPiperSymbolCheckListItem)
#include "tst_xpipersymbolchecklistitem.moc"
