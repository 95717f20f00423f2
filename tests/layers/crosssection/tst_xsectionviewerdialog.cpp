// The cross-section viewer of a demo well collection (the transect of the
// local data service) under Xvfb: opening it adds a first baseline (or
// warns without a shown well), the control table, sorting, the Line Color
// header, the delayed redraw of a row change, a baseline picked on the map,
// the options dialog's OK and Cancel, saving the plot, the window geometry,
// and the ground-surface profile from a local stand-in of the elevation
// service that answers, errs, answers late, stays silent, or is left by
// going offline, by a busy lookup or by closing the window: every wait ends.
// Screenshots go to test-output/.
#include "../wells/wellsfixture.h"
#include "charts/qtcolorpicker.h"
#include "charts/xcolorpicker.h"
#include "charts/xtablewidget.h"
#include "data/xsettings.h"
#include "layers/crosssection/xcrosssectionstate.h"
#include "layers/crosssection/xsectionoptiondialog.h"
#include "layers/crosssection/xsectionviewerdialog.h"
#include "layers/crosssection/xsetionplot.h"
#include "layers/wells/crosssectionbaseline.h"
#include "layers/wells/wellaccessconditions.h"
#include "layers/wells/xstationfolder.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/zstationdata.h"
#include "map/ensurewidgetonscreen.h"
#include "map/xmapstate.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"
#include "qmxwebfixture.h"
#include "service/dataserviceclient.h"
#include "service/zmapquestelevation.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDataStream>
#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>

#include <memory>

using qmxtest::WebFixture;

namespace {

const char kNationalMap[] = "/epqs/pqs.php";

// Builds the reply from a fixed text around the height, written with two decimals: 250 becomes
// "250.00". The x and y in it are constant whatever point was asked for, so a test tells one reply
// from another by its height alone.
QByteArray NationalMapXml(double elevation)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><USGS_Elevation_Point_Query_Service><Elevation_Query "
           "x=\"-120.5\" y=\"38.25\"><Data_Source>3DEP</Data_Source><Elevation>"
           + QByteArray::number(elevation, 'f', 2)
           + "</Elevation><Units>Feet</Units></Elevation_Query></USGS_Elevation_Point_Query_Service>";
}

// The wells' application state, with the visible map around the transect.
class State : public wellstest::State
{
public:
    // Ignores the last argument and reports success without a condition. The box is the unit
    // square until init() has written the transect's extent into view.
    bool GetViewBounds(double* x0, double* y0, double* x1, double* y1, bool) const override
    {
        *x0 = view[0];
        *y0 = view[1];
        *x1 = view[2];
        *y1 = view[3];
        return true;
    }
    // In the order x0, y0, x1, y1, which init() relies on when it fills the array by index.
    double view[4] = {0, 0, 1, 1};
};

// Puts itself in place as the application's tree state for its lifetime and hands the place back
// on destruction. Such objects have to go in the reverse order of their creation, or a destroyed
// one would be installed again.
class TreeState : public XTreeState
{
public:
    TreeState() : m_previous(XTreeState::Install(this)) {}
    ~TreeState() override { XTreeState::Install(m_previous); }
    void WriteRunTimeLog(const QString& message) override { log << message; }
    QStringList log;

private:
    // What Install() returned: the state in place before this one, not owned here.
    XTreeState* m_previous;
};

// Installs and restores itself in the way TreeState does, and gives the cross-section code a fixed
// pair of log type names.
class SectionState : public XCrossSectionState
{
public:
    SectionState() : m_previous(XCrossSectionState::Install(this)) {}
    ~SectionState() override { XCrossSectionState::Install(m_previous); }
    QStringList GeophysicalLogTypeNames() const override
    {
        return {QStringLiteral("Gamma [API]"), QStringLiteral("Resistivity [ohm-m]")};
    }

private:
    XCrossSectionState* m_previous;
};

// Turns the options into the bytes their own write() produces, so that two states can be compared
// in one step. A field that write() leaves out would not be noticed by such a comparison.
QByteArray Stored(const CrossSectionOption& option)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    option.write(out);
    return bytes;
}

} // namespace

class TestXSectionViewerDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void openingAddsAFirstBaseline();
    void openingWithoutShownWellsWarns();
    void profileWaitAlwaysEnds_data();
    void profileWaitAlwaysEnds();
    void closingTheWindowEndsTheWait();
    void replyForADeletedBaselineDoesNothing();
    void offlineOptionGivesMissingElevations();
    void sortingKeepsSelectionAndPickers();
    void lineColorHeaderRecoloursEveryBaseline();
    void rowChangeRedrawsAfterTheDelay();
    void baselinePickedOnTheMapBecomesCurrentRow();
    void deletingTheLastBaselineEmptiesThePlot();
    void optionsOkAndCancel();
    void optionsReloadWhatChanged();
    void savePlot_data();
    void savePlot();
    void geometryIsKept();
    void timePeriodFollowsTheUnitSystem();

private:
    XSectionViewerDialog* Open();
    CrossSectionBaseline* Current(XSectionViewerDialog* viewer) const;
    void SetOnline(bool on) { m_online = on; }

    // Started once in initTestCase(). The client is made from its endpoint, so the server has to
    // be running first and is released last.
    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<State> m_state;
    std::unique_ptr<TreeState> m_tree;
    std::unique_ptr<SectionState> m_section;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<XObjectList> m_list;
    // A replacement listens at an address of its own, so a test that swaps it also has to store
    // the new address in the settings.
    std::unique_ptr<WebFixture> m_web;
    // Points into the tree owned by m_list, as m_item does. Both are cleared together with the
    // list, so that no test sees a pointer from the one before.
    XStationFolder* m_folder = nullptr;
    XStationItem* m_item = nullptr;
    // Read through the lookup's context each time it asks, so a change takes effect in the middle
    // of a wait.
    bool m_online = true;
    ZMapQuestElevation::Context m_previousContext;
    QStringList m_ids;
};

// Order matters: the client needs the endpoint of a started server, and the folder and viewer are
// registered before any test builds a list or opens a window.
void TestXSectionViewerDialog::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    m_server = std::make_unique<qmxtest::DataService>();
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    XStationFolder::Register();
    XSectionViewerDialog::Register();
    // The well ids 6001 to 6030, which the import hook in init() hands out as the user's choice.
    for (int k = 0; k < 30; ++k)
        m_ids << QString::number(6001 + k);
    // The lookup's view of the application. The online lambda captures this object, so
    // cleanupTestCase() has to put the former context back before the object is gone.
    ZMapQuestElevation::Context context;
    context.online = [this] { return m_online; };
    context.closing = [] { return false; };
    context.unitSystemID = [] { return 1; };
    m_previousContext = ZMapQuestElevation::InstallContext(context);
}

void TestXSectionViewerDialog::init()
{
    // The "goes offline" case leaves this false, which would carry over into the next test.
    m_online = true;
    m_web = std::make_unique<WebFixture>();
    QVERIFY(m_web->Listening());
    for (const char* service : {"NationalMap", "Google", "MapQuest"})
        XSettings::SetValue(QStringLiteral("Elevation/%1Address").arg(QLatin1String(service)), m_web->Address());
    XSettings::SetValue(QStringLiteral("Elevation/RequestTimeout"), 20000);
    XSettings::SetValue(QStringLiteral("CrossSection/ProfileWaitLimit"), 600000);
    // The counter is copied into the mutable lambda and lives on there. Successive requests get
    // 100, 101, 102 and so on, so entry i of the first profile is expected at 100 + i. An entry on
    // a well uses up a number too, even though its own height replaces the answer.
    int calls = 0;
    m_web->On(QLatin1String(kNationalMap), [calls](const QString&, const QString&) mutable {
        return WebFixture::Reply{200, NationalMapXml(100 + calls++), false};
    });
    m_state = std::make_unique<State>();
    m_tree = std::make_unique<TreeState>();
    m_section = std::make_unique<SectionState>();
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), 1);
    m_state->userID = 1;
    m_state->organizationID = 1;
    m_state->accessibleWellIds = GetAccessibleWellIds();
    m_list = std::make_unique<XObjectList>();
    m_folder = qobject_cast<XStationFolder*>(m_list->Folder(XObjectList::StationFolderRow));
    QVERIFY(m_folder);
    m_folder->CheckWithAncestors(true);
    // A local copy, so that the hook, which is global, holds its own list and no pointer to this
    // object.
    const QStringList ids = m_ids;
    // Takes the place of the import dialog: it fills in the chosen ids and returns true as if the
    // user had accepted. It has to be set before AddXItem(), which would otherwise have no choice
    // to work with.
    XStationFolder::ImportDialogHook() = [ids](ZStationData*, QStringList* chosen) {
        *chosen = ids;
        return true;
    };
    m_folder->AddXItem();
    QVERIFY(!m_folder->Collections().isEmpty());
    m_item = m_folder->Collections().last();
    // The visible map: the transect's box.
    ZStationData* data = m_item->StationData();
    // The tests need a real transect. If the service delivers fewer than 20 of the 30 wells, stop
    // here and not with a puzzling failure later.
    QVERIFY(data->wellDataMap.size() >= 20);
    // The limits start the wrong way round, so that the first well sets all four. Wells at x = 10
    // and x = 40 give x0 = 10 and x1 = 40, and the view below then runs from -90 to 140.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const WellData& w : qAsConst(data->wellDataMap)) {
        x0 = std::min(x0, w.MapX);
        y0 = std::min(y0, w.MapY);
        x1 = std::max(x1, w.MapX);
        y1 = std::max(y1, w.MapY);
    }
    // The margin keeps the box from having no width or height when the wells share a coordinate.
    m_state->view[0] = x0 - 100;
    m_state->view[1] = y0 - 100;
    m_state->view[2] = x1 + 100;
    m_state->view[3] = y1 + 100;
}

// The list goes before the states, since its items and their windows use them. The states then go
// in the reverse of their creation, which their restoring destructors need.
void TestXSectionViewerDialog::cleanup()
{
    // A handler still armed after a failed test would otherwise act on a dialog of the next one.
    qmxtest::DisarmWhenShown();
    XStationFolder::ImportDialogHook() = nullptr;
    m_list.reset();
    m_folder = nullptr;
    m_item = nullptr;
    m_user.reset();
    m_section.reset();
    m_tree.reset();
    m_state.reset();
    m_web.reset();
}

void TestXSectionViewerDialog::cleanupTestCase()
{
    // Ends the use of the lambda that captured this object.
    ZMapQuestElevation::InstallContext(m_previousContext);
    m_client.reset();
    m_server.reset();
}

// Opens the viewer through the item, as the application does, and waits for it to appear. A window
// that is not exposed within the 30 seconds gives a warning and is still returned; null means that
// the item has no viewer, so callers check it. The first pick has been handled by the time this
// returns.
XSectionViewerDialog* TestXSectionViewerDialog::Open()
{
    m_item->DisplayCrossSection();
    auto* viewer = qobject_cast<XSectionViewerDialog*>(m_item->ViewerWindow(XStationWindows::CrossSectionViewer));
    if (viewer && !QTest::qWaitForWindowExposed(viewer, 30000))
        qWarning("the viewer was not exposed");
    return viewer;
}

// Goes through the row's id and not its number, because sorting moves rows while data->baselines
// keeps its own order. The pointer leads into the collection's data: look it up again after
// anything that may add or delete baselines.
CrossSectionBaseline* TestXSectionViewerDialog::Current(XSectionViewerDialog* viewer) const
{
    return m_item->StationData()->FindBaseline(viewer->RowId(viewer->ControlTable()->currentRow()));
}

void TestXSectionViewerDialog::openingAddsAFirstBaseline()
{
    XSectionViewerDialog* viewer = Open();
    QVERIFY(viewer);
    QVERIFY(viewer->windowTitle().startsWith(QStringLiteral("Cross Sections [")));
    // The default size. This test is the first to run, so no viewer closed by this class has
    // stored another size yet.
    QCOMPARE(viewer->size(), QSize(800, 600));
    ZStationData* data = m_item->StationData();
    QCOMPARE(data->baselines.size(), 1);
    XTableWidget* table = viewer->ControlTable();
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->columnCount(), 5);
    QVERIFY(table->isColumnHidden(XSectionViewerDialog::IdColumn));
    QCOMPARE(table->rowHeight(0), 26);
    QCOMPARE(table->styleSheet(), QStringLiteral("selection-background-color: #b1d2f3; selection-color: black; "));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Name"));
    QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("Line Color"));
    QCOMPARE(viewer->RowId(0), data->baselines.first().id);
    // A row past the end has an empty id.
    QVERIFY(viewer->RowId(1).isEmpty());
    // The trailing spaces belong to the captions looked up here.
    for (const char* text : {"&Add", "&Delete", "&Zoom to ", "&Options ", "&More Actions ", "&Close"})
        QVERIFY2(viewer->Button(QLatin1String(text)), text);
    const QList<QAction*> actions = viewer->MoreActionsMenu()->actions();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions.at(0)->text(), QStringLiteral("Save Plot"));
    QCOMPARE(actions.at(1)->text(), QStringLiteral("Print Plot"));
    // The first pick asked the stand-in for the profile: one elevation per
    // entry, at the entries' chainage.
    const CrossSectionBaseline& b = data->baselines.first();
    // Compared by address: the item, and further down the plot, have to point at the collection's
    // own baseline and not at a copy.
    QCOMPARE(m_item->CurrentBaseline(), &data->baselines.first());
    QVERIFY(!viewer->IsWaiting());
    QVERIFY(!b.profileStale);
    QCOMPARE(b.profile.size(), b.vertexChainage.size());
    // Entries on a well show the well's own ground surface.
    for (int i = 0; i < b.profile.size(); ++i) {
        QCOMPARE(b.profile.at(i).x, b.vertexChainage.at(i));
        if (!b.wellVertexIndex.values().contains(i))
            QCOMPARE(b.profile.at(i).y, 100.0 + i);
    }
    QCOMPARE(viewer->Plot()->CurrentBaseline(), &data->baselines.first());
    viewer->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/xsectionviewer.png"));
    viewer->reject();
}

void TestXSectionViewerDialog::openingWithoutShownWellsWarns()
{
    // Hidden wells stay in the collection but cannot carry a baseline, so the window opens with an
    // empty table.
    for (WellData& w : m_item->StationData()->wellDataMap)
        w.IsShown = false;
    // In place before Open(), because the warning comes while the window is opening.
    qmxtest::MessageCapture messages;
    XSectionViewerDialog* viewer = Open();
    QVERIFY(viewer);
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("At least one well is required for a cross section.")});
    QCOMPARE(viewer->ControlTable()->rowCount(), 0);
    QVERIFY(m_item->StationData()->baselines.isEmpty());
    viewer->reject();
}

void TestXSectionViewerDialog::profileWaitAlwaysEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("elevations"); // the stand-in's heights were stored
    QTest::addColumn<bool>("stale");      // the profile is asked for again at the next pick
    QTest::newRow("answers") << "answers" << true << false;
    // An error counts as an answer: the heights are missing, yet the profile is settled and not
    // asked for again. The cases below end without a usable answer and leave it stale.
    QTest::newRow("errs") << "errs" << false << false;
    QTest::newRow("stays silent") << "silent" << false << true;
    QTest::newRow("answers late") << "late" << false << true;
    QTest::newRow("goes offline") << "offline" << false << true;
    QTest::newRow("lookup busy") << "busy" << false << true;
}

void TestXSectionViewerDialog::profileWaitAlwaysEnds()
{
    QFETCH(QString, how);
    QFETCH(bool, elevations);
    QFETCH(bool, stale);
    ZStationData* data = m_item->StationData();
    // Off while opening, so that the pick below is the first to ask for a profile; switched on
    // again once the window is there.
    data->crossSectionOptions.onlineGroundSurface = false;
    XSectionViewerDialog* viewer = Open();
    QVERIFY(viewer);
    data->crossSectionOptions.onlineGroundSurface = true;
    CrossSectionBaseline* b = Current(viewer);
    QVERIFY(b);
    b->profileStale = true;
    const QString id = b->id;

    // Status, body, and whether the request is left hanging without an answer.
    WebFixture::Reply reply{200, NationalMapXml(250), false};
    if (how == QLatin1String("errs"))
        reply = WebFixture::Reply{500, "server error", false};
    else if (how == QLatin1String("silent") || how == QLatin1String("offline") || how == QLatin1String("busy"))
        reply.hang = true;
    else if (how == QLatin1String("late"))
        reply.delayMs = 2000;
    m_web.reset(new WebFixture);
    m_web->On(QLatin1String(kNationalMap), reply);
    XSettings::SetValue(QStringLiteral("Elevation/NationalMapAddress"), m_web->Address());
    // Shortened from the 20000 set by init(), so that the silent case ends soon.
    if (how == QLatin1String("silent"))
        XSettings::SetValue(QStringLiteral("Elevation/RequestTimeout"), 300);
    // For the late case this limit of 800 has to stay below the reply's delay of 2000, or the
    // answer would arrive in time and be stored.
    if (how == QLatin1String("silent") || how == QLatin1String("late"))
        XSettings::SetValue(QStringLiteral("CrossSection/ProfileWaitLimit"), 800);
    // Fires while the slot below is waiting, as its wait runs the event loop.
    if (how == QLatin1String("offline"))
        QTimer::singleShot(300, this, [this] { SetOnline(false); });
    // Occupies the lookup with a profile under another id. The reply hangs, so the lookup is still
    // taken when the pick wants it.
    if (how == QLatin1String("busy"))
        viewer->ElevationLookup()->GetElevationProfile(QStringLiteral("other"), b->GetGeographicVertices());
    // Both spies have to exist before the pick: the wait starts and ends inside that call, and a
    // later spy would miss the signal.
    QSignalSpy ended(viewer, &XSectionViewerDialog::profileWaitEnded);
    QSignalSpy replies(viewer->ElevationLookup(), &ZMapQuestElevation::ProfileReady);

    viewer->BaselinePickedSlot(id);
    QVERIFY(!viewer->IsWaiting());
    // Looked up afresh, since events were handled during the wait.
    b = data->FindBaseline(id);
    QVERIFY(b);
    if (how == QLatin1String("late")) {
        // The answer still comes, after its wait: it is dropped.
        QVERIFY(replies.count() > 0 || replies.wait(30000));
    }
    // With the lookup busy no wait begins, so none is reported as ended. The other cases report it
    // exactly once.
    QCOMPARE(ended.count(), how == QLatin1String("busy") ? 0 : 1);
    QCOMPARE(b->profileStale, stale);
    QCOMPARE(b->profile.size(), b->vertexChainage.size());
    for (int i = 0; i < b->profile.size(); ++i) {
        QCOMPARE(b->profile.at(i).x, b->vertexChainage.at(i));
        // Entries on a well are left out, as they carry the well's own height. For the rest,
        // -999.0 stands for a missing elevation, and the profile keeps one point per entry either
        // way.
        if (!b->wellVertexIndex.values().contains(i))
            QCOMPARE(b->profile.at(i).y, elevations ? 250.0 : -999.0);
    }
    QCOMPARE(viewer->Plot()->CurrentBaseline(), b);
    viewer->reject();
}

// The reply hangs and the window is rejected from a timer inside the wait, so the slot returns
// into a window that has been closed. After that call the raw pointer must not be used; the
// QPointer tells whether the window still exists.
void TestXSectionViewerDialog::closingTheWindowEndsTheWait()
{
    ZStationData* data = m_item->StationData();
    data->crossSectionOptions.onlineGroundSurface = false;
    XSectionViewerDialog* opened = Open();
    QVERIFY(opened);
    data->crossSectionOptions.onlineGroundSurface = true;
    m_web.reset(new WebFixture);
    m_web->On(QLatin1String(kNationalMap), WebFixture::Reply{200, QByteArray(), true});
    XSettings::SetValue(QStringLiteral("Elevation/NationalMapAddress"), m_web->Address());
    QPointer<XSectionViewerDialog> viewer(opened);
    // The id is taken now, because Current() needs a living viewer and the baseline is looked up
    // again after the window is gone.
    const QString id = Current(opened)->id;
    Current(opened)->profileStale = true;
    // The viewer is the timer's context object, so the call is dropped if the window goes first.
    QTimer::singleShot(300, opened, [opened] { opened->reject(); });
    opened->BaselinePickedSlot(id);
    // The window is deleted from the event loop and not within reject(), so its end has to be
    // polled for.
    QTRY_VERIFY_WITH_TIMEOUT(!viewer, 30000);
    QVERIFY(!m_item->ViewerWindow(XStationWindows::CrossSectionViewer));
    // The baseline waits for its profile at the next pick.
    QVERIFY(data->FindBaseline(id)->profileStale);
    // A new window opens.
    data->crossSectionOptions.onlineGroundSurface = false;
    QVERIFY(Open());
}

// Deletes the second baseline 200 ms into a wait whose answer takes 1000 ms. The wait has to end,
// and the height 321 meant for the deleted baseline must not turn up in the one that remains.
void TestXSectionViewerDialog::replyForADeletedBaselineDoesNothing()
{
    ZStationData* data = m_item->StationData();
    data->crossSectionOptions.onlineGroundSurface = false;
    XSectionViewerDialog* viewer = Open();
    QVERIFY(viewer);
    viewer->addClicked();
    QCOMPARE(data->baselines.size(), 2);
    data->crossSectionOptions.onlineGroundSurface = true;
    m_web.reset(new WebFixture);
    WebFixture::Reply late{200, NationalMapXml(321), false};
    late.delayMs = 1000;
    m_web->On(QLatin1String(kNationalMap), late);
    XSettings::SetValue(QStringLiteral("Elevation/NationalMapAddress"), m_web->Address());
    const QString first = data->baselines.at(0).id;
    const QString second = data->baselines.at(1).id;
    // deleteClicked() works on the current row, so the second baseline has to be current before
    // the timer fires.
    viewer->SetCurrentRowOnControlTable(second);
    data->FindBaseline(second)->profileStale = true;
    // A copy, since the baselines change below.
    const QList<ZPoint2D> firstProfile = data->FindBaseline(first)->profile;
    // The baseline goes while its profile is awaited.
    QTimer::singleShot(200, viewer, [viewer] { viewer->deleteClicked(); });
    viewer->BaselinePickedSlot(second);
    QVERIFY(!viewer->IsWaiting());
    QCOMPARE(data->baselines.size(), 1);
    QVERIFY(!data->FindBaseline(second));
    QCOMPARE(data->FindBaseline(first)->profile.size(), firstProfile.size());
    for (const ZPoint2D& p : data->FindBaseline(first)->profile)
        QVERIFY(p.y != 321.0);
    QCOMPARE(viewer->ControlTable()->rowCount(), 1);
    viewer->reject();
}

// Without the online option the profile still gets one point per entry, so the plot has a full set
// to work with, but the entries off the wells hold -999.0.
void TestXSectionViewerDialog::offlineOptionGivesMissingElevations()
{
    ZStationData* data = m_item->StationData();
    data->crossSectionOptions.onlineGroundSurface = false;
    XSectionViewerDialog* viewer = Open();
    QVERIFY(viewer);
    CrossSectionBaseline* b = Current(viewer);
    QCOMPARE(b->profile.size(), b->vertexChainage.size());
    for (int i = 0; i < b->profile.size(); ++i)
        if (!b->wellVertexIndex.values().contains(i))
            QCOMPARE(b->profile.at(i).y, -999.0);
    // Still stale, so that the heights are asked for once the option is switched on.
    QVERIFY(b->profileStale);
    QVERIFY(m_web->Requests().isEmpty());
    viewer->reject();
}

// Rows move when the table is sorted, so whatever is tied to a row has to follow its baseline: the
// selection by id, and each colour picker by its row number.
void TestXSectionViewerDialog::sortingKeepsSelectionAndPickers()
{
    ZStationData* data = m_item->StationData();
    data->crossSectionOptions.onlineGroundSurface = false;
    XSectionViewerDialog* viewer = Open();
    QVERIFY(viewer);
    viewer->addClicked();
    viewer->addClicked();
    XTableWidget* table = viewer->ControlTable();
    QCOMPARE(table->rowCount(), 3);
    const QStringList names{"B", "A", "C"};
    // Setting a cell's text renames the baseline, which the check after the loop confirms for "A".
    for (int row = 0; row < 3; ++row)
        table->item(row, 1)->setText(names.at(row));
    QCOMPARE(data->baselines.at(1).name, QStringLiteral("A"));
    viewer->SetCurrentRowOnControlTable(data->baselines.at(0).id); // "B"
    const QString selected = data->baselines.at(0).id;
    // The first click sorts downwards: B, A, C becomes C, B, A, and the selected B has to move
    // from row 0 to row 1. The second click gives A, B, C.
    viewer->ControlTableHeaderClicked(1);
    QStringList sorted;
    for (int row = 0; row < 3; ++row)
        sorted << table->item(row, 1)->text();
    QCOMPARE(sorted, (QStringList{"C", "B", "A"}));
    QCOMPARE(viewer->RowId(table->selectionModel()->selectedRows().value(0).row()), selected);
    viewer->ControlTableHeaderClicked(1);
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("A"));
    QCOMPARE(viewer->RowId(table->selectionModel()->selectedRows().value(0).row()), selected);
    // Each picker edits its own row's baseline.
    for (int row = 0; row < 3; ++row) {
        auto* picker = qobject_cast<XColorPicker*>(table->cellWidget(row, 2));
        QVERIFY(picker);
        // The picker's own row number has to be renewed by the sort, or a colour would go to the
        // baseline that stood there before.
        QCOMPARE(picker->row, row);
        // A different red for each row (0, 10, 20), so that an edit landing on the wrong baseline
        // shows.
        const QColor colour(10 * row, 100, 200);
        picker->picker->setCurrentColor(colour);
        QCOMPARE(data->FindBaseline(viewer->RowId(row))->color, colour);
    }
    viewer->reject();
}

void TestXSectionViewerDialog::lineColorHeaderRecoloursEveryBaseline()
{
    ZStationData* data = m_item->StationData();
    data->crossSectionOptions.onlineGroundSurface = false;
    XSectionViewerDialog* viewer = Open();
    QVERIFY(viewer);
    viewer->addClicked();
    // A hidden baseline, to prove that the header recolours it too.
    data->baselines[1].shown = false;
    const QColor chosen(12, 200, 34);
    // Armed before the click, because the colour dialog opens and is answered during it.
    qmxtest::WhenShown<QColorDialog>([chosen](QColorDialog* dialog) {
        dialog->setCurrentColor(chosen);
        dialog->accept();
    });
    viewer->ControlTableHeaderClicked(2);
    for (const CrossSectionBaseline& b : qAsConst(data->baselines))
        QCOMPARE(b.color, chosen);
    // The pickers have to follow the data, not just the baselines.
    for (int row = 0; row < 2; ++row)
        QCOMPARE(qobject_cast<XColorPicker*>(viewer->ControlTable()->cellWidget(row, 2))->picker->currentColor(),
                 chosen);
    viewer->reject();
}

// A row change draws after a delay, whereas BaselinePickedSlot() draws at once. The direct pick
// gives the plot a known start on the first baseline, so that the later change can only come from
// the row.
void TestXSectionViewerDialog::rowChangeRedrawsAfterTheDelay()
{
    ZStationData* data = m_item->StationData();
    data->crossSectionOptions.onlineGroundSurface = false;
    XSectionViewerDialog* viewer = Open();
    QVERIFY(viewer);
    viewer->addClicked();
    viewer->SetCurrentRowOnControlTable(data->baselines.at(0).id);
    viewer->BaselinePickedSlot(data->baselines.at(0).id);
    QCOMPARE(viewer->Plot()->CurrentBaseline(), &data->baselines[0]);
    viewer->ControlTable()->setCurrentCell(1, 1);
    // Not at once: after the delay.
    QCOMPARE(viewer->Plot()->CurrentBaseline(), &data->baselines[0]);
    // The plot's pointer is compared with an element's address, which works because no baseline is
    // added or removed in between.
    QTRY_COMPARE_WITH_TIMEOUT(viewer->Plot()->CurrentBaseline(), &data->baselines[1], 30000);
    QCOMPARE(m_item->CurrentBaseline(), &data->baselines[1]);
    viewer->reject();
}

// The item numbers the handles through the baselines one after another. If the first has 5
// vertices, its handles are 0 to 4, and 5 is the first handle of the second baseline.
void TestXSectionViewerDialog::baselinePickedOnTheMapBecomesCurrentRow()
{
    ZStationData* data = m_item->StationData();
    data->crossSectionOptions.onlineGroundSurface = false;
    XSectionViewerDialog* viewer = Open();
    QVERIFY(viewer);
    viewer->addClicked();
    viewer->SetCurrentRowOnControlTable(data->baselines.at(0).id);
    // The first handle of the second baseline.
    m_item->BaselinePicked(data->baselines.at(0).vertices.size());
    QCOMPARE(viewer->RowId(viewer->ControlTable()->currentRow()), data->baselines.at(1).id);
    // Checked without waiting: a pick on the map does not go through the delay of a row change.
    QCOMPARE(viewer->Plot()->CurrentBaseline(), &data->baselines[1]);
    viewer->reject();
}

void TestXSectionViewerDialog::deletingTheLastBaselineEmptiesThePlot()
{
    ZStationData* data = m_item->StationData();
    data->crossSectionOptions.onlineGroundSurface = false;
    XSectionViewerDialog* viewer = Open();
    QVERIFY(viewer);
    viewer->deleteClicked();
    QVERIFY(data->baselines.isEmpty());
    QCOMPARE(viewer->ControlTable()->rowCount(), 0);
    // Both the plot and the item have to let go of the deleted baseline, or they would point at
    // freed data.
    QVERIFY(!viewer->Plot()->CurrentBaseline());
    QVERIFY(!m_item->CurrentBaseline());
    viewer->reject();
}

// Sends unusual values through the dialog twice. Cancel has to drop an edit, and OK without an
// edit has to give back the same bytes, so reading the widgets must neither round nor replace a
// value.
void TestXSectionViewerDialog::optionsOkAndCancel()
{
    ZStationData* data = m_item->StationData();
    data->crossSectionOptions.onlineGroundSurface = false;
    XSectionViewerDialog* viewer = Open();
    QVERIFY(viewer);
    // A reference to the collection's own options, so whatever the dialog writes shows up in it.
    CrossSectionOption& option = data->crossSectionOptions;
    option.outputSizeIndex = 1;
    option.pageWidth = 9.5; // not the letter page's own size
    option.pageHeight = 12;
    option.yRangeMode = 1;
    option.yRangeFrom = -20;
    option.yRangeTo = 350.5;
    option.geophysicalLogTypeId = 2;
    const QByteArray before = Stored(option);
    qmxtest::WhenShown<XSectionOptionDialog>([](XSectionOptionDialog* dialog) {
        dialog->leXTitle->setText(QStringLiteral("changed"));
        dialog->buttonCancel->click();
    });
    viewer->optionsClicked();
    QCOMPARE(Stored(option), before);
    qmxtest::WhenShown<XSectionOptionDialog>([](XSectionOptionDialog* dialog) {
        dialog->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/xsectionoptiondialog.png"));
        dialog->buttonOk->click();
    });
    viewer->optionsClicked();
    QCOMPARE(Stored(option), before);
    viewer->reject();
}

// Makes three kinds of change in turn and checks that each reloads no more than it needs: a colour
// nothing, the screens switch the perforations, the online switch the profiles.
void TestXSectionViewerDialog::optionsReloadWhatChanged()
{
    ZStationData* data = m_item->StationData();
    data->crossSectionOptions.onlineGroundSurface = false;
    XSectionViewerDialog* viewer = Open();
    QVERIFY(viewer);
    CrossSectionBaseline* b = Current(viewer);
    QVERIFY(b);
    // Without screens at the start, the emptiness checked after switching them off would prove
    // nothing.
    QVERIFY(!b->perforations.isEmpty());
    // Opening offline left it stale; cleared by hand so that the later checks can see whether a
    // change sets it again.
    b->profileStale = false;
    // A colour alone: nothing reloads, no profile goes stale.
    qmxtest::WhenShown<XSectionOptionDialog>([](XSectionOptionDialog* dialog) {
        XSectionOptionDialog::SetSwatchColor(dialog->frameWellScreenColor, QColor(1, 2, 3));
        dialog->buttonOk->click();
    });
    viewer->optionsClicked();
    QCOMPARE(data->crossSectionOptions.wellScreenColor, QColor(1, 2, 3));
    QVERIFY(!b->perforations.isEmpty());
    QVERIFY(!b->profileStale);
    // Screens off: the screens reload (and there are none to show).
    qmxtest::WhenShown<XSectionOptionDialog>([](XSectionOptionDialog* dialog) {
        dialog->cbWellScreen->setChecked(false);
        dialog->buttonOk->click();
    });
    viewer->optionsClicked();
    QVERIFY(b->perforations.isEmpty());
    QVERIFY(!b->profileStale);
    // The online switch: every profile is stale (and asked for again).
    m_web.reset(new WebFixture);
    m_web->On(QLatin1String(kNationalMap), WebFixture::Reply{200, NationalMapXml(77), false});
    XSettings::SetValue(QStringLiteral("Elevation/NationalMapAddress"), m_web->Address());
    qmxtest::WhenShown<XSectionOptionDialog>([](XSectionOptionDialog* dialog) {
        dialog->cbGetGSElevation->setChecked(true);
        dialog->buttonOk->click();
    });
    viewer->optionsClicked();
    QVERIFY(!m_web->Requests().isEmpty());
    // value() gives a default point if there is no second entry, so a short profile fails the
    // comparison and does not read past the end.
    QCOMPARE(b->profile.value(1).y, 77.0);
    viewer->reject();
}

void TestXSectionViewerDialog::savePlot_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QByteArray>("magic"); // empty: the save fails
    QTest::addColumn<QByteArray>("format"); // of a picture
    // The chosen filter decides the format, not the name: the file is called .png but has to begin
    // with the JPEG marker bytes.
    QTest::newRow("JPEG filter with a .png name") << "plot.png" << "JPEG Files (*.jpg)" << QByteArray("\xFF\xD8", 2)
                                                  << QByteArray("JPEG");
    QTest::newRow("PNG") << "plot.png" << "PNG Files (*.png)" << QByteArray("\x89PNG") << QByteArray("PNG");
    // The mark of a little-endian TIFF. The zero byte that follows it in the file is left out, as
    // a string literal would end there.
    QTest::newRow("TIFF") << "plot.tif" << "TIFF Files (*.tif)" << QByteArray("II*") << QByteArray("TIFF");
    // No picture format, so the comparison with a rendered image is skipped.
    QTest::newRow("SVG") << "plot.svg" << "SVG Files (*.svg)" << QByteArray("<?xml") << QByteArray();
    // The subfolder is not created by the test, and saving must not create it either: the save has
    // to fail with a message.
    QTest::newRow("folder missing") << "missing/plot.png" << "PNG Files (*.png)" << QByteArray() << QByteArray();
}

// Saves through SavePlot() directly, without a file dialog, and checks the result, the messages
// and the file's content.
void TestXSectionViewerDialog::savePlot()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(QByteArray, magic);
    ZStationData* data = m_item->StationData();
    data->crossSectionOptions.onlineGroundSurface = false;
    data->crossSectionOptions.resolutionIndex = 0;
    XSectionViewerDialog* viewer = Open();
    QVERIFY(viewer);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    qmxtest::MessageCapture messages;
    // An empty magic marks the case that must fail, so the expected result follows from it.
    QCOMPARE(viewer->SavePlot(path, filter), !magic.isEmpty());
    if (magic.isEmpty()) {
        QCOMPARE(messages.Texts(), QStringList{QStringLiteral("Failed to save the image.")});
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(magic.size()) == magic);
        QVERIFY(messages.Texts().isEmpty());
        // A picture is the plot's rendering written at quality 95.
        QFETCH(QByteArray, format);
        if (!format.isEmpty()) {
            QBuffer expected;
            expected.open(QIODevice::WriteOnly);
            QImageWriter writer(&expected, format);
            writer.setQuality(95);
            // Renders the plot a second time and encodes it in the same way. The bytes match only
            // if RenderImage() gives the same picture on both calls and SavePlot() uses the same
            // format and quality.
            QVERIFY(writer.write(viewer->Plot()->RenderImage()));
            // Reading the magic moved the position, so go back to compare the whole file.
            file.seek(0);
            QVERIFY(file.readAll() == expected.data());
        }
    }
    viewer->reject();
}

void TestXSectionViewerDialog::geometryIsKept()
{
    ZStationData* data = m_item->StationData();
    data->crossSectionOptions.onlineGroundSurface = false;
    XSectionViewerDialog* viewer = Open();
    QVERIFY(viewer);
    viewer->resize(900, 650);
    viewer->Splitter()->setSizes({400, 200});
    // Read back because a splitter scales the wished sizes to the room it has: 400 and 200 keep
    // their ratio, not necessarily their values.
    const QList<int> sizes = viewer->Splitter()->sizes();
    QPointer<XSectionViewerDialog> closed(viewer);
    viewer->reject();
    // Wait until the window is really gone before reading the settings and opening another, so
    // that a second viewer is created.
    QTRY_VERIFY_WITH_TIMEOUT(!closed, 30000);
    // Serves as a prefix: the names of the single values are appended to it directly.
    const QString path = WidgetSettingsPath(QStringLiteral("XSectionViewerDialogGeometry"));
    QCOMPARE(XSettings::Value(path + QStringLiteral("width")).toInt(), 900);
    QCOMPARE(XSettings::Value(path + QStringLiteral("spv0")).toInt(), sizes.at(0));
    XSectionViewerDialog* reopened = Open();
    QVERIFY(reopened);
    QVERIFY(reopened != nullptr);
    QCOMPARE(reopened->size(), QSize(900, 650));
    QCOMPARE(reopened->Splitter()->sizes(), sizes);
    reopened->reject();
    XSettings::SetValue(path + QStringLiteral("x"), QVariant());
}

// Changing the unit system has to rewrite the unit in the axis titles and reload the wells,
// leaving a current baseline with a complete profile.
void TestXSectionViewerDialog::timePeriodFollowsTheUnitSystem()
{
    ZStationData* data = m_item->StationData();
    data->crossSectionOptions.onlineGroundSurface = false;
    XSectionViewerDialog* viewer = Open();
    QVERIFY(viewer);
    data->crossSectionOptions.elevationTitle = QStringLiteral("Elevation [FT-MS]");
    // System 2 is expected to give metres in both titles; the bracketed text set above has to be
    // replaced by it.
    m_state->unitSystem = 2;
    viewer->TimePeriodChanged();
    QCOMPARE(data->crossSectionOptions.elevationTitle, QStringLiteral("Elevation [m]"));
    QCOMPARE(data->crossSectionOptions.xTitle, QStringLiteral("Distance along Baseline [m]"));
    const CrossSectionBaseline* b = m_item->CurrentBaseline();
    QVERIFY(b);
    // The well data was loaded again within the call and not left for the next pick.
    QVERIFY(!b->wellDataStale);
    QCOMPARE(b->profile.size(), b->vertexChainage.size());
    m_state->unitSystem = 1;
    viewer->reject();
}

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// here for the test to link.
QMX_TEST_MAIN(TestXSectionViewerDialog)
#include "tst_xsectionviewerdialog.moc"
