// Which stations and station samples the signed-in user may see: the
// conditions added to the SQL sent to the data service, from the user's
// rights, user id and organisation only (integers, never typed text). The
// enclosing query names the station table sws, the sample table s and the
// sample-result table sr.
#include "layers/surfacewater/zswstationdata.h"

#include "layers/common/xaccessconditions.h"
#include "layers/common/xsitelookupstate.h"

namespace {

QString Mode(int mode) { return QStringLiteral(" sws.AccessModeID = %1 ").arg(mode); }
QString Tracked(int u) { return XAccessConditions::TrackedBy(QStringLiteral("sws"), u); }
QString Granted(int u)
{
    return QStringLiteral("sws.swstationid in (select distinct swstationid from swstationaccesscontrolpro where "
                          "userid = %1)")
        .arg(u);
}
QString Owned(int o) { return XAccessConditions::OwnedBy(QStringLiteral("sws"), o); }
QString SampleMode(int mode) { return QStringLiteral(" sws.SWQAccessModeID = %1 ").arg(mode); }

// Station samples tracked by the user's organisation are of this data type.
const int kSampleDataType = 104;

QString StationMode(int mode, bool every, bool organisation, int u, int o)
{
    QStringList alternatives{Tracked(u), Granted(u)};
    if (organisation)
        alternatives << Owned(o);
    return XAccessConditions::Restricted(Mode(mode), every, alternatives);
}

} // namespace

QString ZSWStationData::BuildStationAccessCondition(const QList<int>& rights, int u, int o)
{
    return XAccessConditions::Assemble(Mode(1), StationMode(2, rights.contains(43), rights.contains(41), u, o),
                                       StationMode(3, rights.contains(44), rights.contains(42), u, o));
}

QString ZSWStationData::BuildSampleAccessCondition(const QList<int>& rights, int u, int o)
{
    using namespace XAccessConditions;
    return Assemble(SampleMode(1),
                    Restricted(SampleMode(2), rights.contains(203), SampleAlternatives(true, u, o, kSampleDataType)),
                    Restricted(SampleMode(3), rights.contains(204), SampleAlternatives(false, u, o, kSampleDataType)));
}

QString ZSWStationData::BuildStationAccessCondition()
{
    const XSiteLookupState& state = XSiteLookupState::Current();
    return BuildStationAccessCondition(state.rights, state.userID, state.organizationID);
}

QString ZSWStationData::BuildSampleAccessCondition()
{
    const XSiteLookupState& state = XSiteLookupState::Current();
    return BuildSampleAccessCondition(state.rights, state.userID, state.organizationID);
}

QList<int>* ZSWStationData::GetAccessibleStationIDs()
{
    const XSiteLookupState& state = XSiteLookupState::Current();
    return GetAccessibleStationIDs(state.rights, state.userID, state.organizationID);
}

QString ZSWStationData::AccessibleStationsQuery(const QList<int>& rights, int userId, int organizationId)
{
    return QStringLiteral("SELECT distinct sws.SWStationID from SWStation as sws where ")
           + BuildStationAccessCondition(rights, userId, organizationId);
}

QList<int>* ZSWStationData::GetAccessibleStationIDs(const QList<int>& rights, int userId, int organizationId)
{
    const QString sql = AccessibleStationsQuery(rights, userId, organizationId);
    QStringList rows;
    if (!XSiteLookupState::Current().Rows(sql, 1, &rows))
        return nullptr;
    rows.removeDuplicates();
    auto* ids = new QList<int>;
    ids->reserve(rows.size());
    for (const QString& row : qAsConst(rows))
        ids->append(row.trimmed().toInt());
    return ids;
}
