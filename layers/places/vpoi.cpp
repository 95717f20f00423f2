/*
 * Turns the records of a place collection into markers and labels on the map canvas. Refresh
 * clears the old symbols and, when the zoom allows drawing, has BuildMarkers test each record
 * against the view, write the outcome back into the record and hand the remaining ones to the base
 * class as squares and text. Picks are resolved by cell number against that last build, so the
 * order in which markers are added matters. The highlight and the pointer label are placed from
 * the record's map position with the same Depth and Scale as the markers.
 */
#include "layers/places/vpoi.h"

#include "layers/places/xplacesstate.h"
#include "layers/places/zpoi.h"
#include "map/xbitmapfont.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "map/xmapitem.h"
#include "map/xutility_map.h"
#include "map/zpoint3d.h"

#include <vtkPropCollection.h>
#include <vtkRenderer.h>

#include <algorithm>

namespace {
const double kWhite[3] = {1.0, 1.0, 1.0};
const double kYellow[3] = {1.0, 1.0, 0.0};
const double kLabelColour[3] = {198.0 / 255.0, 1.0, 198.0 / 255.0};
const char* const kBuiltInMarker = ":/images/myplaces.png";
} // namespace

// The collection is held as a plain pointer and is not deleted here. It may be null: the methods
// that need it check first, except BuildMarkers, which relies on Refresh.
VPOI::VPOI(XMapItem* item, ZPOI* data) : VSiteVisual(data), m_places(data)
{
    SetOwnerItem(item);
}

VPOI::~VPOI() = default;

double VPOI::Depth() const
{
    return -20.0 * (m_places ? m_places->layer : 1000);
}

double VPOI::Scale()
{
    // Below 0.1 units a pixel the marker keeps its map size: at 0.05 it is still 1.6 units wide
    // and so covers 32 pixels.
    return std::max(0.1, WorldUnitsPerPixel(Depth()));
}

bool VPOI::IsDrawable()
{
    return m_places && (m_places->labelDisplay == ZPOI::LabelAlways || WorldUnitsPerPixel(Depth()) < kDrawingLimit);
}

QString VPOI::LabelText(const POIRecord& place, int labelField)
{
    switch (labelField) {
    case ZPOI::LabelName:
        return place.name.simplified();
    case ZPOI::LabelAddress:
        return place.address.simplified();
    case ZPOI::LabelComments:
        return place.comments.simplified();
    default:
        return QString();
    }
}

QImage VPOI::MarkerImage(const QString& symbolPath)
{
    const XPlacesState& state = XPlacesState::Current();
    const int index = state.SymbolPaths().indexOf(symbolPath);
    const QList<QImage> images = state.SymbolImages();
    // The index is -1 for an unknown path, and a picture that failed to load is null; both fall
    // through to the built-in marker.
    if (index >= 0 && index < images.size() && !images.at(index).isNull())
        return images.at(index);
    // One picture for the program's life, so its texture is made once.
    static const QImage builtIn(QString::fromLatin1(kBuiltInMarker));
    return builtIn;
}

bool VPOI::Refresh(bool render)
{
    ClearSymbols();
    if (!m_places)
        return true;
    XUtility::DrawOrClearPick(this, render, IsDrawable(), [this] { BuildMarkers(); });
    return true;
}

void VPOI::BuildMarkers()
{
    const double z = Depth();
    TakeViewExtent();
    const double s = Scale();
    const double h = 8 * s;
    const int field = m_places->labelField;
    const int display = m_places->labelDisplay;
    const bool labels = field > 0
                        && (display == ZPOI::LabelAlways || (display == ZPOI::LabelWhenZoomedIn && s < kZoomedInLabels));
    QStringList ids;
    QVector<double> centres;
    QStringList labelTexts;
    QList<ZPoint3D> labelPositions;
    ids.reserve(m_places->places.size());
    centres.reserve(2 * m_places->places.size());
    for (int i = 0; i < m_places->places.size(); ++i) {
        POIRecord& place = m_places->places[i];
        place.outsideView = !InView(place.x, place.y);
        place.shown = place.on && !place.outsideView;
        if (!place.shown)
            continue;
        // The id comes from the place's index in the collection, not from its rank among the drawn
        // ones: if only places 0 and 2 are drawn, the second marker leads to place 2.
        ids << ZPOI::FeatureID(i);
        centres << place.x << place.y;
        if (labels) {
            labelTexts << LabelText(place, field);
            labelPositions << ZPoint3D(place.x + h, place.y, z);
        }
    }
    if (ids.isEmpty())
        return;
    const XBitmapFont* font = XPlacesState::Current().LabelFont();
    if (labels && font)
        AddTextLabels(m_collections[3], labelTexts, labelPositions, s, *font,
                      FontTexture(XPlacesState::Current().LabelFontImage()), kLabelColour, m_places->opacity / 100.0);
    AddClassSquares(0, ids, centres, z, h, Texture(MarkerImage(m_places->symbolPath)), kWhite, m_places->opacity,
                    false);
}

QString VPOI::GetFeatureID(vtkProp* prop, int cellId)
{
    // The markers as the last build drew them: the n-th cell is the n-th
    // place drawn then, whatever the camera did since.
    return SiteOfCell(prop, cellId);
}

void VPOI::BringToFront()
{
    ReAddSymbols();
}

void VPOI::HighlightFeature(QString featureId, bool render)
{
    const POIRecord* place = m_places ? m_places->Place(featureId) : nullptr;
    if (!place)
        return;
    const double z = Depth();
    // Off: the old highlight goes and none is drawn.
    MarkSite(place->on, ZPoint3D(place->x, place->y, z), 16 * Scale(),
             Texture(XPlacesState::Current().PickMarkerImage()), kWhite, 0.95, render);
    // MarkSite is told to draw nothing for a place that is off, so the render that shows the
    // removal is asked for here.
    if (!place->on && render)
        RenderCanvas(MainRenderer());
}

bool VPOI::ShowFeatureLabel(QString featureId)
{
    XMapState* map = XMapState::Get();
    // Cleared before the checks, so the previous label is gone even when no new one follows.
    ClearSiteLabel();
    if (!m_places || m_places->labelDisplay == ZPOI::LabelNever)
        return false;
    const POIRecord* place = m_places->Place(featureId);
    const XBitmapFont* font = XPlacesState::Current().LabelFont();
    if (!place || !font) {
        RenderCanvas(map->renderer);
        return false;
    }
    const double s = Scale();
    return LabelSite(LabelText(*place, m_places->labelField), ZPoint3D(place->x + 8 * s, place->y, Depth()), s,
                     *font, FontTexture(XPlacesState::Current().LabelFontImage()), kYellow, m_places->opacity / 100.0,
                     true);
}
