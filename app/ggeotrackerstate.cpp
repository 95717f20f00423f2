/*
 * Supplies the cleanup-site layers with code lists, folder flags, the selection cap and a radius
 * asked of the user. Code lists are copied out per call, so a result a caller holds does not
 * follow a later reload, while the folder flags are live references into GAppData.
 */
#include "app/ggeotrackerstate.h"

#include "app/gappdata.h"
#include "app/mainform.h"
#include "app/preferencesdata.h"
#include "app/radiusdialog.h"

GGeoTrackerState::GGeoTrackerState(GAppData& app) : GSiteCollectionState(app) {}

GGeoTrackerState::~GGeoTrackerState() = default;

XGeoTrackerState::Codes GGeoTrackerState::CodeLookup(CodeList list) const
{
    const DBGetMappedList* source = nullptr;
    switch (list) {
    case ConfirmedCOC: source = &m_app.m_DBEnviroStorConfirmedList; break;
    case PotentialCOC: source = &m_app.m_DBEnviroStorPotentialList; break;
    case PotentialMedia: source = &m_app.m_DBEnviroStorMediaList; break;
    // CodeListCount selects no list: source stays null and the result is returned as default
    // constructed. With no default label, a compiler that checks enum switches can report an
    // enumerator added later.
    case CodeListCount: break;
    }
    Codes codes;
    if (source) {
        codes.codes = source->ids;
        codes.names = source->idToName;
    }
    return codes;
}

bool& GGeoTrackerState::FolderExpanded()
{
    return m_app.folderExpanded[GAppData::GTSiteFolder];
}

bool& GGeoTrackerState::FolderChecked()
{
    return m_app.folderChecked[GAppData::GTSiteFolder];
}

bool& GGeoTrackerState::LayerFolderExpanded(LayerFolder folder)
{
    // Anything other than WellFolder gets the GTUSTFolder flag; LayerFolderChecked() must choose
    // the same way to keep a folder's two flags paired.
    return m_app.folderExpanded[folder == WellFolder ? GAppData::GTWellFolder : GAppData::GTUSTFolder];
}

bool& GGeoTrackerState::LayerFolderChecked(LayerFolder folder)
{
    return m_app.folderChecked[folder == WellFolder ? GAppData::GTWellFolder : GAppData::GTUSTFolder];
}

int GGeoTrackerState::SelectionCap() const
{
    return m_app.maxSelected;
}

int GGeoTrackerState::QualityChartSymbolSize() const
{
    return gPreferencesData.GWQSymbolSizeID;
}

bool GGeoTrackerState::AskRadiusInMetres(double* metres) const
{
    return RadiusDialog::AskRadiusInMetres(m_app.mainWindow, metres);
}
