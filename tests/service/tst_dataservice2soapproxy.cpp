/*
 * Checks the bytes a SOAP client sends and what it makes of those that come back, over real
 * sockets but with no real service. Each test starts a CaptureServer holding a canned HTTP reply,
 * points a DataService2SoapProxy at its port, makes a call, then compares the recorded request or
 * the decoded result. The endpoint reaches the client through its constructor, through the call,
 * or through the Service/Endpoint setting, which has to be stored before the client's first call.
 * Data rows carry the calls and the decoders as std::function values, so one test body serves many
 * operations.
 */
#include "data/xservicesession.h"
#include "data/xsettings.h"
#include "qmxtest.h"
#include "service/dataservice2soapproxy.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Shared by the address the client is given and the request line ExpectedRequest builds, so the
// two cannot drift apart.
const char* const kPath = "/quillservices/dataservice2.asmx";

// A one-thread HTTP server on 127.0.0.1 that records each request's bytes and
// answers every one with the same canned bytes, or never answers at all.
class CaptureServer
{
public:
    // Answer sends the canned reply and closes the connection. Silent reads the request and then
    // holds the connection open without a byte, so the client has to give up by itself.
    enum class Mode { Answer, Silent };

    explicit CaptureServer(QByteArray reply, Mode mode = Mode::Answer)
        : m_reply(std::move(reply)), m_mode(mode)
    {
        // The constructor blocks until Run has bound its socket and handed the port back, so
        // Port() and Endpoint() are good as soon as the object exists.
        std::promise<quint16> ready;
        auto port = ready.get_future();
        // Started in the body and not in the initializer list: Run uses m_stop, m_mutex,
        // m_requests and m_closed, which are declared after m_thread and would not be constructed
        // yet.
        m_thread = std::thread([this, &ready] { Run(ready); });
        m_port = port.get();
    }
    ~CaptureServer()
    {
        // Run looks at the flag between connections and while it holds a silent one, at intervals
        // of about 20 ms. A connection being read or answered is finished first, so the join can
        // take as long as that does.
        m_stop = true;
        m_thread.join();
    }

    quint16 Port() const { return m_port; }
    QByteArray Endpoint() const
    {
        return "http://127.0.0.1:" + QByteArray::number(m_port) + kPath;
    }
    QList<QByteArray> Requests() const
    {
        // Returns a copy made under the lock, so a test can walk the list while the server thread
        // goes on adding to it.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    // Connections answered and closed so far.
    int Closed() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_closed;
    }
    QByteArray LastRequest() const
    {
        // One copy serves both the test for emptiness and the access, so the two agree. With no
        // request recorded the result is an empty array.
        const auto all = Requests();
        return all.isEmpty() ? QByteArray() : all.last();
    }

private:
    void Run(std::promise<quint16>& ready)
    {
        // Created here, on the thread that uses it: Qt sockets belong to the thread they are made
        // on. There is no event loop, so all progress comes from the waitFor calls.
        QTcpServer server;
        // Port 0 lets the system pick a free one, so several servers, or several test programs,
        // can run side by side.
        server.listen(QHostAddress::LocalHost, 0);
        ready.set_value(server.serverPort());
        while (!m_stop) {
            // Connections that came together wait in the server's list: a
            // wait would look only for a new one.
            if (!server.hasPendingConnections() && !server.waitForNewConnection(20))
                continue;
            // The socket is a child of the server, but the unique_ptr deletes it at the end of
            // each pass. Connections are handled strictly one after another; further clients wait
            // in the pending list meanwhile.
            std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
            const QByteArray request = ReadRequest(*socket);
            {
                // Recorded before the reply goes out: a client that has its answer can be sure the
                // request is in the list, and the test may read LastRequest without waiting. A
                // call that ends without an answer gives no such assurance.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests.append(request);
            }
            if (m_mode == Mode::Silent) {
                // Ends when the client hangs up or the server object is destroyed. The continue
                // below skips the m_closed count, which is for answered connections.
                while (!m_stop && socket->state() == QAbstractSocket::ConnectedState)
                    socket->waitForReadyRead(20);
                continue;
            }
            socket->write(m_reply);
            // Upper bounds for a loaded machine; each returns at the event.
            socket->waitForBytesWritten(30000);
            // Begins an orderly close. The socket may reach the unconnected state at once, and
            // waitForDisconnected must not be called in that state, hence the check.
            socket->disconnectFromHost();
            if (socket->state() != QAbstractSocket::UnconnectedState)
                socket->waitForDisconnected(30000);
            // Counted last, after the close, so this number can trail the client's return from its
            // call. A test that depends on the close has to poll Closed().
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_closed;
        }
    }

    // Headers up to the blank line, then as many body bytes as Content-Length says.
    static QByteArray ReadRequest(QTcpSocket& socket)
    {
        QByteArray data;
        QElapsedTimer clock;
        clock.start();
        // Gives up after 30 seconds and returns whatever has come, so a request that is never
        // completed is recorded short instead of hanging the thread.
        while (clock.elapsed() < 30000) {
            const int end = data.indexOf("\r\n\r\n");
            if (end >= 0) {
                // Stays 0 without a Content-Length header, in which case the request ends at the
                // blank line.
                qlonglong length = 0;
                for (const QByteArray& line : data.left(end).split('\n'))
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                // The 4 is the blank line's "\r\n\r\n". With the headers ending at offset 200 and
                // a Content-Length of 50, the request is complete at 254 bytes; until then the
                // loop reads on, since one request may arrive in several pieces.
                if (data.size() >= end + 4 + length)
                    break;
            }
            // Bytes already buffered are taken without waiting, because waitForReadyRead reports
            // new arrivals and would sit out its 50 ms for data that is here already.
            if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(50))
                continue;
            data += socket.readAll();
        }
        return data;
    }

    QByteArray m_reply;
    Mode m_mode;
    quint16 m_port = 0;
    // Written by the destructor's thread and read by the server thread without the mutex, hence
    // atomic.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    // Guards m_requests and m_closed, which the server thread writes and the tests read. It is
    // mutable so that the const readers can lock it.
    mutable std::mutex m_mutex;
    QList<QByteArray> m_requests;
    int m_closed = 0;
};

// The length is taken from the body as given, so a row that wants a false length has to alter the
// finished reply. "Connection: close" announces what CaptureServer does after each answer.
QByteArray HttpReply(const QByteArray& body, const QByteArray& status = "200 OK",
                     const QByteArray& type = "application/soap+xml; charset=utf-8")
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + type
           + "\r\nContent-Length: " + QByteArray::number(body.size())
           + "\r\nConnection: close\r\n\r\n" + body;
}

// Wraps a body in a SOAP 1.2 envelope. Soap11 differs from it by the envelope namespace alone,
// which is what tells the two versions apart; the 1.1 rows also set text/xml as the content type.
QByteArray Soap12(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>"
           + body + "</soap:Body></soap:Envelope>";
}

QByteArray Soap11(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>"
           + body + "</soap:Body></soap:Envelope>";
}

// Asks for the setting's default and not its stored value, so the expected bytes and canned
// replies do not depend on the settings file.
QByteArray Ns()
{
    return XSettings::Default(QStringLiteral("Service/Namespace")).toString().toUtf8();
}

// The exact bytes the client must send for one operation: the headers in
// their order, the envelope with its five prefixes, and the given fields.
QByteArray ExpectedRequest(quint16 port, const QByteArray& op, const QByteArray& fields)
{
    // The closing "\r\n" is part of the body and is counted in Content-Length. A change to the
    // client's envelope, even in white space, has to be repeated here, as the comparison is byte
    // for byte.
    const QByteArray body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:SOAP-ENC=\"http://www.w3.org/2003/05/soap-encoding\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:ns1=\"" + Ns() + "\">"
        "<SOAP-ENV:Body><ns1:" + op + ">" + fields + "</ns1:" + op + "></SOAP-ENV:Body>"
        "</SOAP-ENV:Envelope>\r\n";
    // The quoted action appears twice: as a parameter of Content-Type and as the SOAPAction
    // header.
    const QByteArray action = "\"" + Ns() + "/" + op + "\"";
    return "POST " + QByteArray(kPath) + " HTTP/1.1\r\n"
           "Host: 127.0.0.1:" + QByteArray::number(port) + "\r\n"
           "User-Agent: gSOAP/2.8\r\n"
           "Content-Type: application/soap+xml; charset=utf-8; action=" + action + "\r\n"
           "Content-Length: " + QByteArray::number(body.size()) + "\r\n"
           "Connection: keep-alive\r\n"
           "SOAPAction: " + action + "\r\n"
           "\r\n" + body;
}

// Three forms of the database field: a null array leaves the element out, an empty one gives
// <ns1:databaseName/>, and text is wrapped in the element. Null is tested first because a null
// QByteArray also counts as empty.
QByteArray Account(const QByteArray& database = "Quillmere")
{
    return "<ns1:UserName>svcuser</ns1:UserName><ns1:Password>svcpass</ns1:Password>"
           "<ns1:UserID>7</ns1:UserID>"
           + (database.isNull()    ? QByteArray()
              : database.isEmpty() ? QByteArray("<ns1:databaseName/>")
                                   : "<ns1:databaseName>" + database + "</ns1:databaseName>");
}

using Call = std::function<int(DataService2SoapProxy&)>;

} // namespace

// Lets a Call be stored in a QVariant, which is how QTest keeps the values of a data column. The
// macro has to stand outside any namespace and before the first addColumn<Call>.
Q_DECLARE_METATYPE(Call)

class TestDataService2SoapProxy : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void requestBytes_data();
    void requestBytes();
    void namespaceSetting();
    void repliesAreRead_data();
    void repliesAreRead();
    void failures_data();
    void failures();
    void serviceThatNeverAnswers();
    void nonAsciiTextBothWays();
    void defaultEndpointTakenAtFirstCall();
    void ownEndpointNeverFallsBack();
    void connectionClosedByTheServiceIsMadeAgain();
    void clientsBuiltOnSeveralThreads();

private:
    // Works for any request type that has these four members. It stores pointers to the test
    // object's arrays and copies nothing. With withDatabase false the name is null, matching
    // Account(QByteArray()) on the expected side.
    template <class Request>
    void Fill(Request& r, bool withDatabase = true)
    {
        r.UserName = m_user;
        r.Password = m_password;
        r.UserID = 7;
        r.databaseName = withDatabase ? m_database : nullptr;
    }

    // Arrays and not literals, because the request fields are plain char pointers and a literal is
    // const. As members they outlive every call made from a data row.
    char m_user[16] = "svcuser";
    char m_password[16] = "svcpass";
    char m_database[16] = "Quillmere";
};

// QTest runs this before each test function and each of its data rows, so an endpoint, namespace
// or time-out stored by one test is not left in the file for the next.
void TestDataService2SoapProxy::init()
{
    QFile::remove(XSettings::FilePath());
}

// Each row holds a call, the operation's name and the fields expected inside its element. The
// lambdas are stored here and run later, in requestBytes; capturing this is sound because QTest
// uses the same object for both.
void TestDataService2SoapProxy::requestBytes_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QByteArray>("op");
    QTest::addColumn<QByteArray>("fields");

    // Numbers are always written, zero and negative ones included.
    QTest::newRow("ints") << Call([this](DataService2SoapProxy& p) {
        _ns1__GetNumberofGWQRecords r;
        r.wellID = 0;
        r.analyteID = -12;
        Fill(r);
        _ns1__GetNumberofGWQRecordsResponse a;
        return p.GetNumberofGWQRecords(nullptr, nullptr, &r, a);
    }) << QByteArray("GetNumberofGWQRecords")
       << "<ns1:wellID>0</ns1:wellID><ns1:analyteID>-12</ns1:analyteID>" + Account();

    // A null string leaves its element out, an empty one sends it empty; text
    // is escaped.
    QTest::newRow("strings") << Call([this](DataService2SoapProxy& p) {
        // Holds both characters that must be escaped, < and &. The apostrophes go out as they are,
        // which is valid in element text.
        static char sql1[] = "select a from [t] where b<'x&y'";
        static char empty[] = "";
        _ns1__GetList r;
        r.sql1 = sql1;
        r.sql2 = nullptr;
        Fill(r);
        // Has to follow Fill, which would otherwise set the name back to Quillmere. The expected
        // side is Account(""), the empty element.
        r.databaseName = empty;
        _ns1__GetListResponse a;
        return p.GetList(nullptr, nullptr, &r, a);
    }) << QByteArray("GetList")
       << "<ns1:sql1>select a from [t] where b&lt;'x&amp;y'</ns1:sql1>" + Account("");

    // float and double in their printf forms; the release check's request
    // without a database name.
    QTest::newRow("float double") << Call([this](DataService2SoapProxy& p) {
        _ns1__StoreGWLByTimePeriod r;
        r.TimePeriodID = 3;
        r.WellID = 1234567;
        // Nine significant digits are written for a float and seventeen for a double, enough to
        // restore either exactly. The float nearest 123.456789 is 123.456787109375, hence
        // 123.456787; the double 0.1 comes out as 0.10000000000000001.
        r.GroundwaterElevation = 123.456789f;
        r.elapsedTime = 0.1;
        Fill(r, false);
        _ns1__StoreGWLByTimePeriodResponse a;
        return p.StoreGWLByTimePeriod(nullptr, nullptr, &r, a);
    }) << QByteArray("StoreGWLByTimePeriod")
       << "<ns1:TimePeriodID>3</ns1:TimePeriodID><ns1:WellID>1234567</ns1:WellID>"
          "<ns1:GroundwaterElevation>123.456787</ns1:GroundwaterElevation>"
          "<ns1:elapsedTime>0.10000000000000001</ns1:elapsedTime>" + Account(QByteArray());

    // Credential content: bytes as base64, no account fields.
    QTest::newRow("base64") << Call([](DataService2SoapProxy& p) {
        // The first byte is zero, so the size must come from __size and not from a terminator.
        // Seven bytes make two full groups of three and one left over, which is why the text ends
        // in "==".
        static unsigned char bytes[] = {0x00, 0xff, 'Q', 'M', 'X', 0x09, 0x80};
        xsd__base64Binary content;
        content.__ptr = bytes;
        content.__size = sizeof bytes;
        _ns1__GetDatabases r;
        r.content = &content;
        _ns1__GetDatabasesResponse a;
        return p.GetDatabases(nullptr, nullptr, &r, a);
    }) << QByteArray("GetDatabases") << QByteArray("<ns1:content>AP9RTVgJgA==</ns1:content>");

    // A structured field holds its own elements; NaN and booleans by name.
    QTest::newRow("structured") << Call([this](DataService2SoapProxy& p) {
        static char start[] = "01/01/2020 12:00:00 AM";
        ns1__GridDataRequestParameters g;
        g.startDateTime = start;
        // This and cellindex are null, so neither element appears in the expected text: the rule
        // for null strings holds inside a structured field too.
        g.endDateTime = nullptr;
        g.GridTypeID = 2;
        g.nodata = std::nan("");
        g.col0 = 1;
        g.col1 = 2;
        g.row0 = 3;
        g.row1 = 4;
        g.useCellIndex = false;
        g.cellindex = nullptr;
        g.Interval = -1;
        _ns1__GetASCIIGridDataGZip r;
        r.requestParameters = &g;
        Fill(r);
        _ns1__GetASCIIGridDataGZipResponse a;
        return p.GetASCIIGridDataGZip(nullptr, nullptr, &r, a);
    }) << QByteArray("GetASCIIGridDataGZip")
       << "<ns1:requestParameters><ns1:startDateTime>01/01/2020 12:00:00 AM</ns1:startDateTime>"
          "<ns1:GridTypeID>2</ns1:GridTypeID><ns1:nodata>NaN</ns1:nodata><ns1:col0>1</ns1:col0>"
          "<ns1:col1>2</ns1:col1><ns1:row0>3</ns1:row0><ns1:row1>4</ns1:row1>"
          "<ns1:useCellIndex>false</ns1:useCellIndex><ns1:Interval>-1</ns1:Interval>"
          "</ns1:requestParameters>" + Account();

    // The service's own element names and orders: ND_Option after analyteID
    // here, the reverse of the well form.
    QTest::newRow("names and order") << Call([this](DataService2SoapProxy& p) {
        _ns1__GetSWSampleResultsForPiperDiagram2 r;
        r.stationID = 5;
        r.analyteID = 6;
        // The C++ name spells the underscore as _USCORE; on the wire the element is ND_Option.
        r.ND_USCOREOption = 2;
        r.startingRecord = 1000;
        r.requestedChunkSize = 1000;
        Fill(r);
        _ns1__GetSWSampleResultsForPiperDiagram2Response a;
        return p.GetSWSampleResultsForPiperDiagram2(nullptr, nullptr, &r, a);
    }) << QByteArray("GetSWSampleResultsForPiperDiagram2")
       << "<ns1:stationID>5</ns1:stationID><ns1:analyteID>6</ns1:analyteID>"
          "<ns1:ND_Option>2</ns1:ND_Option><ns1:startingRecord>1000</ns1:startingRecord>"
          "<ns1:requestedChunkSize>1000</ns1:requestedChunkSize>" + Account();

    // Account fields placed otherwise, and no database name at all.
    QTest::newRow("identity") << Call([this](DataService2SoapProxy& p) {
        static char table[] = "Well";
        _ns1__getIdentityData2 r;
        // Filled by hand, because the name goes into a member called database that is sent ahead
        // of the account. Account(QByteArray()) then supplies the user name, password and user ID
        // that end the expected text.
        r.database = m_database;
        r.tableName = table;
        r.UserName = m_user;
        r.Password = m_password;
        r.UserID = 7;
        _ns1__getIdentityData2Response a;
        return p.getIdentityData2(nullptr, nullptr, &r, a);
    }) << QByteArray("getIdentityData2")
       << "<ns1:database>Quillmere</ns1:database><ns1:tableName>Well</ns1:tableName>"
          + Account(QByteArray());
}

void TestDataService2SoapProxy::requestBytes()
{
    QFETCH(Call, call);
    QFETCH(QByteArray, op);
    QFETCH(QByteArray, fields);
    // An empty response element is enough for the call to succeed. It has to bear the row's own
    // operation name, since the client rejects any other element.
    CaptureServer server(HttpReply(Soap12("<" + op + "Response xmlns=\"" + Ns() + "\"/>")));
    XSettings::SetValue(QStringLiteral("Service/Endpoint"), QString::fromLatin1(server.Endpoint()));
    // Built without an endpoint, and the rows pass a null one to the call, so the address comes
    // from the setting stored just above.
    DataService2SoapProxy proxy;
    QCOMPARE(call(proxy), SOAP_OK);
    // Exactly one request: a retry or an extra probe by the client would show up here.
    QCOMPARE(server.Requests().size(), 1);
    const QByteArray actual = server.LastRequest();
    // Printed ahead of the comparison because a failing QCOMPARE leaves the function at once. The
    // text starts at the operation element, where the rows differ.
    if (actual != ExpectedRequest(server.Port(), op, fields))
        qDebug().noquote() << actual.mid(actual.indexOf("<ns1:" + op));
    QCOMPARE(actual, ExpectedRequest(server.Port(), op, fields));
}


void TestDataService2SoapProxy::namespaceSetting()
{
    // Unlike the default in form, so a part of the request still built from the default namespace
    // cannot pass by chance.
    const QByteArray ns = "urn:example:test/QMServer";
    XSettings::SetValue(QStringLiteral("Service/Namespace"), QString::fromLatin1(ns));
    CaptureServer server(HttpReply(Soap12("<GetUnitIDResponse xmlns=\"" + ns
                                          + "\"><GetUnitIDResult>41</GetUnitIDResult>"
                                            "</GetUnitIDResponse>")));
    DataService2SoapProxy proxy(server.Endpoint().constData());
    _ns1__GetUnitID r;
    r.analyteID = 9;
    Fill(r);
    _ns1__GetUnitIDResponse a;
    QCOMPARE(proxy.GetUnitID(&r, a), SOAP_OK);
    // The reply is written in the changed namespace as well, so reading 41 shows the setting also
    // governs how replies are matched.
    QCOMPARE(a.GetUnitIDResult, 41);
    const QByteArray request = server.LastRequest();
    // The namespace goes into three places, each checked separately: the SOAPAction header, the
    // action parameter of Content-Type, and the ns1 prefix in the envelope.
    QVERIFY(request.contains("SOAPAction: \"" + ns + "/GetUnitID\"\r\n"));
    QVERIFY(request.contains("action=\"" + ns + "/GetUnitID\"\r\n"));
    QVERIFY(request.contains("xmlns:ns1=\"" + ns + "\""));
}

using Read = std::function<QByteArray(DataService2SoapProxy&)>;
// Needed for the Read column, as for Call above. A Read makes one call and flattens its outcome to
// text, so replies of different types can share one test body.
Q_DECLARE_METATYPE(Read)

namespace {
// Keeps apart cases that are easily confused: no list gives "rc=0 null", an empty list "rc=0", an
// empty string "[]" and a null string "[(null)]".
QByteArray Strings(int rc, const ns1__ArrayOfString* list)
{
    QByteArray out = "rc=" + QByteArray::number(rc);
    if (!list)
        return out + " null";
    for (const char* s : list->string)
        out += QByteArray(" [") + (s ? s : "(null)") + "]";
    return out;
}

// The text is built while the client is still alive and owns its bytes, so the row's result holds
// no pointer into the decoded reply.
Read GetListRead()
{
    return [](DataService2SoapProxy& p) {
        _ns1__GetList r;
        _ns1__GetListResponse a;
        const int rc = p.GetList(&r, a);
        return Strings(rc, a.GetListResult);
    };
}
} // namespace

void TestDataService2SoapProxy::repliesAreRead_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<Read>("read");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray ns = Ns();

    // The middle <string/> must come back as an empty string in its place, neither dropped nor
    // null.
    QTest::newRow("soap 1.2 list")
        << HttpReply(Soap12("<GetListResponse xmlns=\"" + ns + "\"><GetListResult><string>a b</string>"
                            "<string/><string>c</string></GetListResult></GetListResponse>"))
        << GetListRead() << QByteArray("rc=0 [a b] [] [c]");
    // Requests go out as SOAP 1.2, yet a 1.1 envelope sent as text/xml has to be read just as
    // well.
    QTest::newRow("soap 1.1 list")
        << HttpReply(Soap11("<GetListResponse xmlns=\"" + ns + "\"><GetListResult><string>x</string>"
                            "</GetListResult></GetListResponse>"),
                     "200 OK", "text/xml; charset=utf-8")
        << GetListRead() << QByteArray("rc=0 [x]");
    // This row and the next differ in whether GetListResult is present: an empty element yields a
    // list with no entries, a missing one leaves the pointer null.
    QTest::newRow("empty list")
        << HttpReply(Soap12("<GetListResponse xmlns=\"" + ns
                            + "\"><GetListResult/></GetListResponse>"))
        << GetListRead() << QByteArray("rc=0");
    QTest::newRow("no result element")
        << HttpReply(Soap12("<GetListResponse xmlns=\"" + ns + "\"/>")) << GetListRead()
        << QByteArray("rc=0 null");

    QTest::newRow("empty response")
        << HttpReply(Soap12("<StoreRunTimeLogResponse xmlns=\"" + ns + "\"/>"))
        << Read([](DataService2SoapProxy& p) {
               _ns1__StoreRunTimeLog r;
               _ns1__StoreRunTimeLogResponse a;
               return "rc=" + QByteArray::number(p.StoreRunTimeLog(&r, a));
           })
        << QByteArray("rc=0");

    QTest::newRow("boolean")
        << HttpReply(Soap12("<removeFileResponse xmlns=\"" + ns
                            + "\"><removeFileResult>true</removeFileResult></removeFileResponse>"))
        << Read([](DataService2SoapProxy& p) {
               _ns1__removeFile r;
               _ns1__removeFileResponse a;
               const int rc = p.removeFile(&r, a);
               return "rc=" + QByteArray::number(rc) + (a.removeFileResult ? " true" : " false");
           })
        << QByteArray("rc=0 true");

    // Fields in another order, an element the client does not know, and a
    // reply type marked with xsi:type.
    QTest::newRow("any order")
        << HttpReply(Soap12(
               "<createReportFileResponse xmlns=\"" + ns + "\"><createReportFileResult "
               "xsi:type=\"fileDetails\"><fromPath>r/1.pdf</fromPath><extra><a>1</a></extra>"
               "<fileLength>5000000000</fileLength><chunkContent>AAEC</chunkContent>"
               "<chunkSize>3</chunkSize></createReportFileResult></createReportFileResponse>"))
        << Read([](DataService2SoapProxy& p) {
               _ns1__createReportFile r;
               _ns1__createReportFileResponse a;
               const int rc = p.createReportFile(&r, a);
               const ns1__fileDetails* f = a.createReportFileResult;
               // A missing result or content yields a bare return code, which cannot equal the
               // expected text, so the row fails without following a null pointer.
               if (rc || !f || !f->chunkContent)
                   return QByteArray("rc=") + QByteArray::number(rc);
               // The length 5000000000 is above 4294967296 and would be cut short in 32 bits. AAEC
               // decodes to the three bytes 00 01 02, and toPath, absent from the reply, must stay
               // null.
               return QByteArray::number(f->chunkSize) + QByteArray(" ") + QByteArray(f->fromPath) + QByteArray(" ")
                      + QByteArray::number(static_cast<qlonglong>(f->fileLength)) + QByteArray(" ")
                      + QByteArray(reinterpret_cast<const char*>(f->chunkContent->__ptr),
                                   f->chunkContent->__size)
                            .toHex()
                      + (f->toPath ? " to" : " no-to");
           })
        << QByteArray("3 r/1.pdf 5000000000 000102 no-to");

    // The first xmax is in exponent form and reads as -150. The second project has neither Name
    // nor xmax, which must come back as a null pointer and 0 and not as values left from the
    // first.
    QTest::newRow("structured list")
        << HttpReply(Soap12("<GetProjectsResponse xmlns=\"" + ns + "\"><GetProjectsResult>"
                            "<Project><Name>North</Name><ProjectID>4</ProjectID><xmax>-1.5E2</xmax></Project>"
                            "<Project><ProjectID>9</ProjectID></Project>"
                            "</GetProjectsResult></GetProjectsResponse>"))
        << Read([](DataService2SoapProxy& p) {
               _ns1__GetProjects r;
               _ns1__GetProjectsResponse a;
               const int rc = p.GetProjects(&r, a);
               QByteArray out = "rc=" + QByteArray::number(rc);
               if (a.GetProjectsResult)
                   for (const ns1__Project* pr : a.GetProjectsResult->Project)
                       out += " " + QByteArray::number(pr->ProjectID) + ":"
                              + (pr->Name ? pr->Name : "-") + ":" + QByteArray::number(pr->xmax);
               return out;
           })
        << QByteArray("rc=0 4:North:-150 9:-:0");
}

void TestDataService2SoapProxy::repliesAreRead()
{
    QFETCH(QByteArray, reply);
    QFETCH(Read, read);
    QFETCH(QByteArray, expected);
    CaptureServer server(reply);
    DataService2SoapProxy proxy(server.Endpoint().constData());
    QCOMPARE(read(proxy), expected);
}

// An empty faultString means the call just has to fail, with whatever code. A non-empty one also
// demands SOAP_FAULT and that exact text.
void TestDataService2SoapProxy::failures_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("faultString");
    // The two versions keep the message in different places, Reason/Text here and faultstring in
    // 1.1; the client has to offer both through soap_fault_string().
    const QByteArray fault12 =
        "<soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code>"
        "<soap:Reason><soap:Text xml:lang=\"en\">Server was unable to process request.</soap:Text>"
        "</soap:Reason></soap:Fault>";
    const QByteArray fault11 = "<soap:Fault><faultcode>soap:Server</faultcode>"
                               "<faultstring>Bad account</faultstring></soap:Fault>";
    const QByteArray good = Soap12("<GetListResponse xmlns=\"" + Ns()
                                   + "\"><GetListResult><string>a</string><string>b</string>"
                                     "</GetListResult></GetListResponse>");

    QTest::newRow("soap 1.2 fault") << HttpReply(Soap12(fault12), "500 Internal Server Error")
                                    << QByteArray("Server was unable to process request.");
    QTest::newRow("soap 1.1 fault")
        << HttpReply(Soap11(fault11), "500 Internal Server Error", "text/xml; charset=utf-8")
        << QByteArray("Bad account");
    QTest::newRow("http 500 page")
        << HttpReply("<html><body>Runtime Error</body></html>", "500 Internal Server Error",
                     "text/html")
        << QByteArray();
    QTest::newRow("http 404") << HttpReply("", "404 Not Found", "text/html") << QByteArray();
    // The body alone would decode to a proper list, so this row shows that the HTTP status
    // decides.
    QTest::newRow("http 500 with a good body")
        << HttpReply(good, "500 Internal Server Error") << QByteArray();
    // Content-Length promises more than arrives before the connection ends.
    QByteArray cut = HttpReply(good);
    // Chopped after the headers were made, so Content-Length still names the full size: of a
    // 500-byte body 250 bytes would arrive, and then the close.
    cut.chop(good.size() / 2);
    QTest::newRow("cut off mid-body") << cut << QByteArray();
    QTest::newRow("not xml") << HttpReply("this is not xml at all") << QByteArray();
    // Well-formed and sent with 200 OK, but it answers another operation, so it must not pass for
    // an empty list.
    QTest::newRow("wrong response element")
        << HttpReply(Soap12("<GetDataTypeResponse xmlns=\"" + Ns() + "\"/>")) << QByteArray();
    QTest::newRow("no http") << QByteArray("SSH-2.0-OpenSSH_9.2\r\n") << QByteArray();
    // The empty reply is a marker: failures() starts no server for it.
    QTest::newRow("refused") << QByteArray() << QByteArray();
}

void TestDataService2SoapProxy::failures()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, faultString);
    // Declared outside the branch so that the server lives until the call is over.
    std::unique_ptr<CaptureServer> server;
    QByteArray endpoint;
    if (reply.isEmpty()) {
        endpoint = "http://127.0.0.1:" + QByteArray::number(qmxtest::DeadPort()) + kPath;
    } else {
        server = std::make_unique<CaptureServer>(reply);
        endpoint = server->Endpoint();
    }
    DataService2SoapProxy proxy(endpoint.constData());
    _ns1__GetList r;
    _ns1__GetListResponse a;
    const int rc = proxy.GetList(&r, a);
    QVERIFY(rc != SOAP_OK);
    // The returned code and the client's own error field have to agree, since callers may look at
    // either.
    QCOMPARE(rc, proxy.error);
    // No partial result may be handed out, not even in the cut-off row, where part of the reply
    // did arrive.
    QVERIFY(a.GetListResult == nullptr);
    if (!faultString.isEmpty()) {
        QCOMPARE(rc, SOAP_FAULT);
        QCOMPARE(QByteArray(proxy.soap_fault_string()), faultString);
    }
}

void TestDataService2SoapProxy::serviceThatNeverAnswers()
{
    // In milliseconds, and stored before the client is built.
    XSettings::SetValue(QStringLiteral("Service/ReceiveTimeout"), 300);
    CaptureServer server(QByteArray(), CaptureServer::Mode::Silent);
    DataService2SoapProxy proxy(server.Endpoint().constData());
    _ns1__GetNumberOfProjects r;
    _ns1__GetNumberOfProjectsResponse a;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(proxy.GetNumberOfProjects(&r, a) != SOAP_OK);
    // The setting's time-out, not the default two minutes (a loaded machine
    // may take a good deal longer than the 300 ms).
    QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    // The server may still be reading it when the client gives up.
    QTRY_COMPARE_WITH_TIMEOUT(server.Requests().size(), 1, 30000);
}

void TestDataService2SoapProxy::nonAsciiTextBothWays()
{
    // "Grundwasser Müller – 井" out; "Zürich", "Ñandú" and a character
    // reference for the euro sign back.
    const QByteArray sent = "Grundwasser M\xc3\xbcller \xe2\x80\x93 \xe4\xba\x95";
    // Literals are split where a hex escape is followed by a letter or digit that is itself
    // hexadecimal: "\x91and" would be read as \x91a and so on. The r of "rich" is no hex digit and
    // needs no split.
    CaptureServer server(HttpReply(
        Soap12("<GetListResponse xmlns=\"" + Ns() + "\"><GetListResult><string>Z\xc3\xbcrich</string>"
               "<string>\xc3\x91" "and\xc3\xba</string><string>&#x20AC;5</string></GetListResult>"
               "</GetListResponse>")));
    DataService2SoapProxy proxy(server.Endpoint().constData());
    // A writable copy, because sql1 is a plain char pointer. It has to outlive the call, as the
    // request holds just the pointer.
    QByteArray sql = sent;
    _ns1__GetList r;
    r.sql1 = sql.data();
    _ns1__GetListResponse a;
    const int rc = proxy.GetList(&r, a);
    // Outgoing text is expected as raw UTF-8 bytes, not as character references. Coming back,
    // &#x20AC; has to turn into the bytes e2 82 ac.
    QVERIFY(server.LastRequest().contains("<ns1:sql1>" + sent + "</ns1:sql1>"));
    QCOMPARE(Strings(rc, a.GetListResult),
             QByteArray("rc=0 [Z\xc3\xbcrich] [\xc3\x91" "and\xc3\xba] [\xe2\x82\xac" "5]"));
}

void TestDataService2SoapProxy::defaultEndpointTakenAtFirstCall()
{
    const QByteArray reply = HttpReply(Soap12("<GetUnitIDResponse xmlns=\"" + Ns() + "\"/>"));
    CaptureServer first(reply);
    CaptureServer second(reply);
    XSettings::SetValue(QStringLiteral("Service/Endpoint"), QString::fromLatin1(first.Endpoint()));
    DataService2SoapProxy proxy;
    // Building the client does not read the setting; the first call does, and from then on
    // soap_endpoint holds the address.
    QVERIFY(proxy.soap_endpoint == nullptr);
    _ns1__GetUnitID r;
    _ns1__GetUnitIDResponse a;
    QCOMPARE(proxy.GetUnitID(&r, a), SOAP_OK);
    QCOMPARE(QByteArray(proxy.soap_endpoint), first.Endpoint());

    // The client keeps the endpoint it took; a new one reads the setting anew.
    XSettings::SetValue(QStringLiteral("Service/Endpoint"), QString::fromLatin1(second.Endpoint()));
    QCOMPARE(proxy.GetUnitID(&r, a), SOAP_OK);
    // The copy takes over the endpoint already in use, so it still calls the first server although
    // the setting now names the second. The caller owns the returned object.
    std::unique_ptr<DataService2SoapProxy> copy(proxy.copy());
    QCOMPARE(copy->GetUnitID(&r, a), SOAP_OK);
    DataService2SoapProxy fresh;
    QCOMPARE(fresh.GetUnitID(&r, a), SOAP_OK);
    // Three for the first server: two calls by proxy and one by its copy. One for the second: the
    // call by fresh, built after the setting changed.
    QCOMPARE(first.Requests().size(), 3);
    QCOMPARE(second.Requests().size(), 1);

    // An endpoint handed to a call replaces the client's from then on.
    QCOMPARE(proxy.GetUnitID(second.Endpoint().constData(), nullptr, &r, a), SOAP_OK);
    QCOMPARE(proxy.GetUnitID(&r, a), SOAP_OK);
    QCOMPARE(first.Requests().size(), 3);
    // Up from 1 by two: the call that was handed the address and the one after it, which was
    // handed none.
    QCOMPARE(second.Requests().size(), 3);
}

void TestDataService2SoapProxy::ownEndpointNeverFallsBack()
{
    // The setting points where no answer is to be had, so a client that fell back to it would fail
    // the SOAP_OK checks below.
    const QByteArray dead = "http://127.0.0.1:" + QByteArray::number(qmxtest::DeadPort()) + kPath;
    XSettings::SetValue(QStringLiteral("Service/Endpoint"), QString::fromLatin1(dead));
    CaptureServer server(HttpReply(Soap12("<GetUnitIDResponse xmlns=\"" + Ns() + "\"/>")));
    // Held in a variable because the client keeps this very pointer, as the comparison below
    // shows; the bytes must last as long as the client uses them.
    const QByteArray endpoint = server.Endpoint();
    DataService2SoapProxy proxy(endpoint.constData());
    _ns1__GetUnitID r;
    _ns1__GetUnitIDResponse a;
    QCOMPARE(proxy.GetUnitID(&r, a), SOAP_OK);
    // Clears what the earlier call left behind. The endpoint has to survive this, and the null
    // endpoint in the next call must mean the client's own, not the setting.
    proxy.destroy();
    QCOMPARE(proxy.GetUnitID(nullptr, nullptr, &r, a), SOAP_OK);
    QVERIFY(proxy.soap_endpoint == endpoint.constData());
    QCOMPARE(server.Requests().size(), 2);

    // An empty endpoint (no version file) fails; it is not the default either.
    DataService2SoapProxy empty("");
    QVERIFY(empty.GetUnitID(&r, a) != SOAP_OK);
    QCOMPARE(server.Requests().size(), 2);
}

void TestDataService2SoapProxy::connectionClosedByTheServiceIsMadeAgain()
{
    // The reply lets the client keep the connection, and the server closes it
    // all the same: the next call must not be sent into the closed one.
    const QByteArray body = Soap12("<GetUnitIDResponse xmlns=\"" + Ns() + "\"/>");
    // Written out by hand because HttpReply would add "Connection: close". Without that header an
    // HTTP/1.1 connection counts as persistent, so the client has reason to keep it.
    CaptureServer server("HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: "
                         + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    const QByteArray endpoint = server.Endpoint();
    DataService2SoapProxy proxy(endpoint.constData());
    _ns1__GetUnitID r;
    _ns1__GetUnitIDResponse a;
    // Three rounds, so the reconnection is exercised twice. The server's two counts must both
    // equal the round number before the next call is made.
    for (int call = 1; call <= 3; ++call) {
        QCOMPARE(proxy.GetUnitID(&r, a), SOAP_OK);
        proxy.destroy();
        QTRY_COMPARE(server.Requests().size(), call);
        // The next call comes once the server has closed this connection; a
        // call made while the close is still on its way cannot know of it.
        QTRY_COMPARE(server.Closed(), call);
    }
    // Confirms that the client did ask to keep the connection; otherwise each call would open a
    // new one anyway and the test would prove nothing.
    QVERIFY(server.LastRequest().contains("Connection: keep-alive\r\n"));
}


// Helper threads build clients beside each other (a project's prefetch, the
// grid and Landsat fetches): each client's set-up touches only its own
// context, and every request still carries the sign-in proof. A stress loop;
// under the thread sanitizer (QMX_BUILD_TSAN) it also checks the set-up
// writes nothing shared.
void TestDataService2SoapProxy::clientsBuiltOnSeveralThreads()
{
    const QByteArray good = Soap12("<GetListResponse xmlns=\"" + Ns()
                                   + "\"><GetListResult><string>a</string></GetListResult></GetListResponse>");
    CaptureServer server(HttpReply(good));
    const QByteArray address = XServiceSession::Address("127.0.0.1", server.Port());
    // Stored under the server's address before any thread starts, so the threads merely look it
    // up.
    XServiceSession::SetToken(address, "proof-of-sign-in");
    const QByteArray endpoint = server.Endpoint();
    constexpr int kThreads = 4;
    constexpr int kClientsEach = 6;
    std::atomic<int> answered{0};
    // A starting gate: the threads spin until all of them exist, so their first clients are built
    // at nearly the same moment.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            while (!go)
                std::this_thread::yield();
            for (int i = 0; i < kClientsEach; ++i) {
                // Built anew in each round, since the set-up itself is under test: 4 threads times
                // 6 clients make 24 set-ups and as many requests.
                DataService2SoapProxy proxy(endpoint.constData());
                static char sql1[] = "select 1";
                _ns1__GetList r;
                r.sql1 = sql1;
                r.sql2 = nullptr;
                _ns1__GetListResponse a;
                // Successes are counted here and checked on the main thread, because a failing
                // QVERIFY in a thread would just return from the lambda.
                if (proxy.GetList(nullptr, nullptr, &r, a) == SOAP_OK)
                    ++answered;
            }
        });
    }
    go = true;
    // The lambdas refer to this function's locals, so every thread must be joined before anything
    // below may return.
    for (std::thread& thread : threads)
        thread.join();
    // Ahead of the checks on purpose: a failing one returns at once and would leave the token
    // behind for later tests.
    XServiceSession::Forget(address);
    QCOMPARE(answered.load(), kThreads * kClientsEach);
    const QList<QByteArray> requests = server.Requests();
    QCOMPARE(requests.size(), kThreads * kClientsEach);
    // Checked on every request and not just the last, as a race might lose the header on a single
    // client. On failure the first 400 bytes are shown.
    for (const QByteArray& request : requests)
        QVERIFY2(request.contains("\r\nX-Quillmere-Session: proof-of-sign-in\r\n"), request.left(400).constData());
}

QMX_TEST_MAIN_CORE(TestDataService2SoapProxy)
#include "tst_dataservice2soapproxy.moc"
