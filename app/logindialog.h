#pragma once
// The sign-in: user name and password checked against the data service, the
// database and project chosen (from the document to open, the remembered
// default, or the project dialog), the signed-in user and the preferences
// loaded, the choices remembered in the settings file (never the password).

#include <QDialog>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class QSettings;

namespace Ui {
class LoginDialog;
}

class LoginDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LoginDialog(const QString& documentPath, QWidget* parent = nullptr);
    ~LoginDialog() override;

    Ui::LoginDialog* Form() const { return ui.get(); }
    // The settings file the sign-in reads and writes.
    static QString SettingsPath();
    // The current version's most recent document ("mostRecentQuillFile").
    static QString MostRecentDocument(const QSettings& settings);

public slots:
    void OK_Clicked();
    void Cancel_Clicked();
    void passwordChanged(QString pwd);
    void userNameChanged(QString userName);
    void init();
    void languageChange();

private:
    // The project ids (decimal text) the user has in the named database.
    QStringList UserProjects(const QString& databaseName) const;
    // Restores the cursor and shows a warning; the dialog stays open.
    void Refuse(bool* cursor, const QString& text);

    std::unique_ptr<Ui::LoginDialog> ui;
    QString m_userName;
    QString m_password;
    QString m_documentPath;
    int m_databaseID = 0;
    int m_projectID = 0;
    bool m_makeDefault = false;
};

// Runs the sign-in dialog; true when the user signed in. An empty document
// path may become the most recent document when the user asked for it.
bool RunSignIn(QString& documentPath);
