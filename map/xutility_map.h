#pragma once
// The XUtility helpers of the map library: file dialogs for shapefiles and
// images, web geocoding, and the canvas and image conversions. Defined in
// xutility_images.cpp, xutility_webgeocoding.cpp and xutility_canvas.cpp.

#include "data/xutility.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <functional>

class QComboBox;
class QPixmap;
class VObject;
class vtkImageData;
class vtkOpenGLTexture;
class vtkPropCollection;
class vtkRenderer;

namespace XUtility {

// --- Widget helpers ---
// Shows "Save As Shapefile" and clears the chosen shapefile's files
// (RemoveShapefileFiles); empty when the user cancels.
QString GetShapefileSaveName();
// Asks for a file ("Save Image"; PNG, JPEG or TIFF) and writes the image
// there in the format of the chosen filter with quality 95; false when the
// user cancels or the write fails (then the user is told).
bool SaveImage(const QImage& image);
bool SavePixmap(const QPixmap& pixmap);
// The writing half: the format follows the filter, not the name's suffix.
bool SaveImageAs(const QImage& image, const QString& fileName, const QString& filter);

// --- Web geocoding ---
// One request to the geocoding service on host (the default host of the
// setting "Geocoding/GoogleHost", or the service of
// "Geocoding/FallbackHost", which takes the key), waiting at most 10 s
// while other than user-input events are processed. True on success,
// with the result text (the service's address, or why it failed); with
// show, the text is also shown in a box titled "Address". A forward
// request to another host sends nothing; latitude and longitude are 0
// unless it succeeded. With answered, it tells whether the service
// replied at all (false after the time-out or a refused connection, and for
// a request that was never sent).
bool GeocodeAddress(const QString& host, const QString& key, const QString& address, double& latitude,
                           double& longitude, QString& result, bool show, bool* answered = nullptr);
// Coordinates (degrees) to an address; on success the service's latitude
// and longitude replace the given ones.
bool ReverseGeocode(const QString& host, const QString& key, double& longitude, double& latitude,
                           QString& result, bool show, bool* answered = nullptr);
// The index of the first entry whose text is exactly text; 0 when none is.
int FindComboBoxIndex(const QComboBox* combo, const QString& text);
// --- Canvas helpers ---
// Both ignore a null collection; with render the clipping range is reset
// and the window of the map renders.
void AddPropsToRenderer(vtkPropCollection* props, vtkRenderer* renderer, bool render);
// Also empties the collection.
void RemovePropsFromRenderer(vtkPropCollection* props, vtkRenderer* renderer, bool render);
// Takes the highlight actors and the canvas's marker props off the map and
// tells the picked visual to un-highlight its feature.
void RemovePickHighlight(bool render);
// Clears the pick when visual holds it (nothing otherwise).
void ClearPickedFeatureOf(VObject* visual, bool render);
// The end of a visual's redraw, its actors emptied: when it can be drawn,
// build draws it under the wait cursor and the pick highlight goes;
// otherwise the map's pick of it is cleared.
void DrawOrClearPick(VObject* visual, bool render, bool drawable, const std::function<void()>& build);
void ClearPickedFeature();
// RGBA image data of the image, rows bottom-up; with useKeyColour a pixel
// whose red, green and blue each lie within tolerance of the key colour's
// becomes transparent.
void ImageToVtkImageData(const QImage& image, vtkImageData* imageData, bool useKeyColour = false,
                                const QColor& keyColour = QColor(), int tolerance = 0);
// The same without a key colour, through one raw copy of the bytes that
// the image data then owns (base-map tiles come in large numbers).
void ImageToVtkImageDataFlipped(const QImage& image, vtkImageData* imageData);
// A new texture (the caller owns a reference) of the image; not repeated,
// interpolated. A file that cannot be read gives the texture of an empty
// image.
vtkOpenGLTexture* QImageToTexture(const QImage& image);
vtkOpenGLTexture* LoadImageTexture(const QString& path);
// A rendered picture (unsigned 8-bit scalars of 1 to 4 components) as an
// ARGB image; null for empty data or other scalar types.
QImage VtkImageDataToQImage(vtkImageData* imageData);
// The status bar's "Lng/Lat (WGS84): (...)" and "UTM z H (WGS84): (...)"
// texts of a map point; empty when the conversion fails.
QString GeodeticCoordinatesText(double x, double y);
QString UTMCoordinatesText(double x, double y);
void ShowGeodeticCoordinates(double x, double y);
void ShowUTMCoordinates(double x, double y);

} // namespace XUtility
