/*
 * Draws a site collection as textured quads in one VTK actor and turns a picked cell back into a
 * site id. Refresh empties the layer, then builds the lookup table, the symbols and the selection
 * squares in that order, as each step reads what the one before left. BuildSymbols writes each
 * site's visibility and drawn position back into the collection, and the selection squares, pick
 * marker and pick label later read these. The actor and its id list belong together: cell i of the
 * actor is entry i of the list.
 */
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
const char* const kSymbolImages[10] = {
    ":/images/NWQMC/Triangle_Solid.png",      ":/images/NWQMC/Triangle_Solid_Left.png",
    ":/images/NWQMC/Triangle_Solid_Down.png", ":/images/NWQMC/Triangle_Solid_Right.png",
    ":/images/NWQMC/Diamond_Solid.png",       ":/images/NWQMC/Rectangle_Solid.png",
    ":/images/NWQMC/Pentagon_Solid.png",      ":/images/NWQMC/Hexagon_Solid.png",
    ":/images/NWQMC/Circle_Solid.png",        ":/images/NWQMC/Star_Solid.png"};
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
    return QString::fromLatin1(kSymbolImages[index]);
}

QImage VNWQMC::SymbolImage(int index)
{
    // Pictures are loaded once and shared by all layers of this class. Slot 10 holds the circle
    // for every index outside 0 to 9, so index 12 and index -1 use the same image. A picture that
    // failed to load stays null and is tried again at the next call.
    static QImage images[11];
    const int slot = index < 0 || index > 9 ? 10 : index;
    if (images[slot].isNull())
        images[slot] = QImage(SymbolImagePath(index));
    return images[slot];
}

double VNWQMC::Depth() const
{
    // Layer 3 lies at -60, and without data the layer number counts as 1000, which gives -20000.
    // The value passes through float, so it is rounded to single precision before it is used as a
    // double.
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
    // The pointer does not own the actor, so it is dropped along with the symbols. With the id
    // list emptied too, GetFeatureID answers nothing until a build succeeds.
    m_symbolActor = nullptr;
    m_symbolIds.clear();
    if (!m_data)
        return true;
    // The lookup table comes first because AddSymbolActor takes the top of its scalar range from
    // the table's size. The selection squares come last because they walk the ids that the symbol
    // build recorded.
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
    // The range ends at the last index, so type index i takes colour i: five types give entries 0
    // to 4 and the range 0 to 4. Without a lookup the table still has one entry, the white one set
    // below.
    m_lookupTable->SetNumberOfTableValues(std::max(1, n));
    m_lookupTable->SetTableRange(0, std::max(0, n - 1));
    m_lookupTable->SetTableValue(0, 1, 1, 1, 1);
    for (int i = 0; i < n; ++i) {
        // A type code that has no colour of its own is drawn white.
        const QColor c = lookup->siteTypeColors.value(i, QColor(Qt::white));
        m_lookupTable->SetTableValue(i, c.redF(), c.greenF(), c.blueF(), 1);
    }
    m_lookupTable->Modified();
}

void VNWQMC::BuildSymbols()
{
    const double z = Depth();
    const double upp = UnitsPerPixel();
    // The negated comparison also ends the build when the scale is not a number.
    if (!(upp < kDrawingLimit))
        return;
    // The limit above is tested on the true scale, sizes use the raised one. With symbolSize 8 at
    // 0.02 map units a pixel, u becomes 0.1 and the half side h is 0.8.
    const double u = std::max(0.1, upp);
    const double h = m_data->symbolSize * u;
    TakeViewExtent();

    // One pass over the collection: a site's type is looked up only when it
    // lies in view, its fields are written only where they change, and the
    // rest works on the sites drawn (and the picked one, which a spread
    // centres on wherever it is).
    const XMapState* map = XMapState::Get();
    // Sites fan out only for a pick held by this layer and only when zoomed in: symbolSize 8
    // spreads at u = 5 but not at u = 8.
    const bool spread = map && map->pickedOwner == this && m_data->symbolSize > u;
    // The non-const find detaches shared data before the address is taken, so pickedSite can be
    // compared with the addresses met in the loop below.
    const auto pick = spread ? m_data->sites.find(map->pickedFeatureID) : m_data->sites.end();
    const NWQMCSite* pickedSite = pick != m_data->sites.end() ? &pick.value() : nullptr;
    // These four lists grow together, so one index means the same site in each. They hold pointers
    // into the collection, which must not gain or lose sites before this build ends.
    QVector<SitePlace> places;
    QVector<int> types;
    QVector<NWQMCSite*> sites;
    QVector<const QString*> keys;
    int picked = -1;
    for (auto it = m_data->sites.begin(); it != m_data->sites.end(); ++it) {
        NWQMCSite& site = it.value();
        // A site fanned out by an earlier build goes home first. Otherwise it would stay displaced
        // after the pick has moved elsewhere.
        if (site.mapX != site.homeX || site.mapY != site.homeY || site.clusterMark != 0) {
            site.mapX = site.homeX;
            site.mapY = site.homeY;
            site.clusterMark = 0;
        }
        int type = -1;
        bool visible = false;
        // The home position decides, not the drawn one, so fanning out never changes whether a
        // site is shown. Outside the view the type stays -1, which is harmless as such a site gets
        // no square.
        if (InView(site.homeX, site.homeY)) {
            type = ZNWQMCData::SiteTypeIndex(site.siteType);
            visible = m_data->IsTypeShown(type);
        }
        if (site.visible != visible)
            site.visible = visible;
        // The picked site is listed even when it is hidden or out of view, because the spread
        // needs its centre. Its visible flag stays false, so the loop that collects the squares
        // skips it.
        const bool isPicked = &site == pickedSite;
        if (!visible && !isPicked)
            continue;
        // Taken before the append, the size is the index the picked site is about to get.
        if (isPicked)
            picked = places.size();
        places.append({site.homeX, site.homeY, &site.mapX, &site.mapY, visible});
        types.append(type);
        sites.append(&site);
        keys.append(&it.key());
    }
    // At u = 2 the two radii are 30 and 60 map units. With fewer than two members there is nothing
    // to fan out, so no site is marked and no leader line is drawn.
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

    // Mode 2 labels at every scale that is drawn, mode 1 only while symbolSize exceeds u: size 8
    // is labelled at u = 5 and not at u = 10. Other modes give no labels here.
    const bool labels = m_data->labelField > 0
                        && (m_data->labelDisplay == 2 || (m_data->labelDisplay == 1 && m_data->symbolSize > u));
    QStringList ids;
    ids.reserve(sites.size());
    QVector<double> centres;
    centres.reserve(2 * sites.size());
    QVector<float> scalars;
    scalars.reserve(sites.size());
    QStringList texts;
    QList<ZPoint3D> anchors;
    for (int i = 0; i < sites.size(); ++i) {
        const NWQMCSite& site = *sites[i];
        if (!site.visible)
            continue;
        // Ids, centres and scalars are filled in step, because the position in ids becomes the
        // cell number by which a pick is resolved. The centres use mapX and mapY, which are read
        // only after the spread.
        ids << *keys[i];
        centres << site.mapX << site.mapY;
        scalars << float(types[i]);
        if (labels) {
            texts << LabelText(site);
            // The text starts one pixel right of the symbol's edge, or seven for a selected site,
            // which also carries a selection square. With symbolSize 8 and u = 2, h is 16 and the
            // anchor lies 18 or 30 map units from the centre.
            anchors << ZPoint3D(site.mapX + h + (site.selected ? 7 : 1) * u, site.mapY, z);
        }
    }
    // With no site to draw there is no actor, SymbolActor stays null and the build is not counted.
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
    // The type must be set before the points are allocated, since the buffer is written below
    // through a double pointer. The arrays get their full size first as well, because a later
    // resize could leave the raw pointers dangling.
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
    // The texture corners follow the same order as the points: top left, top right, bottom right,
    // bottom left. Changing one order without the other would turn or mirror the picture. A site
    // at (100, 50) with h = 16 gives (84, 66), (116, 66), (116, 34) and (84, 34).
    static const double kCorners[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    for (int i = 0; i < n; ++i) {
        const double x = centresXY[2 * i], y = centresXY[2 * i + 1];
        const double corners[12] = {x - h, y + h, z, x + h, y + h, z, x + h, y - h, z, x - h, y - h, z};
        std::copy(corners, corners + 12, p + 12 * size_t(i));
        std::copy(kCorners, kCorners + 8, t + 8 * size_t(i));
        // All four corners carry the same scalar, so a square has one colour with no blend across
        // it.
        std::fill(v + 4 * size_t(i), v + 4 * size_t(i) + 4, scalars[i]);
    }
    vtkNew<vtkPolyData> polyData;
    polyData->SetPoints(points);
    polyData->GetPointData()->SetTCoords(tcoords);
    polyData->GetPointData()->SetScalars(values);
    polyData->SetPolys(NewQuadCells(4 * vtkIdType(n)));
    const float top = float(std::max<vtkIdType>(0, m_lookupTable->GetNumberOfTableValues() - 1));
    // The count before the call is the index a new actor will have. The pointer and the ids are
    // set only if the collection grew, so a pick never meets an id list without its actor.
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
    // Only a drawn site can carry a square: the sites of the last build.
    QList<ZPoint3D> centres;
    for (const QString& id : qAsConst(m_symbolIds)) {
        const auto it = m_data->sites.constFind(id);
        // An id from the last build may have left the collection since, so it is looked up again
        // and skipped when absent.
        if (it != m_data->sites.cend() && it->selected && it->visible)
            centres << ZPoint3D(it->mapX, it->mapY, Depth());
    }
    if (!centres.isEmpty())
        AddMarkSquares(centres, 16 * u, Texture(XWQPState::Current().SelectionMarkerImage()), kWhite,
                       m_data->opacity / 100.0);
}

void VNWQMC::UpdateSelection(bool render)
{
    if (!m_data)
        return;
    // Only the marks are made anew. The symbol actor and its id list stay, so picks keep working
    // without a rebuild.
    ReplaceMarks(render, [this] { AddSelectionSquares(); });
}

QString VNWQMC::GetFeatureID(vtkProp* prop, int cellId)
{
    // A null prop is refused first because m_symbolActor may itself be null and the two would then
    // compare equal. Labels, leader lines and marks are other props and give an empty id.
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
    // The marker goes to the drawn position, so it sits on a fanned-out site and not on its home.
    // An unknown id has returned above, before any marker is touched.
    MarkSite(true, ZPoint3D(site->mapX, site->mapY, Depth()), 16 * u,
             Texture(XWQPState::Current().PickMarkerImage()), kWhite, 0.95, render);
}

bool VNWQMC::ShowFeatureLabel(QString featureId)
{
    // The old label goes first, so every early return leaves the layer without one.
    ClearSiteLabel();
    if (!m_data || m_data->labelDisplay == 3)
        return false;
    const auto site = m_data->sites.constFind(featureId);
    const XWQPState& state = XWQPState::Current();
    const QString text = site == m_data->sites.constEnd() ? QString() : LabelText(*site);
    // The label was already removed, so the canvas is rendered here to make that visible. An
    // unknown site has an empty text and ends here too, which keeps the iterator valid for the
    // lines below.
    if (text.isEmpty() || !state.LabelFont()) {
        RenderCanvas(MainRenderer());
        return false;
    }
    const double u = std::max(0.1, UnitsPerPixel());
    // The label lies 9 pixels right of the site, or 15 when it is selected, and 10 above. This
    // offset does not follow symbolSize: at u = 2 it is 18 or 30 map units across and 20 up.
    const double k = site->selected ? 7 : 1;
    return LabelSite(text, ZPoint3D(site->mapX + 8 * u + k * u, site->mapY + 10 * u, Depth()), u,
                     *state.LabelFont(), FontTexture(state.LabelFontImage()), kYellow, m_data->opacity / 100.0,
                     false);
}
