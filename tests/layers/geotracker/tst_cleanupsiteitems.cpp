// The EnviroStor and GeoTracker site layers in the object tree, against the
// local data service and on a canvas under Xvfb: a new layer through its
// folder's Add and the area dialog, named among its siblings and drawn; an
// area without sites and a dead service (adding and reopening); the
// document round trip with the folders' one pair of remembered flags; the
// context menu with its enabling; the zoom to all sites and the attribute
// table.
#include "cleanupsitelayers.h"
#include "layers/common/xsiteshapefileexport.h"
#include "layers/geotracker/cleanupsiteshapefileexport.h"
#include "layers/geotracker/vcleanupsites.h"
#include "layers/geotracker/xcleanupsitedialog.h"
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
#include "service/dataserviceclient.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <vtkCamera.h>
#include <vtkRenderWindow.h>

#include <algorithm>
#include <memory>

using namespace cleanupsites;

namespace {

// The projection file the exports copy beside the shapefile.
const QByteArray kWkt = "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137,298.257223563]],"
                        "PRIMEM[\"Greenwich\",0],UNIT[\"Degree\",0.0174532925199433]]";

// Separators become "-", so a test can compare the order and grouping of a whole menu with one
// list.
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
    // The bound is tested before the bytes are read. If one record is the start of the other, the
    // loop ends at the shorter length, so "abc" written against "abcd" gives "from byte 3 of 4 (3
    // written)".
    while (i < std::min(a.size(), b.size()) && a[i] == b[i])
        ++i;
    return QStringLiteral("from byte %1 of %2 (%3 written)").arg(i).arg(b.size()).arg(a.size());
}

// Returns the first entry with exactly this text, or null if there is none. menuAndItsEnabling()
// relies on the null to show that an entry is missing, while callers that use the result directly
// need the entry to be there.
QAction* Entry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

// The fixture is started once for the whole run, and a fresh tree is set up for each data row, so
// layer numbering begins at #1 every time. Tests add layers with AddLayer(), which gives null when
// nothing was added, and look at the item, its site data, the messages captured and the tree's
// log. Record() and Restore() stand for saving and opening a document. Qt Test runs the slots in
// the order they are declared, which is why the position of deadService() matters.
class TestCleanupSiteItems : public LayerTest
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
    void fieldFailureReported();
    // Last: stops the service.
    void deadService();

};

void TestCleanupSiteItems::initTestCase()
{
    StartAll();
}

// Runs before each data row; tests that expect "Collection #1" or an empty folder depend on this
// new tree.
void TestCleanupSiteItems::init()
{
    StartTree();
}

// Qt Test calls this after a failed test too, so a failure does not leave its tree to the next
// row.
void TestCleanupSiteItems::cleanup()
{
    EndTree();
}

void TestCleanupSiteItems::cleanupTestCase()
{
    EndAll();
}

void TestCleanupSiteItems::kindsAndNames_data()
{
    QTest::addColumn<bool>("enviroStor");
    QTest::addColumn<bool>("renameFirst");
    // The two layer kinds have type ids of their own, while both folders answer with the same one,
    // 3010.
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
    // Created before the first layer, so that the later check for no messages covers the whole of
    // adding and drawing it.
    qmxtest::MessageCapture messages;
    XCleanupSiteItem* first = AddLayer(enviroStor, kDemoView);
    QVERIFY(first);
    QCOMPARE(first->text(0), QStringLiteral("Collection #1"));
    // The item's text and the name in its data are separate values, and a new layer must have both
    // set alike.
    QCOMPARE(first->SiteData()->name, QStringLiteral("Collection #1"));
    QCOMPARE(first->TypeId(), typeId);
    QCOMPARE(Folder(enviroStor)->TypeId(), 3010);
    QVERIFY(first->IsChecked());
    // QCOMPARE needs both sides to have the same type, hence the cast to what currentItem()
    // returns.
    QCOMPARE(m_list->currentItem(), static_cast<QTreeWidgetItem*>(first));
    QVERIFY(Folder(enviroStor)->isExpanded());
    QVERIFY(m_state->FolderExpanded());
    // The log holds exactly one entry, so adding a layer is logged once and under the folder's own
    // class name.
    QCOMPARE(m_tree->log, QStringList{log});
    // Drawn: the sites are on the map.
    QVERIFY(first->SiteVisual());
    QVERIFY(first->SiteData()->addedToMap);
    QVERIFY(messages.Messages().isEmpty());
    XCleanupSiteItem* second = AddLayer(enviroStor, kDemoView);
    QVERIFY(second);
    QCOMPARE(second->text(0), QStringLiteral("Collection #2"));
    // Renames the first layer after the second was added. A number worked out from the names still
    // in use could then hand out #1 again; the expected #3 shows that the siblings are counted.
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
    // A fetch that succeeds but finds no sites must leave no item behind. Its message differs from
    // the one for a service that does not answer, which deadService() checks.
    QVERIFY(!AddLayer(enviroStor, kEmptyView));
    QCOMPARE(Folder(enviroStor)->childCount(), 0);
    QCOMPARE(messages.Texts(), QStringList{XCleanupSiteItem::NoSitesText()});
    // The line before compares the message with its own source, so this one pins the wording
    // itself.
    QCOMPARE(messages.Texts().first(), QStringLiteral("Could not find any sites within the selected area."));
    // A layer that was not added must not be logged as added.
    QVERIFY(m_tree->log.isEmpty());
}

void TestCleanupSiteItems::documentRoundTrip_data()
{
    // The same two rows, one for each kind.
    emptyArea_data();
}

void TestCleanupSiteItems::documentRoundTrip()
{
    QFETCH(bool, enviroStor);
    XCleanupSiteItem* item = AddLayer(enviroStor, kDemoView);
    QVERIFY(item);
    ZCleanupSiteData* data = item->SiteData();
    // These settings are changed before Record() is called, so they are part of the saved bytes;
    // finding them in the restored layer shows that they travelled through the record.
    data->labelDisplay = 2;
    data->layer = 1234;
    int sites = 0;
    if (enviroStor) {
        auto* es = static_cast<ZESSite*>(data);
        // The two kinds keep their own visibility flags, and a different index is switched off in
        // each.
        es->parameters.visible[3] = false;
        sites = es->sites.size();
    } else {
        auto* gt = static_cast<ZGTSite*>(data);
        gt->siteDisplay = ZGTSite::AllSites;
        gt->parameters.visible[2] = false;
        sites = gt->sites.size();
    }
    // Text and data name are both set, since setText() is not relied on here to carry the name
    // over to the data.
    item->setText(0, QStringLiteral("Valley"));
    data->name = QStringLiteral("Valley");
    const QByteArray record = Record(item);
    // Restores beside the original, which stays in the folder. That makes two layers, with the
    // restored one last.
    Restore(enviroStor, record);
    const QList<XCleanupSiteItem*> layers = Layers(enviroStor);
    QCOMPARE(layers.size(), 2);
    XCleanupSiteItem* restored = layers.last();
    QVERIFY(restored != item);
    QCOMPARE(restored->text(0), QStringLiteral("Valley"));
    // The restored layer keeps the saved identity instead of getting a new one, so both layers now
    // have the same id.
    QCOMPARE(restored->ObjectId(), data->guid);
    QVERIFY(restored->SiteVisual());
    QVERIFY(!restored->SitesMissing());
    ZCleanupSiteData* back = restored->SiteData();
    QCOMPARE(back->labelDisplay, 2);
    QCOMPARE(back->layer, 1234);
    // Fetched again without progress, and progress back on for later loads.
    QVERIFY(back->showProgress);
    if (enviroStor) {
        // The restored layer must hold as many sites as the first fetch brought.
        QCOMPARE(static_cast<ZESSite*>(back)->sites.size(), sites);
        QVERIFY(!static_cast<ZESSite*>(back)->parameters.visible[3]);
    } else {
        QCOMPARE(static_cast<ZGTSite*>(back)->sites.size(), sites);
        QCOMPARE(static_cast<ZGTSite*>(back)->siteDisplay, qint32(ZGTSite::AllSites));
        QVERIFY(!static_cast<ZGTSite*>(back)->parameters.visible[2]);
    }
    // Saved again, the record is the same.
    const QByteArray again = Record(restored);
    // Comparing the bytes also covers fields that this test does not check one by one; a failure
    // names the first byte that differs.
    QVERIFY2(again == record, qPrintable(FirstDifference(again, record)));
}

// Each folder writes its expanded and checked state to one shared pair in the tree state, so the
// last writer wins. RestoreState() reads that pair, whichever folder wrote it.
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
    // The EnviroStor folder has just unchecked itself; the GeoTracker folder now writes true over
    // that. Restoring the EnviroStor folder must therefore check it again, while the expanded flag
    // is still false from before.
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
    // A second layer is needed for the move entries: the first can then only go down and the
    // second only up.
    XCleanupSiteItem* second = AddLayer(enviroStor, kDemoView);
    QVERIFY(first && second);
    // Unchecked before the menu is built, because the enabling is read from the menu that
    // BuildContextMenu() returns.
    if (!groupChecked)
        m_list->Folder(XObjectList::GTFolderRow)->SetChecked(false, true);
    // The caller owns the menu, so it is held in a unique_ptr.
    std::unique_ptr<QMenu> menu(first->BuildContextMenu());
    QCOMPARE(EntryTexts(menu.get()),
             (QStringList{"Show All Items", "Hide All Items", "-", "Open Attribute Table", "Export Site Data",
                          "Export Sites to Shapefile", "-", "Zoom to All Sites", "-", "Remove Item", "-",
                          "Move Down"}));
    // The table and the zoom need the layer to be shown, and an unchecked folder further up is
    // enough to disable them. Export works on the data and stays enabled.
    QCOMPARE(Entry(menu.get(), "Open Attribute Table")->isEnabled(), groupChecked);
    QCOMPARE(Entry(menu.get(), "Zoom to All Sites")->isEnabled(), groupChecked);
    QVERIFY(Entry(menu.get(), "Export Site Data")->isEnabled());
    QVERIFY(!Entry(menu.get(), "Show All Items")->icon().isNull());
    // Replaces and deletes the first layer's menu, so entries found in it earlier must not be used
    // from here on.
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
    // Grows the box by one point. The starting limits are inverted, 1e300 for the minimum and
    // -1e300 for the maximum, so the first site sets all four.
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
    // The scale factors are brought up to date before they are read, since the expected value
    // below is divided by them.
    map->UpdateViewScale();
    // The camera's parallel scale must fit both directions, so the larger of the two quotients
    // counts, with a tenth added as margin. If the height needs 100 and the width 200, the
    // expected scale is 220.
    const double expected = 1.1 * std::max((y1 - y0) / map->viewScaleY, (x1 - x0) / map->viewScaleX);
    std::unique_ptr<QMenu> menu(item->BuildContextMenu());
    Entry(menu.get(), "Zoom to All Sites")->trigger();
    double focal[3];
    m_canvas->GetCamera()->GetFocalPoint(focal);
    // The camera must look at the middle of the box, to within one map unit.
    QVERIFY(std::abs(focal[0] - (x0 + x1) / 2) < 1);
    QVERIFY(std::abs(focal[1] - (y0 + y1) / 2) < 1);
    // The tolerance is relative, one millionth of the expected scale, because the scale depends on
    // how far apart the sites lie.
    QVERIFY2(std::abs(m_canvas->GetCamera()->GetParallelScale() - expected) < expected * 1e-6,
             qPrintable(QString::number(m_canvas->GetCamera()->GetParallelScale())));
    // The attribute table, titled after the layer.
    Entry(menu.get(), "Open Attribute Table")->trigger();
    QVERIFY(item->AttributeTable());
    QCOMPARE(item->AttributeTable()->windowTitle(), title);
    QVERIFY(item->AttributeTable()->isVisible());
    // The end of the entry is enough here, as the class name before it differs between the two
    // kinds.
    QVERIFY(m_tree->log.last().endsWith(QStringLiteral("SiteItem::OpenAttributeTable")));
}

void TestCleanupSiteItems::shapefiles_data()
{
    QTest::addColumn<bool>("enviroStor");
    // Which sites a GeoTracker layer shows. The EnviroStor branch never reads it, so its row
    // passes 0.
    QTest::addColumn<int>("display");
    QTest::addColumn<QStringList>("fields");
    // Parallel to the fields. A width of 0 marks a column whose width is not checked, here
    // latitude and longitude.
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
    // The extra dot matters: the base name must be taken as "sites.2023", not cut at the first dot
    // to "sites", or the projection file would land beside the wrong name.
    const QString path = dir.filePath(QStringLiteral("sites.2023.shp"));
    const QString oldPrj = dir.filePath(QStringLiteral("sites.2023.prj"));
    for (const auto& [file, text] : {std::pair<QString, QByteArray>{projection, kWkt},
                                     std::pair<QString, QByteArray>{oldPrj, "old"}}) {
        // The QFile closes at the end of each pass, so both texts are on disk before the export
        // reads or replaces them.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Longer than the 200 characters of the name field in both layouts, so it has to be cut.
    const QString longName(250, QLatin1Char('n'));
    QStringList ids;
    QString cutId;
    if (enviroStor) {
        auto* es = static_cast<ZESSite*>(item->SiteData());
        // The texts start with field number 1, so a field's text sits one place below its number.
        es->sites[0].texts[ESSiteRecord::SiteName - 1] = longName;
        // The space and the ampersand would break a link if written as they are. The id also
        // serves to find this site again when the file is read back.
        es->sites[0].globalID = QStringLiteral("a b&c");
        for (const ESSiteRecord& s : es->sites)
            ids << s.globalID;
        QVERIFY(CleanupSiteShapefileExport::Write(*es, path, QStringLiteral("Title"), projection));
    } else {
        auto* gt = static_cast<ZGTSite*>(item->SiteData());
        // Set before Shows() is asked, so the ids collected here and the sites the export writes
        // follow the same choice.
        gt->siteDisplay = display;
        int first = -1;
        for (int i = 0; i < gt->sites.size(); ++i)
            if (gt->Shows(gt->sites[i])) {
                // Remembers the first site that is shown, which need not be site 0. With a closed
                // site followed by two open ones and open sites only, first is 1 and its id is
                // ids[0].
                if (first < 0)
                    first = i;
                ids << gt->sites[i].globalID;
            }
        // Without a site of this kind the index would still be -1 and the next lines would read
        // outside the list.
        QVERIFY(first >= 0);
        gt->sites[first].businessName = longName;
        gt->sites[first].globalID = QStringLiteral("a b&c");
        // The ids were collected before the site was given its new id, so the first one is brought
        // in line. The EnviroStor branch changes the site first and needs no such step.
        ids[0] = QStringLiteral("a b&c");
        QVERIFY(CleanupSiteShapefileExport::Write(*gt, path, QStringLiteral("Title"), projection));
    }
    // The drivers must be registered before GDALOpenEx() can open a shapefile.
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
    // Compared as a list, so the order of the columns counts as well as their names.
    QCOMPARE(names, fields);
    QCOMPARE(int(layer->GetFeatureCount()), ids.size());
    layer->ResetReading();
    QStringList read;
    // The checks on the changed site run only when it turns up in the loop, so this flag makes
    // sure that they ran at all.
    bool cutSeen = false;
    // GetNextFeature() hands each feature to the caller, who must destroy it at the end of the
    // pass.
    while (OGRFeature* feature = layer->GetNextFeature()) {
        const QString id = QString::fromUtf8(feature->GetFieldAsString("GlobalID"));
        read << id;
        if (id == QStringLiteral("a b&c")) {
            const QString name = QString::fromUtf8(feature->GetFieldAsString(enviroStor ? "SiteName" : "Business"));
            // The 250 characters written must come back as the first 200.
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
    // Same ids in the same order: the export keeps the order of the layer's list and leaves out
    // the sites that are not shown.
    QCOMPARE(read, ids);
    QFile prj(oldPrj);
    QVERIFY(prj.open(QIODevice::ReadOnly));
    // The old content is gone and the text of the given projection file stands in its place.
    QCOMPARE(prj.readAll(), kWkt);
}

// A field the driver cannot make (here: past the dBASE record length) ends
// the export with its warning, and the shapefile already there stays.
void TestCleanupSiteItems::fieldFailureReported()
{
    XCleanupSiteItem* item = AddLayer(false, kDemoView);
    QVERIFY(item);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sites.shp"));
    // A copy of the normal GeoTracker fields, which is overfilled further down.
    QList<XShapefileWriter::Field> fields = CleanupSiteShapefileExport::GeoTrackerFields();
    QVERIFY(CleanupSiteShapefileExport::Write(*static_cast<ZGTSite*>(item->SiteData()), path, QStringLiteral("Title"),
                                              QString()));
    QFile shp(path);
    QVERIFY(shp.open(QIODevice::ReadOnly));
    // The bytes of a good export, against which the file is compared once the second export to the
    // same path has failed.
    const QByteArray before = shp.readAll();
    shp.close();
    // 300 fields of 254 characters add 76200 bytes to a record, more than the 65535 that the
    // 16-bit record length of a dBASE file can state.
    for (int i = 0; i < 300; ++i)
        fields << XShapefileWriter::Field{QStringLiteral("Wide%1").arg(i), XShapefileWriter::FieldType::String, 254};
    qmxtest::MessageCapture messages;
    const auto& sites = static_cast<ZGTSite*>(item->SiteData())->sites;
    // Calls the general writer directly, since Write() takes no field list. The filter accepts
    // every site, and the single value given per site does not matter, because the export is
    // expected to end while the fields are being made.
    QVERIFY(!XSiteShapefileExport::WritePointsWhere(
        path, QStringLiteral("site"), fields, sites, [](const GTSiteRecord&) { return true; },
        [](const GTSiteRecord& s, double* x, double* y) {
            *x = s.mapX;
            *y = s.mapY;
        },
        [](const GTSiteRecord& s) { return QVariantList{s.globalID}; }, QString(), QStringLiteral("Title")));
    // One message, and it must be the one for fields, so the export did not fail at some other
    // step.
    QCOMPARE(messages.Texts(), QStringList{XShapefileWriter::Message(XShapefileWriter::Failure::Field)});
    QCOMPARE(messages.Messages().first().title, QStringLiteral("Title"));
    QVERIFY(shp.open(QIODevice::ReadOnly));
    QCOMPARE(shp.readAll(), before);
}

void TestCleanupSiteItems::deadService()
{
    // Records saved while the service answered ...
    QByteArray records[2];
    for (bool enviroStor : {false, true}) {
        XCleanupSiteItem* item = AddLayer(enviroStor, kDemoView);
        QVERIFY(item);
        // The flag doubles as the index: GeoTracker's record goes to 0 and EnviroStor's to 1.
        records[enviroStor] = Record(item);
        // Deleting a tree item also takes it out of its parent, so the folders are empty again for
        // the child counts below.
        delete item;
    }
    // From here on nothing can be fetched, and the service is not started again in this test.
    m_server->Stop();
    for (bool enviroStor : {false, true}) {
        const QString kind = enviroStor ? QStringLiteral("EnviroStor") : QStringLiteral("GeoTracker");
        qmxtest::MessageCapture messages;
        // ... a new layer cannot be fetched: told so, nothing added.
        QVERIFY2(!AddLayer(enviroStor, kDemoView), qPrintable(kind));
        QCOMPARE(Folder(enviroStor)->childCount(), 0);
        QCOMPARE(messages.Texts(), QStringList{XCleanupSiteItem::NotFetchedText()});
        // Emptied so that the message for the refused layer is not counted with the one for the
        // restored layer.
        messages.Clear();
        // ... a document's layer stays with its record, told once, and is
        // saved back unchanged after it was switched off and on.
        Restore(enviroStor, records[enviroStor]);
        QCOMPARE(Layers(enviroStor).size(), 1);
        XCleanupSiteItem* kept = Layers(enviroStor).first();
        // Unlike a new layer, a restored one stays in the tree without sites: it is marked as
        // missing them and has nothing drawn, but keeps its name.
        QVERIFY(kept->SitesMissing());
        QVERIFY(!kept->SiteVisual());
        QCOMPARE(kept->text(0), QStringLiteral("Collection #1"));
        QCOMPARE(messages.Texts(), QStringList{XCleanupSiteItem::KeptText(QStringLiteral("Collection #1"))});
        kept->SetChecked(false, true);
        kept->SetChecked(true, true);
        // Switching on again and rebuilding are the points where another fetch might be tried; the
        // count of one after them shows that no further message comes up.
        kept->Rebuild(true);
        QCOMPARE(messages.Texts().size(), 1);
        // Saving with the sites missing must give back the bytes that were read, or opening and
        // saving a document while the service is down would change the layer.
        const QByteArray again = Record(kept);
        QVERIFY2(again == records[enviroStor], qPrintable(kind + QLatin1Char(' ') + FirstDifference(again, records[enviroStor])));
    }
}

QMX_TEST_MAIN_IMPL(TestCleanupSiteItems, CanvasApplication, true)
#include "tst_cleanupsiteitems.moc"
