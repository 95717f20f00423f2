// Well collections from files of well ids or aliases, against the local data
// service: the line forms, alias translation, the user's access, the
// existence query and both warnings; and the file dialog that asks for the
// file and its kind.
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "serviceuser.h"
#include "service/dataserviceclient.h"

#include <QFileDialog>
#include <QTemporaryDir>

#include <memory>

namespace {

// Both texts are compared whole with the captured message, closing line breaks included.
const QString kCannotOpen = QStringLiteral(
    "Could not open the selected file for reading. Please check whether the file is being used by other "
    "applications.\n\n");
const QString kNothingImported =
    QStringLiteral("Could not import any well from the selected file.\nThe selected file does not contain any valid "
                   "well ID.\n\n");

// Installs itself as the current wells state for as long as it lives, so that the static import
// functions find its alias sources and access list. The destructor puts the former state back,
// which is right only if states are destroyed in the reverse order of their making; local
// variables in a test keep to that.
class ImportState : public XWellsState
{
public:
    ImportState()
    {
        wellAliasSources.insert("6", "Agency ID");
        wellAliasSources.insert("12", "Agency cross-reference");
        m_previous = XWellsState::Install(this);
    }
    ~ImportState() override { XWellsState::Install(m_previous); }
    // Notes the text and then sends the query on, so a test can check both the SQL and what the
    // service makes of it. The base method is const, hence the mutable list.
    QStringList Content(const QString& sql, int nValues, bool clearCodeForLongText) const override
    {
        contentSql << sql;
        return XWellsState::Content(sql, nValues, clearCodeForLongText);
    }
    mutable QStringList contentSql;

private:
    XWellsState* m_previous = nullptr;
};

} // namespace

// The service, its client and the signed-in user are made once and shared by the tests, while each
// test makes its own ImportState and, where it needs one, its own file. Most of the tests call
// ZStationData::ImportWellIdFile directly; the last two go through importFromFile and the file
// dialog.
class TestWellIdFileImport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup() { qmxtest::DisarmWhenShown(); }
    void importFile_data();
    void importFile();
    void idsReachTheQueryAsIntegers();
    void missingAliasSourceIsLogged();
    void unreadableFile();
    void failedExistenceQueryKeepsIds();
    void fileDialogChoosesFileAndKind();
    void cancelledFileDialog();

private:
    QString WriteFile(const QByteArray& content);

    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<ServiceUser> m_user;
    QTemporaryDir m_dir;
    int m_files = 0;
};

void TestWellIdFileImport::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    m_server = std::make_unique<qmxtest::DataService>();
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    m_user = std::make_unique<ServiceUser>(m_client.get(), 2);
}

void TestWellIdFileImport::cleanupTestCase()
{
    // The user holds a plain pointer to the client, so it has to go before the client does; the
    // service the client talks to goes last.
    m_user.reset();
    m_client.reset();
    m_server.reset();
}

QString TestWellIdFileImport::WriteFile(const QByteArray& content)
{
    // The counter gives each call a new name, so no row reads a file left by an earlier one. A
    // failed open or a short write returns an empty path, which importFile checks before it goes
    // on.
    const QString path = m_dir.filePath(QStringLiteral("wells-%1.txt").arg(++m_files));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

void TestWellIdFileImport::importFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QList<int>>("accessible");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("warning");
    // 999999 is on the access list although no such well exists. It therefore passes the access
    // check, and only the existence query can drop it.
    const QList<int> all{1, 2, 3, 4, 5, 101, 102, 103, 999999};
    // The first two lines are skipped for their first character, # and the double quote. 102
    // stands there twice and is kept once, and -5 and abc are no well ids, which leaves 101, 102
    // and 103.
    QTest::newRow("comments, header, blanks, duplicates, bad numbers")
        << QByteArray("# wells of the north field\n\"Well ID\"\n\n101, 102 102\n-5 abc 103\n") << "QM Well ID"
        << QStringList{} << all << QStringList{"101", "102", "103"} << QString();
    // Duplicates are found by their text: 0102 and 102 both stay, while the second 0102 and the
    // second 102 go.
    QTest::newRow("0102 beside 102") << QByteArray("0102\n102\n0102, 102\n") << "QM Well ID" << QStringList{} << all
                                     << QStringList{"0102", "102"} << QString();
    QTest::newRow("tabs, commas, carriage returns") << QByteArray("1,2\t3 ,, 4\r\n\t5\r\n") << "QM Well ID"
                                                    << QStringList{} << all << QStringList{"1", "2", "3", "4", "5"}
                                                    << QString();
    QTest::newRow("a comment or header line is skipped whole")
        << QByteArray("#1 2\n\"3\",4\n5\n") << "QM Well ID" << QStringList{} << all << QStringList{"5"} << QString();
    QTest::newRow("the well-id kind replaces the list") << QByteArray("3\n") << "QM Well ID" << QStringList{"7", "8"}
                                                        << all << QStringList{"3"} << QString();
    QTest::newRow("wells not on the server are dropped")
        << QByteArray("999999 1\n") << "QM Well ID" << QStringList{} << all << QStringList{"1"} << QString();
    // The service answers 999999 for 00999999: the ids are compared as numbers.
    QTest::newRow("unknown well written with leading zeros")
        << QByteArray("00999999 1\n") << "QM Well ID" << QStringList{} << all << QStringList{"1"} << QString();
    QTest::newRow("inaccessible wells are dropped") << QByteArray("1 2 3\n") << "QM Well ID" << QStringList{}
                                                    << QList<int>{2} << QStringList{"2"} << QString();
    QTest::newRow("none accessible") << QByteArray("1 2 3\n") << "QM Well ID" << QStringList{} << QList<int>{4, 5}
                                     << QStringList{} << kNothingImported;
    // An empty access list means that no well may be imported, not that there is no restriction.
    QTest::newRow("no access list") << QByteArray("1 2 3\n") << "QM Well ID" << QStringList{} << QList<int>{}
                                    << QStringList{} << kNothingImported;
    QTest::newRow("only comments") << QByteArray("# nothing\n\n") << "QM Well ID" << QStringList{} << all
                                   << QStringList{} << kNothingImported;
    // Source 6 gives wells 1 to 8 the aliases QWA-107, QWA-114, ...
    QTest::newRow("aliases are translated and appended")
        << QByteArray("\"Agency ID\"\nQWA-114\nQWA-121, NOPE QWA-114\n") << "Agency ID" << QStringList{"5"} << all
        << QStringList{"5", "2", "3"} << QString();
    QTest::newRow("unknown aliases only") << QByteArray("NOPE-1 NOPE-2\n") << "Agency ID" << QStringList{} << all
                                          << QStringList{} << kNothingImported;
}

void TestWellIdFileImport::importFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, kind);
    QFETCH(QStringList, before);
    QFETCH(QList<int>, accessible);
    QFETCH(QStringList, expected);
    QFETCH(QString, warning);
    ImportState state;
    state.accessibleWellIds = accessible;
    qmxtest::MessageCapture messages;
    const QString path = WriteFile(content);
    QVERIFY(!path.isEmpty());
    QStringList ids = before;
    const bool imported = ZStationData::ImportWellIdFile(path, kind, ids);
    // In these rows the call succeeds exactly when the list ends up with wells in it. The list is
    // passed in and changed in place: wells are added to it for an alias kind, and it is replaced
    // for the well-id kind.
    QCOMPARE(imported, !expected.isEmpty());
    QCOMPARE(ids, expected);
    QCOMPARE(messages.Texts(), warning.isEmpty() ? QStringList{} : QStringList{warning});
    if (!warning.isEmpty())
        QCOMPARE(messages.Messages().first().title, state.appTitle);
}

void TestWellIdFileImport::idsReachTheQueryAsIntegers()
{
    ImportState state;
    state.accessibleWellIds = {2, 102};
    const QString path = WriteFile("+0102 0002\n");
    QStringList ids;
    QVERIFY(ZStationData::ImportWellIdFile(path, QStringLiteral("QM Well ID"), ids));
    // The list keeps the ids as they were written, while the query below gets them as the numbers
    // 102 and 2.
    QCOMPARE(ids, (QStringList{"+0102", "0002"}));
    // The query asks for the ids that the well table lacks, so its answer is what has to be
    // dropped. An empty answer keeps the whole list.
    QCOMPARE(state.contentSql,
             QStringList{"DECLARE @t table (wellID int); insert into @t values(102);insert into @t values(2);"
                         "select t.wellid from @t as t where t.wellid not in (select wellid from well);"});
}

void TestWellIdFileImport::missingAliasSourceIsLogged()
{
    ImportState state;
    state.accessibleWellIds = {1, 2, 3};
    qmxtest::MessageCapture messages;
    const QString path = WriteFile("QWA-114\n");
    QStringList ids;
    // The kind names none of the sources of the state, so there is no source id to translate the
    // alias with. The user gets the ordinary warning, and the cause is found only in the log.
    QVERIFY(!ZStationData::ImportWellIdFile(path, QStringLiteral("Retired source"), ids));
    QCOMPARE(messages.Texts(), QStringList{kNothingImported});
    // The entry is in the service's run-time log (which no SQL of a client
    // reads: the service's own file is read).
    QStringList rows;
    for (const QStringList& row :
         qmxtest::SqliteFile(m_server->DatabasePath()).TextRows(QStringLiteral("select Message from RunTimeLog")))
        rows << row.value(0);
    bool logged = false;
    for (const QString& row : rows)
        logged = logged || row.contains(QStringLiteral("WellAliasSourceID is empty"));
    QVERIFY2(logged, qPrintable(rows.join('\n')));
}

void TestWellIdFileImport::unreadableFile()
{
    ImportState state;
    state.accessibleWellIds = {1};
    qmxtest::MessageCapture messages;
    // An id already in the list shows that a file that cannot be opened leaves the list alone,
    // although the well-id kind would otherwise replace it.
    QStringList ids{"9"};
    QVERIFY(!ZStationData::ImportWellIdFile(m_dir.filePath(QStringLiteral("missing.txt")),
                                            QStringLiteral("QM Well ID"), ids));
    QCOMPARE(messages.Texts(), QStringList{kCannotOpen});
    QCOMPARE(ids, QStringList{"9"});
    QVERIFY(state.contentSql.isEmpty());
}

void TestWellIdFileImport::failedExistenceQueryKeepsIds()
{
    // Nothing answers at this port, so the existence query fails. A failed query must not be taken
    // for an answer: 999999, which the running service would have dropped, stays in the list.
    DataServiceClient dead(QByteArray("http://127.0.0.1:") + QByteArray::number(qmxtest::DeadPort()) + "/");
    ServiceUser signedIn(&dead, 2);
    ImportState state;
    state.accessibleWellIds = {1, 999999};
    const QString path = WriteFile("1 999999\n");
    QStringList ids;
    QVERIFY(ZStationData::ImportWellIdFile(path, QStringLiteral("QM Well ID"), ids));
    QCOMPARE(ids, (QStringList{"1", "999999"}));
}

void TestWellIdFileImport::fileDialogChoosesFileAndKind()
{
    ImportState state;
    state.accessibleWellIds = {1, 2, 3, 4};
    const QString path = WriteFile("QWA-121\n");
    // The state sets no order for its sources, so they come in the text order of their ids, "12"
    // before "6", after the well-id kind.
    QCOMPARE(ZStationData::WellIdFileFilters(),
             (QStringList{"QM Well ID (*.*)", "Agency cross-reference (*.*)", "Agency ID (*.*)"}));
    QString title;
    QStringList filters;
    // The answer has to be set up before importFromFile is called, since that call returns only
    // when the dialog has closed. The title and the filters are read in the callback while the
    // dialog still exists.
    qmxtest::AnswerFileDialog(path, QStringLiteral("Agency ID (*.*)"), [&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
    });
    QWidget parent;
    ZStationData collection;
    QStringList ids{"4"};
    QVERIFY(collection.importFromFile(ids, &parent));
    // The wells go to the list the caller passed and not to the collection's own list.
    QVERIFY(collection.wellIdList.isEmpty());
    QCOMPARE(title, QStringLiteral("Import Wells"));
    QCOMPARE(filters, ZStationData::WellIdFileFilters());
    // QWA-121 is the alias of well 3, which is added after the 4 already there.
    QCOMPARE(ids, (QStringList{"4", "3"}));
}

void TestWellIdFileImport::cancelledFileDialog()
{
    ImportState state;
    qmxtest::MessageCapture messages;
    // A cancelled dialog is no failure to report: the call returns false, with no message, no
    // query and the list as it was.
    qmxtest::WhenShown<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    ZStationData collection;
    QStringList ids{"4"};
    QVERIFY(!collection.importFromFile(ids, nullptr));
    QCOMPARE(ids, QStringList{"4"});
    QVERIFY(messages.Messages().isEmpty());
    QVERIFY(state.contentSql.isEmpty());
}

QMX_TEST_MAIN(TestWellIdFileImport)
#include "tst_wellidfileimport.moc"
