#pragma once
// What the SQL and run-time log helpers share around one service call: the
// context read at the start of the call, the account every request carries,
// and the rule for what a failed try means for the next one.

#include "data/xretrypolicy.h"
#include "service/xservicecontext.h"
#include "service/dataserviceclient.h"

#include <QByteArray>

class XServiceCall
{
public:
    XServiceCall();
    explicit XServiceCall(XServiceContext context);
    XServiceCall(const XServiceCall&) = delete;
    XServiceCall& operator=(const XServiceCall&) = delete;

    const XServiceContext& Context() const { return m_context; }
    DataServiceClient* Client() const { return m_client; }
    const DataServiceAccount& Account() const { return m_account; }

    // Runs attempt under the context's retry rule.
    bool Run(const std::function<XRetryPolicy::Outcome(int attempt)>& attempt) const
    {
        return m_context.retry.Run(attempt);
    }
    // A failed try of a call that only reads: worth another when the service
    // was out of reach, never after a fault it answered.
    static XRetryPolicy::Outcome ReadOutcome(DataServiceClient::Outcome outcome);
    // A try of a call that writes that did not come back Ok. Only a request
    // that never reached the service (no connection) is sent again; after a
    // lost or broken reply the service may already have applied it, and a
    // second try could apply it twice.
    static XRetryPolicy::Outcome WriteFailure(DataServiceClient::Outcome outcome);

private:
    XServiceContext m_context;
    DataServiceClient* m_client;
    DataServiceAccount m_account;
};
