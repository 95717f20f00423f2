/*
 * Turns a Qt image into VTK's scalar layout, four bytes a pixel, and can knock out a key colour on
 * the way. LoadTexture runs the same conversion without a key and hands the new texture's one
 * reference to its caller.
 */
#include "map/qimagevtk.h"

#include <QImage>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkOpenGLTexture.h>
#include <vtkUnsignedCharArray.h>
#include <vtkPointData.h>

#include <cstdlib>

void QImageVtk::ToImageData(const QImage& image, vtkImageData* data, bool keyed, const QColor& key, int tolerance)
{
    if (!data)
        return;
    // The loop reads QRgb values, so every source format is first brought to 32 bits with alpha
    // not premultiplied.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int width = argb.width();
    const int height = argb.height();
    data->SetDimensions(width, height, 1);
    data->AllocateScalars(VTK_UNSIGNED_CHAR, 4);
    auto* out = static_cast<unsigned char*>(data->GetScalarPointer());
    const auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    for (int i = 0; i < height; ++i) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(height - 1 - i));
        for (int j = 0; j < width; ++j) {
            const QRgb p = row[j];
            unsigned char* o = out + 4 * (size_t(i) * size_t(width) + size_t(j));
            o[0] = uchar(qRed(p));
            o[1] = uchar(qGreen(p));
            o[2] = uchar(qBlue(p));
            // All three channels must match: key 5 with tolerance 5 takes in 0 to 10.
            const bool transparent = keyed && near(qRed(p), key.red()) && near(qGreen(p), key.green())
                                     && near(qBlue(p), key.blue());
            o[3] = transparent ? 0 : uchar(qAlpha(p));
        }
    }
    data->Modified();
}

vtkTexture* QImageVtk::LoadTexture(const QString& path)
{
    const QImage image(path);
    if (image.isNull())
        return nullptr;
    vtkNew<vtkImageData> data;
    ToImageData(image, data, false, QColor(), 0);
    vtkOpenGLTexture* texture = vtkOpenGLTexture::New();
    // The texture keeps its own reference to the data, which therefore outlives this function.
    texture->SetInputData(data);
    texture->RepeatOff();
    texture->InterpolateOn();
    return texture;
}
