/*
 * Builds the props of a Stiff map for the current view and zoom and answers picks on them. Refresh
 * empties the collections, then BuildPatterns fills m_drawn and the polygon actor, and
 * BuildCenterAxis reads m_drawn, so that order matters. A picked triangle leads through its point
 * ids to a place in m_drawn and so to a sample index, which travels as a decimal string to the
 * outline and label methods. Each of them gets its sizes from ScaleAt, asked at the depth of its
 * own prop.
 */
#include "layers/stiff/vstiff.h"

#include "data/xutility.h"
#include "layers/stiff/zstiff.h"
#include "layers/wells/xwellsstate.h"
#include "map/xbitmapfont.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "map/zpoint3d.h"

#include <QCursor>
#include <QList>
#include <QStringList>

#include <vtkActor.h>
#include <vtkCell.h>
#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkIdList.h>
#include <vtkIdTypeArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTriangleFilter.h>

#include <algorithm>

namespace {
const double kWhite[3] = {1, 1, 1};
const double kYellow[3] = {1, 1, 0};
} // namespace

VStiff::Scale VStiff::ScaleAt(double unitsPerPixel, int sizeIndex, int shapeIndex, double minimum)
{
    Scale scale;
    // Both indexes are clamped, so a stored setting out of range picks the nearest entry. If h
    // were 40 and f 0.25, then at 4 units per pixel halfHeight would be 80 and one meq/L 40 units
    // wide.
    const double h = ZStiff::patternHeights[std::clamp(sizeIndex, 0, 6)];
    const double f = ZStiff::widthFactors[std::clamp(shapeIndex, 0, 5)];
    // Below the minimum the size stays fixed in map units, so patterns grow on screen when zooming
    // in further.
    scale.t = std::max(minimum, unitsPerPixel);
    scale.halfHeight = h * scale.t / 2;
    scale.perMeq = f * h * scale.t;
    return scale;
}

void VStiff::Vertices(const SampleResultForStiffDiagram& s, const Scale& k, double xy[12])
{
    using S = SampleResultForStiffDiagram;
    const double w = k.perMeq, H = k.halfHeight;
    // Clockwise from the upper right, anions to the right of the site and cations to the left.
    // Chloride of 35.45 mg/L is 1 meq/L and lies perMeq to the right; an ion of 0 puts its vertex
    // on the centre line.
    const double values[12] = {s.x + S::ChlorideMeq(s.chloride) * w,
                               s.y + H,
                               s.x + S::BicarbonateMeq(s.bicarbonate) * w,
                               s.y,
                               s.x + S::SulfateMeq(s.sulfate) * w,
                               s.y - H,
                               s.x - S::MagnesiumMeq(s.magnesium) * w,
                               s.y - H,
                               s.x - S::CalciumMeq(s.calcium) * w,
                               s.y,
                               s.x - (S::SodiumMeq(s.sodium) + S::PotassiumMeq(s.potassium)) * w,
                               s.y + H};
    std::copy(values, values + 12, xy);
}

VStiff::VStiff(XStiffItem* item, ZStiff* data) : VSiteVisual(data), m_item(item), m_stiff(data) {}

VStiff::~VStiff()
{
    ReleaseMapper();
}

void VStiff::ReleaseMapper()
{
    // Drops this object's own reference to the mapper. The pointer is cleared so that a second
    // call does nothing and picks find no mapper.
    if (m_patternMapper) {
        m_patternMapper->Delete();
        m_patternMapper = nullptr;
    }
}

bool VStiff::Create(bool render, int)
{
    return Refresh(render);
}

void VStiff::GetViewExtent(double& xmin, double& xmax, double& ymin, double& ymax)
{
    XMapState::Get()->GetViewBounds(xmin, ymin, xmax, ymax, true);
}

bool VStiff::Refresh(bool render)
{
    // The last build goes first, so a view too far out keeps no old props. The old mapper may
    // stay, but with m_drawn empty FeatureIdOfCell finds no sample through it.
    for (auto& collection : m_collections)
        collection->RemoveAllItems();
    m_drawn.clear();
    if (!m_stiff)
        return true;
    // DrawnIndex relies on these flags, so they are cleared before the zoom is tested.
    for (SampleResultForStiffDiagram& sample : m_stiff->samples)
        sample.drawn = false;
    // Exactly 150 units per pixel already draws nothing. Because the comparison is negated, a
    // scale that is not a number counts as drawable.
    const bool drawable = !(WorldUnitsPerPixel(double(float(PatternDepth(m_stiff->layer)))) >= kNothingFrom);
    XUtility::DrawOrClearPick(this, render, drawable, [this] {
        BuildPatterns();
        BuildCenterAxis();
    });
    return true;
}

void VStiff::BuildPatterns()
{
    m_drawn.clear();
    if (!m_stiff)
        return;
    for (SampleResultForStiffDiagram& sample : m_stiff->samples)
        sample.drawn = false;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    GetViewExtent(xmin, xmax, ymin, ymax);
    const double z = PatternDepth(m_stiff->layer);
    const Scale k = ScaleAt(WorldUnitsPerPixel(z), m_stiff->sizeIndex, m_stiff->shapeIndex);
    // Choice 2 labels at every drawable zoom, choice 1 only below 8 units per pixel; either needs
    // at least one label part chosen.
    const bool labels = (m_stiff->mainLabel > 0 || m_stiff->secondaryLabel > 0)
                        && (m_stiff->displayLabel == 2 || (m_stiff->displayLabel == 1 && k.t < kZoomedIn));
    const XBitmapFont* font = XWellsState::Current().labelFont;

    // Filled straight into the arrays: the patterns of a large map are the
    // bulk of a refresh.
    QVector<double> xyz;
    // Six vertices of three coordinates per sample, an upper bound because samples out of view are
    // skipped.
    xyz.reserve(18 * m_stiff->samples.size());
    QStringList texts;
    QList<ZPoint3D> anchors;
    for (int i : m_stiff->ShownSamples()) {
        SampleResultForStiffDiagram& s = m_stiff->samples[i];
        // Only the site itself is tested, edges included: a pattern whose site lies just outside
        // is left out even if an arm would reach into view.
        if (s.x > xmax || s.y > ymax || s.x < xmin || s.y < ymin)
            continue;
        s.drawn = true;
        double xy[12];
        Vertices(s, k, xy);
        for (int v = 0; v < 6; ++v)
            xyz << xy[2 * v] << xy[2 * v + 1] << z;
        // Must stay in step with the six points added above: the place in m_drawn is the pattern's
        // number, which FeatureIdOfCell recovers from a point id.
        m_drawn << i;
        if (labels && font) {
            const QString text = LabelText(i);
            texts << text;
            // Centres the text two pixels below the lower edge. A text 60 pixels wide at t = 2
            // starts 60 units left of the site.
            anchors << ZPoint3D(s.x - font->GetTextWidth(text) * k.t / 2, s.y - (2 * k.t + k.halfHeight), z);
        }
    }
    if (m_drawn.isEmpty())
        return;
    const vtkIdType n = m_drawn.size();
    if (!texts.isEmpty())
        AddTextLabels(m_collections[3], texts, anchors, k.t, *font, FontTexture(XWellsState::Current().labelFontImage),
                      kWhite, m_stiff->opacity / 100.0);
    vtkNew<vtkDoubleArray> coordinates;
    coordinates->SetNumberOfComponents(3);
    coordinates->SetNumberOfTuples(6 * n);
    std::copy(xyz.constBegin(), xyz.constEnd(), coordinates->GetPointer(0));
    vtkNew<vtkPoints> points;
    points->SetData(coordinates);
    vtkNew<vtkIdTypeArray> offsets;
    offsets->SetNumberOfValues(n + 1);
    vtkNew<vtkIdTypeArray> connectivity;
    connectivity->SetNumberOfValues(6 * n);
    // One more offset than polygons, the last closing the last one: two patterns give 0, 6, 12.
    for (vtkIdType c = 0; c <= n; ++c)
        offsets->SetValue(c, 6 * c);
    // Patterns share no points, so the connectivity simply counts up.
    for (vtkIdType p = 0; p < 6 * n; ++p)
        connectivity->SetValue(p, p);
    vtkNew<vtkCellArray> cells;
    cells->SetData(offsets, connectivity);
    vtkNew<vtkPolyData> polygons;
    polygons->SetPoints(points);
    polygons->SetPolys(cells);
    // Point ids survive the triangulation, so a picked triangle names its
    // pattern.
    vtkNew<vtkTriangleFilter> triangles;
    // A pattern can be concave, for instance with small middle ions, and such a polygon may be
    // filled wrongly unless it is cut into triangles.
    triangles->SetInputData(polygons);
    triangles->PassLinesOff();
    triangles->PassVertsOff();
    triangles->Update();
    // Must come before the new mapper is stored, or the old reference would be lost.
    ReleaseMapper();
    const QColor colour = m_stiff->color;
    m_patternMapper =
        AddGreyScaleActor(triangles->GetOutput(), m_collections[0], m_stiff->opacity, 2, colour.redF(),
                          colour.greenF(), colour.blueF(), 1, 1, 1, nullptr, true, false, true);
}

void VStiff::BuildCenterAxis()
{
    if (!m_stiff || !m_stiff->centerAxis || m_drawn.isEmpty())
        return;
    const double z = AxisDepth(m_stiff->layer);
    const Scale k = ScaleAt(WorldUnitsPerPixel(z), m_stiff->sizeIndex, m_stiff->shapeIndex);
    vtkNew<vtkPoints> points;
    // Single precision would round large map coordinates: near 3,000,000 its steps are 0.25.
    points->SetDataTypeToDouble();
    vtkNew<vtkCellArray> lines;
    for (int i : qAsConst(m_drawn)) {
        const SampleResultForStiffDiagram& s = m_stiff->samples.at(i);
        // The axis spans the pattern's full height, and the tick across it is four pixels wide at
        // any zoom above the minimum.
        const vtkIdType a = points->InsertNextPoint(s.x, s.y + k.halfHeight, z);
        const vtkIdType b = points->InsertNextPoint(s.x, s.y - k.halfHeight, z);
        const vtkIdType c = points->InsertNextPoint(s.x - 2 * k.t, s.y, z);
        const vtkIdType d = points->InsertNextPoint(s.x + 2 * k.t, s.y, z);
        const vtkIdType axis[2] = {a, b};
        const vtkIdType tick[2] = {c, d};
        lines->InsertNextCell(2, axis);
        lines->InsertNextCell(2, tick);
    }
    vtkNew<vtkPolyData> axes;
    axes->SetPoints(points);
    axes->SetLines(lines);
    AddGreyScaleActor(axes, m_collections[0], m_stiff->opacity, 1, 0, 0, 0, 1, 1, 1, nullptr, false, false, false);
}

QString VStiff::FeatureIdOfCell(int cellId) const
{
    if (!m_patternMapper || cellId < 0)
        return QString();
    vtkPolyData* input = m_patternMapper->GetInput();
    if (!input || cellId >= input->GetNumberOfCells())
        return QString();
    vtkNew<vtkIdList> ids;
    input->GetCellPoints(cellId, ids);
    if (ids->GetNumberOfIds() <= 0)
        return QString();
    // Every corner of a triangle belongs to the same pattern, so the first is enough. Point 14
    // gives pattern 2, and with m_drawn holding 3, 7, 9 the answer is "9".
    const vtkIdType k = ids->GetId(0) / 6;
    if (k < 0 || k >= m_drawn.size())
        return QString();
    return QString::number(m_drawn.at(int(k)));
}

QString VStiff::GetFeatureID(vtkProp* prop, int cellId)
{
    if (!prop || !m_patternMapper)
        return QString();
    auto* actor = vtkActor::SafeDownCast(prop);
    // The centre axes share the collection with the polygons but have another mapper, so a pick on
    // them names no sample.
    if (!actor || actor->GetMapper() != m_patternMapper)
        return QString();
    return FeatureIdOfCell(cellId);
}

int VStiff::DrawnIndex(const QString& featureId) const
{
    bool ok = false;
    const int index = featureId.toInt(&ok);
    if (!m_stiff || !ok || index < 0 || index >= m_stiff->samples.size() || !m_stiff->samples.at(index).drawn)
        return -1;
    return index;
}

void VStiff::HighlightFeature(QString featureId, bool render)
{
    const int index = DrawnIndex(featureId);
    XMapState* map = XMapState::Get();
    // An unknown or undrawn sample leaves the present highlight as it is.
    if (index < 0)
        return;
    const SampleResultForStiffDiagram& s = m_stiff->samples.at(index);
    const double z = OutlineDepth(m_stiff->layer);
    const Scale k = ScaleAt(WorldUnitsPerPixel(z), m_stiff->sizeIndex, m_stiff->shapeIndex);
    double xy[12];
    Vertices(s, k, xy);
    vtkNew<vtkPoints> points;
    points->SetDataTypeToDouble();
    vtkNew<vtkCellArray> line;
    // The cell is announced with seven points, so the loop must deliver exactly seven; the first
    // vertex comes again at the end to close the outline.
    line->InsertNextCell(7);
    for (int v : {0, 1, 2, 3, 4, 5, 0})
        line->InsertCellPoint(points->InsertNextPoint(xy[2 * v], xy[2 * v + 1], z));
    vtkNew<vtkPolyData> outline;
    outline->SetPoints(points);
    outline->SetLines(line);
    if (map->highlightActor) {
        // The renderer lets go of the old actor before its reference is dropped and the pointer
        // replaced.
        if (map->renderer)
            map->renderer->RemoveViewProp(map->highlightActor);
        map->highlightActor->Delete();
    }
    // The map state keeps the builder's reference until the pick goes.
    map->highlightActor = MakePolyDataActor(outline, 100, 4, 0xffff, false, 0.2, 0.2, 0.2, 1, 1, 1, nullptr);
    if (map->renderer) {
        map->renderer->AddViewProp(map->highlightActor);
        if (render)
            RenderCanvas(map->renderer);
    }
}

bool VStiff::ShowFeatureLabel(QString featureId)
{
    XMapState* map = XMapState::Get();
    // Done before any test, so each early return also leaves no old label standing.
    ClearSiteLabel();
    if (!m_stiff || m_stiff->displayLabel == 3)
        return false;
    bool ok = false;
    const int index = featureId.toInt(&ok);
    const XBitmapFont* font = XWellsState::Current().labelFont;
    // Only the index range is checked here, not the drawn flag that HighlightFeature asks for.
    if (!ok || index < 0 || index >= m_stiff->samples.size() || !font) {
        if (map->renderer)
            map->renderer->ResetCameraClippingRange();
        return false;
    }
    const SampleResultForStiffDiagram& s = m_stiff->samples.at(index);
    const double z = HoverDepth(m_stiff->layer);
    const Scale k = ScaleAt(WorldUnitsPerPixel(z), m_stiff->sizeIndex, m_stiff->shapeIndex);
    const QString text = LabelText(index);
    // Centred like the permanent label, but 22 pixels above the upper edge.
    const ZPoint3D at(s.x - font->GetTextWidth(text) * k.t / 2, s.y + 2 * k.t + k.halfHeight + 20 * k.t, z);
    return LabelSite(text, at, k.t, *font, FontTexture(XWellsState::Current().labelFontImage), kYellow,
                     m_stiff->opacity / 100.0, false);
}

QString VStiff::LabelText(int index) const
{
    if (!m_stiff || index < 0 || index >= m_stiff->samples.size())
        return QString();
    const SampleResultForStiffDiagram& s = m_stiff->samples.at(index);
    const auto part = [&s](int choice) {
        switch (choice) {
        case 1:
            return QString::number(s.stationId);
        case 2:
            return s.stationName.simplified();
        case 3:
            return XUtility::SecondsToDateTime(s.sampleDate).toString(QStringLiteral("MM/dd/yyyy"));
        default:
            return QString();
        }
    };
    // Any choice other than 1 to 3 gives an empty part. The dash appears only between two filled
    // parts, as in "12 - North Well"; otherwise the filled one stands alone.
    const QString main = part(m_stiff->mainLabel).simplified();
    const QString secondary = part(m_stiff->secondaryLabel).simplified();
    if (!main.isEmpty() && !secondary.isEmpty())
        return main + QStringLiteral(" - ") + secondary;
    return main.isEmpty() ? secondary : main;
}
