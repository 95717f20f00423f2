#pragma once
// Which wells the signed-in user may see, by the same rules as the program's
// access conditions: open sites; restricted sites (access modes 2 and 3) by
// right 33/34, the user's own tracked data, wells granted to the user, and —
// with right 31/32 — granted management zones and the user's organisation.
// The well-record operations add the condition, so a client that leaves the
// program's conditions out still gets nothing of a well it may not see.

#include <QString>

class DsStore;

namespace DsWellAccess {

// "<column> IN (...)" over the wells of database db (an attached name) that
// user userId may see. Rights and organisation are read from db; false with
// *error when they could not be read.
bool Condition(DsStore* store, const QString& db, int userId, const QString& column, QString* condition,
               QString* error);

} // namespace DsWellAccess

// Inside a DsService operation after QMX_ADMIT: `condition` on the column.
#define QMX_VISIBLE_WELLS(request, column, condition)                                                        \
    QString condition;                                                                                       \
    {                                                                                                        \
        QString why;                                                                                         \
        if (!DsWellAccess::Condition(m_store, db, request->UserID, QStringLiteral(column), &condition, &why)) \
            return CouldNotLook(QStringLiteral("the user's well rights"), why);                              \
    }
