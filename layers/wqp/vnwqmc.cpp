#include "layers/wqp/vnwqmc.h"

#include "layers/wqp/nwqmclookup.h"
#include "layers/wqp/xwqpstate.h"
#include "layers/wqp/znwqmcdata.h"
#include "map/xbitmapfont.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "map/zpoint3d.h"

#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkLookupTable.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPropCollection.h>

#include <QVector>

#include <algorithm>

namespace {
const double kWhite[3] = {1.0, 1.0, 1.0};
const double kYellow[3] = {1.0, 1.0, 0.0};
const char* const kSymbolImages[10] = {"Triangle_Solid", "Triangle_Solid_Left", "Triangle_Solid_Down",
                                       "Triangle_Solid_Right", "Diamond_Solid", "Rectangle_Solid",
                                       "Pentagon_Solid", "Hexagon_Solid", "Circle_Solid", "Star_Solid"};
} // namespace

VNWQMC::VNWQMC(XMapItem* item, ZNWQMCData* data) : VSiteVisual(data), m_data(data)
{
    SetOwnerItem(item);
}

VNWQMC::~VNWQMC() = default;

QString VNWQMC::SymbolImagePath(int index)
{
    if (index < 0 || index > 9)
        return QStringLiteral(":/images/Circle_Solid.png");
    return QStringLiteral(":/images/NWQMC/%1.png").arg(QLatin1String(kSymbolImages[index]));
}

QImage VNWQMC::SymbolImage(int index)
{
    static QImage images[11];
    const int slot = index < 0 || index > 9 ? 10 : index;
    if (images[slot].isNull())
        images[slot] = QImage(SymbolImagePath(index));
    return images[slot];
}

double VNWQMC::Depth() const
{
    return double(float(-20.0 * (m_data ? m_data->layer : 1000)));
}

double VNWQMC::UnitsPerPixel()
{
    return WorldUnitsPerPixel(Depth());
}

QString VNWQMC::LabelText(const NWQMCSite& site) const
{
    switch (m_data ? m_data->labelField : 0) {
    case 1: return site.siteName.simplified();
    case 2: return site.siteId.simplified();
    case 3: return site.siteType.simplified();
    case 4: return site.organizationId.simplified();
    case 5: return site.organizationName.simplified();
    default: return QString();
    }
}

bool VNWQMC::Refresh(bool render)
{
    ClearSymbols();
    m_symbolActor = nullptr;
    m_symbolIds.clear();
    if (!m_data)
        return true;
    XUtility::DrawOrClearPick(this, render, UnitsPerPixel() < kDrawingLimit, [this] {
        BuildLookupTable();
        BuildSymbols();
        AddSelectionSquares();
    });
    return true;
}

void VNWQMC::BuildLookupTable()
{
    const NWQMCLookup* lookup = XWQPState::Current().Lookup();
    const int n = lookup ? lookup->siteTypeCodes.size() : 0;
    m_lookupTable->SetNumberOfTableValues(std::max(1, n));
    m_lookupTable->SetTableRange(0, std::max(0, n - 1));
    m_lookupTable->SetTableValue(0, 1, 1, 1, 1);
    for (int i = 0; i < n; ++i) {
        const QColor c = lookup->siteTypeColors.value(i, QColor(Qt::white));
        m_lookupTable->SetTableValue(i, c.redF(), c.greenF(), c.blueF(), 1);
    }
    m_lookupTable->Modified();
}

void VNWQMC::BuildSymbols()
{
    const double z = Depth();
    const double upp = UnitsPerPixel();
    if (!(upp < kDrawingLimit))
        return;
    const double u = std::max(0.1, upp);
    const double h = m_data->symbolSize * u;
    TakeViewExtent();

    QVector<SitePlace> places;
    places.reserve(m_data->sites.size());
    QVector<int> types;
    types.reserve(m_data->sites.size());
    QVector<NWQMCSite*> sites;
    sites.reserve(m_data->sites.size());
    const XMapState* map = XMapState::Get();
    const bool spread = map && map->pickedOwner == this && m_data->symbolSize > u;
    int picked = -1;
    for (auto it = m_data->sites.begin(); it != m_data->sites.end(); ++it) {
        NWQMCSite& site = it.value();
        site.mapX = site.homeX;
        site.mapY = site.homeY;
        site.clusterMark = 0;
        const int type = ZNWQMCData::SiteTypeIndex(site.siteType);
        site.visible = m_data->IsTypeShown(type) && InView(site.mapX, site.mapY);
        if (spread && picked < 0 && it.key() == map->pickedFeatureID)
            picked = places.size();
        places.append({site.homeX, site.homeY, &site.mapX, &site.mapY, site.visible});
        types.append(type);
        sites.append(&site);
    }
    if (picked >= 0) {
        SpreadRule rule;
        rule.gatherRadius = 15 * u;
        rule.placeRadius = 30 * u;
        const QVector<int> members = SpreadAround(places, picked, rule);
        if (members.size() >= 2) {
            for (int member : members)
                sites[member]->clusterMark = 1;
            AddLeaderLines(places, members, z, 100, 2);
        }
    }

    const bool labels = m_data->labelField > 0
                        && (m_data->labelDisplay == 2 || (m_data->labelDisplay == 1 && m_data->symbolSize > u));
    QStringList ids;
    QVector<double> centres;
    QVector<float> scalars;
    QStringList texts;
    QList<ZPoint3D> anchors;
    int i = 0;
    for (auto it = m_data->sites.cbegin(); it != m_data->sites.cend(); ++it, ++i) {
        const NWQMCSite& site = it.value();
        if (!site.visible)
            continue;
        ids << it.key();
        centres << site.mapX << site.mapY;
        scalars << float(types[i]);
        if (labels) {
            texts << LabelText(site);
            anchors << ZPoint3D(site.mapX + h + (site.selected ? 7 : 1) * u, site.mapY, z);
        }
    }
    if (ids.isEmpty())
        return;
    const XWQPState& state = XWQPState::Current();
    if (labels && state.LabelFont())
        AddTextLabels(m_collections[3], texts, anchors, u, *state.LabelFont(), FontTexture(state.LabelFontImage()),
                      kWhite, m_data->opacity / 100.0);
    AddSymbolActor(ids, centres, scalars, z, h);
    ++m_builds;
}

void VNWQMC::AddSymbolActor(const QStringList& ids, const QVector<double>& centresXY, const QVector<float>& scalars,
                            double z, double h)
{
    const int n = ids.size();
    // Filled straight into the arrays: the squares are the bulk of a build.
    vtkNew<vtkPoints> points;
    points->SetDataTypeToDouble();
    points->SetNumberOfPoints(4 * vtkIdType(n));
    vtkNew<vtkDoubleArray> tcoords;
    tcoords->SetNumberOfComponents(2);
    tcoords->SetName("TextureCoordinates");
    tcoords->SetNumberOfTuples(4 * vtkIdType(n));
    vtkNew<vtkFloatArray> values;
    values->SetNumberOfTuples(4 * vtkIdType(n));
    double* p = static_cast<double*>(points->GetVoidPointer(0));
    double* t = tcoords->GetPointer(0);
    float* v = values->GetPointer(0);
    static const double kCorners[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    for (int i = 0; i < n; ++i) {
        const double x = centresXY[2 * i], y = centresXY[2 * i + 1];
        const double corners[12] = {x - h, y + h, z, x + h, y + h, z, x + h, y - h, z, x - h, y - h, z};
        std::copy(corners, corners + 12, p + 12 * size_t(i));
        std::copy(kCorners, kCorners + 8, t + 8 * size_t(i));
        std::fill(v + 4 * size_t(i), v + 4 * size_t(i) + 4, scalars[i]);
    }
    vtkNew<vtkPolyData> polyData;
    polyData->SetPoints(points);
    polyData->GetPointData()->SetTCoords(tcoords);
    polyData->GetPointData()->SetScalars(values);
    polyData->SetPolys(NewQuadCells(4 * vtkIdType(n)));
    const float top = float(std::max<vtkIdType>(0, m_lookupTable->GetNumberOfTableValues() - 1));
    const int before = m_collections[0]->GetNumberOfItems();
    AddScalarActor(polyData, m_collections[0], m_lookupTable, m_data->opacity, 1, 0, top, 1, 1, 1,
                   Texture(SymbolImage(m_data->symbolType)), true, false);
    if (m_collections[0]->GetNumberOfItems() > before) {
        m_symbolActor = vtkProp::SafeDownCast(m_collections[0]->GetItemAsObject(before));
        m_symbolIds = ids;
    }
}

void VNWQMC::AddSelectionSquares()
{
    const double u = std::max(0.1, UnitsPerPixel());
    QList<ZPoint3D> centres;
    for (const NWQMCSite& site : qAsConst(m_data->sites))
        if (site.selected && site.visible)
            centres << ZPoint3D(site.mapX, site.mapY, Depth());
    if (!centres.isEmpty())
        AddMarkSquares(centres, 16 * u, Texture(XWQPState::Current().SelectionMarkerImage()), kWhite,
                       m_data->opacity / 100.0);
}

void VNWQMC::UpdateSelection(bool render)
{
    if (!m_data)
        return;
    ReplaceMarks(render, [this] { AddSelectionSquares(); });
}

QString VNWQMC::GetFeatureID(vtkProp* prop, int cellId)
{
    if (!prop || prop != m_symbolActor || cellId < 0 || cellId >= m_symbolIds.size())
        return QString();
    return m_symbolIds.at(cellId);
}

void VNWQMC::HighlightFeature(QString featureId, bool render)
{
    if (!m_data)
        return;
    const auto site = m_data->sites.constFind(featureId);
    if (site == m_data->sites.constEnd())
        return;
    const double u = std::max(0.1, UnitsPerPixel());
    MarkSite(true, ZPoint3D(site->mapX, site->mapY, Depth()), 16 * u,
             Texture(XWQPState::Current().PickMarkerImage()), kWhite, 0.95, render);
}

bool VNWQMC::ShowFeatureLabel(QString featureId)
{
    ClearSiteLabel();
    if (!m_data || m_data->labelDisplay == 3)
        return false;
    const auto site = m_data->sites.constFind(featureId);
    const XWQPState& state = XWQPState::Current();
    const QString text = site == m_data->sites.constEnd() ? QString() : LabelText(*site);
    if (text.isEmpty() || !state.LabelFont()) {
        RenderCanvas(MainRenderer());
        return false;
    }
    const double u = std::max(0.1, UnitsPerPixel());
    const double k = site->selected ? 7 : 1;
    return LabelSite(text, ZPoint3D(site->mapX + 8 * u + k * u, site->mapY + 10 * u, Depth()), u,
                     *state.LabelFont(), FontTexture(state.LabelFontImage()), kYellow, m_data->opacity / 100.0,
                     false);
}
