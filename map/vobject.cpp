/*
 * Keeps the props of a map object in four collections and moves them into and out of renderers,
 * with the canvas's pick table kept in step. The Add... builders turn poly data, labels or squares
 * into actors and put them into a collection the caller names. They don't touch a renderer: that
 * is left to AddToRenderer and its variants, which pass each prop through EnterProp, as removal
 * passes it through LeaveProp. Most of these methods take a render flag, so that a caller can make
 * several changes and draw once at the end.
 */
#include "map/vobject.h"

#include "data/xutility.h"
#include "data/zobjectdata.h"
#include "map/xbitmapfont.h"
#include "map/xcanvas3d.h"
#include "map/xcanvasmotion.h"
#include "map/xmapstate.h"
#include "map/zpoint3d.h"
#include "map/zpoint4d.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkColorTransferFunction.h>
#include <vtkDoubleArray.h>
#include <vtkGeometryFilter.h>
#include <vtkIdTypeArray.h>
#include <vtkLODActor.h>
#include <vtkMapper.h>
#include <vtkNew.h>
#include <vtkOpenGLActor.h>
#include <vtkOpenGLPolyDataMapper.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTransform.h>
#include <vtkUnstructuredGrid.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Opacity through a visual stays below 1 so that its props keep being drawn
// in the translucent pass with the layers beneath them.
double LimitOpacity(double opacity)
{
    if (opacity >= 1.0)
        return 0.99;
    if (opacity < 0.0)
        return 0.0;
    return opacity;
}

// Null while the map state has no canvas; EnterProp, LeaveProp and KeepActor test for that.
XCanvas3D* Canvas()
{
    return XMapState::Get()->canvas;
}

// Walks with the collection's own cursor, so visit must not start another walk over the same
// collection.
template <typename Visit>
void ForEachProp(vtkPropCollection* collection, Visit visit)
{
    collection->InitTraversal();
    while (vtkProp* prop = collection->GetNextProp())
        visit(prop);
}

// The textured quads of labels and squares: points with two texture
// coordinates each, four per quad, the k-th quad through ids 4k .. 4k + 3.
// The polygon cells are made in one go when the actor is built: with ids
// that simply count up, their connectivity is 0, 1, 2, ... in cells of four.
class QuadMesh
{
public:
    // Room for the expected quads is made at once and the corners written
    // in place: a page of labels is a million corners, and one call per
    // corner through the arrays' insertion costs more than the rest of its
    // build.
    explicit QuadMesh(vtkIdType expectedQuads)
    {
        // The component counts must be set before Reserve, which sizes both arrays in tuples.
        m_xyz->SetNumberOfComponents(3);
        m_texture->SetNumberOfComponents(2);
        m_texture->SetName("TextureCoordinates");
        // Room for at least one quad, even when none is expected: Add grows by doubling, and twice
        // zero would still be zero.
        Reserve(std::max<vtkIdType>(4, 4 * expectedQuads));
    }

    void Add(double x, double y, double z, double u, double v)
    {
        // Capacity goes 4, 8, 16 and so on. Reserve may move the buffers, so the write pointers
        // are read only after it.
        if (m_count == m_capacity)
            Reserve(2 * m_capacity);
        // Three doubles a corner here and two in the texture array: corner 5 starts at offsets 15
        // and 10.
        double* p = m_pxyz + 3 * m_count;
        p[0] = x;
        p[1] = y;
        p[2] = z;
        double* t = m_ptexture + 2 * m_count;
        t[0] = u;
        t[1] = v;
        ++m_count;
    }

    // The actor into the collection: never pickable; the collection owns it.
    // Text is drawn unlit: it faces the camera, where the canvas's lights
    // add up to its own colour, and lighting each of the many fragments of
    // a page of labels is most of what a software renderer spends on them.
    void AddActor(vtkPropCollection* collection, vtkTexture* texture, const double* color, double opacity,
                  bool lit)
    {
        // The estimate is often too high. Cutting the arrays back to the corners written keeps the
        // unfilled rest from becoming points of the grid.
        if (m_count != m_capacity) {
            m_xyz->SetNumberOfTuples(m_count);
            m_texture->SetNumberOfTuples(m_count);
        }
        // Handing over the double array keeps the coordinates in double precision, where a plain
        // vtkPoints would store floats.
        m_points->SetData(m_xyz);
        // A last quad that is not complete gets no cell: 10 corners give 8 ids and so two cells.
        const vtkIdType corners = m_count - m_count % 4;
        vtkSmartPointer<vtkCellArray> cells = VObject::NewQuadCells(corners);
        vtkNew<vtkUnstructuredGrid> grid;
        grid->SetPoints(m_points);
        grid->GetPointData()->SetTCoords(m_texture);
        grid->SetCells(VTK_POLYGON, cells);

        vtkNew<vtkGeometryFilter> filter;
        filter->SetInputData(grid);
        // The grid holds polygons only, all of them on its surface: the fast
        // path gives the same poly data as the general one.
        filter->FastModeOn();
        vtkNew<vtkPolyDataMapper> mapper;
        // The connection keeps the filter, and through it the grid, alive after the local pointers
        // have gone.
        mapper->SetInputConnection(filter->GetOutputPort());
        vtkNew<vtkActor> actor;
        actor->SetMapper(mapper);
        actor->SetVisibility(true);
        actor->SetPickable(false);
        vtkProperty* property = actor->GetProperty();
        property->SetOpacity(opacity);
        property->SetInterpolationToPhong();
        property->SetLighting(lit);
        // A null colour leaves the property's white, and a null texture leaves the quads plain.
        if (color)
            property->SetColor(color[0], color[1], color[2]);
        if (texture)
            actor->SetTexture(texture);
        collection->AddItem(actor);
    }

private:
    // Resize keeps the corners written so far (setting the count alone
    // would make a new, empty buffer); the count set after it then fits.
    void Reserve(vtkIdType corners)
    {
        m_xyz->Resize(corners);
        m_xyz->SetNumberOfTuples(corners);
        m_texture->Resize(corners);
        m_texture->SetNumberOfTuples(corners);
        // Fetched again after each resize, as the old addresses may no longer be valid.
        m_pxyz = m_xyz->GetPointer(0);
        m_ptexture = m_texture->GetPointer(0);
        m_capacity = corners;
    }

    vtkNew<vtkPoints> m_points;
    vtkNew<vtkDoubleArray> m_xyz;
    vtkNew<vtkDoubleArray> m_texture;
    // Write positions inside the buffers of the two arrays above, good until the next Reserve.
    double* m_pxyz = nullptr;
    double* m_ptexture = nullptr;
    // Corners written so far. Never more than m_capacity, the number there is room for; both count
    // corners, not quads.
    vtkIdType m_count = 0;
    vtkIdType m_capacity = 0;
};

// At most one quad per character.
vtkIdType ExpectedGlyphs(const QStringList& labels)
{
    vtkIdType count = 0;
    for (const QString& label : labels)
        count += label.size();
    return count;
}

// Nothing but white space (what simplified() would leave empty), without
// making a copy of every label.
bool IsBlank(const QString& text)
{
    // Empty text counts as blank too, since all_of is true for an empty range.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

void AddGlyphs(QuadMesh& mesh, const QString& text, double x, double y, double z, double scale,
               const XBitmapFont& font)
{
    font.LayoutEach(text, [&](const XBitmapFont::Vertex& v) { mesh.Add(x + v.x * scale, y - v.y * scale, z, v.u, v.v); });
}

// s is half the side: centre (10, 20) with s = 2 covers 8 to 12 by 18 to 22. The corners run
// counter-clockwise from the lower left, and their texture coordinates run with them, so the
// picture stands upright.
void AddSquare(QuadMesh& mesh, const ZPoint3D& c, double s)
{
    mesh.Add(c.x - s, c.y - s, c.z, 0.0, 0.0);
    mesh.Add(c.x + s, c.y - s, c.z, 1.0, 0.0);
    mesh.Add(c.x + s, c.y + s, c.z, 1.0, 1.0);
    mesh.Add(c.x - s, c.y + s, c.z, 0.0, 1.0);
}

} // namespace

// data may be null: the methods here that read m_data test it first. The four collections exist
// from the start, so the loops over them need no check.
VObject::VObject(ZObjectData* data) : m_data(data)
{
    for (auto& collection : m_collections)
        collection = vtkSmartPointer<vtkPropCollection>::New();
}

// Takes nothing out of a renderer or the pick table. RemoveFromRenderer does that and finds the
// props through the collections, so it has to run while the object still exists.
VObject::~VObject() = default;

vtkPropCollection* VObject::GetCollection(int index) const
{
    // Any index outside 0 to 3 gives null, which the methods taking a collection accept and
    // ignore.
    return index >= 0 && index < 4 ? m_collections[index].GetPointer() : nullptr;
}

void VObject::RenderStep(vtkRenderer* renderer)
{
    // The near and far planes are fitted to the props now present before drawing, so that newly
    // added ones are not cut off. Without a renderer the window is still drawn.
    if (renderer)
        renderer->ResetCameraClippingRange();
    if (vtkRenderWindow* window = XMapState::Get()->renderWindow)
        window->Render();
}

bool VObject::EntersPickTable() const
{
    return m_data && m_data->pickable;
}

bool VObject::Rebuild()
{
    return true;
}

bool VObject::Create(bool /*render*/, int /*reserved*/)
{
    return true;
}

bool VObject::CreateImageActors()
{
    return true;
}

void VObject::AddPropToRenderer(vtkProp* prop, vtkRenderer* renderer, bool render)
{
    if (!prop)
        return;
    // The prop does not join a collection here, so RemoveFromRenderer won't find it; it has to be
    // taken out again through RemoveActor.
    EnterProp(prop, renderer, EntersPickTable() ? Canvas() : nullptr);
    if (render)
        RenderStep(renderer);
}

void VObject::AddToRenderer(vtkRenderer* renderer, bool render)
{
    // The collections are passed on with render off, so that the window is drawn once for all
    // four.
    for (auto& collection : m_collections)
        AddCollectionToRenderer(collection, renderer, false);
    if (render)
        RenderStep(renderer);
}

void VObject::AddCollectionToRenderer(vtkPropCollection* collection, vtkRenderer* renderer, bool render)
{
    if (!collection)
        return;
    XCanvas3D* canvas = EntersPickTable() ? Canvas() : nullptr;
    ForEachProp(collection, [&](vtkProp* prop) { EnterProp(prop, renderer, canvas); });
    if (render)
        RenderStep(renderer);
}

void VObject::RemoveActor(vtkProp* prop, vtkRenderer* renderer, bool render)
{
    if (!prop)
        return;
    LeaveProp(prop, renderer, Canvas());
    if (render)
        RenderStep(renderer);
}

void VObject::RemoveFromRenderer(vtkRenderer* renderer, bool render)
{
    for (auto& collection : m_collections)
        RemoveCollectionFromRenderer(collection, renderer, false);
    if (render)
        RenderStep(renderer);
}

void VObject::RemoveCollectionFromRenderer(vtkPropCollection* collection, vtkRenderer* renderer, bool render)
{
    if (!collection)
        return;
    // Unlike when adding, the canvas is used whatever EntersPickTable says: KeepActor can have
    // entered an actor by its own flag, and the pickable setting may have changed since.
    XCanvas3D* canvas = Canvas();
    ForEachProp(collection, [&](vtkProp* prop) { LeaveProp(prop, renderer, canvas); });
    if (render)
        RenderStep(renderer);
}

void VObject::EnterProp(vtkProp* prop, vtkRenderer* renderer, XCanvas3D* pickCanvas)
{
    // The renderer ignores a prop it already holds, which then keeps its place in the drawing
    // order.
    if (renderer)
        renderer->AddViewProp(prop);
    if (pickCanvas)
        pickCanvas->AddPickEntry(prop, this);
}

void VObject::LeaveProp(vtkProp* prop, vtkRenderer* renderer, XCanvas3D* pickCanvas)
{
    if (renderer)
        renderer->RemoveViewProp(prop);
    if (pickCanvas)
        pickCanvas->RemovePickEntries(prop);
}

// Takes a fraction from 0 to 1, not a percentage as the actor builders do. Values of 1 and above
// end up as 0.99.
void VObject::SetOpacity(vtkRenderer* renderer, double opacity, bool render)
{
    opacity = LimitOpacity(opacity);
    for (auto& collection : m_collections)
        SetCollectionOpacity(renderer, collection, opacity, false);
    if (render)
        RenderStep(renderer);
}

void VObject::SetCollectionOpacity(vtkRenderer* renderer, vtkPropCollection* collection, double opacity,
                                   bool render)
{
    if (!collection)
        return;
    // Limited here as well because this method can be called directly; a value SetOpacity has
    // already limited passes unchanged.
    opacity = LimitOpacity(opacity);
    ForEachProp(collection, [&](vtkProp* prop) {
        // Props that are not vtkActor, such as 2D actors, are passed over and keep their opacity.
        if (vtkActor* actor = vtkActor::SafeDownCast(prop))
            actor->GetProperty()->SetOpacity(opacity);
    });
    if (render)
        RenderStep(renderer);
}

// Shared by the builders that put an actor into a collection. Opacity is a fraction by now, the
// callers having divided their percentages by 100.
void VObject::SetUpActor(vtkActor* actor, vtkMapper* mapper, double opacity, double lineWidth, double scaleX,
                         double scaleY, double scaleZ, vtkTexture* texture, bool pickable, bool wireframe)
{
    actor->SetMapper(mapper);
    actor->SetVisibility(true);
    vtkProperty* property = actor->GetProperty();
    property->SetOpacity(opacity);
    property->SetInterpolationToPhong();
    actor->SetScale(scaleX, scaleY, scaleZ);
    actor->SetPickable(pickable);
    // A width of zero or less leaves the property's own line width in place.
    if (lineWidth > 0.0)
        property->SetLineWidth(float(lineWidth));
    if (wireframe)
        property->SetRepresentationToWireframe();
    else
        property->SetRepresentationToSurface();
    if (texture)
        actor->SetTexture(texture);
}

// The collection's reference keeps the actor alive once the builder's local pointer is gone. An
// actor entered in the pick table here is there before any renderer has it.
void VObject::KeepActor(vtkActor* actor, vtkPropCollection* collection, bool pickTable)
{
    if (collection)
        collection->AddItem(actor);
    if (pickTable)
        if (XCanvas3D* canvas = Canvas())
            canvas->AddPickEntry(actor, this);
}

namespace {
// A mapper of point scalars through the given lookup table.
vtkSmartPointer<vtkOpenGLPolyDataMapper> ScalarMapper(vtkPolyData* polyData, vtkScalarsToColors* lookupTable)
{
    auto mapper = vtkSmartPointer<vtkOpenGLPolyDataMapper>::New();
    mapper->SetInputData(polyData);
    if (lookupTable)
        mapper->SetLookupTable(lookupTable);
    // Scalars stored on the cells are not looked at.
    mapper->SetScalarModeToUsePointData();
    // Sends even unsigned char scalars through the table, where the default mode would take them
    // as finished colours.
    mapper->SetColorModeToMapScalars();
    mapper->ReleaseDataFlagOn();
    return mapper;
}

// The mapper for a caller that asked for it, with the caller's reference.
vtkPolyDataMapper* HandOver(vtkPolyDataMapper* mapper, bool returnMapper)
{
    if (!returnMapper)
        return nullptr;
    // The added reference belongs to the caller, who must release it. When no mapper was asked
    // for, none is added, and the mapper lives just as long as its actor.
    mapper->Register(nullptr);
    return mapper;
}
} // namespace

vtkPolyDataMapper* VObject::AddGreyScaleActor(vtkPolyData* polyData, vtkPropCollection* collection,
                                              double opacityPercent, double lineWidth, double red, double green,
                                              double blue, double scaleX, double scaleY, double scaleZ,
                                              vtkTexture* texture, bool pickable, bool wireframe,
                                              bool returnMapper)
{
    if (!polyData)
        return nullptr;
    vtkNew<vtkColorTransferFunction> ramp;
    // Saturation is 0 at both ends, so the hue has no effect: the ramp runs from grey 0.2 at
    // scalar 0 to white at scalar 1, and 0.5 gives grey 0.6.
    ramp->AddHSVPoint(0.0, 120.0 / 360.0, 0.0, 0.2);
    ramp->AddHSVPoint(1.0, 120.0 / 360.0, 0.0, 1.0);

    auto mapper = vtkSmartPointer<vtkOpenGLPolyDataMapper>::New();
    mapper->SetInputData(polyData);
    mapper->SetLookupTable(ramp);
    mapper->SetColorModeToMapScalars();
    mapper->ReleaseDataFlagOn();

    vtkNew<vtkOpenGLActor> actor;
    // Percent to fraction, capped at the top: 40 gives 0.4 and 150 gives 1.0.
    SetUpActor(actor, mapper, std::min(1.0, opacityPercent / 100.0), lineWidth, scaleX, scaleY, scaleZ, texture,
               pickable, wireframe);
    // Shows where the poly data has no scalars; mapped scalars take its place.
    actor->GetProperty()->SetColor(red, green, blue);
    KeepActor(actor, collection, pickable);
    return HandOver(mapper, returnMapper);
}

void VObject::AddLookupTableActor(vtkPolyData* polyData, vtkPropCollection* collection,
                                  vtkScalarsToColors* lookupTable, double opacityPercent, double lineWidth,
                                  double scaleX, double scaleY, double scaleZ, vtkTexture* texture, bool pickable)
{
    if (!polyData)
        return;
    auto mapper = ScalarMapper(polyData, lookupTable);
    vtkSmartPointer<vtkActor> actor;
    // A level-of-detail actor can fall back to a coarser drawing when the frame rate asks for it.
    if (m_data && m_data->lodActors)
        actor = vtkSmartPointer<vtkLODActor>::New();
    else
        actor = vtkSmartPointer<vtkActor>::New();
    SetUpActor(actor, mapper, std::min(1.0f, float(opacityPercent) / 100.0f), lineWidth, scaleX, scaleY, scaleZ,
               texture, pickable, m_data && m_data->wireframe);
    KeepActor(actor, collection, pickable);
}

vtkPolyDataMapper* VObject::AddScalarActor(vtkPolyData* polyData, vtkPropCollection* collection,
                                           vtkScalarsToColors* lookupTable, double opacityPercent,
                                           double lineWidth, float rangeMin, float rangeMax, double scaleX,
                                           double scaleY, double scaleZ, vtkTexture* texture, bool pickable,
                                           bool returnMapper)
{
    if (!polyData)
        return nullptr;
    // VTK 9 has no immediate-mode switch: its OpenGL mapper always draws from
    // buffer objects.
    auto mapper = ScalarMapper(polyData, lookupTable);
    // A range of 0 to 0 means that none was given, and the table's own range then decides. Any
    // other pair, such as 0 to 50, is set on the mapper.
    if (rangeMin == 0.0f && rangeMax == 0.0f && lookupTable)
        mapper->UseLookupTableScalarRangeOn();
    else
        mapper->SetScalarRange(rangeMin, rangeMax);

    vtkSmartPointer<vtkActor> actor;
    if (m_data && m_data->lodActors)
        actor = vtkSmartPointer<vtkLODActor>::New();
    else
        actor = vtkSmartPointer<vtkOpenGLActor>::New();
    SetUpActor(actor, mapper, std::min(1.0, opacityPercent / 100.0), lineWidth, scaleX, scaleY, scaleZ, texture,
               pickable, m_data && m_data->wireframe);
    // Not entered in the pick table, even when pickable.
    KeepActor(actor, collection, false);
    return HandOver(mapper, returnMapper);
}

QString VObject::GetFeatureID(vtkProp* /*prop*/, int /*cellId*/)
{
    return QString();
}

// The symbols leave the main renderer and come back last, so that they draw
// over the layers added since; then one render.
void VObject::BringToFront()
{
    vtkRenderer* renderer = XMapState::Get()->renderer;
    if (!renderer)
        return;
    // Taking the props out first is what moves them: adding one that is still in the renderer
    // would leave it where it was. The other three collections keep their place.
    RemoveCollectionFromRenderer(m_collections[0], renderer, false);
    AddCollectionToRenderer(m_collections[0], renderer, false);
    RenderStep(renderer);
}

void VObject::UpdateSelection(bool /*render*/) {}

void VObject::ShowFeatureProperties(QString /*featureId*/) {}

void VObject::MarkFeature(QString /*featureId*/, bool /*render*/) {}

void VObject::HighlightFeature(QString /*featureId*/, bool /*on*/) {}

bool VObject::ShowFeatureLabel(QString /*featureId*/)
{
    return false;
}

QString VObject::GetClassName()
{
    return QStringLiteral("VObject");
}

bool VObject::MoveVertex(int /*index*/, const double* /*point*/)
{
    return true;
}

bool VObject::VertexClicked(int /*index*/, const double* /*point*/)
{
    return false;
}

void VObject::CreateSelectionSymbols() {}

void VObject::GetViewExtent(double& xmin, double& xmax, double& ymin, double& ymax)
{
    // The two calls order their arguments differently: here both minima come first, while
    // WidenByATenth and this method go x pair, then y pair. All are doubles, so the compiler would
    // not notice a swap.
    XMapState::Get()->GetViewBounds(xmin, ymin, xmax, ymax, true);
    XCanvasMotion::WidenByATenth(xmin, xmax, ymin, ymax);
}

// corners must be a multiple of 4, which QuadMesh sees to. Eight corners give the cells 0, 1, 2, 3
// and 4, 5, 6, 7.
vtkSmartPointer<vtkCellArray> VObject::NewQuadCells(vtkIdType corners)
{
    vtkNew<vtkIdTypeArray> connectivity;
    connectivity->SetNumberOfValues(corners);
    vtkIdType* ids = connectivity->GetPointer(0);
    for (vtkIdType i = 0; i < corners; ++i)
        ids[i] = i;
    auto cells = vtkSmartPointer<vtkCellArray>::New();
    cells->SetData(4, connectivity);
    return cells;
}

// Makes one polygon of points that lie one after the other: count 4 from firstPointId 8 joins
// points 8 to 11. A null mesh or a count of zero or less changes nothing.
void VObject::AddPolygonCell(vtkPolyData* polyData, int count, int firstPointId)
{
    if (!polyData || count <= 0)
        return;
    // Without polygons VTK hands out a shared empty array: never append there.
    if (polyData->GetNumberOfPolys() == 0) {
        vtkNew<vtkCellArray> polys;
        polyData->SetPolys(polys);
    }
    std::vector<vtkIdType> ids(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        ids[size_t(i)] = firstPointId + i;
    // Appended to the polygon array itself: the data set's own InsertNextCell
    // needs its cell table allocated first. The table is dropped so that it
    // is built again with the new cell when next asked for.
    polyData->GetPolys()->InsertNextCell(count, ids.data());
    polyData->DeleteCells();
    polyData->Modified();
}

// The actor goes into no collection and no pick table. The caller owns the reference returned and
// must release it; null poly data gives null.
vtkActor* VObject::MakePolyDataActor(vtkPolyData* polyData, double opacityPercent, double lineWidth,
                                     int lineStipplePattern, bool pickable, double red, double green, double blue,
                                     double scaleX, double scaleY, double scaleZ, vtkTexture* texture)
{
    if (!polyData)
        return nullptr;
    vtkNew<vtkOpenGLPolyDataMapper> mapper;
    mapper->SetInputData(polyData);
    // With scalars ignored, the red, green and blue given here colour the whole actor.
    mapper->ScalarVisibilityOff();

    vtkActor* actor = vtkActor::New(); // the caller's reference
    actor->SetMapper(mapper);
    actor->SetVisibility(true);
    vtkProperty* property = actor->GetProperty();
    property->SetOpacity(std::min(1.0f, float(opacityPercent) / 100.0f));
    property->SetInterpolationToPhong();
    property->SetColor(red, green, blue);
    // Kept on the property; VTK 9's OpenGL back end draws every line solid.
    property->SetLineStipplePattern(lineStipplePattern);
    actor->SetScale(scaleX, scaleY, scaleZ);
    actor->SetPickable(pickable);
    if (lineWidth > 0.0)
        property->SetLineWidth(float(lineWidth));
    if (texture)
        actor->SetTexture(texture);
    return actor;
}

namespace {
void Fade(vtkPropCollection* collection, double seconds, int steps, bool in)
{
    // Also keeps the divisions by steps below away from zero.
    if (!collection || steps <= 0)
        return;
    // Whole milliseconds: 2 seconds in 4 steps pause 500 each, 1 second in 3 steps 333. The time
    // spent rendering comes on top.
    const qint64 pause = qint64(seconds * 1000.0 / steps);
    for (int i = 1; i <= steps; ++i) {
        // Four steps in give 0.25, 0.5, 0.75 and 1; four steps out give 0.75, 0.5, 0.25 and 0.
        // LimitOpacity is not applied, so a fade in ends at exactly 1.
        const double level = in ? double(i) / steps : 1.0 - double(i) / steps;
        ForEachProp(collection, [&](vtkProp* prop) {
            if (vtkActor* actor = vtkActor::SafeDownCast(prop))
                actor->GetProperty()->SetOpacity(level);
        });
        if (vtkRenderWindow* window = XMapState::Get()->renderWindow)
            window->Render();
        XUtility::Wait(pause);
    }
}
} // namespace

void VObject::FadeIn(vtkPropCollection* collection, double seconds, int steps)
{
    Fade(collection, seconds, steps, true);
}

void VObject::FadeOut(vtkPropCollection* collection, double seconds, int steps)
{
    // The props end fully transparent but stay in the collection and in their renderer.
    Fade(collection, seconds, steps, false);
}

// All labels go into one mesh and so one actor, which is why they share colour, opacity and
// texture. Label i stands at position i; if the two lists differ in length, nothing is drawn.
void VObject::AddTextLabels(vtkPropCollection* collection, const QStringList& labels,
                            const QList<ZPoint3D>& positions, double scale, const XBitmapFont& font,
                            vtkTexture* texture, const double* color, double opacity)
{
    if (!collection || labels.size() != positions.size() || labels.isEmpty())
        return;
    // This switch is global to VTK, not limited to this call, and it is not turned back on here.
    vtkObject::GlobalWarningDisplayOff();
    // An upper bound, since blank labels are skipped below; AddActor trims what is left over.
    QuadMesh mesh(ExpectedGlyphs(labels));
    for (int i = 0; i < labels.size(); ++i) {
        if (IsBlank(labels.at(i)))
            continue;
        const ZPoint3D& p = positions.at(i);
        AddGlyphs(mesh, labels.at(i), p.x, p.y, p.z, scale, font);
    }
    mesh.AddActor(collection, texture, color, opacity, false);
}

void VObject::AddRotatedTextLabels(vtkPropCollection* collection, const QStringList& labels,
                                   const QList<ZPoint4D>& positions, double scale, const XBitmapFont& font,
                                   vtkTexture* texture, const double* color, double opacity)
{
    if (!collection || labels.size() != positions.size() || labels.isEmpty())
        return;
    vtkObject::GlobalWarningDisplayOff();
    QuadMesh mesh(ExpectedGlyphs(labels));
    for (int i = 0; i < labels.size(); ++i) {
        if (IsBlank(labels.at(i)))
            continue;
        const ZPoint4D& p = positions.at(i);
        const QVector<XBitmapFont::Vertex> glyphs = font.Layout(labels.at(i));
        // Unturned labels skip the matrix work and get the same corners as AddGlyphs would give
        // them.
        if (p.w == 0.0) {
            for (const XBitmapFont::Vertex& v : glyphs)
                mesh.Add(p.x + v.x * scale, p.y - v.y * scale, p.z, v.u, v.v);
        } else {
            vtkNew<vtkTransform> rotation;
            // Makes the steps below apply in the order written: anchor to the origin, turn, and
            // back. The default order would reverse them and turn the text about the map's origin.
            // With the anchor at (10, 20) and w = 90, the corner (14, 20) goes to (4, 0), then (0,
            // 4), then (10, 24).
            rotation->PostMultiply();
            rotation->Translate(-p.x, -p.y, -p.z);
            // w is an angle in degrees, counter-clockwise about the vertical axis.
            rotation->RotateWXYZ(p.w, 0.0, 0.0, 1.0);
            rotation->Translate(p.x, p.y, p.z);
            for (const XBitmapFont::Vertex& v : glyphs) {
                const double in[3] = {p.x + v.x * scale, p.y - v.y * scale, p.z};
                double out[3];
                rotation->TransformPoint(in, out);
                mesh.Add(out[0], out[1], out[2], v.u, v.v);
            }
        }
    }
    mesh.AddActor(collection, texture, color, opacity, false);
}

void VObject::AddTextLabel(vtkPropCollection* collection, const QString& text, const ZPoint3D& position,
                           double scale, const XBitmapFont& font, vtkTexture* texture, const double* color,
                           double opacity)
{
    // Blank text adds no actor at all.
    if (!collection || IsBlank(text))
        return;
    vtkObject::GlobalWarningDisplayOff();
    QuadMesh mesh(text.size());
    AddGlyphs(mesh, text, position.x, position.y, position.z, scale, font);
    mesh.AddActor(collection, texture, color, opacity, false);
}

void VObject::AddTexturedSquare(vtkPropCollection* collection, const ZPoint3D& centre, double halfSide,
                                vtkTexture* texture, const double* color, double opacity)
{
    if (!collection || halfSide <= 0.0)
        return;
    vtkObject::GlobalWarningDisplayOff();
    QuadMesh mesh(1);
    AddSquare(mesh, centre, halfSide);
    // Squares are drawn lit, unlike the labels.
    mesh.AddActor(collection, texture, color, opacity, true);
}

void VObject::AddTexturedSquares(vtkPropCollection* collection, const QList<ZPoint3D>& centres, double halfSide,
                                 vtkTexture* texture, const double* color, double opacity)
{
    if (!collection || centres.isEmpty())
        return;
    vtkObject::GlobalWarningDisplayOff();
    // One actor carries every square: three centres make 12 corners and three cells.
    QuadMesh mesh(centres.size());
    for (const ZPoint3D& c : centres)
        AddSquare(mesh, c, halfSide);
    mesh.AddActor(collection, texture, color, opacity, true);
}

// Sets up the empty points and texture coordinates that AppendTexturedSquare expects to find,
// since it uses both without testing for null.
vtkSmartPointer<vtkPolyData> VObject::NewTexturedMesh()
{
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> points;
    vtkNew<vtkDoubleArray> tcoords;
    // Must be two before the first tuple goes in, to match InsertNextTuple2.
    tcoords->SetNumberOfComponents(2);
    tcoords->SetName("TextureCoordinates");
    mesh->SetPoints(points);
    mesh->GetPointData()->SetTCoords(tcoords);
    return mesh;
}

// Here the corners run clockwise from the upper left, another order than in AddSquare, but each
// still gets the texture coordinate of its own corner. h is half the side.
void VObject::AppendTexturedSquare(vtkPolyData* mesh, double x, double y, double z, double h)
{
    vtkPoints* points = mesh->GetPoints();
    vtkDataArray* tcoords = mesh->GetPointData()->GetTCoords();
    // Read before the new points go in: the second square of a mesh starts at 4 and its cell uses
    // ids 4 to 7.
    const int first = int(points->GetNumberOfPoints());
    points->InsertNextPoint(x - h, y + h, z);
    points->InsertNextPoint(x + h, y + h, z);
    points->InsertNextPoint(x + h, y - h, z);
    points->InsertNextPoint(x - h, y - h, z);
    // One tuple for each point above, in the same order, because texture coordinates are matched
    // to points by index.
    tcoords->InsertNextTuple2(0.0, 1.0);
    tcoords->InsertNextTuple2(1.0, 1.0);
    tcoords->InsertNextTuple2(1.0, 0.0);
    tcoords->InsertNextTuple2(0.0, 0.0);
    AddPolygonCell(mesh, 4, first);
}
