#pragma once
// The bodies both cleanup-site items write alike over their own data
// object (ZESSite or ZGTSite): the site count, every site's map position
// for the zoom, and the shapefile export after the file dialog.
//
// Library quillmere_geotracker.

#include "layers/common/xsiteselection.h"
#include "layers/common/xsiteshapefileexport.h"
#include "layers/geotracker/cleanupsiteshapefileexport.h"
#include "map/xmapstate.h"
#include "tree/xtreestate.h"

namespace XCleanupSiteKind {

template <typename Data>
int SiteTotal(const Data* data)
{
    return data ? data->sites.size() : 0;
}

template <typename Data>
void AddPositions(const Data* data, XSiteSelection::ZoomExtent& extent)
{
    if (!data)
        return;
    for (const auto& site : data->sites)
        extent.Add(site.mapX, site.mapY);
}

template <typename Data>
void ExportToShapefile(const Data* data)
{
    if (!data)
        return;
    XTreeState& tree = XTreeState::Current();
    const QString path = XSiteShapefileExport::AskFileName(tree.MainWindow());
    if (path.isEmpty())
        return;
    XMapState::WaitCursor wait;
    CleanupSiteShapefileExport::Write(*data, path, tree.AppTitle());
}

} // namespace XCleanupSiteKind
