#pragma once
// The control tables' symbol column: its combo texts, stored with their
// position, and the Qwt symbol each position draws.

#include <QStringList>
#include <qwt_symbol.h>

// "None", "Circle", "Square", "Diamond", "Star", "Hexagon", "Triangle",
// "Downward Triangle", "Cross": position 0 to 8.
QStringList SymbolComboTexts();

// The Qwt symbol of a symbol-combo position; "None" and anything outside the
// list draw no symbol.
QwtSymbol::Style GetSymbolStyle(int index);
