/*
 * Passes its data object to VRM and adds no drawing of its own.
 */
#include "layers/grids/vcmip.h"

#include "layers/grids/zcmip.h"

VCMIP::VCMIP(ZCMIP* data) : VRM(data) {}

VCMIP::~VCMIP() = default;
