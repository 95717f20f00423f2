#pragma once
// The frame of every Piper diagram: grid (major before minor; within each,
// the diamond's segments, then the anion triangle's, then the cation
// triangle's), the two triangles and the diamond outlined in the frame
// colour with their tick labels, the axis captions, "CATIONS" and "ANIONS",
// and the six arrows, drawn in its own PiperDiagramSpace. The single-site
// plots put their title in through the hook, called with the bold 45-unit
// font and the text colour set.
//
// Text is set in "arial" where that face is installed; elsewhere in one fixed
// face that every machine of ours has (DejaVu Sans), so rendered diagrams
// compare across machines.

#include <QString>

#include <functional>

class PiperOptions;
class QPainter;

QString PiperFontFamily();

void DrawPiperFrame(QPainter* painter, const PiperOptions& options,
                    const std::function<void(QPainter* painter)>& title = {});
