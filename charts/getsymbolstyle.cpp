/*
 * Ties the symbol combo's texts to Qwt symbols by position alone. The two functions share no
 * table, so their orders must be changed together.
 */
#include "charts/getsymbolstyle.h"

QStringList SymbolComboTexts()
{
    return {QStringLiteral("None"),     QStringLiteral("Circle"),   QStringLiteral("Square"),
            QStringLiteral("Diamond"),  QStringLiteral("Star"),     QStringLiteral("Hexagon"),
            QStringLiteral("Triangle"), QStringLiteral("Downward Triangle"), QStringLiteral("Cross")};
}

QwtSymbol::Style GetSymbolStyle(int index)
{
    // Position 0 and a combo's -1 for no selection both reach default.
    switch (index) {
    case 1: return QwtSymbol::Ellipse;
    case 2: return QwtSymbol::Rect;
    case 3: return QwtSymbol::Diamond;
    case 4: return QwtSymbol::Star2;
    case 5: return QwtSymbol::Hexagon;
    case 6: return QwtSymbol::Triangle;
    case 7: return QwtSymbol::DTriangle;
    case 8: return QwtSymbol::XCross;
    default: return QwtSymbol::NoSymbol;
    }
}
