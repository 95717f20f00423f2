#include "layers/wells/vstation.h"

#include "layers/wells/xstationitem.h"
#include "layers/wells/xstationpropertytable.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "map/xbitmapfont.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "map/zpoint3d.h"
#include "service/dbgwlbytimeperioddata.h"
#include "tree/xtreestate.h"

#include <QHash>
#include <QImage>

#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkIdTypeArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>
#include <vtkRenderWindow.h>
#include <vtkTexture.h>
#include <vtkUnsignedCharArray.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

const double kWhite[3] = {1.0, 1.0, 1.0};
const double kYellow[3] = {1.0, 1.0, 0.0};
const double kPhotoBlue[3] = {0.25, 0.25, 1.0};
const double kGreen[3] = {0.0, 1.0, 0.0};

// The spread's start angle is 3.1415 / 6, as the collection has always
// drawn it.
const double kSpreadStartAngle = 0.5235833333333334;
const double kTwoPi = 6.2831853;
const double kPairExtraStep = 0.523598775;

double LabelSizeFactor(int labelSize)
{
    switch (labelSize) {
    case 0:
        return 1.0;
    case 2:
        return 1.5;
    case 3:
        return 1.75;
    default:
        return 1.25;
    }
}

vtkRenderer* MainRenderer()
{
    return XMapState::Get()->renderer;
}

void RenderCanvas(vtkRenderer* renderer)
{
    if (renderer)
        renderer->ResetCameraClippingRange();
    if (vtkRenderWindow* window = XMapState::Get()->renderWindow)
        window->Render();
}

void EmptyFromRenderer(vtkPropCollection* collection, vtkRenderer* renderer)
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

void AddAllToRenderer(vtkPropCollection* collection, vtkRenderer* renderer)
{
    if (!collection || !renderer)
        return;
    collection->InitTraversal();
    while (vtkProp* prop = collection->GetNextProp())
        renderer->AddViewProp(prop);
}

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
} // namespace

void VStation::RemovePickHighlight(bool render)
{
    XMapState* map = XMapState::Get();
    if (map->canvas)
        EmptyFromRenderer(map->canvas->GetMarkerProps(), map->renderer);
    if (map->pickedOwner && !map->pickedFeatureID.isEmpty())
        map->pickedOwner->MarkFeature(map->pickedFeatureID, render);
    else if (render)
        RenderCanvas(map->renderer);
}

QImage VStation::TextureImage(const QImage& image)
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
    // Small pictures are enlarged by whole pixels, so that a symbol drawn
    // larger than its picture keeps its edges instead of smearing them.
    int factor = 1;
    while (std::max(rgba.width(), rgba.height()) * factor < 64)
        factor *= 2;
    if (factor == 1)
        return rgba;
    // By hand: QImage's scaling goes through premultiplied alpha and would
    // drop the colours behind the transparency again.
    QImage large(rgba.width() * factor, rgba.height() * factor, QImage::Format_RGBA8888);
    for (int y = 0; y < large.height(); ++y) {
        const quint32* from = reinterpret_cast<const quint32*>(rgba.constScanLine(y / factor));
        auto* to = reinterpret_cast<quint32*>(large.scanLine(y));
        for (int x = 0; x < large.width(); ++x)
            to[x] = from[x / factor];
    }
    return large;
}

vtkTexture* VStation::Texture(const QImage& image)
{
    // Textures are kept per picture: the legend pictures and markers live as
    // long as the project's lists, and a rebuild after every camera pause
    // must not convert them again.
    static QHash<qint64, vtkSmartPointer<vtkTexture>> cache;
    if (image.isNull())
        return nullptr;
    const qint64 key = image.cacheKey();
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return found.value();
    if (cache.size() > 512)
        cache.clear();

    const QImage rgba = TextureImage(image);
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
    // opposite border from bleeding in.
    texture->InterpolateOn();
    texture->MipmapOn();
    texture->RepeatOff();
    texture->EdgeClampOn();
    cache.insert(key, texture);
    return texture;
}

VStation::VStation(XStationItem* item, ZStationData* data)
    : VObject(data), m_item(item), m_stationData(data)
{
    SetOwnerItem(item);
}

VStation::~VStation() = default;

double VStation::Depth() const
{
    return -20.0 * (m_stationData ? m_stationData->drawOrder : 500);
}

double VStation::WorldUnitsPerPixel(double z)
{
    XCanvas3D* canvas = XMapState::Get()->canvas;
    return canvas ? canvas->WorldUnitsPerPixel(z) : 1.0;
}

double VStation::ScaleByLabelSize(double length) const
{
    return length * LabelSizeFactor(m_stationData ? m_stationData->labelSize : 1);
}

double VStation::LabelScale(double unitsPerPixel) const
{
    return std::max(0.1, ScaleByLabelSize(unitsPerPixel));
}

double VStation::SelectedShift(const WellData& well, double labelScale) const
{
    return well.IsSelected ? (m_stationData->wellSymbolSize + 1) * labelScale : 0.0;
}

QString VStation::GetWellLabel(const WellData& well) const
{
    return m_stationData ? m_stationData->GetWellLabel(well) : QString();
}

bool VStation::Build()
{
    return Refresh(false);
}

bool VStation::Create(bool render, int)
{
    return Refresh(render);
}

vtkProp* VStation::GroupActor(int code) const
{
    return code >= 0 && code < kGroupCount ? m_groupActors[code] : nullptr;
}

bool VStation::InExtent(const WellData& well) const
{
    return well.MapX >= m_extent[0] && well.MapX <= m_extent[1] && well.MapY >= m_extent[2] &&
           well.MapY <= m_extent[3];
}

bool VStation::Refresh(bool render)
{
    for (auto& collection : m_collections)
        collection->RemoveAllItems();
    std::fill(std::begin(m_groupActors), std::end(m_groupActors), nullptr);
    m_cellWells.clear();
    if (!m_stationData)
        return true;

    const double z = Depth();
    const double unitsPerPixel = WorldUnitsPerPixel(z);
    if (unitsPerPixel > kNothingAbove) {
        XTreeState::Current().ClearPickedFeatureOf(this, render);
        return true;
    }
    m_unitsPerPixel = std::max(0.1, unitsPerPixel);
    GetViewExtent(m_extent[0], m_extent[1], m_extent[2], m_extent[3]);
    PlaceWells(m_unitsPerPixel);

    SortIntoGroups();
    if (const XWellsState::LookupList* list = XWellsState::Current().Lookup(m_stationData->legendField))
        for (const QString& code : list->codes)
            BuildGroup(code.toInt());
    m_sorted = false;
    m_groupWells.clear();

    if (unitsPerPixel <= kMarkersUpTo) {
        DrawSelectionMarkers();
        DrawPeriodLevelMarkers();
        if (m_stationData->showIndicators) {
            DrawDocumentIndicators();
            DrawPhotoIndicators();
            DrawLithologyIndicators();
        }
    }
    RemovePickHighlight(render);
    return true;
}

void VStation::PlaceWells(double u)
{
    for (WellData& well : m_stationData->wellDataMap) {
        well.MapX = well.PickX;
        well.MapY = well.PickY;
    }
    if (XMapState::Get()->pickedOwner == this && u < kSpreadBelow)
        SpreadAroundPick(u);
}

void VStation::SpreadAroundPick(double u)
{
    QMap<QString, WellData>& wells = m_stationData->wellDataMap;
    const auto picked = wells.find(XMapState::Get()->pickedFeatureID);
    if (picked == wells.end())
        return;

    // The cluster grows from the picked well; its centre follows the mean of
    // its wells, and every join looks at all wells again.
    std::vector<WellData*> all;
    all.reserve(size_t(wells.size()));
    for (WellData& well : wells)
        all.push_back(&well);
    std::vector<bool> placed(all.size(), false);
    std::vector<WellData*> cluster;
    double cx = picked->MapX, cy = picked->MapY;
    double sumX = 0, sumY = 0;
    const double reach = (16 * u) * (16 * u);
    bool joined = true;
    while (joined) {
        joined = false;
        for (size_t i = 0; i < all.size(); ++i) {
            WellData* well = all[i];
            if (!well->IsShown || placed[i])
                continue;
            const double dx = well->MapX - cx, dy = well->MapY - cy;
            if (dx * dx + dy * dy > reach)
                continue;
            placed[i] = true;
            cluster.push_back(well);
            sumX += well->MapX;
            sumY += well->MapY;
            cx = sumX / double(cluster.size());
            cy = sumY / double(cluster.size());
            joined = true;
            break;
        }
    }
    const size_t n = cluster.size();
    if (n < 2)
        return;

    const double radius = 32 * u;
    const double step = kTwoPi / double(n) + (n == 2 ? kPairExtraStep : 0.0);
    for (size_t i = 0; i < n; ++i) {
        WellData* well = cluster[i];
        const double a = kSpreadStartAngle + double(i) * step;
        const double dx = well->MapX - cx, dy = well->MapY - cy;
        if (std::fabs(dx) <= 20 && std::fabs(dy) <= 20) {
            well->MapX = cx + radius * std::sin(a);
            well->MapY = cy + radius * std::cos(a);
        } else {
            const double d = std::sqrt(dx * dx + dy * dy);
            well->MapX = cx + radius * dx / d;
            well->MapY = cy + radius * dy / d;
        }
    }

    // One leader line per spread well, from where it is to where it is drawn.
    const double z = Depth();
    vtkNew<vtkPoints> points;
    points->SetDataTypeToDouble();
    vtkNew<vtkCellArray> lines;
    for (WellData* well : cluster) {
        const vtkIdType a = points->InsertNextPoint(well->PickX, well->PickY, z);
        const vtkIdType b = points->InsertNextPoint(well->MapX, well->MapY, z);
        const vtkIdType ids[2] = {a, b};
        lines->InsertNextCell(2, ids);
    }
    vtkNew<vtkPolyData> polyData;
    polyData->SetPoints(points);
    polyData->SetLines(lines);
    AddGreyScaleActor(polyData, m_collections[0], m_stationData->opacity, 2, 1, 1, 1, 1, 1, 1, nullptr, false,
                      false, false);
}

void VStation::SortIntoGroups()
{
    m_groupWells.clear();
    const QMap<QString, WellData>& wells = m_stationData->wellDataMap;
    for (auto it = wells.cbegin(); it != wells.cend(); ++it)
        if (it->IsShown && InExtent(*it))
            m_groupWells[m_stationData->LegendCode(*it)].append(it);
    m_sorted = true;
}

void VStation::BuildGroup(int code)
{
    if (!m_stationData || !m_stationData->GroupHasWells(code))
        return;
    QString name;
    double red = 0, green = 0, blue = 0;
    int symbol = 0;
    m_stationData->GetGroupStyle(code, name, red, green, blue, symbol);
    red /= 255.0;
    green /= 255.0;
    blue /= 255.0;

    const double z = Depth();
    const double u = m_unitsPerPixel;
    const double h = m_stationData->wellSymbolSize * u;
    const double labelScale = LabelScale(WorldUnitsPerPixel(z));
    const int display = m_stationData->labelDisplay;
    const bool labels = m_stationData->labelField > 0 &&
                        (display == 2 || (display == 1 && labelScale < kZoomedInLabelScale));

    const XWellsState& state = XWellsState::Current();
    // The first stored level of each well of the current period.
    QHash<int, double> levels;
    const DBGWLByTimePeriodData* stored = labels ? state.StoredLevels() : nullptr;
    if (stored)
        for (const GWLByTimePeriodRecord& record : stored->records)
            if (!levels.contains(record.WellID))
                levels.insert(record.WellID, record.GWLElevation);

    vtkNew<vtkPoints> points;
    points->SetDataTypeToDouble();
    vtkNew<vtkDoubleArray> tcoords;
    tcoords->SetNumberOfComponents(2);
    tcoords->SetName("TextureCoordinates");
    QStringList cellWells;
    QStringList wellLabels, levelLabels;
    QList<ZPoint3D> labelPositions, levelPositions;

    // Called on its own, the group sorts the wells for itself only.
    const bool alone = !m_sorted;
    if (alone)
        SortIntoGroups();
    const QVector<WellIterator> drawn = m_groupWells.value(code);
    if (alone) {
        m_sorted = false;
        m_groupWells.clear();
    }
    points->Allocate(4 * drawn.size());
    tcoords->Allocate(8 * drawn.size());
    for (const WellIterator& it : drawn) {
        const WellData& well = it.value();
        const double x = well.MapX, y = well.MapY;
        points->InsertNextPoint(x - h, y + h, z);
        points->InsertNextPoint(x + h, y + h, z);
        points->InsertNextPoint(x + h, y - h, z);
        points->InsertNextPoint(x - h, y - h, z);
        tcoords->InsertNextTuple2(0, 1);
        tcoords->InsertNextTuple2(1, 1);
        tcoords->InsertNextTuple2(1, 0);
        tcoords->InsertNextTuple2(0, 0);
        cellWells << it.key();
        if (!labels)
            continue;
        const double lx = x + m_stationData->wellSymbolSize * labelScale + SelectedShift(well, labelScale);
        wellLabels << GetWellLabel(well);
        labelPositions << ZPoint3D(lx, y, z);
        const auto level = levels.constFind(well.WellID);
        if (level != levels.constEnd()) {
            const double rounded = std::round(level.value() * 100.0) / 100.0;
            levelLabels << QString::number(rounded, 'g', 6);
            levelPositions << ZPoint3D(lx, y + 2 * (m_stationData->wellSymbolSize + 1) * labelScale, z);
        }
    }
    if (cellWells.isEmpty())
        return;

    // Cells of four corners each, counting up through the points.
    vtkSmartPointer<vtkCellArray> polys = NewQuadCells(4 * vtkIdType(cellWells.size()));
    vtkNew<vtkPolyData> polyData;
    polyData->SetPoints(points);
    polyData->GetPointData()->SetTCoords(tcoords);
    polyData->SetPolys(polys);

    vtkTexture* texture = Texture(m_stationData->GetGroupSymbolImage(code));
    const int before = m_collections[0]->GetNumberOfItems();
    AddGreyScaleActor(polyData, m_collections[0], m_stationData->opacity, 0, red, green, blue, 1, 1, 1, texture,
                      true, m_stationData->wireframe, false);
    if (m_collections[0]->GetNumberOfItems() > before) {
        vtkProp* actor = vtkProp::SafeDownCast(m_collections[0]->GetItemAsObject(before));
        if (code >= 0 && code < kGroupCount)
            m_groupActors[code] = actor;
        m_cellWells.insert(actor, cellWells);
    }

    if (labels) {
        AddLabels(wellLabels, labelPositions, labelScale, kWhite);
        AddLabels(levelLabels, levelPositions, labelScale, kYellow);
    }
}

void VStation::AddLabels(const QStringList& labels, const QList<ZPoint3D>& positions, double scale,
                         const double* color)
{
    const XWellsState& state = XWellsState::Current();
    if (!state.labelFont || labels.isEmpty())
        return;
    AddTextLabels(m_collections[3], labels, positions, scale, *state.labelFont, Texture(state.labelFontImage), color,
                  m_stationData->opacity / 100.0);
}

int VStation::GroupOfActor(vtkProp* prop) const
{
    if (!m_stationData || !prop)
        return 0;
    if (const XWellsState::LookupList* list = XWellsState::Current().Lookup(m_stationData->legendField))
        for (const QString& text : list->codes) {
            const int code = text.toInt();
            if (GroupActor(code) == prop)
                return code;
        }
    return 0;
}

QString VStation::GetFeatureId(vtkProp* prop, int cellId)
{
    // The wells of the actor's cells as they were when it was built: the
    // camera may have moved since, and a count over today's view would name
    // another well.
    const auto found = m_cellWells.constFind(prop);
    if (found == m_cellWells.constEnd() || cellId < 0 || cellId >= found->size())
        return QString();
    return found->at(cellId);
}

void VStation::ReAddToRenderer()
{
    vtkRenderer* renderer = MainRenderer();
    RemoveCollectionFromRenderer(m_collections[0], renderer, false);
    AddCollectionToRenderer(m_collections[0], renderer, false);
    RenderCanvas(renderer);
}

template <typename Condition>
void VStation::DrawMarkers(Condition condition, int image, const double* color)
{
    QList<ZPoint3D> centres;
    const double z = Depth();
    for (const WellData& well : qAsConst(m_stationData->wellDataMap))
        if (well.IsShown && InExtent(well) && condition(well))
            centres << ZPoint3D(well.MapX, well.MapY, z);
    if (centres.isEmpty())
        return;
    const double m = 2 * (m_stationData->wellSymbolSize + 1) * m_unitsPerPixel;
    AddTexturedSquares(m_collections[2], centres, m, Texture(XWellsState::Current().markerImages[image]), color,
                       m_stationData->opacity / 100.0);
}

void VStation::DrawSelectionMarkers()
{
    if (!m_stationData)
        return;
    DrawMarkers([](const WellData& well) { return well.IsSelected; }, XWellsState::SelectionSquare, kWhite);
}

void VStation::DrawPeriodLevelMarkers()
{
    if (!m_stationData)
        return;
    const DBGWLByTimePeriodData* stored = XWellsState::Current().StoredLevels();
    if (!stored || stored->records.empty())
        return;
    QList<ZPoint3D> centres;
    const double z = Depth();
    for (const GWLByTimePeriodRecord& record : stored->records) {
        const auto it = m_stationData->wellDataMap.constFind(QString::number(record.WellID));
        if (it == m_stationData->wellDataMap.constEnd() || !it->IsShown || !InExtent(*it))
            continue;
        centres << ZPoint3D(it->MapX, it->MapY, z);
    }
    if (centres.isEmpty())
        return;
    const double m = 2 * (m_stationData->wellSymbolSize + 1) * m_unitsPerPixel;
    AddTexturedSquares(m_collections[2], centres, m,
                       Texture(XWellsState::Current().markerImages[XWellsState::SelectionX]), kYellow,
                       m_stationData->opacity / 100.0);
}

// Photos and documents come with the well record: FurtherInteger1 counts
// the photos, FurtherInteger2 the documents (photos included).
void VStation::DrawDocumentIndicators()
{
    if (!m_stationData)
        return;
    DrawMarkers([](const WellData& well) { return well.FurtherInteger2 - well.FurtherInteger1 > 0; },
                XWellsState::SelectionDoc, kYellow);
}

void VStation::DrawPhotoIndicators()
{
    if (!m_stationData)
        return;
    DrawMarkers([](const WellData& well) { return well.FurtherInteger1 > 0; }, XWellsState::SelectionPic,
                kPhotoBlue);
}

void VStation::DrawLithologyIndicators()
{
    if (!m_stationData)
        return;
    DrawMarkers([](const WellData& well) { return well.LithologyIntervalCount > 0; },
                XWellsState::LithologyIndicator, kGreen);
}

void VStation::RefreshMarkers(bool render)
{
    if (!m_stationData)
        return;
    vtkRenderer* renderer = MainRenderer();
    RemoveCollectionFromRenderer(m_collections[2], renderer, false);
    m_collections[2]->RemoveAllItems();
    m_unitsPerPixel = std::max(0.1, WorldUnitsPerPixel(Depth()));
    GetViewExtent(m_extent[0], m_extent[1], m_extent[2], m_extent[3]);
    DrawSelectionMarkers();
    DrawDocumentIndicators();
    DrawPhotoIndicators();
    DrawLithologyIndicators();
    DrawPeriodLevelMarkers();
    AddCollectionToRenderer(m_collections[2], renderer, render);
}

void VStation::ShowFeatureProperties(QString id)
{
    if (!m_item)
        return;
    if (auto* pane = qobject_cast<XStationPropertyTable*>(m_item->PropertyPane()))
        pane->ShowFeature(id.isEmpty() ? QString() : id);
}

void VStation::HighlightFeature(QString id, bool render)
{
    XMapState* map = XMapState::Get();
    if (!map->canvas || !m_stationData)
        return;
    vtkPropCollection* highlight = map->canvas->GetMarkerProps();
    EmptyFromRenderer(highlight, map->renderer);
    const auto it = m_stationData->wellDataMap.constFind(id);
    if (it == m_stationData->wellDataMap.constEnd())
        return;
    const double z = Depth();
    const double m = 2 * (m_stationData->wellSymbolSize + 1) * std::max(0.1, WorldUnitsPerPixel(z));
    AddTexturedSquare(highlight, ZPoint3D(it->MapX, it->MapY, z), m,
                      Texture(XWellsState::Current().markerImages[XWellsState::SelectionCross]), kWhite, 0.95);
    AddAllToRenderer(highlight, map->renderer);
    if (render)
        RenderCanvas(map->renderer);
}

bool VStation::ShowFeatureLabel(QString id)
{
    XMapState* map = XMapState::Get();
    if (!map->canvas || !m_stationData)
        return false;
    vtkPropCollection* labels = map->canvas->GetLabelProps();
    EmptyFromRenderer(labels, map->renderer);
    if (m_stationData->labelDisplay == 3)
        return false;
    const auto it = m_stationData->wellDataMap.constFind(id);
    if (it == m_stationData->wellDataMap.constEnd()) {
        RenderCanvas(map->renderer);
        return false;
    }
    const double z = Depth();
    const double labelScale = LabelScale(WorldUnitsPerPixel(z));
    const QString text = GetWellLabel(*it);
    const XWellsState& state = XWellsState::Current();
    const bool shown = !text.isEmpty() && state.labelFont;
    if (shown) {
        const ZPoint3D at(it->MapX + (m_stationData->wellSymbolSize + 1) * labelScale + SelectedShift(*it, labelScale),
                          it->MapY + 10 * labelScale, z);
        AddTextLabel(labels, text, at, labelScale, *state.labelFont, Texture(state.labelFontImage), kYellow,
                     m_stationData->opacity / 100.0);
        AddAllToRenderer(labels, map->renderer);
    }
    RenderCanvas(map->renderer);
    return shown;
}
