#pragma once
// Pen-style pictures for the grid-line style boxes of the option dialogs.

class QComboBox;
class QPixmap;

// A new width x height picture, white, with a black cosmetic line in Qt pen
// style 1 (solid) to 5 (dash-dot-dot) across its middle from a tenth to nine
// tenths of the width. The caller owns it.
QPixmap* CreatePenStylePixmap(int penStyle, int width, int height);

// Empties the box and fills it with the five pen-style pictures (75 x 15),
// item i for pen style i + 1.
void FillPenStyleCombo(QComboBox* combo);
