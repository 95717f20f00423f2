// The program's own map and tree (as its start makes them) with the View
// menu's measure tool and the layers' on-map legends: clicks on the canvas
// measure in the measure window's unit, Clear and a cleared document take the
// measuring lines away, a tab change or closing the window keeps them white;
// legends dragged on the map snap to the other legends of the tree and show
// their item's panes.
#include "../map/canvastest.h"
#include "app/gappdata.h"
#include "app/mainform.h"
#include "app/mapandtree.h"
#include "app/rulerdialog.h"
#include "app/viewmenu.h"
#include "data/xutility.h"
#include "data/zobjectdata.h"
#include "map/vpolyline.h"
#include "map/xmapstate.h"
#include "tree/xfolder.h"
#include "tree/xobjectdockwindow.h"
#include "tree/xobjectitem.h"
#include "tree/xobjectlist.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <vtkCommand.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <memory>

namespace {
const int kWait = 30000;
const QString kWGE = QStringLiteral("WGE");

// DisplayToWorld leaves homogeneous coordinates in the renderer, so x and y become map coordinates
// after division by w[3]. GetWorldPoint points into the renderer's own storage; the values are
// copied out here, so a second call does not change an earlier result.
QPointF World(vtkRenderer* renderer, double x, double y)
{
    renderer->SetDisplayPoint(x, y, 1.0);
    renderer->DisplayToWorld();
    const double* w = renderer->GetWorldPoint();
    return QPointF(w[0] / w[3], w[1] / w[3]);
}

// Longitude (x) and latitude (y) of the map point under a pixel.
QPointF At(vtkRenderer* renderer, int x, int y)
{
    const QPointF map = World(renderer, x, y);
    double latitude = 0, longitude = 0;
    // MapToGeodetic fills latitude before longitude, while the returned point holds longitude in
    // x. The distance functions take latitude first again, so callers pass y() before x().
    XUtility::MapToGeodetic(map.x(), map.y(), kWGE, latitude, longitude, kWGE);
    return QPointF(longitude, latitude);
}

// A length in metres as the measure window shows it in miles.
QString Miles(double metres)
{
    // ConvertLength works in place, from unit 0 to unit 3, the index init() selects in both unit
    // boxes. Two decimals are written even for whole numbers: 1609.344 m gives "1.00".
    double miles = metres;
    XUtility::ConvertLength(0, 3, &miles);
    return QStringLiteral("%1").arg(XUtility::Round(miles, 2), 0, 'f', 2, QLatin1Char(' '));
}

// The measuring points are drawn red.
int RedPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            // The comparison adds 0 or 1. Pure red (255, 0, 0) counts; white fails on green, and
            // so does red blended half into white, about (255, 128, 128).
            count += qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
        }
    return count;
}

// A layer item with an on-map legend, counting how often it is made current.
class LegendItem : public XObjectItem
{
public:
    LegendItem(XFolder* folder, const QString& name, double x, double y) : XObjectItem(folder, name)
    {
        // Everything is filled in before SetData, because the move leaves this pointer empty.
        auto data = std::make_unique<ZObjectData>();
        data->name = name;
        data->legend.position.x = x;
        data->legend.position.y = y;
        data->legend.size.x = 160;
        data->legend.visible = true;
        SetData(std::move(data));
    }
    void MakeCurrent() override
    {
        ++madeCurrent;
        XObjectItem::MakeCurrent();
    }
    int madeCurrent = 0;
};
} // namespace

// The window, map and tree are built once and shared by the tests, so whatever one test leaves
// behind has to be undone in init().
class TestMapTools : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void clicksMeasureInTheWindowsUnit();
    void measuringLinesAreCleared_data();
    void measuringLinesAreCleared();
    void tabChangeAndCloseKeepTheLinesWhite();
    void legendDragSnapsThroughTheTree_data();
    void legendDragSnapsThroughTheTree();

private:
    void Event(unsigned long event, int x, int y);
    void Move(int x, int y) { Event(vtkCommand::MouseMoveEvent, x, y); }
    void Click(int x, int y);
    // A line and a path of two points each.
    void DrawBothLines();
    vtkRenderer* Renderer() const { return m_canvas->GetRenderer(); }

    // The map and tree hold bare pointers to the window and the application state, so they must go
    // first. Reverse member order gives that, and cleanupTestCase() does the same by hand. The raw
    // pointers further down own nothing and dangle after that cleanup.
    std::unique_ptr<GAppData> m_app;
    std::unique_ptr<Mainform> m_window;
    std::unique_ptr<MapAndTree> m_mapAndTree;
    XCanvas3D* m_canvas = nullptr;
    ViewMenu* m_menu = nullptr;
    RulerDialog* m_ruler = nullptr;
};

void TestMapTools::initTestCase()
{
    QCoreApplication::setApplicationVersion(QStringLiteral("3.1"));
    m_app = std::make_unique<GAppData>();
    m_window = std::make_unique<Mainform>();
    m_mapAndTree = std::make_unique<MapAndTree>(m_window.get(), m_app.get());
    m_canvas = m_mapAndTree->Canvas();
    m_menu = m_window->ViewMenuObject();
    // A failed QVERIFY returns from the function, so a missing menu is reported here and not
    // dereferenced on the next line.
    QVERIFY(m_menu);
    m_ruler = m_menu->rulerDialog;
    m_window->resize(1100, 800);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), kWait));
    QVERIFY(m_canvas->width() > 400 && m_canvas->height() > 300);
}

// Runs before each test and each data row: fixed view, measure tool off, no points, Line tab,
// miles in both unit boxes, pointer in the middle of the canvas. The pixel positions in the tests
// count on this view.
void TestMapTools::init()
{
    m_canvas->SetView(-13100000, 4400000, 50000);
    // Triggering toggles the action, so it is done only when the tool is on; otherwise it would
    // switch the tool on.
    if (m_menu->measureAction->isChecked())
        m_menu->measureAction->trigger();
    m_ruler->clearClicked();
    m_ruler->tabWidget->setCurrentIndex(0);
    for (QComboBox* units : {m_ruler->cbUnit1, m_ruler->cbUnit2})
        units->setCurrentIndex(3);
    // A combo box sends no change signal when it already stands at index 3, so the two unit slots
    // are called directly to make the dialog take the unit in either case.
    m_ruler->LineUnitChanged(3);
    m_ruler->PathUnitChanged(3);
    m_canvas->GetLine()->finished = false;
    Move(m_canvas->width() / 2, m_canvas->height() / 2);
}

void TestMapTools::cleanupTestCase()
{
    m_mapAndTree.reset();
    m_window.reset();
    m_app.reset();
}

void TestMapTools::Event(unsigned long event, int x, int y)
{
    SendCanvasEvent(m_canvas, event, x, y);
}

void TestMapTools::Click(int x, int y)
{
    // The pointer is moved first, as a real mouse would be, so the move handling has seen the
    // position before the press. Press and release share one point, so this is no drag.
    Move(x, y);
    Event(vtkCommand::LeftButtonPressEvent, x, y);
    Event(vtkCommand::LeftButtonReleaseEvent, x, y);
}

// The current tab decides which shape takes the clicks: tab 0 feeds GetLine(), tab 1
// GetPolyline(). It ends on tab 1 with the tool on. A failed QCOMPARE returns from this helper
// only, and the calling test runs on.
void TestMapTools::DrawBothLines()
{
    if (!m_menu->measureAction->isChecked())
        m_menu->measureAction->trigger();
    m_ruler->tabWidget->setCurrentIndex(0);
    Click(100, 100);
    Click(300, 250);
    m_ruler->tabWidget->setCurrentIndex(1);
    Click(120, 300);
    Click(350, 120);
    QCOMPARE(m_canvas->GetLine()->VertexCount(), 2);
    QCOMPARE(m_canvas->GetPolyline()->VertexCount(), 2);
}

void TestMapTools::clicksMeasureInTheWindowsUnit()
{
    m_menu->measureAction->trigger();
    QVERIFY(m_ruler->isVisible());
    Click(100, 100);
    // While the end follows the pointer the window shows the fast length.
    Move(300, 250);
    // The preview is compared with the haversine length, the settled line below with the Vincenty
    // one. The first takes the earth as a sphere, the second as an ellipsoid, so the two
    // expectations must not be exchanged.
    QCOMPARE(m_ruler->label1->text(), Miles(XUtility::HaversineDistance(At(Renderer(), 100, 100).y(),
                                                                        At(Renderer(), 100, 100).x(),
                                                                        At(Renderer(), 300, 250).y(),
                                                                        At(Renderer(), 300, 250).x())));
    Click(300, 250);
    const QPointF a = At(Renderer(), 100, 100), b = At(Renderer(), 300, 250);
    const double line = XUtility::VincentyDistance(a.y(), a.x(), b.y(), b.x());
    QCOMPARE(m_ruler->label1->text(), Miles(line));
    // Guards against a collapsed conversion: if both pixels gave the same place, expected and
    // shown text would agree at "0.00" and prove nothing.
    QVERIFY(line > 10000);

    m_ruler->tabWidget->setCurrentIndex(1);
    // Three clicks make two segments, so the first click adds no length. The segments are summed
    // unrounded and rounded once: 1.004 and 1.004 miles show as 2.01, while rounding each first
    // would give 2.00.
    const QList<QPoint> clicks = {{120, 300}, {350, 120}, {420, 320}};
    double path = 0;
    for (int i = 0; i < clicks.size(); ++i) {
        Click(clicks[i].x(), clicks[i].y());
        if (i > 0) {
            const QPointF p = At(Renderer(), clicks[i - 1].x(), clicks[i - 1].y());
            const QPointF q = At(Renderer(), clicks[i].x(), clicks[i].y());
            path += XUtility::VincentyDistance(p.y(), p.x(), q.y(), q.x());
        }
    }
    QCOMPARE(m_ruler->label2->text(), Miles(path));
    // The line's length stays as it was shown.
    QCOMPARE(m_ruler->label1->text(), Miles(line));
    m_canvas->GrabImage().save(QDir(qmxtest::TestOutputDir()).filePath(QStringLiteral("maptools-ruler.png")));
}

void TestMapTools::measuringLinesAreCleared_data()
{
    // The two button rows differ in the open tab but share their checks: Clear must empty the line
    // and the path whichever tab is in front.
    QTest::addColumn<QString>("how");
    QTest::newRow("Clear button, Line tab") << "clear-line";
    QTest::newRow("Clear button, Path tab") << "clear-path";
    QTest::newRow("a cleared document") << "document";
}

void TestMapTools::measuringLinesAreCleared()
{
    QFETCH(QString, how);
    DrawBothLines();
    // Red must be there before the clearing, or the count of 0 at the end would also pass on a map
    // that never drew the points.
    QVERIFY(RedPixels(m_canvas->GrabImage()) > 0);
    if (how == QLatin1String("document")) {
        m_menu->DocumentCleared();
        QVERIFY(!m_menu->measureAction->isChecked());
    } else {
        m_ruler->tabWidget->setCurrentIndex(how == QLatin1String("clear-line") ? 0 : 1);
        m_ruler->buttonClear->click();
    }
    QCOMPARE(m_canvas->GetLine()->VertexCount(), 0);
    QCOMPARE(m_canvas->GetPolyline()->VertexCount(), 0);
    QCOMPARE(m_ruler->label1->text(), QStringLiteral("0.00"));
    QCOMPARE(m_ruler->label2->text(), QStringLiteral("0.00"));
    // Off the map, not only emptied.
    QCOMPARE(RedPixels(m_canvas->GrabImage()), 0);
}

void TestMapTools::tabChangeAndCloseKeepTheLinesWhite()
{
    DrawBothLines();
    VPolyline* line = m_canvas->GetLine();
    VPolyline* path = m_canvas->GetPolyline();
    // Both shapes get a colour that is not white, so the check below can tell a reset from a
    // colour that was never touched.
    for (VPolyline* p : {line, path}) {
        p->red = 0.0;
        p->green = 0.5;
        p->blue = 0.0;
    }
    // DrawBothLines() left tab 1 open, so this is a real change and the tab widget signals it.
    // Setting the index it already has would signal nothing.
    m_ruler->tabWidget->setCurrentIndex(0);
    for (VPolyline* p : {line, path}) {
        // With components of at most 1, a sum of 3.0 means that red, green and blue are each 1.
        QCOMPARE(p->red + p->green + p->blue, 3.0);
        QCOMPARE(p->VertexCount(), 2);
    }
    // Closing the window leaves the lines on the map.
    m_ruler->close();
    QVERIFY(!m_menu->measureAction->isChecked());
    QCOMPARE(line->VertexCount(), 2);
    QCOMPARE(path->VertexCount(), 2);
    QVERIFY(RedPixels(m_canvas->GrabImage()) > 0);
}

void TestMapTools::legendDragSnapsThroughTheTree_data()
{
    QTest::addColumn<int>("gap");
    QTest::addColumn<double>("left");
    // B is dragged to `gap` pixels right of A's left edge.
    QTest::newRow("3 px: aligns with A") << 3 << 100.0;
    QTest::newRow("4 px: stays") << 4 << 104.0;
}

void TestMapTools::legendDragSnapsThroughTheTree()
{
    QFETCH(int, gap);
    QFETCH(double, left);
    XObjectList* tree = m_mapAndTree->ObjectDock()->ObjectList();
    XFolder* folder = tree->Folder(XObjectList::DMFolderRow);
    QVERIFY(folder);
    // The test owns both items, so they are destroyed at the end of each data row, also when a
    // failed check returns early.
    auto a = std::make_unique<LegendItem>(folder, QStringLiteral("Legend A"), 100, 100);
    auto b = std::make_unique<LegendItem>(folder, QStringLiteral("Legend B"), 400, 260);
    for (LegendItem* item : {a.get(), b.get()}) {
        item->CheckWithAncestors(true);
        item->CreateOnMapLegend();
    }
    tree->setCurrentItem(a.get());
    // Selecting A may itself have counted, so its counter starts again here. The final check for 0
    // therefore covers B's drag as well as the press on A.
    a->madeCurrent = 0;

    const int x = 420, y = 270;
    // The offsets are the wanted position minus B's start at (400, 260). For a gap of 3 they are
    // -297 and -110, so the pointer goes from (420, 270) to (123, 160) and B's left edge to 103.
    const int dx = 100 + gap - 400, dy = 150 - 260;
    Move(x, y);
    Event(vtkCommand::LeftButtonPressEvent, x, y);
    QVERIFY(XMapState::Get()->IsItemWidgetActive());
    QCOMPARE(b->madeCurrent, 1);
    // Integer division cuts the steps short on the way: -297 / 8 gives -37, so the first move goes
    // to x = 383. Step 8 divides out exactly, so the last move and the release share one point.
    for (int step = 1; step <= 8; ++step)
        Move(x + dx * step / 8, y + dy * step / 8);
    Event(vtkCommand::LeftButtonReleaseEvent, x + dx, y + dy);
    QVERIFY(!XMapState::Get()->IsItemWidgetActive());
    const LogoData& legend = b->Data()->legend;
    QVERIFY2(std::fabs(legend.position.x - left) < 1e-6, qPrintable(QString::number(legend.position.x)));
    // Vertically B ends 50 pixels from A's position, and the dragged value of 150 has to survive
    // in both rows.
    QVERIFY(std::fabs(legend.position.y - 150) < 1e-6);
    QCOMPARE(a->Data()->legend.position.x, 100.0);
    m_canvas->GrabImage().save(
        QDir(qmxtest::TestOutputDir()).filePath(QStringLiteral("maptools-legends-%1px.png").arg(gap)));

    // A press on the current item's own legend shows no panes again.
    const QPointF inA(110, 105);
    Move(int(inA.x()), int(inA.y()));
    Event(vtkCommand::LeftButtonPressEvent, int(inA.x()), int(inA.y()));
    Event(vtkCommand::LeftButtonReleaseEvent, int(inA.x()), int(inA.y()));
    QCOMPARE(a->madeCurrent, 0);
}

QMX_CANVAS_TEST_MAIN(TestMapTools)
#include "tst_maptools.moc"
