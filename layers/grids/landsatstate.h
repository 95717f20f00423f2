#pragma once
// What the Landsat index layers read of the application state beyond the
// gridded maps' (XGridsState: queries, progress, document, time period): the
// saved map views, the current view and project extents, and the service's
// index-value operation. The application state derives from this and
// installs itself; tests install their own. Without one: no saved views, no
// view or project extent, and values through the service helpers' context.
//
// Library quillmere_grids. Errors: nothing throws; a step that can fail
// answers false.

#include "data/zpolygon2d.h"

#include <QByteArray>
#include <QList>
#include <QString>

class XLandsatState
{
public:
    XLandsatState();
    XLandsatState(const XLandsatState&) = delete;
    XLandsatState& operator=(const XLandsatState&) = delete;
    virtual ~XLandsatState();

    // A saved view of the "Views" folder: its tree text, its data object's
    // GUID, its rectangle (map units: left, top, width, height) and outline.
    struct SavedView
    {
        QString name;
        QString guid;
        double left = 0, top = 0, width = 0, height = 0;
        ZPolygon2D outline;
    };
    virtual QList<SavedView> SavedViews() const;
    // Corners of the main view in map units, each clamped to +-20037508.
    virtual bool ViewBounds(double* x0, double* y0, double* x1, double* y1) const;
    // The current project's extent corners in map units.
    virtual bool ProjectExtent(double* x0, double* y0, double* x1, double* y1) const;
    // One call of GetNDVIGridDataGZip, never repeated: a failed image is
    // named to the user instead. The reply's gzip payload as it came. A load
    // calls it on a helper thread while it works on the image before, so
    // an override must not touch what the GUI thread uses unguarded.
    virtual bool FetchIndexValues(const QString& sceneId, int imageTypeId, const QByteArray& cells,
                                  QByteArray* payload) const;

    // The Landsat folder's expanded and checked states, which the document's
    // global data keeps.
    virtual bool& FolderExpanded() { return m_folderExpanded; }
    virtual bool& FolderChecked() { return m_folderChecked; }

    static XLandsatState& Current();
    // Installs a state (null: the default again) and returns the previous one.
    static XLandsatState* Install(XLandsatState* state);

private:
    bool m_folderExpanded = false;
    bool m_folderChecked = false;
};
