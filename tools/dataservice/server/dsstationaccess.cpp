#include "dsstationaccess.h"

namespace {

QString Mode(int mode, bool every, bool organisationToo, int user, int organisation, const QString& db)
{
    QStringList alternatives{
        QStringLiteral("sws.DataTrackingID IN (SELECT DataTrackingID FROM \"%1\".DataTracking WHERE AddedBy = %2 OR "
                       "DataManager = %2 OR DataProcessor = %2)")
            .arg(db)
            .arg(user),
        QStringLiteral("sws.SWStationID IN (SELECT SWStationID FROM \"%1\".SWStationAccessControlPro WHERE UserID = %2)")
            .arg(db)
            .arg(user)};
    if (organisationToo)
        alternatives << QStringLiteral("sws.OwnerOrganizationId = %1").arg(organisation);
    return DsWellAccess::RestrictedMode(QStringLiteral("sws.AccessModeID = %1").arg(mode), every, alternatives);
}

} // namespace

bool DsStationAccess::Condition(DsStore* store, const QString& db, int userId, const QString& column,
                                QString* condition, QString* error)
{
    const QString stations = QStringLiteral("%1 IN (SELECT sws.SWStationID FROM \"%2\".SWStation AS sws WHERE "
                                            "coalesce(sws.AccessModeID, 1) = 1")
                                 .arg(column, db);
    if (userId <= 0) {
        *condition = stations + QLatin1Char(')');
        return true;
    }
    QList<int> held;
    int organisation = 0;
    if (!DsWellAccess::UserRights(store, db, userId, &held, &organisation, error))
        return false;
    *condition = stations
                 + QStringLiteral(" OR %1 OR %2)")
                       .arg(Mode(2, held.contains(43), held.contains(41), userId, organisation, db),
                            Mode(3, held.contains(44), held.contains(42), userId, organisation, db));
    return true;
}
