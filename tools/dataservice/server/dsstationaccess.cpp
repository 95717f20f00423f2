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
    QString stations;
    if (!Visible(store, db, userId, &stations, error))
        return false;
    *condition = QStringLiteral("%1 IN (%2)").arg(column, stations);
    return true;
}

bool DsStationAccess::Visible(DsStore* store, const QString& db, int userId, QString* select, QString* error)
{
    const QString stations = QStringLiteral("SELECT sws.SWStationID FROM \"%1\".SWStation AS sws WHERE "
                                            "coalesce(sws.AccessModeID, 1) = 1")
                                 .arg(db);
    if (userId <= 0) {
        *select = stations;
        return true;
    }
    QList<int> held;
    int organisation = 0;
    if (!DsWellAccess::UserRights(store, db, userId, &held, &organisation, error))
        return false;
    *select = stations
              + QStringLiteral(" OR %1 OR %2")
                    .arg(Mode(2, held.contains(43), held.contains(41), userId, organisation, db),
                         Mode(3, held.contains(44), held.contains(42), userId, organisation, db));
    return true;
}
