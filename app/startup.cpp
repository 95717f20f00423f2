/*
 * Holds the process-wide start-up values and the steps that fill them, from the version file and
 * the PROJ and GDAL set-up to the release check and the update. ReadVersionFile has to run before
 * CheckForRelease, which compares those version numbers with the newest release the service
 * reports. When that check answers NewerRelease, the record it filled is what RunUpdatePath needs
 * to show the notice, download the setup program with its signature, verify it and start it.
 */
#include "app/startup.h"

#include "app/gappdata.h"
#include "app/httpdownload.h"
#include "app/setupsignature.h"
#include "app/update.h"
#include "charts/xprogressbar.h"
#include "charts/xsplashscreen.h"
#include "charts/xstatusbarlabels.h"
#include "data/xmapspatialreference.h"
#include "data/xmessagesink.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "service/dataserviceclient.h"
#include "service/xservicecontext.h"
#include "service/xutility_service.h"

#include "ui_Update.h"
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QMainWindow>
#include <QSettings>
#include <QStatusBar>
#include <QSysInfo>
#include <QTextStream>
#include <QUrl>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>
#include <proj.h>

QString LastSavedImagePath;
QString LastSavedImageFilter;
QString LocalHostName;
QString ServiceEndpoint;
int VersionMajor = 0;
int VersionMinor = 0;
int VersionBuild = 0;
bool CloseStoreAfterEachCall = true;
bool MapSpatialReferenceValid = false;
XSplashScreen* SplashScreen = nullptr;

namespace {
// Set only when a lookup succeeds, so after a failure the next GetLocalHostName call tries again.
bool hostResolved = false;

QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath();
}

void CloseSplash()
{
    if (!SplashScreen)
        return;
    SplashScreen->hide();
    delete SplashScreen;
    // Resetting the pointer lets a later call return at once instead of deleting twice.
    SplashScreen = nullptr;
}

QString Title()
{
    return QStringLiteral("Quillmere Explorer");
}

void ShowDownloadFailure()
{
    XMessageSink::Show(XMessageSink::Warning,
                       QStringLiteral("Failed to download the setup program of Quillmere Explorer."), Title());
}
} // namespace

OGRSpatialReference& MapSpatialReference()
{
    // Made below the layers, which reach it there; an empty reference until
    // it is imported.
    static OGRSpatialReference empty;
    // Callers share the one object behind this reference, so a change made through it is seen by
    // the others.
    const OGRSpatialReference* reference = XMapSpatialReference::Get();
    return reference ? const_cast<OGRSpatialReference&>(*reference) : empty;
}

void ReadVersionFile()
{
    ReadVersionFile(ProgramFolder() + QStringLiteral("/version.txt"));
}

void ReadVersionFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    int number = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++number;
        if (number == 2) {
            CloseStoreAfterEachCall = line.contains(QLatin1String("true"), Qt::CaseInsensitive);
        } else if (number == 3) {
            const QStringList parts = line.split(QLatin1Char('.'));
            int* targets[] = {&VersionMajor, &VersionMinor, &VersionBuild};
            // "3.2.15" sets 3, 2 and 15; "3.2" leaves the build number untouched, and a part that
            // is not a number becomes 0.
            for (int i = 0; i < 3 && i < parts.size(); ++i)
                *targets[i] = parts[i].toInt(nullptr, 10);
        } else if (number == 4) {
            ServiceEndpoint = line;
            break;
        }
    }
}

QString DocumentPathFromArguments(const QStringList& arguments)
{
    return arguments.join(QLatin1Char(' '));
}

QString GetLocalHostName()
{
    if (!hostResolved)
        ResolveLocalHost();
    return LocalHostName;
}

void ResolveLocalHost()
{
    const QString name = QHostInfo::localHostName();
    if (name.isEmpty()) {
        qWarning("Warning: can't resolve own host name!");
        return;
    }
    LocalHostName = name;
    hostResolved = true;
}

void SetDataFolders()
{
    const QString folder = ProgramFolder();
    const QString projLibrary = folder + QStringLiteral("/proj.dll");
    const QString nad = folder + QStringLiteral("/nad");
    const QString data = folder + QStringLiteral("/data");
    // Pointing PROJ or GDAL at folders that are not there would take the
    // system's tables away from them; the program ships none of its own here.
    if (QFileInfo(nad).isDir()) {
        // Kept in a variable because paths holds only a pointer into its bytes. The null context
        // in the call below is PROJ's default one.
        const QByteArray path = nad.toUtf8();
        const char* paths[] = {path.constData()};
        proj_context_set_search_paths(nullptr, 1, paths);
        CPLSetConfigOption("PROJ_LIB", path.constData());
    }
    if (QFileInfo(data).isDir())
        CPLSetConfigOption("GDAL_DATA", data.toUtf8().constData());
    if (QFileInfo::exists(projLibrary))
        CPLSetConfigOption("PROJSO", projLibrary.toUtf8().constData());
}

void PrepareGdal()
{
    OGRRegisterAll();
}

void ImportMapSpatialReference()
{
    MapSpatialReferenceValid = XMapSpatialReference::Import();
}

QString ApplicationVersionText(int major, int minor)
{
    return QString::number(major) + QLatin1Char('.') + QString::number(minor);
}

// Unreachable leaves the caller's release untouched. Once the service has answered, release is
// reset first, so a reply without a release leaves default values in it. It is also filled in when
// the result is Current because the release is not newer or updates are turned off.
ReleaseCheck CheckForRelease(QuillGUIReleaseInfoData* release, const QString& programFolder)
{
    const XServiceContext context = XServiceContext::Current();
    DataServiceAccount account;
    account.userName = context.serviceUserName;
    account.password = context.servicePassword;
    account.userID = 1;
    bool present = false;
    DataServiceClient::ReleaseInfo info;
    const bool reached = context.retry.Run([&](int) {
        return context.Client()->GetLastQuillGUIReleaseInfo(account, &present, &info) == DataServiceClient::Outcome::Ok
                   ? XRetryPolicy::Done
                   : XRetryPolicy::TryAgain;
    });
    if (!reached) {
        CloseSplash();
        XMessageSink::Show(XMessageSink::Information,
                           QStringLiteral("Could not connect to the Quillmere Server.\nPlease contact ")
                               + XSettings::Value(QStringLiteral("Support/Email")).toString()
                               + QStringLiteral(" for assistance."),
                           Title());
        return ReleaseCheck::Unreachable;
    }
    *release = QuillGUIReleaseInfoData();
    if (!present)
        return ReleaseCheck::Current;
    release->major = info.majorVersion;
    release->minor = info.minorVersion;
    release->build = info.build;
    release->setupFile = info.setupFile;
    release->releaseMessage = info.releaseMessage;
    release->upgradeSetupFile = info.upgradeSetupFile;
    const QString folder = programFolder.isEmpty() ? ProgramFolder() : programFolder;
    // The NoUpdate marker works by its presence alone; its content is not read.
    if (release->IsNewerThan(VersionMajor, VersionMinor, VersionBuild)
        && !QFileInfo::exists(folder + QStringLiteral("/NoUpdate")))
        return ReleaseCheck::NewerRelease;
    return ReleaseCheck::Current;
}

void ChooseSetupAddress(QuillGUIReleaseInfoData& release, const QString& architecture)
{
    QString form;
    if (architecture == QLatin1String("i386") || architecture == QLatin1String("x86"))
        form = QStringLiteral("/QMXSetup/qmx32_%1.%2.%3.exe");
    else if (architecture == QLatin1String("x86_64") || architecture == QLatin1String("amd64"))
        form = QStringLiteral("/QMXSetup/qmx64_%1.%2.%3.exe");
    else
        return;
    // The arg() calls act on form alone, before the base address is joined on, so a percent sign
    // in that address is not taken for a placeholder. Release 3.2.15 on x86_64 gives an address
    // ending in /QMXSetup/qmx64_3.2.15.exe. The form brings its own leading slash, so the setting
    // needs none at its end.
    const QString address = XSettings::Value(QStringLiteral("Update/SetupBaseAddress")).toString()
                            + form.arg(release.major).arg(release.minor).arg(release.build);
    release.setupFile = address;
    release.upgradeSetupFile = address;
}

bool SetupFileName(const QString& address, QString* name)
{
    // The segment is cut from the path as sent, then decoded, so an escaped
    // separator cannot hide inside it.
    const QString path = QUrl(address).path(QUrl::FullyEncoded);
    // For a path ending in "/a%2Fb.exe" the cut yields "a%2Fb.exe", which decodes to "a/b.exe" and
    // is refused below. Decoding first would have cut out "b.exe" and let it pass. A path that
    // ends in a slash leaves an empty segment, which is refused too.
    const QString last = QUrl::fromPercentEncoding(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toLatin1());
    if (last.isEmpty() || last == QLatin1String(".") || last == QLatin1String("..")
        || last.contains(QLatin1Char('\\')) || last.contains(QLatin1Char('/')) || last.contains(QChar(0)))
        return false;
    *name = last;
    return true;
}

// Returns 0 on each path, whether the user declined, a step failed or the setup program was handed
// over to start. Both downloads go to the home folder, under the name cut from the setup address.
int RunUpdatePath(QuillGUIReleaseInfoData release, const UpdatePathHooks& hooks)
{
    CloseSplash();
    const int runningMajor = VersionMajor;
    const int runningMinor = VersionMinor;
    // From here on applicationVersion() names the new release, for example "3.2", and the log line
    // and the settings group below rely on that. VersionMajor and VersionMinor still describe the
    // running program.
    QCoreApplication::setApplicationVersion(ApplicationVersionText(release.major, release.minor));

    {
        Update notice(nullptr, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                                   | Qt::MSWindowsFixedSizeDialogHint);
        if (!release.releaseMessage.isEmpty())
            notice.Form()->msg->setHtml(release.releaseMessage);
        if (notice.exec() != QDialog::Accepted)
            return 0;
    }

    // Has to come before SetupFileName and the downloads, which use the address that this may
    // replace.
    ChooseSetupAddress(release, hooks.architecture.isEmpty() ? QSysInfo::currentCpuArchitecture()
                                                             : hooks.architecture);
    QString name;
    if (!SetupFileName(release.setupFile, &name)) {
        ShowDownloadFailure();
        return 0;
    }
    const QString home = QDir::homePath();
    XUtility::MakeDirectory(home);
    const QString localFile = home + QLatin1Char('/') + name;
    XUtility::WriteRunTimeLog(QStringLiteral("Start downloading new QMX Setup Version ")
                              + QCoreApplication::applicationVersion() + QLatin1Char('.')
                              + QString::number(release.build));

    const QString title = QStringLiteral("Downloading QMX Setup File");
    bool downloaded = false;
    {
        HttpDownload download(nullptr, release.setupFile, localFile, title);
        // The file counts as downloaded only when the dialog was accepted and the transfer itself
        // reports success.
        downloaded = download.exec() == QDialog::Accepted && download.Succeeded();
    }
    // The detached signature lies beside the setup program on the server.
    const QString signatureFile = localFile + QStringLiteral(".sig");
    if (downloaded) {
        HttpDownload download(nullptr, release.setupFile + QStringLiteral(".sig"), signatureFile, title);
        downloaded = download.exec() == QDialog::Accepted && download.Succeeded();
    }
    QString why;
    // Verify runs only when both downloads succeeded. The log line below is therefore written for
    // a refused signature, with its reason, but not for a failed download.
    if (!downloaded
        || !SetupSignature::Verify(localFile, signatureFile, SetupSignature::PublisherKeyFile(), &why)) {
        if (downloaded)
            XUtility::WriteRunTimeLog(QStringLiteral("Setup program refused: ") + why);
        // Never leave an unverified program where the user might start it.
        QFile::remove(localFile);
        QFile::remove(signatureFile);
        ShowDownloadFailure();
        return 0;
    }
    const bool started = hooks.startSetup ? hooks.startSetup(localFile)
                                          : QDesktopServices::openUrl(QUrl::fromLocalFile(localFile));
    Q_UNUSED(started);

    QSettings settings(GAppData::GetAppDataFolder() + QStringLiteral("QuillmereExplorer.ini"), QSettings::IniFormat);
    const QString group = QCoreApplication::applicationVersion();
    // When the release counts as feature-newer than the running version, whatever is already
    // stored under the new version's group is dropped. This has to precede setValue, or it would
    // delete the flag just written.
    if (release.IsFeatureNewerThan(runningMajor, runningMinor))
        settings.remove(group);
    settings.setValue(group + QStringLiteral("/MainWindow/messagedisplayed"), 1);
    // Writes the change to disk now, before the program ends.
    settings.sync();
    return 0;
}

void InstallStatusWidgets(QMainWindow* window)
{
    // Both widgets belong to the window through Qt's parent chain, so the pointers stored in
    // gAppData are valid only while the window lives.
    auto* progress = new XProgressBar(window);
    // A stretch of 300 against 0 gives the spare width to the progress bar, while the labels keep
    // to their own size.
    window->statusBar()->addPermanentWidget(progress, 300);
    progress->hide();
    auto* labels = new XStatusBarLabels(window);
    window->statusBar()->addPermanentWidget(labels, 0);
    if (gAppData) {
        gAppData->progressWidget = progress;
        gAppData->statusBarLabels = labels;
    }
}
