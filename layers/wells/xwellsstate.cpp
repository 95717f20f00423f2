/*
 * Orders the project's well alias sources, looks up the five well lists by kind and keeps the
 * installed state that Current() answers from. Install() replaces that state for the whole
 * application, and the destructor withdraws it.
 */
#include "layers/wells/xwellsstate.h"

#include "charts/xchartcontext.h"
#include "data/xinstalledstate.h"
#include "data/xutility.h"
#include "service/xutility_service.h"

#include <QSet>

namespace {
XInstalledState<XWellsState> g_installed;
} // namespace

XWellsState::XWellsState() = default;

XWellsState::~XWellsState()
{
    // A destroyed state must not stay the installed one, or Current() would hand out a dangling
    // reference.
    g_installed.Forget(this);
}

QList<QPair<QString, QString>> XWellsState::OrderedWellAliasSources() const
{
    QList<QPair<QString, QString>> sources;
    QSet<QString> listed;
    for (const QString& id : wellAliasSourceOrder) {
        const auto it = wellAliasSources.constFind(id);
        if (it == wellAliasSources.cend() || listed.contains(id))
            continue;
        listed.insert(id);
        sources << qMakePair(id, it.value());
    }
    // Second pass for the sources the order leaves out. With order 7, 3, 7 and sources 3, 5, 7 the
    // result is 7, 3, 5.
    for (auto it = wellAliasSources.cbegin(); it != wellAliasSources.cend(); ++it)
        if (!listed.contains(it.key()))
            sources << qMakePair(it.key(), it.value());
    return sources;
}

const XWellsState::LookupList* XWellsState::Lookup(int kind) const
{
    return kind >= 0 && kind < ListCount ? &lookups[kind] : nullptr;
}

XWellsState::LookupList* XWellsState::Lookup(int kind)
{
    return kind >= 0 && kind < ListCount ? &lookups[kind] : nullptr;
}

XWellsState& XWellsState::Current()
{
    return g_installed.Current();
}

XWellsState* XWellsState::Install(XWellsState* state)
{
    XSiteLookupState::Install(state);
    return g_installed.Install(state);
}

const DBGWLByTimePeriodData* XWellsState::StoredLevels() const
{
    return XChartContext::Current().levelsByTimePeriod;
}
