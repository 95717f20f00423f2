// The canvas helpers of XUtility: prop groups, the pick highlight, image
// conversions between Qt and VTK, and the status bar's coordinate texts.
#include "map/vobject.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"

#include <QImage>

#include <vtkActor.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkOpenGLTexture.h>
#include <vtkPointData.h>
#include <vtkProp.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkUnsignedCharArray.h>

#include <cstdlib>
#include <cstring>

namespace {
// Resetting the clipping range fits the near and far planes to the props now visible; without it a
// prop just added could be cut off. The window comes from the map state, so it renders even when
// the renderer is null.
void RenderMap(vtkRenderer* renderer)
{
    if (renderer)
        renderer->ResetCameraClippingRange();
    if (vtkRenderWindow* window = XMapState::Get()->renderWindow)
        window->Render();
}
} // namespace

void XUtility::AddPropsToRenderer(vtkPropCollection* props, vtkRenderer* renderer, bool render)
{
    if (!props || !renderer)
        return;
    // The collection keeps its own traversal position, so it has to be rewound before each walk;
    // otherwise GetNextProp would go on from where an earlier one stopped.
    props->InitTraversal();
    while (vtkProp* prop = props->GetNextProp())
        renderer->AddViewProp(prop);
    if (render)
        RenderMap(renderer);
}

void XUtility::RemovePropsFromRenderer(vtkPropCollection* props, vtkRenderer* renderer, bool render)
{
    if (!props)
        return;
    // The renderer gives up the props before the collection is emptied, since the collection is
    // the only list of what to remove. Without a renderer the collection is still emptied.
    if (renderer) {
        props->InitTraversal();
        while (vtkProp* prop = props->GetNextProp())
            renderer->RemoveViewProp(prop);
    }
    props->RemoveAllItems();
    if (render)
        RenderMap(renderer);
}

void XUtility::RemovePickHighlight(bool render)
{
    XMapState* map = XMapState::Get();
    // Pointers to the two fields are walked, not copies of their values, so that each field itself
    // is set to null and a second call finds nothing to delete.
    for (vtkActor** actor : {&map->highlightActor, &map->highlightActor2}) {
        if (!*actor)
            continue;
        // The renderer and the canvas's pick entries let go of the actor first, because both calls
        // need the pointer while it is still valid. Delete then drops the reference held through
        // the map state.
        if (map->renderer)
            map->renderer->RemoveViewProp(*actor);
        if (map->canvas)
            map->canvas->RemovePickEntries(*actor);
        (*actor)->Delete();
        *actor = nullptr;
    }
    if (map->canvas)
        RemovePropsFromRenderer(map->canvas->GetMarkerProps(), map->renderer, false);
    // Runs only while a pick is still recorded. The functions that clear the pick empty these
    // fields first, so from them the owner gets no call; from DrawOrClearPick the owner is told
    // and the pick itself stays recorded.
    if (map->pickedOwner && !map->pickedFeatureID.isEmpty())
        map->pickedOwner->HighlightFeature(map->pickedFeatureID, false);
    if (render)
        RenderMap(map->renderer);
}

// The build function runs synchronously, between setting and restoring the wait cursor. The
// highlight goes after the build, so the single render requested there already shows the new
// actors.
void XUtility::DrawOrClearPick(VObject* visual, bool render, bool drawable, const std::function<void()>& build)
{
    if (!drawable) {
        ClearPickedFeatureOf(visual, render);
        return;
    }
    bool cursor = SetWaitCursor();
    build();
    RemovePickHighlight(render);
    RestoreCursor(&cursor);
}

void XUtility::ClearPickedFeatureOf(VObject* visual, bool render)
{
    XMapState* map = XMapState::Get();
    // Comparing with the recorded owner keeps one visual's redraw from dropping a pick that
    // belongs to another. In that case nothing is rendered either, whatever render says.
    if (!visual || visual != map->pickedOwner)
        return;
    // The pick is forgotten before RemovePickHighlight runs, which therefore skips
    // HighlightFeature on the visual.
    map->pickedFeatureID.clear();
    map->pickedOwner = nullptr;
    map->ShowEmptyProperties();
    RemovePickHighlight(render);
}

void XUtility::ClearPickedFeature()
{
    XMapState* map = XMapState::Get();
    map->pickedFeatureID.clear();
    map->pickedOwner = nullptr;
    map->ShowEmptyProperties();
    RemovePickHighlight(true);
}

void XUtility::ImageToVtkImageData(const QImage& image, vtkImageData* imageData, bool useKeyColour,
                                   const QColor& keyColour, int tolerance)
{
    const int width = image.width();
    const int height = image.height();
    imageData->SetDimensions(width, height, 1);
    imageData->AllocateScalars(VTK_UNSIGNED_CHAR, 4);
    auto* out = static_cast<unsigned char*>(imageData->GetScalarPointer());
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int keyRed = keyColour.red(), keyGreen = keyColour.green(), keyBlue = keyColour.blue();
    for (int i = 0; i < height; ++i) {
        // Qt stores the top row first and VTK the bottom row first, so the source row is mirrored:
        // with height 3, output rows 0, 1, 2 read image rows 2, 1, 0. Output is written without
        // gaps through the advancing pointer.
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(height - 1 - i));
        for (int j = 0; j < width; ++j, out += 4) {
            const QRgb pixel = row[j];
            out[0] = static_cast<unsigned char>(qRed(pixel));
            out[1] = static_cast<unsigned char>(qGreen(pixel));
            out[2] = static_cast<unsigned char>(qBlue(pixel));
            // The tolerance is inclusive and tested for each channel on its own: with a key red of
            // 250 and tolerance 5, reds from 245 to 255 match. Only alpha is set to 0; the colour
            // bytes stay.
            const bool keyed = useKeyColour && std::abs(qRed(pixel) - keyRed) <= tolerance
                               && std::abs(qGreen(pixel) - keyGreen) <= tolerance
                               && std::abs(qBlue(pixel) - keyBlue) <= tolerance;
            out[3] = keyed ? 0 : static_cast<unsigned char>(qAlpha(pixel));
        }
    }
    // The scalars were written through a raw pointer, which VTK can't notice, so the change has to
    // be announced for the pipeline to pick it up.
    imageData->Modified();
}

void XUtility::ImageToVtkImageDataFlipped(const QImage& image, vtkImageData* imageData)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int width = argb.width();
    const int height = argb.height();
    // The row size is widened before multiplying, so the total is computed in vtkIdType rather
    // than int. ARGB32 takes 4 bytes a pixel, so the rows have no padding and can lie end to end.
    const vtkIdType rowBytes = vtkIdType(width) * 4;
    const vtkIdType total = rowBytes * height;
    auto* buffer = new unsigned char[total > 0 ? total : 1];
    for (int r = 0; r < height; ++r)
        std::memcpy(buffer + r * rowBytes, argb.constScanLine(r), size_t(rowBytes));
    // The bytes of a Qt ARGB32 pixel are B, G, R, A in memory: swapping the
    // first and third gives VTK's R, G, B, A.
    auto swapRedBlue = [&](unsigned char* row) {
        for (int j = 0; j < width; ++j)
            std::swap(row[j * 4], row[j * 4 + 2]);
    };
    // Each step mirrors a pair of rows and reorders the bytes of both, so a row is touched once.
    // With height 5 the pairs are 0 and 4, then 1 and 3; row 2 stays in place and gets only its
    // byte swap below.
    for (int t = 0; t < height / 2; ++t) {
        unsigned char* top = buffer + t * rowBytes;
        unsigned char* bottom = buffer + (height - 1 - t) * rowBytes;
        std::swap_ranges(top, top + rowBytes, bottom);
        swapRedBlue(top);
        swapRedBlue(bottom);
    }
    if (height % 2 == 1)
        swapRedBlue(buffer + (height / 2) * rowBytes);
    imageData->SetDimensions(width, height, 1);
    vtkNew<vtkUnsignedCharArray> scalars;
    scalars->SetNumberOfComponents(4);
    // The image data owns the buffer from here and frees it as an array.
    scalars->SetArray(buffer, total, 0, vtkAbstractArray::VTK_DATA_ARRAY_DELETE);
    imageData->GetPointData()->SetScalars(scalars);
}

vtkOpenGLTexture* XUtility::QImageToTexture(const QImage& image)
{
    vtkNew<vtkImageData> imageData;
    ImageToVtkImageData(image, imageData, false, QColor(), 0);
    vtkOpenGLTexture* texture = vtkOpenGLTexture::New();
    // The texture's input keeps a reference to the image data, which therefore outlives the local
    // vtkNew.
    texture->SetInputData(imageData);
    texture->RepeatOff();
    texture->InterpolateOn();
    return texture;
}

vtkOpenGLTexture* XUtility::LoadImageTexture(const QString& path)
{
    QImage image;
    image.load(path);
    return QImageToTexture(image);
}

QImage XUtility::VtkImageDataToQImage(vtkImageData* imageData)
{
    if (!imageData)
        return QImage();
    int dims[3];
    imageData->GetDimensions(dims);
    const qint64 count = qint64(dims[0]) * dims[1] * dims[2];
    auto* scalars = vtkUnsignedCharArray::SafeDownCast(imageData->GetPointData()->GetScalars());
    if (count <= 0 || !scalars)
        return QImage();
    const int components = scalars->GetNumberOfComponents();
    const int width = dims[0], height = dims[1];
    // The tuple count is checked against one width by height slice, the part the loop reads, so
    // the input pointer can't run past the array.
    if (components < 1 || components > 4 || scalars->GetNumberOfTuples() < vtkIdType(width) * height)
        return QImage();
    QImage image(width, height, QImage::Format_ARGB32);
    const unsigned char* in = scalars->GetPointer(0);
    for (int i = 0; i < height; ++i) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(height - 1 - i));
        for (int j = 0; j < width; ++j, in += components) {
            // One component is grey, two are grey with alpha, three are RGB and four RGBA. With
            // one or three, qRgb makes the pixel opaque.
            switch (components) {
            case 1:
                row[j] = qRgb(in[0], in[0], in[0]);
                break;
            case 2:
                row[j] = qRgba(in[0], in[0], in[0], in[1]);
                break;
            case 3:
                row[j] = qRgb(in[0], in[1], in[2]);
                break;
            default:
                row[j] = qRgba(in[0], in[1], in[2], in[3]);
                break;
            }
        }
    }
    return image;
}

QString XUtility::GeodeticCoordinatesText(double x, double y)
{
    double latitude = 0, longitude = 0;
    if (MapToGeodetic(x, y, QStringLiteral("WGE"), latitude, longitude, QStringLiteral("WGE")) != 0)
        return QString();
    // Longitude is printed first although the conversion returns latitude first. Six decimals of a
    // degree are about 0.1 m of latitude.
    return QStringLiteral("Lng/Lat (WGS84): (%1, %2)").arg(longitude, 0, 'f', 6).arg(latitude, 0, 'f', 6);
}

QString XUtility::UTMCoordinatesText(double x, double y)
{
    double easting = 0, northing = 0;
    int zone = 0;
    QString hemisphere;
    if (MapToUTM(x, y, QStringLiteral("WGE"), easting, northing, zone, hemisphere, QStringLiteral("WGE")) != 0)
        return QString();
    // Easting and northing are rounded to whole metres.
    return QStringLiteral("UTM %1 %2 (WGS84): (%3, %4)")
        .arg(zone)
        .arg(hemisphere)
        .arg(easting, 0, 'f', 0)
        .arg(northing, 0, 'f', 0);
}

void XUtility::ShowGeodeticCoordinates(double x, double y)
{
    // The empty text of a failed conversion is passed on too, rather than skipped.
    XMapState::Get()->SetLngLatText(GeodeticCoordinatesText(x, y));
}

void XUtility::ShowUTMCoordinates(double x, double y)
{
    XMapState::Get()->SetUTMText(UTMCoordinatesText(x, y));
}
