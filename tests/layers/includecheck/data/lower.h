#pragma once
// Reaches up to the map: one violation.
#include "map/higher.h"
