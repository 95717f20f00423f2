#pragma once
// The Water Quality Portal as a public web service: the setting keys of its
// address ("WQP/Address", HTTPS by default), of the time-out of one request,
// of the largest reply read and of the requests sent at once.

#include "service/xwebclient.h"

inline XWebClient::Service WQPService()
{
    return {QStringLiteral("WQP/Address"), QStringLiteral("WQP/Timeout"), QStringLiteral("WQP/ReplyLimit"),
            QStringLiteral("WQP/RequestsInFlight")};
}
