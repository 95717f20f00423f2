#pragma once
// What the SQL and run-time log helpers share around one service call: the
// context read at the start of the call, the account fields in the form the
// request messages point at (kept alive for the whole call), and the rule for
// what a failed try means for the next one.

#include "data/xretrypolicy.h"
#include "service/xservicecontext.h"

#include <QByteArray>

class XServiceCall
{
public:
    XServiceCall();
    explicit XServiceCall(XServiceContext context);
    XServiceCall(const XServiceCall&) = delete;
    XServiceCall& operator=(const XServiceCall&) = delete;

    const XServiceContext& Context() const { return m_context; }
    DataService2SoapProxy* Client() const { return m_client; }
    char* UserName() { return m_userName.data(); }
    char* Password() { return m_password.data(); }
    char* DatabaseName() { return m_databaseName.data(); }
    int UserID() const { return m_context.userID; }

    // Runs attempt under the context's retry rule.
    bool Run(const std::function<XRetryPolicy::Outcome(int attempt)>& attempt) const
    {
        return m_context.retry.Run(attempt);
    }
    // Frees the client's reply data once a try has copied what it needs, so
    // a handler run during the pause finds the client clean.
    void EndTry() const;

    // A failed try of a call that only reads: always worth another.
    static XRetryPolicy::Outcome ReadOutcome(int code);
    // A try of a call that writes whose result code is not 0. Only a request
    // that never reached the service (no connection) is sent again; after a
    // lost or broken reply the service may already have applied it, and a
    // second try could apply it twice.
    static XRetryPolicy::Outcome WriteFailure(int code);

private:
    XServiceContext m_context;
    DataService2SoapProxy* m_client;
    QByteArray m_userName;
    QByteArray m_password;
    QByteArray m_databaseName;
};
