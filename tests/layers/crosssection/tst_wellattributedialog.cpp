// The well attribute dialog against the local data service: what it shows
// for the stored values, the statement each edit sends and what the service
// and the well record then hold, the rights the service checks, an update
// that changes no row and a stopped service, and a reloaded collection
// showing what the dialog wrote.
#include "layers/crosssection/wellattributedialog.h"
#include "layers/crosssection/xcrosssectionstate.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "data/xmessagesink.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/welldata.h"
#include "service/xutility_service.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <sqlite3.h>

namespace {

// Sends the dialog's statements to the service and keeps their texts.
class RecordingState : public XCrossSectionState
{
public:
    // Installing hands back the state that was there, and the destructor puts it back. Keep the
    // object in scope for as long as the dialog may send, and nest several of them strictly.
    RecordingState() : m_previous(XCrossSectionState::Install(this)) {}
    ~RecordingState() override { XCrossSectionState::Install(m_previous); }
    int ExecuteNonQuery(const QString& sql) const override
    {
        // Kept before it is sent, so a statement the service refuses is counted too. The service's
        // row count goes back to the dialog unchanged.
        sent << sql;
        return XUtility::ExecuteNonQuery(sql);
    }
    // mutable because the overridden method is const.
    mutable QStringList sent;

private:
    XCrossSectionState* m_previous;
};

constexpr int kDemo = 2;   // holds right 11
constexpr int kViewer = 3; // does not
constexpr int kAdmin = 1;  // given right 11 here; cannot see the hidden site
// Serves as site number and as well number alike: initTestCase() fills each %1 of its insert with
// it.
constexpr int kHiddenSite = 9100;

} // namespace

// The cases share one service and its database, so each uses site numbers of its own and does not
// meet values another case wrote. The record in memory and the database row are checked
// separately, since the dialog has to keep both in step.
class TestWellAttributeDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void opensWithTheStoredValues_data();
    void opensWithTheStoredValues();
    void sendsOnlyWhatChanged_data();
    void sendsOnlyWhatChanged();
    void serviceRefuses_data();
    void serviceRefuses();
    void stoppedServiceLeavesTheRecord();
    void cancelWritesNothing();
    void reloadedCollectionShowsTheWrittenValues();

private:
    bool Sql(const QString& sql);
    QString Stored(int site);
    WellData Well(int site) const;
    // Opens the dialog, lets edit change it, presses OK; the dialog's result
    // (-1: still open after OK) and the message shown, if any.
    int RunAndOk(WellData& well, const std::function<void(WellAttributeDialog&)>& edit, QString* message);

    // Declared in the order they depend on each other: the client needs the server's endpoint, and
    // the user holds a pointer to the client.
    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    XMessageSink::Handler m_previousSink;
    QStringList m_messages;
};

// Writes straight to the database file, past the service and its rights checks, to set up what a
// test finds there. The text may hold several statements separated by semicolons, as
// initTestCase() uses.
bool TestWellAttributeDialog::Sql(const QString& sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(m_server->DatabasePath().toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    // The service has the same file open, so wait up to a minute for its lock instead of failing
    // at once.
    sqlite3_busy_timeout(db, 60000);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (error)
        qWarning("%s", error);
    // SQLite allocated the message, so SQLite must free it. With no error it is null, which
    // sqlite3_free accepts.
    sqlite3_free(error);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

// "bedrock|elevation" as the database holds them ("" for NULL).
QString TestWellAttributeDialog::Stored(int site)
{
    sqlite3* db = nullptr;
    // Stays the result when the site has no row. A site that does not exist thus compares equal
    // before and after a refused update.
    QString value = QStringLiteral("(no row)");
    // Opened for reading only, so looking at a row cannot change what the test checks.
    if (sqlite3_open_v2(m_server->DatabasePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 60000);
        sqlite3_stmt* st = nullptr;
        // Seventeen significant digits are enough to tell any two doubles apart, so the query
        // itself rounds nothing away.
        if (sqlite3_prepare_v2(db,
                               "SELECT ifnull(BedrockEncountered, ''), ifnull(printf('%.17g', BOAElevation), '') "
                               "FROM WellSite WHERE WellSiteID = ?1",
                               -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_int(st, 1, site);
            // Both texts are copied into QStrings here, because SQLite's pointers end with the
            // statement.
            if (sqlite3_step(st) == SQLITE_ROW)
                value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + '|'
                        + QString::number(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)))
                                              .toDouble(),
                                          'g', 17);
        }
        sqlite3_finalize(st);
    }
    // Also reached when the open failed, since SQLite hands out a handle to close even then.
    sqlite3_close(db);
    return value;
}

// A record that need not agree with the database: bedrock 1 and elevation -50 whatever the row
// holds. That way a test can tell a value the dialog wrote into the record from one it merely
// loaded. Site 6001 is named XS-1.
WellData TestWellAttributeDialog::Well(int site) const
{
    WellData w;
    w.WellID = site;
    w.WellSiteID = site;
    w.Name = QStringLiteral("XS-%1").arg(site - 6000);
    w.BedrockEncountered = 1;
    w.BaseOfAquiferElevation = -50;
    return w;
}

void TestWellAttributeDialog::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    m_server = std::make_unique<qmxtest::DataService>();
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    // The admin may edit well attributes but not see a restricted site of
    // another organisation and zone.
    QVERIFY(Sql(QStringLiteral("INSERT INTO UserInRole (UserID, UserRoleID) VALUES (1, 11);"
                               "INSERT INTO WellSite (WellSiteID, OwnerOrganizationID, AccessModeID, ManagementZoneID, "
                               "BedrockEncountered, BOAElevation) VALUES (%1, 99, 3, 99, 1, -75);"
                               "INSERT INTO Well (WellID, WellName, WellSiteID, AccessModeID) VALUES (%1, 'Hidden', %1, 3);")
                    .arg(kHiddenSite)));
    // The client needs the endpoint of a started server, so this comes after Start().
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), kDemo);
}

void TestWellAttributeDialog::cleanupTestCase()
{
    // Released in reverse order of use: the user refers to the client and the client to the
    // server. A reset of an empty pointer does nothing, so this also works when the set-up stopped
    // early.
    m_user.reset();
    m_client.reset();
    m_server.reset();
}

void TestWellAttributeDialog::init()
{
    m_messages.clear();
    // Messages are collected, so a refused update can be checked by its text and no message box
    // waits for a click.
    m_previousSink = XMessageSink::SetHandler(
        [this](XMessageSink::Kind, const QString&, const QString& text) { m_messages << text; });
    // serviceRefuses() switches users on the shared object, so each case starts as the demo user
    // again. The pointer is empty if the set-up did not finish.
    if (m_user)
        m_user->SetUser(kDemo);
}

void TestWellAttributeDialog::cleanup()
{
    // The handler captures this test object, so it must not stay installed beyond the case.
    XMessageSink::SetHandler(m_previousSink);
    qmxtest::DisarmWhenShown();
}

int TestWellAttributeDialog::RunAndOk(WellData& well, const std::function<void(WellAttributeDialog&)>& edit,
                                      QString* message)
{
    WellAttributeDialog dialog(nullptr, well);
    // Shown before the click, because the result below depends on whether OK closed the dialog.
    dialog.show();
    edit(dialog);
    QTest::mouseClick(dialog.pbOK, Qt::LeftButton);
    // value(0) gives an empty string when no message came. Only the first message is handed back.
    if (message)
        *message = m_messages.value(0);
    // Read here because the dialog ends with this function. Accepted is 1 and Rejected 0, so -1
    // cannot be mistaken for either.
    return dialog.isVisible() ? -1 : dialog.result();
}

void TestWellAttributeDialog::opensWithTheStoredValues_data()
{
    QTest::addColumn<QString>("stored"); // the site's values as SQL
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("elevation");
    QTest::newRow("yes, 123.4567") << "2, 123.4567" << 2 << "123.457";
    QTest::newRow("no, a missing number") << "0, -999999" << 0 << "n/a";
    QTest::newRow("unknown, none") << "1, NULL" << 1 << "n/a";
    QTest::newRow("not recorded") << "NULL, -12.5" << 0 << "-12.5";
    QTest::newRow("a value no item names") << "7, 1234567.89" << -1 << "1.23457e+06";
}

void TestWellAttributeDialog::opensWithTheStoredValues()
{
    QFETCH(QString, stored);
    const int site = 6001;
    // The pair fills both columns in one assignment. It has to be written before the dialog is
    // made, since the dialog loads the values in its constructor.
    QVERIFY(Sql(QStringLiteral("UPDATE WellSite SET (BedrockEncountered, BOAElevation) = (%1) WHERE WellSiteID = %2")
                    .arg(stored)
                    .arg(site)));
    RecordingState state;
    WellData well = Well(site);
    WellAttributeDialog dialog(nullptr, well);
    QCOMPARE(dialog.WellText->text(), QStringLiteral("Well ID = 6001; Well Name = XS-1"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Well Attributes"));
    QTEST(dialog.cbBedrock->currentIndex(), "item");
    QTEST(dialog.leAttribute1->text(), "elevation");
    // Nothing edited: OK sends nothing and closes.
    dialog.show();
    // The shown 123.457 is not the stored 123.4567, yet nothing may be sent: only an edit counts
    // as a change, not the rounding of the display.
    QTest::mouseClick(dialog.pbOK, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(state.sent, QStringList());
    // The record keeps its own 1 even where the row holds 2 or 7, because loading does not write
    // to it.
    QCOMPARE(well.BedrockEncountered, 1);
}

// For bedrock -2 means leave it, as -1 is already the combo box's index for no item. The record
// columns start from Well()'s 1 and -50, so a value that was not sent must show those and not the
// row's.
void TestWellAttributeDialog::sendsOnlyWhatChanged_data()
{
    QTest::addColumn<int>("site");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("bedrock"); // the item picked; -2 leaves it
    QTest::addColumn<QString>("typed"); // empty leaves the text
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("after"); // the site's row afterwards
    QTest::addColumn<int>("recordBedrock");
    QTest::addColumn<double>("recordElevation");
    QTest::newRow("bedrock only") << 6002 << "1, -20" << 2 << "" << "Update Wellsite set BedrockEncountered = 2 where WellsiteID = 6002"
                                  << "2|-20" << 2 << -50.0;
    // The statement carries all the typed digits, not the six the dialog shows on opening.
    QTest::newRow("elevation, full precision")
        << 6003 << "0, -20" << -2 << "1234.5678" << "Update Wellsite set BOAElevation = 1234.5678 where WellsiteID = 6003"
        << "0|1234.5678" << 1 << 1234.5678;
    // The number goes out as 2.5e+06, which SQL reads as the same 2500000.
    QTest::newRow("elevation with an exponent")
        << 6004 << "0, -20" << -2 << "2500000" << "Update Wellsite set BOAElevation = 2.5e+06 where WellsiteID = 6004"
        << "0|2500000" << 1 << 2500000.0;
    QTest::newRow("both")
        << 6005 << "0, NULL" << 1 << "-310.25"
        << "Update Wellsite set BedrockEncountered = 1, BOAElevation = -310.25 where WellsiteID = 6005" << "1|-310.25" << 1
        << -310.25;
    // Typing n/a clears the number: -999999, the mark for a missing one, goes to both the row and
    // the record.
    QTest::newRow("number cleared") << 6006 << "2, 44" << -2 << "n/a"
                                    << "Update Wellsite set BOAElevation = -999999 where WellsiteID = 6006"
                                    << "2|-999999" << 1 << -999999.0;
    // Bedrock 7 matches no item, and as long as none is picked it is left out of the statement, so
    // the row keeps its 7.
    QTest::newRow("unnamed value kept, elevation sent")
        << 6007 << "7, 10" << -2 << "11" << "Update Wellsite set BOAElevation = 11 where WellsiteID = 6007" << "7|11" << 1
        << 11.0;
    QTest::newRow("unnamed value replaced by a pick")
        << 6008 << "7, 10" << 0 << "" << "Update Wellsite set BedrockEncountered = 0 where WellsiteID = 6008" << "0|10" << 0
        << -50.0;
}

void TestWellAttributeDialog::sendsOnlyWhatChanged()
{
    QFETCH(int, site);
    QFETCH(QString, stored);
    QFETCH(int, bedrock);
    QFETCH(QString, typed);
    QVERIFY(Sql(QStringLiteral("UPDATE WellSite SET (BedrockEncountered, BOAElevation) = (%1) WHERE WellSiteID = %2")
                    .arg(stored)
                    .arg(site)));
    RecordingState state;
    WellData well = Well(site);
    QString message;
    const int result = RunAndOk(well,
                                [&](WellAttributeDialog& d) {
                                    if (bedrock != -2)
                                        d.cbBedrock->setCurrentIndex(bedrock);
                                    if (!typed.isEmpty())
                                        d.leAttribute1->setText(typed);
                                },
                                &message);
    // Checked before the result, so a refused update fails with its message in the output.
    QCOMPARE(message, QString());
    QCOMPARE(result, int(QDialog::Accepted));
    // Both fields travel in a single statement, so one cannot be stored without the other.
    QCOMPARE(state.sent.size(), 1);
    QTEST(state.sent.first(), "statement");
    QTEST(Stored(site), "after");
    QTEST(well.BedrockEncountered, "recordBedrock");
    QTEST(well.BaseOfAquiferElevation, "recordElevation");
}

// Three different grounds for refusal which look the same to the dialog: no right to edit, a site
// hidden from the user, and no such row.
void TestWellAttributeDialog::serviceRefuses_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<int>("site");
    QTest::newRow("no right 11") << kViewer << 6010;
    QTest::newRow("a site the user cannot see") << kAdmin << kHiddenSite;
    QTest::newRow("a site that does not exist") << kDemo << 999999;
}

void TestWellAttributeDialog::serviceRefuses()
{
    QFETCH(int, user);
    QFETCH(int, site);
    // Set before the dialog is made, since loading and updating both go out under this user.
    m_user->SetUser(user);
    const QString before = Stored(site);
    RecordingState state;
    WellData well = Well(site);
    QString message;
    const int result = RunAndOk(well, [](WellAttributeDialog& d) {
        d.cbBedrock->setCurrentIndex(2);
        d.leAttribute1->setText("-123");
    }, &message);
    // Said so, still open with what the user typed, nothing changed.
    QCOMPARE(result, -1);
    QCOMPARE(message, WellAttributeDialog::UpdateFailedText());
    // The statement did go out, so the refusal comes from the service and not from a check in the
    // dialog.
    QCOMPARE(state.sent.size(), 1);
    QCOMPARE(Stored(site), before);
    // The record must change only after the service has confirmed the update, otherwise it would
    // differ from the row.
    QCOMPARE(well.BedrockEncountered, 1);
    QCOMPARE(well.BaseOfAquiferElevation, -50.0);
}

void TestWellAttributeDialog::stoppedServiceLeavesTheRecord()
{
    // A service of its own, stopped after the dialog has loaded.
    qmxtest::DataService server;
    // Stopping the shared service would break the cases that follow, so this one gets its own.
    QVERIFY2(server.Start(), qPrintable(server.Output()));
    DataServiceClient client(server.Endpoint());
    qmxtest::ServiceUser user(&client, kDemo);
    RecordingState state;
    WellData well = Well(6011);
    WellAttributeDialog dialog(nullptr, well);
    const QString loaded = dialog.leAttribute1->text();
    QVERIFY(loaded != QStringLiteral("n/a") || dialog.cbBedrock->currentIndex() == 0);
    // Stopped only now, so that the load has succeeded and only the update can fail.
    server.Stop();
    dialog.show();
    dialog.leAttribute1->setText("77");
    QTest::mouseClick(dialog.pbOK, Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    // Exactly one message, even though the failure is a lost connection and not a refusal.
    QCOMPARE(m_messages, QStringList{WellAttributeDialog::UpdateFailedText()});
    QCOMPARE(well.BaseOfAquiferElevation, -50.0);
}

void TestWellAttributeDialog::cancelWritesNothing()
{
    const QString before = Stored(6012);
    RecordingState state;
    WellData well = Well(6012);
    WellAttributeDialog dialog(nullptr, well);
    dialog.show();
    // Both fields are edited, so a dialog that saved on closing would show up in the statements,
    // the row or the record.
    dialog.cbBedrock->setCurrentIndex(2);
    dialog.leAttribute1->setText("999");
    QTest::mouseClick(dialog.pbCancel, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(state.sent, QStringList());
    QCOMPARE(Stored(6012), before);
    QCOMPARE(well.BedrockEncountered, 1);
}

void TestWellAttributeDialog::reloadedCollectionShowsTheWrittenValues()
{
    qmxtest::Retrievers retrievers;
    RecordingState state;
    ZStationData data;
    QVERIFY(data.LoadStationData({QStringLiteral("6013")}));
    // A reference into the collection, so the dialog edits the collection's own record and not a
    // copy.
    WellData& well = data.wellDataMap[QStringLiteral("6013")];
    QCOMPARE(RunAndOk(well, [](WellAttributeDialog& d) {
        // Picks an item other than the loaded one, whatever the demo data holds, so bedrock is
        // part of the update in any case: 2 becomes 0, anything else becomes 2.
        d.cbBedrock->setCurrentIndex(d.cbBedrock->currentIndex() == 2 ? 0 : 2);
        d.leAttribute1->setText("-456.125");
    }, nullptr), int(QDialog::Accepted));
    // Read from the record after OK. The second collection, loaded afresh, must agree with it.
    const int bedrock = well.BedrockEncountered;
    ZStationData reloaded;
    QVERIFY(reloaded.LoadStationData({QStringLiteral("6013")}));
    QCOMPARE(reloaded.wellDataMap.value("6013").BedrockEncountered, bedrock);
    QCOMPARE(reloaded.wellDataMap.value("6013").BaseOfAquiferElevation, -456.125);
}

QMX_TEST_MAIN(TestWellAttributeDialog)
#include "tst_wellattributedialog.moc"
