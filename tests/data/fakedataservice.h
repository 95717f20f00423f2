#pragma once
// A stand-in data service in a thread of its own, for the tests of the SQL and
// run-time log helpers: it records what each request carried (the SQL text
// unscrambled) and answers as a test scripts it, including the ways a real
// service fails: a SOAP fault, "not successful", a reply lost after the
// statement ran, and a reply that comes too late.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class FakeDataService
{
public:
    enum class Act {
        Answer,       // the normal reply
        Fault,        // a SOAP fault, nothing done
        NotSuccessful,// a statement reply whose successful flag is false
        Drop,         // does the work, then closes without a reply
        Slow          // does the work, holds the reply until Release() (at most slowMs)
    };

    struct Request
    {
        QString operation;
        QString sql; // unscrambled; the credential content for GetGeocodingAccountData
        int nValues = 0;
        QByteArray userName, password, databaseName;
        int userID = 0;
        bool hasDatabaseName = false;
        QString logMessage, computerName, computerIP, filePath;
    };

    FakeDataService();
    ~FakeDataService();
    FakeDataService(const FakeDataService&) = delete;
    FakeDataService& operator=(const FakeDataService&) = delete;

    bool Bound() const;
    QByteArray Endpoint() const;

    // One act per request in turn; once they run out, every request gets
    // otherwise.
    void Script(QList<Act> acts, Act otherwise = Act::Answer);
    void SetRows(const QStringList& rows);  // query and geocoding replies
    void SetRowsAffected(int rows);         // statement replies
    void SetSlowMs(int ms);
    void Release(); // lets held replies go, and answers later slow ones at once

    QList<Request> Requests() const;
    // Requests whose work was done (every act but Fault and NotSuccessful).
    int Executed() const;

private:
    class Impl;
    std::unique_ptr<Impl> m;
};

// An endpoint on the loopback interface where nothing listens.
QByteArray DeadEndpoint();
