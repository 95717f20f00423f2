// The web geocoder against a small HTTP server of the test's own on
// 127.0.0.1 that answers in both reply dialects, with errors, broken XML,
// silence and late replies.
#include "data/xsettings.h"
#include "map/xgeocoder.h"
#include "map/xutility_map.h"
#include "qmxtest.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>

namespace {

// One prepared HTTP reply. The tests fill it by position, as in Answer{200, body, 0, false}, so
// the order of the fields matters.
struct Answer
{
    int status = 200;
    QByteArray body;
    int delayMs = 0;   // answer this late
    bool never = false; // keep the connection open and say nothing
};

// Answers each GET by the answer function of its request target.
class GeocodingServer : public QObject
{
public:
    // Must be set before a request arrives, since calling an empty std::function throws.
    std::function<Answer(const QByteArray& target)> answer;
    // The request targets in order of arrival. They are noted before the answer is chosen, so
    // requests left in silence are listed too.
    QList<QByteArray> targets;
    // Counts the replies written to a socket. Silent answers do not raise it, which lets a test
    // wait for a late reply.
    int answered = 0;

    // Port 0 lets the system choose a free port, so Host and OtherHost are of use only after this
    // call.
    bool Listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    QString Host() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }
    // The same server under a second name. To the geocoder the two strings are different services,
    // while both kinds of request end up in targets.
    QString OtherHost() const { return QStringLiteral("localhost:%1").arg(m_server.serverPort()); }

    GeocodingServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
            }
        });
    }

private:
    // Collects the bytes of a socket until the blank line that ends the request head, because TCP
    // may deliver the head in pieces. A GET has no body, so the request is complete at that point.
    void Read(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        // The request line reads "GET target HTTP/1.1", so the second word is the target. value(1)
        // yields an empty array where an index would be out of range.
        const QByteArray target = buffer.split(' ').value(1);
        buffer.clear();
        targets << target;
        const Answer reply = answer(target);
        if (reply.never)
            return;
        // The reply is sent from a timer, and the QPointer keeps the lambda from writing to a
        // socket that was deleted in the meantime. The reply is captured by value because the
        // local one is gone by then.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(reply.delayMs, this, [this, guard, reply] {
            if (!guard)
                return;
            QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nContent-Type: text/xml\r\n"
                              "Connection: close\r\nContent-Length: "
                              + QByteArray::number(reply.body.size()) + "\r\n\r\n";
            guard->write(head + reply.body);
            // Closes the connection after the pending bytes have been written, as the Connection:
            // close header announced.
            guard->disconnectFromHost();
            ++answered;
        });
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

// The viewport holds a second pair of lat and lng. The tests expect 37.4224764 from the location,
// so a parser that kept the last pair it met would fail.
const QByteArray kFirstDialect =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GeocodeResponse>\n <status>OK</status>\n <result>\n"
    "  <formatted_address>1600 Amphitheatre Pkwy, Mountain View, CA 94043, USA</formatted_address>\n"
    "  <geometry><location><lat>37.4224764</lat><lng>-122.0842499</lng></location>\n"
    "  <viewport><southwest><lat>37.4211274</lat><lng>-122.0855988</lng></southwest></viewport></geometry>\n"
    " </result>\n</GeocodeResponse>\n";

// The Name element also holds text that looks like an address. The expected text is that of
// FormattedAddress.
const QByteArray kSecondDialect =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><Response><StatusCode>200</StatusCode>"
    "<StatusDescription>OK</StatusDescription><ResourceSets><ResourceSet><Resources><Location>"
    "<Name>Main St</Name><Point><Latitude>47.640068</Latitude><Longitude>-122.129858</Longitude></Point>"
    "<Address><FormattedAddress>1 Microsoft Way, Redmond, WA 98052</FormattedAddress></Address>"
    "</Location></Resources></ResourceSet></ResourceSets></Response>";

} // namespace

class TestXGeocoder : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void repliesOfBothDialects_data();
    void repliesOfBothDialects();
    void addressIsPercentEncodedAndTheKeyTravels();
    void timeOutAndALateReply();
    void reverseGeocoding();
    void windowRepaintsWhileWaiting();
    void answeredTellsSilenceFromRefusal_data();
    void answeredTellsSilenceFromRefusal();
    void reverseToAnotherHostSendsNothing();

private:
    std::unique_ptr<GeocodingServer> m_server;
};

// Runs before each test and each data row, so every run starts with an empty list of targets and a
// newly chosen port. The settings must be written again because the port is part of the host
// names.
void TestXGeocoder::init()
{
    m_server = std::make_unique<GeocodingServer>();
    QVERIFY(m_server->Listen());
    // The test's server plays the default host; "localhost" the other service.
    XSettings::SetValue(QStringLiteral("Geocoding/GoogleHost"), m_server->Host());
    XSettings::SetValue(QStringLiteral("Geocoding/FallbackHost"), m_server->OtherHost());
    XSettings::SetValue(QStringLiteral("Geocoding/Scheme"), QStringLiteral("http"));
}

void TestXGeocoder::repliesOfBothDialects_data()
{
    QTest::addColumn<bool>("defaultHost");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("succeeded");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");

    const QString failed = QStringLiteral("Could not determine the coordinates of the given address.");
    QTest::newRow("default dialect") << true << 200 << kFirstDialect << true
                                     << "1600 Amphitheatre Pkwy, Mountain View, CA 94043, USA" << 37.4224764
                                     << -122.0842499;
    QByteArray escaped = kFirstDialect;
    // Turns the whole reply into escaped text, XML declaration included, which the geocoder has to
    // undo before parsing. The dialect contains no ampersand beforehand, so there is one level of
    // escaping.
    escaped.replace('<', "&lt;").replace('>', "&gt;").replace('"', "&quot;");
    QTest::newRow("escaped markup") << true << 200 << escaped << true
                                    << "1600 Amphitheatre Pkwy, Mountain View, CA 94043, USA" << 37.4224764
                                    << -122.0842499;
    QTest::newRow("other dialect") << false << 200 << kSecondDialect << true
                                   << "1 Microsoft Way, Redmond, WA 98052" << 47.640068 << -122.129858;
    // The host decides which dialect is read, not the content: a good reply in the other service's
    // form counts as a failure.
    QTest::newRow("other host, default dialect") << false << 200 << kFirstDialect << false << failed << 0.0 << 0.0;
    QTest::newRow("error status") << true << 200
                                  << QByteArray("<GeocodeResponse><status>ZERO_RESULTS</status></GeocodeResponse>")
                                  << false << failed << 0.0 << 0.0;
    // The status was already read as OK when the document breaks off, and the result must still be
    // a failure.
    QTest::newRow("malformed xml") << true << 200 << QByteArray("<GeocodeResponse><status>OK</status><result>")
                                   << false << failed << 0.0 << 0.0;
    // The body is a good one, so the HTTP status alone must cause the failure.
    QTest::newRow("http error") << true << 500 << kFirstDialect << false << failed << 0.0 << 0.0;
    // Coordinates without an address are a success, but the text is then the failure message.
    QTest::newRow("ok without address") << true << 200
                                        << QByteArray("<r><status>OK</status><lat>1.5</lat><lng>2.5</lng></r>") << true
                                        << failed << 1.5 << 2.5;
}

void TestXGeocoder::repliesOfBothDialects()
{
    QFETCH(bool, defaultHost);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    m_server->answer = [&](const QByteArray&) { return Answer{status, body, 0, false}; };
    // Starts from -1 so that the failing rows, which expect 0.0, show that the call resets the
    // coordinates.
    double latitude = -1, longitude = -1;
    QString text;
    const bool ok = XUtility::GeocodeAddress(defaultHost ? m_server->Host() : m_server->OtherHost(),
                                             QStringLiteral("k"), QStringLiteral("somewhere"), latitude, longitude,
                                             text, false);
    QTEST(ok, "succeeded");
    QTEST(text, "text");
    QTEST(latitude, "latitude");
    QTEST(longitude, "longitude");
    // Both host names lead to this server, so a second try at the other service would be counted
    // here.
    QCOMPARE(m_server->targets.size(), 1);
}

void TestXGeocoder::addressIsPercentEncodedAndTheKeyTravels()
{
    m_server->answer = [](const QByteArray&) { return Answer{200, kSecondDialect, 0, false}; };
    // The characters &, # and ? would cut the query short or split it if they were not encoded,
    // and the umlaut needs more than ASCII.
    const QString address = QStringLiteral("12 O'Hara & Sons #3, Zürich?x=1");
    double latitude = 0, longitude = 0;
    QString text;
    // The host is passed in capitals and must still be recognised as the other service.
    QVERIFY(XUtility::GeocodeAddress(m_server->OtherHost().toUpper(), QStringLiteral("my key&more"), address,
                                     latitude, longitude, text, false));
    QCOMPARE(m_server->targets.size(), 1);
    const QUrl url(QString::fromLatin1(m_server->targets.first()));
    QCOMPARE(url.path(), QStringLiteral("/REST/v1/Locations"));
    const QUrlQuery query(url);
    QCOMPARE(query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), address);
    QCOMPARE(query.queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded), QStringLiteral("my key&more"));
    QCOMPARE(query.queryItemValue(QStringLiteral("o")), QStringLiteral("xml"));

    // The "+" that stands for a blank travels as it is: the service reads a
    // blank there.
    m_server->targets.clear();
    QVERIFY(XUtility::GeocodeAddress(m_server->OtherHost(), QStringLiteral("k"), QStringLiteral("100+Main+St"),
                                     latitude, longitude, text, false));
    // Looks at the raw target, since a plus sign encoded as %2B would be read by the service as a
    // plus and not as a blank.
    QVERIFY2(m_server->targets.first().contains("q=100+Main+St&"), m_server->targets.first().constData());
    QCOMPARE(QUrlQuery(QUrl(QString::fromLatin1(m_server->targets.first()))).queryItemValue(QStringLiteral("q")),
             QStringLiteral("100+Main+St"));

    // A host that is neither service gets no request at all.
    m_server->targets.clear();
    QVERIFY(!XUtility::GeocodeAddress(QStringLiteral("geocoder.invalid"), QString(), address, latitude, longitude,
                                      text, false));
    // The call before left 47.640068 here, so zero shows that the refused host resets the output.
    QCOMPARE(latitude, 0.0);
    QVERIFY(m_server->targets.isEmpty());
}

void TestXGeocoder::timeOutAndALateReply()
{
    XGeocoder silent(m_server->Host(), QStringLiteral("/maps/api/geocode/xml?address=x&sensor=false"));
    silent.timeoutMilliseconds = 300;
    m_server->answer = [](const QByteArray&) { return Answer{200, kFirstDialect, 0, true}; };
    QString text;
    QCOMPARE(silent.ForwardGeocoding(text), QStringLiteral("Geocoding failed."));
    QVERIFY(!silent.forwardSucceeded);
    // The flag must be down again after a time-out, not just after a reply.
    QVERIFY(!silent.waiting);

    // The reply comes after the time-out: what was returned stays, and the
    // geocoder itself is not changed by it.
    XGeocoder late(m_server->Host(), QStringLiteral("/maps/api/geocode/xml?address=y&sensor=false"));
    late.timeoutMilliseconds = 300;
    m_server->answer = [](const QByteArray&) { return Answer{200, kFirstDialect, 3000, false}; };
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(late.ForwardGeocoding(text), QStringLiteral("Geocoding failed."));
    // The reply is held back for 3000 ms, so returning earlier proves that the 300 ms bound ended
    // the wait.
    QVERIFY(clock.elapsed() < 3000);
    // The silent request was not counted, so the first count is the late reply. Waiting for it
    // makes sure the checks below run after it was sent.
    QTRY_VERIFY_WITH_TIMEOUT(m_server->answered >= 1, 30000);
    // Runs the event loop a little longer, so that the reply can reach the geocoder, which is
    // still alive.
    QTest::qWait(50);
    QCOMPARE(late.resultText, QStringLiteral("Geocoding failed."));
    QVERIFY(!late.forwardSucceeded);
    QVERIFY(late.result.latitude().isEmpty());
}

void TestXGeocoder::reverseGeocoding()
{
    m_server->answer = [](const QByteArray&) { return Answer{200, kFirstDialect, 0, false}; };
    // Both values go in as the point asked for and come back as the location of the address found.
    double longitude = -122.08, latitude = 37.42;
    QString text;
    QVERIFY(XUtility::ReverseGeocode(m_server->Host(), QString(), longitude, latitude, text, false));
    QCOMPARE(text, QStringLiteral("1600 Amphitheatre Pkwy, Mountain View, CA 94043, USA"));
    QCOMPARE(latitude, 37.4224764);
    QCOMPARE(longitude, -122.0842499);
    // The request names the latitude first, with six decimals, although the call takes the
    // longitude first.
    QCOMPARE(m_server->targets.last(), QByteArray("/maps/api/geocode/xml?latlng=37.420000,-122.080000&sensor=false"));

    qmxtest::MessageCapture messages;
    m_server->answer = [](const QByteArray&) {
        return Answer{200, QByteArray("<GeocodeResponse><status>ZERO_RESULTS</status></GeocodeResponse>"), 0, false};
    };
    // The last argument is true here, so the failure is also shown as a message, which the capture
    // collects instead of a person having to close it.
    QVERIFY(!XUtility::ReverseGeocode(m_server->Host(), QString(), longitude, latitude, text, true));
    QCOMPARE(text, QStringLiteral("Could not determine the address."));
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("Could not determine the address.")});
    QCOMPARE(messages.Messages().first().title, QStringLiteral("Address"));
}

void TestXGeocoder::windowRepaintsWhileWaiting()
{
    // A widget asked to repaint while the request waits is painted before
    // the reply comes.
    class Counting : public QWidget
    {
    public:
        // Counted in paintEvent, so a request to repaint that has not been carried out yet does
        // not show.
        int paints = 0;

    protected:
        void paintEvent(QPaintEvent*) override { ++paints; }
    } widget;
    widget.resize(100, 100);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    const int paintsBefore = widget.paints;
    // Runs inside the geocoder's wait, because server and client share this thread. The update
    // only queues a paint, which happens before the reply if the waiting loop handles paint
    // events.
    m_server->answer = [&](const QByteArray&) {
        widget.update();
        return Answer{200, kFirstDialect, 400, false};
    };
    XGeocoder geocoder(m_server->Host(), QStringLiteral("/maps/api/geocode/xml?address=z&sensor=false"));
    // Stays -1 if the timer does not fire during the wait, and the last check then fails.
    int paintsWhileWaiting = -1;
    // Started before the request, so its 300 ms are over before the 400 ms delay that begins when
    // the request arrives.
    QTimer::singleShot(300, &widget, [&] { paintsWhileWaiting = widget.paints; });
    QString text;
    geocoder.ForwardGeocoding(text);
    QVERIFY(geocoder.forwardSucceeded);
    QVERIFY(paintsWhileWaiting > paintsBefore);
}

// What counts is whether the service replied at all: an HTTP error is an answer, while silence and
// a refused connection are not.
void TestXGeocoder::answeredTellsSilenceFromRefusal_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("never");
    QTest::addColumn<bool>("deadPort");
    QTest::addColumn<bool>("answered");
    QTest::newRow("found") << 200 << false << false << true;
    QTest::newRow("service error") << 500 << false << false << true;
    QTest::newRow("silent") << 200 << true << false << false;
    QTest::newRow("refused") << 200 << false << true << false;
}

void TestXGeocoder::answeredTellsSilenceFromRefusal()
{
    QFETCH(int, status);
    QFETCH(bool, never);
    QFETCH(bool, deadPort);
    QFETCH(bool, answered);
    const bool expected = answered;
    // The XUtility calls take no time-out, so the default is lowered for both of them and put back
    // afterwards.
    const int previous = XGeocoder::SetDefaultTimeout(300);
    m_server->answer = [&](const QByteArray&) { return Answer{status, kFirstDialect, 0, never}; };
    const QString host = deadPort ? QStringLiteral("127.0.0.1:%1").arg(qmxtest::DeadPort()) : m_server->Host();
    // The dead address must also be set as the default service. A host that is neither service
    // gets no request, and the refusal would not be tested.
    XSettings::SetValue(QStringLiteral("Geocoding/GoogleHost"), host);
    double latitude = 0, longitude = 0;
    QString text;
    answered = !expected; // the call must set it
    QElapsedTimer clock;
    clock.start();
    XUtility::GeocodeAddress(host, QString(), QStringLiteral("a"), latitude, longitude, text, false, &answered);
    QCOMPARE(answered, expected);
    // Set to the wrong value again, so that the reverse call cannot pass on what the forward call
    // left.
    answered = !expected;
    XUtility::ReverseGeocode(host, QString(), longitude, latitude, text, false, &answered);
    XGeocoder::SetDefaultTimeout(previous);
    QCOMPARE(answered, expected);
    // Each request waits its bound at most.
    QVERIFY2(clock.elapsed() < 2 * 300 + 2000, qPrintable(QString::number(clock.elapsed())));
}

void TestXGeocoder::reverseToAnotherHostSendsNothing()
{
    m_server->answer = [](const QByteArray&) { return Answer{200, kFirstDialect, 0, false}; };
    qmxtest::MessageCapture messages;
    double longitude = -122.08, latitude = 37.42;
    QString text;
    QVERIFY(!XUtility::ReverseGeocode(QStringLiteral("geocoder.invalid"), QString(), longitude, latitude, text, true));
    QVERIFY(m_server->targets.isEmpty());
    // A refused reverse request leaves the asked point as it was, whereas GeocodeAddress sets its
    // coordinates to zero.
    QCOMPARE(latitude, 37.42);
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("Could not determine the address.")});
}

QMX_TEST_MAIN(TestXGeocoder)
#include "tst_xgeocoder.moc"
