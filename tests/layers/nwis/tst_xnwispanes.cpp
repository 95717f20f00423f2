// The panes and the legend entry of an NWIS collection on a canvas under
// Xvfb: the Properties pane of a picked site with its inventory link, the
// Settings pane's rows, sections, editors and counts, and the legend child
// switching its class's sites on the map and in the viewer. Screenshots of
// both panes go to test-output/.
#include "nwisfixture.h"
#include "qmxtest.h"

#include "data/logodata.h"
#include "data/xsettings.h"
#include "layers/nwis/xnwispropertytable.h"
#include "layers/nwis/xnwissettingtable.h"
#include "layers/nwis/xnwisstationfolder.h"
#include "layers/nwis/xnwisstationitem.h"
#include "layers/nwis/xnwissymbolchecklistitem.h"
#include "layers/nwis/xnwisviewer.h"
#include "layers/nwis/xnwiswellfolder.h"
#include "layers/nwis/xnwiswellitem.h"
#include "layers/nwis/znwisstationdata.h"
#include "layers/nwis/znwiswelldata.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "tree/xcombobox.h"
#include "tree/xobjectlist.h"
#include "tree/xpushbutton.h"
#include "tree/xslidercontrol.h"
#include "tree/xtreestate.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

#include <vtkRenderWindow.h>

#include <memory>

namespace {

class CanvasApplication : public QApplication
{
public:
    // The comma expression runs PrepareSurfaceFormat() before the QApplication base is
    // constructed, then yields argc itself. The result is still an lvalue, so QApplication binds
    // to the caller's argc, which has to outlive the application, and not to a temporary.
    CanvasApplication(int& argc, char** argv) : QApplication((XCanvas3D::PrepareSurfaceFormat(), argc), argv) {}
};

// A well collection that counts its redraws.
class CountingWellItem : public XNWISWellItem
{
public:
    CountingWellItem(XFolder* folder, ZNWISWellData* data) : XNWISWellItem(folder, data, QStringLiteral("Collection"))
    {
    }
    // Counts first and then forwards, so the real redraw still happens and calls with render false
    // count too. Calls made while the base constructor runs are not counted, since this override
    // is not in force yet.
    void Rebuild(bool render) override
    {
        ++rebuilds;
        XNWISWellItem::Rebuild(render);
    }
    // Tests compare this with a value read just before the step they check, not with an absolute
    // number, because building the collection and its panes may redraw as well.
    int rebuilds = 0;
};

// A viewer that records the sites it is given and told to drop.
class RecordingViewer : public XNWISViewer
{
    Q_OBJECT
public:
    RecordingViewer(XNWISItem* owner, QWidget* parent) : XNWISViewer(owner, parent) {}
    // Does not call the base class, so the ids are noted and nothing is loaded for them.
    void AddSites(QStringList ids) override { added << ids; }
    bool RemoveSites(QStringList ids) override
    {
        removed << ids;
        return true;
    }
    // Flat lists: the ids of successive calls are appended one after another. A comparison
    // therefore checks the ids and their order, not how they were split into calls, and a test
    // clears the lists before a new step.
    QStringList added, removed;

signals:
    void dialogClosed();
};

} // namespace

// One canvas serves the whole run, while the application state and the object tree are made anew
// for each test. A test builds a collection with Make(), takes a pane or the legend entry from it,
// drives that through cell clicks, editor signals or check states, and then compares the pane with
// the collection's data, the redraw count and the recorded viewer calls.
class TestXNWISPanes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void propertyPane_data();
    void propertyPane();
    void propertyPaneLinkAndEmptyCells();
    void settingPaneRowsAndSections();
    void settingPaneName();
    void settingPaneEditorsAndLegend();
    void legendEntry();

private:
    // A collection of count sites 50 m apart, under its folder and drawn.
    CountingWellItem* Make(int count);
    RecordingViewer* OpenViewer(XNWISItem* item);

    // Members are destroyed in reverse order, so the list goes before the state and the state
    // before the canvas, the same order that cleanup() and cleanupTestCase() follow.
    std::unique_ptr<XCanvas3D> m_canvas;
    std::unique_ptr<nwistest::State> m_state;
    std::unique_ptr<XObjectList> m_list;
};

void TestXNWISPanes::initTestCase()
{
    // The folder types are registered before init() builds the first XObjectList, which is then
    // asked for its NWIS well folder.
    XNWISWellFolder::Register();
    XNWISStationFolder::Register();
    m_canvas = std::make_unique<XCanvas3D>();
    m_canvas->resize(640, 480);
    m_canvas->show();
    // Waits up to 30 seconds for the window to be on screen before rendering into it. If this
    // fails, Qt Test runs none of the test functions.
    QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get(), 30000));
    m_canvas->GetRenderWindow()->Render();
    XMapState::Get()->UpdateViewScale();
}

void TestXNWISPanes::init()
{
    // The state exists before the list and outlives it; cleanup() resets them the other way round.
    m_state = std::make_unique<nwistest::State>();
    m_list = std::make_unique<XObjectList>();
    XFolder* folder = m_list->Folder(XObjectList::NWISWellFolderRow);
    QVERIFY(folder);
    // The folder and those above it are checked before a test adds its collection, so the
    // collection starts in a branch that is switched on.
    folder->CheckWithAncestors(true);
}

void TestXNWISPanes::cleanup()
{
    qmxtest::DisarmWhenShown();
    // The factory set by OpenViewer() captures a local variable of that function by reference.
    // Left registered, it would write through a dangling reference the next time a collection
    // opened its viewer.
    XNWISItem::RegisteredViewer(0) = nullptr;
    m_list.reset();
    m_state.reset();
    // The map state is shared by the whole run and outlives the list, so a pick left here would
    // carry over into the next test and could name a collection that is gone.
    XMapState::Get()->pickedOwner = nullptr;
    XMapState::Get()->pickedFeatureID.clear();
}

void TestXNWISPanes::cleanupTestCase()
{
    // Frees the canvas while the application is still running instead of leaving it to the
    // destructor of the test object.
    m_canvas.reset();
}

// Lays the sites out ten to a row: site 11 gets longitude -121.7495 and latitude 38.5005. The
// index is padded to six digits, giving ids from 3830000000 to 3830000011 for 12 sites, so key
// order is also creation order and tests can pick sites by their place among the keys. The caller
// does not delete the result; it belongs under the well folder of m_list.
CountingWellItem* TestXNWISPanes::Make(int count)
{
    auto* data = new ZNWISWellData;
    for (int i = 0; i < count; ++i) {
        const double longitude = -121.75 + 0.0005 * (i % 10), latitude = 38.5 + 0.0005 * (i / 10);
        NWISSite site = nwistest::Site(QStringLiteral("3830%1").arg(i, 6, 10, QLatin1Char('0')), QString(),
                                       latitude, longitude);
        // The map position is filled in before the insert below, because the collection stores a
        // copy of the site.
        nwistest::State::ToMap(longitude, latitude, &site.X, &site.Y);
        site.HomeX = site.X;
        site.HomeY = site.Y;
        data->Sites.insert(site.SiteID, site);
    }
    return new CountingWellItem(m_list->Folder(XObjectList::NWISWellFolderRow), data);
}

// Registers a factory for RecordingViewer and has the collection open its viewer through it. The
// factory must run within DisplayData(), since it writes to a local variable. If it is not called
// the result is null, which callers check first.
RecordingViewer* TestXNWISPanes::OpenViewer(XNWISItem* item)
{
    RecordingViewer* viewer = nullptr;
    XNWISItem::RegisteredViewer(0) = [&viewer](QWidget* parent, XNWISItem* owner, Qt::WindowFlags) {
        // The assignment both keeps the pointer for the test and hands the viewer to the
        // collection. The factory takes parent then owner, the constructor owner then parent.
        return viewer = new RecordingViewer(owner, parent);
    };
    item->DisplayData();
    return viewer;
}

void TestXNWISPanes::propertyPane_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QString>("latitudeShown");
    QTest::addColumn<QString>("longitudeShown");
    // Coordinates show six decimals: the seventh digit, 7, rounds 34.1234567 up to 34.123457, and
    // -118.5 is padded with zeros.
    QTest::newRow("seven decimals, a half") << 34.1234567 << -118.5 << "34.123457" << "-118.500000";
    // Rounding 0.9999996 at the sixth decimal carries through all the nines into the whole part.
    // Zero keeps its six decimals as well.
    QTest::newRow("rounded up across the point") << 0.9999996 << 0.0 << "1.000000" << "0.000000";
}

void TestXNWISPanes::propertyPane()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QString, latitudeShown);
    QFETCH(QString, longitudeShown);
    CountingWellItem* item = Make(3);
    ZNWISData* data = item->Collection();
    const QString id = data->Sites.firstKey();
    // Sites[id] gives a reference to the stored site, so these edits reach the collection. They
    // come before the pane is opened and the site picked.
    data->Sites[id].Latitude = latitude;
    data->Sites[id].Longitude = longitude;
    data->Sites[id].SiteName = QStringLiteral("DRY CREEK NR GALT CA");
    auto* pane = qobject_cast<XNWISPropertyTable*>(item->PropertyPane());
    QVERIFY(pane);
    // The header alone until the first pick.
    QCOMPARE(pane->rowCount(), 1);
    QCOMPARE(pane->item(0, 0)->text(), QStringLiteral("Site Data"));
    QCOMPARE(pane->horizontalHeaderItem(0)->text(), QStringLiteral("Property"));
    QCOMPARE(pane->horizontalHeaderItem(1)->text(), QStringLiteral("Value"));
    item->FeaturePicked(id, -1);
    QCOMPARE(pane->rowCount(), 5);
    const QStringList labels{"Site Data", "Name", "Site ID", "Latitude", "Longitude"};
    const QStringList values{"", "DRY CREEK NR GALT CA", id, latitudeShown, longitudeShown};
    for (int row = 0; row < 5; ++row) {
        QCOMPARE(pane->item(row, 0)->text(), labels[row]);
        // The header has no value to show, so a missing item in column 1 counts as empty text
        // here.
        QCOMPARE(pane->item(row, 1) ? pane->item(row, 1)->text() : QString(), values[row]);
        QVERIFY(!pane->isRowHidden(row));
    }
    QVERIFY(!pane->item(1, 1)->data(Qt::DecorationRole).value<QPixmap>().isNull());
    QCOMPARE(pane->item(0, 0)->background().color(), QColor(240, 240, 240));

    // The header folds rows 1 to 4; the next pick shows them folded.
    pane->CellClicked(0, 0);
    // The fold is kept in the collection's data, not just in the table's hidden rows, which is how
    // it can survive the refill by the next pick.
    QVERIFY(!data->PropertiesExpanded);
    for (int row = 1; row < 5; ++row)
        QVERIFY(pane->isRowHidden(row));
    item->FeaturePicked(data->Sites.lastKey(), -1);
    QCOMPARE(pane->item(2, 1)->text(), data->Sites.lastKey());
    for (int row = 1; row < 5; ++row)
        QVERIFY(pane->isRowHidden(row));
    pane->CellClicked(0, 0);
    QVERIFY(data->PropertiesExpanded);
    for (int row = 1; row < 5; ++row)
        QVERIFY(!pane->isRowHidden(row));
    pane->resize(320, 200);
    pane->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/nwis-property-pane.png"));
}

void TestXNWISPanes::propertyPaneLinkAndEmptyCells()
{
    CountingWellItem* item = Make(2);
    ZNWISData* data = item->Collection();
    XSettings::SetValue(QStringLiteral("NWIS/InventoryAddress"), QStringLiteral("https://inventory.example"));
    auto* pane = qobject_cast<XNWISPropertyTable*>(item->PropertyPane());
    QVERIFY(pane);
    const QString id = data->Sites.firstKey();
    // Fills the pane directly, without going through a pick on the map.
    pane->ShowSite(id);
    // Only the name cell opens the page.
    pane->CellClicked(1, 0);
    pane->CellClicked(2, 1);
    QVERIFY(m_state->urls.isEmpty());
    pane->CellClicked(1, 1);
    // Addresses to be opened are collected in m_state->urls. This one is the configured address,
    // the inventory path and the site's id, here 3830000000.
    QCOMPARE(m_state->urls,
             QList<QUrl>{QUrl("https://inventory.example/nwis/inventory/?agency_cd=USGS&site_no=" + id)});
    // A number that is not one is not sent.
    pane->item(2, 1)->setText(QStringLiteral("12 OR 1=1"));
    pane->CellClicked(1, 1);
    QCOMPARE(m_state->urls.size(), 1);

    // An id the collection lacks: the rows stay, their cells empty, and
    // clicks on them do nothing.
    pane->ShowSite(QStringLiteral("999"));
    QCOMPARE(pane->rowCount(), 5);
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 2; ++column)
            QVERIFY(!pane->item(row, column));
    // Remembered because a header click would normally flip it; with no items in the cells it has
    // to stay as it was.
    const bool expanded = data->PropertiesExpanded;
    pane->CellClicked(0, 0);
    pane->CellClicked(1, 1);
    QCOMPARE(data->PropertiesExpanded, expanded);
    QCOMPARE(m_state->urls.size(), 1);
}

void TestXNWISPanes::settingPaneRowsAndSections()
{
    // Twelve sites with three selected below, so the two counts cannot be mistaken for each other.
    CountingWellItem* item = Make(12);
    ZNWISData* data = item->Collection();
    auto* pane = qobject_cast<XNWISSettingTable*>(item->SettingPane());
    QVERIFY(pane);
    QCOMPARE(pane->rowCount(), 14);
    const QStringList labels{"General",
                             "Name",
                             "Label",
                             "Display Label",
                             "Opacity",
                             "Layer",
                             "On-map Legend",
                             "Visible",
                             "Opacity",
                             "Width",
                             "Reset Legend",
                             "Additional Information",
                             "Number of displayed sites",
                             "Number of selected sites"};
    for (int row = 0; row < 14; ++row) {
        QCOMPARE(pane->item(row, 0)->text(), labels[row]);
        QVERIFY(!pane->isRowHidden(row));
    }
    // The section headers stretch over both columns.
    for (int header : {0, 6, 11})
        QCOMPARE(pane->columnSpan(header, 0), 2);
    QCOMPARE(pane->item(1, 1)->text(), data->name);
    auto* label = qobject_cast<XComboBox*>(pane->cellWidget(2, 1));
    QVERIFY(label);
    QCOMPARE(label->count(), 3);
    QCOMPARE(label->currentIndex(), 1);
    QCOMPARE(qobject_cast<XSliderControl*>(pane->cellWidget(4, 1))->value(), 95.0f);
    QCOMPARE(qobject_cast<XSliderControl*>(pane->cellWidget(5, 1))->value(), 1000.0f);
    QVERIFY(qobject_cast<XPushButton*>(pane->cellWidget(10, 1)));

    // The counts after a selection, and with the class switched off.
    for (const QString& id : data->Sites.keys().mid(0, 3))
        item->SelectFeature(id);
    QCOMPARE(pane->item(12, 1)->text(), QStringLiteral("12"));
    QCOMPARE(pane->item(13, 1)->text(), QStringLiteral("3"));
    // The selected count covers displayed sites alone: it falls to 0 with the class off, yet the
    // selection is kept, as the return to 3 after checking the entry again shows.
    item->child(0)->setCheckState(0, Qt::Unchecked);
    QCOMPARE(pane->item(12, 1)->text(), QStringLiteral("0"));
    QCOMPARE(pane->item(13, 1)->text(), QStringLiteral("0"));
    item->child(0)->setCheckState(0, Qt::Checked);
    QCOMPARE(pane->item(13, 1)->text(), QStringLiteral("3"));

    // General folds rows 1 to 5.
    pane->CellClicked(0, 0);
    QVERIFY(!data->GeneralExpanded);
    for (int row = 1; row <= 5; ++row)
        QVERIFY(pane->isRowHidden(row));
    // Row 7 lies in the next section and must not fold with General.
    QVERIFY(!pane->isRowHidden(7));
    pane->CellClicked(0, 0);
    QVERIFY(!pane->isRowHidden(3));
    // "Additional Information" does nothing of its own.
    pane->CellClicked(11, 0);
    QVERIFY(!pane->isRowHidden(12));
    QVERIFY(data->sectionState16);
    // "On-map Legend" folds rows 7 to 13, the other header with them.
    pane->CellClicked(6, 0);
    QVERIFY(!data->legendSectionExpanded);
    for (int row = 7; row <= 13; ++row)
        QVERIFY2(pane->isRowHidden(row), qPrintable(QString::number(row)));
    QVERIFY(!pane->isRowHidden(6));
    pane->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/nwis-setting-pane-folded.png"));
    pane->CellClicked(6, 0);
    for (int row = 7; row <= 13; ++row)
        QVERIFY(!pane->isRowHidden(row));
    // A click on a value cell does nothing.
    pane->CellClicked(6, 1);
    QVERIFY(!pane->isRowHidden(7));
    pane->resize(320, 420);
    pane->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/nwis-setting-pane.png"));
}

void TestXNWISPanes::settingPaneName()
{
    CountingWellItem* item = Make(2);
    ZNWISData* data = item->Collection();
    // Opened before the rename, so the last check can see an open window's title follow the new
    // name.
    RecordingViewer* viewer = OpenViewer(item);
    QVERIFY(viewer);
    auto* pane = qobject_cast<XNWISSettingTable*>(item->SettingPane());
    QVERIFY(pane);
    QSignalSpy renamed(pane, &XSiteSettingTable::NameChanged);
    const QString old = data->name;
    {
        // The capture lasts for this block, which covers the rejected name; the accepted one below
        // is set outside it.
        qmxtest::MessageCapture messages;
        pane->item(1, 1)->setText(QStringLiteral("   "));
        // Exactly one message: putting the old name back also changes the cell, and that must
        // neither warn again nor emit NameChanged.
        QCOMPARE(messages.Texts(), QStringList{QStringLiteral("The name of the object may not be blank.\n\n")});
        QCOMPARE(pane->item(1, 1)->text(), old);
        QCOMPARE(data->name, old);
        QCOMPARE(renamed.count(), 0);
    }
    // Spaces matter just for the blank test. An accepted name keeps its leading and trailing ones
    // in the data, the tree and the title.
    pane->item(1, 1)->setText(QStringLiteral("  Delta wells "));
    QCOMPARE(data->name, QStringLiteral("  Delta wells "));
    QCOMPARE(item->text(0), QStringLiteral("  Delta wells "));
    QCOMPARE(renamed.count(), 1);
    QCOMPARE(renamed.at(0).at(0).toString(), old);
    QCOMPARE(renamed.at(0).at(1).toString(), QStringLiteral("  Delta wells "));
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Groundwater Level Time Series [  Delta wells ]"));
}

void TestXNWISPanes::settingPaneEditorsAndLegend()
{
    CountingWellItem* item = Make(2);
    ZNWISData* data = item->Collection();
    auto* pane = qobject_cast<XNWISSettingTable*>(item->SettingPane());
    QVERIFY(pane);
    // The label entry already current: no redraw; another: one.
    auto* label = qobject_cast<XComboBox*>(pane->cellWidget(2, 1));
    int rebuilds = item->rebuilds;
    // Emits the editor's signal by hand with its row and column, as if the user had chosen entry
    // 1, which is already current.
    emit label->cellChanged(2, 1);
    QCOMPARE(item->rebuilds, rebuilds);
    // No signal is emitted by hand here: changing the index is itself enough to store the field
    // and redraw.
    label->setCurrentIndex(2);
    QCOMPARE(data->LabelField, 2);
    QCOMPARE(item->rebuilds, rebuilds + 1);
    auto* mode = qobject_cast<XComboBox*>(pane->cellWidget(3, 1));
    rebuilds = item->rebuilds;
    mode->setCurrentIndex(3);
    QCOMPARE(data->LabelMode, 3);
    QCOMPARE(item->rebuilds, rebuilds + 1);
    // Opacity and layer redraw on every release.
    auto* opacity = qobject_cast<XSliderControl*>(pane->cellWidget(4, 1));
    opacity->setValue(40);
    // Read after setValue(), so the one redraw expected below belongs to the release signal alone.
    rebuilds = item->rebuilds;
    emit opacity->cellChanged(4, 1);
    QCOMPARE(data->opacity, 40.0);
    QCOMPARE(item->rebuilds, rebuilds + 1);
    auto* layer = qobject_cast<XSliderControl*>(pane->cellWidget(5, 1));
    layer->setValue(1500);
    emit layer->cellChanged(5, 1);
    QCOMPARE(data->Layer, 1500);

    // The legend's width scales its box; Reset puts everything back.
    LogoData& legend = data->legend;
    QCOMPARE(legend.width, 20);
    const double height = legend.size.y;
    const double width = legend.size.x;
    auto* legendWidth = qobject_cast<XSliderControl*>(pane->cellWidget(9, 1));
    legendWidth->setValue(40);
    emit legendWidth->cellChanged(9, 1);
    QCOMPARE(legend.width, 40);
    // The box width is scaled by new width over old, 40 / 20 = 2, and the height is left alone.
    QCOMPARE(legend.size.x, 2 * width);
    QCOMPARE(legend.size.y, height);
    auto* legendOpacity = qobject_cast<XSliderControl*>(pane->cellWidget(8, 1));
    legendOpacity->setValue(30);
    emit legendOpacity->cellChanged(8, 1);
    QCOMPARE(legend.opacity, 30.0);
    // Moves the legend so that Reset has a position to restore, besides the opacity of 30 and the
    // width of 40 set above.
    legend.position = ZPoint2D(300, 20);
    emit qobject_cast<XPushButton*>(pane->cellWidget(10, 1))->cellChanged(10, 1);
    // Reset has to bring the sliders back along with the legend, or the pane would show values the
    // legend no longer has.
    QCOMPARE(legendOpacity->value(), 85.0f);
    QCOMPARE(legendWidth->value(), 20.0f);
    QCOMPARE(legend.width, 20);
    QCOMPARE(legend.opacity, 85.0);
    QCOMPARE(legend.size.x, 200.0);
    QCOMPARE(legend.size.y, 200.0);
    QCOMPARE(legend.position.x, 6.0);
    QCOMPARE(legend.position.y, 50.0);
    // A stored width of 0 keeps the box as it is.
    legend.width = 0;
    legendWidth->setValue(30);
    emit legendWidth->cellChanged(9, 1);
    QCOMPARE(legend.width, 30);
    QCOMPARE(legend.size.x, 200.0);
}

void TestXNWISPanes::legendEntry()
{
    CountingWellItem* item = Make(6);
    ZNWISData* data = item->Collection();
    QCOMPARE(item->childCount(), 1);
    auto* entry = dynamic_cast<XNWISSymbolCheckListItem*>(item->child(0));
    QVERIFY(entry);
    QCOMPARE(entry->TypeId(), 125);
    QCOMPARE(entry->ClassIndex(), 0);
    QCOMPARE(entry->text(0), QStringLiteral("Wells"));
    // Skips the first site and the last two, so the comparisons with the viewer's lists would show
    // up unselected sites being passed along.
    const QStringList chosen = data->Sites.keys().mid(1, 3);
    for (const QString& id : chosen)
        item->SelectFeature(id);
    RecordingViewer* viewer = OpenViewer(item);
    QVERIFY(viewer);
    // Opening the viewer may already have handed it the current selection; clearing leaves just
    // what the legend switch adds.
    viewer->added.clear();
    // Off: the class's sites hidden, its selected ones out of the viewer,
    // still selected.
    int rebuilds = item->rebuilds;
    entry->setCheckState(0, Qt::Unchecked);
    QCOMPARE(viewer->removed, chosen);
    // The default is true, so a class without an entry would read as visible; this passes only if
    // false was really stored.
    QCOMPARE(data->LegendVisibility.value(0, true), false);
    QCOMPARE(data->ShownCount(), 0);
    for (const QString& id : chosen)
        QVERIFY(data->Sites.value(id).Selected);
    // Asks for at least one redraw, without fixing how many a switch takes.
    QVERIFY(item->rebuilds > rebuilds);
    // On again: they come back.
    entry->setCheckState(0, Qt::Checked);
    QCOMPARE(viewer->added, chosen);
    QCOMPARE(data->ShownCount(), 6);
    QCOMPARE(data->SelectedCount(), 3);
    // Hide and show all change the class without the viewer.
    viewer->added.clear();
    viewer->removed.clear();
    // Calls the slot by name through the meta-object, and the check fails if there is no such
    // slot. With sender and receiver in one thread it runs at once, so the results can be read on
    // the next line.
    QVERIFY(QMetaObject::invokeMethod(item, "hideAllItems"));
    QCOMPARE(entry->checkState(0), Qt::Unchecked);
    QCOMPARE(data->ShownCount(), 0);
    QVERIFY(QMetaObject::invokeMethod(item, "showAllItems"));
    QCOMPARE(entry->checkState(0), Qt::Checked);
    QCOMPARE(data->ShownCount(), 6);
    // Three sites are still selected, so switching the entry itself would have filled both lists;
    // these two slots must leave the viewer's sites alone.
    QVERIFY(viewer->added.isEmpty());
    QVERIFY(viewer->removed.isEmpty());
    QCOMPARE(data->SelectedCount(), 3);
}

// The test runs under CanvasApplication, so the surface format is prepared before the application
// and the canvas exist.
QMX_TEST_MAIN_IMPL(TestXNWISPanes, CanvasApplication, true)
#include "tst_xnwispanes.moc"
