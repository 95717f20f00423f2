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
#include "layers/nwis/nwisdialog.h"
#include "layers/nwis/nwisshapefileexport.h"
#include "layers/nwis/nwissitesearch.h"
#include "layers/nwis/vnwis.h"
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
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <QTemporaryDir>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <vtkRenderWindow.h>

#include <memory>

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

// A viewer that records what the collection asks of it.
class RecordingViewer : public XNWISViewer
{
    Q_OBJECT
public:
    RecordingViewer(XNWISItem* owner, QWidget* parent) : XNWISViewer(owner, parent)
    {
        connect(owner, &XNWISItem::FeaturePickedSignal, this,
                [this](const QString& id, int) { picks << id; });
    }
    void RequestAll() override { ++requests; }
    void PopulateControlTable() override { ++populated; }
    void AddSites(QStringList ids) override { added << ids; }
    bool RemoveSites(QStringList ids) override
    {
        removed << ids;
        return true;
    }
    int requests = 0;
    int populated = 0;
    QStringList picks, added, removed;

signals:
    void dialogClosed();
};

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

private:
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
    QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get(), 30000));
    m_canvas->GetRenderWindow()->Render();
    XMapState::Get()->UpdateViewScale();
}

void TestXNWISItems::init()
{
    m_state = std::make_unique<nwistest::State>();
    m_tree = std::make_unique<RecordingTreeState>();
    m_list = std::make_unique<XObjectList>();
    QVERIFY(Folder(true) && Folder(false));
    Folder(true)->CheckWithAncestors(true);
    Folder(false)->CheckWithAncestors(true);
}

void TestXNWISItems::cleanup()
{
    qmxtest::DisarmWhenShown();
    XNWISItem::RegisteredViewer(0) = nullptr;
    XNWISItem::RegisteredViewer(1) = nullptr;
    m_list.reset();
    m_tree.reset();
    m_state.reset();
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
    XFolder* folder = m_list->Folder(wells ? XObjectList::NWISWellFolderRow : XObjectList::NWISStationFolderRow);
    return wells ? static_cast<XNWISCollectionFolder*>(qobject_cast<XNWISWellFolder*>(folder))
                 : qobject_cast<XNWISStationFolder*>(folder);
}

QList<XNWISItem*> TestXNWISItems::Collections(bool wells) const
{
    return Folder(wells)->Collections();
}

XNWISItem* TestXNWISItems::Add(bool wells, bool accept)
{
    const int before = Collections(wells).size();
    bool answered = false;
    qmxtest::WhenShown<NWISDialog>([&](NWISDialog* dialog) {
        answered = true;
        dialog->cbAutoApplyFilters->setChecked(false);
        dialog->cbArea->setChecked(true);
        dialog->comboArea->setCurrentIndex(dialog->comboArea->findText(QStringLiteral("Current View")));
        dialog->pbApplyFilters->click();
        if (QTest::qWaitFor([dialog] { return !dialog->search->Running(); }, 30000))
            dialog->pbAddAll->click();
        (accept ? dialog->pbOK : dialog->pbCancel)->click();
    });
    Folder(wells)->AddXItem();
    qmxtest::DisarmWhenShown();
    if (!answered)
        return nullptr;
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
    QCOMPARE(first->Collection()->SiteKind, wells ? 0 : 1);
    QVERIFY(!first->Collection()->Sites.isEmpty());
    QCOMPARE(first->Collection()->ShownCount(), first->Collection()->Sites.size());
    QVERIFY(first->IsChecked());
    QVERIFY(folder->IsChecked());
    QVERIFY(folder->isExpanded());
    QVERIFY(m_state->FolderExpanded(wells));
    QVERIFY(!m_state->FolderExpanded(!wells));
    QCOMPARE(m_list->currentItem(), static_cast<QTreeWidgetItem*>(first));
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
    XNWISItem* again = Add(wells);
    QVERIFY(again);
    QCOMPARE(again->text(0), base + QStringLiteral(" #3"));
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
    XNWISItem* empty = Add(wells);
    QVERIFY(empty);
    QVERIFY(empty->IsValid());
    QVERIFY(empty->Collection()->Sites.isEmpty());
    QCOMPARE(empty->text(0), wells ? QStringLiteral("Collection #1") : QStringLiteral("Collection  #1"));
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
    const auto itemMenu = [&] { return EntryTexts(std::unique_ptr<QMenu>(item->BuildContextMenu()).get()); };
    QCOMPARE(itemMenu(), (QStringList{"Open Attribute Table", "Export " + one + " Data",
                                      "Export " + many + " to Shapefile", "-", "Zoom to All " + many,
                                      "Zoom to Selected " + many + " (off)", "-", "Modify...", "-", "Remove Item", "-"}));
    data->SetFeatureSelected(site, true);
    QVERIFY(itemMenu().contains("Zoom to Selected " + many));
    // The legend class switched off: the selected count reads 0.
    item->child(0)->setCheckState(0, Qt::Unchecked);
    QVERIFY(itemMenu().contains("Zoom to Selected " + many + " (off)"));
    QVERIFY(!item->BuildSelectionMenu());
    item->child(0)->setCheckState(0, Qt::Checked);
    // Unchecked: the commands over the map are off.
    item->SetChecked(false, true);
    QVERIFY(itemMenu().contains(QStringLiteral("Open Attribute Table (off)")));
    QVERIFY(itemMenu().contains("Zoom to All " + many + " (off)"));
    item->SetChecked(true, true);

    QVERIFY(!item->BuildFeatureMenu(QStringLiteral("  ")));
    std::unique_ptr<QMenu> feature(item->BuildFeatureMenu(site));
    QVERIFY(feature);
    QCOMPARE(item->TargetSiteId(), site);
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
    QCOMPARE(EntryTexts(selection.get()),
             (QStringList{"Select " + many + " within Radius", "Select All " + many, "Deselect All " + many + " (off)",
                          "-", "Remove Selected " + many + " from Display (off)"}));
    // Select All takes every shown site.
    selection->actions().at(1)->trigger();
    QCOMPARE(data->SelectedCount(), data->Sites.size());
}

void TestXNWISItems::documentRoundTrip()
{
    XNWISItem* well = Add(true);
    XNWISItem* station = Add(false);
    QVERIFY(well && station);
    well->Collection()->LabelField = 2;
    well->Collection()->LabelMode = 2;
    station->Collection()->Sites.first().Selected = true;
    station->child(0)->setCheckState(0, Qt::Unchecked);
    QByteArray records[2];
    for (int i = 0; i < 2; ++i) {
        QDataStream out(&records[i], QIODevice::WriteOnly);
        (i == 0 ? well : station)->Collection()->Write(out);
    }
    const QStringList wellSites = well->Collection()->Sites.keys();
    const QStringList stationSites = station->Collection()->Sites.keys();
    const QString wellGuid = well->Collection()->guid;
    delete well;
    delete station;
    const int requests = m_web->Requests().size();
    // The folder expanded: the restored collection becomes current.
    Folder(true)->setExpanded(true);
    Folder(false)->setExpanded(false);
    for (int i = 0; i < 2; ++i) {
        QDataStream in(records[i]);
        QString key;
        in >> key;
        QCOMPARE(m_list->FolderForKey(key), static_cast<XFolder*>(Folder(i == 0)));
        Folder(i == 0)->CreateItemFromStream(in);
    }
    QCOMPARE(m_web->Requests().size(), requests);
    XNWISItem* wellBack = Collections(true).value(0);
    XNWISItem* stationBack = Collections(false).value(0);
    QVERIFY(wellBack && stationBack);
    QVERIFY(qobject_cast<XNWISWellItem*>(wellBack));
    QVERIFY(qobject_cast<XNWISStationItem*>(stationBack));
    QCOMPARE(wellBack->text(0), QStringLiteral("Collection #1"));
    QCOMPARE(stationBack->text(0), QStringLiteral("Collection  #1"));
    QCOMPARE(wellBack->ObjectId(), wellGuid);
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
        gone = dialog->table_displayedWells->item(0, 0)->text();
        dialog->pbRemove->click();
        dialog->pbOK->click();
    });
    item->Modify();
    QVERIFY(!gone.isEmpty());
    QVERIFY(!data->HasSite(gone));
    QCOMPARE(data->Sites.size(), before.size() - 1);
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
    XTreeState::Current().picked = true;
    // Cancelled: nothing changes.
    m_state->radius = -1;
    item->SelectWellswithinRadius();
    QCOMPARE(data->SelectedCount(), 0);
    // 0 m: not even the picked site (strictly closer); 1000 km: every one.
    m_state->radius = 0;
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
    const NWISSite& first = data->Sites.first();
    item->SelectInRectangle(first.X, first.X, first.Y, first.Y);
    QVERIFY(data->IsFeatureSelected(centre));
    item->DeselectInRectangle(first.X, first.X, first.Y, first.Y);
    QVERIFY(!data->IsFeatureSelected(centre));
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
    prj.write("PROJCS[\"test\"]");
    prj.close();
    const QString path = dir.filePath(QStringLiteral("stations.shp"));
    QVERIFY(NWISShapefileExport::Write(*data, path, QStringLiteral("Quillmere Explorer"), projection));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("stations.prj"))));
    GDALAllRegister();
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
    auto site = data->Sites.cbegin();
    for (OGRFeature* feature = layer->GetNextFeature(); feature; feature = layer->GetNextFeature(), ++site) {
        QCOMPARE(QString::fromUtf8(feature->GetFieldAsString(0)), site->SiteID);
        QCOMPARE(QString::fromUtf8(feature->GetFieldAsString(1)), site->SiteName.left(254));
        QCOMPARE(QString::fromUtf8(feature->GetFieldAsString(4)),
                 QStringLiteral("https://waterdata.usgs.gov/nwis/inventory/?agency_cd=USGS&site_no=") + site->SiteID);
        auto* point = feature->GetGeometryRef()->toPoint();
        QCOMPARE(point->getX(), site->HomeX);
        QCOMPARE(point->getY(), site->HomeY);
        OGRFeature::DestroyFeature(feature);
    }
    GDALClose(ds);
}

QMX_TEST_MAIN_IMPL(TestXNWISItems, CanvasApplication, true)
#include "tst_xnwisitems.moc"
