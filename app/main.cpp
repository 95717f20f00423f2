#include "app/mainform.h"
#include "app/xmessageboxsink.h"
#include "data/xutility.h"
#include "data/xlocaltimezone.h"

#include <QApplication>
#include <QFont>

int main(int argc, char* argv[])
{
    CacheLocalTimeZone();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quillmere"));
    QApplication::setApplicationName(QStringLiteral("Quillmere Explorer"));
    QApplication::setFont(QFont(QStringLiteral("Segoe UI"), 9));

    Mainform window;
    InstallMessageBoxSink(&window);
    // Failures noticed by helpers on any thread go to the service's run-time log.
    XUtility::ForwardRunTimeLogSink();
    window.show();
    const int rc = app.exec();
    InstallMessageBoxSink(nullptr);
    return rc;
}
