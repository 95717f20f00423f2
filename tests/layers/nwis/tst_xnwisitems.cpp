// The NWIS collections in the object tree, against the NWIS stand-in and on
// a canvas under Xvfb: a new collection through its folder's Add and the
// site search, named among its siblings and drawn; an area without sites and
// a cancelled search; the menus with their enabling; the document round trip
// through the folders' keys, sending nothing; the time-series command with
// its viewer and the map's pick of another layer.
#include "nwisfixture.h"
#include "nwisstandin.h"
#include "qmxtest.h"
#include "qmxwebfixture.h"

#include "data/xsettings.h"
#include "data/xutility.h"
#include "layers/nwis/nwisdialog.h"
#include "layers/nwis/nwisshapefileexport.h"
#include "layers/nwis/nwissitesearch.h"
#include "layers/nwis/vnwis.h"
#include "data/zpolygon2d.h"
#include "layers/common/xsiteselection.h"
#include "layers/nwis/xnwisstationfolder.h"
#include "layers/nwis/xnwisstationitem.h"
#include "layers/nwis/xnwisviewer.h"
#include "layers/nwis/xnwiswellfolder.h"
#include "layers/nwis/xnwiswellitem.h"
#include "layers/nwis/znwisstationdata.h"
#include "layers/nwis/znwiswelldata.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <QTemporaryDir>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <vtkCamera.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

class CanvasApplication : public QApplication
{
public:
    // The comma operator runs PrepareSurfaceFormat first and then yields argc as the same lvalue,
    // which QApplication takes by reference. The surface format is thus set up before the
    // application object exists; a call in the constructor's body would come too late for that.
    CanvasApplication(int& argc, char** argv) : QApplication((XCanvas3D::PrepareSurfaceFormat(), argc), argv) {}
};

// Puts itself in as the current tree state for as long as it lives and collects the run-time log,
// so that a test can check which command wrote which entry. Install hands back the state it
// replaces, and the destructor puts that one in again; nested instances therefore have to go in
// reverse order of their making.
class RecordingTreeState : public XTreeState
{
public:
    RecordingTreeState() { m_previous = XTreeState::Install(this); }
    ~RecordingTreeState() override { XTreeState::Install(m_previous); }
    void WriteRunTimeLog(const QString& message) override { log << message; }
    QStringList log;

private:
    XTreeState* m_previous = nullptr;
};

// A viewer that records what the collection asks of it.
class RecordingViewer : public XNWISViewer
{
    Q_OBJECT
public:
    // The viewer is the context object of the connection, so the lambda stops with the viewer even
    // while the collection lives on. Each announced pick is appended, repeats included, which lets
    // viewerSteps see that the same site is announced a second time.
    RecordingViewer(XNWISItem* owner, QWidget* parent) : XNWISViewer(owner, parent)
    {
        connect(owner, &XNWISItem::FeaturePickedSignal, this,
                [this](const QString& id, int) { picks << id; });
    }
    void RequestAll() override { ++requests; }
    void PopulateControlTable() override { ++populated; }
    // Like the viewers, it lists a site once however often it is given.
    void AddSites(QStringList ids) override
    {
        // The raw request goes to added and calls, the resulting table to rows. With a site listed
        // and given again, calls shows it twice and rows holds it once.
        added << ids;
        calls << "AddSites " + ids.join(',');
        for (const QString& id : qAsConst(ids))
            if (!rows.contains(id))
                rows << id;
    }
    // Recorded under its own name, apart from RemoveSitesFromView, because the tests tell the two
    // apart: DeselectAll and the removal of sites are expected here, the deselecting box there.
    // The ids in removed are a flat list across calls, so a test on it sees every id since the
    // viewer was made.
    bool RemoveSites(QStringList ids) override
    {
        removed << ids;
        calls << "RemoveSites " + ids.join(',');
        for (const QString& id : qAsConst(ids))
            rows.removeAll(id);
        return true;
    }
    // Answers false for a site that has a row already and leaves rows as it is; the call is
    // recorded in both cases.
    bool AddSiteRow(QString id) override
    {
        calls << "AddSiteRow " + id;
        if (rows.contains(id))
            return false;
        rows << id;
        return true;
    }
    bool RemoveSiteRow(QString id) override
    {
        calls << "RemoveSiteRow " + id;
        return rows.removeAll(id) > 0;
    }
    // No curve is made, so the collection gets null back. viewerSteps still expects
    // RescaleAndReplot after this call, which means that selecting a site has to carry on without
    // a curve.
    XPlotCurve* AddCurves(QString id) override
    {
        calls << "AddCurves " + id;
        return nullptr;
    }
    void RemoveCurves(QString id) override { calls << "RemoveCurves " + id; }
    void Rescale() override { calls << QStringLiteral("Rescale"); }
    void Replot() override { calls << QStringLiteral("Replot"); }
    void RescaleAndReplot() override { calls << QStringLiteral("RescaleAndReplot"); }
    void RescaleAndRefresh() override { calls << QStringLiteral("RescaleAndRefresh"); }
    void RemoveSitesFromView(QStringList ids) override
    {
        calls << "RemoveSitesFromView " + ids.join(',');
        for (const QString& id : qAsConst(ids))
            rows.removeAll(id);
    }
    int requests = 0;
    int populated = 0;
    // calls keeps the order of the steps across the methods that write to it, each entry being the
    // method's name and its ids joined by commas. RequestAll, PopulateControlTable and the picks
    // are kept in their own members and do not show up in it.
    QStringList picks, added, removed, calls, rows;

signals:
    // Emitted by hand in timeSeriesCommand to play the closing of the window; the collection is
    // expected to drop and delete the viewer in answer.
    void dialogClosed();
};

// Flattens a menu to one text per entry so that a single comparison covers wording, order,
// separators and enabling. An enabled "Modify...", a separator and a disabled "Remove Item" give
// "Modify...", "-", "Remove Item (off)". Shortcuts are not part of the text and are checked apart.
QStringList EntryTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-")
                                        : action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)")));
    return texts;
}

} // namespace

class TestXNWISItems : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void namesAmongSiblings_data();
    void namesAmongSiblings();
    void emptyAreaAndCancel_data();
    void emptyAreaAndCancel();
    void menusByState_data();
    void menusByState();
    void documentRoundTrip();
    void timeSeriesCommand();
    void modifyAndAttributeTable();
    void radiusAndAreaSelection();
    void shapefile();
    void selectionCap_data();
    void selectionCap();
    void switchedOffClass();
    void edgesAndExactRadius();
    void radiusAroundTheMouse();
    void centreWithoutPosition_data();
    void centreWithoutPosition();
    void viewerSteps();
    void removal();
    void zoomBoxes();
    void shapefileTextsAndNames();

private:
    // A collection made in code, under its folder and drawn: outside sites
    // in a block to the west (the first selected of them selected), then
    // inside sites in a block 26 km east; sites 50 m apart, numbers
    // "1…" west and "2…" east.
    XNWISItem* Make(bool wells, int outside, int selected, int inside);
    // The map box of the inside sites.
    static void InsideBox(ZNWISData* data, double* x0, double* x1, double* y0, double* y1);
    // The open viewer of a collection, made through its time-series command.
    RecordingViewer* OpenViewer(XNWISItem* item);

    // The folder of the kind in the current object list; null when the row holds another class.
    // The pointer is valid until cleanup drops the list.
    XNWISCollectionFolder* Folder(bool wells) const;
    QList<XNWISItem*> Collections(bool wells) const;
    // A collection through the folder's Add, the search for the current
    // view and all its sites displayed (or Cancel); null when none was
    // added.
    XNWISItem* Add(bool wells, bool accept = true);

    std::unique_ptr<qmxtest::WebFixture> m_web;
    std::unique_ptr<NWISStandIn> m_nwis;
    std::unique_ptr<XCanvas3D> m_canvas;
    std::unique_ptr<nwistest::State> m_state;
    std::unique_ptr<RecordingTreeState> m_tree;
    std::unique_ptr<XObjectList> m_list;
};

void TestXNWISItems::initTestCase()
{
    m_web = std::make_unique<qmxtest::WebFixture>();
    QVERIFY(m_web->Listening());
    m_nwis = std::make_unique<NWISStandIn>(m_web->Server());
    XSettings::SetValue(QStringLiteral("NWIS/WaterServicesAddress"), m_web->Address());
    XNWISWellFolder::Register();
    XNWISStationFolder::Register();
    m_canvas = std::make_unique<XCanvas3D>();
    m_canvas->resize(640, 480);
    m_canvas->show();
    // A failed QVERIFY leaves only the function it stands in. The window has to be on screen
    // before the first rendering, and the view scale is updated after it, since zoomBoxes and the
    // mouse test work with the renderer and its camera.
    QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get(), 30000));
    m_canvas->GetRenderWindow()->Render();
    XMapState::Get()->UpdateViewScale();
}

// Runs before each test function and each data row. The tree state is installed before the list is
// built, so whatever the list and its items log goes to the recorder from the start.
void TestXNWISItems::init()
{
    m_state = std::make_unique<nwistest::State>();
    m_tree = std::make_unique<RecordingTreeState>();
    m_list = std::make_unique<XObjectList>();
    // Folder gives null when a row is missing or of another class; checking here keeps the two
    // calls below from going through a null pointer. Both folders start checked along with their
    // ancestors, so that collections made under them are drawn.
    QVERIFY(Folder(true) && Folder(false));
    Folder(true)->CheckWithAncestors(true);
    Folder(false)->CheckWithAncestors(true);
}

// Runs after a failed test too, so it can rely on nothing the test would have tidied up at its
// end. The list goes before the tree state and the settings state, the reverse of init, because
// its items may still use both while they are destroyed.
void TestXNWISItems::cleanup()
{
    qmxtest::DisarmWhenShown();
    // The registered factories capture a local variable of the test or of OpenViewer by reference.
    // They are cleared so that the next test cannot call one whose variable is gone; index 0 is
    // the wells' factory, 1 the stations'.
    XNWISItem::RegisteredViewer(0) = nullptr;
    XNWISItem::RegisteredViewer(1) = nullptr;
    m_list.reset();
    m_tree.reset();
    m_state.reset();
    // The map state outlives the object list. Its owner pointer may refer to the layer of a
    // collection just destroyed, and would otherwise be compared with the layers of the next test.
    XMapState::Get()->pickedOwner = nullptr;
    XMapState::Get()->pickedFeatureID.clear();
}

void TestXNWISItems::cleanupTestCase()
{
    m_canvas.reset();
    m_nwis.reset();
    m_web.reset();
}

XNWISCollectionFolder* TestXNWISItems::Folder(bool wells) const
{
    // The cast to the concrete folder class makes a wrong row show up as null instead of as a
    // folder of the other kind. The static_cast to the common base is there for the conditional
    // operator, whose two branches need one type.
    XFolder* folder = m_list->Folder(wells ? XObjectList::NWISWellFolderRow : XObjectList::NWISStationFolderRow);
    return wells ? static_cast<XNWISCollectionFolder*>(qobject_cast<XNWISWellFolder*>(folder))
                 : qobject_cast<XNWISStationFolder*>(folder);
}

QList<XNWISItem*> TestXNWISItems::Collections(bool wells) const
{
    return Folder(wells)->Collections();
}

// Plays the user: a callback is armed, then AddXItem opens the dialog and does not return before
// the callback has closed it. The callback runs inside that call, so its results are there when
// the count is compared. Null means that no dialog came up or that the folder did not grow.
XNWISItem* TestXNWISItems::Add(bool wells, bool accept)
{
    const int before = Collections(wells).size();
    bool answered = false;
    // The callback holds references to this function's locals. The DisarmWhenShown after AddXItem
    // keeps it from firing later, when no dialog came up and those locals are gone.
    qmxtest::WhenShown<NWISDialog>([&](NWISDialog* dialog) {
        answered = true;
        // With the automatic filter off, changing the area box and the combo does not count on a
        // search of its own; the click on Apply below is the one that starts it.
        dialog->cbAutoApplyFilters->setChecked(false);
        dialog->cbArea->setChecked(true);
        dialog->comboArea->setCurrentIndex(dialog->comboArea->findText(QStringLiteral("Current View")));
        dialog->pbApplyFilters->click();
        // When the search has not ended after 30 s, no site is added but the dialog is still
        // closed by the line below. Leaving it open would keep AddXItem, and with it the whole
        // run, waiting.
        if (QTest::qWaitFor([dialog] { return !dialog->search->Running(); }, 30000))
            dialog->pbAddAll->click();
        (accept ? dialog->pbOK : dialog->pbCancel)->click();
    });
    Folder(wells)->AddXItem();
    qmxtest::DisarmWhenShown();
    if (!answered)
        return nullptr;
    // The list is read again after the add, as the one counted before is a copy. The new
    // collection is taken to be the last child, which holds as long as the folder appends.
    const QList<XNWISItem*> items = Collections(wells);
    return items.size() > before ? items.last() : nullptr;
}

void TestXNWISItems::namesAmongSiblings_data()
{
    QTest::addColumn<bool>("wells");
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("typeId");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("legend");
    QTest::newRow("wells") << true << "Collection" << 126 << "XNWISWellFolder::AddXItem" << "Wells";
    // The station base name ends in a blank: two blanks before "#".
    QTest::newRow("stations") << false << "Collection " << 127 << "XNWISStationFolder::AddXItem" << "Stations";
}

void TestXNWISItems::namesAmongSiblings()
{
    QFETCH(bool, wells);
    QFETCH(QString, base);
    QFETCH(int, typeId);
    QFETCH(QString, log);
    QFETCH(QString, legend);
    qmxtest::MessageCapture messages;
    // Both kinds of folder answer the same type id, 3013, so only the key tells them apart.
    // documentRoundTrip finds the folder for a saved collection by this key.
    XNWISCollectionFolder* folder = Folder(wells);
    QCOMPARE(folder->TypeId(), 3013);
    QCOMPARE(folder->Key(), wells ? QStringLiteral("NWISWELL") : QStringLiteral("NWISSWSTATION"));
    // A collapsed, unchecked folder is checked and opened by the add.
    folder->setExpanded(false);
    folder->SetChecked(false, true);
    XNWISItem* first = Add(wells);
    QVERIFY(first);
    QCOMPARE(first->text(0), base + QStringLiteral(" #1"));
    QCOMPARE(first->Collection()->name, base + QStringLiteral(" #1"));
    QCOMPARE(first->TypeId(), typeId);
    // SiteKind is also the index into the registered viewers: 0 for wells, 1 for stations.
    QCOMPARE(first->Collection()->SiteKind, wells ? 0 : 1);
    QVERIFY(!first->Collection()->Sites.isEmpty());
    // ShownCount leaves out sites whose legend class is off, so equality says that a new
    // collection starts with all of its sites shown.
    QCOMPARE(first->Collection()->ShownCount(), first->Collection()->Sites.size());
    QVERIFY(first->IsChecked());
    QVERIFY(folder->IsChecked());
    QVERIFY(folder->isExpanded());
    // The expanded state is kept per kind. The second check makes sure that opening one folder
    // does not mark the other one as open.
    QVERIFY(m_state->FolderExpanded(wells));
    QVERIFY(!m_state->FolderExpanded(!wells));
    QCOMPARE(m_list->currentItem(), static_cast<QTreeWidgetItem*>(first));
    // Compares the whole log, so the add has to write exactly one entry, and one naming the folder
    // class of this kind.
    QCOMPARE(m_tree->log, QStringList{log});
    QVERIFY(first->SiteVisual());
    QVERIFY(first->Collection()->addedToMap);
    QCOMPARE(first->childCount(), 1);
    QCOMPARE(first->child(0)->text(0), legend);
    QVERIFY(messages.Messages().isEmpty());
    XNWISItem* second = Add(wells);
    QVERIFY(second);
    QCOMPARE(second->text(0), base + QStringLiteral(" #2"));
    XNWISItem* third = Add(wells);
    QVERIFY(third);
    QCOMPARE(third->text(0), base + QStringLiteral(" #3"));
    // Only #2 left: the count with the new one is 2, taken, so #3.
    delete first;
    delete third;
    // The name starts from the count with the new item, not from the lowest free number: #1 is
    // free here and stays unused. The count goes up from 2 until no sibling holds the name, which
    // gives #3.
    XNWISItem* again = Add(wells);
    QVERIFY(again);
    QCOMPARE(again->text(0), base + QStringLiteral(" #3"));
    // The adds of one kind must not reach the other kind's folder.
    QVERIFY(Collections(!wells).isEmpty());
}

void TestXNWISItems::emptyAreaAndCancel_data()
{
    QTest::addColumn<bool>("wells");
    QTest::newRow("wells") << true;
    QTest::newRow("stations") << false;
}

void TestXNWISItems::emptyAreaAndCancel()
{
    QFETCH(bool, wells);
    qmxtest::MessageCapture messages;
    // Cancel: nothing added, nothing said.
    QVERIFY(!Add(wells, false));
    QCOMPARE(Folder(wells)->childCount(), 0);
    QVERIFY(messages.Messages().isEmpty());
    // A view over the ocean holds no site: the user is told, the empty
    // layer stays.
    m_state->west = -140.5;
    m_state->east = -140.0;
    m_state->south = 30.0;
    m_state->north = 30.5;
    // The dialog searches "Current View", whose edges are the four values above, a box of half a
    // degree each way. Unlike the cancelled case, Add returns an item here, because the collection
    // is created even though the search found nothing.
    XNWISItem* empty = Add(wells);
    QVERIFY(empty);
    QVERIFY(empty->IsValid());
    QVERIFY(empty->Collection()->Sites.isEmpty());
    QCOMPARE(empty->text(0), wells ? QStringLiteral("Collection #1") : QStringLiteral("Collection  #1"));
    // The list comparison also fixes the number of messages: the empty area is reported once.
    QCOMPARE(messages.Texts(), QStringList{XNWISItem::EmptyAreaText()});
}

void TestXNWISItems::menusByState_data()
{
    QTest::addColumn<bool>("wells");
    QTest::addColumn<QString>("one");
    QTest::addColumn<QString>("many");
    QTest::addColumn<QString>("series");
    QTest::newRow("wells") << true << "Well" << "Wells" << "Groundwater Level Time Series";
    QTest::newRow("stations") << false << "Station" << "Stations" << "Stream Flow Time Series";
}

void TestXNWISItems::menusByState()
{
    QFETCH(bool, wells);
    QFETCH(QString, one);
    QFETCH(QString, many);
    QFETCH(QString, series);
    XNWISItem* item = Add(wells);
    QVERIFY(item);
    ZNWISData* data = item->Collection();
    const QString site = data->Sites.firstKey();
    // Builds a new menu on each call, so each check sees the enabling for the state at that
    // moment. The temporary pointer deletes the menu at the end of the expression, after
    // EntryTexts has copied the texts out.
    const auto itemMenu = [&] { return EntryTexts(std::unique_ptr<QMenu>(item->BuildContextMenu()).get()); };
    QCOMPARE(itemMenu(), (QStringList{"Open Attribute Table", "Export " + one + " Data",
                                      "Export " + many + " to Shapefile", "-", "Zoom to All " + many,
                                      "Zoom to Selected " + many + " (off)", "-", "Modify...", "-", "Remove Item", "-"}));
    // Set on the data itself, with no command of the item involved. The next menu must pick it up,
    // as the enabling is worked out from the selected count when the menu is built.
    data->SetFeatureSelected(site, true);
    QVERIFY(itemMenu().contains("Zoom to Selected " + many));
    // The legend class switched off: the selected count reads 0.
    item->child(0)->setCheckState(0, Qt::Unchecked);
    QVERIFY(itemMenu().contains("Zoom to Selected " + many + " (off)"));
    // With no site shown there is nothing to offer, and null is returned instead of a menu of
    // disabled entries.
    QVERIFY(!item->BuildSelectionMenu());
    item->child(0)->setCheckState(0, Qt::Checked);
    // Unchecked: the commands over the map are off.
    item->SetChecked(false, true);
    QVERIFY(itemMenu().contains(QStringLiteral("Open Attribute Table (off)")));
    QVERIFY(itemMenu().contains("Zoom to All " + many + " (off)"));
    item->SetChecked(true, true);

    // An id of blanks only counts as no site, so no menu is built. Callers have to expect null.
    QVERIFY(!item->BuildFeatureMenu(QStringLiteral("  ")));
    std::unique_ptr<QMenu> feature(item->BuildFeatureMenu(site));
    QVERIFY(feature);
    QCOMPARE(item->TargetSiteId(), site);
    // The site is still selected from above, hence "Select" is off and "Deselect" on. The entries
    // are reached by index further down, so a change of their order here has to be followed there.
    QCOMPARE(EntryTexts(feature.get()),
             (QStringList{"Select " + one + " (off)", "Deselect " + one, "Remove " + one + " from Display", "-",
                          "Select " + many + " within Radius", "Select All " + many, "Deselect All " + many,
                          "Remove Selected " + many + " from Display", "-", series}));
    QCOMPARE(feature->actions().at(0)->shortcut(), QKeySequence(QStringLiteral("S")));
    QCOMPARE(feature->actions().at(1)->shortcut(), QKeySequence(QStringLiteral("V")));
    QCOMPARE(feature->actions().at(2)->shortcut(), QKeySequence(QStringLiteral("R")));
    // Deselect through the menu's entry.
    feature->actions().at(1)->trigger();
    QVERIFY(!data->IsFeatureSelected(site));
    std::unique_ptr<QMenu> selection(item->BuildSelectionMenu());
    QVERIFY(selection);
    // After the deselection no site is selected, which turns off the two entries that act on the
    // selection. This menu lacks the single-site entries, so "Select All" is at index 1 here and
    // at index 5 in the site's menu.
    QCOMPARE(EntryTexts(selection.get()),
             (QStringList{"Select " + many + " within Radius", "Select All " + many, "Deselect All " + many + " (off)",
                          "-", "Remove Selected " + many + " from Display (off)"}));
    // Select All takes every shown site.
    selection->actions().at(1)->trigger();
    QCOMPARE(data->SelectedCount(), data->Sites.size());
}

// Saves one collection of each kind, deletes both, reads them back through their folders and
// compares. The values changed before writing differ from a new collection's, so a field left out
// of the record would show.
void TestXNWISItems::documentRoundTrip()
{
    XNWISItem* well = Add(true);
    XNWISItem* station = Add(false);
    QVERIFY(well && station);
    well->Collection()->LabelField = 2;
    well->Collection()->LabelMode = 2;
    // The selection is kept while the class is switched off: after the restore the site must still
    // have its flag although ShownCount is 0.
    station->Collection()->Sites.first().Selected = true;
    station->child(0)->setCheckState(0, Qt::Unchecked);
    QByteArray records[2];
    for (int i = 0; i < 2; ++i) {
        QDataStream out(&records[i], QIODevice::WriteOnly);
        (i == 0 ? well : station)->Collection()->Write(out);
    }
    // Keys and guid are copied out before the deletes, since the collections are not to be used
    // after them.
    const QStringList wellSites = well->Collection()->Sites.keys();
    const QStringList stationSites = station->Collection()->Sites.keys();
    const QString wellGuid = well->Collection()->guid;
    delete well;
    delete station;
    // Taken after the searches of the two adds, so that the comparison below covers the restoring
    // alone.
    const int requests = m_web->Requests().size();
    // The folder expanded: the restored collection becomes current.
    Folder(true)->setExpanded(true);
    Folder(false)->setExpanded(false);
    for (int i = 0; i < 2; ++i) {
        // The key is the first thing in a record. It has to be read off the stream before
        // CreateItemFromStream, which goes on from the position behind it; the caller picks the
        // folder by the key.
        QDataStream in(records[i]);
        QString key;
        in >> key;
        QCOMPARE(m_list->FolderForKey(key), static_cast<XFolder*>(Folder(i == 0)));
        Folder(i == 0)->CreateItemFromStream(in);
    }
    QCOMPARE(m_web->Requests().size(), requests);
    // value(0) gives null for an empty list, where first() would assert, so a failed restore ends
    // in the QVERIFY below.
    XNWISItem* wellBack = Collections(true).value(0);
    XNWISItem* stationBack = Collections(false).value(0);
    QVERIFY(wellBack && stationBack);
    QVERIFY(qobject_cast<XNWISWellItem*>(wellBack));
    QVERIFY(qobject_cast<XNWISStationItem*>(stationBack));
    QCOMPARE(wellBack->text(0), QStringLiteral("Collection #1"));
    QCOMPARE(stationBack->text(0), QStringLiteral("Collection  #1"));
    QCOMPARE(wellBack->ObjectId(), wellGuid);
    // The stations were restored second but into a closed folder, so the current item must still
    // be the well collection.
    QCOMPARE(m_list->currentItem(), static_cast<QTreeWidgetItem*>(wellBack));
    QCOMPARE(wellBack->Collection()->Sites.keys(), wellSites);
    QCOMPARE(stationBack->Collection()->Sites.keys(), stationSites);
    QCOMPARE(wellBack->Collection()->LabelField, 2);
    QCOMPARE(wellBack->Collection()->LabelMode, 2);
    QVERIFY(stationBack->Collection()->Sites.first().Selected);
    QCOMPARE(stationBack->Collection()->LegendVisibility.value(0), false);
    QCOMPARE(stationBack->child(0)->checkState(0), Qt::Unchecked);
    QCOMPARE(stationBack->Collection()->ShownCount(), 0);
    QCOMPARE(wellBack->child(0)->checkState(0), Qt::Checked);
    QVERIFY(wellBack->SiteVisual());
}

// Follows the viewer through its life: no factory, creation, second command, hiding with the
// layer, closing. RegisteredViewer(0) is process-wide and is put back by cleanup.
void TestXNWISItems::timeSeriesCommand()
{
    XNWISItem* item = Add(true);
    QVERIFY(item);
    ZNWISData* data = item->Collection();
    const QString site = data->Sites.firstKey();
    // No viewer registered: the command does nothing.
    item->DisplayData();
    QVERIFY(!item->ViewerWindow());
    QVERIFY(!m_tree->log.contains(QStringLiteral("XNWISWellItem::DisplayData")));

    RecordingViewer* made = nullptr;
    // Stores the viewer in a local captured by reference, so this factory may only be called while
    // the test runs.
    XNWISItem::RegisteredViewer(0) = [&made](QWidget* parent, XNWISItem* owner, Qt::WindowFlags flags) {
        made = new RecordingViewer(owner, parent);
        made->setWindowFlags(flags);
        return made;
    };
    // A pick held by another layer is not this collection's.
    VNWIS other(nullptr, data);
    XMapState::Get()->pickedOwner = &other;
    XMapState::Get()->pickedFeatureID = site;
    item->DisplayData();
    QVERIFY(made);
    QCOMPARE(item->ViewerWindow(), static_cast<QWidget*>(made));
    QCOMPARE(made->windowTitle(), QStringLiteral("Groundwater Level Time Series [Collection #1]"));
    QVERIFY(made->isVisible());
    QCOMPARE(made->requests, 1);
    QCOMPARE(made->populated, 1);
    QVERIFY(made->picks.isEmpty());
    QVERIFY(m_tree->log.contains(QStringLiteral("XNWISWellItem::DisplayData")));
    // The pick on this layer is handed on; the same window shows again and
    // asks again.
    XMapState::Get()->pickedOwner = item->SiteVisual();
    item->DisplayData();
    QCOMPARE(item->ViewerWindow(), static_cast<QWidget*>(made));
    // Two requests on this object prove the reuse. A second viewer would have replaced made
    // through the factory and would count only one, although the pointer comparison above would
    // still hold.
    QCOMPARE(made->requests, 2);
    QCOMPARE(made->picks, QStringList{site});
    QCOMPARE(item->PickedSiteId(), site);
    // Hidden with the layer and shown with it.
    item->SetChecked(false, true);
    QVERIFY(!made->isVisible());
    item->SetChecked(true, true);
    QVERIFY(made->isVisible());
    // Closed: the collection lets it go.
    QPointer<RecordingViewer> closing(made);
    emit made->dialogClosed();
    QTRY_VERIFY(closing.isNull());
    QVERIFY(!item->ViewerWindow());
    XMapState::Get()->pickedOwner = nullptr;
}

// Modify runs twice, first cancelled and then accepted, with the same removal in the dialog. The
// comparison shows that edits in the dialog reach the collection and the viewer only on OK.
void TestXNWISItems::modifyAndAttributeTable()
{
    XNWISItem* item = Add(true);
    QVERIFY(item);
    ZNWISData* data = item->Collection();
    const QStringList before = data->Sites.keys();
    QVERIFY(before.size() >= 2);
    RecordingViewer* viewer = nullptr;
    XNWISItem::RegisteredViewer(0) = [&viewer](QWidget* parent, XNWISItem* owner, Qt::WindowFlags) {
        return viewer = new RecordingViewer(owner, parent);
    };
    item->DisplayData();
    QVERIFY(viewer);
    // Cancelled: nothing changes.
    QString title;
    // Armed before Modify, because the dialog runs inside that call; the title is stored and
    // checked afterwards, where a failing check can leave the test function itself.
    qmxtest::WhenShown<NWISDialog>([&](NWISDialog* dialog) {
        title = dialog->windowTitle();
        dialog->table_displayedWells->selectRow(0);
        dialog->pbRemove->click();
        dialog->pbCancel->click();
    });
    item->Modify();
    QCOMPARE(title, QStringLiteral("NWIS - Wells"));
    QCOMPARE(data->Sites.keys(), before);
    QVERIFY(viewer->removed.isEmpty());
    // Accepted without the first row's site: only that site leaves the
    // viewer.
    QString gone;
    qmxtest::WhenShown<NWISDialog>([&](NWISDialog* dialog) {
        dialog->table_displayedWells->selectRow(0);
        // The id has to be read before the click on Remove, which takes the row out of the table.
        gone = dialog->table_displayedWells->item(0, 0)->text();
        dialog->pbRemove->click();
        dialog->pbOK->click();
    });
    item->Modify();
    QVERIFY(!gone.isEmpty());
    QVERIFY(!data->HasSite(gone));
    QCOMPARE(data->Sites.size(), before.size() - 1);
    // Only the difference is passed to the viewer. Sites that stay in the collection must not be
    // removed and added again, or this list would be longer.
    QCOMPARE(viewer->removed, QStringList{gone});
    QCOMPARE(item->childCount(), 1);

    item->OpenAttributeTableSlot();
    QVERIFY(item->AttributeTable());
    QCOMPARE(item->AttributeTable()->windowTitle(), QStringLiteral("NWIS Site Attributes [Collection #1]"));
    QVERIFY(m_tree->log.contains(QStringLiteral("XNWISItem::OpenAttributeTable")));
}

void TestXNWISItems::radiusAndAreaSelection()
{
    qmxtest::MessageCapture messages;
    XNWISItem* item = Add(true);
    QVERIFY(item);
    ZNWISData* data = item->Collection();
    QVERIFY(data->Sites.size() >= 3);
    const QString centre = data->Sites.firstKey();
    item->FeaturePicked(centre, -1);
    // The flag says that the circle is centred on the picked site. With it down, the centre comes
    // from the mouse position, as in radiusAroundTheMouse.
    XTreeState::Current().picked = true;
    // Cancelled: nothing changes.
    m_state->radius = -1;
    item->SelectWellswithinRadius();
    QCOMPARE(data->SelectedCount(), 0);
    // 0 m: not even the picked site (strictly closer); 1000 km: every one.
    m_state->radius = 0;
    // The test is distance < radius, so the picked site at distance 0 fails with 0 < 0.
    item->SelectWellswithinRadius();
    QCOMPARE(data->SelectedCount(), 0);
    m_state->radius = 1.0e6;
    item->SelectWellswithinRadius();
    QCOMPARE(data->SelectedCount(), data->Sites.size());
    QVERIFY(messages.Messages().isEmpty());
    XTreeState::Current().picked = false;

    // The box takes the shown sites inside, borders included, and counts
    // those selected already against the cap.
    item->DeselectAll();
    // A reference into the map stays good through the inserts below, because QMap does not move
    // its nodes. It also remains the first site, since the new numbers start with 9.
    const NWISSite& first = data->Sites.first();
    // A box without width or height still takes a site that lies on it, as the comparison includes
    // both borders.
    item->SelectInRectangle(first.X, first.X, first.Y, first.Y);
    QVERIFY(data->IsFeatureSelected(centre));
    item->DeselectInRectangle(first.X, first.X, first.Y, first.Y);
    QVERIFY(!data->IsFeatureSelected(centre));
    // Puts 500 sites on the first site's position, numbers 900000000 to 900000499, of which all
    // but the last are selected. With the first site itself, two in the box are still unselected:
    // 499 + 2 = 501, one above the cap.
    for (int i = 0; i < XNWISItem::kSelectionCap; ++i) {
        NWISSite site = nwistest::Site(QStringLiteral("9%1").arg(i, 8, 10, QLatin1Char('0')));
        site.X = site.HomeX = first.X;
        site.Y = site.HomeY = first.Y;
        site.Selected = i < XNWISItem::kSelectionCap - 1;
        data->Sites.insert(site.SiteID, site);
    }
    // 499 selected and 2 more in the box: refused, quoting 501.
    item->SelectInRectangle(first.X - 1, first.X + 1, first.Y - 1, first.Y + 1);
    QCOMPARE(messages.Texts(),
             QStringList{QStringLiteral("The number of selected sites (501) may not exceed 500")});
    QVERIFY(!data->IsFeatureSelected(centre));
    // The refusal is all or nothing: the box does not fill up the one place that is left.
    QCOMPARE(data->SelectedCount(), XNWISItem::kSelectionCap - 1);
}

void TestXNWISItems::shapefile()
{
    XNWISItem* item = Add(false);
    QVERIFY(item);
    ZNWISData* data = item->Collection();
    // Every site is written, selected or not, shown or not.
    data->Sites.first().Selected = true;
    data->Sites.last().Visible = false;
    data->Sites.first().SiteName = QString(300, QLatin1Char('n'));
    QTemporaryDir dir;
    const QString projection = dir.filePath(QStringLiteral("mercator.prj"));
    QFile prj(projection);
    QVERIFY(prj.open(QIODevice::WriteOnly));
    // The text need not be a real projection: what is checked is that a .prj of the same base name
    // appears beside the shapefile.
    prj.write("PROJCS[\"test\"]");
    prj.close();
    const QString path = dir.filePath(QStringLiteral("stations.shp"));
    QVERIFY(NWISShapefileExport::Write(*data, path, QStringLiteral("Quillmere Explorer"), projection));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("stations.prj"))));
    GDALAllRegister();
    // Opened read-only and as vector data, through GDAL rather than through the export's own code,
    // so the file is judged as another program would read it.
    auto* ds = static_cast<GDALDataset*>(
        GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    QVERIFY(ds);
    OGRLayer* layer = ds->GetLayer(0);
    OGRFeatureDefn* definition = layer->GetLayerDefn();
    const QStringList names = {"SiteID", "SiteName", "Latitude", "Longitude", "Link"};
    QCOMPARE(definition->GetFieldCount(), names.size());
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(QString::fromUtf8(definition->GetFieldDefn(i)->GetNameRef()), names[i]);
    QCOMPARE(int(layer->GetFeatureCount()), data->Sites.size());
    layer->ResetReading();
    // Walks the map along with the features, so the export has to write the sites in the order of
    // their ids. The feature count was compared before, which keeps this iterator from running
    // past the end.
    auto site = data->Sites.cbegin();
    for (OGRFeature* feature = layer->GetNextFeature(); feature; feature = layer->GetNextFeature(), ++site) {
        QCOMPARE(QString::fromUtf8(feature->GetFieldAsString(0)), site->SiteID);
        QCOMPARE(QString::fromUtf8(feature->GetFieldAsString(1)), site->SiteName.left(254));
        QCOMPARE(QString::fromUtf8(feature->GetFieldAsString(4)),
                 QStringLiteral("https://waterdata.usgs.gov/nwis/inventory/?agency_cd=USGS&site_no=") + site->SiteID);
        auto* point = feature->GetGeometryRef()->toPoint();
        QCOMPARE(point->getX(), site->HomeX);
        QCOMPARE(point->getY(), site->HomeY);
        // A feature from GetNextFeature belongs to the caller and is freed here; the point above
        // is only borrowed from it and must not be used afterwards.
        OGRFeature::DestroyFeature(feature);
    }
    GDALClose(ds);
}

// Builds the data first and then the item over it, without dialog or search, so a test knows each
// number and position. The test names rely on the pattern: site 0 of the inside block is
// "20000000", site 41 of the outside block "10000041".
XNWISItem* TestXNWISItems::Make(bool wells, int outside, int selected, int inside)
{
    ZNWISData* data = wells ? static_cast<ZNWISData*>(new ZNWISWellData) : new ZNWISStationData;
    const auto add = [data](const QString& number, double longitude, double latitude, bool chosen) {
        NWISSite site = nwistest::Site(number, QString(), latitude, longitude);
        // X and Y are where a site is drawn, HomeX and HomeY where it belongs. Both start out
        // equal here; shapefileTextsAndNames moves them apart.
        nwistest::State::ToMap(longitude, latitude, &site.X, &site.Y);
        site.HomeX = site.X;
        site.HomeY = site.Y;
        site.Selected = chosen;
        data->Sites.insert(number, site);
    };
    // Rows of 40: i = 41 is column 1 of row 1, at -121.8995, 38.6005. 450 sites fill eleven rows
    // and ten places of a twelfth.
    for (int i = 0; i < outside; ++i)
        add(QStringLiteral("1%1").arg(i, 7, 10, QLatin1Char('0')), -121.9 + 0.0005 * (i % 40),
            38.6 + 0.0005 * (i / 40), i < selected);
    // Rows of 10, so 30 sites make three full rows and 60 make six. None is selected, which lets a
    // test read every selected "2…" site as taken by its command.
    for (int i = 0; i < inside; ++i)
        add(QStringLiteral("2%1").arg(i, 7, 10, QLatin1Char('0')), -121.6 + 0.0005 * (i % 10),
            38.6 + 0.0005 * (i / 10), false);
    XNWISItem* item = wells ? static_cast<XNWISItem*>(new XNWISWellItem(
                                  Folder(true), static_cast<ZNWISWellData*>(data), QStringLiteral("Collection")))
                            : new XNWISStationItem(Folder(false), static_cast<ZNWISStationData*>(data),
                                                   QStringLiteral("Collection "));
    return item;
}

// Starts from an inverted box, so the first inside site sets all four edges. lowest() is needed
// for the upper edges, as min() of a double is the smallest positive number. Without inside sites
// the box stays inverted, so callers make at least one.
void TestXNWISItems::InsideBox(ZNWISData* data, double* x0, double* x1, double* y0, double* y1)
{
    *x0 = *y0 = std::numeric_limits<double>::max();
    *x1 = *y1 = std::numeric_limits<double>::lowest();
    for (const NWISSite& site : qAsConst(data->Sites)) {
        if (!site.SiteID.startsWith(QLatin1Char('2')))
            continue;
        *x0 = std::min(*x0, site.X);
        *x1 = std::max(*x1, site.X);
        *y0 = std::min(*y0, site.Y);
        *y1 = std::max(*y1, site.Y);
    }
}

// The factory writes into a local of this function and does its work within DisplayData. Once the
// window is there, later commands reuse it. Null is returned when none was made, which callers
// check.
RecordingViewer* TestXNWISItems::OpenViewer(XNWISItem* item)
{
    RecordingViewer* viewer = nullptr;
    XNWISItem::RegisteredViewer(item->Collection()->SiteKind) = [&viewer](QWidget* parent, XNWISItem* owner,
                                                                           Qt::WindowFlags) {
        return viewer = new RecordingViewer(owner, parent);
    };
    item->DisplayData();
    // Opening the window may already have asked things of the viewer; the list is emptied so that
    // a test sees only its own steps.
    if (viewer)
        viewer->calls.clear();
    return viewer;
}

namespace {
// Goes through the data table as an int, which needs no registration of the enum as a meta type.
enum Command { OneSite, AllSites, Box, Polygon, Radius };
} // namespace

// Each command is tried just at and just above the cap of 500. A row with a message expects a
// refusal, with the selection left at its earlier count. The wording and the number quoted differ
// from command to command and are part of what is checked.
void TestXNWISItems::selectionCap_data()
{
    QTest::addColumn<bool>("wells");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("outside");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("inside");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("selectedAfter");
    const QString none;
    QTest::newRow("one site at 499") << true << int(OneSite) << 499 << 499 << 1 << none << 500;
    // The single site quotes the count before the step, 500, while box, polygon and radius quote
    // the sum the step would reach.
    QTest::newRow("one site at 500") << true << int(OneSite) << 500 << 500 << 1
                                     << "The number of selected NWIS sites (500) may not exceed 500" << 500;
    // Select All goes by the number of shown sites, here 501 with none selected. The text says
    // "wells" for stations too.
    QTest::newRow("all, 501 shown, stations")
        << false << int(AllSites) << 0 << 0 << 501
        << "Total number of displayed wells is 501. \nThe number of selected wells may not exceed 500" << 0;
    // 300 + 200 = 500 sites are shown, 200 of them selected already. These must not count twice:
    // 500 + 200 would be refused, but 500 selected afterwards is within the cap.
    QTest::newRow("all, 500 shown, 200 selected") << true << int(AllSites) << 300 << 200 << 200 << none << 500;
    QTest::newRow("box, 450 selected and 60 inside")
        << true << int(Box) << 450 << 450 << 60 << "The number of selected sites (510) may not exceed 500" << 450;
    // 440 + 60 = 500 just fits. The ten outside sites that are not selected lie beyond the box and
    // stay so.
    QTest::newRow("box, 440 selected and 60 inside") << true << int(Box) << 450 << 440 << 60 << none << 500;
    QTest::newRow("polygon, 450 selected and 60 inside")
        << false << int(Polygon) << 450 << 450 << 60 << "The number of selected sites (510) may not exceed 500"
        << 450;
    QTest::newRow("polygon, 440 selected and 60 inside") << false << int(Polygon) << 450 << 440 << 60 << none << 500;
    QTest::newRow("radius, 450 selected and 60 inside, stations")
        << false << int(Radius) << 450 << 450 << 60 << "The number of selected wells (510) may not exceed 500"
        << 450;
    QTest::newRow("radius, 440 selected and 60 inside") << true << int(Radius) << 450 << 440 << 60 << none << 500;
}

// One body for all commands. The two blocks lie far enough apart that box, polygon and circle
// reach only the inside one, so the outside sites matter through their selected count alone.
void TestXNWISItems::selectionCap()
{
    QFETCH(bool, wells);
    QFETCH(int, command);
    QFETCH(int, outside);
    QFETCH(int, selected);
    QFETCH(int, inside);
    QFETCH(QString, message);
    QFETCH(int, selectedAfter);
    XNWISItem* item = Make(wells, outside, selected, inside);
    ZNWISData* data = item->Collection();
    QCOMPARE(data->SelectedCount(), selected);
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    InsideBox(data, &x0, &x1, &y0, &y1);
    const QString firstInside = QStringLiteral("20000000");
    qmxtest::MessageCapture messages;
    switch (command) {
    case OneSite:
        item->SelectFeature(firstInside);
        break;
    case AllSites:
        item->SelectAll();
        break;
    case Box:
        item->SelectInRectangle(x0, x1, y0, y1);
        break;
    case Polygon: {
        ZPolygon2D polygon;
        // A diamond around the block, wide enough to hold its corners.
        const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, r = (x1 - x0) + (y1 - y0);
        polygon.vertices = {ZPoint2D(cx - r, cy), ZPoint2D(cx, cy + r), ZPoint2D(cx + r, cy), ZPoint2D(cx, cy - r),
                            ZPoint2D(cx - r, cy)};
        // One ring, starting at vertex 0; the ring is closed by repeating its first vertex.
        polygon.partStarts = {0};
        item->SelectInPolygon(polygon);
        break;
    }
    case Radius:
        item->FeaturePicked(firstInside, -1);
        XTreeState::Current().picked = true;
        // The block of 60 is about 400 m by 280 m, so 2000 m from its first site covers it whole
        // and stays far from the outside block.
        m_state->radius = 2000;
        item->SelectWellswithinRadius();
        XTreeState::Current().picked = false;
        break;
    }
    QCOMPARE(messages.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(data->SelectedCount(), selectedAfter);
    // A refused step selects none of the new ones.
    if (!message.isEmpty())
        for (const NWISSite& site : qAsConst(data->Sites))
            QVERIFY2(!site.Selected || site.SiteID.startsWith(QLatin1Char('1')), qPrintable(site.SiteID));
}

// Runs every selecting command with the only legend class off. The 450 selected sites keep their
// flags meanwhile, and 450 + 60 would break the cap if hidden sites were counted.
void TestXNWISItems::switchedOffClass()
{
    XNWISItem* item = Make(true, 450, 450, 60);
    ZNWISData* data = item->Collection();
    QCOMPARE(item->childCount(), 1);
    item->child(0)->setCheckState(0, Qt::Unchecked);
    // The count covers shown sites only, so it reads 0 although 450 sites still have Selected set.
    // That is why the loop below adds up the flags themselves.
    QCOMPARE(data->SelectedCount(), 0);
    QCOMPARE(data->ShownCount(), 0);
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    InsideBox(data, &x0, &x1, &y0, &y1);
    qmxtest::MessageCapture messages;
    item->SelectInRectangle(x0, x1, y0, y1);
    ZPolygon2D polygon;
    polygon.vertices = {ZPoint2D(x0 - 1, y0 - 1), ZPoint2D(x0 - 1, y1 + 1), ZPoint2D(x1 + 1, y1 + 1),
                        ZPoint2D(x1 + 1, y0 - 1), ZPoint2D(x0 - 1, y0 - 1)};
    polygon.partStarts = {0};
    item->SelectInPolygon(polygon);
    item->SelectAll();
    item->FeaturePicked(QStringLiteral("20000000"), -1);
    XTreeState::Current().picked = true;
    m_state->radius = 1.0e6;
    item->SelectWellswithinRadius();
    XTreeState::Current().picked = false;
    // With the class off nothing counts against the cap and nothing is taken.
    QVERIFY(messages.Texts().isEmpty());
    int taken = 0;
    for (const NWISSite& site : qAsConst(data->Sites))
        taken += site.Selected ? 1 : 0;
    QCOMPARE(taken, 450);
    // Deselect all takes the hidden class's selection too.
    item->DeselectAll();
    for (const NWISSite& site : qAsConst(data->Sites))
        QVERIFY(!site.Selected);
    item->child(0)->setCheckState(0, Qt::Checked);
    // Switching the class on again shows all 450 + 60 sites; the selection count stays 0, which
    // proves that the flags were really cleared and not just hidden.
    QCOMPARE(data->ShownCount(), 510);
    QCOMPARE(data->SelectedCount(), 0);
}

void TestXNWISItems::edgesAndExactRadius()
{
    XNWISItem* item = Make(true, 0, 0, 30);
    ZNWISData* data = item->Collection();
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    InsideBox(data, &x0, &x1, &y0, &y1);
    // The box through the block's outer sites takes them all.
    item->SelectInRectangle(x0, x1, y0, y1);
    QCOMPARE(data->SelectedCount(), 30);
    // Deselecting a box through the last column's sites takes only those.
    item->DeselectInRectangle(x1, x1, y0, y1);
    // Three rows of ten: the last column holds three sites, 30 - 3 = 27. The box has no width, so
    // the sites count as inside only by lying exactly on its border.
    QCOMPARE(data->SelectedCount(), 27);
    item->DeselectAll();

    // A site exactly at the radius is out; a hair beyond it, in.
    const NWISSite centre = data->Sites.value(QStringLiteral("20000000"));
    const NWISSite far = data->Sites.value(QStringLiteral("20000001"));
    double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
    // The distance is worked out from the map positions back to latitude and longitude, not from
    // the sites' own coordinates. The rounding of that way back would otherwise put the computed
    // radius slightly off, and the test at the exact border would mean nothing.
    QVERIFY(XSiteSelection::MapToLatLon(centre.X, centre.Y, &lat1, &lon1));
    QVERIFY(XSiteSelection::MapToLatLon(far.X, far.Y, &lat2, &lon2));
    const double metres = XUtility::HaversineDistance(lat1, lon1, lat2, lon2);
    QVERIFY(metres > 30 && metres < 60);
    item->FeaturePicked(centre.SiteID, -1);
    XTreeState::Current().picked = true;
    m_state->radius = metres;
    item->SelectWellswithinRadius();
    QVERIFY(data->IsFeatureSelected(centre.SiteID));
    QVERIFY(!data->IsFeatureSelected(far.SiteID));
    // A factor of 1 + 1e-9 on some 43 m adds about 0.00004 mm, far below any real distance but
    // enough for the strict comparison to let the neighbour in.
    m_state->radius = metres * (1 + 1e-9);
    item->SelectWellswithinRadius();
    QVERIFY(data->IsFeatureSelected(far.SiteID));
    XTreeState::Current().picked = false;
}

// Six sites in one row, about 43 m apart. The mouse is over the fifth, some 170 m from the picked
// first site, so the selection shows which of the two served as the centre.
void TestXNWISItems::radiusAroundTheMouse()
{
    XNWISItem* item = Make(true, 0, 0, 6);
    ZNWISData* data = item->Collection();
    // A site picked on this layer, but the pick flag down: the centre is
    // where the menu was opened, over another site.
    item->FeaturePicked(QStringLiteral("20000000"), -1);
    XTreeState::Current().picked = false;
    const NWISSite target = data->Sites.value(QStringLiteral("20000004"));
    XMapState* map = XMapState::Get();
    QVERIFY(map->interactor && map->renderer);
    m_canvas->SetView(target.X, target.Y, 500);
    // The position is projected with the renderer after SetView, so it fits the view in use. The
    // fourth coordinate 1 marks an ordinary point. Event positions are whole pixels, and the
    // rounding moves the centre by up to half a pixel, which the radius has to allow for.
    map->renderer->SetWorldPoint(target.X, target.Y, 0, 1);
    map->renderer->WorldToDisplay();
    const double* display = map->renderer->GetDisplayPoint();
    map->interactor->SetEventPosition(int(std::lround(display[0])), int(std::lround(display[1])));
    // Half a pixel of the map's scale and a little more, and well under the
    // 43 m to the next site.
    m_state->radius = 20 + map->renderer->GetActiveCamera()->GetParallelScale() / 100;
    QVERIFY(m_state->radius < 40);
    item->SelectWellswithinRadius();
    QCOMPARE(data->SelectedCount(), 1);
    QVERIFY(data->IsFeatureSelected(target.SiteID));
}

void TestXNWISItems::centreWithoutPosition_data()
{
    QTest::addColumn<bool>("centreOff");
    QTest::addColumn<int>("selectedAfter");
    // The picked site's map position matches no latitude: nothing selected.
    QTest::newRow("centre without a position") << true << 0;
    // The circle reaches past the map's last latitude: the sites within it
    // stay selected.
    QTest::newRow("circle beyond the map") << false << 5;
}

// Both cases give the same message but leave different selections: without a centre nothing can be
// measured, while a circle that cannot be drawn does not undo the sites already found.
void TestXNWISItems::centreWithoutPosition()
{
    QFETCH(bool, centreOff);
    QFETCH(int, selectedAfter);
    XNWISItem* item = Make(false, 0, 0, 5);
    ZNWISData* data = item->Collection();
    NWISSite& centre = data->Sites[QStringLiteral("20000000")];
    if (centreOff) {
        item->FeaturePicked(centre.SiteID, -1);
        // Set only after the pick, so that the pick itself still works on a proper position. NaN
        // passes no range comparison and so has no latitude on the map.
        centre.Y = centre.HomeY = std::numeric_limits<double>::quiet_NaN();
        m_state->radius = 1.0e6;
    } else {
        // The five sites moved to 89 degrees north, 100 km around: the
        // circle passes 89.5 degrees, where the map ends.
        for (NWISSite& site : data->Sites) {
            // Keeps the longitudes and the small offsets in latitude, so the sites stay together
            // near the pole. 100 km is about 0.9 degrees of latitude: the circle's top would be at
            // 89.9, past 89.5.
            nwistest::State::ToMap(site.Longitude, 89.0 + (site.Latitude - 38.6), &site.X, &site.Y);
            site.HomeX = site.X;
            site.HomeY = site.Y;
        }
        item->FeaturePicked(centre.SiteID, -1);
        m_state->radius = 100000;
    }
    XTreeState::Current().picked = true;
    // Counted before the command, so that the check at the end shows that the circle's drawing
    // leaves nothing in the renderer when it fails.
    const int actors = XMapState::Get()->renderer->GetActors()->GetNumberOfItems();
    qmxtest::MessageCapture messages;
    item->SelectWellswithinRadius();
    XTreeState::Current().picked = false;
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("The search radius is out of range.")});
    QCOMPARE(data->SelectedCount(), selectedAfter);
    // The failing ways out must also end the busy state, or the tree would stay blocked after the
    // message.
    QVERIFY(!XTreeState::Current().IsBusy());
    QCOMPARE(XMapState::Get()->renderer->GetActors()->GetNumberOfItems(), actors);
}

void TestXNWISItems::viewerSteps()
{
    XNWISItem* item = Make(true, 2, 0, 3);
    ZNWISData* data = item->Collection();
    RecordingViewer* viewer = OpenViewer(item);
    QVERIFY(viewer);
    const QString o1 = QStringLiteral("10000000"), o2 = QStringLiteral("10000001");
    const QString i1 = QStringLiteral("20000000"), i2 = QStringLiteral("20000001"), i3 = QStringLiteral("20000002");
    // Another site picked on this layer: each step puts the pick back and
    // tells the viewer of it again.
    item->FeaturePicked(o2, -1);
    viewer->picks.clear();

    // A single selected site goes to the viewer in three steps, row, curve and one replot, while
    // the commands for several sites below hand over one list.
    item->SelectFeature(i1);
    QCOMPARE(viewer->calls, (QStringList{"AddSiteRow " + i1, "AddCurves " + i1, "RescaleAndReplot"}));
    QCOMPARE(XMapState::Get()->pickedFeatureID, o2);
    QCOMPARE(viewer->picks, QStringList{o2});
    // Selected already: nothing asked of the viewer.
    viewer->calls.clear();
    item->SelectFeature(i1);
    QVERIFY(viewer->calls.isEmpty());

    // The last selected site deselected: the pick moves to it.
    viewer->picks.clear();
    // Deselecting announces the deselected site itself as the pick, unlike selecting, which puts
    // the earlier pick back.
    item->DeselectFeature(i1);
    QCOMPARE(viewer->calls, (QStringList{"RemoveSiteRow " + i1, "RemoveCurves " + i1, "Rescale", "Replot"}));
    QCOMPARE(viewer->picks, QStringList{i1});

    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    InsideBox(data, &x0, &x1, &y0, &y1);
    viewer->calls.clear();
    item->SelectInRectangle(x0, x1, y0, y1);
    const QString block = QStringList{i1, i2, i3}.join(',');
    // The ids arrive in one call and in the order of the map's keys. No rescale or replot is asked
    // for after a box; Select All and the radius do ask for one.
    QCOMPARE(viewer->calls, QStringList{"AddSites " + block});
    viewer->calls.clear();
    item->DeselectInRectangle(x0, x1, y0, y1);
    QCOMPARE(viewer->calls, QStringList{"RemoveSitesFromView " + block});

    // Select all hands over the selected site again; the viewer lists it
    // once.
    item->SelectFeature(o1);
    viewer->calls.clear();
    item->SelectAll();
    const QStringList all{o1, o2, i1, i2, i3};
    QCOMPARE(viewer->calls, (QStringList{"AddSites " + all.join(','), "Rescale", "Replot"}));
    QCOMPARE(viewer->rows.count(o1), 1);
    QCOMPARE(viewer->rows.size(), all.size());
    // The pick still is the site deselected above: neither the box steps nor SelectFeature on
    // another site moved it.
    QCOMPARE(XMapState::Get()->pickedFeatureID, i1);

    viewer->calls.clear();
    item->DeselectAll();
    QCOMPARE(viewer->calls, (QStringList{"RemoveSites " + all.join(','), "Replot"}));
    QCOMPARE(data->SelectedCount(), 0);

    item->FeaturePicked(i2, -1);
    XTreeState::Current().picked = true;
    m_state->radius = 2000;
    viewer->calls.clear();
    item->SelectWellswithinRadius();
    XTreeState::Current().picked = false;
    QCOMPARE(viewer->calls, (QStringList{"AddSites " + block, "RescaleAndRefresh"}));
}

void TestXNWISItems::removal()
{
    XNWISItem* item = Make(true, 2, 0, 3);
    ZNWISData* data = item->Collection();
    RecordingViewer* viewer = OpenViewer(item);
    QVERIFY(viewer);
    const QString picked = QStringLiteral("20000001");
    item->FeaturePicked(picked, -1);
    QCOMPARE(XMapState::Get()->pickedFeatureID, picked);
    QStringList questions;
    bool noIsDefault = false;
    // Arms the answer for the next message box, so it has to be called before each removal. yes is
    // captured by value, because the callback runs after this lambda has returned; the other
    // captures are locals of the test and live on.
    const auto answer = [&](bool yes) {
        qmxtest::WhenShown<QMessageBox>([&, yes](QMessageBox* box) {
            questions << box->text();
            QStringList buttons;
            for (QAbstractButton* button : box->buttons())
                buttons << button->text();
            // Collected while the box is open, as it is gone once a button is clicked. The texts
            // include the ampersand of the shortcut.
            noIsDefault = box->defaultButton() && box->defaultButton()->text() == QStringLiteral("&No")
                          && buttons.contains(QStringLiteral("&Yes"));
            for (QAbstractButton* button : box->buttons())
                if (button->text() == (yes ? QStringLiteral("&Yes") : QStringLiteral("&No")))
                    button->click();
        });
    };
    // "&No" changes nothing.
    answer(false);
    item->RemoveFeature(picked);
    QCOMPARE(questions, QStringList{QStringLiteral("Do you want to remove the site from Display?")});
    QVERIFY(noIsDefault);
    QVERIFY(data->HasSite(picked));
    QVERIFY(viewer->calls.isEmpty());
    // "&Yes" on the picked site: the pick goes with it, the viewer lets it
    // go and blanks the data it showed of it, the legend child is built
    // again.
    viewer->currentSiteId = picked;
    viewer->DataLabel->setText(picked);
    answer(true);
    item->RemoveFeature(picked);
    QVERIFY(viewer->DataLabel->text().isEmpty());
    QVERIFY(viewer->currentSiteId.isEmpty());
    QVERIFY(!data->HasSite(picked));
    QVERIFY(XMapState::Get()->pickedFeatureID.isEmpty());
    QVERIFY(item->PickedSiteId().isEmpty());
    // The site was picked but never selected. It is still passed to the viewer, so removal does
    // not depend on the selection.
    QCOMPARE(viewer->calls, (QStringList{"RemoveSites " + picked, "Rescale", "Replot"}));
    QCOMPARE(item->childCount(), 1);
    QCOMPARE(data->Sites.size(), 4);

    // The selected ones, whatever their class shows.
    data->SetFeatureSelected(QStringLiteral("10000000"), true);
    data->SetFeatureSelected(QStringLiteral("20000002"), true);
    // Hides both selected sites. SelectedCount now reads 0, yet the removal goes by the Selected
    // flags and must take them.
    item->child(0)->setCheckState(0, Qt::Unchecked);
    viewer->calls.clear();
    questions.clear();
    // A site the viewer does not show: its data stays.
    viewer->currentSiteId = QStringLiteral("20000000");
    viewer->DataLabel->setText(QStringLiteral("20000000"));
    answer(true);
    item->RemoveSelectedSites();
    QCOMPARE(viewer->DataLabel->text(), QStringLiteral("20000000"));
    QCOMPARE(questions, QStringList{QStringLiteral("Do you want to remove the selected sites from Display?")});
    QVERIFY(noIsDefault);
    // Four sites were left, and the two selected ones go.
    QCOMPARE(data->Sites.keys(), (QStringList{"10000001", "20000000"}));
    QCOMPARE(viewer->calls, (QStringList{"RemoveSites 10000000,20000002", "Rescale", "Replot"}));
    // The class's flag survives the rebuilt legend child.
    QCOMPARE(item->child(0)->checkState(0), Qt::Unchecked);
}

void TestXNWISItems::zoomBoxes()
{
    XNWISItem* item = Make(true, 40, 0, 10);
    ZNWISData* data = item->Collection();
    XMapState* map = XMapState::Get();
    map->UpdateViewScale();
    // A scale of 0 or less counts as 1, which keeps the division below defined.
    const double sx = map->viewScaleX > 0 ? map->viewScaleX : 1, sy = map->viewScaleY > 0 ? map->viewScaleY : 1;
    vtkCamera* camera = map->renderer->GetActiveCamera();
    // Works out the expected view on its own from the sites' positions, to be compared with the
    // camera. The selected box takes only sites that are both selected and visible.
    const auto box = [&](bool selectedOnly, double* cx, double* cy, double* scale) {
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
        for (const NWISSite& site : qAsConst(data->Sites)) {
            if (selectedOnly && !(site.Selected && site.Visible))
                continue;
            x0 = std::min(x0, site.X), x1 = std::max(x1, site.X), y0 = std::min(y0, site.Y), y1 = std::max(y1, site.Y);
        }
        *cx = (x0 + x1) / 2;
        *cy = (y0 + y1) / 2;
        // The minimum of 1000 applies only when both sides are at most 1000, and then replaces
        // both. A box of 5000 by 10 keeps its 10.
        const bool small = x1 - x0 <= 1000 && y1 - y0 <= 1000;
        *scale = 1.1 * std::max((small ? 1000 : x1 - x0) / sx, (small ? 1000 : y1 - y0) / sy);
    };
    double cx = 0, cy = 0, scale = 0;
    // All sites: the two blocks, 26 km apart.
    item->ZoomToAllLocations();
    box(false, &cx, &cy, &scale);
    // Guards the expectation itself: with only one of the blocks in the box, the scale would be
    // far smaller and the comparisons below would prove little.
    QVERIFY(scale > 1.1 * 20000 / std::max(sx, sy));
    QCOMPARE(camera->GetFocalPoint()[0], cx);
    QCOMPARE(camera->GetFocalPoint()[1], cy);
    QCOMPARE(camera->GetParallelScale(), scale);
    // Two selected sites 50 m apart: the box of 1000 units.
    data->SetFeatureSelected(QStringLiteral("20000000"), true);
    data->SetFeatureSelected(QStringLiteral("20000001"), true);
    item->ZoomToSelectedLocations();
    box(true, &cx, &cy, &scale);
    QCOMPARE(camera->GetFocalPoint()[0], cx);
    QCOMPARE(camera->GetParallelScale(), 1.1 * std::max(1000 / sx, 1000 / sy));
    // Nothing selected and shown: the camera stays.
    item->child(0)->setCheckState(0, Qt::Unchecked);
    const double before = camera->GetParallelScale();
    // Set to another scale first, because a zoom to the same box as before would end at the old
    // value and go unnoticed.
    camera->SetParallelScale(before * 3);
    item->ZoomToSelectedLocations();
    QCOMPARE(camera->GetParallelScale(), before * 3);
}

void TestXNWISItems::shapefileTextsAndNames()
{
    XNWISItem* item = Make(true, 0, 0, 3);
    ZNWISData* data = item->Collection();
    // "A" and two-byte characters: the 254th byte would be the first half
    // of the 127th character, so the text ends after the 126th.
    NWISSite& named = data->Sites[QStringLiteral("20000000")];
    // In UTF-8 this is 1 + 299 * 2 = 599 bytes. Within 254 bytes fit "A" and 126 pairs, 1 + 252 =
    // 253; a cut at 254 bytes would split the next pair.
    named.SiteName = QStringLiteral("A") + QString(299, QChar(0x00E9));
    // A pair fanned apart on the map is written at its home position.
    NWISSite& fanned = data->Sites[QStringLiteral("20000001")];
    // Moves only the drawn position, so X and HomeX differ and the point in the file shows which
    // was used.
    fanned.X = fanned.HomeX + 400;
    fanned.Y = fanned.HomeY - 300;
    // A number that is not plain digits is percent-encoded in the link.
    NWISSite odd = nwistest::Site(QStringLiteral("3 & 4=5"));
    odd.X = odd.HomeX = 1;
    odd.Y = odd.HomeY = 2;
    data->Sites.insert(odd.SiteID, odd);
    XSettings::SetValue(QStringLiteral("NWIS/InventoryAddress"), QStringLiteral("https://inventory.example"));

    QTemporaryDir dir;
    const QString projection = dir.filePath(QStringLiteral("mercator.prj"));
    QFile prj(projection);
    QVERIFY(prj.open(QIODevice::WriteOnly));
    prj.write("PROJCS[\"test\"]");
    prj.close();
    // An unrelated "a.prj" stays; "a.b.shp" gets "a.b.prj".
    QFile unrelated(dir.filePath(QStringLiteral("a.prj")));
    QVERIFY(unrelated.open(QIODevice::WriteOnly));
    unrelated.write("other");
    unrelated.close();
    // The base name ends at the last dot. Cutting at the first one would put the projection into
    // "a.prj" and overwrite the file made above.
    const QString path = dir.filePath(QStringLiteral("a.b.shp"));
    QVERIFY(NWISShapefileExport::Write(*data, path, QStringLiteral("Quillmere Explorer"), projection));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("a.b.prj"))));
    QFile kept(dir.filePath(QStringLiteral("a.prj")));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("other"));

    GDALAllRegister();
    auto* ds = static_cast<GDALDataset*>(
        GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    QVERIFY(ds);
    OGRLayer* layer = ds->GetLayer(0);
    OGRFeatureDefn* definition = layer->GetLayerDefn();
    // The names and widths as a reader sees them: the texts hold what a
    // dBase field takes.
    const QList<QPair<QString, int>> fields = {{"SiteID", 20}, {"SiteName", 254}, {"Latitude", -1},
                                               {"Longitude", -1}, {"Link", 254}};
    QCOMPARE(definition->GetFieldCount(), fields.size());
    for (int i = 0; i < fields.size(); ++i) {
        OGRFieldDefn* field = definition->GetFieldDefn(i);
        QCOMPARE(QString::fromUtf8(field->GetNameRef()), fields[i].first);
        QCOMPARE(field->GetType(), fields[i].second < 0 ? OFTReal : OFTString);
        // A negative width in the list marks a number field, for which only the type is compared.
        if (fields[i].second > 0)
            QCOMPARE(field->GetWidth(), fields[i].second);
    }
    // Keyed by site id, so the comparison with the collection's keys does not depend on the order
    // in the file. The features are kept until the checks on single sites are done.
    QMap<QString, OGRFeature*> features;
    layer->ResetReading();
    for (OGRFeature* feature = layer->GetNextFeature(); feature; feature = layer->GetNextFeature())
        features.insert(QString::fromUtf8(feature->GetFieldAsString(0)), feature);
    QCOMPARE(features.keys(), data->Sites.keys());
    // The byte array copies the text; the pointer from GetFieldAsString is good only until the
    // next such call on the feature.
    const QByteArray cut = features.value(named.SiteID)->GetFieldAsString(1);
    QCOMPARE(QString::fromUtf8(cut), QStringLiteral("A") + QString(126, QChar(0x00E9)));
    QCOMPARE(cut.size(), 253);
    // The reader above drops a broken character; in the file itself the
    // field holds no half of one, only the blanks that pad it.
    QFile dbf(dir.filePath(QStringLiteral("a.b.dbf")));
    QVERIFY(dbf.open(QIODevice::ReadOnly));
    const QByteArray bytes = dbf.readAll();
    const int at = bytes.indexOf(cut);
    QVERIFY(at > 0);
    // Byte 254 of the field: a blank here shows that the text was cut before the split character
    // and then padded.
    QCOMPARE(bytes.at(at + cut.size()), ' ');
    OGRPoint* point = features.value(fanned.SiteID)->GetGeometryRef()->toPoint();
    QCOMPARE(point->getX(), fanned.HomeX);
    QCOMPARE(point->getY(), fanned.HomeY);
    // The blank, "&" and "=" become %20, %26 and %3D. Left as it is, the "&" would end the site
    // number and start another parameter.
    QCOMPARE(QString::fromUtf8(features.value(odd.SiteID)->GetFieldAsString(4)),
             QStringLiteral("https://inventory.example/nwis/inventory/?agency_cd=USGS&site_no=3%20%26%204%3D5"));
    QCOMPARE(features.value(odd.SiteID)->GetFieldAsDouble(2), odd.Latitude);
    // The features are freed before the dataset is closed, as they refer to the layer's
    // definition.
    for (OGRFeature* feature : qAsConst(features))
        OGRFeature::DestroyFeature(feature);
    GDALClose(ds);

    // A folder that is not there: the failure's text.
    qmxtest::MessageCapture messages;
    // The folder "missing" is never created, so the driver cannot make the file. Write has to
    // answer false and tell the user once.
    QVERIFY(!NWISShapefileExport::Write(*data, dir.filePath(QStringLiteral("missing/a.b.shp")),
                                        QStringLiteral("Quillmere Explorer"), projection));
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("Creation of shapefile failed.\n")});
}

// Runs the tests under CanvasApplication, so that the surface format is in place before any
// window. The moc output is included behind the classes because they have Q_OBJECT in a source
// file instead of a header.
QMX_TEST_MAIN_IMPL(TestXNWISItems, CanvasApplication, true)
#include "tst_xnwisitems.moc"
