#pragma once
// Allowed: this kind links b.
#include "layers/b/beside.h"

Beside* Linked();
