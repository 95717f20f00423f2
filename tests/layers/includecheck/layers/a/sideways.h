#pragma once
// Beside, without a link to b: one violation.
#include "layers/b/beside.h"
