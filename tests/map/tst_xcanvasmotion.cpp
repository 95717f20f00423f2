/*
 * Checks the arithmetic behind camera flights and view framing by calling free functions with
 * plain numbers, so no canvas or renderer takes part. Most checks are table driven: a _data slot
 * fills the rows and Qt Test runs the slot of the same name once for each row. The flight checks
 * belong together: FlyPause gives the wait after a step, FlyFrameDue tells whether a step is still
 * worth drawing at a given elapsed time, and FlyStep moves the camera according to the number of
 * steps left. Flights are simulated with summed times instead of a clock, so their results do not
 * depend on the speed of the machine.
 */
#include "map/xcanvasmotion.h"
#include "qmxtest.h"

#include <cmath>

using namespace XCanvasMotion;

class TestXCanvasMotion : public QObject
{
    Q_OBJECT
private slots:
    void flyPauses_data();
    void flyPauses();
    void pausesShrinkTowardsTheMiddleAndGrowAgain();
    void flyFrameDue_data();
    void flyFrameDue();
    void slowDisplaysPassOverFramesToStayOnTime_data();
    void slowDisplaysPassOverFramesToStayOnTime();
    void flyEndsExactlyOnTheTarget_data();
    void flyEndsExactlyOnTheTarget();
    void boxView_data();
    void boxView();
    void widenByATenth();
    void unitsPerPixel_data();
    void unitsPerPixel();
    void clampToMercator_data();
    void clampToMercator();
};

// The expected pauses follow (1 - sin(step * pi / steps)) * milliseconds / steps, in whole
// milliseconds. Close to the end a square root stretches them, from sqrt(1) with nine steps to go
// up to sqrt(9) = 3 on the last one. A flight of one step is a case of its own: the plain curve
// would give it 1000 ms, but it must return 0.
void TestXCanvasMotion::flyPauses_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("milliseconds");
    QTest::addColumn<int>("pause");
    // 80 steps over 2000 ms: 25 ms at the start.
    QTest::newRow("first of 80") << 0 << 80 << 2000.0 << 25;
    // Middle: sin(40 pi / 80) = 1.
    QTest::newRow("middle of 80") << 40 << 80 << 2000.0 << 0;
    // 10 steps to go: not yet stretched; (1 - sin(70 pi / 80)) * 25 = 15.43.
    QTest::newRow("10 to go") << 70 << 80 << 2000.0 << 15;
    // 9 to go: (1 - sin(71 pi / 80)) * 25 * sqrt(1) = 16.9.
    QTest::newRow("9 to go") << 71 << 80 << 2000.0 << 16;
    // Last step (1 to go): (1 - sin(79 pi / 80)) * 25 * 3 = 72.06.
    QTest::newRow("last of 80") << 79 << 80 << 2000.0 << 72;
    // 50 steps over 1000 ms, the usual fly-to of a feature.
    QTest::newRow("first of 50") << 0 << 50 << 1000.0 << 20;
    // One step moves at once and does not wait.
    QTest::newRow("one step") << 0 << 1 << 1000.0 << 0;
}

void TestXCanvasMotion::flyPauses()
{
    QFETCH(int, step);
    QFETCH(int, steps);
    QFETCH(double, milliseconds);
    QFETCH(int, pause);
    QCOMPARE(FlyPause(step, steps, milliseconds), pause);
}

// Checks the shape of the curve between the table's rows. The two loops together compare each
// neighbouring pair of the 80 steps once.
void TestXCanvasMotion::pausesShrinkTowardsTheMiddleAndGrowAgain()
{
    const int steps = 80;
    // Equal neighbours are allowed because whole milliseconds go flat near the middle: step 39
    // gives about 0.02 ms, which becomes 0 just like step 40.
    for (int i = 1; i <= steps / 2; ++i)
        QVERIFY2(FlyPause(i, steps, 2000.0) <= FlyPause(i - 1, steps, 2000.0), qPrintable(QString::number(i)));
    for (int i = steps / 2 + 1; i < steps; ++i)
        QVERIFY2(FlyPause(i, steps, 2000.0) >= FlyPause(i - 1, steps, 2000.0), qPrintable(QString::number(i)));
    // From eight steps to go on, pauses are stretched beyond the plain curve.
    for (int i = steps - 8; i < steps; ++i) {
        // The curve without the stretch. Step 72 gives (1 - sin(72 pi / 80)) * 25 = 17.27, cut to
        // 17, and the real pause must be strictly longer. Step 71 is left out of the loop because
        // its factor of 1 adds nothing.
        const double plain = (1.0 - std::sin(i * M_PI / steps)) * 2000.0 / steps;
        QVERIFY(FlyPause(i, steps, 2000.0) > int(plain));
    }
}

void TestXCanvasMotion::flyFrameDue_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("elapsed");
    QTest::addColumn<bool>("due");
    // Step 0 of 50 over 1000 ms: its pause (20) and its share (20).
    QTest::newRow("first step on time") << 0 << 50 << 0.0 << true;
    // The end of the step's time still counts as on time: 20 + 20 = 40 ms is due, 41 ms is not.
    QTest::newRow("first step at its end") << 0 << 50 << 40.0 << true;
    QTest::newRow("first step past its end") << 0 << 50 << 41.0 << false;
    QTest::newRow("a middle step far behind") << 25 << 50 << 5000.0 << false;
    // The last step is due whatever the time, because dropping it would leave the camera short of
    // its target.
    QTest::newRow("the last step however late") << 49 << 50 << 1e9 << true;
    QTest::newRow("a single step however late") << 0 << 1 << 1e9 << true;
}

void TestXCanvasMotion::flyFrameDue()
{
    QFETCH(int, step);
    QFETCH(int, steps);
    QFETCH(double, elapsed);
    QFETCH(bool, due);
    QCOMPARE(FlyFrameDue(step, steps, 1000.0, elapsed), due);
}

// A fly of 50 steps over 1000 ms, each drawn frame costing `frame` ms and
// followed by its pause, as the canvas runs it.
void TestXCanvasMotion::slowDisplaysPassOverFramesToStayOnTime_data()
{
    QTest::addColumn<double>("frame");
    QTest::addColumn<int>("fewestDrawn");
    QTest::addColumn<int>("mostDrawn");
    // A 5 ms frame costs less than the 20 ms share of a step, so the flight does not fall behind
    // and draws all 50.
    QTest::newRow("a display faster than the share draws every frame") << 5.0 << 50 << 50;
    QTest::newRow("a software renderer draws some") << 70.0 << 10 << 30;
    // Step 0 is drawn at time 0 and brings the elapsed time to 5020 ms, past the whole schedule.
    // After it only the last step is drawn, which makes two.
    QTest::newRow("a very slow display still draws the last") << 5000.0 << 1 << 2;
}

void TestXCanvasMotion::slowDisplaysPassOverFramesToStayOnTime()
{
    QFETCH(double, frame);
    QFETCH(int, fewestDrawn);
    QFETCH(int, mostDrawn);
    const int steps = 50;
    double elapsed = 0.0;
    double schedule = 0.0;
    int drawn = 0;
    for (int i = 0; i < steps; ++i) {
        // The schedule grows for skipped steps too, since it stands for the time at which step i
        // should be over: its pause plus a share of 1000 / 50 = 20 ms.
        schedule += FlyPause(i, steps, 1000.0) + 1000.0 / steps;
        if (!FlyFrameDue(i, steps, 1000.0, elapsed))
            continue;
        ++drawn;
        // Only drawn steps cost time. Skipped ones leave the elapsed time as it is, which is how
        // the flight catches up.
        elapsed += frame + FlyPause(i, steps, 1000.0);
    }
    QVERIFY2(drawn >= fewestDrawn && drawn <= mostDrawn, qPrintable(QString::number(drawn)));
    // Late by at most the frames that began on time: one frame and its pause.
    if (frame < 1000.0)
        QVERIFY2(elapsed <= schedule + frame + FlyPause(steps - 1, steps, 1000.0), qPrintable(QString::number(elapsed)));
}

void TestXCanvasMotion::flyEndsExactlyOnTheTarget_data()
{
    QTest::addColumn<int>("steps");
    QTest::newRow("1") << 1;
    QTest::newRow("2") << 2;
    QTest::newRow("50") << 50;
    QTest::newRow("80") << 80;
}

// Feeds each pose back into FlyStep, as a flight does. The last argument counts the steps left,
// from steps down to 1, and the call with 1 has to land on the target.
void TestXCanvasMotion::flyEndsExactlyOnTheTarget()
{
    QFETCH(int, steps);
    CameraPose pose;
    pose.focal[0] = -13000000.0;
    pose.focal[1] = 4000000.0;
    pose.focal[2] = -10.0;
    pose.position[0] = -13000000.0;
    pose.position[1] = 4000000.0;
    pose.position[2] = 5000.0;
    pose.parallelScale = 250000.0;
    const double x = -13500000.0, y = 4400000.0, scale = 1200.0;
    double lastDistance = std::hypot(x - pose.focal[0], y - pose.focal[1]);
    for (int i = 0; i < steps; ++i) {
        pose = FlyStep(pose, x, y, scale, steps - i);
        const double distance = std::hypot(x - pose.focal[0], y - pose.focal[1]);
        // The focal point may stand still but must not move away from the target, so overshooting
        // and turning back would fail here.
        QVERIFY(distance <= lastDistance);
        lastDistance = distance;
        // The camera keeps looking straight down and keeps its depths.
        QCOMPARE(pose.position[0], pose.focal[0]);
        QCOMPARE(pose.position[1], pose.focal[1]);
        QCOMPARE(pose.position[2], 5000.0);
        QCOMPARE(pose.focal[2], -10.0);
    }
    QCOMPARE(pose.focal[0], x);
    QCOMPARE(pose.focal[1], y);
    QCOMPARE(pose.parallelScale, scale);
}

// The view scale is the larger of width / viewScaleX and height / viewScaleY, so that the whole
// box fits. For the United States the width decides: 7086578 / (8 / 3) = 2657466.75, against
// 4592027 / 2 = 2296013.5 for the height.
void TestXCanvasMotion::boxView_data()
{
    QTest::addColumn<double>("xmin");
    QTest::addColumn<double>("ymin");
    QTest::addColumn<double>("xmax");
    QTest::addColumn<double>("ymax");
    QTest::addColumn<double>("viewScaleX");
    QTest::addColumn<double>("viewScaleY");
    QTest::addColumn<double>("centreX");
    QTest::addColumn<double>("centreY");
    QTest::addColumn<double>("scale");
    // A 4:3 viewport: 8/3 x 2 parallel scales wide and high.
    QTest::newRow("10 x 10 becomes 1000 x 1000") << 100.0 << 200.0 << 110.0 << 210.0 << 8.0 / 3.0 << 2.0
                                                 << 105.0 << 205.0 << 500.0;
    QTest::newRow("5000 x 10 keeps both") << 0.0 << 0.0 << 5000.0 << 10.0 << 8.0 / 3.0 << 2.0 << 2500.0 << 5.0
                                          << 1875.0;
    QTest::newRow("1000 x 1000 exactly") << 0.0 << 0.0 << 1000.0 << 1000.0 << 2.0 << 2.0 << 500.0 << 500.0 << 500.0;
    QTest::newRow("tall box decides by height") << 0.0 << 0.0 << 2000.0 << 8000.0 << 8.0 / 3.0 << 2.0 << 1000.0
                                                << 4000.0 << 4000.0;
    QTest::newRow("the United States") << -14210078.0 << 2293173.0 << -7123500.0 << 6885200.0 << 8.0 / 3.0 << 2.0
                                       << -10666789.0 << 4589186.5 << 2657466.75;
    // A horizontal view scale of 0 must not be divided by, so the height alone decides: 2000 / 2 =
    // 1000.
    QTest::newRow("no viewport yet") << 0.0 << 0.0 << 4000.0 << 2000.0 << 0.0 << 2.0 << 2000.0 << 1000.0 << 1000.0;
}

void TestXCanvasMotion::boxView()
{
    QFETCH(double, xmin);
    QFETCH(double, ymin);
    QFETCH(double, xmax);
    QFETCH(double, ymax);
    QFETCH(double, viewScaleX);
    QFETCH(double, viewScaleY);
    QFETCH(double, centreX);
    QFETCH(double, centreY);
    QFETCH(double, scale);
    const BoxView view = ViewOfBox(xmin, ymin, xmax, ymax, viewScaleX, viewScaleY);
    QCOMPARE(view.centreX, centreX);
    QCOMPARE(view.centreY, centreY);
    QCOMPARE(view.scale, scale);
}

// Each side moves out by a tenth of the span, so the span grows by a fifth: 2000 wide gives 200 on
// either side. The arguments are changed in place and come as both x then both y, unlike the
// corner order of ViewOfBox.
void TestXCanvasMotion::widenByATenth()
{
    double xmin = -1000.0, xmax = 1000.0, ymin = 500.0, ymax = 1500.0;
    WidenByATenth(xmin, xmax, ymin, ymax);
    QCOMPARE(xmin, -1200.0);
    QCOMPARE(xmax, 1200.0);
    QCOMPARE(ymin, 400.0);
    QCOMPARE(ymax, 1600.0);
}

// The result is the length of the offset divided by sqrt(5000), the diagonal of 50 by 50 pixels.
// An offset of 30, 40 is 50 long and gives about 0.707 units a pixel.
void TestXCanvasMotion::unitsPerPixel_data()
{
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("dy");
    QTest::addColumn<double>("dz");
    QTest::addColumn<double>("units");
    QTest::newRow("one unit a pixel") << 50.0 << 50.0 << 0.0 << 1.0;
    QTest::newRow("300 units a pixel") << 15000.0 << 15000.0 << 0.0 << 300.0;
    QTest::newRow("uneven axes") << 30.0 << 40.0 << 0.0 << 50.0 / std::sqrt(5000.0);
    QTest::newRow("nothing") << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestXCanvasMotion::unitsPerPixel()
{
    QFETCH(double, dx);
    QFETCH(double, dy);
    QFETCH(double, dz);
    QFETCH(double, units);
    QCOMPARE(UnitsPerPixelFromOffset(dx, dy, dz), units);
}

void TestXCanvasMotion::clampToMercator_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("clamped");
    QTest::addColumn<bool>("inside");
    QTest::newRow("inside") << 1234.5 << 1234.5 << true;
    QTest::newRow("at the edge") << 20037508.0 << 20037508.0 << true;
    QTest::newRow("east of it") << 20037508.5 << 20037508.0 << false;
    QTest::newRow("west of it") << -25000000.0 << -20037508.0 << false;
}

void TestXCanvasMotion::clampToMercator()
{
    QFETCH(double, value);
    QFETCH(double, clamped);
    QFETCH(bool, inside);
    // The call must come before the comparison below, because it clamps its argument in place and
    // returns whether the value was inside already. The edge itself counts as inside.
    QCOMPARE(ClampToMercator(value), inside);
    QCOMPARE(value, clamped);
}

QMX_TEST_MAIN_CORE(TestXCanvasMotion)
#include "tst_xcanvasmotion.moc"
