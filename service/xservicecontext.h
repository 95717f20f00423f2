#pragma once
// What the service helpers of XUtility (SQL, run-time log) read at every call:
// the data-service account, the signed-in user, the current database, this
// computer's identity, the client to call and the retry rule. The application
// state installs a provider that answers from its own members, so a project
// switch takes effect at the next call; until then, and in tests that install
// their own, Defaults() applies.

#include "data/xretrypolicy.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class DataServiceClient;
struct DataServiceAccount;

class XServiceContext
{
public:
    // The data-service account every request carries (a pair of settings).
    QByteArray serviceUserName;
    QByteArray servicePassword;
    // The signed-in user: 0 before sign-in. The password is only known here
    // so the run-time log can keep it out of its entries.
    int userID = 0;
    QString password;
    // The current project database.
    QByteArray databaseName;
    // This computer, as run-time log entries name it.
    QString hostName;
    QString hardwareAddress;
    // Null: the program's global client.
    DataServiceClient* client = nullptr;
    XRetryPolicy retry;

    using Provider = std::function<XServiceContext()>;
    // The provider's answer, or Defaults() without one.
    static XServiceContext Current();
    // Installs a provider (null removes it) and returns the previous one.
    static Provider SetProvider(Provider provider);
    // The account from the settings, the database "Quillmere", no user, this
    // computer's identity, the global client and three tries a second apart.
    static XServiceContext Defaults();
    // The one client the GUI thread calls the data service through.
    static DataServiceClient* GlobalClient();
    // The client of this context.
    DataServiceClient* Client() const;
    // The service account, user and database, as requests carry them.
    DataServiceAccount Account() const;

    // This context for work on another thread: the same account, user and
    // retry rule, with a client of its own (kept in *own) pointed at the
    // same service, since a client belongs to one thread.
    XServiceContext ForOtherThread(std::unique_ptr<DataServiceClient>* own) const;

    // While a Pinned lives, Current() on its thread answers that context
    // instead of asking the provider, which reads the program's state, and
    // that belongs to the main thread.
    class Pinned
    {
    public:
        explicit Pinned(const XServiceContext& context);
        ~Pinned();
        Pinned(const Pinned&) = delete;
        Pinned& operator=(const Pinned&) = delete;

    private:
        const XServiceContext* m_previous;
    };
};
