#pragma once
// A CMIP climate-model grid in the object tree: a gridded-map item with the
// climate-model data object and visual.
//
// Library quillmere_grids.

#include "layers/grids/xrmitem.h"

class ZCMIP;

class XCMIPItem : public XRMItem
{
    Q_OBJECT
public:
    XCMIPItem(XRMFolder* folder, std::unique_ptr<ZCMIP> data);
    ~XCMIPItem() override;

protected:
    std::unique_ptr<VRM> MakeVisual() override;
};
