/*
 * Passes Flow to the shared series table, which does the rest.
 */
#include "layers/nwis/nwisflowmodel.h"

NWISFlowModel::NWISFlowModel(QObject* parent) : NWISSeriesModel(parent, NWISDisplayUnits::Flow) {}

NWISFlowModel::~NWISFlowModel() = default;
