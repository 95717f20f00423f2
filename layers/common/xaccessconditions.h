#pragma once
// The shape every site kind's access condition takes: open rows (access mode
// 1) or one of the two restricted modes, each either opened whole by a right
// or narrowed to alternatives (tracked data, granted sites, the user's
// organisation, ...). The texts carry only numbers of the signed-in user.

#include <QString>
#include <QStringList>

namespace XAccessConditions {

inline const QString& Open()
{
    static const QString text = QStringLiteral(" ( ");
    return text;
}
inline const QString& Or()
{
    static const QString text = QStringLiteral(" or ");
    return text;
}
inline const QString& AndOpen()
{
    static const QString text = QStringLiteral(" and ( ");
    return text;
}
inline const QString& CloseTwo()
{
    static const QString text = QStringLiteral(" )) ");
    return text;
}
inline const QString& Close()
{
    static const QString text = QStringLiteral(" ) ");
    return text;
}

// The alternatives both kinds share. A site's data tracked by the user,
// through the site table's alias:
inline QString TrackedBy(const QString& alias, int user)
{
    return QStringLiteral("%1.datatrackingid in (select distinct datatrackingid from DataTracking where AddedBy = %2 "
                          "or DataManager = %2 or DataProcessor = %2)")
        .arg(alias)
        .arg(user);
}
// A site owned by the user's organisation.
inline QString OwnedBy(const QString& alias, int organisation)
{
    return QStringLiteral(" %1.OwnerOrganizationId = %2").arg(alias).arg(organisation);
}
// Samples (alias s, results sr) tracked by the user, from the user's
// organisation, tracked as dataType by any member of it, or of a project the
// user belongs to.
inline QString SampleTrackedBy(int user)
{
    return QLatin1Char(' ') + TrackedBy(QStringLiteral("s"), user);
}
inline QString SampleFromOrganisation(int organisation)
{
    return QStringLiteral(" sr.SourceOrganizationID = %1 ").arg(organisation);
}
inline QString SampleTrackedByOrganisation(int organisation, int dataType)
{
    return QStringLiteral(" s.datatrackingid in (select distinct dt.datatrackingid from DataTracking as dt, [user] as "
                          "u where u.OrganizationID = %1 and (dt.AddedBy = u.UserID or dt.DataManager=u.userID or "
                          "dt.DataProcessor = u.userID) and dt.DataTypeID = %2) ")
        .arg(organisation)
        .arg(dataType);
}
inline QString SampleOfUsersProjects(int user)
{
    return QStringLiteral(" s.datatrackingid in (select distinct pdt.datatrackingid from ProjectDataTracking as pdt, "
                          "ProjectUser as puser where pdt.ProjectID = puser.ProjectID and puser.UserID = %1)")
        .arg(user);
}
// The restricted sample modes: tracked data and the organisation, and in
// the wider mode also the organisation's tracking and the user's projects.
inline QStringList SampleAlternatives(bool wider, int user, int organisation, int dataType)
{
    QStringList alternatives{SampleTrackedBy(user), SampleFromOrganisation(organisation)};
    if (wider)
        alternatives << SampleTrackedByOrganisation(organisation, dataType) << SampleOfUsersProjects(user);
    return alternatives;
}

// One restricted mode: the mode test alone when a right opens it whole,
// otherwise the mode test and any of the alternatives.
inline QString Restricted(const QString& modeTest, bool every, const QStringList& alternatives)
{
    if (every)
        return modeTest;
    return Open() + modeTest + AndOpen() + alternatives.join(Or()) + CloseTwo();
}

// Open rows or either restricted mode.
inline QString Assemble(const QString& openTest, const QString& mode2, const QString& mode3)
{
    return Open() + openTest + Or() + mode2 + Or() + mode3 + Close();
}

} // namespace XAccessConditions
