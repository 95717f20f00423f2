#include "layers/wqp/vwqp_dm.h"

#include "layers/shapefiles/vdm.h"
#include "layers/wqp/xwqpstate.h"
#include "layers/wqp/zwqp_dm.h"
#include "map/xbitmapfont.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"

#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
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

QImage PickMarker()
{
    const QImage image = XWQPState::Current().PickMarkerImage();
    return image.isNull() ? QImage(QStringLiteral(":/images/SelectionCross.png")) : image;
}
} // namespace

VWQP_DM::VWQP_DM(XMapItem* item, ZWQP_DM* data) : VSiteVisual(data), m_map(data)
{
    SetOwnerItem(item);
    VDM::CreateSymbolTextures(m_textures);
}

VWQP_DM::~VWQP_DM() = default;

double VWQP_DM::Depth() const
{
    return -20.0 * (m_map ? m_map->layer : 1000);
}

double VWQP_DM::FrontDepth() const
{
    return -20.0 * ((m_map ? m_map->layer : 1000) - 50);
}

void VWQP_DM::GetViewExtent(double& xmin, double& xmax, double& ymin, double& ymax)
{
    XMapState::Get()->GetViewBounds(xmin, ymin, xmax, ymax, true);
}

VWQP_DM::Sizes VWQP_DM::SizesAt(double u, bool lowerBound) const
{
    Sizes sizes;
    if (!m_map)
        return sizes;
    const ClassificationParameters& p = m_map->classification;
    sizes.s0 = p.SymbolSizes[std::clamp(p.MinSymbolSize, 0, 9)] * u;
    sizes.s1 = p.SymbolSizes[std::clamp(p.MaxSymbolSize, 0, 9)] * u;
    if (lowerBound) {
        sizes.s0 = std::max(3.0, sizes.s0);
        sizes.s1 = std::max(3.0, sizes.s1);
    }
    double last = 0;
    p.GetClassRange(sizes.first, last);
    sizes.slope = last > sizes.first ? (sizes.s1 - sizes.s0) / (last - sizes.first) : 0;
    return sizes;
}

double VWQP_DM::GetValue(int record) const
{
    return m_map ? m_map->RecordValue(record) : 0;
}

bool VWQP_DM::Refresh(bool render)
{
    ClearSymbols();
    m_drawn.clear();
    m_halfSizes.clear();
    m_labelTexts.clear();
    m_labelPlaces.clear();
    if (!m_map)
        return true;
    XUtility::DrawOrClearPick(this, render, WorldUnitsPerPixel(Depth()) < kDrawingLimit, [this] {
        m_lookupTable = BuildLookupTable();
        BuildSymbols();
    });
    return true;
}

vtkSmartPointer<vtkLookupTable> VWQP_DM::BuildLookupTable() const
{
    auto table = vtkSmartPointer<vtkLookupTable>::New();
    const QMultiMap<double, QColor>& classes = m_map->classification.Classes;
    table->SetNumberOfTableValues(std::max(1, int(classes.size())));
    int k = 0;
    for (auto it = classes.cbegin(); it != classes.cend(); ++it, ++k)
        table->SetTableValue(k, it.value().redF(), it.value().greenF(), it.value().blueF(), 1.0);
    table->SetTableRange(0, std::max(0, int(classes.size()) - 1));
    table->Build();
    return table;
}

void VWQP_DM::BuildSymbols()
{
    const ClassificationParameters& p = m_map->classification;
    if (p.Classes.size() < 2)
        return;
    double left = 0, right = 0, bottom = 0, top = 0;
    GetViewExtent(left, right, bottom, top);
    const double z = Depth();
    const double u = WorldUnitsPerPixel(z);
    const Sizes sizes = SizesAt(u);
    const bool labels = m_map->labelField > 0
                        && (m_map->labelDisplay == 2 || (m_map->labelDisplay == 1 && u < kZoomedInLabels));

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
    m_halfSizes.reserve(n);
    for (int i = 0; i < n; ++i) {
        DataMappingRecord& r = records[i];
        const double x = r.mapX, y = r.mapY;
        const double v = GetValue(i);
        const int c = m_map->GetClassIndex(v);
        r.outsideView = x > right || y > top || x < left || y < bottom;
        r.drawn = !r.outsideView && c >= 0;
        if (!r.drawn)
            continue;
        const double h = sizes.HalfSize(v);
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
        m_halfSizes << h;
        if (labels) {
            m_labelTexts << GetLabelText(i);
            m_labelPlaces << ZPoint3D(x + h + u, y, z);
        }
    }
    const vtkIdType corners = 4 * vtkIdType(m_drawn.size());
    if (corners == 0)
        return;
    xyz->SetNumberOfTuples(corners);
    scalars->SetNumberOfTuples(corners);
    tcoords->SetNumberOfTuples(corners);
    const XWQPState& state = XWQPState::Current();
    if (labels && state.LabelFont())
        AddTextLabels(m_collections[3], m_labelTexts, m_labelPlaces, u, *state.LabelFont(),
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

QString VWQP_DM::GetFeatureID(vtkProp* /*prop*/, int cellId)
{
    if (!m_map || cellId < 0)
        return QString();
    int n = cellId;
    for (int i = 0; i < m_map->records.size(); ++i)
        if (m_map->records.at(i).drawn && n-- == 0)
            return QString::number(i);
    return QString();
}

QString VWQP_DM::GetLabelText(int record) const
{
    if (!m_map || record < 0 || record >= m_map->records.size())
        return QString();
    const DataMappingRecord& r = m_map->records.at(record);
    const auto number = [](double v) { return QString::number(std::floor(v * 1e6 + 0.5) / 1e6, 'G', 6); };
    switch (m_map->labelField) {
    // The numeric id is 0 for every Portal site: the site's own id instead.
    case 1: return r.siteIDText.simplified();
    case 2: return number(r.average).simplified();
    case 3: return number(r.minimum).simplified();
    case 4: return number(r.maximum).simplified();
    default: return QString();
    }
}

void VWQP_DM::HighlightFeature(QString featureId, bool render)
{
    bool ok = false;
    const int k = featureId.toInt(&ok, 10);
    if (!m_map || !ok || k < 0 || k >= m_map->records.size())
        return;
    const double z = FrontDepth();
    const double u = WorldUnitsPerPixel(z);
    const double h = SizesAt(u).HalfSize(GetValue(k));
    const double d = std::max(2 * h, 16 * u);
    m_highlightHalfSize = d;
    const DataMappingRecord& r = m_map->records.at(k);
    MarkSite(true, ZPoint3D(r.mapX, r.mapY, z), d, Texture(PickMarker()), kWhite, 0.95, render);
}

bool VWQP_DM::ShowFeatureLabel(QString featureId)
{
    ClearSiteLabel();
    if (!m_map || m_map->labelDisplay == 3)
        return false;
    bool ok = false;
    const int k = featureId.toInt(&ok, 10);
    if (!ok || k < 0 || k >= m_map->records.size()) {
        RenderCanvas(MainRenderer());
        return false;
    }
    const double z = FrontDepth();
    const double u = WorldUnitsPerPixel(z);
    const double h = std::max(3.0, SizesAt(u, false).HalfSize(GetValue(k)));
    const double p = std::max(0.5, u);
    const DataMappingRecord& r = m_map->records.at(k);
    const QString text = GetLabelText(k);
    const XWQPState& state = XWQPState::Current();
    if (text.isEmpty() || !state.LabelFont()) {
        RenderCanvas(MainRenderer());
        return false;
    }
    return LabelSite(text, ZPoint3D(r.mapX + h + p, r.mapY + 10 * p, z), p, *state.LabelFont(),
                     FontTexture(state.LabelFontImage()), kWhite, m_map->opacity / 100.0, true);
}

vtkLookupTable* VWQP_DM::LookupTable() const
{
    return m_lookupTable;
}
