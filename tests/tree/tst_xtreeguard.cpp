// The guard of the tree's actions: a step that throws ends the action with a
// message to the user and a log line naming the action and the reason.
#include "qmxtest.h"

#include "data/xmessagesink.h"
#include "data/xruntimelogsink.h"
#include "tree/xtreeguard.h"

#include <new>
#include <stdexcept>
#include <vector>

// Qt Test calls init() and cleanup() around each test and each data row, so every run starts with
// empty lists and its own handlers.
class TestXTreeGuard : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void thrown_data();
    void thrown();
    void stepThatReturnsSaysNothing();

private:
    QStringList m_shown;
    QStringList m_logged;
    // The handlers that were in place before the test, kept so that cleanup() can put them back.
    XMessageSink::Handler m_previousSink;
    XRunTimeLogSink::Handler m_previousLog;
};

void TestXTreeGuard::init()
{
    m_shown.clear();
    m_logged.clear();
    // The handler captures this test object, so it must not stay installed after the object is
    // gone.
    m_previousSink = XMessageSink::SetHandler(
        [this](XMessageSink::Kind, const QString&, const QString& text) { m_shown << text; });
    m_previousLog = XRunTimeLogSink::SetHandler([this](const QString& message) { m_logged << message; });
}

void TestXTreeGuard::cleanup()
{
    XMessageSink::SetHandler(m_previousSink);
    XRunTimeLogSink::SetHandler(m_previousLog);
}

void TestXTreeGuard::thrown_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("runtime error") << 0 << QStringLiteral("layer gone");
    QTest::newRow("allocation") << 1 << QStringLiteral("out of memory");
    // This is the start of the message libstdc++ gives for a bad vector index, so the row depends
    // on that library.
    QTest::newRow("bad index") << 2 << QStringLiteral("vector::_M_range_check");
}

void TestXTreeGuard::thrown()
{
    QFETCH(int, kind);
    QFETCH(QString, reason);
    bool after = false;
    QString why;
    const bool ok = XTreeGuard::Run(QStringLiteral("Removing the item"), [&] {
        if (kind == 0)
            throw std::runtime_error("layer gone");
        if (kind == 1)
            throw std::bad_alloc();
        // Kind 2 falls through to here: at(3) on an empty vector throws std::out_of_range, so the
        // flag below is never set.
        std::vector<int> none;
        (void)none.at(3);
        after = true;
    }, &why);
    QVERIFY(!ok);
    QVERIFY(!after);
    // Only the start is compared, because the library's text for a bad index goes on after it.
    QVERIFY2(why.startsWith(reason), qPrintable(why));
    QCOMPARE(m_shown.size(), 1);
    QVERIFY2(m_shown.first().startsWith(QStringLiteral("Removing the item stopped: ") + reason),
             qPrintable(m_shown.first()));
    // The log must get the same single text as the user.
    QCOMPARE(m_logged, m_shown);
}

void TestXTreeGuard::stepThatReturnsSaysNothing()
{
    int runs = 0;
    QVERIFY(XTreeGuard::Run(QStringLiteral("Showing the folder's items"), [&] { ++runs; }));
    QCOMPARE(runs, 1);
    QVERIFY(m_shown.isEmpty());
    QVERIFY(m_logged.isEmpty());
}

QMX_TEST_MAIN(TestXTreeGuard)
#include "tst_xtreeguard.moc"
