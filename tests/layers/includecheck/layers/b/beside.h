/*
 * Passes Higher on to every includer, as the base of Beside.
 */
#pragma once
#include "map/higher.h"

class Beside : public Higher
{
};
