/*
 * Creates the Portal's code lookup on demand and keeps it for the life of this object, and passes
 * on the symbol size, the selection limit and the flags of two folders. The lookup depends on an
 * open cache store, so Lookup returns null until there is one, and callers must allow for that.
 */
#include "app/gwqpstate.h"

#include "app/gappdata.h"
#include "app/mainform.h"
#include "app/preferencesdata.h"
#include "layers/wqp/nwqmclookup.h"
#include "store/objectstore.h"

GWQPState::GWQPState(GAppData& app) : GSiteCollectionState(app)
{
    // A first attempt: if the store is already open the lookup is made now, otherwise a later call
    // makes it.
    Lookup();
}

GWQPState::~GWQPState() = default;

// Once made, the same object is returned each time and stays owned here. The member is mutable so
// that this const question can create it.
NWQMCLookup* GWQPState::Lookup() const
{
    // Made at the first question after the cache store opened.
    if (!m_lookup && m_app.cacheStore && m_app.cacheStore->IsValid())
        m_lookup = std::make_unique<NWQMCLookup>(m_app.cacheStore);
    return m_lookup.get();
}

int GWQPState::ChartSymbolSize() const
{
    return gPreferencesData.GWQSymbolSizeID;
}

int GWQPState::SelectionCap() const
{
    return m_app.maxSelected;
}

bool& GWQPState::SiteFolderExpanded()
{
    return m_app.folderExpanded[GAppData::NWQMCSiteFolder];
}

bool& GWQPState::SiteFolderChecked()
{
    return m_app.folderChecked[GAppData::NWQMCSiteFolder];
}

bool& GWQPState::ScatterFolderExpanded()
{
    return m_app.folderExpanded[GAppData::WQPDMFolder];
}

bool& GWQPState::ScatterFolderChecked()
{
    return m_app.folderChecked[GAppData::WQPDMFolder];
}
