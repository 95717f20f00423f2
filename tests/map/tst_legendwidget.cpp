// A tree item's on-map legend: the box placed from the legend record, its
// moves and resizes (with snapping to other legends' edges) written back into
// the record, and the widget driven by mouse events on the canvas, where it
// takes the events before the map's style.
#include "canvastest.h"

#include "data/logodata.h"
#include "data/zobjectdata.h"
#include "map/xinteractorstyletrackball.h"
#include "map/xutility_map.h"
#include "map/xvtkcommand.h"
#include "map/xvtklogorepresentation.h"
#include "map/xvtklogowidget.h"
#include "tree/xobjectitem.h"

#include <QDir>
#include <QImage>
#include <QRectF>

#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkCoordinate.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkProperty2D.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include <cmath>
#include <memory>

namespace {
// The tests give places in pixels of a canvas of this size and divide by these numbers to get the
// fractions VTK works with. Changing either one invalidates the expected boxes in the data rows.
constexpr int kWidth = 400;
constexpr int kHeight = 300;

// The edges of the other legends on the map that an edge may snap to (edge
// number 0 top, 1 right, 2 bottom, 3 left; pixel position), and what the
// legends ask of the tree.
class LegendState : public RecordingMapState
{
public:
    // The value comes in and goes out as a fraction of the renderer, while the edges and the
    // tolerance are in pixels. Odd edge numbers (right, left) are measured along the width, even
    // ones along the height.
    bool SnapLegendEdge(int edge, XMapItem* moving, double* value, double tolerance) override
    {
        // The owner is noted before the search, so requests that find no edge are recorded too.
        snapOwners << moving;
        const double extent = edge % 2 == 1 ? kWidth : kHeight;
        for (const QPoint& other : edges) {
            // The small margin keeps a distance equal to the tolerance from snapping through
            // rounding. The first matching edge in the list wins.
            if (other.x() == edge && std::fabs(*value * extent - other.y()) < tolerance - 1e-6) {
                *value = other.y() / extent;
                return true;
            }
        }
        return false;
    }
    void MakeLegendItemCurrent(XMapItem* item) override { madeCurrent << item; }
    void SetDocumentModified() override { ++modified; }

    // These lists and the counter are public so that a test can set the edges and read what was
    // recorded. init() empties them before each test row.
    QList<QPoint> edges;
    QList<XMapItem*> snapOwners;
    QList<XMapItem*> madeCurrent;
    int modified = 0;
};

// A layer item with a data object, as the kinds' items have.
class LegendItem : public XObjectItem
{
public:
    explicit LegendItem(const QString& name) : XObjectItem(nullptr, name)
    {
        // The name is set before the move, since the pointer is empty once the item owns the data.
        auto data = std::make_unique<ZObjectData>();
        data->name = name;
        SetData(std::move(data));
        // The widget comes on only for a checked item, so the tests that drive it with the mouse
        // start from a checked one.
        setCheckState(0, Qt::Checked);
    }
    // These give the tests the item's own objects without passing ownership. Both are null again
    // after DeleteOnMapLegend.
    XvtkLogoRepresentation* Representation() const { return m_logoRepresentation; }
    XvtkLogoWidget* Widget() const { return m_logoWidget; }
};

// A picture of w x h pixels (the legend's aspect ratio is its own).
QImage Picture(int w, int h)
{
    // A new QImage has undefined pixels, hence the fill right after it.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor(250, 240, 200));
    return image;
}

// The height is stored as given, but the drawn box takes its height from the picture's aspect
// ratio. Several tests therefore pass 0 for it.
void SetRecord(LogoData& legend, double x, double y, double width, double height)
{
    legend.position.x = x;
    legend.position.y = y;
    legend.size.x = width;
    legend.size.y = height;
}
} // namespace

// One canvas and one recording state serve all the tests, because opening a window for each data
// row would be slow. Some tests drive a bare representation over m_legend, the others a whole
// LegendItem that has a record of its own.
class TestLegendWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void boxComesFromTheRecord_data();
    void boxComesFromTheRecord();
    void interactionMovesAndResizes_data();
    void interactionMovesAndResizes();
    void dragMovesTheLegendNotTheMap();
    void cornerDragResizes();
    void widgetIsOnOnlyWhenShownAndChecked_data();
    void widgetIsOnOnlyWhenShownAndChecked();
    void opacityAndRemoval();
    void magnifiedImageKeepsTheLegendsShare();

private:
    void Event(unsigned long event, int x, int y);
    void Screenshot(const QString& name);
    // A representation on the overlay renderer over the record and picture.
    vtkSmartPointer<XvtkLogoRepresentation> MakeRepresentation(const QImage& picture);

    // The state is declared before the map, so it also outlives the canvas if the members are
    // destroyed without cleanupTestCase.
    std::unique_ptr<LegendState> m_state;
    std::unique_ptr<StyledCanvas> m_map;
    // Borrowed from m_map, which owns the canvas. It must not be used after m_map is reset.
    XCanvas3D* m_canvas = nullptr;
    // The representation gets the address of this record and writes moves and sizes back into it,
    // so it has to outlive the representations the tests make.
    LogoData m_legend;
};

void TestLegendWidget::initTestCase()
{
    // The state installs itself when made, so it comes before the canvas, whose first requests
    // then already reach it.
    m_state = std::make_unique<LegendState>();
    m_map = std::make_unique<StyledCanvas>();
    QVERIFY(m_map->Show(kWidth, kHeight));
    m_canvas = m_map->canvas.get();
    m_canvas->SetView(0, 0, 1000);
    // The expected numbers hold only if the renderer really has 400 by 300 pixels. A window system
    // that forces another size stops the run here, since Qt Test runs no test after a failed
    // initTestCase.
    const int* size = m_canvas->GetOverlayRenderer()->GetSize();
    QCOMPARE(size[0], kWidth);
    QCOMPARE(size[1], kHeight);
}

// Runs before each data row, so recordings of one row cannot satisfy the checks of the next.
void TestLegendWidget::init()
{
    m_state->edges.clear();
    m_state->snapOwners.clear();
    m_state->madeCurrent.clear();
    m_state->modified = 0;
    m_state->calls.clear();
    m_legend = LogoData();
    XMapState::imageMagnification = 1;
}

// The magnification is static and would outlast a test. Qt Test calls this after a failed row as
// well, where a reset at the end of the test itself would be missed.
void TestLegendWidget::cleanup()
{
    XMapState::imageMagnification = 1;
}

void TestLegendWidget::cleanupTestCase()
{
    // The canvas goes first, while the state is still installed, so anything it asks for while
    // closing still finds a state.
    m_map.reset();
    m_state.reset();
}

void TestLegendWidget::Event(unsigned long event, int x, int y)
{
    m_map->Event(event, x, y);
}

void TestLegendWidget::Screenshot(const QString& name)
{
    // Rendering first makes the picture show the latest change. The file is for looking at and no
    // check depends on it.
    m_canvas->GetRenderWindow()->Render();
    m_canvas->GrabImage().save(QDir(qmxtest::TestOutputDir()).filePath(name));
}

// Makes the representation without a widget, so a test can set the interaction state and call the
// interaction methods itself. Picture, record and renderer are all set before the build, which
// works out the box from the three of them.
vtkSmartPointer<XvtkLogoRepresentation> TestLegendWidget::MakeRepresentation(const QImage& picture)
{
    auto representation = vtkSmartPointer<XvtkLogoRepresentation>::New();
    vtkNew<vtkImageData> image;
    XUtility::ImageToVtkImageData(picture, image);
    representation->SetImage(image);
    representation->SetLegendData(&m_legend);
    representation->SetRenderer(m_canvas->GetOverlayRenderer());
    representation->ProportionalResizeOn();
    representation->BuildRepresentation();
    return representation;
}

void TestLegendWidget::boxComesFromTheRecord_data()
{
    QTest::addColumn<QRectF>("record");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("magnification");
    QTest::addColumn<QRectF>("box"); // pixels on the 400 x 300 renderer
    // The record's height never counts: the picture's aspect ratio does.
    QTest::newRow("default record, tall picture") << QRectF(6, 50, 200, 200) << QSize(100, 150) << 1
                                                 << QRectF(6, 50, 200, 300);
    // The height follows from the width and the picture: 200 * 70 / 400 = 35. In the row above it
    // is 200 * 150 / 100 = 300.
    QTest::newRow("wide picture") << QRectF(6, 50, 200, 200) << QSize(400, 70) << 1 << QRectF(6, 50, 200, 35);
    QTest::newRow("at the lower-left corner") << QRectF(0, 0, 80, 5) << QSize(200, 100) << 1
                                              << QRectF(0, 0, 80, 40);
    // 320 + 80 = 400 and 260 + 40 = 300, so the box ends exactly at the renderer's edges and must
    // not be shifted or cut. The stored height of 0 does not matter.
    QTest::newRow("up to the upper-right corner") << QRectF(320, 260, 80, 0) << QSize(200, 100) << 1
                                                  << QRectF(320, 260, 80, 40);
    // A map image written at twice the size keeps the legend's share of it.
    QTest::newRow("magnified export") << QRectF(100, 60, 80, 40) << QSize(200, 100) << 2
                                      << QRectF(200, 120, 160, 80);
}

void TestLegendWidget::boxComesFromTheRecord()
{
    QFETCH(QRectF, record);
    QFETCH(QSize, picture);
    QFETCH(int, magnification);
    QFETCH(QRectF, box);
    SetRecord(m_legend, record.x(), record.y(), record.width(), record.height());
    // Set before the representation is made, because the box is worked out during its build. At 2
    // the place and the size both double.
    XMapState::imageMagnification = magnification;
    vtkSmartPointer<XvtkLogoRepresentation> representation =
        MakeRepresentation(Picture(picture.width(), picture.height()));
    // The first coordinate is the lower-left corner. The second is measured from the first, so it
    // holds the width and height and not the opposite corner. Both are fractions of the renderer.
    const double* p1 = representation->GetPositionCoordinate()->GetValue();
    const double* p2 = representation->GetPosition2Coordinate()->GetValue();
    QVERIFY2(std::fabs(p1[0] * kWidth - box.x()) < 1e-9 && std::fabs(p1[1] * kHeight - box.y()) < 1e-9,
             qPrintable(QStringLiteral("%1 %2").arg(p1[0] * kWidth).arg(p1[1] * kHeight)));
    QVERIFY2(std::fabs(p2[0] * kWidth - box.width()) < 1e-9 && std::fabs(p2[1] * kHeight - box.height()) < 1e-9,
             qPrintable(QStringLiteral("%1 %2").arg(p2[0] * kWidth).arg(p2[1] * kHeight)));
    // The picture fills the box (to the pixel VTK rounds the box to).
    double corners[4][2];
    representation->GetTextureCorners(corners);
    // The corners run anticlockwise from the lower left. QRectF calls its smaller y the top, but
    // VTK counts y upwards, so box.top() is the lower edge here.
    const double expected[4][2] = {{box.left(), box.top()},
                                   {box.left() + box.width(), box.top()},
                                   {box.left() + box.width(), box.top() + box.height()},
                                   {box.left(), box.top() + box.height()}};
    for (int i = 0; i < 4; ++i)
        QVERIFY2(std::fabs(corners[i][0] - expected[i][0]) <= 1.0 && std::fabs(corners[i][1] - expected[i][1]) <= 1.0,
                 qPrintable(QStringLiteral("corner %1: %2 %3").arg(i).arg(corners[i][0]).arg(corners[i][1])));
    // Building changes nothing in the record.
    QCOMPARE(m_legend.position.x, record.x());
    // The first data row draws a box 300 high over a stored height of 200, and the record must
    // still say 200.
    QCOMPARE(m_legend.size.y, record.height());
}

void TestLegendWidget::interactionMovesAndResizes_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("moving");
    // Both points are display pixels with y counted upwards. The legend moves or grows by their
    // difference, so where exactly it was gripped does not matter.
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QList<QPoint>>("edges");
    QTest::addColumn<QRectF>("record"); // x, y, width, height stored

    // The legend: 80 x 40 pixels at (100, 100); its picture is 2 : 1.
    using R = vtkBorderRepresentation;
    const QList<QPoint> none;
    const QRectF unchanged(100, 100, 80, 40);
    // The pointer goes 30 right and 20 up, which takes the corner from (100, 100) to (130, 120).
    // The rows that snap start from this same move.
    QTest::newRow("move") << int(R::Inside) << true << QPointF(120, 110) << QPointF(150, 130) << none
                          << QRectF(130, 120, 80, 40);
    // The left edge arrives at 130 and goes on to 133. The whole box shifts and its width stays
    // 80.
    QTest::newRow("move: left edge 3 px from another's snaps")
        << int(R::Inside) << true << QPointF(120, 110) << QPointF(150, 130) << QList<QPoint>{{3, 133}}
        << QRectF(133, 120, 80, 40);
    QTest::newRow("move: 4 px from another's does not snap")
        << int(R::Inside) << true << QPointF(120, 110) << QPointF(150, 130) << QList<QPoint>{{3, 134}}
        << QRectF(130, 120, 80, 40);
    // The left edge at 130 is 20 away from 150 and stays free. The right edge at 130 + 80 = 210 is
    // 3 away from 213, so the box shifts by 3.
    QTest::newRow("move: the right edge snaps when the left does not")
        << int(R::Inside) << true << QPointF(120, 110) << QPointF(150, 130) << QList<QPoint>{{3, 150}, {1, 213}}
        << QRectF(133, 120, 80, 40);
    // The left and top edges are far from the ones offered. The bottom edge at 120 snaps down to
    // 118 and x is left alone, so the two directions snap independently.
    QTest::newRow("move: the bottom snaps, 2 px below")
        << int(R::Inside) << true << QPointF(120, 110) << QPointF(150, 130) << QList<QPoint>{{3, 300}, {0, 198}, {2, 118}}
        << QRectF(130, 118, 80, 40);
    // Being inside the box is not enough to drag it: the moving mode must be on as well.
    QTest::newRow("inside without moving mode: nothing")
        << int(R::Inside) << false << QPointF(120, 110) << QPointF(150, 130) << none << unchanged;
    QTest::newRow("upper-right corner keeps the aspect ratio")
        << int(R::AdjustingP2) << false << QPointF(180, 140) << QPointF(200, 150) << none
        << QRectF(100, 100, 100, 50);
    // The right edge goes from 200 to 203, which makes the width 103 and the height 51.5. The top
    // would have matched 150 exactly before that, but the edge that snapped decides and the ratio
    // sets the other.
    QTest::newRow("upper-right: the right edge snaps, the top follows")
        << int(R::AdjustingP2) << false << QPointF(180, 140) << QPointF(200, 150)
        << QList<QPoint>{{1, 203}, {0, 150}} << QRectF(100, 100, 103, 51.5);
    // The upper-right corner stays at (180, 140). With the bottom at 97 the height is 43, so the
    // width is 86 and the left edge 180 - 86 = 94.
    QTest::newRow("lower-left: the bottom snaps, the left follows")
        << int(R::AdjustingP0) << false << QPointF(100, 100) << QPointF(90, 96) << QList<QPoint>{{3, 300}, {2, 97}}
        << QRectF(94, 97, 86, 43);
    // Dragging 20 to the right makes the width 100 and the height 50. The top stays at 140, so the
    // bottom drops to 90.
    QTest::newRow("lower-right corner") << int(R::AdjustingP1) << false << QPointF(180, 100) << QPointF(200, 100)
                                        << none << QRectF(100, 90, 100, 50);
    // The height grows to 50 and the width to 100. The centre line at x = 140 stays, which puts
    // the left edge at 90.
    QTest::newRow("top edge widens about the centre line")
        << int(R::AdjustingE2) << false << QPointF(140, 140) << QPointF(140, 150) << none << QRectF(90, 100, 100, 50);
    // The width shrinks to 70 and the height to 35. The centre line at y = 120 stays, so the
    // bottom is at 120 - 17.5 = 102.5.
    QTest::newRow("left edge narrows about the centre line")
        << int(R::AdjustingE3) << false << QPointF(100, 120) << QPointF(110, 120) << none
        << QRectF(110, 102.5, 70, 35);
    // The upper-right corner is pulled past the lower-left one, which would make the width
    // negative. The record must keep its old values.
    QTest::newRow("an inverted box is refused")
        << int(R::AdjustingP2) << false << QPointF(180, 140) << QPointF(0, 0) << none << unchanged;
}

void TestLegendWidget::interactionMovesAndResizes()
{
    QFETCH(int, state);
    QFETCH(bool, moving);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(QList<QPoint>, edges);
    QFETCH(QRectF, record);
    m_state->edges = edges;
    SetRecord(m_legend, 100, 100, 80, 40);
    // The picture is 2 : 1 like the record of 80 by 40, so the box drawn at the start agrees with
    // the record.
    vtkSmartPointer<XvtkLogoRepresentation> representation = MakeRepresentation(Picture(200, 100));
    // The state is set directly instead of being found from the pointer's place, so each handle is
    // tested whatever the pick tolerance is.
    representation->SetInteractionState(state);
    representation->SetMoving(moving);
    // The two calls take different units: the start is given in fractions of the renderer, the
    // event in pixels.
    double start[2] = {from.x() / kWidth, from.y() / kHeight};
    representation->StartWidgetInteraction(start);
    double event[2] = {to.x(), to.y()};
    representation->WidgetInteraction(event);

    const QRectF stored(m_legend.position.x, m_legend.position.y, m_legend.size.x, m_legend.size.y);
    // Places go through fractions of the renderer and back, so they are compared with a small
    // tolerance.
    auto near = [](const QRectF& a, const QRectF& b) {
        return std::fabs(a.x() - b.x()) < 1e-6 && std::fabs(a.y() - b.y()) < 1e-6
               && std::fabs(a.width() - b.width()) < 1e-6 && std::fabs(a.height() - b.height()) < 1e-6;
    };
    QVERIFY2(near(stored, record), qPrintable(QStringLiteral("%1 %2 %3 %4")
                                                   .arg(stored.x())
                                                   .arg(stored.y())
                                                   .arg(stored.width())
                                                   .arg(stored.height())));
    // The box drawn afterwards: the stored place and width, the picture's
    // height.
    const double* p1 = representation->GetPositionCoordinate()->GetValue();
    const double* p2 = representation->GetPosition2Coordinate()->GetValue();
    QVERIFY(std::fabs(p1[0] * kWidth - record.x()) < 1e-6);
    QVERIFY(std::fabs(p2[0] * kWidth - record.width()) < 1e-6);
    QVERIFY(std::fabs(p2[1] * kHeight - record.width() / 2) < 1e-6);
}

// Follows a drag through the interactor, where the widget and the map's style both listen. The
// widget must take the events, so that the legend moves and the camera stays.
void TestLegendWidget::dragMovesTheLegendNotTheMap()
{
    LegendItem item(QStringLiteral("Wells A"));
    LogoData& legend = item.Data()->legend;
    legend.visible = true;
    SetRecord(legend, 100, 100, 160, 0);
    item.CreateOnMapLegend();
    QVERIFY(item.Widget());
    QVERIFY(item.Widget()->GetEnabled());
    // The legend's picture exists only after CreateOnMapLegend, so its height on the map is worked
    // out here and not earlier.
    const double height = 160.0 * legend.image.height() / legend.image.width();
    const QPointF inside(150, 100 + height / 2);
    double focal[3];
    m_canvas->GetCamera()->GetFocalPoint(focal);
    // Drops what creating the legend recorded, so the check at the end sees just the drag.
    m_state->calls.clear();

    // The pointer first arrives at the place without a button, as a real one does, and then
    // presses there.
    Event(vtkCommand::MouseMoveEvent, int(inside.x()), int(inside.y()));
    Event(vtkCommand::LeftButtonPressEvent, int(inside.x()), int(inside.y()));
    QVERIFY(item.LegendWidgetActive());
    // The press showed the item's panes.
    QCOMPARE(m_state->madeCurrent, QList<XMapItem*>{&item});
    for (int step = 1; step <= 5; ++step)
        Event(vtkCommand::MouseMoveEvent, int(inside.x()) + 6 * step, int(inside.y()) + 4 * step);
    // Five steps of 6 and 4 pixels add up to 30 and 20, so the release happens where the last move
    // ended. The corner goes from (100, 100) to (130, 120). Cutting the start to whole pixels
    // cancels out, because the drag counts differences.
    Event(vtkCommand::LeftButtonReleaseEvent, int(inside.x()) + 30, int(inside.y()) + 20);
    QVERIFY(!item.LegendWidgetActive());
    QVERIFY(std::fabs(legend.position.x - 130) < 1e-6);
    QVERIFY(std::fabs(legend.position.y - 120) < 1e-6);
    QVERIFY(std::fabs(legend.size.x - 160) < 1e-6);
    // The snapping asked for the item's own legend to be left out.
    QVERIFY(!m_state->snapOwners.isEmpty());
    QVERIFY(m_state->snapOwners.count(&item) == m_state->snapOwners.size());
    // The map did not pan and nothing was rebuilt for it.
    double after[3];
    m_canvas->GetCamera()->GetFocalPoint(after);
    QCOMPARE(after[0], focal[0]);
    QCOMPARE(after[1], focal[1]);
    QVERIFY(!m_state->calls.contains(QStringLiteral("UpdateLayerItems")));
    Screenshot(QStringLiteral("legend-moved.png"));
}

void TestLegendWidget::cornerDragResizes()
{
    LegendItem item(QStringLiteral("Wells B"));
    LogoData& legend = item.Data()->legend;
    legend.visible = true;
    SetRecord(legend, 60, 40, 200, 0);
    item.CreateOnMapLegend();
    const double aspect = double(legend.image.height()) / legend.image.width();
    const int right = 60 + 200;
    // Rounding down keeps the point on the box or just below its top edge, where the corner can
    // still be gripped.
    const int top = 40 + int(std::floor(200 * aspect));
    Event(vtkCommand::MouseMoveEvent, right, top);
    Event(vtkCommand::LeftButtonPressEvent, right, top);
    // 40 pixels across against 2 up: the width follows the larger move to 200 + 40 = 240, and the
    // height follows from the picture.
    Event(vtkCommand::MouseMoveEvent, right + 40, top + 2);
    Event(vtkCommand::LeftButtonReleaseEvent, right + 40, top + 2);
    // The upper-right corner: the lower-left stays, the width grows by the
    // larger move.
    QVERIFY2(std::fabs(legend.size.x - 240) < 1e-6, qPrintable(QString::number(legend.size.x)));
    QVERIFY(std::fabs(legend.position.x - 60) < 1e-6);
    QVERIFY(std::fabs(legend.position.y - 40) < 1e-6);
    // The new height is read from the drawn box, since that is where the picture's aspect ratio is
    // applied.
    const double* p2 = item.Representation()->GetPosition2Coordinate()->GetValue();
    QVERIFY(std::fabs(p2[1] * kHeight - 240 * aspect) < 1e-6);
    Screenshot(QStringLiteral("legend-resized.png"));
}

void TestLegendWidget::widgetIsOnOnlyWhenShownAndChecked_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("on");
    QTest::newRow("shown and checked") << true << true << true;
    QTest::newRow("shown, unchecked") << true << false << false;
    QTest::newRow("hidden, checked") << false << true << false;
}

void TestLegendWidget::widgetIsOnOnlyWhenShownAndChecked()
{
    QFETCH(bool, shown);
    QFETCH(bool, checked);
    QFETCH(bool, on);
    LegendItem item(QStringLiteral("Wells C"));
    item.setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    item.Data()->legend.visible = shown;
    item.CreateOnMapLegend();
    // The widget is created in all three cases. The legend's visible flag and the item's check
    // mark decide only whether it is switched on.
    QVERIFY(item.Widget());
    QCOMPARE(bool(item.Widget()->GetEnabled()), on);
    // Hide takes it off, Show puts it back while the legend is shown.
    item.Hide(false);
    QVERIFY(!item.Widget()->GetEnabled());
    item.Show(false);
    // Show does not ask for the check mark: in the "shown, unchecked" row the widget was off after
    // creation and is on here.
    QCOMPARE(bool(item.Widget()->GetEnabled()), shown);
    // The legend switched off and on again from the settings pane.
    item.Data()->legend.visible = false;
    // Despite its name, ToggleOnMapLegend does not flip the flag. It brings the widget in line
    // with legend.visible, so the flag has to be set before the call.
    item.ToggleOnMapLegend();
    QVERIFY(!item.Widget()->GetEnabled());
    item.Data()->legend.visible = true;
    item.ToggleOnMapLegend();
    QVERIFY(item.Widget()->GetEnabled());
}

void TestLegendWidget::opacityAndRemoval()
{
    LegendItem item(QStringLiteral("Wells D"));
    item.Data()->legend.visible = true;
    item.Data()->legend.opacity = 85;
    item.CreateOnMapLegend();
    // The record keeps the opacity in percent and VTK takes a fraction, so 85 becomes 0.85.
    QVERIFY(std::fabs(item.Representation()->GetImageProperty()->GetOpacity() - 0.85) < 1e-9);
    QCOMPARE(m_state->modified, 0); // making the legend changes no document
    // One call must change the record and the picture on the map and mark the document as
    // modified.
    item.LogoWidgetOpacityChanged(40);
    QCOMPARE(item.Data()->legend.opacity, 40.0);
    QVERIFY(std::fabs(item.Representation()->GetImageProperty()->GetOpacity() - 0.40) < 1e-9);
    QVERIFY(m_state->modified > 0);

    vtkRenderer* overlay = m_canvas->GetOverlayRenderer();
    // Kept in a variable because Representation() returns null after the removal, when the
    // renderer is asked about it again.
    vtkProp* box = item.Representation();
    QVERIFY(overlay->HasViewProp(box));
    item.DeleteOnMapLegend(true);
    QVERIFY(!item.Widget());
    QVERIFY(!item.Representation());
    QVERIFY(!overlay->HasViewProp(box));
    // Made again on demand, at the same place.
    item.ToggleOnMapLegend();
    // The visible flag is still set after the removal, so ToggleOnMapLegend builds a new widget
    // and switches it on.
    QVERIFY(item.Widget() && item.Widget()->GetEnabled());
}

void TestLegendWidget::magnifiedImageKeepsTheLegendsShare()
{
    LegendItem item(QStringLiteral("Wells E"));
    item.Data()->legend.visible = true;
    // At full opacity the paper stays white. A see-through legend would mix with the background
    // and could fall below the limit used to find it.
    item.Data()->legend.opacity = 100;
    SetRecord(item.Data()->legend, 100, 60, 200, 0);
    item.CreateOnMapLegend();
    // The legend's white paper against the map's background, as a box of
    // the image's width and height fractions.
    auto paper = [](const QImage& image) {
        // Starts as a null rectangle and is united with each white pixel, so it ends as the
        // smallest box around them all. Without any white pixel it stays empty.
        QRect found;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                if (qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245)
                    found |= QRect(x, y, 1, 1);
            }
        // Dividing by the image's own size makes the boxes from the single and the double image
        // comparable.
        return QRectF(double(found.x()) / image.width(), double(found.y()) / image.height(),
                      double(found.width()) / image.width(), double(found.height()) / image.height());
    };
    const QImage single = m_canvas->RenderImage(1);
    const QImage twice = m_canvas->RenderImage(2);
    QCOMPARE(twice.width(), 2 * single.width());
    twice.save(QDir(qmxtest::TestOutputDir()).filePath(QStringLiteral("legend-magnified.png")));
    const QRectF a = paper(single), b = paper(twice);
    // Two empty boxes would agree with each other, so a missing legend has to be ruled out before
    // the comparison.
    QVERIFY2(!a.isEmpty(), "no legend on the map");
    // A hundredth of the image is about 4 pixels across and 3 up at single size, which leaves room
    // for rounding at the edges but not for a legend drawn at half or double its share.
    QVERIFY2(std::fabs(a.x() - b.x()) < 0.01 && std::fabs(a.y() - b.y()) < 0.01 && std::fabs(a.width() - b.width()) < 0.01,
             qPrintable(QStringLiteral("%1 %2 %3 / %4 %5 %6").arg(a.x()).arg(a.y()).arg(a.width()).arg(b.x()).arg(b.y()).arg(b.width())));
}

// This main uses CanvasTestApplication, which prepares the surface format before QApplication is
// constructed. The moc include below belongs to the Q_OBJECT class declared in this source file.
QMX_CANVAS_TEST_MAIN(TestLegendWidget)
#include "tst_legendwidget.moc"
