// Cache entries read ahead for a run of lists: each answered once from what
// was read, never another user's, never one written since, and only on the
// thread that read them.
#include "qmxserviceuser.h"
#include "qmxtest.h"

#include "service/dbgetmappedlist.h"
#include "store/objectstore.h"

#include <QTemporaryDir>

#include <memory>
#include <thread>

namespace {
const QString kObjects = QStringLiteral("Objects");

// A list kept in store under key, holding names and ids as given, fresh
// while the server table "Network" reports no change.
std::unique_ptr<DBGetMappedList> List(ObjectStore* store, const QString& key, const QStringList& names = {},
                                      const QStringList& ids = {})
{
    auto list = std::make_unique<DBGetMappedList>();
    list->cache = store;
    list->cacheKey = key;
    list->tables = QStringList{QStringLiteral("Network")};
    list->names = names;
    list->ids = ids;
    return list;
}

// The names a new list reads for key, or "(none)" when nothing is read.
QStringList Read(ObjectStore* store, const QString& key)
{
    std::unique_ptr<DBGetMappedList> list = List(store, key);
    if (list->loadFromCache() == dataRetriever::ReferenceTime())
        return {QStringLiteral("(none)")};
    return list->names;
}
} // namespace

class TestCacheReadAhead : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void answersOnceFromWhatItRead();
    void writtenSinceIsReadFromTheStore();
    void anotherUsersEntryIsNotRead();
    void anotherUsersEntryIsNeverFresh();
    void freshOnlyUnderItsOwnStamp_data();
    void freshOnlyUnderItsOwnStamp();
    void otherThreadsAndLaterRunsReadTheStore();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ObjectStore> m_store;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
};

void TestCacheReadAhead::init()
{
    m_retrievers = std::make_unique<qmxtest::Retrievers>([](RetrieverContext& context) { context.userID = 7; });
    QFile::remove(m_dir.filePath(QStringLiteral("cache")));
    m_store = std::make_unique<ObjectStore>(m_dir.filePath(QStringLiteral("cache")));
    QVERIFY(m_store->IsValid());
    List(m_store.get(), QStringLiteral("db_a"), {QStringLiteral("alpha")}, {QStringLiteral("1")})->saveToCache();
    List(m_store.get(), QStringLiteral("db_b"), {QStringLiteral("beta")}, {QStringLiteral("2")})->saveToCache();
    QCOMPARE(Read(m_store.get(), QStringLiteral("db_a")), QStringList{QStringLiteral("alpha")});
}

void TestCacheReadAhead::cleanup()
{
    m_store.reset();
    m_retrievers.reset();
}

void TestCacheReadAhead::answersOnceFromWhatItRead()
{
    const QStringList keys = {QStringLiteral("db_a"), QStringLiteral("db_b"), QStringLiteral("db_missing")};
    const dataRetriever::ReadAhead ahead(m_store.get(), kObjects, keys);
    // Gone from the store since: the first reader still gets what was read,
    // the next one what the store holds now.
    QVERIFY(m_store->DeleteKey(QStringLiteral("db_a"), kObjects));
    QCOMPARE(Read(m_store.get(), QStringLiteral("db_a")), QStringList{QStringLiteral("alpha")});
    QCOMPARE(Read(m_store.get(), QStringLiteral("db_a")), QStringList{QStringLiteral("(none)")});
    QCOMPARE(Read(m_store.get(), QStringLiteral("db_b")), QStringList{QStringLiteral("beta")});
    QCOMPARE(Read(m_store.get(), QStringLiteral("db_missing")), QStringList{QStringLiteral("(none)")});
}

void TestCacheReadAhead::writtenSinceIsReadFromTheStore()
{
    const dataRetriever::ReadAhead ahead(m_store.get(), kObjects, {QStringLiteral("db_a")});
    List(m_store.get(), QStringLiteral("db_a"), {QStringLiteral("newer")}, {QStringLiteral("1")})->saveToCache();
    QCOMPARE(Read(m_store.get(), QStringLiteral("db_a")), QStringList{QStringLiteral("newer")});
}

void TestCacheReadAhead::anotherUsersEntryIsNotRead()
{
    QVERIFY(m_store->WriteText(QStringLiteral("8"), QStringLiteral("Objects/db_b"), dataRetriever::OwnerTable()));
    const dataRetriever::ReadAhead ahead(m_store.get(), kObjects, {QStringLiteral("db_a"), QStringLiteral("db_b")});
    QCOMPARE(Read(m_store.get(), QStringLiteral("db_b")), QStringList{QStringLiteral("(none)")});
    QCOMPARE(Read(m_store.get(), QStringLiteral("db_a")), QStringList{QStringLiteral("alpha")});
}

// A list of tables that report no time (the climate lists) is fresh when its
// own entry is there; another user's entry of the same key is not, so the
// list is asked for again rather than left empty.
void TestCacheReadAhead::anotherUsersEntryIsNeverFresh()
{
    std::unique_ptr<DBGetMappedList> own = List(m_store.get(), QStringLiteral("db_a"));
    own->tables = QStringList{QStringLiteral("Network")};
    QVERIFY(own->isUpToDate());
    QCOMPARE(own->names, QStringList{QStringLiteral("alpha")});
    QVERIFY(m_store->WriteText(QStringLiteral("8"), QStringLiteral("Objects/db_b"), dataRetriever::OwnerTable()));
    std::unique_ptr<DBGetMappedList> others = List(m_store.get(), QStringLiteral("db_b"));
    others->tables = QStringList{QStringLiteral("Network")};
    QVERIFY(!others->isUpToDate());
    QVERIFY(others->names.isEmpty());
}

void TestCacheReadAhead::freshOnlyUnderItsOwnStamp_data()
{
    QTest::addColumn<bool>("readAhead");
    QTest::newRow("read from the store") << false;
    QTest::newRow("read ahead") << true;
}

void TestCacheReadAhead::freshOnlyUnderItsOwnStamp()
{
    QFETCH(bool, readAhead);
    const QString stamp = QStringLiteral("3/7/2021 4:05:09 PM");
    QString network = stamp;
    m_retrievers.reset();
    m_retrievers = std::make_unique<qmxtest::Retrievers>([&network](RetrieverContext& context) {
        context.userID = 7;
        context.tableStatus.insert(QStringLiteral("Network"), network);
    });
    List(m_store.get(), QStringLiteral("db_a"), {QStringLiteral("alpha")}, {QStringLiteral("1")})->saveToCache();
    // db_b as the earlier rule left it: records, owner, no stamp.
    QVERIFY(m_store->DeleteKey(QStringLiteral("Objects/db_b"), dataRetriever::StampTable()));
    const auto fresh = [&](const QString& key) {
        std::unique_ptr<dataRetriever::ReadAhead> ahead;
        if (readAhead)
            ahead = std::make_unique<dataRetriever::ReadAhead>(m_store.get(), kObjects, QStringList{key});
        return List(m_store.get(), key)->isUpToDate();
    };
    QVERIFY(fresh(QStringLiteral("db_a")));
    QVERIFY(!fresh(QStringLiteral("db_b")));
    // The table changed on the service: one second later, or an earlier
    // time after the clocks went back.
    for (const QString& changed : {QStringLiteral("3/7/2021 4:05:10 PM"), QStringLiteral("3/7/2021 3:05:09 PM")}) {
        network = changed;
        QVERIFY(!fresh(QStringLiteral("db_a")));
    }
}

void TestCacheReadAhead::otherThreadsAndLaterRunsReadTheStore()
{
    {
        const dataRetriever::ReadAhead ahead(m_store.get(), kObjects, {QStringLiteral("db_a")});
        QVERIFY(dataRetriever::ReadAhead::Find(m_store.get(), kObjects, QStringLiteral("db_a")));
        bool seenElsewhere = true;
        std::thread other(
            [&] { seenElsewhere = dataRetriever::ReadAhead::Find(m_store.get(), kObjects, QStringLiteral("db_a")); });
        other.join();
        QVERIFY(!seenElsewhere);
        QVERIFY(!dataRetriever::ReadAhead::Find(m_store.get(), QStringLiteral("Other"), QStringLiteral("db_a")));
    }
    QVERIFY(!dataRetriever::ReadAhead::Find(m_store.get(), kObjects, QStringLiteral("db_a")));
    QVERIFY(m_store->DeleteKey(QStringLiteral("db_a"), kObjects));
    QCOMPARE(Read(m_store.get(), QStringLiteral("db_a")), QStringList{QStringLiteral("(none)")});
}

QMX_TEST_MAIN_CORE(TestCacheReadAhead)
#include "tst_cachereadahead.moc"
