// The local data service survives any one request and keeps every user
// signed in: a request whose reply would not fit the memory a reply may take
// is refused with a fault naming the limit (and the service answers the next
// one), a flood of correct sign-ins costs only the flooder its own older
// sessions, and a NUL inside a text is a bad value, not the end of it. Each
// through the program's own client and through raw HTTP.

#include "dsrequests.h"
#include "qmxtest.h"

#include "data/xgzipcodec.h"
#include "data/xscramblecodec.h"
#include "data/xservicesession.h"
#include "service/dataservice2soapproxy.h"

#include <QtEndian>

using namespace dstest;

namespace {

constexpr int DemoID = 2;
constexpr int ViewerID = 3;
// The demo's hourly precipitation grid (a month of hours) and its window of
// the national grid.
constexpr int HourlyPrecipitation = 641;

// The bounds the service under test runs with: room for the flood of one
// user, and an address that a second user's flood fills; replies of at most
// 64 MiB (a month of the demo's window is a few).
const QStringList Bounds{QStringLiteral("--sessions-per-user"), QStringLiteral("30"),
                         QStringLiteral("--sessions-per-peer"), QStringLiteral("40"),
                         QStringLiteral("--max-reply-mb"), QStringLiteral("64")};

// A million rows of names, and a few of them.
const char* const ManyRows = "select a.Name, b.Name, c.Name, u.Abbreviation from Analyte as a, Analyte as b, "
                             "Analyte as c, [Unit] as u";
const char* const FewRows = "select top 1000 a.Name, b.Name, c.Name, u.Abbreviation from Analyte as a, Analyte as b, "
                            "Analyte as c, [Unit] as u";

struct SignInAs
{
    const char* login;
    const char* password;
};
const SignInAs Demo{"demo", "quillmere-demo"};
const SignInAs Admin{"admin", "admin-quillmere"};
const SignInAs Viewer{"viewer", "viewer-quillmere"};

// Listed cells: gzip'd little-endian qint32 indices.
QByteArray CellIndex(const QVector<qint32>& cells)
{
    QByteArray raw(cells.size() * 4, Qt::Uninitialized);
    for (int i = 0; i < cells.size(); ++i)
        qToLittleEndian(cells[i], reinterpret_cast<uchar*>(raw.data() + 4 * i));
    QByteArray packed;
    XGzipCodec::Deflate(raw, &packed);
    return packed;
}

} // namespace

class TestDataServiceLimits : public QObject
{
    Q_OBJECT

    qmxtest::DataService m_server{Bounds};
    QByteArray m_endpoint;
    int m_ncols = 0, m_nrows = 0;           // the national grid
    int m_col0 = 0, m_row0 = 0, m_size = 0; // the window the demo's raster covers
    QByteArray m_viewer, m_demo;            // sessions of their own of the two users

    // A sign-in of its own (not the process's shared session); its token.
    QByteArray SignIn(const SignInAs& who, bool raw)
    {
        if (raw) {
            const QByteArray reply = RawExchange(
                m_server.Port(),
                SoapEnvelope("<ns1:GetDatabases><ns1:content>" + RawCredentials(who.login, who.password)
                             + "</ns1:content></ns1:GetDatabases>"));
            return RawFault(reply) ? QByteArray() : RawSession(reply);
        }
        XServiceSession::Forget(m_server.Address());
        if (!m_server.SignIn(QString::fromLatin1(who.login), QString::fromLatin1(who.password)))
            return QByteArray();
        return XServiceSession::Token(m_server.Address());
    }

    // Whether the token still proves the user: one row as that user.
    bool Answers(const QByteArray& token, int userId)
    {
        XServiceSession::SetToken(m_server.Address(), token);
        QStringList rows;
        return dstest::Query(m_endpoint, QStringLiteral("select count(*) from Project"), &rows, userId) == 0
            && rows.size() == 1;
    }

    // Whether the service still answers the viewer's small requests.
    bool Serving() { return Answers(m_viewer, ViewerID); }

    // A month of the hourly grid for the listed cells, as the demo; the
    // fault's text, or "ok" with the reply's payload in hand.
    QString Precipitation(const QVector<qint32>& cells, const QByteArray& firstDay, bool raw)
    {
        const QByteArray index = CellIndex(cells);
        XServiceSession::SetToken(m_server.Address(), m_demo);
        if (raw) {
            const QByteArray reply = RawExchange(
                m_server.Port(),
                SoapEnvelope("<ns1:GetNexradStageIVPrecipGridDataGZip><ns1:requestParameters><ns1:startDateTime>"
                             + firstDay + "</ns1:startDateTime><ns1:endDateTime>2022.1130</ns1:endDateTime>"
                             "<ns1:GridTypeID>" + QByteArray::number(HourlyPrecipitation)
                             + "</ns1:GridTypeID><ns1:nodata>-9999</ns1:nodata><ns1:col0>0</ns1:col0><ns1:col1>0"
                               "</ns1:col1><ns1:row0>0</ns1:row0><ns1:row1>0</ns1:row1><ns1:useCellIndex>true"
                               "</ns1:useCellIndex><ns1:cellindex>"
                             + index.toBase64() + "</ns1:cellindex><ns1:Interval>1</ns1:Interval>"
                               "</ns1:requestParameters>"
                             + RawCarry(DemoID) + "</ns1:GetNexradStageIVPrecipGridDataGZip>"),
                m_demo);
            if (RawFault(reply))
                return QString::fromUtf8(reply.mid(reply.indexOf("\r\n\r\n") + 4));
            return reply.contains("GetNexradStageIVPrecipGridDataGZipResult>") ? QStringLiteral("ok")
                                                                               : QStringLiteral("no payload");
        }
        DataService2SoapProxy proxy(m_endpoint.constData());
        Texts t;
        Content content(index);
        ns1__GridDataRequestParameters p;
        p.startDateTime = t(firstDay);
        p.endDateTime = t("2022.1130");
        p.GridTypeID = HourlyPrecipitation;
        p.nodata = -9999;
        p.col0 = p.col1 = p.row0 = p.row1 = 0;
        p.useCellIndex = true;
        p.cellindex = &content.binary;
        p.Interval = 1;
        _ns1__GetNexradStageIVPrecipGridDataGZip request;
        request.requestParameters = &p;
        Carry(request, t, DemoID);
        _ns1__GetNexradStageIVPrecipGridDataGZipResponse response;
        if (proxy.GetNexradStageIVPrecipGridDataGZip(&request, response) != 0)
            return QString::fromUtf8(proxy.soap_fault_string() ? proxy.soap_fault_string() : "no fault text");
        const xsd__base64Binary* payload = response.GetNexradStageIVPrecipGridDataGZipResult;
        return payload && payload->__size > 0 ? QStringLiteral("ok") : QStringLiteral("no payload");
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.Start(180000), qPrintable(m_server.Output()));
        m_endpoint = m_server.Endpoint();
        QStringList rows;
        QCOMPARE(dstest::Query(m_endpoint,
                               QStringLiteral("select gt.ncols, gt.nrows, w.col0, w.row0, w.ncols from GridType as gt, "
                                              "NexradStageIVWindow as w where w.GridTypeID = gt.GridTypeID and "
                                              "gt.GridTypeID = %1")
                                   .arg(HourlyPrecipitation),
                               &rows, DemoID),
                 0);
        QCOMPARE(rows.size(), 1);
        const QStringList f = rows[0].split(QLatin1Char('\t'));
        m_ncols = f.value(0).toInt();
        m_nrows = f.value(1).toInt();
        m_col0 = f.value(2).toInt();
        m_row0 = f.value(3).toInt();
        m_size = f.value(4).toInt();
        QVERIFY(m_ncols > 1000 && m_nrows > 800 && m_size > 0);
        m_viewer = SignIn(Viewer, false);
        m_demo = SignIn(Demo, true);
        QVERIFY(!m_viewer.isEmpty() && !m_demo.isEmpty());
    }

    // A month of hours for every cell of the national grid would take
    // gigabytes: refused before any of it is held, with the limit named,
    // and the service answers the program's small requests right after. The
    // window's own cells are served.
    void overLargeReplyIsRefused_data()
    {
        QTest::addColumn<bool>("raw");
        QTest::addColumn<bool>("everyCell");
        QTest::addColumn<QString>("answer"); // what the fault says, or "ok"
        QTest::newRow("every cell, program's client") << false << true << "--max-reply-mb";
        QTest::newRow("every cell, raw HTTP") << true << true << "--max-reply-mb";
        QTest::newRow("the window, program's client") << false << false << "ok";
        QTest::newRow("the window, raw HTTP") << true << false << "ok";
    }

    void overLargeReplyIsRefused()
    {
        QFETCH(bool, raw);
        QFETCH(bool, everyCell);
        QFETCH(QString, answer);
        QVector<qint32> cells;
        if (everyCell) {
            cells.resize(m_ncols * m_nrows);
            for (int i = 0; i < cells.size(); ++i)
                cells[i] = i;
        } else {
            for (int r = 0; r < m_size; ++r)
                for (int c = 0; c < m_size; ++c)
                    cells << (m_row0 + r) * m_ncols + m_col0 + c;
        }
        const QString got = Precipitation(cells, "2022.1101", raw);
        QVERIFY2(answer == QLatin1String("ok") ? got == answer : got.contains(answer), qPrintable(got));
        QVERIFY(Serving());
        QCOMPARE(m_server.Process().state(), QProcess::Running);
    }

    // Translated SQL whose rows would not fit a reply stops at the limit,
    // through the program's client and raw HTTP alike.
    void overLargeRowsAreRefused_data()
    {
        QTest::addColumn<bool>("raw");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("answer"); // in the fault, or the number of rows
        QTest::newRow("a million rows, program's client") << false << ManyRows << "--max-reply-mb";
        QTest::newRow("a million rows, raw HTTP") << true << ManyRows << "--max-reply-mb";
        QTest::newRow("a thousand rows, program's client") << false << FewRows << "1000";
    }

    void overLargeRowsAreRefused()
    {
        QFETCH(bool, raw);
        QFETCH(QString, sql);
        QFETCH(QString, answer);
        QString got;
        if (raw) {
            const QByteArray reply = RawExchange(
                m_server.Port(),
                SoapEnvelope("<ns1:getContent><ns1:content>"
                             + XScrambleCodec::ScrambledContent(sql, PassPhrase()).toBase64()
                             + "</ns1:content><ns1:nValues>4</ns1:nValues>" + RawCarry(ViewerID) + "</ns1:getContent>"),
                m_viewer);
            got = QString::fromUtf8(reply);
        } else {
            XServiceSession::SetToken(m_server.Address(), m_viewer);
            DataService2SoapProxy proxy(m_endpoint.constData());
            Texts t;
            Content content(XScrambleCodec::ScrambledContent(sql, PassPhrase()));
            _ns1__getContent request;
            request.content = &content.binary;
            request.nValues = 4;
            Carry(request, t, ViewerID);
            _ns1__getContentResponse response;
            got = proxy.getContent(&request, response) == 0
                ? QString::number(Strings(response.getContentResult).size())
                : QString::fromUtf8(proxy.soap_fault_string() ? proxy.soap_fault_string() : "no fault text");
        }
        QVERIFY2(answer.startsWith(QLatin1String("--")) ? got.contains(answer) : got == answer, qPrintable(got.left(400)));
        QVERIFY(Serving());
    }

    // One user signs in thousands of times, through the program's client or
    // raw HTTP, from the viewer's own address: the viewer's session holds,
    // the flooder's newest sign-in works and its first was replaced. A second
    // user's flood fills the address's bound and again takes only its own.
    void signInFloodKeepsOthersSignedIn_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<int>("userId");
        QTest::addColumn<bool>("raw");
        QTest::newRow("demo, program's client") << "demo" << DemoID << false;
        QTest::newRow("demo, raw HTTP") << "demo" << DemoID << true;
        QTest::newRow("administrator fills the address, raw HTTP") << "admin" << 1 << true;
        QTest::newRow("administrator again, program's client") << "admin" << 1 << false;
    }

    void signInFloodKeepsOthersSignedIn()
    {
        QFETCH(QString, login);
        QFETCH(int, userId);
        QFETCH(bool, raw);
        const SignInAs& flooder = login == QLatin1String("demo") ? Demo : Admin;
        QVERIFY(Serving());

        QList<QByteArray> flood;
        for (int i = 0; i < 300; ++i) {
            const QByteArray token = SignIn(flooder, raw);
            QVERIFY2(!token.isEmpty(), qPrintable(QStringLiteral("sign-in %1 refused").arg(i)));
            flood << token;
        }
        QVERIFY(Serving());
        QVERIFY(Answers(flood.last(), userId));
        QVERIFY(!Answers(flood.first(), userId));
    }

    // No XML text may hold a NUL; gSOAP's texts would end at it, so a value
    // with one after a good part would pass for that part. The program's
    // client cannot send one (its texts end at a NUL), so raw HTTP only.
    void nulInTextIsRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("refused");
        const auto release = [](const QByteArray& account) {
            return SoapEnvelope("<ns1:GetLastQuillGUIReleaseInfo><ns1:UserName>" + account
                                + "</ns1:UserName><ns1:Password>" + ServicePassword()
                                + "</ns1:Password><ns1:UserID>0</ns1:UserID></ns1:GetLastQuillGUIReleaseInfo>");
        };
        const auto samples = [](const QByteArray& database) {
            return SoapEnvelope("<ns1:GetNumberofSWSamples><ns1:stationID>5</ns1:stationID>"
                                + RawCarry(ViewerID, database) + "</ns1:GetNumberofSWSamples>");
        };
        QTest::newRow("account name as it is") << release(ServiceUser()) << false;
        QTest::newRow("account name, raw NUL") << release(ServiceUser() + QByteArray(1, '\0') + "junk") << true;
        QTest::newRow("account name, character reference") << release(ServiceUser() + "&#0;junk") << true;
        QTest::newRow("account name, hex reference") << release(ServiceUser() + "&#x00;") << true;
        QTest::newRow("database name as it is") << samples("Quillmere") << false;
        QTest::newRow("database name, raw NUL") << samples(QByteArray("Quillmere\0SierraFoothills", 25)) << true;
    }

    void nulInTextIsRefused()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, refused);
        const QByteArray reply = RawExchange(m_server.Port(), body, m_viewer);
        QCOMPARE(RawFault(reply), refused);
        if (refused)
            QVERIFY2(reply.contains("bad value") && reply.contains("NUL"), reply.constData());
        QVERIFY(Serving());
    }
};

QMX_TEST_MAIN_CORE(TestDataServiceLimits)
#include "tst_dataservicelimits.moc"
