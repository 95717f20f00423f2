#pragma once
// The choice of a server database and one of the user's projects in it,
// optionally as the user's default. The dialog only gathers the choice; what
// it changes is the caller's business.

#include <QDialog>
#include <QMap>
#include <QString>

#include <memory>

namespace Ui {
class SwitchProject;
}

class SwitchProject : public QDialog
{
    Q_OBJECT
public:
    explicit SwitchProject(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~SwitchProject() override;

    Ui::SwitchProject* Form() const { return ui.get(); }

public slots:
    void getData(int& SelectedDatabaseID, int& SelectedProjectID, bool& setDefault);
    void setData(QMap<QString, QString> databaseIdName, int SelectedDatabaseID, int SelectedProjectID,
                 bool setDefault, QString username, QString password);
    void OK_Clicked();
    void Cancel_Clicked();
    void DatabaseChanged();
    void init();
    void languageChange();

private:
    std::unique_ptr<Ui::SwitchProject> ui;
    QString m_userName;
    QString m_password;
    int m_projectID = 0;
};
