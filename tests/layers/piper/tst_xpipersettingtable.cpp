// The setting pane of a Piper layer: its 11 rows from the data object, the
// name (blank refused, inner blanks simplified), labels, opacity and level
// stored, the two groups folding their own rows with the flags kept, and the
// on-map legend's width (scaled, 0 refused) and reset.
#include "layers/piper/xpiperitem.h"
#include "layers/piper/xpipersettingtable.h"
#include "layers/piper/zpiper.h"
#include "piperstifffixture.h"
#include "qmxtest.h"
#include "tree/xcombobox.h"
#include "tree/xpushbutton.h"
#include "tree/xslidercontrol.h"

using qmxtest::ChemistryState;

namespace {

// Each field set here has a value a test can read back: labelContent 1 shows as "Well/Station ID"
// and displayLabel 2 as "Always". The name and the legend are left alone, so "Collection #0" and
// the legend width of 20 expected below don't come from here. The object is on the heap and goes
// straight to XPiperItem; no test deletes it.
ZPiper* Layer()
{
    auto* piper = new ZPiper;
    PiperSite site;
    site.siteId = QStringLiteral("W1");
    piper->sites.insert(site.siteId, site);
    piper->labelContent = 1;
    piper->displayLabel = 2;
    piper->layer = 1200;
    piper->opacity = 95;
    return piper;
}

// Gives null when the item's pane is of another type. Only rowsFromTheDataObject checks for that;
// the other tests use the pointer at once.
XPiperSettingTable* Pane(XPiperItem& item)
{
    return qobject_cast<XPiperSettingTable*>(item.SettingPane());
}

// The editing widgets sit in column 1, beside the label in column 0. A row whose widget is not a
// slider gives null, and the callers don't check.
XSliderControl* Slider(XPiperSettingTable* pane, int row)
{
    return qobject_cast<XSliderControl*>(pane->cellWidget(row, 1));
}

} // namespace

// Each test builds its own ChemistryState, item and pane, so an edit or a folded group in one
// can't reach another. The state is declared before the item and is therefore destroyed after it.
class TestXPiperSettingTable : public QObject
{
    Q_OBJECT
private slots:
    void rowsFromTheDataObject();
    void name_data();
    void name();
    void editsAreStored();
    void groupsFoldTheirRows();
    void legendWidthAndReset();
};

void TestXPiperSettingTable::rowsFromTheDataObject()
{
    ChemistryState state;
    XPiperItem item(nullptr, Layer());
    XPiperSettingTable* pane = Pane(item);
    QVERIFY(pane);
    QCOMPARE(pane->rowCount(), 11);
    QStringList labels;
    for (int r = 0; r < pane->rowCount(); ++r)
        labels << pane->item(r, 0)->text();
    // Compared by position, because "Opacity" occurs twice: index 4 belongs to the layer and index
    // 8 to the legend. A new row shifts this list, the count above and the row ranges used in
    // groupsFoldTheirRows.
    QCOMPARE(labels, QStringList({"General", "Name", "Label", "Display Label", "Opacity", "Layer", "On-map Legend",
                                  "Visible", "Opacity", "Width", "Reset Legend"}));
    QCOMPARE(pane->item(XPiperSettingTable::NameRow, 1)->text(), QStringLiteral("Collection #0"));
    auto* label = qobject_cast<XComboBox*>(pane->cellWidget(XPiperSettingTable::LabelRow, 1));
    QVERIFY(label);
    QCOMPARE(label->currentText(), QStringLiteral("Well/Station ID"));
    QCOMPARE(label->count(), 3);
    auto* display = qobject_cast<XComboBox*>(pane->cellWidget(XPiperSettingTable::LabelDisplayRow, 1));
    QVERIFY(display);
    QCOMPARE(display->currentText(), QStringLiteral("Always"));
    QCOMPARE(int(Slider(pane, XPiperSettingTable::OpacityRow)->value()), 95);
    QCOMPARE(int(Slider(pane, XPiperSettingTable::LayerRow)->value()), 1200);
    QCOMPARE(int(Slider(pane, XPiperSettingTable::LegendWidthRow)->value()), 20);
    QVERIFY(qobject_cast<XPushButton*>(pane->cellWidget(XPiperSettingTable::LegendResetRow, 1)));
}

void TestXPiperSettingTable::name_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("warnings");
    // An empty text and one of blanks only must give this same single message and leave the old
    // name in place.
    const QStringList blank{QStringLiteral("The name of the object may not be blank.\n\n")};
    QTest::newRow("plain") << "Kern wells" << "Kern wells" << QStringList();
    QTest::newRow("inner blanks") << "  Kern   wells " << "Kern wells" << QStringList();
    QTest::newRow("empty") << "" << "Collection #0" << blank;
    QTest::newRow("blanks only") << " \t " << "Collection #0" << blank;
}

void TestXPiperSettingTable::name()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    ChemistryState state;
    XPiperItem item(nullptr, Layer());
    XPiperSettingTable* pane = Pane(item);
    qmxtest::MessageCapture messages;
    // Setting the item's text makes the table report a change, as typing would. The capture must
    // already exist by then to catch the warning.
    pane->item(XPiperSettingTable::NameRow, 1)->setText(typed);
    QCOMPARE(item.PiperData()->name, stored);
    QCOMPARE(item.text(0), stored);
    // The cell and the stored name may differ: "  Kern   wells " stays in the cell as typed while
    // the layer holds "Kern wells". Only a refused name is replaced in the cell, by the stored
    // one.
    QCOMPARE(pane->item(XPiperSettingTable::NameRow, 1)->text(), typed.simplified().isEmpty() ? stored : typed);
    QTEST(messages.Texts(), "warnings");
}

void TestXPiperSettingTable::editsAreStored()
{
    ChemistryState state;
    XPiperItem item(nullptr, Layer());
    XPiperSettingTable* pane = Pane(item);
    ZPiper* piper = item.PiperData();
    auto* label = qobject_cast<XComboBox*>(pane->cellWidget(XPiperSettingTable::LabelRow, 1));
    // Index 2 differs from the 1 set in Layer(). A combo box signals only a real change, so
    // choosing the same index would test nothing.
    label->setCurrentIndex(2);
    QCOMPARE(piper->labelContent, 2);
    auto* display = qobject_cast<XComboBox*>(pane->cellWidget(XPiperSettingTable::LabelDisplayRow, 1));
    display->setCurrentIndex(3);
    QCOMPARE(piper->displayLabel, 3);
    XSliderControl* layer = Slider(pane, XPiperSettingTable::LayerRow);
    layer->setValue(1750);
    // Setting the value in code involves no mouse, so the end of the drag is triggered by hand
    // before the stored value is checked.
    layer->sliderReleased();
    QCOMPARE(piper->layer, 1750);
    XSliderControl* opacity = Slider(pane, XPiperSettingTable::OpacityRow);
    opacity->setValue(40);
    opacity->sliderReleased();
    QCOMPARE(piper->opacity, 40.0);
}

void TestXPiperSettingTable::groupsFoldTheirRows()
{
    ChemistryState state;
    XPiperItem item(nullptr, Layer());
    XPiperSettingTable* pane = Pane(item);
    ZPiper* piper = item.PiperData();
    pane->CellClicked(XPiperSettingTable::GeneralHeader, 0);
    QVERIFY(!piper->sectionState12);
    // The loop relies on the row constants from NameRow to LayerRow being consecutive, with the
    // group's header just before them.
    for (int r = XPiperSettingTable::NameRow; r <= XPiperSettingTable::LayerRow; ++r)
        QVERIFY(pane->isRowHidden(r));
    QVERIFY(!pane->isRowHidden(XPiperSettingTable::LegendHeader));
    QVERIFY(!pane->isRowHidden(XPiperSettingTable::LegendVisibleRow));
    pane->CellClicked(XPiperSettingTable::LegendHeader, 0);
    QVERIFY(!piper->legendSectionExpanded);
    for (int r = XPiperSettingTable::LegendVisibleRow; r <= XPiperSettingTable::LegendResetRow; ++r)
        QVERIFY(pane->isRowHidden(r));
    // A new pane of the same layer starts folded as stored.
    XPiperSettingTable again(&item, nullptr);
    QVERIFY(again.isRowHidden(XPiperSettingTable::NameRow));
    QVERIFY(again.isRowHidden(XPiperSettingTable::LegendWidthRow));
    // Column 1 and other rows fold nothing.
    pane->CellClicked(XPiperSettingTable::GeneralHeader, 1);
    // These clicks come while the General group is folded, so sectionState12 must still be false
    // afterwards.
    pane->CellClicked(XPiperSettingTable::NameRow, 0);
    QVERIFY(!piper->sectionState12);
    pane->CellClicked(XPiperSettingTable::GeneralHeader, 0);
    QVERIFY(piper->sectionState12);
    QVERIFY(!pane->isRowHidden(XPiperSettingTable::NameRow));
}

void TestXPiperSettingTable::legendWidthAndReset()
{
    ChemistryState state;
    XPiperItem item(nullptr, Layer());
    XPiperSettingTable* pane = Pane(item);
    ZPiper* piper = item.PiperData();
    qmxtest::MessageCapture messages;
    XSliderControl* width = Slider(pane, XPiperSettingTable::LegendWidthRow);
    XSliderControl* opacity = Slider(pane, XPiperSettingTable::LegendOpacityRow);
    width->setValue(40);
    width->sliderReleased();
    QCOMPARE(piper->legend.width, 40);
    // The map size is ten times the width setting: 40 gives 400, and the reset to 20 gives 200.
    QCOMPARE(piper->legend.size.x, 400.0);
    width->setValue(0);
    width->sliderReleased();
    // Exactly one message is expected, so the earlier change to 40 must have passed without a
    // warning.
    QCOMPARE(messages.Texts(), QStringList{"The width of the legend must be greater than 0."});
    QCOMPARE(piper->legend.width, 40);
    QCOMPARE(int(width->value()), 40);
    opacity->setValue(30);
    // Moves the legend away from its default place, so that the x of 6 checked at the end can only
    // come from the reset.
    piper->legend.position = ZPoint2D(300, 10);
    // The reset hangs on the button's released signal, which is emitted directly here instead of
    // simulating a click.
    emit qobject_cast<XPushButton*>(pane->cellWidget(XPiperSettingTable::LegendResetRow, 1))->released();
    QCOMPARE(int(width->value()), 20);
    QCOMPARE(int(opacity->value()), 85);
    QCOMPARE(piper->legend.width, 20);
    QCOMPARE(piper->legend.opacity, 85.0);
    QCOMPARE(piper->legend.size.x, 200.0);
    QCOMPARE(piper->legend.position.x, 6.0);
}

QMX_TEST_MAIN(TestXPiperSettingTable)
#include "tst_xpipersettingtable.moc"
