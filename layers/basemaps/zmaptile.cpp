#include "layers/basemaps/zmaptile.h"

#include "layers/basemaps/ztiledmapdata.h"
#include "map/xutility_map.h"
#include "service/aerialphotodata.h"

#include <vtkImageData.h>

#include <png.h>

#include <climits>
#include <csetjmp>
#include <cstring>

namespace {
// The photograph's frame colour (5, 5, 5), and how far from it a pixel
// still counts: each channel 0 to 10.
constexpr quint32 kKey = 5;
constexpr quint32 kTolerance = 5;

// Keys one row of 0xAARRGGBB words in place.
inline void KeyRow(quint32* p, int width)
{
    constexpr quint32 kLimit = kKey + kTolerance;
    for (int x = 0; x < width; ++x) {
        const quint32 c = p[x];
        // Most pixels have a channel of 16 or more: one test rules them out.
        if ((c & 0x00f0f0f0u) == 0 && ((c >> 16) & 0xffu) <= kLimit && ((c >> 8) & 0xffu) <= kLimit
            && (c & 0xffu) <= kLimit)
            p[x] = c & 0x00ffffffu;
    }
}

// PNG tiles (8-bit RGB or RGBA, not interlaced, as tile pyramids are
// written) are decoded with libpng straight into ARGB32 and keyed row by
// row while each row is fresh in the cache; every other picture goes
// through QImage. libpng reports errors by a long jump: the functions that
// set its jump point hold no object with a destructor.
struct PngSource
{
    const png_byte* data;
    png_size_t size;
    png_size_t at;
};

void ReadPngBytes(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->size - source->at)
        png_error(png, "truncated");
    std::memcpy(out, source->data + source->at, length);
    source->at += length;
}

[[noreturn]] void PngFailed(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// The header; true when the picture is of the kind decoded here, with the
// transforms set that give its rows as ARGB32 words.
bool ReadPngHeader(png_structp png, png_infop info, PngSource* source, png_uint_32* width, png_uint_32* height)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, source, ReadPngBytes);
#if defined(PNG_SET_OPTION_SUPPORTED) && defined(PNG_IGNORE_ADLER32)
    // Every chunk's CRC is still checked, which finds damaged bytes; the
    // checksum of the inflated rows would only check zlib itself.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, width, height, &depth, &colour, &interlace, nullptr, nullptr);
    if (depth != 8 || interlace != PNG_INTERLACE_NONE
        || (colour != PNG_COLOR_TYPE_RGB && colour != PNG_COLOR_TYPE_RGB_ALPHA)
        || png_get_valid(png, info, PNG_INFO_tRNS))
        return false;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(png);
    if (colour == PNG_COLOR_TYPE_RGB)
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
#else
    if (colour == PNG_COLOR_TYPE_RGB)
        png_set_filler(png, 0xff, PNG_FILLER_BEFORE);
    else
        png_set_swap_alpha(png);
#endif
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == png_size_t(*width) * 4;
}

bool ReadPngRows(png_structp png, png_infop info, uchar* bits, qsizetype bytesPerLine, int width, int height)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    for (int y = 0; y < height; ++y) {
        uchar* row = bits + y * bytesPerLine;
        png_read_row(png, row, nullptr);
        KeyRow(reinterpret_cast<quint32*>(row), width);
    }
    png_read_end(png, info);
    return true;
}

// The picture decoded and keyed; false when it is not a PNG of the kind
// above or does not decode.
bool DecodeKeyedPng(const QByteArray& bytes, QImage* out)
{
    constexpr png_size_t kSignature = 8;
    const auto* data = reinterpret_cast<const png_byte*>(bytes.constData());
    if (png_size_t(bytes.size()) < kSignature || png_sig_cmp(data, 0, kSignature) != 0)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFailed, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    PngSource source{data, png_size_t(bytes.size()), 0};
    png_uint_32 width = 0, height = 0;
    bool decoded = false;
    if (info && ReadPngHeader(png, info, &source, &width, &height) && width <= png_uint_32(INT_MAX)
        && height <= png_uint_32(INT_MAX)) {
        QImage image(int(width), int(height), QImage::Format_ARGB32);
        if (!image.isNull()
            && ReadPngRows(png, info, image.bits(), image.bytesPerLine(), image.width(), image.height())) {
            *out = std::move(image);
            decoded = true;
        }
    }
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
    return decoded;
}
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
    for (int y = 0; y < argb.height(); ++y)
        KeyRow(reinterpret_cast<quint32*>(argb.scanLine(y)), argb.width());
    return argb;
}

bool ZMapTile::SetImage(const QByteArray& bytes)
{
    m_imageData = nullptr;
    if (DecodeKeyedPng(bytes, &image))
        return true;
    QImage decoded;
    if (bytes.isEmpty() || !decoded.loadFromData(bytes)) {
        image = QImage();
        return false;
    }
    image = Keyed(std::move(decoded));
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
