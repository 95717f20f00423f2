#pragma once
// An NWIS collection of groundwater wells ("NWISWELL"), whose viewer shows
// groundwater levels.
//
// Library quillmere_nwis.

#include "layers/nwis/znwisdata.h"

class ZNWISWellData : public ZNWISData
{
public:
    ZNWISWellData();
    ~ZNWISWellData() override;

    static QString ObjectTypeKey() { return QStringLiteral("NWISWELL"); }
};
