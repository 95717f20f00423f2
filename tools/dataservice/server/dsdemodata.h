#pragma once

#include "data/xservicedefaults.h"
// The demo databases of --init-demo, generated from a fixed seed: the service
// database "Quillmere" (also a project database) and "SierraFoothills", the
// GeoTracker lookups "geotracker3", users with different rights, projects in
// California, every lookup list the program loads, symbol pictures under the
// files folder, and the table-status rows. Existing files are replaced.

#include <QString>

class DsDemoData
{
public:
    DsDemoData() = delete;

    static constexpr unsigned Seed = 20240611u;

    // The demo's base maps point at the tile stand-in at tileServer
    // ("http://HOST:PORT").
    static bool Write(const QString& mainFile, const QString& filesFolder, QString* error,
                      const QString& tileServer = QString::fromLatin1(XServiceDefaults::WebStandInAddress));
};
