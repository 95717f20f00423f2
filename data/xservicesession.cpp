/*
 * Holds a process-wide token per address behind one mutex, so clients on different threads can
 * share it.
 */
#include "data/xservicesession.h"

#include <QHash>

#include <mutex>

namespace {
std::mutex g_mutex;
QHash<QByteArray, QByteArray>& Tokens()
{
    static QHash<QByteArray, QByteArray> tokens;
    return tokens;
}
} // namespace

QByteArray XServiceSession::Token(const QByteArray& address)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Empty when the address has no token.
    return Tokens().value(address);
}

void XServiceSession::SetToken(const QByteArray& address, const QByteArray& token)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Tokens().insert(address, token);
}

void XServiceSession::Forget(const QByteArray& address)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Tokens().remove(address);
}

QByteArray XServiceSession::Address(const char* host, int port)
{
    // Lower-casing gives "LocalHost" and "localhost" the same key, "localhost:8580" for port 8580;
    // a null host gives ":8580".
    return QByteArray(host ? host : "").toLower() + ':' + QByteArray::number(port);
}
