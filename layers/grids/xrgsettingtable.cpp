/*
 * Leaves out the time-span rows for grid type -1; without an item or grid they stay.
 */
#include "layers/grids/xrgsettingtable.h"

#include "layers/grids/xrmitem.h"
#include "layers/grids/zrm.h"

XRGSettingTable::XRGSettingTable(XRMItem* item, QWidget* parent)
    : XRMSettingTable(item, parent, !(item && item->GridData() && item->GridData()->gridTypeId == -1))
{
}

XRGSettingTable::~XRGSettingTable() = default;
