#include "dswellaccess.h"

#include "dsstore.h"

#include <QList>
#include <QVariantList>

namespace {

// One restricted access mode: the right that opens every such well, and the
// right that adds zones and the organisation.
QString Mode(int mode, bool every, bool zones, int user, int organisation, const QString& db)
{
    QStringList alternatives{
        QStringLiteral("ws.DataTrackingID IN (SELECT DataTrackingID FROM \"%1\".DataTracking WHERE AddedBy = %2 OR "
                       "DataManager = %2 OR DataProcessor = %2)")
            .arg(db)
            .arg(user),
        QStringLiteral("w.WellID IN (SELECT WellID FROM \"%1\".WellAccessControlPro WHERE UserID = %2)").arg(db).arg(user)};
    if (zones)
        alternatives << QStringLiteral("ws.ManagementZoneID IN (SELECT ManagementZoneID FROM \"%1\".WellAccessControl "
                                       "WHERE UserID = %2)")
                            .arg(db)
                            .arg(user)
                     << QStringLiteral("ws.OwnerOrganizationID = %1").arg(organisation);
    return DsWellAccess::RestrictedMode(QStringLiteral("ws.AccessModeID = %1").arg(mode), every, alternatives);
}

} // namespace

bool DsWellAccess::Condition(DsStore* store, const QString& db, int userId, const QString& column,
                             QString* condition, QString* error)
{
    if (userId <= 0) {
        // Nobody in particular: the open sites only (tracking rows may name
        // no one as 0).
        *condition = QStringLiteral("%1 IN (SELECT w.WellID FROM \"%2\".Well AS w JOIN \"%2\".WellSite AS ws ON "
                                    "ws.WellSiteID = w.WellSiteID WHERE ws.AccessModeID = 1)")
                         .arg(column, db);
        return true;
    }
    QString modes;
    if (!Modes(store, db, userId, &modes, error))
        return false;
    *condition = QStringLiteral("%1 IN (SELECT w.WellID FROM \"%2\".Well AS w JOIN \"%2\".WellSite AS ws ON "
                                "ws.WellSiteID = w.WellSiteID WHERE %3)")
                     .arg(column, db, modes);
    return true;
}

bool DsWellAccess::RowWellCondition(DsStore* store, const QString& db, int userId, const QString& column,
                                    QString* condition, QString* error)
{
    QString modes;
    if (!Modes(store, db, userId, &modes, error))
        return false;
    *condition = QStringLiteral("EXISTS (SELECT 1 FROM \"%2\".Well AS w JOIN \"%2\".WellSite AS ws ON "
                                "ws.WellSiteID = w.WellSiteID WHERE w.WellID = %1 AND (%3))")
                     .arg(column, db, modes);
    return true;
}

bool DsWellAccess::Modes(DsStore* store, const QString& db, int userId, QString* modes, QString* error)
{
    if (userId <= 0) {
        *modes = QStringLiteral("ws.AccessModeID = 1");
        return true;
    }
    QList<int> held;
    int organisation = 0;
    if (!UserRights(store, db, userId, &held, &organisation, error))
        return false;
    *modes = QStringLiteral("ws.AccessModeID = 1 OR %1 OR %2")
                 .arg(Mode(2, held.contains(33), held.contains(31), userId, organisation, db),
                      Mode(3, held.contains(34), held.contains(32), userId, organisation, db));
    return true;
}

bool DsWellAccess::UserRights(DsStore* store, const QString& db, int userId, QList<int>* rights, int* organisation,
                              QString* error)
{
    QString failure;
    const QList<QVariantList> held = store->Select(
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
    rights->clear();
    for (const QVariantList& row : held)
        *rights << row.value(0).toInt();
    // A user without a row belongs to no organisation (ids start at 1).
    *organisation = user.isEmpty() ? 0 : user.first().value(0).toInt();
    return true;
}

QString DsWellAccess::RestrictedMode(const QString& modeTest, bool every, const QStringList& alternatives)
{
    if (every)
        return modeTest;
    return QStringLiteral("(%1 AND (%2))").arg(modeTest, alternatives.join(QStringLiteral(" OR ")));
}

const QList<DsWellAccess::Keyed>& DsWellAccess::KeyedTables()
{
    static const QList<Keyed> tables = {
        {"Well", "WellID", Keyed::Well},
        {"WellAlias", "WellID", Keyed::Well},
        {"WellReferencePoint", "WellID", Keyed::Well},
        {"WellAccessControlPro", "WellID", Keyed::Well},
        {"GroundwaterElevation", "WellID", Keyed::Well},
        {"WellProduction", "WellID", Keyed::Well},
        {"GWLByTimePeriod", "WellID", Keyed::Well},
        {"WellEfficiency", "WellID", Keyed::Well},
        {"WellPerforation", "WellID", Keyed::Well},
        {"WellCasing", "WellID", Keyed::Well},
        {"Sample", "WellID", Keyed::WellSample},
        {"WellSite", "WellSiteID", Keyed::Site},
        {"WellSiteLithology", "WellSiteID", Keyed::Site},
        {"GeophysicalData", "WellSiteID", Keyed::Site},
        {"SampleResult", "SampleID", Keyed::Sample},
        {"SWStation", "SWStationID", Keyed::Station},
        {"SWStationAccessControlPro", "SWStationID", Keyed::Station},
        {"Flow", "SWStationID", Keyed::Station},
        {"SWSample", "SWStationID", Keyed::StationSample},
        {"SWSampleResult", "SWSampleID", Keyed::StationResult},
        {"ProjectGridType", "ProjectID", Keyed::Project},
        {"GridType", "GridTypeID", Keyed::GridType},
        {"Grid", "GridTypeID", Keyed::GridType},
        {"NexradStageIVWindow", "GridTypeID", Keyed::GridType},
        {"NexradStageIVStep", "GridTypeID", Keyed::GridType},
        {"Image", "DataTrackingID", Keyed::ProjectTracking},
        {"WellReferenceFile", "WellID", Keyed::Well},
        {"SWStationReferenceFile", "SWStationID", Keyed::Station},
        {"ProjectReferenceFile", "ProjectID", Keyed::Project},
        {"ProjectShapefile", "ProjectID", Keyed::Project},
        {"Shapefile", "ShapefileID", Keyed::ProjectShapefile},
        {"ProjectAerialPhoto", "ProjectID", Keyed::Project},
        {"AerialPhoto", "AerialPhotoID", Keyed::ProjectAerialPhoto},
    };
    return tables;
}

QString DsWellAccess::UnlinkedFile(const QString& db, const QString& column)
{
    return QStringLiteral("(%1 NOT IN (SELECT ReferenceFileID FROM \"%2\".WellReferenceFile) AND %1 NOT IN (SELECT "
                          "ReferenceFileID FROM \"%2\".SWStationReferenceFile) AND %1 NOT IN (SELECT ReferenceFileID "
                          "FROM \"%2\".ProjectReferenceFile))")
        .arg(column, db);
}

QString DsWellAccess::RowCondition(const QString& db, const QString& table, int userId,
                                   const std::function<QString(const QString& column)>& wellsOf,
                                   const std::function<QString(const QString& column)>& stationsOf,
                                   const SampleRule& sampleRule)
{
    const auto stations = [&](const QString& column) {
        return stationsOf ? stationsOf(column) : QStringLiteral("0");
    };
    const auto samples = [&](const QString& sample, const QString& result) {
        return sampleRule ? sampleRule(sample, result) : QStringLiteral("0");
    };
    // A link is seen when both of its stations are.
    if (table.compare(QLatin1String("SWStationLink"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("(%1 AND %2)")
            .arg(stations(QStringLiteral("\"FromSWStationID\"")), stations(QStringLiteral("\"ToSWStationID\"")));
    const QString members = QStringLiteral("(SELECT ProjectID FROM \"%1\".ProjectUser WHERE UserID = %2)").arg(db).arg(userId);
    // A file is seen through any of its links that is seen; one of no link
    // at all (a symbol picture) is open.
    if (table.compare(QLatin1String("ReferenceFile"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("(%1 OR \"ReferenceFileID\" IN (SELECT ReferenceFileID FROM \"%2\".WellReferenceFile "
                              "WHERE %3) OR \"ReferenceFileID\" IN (SELECT ReferenceFileID FROM "
                              "\"%2\".SWStationReferenceFile WHERE %4) OR \"ReferenceFileID\" IN (SELECT "
                              "ReferenceFileID FROM \"%2\".ProjectReferenceFile WHERE ProjectID IN %5))")
            .arg(UnlinkedFile(db, QStringLiteral("\"ReferenceFileID\"")), db, wellsOf(QStringLiteral("WellID")),
                 stations(QStringLiteral("SWStationID")), members);
    // A well sample of no well is an older database's station sample (its
    // station in SWStationID): seen as that station's samples are, by the
    // station and the sample rule over the sample and a result of it. One
    // of neither well nor station is open, as before.
    const auto olderStationSample = [&](const QString& sample, const QString& result) {
        return QStringLiteral("(%1.SWStationID IS NULL OR (%2 AND EXISTS (SELECT 1 FROM \"%3\".SWStation AS sws WHERE "
                              "sws.SWStationID = %1.SWStationID AND (%4))))")
            .arg(sample, stations(sample + QStringLiteral(".SWStationID")), db, samples(sample, result));
    };
    for (const Keyed& k : KeyedTables()) {
        if (table.compare(QLatin1String(k.table), Qt::CaseInsensitive) != 0)
            continue;
        const QString column = QStringLiteral("\"%1\"").arg(QLatin1String(k.column));
        const QString self = QStringLiteral("\"%1\"").arg(QLatin1String(k.table));
        switch (k.by) {
        case Keyed::Well:
            return QStringLiteral("(%1 IS NULL OR %2)").arg(column, wellsOf(column));
        // The sample itself: the rule's result is any of its results.
        case Keyed::WellSample:
            return QStringLiteral("((%1 IS NOT NULL AND %2) OR (%1 IS NULL AND (%4.SWStationID IS NULL OR EXISTS (SELECT "
                                  "1 FROM \"%3\".SampleResult AS osr WHERE osr.SampleID = %4.SampleID AND %5))))")
                .arg(column, wellsOf(column), db, self, olderStationSample(self, QStringLiteral("osr")));
        case Keyed::Site:
            return QStringLiteral("(%1 IN (SELECT WellSiteID FROM \"%2\".WellSite WHERE AccessModeID = 1) "
                                  "OR %1 IN (SELECT WellSiteID FROM \"%2\".Well WHERE %3))")
                .arg(column, db, wellsOf(QStringLiteral("WellID")));
        // A result is looked up in its own sample: a list of every visible
        // sample would be searched once per outer row when the table is read
        // inside a correlated subquery ("wells with results"), which made
        // such a query thousands of times slower.
        case Keyed::Sample:
            return QStringLiteral("EXISTS (SELECT 1 FROM \"%2\".Sample AS fs WHERE fs.SampleID = %4.%1 AND "
                                  "((fs.WellID IS NOT NULL AND %3) OR (fs.WellID IS NULL AND %5)))")
                .arg(column, db, wellsOf(QStringLiteral("fs.WellID")), self,
                     olderStationSample(QStringLiteral("fs"), self));
        case Keyed::Station:
            return QStringLiteral("(%1 IS NULL OR %2)").arg(column, stations(column));
        case Keyed::StationSample:
            return QStringLiteral("(%1 AND EXISTS (SELECT 1 FROM \"%2\".SWStation AS sws WHERE sws.SWStationID = "
                                  "%3.%4 AND (%5)))")
                .arg(stations(column), db, self, column, samples(self, QString()));
        case Keyed::StationResult:
            return QStringLiteral("EXISTS (SELECT 1 FROM \"%2\".SWSample AS fs JOIN \"%2\".SWStation AS sws ON "
                                  "sws.SWStationID = fs.SWStationID WHERE fs.ID = %4.%1 AND %3 AND (%5))")
                .arg(column, db, stations(QStringLiteral("fs.SWStationID")), self,
                     samples(QStringLiteral("fs"), self));
        case Keyed::Project:
            return QStringLiteral("%1 IN %2").arg(column, members);
        case Keyed::GridType:
            return QStringLiteral("%1 IN (SELECT GridTypeID FROM \"%2\".ProjectGridType WHERE ProjectID IN %3)")
                .arg(column, db, members);
        case Keyed::ProjectTracking:
            return QStringLiteral("%1 IN (SELECT DataTrackingID FROM \"%2\".ProjectDataTracking WHERE ProjectID IN %3)")
                .arg(column, db, members);
        case Keyed::ProjectShapefile:
            return QStringLiteral("%1 IN (SELECT ShapefileID FROM \"%2\".ProjectShapefile WHERE ProjectID IN %3)")
                .arg(column, db, members);
        case Keyed::ProjectAerialPhoto:
            return QStringLiteral("%1 IN (SELECT AerialPhotoID FROM \"%2\".ProjectAerialPhoto WHERE ProjectID IN %3)")
                .arg(column, db, members);
        }
    }
    return QString();
}
