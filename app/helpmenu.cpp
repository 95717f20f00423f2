/*
 * Builds the Help menu and carries out its commands: three open PDF documents from the program's
 * folder, one shows the About box. The constructor creates the actions, arranges the menu, sets
 * the texts through languageChange and then connects the slots. The document slots differ only in
 * the file name they give to OpenDocument.
 */
#include "app/helpmenu.h"

#include "app/aboutquilldialog.h"
#include "app/gappdata.h"
#include "data/xsettings.h"
#include "data/xutility.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

HelpMenu::HelpMenu(QMainWindow* mainWindow) : QObject(mainWindow), m_mainWindow(mainWindow)
{
    // The main window is the parent of the actions and of this object, so Qt deletes them with it
    // and the destructor has nothing to release.
    helpContentsAction = new QAction(mainWindow);
    helpIndexAction = new QAction(mainWindow);
    helpAboutAction = new QAction(mainWindow);
    helpTermsOfServiceAction = new QAction(mainWindow);
    helpLegalNoticeAction = new QAction(mainWindow);
    helpSpareAction = new QAction(mainWindow);
    // The index action is connected below but never added to the menu, and its slot is empty.
    helpIndexAction->setVisible(false);

    // The menu starts without a title; languageChange supplies it.
    helpMenu = mainWindow->menuBar()->addMenu(QString());
    helpMenu->addAction(helpContentsAction);
    helpMenu->addSeparator();
    helpMenu->addAction(helpTermsOfServiceAction);
    helpMenu->addAction(helpLegalNoticeAction);
    helpMenu->addSeparator();
    helpMenu->addAction(helpAboutAction);
    // This must follow the creation of the menu and the actions, because languageChange uses their
    // pointers without testing them.
    languageChange();

    connect(helpContentsAction, &QAction::triggered, this, &HelpMenu::HelpContents_Clicked);
    connect(helpIndexAction, &QAction::triggered, this, &HelpMenu::HelpIndex_Clicked);
    connect(helpAboutAction, &QAction::triggered, this, &HelpMenu::HelpAbout_Clicked);
    connect(helpTermsOfServiceAction, &QAction::triggered, this, &HelpMenu::HelpTermsOfService_Clicked);
    connect(helpLegalNoticeAction, &QAction::triggered, this, &HelpMenu::HelpLegalNotice_Clicked);
}

HelpMenu::~HelpMenu() = default;

// Each tr() call looks up the translation anew, so calling this again after a translator has been
// installed renews every visible text.
void HelpMenu::languageChange()
{
    helpMenu->setTitle(tr("&Help"));
    helpContentsAction->setText(tr("&User Guide"));
    helpIndexAction->setText(tr("&Index"));
    helpAboutAction->setText(tr("&About..."));
    helpTermsOfServiceAction->setText(tr("Quillmere &Terms of Service..."));
    helpLegalNoticeAction->setText(tr("Quillmere &Legal Notice..."));
}

QString HelpMenu::DocumentPath(const QString& fileName)
{
    // applicationDirPath() has no closing slash, so one is added: the folder C:/App and qmx.pdf
    // give C:/App/qmx.pdf.
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + fileName;
}

void HelpMenu::OpenDocument(const QString& fileName)
{
    XUtility::OpenLocalFile(DocumentPath(fileName));
}

void HelpMenu::HelpContents_Clicked()
{
    OpenDocument(QStringLiteral("qmx.pdf"));
}

void HelpMenu::HelpIndex_Clicked() {}

void HelpMenu::HelpTermsOfService_Clicked()
{
    OpenDocument(QStringLiteral("terms_qm.pdf"));
}

void HelpMenu::HelpLegalNotice_Clicked()
{
    OpenDocument(QStringLiteral("legalnotices_qm.pdf"));
}

void HelpMenu::HelpWeb_Clicked()
{
    // The host comes from the settings; while it is empty the command does nothing.
    const QString host = XSettings::Value(QStringLiteral("Help/IssueTrackerHost")).toString();
    if (!host.isEmpty())
        QDesktopServices::openUrl(QUrl(QStringLiteral("https://") + host + QStringLiteral("/redmine")));
}

void HelpMenu::HelpAbout_Clicked()
{
    AboutQuillDialog dialog(m_mainWindow, Qt::Dialog | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    // Without an application object, default startup values supply the version numbers, so the box
    // can still open.
    const GAppData::StartupValues version = gAppData ? gAppData->startupValues : GAppData::StartupValues();
    dialog.SetVersion(version.versionMajor, version.versionMinor, version.versionBuild);
    // exec() returns only when the box is closed, so the dialog can live on the stack.
    dialog.exec();
}
