/*
 * Defines the record's constructor and virtual destructor, both defaulted, outside the header.
 */
#include "data/ztransformationdata.h"

ZTransformationData::ZTransformationData() = default;

ZTransformationData::~ZTransformationData() = default;
