/*
 * Builds the SQL conditions that limit wells and samples to what a user may see, then runs the
 * well condition to list well ids. Each condition joins an open mode 1 with restricted modes 2 and
 * 3, whose alternatives depend on the user's rights. The overloads without arguments take rights
 * and ids from the current state at each call.
 */
#include "layers/wells/wellaccessconditions.h"

#include "layers/common/xaccessconditions.h"
#include "layers/wells/xwellsstate.h"

#include <QSet>
#include <QStringList>

namespace {

QString A(int mode) { return QStringLiteral(" ws.AccessModeID = %1 ").arg(mode); }
QString DW(int u) { return XAccessConditions::TrackedBy(QStringLiteral("ws"), u); }
QString PW(int u)
{
    // Grants here are per well, so the test is on w; the zone test below is on the site, ws.
    return QStringLiteral("w.wellid in (select distinct wellid from wellaccesscontrolpro where userid = %1)").arg(u);
}
QString MZ(int u)
{
    return QStringLiteral(" ws.managementzoneid in (select distinct ManagementZoneID from wellaccesscontrol where "
                          "userid = %1)")
        .arg(u);
}
QString OW(int o) { return XAccessConditions::OwnedBy(QStringLiteral("ws"), o); }
QString Q(int mode) { return QStringLiteral(" w.GWQAccessModeID = %1 ").arg(mode); }

// One restricted mode of a well: everything with `every`, else tracked data
// and granted wells, plus zones and the organisation with `zones`.
QString WellMode(int mode, bool every, bool zones, int u, int o)
{
    // Tracked data and granted wells apply whatever the rights. With right 31 alone, mode 2 gets
    // four alternatives and mode 3 only these two.
    QStringList alternatives{DW(u), PW(u)};
    if (zones)
        alternatives << MZ(u) << OW(o);
    return XAccessConditions::Restricted(A(mode), every, alternatives);
}

} // namespace

QString BuildWellAccessCondition(const QList<int>& rights, int u, int o)
{
    return XAccessConditions::Assemble(A(1), WellMode(2, rights.contains(33), rights.contains(31), u, o),
                                       WellMode(3, rights.contains(34), rights.contains(32), u, o));
}

QString BuildSampleAccessCondition(const QList<int>& rights, int u, int o)
{
    // Well samples tracked by the organisation are of data type 1.
    using namespace XAccessConditions;
    // The mode tested is the well's own GWQAccessModeID, not the site's AccessModeID used for
    // wells.
    return Assemble(Q(1), Restricted(Q(2), rights.contains(103), SampleAlternatives(true, u, o, 1)),
                    Restricted(Q(3), rights.contains(104), SampleAlternatives(false, u, o, 1)));
}

QString BuildWellAccessCondition()
{
    const XWellsState& state = XWellsState::Current();
    return BuildWellAccessCondition(state.rights, state.userID, state.organizationID);
}

QString BuildSampleAccessCondition()
{
    const XWellsState& state = XWellsState::Current();
    return BuildSampleAccessCondition(state.rights, state.userID, state.organizationID);
}

QList<int> GetAccessibleWellIds()
{
    // The text ends in "and ", so the condition must follow directly and must not be empty.
    const QString sql = QStringLiteral("select distinct w.wellid from well as w, wellsite as ws where w.wellsiteid = "
                                       "ws.wellsiteid and ")
                        + BuildWellAccessCondition();
    QStringList rows = XWellsState::Current().Content(sql, 1, true);
    rows.removeDuplicates();
    QList<int> ids;
    ids.reserve(rows.size());
    // A row that is not a number becomes id 0; no rows give an empty list.
    for (const QString& row : qAsConst(rows))
        ids << row.trimmed().toInt();
    return ids;
}
