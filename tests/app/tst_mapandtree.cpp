// The program's own map, tree and well states, built as the program's start
// builds them (main window, application state, MapAndTree) on the local data
// service with the demo project: what a user sees and does with wells on the
// map, from one session to the next.
#include "app/gappdata.h"
#include "app/mainform.h"
#include "app/mapandtree.h"
#include "app/programshell.h"
#include "app/startup.h"
#include "app/userdata.h"
#include "app/viewmenu.h"
#include "app/xfilemenu.h"
#include "data/xmessagesink.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "layers/wells/vstation.h"
#include "layers/wells/xstationfolder.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/zstationdata.h"
#include "map/vlogo.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "qmxtest.h"
#include "softwaremap.h"
#include "service/dataserviceclient.h"
#include "service/retrievercontext.h"
#include "service/xservicecontext.h"
#include "tree/xobjectlist.h"
#include "tree/xpropertydockwindow.h"
#include "tree/xtreestate.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QMenu>
#include <QMessageBox>
#include <QAbstractButton>
#include <QSettings>
#include <QTableWidget>

#include <QVTKOpenGLNativeWidget.h>
#include <vtkCamera.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace {
QStringList Rows(const QString& database, const QString& sql)
{
    QStringList rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return rows;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

bool IsBackground(const QColor& colour)
{
    const int r = int(XCanvas3D::kBackground[0] * 255.0 + 0.5);
    const int g = int(XCanvas3D::kBackground[1] * 255.0 + 0.5);
    const int b = int(XCanvas3D::kBackground[2] * 255.0 + 0.5);
    return qAbs(colour.red() - r) <= 2 && qAbs(colour.green() - g) <= 2 && qAbs(colour.blue() - b) <= 2;
}

// The program as its start builds it after the sign-in: the application
// state of the signed-in demo user, the main window with its status widgets,
// the map and the tree, shown.
struct Program
{
    explicit Program(const QString& database)
    {
        GAppData::StartupValues startup;
        startup.versionMajor = 5;
        startup.versionMinor = 4;
        qmxtest::DrawMapsWithoutMultisampling();
        app = std::make_unique<GAppData>(startup);
        app->service.stringValue = [](const QString& sql) { return XUtility::GetStringValue(sql); };
        UserData* user = app->userData;
        user->userID = 2;
        user->userName = QStringLiteral("demo");
        user->password = QStringLiteral("quillmere-demo");
        user->databaseID = user->defaultDatabaseID = 1;
        user->projectID = user->defaultProjectID = 1;
        for (const QString& role : Rows(database, QStringLiteral("select UserRoleID from UserInRole where UserID = 2")))
            user->roleIDs << role.toInt();
        user->organizationID =
            Rows(database, QStringLiteral("select OrganizationID from [User] where UserID = 2")).value(0).toInt();
        app->databaseName = "Quillmere";
        // Zoom to Project flies there in two steps rather than the preference's
        // default 80: each step is a software-rendered frame of the full-screen
        // map and a pause, and these tests look at where the fly ends (the
        // steps between are the canvas motion's own tests).
        app->zoomProjectValue = 2;
        // The window, map, tree and status widgets as the program's start
        // builds them; messages go to the test's log rather than to boxes
        // nobody answers.
        shell = std::make_unique<ProgramShell>(app.get());
        XMessageSink::SetHandler(nullptr);
        window = shell->Window();
        mapAndTree = shell->MapTree();
        // As a maximised window shows the map, at the tests' size
        // (softwaremap.h): the project's extent near enough for well symbols.
        window->resize(qmxtest::MapWindowSize());
        // As the program's start lets the shown window settle.
        exposed = QTest::qWaitForWindowExposed(window);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~Program()
    {
        // In the program's order: the window (with canvas and tree) first.
        shell.reset();
        XMessageSink::SetHandler(nullptr);
        app.reset();
    }
    // Start-up without a document.
    void StartWithoutDocument() { shell->OpenStartDocument(QString()); }

    XCanvas3D* Canvas() const { return mapAndTree->Canvas(); }
    XStationFolder* Wells() const
    {
        return qobject_cast<XStationFolder*>(XTreeState::Current().tree->Folder(XObjectList::StationFolderRow));
    }
    // The collection made by the folder's Add command for the given wells.
    XStationItem* Import(const QStringList& ids)
    {
        auto previous = XStationFolder::ImportDialogHook();
        XStationFolder::ImportDialogHook() = [ids](ZStationData*, QStringList* chosen) {
            *chosen = ids;
            return true;
        };
        Wells()->AddXItem();
        XStationFolder::ImportDialogHook() = previous;
        const QList<XStationItem*> collections = Wells()->Collections();
        return collections.isEmpty() ? nullptr : collections.last();
    }
    // Where a map point shows in the canvas's picture (top-left origin).
    QPoint Pixel(double x, double y) const
    {
        vtkRenderer* renderer = Canvas()->GetRenderer();
        renderer->SetWorldPoint(x, y, 0.0, 1.0);
        renderer->WorldToDisplay();
        double display[3];
        renderer->GetDisplayPoint(display);
        const int height = Canvas()->GetVtkWidget()->height();
        return QPoint(int(display[0] + 0.5), height - 1 - int(display[1] + 0.5));
    }
    // The picture the user sees now, after the pending paints.
    QImage Picture(const QString& name)
    {
        QCoreApplication::processEvents();
        const QImage image = Canvas()->GetVtkWidget()->grabFramebuffer();
        window->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/mapandtree-") + name + QStringLiteral(".png"));
        return image;
    }

    std::unique_ptr<GAppData> app;
    std::unique_ptr<ProgramShell> shell;
    Mainform* window = nullptr;
    MapAndTree* mapAndTree = nullptr;
    bool exposed = false;
};
} // namespace

class TestMapAndTree : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void startWithoutDocumentShowsTheProject();
    void wellsAreDrawnWithoutAWheelStep_data();
    void wellsAreDrawnWithoutAWheelStep();
    void clickPicksAndHoverLabelsTheWell_data();
    void clickPicksAndHoverLabelsTheWell();
    void savedDocumentOpensWithAllItsWellsInTheNextSession();
    void openingAndClearingResetTheMap();
    void untouchedDocumentDoesNotAskToSave();
    void exitSavesTheWindowAndEndsCleanly();

private:
    // Accessible wells of the demo with a known position, the first n by id.
    QStringList SomeWells(int n);

    qmxtest::DataService m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::function<XServiceContext()> m_previous;
    QTemporaryDir m_dir;
};

void TestMapAndTree::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    QVERIFY2(m_server.Start(), qPrintable(m_server.Output()));
    m_client = std::make_unique<DataServiceClient>(m_server.Endpoint());
    DataServiceClient* client = m_client.get();
    m_previous = XServiceContext::SetProvider([client] {
        XServiceContext context = XServiceContext::Defaults();
        context.client = client;
        context.retry.wait = [](qint64) {};
        return context;
    });
    RetrieverContext::SetProvider([] {
        RetrieverContext context = RetrieverContext::Defaults();
        context.wait = [](qint64) {};
        return context;
    });
}

void TestMapAndTree::cleanupTestCase()
{
    RetrieverContext::SetProvider(nullptr);
    XServiceContext::SetProvider(m_previous);
    m_client.reset();
    m_server.Stop();
}

void TestMapAndTree::cleanup()
{
    QFile::remove(XSettings::FilePath());
}

QStringList TestMapAndTree::SomeWells(int n)
{
    // Public wells (access mode 1) of the first county, which every user sees.
    return Rows(m_server.DatabasePath(),
                QStringLiteral("select w.WellID from Well w join WellSite ws on ws.WellSiteID = w.WellSiteID "
                               "where ws.AccessModeID = 1 order by w.WellID limit %1")
                    .arg(n));
}

void TestMapAndTree::startWithoutDocumentShowsTheProject()
{
    Program program(m_server.DatabasePath());
    program.StartWithoutDocument();
    // A copy: a project switch loads the list again.
    QVERIFY(program.app->m_DBProject.GetProject(1));
    const ZProject projectRecord = *program.app->m_DBProject.GetProject(1);
    const ZProject* project = &projectRecord;
    QVERIFY(!project->Name.isEmpty());
    QCOMPARE(program.window->windowTitle(),
             QStringLiteral("Quillmere Explorer - [Quillmere] - [%1] - [untitled]").arg(project->Name));
    QVERIFY(program.window->timePeriodCombo->count() > 0);
    QVERIFY(program.Canvas()->GetLogo());
    QVERIFY(program.Canvas()->GetScaleBar());
    // The camera looks at the project, not at longitude/latitude 0/0.
    double focal[3];
    program.Canvas()->GetCamera()->GetFocalPoint(focal);
    QVERIFY2(focal[0] >= project->xmin && focal[0] <= project->xmax && focal[1] >= project->ymin
                 && focal[1] <= project->ymax,
             qPrintable(QStringLiteral("focal point %1, %2").arg(focal[0]).arg(focal[1])));
    program.Picture(QStringLiteral("default-view"));

    // Zoom to Project and File -> New go there again from anywhere.
    const std::function<void()> commands[] = {
        [&] { program.window->ViewMenuObject()->zoomToProjectAction->trigger(); },
        [&] {
            program.app->documentModified = false;
            program.window->fileMenu()->fileNew();
        }};
    for (const std::function<void()>& command : commands) {
        program.Canvas()->SetView(0.0, 0.0, 1.0e6);
        command();
        program.Canvas()->GetCamera()->GetFocalPoint(focal);
        QVERIFY(focal[0] >= project->xmin && focal[0] <= project->xmax);
        QVERIFY(focal[1] >= project->ymin && focal[1] <= project->ymax);
    }
    QVERIFY(program.Canvas()->GetLogo());
    QCOMPARE(program.window->windowTitle(),
             QStringLiteral("Quillmere Explorer - [Quillmere] - [%1] - [untitled]").arg(project->Name));
}

void TestMapAndTree::wellsAreDrawnWithoutAWheelStep_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("import") << "import";
    QTest::newRow("zoom to project") << "project";
    // From the whole country, where wells are too small to draw.
    QTest::newRow("zoom to all wells from the USA") << "all wells";
    QTest::newRow("made visible") << "visible";
}

void TestMapAndTree::wellsAreDrawnWithoutAWheelStep()
{
    QFETCH(QString, step);
    Program program(m_server.DatabasePath());
    program.StartWithoutDocument();
    const QStringList ids = SomeWells(40);
    QCOMPARE(ids.size(), 40);
    XStationItem* item = program.Import(ids);
    QVERIFY(item);
    ZStationData* data = item->StationData();
    QCOMPARE(data->wellIdList.size(), 40);
    ViewMenu* view = program.window->ViewMenuObject();
    if (step == QLatin1String("project")) {
        program.Canvas()->SetView(0.0, 0.0, 1.0e5);
        view->zoomToProjectAction->trigger();
    } else if (step == QLatin1String("all wells")) {
        view->zoomToUSAAction->trigger();
        item->ZoomToAllWells();
    } else if (step == QLatin1String("visible")) {
        item->setCheckState(0, Qt::Unchecked);
        QCoreApplication::processEvents();
        item->setCheckState(0, Qt::Checked);
    }
    const QImage picture = program.Picture(QStringLiteral("wells-") + QString(step).replace(' ', '-'));
    QVERIFY(!picture.isNull());
    // Each well's pixel shows its symbol, not the map's background.
    int drawn = 0;
    for (const QString& id : ids) {
        const WellData& well = data->wellDataMap.value(id);
        const QPoint pixel = program.Pixel(well.MapX, well.MapY);
        if (picture.rect().contains(pixel) && !IsBackground(picture.pixelColor(pixel)))
            ++drawn;
    }
    QVERIFY2(drawn >= ids.size() * 9 / 10, qPrintable(QStringLiteral("%1 of %2 wells drawn").arg(drawn).arg(ids.size())));
}

void TestMapAndTree::clickPicksAndHoverLabelsTheWell_data()
{
    QTest::addColumn<int>("labelDisplay");
    QTest::addColumn<bool>("hoverLabel");
    QTest::newRow("when mouse-over a symbol") << 0 << true;
    QTest::newRow("never") << 3 << false;
}

void TestMapAndTree::clickPicksAndHoverLabelsTheWell()
{
    QFETCH(int, labelDisplay);
    QFETCH(bool, hoverLabel);
    Program program(m_server.DatabasePath());
    program.StartWithoutDocument();
    const QStringList ids = SomeWells(20);
    XStationItem* item = program.Import(ids);
    QVERIFY(item);
    item->StationData()->labelDisplay = labelDisplay;
    item->ZoomToAllWells();
    program.Picture(QStringLiteral("pick-before"));
    const QString id = ids.at(7);
    const WellData well = item->StationData()->wellDataMap.value(id);
    const QPoint pixel = program.Pixel(well.MapX, well.MapY);
    QVTKOpenGLNativeWidget* widget = program.Canvas()->GetVtkWidget();

    // Hovering shows the well's label as the collection's "Display Label"
    // says; the probe runs with the move itself. The label goes when the
    // pointer leaves the map, and with tests side by side on one display
    // another program's window can come and go under the pointer: it keeps
    // moving a pixel to and fro over the symbol, as a hand does, until the
    // label shows.
    const auto hover = [&] {
        int moves = 0;
        return QTest::qWaitFor(
            [&] {
                qmxtest::MovePointer(widget, pixel + QPoint(++moves % 2, 0));
                return program.Canvas()->GetLabelProps()->GetNumberOfItems() == (hoverLabel ? 1 : 0);
            },
            30000);
    };
    QVERIFY(hover());
    QCOMPARE(program.Canvas()->GetLabelProps()->GetNumberOfItems(), hoverLabel ? 1 : 0);

    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pixel);
    QTRY_COMPARE(XMapState::Get()->pickedFeatureID, id);
    QCOMPARE(item->PickedWellID(), id);
    // The Properties pane names the well.
    auto* properties = qobject_cast<XPropertyDockWindow*>(program.window->propertyDock());
    QVERIFY(properties);
    auto* table = qobject_cast<QTableWidget*>(properties->widget());
    QVERIFY(table);
    bool named = false;
    for (int r = 0; r < table->rowCount() && !named; ++r)
        for (int c = 0; c < table->columnCount() && !named; ++c)
            named = table->item(r, c) && table->item(r, c)->text() == id;
    QVERIFY2(named, "the Properties pane does not show the picked well's id");
    program.Picture(QStringLiteral("picked-display-label-%1").arg(labelDisplay));

    // The pointer leaving the map for the tree takes the hover label with it.
    QVERIFY(hover());
    QWidget* tree = XTreeState::Current().tree;
    QVERIFY(tree);
    qmxtest::MovePointer(tree, tree->rect().center());
    QTRY_VERIFY(!program.Canvas()->IsMouseInside());
    QCOMPARE(program.Canvas()->GetLabelProps()->GetNumberOfItems(), 0);
    program.Picture(QStringLiteral("pointer-left-display-label-%1").arg(labelDisplay));
}

void TestMapAndTree::savedDocumentOpensWithAllItsWellsInTheNextSession()
{
    const QString path = m_dir.filePath(QStringLiteral("own.quill"));
    const QStringList ids = SomeWells(60);
    {
        Program program(m_server.DatabasePath());
        program.StartWithoutDocument();
        QVERIFY(program.Import(ids));
        QCOMPARE(program.window->fileMenu()->WriteDocument(path), 0);
        program.window->close();
    }
    // The next session opens it at start-up, before anything else ran.
    qmxtest::MessageCapture messages;
    Program program(m_server.DatabasePath());
    program.window->fileMenu()->OpenFile(path);
    QVERIFY2(messages.Texts().isEmpty(), qPrintable(messages.Texts().join('\n')));
    const QList<XStationItem*> collections = program.Wells()->Collections();
    QCOMPARE(collections.size(), 1);
    ZStationData* data = collections.first()->StationData();
    QStringList restored = data->wellIdList;
    QStringList expected = ids;
    std::sort(restored.begin(), restored.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(restored, expected);
    QCOMPARE(data->wellDataMap.size(), ids.size());
    // Drawn where the document left the view once the Wells folder is ticked.
    program.Wells()->setCheckState(0, Qt::Checked);
    const QImage picture = program.Picture(QStringLiteral("reopened"));
    int drawn = 0;
    for (const QString& id : ids) {
        const QPoint pixel = program.Pixel(data->wellDataMap.value(id).MapX, data->wellDataMap.value(id).MapY);
        if (picture.rect().contains(pixel) && !IsBackground(picture.pixelColor(pixel)))
            ++drawn;
    }
    QVERIFY2(drawn > 0, "no well of the opened document is drawn");
    QVERIFY(program.window->windowTitle().endsWith(QStringLiteral("[own.quill]")));
    QVERIFY(!program.window->windowTitle().contains(QStringLiteral("[]")));
}

void TestMapAndTree::openingAndClearingResetTheMap()
{
    const QString path = m_dir.filePath(QStringLiteral("reset.quill"));
    Program program(m_server.DatabasePath());
    program.StartWithoutDocument();
    XStationItem* item = program.Import(SomeWells(10));
    QVERIFY(item);
    QCOMPARE(program.window->fileMenu()->WriteDocument(path), 0);
    XMapState::Get()->pickedFeatureID = item->StationData()->wellIdList.first();
    XMapState::Get()->pickedOwner = item->Visual();

    // Clearing takes the overlays and the pick off the map.
    program.window->fileMenu()->ClearDocument();
    QVERIFY(!program.Canvas()->GetLogo());
    QVERIFY(!program.Canvas()->GetScaleBar());
    QVERIFY(XMapState::Get()->pickedFeatureID.isEmpty());
    QVERIFY(!XMapState::Get()->pickedOwner);

    // Opening makes them again and draws the document's layers.
    program.window->fileMenu()->OpenDocument(path);
    QVERIFY(program.Canvas()->GetLogo());
    QVERIFY(program.Canvas()->GetScaleBar());
    QCOMPARE(program.Wells()->Collections().size(), 1);
    program.Wells()->setCheckState(0, Qt::Checked);
    QVERIFY(program.Canvas()->GetRenderer()->GetViewProps()->GetNumberOfItems() > 0);

    // A command cancelled at the save question refreshes the map it keeps.
    program.app->documentModified = true;
    program.Canvas()->DeleteOverlays();
    qmxtest::WhenShown<QMessageBox>([](QMessageBox* box) {
        for (QAbstractButton* button : box->buttons())
            if (button->text() == QStringLiteral("&Cancel"))
                button->click();
    });
    program.window->fileMenu()->fileNew();
    qmxtest::DisarmWhenShown();
    QVERIFY(program.Canvas()->GetLogo());
    QCOMPARE(program.Wells()->Collections().size(), 1);
    program.app->documentModified = false;
}

void TestMapAndTree::untouchedDocumentDoesNotAskToSave()
{
    const QString path = m_dir.filePath(QStringLiteral("recent.quill"));
    {
        Program program(m_server.DatabasePath());
        program.StartWithoutDocument();
        QVERIFY(program.Import(SomeWells(5)));
        QCOMPARE(program.window->fileMenu()->WriteDocument(path), 0);
        program.window->close();
    }
    Program program(m_server.DatabasePath());
    program.StartWithoutDocument();
    // The user looks around as the program settles: resizes, events.
    program.window->resize(1000, 700);
    QCoreApplication::processEvents();
    QVERIFY(!program.app->documentModified);
    // File -> Recent Files: opens at once, without the save question.
    bool asked = false;
    qmxtest::WhenShown<QMessageBox>([&asked](QMessageBox* box) {
        asked = true;
        box->reject();
    });
    QList<QAction*> recent;
    for (QAction* action : program.window->fileMenu()->recentFileActions)
        if (action && action->data().toString() == path && action->isVisible())
            recent << action;
    QVERIFY(!recent.isEmpty());
    recent.first()->trigger();
    qmxtest::DisarmWhenShown();
    QVERIFY(!asked);
    QCOMPARE(program.app->documentPath, path);
    QCOMPARE(program.Wells()->Collections().size(), 1);
}

void TestMapAndTree::exitSavesTheWindowAndEndsCleanly()
{
    {
        Program program(m_server.DatabasePath());
        program.StartWithoutDocument();
        QVERIFY(program.Import(SomeWells(5)));
        program.app->documentModified = false;
        QVERIFY(program.window->close());
        // Destroyed in the program's order when the program goes on.
    }
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    settings.beginGroup(Mainform::SettingsGroup());
    QVERIFY(!settings.value(QStringLiteral("geometry")).toByteArray().isEmpty());
    QVERIFY(!settings.value(QStringLiteral("state")).toByteArray().isEmpty());
}

QMX_TEST_MAIN(TestMapAndTree)
#include "tst_mapandtree.moc"
