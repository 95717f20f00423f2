#include "app/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

SingleInstance::SingleInstance(const QString& key)
{
    const QString name = key.isEmpty() ? QDir::homePath() : key;
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    m_serverName = QStringLiteral("QuillmereExplorer-") + QString::fromLatin1(hash);
    m_lock = std::make_unique<QLockFile>(QDir::tempPath() + QLatin1Char('/') + m_serverName + QStringLiteral(".lock"));
    // A program that died leaves its lock behind; the lock file knows its
    // holder's process and takes a dead one's lock over.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    m_server.close();
    m_lock->unlock();
}

bool SingleInstance::AnotherIsRunning()
{
    QLocalSocket probe;
    probe.connectToServer(m_serverName);
    if (probe.waitForConnected(1000))
        return true;
    if (!m_lock->tryLock(0))
        return true;
    // We hold the lock, so a socket left under the name is a dead program's.
    QLocalServer::removeServer(m_serverName);
    m_server.listen(m_serverName);
    return false;
}
