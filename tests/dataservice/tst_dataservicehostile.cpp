// The local data service against clients that do not play fair: connections
// that send slowly or not at all, lengths that lie, bursts of wrong account
// passwords, a client built from the service description alone, and fifty
// clients at once, each with its replies checked and the server's memory
// read at the end.

#include "dsrequests.h"
#include "qmxtest.h"

#include "data/xscramblecodec.h"
#include "data/xservicedefaults.h"
#include "service/dataservice2soapproxy.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace dstest;

namespace {

// The service description the build writes beside the generated headers.
QString WsdlFile()
{
    return qmxtest::BinaryDir() + QStringLiteral("/../generated/soap/DataService2Soap.wsdl");
}

// How long the service under test waits for a whole request (--timeout).
constexpr int RequestSeconds = 6;

// A plain TCP connection to the service, closed with the guard.
class Connection
{
public:
    explicit Connection(quint16 port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~Connection()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool Open() const { return m_fd >= 0; }
    bool Send(const QByteArray& bytes)
    {
        qint64 at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            at += n;
        }
        return true;
    }
    // Whether the service has said or done anything on it (bytes, or the end).
    bool Stirred() const
    {
        pollfd p{m_fd, POLLIN | POLLRDHUP, 0};
        return ::poll(&p, 1, 0) > 0;
    }
    // One whole reply: its head and as much body as it declares, or what came
    // before the service closed; empty when nothing came within waitMs.
    QByteArray Reply(int waitMs = 60000)
    {
        QByteArray reply;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        for (;;) {
            const int head = reply.indexOf("\r\n\r\n");
            if (head >= 0) {
                static const QRegularExpression length(QStringLiteral("Content-Length: *(\\d+)"),
                                                       QRegularExpression::CaseInsensitiveOption);
                const auto m = length.match(QString::fromLatin1(reply.left(head)));
                if (m.hasMatch() && reply.size() - head - 4 >= m.captured(1).toLongLong())
                    return reply;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return reply;
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, int(left.count())) <= 0)
                continue;
            char buffer[65536];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return reply;
            reply.append(buffer, int(n));
        }
    }

private:
    int m_fd = -1;
};

QByteArray Post(const QByteArray& body, const QByteArray& lengthField = QByteArray())
{
    return "POST /quillservices/dataservice2.asmx HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           "Content-Type: application/soap+xml; charset=utf-8\r\n"
        + (lengthField.isNull() ? "Content-Length: " + QByteArray::number(body.size()) : lengthField) + "\r\n\r\n"
        + body;
}

QByteArray Envelope(const QByteArray& inner)
{
    return "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:ns1=\"http://www.quillmere.example/QMServer\"><SOAP-ENV:Body>"
        + inner + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

QByteArray ReleaseBody(const QByteArray& password)
{
    return Envelope("<ns1:GetLastQuillGUIReleaseInfo><ns1:UserName>" + ServiceUser() + "</ns1:UserName><ns1:Password>"
                    + password + "</ns1:Password><ns1:UserID>1</ns1:UserID></ns1:GetLastQuillGUIReleaseInfo>");
}

QByteArray ReleaseRequest(const QByteArray& password)
{
    return Post(ReleaseBody(password));
}

// A field of /proc/<pid>/status, in kB.
qint64 StatusKb(qint64 pid, const char* field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(field)),
                                  QRegularExpression::MultilineOption);
    const auto m = line.match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

// Processor time the process has used so far, in clock ticks.
qint64 CpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

// The service description soapcpp2 wrote: its address, and each operation of
// the binding with its SOAP action.
struct Description
{
    QString address;
    QString targetNamespace;
    QMap<QString, QString> actions;
    int portTypeOperations = 0;

    static Description Read(const QString& file)
    {
        Description d;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return d;
        QXmlStreamReader xml(&f);
        QString section, operation;
        while (!xml.atEnd()) {
            if (!xml.readNextStartElement())
                continue;
            const QStringRef name = xml.name();
            if (name == QLatin1String("definitions"))
                d.targetNamespace = xml.attributes().value(QLatin1String("targetNamespace")).toString();
            else if (name == QLatin1String("portType") || name == QLatin1String("binding"))
                section = name.toString();
            else if (name == QLatin1String("operation") && xml.namespaceUri() == QLatin1String("http://schemas.xmlsoap.org/wsdl/")) {
                operation = xml.attributes().value(QLatin1String("name")).toString();
                if (section == QLatin1String("portType"))
                    ++d.portTypeOperations;
            } else if (name == QLatin1String("operation") && section == QLatin1String("binding"))
                d.actions.insert(operation, xml.attributes().value(QLatin1String("soapAction")).toString());
            else if (name == QLatin1String("address"))
                d.address = xml.attributes().value(QLatin1String("location")).toString();
        }
        return d;
    }
};

// Takes one request on a port of its own, keeps its head and answers 500.
class RequestCatcher
{
public:
    RequestCatcher()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_fd, 4) != 0)
            return;
        m_port = qmxtest::SocketPort(m_fd);
        m_thread = std::thread([this] {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 60000) <= 0)
                return;
            const int client = ::accept(m_fd, nullptr, nullptr);
            if (client < 0)
                return;
            QByteArray bytes;
            char buffer[4096];
            while (!bytes.contains("\r\n\r\n")) {
                pollfd c{client, POLLIN, 0};
                if (::poll(&c, 1, 60000) <= 0)
                    break;
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                bytes.append(buffer, int(n));
            }
            m_head = bytes.left(bytes.indexOf("\r\n\r\n"));
            static const char reply[] = "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            ::send(client, reply, sizeof reply - 1, MSG_NOSIGNAL);
            ::close(client);
        });
    }
    ~RequestCatcher()
    {
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_fd);
    }
    QByteArray Endpoint() const
    {
        return "http://127.0.0.1:" + QByteArray::number(m_port) + "/quillservices/dataservice2.asmx";
    }
    // The head of the request, once the client's call has returned.
    QByteArray Head()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_head;
    }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    QByteArray m_head;
};

} // namespace

class TestDataServiceHostile : public QObject
{
    Q_OBJECT
private:
    qmxtest::DataService m_server{{QStringLiteral("--timeout"), QString::number(RequestSeconds)}};
    QByteArray m_endpoint;

    qint64 ServerPid() { return m_server.Process().processId(); }

    int Query(const QString& sql, QStringList* rows) { return dstest::Query(m_endpoint, sql, rows); }

    // The latest release through the program's client; its fault text, if any.
    int Release(const QByteArray& password, QString* fault = nullptr)
    {
        DataService2SoapProxy proxy(m_endpoint.constData());
        Texts t;
        _ns1__GetLastQuillGUIReleaseInfo request;
        Carry(request, t, 1, QByteArray(), password); // asked before sign-in, with no database
        _ns1__GetLastQuillGUIReleaseInfoResponse response;
        const int rc = proxy.GetLastQuillGUIReleaseInfo(&request, response);
        if (rc == 0 && !response.GetLastQuillGUIReleaseInfoResult)
            return -1;
        if (fault && rc != 0)
            *fault = QString::fromUtf8(proxy.soap_fault_string() ? proxy.soap_fault_string() : "");
        return rc;
    }

    QString SignIn(const QString& login = QStringLiteral("demo"), const QString& password = QStringLiteral("quillmere-demo"),
                   QString* fault = nullptr)
    {
        const QString joined = QStringList{QString::fromUtf8(ServiceUser()), QString::fromUtf8(ServicePassword()),
                                           login, password, "QMX"}
                                   .join('\t');
        Content content(XScrambleCodec::ScrambledContent(joined, PassPhrase()));
        DataService2SoapProxy proxy(m_endpoint.constData());
        _ns1__GetDatabases request;
        request.content = &content.binary;
        _ns1__GetDatabasesResponse response;
        if (proxy.GetDatabases(&request, response) == 0)
            return Strings(response.GetDatabasesResult).join(',');
        if (fault)
            *fault = QString::fromUtf8(proxy.soap_fault_string() ? proxy.soap_fault_string() : "");
        return QStringLiteral("fault");
    }

    QString ProjectsOfTheViewer()
    {
        Texts t;
        DataService2SoapProxy proxy(m_endpoint.constData());
        _ns1__GetProjects request;
        Carry(request, t, 3); // the viewer, a member of one project
        _ns1__GetProjectsResponse response;
        if (proxy.GetProjects(&request, response) != 0 || !response.GetProjectsResult)
            return QStringLiteral("fault");
        QStringList names;
        for (const ns1__Project* p : response.GetProjectsResult->Project)
            names << QString::fromUtf8(p->Name ? p->Name : "");
        return names.join(',');
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.Start(180000), qPrintable(m_server.Output()));
        m_endpoint = m_server.Endpoint();
        QVERIFY(Serves(m_endpoint));
    }

    // Eighty connections that send nothing or trickle a byte at a time hold
    // no worker: clients after them are served while they are all still
    // open, and each of them ends when its request is not in on time.
    void slowConnectionsHoldNoWorker()
    {
        std::vector<std::unique_ptr<Connection>> idle, trickling;
        for (int i = 0; i < 40; ++i) {
            idle.push_back(std::make_unique<Connection>(m_server.Port()));
            trickling.push_back(std::make_unique<Connection>(m_server.Port()));
            QVERIFY(idle.back()->Open() && trickling.back()->Open());
            QVERIFY(trickling.back()->Send("POST /quillservices/dataservice2.asmx HTTP/1.1\r\nX-Slow: "));
        }
        std::atomic<bool> stop{false};
        std::thread trickle([&] {
            for (int round = 0; round < 300 && !stop; ++round) { // at most 30 s
                for (auto& c : trickling)
                    c->Send("s");
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        struct StopTrickle
        {
            std::atomic<bool>& stop;
            std::thread& thread;
            ~StopTrickle()
            {
                stop = true;
                thread.join();
            }
        } stopTrickle{stop, trickle};

        // More honest clients at once than the service has workers.
        std::vector<QString> answers(12);
        std::vector<std::thread> clients;
        for (size_t i = 0; i < answers.size(); ++i)
            clients.emplace_back([&, i] { answers[i] = i % 2 ? SignIn() : ProjectsOfTheViewer(); });
        for (std::thread& c : clients)
            c.join();
        for (size_t i = 0; i < answers.size(); ++i)
            QCOMPARE(answers[i], i % 2 ? QStringLiteral("1,Quillmere,2,SierraFoothills")
                                       : QStringLiteral("Sacramento Valley Groundwater"));
        for (size_t i = 0; i < idle.size(); ++i) {
            QVERIFY2(!idle[i]->Stirred(), "an idle connection ended before the honest clients were served");
            QVERIFY2(!trickling[i]->Stirred(), "a slow request ended before the honest clients were served");
        }

        // However slowly it trickles, a request is cut at its deadline.
        for (auto& c : trickling) {
            const QByteArray reply = c->Reply(RequestSeconds * 1000 + 60000);
            QVERIFY2(reply.startsWith("HTTP/1.1 408"), reply.left(200).constData());
        }
        for (auto& c : idle) {
            QTRY_VERIFY_WITH_TIMEOUT(c->Stirred(), 60000);
            QCOMPARE(c->Reply(1000), QByteArray()); // closed without a word
        }
        QVERIFY(Serves(m_endpoint));
    }

    void requestsAreReadByTheirLength_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("status");
        const QByteArray noSoap = "<x/>" + QByteArray(21, ' ');
        QTest::newRow("25 bytes that are no SOAP") << Post(noSoap) << QByteArray("HTTP/1.1 400");
        QTest::newRow("a SOAP request") << ReleaseRequest(ServicePassword()) << QByteArray("HTTP/1.1 200");
        QTest::newRow("length past the limit")
            << Post(QByteArray(), "Content-Length: 900000000") << QByteArray("HTTP/1.1 413");
        QTest::newRow("2^64+1") << Post(QByteArray(), "Content-Length: 18446744073709551617")
                                << QByteArray("HTTP/1.1 413");
        QTest::newRow("no number") << Post(noSoap, "Content-Length: 25abc") << QByteArray("HTTP/1.1 400");
        QTest::newRow("negative") << Post(noSoap, "Content-Length: -25") << QByteArray("HTTP/1.1 400");
        QTest::newRow("two lengths") << Post(noSoap, "Content-Length: 25\r\nContent-Length: 26")
                                     << QByteArray("HTTP/1.1 400");
        const QByteArray release = ReleaseBody(ServicePassword());
        const QByteArray length = "Content-Length: " + QByteArray::number(release.size());
        QTest::newRow("the same length twice") << Post(release, length + "\r\n" + length) << QByteArray("HTTP/1.1 200");
        QTest::newRow("chunked") << Post("19\r\n" + noSoap + "\r\n0\r\n\r\n", "Transfer-Encoding: chunked")
                                 << QByteArray("HTTP/1.1 411");
        QTest::newRow("no length") << Post(noSoap, "Connection: close") << QByteArray("HTTP/1.1 411");
        QTest::newRow("endless header") << "POST / HTTP/1.1\r\nX-Long: " + QByteArray(80 * 1024, 'h')
                                        << QByteArray("HTTP/1.1 431");
    }

    // Each is answered as soon as its declared length is in (or refused on
    // its head alone) while the client keeps the connection open, not when
    // the service gives up waiting for more.
    void requestsAreReadByTheirLength()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, status);
        Connection c(m_server.Port());
        QVERIFY(c.Open());
        QElapsedTimer timer;
        timer.start();
        QVERIFY(c.Send(request));
        const QByteArray reply = c.Reply();
        QVERIFY2(reply.startsWith(status), reply.left(300).constData());
        QVERIFY2(timer.elapsed() < RequestSeconds * 1000,
                 qPrintable(QStringLiteral("answered after %1 ms, at the receive deadline").arg(timer.elapsed())));
        QVERIFY(Serves(m_endpoint));
    }

    // Requests that follow one another on a kept connection, the second
    // right behind the first, are answered one by one, each exactly.
    void keptConnectionsServeEachRequest()
    {
        Connection c(m_server.Port());
        QVERIFY(c.Open());
        QVERIFY(c.Send(ReleaseRequest(ServicePassword()) + ReleaseRequest("wrong")));
        const QByteArray first = c.Reply();
        QVERIFY2(first.startsWith("HTTP/1.1 200") && first.contains("GetLastQuillGUIReleaseInfoResult"),
                 first.constData());
        const QByteArray second = c.Reply();
        QVERIFY2(second.startsWith("HTTP/1.1 4") && second.contains("unknown service account"), second.constData());
    }

    // The description gives the program's default endpoint as its address,
    // and every operation the action the program's client sends.
    void descriptionGivesAddressAndActions()
    {
        const Description d = Description::Read(WsdlFile());
        QCOMPARE(d.address, QString::fromLatin1(XServiceDefaults::Endpoint));
        QCOMPARE(d.actions.size(), 132);
        QCOMPARE(d.portTypeOperations, d.actions.size());
        for (auto it = d.actions.constBegin(); it != d.actions.constEnd(); ++it)
            QCOMPARE(it.value(), d.targetNamespace + QLatin1Char('/') + it.key());
        QCOMPARE(d.targetNamespace, XSettings::Value(QStringLiteral("Service/Namespace")).toString());
    }

    void clientSendsTheDescribedAction_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("GetDatabases") << "GetDatabases";
        QTest::newRow("getContent") << "getContent";
        QTest::newRow("GetGWLRecordsGZip") << "GetGWLRecordsGZip";
        QTest::newRow("GetNumberOfProjects") << "GetNumberOfProjects";
    }

    void clientSendsTheDescribedAction()
    {
        QFETCH(QString, operation);
        const Description d = Description::Read(WsdlFile());
        RequestCatcher catcher;
        const QByteArray endpoint = catcher.Endpoint();
        DataService2SoapProxy proxy(endpoint.constData());
        int rc = 0;
        if (operation == QLatin1String("GetDatabases")) {
            _ns1__GetDatabases request;
            _ns1__GetDatabasesResponse response;
            rc = proxy.GetDatabases(&request, response);
        } else if (operation == QLatin1String("getContent")) {
            _ns1__getContent request;
            _ns1__getContentResponse response;
            rc = proxy.getContent(&request, response);
        } else if (operation == QLatin1String("GetGWLRecordsGZip")) {
            _ns1__GetGWLRecordsGZip request;
            _ns1__GetGWLRecordsGZipResponse response;
            rc = proxy.GetGWLRecordsGZip(&request, response);
        } else {
            _ns1__GetNumberOfProjects request;
            _ns1__GetNumberOfProjectsResponse response;
            rc = proxy.GetNumberOfProjects(&request, response);
        }
        QVERIFY(rc != 0); // the catcher answers 500
        const QString head = QString::fromLatin1(catcher.Head());
        const QString action = d.actions.value(operation);
        QVERIFY(!action.isEmpty());
        QVERIFY2(head.contains(QStringLiteral("; action=\"%1\"").arg(action)), qPrintable(head));
        QVERIFY2(head.contains(QStringLiteral("SOAPAction: \"%1\"").arg(action)), qPrintable(head));
    }

    // An operation of the contract that the service does not serve yet is a
    // fault that says which.
    void unservedOperationIsNamed()
    {
        Texts t;
        DataService2SoapProxy proxy(m_endpoint.constData());
        _ns1__GetClientComputers request;
        Carry(request, t, 2);
        _ns1__GetClientComputersResponse response;
        QVERIFY(proxy.GetClientComputers(&request, response) != 0);
        const QString fault = QString::fromUtf8(proxy.soap_fault_string() ? proxy.soap_fault_string() : "");
        QVERIFY2(fault.contains(QLatin1String("does not implement the operation GetClientComputers")), qPrintable(fault));
    }

    // A client made from the description alone (Python's own XML and HTTP,
    // no SOAP package) reaches the service with nothing but the port set.
    void clientBuiltFromTheDescription()
    {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        QMX_REQUIRE(!python.isEmpty(), "python3");
        qmxtest::ChildProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QMX_ACCOUNT"), QString::fromUtf8(ServiceUser()));
        env.insert(QStringLiteral("QMX_ACCOUNT_PASSWORD"), QString::fromUtf8(ServicePassword()));
        env.insert(QStringLiteral("QMX_PASSPHRASE"), PassPhrase());
        env.insert(QStringLiteral("QMX_LOGIN"), QStringLiteral("demo"));
        env.insert(QStringLiteral("QMX_LOGIN_PASSWORD"), QStringLiteral("quillmere-demo"));
        client.setProcessEnvironment(env);
        client.setProcessChannelMode(QProcess::MergedChannels);
        client.start(python, {qmxtest::SourceDir() + QStringLiteral("/tests/dataservice/wsdlclient.py"),
                              WsdlFile(), QString::number(m_server.Port())});
        QVERIFY(client.waitForFinished(120000));
        const QString output = QString::fromUtf8(client.readAll());
        QVERIFY2(client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0, qPrintable(output));
        const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines, (QStringList{
                            QStringLiteral("wsdl address ") + QString::fromLatin1(XServiceDefaults::Endpoint),
                            QStringLiteral("wsdl actions 132"),
                            QStringLiteral("GetLastQuillGUIReleaseInfo ok 1"),
                            QStringLiteral("getContentClearCode fault the request carries no valid sign-in; sign in "
                                           "first"),
                            QStringLiteral("GetDatabases ok 1,Quillmere,2,SierraFoothills"),
                            QStringLiteral("getContentClearCode ok 2"),
                            QStringLiteral("GetClientComputers fault the service does not implement the operation "
                                           "GetClientComputers"),
                        }));
    }

    // Fifty clients at once, each call's answer checked to the letter; the
    // run is bounded in calls and in time, and the server's resident memory
    // stays small once it is over.
    void fiftyClientsUnderLoad()
    {
        constexpr int Clients = 50;
        constexpr int CallsPerClient = 24;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        std::atomic<int> calls{0};
        std::vector<QString> wrong(Clients);
        std::vector<std::thread> clients;
        for (int i = 0; i < Clients; ++i) {
            clients.emplace_back([&, i] {
                for (int call = 0; call < CallsPerClient && std::chrono::steady_clock::now() < deadline; ++call) {
                    QString answer, expected;
                    switch ((i + call) % 4) {
                    case 0: {
                        QStringList rows;
                        Query(QStringLiteral("select Name from Organization order by OrganizationID"), &rows);
                        answer = rows.value(0) + QLatin1Char('/') + QString::number(rows.size());
                        expected = QStringLiteral("Quillmere Water Agency/6");
                        break;
                    }
                    case 1:
                        answer = SignIn();
                        expected = QStringLiteral("1,Quillmere,2,SierraFoothills");
                        break;
                    case 2:
                        answer = ProjectsOfTheViewer();
                        expected = QStringLiteral("Sacramento Valley Groundwater");
                        break;
                    default:
                        answer = QString::number(Release(ServicePassword()));
                        expected = QStringLiteral("0");
                        break;
                    }
                    ++calls;
                    if (answer != expected && wrong[size_t(i)].isEmpty())
                        wrong[size_t(i)] = QStringLiteral("call %1: %2 instead of %3").arg(call).arg(answer, expected);
                }
            });
        }
        for (std::thread& c : clients)
            c.join();
        for (int i = 0; i < Clients; ++i)
            QVERIFY2(wrong[size_t(i)].isEmpty(), qPrintable(QStringLiteral("client %1, %2").arg(i).arg(wrong[size_t(i)])));
        QVERIFY2(calls.load() >= Clients, "the time bound cut the run before every client had called");
        const qint64 rssKb = StatusKb(ServerPid(), "VmRSS");
        qInfo("%d calls; the service's resident memory at the end: %lld kB", calls.load(), rssKb);
        QVERIFY(rssKb > 0);
        QVERIFY2(rssKb < 256 * 1024, qPrintable(QStringLiteral("resident memory %1 kB").arg(rssKb)));
    }

    // Connections that declare the largest body and send none of it book no
    // memory for it: the program's small requests are all served meanwhile.
    void declaredBodiesBookNothing()
    {
        std::vector<std::unique_ptr<Connection>> declared;
        for (int i = 0; i < 8; ++i) {
            declared.push_back(std::make_unique<Connection>(m_server.Port()));
            QVERIFY(declared.back()->Open());
            QVERIFY(declared.back()->Send(
                Post(QByteArray(), "Content-Length: " + QByteArray::number(16 * 1024 * 1024))));
        }
        int served = 0;
        for (int i = 0; i < 50; ++i)
            served += ProjectsOfTheViewer() == QLatin1String("Sacramento Valley Groundwater") ? 1 : 0;
        QCOMPARE(served, 50);
        for (const auto& c : declared)
            QVERIFY2(!c->Stirred() || !c->Reply(1000).startsWith("HTTP/1.1 503"), "a declared body was refused");
    }

    // Wrong user passwords at sign-in back off per peer as wrong account
    // passwords do: a burst costs a few full checks, the rest are refused at
    // once, and a user already signed in still signs in.
    void wrongUserPasswordsBackOff()
    {
        const int refusedBefore = m_server.Output().count(QLatin1String("too many failed sign-ins"));
        constexpr int Threads = 8;
        constexpr int Guesses = 10;
        std::atomic<int> accepted{0};
        std::mutex mutex;
        QString backOffFault;
        std::vector<std::thread> threads;
        for (int i = 0; i < Threads; ++i) {
            threads.emplace_back([&, i] {
                for (int g = 0; g < Guesses; ++g) {
                    QString fault;
                    const QString answer = SignIn(QStringLiteral("demo"), QStringLiteral("guess-%1-%2").arg(i).arg(g), &fault);
                    if (answer != QLatin1String("fault") && !answer.isEmpty())
                        ++accepted;
                    std::lock_guard<std::mutex> lock(mutex);
                    if (fault.contains(QLatin1String("too many failed sign-ins")))
                        backOffFault = fault;
                }
            });
        }
        for (std::thread& t : threads)
            t.join();
        QCOMPARE(accepted.load(), 0);
        QVERIFY2(backOffFault.contains(QLatin1String("try again in")), qPrintable(backOffFault));
        QTRY_VERIFY_WITH_TIMEOUT(m_server.Output().count(QLatin1String("too many failed sign-ins")) - refusedBefore
                                     >= Threads * Guesses / 2,
                                 30000);
        QCOMPARE(SignIn(), QStringLiteral("1,Quillmere,2,SierraFoothills"));
    }

    // A burst of distinct wrong account passwords from many threads costs
    // the service a few full checks; the rest are refused at once with the
    // time to wait. Meanwhile the right account is served throughout, and
    // the back-off ends soon after the burst.
    void wrongAccountBurstBacksOff()
    {
        const qint64 cpuBefore = CpuTicks(ServerPid());
        const int refusedBefore = m_server.Output().count(QLatin1String("too many failed service-account checks"));
        constexpr int Threads = 16;
        constexpr int Guesses = 20;
        std::atomic<int> accepted{0};
        std::atomic<int> rightServed{0};
        std::mutex mutex;
        QString backOffFault;
        QElapsedTimer burst;
        burst.start();
        std::vector<std::thread> threads;
        for (int i = 0; i < Threads; ++i) {
            threads.emplace_back([&, i] {
                for (int g = 0; g < Guesses; ++g) {
                    QString fault;
                    if (Release("guess-" + QByteArray::number(i) + '-' + QByteArray::number(g), &fault) == 0)
                        ++accepted;
                    std::lock_guard<std::mutex> lock(mutex);
                    if (fault.contains(QLatin1String("too many failed")))
                        backOffFault = fault;
                }
            });
        }
        std::vector<std::thread> right;
        for (int i = 0; i < 4; ++i) {
            right.emplace_back([&] {
                for (int call = 0; call < 10; ++call)
                    if (Release(ServicePassword()) == 0)
                        ++rightServed;
            });
        }
        for (std::thread& t : threads)
            t.join();
        for (std::thread& t : right)
            t.join();
        const qint64 burstMs = burst.elapsed();
        const qint64 cpuTicks = CpuTicks(ServerPid()) - cpuBefore;
        QCOMPARE(accepted.load(), 0);
        QCOMPARE(rightServed.load(), 40);
        QVERIFY2(backOffFault.contains(QLatin1String("try again in")), qPrintable(backOffFault));
        // Only the refusals without a check say so in the log. Full checks:
        // a first wave as wide as the workers, a few free ones, then one per
        // back-off (a burst slowed by a loaded machine outlasts several).
        const int fullChecks = 2 * 8 + 3 + int(burstMs / 2000);
        QTRY_VERIFY_WITH_TIMEOUT(m_server.Output().count(QLatin1String("too many failed service-account checks"))
                                     - refusedBefore
                                     >= Threads * Guesses - fullChecks,
                                 30000);
        qInfo("%d wrong passwords in %lld ms cost the service %lld clock ticks of processor time", Threads * Guesses,
              burstMs, cpuTicks);

        // The back-off is short: a wrong password is soon checked again.
        QString fault;
        QDeadlineTimer bound(30000);
        while (!fault.contains(QLatin1String("unknown service account")) && !bound.hasExpired()) {
            Release("a later guess", &fault);
            QTest::qWait(50);
        }
        QVERIFY2(fault.contains(QLatin1String("unknown service account")), qPrintable(fault));
        QCOMPARE(Release(ServicePassword()), 0);
    }
};

QMX_TEST_MAIN_CORE(TestDataServiceHostile)
#include "tst_dataservicehostile.moc"
