// The find-well and find-station tools against the local data service: the
// value lists of the checked collections' shown sites, names and aliases
// resolved by the service among the shown ids, and the map moved to the
// first collection that shows the site (under Xvfb, with the map canvas).
#include "../map/canvastest.h"
#include "qmxsqlite.h"
#include "app/findsitedialog.h"
#include "app/gappdata.h"
#include "app/mainform.h"
#include "app/userdata.h"
#include "app/viewmenu.h"
#include "data/xsettings.h"
#include "layers/wells/zstationdata.h"
#include "service/dataserviceclient.h"
#include "service/retrievercontext.h"
#include "service/swstationdata.h"
#include "service/xservicecontext.h"
#include "service/xutility_service.h"
#include "tree/xfolder.h"
#include "tree/xobjectitem.h"
#include "tree/xobjectlist.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

#include <vtkCamera.h>

#include <memory>

namespace {
// Drives the find dialogs over a small tree of collections whose site numbers, names and positions
// are known in advance, with matching names and aliases written into the service's database. A
// value typed or chosen in a dialog is resolved to an ID, and the tests then read back the
// recorded picks, the kept find text, the current tree item and the camera. The window, canvas and
// tree are built once and shared. Only the picks and the well text are cleared between tests, so a
// test that changes settings, alias sources or the station reader puts them back itself.
const int kDemoUserID = 2;

// A collection entry of the tests: its sites in a data object, its picks written down.
class Collection : public XObjectItem
{
public:
    // The item takes over the data object, and the plain pointer kept in wells lets Add fill it
    // afterwards.
    Collection(XItem* folder, const QString& name, bool checked) : XObjectItem(folder, name)
    {
        auto data = std::make_unique<ZStationData>();
        wells = data.get();
        SetData(std::move(data));
        setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        SetValid(true);
    }
    void Add(int id, const QString& name, bool shown)
    {
        WellData well;
        well.WellID = id;
        well.Name = name;
        // The position follows from the ID, so a test can compute where the camera must go. Well
        // 100 lies at x = -13000000 + 100000 = -12900000 and y = 4000000 + 50000 = 4050000.
        well.MapX = -13000000 + id * 1000.0;
        well.MapY = 4000000 + id * 500.0;
        well.IsShown = shown;
        wells->wellDataMap.insert(QString::number(id), well);
    }
    // Only records the ID, so a test can tell which collection was picked and how often.
    void FeaturePicked(QString featureId, int caller) override
    {
        picks << featureId;
        Q_UNUSED(caller);
    }
    // Not owned; it is valid as long as the item keeps the data set in the constructor.
    ZStationData* wells = nullptr;
    QStringList picks;
};

} // namespace

// The three collection pointers are not owned here. They are children of a tree folder and are
// deleted with m_tree.
class TestFindSiteDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void valuesOfTheShownSitesInTextOrder_data();
    void valuesOfTheShownSitesInTextOrder();
    void panAndZoomGoToTheFirstCollection_data();
    void panAndZoomGoToTheFirstCollection();
    void aSiteNobodyShowsIsNotFound_data();
    void aSiteNobodyShowsIsNotFound();
    void theAliasFirstOrganisationIsASetting();
    void theViewMenuOpensTheTool();
    void stationsAreFoundByName();

private:
    qmxtest::DataService m_server;
    std::unique_ptr<DataServiceClient> m_client;
    XServiceContext::Provider m_previous;
    std::unique_ptr<RecordingMapState> m_map;
    std::unique_ptr<GAppData> m_app;
    std::unique_ptr<Mainform> m_window;
    std::unique_ptr<XCanvas3D> m_canvas;
    std::unique_ptr<XObjectList> m_tree;
    Collection* m_first = nullptr;
    Collection* m_second = nullptr;
    Collection* m_unchecked = nullptr;
    // The ID of the alias source that the two test aliases are stored under, read from the service
    // in initTestCase.
    int m_aliasSource = 0;
};

void TestFindSiteDialog::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(),
                "the local data service quillmere-dataservice (tools/dataservice) is not built in this tree");
    QVERIFY2(m_server.Start(), qPrintable(m_server.Output()));
    const qmxtest::SqliteFile file(m_server.DatabasePath());
    // Names that matter here: a quote, and one name for two wells.
    QVERIFY(file.Exec("UPDATE Well SET WellName = 'O''Neil Ranch' WHERE WellID = 100;"
                      "UPDATE Well SET WellName = 'Twin Well' WHERE WellID IN (99, 5);"
                      "UPDATE Well SET WellName = 'Hidden' WHERE WellID = 10;"
                      "UPDATE SWStation SET Name = 'Miller''s Creek' WHERE SWStationID = 3;"));
    // Clears the aliases of the five wells used in the tree, so the two inserted here are the only
    // ones they have. Both go under the lowest source ID, which is also the first row of the
    // source query below.
    QVERIFY(file.Exec("DELETE FROM WellAlias WHERE WellID IN (100, 99, 5, 10, 7);"
                      "INSERT INTO WellAlias (WellID, WellAliasSourceID, Alias) "
                      "SELECT 100, min(WellAliasSourceID), '02S/03W-14B01' FROM WellAliasSource;"
                      "INSERT INTO WellAlias (WellID, WellAliasSourceID, Alias) "
                      "SELECT 5, min(WellAliasSourceID), 'Dave''s well' FROM WellAliasSource;"));

    m_map = std::make_unique<RecordingMapState>();
    m_app = std::make_unique<GAppData>();
    m_client = std::make_unique<DataServiceClient>(m_server.Endpoint());
    DataServiceClient* client = m_client.get();
    m_previous = XServiceContext::SetProvider([client] {
        XServiceContext context = XServiceContext::Defaults();
        context.userID = kDemoUserID;
        context.databaseName = "Quillmere";
        context.client = client;
        return context;
    });
    RetrieverContext::SetProvider([] { return RetrieverContext::Defaults(); });
    // The project's alias sources, as the project data would list them.
    const QStringList sources = XUtility::GetContent(
        QStringLiteral("select min(WellAliasSourceID), Name from WellAliasSource group by Name "
                       "order by min(WellAliasSourceID)"),
        2, false);
    QVERIFY(!sources.isEmpty());
    // Each row is the ID and the name separated by a tab. The first section gives the number, and
    // everything after the first tab is the name.
    m_aliasSource = sources.first().section(QLatin1Char('\t'), 0, 0).toInt();
    m_app->m_DBWellAliasSourceList.AddEntry(QString::number(m_aliasSource),
                                            sources.first().section(QLatin1Char('\t'), 1));

    m_window = std::make_unique<Mainform>();
    m_canvas = std::make_unique<XCanvas3D>();
    m_canvas->resize(640, 480);
    m_canvas->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get(), 30000));
    // The application data gets the camera, renderer and window of the shown canvas, so a move
    // made by a dialog can be read back from m_canvas. The view scale is updated only after all
    // three are set.
    m_app->camera = m_canvas->GetCamera();
    m_app->renderer = m_canvas->GetRenderer();
    m_app->renderWindow = m_canvas->GetRenderWindow();
    m_app->UpdateViewScale();

    m_tree = std::make_unique<XObjectList>();
    XItem* wells = m_tree->Folder(XObjectList::StationFolderRow);
    QVERIFY(wells);
    wells->setCheckState(0, Qt::Checked);
    // First shows wells 100 and 99 and hides 10; Second shows 99 and 5; Unchecked holds 7. Well 99
    // is thus in two collections, and "Twin Well" names both 99 and 5.
    m_first = new Collection(wells, QStringLiteral("First"), true);
    m_first->Add(100, QStringLiteral("O'Neil Ranch"), true);
    m_first->Add(99, QStringLiteral("Twin Well"), true);
    m_first->Add(10, QStringLiteral("Hidden"), false);
    m_second = new Collection(wells, QStringLiteral("Second"), true);
    m_second->Add(99, QStringLiteral("Twin Well"), true);
    m_second->Add(5, QStringLiteral("Twin Well"), true);
    m_unchecked = new Collection(wells, QStringLiteral("Unchecked"), false);
    m_unchecked->Add(7, QStringLiteral("Elsewhere"), true);
}

// Runs before every data row too, so the picks a row compares are its own.
void TestFindSiteDialog::init()
{
    m_first->picks.clear();
    m_second->picks.clear();
    m_unchecked->picks.clear();
    m_app->findWellText.clear();
}

void TestFindSiteDialog::cleanupTestCase()
{
    qmxtest::DisarmWhenShown();
    // Deletes the collections along with the tree, so their pointers must not be used from here
    // on. The client goes only after the provider handing it out has been replaced, and the
    // service stops last.
    m_tree.reset();
    m_window.reset();
    m_canvas.reset();
    m_app.reset();
    m_map.reset();
    RetrieverContext::SetProvider(nullptr);
    XServiceContext::SetProvider(m_previous);
    m_client.reset();
    m_server.Stop();
}

void TestFindSiteDialog::valuesOfTheShownSitesInTextOrder_data()
{
    QTest::addColumn<int>("searchBy");
    QTest::addColumn<QStringList>("values");
    // Hidden wells and unchecked collections are not listed; a well in two
    // collections, and a name of two wells, once.
    QTest::newRow("ids") << 0 << QStringList{"100", "5", "99"};
    QTest::newRow("names") << 1 << QStringList{"O'Neil Ranch", "Twin Well"};
    // Well 99 has no alias, so it adds nothing to the list, not even an empty entry.
    QTest::newRow("aliases") << 2 << QStringList{"02S/03W-14B01", "Dave's well"};
}

void TestFindSiteDialog::valuesOfTheShownSitesInTextOrder()
{
    QFETCH(int, searchBy);
    FindWellDialog dialog(m_window.get(), Qt::Tool);
    dialog.initialize();
    // The well ID, the well name and the single alias source registered in initTestCase.
    QCOMPARE(dialog.cbSearchBy->count(), 3);
    QCOMPARE(dialog.cbSearchBy->itemText(0), QStringLiteral("Well ID"));
    QCOMPARE(dialog.cbSearchBy->itemText(1), QStringLiteral("Well Name"));
    dialog.cbSearchBy->setCurrentIndex(searchBy);
    // Called directly because setCurrentIndex signals no change when the index is already current,
    // as with index 0 in a new dialog.
    dialog.SearchByClicked(searchBy);
    QStringList shown;
    for (int i = 0; i < dialog.valueList->count(); ++i)
        shown << dialog.valueList->itemText(i);
    QTEST(shown, "values");
    QCOMPARE(dialog.valueList->objectName(), QStringLiteral("cbWells"));
}

void TestFindSiteDialog::panAndZoomGoToTheFirstCollection_data()
{
    QTest::addColumn<int>("searchBy");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("zoom");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // The two last columns are the picks expected in First and Second. Both show well 99, but only
    // First may be picked.
    QTest::newRow("id in two collections") << 0 << "99" << false << "99" << "";
    QTest::newRow("name with a quote") << 1 << "O'Neil Ranch" << true << "100" << "";
    QTest::newRow("alias") << 2 << "02S/03W-14B01" << false << "100" << "";
    // This alias belongs to well 5, which only Second shows, so the search has to go past First.
    QTest::newRow("alias with a quote") << 2 << "Dave's well" << true << "" << "5";
}

void TestFindSiteDialog::panAndZoomGoToTheFirstCollection()
{
    QFETCH(int, searchBy);
    QFETCH(QString, value);
    QFETCH(bool, zoom);
    FindWellDialog dialog(m_window.get(), Qt::Tool);
    dialog.initialize();
    dialog.cbSearchBy->setCurrentIndex(searchBy);
    dialog.SetupWellList();
    dialog.valueList->setCurrentText(value);
    QCOMPARE(dialog.valueList->currentText(), value);
    // Starts far from all the wells, so a camera that did not move would fail the position checks.
    // The scale is read back afterwards and serves as the reference for panning.
    m_canvas->SetView(0, 0, 80000);
    const double scale = m_canvas->GetCamera()->GetParallelScale();
    (zoom ? dialog.pbZoomto : dialog.pbPanto)->click();
    QTEST(m_first->picks.join(QLatin1Char(',')), "first");
    QTEST(m_second->picks.join(QLatin1Char(',')), "second");
    // With no pick at all, value(0) gives an empty string instead of failing on an empty list.
    const QString id = m_first->picks.isEmpty() ? m_second->picks.value(0) : m_first->picks.value(0);
    QCOMPARE(m_app->findWellText, id);
    QCOMPARE(m_tree->currentItem(), static_cast<QTreeWidgetItem*>(m_first->picks.isEmpty() ? m_second : m_first));
    double focal[3];
    m_canvas->GetCamera()->GetFocalPoint(focal);
    // For well 99 the expected centre is x = -12901000 and y = 4049500, within one map unit.
    QVERIFY(qAbs(focal[0] - (-13000000 + id.toInt() * 1000.0)) < 1.0);
    QVERIFY(qAbs(focal[1] - (4000000 + id.toInt() * 500.0)) < 1.0);
    // Panning must keep the scale that was set before the click; zooming replaces it with the
    // application's scale for a single point.
    const double expected = zoom ? m_app->PointZoomScale() : scale;
    QVERIFY(qAbs(m_canvas->GetCamera()->GetParallelScale() - expected) < 1e-6 * scale);
}

void TestFindSiteDialog::aSiteNobodyShowsIsNotFound_data()
{
    QTest::addColumn<int>("searchBy");
    QTest::addColumn<QString>("value");
    QTest::newRow("hidden id") << 0 << "10";
    QTest::newRow("id of an unchecked collection") << 0 << "7";
    // A well of this name exists in the database, but it is hidden in the tree, so the name must
    // not resolve.
    QTest::newRow("hidden name") << 1 << "Hidden";
    QTest::newRow("unknown name") << 1 << "No such well'; DROP TABLE Well; --";
    QTest::newRow("id that is no number") << 0 << "1 or 1=1";
}

void TestFindSiteDialog::aSiteNobodyShowsIsNotFound()
{
    QFETCH(int, searchBy);
    QFETCH(QString, value);
    FindWellDialog dialog(m_window.get(), Qt::Tool);
    dialog.initialize();
    m_map->calls.clear();
    // A positive number comes back unchanged even if no collection shows it, as with 10 and 7; the
    // click below then finds no site for it. "1 or 1=1" converts to 0, so it resolves to nothing,
    // and so do the names.
    QCOMPARE(dialog.ResolveId(searchBy, value), searchBy == 0 && value.toInt() > 0 ? value : QString());
    dialog.cbSearchBy->setCurrentIndex(searchBy);
    // The value is not in the list, and it has to be added before it can be made current.
    dialog.valueList->addItem(value);
    dialog.valueList->setCurrentText(value);
    dialog.pbPanto->click();
    QVERIFY(m_first->picks.isEmpty() && m_second->picks.isEmpty() && m_unchecked->picks.isEmpty());
    QVERIFY(m_app->findWellText.isEmpty());
    // The map is refreshed all the same.
    QVERIFY(m_map->calls.contains(QStringLiteral("UpdateLayerItems")));
    // The Well table still answers after the name containing an SQL statement has been searched
    // for, so that text was handled as a value.
    QCOMPARE(XUtility::GetStringValue(QStringLiteral("select count(*) from Well where WellID = 100")),
             QStringLiteral("1"));
}

void TestFindSiteDialog::theAliasFirstOrganisationIsASetting()
{
    // Belonging to organisation 14 has no effect by itself: the dialog still opens on the well ID
    // until the setting names the same organisation.
    m_app->userData->organizationID = 14;
    {
        FindWellDialog dialog(m_window.get(), Qt::Tool);
        dialog.initialize();
        QCOMPARE(dialog.cbSearchBy->currentIndex(), 0);
    }
    XSettings::SetValue(QStringLiteral("FindWell/AliasFirstOrganization"), 14);
    {
        FindWellDialog dialog(m_window.get(), Qt::Tool);
        dialog.initialize();
        QCOMPARE(dialog.cbSearchBy->currentIndex(), 2);
        dialog.SetupWellList();
        // The list offers the aliases of wells 100 and 5.
        QCOMPARE(dialog.valueList->count(), 2);
    }
    // Without alias sources no item is current and the list is empty.
    DBGetMappedList& sources = m_app->m_DBWellAliasSourceList;
    // The list keeps its entries in four containers. All four are saved, emptied and restored
    // together so that names and IDs keep matching.
    const QStringList names = sources.names, ids = sources.ids;
    const QMap<QString, QString> nameToId = sources.nameToId, idToName = sources.idToName;
    sources.names.clear();
    sources.ids.clear();
    sources.nameToId.clear();
    sources.idToName.clear();
    {
        FindWellDialog dialog(m_window.get(), Qt::Tool);
        dialog.initialize();
        QCOMPARE(dialog.cbSearchBy->currentIndex(), -1);
        dialog.SetupWellList();
        QCOMPARE(dialog.valueList->count(), 0);
    }
    sources.names = names;
    sources.ids = ids;
    sources.nameToId = nameToId;
    sources.idToName = idToName;
    // Back to 0, so that later dialogs open on the well ID again.
    XSettings::SetValue(QStringLiteral("FindWell/AliasFirstOrganization"), 0);
    m_app->userData->organizationID = 0;
}

void TestFindSiteDialog::theViewMenuOpensTheTool()
{
    ViewMenu* menu = m_window->ViewMenuObject();
    menu->findWellAction->trigger();
    QVERIFY(menu->findWellAction->isChecked());
    QVERIFY(menu->findWellDialog->isVisible());
    // The tool is opened searching by ID, so the list holds 100, 5 and 99.
    QCOMPARE(menu->findWellDialog->valueList->count(), 3);
    QCOMPARE(menu->findWellDialog->windowTitle(), QStringLiteral("Find Well"));
    // Closing the tool with its own button has to untick the menu action as well.
    menu->findWellDialog->pushButton->click();
    QVERIFY(!menu->findWellAction->isChecked());
    QVERIFY(!menu->findWellDialog->isVisible());
}

void TestFindSiteDialog::stationsAreFoundByName()
{
    // The station layer's reader: here the test collections read as stations.
    StationSiteReader() = [](XObjectItem* item, QList<SiteRecord>* sites) { return ReadWellSites(item, sites); };
    XItem* stations = m_tree->Folder(XObjectList::SWStationFolderRow);
    stations->setCheckState(0, Qt::Checked);
    auto* collection = new Collection(stations, QStringLiteral("Creeks"), true);
    // Station 3 was given this name in the service's database by initTestCase, so the service can
    // resolve it. Station 4 is hidden and stays out of the list.
    collection->Add(3, QStringLiteral("Miller's Creek"), true);
    collection->Add(4, QStringLiteral("Other"), false);

    ViewMenu* menu = m_window->ViewMenuObject();
    menu->findStationAction->trigger();
    FindStationDialog* dialog = menu->findStationDialog;
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Find Station"));
    // The station tool offers only two ways to search, with no entry for the alias source
    // registered for wells.
    QCOMPARE(dialog->cbSearchBy->count(), 2);
    dialog->cbSearchBy->setCurrentIndex(1);
    dialog->SearchByClicked(1);
    QCOMPARE(dialog->valueList->count(), 1);
    QCOMPARE(dialog->valueList->currentText(), QStringLiteral("Miller's Creek"));
    dialog->pbZoomto->click();
    QCOMPARE(collection->picks, QStringList{QStringLiteral("3")});
    QCOMPARE(m_app->findStationText, QStringLiteral("3"));
    dialog->close();
    QVERIFY(!menu->findStationAction->isChecked());
    StationSiteReader() = nullptr;
    // Deleting a tree item also removes it from its parent folder, so the tree does not delete it
    // a second time.
    delete collection;
}

QMX_CANVAS_TEST_MAIN(TestFindSiteDialog)
#include "tst_findsitedialog.moc"
