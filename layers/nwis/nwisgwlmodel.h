#pragma once
// The groundwater-level viewer's data table: levels in feet, or in metres
// for a metric user.
//
// Library quillmere_nwis.

#include "layers/nwis/nwisseriesmodel.h"

class NWISGWLModel : public NWISSeriesModel
{
    Q_OBJECT
public:
    explicit NWISGWLModel(QObject* parent);
    ~NWISGWLModel() override;
};
