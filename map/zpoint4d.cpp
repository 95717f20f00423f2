/*
 * Defines the virtual destructor outside the header, with default behaviour.
 */
#include "map/zpoint4d.h"

ZPoint4D::~ZPoint4D() = default;
