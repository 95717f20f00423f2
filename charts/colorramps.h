#pragma once
// The program's 58 numbered colour ramps (0-57). The numbers are stored in
// documents, so they never change; a ramp is two to eight opaque stops from
// its start to its end.

#include <QColor>
#include <QList>

class QPixmap;

// The stops of a ramp; empty for a number outside 0-57.
QList<QColor> GetColorRamp(int ramp);

// The ramp drawn as a horizontal gradient of width x height pixels on white:
// each of the n-1 segments takes width / (n-1) whole columns and starts again
// exactly at its own stop; row 0 and the columns the division leaves over stay
// white. The caller owns the result.
QPixmap* CreateColorRampPixmap(int width, int height, const QList<QColor>& stops);

// What ColorAlongRamp does when rounding leaves f in no segment: the class
// breaks take the last segment (the ramp's end); the Piper dialogs take the
// first segment with the bounds of the last comparison.
enum class RampMiss { LastSegment, FirstSegmentLastBounds };

// The colour at position f (0..1) along the stops, blended in single
// precision: segment bounds are accumulated by repeated addition of
// 1 / (n-1), the first segment whose bounds hold f is taken, each channel is
// truncated toward zero and kept to its low 8 bits; alpha 255. An invalid
// colour when there are fewer than two stops.
QColor ColorAlongRamp(const QList<QColor>& stops, float f, RampMiss miss = RampMiss::LastSegment);
