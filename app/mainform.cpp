/*
 * Builds the main window around a replaceable map canvas and three replaceable docks, and connects
 * them to the shared application state in gAppData. Construction starts with placeholders, menus
 * and toolbar, then restores the saved layout; the real canvas, docks and object tree are handed
 * in later. Once the window is ready, it can set up a project's default view, and it passes time
 * period, date and preference changes on to the View menu, the tree and the canvas. Closing runs
 * one guarded sequence that asks about saving, clears the document and stores the settings. The
 * last group of methods gives document code access to progress, cursor, title and canvas.
 */
#include "app/mainform.h"
#include "layers/reports/reportmenu.h"

#include "app/gappdata.h"
#include "app/helpmenu.h"
#include "app/preferencesdata.h"
#include "app/userdata.h"
#include "app/viewmenu.h"
#include "app/xfilemenu.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "layers/basemaps/xosmfolder.h"
#include "layers/shapefiles/xshapefolder.h"
#include "map/ensurewidgetonscreen.h"
#include "layers/grids/xrmfolder.h"
#include "layers/shapefiles/xdmfolder.h"
#include "map/vlogo.h"
#include "map/vpolyline.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "service/xutility_service.h"
#include "tree/xitem.h"
#include "tree/xobjectlist.h"
#include "tree/xpropertydockwindow.h"
#include "tree/xsettingdockwindow.h"
#include "tree/xtreestate.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <vtkObject.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

namespace {
// QSettings cannot be copied. Returning it by value works because the object is built directly in
// the caller's variable, so the return has to stay a single unnamed expression.
QSettings OpenSettings()
{
    return QSettings(XSettings::FilePath(), QSettings::IniFormat);
}

// A dock's place until the object tree's own widget arrives.
QWidget* Placeholder(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setEnabled(false);
    label->setWordWrap(true);
    return label;
}

// A timePeriods function set in gAppData->service takes precedence over the periods already
// loaded. Without application state the list is empty, which callers have to allow for.
QList<GAppData::TimePeriod> ProjectTimePeriods()
{
    if (!gAppData)
        return {};
    if (gAppData->service.timePeriods)
        return gAppData->service.timePeriods();
    // Those the project-data initialisation loaded, in their order.
    QList<GAppData::TimePeriod> periods;
    for (const ZTimePeriod& entry : gAppData->m_DBTimePeriod.timePeriods)
        periods.append({entry.TimePeriodID, entry.Name, entry.Start.date(), entry.End.date()});
    return periods;
}

QString AskService(const QString& sql)
{
    // The same precedence as for the time periods: a function set in the service answers first,
    // otherwise the query goes through XUtility.
    if (gAppData && gAppData->service.stringValue)
        return gAppData->service.stringValue(sql);
    return XUtility::GetStringValue(sql);
}
} // namespace

Mainform::Mainform(QWidget* parent, Qt::WindowFlags flags) : QMainWindow(parent, flags)
{
    // The window's font is set in here, so this has to come before the status bar is measured with
    // it.
    setupUi();
    // The status bar holds one line of the window's font, never less than 24 pixels.
    const QFontMetrics metrics(font());
    // A letter 15 pixels high would ask for 19 and get 24; one 30 pixels high gets 34.
    statusBar()->setFixedHeight(qMax(24, metrics.boundingRect(QStringLiteral("X")).height() + 4));
    // Stays false until init() has made the widgets. Resize events, date changes and
    // loadDefaultConfiguration are ignored meanwhile, as they would reach menus and state that are
    // not set up yet.
    mainWindowReady = false;
    init();
}

Mainform::~Mainform()
{
    // Cleared only while it still points to this window, so the registration of another window
    // survives.
    if (gAppData && gAppData->mainWindow == this)
        gAppData->mainWindow = nullptr;
}

QString Mainform::SettingsGroup()
{
    return FileMenu::SettingsGroup() + QStringLiteral("/MainWindow");
}

void Mainform::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Mainform"));
    resize(800, 600);
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("widget"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Placeholder(tr("The map canvas is not part of this build."), central));
    setCentralWidget(central);
    menuBar()->setObjectName(QStringLiteral("menubar"));
    menuBar()->setGeometry(QRect(0, 0, 800, 26));
    languageChange();
    // Connects by object name only what exists at this moment. Widgets made later in init(), such
    // as the time period combo, need their own connect calls.
    QMetaObject::connectSlotsByName(this);
}

void Mainform::languageChange()
{
    setWindowTitle(tr("Quillmere Explorer"));
}

void Mainform::init()
{
    vtkObject::GlobalWarningDisplayOff();
    if (gAppData) {
        // Registered before the menus and docks are made, so the pointer is already set while they
        // are being built.
        gAppData->mainWindow = this;
        gAppData->documentFileName = QStringLiteral("untitled");
    }

    // The toolbar images are 16 pixels; Qt's larger default slot would push
    // the end of the Animation toolbar behind its chevron on common screens.
    setIconSize(QSize(16, 16));
    m_fileMenu = new XFileMenu(this);
    // Makes the QMenu that CreateDocks adds its entries to, so it has to come before that call.
    CreateViewMenu();
    CreateReportMenu();
    m_helpMenu = new HelpMenu(this);

    CreateTimePeriodToolBar();
    CreateStatusBarWidgets();
    CreateDocks();
    // m_ViewMenu, the object holding the time controls, and m_viewMenu, the QMenu in the menu bar,
    // differ only in the case of one letter. Take care which one is meant.
    m_ViewMenu = new ViewMenu(this);
    connect(m_ViewMenu, &ViewMenu::DateChanged, this, &Mainform::ViewMenuDateChangedSlot);
    connect(m_fileMenu, &XFileMenu::PreferencesChanged, this, &Mainform::PreferencesChangedSlot);

    // restoreState finds toolbars and docks by object name, so the ones created here must exist
    // before the settings are read.
    readSettings();
    mainWindowReady = true;
    UpdateCanvasActions();
    UpdateReportActions();
}

void Mainform::CreateViewMenu()
{
    // The map tools fill the menu in front of the dock entries once the canvas is in.
    m_viewMenu = menuBar()->addMenu(tr("&View"));
}

void Mainform::CreateReportMenu()
{
    m_reports = std::make_unique<ReportMenu>(this);
}

QMenu* Mainform::reportMenu() const
{
    // Null until CreateReportMenu has run; the two action getters below follow the same rule.
    return m_reports ? m_reports->reportMenu : nullptr;
}

QAction* Mainform::groundwaterReportAction() const
{
    return m_reports ? m_reports->groundwaterAction : nullptr;
}

QAction* Mainform::surfaceWaterReportAction() const
{
    return m_reports ? m_reports->surfaceWaterAction : nullptr;
}

void Mainform::UpdateReportActions()
{
    if (m_reports)
        m_reports->UpdateActions();
}

void Mainform::CreateTimePeriodToolBar()
{
    QToolBar* bar = addToolBar(tr("Time Period"));
    // The saved window state refers to the toolbar by this name. Renaming it would lose the stored
    // position.
    bar->setObjectName(QStringLiteral("TimeSpanControl"));
    bar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    bar->addWidget(new QLabel(tr("Time Period: "), bar));
    timePeriodCombo = new QComboBox(bar);
    timePeriodCombo->setObjectName(QStringLiteral("timePeriodCombo"));
    timePeriodCombo->setMaxVisibleItems(30);
    timePeriodCombo->setFixedWidth(250);
    bar->addWidget(timePeriodCombo);
    // activated is sent only when the user picks an entry, not by setCurrentIndex. The code can
    // therefore fill and set the combo without running TimePeriodChanged.
    connect(timePeriodCombo, QOverload<int>::of(&QComboBox::activated), this, &Mainform::TimePeriodChanged);
}

void Mainform::CreateStatusBarWidgets()
{
    m_progressBar = new QProgressBar(statusBar());
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    // The large stretch gives the bar the free width, while the labels beside it, with 0, take
    // only what they need.
    statusBar()->addPermanentWidget(m_progressBar, 300);
    m_progressBar->hide();
    // The coordinate labels of the map take this place.
    m_statusLabels = new QLabel(statusBar());
    m_statusLabels->setObjectName(QStringLiteral("statusBarLabels"));
    statusBar()->addPermanentWidget(m_statusLabels, 0);
}

QDockWidget* Mainform::CreateDock(const QString& title, const QString& objectName)
{
    auto* dock = new QDockWidget(title, this);
    // This name is the dock's key in the saved window state, and SetDocks hands it on to a
    // replacement.
    dock->setObjectName(objectName);
    dock->setWidget(Placeholder(tr("Not part of this build."), dock));
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    return dock;
}

void Mainform::CreateDocks()
{
    m_objectDock = CreateDock(tr("Table of Contents"), QStringLiteral("TOC"));
    m_settingDock = CreateDock(tr("Settings"), QStringLiteral("Settings"));
    m_propertyDock = CreateDock(tr("Properties"), QStringLiteral("Properties"));
    // The map keeps most of the width.
    resizeDocks({m_objectDock}, {300}, Qt::Horizontal);
    // Each entry is the dock's own toggle action, so it belongs to the dock and goes away with it.
    m_viewMenu->addSeparator();
    m_viewMenu->addAction(m_objectDock->toggleViewAction());
    m_viewMenu->addAction(m_settingDock->toggleViewAction());
    m_viewMenu->addAction(m_propertyDock->toggleViewAction());
}

// Puts the real canvas in place of the current central widget, which is deleted. The argument must
// therefore not be the canvas already in place; null is ignored.
void Mainform::SetCanvas(QWidget* canvas)
{
    if (!canvas)
        return;
    canvas->setObjectName(QStringLiteral("widget"));
    // Taking the widget out first moves its ownership here, which is why it is deleted explicitly
    // below.
    QWidget* old = takeCentralWidget();
    setCentralWidget(canvas);
    delete old;
    m_canvas = canvas;
    UpdateCanvasActions();
}

// Fills the docks without replacing them. A null pane leaves its dock as it is, and a pane given
// here must not be the one the dock already holds, because the former content is deleted.
void Mainform::SetDockContents(QWidget* objectTree, QWidget* settingPane, QWidget* propertyPane)
{
    const QPair<QDockWidget*, QWidget*> docks[] = {
        {m_objectDock, objectTree}, {m_settingDock, settingPane}, {m_propertyDock, propertyPane}};
    for (const auto& dock : docks) {
        if (!dock.second)
            continue;
        QWidget* old = dock.first->widget();
        dock.first->setWidget(dock.second);
        delete old;
    }
}

void Mainform::SetDocks(QDockWidget* objectDock, QDockWidget* settingDock, QDockWidget* propertyDock)
{
    // Holds the addresses of the member pointers, so the assignment at the end of the loop changes
    // the members themselves.
    QDockWidget** places[] = {&m_objectDock, &m_settingDock, &m_propertyDock};
    QDockWidget* docks[] = {objectDock, settingDock, propertyDock};
    for (int i = 0; i < 3; ++i) {
        QDockWidget* old = *places[i];
        QDockWidget* dock = docks[i];
        if (!dock || dock == old)
            continue;
        // The new dock takes over the old one's object name, so a layout saved with the old one
        // still finds it.
        dock->setObjectName(old->objectName());
        dock->setWindowTitle(old->windowTitle());
        // Has to be read while the old dock is still in the window. A dock without an area puts
        // its replacement on the left.
        const Qt::DockWidgetArea area = dockWidgetArea(old);
        // The View menu's entry keeps its place.
        m_viewMenu->insertAction(old->toggleViewAction(), dock->toggleViewAction());
        m_viewMenu->removeAction(old->toggleViewAction());
        removeDockWidget(old);
        delete old;
        addDockWidget(area == Qt::NoDockWidgetArea ? Qt::LeftDockWidgetArea : area, dock);
        *places[i] = dock;
    }
    resizeDocks({m_objectDock}, {300}, Qt::Horizontal);
}

void Mainform::SetDocumentTree(XDocumentTree* tree)
{
    m_tree = tree;
    // The file menu keeps its own reference to the tree, so both are changed together.
    m_fileMenu->SetTree(tree);
}

void Mainform::UpdateCanvasActions()
{
    // With only the placeholder in the centre m_canvas is null, and the file menu's canvas
    // commands stay disabled.
    m_fileMenu->SetCanvasCommandsEnabled(m_canvas != nullptr);
}

// ---------------------------------------------------------------------------
// Settings

void Mainform::readSettings()
{
    QSettings settings = OpenSettings();
    settings.beginGroup(SettingsGroup());
    const QByteArray geometry = settings.value(QStringLiteral("geometry")).toByteArray();
    // Missing and unreadable geometry are treated alike: both lead to the first-start layout.
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        // A first start opens maximised. The window takes the screen's free
        // area itself as well: without a window manager to carry out the
        // request it would keep the form's 800 x 600, too small a map for the
        // project's sites to draw at its extent; with one, un-maximising
        // comes back to that area and the next start to the same.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            setGeometry(screen->availableGeometry());
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    // The version 0 passed to restoreState has to equal the one in writeSettings, or Qt refuses
    // the stored state. Raising both discards old layouts on purpose.
    const QByteArray state = settings.value(QStringLiteral("state")).toByteArray();
    if (!state.isEmpty())
        restoreState(state, 0);
    const QString path = settings.value(QStringLiteral("mostRecentPath"), QDir::homePath()).toString();
    const QString document = settings.value(QStringLiteral("mostRecentQuillFile"), QString()).toString();
    settings.endGroup();
    if (gAppData) {
        gAppData->mostRecentPath = path;
        gAppData->mostRecentDocument = document;
    }
    QDir::setCurrent(path);
    // Comes last, when the position is final: a restored geometry may belong to a screen that is
    // no longer connected.
    EnsureWidgetOnScreen(this);
}

// The counterpart of readSettings, with the same group and keys; a key changed in one has to
// change in the other.
void Mainform::writeSettings()
{
    QSettings settings = OpenSettings();
    settings.beginGroup(SettingsGroup());
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    settings.setValue(QStringLiteral("state"), saveState(0));
    if (gAppData) {
        settings.setValue(QStringLiteral("mostRecentPath"), gAppData->mostRecentPath);
        settings.setValue(QStringLiteral("mostRecentQuillFile"), gAppData->mostRecentDocument);
    }
    settings.endGroup();
    settings.sync();
}

// ---------------------------------------------------------------------------
// The project's default view

void Mainform::loadDefaultConfiguration()
{
    // Nothing happens before init() has finished or without application state, since the combo,
    // the menus and gAppData are used below without further checks.
    if (!mainWindowReady || !gAppData)
        return;
    // The opening and busy flags stay set during the whole build-up and are cleared together near
    // the end. An early return added in between would leave them set, along with the wait cursor
    // and the loading stop.
    gAppData->documentOpening = true;
    const bool cursorSet = XUtility::SetWaitCursor();
    gAppData->documentBusy = true;
    gAppData->SetStopLoading(true);
    // Lets pending paint and timer events through but holds back clicks and keys, so the user
    // cannot start another command halfway through.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    const QList<GAppData::TimePeriod> periods = ProjectTimePeriods();
    if (!periods.isEmpty()) {
        FillTimePeriodCombo(periods);
        const QString answer = AskService(
            QStringLiteral("Select Top 1 TimePeriodID from ProjectTimePeriod where ProjectID = %1 and IsDefault = 1")
                .arg(gAppData->userData->projectID, 0, 10));
        bool isNumber = false;
        const int defaultID = answer.trimmed().toInt(&isNumber);
        // With period ids 4, 7 and 12 in the combo, the answer "7" gives index 1. The answer "9"
        // is not found and an empty answer is no number; both end up at index 0, the first period.
        int index = isNumber && !answer.trimmed().isEmpty() ? timePeriodCombo->findData(defaultID) : -1;
        if (index < 0)
            index = 0;
        // The combo was filled from this same list in the same order, so an index into one is
        // valid for the other.
        const GAppData::TimePeriod& current = periods.at(index);
        // The id is set first because LoadCurrentPeriodLevels takes no argument and works for the
        // current period. It is called here directly, as setCurrentIndex does not trigger
        // TimePeriodChanged.
        gAppData->currentTimePeriodID = current.id;
        timePeriodCombo->setCurrentIndex(index);
        gAppData->LoadCurrentPeriodLevels();
        // The time step "Year"; the displayed period the start date's year.
        gAppData->timeStepIndex = 4;
        gAppData->periodStart = current.start;
        // For a period starting on 1 April 2003 the displayed range is 1 April to 31 December
        // 2003.
        gAppData->periodEnd = QDate(current.start.year(), 12, 31);
        gAppData->showPeriod = 0;
        gAppData->dateCaptionSize = 20;
        ShowDocumentPeriod();
    }
    // The project's view: what is shown, then the project's extent in one
    // step, so that a new session never starts at longitude/latitude 0/0.
    // It comes before the layers: a one-step zoom sets the camera without
    // building the layers again, and each layer draws what its view held
    // when it was built.
    if (auto* canvas = qobject_cast<XCanvas3D*>(m_canvas)) {
        // Serves as the fallback view: if the project has no extent to offer, the zoom to what is
        // visible simply stays.
        canvas->ZoomToVisibleProps();
        double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
        if (XMapState::Get()->CurrentProjectExtent(xmin, ymin, xmax, ymax))
            canvas->ZoomToExtent(xmin, ymin, xmax, ymax, 1);
    }
    // The project's default base maps, then its default shapefiles, then
    // the other tile layers' folders.
    if (XObjectList* tree = XTreeState::Current().tree) {
        if (auto* baseMaps = qobject_cast<XOSMFolder*>(tree->Folder(XObjectList::OSMFolderRow)))
            baseMaps->UpdateBaseMapItems();
        if (auto* shapefiles = qobject_cast<XShapeFolder*>(tree->Folder(XObjectList::ShapeFolderRow)))
            shapefiles->UpdateShapefileItems();
    }
    gAppData->folderExpanded[GAppData::QMFolder] = true;
    gAppData->folderChecked[GAppData::QMFolder] = true;

    // Reset after the folders are filled, so that changes made while building the default view do
    // not count as the user's edits.
    gAppData->documentModified = false;
    gAppData->documentPath.clear();
    gAppData->documentFileName = QStringLiteral("untitled");
    // All four values go in with one arg() call, so a project name that happens to contain "%4" is
    // not taken for a placeholder.
    SetWindowTitle(QStringLiteral("%1 - [%2] - [%3] - [%4]")
                       .arg(gAppData->appTitle, QString::fromLatin1(gAppData->databaseName), CurrentProjectName(),
                            gAppData->documentFileName));
    gAppData->documentBusy = false;
    gAppData->documentOpening = false;
    // The new view's base maps may load their tiles again: their pass above
    // ran while loading was stopped, so it runs again for the project's view.
    gAppData->SetStopLoading(false);
    XMapState::Get()->UpdateTileLayers();
    m_fileMenu->UpdatePasswordAction();
    UpdateReportActions();
    ShowCanvasOverlays();
    // RestoreCursor wants the address of a changeable flag, hence the copy of the constant.
    bool shown = cursorSet;
    XUtility::RestoreCursor(&shown);
}

void Mainform::ShowCanvasOverlays()
{
    // The cast gives null for any other widget and for no canvas at all, so the overlays are
    // skipped then. The other canvas methods below rely on the same test.
    if (auto* canvas = qobject_cast<XCanvas3D*>(m_canvas)) {
        canvas->CreateLogo();
        canvas->CreateScaleBar();
    }
}

void Mainform::TimePeriodChanged(int index)
{
    Q_UNUSED(index);
    if (!gAppData)
        return;
    const int id = timePeriodCombo->currentData().toInt();
    // activated is also sent when the user picks the entry already shown; returning here spares a
    // reload of the levels and layers.
    if (id == gAppData->currentTimePeriodID)
        return;
    gAppData->currentTimePeriodID = id;
    GAppData::TimePeriod period;
    if (m_ViewMenu && gAppData->CurrentTimePeriod(&period)) {
        // The limits change before the displayed range is checked. If the window shows 2005 and
        // the new period ends with 2004, the range is cut again; if it still fits, only the slider
        // moves.
        m_ViewMenu->SetDateLimits(period.start, period.end);
        // A displayed period reaching outside the new one is cut again.
        if (gAppData->periodStart < period.start || gAppData->periodEnd > period.end)
            m_ViewMenu->ApplyTimeStep();
        else
            m_ViewMenu->SetTimeSliderPosition(gAppData->periodStart);
    }
    gAppData->LoadCurrentPeriodLevels();
    // The tree is told last, when the id, the limits and the levels already describe the new
    // period.
    if (XObjectList* tree = XTreeState::Current().tree)
        tree->TimePeriodChanged(id);
}

void Mainform::FillTimePeriodCombo(const QList<GAppData::TimePeriod>& periods)
{
    timePeriodCombo->clear();
    // The id travels as the item's data; findData and TimePeriodChanged depend on it rather than
    // on the row.
    for (const GAppData::TimePeriod& period : periods)
        timePeriodCombo->addItem(period.name, period.id);
}

void Mainform::ShowCurrentTimePeriods()
{
    if (!gAppData)
        return;
    // Refilling makes the first row current, so the entry for the current period has to be
    // selected again below. This sends no activated signal and therefore reloads nothing.
    FillTimePeriodCombo(ProjectTimePeriods());
    GAppData::TimePeriod current;
    // An id the project no longer has falls back to its first period.
    if (gAppData->CurrentTimePeriod(&current))
        timePeriodCombo->setCurrentIndex(timePeriodCombo->findData(current.id));
}

void Mainform::ShowDocumentPeriod()
{
    if (!m_ViewMenu || !gAppData)
        return;
    GAppData::TimePeriod period;
    if (gAppData->CurrentTimePeriod(&period))
        m_ViewMenu->SetDateLimits(period.start, period.end);
    // showPeriod is stored as a plain number, while Qt's check states run from 0 to 2. A stored 5
    // becomes 2 and a negative value 0 before the cast.
    m_ViewMenu->displayTimeStep->setCheckState(Qt::CheckState(qBound(0, gAppData->showPeriod, 2)));
    m_ViewMenu->SetTimeStepLength(gAppData->timeStepIndex);
    m_ViewMenu->SetDateRange(gAppData->periodStart, gAppData->periodEnd, false);
}

void Mainform::ViewMenuDateChangedSlot(QDate start, QDate end)
{
    // The dates themselves are read from the View menu. A gridded or data
    // map that follows the step rebuilds the date caption with its own
    // drawing; without one the caption follows here.
    Q_UNUSED(start);
    Q_UNUSED(end);
    // The signal is already connected when init() restores the settings, so a date change arriving
    // that early is dropped.
    if (!mainWindowReady)
        return;
    XObjectList* tree = XTreeState::Current().tree;
    auto* grids = tree ? qobject_cast<XRMFolder*>(tree->Folder(XObjectList::RMFolderRow)) : nullptr;
    auto* dataMaps = tree ? qobject_cast<XDMFolder*>(tree->Folder(XObjectList::DMFolderRow)) : nullptr;
    // A missing tree or folder counts as no followers, and the caption is then updated here.
    const int following = (grids ? grids->CountTimeStepItems() : 0) + (dataMaps ? dataMaps->CountTimeStepItems() : 0);
    auto* canvas = qobject_cast<XCanvas3D*>(m_canvas);
    if (following == 0 && canvas && canvas->GetLogo())
        canvas->GetLogo()->UpdateDateCaption(true);
}

void Mainform::PreferencesChangedSlot(bool unitsOrStandardChanged, bool labelSizeChanged)
{
    if (unitsOrStandardChanged && gAppData) {
        // Redrawing for the user's new units leaves the document as it was:
        // no save question follows from it.
        const bool modified = gAppData->documentModified;
        XObjectList* tree = XTreeState::Current().tree;
        // The current item's panes show values in the new units; the open
        // viewers follow through their folders.
        if (XItem* current = tree ? XItem::From(tree->currentItem()) : nullptr) {
            // While the tree is busy the current item is left alone; the refresh through
            // TimePeriodChanged below still runs.
            if (!XTreeState::Current().IsBusy()) {
                // A collection that already holds the pick keeps its panes
                // as they are when made current; they must be filled again.
                if (XMapState* map = XMapState::Get())
                    map->pickedOwner = nullptr;
                current->MakeCurrent();
            }
        }
        // The id has not changed. The call is used to make the tree's folders go through their
        // update once more.
        if (tree)
            tree->TimePeriodChanged(gAppData->currentTimePeriodID);
        // Put back after both the item and the tree have been refreshed, as either may have marked
        // the document modified.
        gAppData->documentModified = modified;
    }
    if (labelSizeChanged) {
        if (auto* canvas = qobject_cast<XCanvas3D*>(m_canvas)) {
            if (VLogo* logo = canvas->GetLogo())
                logo->UpdateDateCaption(true);
        }
    }
}

// ---------------------------------------------------------------------------
// Events

void Mainform::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (mainWindowReady && gAppData)
        gAppData->UpdateViewScale();
}

bool Mainform::RunCloseSequence()
{
    // Makes the sequence run once: a second close request after a completed one returns at once,
    // without another save question.
    if (m_closed)
        return true;
    // Loading stops before the save question and is allowed again only if the user cancels. In
    // that case the canvas is refreshed too, to draw what was held back.
    if (gAppData)
        gAppData->SetStopLoading(true);
    if (m_fileMenu->MaybeSave() == -1) {
        if (gAppData)
            gAppData->SetStopLoading(false);
        RefreshCanvas();
        return false;
    }
    // Set only after the question is settled, so a cancelled close can be tried again later.
    m_closed = true;
    if (gAppData)
        gAppData->closing = true;
    m_fileMenu->ClearDocument();
    writeSettings();
    XUtility::WriteRunTimeLog(QStringLiteral("logged out"));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (gAppData) {
        // The files go after the document has been cleared and pending events have run, when the
        // layers that used them are gone. A file that cannot be removed is passed over.
        for (const QString& file : gAppData->temporaryFiles)
            QFile::remove(file);
        gAppData->temporaryFiles.clear();
    }
    return true;
}

void Mainform::closeEvent(QCloseEvent* event)
{
    if (!RunCloseSequence()) {
        // Ignoring the event keeps the window open after the user cancelled the save question.
        event->ignore();
        return;
    }
    event->accept();
}

void Mainform::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Accepting the event without acting on it ends Escape here, so neither the base class nor
        // a parent gets to handle it.
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// The document code's view of the window

void Mainform::SetProgressText(const QString& text)
{
    // Qt replaces %p with the percentage: with the text "Loading", 30 of 120 steps read "Loading
    // 25%". A text that itself contains %p, %v or %m would be replaced in the same way.
    m_progressBar->setFormat(text + QStringLiteral(" %p%"));
    m_progressBar->show();
}

void Mainform::SetProgressRange(int value, int maximum)
{
    // A range from 0 to 0 would turn the bar into Qt's endless busy display, so the maximum is at
    // least 1.
    m_progressBar->setRange(0, qMax(maximum, 1));
    m_progressBar->setValue(qMin(value, m_progressBar->maximum()));
    m_progressBar->show();
}

void Mainform::StepProgress(int steps)
{
    // QProgressBar ignores a value above its maximum. Without the cap, 10 steps from 95 of 100
    // would leave the bar at 95 instead of filling it.
    m_progressBar->setValue(qMin(m_progressBar->value() + steps, m_progressBar->maximum()));
}

void Mainform::HideProgress()
{
    m_progressBar->hide();
}

bool Mainform::SetWaitCursor()
{
    // The caller keeps the result and hands it to RestoreCursor, so that only a cursor that was
    // really set is taken back.
    return XUtility::SetWaitCursor();
}

void Mainform::RestoreCursor(bool wasSet)
{
    XUtility::RestoreCursor(&wasSet);
}

QString Mainform::CurrentProjectName()
{
    if (!gAppData || !gAppData->userData)
        return QString();
    const ZProject* project = gAppData->m_DBProject.GetProject(gAppData->userData->projectID);
    // An id without a matching project gives an empty name, which the window title shows as empty
    // brackets.
    return project ? project->Name : QString();
}

void Mainform::RefreshCanvas()
{
    if (auto* canvas = qobject_cast<XCanvas3D*>(m_canvas)) {
        canvas->CreateLogo();
        canvas->CreateScaleBar();
        canvas->RefreshAllLayers();
    }
}

void Mainform::RenderCanvas()
{
    if (auto* canvas = qobject_cast<XCanvas3D*>(m_canvas)) {
        // The near and far planes are fitted to the current contents before drawing; otherwise
        // objects outside the former range would be cut off.
        canvas->GetRenderer()->ResetCameraClippingRange();
        canvas->GetRenderWindow()->Render();
    }
}

void Mainform::ResetViewTools()
{
    // The tools' actions and the ruler go with the document's clearing
    // (ViewMenu::DocumentCleared); here the canvas's line and the panes.
    if (auto* canvas = qobject_cast<XCanvas3D*>(m_canvas))
        if (VPolyline* polyline = canvas->GetPolyline())
            polyline->Clear();
    // A dock that is still the plain placeholder fails the cast and is left alone.
    if (auto* dock = qobject_cast<XSettingDockWindow*>(m_settingDock))
        dock->SetTableWidget(nullptr);
    if (auto* dock = qobject_cast<XPropertyDockWindow*>(m_propertyDock))
        dock->SetTableWidget(nullptr);
}

void Mainform::RemoveCanvasOverlays()
{
    if (auto* canvas = qobject_cast<XCanvas3D*>(m_canvas))
        canvas->DeleteOverlays();
    // The picked feature is forgotten together with the overlays, so the tree state does not keep
    // a pick that the canvas no longer shows.
    XTreeState::Current().ClearPickedFeature();
}

void Mainform::SetWindowTitle(const QString& title)
{
    setWindowTitle(title);
}

void Mainform::LoadDefaultConfiguration()
{
    // This public name differs from the method doing the work only in its first letter, and the
    // guards in that method apply here as well.
    loadDefaultConfiguration();
}

void Mainform::AddRecentFile(const QString& path)
{
    m_fileMenu->AddRecentFile(path);
}

void Mainform::ReloadPreferences()
{
    // The id is filled in by the sign-in; 0 means that no user is known yet, and the preferences
    // stay as they are.
    if (gAppData && gAppData->userData && gAppData->userData->userID > 0)
        gPreferencesData.Load(gAppData->userData->userID);
}
