#pragma once
// The Help menu: the user guide, the terms of service and the legal notice,
// PDF documents that lie beside the program, and the About box.

#include <QObject>
#include <QString>

class QAction;
class QMainWindow;
class QMenu;

class HelpMenu : public QObject
{
    Q_OBJECT
public:
    explicit HelpMenu(QMainWindow* mainWindow);
    ~HelpMenu() override;

    // The documents, looked up in the program's own folder.
    static QString DocumentPath(const QString& fileName);

    QMenu* helpMenu = nullptr;
    QAction* helpContentsAction = nullptr;
    QAction* helpIndexAction = nullptr;
    QAction* helpAboutAction = nullptr;
    QAction* helpTermsOfServiceAction = nullptr;
    QAction* helpLegalNoticeAction = nullptr;
    // Never given a text, never shown and never connected.
    QAction* helpSpareAction = nullptr;

public slots:
    void HelpContents_Clicked();
    void HelpIndex_Clicked();
    void HelpAbout_Clicked();
    void HelpTermsOfService_Clicked();
    void HelpLegalNotice_Clicked();
    void HelpWeb_Clicked();
    void languageChange();

private:
    void OpenDocument(const QString& fileName);

    QMainWindow* m_mainWindow = nullptr;
};
