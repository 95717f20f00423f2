#include "layers/shapefiles/vdm.h"

#include "layers/shapefiles/xdatamapsstate.h"
#include "layers/shapefiles/zdm.h"
#include "layers/shapefiles/zshapedata.h"
#include "map/vlogo.h"
#include "map/xbitmapfont.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"

#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTexture.h>

#include <algorithm>
#include <cmath>

namespace {
const double kWhite[3] = {1.0, 1.0, 1.0};

// The pick marker: the state's picture, else the program's own.
QImage PickMarker()
{
    const QImage image = XDataMapsState::Current().PickMarkerImage();
    return image.isNull() ? QImage(QStringLiteral(":/images/SelectionCross.png")) : image;
}
} // namespace

double VDM::Sizes::HalfSide(double value) const
{
    return std::sqrt(std::max(0.0, (value - lo) * s + a));
}

VDM::VDM(XMapItem* item, ZDM* data) : VSiteVisual(data), m_map(data)
{
    SetOwnerItem(item);
    CreateSymbolTextures(m_textures);
}

VDM::~VDM() = default;

void VDM::CreateSymbolTextures(vtkSmartPointer<vtkTexture> (&textures)[kSymbolCount])
{
    for (int i = 0; i < kSymbolCount; ++i) {
        vtkNew<vtkImageData> image;
        XUtility::ImageToVtkImageData(ZShapeData::GetSymbolImage(i), image, false);
        textures[i] = vtkSmartPointer<vtkTexture>::New();
        textures[i]->SetInputData(image);
        textures[i]->InterpolateOn();
    }
}

vtkTexture* VDM::SymbolTexture(int index) const
{
    return index >= 0 && index < kSymbolCount ? m_textures[index].GetPointer() : nullptr;
}

double VDM::Depth() const
{
    return -20.0 * (m_map ? m_map->layer : 1000);
}

double VDM::FrontDepth() const
{
    return -20.0 * ((m_map ? m_map->layer : 1000) - 50);
}

void VDM::GetViewExtent(double& xmin, double& xmax, double& ymin, double& ymax)
{
    XMapState::Get()->GetViewBounds(xmin, ymin, xmax, ymax, true);
}

VDM::Sizes VDM::SizesAt(double u) const
{
    Sizes sizes;
    if (!m_map)
        return sizes;
    const ClassificationParameters& p = m_map->ActiveClassification();
    const double smallest = p.SymbolSizes[std::clamp(p.MinSymbolSize, 0, 9)];
    const double largest = p.SymbolSizes[std::clamp(p.MaxSymbolSize, 0, 9)];
    sizes.a = (smallest * u) * (smallest * u);
    sizes.b = (largest * u) * (largest * u);
    sizes.m = u;
    if (sizes.a < 2) {
        sizes.a = 2;
        sizes.m = 2 / smallest;
    }
    if (sizes.b < 2) {
        sizes.b = 2;
        sizes.m = 2 / largest;
    }
    p.GetClassRange(sizes.lo, sizes.hi);
    sizes.s = sizes.hi > sizes.lo ? (sizes.b - sizes.a) / (sizes.hi - sizes.lo) : 0;
    return sizes;
}

bool VDM::Refresh(bool render)
{
    ClearSymbols();
    m_drawn.clear();
    m_halfSides.clear();
    m_labelTexts.clear();
    m_labelPlaces.clear();
    if (!m_map)
        return true;
    XUtility::DrawOrClearPick(this, render, WorldUnitsPerPixel(Depth()) < kDrawingLimit, [this, render] {
        m_lookupTable = BuildLookupTable();
        BuildSymbols();
        XMapState* map = XMapState::Get();
        if (map->canvas && map->canvas->GetLogo())
            map->canvas->GetLogo()->UpdateDateCaption(render);
    });
    return true;
}

vtkSmartPointer<vtkLookupTable> VDM::BuildLookupTable() const
{
    auto table = vtkSmartPointer<vtkLookupTable>::New();
    if (!m_map)
        return table;
    const QMultiMap<double, QColor>& classes = m_map->ActiveClassification().Classes;
    table->SetNumberOfTableValues(std::max(1, int(classes.size())));
    int k = 0;
    for (auto it = classes.cbegin(); it != classes.cend(); ++it, ++k)
        table->SetTableValue(k, it.value().redF(), it.value().greenF(), it.value().blueF(), 1.0);
    table->SetTableRange(0, std::max(0, int(classes.size()) - 1));
    table->Build();
    return table;
}

void VDM::BuildSymbols()
{
    const ClassificationParameters& p = m_map->ActiveClassification();
    if (p.Classes.size() < 2)
        return;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    GetViewExtent(xmin, xmax, ymin, ymax);
    const double z = Depth();
    const Sizes sizes = SizesAt(WorldUnitsPerPixel(z));
    const bool labels = m_map->labelContent > 0
                        && (m_map->labelMode == 2 || (m_map->labelMode == 1 && sizes.m < kZoomedInLabels));

    // The arrays the poly data keeps, written in place: four corners a site.
    QList<DataMappingRecord>& records = m_map->records;
    const int n = int(records.size());
    vtkNew<vtkDoubleArray> xyz;
    xyz->SetNumberOfComponents(3);
    xyz->SetNumberOfTuples(4 * vtkIdType(n));
    vtkNew<vtkFloatArray> scalars;
    scalars->SetNumberOfValues(4 * vtkIdType(n));
    vtkNew<vtkFloatArray> tcoords;
    tcoords->SetNumberOfComponents(2);
    tcoords->SetName("TextureCoordinates");
    tcoords->SetNumberOfTuples(4 * vtkIdType(n));
    double* pxyz = xyz->GetPointer(0);
    float* pscalar = scalars->GetPointer(0);
    float* ptc = tcoords->GetPointer(0);
    static const float kCorners[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    m_drawn.reserve(n);
    m_halfSides.reserve(n);
    if (labels) {
        m_labelTexts.reserve(n);
        m_labelPlaces.reserve(n);
    }
    for (int i = 0; i < n; ++i) {
        DataMappingRecord& r = records[i];
        const double x = r.mapX, y = r.mapY;
        const double v = m_map->RecordValue(i);
        const int c = m_map->ClassIndexOf(v);
        r.outsideView = x > xmax || y > ymax || x < xmin || y < ymin;
        r.drawn = !r.outsideView && c >= 0;
        r.inVisibleClass = c >= 0;
        if (!r.drawn)
            continue;
        const double h = sizes.HalfSide(v);
        const double corners[4][2] = {{x - h, y + h}, {x + h, y + h}, {x + h, y - h}, {x - h, y - h}};
        for (const auto& corner : corners) {
            *pxyz++ = corner[0];
            *pxyz++ = corner[1];
            *pxyz++ = z;
            *pscalar++ = float(c);
        }
        std::copy(kCorners, kCorners + 8, ptc);
        ptc += 8;
        m_drawn << i;
        m_halfSides << h;
        if (labels) {
            m_labelTexts << LabelText(i);
            m_labelPlaces << ZPoint3D(x + h + sizes.m, y, z);
        }
    }
    const vtkIdType corners = 4 * vtkIdType(m_drawn.size());
    if (corners == 0)
        return;
    xyz->SetNumberOfTuples(corners);
    scalars->SetNumberOfTuples(corners);
    tcoords->SetNumberOfTuples(corners);

    const XDataMapsState& state = XDataMapsState::Current();
    if (labels && state.LabelFont())
        AddTextLabels(m_collections[3], m_labelTexts, m_labelPlaces, sizes.m, *state.LabelFont(),
                      FontTexture(state.LabelFontImage()), kWhite, m_map->opacity / 100.0);
    vtkNew<vtkPoints> points;
    points->SetData(xyz);
    vtkNew<vtkPolyData> squares;
    squares->SetPoints(points);
    squares->SetPolys(NewQuadCells(corners));
    squares->GetPointData()->SetScalars(scalars);
    squares->GetPointData()->SetTCoords(tcoords);
    const double* range = m_lookupTable->GetTableRange();
    AddScalarActor(squares, m_collections[0], m_lookupTable, m_map->opacity, 0, float(range[0]), float(range[1]), 1,
                   1, 1, m_textures[std::clamp(p.SymbolType, 0, kSymbolCount - 1)], true, false);
}

QString VDM::GetFeatureID(vtkProp* /*prop*/, int cellId)
{
    if (!m_map || cellId < 0)
        return QString();
    int n = cellId;
    for (int i = 0; i < m_map->records.size(); ++i)
        if (m_map->records.at(i).drawn && n-- == 0)
            return QString::number(i);
    return QString();
}

QString VDM::LabelText(int record) const
{
    if (!m_map || record < 0 || record >= m_map->records.size())
        return QString();
    const DataMappingRecord& r = m_map->records.at(record);
    const auto number = [](double v) { return QString::number(std::round(v * 1e6) / 1e6, 'g', 6); };
    switch (m_map->labelContent) {
    case 1: return QString::number(r.siteID).trimmed();
    case 2: return number(r.average).trimmed();
    case 3: return number(r.minimum).trimmed();
    case 4: return number(r.maximum).trimmed();
    default: return QString();
    }
}

void VDM::HighlightFeature(QString featureId, bool render)
{
    bool ok = false;
    const int i = featureId.toInt(&ok, 10);
    if (!m_map || !ok || i < 0 || i >= m_map->records.size())
        return;
    const double v = m_map->RecordValue(i);
    if (m_map->ClassIndexOf(v) < 0)
        return;
    const double z = FrontDepth();
    const double u = WorldUnitsPerPixel(z);
    const Sizes sizes = SizesAt(u);
    double half = 2 * sizes.HalfSide(v);
    if (half / u < 16)
        half = 16 * u;
    m_highlightHalfSide = half;
    const DataMappingRecord& r = m_map->records.at(i);
    MarkSite(true, ZPoint3D(r.mapX, r.mapY, z), half, Texture(PickMarker()), kWhite, 0.95, render);
}

bool VDM::ShowFeatureLabel(QString featureId)
{
    ClearSiteLabel();
    if (!m_map || m_map->labelMode == 3)
        return false;
    bool ok = false;
    const int i = featureId.toInt(&ok, 10);
    if (!ok || i < 0 || i >= m_map->records.size()) {
        RenderCanvas(MainRenderer());
        return false;
    }
    const double z = FrontDepth();
    const double u = WorldUnitsPerPixel(z);
    const ClassificationParameters& p = m_map->ActiveClassification();
    const double a1 = p.SymbolSizes[std::clamp(p.MinSymbolSize, 0, 9)] * u;
    const double b1 = p.SymbolSizes[std::clamp(p.MaxSymbolSize, 0, 9)] * u;
    double lo = 0, hi = 0;
    p.GetClassRange(lo, hi);
    const double s1 = hi > lo ? (b1 - a1) / (hi - lo) : 0;
    const DataMappingRecord& r = m_map->records.at(i);
    const double d = std::max(2.0, (m_map->RecordValue(i) - lo) * s1 + a1);
    const double m = std::max(0.1, u);
    m_hoverAnchor = ZPoint3D(r.mapX + d + m, r.mapY + 10 * m, z);
    const XDataMapsState& state = XDataMapsState::Current();
    const QString text = LabelText(i);
    if (text.isEmpty() || !state.LabelFont()) {
        RenderCanvas(MainRenderer());
        return false;
    }
    return LabelSite(text, m_hoverAnchor, m, *state.LabelFont(), FontTexture(state.LabelFontImage()), kWhite,
                     m_map->opacity / 100.0, true);
}
