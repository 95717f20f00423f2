/*
 * Fills the lookup lists, converts map points and turns tab-separated rows into pairs. The state
 * that Current hands out is held in g_installed, and Install exchanges it.
 */
#include "layers/common/xsitelookupstate.h"

#include "data/xinstalledstate.h"
#include "data/xutility.h"

namespace {
XInstalledState<XSiteLookupState> g_installed;
} // namespace

XSiteLookupState::XSiteLookupState() = default;

XSiteLookupState::~XSiteLookupState()
{
    // A destroyed state must not be handed out by Current afterwards, so it withdraws itself here.
    g_installed.Forget(this);
}

void XSiteLookupState::LookupList::Add(const QString& id, const QString& name, const QImage& symbol)
{
    // insert replaces an existing entry, so a repeated name leads to its last id, while names and
    // codes keep both.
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
        // Without a tab the position is -1, and left(-1) gives the whole row as the id.
        const int tab = row.indexOf(QLatin1Char('\t'));
        entries->append(qMakePair(row.left(tab).trimmed(), tab < 0 ? QString() : row.mid(tab + 1).trimmed()));
    }
    return true;
}

XSiteLookupState& XSiteLookupState::Current()
{
    return g_installed.Current();
}

XSiteLookupState* XSiteLookupState::Install(XSiteLookupState* state)
{
    return g_installed.Install(state);
}
