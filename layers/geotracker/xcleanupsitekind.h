#pragma once
// The bodies both cleanup-site items write alike over their own data
// object (ZESSite or ZGTSite): the site count, every site's map position
// for the zoom, the shapefile export after the file dialog, and the legend
// entries of the types the layer has.
//
// Library quillmere_geotracker.

#include "layers/common/xsiteselection.h"
#include "layers/common/xsiteshapefileexport.h"
#include "layers/geotracker/cleanupsiteshapefileexport.h"
#include "layers/geotracker/xcleanupsymbolchecklistitem.h"
#include "map/xmapstate.h"
#include "tree/xchildentries.h"
#include "tree/xtreestate.h"

#include <QSet>

#include <functional>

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

// The item's children made again: one legend entry (make gives it, with its
// picture) per type index below typeCount that a site of the layer has, in
// ascending order, its box set from the type's flag before it is armed, so
// building them redraws nothing.
template <typename Data>
void BuildLegendChildren(XObjectItem* item, const Data* data, int typeCount,
                         const std::function<XCleanupSymbolCheckListItem*(int type)>& make)
{
    if (!data)
        return;
    RemakeChildEntries(item, [&] {
        QSet<int> present;
        for (const auto& site : data->sites)
            present.insert(site.typeIndex);
        for (int t = 0; t < typeCount; ++t) {
            if (!present.contains(t))
                continue;
            XCleanupSymbolCheckListItem* child = make(t);
            child->SyncFromType();
            child->SetReady(true);
        }
    });
}

} // namespace XCleanupSiteKind
