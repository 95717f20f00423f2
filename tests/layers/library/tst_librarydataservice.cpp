// The project library against the local data service: the demo's library
// listed, narrowed by each filter and capped by "Max. Records:", the date
// bounds against files added at midnight, Reset Filters, downloads opened
// through a recording desktop (one local path per name, entered once in the
// temporary files), a server name that would climb out of the library
// folder, a script that is saved and not opened, a restricted well's files
// refused to a user who may not see it, conditions the service refuses, and
// the dialog once the service has stopped.
#include "layers/library/librarydialog.h"
#include "layers/library/librarymodel.h"
#include "layers/library/xlibraryproxymodel.h"
#include "layers/library/xlibrarystate.h"
#include "layers/library/xreferencefileopener.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"

#include "charts/xtableview.h"
#include "data/xsettings.h"
#include "service/dataserviceclient.h"
#include "service/dbreferencefiletable.h"
#include "service/xservicecontext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#include <memory>

namespace {

// init() switches to this user before each test; the viewer appears only in
// restrictedWellFilesRefused().
constexpr int kDemoUser = 2;
constexpr int kViewerUser = 3;
constexpr int kRestrictedWell = 1;

// The desktop: what it was asked to open.
class RecordingState : public XLibraryState
{
public:
    // In order of opening. init() empties it, so a test compares only its own downloads.
    QList<QUrl> opened;
    // Answers true as if the desktop had taken the URL, though nothing is launched.
    bool OpenUrl(const QUrl& url) override
    {
        opened << url;
        return true;
    }
};

// The filters of a row of the filter table.
struct Typed
{
    QString type;     // the "File Type" entry's text, empty for "All"
    QString name;     // a ticked "File Name:" pattern, or nothing
    QString description;
    QString provider;
};

} // namespace

// One service, client and database serve all tests, and files added by a test stay in the database
// for the later ones. Expected totals are therefore counted afresh with Count() instead of being
// written down. Qt Test runs the slots in the order declared here, and init() before each of them
// and before each data row.
class TestLibraryDataService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void listsTheDemoLibrary();
    void filters_data();
    void filters();
    void maxRecords();
    void dateBounds_data();
    void dateBounds();
    void resetKeepsProviderAndDates();
    void serviceRefusesOtherConditions_data();
    void serviceRefusesOtherConditions();
    void downloadOpensTheFile();
    void serverNameStaysInTheLibraryFolder();
    void scriptIsSavedNotOpened();
    void restrictedWellFilesRefused();
    // Last: stops the service.
    void stoppedService();

private:
    // The project's files as the service's database lists them, narrowed
    // by the condition over rf.
    int Count(const QString& condition) const;
    // The first column of each row.
    QStringList Column(const QString& sql) const;
    // A file of the project's library added to the database and the files
    // folder; its id.
    int AddFile(const QString& name, const QString& stored, const QByteArray& content, const QString& created,
                const QString& description);
    QStringList ShownNames(LibraryDialog& dialog) const;
    void SetUser(int user);

    // Started in initTestCase() and stopped for good by stoppedService().
    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    // Built on the bare pointer of m_client, so it has to go before the client does.
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    std::unique_ptr<qmxtest::SqliteFile> m_db;
    std::unique_ptr<qmxtest::MessageCapture> m_messages;
    // Installed by address as the library's state, so it must stay in place until
    // cleanupTestCase() puts the former one back.
    RecordingState m_state;
    XLibraryState* m_previous = nullptr;
    // Raised before use: the first added file gets 900001. An id already present in ReferenceFile
    // would mix two files up in the joins.
    int m_nextId = 900000;
};

// Builds the fixture from the service outwards: the client needs the endpoint of the started
// service, the user needs the client, and the database path comes from the service too. When a
// check fails here, Qt Test runs none of the tests.
void TestLibraryDataService::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    m_server = std::make_unique<qmxtest::DataService>();
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), kDemoUser);
    m_retrievers = std::make_unique<qmxtest::Retrievers>();
    m_db = std::make_unique<qmxtest::SqliteFile>(m_server->DatabasePath());
    m_messages = std::make_unique<qmxtest::MessageCapture>();
    // The same project that Count() and AddFile() have written into their SQL; changing one means
    // changing all three.
    m_state.projectID = 1;
    // Id and name are both kept as text, in the order of the ids. The lists are filled before
    // Install(), so a dialog never meets a half-filled state.
    for (const QStringList& row : m_db->TextRows(QStringLiteral("SELECT FileTypeID, Name FROM ReferenceFileType "
                                                                "ORDER BY FileTypeID")))
        m_state.fileTypes.append({row.value(0), row.value(1)});
    // Keyed by the id, so the order of the rows does not matter here.
    for (const QStringList& row : m_db->TextRows(QStringLiteral("SELECT OrganizationID, Name FROM Organization")))
        m_state.organizations.insert(row.value(0), row.value(1));
    // Install() hands back the state it replaces, which is kept for cleanupTestCase().
    m_previous = XLibraryState::Install(&m_state);
}

// Takes the fixture down in the reverse order of its use: the user goes before the client it
// points to, and the client before the service it talks to.
void TestLibraryDataService::cleanupTestCase()
{
    // First of all, so that nothing can reach m_state through the library once this object is
    // gone.
    XLibraryState::Install(m_previous);
    m_messages.reset();
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.reset();
}

// Gives each test and each data row the same start: default settings, nothing opened, no messages,
// the demo user. The list of temporary files is not emptied here; a test that compares it whole
// clears it itself.
void TestLibraryDataService::init()
{
    // Otherwise values left by an earlier test, such as the "Probe" key, would carry over.
    QFile::remove(XSettings::FilePath());
    m_state.opened.clear();
    m_messages->Clear();
    // restrictedWellFilesRefused() leaves the viewer set.
    SetUser(kDemoUser);
}

void TestLibraryDataService::SetUser(int user)
{
    m_user->SetUser(user);
}

// Asks the database directly and not the service, so the expected number does not depend on the
// code under test. The condition is pasted behind "WHERE p.ProjectID = 1", so it is either empty,
// for the whole project, or starts with AND and names its columns through rf. Text that is no
// number counts as 0.
int TestLibraryDataService::Count(const QString& condition) const
{
    return m_db
        ->Text(QStringLiteral("SELECT count(*) FROM ReferenceFile AS rf JOIN ProjectReferenceFile AS p ON "
                              "p.ReferenceFileID = rf.ReferenceFileID WHERE p.ProjectID = 1 %1")
                   .arg(condition))
        .toInt();
}

QStringList TestLibraryDataService::Column(const QString& sql) const
{
    QStringList values;
    for (const QStringList& row : m_db->TextRows(sql))
        values << row.value(0);
    return values;
}

// Writes the content to the "notes" folder under the stored name, then enters the file and its
// link to project 1. The name shown to users and the name on disk are separate, which lets a test
// give a file a name that could not be stored. A failure returns 0, which QVERIFY takes as false.
int TestLibraryDataService::AddFile(const QString& name, const QString& stored, const QByteArray& content,
                                    const QString& created, const QString& description)
{
    const int id = ++m_nextId;
    // An existing file of that stored name is overwritten, so each caller needs a stored name of
    // its own.
    QFile file(m_server->FilesFolder() + QStringLiteral("/notes/") + stored);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    file.write(content);
    file.close();
    // O'Brien becomes O''Brien inside the SQL literal. Only the name is treated so; the other
    // texts have to come without single quotes.
    const QString quoted = QString(name).replace('\'', QStringLiteral("''"));
    // arg() fills the lowest marker left: the id takes every %1, the four texts take %2 to %5 in
    // one call, and the size takes %6. The description therefore stands before the date, unlike in
    // the parameter list.
    const bool ok = m_db->Exec(
        QStringLiteral("INSERT INTO ReferenceFile (ReferenceFileID, FileName, StoredFileName, FileTypeID, "
                       "FileProviderID, Description, CreateDate, FileSize) VALUES (%1, '%2', '%3', 13, 2, '%4', '%5', "
                       "%6); INSERT INTO ProjectReferenceFile (ProjectID, ReferenceFileID) VALUES (1, %1)")
            .arg(id)
            .arg(quoted, stored, description, created)
            .arg(content.size()));
    return ok ? id : 0;
}

// Reads through the proxy, so the names come as filtered and in the sorted order of the table.
QStringList TestLibraryDataService::ShownNames(LibraryDialog& dialog) const
{
    QStringList names;
    for (int r = 0; r < dialog.Proxy()->rowCount(); ++r)
        names << dialog.Proxy()->index(r, LibraryModel::FileName).data().toString();
    return names;
}

void TestLibraryDataService::listsTheDemoLibrary()
{
    LibraryDialog dialog(nullptr);
    dialog.show();
    // The window has to be on screen before its picture is taken below.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const int files = Count(QString());
    // With 1000 files or fewer, the row count below would not show that the cap works.
    QVERIFY2(files > 1000, qPrintable(QString::number(files)));
    // "Max. Records:" starts at 1000.
    QCOMPARE(dialog.Proxy()->rowCount(), 1000);
    // QCOMPARE wants the same type on both sides, hence the cast.
    QCOMPARE(dialog.table->model(), static_cast<QAbstractItemModel*>(dialog.Proxy()));
    // Sorted by type name at first; the first row chosen.
    const QString firstType = dialog.Proxy()->index(0, LibraryModel::FileType).data().toString();
    // The last of the 1000 rows. Only the two ends are compared, which is enough to catch a
    // reversed order but not a single row out of place.
    const QString lastType = dialog.Proxy()->index(999, LibraryModel::FileType).data().toString();
    QVERIFY2(!firstType.isEmpty() && firstType <= lastType, qPrintable(firstType + " / " + lastType));
    QCOMPARE(dialog.table->currentIndex().row(), 0);
    QVERIFY(dialog.table->isColumnHidden(LibraryModel::FullPath));
    // Providers and sizes as the user reads them.
    QSet<QString> providers;
    QSet<QString> units;
    for (int r = 0; r < dialog.Proxy()->rowCount(); ++r) {
        providers << dialog.Proxy()->index(r, LibraryModel::FileProvider).data().toString();
        // Drops the number and keeps the unit: "1.00 MB" gives "MB".
        units << dialog.Proxy()->index(r, LibraryModel::FileSize).data().toString().section(' ', 1);
    }
    QVERIFY(providers.contains(QStringLiteral("City of Woodland")));
    // An empty text would be a file whose provider has no name to show.
    QVERIFY(!providers.contains(QString()));
    QVERIFY2(units.contains("Bytes") && units.contains("KB"), qPrintable(QStringList(units.values()).join(',')));
    dialog.grab().save(qmxtest::TestOutputDir() + QStringLiteral("/library-dialog.png"));
    QCOMPARE(m_messages->Texts(), QStringList());
}

// Each row gives the filter twice: as the user types it and as SQL for Count(). An empty field
// leaves that filter alone. A typed * corresponds to % in LIKE, so "*Colusa*levels*" is counted
// with '%Colusa%levels%'.
void TestLibraryDataService::filters_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("condition"); // the same over the database, for the count
    QTest::newRow("file type") << "Spreadsheets" << "" << "" << "" << "AND rf.FileTypeID = 12";
    QTest::newRow("name with stars") << "" << "*Colusa*levels*" << "" << "" << "AND rf.FileName LIKE '%Colusa%levels%'";
    // Typed with one quote, which the SQL literal beside it has to double.
    QTest::newRow("name with a quote") << "" << "O'Brien*" << "" << "" << "AND rf.FileName LIKE 'O''Brien%'";
    QTest::newRow("non-ASCII name") << "" << "Pr\u00fcf*" << "" << "" << "AND rf.FileName LIKE 'Pr\u00fcf%'";
    // The underscore matches exactly one character in LIKE, so "Edge 102_ bytes*" also finds a
    // name starting with "Edge 1024 bytes".
    QTest::newRow("one character") << "" << "Edge 102_ bytes*" << "" << "" << "AND rf.FileName LIKE 'Edge 102_ bytes%'";
    QTest::newRow("description") << "" << "" << "Visit notes, Zamora*" << ""
                                 << "AND rf.Description LIKE 'Visit notes, Zamora%'";
    QTest::newRow("provider") << "" << "" << "" << "City*"
                              << "AND rf.FileProviderID IN (SELECT OrganizationID FROM Organization WHERE Name LIKE 'City%')";
    // The text has to be looked for as a file name, and no file has it. Were it read as SQL, its
    // OR would let every file through and the count would not be 0.
    QTest::newRow("typed injection matches nothing") << "" << "') OR 1=1 --" << "" << "" << "AND 0";
    // Filters narrow each other: a file has to meet all four.
    QTest::newRow("all together") << "Field notes" << "*field notes*" << "*Esparto*" << "*Agency*"
                                  << "AND rf.FileTypeID = 13 AND rf.FileName LIKE '%field notes%' AND rf.Description "
                                     "LIKE '%Esparto%' AND rf.FileProviderID IN (SELECT OrganizationID FROM "
                                     "Organization WHERE Name LIKE '%Agency%')";
}

void TestLibraryDataService::filters()
{
    QFETCH(QString, type);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, provider);
    QFETCH(QString, condition);
    LibraryDialog dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Nothing is applied until the button is clicked, so all the filters of the row take effect
    // together.
    dialog.cbAutoApply->setChecked(false);
    if (!type.isEmpty()) {
        const int index = dialog.cbFileType->findText(type);
        // Rules out both -1 for a text not found and the first entry, which stands for all types.
        QVERIFY(index > 0);
        dialog.cbFileType->setCurrentIndex(index);
    }
    // Patterns typed, boxes clicked, as the user does.
    const auto typeInto = [&](QCheckBox* box, QLineEdit* edit, const QString& text) {
        if (text.isEmpty())
            return;
        edit->setText(text);
        // Clicks near the left edge, on the tick box itself. The default is the centre of the
        // widget, which may lie beyond the label when the box is stretched wide.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
        QVERIFY(box->isChecked());
    };
    typeInto(dialog.cbMatchName, dialog.leMatchName, name);
    typeInto(dialog.cbMatchComments, dialog.leMatchComments, description);
    typeInto(dialog.cbMatchProvider, dialog.leMatchProvider, provider);
    QTest::mouseClick(dialog.pbApplyFilters, Qt::LeftButton);
    const int expected = Count(condition);
    // The dialog starts with a cap of 1000: 1500 matches would show 1000 rows, 40 matches all 40.
    QCOMPARE(dialog.Proxy()->rowCount(), qMin(expected, 1000));
    // Without this, a condition that matches nothing would pass as 0 against 0 and prove nothing
    // about the filter.
    if (condition != QLatin1String("AND 0"))
        QVERIFY2(expected > 0, "the demo holds files for every filter");
    QCOMPARE(m_messages->Texts(), QStringList());
}

// The dialog is never shown and no button is clicked: the constructor loads the first list, and a
// changed choice reloads it.
void TestLibraryDataService::maxRecords()
{
    LibraryDialog dialog(nullptr);
    QCOMPARE(dialog.Proxy()->rowCount(), 1000);
    // Automatic filtering follows the choice.
    dialog.cbMaxRecords->setCurrentIndex(dialog.cbMaxRecords->findText(QStringLiteral("10")));
    QCOMPARE(dialog.Proxy()->rowCount(), 10);
    dialog.cbMaxRecords->setCurrentIndex(dialog.cbMaxRecords->findText(QStringLiteral("10000")));
    // Holds as long as the project has no more than 10000 files.
    QCOMPARE(dialog.Proxy()->rowCount(), Count(QString()));
    // Shows that the old cap of 1000 is gone.
    QVERIFY(dialog.Proxy()->rowCount() > 1000);
}

// Both bounds include their whole day. With 10 June 2003 as both, 00:00:00 and 23:59:59 of that
// day are listed, while 23:59:59 of the 9th and 00:00:00 of the 11th are not. A null date stands
// for a bound that is not ticked.
void TestLibraryDataService::dateBounds_data()
{
    QTest::addColumn<QDate>("after");
    QTest::addColumn<QDate>("before");
    QTest::addColumn<QStringList>("names");
    const QDate d(2003, 6, 10);
    QTest::newRow("on the day") << d << d << QStringList({"midnight of D", "late on D"});
    QTest::newRow("after the day before") << d.addDays(-1) << QDate()
                                          << QStringList({"before D", "midnight of D", "late on D", "midnight of D+1"});
    QTest::newRow("from the next day") << d.addDays(1) << QDate() << QStringList({"midnight of D+1"});
    QTest::newRow("before the day") << QDate() << d.addDays(-1) << QStringList({"before D"});
    // Midnight of D+1 belongs to D+1, so it is inside this bound though outside the one of the
    // first row.
    QTest::newRow("until the next day") << QDate() << d.addDays(1)
                                        << QStringList({"before D", "midnight of D", "late on D", "midnight of D+1"});
}

void TestLibraryDataService::dateBounds()
{
    QFETCH(QDate, after);
    QFETCH(QDate, before);
    QFETCH(QStringList, names);
    // The function runs once for each data row on the same database; adding the four files again
    // would list every name twice.
    if (Count(QStringLiteral("AND rf.Description = 'Date probe'")) == 0) {
        QVERIFY(AddFile("before D", "probe_a.txt", "a", "2003-06-09 23:59:59", "Date probe"));
        QVERIFY(AddFile("midnight of D", "probe_b.txt", "b", "2003-06-10 00:00:00", "Date probe"));
        QVERIFY(AddFile("late on D", "probe_c.txt", "c", "2003-06-10 23:59:59", "Date probe"));
        QVERIFY(AddFile("midnight of D+1", "probe_d.txt", "d", "2003-06-11 00:00:00", "Date probe"));
    }
    LibraryDialog dialog(nullptr);
    dialog.cbAutoApply->setChecked(false);
    // Keeps the demo's own files out, so only the four probes can appear.
    dialog.leMatchComments->setText(QStringLiteral("Date probe"));
    dialog.cbMatchComments->setChecked(true);
    dialog.cbAddedAfter->setChecked(after.isValid());
    dialog.deAddedAfter->setDate(after.isValid() ? after : QDate(2000, 1, 1));
    dialog.cbAddedBefore->setChecked(before.isValid());
    // An unticked bound still gets a date. Were it applied regardless, "before 2000" would hide
    // all the probes and the comparison would fail.
    dialog.deAddedBefore->setDate(before.isValid() ? before : QDate(2000, 1, 1));
    dialog.pbApplyFilters->click();
    dialog.Proxy()->sort(LibraryModel::Description);
    QStringList shown = ShownNames(dialog);
    // Both lists are sorted, so only which files are shown counts, not their order.
    shown.sort();
    names.sort();
    QCOMPARE(shown, names);
}

// Reset Filters clears the type and the tick of the name and turns automatic filtering on again,
// while the provider and the date stay in force. The list afterwards has to match those two alone.
void TestLibraryDataService::resetKeepsProviderAndDates()
{
    LibraryDialog dialog(nullptr);
    dialog.cbFileType->setCurrentIndex(dialog.cbFileType->findText(QStringLiteral("Spreadsheets")));
    dialog.leMatchName->setText(QStringLiteral("*levels*"));
    QTest::mouseClick(dialog.cbMatchName, Qt::LeftButton, Qt::NoModifier, QPoint(6, dialog.cbMatchName->height() / 2));
    dialog.leMatchProvider->setText(QStringLiteral("*Woodland*"));
    dialog.cbMatchProvider->setChecked(true);
    dialog.deAddedAfter->setDate(QDate(2006, 1, 1));
    dialog.cbAddedAfter->setChecked(true);
    // Switched off last: the changes above are still applied as they are made, and the reset has
    // something to switch back on.
    dialog.cbAutoApply->setChecked(false);
    // The dates are compared as text, which works because they run from year to second:
    // '2006-01-01 00:00:00' sorts after '2006-01-01'.
    const QString woodland =
        QStringLiteral("AND rf.FileProviderID IN (SELECT OrganizationID FROM Organization WHERE Name LIKE '%Woodland%') "
                       "AND rf.CreateDate >= '2006-01-01'");
    // Strictly fewer, which shows that the type and the name do narrow the list before the reset.
    QVERIFY(dialog.Proxy()->rowCount() < Count(woodland));
    QTest::mouseClick(dialog.pbReset, Qt::LeftButton);
    QCOMPARE(dialog.cbFileType->currentText(), QStringLiteral("All"));
    QVERIFY(!dialog.cbMatchName->isChecked());
    QVERIFY(dialog.cbAutoApply->isChecked());
    QVERIFY(dialog.cbMatchProvider->isChecked());
    QVERIFY(dialog.cbAddedAfter->isChecked());
    // Only the tick is taken away; the typed pattern stays for the next use.
    QCOMPARE(dialog.leMatchName->text(), QStringLiteral("*levels*"));
    QCOMPARE(dialog.Proxy()->rowCount(), qMin(1000, Count(woodland)));
}

// Sends conditions straight to the service, past the dialog. The rows with a count are forms it
// accepts, the rows with -1 forms it has to turn down.
void TestLibraryDataService::serviceRefusesOtherConditions_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<int>("count"); // -1: refused
    // Counted while the rows are built. That stays right because no row adds a file.
    QTest::newRow("none") << "" << Count(QString());
    // The doubled quote keeps the whole text inside one literal, so this is an ordinary search
    // that finds nothing. The same characters outside a literal are refused further down.
    QTest::newRow("a literal with the injection inside")
        << "AND rf.FileName LIKE ''') OR 1=1 --' " << 0;
    // Keywords and column names are accepted in lower case as well.
    QTest::newRow("a quote") << "and rf.filename like 'O''Brien%'" << 1;
    QTest::newRow("two clauses") << "AND rf.FileName LIKE 'O''Brien%' AND rf.CreateDate < '1990-01-01' " << 0;
    // Every clause lets all files through. LIKE '%' does not match NULL, so the full count also
    // needs each file to have a name, a description and a known provider.
    QTest::newRow("five clauses")
        << "AND rf.FileName LIKE '%' AND rf.Description LIKE '%' AND rf.FileProviderID IN (SELECT OrganizationID "
           "FROM organization WHERE [Name] LIKE '%') AND rf.CreateDate >= '1990-01-01' AND rf.CreateDate < "
           "'2100-01-01' "
        << Count(QString());
    QTest::newRow("a bare condition") << "AND 1=1 " << -1;
    QTest::newRow("the injection unquoted") << "AND rf.FileName LIKE 'x') OR (1=1 " << -1;
    QTest::newRow("a clause joined by OR") << "AND rf.FileName LIKE 'x' OR 1=1" << -1;
    QTest::newRow("a second statement") << "AND rf.FileName LIKE 'x'; DELETE FROM ReferenceFile" << -1;
    // The column exists, but only the columns used in the accepted rows above are known to pass as
    // filters.
    QTest::newRow("another column") << "AND rf.StoredFileName LIKE '%'" << -1;
    // The column and the operator are accepted ones; the value is what gets it refused.
    QTest::newRow("no date") << "AND rf.CreateDate >= 'yesterday'" << -1;
    QTest::newRow("a comment") << "AND rf.FileName LIKE 'x' --" << -1;
}

void TestLibraryDataService::serviceRefusesOtherConditions()
{
    QFETCH(QString, condition);
    QFETCH(int, count);
    const DataServiceAccount account = XServiceContext::Current().Account();
    // No row expects -1 as a count, so a call that leaves this untouched cannot pass for a right
    // answer.
    int counted = -1;
    const DataServiceClient::Outcome outcome =
        m_client->GetNumberofReferenceFiles4(account, 0, 1, 2, condition.toUtf8(), &counted);
    if (count < 0) {
        // A lost connection would also give something other than Ok, so the service's own output
        // is checked as well. It is polled, since the text may arrive after the reply.
        QVERIFY(outcome != DataServiceClient::Outcome::Ok);
        // Refused by name, not failed on the way.
        QTRY_VERIFY2(m_server->Output().contains(QStringLiteral("refused: the reference-file condition")),
                     qPrintable(m_server->Output()));
    } else {
        // Compared as int so that a failure prints the values.
        QCOMPARE(int(outcome), int(DataServiceClient::Outcome::Ok));
        QCOMPARE(counted, count);
    }
    // Every file is still there.
    QVERIFY(Count(QString()) > 1000);
}

void TestLibraryDataService::downloadOpensTheFile()
{
    LibraryDialog dialog(nullptr);
    dialog.cbAutoApply->setChecked(false);
    // Without a star the pattern has to match the whole name, which leaves one row.
    dialog.leMatchName->setText(QStringLiteral("Edge 1048576 bytes.csv"));
    dialog.cbMatchName->setChecked(true);
    dialog.pbApplyFilters->click();
    QCOMPARE(dialog.Proxy()->rowCount(), 1);
    // 1048576 bytes are 1024 times 1024, hence exactly 1.00 MB.
    QCOMPARE(dialog.Proxy()->index(0, LibraryModel::FileSize).data().toString(), QStringLiteral("1.00 MB"));
    // The download acts on the current row, and no row is clicked here.
    QCOMPARE(dialog.table->currentIndex().row(), 0);
    // Entries of earlier tests would spoil the comparison with a single path below.
    m_state.temporaryFiles.clear();
    QTest::mouseClick(dialog.pbDownload, Qt::LeftButton);
    // Joined without a separator, so LibraryFolder() has to end with one.
    const QString local = m_state.LibraryFolder() + QStringLiteral("Edge 1048576 bytes.csv");
    QCOMPARE(m_state.opened, QList<QUrl>({QUrl::fromLocalFile(local)}));
    // QCOMPARE needs the type that size() returns, hence qint64.
    QCOMPARE(QFileInfo(local).size(), qint64(1048576));
    QCOMPARE(m_state.temporaryFiles, QStringList({local}));
    // Downloaded again: the same path, entered once.
    QTest::mouseClick(dialog.pbDownload, Qt::LeftButton);
    // Opened a second time, while the list of temporary files stays at one entry.
    QCOMPARE(m_state.opened.size(), 2);
    QCOMPARE(m_state.opened.last(), QUrl::fromLocalFile(local));
    QCOMPARE(m_state.temporaryFiles, QStringList({local}));
    QCOMPARE(m_messages->Texts(), QStringList());
}

// The name given by the service has a folder part, and only its last part may decide where the
// download goes: "../QuillmereExplorer.ini" becomes QuillmereExplorer.ini inside the library
// folder.
void TestLibraryDataService::serverNameStaysInTheLibraryFolder()
{
    // Only the shown name climbs; on the service's disk the file is plain climber.ini.
    QVERIFY(AddFile("../QuillmereExplorer.ini", "climber.ini", "[General]\nService/Endpoint=http://example.invalid/\n",
                    "2020-02-02 10:00:00", "Climbing name"));
    // The temporary QSettings writes its value out when it is destroyed at the end of this
    // statement, so the marker is in the file before the download starts.
    QSettings(XSettings::FilePath(), QSettings::IniFormat).setValue(QStringLiteral("Probe"), 7);

    LibraryDialog dialog(nullptr);
    dialog.cbAutoApply->setChecked(false);
    dialog.leMatchComments->setText(QStringLiteral("Climbing name"));
    dialog.cbMatchComments->setChecked(true);
    dialog.pbApplyFilters->click();
    // The list still shows the name as it was given; it is cut down only for saving.
    QCOMPARE(ShownNames(dialog), QStringList({"../QuillmereExplorer.ini"}));
    dialog.pbDownload->click();
    const QString local = m_state.LibraryFolder() + QStringLiteral("QuillmereExplorer.ini");
    QCOMPARE(m_state.opened, QList<QUrl>({QUrl::fromLocalFile(local)}));
    // The folder ends with a separator, so its absolutePath() is the folder itself and not its
    // parent.
    QVERIFY(QFileInfo(local).absolutePath() == QFileInfo(m_state.LibraryFolder()).absolutePath());
    // The settings file is the program's own still.
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    // The marker would be gone if the download had replaced the settings file.
    QCOMPARE(settings.value(QStringLiteral("Probe")).toInt(), 7);
    QVERIFY(!settings.contains(QStringLiteral("Service/Endpoint")));
    QFile written(local);
    // Reading the copy proves that the download took place, and not merely that the settings were
    // left alone.
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().contains("example.invalid"));
}

// For a script the download ends with a message naming the saved file instead of a call to the
// desktop.
void TestLibraryDataService::scriptIsSavedNotOpened()
{
    QVERIFY(AddFile("cleanup.sh", "cleanup.sh", "#!/bin/sh\nrm -rf \"$HOME\"\n", "2021-03-03 10:00:00",
                    "A script"));
    LibraryDialog dialog(nullptr);
    dialog.cbAutoApply->setChecked(false);
    dialog.leMatchName->setText(QStringLiteral("cleanup.sh"));
    dialog.cbMatchName->setChecked(true);
    dialog.pbApplyFilters->click();
    QCOMPARE(dialog.Proxy()->rowCount(), 1);
    dialog.pbDownload->click();
    const QString local = m_state.LibraryFolder() + QStringLiteral("cleanup.sh");
    QVERIFY(QFileInfo::exists(local));
    // The user would have to set the permission before running it.
    QVERIFY(!QFileInfo(local).isExecutable());
    QCOMPARE(m_state.opened, QList<QUrl>());
    QCOMPARE(m_messages->Messages().size(), 1);
    // The message shows the path with the platform's own separators, so the expected one is
    // converted too.
    QVERIFY2(m_messages->Messages().first().text.contains(QDir::toNativeSeparators(local)),
             qPrintable(m_messages->Messages().first().text));
    // Entered for removal like any other download, although it was never opened.
    QVERIFY(m_state.temporaryFiles.contains(local));
}

// Checks both ways to a file: the list of the well's files and the download by a path already
// known. The demo user goes first, to show that there is something to withhold.
void TestLibraryDataService::restrictedWellFilesRefused()
{
    // The path is the folder of the file type followed by the stored name, read from the database
    // because the viewer could not get it from the service.
    const QStringList paths =
        Column(QStringLiteral("SELECT rft.Path || rf.StoredFileName FROM ReferenceFile AS rf JOIN ReferenceFileType AS "
                              "rft ON rft.FileTypeID = rf.FileTypeID JOIN WellReferenceFile AS l ON l.ReferenceFileID "
                              "= rf.ReferenceFileID WHERE l.WellID = %1 ORDER BY rf.ReferenceFileID")
                   .arg(kRestrictedWell));
    QVERIFY(paths.size() >= 2);
    // Gives -1 when the request does not finish, so the 0 expected for the viewer means an
    // answered request with an empty list and not a failed one.
    const auto wellFiles = [] {
        DBReferenceFileTable files;
        files.ObjectID = kRestrictedWell;
        files.ObjectType = 0;
        files.FileTypeID = 0;
        files.LoadThumbnail = 0;
        files.showProgress = false;
        files.run();
        return files.status == DBReferenceFileTable::Done ? files.Files.size() : -1;
    };
    QCOMPARE(wellFiles(), paths.size());
    SetUser(kViewerUser);
    QCOMPARE(wellFiles(), 0);
    // Neither by its path.
    QString local;
    QCOMPARE(XReferenceFileOpener::DownloadAndOpen(nullptr, paths.first(), QStringLiteral("restricted.png"), &local),
             XReferenceFileOpener::Failed);
    // Whether local was left empty or filled in, no file may be there.
    QVERIFY(!QFileInfo::exists(local));
    QCOMPARE(m_state.opened, QList<QUrl>());
}

// Nothing starts the service again, so any test placed after this one would find it gone.
void TestLibraryDataService::stoppedService()
{
    m_server->Stop();
    // Times the dialog and the download together.
    QElapsedTimer clock;
    clock.start();
    LibraryDialog dialog(nullptr);
    // The constructor has to come back with an empty list and exactly one message, not one for
    // each request that failed.
    QCOMPARE(dialog.Proxy()->rowCount(), 0);
    QCOMPARE(m_messages->Messages().size(), 1);
    // A download ends too, opening nothing.
    QCOMPARE(XReferenceFileOpener::DownloadAndOpen(nullptr, QStringLiteral("notes/library_1100.txt"),
                                                   QStringLiteral("a.txt")),
             XReferenceFileOpener::Failed);
    QCOMPARE(m_state.opened, QList<QUrl>());
    // A minute for both at most: a service that is gone must not leave the user waiting without
    // end.
    QVERIFY2(clock.elapsed() < 60000, qPrintable(QString::number(clock.elapsed())));
}

QMX_TEST_MAIN(TestLibraryDataService)
#include "tst_librarydataservice.moc"
