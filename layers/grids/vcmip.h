#pragma once
// The map visual of a CMIP climate-model grid: drawn as every gridded map.
//
// Library quillmere_grids.

#include "layers/grids/vrm.h"

class ZCMIP;

class VCMIP : public VRM
{
public:
    explicit VCMIP(ZCMIP* data);
    ~VCMIP() override;
};
