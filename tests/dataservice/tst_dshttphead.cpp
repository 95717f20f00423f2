/*
 * Checks how the head of an HTTP request is read from raw bytes and how a request is sorted as
 * heavy. One table feeds whole, partial and malformed requests to DsHttpHead::Parse and compares
 * the state, the status and the byte count of head plus body. A second table puts XML bodies
 * behind a valid head and asks DsServer::IsHeavy about them. A last test covers the Expect field.
 * Most requests come from Head(), which supplies the request line and the blank line that ends the
 * head.
 */
#include "qmxtest.h"

#include "dshttphead.h"
#include "dsserver.h"

namespace {
// The largest body, in bytes, that Parse is to accept here: a length of 1000 passes and 1001 is
// refused with 413.
constexpr uint64_t Limit = 1000;

// Each field passed in must bring its own line end, since the "\r\n" added last has to form the
// empty line that closes the head.
QByteArray Head(const QByteArray& fields, const QByteArray& method = "POST")
{
    return method + " /quillservices/dataservice2.asmx HTTP/1.1\r\nHost: 127.0.0.1\r\n" + fields + "\r\n";
}
} // namespace

class TestDsHttpHead : public QObject
{
    Q_OBJECT
private slots:
    void framing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("state"); // DsHttpHead::State
        QTest::addColumn<int>("status");
        // Zero stands for "not compared": framing() skips the count for such rows.
        QTest::addColumn<qulonglong>("requestBytes");
        const int needMore = int(DsHttpHead::State::NeedMore);
        const int complete = int(DsHttpHead::State::Complete);
        const int refused = int(DsHttpHead::State::Refused);
        const QByteArray head = Head("Content-Length: 5\r\n");
        QTest::newRow("head not yet in") << QByteArray("POST / HTTP/1.1\r\nContent-Le") << needMore << 0 << 0ull;
        // The size is known as soon as the head is complete: head plus 5, although only 3 bytes of
        // the body have come.
        QTest::newRow("body not yet in") << head + "abc" << needMore << 0 << qulonglong(head.size() + 5);
        QTest::newRow("body in") << head + "abcde" << complete << 0 << qulonglong(head.size() + 5);
        // The count stops at the end of the first request, so bytes that already belong to the
        // next one are not taken into it.
        QTest::newRow("the next request behind it")
            << head + "abcde" + head << complete << 0 << qulonglong(head.size() + 5);
        // 16 bytes of request line, 18 of the length field, 1 for the empty line and 2 of body
        // make 37.
        QTest::newRow("bare line feeds") << QByteArray("POST / HTTP/1.1\nContent-Length: 2\n\nab") << complete << 0
                                         << qulonglong(37);
        QTest::newRow("field name in capitals, blanks round the value")
            << Head("CONTENT-LENGTH: \t 5 \r\n") + "abcde" << complete << 0 << qulonglong(Head("CONTENT-LENGTH: \t 5 \r\n").size() + 5);
        QTest::newRow("the limit itself") << Head("Content-Length: 1000\r\n") << needMore << 0
                                          << qulonglong(Head("Content-Length: 1000\r\n").size() + 1000);
        QTest::newRow("one past the limit") << Head("Content-Length: 1001\r\n") << refused << 413 << 0ull;
        QTest::newRow("900,000,000") << Head("Content-Length: 900000000\r\n") << refused << 413 << 0ull;
        // In 64 bits this number would wrap round to 1 and pass for a one-byte body, so the
        // overflow itself has to be caught.
        QTest::newRow("2^64+1") << Head("Content-Length: 18446744073709551617\r\n") << refused << 413 << 0ull;
        // framing() looks at the end of this row's name and passes UINT64_MAX as the limit. The
        // refusal then cannot come from comparing a wrapped value with the limit.
        QTest::newRow("2^64+1 without a limit")
            << Head("Content-Length: 18446744073709551617\r\n") << refused << 413 << 0ull;
        QTest::newRow("no number") << Head("Content-Length: 5x\r\n") << refused << 400 << 0ull;
        QTest::newRow("negative") << Head("Content-Length: -5\r\n") << refused << 400 << 0ull;
        QTest::newRow("plus sign") << Head("Content-Length: +5\r\n") << refused << 400 << 0ull;
        QTest::newRow("empty") << Head("Content-Length:\r\n") << refused << 400 << 0ull;
        QTest::newRow("two lengths") << Head("Content-Length: 5\r\nContent-Length: 6\r\n") << refused << 400 << 0ull;
        // Repeated lengths that agree are accepted as one; the row above shows that differing ones
        // are refused.
        QTest::newRow("one length twice") << Head("Content-Length: 5\r\nContent-Length: 5\r\n") + "abcde" << complete
                                          << 0 << qulonglong(Head("Content-Length: 5\r\nContent-Length: 5\r\n").size() + 5);
        QTest::newRow("chunked") << Head("Transfer-Encoding: chunked\r\n") << refused << 411 << 0ull;
        // Two ways of framing the body at once get 400, while chunked alone gets 411.
        QTest::newRow("chunked with a length")
            << Head("Transfer-Encoding: chunked\r\nContent-Length: 5\r\n") << refused << 400 << 0ull;
        QTest::newRow("post without a length") << Head(QByteArray()) << refused << 411 << 0ull;
        // Without a length a GET ends with its head, so the count is the head alone; the same head
        // as a POST is refused with 411.
        QTest::newRow("get without a length") << Head(QByteArray(), "GET") << complete << 0
                                              << qulonglong(Head(QByteArray(), "GET").size());
        QTest::newRow("a line that is no field") << Head("no colon here\r\n") << refused << 400 << 0ull;
        // The filler alone is MaxHeadBytes long, so the head is past its bound with no empty line
        // in sight. It must be refused then, not answered with NeedMore.
        QTest::newRow("head without end")
            << "POST / HTTP/1.1\r\nX-Long: " + QByteArray(int(DsHttpHead::MaxHeadBytes), 'h') << refused << 431 << 0ull;
    }

    void framing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, state);
        QFETCH(int, status);
        QFETCH(qulonglong, requestBytes);
        // The limit hangs on the row's name: renaming a row so that it gains or loses this ending
        // changes what it tests.
        const uint64_t limit = QByteArray(QTest::currentDataTag()).endsWith("without a limit") ? UINT64_MAX : Limit;
        const DsHttpHead head = DsHttpHead::Parse(bytes.constData(), size_t(bytes.size()), limit);
        QCOMPARE(int(head.state), state);
        QCOMPARE(head.status, status);
        if (requestBytes > 0)
            QCOMPARE(qulonglong(head.RequestBytes()), requestBytes);
        if (head.state == DsHttpHead::State::Refused)
            QVERIFY(!head.reason.empty());
    }

    // Which requests go to the workers of heavy operations: the element that
    // opens the envelope's Body names the operation, whatever its prefix;
    // a name met anywhere else (a header, a text) does not count.
    void heavyOperations_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("heavy");
        // The envelope is left open, and the rows below add only the start of a body, so IsHeavy
        // has to decide without a well-formed document.
        const QByteArray open = "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"x\" xmlns:q=\"y\">";
        QTest::newRow("precipitation grid") << open + "<e:Body><q:GetNexradStageIVPrecipGridDataGZip><q:UserID>3"
                                            << true;
        QTest::newRow("rectilinear grid") << open + "<e:Body><q:GetRectilinearGridDataGZip/>" << true;
        // Covers elements without a prefix, and a line break and blanks between Body and the
        // operation.
        QTest::newRow("image, no prefix") << QByteArray("<Envelope><Body>\n  <GetNDVIGridDataGZip xmlns=\"y\">")
                                          << true;
        QTest::newRow("report") << open + "<e:Body><q:createReportFile>" << true;
        QTest::newRow("one-row query") << open + "<e:Body><q:getContent><q:content>AA==" << false;
        QTest::newRow("named in a header") << open + "<e:Header><q:GetCMIPGridDataGZip/></e:Header><e:Body><q:GetList>"
                                           << false;
        QTest::newRow("named in a text") << open + "<e:Body><q:getContent><q:sql>GetASCIIGridDataGZip" << false;
        // The name begins with createReportFile, which is heavy, so this row fails if names are
        // matched by their beginning only.
        QTest::newRow("longer name") << open + "<e:Body><q:createReportFileforEmailX>" << false;
        QTest::newRow("no body") << open << false;
    }

    void heavyOperations()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, heavy);
        const QByteArray head = Head("Content-Length: " + QByteArray::number(body.size()) + "\r\n");
        const std::string request = (head + body).toStdString();
        // The second argument is the size of the head, which is also the offset at which the XML
        // starts.
        QCOMPARE(DsServer::IsHeavy(request, size_t(head.size())), heavy);
    }

    void expectContinue()
    {
        // The standard spells the value "100-continue"; the capital C checks that case does not
        // matter. No body is sent, since the flag must be known from the head alone.
        const QByteArray bytes = Head("Content-Length: 5\r\nExpect: 100-Continue\r\n");
        QVERIFY(DsHttpHead::Parse(bytes.constData(), size_t(bytes.size()), Limit).expectsContinue);
        const QByteArray plain = Head("Content-Length: 5\r\n");
        QVERIFY(!DsHttpHead::Parse(plain.constData(), size_t(plain.size()), Limit).expectsContinue);
    }
};

QMX_TEST_MAIN_CORE(TestDsHttpHead)
#include "tst_dshttphead.moc"
