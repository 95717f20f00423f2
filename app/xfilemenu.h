#pragma once
// The File menu and "File" toolbar of the main window, and the commands
// behind them: new, open, recent files, save, save as, preferences, exit and
// the project commands. The document itself is read, written and cleared by
// the FileMenu operations this class inherits; here is when they run and what
// the user sees around them.

#include "store/filemenu.h"

#include <QString>

#include <functional>

class Mainform;
class QAction;
class QMenu;
class QToolBar;
class QWidget;

class XFileMenu : public FileMenu
{
    Q_OBJECT
public:
    static constexpr int MaxRecentFiles = 10;

    explicit XFileMenu(Mainform* mainWindow);
    ~XFileMenu() override;

    // The ask-to-save question: 0 go on, -1 stop (cancelled, or the save failed).
    int MaybeSave();
    // Opens a document named on the command line.
    void OpenFile(const QString& path);
    void AddRecentFile(const QString& path);
    void UpdateRecentFileActions();
    void UpdatePasswordAction();
    // Enables the commands that draw or print the map, and those that open
    // the dialogs of the project library and of the project commands, once
    // their parts are in the program.
    void SetCanvasCommandsEnabled(bool enabled);

    // The paths in "recentFileList", newest first.
    static QStringList RecentFiles();

    // The file choosers of Open and Save As (caption, folder, filter); the
    // standard dialogs unless replaced.
    using FileChooser = std::function<QString(QWidget* parent, const QString& caption, const QString& folder,
                                              const QString& filter)>;
    FileChooser chooseOpenFile;
    FileChooser chooseSaveFile;

    // The project dialog of Switch Project: initialised from the signed-in
    // user, it answers false when rejected, else the chosen database,
    // project and whether they become the default. Switch Project is
    // enabled once it is set (SetProjectDialog).
    struct ProjectChoice
    {
        int databaseID = 0;
        int projectID = 0;
        bool setDefault = false;
    };
    using ProjectDialog = std::function<bool(QWidget* parent, ProjectChoice& choice)>;
    void SetProjectDialog(ProjectDialog dialog);
    // The program's own: the project dialog over the signed-in user's
    // databases, titled "Switch Project".
    static bool RunProjectDialog(QWidget* parent, ProjectChoice& choice);

    QAction* recentFileActions[MaxRecentFiles] = {};
    QMenu* fileMenu = nullptr;
    QMenu* recentMenu = nullptr;
    QToolBar* toolBar = nullptr;
    QAction* fileNewAction = nullptr;
    QAction* fileOpenAction = nullptr;
    QAction* fileSaveAction = nullptr;
    QAction* fileSaveAsAction = nullptr;
    QAction* fileSwitchProjectAction = nullptr;
    QAction* fileProjectMemberAction = nullptr;
    QAction* fileSetPasswordAction = nullptr;
    QAction* fileExitAction = nullptr;
    QAction* fileSaveImageAction = nullptr;
    QAction* filePreferencesAction = nullptr;
    QAction* fileLibraryAction = nullptr;
    QAction* filePrintAction = nullptr;

signals:
    // After the preferences dialog was accepted: the panes and viewers follow
    // a new unit system or water-quality standard, the map's date caption a
    // new label size.
    void PreferencesChanged(bool unitsOrStandardChanged, bool labelSizeChanged);

public slots:
    void fileNew();
    void fileOpen();
    void openRecentFile();
    int fileSave();
    int fileSaveAs();
    void fileSaveImage();
    void filePrint();
    void fileSwitchProject();
    void fileProjectMember();
    void fileSetPassword();
    void fileLibraryAction_slot();
    void filePreferences_slot();
    void fileExit();
    void languageChange();

private:
    // Tile loading released again and the map refreshed: the end of every
    // command that gives up before the document is touched.
    void ReleaseAndRefresh();
    // Tile loading held back and the ask-to-save question: false (loading
    // released again) when the command must stop.
    bool HoldLoadingAndAskToSave();
    // Steps shared by Open and the recent entries once the file is chosen:
    // false when the command stopped.
    bool RefusedByLock(const QString& path);
    void WarnWhenReadOnly(const QString& path);
    void OpenChosenFile(const QString& path);
    void Warn(const QString& text);

    Mainform* m_mainWindow = nullptr;
    ProjectDialog m_projectDialog;
};
