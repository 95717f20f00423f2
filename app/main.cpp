// The program's entry point: the start-up sequence, in its fixed order, then
// the event loop until the main window closes.
#include "app/gappdata.h"
#include "app/logindialog.h"
#include "app/mainform.h"
#include "app/mapandtree.h"
#include "map/xcanvas3d.h"
#include "app/singleinstance.h"
#include "app/startup.h"
#include "app/userdata.h"
#include "app/xmessageboxsink.h"
#include "charts/xsplashscreen.h"
#include "data/xmessagesink.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "data/xlocaltimezone.h"
#include "app/xfilemenu.h"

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

    GetLocalHostName();
    GAppData::StartupValues startup;
    startup.versionMajor = VersionMajor;
    startup.versionMinor = VersionMinor;
    startup.versionBuild = VersionBuild;
    startup.closeStoreAfterEachCall = CloseStoreAfterEachCall;
    auto state = std::make_unique<GAppData>(startup);
    // Documents are checked against the service through the SQL helpers.
    state->service.stringValue = [](const QString& sql) { return XUtility::GetStringValue(sql); };
    state->CheckOnline();
    // Failures noticed by helpers on any thread go to the service's run-time log.
    XUtility::ForwardRunTimeLogSink();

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

    auto window = std::make_unique<Mainform>();
    auto mapAndTree = std::make_unique<MapAndTree>(window.get(), state.get());
    InstallStatusWidgets(window.get());
    window->show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    InstallMessageBoxSink(window.get());
    state->mainWindow = window.get();

    if (!documentPath.isEmpty()) {
        window->fileMenu()->OpenFile(documentPath);
    } else {
        state->InitializeProjectData();
        state->TrimMapCache();
        window->loadDefaultConfiguration();
    }

    const int result = app.exec();
    state->mainWindow = nullptr;
    InstallMessageBoxSink(nullptr);
    window.reset();
    mapAndTree.reset();
    state.reset();
    return result;
}
