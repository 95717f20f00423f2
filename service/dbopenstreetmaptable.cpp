#include "service/dbopenstreetmaptable.h"

#include "service/dataservice2soapproxy.h"
#include "service/recordstreams.h"

namespace {
// Less than a record with empty texts takes.
const int kMinimumRecord = 40;

QString Utf8(const char* text)
{
    return QString::fromUtf8(text ? text : "");
}
} // namespace

DBOpenStreetMapTable::DBOpenStreetMapTable()
{
    tables << QStringLiteral("ProjectOSM") << QStringLiteral("OpenStreetMap");
}

DBOpenStreetMapTable::~DBOpenStreetMapTable() = default;

void DBOpenStreetMapTable::run()
{
    TakeContext();
    cache = Context().cacheStore;
    cacheKey = QString::fromUtf8(Context().databaseName) + QStringLiteral("_DBOpenStreetMapTable_")
               + QString::number(Context().projectID);
    KeepPreviousOnFailure(std::tie(BaseMaps), cacheKey, [this] { getAllFields(); });
    emit actionEnds(status);
}

void DBOpenStreetMapTable::getAllFields()
{
    BaseMaps.clear();
    if (isUpToDate()) {
        status = Done;
        return;
    }
    BaseMaps.clear();
    RetrieverContext& context = Context();
    QString countText;
    // A count the service cannot give is sent as -1, as the service expects.
    const int count = context.QueryValue(QStringLiteral("select count(*) from OpenStreetMap as o, ProjectOSM as po "
                                                        "where o.OpenStreetMapID = po.OpenStreetMapID and po.ProjectID = ")
                                             + QString::number(context.projectID),
                                         &countText)
                          ? countText.trimmed().toInt()
                          : -1;
    status = Failed;
    DataService2SoapProxy* client = context.client;
    QList<OSMData> received;
    const bool answered = client && CallWithTries(
                                        [&] {
                                            _ns1__GetBaseMapRecords request;
                                            request.ProjectID = context.projectID;
                                            request.nRecords = count;
                                            context.Fill(request);
                                            _ns1__GetBaseMapRecordsResponse response;
                                            const bool ok = client->GetBaseMapRecords(&request, response) == SOAP_OK
                                                            && response.GetBaseMapRecordsResult;
                                            received.clear();
                                            if (ok) {
                                                for (const ns1__BaseMapRecord* item :
                                                     response.GetBaseMapRecordsResult->BaseMapRecord) {
                                                    if (!item)
                                                        continue;
                                                    OSMData m;
                                                    m.name = Utf8(item->name);
                                                    m.URL = Utf8(item->URL);
                                                    m.comments = Utf8(item->comments);
                                                    m.uid = Utf8(item->uid);
                                                    m.minZoomLevel = item->minZoomLevel;
                                                    m.maxZoomLevel = item->maxZoomLevel;
                                                    m.DefaultOn = item->DefaultOn;
                                                    m.Layer = item->Layer;
                                                    m.Opacity = item->Opacity;
                                                    m.OSMTypeID = item->OSMTypeID;
                                                    m.CacheMap = item->CacheMap != 0;
                                                    received.append(m);
                                                }
                                            }
                                            client->destroy();
                                            return ok;
                                        },
                                        false);
    if (!answered)
        return;
    BaseMaps = received;
    status = Done;
    saveToCache();
}

void DBOpenStreetMapTable::saveToCache()
{
    SaveListEntry(QStringLiteral("1.1"), BaseMaps);
}

QDateTime DBOpenStreetMapTable::loadFromCache()
{
    return LoadListEntry(1.1, BaseMaps, kMinimumRecord);
}
