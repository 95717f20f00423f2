#pragma once
// One running program per user and computer: a lock file stands in for the
// named mutex, and a local server that the running program listens on stands
// in for the search for its main window.

#include <QLocalServer>
#include <QLockFile>
#include <QString>

#include <memory>

class SingleInstance
{
public:
    // key names the instance (the user's home folder when empty), so tests
    // and other users never meet one another's.
    explicit SingleInstance(const QString& key = QString());
    ~SingleInstance();

    // Takes the lock and listens, unless another instance holds them; true
    // when another instance is running.
    bool AnotherIsRunning();
    QString ServerName() const { return m_serverName; }

private:
    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};
