#include "app/mainform.h"
#include "app/xmessageboxsink.h"

#include <QApplication>
#include <QFont>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quillmere"));
    QApplication::setApplicationName(QStringLiteral("Quillmere Explorer"));
    QApplication::setFont(QFont(QStringLiteral("Segoe UI"), 9));

    Mainform window;
    InstallMessageBoxSink(&window);
    window.show();
    const int rc = app.exec();
    InstallMessageBoxSink(nullptr);
    return rc;
}
