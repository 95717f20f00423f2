#include "layers/common/xsitelookupstate.h"

#include "data/xutility.h"

namespace {
XSiteLookupState* g_installed = nullptr;
} // namespace

XSiteLookupState::XSiteLookupState() = default;

XSiteLookupState::~XSiteLookupState()
{
    if (g_installed == this)
        g_installed = nullptr;
}

void XSiteLookupState::LookupList::Add(const QString& id, const QString& name, const QImage& symbol)
{
    idToName.insert(id, name);
    nameToId.insert(name, id);
    names << name;
    codes << id;
    if (!symbol.isNull())
        symbols.insert(id, symbol);
}

quint32 XSiteLookupState::MapToGeodetic(double x, double y, double* latitude, double* longitude) const
{
    return XUtility::MapToGeodetic(x, y, QStringLiteral("WGE"), *latitude, *longitude, QStringLiteral("WGE"));
}

bool XSiteLookupState::FetchMappedList(const QString& sql, bool, QList<QPair<QString, QString>>* entries) const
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

XSiteLookupState& XSiteLookupState::Current()
{
    static XSiteLookupState fallback;
    return g_installed ? *g_installed : fallback;
}

XSiteLookupState* XSiteLookupState::Install(XSiteLookupState* state)
{
    XSiteLookupState* previous = g_installed;
    g_installed = state;
    return previous;
}
