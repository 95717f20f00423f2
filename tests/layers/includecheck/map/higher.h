/*
 * Brings Holder along from data and defines the empty Higher.
 */
#pragma once
#include "data/holder.h"

class Higher
{
};
