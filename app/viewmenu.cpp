/*
 * Builds the map tools and the animation toolbar, and moves the displayed period. Mouse tools go
 * through InstallTool, which swaps the canvas's interactor style; each tool-window action opens a
 * dialog whose closed signal unchecks the action again. Slider releases, step-length changes,
 * single steps and plays compute a range with TimeSteps and pass it to SetDateRange, which stores
 * and announces it and fills the two date fields. Those fields are also the state that the next
 * step starts from. A play is a chain of single-shot timer steps, governed by stopFlag and
 * m_playAction.
 */
#include "app/viewmenu.h"

#include "app/findlocationdialog.h"
#include "app/findsitedialog.h"
#include "app/gappdata.h"
#include "app/mainform.h"
#include "app/rulerdialog.h"
#include "app/sitecollections.h"
#include "app/timesteps.h"
#include "data/xmessagesink.h"
#include "map/vlogo.h"
#include "map/vobject.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "tree/xobjectlist.h"
#include "tree/xslider.h"
#include "tree/xtreestate.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolTip>

#include <vtkInteractorStyle.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>

namespace {
constexpr Qt::WindowFlags kToolWindowFlags =
    Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// The text stays empty until languageChange fills it in. A null icon path gives an empty icon,
// which selectAction uses because it gets its own icon for each state.
QAction* MakeAction(QObject* parent, const char* icon, bool checkable)
{
    auto* action = new QAction(QIcon(QString::fromLatin1(icon)), QString(), parent);
    action->setCheckable(checkable);
    return action;
}

QString AppTitle()
{
    return gAppData ? gAppData->appTitle : QStringLiteral("Quillmere Explorer");
}

// Yields null while no tree is registered in XTreeState.
XFolder* TreeFolder(XObjectList::FolderRow row)
{
    XObjectList* tree = XTreeState::Current().tree;
    return tree ? tree->Folder(row) : nullptr;
}
} // namespace

// Creates the actions and widgets first, lets languageChange label them, and connects signals only
// afterwards, so that filling the step list or restoring the check box here runs none of the
// slots.
ViewMenu::ViewMenu(Mainform* mainWindow) : QObject(mainWindow), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("ViewMenu"));
    findLocationDialog = new FindLocationDialog(mainWindow, kToolWindowFlags);
    findLocationDialog->setModal(false);
    rulerDialog = new RulerDialog(mainWindow, kToolWindowFlags);
    rulerDialog->setModal(false);
    findWellDialog = new FindWellDialog(mainWindow, kToolWindowFlags);
    findStationDialog = new FindStationDialog(mainWindow, kToolWindowFlags);

    panAction = MakeAction(mainWindow, ":/images/handtool.png", true);
    // Matches tool 0 of InstallTool. Only the button state is set here; no interactor style is
    // installed.
    panAction->setChecked(true);
    zoomAction = MakeAction(mainWindow, ":/images/zoomtool.png", true);
    selectAction = MakeAction(mainWindow, nullptr, true);
    QIcon selectIcon;
    selectIcon.addFile(QStringLiteral(":/images/selectionTool.png"), QSize(), QIcon::Normal, QIcon::Off);
    selectIcon.addFile(QStringLiteral(":/images/selectionTool.png"), QSize(), QIcon::Normal, QIcon::On);
    selectIcon.addFile(QStringLiteral(":/images/selection_disabled.png"), QSize(), QIcon::Disabled, QIcon::Off);
    selectAction->setIcon(selectIcon);
    // Stays disabled until SetSelectionToolEnabled(true) is called.
    selectAction->setEnabled(false);
    zoomToProjectAction = MakeAction(mainWindow, ":/images/zoomextent.png", false);
    zoomToUSAAction = MakeAction(mainWindow, ":/images/usa.png", false);
    zoomToWorldAction = MakeAction(mainWindow, ":/images/world.png", false);
    findWellAction = MakeAction(mainWindow, ":/images/searchwells.png", true);
    findStationAction = MakeAction(mainWindow, ":/images/searchstations.png", true);
    findLocationAction = MakeAction(mainWindow, ":/images/locator.png", true);
    measureAction = MakeAction(mainWindow, ":/images/ruler.png", true);

    // The menu is the main window's "&View"; the dock entries stay at its end.
    viewMenu = mainWindow->viewMenu();
    // Every entry is inserted before this same action, which keeps the order of the list below. In
    // an empty menu it is null, and insertAction then appends.
    QAction* before = viewMenu->actions().isEmpty() ? nullptr : viewMenu->actions().first();
    viewToolBar = mainWindow->addToolBar(QString());
    viewToolBar->setObjectName(QStringLiteral("View"));
    // A null entry stands for a separator, in the menu and the toolbar alike.
    const QList<QAction*> entries = {panAction,          zoomAction,         selectAction,    nullptr,
                                     findWellAction,     findStationAction,  findLocationAction,
                                     measureAction,      nullptr,            zoomToProjectAction,
                                     zoomToUSAAction,    zoomToWorldAction};
    for (QAction* entry : entries) {
        if (entry) {
            viewMenu->insertAction(before, entry);
            viewToolBar->addAction(entry);
        } else {
            viewMenu->insertSeparator(before);
            viewToolBar->addSeparator();
        }
    }

    animationToolBar = mainWindow->addToolBar(QString());
    animationToolBar->setObjectName(QStringLiteral("Animation"));
    auto* stepLabel = new QLabel(animationToolBar);
    stepLabel->setObjectName(QStringLiteral("timeStepLabel"));
    animationToolBar->addWidget(stepLabel);
    timeStepList = new QComboBox(animationToolBar);
    timeStepList->setObjectName(QStringLiteral("timeStepList"));
    animationToolBar->addWidget(timeStepList);
    animationToolBar->addSeparator();
    m_playGroup = new QActionGroup(this);
    // Exclusive, so at most one of the five buttons is down. The slots release buttons themselves
    // with setChecked(false), which leaves the group with none checked.
    m_playGroup->setExclusive(true);
    playBackwardAction = MakeAction(mainWindow, ":/images/backward.png", true);
    stepBackwardAction = MakeAction(mainWindow, ":/images/stepbackward.png", true);
    stopAction = MakeAction(mainWindow, ":/images/stopplaying.png", true);
    stepForwardAction = MakeAction(mainWindow, ":/images/stepforward.png", true);
    playForwardAction = MakeAction(mainWindow, ":/images/forward.png", true);
    for (QAction* play : {playBackwardAction, stepBackwardAction, stopAction, stepForwardAction, playForwardAction}) {
        m_playGroup->addAction(play);
        animationToolBar->addAction(play);
    }
    timeSlider = new XSlider(animationToolBar);
    timeSlider->setObjectName(QStringLiteral("timeSlider"));
    timeSlider->setOrientation(Qt::Horizontal);
    // A fixed scale that doesn't depend on the project's length; TimeSteps::SliderValue and
    // SliderDate convert between it and dates.
    timeSlider->setRange(0, 99999);
    timeSlider->setTickInterval(10000);
    timeSlider->setTickPosition(QSlider::TicksBelow);
    timeSlider->setFixedWidth(100);
    animationToolBar->addWidget(timeSlider);
    animationToolBar->addSeparator();
    displayTimeStep = new QCheckBox(animationToolBar);
    displayTimeStep->setObjectName(QStringLiteral("displayTimeStep"));
    // showPeriod holds the Qt::CheckState number itself: 0 unchecked, 1 partially checked, 2
    // checked. The bound below keeps a stored value outside that range from becoming an invalid
    // state.
    displayTimeStep->setTristate(true);
    if (gAppData)
        displayTimeStep->setCheckState(Qt::CheckState(qBound(0, gAppData->showPeriod, 2)));
    animationToolBar->addWidget(displayTimeStep);
    auto* spacer = new QWidget(animationToolBar);
    spacer->setFixedWidth(6);
    spacer->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    animationToolBar->addWidget(spacer);
    startDate = new QDateEdit(QDate::currentDate(), animationToolBar);
    startDate->setObjectName(QStringLiteral("startDate"));
    endDate = new QDateEdit(QDate::currentDate(), animationToolBar);
    endDate->setObjectName(QStringLiteral("endDate"));
    // The user can't edit these fields, but they are more than a display: the step and play slots
    // read the current period back from them.
    for (QDateEdit* field : {startDate, endDate}) {
        field->setReadOnly(true);
        field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    }
    animationToolBar->addWidget(startDate);
    auto* toLabel = new QLabel(animationToolBar);
    toLabel->setObjectName(QStringLiteral("toLabel"));
    animationToolBar->addWidget(toLabel);
    animationToolBar->addWidget(endDate);

    // Must come after all widgets exist, since it dereferences them, and before the connections,
    // since it fills timeStepList.
    languageChange();

    connect(panAction, &QAction::triggered, this, &ViewMenu::viewNavigation);
    connect(zoomAction, &QAction::triggered, this, &ViewMenu::viewZoomIn);
    connect(selectAction, &QAction::triggered, this, &ViewMenu::viewSelection);
    // The canvas joins the window after the menus; the shortcuts find it then.
    connect(zoomToProjectAction, &QAction::triggered, this, [] {
        if (XCanvas3D* canvas = XMapState::Get()->canvas)
            canvas->ZoomToProject();
    });
    connect(zoomToUSAAction, &QAction::triggered, this, [] {
        if (XCanvas3D* canvas = XMapState::Get()->canvas)
            canvas->ZoomToUSA();
    });
    connect(zoomToWorldAction, &QAction::triggered, this, [] {
        if (XCanvas3D* canvas = XMapState::Get()->canvas)
            canvas->ZoomToWorld();
    });
    // These four use toggled, not triggered, so that setChecked(false) from code, as in
    // DocumentCleared, closes the window just as a click does.
    connect(findWellAction, &QAction::toggled, this, &ViewMenu::findWell);
    connect(findStationAction, &QAction::toggled, this, &ViewMenu::findStation);
    connect(findLocationAction, &QAction::toggled, this, &ViewMenu::findLocation);
    connect(measureAction, &QAction::toggled, this, &ViewMenu::Ruler);

    connect(playBackwardAction, &QAction::triggered, this, &ViewMenu::playBackwardSlot);
    connect(stepBackwardAction, &QAction::triggered, this, &ViewMenu::playStepBackwardSlot);
    connect(stopAction, &QAction::triggered, this, &ViewMenu::stopSlot);
    connect(stepForwardAction, &QAction::triggered, this, &ViewMenu::playStepForwardSlot);
    connect(playForwardAction, &QAction::triggered, this, &ViewMenu::playForwardSlot);
    connect(displayTimeStep, &QCheckBox::stateChanged, this, &ViewMenu::displayTimeStepChangedSlot);
    connect(timeSlider, &QSlider::valueChanged, this, &ViewMenu::timeSliderValueChangedSlot);
    connect(timeSlider, &XSlider::mouseButtonReleased, this, &ViewMenu::timeSliderReleasedSlot);
    // A new step length has two effects: the period is cut again and the index is stored in
    // gAppData. The cut reads the length from the list itself, so it doesn't depend on which slot
    // runs first.
    connect(timeStepList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ViewMenu::timeSliderReleasedSlot);
    connect(timeStepList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ViewMenu::timeStepLengthChangedSlot);
    connect(findLocationDialog, &FindLocationDialog::closed, this, &ViewMenu::findLocationDialogClosed);
    connect(rulerDialog, &RulerDialog::closed, this, &ViewMenu::rulerClosed);
    connect(findWellDialog, &FindSiteDialog::closed, this, &ViewMenu::findWellDialogClosed);
    connect(findStationDialog, &FindSiteDialog::closed, this, &ViewMenu::findStationDialogClosed);

    // Single-shot, so the next step is scheduled only once the previous one has finished, however
    // long its drawing takes.
    m_playTimer.setSingleShot(true);
    connect(&m_playTimer, &QTimer::timeout, this, &ViewMenu::PlayNextStep);

    findLocationDialog->initialize();
    rulerDialog->initialize();
    // Published last: from here on other code can reach this object, and its measuring methods
    // dereference measureAction and rulerDialog unchecked.
    XMapState::measureTool = this;
}

ViewMenu::~ViewMenu()
{
    // Cleared only if it still points here, so that a ViewMenu registered later keeps its place.
    if (XMapState::measureTool == this)
        XMapState::measureTool = nullptr;
}

// Sets every text again and can run any number of times; the constructor makes the first call. The
// selected time step survives the refill of its list.
void ViewMenu::languageChange()
{
    struct Texts
    {
        QAction* action;
        const char* text;
        const char* tip;
        // Null for an action without a shortcut; the loop below then assigns an empty key
        // sequence.
        const char* shortcut;
    };
    const Texts texts[] = {
        {panAction, "&Pan Tool", "Pan Tool (Ctrl+P)", "Ctrl+P"},
        {zoomAction, "&Zoom Tool", "Zoom Tool (Ctrl+Z)", "Ctrl+Z"},
        {selectAction, "Select &Tool", "Select Tool (Ctrl+T)", "Ctrl+T"},
        {zoomToProjectAction, "Zoom to &Project", "Zoom to Project", nullptr},
        {zoomToUSAAction, "Zoom to &USA", "Zoom to USA", nullptr},
        {zoomToWorldAction, "Zoom to &World", "Zoom to World", nullptr},
        {findWellAction, "Find &Well Tool", "Find Well Tool (Ctrl+W)", "Ctrl+W"},
        {findStationAction, "Find &Station Tool", "Find Station Tool (Ctrl+F)", "Ctrl+F"},
        {findLocationAction, "Find &Location Tool", "Find Location Tool (Ctrl+L)", "Ctrl+L"},
        // One key for the measure tool, and the tip that names it.
        {measureAction, "&Measure Tool", "Measure Tool (Ctrl+M)", "Ctrl+M"},
    };
    for (const Texts& entry : texts) {
        entry.action->setText(tr(entry.text));
        entry.action->setToolTip(tr(entry.tip));
        entry.action->setShortcut(entry.shortcut ? QKeySequence(tr(entry.shortcut)) : QKeySequence());
    }
    for (QAction* zoom : {zoomToProjectAction, zoomToUSAAction, zoomToWorldAction})
        zoom->setWhatsThis(zoom->toolTip());
    const QPair<QAction*, const char*> plays[] = {{playBackwardAction, "Backward"},
                                                   {stepBackwardAction, "Step backward"},
                                                   {stopAction, "Stop"},
                                                   {stepForwardAction, "Step forward"},
                                                   {playForwardAction, "Forward"}};
    for (const auto& play : plays) {
        play.first->setText(tr(play.second));
        play.first->setToolTip(tr(play.second));
    }
    viewToolBar->setWindowTitle(tr("View"));
    animationToolBar->setWindowTitle(tr("Animation"));
    const QString stepTip = tr("This is the length of an animation time step");
    // This label and toLabel are not members, so they are found by the object names given in the
    // constructor. The result is used unchecked, so both places must keep the same names.
    auto* stepLabel = animationToolBar->findChild<QLabel*>(QStringLiteral("timeStepLabel"));
    stepLabel->setText(tr("Time Step: "));
    stepLabel->setToolTip(stepTip);
    timeStepList->setToolTip(stepTip);
    {
        // Refilled without re-cutting the displayed period.
        const QSignalBlocker blocker(timeStepList);
        // Read before clear(), which resets the current index. An empty list means the first call,
        // which takes the stored index, or Year without gAppData; later calls keep the user's
        // selection.
        const int index = timeStepList->count() > 0 ? timeStepList->currentIndex()
                                                    : (gAppData ? gAppData->timeStepIndex : TimeSteps::Year);
        timeStepList->clear();
        // The order must follow TimeSteps::Length, because StepLength() hands the list index
        // straight to the date functions.
        timeStepList->addItems(
            {tr("Day"), tr("Month"), tr("Quarter"), tr("6-Month"), tr("Year"), tr("5-Year"), tr("Decade")});
        timeStepList->setCurrentIndex(qBound(0, index, 6));
    }
    displayTimeStep->setToolTip(
        tr("Check this box to display the time step on the map.\nWhite if checked; black if partially checked."));
    startDate->setToolTip(tr("Start date of the current time step"));
    endDate->setToolTip(tr("End date of the current time step"));
    animationToolBar->findChild<QLabel*>(QStringLiteral("toLabel"))->setText(tr(" to "));
}

// ---------------------------------------------------------------------------
// Mouse tools

void ViewMenu::InstallTool(int tool)
{
    // The styles and the pick command read the tool: set it before the new
    // style's first cursor update.
    XMapState::currentTool = tool;
    // Without a canvas the tool number and the button states are still set; only the style change
    // is left out.
    XMapState* map = XMapState::Get();
    if (XCanvas3D* canvas = map->canvas) {
        // Tool 1 zooms and 2 selects; any other number gets the trackball style, the one used for
        // panning.
        vtkInteractorStyle* style = tool == 1   ? canvas->GetZoomStyle()
                                    : tool == 2 ? canvas->GetSelectionStyle()
                                                : canvas->GetTrackballStyle();
        vtkRenderWindowInteractor* interactor = canvas->GetInteractor();
        if (style && interactor) {
            interactor->SetInteractorStyle(style);
            canvas->ResetCursorZone();
            // The new tool's cursor shows at once.
            if (style->GetInteractor())
                style->OnMouseMove();
        }
    }
    // The three actions share no group, so exclusivity is kept by hand. This also restores the
    // check when the user clicks the active tool, which Qt has just toggled off. The slots listen
    // to triggered, so setChecked doesn't call back into this method.
    panAction->setChecked(tool == 0);
    zoomAction->setChecked(tool == 1);
    selectAction->setChecked(tool == 2);
}

void ViewMenu::viewNavigation()
{
    InstallTool(0);
}

void ViewMenu::viewZoomIn()
{
    InstallTool(1);
}

void ViewMenu::viewSelection()
{
    InstallTool(2);
}

void ViewMenu::SetSelectionToolEnabled(bool enabled)
{
    // Goes back to panning first, so that a disabled tool never stays the current one with its
    // style on the canvas.
    if (!enabled && selectAction->isChecked())
        viewNavigation();
    selectAction->setEnabled(enabled);
}

// ---------------------------------------------------------------------------
// Tool windows

void ViewMenu::findLocation(bool on)
{
    if (!on) {
        findLocationDialog->close();
        return;
    }
    // Runs at each opening, before the window shows, whereas initialize() ran once in the
    // constructor.
    findLocationDialog->setValue();
    findLocationDialog->showNormal();
}

void ViewMenu::Ruler(bool on)
{
    // Unchecking the action closes the window; rulerClosed then finds the action already
    // unchecked.
    if (!on) {
        rulerDialog->close();
        return;
    }
    rulerDialog->setWindowTitle(tr("Measure"));
    rulerDialog->showNormal();
}

void ViewMenu::findWell(bool on)
{
    if (!on) {
        findWellDialog->close();
        return;
    }
    // The dialog opens only if the tree's station folder has checked wells to search.
    if (!HasCheckedSites(TreeFolder(XObjectList::StationFolderRow), ReadWellSites)) {
        XMessageSink::Show(XMessageSink::Warning,
                           tr("No wells have been added to the display yet. \nPlease add wells first!"), AppTitle());
        // Emits toggled and so re-enters this slot with on = false, which closes the dialog and
        // returns. The button must not stay down without a window.
        findWellAction->setChecked(false);
        return;
    }
    // Repeated at each opening, because the checked wells can differ from the last time.
    findWellDialog->initialize();
    findWellDialog->SetupWellList();
    findWellDialog->showNormal();
}

void ViewMenu::findStation(bool on)
{
    if (!on) {
        findStationDialog->close();
        return;
    }
    // Works like findWell, but reads the SWStationFolderRow folder with a reader made for this
    // call.
    if (!HasCheckedSites(TreeFolder(XObjectList::SWStationFolderRow), StationSiteReader())) {
        XMessageSink::Show(XMessageSink::Warning,
                           tr("No stations have been added to the display yet. \nPlease add stations first!"),
                           AppTitle());
        // As in findWell, this re-enters the slot with on = false before returning.
        findStationAction->setChecked(false);
        return;
    }
    findStationDialog->initialize();
    findStationDialog->SetupStationList();
    findStationDialog->showNormal();
}

// Serves a window closed by its own button: the action follows it up. Unchecking runs
// findLocation(false), which calls close() again; the chain ends because setChecked emits nothing
// once the state is unchanged. The three slots below work the same way.
void ViewMenu::findLocationDialogClosed()
{
    findLocationAction->setChecked(false);
}

void ViewMenu::rulerClosed()
{
    measureAction->setChecked(false);
}

void ViewMenu::findWellDialogClosed()
{
    findWellAction->setChecked(false);
}

void ViewMenu::findStationDialogClosed()
{
    findStationAction->setChecked(false);
}

void ViewMenu::DocumentCleared()
{
    // Unchecking emits toggled for the actions that were on, and their slots close the windows.
    for (QAction* tool : {measureAction, findLocationAction, findWellAction, findStationAction})
        tool->setChecked(false);
    // Called whether or not the ruler was open, since closing its window is a separate step from
    // clearing it.
    rulerDialog->clearClicked();
    // Also leaves the selection tool if it was active.
    SetSelectionToolEnabled(false);
}

bool ViewMenu::IsMeasuring() const
{
    return measureAction->isChecked();
}

int ViewMenu::CurrentTab() const
{
    return rulerDialog->tabWidget->currentIndex();
}

bool ViewMenu::IsShown() const
{
    return rulerDialog->isVisible();
}

void ViewMenu::setLineLength(double length)
{
    rulerDialog->setLineLength(length);
}

void ViewMenu::setPathLength(double length)
{
    rulerDialog->setPathLength(length);
}

// ---------------------------------------------------------------------------
// The displayed period

bool ViewMenu::ProjectPeriod(QDate* p0, QDate* p1) const
{
    // Fails without application data, without a current period, or when either date is invalid.
    // *p0 and *p1 are written only on success, so callers must not read them after false.
    GAppData::TimePeriod period;
    if (!gAppData || !gAppData->CurrentTimePeriod(&period) || !period.start.isValid() || !period.end.isValid())
        return false;
    *p0 = period.start;
    *p1 = period.end;
    return true;
}

int ViewMenu::StepLength() const
{
    // An empty list has index -1, which becomes 0, Day.
    return qBound(0, timeStepList->currentIndex(), 6);
}

void ViewMenu::SetDateLimits(QDate minimum, QDate maximum)
{
    // A QDateEdit keeps its date within its range. The limits must therefore cover a period before
    // SetDateRange shows it, and narrowing them can move the displayed dates without DateChanged
    // being emitted.
    startDate->setDateRange(minimum, maximum);
    endDate->setDateRange(minimum, maximum);
}

// The one place that changes the displayed period. The order matters: application data first, then
// the signal, then the fields, the slider and the caption.
void ViewMenu::SetDateRange(QDate from, QDate to, bool force)
{
    // An unchanged period does nothing and leaves the document unmodified. With force set it is
    // announced and drawn again all the same.
    if (!force && startDate->date() == from && endDate->date() == to)
        return;
    XMapState* map = XMapState::Get();
    const bool renderEachChange = map->renderEachChange;
    // Held off while the DateChanged receivers update, so that one date change need not draw once
    // per changed object. The old value is put back before the caption is rebuilt.
    map->renderEachChange = false;
    if (gAppData) {
        gAppData->documentModified = true;
        gAppData->periodStart = from;
        gAppData->periodEnd = to;
    }
    // Receivers already find the new period in gAppData, but startDate and endDate still show the
    // old one.
    emit DateChanged(from, to);
    startDate->setDate(from);
    endDate->setDate(to);
    SetTimeSliderPosition(from);
    map->renderEachChange = renderEachChange;
    RebuildDateCaption();
    // Lets pending paints appear between the steps of a play. User input is left in the queue, so
    // a click can't start another period change inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ViewMenu::RebuildDateCaption()
{
    XMapState* map = XMapState::Get();
    // Returns before the render too, so without a logo nothing is drawn from here.
    if (!map->canvas || !map->canvas->GetLogo())
        return;
    map->canvas->GetLogo()->Rebuild();
    if (map->renderWindow)
        map->renderWindow->Render();
}

void ViewMenu::SetTimeSliderPosition(QDate date)
{
    QToolTip::hideText();
    // Moving the slider from code must not pop up the date tip. Only this connection is dropped;
    // other receivers of valueChanged still hear the move.
    disconnect(timeSlider, &QSlider::valueChanged, this, &ViewMenu::timeSliderValueChangedSlot);
    QDate p0, p1;
    // Without a valid project period the slider stays where it is.
    if (ProjectPeriod(&p0, &p1))
        timeSlider->setValue(
            TimeSteps::SliderValue(date, p0, p1, timeSlider->minimum(), timeSlider->maximum()));
    connect(timeSlider, &QSlider::valueChanged, this, &ViewMenu::timeSliderValueChangedSlot);
}

void ViewMenu::SetTimeStepLength(int index)
{
    // Only the cut is disconnected, so the period stays as it is while timeStepLengthChangedSlot
    // still stores the new index. ApplyTimeStep makes the cut when it is wanted.
    disconnect(timeStepList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
               &ViewMenu::timeSliderReleasedSlot);
    timeStepList->setCurrentIndex(index);
    connect(timeStepList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ViewMenu::timeSliderReleasedSlot);
}

void ViewMenu::ApplyTimeStep()
{
    // Cuts again at the slider's present position, as if the handle had just been released.
    timeSliderReleasedSlot();
}

// Only shows where a release would land; the period itself changes in timeSliderReleasedSlot.
void ViewMenu::timeSliderValueChangedSlot(int value)
{
    QDate p0, p1;
    if (!ProjectPeriod(&p0, &p1))
        return;
    // Snapped to the start of its step: with Month selected, a position on 2000-07-19 shows
    // 07/01/2000.
    const QDate date = TimeSteps::SnapToStep(
        TimeSteps::SliderDate(value, p0, p1, timeSlider->minimum(), timeSlider->maximum()), StepLength());
    QToolTip::showText(timeSlider->mapToGlobal(QPoint(0, 12)), date.toString(QStringLiteral("MM/dd/yyyy")),
                       timeSlider);
}

void ViewMenu::timeSliderReleasedSlot()
{
    QDate p0, p1;
    if (!ProjectPeriod(&p0, &p1))
        return;
    const QDate date = TimeSteps::SliderDate(timeSlider->value(), p0, p1, timeSlider->minimum(), timeSlider->maximum());
    // For a project of 2000-01-01 to 2000-12-31, slider value 50000 is 2000-07-01, and with Month
    // the cut is July 1 to July 31. SetDateRange then moves the slider to the start of the cut.
    const TimeSteps::Range range = TimeSteps::CutAtDate(date, StepLength(), p0, p1);
    SetDateRange(range.from, range.to, false);
}

void ViewMenu::timeStepLengthChangedSlot(int index)
{
    if (gAppData)
        gAppData->timeStepIndex = index;
}

void ViewMenu::displayTimeStepChangedSlot(int checked)
{
    if (gAppData) {
        // Stores the Qt::CheckState number, which the constructor reads back.
        gAppData->showPeriod = checked;
        gAppData->documentModified = true;
    }
    RebuildDateCaption();
}

// ---------------------------------------------------------------------------
// Steps and plays

void ViewMenu::playStepBackwardSlot()
{
    // Checkable only to belong to the group; a single step must not leave its button down.
    stepBackwardAction->setChecked(false);
    QDate p0, p1;
    TimeSteps::Range range;
    // Refused when there is no valid project period or the step would start before p0. The flag
    // ends a running play; after a single click it has no effect, since StartPlay clears it.
    if (!ProjectPeriod(&p0, &p1) || !TimeSteps::StepBackward(startDate->date(), StepLength(), p0, &range)) {
        stopFlag = true;
        return;
    }
    SetDateRange(range.from, range.to, false);
}

void ViewMenu::playStepForwardSlot()
{
    stepForwardAction->setChecked(false);
    QDate p0, p1;
    TimeSteps::Range range;
    bool atEnd = false;
    if (!ProjectPeriod(&p0, &p1) || !TimeSteps::StepForward(startDate->date(), StepLength(), p1, &range, &atEnd)) {
        stopFlag = true;
        return;
    }
    // The shortened last step is still shown below; the flag only prevents another. With p1 =
    // 2010-06-30 and Year, a step from 2009-01-01 shows 2010-01-01 to 2010-06-30 and the play
    // ends.
    if (atEnd)
        stopFlag = true;
    SetDateRange(range.from, range.to, false);
}

void ViewMenu::playForwardSlot()
{
    StartPlay(playForwardAction, playBackwardAction);
}

void ViewMenu::playBackwardSlot()
{
    StartPlay(playBackwardAction, playForwardAction);
}

void ViewMenu::StartPlay(QAction* play, QAction* opposite)
{
    // Pressing the running play's button again restarts it: EndPlay stops the pending timer and
    // resets the buttons first.
    if (m_playAction)
        EndPlay();
    stopFlag = false;
    play->setChecked(true);
    // Single steps and the opposite play would move the period in between, so they are disabled
    // until EndPlay. Stop stays available.
    for (QAction* other : {stepBackwardAction, stepForwardAction, opposite})
        other->setEnabled(false);
    m_playAction = play;
    // The first step comes at once; the delay applies only between steps.
    PlayNextStep();
}

void ViewMenu::PlayNextStep()
{
    if (!m_playAction)
        return;
    if (!stopFlag) {
        // Remembered in order to tell whether the step changed the fields at all.
        const QDate from = startDate->date();
        const QDate to = endDate->date();
        if (m_playAction == playForwardAction)
            playStepForwardSlot();
        else
            playStepBackwardSlot();
        // A step that moved nothing would repeat for ever.
        if (startDate->date() == from && endDate->date() == to)
            stopFlag = true;
    }
    // m_playAction is tested again because the step emits DateChanged and processes events, during
    // which EndPlay may have run.
    if (stopFlag || !m_playAction) {
        EndPlay();
        return;
    }
    // In milliseconds, counted from the end of this step's work, so slow drawing lengthens the
    // interval and steps never pile up.
    m_playTimer.start(gAppData ? int(gAppData->animationDelay) : 1000);
}

void ViewMenu::EndPlay()
{
    m_playTimer.stop();
    QAction* play = m_playAction;
    // Cleared before the buttons change, so that the play already counts as over. A second call
    // finds null and returns, which lets stopSlot call this without a play running.
    m_playAction = nullptr;
    if (!play)
        return;
    play->setChecked(false);
    for (QAction* other : {playBackwardAction, stepBackwardAction, stepForwardAction, playForwardAction})
        other->setEnabled(true);
}

void ViewMenu::stopSlot()
{
    // Also covers a stop that arrives in the middle of a step: PlayNextStep sees the flag and
    // doesn't start the timer again.
    stopFlag = true;
    stopAction->setChecked(false);
    // The running play ends now, not after its delay.
    EndPlay();
}
