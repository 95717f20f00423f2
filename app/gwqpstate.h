#pragma once
// The Water Quality Portal layer's view of the application state: the one
// holder of the Portal's code lists, made here once the local cache store
// is open (it reads the cached lists and asks the Portal anew), and kept for
// as long as the program's states live; the user's chart symbol size.

#include "app/gsitecollectionstate.h"
#include "layers/wqp/xwqpstate.h"

#include <memory>

class GWQPState : public GSiteCollectionState<XWQPState>
{
public:
    explicit GWQPState(GAppData& app);
    ~GWQPState() override;

    NWQMCLookup* Lookup() const override;
    int ChartSymbolSize() const override;
    int SelectionCap() const override;
    bool& SiteFolderExpanded() override;
    bool& SiteFolderChecked() override;
    bool& ScatterFolderExpanded() override;
    bool& ScatterFolderChecked() override;

private:
    mutable std::unique_ptr<NWQMCLookup> m_lookup;
};
