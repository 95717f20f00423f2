#pragma once
// Which wells the signed-in user may see, by the same rules as the program's
// access conditions: open sites; restricted sites (access modes 2 and 3) by
// right 33/34, the user's own tracked data, wells granted to the user, and —
// with right 31/32 — granted management zones and the user's organisation.
// The well-record operations add the condition, so a client that leaves the
// program's conditions out still gets nothing of a well it may not see.

#include <QList>
#include <QStringList>
#include <QString>

#include <functional>

class DsStore;

namespace DsWellAccess {

// What every site kind's visibility is built from: the user's rights and
// organisation as db holds them (a user without a row belongs to none, 0).
// False with *error when they could not be read.
bool UserRights(DsStore* store, const QString& db, int userId, QList<int>* rights, int* organisation,
                QString* error);
// One restricted access mode: the mode test alone when a right opens it
// whole, otherwise the test and any of the alternatives.
QString RestrictedMode(const QString& modeTest, bool every, const QStringList& alternatives);

// "<column> IN (...)" over the wells of database db (an attached name) that
// user userId may see. Rights and organisation are read from db; false with
// *error when they could not be read.
bool Condition(DsStore* store, const QString& db, int userId, const QString& column, QString* condition,
               QString* error);
// The same wells as a test of each row's own well: "EXISTS (...)" over the
// qualified column (a column of the outer query, named so that the inner
// tables do not hide it). Faster where a query reads few rows of many
// wells' (one time period's levels), as the list of every visible well is
// not built first.
bool RowWellCondition(DsStore* store, const QString& db, int userId, const QString& column, QString* condition,
                      QString* error);
// What the access modes of Condition ask of a well site ws and well w.
bool Modes(DsStore* store, const QString& db, int userId, QString* modes, QString* error);

// The tables whose rows belong to a well, and the key that ties a row to it:
// the well itself (WellID), its site (WellSiteID: a site is seen when one of
// its wells is, or it is open), or its sample (SampleID); likewise the tables
// whose rows belong to a surface-water station (SWStationID), the station's
// samples (kept to the station and the sample rule, DsStationAccess::
// SampleModes) and their results (SWSampleID, by the rule with the result's
// own source organisation); the links of reference files to a well, a
// station or a project, kept like the rows of their owner; and the tables of
// a project's grids and images,
// kept to the projects the user is a member of: the project's own rows
// (ProjectID), a grid type's (GridTypeID) and an image's (its DataTrackingID,
// which a member project tracks), and the project shapefiles (kept to the
// shapefiles and aerial photographs a member project lists). Every read of these tables through
// translated SQL, and every report, sees only these rows; a table a later
// schema adds is covered by naming it and its key here.
struct Keyed
{
    const char* table;
    const char* column;
    enum By { Well, WellSample, Site, Sample, Station, StationSample, StationResult, Project, GridType,
              ProjectTracking, ProjectShapefile, ProjectAerialPhoto } by;
};
const QList<Keyed>& KeyedTables();

// The sample rule over a station sws, one of its samples and, when
// `result` names one, a result of it: the condition DsStationAccess::
// SampleModes gives for those names.
using SampleRule = std::function<QString(const QString& sample, const QString& result)>;

// The reference files of database db that no well, station or project links
// to (the symbol pictures): a condition over the file id column.
QString UnlinkedFile(const QString& db, const QString& column);

// The condition over the columns of `table` (unqualified) that keeps the
// rows the user may see, given the visible-well condition for a column
// (wellsOf(column)); empty when the table is not keyed. A reference file is
// seen through any seen link (its well, its station, or a project the user
// is a member of); a file of no link (a symbol) is open.
// Station-keyed tables (the station itself, its flows, samples, results,
// grants and links) are kept to the stations stationsOf(column) lets through,
// and samples and results also to sampleRule; without them they show nothing.
QString RowCondition(const QString& db, const QString& table, int userId,
                     const std::function<QString(const QString& column)>& wellsOf,
                     const std::function<QString(const QString& column)>& stationsOf = {},
                     const SampleRule& sampleRule = {});

} // namespace DsWellAccess

// Inside a DsService operation after QMX_ADMIT: `condition` on the column.
#define QMX_VISIBLE_WELLS(request, column, condition)                                                        \
    QString condition;                                                                                       \
    {                                                                                                        \
        QString why;                                                                                         \
        if (!DsWellAccess::Condition(m_store, db, request->UserID, QStringLiteral(column), &condition, &why)) \
            return CouldNotLook(QStringLiteral("the user's well rights"), why);                              \
    }

// The same as a test of each row's well (RowWellCondition); column names
// the outer query's column with its table or alias.
#define QMX_VISIBLE_ROW_WELLS(request, column, condition)                                                   \
    QString condition;                                                                                       \
    {                                                                                                        \
        QString why;                                                                                         \
        if (!DsWellAccess::RowWellCondition(m_store, db, request->UserID, QStringLiteral(column), &condition,  \
                                            &why))                                                           \
            return CouldNotLook(QStringLiteral("the user's well rights"), why);                              \
    }
