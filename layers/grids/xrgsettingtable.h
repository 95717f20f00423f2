#pragma once
// The setting pane of a rectilinear grid: the gridded map's pane, without
// the time-span rows for a grid imported from a file (grid type -1).
//
// Library quillmere_grids.

#include "layers/grids/xrmsettingtable.h"

class XRGSettingTable : public XRMSettingTable
{
    Q_OBJECT
public:
    XRGSettingTable(XRMItem* item, QWidget* parent);
    ~XRGSettingTable() override;
};
