// The well collection's setting pane and its picking and selection commands,
// on a collection in an object tree under Xvfb: the rows and their editors,
// the rename rules, the sections, the legend field, the on-map legend's width
// and reset, the counts; picks and selections reaching stand-ins for the
// collection's open windows through their slots.
#include "layers/wells/xstationfolder.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xstationsettingtable.h"
#include "layers/wells/xstationwindows.h"
#include "layers/wells/xwellselection.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "map/xmapstate.h"
#include "qmxtest.h"
#include "service/welldata.h"
#include "tree/qint32item.h"
#include "tree/xcombobox.h"
#include "tree/xobjectlist.h"
#include "tree/xpushbutton.h"
#include "tree/xslidercontrol.h"

#include <QDialog>
#include <QSignalSpy>

#include <memory>

namespace {

// Installs itself as the current wells state for as long as it lives and puts the earlier one back
// when destroyed. Instances must therefore be destroyed in the reverse order of their creation.
class TestState : public XWellsState
{
public:
    TestState()
    {
        // These are the two status codes that AddCollection() hands out, 1 to odd wells and 3 to
        // even ones.
        lookups[StatusList].Add("1", "Active");
        lookups[StatusList].Add("3", "Destroyed");
        lookups[AccessModeList].Add("1", "Public");
        lookups[AccessModeList].Add("2", "Private");
        m_previous = XWellsState::Install(this);
    }
    ~TestState() override { XWellsState::Install(m_previous); }

private:
    XWellsState* m_previous = nullptr;
};

} // namespace

// A collection's open window as the selection drives it: records the slots
// called, by name, and emits dialogClosed() as the viewers do.
class StandInViewer : public QDialog
{
    Q_OBJECT
public:
    explicit StandInViewer(QWidget* parent) : QDialog(parent) {}
    QStringList calls;

signals:
    void dialogClosed();

public slots:
    // Each recorded entry is the slot's name, a blank and its arguments, with lists joined by
    // commas. A test can thus compare a whole sequence of calls, order included, in one go.
    void AddWell(QString id) { calls << "AddWell " + id; }
    void AddWells(QStringList ids) { calls << "AddWells " + ids.join(','); }
    // The flag is written as a word, "drop" for true and "keep" for false, so that it shows up in
    // the compared text.
    void RemoveWell(QString id, bool drop) { calls << "RemoveWell " + id + (drop ? " drop" : " keep"); }
    void RemoveWells(QStringList ids, bool drop) { calls << "RemoveWells " + ids.join(',') + (drop ? " drop" : " keep"); }
    // Records just the well's ID and reports success, as the selection goes on to add the curve
    // after this row.
    bool InsertControlTableRow(const WellData& well)
    {
        calls << "InsertControlTableRow " + QString::number(well.WellID);
        return true;
    }
    void AddCurve(QString id) { calls << "AddCurve " + id; }
    void UpdatePlot() { calls << "UpdatePlot"; }
    void RemoveControlTableRow(QString id) { calls << "RemoveControlTableRow " + id; }
    void RemoveCurve(QString id) { calls << "RemoveCurve " + id; }
    void UpdateAxisScales() { calls << "UpdateAxisScales"; }
    void RefreshPlot() { calls << "RefreshPlot"; }
    void SyncWithCollection() { calls << "SyncWithCollection"; }
    // Left out of the record, so a call to it does not disturb the expected lists.
    void setPlotSize() {}
};

class TestXStationSettingTable : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rows_data();
    void rows();
    void rename_data();
    void rename();
    void duplicateThenValidRename();
    void sectionsSurviveANewPane();
    void editorsWriteTheDataObject_data();
    void editorsWriteTheDataObject();
    void legendFieldRegroupsAndSyncsViewers();
    void legendWidthAndReset();
    void legendWidthOfZeroIsRefused();
    void selectionReachesWindowsAndCounts();
    void selectionLimitFromTheItem();
    void picking_data();
    void picking();
    void radiusFromTheItem_data();
    void radiusFromTheItem();

private:
    // Returns null if the item did not turn out valid, which the tests check where they depend on
    // it.
    XStationItem* AddCollection(const QString& name, int wells, int selected);
    // The cast gives null if the item has no pane of this type.
    XStationSettingTable* Pane(XStationItem* item) const
    {
        return qobject_cast<XStationSettingTable*>(item->SettingPane());
    }
    void Screenshot(QWidget* widget, const QString& name);

    std::unique_ptr<TestState> m_state;
    std::unique_ptr<XObjectList> m_tree;
    // Set anew by init() and to be used only while m_tree lives.
    XStationFolder* m_folder = nullptr;
    std::unique_ptr<qmxtest::MessageCapture> m_messages;
};

// Qt Test runs this before every test function and again before every data row, so each row starts
// with a new tree, new messages and an empty pick.
void TestXStationSettingTable::init()
{
    // Relies on cleanup() having released the last state. reset() builds the new object before it
    // deletes the old one, so an old state still held here would, on its destruction, take the new
    // one out again.
    m_state.reset(new TestState);
    m_messages.reset(new qmxtest::MessageCapture);
    m_tree.reset(new XObjectList);
    m_folder = new XStationFolder(m_tree.get(), "Wells");
    XStationWindows::Windows().viewers[XStationWindows::WaterLevelViewer] =
        [](QWidget* parent, XStationItem*, Qt::WindowFlags flags) {
            auto* viewer = new StandInViewer(parent);
            viewer->setWindowFlags(flags);
            return viewer;
        };
    // Both kinds of viewer use the same factory but get a window each, so their calls are recorded
    // apart.
    XStationWindows::Windows().viewers[XStationWindows::QualityViewer] =
        XStationWindows::Windows().viewers[XStationWindows::WaterLevelViewer];
    // The pick is shared by the whole program, not held by the tree, so it has to be emptied by
    // hand.
    XMapState::Get()->pickedFeatureID.clear();
    XMapState::Get()->pickedOwner = nullptr;
}

// The tree goes first, while the state and the message capture are still in place, as its items
// may use them on their way out. The state goes last of the three.
void TestXStationSettingTable::cleanup()
{
    XStationWindows::Windows() = XStationWindows::Registry();
    m_tree.reset();
    m_messages.reset();
    m_state.reset();
    XMapState::Get()->pickedFeatureID.clear();
    XMapState::Get()->pickedOwner = nullptr;
}

// Builds wells 1 to the given number in a row, 100 apart, and selects the first few. With 6 wells
// and 2 selected they lie at x 100 to 600 and y 50, and wells 1 and 2 are selected. Tests that
// pick by position or count groups depend on this layout.
XStationItem* TestXStationSettingTable::AddCollection(const QString& name, int wells, int selected)
{
    auto* data = new ZStationData;
    data->name = name;
    for (int i = 1; i <= wells; ++i) {
        WellData well;
        well.WellID = i;
        // The loaded position, which every rebuild shows again.
        well.MapX = well.PickX = 100 * i;
        well.MapY = well.PickY = 50;
        well.StatusID = i % 2 ? 1 : 3;
        // All wells share access mode 2, "Private", so hiding that single group hides the whole
        // collection.
        well.AccessModeID = 2;
        well.IsShown = true;
        well.IsSelected = i <= selected;
        // The map's key is the ID as text and must agree with WellID, since the commands look
        // wells up by text while the tests read the number.
        data->wellDataMap.insert(QString::number(i), well);
        data->wellIdList << QString::number(i);
    }
    auto* item = new XStationItem(m_folder, data, name, true);
    return item->IsValid() ? item : nullptr;
}

// A failed check here marks the test as failed but returns only from this helper; the caller
// carries on.
void TestXStationSettingTable::Screenshot(QWidget* widget, const QString& name)
{
    widget->resize(360, 640);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    QVERIFY(widget->grab().save(qmxtest::TestOutputDir() + "/" + name + ".png"));
}

// The editor column decides which branch of rows() checks the row. Values are given as text for
// every kind: sliders as whole numbers, checks as 0 or 1, headers as nothing.
void TestXStationSettingTable::rows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("value");
    QTest::newRow("0") << 0 << "General" << "header" << "";
    QTest::newRow("1") << 1 << "Name" << "text" << "North basin";
    QTest::newRow("2") << 2 << "Label" << "combo" << "Well ID";
    QTest::newRow("3") << 3 << "Display Label" << "combo" << "When Mouseover a Symbol";
    QTest::newRow("4") << 4 << "Size" << "combo" << "Regular";
    QTest::newRow("5") << 5 << "Legend" << "combo" << "Status";
    QTest::newRow("6") << 6 << "Opacity" << "slider" << "95";
    QTest::newRow("7") << 7 << "Indicators" << "check" << "1";
    QTest::newRow("8") << 8 << "Cross Section Baselines" << "header" << "";
    QTest::newRow("9") << 9 << "Visible" << "check" << "1";
    QTest::newRow("10") << 10 << "Show Vertices" << "check" << "1";
    QTest::newRow("11") << 11 << "Line Weight" << "slider" << "4";
    QTest::newRow("12") << 12 << "Opacity" << "slider" << "95";
    QTest::newRow("13") << 13 << "On-map Legend" << "header" << "";
    QTest::newRow("14") << 14 << "Visible" << "check" << "0";
    QTest::newRow("15") << 15 << "Opacity" << "slider" << "85";
    QTest::newRow("16") << 16 << "Width" << "slider" << "20";
    QTest::newRow("17") << 17 << "Reset Legend" << "button" << "Reset";
    QTest::newRow("18") << 18 << "Additional Information" << "header" << "";
    // The two counts follow from the collection that rows() builds, with 6 wells of which 2 are
    // selected.
    QTest::newRow("19") << 19 << "Number of displayed wells" << "count" << "6";
    QTest::newRow("20") << 20 << "Number of selected wells" << "count" << "2";
}

void TestXStationSettingTable::rows()
{
    QFETCH(int, row);
    QFETCH(QString, label);
    QFETCH(QString, editor);
    QFETCH(QString, value);
    XStationItem* item = AddCollection("North basin", 6, 2);
    QVERIFY(item);
    XStationSettingTable* pane = Pane(item);
    QVERIFY(pane);
    QCOMPARE(pane->rowCount(), 21);
    QCOMPARE(pane->columnCount(), 2);
    QCOMPARE(pane->item(row, 0)->text(), label);
    // Compared for every row, so an ordinary row wrongly taken for a header fails as well.
    QCOMPARE(pane->IsSectionHeader(row), editor == "header");
    if (editor == "header") {
        // A header's title covers both columns, so there is no value cell to check.
        QCOMPARE(pane->columnSpan(row, 0), 2);
        QCOMPARE(pane->item(row, 0)->background().color(), QColor(240, 240, 240));
        QVERIFY(pane->IsSectionOpen(row));
    } else if (editor == "text" || editor == "count") {
        QCOMPARE(pane->item(row, 1)->text(), value);
        // The flags are compared as a whole: the name can be edited, a count cannot, and neither
        // cell may be selectable.
        const Qt::ItemFlags flags = editor == "text" ? Qt::ItemIsEditable | Qt::ItemIsEnabled : Qt::ItemIsEnabled;
        QCOMPARE(pane->item(row, 1)->flags(), flags);
    } else if (editor == "combo") {
        auto* combo = qobject_cast<XComboBox*>(pane->cellWidget(row, 1));
        QVERIFY(combo);
        QCOMPARE(combo->currentText(), value);
    } else if (editor == "slider") {
        auto* slider = qobject_cast<XSliderControl*>(pane->cellWidget(row, 1));
        QVERIFY(slider);
        QCOMPARE(QString::number(int(slider->value())), value);
    } else if (editor == "check") {
        // Table items are not QObjects, so the type is tested with dynamic_cast here and not with
        // qobject_cast as for the cell widgets.
        QVERIFY(dynamic_cast<QInt32Item*>(pane->item(row, 1)));
        QCOMPARE(QString::number(pane->item(row, 1)->data(Qt::EditRole).toInt()), value);
        QVERIFY(pane->item(row, 1)->flags() & Qt::ItemIsUserCheckable);
    } else {
        // What remains is the "button" editor; a new kind in the data needs a branch of its own
        // above.
        auto* button = qobject_cast<XPushButton*>(pane->cellWidget(row, 1));
        QVERIFY(button);
        QCOMPARE(button->text(), value);
    }
    // The pane is the same for every data row, so one picture is enough.
    if (row == 0)
        Screenshot(pane, "xstationsettingtable");
}

// An empty warning means that the rename goes through. The last column is the name expected
// afterwards, which for a refused rename is the old one.
void TestXStationSettingTable::rename_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("name");
    QTest::newRow("another collection's name")
        << "South basin" << "The name of the well collection must be unique within the Wells folder.\n\n"
        << "North basin";
    QTest::newRow("blank") << "" << "The name of the object may not be blank.\n\n" << "North basin";
    QTest::newRow("white space only") << " \t " << "The name of the object may not be blank.\n\n" << "North basin";
    // Counts as a new name and keeps its blank: names are tested for being blank, but not trimmed
    // before they are stored.
    QTest::newRow("old name with a trailing blank") << "North basin " << "" << "North basin ";
    QTest::newRow("a new name") << "Upper valley" << "" << "Upper valley";
}

// Changes the name cell and checks every place that shows the name: the data object, the tree
// item, the cell itself and the title of an open viewer.
void TestXStationSettingTable::rename()
{
    QFETCH(QString, typed);
    QFETCH(QString, warning);
    QFETCH(QString, name);
    XStationItem* item = AddCollection("North basin", 3, 0);
    // Supplies the name that the duplicate case runs into.
    QVERIFY(AddCollection("South basin", 2, 0));
    QVERIFY(item);
    // The viewer has to be open before the rename, or there would be no title to follow it.
    item->DisplayWaterLevel();
    auto* viewer = qobject_cast<StandInViewer*>(item->ViewerWindow(XStationWindows::WaterLevelViewer));
    QVERIFY(viewer);
    XStationSettingTable* pane = Pane(item);
    QSignalSpy renamed(pane, &XStationSettingTable::NameChanged);
    // Setting the text raises the table's change signal, the same path that an edit typed by the
    // user takes.
    pane->item(XStationSettingTable::NameRow, 1)->setText(typed);

    QCOMPARE(item->StationData()->name, name);
    QCOMPARE(item->text(0), name);
    // After a refused rename the cell must show the old name again, not the text that was typed.
    QCOMPARE(pane->item(XStationSettingTable::NameRow, 1)->text(), name);
    if (warning.isEmpty()) {
        QVERIFY(m_messages->Messages().isEmpty());
        QCOMPARE(renamed.size(), 1);
        // The signal carries the old name first and the new one second.
        QCOMPARE(renamed.at(0).at(0).toString(), QStringLiteral("North basin"));
        QCOMPARE(renamed.at(0).at(1).toString(), typed);
        // A rename writes "Groundwater Level Elevation Time Series", while opening the window
        // writes "Groundwater Level Time Series". The refused case below therefore also shows that
        // the title was not rewritten at all.
        QCOMPARE(viewer->windowTitle(), "Groundwater Level Elevation Time Series [" + name + "]");
    } else {
        QCOMPARE(m_messages->Texts(), QStringList{warning});
        QCOMPARE(m_messages->Messages().first().kind, XMessageSink::Warning);
        QCOMPARE(renamed.size(), 0);
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Groundwater Level Time Series [North basin]"));
    }
}

void TestXStationSettingTable::duplicateThenValidRename()
{
    XStationItem* item = AddCollection("North basin", 3, 0);
    QVERIFY(AddCollection("South basin", 2, 0));
    XStationSettingTable* pane = Pane(item);
    pane->item(XStationSettingTable::NameRow, 1)->setText("South basin");
    // Exactly one message: putting the old name back into the cell must not be taken for another
    // edit and warn again.
    QCOMPARE(m_messages->Texts().size(), 1);
    QCOMPARE(item->StationData()->name, QStringLiteral("North basin"));
    // The pane still reacts to edits after a refused one.
    pane->item(XStationSettingTable::NameRow, 1)->setText("East basin");
    // The count is still 1 from the refused name, so the valid one raised no message.
    QCOMPARE(m_messages->Texts().size(), 1);
    QCOMPARE(item->StationData()->name, QStringLiteral("East basin"));
    QCOMPARE(item->text(0), QStringLiteral("East basin"));
}

// Like the property pane, this pane keeps its open sections in the data object; a second pane
// built on the same item has to read them from there.
void TestXStationSettingTable::sectionsSurviveANewPane()
{
    XStationItem* item = AddCollection("North basin", 3, 0);
    XStationSettingTable* pane = Pane(item);
    // Closing the section hides its rows 1 to 7; the next header has to stay in view.
    pane->CellClicked(XStationSettingTable::GeneralHeader, 0);
    for (int row = 1; row <= 7; ++row)
        QVERIFY(pane->isRowHidden(row));
    QVERIFY(!pane->isRowHidden(XStationSettingTable::BaselinesHeader));
    QVERIFY(!pane->IsSectionOpen(XStationSettingTable::GeneralHeader));
    QVERIFY(!item->StationData()->sectionState12);
    // A click in the value column, or on a row that is no header, does nothing.
    pane->CellClicked(XStationSettingTable::LegendHeader, 1);
    pane->CellClicked(XStationSettingTable::NameRow, 0);
    // Still shown, so the click beside the legend header did not close its section.
    QVERIFY(!pane->isRowHidden(XStationSettingTable::LegendVisibleRow));

    // A second section is closed so that the new pane has to restore more than one flag, while the
    // legend section between them stays open.
    pane->CellClicked(XStationSettingTable::InformationHeader, 0);
    XStationSettingTable rebuilt(item, nullptr);
    for (int row = 1; row <= 7; ++row)
        QVERIFY(rebuilt.isRowHidden(row));
    QVERIFY(rebuilt.isRowHidden(XStationSettingTable::DisplayedCountRow));
    QVERIFY(!rebuilt.isRowHidden(XStationSettingTable::LegendVisibleRow));
    QVERIFY(!rebuilt.IsSectionOpen(XStationSettingTable::InformationHeader));
    // The click works on the new pane and writes to the shared data object, so the stored flag
    // turns true again.
    rebuilt.CellClicked(XStationSettingTable::GeneralHeader, 0);
    for (int row = 1; row <= 7; ++row)
        QVERIFY(!rebuilt.isRowHidden(row));
    QVERIFY(item->StationData()->sectionState12);
}

// The slider and check values differ from what a new pane shows, such as opacity 40 against 95, so
// an editor that wrote nothing would fail. Legend field and legend width have tests of their own,
// as they change more than one value.
void TestXStationSettingTable::editorsWriteTheDataObject_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("value");
    QTest::newRow("label") << int(XStationSettingTable::LabelRow) << 2;
    QTest::newRow("display label") << int(XStationSettingTable::LabelDisplayRow) << 3;
    QTest::newRow("label size") << int(XStationSettingTable::LabelSizeRow) << 0;
    QTest::newRow("opacity") << int(XStationSettingTable::OpacityRow) << 40;
    QTest::newRow("indicators") << int(XStationSettingTable::IndicatorsRow) << 0;
    QTest::newRow("baselines visible") << int(XStationSettingTable::BaselinesVisibleRow) << 0;
    QTest::newRow("vertices") << int(XStationSettingTable::BaselineVerticesRow) << 0;
    QTest::newRow("line weight") << int(XStationSettingTable::BaselineWeightRow) << 9;
    QTest::newRow("baseline opacity") << int(XStationSettingTable::BaselineOpacityRow) << 10;
    QTest::newRow("legend visible") << int(XStationSettingTable::LegendVisibleRow) << 1;
    QTest::newRow("legend opacity") << int(XStationSettingTable::LegendOpacityRow) << 30;
}

void TestXStationSettingTable::editorsWriteTheDataObject()
{
    QFETCH(int, row);
    QFETCH(int, value);
    XStationItem* item = AddCollection("North basin", 3, 0);
    ZStationData* data = item->StationData();
    XStationSettingTable* pane = Pane(item);
    // The kind of editor is found from the cell itself: a combo box, a slider, or else a check
    // item without a widget.
    if (auto* combo = qobject_cast<XComboBox*>(pane->cellWidget(row, 1))) {
        combo->setCurrentIndex(value);
    } else if (auto* slider = qobject_cast<XSliderControl*>(pane->cellWidget(row, 1))) {
        slider->setValue(value);
        // The release is raised by hand after the value is set, as at the end of a drag.
        slider->sliderReleased();
    } else {
        // The change goes in through the check state, as a click on the box does, and must arrive
        // in the data object as 0 or 1.
        pane->item(row, 1)->setData(Qt::CheckStateRole, value ? Qt::Checked : Qt::Unchecked);
    }
    // Picks the field that belongs to the row. Legend opacity is the fallback, so a row added to
    // the data without a case here would be compared with the wrong field.
    const int stored = row == XStationSettingTable::LabelRow          ? data->labelField
                       : row == XStationSettingTable::LabelDisplayRow ? data->labelDisplay
                       : row == XStationSettingTable::LabelSizeRow    ? data->labelSize
                       : row == XStationSettingTable::OpacityRow      ? int(data->opacity)
                       : row == XStationSettingTable::IndicatorsRow   ? int(data->showIndicators)
                       : row == XStationSettingTable::BaselinesVisibleRow ? int(data->baselinesVisible)
                       : row == XStationSettingTable::BaselineVerticesRow ? int(data->showBaselineVertices)
                       : row == XStationSettingTable::BaselineWeightRow   ? data->baselineLineWeight
                       : row == XStationSettingTable::BaselineOpacityRow  ? data->baselineOpacity
                       : row == XStationSettingTable::LegendVisibleRow    ? int(data->legend.visible)
                                                                          : int(data->legend.opacity);
    QCOMPARE(stored, value);
    QVERIFY(m_messages->Messages().isEmpty());
}

// A new legend field groups the wells afresh, which can hide wells, so the open viewers and both
// counts have to follow.
void TestXStationSettingTable::legendFieldRegroupsAndSyncsViewers()
{
    XStationItem* item = AddCollection("North basin", 4, 1);
    item->DisplayWaterLevel();
    item->DisplayWaterQuality();
    auto* level = qobject_cast<StandInViewer*>(item->ViewerWindow(XStationWindows::WaterLevelViewer));
    auto* quality = qobject_cast<StandInViewer*>(item->ViewerWindow(XStationWindows::QualityViewer));
    QVERIFY(level && quality);
    XStationSettingTable* pane = Pane(item);
    // A hidden group's wells leave the displayed count once regrouped.
    item->StationData()->groupVisibility[4]["Private"] = 0;
    qobject_cast<XComboBox*>(pane->cellWidget(XStationSettingTable::LegendRow, 1))->setCurrentIndex(4);
    QCOMPARE(item->StationData()->legendField, 4);
    // Exactly one call for each window: opening the viewers recorded nothing, and the change of
    // field synchronises each of them once.
    QCOMPARE(level->calls, QStringList{"SyncWithCollection"});
    QCOMPARE(quality->calls, QStringList{"SyncWithCollection"});
    // All four wells are in the hidden group, so the displayed count falls from 4 to 0, and the
    // selected count from 1 to 0 with it.
    QCOMPARE(pane->item(XStationSettingTable::DisplayedCountRow, 1)->text(), QStringLiteral("0"));
    QCOMPARE(pane->item(XStationSettingTable::SelectedCountRow, 1)->text(), QStringLiteral("0"));
    // Choosing the same field again does nothing.
    level->calls.clear();
    // Raised by hand, since setting a combo box to the index it already has signals no change.
    emit pane->cellChanged(XStationSettingTable::LegendRow, 1);
    QVERIFY(level->calls.isEmpty());
}

void TestXStationSettingTable::legendWidthAndReset()
{
    XStationItem* item = AddCollection("North basin", 3, 0);
    ZStationData* data = item->StationData();
    XStationSettingTable* pane = Pane(item);
    auto* width = qobject_cast<XSliderControl*>(pane->cellWidget(XStationSettingTable::LegendWidthRow, 1));
    auto* opacity = qobject_cast<XSliderControl*>(pane->cellWidget(XStationSettingTable::LegendOpacityRow, 1));
    QVERIFY(width && opacity);
    // The size is scaled by new width over old: going from 20 to 40 doubles x from 200 to 400.
    width->setValue(40);
    width->sliderReleased();
    QCOMPARE(data->legend.width, 40);
    QCOMPARE(data->legend.size.x, 400.0);
    QCOMPARE(data->legend.size.y, 200.0);

    opacity->setValue(40);
    opacity->sliderReleased();
    // This second change scales from the last width and not from the first: 400 times 60/40 gives
    // 600. The opacity set in between must survive it.
    width->setValue(60);
    width->sliderReleased();
    QCOMPARE(data->legend.opacity, 40.0);
    QCOMPARE(data->legend.size.x, 600.0);
    // Moved away from its place so that the reset has a position to restore.
    data->legend.position = ZPoint2D(300, 10);
    emit qobject_cast<XPushButton*>(pane->cellWidget(XStationSettingTable::LegendResetRow, 1))->released();
    // The reset has to bring back the sliders as well as the data object; otherwise the pane would
    // show values that are no longer in force.
    QCOMPARE(int(width->value()), 20);
    QCOMPARE(int(opacity->value()), 85);
    QCOMPARE(data->legend.width, 20);
    QCOMPARE(data->legend.opacity, 85.0);
    QCOMPARE(data->legend.size.x, 200.0);
    QCOMPARE(data->legend.position.x, 6.0);
    QCOMPARE(data->legend.position.y, 50.0);
}

void TestXStationSettingTable::legendWidthOfZeroIsRefused()
{
    XStationItem* item = AddCollection("North basin", 3, 0);
    ZStationData* data = item->StationData();
    auto* width = qobject_cast<XSliderControl*>(Pane(item)->cellWidget(XStationSettingTable::LegendWidthRow, 1));
    width->setValue(0);
    width->sliderReleased();
    QCOMPARE(m_messages->Texts(), QStringList{"The width of the legend must be greater than 0."});
    // The refusal leaves the stored width alone and sets the slider back to it.
    QCOMPARE(data->legend.width, 20);
    QCOMPARE(int(width->value()), 20);
    // The next change still scales from the width kept.
    width->setValue(10);
    width->sliderReleased();
    // Going from 20 to 10 halves x from 200 to 100. Had the 0 been stored, there would be no old
    // width to divide by.
    QCOMPARE(data->legend.size.x, 100.0);
}

void TestXStationSettingTable::selectionReachesWindowsAndCounts()
{
    XStationItem* item = AddCollection("North basin", 5, 1);
    item->DisplayWaterLevel();
    auto* level = qobject_cast<StandInViewer*>(item->ViewerWindow(XStationWindows::WaterLevelViewer));
    XStationSettingTable* pane = Pane(item);
    // Drops whatever opening the window may have recorded, so the lists below hold only the calls
    // of the selection.
    level->calls.clear();

    item->SelectFeature("3");
    // For a single well the order counts: its table row first, then its curve, then the plot is
    // updated. The well selected from the start makes the count 2.
    QCOMPARE(level->calls, (QStringList{"InsertControlTableRow 3", "AddCurve 3", "UpdatePlot"}));
    QCOMPARE(pane->item(XStationSettingTable::SelectedCountRow, 1)->text(), QStringLiteral("2"));
    // Selecting a selected well, or deselecting one that is not, does nothing.
    level->calls.clear();
    item->SelectFeature("3");
    item->DeselectFeature("4");
    // There is no well 99 in the collection, and an unknown ID is ignored without a message.
    item->SelectFeature("99");
    QVERIFY(level->calls.isEmpty());

    // Wells 2 to 4 lie at x 200 to 400: the borders count.
    item->SelectInRectangle(200, 400, 50, 50);
    QCOMPARE(level->calls, QStringList{"AddWells 2,4"});
    QCOMPARE(pane->item(XStationSettingTable::SelectedCountRow, 1)->text(), QStringLiteral("4"));

    level->calls.clear();
    item->DeselectFeature("3");
    // Removal runs row, curve, axis scales, redraw, so that the axes are fitted to the curves that
    // are left before the plot is drawn again.
    QCOMPARE(level->calls, (QStringList{"RemoveControlTableRow 3", "RemoveCurve 3", "UpdateAxisScales",
                                        "RefreshPlot"}));
    QCOMPARE(pane->item(XStationSettingTable::SelectedCountRow, 1)->text(), QStringLiteral("3"));
    // Selecting and deselecting never touches the displayed count.
    QCOMPARE(pane->item(XStationSettingTable::DisplayedCountRow, 1)->text(), QStringLiteral("5"));
    Screenshot(pane, "xstationsettingtable-after-selection");
}

// Up to 500 wells may be selected, and the limit itself is allowed: the collection starts with 500
// of its 501 selected, and one more is refused.
void TestXStationSettingTable::selectionLimitFromTheItem()
{
    XStationItem* item = AddCollection("North basin", 501, 500);
    QVERIFY(item);
    item->SelectFeature("501");
    QCOMPARE(m_messages->Texts(), QStringList{"The number of selected wells (500) may not exceed 500"});
    QVERIFY(!item->StationData()->wellDataMap.value("501").IsSelected);
    m_messages->Clear();
    item->SelectAll();
    // Selecting all goes by the number of displayed wells, 501, and so gives another text than
    // adding a single well.
    QCOMPARE(m_messages->Texts(),
             QStringList{"Total number of displayed wells is 501. \nThe number of selected wells may not exceed 500"});
    m_messages->Clear();
    // With nothing selected the zoom has no extent to go to and says so.
    item->DeselectAll();
    item->ZoomToSelectedWells();
    QCOMPARE(m_messages->Texts(), QStringList{"No wells have been selected!"});
}

// The caller is passed on with the pick: -1 for the map, another number for a viewer. An ID counts
// only if it reads as a number other than 0; text such as "well" converts to 0 in Qt and is turned
// down the same way.
void TestXStationSettingTable::picking_data()
{
    QTest::addColumn<QString>("wellID");
    QTest::addColumn<int>("caller");
    QTest::addColumn<bool>("picked");
    QTest::newRow("a well, from the map") << "2" << -1 << true;
    QTest::newRow("from a viewer, with blanks") << " 3 " << 7 << true;
    QTest::newRow("id 0") << "0" << -1 << false;
    QTest::newRow("not a number") << "well" << -1 << false;
}

void TestXStationSettingTable::picking()
{
    QFETCH(QString, wellID);
    QFETCH(int, caller);
    QFETCH(bool, picked);
    XStationItem* other = AddCollection("South basin", 2, 0);
    XStationItem* item = AddCollection("North basin", 4, 0);
    // Another item is made current first, so that the change to the picked one can be seen.
    m_tree->setCurrentItem(other);
    QSignalSpy wells(item, &XStationItem::WellPickedSignal);
    QSignalSpy points(item, &XStationItem::PointPickedSignal);
    item->FeaturePicked(wellID, caller);
    // The item becomes current in every case.
    QCOMPARE(m_tree->currentItem(), static_cast<QTreeWidgetItem*>(item));
    if (!picked) {
        // No signal, and neither the item nor the shared map state takes the ID; init() emptied
        // the latter, so nothing old can show here.
        QCOMPARE(wells.size(), 0);
        QVERIFY(item->PickedWellID().isEmpty());
        QVERIFY(XMapState::Get()->pickedFeatureID.isEmpty());
        return;
    }
    // Blanks around the ID are removed before it is passed on, so " 3 " arrives everywhere as "3".
    const QString id = wellID.simplified();
    QCOMPARE(wells.size(), 1);
    QCOMPARE(wells.at(0).at(0).toInt(), id.toInt());
    QCOMPARE(wells.at(0).at(1).toInt(), caller);
    QCOMPARE(points.size(), 1);
    QCOMPARE(points.at(0).at(0).toString(), id);
    QCOMPARE(item->PickedWellID(), id);
    QCOMPARE(XMapState::Get()->pickedFeatureID, id);
    // The owner is the item's visual, not the item, and is compared through its base class.
    QCOMPARE(XMapState::Get()->pickedOwner, static_cast<VObject*>(item->Visual()));
}

void TestXStationSettingTable::radiusFromTheItem_data()
{
    QTest::addColumn<double>("radius");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QStringList>("messages");
    // Wells 100 m apart along the equator; the search is centred on well 2.
    QTest::newRow("150 m") << 150.0 << QStringList{"1", "2", "3"} << QStringList{};
    // Well 4 lies at x 400 and the centre at 200, so 199 falls one metre short of it, while wells
    // 1 and 3 are just 100 away.
    QTest::newRow("short of well 4") << 199.0 << QStringList{"1", "2", "3"} << QStringList{};
    // The circle passes within a third of a degree of the pole, where the map has no
    // position: the wells are selected, the circle is not drawn.
    QTest::newRow("over the pole")
        << 9990000.0 << QStringList{"1", "2", "3", "4", "5"} << QStringList{"The search radius is out of range."};
}

void TestXStationSettingTable::radiusFromTheItem()
{
    QFETCH(double, radius);
    QFETCH(QStringList, selected);
    QFETCH(QStringList, messages);
    XStationItem* item = AddCollection("North basin", 5, 0);
    // The map positions of the fixture are metres east of (0, 0).
    for (WellData& well : item->StationData()->wellDataMap)
        well.MapY = well.PickY = 0;
    item->FeaturePicked("2");
    item->SetContextWellID("2");
    // Answers in place of the user: it fills in the radius, and returning true accepts it.
    XWellSelection::radiusAsker = [radius](double* metres) {
        *metres = radius;
        return true;
    };
    item->SelectWellswithinRadius();
    // The hook is shared by all tests and is cleared before the checks, since a failing check
    // returns at once and would leave it set.
    XWellSelection::radiusAsker = nullptr;
    QStringList got;
    for (const WellData& well : item->StationData()->wellDataMap)
        if (well.IsSelected)
            got << QString::number(well.WellID);
    // Compared as an ordered list, so the wells must come out of the map by ascending ID.
    QCOMPARE(got, selected);
    QCOMPARE(m_messages->Texts(), messages);
    // The count follows the selection even where the circle could not be drawn and a message was
    // shown.
    QCOMPARE(Pane(item)->item(XStationSettingTable::SelectedCountRow, 1)->text(), QString::number(selected.size()));
}

QMX_TEST_MAIN(TestXStationSettingTable)
#include "tst_xstationsettingtable.moc"
