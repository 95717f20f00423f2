#pragma once
// The demo's rows for the water-level viewer: who may store and delete the
// picked levels of a time period (right 16: the admin and the demo user,
// both data managers; the viewer neither).

#include <QString>

class DsDemoLevelViewer
{
public:
    DsDemoLevelViewer() = delete;

    static bool Write(const QString& projectFile, QString* error);
};
