/*
 * Gives the point's virtual destructor its one definition outside the header.
 */
#include "data/zpoint2d.h"

ZPoint2D::~ZPoint2D() = default;
