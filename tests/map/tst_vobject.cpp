/*
 * Checks how VObject turns poly data, text labels and squares into VTK actors, and how it moves
 * them in and out of a renderer and the canvas's pick table. Small helpers supply a triangle, a
 * font with known glyphs and a look at the mesh behind an actor. A test builds actors into a
 * collection, either one of the visual's numbered ones or a free one, then reads the result back
 * from the actor, its mapper or the canvas. Map state and canvas are made anew around every test,
 * and visuals are locals, so they are gone before the canvas is.
 */
#include "canvastest.h"

#include "data/zobjectdata.h"
#include "map/vobject.h"
#include "map/vsitevisual.h"
#include "map/xbitmapfont.h"
#include "map/zpoint3d.h"
#include "map/zpoint4d.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkAlgorithm.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkRenderWindow.h>
#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkIdList.h>
#include <vtkMapper.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkPropCollection.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <vtkTexture.h>

#include <QElapsedTimer>

#include <cmath>
#include <memory>

namespace {

// Each call makes a new poly data, so actors built in one test share no input. The one cell is a
// right triangle with legs of length 1 in the plane z = 0; the camera distances in the drawing
// test rely on that plane.
vtkSmartPointer<vtkPolyData> Triangle()
{
    vtkNew<vtkPoints> points;
    points->InsertNextPoint(0, 0, 0);
    points->InsertNextPoint(1, 0, 0);
    points->InsertNextPoint(0, 1, 0);
    auto poly = vtkSmartPointer<vtkPolyData>::New();
    poly->SetPoints(points);
    vtkNew<vtkCellArray> cells;
    const vtkIdType ids[3] = {0, 1, 2};
    cells->InsertNextCell(3, ids);
    poly->SetPolys(cells);
    return poly;
}

// The grid of quads an actor of the label and square builders draws, as the
// builder made it (before the geometry filter).
vtkDataSet* MeshOf(vtkPropCollection* collection, int index = 0)
{
    // The collection yields plain objects. An index past the end or a prop that is no actor ends
    // in a null result here, which callers that expect a mesh have to check for.
    auto* actor = vtkActor::SafeDownCast(collection->GetItemAsObject(index));
    if (!actor)
        return nullptr;
    // The pipeline runs on demand, so the mapper has to be brought up to date before its input
    // holds any cells to count.
    actor->GetMapper()->Update();
    // What the mapper draws holds every quad.
    if (actor->GetMapper()->GetInputAsDataSet()->GetNumberOfCells() == 0)
        return nullptr;
    // Goes one step upstream: from the mapper to the filter that feeds it, and from there to the
    // data set on that filter's first input. Point and cell ids are therefore the builder's own,
    // not renumbered ones. The pointer belongs to the pipeline and is good only while the actor
    // lives.
    return vtkDataSet::SafeDownCast(actor->GetMapper()->GetInputAlgorithm()->GetInputDataObject(0, 0));
}

// The ids come back in the cell's own order, so comparing the lists checks the winding of the quad
// as well as its points.
QList<vtkIdType> CellIds(vtkDataSet* mesh, vtkIdType cell)
{
    vtkNew<vtkIdList> ids;
    mesh->GetCellPoints(cell, ids);
    QList<vtkIdType> list;
    for (vtkIdType i = 0; i < ids->GetNumberOfIds(); ++i)
        list << ids->GetId(i);
    return list;
}

// The four ids a quad is expected to use: quad k starts at 4k, so the third one (k = 2) gives 8,
// 9, 10, 11.
QList<vtkIdType> Consecutive(vtkIdType first)
{
    return {first, first + 1, first + 2, first + 3};
}

// The glyph data is loaded explicitly from the test data directory, not looked up by the name
// given to the constructor. The offsets and page positions expected in the label tests belong to
// small10.fnt, so a change to that font file changes those numbers too.
std::unique_ptr<XBitmapFont> SmallFont()
{
    auto font = std::make_unique<XBitmapFont>(QStringLiteral("nosuchfont"), 10);
    font->Load(qmxtest::TestDataDir() + QStringLiteral("/fonts/small10.fnt"));
    return font;
}

const double kRed[3] = {1.0, 0.0, 0.0};

} // namespace

// Qt Test runs every private slot as a test, except init and cleanup, which it calls around each
// test and each data row, and the slots ending in _data, which supply the rows for the test of the
// same name.
class TestVObject : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void setOpacityLimits_data();
    void setOpacityLimits();
    void builderOpacity_data();
    void builderOpacity();
    void zeroLineWidthKeepsTheDefault();
    void pickTableEntries();
    void bringToFrontPutsTheSymbolsOnTop();
    void unpickableDataStaysOutOfThePickTable();
    void scalarActorsNeverEnterThePickTable();
    void lookupTableActorFollowsTheDataFlags();
    void greyScaleMapperOnlyWhenAsked();
    void fades();
    void addPolygonCell();

    void mismatchedLabelListsBuildNothing();
    void blankLabelsAreSkippedAndIdsRunOn();
    void undrawnCharactersAddNoQuad();
    void rotatedLabelReadsBottomToTop();
    void squares();
    void glyphPageTextureKeepsApartFromSymbols();

private:
    // Declared before the canvas, so that even without cleanup the canvas would be destroyed
    // first, members being destroyed in reverse order.
    std::unique_ptr<RecordingMapState> m_state;
    std::unique_ptr<XCanvas3D> m_canvas;
};

// The state comes first, so that it is already there while the canvas is constructed.
void TestVObject::init()
{
    m_state = std::make_unique<RecordingMapState>();
    m_canvas = std::make_unique<XCanvas3D>();
}

// Takes down in the opposite order to init: the canvas goes while the state still exists.
void TestVObject::cleanup()
{
    m_canvas.reset();
    m_state.reset();
}

// Opacities here are fractions from 0 to 1, whereas the poly data builders take percent. The upper
// limit is 0.99 and not 1, so an opacity of exactly 1 is lowered as well; 0.4 lies inside the
// limits and passes unchanged.
void TestVObject::setOpacityLimits_data()
{
    QTest::addColumn<double>("opacity");
    QTest::addColumn<double>("expected");
    QTest::newRow("1 becomes 0.99") << 1.0 << 0.99;
    QTest::newRow("above 1") << 7.0 << 0.99;
    QTest::newRow("negative becomes 0") << -0.5 << 0.0;
    QTest::newRow("inside") << 0.4 << 0.4;
}

void TestVObject::setOpacityLimits()
{
    QFETCH(double, opacity);
    QFETCH(double, expected);
    ZObjectData data;
    VObject visual(&data);
    // One actor in each of the four collections, since SetOpacity has to reach all of them and not
    // just the first.
    vtkSmartPointer<vtkActor> actors[4];
    for (int i = 0; i < 4; ++i) {
        // MakePolyDataActor hands its caller a reference. TakeReference adopts it without counting
        // again; a plain assignment would add a second one and the actor would never be freed.
        actors[i].TakeReference(VObject::MakePolyDataActor(Triangle(), 100, 0, 0, false, 1, 1, 1, 1, 1, 1, nullptr));
        visual.GetCollection(i)->AddItem(actors[i]);
    }
    visual.SetOpacity(m_canvas->GetRenderer(), opacity, false);
    for (const auto& actor : actors)
        QCOMPARE(actor->GetProperty()->GetOpacity(), expected);
    visual.SetCollectionOpacity(m_canvas->GetRenderer(), visual.GetCollection(2), opacity, false);
    QCOMPARE(actors[2]->GetProperty()->GetOpacity(), expected);
}

// The builders divide by 100 and cap at a full 1, unlike SetOpacity with its 0.99: 150 percent
// gives 1.0 and 40 percent gives 0.4.
void TestVObject::builderOpacity_data()
{
    QTest::addColumn<double>("percent");
    QTest::addColumn<double>("expected");
    QTest::newRow("150 gives 1") << 150.0 << 1.0;
    QTest::newRow("100 gives 1") << 100.0 << 1.0;
    QTest::newRow("40") << 40.0 << 0.4;
    // Passed on unchanged; VTK's property keeps opacities at 0 or more.
    QTest::newRow("negative") << -20.0 << 0.0;
}

void TestVObject::builderOpacity()
{
    QFETCH(double, percent);
    QFETCH(double, expected);
    ZObjectData data;
    VObject visual(&data);
    vtkPropCollection* c = visual.GetCollection(0);
    // Three of the builders put their actor into the collection themselves, while
    // MakePolyDataActor only returns one, which is added by hand below. That makes the four items,
    // in the order of the calls, so the index in a failure message tells which builder was wrong.
    visual.AddGreyScaleActor(Triangle(), c, percent, 0, 1, 1, 1, 1, 1, 1, nullptr, false, false, false);
    visual.AddLookupTableActor(Triangle(), c, nullptr, percent, 0, 1, 1, 1, nullptr, false);
    visual.AddScalarActor(Triangle(), c, nullptr, percent, 0, 0, 0, 1, 1, 1, nullptr, false, false);
    vtkSmartPointer<vtkActor> made;
    made.TakeReference(VObject::MakePolyDataActor(Triangle(), percent, 0, 0, false, 1, 1, 1, 1, 1, 1, nullptr));
    c->AddItem(made);
    QCOMPARE(c->GetNumberOfItems(), 4);
    for (int i = 0; i < 4; ++i) {
        auto* actor = vtkActor::SafeDownCast(c->GetItemAsObject(i));
        QVERIFY(actor);
        // Compared with a tolerance, because the way from percent to fraction may round.
        QVERIFY2(std::abs(actor->GetProperty()->GetOpacity() - expected) < 1e-6, qPrintable(QString::number(i)));
    }
}

// A width of 0 means "leave it alone" and not a line of no width; any width the builder does set,
// such as 3, must arrive unchanged.
void TestVObject::zeroLineWidthKeepsTheDefault()
{
    ZObjectData data;
    VObject visual(&data);
    vtkPropCollection* c = visual.GetCollection(1);
    // Read from a fresh property instead of written as a number, so the check follows whatever
    // default the VTK library in use has.
    const float defaultWidth = vtkNew<vtkProperty>()->GetLineWidth();
    visual.AddGreyScaleActor(Triangle(), c, 100, 0, 1, 1, 1, 1, 1, 1, nullptr, false, false, false);
    // The three flags at the end are pickable, wireframe and whether to hand out the mapper. Here
    // only the wireframe one is set.
    visual.AddGreyScaleActor(Triangle(), c, 100, 3, 1, 1, 1, 1, 1, 1, nullptr, false, true, false);
    QCOMPARE(vtkActor::SafeDownCast(c->GetItemAsObject(0))->GetProperty()->GetLineWidth(), defaultWidth);
    vtkProperty* wide = vtkActor::SafeDownCast(c->GetItemAsObject(1))->GetProperty();
    QCOMPARE(wide->GetLineWidth(), 3.0f);
    QCOMPARE(wide->GetRepresentation(), VTK_WIREFRAME);
}

// The pick table counts every addition, while the renderer holds a prop just once. Removal must
// therefore clear all entries of an actor and not only the latest, or a pick could still lead to a
// visual that is no longer shown.
void TestVObject::pickTableEntries()
{
    ZObjectData data;
    data.pickable = true;
    VObject visual(&data);
    vtkRenderer* renderer = m_canvas->GetRenderer();
    vtkSmartPointer<vtkActor> actor;
    actor.TakeReference(VObject::MakePolyDataActor(Triangle(), 100, 0, 0, true, 1, 1, 1, 1, 1, 1, nullptr));
    visual.GetCollection(0)->AddItem(actor);

    visual.AddToRenderer(renderer, false);
    // The same actor a second time, after AddToRenderer has already entered it through its
    // collection: the pick table goes from one entry to two.
    visual.AddPropToRenderer(actor, renderer, false);
    QCOMPARE(m_canvas->PickEntryCount(actor), 2);
    QCOMPARE(m_canvas->FindPickedVisual(actor), &visual);
    QVERIFY(renderer->HasViewProp(actor));

    visual.RemoveActor(actor, renderer, false);
    QCOMPARE(m_canvas->PickEntryCount(actor), 0);
    QVERIFY(!renderer->HasViewProp(actor));
    // The collection keeps its props for the next time.
    QCOMPARE(visual.GetCollection(0)->GetNumberOfItems(), 1);

    // The collection still holds the actor, so it can be shown again without being rebuilt.
    // RemoveFromRenderer then has to undo what was added one collection at a time.
    visual.AddCollectionToRenderer(visual.GetCollection(0), renderer, false);
    visual.RemoveFromRenderer(renderer, false);
    QCOMPARE(m_canvas->PickEntryCount(actor), 0);
    QVERIFY(!renderer->HasViewProp(actor));
}

// Position of a prop in the renderer's drawing order, -1 when absent.
static int DrawOrder(vtkRenderer* renderer, vtkProp* prop)
{
    // Props are drawn in list order, so a higher index means drawn later. The search compares
    // pointers and does not look at what a prop shows.
    vtkPropCollection* props = renderer->GetViewProps();
    for (int i = 0; i < props->GetNumberOfItems(); ++i)
        if (props->GetItemAsObject(i) == prop)
            return i;
    return -1;
}

// Collection 0 holds the symbols and collection 3 the labels. BringToFront must move only the
// symbols, keep their order, leave one pick entry for each, reset the camera's clipping range and
// ask for a single render.
void TestVObject::bringToFrontPutsTheSymbolsOnTop()
{
    ZObjectData data;
    data.pickable = true;
    VObject lower(&data);
    VObject upper(&data);
    vtkRenderer* renderer = m_canvas->GetRenderer();
    // The raw pointer returned stays good after the local smart pointer is gone, because the
    // collection has taken its own reference. The actors thus live as long as the two visuals.
    auto addActor = [](vtkPropCollection* collection, bool pickable) {
        vtkSmartPointer<vtkActor> actor;
        actor.TakeReference(
            VObject::MakePolyDataActor(Triangle(), 100, 0, 0, pickable, 1, 1, 1, 1, 1, 1, nullptr));
        collection->AddItem(actor);
        return actor.GetPointer();
    };
    vtkActor* symbolA = addActor(lower.GetCollection(0), true);
    vtkActor* symbolB = addActor(lower.GetCollection(0), true);
    vtkActor* label = addActor(lower.GetCollection(3), false);
    vtkActor* other = addActor(upper.GetCollection(0), true);
    lower.AddToRenderer(renderer, false);
    upper.AddToRenderer(renderer, false);
    // The starting point: the lower visual was added first and is drawn first. Without this check
    // the later order would prove nothing.
    QVERIFY(DrawOrder(renderer, symbolB) < DrawOrder(renderer, other));

    // Shown, so that a render reaches the window.
    m_canvas->resize(200, 150);
    m_canvas->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get(), 30000));
    // A clipping range that leaves the triangles out; the reset brings it back.
    renderer->GetActiveCamera()->SetPosition(0.5, 0.5, 10);
    renderer->GetActiveCamera()->SetFocalPoint(0.5, 0.5, 0);
    renderer->GetActiveCamera()->SetClippingRange(100, 200);
    int renders = 0;
    // Each finished render of the window raises EndEvent, and the callback gets the address of the
    // counter as its client data. The observer is attached only after the window is exposed, so
    // renders finished before that are not counted.
    vtkNew<vtkCallbackCommand> counter;
    counter->SetClientData(&renders);
    counter->SetCallback([](vtkObject*, unsigned long, void* count, void*) { ++*static_cast<int*>(count); });
    m_canvas->GetRenderWindow()->AddObserver(vtkCommand::EndEvent, counter);

    lower.BringToFront();
    // Index of the prop drawn last. If the renderer holds just these four, top is 3, and the two
    // symbols must be at 2 and 3, behind the label and the other visual in the list.
    const int top = renderer->GetViewProps()->GetNumberOfItems() - 1;
    // Its symbols last and in their order; the labels and the other visual stay.
    QCOMPARE(DrawOrder(renderer, symbolA), top - 1);
    QCOMPARE(DrawOrder(renderer, symbolB), top);
    QVERIFY(DrawOrder(renderer, label) >= 0);
    QVERIFY(DrawOrder(renderer, other) >= 0);
    // Each symbol still once in the pick table, leading back to its visual.
    QCOMPARE(m_canvas->PickEntryCount(symbolA), 1);
    QCOMPARE(m_canvas->FindPickedVisual(symbolB), &lower);
    // After the reset the range has to enclose 10, the distance from the camera to the plane of
    // the triangles.
    const double* range = renderer->GetActiveCamera()->GetClippingRange();
    QVERIFY2(range[0] < 10 && range[1] > 10, qPrintable(QStringLiteral("%1 .. %2").arg(range[0]).arg(range[1])));
    // Drawn once the action is back in the event loop.
    QTRY_COMPARE(renders, 1);

    // Without a main renderer nothing happens.
    XMapState::Get()->renderer = nullptr;
    upper.BringToFront();
    // Gives a render that might have been queued the chance to run, so that the unchanged count
    // means none was asked for.
    QCoreApplication::processEvents();
    QCOMPARE(renders, 1);
    XMapState::Get()->renderer = renderer;
    lower.RemoveFromRenderer(renderer, false);
    upper.RemoveFromRenderer(renderer, false);
}

// Two switches decide about the pick table: the data's pickable flag when a visual is added to the
// renderer, and the builder's own flag when an actor is built. Being drawn does not depend on
// either.
void TestVObject::unpickableDataStaysOutOfThePickTable()
{
    ZObjectData data; // not pickable
    VObject visual(&data);
    vtkRenderer* renderer = m_canvas->GetRenderer();
    vtkPropCollection* c = visual.GetCollection(0);
    visual.AddGreyScaleActor(Triangle(), c, 100, 0, 1, 1, 1, 1, 1, 1, nullptr, false, false, false);
    auto* plain = vtkActor::SafeDownCast(c->GetItemAsObject(0));
    visual.AddToRenderer(renderer, false);
    QVERIFY(renderer->HasViewProp(plain));
    QCOMPARE(m_canvas->PickEntryCount(plain), 0);

    // A builder told "pickable" enters its actor all the same.
    visual.AddGreyScaleActor(Triangle(), c, 100, 0, 1, 1, 1, 1, 1, 1, nullptr, true, false, false);
    auto* picked = vtkActor::SafeDownCast(c->GetItemAsObject(1));
    QCOMPARE(m_canvas->PickEntryCount(picked), 1);
    QVERIFY(picked->GetPickable());

    // A visual without data never enters the table.
    VObject bare;
    vtkSmartPointer<vtkActor> actor;
    actor.TakeReference(VObject::MakePolyDataActor(Triangle(), 100, 0, 0, true, 1, 1, 1, 1, 1, 1, nullptr));
    bare.AddPropToRenderer(actor, renderer, false);
    QVERIFY(renderer->HasViewProp(actor));
    QCOMPARE(m_canvas->PickEntryCount(actor), 0);
    bare.AddPropToRenderer(nullptr, renderer, false); // nothing happens
    bare.RemoveActor(nullptr, renderer, false);
    // This reaches only what is in the visual's collections. The last actor was never put into
    // one, so it has to be removed by itself.
    visual.RemoveFromRenderer(renderer, false);
    bare.RemoveActor(actor, renderer, false);
}

// Data and flags all ask for as much as they can here, and still the actor gets no pick entry.
void TestVObject::scalarActorsNeverEnterThePickTable()
{
    ZObjectData data;
    data.pickable = true;
    VObject visual(&data);
    vtkPropCollection* c = visual.GetCollection(1);
    // 2 and 5 are the ends of the scalar range and must reach the mapper unchanged. The mapper
    // comes back with a reference for the caller, which has to be released once it is no longer
    // needed.
    vtkPolyDataMapper* mapper = visual.AddScalarActor(Triangle(), c, nullptr, 100, 0, 2.0f, 5.0f, 1, 1, 1, nullptr,
                                                      true, true);
    QVERIFY(mapper);
    double range[2];
    mapper->GetScalarRange(range);
    QCOMPARE(range[0], 2.0);
    QCOMPARE(range[1], 5.0);
    mapper->Delete(); // the reference handed to us
    QCOMPARE(m_canvas->PickEntryCount(vtkActor::SafeDownCast(c->GetItemAsObject(0))), 0);
}

// This builder takes level of detail and wireframe from the visual's data and not from arguments,
// so the same call gives different actors for different data.
void TestVObject::lookupTableActorFollowsTheDataFlags()
{
    ZObjectData data;
    data.lodActors = true;
    data.wireframe = true;
    VObject visual(&data);
    vtkPropCollection* c = visual.GetCollection(0);
    visual.AddLookupTableActor(Triangle(), c, nullptr, 100, 0, 1, 1, 1, nullptr, false);
    auto* actor = vtkActor::SafeDownCast(c->GetItemAsObject(0));
    QVERIFY(actor->IsA("vtkLODActor"));
    QCOMPARE(actor->GetProperty()->GetRepresentation(), VTK_WIREFRAME);

    // With the flags left at their defaults the result is an ordinary actor drawn as a surface.
    ZObjectData plainData;
    VObject plain(&plainData);
    plain.AddLookupTableActor(Triangle(), plain.GetCollection(0), nullptr, 100, 0, 1, 1, 1, nullptr, false);
    auto* plainActor = vtkActor::SafeDownCast(plain.GetCollection(0)->GetItemAsObject(0));
    QVERIFY(!plainActor->IsA("vtkLODActor"));
    QCOMPARE(plainActor->GetProperty()->GetRepresentation(), VTK_SURFACE);

    // Null poly data builds nothing.
    plain.AddLookupTableActor(nullptr, plain.GetCollection(0), nullptr, 100, 0, 1, 1, 1, nullptr, false);
    QCOMPARE(plain.GetCollection(0)->GetNumberOfItems(), 1);
    QVERIFY(!VObject::MakePolyDataActor(nullptr, 100, 0, 0, false, 1, 1, 1, 1, 1, 1, nullptr));
}

// The last flag decides whether the caller gets the mapper. Without it the result is null although
// the actor is built, so a null result alone does not mean failure.
void TestVObject::greyScaleMapperOnlyWhenAsked()
{
    ZObjectData data;
    VObject visual(&data);
    vtkPropCollection* c = visual.GetCollection(0);
    QVERIFY(!visual.AddGreyScaleActor(Triangle(), c, 100, 0, 1, 1, 1, 1, 1, 1, nullptr, false, false, false));
    vtkPolyDataMapper* mapper =
        visual.AddGreyScaleActor(Triangle(), c, 100, 0, 1, 1, 1, 1, 1, 1, nullptr, false, false, true);
    QVERIFY(mapper);
    // One reference more than a mapper the builder keeps to itself: ours.
    auto* kept = vtkActor::SafeDownCast(c->GetItemAsObject(0))->GetMapper();
    QCOMPARE(vtkActor::SafeDownCast(c->GetItemAsObject(1))->GetMapper(), mapper);
    // Both mappers sit in the same kind of pipeline, so their counts differ only by the reference
    // handed out. Comparing the two avoids relying on how many references VTK holds internally.
    QCOMPARE(mapper->GetReferenceCount(), kept->GetReferenceCount() + 1);
    mapper->Delete();
    // Null poly data gives no mapper even when one is asked for, and adds no actor: the collection
    // stays at the two built above.
    QVERIFY(!visual.AddGreyScaleActor(nullptr, c, 100, 0, 1, 1, 1, 1, 1, 1, nullptr, false, false, true));
    QCOMPARE(c->GetNumberOfItems(), 2);
}

// A fade blocks its caller until it is done, pausing for seconds / steps each time, and ends on
// the exact final value: 0 when fading out, and a full 1 when fading in, not the 0.99 of
// SetOpacity.
void TestVObject::fades()
{
    vtkNew<vtkPropCollection> props;
    vtkSmartPointer<vtkActor> a;
    a.TakeReference(VObject::MakePolyDataActor(Triangle(), 100, 0, 0, false, 1, 1, 1, 1, 1, 1, nullptr));
    props->AddItem(a);

    QElapsedTimer timer;
    timer.start();
    VObject::FadeOut(props, 3.0, 30);
    // 30 pauses of 100 ms at least, however busy the machine.
    QVERIFY(timer.elapsed() >= 2900);
    QCOMPARE(a->GetProperty()->GetOpacity(), 0.0);

    // 0.05 s over 5 steps, 10 ms each, keeps this half of the test short.
    VObject::FadeIn(props, 0.05, 5);
    QCOMPARE(a->GetProperty()->GetOpacity(), 1.0);

    // No collection or no steps: nothing changes.
    a->GetProperty()->SetOpacity(0.5);
    VObject::FadeOut(props, 1.0, 0);
    VObject::FadeIn(nullptr, 1.0, 5);
    QCOMPARE(a->GetProperty()->GetOpacity(), 0.5);
}

// The arguments are the number of points and then the first id: 5 points from id 3 give 3 to 7,
// and 7 is the last of the eight points. The poly data starts with points alone and no cells.
void TestVObject::addPolygonCell()
{
    VObject visual;
    vtkNew<vtkPolyData> poly;
    vtkNew<vtkPoints> points;
    for (int i = 0; i < 8; ++i)
        points->InsertNextPoint(i, i * i, 0);
    poly->SetPoints(points);
    visual.AddPolygonCell(poly, 5, 3);
    QCOMPARE(poly->GetNumberOfCells(), vtkIdType(1));
    QCOMPARE(poly->GetCellType(0), VTK_POLYGON);
    QCOMPARE(CellIds(poly, 0), (QList<vtkIdType>{3, 4, 5, 6, 7}));
}

// Texts and positions are paired by index, so lists of different length build nothing at all,
// rather than as many labels as would fit. Empty lists, a missing collection and a text of nothing
// but white space end the same way.
void TestVObject::mismatchedLabelListsBuildNothing()
{
    auto font = SmallFont();
    vtkNew<vtkPropCollection> c;
    const QList<ZPoint3D> two = {ZPoint3D(0, 0, 0), ZPoint3D(10, 0, 0)};
    VObject::AddTextLabels(c, {"A", "V", "W"}, two, 1.0, *font, nullptr, kRed, 1.0);
    VObject::AddTextLabels(c, {}, {}, 1.0, *font, nullptr, kRed, 1.0);
    VObject::AddTextLabels(nullptr, {"A", "V"}, two, 1.0, *font, nullptr, kRed, 1.0);
    VObject::AddTextLabel(c, QStringLiteral(" \t "), ZPoint3D(), 1.0, *font, nullptr, kRed, 1.0);
    VObject::AddRotatedTextLabels(c, {"A"}, {}, 1.0, *font, nullptr, kRed, 1.0);
    QCOMPARE(c->GetNumberOfItems(), 0);
}

void TestVObject::blankLabelsAreSkippedAndIdsRunOn()
{
    auto font = SmallFont();
    vtkNew<vtkPropCollection> c;
    const QList<ZPoint3D> at = {ZPoint3D(100, 200, -20), ZPoint3D(300, 400, -20), ZPoint3D(500, 600, -20)};
    const double scale = 2.0;
    // Two letters, a blank label and one letter make 2 + 0 + 1 = 3 quads with ids 0 to 11. The
    // blank one uses up no ids, but its position is passed over with it, so W stays at the third
    // position and does not slip to the second.
    VObject::AddTextLabels(c, {"AV", "   ", "W"}, at, scale, *font, nullptr, kRed, 0.8);
    QCOMPARE(c->GetNumberOfItems(), 1); // one actor for all labels
    auto* actor = vtkActor::SafeDownCast(c->GetItemAsObject(0));
    QVERIFY(!actor->GetPickable());
    QCOMPARE(actor->GetProperty()->GetOpacity(), 0.8);
    vtkDataSet* mesh = MeshOf(c);
    QVERIFY(mesh);
    QCOMPARE(mesh->GetNumberOfCells(), vtkIdType(3));
    for (vtkIdType k = 0; k < 3; ++k)
        QCOMPARE(CellIds(mesh, k), Consecutive(4 * k));

    // The third quad is W's, at the third position: its top left corner is
    // the anchor moved by the glyph's offset (-1, 2) font pixels, y downwards.
    double p[3];
    // Point 8 is the first corner of the third quad (4 * 2). With scale 2 it lies at x = 500 - 2 =
    // 498 and y = 600 - 4 = 596.
    mesh->GetPoint(8, p);
    QCOMPARE(p[0], 500.0 - 1.0 * scale);
    QCOMPARE(p[1], 600.0 - 2.0 * scale);
    QCOMPARE(p[2], -20.0);
    // Texture coordinates come from the glyph page: W at x 30 of 128 wide.
    vtkDataArray* tcoords = mesh->GetPointData()->GetTCoords();
    QVERIFY(tcoords);
    QCOMPARE(tcoords->GetComponent(8, 0), 30.0 / 128.0);
    // Picture rows count downwards and texture coordinates upwards, hence the subtraction: row 16
    // of 64 gives 1 - 0.25 = 0.75.
    QCOMPARE(tcoords->GetComponent(8, 1), 1.0 - 16.0 / 64.0);
}

// A character that is not drawn must neither leave an empty quad nor move the pen. An extra quad
// would change the counts, and an advance would shift every x of the letters after it.
void TestVObject::undrawnCharactersAddNoQuad()
{
    auto font = SmallFont();
    vtkNew<vtkPropCollection> plain;
    vtkNew<vtkPropCollection> marked;
    VObject::AddTextLabel(plain, QStringLiteral("AV"), ZPoint3D(0, 0, 0), 1.0, *font, nullptr, kRed, 1.0);
    // The undrawn character stands in front, where an advance would show in all the letters.
    // Giving it by code point keeps the test independent of the source file's encoding.
    VObject::AddTextLabel(marked, QString(QChar(0x00B0)) + QStringLiteral("AV"), ZPoint3D(0, 0, 0), 1.0, *font,
                          nullptr, kRed, 1.0);
    vtkDataSet* a = MeshOf(plain);
    vtkDataSet* b = MeshOf(marked);
    QCOMPARE(b->GetNumberOfCells(), a->GetNumberOfCells());
    QCOMPARE(b->GetNumberOfPoints(), a->GetNumberOfPoints());
    for (vtkIdType i = 0; i < a->GetNumberOfPoints(); ++i) {
        double pa[3], pb[3];
        a->GetPoint(i, pa);
        b->GetPoint(i, pb);
        QCOMPARE(pb[0], pa[0]);
        QCOMPARE(pb[1], pa[1]);
    }
}

// The fourth coordinate is the angle in degrees. The same text is built at 0 and at 90, and each
// point of the flat label is turned by hand for comparison: an offset of (10, 0) from the anchor
// becomes (0, 10), so (1010, 2000) goes to (1000, 2010).
void TestVObject::rotatedLabelReadsBottomToTop()
{
    auto font = SmallFont();
    vtkNew<vtkPropCollection> flat;
    vtkNew<vtkPropCollection> turned;
    const double x = 1000, y = 2000, z = -40;
    VObject::AddRotatedTextLabels(flat, {"AV"}, {ZPoint4D(x, y, z, 0.0)}, 10.0, *font, nullptr, kRed, 1.0);
    VObject::AddRotatedTextLabels(turned, {"AV"}, {ZPoint4D(x, y, z, 90.0)}, 10.0, *font, nullptr, kRed, 1.0);
    vtkDataSet* a = MeshOf(flat);
    vtkDataSet* b = MeshOf(turned);
    QCOMPARE(b->GetNumberOfPoints(), a->GetNumberOfPoints());
    for (vtkIdType i = 0; i < a->GetNumberOfPoints(); ++i) {
        double pa[3], pb[3];
        a->GetPoint(i, pa);
        b->GetPoint(i, pb);
        // A quarter turn counter-clockwise about the anchor: (dx, dy) -> (-dy, dx).
        QVERIFY(std::abs(pb[0] - (x - (pa[1] - y))) < 1e-6);
        QVERIFY(std::abs(pb[1] - (y + (pa[0] - x))) < 1e-6);
        QCOMPARE(pb[2], z);
    }
    // The second letter lies above the first.
    double first[3], second[3];
    // Points 0 and 4 are the same corner of the first and the second quad. Equal x and a larger y
    // mean that the text runs straight up.
    b->GetPoint(0, first);
    b->GetPoint(4, second);
    QVERIFY(second[1] > first[1]);
    QVERIFY(std::abs(second[0] - first[0]) < 1e-6);
}

void TestVObject::squares()
{
    vtkNew<vtkPropCollection> c;
    // A single square with a half side of 0 is not built, nor is one without a collection or an
    // empty list of squares.
    VObject::AddTexturedSquare(c, ZPoint3D(10, 20, -5), 0.0, nullptr, kRed, 1.0);
    VObject::AddTexturedSquare(nullptr, ZPoint3D(10, 20, -5), 3.0, nullptr, kRed, 1.0);
    VObject::AddTexturedSquares(c, {}, 3.0, nullptr, kRed, 1.0);
    QCOMPARE(c->GetNumberOfItems(), 0);

    VObject::AddTexturedSquare(c, ZPoint3D(10, 20, -5), 3.0, nullptr, kRed, 0.5);
    QCOMPARE(c->GetNumberOfItems(), 1);
    auto* actor = vtkActor::SafeDownCast(c->GetItemAsObject(0));
    QVERIFY(!actor->GetTexture()); // untextured, in the given colour
    double colour[3];
    actor->GetProperty()->GetColor(colour);
    QCOMPARE(colour[0], 1.0);
    QCOMPARE(colour[1], 0.0);
    vtkDataSet* mesh = MeshOf(c);
    // One row for each corner: x, y and the two texture coordinates. The half side is 3, so x is
    // 10 - 3 = 7 or 10 + 3 = 13, and y is 17 or 23. The order is counter-clockwise from the lower
    // left, matching the picture's corners.
    const double corners[4][5] = {{7, 17, 0, 0}, {13, 17, 1, 0}, {13, 23, 1, 1}, {7, 23, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        double p[3];
        mesh->GetPoint(i, p);
        QCOMPARE(p[0], corners[i][0]);
        QCOMPARE(p[1], corners[i][1]);
        QCOMPARE(p[2], -5.0);
        QCOMPARE(mesh->GetPointData()->GetTCoords()->GetComponent(i, 0), corners[i][2]);
        QCOMPARE(mesh->GetPointData()->GetTCoords()->GetComponent(i, 1), corners[i][3]);
    }

    // Many squares: one actor, square k through ids 4k .. 4k + 3, each at its
    // own depth; no check on the half side.
    vtkNew<vtkTexture> texture;
    vtkNew<vtkPropCollection> many;
    // With a half side of 0 the four corners of a square fall together on its centre, yet each
    // keeps its own id, so the numbering can still be checked.
    VObject::AddTexturedSquares(many, {ZPoint3D(0, 0, -1), ZPoint3D(50, 50, -2), ZPoint3D(90, 0, -3)}, 0.0, texture,
                                kRed, 1.0);
    QCOMPARE(many->GetNumberOfItems(), 1);
    QCOMPARE(vtkActor::SafeDownCast(many->GetItemAsObject(0))->GetTexture(), texture.GetPointer());
    vtkDataSet* all = MeshOf(many);
    QCOMPARE(all->GetNumberOfCells(), vtkIdType(3));
    for (vtkIdType k = 0; k < 3; ++k) {
        QCOMPARE(CellIds(all, k), Consecutive(4 * k));
        double p[3];
        all->GetPoint(4 * k, p);
        QCOMPARE(p[2], -1.0 - double(k));
    }
}

void TestVObject::glyphPageTextureKeepsApartFromSymbols()
{
    // One picture as a symbol and as a glyph page: two textures, each kept,
    // only the symbol's mipmapped (it is drawn smaller than its picture).
    QImage page(32, 32, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so it is filled before the one pixel is set.
    page.fill(Qt::transparent);
    page.setPixel(3, 4, qRgba(255, 255, 255, 255));
    vtkTexture* glyphs = VSiteVisual::FontTexture(page);
    vtkTexture* symbol = VSiteVisual::Texture(page);
    QVERIFY(glyphs && symbol);
    QVERIFY(glyphs != symbol);
    QVERIFY(!glyphs->GetMipmap());
    QVERIFY(glyphs->GetInterpolate());
    QVERIFY(symbol->GetMipmap());
    // Asking again with the same picture returns the same texture, separately for each of the two
    // kinds. The caller does not own these pointers and must not delete them.
    QCOMPARE(VSiteVisual::FontTexture(page), glyphs);
    QCOMPARE(VSiteVisual::Texture(page), symbol);
    QVERIFY(!VSiteVisual::FontTexture(QImage()));
}

// Supplies the program's entry point. As the test class is declared in this source file, its moc
// output has to be included after it.
QMX_CANVAS_TEST_MAIN(TestVObject)
#include "tst_vobject.moc"
