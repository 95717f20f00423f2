#include "layers/wells/wellaccessconditions.h"

#include "layers/wells/xwellsstate.h"

#include <QSet>
#include <QStringList>

namespace {

QString A(int mode) { return QStringLiteral(" ws.AccessModeID = %1 ").arg(mode); }
QString DW(int u)
{
    return QStringLiteral("ws.datatrackingid in (select distinct datatrackingid from DataTracking where AddedBy = %1 "
                          "or DataManager = %1 or DataProcessor = %1)")
        .arg(u);
}
QString PW(int u)
{
    return QStringLiteral("w.wellid in (select distinct wellid from wellaccesscontrolpro where userid = %1)").arg(u);
}
QString MZ(int u)
{
    return QStringLiteral(" ws.managementzoneid in (select distinct ManagementZoneID from wellaccesscontrol where "
                          "userid = %1)")
        .arg(u);
}
QString OW(int o) { return QStringLiteral(" ws.OwnerOrganizationId = %1").arg(o); }
QString Q(int mode) { return QStringLiteral(" w.GWQAccessModeID = %1 ").arg(mode); }
QString DS(int u)
{
    return QStringLiteral(" s.datatrackingid in (select distinct datatrackingid from DataTracking where AddedBy = %1 "
                          "or DataManager = %1 or DataProcessor = %1)")
        .arg(u);
}
QString SO(int o) { return QStringLiteral(" sr.SourceOrganizationID = %1 ").arg(o); }
QString OD(int o, int dataType)
{
    return QStringLiteral(" s.datatrackingid in (select distinct dt.datatrackingid from DataTracking as dt, [user] as "
                          "u where u.OrganizationID = %1 and (dt.AddedBy = u.UserID or dt.DataManager=u.userID or "
                          "dt.DataProcessor = u.userID) and dt.DataTypeID = %2) ")
        .arg(o)
        .arg(dataType);
}
QString PD(int u)
{
    return QStringLiteral(" s.datatrackingid in (select distinct pdt.datatrackingid from ProjectDataTracking as pdt, "
                          "ProjectUser as puser where pdt.ProjectID = puser.ProjectID and puser.UserID = %1)")
        .arg(u);
}

const QString kOpen = QStringLiteral(" ( ");
const QString kOr = QStringLiteral(" or ");
const QString kAndOpen = QStringLiteral(" and ( ");
const QString kCloseTwo = QStringLiteral(" )) ");
const QString kClose = QStringLiteral(" ) ");

// One restricted mode of a well: everything with `every`, else tracked data
// and granted wells, plus zones and the organisation with `zones`.
QString WellMode(int mode, bool every, bool zones, int u, int o)
{
    if (every)
        return A(mode);
    QString text = kOpen + A(mode) + kAndOpen + DW(u) + kOr + PW(u);
    if (zones)
        text += kOr + MZ(u) + kOr + OW(o);
    return text + kCloseTwo;
}

} // namespace

QString BuildWellAccessCondition(const QList<int>& rights, int u, int o)
{
    return kOpen + A(1) + kOr + WellMode(2, rights.contains(33), rights.contains(31), u, o) + kOr
           + WellMode(3, rights.contains(34), rights.contains(32), u, o) + kClose;
}

QString BuildSampleAccessCondition(const QList<int>& rights, int u, int o)
{
    const QString mode2 = rights.contains(103)
                              ? Q(2)
                              : kOpen + Q(2) + kAndOpen + DS(u) + kOr + SO(o) + kOr + OD(o, 1) + kOr + PD(u) + kCloseTwo;
    const QString mode3 = rights.contains(104) ? Q(3) : kOpen + Q(3) + kAndOpen + DS(u) + kOr + SO(o) + kCloseTwo;
    return kOpen + Q(1) + kOr + mode2 + kOr + mode3 + kClose;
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
    const QString sql = QStringLiteral("select distinct w.wellid from well as w, wellsite as ws where w.wellsiteid = "
                                       "ws.wellsiteid and ")
                        + BuildWellAccessCondition();
    QStringList rows = XWellsState::Current().Content(sql, 1, true);
    rows.removeDuplicates();
    QList<int> ids;
    ids.reserve(rows.size());
    for (const QString& row : qAsConst(rows))
        ids << row.trimmed().toInt();
    return ids;
}
