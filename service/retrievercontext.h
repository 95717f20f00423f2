#pragma once
// What the retrievers read of the application state at every fetch: the
// client to call, the account, user and database every request carries, the
// local cache store, the table-status list, and the helpers for scalar SQL,
// waits between tries, the run-time log and progress. The application state
// installs a provider that answers from its members; tests install their own.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class DataServiceClient;
struct DataServiceAccount;
class ObjectStore;
class RetrieverProgress;

class RetrieverContext
{
public:
    DataServiceClient* client = nullptr;
    // The data-service account (settings "Service/UserName", "Service/Password").
    QByteArray serviceUserName;
    QByteArray servicePassword;
    // The signed-in user; 0 before sign-in.
    int userID = 0;
    QByteArray databaseName;
    // The current project, which project-wide requests name.
    int projectID = 0;
    // Null turns caching off.
    ObjectStore* cacheStore = nullptr;
    // Server table name -> last-update text ("M/d/yyyy h:mm:ss AP").
    QMap<QString, QString> tableStatus;
    // The first value of a scalar query through the service: false when the
    // query failed or returned no row (then nothing is known), true with the
    // value's text otherwise (empty text for NULL).
    std::function<bool(const QString& sql, QString* value)> queryValue;
    // The rows of a query through the service, columns TAB-separated; empty
    // when it failed or found nothing.
    std::function<QStringList(const QString& sql, int nValues)> content;
    // The application's busy flag, raised while a download processes events.
    std::function<void(bool busy)> setBusy;
    // The pause between tries; processes events other than user input.
    std::function<void(qint64 milliseconds)> wait;
    std::function<void(const QString& message)> runTimeLog;
    RetrieverProgress* progress = nullptr;
    // The user's non-detect option (preferences), sent with Piper requests.
    int nonDetectOption = 0;

    using Provider = std::function<RetrieverContext()>;
    // The provider's answer, or Defaults() without one.
    static RetrieverContext Current();
    // Installs a provider (null removes it) and returns the previous one.
    static Provider SetProvider(Provider provider);
    // What the service helpers use (XServiceContext): account, user,
    // database and client; scalar queries through XUtility::GetContent, its
    // waits and run-time log; no cache store and no progress.
    static RetrieverContext Defaults();

    // The four account fields every request carries.
    DataServiceAccount Account() const;

    void Wait(qint64 milliseconds) const;
    void Log(const QString& message) const;
    bool QueryValue(const QString& sql, QString* value) const;
    QStringList Content(const QString& sql, int nValues) const;
    void SetBusy(bool busy) const;

    // While a Pinned lives, Current() on its thread answers that context
    // instead of asking the provider, which reads the program's state, and
    // that belongs to the main thread.
    class Pinned
    {
    public:
        explicit Pinned(const RetrieverContext& context);
        ~Pinned();
        Pinned(const Pinned&) = delete;
        Pinned& operator=(const Pinned&) = delete;

    private:
        const RetrieverContext* m_previous;
    };
};
