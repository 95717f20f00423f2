#include "dswriteallowlist.h"

#include <QHash>

namespace {
struct Rule {
    QStringList kinds;
    QString ownerColumn; // empty: the rows belong to no one
};

// table (lower case) -> what may be done to it
const QHash<QString, Rule>& Table()
{
    static const QHash<QString, Rule> table = {
        // -- user preferences: the preference row is replaced and updated; the
        // user row only gets its unit system (the other columns of User are
        // guarded by a trigger as well). Both belong to their user.
        {QStringLiteral("qmxpreferences"),
         {{QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")}, QStringLiteral("UserID")}},
        {QStringLiteral("user"), {{QStringLiteral("UPDATE")}, QStringLiteral("UserID")}},
        // -- well attributes: a site's bedrock flag and aquifer base, by a
        // user with the right who sees the site (DsWellSiteGuard).
        {QStringLiteral("wellsite"), {{QStringLiteral("UPDATE")}, QString()}},
    };
    return table;
}
} // namespace

bool DsWriteAllowList::Allows(const QString& table, const QString& kind)
{
    return Table().value(table.toLower()).kinds.contains(kind.toUpper());
}

QList<DsWriteAllowList::Owned> DsWriteAllowList::OwnedTables()
{
    QList<Owned> owned;
    for (auto it = Table().constBegin(); it != Table().constEnd(); ++it) {
        if (!it->ownerColumn.isEmpty())
            owned << Owned{it.key(), it->ownerColumn};
    }
    return owned;
}
