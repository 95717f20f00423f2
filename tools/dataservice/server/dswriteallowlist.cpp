#include "dswriteallowlist.h"

#include <QHash>
#include <QStringList>

namespace {
// table (lower case) -> kinds of statement allowed on it
const QHash<QString, QStringList>& Table()
{
    static const QHash<QString, QStringList> table = {
        // -- user preferences: the preference row is replaced and updated; the
        // user row only gets its unit system (the other columns of User are
        // guarded by a trigger as well).
        {QStringLiteral("qmxpreferences"), {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")}},
        {QStringLiteral("user"), {QStringLiteral("UPDATE")}},
    };
    return table;
}
} // namespace

bool DsWriteAllowList::Allows(const QString& table, const QString& kind)
{
    return Table().value(table.toLower()).contains(kind.toUpper());
}
