/*
 * Drives the program's main window through its menus, dialogs, documents and settings, and checks
 * what the user would see and what is written to disk. A test builds a Session, which joins the
 * application state and the window to a data service and replaces the file choosers with preset
 * names. Blocking dialogs are answered by WhenModal, so it has to be called before the command
 * that opens the dialog. The settings file, a global preferences object and the service provider
 * outlive a single window, which is why init() deletes the settings, Session puts the provider
 * back and one test resets the preferences itself.
 */
#include "../data/fakedataservice.h"
#include "app/aboutquilldialog.h"
#include "app/cleardownloadeddatadialog.h"
#include "app/gappdata.h"
#include "app/helpmenu.h"
#include "app/mainform.h"
#include "app/mapandtree.h"
#include "app/preferencesdata.h"
#include "app/preferencesdialog.h"
#include "app/projectmember.h"
#include "app/setpassworddialog.h"
#include "app/userdata.h"
#include "app/viewmenu.h"
#include "app/xfilemenu.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/xservicecontext.h"
#include "store/objectstore.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "map/zpushpindata.h"
#include "tree/xitem.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <vtkInteractorStyle.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QProgressBar>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDockWidget>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// Runs `answer` on the next modal widget of type T once it shows. The timer
// belongs to `owner`, so a box that never shows leaves nothing running.
template <typename T>
void WhenModal(QObject* owner, std::function<void(T*)> answer, bool* seen)
{
    // A modal dialog holds its caller inside a nested event loop, so the answer has to come from
    // that loop. The timer is therefore started before the blocking call and looks for the dialog
    // every 20 ms.
    auto* timer = new QTimer(owner);
    timer->setInterval(20);
    // `answer` is copied because this function returns long before the lambda runs. `seen`, and
    // anything `answer` itself captures by reference, must live until the dialog is answered or
    // `owner` is deleted.
    QObject::connect(timer, &QTimer::timeout, owner, [timer, answer, seen] {
        // The cast gives null while no modal widget is up and also when a different kind of dialog
        // is in front. In both cases the timer simply keeps looking.
        if (auto* widget = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // The timer stops before `answer` runs, since an answer that enters another event loop
            // would otherwise be called a second time on the same dialog. It is removed with
            // deleteLater() because its own timeout signal is still being delivered.
            timer->stop();
            timer->deleteLater();
            // Set before the answer, so the caller learns that the dialog appeared even if a check
            // inside `answer` fails and returns early.
            if (seen)
                *seen = true;
            answer(widget);
        }
    });
    timer->start();
}

// The comparison is exact and includes the mnemonic mark: "&Cancel" finds the button, "Cancel"
// does not. The first match in the widget's children is returned, and null if there is none.
QPushButton* ButtonWithText(QWidget* parent, const QString& text)
{
    for (QPushButton* button : parent->findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Writes a menu or toolbar as a list that can be compared in one step. Disabled actions are listed
// like enabled ones and hidden actions are left out. Separators are tested first, so they appear
// as "-" whatever their visibility.
QStringList ActionTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (QAction* action : actions) {
        if (action->isSeparator())
            texts << QStringLiteral("-");
        else if (action->isVisible())
            texts << action->text();
    }
    return texts;
}

// Records the addresses handed to the desktop.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls its handler by method name with a QUrl, so this has to stay a slot,
    // and its name has to match the "open" given to setUrlHandler().
    void open(const QUrl& url) { urls << url; }
};

// The application state and the window of one test, talking to a service
// (the stand-in unless an endpoint is given); every document is granted.
class Session
{
public:
    // The order matters: the service, then the client that needs its endpoint, then the provider,
    // then the application state with its replaced queries, and the window last, because it works
    // on all of them.
    explicit Session(const QByteArray& endpoint = QByteArray())
    {
        // With an endpoint given, m_fake stays null. LoggedMessages() tests for that.
        if (endpoint.isEmpty())
            m_fake = std::make_unique<FakeDataService>();
        m_client = std::make_unique<DataServiceClient>(endpoint.isEmpty() ? m_fake->Endpoint() : endpoint);
        DataServiceClient* client = m_client.get();
        // The provider is program-wide, so the one in force is kept for the destructor. The lambda
        // holds a plain pointer to the client, which is valid because the destructor puts the old
        // provider back before m_client is destroyed.
        m_previous = XServiceContext::SetProvider([client] {
            XServiceContext context = XServiceContext::Defaults();
            context.client = client;
            // The wait between retries does nothing here, so a repeated request does not slow the
            // tests.
            context.retry.wait = [](qint64) {};
            return context;
        });
        // These three numbers are what aboutShowsTheVersion() expects to read as "Version 3.1.25".
        GAppData::StartupValues startup;
        startup.versionMajor = 3;
        startup.versionMinor = 1;
        startup.versionBuild = 25;
        app = std::make_unique<GAppData>(startup);
        app->userData->userName = QStringLiteral("demo");
        app->userData->password = QStringLiteral("quillmere-demo");
        app->service.databases = [](const QString&, const QString&) {
            return QMap<QString, QString>{{QStringLiteral("1"), QStringLiteral("Quillmere")}};
        };
        // Queries are recognised by a fragment of their text and the first match wins, so the
        // order of the tests counts for a query holding two fragments. An unrecognised query gets
        // an empty string, not an error.
        app->service.stringValue = [](const QString& sql) {
            if (sql.contains(QLatin1String("from [database]")))
                return QStringLiteral("Quillmere");
            if (sql.contains(QLatin1String("select userid")))
                return QStringLiteral("2");
            if (sql.contains(QLatin1String("count(*)")))
                return QStringLiteral("1");
            return QString();
        };
        // The window's tests do not load a project's lists; a switch to
        // another database finds the signed-in user's row there.
        app->service.projectData = [] {};
        // A row is a single string with its fields parted by tabs. The role query yields 2 and not
        // 19, so it grants no right to change the password.
        app->service.content = [](const QString& sql, int) {
            if (sql.contains(QLatin1String("from [User]")))
                return QStringList{QStringLiteral("2\tDana\tWhitfield\tdemo\tquillmere-demo\t1")};
            if (sql.contains(QLatin1String("from userInRole")))
                return QStringList{QStringLiteral("2")};
            return QStringList();
        };
        // Made after the state and its query functions are in place. The two choosers read
        // saveName and openName when they are called, not now, so a test can change the name
        // between two commands on the same session.
        window = std::make_unique<Mainform>();
        window->fileMenu()->chooseSaveFile = [this](QWidget*, const QString&, const QString&, const QString&) {
            return saveName;
        };
        window->fileMenu()->chooseOpenFile = [this](QWidget*, const QString&, const QString&, const QString&) {
            return openName;
        };
    }
    // The window goes first because it works on the application state. The provider is put back
    // only after both are gone, so requests made while they shut down still reach this session's
    // client. Members are destroyed after this body, so the client is still alive throughout.
    ~Session()
    {
        window.reset();
        app.reset();
        XServiceContext::SetProvider(m_previous);
    }

    QStringList LoggedMessages() const
    {
        QStringList messages;
        if (m_fake) {
            for (const FakeDataService::Request& request : m_fake->Requests()) {
                if (!request.logMessage.isEmpty())
                    messages << request.logMessage;
            }
        }
        return messages;
    }

    XFileMenu* Files() const { return window->fileMenu(); }

    std::unique_ptr<GAppData> app;
    std::unique_ptr<Mainform> window;
    // The name the next save chooser returns. An empty name means the user cancelled, as in
    // saveAsAddsTheSuffix().
    QString saveName;
    // The name the next open chooser returns, again with empty for a cancelled choice.
    QString openName;

private:
    // Declared before m_client on purpose: members are destroyed in reverse order, so the client
    // goes before the service it is connected to.
    std::unique_ptr<FakeDataService> m_fake;
    std::unique_ptr<DataServiceClient> m_client;
    std::function<XServiceContext()> m_previous;
};

QString Screenshot(QWidget* widget, const QString& name)
{
    const QString path = qmxtest::TestOutputDir() + QLatin1Char('/') + name;
    widget->grab().save(path);
    return path;
}

// Returns -1 when the query fails, which keeps a missing table apart from an empty one with 0. The
// table name is joined into the SQL as it stands, so callers pass fixed names only.
int RowCount(ObjectStore& store, const QString& table)
{
    double count = -1;
    if (!store.QueryNumber(QStringLiteral("select count(*) from ") + table, count))
        return -1;
    return int(count);
}

} // namespace

// Qt Test runs the private slots as test functions, with init() and cleanup() around each data
// row. A slot ending in _data supplies the rows for the slot of the same name without that ending.
class TestMainform : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowHoldsMenusToolbarsDocksAndStatusBar();
    void locatingTwiceLeavesOnePushPin();
    void bandSelectionGoesToTheSelectedTreeEntry();
    void geometryAndStateRoundTripThroughTheSettings();
    void firstStartTakesTheScreenAndTheNextStartAgain();
    void escapeIsSwallowed();
    void saveAsAddsTheSuffix_data();
    void saveAsAddsTheSuffix();
    void saveAsCopiesTheDocumentAndNewStartsUntitled();
    void openReadsTheChosenDocument();
    void openRefusesAFileThatIsNoDocument();
    void recentFilesKeepTenNewestWithForwardSlashes();
    void recentFileThatIsGoneIsReportedAndKept();
    void commandsStopAtCancel_data();
    void commandsStopAtCancel();
    void closeWithUnsavedChanges_data();
    void closeWithUnsavedChanges();
    void defaultConfigurationTakesTheDefaultPeriod_data();
    void defaultConfigurationTakesTheDefaultPeriod();
    void switchProject_data();
    void switchProject();
    void openFileAtStartUp_data();
    void openFileAtStartUp();
    void passwordNeedsRight19();
    void accountDialogsByRights_data();
    void accountDialogsByRights();
    void aboutShowsTheVersion();
    void helpOpensTheShippedDocuments_data();
    void helpOpensTheShippedDocuments();
    void helpWithoutAViewerNamesTheFile_data();
    void helpWithoutAViewerNamesTheFile();
    void toolbarsShowEveryControl_data();
    void toolbarsShowEveryControl();
    void preferencesRoundTripThroughTheLocalDataService();
    void preferencesCancelChangesNothing();
    void clearingRemovesExactlyTheChosenData_data();
    void clearingRemovesExactlyTheChosenData();

private:
    // The folder for the documents of one test. It is removed with its contents in cleanup(), so
    // no file carries over to the next row.
    QTemporaryDir* m_dir = nullptr;
    // Parent of the WhenModal timers. It exists only between init() and cleanup().
    QObject* m_timers = nullptr;
};

// Without the settings file each row is a first start. Building a Session reads the settings, so a
// file left by an earlier row would bring its window geometry, recent files and last folder into
// the next one.
void TestMainform::init()
{
    m_dir = new QTemporaryDir;
    m_timers = new QObject;
    QFile::remove(XSettings::FilePath());
}

// Qt Test calls this after a failed test too. Deleting m_timers ends any watch whose dialog never
// came. Such a watch still points at variables of the finished test and could otherwise answer a
// dialog of a later one.
void TestMainform::cleanup()
{
    delete m_timers;
    m_timers = nullptr;
    delete m_dir;
    m_dir = nullptr;
}

void TestMainform::locatingTwiceLeavesOnePushPin()
{
    Session session;
    // The program's map and tree, as the program's start makes them.
    MapAndTree mapAndTree(session.window.get(), session.app.get());
    XMapState* map = XMapState::Get();
    QVERIFY(map->canvas);
    ZPushPinData* pins = map->canvas->GetPushPinData();
    QVERIFY(pins);
    // Two different places, so the checks can tell a replaced pin from an added one: one pin must
    // remain, and it must carry the second pair, -13400000 and 4300000.
    map->PlaceSinglePushPin(-13500000.0, 4400000.0);
    map->PlaceSinglePushPin(-13400000.0, 4300000.0);
    QCOMPARE(pins->pins.size(), 1);
    QCOMPARE(pins->pins.first().x, -13400000.0);
    QCOMPARE(pins->pins.first().y, 4300000.0);
    QVERIFY(pins->pins.first().id.isEmpty());
    map->ClearPushPins();
    QVERIFY(pins->pins.isEmpty());
}

namespace {
// A tree entry that writes down the rectangles it is asked to select in.
class RectangleEntry : public XItem
{
public:
    // `calls` belongs to the test and must outlive the entry, which only keeps the pointer.
    RectangleEntry(QTreeWidget* tree, QStringList* calls) : XItem(tree, QStringLiteral("Entry")), m_calls(calls) {}
    void Show(bool) override {}
    void Hide(bool) override {}
    // The arguments come as both x values and then both y values, not as two corners. The tests
    // pass four different numbers, so a swapped pair would show in the text.
    void SelectInRectangle(double xMin, double xMax, double yMin, double yMax) override
    {
        *m_calls << QStringLiteral("Select %1 %2 %3 %4").arg(xMin).arg(xMax).arg(yMin).arg(yMax);
    }
    void DeselectInRectangle(double xMin, double xMax, double yMin, double yMax) override
    {
        *m_calls << QStringLiteral("Deselect %1 %2 %3 %4").arg(xMin).arg(xMax).arg(yMin).arg(yMax);
    }

private:
    QStringList* m_calls;
};
} // namespace

void TestMainform::bandSelectionGoesToTheSelectedTreeEntry()
{
    Session session;
    // Declared after the session, so it is destroyed before the window and the application state
    // it was given.
    MapAndTree mapAndTree(session.window.get(), session.app.get());
    XMapState* map = XMapState::Get();
    // The canvas holds the program's zoom and selection styles.
    QVERIFY(map->canvas->GetZoomStyle() && map->canvas->GetZoomStyle()->IsA("XInteractorStyleRubberBandZoom"));
    QVERIFY(map->canvas->GetSelectionStyle() && map->canvas->GetSelectionStyle()->IsA("XInteractorStyleSelection"));

    XObjectList* tree = XTreeState::Current().tree;
    QVERIFY(tree);
    QStringList calls;
    auto* entry = new RectangleEntry(tree, &calls);
    // The first band is drawn with an empty selection, whatever the tree selected while it was
    // being built.
    tree->clearSelection();
    // Nothing selected: the band selects nothing.
    map->SelectInRectangle(1, 2, 3, 4);
    QVERIFY(calls.isEmpty());
    entry->setSelected(true);
    map->SelectInRectangle(1, 2, 3, 4);
    map->DeselectInRectangle(5, 6, 7, 8);
    QCOMPARE(calls, (QStringList{QStringLiteral("Select 1 2 3 4"), QStringLiteral("Deselect 5 6 7 8")}));
    // Removes the entry from the tree while `calls` still exists. The list is declared after the
    // map and tree and would be destroyed before them, leaving the entry with a dangling pointer.
    delete entry;
}

void TestMainform::windowHoldsMenusToolbarsDocksAndStatusBar()
{
    Session session;
    Mainform& window = *session.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, 60000));
    QCOMPARE(window.windowTitle(), QStringLiteral("Quillmere Explorer"));
    QCOMPARE(window.objectName(), QStringLiteral("Mainform"));
    QVERIFY(window.mainWindowReady);
    QCOMPARE(session.app->mainWindow, &window);
    QCOMPARE(window.centralWidget()->objectName(), QStringLiteral("widget"));
    QCOMPARE(window.menuBar()->objectName(), QStringLiteral("menubar"));

    QStringList menus;
    for (QAction* action : window.menuBar()->actions())
        menus << action->text();
    // The ampersands mark the keyboard mnemonics and are part of the compared text, so a changed
    // access key fails here as well as a changed word.
    QCOMPARE(menus, (QStringList{"&File", "&View", "&Report", "&Help"}));

    XFileMenu* files = window.fileMenu();
    QCOMPARE(ActionTexts(files->fileMenu->actions()),
             (QStringList{"&New", "&Open...", "Recent Files", "-", "&Save", "Save &As...", "-", "Save &Image...",
                          "Print...", "-", "Switch Pro&ject...", "Project &Members...", "Project Library...", "-",
                          "Change &Password...", "-", "Preferences...", "-", "E&xit"}));
    QCOMPARE(ActionTexts(files->toolBar->actions()),
             (QStringList{"&New", "&Open...", "&Save", "-", "Save &Image...", "-", "Project Library...",
                          "Preferences..."}));
    QCOMPARE(files->toolBar->windowTitle(), QStringLiteral("File"));
    QCOMPARE(files->fileNewAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    QCOMPARE(files->fileSaveImageAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
    // Without the canvas the map picture cannot be saved or printed.
    QVERIFY(!files->fileSaveImageAction->isEnabled());
    QVERIFY(!files->filePrintAction->isEnabled());
    // A user without right 19 may not change the password.
    QVERIFY(!files->fileSetPasswordAction->isEnabled());

    HelpMenu* help = window.helpMenu();
    QCOMPARE(ActionTexts(help->helpMenu->actions()),
             (QStringList{"&User Guide", "-", "Quillmere &Terms of Service...", "Quillmere &Legal Notice...", "-",
                          "&About..."}));
    // The action exists as a member of the help menu object but must not be offered in the menu.
    QVERIFY(!help->helpMenu->actions().contains(help->helpIndexAction));

    QCOMPARE(ActionTexts(window.reportMenu()->actions()), (QStringList{"&Groundwater...", "&Surface Water..."}));
    QVERIFY(!window.groundwaterReportAction()->isEnabled());

    auto* timeBar = window.findChild<QToolBar*>(QStringLiteral("TimeSpanControl"));
    QVERIFY(timeBar);
    QCOMPARE(timeBar->windowTitle(), QStringLiteral("Time Period"));
    QCOMPARE(timeBar->allowedAreas(), Qt::TopToolBarArea | Qt::BottomToolBarArea);
    QCOMPARE(window.timePeriodCombo->width(), 250);
    QCOMPARE(window.timePeriodCombo->maxVisibleItems(), 30);

    const QList<QDockWidget*> docks = {window.objectDock(), window.settingDock(), window.propertyDock()};
    QStringList dockNames, dockTitles;
    for (QDockWidget* dock : docks) {
        dockNames << dock->objectName();
        dockTitles << dock->windowTitle();
        // The three docks share the left area on a first start. This relies on init() having
        // removed the settings, since a saved window state could place them elsewhere.
        QCOMPARE(window.dockWidgetArea(dock), Qt::LeftDockWidgetArea);
    }
    QCOMPARE(dockNames, (QStringList{"TOC", "Settings", "Properties"}));
    QCOMPARE(dockTitles, (QStringList{"Table of Contents", "Settings", "Properties"}));
    // The map tools first, then the docks.
    QCOMPARE(ActionTexts(window.viewMenu()->actions()),
             (QStringList{"&Pan Tool", "&Zoom Tool", "Select &Tool", "-", "Find &Well Tool", "Find &Station Tool",
                          "Find &Location Tool", "&Measure Tool", "-", "Zoom to &Project", "Zoom to &USA",
                          "Zoom to &World", "-", "Table of Contents", "Settings", "Properties"}));

    QVERIFY(window.statusBar()->height() >= 24);
    QVERIFY(!window.progressBar()->isVisible());

    window.resize(1024, 700);
    QVERIFY(!Screenshot(&window, QStringLiteral("mainform.png")).isEmpty());

    // The placeholders give way to the canvas and the tree.
    auto* canvas = new QLabel(QStringLiteral("canvas"));
    // A plain label stands for the canvas. The window takes it as central widget, gives it the
    // object name the placeholder had, and from then on offers to save the picture.
    window.SetCanvas(canvas);
    QCOMPARE(window.centralWidget(), canvas);
    QCOMPARE(canvas->objectName(), QStringLiteral("widget"));
    QVERIFY(files->fileSaveImageAction->isEnabled());
    auto* tree = new QLabel(QStringLiteral("tree"));
    window.SetDockContents(tree, nullptr, nullptr);
    QCOMPARE(window.objectDock()->widget(), tree);
    // An unsaved change would make closing the window stop at the save question, so none is left
    // behind.
    session.app->documentModified = false;
}

void TestMainform::geometryAndStateRoundTripThroughTheSettings()
{
    // Lives outside the block because the first session must be closed and destroyed before the
    // second one reads the settings, while the size is needed by both.
    QRect saved;
    {
        Session session;
        // A first start opens maximised, and the size set below would not hold in that state.
        // Showing the window in its normal state first makes 900 x 640 take effect.
        session.window->showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(session.window.get(), 60000));
        session.window->setGeometry(40, 60, 900, 640);
        session.window->settingDock()->hide();
        session.app->mostRecentPath = m_dir->path();
        // The window system applies a new geometry in its own time. The size is waited for before
        // it is remembered, so `saved` is the size that closing writes down.
        QTRY_COMPARE_WITH_TIMEOUT(session.window->geometry().size(), QSize(900, 640), 30000);
        saved = session.window->geometry();
        // Closing is what writes the settings. Destroying the window alone is not relied on here.
        QVERIFY(session.window->close());
    }
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString group = Mainform::SettingsGroup();
    QVERIFY(settings.contains(group + QStringLiteral("/geometry")));
    QVERIFY(settings.contains(group + QStringLiteral("/state")));
    QCOMPARE(settings.value(group + QStringLiteral("/mostRecentPath")).toString(), m_dir->path());

    Session again;
    QCOMPARE(again.app->mostRecentPath, m_dir->path());
    // Restoring the last folder also makes it the working directory. The canonical path is
    // compared because the temporary folder may be reached through a symbolic link, which the
    // reported current directory has resolved.
    QCOMPARE(QDir::currentPath(), QDir(m_dir->path()).canonicalPath());
    again.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(again.window.get(), 60000));
    // Only the size is compared. The position is left out, as the window system has a say in where
    // a window goes.
    QCOMPARE(again.window->geometry().size(), saved.size());
    // The dock hidden before closing stays hidden, while the untouched one is visible. The pair
    // shows that the state was restored and not just that docks are hidden at a start.
    QVERIFY(!again.window->settingDock()->isVisible());
    QVERIFY(again.window->objectDock()->isVisible());
}

void TestMainform::firstStartTakesTheScreenAndTheNextStartAgain()
{
    // No settings file: a first start. The test's X server has no window
    // manager, so the maximised request alone would leave the window at the
    // form's 800 x 600.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    {
        Session session;
        session.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(session.window.get(), 60000));
        // The frame is measured, not the inner area, because it is the frame that has to fill the
        // available screen. The wait allows for the resize arriving after the window is first
        // exposed.
        QTRY_COMPARE_WITH_TIMEOUT(session.window->frameGeometry().size(), screen.size(), 30000);
        QVERIFY(session.window->windowState() & Qt::WindowMaximized);
        QVERIFY(session.window->close());
    }
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    QVERIFY(settings.contains(Mainform::SettingsGroup() + QStringLiteral("/geometry")));

    // The settings' geometry: the same size again, still maximised.
    Session again;
    again.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(again.window.get(), 60000));
    QTRY_COMPARE_WITH_TIMEOUT(again.window->frameGeometry().size(), screen.size(), 30000);
    QVERIFY(again.window->windowState() & Qt::WindowMaximized);
}

void TestMainform::escapeIsSwallowed()
{
    Session session;
    session.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(session.window.get(), 60000));
    // The key goes straight to the window and is handled before this call returns, so the
    // visibility can be checked at once.
    QTest::keyClick(session.window.get(), Qt::Key_Escape);
    QVERIFY(session.window->isVisible());
}

void TestMainform::saveAsAddsTheSuffix_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("no suffix") << "area" << "area.quill";
    // The suffix test of Save As respects case: "area.QUILL" does not count as having the suffix
    // and gets another one. Opening is more lenient, see openFileAtStartUp_data().
    QTest::newRow("suffix in capitals") << "area.QUILL" << "area.QUILL.quill";
    QTest::newRow("suffix") << "area.quill" << "area.quill";
}

void TestMainform::saveAsAddsTheSuffix()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    Session session;
    session.app->documentModified = true;
    session.saveName = m_dir->filePath(chosen);
    // A document never saved asks for a name.
    QCOMPARE(session.Files()->fileSave(), 0);
    const QString path = m_dir->filePath(written);
    // The written file is checked as a document by its content, so an empty file under the right
    // name would not pass.
    QCOMPARE(FileMenu::IsDocumentDatabase(path), 1);
    QCOMPARE(session.app->documentPath, path);
    QCOMPARE(session.app->documentFileName, written);
    QVERIFY(!session.app->documentModified);
    QVERIFY(session.window->windowTitle().endsWith(QStringLiteral("[") + written + QStringLiteral("]")));
    QCOMPARE(XFileMenu::RecentFiles().value(0), path);
    QCOMPARE(session.app->mostRecentPath, m_dir->path());
    // When a suffix was added, nothing may be left under the name exactly as it was typed. The row
    // "suffix" is excluded because there both names are the same file.
    if (chosen != written)
        QVERIFY(!QFileInfo::exists(m_dir->filePath(chosen)));

    // Cancelling the name leaves everything as it is.
    session.saveName.clear();
    // Saving reports 0 when the document was written and 1 when the user cancelled. Callers tell
    // the two apart by this number.
    QCOMPARE(session.Files()->fileSaveAs(), 1);
    QCOMPARE(session.app->documentPath, path);
}

void TestMainform::saveAsCopiesTheDocumentAndNewStartsUntitled()
{
    Session session;
    session.saveName = m_dir->filePath(QStringLiteral("first.quill"));
    QCOMPARE(session.Files()->fileSaveAs(), 0);
    // The raster rows the open document works on come along with Save As.
    {
        ObjectStore store(session.saveName);
        // The row is written straight into the first document, in the table for work in progress.
        // Save As must carry it into the table Rasters of the second document, where one row is
        // counted below. The block closes this connection before the copy is made.
        QVERIFY(store.WriteBlob(QStringLiteral("grid-1"), QByteArray(64, 'r'), QStringLiteral("tempRasters")));
    }
    session.saveName = m_dir->filePath(QStringLiteral("second"));
    QCOMPARE(session.Files()->fileSaveAs(), 0);
    const QString second = m_dir->filePath(QStringLiteral("second.quill"));
    QCOMPARE(session.app->documentPath, second);
    {
        ObjectStore store(second);
        QCOMPARE(RowCount(store, QStringLiteral("Rasters")), 1);
    }
    // The lock moved with the document.
    QVERIFY(!QFileInfo::exists(FileMenu::LockFilePath(m_dir->filePath(QStringLiteral("first.quill")))));
    // A lock file lies beside the open document only. Save As takes it from the first file to the
    // second, and New, further down, removes it again.
    QVERIFY(QFileInfo::exists(FileMenu::LockFilePath(second)));

    // Save writes in place.
    session.app->documentModified = true;
    QCOMPARE(session.Files()->fileSave(), 0);
    QVERIFY(!session.app->documentModified);
    QCOMPARE(session.app->documentPath, second);

    session.Files()->fileNew();
    QCOMPARE(session.app->documentFileName, QStringLiteral("untitled"));
    QVERIFY(session.app->documentPath.isEmpty());
    QVERIFY(session.window->windowTitle().startsWith(QStringLiteral("Quillmere Explorer - [")));
    QVERIFY(session.window->windowTitle().endsWith(QStringLiteral("[untitled]")));
    QVERIFY(!QFileInfo::exists(FileMenu::LockFilePath(second)));
}

void TestMainform::openReadsTheChosenDocument()
{
    Session session;
    const QString path = m_dir->filePath(QStringLiteral("basin.quill"));
    session.saveName = path;
    QCOMPARE(session.Files()->fileSaveAs(), 0);
    // The document has to be left before it is opened again. Otherwise the path checked below
    // would already be right without any reading.
    session.Files()->fileNew();
    QCOMPARE(session.app->documentFileName, QStringLiteral("untitled"));

    // Collects the messages the program reports. An empty list afterwards means that the document
    // opened without complaint.
    qmxtest::MessageCapture messages;
    session.openName = path;
    session.Files()->fileOpen();
    QVERIFY2(messages.Texts().isEmpty(), qPrintable(messages.Texts().join(QLatin1Char('\n'))));
    QCOMPARE(session.app->documentPath, path);
    QCOMPARE(session.app->documentFileName, QStringLiteral("basin.quill"));
    QVERIFY(session.window->windowTitle().endsWith(QStringLiteral("[basin.quill]")));
    QCOMPARE(XFileMenu::RecentFiles().value(0), path);
    QVERIFY(!session.window->progressBar()->isVisible());

    // Choosing no file changes nothing.
    session.openName.clear();
    // The chooser now returns an empty name, so the document opened just before has to stay the
    // current one.
    session.Files()->fileOpen();
    QCOMPARE(session.app->documentPath, path);
}

void TestMainform::openRefusesAFileThatIsNoDocument()
{
    Session session;
    const QString path = m_dir->filePath(QStringLiteral("notes.quill"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The name carries the right suffix, so it can only be the content that leads to the refusal.
    file.write("these are notes, not a map document");
    file.close();
    qmxtest::MessageCapture messages;
    session.openName = path;
    session.Files()->fileOpen();
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("The format of file %1 is not supported.").arg(path)});
    QVERIFY(session.app->documentPath.isEmpty());
    // A refused file must also leave the loading flags cleared. If busy or stopLoading stayed set,
    // it would affect the next document.
    QVERIFY(!session.app->documentBusy);
    QVERIFY(!session.app->stopLoading);
}

void TestMainform::recentFilesKeepTenNewestWithForwardSlashes()
{
    Session session;
    XFileMenu* files = session.Files();
    QStringList paths;
    // Eleven files for a list of ten. `paths` is kept newest first like the program's own list, so
    // it runs from doc10 down to doc0 and the first ten leave out doc0. The files are really
    // created because the menu hides entries whose file is gone.
    for (int i = 0; i < 11; ++i) {
        const QString path = m_dir->filePath(QStringLiteral("doc%1.quill").arg(i));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        paths.prepend(path);
        files->AddRecentFile(path);
    }
    QCOMPARE(XFileMenu::RecentFiles(), paths.mid(0, 10));

    // The same path written with backslashes stays one entry, at the head.
    QString backslashed = paths.at(5);
    // Index 5 of doc10, doc9, doc8, doc7, doc6, doc5 is doc5. Written with backslashes it must be
    // recognised as the entry already present, not become an eleventh.
    backslashed.replace(QLatin1Char('/'), QLatin1Char('\\'));
    files->AddRecentFile(backslashed);
    QStringList expected = paths.mid(0, 10);
    // Moving index 5 to the front gives doc5, doc10, doc9 and so on. The length stays ten and the
    // last entry is still doc1, which the tenth action shows below.
    expected.move(5, 0);
    QCOMPARE(XFileMenu::RecentFiles(), expected);

    QCOMPARE(files->recentFileActions[0]->text(), QStringLiteral("&1 doc5.quill"));
    QCOMPARE(files->recentFileActions[0]->data().toString(), expected.at(0));
    QCOMPARE(files->recentFileActions[9]->text(), QStringLiteral("&10 doc1.quill"));

    // Files that are gone are not shown, but stay in the list.
    QVERIFY(QFile::remove(expected.at(1)));
    files->UpdateRecentFileActions();
    // With doc10 deleted, the second action shows doc9. The number follows the visible entries,
    // not the place in the stored list, so there is no gap after "&1".
    QCOMPARE(files->recentFileActions[1]->text(), QStringLiteral("&2 ") + QFileInfo(expected.at(2)).fileName());
    // Nine files are left for ten actions, so the last action is hidden. The stored list still
    // holds ten, and a file that returns can be shown again.
    QVERIFY(!files->recentFileActions[9]->isVisible());
    QCOMPARE(XFileMenu::RecentFiles().size(), 10);
}

void TestMainform::recentFileThatIsGoneIsReportedAndKept()
{
    Session session;
    const QString path = m_dir->filePath(QStringLiteral("gone.quill"));
    session.saveName = path;
    QCOMPARE(session.Files()->fileSaveAs(), 0);
    const QString kept = m_dir->filePath(QStringLiteral("kept.quill"));
    session.saveName = kept;
    QCOMPARE(session.Files()->fileSaveAs(), 0);
    // The document saved last heads the list, so the earlier one is at index 1.
    QCOMPARE(session.Files()->recentFileActions[1]->data().toString(), path);
    // The result is not checked, because the lock normally went when the second document was
    // saved.
    QFile::remove(FileMenu::LockFilePath(path));
    QVERIFY(QFile::remove(path));

    qmxtest::MessageCapture messages;
    // The actions were not refreshed after the deletion, so the entry can still be chosen. This is
    // the case of a file that disappears while its menu entry is on show.
    session.Files()->recentFileActions[1]->trigger();
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("The file '%1' does not exist.").arg(path)});
    QVERIFY(XFileMenu::RecentFiles().contains(path));
    QCOMPARE(session.app->documentPath, kept);

    // An entry that exists opens its document.
    session.Files()->fileNew();
    // Clears the message about the lost file, so the next check sees only what opening the
    // existing one reports.
    messages.Clear();
    session.Files()->recentFileActions[0]->trigger();
    QVERIFY2(messages.Texts().isEmpty(), qPrintable(messages.Texts().join(QLatin1Char('\n'))));
    QCOMPARE(session.app->documentPath, kept);
}

void TestMainform::commandsStopAtCancel_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("new") << "new";
    QTest::newRow("open") << "open";
    QTest::newRow("recent file") << "recent";
}

void TestMainform::commandsStopAtCancel()
{
    QFETCH(QString, command);
    Session session;
    const QString path = m_dir->filePath(QStringLiteral("work.quill"));
    session.saveName = path;
    QCOMPARE(session.Files()->fileSaveAs(), 0);
    session.app->documentModified = true;
    bool chooserAsked = false;
    // Records whether the program got as far as asking for a file. The save question has to come
    // first, and after Cancel the chooser must not appear at all.
    session.Files()->chooseOpenFile = [&](QWidget*, const QString&, const QString&, const QString&) {
        chooserAsked = true;
        return path;
    };
    bool asked = false;
    // Armed before the command, which does not return until the question is answered.
    WhenModal<QMessageBox>(
        m_timers, [](QMessageBox* box) { ButtonWithText(box, QStringLiteral("&Cancel"))->click(); }, &asked);
    if (command == QLatin1String("new"))
        session.Files()->fileNew();
    else if (command == QLatin1String("open"))
        session.Files()->fileOpen();
    else
        session.Files()->recentFileActions[0]->trigger();
    QVERIFY(asked);
    QVERIFY(!chooserAsked);
    QCOMPARE(session.app->documentPath, path);
    QVERIFY(session.app->documentModified);
    // Cancel must also withdraw the request to stop loading, and the lock checked next must still
    // guard the document that stays open.
    QVERIFY(!session.app->stopLoading);
    QVERIFY(QFileInfo::exists(FileMenu::LockFilePath(path)));
    session.app->documentModified = false;
}

void TestMainform::closeWithUnsavedChanges_data()
{
    // `answer` is either the exact text of a button or one of the words "escape" and "close", for
    // which the test uses the key or closes the box.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("yes") << "&Yes" << true << true;
    QTest::newRow("no") << "&No" << true << false;
    QTest::newRow("cancel") << "&Cancel" << false << false;
    // Escape and closing the box keep the work.
    QTest::newRow("escape") << "escape" << false << false;
    QTest::newRow("box closed") << "close" << false << false;
}

void TestMainform::closeWithUnsavedChanges()
{
    QFETCH(QString, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    Session session;
    session.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(session.window.get(), 60000));
    const QString temporary = m_dir->filePath(QStringLiteral("report.csv"));
    QFile file(temporary);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Files on this list are deleted when the window really closes. After a cancelled close they
    // must still be there, because the session goes on using them.
    session.app->temporaryFiles << temporary;
    session.app->documentModified = true;
    // The document has never been saved, so Yes leads through the name chooser. The name has no
    // suffix, and the file expected below is unsaved.quill.
    session.saveName = m_dir->filePath(QStringLiteral("unsaved"));

    bool asked = false;
    QString question;
    WhenModal<QMessageBox>(
        m_timers,
        [&](QMessageBox* box) {
            question = box->text();
            QCOMPARE(box->defaultButton()->text(), QStringLiteral("&Yes"));
            if (answer == QLatin1String("escape"))
                QTest::keyClick(box, Qt::Key_Escape);
            else if (answer == QLatin1String("close"))
                box->close();
            else
                ButtonWithText(box, answer)->click();
        },
        &asked);
    // close() returns whether the window accepted the request. The timer answers the question
    // while this call is waiting.
    const bool closed = session.window->close();
    QVERIFY(asked);
    QCOMPARE(question, QStringLiteral("Save the changes to the current file?"));
    QCOMPARE(closed, closes);
    QCOMPARE(QFileInfo::exists(m_dir->filePath(QStringLiteral("unsaved.quill"))), saved);
    QCOMPARE(QFileInfo::exists(temporary), !closes);
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    // Geometry is written only by a close that goes through. The check works in both directions
    // because init() removed the settings file and nothing else in this test writes to it.
    QCOMPARE(settings.contains(Mainform::SettingsGroup() + QStringLiteral("/geometry")), closes);
    QCOMPARE(session.LoggedMessages().contains(QStringLiteral("QMX: logged out")), closes);
    if (!closes) {
        QVERIFY(session.window->isVisible());
        QVERIFY(session.app->documentModified);
        QVERIFY(!session.app->stopLoading);
    }
    session.app->documentModified = false;
}

void TestMainform::defaultConfigurationTakesTheDefaultPeriod_data()
{
    // `currentID` is the period in force after loading. The periods offered are 11 and 12, so an
    // answer that is unknown, empty or not a number falls back to 11, the first one.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("currentID");
    QTest::newRow("default period") << "12" << 12;
    QTest::newRow("not among the periods") << "99" << 11;
    QTest::newRow("no answer") << "" << 11;
    QTest::newRow("not a number") << "none" << 11;
}

void TestMainform::defaultConfigurationTakesTheDefaultPeriod()
{
    QFETCH(QString, answer);
    QFETCH(int, currentID);
    Session session;
    // The 4 has to reappear in the query compared below and picks the project whose name stands in
    // the title.
    session.app->userData->projectID = 4;
    // The project list of the sign-in names the project in the title.
    ZProject project;
    project.ProjectID = 4;
    project.Name = QStringLiteral("Valley Basin");
    session.app->m_DBProject.Projects = {project};
    QStringList asked;
    session.app->service.timePeriods = [] {
        return QList<GAppData::TimePeriod>{{11, QStringLiteral("Water Year 2019"), {2018, 10, 1}, {2019, 9, 30}},
                                           {12, QStringLiteral("Water Year 2020"), {2019, 10, 1}, {2020, 9, 30}}};
    };
    // Replaces the session's standard answers with one that also notes each query, so the test can
    // check both the wording and the number of questions asked.
    session.app->service.stringValue = [&](const QString& sql) {
        asked << sql;
        return answer;
    };
    // Both values are set only so that loading the default configuration has something to reset.
    // The path is never opened.
    session.app->documentModified = true;
    session.app->documentPath = QStringLiteral("/data/old.quill");
    session.window->loadDefaultConfiguration();

    QCOMPARE(asked, QStringList{QStringLiteral(
                        "Select Top 1 TimePeriodID from ProjectTimePeriod where ProjectID = 4 and IsDefault = 1")});
    QComboBox* combo = session.window->timePeriodCombo;
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(1), QStringLiteral("Water Year 2020"));
    QCOMPARE(combo->itemData(1).toInt(), 12);
    QCOMPARE(session.app->currentTimePeriodID, currentID);
    QCOMPARE(combo->currentData().toInt(), currentID);
    const QDate start = currentID == 12 ? QDate(2019, 10, 1) : QDate(2018, 10, 1);
    QCOMPARE(session.app->periodStart, start);
    // The displayed span ends with the calendar year of its start, not with the period. For period
    // 12, which runs from 2019-10-01 to 2020-09-30, it goes from 2019-10-01 to 2019-12-31.
    QCOMPARE(session.app->periodEnd, QDate(start.year(), 12, 31));
    QCOMPARE(session.app->timeStepIndex, 4);
    QVERIFY(!session.app->documentModified);
    QVERIFY(session.app->documentPath.isEmpty());
    QCOMPARE(session.window->windowTitle(), QStringLiteral("Quillmere Explorer - [Quillmere] - [Valley Basin] - [untitled]"));
    QVERIFY(!session.app->documentBusy);
    QVERIFY(!session.app->documentOpening);
    QVERIFY(!session.app->stopLoading);

    // Choosing the period already current fetches nothing and changes nothing.
    asked.clear();
    // The same index again. An empty `asked` shows that the early way out is taken before any
    // query.
    session.window->TimePeriodChanged(combo->currentIndex());
    QCOMPARE(session.app->currentTimePeriodID, currentID);
    QVERIFY(asked.isEmpty());
    // Picks whichever of the two entries is not current: with 12 in force that is index 0,
    // otherwise index 1.
    const int other = currentID == 12 ? 0 : 1;
    combo->setCurrentIndex(other);
    session.window->TimePeriodChanged(other);
    QCOMPARE(session.app->currentTimePeriodID, combo->itemData(other).toInt());
}

void TestMainform::switchProject_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("setDefault");
    QTest::newRow("cancelled") << false << false;
    QTest::newRow("chosen") << true << false;
    QTest::newRow("chosen as default") << true << true;
}

void TestMainform::switchProject()
{
    QFETCH(bool, accepted);
    QFETCH(bool, setDefault);
    Session session;
    XFileMenu* files = session.Files();
    // The program's own project dialog is there from the start.
    QVERIFY(files->fileSwitchProjectAction->isEnabled());
    // Gives the session an open document with a lock, so the test can tell whether the switch
    // closed it or, after a cancel, left it alone.
    session.saveName = m_dir->filePath(QStringLiteral("current.quill"));
    QCOMPARE(files->fileSaveAs(), 0);
    XFileMenu::ProjectChoice offered;
    // The choice is both input and output. It is copied before being changed, which keeps what the
    // program offered. The new numbers are written even when the dialog is cancelled, so that row
    // shows they are ignored when the function returns false.
    files->SetProjectDialog([&](QWidget*, XFileMenu::ProjectChoice& choice) {
        offered = choice;
        choice.databaseID = 3;
        choice.projectID = 8;
        choice.setDefault = setDefault;
        return accepted;
    });
    QVERIFY(files->fileSwitchProjectAction->isEnabled());
    files->fileSwitchProjectAction->trigger();
    // The dialog is offered the database the session is signed in to, not an empty choice.
    QCOMPARE(offered.databaseID, 1);
    QVERIFY(!session.app->stopLoading);
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    if (!accepted) {
        QCOMPARE(session.app->documentPath, session.saveName);
        QCOMPARE(session.app->userData->projectID, 0);
        QVERIFY(!settings.contains(QStringLiteral("ProjectID")));
        return;
    }
    QVERIFY(session.app->documentPath.isEmpty());
    QCOMPARE(session.app->documentFileName, QStringLiteral("untitled"));
    QVERIFY(!QFileInfo::exists(FileMenu::LockFilePath(session.saveName)));
    QCOMPARE(session.app->userData->databaseID, 3);
    QCOMPARE(session.app->userData->projectID, 8);
    // The default project changes only when it was asked for, while the current project is 8 in
    // both accepted rows.
    QCOMPARE(session.app->userData->defaultProjectID, setDefault ? 8 : 0);
    QCOMPARE(settings.value(QStringLiteral("DatabaseID")).toString(), QStringLiteral("3"));
    QCOMPARE(settings.value(QStringLiteral("ProjectID")).toString(), QStringLiteral("8"));
    QCOMPARE(settings.value(QStringLiteral("setDefault")).toBool(), setDefault);
}

void TestMainform::openFileAtStartUp_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("opened");
    QTest::newRow("document") << "start.quill" << true;
    // Opening ignores the case of the suffix, unlike Save As.
    QTest::newRow("suffix in mixed case") << "start.Quill" << true;
    QTest::newRow("text file") << "start.txt" << false;
}

void TestMainform::openFileAtStartUp()
{
    QFETCH(QString, name);
    QFETCH(bool, opened);
    const QString path = m_dir->filePath(name);
    Session session;
    session.saveName = m_dir->filePath(QStringLiteral("made.quill"));
    QCOMPARE(session.Files()->fileSaveAs(), 0);
    // Each row is a copy of a genuine document, including the text file. The content is the same,
    // so it is the name alone that decides.
    QVERIFY(QFile::copy(session.saveName, path));
    session.Files()->fileNew();
    qmxtest::MessageCapture messages;
    // An empty name is what a start without a file amounts to. It must do nothing and report
    // nothing.
    session.Files()->OpenFile(QString());
    QVERIFY(session.app->documentPath.isEmpty());
    session.Files()->OpenFile(path);
    // The text file is passed over silently: the path stays empty and, as checked next, no message
    // appears.
    QCOMPARE(session.app->documentPath, opened ? path : QString());
    QVERIFY2(messages.Texts().isEmpty(), qPrintable(messages.Texts().join(QLatin1Char('\n'))));
}

void TestMainform::passwordNeedsRight19()
{
    Session session;
    QVERIFY(!session.Files()->fileSetPasswordAction->isEnabled());
    session.app->userData->roleIDs = {3, 19};
    // Changing the roles does not touch the action by itself. It is enabled or disabled only when
    // this is called, so code that changes the rights has to call it afterwards.
    session.Files()->UpdatePasswordAction();
    QVERIFY(session.Files()->fileSetPasswordAction->isEnabled());
}

void TestMainform::accountDialogsByRights_data()
{
    QTest::addColumn<bool>("right19");
    QTest::newRow("without the password right") << false;
    QTest::newRow("with the password right") << true;
}

void TestMainform::accountDialogsByRights()
{
    QFETCH(bool, right19);
    Session session;
    session.app->userData->roleIDs = right19 ? QList<int>{3, 19} : QList<int>{3};
    session.Files()->UpdatePasswordAction();
    // The member list is everyone's.
    bool members = false;
    QString membersTitle;
    WhenModal<ProjectMember>(
        m_timers,
        [&](ProjectMember* dialog) {
            membersTitle = dialog->windowTitle();
            dialog->accept();
        },
        &members);
    QVERIFY(session.Files()->fileProjectMemberAction->isEnabled());
    session.Files()->fileProjectMemberAction->trigger();
    QVERIFY(members);
    QCOMPARE(membersTitle, QStringLiteral("Project Members"));
    // The password change only with right 19, even when asked for directly.
    bool password = false;
    // Armed in both rows. Without the right no dialog appears, `password` stays false, and the
    // waiting timer is removed in cleanup().
    WhenModal<SetPasswordDialog>(
        m_timers, [](SetPasswordDialog* dialog) { dialog->reject(); }, &password);
    QCOMPARE(session.Files()->fileSetPasswordAction->isEnabled(), right19);
    // Called directly, not through the action, since a disabled action would not run. This tests
    // the function's own check of the right and not just the greyed menu entry.
    session.Files()->fileSetPassword();
    QCOMPARE(password, right19);
}

void TestMainform::aboutShowsTheVersion()
{
    Session session;
    bool shown = false;
    QString version, title, notice;
    WhenModal<AboutQuillDialog>(
        m_timers,
        [&](AboutQuillDialog* dialog) {
            version = dialog->labelVersion->text();
            title = dialog->windowTitle();
            notice = dialog->textLabel2->text();
            QVERIFY(!dialog->pixmapLabel2->pixmap(Qt::ReturnByValue).isNull());
            Screenshot(dialog, QStringLiteral("about.png"));
            dialog->buttonOk->click();
        },
        &shown);
    session.window->helpMenu()->helpAboutAction->trigger();
    QVERIFY(shown);
    QCOMPARE(version, QStringLiteral("Version 3.1.25"));
    QCOMPARE(title, QStringLiteral("About Quillmere Explorer"));
    QVERIFY(notice.contains(QStringLiteral("GNU General Public License")));
    QVERIFY(notice.contains(QStringLiteral("version 3")));
}

void TestMainform::helpOpensTheShippedDocuments_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("file");
    QTest::newRow("user guide") << "&User Guide" << "qmx.pdf";
    QTest::newRow("terms") << "Quillmere &Terms of Service..." << "terms_qm.pdf";
    QTest::newRow("legal notice") << "Quillmere &Legal Notice..." << "legalnotices_qm.pdf";
    // "licenses" is no menu text but a key for the button in the About dialog, which the test
    // presses instead.
    QTest::newRow("third-party licences") << "licenses" << "THIRD-PARTY-LICENSES.txt";
}

void TestMainform::helpOpensTheShippedDocuments()
{
    QFETCH(QString, entry);
    QFETCH(QString, file);
    Session session;
    UrlRecorder recorder;
    // From here on, addresses of the scheme "file" go to the recorder and not to the desktop, so
    // no viewer is started.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    if (entry == QLatin1String("licenses")) {
        AboutQuillDialog dialog(session.window.get());
        dialog.buttonLicenses->click();
    } else {
        for (QAction* action : session.window->helpMenu()->helpMenu->actions()) {
            if (action->text() == entry)
                action->trigger();
        }
    }
    // Taken back before any check. A failing check returns at once, and the handler would then
    // point to a recorder that no longer exists.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    const QString path = QCoreApplication::applicationDirPath() + QLatin1Char('/') + file;
    QCOMPARE(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(path)});
    // The document lies beside the program.
    QFile shipped(path);
    QVERIFY2(shipped.open(QIODevice::ReadOnly), qPrintable(path));
    // The first five bytes tell a real PDF from an empty or wrongly named file. The licence text
    // has no such signature, so only its size is checked.
    const QByteArray head = shipped.read(5);
    if (file.endsWith(QLatin1String(".pdf")))
        QCOMPARE(head, QByteArray("%PDF-"));
    else
        QVERIFY(shipped.size() > 100);
}

void TestMainform::helpWithoutAViewerNamesTheFile_data()
{
    // The same documents and entries are used, so an added help document is covered by both tests.
    helpOpensTheShippedDocuments_data();
}

void TestMainform::helpWithoutAViewerNamesTheFile()
{
    QFETCH(QString, entry);
    QFETCH(QString, file);
    Session session;
    // No xdg-open or other launcher on the search path: the desktop can open
    // nothing, as on a machine without a viewer.
    QTemporaryDir emptyFolder;
    const QByteArray path = qgetenv("PATH");
    // The variable is changed for the whole process. It is restored below before the first check,
    // because a failing check would leave the function and later tests would run without their
    // search path.
    qputenv("PATH", emptyFolder.path().toLocal8Bit());
    qmxtest::MessageCapture messages;
    if (entry == QLatin1String("licenses")) {
        AboutQuillDialog dialog(session.window.get());
        dialog.buttonLicenses->click();
    } else {
        for (QAction* action : session.window->helpMenu()->helpMenu->actions()) {
            if (action->text() == entry)
                action->trigger();
        }
    }
    qputenv("PATH", path);
    // The message shows the path in the platform's own notation, so the expected text is converted
    // in the same way.
    const QString shown = QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QLatin1Char('/') + file);
    QCOMPARE(messages.Messages().size(), 1);
    QCOMPARE(messages.Messages().first().kind, XMessageSink::Warning);
    QVERIFY2(messages.Texts().first().contains(shown), qPrintable(messages.Texts().first()));
    QVERIFY(messages.Texts().first().startsWith(QStringLiteral("No program")));
}

void TestMainform::toolbarsShowEveryControl_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("1600 pixels") << 1600;
    QTest::newRow("1920 pixels") << 1920;
}

void TestMainform::toolbarsShowEveryControl()
{
    QFETCH(int, width);
    Session session;
    Mainform& window = *session.window;
    // A first start would open maximised and ignore the width this row asks for.
    window.setWindowState(Qt::WindowNoState);
    window.resize(width, 900);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, 60000));
    QTRY_COMPARE(window.width(), width);
    QCoreApplication::processEvents();
    ViewMenu* view = window.ViewMenuObject();
    QVERIFY(view);
    QToolBar* animation = view->animationToolBar;
    // Every image the toolbars name is in the resources (the resource test
    // holds that); a button whose image is missing would be narrower.
    QPixmap stand(16, 16);
    // A visible placeholder for buttons without an image. They then take up the room of a 16-pixel
    // icon, and the widths measured below mean something.
    stand.fill(Qt::darkCyan);
    for (QToolBar* bar : window.findChildren<QToolBar*>())
        for (QAction* action : bar->actions())
            if (action->icon().pixmap(16, 16).isNull() && qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                action->setIcon(QIcon(stand));
    // Lets the toolbars lay themselves out with the new icons before they are drawn and measured.
    QCoreApplication::processEvents();
    // Cuts the picture off 4 pixels below the animation toolbar. With a window 900 high and that
    // toolbar at y 60 with a height of 30, the bottom edge moves up by 900 - 60 - 30 - 4 = 806,
    // which leaves a strip of 94 pixels.
    const QRect area = window.rect().adjusted(0, 0, 0, -(window.height() - animation->mapTo(&window, QPoint(0, 0)).y()
                                                         - animation->height() - 4));
    QVERIFY(window.grab(area).save(qmxtest::TestOutputDir() + QStringLiteral("/mainform-toolbars-%1.png").arg(width)));
    QVERIFY(window.grab().save(qmxtest::TestOutputDir() + QStringLiteral("/mainform-%1.png").arg(width)));
    // The "to" date lies inside what the toolbar shows, not behind its chevron.
    QVERIFY(view->endDate->isVisible());
    // The position is converted to the toolbar's coordinates, so it can be compared with the
    // toolbar's own rectangle.
    const QRect endDate(view->endDate->mapTo(animation, QPoint(0, 0)), view->endDate->size());
    QVERIFY2(animation->rect().contains(endDate),
             qPrintable(QStringLiteral("to date at x %1..%2, toolbar %3 wide")
                            .arg(endDate.left())
                            .arg(endDate.right())
                            .arg(animation->width())));
    for (QToolBar* bar : window.findChildren<QToolBar*>()) {
        if (!bar->isVisible())
            continue;
        const QRect onWindow(bar->mapTo(&window, QPoint(0, 0)), bar->size());
        QVERIFY2(window.rect().contains(onWindow), qPrintable(bar->objectName()));
        // This is the object name Qt gives the button that a toolbar shows when its contents do
        // not fit. Its being visible means that some control has been pushed out of sight.
        for (QToolButton* more : bar->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
            QVERIFY2(!more->isVisible(), qPrintable(bar->objectName() + QStringLiteral(" hides controls")));
        for (QAction* action : bar->actions()) {
            QWidget* control = bar->widgetForAction(action);
            if (!control || action->isSeparator())
                continue;
            QVERIFY2(control->isVisible(), qPrintable(bar->objectName() + QLatin1Char(' ') + action->text()));
            // No text cut short: each control has the width it asks for.
            QVERIFY2(control->width() >= control->sizeHint().width() || qobject_cast<QToolButton*>(control),
                     qPrintable(bar->objectName() + QLatin1Char(' ') + control->objectName()));
        }
    }
}

void TestMainform::preferencesRoundTripThroughTheLocalDataService()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service (quillmere-dataservice) is not built in this tree");
    qmxtest::DataService server;
    QVERIFY2(server.Start(), qPrintable(server.Output()));
    {
        // The session is confined to this block so that it ends before the server it talks to.
        Session session(server.Endpoint());
        // The demo user "demo" (id 2), as sign-in leaves the state.
        session.app->userData->userID = 2;
        session.app->userData->unitSystemID = 1;
        // The preferences are a global object. It is emptied first, so what it holds afterwards
        // comes from user 2's stored values and not from an earlier test.
        gPreferencesData = PreferencesData();
        gPreferencesData.Load(2);
        const int sizeBefore = gPreferencesData.TimeSeriesSymbolSizeID;
        // The field for this limit is hidden in the dialog. The value is kept to show that OK does
        // not overwrite what the user could not see.
        const int cacheLimit = gPreferencesData.MapCacheLimit;

        bool shown = false;
        int standards = 0;
        int soilStandards = 0;
        WhenModal<PreferencesDialog>(
            m_timers,
            [&](PreferencesDialog* dialog) {
                QVERIFY(!dialog->sbMapCacheLimit->isVisible());
                // The counts are carried out of the lambda and judged after the dialog has closed,
                // where a failing check ends the test itself.
                standards = dialog->cbWQStandard->count();
                soilStandards = dialog->cbSoilStandard->count();
                dialog->cbSoilStandard->setCurrentIndex(0);
                dialog->symbolBoxes[6]->setCurrentIndex(4); // "All Others": Star
                // List positions start at 0 and the stored unit systems at 1, so index 1 is
                // expected back as unit system 2. The non-detect option set next is stored as its
                // index, 2.
                dialog->cbUnitSystem->setCurrentIndex(1);
                dialog->cbNonDetect->setCurrentIndex(2);
                dialog->cbWQStandard->setCurrentIndex(dialog->cbWQStandard->count() - 1);
                dialog->sbFrameDelay->setValue(3500);
                dialog->spTimeStepLabelFontSize->setValue(30);
                Screenshot(dialog, QStringLiteral("preferences.png"));
                dialog->pbOK->click();
            },
            &shown);
        QSignalSpy changed(session.Files(), &XFileMenu::PreferencesChanged);
        session.Files()->filePreferences_slot();
        QVERIFY(shown);
        QVERIFY2(standards > 0, "the demo project lists its water-quality standards");
        QVERIFY2(soilStandards > 0, "the demo project lists its soil standards");
        QCOMPARE(changed.size(), 1);
        // Both flags of the signal are expected to be true after a change that touched the unit
        // system, the symbols and the standards.
        QCOMPARE(changed.at(0).at(0).toBool(), true);
        QCOMPARE(changed.at(0).at(1).toBool(), true);
        QCOMPARE(session.app->userData->unitSystemID, 2);
        QCOMPARE(session.app->nonDetectOption, 2);
        QCOMPARE(session.app->animationDelay, 3500u);
        QCOMPARE(session.app->dateCaptionSize, 30u);

        // A second object loaded from the service. Comparing with this one shows that the values
        // were stored and not merely kept in memory.
        PreferencesData stored;
        stored.Load(2);
        QCOMPARE(stored.TimeSeriesSymbolID, 4);
        QCOMPARE(stored.TimeSeriesSymbolSizeID, sizeBefore);
        QCOMPARE(stored.UnitSystemID, 2);
        QCOMPARE(stored.NonDetectOption, 2);
        QCOMPARE(stored.WQStandardID, session.app->wqStandardID);
        QCOMPARE(stored.SoilStandardID, session.app->soilStandardID);
        QVERIFY(stored.SoilStandardID > 0);
        QCOMPARE(stored.WQStandardName, gPreferencesData.WQStandardName);
        // The hidden cache limit survives OK unchanged.
        QCOMPARE(stored.MapCacheLimit, cacheLimit);
        // Puts the unit system back in the session, the global object and the user's stored row,
        // so the change does not outlast this test.
        session.app->userData->unitSystemID = 1;
        gPreferencesData.UnitSystemID = 1;
        gPreferencesData.Update(2);
    }
    // Hands the default values to the tests that follow, among them
    // preferencesCancelChangesNothing(), which takes its reference from the global object.
    gPreferencesData = PreferencesData();
}

void TestMainform::preferencesCancelChangesNothing()
{
    Session session;
    // A standard that is not in the list must leave the box without a selection, index -1, and not
    // settle on some other entry.
    session.app->wqStandardID = 999; // not among the (empty) standards
    const PreferencesData before = gPreferencesData;
    bool shown = false;
    int selected = 0;
    WhenModal<PreferencesDialog>(
        m_timers,
        [&](PreferencesDialog* dialog) {
            selected = dialog->cbWQStandard->currentIndex();
            // The two changes are made only to be thrown away: after Cancel the symbol must equal
            // the earlier copy, and the delay must still be 1000, not 100.
            dialog->symbolBoxes[0]->setCurrentIndex(8);
            dialog->sbFrameDelay->setValue(100);
            dialog->pbCancel->click();
        },
        &shown);
    session.Files()->filePreferences_slot();
    QVERIFY(shown);
    QCOMPARE(selected, -1);
    QCOMPARE(gPreferencesData.GWLSymbolID, before.GWLSymbolID);
    QCOMPARE(session.app->animationDelay, 1000u);
}

void TestMainform::clearingRemovesExactlyTheChosenData_data()
{
    // `ticked` holds the object names of the check boxes and `emptied` the cache tables expected
    // to lose their rows. Rasters appears in no row, so it must survive each choice.
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QStringList>("emptied");
    QTest::addColumn<bool>("shapefilesGone");
    QTest::addColumn<bool>("settingsGone");
    QTest::newRow("nothing") << QStringList() << QStringList() << false << false;
    QTest::newRow("shapefiles") << QStringList{"cbShapefile"} << QStringList() << true << false;
    QTest::newRow("water levels") << QStringList{"cbGWL"} << QStringList{"GWL"} << false << false;
    QTest::newRow("water quality") << QStringList{"cbGWQ"} << QStringList{"GWQ"} << false << false;
    QTest::newRow("weather") << QStringList{"cbWeatherTimeSeries"} << QStringList{"WeatherData"} << false << false;
    QTest::newRow("flows") << QStringList{"cbFLOW"} << QStringList{"FLOW"} << false << false;
    QTest::newRow("surface-water quality") << QStringList{"cbSWQ"} << QStringList{"SWQ"} << false << false;
    // This one box stands for three tables and is also the only one that removes the window's
    // settings.
    QTest::newRow("everything else") << QStringList{"cbEverythingElse"} << QStringList{"Objects", "GWP", "Maps"}
                                     << false << true;
    QTest::newRow("two kinds") << QStringList{"cbGWL", "cbFLOW"} << QStringList{"GWL", "FLOW"} << false << false;
}

void TestMainform::clearingRemovesExactlyTheChosenData()
{
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, emptied);
    QFETCH(bool, shapefilesGone);
    QFETCH(bool, settingsGone);
    Session session;
    ObjectStore& cache = *session.app->cacheStore;
    // SQLite switches this mode for an existing database only together with a VACUUM. Starting
    // from 0 makes sure that the 1 read at the end was set by the clearing itself.
    QVERIFY(cache.Exec(QStringLiteral("PRAGMA auto_vacuum = 0; VACUUM")));
    const QStringList tables = {"GWL", "GWQ", "GWP", "FLOW", "SWQ", "WeatherData", "Maps", "Objects", "Rasters"};
    for (const QString& table : tables)
        QVERIFY(cache.WriteBlob(QStringLiteral("row"), QByteArray(100, 'x'), table));
    QDir().mkpath(ClearDownloadedDataDialog::ShapefileFolder() + QStringLiteral("/roads"));
    QFile shapefile(ClearDownloadedDataDialog::ShapefileFolder() + QStringLiteral("/roads/roads.shp"));
    QVERIFY(shapefile.open(QIODevice::WriteOnly));
    shapefile.close();
    // Writes the window's settings, so there is a geometry entry whose removal or survival can be
    // seen. The recent file list is added beside it and must remain in every row.
    session.window->writeSettings();
    XSettings::SetValue(QStringLiteral("recentFileList"), QStringList{QStringLiteral("/data/a.quill")});

    ClearDownloadedDataDialog dialog(session.window.get());
    // Nothing is ticked to begin with, so an unchanged dialog deletes nothing, which is the row
    // "nothing".
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
        QVERIFY(!box->isChecked());
    for (const QString& name : ticked)
        dialog.findChild<QCheckBox*>(name)->setChecked(true);
    dialog.pbClearData->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    // Each table started with one row. The expected count is 0 for a chosen kind and 1 for the
    // others, so this also catches data removed without being asked for.
    for (const QString& table : tables)
        QCOMPARE(RowCount(cache, table), emptied.contains(table) ? 0 : 1);
    QCOMPARE(QFileInfo::exists(ClearDownloadedDataDialog::ShapefileFolder() + QStringLiteral("/roads")),
             !shapefilesGone);
    // Only the contents go. The folder itself must still exist even when the shapefiles were
    // cleared.
    QVERIFY(QFileInfo(ClearDownloadedDataDialog::ShapefileFolder()).isDir());
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    QCOMPARE(settings.contains(Mainform::SettingsGroup() + QStringLiteral("/geometry")), !settingsGone);
    QCOMPARE(settings.value(QStringLiteral("recentFileList")).toStringList(),
             QStringList{QStringLiteral("/data/a.quill")});
    // The cache compacts itself from now on.
    double mode = -1;
    QVERIFY(cache.QueryNumber(QStringLiteral("PRAGMA auto_vacuum"), mode));
    QCOMPARE(mode, 1.0);
}

QMX_TEST_MAIN(TestMainform)
#include "tst_mainform.moc"
