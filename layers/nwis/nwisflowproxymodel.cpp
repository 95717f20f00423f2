/*
 * Leaves every comparison to lessThan in the base class NWISGWLProxyModel.
 */
#include "layers/nwis/nwisflowproxymodel.h"

NWISFlowProxyModel::NWISFlowProxyModel(QObject* parent) : NWISGWLProxyModel(parent) {}

NWISFlowProxyModel::~NWISFlowProxyModel() = default;
