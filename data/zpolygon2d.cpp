/*
 * Gives the polygon's virtual destructor its one definition outside the header.
 */
#include "data/zpolygon2d.h"

ZPolygon2D::~ZPolygon2D() = default;
