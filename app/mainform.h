#pragma once
// The program's one main window: the map canvas in the centre, the File,
// View, Report and Help menus, the "Time Period" toolbar, the status bar with
// the progress bar, and the three docks of the object tree and the current
// item's panes. The canvas and the tree come from their own libraries; until
// they are handed in (SetCanvas, SetDockContents, SetDocumentTree) the window
// holds their places, and the commands that need them stay disabled.

#include "app/gappdata.h"
#include "store/xdocumentwindow.h"

#include <QDate>
#include <memory>
#include <QMainWindow>

class HelpMenu;
class QAction;
class QComboBox;
class QDockWidget;
class QLabel;
class QMenu;
class QProgressBar;
class ReportMenu;
class XDocumentTree;
class XFileMenu;
class ViewMenu;

class Mainform : public QMainWindow, public XDocumentWindow
{
    Q_OBJECT
public:
    explicit Mainform(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~Mainform() override;

    // The settings group of this window: "<application version>/MainWindow".
    static QString SettingsGroup();

    XFileMenu* fileMenu() const { return m_fileMenu; }
    HelpMenu* helpMenu() const { return m_helpMenu; }
    // The map tools and the time animation of the View menu.
    ViewMenu* ViewMenuObject() const { return m_ViewMenu; }
    // The View menu shows the application state's displayed period within
    // the current project time period: its limits, the display state, the
    // step length and the period (after a document or the default view).
    void ShowDocumentPeriod();
    // The "Time Period" list refilled with the project's periods, the
    // current one shown (after a document was read).
    void ShowCurrentTimePeriods();
    QMenu* viewMenu() const { return m_viewMenu; }
    QMenu* reportMenu() const;
    QAction* groundwaterReportAction() const;
    QAction* surfaceWaterReportAction() const;
    // The Report menu's commands after the collections, the document or
    // the project changed.
    void UpdateReportActions();
    QProgressBar* progressBar() const { return m_progressBar; }
    QDockWidget* objectDock() const { return m_objectDock; }
    QDockWidget* settingDock() const { return m_settingDock; }
    QDockWidget* propertyDock() const { return m_propertyDock; }
    bool IsReady() const { return mainWindowReady; }
    bool HasCanvas() const { return m_canvas != nullptr; }

    // Where the map canvas and the object tree join the window: the canvas
    // replaces the central placeholder, the tree and the two panes fill the
    // docks, and the commands that need them are enabled.
    void SetCanvas(QWidget* canvas);
    void SetDockContents(QWidget* objectTree, QWidget* settingPane, QWidget* propertyPane);
    // Docks that bring their own frame take the places of the window's
    // (the same object names, so saved window states still apply); null
    // keeps the window's dock.
    void SetDocks(QDockWidget* objectDock, QDockWidget* settingDock, QDockWidget* propertyDock);
    void SetDocumentTree(XDocumentTree* tree);

    // The close sequence up to accepting the close: false when the user
    // stopped it at the ask-to-save question. Runs once; later calls answer
    // true at once.
    bool RunCloseSequence();

    QComboBox* timePeriodCombo = nullptr;
    bool mainWindowReady = false;

    // The document code's view of the window.
    void SetProgressText(const QString& text) override;
    void SetProgressRange(int value, int maximum) override;
    void StepProgress(int steps) override;
    void HideProgress() override;
    bool SetWaitCursor() override;
    void RestoreCursor(bool wasSet) override;
    QString CurrentProjectName() override;
    void SetWindowTitle(const QString& title) override;
    void RefreshCanvas() override;
    void RenderCanvas() override;
    void ResetViewTools() override;
    void RemoveCanvasOverlays() override;
    void LoadDefaultConfiguration() override;
    void AddRecentFile(const QString& path) override;
    void ReloadPreferences() override;

public slots:
    void init();
    void loadDefaultConfiguration();
    // The canvas's logo overlay and scale bar, made for the loaded document.
    void ShowCanvasOverlays();
    void readSettings();
    void writeSettings();
    void TimePeriodChanged(int index);
    void ViewMenuDateChangedSlot(QDate start, QDate end);
    // After an accepted preferences dialog: the current item's panes and the
    // folders' viewers follow new units or a new water-quality standard, the
    // map's date caption a new label size.
    void PreferencesChangedSlot(bool unitsOrStandardChanged, bool labelSizeChanged);
    void languageChange();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setupUi();
    void CreateViewMenu();
    void CreateReportMenu();
    void CreateTimePeriodToolBar();
    void CreateStatusBarWidgets();
    void CreateDocks();
    QDockWidget* CreateDock(const QString& title, const QString& objectName);
    void UpdateCanvasActions();
    void FillTimePeriodCombo(const QList<GAppData::TimePeriod>& periods);

    XFileMenu* m_fileMenu = nullptr;
    HelpMenu* m_helpMenu = nullptr;
    ViewMenu* m_ViewMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    std::unique_ptr<ReportMenu> m_reports;
    QWidget* m_canvas = nullptr;
    QDockWidget* m_objectDock = nullptr;
    QDockWidget* m_settingDock = nullptr;
    QDockWidget* m_propertyDock = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_statusLabels = nullptr;
    XDocumentTree* m_tree = nullptr;
    bool m_closed = false;
};
