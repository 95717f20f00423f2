#pragma once
// What the Water Quality Portal layer reads of the program besides what
// every site collection reads (XSiteCollectionState): the one holder of the
// Portal's code lists (made by the program once the local cache is open,
// none before), the default symbol index of a new site (the preferences'
// default groundwater-quality symbol) and the chart symbol size of a new
// collection. Without an installed state a default
// answers: no code lists, symbol 0.
//
// Library quillmere_wqp. Errors: nothing throws.

#include "layers/common/xsitecollectionstate.h"

class NWQMCLookup;

class XWQPState : public XSiteCollectionState
{
public:
    XWQPState();
    ~XWQPState() override;

    virtual NWQMCLookup* Lookup() const { return lookup; }
    virtual int DefaultSymbol() const { return defaultSymbol; }
    // The preferences' default groundwater-quality symbol size (0 Bit ..
    // 5 Extra Large): the chart symbol of a new collection's viewer.
    virtual int ChartSymbolSize() const { return chartSymbolSize; }
    // The most sites selected at once.
    virtual int SelectionCap() const { return 500; }
    // Where the Monitoring Sites folder keeps its expanded and checked
    // states across document loads.
    virtual bool& SiteFolderExpanded() { return m_folderExpanded; }
    virtual bool& SiteFolderChecked() { return m_folderChecked; }
    // The same for the Scatter Maps folder.
    virtual bool& ScatterFolderExpanded() { return m_scatterExpanded; }
    virtual bool& ScatterFolderChecked() { return m_scatterChecked; }
    NWQMCLookup* lookup = nullptr; // not owned
    int defaultSymbol = 0;
    int chartSymbolSize = 2;

    // The installed state, or the default one; never null.
    static XWQPState& Current();
    // Installs a state (null: the default again) and returns the previous
    // one (null when the default was in place).
    static XWQPState* Install(XWQPState* state);

private:
    bool m_folderExpanded = false;
    bool m_folderChecked = true;
    bool m_scatterExpanded = false;
    bool m_scatterChecked = true;
};
