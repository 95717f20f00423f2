/*
 * Gives the class's virtual destructor its one out-of-line definition.
 */
#include "map/zpoint3d.h"

ZPoint3D::~ZPoint3D() = default;
