// The data map's panes and class entries against the local data service,
// on a canvas under Xvfb: the setting pane's rows and lists (a production
// map's too); what each edit reloads and rebuilds, counted on the item; the
// same entry chosen again doing nothing; a blank or spaced name; symbols and
// colours under a time-step option; the date editors' limits and the
// reversed span; a date change with the service gone; the legend width and
// reset; the property pane of a quality, a production and a level site; the
// General flag shared with the "Data" section; a class switched off in the
// tree leaving the map (pixel check). Screenshots of both panes are kept.
#include "datamapfixture.h"
#include "layers/shapefiles/vdm.h"
#include "layers/shapefiles/xdatamapsstate.h"
#include "layers/shapefiles/xdmfolder.h"
#include "layers/shapefiles/xdmitem.h"
#include "layers/shapefiles/xdmpropertytable.h"
#include "layers/shapefiles/xdmsettingtable.h"
#include "layers/shapefiles/zdm.h"
#include "charts/xcolorpushbutton.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "tree/xcombobox.h"
#include "tree/xobjectlist.h"
#include "tree/xslidercontrol.h"
#include "tree/xtreestate.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QSignalBlocker>

#include <vtkCoordinate.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <cmath>
#include <memory>

using namespace datamaptest;

namespace {

// A cell without an item gives a null string instead of being skipped, so the list has one entry
// per row and its indices match the row numbers. A missing cell then fails a comparison rather
// than crashing the test.
QStringList Labels(const QTableWidget* pane)
{
    QStringList labels;
    for (int row = 0; row < pane->rowCount(); ++row)
        labels << (pane->item(row, 0) ? pane->item(row, 0)->text() : QString());
    return labels;
}

// If the cell holds no combo box the list comes back empty, so a wrong or absent editor shows up
// as a failed list comparison in the caller.
QStringList ComboTexts(const QTableWidget* pane, int row)
{
    QStringList texts;
    if (const auto* combo = qobject_cast<QComboBox*>(pane->cellWidget(row, 1)))
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
    return texts;
}

// An editor's new value as the pane hears of it.
void SetEditor(QTableWidget* pane, int row, int value)
{
    if (auto* combo = qobject_cast<QComboBox*>(pane->cellWidget(row, 1))) {
        // The combo's own change signals are held back, so the signal emitted at the end is the
        // one notice the pane gets. Two notices for one edit would upset the reload and rebuild
        // counts that effects() compares.
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(value);
    } else if (auto* slider = qobject_cast<XSliderControl*>(pane->cellWidget(row, 1))) {
        const QSignalBlocker quiet(slider);
        slider->setValue(value);
    }
    // Sent even when the new value equals the old one or the cell holds neither kind of editor.
    // The "again" rows of effects_data() need the first case, since an editor whose value stays
    // the same would emit nothing itself.
    emit pane->cellChanged(row, 1);
}

// The pane's value and label texts by row label ("Data" rows).
QMap<QString, QString> Rows(const QTableWidget* pane)
{
    // Row 0 is the "Data" header and is left out. The other rows must have an item in both
    // columns. A label that is absent reads back as an empty string through value(), and a
    // repeated label would keep its last row.
    QMap<QString, QString> rows;
    for (int row = 1; row < pane->rowCount(); ++row)
        rows.insert(pane->item(row, 0)->text(), pane->item(row, 1)->text());
    return rows;
}

} // namespace

// The tests share one fixture, and each adds its own map, so no test relies on the map of another.
// Qt Test calls init() and cleanup() around each test function and around each data row.
class TestXDMPanes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void settingPaneRows();
    void productionLists();
    void effects_data();
    void effects();
    void names_data();
    void names();
    void symbolsUnderATimeStepOption();
    void coloursUnderATimeStepOption();
    void dateLimitsAndReversedSpan();
    void dateChangeWithTheServiceGone();
    void legendWidthAndReset();
    void propertyPane_data();
    void propertyPane();
    void generalFlagShared();
    void classSwitchedOffLeavesTheMap();

private:
    // The arguments fill the fixture's request in the order data type, analyte, display option.
    // Callers check the returned item before using it. Types 0, 7 and 8 serve here for quality,
    // production and level maps.
    XDMItem* AddMap(int dataType, int analyte = 0, int option = 0) { return f.AddMap({dataType, analyte, option}); }

    Fixture f;
};

void TestXDMPanes::initTestCase()
{
    // A service that is built but does not start fails the run here. One that is not built passes,
    // so that init() can give the reason. A failure at this point would stop Qt Test from running
    // the test functions at all.
    QVERIFY(f.Start() || !qmxtest::DataService::Built());
    // October lies inside the span of the maps, 1 September to 30 November 2022, so the displayed
    // time step is only part of the entire span.
    f.state.displayedFrom = QDate(2022, 10, 1);
    f.state.displayedTo = QDate(2022, 10, 31);
}

void TestXDMPanes::init()
{
    // This check has to come before Begin(), which relies on a started fixture.
    QMX_REQUIRE(f.Started(), "the local data service quillmere-dataservice is not built in this tree");
    QVERIFY(f.Begin());
}

void TestXDMPanes::cleanup()
{
    // The hook is static and outlives the test that sets it. Clearing it here also covers a test
    // that left early on a failed comparison, so the next one does not inherit its lambda.
    XDMSettingTable::ClassesHook() = nullptr;
    f.End();
}

void TestXDMPanes::cleanupTestCase()
{
    f.Finish();
}

void TestXDMPanes::settingPaneRows()
{
    XDMItem* item = AddMap(8);
    QVERIFY(item);
    auto* pane = qobject_cast<XDMSettingTable*>(item->SettingPane());
    QVERIFY(pane);
    QCOMPARE(pane->rowCount(), 20);
    // "Opacity" stands twice, in row 4 for the map and in row 9 for the legend. For this reason
    // the tests address rows through the pane's row constants and not by label.
    QCOMPARE(Labels(pane), (QStringList{"General", "Name", "Label", "Display Label", "Opacity", "Layer",
                                        "Display Type", "On-map Legend", "Visible", "Opacity", "Width",
                                        "Reset Legend", "Symbol", "Colors", "Symbol type", "Minimum Size",
                                        "Maximum Size", "Time Span", "Start Date", "End Date"}));
    QCOMPARE(pane->item(XDMSettingTable::NameRow, 1)->text(), QStringLiteral("Groundwater Level Elevation #1"));
    QCOMPARE(ComboTexts(pane, XDMSettingTable::LabelRow),
             (QStringList{"None", "Well ID", "Average Value", "Minimum Value", "Maximum Value"}));
    QCOMPARE(ComboTexts(pane, XDMSettingTable::DisplayLabelRow),
             (QStringList{"When Mouseover a Symbol", "When Zoomed In", "Always", "Never"}));
    QCOMPARE(ComboTexts(pane, XDMSettingTable::DisplayTypeRow),
             (QStringList{"Average (entire time span)", "Min Value (entire time span)", "Max Value (entire time span)",
                          "Average (current time step)", "Min Value (current time step)",
                          "Max Value (current time step)"}));
    QCOMPARE(ComboTexts(pane, XDMSettingTable::MinimumSizeRow),
             (QStringList{"XXS", "XS", "Small", "Medium", "Large", "XL", "XXL", "3XL", "4XL", "5XL"}));
    QCOMPARE(ComboTexts(pane, XDMSettingTable::SymbolTypeRow),
             (QStringList{"triangle", "triangle (left)", "triangle (down)", "triangle (right)", "diamond", "square",
                          "pentagon", "hexagon", "circle", "star"}));
    const auto* symbols = qobject_cast<QComboBox*>(pane->cellWidget(XDMSettingTable::SymbolTypeRow, 1));
    // The list position is the stored symbol number, so the order of the ten names above is part
    // of the data: changing it would give saved numbers another shape. Index 8 is the circle,
    // whose icon is measured next.
    QCOMPARE(symbols->currentIndex(), item->MapData()->entireSpanClasses.SymbolType);
    // value(0) on an empty size list gives an invalid size of height -1, so a missing icon fails
    // the comparison instead of reading out of range.
    QCOMPARE(symbols->itemIcon(8).availableSizes().value(0).height(), 13);
    QCOMPARE(pane->StartEditor()->date(), QDate(2022, 9, 1));
    QCOMPARE(pane->StartEditor()->minimumDate(), QDate(1900, 1, 1));
    // Each editor is limited by the other's date: the start may go up to the current end, 30
    // November, and the end may go down to the current start, 1 September. The lower limit of the
    // start is fixed.
    QCOMPARE(pane->StartEditor()->maximumDate(), QDate(2022, 11, 30));
    QCOMPARE(pane->EndEditor()->minimumDate(), QDate(2022, 9, 1));
    QCOMPARE(pane->EndEditor()->toolTip(), QStringLiteral("You may edit the date and then press Enter to update the map."));
    const auto* slider = qobject_cast<XSliderControl*>(pane->cellWidget(XDMSettingTable::LayerRow, 1));
    QVERIFY(slider);
    QCOMPARE(int(slider->value()), 1000);
    pane->resize(420, 640);
    pane->show();
    // The pane is grabbed only once its window is exposed, when it has been laid out at the size
    // set above.
    QVERIFY(QTest::qWaitForWindowExposed(pane));
    pane->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/datamap-settings.png"));
    pane->hide();
}

void TestXDMPanes::productionLists()
{
    XDMItem* item = AddMap(7);
    QVERIFY(item);
    auto* pane = qobject_cast<XDMSettingTable*>(item->SettingPane());
    // A production map shows a sum, so the average, minimum and maximum entries of the other maps
    // are replaced by a single volume.
    QCOMPARE(ComboTexts(pane, XDMSettingTable::LabelRow), (QStringList{"None", "Well ID", "Production volume"}));
    QCOMPARE(ComboTexts(pane, XDMSettingTable::DisplayTypeRow),
             (QStringList{"Sum (entire time span)", "Sum (current time step)"}));
    const auto* types = qobject_cast<QComboBox*>(pane->cellWidget(XDMSettingTable::DisplayTypeRow, 1));
    QCOMPARE(types->currentIndex(), 0);
    // For production the list position is not the option number: entry 1 carries option 7 as its
    // item data. On a level map the two agree, as entry 3 gives option 3 in effects().
    QCOMPARE(types->itemData(1).toInt(), 7);
}

void TestXDMPanes::effects_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("value"); // -1: the editor's value as it stands
    QTest::addColumn<int>("reloads");
    QTest::addColumn<int>("rebuilds");
    QTest::addColumn<bool>("legendRemade");
    using R = XDMSettingTable;
    QTest::newRow("label") << int(R::LabelRow) << 2 << 0 << 1 << false;
    QTest::newRow("display label") << int(R::DisplayLabelRow) << 2 << 0 << 1 << false;
    // A value of -1 makes effects() send the editor's present value back, and the pane is expected
    // to compare it with the map and stop there.
    QTest::newRow("display label again") << int(R::DisplayLabelRow) << -1 << 0 << 0 << false;
    QTest::newRow("opacity") << int(R::OpacityRow) << 40 << 0 << 1 << false;
    QTest::newRow("layer") << int(R::LayerRow) << 1500 << 0 << 1 << false;
    // Entry 3 is the average of the current time step. It needs other values and the other
    // classification, hence one reload, one rebuild and new legend entries, whereas the label,
    // opacity and symbol edits rebuild from the records already held.
    QTest::newRow("display type") << int(R::DisplayTypeRow) << 3 << 1 << 1 << true;
    QTest::newRow("display type again") << int(R::DisplayTypeRow) << -1 << 0 << 0 << false;
    QTest::newRow("symbol type") << int(R::SymbolTypeRow) << 4 << 0 << 1 << false;
    QTest::newRow("minimum size") << int(R::MinimumSizeRow) << 1 << 0 << 1 << false;
    QTest::newRow("maximum size") << int(R::MaximumSizeRow) << 7 << 0 << 1 << false;
    // The opacity of the legend does not concern the sites, so neither counter moves.
    QTest::newRow("legend opacity") << int(R::LegendOpacityRow) << 50 << 0 << 0 << false;
}

void TestXDMPanes::effects()
{
    QFETCH(int, row);
    QFETCH(int, value);
    QFETCH(int, reloads);
    QFETCH(int, rebuilds);
    QFETCH(bool, legendRemade);
    XDMItem* item = AddMap(8);
    QVERIFY(item);
    auto* pane = qobject_cast<XDMSettingTable*>(item->SettingPane());
    // The counts are taken after the map is loaded and the pane is fetched, so only the edit
    // itself shows in the differences below.
    const int reloaded = item->Reloads(), rebuilt = item->Rebuilds();
    // Kept to compare addresses only. Once the legend entries have been remade this pointer may
    // dangle, so it must not be dereferenced after the edit.
    QTreeWidgetItem* firstEntry = item->child(0);
    SetEditor(pane, row, value < 0 ? pane->EditorValue(row) : value);
    QCOMPARE(item->Reloads() - reloaded, reloads);
    QCOMPARE(item->Rebuilds() - rebuilt, rebuilds);
    QCOMPARE(item->child(0) != firstEntry, legendRemade);
    const ZDM* map = item->MapData();
    switch (row) {
    case XDMSettingTable::LabelRow: QCOMPARE(map->labelContent, 2); break;
    // A new map starts with mode 0, "When Mouseover a Symbol", which is what the "again" row must
    // leave in place.
    case XDMSettingTable::DisplayLabelRow: QCOMPARE(map->labelMode, value < 0 ? 0 : value); break;
    case XDMSettingTable::OpacityRow: QCOMPARE(map->opacity, 40.0); break;
    case XDMSettingTable::LayerRow: QCOMPARE(map->layer, 1500); break;
    case XDMSettingTable::DisplayTypeRow: QCOMPARE(map->valueOption, value < 0 ? 0 : 3); break;
    // Symbol edits go into both classifications, whichever is active. The map is under an
    // entire-span option here, so the time-step values checked for the type and the minimum size
    // show that the inactive one is written too.
    case XDMSettingTable::SymbolTypeRow:
        QCOMPARE(map->entireSpanClasses.SymbolType, 4);
        QCOMPARE(map->timeStepClasses.SymbolType, 4);
        break;
    case XDMSettingTable::MinimumSizeRow: QCOMPARE(map->timeStepClasses.MinSymbolSize, 1); break;
    case XDMSettingTable::MaximumSizeRow: QCOMPARE(map->entireSpanClasses.MaxSymbolSize, 7); break;
    default: break;
    }
}

void TestXDMPanes::names_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QStringList>("messages");
    // The refused name is replaced by the old one in the map, in the tree and in the cell itself.
    QTest::newRow("blank") << "   " << "Groundwater Level Elevation #1"
                           << QStringList{"The name of the object may not be blank.\n\n"};
    // Outer blanks are dropped and each inner run, the tab included, becomes one space: "  Fall
    // levels\t east " is kept as "Fall levels east".
    QTest::newRow("inner blanks") << "  Fall   levels\t east " << "Fall levels east" << QStringList();
}

void TestXDMPanes::names()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QStringList, messages);
    XDMItem* item = AddMap(8);
    QVERIFY(item);
    qmxtest::MessageCapture capture;
    auto* pane = qobject_cast<XDMSettingTable*>(item->SettingPane());
    // Setting the text of a table item makes the widget emit cellChanged itself, so SetEditor() is
    // not needed for this row.
    pane->item(XDMSettingTable::NameRow, 1)->setText(typed);
    QCOMPARE(item->MapData()->name, kept);
    QCOMPARE(item->text(0), kept);
    QCOMPARE(pane->item(XDMSettingTable::NameRow, 1)->text(), kept);
    // The list is compared as a whole, so a second message caused by writing the kept name back
    // into the cell would fail here.
    QCOMPARE(capture.Texts(), messages);
}

void TestXDMPanes::symbolsUnderATimeStepOption()
{
    // Option 3 belongs to the current time step, so the time-step classification is the active one
    // while the two edits are made.
    XDMItem* item = AddMap(8, 0, 3);
    QVERIFY(item);
    auto* pane = qobject_cast<XDMSettingTable*>(item->SettingPane());
    SetEditor(pane, XDMSettingTable::SymbolTypeRow, 9);
    SetEditor(pane, XDMSettingTable::MaximumSizeRow, 8);
    // Going back to option 0 makes the entire-span classification active. It must already hold
    // symbol 9 and size 8, or the user's choice would be lost on the switch.
    SetEditor(pane, XDMSettingTable::DisplayTypeRow, 0);
    const ZDM* map = item->MapData();
    QCOMPARE(map->valueOption, 0);
    QCOMPARE(map->ActiveClassification().SymbolType, 9);
    QCOMPARE(map->ActiveClassification().MaxSymbolSize, 8);
}

void TestXDMPanes::coloursUnderATimeStepOption()
{
    XDMItem* item = AddMap(8, 0, 3);
    QVERIFY(item);
    ZDM* map = item->MapData();
    // A copy, not a reference, so it keeps the colours from before the edit for the comparison
    // below.
    const ClassificationParameters entire = map->entireSpanClasses;
    // The hook is handed the classification to edit, and its return value says whether the edit is
    // accepted. Here it paints every class in one colour and accepts.
    XDMSettingTable::ClassesHook() = [](ClassificationParameters* classes) {
        for (auto it = classes->Classes.begin(); it != classes->Classes.end(); ++it)
            it.value() = QColor(250, 10, 10);
        return true;
    };
    auto* pane = qobject_cast<XDMSettingTable*>(item->SettingPane());
    const int rebuilt = item->Rebuilds();
    emit pane->ColorScale()->changeColorClicked();
    QCOMPARE(item->Rebuilds() - rebuilt, 1);
    QCOMPARE(map->timeStepClasses.Classes.first(), QColor(250, 10, 10));
    // Unlike symbols and sizes, colours belong to one classification: the entire-span set must
    // stay as it was.
    QCOMPARE(map->entireSpanClasses.Classes, entire.Classes);
    // The legend entry's icon must be repainted as well. The pixel read lies inside the symbol,
    // away from the icon's edge.
    QCOMPARE(item->child(0)->data(0, Qt::DecorationRole).value<QPixmap>().toImage().pixelColor(7, 7),
             QColor(250, 10, 10));
    // Refused: nothing changes.
    XDMSettingTable::ClassesHook() = [](ClassificationParameters* classes) {
        // The classes are emptied before the refusal, so the check below would fail if the pane
        // had handed out the map's own classification.
        classes->Classes.clear();
        return false;
    };
    emit pane->ColorScale()->changeColorClicked();
    QCOMPARE(map->timeStepClasses.Classes.first(), QColor(250, 10, 10));
}

void TestXDMPanes::dateLimitsAndReversedSpan()
{
    XDMItem* item = AddMap(8);
    QVERIFY(item);
    qmxtest::MessageCapture capture;
    auto* pane = qobject_cast<XDMSettingTable*>(item->SettingPane());
    ZDM* map = item->MapData();
    const int reloaded = item->Reloads();
    // The same date again: nothing.
    emit pane->StartEditor()->editingFinished();
    QCOMPARE(item->Reloads(), reloaded);
    // A later start: the end's limit follows, the start at midnight.
    pane->StartEditor()->setDate(QDate(2022, 10, 1));
    // setDate() alone does not emit editingFinished, the signal the pane acts on, so the test
    // sends it by hand.
    emit pane->StartEditor()->editingFinished();
    QCOMPARE(item->Reloads(), reloaded + 1);
    QCOMPARE(map->periodStart, QDateTime(QDate(2022, 10, 1), QTime(0, 0)));
    QCOMPARE(pane->EndEditor()->minimumDate(), QDate(2022, 10, 1));
    pane->EndEditor()->setDate(QDate(2022, 9, 1));
    // The editor itself moves a date below its minimum up to that minimum, so 1 September becomes
    // 1 October and no signal goes to the pane.
    QCOMPARE(pane->EndEditor()->date(), QDate(2022, 10, 1));
    pane->EndEditor()->setDate(QDate(2022, 11, 15));
    emit pane->EndEditor()->editingFinished();
    // The end runs to the last second of its day, so measurements taken on 15 November still
    // count.
    QCOMPARE(map->periodEnd, QDateTime(QDate(2022, 11, 15), QTime(23, 59, 59)));
    QCOMPARE(pane->StartEditor()->maximumDate(), QDate(2022, 11, 15));
    // One reload for each accepted date. Moving the other editor's limit must not cause another.
    QCOMPARE(item->Reloads(), reloaded + 2);
    const QString reversed = QStringLiteral("Start Date may not be later than End Date.");
    // Only the reversed-span message is ruled out here. The capture is then cleared so that the
    // next comparison sees nothing but the refused edit.
    QVERIFY(!capture.Texts().contains(reversed));
    capture.Clear();
    // A start beyond the end (the editor's limit lifted): refused, the
    // focus back in the start editor, nothing downloaded.
    pane->show();
    pane->activateWindow();
    // A widget reports focus only in an active window, so the pane has to be active before the
    // refusal is tested.
    QVERIFY(QTest::qWaitForWindowActive(pane));
    pane->StartEditor()->setMaximumDate(QDate(2023, 12, 31));
    pane->StartEditor()->setDate(QDate(2022, 12, 1));
    emit pane->StartEditor()->editingFinished();
    QCOMPARE(capture.Texts(), QStringList{reversed});
    QCOMPARE(item->Reloads(), reloaded + 2);
    QCOMPARE(map->periodStart.date(), QDate(2022, 10, 1));
    // Polled, because the focus may arrive only after the event loop has run.
    QTRY_VERIFY(pane->StartEditor()->hasFocus());
    pane->hide();
}

void TestXDMPanes::dateChangeWithTheServiceGone()
{
    XDMItem* item = AddMap(8);
    QVERIFY(item);
    const int sites = item->MapData()->records.size();
    qmxtest::MessageCapture capture;
    auto* pane = qobject_cast<XDMSettingTable*>(item->SettingPane());
    {
        // A second service is started just to obtain an endpoint and then stopped, so that nothing
        // answers there. The fixture's own service keeps running.
        qmxtest::DataService gone;
        QVERIFY2(gone.Start(), qPrintable(gone.Output()));
        DataServiceClient client(gone.Endpoint());
        gone.Stop();
        // Declared after the client it points to, so it is destroyed first. The inner block ends
        // its use before the results are checked.
        qmxtest::ServiceUser dead(&client, kAgencyUser);
        QElapsedTimer clock;
        clock.start();
        pane->StartEditor()->setDate(QDate(2022, 10, 1));
        emit pane->StartEditor()->editingFinished();
        // A broad upper limit: the failed download must give up by itself rather than hang the
        // pane.
        QVERIFY2(clock.elapsed() < 60000, qPrintable(QString::number(clock.elapsed())));
    }
    // One message for one failed download, and the sites loaded earlier stay on the map.
    QCOMPARE(capture.Texts().size(), 1);
    QCOMPARE(item->MapData()->records.size(), sites);
}

void TestXDMPanes::legendWidthAndReset()
{
    XDMItem* item = AddMap(8);
    QVERIFY(item);
    qmxtest::MessageCapture capture;
    auto* pane = qobject_cast<XDMSettingTable*>(item->SettingPane());
    // A reference to the live legend, so every check below reads what the pane has just written.
    LogoData& legend = item->MapData()->legend;
    const double width = legend.size.x;
    SetEditor(pane, XDMSettingTable::LegendWidthRow, 0);
    QCOMPARE(capture.Texts(), QStringList{"The width of the legend must be greater than 0."});
    QCOMPARE(legend.width, 20);
    // The refused 0 is also put back in the slider, which would otherwise show a width the legend
    // does not have.
    QCOMPARE(pane->EditorValue(XDMSettingTable::LegendWidthRow), 20);
    SetEditor(pane, XDMSettingTable::LegendWidthRow, 40);
    QCOMPARE(legend.width, 40);
    // The size follows the width in proportion: from 20 to 40 the factor is 2.
    QCOMPARE(legend.size.x, 2 * width);
    // Moved away first, so that the position checked after the reset can only come from the reset.
    legend.position = ZPoint2D(100, 100);
    // This row is triggered by the change signal that SetEditor() emits at its end.
    SetEditor(pane, XDMSettingTable::LegendResetRow, 0);
    QCOMPARE(legend.width, 20);
    QCOMPARE(legend.opacity, 85.0);
    QCOMPARE(legend.size.x, 200.0);
    QCOMPARE(legend.size.y, 200.0);
    QCOMPARE(legend.position.x, 6.0);
    QCOMPARE(legend.position.y, 50.0);
    QCOMPARE(pane->EditorValue(XDMSettingTable::LegendOpacityRow), 85);
}

void TestXDMPanes::propertyPane_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<int>("analyte");
    QTest::addColumn<QStringList>("labels");
    // No list here has "Number of Values": propertyPane() sets the count of the picked site to 0,
    // and the row is then left out.
    QTest::newRow("nitrate")
        << 0 << kNitrate
        << QStringList{"Data", "Well/Station ID", "Well/Station Name", "Analyte", "Measurement Method", "Time Span",
                       "Average Value", "Min Value", "Max Value", "Latitude", "Longitude"};
    QTest::newRow("production") << 7 << 0
                                << QStringList{"Data", "Well ID", "Well Name", "Property", "Time Span", "Volume",
                                               "Latitude", "Longitude"};
    QTest::newRow("levels") << 8 << 0
                            << QStringList{"Data", "Well ID", "Well Name", "Property", "Time Span", "Average Value",
                                           "Min Value", "Max Value", "Latitude", "Longitude",
                                           "Min. Perforation Depth", "Max. Perforation Depth"};
}

void TestXDMPanes::propertyPane()
{
    QFETCH(int, dataType);
    QFETCH(int, analyte);
    QFETCH(QStringList, labels);
    XDMItem* item = AddMap(dataType, analyte);
    QVERIFY(item);
    ZDM* map = item->MapData();
    // The site without counted values or perforations (as a stored record
    // may have them).
    DataMappingRecord& r = map->records[0];
    // This writes into the map's own records, which the pane reads when the site is picked, so it
    // must come before FeaturePicked().
    r.valueCount = 0;
    r.minPerforation = r.maxPerforation = ZDM::kMissing;
    item->FeaturePicked(QStringLiteral("0"), -1);
    auto* pane = qobject_cast<XDMPropertyTable*>(item->PropertyPane());
    QVERIFY(pane);
    QCOMPARE(Labels(pane), labels);
    const QMap<QString, QString> rows = Rows(pane);
    const QString unit = QStringLiteral(" [") + map->UnitText() + QStringLiteral("]");
    // The label of the identifier row differs by data type, so it is taken from the expected list.
    QCOMPARE(rows.value(labels.at(1)), r.siteIDText);
    QCOMPARE(rows.value(QStringLiteral("Time Span")), QStringLiteral("09/01/2022 - 11/30/2022"));
    QCOMPARE(rows.value(QStringLiteral("Latitude")), QString::number(XUtility::Round(r.latitude, 6), 'f', 6));
    if (dataType == 7) {
        // Volumes are shown with up to 12 significant digits and the other values with up to 6, so
        // a large sum is not cut short or turned into an exponent too early.
        QCOMPARE(rows.value(QStringLiteral("Volume")), QString::number(XUtility::Round(r.average, 12), 'G', 12) + unit);
        QCOMPARE(pane->item(5, 1)->toolTip(), QStringLiteral("The production volume within the time span."));
    } else {
        QCOMPARE(rows.value(QStringLiteral("Average Value")), QString::number(XUtility::Round(r.average, 6), 'G', 6) + unit);
    }
    if (dataType == 8) {
        QCOMPARE(rows.value(QStringLiteral("Min. Perforation Depth")), QStringLiteral("N/A"));
        QCOMPARE(rows.value(QStringLiteral("Max. Perforation Depth")), QStringLiteral("N/A"));
    }
    const QString spanTip =
        QStringLiteral("This is the time frame for which the measured values\nare aggregated and displayed");
    const int spanRow = labels.indexOf(QStringLiteral("Time Span"));
    // On a quality map the tip of the label cell lacks the final full stop, while the tip of the
    // value cell has it for each type.
    QCOMPARE(pane->item(spanRow, 0)->toolTip(), dataType == 0 ? spanTip : spanTip + QStringLiteral("."));
    QCOMPARE(pane->item(spanRow, 1)->toolTip(), spanTip + QStringLiteral("."));
    // A second site with counted values shows their number.
    if (dataType != 7) {
        // The search starts at 1 because the count of record 0 was set to 0 above. It stops at the
        // first site with a count, and -1 means none was found.
        int counted = -1;
        for (int i = 1; i < map->records.size() && counted < 0; ++i)
            if (map->records.at(i).valueCount > 0)
                counted = i;
        QVERIFY(counted > 0);
        item->FeaturePicked(QString::number(counted), -1);
        QCOMPARE(Rows(pane).value(QStringLiteral("Number of Values")), QString::number(map->records.at(counted).valueCount));
    }
    // A number that names no site empties the pane.
    pane->ShowRecord(map->records.size());
    QCOMPARE(pane->rowCount(), 0);
    if (dataType == 8) {
        // The pane was just emptied, so the site is picked again to fill it for the picture.
        item->FeaturePicked(QStringLiteral("0"), -1);
        pane->resize(420, 400);
        pane->show();
        QVERIFY(QTest::qWaitForWindowExposed(pane));
        pane->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/datamap-properties.png"));
        pane->hide();
    }
}

void TestXDMPanes::generalFlagShared()
{
    XDMItem* item = AddMap(8);
    QVERIFY(item);
    auto* settings = qobject_cast<XDMSettingTable*>(item->SettingPane());
    auto* properties = qobject_cast<XDMPropertyTable*>(item->PropertyPane());
    ZDM* map = item->MapData();
    item->FeaturePicked(QStringLiteral("0"), -1);
    QVERIFY(!properties->isRowHidden(1));
    // "General" folded in the setting pane: the "Data" rows fold the next
    // time the property pane is filled.
    settings->CellClicked(XDMSettingTable::GeneralHeader, 0);
    QVERIFY(!map->generalSectionOpen);
    QVERIFY(settings->isRowHidden(XDMSettingTable::NameRow));
    // The flag is shared but the property pane applies it only when filled, so its rows are still
    // visible until the next pick.
    QVERIFY(!properties->isRowHidden(1));
    item->FeaturePicked(QStringLiteral("1"), -1);
    QVERIFY(properties->isRowHidden(1));
    // "Data" unfolded: the same flag, so the next click on "General"
    // changes nothing visible.
    properties->CellClicked(0, 0);
    QVERIFY(map->generalSectionOpen);
    QVERIFY(!properties->isRowHidden(1));
    // The flag is open while the setting rows are still hidden. This click closes it, so the rows
    // stay hidden, and the next click opens it and shows them.
    settings->CellClicked(XDMSettingTable::GeneralHeader, 0);
    QVERIFY(settings->isRowHidden(XDMSettingTable::NameRow));
    settings->CellClicked(XDMSettingTable::GeneralHeader, 0);
    QVERIFY(!settings->isRowHidden(XDMSettingTable::NameRow));
}

void TestXDMPanes::classSwitchedOffLeavesTheMap()
{
    XDMItem* item = AddMap(8);
    QVERIFY(item);
    ZDM* map = item->MapData();
    // Number 5 is the square. It fills its box, so the plain distance test on x and y below is
    // exact and the centre pixel has the class colour.
    map->entireSpanClasses.SymbolType = map->timeStepClasses.SymbolType = 5;
    f.ViewSitesAt(item, 40);
    const VDM* visual = item->MapVisual();
    QVERIFY(!visual->DrawnRecords().isEmpty());
    // A drawn site whose centre no other square covers, and its class.
    int site = -1, drawnClass = -1;
    // Two screen pixels in world units at the depth of the symbols, to keep a neighbour's edge
    // away from the pixel that is read.
    const double margin = 2 * f.canvas->WorldUnitsPerPixel(visual->Depth());
    for (int k = 0; k < visual->DrawnRecords().size() && site < 0; ++k) {
        const int record = visual->DrawnRecords().at(k);
        bool alone = true;
        for (int j = 0; j < visual->DrawnRecords().size() && alone; ++j) {
            const DataMappingRecord& o = map->records.at(visual->DrawnRecords().at(j));
            // The half sides run parallel to the drawn records and are indexed by j, not by record
            // number. With a half side of 10 and a margin of 2, a centre 11 away on both axes
            // counts as covered, and one 13 away on either axis is clear.
            const double h = visual->HalfSides().at(j) + margin;
            alone = j == k || std::fabs(o.mapX - map->records.at(record).mapX) > h
                    || std::fabs(o.mapY - map->records.at(record).mapY) > h;
        }
        if (alone) {
            site = record;
            // The class index is used twice below, for the colour in the ordered class map and for
            // the child entry in the tree, so both must keep the same order.
            drawnClass = map->ClassIndexOf(map->RecordValue(record));
        }
    }
    QVERIFY2(site >= 0, "a site stands alone in the view");
    // The pixel is worked out at each call from the site's map position, so both images are read
    // at the same site.
    const auto pixel = [&](const QImage& image) {
        return image.pixelColor(f.ImagePixel(map->records.at(site).mapX, map->records.at(site).mapY, visual->Depth()));
    };
    const QColor classColour = (map->entireSpanClasses.Classes.cbegin() + drawnClass).value();
    const QColor before = pixel(f.canvas->GrabImage());
    // All three channels must be within 40 of the class colour. The check after switching off is
    // the exact opposite: one channel at least 40 away is enough.
    QVERIFY2(std::abs(before.red() - classColour.red()) < 40 && std::abs(before.green() - classColour.green()) < 40
                 && std::abs(before.blue() - classColour.blue()) < 40,
             qPrintable(before.name()));
    const int rebuilt = item->Rebuilds();
    // Changing the check state makes the tree report the item as changed, as a click on the box
    // would, and this must lead to a single rebuild.
    item->child(drawnClass)->setCheckState(0, Qt::Unchecked);
    QCOMPARE(item->Rebuilds() - rebuilt, 1);
    // The list of drawn records is checked as well as the pixel, since it tells directly that the
    // site was left out of the rebuild.
    QVERIFY(!visual->DrawnRecords().contains(site));
    const QImage after = f.canvas->GrabImage();
    after.save(qmxtest::TestOutputDir() + QStringLiteral("/datamap-class-off.png"));
    const QColor now = pixel(after);
    QVERIFY2(std::abs(now.red() - classColour.red()) >= 40 || std::abs(now.green() - classColour.green()) >= 40
                 || std::abs(now.blue() - classColour.blue()) >= 40,
             qPrintable(now.name()));
}

QMX_TEST_MAIN_IMPL(TestXDMPanes, CanvasApplication, true)
#include "tst_xdmpanes.moc"
