/*
 * Hands out the remembered flags of the two NWIS folders as references into GAppData, choosing the
 * well folder when wells is true and the station folder otherwise.
 */
#include "app/gnwisstate.h"

#include "app/gappdata.h"

GNWISState::GNWISState(GAppData& app) : GSiteCollectionState(app) {}

GNWISState::~GNWISState() = default;

bool& GNWISState::FolderExpanded(bool wells)
{
    return m_app.folderExpanded[wells ? GAppData::NWISWellFolder : GAppData::NWISStationFolder];
}

bool& GNWISState::FolderChecked(bool wells)
{
    return m_app.folderChecked[wells ? GAppData::NWISWellFolder : GAppData::NWISStationFolder];
}
