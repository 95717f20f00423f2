// The project dialog, the password change and the member list against the
// local data service: the project lists by database and name, the kept
// choice, the password checks in their order, a change that the service and
// the signed-in user both take, Escape and a dead service changing nothing,
// the members in the service's order without selection or editing.
#include "app/gappdata.h"
#include "app/projectmember.h"
#include "app/setpassworddialog.h"
#include "app/switchproject.h"
#include "app/userdata.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/xservicecontext.h"
#include "data/xserviceoutage.h"
#include "data/xsettings.h"

#include "ui_ProjectMember.h"
#include "ui_SetPasswordDialog.h"
#include "ui_SwitchProject.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>

#include <sqlite3.h>

#include <csignal>
#include <sys/types.h>

#include <functional>
#include <memory>

// Runs the account dialogs in one process with a locally started data service, whose database all
// the tests share. A provider hands out whichever client m_current points to, so a test can send
// the dialogs to another service by changing that pointer, and init puts the pointer and the demo
// sign-in back before each test. Changes written to the database are not undone: the admin
// password stays changed and user 3 stays without an e-mail address. The tests therefore depend on
// running in their declared order.
Q_DECLARE_METATYPE(std::function<int()>)

namespace {
// Maps the database ID, as text, to its name. QMap iterates in key order, so the database box
// lists ID 1 first, and the tests can select index 1 to get database 2.
const QMap<QString, QString> kDemoDatabases = {{QStringLiteral("1"), QStringLiteral("Quillmere")},
                                               {QStringLiteral("2"), QStringLiteral("SierraFoothills")}};

// Joins the label and the item data of each entry, for example "Quillmere=1", so that one
// comparison checks names, IDs and order together.
QStringList Items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i) + QLatin1Char('=') + box->itemData(i).toString();
    return items;
}
} // namespace

// Qt Test runs the private slots in the order declared here, and calls init before each test and
// before each data row. membersInReplyOrder has to stay ahead of memberWithoutEmail, which removes
// an address that the former expects to see.
class TestAccountDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void oneDatabaseOneProject();
    void projectsByNameKeepingTheChoice();
    void databaseChangeRequeries();
    void unknownDatabaseSelectsNothing();
    void passwordRefusals_data();
    void passwordRefusals();
    void passwordChange();
    void escapeNeverChangesThePassword();
    void deadServiceChangesNothing();
    void membersInReplyOrder();
    void memberWithoutEmail();
    void refusedMemberListStaysEmpty();
    void dialogsOfAStalledService_data();
    void dialogsOfAStalledService();

private:
    // True when the service takes this user name and password.
    bool Accepted(const QString& user, const QString& password) { return !m_app->GetDatabases(user, password).isEmpty(); }
    void SignInAs(int userID, const QString& user, const QString& password, int projectID);

    // Declared before the client and the application data, so the service is destroyed after them
    // when the fixture goes.
    qmxtest::DataService m_service;
    std::unique_ptr<DataServiceClient> m_client;
    // Not owned. It points to m_client except while a test redirects the dialogs to a client of
    // its own.
    DataServiceClient* m_current = nullptr;
    std::unique_ptr<GAppData> m_app;
    // The provider that was in place before initTestCase; cleanupTestCase puts it back.
    XServiceContext::Provider m_previous;
};

void TestAccountDialogs::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built");
    QVERIFY2(m_service.Start(), qPrintable(m_service.Output()));
    m_client = std::make_unique<DataServiceClient>(m_service.Endpoint());
    m_current = m_client.get();
    // The lambda captures the fixture and reads m_current on each call, so a changed pointer takes
    // effect with the next context that is asked for.
    m_previous = XServiceContext::SetProvider([this] {
        XServiceContext context = XServiceContext::Defaults();
        context.client = m_current;
        // Replaces the wait between tries with one that returns at once, so that requests to an
        // unreachable service do not slow the run.
        context.retry.wait = [](qint64) {};
        return context;
    });
    m_app = std::make_unique<GAppData>();
}

void TestAccountDialogs::cleanupTestCase()
{
    // The application data is destroyed while the provider still hands out a living client;
    // m_client itself stays until the fixture is destroyed.
    m_app.reset();
    XServiceContext::SetProvider(m_previous);
}

void TestAccountDialogs::init()
{
    // Together with the sign-in below this undoes what an earlier test left in memory, such as the
    // admin user or project 3.
    m_current = m_client.get();
    SignInAs(2, QStringLiteral("demo"), QStringLiteral("quillmere-demo"), 1);
}

// Writes the user record directly and asks the service nothing, so a wrong password shows up only
// in a later request. The database is fixed to number 1, Quillmere.
void TestAccountDialogs::SignInAs(int userID, const QString& user, const QString& password, int projectID)
{
    m_app->userData->userID = userID;
    m_app->userData->userName = user;
    m_app->userData->password = password;
    m_app->userData->projectID = projectID;
    m_app->userData->databaseID = 1;
    m_app->databaseName = "Quillmere";
}

void TestAccountDialogs::oneDatabaseOneProject()
{
    SwitchProject dialog;
    // The kept project is given as 0, which matches no entry, so the dialog falls back to the only
    // project, and getData below returns 1. With one entry in each box there is nothing to choose,
    // and both are disabled.
    dialog.setData({{QStringLiteral("1"), QStringLiteral("Quillmere")}}, 1, 0, false, QStringLiteral("viewer"),
                   QStringLiteral("viewer-quillmere"));
    QVERIFY(!dialog.Form()->cbDatabase->isEnabled());
    QVERIFY(!dialog.Form()->cbProject->isEnabled());
    QCOMPARE(Items(dialog.Form()->cbProject), QStringList{QStringLiteral("Sacramento Valley Groundwater=1")});
    // The start values differ from the expected results, so a getData that left an argument
    // unwritten would fail the checks.
    int database = -1, project = -1;
    bool makeDefault = true;
    dialog.getData(database, project, makeDefault);
    QCOMPARE(database, 1);
    QCOMPARE(project, 1);
    QVERIFY(!makeDefault);
}

void TestAccountDialogs::projectsByNameKeepingTheChoice()
{
    SwitchProject dialog;
    dialog.setWindowTitle(QStringLiteral("Switch Project"));
    // Project 2 is second in the list, so finding it current shows that the kept ID was looked up
    // and the first entry was not simply taken.
    dialog.setData(kDemoDatabases, 1, 2, true, QStringLiteral("demo"), QStringLiteral("quillmere-demo"));
    QVERIFY(dialog.Form()->cbDatabase->isEnabled());
    QVERIFY(dialog.Form()->cbProject->isEnabled());
    QCOMPARE(Items(dialog.Form()->cbDatabase),
             (QStringList{QStringLiteral("Quillmere=1"), QStringLiteral("SierraFoothills=2")}));
    QCOMPARE(Items(dialog.Form()->cbProject),
             (QStringList{QStringLiteral("Sacramento Valley Groundwater=1"), QStringLiteral("Salinas Valley Basin=2")}));
    QCOMPARE(dialog.Form()->cbProject->currentText(), QStringLiteral("Salinas Valley Basin"));
    QVERIFY(dialog.Form()->cbMakeDefault->isChecked());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Saving a picture does not create missing directories. The later tests that save into this
    // directory do not create it themselves.
    QDir().mkpath(qmxtest::TestOutputDir());
    QVERIFY(dialog.grab().save(qmxtest::TestOutputDir() + QStringLiteral("/switch-project.png")));
}

void TestAccountDialogs::databaseChangeRequeries()
{
    SwitchProject dialog;
    dialog.setData(kDemoDatabases, 1, 2, false, QStringLiteral("demo"), QStringLiteral("quillmere-demo"));
    dialog.Form()->cbDatabase->setCurrentIndex(1);
    // Project 2 is not there: the first project.
    QCOMPARE(Items(dialog.Form()->cbProject), QStringList{QStringLiteral("Yuba River Foothills=1")});
    QVERIFY(!dialog.Form()->cbProject->isEnabled());
    int database = 0, project = 0;
    bool makeDefault = true;
    dialog.getData(database, project, makeDefault);
    QCOMPARE(database, 2);
    QCOMPARE(project, 1);
    // Back: the kept project is selected again.
    dialog.Form()->cbDatabase->setCurrentIndex(0);
    // The box moved to project 1 while the other database was selected, yet the dialog still keeps
    // the 2 it got from setData. A fallback to the first entry would give 1 here.
    QCOMPARE(dialog.Form()->cbProject->currentData().toString(), QStringLiteral("2"));
}

void TestAccountDialogs::unknownDatabaseSelectsNothing()
{
    SwitchProject dialog;
    // ID 9 is not among the databases, so no entry becomes current and no projects are listed.
    // getData then reports 0 for both numbers, overwriting the -1 they start with.
    dialog.setData(kDemoDatabases, 9, 1, false, QStringLiteral("demo"), QStringLiteral("quillmere-demo"));
    QCOMPARE(dialog.Form()->cbDatabase->currentIndex(), -1);
    QCOMPARE(dialog.Form()->cbProject->count(), 0);
    QVERIFY(!dialog.Form()->cbProject->isEnabled());
    int database = -1, project = -1;
    bool makeDefault = true;
    dialog.getData(database, project, makeDefault);
    QCOMPARE(database, 0);
    QCOMPARE(project, 0);
}

void TestAccountDialogs::passwordRefusals_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("message");
    // These two differ and are also only three characters long. Getting the mismatch message shows
    // that the comparison comes before the length check.
    QTest::newRow("mismatch before length") << "abc" << "abd"
                                            << "Passwords do not match. Please reenter your new password.";
    QTest::newRow("blank before length") << "abc de" << "abc de"
                                         << "Blank characters are not allowed. Please type the passwords again.";
    // One character below the limit of six, with equal entries and no blank, so the length check
    // is the only one that can refuse it.
    QTest::newRow("five characters") << "abcde" << "abcde"
                                     << "A password must contain at least six characters. Please reenter your new "
                                        "password.";
}

void TestAccountDialogs::passwordRefusals()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    SetPasswordDialog dialog;
    dialog.Form()->lePassword1->setText(first);
    dialog.Form()->lePassword2->setText(second);
    // Has to exist before the click, since it collects the messages shown during its lifetime.
    qmxtest::MessageCapture messages;
    dialog.Form()->buttonOk->click();
    QFETCH(QString, message);
    QCOMPARE(messages.Texts(), QStringList{message});
    QCOMPARE(messages.Messages().first().kind, XMessageSink::Warning);
    // QDialog starts with the result Rejected, so this says that the dialog was not accepted, not
    // that it was closed.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.Form()->lePassword1->text().isEmpty());
    QVERIFY(dialog.Form()->lePassword2->text().isEmpty());
    // Asks the service itself: the old password still works, so the refused one was not stored.
    QVERIFY(Accepted(QStringLiteral("demo"), QStringLiteral("quillmere-demo")));
}

void TestAccountDialogs::passwordChange()
{
    // Uses the admin account because the change stays in the service's database; the other tests
    // sign in as demo and keep needing its password.
    SignInAs(1, QStringLiteral("admin"), QStringLiteral("admin-quillmere"), 1);
    SetPasswordDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A tab passes the checks and goes to the service as a blank.
    dialog.Form()->lePassword1->setText(QStringLiteral("new\tsecret"));
    dialog.Form()->lePassword2->setText(QStringLiteral("new\tsecret"));
    // Grabbed before the click, because an accepted dialog is closed.
    QVERIFY(dialog.grab().save(qmxtest::TestOutputDir() + QStringLiteral("/change-password.png")));
    qmxtest::MessageCapture messages;
    dialog.Form()->buttonOk->click();
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("Your password has been changed.")});
    QCOMPARE(messages.Messages().first().kind, XMessageSink::Information);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The tab typed above arrives as a blank: "new\tsecret" was entered and "new secret" is what
    // the service now accepts.
    QVERIFY(Accepted(QStringLiteral("admin"), QStringLiteral("new secret")));
    QVERIFY(!Accepted(QStringLiteral("admin"), QStringLiteral("admin-quillmere")));
    // The user record follows, so the project dialog still finds the user.
    QCOMPARE(m_app->userData->password, QStringLiteral("new secret"));
    SwitchProject chooser;
    chooser.setData(kDemoDatabases, 1, 1, false, m_app->userData->userName, m_app->userData->password);
    QCOMPARE(chooser.Form()->cbProject->count(), 2);
}

void TestAccountDialogs::escapeNeverChangesThePassword()
{
    SetPasswordDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Both entries match, have eleven characters and contain no blank, so they would pass the
    // checks. Only the way the dialog is left keeps the password from changing.
    dialog.Form()->lePassword1->setText(QStringLiteral("another-one"));
    dialog.Form()->lePassword2->setText(QStringLiteral("another-one"));
    qmxtest::MessageCapture messages;
    QTest::keyClick(dialog.Form()->lePassword2, Qt::Key_Escape);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    QVERIFY(messages.Texts().isEmpty());
    QVERIFY(Accepted(QStringLiteral("demo"), QStringLiteral("quillmere-demo")));
    QCOMPARE(m_app->userData->password, QStringLiteral("quillmere-demo"));
}

void TestAccountDialogs::deadServiceChangesNothing()
{
    DataServiceClient dead("http://127.0.0.1:" + QByteArray::number(qmxtest::DeadPort()) + "/x");
    // The client is a local object, so m_current must be set back before this function returns.
    // That happens right after the click, ahead of the first check, because a failing QCOMPARE
    // returns at once.
    m_current = &dead;
    SetPasswordDialog dialog;
    dialog.Form()->lePassword1->setText(QStringLiteral("unreached"));
    dialog.Form()->lePassword2->setText(QStringLiteral("unreached"));
    qmxtest::MessageCapture messages;
    dialog.Form()->buttonOk->click();
    m_current = m_client.get();
    QCOMPARE(messages.Texts(),
             QStringList{QStringLiteral("Failed to change the password on the server. Please try it later.")});
    // The dialog closes as accepted although nothing was changed, so its result does not tell
    // whether the change succeeded. The user record and the service are checked for that.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(m_app->userData->password, QStringLiteral("quillmere-demo"));
    QVERIFY(Accepted(QStringLiteral("demo"), QStringLiteral("quillmere-demo")));
}

void TestAccountDialogs::membersInReplyOrder()
{
    // ProjectMember takes no data from its caller and is already filled when constructed, so the
    // signed-in user and the project have to be set up beforehand.
    m_app->InitializeProjectData();
    ProjectMember dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Project Members"));
    QCOMPARE(dialog.Form()->labelProjectName->text(), QStringLiteral("Sacramento Valley Groundwater"));
    QTableWidget* table = dialog.Form()->pTableWidget;
    QCOMPARE(table->columnCount(), 2);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Email"));
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r)
        rows << table->item(r, 0)->text() + QLatin1Char('|') + table->item(r, 1)->text();
    // Sorting by the Name column would put Dana Whitfield first, so this order can only be the one
    // the service replied with.
    QCOMPARE(rows, (QStringList{QStringLiteral("Maria Delgado|maria.delgado@quillmere.example"),
                                QStringLiteral("Samuel Okafor|samuel.okafor@sierrafoothills.example"),
                                QStringLiteral("Dana Whitfield|dana.whitfield@quillmere.example")}));
    // Enabled is the only flag, so a cell can be neither selected nor edited, whatever the table's
    // own modes are.
    QCOMPARE(table->item(0, 0)->flags(), Qt::ItemFlags(Qt::ItemIsEnabled));
    QCOMPARE(table->selectionMode(), QAbstractItemView::NoSelection);
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(table->verticalHeader()->isHidden());
    QCOMPARE(table->columnWidth(0), 150);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.grab().save(qmxtest::TestOutputDir() + QStringLiteral("/project-members.png")));
}

void TestAccountDialogs::memberWithoutEmail()
{
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(m_service.DatabasePath().toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 120000); // the service's workers lock the files now and then
    // The service's triggers keep user rows for the service; this connection
    // speaks as the service does when it writes its demo.
    auto constant = [](sqlite3_context* context, int, sqlite3_value**) {
        // Returns the integer whose address was given at registration, so one callback serves both
        // functions below.
        sqlite3_result_int(context, *static_cast<int*>(sqlite3_user_data(context)));
    };
    // SQLite keeps the addresses of these two until the connection closes, so they must outlive
    // the calls that register them.
    static int one = 1, none = 0;
    // A trigger that calls a function unknown to this connection makes the UPDATE fail. Here
    // qmx_service_write answers 1 and qmx_current_user answers 0.
    sqlite3_create_function_v2(db, "qmx_service_write", 0, SQLITE_UTF8, &one, constant, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "qmx_current_user", 0, SQLITE_UTF8, &none, constant, nullptr, nullptr, nullptr);
    const int rc = sqlite3_exec(db, "UPDATE \"User\" SET Email = NULL WHERE UserID = 3", nullptr, nullptr, nullptr);
    // Closed before the result is checked, because a failing QCOMPARE would return and leave the
    // connection open on the service's file.
    sqlite3_close(db);
    QCOMPARE(rc, SQLITE_OK);
    ProjectMember dialog;
    QTableWidget* table = dialog.Form()->pTableWidget;
    // User 3 is Samuel Okafor, in the second row. The NULL address must leave him in the list with
    // an empty cell, so there are still three rows.
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->item(1, 0)->text(), QStringLiteral("Samuel Okafor"));
    QCOMPARE(table->item(1, 1)->text(), QString());
}

void TestAccountDialogs::refusedMemberListStaysEmpty()
{
    // Not a member of project 3: the service refuses and nothing is shown.
    SignInAs(2, QStringLiteral("demo"), QStringLiteral("quillmere-demo"), 3);
    qmxtest::MessageCapture messages;
    ProjectMember dialog;
    QCOMPARE(dialog.Form()->pTableWidget->rowCount(), 0);
    // The columns are there even without an answer; only the rows depend on the service.
    QCOMPARE(dialog.Form()->pTableWidget->columnCount(), 2);
    QCOMPARE(dialog.Form()->labelProjectName->text(), QString());
    QVERIFY(messages.Texts().isEmpty());
}

void TestAccountDialogs::dialogsOfAStalledService_data()
{
    // What each dialog shows of the service's answer: the members listed, or
    // the projects offered.
    QTest::addColumn<std::function<int()>>("shown");
    QTest::addColumn<int>("answered");
    // Each function builds a fresh dialog and returns its row or entry count, so the test can call
    // it twice: once with the service stopped, expecting 0, and once with it running, expecting
    // the number given here.
    QTest::newRow("project members") << std::function<int()>([] {
        ProjectMember dialog;
        return dialog.Form()->pTableWidget->rowCount();
    }) << 3;
    QTest::newRow("switch project") << std::function<int()>([] {
        SwitchProject dialog;
        dialog.setData(kDemoDatabases, 1, 2, true, QStringLiteral("demo"), QStringLiteral("quillmere-demo"));
        return dialog.Form()->cbProject->count();
    }) << 2;
}

// The service stops answering (it still takes connections) just after it
// answered: the dialog opens after one short wait and says once that the
// service does not answer; once it answers again the dialog shows its data.
void TestAccountDialogs::dialogsOfAStalledService()
{
    QFETCH(std::function<int()>, shown);
    QFETCH(int, answered);
    const QString key = QStringLiteral("Service/OutageWait");
    const QVariant previous = XSettings::Value(key);
    const qint64 bound = 1500;
    // Shortens the outage wait to 1.5 seconds for this test; the previous value is put back below.
    XSettings::SetValue(key, bound);
    QVERIFY(Accepted(QStringLiteral("demo"), QStringLiteral("quillmere-demo")));
    const qint64 pid = m_service.Process().processId();
    QVERIFY(pid > 0);
    // SIGSTOP suspends the process, but the kernel still completes connections to its listening
    // socket. A client gets connected and then waits for a reply that does not come.
    QCOMPARE(::kill(pid_t(pid), SIGSTOP), 0);
    qmxtest::MessageCapture messages;
    QElapsedTimer timer;
    timer.start();
    const int stalled = shown();
    const qint64 ms = timer.elapsed();
    ::kill(pid_t(pid), SIGCONT);
    // The service is resumed and the setting restored before the first check on the outcome, since
    // a failing check returns and would leave the later rows with a suspended service.
    XSettings::SetValue(key, previous);
    QCOMPARE(stalled, 0);
    // One short wait, not a receive time-out.
    QVERIFY2(ms < bound + 3000, qPrintable(QString::number(ms)));
    // Exactly one message is expected for the whole dialog, however many requests it makes.
    QCOMPARE(messages.Texts().size(), 1);
    QVERIFY2(messages.Texts().first().startsWith(XServiceOutage::Message()), qPrintable(messages.Texts().first()));

    messages.Clear();
    QCOMPARE(shown(), answered);
    QVERIFY(messages.Texts().isEmpty());
    // The successful answer has to clear the outage state as well, or later requests would still
    // count the service as out of reach.
    QVERIFY(!XServiceOutage::OutOfReach());
}

QMX_TEST_MAIN(TestAccountDialogs)
#include "tst_accountdialogs.moc"
