/*
 * Lets the user pick a database and one of its active projects, and say whether that choice
 * becomes the default. setData stores the credentials and the preferred project and fills the
 * database list; DatabaseChanged then asks the service for the projects, and does so again
 * whenever the selected database changes. The caller reads the choice back with getData. In both
 * lists the item's data carries the ID and its text only the name.
 */
#include "app/switchproject.h"

#include "service/xserviceaction.h"
#include "service/xutility_service.h"

#include "ui_SwitchProject.h"

#include <QPixmap>

SwitchProject::SwitchProject(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags), ui(new Ui::SwitchProject)
{
    ui->setupUi(this);
    connect(ui->buttonOk, &QPushButton::clicked, this, &SwitchProject::OK_Clicked);
    connect(ui->buttonCancel, &QPushButton::clicked, this, &SwitchProject::Cancel_Clicked);
    connect(ui->cbDatabase, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SwitchProject::DatabaseChanged);
    init();
}

SwitchProject::~SwitchProject() = default;

void SwitchProject::init()
{
    ui->pixmapLabel2->setPixmap(QPixmap(QStringLiteral(":/images/qmx.png")));
}

void SwitchProject::languageChange()
{
    ui->retranslateUi(this);
}

void SwitchProject::getData(int& SelectedDatabaseID, int& SelectedProjectID, bool& setDefault)
{
    // A list with nothing selected reports the ID 0.
    SelectedDatabaseID = ui->cbDatabase->currentIndex() < 0 ? 0 : ui->cbDatabase->currentData().toString().toInt();
    SelectedProjectID = ui->cbProject->currentIndex() < 0 ? 0 : ui->cbProject->currentData().toString().toInt();
    setDefault = ui->cbMakeDefault->isChecked();
}

void SwitchProject::setData(QMap<QString, QString> databaseIdName, int SelectedDatabaseID, int SelectedProjectID,
                            bool setDefault, QString username, QString password)
{
    // Clearing, filling and selecting can each change the current index, and with the signal
    // connected each change would query the service. It is connected again below, and
    // DatabaseChanged is then called once by hand.
    disconnect(ui->cbDatabase, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
               &SwitchProject::DatabaseChanged);
    m_userName = username;
    m_password = password;
    m_projectID = SelectedProjectID;
    ui->cbDatabase->clear();
    // The map is ordered by its text keys, so ID "10" is listed before "2".
    for (auto it = databaseIdName.constBegin(); it != databaseIdName.constEnd(); ++it)
        ui->cbDatabase->addItem(it.value(), it.key());
    const QString selected = databaseIdName.value(QString::number(SelectedDatabaseID));
    // An ID that the map does not hold selects nothing; DatabaseChanged then finds an empty name
    // and asks the service nothing.
    ui->cbDatabase->setCurrentIndex(
        databaseIdName.contains(QString::number(SelectedDatabaseID))
            ? ui->cbDatabase->findText(selected, Qt::MatchExactly | Qt::MatchCaseSensitive)
            : -1);
    ui->cbMakeDefault->setChecked(setDefault);
    ui->cbDatabase->setEnabled(databaseIdName.size() > 1);
    connect(ui->cbDatabase, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SwitchProject::DatabaseChanged);
    DatabaseChanged();
}

void SwitchProject::OK_Clicked()
{
    accept();
}

void SwitchProject::Cancel_Clicked()
{
    reject();
}

void SwitchProject::DatabaseChanged()
{
    const QString name = ui->cbDatabase->currentText();
    ui->cbProject->clear();
    QStringList rows;
    bool isNumber = false;
    // A service that does not answer costs the choice one short wait, and
    // the user is told once.
    const XServiceAction action(nullptr);
    // No database selected: nothing to ask the service.
    if (!name.isEmpty()) {
        const QString userID = XUtility::IntegerLiteral(
            XUtility::GetStringValue(QStringLiteral("Use Quillmere; select userid from ") + name
                                     + QStringLiteral(".[dbo].[User] where [Password] = ")
                                     + XUtility::QuotedLiteral(m_password) + QStringLiteral(" and Username = ")
                                     + XUtility::QuotedLiteral(m_userName))
                .trimmed(),
            &isNumber);
        // Unless the reply counts as an integer, the second query is not sent and the project list
        // stays empty.
        if (isNumber)
            rows = XUtility::GetContent(QStringLiteral("Use Quillmere; select p.[ProjectID], p.[Name] from ") + name
                                            + QStringLiteral(".[dbo].ProjectUser as pu, ") + name
                                            + QStringLiteral(".[dbo].Project as p  where p.IsActive = 1 and "
                                                             "pu.ProjectID = p.ProjectID and UserID = ")
                                            + userID + QStringLiteral(" order by p.[Name] "),
                                        2, true);
    }
    for (const QString& row : rows) {
        const QStringList parts = row.split(QLatin1Char('\t'));
        // For a missing column value() gives an empty string instead of reading past the end.
        ui->cbProject->addItem(parts.value(1), parts.value(0));
    }
    // m_projectID keeps the value from setData, so each database is searched for that same ID. If
    // 7 is wanted and the rows hold 3 and 5, findData gives -1 and the first row is taken; without
    // rows the index stays -1.
    int index = ui->cbProject->findData(QString::number(m_projectID));
    if (index < 0 && ui->cbProject->count() > 0)
        index = 0;
    ui->cbProject->setCurrentIndex(index);
    ui->cbProject->setEnabled(rows.size() > 1);
    // Comes after both queries, so one message covers a failure in either.
    action.TellUser(windowTitle());
}
