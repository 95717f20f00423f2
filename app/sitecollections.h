#pragma once
// What the find tools read of the site collections of one folder (wells,
// surface-water stations): the checked collection entries in tree order and,
// of each, its sites in the order of the collection's map (id as decimal
// text). A kind's reader turns one collection entry into its sites.

#include <QList>
#include <QString>

#include <functional>

class XFolder;
class XObjectItem;

struct SiteRecord
{
    int id = 0;
    QString name;
    double x = 0;
    double y = 0;
    bool shown = false;
};

struct SiteCollection
{
    XObjectItem* item = nullptr;
    QList<SiteRecord> sites;
};

// False when the entry is not a collection of the kind.
using SiteReader = std::function<bool(XObjectItem* item, QList<SiteRecord>* sites)>;

// The checked collections of the folder that the reader knows, in tree order.
QList<SiteCollection> CheckedSiteCollections(XFolder* folder, const SiteReader& reader);
// Whether one checked collection holds at least one site.
bool HasCheckedSites(XFolder* folder, const SiteReader& reader);

// Well collections (their data object's wells).
bool ReadWellSites(XObjectItem* item, QList<SiteRecord>* sites);
// Surface-water station collections: the station layer installs its reader;
// without one no entry is a station collection.
SiteReader& StationSiteReader();
