/*
 * Turns the sites of a ZPiper into map props for the current view. Refresh removes the old props,
 * resets each site's display position, spreads the crowd around a picked site, then builds
 * squares, labels and selection marks. The order matters because the later steps read displayX and
 * displayY from the site records. Pick markers and hover labels read the same positions, so they
 * follow a site that was moved. Sizes are given in pixels and multiplied by the map units per
 * pixel.
 */
#include "layers/piper/vpiper.h"

#include "map/zpoint3d.h"
#include "layers/piper/zpiper.h"
#include "layers/wells/xwellsstate.h"
#include "map/xmapstate.h"
#include "tree/xpropertytablewidget.h"
#include "tree/xtreestate.h"

#include <QImage>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace {
const double kWhite[3] = {1, 1, 1};
const double kYellow[3] = {1, 1, 0};
} // namespace

VPiper::VPiper(ZPiper* data) : VSiteVisual(data), m_piper(data) {}

VPiper::~VPiper() = default;

double VPiper::Depth() const
{
    // Layer 3 lies at z = -60, so a higher layer number lies lower.
    return m_piper ? -20.0 * m_piper->layer : 0.0;
}

QString VPiper::GetSiteLabel(const PiperSite& site) const
{
    return m_piper ? m_piper->GetSiteLabel(site) : QString();
}

bool VPiper::Create(bool render, int)
{
    return Refresh(render);
}

bool VPiper::Refresh(bool render)
{
    // Clearing comes before the early returns, so a missing data object or a view too far out
    // leaves no old props behind.
    for (auto& collection : m_collections)
        collection->RemoveAllItems();
    ClearClassActors();
    if (!m_piper)
        return true;
    const double unitsPerPixel = WorldUnitsPerPixel(Depth());
    // Exactly 1000 / 7 is still drawn.
    if (unitsPerPixel * 7.0 > 1000.0) {
        XTreeState::Current().ClearPickedFeatureOf(this, render);
        return true;
    }
    // Below 0.1 the symbols stop shrinking in map units and so grow on screen: at 0.05 a length
    // meant as 8 pixels covers 16.
    m_unitsPerPixel = std::max(0.1, unitsPerPixel);
    TakeViewExtent();
    // The last spread is still stored in the records. Without this reset, sites marked as
    // displaced would be passed over and the others would start from moved positions.
    for (PiperSite& site : m_piper->sites) {
        site.displaced = false;
        site.displayX = site.x;
        site.displayY = site.y;
    }
    SpreadAroundPick(m_unitsPerPixel);
    BuildSymbols(0);
    BuildSymbols(1);
    HighlightSelection();
    RemovePickHighlight(render);
    return true;
}

void VPiper::SpreadAroundPick(double u)
{
    const XMapState* map = XMapState::Get();
    if (map->pickedOwner != this || u >= kZoomedIn)
        return;
    const auto picked = m_piper->sites.constFind(map->pickedFeatureID);
    if (picked == m_piper->sites.constEnd())
        return;
    // 15 pixels in map units: u = 2 gives 30.
    const double r = 15 * u;
    double cx = picked->displayX, cy = picked->displayY;
    // These point into the site map, so no site may be added or removed before the method ends.
    QVector<PiperSite*> members;
    double sumX = 0, sumY = 0;
    // The centre moves to the mean of the members after each one joins, so the group depends on
    // key order. With r = 30 and the pick at 0 on one axis, sites at 28 and then 58 join and move
    // the centre to 28 and then 43; a pick that comes later in key order is then out of reach and
    // stays put.
    for (PiperSite& site : m_piper->sites) {
        if (!site.shown || site.displaced)
            continue;
        const double dx = site.displayX - cx, dy = site.displayY - cy;
        if (dx * dx + dy * dy > r * r)
            continue;
        site.displaced = true;
        members << &site;
        sumX += site.displayX;
        sumY += site.displayY;
        cx = sumX / members.size();
        cy = sumY / members.size();
    }
    if (members.size() < 2)
        return;
    const int n = members.size();
    // Four sites get slots at 30, 120, 210 and 300 degrees from the y axis. Two get a step of 210
    // degrees instead of 180, so they land at 30 and 240.
    const double step = 6.2831853 / n + (n == 2 ? 0.5235987750000001 : 0.0);
    QVector<SitePlace> places;
    QVector<int> order;
    for (int i = 0; i < n; ++i) {
        PiperSite& site = *members[i];
        const double a = i * step + 0.5235833333333334;
        const double dx = site.displayX - cx, dy = site.displayY - cy;
        // A site more than 20 map units off in x or y keeps its direction and moves out to 2r:
        // with r = 30, an offset of (24, 0) becomes (60, 0). Its length exceeds 20, so the
        // division is never by zero. Nearer sites, which may share one spot, take the slot of
        // their index.
        if (std::fabs(dx) > 20 || std::fabs(dy) > 20) {
            const double length = std::sqrt(dx * dx + dy * dy);
            site.displayX = cx + dx / length * 2 * r;
            site.displayY = cy + dy / length * 2 * r;
        } else {
            site.displayX = cx + 2 * r * std::sin(a);
            site.displayY = cy + 2 * r * std::cos(a);
        }
        places.append({site.x, site.y, &site.displayX, &site.displayY, site.shown});
        order << i;
    }
    AddLeaderLines(places, order, Depth(), m_piper->opacity, 2.0);
}

void VPiper::BuildSymbols(int type)
{
    if (!m_piper)
        return;
    const double z = Depth();
    const double u = m_unitsPerPixel;
    const double h = 8 * u;
    // Mode 2 labels at every scale drawn, mode 1 only below kZoomedIn, and any other mode gives no
    // labels here.
    const bool labels = m_piper->labelContent > 0
                        && (m_piper->displayLabel == 2 || (m_piper->displayLabel == 1 && u < kZoomedIn));
    QStringList ids, texts;
    QVector<double> centres;
    QList<ZPoint3D> anchors;
    for (auto it = m_piper->sites.cbegin(); it != m_piper->sites.cend(); ++it) {
        const PiperSite& site = it.value();
        if (!site.shown || site.siteType != type || !InView(site.displayX, site.displayY))
            continue;
        // One id goes with two centre values, so site k owns centres[2k] and centres[2k + 1]. A
        // site skipped in one list must be skipped in the other.
        ids << it.key();
        centres << site.displayX << site.displayY;
        if (labels) {
            texts << GetSiteLabel(site);
            // A selected site's label starts 8 pixels further right to make room for its selection
            // mark.
            anchors << ZPoint3D(float(site.displayX + h + (site.selected ? 8 * u : 0)), float(site.displayY), z);
        }
    }
    if (ids.isEmpty())
        return;
    const XWellsState& state = XWellsState::Current();
    if (labels && state.labelFont)
        AddTextLabels(m_collections[3], texts, anchors, u, *state.labelFont, FontTexture(state.labelFontImage), kWhite,
                      m_piper->opacity / 100.0);
    AddClassSquares(type, ids, centres, z, h, Texture(QImage(ZPiper::GetSiteTypeImage(type))), kWhite,
                    m_piper->opacity, m_piper->wireframe);
}

void VPiper::HighlightSelection()
{
    if (!m_piper)
        return;
    const double z = Depth();
    QList<ZPoint3D> centres;
    for (const PiperSite& site : qAsConst(m_piper->sites))
        if (site.selected && site.shown && InView(site.displayX, site.displayY))
            centres << ZPoint3D(site.displayX, site.displayY, z);
    if (centres.isEmpty())
        return;
    AddMarkSquares(centres, 16 * m_unitsPerPixel,
                   Texture(XWellsState::Current().markerImages[XWellsState::SelectionSquare]), kWhite,
                   m_piper->opacity / 100.0);
}

void VPiper::UpdateSelection(bool render)
{
    ReplaceMarks(render, [this] {
        // Scale and extent are taken afresh, because this can run without a Refresh before it.
        m_unitsPerPixel = std::max(0.1, WorldUnitsPerPixel(Depth()));
        TakeViewExtent();
        HighlightSelection();
    });
}

void VPiper::MarkFeature(QString featureId, bool render)
{
    if (!XMapState::Get()->canvas || !m_piper)
        return;
    const auto it = m_piper->sites.constFind(featureId);
    const bool found = it != m_piper->sites.constEnd();
    const double z = Depth();
    MarkSite(found, found ? ZPoint3D(it->displayX, it->displayY, z) : ZPoint3D(),
             16 * std::max(0.1, WorldUnitsPerPixel(z)),
             Texture(XWellsState::Current().markerImages[XWellsState::SelectionCross]), kWhite, 0.95, render);
}

bool VPiper::ShowFeatureLabel(QString featureId)
{
    XMapState* map = XMapState::Get();
    if (!map->canvas || !m_piper || m_piper->displayLabel == 3)
        return false;
    ClearSiteLabel();
    const auto it = m_piper->sites.constFind(featureId);
    const XWellsState& state = XWellsState::Current();
    const QString text = it == m_piper->sites.constEnd() ? QString() : GetSiteLabel(*it);
    // An unknown id has an empty text, so this test also keeps the end iterator from being
    // dereferenced below. The old label is already cleared, hence the render before returning.
    if (text.isEmpty() || !state.labelFont) {
        RenderCanvas(map->renderer);
        return false;
    }
    const double z = Depth();
    const double u = std::max(0.1, WorldUnitsPerPixel(z));
    const ZPoint3D at(it->displayX + 8 * u + (it->selected ? 8 * u : 0), it->displayY + 10 * u, z);
    return LabelSite(text, at, u, *state.labelFont, FontTexture(state.labelFontImage), kYellow,
                     m_piper->opacity / 100.0, true);
}

void VPiper::SetPropertyPane(XPropertyTableWidget* pane)
{
    m_propertyPane = pane;
}

void VPiper::ShowFeatureProperties(QString featureId)
{
    if (m_propertyPane)
        m_propertyPane->ShowFeature(featureId);
}
