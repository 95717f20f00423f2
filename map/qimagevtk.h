#pragma once
// Qt images as VTK image data and textures, for the overlays and symbols of
// the map. VTK's rows run bottom-up, Qt's top-down, so row i of the image
// data is row (height - 1 - i) of the image.

#include <QColor>
#include <QString>

class QImage;
class vtkImageData;
class vtkTexture;

namespace QImageVtk {
// Fills the image data with the image's pixels as four unsigned 8-bit
// components (red, green, blue, alpha). With keyed set, a pixel whose red,
// green and blue each lie within tolerance of the key colour (inclusive)
// gets alpha 0.
void ToImageData(const QImage& image, vtkImageData* data, bool keyed, const QColor& key, int tolerance);
// A new texture of the image file or resource (repetition off, interpolation
// on); the caller releases it. Null when the image does not load.
vtkTexture* LoadTexture(const QString& path);
} // namespace QImageVtk
