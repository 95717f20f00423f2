/*
 * Gives the shapefile layers the project's shapefile table, the import right, the folder flags and
 * the label font from GAppData, and routes the busy state through XTreeState::Current(). The
 * shapefiles can be had as a copy or as a pointer to the live list.
 */
#include "app/gshapefilesstate.h"

#include "app/gappdata.h"
#include "app/mainform.h"
#include "app/userdata.h"
#include "tree/xtreestate.h"

GShapefilesState::GShapefilesState(GAppData& app) : GSubsystemState(app) {}

GShapefilesState::~GShapefilesState() = default;

QList<ShapefileData> GShapefilesState::ProjectShapefiles() const
{
    // Returned by value, so a caller's changes do not reach GAppData.
    return m_app.m_DBShapefileTable.shapefiles;
}

QList<ShapefileData>* GShapefilesState::ProjectShapefileList()
{
    // The list stays a member of GAppData, so the caller must not delete it; edits made through
    // the pointer show in later ProjectShapefiles() results.
    return &m_app.m_DBShapefileTable.shapefiles;
}

bool GShapefilesState::ProjectShapefilesLoaded() const
{
    // Any status but Done counts as not loaded.
    return m_app.m_DBShapefileTable.status == dataRetriever::Done;
}

bool GShapefilesState::MayImportShapefiles() const
{
    return m_app.userData && m_app.userData->roleIDs.contains(20);
}

bool& GShapefilesState::FolderExpanded()
{
    return m_app.folderExpanded[GAppData::ShapeFolder];
}

bool& GShapefilesState::FolderChecked()
{
    return m_app.folderChecked[GAppData::ShapeFolder];
}

QString GShapefilesState::DataFolder() const
{
    return GAppData::GetAppDataFolder();
}

QObject* GShapefilesState::DialogParent() const
{
    return m_app.mainWindow;
}

RetrieverProgress* GShapefilesState::Progress() const
{
    return m_app.progressWidget;
}

void GShapefilesState::SetBusy(bool busy)
{
    XTreeState::Current().SetBusy(busy);
}

bool GShapefilesState::Busy() const
{
    return XTreeState::Current().IsBusy();
}

const XBitmapFont* GShapefilesState::LabelFont() const
{
    return m_app.labelFont;
}

QImage GShapefilesState::LabelFontImage() const
{
    return m_app.labelFontImage;
}
