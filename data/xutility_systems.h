#pragma once
// The project's coordinate systems as the application state installed them
// (XUtility::SetCoordinateSystemLookup), for code that converts into a
// system rather than out of it.

#include "data/xutility.h"

namespace XUtility {
// The project's coordinate system of that id with its datum code (empty
// when unknown), through the installed lookups; false when there is none.
bool FindCoordinateSystem(int coordinateSystemId, CoordinateSystemRecord* record, QString* datumCode);
} // namespace XUtility
