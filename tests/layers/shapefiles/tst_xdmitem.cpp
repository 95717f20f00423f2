// Data maps in the object tree against the local data service, on a canvas
// under Xvfb: the folder's add with its numbered names, a cancelled dialog
// and an area without data; a production map's defaults; the class entries
// and their labels; the item menu; a switched-off class left out of the
// shapefile (read back with OGR) while the zoom covers every site; the zoom
// of a small map; an unchecked current map; a time-step map following the
// View menu's step; the count of time-step maps; a restored map with its
// on-map legend; and the added map drawn, with pixel checks at two sites.
#include "datamapfixture.h"
#include "layers/shapefiles/vdm.h"
#include "layers/shapefiles/xdatamapsstate.h"
#include "layers/shapefiles/xdmfolder.h"
#include "layers/shapefiles/xdmitem.h"
#include "layers/shapefiles/xdmsymbolchecklistitem.h"
#include "layers/shapefiles/zdm.h"
#include "data/xutility.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>

#include <vtkCamera.h>
#include <vtkCellPicker.h>
#include <vtkCoordinate.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <memory>

using namespace datamaptest;

namespace {

// The texts come back in child order, so comparing the list with an expected one checks the order
// and the number of entries along with their wording.
QStringList ChildTexts(QTreeWidgetItem* item)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so every row
// starts from a freshly begun fixture. The fixture object itself lives as long as the class, so
// whatever a test writes into its state has to be reset in init().
class TestXDMItem : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void addMakesNumberedMaps();
    void cancelledOrEmptyRequestAddsNothing_data();
    void cancelledOrEmptyRequestAddsNothing();
    void productionDefaults();
    void classLabel_data();
    void classLabel();
    void classEntries_data();
    void classEntries();
    void itemMenu();
    void switchedOffClassLeavesTheShapefile();
    void smallMapZoomsToTheFixedScale();
    void uncheckedCurrentMapShowsNoPanes();
    void timeStepMapFollowsTheStep();
    void countsTimeStepMaps();
    void restoredMapShowsItsLegend();
    void addedMapOnTheCanvas();

private:
    // Request is filled by position: data type, then property number, then time option. {8, 0, 3}
    // is a level map with time option 3, and an empty {} gives the level elevation map that
    // addMakesNumberedMaps expects.
    XDMItem* AddMap(const Request& request) { return f.AddMap(request); }

    Fixture f;
};

void TestXDMItem::initTestCase()
{
    // A service that is built but does not start fails the run here. One that is not built passes,
    // and the requirement in init() then deals with it.
    QVERIFY(f.Start() || !qmxtest::DataService::Built());
}

void TestXDMItem::init()
{
    QMX_REQUIRE(f.Started(), "the local data service quillmere-dataservice is not built in this tree");
    // Two tests set these dates to steps in October and November 2022. Without the reset to null
    // dates, that step would carry over into the tests that run after them.
    f.state.displayedFrom = QDate();
    f.state.displayedTo = QDate();
    QVERIFY(f.Begin());
    // This is the title shown in the tree. The folder's key is a different text, "Data Map", which
    // also leads a saved map in the stream.
    QCOMPARE(f.folder->text(0), QStringLiteral("Scatter Maps"));
}

void TestXDMItem::cleanup()
{
    f.End();
}

void TestXDMItem::cleanupTestCase()
{
    f.Finish();
}

void TestXDMItem::addMakesNumberedMaps()
{
    XDMItem* first = AddMap({});
    QVERIFY(first);
    QCOMPARE(first->text(0), QStringLiteral("Groundwater Level Elevation #1"));
    // The name is held twice, as the tree text and in the map's data. The two must agree when the
    // map is added.
    QCOMPARE(first->MapData()->name, first->text(0));
    QCOMPARE(first->TypeId(), 116);
    QCOMPARE(f.folder->Key(), QStringLiteral("Data Map"));
    QVERIFY(first->IsValid());
    QVERIFY(first->IsChecked());
    QVERIFY(first->MapData()->addedToMap);
    // QCOMPARE needs both sides to have the same type, hence the cast to the base class.
    QCOMPARE(f.list->currentItem(), static_cast<QTreeWidgetItem*>(first));
    QVERIFY(f.folder->isExpanded());
    QVERIFY(XDataMapsState::Current().FolderExpanded());
    QVERIFY(f.tree->log.contains(QStringLiteral("XDMFolder::AddXItem")));
    QVERIFY(first->MapData()->records.size() > 10);
    // The time-step classes start as a copy of the entire-span ones.
    QCOMPARE(first->MapData()->timeStepClasses.Classes, first->MapData()->entireSpanClasses.Classes);

    XDMItem* second = AddMap({});
    QVERIFY(second);
    QCOMPARE(second->text(0), QStringLiteral("Groundwater Level Elevation #2"));
    // A map of another property is numbered on its own name.
    XDMItem* nitrate = AddMap({0, kNitrate});
    QVERIFY(nitrate);
    // Two level maps are already in the folder, yet this one gets #1: the number depends on the
    // maps with the same name and not on the folder's child count.
    QCOMPARE(nitrate->text(0), f.state.analyteNames.value(QString::number(kNitrate)) + QStringLiteral(" #1"));
    // Renaming the first frees " #1".
    first->setText(0, QStringLiteral("Levels of the fall"));
    XDMItem* third = AddMap({});
    QVERIFY(third);
    // At this point "#2" is taken and "#1" is free, so the lowest free number is used. Counting
    // the level maps ever added would have given #3.
    QCOMPARE(third->text(0), QStringLiteral("Groundwater Level Elevation #1"));
}

void TestXDMItem::cancelledOrEmptyRequestAddsNothing_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("message");
    // The empty message means that no message may appear at all: cancelling has to stay silent.
    QTest::newRow("cancelled") << false << QString();
    QTest::newRow("no data in the area")
        << true << QStringLiteral("Could not find any data within the selected area and time period.");
}

void TestXDMItem::cancelledOrEmptyRequestAddsNothing()
{
    QFETCH(bool, accept);
    QFETCH(QString, message);
    qmxtest::MessageCapture messages;
    // The hook stands in for the request dialog: it fills in the map and its return value says
    // whether the dialog was accepted. It is reached through a static function and can outlive
    // this test, so accept is captured by value; a reference would dangle.
    XDMFolder::RequestHook() = [accept](ZDM* map) {
        map->dataType = 8;
        // The middle of the Pacific.
        map->minLongitude = -150;
        map->maxLongitude = -149;
        map->minLatitude = 10;
        map->maxLatitude = 11;
        FallOf2022(map);
        return accept;
    };
    f.folder->AddXItem();
    QCOMPARE(f.folder->childCount(), 0);
    // An empty message is turned into an empty list and not into a list holding one empty text, so
    // the cancelled row fails on any message.
    QCOMPARE(messages.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // The log entry is written for a completed add, as addMakesNumberedMaps shows, so it must be
    // missing here.
    QVERIFY(!f.tree->log.contains(QStringLiteral("XDMFolder::AddXItem")));
}

void TestXDMItem::productionDefaults()
{
    XDMItem* production = AddMap({7});
    QVERIFY(production);
    QCOMPARE(production->text(0), QStringLiteral("Groundwater Production #1"));
    const ZDM* p = production->MapData();
    QCOMPARE(p->opacity, 60.0);
    QCOMPARE(p->entireSpanClasses.MaxSymbolSize, 6);
    QCOMPARE(p->entireSpanClasses.SymbolType, 8);
    QCOMPARE(p->timeStepClasses.SymbolType, 8);
    // A level map serves as the counter-check: the production settings must not leak into other
    // data types.
    XDMItem* levels = AddMap({8});
    QVERIFY(levels);
    // The expected values come from a newly constructed ZDM and not from literals, so this half
    // keeps working when the general defaults change.
    const ZDM defaults;
    QCOMPARE(levels->MapData()->opacity, defaults.opacity);
    QCOMPARE(levels->MapData()->entireSpanClasses.MaxSymbolSize, defaults.entireSpanClasses.MaxSymbolSize);
    QCOMPARE(levels->MapData()->entireSpanClasses.SymbolType, defaults.entireSpanClasses.SymbolType);
}

void TestXDMItem::classLabel_data()
{
    // Each label starts with a blank. For data types 0 and 4 a bound at or below 0 reads "ND",
    // while types 7, 8 and 9 print the number, even a negative one. Numbers keep six significant
    // digits, so 1234567 becomes 1.23457e+06.
    QTest::addColumn<int>("dataType");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<QString>("label");
    QTest::newRow("quality, from 0") << 0 << 0.0 << 5.0 << " ND to 5";
    QTest::newRow("soil gas, both at or below 0") << 4 << -1.0 << 0.0 << " ND to ND";
    QTest::newRow("quality, positive") << 2 << 0.5 << 1234567.0 << " 0.5 to 1.23457e+06";
    QTest::newRow("levels, from 0") << 8 << 0.0 << 5.0 << " 0 to 5";
    QTest::newRow("depths, negative") << 9 << -12.25 << 0.0 << " -12.25 to 0";
    QTest::newRow("production, from 0") << 7 << 0.0 << 100.0 << " 0 to 100";
}

void TestXDMItem::classLabel()
{
    QFETCH(int, dataType);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(QString, label);
    QCOMPARE(XDMItem::ClassLabel(dataType, lower, upper), label);
}

void TestXDMItem::classEntries_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<int>("analyte");
    QTest::newRow("nitrate in wells") << 0 << kNitrate;
    QTest::newRow("level elevations") << 8 << 0;
}

void TestXDMItem::classEntries()
{
    QFETCH(int, dataType);
    QFETCH(int, analyte);
    XDMItem* item = AddMap({dataType, analyte});
    QVERIFY(item);
    // The keys of Classes are the class bounds in ascending order, each with the colour of the
    // class that starts there. The last key only closes the last class, so n keys make n - 1
    // entries: bounds 0, 5 and 10 would give " ND to 5" and " 5 to 10" for data type 0.
    const ClassificationParameters& c = item->MapData()->ActiveClassification();
    const QList<double> keys = c.Classes.keys();
    // Three bounds make two classes, which the swatch check needs because it reads child 1.
    QVERIFY(keys.size() >= 3);
    QCOMPARE(item->childCount(), keys.size() - 1);
    QStringList expected;
    for (int i = 0; i + 1 < keys.size(); ++i)
        expected << XDMItem::ClassLabel(dataType, keys.at(i), keys.at(i + 1));
    QCOMPARE(ChildTexts(item), expected);
    // The swatch of a class: its lower bound's colour inside a black frame.
    const QImage swatch = item->child(1)->data(0, Qt::DecorationRole).value<QPixmap>().toImage();
    QCOMPARE(swatch.size(), QSize(15, 15));
    // Child 1 is the second class, so its colour sits at the second key.
    QCOMPARE(swatch.pixelColor(7, 7), (c.Classes.cbegin() + 1).value());
    QCOMPARE(swatch.pixelColor(1, 1), QColor(Qt::black));
    // The black frame starts one pixel in; the outermost pixels stay white.
    QCOMPARE(swatch.pixelColor(0, 0), QColor(Qt::white));
    for (int i = 0; i < item->childCount(); ++i)
        QCOMPARE(item->child(i)->checkState(0), Qt::Checked);
}

void TestXDMItem::itemMenu()
{
    XDMItem* only = AddMap({});
    QVERIFY(only);
    // The caller owns the menu, so the unique_ptr deletes it once the texts are taken. Disabled
    // actions get " (off)" added, which lets one list comparison check wording, order and enabled
    // state together.
    const auto texts = [](XDMItem* item) {
        std::unique_ptr<QMenu> menu(item->BuildItemMenu());
        QStringList list;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                list << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
        return list;
    };
    const QStringList common{"Show All Items", "Hide All Items", "Open Attribute Table", "Export Data",
                             "Export to Shapefile", "Zoom to", "Remove Item"};
    QCOMPARE(texts(only), common);
    XDMItem* second = AddMap({});
    // The menu is built anew on each call, so the first map gains "Move Down" as soon as another
    // stands below it. New maps go to the end of the folder, which is why the second gets "Move
    // Up".
    QCOMPARE(texts(only), common + QStringList{"Move Down"});
    QCOMPARE(texts(second), common + QStringList{"Move Up"});
    // A hidden map offers neither the table nor the zoom.
    second->SetChecked(false, true);
    QCOMPARE(texts(second), (QStringList{"Show All Items", "Hide All Items", "Open Attribute Table (off)",
                                         "Export Data", "Export to Shapefile", "Zoom to (off)", "Remove Item",
                                         "Move Up"}));
    // The attribute table of a shown map, logged, titled and closed again.
    only->OpenAttributeTableSlot();
    QVERIFY(f.tree->log.contains(QStringLiteral("XDMItem::OpenAttributeTable")));
    QVERIFY(only->AttributeTable());
    QCOMPARE(only->AttributeTable()->windowTitle(),
             QStringLiteral("Scatter Map Attributes [Groundwater Level Elevation #1]"));
    only->AttributeTable()->close();
    // The item's pointer to the table may clear only after pending events have run, so this waits
    // with the event loop running instead of checking once.
    QTRY_VERIFY(!only->AttributeTable());
}

void TestXDMItem::switchedOffClassLeavesTheShapefile()
{
    XDMItem* item = AddMap({});
    QVERIFY(item);
    ZDM* map = item->MapData();
    // Class 0 off through its entry, as the user clears its box.
    auto* entry = dynamic_cast<XDMSymbolCheckListItem*>(item->child(0));
    QVERIFY(entry);
    entry->setCheckState(0, Qt::Unchecked);
    // The fallback value is true, so a class without an entry in ClassVisible would fail here: the
    // click must have stored an explicit false.
    QCOMPARE(map->ActiveClassification().ClassVisible.value(0, true), false);
    // Holds the indexes of the records that should reach the shapefile, in record order.
    // ClassIndexOf gives a negative index for a value whose class is switched off. The loop over
    // the features below relies on this order.
    QList<int> kept;
    int off = 0;
    for (int i = 0; i < map->records.size(); ++i) {
        if (map->ClassIndexOf(map->RecordValue(i)) >= 0)
            kept << i;
        else
            ++off;
    }
    // Both groups must hold sites. With nothing switched off, or nothing left, the count of
    // written features would prove little.
    QVERIFY2(off > 0, "the lowest class holds sites");
    QVERIFY(!kept.isEmpty());
    // A further dot in the name: the projection file takes the whole base.
    const QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/a.b.shp");
    const QString projection = dir.path() + QStringLiteral("/projection.prj");
    {
        // The inner block closes the file, which flushes the text to disk before WriteShapefile is
        // handed its path.
        QFile file(projection);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("PROJCS[\"WGS 84 / Pseudo-Mercator\"]");
    }
    QVERIFY(XDMItem::WriteShapefile(*map, path, projection));
    // Cutting the name at its first dot would give a.prj; cutting at the last one gives a.b.prj,
    // which belongs to a.b.shp.
    QVERIFY(QFile::exists(dir.path() + QStringLiteral("/a.b.prj")));
    QVERIFY(!QFile::exists(dir.path() + QStringLiteral("/a.prj")));

    // GDAL has no drivers to open the file with until they are registered. The dataset is declared
    // after the temporary directory, so it is closed before the directory is removed.
    GDALAllRegister();
    std::unique_ptr<GDALDataset> ds(static_cast<GDALDataset*>(
        GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
    QVERIFY(ds);
    OGRLayer* layer = ds->GetLayer(0);
    QCOMPARE(QString::fromUtf8(layer->GetName()), QStringLiteral("a.b"));
    OGRFeatureDefn* definition = layer->GetLayerDefn();
    const QList<XShapefileWriter::Field> fields = XDMItem::ShapefileFields(8);
    QCOMPARE(definition->GetFieldCount(), fields.size());
    QCOMPARE(definition->GetFieldCount(), 14);
    // Inside this loop f is the column number and hides the fixture member of the same name.
    for (int f = 0; f < fields.size(); ++f) {
        QCOMPARE(QString::fromUtf8(definition->GetFieldDefn(f)->GetNameRef()), fields.at(f).name);
        // Widths are compared for text columns only; for the others the name is enough.
        if (fields.at(f).type == XShapefileWriter::FieldType::String)
            QCOMPARE(definition->GetFieldDefn(f)->GetWidth(), fields.at(f).width);
    }
    // OGR returns a 64-bit count, and the cast gives QCOMPARE two values of the same type.
    QCOMPARE(int(layer->GetFeatureCount()), kept.size());
    layer->ResetReading();
    int n = 0;
    while (OGRFeature* feature = layer->GetNextFeature()) {
        // The n-th feature belongs to the n-th kept record. value() returns 0 instead of asserting
        // when n runs past the end, and the comparison of n after the loop covers the total.
        const DataMappingRecord& r = map->records.at(kept.value(n));
        QCOMPARE(QString::fromUtf8(feature->GetFieldAsString("WellID")), r.siteIDText);
        QCOMPARE(QString::fromUtf8(feature->GetFieldAsString("Property")), QStringLiteral("Groundwater Level Elevation"));
        QCOMPARE(QString::fromUtf8(feature->GetFieldAsString("Unit")), map->UnitText());
        // The tolerance is relative for large values and absolute for those below 1: an average of
        // 250 may be off by 0.00025, one of 0.2 by 0.000001.
        QVERIFY(std::fabs(feature->GetFieldAsDouble("Average") - r.average) <= 1e-6 * std::max(1.0, std::fabs(r.average)));
        QCOMPARE(feature->GetFieldAsInteger("nValues"), r.valueCount);
        QCOMPARE(QString::fromUtf8(feature->GetFieldAsString("Start")), QStringLiteral("09/01/2022"));
        QCOMPARE(QString::fromUtf8(feature->GetFieldAsString("End")), QStringLiteral("11/30/2022"));
        // Column names in a DBF file are limited to ten characters, and this one uses all ten.
        QVERIFY(std::fabs(feature->GetFieldAsDouble("MinScrnDpt") - r.minPerforation) < 1e-6);
        const auto* point = dynamic_cast<const OGRPoint*>(feature->GetGeometryRef());
        // The cast gives null for a missing geometry as well as for one that is not a point.
        QVERIFY(point);
        QVERIFY(std::fabs(point->getX() - r.mapX) < 1e-3 && std::fabs(point->getY() - r.mapY) < 1e-3);
        // GetNextFeature hands over ownership, so each feature has to be destroyed here. The point
        // belongs to the feature and must not be used afterwards.
        OGRFeature::DestroyFeature(feature);
        ++n;
    }
    QCOMPARE(n, kept.size());

    // The zoom still covers every site, the switched-off ones too.
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    // qAsConst keeps the range loop from detaching the shared list, which would copy all the
    // records.
    for (const DataMappingRecord& r : qAsConst(map->records)) {
        x0 = std::min(x0, r.mapX);
        x1 = std::max(x1, r.mapX);
        y0 = std::min(y0, r.mapY);
        y1 = std::max(y1, r.mapY);
    }
    item->ZoomToAllDMs();
    vtkCamera* camera = f.canvas->GetRenderer()->GetActiveCamera();
    // The camera is polled because it need not have arrived when ZoomToAllDMs returns. Its target
    // is the middle of the box around all the sites, to within one map unit.
    QTRY_VERIFY2(std::fabs(camera->GetFocalPoint()[0] - (x0 + x1) / 2) < 1
                     && std::fabs(camera->GetFocalPoint()[1] - (y0 + y1) / 2) < 1,
                 qPrintable(QStringLiteral("%1 %2").arg(camera->GetFocalPoint()[0]).arg((x0 + x1) / 2)));
    const XMapState* state = XMapState::Get();
    // A view scale that is zero or negative counts as 1, which also avoids a division by zero.
    const double fx = state->viewScaleX > 0 ? state->viewScaleX : 1, fy = state->viewScaleY > 0 ? state->viewScaleY : 1;
    // The axis that needs more room decides, with a margin of a tenth. A box 40000 wide and 30000
    // high gives 44000 when both factors are 1, and 33000 when fx is 2, since the width then
    // counts as only 20000.
    const double scale = 1.1 * std::max((x1 - x0) / fx, (y1 - y0) / fy);
    QTRY_VERIFY2(std::fabs(camera->GetParallelScale() - scale) < 1e-3 * scale,
                 qPrintable(QStringLiteral("%1 against %2").arg(camera->GetParallelScale()).arg(scale)));
}

void TestXDMItem::smallMapZoomsToTheFixedScale()
{
    XDMItem* item = AddMap({});
    QVERIFY(item);
    ZDM* map = item->MapData();
    // Two sites 300 map units apart.
    map->records = map->records.mid(0, 2);
    // The sites now span 300 by 200 units, well below the 1000 used for the expected scale.
    map->records[1].mapX = map->records[0].mapX + 300;
    map->records[1].mapY = map->records[0].mapY - 200;
    const XMapState* state = XMapState::Get();
    const double fx = state->viewScaleX > 0 ? state->viewScaleX : 1, fy = state->viewScaleY > 0 ? state->viewScaleY : 1;
    // Both sides are taken as 1000 here. With factors of 1 the scale is 1100, whereas the real
    // extent would give 330 and bring the camera much closer.
    const double scale = 1.1 * std::max(1000 / fx, 1000 / fy);
    item->ZoomToAllDMs();
    vtkCamera* camera = f.canvas->GetRenderer()->GetActiveCamera();
    QTRY_VERIFY2(std::fabs(camera->GetParallelScale() - scale) < 1e-3 * scale,
                 qPrintable(QStringLiteral("%1 against %2").arg(camera->GetParallelScale()).arg(scale)));
    // Half of the 300 units between the sites: the fixed scale must not shift the centre.
    QVERIFY(std::fabs(camera->GetFocalPoint()[0] - (map->records[0].mapX + 150)) < 1);
}

void TestXDMItem::uncheckedCurrentMapShowsNoPanes()
{
    XDMItem* item = AddMap({});
    QVERIFY(item);
    // The pick comes first so that the shared map state holds something to clear. Feature ids are
    // record indexes written as text, so "0" is the first record.
    item->FeaturePicked(QStringLiteral("0"), -1);
    QCOMPARE(item->LastPicked(), QStringLiteral("0"));
    QCOMPARE(XMapState::Get()->pickedOwner, static_cast<VObject*>(item->MapVisual()));
    item->SetChecked(false, true);
    QVERIFY(!item->MapData()->addedToMap);
    // Making a hidden map current must leave no picked owner and no feature id behind, because
    // other parts read them from the shared state.
    item->MakeCurrent();
    QVERIFY(XMapState::Get()->pickedOwner == nullptr);
    QVERIFY(XMapState::Get()->pickedFeatureID.isEmpty());
}

void TestXDMItem::timeStepMapFollowsTheStep()
{
    // The step is set before the maps are added, so the time-step map starts on October and has to
    // change when November comes.
    f.state.displayedFrom = QDate(2022, 10, 1);
    f.state.displayedTo = QDate(2022, 10, 31);
    XDMItem* step = AddMap({8, 0, 3});
    QVERIFY(step);
    // Time option 0 covers the whole period. This map is the counter-check that must ignore the
    // change of step.
    XDMItem* span = AddMap({8, 0, 0});
    QVERIFY(span);
    const int spanSites = span->MapData()->records.size();
    // The step of November, as the View menu moves on.
    f.state.displayedFrom = QDate(2022, 11, 1);
    f.state.displayedTo = QDate(2022, 11, 30);
    // The displayed dates are updated before the signal goes out, so a receiver that reads the
    // state instead of the arguments sees November too.
    emit f.state.dates.DateChanged(f.state.displayedFrom, f.state.displayedTo);
    QCOMPARE(step->Reloads(), 1);
    QCOMPARE(span->Reloads(), 0);
    QCOMPARE(span->MapData()->records.size(), spanSites);
    // The same sites and values as a whole-span map of November.
    ZDM november;
    november.dataType = 8;
    november.minLongitude = -180;
    november.maxLongitude = 180;
    november.minLatitude = -85;
    november.maxLatitude = 85;
    november.periodStart = QDateTime(QDate(2022, 11, 1), QTime(0, 0));
    // The end is the last second of the day, so values measured during November 30 are included.
    november.periodEnd = QDateTime(QDate(2022, 11, 30), QTime(23, 59, 59));
    november.showProgress = false;
    QVERIFY(november.LoadData());
    const ZDM* shown = step->MapData();
    QCOMPARE(shown->records.size(), november.records.size());
    // Records are compared index by index, so both ways of loading must also give the same order.
    for (int i = 0; i < shown->records.size(); ++i) {
        QCOMPARE(shown->records.at(i).siteIDText, november.records.at(i).siteIDText);
        QCOMPARE(shown->records.at(i).average, november.records.at(i).average);
    }
    // The shapefile carries the step's dates.
    const QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/step.shp");
    // An empty projection path is accepted, and the shapefile is still written.
    QVERIFY(XDMItem::WriteShapefile(*shown, path, QString()));
    GDALAllRegister();
    std::unique_ptr<GDALDataset> ds(static_cast<GDALDataset*>(
        GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
    QVERIFY(ds);
    OGRLayer* layer = ds->GetLayer(0);
    layer->ResetReading();
    OGRFeature* feature = layer->GetNextFeature();
    QVERIFY(feature);
    // The dates are those of the step and not of the map's whole period, which would read
    // 09/01/2022 as in the shapefile test above.
    QCOMPARE(QString::fromUtf8(feature->GetFieldAsString("Start")), QStringLiteral("11/01/2022"));
    QCOMPARE(QString::fromUtf8(feature->GetFieldAsString("End")), QStringLiteral("11/30/2022"));
    OGRFeature::DestroyFeature(feature);
}

void TestXDMItem::countsTimeStepMaps()
{
    f.state.displayedFrom = QDate(2022, 10, 1);
    f.state.displayedTo = QDate(2022, 10, 31);
    QCOMPARE(f.folder->CountTimeStepItems(), 0);
    XDMItem* span = AddMap({8, 0, 1});
    XDMItem* step = AddMap({8, 0, 5});
    XDMItem* production = AddMap({7, 0, 7});
    QVERIFY(span && step && production);
    // Options 5 and 7 count as time steps and option 1 does not, so two of the three maps are
    // counted, whatever their data type.
    QCOMPARE(f.folder->CountTimeStepItems(), 2);
    step->SetChecked(false, true);
    QCOMPARE(f.folder->CountTimeStepItems(), 1);
    // A hidden folder shows no map.
    f.folder->SetChecked(false, true);
    // The production map is still checked itself, so the count drops from 1 to 0 through the
    // folder alone.
    QCOMPARE(f.folder->CountTimeStepItems(), 0);
}

void TestXDMItem::restoredMapShowsItsLegend()
{
    XDMItem* item = AddMap({});
    QVERIFY(item);
    ZDM* map = item->MapData();
    // Legend and class 1 are changed before writing, so both settings have to travel through the
    // stream.
    map->legend.visible = true;
    map->entireSpanClasses.ClassVisible[1] = false;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        map->Write(out);
    }
    QDataStream in(bytes);
    // Write puts the folder's key in front of the map. It must be read off first, because
    // ItemFromStream expects the stream to stand just behind it.
    QString key;
    in >> key;
    QCOMPARE(key, QStringLiteral("Data Map"));
    f.folder->ItemFromStream(in);
    // The restored map is appended as the last child. The check below makes sure that this is not
    // the original.
    auto* restored = static_cast<XDMItem*>(f.folder->child(f.folder->childCount() - 1));
    QVERIFY(restored != item);
    QVERIFY(restored->IsValid());
    QCOMPARE(restored->ObjectId(), restored->MapData()->guid);
    QVERIFY(restored->MapData()->showProgress);
    QCOMPARE(restored->MapData()->records.size(), map->records.size());
    // The document's classes, not new ones, with the switched-off class.
    QCOMPARE(restored->MapData()->entireSpanClasses.Classes, map->entireSpanClasses.Classes);
    // Child 1 shows class 1, so the flag cleared before writing must come back as an unchecked
    // box.
    QCOMPARE(restored->child(1)->checkState(0), Qt::Unchecked);
    // The on-map legend is drawn at once.
    QVERIFY(!restored->MapData()->legend.image.isNull());
    // A map made through the dialog starts without it.
    QVERIFY(AddMap({})->MapData()->legend.image.isNull());
}

void TestXDMItem::addedMapOnTheCanvas()
{
    XDMItem* item = AddMap({});
    QVERIFY(item);
    ZDM* map = item->MapData();
    map->entireSpanClasses.SymbolType = 5; // squares fill their texture
    // Both classifications get the symbol, so the squares appear whichever of them is active.
    map->timeStepClasses.SymbolType = 5;
    f.ViewSitesAt(item, 40);
    const VDM* visual = item->MapVisual();
    QVERIFY(visual->DrawnRecords().size() > 2);
    // Two drawn sites of different classes whose centres no other square covers.
    const auto alone = [&](int k) {
        // DrawnRecords() lists record indexes: k is a position among the drawn sites and the value
        // stored there is the index into records. HalfSides() runs parallel to it.
        const DataMappingRecord& r = map->records.at(visual->DrawnRecords().at(k));
        for (int j = 0; j < visual->DrawnRecords().size(); ++j) {
            if (j == k)
                continue;
            const DataMappingRecord& o = map->records.at(visual->DrawnRecords().at(j));
            // The other square's half side plus two pixels, in map units. With a half side of 50
            // and 3 units per pixel h is 56, and the centre counts as covered only if it lies
            // within 56 on both axes.
            const double h = visual->HalfSides().at(j) + 2 * f.canvas->WorldUnitsPerPixel(visual->Depth());
            if (std::fabs(o.mapX - r.mapX) <= h && std::fabs(o.mapY - r.mapY) <= h)
                return false;
        }
        return true;
    };
    // Positions in DrawnRecords(), not record indexes; -1 means not found yet.
    int a = -1, b = -1;
    for (int k = 0; k < visual->DrawnRecords().size() && b < 0; ++k) {
        if (!alone(k))
            continue;
        // The first lone site becomes a, and the next one of another class becomes b and ends the
        // loop. Lone sites of classes 2, 2 and 0 give the first and the third.
        const int c = map->ClassIndexOf(map->RecordValue(visual->DrawnRecords().at(k)));
        if (a < 0)
            a = k;
        else if (c != map->ClassIndexOf(map->RecordValue(visual->DrawnRecords().at(a))))
            b = k;
    }
    QVERIFY2(a >= 0 && b >= 0, "two sites of different classes stand alone in the view");
    f.canvas->GetRenderWindow()->Render();
    const QImage image = f.canvas->GrabImage();
    // Saved before the pixel checks, so a failed run still leaves the picture to look at.
    image.save(qmxtest::TestOutputDir() + QStringLiteral("/datamap-added.png"));
    for (int k : {a, b}) {
        const int record = visual->DrawnRecords().at(k);
        const DataMappingRecord& r = map->records.at(record);
        const QColor want = (map->entireSpanClasses.Classes.cbegin() + map->ClassIndexOf(map->RecordValue(record))).value();
        const QColor got = image.pixelColor(f.ImagePixel(r.mapX, r.mapY, visual->Depth()));
        // Each channel may differ by up to 39: a wanted red of 200 accepts 161 to 239.
        QVERIFY2(std::abs(got.red() - want.red()) < 40 && std::abs(got.green() - want.green()) < 40
                     && std::abs(got.blue() - want.blue()) < 40,
                 qPrintable(QStringLiteral("site %1 shows %2, its class %3").arg(r.siteIDText, got.name(), want.name())));
        // A click there picks this map's record through the canvas's picker.
        const QPoint at = f.ImagePixel(r.mapX, r.mapY, visual->Depth());
        vtkCellPicker* picker = f.canvas->GetPicker();
        // Qt counts image rows from the top and VTK from the bottom, so y is flipped: row 100 of a
        // 600-pixel image becomes 499.
        QVERIFY(picker->Pick(at.x(), image.height() - 1 - at.y(), 0.0, f.canvas->GetRenderer()));
        QCOMPARE(f.canvas->FindPickedVisual(picker->GetViewProp()), static_cast<const VObject*>(visual));
        // The picked cell leads back to the record index as text, the same form of id that
        // FeaturePicked takes.
        QCOMPARE(item->MapVisual()->GetFeatureID(picker->GetViewProp(), int(picker->GetCellId())),
                 QString::number(record));
    }
}

QMX_TEST_MAIN_IMPL(TestXDMItem, CanvasApplication, true)
#include "tst_xdmitem.moc"
