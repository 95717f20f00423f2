#pragma once
// For the time it lives: the service helpers call through client as the
// signed-in user of "Quillmere", without pauses between tries; the previous
// context comes back afterwards.

#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/retrievercontext.h"
#include "service/xservicecontext.h"

class ServiceUser
{
public:
    ServiceUser(DataServiceClient* client, int user)
    {
        m_previous = XServiceContext::SetProvider([client, user] {
            XServiceContext context = XServiceContext::Defaults();
            context.userID = user;
            context.databaseName = "Quillmere";
            context.client = client;
            context.retry.wait = [](qint64) {};
            return context;
        });
    }
    ~ServiceUser() { XServiceContext::SetProvider(m_previous); }
    ServiceUser(const ServiceUser&) = delete;
    ServiceUser& operator=(const ServiceUser&) = delete;

private:
    XServiceContext::Provider m_previous;
};

// For the time it lives: the service helpers and retrievers call a loopback
// port where nothing listens, trying again without pauses.
class DeadServiceUser
{
public:
    DeadServiceUser()
        : m_client(QByteArray("http://127.0.0.1:") + QByteArray::number(qmxtest::DeadPort()) + "/"),
          m_user(&m_client, 2)
    {
        RetrieverContext::SetProvider([] {
            RetrieverContext context = RetrieverContext::Defaults();
            context.wait = [](qint64) {};
            return context;
        });
    }
    ~DeadServiceUser() { RetrieverContext::SetProvider(nullptr); }
    DeadServiceUser(const DeadServiceUser&) = delete;
    DeadServiceUser& operator=(const DeadServiceUser&) = delete;

private:
    DataServiceClient m_client;
    ServiceUser m_user;
};
