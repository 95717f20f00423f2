#pragma once
// What shapefile layers read of the application state: the map's spatial
// reference, the project's shapefile records, the per-user data folder that
// holds the download cache, the window that download dialogs belong to, the
// main window's progress display, the busy flag and the map-label font. The application state
// derives from this and installs itself; tests install their own. Without
// one, a default answers: the map reference made below the layers, no
// project shapefiles, "Quillmere" in the home folder, no window, no progress.
//
// Library quillmere_shapefiles (a layer kind).
//
// Errors: nothing throws. A step that can fail returns false; what the user
// must read goes to XMessageSink, never straight to a message box.

#include "service/shapefiledata.h"

#include <QImage>
#include <QList>
#include <QString>

class OGRSpatialReference;
class XBitmapFont;
class QObject;
class RetrieverProgress;

class XShapefilesState
{
public:
    XShapefilesState();
    XShapefilesState(const XShapefilesState&) = delete;
    XShapefilesState& operator=(const XShapefilesState&) = delete;
    virtual ~XShapefilesState();

    // World Mercator, longitude first; null when it could not be made.
    virtual const OGRSpatialReference* MapSpatialReference() const;
    // The current project's shapefile records, in the service's order.
    virtual QList<ShapefileData> ProjectShapefiles() const { return {}; }
    // The same list to mark: its records' selected flags and items follow
    // the shapefile layers in the tree. Null when there is none.
    virtual QList<ShapefileData>* ProjectShapefileList() { return nullptr; }
    // The data service has delivered the list (it may be empty).
    virtual bool ProjectShapefilesLoaded() const { return false; }
    // The signed-in user may load shapefiles of their own (user right 20).
    virtual bool MayImportShapefiles() const { return false; }
    // The remembered expansion and check state of the "Shapefiles" folder,
    // which the document's global data keeps.
    virtual bool& FolderExpanded() { return m_folderExpanded; }
    virtual bool& FolderChecked() { return m_folderChecked; }
    // The per-user data folder (the cache is "File/Shapefile" below it).
    virtual QString DataFolder() const;
    // The parent of the download progress dialogs; null for none.
    virtual QObject* DialogParent() const { return nullptr; }
    // The main window's progress display; null for none.
    virtual RetrieverProgress* Progress() const { return nullptr; }
    // The application's busy flag, set while a long tree operation runs.
    virtual void SetBusy(bool busy) { m_busy = busy; }
    virtual bool Busy() const { return m_busy; }
    // The map-label font and its glyph picture (not owned); labels are not
    // drawn without a font.
    virtual const XBitmapFont* LabelFont() const { return nullptr; }
    virtual QImage LabelFontImage() const { return QImage(); }

    // The installed state, or the default one; never null.
    static XShapefilesState& Current();
    // Installs a state (null: the default again) and returns the previous
    // one (null when the default was in place).
    static XShapefilesState* Install(XShapefilesState* state);

private:
    bool m_busy = false;
    bool m_folderExpanded = false;
    bool m_folderChecked = false;
};
