#include "service/dbgetlist.h"

#include "service/dataservice2soapproxy.h"

DBGetList::DBGetList() = default;

DBGetList::~DBGetList() = default;

void DBGetList::run()
{
    TakeContext();
    getAllFields();
}

void DBGetList::getAllFields()
{
    result.clear();
    status = Running;
    RetrieverContext& context = Context();
    DataService2SoapProxy* client = context.client;
    const QByteArray first = sql1.toUtf8(), second = sql2.toUtf8();
    QStringList values;
    const bool answered = client && CallWithTries(
                                        [&] {
                                            _ns1__GetList request;
                                            request.sql1 = const_cast<char*>(first.constData());
                                            request.sql2 = const_cast<char*>(second.constData());
                                            context.Fill(request);
                                            _ns1__GetListResponse response;
                                            const bool ok = client->GetList(&request, response) == SOAP_OK
                                                            && response.GetListResult;
                                            values.clear();
                                            if (ok) {
                                                for (const char* value : response.GetListResult->string)
                                                    values.append(QString::fromUtf8(value ? value : "").trimmed());
                                            }
                                            client->destroy();
                                            return ok;
                                        },
                                        false);
    if (!answered) {
        status = Failed;
        return;
    }
    result = values;
    if (status == Running)
        status = Done;
}
