/*
 * Draws the monitoring wells with labels and selection marks, and spreads the wells crowded around
 * a picked one apart when zoomed in. Refresh clears, then BuildSymbols puts each well back on its
 * map position, has the crowd moved, and draws from X and Y, the drawn position.
 * HighlightSelection comes after it because it reads the Shown flags, positions and scale which
 * that build left behind. Features are named by the well's key in Wells, not by an index.
 */
#include "layers/geotracker/vgtwells.h"

#include "layers/geotracker/xgeotrackerstate.h"
#include "layers/geotracker/zgtwells.h"
#include "map/xbitmapfont.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "map/zpoint3d.h"

#include <QVector>

#include <algorithm>

namespace {
const double kWhite[3] = {1.0, 1.0, 1.0};
const double kYellow[3] = {1.0, 1.0, 0.0};
const double kLabelColour[3] = {1.0, 220.0 / 255.0, 220.0 / 255.0};
const char* const kSymbol = ":/images/GeoTracker/monitoringwells.png";

// The label's distance past the symbol: farther for a selected well, whose
// selection square is larger.
double LabelGap(const GTWellRecord& well)
{
    return well.Selected ? 9 : 1;
}
} // namespace

VGTWells::VGTWells(XMapItem* item, ZGTWells* data)
    : VSiteVisual(data), m_wells(data), m_symbol(QString::fromLatin1(kSymbol))
{
    SetOwnerItem(item);
}

VGTWells::~VGTWells() = default;

double VGTWells::Depth() const
{
    return double(float(-20.0 * (m_wells ? m_wells->layer : 1000)));
}

double VGTWells::SymbolSize() const
{
    if (!m_wells)
        return 6;
    const int index = std::clamp(int(m_wells->Parameters.symbolSizeIndex), 0, GTParameters::SizeFactorCount - 1);
    return m_wells->Parameters.sizeFactors[index];
}

double VGTWells::UnitsPerPixel()
{
    return WorldUnitsPerPixel(Depth());
}

double VGTWells::Scale()
{
    return std::max(0.1, UnitsPerPixel());
}

QString VGTWells::LabelText(const GTWellRecord& well) const
{
    // A count of 0 gives the text "0" and so still a label; only a blank name, or a field outside
    // 1 to 3, gives none.
    switch (m_wells ? m_wells->labelField : 0) {
    case 1:
        return well.WellName.simplified();
    case 2:
        return QString::number(well.WLCount);
    case 3:
        return QString::number(well.WQCount);
    default:
        return QString();
    }
}

bool VGTWells::Refresh(bool render)
{
    ClearSymbols();
    m_spread.clear();
    if (!m_wells)
        return true;
    XUtility::DrawOrClearPick(this, render, UnitsPerPixel() < kDrawingLimit, [this] {
        BuildSymbols();
        HighlightSelection();
    });
    return true;
}

void VGTWells::SpreadAroundPick(QVector<SitePlace>& places, const QVector<GTWellRecord*>& wells,
                                const QStringList& keys, int picked, double u)
{
    // The radii grow with the map units a pixel: at u = 2 the gather radius is 30 map units and
    // the place radius 60.
    SpreadRule rule;
    rule.gatherRadius = 15 * u;
    rule.placeRadius = 30 * u;
    rule.nearRule = 20;
    rule.startAngle = 0.5235833333333334;
    rule.fullTurn = 6.2831853;
    rule.pairExtraStep = 0.5235987750000001;
    const QVector<int> members = SpreadAround(places, picked, rule);
    for (int i : members) {
        m_spread << keys[i];
        wells[i]->Clustered = true;
    }
    AddLeaderLines(places, members, Depth(), m_wells->opacity, 2);
}

void VGTWells::BuildSymbols()
{
    const double z = Depth();
    const double u0 = UnitsPerPixel();
    const double u = std::max(0.1, u0);
    // Kept because UpdateSelection redraws the marks without a build; they then match the scale of
    // the symbols already drawn.
    m_units = u;
    const double s = SymbolSize() * u;
    TakeViewExtent();
    // The spread, only while this layer holds the pick close up, looks at
    // the wells in the view (only they can join) and the picked one, whose
    // place is the first centre: its cost follows the view, not the layer.
    XMapState* map = XMapState::Get();
    const bool on = m_wells->LegendEntryOn();
    // A spread needs all four: the legend entry on, the pick held by this layer, a scale below
    // kZoomedIn, and the picked key still in Wells. Otherwise the iterator is end().
    const auto pickedWell = on && map->pickedOwner == this && u < kZoomedIn
                                ? m_wells->Wells.find(map->pickedFeatureID)
                                : m_wells->Wells.end();
    const bool spread = pickedWell != m_wells->Wells.end();
    QVector<SitePlace> crowd;
    QVector<GTWellRecord*> crowdWells;
    QStringList crowdKeys;
    int picked = -1;
    for (auto it = m_wells->Wells.begin(); it != m_wells->Wells.end(); ++it) {
        GTWellRecord& w = it.value();
        // Every well goes back to its map position first, even with the legend entry off, which
        // undoes the spread of the build before.
        w.X = w.MapX;
        w.Y = w.MapY;
        w.Clustered = false;
        // Tested at the map position and not again after the spread, so a well moved past the
        // view's edge is still built.
        w.OutOfView = !InView(w.X, w.Y);
        w.Shown = false;
        if (spread && (!w.OutOfView || it == pickedWell)) {
            if (it == pickedWell)
                picked = crowd.size();
            // The crowd holds pointers into the records, so Wells must not gain or lose entries
            // until SpreadAroundPick is done.
            crowd.append(SitePlace{w.MapX, w.MapY, &w.X, &w.Y, !w.OutOfView});
            crowdWells.append(&w);
            crowdKeys.append(it.key());
        }
    }
    // With the legend entry off nothing is drawn and no well is shown.
    if (!on)
        return;
    // Has to come before the loop below, which copies X and Y into the centres and label places.
    if (spread)
        SpreadAroundPick(crowd, crowdWells, crowdKeys, picked, u);

    const int kind = m_wells->labelField, mode = m_wells->labelDisplay;
    const bool labels = kind > 0 && (mode == 2 || (mode == 1 && u < kZoomedIn));
    QStringList ids, texts;
    QVector<double> centres;
    QList<ZPoint3D> places;
    ids.reserve(m_wells->Wells.size());
    centres.reserve(2 * m_wells->Wells.size());
    for (auto it = m_wells->Wells.begin(); it != m_wells->Wells.end(); ++it) {
        GTWellRecord& w = it.value();
        if (w.OutOfView)
            continue;
        w.Shown = true;
        ids << it.key();
        centres << w.X << w.Y;
        if (labels) {
            texts << LabelText(w);
            // With a size factor of 6 and u = 2, s is 12: the label starts 14 units right of the
            // well, or 30 when it is selected, just past a selection square of half side 28.
            places << ZPoint3D(w.X + s + LabelGap(w) * u, w.Y, z);
        }
    }
    if (ids.isEmpty())
        return;
    const XGeoTrackerState& state = XGeoTrackerState::Current();
    const XBitmapFont* font = state.LabelFont();
    if (labels && font)
        AddTextLabels(m_collections[3], texts, places, u, *font, FontTexture(state.LabelFontImage()), kLabelColour,
                      m_wells->opacity / 100.0);
    AddClassSquares(0, ids, centres, z, s, Texture(m_symbol), kWhite, m_wells->opacity, false);
}

void VGTWells::HighlightSelection()
{
    if (!m_wells)
        return;
    const double z = Depth();
    const double h = (SymbolSize() + 1) * 2 * m_units;
    QList<ZPoint3D> centres;
    // InView is asked again at the drawn position, so a selected well spread out of the view gets
    // no mark though it is Shown.
    for (const GTWellRecord& w : qAsConst(m_wells->Wells))
        if (w.Selected && w.Shown && InView(w.X, w.Y))
            centres << ZPoint3D(w.X, w.Y, z);
    if (centres.isEmpty())
        return;
    AddMarkSquares(centres, h, Texture(XGeoTrackerState::Current().SelectionMarkerImage()), kWhite,
                   m_wells->opacity / 100.0);
}

void VGTWells::UpdateSelection(bool render)
{
    ReplaceMarks(render, [this] { HighlightSelection(); });
}

void VGTWells::HighlightFeature(QString featureId, bool render)
{
    if (!m_wells)
        return;
    const auto it = m_wells->Wells.constFind(featureId);
    if (it == m_wells->Wells.constEnd())
        return;
    // X and Y, not the map position, so the marker sits on a well that has been spread.
    MarkSite(true, ZPoint3D(it->X, it->Y, Depth()), (SymbolSize() + 1) * 2 * Scale(),
             Texture(XGeoTrackerState::Current().PickMarkerImage()), kWhite, 0.95, render);
}

bool VGTWells::ShowFeatureLabel(QString featureId)
{
    ClearSiteLabel();
    if (!m_wells || m_wells->labelDisplay == 3)
        return false;
    const auto it = m_wells->Wells.constFind(featureId);
    const XGeoTrackerState& state = XGeoTrackerState::Current();
    const XBitmapFont* font = state.LabelFont();
    // A missing key gives empty text, so the return below comes before the iterator is
    // dereferenced.
    const QString text = it == m_wells->Wells.constEnd() ? QString() : LabelText(*it);
    if (text.isEmpty() || !font) {
        RenderCanvas(MainRenderer());
        return false;
    }
    const double u = Scale();
    // Clears the pick marker, whose half side is the first term: for an unselected well, factor 6
    // and u = 2 give 28 + 2, so x + 30 and y + 20.
    const ZPoint3D at(it->X + (SymbolSize() + 1) * 2 * u + LabelGap(*it) * u, it->Y + 10 * u, Depth());
    return LabelSite(text, at, u, *font, FontTexture(state.LabelFontImage()), kYellow, m_wells->opacity / 100.0,
                     true);
}
