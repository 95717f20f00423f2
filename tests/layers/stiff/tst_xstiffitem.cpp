// Stiff pattern maps in the object tree against the local data service, on
// a canvas under Xvfb: the folder's add with its numbered names, a refused
// dialog and an empty area; the tree icon; picks filling the property pane,
// the removal of a station and of the last drawn one; the setting pane (a
// tolerance change sending no query and a date change one, the same date
// none, a crossed span refused, a width of 0 refused, folding without a
// document change); the demo map drawn with pixel checks inside a pattern
// and on its centre axis; the shapefile read back with OGR; the legend
// image; and documents: a reopened map shows the same patterns, and one
// whose service is gone stays with its stations.
#include "chemistrydemo.h"
#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/piper/xpiperstiffstate.h"
#include "layers/stiff/vstiff.h"
#include "layers/stiff/xstifffolder.h"
#include "layers/stiff/xstiffitem.h"
#include "layers/stiff/xstiffpropertytable.h"
#include "layers/stiff/xstiffsettingtable.h"
#include "layers/stiff/zstiff.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "tree/xobjectlist.h"
#include "tree/xslidercontrol.h"
#include "tree/xtreestate.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTemporaryDir>

#include <vtkCoordinate.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cmath>
#include <memory>

using chemistrytest::DemoBox;
using chemistrytest::DemoUser;
using qmxtest::ServiceUser;

namespace {

class CanvasApplication : public QApplication
{
public:
    // The comma operator runs PrepareSurfaceFormat while the base's arguments are being evaluated,
    // before QApplication is constructed. A call in the constructor's body would come after it.
    CanvasApplication(int& argc, char** argv) : QApplication((XCanvas3D::PrepareSurfaceFormat(), argc), argv) {}
};

// The layers' queries go to the service as the program sends them; each
// one is counted.
class CountingChemistry : public XPiperStiffState
{
public:
    // Install returns the state that was active before. Keeping it lets the destructor put it
    // back, so nested or successive instances must end in the reverse order of their making.
    CountingChemistry() { m_previous = Install(this); }
    ~CountingChemistry() override { Install(m_previous); }
    bool Rows(const QString& sql, int nValues, QStringList* rows) const override
    {
        // Counted before the query is passed on, so one that fails counts too. The counter is
        // mutable because Rows is const in the base.
        ++queries;
        return XPiperStiffState::Rows(sql, nValues, rows);
    }
    mutable int queries = 0;

private:
    XPiperStiffState* m_previous = nullptr;
};

// Stands in as the tree's shared state while it lives, and keeps the log lines and the number of
// times the document was marked as modified, so that a test can compare them before and after a
// step.
class RecordingTreeState : public XTreeState
{
public:
    RecordingTreeState() { m_previous = XTreeState::Install(this); }
    ~RecordingTreeState() override { XTreeState::Install(m_previous); }
    void WriteRunTimeLog(const QString& message) override { log << message; }
    void SetDocumentModified() override { ++modified; }
    QStringList log;
    int modified = 0;

private:
    XTreeState* m_previous = nullptr;
};

// Gives "station:sample" texts in list order. Comparing two such lists therefore checks the order
// as well as the members, and the keys stay comparable between two maps, which list indices alone
// would not.
QStringList SampleKeys(const ZStiff& stiff, bool drawnOnly)
{
    QStringList keys;
    for (const SampleResultForStiffDiagram& s : stiff.samples)
        if (!drawnOnly || s.drawn)
            keys << QStringLiteral("%1:%2").arg(s.stationId).arg(s.sampleId);
    return keys;
}

// A slider moved to a value, as the pane hears of it.
void SetSlider(QTableWidget* pane, int row, int value)
{
    auto* slider = qobject_cast<XSliderControl*>(pane->cellWidget(row, 1));
    // A failing QVERIFY returns from this helper only. The test that called it runs on, though it
    // is already marked as failed.
    QVERIFY(slider);
    {
        // The slider's own signals are held back while the value is set, so the pane hears of the
        // change exactly once, through the cellChanged sent below. Without this the query and
        // message counts in the tests could be off.
        const QSignalBlocker quiet(slider);
        slider->setValue(value);
    }
    emit pane->cellChanged(row, 1);
}

} // namespace

class TestXStiffItem : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void addMakesNumberedMaps();
    void refusedOrEmptyRequestAddsNothing_data();
    void refusedOrEmptyRequestAddsNothing();
    void treeIconInTheColour();
    void picksFillThePropertyPane();
    void propertyNumbers_data();
    void propertyNumbers();
    void removingStations();
    void toleranceRedrawsWithoutAQuery();
    void dateChangeQueriesOnce();
    void settingPaneRefusals();
    void demoMapOnTheCanvas();
    void shapefileReadBack();
    void legendImage_data();
    void legendImage();
    void documentRoundTrip();
    void restoreWithTheServiceGoneKeepsTheMap();

private:
    XStiffItem* AddMap(int dataType = 1);
    bool Started() const { return m_client != nullptr; }

    // Members are destroyed in reverse order, so the service outlives the client that talks to it,
    // and the client outlives the sign-in that holds a pointer to it. Keep the order when adding a
    // member.
    qmxtest::DataService m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::SqliteFile> m_db;
    std::unique_ptr<ServiceUser> m_signedIn;
    std::unique_ptr<XCanvas3D> m_canvas;
    std::unique_ptr<DemoUser> m_user;
    std::unique_ptr<CountingChemistry> m_chemistry;
    std::unique_ptr<RecordingTreeState> m_tree;
    std::unique_ptr<XObjectList> m_list;
    // Owned by the object list, not by the test: it is valid only between init and the reset of
    // m_list in cleanup.
    XStiffFolder* m_folder = nullptr;
};

void TestXStiffItem::initTestCase()
{
    // Has to happen before init builds the first object list, which is then asked for its Stiff
    // folder.
    XStiffFolder::Register();
    // Leaving here keeps m_client null, which is what Started() looks at. Each test's init then
    // gives the reason through QMX_REQUIRE.
    if (!qmxtest::DataService::Built())
        return;
    QVERIFY2(m_server.Start(), qPrintable(m_server.Output()));
    m_client.reset(new DataServiceClient(m_server.Endpoint()));
    m_db.reset(new qmxtest::SqliteFile(m_server.DatabasePath()));
    m_signedIn.reset(new ServiceUser(m_client.get(), 1));
    m_canvas = std::make_unique<XCanvas3D>();
    m_canvas->resize(640, 480);
    m_canvas->show();
    // The canvas is shared by all tests and read back pixel by pixel in one of them, so the window
    // has to be really on the screen first. Up to 30 seconds are allowed for that.
    QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get(), 30000));
}

void TestXStiffItem::init()
{
    QMX_REQUIRE(Started(), "the local data service quillmere-dataservice is not built in this tree");
    // User, chemistry, tree state and list are made anew for each test, so query counts, log lines
    // and map numbers start from nothing. The shared states come before the list, whose items use
    // them.
    m_user = std::make_unique<DemoUser>(1, *m_db);
    m_chemistry = std::make_unique<CountingChemistry>();
    m_tree = std::make_unique<RecordingTreeState>();
    m_list = std::make_unique<XObjectList>();
    m_folder = qobject_cast<XStiffFolder*>(m_list->Folder(XObjectList::StiffFolderRow));
    QVERIFY(m_folder);
    m_folder->CheckWithAncestors(true);
    // The demo's chemistry box in view.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Latitude comes before longitude in the arguments, and the map coordinates come back through
    // the two references. The box runs from 38.3 to 38.6 north and from 121.3 to 120.9 west.
    XUtility::GeodeticToMap(38.3, -121.3, QStringLiteral("WGE"), x0, y0, QStringLiteral("WGE"));
    XUtility::GeodeticToMap(38.6, -120.9, QStringLiteral("WGE"), x1, y1, QStringLiteral("WGE"));
    m_canvas->ZoomToExtent(x0, y0, x1, y1, 1);
    m_canvas->GetRenderWindow()->Render();
    // Comes last, after the zoom and the render, so that the scale is taken from the new view and
    // not from the one the previous test left.
    XMapState::Get()->UpdateViewScale();
}

void TestXStiffItem::cleanup()
{
    // The hook is shared by all folders and outlives the list. Cleared here, it cannot answer for
    // a test that has not set its own.
    XStiffFolder::RequestHook() = nullptr;
    // The list goes first, while the tree state, the chemistry and the user its items may still
    // call are in place. The others follow in the reverse order of init.
    m_list.reset();
    m_folder = nullptr;
    m_tree.reset();
    m_chemistry.reset();
    m_user.reset();
    XMapState* map = XMapState::Get();
    // The visual that owned the pick went with the list, so the shared state must not keep its
    // address.
    map->pickedOwner = nullptr;
    map->pickedFeatureID.clear();
}

void TestXStiffItem::cleanupTestCase()
{
    m_canvas.reset();
    m_signedIn.reset();
}

// Adds a map through the folder as a user would, with the hook answering in place of the dialog.
// Returns null if the folder did not grow, so callers check the result before using it.
XStiffItem* TestXStiffItem::AddMap(int dataType)
{
    // The data type is captured by value because the hook stays set after this method has
    // returned.
    XStiffFolder::RequestHook() = [dataType](ZStiff* stiff) {
        DemoBox(*stiff);
        stiff->dataType = dataType;
        return true;
    };
    const int before = m_folder->childCount();
    m_folder->AddXItem();
    // A new map is appended, so it is the last child. The count taken before tells an added map
    // from a request that came to nothing.
    return m_folder->childCount() > before
               ? static_cast<XStiffItem*>(m_folder->child(m_folder->childCount() - 1))
               : nullptr;
}

void TestXStiffItem::addMakesNumberedMaps()
{
    XStiffItem* first = AddMap();
    QVERIFY(first);
    QCOMPARE(first->text(0), QStringLiteral("Stiff Pattern Map #1"));
    QCOMPARE(first->StiffData()->name, first->text(0));
    QCOMPARE(first->TypeId(), 119);
    QCOMPARE(m_folder->TypeId(), 3008);
    QCOMPARE(m_folder->Key(), QStringLiteral("Stiff Pattern Map"));
    QVERIFY(first->IsValid());
    QVERIFY(first->IsChecked());
    // The new map also becomes the tree's current item, and its folder is opened to show it.
    QCOMPARE(m_list->currentItem(), static_cast<QTreeWidgetItem*>(first));
    QVERIFY(m_folder->isExpanded());
    QVERIFY(XPiperStiffState::Current().StiffFolderExpanded());
    QVERIFY(m_tree->log.contains(QStringLiteral("XStiffFolder::AddXItem")));
    QVERIFY(qobject_cast<XStiffSettingTable*>(first->SettingPane()));
    QVERIFY(qobject_cast<XStiffPropertyTable*>(first->PropertyPane()));
    // The demo's stations of the fall, grouped by station in date order.
    QVERIFY(SampleKeys(*first->StiffData(), false).size() >= 5);
    XStiffItem* second = AddMap();
    QVERIFY(second);
    QCOMPARE(second->text(0), QStringLiteral("Stiff Pattern Map #2"));
    // #1 free again: the first free number from 1.
    first->setText(0, QStringLiteral("Stiff Pattern Map #3"));
    XStiffItem* third = AddMap();
    // With the first map renamed, the names in use are #3 and #2. The search starts at 1 and finds
    // it free, so numbers follow the names in the tree and not a running counter.
    QCOMPARE(third->text(0), QStringLiteral("Stiff Pattern Map #1"));
    // The item menu's entries.
    std::unique_ptr<QMenu> menu(first->BuildItemMenu());
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    // The list is compared in full and in order. This item is the first of three, which is why it
    // offers "Move Down" but no "Move Up".
    QCOMPARE(texts, (QStringList{"Show All Items", "Hide All Items", "Export to Shapefile", "Zoom to All Data",
                                 "Remove Item", "Move Down"}));
}

void TestXStiffItem::refusedOrEmptyRequestAddsNothing_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<double>("minLongitude");
    QTest::addColumn<QString>("message");
    // Refusing the dialog is the user's own choice and so brings no message, while an accepted
    // request that finds nothing has to say so.
    QTest::newRow("refused") << false << -121.3 << QString();
    QTest::newRow("empty area") << true << -100.0
                                << QStringLiteral("Could not find any data within the selected area and time period.");
}

void TestXStiffItem::refusedOrEmptyRequestAddsNothing()
{
    QFETCH(bool, accept);
    QFETCH(double, minLongitude);
    QFETCH(QString, message);
    qmxtest::MessageCapture messages;
    XStiffFolder::RequestHook() = [accept, minLongitude](ZStiff* stiff) {
        DemoBox(*stiff);
        stiff->dataType = 1;
        // Set after DemoBox so that it overrides the demo's longitudes. At -100 the strip of 0.1
        // degrees lies more than 20 degrees east of the demo's stations.
        stiff->minLongitude = minLongitude;
        stiff->maxLongitude = minLongitude + 0.1;
        return accept;
    };
    m_folder->AddXItem();
    // In both rows no half-made item may stay behind in the folder.
    QCOMPARE(m_folder->childCount(), 0);
    QCOMPARE(messages.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
}

void TestXStiffItem::treeIconInTheColour()
{
    XStiffItem* item = AddMap();
    QVERIFY(item);
    item->StiffData()->color = QColor(0, 128, 255);
    // The colour was written straight into the data, past the setting pane, so the icon has to be
    // rebuilt by hand.
    item->BuildLegendChildren();
    const QImage icon = item->data(0, Qt::DecorationRole).value<QPixmap>().toImage();
    QCOMPARE(icon.size(), QSize(15, 15));
    QCOMPARE(icon.pixelColor(7, 7), QColor(0, 128, 255));
    // The icon has a white margin one pixel wide, then a black edge, then the map's colour inside.
    QCOMPARE(icon.pixelColor(1, 1), QColor(Qt::black));
    QCOMPARE(icon.pixelColor(0, 0), QColor(Qt::white));
    // In spite of the method's name the item gets no child rows: the icon is the whole legend in
    // the tree.
    QCOMPARE(item->childCount(), 0);
}

void TestXStiffItem::picksFillThePropertyPane()
{
    XStiffItem* item = AddMap();
    QVERIFY(item);
    auto* pane = qobject_cast<XStiffPropertyTable*>(item->PropertyPane());
    const ZStiff* stiff = item->StiffData();
    const int last = stiff->samples.size() - 1;
    // The id is the sample's index in the list as text. One pick has to reach three places: the
    // shared map state, the item's current record and the property pane.
    item->FeaturePicked(QString::number(last), -1);
    QCOMPARE(XMapState::Get()->pickedFeatureID, QString::number(last));
    QCOMPARE(XMapState::Get()->pickedOwner, static_cast<VObject*>(item->StiffVisual()));
    QCOMPARE(item->CurrentRecord(), QString::number(last));
    QCOMPARE(pane->rowCount(), 19);
    QCOMPARE(pane->item(XStiffPropertyTable::StationIdRow, 1)->text(), QString::number(stiff->samples.at(last).stationId));
    QCOMPARE(pane->item(XStiffPropertyTable::MeasuredTdsRow, 0)->text(), QStringLiteral("Measured TDS "));
    const SampleResultForStiffDiagram& s = stiff->samples.at(last);
    // An ion is shown in mg/L with its meq/L in brackets. For chloride the divisor is 35.45, so
    // 70.9 mg/L would read "70.9 (2)".
    QCOMPARE(pane->item(XStiffPropertyTable::ChlorideRow, 1)->text(),
             QStringLiteral("%1 (%2)").arg(XStiffPropertyTable::Number(s.chloride),
                                           XStiffPropertyTable::Number(s.chloride / 35.45)));
    // The pick outline of a drawn sample.
    if (s.drawn)
        QVERIFY(XMapState::Get()->highlightActor);
    // An index equal to the number of samples empties the pane.
    pane->ShowSample(stiff->samples.size());
    // The index one past the end is treated as no sample: the rows go, so no values of the sample
    // shown before are left standing.
    QCOMPARE(pane->rowCount(), 0);
}

void TestXStiffItem::propertyNumbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << 70.9 << QStringLiteral("70.9");
    // Six significant digits in all, not six decimals: 1234.56789 keeps two decimals and becomes
    // 1234.57.
    QTest::newRow("six significant") << 1234.56789 << QStringLiteral("1234.57");
    // Rounding to six decimals comes first and turns 0.0000123 into 0.000012, which is why the
    // text is 1.2E-05 and not 1.23E-05.
    QTest::newRow("upper-case exponent") << 0.0000123 << QStringLiteral("1.2E-05");
    QTest::newRow("rounded to 6 decimals first") << 0.00000012 << QStringLiteral("0");
    QTest::newRow("large") << 12345678.0 << QStringLiteral("1.23457E+07");
    // A missing TDS is held as -1 and shown as that number, with no special text.
    QTest::newRow("missing TDS") << -1.0 << QStringLiteral("-1");
}

void TestXStiffItem::propertyNumbers()
{
    QFETCH(double, value);
    QTEST(XStiffPropertyTable::Number(value), "text");
}

void TestXStiffItem::removingStations()
{
    XStiffItem* item = AddMap();
    QVERIFY(item);
    ZStiff* stiff = item->StiffData();
    // The sample menu of a record: one entry, shortcut R.
    std::unique_ptr<QMenu> menu(item->BuildSampleMenu(QStringLiteral("1")));
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Remove from Display"));
    QCOMPARE(menu->actions().at(0)->shortcut(), QKeySequence(QStringLiteral("R")));
    // The index one past the end gets no menu at all, so a caller has to allow for null.
    QVERIFY(!item->BuildSampleMenu(QString::number(stiff->samples.size())));

    // Copied before the removal, because afterwards index 1 may be another station's sample or no
    // longer exist.
    const int station = stiff->samples.at(1).stationId;
    // The id names a single sample, but the whole station goes: all its samples and its entry in
    // the station list, which is saved with the document.
    item->RemoveFeature(QStringLiteral("1"));
    for (const SampleResultForStiffDiagram& s : qAsConst(stiff->samples))
        QVERIFY(s.stationId != station);
    QVERIFY(!stiff->stationIds.contains(QString::number(station)));
    // The first drawn sample is the pick now.
    int firstDrawn = -1;
    for (int i = 0; i < stiff->samples.size() && firstDrawn < 0; ++i)
        if (stiff->samples.at(i).drawn)
            firstDrawn = i;
    QVERIFY(firstDrawn >= 0);
    // Removal shifts the indices, so the earlier id "1" would now mean another sample. The item
    // picks the first one drawn, and its record and the shared pick must both name it.
    QCOMPARE(item->CurrentRecord(), QString::number(firstDrawn));
    QCOMPARE(XMapState::Get()->pickedFeatureID, QString::number(firstDrawn));
    // Out of range: nothing.
    const int left = stiff->samples.size();
    item->RemoveFeature(QString::number(left));
    QCOMPARE(stiff->samples.size(), left);
    // The last drawn station goes: the pane and the pick are emptied.
    while (!stiff->samples.isEmpty())
        item->RemoveFeature(QStringLiteral("0"));
    // Each pass removes the whole station of sample 0, so the loop above ends. With no sample left
    // to pick, the pane, the pick, the record and the outline must all be empty.
    QCOMPARE(item->PropertyPane()->rowCount(), 0);
    QVERIFY(XMapState::Get()->pickedFeatureID.isEmpty());
    QVERIFY(item->CurrentRecord().isEmpty());
    QVERIFY(!XMapState::Get()->highlightActor);
}

void TestXStiffItem::toleranceRedrawsWithoutAQuery()
{
    XStiffItem* item = AddMap();
    QVERIFY(item);
    ZStiff* stiff = item->StiffData();
    auto* pane = qobject_cast<XStiffSettingTable*>(item->SettingPane());
    QVERIFY(pane);
    QCOMPARE(pane->rowCount(), 25);
    const QStringList before = SampleKeys(*stiff, true);
    // Read after the map was added, whose own queries are not the matter here. From this point on
    // the number may not change.
    const int queries = m_chemistry->queries;
    // A tolerance of 1 % fails every sample off by more: the map redraws
    // from the samples held.
    SetSlider(pane, XStiffSettingTable::IonToleranceRow, 1);
    QCOMPARE(stiff->ionBalanceTolerance, 1.0);
    QCOMPARE(m_chemistry->queries, queries);
    int failing = 0;
    for (const SampleResultForStiffDiagram& s : qAsConst(stiff->samples))
        if (std::fabs(s.IonBalancePercent()) > 1)
            failing += s.ionBalanceOk ? 100 : 1;
    // A sample beyond 1 % adds 1 if it is marked as failing and 100 if it is marked as passing, so
    // one wrong mark is enough to break the limit. This works as long as fewer than a hundred
    // samples fail.
    QVERIFY2(failing < 100, "a sample beyond the tolerance still passes");
    for (const SampleResultForStiffDiagram& s : qAsConst(stiff->samples))
        if (s.drawn)
            QVERIFY(s.ionBalanceOk);
    // The checks off: the first sample of every station in view is drawn.
    item->StiffData()->checkIonBalance = false;
    item->StiffData()->checkTdsBalance = false;
    // The two switches were set in the data directly, so the redraw that the pane would have
    // started is asked for here.
    item->Rebuild(true);
    // Dropping the checks cannot lose a station: one that had a passing sample in view still draws
    // its first, and one where all samples failed may now join.
    QVERIFY(SampleKeys(*stiff, true).size() >= before.size());
    QCOMPARE(m_chemistry->queries, queries);
}

void TestXStiffItem::dateChangeQueriesOnce()
{
    XStiffItem* item = AddMap();
    QVERIFY(item);
    ZStiff* stiff = item->StiffData();
    auto* pane = qobject_cast<XStiffSettingTable*>(item->SettingPane());
    auto* properties = item->PropertyPane();
    // A pick fills the pane first. Otherwise its being empty after the date change would show
    // nothing.
    item->FeaturePicked(QStringLiteral("0"), -1);
    QCOMPARE(properties->rowCount(), 19);
    QCOMPARE(pane->StartEditor()->toolTip(),
             QStringLiteral("You may edit the date and then press Enter to update the map."));
    int queries = m_chemistry->queries;
    // The same date again runs nothing.
    pane->startDateEditFinished();
    // The handler compares the date with the one held. Leaving the field without an edit must not
    // cost a trip to the service.
    QCOMPARE(m_chemistry->queries, queries);
    // From October on: one sample query, the pane emptied.
    pane->StartEditor()->setDate(QDate(2022, 10, 1));
    // Setting the date only changes the editor's text. The handler, called here as if Enter had
    // been pressed, is what takes it over and runs the query.
    pane->startDateEditFinished();
    QCOMPARE(m_chemistry->queries, queries + 1);
    QCOMPARE(stiff->startTime, QDateTime(QDate(2022, 10, 1), QTime(0, 0)));
    QCOMPARE(properties->rowCount(), 0);
    // The end editor's lower limit follows the new start, which keeps a crossed span from being
    // entered there.
    QCOMPARE(pane->EndEditor()->minimumDate(), QDate(2022, 10, 1));
    // The samples come from the new query, so none may be older than the new start.
    for (const SampleResultForStiffDiagram& s : qAsConst(stiff->samples))
        QVERIFY(XUtility::SecondsToDateTime(s.sampleDate).date() >= QDate(2022, 10, 1));
    queries = m_chemistry->queries;
    pane->EndEditor()->setDate(QDate(2022, 10, 31));
    pane->endDateEditFinished();
    QCOMPARE(m_chemistry->queries, queries + 1);
    // The span covers whole days: the start is taken at midnight and the end at the last second,
    // so samples from 31 October itself are still included.
    QCOMPARE(stiff->endTime, QDateTime(QDate(2022, 10, 31), QTime(23, 59, 59)));
}

void TestXStiffItem::settingPaneRefusals()
{
    XStiffItem* item = AddMap();
    QVERIFY(item);
    ZStiff* stiff = item->StiffData();
    auto* pane = qobject_cast<XStiffSettingTable*>(item->SettingPane());
    qmxtest::MessageCapture messages;
    // A crossed span: refused, the span kept, no query.
    const int queries = m_chemistry->queries;
    const QDateTime start = stiff->startTime;
    // A QDateEdit holds a date to its maximum. The limit is raised so that 1 June 2023 reaches the
    // handler and the handler's own check is what refuses it.
    pane->StartEditor()->setMaximumDate(QDate(2100, 1, 1));
    pane->StartEditor()->setDate(QDate(2023, 6, 1));
    pane->startDateEditFinished();
    // A refused date leaves the data as it was, and no query may have gone out before the check.
    QCOMPARE(stiff->startTime, start);
    QCOMPARE(m_chemistry->queries, queries);
    QCOMPARE(messages.Texts(), QStringList{"Start Date may not be later than End Date."});
    // A legend width of 0: refused, the width kept.
    messages.Clear();
    SetSlider(pane, XStiffSettingTable::LegendWidthRow, 0);
    QCOMPARE(stiff->legend.width, 20);
    // The refusal also puts the editor back: the slider, moved to 0, has to show the 20 that is
    // still in force.
    QCOMPARE(pane->EditorValue(XStiffSettingTable::LegendWidthRow), 20);
    QCOMPARE(messages.Texts().size(), 1);
    // Folding a group keeps its flag in the map and changes no document.
    const int modified = m_tree->modified;
    pane->CellClicked(XStiffSettingTable::VerificationHeader, 0);
    // Group 2 is the verification group. Its flag is kept with the map, and the round trip test
    // relies on it being saved.
    QVERIFY(!stiff->settingGroupExpanded[2]);
    QVERIFY(pane->isRowHidden(XStiffSettingTable::CheckIonRow));
    // Folding by itself does not mark the document as modified, so the user is not asked to save
    // merely for having looked at the pane.
    QCOMPARE(m_tree->modified, modified);
    // A blank name is refused, a name of blanks simplified.
    pane->item(XStiffSettingTable::NameRow, 1)->setText(QStringLiteral("   "));
    // Three blanks simplify to nothing, and an empty name is not taken over: the data keeps the
    // old one.
    QCOMPARE(stiff->name, QStringLiteral("Stiff Pattern Map #1"));
    pane->item(XStiffSettingTable::NameRow, 1)->setText(QStringLiteral("  Fall   ions "));
    QCOMPARE(stiff->name, QStringLiteral("Fall ions"));
    // An accepted name goes to two places, the map's data and the tree item's text, in the same
    // simplified form.
    QCOMPARE(item->text(0), QStringLiteral("Fall ions"));
}

void TestXStiffItem::demoMapOnTheCanvas()
{
    XStiffItem* item = AddMap();
    QVERIFY(item);
    ZStiff* stiff = item->StiffData();
    // Large wide patterns, so that a pattern covers pixels enough.
    stiff->sizeIndex = 6;
    stiff->shapeIndex = 4;
    stiff->color = QColor(255, 0, 0);
    // Size, shape and colour were written into the data directly, so the scene still shows the old
    // patterns until this call.
    item->Rebuild(true);
    const QVector<int> drawn = item->StiffVisual()->DrawnSamples();
    QVERIFY(!drawn.isEmpty());
    const SampleResultForStiffDiagram& s = stiff->samples.at(drawn.first());
    vtkRenderer* renderer = m_canvas->GetRenderer();
    // Turns a world point into render window pixels, counted from the bottom left. The pointer
    // returned belongs to the coordinate object, so its values are copied out before that object
    // goes.
    const auto display = [&](double x, double y, double z) {
        vtkNew<vtkCoordinate> c;
        c->SetCoordinateSystemToWorld();
        c->SetValue(x, y, z);
        const double* d = c->GetComputedDoubleDisplayValue(renderer);
        return QPointF(d[0], d[1]);
    };
    const double z = VStiff::PatternDepth(stiff->layer);
    // The scale is asked for at the patterns' own depth, and the probes below use the same z, so
    // lengths and positions agree with what was drawn.
    const double u = item->StiffVisual()->WorldUnitsPerPixel(z);
    const VStiff::Scale k = VStiff::ScaleAt(u, stiff->sizeIndex, stiff->shapeIndex);
    // On the middle line the pattern reaches as far as bicarbonate to the right of the axis and
    // calcium to the left. Half of each is therefore well inside.
    const double rightMiddle = SampleResultForStiffDiagram::BicarbonateMeq(s.bicarbonate) * k.perMeq;
    const double leftMiddle = SampleResultForStiffDiagram::CalciumMeq(s.calcium) * k.perMeq;
    // More than 8 pixels on each side puts a probe at half the width more than 4 pixels from the
    // axis. The tick reaches only 2.
    QVERIFY2(rightMiddle > 8 * k.t && leftMiddle > 8 * k.t, "the pattern is too narrow to probe");
    const QImage image = m_canvas->GrabImage();
    QVERIFY(!image.isNull());
    image.save(qmxtest::TestOutputDir() + QStringLiteral("/stiff_demo.png"));
    const QSize size(m_canvas->GetRenderWindow()->GetSize()[0], m_canvas->GetRenderWindow()->GetSize()[1]);
    // The image may have more pixels than the render window has units, hence the scaling. The row
    // is flipped because VTK counts from the bottom and QImage from the top.
    const auto pixelAt = [&](const QPointF& at) {
        return image.pixelColor(qRound(at.x() * image.width() / size.width()),
                                image.height() - 1 - qRound(at.y() * image.height() / size.height()));
    };
    // Inside the pattern, right and left of the axis on the middle line
    // and off the tick: the map's colour.
    for (double dx : {rightMiddle / 2, -leftMiddle / 2}) {
        // k.t is one pixel in world units, so the probe sits one pixel above the middle line and
        // misses the tick drawn on it.
        const QColor inside = pixelAt(display(s.x + dx, s.y + k.t, z));
        QVERIFY2(inside.red() > 150 && inside.green() < 90 && inside.blue() < 90, qPrintable(inside.name()));
    }
    // On the centre axis, half way up: the black line of one pixel (blended
    // with the pattern where the grab falls between pixels) on one of the
    // pixels beside the point's, far darker than the pattern.
    const QPointF onAxis = display(s.x, s.y + k.halfHeight / 2, z);
    int darkest = 255;
    for (int dx = -1; dx <= 1; ++dx) {
        const QColor c = pixelAt(onAxis + QPointF(dx, 0));
        // Each of the three pixels counts by its brightest channel. Pure pattern red gives 255 and
        // black gives 0, so a low minimum means the line runs through one of them.
        darkest = std::min(darkest, std::max({c.red(), c.green(), c.blue()}));
    }
    QVERIFY2(darkest < 150, qPrintable(QString::number(darkest)));
}

void TestXStiffItem::shapefileReadBack()
{
    XStiffItem* item = AddMap();
    QVERIFY(item);
    ZStiff* stiff = item->StiffData();
    const QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/patterns.shp");
    // 0.2 is the view's units per pixel. The export raises it to at least 0.5, which the expected
    // scale below repeats.
    QVERIFY(XStiffItem::WriteShapefile(*stiff, path, 0.2));
    // GDAL knows no file formats until its drivers are registered, and the open below would find
    // none for the shapefile.
    GDALAllRegister();
    std::unique_ptr<GDALDataset> ds(static_cast<GDALDataset*>(
        GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
    QVERIFY(ds);
    OGRLayer* layer = ds->GetLayer(0);
    OGRFeatureDefn* definition = layer->GetLayerDefn();
    // The fields run from 0 to 28, with the two balance results last. The reads below go by index,
    // so a field put in earlier would shift them.
    QCOMPARE(definition->GetFieldCount(), 29);
    QCOMPARE(QString::fromUtf8(definition->GetFieldDefn(27)->GetNameRef()), QStringLiteral("IonBalance"));
    QCOMPARE(QString::fromUtf8(definition->GetFieldDefn(28)->GetNameRef()), QStringLiteral("TDSBalance"));
    // 255 asked; a dBase text field holds at most 254.
    QCOMPARE(definition->GetFieldDefn(1)->GetWidth(), 254);
    // The stations and samples the map draws, in list order.
    QStringList expected;
    // Built from the list the export is meant to follow, so the comparison after the loop covers
    // the choice of samples and their order.
    for (int i : stiff->ShownSamples())
        expected << QStringLiteral("%1:%2").arg(stiff->samples.at(i).stationId).arg(stiff->samples.at(i).sampleId);
    QStringList written;
    const VStiff::Scale k = VStiff::ScaleAt(0.2, stiff->sizeIndex, stiff->shapeIndex, 0.5);
    layer->ResetReading();
    // Each feature returned belongs to the caller, which is why the loop ends with DestroyFeature.
    while (OGRFeature* feature = layer->GetNextFeature()) {
        written << QStringLiteral("%1:%2").arg(QString::fromUtf8(feature->GetFieldAsString(0)),
                                               QString::fromUtf8(feature->GetFieldAsString(2)));
        // The cast gives null for a missing geometry as well as for one of another kind, and the
        // check below catches both.
        const auto* polygon = dynamic_cast<const OGRPolygon*>(feature->GetGeometryRef());
        QVERIFY(polygon);
        const OGRLinearRing* ring = polygon->getExteriorRing();
        // Six vertices and the first one again, since a polygon ring in a shapefile has to be
        // closed.
        QCOMPARE(ring->getNumPoints(), 7);
        QCOMPARE(ring->getX(0), ring->getX(6));
        const int station = QString::fromUtf8(feature->GetFieldAsString(0)).toInt();
        const int sampleId = QString::fromUtf8(feature->GetFieldAsString(2)).toInt();
        // The sample is looked up again by station and sample id, both stored as text, because the
        // file holds no list index.
        for (const SampleResultForStiffDiagram& s : qAsConst(stiff->samples)) {
            if (s.stationId != station || s.sampleId != sampleId)
                continue;
            // Vertex 1: chloride at the export scale (t 0.5).
            QVERIFY(std::fabs(ring->getX(0) - (s.x + s.chloride / 35.45 * k.perMeq)) < 1e-6);
            QVERIFY(std::fabs(ring->getY(0) - (s.y + k.halfHeight)) < 1e-6);
            QCOMPARE(feature->GetFieldAsDouble(5), s.calcium);
            // Field 26 is chloride in meq/L, while calcium in field 5 stays in mg/L. A small
            // tolerance allows for the decimal text of the file.
            QVERIFY(std::fabs(feature->GetFieldAsDouble(26) - s.chloride / 35.45) < 1e-9);
            QCOMPARE(feature->GetFieldAsInteger(27), s.ionBalanceOk ? 1 : 0);
            QCOMPARE(QString::fromUtf8(feature->GetFieldAsString(4)), QStringLiteral("mg/L"));
        }
        OGRFeature::DestroyFeature(feature);
    }
    QCOMPARE(written, expected);
    // Station 3002's first sample fails the ion balance: its second is in
    // the file, as on the map.
    QVERIFY(written.filter(QRegularExpression(QStringLiteral("^3002:"))).size() == 1);
    // The .prj file is asked for only where the program has a projection file to copy. Without one
    // the shapefile alone is enough.
    QVERIFY(QFile::exists(dir.path() + QStringLiteral("/patterns.prj"))
            || !QFile::exists(XShapefileWriter::ProgramProjectionFile()));
}

void TestXStiffItem::legendImage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    QTest::addColumn<QSize>("size");
    QTest::newRow("named") << QStringLiteral("Fall ions") << 20 << QSize(400, 260);
    // A name of blanks counts as none, and the image is 60 pixels lower: 260 with the name, 200
    // without.
    QTest::newRow("no name") << QStringLiteral("   ") << 20 << QSize(400, 200);
    // A width of 0 gives a null image and no error, so a caller has to check before using it.
    QTest::newRow("width 0") << QStringLiteral("Fall ions") << 0 << QSize(0, 0);
}

void TestXStiffItem::legendImage()
{
    QFETCH(QString, name);
    QFETCH(int, width);
    QFETCH(QSize, size);
    QCOMPARE(XStiffItem::LegendScaleText(20, 2, 2), QStringLiteral("65.33"));
    const QImage image = XStiffItem::PaintLegend(name, QColor(0, 0, 255), width, 2, 2);
    QCOMPARE(image.size(), size);
    QCOMPARE(image.isNull(), size.isEmpty());
    // A null image has no pixels to probe.
    if (size.isEmpty())
        return;
    image.save(qmxtest::TestOutputDir() + QStringLiteral("/stiff_legend_%1.png").arg(QTest::currentDataTag()).replace(' ', '_'));
    // The probes are placed from the middle of the image so that they fit both heights: h is 130
    // with a name and 100 without, which puts the first at y = 148 or y = 118.
    const int h = size.height() / 2;
    // The control: the pattern's inside in the colour, the white card, the
    // transparent corner, the black rule under the name and the centre line.
    QCOMPARE(image.pixelColor(150, h + 18), QColor(0, 0, 255));
    // rgb() leaves the alpha out, so these compare the colour alone. Transparency is checked
    // separately at the corner.
    QCOMPARE(image.pixelColor(20, h + 60).rgb(), QColor(Qt::white).rgb());
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(image.pixelColor(300, 60).rgb(), QColor(Qt::black).rgb());
    QCOMPARE(image.pixelColor(200, 2 * h - 40).rgb(), QColor(Qt::black).rgb());
    // The scale bar's ends.
    QCOMPARE(image.pixelColor(8, 2 * h - 30).rgb(), QColor(Qt::black).rgb());
    QCOMPARE(image.pixelColor(392, 2 * h - 30).rgb(), QColor(Qt::black).rgb());
}

void TestXStiffItem::documentRoundTrip()
{
    XStiffItem* item = AddMap();
    QVERIFY(item);
    ZStiff* stiff = item->StiffData();
    stiff->sizeIndex = 4;
    // The size and the folded group are changed so that the restored map can match only if both
    // were really written and read.
    stiff->settingGroupExpanded[2] = false;
    item->Rebuild(true);
    const QStringList drawn = SampleKeys(*stiff, true);
    QByteArray bytes;
    {
        // The stream lives in a block of its own, so the writing is over before the bytes are
        // read.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        stiff->Write(out);
    }
    const int queries = m_chemistry->queries;
    QDataStream in(bytes);
    QString key;
    in >> key;
    // The record begins with the key that tells which folder it belongs to. It has to be taken off
    // the stream first, because ItemFromStream goes on from the point after it.
    QCOMPARE(key, QStringLiteral("Stiff Pattern Map"));
    m_folder->ItemFromStream(in);
    auto* restored = static_cast<XStiffItem*>(m_folder->child(m_folder->childCount() - 1));
    QVERIFY(restored != item);
    QVERIFY(restored->IsValid());
    // The reopened map fetches its samples from the service again. How many queries that takes is
    // left open.
    QVERIFY(m_chemistry->queries > queries);
    // Drawn flags belong to a view, so the restored map is rebuilt in the current one before the
    // two lists are compared.
    restored->Rebuild(true);
    QCOMPARE(SampleKeys(*restored->StiffData(), true), drawn);
    QCOMPARE(restored->StiffData()->sizeIndex, 4);
    auto* pane = qobject_cast<XStiffSettingTable*>(restored->SettingPane());
    // The pane is built from the restored flags, so the group folded before saving is still
    // folded.
    QVERIFY(pane->isRowHidden(XStiffSettingTable::CheckIonRow));
}

void TestXStiffItem::restoreWithTheServiceGoneKeepsTheMap()
{
    XStiffItem* item = AddMap();
    QVERIFY(item);
    // A copy taken from the working map, to hold against the restored one.
    const QStringList stations = item->StiffData()->stationIds;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        item->StiffData()->Write(out);
    }
    qmxtest::MessageCapture messages;
    {
        // Nobody listens on this port any more.
        qmxtest::DataService gone;
        // The second service is started only to get an endpoint that was once real. Stopping it
        // before the restore makes the queries fail to connect.
        QVERIFY2(gone.Start(), qPrintable(gone.Output()));
        DataServiceClient client(gone.Endpoint());
        gone.Stop();
        // Signs in through the dead client for this block only. It is declared after the client
        // and so ends before it, and the item is examined once the block is over.
        ServiceUser dead(&client, 1);
        QDataStream in(bytes);
        QString key;
        in >> key;
        m_folder->ItemFromStream(in);
    }
    auto* restored = static_cast<XStiffItem*>(m_folder->child(m_folder->childCount() - 1));
    QVERIFY(restored != item);
    // The map counts as valid although it holds no samples: a service that cannot be reached must
    // not cost the user a map from the document.
    QVERIFY(restored->IsValid());
    QVERIFY(restored->StiffData()->samples.isEmpty());
    // The station ids come from the record itself and not from the service, so they are all there
    // in the same order.
    QCOMPARE(restored->StiffData()->stationIds, stations);
    QVERIFY(restored->StiffVisual()->DrawnSamples().isEmpty());
    // The user is told; saving the document again keeps the map's stations
    // (the record writes them).
    QVERIFY2(!messages.Texts().filter(QStringLiteral("kept without patterns")).isEmpty(),
             qPrintable(messages.Texts().join(QLatin1Char('|'))));
}

// Names CanvasApplication as the application class, so that the surface format is prepared before
// any window or canvas exists.
QMX_TEST_MAIN_IMPL(TestXStiffItem, CanvasApplication, true)
#include "tst_xstiffitem.moc"
