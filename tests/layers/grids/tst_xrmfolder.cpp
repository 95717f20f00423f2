// The "Gridded Map" folder and its maps against the local data service:
// numbered names, the unsaved document, the folder menu, restoring document
// rows by class key and project, time steps from the View menu, removal and
// the zoom scale.

#include "qmxtest.h"
#include "qmxserviceuser.h"
#include "gridsfixture.h"

#include "layers/grids/rastermapdialog.h"
#include "layers/grids/vrm.h"
#include "layers/grids/xrmfolder.h"
#include "layers/grids/xrgitem.h"
#include "layers/grids/xrmitem.h"
#include "layers/grids/zrg.h"
#include "layers/grids/zrm.h"
#include "tree/xobjectlist.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkRendererCollection.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

using namespace gridstest;

namespace {
const QString kPrecipitation = QStringLiteral("Sacramento Valley PRISM precipitation");

// The id is also the key under which init stores the record, and DataTypeID is the text form of
// the data type key 603 that init adds. AggregateSum is 1, so sums apply to the maps made from it.
GridTypeRecord Type(int id, const QString& name)
{
    GridTypeRecord r;
    r.GridTypeID = id;
    r.Name = name;
    r.DataTypeID = QStringLiteral("603");
    r.AggregateSum = 1;
    return r;
}

// Gives the bytes a document row would hold for the map. Write puts the class key first, which is
// why ReadRow can take a QString off the stream before it hands the rest to Read.
QByteArray Record(ZRM* data)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    data->Write(out);
    return bytes;
}

// As the document reader gives a row to the tree.
void ReadRow(XObjectList& tree, const QByteArray& bytes)
{
    QDataStream in(bytes);
    QString key;
    in >> key;
    // The stream now stands just behind the key. An unknown key must still yield a data object
    // here, since the row "unknown key" expects no failure, only that no item appears. A failing
    // QVERIFY leaves ReadRow alone: the calling test goes on, already marked as failed.
    std::unique_ptr<ZObjectData> data = tree.CreateData(key);
    QVERIFY(data);
    data->Read(in);
    // Reading past the end would set the stream's status, so this catches a Read that asks for
    // more than Write put there.
    QCOMPARE(in.status(), QDataStream::Ok);
    // The tree takes over the data object, and whether the row becomes an item is settled behind
    // this call.
    tree.AddItem(key, std::move(data));
}
} // namespace

// QtTest runs initTestCase once and init and cleanup around each data row. The service, the
// client, the renderer and the window therefore last for the whole run, while user, document,
// state, map and tree are new for each row.
class TestXRMFolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void namesCountFromOne();
    void unsavedDocumentGoesThroughSaveAs_data();
    void unsavedDocumentGoesThroughSaveAs();
    void folderMenu_data();
    void folderMenu();
    void restoreByClassKeyAndProject_data();
    void restoreByClassKeyAndProject();
    void timeStepsFollowDateChanged_data();
    void timeStepsFollowDateChanged();
    void removalDropsCachedSteps();
    void folderStateKeptInTheState_data();
    void folderStateKeptInTheState();
    void importAddsGridFromFile_data();
    void importAddsGridFromFile();
    void zoomScale_data();
    void zoomScale();

private:
    XRMItem* AddMap();

    std::unique_ptr<qmxtest::DataService> m_server;
    // Passed as a raw pointer to each ServiceUser, so it has to outlive them: cleanup drops the
    // user, and only cleanupTestCase drops the client.
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<Document> m_document;
    std::unique_ptr<State> m_state;
    std::unique_ptr<ProjectMap> m_map;
    std::unique_ptr<qmxtest::MessageCapture> m_messages;
    std::unique_ptr<XObjectList> m_tree;
    // Not owned: the folder belongs to m_tree, so cleanup clears this pointer before the tree
    // goes.
    XRMFolder* m_folder = nullptr;
    vtkNew<vtkRenderer> m_renderer;
    vtkNew<vtkRenderWindow> m_window;
};

void TestXRMFolder::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    m_server = std::make_unique<qmxtest::DataService>();
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    // Has to happen before init builds the first tree, because init expects to find an XRMFolder
    // in the tree's row for raster maps.
    XRMFolder::Register();
}

void TestXRMFolder::cleanupTestCase()
{
    // Puts null in the place of what initTestCase registered under this name. After that the
    // client goes before the service it talks to.
    XObjectList::RegisterFolder(QStringLiteral("XRMFolder"), nullptr);
    m_client.reset();
    // QtTest calls this function even when initTestCase stopped early, and then no service object
    // exists.
    if (m_server)
        m_server->Stop();
}

void TestXRMFolder::init()
{
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), 2);
    m_document = std::make_unique<Document>();
    m_state = std::make_unique<State>();
    // The key matches the DataTypeID "603" of the records below. The grid type 603 added after it
    // lives in another map, so the equal numbers do not clash.
    m_state->dataTypes.insert(603, QStringLiteral("Monthly gridded data"));
    m_state->gridTypes.insert(601, Type(601, kPrecipitation));
    m_state->gridTypes.insert(603, Type(603, QStringLiteral("Sacramento Valley reference evapotranspiration")));
    m_map = std::make_unique<ProjectMap>();
    // A view over the demo valley, as the canvas would publish it.
    m_window->SetOffScreenRendering(1);
    m_window->SetSize(400, 400);
    // The window outlives the single test, so the renderer is added on the first call only.
    if (m_window->GetRenderers()->GetNumberOfItems() == 0)
        m_window->AddRenderer(m_renderer);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    m_map->CurrentProjectExtent(x0, y0, x1, y1);
    vtkCamera* camera = m_renderer->GetActiveCamera();
    camera->ParallelProjectionOn();
    camera->SetFocalPoint((x0 + x1) / 2, (y0 + y1) / 2, 0);
    camera->SetPosition((x0 + x1) / 2, (y0 + y1) / 2, 1e6);
    camera->SetViewUp(0, 1, 0);
    // The parallel scale is half the height of the view in map units. With 0.6 of the extent's
    // height the view is 1.2 times as high as the project, which leaves a tenth of that height
    // free above and below.
    camera->SetParallelScale((y1 - y0) * 0.6);
    m_renderer->ResetCameraClippingRange();
    m_map->renderer = m_renderer;
    m_messages = std::make_unique<qmxtest::MessageCapture>();
    // Built last, when document, state, map and message capture are in place. cleanup takes
    // everything down in the reverse order, so the items go while those objects still exist.
    m_tree = std::make_unique<XObjectList>();
    m_folder = qobject_cast<XRMFolder*>(m_tree->Folder(XObjectList::RMFolderRow));
    QVERIFY(m_folder);
}

void TestXRMFolder::cleanup()
{
    // A handler armed by a test that never got its dialog must not answer a dialog of the next
    // test.
    qmxtest::DisarmWhenShown();
    m_folder = nullptr;
    m_tree.reset();
    m_messages.reset();
    // The renderer is shared by all tests. Props left behind would let the check for drawn props
    // in namesCountFromOne pass without anything being drawn.
    m_renderer->RemoveAllViewProps();
    m_map.reset();
    m_state.reset();
    m_document.reset();
    m_user.reset();
}

// Adds a map of type 601 the way a user does. AddXItem waits in its dialog, so the handler that
// fills in and accepts the dialog must be armed before the call. The result is null when no map
// was added.
XRMItem* TestXRMFolder::AddMap()
{
    qmxtest::WhenShown<RasterMapDialog>([](RasterMapDialog* dialog) {
        // Looks the type up by its id, so the order of the entries does not matter. If 601 were
        // missing, findData would give -1 and the selection would be cleared.
        dialog->cbGridType->setCurrentIndex(dialog->cbGridType->findData(601));
        dialog->pbOK->click();
    });
    m_folder->AddXItem();
    return m_folder->LastAdded();
}

void TestXRMFolder::namesCountFromOne()
{
    XRMItem* first = AddMap();
    QVERIFY(first);
    QCOMPARE(first->text(0), kPrecipitation + QStringLiteral(" #1"));
    QCOMPARE(first->GridData()->gridTypeId, 601);
    QCOMPARE(first->checkState(0), Qt::Checked);
    QVERIFY(first->GridVisual()->CellPolygons());
    QVERIFY(m_renderer->GetViewProps()->GetNumberOfItems() > 0);
    XRMItem* second = AddMap();
    QVERIFY(second);
    QCOMPARE(second->text(0), kPrecipitation + QStringLiteral(" #2"));
    // Renaming the first map frees " #1" while " #2" stays in use. The third map then gets " #1",
    // so the number is neither the count of maps plus one nor the highest number plus one, which
    // would both give 3.
    first->setText(0, QStringLiteral("Winter rain"));
    XRMItem* third = AddMap();
    QVERIFY(third);
    QCOMPARE(third->text(0), kPrecipitation + QStringLiteral(" #1"));
    QCOMPARE(m_folder->childCount(), 3);
    QVERIFY(m_messages->Texts().isEmpty());
}

void TestXRMFolder::unsavedDocumentGoesThroughSaveAs_data()
{
    QTest::addColumn<bool>("saveGivesFile");
    QTest::newRow("saved as") << true;
    QTest::newRow("save cancelled") << false;
}

void TestXRMFolder::unsavedDocumentGoesThroughSaveAs()
{
    QFETCH(bool, saveGivesFile);
    const QString path = m_document->documentPath;
    m_document->documentPath = QStringLiteral("untitled");
    // Stands in for the Save As dialog: a successful save gives the document its real path back, a
    // cancelled one leaves it "untitled".
    m_state->saveAs = [&] {
        if (saveGivesFile)
            m_document->documentPath = path;
    };
    // After a cancelled save no map dialog opens, so AddMap would leave its handler armed. That
    // case calls AddXItem directly and then reads LastAdded, which must be null.
    XRMItem* item = saveGivesFile ? AddMap() : (m_folder->AddXItem(), m_folder->LastAdded());
    QCOMPARE(m_state->saveAsCalls, 1);
    QCOMPARE(m_messages->Texts(),
             QStringList{QStringLiteral("Please save the current file before adding a raster map")});
    QCOMPARE(item != nullptr, saveGivesFile);
    QCOMPARE(m_folder->childCount(), saveGivesFile ? 1 : 0);
}

void TestXRMFolder::folderMenu_data()
{
    QTest::addColumn<bool>("gridTypes");
    QTest::addColumn<bool>("withMap");
    QTest::addColumn<QStringList>("entries");
    const QString add = QStringLiteral("Add..."), import = QStringLiteral("Import...");
    QTest::newRow("project grid types") << true << false << QStringList{add, import};
    // Without grid types nothing can be added from the service, but a file can still be imported.
    QTest::newRow("no grid types") << false << false << QStringList{import};
    QTest::newRow("with a map") << true << true
                                << QStringList{add, import, QStringLiteral("Show All Items"),
                                               QStringLiteral("Hide All Items"), QStringLiteral("Remove All Items")};
}

void TestXRMFolder::folderMenu()
{
    QFETCH(bool, gridTypes);
    QFETCH(bool, withMap);
    QFETCH(QStringList, entries);
    if (withMap)
        QVERIFY(AddMap());
    // Comes after AddMap, which needs type 601 in the dialog's list.
    if (!gridTypes)
        m_state->gridTypes.clear();
    std::unique_ptr<QMenu> menu(m_folder->MakeContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions()) {
        // Separators carry no text, so their number and place are left untested.
        if (!action->isSeparator())
            texts << action->text();
    }
    QCOMPARE(texts, entries);
}

void TestXRMFolder::restoreByClassKeyAndProject_data()
{
    QTest::addColumn<QString>("classKey");
    QTest::addColumn<bool>("typeInProject");
    QTest::addColumn<bool>("typesRead");
    QTest::addColumn<int>("restored");
    QTest::addColumn<int>("messages");
    QTest::newRow("gridded map") << QStringLiteral("ZRM") << true << true << 2 << 0;
    QTest::newRow("empty key") << QString() << true << true << 2 << 0;
    QTest::newRow("unknown key") << QStringLiteral("ZSomethingElse") << true << true << 0 << 0;
    // The type list was read and lacks 601, so the type is known to be gone and the rows are
    // dropped without a message.
    QTest::newRow("type left the project") << QStringLiteral("ZRM") << false << true << 0 << 0;
    // Here the list was not read, so the missing type proves nothing: both maps come back, with
    // one message for the two rows.
    QTest::newRow("type list unread") << QStringLiteral("ZRM") << false << false << 2 << 1;
}

void TestXRMFolder::restoreByClassKeyAndProject()
{
    QFETCH(QString, classKey);
    QFETCH(bool, typeInProject);
    QFETCH(bool, typesRead);
    QFETCH(int, restored);
    QFETCH(int, messages);
    XRMItem* item = AddMap();
    QVERIFY(item);
    item->GridData()->classTag = classKey;
    // Bytes and name are copied before DeleteAllChildren, which takes the item and its data with
    // it.
    const QByteArray bytes = Record(item->GridData());
    const QString name = item->GridData()->name;
    m_folder->DeleteAllChildren();
    QCOMPARE(m_folder->childCount(), 0);
    if (!typeInProject)
        m_state->gridTypes.remove(601);
    m_state->typesRead = typesRead;
    // Two rows: an unread type list is told once.
    ReadRow(*m_tree, bytes);
    ReadRow(*m_tree, bytes);
    QCOMPARE(m_folder->childCount(), restored);
    QCOMPARE(m_messages->Texts().size(), messages);
    if (restored > 0) {
        auto* back = dynamic_cast<XRMItem*>(m_folder->child(0));
        QVERIFY(back && back->IsValid());
        QCOMPARE(back->text(0), name);
        QCOMPARE(back->GridData()->gridTypeId, 601);
        QVERIFY(back->GridVisual()->CellPolygons());
    }
}

void TestXRMFolder::timeStepsFollowDateChanged_data()
{
    QTest::addColumn<int>("displayType");
    QTest::addColumn<bool>("rebuilt");
    QTest::newRow("average of the span") << 0 << false;
    QTest::newRow("average of the step") << 2 << true;
    QTest::newRow("sum of the step") << 3 << true;
}

void TestXRMFolder::timeStepsFollowDateChanged()
{
    QFETCH(int, displayType);
    QFETCH(bool, rebuilt);
    XRMItem* item = AddMap();
    QVERIFY(item);
    ZRM* rm = item->GridData();
    rm->displayType = displayType;
    // Classes wide enough for any month of the demo grid.
    for (ClassificationParameters* classes : {&rm->averageStepClasses, &rm->sumStepClasses}) {
        // A linear scale lets the range begin at 0. Classify comes last because it builds the
        // classes from the values set just before it.
        classes->UseLogScale = false;
        classes->MinValue = 0;
        classes->MaxValue = 5000;
        classes->Classify();
    }
    item->Rebuild(false);
    // Sent by hand in place of the View menu. January gives the polygons and the volume that July
    // is compared with, and the volume is copied because the next signal overwrites it.
    emit m_state->dates.DateChanged(QDate(2022, 1, 1), QDate(2022, 1, 31));
    // Held, so that a rebuilt set cannot take the address of a freed one.
    const vtkSmartPointer<vtkPolyData> before = item->GridVisual()->CellPolygons();
    const double januaryVolume = rm->stepVolume;
    QVERIFY(before);
    emit m_state->dates.DateChanged(QDate(2022, 7, 1), QDate(2022, 7, 31));
    QCOMPARE(rm->periodStepCount, 1);
    // An average over the entire span does not depend on the step shown, so its polygons are kept.
    // Types 2 and 3 show the step itself and must be drawn anew.
    QCOMPARE(item->GridVisual()->CellPolygons() != before, rebuilt);
    // Dry summers: the step's volume follows the month either way.
    QVERIFY2(rm->stepVolume < januaryVolume,
             qPrintable(QStringLiteral("%1 after %2").arg(rm->stepVolume).arg(januaryVolume)));
    QCOMPARE(m_folder->CountTimeStepItems(), rebuilt ? 1 : 0);
}

void TestXRMFolder::removalDropsCachedSteps()
{
    XRMItem* item = AddMap();
    QVERIFY(item);
    // Matches this map's steps only, since its guid is part of the key. Built before OnRemove,
    // after which the item may not be used.
    const QString like = QStringLiteral("raster.%1%").arg(item->GridData()->guid);
    // The dialog's last year of data: January to November 2022.
    QCOMPARE(m_document->Keys(like).size(), 11);
    item->OnRemove();
    QCOMPARE(m_document->Keys(like), QStringList());
}

void TestXRMFolder::folderStateKeptInTheState_data()
{
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<bool>("checked");
    QTest::newRow("expanded and shown") << true << true;
    QTest::newRow("collapsed and hidden") << false << false;
}

// The folder's states live in the application state, which documents save:
// a document read restores them, and the user's changes go back there.
void TestXRMFolder::folderStateKeptInTheState()
{
    QFETCH(bool, expanded);
    QFETCH(bool, checked);
    // FolderChecked gives a reference, so this writes to the state. Starting from false makes the
    // change by AddMap visible.
    m_state->FolderChecked() = false;
    XRMItem* item = AddMap();
    QVERIFY(item);
    // Adding the map checked the folder, and the state knows it.
    QVERIFY(m_state->FolderChecked());
    m_state->FolderExpanded() = expanded;
    m_state->FolderChecked() = checked;
    m_folder->RestoreState();
    QCOMPARE(m_folder->isExpanded(), expanded);
    QCOMPARE(m_folder->IsChecked(), checked);
    QCOMPARE(item->AllAncestorsChecked(), checked);
    // Now the other way round, from the folder to the state. Each value is flipped, so the state
    // cannot already hold what is expected.
    m_folder->SetVisible(!checked);
    QCOMPARE(m_state->FolderChecked(), !checked);
    m_folder->setExpanded(!expanded);
    QCOMPARE(m_state->FolderExpanded(), !expanded);
}

void TestXRMFolder::importAddsGridFromFile_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("added");
    QTest::newRow("a grid of two cells") << QByteArray("ncols 2\nnrows 1\nxllcorner -122\nyllcorner 38.8\ncellsize "
                                                       "20000\nmatrix\ndate 1/2/2020\n1 2\n")
                                         << true;
    // This text has no corner lines and only one value for its two columns. The test does not tell
    // which of these gets it refused.
    QTest::newRow("a refused file") << QByteArray("ncols 2\nnrows 1\ncellsize 500\nmatrix\ndate 1/2/2020\n1\n")
                                    << false;
}

void TestXRMFolder::importAddsGridFromFile()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, added);
    QTemporaryDir dir;
    m_state->openFile = dir.filePath(QStringLiteral("model.grid"));
    QFile file(m_state->openFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    m_folder->ImportXItem();
    // An imported grid must be an XRGItem. The cast gives null for a plain map as well as for no
    // item at all.
    auto* item = qobject_cast<XRGItem*>(m_folder->LastAdded());
    QCOMPARE(item != nullptr, added);
    QCOMPARE(m_folder->childCount(), added ? 1 : 0);
    // The file holds one date, so a successful import caches a single step.
    QCOMPARE(m_document->Keys(QStringLiteral("raster.%")).size(), added ? 1 : 0);
    if (!added) {
        QCOMPARE(m_messages->Texts().size(), 1);
        return;
    }
    // Named after the file, without a number; drawn and checked.
    QCOMPARE(item->text(0), QStringLiteral("model.grid"));
    QCOMPARE(item->GridData()->gridTypeId, -1);
    QCOMPARE(item->checkState(0), Qt::Checked);
    QVERIFY(item->GridVisual()->CellPolygons());
}

void TestXRMFolder::zoomScale_data()
{
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<double>("fx");
    QTest::addColumn<double>("fy");
    QTest::addColumn<double>("scale");
    // The larger of w / fx and h / fy counts: 8000 / 2 = 4000 against 3000 / 1 = 3000. The tall
    // grid gives 400 against 3000, and the small grid gives 100 both ways and is raised to 1000.
    QTest::newRow("large grid") << 8000.0 << 3000.0 << 2.0 << 1.0 << 4000.0;
    QTest::newRow("tall grid") << 800.0 << 3000.0 << 2.0 << 1.0 << 3000.0;
    QTest::newRow("small grid") << 200.0 << 100.0 << 2.0 << 1.0 << 1000.0;
    // With fx at 0 there is nothing to divide by, and the result is a fixed 500, not 3000 / 2 =
    // 1500 and not the lower limit of 1000.
    QTest::newRow("no view scale") << 8000.0 << 3000.0 << 0.0 << 2.0 << 500.0;
}

void TestXRMFolder::zoomScale()
{
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(double, fx);
    QFETCH(double, fy);
    QFETCH(double, scale);
    QCOMPARE(XRMItem::ZoomScale(w, h, fx, fy), scale);
}

QTEST_MAIN(TestXRMFolder)
#include "tst_xrmfolder.moc"
