// The "Landsat Image" folder, its index layers and their panes against the
// local data service: numbered names, the unsaved document, the folder and
// item menus, a Modify whose images cannot be fetched, restoring document
// rows of any class key, and the property pane's "--" rules and groups.
// Screenshots of the panes go to test-output/.

#include "qmxtest.h"
#include "qmxserviceuser.h"
#include "landsatfixture.h"

#include "data/xutility.h"
#include "layers/grids/landsatdialog.h"
#include "layers/grids/vndvi.h"
#include "layers/grids/xlsfolder.h"
#include "layers/grids/xndviitem.h"
#include "layers/grids/xndvipropertytable.h"
#include "layers/grids/xndvisettingtable.h"
#include "layers/grids/xndvisymbolchecklistitem.h"
#include "layers/grids/zndvi.h"
#include "tree/xcombobox.h"
#include "tree/xobjectlist.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include <cmath>

#include <vtkCamera.h>
#include <vtkLookupTable.h>
#include <vtkUnsignedCharArray.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRendererCollection.h>
#include <vtkRenderer.h>

using gridstest::Document;
using gridstest::ProjectMap;
using landsattest::GridsState;
using landsattest::LandsatState;

namespace {
// Separators become "-", so that one list comparison checks both the entries and their grouping.
QStringList MenuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Gives the bytes a document row would hold. The layer's key comes first in them, so a reader
// takes that string off the stream before calling Read on new data.
QByteArray Record(ZNDVI* data)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    data->Write(out);
    return bytes;
}
} // namespace

// The service and its client last for the whole run, while the user, document, states, map and
// tree are made anew for each test. The renderer and window are plain members that outlive the
// tests, so init and cleanup have to bring them back to a known state.
class TestXLSFolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void layersAreNumberedAndGetTheirPanes();
    void unsavedDocumentAddsNothing();
    void menus();
    void failedModifyKeepsTheLayer();
    void rowsOfAnyClassKeyRestore_data();
    void rowsOfAnyClassKeyRestore();
    void propertyPaneRulesAndGroups_data();
    void propertyPaneRulesAndGroups();
    void displayTypesAreTheTwoAverages();
    void demoLayerShowsItsClassColours();
    void restoredLayerDrawsWhereTheAddedOneDid();

private:
    XNDVIItem* AddLayer();
    // The window rendered, as an image the right way up.
    QImage Rendered();

    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<Document> m_document;
    std::unique_ptr<GridsState> m_grids;
    std::unique_ptr<LandsatState> m_landsat;
    std::unique_ptr<ProjectMap> m_map;
    std::unique_ptr<qmxtest::MessageCapture> m_messages;
    std::unique_ptr<XObjectList> m_tree;
    gridstest::Progress m_progress;
    // Belongs to m_tree and is valid only as long as that is; cleanup clears it before the tree
    // goes.
    XLSFolder* m_folder = nullptr;
    vtkNew<vtkRenderer> m_renderer;
    vtkNew<vtkRenderWindow> m_window;
};

void TestXLSFolder::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    m_server = std::make_unique<qmxtest::DataService>();
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    // Has to come before init makes a tree, since init expects the tree's Landsat row to be an
    // XLSFolder.
    XLSFolder::Register();
}

void TestXLSFolder::cleanupTestCase()
{
    XObjectList::RegisterFolder(QStringLiteral("XLSFolder"), nullptr);
    m_client.reset();
    // initTestCase can end before the server is made, and this function runs even then.
    if (m_server)
        m_server->Stop();
}

void TestXLSFolder::init()
{
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), 2);
    m_document = std::make_unique<Document>();
    m_grids = std::make_unique<GridsState>();
    m_grids->start = QDateTime(QDate(2019, 1, 1), QTime(0, 0));
    m_grids->end = QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59));
    m_grids->progress = &m_progress;
    m_landsat = std::make_unique<LandsatState>();
    // A view over the scene's middle, in map coordinates.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Latitude goes first, and 0 means success. The two calls give the south-western and
    // north-eastern corners, which serve both as the state's view and as the base for the camera.
    QVERIFY(XUtility::GeodeticToMap(38.52, -121.62, QStringLiteral("WGE"), x0, y0, QStringLiteral("WGE")) == 0);
    QVERIFY(XUtility::GeodeticToMap(38.56, -121.57, QStringLiteral("WGE"), x1, y1, QStringLiteral("WGE")) == 0);
    m_landsat->hasView = true;
    m_landsat->view[0] = x0;
    m_landsat->view[1] = y0;
    m_landsat->view[2] = x1;
    m_landsat->view[3] = y1;
    m_map = std::make_unique<ProjectMap>();
    m_map->displayedFrom = QDate(2019, 1, 1);
    m_map->displayedTo = QDate(2024, 12, 31);
    m_window->SetOffScreenRendering(1);
    m_window->SetSize(400, 400);
    // The window survives from test to test, so the renderer is added only the first time.
    if (m_window->GetRenderers()->GetNumberOfItems() == 0)
        m_window->AddRenderer(m_renderer);
    vtkCamera* camera = m_renderer->GetActiveCamera();
    camera->ParallelProjectionOn();
    camera->SetFocalPoint((x0 + x1) / 2, (y0 + y1) / 2, 0);
    camera->SetPosition((x0 + x1) / 2, (y0 + y1) / 2, 1e6);
    camera->SetViewUp(0, 1, 0);
    // Half the visible height is 0.6 of the view's height, so the window shows 1.2 times that
    // height and leaves a margin of a tenth above and below.
    camera->SetParallelScale((y1 - y0) * 0.6);
    m_renderer->ResetCameraClippingRange();
    m_map->renderer = m_renderer;
    m_messages = std::make_unique<qmxtest::MessageCapture>();
    // The tree comes last, when the user, document, states, map and message capture it may work
    // with are in place. cleanup takes them down in the reverse order.
    m_tree = std::make_unique<XObjectList>();
    m_folder = qobject_cast<XLSFolder*>(m_tree->Folder(XObjectList::LSFolderRow));
    QVERIFY(m_folder);
}

void TestXLSFolder::cleanup()
{
    // A test that ended early may have left a dialog handler waiting; it must not answer a dialog
    // of the next test.
    qmxtest::DisarmWhenShown();
    m_folder = nullptr;
    m_tree.reset();
    m_messages.reset();
    // The renderer is shared by all tests, so props left in it would distort the next test's prop
    // counts and pictures.
    m_renderer->RemoveAllViewProps();
    m_map.reset();
    m_landsat.reset();
    m_grids.reset();
    m_document.reset();
    m_user.reset();
}

XNDVIItem* TestXLSFolder::AddLayer()
{
    // The handler is set up before AddXItem, because the dialog opens inside that call and is
    // filled in and accepted from here. Callers must check the returned item for null.
    qmxtest::WhenShown<LandsatDialog>([](LandsatDialog* dialog) {
        dialog->sbPath->setValue(44);
        dialog->sbRow->setValue(33);
        // The list of available images fills some time after the path and row are set, so the
        // handler waits for the first row before it sorts and adds.
        QTRY_VERIFY(dialog->table_Available->rowCount() > 0);
        dialog->table_Available->sortItems(0, Qt::DescendingOrder);
        dialog->pbAddAll->click();
        // The demo's image outside the UTM system stays out.
        for (int r = 0; r < dialog->table_Use->rowCount(); ++r) {
            for (int c = 0; c < dialog->table_Use->columnCount(); ++c) {
                const QTableWidgetItem* cell = dialog->table_Use->item(r, c);
                if (cell && cell->text().contains(QLatin1String("044033_20240410"))) {
                    dialog->table_Use->selectRow(r);
                    dialog->pbRemove->click();
                    // Removing the row shifts the ones below it and ends the life of the cell just
                    // read. Setting r to the row count ends the outer loop, and the break ends the
                    // inner one, so neither index is used again.
                    r = dialog->table_Use->rowCount();
                    break;
                }
            }
        }
        dialog->pbOK->click();
    });
    m_folder->AddXItem();
    return m_folder->LastAdded();
}

void TestXLSFolder::layersAreNumberedAndGetTheirPanes()
{
    XNDVIItem* first = AddLayer();
    QVERIFY2(first, qPrintable(m_messages->Texts().join(QLatin1Char('\n'))));
    QCOMPARE(first->text(0), QStringLiteral("Image #1"));
    QCOMPARE(first->TypeId(), 118);
    QCOMPARE(first->checkState(0), Qt::Checked);
    QVERIFY(!first->LayerData()->grid.cells.isEmpty());
    QVERIFY(m_renderer->GetViewProps()->GetNumberOfItems() > 0);
    QVERIFY(first->childCount() > 0);
    QVERIFY(dynamic_cast<XNDVISymbolCheckListItem*>(first->child(0)));
    auto* setting = qobject_cast<XNDVISettingTable*>(first->SettingPane());
    auto* property = qobject_cast<XNDVIPropertyTable*>(first->PropertyPane());
    QVERIFY(setting && property);
    QCOMPARE(setting->rowCount(), 12);
    QCOMPARE(property->rowCount(), 15);
    QCOMPARE(setting->item(XNDVISettingTable::PickableRow, 0)->text(), QStringLiteral("Pickable"));
    XNDVIItem* second = AddLayer();
    QVERIFY(second);
    // The number moves on while the first layer is still in the folder.
    QCOMPARE(second->text(0), QStringLiteral("Image #2"));
    // Picks a cell that is in the layer's list, passed as text, so that the saved property pane
    // shows a cell's values.
    first->FeaturePicked(QString::number(first->LayerData()->grid.cells.first()), -1);
    setting->resize(400, 400);
    property->resize(400, 500);
    QVERIFY(setting->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/landsat-setting-pane.png")));
    QVERIFY(property->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/landsat-property-pane.png")));
}

// No dialog handler is set here: the refusal has to come before any dialog opens. The list
// comparison also demands that the message appears exactly once.
void TestXLSFolder::unsavedDocumentAddsNothing()
{
    m_document->documentPath = QStringLiteral("untitled");
    m_folder->AddXItem();
    QCOMPARE(m_folder->childCount(), 0);
    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("Please save the current file first.")});
}

void TestXLSFolder::menus()
{
    // Taken while the folder is still empty, when only adding makes sense. The caller owns each
    // menu that MakeContextMenu returns.
    std::unique_ptr<QMenu> empty(m_folder->MakeContextMenu());
    QCOMPARE(MenuTexts(empty.get()), QStringList{QStringLiteral("Add...")});
    XNDVIItem* item = AddLayer();
    QVERIFY(item);
    std::unique_ptr<QMenu> folderMenu(m_folder->MakeContextMenu());
    QCOMPARE(MenuTexts(folderMenu.get()),
             (QStringList{"Add...", "-", "Show All Items", "Hide All Items", "-", "Remove All Items"}));
    std::unique_ptr<QMenu> itemMenu(item->MakeContextMenu());
    const QStringList texts = MenuTexts(itemMenu.get());
    // Only the first nine entries are held to their order; the removal entry is looked for
    // anywhere in the menu.
    QCOMPARE(texts.mid(0, 9), (QStringList{"Show All Items", "Hide All Items", "-", "Export Data", "-", "Zoom to", "-",
                                           "Modify...", "-"}));
    QVERIFY(texts.contains(QStringLiteral("Remove Item")));
}

void TestXLSFolder::failedModifyKeepsTheLayer()
{
    XNDVIItem* item = AddLayer();
    QVERIFY(item);
    ZNDVI* before = item->LayerData();
    // The lists and the guid are copied by value. The same object is compared with them after the
    // failed Modify, so a change made in place would show as well as a replaced object.
    const QList<qint32> cells = before->grid.cells;
    const QStringList scenes = before->sceneIds;
    const QString guid = before->guid;
    const int keys = m_document->Keys(QStringLiteral("index.%")).size();
    QVERIFY(keys > 0);
    const int props = m_renderer->GetViewProps()->GetNumberOfItems();
    QVERIFY(props > 0);
    // The old capture is destroyed before the new one is made; a plain assignment would have both
    // alive at once. From here on the texts come from the failing Modify alone.
    m_messages.reset();
    m_messages = std::make_unique<qmxtest::MessageCapture>();
    // Every scene of the layer fails, so no image is left from which a partial result could be
    // built.
    for (const QString& scene : scenes)
        m_landsat->failing.insert(scene);
    // Only OK is pressed, so Modify runs with the images the dialog offers for the existing layer.
    qmxtest::WhenShown<LandsatDialog>([](LandsatDialog* dialog) { dialog->pbOK->click(); });
    item->Modify();
    // The same pointer means that the layer's data was not swapped. The document keys and the prop
    // count below must also be as before, so a failure leaves neither half-written rows nor a
    // missing picture.
    QCOMPARE(item->LayerData(), before);
    QCOMPARE(before->guid, guid);
    QCOMPARE(before->grid.cells, cells);
    QCOMPARE(before->sceneIds, scenes);
    QCOMPARE(m_document->Keys(QStringLiteral("index.%")).size(), keys);
    QVERIFY(!m_messages->Texts().isEmpty());
    QCOMPARE(m_renderer->GetViewProps()->GetNumberOfItems(), props);

    // With the images back, the same choice is taken over.
    m_landsat->failing.clear();
    qmxtest::WhenShown<LandsatDialog>([](LandsatDialog* dialog) { dialog->pbOK->click(); });
    item->Modify();
    // A successful Modify puts a new data object in place. The old pointer is only compared here
    // and must not be followed any more.
    QVERIFY(item->LayerData() != before);
    QCOMPARE(item->LayerData()->grid.cells, cells);
    QCOMPARE(item->LayerData()->name, QStringLiteral("Image #1"));
}

void TestXLSFolder::rowsOfAnyClassKeyRestore_data()
{
    QTest::addColumn<QString>("classKey");
    QTest::newRow("own key") << QStringLiteral("ZNDVI");
    QTest::newRow("other key") << QStringLiteral("ZRM");
    QTest::newRow("empty key") << QString();
}

void TestXLSFolder::rowsOfAnyClassKeyRestore()
{
    QFETCH(QString, classKey);
    XNDVIItem* added = AddLayer();
    QVERIFY(added);
    // Changed before the record is written, so the bytes carry each row's class key, including the
    // empty one.
    added->LayerData()->classTag = classKey;
    const QByteArray bytes = Record(added->LayerData());
    QDataStream in(bytes);
    QString key;
    in >> key;
    // The leading key is the same for every class key, and it alone decides which folder makes the
    // data. Read then goes on from the position just after it in the same stream.
    QCOMPARE(key, QStringLiteral("Landsat Image"));
    std::unique_ptr<ZObjectData> data = m_tree->CreateData(key);
    QVERIFY(data);
    data->Read(in);
    // Ownership passes to the tree here, so data must not be used afterwards.
    m_tree->AddItem(key, std::move(data));
    QCOMPARE(m_folder->childCount(), 2);
    auto* restored = dynamic_cast<XNDVIItem*>(m_folder->child(1));
    QVERIFY(restored);
    // A restored layer keeps the name from its record and does not get the next number, so both
    // children are called "Image #1".
    QCOMPARE(restored->text(0), QStringLiteral("Image #1"));
    QCOMPARE(restored->LayerData()->grid.cells, added->LayerData()->grid.cells);
}

void TestXLSFolder::propertyPaneRulesAndGroups_data()
{
    QTest::addColumn<int>("which"); // 0 a cell with values, 1 outside the list, 2 without values
    QTest::newRow("cell with values") << 0;
    QTest::newRow("cell outside the list") << 1;
    QTest::newRow("cell without values") << 2;
}

void TestXLSFolder::propertyPaneRulesAndGroups()
{
    QFETCH(int, which);
    XNDVIItem* item = AddLayer();
    QVERIFY(item);
    // A reference, so the counts zeroed below change the layer's own grid, the one the pane reads.
    NDVIGridData& g = item->LayerData()->grid;
    QVERIFY(g.nCols > 0);
    int cell = g.cells.first();
    if (which == 1) {
        cell = 0;
        // Finds the lowest cell number missing from the list: with cells 0, 1, 2 and 5 it stops at
        // 3.
        while (g.cells.contains(cell))
            ++cell;
    } else if (which == 2) {
        // Entry 0 of the count lists belongs to cells.first(), the cell shown below. Both the span
        // and the step count are cleared, because the rows of both groups must turn to "--".
        g.cellCount[0] = 0;
        g.stepCellCount[0] = 0;
    }
    auto* pane = qobject_cast<XNDVIPropertyTable*>(item->PropertyPane());
    QVERIFY(pane);
    // The pane splits the cell number by the column count: with 10 columns, cell 25 reads "5/2".
    pane->ShowCell(cell);
    QCOMPARE(pane->ValueText(XNDVIPropertyTable::ColumnRowRow),
             QStringLiteral("%1/%2").arg(cell % g.nCols).arg(cell / g.nCols));
    QVERIFY(pane->ValueText(XNDVIPropertyTable::ShadedAreaRow).endsWith(QStringLiteral(" [KM^2]")));
    const QString none = QStringLiteral("--");
    // These six rows need values, so they show "--" both for a cell outside the list and for one
    // whose counts are zero.
    for (int row : {XNDVIPropertyTable::SpanMinRow, XNDVIPropertyTable::SpanMaxRow, XNDVIPropertyTable::SpanAverageRow,
                    XNDVIPropertyTable::StepMinRow, XNDVIPropertyTable::StepMaxRow, XNDVIPropertyTable::StepAverageRow})
        QCOMPARE(pane->ValueText(row) == none, which != 0);
    // The count differs from the rows above: a listed cell without values still has a count to
    // show, and only a cell outside the list gets "--".
    QCOMPARE(pane->ValueText(XNDVIPropertyTable::SpanCountRow) == none, which == 1);
    if (which == 0) {
        const double average = g.cellSum.first() / g.cellCount.first();
        // The average is rounded to three decimals and written without trailing zeros: 0.123456
        // reads "0.123" and 0.25 stays "0.25".
        QCOMPARE(pane->ValueText(XNDVIPropertyTable::SpanAverageRow),
                 QString::number(std::round(average * 1000) / 1000, 'g', 15));
        QCOMPARE(pane->ValueText(XNDVIPropertyTable::SpanCountRow), QString::number(g.cellCount.first()));
    }
    // The time-span group closed by a click stays closed through a refill.
    pane->CellClicked(XNDVIPropertyTable::SpanHeader, 0);
    for (int row = XNDVIPropertyTable::SpanRangeRow; row <= XNDVIPropertyTable::SpanAverageRow; ++row)
        QVERIFY(pane->isRowHidden(row));
    // Refills the pane with no cell chosen, which must not open the closed group again.
    pane->ShowCell(-1);
    for (int row = XNDVIPropertyTable::SpanRangeRow; row <= XNDVIPropertyTable::SpanAverageRow; ++row)
        QVERIFY(pane->isRowHidden(row));
    QVERIFY(!pane->isRowHidden(XNDVIPropertyTable::StepCountRow));
    // The open or closed state is kept with the layer's data, here in entry 2 for the time-span
    // group. The step group must stay open meanwhile.
    QVERIFY(!item->LayerData()->paneSectionsOpen[2]);
    pane->CellClicked(XNDVIPropertyTable::SpanHeader, 0);
    QVERIFY(!pane->isRowHidden(XNDVIPropertyTable::SpanCountRow));
}

void TestXLSFolder::displayTypesAreTheTwoAverages()
{
    XNDVIItem* item = AddLayer();
    QVERIFY(item);
    auto* pane = qobject_cast<XNDVISettingTable*>(item->SettingPane());
    auto* combo = qobject_cast<XComboBox*>(pane->cellWidget(XNDVISettingTable::DisplayTypeRow, 1));
    QVERIFY(combo);
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemData(0).toInt(), 0);
    // The item data carries the display type, which is not the position in the list: the second
    // entry stands for type 2. Code that used the index would set 1 instead.
    QCOMPARE(combo->itemData(1).toInt(), 2);
    QCOMPARE(combo->itemText(1), QStringLiteral("Average (current time step)"));
    combo->setCurrentIndex(1);
    QCOMPARE(item->LayerData()->displayType, 2);
    // The new type must also switch the classes in use to those of the time step.
    QCOMPARE(item->LayerData()->CurrentClassification(), &item->LayerData()->stepClasses);
}

void TestXLSFolder::demoLayerShowsItsClassColours()
{
    XNDVIItem* item = AddLayer();
    QVERIFY(item);
    ZNDVI* data = item->LayerData();
    // Full opacity keeps the black background from mixing into the class colours compared below.
    data->opacity = 100;
    item->Rebuild(false);
    const QImage image = Rendered();
    QVERIFY(image.save(qmxtest::TestOutputDir() + QStringLiteral("/landsat-demo-layer.png")));

    // Cells in view with a value: the pixel at the cell's centre has the
    // colour of the cell's class.
    const NDVIGridData& g = data->grid;
    const ClassificationParameters* classes = data->CurrentClassification();
    QVERIFY(classes);
    const QList<double> breaks = classes->Classes.keys();
    int checked = 0;
    // Spreads the samples over the list and stops after five checked cells. With 70 cells the step
    // is 10; with fewer than 14 it is 1.
    for (int i = 0; i < g.cells.size() && checked < 5; i += qMax(1, int(g.cells.size() / 7))) {
        if (g.cellCount.value(i) <= 0)
            continue;
        // The average is safe to form here because cells with a count of zero were skipped above.
        // A negative class means that the cell is not drawn in a class colour.
        const int cls = ZNDVI::ClassOf(g.cellSum.at(i) / g.cellCount.at(i), breaks, classes->ClassVisible);
        if (cls < 0)
            continue;
        const int col = g.cells.at(i) % g.nCols, row = g.cells.at(i) / g.nCols;
        ZPoint2D a, b;
        // The nodes at two opposite corners of the cell; halfway between them lies its centre.
        QVERIFY(data->GridNodeToMap(col, row, &a));
        QVERIFY(data->GridNodeToMap(col + 1, row + 1, &b));
        // The projection uses the camera that drew the picture, so the point matches the image.
        // Display y counts from the bottom, hence the 399 - y.
        m_renderer->SetWorldPoint((a.x + b.x) / 2, (a.y + b.y) / 2, -20.0 * data->Layer, 1);
        m_renderer->WorldToDisplay();
        const double* d = m_renderer->GetDisplayPoint();
        const int x = int(d[0]), y = 399 - int(d[1]);
        // Keeps the probes three pixels away within the image: x = 4 reaches down to 1 and x = 395
        // up to 398.
        if (x < 4 || y < 4 || x > 395 || y > 395)
            continue;
        // A cell on the layer's edge blends with the background.
        bool inside = true;
        for (int dx : {-3, 3})
            for (int dy : {-3, 3})
                inside = inside && QColor(image.pixel(x + dx, y + dy)).value() > 8;
        if (!inside)
            continue;
        double rgba[4];
        item->LayerVisual()->LookupTable()->GetTableValue(cls, rgba);
        const QColor want = QColor::fromRgbF(rgba[0], rgba[1], rgba[2]);
        const QColor seen(image.pixel(x, y));
        // The class shows in the hue; shading may darken the cell evenly.
        const int hueGap = qAbs(seen.hsvHue() - want.hsvHue());
        // Hue is a circle, so the shorter way round counts: 358 against 2 gives a gap of 356,
        // which is 4 the other way and passes. The minimum brightness rules out a background
        // pixel.
        QVERIFY2(seen.value() > 40 && qMin(hueGap, 360 - hueGap) <= 6,
                 qPrintable(QStringLiteral("cell %1 at %2,%3: %4 instead of %5")
                                .arg(g.cells.at(i)).arg(x).arg(y).arg(seen.name(), want.name())));
        ++checked;
    }
    // The loop skips cells for many reasons, and without this check the test would pass even if it
    // had skipped them all.
    QVERIFY2(checked > 0, "no cell of the demo layer lies in view");
}

QImage TestXLSFolder::Rendered()
{
    m_renderer->SetBackground(0, 0, 0);
    // Layers are added after init has set the clipping range, so it is fitted again to the props
    // now present; otherwise they could be cut off.
    m_renderer->ResetCameraClippingRange();
    m_window->Render();
    vtkNew<vtkUnsignedCharArray> pixels;
    // The corners are tied to the 400 by 400 window set in init. The pixel rows arrive bottom
    // first and are flipped while copying.
    m_window->GetPixelData(0, 0, 399, 399, 1, pixels);
    QImage image(400, 400, QImage::Format_RGB888);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) {
            const unsigned char* p = pixels->GetPointer(3 * (y * 400 + x));
            image.setPixel(x, 399 - y, qRgb(p[0], p[1], p[2]));
        }
    return image;
}

// A layer read back from its document record while the view is elsewhere,
// as a reopened document makes it, draws the same cells at the same places
// as the layer it was saved from once the view is over it and the map
// rebuilds its layers.
void TestXLSFolder::restoredLayerDrawsWhereTheAddedOneDid()
{
    XNDVIItem* added = AddLayer();
    QVERIFY(added);
    added->LayerData()->opacity = 100;
    added->Rebuild(false);
    const QImage before = Rendered();
    const QByteArray bytes = Record(added->LayerData());
    // The added layer is switched off and the renderer emptied, so whatever the second picture
    // shows comes from the restored layer.
    added->SetChecked(false, true);
    m_renderer->RemoveAllViewProps();
    // The view 200 km east of the scene while the document is read.
    vtkCamera* camera = m_renderer->GetActiveCamera();
    double focal[3], position[3];
    camera->GetFocalPoint(focal);
    camera->GetPosition(position);
    // Focal point and position move by the same amount, so the camera still looks straight down.
    camera->SetFocalPoint(focal[0] + 2e5, focal[1], focal[2]);
    camera->SetPosition(position[0] + 2e5, position[1], position[2]);
    QDataStream in(bytes);
    QString key;
    in >> key;
    std::unique_ptr<ZObjectData> data = m_tree->CreateData(key);
    QVERIFY(data);
    data->Read(in);
    m_tree->AddItem(key, std::move(data));
    auto* restored = dynamic_cast<XNDVIItem*>(m_folder->child(1));
    QVERIFY(restored);
    QCOMPARE(restored->LayerData()->grid.utmZone, added->LayerData()->grid.utmZone);
    restored->SetChecked(true, true);
    // The camera goes back before Rebuild, so the rebuild works with the view over the scene and
    // not with the one used while reading.
    camera->SetFocalPoint(focal);
    camera->SetPosition(position);
    restored->Rebuild(false);
    const QImage after = Rendered();
    QVERIFY(after.save(qmxtest::TestOutputDir() + QStringLiteral("/landsat-restored-layer.png")));
    // Every fourth pixel each way gives 10000 samples. drawn counts those lit in the first
    // picture, same those lit in both; colours are not compared, and pixels lit only in the second
    // picture are not counted.
    int drawn = 0, same = 0;
    for (int y = 0; y < 400; y += 4)
        for (int x = 0; x < 400; x += 4) {
            const bool was = QColor(before.pixel(x, y)).value() > 8;
            drawn += was ? 1 : 0;
            same += was && QColor(after.pixel(x, y)).value() > 8 ? 1 : 0;
        }
    // An almost empty first picture would make the comparison below meaningless.
    QVERIFY2(drawn > 100, qPrintable(QString::number(drawn)));
    // More than nine tenths must match, which leaves room for differences along edges: of 5000 lit
    // samples at least 4501 have to be lit again.
    QVERIFY2(same > drawn * 9 / 10, qPrintable(QStringLiteral("%1 of %2").arg(same).arg(drawn)));
}

QMX_TEST_MAIN(TestXLSFolder)
#include "tst_xlsfolder.moc"
