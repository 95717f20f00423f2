/*
 * Builds the map symbols of one collection and keeps its selection, pick and hover marks in step
 * with them. A build puts each site back at its home position, lets the fan-out move those
 * crowding the pick, and only then copies positions into icons and labels, so that order must
 * hold. It leaves the drawn ids in m_shownIds, and HighlightSelection finds its squares from them.
 * Sizes are pixel counts times m, the map units a pixel but at least 0.1.
 */
#include "layers/nwis/vnwis.h"

#include "layers/nwis/nwissite.h"
#include "layers/nwis/xnwisstate.h"
#include "layers/nwis/znwisdata.h"
#include "map/xbitmapfont.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "map/zpoint3d.h"

#include <QImage>
#include <QStringList>
#include <QVector>

#include <algorithm>

namespace {
const double kWhite[3] = {1.0, 1.0, 1.0};
const double kYellow[3] = {1.0, 1.0, 0.0};

vtkTexture* Icon(int siteKind)
{
    // Loaded at the first call and shared by every visual from then on. A site kind other than 0
    // takes the flow icon.
    static const QImage well(QStringLiteral(":/images/NWIS/usgs_well.png"));
    static const QImage flow(QStringLiteral(":/images/NWIS/usgs_flow.png"));
    return VSiteVisual::Texture(siteKind == 0 ? well : flow);
}
} // namespace

VNWIS::VNWIS(XMapItem* item, ZNWISData* data) : VSiteVisual(data), m_data(data)
{
    SetOwnerItem(item);
}

VNWIS::~VNWIS() = default;

double VNWIS::Depth() const
{
    // Layer 3 gives -60; a visual without data takes layer 1000 and lies at -20000.
    return double(float(-20.0 * (m_data ? m_data->Layer : 1000)));
}

double VNWIS::UnitsPerPixel()
{
    return WorldUnitsPerPixel(Depth());
}

double VNWIS::Scale()
{
    // Below 0.1 map units a pixel the symbols stop shrinking on the map and so grow on the screen:
    // at 0.05 an icon half of 8 is still 0.8 units, which is 16 pixels.
    return std::max(0.1, UnitsPerPixel());
}

QString VNWIS::LabelText(const NWISSite& site, int labelField)
{
    switch (labelField) {
    case 1:
        return site.SiteName.simplified();
    case 2:
        return site.SiteID.simplified();
    default:
        return QString();
    }
}

bool VNWIS::BuildLabels(int labelField, int labelMode, double m)
{
    // Mode 2 labels at every drawn scale, mode 1 only below 7 map units a pixel. Other modes draw
    // no labels with the build.
    return labelField != 0 && (labelMode == 2 || (labelMode == 1 && m < kZoomedIn));
}

bool VNWIS::Refresh(bool render)
{
    // The ids go together with the symbols, before the data is tested, so m_shownIds cannot name
    // sites of an earlier build.
    ClearSymbols();
    m_shownIds.clear();
    if (!m_data)
        return true;
    // HighlightSelection comes second because it reads the ids and the fanned-out positions that
    // BuildSymbols leaves.
    XUtility::DrawOrClearPick(this, render, UnitsPerPixel() < kDrawingLimit, [this] {
        XMapState::WaitCursor wait;
        BuildSymbols();
        HighlightSelection();
    });
    return true;
}

void VNWIS::FanOut(double m, const QVector<NWISSite*>& shown, const QVector<const QString*>& keys)
{
    XMapState* map = XMapState::Get();
    if (!map || map->pickedOwner != this || m >= kZoomedIn)
        return;
    const auto pick = m_data->Sites.find(map->pickedFeatureID);
    if (pick == m_data->Sites.end())
        return;
    // Only sites in view join a spread, so only they are handed to it (with
    // the picked one wherever it is): the cost follows what the zoomed-in
    // view holds, not the collection.
    QVector<SitePlace> places;
    QVector<NWISSite*> placed;
    places.reserve(shown.size() + 1);
    placed.reserve(shown.size() + 1);
    int picked = -1;
    for (int i = 0; i < shown.size(); ++i) {
        if (*keys[i] == pick.key())
            picked = places.size();
        NWISSite* site = shown[i];
        // The place holds pointers to the site's own X and Y, so a move made through them lands in
        // the collection, while the home position goes in as a plain value.
        places.append(SitePlace{site->HomeX, site->HomeY, &site->X, &site->Y, true});
        placed.append(site);
    }
    // A pick out of view is still the centre of the spread. It is added last, with the flag that
    // is true for the in-view sites set to false.
    if (picked < 0) {
        picked = places.size();
        places.append(SitePlace{pick->HomeX, pick->HomeY, &pick->X, &pick->Y, false});
        placed.append(&pick.value());
    }
    SpreadRule rule;
    // At m = 2 these are 30 and 60 map units, always 15 and 30 pixels at that m.
    rule.gatherRadius = 15 * m;
    rule.placeRadius = 30 * m;
    const QVector<int> members = SpreadAround(places, picked, rule);
    // A pick with no neighbour is no spread and keeps Spread at 0.
    if (members.size() >= 2)
        for (int i : members)
            placed[i]->Spread = 1;
    AddLeaderLines(places, members, Depth(), 100, 2);
}

void VNWIS::BuildSymbols()
{
    const double z = Depth();
    const double u = UnitsPerPixel();
    const double m = std::max(0.1, u);
    m_shownIds.clear();
    // m_shownIds is already empty here, so a hidden class or a far zoom leaves no selection
    // squares either. A legend without an entry for class 0 counts as shown.
    if (u >= kDrawingLimit || m_data->LegendVisibility.value(0, true) == false)
        return;
    TakeViewExtent();
    // One pass over the collection; the rest works on the sites in view.
    // A field is written only where it changes: most sites stay as the last
    // build left them, and their memory is then only read.
    QVector<NWISSite*> shown;
    QVector<const QString*> keys;
    for (auto it = m_data->Sites.begin(); it != m_data->Sites.end(); ++it) {
        NWISSite& site = it.value();
        if (site.X != site.HomeX || site.Y != site.HomeY || site.Spread != 0) {
            site.X = site.HomeX;
            site.Y = site.HomeY;
            site.Spread = 0;
        }
        const bool inView = InView(site.X, site.Y);
        if (site.InView != inView)
            site.InView = inView;
        if (inView) {
            // Pointers into the map stay valid through the build because no site is added or
            // removed until it ends.
            shown.append(&site);
            keys.append(&it.key());
        }
    }
    // Must run before the lists below copy X and Y, or icons and labels would stay at the home
    // positions.
    FanOut(m, shown, keys);
    if (shown.isEmpty())
        return;

    const bool labels = BuildLabels(m_data->LabelField, m_data->LabelMode, m);
    QStringList ids;
    ids.reserve(shown.size());
    QVector<double> centres;
    centres.reserve(2 * shown.size());
    QStringList texts;
    QList<ZPoint3D> places;
    for (int i = 0; i < shown.size(); ++i) {
        const NWISSite& site = *shown[i];
        ids << *keys[i];
        // Ids and coordinates stay in step: ids[i] belongs to centres[2i] and centres[2i + 1].
        centres << site.X << site.Y;
        if (labels) {
            texts << LabelText(site, m_data->LabelField);
            places << ZPoint3D(site.X + (site.Selected ? 7 : 1) * m, site.Y, z);
        }
    }
    const XNWISState& state = XNWISState::Current();
    if (labels && state.LabelFont())
        AddTextLabels(m_collections[3], texts, places, m, *state.LabelFont(), FontTexture(state.LabelFontImage()),
                      kWhite, m_data->opacity / 100.0);
    AddClassSquares(0, ids, centres, z, kIconHalf * m, Icon(m_data->SiteKind), kWhite, m_data->opacity, false);
    m_shownIds = ids;
}

QString VNWIS::GetFeatureID(vtkProp* prop, int cellId)
{
    return SiteOfCell(prop, cellId);
}

void VNWIS::HighlightSelection()
{
    if (!m_data)
        return;
    const double z = -20.0 * m_data->Layer;
    const double h = kMarkerHalf * Scale();
    // Only a site the last build drew can carry a square, and the picked one,
    // which the fan-out may have moved into view: the sites of a hidden class
    // carry none, and the rest of the collection is not walked again.
    QList<ZPoint3D> centres;
    // The flags and the position are read afresh for each id, since UpdateSelection runs this long
    // after the build, when the selection has changed.
    const auto mark = [&](const QString& id) {
        const auto it = m_data->Sites.constFind(id);
        if (it != m_data->Sites.cend() && it->Selected && it->Visible && InView(it->X, it->Y))
            centres << ZPoint3D(it->X, it->Y, z);
    };
    for (const QString& id : qAsConst(m_shownIds))
        mark(id);
    const XMapState* map = XMapState::Get();
    // The pick is added only when the build did not draw it, so no site gets two squares, and not
    // at all when nothing was drawn.
    if (!m_shownIds.isEmpty() && map && map->pickedOwner == this && !m_shownIds.contains(map->pickedFeatureID))
        mark(map->pickedFeatureID);
    AddMarkSquares(centres, h, Texture(XNWISState::Current().SelectionMarkerImage()), kWhite,
                   m_data->opacity / 100.0);
}

void VNWIS::UpdateSelection(bool render)
{
    // Only the marks are made anew; icons and labels stay as the last build left them.
    ReplaceMarks(render, [this] { HighlightSelection(); });
}

void VNWIS::MarkFeature(QString featureId, bool render)
{
    // A site the collection does not hold gets no marker.
    const auto it = m_data ? m_data->Sites.constFind(featureId) : QMap<QString, NWISSite>::const_iterator();
    // The null test comes first, so the default iterator of a visual without data is not compared.
    if (!m_data || it == m_data->Sites.cend()) {
        MarkSite(false, ZPoint3D(0, 0, 0), 0, nullptr, kWhite, 0, render);
        return;
    }
    MarkSite(true, ZPoint3D(it->X, it->Y, Depth()), kMarkerHalf * Scale(),
             Texture(XNWISState::Current().PickMarkerImage()), kWhite, 0.95, render);
}

bool VNWIS::ShowFeatureLabel(QString featureId)
{
    ClearSiteLabel();
    if (!m_data || m_data->LabelMode == 3)
        return false;
    const auto it = m_data->Sites.constFind(featureId);
    const XNWISState& state = XNWISState::Current();
    const XBitmapFont* font = state.LabelFont();
    const QString text = it != m_data->Sites.cend() ? LabelText(*it, m_data->LabelField) : QString();
    // The canvas is rendered even without a new label, so that the one just cleared leaves the
    // screen.
    if (text.isEmpty() || !font) {
        RenderCanvas(MainRenderer());
        return false;
    }
    const double m = Scale();
    // The iterator can be read here: an id the collection lacks gave an empty text and has left
    // above.
    const double k = it->Selected ? 7 : 1;
    // The label starts 9 pixels right of the site, 15 for a selected one, and 10 above it: at m =
    // 2, 18 and 20 map units for an unselected site.
    return LabelSite(text, ZPoint3D(it->X + 8 * m + k * m, it->Y + 10 * m, Depth()), m, *font,
                     FontTexture(state.LabelFontImage()), kYellow, m_data->opacity / 100.0, true);
}
