#pragma once
// What the surface-water station collections read of the application state
// beyond the wells' (the signed-in user, the lookup lists and the label font
// come from XWellsState): the Surface Water Stations folder's remembered
// expanded and checked states, which the document's global data keeps. The
// program installs its own; without one a default keeps them in memory.

class XSWStationsState
{
public:
    XSWStationsState();
    XSWStationsState(const XSWStationsState&) = delete;
    XSWStationsState& operator=(const XSWStationsState&) = delete;
    virtual ~XSWStationsState();

    virtual bool& FolderExpanded() { return m_expanded; }
    virtual bool& FolderChecked() { return m_checked; }

    // The installed state, or the default one; never null.
    static XSWStationsState& Current();
    // Installs a state (null: the default again) and returns the previous
    // one.
    static XSWStationsState* Install(XSWStationsState* state);

private:
    bool m_expanded = false;
    bool m_checked = false;
};
