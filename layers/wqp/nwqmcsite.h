#pragma once
// One monitoring location of the Water Quality Portal: the texts of the
// station reply, its latitude and longitude ("WGE"), where it is drawn and
// its home position on the map, and the per-site display values. Held by
// value in maps keyed by siteId; stored in documents under its own version
// "1.00".
//
// Library quillmere_wqp. Errors: a stream that runs short leaves the
// stream's status set (the caller checks it).

#include "service/entitydata.h"

#include <QColor>
#include <QDataStream>
#include <QString>

class NWQMCSite : public EntityData
{
public:
    NWQMCSite();
    NWQMCSite(const NWQMCSite&) = default;
    NWQMCSite& operator=(const NWQMCSite&) = default;
    NWQMCSite(NWQMCSite&&) noexcept = default;
    NWQMCSite& operator=(NWQMCSite&&) noexcept = default;
    ~NWQMCSite() override;

    QString siteId;
    QString siteName;
    QString siteType;
    QString hucCode;
    QString countryCode;
    QString stateCode;
    QString countyCode;
    QString organizationId;
    QString organizationName;
    bool selected = false;
    bool visible = false;
    double mapX = 0;
    double mapY = 0;
    double latitude = 0;
    double longitude = 0;
    qint32 reservedValue1 = 0;
    qint32 chartOn = 1;
    QColor color = QColor(Qt::blue);
    QColor secondColor;
    qint32 symbol = 0;
    double homeX = 0;
    double homeY = 0;
    double clusterMark = 0;
};

// Its texts and colours move in memory as plain bytes, so a vector of sites
// grows without copying them one by one.
Q_DECLARE_TYPEINFO(NWQMCSite, Q_MOVABLE_TYPE);

QDataStream& operator<<(QDataStream& out, const NWQMCSite& site);
QDataStream& operator>>(QDataStream& in, NWQMCSite& site);
