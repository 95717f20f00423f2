#pragma once
// For the time it lives: the service helpers call through client as the
// signed-in user of "Quillmere", without pauses between tries; the previous
// context comes back afterwards.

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
