/*
 * Draws a well collection on the map as textured squares, one batch per legend code, with text
 * labels and marker squares, and leads picked cells back to wells. Refresh settles the scale and
 * view extent, places the wells, sorts the visible ones by code, then builds groups and markers,
 * so the order of these steps matters. They share m_unitsPerPixel, the extent and the wells' MapX
 * and MapY; RefreshMarkers renews the first two and draws at the places already set. The group
 * lists hold iterators into the owner's well map, so they are dropped once the groups are built.
 */
#include "layers/wells/vstation.h"

#include "layers/common/xsitecollectionitem.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "map/xbitmapfont.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "map/zpoint3d.h"
#include "service/dbgwlbytimeperioddata.h"
#include "tree/xpropertytablewidget.h"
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
double LabelSizeFactor(int labelSize)
{
    // Sizes 0 to 3 give 1.0, 1.25, 1.5 and 1.75; a value outside them counts as 1.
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

} // namespace

VStation::VStation(XSiteCollectionItem* item, ZStationData* data)
    : VSiteVisual(data), m_item(item), m_stationData(data)
{
    SetOwnerItem(item);
}

VStation::~VStation() = default;

double VStation::Depth() const
{
    // A higher draw order gets a lower z: order 3 gives -60, and without data the order counts as
    // 500, giving -10000.
    return -20.0 * (m_stationData ? m_stationData->drawOrder : 500);
}

double VStation::ScaleByLabelSize(double length) const
{
    return length * LabelSizeFactor(m_stationData ? m_stationData->labelSize : 1);
}

double VStation::LabelScale(double unitsPerPixel) const
{
    // The floor of 0.1 keeps labels from shrinking to nothing when zoomed far in. Two units per
    // pixel at label size 2 give 3.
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

bool VStation::Refresh(bool render)
{
    // The old symbols go first, so that without data, or zoomed out past kNothingAbove, none are
    // left.
    ClearSymbols();
    if (!m_stationData)
        return true;

    const double z = Depth();
    const double unitsPerPixel = WorldUnitsPerPixel(z);
    if (unitsPerPixel > kNothingAbove) {
        XTreeState::Current().ClearPickedFeatureOf(this, render);
        return true;
    }
    m_unitsPerPixel = std::max(0.1, unitsPerPixel);
    TakeViewExtent();
    PlaceWells(m_unitsPerPixel);

    SortIntoGroups();
    // Groups follow the order of the lookup list. A legend field without a list gets no groups,
    // but the markers below can still be drawn.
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
    // The entries carry the addresses of MapX and MapY, so the wells' map must not be altered
    // while places is in use. picked is the index the picked well's entry is about to get.
    QVector<SitePlace> places;
    places.reserve(m_stationData->wellDataMap.size());
    int picked = -1;
    const bool spread = XMapState::Get()->pickedOwner == this && u < kSpreadBelow;
    const QString& pickedId = XMapState::Get()->pickedFeatureID;
    for (auto it = m_stationData->wellDataMap.begin(); it != m_stationData->wellDataMap.end(); ++it) {
        WellData& well = it.value();
        if (spread && picked < 0 && it.key() == pickedId)
            picked = places.size();
        places.append({well.PickX, well.PickY, &well.MapX, &well.MapY, well.IsShown});
    }
    ResetPlaces(places);
    if (picked < 0)
        return;
    SpreadRule rule;
    // On screen the radii stay 16 and 32 pixels whatever the zoom: at 2 units per pixel they are
    // 32 and 64 map units.
    rule.gatherRadius = 16 * u;
    rule.placeRadius = 32 * u;
    const QVector<int> members = SpreadAround(places, picked, rule);
    AddLeaderLines(places, members, Depth(), m_stationData->opacity, 2);
}

void VStation::SortIntoGroups()
{
    m_groupWells.clear();
    const QMap<QString, WellData>& wells = m_stationData->wellDataMap;
    // Hidden wells and wells outside the extent are left out here, so BuildGroup need not test
    // them again. Wells enter their list in the order of the map, by id text.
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
    // Display 2 shows labels at any scale, display 1 when zoomed in. The label scale includes the
    // size setting, so at 2 units per pixel size 0 is compared as 2 and size 3 as 3.5: larger
    // labels vanish earlier when zooming out.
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

    QVector<double> centres;
    QStringList cellWells;
    QStringList wellLabels, levelLabels;
    QList<ZPoint3D> labelPositions, levelPositions;

    // Called on its own, the group sorts the wells for itself only.
    const bool alone = !m_sorted;
    if (alone)
        SortIntoGroups();
    // value gives a list of its own, so clearing the groups below does not touch it; its iterators
    // still point into the owner's map.
    const QVector<WellIterator> drawn = m_groupWells.value(code);
    if (alone) {
        m_sorted = false;
        m_groupWells.clear();
    }
    centres.reserve(2 * drawn.size());
    for (const WellIterator& it : drawn) {
        const WellData& well = it.value();
        const double x = well.MapX, y = well.MapY;
        // Centre pairs and ids are added together, so well i has its centre at entries 2i and 2i +
        // 1. Skipping one without the other would make a picked cell name the wrong well.
        centres << x << y;
        cellWells << it.key();
        if (!labels)
            continue;
        // With symbol size 8 and scale 1.25 the label starts 10 to the right of the centre, or
        // 21.25 for a selected well; the level goes 22.5 above it.
        const double lx = x + m_stationData->wellSymbolSize * labelScale + SelectedShift(well, labelScale);
        wellLabels << GetWellLabel(well);
        labelPositions << ZPoint3D(lx, y, z);
        const auto level = levels.constFind(well.WellID);
        if (level != levels.constEnd()) {
            // Two decimals at most, and six digits in all: 1234.567 shows as 1234.57, but
            // 12345.678 as 12345.7.
            const double rounded = std::round(level.value() * 100.0) / 100.0;
            levelLabels << QString::number(rounded, 'g', 6);
            levelPositions << ZPoint3D(lx, y + 2 * (m_stationData->wellSymbolSize + 1) * labelScale, z);
        }
    }
    if (cellWells.isEmpty())
        return;

    const double colour[3] = {red, green, blue};
    AddClassSquares(code, cellWells, centres, z, h, Texture(m_stationData->GetGroupSymbolImage(code)), colour,
                    m_stationData->opacity, m_stationData->wireframe);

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
    // The stored opacity is a percentage and this call takes a fraction: 80 becomes 0.8.
    AddTextLabels(m_collections[3], labels, positions, scale, *state.labelFont, FontTexture(state.labelFontImage),
                  color, m_stationData->opacity / 100.0);
}

int VStation::GroupOfActor(vtkProp* prop) const
{
    return m_stationData ? ClassOfActor(prop) : 0;
}

QString VStation::GetFeatureId(vtkProp* prop, int cellId)
{
    // The wells of the actor's cells as they were when it was built.
    return SiteOfCell(prop, cellId);
}

void VStation::ReAddToRenderer()
{
    ReAddSymbols();
}

template <typename Condition>
void VStation::DrawMarkers(Condition condition, int image, const double* color)
{
    // Callers test m_stationData, and m_unitsPerPixel and the extent must be current. The matching
    // wells go out as one batch of squares; at symbol size 8 and 2 units per pixel m is 36.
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
    // The search starts from the records, not the wells, so a record whose well is not in this
    // collection is passed over.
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
    // Photos are taken off the document count: five documents with two photos leave three, while
    // two documents that are both photos give no indicator.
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
    ReplaceMarks(render, [this] {
        // Scale and extent may have changed since the last Refresh, and the markers depend on
        // both. Group symbols, their labels and the wells' places are not rebuilt here.
        m_unitsPerPixel = std::max(0.1, WorldUnitsPerPixel(Depth()));
        TakeViewExtent();
        DrawSelectionMarkers();
        DrawDocumentIndicators();
        DrawPhotoIndicators();
        DrawLithologyIndicators();
        DrawPeriodLevelMarkers();
    });
}

void VStation::ShowFeatureProperties(QString id)
{
    if (!m_item)
        return;
    if (XPropertyTableWidget* pane = m_item->PropertyPane())
        pane->ShowFeature(id.isEmpty() ? QString() : id);
}

void VStation::HighlightFeature(QString id, bool render)
{
    if (!XMapState::Get()->canvas || !m_stationData)
        return;
    const auto it = m_stationData->wellDataMap.constFind(id);
    const bool found = it != m_stationData->wellDataMap.constEnd();
    const double z = Depth();
    const double m = 2 * (m_stationData->wellSymbolSize + 1) * std::max(0.1, WorldUnitsPerPixel(z));
    MarkSite(found, found ? ZPoint3D(it->MapX, it->MapY, z) : ZPoint3D(), m,
             Texture(XWellsState::Current().markerImages[XWellsState::SelectionCross]), kWhite, 0.95, render);
}

bool VStation::ShowFeatureLabel(QString id)
{
    XMapState* map = XMapState::Get();
    if (!map->canvas || !m_stationData)
        return false;
    // The earlier label goes first, so picking another well, or one without label text, leaves no
    // old label behind.
    ClearSiteLabel();
    if (m_stationData->labelDisplay == 3)
        return false;
    const auto it = m_stationData->wellDataMap.constFind(id);
    const XWellsState& state = XWellsState::Current();
    const QString text = it == m_stationData->wellDataMap.constEnd() ? QString() : GetWellLabel(*it);
    // An unknown id gives an empty text and ends here, so the iterator is valid below. The canvas
    // is rendered to show that the earlier label is gone.
    if (text.isEmpty() || !state.labelFont) {
        RenderCanvas(map->renderer);
        return false;
    }
    const double z = Depth();
    const double labelScale = LabelScale(WorldUnitsPerPixel(z));
    // At symbol size 8 and scale 1.25 the label sits 11.25 right of and 12.5 above the centre,
    // plus the shift of a selected well.
    const ZPoint3D at(it->MapX + (m_stationData->wellSymbolSize + 1) * labelScale + SelectedShift(*it, labelScale),
                      it->MapY + 10 * labelScale, z);
    return LabelSite(text, at, labelScale, *state.labelFont, FontTexture(state.labelFontImage), kYellow,
                     m_stationData->opacity / 100.0, true);
}
