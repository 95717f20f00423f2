#include "service/dbgetsimplemappedlist.h"

#include "service/dataservice2soapproxy.h"
#include "service/lookuplistpayload.h"
#include "service/pagedgzipfetch.h"
#include "service/recordstreams.h"

DBGetSimpleMappedList::DBGetSimpleMappedList() = default;

DBGetSimpleMappedList::~DBGetSimpleMappedList() = default;

void DBGetSimpleMappedList::run()
{
    TakeContext();
    getAllFields();
    emit actionEnds(status);
}

void DBGetSimpleMappedList::getAllFields()
{
    names.clear();
    ids.clear();
    if (isUpToDate()) {
        status = Done;
        return;
    }
    names.clear();
    ids.clear();
    status = Running;
    RetrieverContext& context = Context();
    DataService2SoapProxy* client = context.client;
    QByteArray payload;
    const QByteArray first = sql1.toUtf8(), second = sql2.toUtf8();
    const bool answered = client && CallWithTries(
                                        [&] {
                                            _ns1__GetMappedListGZip request;
                                            request.sql1 = const_cast<char*>(first.constData());
                                            request.sql2 = const_cast<char*>(second.constData());
                                            context.Fill(request);
                                            _ns1__GetMappedListGZipResponse response;
                                            const bool ok = client->GetMappedListGZip(&request, response) == SOAP_OK
                                                            && PagedGZipFetch::TakePayload(
                                                                response.GetMappedListGZipResult, &payload);
                                            client->destroy();
                                            return ok;
                                        },
                                        false);
    if (!answered) {
        status = Failed;
        return;
    }
    const auto read = LookupListPayload::ReadEntries(payload, 2, [this](const QList<QByteArray>& fields) {
        ids.append(QString::fromUtf8(fields.value(0)).simplified());
        names.append(QString::fromUtf8(fields.value(1)).simplified());
    });
    if (read != LookupListPayload::Read) {
        status = Failed;
        return;
    }
    if (status == Running) {
        status = Done;
        saveToCache();
    }
}

void DBGetSimpleMappedList::saveToCache()
{
    WriteCacheEntry(QStringLiteral("Objects"), QStringLiteral("1.0"), [this](QDataStream& out) {
        RecordStreams::WriteList(out, names);
        RecordStreams::WriteList(out, ids);
    });
}

QDateTime DBGetSimpleMappedList::loadFromCache()
{
    const QDateTime written = ReadCacheEntry(QStringLiteral("Objects"), 1.0, 1.0, [this](QDataStream& in) {
        RecordStreams::ReadList(in, names, 4);
        RecordStreams::ReadList(in, ids, 4);
    });
    if (names.size() != ids.size()) {
        names.clear();
        ids.clear();
        return ReferenceTime();
    }
    return written;
}
