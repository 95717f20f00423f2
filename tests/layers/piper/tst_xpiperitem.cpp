// A Piper layer's item over a stand-in layer of generated sites: the limit
// of 500 selected sites (box, one site, all; hidden sites not counted) with
// its warnings, deselecting all including hidden sites, removal by id, and
// the site and selection menus' entries, shortcuts and enabling, and the
// shapefile of the shown sites read back with OGR; the folder's expanded
// and checked states kept in the application state.
#include "data/xutility.h"
#include "layers/piper/xpiperfolder.h"
#include "layers/piper/xpiperitem.h"
#include "layers/piper/xpiperwindows.h"
#include "layers/piper/zpiper.h"
#include "piperstifffixture.h"
#include "qmxtest.h"
#include "tree/xobjectlist.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>

// Drives the layer item directly and checks what each step leaves behind. The item tests build a
// ZPiper by hand, give it to an XPiperItem, call the item's methods and read the outcome from the
// same ZPiper, the captured messages, the menus, a written shapefile or a recording diagram
// window. Each test sets up its own ChemistryState before the item or tree that works with it.
// Tests with a _data partner run once per row, and the metatype declared here lets a list of sites
// be a column of such a table.
Q_DECLARE_METATYPE(QList<PiperSite>)

using qmxtest::ChemistryState;

namespace {

// n wells on a row, 10 map units apart from x = 0.
ZPiper* Layer(int n)
{
    // Ids count from 1 while x counts from 0, so W1 is at 0, W2 at 10 and W3 at 20. y keeps its
    // default, and the box tests pass 0 to 0 for it.
    auto* piper = new ZPiper;
    for (int i = 0; i < n; ++i) {
        PiperSite site;
        site.siteId = QStringLiteral("W%1").arg(i + 1);
        site.x = site.displayX = 10 * i;
        piper->sites.insert(site.siteId, site);
    }
    return piper;
}

QStringList Texts(QMenu* menu)
{
    // Separators are left out, so a position in this list counts real entries and does not move
    // when a separator is added.
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    return texts;
}

QAction* Action(QMenu* menu, const QString& text)
{
    // The whole text must match, and the first match wins. Null means the menu has no such entry.
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

PiperSite Site(const QString& id, const QString& name, int type, double x, double y, bool shown)
{
    PiperSite site;
    site.siteId = id;
    site.siteName = name;
    site.siteType = type;
    site.x = site.displayX = x;
    site.y = site.displayY = y;
    // The position is derived from x and y so that each site has its own values and a mix-up of
    // columns shows. Site W12 at (100, 200) gets 36.5 + 0.1 = 36.6 and -121.25 - 0.2 = -121.45.
    site.latitude = 36.5 + x / 1000;
    site.longitude = -121.25 - y / 1000;
    site.shown = shown;
    return site;
}

// Each feature as "id|name|type|lat|lon|x|y"; the field definitions as
// "name:type:width".
struct ReadBack
{
    QStringList fields;
    QStringList features;
};

ReadBack Read(const QString& path)
{
    // A file that does not open, or that holds other than one layer, gives an empty result. The
    // caller's comparison of the field list then fails, so no error has to be passed back.
    ReadBack back;
    GDALAllRegister();
    // GDALOpenEx hands over an open dataset; the unique_ptr closes it on each way out of the
    // function.
    std::unique_ptr<GDALDataset> ds(static_cast<GDALDataset*>(
        GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
    if (!ds || ds->GetLayerCount() != 1)
        return back;
    OGRLayer* layer = ds->GetLayer(0);
    OGRFeatureDefn* definition = layer->GetLayerDefn();
    for (int i = 0; i < definition->GetFieldCount(); ++i) {
        OGRFieldDefn* field = definition->GetFieldDefn(i);
        // The width is reported for text fields and written as 0 for the others, so the expected
        // lists say nothing about the width of the real fields.
        back.fields << QStringLiteral("%1:%2:%3")
                           .arg(QString::fromUtf8(field->GetNameRef()),
                                QString::fromUtf8(OGRFieldDefn::GetFieldTypeName(field->GetType())))
                           .arg(field->GetType() == OFTString ? field->GetWidth() : 0);
    }
    layer->ResetReading();
    // Each feature from GetNextFeature belongs to the caller, and null ends the loop.
    while (OGRFeature* feature = layer->GetNextFeature()) {
        // The geometry stays the feature's own, so it has to be read before DestroyFeature. A
        // feature with no geometry, or one that is not a point, shows as -1 for both coordinates.
        const auto* point = dynamic_cast<const OGRPoint*>(feature->GetGeometryRef());
        // The attributes are fetched by position, so the order of the fields in the file matters
        // here as well as their names. Latitude and longitude get six fixed decimals to compare as
        // text.
        back.features << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                             .arg(QString::fromUtf8(feature->GetFieldAsString(0)),
                                  QString::fromUtf8(feature->GetFieldAsString(1)),
                                  QString::fromUtf8(feature->GetFieldAsString(2)))
                             .arg(feature->GetFieldAsDouble(3), 0, 'f', 6)
                             .arg(feature->GetFieldAsDouble(4), 0, 'f', 6)
                             .arg(point ? point->getX() : -1)
                             .arg(point ? point->getY() : -1);
        OGRFeature::DestroyFeature(feature);
    }
    return back;
}

// A well at a geographic position, in map coordinates.
PiperSite WellAt(const QString& id, double latitude, double longitude)
{
    PiperSite site;
    site.siteId = id;
    // GeodeticToMap fills in site.x and site.y through its parameters. They are then copied to the
    // display position, which the radius test measures from. The site's own latitude and longitude
    // are not set.
    XUtility::GeodeticToMap(latitude, longitude, QStringLiteral("WGE"), site.x, site.y, QStringLiteral("WGE"));
    site.displayX = site.x;
    site.displayY = site.y;
    return site;
}

// The haversine distance in metres between two map points.
double Metres(double x0, double y0, double x1, double y1)
{
    // Both points go back from map to geographic coordinates instead of using the latitudes the
    // wells were made from. Any rounding in the conversion is thus part of the distance, which
    // matters for the row whose radius is exactly that distance.
    double lat0 = 0, lon0 = 0, lat1 = 0, lon1 = 0;
    XUtility::MapToGeodetic(x0, y0, QStringLiteral("WGE"), lat0, lon0, QStringLiteral("WGE"));
    XUtility::MapToGeodetic(x1, y1, QStringLiteral("WGE"), lat1, lon1, QStringLiteral("WGE"));
    return XUtility::HaversineDistance(lat0, lon0, lat1, lon1);
}

// Stands in for the multi-site diagram: writes down what the layer asks.
class RecordingDiagram : public QWidget
{
    Q_OBJECT
public:
    // One entry per call, in the order the calls came: the slot's name, then its arguments. A bool
    // is written as 1 or 0.
    QStringList calls;

public slots:
    // The factory returns a plain QWidget and this class is local to the test, so the layer can
    // reach these slots only through the meta-object. Their names and parameter types are
    // therefore the contract; renaming one here means that its call no longer arrives.
    void AddSites(QStringList ids) { calls << QStringLiteral("AddSites ") + ids.join(','); }
    bool AddSite(QString id)
    {
        calls << QStringLiteral("AddSite ") + id;
        return true;
    }
    bool RemoveSite(QString id, bool drop)
    {
        calls << QStringLiteral("RemoveSite %1 %2").arg(id).arg(drop);
        return true;
    }
    bool RemoveSites(QStringList ids, bool drop)
    {
        calls << QStringLiteral("RemoveSites %1 %2").arg(ids.join(',')).arg(drop);
        return true;
    }
    bool SelectSiteRow(QString id)
    {
        calls << QStringLiteral("SelectSiteRow ") + id;
        return true;
    }
    void RepaintDiagram() { calls << QStringLiteral("RepaintDiagram"); }
    void ClearCurrentWell() { calls << QStringLiteral("ClearCurrentWell"); }

signals:
    // The test emits this in place of a user closing the window, and expects the item to forget
    // the window in response.
    void dialogClosed();
};

} // namespace

// Qt Test runs the private slots in the order of declaration. It pairs a slot with the one of the
// same name ending in _data, which fills the table first, so the two names must be changed
// together.
class TestXPiperItem : public QObject
{
    Q_OBJECT
private slots:
    void boxSelectionWithinTheLimit_data();
    void boxSelectionWithinTheLimit();
    void oneSiteAt499And500_data();
    void oneSiteAt499And500();
    void selectAllCountsShownSitesOnly();
    void deselectAllIncludesHiddenSites();
    void removeById();
    void siteMenu();
    void selectionMenu();
    void radiusSelection_data();
    void radiusSelection();
    void radiusOverTheLimit();
    void itemMenuOffersTheExport();
    void shapefileOfShownSites_data();
    void shapefileOfShownSites();
    void selectionStepsTellTheDiagram_data();
    void selectionStepsTellTheDiagram();
    void folderStatesAreRemembered();
    void newLayerNames_data();
    void newLayerNames();
};

void TestXPiperItem::boxSelectionWithinTheLimit_data()
{
    QTest::addColumn<int>("sites");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("warnings");
    QTest::newRow("500") << 500 << 500 << QStringList();
    // Over the limit the whole box is refused: the result is 0 selected, not the first 500.
    QTest::newRow("501") << 501 << 0
                         << QStringList{QStringLiteral("The number of selected sites (501) may not exceed 500")};
}

void TestXPiperItem::boxSelectionWithinTheLimit()
{
    QFETCH(int, sites);
    // Declared ahead of the item so that it is destroyed after it.
    ChemistryState state;
    XPiperItem item(nullptr, Layer(sites));
    qmxtest::MessageCapture messages;
    // The bounds are inclusive: the last site lies on the box's edge.
    item.SelectInRectangle(0, 10 * (sites - 1), 0, 0);
    // With 501 sites the box runs from 0 to 5000. If it left out the site on one edge, 500 would
    // remain, they would fit, and the second row would see neither the refusal nor its warning.
    QTEST(item.PiperData()->SelectedFeatureCount(), "selected");
    QTEST(messages.Texts(), "warnings");
}

void TestXPiperItem::oneSiteAt499And500_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<bool>("selects");
    QTest::newRow("499 selected") << 499 << true;
    QTest::newRow("500 selected") << 500 << false;
}

void TestXPiperItem::oneSiteAt499And500()
{
    QFETCH(int, before);
    QFETCH(bool, selects);
    ChemistryState state;
    // One site more than are selected beforehand, so that the last one is free for the step under
    // test.
    XPiperItem item(nullptr, Layer(before + 1));
    ZPiper* piper = item.PiperData();
    // The flags are set on the layer's data, not through the item, so the item's own check first
    // comes into play with SelectFeature.
    for (int i = 1; i <= before; ++i)
        piper->SetFeatureSelected(QStringLiteral("W%1").arg(i), true);
    qmxtest::MessageCapture messages;
    item.SelectFeature(QStringLiteral("W%1").arg(before + 1));
    QCOMPARE(piper->IsFeatureSelected(QStringLiteral("W%1").arg(before + 1)), selects);
    // This warning gives the number already selected, 500, whereas the box's warning gives the
    // number that would have been selected, 501.
    QCOMPARE(messages.Texts(), selects ? QStringList()
                                       : QStringList{QStringLiteral("The number of selected sites (500) may not "
                                                                    "exceed 500")});
}

void TestXPiperItem::selectAllCountsShownSitesOnly()
{
    ChemistryState state;
    XPiperItem item(nullptr, Layer(501));
    ZPiper* piper = item.PiperData();
    qmxtest::MessageCapture messages;
    item.SelectAll();
    QCOMPARE(piper->SelectedFeatureCount(), 0);
    // The space before the line break is part of the expected text.
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("Total number of displayed wells is 501. \nThe number of "
                                                          "selected wells may not exceed 500")});
    messages.Clear();
    // Hiding one of the 501 leaves 500 shown, which is just within the limit. The hidden site must
    // also stay unselected.
    piper->sites[QStringLiteral("W7")].shown = false;
    item.SelectAll();
    QCOMPARE(piper->SelectedFeatureCount(), 500);
    QVERIFY(!piper->IsFeatureSelected(QStringLiteral("W7")));
    QVERIFY(messages.Texts().isEmpty());
}

void TestXPiperItem::deselectAllIncludesHiddenSites()
{
    ChemistryState state;
    XPiperItem item(nullptr, Layer(3));
    ZPiper* piper = item.PiperData();
    // The flags are written straight into the sites, and W2 is hidden only afterwards, which gives
    // a site that is both selected and hidden.
    for (PiperSite& site : piper->sites)
        site.selected = true;
    piper->sites[QStringLiteral("W2")].shown = false;
    item.DeselectAll();
    for (const PiperSite& site : qAsConst(piper->sites))
        QVERIFY(!site.selected);
}

void TestXPiperItem::removeById()
{
    ChemistryState state;
    XPiperItem item(nullptr, Layer(3));
    // Picking makes W2 the current site. Removing it must clear that as well, or the item would go
    // on naming a site the layer no longer has.
    item.FeaturePicked(QStringLiteral("W2"), -1);
    QCOMPARE(item.CurrentSiteId(), QStringLiteral("W2"));
    item.RemoveSiteById(QStringLiteral("W2"));
    QVERIFY(!item.PiperData()->sites.contains(QStringLiteral("W2")));
    QVERIFY(item.CurrentSiteId().isEmpty());
    // An unknown id is ignored: the two sites left after W2 stay.
    item.RemoveSiteById(QStringLiteral("W9"));
    QCOMPARE(item.PiperData()->sites.size(), 2);
}

void TestXPiperItem::siteMenu()
{
    ChemistryState state;
    XPiperItem item(nullptr, Layer(2));
    // An id of nothing but blanks counts as no site and gives no menu.
    QVERIFY(!item.BuildSiteMenu(QStringLiteral("  ")));
    // The caller owns the menu that is returned, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(item.BuildSiteMenu(QStringLiteral("W1")));
    QVERIFY(menu);
    QCOMPARE(item.ContextSiteId(), QStringLiteral("W1"));
    QCOMPARE(Texts(menu.get()),
             QStringList({"Select Site", "Deselect Site", "Remove Site from Display", "Select Sites within Radius",
                          "Select All Sites",
                          "Deselect All Sites", "Remove Selected Sites from Display", "Piper Diagram"}));
    // Nothing is selected yet, so selecting is offered and both ways of deselecting are greyed
    // out.
    QVERIFY(Action(menu.get(), "Select Site")->isEnabled());
    QVERIFY(!Action(menu.get(), "Deselect Site")->isEnabled());
    QVERIFY(!Action(menu.get(), "Deselect All Sites")->isEnabled());
    QCOMPARE(Action(menu.get(), "Select Site")->shortcut(), QKeySequence(QStringLiteral("S")));
    QCOMPARE(Action(menu.get(), "Deselect Site")->shortcut(), QKeySequence(QStringLiteral("V")));
    QCOMPARE(Action(menu.get(), "Remove Site from Display")->shortcut(), QKeySequence(QStringLiteral("R")));
    QMenu* diagrams = Action(menu.get(), "Piper Diagram")->menu();
    QVERIFY(diagrams);
    QCOMPARE(Texts(diagrams), QStringList({"Individual Sites", "Multiple Selected Sites"}));
    // The entries' states are looked at on a menu built after the selection changed, not on the
    // one already open. The reset builds the new menu before it deletes the old one.
    item.PiperData()->SetFeatureSelected(QStringLiteral("W1"), true);
    menu.reset(item.BuildSiteMenu(QStringLiteral("W1")));
    QVERIFY(!Action(menu.get(), "Select Site")->isEnabled());
    QVERIFY(Action(menu.get(), "Deselect Site")->isEnabled());
    QVERIFY(Action(menu.get(), "Remove Selected Sites from Display")->isEnabled());
}

void TestXPiperItem::selectionMenu()
{
    ChemistryState state;
    XPiperItem empty(nullptr, Layer(0));
    // A layer with no sites has nothing to select and gives no menu.
    QVERIFY(!empty.BuildSelectionMenu());
    XPiperItem item(nullptr, Layer(2));
    std::unique_ptr<QMenu> menu(item.BuildSelectionMenu());
    QVERIFY(menu);
    QCOMPARE(Texts(menu.get()),
             QStringList({"Select Sites within Radius", "Select All Sites", "Deselect All Sites",
                          "Remove Selected Sites from Display"}));
    QVERIFY(!Action(menu.get(), "Deselect All Sites")->isEnabled());
}

void TestXPiperItem::radiusSelection_data()
{
    // Wells north of the centre (36 N, 120 W); the radius is the distance
    // to W2 times the factor.
    QTest::addColumn<double>("factor");
    QTest::addColumn<QStringList>("selected");
    QTest::newRow("exactly at W2: not taken") << 1.0 << QStringList{"W1"};
    // The comparison is strict, so a site at exactly the radius stays out, and a ten-thousandth
    // more brings W2 in.
    QTest::newRow("just beyond W2") << 1.0001 << QStringList{"W1", "W2"};
    // W1 is 0.01 degrees from the centre and W2 0.05, so a tenth of W2's distance is about 0.005
    // degrees and ends halfway to W1.
    QTest::newRow("short of W1") << 0.1 << QStringList();
}

void TestXPiperItem::radiusSelection()
{
    QFETCH(double, factor);
    ChemistryState state;
    // The pointer is kept because the test reads the sites' flags through it after the item has
    // been given the layer.
    auto* piper = new ZPiper;
    const PiperSite centre = WellAt(QStringLiteral("C"), 36.0, -120.0);
    for (const PiperSite& site : {WellAt("W1", 36.01, -120.0), WellAt("W2", 36.05, -120.0),
                                  WellAt("W3", 36.2, -120.0)})
        piper->sites.insert(site.siteId, site);
    XPiperItem item(nullptr, piper);
    // Looked up after the item is built, so the radius is measured to the display position that W2
    // has by then.
    const PiperSite& w2 = piper->sites[QStringLiteral("W2")];
    const double radius = Metres(centre.x, centre.y, w2.displayX, w2.displayY) * factor;
    qmxtest::MessageCapture messages;
    QVERIFY(item.SelectWithinRadius(centre.x, centre.y, radius));
    QStringList selected;
    for (const PiperSite& site : qAsConst(piper->sites))
        if (site.selected)
            selected << site.siteId;
    QTEST(selected, "selected");
    QVERIFY(messages.Texts().isEmpty());
}

void TestXPiperItem::radiusOverTheLimit()
{
    ChemistryState state;
    auto* piper = new ZPiper;
    // W0 is on the centre itself and W500 is 0.005 degrees north, roughly 550 metres away. A
    // radius of 100000 metres therefore takes in all 501.
    for (int i = 0; i < 501; ++i) {
        const PiperSite site = WellAt(QStringLiteral("W%1").arg(i), 36.0 + i * 1e-5, -120.0);
        piper->sites.insert(site.siteId, site);
    }
    XPiperItem item(nullptr, piper);
    const PiperSite centre = WellAt(QStringLiteral("C"), 36.0, -120.0);
    qmxtest::MessageCapture messages;
    // True although nothing was selected: going over the limit is reported by the message, while
    // false is the answer for a centre that cannot be placed.
    QVERIFY(item.SelectWithinRadius(centre.x, centre.y, 100000));
    QCOMPARE(piper->SelectedFeatureCount(), 0);
    QCOMPARE(messages.Texts(), QStringList{"The number of selected wells (501) may not exceed 500"});
    // One site less fits.
    messages.Clear();
    piper->sites.remove(QStringLiteral("W7"));
    QVERIFY(item.SelectWithinRadius(centre.x, centre.y, 100000));
    QCOMPARE(piper->SelectedFeatureCount(), 500);
    // A centre without a geographic position selects nothing.
    item.DeselectAll();
    QVERIFY(!item.SelectWithinRadius(1e15, 1e15, 100000));
    QCOMPARE(piper->SelectedFeatureCount(), 0);
}

void TestXPiperItem::itemMenuOffersTheExport()
{
    ChemistryState state;
    XPiperItem item(nullptr, Layer(1));
    std::unique_ptr<QMenu> menu(item.BuildItemMenu());
    QAction* exportEntry = Action(menu.get(), "Export Sites to Shapefile");
    QVERIFY(exportEntry);
    QVERIFY(exportEntry->isEnabled());
    // Third among the entries, as Texts does not count separators.
    QCOMPARE(Texts(menu.get()).indexOf(QStringLiteral("Export Sites to Shapefile")), 2);
}

void TestXPiperItem::shapefileOfShownSites_data()
{
    QTest::addColumn<QList<PiperSite>>("sites");
    QTest::addColumn<QStringList>("features");
    // The sites are listed out of key order, with a letter outside ASCII in one name, so the
    // expected rows check the sorting and the text encoding too. Types 0 and 1 come back as Well
    // and Station.
    const QList<PiperSite> mixed{Site("W12", QStringLiteral("Bränd Well"), 0, 100, 200, true),
                                 Site("S7", QStringLiteral("Salinas River"), 1, 300, 50, true),
                                 Site("W3", QStringLiteral("Hidden Well"), 0, 5, 5, false)};
    QTest::newRow("shown sites in key order")
        << mixed
        << QStringList{QStringLiteral("S7|Salinas River|Station|36.800000|-121.300000|300|50"),
                       QStringLiteral("W12|Bränd Well|Well|36.600000|-121.450000|100|200")};
    const QList<PiperSite> hidden{Site("W1", QStringLiteral("A"), 0, 1, 1, false),
                                  Site("S2", QStringLiteral("B"), 1, 2, 2, false)};
    // With nothing to write the file is still made, and the test expects the same five fields in
    // it.
    QTest::newRow("all hidden: an empty layer") << hidden << QStringList();
}

void TestXPiperItem::shapefileOfShownSites()
{
    QFETCH(QList<PiperSite>, sites);
    ChemistryState state;
    auto* piper = new ZPiper;
    for (const PiperSite& site : qAsConst(sites))
        piper->sites.insert(site.siteId, site);
    XPiperItem item(nullptr, piper);
    // The legend switched the sites of each type on as it was built.
    for (const PiperSite& site : qAsConst(sites))
        piper->sites[site.siteId].shown = site.shown;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    qmxtest::MessageCapture messages;
    // The dot inside the name is deliberate. Cut at the first dot the base name would be "piper",
    // cut at the last it is "piper.sites", and the projection file must use the latter.
    const QString path = dir.filePath(QStringLiteral("piper.sites.shp"));
    QVERIFY(item.WriteShapefile(path));
    QVERIFY(messages.Texts().isEmpty());
    // The map projection, named after the complete base name.
    QFile projection(dir.filePath(QStringLiteral("piper.sites.prj")));
    QFile program(XShapefileWriter::ProgramProjectionFile());
    QVERIFY(projection.open(QIODevice::ReadOnly));
    QVERIFY(program.open(QIODevice::ReadOnly));
    // The projection is compared byte for byte with the program's own file.
    QCOMPARE(projection.readAll(), program.readAll());
    const ReadBack back = Read(path);
    QCOMPARE(back.fields, QStringList({"StationID:String:10", "Name:String:200", "Type:String:10",
                                       "Latitude:Real:0", "Longitude:Real:0"}));
    QTEST(back.features, "features");
}

void TestXPiperItem::selectionStepsTellTheDiagram_data()
{
    // The step is a key into the chain of branches in the test; a new row needs a branch there
    // too.
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("selectedBefore");
    QTest::addColumn<QStringList>("calls");
    // The box from 0 to 10 holds W1 and W2, while W3 at 20 stays outside.
    QTest::newRow("box") << "box" << QStringList() << QStringList{"AddSites W1,W2"};
    QTest::newRow("box off") << "box off" << QStringList{"W1", "W2", "W3"} << QStringList{"RemoveSites W1,W2 1"};
    QTest::newRow("one") << "one" << QStringList() << QStringList{"AddSite W2", "SelectSiteRow W2", "RepaintDiagram"};
    QTest::newRow("one off") << "one off" << QStringList{"W2"} << QStringList{"RemoveSite W2 0"};
    QTest::newRow("all") << "all" << QStringList() << QStringList{"AddSites W1,W2,W3"};
    // All three ids are passed on although only W1 was selected: the diagram is told about every
    // site of the layer.
    QTest::newRow("all off") << "all off" << QStringList{"W1"} << QStringList{"RemoveSites W1,W2,W3 1", "RepaintDiagram"};
    QTest::newRow("remove by id") << "remove" << QStringList() << QStringList{"RemoveSite W3 0"};
    QTest::newRow("remove for good") << "erase" << QStringList() << QStringList{"RemoveSites W1 1"};
    // Same site as in the row above. The last argument of RemoveSites differs, and the flag that
    // reaches the diagram follows it: 1 for true, 0 for false.
    QTest::newRow("legend off") << "keep" << QStringList() << QStringList{"RemoveSites W1 0"};
}

void TestXPiperItem::selectionStepsTellTheDiagram()
{
    QFETCH(QString, step);
    QFETCH(QStringList, selectedBefore);
    QFETCH(QStringList, calls);
    ChemistryState state;
    XPiperItem item(nullptr, Layer(3));
    // Done before the diagram exists, so this preparation leaves no trace in the recorded calls.
    for (const QString& id : selectedBefore)
        item.PiperData()->SetFeatureSelected(id, true);
    RecordingDiagram* diagram = nullptr;
    // The factory table is shared by the whole program, so the registered one is kept and put back
    // after the diagram has been opened. The replacement holds a reference to a local variable and
    // must not outlive this function.
    const XPiperWindows::Factory registered = XPiperWindows::Windows().multiSite;
    XPiperWindows::Windows().multiSite = [&diagram](QWidget*, XPiperItem*, Qt::WindowFlags) -> QWidget* {
        diagram = new RecordingDiagram;
        return diagram;
    };
    item.DisplayPiperDiagram();
    // Put back before the next QVERIFY, because a failing check returns at once and would leave
    // the replacement in place for later tests.
    XPiperWindows::Windows().multiSite = registered;
    QVERIFY(diagram);
    QCOMPARE(item.SiteWindow(XPiperWindows::MultiSite), diagram);
    if (step == "box")
        item.SelectInRectangle(0, 10, 0, 0);
    else if (step == "box off")
        item.DeselectInRectangle(0, 10, 0, 0);
    else if (step == "one")
        item.SelectFeature("W2");
    else if (step == "one off")
        item.DeselectFeature("W2");
    else if (step == "all")
        item.SelectAll();
    else if (step == "all off")
        item.DeselectAll();
    else if (step == "remove")
        item.RemoveSiteById("W3");
    else if (step == "erase")
        item.RemoveSites({"W1"}, true, true);
    else if (step == "keep")
        item.RemoveSites({"W1"}, true, false);
    // The whole list is compared, in order. A call made while the diagram was being opened, or one
    // call too many, fails the row as well.
    QCOMPARE(diagram->calls, calls);
    // Closing hands the window back.
    emit diagram->dialogClosed();
    QVERIFY(!item.SiteWindow(XPiperWindows::MultiSite));
}

void TestXPiperItem::folderStatesAreRemembered()
{
    ChemistryState state;
    // Comes before the tree is built, as the tree's Piper row is then cast to XPiperFolder. A
    // folder of another class would make the cast null and end the test at the check.
    XPiperFolder::Register();
    XObjectList tree;
    auto* folder = qobject_cast<XPiperFolder*>(tree.Folder(XObjectList::PiperFolderRow));
    QVERIFY(folder);
    // The starting values are noted, not assumed, since the test is about them staying as they
    // were.
    const bool stiffExpanded = state.StiffFolderExpanded();
    const bool stiffChecked = state.StiffFolderChecked();
    folder->setExpanded(true);
    QVERIFY(state.PiperFolderExpanded());
    folder->SetVisible(false);
    QVERIFY(!state.PiperFolderChecked());
    // The Stiff folder's flags are its own.
    QCOMPARE(state.StiffFolderExpanded(), stiffExpanded);
    QCOMPARE(state.StiffFolderChecked(), stiffChecked);
    // As a document read leaves them.
    state.PiperFolderExpanded() = false;
    // The state's accessors return references, so a value can be assigned through them.
    state.PiperFolderChecked() = true;
    folder->RestoreState();
    QVERIFY(!folder->isExpanded());
    QVERIFY(folder->IsChecked());
    // The opposite pair of values. Together the two rounds show that each flag is restored by
    // itself, in both directions, and that neither is copied from the other.
    state.PiperFolderExpanded() = true;
    state.PiperFolderChecked() = false;
    folder->RestoreState();
    QVERIFY(folder->isExpanded());
    QVERIFY(!folder->IsChecked());
}

void TestXPiperItem::newLayerNames_data()
{
    QTest::addColumn<QStringList>("siblings");
    QTest::addColumn<QString>("name");
    QTest::newRow("empty folder") << QStringList() << "Collection #1";
    QTest::newRow("after the first") << QStringList{"Collection #1"} << "Collection #2";
    // One sibling would suggest #2, but that name is in use, so the next number is taken.
    QTest::newRow("the count taken") << QStringList{"Collection #2"} << "Collection #3";
    // The free #2 is not filled: two siblings suggest #3, which is in use, and the search goes on
    // upwards to #4.
    QTest::newRow("past a gap") << QStringList{"Collection #1", "Collection #3"} << "Collection #4";
}

void TestXPiperItem::newLayerNames()
{
    QFETCH(QStringList, siblings);
    QFETCH(QString, name);
    ChemistryState state;
    XPiperFolder::Register();
    XObjectList tree;
    auto* folder = qobject_cast<XPiperFolder*>(tree.Folder(XObjectList::PiperFolderRow));
    QVERIFY(folder);
    // The text is set after construction and replaces the name the new item gave itself, so the
    // folder holds exactly the row's names before the item under test is added.
    for (const QString& sibling : siblings)
        (new XPiperItem(folder, Layer(1)))->setText(0, sibling);
    auto* item = new XPiperItem(folder, Layer(1));
    // The name must reach both the layer's data and the text shown in the tree.
    QCOMPARE(item->PiperData()->name, name);
    QCOMPARE(item->text(0), name);
}

// The moc output is included below because both classes with Q_OBJECT are defined in this source
// file, and it needs their full definitions.
QMX_TEST_MAIN(TestXPiperItem)
#include "tst_xpiperitem.moc"
