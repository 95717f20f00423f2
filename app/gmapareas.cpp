/*
 * Collects the areas that site import can filter by: the tree's view items that carry data, and
 * the current project's record. Both functions treat absent application state as an ordinary
 * answer, an empty list or false.
 */
#include "app/gmapareas.h"

#include "app/gappdata.h"
#include "app/userdata.h"
#include "layers/views/xviewitem.h"
#include "map/zviewdata.h"
#include "tree/xfolder.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

QList<XSiteSavedView> GSavedMapViews()
{
    QList<XSiteSavedView> views;
    const XObjectList* tree = XTreeState::Current().tree;
    const XFolder* folder = tree ? tree->Folder(XObjectList::ViewFolderRow) : nullptr;
    if (!folder)
        return views;
    for (XItem* child : folder->Children()) {
        // The cast gives null for a child that is not a view item, and that null carries through
        // to the skip below.
        const auto* item = qobject_cast<const XViewItem*>(child);
        const ZViewData* data = item ? item->ViewData() : nullptr;
        if (!data)
            continue;
        XSiteSavedView view;
        view.name = item->text(0);
        view.guid = data->guid;
        // Stored as origin and size, unlike the two opposite corners that GProjectExtent()
        // returns.
        view.left = data->viewRect.x();
        view.top = data->viewRect.y();
        view.width = data->viewRect.width();
        view.height = data->viewRect.height();
        view.outline = data->polygon;
        views << view;
    }
    return views;
}

bool GProjectExtent(GAppData& app, double* x0, double* y0, double* x1, double* y1)
{
    // The project id is read only when user data exists; on false none of the four outputs is
    // written.
    const ZProject* project = app.userData ? app.m_DBProject.GetProject(app.userData->projectID) : nullptr;
    if (!project)
        return false;
    *x0 = project->xmin;
    *y0 = project->ymin;
    *x1 = project->xmax;
    *y1 = project->ymax;
    return true;
}
