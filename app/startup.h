#pragma once
// The process-wide values of the start-up and the steps main() runs in
// order: the version file, the command line, the data folders, the release
// check and the update path. Each step is a function of its own so the
// sequence in main() reads as the list it is, and tests can run a step alone.

#include "app/quillguireleaseinfodata.h"

#include <QString>
#include <QStringList>

#include <functional>

class OGRSpatialReference;
class QMainWindow;
class XSplashScreen;

// Process-wide values, filled in by the steps below.
extern QString LastSavedImagePath;
extern QString LastSavedImageFilter;
extern QString LocalHostName;
// The endpoint of file downloads, report creation and aerial tiles (line 4
// of the version file); every other call uses the configured default.
extern QString ServiceEndpoint;
extern int VersionMajor;
extern int VersionMinor;
extern int VersionBuild;
extern bool CloseStoreAfterEachCall;
extern bool MapSpatialReferenceValid;
extern XSplashScreen* SplashScreen;
// World Mercator, the projection shapefile layers transform to.
OGRSpatialReference& MapSpatialReference();

// "version.txt" in the program's folder (or the file given): line 2 the
// close-after-each-call flag, line 3 the version, line 4 the endpoint. A file
// that cannot be read changes nothing.
void ReadVersionFile();
void ReadVersionFile(const QString& path);
// The arguments after the program's name, joined by single blanks.
QString DocumentPathFromArguments(const QStringList& arguments);
QString GetLocalHostName();
void ResolveLocalHost();
// PROJ's and GDAL's data folders beside the program, for the folders that
// exist there; the system's own stay in use otherwise.
void SetDataFolders();
// Registers the GDAL/OGR drivers.
void PrepareGdal();
// World Mercator into MapSpatialReference; MapSpatialReferenceValid says
// whether it took.
void ImportMapSpatialReference();

// The application version text, VersionMajor "." VersionMinor.
QString ApplicationVersionText(int major, int minor);

// What the release check came to.
enum class ReleaseCheck {
    Unreachable, // three tries failed: the connection message was shown
    Current,     // no newer release, or updates are turned off
    NewerRelease // go to the update path
};
// Asks the service for the newest release (three tries, a pause between)
// and decides with the version values and the "NoUpdate" marker in
// programFolder (the program's folder when empty).
ReleaseCheck CheckForRelease(QuillGUIReleaseInfoData* release, const QString& programFolder = QString());

// The update path: the notice, the download of the setup program and its
// signature, the check, the start, the settings. Always ends the program;
// the result is what main() returns.
struct UpdatePathHooks
{
    // The processor architecture (QSysInfo::currentCpuArchitecture() when empty).
    QString architecture;
    // Starts the verified setup program; the desktop shell when not set.
    std::function<bool(const QString& localFile)> startSetup;
};
int RunUpdatePath(QuillGUIReleaseInfoData release, const UpdatePathHooks& hooks = UpdatePathHooks());
// The download address for the architecture (x86: 32-bit, x86_64: 64-bit;
// any other keeps the reply's); false leaves release unchanged.
void ChooseSetupAddress(QuillGUIReleaseInfoData& release, const QString& architecture);
// The local name of a setup file: the last path segment of its address. False
// for an empty name, "." or "..", or one holding a path separator.
bool SetupFileName(const QString& address, QString* name);

// The progress widget and the status-bar labels in the main window's status
// bar, published to the application state.
void InstallStatusWidgets(QMainWindow* window);
