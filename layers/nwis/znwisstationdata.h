#pragma once
// An NWIS collection of stream-flow stations ("NWISSWSTATION"), whose viewer
// shows stream flow.
//
// Library quillmere_nwis.

#include "layers/nwis/znwisdata.h"

class ZNWISStationData : public ZNWISData
{
public:
    ZNWISStationData();
    ~ZNWISStationData() override;

    static QString ObjectTypeKey() { return QStringLiteral("NWISSWSTATION"); }
};
