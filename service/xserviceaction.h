#pragma once
// One user action that fetches from the data service, often site after site
// (a chart window filling its charts, a viewer, a report, a bulk download):
// the action's outage scope (XServiceOutage), with the pauses between tries
// spent in the progress widget with Stop while it shows. At the end the
// action tells the user once when the service did not answer, naming the
// sites it left without data.

#include "data/xserviceoutage.h"

class RetrieverProgress;

class XServiceAction
{
public:
    // progress may be null: the tries of the action then never pause.
    explicit XServiceAction(RetrieverProgress* progress);
    ~XServiceAction();
    XServiceAction(const XServiceAction&) = delete;
    XServiceAction& operator=(const XServiceAction&) = delete;

    const XServiceOutage::Scope& Scope() const { return m_scope; }
    // The service was found out of reach during the action (so far).
    bool Unreachable() const { return m_scope.Unreachable(); }
    // Tells the user (once, outermost action only); true when the service
    // was out of reach.
    bool TellUser(const QString& title) const { return m_scope.TellUser(title); }

private:
    XServiceOutage::Scope m_scope;
    XServiceOutage::Pauser m_pauser;
};
