// The monitoring-well and permitted-tank layers in the object tree, against
// the local data service and on a canvas under Xvfb, with stand-in viewers
// registered that record the calls they get: a new layer through each
// folder's Add (naming, type ids, the log line, drawn), an area without
// wells or tanks, the menus with their enabling, the selection cap (one
// well, all, a box, with the legend entry off), the viewers' calls in
// order, another layer's pick not handed to a new viewer, a viewer closing
// from inside its own close signal, a time-period change reaching only open
// viewers, removal with its question, the radius strictly inside, the well
// and tank shapefiles read back with OGR (a long report link cut where it
// still decodes), the well pane's site query (an apostrophe in the global
// id, a global id of two sites), its report links fetched from the report
// stand-in, its site details from a stalled service, the panes' sections
// kept across picks, screenshots of the four panes under test-output/, and a
// restore with the service stopped saved again byte-identical.
#include "cleanupsitefixture.h"
#include "layers/geotracker/gtwellshapefileexport.h"
#include "layers/geotracker/vcleanupsites.h"
#include "layers/geotracker/vgtwells.h"
#include "layers/geotracker/xcleanupsitedialog.h"
#include "layers/geotracker/xgtsymbolchecklistitem.h"
#include "layers/geotracker/xgtustfolder.h"
#include "layers/geotracker/xgtustitem.h"
#include "layers/geotracker/xgtwellfolder.h"
#include "layers/geotracker/xgtwellitem.h"
#include "layers/geotracker/xgtwellspropertytable.h"
#include "layers/geotracker/xgtwellssettingtable.h"
#include "layers/geotracker/zgtust.h"
#include "layers/geotracker/zgtwells.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "qmxwebfixture.h"
#include "reportstandin.h"
#include "service/dataserviceclient.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <vtkRenderWindow.h>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/types.h>

using namespace cleanupsites;

namespace {

// The surface format has to be set before the QApplication base is constructed, and no statement
// can run ahead of a base initializer. The comma expression makes the call there and then yields
// argc itself, still an lvalue, which QApplication needs because it keeps a reference to it.
class CanvasApplication : public QApplication
{
public:
    CanvasApplication(int& argc, char** argv) : QApplication((XCanvas3D::PrepareSurfaceFormat(), argc), argv) {}
};

// Takes the place of the installed tree state for its own lifetime, so that log lines and yes/no
// questions land in its lists and no question box waits for a user. The destructor puts the
// earlier state back, so instances have to be destroyed in the reverse order of their
// construction.
class RecordingTreeState : public XTreeState
{
public:
    RecordingTreeState() { m_previous = XTreeState::Install(this); }
    ~RecordingTreeState() override { XTreeState::Install(m_previous); }
    void WriteRunTimeLog(const QString& message) override { log << message; }
    bool AskYesNo(const QString& question) override
    {
        questions << question;
        return answer;
    }
    QStringList log;
    QStringList questions;
    // The reply to each question; removal() sets it to false to show that a refusal changes
    // nothing.
    bool answer = true;

private:
    XTreeState* m_previous = nullptr;
};

// Adds to the shared fixture what the well tests steer: the selection cap, the radius answer, and
// a count and a hook around the site details request.
class WellState : public TestState
{
public:
    // Tests lower this to reach a refusal with a handful of wells: legendOffStillCounts() uses 1
    // and radius() uses 3.
    int cap = 500;
    int SelectionCap() const override { return cap; }
    // A negative value stands for a cancelled radius dialog: AskRadiusInMetres() then returns
    // false and leaves the caller's number untouched.
    double radius = -1;
    bool AskRadiusInMetres(double* metres) const override
    {
        if (radius < 0)
            return false;
        *metres = radius;
        return true;
    }
    // The site details requests the panes make, with a step around each.
    mutable int detailRequests = 0;
    // Called with true just before the request and with false just after it. An empty function is
    // skipped.
    std::function<void(bool before)> aroundDetails;
    // The hook's second call comes whether or not the request succeeded, so whatever the first
    // call set up is undone after a failure too; detailsOfAStalledService() relies on this to wake
    // the service. The counter is mutable because the overridden method is const.
    bool SiteDetails(int siteID, GeoTrackerSiteDetails* details) const override
    {
        ++detailRequests;
        if (aroundDetails)
            aroundDetails(true);
        const bool ok = TestState::SiteDetails(siteID, details);
        if (aroundDetails)
            aroundDetails(false);
        return ok;
    }
};

// Views that AddLayer() copies into the state as the current view: in this one the demo data has
// wells and tanks, while in kEmptyView neither is found, which emptyArea() depends on.
constexpr double kDemoView[4] = {-13800000, 4400000, -13300000, 5000000};
constexpr double kEmptyView[4] = {0, 0, 10000, 10000};

// Compares the whole text exactly, trailing blanks included, and returns the first match or null.
QAction* Entry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Separators come back as "-", so one list comparison checks the grouping of a menu along with its
// texts and their order.
QStringList EntryTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

} // namespace

// A viewer stand-in: every slot the layer calls by name, recorded.
class StandInViewer : public QWidget
{
    Q_OBJECT
public:
    explicit StandInViewer(QWidget* parent) : QWidget(parent) {}
    QStringList calls;
    bool closeFromInside = false;
    static QStringList* timePeriods;

signals:
    void dialogClosed();

public slots:
    bool AddControlRow(QString id) { return Took("AddControlRow", id); }
    bool InsertControlTableRow(QString id) { return Took("InsertControlTableRow", id); }
    void PlotWellCurve(QString id) { calls << "PlotWellCurve " + id; }
    void AddCurve(QString id) { calls << "AddCurve " + id; }
    void RescaleAndReplot() { calls << "RescaleAndReplot"; }
    void UpdateAnalyteList() { calls << "UpdateAnalyteList"; }
    void UpdateUnitList() { calls << "UpdateUnitList"; }
    void RemoveControlRow(QString id) { calls << "RemoveControlRow " + id; }
    void RemoveControlTableRow(QString id) { calls << "RemoveControlTableRow " + id; }
    void RemoveCurve(QString id) { calls << "RemoveCurve " + id; }
    void UpdateAxisScales() { calls << "UpdateAxisScales"; }
    void RefreshPlot() { calls << "RefreshPlot"; }
    void RefreshChart() { calls << "RefreshChart"; }
    void RescaleAndRefresh() { calls << "RescaleAndRefresh"; }
    // The flag is recorded as 0 or 1, so erasing well 3 reads "RemoveWell 3 1".
    void RemoveWell(QString id, bool erase) { calls << QStringLiteral("RemoveWell %1 %2").arg(id).arg(erase); }
    // Two overloads share this name. The records tell them apart: this one ends in the flag, as in
    // "RemoveWells 1,4 1", while the one without a flag gives just "RemoveWells 1".
    void RemoveWells(QStringList ids, bool erase)
    {
        calls << QStringLiteral("RemoveWells %1 %2").arg(ids.join(',')).arg(erase);
    }
    void RemoveWellList(QStringList ids, bool erase)
    {
        calls << QStringLiteral("RemoveWellList %1 %2").arg(ids.join(',')).arg(erase);
    }
    void RemoveWells(QStringList ids) { calls << "RemoveWells " + ids.join(','); }
    void RemoveWellsFromView(QStringList ids) { calls << "RemoveWellsFromView " + ids.join(','); }
    void AddWell(QString id) { calls << "AddWell " + id; }
    void AddWells(QStringList ids) { calls << "AddWells " + ids.join(','); }
    void ClearDataTable() { calls << "ClearDataTable"; }
    void TimePeriodChanged()
    {
        if (timePeriods)
            *timePeriods << windowTitle();
    }
    void FeaturePicked(int id, int) { calls << QStringLiteral("Picked %1").arg(id); }

protected:
    // The signal goes out while this handler is still running, and a member is written after it.
    // If the layer deleted the window directly in its slot, that write would touch freed memory,
    // so the layer has to put the deletion off until control is back in the event loop.
    void closeEvent(QCloseEvent* event) override
    {
        QWidget::closeEvent(event);
        emit dialogClosed();
        // Still alive after the layer handled the signal.
        calls << "closed";
    }

private:
    // Records the call and returns true, so the layer is told that the row was added.
    bool Took(const char* name, const QString& id)
    {
        calls << QString::fromLatin1(name) + " " + id;
        return true;
    }
};

QStringList* StandInViewer::timePeriods = nullptr;

class TestGTWellItems : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void addAndName_data();
    void addAndName();
    void emptyArea_data();
    void emptyArea();
    void legendEntries();
    void menus();
    void tankMenu();
    void selectionCap();
    void legendOffStillCounts();
    void viewerCalls();
    void otherLayersPickNotHandedOver();
    void closeFromInsideItsSignal();
    void timePeriodReachesOpenViewers();
    void removal();
    void radius();
    void shapefiles();
    void shapefileLongLink_data();
    void shapefileLongLink();
    void siteQuery_data();
    void siteQuery();
    void wellReportLinks_data();
    void wellReportLinks();
    void detailsOfAStalledService();
    void sectionsKeptAcrossPicks();
    void panesScreenshots();
    // Last: stops the service.
    void wellAndTankPanes();
    void wellSettingPane();
    // Qt Test runs the slots in the order of their declaration. This one destroys the data
    // service, so a test declared after it could no longer add a layer.
    void restoreWithServiceStopped();

private:
    XCleanupSiteFolder* Folder(bool tanks) const;
    XCleanupSiteItem* AddLayer(bool tanks, const double* view);
    XGTWellItem* AddWells();
    // The layer's wells replaced by n wells on a line, keys "1".."n".
    void Synthetic(XGTWellItem* item, int n);
    QByteArray Record(XCleanupSiteItem* item) const;
    StandInViewer* Viewer(XGTWellItem* item, int kind) const;
    // The key of a demo well of a site (its global id "T1..."), or of one of
    // none ("T99...").
    static QString DemoWell(XGTWellItem* item, bool ofSite);

    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    // The retriever context holds a pointer to this object, so it has to stay alive until
    // cleanupTestCase() has dropped the retrievers.
    RecordingProgress m_progress;
    std::unique_ptr<XCanvas3D> m_canvas;
    // This and the two members below are made afresh for each test by init(), while the service,
    // its client and the canvas last for the whole run.
    std::unique_ptr<WellState> m_state;
    std::unique_ptr<RecordingTreeState> m_tree;
    std::unique_ptr<XObjectList> m_list;
};

void TestGTWellItems::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    m_server = std::make_unique<qmxtest::DataService>();
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    // Built from the endpoint of the service started just above; the service user in turn is given
    // a raw pointer to this client, so the client has to outlive it.
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), 2);
    m_retrievers = std::make_unique<qmxtest::Retrievers>([this](RetrieverContext& context) {
        context.progress = &m_progress;
    });
    // The folder types and the viewer factories are registered once, ahead of the first
    // XObjectList that init() builds.
    XGTWellFolder::Register();
    XGTUSTFolder::Register();
    for (int kind : {XGTWellItem::LevelViewer, XGTWellItem::QualityViewer})
        XGTWellItem::Registry().viewers[kind] = [](QWidget* parent, XGTWellItem*, Qt::WindowFlags flags) {
            auto* viewer = new StandInViewer(parent);
            viewer->setWindowFlags(flags);
            return viewer;
        };
    m_canvas = std::make_unique<XCanvas3D>();
    m_canvas->resize(640, 480);
    m_canvas->show();
    // Waits up to 30 seconds instead of Qt's usual five, since the first OpenGL window can be slow
    // to appear on a virtual display.
    QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get(), 30000));
    // One frame is drawn before the view scale is updated, so the scale is taken from a canvas
    // that has been shown and rendered.
    m_canvas->GetRenderWindow()->Render();
    XMapState::Get()->UpdateViewScale();
}

void TestGTWellItems::init()
{
    // The two states come before the object list, so that whatever the list and its layers ask or
    // log from their construction on reaches this test's own objects. cleanup() takes them down in
    // the opposite order.
    m_state = std::make_unique<WellState>();
    m_tree = std::make_unique<RecordingTreeState>();
    m_list = std::make_unique<XObjectList>();
    // Folder() casts to the expected class, so this fails at once if a folder is missing or of
    // another type.
    QVERIFY(Folder(true) && Folder(false));
    Folder(true)->CheckWithAncestors(true);
    Folder(false)->CheckWithAncestors(true);
}

void TestGTWellItems::cleanup()
{
    // Drops a hook that is still waiting for a dialog; otherwise it could answer one that belongs
    // to the next test.
    qmxtest::DisarmWhenShown();
    // The list goes first, so that its layers are destroyed while the states they work with still
    // exist.
    m_list.reset();
    m_tree.reset();
    m_state.reset();
    // The pick is global map state. Its owner may be the visual of a layer just destroyed with the
    // list, so it is cleared before the next test can follow the pointer.
    XMapState::Get()->pickedOwner = nullptr;
    XMapState::Get()->pickedFeatureID.clear();
}

void TestGTWellItems::cleanupTestCase()
{
    // Users go before what they use: the canvas and the retrievers, then the service user, its
    // client and at last the service. After restoreWithServiceStopped() the service pointer is
    // already empty, and resetting it again does nothing.
    m_canvas.reset();
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.reset();
}

// Yields null when the row holds another folder type. The cast to the base in one arm gives the
// conditional a common type, as the two folder classes are unrelated to each other.
XCleanupSiteFolder* TestGTWellItems::Folder(bool tanks) const
{
    XFolder* folder = m_list->Folder(tanks ? XObjectList::GTUSTFolderRow : XObjectList::GTWellFolderRow);
    return tanks ? static_cast<XCleanupSiteFolder*>(qobject_cast<XGTUSTFolder*>(folder))
                 : qobject_cast<XGTWellFolder*>(folder);
}

// Adds a layer the way a user does: AddXItem() shows the area dialog, and a hook armed beforehand
// picks the first entry, the current view, and clicks OK. The result is null if the dialog never
// appeared or if the folder did not grow, which is how emptyArea() sees a search without results.
XCleanupSiteItem* TestGTWellItems::AddLayer(bool tanks, const double* view)
{
    std::copy(view, view + 4, m_state->view);
    // Without this count a failed add would return the last layer that was there already as if it
    // were new.
    const int before = Folder(tanks)->childCount();
    bool answered = false;
    // Armed before AddXItem(), because the dialog is opened and closed within that call.
    qmxtest::WhenShown<XCleanupSiteDialog>([&](XCleanupSiteDialog* dialog) {
        answered = true;
        dialog->cbArea->setCurrentIndex(0);
        dialog->pbOK->click();
    });
    Folder(tanks)->AddXItem();
    // The hook holds references to locals of this method, so it must not stay armed after the
    // return, even when no dialog came up.
    qmxtest::DisarmWhenShown();
    if (!answered)
        return nullptr;
    const QList<XCleanupSiteItem*> layers = Folder(tanks)->ChildrenOf<XCleanupSiteItem>();
    return layers.size() > before ? layers.last() : nullptr;
}

XGTWellItem* TestGTWellItems::AddWells()
{
    return qobject_cast<XGTWellItem*>(AddLayer(false, kDemoView));
}

// Gives the tests wells at known places: well i has the key and WellID i and lies at longitude
// -121.5 + i * 0.0001, so well 3 is at -121.4997. All share latitude 38.5 and are evenly spaced,
// which the box and radius tests count on. Keys sort as text, so with 12 wells "10" comes directly
// after "1".
void TestGTWellItems::Synthetic(XGTWellItem* item, int n)
{
    ZGTWells* data = item->Wells();
    data->Wells.clear();
    for (int i = 1; i <= n; ++i) {
        GTWellRecord w;
        w.WellID = i;
        w.Longitude = -121.5 + i * 1e-4;
        w.Latitude = 38.5;
        double x = 0, y = 0;
        XUtility::GeodeticToMap(w.Latitude, w.Longitude, QStringLiteral("WGE"), x, y, QStringLiteral("WGE"));
        // The map position and the position used for boxes and radii are the same here, so a test
        // can take X and Y of a record as the bounds of a box.
        w.MapX = w.X = x;
        w.MapY = w.Y = y;
        w.WellName = QStringLiteral("W%1").arg(i);
        w.GlobalID = QStringLiteral("G%1").arg(i);
        data->Wells.insert(w.Key(), w);
    }
    // The records were replaced behind the layer's back, so it has to rebuild what it derived from
    // the old ones.
    item->Rebuild(false);
}

// The layer's saved form as bytes, so that two layers can be compared for equality down to the
// last field written.
QByteArray TestGTWellItems::Record(XCleanupSiteItem* item) const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    item->SiteData()->Write(out);
    return bytes;
}

StandInViewer* TestGTWellItems::Viewer(XGTWellItem* item, int kind) const
{
    return qobject_cast<StandInViewer*>(item->SiteWindow(kind));
}

// Takes the first match in key order and returns an empty string when there is none, which callers
// check before they use the key.
QString TestGTWellItems::DemoWell(XGTWellItem* item, bool ofSite)
{
    for (auto it = item->Wells()->Wells.constBegin(); it != item->Wells()->Wells.constEnd(); ++it) {
        const bool none = it->GlobalID.startsWith(QStringLiteral("T99"));
        if (ofSite ? !none && it->GlobalID.startsWith(QStringLiteral("T1")) : none)
            return it.key();
    }
    return QString();
}

void TestGTWellItems::addAndName_data()
{
    QTest::addColumn<bool>("tanks");
    QTest::addColumn<int>("typeId");
    QTest::addColumn<int>("folderType");
    QTest::addColumn<QString>("log");
    QTest::newRow("wells") << false << 124 << 3012 << "XGTWellFolder::AddXItem";
    QTest::newRow("tanks") << true << 123 << 3011 << "XGTUSTFolder::AddXItem";
}

void TestGTWellItems::addAndName()
{
    QFETCH(bool, tanks);
    QFETCH(int, typeId);
    QFETCH(int, folderType);
    QFETCH(QString, log);
    qmxtest::MessageCapture messages;
    XCleanupSiteItem* first = AddLayer(tanks, kDemoView);
    QVERIFY(first);
    QCOMPARE(first->text(0), QStringLiteral("Collection #1"));
    QCOMPARE(first->TypeId(), typeId);
    QCOMPARE(Folder(tanks)->TypeId(), folderType);
    QVERIFY(first->IsChecked());
    QVERIFY(Folder(tanks)->isExpanded());
    // Wells and tanks each keep their own expanded flag in the state, so the flag checked is the
    // one of the folder under test.
    const auto kind = tanks ? XGeoTrackerState::TankFolder : XGeoTrackerState::WellFolder;
    QVERIFY(m_state->LayerFolderExpanded(kind));
    QVERIFY(!m_state->FolderExpanded()); // the cleanup-site folders' pair is not touched
    QCOMPARE(m_tree->log, QStringList{log});
    // The two layers reach their visuals through different accessors with different return types;
    // the casts to the common base let one conditional test either.
    QVERIFY(tanks ? static_cast<VObject*>(first->SiteVisual())
                  : static_cast<VObject*>(qobject_cast<XGTWellItem*>(first)->VisualWells()));
    QVERIFY(first->SiteData()->addedToMap);
    QVERIFY2(messages.Messages().isEmpty(), qPrintable(messages.Texts().join('\n')));
    if (!tanks) {
        auto* wells = qobject_cast<XGTWellItem*>(first);
        QVERIFY(wells->Wells()->Wells.size() > 1000); // several chunks
    } else {
        QVERIFY(qobject_cast<XGTUSTItem*>(first)->Tanks()->USTs.size() > 0);
    }
    XCleanupSiteItem* second = AddLayer(tanks, kDemoView);
    QVERIFY(second);
    QCOMPARE(second->text(0), QStringLiteral("Collection #2"));
    // The other folder stays empty, so a layer has not been filed under the wrong type.
    QVERIFY(Folder(!tanks)->childCount() == 0);
}

void TestGTWellItems::emptyArea_data()
{
    QTest::addColumn<bool>("tanks");
    QTest::addColumn<QString>("text");
    QTest::newRow("wells") << false << "Could not find any wells within the selected area.";
    QTest::newRow("tanks") << true << "Could not find any UST sites within the selected area.";
}

void TestGTWellItems::emptyArea()
{
    QFETCH(bool, tanks);
    QFETCH(QString, text);
    qmxtest::MessageCapture messages;
    // A search without results gives exactly one message and leaves no half-made layer in the
    // folder.
    QVERIFY(!AddLayer(tanks, kEmptyView));
    QCOMPARE(Folder(tanks)->childCount(), 0);
    QCOMPARE(messages.Texts(), QStringList{text});
}

void TestGTWellItems::legendEntries()
{
    XGTWellItem* item = AddWells();
    auto* tanks = qobject_cast<XGTUSTItem*>(AddLayer(true, kDemoView));
    QVERIFY(item && tanks);
    QCOMPARE(item->childCount(), 1);
    auto* entry = dynamic_cast<XGTWellsSymbolCheckListItem*>(item->child(0));
    QVERIFY(entry);
    QCOMPARE(entry->text(0), QStringLiteral("Monitoring Wells"));
    QVERIFY(entry->IsReady());
    QCOMPARE(entry->checkState(0), Qt::Checked);
    QCOMPARE(tanks->childCount(), 1);
    QCOMPARE(tanks->child(0)->text(0), QStringLiteral("Permitted UST"));
    Synthetic(item, 3);
    QCOMPARE(item->Wells()->ShownCount(), 3);
    // The flag is set on the record itself. Hiding the layer takes the well out of SelectedCount()
    // but does not clear the flag, so the count is 1 again once the entry is checked.
    item->Wells()->Wells["2"].Selected = true;
    entry->SetChecked(false, true);
    QVERIFY(!item->Wells()->Parameters.IsVisible(0));
    QCOMPARE(item->Wells()->ShownCount(), 0);
    QCOMPARE(item->Wells()->SelectedCount(), 0);
    // The setting pane's counts after the rebuild.
    QTableWidget* pane = item->SettingPane();
    QVERIFY(pane);
    QCOMPARE(pane->item(XGTLayerSettingTable::DisplayedRow, 1)->text(), QStringLiteral("0"));
    QCOMPARE(pane->item(XGTLayerSettingTable::SelectedRow, 1)->text(), QStringLiteral("0"));
    entry->SetChecked(true, true);
    QCOMPARE(item->Wells()->ShownCount(), 3);
    // The same pane object as before: showing the wells again has to refresh its cells in place.
    QCOMPARE(pane->item(XGTLayerSettingTable::DisplayedRow, 1)->text(), QStringLiteral("3"));
    QCOMPARE(pane->item(XGTLayerSettingTable::SelectedRow, 1)->text(), QStringLiteral("1"));
}

void TestGTWellItems::menus()
{
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    Synthetic(item, 3);
    // Building the menu for well "2" also makes it the current well: SelectWell() below selects it
    // without a call to SetCurrentWellId(). The caller owns the returned menu.
    std::unique_ptr<QMenu> menu(item->BuildFeatureMenu(QStringLiteral("2")));
    QVERIFY(menu);
    QCOMPARE(EntryTexts(menu.get()),
             (QStringList{"Select Well", "Deselect Well", "Remove Well from Display", "-", "Select Wells within Radius",
                          "Select All Wells", "Deselect All Wells", "Remove Selected Wells from Display", "-",
                          "Groundwater Level Time Series", "Groundwater Parameter Time Series"}));
    QVERIFY(Entry(menu.get(), "Select Well")->isEnabled());
    QVERIFY(!Entry(menu.get(), "Deselect Well")->isEnabled());
    QVERIFY(!Entry(menu.get(), "Deselect All Wells")->isEnabled());
    QCOMPARE(Entry(menu.get(), "Select Well")->shortcut(), QKeySequence(QStringLiteral("S")));
    QCOMPARE(Entry(menu.get(), "Deselect Well")->shortcut(), QKeySequence(QStringLiteral("V")));
    QCOMPARE(Entry(menu.get(), "Remove Well from Display")->shortcut(), QKeySequence(QStringLiteral("R")));
    item->SelectWell();
    QVERIFY(item->Wells()->IsFeatureSelected(QStringLiteral("2")));
    // The enabling is settled when a menu is built, so the changed selection shows only in a new
    // one.
    menu.reset(item->BuildFeatureMenu(QStringLiteral("2")));
    QVERIFY(!Entry(menu.get(), "Select Well")->isEnabled());
    QVERIFY(Entry(menu.get(), "Deselect Well")->isEnabled());
    QVERIFY(Entry(menu.get(), "Remove Selected Wells from Display")->isEnabled());
    std::unique_ptr<QMenu> selection(item->BuildSelectionMenu());
    QVERIFY(selection);
    QCOMPARE(EntryTexts(selection.get()),
             (QStringList{"Select Wells within Radius", "Select All Wells", "Deselect All Wells", "-",
                          "Remove Selected Wells from Display"}));
    // Nothing shown: no selection menu.
    item->Wells()->Parameters.visible[0] = false;
    item->Rebuild(false);
    QVERIFY(!std::unique_ptr<QMenu>(item->BuildSelectionMenu()));
}

void TestGTWellItems::tankMenu()
{
    auto* item = qobject_cast<XGTUSTItem*>(AddLayer(true, kDemoView));
    QVERIFY(item);
    std::unique_ptr<QMenu> menu(item->BuildContextMenu());
    QVERIFY(menu);
    // The blank at the end belongs to the entry's text; without it the exact comparison in Entry()
    // finds nothing.
    QAction* shapefile = Entry(menu.get(), QStringLiteral("Export Sites to Shapefile "));
    QVERIFY(shapefile);
    QVERIFY(shapefile->isEnabled());
    QAction* table = Entry(menu.get(), QStringLiteral("Open Attribute Table"));
    QVERIFY(table);
    QVERIFY(table->isEnabled());
    // Tanks cannot be selected or removed one by one, so both builders return null for this layer.
    QVERIFY(!item->BuildFeatureMenu(QStringLiteral("0")));
    QVERIFY(!item->BuildSelectionMenu());
}

void TestGTWellItems::selectionCap()
{
    qmxtest::MessageCapture messages;
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    Synthetic(item, 520);
    ZGTWells* data = item->Wells();
    // Marks the first 499 records directly, which goes round the cap check in SelectWell() and
    // sends no calls, so the next selection is the 500th.
    int n = 0;
    for (GTWellRecord& w : data->Wells)
        if (n++ < 499)
            w.Selected = true;
    // The 500th is taken at 499 selected.
    QString free;
    for (auto it = data->Wells.begin(); it != data->Wells.end(); ++it)
        if (!it->Selected) {
            free = it.key();
            break;
        }
    item->SetCurrentWellId(free);
    item->SelectWell();
    QVERIFY(data->IsFeatureSelected(free));
    QVERIFY(messages.Texts().isEmpty());
    // The 501st is refused at 500.
    QString next;
    for (auto it = data->Wells.begin(); it != data->Wells.end(); ++it)
        if (!it->Selected) {
            next = it.key();
            break;
        }
    // With 500 selected, one more would exceed the cap: the well stays unselected and the message
    // quotes the 500 already there.
    item->SetCurrentWellId(next);
    item->SelectWell();
    QVERIFY(!data->IsFeatureSelected(next));
    QCOMPARE(messages.Texts(), QStringList{"The number of selected wells (500) may not exceed 500"});
    messages.Clear();
    // All of 520 refused, nothing changed.
    item->DeselectAll();
    // Too many wells at once are refused as a whole: the layer does not fill up to 500 and leave
    // 20 out, the selection stays empty.
    item->SelectAll();
    QCOMPARE(data->SelectedWells(), 0);
    QCOMPARE(messages.Texts(),
             QStringList{"Total number of displayed wells is 520. \nThe number of selected wells may not exceed 500"});
    messages.Clear();
    // 450 selected and 60 more in a box: refused, quoting 510.
    QStringList keys = data->Wells.keys();
    for (int i = 0; i < 450; ++i)
        data->Wells[keys[i]].Selected = true;
    // The box runs from the smallest to the largest X of these 60 wells. As keys sort as text,
    // they go from "504" to "9", and the box reaches from well 6 to well 520. The check below
    // looks at the start of the message, not at the number it quotes.
    double x0 = 1e300, x1 = -1e300;
    for (int i = 450; i < 510; ++i) {
        x0 = std::min(x0, data->Wells[keys[i]].X);
        x1 = std::max(x1, data->Wells[keys[i]].X);
    }
    const GTWellRecord& edge = data->Wells[keys[450]];
    // Bottom and top are the same Y, so the box has no height; it still takes in the wells on that
    // line because the borders count as inside.
    item->SelectInRectangle(x0, x1, edge.Y, edge.Y); // borders inside
    QCOMPARE(data->SelectedWells(), 450);
    QVERIFY(messages.Texts().size() == 1);
    QVERIFY2(messages.Texts().first().startsWith("The number of selected wells ("), qPrintable(messages.Texts().first()));
}

void TestGTWellItems::legendOffStillCounts()
{
    qmxtest::MessageCapture messages;
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    Synthetic(item, 3);
    m_state->cap = 1;
    item->SetCurrentWellId(QStringLiteral("1"));
    item->SelectWell();
    // Hiding the wells brings SelectedCount() to 0, yet selecting well "2" is refused with a count
    // of 1: the cap goes by the Selected flags, not by what is shown. Otherwise, showing the wells
    // again could bring back more than the cap allows.
    item->Wells()->Parameters.visible[0] = false;
    item->Rebuild(false);
    QCOMPARE(item->Wells()->SelectedCount(), 0);
    item->SetCurrentWellId(QStringLiteral("2"));
    item->SelectWell();
    QVERIFY(!item->Wells()->IsFeatureSelected(QStringLiteral("2")));
    QCOMPARE(messages.Texts(), QStringList{"The number of selected wells (1) may not exceed 1"});
}

void TestGTWellItems::viewerCalls()
{
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    Synthetic(item, 4);
    item->DisplayWaterLevel();
    item->DisplayWaterQuality();
    StandInViewer* level = Viewer(item, XGTWellItem::LevelViewer);
    StandInViewer* quality = Viewer(item, XGTWellItem::QualityViewer);
    QVERIFY(level && quality);
    QVERIFY(level->windowTitle().startsWith("Groundwater Level Time Series ["));
    QVERIFY(quality->windowTitle().startsWith("Groundwater Parameter Time Series ["));
    QVERIFY(m_tree->log.contains("XGTWellItem::DisplayWaterLevel"));
    // Opening the viewers may cause calls of its own, so the records start afresh for the commands
    // below.
    level->calls.clear();
    quality->calls.clear();

    item->SetCurrentWellId(QStringLiteral("2"));
    item->SelectWell();
    // The row and the curve are there before the plot is rescaled, so the new well counts in the
    // axes. The quality viewer has its analyte and unit lists updated before it gets the well.
    QCOMPARE(level->calls, (QStringList{"AddControlRow 2", "AddCurve 2", "RescaleAndReplot"}));
    QCOMPARE(quality->calls, (QStringList{"UpdateAnalyteList", "UpdateUnitList", "InsertControlTableRow 2",
                                          "PlotWellCurve 2", "RescaleAndReplot"}));
    level->calls.clear();
    quality->calls.clear();
    item->DeselectWell();
    // Compares the leading calls only, so further ones may follow without failing the test.
    QCOMPARE(level->calls.mid(0, 4), (QStringList{"RemoveControlRow 2", "RemoveCurve 2", "UpdateAxisScales", "RefreshPlot"}));
    QCOMPARE(quality->calls.mid(0, 6), (QStringList{"UpdateAnalyteList", "UpdateUnitList", "RemoveControlTableRow 2",
                                                   "RemoveCurve 2", "UpdateAxisScales", "RefreshPlot"}));
    level->calls.clear();
    quality->calls.clear();
    const GTWellRecord& a = item->Wells()->Wells["1"];
    const GTWellRecord& b = item->Wells()->Wells["3"];
    // The box holds wells 1 to 3 and not the fourth. A box selection sends each viewer one call
    // with the whole list, unlike the single-well commands above.
    item->SelectInRectangle(a.X, b.X, a.Y - 1, a.Y + 1);
    QCOMPARE(level->calls, (QStringList{"AddWells 1,2,3"}));
    QCOMPARE(quality->calls, (QStringList{"AddWells 1,2,3"}));
    level->calls.clear();
    quality->calls.clear();
    // A box shrunk to the position of well 1 still holds it, since borders are inside. The viewers
    // are told by different names: the level viewer through RemoveWellsFromView, the quality
    // viewer through the RemoveWells overload without a flag.
    item->DeselectInRectangle(a.X, a.X, a.Y, a.Y);
    QCOMPARE(level->calls, (QStringList{"RemoveWellsFromView 1"}));
    QCOMPARE(quality->calls, (QStringList{"RemoveWells 1"}));
    level->calls.clear();
    quality->calls.clear();
    item->DeselectAll();
    // The list names all four wells although just 2 and 3 were still selected. The flag is 0
    // because the wells stay in the layer; removal() expects 1.
    QCOMPARE(level->calls.first(), QStringLiteral("RemoveWells 1,2,3,4 0"));
    QCOMPARE(quality->calls.first(), QStringLiteral("RemoveWellList 1,2,3,4 0"));
    level->calls.clear();
    quality->calls.clear();
    item->SelectAll();
    // Selecting all sends one AddWell for each well and refreshes once at the end, not after each
    // of them.
    QCOMPARE(level->calls, (QStringList{"AddWell 1", "AddWell 2", "AddWell 3", "AddWell 4", "RescaleAndRefresh"}));
    QCOMPARE(quality->calls, (QStringList{"AddWell 1", "AddWell 2", "AddWell 3", "AddWell 4", "UpdateAnalyteList",
                                          "UpdateUnitList", "RefreshChart"}));
    level->close();
    quality->close();
}

void TestGTWellItems::otherLayersPickNotHandedOver()
{
    XGTWellItem* first = AddWells();
    XGTWellItem* second = AddWells();
    QVERIFY(first && second);
    Synthetic(first, 3);
    Synthetic(second, 3);
    // The pick is planted on the first layer's well "2". The second layer has a well of the same
    // key, so a check of the id without the owner would wrongly hand the pick to the new viewer.
    XMapState::Get()->pickedOwner = first->VisualWells();
    XMapState::Get()->pickedFeatureID = QStringLiteral("2");
    // Connected before the viewer is opened, as the pick would be handed over during that command.
    QSignalSpy picks(second, &XGTWellItem::WellPickedSignal);
    second->DisplayWaterLevel();
    QVERIFY(Viewer(second, XGTWellItem::LevelViewer));
    QCOMPARE(picks.count(), 0);
    // Opening the viewer must not take the pick away from the first layer either.
    QCOMPARE(XMapState::Get()->pickedOwner, static_cast<VObject*>(first->VisualWells()));
}

void TestGTWellItems::closeFromInsideItsSignal()
{
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    item->DisplayWaterLevel();
    // QPointer turns null by itself when the window is destroyed, so the test can watch for the
    // deletion without holding a dangling pointer.
    QPointer<StandInViewer> viewer = Viewer(item, XGTWellItem::LevelViewer);
    QVERIFY(viewer);
    viewer->close();
    // The window outlived its own close handling, then went.
    QVERIFY(viewer.isNull() || viewer->calls.contains("closed"));
    // Keeps the event loop running until the put-off deletion has happened.
    QTRY_VERIFY(viewer.isNull());
    // The layer has to forget the closed window as well, or the next command would find the old
    // entry and open nothing new.
    QVERIFY(!item->SiteWindow(XGTWellItem::LevelViewer));
    // The next command makes a new one.
    item->DisplayWaterLevel();
    QVERIFY(Viewer(item, XGTWellItem::LevelViewer));
}

void TestGTWellItems::timePeriodReachesOpenViewers()
{
    XGTWellItem* first = AddWells();
    XGTWellItem* second = AddWells();
    QVERIFY(first && second);
    first->DisplayWaterLevel();
    second->DisplayWaterQuality();
    second->DisplayWaterLevel();
    // The second layer's level viewer is opened and closed again, so one window of each layer is
    // left: the first's level viewer and the second's quality viewer.
    Viewer(second, XGTWellItem::LevelViewer)->close();
    QTRY_VERIFY(!second->SiteWindow(XGTWellItem::LevelViewer));
    QStringList told;
    StandInViewer::timePeriods = &told;
    Folder(false)->TimePeriodChanged(1);
    // Set back to null before the comparison, which may leave the method early: the static pointer
    // must not outlive the local list.
    StandInViewer::timePeriods = nullptr;
    // Sorted so that the test does not depend on the order in which the layers and their viewers
    // are told.
    told.sort();
    QCOMPARE(told, (QStringList{"Groundwater Level Time Series [Collection #1]",
                                "Groundwater Parameter Time Series [Collection #2]"}));
}

void TestGTWellItems::removal()
{
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    Synthetic(item, 4);
    item->DisplayWaterLevel();
    StandInViewer* level = Viewer(item, XGTWellItem::LevelViewer);
    level->calls.clear();
    // The well is both the current one and the map's pick, so its removal can be seen to clear
    // both.
    item->SetCurrentWellId(QStringLiteral("3"));
    XMapState::Get()->pickedOwner = item->VisualWells();
    XMapState::Get()->pickedFeatureID = QStringLiteral("3");
    m_tree->answer = false;
    item->RemoveWell();
    QCOMPARE(m_tree->questions, QStringList{"Do you want to remove the well from Display?"});
    QVERIFY(item->Wells()->Wells.contains("3"));
    m_tree->answer = true;
    // Once confirmed, the well leaves the layer, so the viewers are told with the flag at 1,
    // unlike a mere deselection, which passes 0.
    item->RemoveWell();
    QVERIFY(!item->Wells()->Wells.contains("3"));
    QVERIFY(item->CurrentWellId().isEmpty());
    QVERIFY(XMapState::Get()->pickedFeatureID.isEmpty());
    QCOMPARE(level->calls.mid(0, 3), (QStringList{"RemoveWell 3 1", "UpdateAxisScales", "RefreshPlot"}));
    level->calls.clear();
    // Marks the records directly, without viewer calls, so the first call recorded next comes from
    // the removal itself.
    item->Wells()->Wells["1"].Selected = true;
    item->Wells()->Wells["4"].Selected = true;
    item->RemoveSelectedWells();
    QCOMPARE(m_tree->questions.last(), QStringLiteral("Do you want to remove the selected wells from Display?"));
    QCOMPARE(item->Wells()->Wells.keys(), QStringList{"2"});
    QCOMPARE(level->calls.first(), QStringLiteral("RemoveWells 1,4 1"));
    level->close();
}

void TestGTWellItems::radius()
{
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    Synthetic(item, 5);
    ZGTWells* data = item->Wells();
    const GTWellRecord& centre = data->Wells["1"];
    const GTWellRecord& third = data->Wells["3"];
    // The distance from well 1 to well 3, worked out from the same coordinates the records hold,
    // so that well 3 lies exactly on the circle.
    const double exact = XUtility::HaversineDistance(centre.Latitude, centre.Longitude, third.Latitude, third.Longitude);
    bool centred = false;
    // On the circle counts as outside, so the result is wells 1 and 2. With the radius one
    // ten-thousandth longer, well 3 is included. The last argument reports whether the centre
    // could be turned into a geodetic position.
    QCOMPARE(item->WellsWithinRadius(centre.X, centre.Y, exact, &centred), (QStringList{"1", "2"}));
    QVERIFY(centred);
    QCOMPARE(item->WellsWithinRadius(centre.X, centre.Y, exact * 1.0001, &centred), (QStringList{"1", "2", "3"}));
    // A centre without a geodetic position.
    QVERIFY(item->WellsWithinRadius(1e30, 1e30, 100, &centred).isEmpty());
    QVERIFY(!centred);
    // Through the command, centred on the picked well, the dialog cancelled.
    XMapState::Get()->pickedOwner = item->VisualWells();
    XMapState::Get()->pickedFeatureID = QStringLiteral("1");
    item->SetCurrentWellId(QStringLiteral("1"));
    // The negative radius makes the state act as a cancelled dialog, and the selection stays
    // empty.
    m_state->radius = -1;
    item->SelectWellswithinRadius();
    QCOMPARE(data->SelectedWells(), 0);
    m_state->radius = exact;
    item->SelectWellswithinRadius();
    QCOMPARE(data->SelectedWells(), 2);
    QVERIFY(data->Wells["2"].Selected && !data->Wells["3"].Selected);
    // The cap counts the two selected with the two more inside: refused.
    qmxtest::MessageCapture messages;
    m_state->cap = 3;
    // The wells are evenly spaced and the exact radius is two steps long, so 1.6 times that is 3.2
    // steps: wells 1 to 4 are inside and well 5, four steps off, is not. Two are selected already
    // and two are new, which makes 4 against a cap of 3, and neither new one is taken.
    m_state->radius = exact * 1.6;
    item->SelectWellswithinRadius();
    QCOMPARE(messages.Texts(), QStringList{"The number of selected wells (4) may not exceed 3"});
    QCOMPARE(data->SelectedWells(), 2);
    QVERIFY(!data->Wells["3"].Selected && !data->Wells["4"].Selected);
}

void TestGTWellItems::shapefiles()
{
    // GDAL finds no driver for the files read back below unless its drivers have been registered
    // first.
    GDALAllRegister();
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    // Twelve wells are enough to tell key order from number order: the second feature is G10, not
    // G2.
    Synthetic(item, 12);
    item->Wells()->Wells["10"].WellName = QStringLiteral("O'Neil & Sons #2");
    QTemporaryDir dir;
    const QString projection = dir.filePath(QStringLiteral("map.prj"));
    {
        QFile f(projection);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("GEOGCS[\"GCS_WGS_1984\"]");
    }
    // The extra dot checks how the name of the projection file is formed: only the last suffix is
    // replaced, giving wells.2024.prj and not wells.prj.
    const QString path = dir.filePath(QStringLiteral("wells.2024.shp"));
    QVERIFY(GTWellShapefileExport::Write(*item->Wells(), path, QStringLiteral("Title"), projection));
    GDALDataset* ds = static_cast<GDALDataset*>(GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
    QVERIFY2(ds, qPrintable(path));
    OGRLayer* layer = ds->GetLayer(0);
    QCOMPARE(int(layer->GetFeatureCount()), 12);
    QCOMPARE(layer->GetLayerDefn()->GetFieldCount(), 7);
    QStringList ids;
    layer->ResetReading();
    // Each feature read belongs to the caller and is destroyed here; the layer belongs to the
    // dataset and must not be used once that is closed.
    while (OGRFeature* feature = layer->GetNextFeature()) {
        ids << QString::fromUtf8(feature->GetFieldAsString(0));
        OGRFeature::DestroyFeature(feature);
    }
    QCOMPARE(ids.first(), QStringLiteral("G1"));
    QCOMPARE(ids[1], QStringLiteral("G10")); // key order
    GDALClose(ds);
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("wells.2024.prj"))));

    auto* tanks = qobject_cast<XGTUSTItem*>(AddLayer(true, kDemoView));
    QVERIFY(tanks);
    const QString tankPath = dir.filePath(QStringLiteral("tanks.shp"));
    QVERIFY(GTWellShapefileExport::Write(*tanks->Tanks(), tankPath, QStringLiteral("Title"), projection));
    ds = static_cast<GDALDataset*>(GDALOpenEx(tankPath.toUtf8().constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
    QVERIFY(ds);
    layer = ds->GetLayer(0);
    // One feature for each tank record, so none is dropped on the way to the file.
    QCOMPARE(int(layer->GetFeatureCount()), tanks->Tanks()->USTs.size());
    QCOMPARE(layer->GetLayerDefn()->GetFieldCount(), 8);
    GDALClose(ds);
}

void TestGTWellItems::shapefileLongLink_data()
{
    QTest::addColumn<int>("shift");
    // Each shift moves the cut at 300 by one place within the six of an
    // encoded "é" (two escapes of one character), so one of them splits an
    // escape and another the character, whatever the address's length.
    for (int shift = 0; shift < 6; ++shift)
        QTest::addRow("shifted by %d", shift) << shift;
}

// A well's report link longer than its field is cut where the report
// stand-in still decodes it: no escape or character cut in two, the name it
// names the start of the well's. The field is 300 wide as declared, which a
// dBASE file holds as its 254 at most.
void TestGTWellItems::shapefileLongLink()
{
    QFETCH(int, shift);
    GDALAllRegister();
    qmxtest::WebFixture web;
    QVERIFY(web.Listening());
    ReportStandIn reports(web.Server());
    // Set before the link is made and before the export, since both build the link on this address
    // and are compared below.
    m_state->reportAddress = web.Address();
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    Synthetic(item, 1);
    GTWellRecord& well = item->Wells()->Wells["1"];
    // Each é is encoded as %C3%A9, six characters, so the 80 of them alone take 480 and the link
    // is sure to pass 300. The leading x characters move the place of the cut by one for each row.
    well.WellName = QString(shift, QLatin1Char('x')) + QString(80, QChar(0xE9));
    const QString full = ZGTWells::WellLink(well.GlobalID, well.WellName);
    QVERIFY(full.size() > 300);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.shp"));
    QVERIFY(GTWellShapefileExport::Write(*item->Wells(), path, QStringLiteral("Title"), QString()));
    GDALDataset* ds = static_cast<GDALDataset*>(GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
    QVERIFY2(ds, qPrintable(path));
    OGRLayer* layer = ds->GetLayer(0);
    layer->ResetReading();
    OGRFeature* feature = layer->GetNextFeature();
    QVERIFY(feature);
    // Copied into a QString at once, because the returned text belongs to the feature that is
    // destroyed on the next line.
    const QString link = QString::fromUtf8(feature->GetFieldAsString(feature->GetFieldIndex("Link")));
    OGRFeature::DestroyFeature(feature);
    GDALClose(ds);
    // Moving the cut back to the start of an encoded é costs at most five characters, so a link
    // cut at 254 keeps at least 249. The lower bound catches an export that throws away more than
    // it must.
    QVERIFY2(link.size() <= 254 && link.size() >= 248, qPrintable(link));
    // The shortened link is a plain prefix of the full one: nothing in it is encoded anew or
    // replaced.
    QVERIFY(full.startsWith(link));
    QNetworkAccessManager network;
    // Strict mode rejects an address with a broken percent escape, where Qt's tolerant mode would
    // quietly repair it and hide a bad cut.
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(link, QUrl::StrictMode))));
    QSignalSpy done(reply.get(), &QNetworkReply::finished);
    QVERIFY(done.wait(30000));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    const QString page = QString::fromUtf8(reply->readAll());
    const QString start = QStringLiteral("<span class=\"assigned_name\">");
    const int at = page.indexOf(start);
    QVERIFY2(at >= 0, qPrintable(page));
    // The text between the opening tag and the next closing one, which is the name as the report
    // page understood it.
    const QString named = page.mid(at + start.size(), page.indexOf(QStringLiteral("</span>"), at) - at - start.size());
    // The test for emptiness is needed because every string starts with the empty one.
    QVERIFY2(!named.isEmpty() && well.WellName.startsWith(named), qPrintable(named));
}

void TestGTWellItems::siteQuery_data()
{
    QTest::addColumn<QString>("globalId");
    QTest::addColumn<int>("sites");
    QTest::addColumn<int>("rows");
    // The ids all hold an apostrophe, so each row also shows that the quoting of the query holds
    // up.
    QTest::newRow("an apostrophe, one site") << "T9'01" << 1 << int(XGTWellsPropertyTable::SiteRows);
    QTest::newRow("two sites of one global id") << "T9'02" << 2 << int(XGTWellsPropertyTable::WellRows);
    QTest::newRow("no site") << "T9'03" << 0 << int(XGTWellsPropertyTable::WellRows);
}

// The site of a well is looked up by its global id as a quoted literal:
// exactly one site gives its 25 rows and one details request, any other
// answer the well's 8 rows and none.
void TestGTWellItems::siteQuery()
{
    QFETCH(QString, globalId);
    QFETCH(int, sites);
    QFETCH(int, rows);
    // The file of the running service itself, so the rows inserted here are what its next query
    // finds.
    const qmxtest::SqliteFile db(m_server->Folder() + QStringLiteral("/service-geotracker3.db"));
    // Static because this method runs once for each data row against the same database: the first
    // row uses site 900001 and the second goes on with 900002 and 900003, so no id comes up twice.
    static int nextSite = 900000;
    QString escaped = globalId;
    // Only the INSERT below needs the doubled apostrophe; the well's record is given the plain id,
    // and the pane has to do its own quoting.
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    for (int i = 0; i < sites; ++i)
        QVERIFY2(db.Exec(QStringLiteral("INSERT INTO site (SiteID, GlobalID, BusinessName, longitude, latitude, "
                                        "SiteType, Closed, CaseType) VALUES (%1, '%2', 'Site %1', -121.5, 38.5, 1, "
                                        "0, 'LUST Cleanup Site')")
                             .arg(++nextSite)
                             .arg(escaped)),
                 qPrintable(db.LastError()));
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    const QString key = DemoWell(item, true);
    QVERIFY(!key.isEmpty());
    // Changes the layer's copy in memory, not the service's data. The well itself stays as it was
    // and merely points to another site.
    item->Wells()->Wells[key].GlobalID = globalId;
    qmxtest::MessageCapture messages;
    m_state->detailRequests = 0;
    item->FeaturePicked(key);
    auto* pane = qobject_cast<XGTWellsPropertyTable*>(item->PropertyPane());
    QVERIFY(pane);
    QCOMPARE(pane->rowCount(), rows);
    // With two sites there is no telling which one is meant, so the details are not requested at
    // all, just as with none.
    QCOMPARE(m_state->detailRequests, sites == 1 ? 1 : 0);
    if (sites == 1) {
        QCOMPARE(pane->item(9, 1)->text(), globalId);
        // With a single site inserted, the counter still holds its id.
        QCOMPARE(pane->item(10, 1)->text(), QStringLiteral("Site %1").arg(nextSite));
        QCOMPARE(pane->item(13, 1)->text(), QStringLiteral("LUST Cleanup Site"));
    }
    QVERIFY2(messages.Texts().isEmpty(), qPrintable(messages.Texts().join('\n')));
}

void TestGTWellItems::wellReportLinks_data()
{
    QTest::addColumn<bool>("ofSite");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("named"); // key=value as the page names them
    // The name and global id carry the characters an address must encode.
    const QString name = QStringLiteral("O'Neil & Sons #2 = é");
    const QString id = QStringLiteral("T1&x=1");
    QTest::newRow("a well's report") << true << 1
                                     << QStringList{"global_id=" + id, "cmd=MWEDFResults", "assigned_name=" + name};
    QTest::newRow("its site's report") << true << 9 << QStringList{"global_id=" + id};
    QTest::newRow("a well of no site: its own global id")
        << false << 1 << QStringList{"global_id=" + id, "cmd=MWEDFResults", "assigned_name=" + name};
}

// The links open through the program's browser call, and the report
// stand-in answers each with the page of exactly the values the pane shows.
void TestGTWellItems::wellReportLinks()
{
    QFETCH(bool, ofSite);
    QFETCH(int, row);
    QFETCH(QStringList, named);
    qmxtest::WebFixture web;
    QVERIFY(web.Listening());
    ReportStandIn reports(web.Server());
    m_state->reportAddress = web.Address();
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    const QString key = DemoWell(item, ofSite);
    QVERIFY(!key.isEmpty());
    GTWellRecord& well = item->Wells()->Wells[key];
    const QString siteGlobalId = well.GlobalID;
    // Blanks at both ends and a doubled one inside: the expected name has none of these, so the
    // link has to carry the simplified text. The global id is left alone for now, as the first
    // pick needs it to find the site.
    well.WellName = QStringLiteral(" O'Neil &  Sons #2 = é ");
    item->FeaturePicked(key);
    auto* pane = qobject_cast<XGTWellsPropertyTable*>(item->PropertyPane());
    QVERIFY(pane);
    QCOMPARE(pane->rowCount(), int(ofSite ? XGTWellsPropertyTable::SiteRows : XGTWellsPropertyTable::WellRows));
    // The site's row names the global id the service's site was found by;
    // a well of no site keeps its own. Either is what the links carry.
    const QString id = QStringLiteral("T1&x=1");
    if (ofSite) {
        QCOMPARE(pane->item(9, 1)->text(), siteGlobalId);
        // No site in the service has this id, so it is put into the pane's cell after the pick.
        // That works because the links take the site's id from the cell.
        pane->item(9, 1)->setText(id);
    } else {
        well.GlobalID = id;
        // Picked again so that the pane takes over the changed id. The well still has no site, and
        // there is no item in row 9.
        item->FeaturePicked(key);
        QVERIFY(!pane->item(9, 1));
    }
    m_state->opened.clear();
    pane->CellClicked(row, 0); // a label opens nothing
    QVERIFY(m_state->opened.isEmpty());
    pane->CellClicked(row, 1);
    QCOMPARE(m_state->opened.size(), 1);
    const QUrl url = m_state->opened.first();
    QVERIFY2(url.toString().startsWith(web.Address() + QStringLiteral("/profile_report.asp?")),
             qPrintable(url.toString()));
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
    QSignalSpy done(reply.get(), &QNetworkReply::finished);
    QVERIFY(done.wait(30000));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    const QString page = QString::fromUtf8(reply->readAll());
    for (const QString& pair : named) {
        // Splits at the first equals sign only, since the values contain some themselves:
        // "global_id=T1&x=1" gives the key global_id and the value T1&x=1.
        const int at = pair.indexOf(QLatin1Char('='));
        const QString span = QStringLiteral("<span class=\"%1\">%2</span>")
                                 .arg(pair.left(at), pair.mid(at + 1).toHtmlEscaped());
        QVERIFY2(page.contains(span), qPrintable(span + QStringLiteral("\n") + page));
    }
    // No keys beyond the expected ones: an ampersand left unencoded in the id would split it and
    // show up as a further key, x.
    QCOMPARE(page.count(QStringLiteral("class=\"key\"")), named.size());
    // The other rows' values open nothing.
    for (int other : {2, 3, 7, 10})
        pane->CellClicked(other, 1);
    QCOMPARE(m_state->opened.size(), 1);
}

// The site details of a stalled service: the request's time-outs end it and
// rows 8 to 24 stay empty, as after a failed call, without a message; the
// service going on again, the next pick has them.
void TestGTWellItems::detailsOfAStalledService()
{
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    const QString key = DemoWell(item, true);
    QVERIFY(!key.isEmpty());
    // The stall is made with signals to the service's process, so its id has to be known and valid
    // before the hook runs.
    const qint64 pid = m_server->Process().processId();
    QVERIFY(pid > 0);
    // Kept so that the hook can put the usual time-outs back; the client is shared with the tests
    // that follow.
    const DataServiceClient::Timeouts before = m_client->CallTimeouts();
    DataServiceClient::Timeouts timeouts;
    timeouts.connect = 1000;
    timeouts.send = 1000;
    timeouts.receive = 1000;
    // Stalled, with short time-outs, for the details request alone: the
    // site's id has come back at the service's own pace.
    bool stalled = false;
    QElapsedTimer waited;
    // The hook refers to locals of this method, which is why it is cleared right after the pick.
    m_state->aroundDetails = [&](bool starting) {
        if (starting) {
            m_client->SetCallTimeouts(timeouts);
            // SIGSTOP freezes the process but leaves its sockets open, so the request is not
            // refused but waits until the client's time-out ends it.
            stalled = ::kill(pid_t(pid), SIGSTOP) == 0;
            waited.start();
        } else {
            ::kill(pid_t(pid), SIGCONT);
            // By now the process has been woken, so the pick at the end of the test meets a
            // working service with the usual time-outs.
            m_client->SetCallTimeouts(before);
        }
    };
    qmxtest::MessageCapture messages;
    m_state->detailRequests = 0;
    item->FeaturePicked(key);
    m_state->aroundDetails = nullptr;
    QVERIFY(stalled);
    // The failed request is not repeated within the same pick.
    QCOMPARE(m_state->detailRequests, 1);
    // The time-outs are 1000 ms; the limit of 900 allows for timer tolerance and still shows that
    // the request really waited.
    QVERIFY2(waited.elapsed() >= 900, "the request ended before its time-out");
    auto* pane = qobject_cast<XGTWellsPropertyTable*>(item->PropertyPane());
    QVERIFY(pane);
    // The site's id was found before the stall, so the pane has its full 25 rows even though the
    // details are missing.
    QCOMPARE(pane->rowCount(), int(XGTWellsPropertyTable::SiteRows));
    QCOMPARE(pane->item(1, 1)->text(), item->Wells()->Wells.value(key).WellName);
    // A cell without an item and one with an empty text count alike. The rows from the site's
    // header on are checked in both columns, so no label is left without its value.
    for (int r = XGTWellsPropertyTable::SiteHeader; r < pane->rowCount(); ++r)
        for (int c : {0, 1})
            QVERIFY2(!pane->item(r, c) || pane->item(r, c)->text().isEmpty(), qPrintable(QString::number(r)));
    QVERIFY(messages.Texts().isEmpty());
    // The failure is not remembered: picking the same well again sends a new request.
    item->FeaturePicked(key);
    QVERIFY(pane->item(10, 1) && !pane->item(10, 1)->text().isEmpty());
}

// A section folded stays folded for the layer's next picks: the well's, the
// site's and the tank's.
void TestGTWellItems::sectionsKeptAcrossPicks()
{
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    QStringList sited;
    // Stops after the first two wells that have a site, because both picks need the full 25 rows
    // for the site's section to be there.
    for (auto it = item->Wells()->Wells.constBegin(); it != item->Wells()->Wells.constEnd() && sited.size() < 2; ++it)
        if (it->GlobalID.startsWith(QStringLiteral("T1")))
            sited << it.key();
    QCOMPARE(sited.size(), 2);
    item->FeaturePicked(sited[0]);
    auto* pane = qobject_cast<XGTWellsPropertyTable*>(item->PropertyPane());
    QVERIFY(pane && pane->rowCount() == int(XGTWellsPropertyTable::SiteRows));
    pane->CellClicked(XGTWellsPropertyTable::SiteHeader, 1); // the value column folds nothing
    QVERIFY(!pane->isRowHidden(10));
    pane->CellClicked(XGTWellsPropertyTable::SiteHeader, 0);
    // The folded state is kept in the layer's data and not in the pane, which is how it survives
    // the pane being filled anew.
    QVERIFY(!item->Wells()->siteDataSectionOpen);
    item->FeaturePicked(sited[1]);
    QCOMPARE(pane->item(1, 1)->text(), item->Wells()->Wells.value(sited[1]).WellName);
    // Folding the site's section leaves its header and the well's rows in view.
    QVERIFY(!pane->isRowHidden(1) && !pane->isRowHidden(XGTWellsPropertyTable::SiteHeader));
    for (int r = XGTWellsPropertyTable::GlobalIDRow; r < pane->rowCount(); ++r)
        QVERIFY2(pane->isRowHidden(r), qPrintable(QString::number(r)));
    pane->CellClicked(XGTWellsPropertyTable::WellHeader, 0);
    QVERIFY(!item->Wells()->wellSectionOpen);
    item->FeaturePicked(sited[0]);
    // The rows between the two headers; the site's rows are not looked at again here.
    for (int r = 1; r < XGTWellsPropertyTable::SiteHeader; ++r)
        QVERIFY(pane->isRowHidden(r));
    // Both sections are still folded, so one click on each header opens it, and no row may be left
    // hidden.
    pane->CellClicked(XGTWellsPropertyTable::WellHeader, 0);
    pane->CellClicked(XGTWellsPropertyTable::SiteHeader, 0);
    for (int r = 1; r < pane->rowCount(); ++r)
        QVERIFY(!pane->isRowHidden(r));

    auto* tanks = qobject_cast<XGTUSTItem*>(AddLayer(true, kDemoView));
    QVERIFY(tanks && tanks->Tanks()->USTs.size() > 1);
    // A tank is picked by its position in the layer's list, given as text, so "1" is the second
    // one.
    tanks->FeaturePicked(QStringLiteral("0"));
    auto* tankPane = qobject_cast<XGTUSTPropertyTable*>(tanks->PropertyPane());
    QVERIFY(tankPane);
    tankPane->CellClicked(XGTUSTPropertyTable::SiteHeader, 0);
    tanks->FeaturePicked(QStringLiteral("1"));
    QCOMPARE(tankPane->item(2, 1)->text(), tanks->Tanks()->USTs.at(1).BusinessName);
    // Starts at 1 because row 0 is the header, the only place where the section can be opened
    // again.
    for (int r = 1; r < tankPane->rowCount(); ++r)
        QVERIFY(tankPane->isRowHidden(r));
}

void TestGTWellItems::panesScreenshots()
{
    XGTWellItem* wells = AddWells();
    auto* tanks = qobject_cast<XGTUSTItem*>(AddLayer(true, kDemoView));
    QVERIFY(wells && tanks);
    const QString key = DemoWell(wells, true);
    QVERIFY(!key.isEmpty());
    // The property panes have content only after a pick, so both layers get one before the
    // pictures are taken.
    wells->FeaturePicked(key);
    tanks->FeaturePicked(QStringLiteral("0"));
    QVERIFY(wells->PropertyPane() && wells->PropertyPane()->rowCount() == int(XGTWellsPropertyTable::SiteRows));
    QVERIFY(tanks->PropertyPane() && tanks->PropertyPane()->rowCount() == int(XGTUSTPropertyTable::Rows));
    const QList<std::pair<QWidget*, QString>> panes{{wells->PropertyPane(), QStringLiteral("gtwell-properties")},
                                                   {wells->SettingPane(), QStringLiteral("gtwell-settings")},
                                                   {tanks->PropertyPane(), QStringLiteral("gtust-properties")},
                                                   {tanks->SettingPane(), QStringLiteral("gtust-settings")}};
    for (const auto& [pane, name] : panes) {
        QVERIFY2(pane, qPrintable(name));
        // Without a parent the pane becomes a window of its own, which can be shown and waited for
        // outside the main window.
        pane->setParent(nullptr);
        // One fixed size for all four panes, tall enough to take in many rows without scrolling.
        pane->resize(420, 680);
        pane->show();
        QVERIFY(QTest::qWaitForWindowExposed(pane, 30000));
        const QImage shot = pane->grab().toImage();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(qmxtest::TestOutputDir() + QLatin1Char('/') + name + QStringLiteral(".png")));
        pane->hide();
    }
}

// A well of a demo site shows its 25 rows with the site's details from the
// service, a well of no site its own 8; its name and the site's global id
// open their report pages, the values encoded. A tank shows its 10 rows.
void TestGTWellItems::wellAndTankPanes()
{
    // The site's query, an apostrophe doubled (the text is in the SQL corpus).
    QCOMPARE(XGTWellsPropertyTable::SiteIdSql(QStringLiteral("T'1")),
             QStringLiteral("use [GeoTracker3]; select SiteID from site where GlobalID = 'T''1'"));
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    QString ofSite, ofNone;
    for (auto it = item->Wells()->Wells.constBegin(); it != item->Wells()->Wells.constEnd(); ++it) {
        // The demo's wells of a site carry its global id ("T1..."), those of
        // none "T99...".
        QString* key = it->GlobalID.startsWith(QStringLiteral("T99"))  ? &ofNone
                       : it->GlobalID.startsWith(QStringLiteral("T1")) ? &ofSite
                                                                      : nullptr;
        // Keeps the first key of each kind and ignores the later ones.
        if (key && key->isEmpty())
            *key = it.key();
    }
    QVERIFY(!ofSite.isEmpty() && !ofNone.isEmpty());
    // A copy of the record, so the values compared further down are those from before the pick.
    const GTWellRecord well = item->Wells()->Wells.value(ofSite);
    item->FeaturePicked(ofSite);
    auto* pane = qobject_cast<XGTWellsPropertyTable*>(item->PropertyPane());
    QVERIFY(pane);
    QCOMPARE(pane->rowCount(), int(XGTWellsPropertyTable::SiteRows));
    QCOMPARE(pane->item(1, 1)->text(), well.WellName);
    QCOMPARE(pane->item(9, 1)->text(), well.GlobalID);
    QVERIFY(pane->item(10, 1) && !pane->item(10, 1)->text().isEmpty());
    for (int column : {0, 1})
        QCOMPARE(pane->item(10, column)->toolTip(), QStringLiteral("The facility name of the site."));
    m_state->reportAddress = QStringLiteral("http://127.0.0.1:9");
    m_state->opened.clear();
    // A click on the label column, which opens nothing: of the three clicks only two are recorded.
    pane->CellClicked(1, 0);
    pane->CellClicked(1, 1);
    pane->CellClicked(9, 1);
    // Builds the expected encoding the way the links must have it: surplus blanks removed first,
    // then the rest percent-encoded.
    const auto encoded = [](const QString& text) { return QUrl::toPercentEncoding(text.simplified()); };
    QCOMPARE(m_state->opened.size(), 2);
    // Compares the encoded bytes, not the readable form, so the order of the parameters and each
    // escape have to match. The opened addresses are only recorded in the state, and nothing is
    // fetched.
    QCOMPARE(m_state->opened[0].toEncoded(), "http://127.0.0.1:9/profile_report.asp?cmd=MWEDFResults&global_id="
                                                 + encoded(well.GlobalID) + "&assigned_name=" + encoded(well.WellName));
    QCOMPARE(m_state->opened[1].toEncoded(), "http://127.0.0.1:9/profile_report.asp?global_id=" + encoded(well.GlobalID));
    // A report address that is no web address opens nothing.
    m_state->reportAddress = QStringLiteral("file:///etc");
    pane->CellClicked(1, 1);
    QCOMPARE(m_state->opened.size(), 2);
    item->FeaturePicked(ofNone);
    // The same pane is reused and has to shrink from 25 rows to 8, leaving no rows of the previous
    // site behind.
    QCOMPARE(pane->rowCount(), int(XGTWellsPropertyTable::WellRows));
    QCOMPARE(pane->item(1, 1)->text(), item->Wells()->Wells.value(ofNone).WellName);

    auto* tanks = qobject_cast<XGTUSTItem*>(AddLayer(true, kDemoView));
    QVERIFY(tanks && !tanks->Tanks()->USTs.isEmpty());
    tanks->FeaturePicked(QStringLiteral("0"));
    auto* tankPane = qobject_cast<XGTUSTPropertyTable*>(tanks->PropertyPane());
    QVERIFY(tankPane);
    QCOMPARE(tankPane->rowCount(), int(XGTUSTPropertyTable::Rows));
    QCOMPARE(tankPane->item(2, 1)->text(), tanks->Tanks()->USTs.first().BusinessName);
}

// The well pane's 16 rows: the Symbol section folds the counts with it, the
// counts' own header folds nothing. A well layer's name is its own within
// the folder; a blank one is refused.
void TestGTWellItems::wellSettingPane()
{
    XGTWellItem* first = AddWells();
    // The settings are tested on the second layer, so that the first one's name is there to clash
    // with.
    XGTWellItem* second = AddWells();
    QVERIFY(first && second);
    auto* pane = qobject_cast<XGTWellsSettingTable*>(second->SettingPane());
    QVERIFY(pane);
    QCOMPARE(pane->rowCount(), int(XGTLayerSettingTable::WellRowCount));
    QCOMPARE(pane->item(XGTLayerSettingTable::DisplayedRow, 1)->text(), QString::number(second->Wells()->ShownCount()));
    const int symbol = XGTLayerSettingTable::SymbolHeader;
    // The starting state is read and not assumed, and the expectations below are put in terms of
    // it, so the test holds whether the section starts open or folded.
    const bool open = second->Wells()->unreadSectionFlag;
    // The counts' header is inert: the rows below it are hidden only if the Symbol section was
    // folded to begin with.
    pane->CellClicked(XGTLayerSettingTable::InformationHeader, 0);
    QCOMPARE(pane->isRowHidden(XGTLayerSettingTable::SelectedRow), !open);
    pane->CellClicked(symbol, 0);
    QCOMPARE(second->Wells()->unreadSectionFlag, !open);
    // All rows after the Symbol header go with it, the counts' header included.
    for (int r = symbol + 1; r < pane->rowCount(); ++r)
        QCOMPARE(pane->isRowHidden(r), open);
    pane->CellClicked(symbol, 0);
    QCOMPARE(pane->isRowHidden(XGTLayerSettingTable::SelectedRow), !open);
    qmxtest::MessageCapture messages;
    // Setting the text acts like an edit by the user: the pane checks the name, refuses the one
    // already taken and puts the old text back in the cell.
    pane->item(1, 1)->setText(first->text(0));
    QCOMPARE(messages.Texts(), QStringList{XGTWellsSettingTable::NotUniqueText()});
    QCOMPARE(pane->item(1, 1)->text(), QStringLiteral("Collection #2"));
    // Blanks alone count as an empty name.
    pane->item(1, 1)->setText(QStringLiteral("  "));
    QCOMPARE(messages.Texts().size(), 2);
    QCOMPARE(messages.Texts().last(), QStringLiteral("The name of the object may not be blank.\n\n"));
    // Renamed, the open viewers take the new name.
    second->DisplayWaterLevel();
    second->DisplayWaterQuality();
    QVERIFY(Viewer(second, XGTWellItem::LevelViewer) && Viewer(second, XGTWellItem::QualityViewer));
    // The blanks around the name are kept as typed in the tree, in the layer's data and in the
    // window titles; they only matter when nothing else is there.
    pane->item(1, 1)->setText(QStringLiteral(" Wells "));
    QCOMPARE(second->text(0), QStringLiteral(" Wells "));
    QCOMPARE(second->Wells()->name, QStringLiteral(" Wells "));
    QCOMPARE(messages.Texts().size(), 2);
    // After a rename the level viewer's title has the words "Level Elevation", unlike the title it
    // opens with, which viewerCalls() checks.
    QCOMPARE(Viewer(second, XGTWellItem::LevelViewer)->windowTitle(),
             QStringLiteral("Groundwater Level Elevation Time Series [ Wells ]"));
    QCOMPARE(Viewer(second, XGTWellItem::QualityViewer)->windowTitle(),
             QStringLiteral("Groundwater Parameter Time Series [ Wells ]"));
}

void TestGTWellItems::restoreWithServiceStopped()
{
    XGTWellItem* item = AddWells();
    QVERIFY(item);
    // A line colour and a selection are set so that the record holds values that differ from well
    // to well; a restore that fell back to defaults would then change the bytes.
    item->Wells()->Wells.first().LevelLineColor = QColor(12, 34, 56);
    item->Wells()->Wells.first().Selected = true;
    const QByteArray record = Record(item);
    // Both layers are made and recorded while the service still runs, because adding one needs it.
    auto* tanks = AddLayer(true, kDemoView);
    QVERIFY(tanks);
    const QByteArray tankRecord = Record(tanks);
    m_server.reset();
    qmxtest::MessageCapture messages;
    // False stands for the wells and true for the tanks, the same meaning Folder() gives its
    // argument.
    for (bool kind : {false, true}) {
        const QByteArray& bytes = kind ? tankRecord : record;
        QDataStream in(bytes);
        // A record begins with the key of its folder. It has to be read off first, since
        // CreateItemFromStream() carries on from the place after it.
        QString key;
        in >> key;
        QCOMPARE(m_list->FolderForKey(key), static_cast<XFolder*>(Folder(kind)));
        const int before = Folder(kind)->childCount();
        Folder(kind)->CreateItemFromStream(in);
        QCOMPARE(Folder(kind)->childCount(), before + 1);
        auto* restored = Folder(kind)->ChildrenOf<XCleanupSiteItem>().last();
        const QByteArray again = Record(restored);
        // Byte equality shows that the restored layer lost nothing and took nothing from the
        // stopped service.
        QVERIFY2(again == bytes, kind ? "tank record changed" : "well record changed");
    }
    // The two restores together raise two messages, yet both layers are in the tree with their
    // data complete.
    QCOMPARE(messages.Texts().size(), 2);
}

QMX_TEST_MAIN_IMPL(TestGTWellItems, CanvasApplication, true)
#include "tst_gtwellitems.moc"
