#pragma once
// The map's viewing controls in the main window: the "&View" menu and the
// "View" toolbar with the three mouse tools (pan, rubber-band zoom,
// selection), the three zoom shortcuts, the four tool windows (find well,
// find station, find location, measure), and the "Animation" toolbar that
// steps the displayed period through the current project time period. It
// owns the displayed period as the user sees it (two read-only date fields
// and a slider) and announces every change with DateChanged.
//
// The animation plays on a timer: one step per animation delay, so the
// window stays live and Stop ends a play at once.

#include "map/xmeasuretool.h"

#include <QDate>
#include <QObject>
#include <QTimer>

class FindLocationDialog;
class FindStationDialog;
class FindWellDialog;
class Mainform;
class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QMenu;
class QToolBar;
class RulerDialog;
class XSlider;

class ViewMenu : public QObject, public XMeasureTool
{
    Q_OBJECT
public:
    explicit ViewMenu(Mainform* mainWindow);
    ~ViewMenu() override;

    void SetDateLimits(QDate minimum, QDate maximum);
    void SetDateRange(QDate from, QDate to, bool force);
    void SetTimeSliderPosition(QDate date);
    void SetTimeStepLength(int index);
    void ApplyTimeStep();
    // The object tree's answer whether the current entry supports selection;
    // disabling the checked select tool returns the map to the pan tool.
    void SetSelectionToolEnabled(bool enabled);
    // A document is cleared: the tool windows' actions go off, the measure
    // window is cleared and the select tool disabled.
    void DocumentCleared();
    // Whether a play runs.
    bool IsPlaying() const { return m_playAction != nullptr; }

    // The measure tool as the interactor styles and polylines see it.
    bool IsMeasuring() const override;
    int CurrentTab() const override;
    bool IsShown() const override;
    void setLineLength(double length) override;
    void setPathLength(double length) override;

    QMenu* viewMenu = nullptr;
    FindLocationDialog* findLocationDialog = nullptr;
    RulerDialog* rulerDialog = nullptr;
    FindWellDialog* findWellDialog = nullptr;
    FindStationDialog* findStationDialog = nullptr;

    QAction* panAction = nullptr;
    QAction* zoomAction = nullptr;
    QAction* selectAction = nullptr;
    QAction* zoomToProjectAction = nullptr;
    QAction* zoomToUSAAction = nullptr;
    QAction* zoomToWorldAction = nullptr;
    QAction* findWellAction = nullptr;
    QAction* findStationAction = nullptr;
    QAction* findLocationAction = nullptr;
    QAction* measureAction = nullptr;

    QDateEdit* startDate = nullptr;
    QDateEdit* endDate = nullptr;
    XSlider* timeSlider = nullptr;
    QCheckBox* displayTimeStep = nullptr;
    QComboBox* timeStepList = nullptr;
    QToolBar* viewToolBar = nullptr;
    QToolBar* animationToolBar = nullptr;

    QAction* playBackwardAction = nullptr;
    QAction* stepBackwardAction = nullptr;
    QAction* stopAction = nullptr;
    QAction* stepForwardAction = nullptr;
    QAction* playForwardAction = nullptr;

    bool stopFlag = false;

signals:
    void DateChanged(QDate from, QDate to);

public slots:
    virtual void languageChange();
    virtual void viewNavigation();
    virtual void viewZoomIn();
    virtual void viewSelection();

    void findWell(bool on);
    void findStation(bool on);
    void findLocation(bool on);
    void Ruler(bool on);
    void findLocationDialogClosed();
    void rulerClosed();
    void findWellDialogClosed();
    void findStationDialogClosed();

    void playBackwardSlot();
    void playStepBackwardSlot();
    void stopSlot();
    void playStepForwardSlot();
    void playForwardSlot();
    void timeSliderValueChangedSlot(int value);
    void timeSliderReleasedSlot();
    void timeStepLengthChangedSlot(int index);
    void displayTimeStepChangedSlot(int checked);

private slots:
    void PlayNextStep();

private:
    // The current project time period's dates; false without one.
    bool ProjectPeriod(QDate* p0, QDate* p1) const;
    int StepLength() const;
    void InstallTool(int tool);
    void StartPlay(QAction* play, QAction* opposite);
    void EndPlay();
    // The overlay's date caption made again and rendered.
    void RebuildDateCaption();

    Mainform* m_mainWindow = nullptr;
    QActionGroup* m_playGroup = nullptr;
    // The running play action; null while idle.
    QAction* m_playAction = nullptr;
    QTimer m_playTimer;
};
