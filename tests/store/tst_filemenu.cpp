#include "app/gappdata.h"
#include "app/userdata.h"
#include "data/xsettings.h"
#include "data/xstreamlists.h"
#include "data/zobjectdata.h"
#include "globalrecordfixture.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/xservicecontext.h"
#include "store/cppsqlite3db.h"
#include "store/cppsqlite3statement.h"
#include "store/filemenu.h"
#include "store/objectstore.h"
#include "store/xdocumenttree.h"
#include "store/xdocumentwindow.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {
// Set in the child that a test kills in the middle of a save.
int gPauseAfterRows = -1;
// File that the paused child creates; its existence is the whole message to the parent.
QString gMarkerPath;
// Counts Write calls, but only while a pause is set.
int gRowsWritten = 0;

// A layer's data object as the real kinds write it: its own header, the
// base block, then its own fields.
class StandInData : public ZObjectData
{
public:
    // Gives each layer a content that can be compared and a size that can be chosen, which decides
    // how large a save becomes.
    QByteArray payload;
    QColor colour = Qt::darkCyan;

    // The type key goes first because the reader needs it before it can pick an object; Read
    // therefore starts at the name. Any change to the order here must be made in Read too, and
    // colourModels counts on the colour being last.
    void Write(QDataStream& out) override
    {
        version = QStringLiteral("2.0");
        out << typeKey << name << typeName << classTag << version;
        ZObjectData::Write(out);
        out << payload << colour;
        // The && leaves the counter alone when no pause is set. With 10, the tenth call stops
        // here, so the save is interrupted inside its transaction and cannot commit.
        if (gPauseAfterRows >= 0 && ++gRowsWritten == gPauseAfterRows) {
            QFile marker(gMarkerPath);
            marker.open(QIODevice::WriteOnly);
            marker.close();
            QThread::sleep(300); // killed here (the parent looks for the marker at once)
        }
    }
    // Expects the stream just behind the type key, which the opening code has already consumed to
    // call CreateData. AddItem sets the key on the object afterwards.
    void Read(QDataStream& in) override
    {
        in >> name >> typeName >> classTag >> version;
        ZObjectData::Read(in);
        in >> payload;
        // Colours are read with ReadColor and not with Qt's own operator; colourModels covers what
        // must happen to a model byte that Qt does not know.
        XStreamLists::ReadColor(in, colour);
    }
};

// Three folders in memory, in place of the real layer tree. The tree owns its items, and the
// pointers from Add and LayerData are borrowed: they end when ClearFolders runs or the tree goes.
class StandInTree : public XDocumentTree
{
public:
    // Items of an excluded folder count as items of the document but are not written to it, and
    // ClearFolders leaves them alone.
    struct Folder
    {
        QString typeKey;
        bool excluded = false;
        std::vector<std::unique_ptr<StandInData>> items;
    };
    std::vector<Folder> folders;
    int clears = 0;

    // The tests address folders by these positions: 0 is Well, 1 is Shapefile and 2 is the
    // excluded Product.
    StandInTree()
    {
        folders.resize(3);
        folders[0].typeKey = QStringLiteral("Well");
        folders[1].typeKey = QStringLiteral("Shapefile");
        folders[2].typeKey = QStringLiteral("Product");
        folders[2].excluded = true;
    }
    // Takes an index, not a type key, and does not check it. The returned object stays owned by
    // the tree.
    StandInData* Add(int folder, const QString& name, const QByteArray& payload = QByteArray("data"))
    {
        auto data = std::make_unique<StandInData>();
        data->typeKey = folders[folder].typeKey;
        data->typeName = folders[folder].typeKey + QStringLiteral(" Collection");
        data->name = name;
        data->payload = payload;
        folders[folder].items.push_back(std::move(data));
        return folders[folder].items.back().get();
    }
    QStringList Names(int folder) const
    {
        QStringList names;
        for (const auto& item : folders[folder].items)
            names << item->name;
        return names;
    }
    int FolderCount() const override { return int(folders.size()); }
    bool IsExcludedFromDocument(int folder) const override { return folders[folder].excluded; }
    QList<ZObjectData*> LayerData(int folder) const override
    {
        QList<ZObjectData*> list;
        for (const auto& item : folders[folder].items)
            list << item.get();
        return list;
    }
    // Null means that this tree cannot hold the type: "Ship" has no folder, and "Product" has one
    // but it is excluded. The opening code must pass over such a record.
    std::unique_ptr<ZObjectData> CreateData(const QString& typeKey) override
    {
        for (const Folder& folder : folders)
            if (!folder.excluded && folder.typeKey == typeKey)
                return std::make_unique<StandInData>();
        return nullptr;
    }
    // Takes ownership. An object whose key matches no folder is destroyed when the parameter goes
    // out of scope.
    void AddItem(const QString& typeKey, std::unique_ptr<ZObjectData> data) override
    {
        for (Folder& folder : folders) {
            if (folder.typeKey == typeKey) {
                // The cast is unchecked and holds because CreateData makes nothing but
                // StandInData; release() hands the object straight to the new owner, so it is
                // never owned twice.
                std::unique_ptr<StandInData> item(static_cast<StandInData*>(data.release()));
                item->typeKey = typeKey;
                folder.items.push_back(std::move(item));
                return;
            }
        }
    }
    void ClearFolders() override
    {
        ++clears;
        for (Folder& folder : folders)
            if (!folder.excluded)
                folder.items.clear();
    }
};

// Notes what FileMenu tells the window, so a test can ask for the last title, the number of
// default loads and the recent files, newest first.
class RecordingWindow : public XDocumentWindow
{
public:
    QString title;
    int defaults = 0;
    QStringList recent;
    void SetWindowTitle(const QString& text) override { title = text; }
    QString CurrentProjectName() override { return QStringLiteral("Basin"); }
    void LoadDefaultConfiguration() override { ++defaults; }
    void AddRecentFile(const QString& path) override { recent.prepend(path); }
};

// Answers the service queries that opening and saving make, without a server. The functions
// capture nothing, so a test can replace one of them, as refusedDocumentKeepsNoLock does.
void InstallService(GAppData& app)
{
    // One query, recognised by its beginning, gets a database name; everything else gets an empty
    // string, which stands for a database the service does not know.
    app.service.stringValue = [](const QString& sql) {
        return sql.startsWith(QLatin1String("Use Quillmere; select [name] from [database]")) ? QStringLiteral("QMX_Basin")
                                                                                            : QString();
    };
    // The document's database knows the user; its lists are not this test's.
    app.service.content = [](const QString& sql, int) {
        return sql.contains(QLatin1String("from [User]")) ? QStringList{QStringLiteral("7\tDana\tWhitfield\tdemo\tpw\t1")}
                                                          : QStringList();
    };
    app.service.projectData = [] {};
}

// An unreadable or missing file gives an empty array, so two missing files compare equal; a test
// that cares must check for existence as well.
QByteArray FileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

QStringList Tables(const QString& path)
{
    ObjectStore store(path);
    return store.SelectColumn(QStringLiteral("name"), QStringLiteral("sqlite_master"), QStringLiteral("type = 'table'"));
}

// Sorted by name. Backup names end in a year-to-second stamp of fixed width, so among them the
// last entry is also the newest.
QStringList Entries(const QString& folder, const QString& pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Name);
}

// A document written by hand: the records as the given stream version lays
// them out, and the magic number text (null: no row).
void WriteFixtureDocument(const QString& path, int streamVersion, const QString& magic, const QStringList& names)
{
    ObjectStore store(path);
    if (!magic.isNull())
        store.WriteText(magic, QStringLiteral("Magic Number"), QStringLiteral("VersionControl"));
    // The global record counts as an item: one layer name gives "2".
    store.WriteText(QString::number(names.size() + 1), QStringLiteral("Number of Items"), QStringLiteral("VersionControl"));
    store.WriteBlob(QStringLiteral("GlobalData"), fixture::GlobalRecord().Bytes(streamVersion), QStringLiteral("Objects"));
    for (const QString& name : names) {
        StandInData data;
        data.typeKey = QStringLiteral("Well");
        data.name = name;
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Must come before Write, since the version decides how Qt lays out the fields. The global
        // record gets the same version, so the whole document is consistent.
        out.setVersion(streamVersion);
        data.Write(out);
        store.WriteBlob(data.guid, bytes, QStringLiteral("Objects"));
    }
}

// Item i's payload in the killed saves: noise that does not compress, so a
// save outgrows SQLite's page cache and writes into the file before it
// commits.
QByteArray SaveChildPayload(int i)
{
    QByteArray bytes(80000, Qt::Uninitialized);
    // A xorshift generator seeded by the item number: the same i gives the same bytes in any
    // process. The parent can therefore recompute what the child saved, for instance that "new 7"
    // holds SaveChildPayload(7). Forty items come to 3.2 MB.
    quint32 x = 2463534242u + quint32(i) * 7919u;
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    return bytes;
}

// Runs in the child process and returns the save's result as its exit status. The pause and the
// marker path are set after the tree is filled and before the save, because the pause acts inside
// Write.
int RunSaveChild(const QString& path, int items, int pauseAfter, const QString& marker)
{
    // Not passed on to anything, but it must be there: the save works on the application's state.
    GAppData app;
    StandInTree tree;
    for (int i = 0; i < items; ++i)
        tree.Add(0, QStringLiteral("new %1").arg(i), SaveChildPayload(i));
    FileMenu menu;
    menu.SetTree(&tree);
    gPauseAfterRows = pauseAfter;
    gMarkerPath = marker;
    return menu.WriteDocument(path);
}
} // namespace

// init and cleanup run around every data row, not just every function, so each row starts with new
// application state and an empty folder. The _data functions fill their tables before that, and
// must not use the members.
class TestFileMenu : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void writeThenOpenRoundTrips();
    void streamVersionFromMagicNumber_data();
    void streamVersionFromMagicNumber();
    void locks_data();
    void locks();
    void backupsArePrunedAndNamed();
    void readingADocumentLeavesItsFileAlone();
    void saveAsMovesTheLock();
    void failedSaveKeepsThePreviousDocument_data();
    void failedSaveKeepsThePreviousDocument();
    void killedSaveKeepsThePreviousDocument_data();
    void killedSaveKeepsThePreviousDocument();
    void halfWrittenSaveOpensAsThePreviousDocument();
    void refusedDocumentKeepsNoLock();
    void filesThatAreNotDocuments_data();
    void filesThatAreNotDocuments();
    void damagedLayerRecordIsSkipped();
    void colourModels_data();
    void colourModels();
    void isDocumentDatabase_data();
    void isDocumentDatabase();
    void rasterRows();
    void clearDocument();

private:
    std::unique_ptr<GAppData> m_app;
    // Holds every file of one test, including the locks and backups that FileMenu puts beside a
    // document.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Opening a document switches project, which writes a run-time log
    // entry: it goes to a port that refuses at once, with no pause between
    // tries, so no opening waits on a service (or reaches a real one).
    std::unique_ptr<DataServiceClient> m_client;
    // Built on m_client's raw pointer, so it must be made after the client and released before it.
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    QString Path(const QString& name) const { return m_dir->path() + QLatin1Char('/') + name; }
};

// The client comes first because ServiceUser keeps hold of it, and GAppData must exist before its
// service functions can be replaced.
void TestFileMenu::init()
{
    m_client = std::make_unique<DataServiceClient>("http://127.0.0.1:" + QByteArray::number(qmxtest::DeadPort())
                                                   + "/quillservices/dataservice2.asmx");
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get());
    m_app = std::make_unique<GAppData>();
    InstallService(*m_app);
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestFileMenu::cleanup()
{
    // The application state goes before the folder with its documents, and m_user before the
    // client that it points to.
    m_app.reset();
    m_dir.reset();
    m_user.reset();
    m_client.reset();
}

// Saves a small tree, checks what the file and the application hold, then opens the file into
// another tree. State is set to wrong values before each half, so a value that is merely left over
// cannot pass for a restored one.
void TestFileMenu::writeThenOpenRoundTrips()
{
    StandInTree tree;
    tree.Add(0, "wells A", QByteArray(5000, 'x'));
    tree.Add(0, "wells B");
    tree.Add(1, "roads");
    tree.Add(2, "product item"); // counted, not written
    RecordingWindow window;
    FileMenu menu;
    menu.SetTree(&tree);
    menu.SetWindow(&window);
    m_app->documentModified = true;
    // Travels in the global record: saved as 6, set to 0 before the opening, and expected as 6
    // again.
    m_app->timeStepIndex = 6;
    const QString path = Path("map.quill");

    QCOMPARE(menu.WriteDocument(path), 0);
    QVERIFY(!m_app->documentModified);
    QCOMPARE(m_app->documentPath, path);
    QCOMPARE(m_app->documentFileName, QStringLiteral("map.quill"));
    QVERIFY(QFileInfo::exists(path + ".~lock~"));
    QCOMPARE(window.title, QStringLiteral("Quillmere Explorer - [Quillmere] - [Basin] - [map.quill]"));
    QCOMPARE(window.recent, QStringList{path});

    QStringList tables = Tables(path);
    tables.sort();
    // After a save just these four tables remain. Capital letters sort before small ones, which
    // puts tempRasters last.
    QCOMPARE(tables, (QStringList{"Objects", "Rasters", "VersionControl", "tempRasters"}));
    ObjectStore store(path);
    QString magic, count;
    store.ReadValue(magic, "Magic Number", "Data", "VersionControl");
    store.ReadValue(count, "Number of Items", "Data", "VersionControl");
    QCOMPARE(magic, QStringLiteral("-1600126464"));
    // Five items are counted, three layers, the product item and the global record, but the
    // Objects table has four rows because the product item is not written.
    QCOMPARE(count, QStringLiteral("5"));
    QCOMPARE(store.Count(QString(), "Objects"), 4);
    double autoVacuum = 0;
    QVERIFY(store.QueryNumber("PRAGMA auto_vacuum", autoVacuum));
    // 1 is SQLite's full mode, in which pages freed by a deletion are given back when the
    // transaction commits.
    QCOMPARE(autoVacuum, 1.0);

    // Open into an empty tree.
    menu.ClearDocument();
    // Closing gives up the lock, and the opening below has to take it again.
    QVERIFY(!QFileInfo::exists(path + ".~lock~"));
    m_app->timeStepIndex = 0;
    m_app->documentModified = true;
    StandInTree reopened;
    reopened.folders[2].items.clear();
    menu.SetTree(&reopened);
    menu.OpenDocument(path);
    QStringList wells = reopened.Names(0);
    wells.sort();
    QCOMPARE(wells, (QStringList{"wells A", "wells B"}));
    QCOMPARE(reopened.Names(1), QStringList{"roads"});
    QVERIFY(reopened.Names(2).isEmpty());
    // Three layers in total, so no record was added twice and the product item did not come back
    // under another folder.
    QCOMPARE(reopened.folders[0].items.size() + reopened.folders[1].items.size(), size_t(3));
    for (const auto& item : reopened.folders[0].items)
        if (item->name == "wells A")
            QCOMPARE(item->payload, QByteArray(5000, 'x'));
    QCOMPARE(m_app->timeStepIndex, 6);
    QVERIFY(!m_app->documentModified);
    QVERIFY(!m_app->documentBusy);
    QVERIFY(!m_app->documentOpening);
    QCOMPARE(m_app->documentPath, path);
    QCOMPARE(m_app->mostRecentDocument, path);
    QVERIFY(QFileInfo::exists(path + ".~lock~"));
    QCOMPARE(XSettings::Value("0.0/MainWindow/mostRecentQuillFile").toString(), path);
    // One backup after a save and an opening together.
    QCOMPARE(Entries(m_dir->path(), "map.quill.~bak~*").size(), 1);
}

// The magic number selects the QDataStream version for reading the records: 6 is Qt 3.3's and 12
// is Qt 4.6's. An empty, unreadable or absent number falls back to 12.
void TestFileMenu::streamVersionFromMagicNumber_data()
{
    QTest::addColumn<QString>("magic");
    QTest::addColumn<int>("streamVersion");
    QTest::newRow("Qt 3.3 documents") << QStringLiteral("-1600126720") << 6;
    QTest::newRow("current documents") << QStringLiteral("-1600126464") << 12;
    QTest::newRow("empty") << QStringLiteral("") << 12;
    QTest::newRow("not a number") << QStringLiteral("magic") << 12;
    QTest::newRow("no row") << QString() << 12;
}

void TestFileMenu::streamVersionFromMagicNumber()
{
    QFETCH(QString, magic);
    QFETCH(int, streamVersion);
    const QString path = Path("old.quill");
    // The records really are laid out in the expected version, so reading them with a wrong choice
    // would have to cope with another layout.
    WriteFixtureDocument(path, streamVersion, magic, {"old wells"});
    StandInTree tree;
    FileMenu menu;
    menu.SetTree(&tree);
    qmxtest::MessageCapture capture;
    menu.OpenDocument(path);
    QVERIFY2(capture.Texts().isEmpty(), qPrintable(capture.Texts().join('\n')));
    QCOMPARE(tree.Names(0), QStringList{"old wells"});
    // The fixture's global record supplies the 2, so this shows that the settings were decoded as
    // well as the layer.
    QCOMPARE(m_app->timeStepIndex, 2);
}

// A lock file has a marker line, a version, a time, the hardware address, the computer name and
// the login. The lock is one's own only if address and login both match: the second and third rows
// change one of them each.
void TestFileMenu::locks_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("blocks");
    // The real values of this machine and login, since the opening compares the file with those.
    const QString address = GAppData().hardwareAddress;
    const QString login = GAppData().systemUserName;
    QTest::newRow("own lock") << QString("#QMX_Lockfile\r\n1.0\r\n2020-01-01T10:00:00\r\n%1\r\nhost\r\n%2\r\n").arg(address, login) << false;
    QTest::newRow("other computer") << QString("#QMX_Lockfile\r\n1.0\r\n2020-01-01T10:00:00\r\n00:11:22:33:44:55\r\nfarhost\r\n%1\r\n").arg(login) << true;
    QTest::newRow("other login, this computer") << QString("#QMX_Lockfile\r\n1.0\r\n2020-01-01T10:00:00\r\n%1\r\nhost\r\nsomeone else\r\n").arg(address) << true;
    // No comment line carries the marker, so this is not a lock file and does not block.
    QTest::newRow("comments without the marker") << QString("\r\n# note\r\n#another\r\n1.0\r\nx\r\n") << false;
    // The marker counts in small letters and after an empty line too. With the other lines absent,
    // the owner cannot be matched to this user, so the document stays closed.
    QTest::newRow("marker, then end of file") << QString("\r\n#qmx_lockfile\r\n") << true;
}

void TestFileMenu::locks()
{
    QFETCH(QString, content);
    QFETCH(bool, blocks);
    const QString path = Path("locked.quill");
    WriteFixtureDocument(path, 12, FileMenu::MagicNumberText(), {"wells"});
    {
        // The block closes the file, so the text is on disk before the opening reads it.
        QFile lock(path + ".~lock~");
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(content.toLocal8Bit());
    }
    const QByteArray before = FileHash(path);
    StandInTree tree;
    FileMenu menu;
    menu.SetTree(&tree);
    qmxtest::MessageCapture capture;
    menu.OpenDocument(path);
    // Covers both directions: a blocked document leaves the tree empty, an accepted one fills it.
    QCOMPARE(tree.Names(0).isEmpty(), blocks);
    if (blocks) {
        QCOMPARE(capture.Texts().size(), 1);
        QVERIFY(capture.Texts().first().startsWith("The selected file is being used by the user below and cannot be opened.\nUsername: "));
        if (QTest::currentDataTag() == QLatin1String("other computer"))
            QVERIFY(capture.Texts().first().endsWith("Computer: farhost\r\n"));
        // A refusal comes before any work on the file: no byte changes, no backup is made and the
        // document does not become the current one.
        QCOMPARE(FileHash(path), before);
        QVERIFY(Entries(m_dir->path(), "locked.quill.~bak~*").isEmpty());
        QVERIFY(m_app->documentPath.isEmpty());
    }
}

// Two matters: how many backups remain after an opening, and what a backup is called when the name
// for the current second is already taken.
void TestFileMenu::backupsArePrunedAndNamed()
{
    const QString path = Path("b.quill");
    WriteFixtureDocument(path, 12, FileMenu::MagicNumberText(), {"wells"});
    // Seven old backups, stamped 00 to 06 seconds. The opening adds one, which makes eight.
    for (int i = 0; i < 7; ++i) {
        const QString old = path + QString(".~bak~2019010100000%1").arg(i);
        QFile f(old);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        f.setFileTime(QDateTime(QDate(2019, 1, 1), QTime(0, 0, i)), QFileDevice::FileModificationTime);
    }
    const QByteArray original = FileHash(path);
    StandInTree tree;
    FileMenu menu;
    menu.SetTree(&tree);
    menu.OpenDocument(path);
    QStringList backups = Entries(m_dir->path(), "b.quill.~bak~*");
    // Five stay: the stamps 03 to 06 and the new one.
    QCOMPARE(backups.size(), 5);
    // The oldest three went; the newest old ones stayed.
    QVERIFY(!backups.contains("b.quill.~bak~20190101000002"));
    QVERIFY(backups.contains("b.quill.~bak~20190101000003"));
    // The hash was taken before the opening, so the newest backup holds the document as it was
    // found, ahead of anything the opening writes.
    QCOMPARE(FileHash(Path(backups.last())), original);

    // A second opening within the same second takes the other name form. On
    // a loaded machine the second may pass during the opening: then the
    // case did not happen, and it is tried again.
    auto now = [] { return QDateTime::currentDateTime().toString("yyyyMMddhhmmss"); };
    QStringList second;
    for (int attempt = 0; attempt < 20 && second.isEmpty(); ++attempt) {
        // A backup of this second that differs from the file: an unchanged
        // file would need no new backup.
        const QString stamp = now();
        // Takes the name that the next backup would use in this second.
        QFile::copy(path, path + ".~bak~" + stamp);
        {
            QFile taken(path + ".~bak~" + stamp);
            QVERIFY(taken.open(QIODevice::Append));
            taken.write("x");
        }
        menu.ClearDocument();
        menu.OpenDocument(path);
        // The clock moved on, so the opening may have used the plain name form. Whatever it left
        // in the other form is removed, or the next attempt would count it.
        if (now() != stamp) {
            for (const QString& name : Entries(m_dir->path(), "b.quill.bak_*"))
                QFile::remove(Path(name));
            continue;
        }
        second = Entries(m_dir->path(), "b.quill.bak_*");
        QCOMPARE(second.size(), 1);
    }
    QCOMPARE(second.size(), 1);
    // The other form carries an ISO date and time behind its prefix.
    QVERIFY(QDateTime::fromString(second.first().mid(QString("b.quill.bak_").size()), Qt::ISODate).isValid());
}

// Opening a document and closing it again, without a change, writes
// nothing into it and makes one backup, not one per opening.
void TestFileMenu::readingADocumentLeavesItsFileAlone()
{
    StandInTree tree;
    tree.Add(0, "wells");
    FileMenu menu;
    menu.SetTree(&tree);
    const QString path = Path("read.quill");
    // Two saves with a raster piece added between them: the second makes the piece part of the
    // saved document, and later openings must bring it back.
    QCOMPARE(menu.WriteDocument(path), 0);
    {
        ObjectStore store(path);
        QVERIFY(store.WriteBlob("raster.x_2001_1_1_1", "piece", "tempRasters"));
    }
    QCOMPARE(menu.WriteDocument(path), 0);
    menu.ClearDocument();
    // Taken after closing, so the hash is that of a document at rest; every round below must
    // return to it.
    const QByteArray saved = FileHash(path);
    const QDateTime savedTime = QFileInfo(path).lastModified();

    for (int i = 0; i < 3; ++i) {
        StandInTree reopened;
        menu.SetTree(&reopened);
        menu.OpenDocument(path);
        QCOMPARE(reopened.Names(0), QStringList{"wells"});
        {
            // The working copy holds the saved pieces while the file is open.
            ObjectStore store(path);
            QCOMPARE(store.Count(QString(), "tempRasters"), 1);
        }
        menu.ClearDocument();
        QCOMPARE(FileHash(path), saved);
        // The modification time catches a write that puts back the same bytes, which the hash
        // cannot see.
        QCOMPARE(QFileInfo(path).lastModified(), savedTime);
    }
    const QStringList backups = Entries(m_dir->path(), "read.quill.~bak~*");
    // Three openings, one backup: a file that equals its latest backup needs no new one.
    QCOMPARE(backups.size(), 1);
    QCOMPARE(FileHash(Path(backups.first())), saved);
    QVERIFY(Entries(m_dir->path(), "read.quill.bak_*").isEmpty());

    // A changed working copy is set back to the saved pieces on closing.
    StandInTree changed;
    menu.SetTree(&changed);
    menu.OpenDocument(path);
    {
        ObjectStore store(path);
        // Changes the working table behind FileMenu's back, as a raster written during a session
        // would.
        QVERIFY(store.WriteBlob("raster.x_2002_1_1_1", "more", "tempRasters"));
    }
    menu.ClearDocument();
    ObjectStore store(path);
    QCOMPARE(store.Count(QString(), "tempRasters"), 1);
    QByteArray piece;
    QVERIFY(store.ReadBlob(piece, "raster.x_2001_1_1_1", "tempRasters"));
    // The added piece is gone and the saved one is intact, so closing restores the saved rows and
    // does not just empty the table.
    QCOMPARE(piece, QByteArray("piece"));
}

// Saving under a second name moves the lock with the document: the first file is free for others
// again, and the new one is held.
void TestFileMenu::saveAsMovesTheLock()
{
    StandInTree tree;
    tree.Add(0, "wells");
    FileMenu menu;
    menu.SetTree(&tree);
    QCOMPARE(menu.WriteDocument(Path("first.quill")), 0);
    QVERIFY(QFileInfo::exists(Path("first.quill.~lock~")));
    QCOMPARE(menu.WriteDocument(Path("second.quill")), 0);
    QVERIFY(!QFileInfo::exists(Path("first.quill.~lock~")));
    QVERIFY(QFileInfo::exists(Path("second.quill.~lock~")));
    QCOMPARE(m_app->documentPath, Path("second.quill"));
}

void TestFileMenu::failedSaveKeepsThePreviousDocument_data()
{
    // A save is one transaction. A small one stays in SQLite's page cache
    // until it commits, so the full disk shows at the commit; a large one
    // spills into the file while its rows are written, so a row fails.
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("message");
    // The two sizes are about 1 MB (20 times 50000 bytes) and 4 MB (80 times 50000).
    QTest::newRow("the commit fails") << 20 << "Error:\nSQLITE_IOERR[10]: disk I/O error";
    QTest::newRow("a row fails") << 80 << "failed to save Well Collection";
}

// A file size limit plays the full disk. One save goes to a new name and one over the current
// document; both must fail, and the application must still stand on the old document, locked,
// marked as modified and readable.
void TestFileMenu::failedSaveKeepsThePreviousDocument()
{
    QFETCH(int, rows);
    QFETCH(QString, message);
    StandInTree tree;
    tree.Add(0, "kept wells");
    FileMenu menu;
    menu.SetTree(&tree);
    const QString path = Path("keep.quill");
    QCOMPARE(menu.WriteDocument(path), 0);
    {
        ObjectStore store(path);
        // Written after the good save, so it belongs to the working table and not to the saved
        // document.
        QVERIFY(store.WriteBlob("raster.x_2001_1_1_1", "piece", "tempRasters"));
    }

    // The next save runs out of room: the file may not grow past its size.
    tree.folders[0].items.clear();
    for (int i = 0; i < rows; ++i) {
        QByteArray noise(50000, Qt::Uninitialized);
        // Random bytes do not compress, so the rows take about their full size in the file.
        for (char& c : noise)
            c = char(QRandomGenerator::global()->generate());
        tree.Add(0, QString("new %1").arg(i), noise);
    }
    tree.Add(1, "roads");
    m_app->documentModified = true;
    qmxtest::MessageCapture capture;
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    // Growing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an error that SQLite can report.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Lowers the soft limit alone, because a process without privileges could not raise a lowered
    // hard limit again. The file may grow by 64 KiB, far less than the new rows need.
    small.rlim_cur = QFileInfo(path).size() + 65536;
    setrlimit(RLIMIT_FSIZE, &small);
    const int result = menu.WriteDocument(Path("other.quill")) + menu.WriteDocument(path);
    // Restored before the first check: a failed check returns at once and would leave the limit in
    // place for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &old);

    // Each failed save gives 1, so 2 means that both failed.
    QCOMPARE(result, 2);
    QVERIFY(capture.Texts().contains("Error(s) encountered during saving the file."));
    const QStringList texts = capture.Texts();
    QVERIFY2(std::any_of(texts.cbegin(), texts.cend(), [&message](const QString& text) { return text.startsWith(message); }),
             qPrintable(texts.join('\n')));
    QVERIFY(m_app->documentModified);
    QCOMPARE(m_app->documentPath, path);
    QVERIFY(QFileInfo::exists(path + ".~lock~"));
    // The failed save under a new name must not leave that name locked.
    QVERIFY(!QFileInfo::exists(Path("other.quill.~lock~")));
    {
        ObjectStore store(path);
        // The piece was never part of a saved document, and the failed save leaves no working row
        // behind; nor does its temporary table stay.
        QCOMPARE(store.Count(QString(), "tempRasters"), 0);
        QVERIFY(!store.TableExists("tempObjects"));
    }

    StandInTree reopened;
    menu.SetTree(&reopened);
    menu.ClearDocument();
    menu.OpenDocument(path);
    QCOMPARE(reopened.Names(0), QStringList{"kept wells"});
    QVERIFY(reopened.Names(1).isEmpty());
}

void TestFileMenu::killedSaveKeepsThePreviousDocument_data()
{
    QTest::addColumn<int>("pauseAfter");
    QTest::addColumn<int>("delayMs");
    // Of the child's 40 items, the pause comes at the 10th or at the last. A delay of -1 means
    // that the marker, not the clock, sets the moment of the kill.
    QTest::newRow("while rows are written") << 10 << -1;
    QTest::newRow("at the last row") << 40 << -1;
    // How long a whole save takes here, so that the kills land inside one.
    QTemporaryDir scratch;
    QElapsedTimer timer;
    timer.start();
    QProcess::execute(QCoreApplication::applicationFilePath(),
                      {"--save-child", scratch.path() + "/timing.quill", "40", "-1", scratch.path() + "/m"});
    // Includes the start of the process, so some kills fall before the save begins. The minimum of
    // 20 ms keeps the bound for the random number above zero.
    const int duration = qMax(20, int(timer.elapsed()));
    for (int i = 0; i < 5; ++i)
        QTest::newRow(qPrintable(QString("at a random moment %1").arg(i)))
            << -1 << int(QRandomGenerator::global()->bounded(duration));
}

// Saves a small document, lets a child process save a larger one over it and kills the child. The
// next opening must find one of the two documents whole and show no message.
void TestFileMenu::killedSaveKeepsThePreviousDocument()
{
    QFETCH(int, pauseAfter);
    QFETCH(int, delayMs);
    StandInTree tree;
    tree.Add(0, "old 1");
    tree.Add(0, "old 2");
    tree.Add(1, "old roads");
    FileMenu menu;
    menu.SetTree(&tree);
    const QString path = Path("crash.quill");
    QCOMPARE(menu.WriteDocument(path), 0);
    menu.ClearDocument();
    // The size before the child starts, against which the growth of the unfinished save is
    // measured.
    const qint64 oldSize = QFileInfo(path).size();

    const QString marker = Path("marker");
    qmxtest::ChildProcess child; // ends with this program, whatever happens
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {"--save-child", path, "40", QString::number(pauseAfter), marker});
    QVERIFY(child.waitForStarted());
    if (pauseAfter >= 0) {
        // Waits for the marker, which says that the child now sleeps inside its transaction.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker), 120000);
        // By the last row the unfinished save has outgrown SQLite's page
        // cache and written into the document file itself.
        if (pauseAfter == 40)
            QVERIFY(QFileInfo(path).size() > oldSize + 1000000);
    } else {
        QTest::qWait(delayMs);
    }
    // Only a child that still runs is killed: a pid of 0 would name our
    // whole process group.
    const qint64 pid = child.processId();
    if (child.state() != QProcess::NotRunning && pid > 0)
        ::kill(pid_t(pid), SIGKILL);
    // Waits until the process has really ended, since its locks on the database go only then. A
    // child that finished by itself before the kill passes as well.
    QVERIFY(child.state() == QProcess::NotRunning || child.waitForFinished(60000));

    StandInTree reopened;
    menu.SetTree(&reopened);
    qmxtest::MessageCapture capture;
    menu.OpenDocument(path);
    QVERIFY2(capture.Texts().isEmpty(), qPrintable(capture.Texts().join('\n')));
    const QStringList wells = reopened.Names(0);
    // A paused child cannot have committed, so the old document is the only right answer. After a
    // random kill, 40 wells mean that the commit went through; any other count must be the old
    // two.
    if (pauseAfter >= 0 || wells.size() != 40) {
        // Either the old document, whole...
        QCOMPARE(wells.size(), 2);
        QCOMPARE(reopened.Names(1), QStringList{"old roads"});
    } else {
        // ...or the new one, whole.
        QVERIFY(reopened.Names(1).isEmpty());
        for (const auto& item : reopened.folders[0].items)
            QCOMPARE(item->payload, SaveChildPayload(item->name.mid(4).toInt()));
    }
    // The next save goes through and drops what the killed one left.
    QCOMPARE(menu.WriteDocument(path), 0);
    QVERIFY(!Tables(path).contains("tempObjects"));
}

// A save cut off while SQLite writes its pages into the file: the file's
// header already counts the new, larger document's pages, only half of them
// are there, and the rollback journal beside it holds every page of the
// previous document. Opening puts the previous document back and opens it.
void TestFileMenu::halfWrittenSaveOpensAsThePreviousDocument()
{
    const QString path = Path("half.quill");
    StandInTree old;
    old.Add(0, "old 1");
    old.Add(0, "old 2");
    old.Add(1, "old roads");
    FileMenu menu;
    menu.SetTree(&old);
    QCOMPARE(menu.WriteDocument(path), 0);
    menu.ClearDocument();
    QFile::remove(path + ".~lock~");
    QByteArray previous;
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        previous = f.readAll();
    }
    // SQLite stores the numbers in its header with the high byte first. The casts to quint8 keep
    // bytes from 0x80 up from being sign-extended into the higher ones.
    const auto word = [](const QByteArray& b, int at) {
        return quint32(quint8(b[at])) << 24 | quint32(quint8(b[at + 1])) << 16 | quint32(quint8(b[at + 2])) << 8
             | quint32(quint8(b[at + 3]));
    };
    // The page size stands at offset 16 in two bytes: 0x10 0x00 gives 4096. The check below stops
    // the test if the file is not a whole number of such pages.
    const int pageSize = quint8(previous[16]) << 8 | quint8(previous[17]);
    QVERIFY(pageSize >= 512 && previous.size() % pageSize == 0);
    const quint32 pages = quint32(previous.size() / pageSize);

    // The larger document the cut-off save was writing.
    StandInTree larger;
    for (int i = 0; i < 40; ++i)
        larger.Add(0, QStringLiteral("new %1").arg(i), SaveChildPayload(i));
    FileMenu other;
    other.SetTree(&larger);
    const QString newer = Path("newer.quill");
    // The larger document is saved to a file of its own, so its finished bytes can be cut and laid
    // over the old document.
    QCOMPARE(other.WriteDocument(newer), 0);
    other.ClearDocument();
    QByteArray half;
    {
        QFile f(newer);
        QVERIFY(f.open(QIODevice::ReadOnly));
        half = f.readAll();
    }
    // Offset 28 holds the database size in pages. More than twice the old count means that even
    // half of the new file is longer than the old document, so recovery has to shorten the file as
    // well.
    QVERIFY(word(half, 28) > 2 * pages);
    // Dividing first rounds down to whole pages: with 4096-byte pages, 100.5 pages become 100.
    half.truncate(half.size() / 2 / pageSize * pageSize);

    // The journal as SQLite writes it: a header padded to its sector, then
    // each original page with its number and checksum.
    const quint32 nonce = 0x2545f491u;
    const int sector = 512;
    QByteArray journal;
    QDataStream out(&journal, QIODevice::WriteOnly);
    out.writeRawData("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    // The page count appears twice with two meanings: first the number of records that follow,
    // then the size to which the database is cut back. The stream's default byte order, high byte
    // first, is the one SQLite expects.
    out << pages << nonce << pages << quint32(sector) << quint32(pageSize);
    // The 8 bytes of the signature and five 4-byte numbers make 28, so 484 zeros fill the sector;
    // the first record has to start at 512.
    journal.append(QByteArray(sector - journal.size(), '\0'));
    for (quint32 page = 1; page <= pages; ++page) {
        // Pages are numbered from 1, so page 1 starts at offset 0.
        const QByteArray data = previous.mid(int(page - 1) * pageSize, pageSize);
        quint32 sum = nonce;
        // SQLite adds every 200th byte, counted down from 200 before the page's end: with 4096
        // that is 3896, 3696 and so on to 96, twenty bytes in all. A wrong sum would end the
        // rollback at that record and leave the rest of the page contents unrestored.
        for (int i = pageSize - 200; i > 0; i -= 200)
            sum += quint8(data[i]);
        QDataStream record(&journal, QIODevice::Append);
        record << page;
        record.writeRawData(data.constData(), data.size());
        record << sum;
    }
    {
        // Named after the database with "-journal" added: SQLite looks for it under this name when
        // it first reads the file, and rolls it back if no other process holds the database.
        QFile f(path + "-journal");
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(journal), qint64(journal.size()));
    }
    {
        QFile f(path);
        // The same name is kept and its content replaced, so the journal still belongs to the
        // file.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(half), qint64(half.size()));
    }

    StandInTree reopened;
    menu.SetTree(&reopened);
    qmxtest::MessageCapture capture;
    menu.OpenDocument(path);
    QVERIFY2(capture.Texts().isEmpty(), qPrintable(capture.Texts().join('\n')));
    QCOMPARE(reopened.Names(0), (QStringList{"old 1", "old 2"}));
    QCOMPARE(reopened.Names(1), QStringList{"old roads"});
    // SQLite removes the journal when the rollback is done. If it stayed, a later opening could
    // roll the file back once more.
    QVERIFY(!QFileInfo::exists(path + "-journal"));
}

// A document from a database this user cannot reach is refused only after some of the opening has
// run. Everything begun by then must be undone: the lock, the current path and name, and the busy
// flag.
void TestFileMenu::refusedDocumentKeepsNoLock()
{
    const QString path = Path("foreign.quill");
    WriteFixtureDocument(path, 12, FileMenu::MagicNumberText(), {"their wells"});
    m_app->service.stringValue = [](const QString&) { return QString(); }; // database unknown here
    // Pretends that another document is current, so that the path and name have something to
    // return to.
    m_app->documentPath = Path("previous.quill");
    m_app->documentFileName = "previous.quill";
    StandInTree tree;
    RecordingWindow window;
    FileMenu menu;
    menu.SetTree(&tree);
    menu.SetWindow(&window);
    qmxtest::MessageCapture capture;
    menu.OpenDocument(path);
    QCOMPARE(capture.Texts().size(), 1);
    QVERIFY(capture.Texts().first().startsWith("The file contains project information that you are not authorized to access. \nPlease contact the database administrator for assistance."));
    QVERIFY(tree.Names(0).isEmpty());
    // With nothing loaded, the window falls back to its default configuration, once.
    QCOMPARE(window.defaults, 1);
    QVERIFY(!QFileInfo::exists(path + ".~lock~"));
    QCOMPARE(m_app->documentPath, Path("previous.quill"));
    QCOMPARE(m_app->documentFileName, QStringLiteral("previous.quill"));
    QVERIFY(!m_app->documentBusy);
    QVERIFY(!Tables(path).isEmpty());
}

void TestFileMenu::filesThatAreNotDocuments_data()
{
    QTest::addColumn<QString>("kind");
    // %1 takes the document's path; each refusal must show this one message and no second one.
    QTest::addColumn<QString>("message");
    QTest::newRow("text file") << "text" << "The format of file %1 is not supported.";
    QTest::newRow("other SQLite file") << "foreign" << "Cannot open file %1 for reading";
    QTest::newRow("newer version") << "newer" << "The file %1 was saved by a newer version of Quillmere Explorer (document version 2.00) and cannot be opened with this version.";
    QTest::newRow("cut global data") << "cut" << "The file %1 is damaged: its document settings are incomplete. The file was not opened.";
    QTest::newRow("cut after the header") << "cutLate" << "The file %1 is damaged: its document settings are incomplete. The file was not opened.";
    // 12 bytes: a length header of almost 2 GiB, then the zlib stream of nothing.
    QTest::newRow("damaged length header") << "lengthHeader" << "The file %1 is damaged: its document settings are incomplete. The file was not opened.";
    // Whole documents whose file lost its second half, or one of its pages.
    QTest::newRow("cut short") << "cutShort" << "The file %1 is cut short: it ends before the end of its data. The file was not opened.";
    QTest::newRow("damaged page") << "damagedPage" << "The file %1 is damaged: its database cannot be read. The file was not opened.";
}

// Makes one odd file per row and opens it. The opening must give the right message, take no lock,
// keep no path and, except for one kind, leave the file and its folder as they were.
void TestFileMenu::filesThatAreNotDocuments()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const QString path = Path("odd.quill");
    if (kind == "text") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'z'));
    } else if (kind == "foreign") {
        ObjectStore store(path);
        // The store has made its four tables by now. Without them the file is a sound SQLite
        // database that has nothing of a document.
        store.Exec("CREATE TABLE wells(id int); DROP TABLE Objects; DROP TABLE VersionControl; DROP TABLE Rasters; DROP TABLE tempRasters;");
    } else if (kind == "lengthHeader") {
        WriteFixtureDocument(path, 12, FileMenu::MagicNumberText(), {"wells"});
        const QByteArray value("\x7f\xff\xff\x00\x78\x9c\x03\x00\x00\x00\x00\x01", 12);
        CppSQLite3DB db;
        db.open(QFile::encodeName(path).constData());
        // Updates the row directly through the SQLite layer, so the column holds exactly these 12
        // bytes and not what WriteBlob would make of a value.
        CppSQLite3Statement update = db.prepareStatement("update Objects set Data = ? where GuidKey = 'GlobalData';");
        update.bindBlob(1, reinterpret_cast<const unsigned char*>(value.constData()), value.size());
        QCOMPARE(update.execute(), 1);
        update.finalize();
        db.close();
    } else if (kind == "cutShort" || kind == "damagedPage") {
        WriteFixtureDocument(path, 12, FileMenu::MagicNumberText(), {"wells"});
        {
            ObjectStore store(path);
            // The 80000 bytes take about twenty pages of 4096, so the middle of the file lies well
            // behind the header and the small tables.
            QVERIFY(store.WriteBlob("raster.1", SaveChildPayload(1), "Rasters"));
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 size = f.size();
        QVERIFY(size > 16 * 4096);
        if (kind == "cutShort") {
            QVERIFY(f.resize(size / 2));
        } else {
            // Rounds the middle down to a page start, so one page is overwritten whole: with 41
            // pages the half is 83968, and the write begins at 81920.
            QVERIFY(f.seek(size / 2 / 4096 * 4096));
            f.write(QByteArray(4096, '\xff'));
        }
    } else {
        WriteFixtureDocument(path, 12, FileMenu::MagicNumberText(), {"wells"});
        fixture::GlobalRecord record;
        QByteArray bytes;
        if (kind == "newer") {
            record.version = "2.00";
            bytes = record.Bytes(12);
        } else {
            bytes = record.Bytes(12);
            // Forty bytes end early in the settings. Without its last 30 bytes the record starts
            // well and breaks off near its end, so that fault shows later in the opening.
            bytes = kind == "cut" ? bytes.left(40) : bytes.left(bytes.size() - 30);
        }
        ObjectStore store(path);
        // Replaces the good global record that WriteFixtureDocument stored under the same key.
        store.WriteBlob("GlobalData", bytes, "Objects");
    }
    const QByteArray before = FileHash(path);
    StandInTree tree;
    FileMenu menu;
    menu.SetTree(&tree);
    qmxtest::MessageCapture capture;
    // Refusing a damaged file never asks for gigabytes on a header's word.
    const qint64 growth = qmxtest::PeakVirtualGrowth([&] { menu.OpenDocument(path); }, 1LL << 30);
    // A negative growth means that the measurement failed, which must not count as a small one.
    QVERIFY2(growth >= 0, "the peak size cannot be measured here");
    // The bound is 256 MiB, far below the almost 2 GiB that the damaged length header announces.
    // The shift by 20 turns bytes into MiB for the message.
    QVERIFY2(growth < (256LL << 20), qPrintable(QStringLiteral("peak grew by %1 MiB").arg(growth >> 20)));
    QCOMPARE(capture.Texts(), QStringList{message.arg(path)});
    QVERIFY(tree.Names(0).isEmpty());
    QVERIFY(!QFileInfo::exists(path + ".~lock~"));
    QVERIFY(m_app->documentPath.isEmpty());
    if (kind != "cutLate") {
        // Refused before anything was made for it.
        QCOMPARE(FileHash(path), before);
        QVERIFY(Entries(m_dir->path(), "odd.quill.*").isEmpty());
    } else {
        // This kind is found out only after the opening has begun its work, so the file may have
        // changed; its temporary table must still be gone.
        QCOMPARE(Tables(path).contains("tempObjects"), false);
    }
}

// One bad layer must not cost the user the document: the good layer loads, the document becomes
// current, and a single message gives the number of damaged layers.
void TestFileMenu::damagedLayerRecordIsSkipped()
{
    const QString path = Path("partial.quill");
    WriteFixtureDocument(path, 12, FileMenu::MagicNumberText(), {"good wells"});
    {
        StandInData data;
        data.typeKey = "Well";
        data.name = "cut wells";
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(12);
        data.Write(out);
        ObjectStore store(path);
        store.WriteBlob(data.guid, bytes.left(bytes.size() / 2), "Objects");
        // These bytes are a complete type key, "Ship", as Qt streams a string: its length of 8
        // bytes, then four UTF-16 characters. The tree has no such folder, so the record is passed
        // over and the message still counts one damaged layer, not two.
        store.WriteBlob("{unknown}", QByteArray("\0\0\0\x08\0S\0h\0i\0p", 12), "Objects");
    }
    StandInTree tree;
    FileMenu menu;
    menu.SetTree(&tree);
    qmxtest::MessageCapture capture;
    menu.OpenDocument(path);
    QCOMPARE(tree.Names(0), QStringList{"good wells"});
    QCOMPARE(capture.Texts().size(), 1);
    QVERIFY(capture.Texts().first().startsWith(QString("1 layer(s) of file %1 are damaged").arg(path)));
    QCOMPARE(m_app->documentPath, path);
}

// A layer's colour keeps its model through a save and an open, whatever Qt
// model it has; a model byte Qt does not know is damage: the layer is not
// loaded and the user is told, as for any other bad field.
void TestFileMenu::colourModels_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("modelByte"); // -1: as written
    QTest::addColumn<bool>("loads");
    QTest::newRow("rgb") << QColor(10, 20, 30, 40) << -1 << true;
    QTest::newRow("hsv") << QColor::fromHsv(200, 100, 50) << -1 << true;
    QTest::newRow("cmyk") << QColor::fromCmyk(10, 20, 30, 40) << -1 << true;
    QTest::newRow("hsl") << QColor::fromHsl(300, 60, 70) << -1 << true;
    // Components outside 0 to 1 fit only into Qt's extended RGB model, so this row covers the last
    // model that Qt knows.
    QTest::newRow("extended rgb") << QColor::fromRgbF(1.5, 0.25, -0.5) << -1 << true;
    // An invalid colour is a legal value with a model of its own, and must not be taken for
    // damage.
    QTest::newRow("unset colour") << QColor() << -1 << true;
    // Qt's models run from 0 to 5, so 6 is the first unknown one. The last row's 0xff reads as -1
    // in a signed byte.
    QTest::newRow("model 6") << QColor(Qt::red) << 6 << false;
    QTest::newRow("model 127") << QColor(Qt::red) << 127 << false;
    QTest::newRow("model -1") << QColor(Qt::red) << 0xff << false;
}

void TestFileMenu::colourModels()
{
    QFETCH(QColor, colour);
    QFETCH(int, modelByte);
    QFETCH(bool, loads);
    const QString path = Path("colours.quill");
    WriteFixtureDocument(path, 12, FileMenu::MagicNumberText(), {"plain wells"});
    {
        StandInData data;
        data.typeKey = "Well";
        data.name = "coloured wells";
        data.colour = colour;
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(12);
        data.Write(out);
        // The colour is the record's last field: its model byte, then five words.
        if (modelByte >= 0)
            bytes[bytes.size() - 11] = char(modelByte);
        ObjectStore store(path);
        store.WriteBlob(data.guid, bytes, "Objects");
    }
    StandInTree tree;
    FileMenu menu;
    menu.SetTree(&tree);
    qmxtest::MessageCapture capture;
    menu.OpenDocument(path);
    QCOMPARE(m_app->documentPath, path);
    if (loads) {
        QVERIFY(capture.Texts().isEmpty());
        // The plain layer and the coloured one: neither may push the other out.
        QCOMPARE(tree.Names(0).size(), 2);
        const auto& items = tree.folders[0].items;
        const auto it = std::find_if(items.begin(), items.end(),
                                     [](const auto& item) { return item->name == "coloured wells"; });
        QVERIFY(it != items.end());
        // QColor's equality holds only for the same colour model and components.
        QCOMPARE((*it)->colour, colour);
        QCOMPARE((*it)->colour.isValid(), colour.isValid());
    } else {
        // The record with the bad model is dropped whole, and its neighbour still loads.
        QCOMPARE(tree.Names(0), QStringList{"plain wells"});
        QCOMPARE(capture.Texts().size(), 1);
        QVERIFY(capture.Texts().first().startsWith(QString("1 layer(s) of file %1 are damaged").arg(path)));
    }
}

void TestFileMenu::isDocumentDatabase_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("expected");
    QTest::newRow("document") << "document" << 1;
    // The check asks only whether the file is an SQLite database. Whether it is a document shows
    // when it is opened.
    QTest::newRow("other SQLite file") << "foreign" << 1;
    QTest::newRow("text") << "text" << 0;
    QTest::newRow("missing") << "missing" << 0;
}

void TestFileMenu::isDocumentDatabase()
{
    QFETCH(QString, kind);
    QFETCH(int, expected);
    const QString path = Path("probe.quill");
    if (kind == "document") {
        WriteFixtureDocument(path, 12, FileMenu::MagicNumberText(), {});
    } else if (kind == "foreign") {
        ObjectStore store(path);
        store.Exec("CREATE TABLE wells(id int); DROP TABLE Objects; DROP TABLE VersionControl;");
    } else if (kind == "text") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("hello");
    }
    const QByteArray before = FileHash(path);
    QCOMPARE(FileMenu::IsDocumentDatabase(path), expected);
    QCOMPARE(FileHash(path), before);
    // Probing must not create a missing file, as SQLite's plain open would. The hashes above
    // cannot show that, being empty for any file that cannot be read.
    QCOMPARE(QFileInfo::exists(path), kind != "missing");
}

// Follows one object's raster rows from listing to removal. Keys consist of "raster.", the
// object's guid, year, month, day and a last number, and each operation must stay within its own
// guid.
void TestFileMenu::rasterRows()
{
    const QString path = Path("rasters.quill");
    WriteFixtureDocument(path, 12, FileMenu::MagicNumberText(), {});
    // ZObjectData is given no file; it works on the current document, so the path must be set
    // first.
    m_app->documentPath = path;
    ZObjectData data;
    data.guid = "{ab'cd}"; // a quote in a key must not reach SQL text
    ZObjectData other;
    const QString prefix = "raster." + data.guid;
    ObjectStore store(path);
    for (const QString& key : {prefix + "_2001_5_0_1", prefix + "_2003_2_14_1", prefix + "_1999_12_31_2",
                               "raster." + other.guid + "_2001_1_1_1"})
        QVERIFY(store.WriteBlob(key, "piece", "tempRasters"));
    QCOMPARE(data.RasterKeys().size(), 3);
    QDate first, last;
    QVERIFY(data.RasterDateRange(first, last));
    // The range covers all three of the object's keys, which were not stored in date order.
    QCOMPARE(first, QDate(1999, 12, 31));
    QCOMPARE(last, QDate(2003, 2, 14));

    data.PruneRasterRows(QDate(2000, 1, 1), QDate(2002, 12, 31));
    // 1999 and 2003 lie outside the range and go. The 2001 row stays although its day is 0, which
    // is no calendar day, so the pruning must accept such a key.
    QCOMPARE(data.RasterKeys(), QStringList{prefix + "_2001_5_0_1"});
    QVERIFY(data.WriteDocumentBlob(prefix + "_2002_1_1_1", "more", "tempRasters"));
    QByteArray read;
    QVERIFY(data.ReadDocumentBlob(prefix + "_2002_1_1_1", read, "tempRasters"));
    QCOMPARE(read, QByteArray("more"));

    data.DropRasterRows();
    QVERIFY(data.RasterKeys().isEmpty());
    // The other object's row survives both the pruning and the dropping.
    QCOMPARE(other.RasterKeys().size(), 1);
    QDate untouched(1, 1, 1);
    // Without rows there is no range: the call says so and leaves the caller's dates alone.
    QVERIFY(!data.RasterDateRange(untouched, untouched));
    QCOMPARE(untouched, QDate(1, 1, 1));

    m_app->documentPath = Path("none.quill");
    QVERIFY(data.RasterKeys().isEmpty());
    // Asking about a document that does not exist finds no keys and must not create the file.
    QVERIFY(!QFileInfo::exists(Path("none.quill")));
}

// Sets state that belongs to a document and checks what closing resets and what it keeps.
void TestFileMenu::clearDocument()
{
    StandInTree tree;
    tree.Add(0, "wells");
    FileMenu menu;
    menu.SetTree(&tree);
    const QString path = Path("c.quill");
    QCOMPARE(menu.WriteDocument(path), 0);
    {
        ObjectStore store(path);
        // This piece was never saved, so closing must drop it from the working table.
        store.WriteBlob("raster.x", "piece", "tempRasters");
    }
    m_app->reportSettings.insert("r", ReportSetting());
    m_app->findWellText = "W-1";
    m_app->folderExpanded[GAppData::StationFolder] = true;
    m_app->documentModified = true;
    menu.ClearDocument();
    QVERIFY(tree.Names(0).isEmpty());
    QVERIFY(m_app->reportSettings.isEmpty());
    QVERIFY(m_app->findWellText.isEmpty());
    QVERIFY(!m_app->folderExpanded[GAppData::StationFolder]);
    // The folders return to their defaults and are not all folded: the view folder is expanded by
    // default.
    QVERIFY(m_app->folderExpanded[GAppData::ViewFolder]);
    QVERIFY(!QFileInfo::exists(path + ".~lock~"));
    // Closing does not forget the path or clear the modified flag, so a caller that needs them
    // reset must do that itself.
    QCOMPARE(m_app->documentPath, path);
    QVERIFY(m_app->documentModified);
    ObjectStore store(path);
    QCOMPARE(store.Count(QString(), "tempRasters"), 0);
}

// The child role is decided before anything of the test run is set up, as the child must do
// nothing but its save. Six arguments are the program, the flag, the path, the number of items,
// the pause and the marker.
int main(int argc, char** argv)
{
    if (argc == 6 && qstrcmp(argv[1], "--save-child") == 0) {
        QCoreApplication app(argc, argv);
        return RunSaveChild(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(), QByteArray(argv[4]).toInt(),
                            QString::fromLocal8Bit(argv[5]));
    }
    // Comes before the application object and the test object, so both start in the prepared
    // environment.
    qmxtest::PrepareEnvironment(false);
    QCoreApplication app(argc, argv);
    TestFileMenu tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_filemenu.moc"
