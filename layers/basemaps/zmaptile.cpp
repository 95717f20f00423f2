#include "layers/basemaps/zmaptile.h"

#include "layers/basemaps/ztiledmapdata.h"
#include "map/xutility_map.h"
#include "service/aerialphotodata.h"

#include <vtkImageData.h>

namespace {
// The photograph's frame colour, and how far from it a pixel still counts.
constexpr int kKey = 5;
constexpr int kTolerance = 5;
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

QImage ZMapTile::Keyed(const QImage& decoded)
{
    QImage rgba = decoded.convertToFormat(QImage::Format_RGBA8888);
    const int width = rgba.width();
    for (int y = 0; y < rgba.height(); ++y) {
        uchar* p = rgba.scanLine(y);
        for (int x = 0; x < width; ++x, p += 4) {
            if (qAbs(p[0] - kKey) <= kTolerance && qAbs(p[1] - kKey) <= kTolerance && qAbs(p[2] - kKey) <= kTolerance)
                p[3] = 0;
        }
    }
    return rgba;
}

bool ZMapTile::SetImage(const QByteArray& bytes)
{
    QImage decoded;
    if (bytes.isEmpty() || !decoded.loadFromData(bytes)) {
        image = QImage();
        return false;
    }
    image = Keyed(decoded);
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
