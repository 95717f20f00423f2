#include "dswellaccess.h"

#include "dsstore.h"

#include <QList>
#include <QVariantList>

namespace {

// One restricted access mode: the right that opens every such well, and the
// right that adds zones and the organisation.
QString Mode(int mode, bool every, bool zones, int user, int organisation, const QString& db)
{
    const QString site = QStringLiteral("ws.AccessModeID = %1").arg(mode);
    if (every)
        return site;
    QString alternatives =
        QStringLiteral("ws.DataTrackingID IN (SELECT DataTrackingID FROM \"%1\".DataTracking WHERE AddedBy = %2 OR "
                       "DataManager = %2 OR DataProcessor = %2) OR w.WellID IN (SELECT WellID FROM "
                       "\"%1\".WellAccessControlPro WHERE UserID = %2)")
            .arg(db)
            .arg(user);
    if (zones)
        alternatives += QStringLiteral(" OR ws.ManagementZoneID IN (SELECT ManagementZoneID FROM \"%1\".WellAccessControl "
                                       "WHERE UserID = %2) OR ws.OwnerOrganizationID = %3")
                            .arg(db)
                            .arg(user)
                            .arg(organisation);
    return QStringLiteral("(%1 AND (%2))").arg(site, alternatives);
}

} // namespace

bool DsWellAccess::Condition(DsStore* store, const QString& db, int userId, const QString& column,
                             QString* condition, QString* error)
{
    QString failure;
    const QList<QVariantList> rights = store->Select(
        QStringLiteral("SELECT UserRoleID FROM \"%1\".UserInRole WHERE UserID = ?1").arg(db), {userId}, &failure);
    const QList<QVariantList> user =
        failure.isEmpty() ? store->Select(
                                QStringLiteral("SELECT OrganizationID FROM \"%1\".\"User\" WHERE UserID = ?1").arg(db),
                                {userId}, &failure)
                          : QList<QVariantList>();
    if (!failure.isEmpty()) {
        *error = failure;
        return false;
    }
    QList<int> held;
    for (const QVariantList& row : rights)
        held << row.value(0).toInt();
    // A user without a row belongs to no organisation (ids start at 1).
    const int organisation = user.isEmpty() ? 0 : user.first().value(0).toInt();
    *condition = QStringLiteral("%1 IN (SELECT w.WellID FROM \"%2\".Well AS w JOIN \"%2\".WellSite AS ws ON "
                                "ws.WellSiteID = w.WellSiteID WHERE ws.AccessModeID = 1 OR %3 OR %4)")
                     .arg(column, db,
                          Mode(2, held.contains(33), held.contains(31), userId, organisation, db),
                          Mode(3, held.contains(34), held.contains(32), userId, organisation, db));
    return true;
}
