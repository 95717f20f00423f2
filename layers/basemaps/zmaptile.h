#pragma once
// One tile of one level of an aerial photograph's pyramid: its number
// within the whole pyramid, its level, its extent in the photograph's
// coordinates and its decoded image, colour-keyed: pixels whose red, green
// and blue each lie within 5 of (5, 5, 5) are transparent. The image is made
// where the tile is decoded (a download thread too); its VTK copy only on
// the GUI thread, at the first ImageData().

#include "data/zobjectdata.h"

#include <QImage>

#include <vtkSmartPointer.h>

class AerialPhotoData;
class ZTiledMapData;
class vtkImageData;

class ZMapTile : public ZObjectData
{
public:
    // The extent from the photograph's pyramid (none without a photograph).
    ZMapTile(ZTiledMapData* owner, int tile, int level);
    ZMapTile(const AerialPhotoData* photo, int tile, int level);
    ~ZMapTile() override;

    // The decoded picture keyed as above; false (image left null) when the
    // bytes are no image.
    bool SetImage(const QByteArray& bytes);
    // The picture as RGBA image data, rows bottom-up; null without an
    // image or without an owner's photograph. GUI thread only.
    vtkImageData* ImageData();

    // ARGB32 with the colour key applied.
    static QImage Keyed(QImage decoded);

    ZTiledMapData* owner = nullptr; // not owned; null for a tile decoded away from its layer
    qint32 tileNumber = 0;
    qint32 level = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    QImage image;

private:
    bool m_hasPhoto = false;
    vtkSmartPointer<vtkImageData> m_imageData;
};
