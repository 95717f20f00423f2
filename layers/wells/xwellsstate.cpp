#include "layers/wells/xwellsstate.h"

#include "charts/xchartcontext.h"
#include "data/xutility.h"
#include "service/dataserviceclient.h"
#include "service/dbgetsimplemappedlist.h"
#include "service/xservicecall.h"
#include "service/xutility_service.h"

#include <QSet>

#include <cmath>

namespace {
XWellsState* g_installed = nullptr;
const double kWorldEdge = 20037508.0;
// Longer queries go as plain text, as XUtility::GetContent sends them.
const int kLongQueryLength = 100;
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

double XWellsState::UnitFactor(int fromUnit, int toUnit) const
{
    if (fromUnit == toUnit)
        return 1.0;
    return unitConversion.value(qMakePair(fromUnit, toUnit), 1.0);
}

bool XWellsState::GetViewBounds(double* x0, double* y0, double* x1, double* y1, bool clamp) const
{
    // No map: the whole world.
    *x0 = *y0 = -kWorldEdge;
    *x1 = *y1 = kWorldEdge;
    Q_UNUSED(clamp)
    return true;
}

QStringList XWellsState::Content(const QString& sql, int nValues, bool clearCodeForLongText) const
{
    return XUtility::GetContent(sql, nValues, clearCodeForLongText);
}

bool XWellsState::FetchContent(const QString& sql, int nValues, bool clearCodeForLongText, QStringList* rows) const
{
    bool answered = false;
    *rows = XUtility::GetContent(sql, nValues, clearCodeForLongText, &answered);
    return answered;
}

quint32 XWellsState::MapToGeodetic(double x, double y, double* latitude, double* longitude) const
{
    return XUtility::MapToGeodetic(x, y, QStringLiteral("WGE"), *latitude, *longitude, QStringLiteral("WGE"));
}

bool XWellsState::Rows(const QString& sql, int nValues, QStringList* rows) const
{
    // A failed call is told apart from a query without rows.
    return FetchContent(sql, nValues, true, rows);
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

QList<XWellsState::SavedView> XWellsState::SavedViews() const
{
    return {};
}

bool XWellsState::ProjectExtent(double*, double*, double*, double*) const
{
    return false;
}

bool XWellsState::CurrentTimePeriod(QDateTime*, QDateTime*) const
{
    return false;
}

int XWellsState::IntValue(const QString& sql) const
{
    return XUtility::GetIntValue(sql);
}

bool XWellsState::FetchPage(const QString& rowsSql, const QString& countSql,
                            QList<QPair<QString, QString>>* entries) const
{
    DBGetSimpleMappedList page;
    page.sql1 = rowsSql;
    page.sql2 = countSql;
    page.run();
    if (page.status != dataRetriever::Done)
        return false;
    entries->clear();
    for (int i = 0; i < page.ids.size() && i < page.names.size(); ++i)
        entries->append(qMakePair(page.ids[i], page.names[i]));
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
