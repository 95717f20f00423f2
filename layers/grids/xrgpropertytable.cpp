/*
 * Chooses the rectilinear form of the shared property pane through the constructor's last
 * argument.
 */
#include "layers/grids/xrgpropertytable.h"

XRGPropertyTable::XRGPropertyTable(XRMItem* item, QWidget* parent) : XRMPropertyTable(item, parent, true) {}

XRGPropertyTable::~XRGPropertyTable() = default;
