#pragma once
// The sign-in proof the data service gave this process, one per service
// address ("host:port"). The service hands it out in the HTTP header
// "X-Quillmere-Session" when a user signs in; every client of the process
// that talks to that address sends it back on its later requests, beside the
// unchanged SOAP body. It lives in memory only and ends with the process.

#include <QByteArray>

namespace XServiceSession {

constexpr const char* Header = "X-Quillmere-Session";

QByteArray Token(const QByteArray& address);
void SetToken(const QByteArray& address, const QByteArray& token);
void Forget(const QByteArray& address);
// "host:port" as the clients key it.
QByteArray Address(const char* host, int port);

} // namespace XServiceSession
