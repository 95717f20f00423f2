#pragma once
// The newest release of the program as the data service reports it, and the
// rule that decides whether it replaces the running one.

#include <QString>

class QuillGUIReleaseInfoData
{
public:
    QuillGUIReleaseInfoData();
    virtual ~QuillGUIReleaseInfoData();

    // Newer: (major, minor, build) greater than the running version's,
    // compared in that order.
    bool IsNewerThan(int versionMajor, int versionMinor, int versionBuild) const;
    // Feature-newer: (major, minor) alone greater.
    bool IsFeatureNewerThan(int versionMajor, int versionMinor) const;

    int id = 0;
    int major = 1;
    int minor = 0;
    int build = 0;
    int revision = 0;
    QString setupFile;
    QString upgradeSetupFile;
    QString releaseMessage;
};
