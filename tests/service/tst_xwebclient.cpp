// The public web services' client against a server of the test's own: the
// address setting (plain addresses only, else the default), the encoded
// query, the time-out and the size limit of the settings ending a dead or
// endless reply, HTTP errors, the number of requests in flight (the settings
// read once for a burst of requests), and aborted
// requests (or a client gone) never reaching their callback.
#include "data/xsettings.h"
#include "qmxtest.h"
#include "qmxwebfixture.h"
#include "service/xwebclient.h"

#include <QtTest>

#include <memory>

// Qt needs the type known to its meta-type system for a whole reply to be one column in
// failures_data(). The macro specialises a Qt template, so it stands outside any namespace.
Q_DECLARE_METATYPE(WebStandInServer::Reply)

using qmxtest::WebFixture;

namespace {
const int kWait = 30000; // an upper bound for a loaded machine
const QString kAddress = QStringLiteral("NWIS/WaterServicesAddress");
} // namespace

class TestXWebClient : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void addressSetting_data();
    void addressSetting();
    void queryIsEncoded();
    void failures_data();
    void failures();
    void requestsInFlightAreLimited();
    void burstReadsTheSettingsOnce();
    void abortedRequestsNeverAnswer();

private:
    std::unique_ptr<WebFixture> m_web;
};

// Qt Test calls this before each test function and before each row of a data-driven one. A new
// server starts with no recorded requests, which the exact list in queryIsEncoded() relies on, and
// the settings are written anew because several tests change them.
void TestXWebClient::init()
{
    m_web = std::make_unique<WebFixture>();
    QVERIFY(m_web->Listening());
    XSettings::SetValue(kAddress, m_web->Address());
    XSettings::SetValue(QStringLiteral("NWIS/RequestTimeout"), 20000);
    // The limit is 1048576 bytes; the "too large" row answers with 3145728.
    XSettings::SetValue(QStringLiteral("NWIS/ReplySizeLimit"), 1 << 20);
    XSettings::SetValue(QStringLiteral("NWIS/RequestsInFlight"), 4);
}

void TestXWebClient::addressSetting_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("address");
    const QString standard = QStringLiteral("https://waterservices.usgs.gov");
    QTest::newRow("stand-in") << "http://127.0.0.1:8590" << "http://127.0.0.1:8590";
    QTest::newRow("trailing slash") << "https://example.org/" << "https://example.org";
    // From here on the whole setting is dropped for the default; it is not trimmed down to its
    // usable part.
    QTest::newRow("path") << "https://example.org/other" << standard;
    QTest::newRow("query") << "https://example.org?x=1" << standard;
    QTest::newRow("user") << "https://me@example.org" << standard;
    QTest::newRow("scheme") << "ftp://example.org" << standard;
    QTest::newRow("no host") << "nonsense" << standard;
}

void TestXWebClient::addressSetting()
{
    QFETCH(QString, setting);
    QFETCH(QString, address);
    XSettings::SetValue(kAddress, setting);
    XWebClient client(XWebClient::NWIS());
    QCOMPARE(client.Address(), address);
}

void TestXWebClient::queryIsEncoded()
{
    m_web->On(QStringLiteral("/a/"), WebFixture::Reply{200, "ok", false});
    XWebClient client(XWebClient::NWIS());
    QUrlQuery query;
    // Left as they are, the & would start a second parameter and the # a fragment, which is not
    // sent. The server must see %26, %3D, %23 and %20 instead, all within the one value.
    query.addQueryItem(QStringLiteral("sites"), QStringLiteral("1&parameterCD=2#x y"));
    bool done = false;
    XWebClient::Result result;
    client.Get(client.Url(QStringLiteral("/a/"), query), [&](const XWebClient::Result& r) {
        result = r;
        done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, kWait);
    QVERIFY(result.ok);
    QCOMPARE(result.body, QByteArray("ok"));
    QCOMPARE(m_web->Requests(), QStringList{"/a/?sites=1%26parameterCD%3D2%23x%20y"});
}

void TestXWebClient::failures_data()
{
    QTest::addColumn<WebFixture::Reply>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("timedOut");
    QTest::addColumn<bool>("tooLarge");
    QTest::addColumn<QByteArray>("partial");
    QTest::newRow("500") << WebFixture::Reply{500, "<html>x</html>", false} << 500 << false << false << QByteArray();
    QTest::newRow("404") << WebFixture::Reply{404, "no", false} << 404 << false << false << QByteArray();
    // No header ever arrives, so the status stays 0 and timedOut tells what happened.
    QTest::newRow("hang") << WebFixture::Reply{200, QByteArray(), true} << 0 << true << false << QByteArray();
    // The status came in before the limit was passed, so it is still 200; the bytes received by
    // then are given in neither body nor partialBody.
    QTest::newRow("too large") << WebFixture::Reply{200, QByteArray(3 << 20, 'x'), false} << 200 << false << true
                               << QByteArray();
    // What came before the break is kept apart from the body.
    WebFixture::Reply cut{200, QByteArray(4000, 'y'), false};
    cut.cutAfter = 1000;
    QTest::newRow("cut off") << cut << 200 << false << false << QByteArray(1000, 'y');
}

void TestXWebClient::failures()
{
    QFETCH(WebFixture::Reply, reply);
    QFETCH(int, status);
    QFETCH(bool, timedOut);
    QFETCH(bool, tooLarge);
    QFETCH(QByteArray, partial);
    // Only the hanging row gets the short limit. The others keep 20000, so that a slow machine
    // does not turn an expected HTTP error into a time-out.
    XSettings::SetValue(QStringLiteral("NWIS/RequestTimeout"), timedOut ? 800 : 20000);
    m_web->On(QStringLiteral("/a/"), reply);
    XWebClient client(XWebClient::NWIS());
    bool done = false;
    XWebClient::Result result;
    client.Get(client.Url(QStringLiteral("/a/"), QUrlQuery()), [&](const XWebClient::Result& r) {
        result = r;
        done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, kWait);
    QVERIFY(!result.ok);
    // Holds for every row: neither the HTML of the 500 reply nor the cut-off text may pass for a
    // usable body.
    QVERIFY(result.body.isEmpty());
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(result.httpStatus, status);
    QCOMPARE(result.timedOut, timedOut);
    QCOMPARE(result.tooLarge, tooLarge);
    QCOMPARE(result.partialBody, partial);
}

void TestXWebClient::requestsInFlightAreLimited()
{
    XSettings::SetValue(QStringLiteral("NWIS/RequestsInFlight"), 2);
    m_web->On(QStringLiteral("/a/"), WebFixture::Reply{200, "ok", false, 100});
    XWebClient client(XWebClient::NWIS());
    QStringList answered;
    int most = 0;
    for (int i = 0; i < 5; ++i)
        client.Get(client.Url(QStringLiteral("/a/%1").arg(i), QUrlQuery()), [&, i](const XWebClient::Result& r) {
            QVERIFY(r.ok);
            answered << QString::number(i);
            // The one is for the request being answered, which InFlight() must no longer count by
            // then: with one other still out this gives 2, the limit.
            most = qMax(most, client.InFlight() + 1);
        });
    // Checked before the event loop runs, so no reply can have come in yet: of five requests two
    // are out and three queue.
    QCOMPARE(client.InFlight(), 2);
    QCOMPARE(client.Waiting(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 5, kWait);
    QVERIFY(most <= 2);
    QCOMPARE(client.InFlight(), 0);
}

// Requests asked for within a burst share the settings read when it began;
// a request asked for after it reads them again.
void TestXWebClient::burstReadsTheSettingsOnce()
{
    // Replies that never come keep the number in flight from falling, so the counts below depend
    // on the limit alone.
    m_web->On(QStringLiteral("/hang/"), WebFixture::Reply{200, QByteArray(), true});
    XWebClient client(XWebClient::NWIS());
    int calls = 0;
    const auto get = [&](int i) {
        client.Get(client.Url(QStringLiteral("/hang/%1").arg(i), QUrlQuery()),
                   [&](const XWebClient::Result&) { ++calls; });
    };
    {
        XWebClient::Burst burst(client);
        // The burst has already read the limit of 4 from init(), so all three requests go out in
        // spite of the new limit of 1.
        XSettings::SetValue(QStringLiteral("NWIS/RequestsInFlight"), 1);
        for (int i = 0; i < 3; ++i)
            get(i);
        QCOMPARE(client.InFlight(), 3);
    }
    get(3);
    // The fourth request reads the limit of 1 and has to wait. The three already out exceed that
    // limit but are not withdrawn.
    QCOMPARE(client.InFlight(), 3);
    QCOMPARE(client.Waiting(), 1);
    client.AbortAll();
    QCOMPARE(calls, 0);
}

void TestXWebClient::abortedRequestsNeverAnswer()
{
    m_web->On(QStringLiteral("/slow/"), WebFixture::Reply{200, "late", false, 300});
    m_web->On(QStringLiteral("/fast/"), WebFixture::Reply{200, "soon", false, 600});
    int calls = 0;
    // Held by pointer so that the client can be destroyed in mid-test while calls, which its
    // callbacks refer to, lives on.
    auto client = std::make_unique<XWebClient>(XWebClient::NWIS());
    const quint64 one = client->Get(client->Url(QStringLiteral("/slow/1"), QUrlQuery()),
                                    [&](const XWebClient::Result&) { ++calls; });
    client->Get(client->Url(QStringLiteral("/slow/2"), QUrlQuery()), [&](const XWebClient::Result&) { ++calls; });
    client->Abort(one);
    QCOMPARE(client->InFlight(), 1);
    XWebClient other(XWebClient::NWIS());
    bool otherDone = false;
    // Despite the names, /fast/ is the later one, with a delay of 600 against 300. By its answer a
    // stray callback would have raised calls.
    other.Get(other.Url(QStringLiteral("/fast/"), QUrlQuery()), [&](const XWebClient::Result&) { otherDone = true; });
    // The client goes with its second request out.
    client.reset();
    // The other request answers after both slow ones would have.
    QTRY_VERIFY_WITH_TIMEOUT(otherDone, kWait);
    QCOMPARE(calls, 0);
}

QMX_TEST_MAIN(TestXWebClient)
#include "tst_xwebclient.moc"
