#include "qmxtest.h"
#include "data/xsettings.h"
#include "service/dataservice2soapproxy.h"
#include "service/dataserviceclient.h"

#include "soapDataService2SoapService.h"

#include <cstring>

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

// Replies of the kinds the Qt-typed client must tell apart. Well 0 has no
// payload, time period 0 no array; a record count is a fault. A statement's
// result echoes the account: rows = the user id, successful = the other three
// fields came as sent (an empty database as empty text).
class ReplyService : public DataService2SoapService
{
public:
    ReplyService() : DataService2SoapService(SOAP_C_UTFSTRING) {}

    int GetGWLRecordsGZip(_ns1__GetGWLRecordsGZip* request,
                          _ns1__GetGWLRecordsGZipResponse& response) override
    {
        if (request->wellID == 0)
            return SOAP_OK;
        const std::string bytes = "gz" + std::to_string(request->wellID) + '/'
                                  + std::to_string(request->startingRecord) + '/'
                                  + std::to_string(request->requestedChunkSize);
        auto* binary = soap_new_xsd__base64Binary(this);
        binary->__size = int(bytes.size());
        binary->__ptr = static_cast<unsigned char*>(soap_malloc(this, bytes.size()));
        memcpy(binary->__ptr, bytes.data(), bytes.size());
        response.GetGWLRecordsGZipResult = binary;
        return SOAP_OK;
    }
    int GetGWLByTimePeriodRecords(_ns1__GetGWLByTimePeriodRecords* request,
                                  _ns1__GetGWLByTimePeriodRecordsResponse& response) override
    {
        if (request->TimePeriodID == 0)
            return SOAP_OK;
        response.GetGWLByTimePeriodRecordsResult = soap_new_ns1__ArrayOfGWLByTimePeriodRecord(this);
        for (int i = 0; i < request->requestedChunkSize; ++i) {
            auto* r = soap_new_ns1__GWLByTimePeriodRecord(this);
            r->WellID = request->startingRecord + i;
            r->TimePeriodID = request->TimePeriodID;
            r->GWLElevation = 10.5 + i;
            r->GWLDateTime = 1500.0 * (i + 1);
            response.GetGWLByTimePeriodRecordsResult->GWLByTimePeriodRecord.push_back(r);
        }
        return SOAP_OK;
    }
    int ExecuteNonQuery3UTF(_ns1__ExecuteNonQuery3UTF* request,
                            _ns1__ExecuteNonQuery3UTFResponse& response) override
    {
        if (!request->content || request->content->__size == 0)
            return SOAP_OK;
        auto* result = soap_new_ns1__executionResult(this);
        result->numberOfRowAffected = request->UserID;
        result->successful = request->UserName && !strcmp(request->UserName, "svc") && request->Password
                             && !strcmp(request->Password, "pw") && request->databaseName
                             && !*request->databaseName;
        response.ExecuteNonQuery3UTFResult = result;
        return SOAP_OK;
    }
    int GetNumberofGWLRecords(_ns1__GetNumberofGWLRecords*,
                              _ns1__GetNumberofGWLRecordsResponse&) override
    {
        return soap_receiver_fault(this, "The count failed", nullptr);
    }
};

using ServiceThread = qmxtest::ServedSoapService<EchoService>;

} // namespace

class TestDataService2SoapServer : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip();
    void clientRepliesInQtTypes();
    void clientOutcomes_data();
    void clientOutcomes();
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

void TestDataService2SoapServer::clientRepliesInQtTypes()
{
    qmxtest::ServedSoapService<ReplyService> service;
    QVERIFY(service.Bound());
    DataServiceClient client(service.Endpoint());
    DataServiceAccount account;
    account.userName = "svc";
    account.password = "pw";
    account.userID = 17;

    QByteArray payload;
    QCOMPARE(client.GetGWLRecordsGZip(account, 4, 4000, 250, &payload), DataServiceClient::Outcome::Ok);
    QCOMPARE(payload, QByteArray("gz4/4000/250"));

    QVector<DataServiceClient::TimePeriodLevel> levels;
    QCOMPARE(client.GetGWLByTimePeriodRecords(account, 3, 100, 2, &levels),
             DataServiceClient::Outcome::Ok);
    QCOMPARE(levels.size(), 2);
    QVERIFY(levels[1].present);
    QCOMPARE(levels[1].wellID, 101);
    QCOMPARE(levels[1].timePeriodID, 3);
    QCOMPARE(levels[1].elevation, 11.5);
    QCOMPARE(levels[1].dateTime, 3000.0);

    // The account arrives as sent, the empty database as empty text.
    DataServiceClient::ExecutionResult result;
    QCOMPARE(client.ExecuteNonQuery3UTF(account, "x", &result), DataServiceClient::Outcome::Ok);
    QVERIFY(result.present);
    QVERIFY(result.successful);
    QCOMPARE(result.rowsAffected, 17);
}

void TestDataService2SoapServer::clientOutcomes_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("outcome");
    const int ok = int(DataServiceClient::Outcome::Ok);
    const int failed = int(DataServiceClient::Outcome::Failed);
    const int notSent = int(DataServiceClient::Outcome::NotSent);
    QTest::newRow("payload") << "payload" << ok;
    QTest::newRow("no payload") << "no payload" << failed;
    QTest::newRow("no level array") << "no array" << failed;
    // A statement's reply without its result is not a failed call: the
    // caller decides what it means.
    QTest::newRow("no statement result") << "no result" << ok;
    QTest::newRow("fault") << "fault" << failed;
    QTest::newRow("no method") << "no method" << failed;
    QTest::newRow("nothing listening") << "dead port" << notSent;
    QTest::newRow("empty endpoint") << "empty endpoint" << notSent;
}

void TestDataService2SoapServer::clientOutcomes()
{
    QFETCH(QString, call);
    QFETCH(int, outcome);
    // The empty endpoint's service would answer a client that fell back to it.
    qmxtest::ServedSoapService<ReplyService> service;
    QVERIFY(service.Bound());
    QByteArray endpoint = service.Endpoint();
    if (call == QLatin1String("dead port"))
        endpoint = "http://127.0.0.1:" + QByteArray::number(qmxtest::DeadPort()) + "/x.asmx";
    if (call == QLatin1String("empty endpoint")) {
        // Built with an endpoint, even an empty one: the default is never taken.
        endpoint.clear();
        XSettings::SetValue(QStringLiteral("Service/Endpoint"), QString::fromLatin1(service.Endpoint()));
    }
    DataServiceClient client(endpoint);
    DataServiceAccount account;
    QByteArray payload = "untouched";
    QVector<DataServiceClient::TimePeriodLevel> levels;
    DataServiceClient::ExecutionResult result;
    result.present = true;
    int count = -5;
    QStringList rows;
    DataServiceClient::Outcome got;
    if (call == QLatin1String("no array"))
        got = client.GetGWLByTimePeriodRecords(account, 0, 0, 10, &levels);
    else if (call == QLatin1String("no result"))
        got = client.ExecuteNonQuery3UTF(account, QByteArray(), &result);
    else if (call == QLatin1String("fault"))
        got = client.GetNumberofGWLRecords(account, 1, &count);
    else if (call == QLatin1String("no method"))
        got = client.getContent(account, "x", 1, &rows);
    else
        got = client.GetGWLRecordsGZip(account, call == QLatin1String("no payload") ? 0 : 1, 0, 10, &payload);
    XSettings::SetValue(QStringLiteral("Service/Endpoint"), QVariant());
    QCOMPARE(int(got), outcome);
    if (call == QLatin1String("no result"))
        QVERIFY(!result.present);
    // Nothing is written for a call that did not come back Ok.
    if (got != DataServiceClient::Outcome::Ok) {
        QCOMPARE(payload, QByteArray("untouched"));
        QCOMPARE(count, -5);
        QVERIFY(levels.isEmpty());
        QVERIFY(rows.isEmpty());
    }
}

QMX_TEST_MAIN_CORE(TestDataService2SoapServer)
#include "tst_dataservice2soapserver.moc"
