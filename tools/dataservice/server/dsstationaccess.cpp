/*
 * Builds SQL conditions that limit stations, and their water-quality samples, to what a user may
 * see. Condition wraps the station query from Visible into an IN test on a column; SampleModes
 * makes a separate condition for samples and results. Both paths read the user's rights through
 * DsWellAccess::UserRights and phrase modes 2 and 3 through RestrictedMode. A user id of 0 or less
 * gets the open part only, with no rights read.
 */
#include "dsstationaccess.h"

namespace {

// Collects the grounds that open a station of one access mode without the full right: data the
// user added, manages or processes, an entry in the access list, and, if organisationToo is set,
// ownership by the user's organisation.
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
    // A local text takes the query, so *condition stays untouched when the rights cannot be read.
    QString stations;
    if (!Visible(store, db, userId, &stations, error))
        return false;
    *condition = QStringLiteral("%1 IN (%2)").arg(column, stations);
    return true;
}

bool DsStationAccess::Visible(DsStore* store, const QString& db, int userId, QString* select, QString* error)
{
    // A null access mode counts as 1, open. The WHERE clause has to stay at the end, because the
    // restricted modes are appended to this text as further OR terms.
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

// The result is a bare chain of ORs, so a caller that joins it to other conditions with AND must
// put parentheses round it.
bool DsStationAccess::SampleModes(DsStore* store, const QString& db, int userId, const QString& sample,
                                  const QString& result, QString* modes, QString* error)
{
    const QString open = QStringLiteral("coalesce(sws.SWQAccessModeID, 1) = 1");
    if (userId <= 0) {
        *modes = open;
        return true;
    }
    QList<int> held;
    int organisation = 0;
    if (!DsWellAccess::UserRights(store, db, userId, &held, &organisation, error))
        return false;
    const QString tracked = QStringLiteral("%1.DataTrackingID IN (SELECT DataTrackingID FROM \"%2\".DataTracking "
                                           "WHERE AddedBy = %3 OR DataManager = %3 OR DataProcessor = %3)")
                                .arg(sample, db)
                                .arg(userId);
    // With no result named, one result from the user's organisation is enough to open the whole
    // sample; with one named, only that result's own source counts.
    const QString source =
        result.isEmpty()
            ? QStringLiteral("EXISTS (SELECT 1 FROM \"%1\".SWSampleResult AS sr WHERE sr.SWSampleID = %2.ID AND "
                             "sr.SourceOrganizationID = %3)")
                  .arg(db, sample)
                  .arg(organisation)
            : QStringLiteral("%1.SourceOrganizationID = %2").arg(result).arg(organisation);
    // The join matches a user in any of the three tracking roles, so a colleague's data counts
    // too, but only for data type 104. This ground and the project one below go into mode 2 alone.
    const QString organisationTracked =
        QStringLiteral("%1.DataTrackingID IN (SELECT dt.DataTrackingID FROM \"%2\".DataTracking AS dt JOIN "
                       "\"%2\".\"User\" AS u ON dt.AddedBy = u.UserID OR dt.DataManager = u.UserID OR "
                       "dt.DataProcessor = u.UserID WHERE u.OrganizationID = %3 AND dt.DataTypeID = 104)")
            .arg(sample, db)
            .arg(organisation);
    const QString project = QStringLiteral("%1.DataTrackingID IN (SELECT pdt.DataTrackingID FROM \"%2\".ProjectDataTracking "
                                           "AS pdt JOIN \"%2\".ProjectUser AS pu ON pu.ProjectID = pdt.ProjectID "
                                           "WHERE pu.UserID = %3)")
                                .arg(sample, db)
                                .arg(userId);
    *modes = QStringLiteral("%1 OR %2 OR %3")
                 .arg(open,
                      DsWellAccess::RestrictedMode(QStringLiteral("sws.SWQAccessModeID = 2"), held.contains(203),
                                                   {tracked, source, organisationTracked, project}),
                      DsWellAccess::RestrictedMode(QStringLiteral("sws.SWQAccessModeID = 3"), held.contains(204),
                                                   {tracked, source}));
    return true;
}
