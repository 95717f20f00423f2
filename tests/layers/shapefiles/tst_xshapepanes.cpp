// A shapefile layer's panes and legend entries on a fixture layer of three
// polygons: every edit of the setting pane with whether it rebuilds the
// layer (counted through the item), "Reset" of the on-map legend, a legend
// width of 0 refused, legend entries that switch exactly their features off
// and on again, and the property pane after picks with "Feature Data"
// folded, which stays folded.
#include "ogrshapes.h"
#include "qmxtest.h"
#include "tests/map/canvastest.h"
#include "tests/tree/standinkind.h"

#include "charts/xcolorpicker.h"
#include "data/logodata.h"
#include "data/xmapspatialreference.h"
#include "layers/shapefiles/vshapefile.h"
#include "layers/shapefiles/xshapefilepropertytable.h"
#include "layers/shapefiles/xshapefilesstate.h"
#include "layers/shapefiles/xshapefolder.h"
#include "layers/shapefiles/xshapeitem.h"
#include "layers/shapefiles/xshapesettingtable.h"
#include "layers/shapefiles/xshapesymbolchecklistitem.h"
#include "layers/shapefiles/zshapedata.h"
#include "tree/xcombobox.h"
#include "tree/xobjectlist.h"
#include "tree/xpushbutton.h"
#include "tree/xslidercontrol.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// These are geographic coordinates in degrees, so the numbers in the fixture polygons are
// longitudes and latitudes: 0.01 is a hundredth of a degree.
const char kWgs84[] = "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
                      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

// An item whose rebuilds are counted.
class CountedItem : public XShapeItem
{
public:
    using XShapeItem::XShapeItem;
    // Counting happens in the virtual function, so rebuilds that the item starts itself are
    // counted along with direct calls from a test. The base is still called, so the visual and the
    // map image stay real.
    void Rebuild(bool render) override
    {
        ++rebuilds;
        XShapeItem::Rebuild(render);
    }
    // Set back to 0 at the end of init, and again inside the legend test, so that rebuilds made
    // while setting up do not count.
    int rebuilds = 0;
};
} // namespace

// The shapefile is written once for the whole class. The document, tree, canvas and item are built
// anew by init for each test function and data row, so an edit made in one row cannot reach the
// next.
class TestXShapePanes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void settingRows();
    void edits_data();
    void edits();
    void legendReset();
    void legendWidthZeroRefused();
    void legendEntriesSwitchTheirFeatures();
    void propertyPaneAfterPicks();

private:
    // Looked up in the tree on each call. The cast gives null if the row holds some other folder
    // type, which init checks right after building the tree.
    XShapeFolder* Folder() const { return qobject_cast<XShapeFolder*>(m_tree->Folder(XObjectList::ShapeFolderRow)); }
    // Null if the item has no such pane. Init verifies this and Property() once, so the tests use
    // both without checking again.
    XShapeSettingTable* Setting() const { return qobject_cast<XShapeSettingTable*>(m_item->SettingPane()); }
    XShapefilePropertyTable* Property() const
    {
        return qobject_cast<XShapefilePropertyTable*>(m_item->PropertyPane());
    }

    // Removes the directory and the fixture files in it when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<standin::DocumentState> m_document;
    std::unique_ptr<standin::TreeState> m_treeState;
    std::unique_ptr<XObjectList> m_tree;
    std::unique_ptr<qmxtest::MessageCapture> m_messages;
    std::unique_ptr<StyledCanvas> m_canvas;
    // Not owned here: the item is built under the folder of the tree. Cleanup only clears the
    // pointer, just before the tree goes.
    CountedItem* m_item = nullptr;
};

void TestXShapePanes::initTestCase()
{
    QVERIFY(XMapSpatialReference::Import());
    // Has to come before the first XObjectList is built, because init expects an XShapeFolder on
    // the tree's shape row.
    XShapeFolder::Register();
    m_path = m_dir.filePath(QStringLiteral("areas.shp"));
    // Three squares 0.02 degrees wide, side by side from west to east, sharing the edges at -0.01
    // and 0.01. The middle one is centred on 0, 0. The legend and pick tests rely on this order:
    // record 0 is the west square, 1 the middle one, 2 the east one.
    QVERIFY(ogrshapes::Write(m_path, wkbPolygon,
                             {QStringLiteral("POLYGON((-0.03 -0.01,-0.03 0.01,-0.01 0.01,-0.01 -0.01,-0.03 -0.01))"),
                              QStringLiteral("POLYGON((-0.01 -0.01,-0.01 0.01,0.01 0.01,0.01 -0.01,-0.01 -0.01))"),
                              QStringLiteral("POLYGON((0.01 -0.01,0.01 0.01,0.03 0.01,0.03 -0.01,0.01 -0.01))")},
                             true));
    // The local QFile closes at the end of the function, which flushes the text before init loads
    // the shapefile.
    QFile prj(m_dir.filePath(QStringLiteral("areas.prj")));
    QVERIFY(prj.open(QIODevice::WriteOnly));
    prj.write(kWgs84);
}

void TestXShapePanes::cleanupTestCase()
{
    // Undoes the registration made in initTestCase by putting null under the folder's name.
    XObjectList::RegisterFolder(QStringLiteral("XShapeFolder"), nullptr);
}

// The document and tree states come first, then the canvas with its view, then the tree and
// finally the item, which is added to the map. A failed check here keeps the test function from
// running.
void TestXShapePanes::init()
{
    m_document = std::make_unique<standin::DocumentState>();
    m_treeState = std::make_unique<standin::TreeState>();
    m_canvas = std::make_unique<StyledCanvas>();
    QVERIFY(m_canvas->Show(600, 400));
    // The three squares across the middle of the view.
    m_canvas->canvas->SetView(0, 0, 3000);
    // Brings the map state's scale in line with the view just set, before the layer is built.
    XMapState::Get()->UpdateViewScale();
    m_tree = std::make_unique<XObjectList>(nullptr);
    // Made anew for each test, so a test that compares Texts() sees just the messages since its
    // own setup.
    m_messages = std::make_unique<qmxtest::MessageCapture>();
    QVERIFY(Folder());
    auto data = std::make_unique<ZShapeData>();
    // Makes the load use the .prj file that initTestCase wrote beside the shapes.
    data->useProjectionFile = 1;
    data->embedded = 1;
    data->name = QStringLiteral("areas");
    QVERIFY(data->LoadShapefile(m_path));
    QVERIFY(data->shapesRead);
    data->switchedOn = true;
    // The data moves into the item here, so from now on it is reached through m_item->Shapes().
    m_item = new CountedItem(Folder(), std::move(data));
    QVERIFY(m_item->IsValid());
    Folder()->CheckWithAncestors(true);
    m_item->Show(true);
    QVERIFY(m_item->Shapes()->addedToMap);
    QVERIFY(Setting());
    QVERIFY(Property());
    // Creating and showing the item may already have rebuilt it; the tests count from here.
    m_item->rebuilds = 0;
}

void TestXShapePanes::cleanup()
{
    qmxtest::DisarmWhenShown();
    m_item = nullptr;
    // The tree goes first, while the canvas and both states still exist. The states were created
    // first and go last.
    m_tree.reset();
    m_canvas.reset();
    m_messages.reset();
    m_treeState.reset();
    m_document.reset();
}

void TestXShapePanes::settingRows()
{
    XShapeSettingTable* pane = Setting();
    QCOMPARE(pane->rowCount(), 26);
    // One label per row in the order of the pane, section headings included. Texts repeat between
    // sections, such as "Opacity" in rows 3 and 10 or "Size" in rows 17 and 21, so rows have to be
    // addressed by the row enum and not by their text.
    const QStringList labels{"General",      "Name",          "Identify By",   "Opacity",         "Layer",
                             "Line Weight",  "Colors",        "Pickable",      "On-map Legend",   "Visible",
                             "Opacity",      "Width",         "Reset Legend",  "Label",           "Visible",
                             "Field",        "Display Label", "Size",          "Color",           "Point Feature",
                             "Type",         "Size",          "Polyline Feature", "Label Distance", "Polygon Feature",
                             "Fill Polygon"};
    for (int r = 0; r < 26; ++r)
        QCOMPARE(pane->item(r, 0)->text(), labels.at(r));
    auto* type = qobject_cast<XComboBox*>(pane->cellWidget(XShapeSettingTable::PointTypeRow, 1));
    QVERIFY(type);
    QCOMPARE(type->count(), 10);
    QCOMPARE(type->itemText(9), QStringLiteral("star"));
    // The combo box index is stored directly as pointSymbol, so the order of its entries is part
    // of the data.
    QCOMPARE(type->currentIndex(), m_item->Shapes()->pointSymbol);
    QCOMPARE(pane->item(XShapeSettingTable::NameRow, 1)->text(), QStringLiteral("areas"));
    pane->resize(300, 800);
    // The picture is for looking at; the test checks just that it could be saved.
    QVERIFY(pane->grab().save(QDir(qmxtest::TestOutputDir()).filePath(QStringLiteral("shapefile_setting_pane.png"))));
}

void TestXShapePanes::edits_data()
{
    // "value" is both what the editor is given and what the layer's data must hold afterwards.
    // "rebuilt" says whether that edit must rebuild the layer exactly once or not at all.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("rebuilt");
    QTest::newRow("identify by") << int(XShapeSettingTable::IdentifyByRow) << 1 << false;
    QTest::newRow("opacity") << int(XShapeSettingTable::OpacityRow) << 40 << false;
    QTest::newRow("layer") << int(XShapeSettingTable::LayerRow) << 1300 << true;
    QTest::newRow("line weight") << int(XShapeSettingTable::LineWeightRow) << 4 << true;
    QTest::newRow("pickable") << int(XShapeSettingTable::PickableRow) << 1 << true;
    QTest::newRow("label visible") << int(XShapeSettingTable::LabelVisibleRow) << 1 << true;
    QTest::newRow("label field") << int(XShapeSettingTable::LabelFieldRow) << 2 << true;
    QTest::newRow("display label changed") << int(XShapeSettingTable::DisplayLabelRow) << 2 << true;
    // Mode 0 is what the layer already has, so the edit is stored and marks the document but does
    // not rebuild.
    QTest::newRow("display label the same") << int(XShapeSettingTable::DisplayLabelRow) << 0 << false;
    QTest::newRow("label size") << int(XShapeSettingTable::LabelSizeRow) << 3 << true;
    QTest::newRow("point type") << int(XShapeSettingTable::PointTypeRow) << 4 << true;
    QTest::newRow("point size") << int(XShapeSettingTable::PointSizeRow) << 5 << true;
    QTest::newRow("label distance") << int(XShapeSettingTable::LabelDistanceRow) << 3 << true;
    QTest::newRow("fill polygons off") << int(XShapeSettingTable::FillPolygonRow) << 0 << true;
}

void TestXShapePanes::edits()
{
    QFETCH(int, row);
    QFETCH(int, value);
    QFETCH(bool, rebuilt);
    XShapeSettingTable* pane = Setting();
    ZShapeData* shapes = m_item->Shapes();
    // The editor takes the value, then reports one edit, as the user's
    // change does (also when the value was there already).
    {
        // Without this block, setting the cell would emit cellChanged by itself and a rebuild
        // could be counted twice. The one edit that counts is the emit after the block.
        const QSignalBlocker quiet(pane);
        if (auto* combo = qobject_cast<XComboBox*>(pane->cellWidget(row, 1))) {
            // The combo box has signals of its own that can reach the pane, so it is silenced
            // separately from the table.
            const QSignalBlocker quietCombo(combo);
            combo->setCurrentIndex(value);
        } else if (auto* slider = qobject_cast<XSliderControl*>(pane->cellWidget(row, 1))) {
            slider->setValue(value);
        } else {
            // Rows without a combo box or slider keep their value in the table item itself, 0 or 1
            // for the check rows.
            QTableWidgetItem* check = pane->item(row, 1);
            QVERIFY(check);
            check->setData(Qt::EditRole, value);
        }
    }
    emit pane->cellChanged(row, 1);
    QCOMPARE(m_item->rebuilds, rebuilt ? 1 : 0);
    // Filled after the edit was reported, so it holds the data as the pane left it.
    const QHash<int, int> stored{{XShapeSettingTable::IdentifyByRow, shapes->identifyByField},
                                 {XShapeSettingTable::OpacityRow, int(shapes->opacity)},
                                 {XShapeSettingTable::LayerRow, shapes->layer},
                                 {XShapeSettingTable::LineWeightRow, shapes->lineWeight},
                                 {XShapeSettingTable::PickableRow, shapes->pickable ? 1 : 0},
                                 {XShapeSettingTable::LabelVisibleRow, shapes->labelVisible},
                                 {XShapeSettingTable::LabelFieldRow, shapes->labelField},
                                 {XShapeSettingTable::DisplayLabelRow, shapes->displayLabelMode},
                                 {XShapeSettingTable::LabelSizeRow, shapes->labelSize},
                                 {XShapeSettingTable::PointTypeRow, shapes->pointSymbol},
                                 {XShapeSettingTable::PointSizeRow, shapes->pointSizeIndex},
                                 {XShapeSettingTable::LabelDistanceRow, shapes->labelDistance},
                                 {XShapeSettingTable::FillPolygonRow, shapes->fillPolygons ? 1 : 0}};
    // The fallback of -1 matches no value in the data rows, so a row added there without an entry
    // in this table fails instead of passing unnoticed.
    QCOMPARE(stored.value(row, -1), value);
    // This holds for every row, including the ones that do not rebuild.
    QVERIFY(m_document->documentModified);
}

void TestXShapePanes::legendReset()
{
    XShapeSettingTable* pane = Setting();
    LogoData& legend = m_item->Shapes()->legend;
    // Moved away from 85 and 20 first, so that the reset has something to change.
    legend.opacity = 30;
    legend.width = 60;
    auto* reset = qobject_cast<XPushButton*>(pane->cellWidget(XShapeSettingTable::LegendResetRow, 1));
    QVERIFY(reset);
    // The button is not clicked; the edit is reported for its cell, as in edits().
    emit pane->cellChanged(XShapeSettingTable::LegendResetRow, 1);
    QCOMPARE(legend.opacity, 85.0);
    QCOMPARE(legend.width, 20);
    auto* opacity = qobject_cast<XSliderControl*>(pane->cellWidget(XShapeSettingTable::LegendOpacityRow, 1));
    auto* width = qobject_cast<XSliderControl*>(pane->cellWidget(XShapeSettingTable::LegendWidthRow, 1));
    // The sliders have to follow the data, or the pane would go on showing 30 and 60.
    QCOMPARE(int(opacity->value()), 85);
    QCOMPARE(int(width->value()), 20);
}

void TestXShapePanes::legendWidthZeroRefused()
{
    XShapeSettingTable* pane = Setting();
    const int before = m_item->Shapes()->legend.width;
    auto* width = qobject_cast<XSliderControl*>(pane->cellWidget(XShapeSettingTable::LegendWidthRow, 1));
    width->setValue(0);
    emit pane->cellChanged(XShapeSettingTable::LegendWidthRow, 1);
    // Exactly one message, so the refusal must not be reported a second time when the slider is
    // put back.
    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("The width of the legend must be greater than 0.")});
    QCOMPARE(m_item->Shapes()->legend.width, before);
    // The slider returns to the stored width as well, so pane and data agree after the refusal.
    QCOMPARE(int(width->value()), before);
}

void TestXShapePanes::legendEntriesSwitchTheirFeatures()
{
    ZSymbolData& symbols = *m_item->Shapes()->symbology;
    symbols.mode = ZSymbolData::UniqueValues;
    symbols.uniqueField = 1;
    // One value from each record, which gives three legend entries with one feature each.
    symbols.SetUniqueValues(QStringList{m_item->Shapes()->AttributeValue(0, 0), m_item->Shapes()->AttributeValue(0, 1),
                                        m_item->Shapes()->AttributeValue(0, 2)});
    m_item->BuildLegendItems();
    m_item->Rebuild(true);
    QCOMPARE(m_item->childCount(), 3);
    // One range is drawn per visible feature; the ranges are used below to tell which records are
    // on the map.
    QCOMPARE(int(m_item->ShapeVisual()->Ranges().size()), 3);
    auto* second = dynamic_cast<XShapeSymbolCheckListItem*>(m_item->child(1));
    QVERIFY(second && second->IsArmed());
    QCOMPARE(second->checkState(0), Qt::Checked);
    const QImage before = m_canvas->canvas->GrabImage();
    // The setup above rebuilt the layer itself, so counting starts again before the entry is
    // switched.
    m_item->rebuilds = 0;
    second->setCheckState(0, Qt::Unchecked);
    second->SetVisible(false);
    QCOMPARE(symbols.uniqueShown, (QList<int>{1, 0, 1}));
    // At least one, not exactly one: both the check state and SetVisible may lead to a rebuild.
    QVERIFY(m_item->rebuilds >= 1);
    std::vector<int> records;
    for (const VShapefile::Range& range : m_item->ShapeVisual()->Ranges())
        records.push_back(range.record);
    QCOMPARE(records, (std::vector<int>{0, 2}));
    // Only the middle square changed on the map.
    const QImage after = m_canvas->canvas->GrabImage();
    const int w = after.width(), h = after.height();
    // Compared with false because the colours must differ, while QCOMPARE tests for equality.
    QCOMPARE(after.pixelColor(w / 2, h / 2) == before.pixelColor(w / 2, h / 2), false);
    // A sixth of the width from the centre, 100 pixels in an image 600 wide, falls in the west
    // square; the next line does the same for the east one.
    QCOMPARE(after.pixelColor(w / 2 - w / 6, h / 2), before.pixelColor(w / 2 - w / 6, h / 2));
    QCOMPARE(after.pixelColor(w / 2 + w / 6, h / 2), before.pixelColor(w / 2 + w / 6, h / 2));
    second->SetVisible(true);
    QCOMPARE(int(m_item->ShapeVisual()->Ranges().size()), 3);
    // Hide all, then show all, through the item's menu commands.
    m_item->hideAllShapeTypes();
    QCOMPARE(symbols.uniqueShown, (QList<int>{0, 0, 0}));
    // The check box of an entry must follow the menu command, not just the list of shown values.
    QCOMPARE(dynamic_cast<XShapeSymbolCheckListItem*>(m_item->child(0))->checkState(0), Qt::Unchecked);
    m_item->showAllShapeTypes();
    QCOMPARE(symbols.uniqueShown, (QList<int>{1, 1, 1}));
}

void TestXShapePanes::propertyPaneAfterPicks()
{
    XShapefilePropertyTable* pane = Property();
    m_item->FeaturePicked(QStringLiteral("1"), -1);
    // One heading row and one row for each attribute field.
    QCOMPARE(pane->rowCount(), 1 + int(m_item->Shapes()->fields.size()));
    QCOMPARE(pane->item(0, 0)->text(), QStringLiteral("Feature Data"));
    QCOMPARE(pane->item(1, 0)->text(), QStringLiteral("NAME"));
    QCOMPARE(pane->item(1, 1)->text(), ogrshapes::NameOf(1));
    QCOMPARE(m_item->LastPickedFeature(), QStringLiteral("1"));
    // Folded, and still folded after the next pick.
    pane->CellClicked(0, 0);
    QVERIFY(!m_item->Shapes()->featureDataSection);
    QVERIFY(pane->isRowHidden(1));
    m_item->FeaturePicked(QStringLiteral("2"), -1);
    // The hidden row still takes the values of the new pick, so unfolding it would show feature 2.
    QCOMPARE(pane->item(1, 1)->text(), ogrshapes::NameOf(2));
    QVERIFY(pane->isRowHidden(1));
    QVERIFY(!pane->IsSectionOpen(0));
    pane->resize(300, 300);
    QVERIFY(pane->grab().save(QDir(qmxtest::TestOutputDir()).filePath(QStringLiteral("shapefile_property_pane.png"))));
}

QMX_CANVAS_TEST_MAIN(TestXShapePanes)
#include "tst_xshapepanes.moc"
