#pragma once
// A Portal code-list holder with chosen site types, installed as the layer's
// state for one test, so collections class their sites without a Portal.

#include "layers/wqp/nwqmclookup.h"
#include "layers/wqp/xwqpstate.h"

#include <QStringList>

namespace wqptest {

class CodesState
{
public:
    explicit CodesState(const QStringList& siteTypes) : m_lookup(nullptr, false)
    {
        SetSiteTypes(siteTypes);
        m_state.lookup = &m_lookup;
        m_previous = XWQPState::Install(&m_state);
    }
    ~CodesState() { XWQPState::Install(m_previous); }
    CodesState(const CodesState&) = delete;
    CodesState& operator=(const CodesState&) = delete;

    // The Portal's list as it answered (without "All others").
    void SetSiteTypes(const QStringList& siteTypes)
    {
        m_lookup.siteTypeCodes = siteTypes;
        m_lookup.siteTypeCodes << QStringLiteral("All others");
        m_lookup.BuildSiteTypeColors();
    }
    NWQMCLookup& Lookup() { return m_lookup; }
    XWQPState& State() { return m_state; }

private:
    NWQMCLookup m_lookup;
    XWQPState m_state;
    XWQPState* m_previous = nullptr;
};

} // namespace wqptest
