#include "fakedataservice.h"

#include "data/xscramblecodec.h"
#include "data/xsettings.h"
#include "soapDataService2SoapService.h"

#include "qmxsoapthread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {
QString PassPhrase()
{
    return XSettings::Value(QStringLiteral("Security/PassPhrase")).toString();
}

QByteArray Bytes(const xsd__base64Binary* binary)
{
    if (!binary || !binary->__ptr)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(binary->__ptr), binary->__size);
}

QByteArray Text(const char* text)
{
    return text ? QByteArray(text) : QByteArray();
}
} // namespace

class FakeDataService::Impl : public DataService2SoapService
{
public:
    Impl() : DataService2SoapService(SOAP_C_UTFSTRING) {}
    ~Impl() override
    {
        Release(); // a held reply must not keep the thread from ending
    }

    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            released = true;
        }
        releasedChanged.notify_all();
    }

    // Records the request and picks the act for it.
    Act Take(Request request)
    {
        std::lock_guard<std::mutex> lock(mutex);
        requests.append(std::move(request));
        const Act act = acts.isEmpty() ? otherwise : acts.takeFirst();
        if (act != Act::Fault && act != Act::NotSuccessful)
            ++executed;
        return act;
    }

    // What the act means for the reply: SOAP_OK to answer.
    int Finish(Act act)
    {
        switch (act) {
        case Act::Fault:
            return soap_receiver_fault(this, "Service fault", nullptr);
        case Act::Drop:
            soap_closesock(this);
            return SOAP_STOP;
        case Act::Slow: {
            std::unique_lock<std::mutex> lock(mutex);
            releasedChanged.wait_for(lock, std::chrono::milliseconds(slowMs.load()), [this] { return released; });
            return SOAP_OK;
        }
        default:
            return SOAP_OK;
        }
    }

    ns1__ArrayOfString* RowArray()
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto* array = soap_new_ns1__ArrayOfString(this);
        for (const QString& row : rows)
            array->string.push_back(soap_strdup(this, row.toUtf8().constData()));
        return array;
    }

    template <class R>
    Request Account(const char* operation, R* r)
    {
        Request request;
        request.operation = QString::fromLatin1(operation);
        request.userName = Text(r->UserName);
        request.password = Text(r->Password);
        request.userID = r->UserID;
        request.databaseName = Text(r->databaseName);
        request.hasDatabaseName = r->databaseName != nullptr;
        return request;
    }

    int getContent(_ns1__getContent* r, _ns1__getContentResponse& response) override
    {
        Request request = Account("getContent", r);
        request.sql = XScrambleCodec::ReadScrambledContent(Bytes(r->content), PassPhrase());
        request.nValues = r->nValues;
        const Act act = Take(request);
        if (act != Act::Fault)
            response.getContentResult = RowArray();
        return Finish(act);
    }

    int getContentClearCode(_ns1__getContentClearCode* r,
                            _ns1__getContentClearCodeResponse& response) override
    {
        Request request = Account("getContentClearCode", r);
        request.sql = XScrambleCodec::ReadClearCodeContent(Bytes(r->content));
        request.nValues = r->nValues;
        const Act act = Take(request);
        if (act != Act::Fault)
            response.getContentClearCodeResult = RowArray();
        return Finish(act);
    }

    int ExecuteNonQuery3UTF(_ns1__ExecuteNonQuery3UTF* r,
                            _ns1__ExecuteNonQuery3UTFResponse& response) override
    {
        Request request = Account("ExecuteNonQuery3UTF", r);
        request.sql = XScrambleCodec::ReadScrambledUtf8Content(Bytes(r->content), PassPhrase());
        const Act act = Take(request);
        auto* result = soap_new_ns1__executionResult(this);
        result->successful = act != Act::NotSuccessful;
        result->numberOfRowAffected = act == Act::NotSuccessful ? 0 : rowsAffected.load();
        response.ExecuteNonQuery3UTFResult = result;
        return Finish(act);
    }

    int StoreRunTimeLogEx(_ns1__StoreRunTimeLogEx* r, _ns1__StoreRunTimeLogExResponse&) override
    {
        Request request = Account("StoreRunTimeLogEx", r);
        request.logMessage = QString::fromUtf8(Text(r->logMessage));
        request.computerName = QString::fromUtf8(Text(r->clientComputerName));
        request.computerIP = QString::fromUtf8(Text(r->clientComputerIP));
        return Finish(Take(request));
    }

    int StoreRunTimeLog(_ns1__StoreRunTimeLog* r, _ns1__StoreRunTimeLogResponse&) override
    {
        Request request = Account("StoreRunTimeLog", r);
        request.logMessage = QString::fromUtf8(Text(r->logMessage));
        return Finish(Take(request));
    }

    int removeFile(_ns1__removeFile* r, _ns1__removeFileResponse& response) override
    {
        Request request = Account("removeFile", r);
        request.filePath = QString::fromUtf8(Text(r->filePath));
        const Act act = Take(request);
        response.removeFileResult = true;
        return Finish(act);
    }

    // The release query, which the program also sends to learn whether a
    // service it has not heard from in an action is still alive.
    int GetLastQuillGUIReleaseInfo(_ns1__GetLastQuillGUIReleaseInfo* r,
                                   _ns1__GetLastQuillGUIReleaseInfoResponse&) override
    {
        return Finish(Take(Account("GetLastQuillGUIReleaseInfo", r)));
    }

    int GetGeocodingAccountData(_ns1__GetGeocodingAccountData* r,
                                _ns1__GetGeocodingAccountDataResponse& response) override
    {
        Request request;
        request.operation = QStringLiteral("GetGeocodingAccountData");
        request.sql = XScrambleCodec::ReadScrambledContent(Bytes(r->content), PassPhrase());
        const Act act = Take(request);
        if (act != Act::Fault)
            response.GetGeocodingAccountDataResult = RowArray();
        return Finish(act);
    }

    mutable std::mutex mutex;
    std::condition_variable releasedChanged;
    bool released = false;
    QList<Request> requests;
    QList<Act> acts;
    Act otherwise = Act::Answer;
    QStringList rows;
    std::atomic<int> rowsAffected{1};
    std::atomic<int> slowMs{60000};
    int executed = 0;
    // Last, so it starts serving once the rest is in place and stops first.
    qmxtest::SoapServiceThread<Impl> serving{*this};
};

FakeDataService::FakeDataService() : m(new Impl) {}
FakeDataService::~FakeDataService() = default;

bool FakeDataService::Bound() const
{
    return m->serving.Bound();
}

QByteArray FakeDataService::Endpoint() const
{
    return m->serving.Endpoint();
}

void FakeDataService::Script(QList<Act> acts, Act otherwise)
{
    std::lock_guard<std::mutex> lock(m->mutex);
    m->acts = std::move(acts);
    m->otherwise = otherwise;
}

void FakeDataService::SetRows(const QStringList& rows)
{
    std::lock_guard<std::mutex> lock(m->mutex);
    m->rows = rows;
}

void FakeDataService::SetRowsAffected(int rows)
{
    m->rowsAffected = rows;
}

void FakeDataService::SetSlowMs(int ms)
{
    m->slowMs = ms;
}

void FakeDataService::Release()
{
    m->Release();
}

QList<FakeDataService::Request> FakeDataService::Requests() const
{
    std::lock_guard<std::mutex> lock(m->mutex);
    return m->requests;
}

int FakeDataService::Executed() const
{
    std::lock_guard<std::mutex> lock(m->mutex);
    return m->executed;
}

QByteArray DeadEndpoint()
{
    return "http://127.0.0.1:" + QByteArray::number(qmxtest::DeadPort()) + "/quillservices/dataservice2.asmx";
}
