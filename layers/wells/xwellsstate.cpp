#include "layers/wells/xwellsstate.h"

#include "charts/xchartcontext.h"
#include "data/xutility.h"
#include "service/xutility_service.h"

#include <QSet>

namespace {
XWellsState* g_installed = nullptr;
} // namespace

XWellsState::XWellsState() = default;

XWellsState::~XWellsState()
{
    if (g_installed == this)
        g_installed = nullptr;
}

void XWellsState::LookupList::Add(const QString& id, const QString& name, const QImage& symbol)
{
    idToName.insert(id, name);
    nameToId.insert(name, id);
    names << name;
    codes << id;
    if (!symbol.isNull())
        symbols.insert(id, symbol);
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

quint32 XWellsState::MapToGeodetic(double x, double y, double* latitude, double* longitude) const
{
    return XUtility::MapToGeodetic(x, y, QStringLiteral("WGE"), *latitude, *longitude, QStringLiteral("WGE"));
}

bool XWellsState::FetchMappedList(const QString& sql, bool, QList<QPair<QString, QString>>* entries) const
{
    // A failed call is told apart from a list without entries, so the caller
    // can keep what it had.
    QStringList rows;
    if (!Rows(sql, 2, &rows))
        return false;
    entries->clear();
    for (const QString& row : qAsConst(rows)) {
        const int tab = row.indexOf(QLatin1Char('\t'));
        entries->append(qMakePair(row.left(tab).trimmed(), tab < 0 ? QString() : row.mid(tab + 1).trimmed()));
    }
    return true;
}

XWellsState& XWellsState::Current()
{
    static XWellsState fallback;
    return g_installed ? *g_installed : fallback;
}

XWellsState* XWellsState::Install(XWellsState* state)
{
    XWellsState* previous = g_installed;
    g_installed = state;
    return previous;
}

const DBGWLByTimePeriodData* XWellsState::StoredLevels() const
{
    return XChartContext::Current().levelsByTimePeriod;
}
