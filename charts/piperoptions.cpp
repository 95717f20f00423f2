/*
 * Defines the virtual destructor out of line, in one translation unit.
 */
#include "piperoptions.h"

PiperOptions::~PiperOptions() = default;
