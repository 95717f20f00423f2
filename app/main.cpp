// The program's entry point: the start-up sequence, in its fixed order, then
// the event loop until the main window closes.
#include "app/gappdata.h"
#include "app/logindialog.h"
#include "app/programshell.h"
#include "map/xcanvas3d.h"
#include "app/singleinstance.h"
#include "app/startup.h"
#include "app/xmessageboxsink.h"
#include "charts/xsplashscreen.h"
#include "data/xmessagesink.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "data/xlocaltimezone.h"
#include "service/xutility_service.h"

#include <QApplication>
#include <QFont>
#include <QPixmap>

#include <memory>

int main(int argc, char* argv[])
{
    CacheLocalTimeZone();
    // The canvas's OpenGL surface, before the application object exists.
    XCanvas3D::PrepareSurfaceFormat();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(XSettings::Value(QStringLiteral("Application/OrganizationName")).toString());
    QApplication::setOrganizationDomain(
        XSettings::Value(QStringLiteral("Application/OrganizationDomain")).toString());
    QApplication::setApplicationName(QStringLiteral("Quillmere Explorer"));
    // Without the stray closing brace of the old text, which made Qt drop the
    // whole sheet.
    app.setStyleSheet(QStringLiteral(
        "QDockWidget {background-color: #b1d2f3} QSplitter::handle { background-color: #c8c8c8 }"));

    // Held until the process ends, as the named mutex was.
    SingleInstance instance;
    QApplication::setFont(QFont(QStringLiteral("Segoe UI"), 9));
    InstallMessageBoxSink(nullptr);
    if (instance.AnotherIsRunning()) {
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("An instance of Quillmere Explorer is already running."),
                           QStringLiteral("Quillmere Explorer"));
        return 0;
    }

    PrepareGdal();
    QString documentPath = DocumentPathFromArguments(QApplication::arguments().mid(1));
    ReadVersionFile();

    SplashScreen = new XSplashScreen(QPixmap(QStringLiteral(":/images/splash.png")),
                                     Qt::SplashScreen | Qt::WindowStaysOnTopHint);
    SplashScreen->show();
    SplashScreen->SetMessage(QString::fromLatin1(XSplashScreen::kCheckingMessage));

    SetDataFolders();
    ImportMapSpatialReference();

    auto state = CreateApplicationState();

    QApplication::setApplicationVersion(ApplicationVersionText(VersionMajor, VersionMinor));

    QuillGUIReleaseInfoData release;
    switch (CheckForRelease(&release)) {
    case ReleaseCheck::Unreachable:
        return 0;
    case ReleaseCheck::NewerRelease:
        return RunUpdatePath(release);
    case ReleaseCheck::Current:
        break;
    }

    SplashScreen->SetMessage(QStringLiteral("System ready"));
    XUtility::Wait(1000);
    delete SplashScreen;
    SplashScreen = nullptr;

    if (!RunSignIn(documentPath))
        return 0;
    XUtility::WriteRunTimeLog(QStringLiteral("logged in"));

    int result = 0;
    {
        ProgramShell program(state.get());
        program.OpenStartDocument(documentPath);
        result = app.exec();
    }
    state.reset();
    return result;
}
