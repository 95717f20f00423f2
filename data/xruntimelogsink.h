#pragma once
// Where failure entries for the data service's run-time log go from helpers
// that may run on any thread (the payload codecs run on the report thread as
// well). The program installs a handler that hands each entry to the run-time
// log on the GUI thread; tests install one that records the entries; without
// a handler they go to the debug log.

#include <QString>
#include <functional>

class XRunTimeLogSink
{
public:
    XRunTimeLogSink() = delete;

    using Handler = std::function<void(const QString& message)>;

    static void Write(const QString& message);
    // Installs a handler and returns the previous one.
    static Handler SetHandler(Handler handler);
};
