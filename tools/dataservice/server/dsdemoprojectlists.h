#pragma once
// The demo's project-wide lists of one project database: aerial photographs,
// shapefiles (written as real .shp/.shx/.dbf/.prj files under the files
// folder), web-tile base maps and unit conversions, different for every
// project so that switching projects shows other lists.

#include <QList>
#include <QString>

struct sqlite3;

class DsDemoProjectLists
{
public:
    DsDemoProjectLists() = delete;

    struct Project
    {
        int id;
        QString label; // names the project's files
        double xmin, ymin, xmax, ymax; // UTM zone 10 north, metres
    };

    // Writes into the open database; false with *error set when a row or a
    // file could not be written. Ids of photos and shapefiles continue from
    // firstId so two databases never share a file. The base maps' templates
    // point at the tile stand-in at tileServer ("http://HOST:PORT").
    static bool Write(sqlite3* db, const QString& filesFolder, const QList<Project>& projects, int firstId,
                      const QString& tileServer, QString* error);
};
