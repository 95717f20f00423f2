#pragma once
// The XUtility helper of the chart library (it needs Qwt), defined in
// xutility_symbols.cpp.

#include "data/xutility.h"


class QwtSymbol;

namespace XUtility {

// --- Plot symbols ---
// A new symbol (the caller owns it) with the same style, pen, brush and
// size; null for null.
QwtSymbol* CopySymbol(const QwtSymbol* symbol);

} // namespace XUtility
