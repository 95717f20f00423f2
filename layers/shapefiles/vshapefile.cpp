/*
 * Turns the records of a point, line or polygon shapefile into VTK actors, places their labels and
 * answers picks on them. Refresh clears the last build, takes the view once, settles the classes,
 * then builds the geometry and after it the labels. Each build writes view flags into the records
 * and notes which run of point ids belongs to which record; GetFeatureID searches those runs to
 * lead a picked cell back to its record. The class of a record serves both as the test for drawing
 * it and as the scalar that picks its colour. Highlights and the pointer label live in the shared
 * map state, not in this object.
 */
#include "layers/shapefiles/vshapefile.h"

#include "charts/douglas_peucker.h"
#include "layers/shapefiles/xshapefilesstate.h"
#include "layers/shapefiles/zshapedata.h"
#include "map/vsitevisual.h"
#include "map/xbitmapfont.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "map/zpoint3d.h"
#include "map/zpoint4d.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkIdList.h>
#include <vtkIdTypeArray.h>
#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPropCollection.h>
#include <vtkRenderer.h>
#include <vtkTexture.h>
#include <vtkTriangleFilter.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const double kYellow[3] = {1.0, 1.0, 0.0};
// Indexed by the layer's label size: index 2 draws a label at 1.5 times the map units of a pixel.
const double kLabelScales[4] = {1.0, 1.25, 1.5, 1.75};
// The gap between repeated labels on a line, multiplied by the label scale: index 0 at a scale of
// 2 leaves 300 map units.
const double kLabelSpacings[4] = {150.0, 250.0, 400.0, 600.0};

// In the shapefile format the plain, Z and M variants of a shape lie ten apart, and each family
// here treats its three alike.
bool IsPointType(int type)
{
    return type == 1 || type == 11 || type == 21;
}

bool IsLineType(int type)
{
    return type == 3 || type == 13 || type == 23;
}

bool IsPolygonType(int type)
{
    return type == 5 || type == 15 || type == 25;
}

// Null for a record of another type or with a body of another class, so callers have to skip null.
ShpPoint* PointOf(ShpRecord& record)
{
    return IsPointType(record.shapeType) ? dynamic_cast<ShpPoint*>(record.body.get()) : nullptr;
}

// The body of a line or polygon record of the given family.
ShpPolyLine* PolyOf(ShpRecord& record, bool (*family)(int))
{
    // Lines and polygons share the ShpPolyLine body, so the cast alone could not tell them apart;
    // the family test does.
    return family(record.shapeType) ? dynamic_cast<ShpPolyLine*>(record.body.get()) : nullptr;
}

// Part k of a body as [begin, end) of its points; empty for a damaged part.
void PartBounds(const ShpPolyLine& body, size_t k, int* begin, int* end)
{
    // With 9 points and parts starting at 0 and 5, part 0 is [0, 5) and part 1 is [5, 9). A start
    // past the points is pulled back to n, and a next start lying before this one is raised to it,
    // so both cases come out empty.
    const int n = int(body.points.size());
    *begin = std::clamp(body.parts[k], 0, n);
    *end = k + 1 < body.parts.size() ? std::clamp(body.parts[k + 1], *begin, n) : n;
}

double Diagonal(const ShpBox& box)
{
    return std::hypot(box.xmax - box.xmin, box.ymax - box.ymin);
}

int FieldIndex(const ZShapeData& data, const QString& name)
{
    for (size_t i = 0; i < data.fields.size(); ++i) {
        const DbfField& field = data.fields[i];
        // A DBF name field is 11 bytes wide and may fill them without a closing zero, so the
        // length is bounded. The first field of that name wins.
        if (QString::fromLatin1(field.name, int(qstrnlen(field.name, 11))) == name)
            return int(i);
    }
    return -1;
}

// Cells built straight into the offset and connectivity arrays of the cell
// array, reserved once for the most they can hold.
class Cells
{
public:
    // Cell n takes the ids from offset n up to offset n + 1, so the offsets need a leading 0
    // before the first cell is closed.
    Cells() { m_offsets->InsertNextValue(0); }
    void Reserve(vtkIdType cells, vtkIdType ids)
    {
        m_offsets->Allocate(cells + 1);
        // Allocate empties the array, the constructor's 0 included, so the leading 0 is written
        // again. Reserve therefore belongs before the first Add.
        m_offsets->InsertNextValue(0);
        m_ids->Allocate(ids);
    }
    void Add(vtkIdType id) { m_ids->InsertNextValue(id); }
    void AddRange(vtkIdType first, vtkIdType end)
    {
        for (vtkIdType id = first; id < end; ++id)
            m_ids->InsertNextValue(id);
    }
    // Ends the current cell at the ids added so far: cells of 3 and 4 ids leave the offsets 0, 3,
    // 7. Closing without an Add would make a cell without points.
    void Close() { m_offsets->InsertNextValue(m_ids->GetNumberOfValues()); }
    // A single offset is just the leading 0, so a first cell exists from the second offset on.
    bool Empty() const { return m_offsets->GetNumberOfValues() < 2; }
    vtkSmartPointer<vtkCellArray> Make() const
    {
        auto cells = vtkSmartPointer<vtkCellArray>::New();
        cells->SetData(m_offsets, m_ids);
        return cells;
    }

private:
    vtkNew<vtkIdTypeArray> m_offsets;
    vtkNew<vtkIdTypeArray> m_ids;
};

// The points of a build with their scalars, at one depth, written straight
// into the arrays the poly data keeps; Reserve gives the exact count first.
class Geometry
{
public:
    Geometry()
    {
        m_xyz->SetNumberOfComponents(3);
    }
    void Reserve(vtkIdType points)
    {
        // Both arrays get their final size before the write pointers are taken, because a later
        // resize could move the storage under them.
        m_xyz->SetNumberOfTuples(points);
        m_scalars->SetNumberOfValues(points);
        m_nextXyz = m_xyz->GetPointer(0);
        m_nextScalar = m_scalars->GetPointer(0);
    }
    // Writes through the bare pointers without a check, so exactly as many calls must follow
    // Reserve as it was given; the order of the calls fixes the point ids, from 0 up.
    void Add(double x, double y, double z, float scalar)
    {
        *m_nextXyz++ = x;
        *m_nextXyz++ = y;
        *m_nextXyz++ = z;
        *m_nextScalar++ = scalar;
    }
    // The reserved count, which holds before any point has been written.
    vtkIdType Count() const { return m_scalars->GetNumberOfValues(); }
    vtkSmartPointer<vtkPolyData> Make() const
    {
        vtkNew<vtkPoints> points;
        points->SetData(m_xyz);
        auto polyData = vtkSmartPointer<vtkPolyData>::New();
        polyData->SetPoints(points);
        polyData->GetPointData()->SetScalars(m_scalars);
        return polyData;
    }

private:
    vtkNew<vtkDoubleArray> m_xyz;
    vtkNew<vtkFloatArray> m_scalars;
    double* m_nextXyz = nullptr;
    float* m_nextScalar = nullptr;
};

// The ids of the points that stay when a part is thinned to the tolerance.
std::vector<vtkIdType> Simplified(const std::vector<ShpXY>& points, int begin, int count, vtkIdType firstId,
                                  double tolerance)
{
    // The simplifier reads x and y from separate arrays, so the part's coordinates are split out
    // of the point list first.
    std::vector<double> x(static_cast<size_t>(count)), y(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        x[size_t(i)] = points[size_t(begin + i)].x;
        y[size_t(i)] = points[size_t(begin + i)].y;
    }
    std::vector<int> keep(size_t(count), 0);
    Douglas_Peucker simplifier;
    simplifier.Simplify(x.data(), y.data(), count, keep.data(), tolerance);
    std::vector<vtkIdType> kept;
    // Kept points go by their ids in the whole geometry: with firstId 40 and flags 1, 0, 1 the
    // result is 40, 42. Thinned points stay in the geometry, no cell uses them.
    for (int i = 0; i < count; ++i)
        if (keep[size_t(i)])
            kept.push_back(firstId + i);
    return kept;
}

// The difference of two directions in degrees, within -180 .. 180.
double AngleBetween(double a, double b)
{
    // Directions 170 and -170 differ by 340, which is brought round to -20, the short way.
    double d = std::fmod(a - b, 360.0);
    if (d > 180)
        d -= 360;
    else if (d < -180)
        d += 360;
    return d;
}

// Poly data of lines or squares for a highlight, in double precision.
struct Outline
{
    vtkNew<vtkPoints> points;
    Cells lines;
    vtkSmartPointer<vtkPolyData> Make()
    {
        auto polyData = vtkSmartPointer<vtkPolyData>::New();
        polyData->SetPoints(points);
        if (!lines.Empty())
            polyData->SetLines(lines.Make());
        return polyData;
    }
    void AddParts(const ShpPolyLine& body, double z)
    {
        for (size_t k = 0; k < body.parts.size(); ++k) {
            int begin = 0, end = 0;
            PartBounds(body, k, &begin, &end);
            // A single point makes no line, so such a part adds neither points nor a cell.
            if (end - begin < 2)
                continue;
            for (int i = begin; i < end; ++i)
                lines.Add(points->InsertNextPoint(body.points[size_t(i)].x, body.points[size_t(i)].y, z));
            lines.Close();
        }
    }
};

// Takes an actor off the renderer and out of the canvas's pick entries before giving up the
// reference, since both removals still need a live actor. The pointer is nulled through its
// address, so a second call returns at once.
void ReleaseHighlight(vtkActor** actor)
{
    if (!*actor)
        return;
    XMapState* map = XMapState::Get();
    if (map->renderer)
        map->renderer->RemoveViewProp(*actor);
    if (map->canvas)
        map->canvas->RemovePickEntries(*actor);
    (*actor)->Delete();
    *actor = nullptr;
}

// The first pass of a line or polygon build: every record of the family is
// marked in view or not (the first always counts as in view), and the points
// of those in view of a shown class are gathered with their class. Returns
// how many features were gathered.
template <class View>
int GatherInView(std::vector<ShpRecord>& records, const View& view, const VShapefile::Classes& classes,
                 bool (*family)(int), double z, Geometry& geometry, std::vector<float>& classOf,
                 vtkIdType* parts)
{
    int features = 0;
    vtkIdType points = 0;
    *parts = 0;
    // -1 stands for not gathered and is what the later passes test. A record of another family,
    // out of view or of a hidden class keeps it or gets it.
    classOf.assign(records.size(), -1.0f);
    for (size_t r = 0; r < records.size(); ++r) {
        ShpPolyLine* body = PolyOf(records[r], family);
        if (!body)
            continue;
        const ShpBox& b = body->box;
        body->outside = r != 0 && view.BoxOutside(b.xmin, b.ymin, b.xmax, b.ymax);
        body->inView = !body->outside;
        if (!body->inView)
            continue;
        // Asked only for records in view, which spares reading the attributes of the rest.
        classOf[r] = classes.Of(int(r));
        if (classOf[r] < 0)
            continue;
        // Counts the whole body, even points that no part covers, because the fill below copies
        // the whole body too; the two have to agree with Reserve.
        points += vtkIdType(body->points.size());
        *parts += vtkIdType(body->parts.size());
        ++features;
    }
    geometry.Reserve(points);
    // Same record order as the count. ForEachGatheredPart works out point ids by summing body
    // sizes in this order, so a change here has to be made there as well.
    for (size_t r = 0; r < records.size(); ++r) {
        if (classOf[r] < 0)
            continue;
        // The unchecked cast holds because only records that passed PolyOf above can have a class
        // of 0 or more.
        for (const ShpXY& p : static_cast<const ShpPolyLine*>(records[r].body.get())->points)
            geometry.Add(p.x, p.y, z, classOf[r]);
    }
    return features;
}

// The second pass: each part of every gathered feature as [begin, end) of
// its points and the id of its first point in the geometry, then the
// feature's range.
template <class Part>
void ForEachGatheredPart(std::vector<ShpRecord>& records, const std::vector<float>& classOf,
                         std::vector<VShapefile::Range>& ranges, Part part)
{
    // The id of the current feature's first point: gathered features of 5 and 3 points get the
    // ranges 0 .. 4 and 5 .. 7, and a part starting at point 1 of the second begins at id 6.
    vtkIdType offset = 0;
    for (size_t r = 0; r < records.size(); ++r) {
        // Gathered: in view, of a shown class, of the family.
        if (classOf[r] < 0)
            continue;
        const auto* body = static_cast<const ShpPolyLine*>(records[r].body.get());
        for (size_t k = 0; k < body->parts.size(); ++k) {
            int begin = 0, end = 0;
            PartBounds(*body, k, &begin, &end);
            part(*body, begin, end, offset + begin);
        }
        const vtkIdType count = vtkIdType(body->points.size());
        // Pushed in ascending order, as FindRange needs. A feature without points gets a last id
        // below its first, which the search steps past.
        ranges.push_back({int(offset), int(offset + count - 1), int(r)});
        offset += count;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Classes

VShapefile::Classes::Classes(const ZShapeData& data) : m_data(data)
{
    const ZSymbolData* symbology = data.symbology.get();
    // Without symbology each record is of class 0 and shown.
    if (!symbology) {
        m_mode = ZSymbolData::SingleSymbol;
        m_singleShown = true;
        return;
    }
    m_mode = symbology->mode;
    switch (m_mode) {
    case ZSymbolData::SingleSymbol:
        m_singleShown = symbology->singleShown != 0;
        break;
    case ZSymbolData::UniqueValues:
        // The stored field number counts from 1, and 0 or less means that no field is chosen, so
        // nothing is set up.
        if (symbology->uniqueField <= 0)
            break;
        m_uniqueField = symbology->uniqueField - 1;
        m_unique.reserve(symbology->uniqueValues.size());
        for (int i = 0; i < symbology->uniqueValues.size(); ++i) {
            const QString key = symbology->uniqueValues.at(i).simplified();
            // The first of several equal values keeps the key, so its index decides colour and
            // visibility. Texts that differ only in blanks count as equal here.
            if (!m_unique.contains(key))
                m_unique.insert(key, i);
        }
        // Runs over the full value list, duplicates included, so the positions match the indexes
        // stored in m_unique. A value without a flag counts as hidden.
        for (int i = 0; i < symbology->uniqueValues.size(); ++i)
            m_classShown << (symbology->uniqueShown.value(i, 0) != 0);
        break;
    case ZSymbolData::GraduatedColors:
        if (symbology->graduatedField <= 0)
            break;
        // The field number only tells that a field is chosen; the column itself is found by name
        // and is -1 if the table lacks it.
        m_graduatedField = FieldIndex(data, symbology->graduatedFieldName);
        if (symbology->normalizationField > 0)
            m_normalizationField = FieldIndex(data, symbology->normalizationFieldName);
        // Breaks are kept as floats because Of compares them with float attribute values; the text
        // 0.1 then gives the same number on both sides.
        for (const QString& value : symbology->classValues)
            m_breaks << value.toFloat();
        for (int i = 0; i < symbology->classValues.size(); ++i)
            m_classShown << (symbology->classShown.value(i, 0) != 0);
        break;
    default:
        break;
    }
}

// The class as a colour table index, or -1 for a record that is not to be drawn. It reads the
// attribute table at each call for unique values and graduated colours.
float VShapefile::Classes::Of(int record) const
{
    switch (m_mode) {
    case ZSymbolData::SingleSymbol:
        return m_singleShown ? 0.0f : -1.0f;
    case ZSymbolData::UniqueValues: {
        if (m_uniqueField < 0)
            return -1.0f;
        // Simplified like the keys, so padding blanks in the table do not hide a match. A value
        // that is not listed has no class.
        const auto found = m_unique.constFind(m_data.AttributeValue(m_uniqueField, record).simplified());
        if (found == m_unique.constEnd())
            return -1.0f;
        return m_classShown.value(found.value()) ? float(found.value()) : -1.0f;
    }
    case ZSymbolData::GraduatedColors: {
        // One interval takes two breaks, so fewer leave no class to give.
        if (m_data.symbology->graduatedField <= 0 || m_breaks.size() < 2)
            return -1.0f;
        // A field that is not there reads as the empty text: 0.
        float value = m_data.AttributeValue(m_graduatedField, record).toFloat();
        if (m_normalizationField >= 0) {
            const float divisor = m_data.AttributeValue(m_normalizationField, record).toFloat();
            // A zero or unreadable divisor leaves the value as it is, without normalization.
            if (divisor != 0.0f)
                value /= divisor;
        }
        // The first interval holding the value: a shared break belongs to
        // the lower class.
        for (int i = 0; i + 1 < m_breaks.size(); ++i)
            if (m_breaks.at(i) <= value && value <= m_breaks.at(i + 1))
                return m_classShown.value(i) ? float(i) : -1.0f;
        // Below the first break or above the last: with breaks 0, 10, 20 the value 10 is of class
        // 0, 15 of class 1 and 25 of none.
        return -1.0f;
    }
    default:
        return -1.0f;
    }
}

// ---------------------------------------------------------------------------
// Life

VShapefile::VShapefile(XMapItem* item, ZShapeData* data) : VObject(data), m_item(item), m_shapes(data)
{
    SetOwnerItem(item);
    if (data) {
        m_shapePath = data->shpPath;
        m_attributePath = data->dbfPath;
    }
    CreateImageActors();
}

VShapefile::~VShapefile()
{
    ReleaseMapper();
}

void VShapefile::ReleaseMapper()
{
    // This object owns one reference to the mapper. Nulling the pointer lets Clear,
    // AddGeometryActor and the destructor each call this without giving the reference back twice.
    if (m_mapper) {
        m_mapper->Delete();
        m_mapper = nullptr;
    }
}

bool VShapefile::CreateImageActors()
{
    // Eleven textures are made and SymbolTexture serves them all, while the point build and the
    // highlight clamp their choice to 0 .. 9.
    for (int i = 0; i < 11; ++i) {
        vtkNew<vtkImageData> image;
        XUtility::ImageToVtkImageData(ZShapeData::GetSymbolImage(i), image, false);
        m_textures[i] = vtkSmartPointer<vtkTexture>::New();
        m_textures[i]->SetInputData(image);
        m_textures[i]->InterpolateOn();
        // Clamping keeps the interpolation at a picture's border from blending in the opposite
        // edge.
        m_textures[i]->EdgeClampOn();
    }
    return true;
}

vtkTexture* VShapefile::SymbolTexture(int index) const
{
    return index >= 0 && index < 11 ? m_textures[index].GetPointer() : nullptr;
}

bool VShapefile::Rebuild()
{
    return Refresh(false);
}

bool VShapefile::Create(bool render, int /*reserved*/)
{
    return Refresh(render);
}

double VShapefile::WorldUnitsPerPixel(double z)
{
    XCanvas3D* canvas = XMapState::Get()->canvas;
    // Without a canvas a pixel counts as one map unit, so sizes can still be computed.
    return canvas ? canvas->WorldUnitsPerPixel(z) : 1.0;
}

void VShapefile::GetViewExtent(double& xmin, double& xmax, double& ymin, double& ymax)
{
    // The argument orders differ: this method takes both x bounds first, the map state wants xmin,
    // ymin, xmax, ymax. Swapping them here would mix up the axes.
    XMapState::Get()->GetViewBounds(xmin, ymin, xmax, ymax, true);
}

VShapefile::View VShapefile::TakeView()
{
    View view;
    // Refresh stores this copy in m_view, so that the geometry and label passes test against the
    // same bounds.
    GetViewExtent(view.xmin, view.xmax, view.ymin, view.ymax);
    return view;
}

double VShapefile::Depth() const
{
    // A larger z lies nearer the front: layer 3 stands at -60 and layer 2 at -40. Without data the
    // layer counts as 1000, far at the back.
    return -20.0 * (m_shapes ? m_shapes->layer : 1000);
}

double VShapefile::HalfSide(double u) const
{
    // Half the side of a point's square in map units, never under 3: a factor of 5 gives 10 at u =
    // 2, but 3 at u = 0.5.
    const double size = m_shapes->pointSizeFactors[std::clamp(m_shapes->pointSizeIndex, 0, 9)];
    return std::max(3.0, size * u);
}

float VShapefile::ClassOfRecord(int record) const
{
    // Sets up the classes anew for each call, which is fit for single questions; loops over
    // records make one Classes and reuse it.
    return m_shapes ? Classes(*m_shapes).Of(record) : -1.0f;
}

vtkSmartPointer<vtkLookupTable> VShapefile::BuildLookupTable() const
{
    auto table = vtkSmartPointer<vtkLookupTable>::New();
    const ZSymbolData* symbology = m_shapes ? m_shapes->symbology.get() : nullptr;
    QList<QColor> colours;
    if (symbology && symbology->mode == ZSymbolData::UniqueValues) {
        // One entry per listed value, in list order, so entry i is the colour of the class number
        // i that Of returns.
        for (int i = 0; i < symbology->uniqueValues.size(); ++i)
            colours << symbology->uniqueColors.value(i, symbology->SchemeColor(i));
    } else if (symbology && symbology->mode == ZSymbolData::GraduatedColors) {
        for (int i = 0; i < symbology->classValues.size(); ++i)
            colours << symbology->classColors.value(i, QColor(Qt::gray));
    } else if (m_shapes) {
        colours << m_shapes->color << m_shapes->secondColor;
    }
    // The table needs at least one entry, so a layer without colours falls back to gray.
    if (colours.isEmpty())
        colours << QColor(Qt::gray);
    table->SetNumberOfTableValues(colours.size());
    for (int i = 0; i < colours.size(); ++i) {
        const QColor& c = colours.at(i);
        table->SetTableValue(i, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, 1.0);
    }
    // The range ends at the last index, so a whole class number lands on its own entry: with 4
    // colours the range is 0 .. 3 and class 2 takes entry 2.
    table->SetTableRange(0, std::max(0, colours.size() - 1));
    return table;
}

// Binary search for the range holding a point id; the ranges must ascend without overlap, as the
// builds leave them. With 0 .. 3 and 4 .. 7, id 5 is beyond the first and found in the second,
// giving 1. An id in no range, or an empty list, gives -1.
int VShapefile::FindRange(const std::vector<Range>& ranges, vtkIdType pointId)
{
    int lo = 0, hi = int(ranges.size()) - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        if (pointId > ranges[size_t(mid)].last)
            lo = mid + 1;
        else if (pointId >= ranges[size_t(mid)].first)
            return mid;
        else
            hi = mid - 1;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Building

void VShapefile::Clear()
{
    // The label passes append to m_labels and the builds to m_ranges, so a rebuild without this
    // would keep stale entries that no longer match the point ids.
    for (auto& collection : m_collections)
        collection->RemoveAllItems();
    ReleaseMapper();
    m_pointCount = m_polylineCount = m_polygonCount = 0;
    m_ranges.clear();
    m_labels.clear();
}

bool VShapefile::Refresh(bool render)
{
    Clear();
    // Multipoint and multipatch layers are not drawn.
    const int type = m_shapes ? m_shapes->headerShapeType : 0;
    // False means there is nothing this class can draw. The later early returns give true, since a
    // layer that is merely out of view or too small is no failure.
    if (!m_shapes || m_shapes->shapes.empty() || !(IsPointType(type) || IsLineType(type) || IsPolygonType(type)))
        return false;
    const double* extent = m_shapes->values; // xmin, ymin, xmax, ymax
    m_extentDiagonal = std::hypot(extent[2] - extent[0], extent[3] - extent[1]);
    m_view = TakeView();
    // Tests the extent of the whole layer first, which saves walking the records when none could
    // show.
    if (m_view.BoxOutside(extent[0], extent[1], extent[2], extent[3]))
        return true;
    const double width = std::abs(m_view.xmax - m_view.xmin), height = std::abs(m_view.ymax - m_view.ymin);
    const double viewArea = width * height;
    // Written as a negated test so that an area that is not a number also stops here, before the
    // division below.
    if (!(viewArea > 0))
        return true;
    // Too small to see; point symbols keep their size on screen, so a point
    // layer (one point has no area at all) is always drawn.
    if (!IsPointType(type) && m_shapes->extentArea / viewArea < 0.001
        && std::hypot(width, height) / 1000 > m_extentDiagonal)
        return true;

    const XMapState::WaitCursor cursor;
    // One reading of the symbology serves both the build and its labels, so they agree on which
    // records are shown.
    const Classes classes(*m_shapes);
    bool result = false;
    if (IsPointType(type)) {
        result = BuildPoints(classes);
        // Has to follow BuildPoints, because the label pass reads the drawn flags that the build
        // has just written.
        if (result)
            AddPointLabels();
    } else if (IsLineType(type)) {
        result = BuildPolylines(classes);
        // Unlike the point labels, these test view and class for themselves and do not depend on
        // the flags of the build.
        AddPolylineLabels(classes);
    } else if (IsPolygonType(type)) {
        result = BuildPolygons(classes);
        AddPolygonLabels(classes);
    }
    // The highlight belongs to the former build, so it goes once the new geometry stands; this
    // call also carries the render request.
    XUtility::RemovePickHighlight(render);
    return result;
}

void VShapefile::AddGeometryActor(vtkPolyData* polyData, double lineWidth, vtkTexture* texture)
{
    vtkSmartPointer<vtkLookupTable> table = BuildLookupTable();
    // m_mapper is about to be overwritten, so a reference still held is given back first.
    // GetFeatureID later compares against the new mapper to recognise this layer's actor.
    ReleaseMapper();
    m_mapper = AddScalarActor(polyData, m_collections[0], table, m_shapes->opacity, lineWidth, 0.0f, 0.0f, 1, 1, 1,
                              texture, m_shapes->pickable, true);
}

bool VShapefile::BuildPoints(const Classes& classes)
{
    std::vector<ShpRecord>& records = m_shapes->shapes;
    if (records.empty())
        return false;
    const double z = Depth();
    // One half-side serves the whole layer, measured at the layer's own depth because the size of
    // a pixel depends on z.
    const double h = HalfSide(WorldUnitsPerPixel(z));
    vtkNew<vtkDoubleArray> xyz;
    xyz->SetNumberOfComponents(3);
    // Four corners of three coordinates make 12 values a record. This is only an upper bound, as
    // hidden points add nothing.
    xyz->Allocate(12 * vtkIdType(records.size()));
    vtkNew<vtkFloatArray> scalars;
    scalars->Allocate(4 * vtkIdType(records.size()));
    vtkNew<vtkFloatArray> tcoords;
    tcoords->SetNumberOfComponents(2);
    tcoords->SetName("TextureCoordinates");
    tcoords->Allocate(8 * vtkIdType(records.size()));
    for (size_t r = 0; r < records.size(); ++r) {
        ShpPoint* point = PointOf(records[r]);
        if (!point)
            continue;
        const float c = classes.Of(int(r));
        point->outside = m_view.Outside(point->x, point->y);
        // Every point, the first too, only in view and of a shown class.
        point->drawn = !point->outside && c >= 0;
        if (!point->drawn)
            continue;
        const double x = point->x, y = point->y;
        // The corners run top left, top right, bottom right, bottom left; the texture coordinates
        // below follow the same order, or the symbol would appear turned or mirrored.
        xyz->InsertNextTuple3(x - h, y + h, z);
        xyz->InsertNextTuple3(x + h, y + h, z);
        xyz->InsertNextTuple3(x + h, y - h, z);
        xyz->InsertNextTuple3(x - h, y - h, z);
        tcoords->InsertNextTuple2(0, 1);
        tcoords->InsertNextTuple2(1, 1);
        tcoords->InsertNextTuple2(1, 0);
        tcoords->InsertNextTuple2(0, 0);
        // Each corner carries the same class, so the square has one colour throughout.
        for (int k = 0; k < 4; ++k)
            scalars->InsertNextValue(c);
        // Ids count drawn squares, not records: the third drawn point owns ids 8 .. 11, whichever
        // record it came from.
        const int first = 4 * m_pointCount;
        m_ranges.push_back({first, first + 3, int(r)});
        ++m_pointCount;
    }
    // No point in view or shown is still a success, just without an actor.
    if (m_pointCount == 0)
        return true;
    vtkNew<vtkPoints> points;
    points->SetData(xyz);
    vtkNew<vtkPolyData> squares;
    squares->SetPoints(points);
    // The quads are made from the point count alone, which relies on four consecutive points for
    // each square.
    squares->SetPolys(NewQuadCells(4 * vtkIdType(m_pointCount)));
    squares->GetPointData()->SetScalars(scalars);
    squares->GetPointData()->SetTCoords(tcoords);
    AddGeometryActor(squares, 0, m_textures[std::clamp(m_shapes->pointSymbol, 0, 9)]);
    return true;
}

bool VShapefile::BuildPolygons(const Classes& classes)
{
    std::vector<ShpRecord>& records = m_shapes->shapes;
    if (records.empty())
        return false;
    const double z = Depth();
    // Map units in a pixel, used as the thinning tolerance for long rings.
    const double t = WorldUnitsPerPixel(z);
    Geometry geometry;
    std::vector<float> classOf;
    vtkIdType parts = 0;
    m_polygonCount = GatherInView(records, m_view, classes, IsPolygonType, z, geometry, classOf, &parts);
    if (geometry.Count() == 0)
        return true;

    // The cells, each long ring thinned to a pixel; a ring's cell holds at
    // most its points.
    const bool fill = m_shapes->fillPolygons;
    Cells polygons, outlines;
    // Left unreserved without a fill: the lambda then adds no polygon, and the Empty test below
    // keeps the fill out of the poly data.
    if (fill)
        polygons.Reserve(parts, geometry.Count());
    outlines.Reserve(parts, geometry.Count());
    ForEachGatheredPart(records, classOf, m_ranges,
                        [&](const ShpPolyLine& body, int begin, int end, vtkIdType first) {
                            const int count = end - begin;
                            // Fewer than three points enclose nothing, so the part gets neither
                            // fill nor outline.
                            if (count < 3)
                                return;
                            const vtkIdType last = first + count - 1;
                            const int open = count - 1; // without the closing point
                            // Shorter rings are taken whole, since thinning them would gain
                            // little. A ring of 202 points has 201 open ones and is the shortest
                            // to be thinned.
                            if (open > 200 && t > 0) {
                                const std::vector<vtkIdType> kept = Simplified(body.points, begin, open, first, t);
                                // Two points or fewer mean that the ring has shrunk to a line at
                                // this zoom, so it is left out altogether.
                                if (kept.size() <= 2)
                                    return;
                                for (vtkIdType id : kept)
                                    outlines.Add(id);
                                // The closing point was kept from the thinning, so the outline
                                // gets it back here; without it the last side would be missing.
                                // The polygon cell below needs none, because VTK closes polygons
                                // itself.
                                outlines.Add(last);
                                outlines.Close();
                                if (fill) {
                                    for (vtkIdType id : kept)
                                        polygons.Add(id);
                                    polygons.Close();
                                }
                                return;
                            }
                            if (fill) {
                                polygons.AddRange(first, last + 1);
                                polygons.Close();
                            }
                            outlines.AddRange(first, last + 1);
                            outlines.Close();
                        });
    vtkSmartPointer<vtkPolyData> polyData = geometry.Make();
    // Cells are attached only if there are some, as rings may all have been too short or thinned
    // away.
    if (!polygons.Empty())
        polyData->SetPolys(polygons.Make());
    if (!outlines.Empty())
        polyData->SetLines(outlines.Make());
    // Concave rings are filled right only once triangulated; point ids stay,
    // so a picked triangle still names its feature.
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputData(polyData);
    // Only triangles and outline segments are wanted. The outlines pass through as lines, so a
    // pick may land on either kind of cell.
    triangles->PassVertsOff();
    triangles->Update();
    AddGeometryActor(triangles->GetOutput(), m_shapes->lineWeight, nullptr);
    return true;
}

bool VShapefile::BuildPolylines(const Classes& classes)
{
    std::vector<ShpRecord>& records = m_shapes->shapes;
    if (records.empty())
        return false;
    const double z = Depth();
    // Lines are thinned twice as coarsely as polygon outlines, at two pixels.
    const double t = 2 * WorldUnitsPerPixel(z);
    Geometry geometry;
    std::vector<float> classOf;
    vtkIdType parts = 0;
    m_polylineCount = GatherInView(records, m_view, classes, IsLineType, z, geometry, classOf, &parts);
    if (geometry.Count() == 0)
        return true;

    // One polyline a part, a long one thinned to two pixels.
    Cells lines;
    lines.Reserve(parts, geometry.Count());
    ForEachGatheredPart(records, classOf, m_ranges,
                        [&](const ShpPolyLine& body, int begin, int end, vtkIdType first) {
                            const int count = end - begin;
                            // A damaged part comes out of PartBounds empty and would otherwise
                            // close a cell without points.
                            if (count < 1)
                                return;
                            // With 101 points or more only the kept ids go into the cell. The
                            // feature's range still covers all its points, so picks are not
                            // affected.
                            if (count > 100 && t > 0) {
                                for (vtkIdType id : Simplified(body.points, begin, count, first, t))
                                    lines.Add(id);
                            } else {
                                lines.AddRange(first, first + count);
                            }
                            lines.Close();
                        });
    vtkSmartPointer<vtkPolyData> polyData = geometry.Make();
    if (!lines.Empty())
        polyData->SetLines(lines.Make());
    AddGeometryActor(polyData, m_shapes->lineWeight, nullptr);
    return true;
}

// ---------------------------------------------------------------------------
// Labels

bool VShapefile::LabelsShown(double limit, double* u, double* s)
{
    const int mode = m_shapes->displayLabelMode;
    // Labels need records, the visible flag, at least one field, one of the two showing modes and
    // a loaded font; callers dereference the font after a true result.
    if (m_shapes->shapes.empty() || !m_shapes->labelVisible || m_shapes->fieldCount <= 0
        || (mode != LabelWhenZoomedIn && mode != LabelAlways) || !XShapefilesState::Current().LabelFont())
        return false;
    *u = WorldUnitsPerPixel(-20.0 * (m_shapes->layer - 2));
    // The zoom limit binds only the zoomed-in mode; the always mode labels at any scale. A u of 2
    // with label size 2 gives s = 3.
    if (*u > limit && mode != LabelAlways)
        return false;
    *s = *u * kLabelScales[std::clamp(m_shapes->labelSize, 0, 3)];
    // A scale of nothing would pile every label on one spot.
    return *s > 0;
}

QString VShapefile::LabelText(int record) const
{
    return m_shapes->AttributeValue(m_shapes->labelField, record).simplified();
}

void VShapefile::AddLabelActor(bool rotated, double s)
{
    // Returning here spares an actor without text, as when no feature in view has a label.
    if (m_labels.isEmpty())
        return;
    const XShapefilesState& state = XShapefilesState::Current();
    const QColor& colour = m_shapes->labelColor;
    const double rgb[3] = {colour.red() / 255.0, colour.green() / 255.0, colour.blue() / 255.0};
    QStringList texts;
    // Texts and positions are filled from the same list in the same order, since they are matched
    // by index.
    texts.reserve(m_labels.size());
    for (const Label& label : qAsConst(m_labels))
        texts << label.text;
    vtkTexture* texture = VSiteVisual::FontTexture(state.LabelFontImage());
    if (rotated) {
        QList<ZPoint4D> positions;
        positions.reserve(m_labels.size());
        // The fourth component carries the angle of the label in degrees; only line labels use
        // this branch.
        for (const Label& label : qAsConst(m_labels))
            positions << ZPoint4D(label.x, label.y, label.z, label.angle);
        AddRotatedTextLabels(m_collections[3], texts, positions, s, *state.LabelFont(), texture, rgb, 0.95);
    } else {
        QList<ZPoint3D> positions;
        positions.reserve(m_labels.size());
        for (const Label& label : qAsConst(m_labels))
            positions << ZPoint3D(label.x, label.y, label.z);
        AddTextLabels(m_collections[3], texts, positions, s, *state.LabelFont(), texture, rgb, 0.95);
    }
}

void VShapefile::AddPointLabels()
{
    double u = 0, s = 0;
    if (!LabelsShown(kPointLineLabelLimit, &u, &s))
        return;
    // Two layers' worth in front of the symbols: on layer 3 the squares stand at -60 and their
    // labels at -20. The scale was measured at this same depth.
    const double z = -20.0 * (m_shapes->layer - 2);
    std::vector<ShpRecord>& records = m_shapes->shapes;
    for (size_t r = 0; r < records.size(); ++r) {
        const ShpPoint* point = PointOf(records[r]);
        // The flag comes from the BuildPoints of this refresh and covers both view and class.
        if (!point || !point->drawn)
            continue;
        const QString text = LabelText(int(r));
        // Starts two pixels to the right of the point's centre. An empty text gets no label.
        if (!text.isEmpty())
            m_labels.append({text, point->x + 2 * u, point->y, z, 0});
    }
    AddLabelActor(false, s);
}

void VShapefile::AddPolygonLabels(const Classes& classes)
{
    double u = 0, s = 0;
    if (!LabelsShown(kPolygonLabelLimit, &u, &s))
        return;
    const XBitmapFont& font = *XShapefilesState::Current().LabelFont();
    const double z = -20.0 * (m_shapes->layer - 2);
    std::vector<ShpRecord>& records = m_shapes->shapes;
    for (size_t r = 0; r < records.size(); ++r) {
        ShpPolyLine* body = PolyOf(records[r], IsPolygonType);
        if (!body || body->points.empty() || classes.Of(int(r)) < 0)
            continue;
        const ShpBox& b = body->box;
        // Sets the flag anew from the view alone, without the exception the build makes for the
        // first record.
        body->outside = m_view.BoxOutside(b.xmin, b.ymin, b.xmax, b.ymax);
        body->labelMeasure = Diagonal(b) / s;
        // The box diagonal has to exceed 40 label units: at s = 50 a diagonal of 3000 measures 60
        // and is labelled, one of 2000 measures exactly 40 and is not.
        if (body->outside || !(body->labelMeasure > 40))
            continue;
        // The centroid of the first ring of negative signed area (an outer
        // ring, running clockwise), else of the last ring.
        double cx = 0, cy = 0, area = 0;
        for (size_t k = 0; k < body->parts.size(); ++k) {
            int begin = 0, end = 0;
            PartBounds(*body, k, &begin, &end);
            double sum = 0, sx = 0, sy = 0;
            // The shoelace sum over the ring's sides, which relies on the last point repeating the
            // first. The clockwise unit square gives sum = -2 and sx = sy = -3.
            for (int i = begin; i + 1 < end; ++i) {
                const ShpXY& p = body->points[size_t(i)];
                const ShpXY& q = body->points[size_t(i + 1)];
                const double a = p.x * q.y - q.x * p.y;
                sum += a;
                sx += (p.x + q.x) * a;
                sy += (p.y + q.y) * a;
            }
            area = sum / 2;
            // Dividing by six times the signed area makes the sign cancel, so the unit square's -3
            // / -6 gives 0.5 whichever way the ring runs. An area of 0 would divide by zero.
            if (area != 0) {
                cx = sx / (6 * area);
                cy = sy / (6 * area);
            }
            if (area < 0)
                break;
        }
        // A ring without area has no centroid to stand on.
        if (area == 0)
            continue;
        const QString text = LabelText(int(r));
        if (text.isEmpty())
            continue;
        // Moved left by half the drawn width so that the text is centred across the centroid, and
        // up by 9 label units.
        m_labels.append({text, cx - 0.5 * font.GetTextWidth(text) * s, cy + 9 * s, z, 0});
    }
    AddLabelActor(false, s);
}

void VShapefile::AddPolylineLabels(const Classes& classes)
{
    double u = 0, s = 0;
    if (!LabelsShown(kPointLineLabelLimit, &u, &s))
        return;
    const XBitmapFont& font = *XShapefilesState::Current().LabelFont();
    const bool always = m_shapes->displayLabelMode == LabelAlways;
    const double z = -20.0 * (m_shapes->layer - 2);
    // The gap in map units, scaled with the label so that it keeps its proportion to the text: s =
    // 2 and index 1 give 500.
    const double spacing = s * kLabelSpacings[std::clamp(m_shapes->labelDistance, 0, 3)];
    std::vector<ShpRecord>& records = m_shapes->shapes;
    for (size_t r = 0; r < records.size(); ++r) {
        ShpPolyLine* body = PolyOf(records[r], IsLineType);
        if (!body || body->points.empty() || classes.Of(int(r)) < 0)
            continue;
        const ShpBox& b = body->box;
        const double diagonal = Diagonal(b);
        body->labelMeasure = diagonal / s;
        // A feature whose box diagonal is 40 label units or less is passed over, in the always
        // mode too.
        if (m_view.BoxOutside(b.xmin, b.ymin, b.xmax, b.ymax) || body->labelMeasure <= 40)
            continue;
        const QString text = LabelText(int(r));
        if (text.isEmpty())
            continue;
        // The drawn width in map units, comparable with lengths along the line.
        const double w = font.GetTextWidth(text) * s;
        const std::vector<ShpXY>& P = body->points;
        for (size_t k = 0; k < body->parts.size(); ++k) {
            int begin = 0, end = 0;
            PartBounds(*body, k, &begin, &end);
            // Unless labels always show, the text may take up less than three tenths of the
            // feature's diagonal: a width of 300 needs more than 1000.
            if (!(0.3 * diagonal > w || always))
                continue;
            // Walk the part: A is the length so far (from the end of the
            // last label once one is placed), T where the next one starts.
            double A = 0, T = spacing / 10;
            // i names the end point of the segment being looked at, from i - 1 to i, so it starts
            // at the part's second point.
            int i = begin + 1;
            while (i < end) {
                const ShpXY a = P[size_t(i - 1)], c = P[size_t(i)];
                const double length = std::hypot(c.x - a.x, c.y - a.y);
                A += length;
                // The start is not reached yet, or the segment has no length to divide by. With T
                // = 30 and segments of 20 and 40, A is 20 and then 60, so the start falls on the
                // second.
                if (T > A || length == 0) {
                    ++i;
                    continue;
                }
                // The share of the segment lying beyond the start, measured back from its end: (60
                // - 30) / 40 = 0.75 puts the start a quarter of the way along.
                const double back = (A - T) / length;
                const double sx = c.x - back * (c.x - a.x), sy = c.y - back * (c.y - a.y);
                if (m_view.Outside(sx, sy)) {
                    // The start is out of view, so the next try begins at the end of this segment.
                    // This also keeps the walk moving forward.
                    T = A;
                    ++i;
                    continue;
                }
                // The end of the label, T + w along the part.
                double ex = 0, ey = 0;
                int j = i;
                bool placed = false;
                // The text fits on the segment it starts on, so no bend has to be checked.
                if (T + w <= A) {
                    const double endBack = (A - (T + w)) / length;
                    ex = c.x - endBack * (c.x - a.x);
                    ey = c.y - endBack * (c.y - a.y);
                    placed = true;
                } else {
                    // The end lies further on, so the length is carried over the following
                    // segments until it passes T + w. The segment that crosses has a length above
                    // 0, as the mark had not been passed before it.
                    double along = A;
                    for (j = i + 1; j < end; ++j) {
                        const ShpXY p = P[size_t(j - 1)], q = P[size_t(j)];
                        const double l = std::hypot(q.x - p.x, q.y - p.y);
                        along += l;
                        if (along > T + w) {
                            const double endBack = (along - (T + w)) / l;
                            ex = q.x - endBack * (q.x - p.x);
                            ey = q.y - endBack * (q.y - p.y);
                            placed = true;
                            break;
                        }
                    }
                    // Across a bend, the label must keep within 10 degrees
                    // of the segment it starts on.
                    if (placed
                        && std::abs(AngleBetween(XUtility::DirectionAngle(sx, sy, ex, ey),
                                                 XUtility::DirectionAngle(a.x, a.y, c.x, c.y)))
                               >= 10)
                        placed = false;
                }
                // The part ended before the text did, or the bend was too sharp; the next try
                // starts at the end of this segment.
                if (!placed) {
                    T = A;
                    ++i;
                    continue;
                }
                double angle = XUtility::DirectionAngle(sx, sy, ex, ey);
                double ax = sx, ay = sy;
                // Right to left reads upside down: from the end, turned over.
                if (angle > 90 || angle < -90) {
                    ax = ex;
                    ay = ey;
                    // A direction of 135 becomes 315, the same as -45, so the text reads left to
                    // right from the label's far end.
                    angle += 180;
                }
                m_labels.append({text, ax, ay, z, angle});
                // The next label starts a spacing beyond this one's end, on
                // the segment the end lies on, looked at again.
                i = j;
                const ShpXY from = P[size_t(i - 1)];
                // Negative by the distance from the segment's start to the label's end, because
                // the loop adds the whole segment again. A label ending 70 along a segment of 200
                // gives -70, then 130, the length left beyond the label.
                A = -std::hypot(ex - from.x, ey - from.y);
                T = spacing;
            }
        }
    }
    AddLabelActor(true, s);
}

// ---------------------------------------------------------------------------
// Picks

QString VShapefile::GetFeatureID(vtkProp* prop, int cellId)
{
    if (!m_mapper || m_ranges.empty() || cellId < 0)
        return QString();
    // A given prop must be the actor that uses this layer's mapper, so picks on labels or other
    // layers give no id. A null prop skips this test and the cell is taken as this layer's.
    if (prop) {
        auto* actor = vtkActor::SafeDownCast(prop);
        if (!actor || actor->GetMapper() != m_mapper)
            return QString();
    }
    // The mapper's input is the very mesh that was drawn, triangulated for polygons, so cell ids
    // are checked and read against it.
    vtkPolyData* input = m_mapper->GetInput();
    if (!input || cellId >= input->GetNumberOfCells())
        return QString();
    vtkNew<vtkIdList> ids;
    input->GetCellPoints(cellId, ids);
    if (ids->GetNumberOfIds() <= 0)
        return QString();
    // A cell is built from the points of a single feature, so its first point is enough to find
    // the record.
    const int found = FindRange(m_ranges, ids->GetId(0));
    return found < 0 ? QString() : QString::number(m_ranges[size_t(found)].record);
}

void VShapefile::HighlightFeature(QString featureId, bool render)
{
    if (!m_shapes || !m_shapes->pickable)
        return;
    bool ok = false;
    const int picked = featureId.toInt(&ok);
    std::vector<ShpRecord>& records = m_shapes->shapes;
    // An id that is empty, not a number or out of range leaves the present highlight as it is.
    if (!ok || picked < 0 || size_t(picked) >= records.size())
        return;
    const int identify = m_shapes->identifyByField;
    // Records that share this value in the identify field are highlighted together with the picked
    // one.
    const QString value = m_shapes->AttributeValue(identify, picked).simplified();
    const int type = records[size_t(picked)].shapeType;
    const double z = Depth();
    const Classes classes(*m_shapes);
    vtkSmartPointer<vtkPolyData> same, chosen;
    vtkTexture* texture = nullptr;
    double width = 0;

    if (IsPointType(type)) {
        const ShpPoint* point = PointOf(records[size_t(picked)]);
        if (!point)
            return;
        const double u = WorldUnitsPerPixel(z);
        same = NewTexturedMesh();
        // Map coordinates can be large, and single precision holds only about seven digits, so the
        // corners of a small square could collapse.
        same->GetPoints()->SetDataTypeToDouble();
        for (size_t r = 0; r < records.size(); ++r) {
            const ShpPoint* other = PointOf(records[r]);
            // Points of hidden classes are left out. The extra three pixels let the highlight show
            // around the symbol it marks.
            if (other && classes.Of(int(r)) >= 0 && m_shapes->AttributeValue(identify, int(r)).simplified() == value)
                AppendTexturedSquare(same, other->x, other->y, z, HalfSide(u) + 3 * u);
        }
        // Measured again at the depth where the picked square stands, 200 in front of the layer,
        // so that its size on screen fits there.
        const double u2 = WorldUnitsPerPixel(z + 200);
        chosen = NewTexturedMesh();
        chosen->GetPoints()->SetDataTypeToDouble();
        AppendTexturedSquare(chosen, point->x, point->y, z + 200, HalfSide(u2) + 4 * u2);
        texture = m_textures[std::clamp(m_shapes->pointSymbol, 0, 9)];
    } else if (IsLineType(type) || IsPolygonType(type)) {
        // The picked record's type decides the family, so a layer's records of another family are
        // not compared.
        bool (*family)(int) = IsLineType(type) ? IsLineType : IsPolygonType;
        const ShpPolyLine* body = PolyOf(records[size_t(picked)], family);
        if (!body)
            return;
        // One more than the drawn line, so that the highlight stands out on both sides; polygon
        // outlines get a fixed width.
        width = IsLineType(type) ? m_shapes->lineWeight + 1 : 3;
        Outline sameLines;
        for (size_t r = 0; r < records.size(); ++r) {
            const ShpPolyLine* other = PolyOf(records[r], family);
            if (other && m_shapes->AttributeValue(identify, int(r)).simplified() == value)
                sameLines.AddParts(*other, z + 100);
        }
        Outline pickedLines;
        // The picked feature is outlined a second time, 100 in front of the outlines of those
        // sharing its value.
        pickedLines.AddParts(*body, z + 200);
        same = sameLines.Make();
        chosen = pickedLines.Make();
    } else {
        return;
    }

    XMapState* map = XMapState::Get();
    // Released only once the new meshes are ready, so the returns above keep the former highlight.
    // The pointers are about to be overwritten and would otherwise lose their references.
    ReleaseHighlight(&map->highlightActor);
    ReleaseHighlight(&map->highlightActor2);
    // The map state keeps each builder's reference until the pick goes.
    map->highlightActor = MakePolyDataActor(same, 50, width, 0xffff, false, 0.6, 0.6, 0.6, 1, 1, 1, texture);
    map->highlightActor2 = MakePolyDataActor(chosen, 50, width, 0xffff, false, 1, 1, 1, 1, 1, 1, texture);
    // Added without rendering; the second call passes the render request on, so both actors appear
    // in one redraw.
    AddPropToRenderer(map->highlightActor, map->renderer, false);
    AddPropToRenderer(map->highlightActor2, map->renderer, render);
}

bool VShapefile::ShowFeatureLabel(QString featureId)
{
    XMapState* map = XMapState::Get();
    vtkPropCollection* labels = map->canvas ? map->canvas->GetLabelProps() : nullptr;
    // The previous pointer label goes whatever follows.
    XUtility::RemovePropsFromRenderer(labels, map->renderer, false);
    // The layer may still label on hover when it is zoomed out too far for its standing labels;
    // only the never mode rules it out.
    if (!m_shapes || m_shapes->displayLabelMode == LabelNever || !labels)
        return false;
    bool ok = false;
    const int record = featureId.toInt(&ok);
    if (!ok || record < 0 || size_t(record) >= m_shapes->shapes.size() || !m_shapes->labelVisible)
        return false;
    const QString text = LabelText(record);
    const XShapefilesState& state = XShapefilesState::Current();
    if (text.isEmpty() || !state.LabelFont())
        return false;
    const double z = Depth();
    // Serves as both the scale of the text and the unit of its offset, with a floor of 0.1 to keep
    // it from vanishing when zoomed far in.
    const double m = std::max(0.1, WorldUnitsPerPixel(z));
    // Placed from the cursor, not the feature: at m = 2 it stands 12 map units to the right and 30
    // up.
    AddTextLabel(labels, text, ZPoint3D(map->cursorX + 6 * m, map->cursorY + 15 * m, z), m, *state.LabelFont(),
                 VSiteVisual::FontTexture(state.LabelFontImage()), kYellow, 0.95);
    XUtility::AddPropsToRenderer(labels, map->renderer, true);
    return true;
}
