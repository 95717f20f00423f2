#pragma once
// A gSOAP service object served in a thread of its own, for the in-process
// stand-ins of the data service. The listening socket picks its own loopback
// port, so no other program can take it between choosing and binding; the
// thread looks at its stop flag every 50 ms, so it ends as soon as the guard
// goes, however the test leaves. Include the generated service header first.

#include "qmxtest.h"

#include <QByteArray>

#include <sys/socket.h>

#include <atomic>
#include <thread>

namespace qmxtest {

template <class Service>
class SoapServiceThread
{
public:
    // Serves one connection after the other until stopped.
    explicit SoapServiceThread(Service& service) : m_service(service)
    {
        m_service.accept_timeout = -50000; // microseconds
        m_service.socket_flags = MSG_NOSIGNAL; // a reply to a client that gave up is no SIGPIPE
        if (!soap_valid_socket(m_service.bind("127.0.0.1", 0, 16)))
            return;
        m_port = SocketPort(int(m_service.master));
        m_thread = std::thread([this] {
            while (!m_stop) {
                if (!soap_valid_socket(m_service.accept()))
                    continue;
                m_service.serve();
                m_service.destroy();
            }
        });
    }
    ~SoapServiceThread() { Stop(); }
    SoapServiceThread(const SoapServiceThread&) = delete;
    SoapServiceThread& operator=(const SoapServiceThread&) = delete;

    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    bool Bound() const { return m_port != 0; }
    quint16 Port() const { return m_port; }
    QByteArray Endpoint() const
    {
        return "http://127.0.0.1:" + QByteArray::number(m_port) + "/quillservices/dataservice2.asmx";
    }

private:
    Service& m_service;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A service object together with the thread that serves it.
template <class Service>
struct ServedSoapService
{
    Service service;
    SoapServiceThread<Service> serving{service};
    bool Bound() const { return serving.Bound(); }
    QByteArray Endpoint() const { return serving.Endpoint(); }
};

} // namespace qmxtest
