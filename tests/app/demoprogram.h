#pragma once
// The program as the application-state tests drive it: the local data
// service with its demo project, the demo user signed in to the first
// project, and the program's own main window, map and tree, which install
// the application's states. Start in initTestCase, Stop in cleanupTestCase.

#include "app/gappdata.h"
#include "app/mainform.h"
#include "app/mapandtree.h"
#include "app/userdata.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/retrievercontext.h"
#include "service/xservicecontext.h"

#include <functional>
#include <memory>

namespace apptest {

class DemoProgram
{
public:
    // False, with the service's output in *why, when it does not start.
    // signIn, when given, completes the signed-in user before the project
    // data is read (false there stops the start, its reason in *why).
    bool Start(QString* why, const std::function<bool(UserData* user, QString* why)>& signIn = nullptr)
    {
        if (!server.Start()) {
            *why = server.Output();
            return false;
        }
        client = std::make_unique<DataServiceClient>(server.Endpoint());
        DataServiceClient* c = client.get();
        previous = XServiceContext::SetProvider([c] {
            XServiceContext context = XServiceContext::Defaults();
            context.client = c;
            context.userID = 2;
            context.retry.wait = [](qint64) {};
            return context;
        });
        RetrieverContext::SetProvider([] {
            RetrieverContext context = RetrieverContext::Defaults();
            context.wait = [](qint64) {};
            return context;
        });
        app = std::make_unique<GAppData>();
        UserData* user = app->userData;
        user->userID = 2;
        user->userName = QStringLiteral("demo");
        user->password = QStringLiteral("quillmere-demo");
        user->databaseID = 1;
        user->projectID = 1;
        if (signIn && !signIn(user, why))
            return false;
        app->databaseName = "Quillmere";
        app->InitializeProjectData();
        window = std::make_unique<Mainform>();
        mapAndTree = std::make_unique<MapAndTree>(window.get(), app.get());
        return true;
    }

    void Stop()
    {
        mapAndTree.reset();
        window.reset();
        app.reset();
        RetrieverContext::SetProvider(nullptr);
        XServiceContext::SetProvider(previous);
        client.reset();
        server.Stop();
    }

    qmxtest::DataService server;
    std::unique_ptr<DataServiceClient> client;
    std::function<XServiceContext()> previous;
    std::unique_ptr<GAppData> app;
    std::unique_ptr<Mainform> window;
    std::unique_ptr<MapAndTree> mapAndTree;
};

} // namespace apptest
