#include "qmxtest.h"
#include "service/dataservice2soapproxy.h"

#include "soapDataService2SoapService.h"

#include "qmxsoapthread.h"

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

using ServiceThread = qmxtest::ServedSoapService<EchoService>;

} // namespace

class TestDataService2SoapServer : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip();
};

void TestDataService2SoapServer::roundTrip()
{
    ServiceThread service;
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
