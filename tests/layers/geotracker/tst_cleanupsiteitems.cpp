// The EnviroStor and GeoTracker site layers in the object tree, against the
// local data service and on a canvas under Xvfb: a new layer through its
// folder's Add and the area dialog, named among its siblings and drawn; an
// area without sites and a dead service (adding and reopening); the
// document round trip with the folders' one pair of remembered flags; the
// context menu with its enabling; the zoom to all sites and the attribute
// table; the property panes (GeoTracker's details from the service, also
// stalled and stopped), the setting panes' edits, the type legend entries
// and the profile links, opened on the report stand-in.
#include "cleanupsitefixture.h"
#include "data/logodata.h"
#include "layers/geotracker/cleanupsiteshapefileexport.h"
#include "layers/geotracker/vcleanupsites.h"
#include "layers/geotracker/xcleanupsitedialog.h"
#include "layers/geotracker/xcleanupsitepropertytable.h"
#include "layers/geotracker/xcleanupsitesettingtable.h"
#include "layers/geotracker/xessymbolchecklistitem.h"
#include "layers/geotracker/xessiteitem.h"
#include "layers/geotracker/xessitefolder.h"
#include "layers/geotracker/xgtsiteitem.h"
#include "layers/geotracker/xgtsitefolder.h"
#include "layers/geotracker/zessite.h"
#include "layers/geotracker/zgtsite.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "map/xdialog.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"
#include "qmxwebfixture.h"
#include "reportstandin.h"
#include "service/dataserviceclient.h"
#include "tree/xobjectlist.h"
#include "tree/xslidercontrol.h"
#include "tree/xtreestate.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <vtkCamera.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace cleanupsites;

namespace {

class CanvasApplication : public QApplication
{
public:
    CanvasApplication(int& argc, char** argv) : QApplication((XCanvas3D::PrepareSurfaceFormat(), argc), argv) {}
};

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

// The demo's sites lie inside this view; the other holds none.
constexpr double kDemoView[4] = {-13800000, 4400000, -13300000, 5000000};
constexpr double kEmptyView[4] = {0, 0, 10000, 10000};
// The projection file the exports copy beside the shapefile.
// Every 13th demo case has no details (DsDemoCleanupSites::EmptyDetailsEvery).
constexpr int kEmptyDetailsEvery = 13;
const QByteArray kWkt = "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137,298.257223563]],"
                        "PRIMEM[\"Greenwich\",0],UNIT[\"Degree\",0.0174532925199433]]";

QStringList EntryTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Where two records part, for the failure message.
QString FirstDifference(const QByteArray& a, const QByteArray& b)
{
    int i = 0;
    while (i < std::min(a.size(), b.size()) && a[i] == b[i])
        ++i;
    return QStringLiteral("from byte %1 of %2 (%3 written)").arg(i).arg(b.size()).arg(a.size());
}

QAction* Entry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

class TestCleanupSiteItems : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void kindsAndNames_data();
    void kindsAndNames();
    void emptyArea_data();
    void emptyArea();
    void documentRoundTrip_data();
    void documentRoundTrip();
    void foldersShareTheirFlags();
    void menuAndItsEnabling_data();
    void menuAndItsEnabling();
    void zoomAndAttributeTable_data();
    void zoomAndAttributeTable();
    void shapefiles_data();
    void shapefiles();
    void enviroStorPropertyPane();
    void geoTrackerPropertyPane_data();
    void geoTrackerPropertyPane();
    void siteDataStaysCollapsed_data();
    void siteDataStaysCollapsed();
    void settingEdits_data();
    void settingEdits();
    void renaming();
    void onMapLegendRows();
    void legendChildren_data();
    void legendChildren();
    void profileLinks_data();
    void profileLinks();
    void panesScreenshot();
    void detailsOfAStalledService();
    // Last: stops the service.
    void deadService();

private:
    XCleanupSiteFolder* Folder(bool enviroStor) const;
    QList<XCleanupSiteItem*> Layers(bool enviroStor) const;
    // A layer through the folder's Add and the dialog's OK on the current
    // view; null when none was added.
    XCleanupSiteItem* AddLayer(bool enviroStor, const double* view);
    QByteArray Record(XCleanupSiteItem* item) const;
    // The record read back through the folder, as a document's row is.
    void Restore(bool enviroStor, const QByteArray& record);
    // The layer's property pane after a pick of the site.
    XCleanupSitePropertyTable* PickedPane(XCleanupSiteItem* item, int site);

    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    RecordingProgress m_progress;
    std::unique_ptr<XCanvas3D> m_canvas;
    std::unique_ptr<TestState> m_state;
    std::unique_ptr<RecordingTreeState> m_tree;
    std::unique_ptr<XObjectList> m_list;
};

void TestCleanupSiteItems::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    m_server = std::make_unique<qmxtest::DataService>();
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), 2);
    m_retrievers = std::make_unique<qmxtest::Retrievers>([this](RetrieverContext& context) {
        context.progress = &m_progress;
    });
    XGTSiteFolder::Register();
    XESSiteFolder::Register();
    m_canvas = std::make_unique<XCanvas3D>();
    m_canvas->resize(640, 480);
    m_canvas->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get(), 30000));
    m_canvas->GetRenderWindow()->Render();
    XMapState::Get()->UpdateViewScale();
}

void TestCleanupSiteItems::init()
{
    m_state = std::make_unique<TestState>();
    m_tree = std::make_unique<RecordingTreeState>();
    m_list = std::make_unique<XObjectList>();
    QVERIFY(Folder(true) && Folder(false));
    Folder(true)->CheckWithAncestors(true);
    Folder(false)->CheckWithAncestors(true);
}

void TestCleanupSiteItems::cleanup()
{
    qmxtest::DisarmWhenShown();
    m_list.reset();
    m_tree.reset();
    m_state.reset();
    XMapState::Get()->pickedOwner = nullptr;
    XMapState::Get()->pickedFeatureID.clear();
}

void TestCleanupSiteItems::cleanupTestCase()
{
    m_canvas.reset();
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.reset();
}

XCleanupSiteFolder* TestCleanupSiteItems::Folder(bool enviroStor) const
{
    XFolder* folder = m_list->Folder(enviroStor ? XObjectList::ESSiteFolderRow : XObjectList::GTSiteFolderRow);
    return enviroStor ? static_cast<XCleanupSiteFolder*>(qobject_cast<XESSiteFolder*>(folder))
                      : qobject_cast<XGTSiteFolder*>(folder);
}

QList<XCleanupSiteItem*> TestCleanupSiteItems::Layers(bool enviroStor) const
{
    return Folder(enviroStor)->ChildrenOf<XCleanupSiteItem>();
}

XCleanupSiteItem* TestCleanupSiteItems::AddLayer(bool enviroStor, const double* view)
{
    std::copy(view, view + 4, m_state->view);
    const int before = Layers(enviroStor).size();
    bool answered = false;
    qmxtest::WhenShown<XCleanupSiteDialog>([&](XCleanupSiteDialog* dialog) {
        answered = true;
        dialog->cbArea->setCurrentIndex(0);
        dialog->pbOK->click();
    });
    Folder(enviroStor)->AddXItem();
    qmxtest::DisarmWhenShown();
    if (!answered)
        return nullptr;
    const QList<XCleanupSiteItem*> layers = Layers(enviroStor);
    return layers.size() > before ? layers.last() : nullptr;
}

QByteArray TestCleanupSiteItems::Record(XCleanupSiteItem* item) const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    item->SiteData()->Write(out);
    return bytes;
}

void TestCleanupSiteItems::Restore(bool enviroStor, const QByteArray& record)
{
    QDataStream in(record);
    QString key;
    in >> key; // the document reader takes the key to choose the folder
    QCOMPARE(m_list->FolderForKey(key), static_cast<XFolder*>(Folder(enviroStor)));
    Folder(enviroStor)->CreateItemFromStream(in);
}

void TestCleanupSiteItems::kindsAndNames_data()
{
    QTest::addColumn<bool>("enviroStor");
    QTest::addColumn<bool>("renameFirst");
    QTest::addColumn<int>("typeId");
    QTest::addColumn<QString>("log");
    QTest::newRow("EnviroStor, #1 and #2") << true << false << 121 << "XESSiteFolder::AddXItem";
    QTest::newRow("EnviroStor, Wells and #2") << true << true << 121 << "XESSiteFolder::AddXItem";
    QTest::newRow("GeoTracker, #1 and #2") << false << false << 122 << "XGTSiteFolder::AddXItem";
    QTest::newRow("GeoTracker, Wells and #2") << false << true << 122 << "XGTSiteFolder::AddXItem";
}

void TestCleanupSiteItems::kindsAndNames()
{
    QFETCH(bool, enviroStor);
    QFETCH(bool, renameFirst);
    QFETCH(int, typeId);
    QFETCH(QString, log);
    qmxtest::MessageCapture messages;
    XCleanupSiteItem* first = AddLayer(enviroStor, kDemoView);
    QVERIFY(first);
    QCOMPARE(first->text(0), QStringLiteral("Collection #1"));
    QCOMPARE(first->SiteData()->name, QStringLiteral("Collection #1"));
    QCOMPARE(first->TypeId(), typeId);
    QCOMPARE(Folder(enviroStor)->TypeId(), 3010);
    QVERIFY(first->IsChecked());
    QCOMPARE(m_list->currentItem(), static_cast<QTreeWidgetItem*>(first));
    QVERIFY(Folder(enviroStor)->isExpanded());
    QVERIFY(m_state->FolderExpanded());
    QCOMPARE(m_tree->log, QStringList{log});
    // Drawn: the sites are on the map.
    QVERIFY(first->SiteVisual());
    QVERIFY(first->SiteData()->addedToMap);
    QVERIFY(messages.Messages().isEmpty());
    XCleanupSiteItem* second = AddLayer(enviroStor, kDemoView);
    QVERIFY(second);
    QCOMPARE(second->text(0), QStringLiteral("Collection #2"));
    if (renameFirst)
        first->setText(0, QStringLiteral("Wells"));
    // Two siblings and the new one: #3 whatever the first is called.
    XCleanupSiteItem* third = AddLayer(enviroStor, kDemoView);
    QVERIFY(third);
    QCOMPARE(third->text(0), QStringLiteral("Collection #3"));
    // The other kind's folder is not touched.
    QVERIFY(Layers(!enviroStor).isEmpty());
}

void TestCleanupSiteItems::emptyArea_data()
{
    QTest::addColumn<bool>("enviroStor");
    QTest::newRow("EnviroStor") << true;
    QTest::newRow("GeoTracker") << false;
}

void TestCleanupSiteItems::emptyArea()
{
    QFETCH(bool, enviroStor);
    qmxtest::MessageCapture messages;
    QVERIFY(!AddLayer(enviroStor, kEmptyView));
    QCOMPARE(Folder(enviroStor)->childCount(), 0);
    QCOMPARE(messages.Texts(), QStringList{XCleanupSiteItem::NoSitesText()});
    QCOMPARE(messages.Texts().first(), QStringLiteral("Could not find any sites within the selected area."));
    QVERIFY(m_tree->log.isEmpty());
}

void TestCleanupSiteItems::documentRoundTrip_data()
{
    emptyArea_data();
}

void TestCleanupSiteItems::documentRoundTrip()
{
    QFETCH(bool, enviroStor);
    XCleanupSiteItem* item = AddLayer(enviroStor, kDemoView);
    QVERIFY(item);
    ZCleanupSiteData* data = item->SiteData();
    data->labelDisplay = 2;
    data->layer = 1234;
    int sites = 0;
    if (enviroStor) {
        auto* es = static_cast<ZESSite*>(data);
        es->parameters.visible[3] = false;
        sites = es->sites.size();
    } else {
        auto* gt = static_cast<ZGTSite*>(data);
        gt->siteDisplay = ZGTSite::AllSites;
        gt->parameters.visible[2] = false;
        sites = gt->sites.size();
    }
    item->setText(0, QStringLiteral("Valley"));
    data->name = QStringLiteral("Valley");
    const QByteArray record = Record(item);
    Restore(enviroStor, record);
    const QList<XCleanupSiteItem*> layers = Layers(enviroStor);
    QCOMPARE(layers.size(), 2);
    XCleanupSiteItem* restored = layers.last();
    QVERIFY(restored != item);
    QCOMPARE(restored->text(0), QStringLiteral("Valley"));
    QCOMPARE(restored->ObjectId(), data->guid);
    QVERIFY(restored->SiteVisual());
    QVERIFY(!restored->SitesMissing());
    ZCleanupSiteData* back = restored->SiteData();
    QCOMPARE(back->labelDisplay, 2);
    QCOMPARE(back->layer, 1234);
    // Fetched again without progress, and progress back on for later loads.
    QVERIFY(back->showProgress);
    if (enviroStor) {
        QCOMPARE(static_cast<ZESSite*>(back)->sites.size(), sites);
        QVERIFY(!static_cast<ZESSite*>(back)->parameters.visible[3]);
    } else {
        QCOMPARE(static_cast<ZGTSite*>(back)->sites.size(), sites);
        QCOMPARE(static_cast<ZGTSite*>(back)->siteDisplay, qint32(ZGTSite::AllSites));
        QVERIFY(!static_cast<ZGTSite*>(back)->parameters.visible[2]);
    }
    // Saved again, the record is the same.
    const QByteArray again = Record(restored);
    QVERIFY2(again == record, qPrintable(FirstDifference(again, record)));
}

void TestCleanupSiteItems::foldersShareTheirFlags()
{
    XCleanupSiteFolder* gt = Folder(false);
    XCleanupSiteFolder* es = Folder(true);
    gt->setExpanded(true);
    QVERIFY(m_state->FolderExpanded());
    es->setExpanded(false);
    QVERIFY(!m_state->FolderExpanded());
    // The pair applies to whichever folder restores it.
    gt->RestoreState();
    QVERIFY(!gt->isExpanded());
    es->SetChecked(false, true);
    QVERIFY(!m_state->FolderChecked());
    gt->SetChecked(true, true);
    QVERIFY(m_state->FolderChecked());
    es->RestoreState();
    QCOMPARE(es->checkState(0), Qt::Checked);
    QVERIFY(!es->isExpanded());
}

void TestCleanupSiteItems::menuAndItsEnabling_data()
{
    QTest::addColumn<bool>("enviroStor");
    QTest::addColumn<bool>("groupChecked");
    QTest::newRow("EnviroStor, shown") << true << true;
    QTest::newRow("EnviroStor, group folder unchecked") << true << false;
    QTest::newRow("GeoTracker, shown") << false << true;
    QTest::newRow("GeoTracker, group folder unchecked") << false << false;
}

void TestCleanupSiteItems::menuAndItsEnabling()
{
    QFETCH(bool, enviroStor);
    QFETCH(bool, groupChecked);
    XCleanupSiteItem* first = AddLayer(enviroStor, kDemoView);
    XCleanupSiteItem* second = AddLayer(enviroStor, kDemoView);
    QVERIFY(first && second);
    if (!groupChecked)
        m_list->Folder(XObjectList::GTFolderRow)->SetChecked(false, true);
    std::unique_ptr<QMenu> menu(first->BuildContextMenu());
    QCOMPARE(EntryTexts(menu.get()),
             (QStringList{"Show All Items", "Hide All Items", "-", "Open Attribute Table", "Export Site Data",
                          "Export Sites to Shapefile", "-", "Zoom to All Sites", "-", "Remove Item", "-",
                          "Move Down"}));
    QCOMPARE(Entry(menu.get(), "Open Attribute Table")->isEnabled(), groupChecked);
    QCOMPARE(Entry(menu.get(), "Zoom to All Sites")->isEnabled(), groupChecked);
    QVERIFY(Entry(menu.get(), "Export Site Data")->isEnabled());
    QVERIFY(!Entry(menu.get(), "Show All Items")->icon().isNull());
    menu.reset(second->BuildContextMenu());
    QVERIFY(Entry(menu.get(), "Move Up"));
    QVERIFY(!Entry(menu.get(), "Move Down"));
    // No feature menu.
    QVERIFY(!first->BuildFeatureMenu(QStringLiteral("0")));
}

void TestCleanupSiteItems::zoomAndAttributeTable_data()
{
    QTest::addColumn<bool>("enviroStor");
    QTest::addColumn<QString>("title");
    QTest::newRow("EnviroStor") << true << "EnviroStor Site Attributes [Collection #1]";
    QTest::newRow("GeoTracker") << false << "GeoTracker Site Attributes [Collection #1]";
}

void TestCleanupSiteItems::zoomAndAttributeTable()
{
    QFETCH(bool, enviroStor);
    QFETCH(QString, title);
    XCleanupSiteItem* item = AddLayer(enviroStor, kDemoView);
    QVERIFY(item);
    // The box of every site, whatever is shown: the GeoTracker layer shows
    // open sites only, the zoom takes the closed ones too.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    const auto add = [&](double x, double y) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    };
    if (enviroStor) {
        for (const ESSiteRecord& s : static_cast<ZESSite*>(item->SiteData())->sites)
            add(s.mapX, s.mapY);
    } else {
        for (const GTSiteRecord& s : static_cast<ZGTSite*>(item->SiteData())->sites)
            add(s.mapX, s.mapY);
    }
    XMapState* map = XMapState::Get();
    map->UpdateViewScale();
    const double expected = 1.1 * std::max((y1 - y0) / map->viewScaleY, (x1 - x0) / map->viewScaleX);
    std::unique_ptr<QMenu> menu(item->BuildContextMenu());
    Entry(menu.get(), "Zoom to All Sites")->trigger();
    double focal[3];
    m_canvas->GetCamera()->GetFocalPoint(focal);
    QVERIFY(std::abs(focal[0] - (x0 + x1) / 2) < 1);
    QVERIFY(std::abs(focal[1] - (y0 + y1) / 2) < 1);
    QVERIFY2(std::abs(m_canvas->GetCamera()->GetParallelScale() - expected) < expected * 1e-6,
             qPrintable(QString::number(m_canvas->GetCamera()->GetParallelScale())));
    // The attribute table, titled after the layer.
    Entry(menu.get(), "Open Attribute Table")->trigger();
    QVERIFY(item->AttributeTable());
    QCOMPARE(item->AttributeTable()->windowTitle(), title);
    QVERIFY(item->AttributeTable()->isVisible());
    QVERIFY(m_tree->log.last().endsWith(QStringLiteral("SiteItem::OpenAttributeTable")));
}

void TestCleanupSiteItems::shapefiles_data()
{
    QTest::addColumn<bool>("enviroStor");
    QTest::addColumn<int>("display");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QList<int>>("widths");
    QTest::newRow("EnviroStor")
        << true << 0
        << QStringList{"GlobalID", "SiteName", "SiteType", "Latitude", "Longitude", "Status", "StatusDate", "Agency",
                       "Address", "City", "Zip", "PtnlCOC", "CfmCOC", "PtnlMedia", "LastUpdate", "Link"}
        << QList<int>{20, 200, 50, 0, 0, 50, 10, 100, 250, 100, 20, 255, 255, 255, 10, 255};
    const QStringList gtFields{"GlobalID", "SiteType", "Latitude", "Longitude", "Business", "Agency",
                               "Address",  "City",     "Zip",      "LastUpdate", "CaseClosed", "Link"};
    const QList<int> gtWidths{20, 50, 0, 0, 200, 200, 250, 100, 20, 10, 3, 300};
    QTest::newRow("GeoTracker, open sites only") << false << int(ZGTSite::OpenSitesOnly) << gtFields << gtWidths;
    QTest::newRow("GeoTracker, closed sites only") << false << int(ZGTSite::ClosedSitesOnly) << gtFields << gtWidths;
}

// Written and read back with OGR: the fields and widths, the sites the
// layer exports, a long name cut, the link encoded, the old projection
// file of the full base name replaced.
void TestCleanupSiteItems::shapefiles()
{
    QFETCH(bool, enviroStor);
    QFETCH(int, display);
    QFETCH(QStringList, fields);
    QFETCH(QList<int>, widths);
    XCleanupSiteItem* item = AddLayer(enviroStor, kDemoView);
    QVERIFY(item);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString projection = dir.filePath(QStringLiteral("map.prj"));
    const QString path = dir.filePath(QStringLiteral("sites.2023.shp"));
    const QString oldPrj = dir.filePath(QStringLiteral("sites.2023.prj"));
    for (const auto& [file, text] : {std::pair<QString, QByteArray>{projection, kWkt},
                                     std::pair<QString, QByteArray>{oldPrj, "old"}}) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    const QString longName(250, QLatin1Char('n'));
    QStringList ids;
    QString cutId;
    if (enviroStor) {
        auto* es = static_cast<ZESSite*>(item->SiteData());
        es->sites[0].texts[ESSiteRecord::SiteName - 1] = longName;
        es->sites[0].globalID = QStringLiteral("a b&c");
        for (const ESSiteRecord& s : es->sites)
            ids << s.globalID;
        QVERIFY(CleanupSiteShapefileExport::Write(*es, path, QStringLiteral("Title"), projection));
    } else {
        auto* gt = static_cast<ZGTSite*>(item->SiteData());
        gt->siteDisplay = display;
        int first = -1;
        for (int i = 0; i < gt->sites.size(); ++i)
            if (gt->Shows(gt->sites[i])) {
                if (first < 0)
                    first = i;
                ids << gt->sites[i].globalID;
            }
        QVERIFY(first >= 0);
        gt->sites[first].businessName = longName;
        gt->sites[first].globalID = QStringLiteral("a b&c");
        ids[0] = QStringLiteral("a b&c");
        QVERIFY(CleanupSiteShapefileExport::Write(*gt, path, QStringLiteral("Title"), projection));
    }
    GDALAllRegister();
    std::unique_ptr<GDALDataset> source(
        static_cast<GDALDataset*>(GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr)));
    QVERIFY(source);
    OGRLayer* layer = source->GetLayer(0);
    QVERIFY(layer);
    OGRFeatureDefn* definition = layer->GetLayerDefn();
    QStringList names;
    for (int i = 0; i < definition->GetFieldCount(); ++i) {
        names << QString::fromUtf8(definition->GetFieldDefn(i)->GetNameRef());
        // A dBASE text holds 254 characters at most.
        if (widths[i] > 0)
            QCOMPARE(definition->GetFieldDefn(i)->GetWidth(), std::min(widths[i], 254));
    }
    QCOMPARE(names, fields);
    QCOMPARE(int(layer->GetFeatureCount()), ids.size());
    layer->ResetReading();
    QStringList read;
    bool cutSeen = false;
    while (OGRFeature* feature = layer->GetNextFeature()) {
        const QString id = QString::fromUtf8(feature->GetFieldAsString("GlobalID"));
        read << id;
        if (id == QStringLiteral("a b&c")) {
            const QString name = QString::fromUtf8(feature->GetFieldAsString(enviroStor ? "SiteName" : "Business"));
            QCOMPARE(name, longName.left(200));
            const QString link = QString::fromUtf8(feature->GetFieldAsString("Link"));
            QVERIFY2(link.endsWith(QStringLiteral("global_id=a%20b%26c")), qPrintable(link));
            cutSeen = true;
        }
        if (!enviroStor)
            QCOMPARE(QString::fromUtf8(feature->GetFieldAsString("CaseClosed")),
                     display == ZGTSite::ClosedSitesOnly ? QStringLiteral("yes") : QStringLiteral("no"));
        OGRFeature::DestroyFeature(feature);
    }
    QVERIFY(cutSeen);
    QCOMPARE(read, ids);
    QFile prj(oldPrj);
    QVERIFY(prj.open(QIODevice::ReadOnly));
    QCOMPARE(prj.readAll(), kWkt);
}

// --- Panes and legend entries ---------------------------------------------------

namespace {

QStringList Column(const QTableWidget* pane, int column)
{
    QStringList texts;
    for (int r = 0; r < pane->rowCount(); ++r)
        texts << (pane->item(r, column) ? pane->item(r, column)->text() : QString());
    return texts;
}

int Props(vtkPropCollection* props)
{
    return props ? props->GetNumberOfItems() : 0;
}

// The value of a setting row's field in the data object.
int Field(XCleanupSiteItem* item, const QString& field)
{
    ZCleanupSiteData* d = item->SiteData();
    auto* es = dynamic_cast<ZESSite*>(d);
    auto* gt = dynamic_cast<ZGTSite*>(d);
    if (field == "labelField")
        return d->labelField;
    if (field == "labelDisplay")
        return d->labelDisplay;
    if (field == "opacity")
        return int(d->opacity);
    if (field == "layer")
        return d->layer;
    if (field == "symbolSize")
        return es ? es->parameters.symbolSizeIndex : gt->parameters.symbolSizeIndex;
    if (field == "displayType")
        return gt ? gt->siteDisplay : -1;
    if (field == "legendVisible")
        return d->legend.visible ? 1 : 0;
    if (field == "legendOpacity")
        return int(d->legend.opacity);
    return -1;
}

} // namespace

XCleanupSitePropertyTable* TestCleanupSiteItems::PickedPane(XCleanupSiteItem* item, int site)
{
    item->FeaturePicked(QString::number(site));
    return qobject_cast<XCleanupSitePropertyTable*>(item->PropertyPane());
}

void TestCleanupSiteItems::enviroStorPropertyPane()
{
    auto* item = qobject_cast<XESSiteItem*>(AddLayer(true, kDemoView));
    QVERIFY(item);
    const int n = item->Sites()->sites.size() / 2;
    const ESSiteRecord& site = item->Sites()->sites.at(n);
    XCleanupSitePropertyTable* pane = PickedPane(item, n);
    QVERIFY(pane);
    QCOMPARE(Column(pane, 0),
             (QStringList{"Site Data", "Global ID", "Site Name", "Site Type", "County", "Latitude", "Longitude",
                          "Status Date", "Status", "Lead Agency", "Project Manager", "Supervisor",
                          "Regulatory Agencies Involved", "Restricted Use", "Past Uses",
                          "Potential Contaminants of Concern", "Confirmed Contaminants of Concern",
                          "Potential Media Affected", "Acres", "APN", "Assembly District", "Senate District",
                          "Last Update"}));
    QCOMPARE(pane->columnSpan(0, 0), 2);
    QCOMPARE(pane->item(0, 0)->background().color(), QColor(240, 240, 240));
    QCOMPARE(pane->item(1, 1)->text(), site.globalID);
    QVERIFY(pane->item(1, 1)->data(Qt::DecorationRole).isValid());
    QCOMPARE(pane->item(2, 1)->text(), site.text(ESSiteRecord::SiteName));
    QCOMPARE(pane->item(5, 1)->text(), QString::number(site.latitude, 'f', 6));
    QCOMPARE(pane->item(6, 1)->text(), QString::number(site.longitude, 'f', 6));
    QCOMPARE(pane->item(15, 1)->text(), ZESSite::PotentialCOCNames(site.text(ESSiteRecord::PotentialCOC)));
    QCOMPARE(pane->item(22, 1)->text(), site.text(ESSiteRecord::LastUpdate));
    QCOMPARE(XMapState::Get()->pickedFeatureID, QString::number(n));
    // The next pick's cells replace the previous ones.
    PickedPane(item, n + 1);
    QCOMPARE(pane->item(1, 1)->text(), item->Sites()->sites.at(n + 1).globalID);
    QCOMPARE(pane->rowCount(), 23);
}

void TestCleanupSiteItems::geoTrackerPropertyPane_data()
{
    QTest::addColumn<bool>("withDetails");
    QTest::newRow("a case with its details") << true;
    QTest::newRow("a case without details") << false;
}

void TestCleanupSiteItems::geoTrackerPropertyPane()
{
    QFETCH(bool, withDetails);
    auto* item = qobject_cast<XGTSiteItem*>(AddLayer(false, kDemoView));
    QVERIFY(item);
    // A case of a name beyond Latin letters, with or without details.
    int n = -1;
    const QList<GTSiteRecord>& sites = item->Sites()->sites;
    for (int i = 0; i < sites.size() && n < 0; ++i) {
        const bool empty = (sites[i].siteID - 100000) % kEmptyDetailsEvery == 0;
        if (empty != withDetails && (!withDetails || sites[i].businessName.contains(QStringLiteral("東方"))))
            n = i;
    }
    QVERIFY(n >= 0);
    XCleanupSitePropertyTable* pane = PickedPane(item, n);
    QVERIFY(pane);
    QCOMPARE(Column(pane, 0),
             (QStringList{"Site Data", "Global ID", "Business Name", "Latitude", "Longitude", "CaseType", "Status",
                          "Status Date", "CUF Case", "Lead Agency", "Case Worker", "Local Agency", "RB Case Number",
                          "LOC Case Number", "Potential Contaminants of Concern", "Potential Media of Concern",
                          "Last Update"}));
    QCOMPARE(pane->item(1, 1)->text(), sites[n].globalID);
    QCOMPARE(pane->item(2, 1)->text().simplified(), sites[n].businessName);
    QCOMPARE(pane->item(3, 1)->text(), QString::number(XUtility::Round(sites[n].latitude, 6), 'f', 6));
    // Tooltips on label and value alike, none on the position.
    for (int column : {0, 1}) {
        QCOMPARE(pane->item(1, column)->toolTip(), QStringLiteral("The unique identifier for the facility or site."));
        QCOMPARE(pane->item(16, column)->toolTip(), QStringLiteral("The last update date of this record on QMMS"));
        QVERIFY(pane->item(3, column)->toolTip().isEmpty());
    }
    QCOMPARE(pane->item(5, 1)->text().isEmpty(), !withDetails);
    QCOMPARE(pane->item(10, 1)->text().isEmpty(), !withDetails);
}

void TestCleanupSiteItems::siteDataStaysCollapsed_data()
{
    emptyArea_data();
}

// The section's flag is the layer's: later picks and a reopened document
// keep it collapsed.
void TestCleanupSiteItems::siteDataStaysCollapsed()
{
    QFETCH(bool, enviroStor);
    XCleanupSiteItem* item = AddLayer(enviroStor, kDemoView);
    QVERIFY(item);
    XCleanupSitePropertyTable* pane = PickedPane(item, 0);
    QVERIFY(pane && pane->rowCount() > 2);
    pane->CellClicked(1, 0); // a label: nothing
    QVERIFY(!pane->isRowHidden(2));
    pane->CellClicked(0, 0);
    QVERIFY(!item->SiteData()->siteDataSectionOpen);
    QVERIFY(pane->isRowHidden(1) && pane->isRowHidden(pane->rowCount() - 1));
    PickedPane(item, 1);
    QVERIFY(!pane->isRowHidden(0));
    QVERIFY(pane->isRowHidden(1) && pane->isRowHidden(pane->rowCount() - 1));
    Restore(enviroStor, Record(item));
    XCleanupSiteItem* restored = Layers(enviroStor).last();
    QVERIFY(restored != item);
    QVERIFY(!restored->SiteData()->siteDataSectionOpen);
    XCleanupSitePropertyTable* again = PickedPane(restored, 2);
    QVERIFY(again && again->rowCount() > 2);
    QVERIFY(again->isRowHidden(2));
    // Opened again, every row shows.
    again->CellClicked(0, 0);
    QVERIFY(!again->isRowHidden(2) && !again->isRowHidden(again->rowCount() - 1));
}

void TestCleanupSiteItems::settingEdits_data()
{
    QTest::addColumn<bool>("enviroStor");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("field");
    for (bool es : {true, false}) {
        const char* kind = es ? "EnviroStor" : "GeoTracker";
        QTest::addRow("%s, label", kind) << es << 2 << 0 << "labelField";
        QTest::addRow("%s, display label", kind) << es << 3 << 2 << "labelDisplay";
        QTest::addRow("%s, opacity", kind) << es << 4 << 40 << "opacity";
        QTest::addRow("%s, layer", kind) << es << 5 << 1500 << "layer";
        QTest::addRow("%s, legend visible", kind) << es << 7 << 1 << "legendVisible";
        QTest::addRow("%s, legend opacity", kind) << es << 8 << 30 << "legendOpacity";
        QTest::addRow("%s, symbol size", kind) << es << 12 << 6 << "symbolSize";
    }
    QTest::addRow("GeoTracker, display type") << false << 13 << 1 << "displayType";
}

void TestCleanupSiteItems::settingEdits()
{
    QFETCH(bool, enviroStor);
    QFETCH(int, row);
    QFETCH(int, value);
    QFETCH(QString, field);
    XCleanupSiteItem* item = AddLayer(enviroStor, kDemoView);
    QVERIFY(item);
    auto* pane = qobject_cast<XPropertyTableWidget*>(item->SettingPane());
    QVERIFY(pane);
    QCOMPARE(pane->rowCount(), enviroStor ? 13 : 14);
    QCOMPARE(pane->item(6, 0)->text(), QStringLiteral("On-map Legend"));
    QVERIFY(pane->rowHeight(1) >= 26);
    if (auto* combo = qobject_cast<QComboBox*>(pane->cellWidget(row, 1))) {
        combo->setCurrentIndex(value);
    } else if (auto* slider = qobject_cast<XSliderControl*>(pane->cellWidget(row, 1))) {
        slider->setValue(value);
        emit pane->cellChanged(row, 1); // as the slider's release reports it
    } else {
        QVERIFY(pane->item(row, 1));
        pane->item(row, 1)->setData(Qt::CheckStateRole, value ? Qt::Checked : Qt::Unchecked);
    }
    QCOMPARE(Field(item, field), value);
    // The layer is drawn with it.
    QVERIFY(item->SiteVisual());
    if (field == "layer")
        QCOMPARE(item->SiteVisual()->Depth(), double(float(-20.0 * value)));
}

void TestCleanupSiteItems::renaming()
{
    XCleanupSiteItem* item = AddLayer(false, kDemoView);
    QVERIFY(item);
    auto* pane = qobject_cast<XCleanupSiteSettingTable*>(item->SettingPane());
    QVERIFY(pane);
    QStringList seen;
    connect(pane, &XSiteSettingTable::NameChanged, this, [&](const QString& old, const QString& now) {
        seen << old + QLatin1Char('>') + now + QLatin1Char('|') + item->text(0);
    });
    qmxtest::MessageCapture messages;
    pane->item(1, 1)->setText(QStringLiteral("  "));
    QCOMPARE(messages.Texts(), QStringList{"The name of the object may not be blank.\n\n"});
    QCOMPARE(pane->item(1, 1)->text(), QStringLiteral("Collection #1"));
    QCOMPARE(item->SiteData()->name, QStringLiteral("Collection #1"));
    pane->item(1, 1)->setText(QStringLiteral(" Wells "));
    QCOMPARE(item->SiteData()->name, QStringLiteral(" Wells "));
    QCOMPARE(item->text(0), QStringLiteral(" Wells "));
    // Told before the rename.
    QCOMPARE(seen, QStringList{"Collection #1> Wells |Collection #1"});
    QCOMPARE(messages.Texts().size(), 1);
}

void TestCleanupSiteItems::onMapLegendRows()
{
    XCleanupSiteItem* item = AddLayer(true, kDemoView);
    QVERIFY(item);
    auto* pane = qobject_cast<XPropertyTableWidget*>(item->SettingPane());
    QVERIFY(pane);
    LogoData& legend = item->SiteData()->legend;
    auto* width = qobject_cast<XSliderControl*>(pane->cellWidget(9, 1));
    auto* opacity = qobject_cast<XSliderControl*>(pane->cellWidget(8, 1));
    QVERIFY(width && opacity);
    legend.width = 20;
    legend.size = ZPoint2D(150, 120);
    width->setValue(40);
    emit pane->cellChanged(9, 1);
    QCOMPARE(legend.width, 40);
    QCOMPARE(legend.size.x, 300.0);
    // A width of 0 never divides: the stored size stays finite.
    qmxtest::MessageCapture messages;
    width->setValue(0);
    emit pane->cellChanged(9, 1);
    width->setValue(20);
    emit pane->cellChanged(9, 1);
    QVERIFY(std::isfinite(legend.size.x) && legend.size.x > 0);
    QCOMPARE(legend.width, 20);
    // Reset through its button.
    legend.opacity = 10;
    legend.position = ZPoint2D(1, 2);
    auto* reset = qobject_cast<QPushButton*>(pane->cellWidget(10, 1));
    QVERIFY(reset);
    QCOMPARE(reset->text(), QStringLiteral("Reset"));
    QTest::mouseClick(reset, Qt::LeftButton);
    QCOMPARE(legend.position.x, 6.0);
    QCOMPARE(legend.position.y, 50.0);
    QCOMPARE(legend.size.x, 200.0);
    QCOMPARE(legend.size.y, 200.0);
    QCOMPARE(legend.width, 20);
    QCOMPARE(legend.opacity, 85.0);
    QCOMPARE(int(opacity->value()), 85);
    QCOMPARE(int(width->value()), 20);
}

void TestCleanupSiteItems::legendChildren_data()
{
    emptyArea_data();
}

void TestCleanupSiteItems::legendChildren()
{
    QFETCH(bool, enviroStor);
    XCleanupSiteItem* item = AddLayer(enviroStor, kDemoView);
    QVERIFY(item);
    QSet<int> present;
    QStringList names;
    if (enviroStor) {
        for (const ESSiteRecord& s : static_cast<ZESSite*>(item->SiteData())->sites)
            present.insert(s.typeIndex);
    } else {
        auto* gt = static_cast<ZGTSite*>(item->SiteData());
        gt->siteDisplay = ZGTSite::AllSites;
        item->Rebuild(true);
        for (const GTSiteRecord& s : gt->sites)
            present.insert(s.typeIndex);
    }
    QList<int> types = present.values();
    std::sort(types.begin(), types.end());
    for (int t : types)
        names << (enviroStor ? ESParameters::TypeName(t) : ZGTSite::TypeName(t));
    QList<XCleanupSymbolCheckListItem*> children;
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        if (auto* c = dynamic_cast<XCleanupSymbolCheckListItem*>(item->child(i))) {
            children << c;
            texts << c->text(0);
        }
    QCOMPARE(texts, names);
    QVERIFY(children.size() >= 2);
    XCleanupSymbolCheckListItem* first = children.first();
    QCOMPARE(first->TypeId(), 0);
    QCOMPARE(first->checkState(0), Qt::Checked);
    QCOMPARE(first->icon(0).pixmap(17, 15).isNull(), false);
    if (enviroStor)
        QCOMPARE(XESSymbolCheckListItem::Swatch(first->TypeIndex()).size(), QSize(17, 15));
    VCleanupSites* visual = item->SiteVisual();
    const int groups = Props(visual->GetCollection(0));
    QVERIFY(groups > 0);
    // Unarmed: the flag only, no redraw.
    first->SetReady(false);
    first->SetChecked(false, true);
    QCOMPARE(Props(visual->GetCollection(0)), groups);
    const QList<bool>& flags = enviroStor ? static_cast<ZESSite*>(item->SiteData())->parameters.visible
                                          : static_cast<ZGTSite*>(item->SiteData())->parameters.visible;
    QVERIFY(!flags[first->TypeIndex()]);
    first->SetChecked(true, true);
    first->SetReady(true);
    // Armed: the type's symbols go and come back (GeoTracker: open and
    // closed groups of the type).
    first->SetChecked(false, true);
    QVERIFY(Props(visual->GetCollection(0)) < groups);
    first->SetChecked(true, true);
    QCOMPARE(Props(visual->GetCollection(0)), groups);
    // Hide all and show all: every flag, one redraw.
    std::unique_ptr<QMenu> menu(item->BuildContextMenu());
    Entry(menu.get(), "Hide All Items")->trigger();
    QCOMPARE(Props(visual->GetCollection(0)), 0);
    for (int t : types)
        QVERIFY(!flags[t]);
    Entry(menu.get(), "Show All Items")->trigger();
    QCOMPARE(Props(visual->GetCollection(0)), groups);
    // A legend entry stands for its layer.
    first->MakeCurrent();
    QCOMPARE(XMapState::Get()->pickedOwner, static_cast<VObject*>(visual));
}

void TestCleanupSiteItems::profileLinks_data()
{
    QTest::addColumn<bool>("enviroStor");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QByteArray>("encoded");
    for (bool es : {true, false}) {
        const char* kind = es ? "EnviroStor" : "GeoTracker";
        QTest::addRow("%s, plain", kind) << es << "T1000" << QByteArray("T1000");
        QTest::addRow("%s, ampersand", kind) << es << "A&b=c" << QByteArray("A%26b%3Dc");
        QTest::addRow("%s, hash", kind) << es << "A#1" << QByteArray("A%231");
        QTest::addRow("%s, plus", kind) << es << "A+1" << QByteArray("A%2B1");
        QTest::addRow("%s, percent", kind) << es << "100%25" << QByteArray("100%2525");
        QTest::addRow("%s, blanks", kind) << es << "  A  1 " << QByteArray("A%201");
        QTest::addRow("%s, accent", kind) << es << QStringLiteral("é9") << QByteArray("%C3%A99");
        QTest::addRow("%s, blank", kind) << es << "   " << QByteArray();
    }
}

// Only the Global ID's value opens the page: the configured address, the
// register's path and the id as the encoded value of "global_id"; the
// report stand-in names exactly that id.
void TestCleanupSiteItems::profileLinks()
{
    QFETCH(bool, enviroStor);
    QFETCH(QString, id);
    QFETCH(QByteArray, encoded);
    qmxtest::WebFixture web;
    QVERIFY(web.Listening());
    ReportStandIn reports(web.Server());
    m_state->reportAddress = web.Address();
    XCleanupSiteItem* item = AddLayer(enviroStor, kDemoView);
    QVERIFY(item);
    XCleanupSitePropertyTable* pane = PickedPane(item, 0);
    QVERIFY(pane && pane->item(1, 1));
    // The cell as the service filled it, its text being what is sent.
    pane->item(1, 1)->setText(id);
    pane->CellClicked(1, 0);
    QVERIFY(m_state->opened.isEmpty());
    pane->CellClicked(1, 1);
    if (encoded.isEmpty()) {
        QVERIFY(m_state->opened.isEmpty());
        return;
    }
    QCOMPARE(m_state->opened.size(), 1);
    const QUrl url = m_state->opened.first();
    const QByteArray path = enviroStor ? "/public/profile_report.asp" : "/profile_report.asp";
    QCOMPARE(url.toEncoded(), web.Address().toLatin1() + path + "?global_id=" + encoded);
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
    QSignalSpy done(reply.get(), &QNetworkReply::finished);
    QVERIFY(done.wait(30000));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    const QString page = QString::fromUtf8(reply->readAll());
    const QString named = QStringLiteral("<span class=\"global_id\">%1</span>").arg(id.simplified().toHtmlEscaped());
    QVERIFY2(page.contains(named), qPrintable(page));
}

void TestCleanupSiteItems::panesScreenshot()
{
    for (bool enviroStor : {true, false}) {
        XCleanupSiteItem* item = AddLayer(enviroStor, kDemoView);
        QVERIFY(item);
        XCleanupSitePropertyTable* properties = PickedPane(item, 1);
        QVERIFY(properties);
        const QString kind = enviroStor ? QStringLiteral("envirostor") : QStringLiteral("geotracker");
        for (auto [pane, name] : {std::pair<QWidget*, QString>{properties, QStringLiteral("properties")},
                                  std::pair<QWidget*, QString>{item->SettingPane(), QStringLiteral("settings")}}) {
            pane->setParent(nullptr);
            pane->resize(420, 640);
            pane->show();
            QVERIFY(QTest::qWaitForWindowExposed(pane, 30000));
            QVERIFY(pane->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/%1-site-%2.png").arg(kind, name)));
            pane->hide();
        }
    }
}

// Details of a stalled service: the call's time-outs end it and the rows
// stay empty, as for a failed call.
void TestCleanupSiteItems::detailsOfAStalledService()
{
    auto* item = qobject_cast<XGTSiteItem*>(AddLayer(false, kDemoView));
    QVERIFY(item);
    XCleanupSitePropertyTable* pane = PickedPane(item, 0);
    QVERIFY(pane && pane->item(1, 1));
    const qint64 pid = m_server->Process().processId();
    QVERIFY(pid > 0);
    const DataServiceClient::Timeouts before = m_client->CallTimeouts();
    DataServiceClient::Timeouts timeouts;
    timeouts.connect = 1000;
    timeouts.send = 1000;
    timeouts.receive = 1000;
    m_client->SetCallTimeouts(timeouts);
    qmxtest::MessageCapture messages;
    QCOMPARE(::kill(pid_t(pid), SIGSTOP), 0);
    PickedPane(item, 1);
    ::kill(pid_t(pid), SIGCONT);
    m_client->SetCallTimeouts(before);
    QVERIFY(!pane->item(1, 1) || pane->item(1, 1)->text().isEmpty());
    QVERIFY(messages.Texts().isEmpty());
}

void TestCleanupSiteItems::deadService()
{
    // Records saved while the service answered ...
    QByteArray records[2];
    for (bool enviroStor : {false, true}) {
        XCleanupSiteItem* item = AddLayer(enviroStor, kDemoView);
        QVERIFY(item);
        records[enviroStor] = Record(item);
        delete item;
    }
    // A GeoTracker pick once the service is gone: empty rows, no message.
    XCleanupSiteItem* picked = AddLayer(false, kDemoView);
    QVERIFY(picked);
    m_server->Stop();
    {
        qmxtest::MessageCapture messages;
        XCleanupSitePropertyTable* pane = PickedPane(picked, 0);
        QVERIFY(pane);
        for (int r = 0; r < pane->rowCount(); ++r)
            QVERIFY(!pane->item(r, 1) || pane->item(r, 1)->text().isEmpty());
        QVERIFY(messages.Texts().isEmpty());
    }
    delete picked;
    for (bool enviroStor : {false, true}) {
        const QString kind = enviroStor ? QStringLiteral("EnviroStor") : QStringLiteral("GeoTracker");
        qmxtest::MessageCapture messages;
        // ... a new layer cannot be fetched: told so, nothing added.
        QVERIFY2(!AddLayer(enviroStor, kDemoView), qPrintable(kind));
        QCOMPARE(Folder(enviroStor)->childCount(), 0);
        QCOMPARE(messages.Texts(), QStringList{XCleanupSiteItem::NotFetchedText()});
        messages.Clear();
        // ... a document's layer stays with its record, told once, and is
        // saved back unchanged after it was switched off and on.
        Restore(enviroStor, records[enviroStor]);
        QCOMPARE(Layers(enviroStor).size(), 1);
        XCleanupSiteItem* kept = Layers(enviroStor).first();
        QVERIFY(kept->SitesMissing());
        QVERIFY(!kept->SiteVisual());
        QCOMPARE(kept->text(0), QStringLiteral("Collection #1"));
        QCOMPARE(messages.Texts(), QStringList{XCleanupSiteItem::KeptText(QStringLiteral("Collection #1"))});
        kept->SetChecked(false, true);
        kept->SetChecked(true, true);
        kept->Rebuild(true);
        QCOMPARE(messages.Texts().size(), 1);
        const QByteArray again = Record(kept);
        QVERIFY2(again == records[enviroStor], qPrintable(kind + QLatin1Char(' ') + FirstDifference(again, records[enviroStor])));
    }
}

QMX_TEST_MAIN_IMPL(TestCleanupSiteItems, CanvasApplication, true)
#include "tst_cleanupsiteitems.moc"
