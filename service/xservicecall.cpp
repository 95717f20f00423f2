#include "service/xservicecall.h"

#include "service/dataservice2soapproxy.h"

XServiceCall::XServiceCall() : XServiceCall(XServiceContext::Current()) {}

XServiceCall::XServiceCall(XServiceContext context)
    : m_context(std::move(context)),
      m_client(m_context.Client()),
      m_userName(m_context.serviceUserName),
      m_password(m_context.servicePassword),
      m_databaseName(m_context.databaseName)
{
    // data() of a null array is not writable text; the fields must be.
    m_userName.detach();
    m_password.detach();
    m_databaseName.detach();
}

void XServiceCall::EndTry() const
{
    m_client->destroy();
}

XRetryPolicy::Outcome XServiceCall::ReadOutcome(int code)
{
    return code == SOAP_OK ? XRetryPolicy::Done : XRetryPolicy::TryAgain;
}

XRetryPolicy::Outcome XServiceCall::WriteFailure(int code)
{
    // gSOAP reports a failed look-up or connect as a TCP error; a send or
    // receive that broke off, a time-out waiting for the reply, an HTTP
    // status or a fault all come once the service may have had the request.
    if (code == SOAP_OK)
        return XRetryPolicy::Done;
    return code == SOAP_TCP_ERROR ? XRetryPolicy::TryAgain : XRetryPolicy::GiveUp;
}
