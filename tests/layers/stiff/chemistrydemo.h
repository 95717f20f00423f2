#pragma once
// The chemistry demo as the layer tests see it: a signed-in demo user with
// the rights and visible lists of the demo database, and the box and span
// of the demo's chemistry samples.

#include "layers/surfacewater/zswstationdata.h"
#include "layers/wells/wellaccessconditions.h"
#include "layers/wells/xwellsstate.h"
#include "qmxsqlite.h"

#include <QDateTime>

#include <memory>

namespace chemistrytest {

// The signed-in demo user as the demo database has them.
class DemoUser : public XWellsState
{
public:
    DemoUser(int user, const qmxtest::SqliteFile& db)
    {
        userID = user;
        organizationID = db.Rows(QStringLiteral("SELECT OrganizationID FROM \"User\" WHERE UserID = %1").arg(user))
                             .value(0)
                             .value(0)
                             .toInt();
        for (const QVariantList& row :
             db.Rows(QStringLiteral("SELECT UserRoleID FROM UserInRole WHERE UserID = %1").arg(user)))
            rights << row.value(0).toInt();
        m_previous = XWellsState::Install(this);
        accessibleWellIds = GetAccessibleWellIds();
        std::unique_ptr<QList<int>> stations(ZSWStationData::GetAccessibleStationIDs());
        if (stations)
            accessibleStationIds = *stations;
    }
    ~DemoUser() override { XWellsState::Install(m_previous); }

private:
    XWellsState* m_previous = nullptr;
};

inline void FallOf2022(QDateTime* start, QDateTime* end)
{
    *start = QDateTime(QDate(2022, 9, 1), QTime(0, 0));
    *end = QDateTime(QDate(2022, 11, 30), QTime(23, 59, 59));
}

// The demo's chemistry sites lie in this box (the far station does not).
template <class Layer>
inline void DemoBox(Layer& layer)
{
    layer.minLongitude = -121.3;
    layer.maxLongitude = -120.9;
    layer.minLatitude = 38.3;
    layer.maxLatitude = 38.6;
    FallOf2022(&layer.startTime, &layer.endTime);
}

} // namespace chemistrytest
