/*
 * Adapts the gridded-map item to rectilinear grids and adds construction from a file.
 */
#include "layers/grids/xrgitem.h"

#include "layers/grids/vrg.h"
#include "layers/grids/xrgpropertytable.h"
#include "layers/grids/xrgsettingtable.h"
#include "layers/grids/zrg.h"
#include "tree/xpropertydockwindow.h"
#include "tree/xsettingdockwindow.h"
#include "tree/xtreestate.h"

XRGItem::XRGItem(XRMFolder* folder, std::unique_ptr<ZRG> data) : XRMItem(folder, std::move(data)) {}

XRGItem::~XRGItem() = default;

// Grid type -1 turns knownTypes off, so the base restores the grid as it would when the project's
// types could not be read.
bool XRGItem::Restore(bool knownTypes)
{
    return XRMItem::Restore(knownTypes && m_grid && m_grid->gridTypeId != -1);
}

// The document is marked modified only after the import succeeded.
bool XRGItem::ConstructFromFile()
{
    auto* rg = static_cast<ZRG*>(m_grid);
    if (!rg || !rg->ImportGridFile())
        return false;
    XTreeState::Current().SetDocumentModified();
    return CompleteNew();
}

std::unique_ptr<VRM> XRGItem::MakeVisual()
{
    return std::make_unique<VRG>(static_cast<ZRG*>(m_grid));
}

void XRGItem::MakePanes()
{
    XTreeState& tree = XTreeState::Current();
    SetPanes(new XRGSettingTable(this, tree.settingDock), new XRGPropertyTable(this, tree.propertyDock));
}
