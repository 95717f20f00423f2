/*
 * Signs a user in and settles which database and project the session works on. Pressing OK checks
 * the name and password, takes the project from the document to open, from the remembered choice
 * or from the project dialog, then reads the user's row and fills the shared user data that the
 * main window later relies on. The choices are written to the settings file just before the dialog
 * is accepted. A failed attempt leaves the dialog open and puts the caller's document path back,
 * so the next attempt starts from the same place. RunSignIn wraps the dialog and afterwards picks
 * the recent document from those same settings.
 */
#include "app/logindialog.h"

#include "app/gappdata.h"
#include "app/preferencesdata.h"
#include "app/switchproject.h"
#include "app/userdata.h"
#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "service/xutility_service.h"
#include "store/documentprobe.h"

#include "ui_LoginDialog.h"
#include "ui_SwitchProject.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>

namespace {
const QString kTitle = QStringLiteral("Quillmere Explorer");
} // namespace

LoginDialog::LoginDialog(const QString& documentPath, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      ui(new Ui::LoginDialog),
      m_documentPath(documentPath)
{
    // The form has to exist before the connections below, and init() comes last because it writes
    // into the widgets those connections watch.
    ui->setupUi(this);
    setFixedSize(size());
    setWindowTitle(QStringLiteral("Quillmere Explorer Login"));
    connect(ui->buttonOk, &QPushButton::clicked, this, &LoginDialog::OK_Clicked);
    connect(ui->buttonCancel, &QPushButton::clicked, this, &LoginDialog::Cancel_Clicked);
    connect(ui->lePassword, &QLineEdit::textChanged, this, &LoginDialog::passwordChanged);
    connect(ui->leLogin, &QLineEdit::textChanged, this, &LoginDialog::userNameChanged);
    init();
}

LoginDialog::~LoginDialog() = default;

QString LoginDialog::SettingsPath()
{
    // The folder text is joined to the file name as it is, so it has to bring its own trailing
    // separator.
    return GAppData::GetAppDataFolder() + QStringLiteral("QuillmereExplorer.ini");
}

QString LoginDialog::MostRecentDocument(const QSettings& settings)
{
    // The key starts with the application version, which must therefore be set before the dialog
    // is made. After a version change the lookup finds nothing and gives an empty string.
    return settings.value(QCoreApplication::applicationVersion() + QStringLiteral("/MainWindow/mostRecentQuillFile"))
        .toString();
}

void LoginDialog::init()
{
    const QSettings settings(SettingsPath(), QSettings::IniFormat);
    const QString login = settings.value(QStringLiteral("login")).toString();
    // Setting a remembered name fires userNameChanged, which disables OK because the password is
    // still empty. That is why the button is enabled again at the end of init().
    ui->leLogin->setText(login);
    ui->lePassword->clear();
    ui->cbRememberUserName->setChecked(settings.value(QStringLiteral("remember"), false).toBool());
    ui->cbOpenMostRecent->setChecked(settings.value(QStringLiteral("openMostRecent"), false).toBool());
    ui->pixmapLabel2->setPixmap(QPixmap(QStringLiteral(":/images/qmx.png")));
    if (!login.isEmpty())
        ui->lePassword->setFocus();
    const QString recent = MostRecentDocument(settings);
    // Opening the most recent document is offered only when the caller named no document and the
    // remembered one still exists as a file. A path of nothing but blanks counts as no document.
    ui->cbOpenMostRecent->setEnabled(m_documentPath.simplified().isEmpty() && !recent.isEmpty()
                                     && QFileInfo(recent).isFile());
    // Before the first edit the button stays enabled.
    ui->buttonOk->setEnabled(true);
}

void LoginDialog::languageChange()
{
    ui->retranslateUi(this);
    // retranslateUi writes the form's own texts again, so the fixed title has to be set after it.
    setWindowTitle(QStringLiteral("Quillmere Explorer Login"));
}

void LoginDialog::passwordChanged(QString)
{
    // Both fields are read from the form and the argument is ignored, which lets userNameChanged
    // forward its own text here unchanged.
    ui->buttonOk->setEnabled(!ui->leLogin->text().isEmpty() && !ui->lePassword->text().isEmpty());
}

void LoginDialog::userNameChanged(QString pwd)
{
    passwordChanged(pwd);
}

void LoginDialog::Cancel_Clicked()
{
    reject();
}

void LoginDialog::Refuse(bool* cursor, const QString& text)
{
    // The cursor goes back first, so that the warning does not appear under a wait cursor.
    XUtility::RestoreCursor(cursor);
    XMessageSink::Show(XMessageSink::Warning, text, kTitle);
}

QStringList LoginDialog::UserProjects(const QString& databaseName) const
{
    // The work takes two queries: the first turns name and password into a user id, the second
    // lists that user's active projects. The id goes into the second one only after IntegerLiteral
    // has accepted it as a number; otherwise the list is empty.
    bool isNumber = false;
    const QString userID = XUtility::IntegerLiteral(
        XUtility::GetStringValue(QStringLiteral("Use Quillmere; select userid from ") + databaseName
                                 + QStringLiteral(".[dbo].[user] where [password] = ")
                                 + XUtility::QuotedLiteral(m_password) + QStringLiteral(" and [username] = ")
                                 + XUtility::QuotedLiteral(m_userName))
            .trimmed(),
        &isNumber);
    if (!isNumber)
        return {};
    QStringList projects;
    for (const QString& row : XUtility::GetContent(QStringLiteral("Use Quillmere; select distinct p.projectid from ")
                                                       + databaseName + QStringLiteral(".[dbo].ProjectUser as pu, ")
                                                       + databaseName
                                                       + QStringLiteral(".[dbo].Project as p where p.IsActive = 1 "
                                                                        "and pu.ProjectID = p.ProjectID and  UserID = ")
                                                       + userID,
                                                   1, true))
        projects << row.trimmed();
    return projects;
}

void LoginDialog::OK_Clicked()
{
    bool cursor = XUtility::SetWaitCursor();
    m_userName = ui->leLogin->text().simplified();
    m_password = ui->lePassword->text().simplified();
    // Kept because m_documentPath is changed below. Each later way out without a sign-in puts this
    // value back, or a second press of OK would start from the first attempt's path.
    const QString documentPath = m_documentPath;
    GAppData& state = *gAppData;

    // The map goes from database id, as text, to database name. An empty map means that the name
    // and password gave access to no database, and nothing has been changed yet that would need
    // undoing.
    const QMap<QString, QString> databases = state.GetDatabases(m_userName, m_password);
    if (databases.isEmpty()) {
        Refuse(&cursor, QStringLiteral("We're sorry, your entry is not valid. \n\n"));
        return;
    }

    QSettings settings(SettingsPath(), QSettings::IniFormat);
    if (documentPath.isEmpty() && ui->cbOpenMostRecent->isChecked())
        m_documentPath = MostRecentDocument(settings);
    // A path that is no longer a file is dropped, and the sign-in goes on as if no document had
    // been asked for.
    if (!QFileInfo(m_documentPath).isFile())
        m_documentPath.clear();

    // The suffix is compared in upper case, so "site.quill" and "SITE.QUILL" both count. Any other
    // file takes the branch that chooses a project.
    if (!m_documentPath.isEmpty() && QFileInfo(m_documentPath).suffix().toUpper() == QLatin1String("QUILL")) {
        if (!state.CheckDocumentAccess(m_documentPath, m_userName, m_password)) {
            XUtility::RestoreCursor(&cursor);
            m_documentPath = documentPath;
            return;
        }
        // The document itself names its project and database, so neither the remembered ids nor
        // the project dialog are used here.
        const DocumentProbe probe(m_documentPath);
        m_projectID = probe.ProjectID();
        m_databaseID = probe.DatabaseID();
    } else {
        m_documentPath.clear();
        m_makeDefault = false;
        // The keys sort as text, not as numbers: with the ids "2" and "10" the first one is "10".
        const QString firstID = databases.firstKey();
        const QString firstName = databases.value(firstID);
        QStringList firstProjects;
        if (!firstName.isEmpty())
            firstProjects = UserProjects(firstName);
        const QString firstProject = firstProjects.value(0);

        // The remembered ids are only candidates. A database no longer on offer is replaced by the
        // first one, while a project id that does not belong to the database is caught by the
        // check on "needed" further down.
        QString databaseID = settings.value(QStringLiteral("DatabaseID"), firstID).toString();
        QString projectID = settings.value(QStringLiteral("ProjectID"), firstProject).toString();
        const bool setDefault = settings.value(QStringLiteral("setDefault"), false).toBool();
        if (!databases.contains(databaseID))
            databaseID = firstID;
        const QStringList projects = UserProjects(databases.value(databaseID));
        m_makeDefault = setDefault;
        // A single project to choose from needs no choice, but it is no
        // default the user chose: the settings file serves everyone who
        // signs in on this computer, so "setDefault" keeps what was ticked.
        const bool onlyChoice = databases.size() == 1 && firstProjects.size() == 1;
        if (onlyChoice) {
            // With a single database the fallback above has already made databaseID equal to
            // firstID, so the projects list read before still belongs to it.
            databaseID = firstID;
            projectID = firstProject;
        }
        m_databaseID = databaseID.toInt();
        m_projectID = projectID.toInt();
        // The dialog is skipped only when a default was ticked or there is just one choice, and
        // both ids are still valid. With setDefault on, a remembered project 15 and a user who now
        // has projects 3 and 8, the project test fails and the dialog opens.
        const bool needed = !((m_makeDefault || onlyChoice) && databases.contains(QString::number(m_databaseID))
                              && projects.contains(QString::number(m_projectID)));
        if (needed) {
            // The wait cursor is lifted while the user chooses and set again afterwards, so the
            // flag matches the cursor when the end of the method restores it.
            XUtility::RestoreCursor(&cursor);
            SwitchProject chooser(nullptr, Qt::Window | Qt::WindowTitleHint);
            chooser.setData(databases, m_databaseID, m_projectID, m_makeDefault, m_userName, m_password);
            chooser.setWindowTitle(QStringLiteral("Quillmere - Select Project"));
            chooser.Form()->buttonCancel->hide();
            if (chooser.exec() != QDialog::Accepted) {
                // Without an accepted choice there is no project to sign in to, so the attempt
                // ends here and the sign-in dialog stays open.
                m_documentPath = documentPath;
                return;
            }
            chooser.getData(m_databaseID, m_projectID, m_makeDefault);
            cursor = XUtility::SetWaitCursor();
        }
    }

    const QString databaseName = databases.value(QString::number(m_databaseID));
    // Kept as Latin-1 bytes; Mainform turns it back with fromLatin1 for the window title.
    state.databaseName = databaseName.toLatin1();

    // The columns are read by position below, so their order here and the count of 7 have to
    // change together with those reads. Users whose IsAuthorized is not 1 give no row and are
    // refused.
    const QStringList rows = XUtility::GetContent(
        QStringLiteral("use ") + databaseName
            + QStringLiteral("; select UserId, FirstName, LastName, UserName, [Password], OrganizationID, "
                             "UnitSystemID from [User] where IsAuthorized = 1 and UserName = ")
            + XUtility::QuotedLiteral(m_userName) + QStringLiteral(" and [Password] = ")
            + XUtility::QuotedLiteral(m_password),
        7, true);
    if (rows.isEmpty()) {
        m_documentPath = documentPath;
        Refuse(&cursor, QStringLiteral("Login failed! \n\n"));
        return;
    }
    // The row arrives as tab-separated text. value() gives an empty string for a field that is not
    // there, and a number read from it becomes 0.
    const QStringList fields = rows.first().split(QLatin1Char('\t'));
    bool isNumber = false;
    const QString userID = XUtility::IntegerLiteral(fields.value(0).trimmed(), &isNumber);
    QStringList roles;
    if (isNumber)
        roles = XUtility::GetContent(QStringLiteral("use ") + databaseName
                                         + QStringLiteral("; select userroleid from userInRole where userid = ")
                                         + userID,
                                     1, true);

    UserData& user = *state.userData;
    user.userID = fields.value(0).trimmed().toInt();
    user.fullName = fields.value(1) + QLatin1Char(' ') + fields.value(2);
    user.userName = fields.value(3);
    user.password = fields.value(4);
    user.organizationID = fields.value(5).trimmed().toInt();
    user.unitSystemID = fields.value(6).trimmed().toInt();
    user.projectID = m_projectID;
    user.databaseID = m_databaseID;
    user.databases = databases;
    // The loop below only appends, so ids from an earlier fill have to go first.
    user.roleIDs.clear();
    for (const QString& role : roles)
        user.roleIDs.append(role.trimmed().toInt());

    const QString managers = isNumber ? XUtility::GetStringValue(QStringLiteral("use ") + databaseName
                                                                 + QStringLiteral("; select count(*) from UserInDMRole "
                                                                                  "where (DMUserRoleID = 1 OR "
                                                                                  "DMUserRoleID = 99) AND UserID = ")
                                                                 + userID)
                                      : QString();
    // The query returns a count as text. An empty answer, as when the user id was no number,
    // converts to 0 and means no data manager.
    user.dataManager = managers.trimmed().toInt() > 0;

    // New returns to this project for the rest of the process; only the
    // user's own choice makes it the default of the next sign-in, which then
    // skips the project dialog.
    if (m_makeDefault || user.defaultProjectID == 0 || user.defaultDatabaseID == 0) {
        user.defaultProjectID = m_projectID;
        user.defaultDatabaseID = m_databaseID;
    }

    // Reached only after the user's row was found, so a refused attempt leaves the remembered
    // choices as they were.
    settings.setValue(QStringLiteral("DatabaseID"), QString::number(m_databaseID));
    settings.setValue(QStringLiteral("ProjectID"), QString::number(m_projectID));
    settings.setValue(QStringLiteral("setDefault"), m_makeDefault);
    settings.setValue(QStringLiteral("remember"), ui->cbRememberUserName->isChecked());
    settings.setValue(QStringLiteral("openMostRecent"), ui->cbOpenMostRecent->isChecked());
    // Without "remember" an empty name is stored, which also wipes a name kept by an earlier
    // sign-in.
    settings.setValue(QStringLiteral("login"), ui->cbRememberUserName->isChecked() ? m_userName : QString());
    settings.sync();

    // The preferences belong to the user, so they load after userID is filled in; the two values
    // copied next have to follow the load.
    gPreferencesData.Load(user.userID);
    state.nonDetectOption = gPreferencesData.NonDetectOption;
    state.wqStandardID = gPreferencesData.WQStandardID;
    state.StartServiceTimer(GAppData::kServiceTimerInterval);

    XUtility::RestoreCursor(&cursor);
    accept();
}

bool RunSignIn(QString& documentPath)
{
    LoginDialog dialog(documentPath);
    // The cursor waits in the first field still to be filled.
    Ui::LoginDialog* form = dialog.Form();
    (form->leLogin->text().isEmpty() ? form->leLogin : form->lePassword)->setFocus();
    // A cancelled dialog leaves the caller's path untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (!documentPath.isEmpty())
        return true;
    // The path the dialog settled on is not handed out. The choice is read back from the settings
    // OK_Clicked has just written, so the test for an existing file is repeated here.
    const QSettings settings(LoginDialog::SettingsPath(), QSettings::IniFormat);
    if (settings.value(QStringLiteral("openMostRecent"), false).toBool()) {
        const QString recent = LoginDialog::MostRecentDocument(settings);
        documentPath = QFileInfo(recent).isFile() ? recent : QString();
    }
    return true;
}
