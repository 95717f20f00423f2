/*
 * Asks the service for one list of texts with a pair of SQL texts and leaves it trimmed in result.
 * An earlier result is dropped before the call, so a failed run leaves the list empty.
 */
#include "service/dbgetlist.h"

#include "service/dataserviceclient.h"

DBGetList::DBGetList() = default;

DBGetList::~DBGetList() = default;

void DBGetList::Fetch()
{
    getAllFields();
}

void DBGetList::getAllFields()
{
    result.clear();
    status = Running;
    RetrieverContext& context = Context();
    DataServiceClient* client = context.client;
    QStringList values;
    const bool answered = client && CallWithTries(
                                        [&] {
                                            // Each try starts empty, so values of a failed try
                                            // cannot mix with the next.
                                            values.clear();
                                            return client->GetList(context.Account(), sql1, sql2, &values)
                                                   == DataServiceClient::Outcome::Ok;
                                        },
                                        false);
    if (!answered) {
        status = Failed;
        return;
    }
    for (QString& value : values)
        value = value.trimmed();
    result = values;
    // Done replaces Running only; a status set otherwise during the call stays.
    if (status == Running)
        status = Done;
}
