// The sign-in dialog against the local data service: refusals (wrong
// password, unknown user, a user not authorised, a user row the database does
// not give), a user with one database and one project, the project dialog
// when the choice is open (chosen and closed), the remembered default, the
// remembered login without the password, Quit, RunSignIn's most recent
// document, the field that has the cursor, the chooser's buttons inside its
// margin; screenshots of the dialog and of the window after sign-in.
#include "app/gappdata.h"
#include "app/logindialog.h"
#include "app/mainform.h"
#include "app/startup.h"
#include "app/switchproject.h"
#include "app/userdata.h"
#include "charts/xprogressbar.h"
#include "data/xsettings.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/xservicecontext.h"

#include "ui_LoginDialog.h"
#include "ui_SwitchProject.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStatusBar>

#include <algorithm>
#include <memory>

namespace {
// The real client; fails the query that asks for the seven fields of the
// user's row when told to.
class UserRowClient : public DataServiceClient
{
public:
    using DataServiceClient::DataServiceClient;
    // Set by userRowMissingIsLoginFailed and put back to false by init(), so it doesn't leak into
    // the next test.
    bool failUserRow = false;
    // n is the number of fields asked for. Only a request for 7 is failed, and only while the flag
    // is set; other requests reach the real service, so sign-in gets past the password check
    // before it stumbles.
    Outcome getContent(const DataServiceAccount& a, const QByteArray& c, int n, QStringList* rows) override
    {
        return failUserRow && n == 7 ? Outcome::Failed : DataServiceClient::getContent(a, c, n, rows);
    }
    // Overridden in the same way, so the failure holds whichever of the two calls asks for the
    // user's row.
    Outcome getContentClearCode(const DataServiceAccount& a, const QByteArray& c, int n, QStringList* rows) override
    {
        return failUserRow && n == 7 ? Outcome::Failed : DataServiceClient::getContentClearCode(a, c, n, rows);
    }
};

// The settings a sign-in may write. init() removes them before each test, and the tests for
// refusal and Quit check that none has come back.
const QStringList kSignInKeys = {QStringLiteral("login"),      QStringLiteral("remember"),
                                 QStringLiteral("openMostRecent"), QStringLiteral("DatabaseID"),
                                 QStringLiteral("ProjectID"),  QStringLiteral("setDefault")};

// The object is created on first use and kept. The dialogs write the same file through objects of
// their own, so each call syncs first to pick up their changes; a test that sets values must sync
// again afterwards for a dialog to see them.
QSettings& Settings()
{
    static QSettings settings(LoginDialog::SettingsPath(), QSettings::IniFormat);
    settings.sync();
    return settings;
}
} // namespace

// Most tests build a LoginDialog, let SignIn() fill it and press OK, and then look at two places:
// m_app->userData for the session and Settings() for what the computer remembers. The service, its
// client and the service user last for the whole run, while init() gives each test cleared
// settings and a new GAppData. Where the project chooser or a dialog made by RunSignIn() appears,
// a WhenShown callback armed beforehand operates it.
class TestSignIn : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void refusals_data();
    void refusals();
    void userRowMissingIsLoginFailed();
    void oneDatabaseOneProject();
    void projectDialogChooses();
    void projectDialogClosedKeepsSignInOpen();
    void onlyProjectLeavesTheDefault_data();
    void onlyProjectLeavesTheDefault();
    void tabFollowsTheFields();
    void secondSignInAsksUnlessTicked_data();
    void secondSignInAsksUnlessTicked();
    void rememberedDefault_data();
    void rememberedDefault();
    void rememberLogin_data();
    void rememberLogin();
    void quitWritesNothing();
    void runSignInTakesMostRecent();
    void windowAfterSignIn();
    void cursorInTheFirstEmptyField_data();
    void cursorInTheFirstEmptyField();
    void chooserButtonsInsideTheMargin_data();
    void chooserButtonsInsideTheMargin();

private:
    // Types into the dialog and presses OK; true when it was accepted.
    bool SignIn(LoginDialog& dialog, const QString& user, const QString& password, bool remember = false);

    qmxtest::DataService m_service;
    std::unique_ptr<UserRowClient> m_client;
    // Replaced for each test, and also within a test to play the part of a second process.
    std::unique_ptr<GAppData> m_app;
    // Built on the raw pointer of m_client, so it has to go before the client does.
    std::unique_ptr<qmxtest::ServiceUser> m_user;
};

void TestSignIn::initTestCase()
{
    // The service must be running before its endpoint can be handed to the client below.
    QMX_START_DATASERVICE(m_service);
    m_client = std::make_unique<UserRowClient>(m_service.Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get());
    // This version becomes the "1.0" level in the settings, under which the most recent document
    // is kept.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
}

void TestSignIn::cleanupTestCase()
{
    // The user goes first because it was given a plain pointer to the client.
    m_user.reset();
    m_client.reset();
}

void TestSignIn::init()
{
    for (const QString& key : kSignInKeys)
        Settings().remove(key);
    // Takes the most recent document with it; a path left by runSignInTakesMostRecent would
    // otherwise still be there for the tests after it.
    Settings().remove(QStringLiteral("1.0"));
    Settings().sync();
    m_client->failUserRow = false;
    // A new GAppData starts with user ID 0, which the tests of failed sign-ins rely on.
    m_app = std::make_unique<GAppData>();
}

void TestSignIn::cleanup()
{
    // A callback whose dialog never appeared would otherwise still wait when the next test opens
    // one.
    qmxtest::DisarmWhenShown();
    m_app.reset();
}

// The dialog need not be shown or run with exec(): the click does the whole sign-in before it
// returns, including a project chooser if one opens. The result is read from the dialog
// afterwards, and a refused dialog can be filled and tried again.
bool TestSignIn::SignIn(LoginDialog& dialog, const QString& user, const QString& password, bool remember)
{
    dialog.Form()->leLogin->setText(user);
    dialog.Form()->lePassword->setText(password);
    dialog.Form()->cbRememberUserName->setChecked(remember);
    dialog.Form()->buttonOk->click();
    return dialog.result() == QDialog::Accepted;
}

void TestSignIn::refusals_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    const QString invalid = QStringLiteral("We're sorry, your entry is not valid. \n\n");
    // Differs from the right password in the last character alone, a zero for the letter o.
    QTest::newRow("wrong password") << "demo" << "quillmere-dem0";
    QTest::newRow("unknown user") << "nobody" << "quillmere-demo";
    // The service offers a user who is not authorised no database at all.
    QTest::newRow("not authorised") << "former" << "former-quillmere";
    // The same letters with some in upper case, so the row fails if passwords are compared without
    // regard to case.
    QTest::newRow("password case") << "viewer" << "VIEWER-quillmere";
}

void TestSignIn::refusals()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    // The braces matter: with parentheses this line would declare a function instead of a dialog.
    LoginDialog dialog{QString()};
    qmxtest::MessageCapture messages;
    QVERIFY(!SignIn(dialog, user, password));
    // The four rows share one text, so the message doesn't say whether the name or the password
    // was wrong.
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("We're sorry, your entry is not valid. \n\n")});
    QCOMPARE(messages.Messages().first().title, QStringLiteral("Quillmere Explorer"));
    QCOMPARE(m_app->userData->userID, 0);
    // A refused sign-in must leave no trace, not even the typed login.
    for (const QString& key : kSignInKeys)
        QVERIFY2(!Settings().contains(key), qPrintable(key));
}

void TestSignIn::userRowMissingIsLoginFailed()
{
    m_client->failUserRow = true;
    LoginDialog dialog{QString()};
    qmxtest::MessageCapture messages;
    QVERIFY(!SignIn(dialog, QStringLiteral("viewer"), QStringLiteral("viewer-quillmere")));
    // This differs from the text for a wrong password: the password was accepted here and the
    // later query failed.
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("Login failed! \n\n")});
    QCOMPARE(m_app->userData->userID, 0);
    QVERIFY(!Settings().contains(QStringLiteral("setDefault")));
    // The next try, with the service answering, goes through.
    m_client->failUserRow = false;
    // The same dialog object is used again, so a failed try must leave it in a usable state.
    QVERIFY(SignIn(dialog, QStringLiteral("viewer"), QStringLiteral("viewer-quillmere")));
}

void TestSignIn::oneDatabaseOneProject()
{
    LoginDialog dialog{QString()};
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.Form()->leLogin->setText(QStringLiteral("viewer"));
    dialog.Form()->lePassword->setText(QStringLiteral("viewer-quillmere"));
    // QPixmap::save() doesn't create folders, so the output folder must exist first.
    QDir().mkpath(qmxtest::TestOutputDir());
    QVERIFY(dialog.grab().save(qmxtest::TestOutputDir() + QStringLiteral("/signin-dialog.png")));
    bool projectDialog = false;
    // No chooser is expected. Should one open, the callback records it and closes it, so the test
    // fails on the check below instead of waiting for input.
    qmxtest::WhenShown<SwitchProject>([&](SwitchProject* chooser) {
        projectDialog = true;
        chooser->reject();
    });
    qmxtest::MessageCapture messages;
    QVERIFY(SignIn(dialog, QStringLiteral("viewer"), QStringLiteral("viewer-quillmere")));
    QVERIFY(!projectDialog);
    QVERIFY(messages.Texts().isEmpty());
    const UserData& user = *m_app->userData;
    QCOMPARE(user.userID, 3);
    QCOMPARE(user.fullName, QStringLiteral("Samuel Okafor"));
    QCOMPARE(user.userName, QStringLiteral("viewer"));
    QCOMPARE(user.password, QStringLiteral("viewer-quillmere"));
    QCOMPARE(user.organizationID, 2);
    QCOMPARE(user.unitSystemID, 2);
    QCOMPARE(user.databaseID, 1);
    QCOMPARE(user.projectID, 1);
    // The demo gives the viewer its own role, the right to see public wells
    // and the station and station-sample rights of mode 3.
    QList<int> roles = user.roleIDs;
    // Sorted because the order in which the roles arrive is not part of what is tested.
    std::sort(roles.begin(), roles.end());
    QCOMPARE(roles, (QList<int>{3, 32, 42, 204}));
    QVERIFY(!user.dataManager);
    QCOMPARE(user.defaultProjectID, 1);
    // The map is keyed by the database ID as text, not by the database's name.
    QCOMPARE(user.databases.keys(), QStringList{QStringLiteral("1")});
    QCOMPARE(m_app->databaseName, QByteArray("Quillmere"));
    // Qt never gives 0 to a running timer, so any other value means the timer was started.
    QVERIFY(m_app->serviceTimerID != 0);
    // Nobody ticked the box: the computer keeps no default.
    QCOMPARE(Settings().value(QStringLiteral("setDefault")).toBool(), false);
    // The IDs are stored although no default was ticked; setDefault decides whether the next
    // sign-in goes by them.
    QCOMPARE(Settings().value(QStringLiteral("DatabaseID")).toString(), QStringLiteral("1"));
    QCOMPARE(Settings().value(QStringLiteral("ProjectID")).toString(), QStringLiteral("1"));
}

void TestSignIn::projectDialogChooses()
{
    LoginDialog dialog{QString()};
    QString title;
    // Starts as true so that the later check fails if the callback never ran.
    bool cancelShown = true;
    QStringList databases;
    // The callback copies what it sees into locals, and the comparisons come after SignIn() has
    // returned, when the chooser has already been answered.
    qmxtest::WhenShown<SwitchProject>([&](SwitchProject* chooser) {
        title = chooser->windowTitle();
        cancelShown = chooser->Form()->buttonCancel->isVisible();
        for (int i = 0; i < chooser->Form()->cbDatabase->count(); ++i)
            databases << chooser->Form()->cbDatabase->itemText(i);
        chooser->Form()->cbDatabase->setCurrentIndex(chooser->Form()->cbDatabase->findText(QStringLiteral("SierraFoothills")));
        chooser->Form()->buttonOk->click();
    });
    qmxtest::MessageCapture messages;
    // The blanks around the name must be trimmed: the user name is compared with plain "demo"
    // below.
    QVERIFY2(SignIn(dialog, QStringLiteral("  demo "), QStringLiteral("quillmere-demo")),
             qPrintable(messages.Texts().join(QLatin1Char('|'))));
    QCOMPARE(title, QStringLiteral("Quillmere - Select Project"));
    QVERIFY(!cancelShown);
    QCOMPARE(databases, (QStringList{QStringLiteral("Quillmere"), QStringLiteral("SierraFoothills")}));
    const UserData& user = *m_app->userData;
    QCOMPARE(m_app->databaseName, QByteArray("SierraFoothills"));
    QCOMPARE(user.databaseID, 2);
    QCOMPARE(user.projectID, 1);
    // Dana is user 1 in SierraFoothills, with no data-manager role there.
    QCOMPARE(user.userID, 1);
    QCOMPARE(user.userName, QStringLiteral("demo"));
    QVERIFY(!user.dataManager);
    // The choice is remembered, but as the default only when the box is ticked.
    QCOMPARE(user.defaultDatabaseID, 2);
    QCOMPARE(Settings().value(QStringLiteral("setDefault")).toBool(), false);
    QCOMPARE(Settings().value(QStringLiteral("DatabaseID")).toString(), QStringLiteral("2"));
}

void TestSignIn::projectDialogClosedKeepsSignInOpen()
{
    LoginDialog dialog{QString()};
    // Closing the chooser is neither OK nor an error: sign-in isn't accepted, no message appears,
    // and neither the user nor the database is kept.
    qmxtest::WhenShown<SwitchProject>([&](SwitchProject* chooser) { chooser->close(); });
    qmxtest::MessageCapture messages;
    QVERIFY(!SignIn(dialog, QStringLiteral("demo"), QStringLiteral("quillmere-demo")));
    QVERIFY(messages.Texts().isEmpty());
    QCOMPARE(m_app->userData->userID, 0);
    QVERIFY(!Settings().contains(QStringLiteral("DatabaseID")));
}

void TestSignIn::onlyProjectLeavesTheDefault_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::newRow("no default ticked before") << false;
    QTest::newRow("default ticked before") << true;
}

// A user with a single project signs in on a computer; the next user's
// project dialog depends only on what somebody ticked.
void TestSignIn::onlyProjectLeavesTheDefault()
{
    QFETCH(bool, ticked);
    if (ticked) {
        // Only the tick is stored, without IDs; the viewer's sign-in below supplies those.
        Settings().setValue(QStringLiteral("setDefault"), true);
        Settings().sync();
    }
    int shown = 0;
    // Armed once for both sign-ins. The viewer has a single project and must not trigger it, so
    // the count stays 0 until the second user's turn.
    qmxtest::WhenShown<SwitchProject>([&](SwitchProject* chooser) {
        ++shown;
        chooser->Form()->buttonOk->click();
    });
    {
        LoginDialog viewer{QString()};
        QVERIFY(SignIn(viewer, QStringLiteral("viewer"), QStringLiteral("viewer-quillmere")));
    }
    QCOMPARE(shown, 0);
    // The viewer never saw the box, so its sign-in must leave the tick exactly as it was, set or
    // not.
    QCOMPARE(Settings().value(QStringLiteral("setDefault")).toBool(), ticked);
    QCOMPARE(Settings().value(QStringLiteral("ProjectID")).toString(), QStringLiteral("1"));

    // Reset first, because make_unique builds the new object before the assignment frees the old
    // one, and two GAppData would exist for a moment.
    m_app.reset();
    m_app = std::make_unique<GAppData>();
    LoginDialog demo{QString()};
    QVERIFY(SignIn(demo, QStringLiteral("demo"), QStringLiteral("quillmere-demo")));
    // With the tick, the viewer's stored database 1 and project 1 are taken without asking, so the
    // count stays 0. Without it the chooser opens once, although the same IDs are stored.
    QCOMPARE(shown, ticked ? 0 : 1);
    QCOMPARE(m_app->userData->projectID, 1);
}

// Typing the user name, Tab and the password fills both fields; Tab goes on
// to the boxes and then the buttons.
void TestSignIn::tabFollowsTheFields()
{
    LoginDialog dialog{QString()};
    dialog.show();
    dialog.activateWindow();
    // Key events follow the application's focus widget, which exists only while one of its windows
    // is active.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.Form()->leLogin->setFocus();
    // Focus may arrive a little later through the event loop, so this polls instead of comparing
    // once.
    QTRY_COMPARE(QApplication::focusWidget(), dialog.Form()->leLogin);
    // The keys go to whichever widget has the focus, not to a named field, so a wrong tab order
    // would put the password in the wrong place.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("viewer"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("viewer-quillmere"));
    QCOMPARE(dialog.Form()->leLogin->text(), QStringLiteral("viewer"));
    QCOMPARE(dialog.Form()->lePassword->text(), QStringLiteral("viewer-quillmere"));
    QVERIFY(dialog.Form()->buttonOk->isEnabled());
    QStringList order{QApplication::focusWidget()->objectName()};
    // Four more Tabs from the password field lead through the box and the two buttons and back to
    // the login, which closes the circle.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    // No recent document: its box is disabled and Tab passes it by.
    QCOMPARE(order, (QStringList{QStringLiteral("lePassword"), QStringLiteral("cbRememberUserName"),
                                 QStringLiteral("buttonOk"), QStringLiteral("buttonCancel"),
                                 QStringLiteral("leLogin")}));
}

void TestSignIn::secondSignInAsksUnlessTicked_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::newRow("box left unticked") << false;
    QTest::newRow("box ticked") << true;
}

void TestSignIn::secondSignInAsksUnlessTicked()
{
    QFETCH(bool, ticked);
    int shown = 0;
    qmxtest::WhenShown<SwitchProject>([&](SwitchProject* chooser) {
        ++shown;
        // Set in both rows, so the outcome doesn't depend on how the box starts out.
        chooser->Form()->cbMakeDefault->setChecked(ticked);
        chooser->Form()->buttonOk->click();
    });
    {
        LoginDialog first{QString()};
        QVERIFY(SignIn(first, QStringLiteral("demo"), QStringLiteral("quillmere-demo")));
    }
    QCOMPARE(shown, 1);
    QCOMPARE(Settings().value(QStringLiteral("setDefault")).toBool(), ticked);

    // The next process signs in again.
    m_app.reset();
    // Only the settings file carries over from the first sign-in; the session data starts afresh.
    m_app = std::make_unique<GAppData>();
    // This callback leaves the box alone and just counts and accepts.
    qmxtest::WhenShown<SwitchProject>([&](SwitchProject* chooser) {
        ++shown;
        chooser->Form()->buttonOk->click();
    });
    LoginDialog second{QString()};
    QVERIFY(SignIn(second, QStringLiteral("demo"), QStringLiteral("quillmere-demo")));
    // The first sign-in counted 1. Ticked, the second goes straight through and the count stays 1;
    // unticked, the chooser opens again and makes it 2.
    QCOMPARE(shown, ticked ? 1 : 2);
}

void TestSignIn::rememberedDefault_data()
{
    QTest::addColumn<QString>("databaseID");
    QTest::addColumn<QString>("projectID");
    QTest::addColumn<int>("expectedDatabase");
    QTest::addColumn<int>("expectedProject");
    QTest::newRow("remembered") << "1" << "2" << 1 << 2;
    QTest::newRow("other database") << "2" << "1" << 2 << 1;
    // A database no longer offered: the first one, where project 2 is the user's.
    QTest::newRow("database gone") << "7" << "2" << 1 << 2;
}

void TestSignIn::rememberedDefault()
{
    QFETCH(QString, databaseID);
    QFETCH(QString, projectID);
    Settings().setValue(QStringLiteral("DatabaseID"), databaseID);
    Settings().setValue(QStringLiteral("ProjectID"), projectID);
    // Without this the stored IDs would not be used and the chooser would open.
    Settings().setValue(QStringLiteral("setDefault"), true);
    Settings().sync();
    LoginDialog dialog{QString()};
    bool projectDialog = false;
    // Guards against a chooser that should not open: it is rejected, and the flag shows that it
    // came.
    qmxtest::WhenShown<SwitchProject>([&](SwitchProject* chooser) {
        projectDialog = true;
        chooser->reject();
    });
    QVERIFY(SignIn(dialog, QStringLiteral("demo"), QStringLiteral("quillmere-demo")));
    QVERIFY(!projectDialog);
    QTEST(m_app->userData->databaseID, "expectedDatabase");
    QTEST(m_app->userData->projectID, "expectedProject");
}

void TestSignIn::rememberLogin_data()
{
    QTest::addColumn<bool>("remember");
    QTest::addColumn<QString>("login");
    QTest::newRow("remembered") << true << "viewer";
    // An absent key also reads as an empty string, so this row accepts both a removed login and an
    // empty one.
    QTest::newRow("forgotten") << false << "";
}

void TestSignIn::rememberLogin()
{
    QFETCH(bool, remember);
    {
        LoginDialog dialog{QString()};
        // The name has blanks on both sides; the settings and the next dialog must show it
        // trimmed.
        QVERIFY(SignIn(dialog, QStringLiteral(" viewer  "), QStringLiteral("viewer-quillmere"), remember));
    }
    QTEST(Settings().value(QStringLiteral("login")).toString(), "login");
    QCOMPARE(Settings().value(QStringLiteral("remember")).toBool(), remember);
    // The file is read as raw bytes, so the password would be found under whatever key it had been
    // stored as plain text.
    QFile file(LoginDialog::SettingsPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("viewer-quillmere"));

    // The next dialog starts with the remembered name and an empty password.
    LoginDialog next{QString()};
    QTEST(next.Form()->leLogin->text(), "login");
    QVERIFY(next.Form()->lePassword->text().isEmpty());
    QCOMPARE(next.Form()->cbRememberUserName->isChecked(), remember);
}

void TestSignIn::quitWritesNothing()
{
    LoginDialog dialog{QString()};
    dialog.Form()->leLogin->setText(QStringLiteral("viewer"));
    dialog.Form()->buttonCancel->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Quit must not store the half-filled form: a name was typed, yet no sign-in key may appear.
    for (const QString& key : kSignInKeys)
        QVERIFY2(!Settings().contains(key), qPrintable(key));
    // OK needs both fields once one was edited.
    dialog.Form()->lePassword->clear();
    QVERIFY(!dialog.Form()->buttonOk->isEnabled());
}

void TestSignIn::runSignInTakesMostRecent()
{
    // A real, empty file, so the result doesn't depend on whether sign-in checks that the path
    // exists.
    const QString recent = QDir::homePath() + QStringLiteral("/recent-notes.txt");
    QFile file(recent);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    Settings().setValue(QStringLiteral("openMostRecent"), true);
    // The key starts with the application version set in initTestCase; with another version it
    // would not be found.
    Settings().setValue(QStringLiteral("1.0/MainWindow/mostRecentQuillFile"), recent);
    Settings().sync();
    // RunSignIn() creates its own dialog, so the form can only be reached from a callback armed
    // before the call.
    qmxtest::WhenShown<LoginDialog>([](LoginDialog* dialog) {
        QVERIFY(dialog->Form()->cbOpenMostRecent->isEnabled());
        dialog->Form()->leLogin->setText(QStringLiteral("viewer"));
        dialog->Form()->lePassword->setText(QStringLiteral("viewer-quillmere"));
        dialog->Form()->buttonOk->click();
    });
    QString path;
    // The path goes in empty and comes back as the recent document, as the box was remembered as
    // ticked.
    QVERIFY(RunSignIn(path));
    QCOMPARE(path, recent);

    // A path from the command line stays as it is, and the box is off.
    qmxtest::WhenShown<LoginDialog>([](LoginDialog* dialog) {
        QVERIFY(!dialog->Form()->cbOpenMostRecent->isEnabled());
        dialog->Form()->buttonCancel->click();
    });
    path = QStringLiteral("C:\\maps\\my plan.quill");
    // Cancel makes the result false, and the path given must come back untouched.
    QVERIFY(!RunSignIn(path));
    QCOMPARE(path, QStringLiteral("C:\\maps\\my plan.quill"));
}

void TestSignIn::windowAfterSignIn()
{
    LoginDialog dialog{QString()};
    QVERIFY(SignIn(dialog, QStringLiteral("viewer"), QStringLiteral("viewer-quillmere")));
    Mainform window;
    // The progress widget checked next comes from this call, not from the window's constructor.
    InstallStatusWidgets(&window);
    QVERIFY(m_app->progressWidget);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Set before InitializeProjectData(), so that the loading runs with a main window in place, as
    // after a real sign-in.
    m_app->mainWindow = &window;
    m_app->InitializeProjectData();
    auto* progress = window.findChild<XProgressBar*>();
    QVERIFY(progress);
    // The bar exists in the window but must be hidden again once loading is done.
    QVERIFY(!progress->isVisible());
    QVERIFY(m_app->m_DBProject.GetProject(1));
    QVERIFY(window.grab().save(qmxtest::TestOutputDir() + QStringLiteral("/mainwindow-after-signin.png")));
    // The window is a local and dies at the end of this function, while m_app lives on until
    // cleanup(); the pointer must not outlast the window.
    m_app->mainWindow = nullptr;
}

void TestSignIn::cursorInTheFirstEmptyField_data()
{
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("field");
    QTest::newRow("no login remembered") << "" << "leLogin";
    QTest::newRow("login remembered") << "viewer" << "lePassword";
}

void TestSignIn::cursorInTheFirstEmptyField()
{
    QFETCH(QString, remembered);
    QFETCH(QString, field);
    Settings().setValue(QStringLiteral("login"), remembered);
    // Name and tick go together: the tick is stored as true only when there is a name to remember.
    Settings().setValue(QStringLiteral("remember"), !remembered.isEmpty());
    Settings().sync();
    QString focused;
    QString login;
    qmxtest::WhenShown<LoginDialog>([&](LoginDialog* dialog) {
        // This is the dialog's own focus widget, which is known even when the window isn't active,
        // so the test needn't wait for activation as tabFollowsTheFields does.
        QWidget* widget = dialog->focusWidget();
        // With no focus at all the test reports "(none)" and fails on the comparison instead of
        // using a null pointer.
        focused = widget ? widget->objectName() : QStringLiteral("(none)");
        login = dialog->Form()->leLogin->text();
        dialog->Form()->buttonCancel->click();
    });
    QString path;
    QVERIFY(!RunSignIn(path));
    QCOMPARE(login, remembered);
    QCOMPARE(focused, field);
}

void TestSignIn::chooserButtonsInsideTheMargin_data()
{
    QTest::addColumn<bool>("cancelShown");
    QTest::newRow("from the File menu") << true;
    QTest::newRow("at sign-in, without Cancel") << false;
}

void TestSignIn::chooserButtonsInsideTheMargin()
{
    QFETCH(bool, cancelShown);
    SwitchProject chooser(nullptr, Qt::Dialog | Qt::WindowTitleHint);
    // The chooser is filled directly, with one database and the demo user's login, so no sign-in
    // has to run first.
    chooser.setData({{QStringLiteral("1"), QStringLiteral("Quillmere")}}, 1, 1, false, QStringLiteral("demo"),
                    QStringLiteral("quillmere-demo"));
    // Done before show(), so the layout is already settled for the visible buttons when the
    // positions are measured.
    chooser.Form()->buttonCancel->setVisible(cancelShown);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    // The grid above keeps 6 pixels from the edges; the buttons keep as much.
    const QRect inside = chooser.rect().marginsRemoved(QMargins(6, 6, 6, 6));
    for (QPushButton* button : {chooser.Form()->buttonOk, chooser.Form()->buttonCancel}) {
        // In the sign-in row Cancel is hidden, and its position would mean nothing.
        if (!button->isVisible())
            continue;
        // A button's own position is relative to its parent widget, so it is mapped to the chooser
        // before the two rectangles are compared.
        const QRect at(button->mapTo(&chooser, QPoint(0, 0)), button->size());
        QVERIFY2(inside.contains(at), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7")
                                                     .arg(button->objectName())
                                                     .arg(at.x())
                                                     .arg(at.y())
                                                     .arg(at.width())
                                                     .arg(at.height())
                                                     .arg(chooser.width())
                                                     .arg(chooser.height())));
    }
    // The name depends on the row, so the two pictures don't overwrite each other.
    QVERIFY(chooser.grab().save(qmxtest::TestOutputDir() + QStringLiteral("/switchproject-")
                                + (cancelShown ? QStringLiteral("menu") : QStringLiteral("signin"))
                                + QStringLiteral(".png")));
}

QMX_TEST_MAIN(TestSignIn)
#include "tst_signin.moc"
