#include "map/vsitevisual.h"

#include "map/xbitmapfont.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "map/zpoint3d.h"

#include <QPair>

#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTexture.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Within 8 of the colour in each channel.
bool NearColour(const uchar* pixel, const uchar* colour)
{
    return std::abs(pixel[0] - colour[0]) <= 8 && std::abs(pixel[1] - colour[1]) <= 8
           && std::abs(pixel[2] - colour[2]) <= 8;
}

// A picture without an alpha channel (the service's BMP symbols) has its
// background in its corners: the background colour reached from the border
// becomes transparent, the same colour enclosed by the symbol stays.
void KeyOutBorderBackground(QImage& rgba)
{
    const int w = rgba.width(), h = rgba.height();
    uchar key[4];
    std::copy(rgba.constScanLine(0), rgba.constScanLine(0) + 4, key);
    for (const QPoint& corner : {QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
        if (!NearColour(rgba.constScanLine(corner.y()) + 4 * corner.x(), key))
            return; // no plain background
    std::vector<QPoint> open;
    auto visit = [&](int x, int y) {
        uchar* pixel = rgba.scanLine(y) + 4 * x;
        if (pixel[3] != 0 && NearColour(pixel, key)) {
            pixel[3] = 0;
            open.push_back(QPoint(x, y));
        }
    };
    for (int x = 0; x < w; ++x) {
        visit(x, 0);
        visit(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        visit(0, y);
        visit(w - 1, y);
    }
    while (!open.empty()) {
        const QPoint p = open.back();
        open.pop_back();
        if (p.x() > 0)
            visit(p.x() - 1, p.y());
        if (p.x() + 1 < w)
            visit(p.x() + 1, p.y());
        if (p.y() > 0)
            visit(p.x(), p.y() - 1);
        if (p.y() + 1 < h)
            visit(p.x(), p.y() + 1);
    }
}

// Transparent texels take the colour of their drawn neighbours: filtering and
// mipmaps mix a texel's colour with its neighbours' whatever its alpha, so a
// white or black colour behind the transparency would show as a light or dark
// rim around the symbol.
void BleedIntoTransparent(QImage& rgba)
{
    const int w = rgba.width(), h = rgba.height();
    std::vector<char> coloured(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            coloured[size_t(y) * w + x] = rgba.constScanLine(y)[4 * x + 3] != 0;
    bool open = true;
    while (open) {
        open = false;
        std::vector<char> next = coloured;
        for (int y = 0; y < h; ++y) {
            uchar* line = rgba.scanLine(y);
            for (int x = 0; x < w; ++x) {
                if (coloured[size_t(y) * w + x])
                    continue;
                int sum[3] = {0, 0, 0}, count = 0;
                for (int ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1); ++ny)
                    for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); ++nx)
                        if (coloured[size_t(ny) * w + nx]) {
                            const uchar* n = rgba.constScanLine(ny) + 4 * nx;
                            for (int c = 0; c < 3; ++c)
                                sum[c] += n[c];
                            ++count;
                        }
                if (count == 0)
                    continue;
                for (int c = 0; c < 3; ++c)
                    line[4 * x + c] = uchar(sum[c] / count); // alpha stays 0
                next[size_t(y) * w + x] = 1;
                open = true;
            }
        }
        coloured.swap(next);
    }
}
// A texture of prepared RGBA pixels (rows top down), clamped; mipmapped
// unless it is a glyph page.
vtkSmartPointer<vtkTexture> MakeTexture(const QImage& rgba, bool mipmaps)
{
    const int w = rgba.width(), h = rgba.height();
    vtkNew<vtkImageData> data;
    data->SetDimensions(w, h, 1);
    data->AllocateScalars(VTK_UNSIGNED_CHAR, 4);
    auto* out = static_cast<unsigned char*>(data->GetScalarPointer());
    // VTK's rows run bottom up.
    for (int y = 0; y < h; ++y) {
        const uchar* line = rgba.constScanLine(h - 1 - y);
        std::copy(line, line + 4 * w, out + size_t(y) * size_t(4 * w));
    }
    auto texture = vtkSmartPointer<vtkTexture>::New();
    texture->SetInputData(data);
    // A symbol is drawn at a fixed size in pixels, mostly smaller than its
    // enlarged picture: mipmaps with trilinear filtering keep it from
    // shimmering or breaking up at any zoom, and clamped edges keep the
    // opposite border from bleeding in. Glyphs are laid out at a texel a
    // pixel or larger, where mipmaps change nothing but cost a software
    // renderer most of the time of a page of labels.
    texture->InterpolateOn();
    texture->SetMipmap(mipmaps);
    texture->RepeatOff();
    texture->EdgeClampOn();
    return texture;
}

// Small pictures are enlarged by whole pixels, so that a symbol drawn
// larger than its picture keeps its edges instead of smearing them. By
// hand: QImage's scaling goes through premultiplied alpha and would drop the
// colours behind the transparency again.
QImage EnlargeSmall(const QImage& rgba)
{
    int factor = 1;
    while (std::max(rgba.width(), rgba.height()) * factor < 64)
        factor *= 2;
    if (factor == 1)
        return rgba;
    QImage large(rgba.width() * factor, rgba.height() * factor, QImage::Format_RGBA8888);
    for (int y = 0; y < large.height(); ++y) {
        const quint32* from = reinterpret_cast<const quint32*>(rgba.constScanLine(y / factor));
        auto* to = reinterpret_cast<quint32*>(large.scanLine(y));
        for (int x = 0; x < large.width(); ++x)
            to[x] = from[x / factor];
    }
    return large;
}

// Textures are kept per picture: the legend pictures and markers live as
// long as the project's lists, and a rebuild after every camera pause must
// not convert them again.
template <typename Make>
vtkTexture* CachedTexture(const QImage& image, qint64 variant, Make make, bool mipmaps = true)
{
    static QHash<QPair<qint64, qint64>, vtkSmartPointer<vtkTexture>> cache;
    if (image.isNull())
        return nullptr;
    const QPair<qint64, qint64> key(image.cacheKey(), variant);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return found.value();
    if (cache.size() > 512)
        cache.clear();
    vtkSmartPointer<vtkTexture> texture = MakeTexture(make(), mipmaps);
    cache.insert(key, texture);
    return texture;
}

} // namespace

VSiteVisual::VSiteVisual(ZObjectData* data) : VObject(data) {}

VSiteVisual::~VSiteVisual() = default;

double VSiteVisual::WorldUnitsPerPixel(double z)
{
    XCanvas3D* canvas = XMapState::Get()->canvas;
    return canvas ? canvas->WorldUnitsPerPixel(z) : 1.0;
}

vtkRenderer* VSiteVisual::MainRenderer()
{
    return XMapState::Get()->renderer;
}

void VSiteVisual::RenderCanvas(vtkRenderer* renderer)
{
    if (renderer)
        renderer->ResetCameraClippingRange();
    if (vtkRenderWindow* window = XMapState::Get()->renderWindow)
        window->Render();
}

void VSiteVisual::EmptyFromRenderer(vtkPropCollection* collection, vtkRenderer* renderer)
{
    if (!collection)
        return;
    if (renderer) {
        collection->InitTraversal();
        while (vtkProp* prop = collection->GetNextProp())
            renderer->RemoveViewProp(prop);
    }
    collection->RemoveAllItems();
}

void VSiteVisual::AddAllToRenderer(vtkPropCollection* collection, vtkRenderer* renderer)
{
    if (!collection || !renderer)
        return;
    collection->InitTraversal();
    while (vtkProp* prop = collection->GetNextProp())
        renderer->AddViewProp(prop);
}

void VSiteVisual::TakeViewExtent()
{
    GetViewExtent(m_extent[0], m_extent[1], m_extent[2], m_extent[3]);
}

// --- Class actors ------------------------------------------------------

vtkProp* VSiteVisual::AddClassSquares(int classId, const QStringList& ids, const QVector<double>& centresXY,
                                      double z, double h, vtkTexture* texture, const double* colour,
                                      double opacityPercent, bool wireframe)
{
    const int n = std::min(ids.size(), centresXY.size() / 2);
    if (n <= 0)
        return nullptr;
    // Filled straight into the arrays: the squares of a large class are the
    // bulk of a refresh.
    vtkNew<vtkPoints> points;
    points->SetDataTypeToDouble();
    points->SetNumberOfPoints(4 * vtkIdType(n));
    vtkNew<vtkDoubleArray> tcoords;
    tcoords->SetNumberOfComponents(2);
    tcoords->SetName("TextureCoordinates");
    tcoords->SetNumberOfTuples(4 * vtkIdType(n));
    double* p = static_cast<double*>(points->GetVoidPointer(0));
    double* t = tcoords->GetPointer(0);
    static const double kCorners[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    for (int i = 0; i < n; ++i) {
        const double x = centresXY[2 * i], y = centresXY[2 * i + 1];
        const double corners[12] = {x - h, y + h, z, x + h, y + h, z, x + h, y - h, z, x - h, y - h, z};
        std::copy(corners, corners + 12, p + 12 * size_t(i));
        std::copy(kCorners, kCorners + 8, t + 8 * size_t(i));
    }
    vtkNew<vtkPolyData> polyData;
    polyData->SetPoints(points);
    polyData->GetPointData()->SetTCoords(tcoords);
    polyData->SetPolys(NewQuadCells(4 * vtkIdType(n)));

    const double white[3] = {1, 1, 1};
    const double* c = colour ? colour : white;
    const int before = m_collections[0]->GetNumberOfItems();
    AddGreyScaleActor(polyData, m_collections[0], opacityPercent, 0, c[0], c[1], c[2], 1, 1, 1, texture, true,
                      wireframe, false);
    if (m_collections[0]->GetNumberOfItems() <= before)
        return nullptr;
    vtkProp* actor = vtkProp::SafeDownCast(m_collections[0]->GetItemAsObject(before));
    m_classActors.insert(classId, actor);
    m_cellSites.insert(actor, n == ids.size() ? ids : QStringList(ids.mid(0, n)));
    return actor;
}

void VSiteVisual::ClearClassActors()
{
    m_classActors.clear();
    m_cellSites.clear();
}

void VSiteVisual::ClearSymbols()
{
    for (auto& collection : m_collections)
        collection->RemoveAllItems();
    ClearClassActors();
}

QString VSiteVisual::SiteOfCell(vtkProp* prop, int cellId) const
{
    const auto found = m_cellSites.constFind(prop);
    if (found == m_cellSites.constEnd() || cellId < 0 || cellId >= found->size())
        return QString();
    return found->at(cellId);
}

int VSiteVisual::ClassOfActor(vtkProp* prop) const
{
    if (!prop)
        return 0;
    for (auto it = m_classActors.cbegin(); it != m_classActors.cend(); ++it)
        if (it.value() == prop)
            return it.key();
    return 0;
}

// --- The spread -----------------------------------------------------------

void VSiteVisual::ResetPlaces(QVector<SitePlace>& sites)
{
    for (SitePlace& site : sites) {
        if (site.x)
            *site.x = site.trueX;
        if (site.y)
            *site.y = site.trueY;
    }
}

QVector<int> VSiteVisual::SpreadAround(QVector<SitePlace>& sites, int picked, const SpreadRule& rule)
{
    QVector<int> members;
    if (picked < 0 || picked >= sites.size() || !(rule.gatherRadius > 0))
        return members;

    // The gathering stays near the pick: the shown sites in a box around it
    // are the candidates, looked at in list order, so the first joiner of a
    // scan is the lowest index within reach. Should a centre come so near
    // the box's border that a site outside might reach it, the box grows and
    // the gathering starts over; a collection's size costs one pass of
    // comparisons, without building anything over it.
    const double px = *sites[picked].x, py = *sites[picked].y;
    const double reach = rule.gatherRadius * rule.gatherRadius;
    double half = 8 * rule.gatherRadius;
    std::vector<int> candidates;
    std::vector<char> joined;
    for (;;) {
        candidates.clear();
        for (int i = 0; i < sites.size(); ++i) {
            const SitePlace& site = sites[i];
            if (site.shown && site.x && site.y && std::fabs(*site.x - px) <= half && std::fabs(*site.y - py) <= half)
                candidates.push_back(i);
        }
        joined.assign(candidates.size(), 0);
        members.clear();
        double cx = px, cy = py;
        double sumX = 0, sumY = 0;
        bool inside = true;
        for (;;) {
            if (std::fabs(cx - px) + rule.gatherRadius > half || std::fabs(cy - py) + rule.gatherRadius > half) {
                inside = false;
                break;
            }
            size_t next = candidates.size();
            for (size_t c = 0; c < candidates.size(); ++c) {
                if (joined[c])
                    continue;
                const SitePlace& site = sites[candidates[c]];
                const double dx = *site.x - cx, dy = *site.y - cy;
                if (dx * dx + dy * dy <= reach) {
                    next = c;
                    break;
                }
            }
            if (next == candidates.size())
                break;
            joined[next] = 1;
            const int index = candidates[next];
            members.push_back(index);
            sumX += *sites[index].x;
            sumY += *sites[index].y;
            cx = sumX / double(members.size());
            cy = sumY / double(members.size());
        }
        if (inside)
            break;
        half *= 4;
    }
    double cx = 0, cy = 0;
    for (int index : qAsConst(members)) {
        cx += *sites[index].x;
        cy += *sites[index].y;
    }
    if (!members.isEmpty()) {
        cx /= double(members.size());
        cy /= double(members.size());
    }
    const int n = members.size();
    if (n < 2)
        return members;

    const double step = rule.fullTurn / double(n) + (n == 2 ? rule.pairExtraStep : 0.0);
    for (int i = 0; i < n; ++i) {
        SitePlace& site = sites[members[i]];
        const double a = rule.startAngle + double(i) * step;
        const double dx = *site.x - cx, dy = *site.y - cy;
        if (std::fabs(dx) <= rule.nearRule && std::fabs(dy) <= rule.nearRule) {
            *site.x = cx + rule.placeRadius * std::sin(a);
            *site.y = cy + rule.placeRadius * std::cos(a);
        } else {
            const double d = std::sqrt(dx * dx + dy * dy);
            *site.x = cx + rule.placeRadius * dx / d;
            *site.y = cy + rule.placeRadius * dy / d;
        }
    }
    return members;
}

void VSiteVisual::AddLeaderLines(const QVector<SitePlace>& sites, const QVector<int>& members, double z,
                                 double opacityPercent, double lineWidth)
{
    if (members.size() < 2)
        return;
    vtkNew<vtkPoints> points;
    points->SetDataTypeToDouble();
    vtkNew<vtkCellArray> lines;
    for (int index : members) {
        const SitePlace& site = sites[index];
        const vtkIdType a = points->InsertNextPoint(site.trueX, site.trueY, z);
        const vtkIdType b = points->InsertNextPoint(*site.x, *site.y, z);
        const vtkIdType ids[2] = {a, b};
        lines->InsertNextCell(2, ids);
    }
    vtkNew<vtkPolyData> polyData;
    polyData->SetPoints(points);
    polyData->SetLines(lines);
    AddGreyScaleActor(polyData, m_collections[0], opacityPercent, lineWidth, 1, 1, 1, 1, 1, 1, nullptr, false,
                      false, false);
}

// --- Marks ----------------------------------------------------------------

void VSiteVisual::AddMarkSquares(const QList<ZPoint3D>& centres, double halfSide, vtkTexture* texture,
                                 const double* colour, double opacity)
{
    if (centres.isEmpty())
        return;
    AddTexturedSquares(m_collections[2], centres, halfSide, texture, colour, opacity);
}

void VSiteVisual::MarkSite(bool found, const ZPoint3D& centre, double halfSide, vtkTexture* cross,
                           const double* colour, double opacity, bool render)
{
    XMapState* map = XMapState::Get();
    if (!map->canvas)
        return;
    vtkPropCollection* marker = map->canvas->GetMarkerProps();
    EmptyFromRenderer(marker, map->renderer);
    if (!found)
        return;
    AddTexturedSquare(marker, centre, halfSide, cross, colour, opacity);
    AddAllToRenderer(marker, map->renderer);
    if (render)
        RenderCanvas(map->renderer);
}

void VSiteVisual::ClearSiteLabel()
{
    XMapState* map = XMapState::Get();
    if (map->canvas)
        EmptyFromRenderer(map->canvas->GetLabelProps(), map->renderer);
}

bool VSiteVisual::LabelSite(const QString& text, const ZPoint3D& at, double scale, const XBitmapFont& font,
                            vtkTexture* fontTexture, const double* colour, double opacity, bool render)
{
    XMapState* map = XMapState::Get();
    if (!map->canvas)
        return false;
    vtkPropCollection* labels = map->canvas->GetLabelProps();
    EmptyFromRenderer(labels, map->renderer);
    const bool shown = !text.isEmpty();
    if (shown) {
        AddTextLabel(labels, text, at, scale, font, fontTexture, colour, opacity);
        AddAllToRenderer(labels, map->renderer);
    }
    if (render)
        RenderCanvas(map->renderer);
    else if (map->renderer)
        map->renderer->ResetCameraClippingRange();
    return shown;
}

void VSiteVisual::ReAddSymbols()
{
    vtkRenderer* renderer = MainRenderer();
    RemoveCollectionFromRenderer(m_collections[0], renderer, false);
    AddCollectionToRenderer(m_collections[0], renderer, false);
    RenderCanvas(renderer);
}

void VSiteVisual::RemovePickHighlight(bool render)
{
    XMapState* map = XMapState::Get();
    if (map->canvas)
        EmptyFromRenderer(map->canvas->GetMarkerProps(), map->renderer);
    if (map->pickedOwner && !map->pickedFeatureID.isEmpty())
        map->pickedOwner->MarkFeature(map->pickedFeatureID, render);
    else if (render)
        RenderCanvas(map->renderer);
}

// --- Textures ---------------------------------------------------------------

QImage VSiteVisual::TextureImage(const QImage& image)
{
    if (image.isNull())
        return QImage();
    // Straight (not premultiplied) alpha, as the texture takes it.
    QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    if (!image.hasAlphaChannel()) {
        const QImage opaque = rgba;
        KeyOutBorderBackground(rgba);
        // A picture of one colour only is all symbol.
        bool drawn = false;
        for (int y = 0; y < rgba.height() && !drawn; ++y)
            for (int x = 0; x < rgba.width() && !drawn; ++x)
                drawn = rgba.constScanLine(y)[4 * x + 3] != 0;
        if (!drawn)
            rgba = opaque;
    }
    BleedIntoTransparent(rgba);
    return EnlargeSmall(rgba);
}

QImage VSiteVisual::KeyedTextureImage(const QImage& image, const QColor& key, int tolerance)
{
    if (image.isNull())
        return QImage();
    QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    const int r = key.red(), g = key.green(), b = key.blue();
    for (int y = 0; y < rgba.height(); ++y) {
        uchar* line = rgba.scanLine(y);
        for (int x = 0; x < rgba.width(); ++x) {
            uchar* pixel = line + 4 * x;
            if (std::abs(pixel[0] - r) <= tolerance && std::abs(pixel[1] - g) <= tolerance &&
                std::abs(pixel[2] - b) <= tolerance)
                pixel[3] = 0;
        }
    }
    BleedIntoTransparent(rgba);
    return EnlargeSmall(rgba);
}

vtkTexture* VSiteVisual::Texture(const QImage& image)
{
    return CachedTexture(image, -1, [&image] { return TextureImage(image); });
}

vtkTexture* VSiteVisual::FontTexture(const QImage& glyphPage)
{
    // Its own entry: the same picture as a symbol would be mipmapped.
    return CachedTexture(glyphPage, -2, [&glyphPage] { return TextureImage(glyphPage); }, false);
}

vtkTexture* VSiteVisual::KeyedTexture(const QImage& image, const QColor& key, int tolerance)
{
    const qint64 variant = (qint64(key.rgb() & 0xffffff) << 16) | qint64(tolerance & 0xffff);
    return CachedTexture(image, variant, [&] { return KeyedTextureImage(image, key, tolerance); });
}
