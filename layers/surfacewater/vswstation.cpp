/*
 * Draws a collection's stations on the map as textured squares, with labels, flow arrows and
 * marks, and answers picks on them. Refresh is the full rebuild: it sets the scale m_h and the
 * view extent, lets PlaceStations settle the map positions, sorts the stations in view in one pass
 * and hands the results to the drawing helpers. UpdateSelection replaces the marks alone. The
 * helpers rely on m_h, the view extent and the stations' MapX and MapY, so these must be up to
 * date before they run.
 */
#include "layers/surfacewater/vswstation.h"

#include "layers/common/xsitecollectionitem.h"
#include "layers/common/xsitelookupstate.h"
#include "layers/surfacewater/zswstationdata.h"
#include "map/xmapstate.h"
#include "map/zpoint3d.h"
#include "tree/xpropertytablewidget.h"
#include "tree/xtreestate.h"

#include <QColor>
#include <QHash>
#include <QVector>

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <cmath>

namespace {

const double kWhite[3] = {1.0, 1.0, 1.0};
const double kYellow[3] = {1.0, 1.0, 0.0};
const double kPhotoBlue[3] = {0.25, 0.25, 1.0};
const double kLabelCyan[3] = {0.25, 1.0, 1.0};

// The symbol pictures have a near-black background.
const QColor kSymbolKey(5, 5, 5);
const int kSymbolKeyTolerance = 5;

} // namespace

// What one class needs for drawing, as lists that run in step: each id has two numbers in centres,
// x then y, so 3 stations give 3 ids and 6 numbers. The label lists are filled only when labels
// are shown and then have one entry for each id.
struct VSWStation::ClassSquares
{
    QStringList ids;
    QVector<double> centres;
    QStringList labelTexts;
    QList<ZPoint3D> labelPositions;
};

VSWStation::VSWStation(XSiteCollectionItem* item, ZSWStationData* data)
    : VSiteVisual(data), m_item(item), m_stationData(data)
{
    SetOwnerItem(item);
}

VSWStation::~VSWStation()
{
    ClearClassActors();
}

// The display level sets how deep the layer lies: level 600, also used without data, gives -12000.
double VSWStation::Depth() const
{
    return -20.0 * (m_stationData ? m_stationData->displayLevel : 600);
}

QString VSWStation::GetLabel(const SWStationData& station) const
{
    return m_stationData ? m_stationData->GetStationLabel(station) : QString();
}

bool VSWStation::InView(const SWStationData& station) const
{
    return InView(station.MapX, station.MapY);
}

// Symbol mode 0 draws by station type and mode 1 by station group. In any other mode the list is
// empty, so Refresh draws no symbols, though it still draws the marks.
QList<int> VSWStation::ClassIds() const
{
    QList<int> ids;
    if (!m_stationData)
        return ids;
    const XSiteLookupState& state = XSiteLookupState::Current();
    const XSiteLookupState::LookupList* list = m_stationData->symbolMode == 0   ? &state.stationTypes
                                          : m_stationData->symbolMode == 1 ? &state.stationGroups
                                                                           : nullptr;
    if (list)
        for (const QString& code : list->codes)
            ids << code.toInt();
    return ids;
}

bool VSWStation::Refresh(bool render)
{
    // The old symbols go before the test for data, so a visual without data ends up empty rather
    // than stale.
    ClearSymbols();
    if (!m_stationData)
        return true;

    const double z = Depth();
    const double p = WorldUnitsPerPixel(z);
    // When a symbol would cover too much ground, the view is zoomed out too far: nothing is drawn,
    // and a pick held by this visual is dropped because its station can no longer be seen.
    if (p * m_stationData->symbolSize > kNothingAbove) {
        XTreeState::Current().ClearPickedFeatureOf(this, render);
        return true;
    }
    XMapState* map = XMapState::Get();
    const bool cursor = map->SetWaitCursor();
    // The floor of 0.1 keeps symbols and offsets from shrinking to nothing at extreme zoom.
    m_h = std::max(p, 0.1);
    TakeViewExtent();
    // This comes before the pass below, which tests and draws the stations at MapX and MapY.
    PlaceStations(m_h);
    // One pass over the collection sorts the stations in view into their
    // classes and marks: a pass per class and per kind of mark would walk
    // the whole map each time.
    const QList<int> classes = ClassIds();
    QHash<int, ClassSquares> squares;
    // Creates an empty entry for every known class, so that the find below fails for a station
    // whose class is not listed and it gets no symbol.
    for (int classId : classes)
        squares[classId];
    const bool labels = ClassLabelsShown();
    const bool indicators = m_stationData->showIndicators;
    QList<ZPoint3D> selected, documents, photos;
    const QMap<QString, SWStationData>& stations = m_stationData->stations;
    for (auto it = stations.cbegin(); it != stations.cend(); ++it) {
        const SWStationData& station = it.value();
        if (!station.IsShown || !InView(station))
            continue;
        const auto found = squares.find(m_stationData->ClassOfStation(station));
        if (found != squares.end())
            AddToClass(found.value(), it.key(), station, labels);
        // The marks do not depend on the class: a selected station is marked even if its class has
        // no entry.
        if (station.IsSelected)
            selected << ZPoint3D(station.MapX, station.MapY, z);
        // The photos are counted among the documents, so the document mark needs at least one
        // document that is not a photo. With 5 documents and 3 photos a station gets both marks,
        // with 3 and 3 only the photo mark.
        if (indicators && station.NumberOfDocuments > station.NumberOfPhotos)
            documents << ZPoint3D(station.MapX, station.MapY, z);
        if (indicators && station.NumberOfPhotos > 0)
            photos << ZPoint3D(station.MapX, station.MapY, z);
    }
    for (int classId : classes)
        AddClassSymbols(classId, squares.value(classId), labels);
    BuildFlowNetwork();
    AddMarks(selected, XSiteLookupState::SelectionSquare, kWhite);
    if (indicators) {
        AddMarks(documents, XSiteLookupState::SelectionDoc, kYellow);
        AddMarks(photos, XSiteLookupState::SelectionPic, kPhotoBlue);
    }
    RemovePickHighlight(render);
    map->RestoreCursor(cursor);
    return true;
}

// Settles where each station is drawn. If the picked station belongs to this visual and the view
// is zoomed in, its close neighbours are spread around it and joined to their true places by
// leader lines.
void VSWStation::PlaceStations(double h)
{
    QMap<QString, SWStationData>& stations = m_stationData->stations;
    QVector<SitePlace> places;
    // Holds pointers into the map, valid because no station is inserted or removed while they are
    // in use. Each station, hidden or not, goes into both lists, so an index means the same
    // station in either.
    QVector<SWStationData*> records;
    places.reserve(stations.size());
    records.reserve(stations.size());
    XMapState* map = XMapState::Get();
    const bool spread = map->pickedOwner == this && h < kZoomedIn;
    int picked = -1;
    for (auto it = stations.begin(); it != stations.end(); ++it) {
        SWStationData& station = it.value();
        // Clears the marks of an earlier spread; only the members of the new one get the flag
        // again below.
        station.IsPicked = false;
        if (spread && picked < 0 && it.key() == map->pickedFeatureID)
            picked = places.size();
        places.append({station.PickX, station.PickY, &station.MapX, &station.MapY, station.IsShown});
        records.append(&station);
    }
    ResetPlaces(places);
    if (picked < 0)
        return;
    SpreadRule rule;
    // Both radii follow the zoom: at 2 world units to the pixel, stations are gathered within 30
    // units and placed at 60.
    rule.gatherRadius = 15 * h;
    rule.placeRadius = 30 * h;
    const QVector<int> members = SpreadAround(places, picked, rule);
    // A picked station without close neighbours stays where it is and needs no lines.
    if (members.size() < 2)
        return;
    for (int member : members)
        records[member]->IsPicked = true;
    AddLeaderLines(places, members, Depth(), m_stationData->opacity, 2);
}

// Labels need a label mode above 0. Display 2 shows them at any zoom, display 1 only when zoomed
// in, and other values never as class labels. It reads m_h, so the scale must be set first, and
// the caller must have checked for data.
bool VSWStation::ClassLabelsShown() const
{
    const int display = m_stationData->labelDisplay;
    return m_stationData->labelMode > 0 && (display == 2 || (display == 1 && m_h < kZoomedIn));
}

void VSWStation::AddToClass(ClassSquares& squares, const QString& id, const SWStationData& station,
                            bool labels) const
{
    squares.ids << id;
    squares.centres << station.MapX << station.MapY;
    if (labels) {
        const double h = m_h;
        squares.labelTexts << GetLabel(station);
        // The label starts 8 pixels to the right of the centre, and 16 if the station is selected,
        // to clear the larger selection mark.
        squares.labelPositions << ZPoint3D(station.MapX + 8 * h + (station.IsSelected ? 8 * h : 0.0), station.MapY,
                                           Depth());
    }
}

// Draws one class by its own walk over the stations, with the same tests as the pass in Refresh.
// It uses the scale and view extent last set and does not renew them.
void VSWStation::BuildClassSymbols(int classId)
{
    if (!m_stationData)
        return;
    const bool labels = ClassLabelsShown();
    ClassSquares squares;
    const QMap<QString, SWStationData>& stations = m_stationData->stations;
    for (auto it = stations.cbegin(); it != stations.cend(); ++it) {
        const SWStationData& station = it.value();
        if (station.IsShown && InView(station) && m_stationData->ClassOfStation(station) == classId)
            AddToClass(squares, it.key(), station, labels);
    }
    AddClassSymbols(classId, squares, labels);
}

void VSWStation::AddClassSymbols(int classId, const ClassSquares& squares, bool labels)
{
    // A class with no station in view is left before its picture is turned into a texture.
    if (squares.ids.isEmpty())
        return;
    const double z = Depth();
    const double h = m_h;
    vtkTexture* texture =
        KeyedTexture(m_stationData->ClassSymbolImage(classId), kSymbolKey, kSymbolKeyTolerance);
    // The ids go along with the squares so that GetFeatureID can later name the station of a
    // picked cell.
    AddClassSquares(classId, squares.ids, squares.centres, z, 8 * h, texture, kWhite, m_stationData->opacity,
                    m_stationData->wireframe);
    const XSiteLookupState& state = XSiteLookupState::Current();
    if (labels && state.labelFont)
        AddTextLabels(m_collections[3], squares.labelTexts, squares.labelPositions, h, *state.labelFont,
                      FontTexture(state.labelFontImage), kLabelCyan, m_stationData->opacity / 100.0);
}

// Draws an arrow for each link of the network, from its first station to its second, all gathered
// into one actor. The links follow the symbol classes, so nothing is drawn when the stations are
// shown neither by type nor by group.
void VSWStation::BuildFlowNetwork()
{
    if (!m_stationData || m_stationData->flowNetwork.isEmpty())
        return;
    const int mode = m_stationData->symbolMode;
    if (mode != 0 && mode != 1)
        return;
    const QMap<qint32, qint32>& shownClasses = mode == 0 ? m_stationData->typeShown : m_stationData->groupShown;
    // The scale is taken at the network's own depth, not at Depth(), because the arrows are drawn
    // there.
    const double q = WorldUnitsPerPixel(kNetworkDepth);
    const double a = 15 * q;
    const double r = q * m_stationData->symbolSize;
    const double z = kNetworkDepth;

    vtkNew<vtkPoints> points;
    points->SetDataTypeToDouble();
    vtkNew<vtkCellArray> lines;
    auto segment = [&](double x0, double y0, double x1, double y1) {
        const vtkIdType ids[2] = {points->InsertNextPoint(x0, y0, z), points->InsertNextPoint(x1, y1, z)};
        lines->InsertNextCell(2, ids);
    };
    const QMap<QString, SWStationData>& stations = m_stationData->stations;
    for (const QPair<int, int>& link : qAsConst(m_stationData->flowNetwork)) {
        // Links hold numbers while the stations are keyed by text. A link to a station outside the
        // collection is skipped.
        const auto from = stations.constFind(QString::number(link.first));
        const auto to = stations.constFind(QString::number(link.second));
        if (from == stations.constEnd() || to == stations.constEnd())
            continue;
        // Both end classes must be switched on; a class with no entry counts as off.
        if (shownClasses.value(m_stationData->ClassOfStation(*from), 0) == 0 ||
            shownClasses.value(m_stationData->ClassOfStation(*to), 0) == 0)
            continue;
        // One shown end is enough for the link to be drawn.
        if (!from->IsShown && !to->IsShown)
            continue;
        const double dx = to->MapX - from->MapX, dy = to->MapY - from->MapY;
        const double d = std::sqrt(dx * dx + dy * dy);
        // Stations this close would have touching symbols and leave no room for an arrow. The test
        // also keeps a distance of 0 from reaching the divisions below.
        if (d <= 2 * r)
            continue;
        if (!InView(*from) && !InView(*to))
            continue;
        // The tip stops one symbol size short of the target so the symbol does not cover it, and
        // the two barbs run back from there. From (0,0) to (100,0) with r 10 and a 15, the tip is
        // at (90,0), the base at (75,0), and the barbs end at (75,-7.5) and (75,7.5).
        const double tipX = to->MapX - dx * r / d, tipY = to->MapY - dy * r / d;
        const double baseX = tipX - dx * a / d, baseY = tipY - dy * a / d;
        const double wx = (a / 2) * dy / d, wy = (a / 2) * -dx / d;
        segment(from->MapX, from->MapY, tipX, tipY);
        segment(tipX, tipY, baseX + wx, baseY + wy);
        segment(tipX, tipY, baseX - wx, baseY - wy);
    }
    if (lines->GetNumberOfCells() == 0)
        return;
    vtkNew<vtkPolyData> polyData;
    polyData->SetPoints(points);
    polyData->SetLines(lines);
    // The network is fainter than the stations: a layer opacity of 80 gives 52.8.
    AddGreyScaleActor(polyData, m_collections[0], 0.66 * m_stationData->opacity, 3, 1, 1, 1, 1, 1, 1, nullptr,
                      false, false, false);
}

// Collects the shown stations in view that meet the condition and marks them all with one picture.
// Each call walks the whole collection, which suits UpdateSelection; Refresh gathers its marks in
// its single pass instead.
template <typename Condition>
void VSWStation::MarkStations(Condition condition, int image, const double* colour)
{
    QList<ZPoint3D> centres;
    const double z = Depth();
    for (const SWStationData& station : qAsConst(m_stationData->stations))
        if (station.IsShown && InView(station) && condition(station))
            centres << ZPoint3D(station.MapX, station.MapY, z);
    AddMarks(centres, image, colour);
}

// Marks are sized at 16 pixels against the 8 given for the symbols, so they stay visible around
// them at any zoom.
void VSWStation::AddMarks(const QList<ZPoint3D>& centres, int image, const double* colour)
{
    AddMarkSquares(centres, 16 * m_h, Texture(XSiteLookupState::Current().markerImages[image]), colour,
                   m_stationData->opacity / 100.0);
}

void VSWStation::HighlightSelection()
{
    if (!m_stationData)
        return;
    MarkStations([](const SWStationData& s) { return s.IsSelected; }, XSiteLookupState::SelectionSquare, kWhite);
}

// The conditions here and in AddPhotoIndicators repeat those in Refresh; a change must be made in
// both, or the marks would differ after a mere selection change.
void VSWStation::AddDocumentIndicators()
{
    if (!m_stationData || !m_stationData->showIndicators)
        return;
    MarkStations([](const SWStationData& s) { return s.NumberOfDocuments > s.NumberOfPhotos; },
                 XSiteLookupState::SelectionDoc, kYellow);
}

void VSWStation::AddPhotoIndicators()
{
    if (!m_stationData || !m_stationData->showIndicators)
        return;
    MarkStations([](const SWStationData& s) { return s.NumberOfPhotos > 0; }, XSiteLookupState::SelectionPic,
                 kPhotoBlue);
}

// Redraws the selection and the indicators without rebuilding the symbols or moving stations. The
// scale and extent are taken anew because the view may have changed since the last Refresh.
void VSWStation::UpdateSelection(bool render)
{
    if (!m_stationData)
        return;
    ReplaceMarks(render, [this] {
        m_h = std::max(WorldUnitsPerPixel(Depth()), 0.1);
        TakeViewExtent();
        HighlightSelection();
        AddDocumentIndicators();
        AddPhotoIndicators();
    });
}

QString VSWStation::GetFeatureID(vtkProp* prop, int cellId)
{
    // The stations of the actor's cells as they were when it was built: a
    // walk over today's view would name another station after a pan.
    return SiteOfCell(prop, cellId);
}

void VSWStation::ShowFeatureProperties(QString id)
{
    if (!m_item)
        return;
    // Any empty id is passed on as a null string.
    if (XPropertyTableWidget* pane = m_item->PropertyPane())
        pane->ShowFeature(id.isEmpty() ? QString() : id);
}

// Marks the picked station with the cross. An unknown id still reaches MarkSite, with found false
// and a default point, so the iterator is not read when it stands at the end.
void VSWStation::MarkFeature(QString id, bool render)
{
    if (!m_stationData)
        return;
    const auto it = m_stationData->stations.constFind(id);
    const bool found = it != m_stationData->stations.constEnd();
    const double z = Depth();
    const double h = std::max(WorldUnitsPerPixel(z), 0.1);
    MarkSite(found, found ? ZPoint3D(it->MapX, it->MapY, z) : ZPoint3D(), 16 * h,
             Texture(XSiteLookupState::Current().markerImages[XSiteLookupState::SelectionCross]), kWhite, 0.95, render);
}

// Labels a single station and tells whether a label was made. With label display 3 it returns
// before the old label is cleared.
bool VSWStation::LabelFeature(QString id)
{
    if (!m_stationData || m_stationData->labelDisplay == 3)
        return false;
    ClearSiteLabel();
    const auto it = m_stationData->stations.constFind(id);
    const XSiteLookupState& state = XSiteLookupState::Current();
    const QString text = it == m_stationData->stations.constEnd() ? QString() : GetLabel(*it);
    // An unknown id also gives an empty text, so past this test the iterator points at a station.
    // The clipping range is reset here because the old label is already gone.
    if (text.isEmpty() || !state.labelFont) {
        if (vtkRenderer* renderer = MainRenderer())
            renderer->ResetCameraClippingRange();
        return false;
    }
    const double z = Depth();
    const double h = std::max(WorldUnitsPerPixel(z), 0.1);
    // The same sideways offset as the class labels, but 10 pixels higher, so the two do not lie on
    // top of each other.
    const ZPoint3D at(it->MapX + 8 * h + (it->IsSelected ? 8 * h : 0.0), it->MapY + 10 * h, z);
    return LabelSite(text, at, h, *state.labelFont, FontTexture(state.labelFontImage), kYellow,
                     m_stationData->opacity / 100.0, false);
}
