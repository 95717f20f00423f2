#pragma once
// One place through which code below the user interface hands a message to the
// user. The program installs a handler that shows a message box; tests install
// one that records the messages; without a handler they go to the debug log.

#include <QString>
#include <functional>

class XMessageSink
{
public:
    enum Kind { Information, Warning, Critical };
    using Handler = std::function<void(Kind kind, const QString& title, const QString& text)>;

    static void Show(Kind kind, const QString& text, const QString& title = QString());
    // Installs a handler and returns the previous one.
    static Handler SetHandler(Handler handler);
};
