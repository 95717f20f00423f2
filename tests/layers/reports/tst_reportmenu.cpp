// The Report menu against the local data service: when its commands are
// enabled, a report ordered through the dialog (the request, the log line,
// e-mail recorded by the service), each format built, downloaded and saved,
// Open handed to the desktop, Cancel, a save that fails, and the failure
// box.
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "reportsfixture.h"

#include "charts/xmeessagedialog.h"
#include "data/xsettings.h"
#include "layers/reports/gwreportdialog.h"
#include "layers/reports/reportmenu.h"
#include "map/ensurewidgetonscreen.h"
#include "service/reportcreator.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace reportstest;

namespace {
// Used for both the ordinary ServiceUser and the one on the dead service, so only the client
// differs between the two.
constexpr int kDemoUserID = 2;

// The desktop's opening of files, recorded.
class DesktopRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // This has to be a slot with exactly this name and a QUrl parameter:
    // QDesktopServices::setUrlHandler gets it as the string "open" and finds it through the
    // meta-object at run time, so a rename would still compile.
    void open(const QUrl& url) { urls << url; }
};

// Answers every question box of the menu with the button of that text,
// recording the texts in the order the boxes came.
class Answerer : public QObject
{
public:
    // Compared with the button's text as it is, ampersand included: "&Save" matches, "Save" does
    // not. A box without such a button is left standing and never recorded.
    QString button;
    // One entry for each box answered, so its size tells how many questions were asked. It grows
    // when the click is queued, which is before the menu has acted on the answer; tests therefore
    // still wait for the effect.
    QStringList questions;
    Answerer()
    {
        // Polling by timer also works while a box runs an event loop of its own, since timers go
        // on firing in nested loops.
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                // The click is only queued, so an answered box can still be visible at the next
                // tick. Without the list of answered boxes it would be clicked and counted twice.
                if (!box || !box->isVisible() || m_answered.contains(box))
                    continue;
                for (QAbstractButton* b : box->buttons()) {
                    if (b->text() == button) {
                        m_answered << box;
                        questions << box->text();
                        // Queued, so that the timer's function has returned before the box closes
                        // and its caller goes on. The return below leaves any other open box to
                        // the next tick.
                        QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
                        return;
                    }
                }
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
    // A QPointer turns null when its box is deleted, so a later box that happens to get the same
    // address is not taken for one already answered.
    QList<QPointer<QMessageBox>> m_answered;
};

} // namespace

// The service, client and user live for the whole run; the fixture, window and menu are made anew
// for each test and each data row. Only the report folder carries over from test to test, so a
// test that keeps its download has to remove the file itself, or the later checks for an empty
// folder fail.
class TestReportMenu : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void menuAndActions();
    void updateActions_data();
    void updateActions();
    void orderByMail();
    void saveEachFormat_data();
    void saveEachFormat();
    void twoReportsInARow();
    void openHandsTheFileToTheDesktop();
    void cancelDeletesTheDownload();
    void cancelledSaveKeepsTheDownload();
    void failedCopyKeepsTheDownload();
    void failureIsTold();
    void serviceGoneWhileBuilding_data();
    void serviceGoneWhileBuilding();

private:
    // Orders "Well summary" through the groundwater command with the
    // format and the delivery given.
    void Order(const QString& format, int delivery, const QString& recipients = QString());
    // The first download on the list of files deleted at the end.
    void WaitForDownload(QString* path);

    qmxtest::DataService m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    std::unique_ptr<Fixture> m_fixture;
    std::unique_ptr<QMainWindow> m_window;
    std::unique_ptr<ReportMenu> m_menu;
    QTemporaryDir m_folder;
};

void TestReportMenu::initTestCase()
{
    // The order counts: the client needs the endpoint of a running service, and the user holds a
    // plain pointer to the client.
    QMX_START_DATASERVICE(m_server);
    m_client = std::make_unique<DataServiceClient>(m_server.Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), kDemoUserID);
    m_retrievers = std::make_unique<qmxtest::Retrievers>([](RetrieverContext& context) { context.projectID = 1; });
    // Downloads land in a subfolder of the temporary folder, which lets the tests prove by listing
    // it that nothing was left behind.
    ReportCreator::SetReportFolder(m_folder.filePath(QStringLiteral("Reports")));
    // Hints answered once and for all.
    XSettings::SetValue(WidgetSettingsPath(QStringLiteral("ReportDialogGeometry")) + QStringLiteral("showHint"), false);
}

void TestReportMenu::cleanupTestCase()
{
    // The folder setting is static and would otherwise go on naming a directory that is removed
    // together with m_folder.
    ReportCreator::SetReportFolder(QString());
    // Taken down in the reverse order of initTestCase: the user points to the client, and the
    // client talks to the server.
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.Stop();
}

void TestReportMenu::init()
{
    m_fixture = std::make_unique<Fixture>();
    m_fixture->state.fromService = true;
    // The sink keeps a plain pointer into the fixture's state, so it is valid just as long as this
    // fixture. That is why cleanup() takes the sink away before it destroys the fixture.
    ReportCreator::SetTemporaryFileSink([state = &m_fixture->state](const QString& path) { state->AddTemporaryFile(path); });
    // A ticked collection of three wells, which gives the groundwater command something to report
    // on. updateActions() removes it again to start from empty folders.
    new WellCollectionItem(m_fixture->wellsFolder, "Demo wells", true, {{1, true, false}, {2, true, false}, {3, true, false}});
    m_window = std::make_unique<QMainWindow>();
    m_menu = std::make_unique<ReportMenu>(m_window.get());
}

void TestReportMenu::cleanup()
{
    // Drops a handler still waiting for a dialog that never came, so that it cannot act on a
    // dialog of the next test.
    qmxtest::DisarmWhenShown();
    // The menu goes before the window it was built on, since the window owns the actions and the
    // menu bar.
    m_menu.reset();
    m_window.reset();
    ReportCreator::SetTemporaryFileSink(nullptr);
    m_fixture.reset();
}

void TestReportMenu::Order(const QString& format, int delivery, const QString& recipients)
{
    // Armed before the command is triggered, because the dialog may hold up trigger() until it
    // closes. The arguments are captured by value, so they stay valid whenever the handler runs.
    qmxtest::WhenShown<GWReportDialog>([=](GWReportDialog* dialog) {
        const QList<QListWidgetItem*> found =
            dialog->ReportListWidget->findItems(QStringLiteral("Well summary"), Qt::MatchExactly);
        if (!found.isEmpty())
            dialog->ReportListWidget->setCurrentItem(found.first());
        // The format is chosen by the text shown. An unknown text gives -1 from findText and
        // leaves the box without a choice.
        dialog->cbOutputFormat->setCurrentIndex(dialog->cbOutputFormat->findText(format));
        // An index into the delivery box: the tests use 0 for a report that is downloaded and 1
        // for one sent by e-mail.
        dialog->cbDeliveryMethod->setCurrentIndex(delivery);
        dialog->leRecipients->setText(recipients);
        dialog->buttonOk->click();
    });
    // Fetched first, since UpdateActions() goes by the list already there and does not fetch one.
    m_fixture->state.FetchReports();
    m_menu->UpdateActions();
    // A failure here returns from Order() only; the calling test runs on and fails later at its
    // own waits.
    QVERIFY(m_menu->groundwaterAction->isEnabled());
    m_menu->groundwaterAction->trigger();
}

void TestReportMenu::WaitForDownload(QString* path)
{
    // The QTRY macros contain a plain return, so this function has to be void and hands the path
    // back through the pointer. On a time-out the caller's path stays empty.
    QTRY_VERIFY_WITH_TIMEOUT(!m_fixture->state.temporaryFiles.isEmpty(), 60000);
    *path = m_fixture->state.temporaryFiles.first();
}

void TestReportMenu::menuAndActions()
{
    // The menu puts itself at the end of the window's menu bar.
    QCOMPARE(m_window->menuBar()->actions().last()->text(), QStringLiteral("&Report"));
    QCOMPARE(m_menu->reportMenu->actions(), (QList<QAction*>{m_menu->groundwaterAction, m_menu->surfaceWaterAction}));
    QCOMPARE(m_menu->groundwaterAction->text(), QStringLiteral("&Groundwater..."));
    QCOMPARE(m_menu->groundwaterAction->toolTip(), QStringLiteral("Create reports related to groundwater"));
    QCOMPARE(m_menu->surfaceWaterAction->text(), QStringLiteral("&Surface Water..."));
    QCOMPARE(m_menu->surfaceWaterAction->toolTip(), QStringLiteral("Create reports related to surface water"));
    // The actions belong to the window, while the menu object itself has no parent, as checked
    // below. So m_menu is its only owner and nothing deletes it twice.
    QCOMPARE(m_menu->groundwaterAction->parent(), m_window.get());
    // A missing icon is accepted only when the image is not among the resources built into this
    // test.
    QVERIFY(!m_menu->groundwaterAction->icon().isNull() || !QFile::exists(QStringLiteral(":/images/well.png")));
    QVERIFY(m_menu->parent() == nullptr);
}

void TestReportMenu::updateActions_data()
{
    QTest::addColumn<int>("wells");    // 0 none, 1 unticked, 2 ticked
    QTest::addColumn<bool>("stations");
    QTest::addColumn<int>("project");
    QTest::addColumn<bool>("emptied");
    QTest::addColumn<bool>("groundwater");
    QTest::addColumn<bool>("surfaceWater");
    QTest::newRow("no collection") << 0 << false << 1 << false << false << false;
    // An unticked collection is enough to enable the command; it only has to exist.
    QTest::newRow("one unticked well collection") << 1 << false << 1 << false << true << false;
    QTest::newRow("both kinds") << 2 << true << 1 << false << true << true;
    // The same collections as in the row above, so the project's list of reports alone makes the
    // difference.
    QTest::newRow("a project without surface-water reports") << 2 << true << 2 << false << true << false;
    // Emptied after the fetch: the reports are still on the list, yet both commands go off,
    // because the folders are looked at again on each update.
    QTest::newRow("after the folders are emptied") << 2 << true << 1 << true << false << false;
}

void TestReportMenu::updateActions()
{
    QFETCH(int, wells);
    QFETCH(bool, stations);
    QFETCH(int, project);
    QFETCH(bool, emptied);
    QFETCH(bool, groundwater);
    QFETCH(bool, surfaceWater);
    Fixture& f = *m_fixture;
    // Takes out the collection added by init(), or the "no collection" row would start with one.
    f.wellsFolder->DeleteAllChildren();
    if (wells > 0)
        new WellCollectionItem(f.wellsFolder, "W", wells == 2, {{1, true, false}});
    if (stations)
        new StationCollectionItem(f.stationsFolder, "S", true, {{1, true, false}});
    {
        // The block ends this object right after the fetch, so the project of the row applies to
        // the fetch alone and UpdateActions() runs without it.
        qmxtest::Retrievers ofProject([project](RetrieverContext& context) { context.projectID = project; });
        QVERIFY(f.state.FetchReports());
    }
    if (emptied) {
        f.wellsFolder->DeleteAllChildren();
        f.stationsFolder->DeleteAllChildren();
    }
    const int fetches = f.state.fetches;
    m_menu->UpdateActions();
    QCOMPARE(m_menu->groundwaterAction->isEnabled(), groundwater);
    QCOMPARE(m_menu->surfaceWaterAction->isEnabled(), surfaceWater);
    QCOMPARE(f.state.fetches, fetches); // counts the list as it is
}

void TestReportMenu::orderByMail()
{
    // Typed with a semicolon, while the log line and the service's record both hold the addresses
    // joined by a comma.
    Order(QStringLiteral("Excel"), 1, QStringLiteral("dana.whitfield@quillmere.example;ops@quillmere.example"));
    QCOMPARE(m_fixture->state.runTimeLog,
             QStringList{"ReportMenu::reportGW: Well summary EXCEL dana.whitfield@quillmere.example,ops@quillmere.example"});
    // No event comes back; the thread is released once it has finished.
    QTRY_VERIFY_WITH_TIMEOUT(m_menu->findChildren<ReportCreator*>().isEmpty(), 60000);
    // Read straight from the service's database file, and only after the thread has gone, when the
    // order has been dealt with. The newest row is taken, so earlier orders in the table do not
    // matter.
    const QList<QVariantList> rows = qmxtest::SqliteFile(m_server.DatabasePath())
                                         .Rows(QStringLiteral("SELECT Format, Recipients FROM ReportEmail "
                                                              "ORDER BY ReportEmailID DESC LIMIT 1"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0].toString(), QStringLiteral("EXCEL"));
    QCOMPARE(rows[0][1].toString(), QStringLiteral("dana.whitfield@quillmere.example,ops@quillmere.example"));
    // A report sent by e-mail is not downloaded, so no temporary file is announced.
    QVERIFY(m_fixture->state.temporaryFiles.isEmpty());
}

void TestReportMenu::saveEachFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QByteArray>("magic");
    // A missing suffix is added in small letters and the rest of the name keeps its case: "Levels
    // REPORT" becomes "Levels REPORT.pdf".
    QTest::newRow("PDF, capitals and no suffix") << "PDF" << "Levels REPORT" << "Levels REPORT.pdf"
                                                 << "PDF Files (*.pdf)" << QByteArray("%PDF");
    // The suffix is recognised whatever its case, so "levels.PDF" does not become
    // "levels.PDF.pdf".
    QTest::newRow("PDF with its suffix") << "PDF" << "levels.PDF" << "levels.PDF" << "PDF Files (*.pdf)"
                                         << QByteArray("%PDF");
    // An .xlsx file is a ZIP archive, and those begin with "PK".
    QTest::newRow("Excel") << "Excel" << "Book" << "Book.xlsx" << "Excel Files (*.xlsx)" << QByteArray("PK");
    // The Word report is RTF text under a .doc name, hence the RTF opening.
    QTest::newRow("Word") << "Word" << "Memo" << "Memo.doc" << "Word Files (*.doc)" << QByteArray("{\\rtf1");
    QTest::newRow("CSV") << "CSV (Comma delimited)" << "Table" << "Table.csv" << "Comma Delimited Files (*.csv)"
                         << QByteArray("Well summary");
    QTest::newRow("web archive") << "MHTML (web archive)" << "Page" << "Page.mhtml" << "Web Archive Files (*.mhtml)"
                                 << QByteArray("MIME-Version: 1.0");
}

void TestReportMenu::saveEachFormat()
{
    QFETCH(QString, format);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QFETCH(QString, filter);
    QFETCH(QByteArray, magic);
    // A new folder for each row, so the saved file cannot be one left by an earlier row.
    QTemporaryDir target;
    // Stands in for the save dialog: the state returns this path as the user's choice.
    m_fixture->state.saveAnswer = target.filePath(typed);
    Answerer answer;
    answer.button = QStringLiteral("&Save");
    Order(format, 0);
    // The log has the dialog's format text in capitals, for instance "CSV (COMMA DELIMITED)". The
    // blank at the end stays because the recipients after it are empty.
    QCOMPARE(m_fixture->state.runTimeLog, QStringList{QStringLiteral("ReportMenu::reportGW: Well summary %1 ").arg(format.toUpper())});
    QTRY_COMPARE_WITH_TIMEOUT(answer.questions.size(), 1, 60000);
    QCOMPARE(answer.questions.first(), QStringLiteral("The report \"Well summary\" has been created.\nDo you like to "
                                                      "open or save the report file?"));
    // Waited for, since the click on Save is still queued when the question is recorded.
    QTRY_VERIFY(QFile::exists(target.filePath(saved)));
    QCOMPARE(m_fixture->state.saveFilters, QStringList{QStringLiteral("Save Report File|") + filter});
    QFile file(target.filePath(saved));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY2(file.read(4096).startsWith(magic), qPrintable(saved));
    // The download is gone, and off the list of files deleted at the end.
    QTRY_VERIFY(m_fixture->state.temporaryFiles.isEmpty());
    // The list and the folder are checked separately: a path could leave the list while its file
    // stayed on the disk.
    QVERIFY(QDir(m_folder.filePath(QStringLiteral("Reports"))).entryList(QDir::Files).isEmpty());
    QTRY_VERIFY(m_menu->findChildren<ReportCreator*>().isEmpty());
}

void TestReportMenu::twoReportsInARow()
{
    Answerer answer;
    answer.button = QStringLiteral("&Cancel");
    QList<ReportCreator*> threads;
    Order(QStringLiteral("PDF"), 0);
    threads << m_menu->findChildren<ReportCreator*>();
    // Ordered without waiting for the first, so both reports can be under way together, each on a
    // ReportCreator of its own below the menu.
    Order(QStringLiteral("CSV (Comma delimited)"), 0);
    for (ReportCreator* c : m_menu->findChildren<ReportCreator*>())
        if (!threads.contains(c))
            threads << c;
    // Each report asks its own question; the Answerer takes one box per tick, so two open at once
    // are both answered.
    QTRY_COMPARE_WITH_TIMEOUT(answer.questions.size(), 2, 60000);
    QCOMPARE(m_fixture->state.runTimeLog.size(), 2);
    QTRY_VERIFY(m_menu->findChildren<ReportCreator*>().isEmpty());
    QTRY_VERIFY(m_fixture->state.temporaryFiles.isEmpty());
    QVERIFY(QDir(m_folder.filePath(QStringLiteral("Reports"))).entryList(QDir::Files).isEmpty());
}

void TestReportMenu::openHandsTheFileToTheDesktop()
{
    DesktopRecorder desktop;
    // From here on every file URL opened through QDesktopServices goes to the recorder and no real
    // viewer starts.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    Answerer answer;
    answer.button = QStringLiteral("&Open");
    Order(QStringLiteral("PDF"), 0);
    QString path;
    WaitForDownload(&path);
    QTRY_COMPARE_WITH_TIMEOUT(answer.questions.size(), 1, 60000);
    // The menu opens the file through the state, and the fixture's state only records the URL. The
    // desktop recorder has nothing yet.
    QTRY_COMPARE(m_fixture->state.opened.size(), 1);
    QCOMPARE(m_fixture->state.opened.first(), QUrl::fromLocalFile(path));
    QCOMPARE(m_fixture->state.opened.first().toString(), QStringLiteral("file://") + path);
    // It stays until the program ends.
    QVERIFY(QFile::exists(path));
    QCOMPARE(m_fixture->state.temporaryFiles, QStringList{path});
    // Through the desktop services of the default state.
    XReportsState::Current().XSiteCollectionState::OpenUrl(QUrl::fromLocalFile(path));
    // Exactly one URL, that of the direct call above; the menu's own opening did not reach the
    // desktop a second time.
    QCOMPARE(desktop.urls, QList<QUrl>{QUrl::fromLocalFile(path)});
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // The report folder is shared by all tests, and others check that it is empty.
    QFile::remove(path);
}

void TestReportMenu::cancelDeletesTheDownload()
{
    Answerer answer;
    answer.button = QStringLiteral("&Cancel");
    Order(QStringLiteral("PDF"), 0);
    QTRY_COMPARE_WITH_TIMEOUT(answer.questions.size(), 1, 60000);
    QTRY_VERIFY(m_fixture->state.temporaryFiles.isEmpty());
    QVERIFY(QDir(m_folder.filePath(QStringLiteral("Reports"))).entryList(QDir::Files).isEmpty());
    // No filter was recorded, so Cancel never got as far as asking for a file name.
    QVERIFY(m_fixture->state.saveFilters.isEmpty());
}

void TestReportMenu::cancelledSaveKeepsTheDownload()
{
    // An empty answer is what a cancelled save dialog gives.
    m_fixture->state.saveAnswer.clear();
    Answerer answer;
    answer.button = QStringLiteral("&Save");
    Order(QStringLiteral("PDF"), 0);
    QString path;
    WaitForDownload(&path);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->state.saveFilters.size(), 1, 60000);
    // Lets events already queued run, so that a deletion set off by the cancelled save would show
    // in the checks below.
    QCoreApplication::processEvents();
    QVERIFY(QFile::exists(path));
    QCOMPARE(m_fixture->state.temporaryFiles, QStringList{path});
    QFile::remove(path);
}

void TestReportMenu::failedCopyKeepsTheDownload()
{
    qmxtest::MessageCapture messages;
    // The folder does not exist, so the copy fails even though the name itself is acceptable.
    m_fixture->state.saveAnswer = m_folder.filePath(QStringLiteral("no-such-folder/report"));
    Answerer answer;
    answer.button = QStringLiteral("&Save");
    Order(QStringLiteral("PDF"), 0);
    QString path;
    WaitForDownload(&path);
    QTRY_COMPARE_WITH_TIMEOUT(messages.Messages().size(), 1, 60000);
    QVERIFY2(messages.Messages().first().text.startsWith(QStringLiteral("The report could not be saved as")),
             qPrintable(messages.Messages().first().text));
    // The message names the full target with the suffix already added: "report" was typed,
    // "report.pdf" was tried.
    QVERIFY(messages.Messages().first().text.contains(QStringLiteral("no-such-folder/report.pdf")));
    QVERIFY(QFile::exists(path));
    QCOMPARE(m_fixture->state.temporaryFiles, QStringList{path});
    QFile::remove(path);
}

void TestReportMenu::failureIsTold()
{
    qmxtest::MessageCapture messages;
    // Posted straight to the menu, so the failure branch is tested without a service or a thread.
    // The event queue takes ownership of the event. The last argument, false, marks the report as
    // failed, and the apostrophe in the name has to reach the text unchanged.
    QCoreApplication::postEvent(m_menu.get(),
                                new ReportCreatedEvent(QStringLiteral("Owner's report"), QString(), QString(), false));
    // Another type of event is not the menu's.
    QCoreApplication::postEvent(m_menu.get(), new QEvent(QEvent::Type(QEvent::User + 7)));
    QTRY_COMPARE(messages.Messages().size(), 1);
    QCOMPARE(messages.Messages().first().text, QStringLiteral("Failed to create the report \"Owner's report\""));
    QCOMPARE(messages.Messages().first().title, QStringLiteral("Quillmere Explorer"));
    QCOMPARE(messages.Messages().first().kind, XMessageSink::Warning);
}

void TestReportMenu::serviceGoneWhileBuilding_data()
{
    QTest::addColumn<bool>("silent");
    // With nothing listening, connecting fails; with a silent server only the time-out ends the
    // wait.
    QTest::newRow("nothing listens") << false;
    QTest::newRow("a server that never answers") << true;
}

void TestReportMenu::serviceGoneWhileBuilding()
{
    QFETCH(bool, silent);
    // Milliseconds. Three tries of 3000 make 9000, which fits into the 4 * 3000 = 12000 allowed
    // for the message below.
    const qint64 bound = 3000;
    qmxtest::UnreachableService unreachable(silent, bound);
    // The client's own time-out for a reply, as a user may set it; the
    // report's thread takes it with its client.
    const QString receive = QStringLiteral("Service/ReceiveTimeout");
    const QVariant previousReceive = XSettings::Value(receive);
    XSettings::SetValue(receive, bound);
    // Puts the setting back in its destructor, because a failing QVERIFY leaves the function early
    // and would otherwise leave the short time-out to later tests.
    struct PutBack
    {
        QString key;
        QVariant value;
        ~PutBack() { XSettings::SetValue(key, value); }
    } putBack{receive, previousReceive};
    QVERIFY(unreachable.Ready());
    // Declared before outage, which points to it: locals are destroyed in reverse order, so the
    // user goes first on an early return too.
    DataServiceClient gone(unreachable.Url());
    std::unique_ptr<qmxtest::ServiceUser> outage;
    qmxtest::MessageCapture messages;
    // The list came from the service; the service goes before Create Report.
    qmxtest::WhenShown<GWReportDialog>([&](GWReportDialog* dialog) {
        dialog->ReportListWidget->setCurrentRow(0);
        // Made only once the dialog is up, so the list was fetched from the working service and
        // just the order itself meets the dead one.
        outage = std::make_unique<qmxtest::ServiceUser>(&gone, kDemoUserID);
        dialog->buttonOk->click();
    });
    m_fixture->state.FetchReports();
    m_menu->UpdateActions();
    QElapsedTimer clock;
    clock.start();
    m_menu->groundwaterAction->trigger();
    // The command returns at once: the report is built on its thread.
    QVERIFY2(clock.elapsed() < bound, qPrintable(QString::number(clock.elapsed())));
    // Proves that the dialog came up and the handler ran; otherwise the report would have been
    // ordered from the live service or not at all.
    QVERIFY(outage);
    QVERIFY(messages.Messages().isEmpty());
    // The user is told within the client's bound (three tries of it at most).
    QTRY_COMPARE_WITH_TIMEOUT(messages.Messages().size(), 1, int(4 * bound));
    QVERIFY2(messages.Messages().first().text.startsWith(QStringLiteral("Failed to create the report")),
             qPrintable(messages.Messages().first().text));
    // The thread has to be finished before the client and the unreachable service of this function
    // go away.
    QTRY_VERIFY(m_menu->findChildren<ReportCreator*>().isEmpty());
    outage.reset();
}

QMX_TEST_MAIN(TestReportMenu)
#include "tst_reportmenu.moc"
