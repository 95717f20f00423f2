/*
 * Connects the Piper and Stiff layers to GAppData's non-detect option and to the expanded and
 * checked flags of their two folders. The flags are references, so a caller's assignment changes
 * GAppData directly.
 */
#include "app/gpiperstiffstate.h"

#include "app/gappdata.h"

GPiperStiffState::GPiperStiffState(GAppData& app) : GSiteCollectionState(app) {}

GPiperStiffState::~GPiperStiffState() = default;

int GPiperStiffState::NonDetectOption() const
{
    return m_app.nonDetectOption;
}

bool& GPiperStiffState::PiperFolderExpanded()
{
    return m_app.folderExpanded[GAppData::PiperFolder];
}

bool& GPiperStiffState::PiperFolderChecked()
{
    return m_app.folderChecked[GAppData::PiperFolder];
}

bool& GPiperStiffState::StiffFolderExpanded()
{
    return m_app.folderExpanded[GAppData::StiffFolder];
}

bool& GPiperStiffState::StiffFolderChecked()
{
    return m_app.folderChecked[GAppData::StiffFolder];
}
