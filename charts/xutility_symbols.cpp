// The plot-symbol helper of XUtility; it needs Qwt, so it lives with the charts.
#include "charts/xutility_charts.h"

#include <qwt_symbol.h>

QwtSymbol* XUtility::CopySymbol(const QwtSymbol* symbol)
{
    if (!symbol)
        return nullptr;
    return new QwtSymbol(symbol->style(), symbol->brush(), symbol->pen(), symbol->size());
}
