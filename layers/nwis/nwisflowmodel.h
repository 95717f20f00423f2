#pragma once
// The stream-flow viewer's data table: flows in cfs, or in m^3/s for a
// metric user.
//
// Library quillmere_nwis.

#include "layers/nwis/nwisseriesmodel.h"

class NWISFlowModel : public NWISSeriesModel
{
    Q_OBJECT
public:
    explicit NWISFlowModel(QObject* parent);
    ~NWISFlowModel() override;
};
