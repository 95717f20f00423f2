/*
 * Passes Level to the shared series table, which does the rest.
 */
#include "layers/nwis/nwisgwlmodel.h"

NWISGWLModel::NWISGWLModel(QObject* parent) : NWISSeriesModel(parent, NWISDisplayUnits::Level) {}

NWISGWLModel::~NWISGWLModel() = default;
