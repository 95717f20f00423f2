#pragma once
// The property pane of a rectilinear grid: twelve rows without volumes or
// sums, the cell looked up among the grid's cells inside the area, areas
// with four decimals, "N/A" for averages without a value, the units of
// water-quality grids, and no conversion for a grid imported from a file.
//
// Library quillmere_grids.

#include "layers/grids/xrmpropertytable.h"

class XRGPropertyTable : public XRMPropertyTable
{
    Q_OBJECT
public:
    XRGPropertyTable(XRMItem* item, QWidget* parent);
    ~XRGPropertyTable() override;
};
