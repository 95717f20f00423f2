/*
 * Hands a ZCMIP to the gridded-map item and casts it back, unchecked, to build the visual.
 */
#include "layers/grids/xcmipitem.h"

#include "layers/grids/vcmip.h"
#include "layers/grids/zcmip.h"

XCMIPItem::XCMIPItem(XRMFolder* folder, std::unique_ptr<ZCMIP> data) : XRMItem(folder, std::move(data)) {}

XCMIPItem::~XCMIPItem() = default;

std::unique_ptr<VRM> XCMIPItem::MakeVisual()
{
    return std::make_unique<VCMIP>(static_cast<ZCMIP*>(m_grid));
}
