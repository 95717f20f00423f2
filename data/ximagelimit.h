#pragma once
// The largest picture the program renders for saving or printing. Page sizes,
// resolutions and window shapes have no upper bound of their own; a picture
// beyond this is refused, with its size named, before any memory is taken.

#include <QString>
#include <QtGlobal>

namespace XImageLimit {

// 2^28 pixels: a gibibyte at four bytes a pixel (a full-screen map at the
// highest magnification fits).
constexpr qint64 kMostPixels = qint64(1) << 28;

// Whether a picture of width by height pixels may be made; when not, the
// user's message naming its size in *why.
bool Allows(double width, double height, QString* why = nullptr);
// Allows, and the message shown (XMessageSink) when not.
bool AllowsOrSays(double width, double height);

} // namespace XImageLimit
