/*
 * Gathers what one service call needs from its context and turns the client's outcome into a retry
 * verdict. Reads and writes part ways only on a Failed outcome.
 */
#include "service/xservicecall.h"

XServiceCall::XServiceCall() : XServiceCall(XServiceContext::Current()) {}

// The context member is declared first, so client and account are read from it after the move,
// never from the emptied parameter.
XServiceCall::XServiceCall(XServiceContext context)
    : m_context(std::move(context)), m_client(m_context.Client()), m_account(m_context.Account())
{
}

XRetryPolicy::Outcome XServiceCall::ReadOutcome(DataServiceClient::Outcome outcome)
{
    if (outcome == DataServiceClient::Outcome::Ok)
        return XRetryPolicy::Done;
    // A fault the service answered comes again the same way.
    return outcome == DataServiceClient::Outcome::NotSent ? XRetryPolicy::TryAgain : XRetryPolicy::AfterFailure();
}

XRetryPolicy::Outcome XServiceCall::WriteFailure(DataServiceClient::Outcome outcome)
{
    switch (outcome) {
    case DataServiceClient::Outcome::Ok:
        return XRetryPolicy::Done;
    case DataServiceClient::Outcome::NotSent:
        return XRetryPolicy::TryAgain;
    case DataServiceClient::Outcome::Failed:
        break;
    }
    return XRetryPolicy::GiveUp;
}
