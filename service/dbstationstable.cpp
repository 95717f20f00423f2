#include "service/dbstationstable.h"

#include "service/xutility_service.h"

#include "service/dataserviceclient.h"
#include "service/idbatches.h"
#include "service/pagedgzipfetch.h"

#include <QHash>

DBStationsTable::DBStationsTable() = default;

DBStationsTable::~DBStationsTable() = default;

void DBStationsTable::Fetch()
{
    getAllFields();
}

void DBStationsTable::getAllFields()
{
    RetrieverContext& context = Context();
    DataServiceClient* client = context.client;
    const DataServiceAccount account = context.Account();
    const QList<int> ids = IdBatches::Integers(wellIDs);
    if (ids.isEmpty() || !client) {
        status = Failed;
        return;
    }

    // A failed query leaves every count at 0.
    QHash<int, int> lithology;
    QStringList literals;
    literals.reserve(ids.size());
    for (int id : ids)
        literals << XUtility::IntegerLiteral(id);
    const QStringList rows = context.Content(
        QStringLiteral("select WellID, (select count(L.WellSiteLithologyID) from WellSiteLithology as L where "
                       "L.WellSiteID = ws.WellSiteID)")
            + QStringLiteral(" from Well as w, WellSite as ws ") + QStringLiteral(" where w.wellsiteID  = ws.WEllsiteid and ")
            + QStringLiteral(" w.WellID in (") + literals.join(QLatin1Char(',')) + QStringLiteral(")"),
        2);
    for (const QString& row : rows) {
        const QStringList columns = row.split(QLatin1Char('\t'));
        if (columns.size() >= 2)
            lithology.insert(columns.at(0).toInt(), columns.at(1).toInt());
    }

    IdBatches::RunGZip(
        *this, context, wellIDs, BatchSize,
        [&](const QByteArray& joined, QByteArray* payload) {
            return client->GetWellsFromIDsGZip(account, joined, startingRecord, chunk, payload) == DataServiceClient::Outcome::Ok;
        },
        [&](QDataStream& in) {
            WellData well;
            well.ReadPayload(in);
            if (in.status() != QDataStream::Ok)
                return;
            well.Place();
            well.LithologyIntervalCount = lithology.value(well.WellID, 0);
            wells.push_back(well);
        });
}
