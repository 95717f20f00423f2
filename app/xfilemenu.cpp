/*
 * Runs the commands of the main window's File menu and toolbar: the constructor builds the
 * actions, wires each to its slot and has languageChange fill in the texts. Commands that replace
 * the document (new, open, a recent file, switch project) first pass HoldLoadingAndAskToSave,
 * which stops tile loading and offers to save. A command that gives up after that point calls
 * ReleaseAndRefresh, and one that goes on clears the old document before loading the next. The
 * save slots return 0 for success, and MaybeSave relies on that to decide whether the waiting
 * command may continue. Recent files, the last project choice and its default flag are kept in an
 * ini file; session state lives in the global gAppData, which may be null.
 */
#include "app/xfilemenu.h"

#include "app/gappdata.h"
#include "app/mainform.h"
#include "app/preferencesdata.h"
#include "app/preferencesdialog.h"
#include "app/projectmember.h"
#include "app/setpassworddialog.h"
#include "app/switchproject.h"
#include "app/saveimagedialog.h"
#include "app/userdata.h"
#include "data/xmessagesink.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "layers/library/librarydialog.h"
#include "service/xutility_service.h"
#include "map/printpreviewdialog.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "store/objectstore.h"

#include "ui_SwitchProject.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QToolBar>

#include <utility>

namespace {
// RecentFiles reads the list under this key and AddRecentFile rewrites it, so both must use the
// same constant.
const QString kRecentFileList = QStringLiteral("recentFileList");
// Rows of the tile cache per megabyte of the "Map Cache Limit" preference.
constexpr double kMegabytesPerMapRow = 0.00125;

// QSettings cannot be copied. The object has to be returned as an unnamed temporary, so that it is
// built directly in the caller's variable; naming it first and returning the name would not
// compile.
QSettings OpenSettings()
{
    return QSettings(XSettings::FilePath(), QSettings::IniFormat);
}

// The program's own icon, or the style's icon of the same meaning while the
// program's picture is not in its resources.
QAction* MakeAction(QObject* parent, const char* icon, QStyle::StandardPixmap fallback = QStyle::SP_CustomBase)
{
    // The action belongs to the parent, which deletes it; callers keep plain pointers.
    auto* action = new QAction(parent);
    // A null icon leaves the action without a picture, as for Exit. SP_CustomBase stands for "no
    // fallback", so an action made with a path alone also stays without one when the resource is
    // missing.
    if (icon) {
        const QString path = QString::fromLatin1(icon);
        if (QFileInfo::exists(path))
            action->setIcon(QIcon(path));
        else if (fallback != QStyle::SP_CustomBase)
            action->setIcon(QApplication::style()->standardIcon(fallback));
    }
    return action;
}

QString Quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}
} // namespace

XFileMenu::XFileMenu(Mainform* mainWindow) : FileMenu(mainWindow), m_mainWindow(mainWindow)
{
    // The base class is given the window before any command can run.
    SetWindow(mainWindow);
    // Both choosers are replaceable members, so fileOpen and fileSaveAs must go through them and
    // not call QFileDialog directly. An empty result means the user cancelled.
    chooseOpenFile = [](QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, caption, folder, filter);
    };
    chooseSaveFile = [](QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, folder, filter);
    };

    // The actions are children of the main window, so its shortcuts reach them.
    fileNewAction = MakeAction(mainWindow, ":/images/filenew.png", QStyle::SP_FileIcon);
    fileOpenAction = MakeAction(mainWindow, ":/images/fileopen.png", QStyle::SP_DialogOpenButton);
    fileSaveAction = MakeAction(mainWindow, ":/images/filesave.png", QStyle::SP_DialogSaveButton);
    fileSaveAsAction = MakeAction(mainWindow, ":/images/filesaveas.png");
    fileSwitchProjectAction = MakeAction(mainWindow, ":/images/project.png");
    fileProjectMemberAction = MakeAction(mainWindow, ":/images/users.png");
    fileSetPasswordAction = MakeAction(mainWindow, ":/images/lock.png");
    fileExitAction = MakeAction(mainWindow, nullptr);
    fileSaveImageAction = MakeAction(mainWindow, ":/images/camera128.png", QStyle::SP_DesktopIcon);
    filePreferencesAction = MakeAction(mainWindow, ":/images/preferences.png", QStyle::SP_FileDialogDetailedView);
    fileLibraryAction = MakeAction(mainWindow, ":/images/library.png", QStyle::SP_DirIcon);
    filePrintAction = MakeAction(mainWindow, ":/images/print.png");
    // The loop variable is a reference to the pointer because the array slots themselves are
    // filled here. The entries start hidden, and UpdateRecentFileActions shows those that have a
    // file.
    for (QAction*& action : recentFileActions) {
        action = new QAction(mainWindow);
        action->setVisible(false);
        connect(action, &QAction::triggered, this, &XFileMenu::openRecentFile);
    }

    toolBar = new QToolBar(mainWindow);
    // QMainWindow identifies toolbars by object name when it saves and restores its layout, so
    // this name stays fixed while the window title is translated.
    toolBar->setObjectName(QStringLiteral("File"));
    mainWindow->addToolBar(toolBar);
    toolBar->addAction(fileNewAction);
    toolBar->addAction(fileOpenAction);
    toolBar->addAction(fileSaveAction);
    toolBar->addSeparator();
    toolBar->addAction(fileSaveImageAction);
    toolBar->addSeparator();
    toolBar->addAction(fileLibraryAction);
    toolBar->addAction(filePreferencesAction);

    fileMenu = new QMenu(mainWindow);
    mainWindow->menuBar()->addMenu(fileMenu);
    fileMenu->addAction(fileNewAction);
    fileMenu->addAction(fileOpenAction);
    // The submenu gets its title later, in languageChange. It holds the whole fixed set of recent
    // actions, and updates only change their text and visibility.
    recentMenu = fileMenu->addMenu(QString());
    for (QAction* action : recentFileActions)
        recentMenu->addAction(action);
    fileMenu->addSeparator();
    fileMenu->addAction(fileSaveAction);
    fileMenu->addAction(fileSaveAsAction);
    fileMenu->addSeparator();
    fileMenu->addAction(fileSaveImageAction);
    fileMenu->addAction(filePrintAction);
    fileMenu->addSeparator();
    fileMenu->addAction(fileSwitchProjectAction);
    fileMenu->addAction(fileProjectMemberAction);
    fileMenu->addAction(fileLibraryAction);
    fileMenu->addSeparator();
    fileMenu->addAction(fileSetPasswordAction);
    fileMenu->addSeparator();
    fileMenu->addAction(filePreferencesAction);
    fileMenu->addSeparator();
    fileMenu->addAction(fileExitAction);

    connect(fileNewAction, &QAction::triggered, this, &XFileMenu::fileNew);
    connect(fileOpenAction, &QAction::triggered, this, &XFileMenu::fileOpen);
    connect(fileSaveAction, &QAction::triggered, this, &XFileMenu::fileSave);
    connect(fileSaveAsAction, &QAction::triggered, this, &XFileMenu::fileSaveAs);
    connect(fileSwitchProjectAction, &QAction::triggered, this, &XFileMenu::fileSwitchProject);
    connect(fileProjectMemberAction, &QAction::triggered, this, &XFileMenu::fileProjectMember);
    connect(fileSetPasswordAction, &QAction::triggered, this, &XFileMenu::fileSetPassword);
    connect(fileExitAction, &QAction::triggered, this, &XFileMenu::fileExit);
    connect(fileSaveImageAction, &QAction::triggered, this, &XFileMenu::fileSaveImage);
    connect(filePreferencesAction, &QAction::triggered, this, &XFileMenu::filePreferences_slot);
    connect(fileLibraryAction, &QAction::triggered, this, &XFileMenu::fileLibraryAction_slot);
    connect(filePrintAction, &QAction::triggered, this, &XFileMenu::filePrint);

    // The map picture waits for the canvas.
    SetCanvasCommandsEnabled(false);
    // This also enables Switch Project, so the action must exist by now.
    SetProjectDialog(&XFileMenu::RunProjectDialog);

    // These three calls come last because they use the actions and menus made above;
    // languageChange in particular dereferences nearly all of them without a check.
    UpdatePasswordAction();
    UpdateRecentFileActions();
    languageChange();
}

XFileMenu::~XFileMenu() = default;

// Can be called again whenever the language changes, since it only replaces texts. The shortcuts
// go through tr as well, so a translation may assign other keys.
void XFileMenu::languageChange()
{
    fileNewAction->setText(tr("&New"));
    fileNewAction->setToolTip(tr("New"));
    fileNewAction->setShortcut(QKeySequence(tr("Ctrl+N")));
    fileOpenAction->setText(tr("&Open..."));
    fileOpenAction->setShortcut(QKeySequence(tr("Ctrl+O")));
    fileSaveAction->setText(tr("&Save"));
    fileSaveAction->setShortcut(QKeySequence(tr("Ctrl+S")));
    fileSaveAsAction->setText(tr("Save &As..."));
    fileSaveImageAction->setText(tr("Save &Image..."));
    fileSaveImageAction->setShortcut(QKeySequence(tr("Ctrl+I")));
    filePrintAction->setText(tr("Print..."));
    fileSwitchProjectAction->setText(tr("Switch Pro&ject..."));
    fileProjectMemberAction->setText(tr("Project &Members..."));
    fileLibraryAction->setText(tr("Project Library..."));
    fileSetPasswordAction->setText(tr("Change &Password..."));
    filePreferencesAction->setText(tr("Preferences..."));
    fileExitAction->setText(tr("E&xit"));
    fileMenu->setTitle(tr("&File"));
    recentMenu->setTitle(tr("Recent Files"));
    toolBar->setWindowTitle(tr("File"));
}

// Covers Save Image and Print only. Switch Project follows SetProjectDialog, and Change Password
// follows UpdatePasswordAction.
void XFileMenu::SetCanvasCommandsEnabled(bool enabled)
{
    fileSaveImageAction->setEnabled(enabled);
    filePrintAction->setEnabled(enabled);
}

void XFileMenu::UpdatePasswordAction()
{
    // The chain stops at the first null pointer, so the call is valid before anyone is signed in
    // and then leaves the action disabled. fileSetPassword tests the same enabled state.
    const bool allowed = gAppData && gAppData->userData && gAppData->userData->roleIDs.contains(19);
    fileSetPasswordAction->setEnabled(allowed);
}

// ---------------------------------------------------------------------------
// Recent files

QStringList XFileMenu::RecentFiles()
{
    // Returns the stored list unfiltered, so it may name files that are gone. A missing key gives
    // an empty list.
    return OpenSettings().value(kRecentFileList).toStringList();
}

void XFileMenu::AddRecentFile(const QString& path)
{
    QSettings settings = OpenSettings();
    QStringList files = settings.value(kRecentFileList).toStringList();
    // The same file may be stored with either kind of slash, so both spellings are removed before
    // the forward one is put in front. Adding C:\a\b.quill removes that entry and C:/a/b.quill,
    // then stores C:/a/b.quill once at the top.
    QString backslashed = path;
    backslashed.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QString forward = path;
    forward.replace(QLatin1Char('\\'), QLatin1Char('/'));
    files.removeAll(backslashed);
    files.removeAll(forward);
    files.prepend(forward);
    // An eleventh path pushes out the oldest, which is at the end because new paths go to the
    // front.
    while (files.size() > MaxRecentFiles)
        files.removeLast();
    settings.setValue(kRecentFileList, files);
    // Writes the list to disk now instead of leaving it to the settings object's later flush.
    settings.sync();
    UpdateRecentFileActions();
}

void XFileMenu::UpdateRecentFileActions()
{
    // Missing files are only left out of the menu, not removed from the stored list, so an entry
    // comes back once its file is reachable again.
    QStringList shown;
    for (const QString& file : RecentFiles()) {
        if (QFileInfo::exists(file))
            shown.append(file);
    }
    const int n = qMin(shown.size(), int(MaxRecentFiles));
    for (int i = 0; i < MaxRecentFiles; ++i) {
        QAction* action = recentFileActions[i];
        if (i < n) {
            // The number counts the files shown, not the stored positions: if the second of three
            // stored files is missing, the third is displayed as 2.
            action->setText(tr("&%1 %2").arg(i + 1).arg(QFileInfo(shown.at(i)).fileName()));
            // The full path travels in the action's data, because the text shows only the file
            // name. openRecentFile reads it back from there.
            action->setData(shown.at(i));
            action->setStatusTip(shown.at(i));
            action->setVisible(true);
        } else {
            action->setVisible(false);
        }
    }
}

// ---------------------------------------------------------------------------
// Shared steps

void XFileMenu::Warn(const QString& text)
{
    // The fixed title serves while gAppData does not exist.
    XMessageSink::Show(XMessageSink::Warning, text, gAppData ? gAppData->appTitle : QStringLiteral("Quillmere Explorer"));
}

void XFileMenu::ReleaseAndRefresh()
{
    if (gAppData)
        gAppData->SetStopLoading(false);
    m_mainWindow->RefreshCanvas();
}

int XFileMenu::MaybeSave()
{
    // An unmodified document, or none at all, needs no question and counts as "go on".
    if (!gAppData || !gAppData->documentModified)
        return 0;
    QMessageBox box(QMessageBox::Question, gAppData->appTitle, tr("Save the changes to the current file?"),
                    QMessageBox::NoButton, m_mainWindow);
    // The button pointers are kept because the answer is found by comparing them with
    // clickedButton after exec.
    QPushButton* yes = box.addButton(tr("&Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(tr("&No"), QMessageBox::NoRole);
    box.addButton(tr("&Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    // Escape and closing the box answer No; only Cancel keeps the document.
    box.setEscapeButton(no);
    box.exec();
    // A save that fails stops the waiting command too. For an untitled document this includes
    // cancelling Save As: fileSave passes on its 1, which becomes -1 here.
    if (box.clickedButton() == yes)
        return fileSave() == 0 ? 0 : -1;
    if (box.clickedButton() == no)
        return 0;
    return -1;
}

bool XFileMenu::RefusedByLock(const QString& path)
{
    // The lock check fills all four strings, but the message shows only the login and the
    // computer.
    QString host, address, login, time;
    if (!IsLockedByOtherUser(path, host, address, login, time))
        return false;
    // Passing both values to one arg call replaces them in a single pass, so a percent sign with a
    // digit inside a name is not taken for a placeholder.
    Warn(tr("The selected file is being used by the user below and cannot be opened.\nUsername: %1\nComputer: %2\r\n")
             .arg(login, host));
    return true;
}

void XFileMenu::WarnWhenReadOnly(const QString& path)
{
    // This is only a warning; the caller goes on to open the file.
    if (!XUtility::IsWritable(path))
        Warn(tr("The file %1 is read-only.\nRaster Maps will not be displayed correctly.").arg(path));
}

void XFileMenu::OpenChosenFile(const QString& path)
{
    // Access is checked while the old document is still open, so a refusal leaves it in place and
    // only releases the loading. gAppData is not tested here, because both callers come through
    // HoldLoadingAndAskToSave, which stops when it is null.
    if (!gAppData->CheckDocumentAccess(path, gAppData->userData->userName, gAppData->userData->password)) {
        gAppData->documentBusy = false;
        ReleaseAndRefresh();
        return;
    }
    // Access was granted: from here on the previous document goes.
    ClearDocument();
    const QString folder = QFileInfo(path).absolutePath();
    // fileOpen starts its chooser in the current directory, so the next Open begins in this
    // folder.
    QDir::setCurrent(folder);
    gAppData->mostRecentPath = folder;
    // Only the answer 1 opens the file; any other result ends in the warning and takes back the
    // busy mark.
    if (IsDocumentDatabase(path) == 1) {
        OpenDocument(path);
        m_mainWindow->ShowCanvasOverlays();
        m_mainWindow->UpdateReportActions();
    } else {
        Warn(tr("The format of file %1 is not supported.").arg(path));
        gAppData->documentBusy = false;
    }
}

// ---------------------------------------------------------------------------
// Commands

bool XFileMenu::HoldLoadingAndAskToSave()
{
    if (!gAppData)
        return false;
    // Loading is held before the question appears, so it is already stopped while the box waits
    // for an answer.
    gAppData->SetStopLoading(true);
    if (MaybeSave() == -1) {
        ReleaseAndRefresh();
        return false;
    }
    // On true the loading is still held. The caller must either go on to replace the document or
    // call ReleaseAndRefresh when it gives up.
    return true;
}

void XFileMenu::fileNew()
{
    if (!HoldLoadingAndAskToSave())
        return;
    // The old document is cleared before the project changes, and the default configuration is
    // loaded only once the user's default project is current.
    ClearDocument();
    gAppData->SwitchProject(gAppData->userData->defaultDatabaseID, gAppData->userData->defaultProjectID);
    m_mainWindow->loadDefaultConfiguration();
    m_mainWindow->RefreshCanvas();
}

void XFileMenu::fileOpen()
{
    if (!HoldLoadingAndAskToSave())
        return;
    const QString path = chooseOpenFile(m_mainWindow, tr("Open Quillmere File"), QDir::currentPath(),
                                        tr("Quillmere files (*.quill)"));
    // An empty path is a cancelled chooser and is tested first, so the lock check never sees it.
    // Both cases must release the hold taken above.
    if (path.isEmpty() || RefusedByLock(path)) {
        ReleaseAndRefresh();
        return;
    }
    WarnWhenReadOnly(path);
    OpenChosenFile(path);
}

void XFileMenu::openRecentFile()
{
    if (!gAppData)
        return;
    // The path comes from the action that sent the signal. Called directly, without a sender, the
    // slot does nothing.
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    const QString path = action->data().toString();
    // This test runs before loading is held, so it can return without a release. The file may have
    // vanished since the menu was last updated.
    if (!QFileInfo::exists(path)) {
        Warn(tr("The file '%1' does not exist.").arg(path));
        return;
    }
    WarnWhenReadOnly(path);
    if (!HoldLoadingAndAskToSave())
        return;
    if (RefusedByLock(path)) {
        ReleaseAndRefresh();
        return;
    }
    OpenChosenFile(path);
}

void XFileMenu::OpenFile(const QString& path)
{
    if (path.isEmpty())
        return;
    // Comparing in upper case accepts the extension in any spelling, such as .quill or .Quill. A
    // name with another extension is passed over without a message.
    if (QFileInfo(path).suffix().toUpper() == QLatin1String("QUILL")) {
        if (IsDocumentDatabase(path) == 0) {
            Warn(tr("The format of file %1 is not supported.").arg(path));
            return;
        }
        WarnWhenReadOnly(path);
        OpenDocument(path);
        m_mainWindow->UpdateReportActions();
    }
    UpdatePasswordAction();
}

int XFileMenu::fileSave()
{
    if (!gAppData)
        return 1;
    const QString path = gAppData->documentPath;
    // A document that has no file yet needs a name first, so the result of Save As becomes the
    // result of this save.
    if (path.isEmpty() || path == QLatin1String("untitled"))
        return fileSaveAs();
    const QString folder = QFileInfo(path).absolutePath();
    QDir::setCurrent(folder);
    gAppData->mostRecentPath = folder;
    // Writing is refused only for an existing file that is not writable. A path with no file yet
    // goes to WriteDocument, whose result is returned to the caller.
    if (!QFileInfo(folder).exists() || !QFileInfo::exists(path) || XUtility::IsWritable(path))
        return WriteDocument(path);
    Warn(tr("Save file failed. Cannot write to the file ") + Quoted(path) + QStringLiteral("\n\n"));
    return 1;
}

int XFileMenu::fileSaveAs()
{
    if (!gAppData)
        return 1;
    QString name = chooseSaveFile(m_mainWindow, QStringLiteral("Save As"), gAppData->documentFileName,
                                  QStringLiteral("Quillmere Files (*.quill)"));
    // A cancelled chooser returns 1, like a failure, so that MaybeSave does not let the document
    // be discarded.
    if (name.isEmpty())
        return 1;
    const QString folder = QFileInfo(name).absolutePath();
    QDir::setCurrent(folder);
    gAppData->mostRecentPath = folder;
    // A name typed without the ending gets it, so map becomes map.quill. This must happen before
    // the paths are compared below.
    if (!name.endsWith(QLatin1String(".quill")))
        name += QStringLiteral(".quill");

    // Saving under a new name first copies the current file and then writes the document into the
    // copy. When both paths are the same this is skipped; otherwise the removal below would delete
    // the document's own file. An untitled document has no file to copy.
    const QString current = gAppData->documentPath;
    if (!current.isEmpty() && current != QLatin1String("untitled")
        && QFileInfo(current).absoluteFilePath() != QFileInfo(name).absoluteFilePath()) {
        if (QFileInfo::exists(name) && !QFile::remove(name)) {
            Warn(tr("Save file failed.\nThe file ") + Quoted(name) + tr(" is read-only. ") + QStringLiteral("\n\n"));
            return 1;
        }
        // The raster tables of the current document come along with the copy.
        if (!XUtility::CopyFile(current, name)) {
            Warn(tr("Save file failed.\nCould not copy the file ") + Quoted(current) + tr(" to") + QLatin1Char('\n')
                 + Quoted(name) + QStringLiteral("\n\n"));
            return 1;
        }
    }
    return WriteDocument(name);
}

void XFileMenu::fileSaveImage()
{
    XCanvas3D* canvas = XMapState::Get()->canvas;
    if (!gAppData || !canvas)
        return;
    // The file and filter of the last save, until the program ends.
    static QString lastFilter;
    SaveImageDialog dialog(m_mainWindow);
    // The list index is the magnification minus one, kept within 0 to 9. A stored 3 selects index
    // 2, and 2 + 1 gives 3 again below; a stored 0 would give -1 and is raised to index 0,
    // magnification 1.
    dialog.cbMagnification->setCurrentIndex(qBound(0, gAppData->imageFormat - 1, 9));
    dialog.leImageFile->setText(SaveImageDialog::LastImageFile());
    dialog.m_selectedFilter = lastFilter;
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int magnification = dialog.cbMagnification->currentIndex() + 1;
    // The magnification is remembered once the dialog is accepted, even if saving fails later; the
    // file name and filter are remembered only after a successful save.
    gAppData->imageFormat = magnification;
    const QString file = dialog.leImageFile->text();
    // Rendered anew at the asked size, not taken from the screen.
    const QImage image = canvas->RenderImage(magnification);
    // A picture beyond the limit was refused with its own message.
    if (image.isNull())
        return;
    if (XUtility::SaveImageAs(image, file, dialog.m_selectedFilter)) {
        SaveImageDialog::LastImageFile() = file;
        lastFilter = dialog.m_selectedFilter;
    }
}

void XFileMenu::filePrint()
{
    XCanvas3D* canvas = XMapState::Get()->canvas;
    if (!canvas)
        return;
    // The picture is rendered once, at magnification 1, before the preview opens, and the preview
    // works on that image.
    PrintPreviewDialog dialog(m_mainWindow, canvas->RenderImage(1), QStringLiteral("FilePrintPreview"),
                              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                  | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    dialog.exec();
}

void XFileMenu::SetProjectDialog(ProjectDialog dialog)
{
    m_projectDialog = std::move(dialog);
    // An empty function disables the command, and fileSwitchProject tests for it again before
    // calling.
    fileSwitchProjectAction->setEnabled(bool(m_projectDialog));
}

void XFileMenu::fileSwitchProject()
{
    // The dialog is tested first, so without one neither the hold nor the save question takes
    // place and nothing needs releasing.
    if (!m_projectDialog || !HoldLoadingAndAskToSave())
        return;
    // The dialog starts from the project in use and from the default flag of the last switch.
    ProjectChoice choice;
    choice.databaseID = gAppData->userData->databaseID;
    choice.projectID = gAppData->userData->projectID;
    choice.setDefault = OpenSettings().value(QStringLiteral("setDefault"), false).toBool();
    if (!m_projectDialog(m_mainWindow, choice)) {
        ReleaseAndRefresh();
        return;
    }
    // The document is cleared only after a project was chosen; a rejected dialog leaves it open.
    ClearDocument();
    gAppData->SwitchProject(choice.databaseID, choice.projectID);
    if (choice.setDefault) {
        gAppData->userData->defaultDatabaseID = choice.databaseID;
        gAppData->userData->defaultProjectID = choice.projectID;
    }
    {
        // The inner block destroys the settings object, which writes its changes, before the
        // configuration and preferences are loaded below.
        QSettings settings = OpenSettings();
        settings.setValue(QStringLiteral("DatabaseID"), QString::number(choice.databaseID));
        settings.setValue(QStringLiteral("ProjectID"), QString::number(choice.projectID));
        settings.setValue(QStringLiteral("setDefault"), choice.setDefault);
    }
    m_mainWindow->loadDefaultConfiguration();
    m_mainWindow->ReloadPreferences();
}

bool XFileMenu::RunProjectDialog(QWidget*, ProjectChoice& choice)
{
    if (!gAppData || !gAppData->userData)
        return false;
    // A reference to the signed-in user's data, so the list of databases and the login are not
    // copied here.
    const UserData& user = *gAppData->userData;
    SwitchProject dialog(nullptr, Qt::Window | Qt::WindowTitleHint);
    dialog.setData(user.databases, choice.databaseID, choice.projectID, choice.setDefault, user.userName,
                   user.password);
    dialog.setWindowTitle(tr("Switch Project"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The choice is overwritten even when the ids turn out unusable, so a caller must ignore it
    // when the answer is false, as fileSwitchProject does.
    dialog.getData(choice.databaseID, choice.projectID, choice.setDefault);
    // A database without a project of this user gives nothing to switch to.
    return choice.databaseID > 0 && choice.projectID > 0;
}

void XFileMenu::fileProjectMember()
{
    ProjectMember dialog(m_mainWindow, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                           | Qt::WindowCloseButtonHint);
    // Input to the other windows is blocked until this one closes; no result is read.
    dialog.setModal(true);
    dialog.exec();
}

void XFileMenu::fileSetPassword()
{
    // The menu entry follows the right; a shortcut or a stale action must not
    // get round it.
    if (!fileSetPasswordAction->isEnabled())
        return;
    SetPasswordDialog dialog(m_mainWindow);
    dialog.exec();
}

void XFileMenu::fileLibraryAction_slot()
{
    // Deleted explicitly at the end. The parent would otherwise keep each opened dialog until the
    // main window itself goes.
    auto* dialog = new LibraryDialog(m_mainWindow);
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                           | Qt::WindowCloseButtonHint);
    dialog->setWindowTitle(tr("Project Library"));
    dialog->exec();
    XUtility::WriteRunTimeLog(QStringLiteral("FileMenu::fileLibraryAction_slot"));
    delete dialog;
}

void XFileMenu::filePreferences_slot()
{
    if (!gAppData)
        return;
    // The old values are noted before the dialog opens, because afterwards gAppData holds the
    // accepted ones and a change can only be seen by comparing.
    const int unitSystem = gAppData->userData->unitSystemID;
    const int wqStandard = gAppData->wqStandardID;
    const unsigned int labelSize = gAppData->dateCaptionSize;

    PreferencesDialog dialog(m_mainWindow, Qt::Dialog | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The limit in megabytes is divided by the size of one row to get the number of rows to keep:
    // a limit of 100 gives about 80000. This runs on each accepted dialog, whether or not the
    // limit changed.
    if (gAppData->cacheStore)
        gAppData->cacheStore->KeepNewest(QStringLiteral("Maps"),
                                         int(gPreferencesData.MapCacheLimit / kMegabytesPerMapRow));
    const bool unitsOrStandard =
        unitSystem != gAppData->userData->unitSystemID || wqStandard != gAppData->wqStandardID;
    const bool labelChanged = labelSize != gAppData->dateCaptionSize;
    // Nothing is emitted when neither group changed. A new label size alone sends false and true,
    // so receivers can skip the unit and standard update.
    if (unitsOrStandard || labelChanged)
        emit PreferencesChanged(unitsOrStandard, labelChanged);
}

void XFileMenu::fileExit()
{
    // The window's close sequence can refuse, and then the program keeps running.
    if (!m_mainWindow->RunCloseSequence())
        return;
    QApplication::quit();
}
