// The View menu in the main window: its menu and toolbars, the displayed
// period and the animation, the mouse tools, and the measure, radius and
// find-location tool windows (under Xvfb, with the map canvas).
#include "../map/canvastest.h"
#include "app/findlocationdialog.h"
#include "app/gappdata.h"
#include "app/mainform.h"
#include "app/radiusdialog.h"
#include "app/rulerdialog.h"
#include "app/viewmenu.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "map/ensurewidgetonscreen.h"
#include "map/xinteractorstylerubberbandzoom.h"
#include "map/xinteractorstyleselection.h"
#include "map/xinteractorstyletrackball.h"
#include "tree/xslider.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolBar>

#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkRenderWindowInteractor.h>

#include <memory>

namespace {

QDate D(const char* text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
}

// Separators become "-", so a comparison checks the grouping of the entries as well as their
// order.
QStringList Texts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (QAction* action : actions)
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// The canvas's push pins and measuring lines as the tools leave them.
class ToolVisuals : public RecordingMapState
{
public:
    // Replaces the list instead of adding to it, so a second location leaves one entry, the
    // latest.
    void PlaceSinglePushPin(double x, double y) override
    {
        pins = {QPointF(x, y)};
        calls << QStringLiteral("PlaceSinglePushPin");
    }
    void ClearPushPins() override
    {
        pins.clear();
        calls << QStringLiteral("ClearPushPins");
    }
    // Clearing and resetting are recorded under different names, so a test can tell the Clear
    // button from the closing of the window.
    void ClearMeasureLines() override { calls << QStringLiteral("ClearMeasureLines"); }
    void ResetMeasureLines() override { calls << QStringLiteral("ResetMeasureLines"); }
    // Positions in map coordinates, in the order x, y.
    QList<QPointF> pins;
};

} // namespace

// All tests share one main window, canvas and menu, built once in initTestCase. init resets the
// period, the delay, the stored location and the recorded calls, but not the step length or the
// tool in use. Tests that select another step length therefore go back to 4, Year, before they
// end.
class TestViewMenu : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void menuAndToolbarsHoldTheTools();
    void theSamePeriodTwiceEmitsNothing();
    void aNewStepLengthRecutsThePeriod();
    void stepsStayInsideTheProjectPeriod();
    void playRunsOnATimerAndStopsAtTheEnd();
    void stopEndsAPlayAtOnce();
    void aOneDayPeriodNeverLoops();
    void mouseToolsAreExclusive();
    void findToolsWithoutSitesWarn();

    void rulerShowsLengthsInItsUnits_data();
    void rulerShowsLengthsInItsUnits();
    void rulerClearAndClose();
    void rulerGeometryNeedsAllFourKeys();

    void radiusDialogConvertsAndValidates();
    void radiusDialogRefusesBadInput_data();
    void radiusDialogRefusesBadInput();
    void radiusSelectionIsAGroundDistance_data();
    void radiusSelectionIsAGroundDistance();

    void findLocationStartsAtTheViewCentre();
    void locatingTwiceLeavesOnePin();
    void aPointThatIsNoNumberIsRefused_data();
    void aPointThatIsNoNumberIsRefused();
    void projectionAndDatumRoundTrips();

private:
    // Gives the project one time period and tells the menu the same limits.
    void SetPeriod(const QDate& start, const QDate& end);

    std::unique_ptr<ToolVisuals> m_visuals;
    std::unique_ptr<GAppData> m_app;
    std::unique_ptr<Mainform> m_window;
    std::unique_ptr<XCanvas3D> m_canvas;
    // Fetched from m_window and not deleted here; it is not to be used once the window is gone.
    ViewMenu* m_menu = nullptr;
    // What the time period service returns. The service reads it on each call, so a new value
    // counts at once.
    QList<GAppData::TimePeriod> m_periods;
};

// Builds the application data before the window and the canvas, then connects the canvas to it. A
// failed check in here makes Qt Test skip the test functions altogether.
void TestViewMenu::initTestCase()
{
    QCoreApplication::setApplicationVersion(QStringLiteral("3.1"));
    m_visuals = std::make_unique<ToolVisuals>();
    m_app = std::make_unique<GAppData>();
    // Captures this and not a copy of the list, so that SetPeriod can swap the periods after the
    // window has been built.
    m_app->service.timePeriods = [this] { return m_periods; };
    m_window = std::make_unique<Mainform>();
    m_menu = m_window->ViewMenuObject();
    QVERIFY(m_menu);
    m_canvas = std::make_unique<XCanvas3D>();
    m_canvas->resize(800, 600);
    m_canvas->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get(), 30000));
    // The menu's tools act on the view through these pointers, so they are set as soon as the
    // canvas is on screen and before the first view is chosen.
    m_app->camera = m_canvas->GetCamera();
    m_app->renderer = m_canvas->GetRenderer();
    m_app->renderWindow = m_canvas->GetRenderWindow();
    m_canvas->SetView(-13000000, 4000000, 50000);
    m_app->UpdateViewScale();
}

void TestViewMenu::init()
{
    SetPeriod(D("2000-01-01"), D("2003-06-30"));
    // Short enough for a play over several steps to end quickly. stopEndsAPlayAtOnce raises it,
    // and the next test gets the short delay back here.
    m_app->animationDelay = 5;
    m_app->findLocationX = m_app->findLocationY = 0;
    m_visuals->calls.clear();
    m_visuals->pins.clear();
}

// Runs after failed tests too. A play left on its timer would go on changing the dates during the
// next test, and a click armed for a dialog that did not open could hit a later one.
void TestViewMenu::cleanup()
{
    qmxtest::DisarmWhenShown();
    if (m_menu->IsPlaying())
        m_menu->stopSlot();
}

// The window goes first, then the canvas, then the application data that both were connected to.
// Left to the destructor, the canvas would go before the window.
void TestViewMenu::cleanupTestCase()
{
    m_window.reset();
    m_canvas.reset();
    m_app.reset();
    m_visuals.reset();
}

// The id in the list and currentTimePeriodID have to agree, or the current period could not be
// found among those the service returns.
void TestViewMenu::SetPeriod(const QDate& start, const QDate& end)
{
    m_periods = {{7, QStringLiteral("Period"), start, end}};
    m_app->currentTimePeriodID = 7;
    m_menu->SetDateLimits(start, end);
}

void TestViewMenu::menuAndToolbarsHoldTheTools()
{
    QCOMPARE(Texts(m_window->viewMenu()->actions()),
             (QStringList{"&Pan Tool", "&Zoom Tool", "Select &Tool", "-", "Find &Well Tool", "Find &Station Tool",
                          "Find &Location Tool", "&Measure Tool", "-", "Zoom to &Project", "Zoom to &USA",
                          "Zoom to &World", "-", "Table of Contents", "Settings", "Properties"}));
    // The toolbar repeats the menu down to "Zoom to World", separators included. The last
    // separator and the three entries after it are in the menu alone.
    QCOMPARE(Texts(m_menu->viewToolBar->actions()).size(), 12);
    QCOMPARE(Texts(m_menu->viewToolBar->actions()), Texts(m_window->viewMenu()->actions()).mid(0, 12));
    QCOMPARE(m_menu->viewToolBar->windowTitle(), QStringLiteral("View"));
    QCOMPARE(m_menu->animationToolBar->windowTitle(), QStringLiteral("Animation"));

    // Each tool's shortcut is also spelled out at the end of its tool tip, as in "(Ctrl+P)", so
    // changing one means changing the other.
    const QPair<QAction*, QString> shortcuts[] = {
        {m_menu->panAction, "Ctrl+P"},       {m_menu->zoomAction, "Ctrl+Z"},
        {m_menu->selectAction, "Ctrl+T"},    {m_menu->findWellAction, "Ctrl+W"},
        {m_menu->findStationAction, "Ctrl+F"}, {m_menu->findLocationAction, "Ctrl+L"},
        {m_menu->measureAction, "Ctrl+M"}};
    for (const auto& entry : shortcuts) {
        QCOMPARE(entry.first->shortcut(), QKeySequence(entry.second));
        QVERIFY2(entry.first->toolTip().endsWith(QStringLiteral("(%1)").arg(entry.second)),
                 qPrintable(entry.first->toolTip()));
        QVERIFY(entry.first->isCheckable());
    }
    QVERIFY(m_menu->panAction->isChecked());
    QVERIFY(!m_menu->selectAction->isEnabled());
    QCOMPARE(m_menu->zoomToUSAAction->whatsThis(), QStringLiteral("Zoom to USA"));

    QStringList steps;
    for (int i = 0; i < m_menu->timeStepList->count(); ++i)
        steps << m_menu->timeStepList->itemText(i);
    QCOMPARE(steps, (QStringList{"Day", "Month", "Quarter", "6-Month", "Year", "5-Year", "Decade"}));
    // Index 4 is Year. No test has chosen a step length yet, as Qt Test runs the slots in the
    // order they are declared.
    QCOMPARE(m_menu->timeStepList->currentIndex(), 4);
    // Skips the first three entries of the toolbar and takes the five buttons of the animation.
    QCOMPARE(Texts(m_menu->animationToolBar->actions()).mid(3, 5),
             (QStringList{"Backward", "Step backward", "Stop", "Step forward", "Forward"}));
    QCOMPARE(m_menu->timeSlider->maximum(), 99999);
    QCOMPARE(m_menu->timeSlider->width(), 100);
    QVERIFY(m_menu->displayTimeStep->isTristate());
    QVERIFY(m_menu->startDate->isReadOnly());
    QCOMPARE(m_menu->startDate->buttonSymbols(), QAbstractSpinBox::NoButtons);
    QCOMPARE(m_menu->endDate->toolTip(), QStringLiteral("End date of the current time step"));
}

void TestViewMenu::theSamePeriodTwiceEmitsNothing()
{
    QSignalSpy spy(m_menu, &ViewMenu::DateChanged);
    // Lowered first, so that the check below proves the new range raised it.
    m_app->documentModified = false;
    m_menu->SetDateRange(D("2001-01-01"), D("2001-12-31"), false);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last().at(0).toDate(), D("2001-01-01"));
    QCOMPARE(m_app->periodStart, D("2001-01-01"));
    QCOMPARE(m_app->periodEnd, D("2001-12-31"));
    QVERIFY(m_app->documentModified);
    QCOMPARE(m_menu->startDate->date(), D("2001-01-01"));
    // The slider follows the start of the range: 366 days of 1276, times 99999, is 28683 with the
    // fraction dropped.
    QCOMPARE(m_menu->timeSlider->value(),
             int(qint64(D("2000-01-01").daysTo(D("2001-01-01"))) * 99999 / D("2000-01-01").daysTo(D("2003-06-30"))));

    // The same two dates again are ignored, unless the last argument forces the signal, as in the
    // call after this one.
    m_menu->SetDateRange(D("2001-01-01"), D("2001-12-31"), false);
    QCOMPARE(spy.count(), 1);
    m_menu->SetDateRange(D("2001-01-01"), D("2001-12-31"), true);
    QCOMPARE(spy.count(), 2);
}

// Setting the step length from code stores it and leaves the dates alone. A change in the list box
// also cuts a new range around the slider's date.
void TestViewMenu::aNewStepLengthRecutsThePeriod()
{
    m_menu->SetTimeStepLength(4);
    m_menu->SetDateRange(D("2002-01-01"), D("2002-12-31"), false);
    // A date well inside a quarter, so the result is the same if the slider's rounding reads it
    // back a day early.
    m_menu->SetTimeSliderPosition(D("2002-05-20"));
    QSignalSpy spy(m_menu, &ViewMenu::DateChanged);

    m_menu->SetTimeStepLength(1);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(m_app->timeStepIndex, 1);

    // Goes from Month to Quarter. The project period starts in January, so the block around May is
    // April to June.
    m_menu->timeStepList->setCurrentIndex(2);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(m_app->timeStepIndex, 2);
    QCOMPARE(m_menu->startDate->date(), D("2002-04-01"));
    QCOMPARE(m_menu->endDate->date(), D("2002-06-30"));
    m_menu->SetTimeStepLength(4);
}

void TestViewMenu::stepsStayInsideTheProjectPeriod()
{
    m_menu->SetTimeStepLength(4);
    m_menu->SetDateRange(D("2002-01-01"), D("2002-12-31"), false);
    // The year 2003 is cut at the period's end, 30 June. Reaching that end raises stopFlag
    // although this was a single step, and the button does not stay pressed.
    m_menu->stepForwardAction->trigger();
    QCOMPARE(m_menu->startDate->date(), D("2003-01-01"));
    QCOMPARE(m_menu->endDate->date(), D("2003-06-30"));
    QVERIFY(m_menu->stopFlag);
    QVERIFY(!m_menu->stepForwardAction->isChecked());

    QSignalSpy spy(m_menu, &ViewMenu::DateChanged);
    // The next year would start on 1 January 2004, after the end, so neither the dates nor the
    // spy's count change.
    m_menu->stepForwardAction->trigger();
    QCOMPARE(spy.count(), 0);
    QCOMPARE(m_menu->startDate->date(), D("2003-01-01"));

    // Index 5 is 5-Year: five years back from 2003 is 1998, while the period starts in 2000.
    m_menu->SetTimeStepLength(5);
    m_menu->stepBackwardAction->trigger();
    QCOMPARE(spy.count(), 0); // 1998 lies before the period: refused, not shortened
    m_menu->SetTimeStepLength(4);
    m_menu->stepBackwardAction->trigger();
    QCOMPARE(m_menu->startDate->date(), D("2002-01-01"));
}

// From 2000 the play shows 2001, 2002 and the first half of 2003, then ends by itself. Playing
// back shows 2002, 2001 and 2000, and ends because 1999 lies before the period.
void TestViewMenu::playRunsOnATimerAndStopsAtTheEnd()
{
    m_menu->SetTimeStepLength(4);
    m_menu->SetDateRange(D("2000-01-01"), D("2000-12-31"), false);
    QSignalSpy spy(m_menu, &ViewMenu::DateChanged);
    m_menu->playForwardAction->trigger();
    // The slot returns at once: the steps follow on the timer.
    QVERIFY(m_menu->IsPlaying());
    // While a play runs, the single step and the other direction are disabled, so that they cannot
    // move the dates between two ticks. Stop remains available.
    QVERIFY(!m_menu->stepForwardAction->isEnabled());
    QVERIFY(!m_menu->playBackwardAction->isEnabled());
    QVERIFY(m_menu->stopAction->isEnabled());
    // Keeps the event loop running while it waits; without that the timer could not fire and the
    // play would not get past its first steps.
    QTRY_VERIFY_WITH_TIMEOUT(!m_menu->IsPlaying(), 30000);
    QList<QDate> froms;
    for (const QList<QVariant>& change : spy)
        froms << change.at(0).toDate();
    QCOMPARE(froms, (QList<QDate>{D("2001-01-01"), D("2002-01-01"), D("2003-01-01")}));
    QCOMPARE(m_menu->endDate->date(), D("2003-06-30"));
    QVERIFY(!m_menu->playForwardAction->isChecked());
    QVERIFY(m_menu->stepForwardAction->isEnabled());
    QVERIFY(m_menu->playBackwardAction->isEnabled());

    // The same spy goes on counting, so the forward steps have to be dropped before the backward
    // ones are counted.
    spy.clear();
    m_menu->playBackwardAction->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!m_menu->IsPlaying(), 30000);
    QCOMPARE(spy.size(), 3);
    QCOMPARE(m_menu->startDate->date(), D("2000-01-01"));
    QCOMPARE(m_menu->endDate->date(), D("2000-12-31"));
}

void TestViewMenu::stopEndsAPlayAtOnce()
{
    m_menu->SetTimeStepLength(0);
    m_menu->SetDateRange(D("2000-01-01"), D("2000-01-01"), false);
    // So long that the timer cannot fire during the test. The move to 2 January must then come
    // from the first step, which is made at once when the button is pressed.
    m_app->animationDelay = 600000;
    m_menu->playForwardAction->trigger();
    QCOMPARE(m_menu->startDate->date(), D("2000-01-02"));
    QVERIFY(m_menu->IsPlaying());
    m_menu->stopAction->trigger();
    QVERIFY(!m_menu->IsPlaying());
    QVERIFY(!m_menu->playForwardAction->isChecked());
    QVERIFY(!m_menu->stopAction->isChecked());
    QVERIFY(m_menu->stepBackwardAction->isEnabled());
    // Stopping keeps the date that was reached and does not go back to where the play began.
    QCOMPARE(m_menu->startDate->date(), D("2000-01-02"));
    m_menu->SetTimeStepLength(4);
}

// In a period of one day no step is possible in either direction. A play that waited for the end
// to be reached by stepping would run on, so both directions have to end by themselves.
void TestViewMenu::aOneDayPeriodNeverLoops()
{
    SetPeriod(D("2005-05-05"), D("2005-05-05"));
    m_menu->SetTimeStepLength(0);
    m_menu->SetDateRange(D("2005-05-05"), D("2005-05-05"), true);
    // The period spans 0 days, so the slider has no scale and stays at its minimum.
    QCOMPARE(m_menu->timeSlider->value(), 0);
    m_menu->ApplyTimeStep();
    QCOMPARE(m_menu->startDate->date(), D("2005-05-05"));
    m_menu->playForwardAction->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!m_menu->IsPlaying(), 30000);
    m_menu->playBackwardAction->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!m_menu->IsPlaying(), 30000);
    QCOMPARE(m_menu->startDate->date(), D("2005-05-05"));
    m_menu->SetTimeStepLength(4);
}

void TestViewMenu::mouseToolsAreExclusive()
{
    // Each tool puts its style on the canvas.
    vtkNew<XInteractorStyleTrackball> trackball;
    vtkNew<XInteractorStyleRubberBandZoom> zoom;
    vtkNew<XInteractorStyleSelection> selection;
    m_canvas->SetStyles(trackball, zoom, selection);
    vtkRenderWindowInteractor* interactor = m_canvas->GetInteractor();
    // Plants a zone beforehand, so that the check after the trigger shows that the tool change
    // replaced it.
    zoom->SetCursorZone(3);

    m_menu->zoomAction->trigger();
    QVERIFY(m_menu->zoomAction->isChecked());
    QVERIFY(!m_menu->panAction->isChecked());
    // The tool numbers used here are 0 for pan, 1 for zoom and 2 for select.
    QCOMPARE(XMapState::currentTool, 1);
    // The interactor returns its style as the base observer type, and QCOMPARE needs both sides to
    // have the same type.
    QCOMPARE(interactor->GetInteractorStyle(), static_cast<vtkInteractorObserver*>(zoom.Get()));
    // The zone was forgotten and the tool's own cursor set at once.
    QVERIFY(zoom->CursorZone() != 3 && zoom->CursorZone() != 99);
    // Triggering the checked tool again keeps it.
    m_menu->zoomAction->trigger();
    QVERIFY(m_menu->zoomAction->isChecked());

    // Needed first, since triggering a disabled action does nothing.
    m_menu->SetSelectionToolEnabled(true);
    m_menu->selectAction->trigger();
    QVERIFY(m_menu->selectAction->isChecked());
    QVERIFY(!m_menu->zoomAction->isChecked());
    QCOMPARE(XMapState::currentTool, 2);
    QCOMPARE(interactor->GetInteractorStyle(), static_cast<vtkInteractorObserver*>(selection.Get()));

    // The tree disables the checked select tool: back to the pan tool.
    m_menu->SetSelectionToolEnabled(false);
    QVERIFY(!m_menu->selectAction->isEnabled());
    QVERIFY(!m_menu->selectAction->isChecked());
    QVERIFY(m_menu->panAction->isChecked());
    QCOMPARE(XMapState::currentTool, 0);
    QCOMPARE(interactor->GetInteractorStyle(), static_cast<vtkInteractorObserver*>(trackball.Get()));
}

// With no sites on the map both tools warn and uncheck themselves, so the tool button does not
// stay pressed for a search that cannot start.
void TestViewMenu::findToolsWithoutSitesWarn()
{
    qmxtest::MessageCapture messages;
    m_menu->findWellAction->trigger();
    QVERIFY(!m_menu->findWellAction->isChecked());
    m_menu->findStationAction->trigger();
    QVERIFY(!m_menu->findStationAction->isChecked());
    QCOMPARE(messages.Texts(),
             (QStringList{"No wells have been added to the display yet. \nPlease add wells first!",
                          "No stations have been added to the display yet. \nPlease add stations first!"}));
    QCOMPARE(messages.Messages().first().kind, XMessageSink::Warning);
    QCOMPARE(messages.Messages().first().title, QStringLiteral("Quillmere Explorer"));
}

// ---------------------------------------------------------------------------
// The measure window

void TestViewMenu::rulerShowsLengthsInItsUnits_data()
{
    QTest::addColumn<double>("metres");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("newUnit");
    QTest::addColumn<QString>("converted");
    QTest::newRow("a mile") << 1609.344 << 3 << "1.00" << 2 << "5280.00";
    QTest::newRow("a mile and a half to feet") << 2414.016 << 3 << "1.50" << 2 << "7920.00";
    QTest::newRow("metres to kilometres") << 1234.567 << 0 << "1234.57" << 1 << "1.23";
    // 100 m is 328.08 feet, and 328.08 / 5280 is 0.062 miles, shown as 0.06.
    QTest::newRow("feet to miles, from the rounded value") << 100.0 << 2 << "328.08" << 3 << "0.06";
    QTest::newRow("no length") << 0.0 << 1 << "0.00" << 0 << "0.00";
}

void TestViewMenu::rulerShowsLengthsInItsUnits()
{
    QFETCH(double, metres);
    QFETCH(int, unit);
    QFETCH(int, newUnit);
    RulerDialog* ruler = m_menu->rulerDialog;
    // The window keeps a line length and a path length, each with its own label and unit. The same
    // row runs through both, so the two halves cannot drift apart.
    for (const bool path : {false, true}) {
        QComboBox* units = path ? ruler->cbUnit2 : ruler->cbUnit1;
        QLabel* label = path ? ruler->label2 : ruler->label1;
        units->setCurrentIndex(unit);
        // The unit the label shows is remembered only through a change.
        if (path)
            ruler->PathUnitChanged(unit);
        else
            ruler->LineUnitChanged(unit);
        // Lengths reach the window through the measure tool, as the map's
        // polylines send them.
        XMeasureTool* tool = XMapState::measureTool;
        // The menu itself is the measure tool that the map knows, and it passes the lengths on to
        // the ruler window.
        QCOMPARE(tool, static_cast<XMeasureTool*>(m_menu));
        if (path)
            tool->setPathLength(metres);
        else
            tool->setLineLength(metres);
        QTEST(label->text(), "shown");
        // The conversion starts from the remembered unit, not from the list, which already shows
        // the new one when the handler runs.
        units->setCurrentIndex(newUnit);
        if (path)
            ruler->PathUnitChanged(newUnit);
        else
            ruler->LineUnitChanged(newUnit);
        QTEST(label->text(), "converted");
        QCOMPARE(path ? ruler->PathUnit() : ruler->LineUnit(), newUnit);
    }
}

void TestViewMenu::rulerClearAndClose()
{
    RulerDialog* ruler = m_menu->rulerDialog;
    m_menu->measureAction->trigger();
    QVERIFY(ruler->isVisible());
    QCOMPARE(ruler->windowTitle(), QStringLiteral("Measure"));
    QVERIFY(m_menu->IsMeasuring());
    QVERIFY(m_menu->IsShown());
    ruler->tabWidget->setCurrentIndex(1);
    QCOMPARE(m_menu->CurrentTab(), 1);
    m_menu->setLineLength(5000);
    m_menu->setPathLength(7000);
    // Opening the window and setting lengths may have recorded calls of their own. After this, the
    // list holds what the Clear button causes and can be compared exactly.
    m_visuals->calls.clear();
    ruler->buttonClear->click();
    QCOMPARE(ruler->label1->text(), QStringLiteral("0.00"));
    QCOMPARE(ruler->label2->text(), QStringLiteral("0.00"));
    QCOMPARE(m_visuals->calls, QStringList{QStringLiteral("ClearMeasureLines")});

    // Two different units, so that storing them in the wrong order would be noticed: entry 0 is
    // the line's, entry 1 the path's.
    ruler->cbUnit1->setCurrentIndex(1);
    ruler->cbUnit2->setCurrentIndex(2);
    ruler->move(120, 130);
    // The window frame's close saves geometry and units and unchecks the tool.
    ruler->close();
    QVERIFY(!m_menu->measureAction->isChecked());
    QVERIFY(!ruler->isVisible());
    QCOMPARE(m_app->rulerUnits[0], 1);
    QCOMPARE(m_app->rulerUnits[1], 2);
    QVERIFY(m_visuals->calls.contains(QStringLiteral("ResetMeasureLines")));
    // The path ends with its separator, so key names are appended directly.
    const QString group = WidgetSettingsPath(QStringLiteral("RulerDialogGeometry"));
    QCOMPARE(XSettings::Value(group + QStringLiteral("width")).toInt(), ruler->width());
    // The window is shared with the other tests, so the tab goes back to the first one.
    ruler->tabWidget->setCurrentIndex(0);
}

// A saved geometry counts when x, y, width and height are all there. With the height missing, the
// saved width of 500 is ignored too and the default size of 364 by 179 stays.
void TestViewMenu::rulerGeometryNeedsAllFourKeys()
{
    const QString group = WidgetSettingsPath(QStringLiteral("RulerDialogGeometry"));
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    // Without its trailing separator the path names the group, and QSettings then removes every
    // key under it. Closing the ruler in the test before this one may have saved all four keys.
    settings.remove(WidgetSettingsPath(QStringLiteral("RulerDialogGeometry")).chopped(1));
    settings.setValue(group + QStringLiteral("x"), 10);
    settings.setValue(group + QStringLiteral("y"), 10);
    settings.setValue(group + QStringLiteral("width"), 500);
    // Writes the keys to the file, so that the dialog finds them even if it reads through another
    // settings object.
    settings.sync();
    RulerDialog partial(nullptr, Qt::Tool);
    partial.initialize();
    QCOMPARE(partial.size(), QSize(364, 179));
    settings.setValue(group + QStringLiteral("height"), 300);
    settings.sync();
    RulerDialog whole(nullptr, Qt::Tool);
    whole.initialize();
    QCOMPARE(whole.size(), QSize(500, 300));
}

// ---------------------------------------------------------------------------
// The radius dialog

void TestViewMenu::radiusDialogConvertsAndValidates()
{
    // The radius is stored as entered, together with its unit; 3 stands for miles.
    m_app->radius = 1.0;
    m_app->radiusUnit = 3;
    RadiusDialog dialog(m_window.get(), Qt::Dialog);
    dialog.initialize();
    QCOMPARE(dialog.leRadius->text(), QStringLiteral("1.00"));
    QCOMPARE(dialog.cbUnit1->currentText(), QStringLiteral("Miles"));

    struct Change
    {
        int unit;
        QString shown;
    };
    // Each change converts the text in the field, which is already rounded to two decimals. One
    // mile becomes 1.61 km, and that becomes 1610.00 m, not 1609.34.
    const Change changes[] = {{2, "5280.00"}, {3, "1.00"}, {1, "1.61"}, {0, "1610.00"}};
    for (const Change& change : changes) {
        dialog.cbUnit1->setCurrentIndex(change.unit);
        dialog.unitChanged(change.unit);
        QCOMPARE(dialog.leRadius->text(), change.shown);
        QCOMPARE(dialog.CurrentUnit(), change.unit);
    }

    // 0.001 m is 0.00 km, which OK then refuses as not positive.
    qmxtest::MessageCapture messages;
    // The field is in metres at this point, the last unit of the loop above.
    dialog.leRadius->setText(QStringLiteral("0.001"));
    dialog.cbUnit1->setCurrentIndex(1);
    dialog.unitChanged(1);
    QCOMPARE(dialog.leRadius->text(), QStringLiteral("0.00"));
    dialog.OKClicked();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // A single message: the change of unit accepted 0.001 as a number, and OK alone complained.
    QCOMPARE(messages.Texts(), QStringList{"Please enter a valid and positive numerical value for Radius"});

    dialog.leRadius->setText(QStringLiteral("2.5"));
    dialog.OKClicked();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // OK stores 2.5 and the unit, not 2500; the conversion to metres is made in AskRadiusInMetres.
    QCOMPARE(m_app->radius, 2.5);
    QCOMPARE(m_app->radiusUnit, 1);

    // The callers' sequence hands back metres.
    qmxtest::WhenShown<RadiusDialog>([](RadiusDialog* shown) { shown->buttonOk->click(); });
    double metres = 0;
    QVERIFY(RadiusDialog::AskRadiusInMetres(m_window.get(), &metres));
    QCOMPARE(metres, 2500.0);
    qmxtest::WhenShown<RadiusDialog>([](RadiusDialog* shown) { shown->buttonCancel->click(); });
    QVERIFY(!RadiusDialog::AskRadiusInMetres(m_window.get(), &metres));
}

// The whole text has to be a number, so "2 miles" fails although it begins with one. Zero and
// negative values are numbers, but no radius.
void TestViewMenu::radiusDialogRefusesBadInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("not a number") << "two";
    QTest::newRow("trailing text") << "2 miles";
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-3";
}

void TestViewMenu::radiusDialogRefusesBadInput()
{
    QFETCH(QString, text);
    m_app->radius = 1.0;
    m_app->radiusUnit = 3;
    RadiusDialog dialog(m_window.get(), Qt::Dialog);
    dialog.initialize();
    dialog.leRadius->setText(text);
    qmxtest::MessageCapture messages;
    // The list is moved to feet before the handler runs. As the text cannot be converted, the
    // handler has to put the list back to miles, or the field would claim a unit it was not
    // entered in.
    dialog.cbUnit1->setCurrentIndex(2);
    dialog.unitChanged(2);
    // Nothing converts, and the list stays with the field's unit.
    QCOMPARE(dialog.leRadius->text(), text);
    QCOMPARE(dialog.cbUnit1->currentIndex(), 3);
    dialog.OKClicked();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // One message from the change of unit and one from OK.
    QCOMPARE(messages.Texts().size(), 2);
    QCOMPARE(m_app->radius, 1.0);
}

void TestViewMenu::radiusSelectionIsAGroundDistance_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("metres");
    QTest::addColumn<bool>("inside");
    // About 111.2 km per degree of latitude at the equator on the ellipsoid
    // (110574 m), longitude at 60 degrees north about half of that.
    QTest::newRow("a degree of latitude, just inside") << 1.0 << 0.0 << 110600.0 << true;
    QTest::newRow("a degree of latitude, just outside") << 1.0 << 0.0 << 110500.0 << false;
    // Two equal points are at distance zero, inside even a radius of one millimetre.
    QTest::newRow("the centre itself") << 0.0 << 0.0 << 0.001 << true;
}

void TestViewMenu::radiusSelectionIsAGroundDistance()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(double, metres);
    QTEST(RadiusDialog::IsWithinRadius(0.0, 0.0, latitude, longitude, metres), "inside");
}

// ---------------------------------------------------------------------------
// Find location

void TestViewMenu::findLocationStartsAtTheViewCentre()
{
    m_canvas->SetView(-13000000, 4000000, 50000);
    m_menu->findLocationAction->trigger();
    FindLocationDialog* dialog = m_menu->findLocationDialog;
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->cbProjection->currentIndex(), int(FindLocationDialog::Geographic));
    QCOMPARE(dialog->cbDatum->currentIndex(), 2);
    // The datum and the UTM settings are locked while the point is given as longitude and
    // latitude.
    QVERIFY(!dialog->cbDatum->isEnabled());
    QVERIFY(!dialog->UTMParametersGroup->isEnabled());
    QCOMPARE(dialog->labelX->text(), QStringLiteral("Longitude: "));
    double x0, y0, x1, y1;
    m_app->GetViewBounds(x0, y0, x1, y1, true);
    double latitude = 0, longitude = 0;
    // The conversion returns 0 on success. It hands back latitude before longitude, whereas the
    // dialog's X is the longitude and its Y the latitude.
    QCOMPARE(XUtility::MapToGeodetic((x0 + x1) / 2, (y0 + y1) / 2, "WGE", latitude, longitude, "WGE"), 0u);
    QCOMPARE(dialog->leX->text(), QString::number(longitude, 'f', 6));
    QCOMPARE(dialog->leY->text(), QString::number(latitude, 'f', 6));
    // The text has six decimals, but the stored location keeps the full precision.
    QVERIFY(qAbs(m_app->findLocationX - longitude) < 1e-9);
    dialog->pbClose->click();
    QVERIFY(!m_menu->findLocationAction->isChecked());
}

void TestViewMenu::locatingTwiceLeavesOnePin()
{
    FindLocationDialog* dialog = m_menu->findLocationDialog;
    m_app->findLocationX = -118.25;
    m_app->findLocationY = 34.05;
    // Entry 0 of the choices is the projection, 1 the index of the UTM zone, 2 the hemisphere and
    // 3 the datum. They are set before the dialog opens, as it fills its fields from them.
    m_app->findLocationChoices[0] = FindLocationDialog::Geographic;
    m_app->findLocationChoices[3] = 2;
    m_menu->findLocationAction->trigger();
    QCOMPARE(dialog->leX->text(), QStringLiteral("-118.250000"));

    const double scale = m_canvas->GetCamera()->GetParallelScale();
    dialog->pbPanto->click();
    double x = 0, y = 0;
    QCOMPARE(XUtility::GeodeticToMap(34.05, -118.25, "WGE", x, y, "WGE"), 0u);
    QCOMPARE(m_visuals->pins.size(), 1);
    QVERIFY(qAbs(m_visuals->pins.first().x() - x) < 0.01);
    // Panning moves the camera to the point and leaves the scale alone; the tolerance is relative,
    // as the scale is a large number.
    QVERIFY(qAbs(m_canvas->GetCamera()->GetParallelScale() - scale) < scale * 1e-6);
    double focal[3];
    m_canvas->GetCamera()->GetFocalPoint(focal);
    QVERIFY(qAbs(focal[0] - x) < 1.0 && qAbs(focal[1] - y) < 1.0);

    dialog->leX->setText(QStringLiteral("-117.5"));
    // Zooming moves the pin as well and sets the fixed scale for single points. The typed
    // longitude becomes the stored location.
    dialog->pbZoomto->click();
    QCOMPARE(m_visuals->pins.size(), 1);
    QCOMPARE(XUtility::GeodeticToMap(34.05, -117.5, "WGE", x, y, "WGE"), 0u);
    QVERIFY(qAbs(m_visuals->pins.first().x() - x) < 0.01);
    QVERIFY(qAbs(m_canvas->GetCamera()->GetParallelScale() - m_app->PointZoomScale()) < 1e-6 * scale);
    QCOMPARE(m_app->findLocationX, -117.5);

    dialog->pbClear->click();
    QVERIFY(m_visuals->pins.isEmpty());
    dialog->close();
    QVERIFY(!m_menu->findLocationAction->isChecked());
}

// Three ways to fail: text that is no number, an empty field, and numbers that parse but lie
// outside what the projection allows, such as a latitude of 95.
void TestViewMenu::aPointThatIsNoNumberIsRefused_data()
{
    QTest::addColumn<int>("projection");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::newRow("mercator, no number") << int(FindLocationDialog::Mercator) << "east" << "100";
    QTest::newRow("geographic, empty") << int(FindLocationDialog::Geographic) << "" << "";
    QTest::newRow("geographic, latitude out of range") << int(FindLocationDialog::Geographic) << "10" << "95";
    QTest::newRow("utm, northing out of range") << int(FindLocationDialog::UTM) << "500000" << "99999999";
}

void TestViewMenu::aPointThatIsNoNumberIsRefused()
{
    QFETCH(int, projection);
    FindLocationDialog* dialog = m_menu->findLocationDialog;
    m_app->findLocationX = 1;
    m_app->findLocationY = 1;
    m_app->findLocationChoices[0] = projection;
    m_app->findLocationChoices[3] = 2;
    // Loads projection and datum from the application data. The bad texts go in afterwards, since
    // this call fills the same fields.
    dialog->setValue();
    QFETCH(QString, x);
    QFETCH(QString, y);
    dialog->leX->setText(x);
    dialog->leY->setText(y);
    // A pin put there by hand shows both faults at once: a refused point may neither remove it nor
    // add another.
    m_visuals->pins = {QPointF(5, 5)};
    double before[3];
    m_canvas->GetCamera()->GetFocalPoint(before);
    qmxtest::MessageCapture messages;
    dialog->setViewWindow(0);
    QCOMPARE(messages.Texts(), QStringList{"Input parameters are incorrect."});
    QCOMPARE(m_visuals->pins, QList<QPointF>{QPointF(5, 5)});
    double after[3];
    m_canvas->GetCamera()->GetFocalPoint(after);
    QCOMPARE(after[0], before[0]);
    QCOMPARE(after[1], before[1]);
}

void TestViewMenu::projectionAndDatumRoundTrips()
{
    FindLocationDialog* dialog = m_menu->findLocationDialog;
    // An easting of 500000 is the central meridian of its zone. Index 10 is zone 11, whose
    // meridian is 6 * 11 - 183 = -117, so the longitude comes out as exactly -117.000000.
    m_app->findLocationX = 500000;
    m_app->findLocationY = 3762155.0;
    m_app->findLocationChoices[0] = FindLocationDialog::UTM;
    m_app->findLocationChoices[1] = 10;
    m_app->findLocationChoices[2] = 0;
    m_app->findLocationChoices[3] = 2;
    dialog->setValue();
    QVERIFY(dialog->cbDatum->isEnabled());
    QVERIFY(dialog->UTMParametersGroup->isEnabled());

    dialog->cbProjection->setCurrentIndex(FindLocationDialog::Geographic);
    dialog->projectionChanged(FindLocationDialog::Geographic);
    QCOMPARE(dialog->labelY->text(), QStringLiteral("Latitude: "));
    QVERIFY(!dialog->cbDatum->isEnabled());
    QCOMPARE(dialog->leX->text(), QStringLiteral("-117.000000"));
    QCOMPARE(m_app->findLocationChoices[0], int(FindLocationDialog::Geographic));

    // Into a zone picked by the point, back where it was.
    dialog->cbUTMZone->setCurrentIndex(0);
    dialog->cbProjection->setCurrentIndex(FindLocationDialog::UTM);
    dialog->projectionChanged(FindLocationDialog::UTM);
    QCOMPARE(dialog->cbUTMZone->currentIndex(), 10);
    QCOMPARE(dialog->cbHemisphere->currentIndex(), 0);
    // Six decimals of a degree hold the point to about a decimetre.
    QVERIFY(qAbs(dialog->leX->text().toDouble() - 500000.0) < 0.2);
    QVERIFY(qAbs(dialog->leY->text().toDouble() - 3762155.0) < 0.2);
    // Metres are shown with two decimals, degrees with six.
    QCOMPARE(dialog->leY->text().section(QLatin1Char('.'), 1).size(), 2);

    const double easting = dialog->leX->text().toDouble(), northing = dialog->leY->text().toDouble();
    dialog->cbProjection->setCurrentIndex(FindLocationDialog::Mercator);
    dialog->projectionChanged(FindLocationDialog::Mercator);
    double x = 0, y = 0;
    // Takes the zone's number, 11, and not its index in the list, 10.
    QCOMPARE(XUtility::UTMToMap(easting, northing, 11, 'N', "WGE", x, y, "WGE"), 0u);
    QCOMPARE(dialog->leX->text(), QString::number(x, 'f', 2));
    QCOMPARE(dialog->leY->text(), QString::number(y, 'f', 2));
    dialog->cbProjection->setCurrentIndex(FindLocationDialog::UTM);
    dialog->projectionChanged(FindLocationDialog::UTM);
    QVERIFY(qAbs(dialog->leY->text().toDouble() - 3762155.0) < 0.2);

    // A datum change rewrites the point so that locating reaches the same place.
    dialog->setViewWindow(0);
    const QPointF onWGS84 = m_visuals->pins.value(0);
    dialog->cbDatum->setCurrentIndex(0);
    dialog->datumChanged(0);
    // The same place has another northing on the other datum. Without this check, a datum change
    // that did nothing to the field would go unnoticed here.
    QVERIFY(qAbs(dialog->leY->text().toDouble() - 3762155.0) > 1.0);
    QCOMPARE(m_app->findLocationChoices[3], 0);
    dialog->setViewWindow(0);
    const QPointF onNAD27 = m_visuals->pins.value(0);
    // Both pins have to agree within half a map unit. On failure the message prints the two
    // points, which a bare comparison would not show.
    QVERIFY2(qAbs(onNAD27.x() - onWGS84.x()) < 0.5 && qAbs(onNAD27.y() - onWGS84.y()) < 0.5,
             qPrintable(QStringLiteral("%1 %2 / %3 %4")
                            .arg(onWGS84.x(), 0, 'f', 2)
                            .arg(onWGS84.y(), 0, 'f', 2)
                            .arg(onNAD27.x(), 0, 'f', 2)
                            .arg(onNAD27.y(), 0, 'f', 2)));
}

// As the class is declared in this source file, the moc output is included after it.
QMX_CANVAS_TEST_MAIN(TestViewMenu)
#include "tst_viewmenu.moc"
