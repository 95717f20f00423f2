#include "qmxtest.h"
#include "service/dataservice2soapproxy.h"

#include "soapDataService2SoapService.h"

#include <thread>

namespace {

// Serves GetList by echoing its two texts and the account back; every other
// operation is left to the skeleton's "no method" answer.
class EchoService : public DataService2SoapService
{
public:
    EchoService() : DataService2SoapService(SOAP_C_UTFSTRING) {}

    int GetList(_ns1__GetList* request, _ns1__GetListResponse& response) override
    {
        response.GetListResult = soap_new_ns1__ArrayOfString(this);
        for (char* text : {request->sql1, request->sql2, request->UserName, request->databaseName})
            response.GetListResult->string.push_back(text ? text : soap_strdup(this, "(none)"));
        response.GetListResult->string.push_back(
            soap_strdup(this, std::to_string(request->UserID).c_str()));
        return SOAP_OK;
    }
};

// Runs the service for a given number of requests in a thread of its own.
class ServiceThread
{
public:
    explicit ServiceThread(int requests) : m_port(qmxtest::FreePort())
    {
        m_service.accept_timeout = 5;
        m_bound = soap_valid_socket(m_service.bind("127.0.0.1", m_port, 4));
        if (m_bound)
            m_thread = std::thread([this, requests] {
                for (int i = 0; i < requests && soap_valid_socket(m_service.accept()); ++i) {
                    m_service.serve();
                    m_service.destroy();
                }
            });
    }
    ~ServiceThread()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool Bound() const { return m_bound; }
    QByteArray Endpoint() const
    {
        return "http://127.0.0.1:" + QByteArray::number(m_port) + "/quillservices/dataservice2.asmx";
    }

private:
    quint16 m_port;
    EchoService m_service;
    bool m_bound = false;
    std::thread m_thread;
};

} // namespace

class TestDataService2SoapServer : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip();
};

void TestDataService2SoapServer::roundTrip()
{
    ServiceThread service(2);
    QVERIFY(service.Bound());
    const QByteArray endpoint = service.Endpoint();
    DataService2SoapProxy proxy(endpoint.constData());

    QByteArray sql = "select [Name] from Well where Name = 'Br\xc3\xbc" "cke <1>'";
    char user[] = "svcuser";
    char database[] = "";
    _ns1__GetList r;
    r.sql1 = sql.data();
    r.UserName = user;
    r.UserID = -3;
    r.databaseName = database;
    _ns1__GetListResponse a;
    QCOMPARE(proxy.GetList(&r, a), SOAP_OK);
    QVERIFY(a.GetListResult);
    QStringList got;
    for (const char* s : a.GetListResult->string)
        got << QString::fromUtf8(s);
    QCOMPARE(got, QStringList({QString::fromUtf8(sql), "(none)", "svcuser", "", "-3"}));

    // An operation the service does not serve is a failed call, not a hang.
    _ns1__GetDataType t;
    _ns1__GetDataTypeResponse ta;
    QVERIFY(proxy.GetDataType(&t, ta) != SOAP_OK);
    QVERIFY(ta.GetDataTypeResult == nullptr);
}

QMX_TEST_MAIN_CORE(TestDataService2SoapServer)
#include "tst_dataservice2soapserver.moc"
