#include "layers/basemaps/zmaptile.h"

#include "layers/basemaps/ztiledmapdata.h"
#include "map/xutility_map.h"
#include "service/aerialphotodata.h"

#include <vtkImageData.h>

namespace {
// The photograph's frame colour (5, 5, 5), and how far from it a pixel
// still counts: each channel 0 to 10.
constexpr quint32 kKey = 5;
constexpr quint32 kTolerance = 5;
} // namespace

ZMapTile::ZMapTile(ZTiledMapData* owner_, int tile, int level_)
    : ZMapTile(owner_ ? owner_->Photo() : nullptr, tile, level_)
{
    owner = owner_;
}

ZMapTile::ZMapTile(const AerialPhotoData* photo, int tile, int level_) : tileNumber(tile), level(level_)
{
    if (!photo)
        return;
    m_hasPhoto = true;
    // The extent needs the level's grid; the photograph is only read.
    AerialPhotoData grid = *photo;
    grid.GetTileGrid(level);
    grid.GetTileExtent(level, tile, x0, y0, x1, y1);
}

ZMapTile::~ZMapTile() = default;

QImage ZMapTile::Keyed(QImage decoded)
{
    // 32-bit pixels, 0xAARRGGBB as numbers: one word per pixel and no
    // further conversion for the image data. Opaque RGB32, as most files
    // decode, already is that layout.
    QImage argb = std::move(decoded);
    if (argb.format() == QImage::Format_RGB32)
        argb.reinterpretAsFormat(QImage::Format_ARGB32);
    else if (argb.format() != QImage::Format_ARGB32)
        argb = argb.convertToFormat(QImage::Format_ARGB32);
    const int width = argb.width();
    constexpr quint32 kLimit = kKey + kTolerance;
    for (int y = 0; y < argb.height(); ++y) {
        auto* p = reinterpret_cast<quint32*>(argb.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const quint32 c = p[x];
            // Most pixels have a channel of 16 or more: one test rules them out.
            if ((c & 0x00f0f0f0u) == 0 && ((c >> 16) & 0xffu) <= kLimit && ((c >> 8) & 0xffu) <= kLimit
                && (c & 0xffu) <= kLimit)
                p[x] = c & 0x00ffffffu;
        }
    }
    return argb;
}

bool ZMapTile::SetImage(const QByteArray& bytes)
{
    QImage decoded;
    if (bytes.isEmpty() || !decoded.loadFromData(bytes)) {
        image = QImage();
        return false;
    }
    image = Keyed(std::move(decoded));
    m_imageData = nullptr;
    return true;
}

vtkImageData* ZMapTile::ImageData()
{
    if (!m_hasPhoto || image.isNull())
        return nullptr;
    if (!m_imageData) {
        m_imageData = vtkSmartPointer<vtkImageData>::New();
        XUtility::ImageToVtkImageDataFlipped(image, m_imageData);
    }
    return m_imageData;
}
