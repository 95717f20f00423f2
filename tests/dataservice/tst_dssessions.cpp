// The service's table of sign-ins: no flood of correct sign-ins, by one user
// or from one address, drops another user's live session; the flooder pays
// with its own older sessions, and a table that is full refuses new ones
// rather than sign anyone out.

#include "dssessions.h"

#include <QtTest>

namespace {

using Clock = DsSessions::Clock;

DsSessions::Users In(int userId)
{
    DsSessions::Users users;
    users.insert(QStringLiteral("quillmere"), userId);
    return users;
}

} // namespace

class TestDsSessions : public QObject
{
    Q_OBJECT

private slots:
    void floodCostsOnlyTheFlooder_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("perUser");
        QTest::addColumn<int>("perPeer");
        QTest::addColumn<QString>("flooderPeer");
        QTest::addColumn<int>("kept"); // the flooder's sessions still valid at the end
        QTest::newRow("one user, bounded per user") << 4096 << 16 << 1024 << "127.0.0.1" << 16;
        QTest::newRow("one user from another address") << 4096 << 16 << 1024 << "10.0.0.9" << 16;
        // The victim shares the flooder's address: the address's bound takes
        // only the flooder's own sessions there.
        QTest::newRow("one address, bounded per address") << 4096 << 1000 << 40 << "127.0.0.1" << 38;
        // The whole table full: the flooder's own oldest make room.
        QTest::newRow("whole table") << 30 << 1000 << 1000 << "10.0.0.9" << 28;
    }

    void floodCostsOnlyTheFlooder()
    {
        QFETCH(int, total);
        QFETCH(int, perUser);
        QFETCH(int, perPeer);
        QFETCH(QString, flooderPeer);
        QFETCH(int, kept);
        DsSessions sessions(DsSessionLimits{total, perUser, perPeer});
        QString refused;
        const Clock::time_point start = Clock::now();
        // Two other users signed in before the flood.
        const QByteArray viewer = sessions.Join({}, In(3), QStringLiteral("viewer"), QStringLiteral("127.0.0.1"),
                                                &refused, start);
        const QByteArray admin = sessions.Join({}, In(1), QStringLiteral("Admin"), QStringLiteral("127.0.0.1"),
                                               &refused, start);
        QVERIFY(!viewer.isEmpty() && !admin.isEmpty());

        QList<QByteArray> flood;
        for (int i = 0; i < 3000; ++i) {
            const QByteArray token = sessions.Join({}, In(2), QStringLiteral("demo"), flooderPeer, &refused,
                                                   start + std::chrono::milliseconds(i + 1));
            QVERIFY2(!token.isEmpty(), qPrintable(refused));
            flood << token;
        }
        const Clock::time_point after = start + std::chrono::seconds(10);
        DsSessions::Users users;
        QVERIFY(sessions.Find(viewer, &users, after));
        QCOMPARE(users.values(QStringLiteral("quillmere")), QList<int>{3});
        QVERIFY(sessions.Find(admin, nullptr, after));
        // The newest sign-ins of the flooder hold; its oldest were replaced.
        int valid = 0;
        for (const QByteArray& token : qAsConst(flood))
            valid += sessions.Find(token, nullptr, after) ? 1 : 0;
        QCOMPARE(valid, kept);
        QVERIFY(sessions.Find(flood.last(), nullptr, after));
        QVERIFY(!sessions.Find(flood.first(), nullptr, after));
    }

    // An address full of other users' sessions: a user with none there to
    // give up is refused, with the setting named, and nobody is signed out.
    void fullAddressRefusesRatherThanEvicts()
    {
        DsSessions sessions(DsSessionLimits{4096, 2, 4});
        QString refused;
        QList<QByteArray> others;
        for (const char* user : {"a", "a", "b", "b"})
            others << sessions.Join({}, In(7), QString::fromLatin1(user), QStringLiteral("127.0.0.1"), &refused);
        QVERIFY(sessions.Join({}, In(8), QStringLiteral("c"), QStringLiteral("127.0.0.1"), &refused).isEmpty());
        QVERIFY2(refused.contains(QLatin1String("--sessions-per-peer")), qPrintable(refused));
        for (const QByteArray& token : qAsConst(others))
            QVERIFY(sessions.Find(token, nullptr));
        // From another address the same user is welcome.
        QVERIFY(!sessions.Join({}, In(8), QStringLiteral("c"), QStringLiteral("10.0.0.2"), &refused).isEmpty());
    }

    // Sessions unused for longer than the idle limit make room; live ones
    // are never dropped for a newcomer.
    void lapsedSessionsMakeRoom()
    {
        DsSessions sessions(DsSessionLimits{2, 10, 10});
        QString refused;
        const Clock::time_point start = Clock::now();
        const QByteArray old = sessions.Join({}, In(1), QStringLiteral("a"), QStringLiteral("p"), &refused, start);
        const QByteArray live = sessions.Join({}, In(2), QStringLiteral("b"), QStringLiteral("p"), &refused, start);
        const Clock::time_point later = start + DsSessions::IdleLimit - std::chrono::minutes(1);
        QVERIFY(sessions.Find(live, nullptr, later));
        QVERIFY(sessions.Join({}, In(3), QStringLiteral("c"), QStringLiteral("q"), &refused, later).isEmpty());
        QVERIFY2(refused.contains(QLatin1String("--max-sessions")), qPrintable(refused));
        const Clock::time_point lapsed = start + DsSessions::IdleLimit + std::chrono::minutes(1);
        QVERIFY(!sessions.Join({}, In(3), QStringLiteral("c"), QStringLiteral("q"), &refused, lapsed).isEmpty());
        QVERIFY(!sessions.Find(old, nullptr, lapsed));
        QVERIFY(sessions.Find(live, nullptr, lapsed));
    }

    // A client that presents its token joins its session: signing in again,
    // or as another user, makes no new one.
    void presentedTokenIsJoined()
    {
        DsSessions sessions(DsSessionLimits{4096, 1, 1});
        QString refused;
        const QByteArray token = sessions.Join({}, In(2), QStringLiteral("demo"), QStringLiteral("p"), &refused);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(sessions.Join(token, In(3), QStringLiteral("viewer"), QStringLiteral("p"), &refused), token);
        QCOMPARE(sessions.Size(), 1);
        DsSessions::Users users;
        QVERIFY(sessions.Find(token, &users));
        QCOMPARE(users.values(QStringLiteral("quillmere")).size(), 2);
    }
};

QTEST_APPLESS_MAIN(TestDsSessions)
#include "tst_dssessions.moc"
