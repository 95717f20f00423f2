// The scroll zoomer: the scroll bar's slider maths, scroll bars shown while
// zoomed and the chart's margins, alignment and border distances given back
// afterwards, scrolling, the pick of the nearest curve, curve selection,
// and which canvas gestures reach a viewer's zoomer as still clicks or
// right-button releases.
#include "charts/scrollbar.h"
#include "charts/xscaledraw.h"
#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "chartfixture.h"
#include "data/xutility.h"
#include "qmxtest.h"

#include <qwt_plot_canvas.h>
#include <qwt_plot_layout.h>
#include <qwt_scale_widget.h>

// Drives the scroll bar by itself first, then the zoomer on a real QwtPlot, and checks what each
// reports and leaves behind. A zoom passes a window to the bars, and a bar's new value comes back
// as a moved zoom rectangle; the tests follow that path in both directions. Qt Test runs the
// private slots in the order declared and calls a slot's _data partner first to fill its rows.
// Each test builds its own plot and zoomer, so no chart state passes from one to the next.
class TestXScrollZoomer : public QObject
{
    Q_OBJECT
private slots:
    // QSignalSpy keeps signal arguments as QVariants, so the orientation type has to be known to
    // the meta-type system before a spy listens to valueChanged.
    void initTestCase() { qRegisterMetaType<Qt::Orientation>(); }
    void moveSlider_data();
    void moveSlider();
    void narrowWindow();
    void sameBaseChangesNothing();
    void userMoveReportsWindow();
    void zoomRestoresLayout_data();
    void zoomRestoresLayout();
    void scrollingMovesZoom();
    void deletedScrollBarIsForgotten();
    void pickNearestCurve_data();
    void pickNearestCurve();
    void selectCurve();
    void canvasGestures_data();
    void canvasGestures();
    void pointerReadOutShowsDateAndLevel();
};

void TestXScrollZoomer::moveSlider_data()
{
    // The first five columns are input, the last five what the bar must hold afterwards.
    // storedInversion is handed to setInverted() as it stands; whether the position is mirrored
    // depends on it together with the orientation.
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("storedInversion");
    QTest::addColumn<double>("baseMaximum");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<int>("pageStep");
    QTest::addColumn<int>("rangeMinimum");
    QTest::addColumn<int>("rangeMaximum");
    QTest::addColumn<int>("singleStep");
    QTest::addColumn<int>("position");
    // A quarter of the base at 0.25: ticks of a quarter, range an eighth to
    // seven eighths, position three eighths (five eighths inverted).
    QTest::newRow("horizontal") << int(Qt::Horizontal) << false << 1.0 << 0.25 << 0.5 << 250000 << 125000 << 875000 << 1250 << 375000;
    // The window's middle is 0.375 of the base, tick 375000 of 1000000. Mirrored it is 1000000 -
    // 375000 = 625000. Only the position changes; page, range and step are the same as in the row
    // before.
    QTest::newRow("horizontal, decreasing axis") << int(Qt::Horizontal) << true << 1.0 << 0.25 << 0.5 << 250000 << 125000 << 875000 << 1250 << 625000;
    // A vertical bar counts from the top while its axis grows upwards, so without a stored
    // inversion it is already mirrored. Setting the inversion, as in the next row, cancels that
    // and gives 375000 again.
    QTest::newRow("vertical, increasing axis") << int(Qt::Vertical) << false << 1.0 << 0.25 << 0.5 << 250000 << 125000 << 875000 << 1250 << 625000;
    QTest::newRow("vertical, as built") << int(Qt::Vertical) << true << 1.0 << 0.25 << 0.5 << 250000 << 125000 << 875000 << 1250 << 375000;
    // A page as long as the base leaves one possible position: half a page from either end is
    // 500000, so minimum and maximum meet and the slider can't move. The single step is a
    // two-hundredth of the page, 5000 here.
    QTest::newRow("whole base") << int(Qt::Horizontal) << false << 1.0 << 0.0 << 1.0 << 1000000 << 500000 << 500000 << 5000 << 500000;
    // Halves of a tick round away from zero: a window of 2.5 ticks takes 3.
    QTest::newRow("rounding") << int(Qt::Horizontal) << false << 1e6 << 500000.0 << 500002.5 << 3 << 1 << 999999 << 1 << 500001;
}

void TestXScrollZoomer::moveSlider()
{
    QFETCH(int, orientation);
    QFETCH(bool, storedInversion);
    QFETCH(double, baseMaximum);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(int, pageStep);
    QFETCH(int, rangeMinimum);
    QFETCH(int, rangeMaximum);
    QFETCH(int, singleStep);
    QFETCH(int, position);
    // The inversion and the base have to be set before moveSlider(), which turns the window into
    // ticks with both of them.
    ScrollBar bar(Qt::Orientation(orientation), nullptr);
    bar.setInverted(storedInversion);
    bar.setBase(0, baseMaximum);
    // qOverload picks the signal with the window's two ends; QAbstractSlider has a
    // valueChanged(int) of its own, so the bare name would be ambiguous.
    QSignalSpy moved(&bar, qOverload<Qt::Orientation, double, double>(&ScrollBar::valueChanged));
    bar.moveSlider(minimum, maximum);
    QCOMPARE(moved.count(), 0); // the bar's own move reaches no zoomer
    QCOMPARE(bar.pageStep(), pageStep);
    QCOMPARE(bar.minimum(), rangeMinimum);
    QCOMPARE(bar.maximum(), rangeMaximum);
    QCOMPARE(bar.singleStep(), singleStep);
    QCOMPARE(bar.value(), position);
    // Positions are whole ticks at the window's middle, so only an even page has a half that is a
    // whole number of ticks. In the rounding row the page is 3 ticks for a window of 2.5, and the
    // window asked for can't be read back exactly.
    if (pageStep % 2 == 0) {
        // The window at that position is the one asked for.
        QVERIFY(qAbs(bar.minSliderValue() - minimum) < 1e-9);
        QVERIFY(qAbs(bar.maxSliderValue() - maximum) < 1e-9);
    }
}

void TestXScrollZoomer::narrowWindow()
{
    ScrollBar bar(Qt::Horizontal, nullptr);
    // On a base one unit wide this window is 1e-7 * 1000000 = 0.1 tick, which rounds to a page of
    // 0. The range then opens to the whole base, as half a page is 0 at either end.
    bar.moveSlider(0.3, 0.3 + 1e-7);
    QCOMPARE(bar.pageStep(), 0);
    // The step has a floor of 1; a two-hundredth of an empty page would be 0 and the arrows would
    // no longer move the slider.
    QCOMPARE(bar.singleStep(), 1);
    QCOMPARE(bar.minimum(), 0);
    QCOMPARE(bar.maximum(), ScrollBar::kBaseTicks);
    // A base without width has nothing to scroll and divides by nothing.
    bar.setBase(5, 5);
    QCOMPARE(bar.pageStep(), ScrollBar::kBaseTicks);
}

void TestXScrollZoomer::sameBaseChangesNothing()
{
    ScrollBar bar(Qt::Horizontal, nullptr);
    bar.setBase(100, 200);
    // 120 to 140 on a base of 100 to 200 is a page of 200000 ticks with its middle at 300000. That
    // is well away from the ends, so a bar reset by the second setBase() would show up in the
    // values compared.
    bar.moveSlider(120, 140);
    const int value = bar.value();
    const int page = bar.pageStep();
    QSignalSpy changed(&bar, qOverload<Qt::Orientation, double, double>(&ScrollBar::valueChanged));
    bar.setBase(100, 200);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(bar.value(), value);
    QCOMPARE(bar.pageStep(), page);
    QCOMPARE(bar.minBaseValue(), 100.0);
    QCOMPARE(bar.maxBaseValue(), 200.0);
    // Reading the window back goes through ticks and floating point, hence the tolerance instead
    // of an exact comparison.
    QVERIFY(qAbs(bar.minSliderValue() - 120) < 1e-6);
}

void TestXScrollZoomer::userMoveReportsWindow()
{
    ScrollBar bar(Qt::Horizontal, nullptr);
    bar.setBase(0, 1000);
    bar.moveSlider(0, 100);
    QSignalSpy changed(&bar, qOverload<Qt::Orientation, double, double>(&ScrollBar::valueChanged));
    // The page is a tenth of the base, 100000 ticks, and the range 50000 to 950000. Tick 500000 is
    // the middle 500 of 0 to 1000, and half a window of 50 on either side gives the 450 and 550
    // expected below. Unlike moveSlider(), setValue() does send the signal.
    bar.setValue(500000);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<Qt::Orientation>(), Qt::Horizontal);
    QVERIFY(qAbs(changed.at(0).at(1).toDouble() - 450) < 1e-6);
    QVERIFY(qAbs(changed.at(0).at(2).toDouble() - 550) < 1e-6);
}

namespace {
// The parts of a plot's layout that a zoom changes and must give back. Margins and alignment are
// indexed by Qwt's axis numbers; border holds the start and end distance of the bottom scale, then
// those of the left scale.
struct Layout
{
    int margins[QwtPlot::axisCnt];
    bool align[QwtPlot::axisCnt];
    int border[4];
    // The values are whole pixels and flags, so equality is exact: a single pixel left over after
    // zooming out counts as a difference.
    bool operator==(const Layout& o) const
    {
        for (int a = 0; a < QwtPlot::axisCnt; ++a) {
            if (margins[a] != o.margins[a] || align[a] != o.align[a])
                return false;
        }
        return std::equal(border, border + 4, o.border);
    }
};

Layout LayoutOf(QwtPlot* plot)
{
    Layout l{};
    for (int a = 0; a < QwtPlot::axisCnt; ++a) {
        l.margins[a] = plot->plotLayout()->canvasMargin(a);
        l.align[a] = plot->plotLayout()->alignCanvasToScale(a);
    }
    // getMinBorderDist() writes through its two reference arguments, filling the array pairwise in
    // the order Describe() prints it.
    plot->axisWidget(QwtPlot::xBottom)->getMinBorderDist(l.border[0], l.border[1]);
    plot->axisWidget(QwtPlot::yLeft)->getMinBorderDist(l.border[2], l.border[3]);
    return l;
}

QString Describe(const Layout& l)
{
    // Writes margin/alignment for each axis and then the four border distances, so that a failed
    // comparison shows which value was not given back.
    QStringList parts;
    for (int a = 0; a < QwtPlot::axisCnt; ++a)
        parts << QStringLiteral("%1/%2").arg(l.margins[a]).arg(l.align[a]);
    parts << QStringLiteral("border %1 %2 %3 %4").arg(l.border[0]).arg(l.border[1]).arg(l.border[2]).arg(l.border[3]);
    return parts.join(QLatin1Char(' '));
}

// A chart with axes and a curve of 0..1000 x 0..100.
void BuildChart(QwtPlot* plot)
{
    // On the heap because the plot deletes its attached items when it is destroyed.
    auto* curve = new XPlotCurve(QStringLiteral("1"));
    QVector<QPointF> samples;
    for (int i = 0; i <= 1000; ++i)
        samples << QPointF(i, 50 + 50 * std::sin(i / 50.0));
    curve->setSamples(samples);
    curve->attach(plot);
    // Fixed scales instead of autoscaling, so that the zoom base is exactly 0..1000 by 0..100 and
    // the expected slider ticks can be worked out by hand.
    plot->setAxisScale(QwtPlot::xBottom, 0, 1000);
    plot->setAxisScale(QwtPlot::yLeft, 0, 100);
    plot->resize(640, 420);
    plot->replot();
}
} // namespace

void TestXScrollZoomer::zoomRestoresLayout_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("chart on screen") << true;
    // A chart not on screen (a viewer built before it is shown) too.
    QTest::newRow("chart not shown") << false;
}

void TestXScrollZoomer::zoomRestoresLayout()
{
    QFETCH(bool, shown);
    QwtPlot plot;
    BuildChart(&plot);
    // The two axes get different alignments and the border distances are unequal, so a zoomer that
    // put back one fixed setting, or swapped start and end, would not pass.
    plot.plotLayout()->setAlignCanvasToScale(QwtPlot::xBottom, true);
    plot.plotLayout()->setAlignCanvasToScale(QwtPlot::yLeft, false);
    plot.axisWidget(QwtPlot::xBottom)->setMinBorderDist(3, 5);
    if (shown) {
        plot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
    }
    // Declared after the plot so that it is destroyed before it. The zoomer is a child of the
    // canvas, and a canvas that went first would try to delete an object on the stack.
    XScrollZoomer zoomer(plot.canvas());
    zoomer.setHScrollBarPosition(XScrollZoomer::AttachedToScale);
    // Takes the current scales as the base of the zoom stack and replots. The layout to compare
    // with is read only after this, so that nothing done here counts as a change made by zooming.
    zoomer.setZoomBase(true);
    const Layout before = LayoutOf(&plot);
    // Several rounds, because the second zoom must save and give back the layout just as the first
    // did, with bars that by then exist and are only hidden. A margin added once too often would
    // grow by the bar's extent from round to round.
    for (int round = 0; round < 5; ++round) {
        zoomer.zoom(QRectF(QPointF(200, 20), QPointF(400, 60)));
        QVERIFY(zoomer.horizontalScrollBar() && !zoomer.horizontalScrollBar()->isHidden());
        QVERIFY(zoomer.verticalScrollBar() && !zoomer.verticalScrollBar()->isHidden());
        QVERIFY(zoomer.cornerWidget() && !zoomer.cornerWidget()->isHidden());
        // While zoomed, no axis may align the canvas to its scale, and the margins must have grown
        // by exactly the thickness of the bar on that side.
        const Layout zoomed = LayoutOf(&plot);
        for (int a = 0; a < QwtPlot::axisCnt; ++a)
            QVERIFY(!zoomed.align[a]);
        // The horizontal bar sits at the bottom scale, the vertical one opposite its scale.
        QCOMPARE(zoomed.margins[QwtPlot::xBottom],
                 before.margins[QwtPlot::xBottom] + zoomer.horizontalScrollBar()->extent());
        QCOMPARE(zoomed.margins[QwtPlot::yRight],
                 before.margins[QwtPlot::yRight] + zoomer.verticalScrollBar()->extent());
        // Positions are compared only on screen, where the canvas has its final geometry; the
        // margins above must be right in both cases.
        if (shown) {
            const QRect canvas = plot.canvas()->contentsRect();
            QCOMPARE(zoomer.horizontalScrollBar()->geometry().bottom(), canvas.bottom());
            QCOMPARE(zoomer.verticalScrollBar()->geometry().right(), canvas.right());
        }
        // An offset of 0 takes Qwt's zoomer back to its base, not one step along the stack. The
        // bars and the corner widget must still exist here but be hidden.
        zoomer.zoom(0);
        QVERIFY(zoomer.horizontalScrollBar()->isHidden());
        QVERIFY(zoomer.verticalScrollBar()->isHidden());
        QVERIFY(zoomer.cornerWidget()->isHidden());
        const Layout after = LayoutOf(&plot);
        QVERIFY2(after == before, qPrintable(Describe(before) + QStringLiteral(" -> ") + Describe(after)));
    }
}

void TestXScrollZoomer::scrollingMovesZoom()
{
    QwtPlot plot;
    BuildChart(&plot);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    XScrollZoomer zoomer(plot.canvas());
    zoomer.setZoomBase(true);
    zoomer.zoom(QRectF(QPointF(200, 20), QPointF(400, 60)));
    ScrollBar* bar = zoomer.horizontalScrollBar();
    QVERIFY(bar);
    // The window spans a fifth of the base; the slider starts at its middle.
    QCOMPARE(bar->pageStep(), 200000);
    // The window 200 to 400 has its middle at 300 of 1000, which is tick 300000.
    QCOMPARE(bar->value(), 300000);
    QSignalSpy zoomed(&zoomer, &QwtPlotZoomer::zoomed);
    bar->setValue(600000); // as a user's drag ends
    // One signal for one move. The zoomer also sets the bar after a zoom, and if that came back as
    // another move there would be more than one.
    QCOMPARE(zoomed.count(), 1);
    // Tick 600000 is the middle 600; half the width of 200 to either side gives 500 to 700.
    QVERIFY(qAbs(zoomer.zoomRect().left() - 500) < 1e-6);
    QVERIFY(qAbs(zoomer.zoomRect().width() - 200) < 1e-6);
    QVERIFY(qAbs(plot.axisScaleDiv(QwtPlot::xBottom).lowerBound() - 500) < 1e-6);
    // Past the end the window stops at the base's edge.
    bar->setValue(bar->maximum());
    // The range ends half a page before the base does, at tick 900000, so the last window is 800
    // to 1000 and keeps its full width.
    QVERIFY(qAbs(zoomer.zoomRect().right() - 1000) < 1e-6);
}

void TestXScrollZoomer::deletedScrollBarIsForgotten()
{
    QwtPlot plot;
    BuildChart(&plot);
    XScrollZoomer zoomer(plot.canvas());
    zoomer.setZoomBase(true);
    const QRectF window(QPointF(200, 20), QPointF(400, 60));
    zoomer.zoom(window);
    QVERIFY(zoomer.horizontalScrollBar() && zoomer.verticalScrollBar());
    // The bar and the corner widget are deleted from outside, as another owner could do. The
    // getters must then return null, and zooming out has to cope with the missing widgets before
    // the next zoom makes new ones.
    delete zoomer.horizontalScrollBar();
    delete zoomer.cornerWidget();
    QVERIFY(!zoomer.horizontalScrollBar());
    QVERIFY(!zoomer.cornerWidget());
    zoomer.zoom(0);
    zoomer.zoom(window);
    QVERIFY(zoomer.horizontalScrollBar() && !zoomer.horizontalScrollBar()->isHidden());
    QVERIFY(zoomer.cornerWidget());
}

void TestXScrollZoomer::pickNearestCurve_data()
{
    QTest::addColumn<QPointF>("click");
    QTest::addColumn<QString>("picked"); // empty: nothing
    // Curve "A" along y = 100, "B" along y = 200, "hidden" (not pickable) at y = 150.
    QTest::newRow("on A") << QPointF(150, 102) << "A";
    // The unpickable curve is only 10 away, B 40 and A 60, so this row also shows that a curve is
    // left out before distances are compared.
    QTest::newRow("nearer B") << QPointF(150, 160) << "B";
    QTest::newRow("on the unpickable") << QPointF(150, 150) << "A"; // A and B tie at 50: the first
    // Far above both (more than a tenth of the chart's width away): nothing.
    QTest::newRow("far away") << QPointF(150, 320) << "";
}

void TestXScrollZoomer::pickNearestCurve()
{
    QFETCH(QPointF, click);
    QFETCH(QString, picked);
    QwtPlot plot;
    QVERIFY(chartfixture::Prepare(&plot));
    XScrollZoomer zoomer(plot.canvas());
    QSignalSpy spy(&zoomer, &XScrollZoomer::FeaturePicked);
    // With no curve attached there is nothing to pick: the result is null and no signal is sent.
    QVERIFY(!zoomer.PickNearestCurve(chartfixture::CanvasPoint(&plot, click.x(), click.y())));
    QCOMPARE(spy.count(), 0);
    auto add = [&](const char* title, double y, bool pickable) {
        auto* c = new XPlotCurve(QString::fromLatin1(title));
        // Two samples at the ends only. The clicks are at x = 150, midway between them, so the
        // distances in the rows above are those to the line and not to a sample.
        c->setSamples(QVector<QPointF>{{0, y}, {300, y}});
        c->pickable = pickable;
        c->attach(&plot);
    };
    // The order of attaching matters: A comes before B, and at equal distance the first one is
    // picked.
    add("A", 100, true);
    add("hidden", 150, false);
    add("B", 200, true);
    QVERIFY(zoomer.PickTolerance() > 55 && zoomer.PickTolerance() < 65);
    // The pick works in canvas pixels, so the row's chart coordinates are converted first. The
    // curve returned and the title sent with FeaturePicked must agree.
    QwtPlotCurve* curve = zoomer.PickNearestCurve(chartfixture::CanvasPoint(&plot, click.x(), click.y()));
    if (picked.isEmpty()) {
        QVERIFY(!curve);
        QCOMPARE(spy.count(), 0);
    } else {
        QVERIFY(curve);
        // The cast is valid because only XPlotCurve objects are attached to this plot.
        QCOMPARE(static_cast<XPlotCurve*>(curve)->titleText, picked);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), picked);
    }
}

void TestXScrollZoomer::selectCurve()
{
    QwtPlot plot;
    QVERIFY(chartfixture::Prepare(&plot));
    XScrollZoomer zoomer(plot.canvas());
    auto* a = new XPlotCurve(QStringLiteral("A"));
    auto* b = new XPlotCurve(QStringLiteral("B"));
    a->setPen(QPen(Qt::red, 1, Qt::DashLine));
    // Width 0, so that the pen put back can be told from one reset to a width of 1.
    b->setPen(QPen(Qt::blue, 0));
    a->attach(&plot);
    b->attach(&plot);
    // Selecting widens the pen to 2 and keeps its colour and dash pattern; the pen from before is
    // saved to be put back later.
    zoomer.SelectCurve(a);
    QCOMPARE(a->pen().width(), 2);
    QCOMPARE(a->pen().style(), Qt::DashLine);
    QCOMPARE(a->pen().color(), QColor(Qt::red));
    QCOMPARE(a->pen().capStyle(), Qt::SquareCap);
    QCOMPARE(a->pen().joinStyle(), Qt::BevelJoin);
    // The same curve again: still width 2, the first pen kept.
    zoomer.SelectCurve(a);
    QCOMPARE(a->pen().width(), 2);
    // Saving the pen again on a repeated selection would store the widened one, and the curve
    // would stay thick after being deselected.
    QCOMPARE(zoomer.savedPen.width(), 1);
    // Choosing another curve first gives the old one its whole pen back, then widens the new one.
    // Null, further down, does only the first half.
    zoomer.SelectCurve(b);
    QCOMPARE(a->pen(), QPen(Qt::red, 1, Qt::DashLine));
    QCOMPARE(b->pen().width(), 2);
    zoomer.SelectCurve(nullptr);
    QCOMPARE(b->pen(), QPen(Qt::blue, 0));
    QVERIFY(!zoomer.selectedCurve);
    // The secondary selection has a pointer of its own and widens and restores in the same way.
    zoomer.SelectSecondaryCurve(a);
    QCOMPARE(zoomer.selectedSecondaryCurve, static_cast<QwtPlotCurve*>(a));
    QCOMPARE(a->pen().width(), 2);
    zoomer.SelectSecondaryCurve(nullptr);
    QCOMPARE(a->pen(), QPen(Qt::red, 1, Qt::DashLine));
}

namespace {
// Writes down what the base hands to a viewer's zoomer.
class RecordingZoomer : public XScrollZoomer
{
public:
    using XScrollZoomer::XScrollZoomer;
    // One entry per call, in the order received; the test joins them with a bar, so a missing,
    // extra or swapped call changes the text.
    QStringList seen;

protected:
    void StillClicked(const QPoint& position, Qt::KeyboardModifiers modifiers) override
    {
        seen << QStringLiteral("click %1,%2%3")
                    .arg(position.x())
                    .arg(position.y())
                    .arg(modifiers & Qt::ControlModifier ? QStringLiteral(" ctrl") : QString());
    }
    // The zoom index is read at the moment of the call, which shows whether Qwt had already zoomed
    // out by then.
    void RightButtonReleased() override { seen << QStringLiteral("right at zoom %1").arg(zoomRectIndex()); }
};

void SendMouse(QWidget* canvas, QEvent::Type type, Qt::MouseButton button, const QPoint& at,
               Qt::KeyboardModifiers modifiers)
{
    // Qt's rule for mouse events: buttons() holds what is down after the event, so a release no
    // longer contains its own button. A move has no button() of its own but still reports the one
    // held.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
    // sendEvent() delivers at once and leaves the event with the caller, so one on the stack will
    // do and the results can be read straight afterwards.
    QCoreApplication::sendEvent(canvas, &event);
}
} // namespace

void TestXScrollZoomer::canvasGestures_data()
{
    // Steps on the canvas: p (press), m (move a quarter of the canvas to the
    // lower right), r (release), all with the button; the zoomer starts
    // zoomed in when zoomed is set.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("zoomed");
    QTest::addColumn<QString>("seen");
    QTest::addColumn<bool>("zoomedAfter");
    QTest::newRow("still click") << "pr" << int(Qt::LeftButton) << int(Qt::NoModifier) << false << "click 100,80"
                                 << false;
    QTest::newRow("still Ctrl click") << "pr" << int(Qt::LeftButton) << int(Qt::ControlModifier) << false
                                      << "click 100,80 ctrl" << false;
    // A drag zooms and is no click.
    QTest::newRow("drag") << "pmr" << int(Qt::LeftButton) << int(Qt::NoModifier) << false << "" << true;
    // The press forgets an earlier drag's move.
    QTest::newRow("drag, then still click") << "pmrpr" << int(Qt::LeftButton) << int(Qt::NoModifier) << false
                                            << "click 100,80" << true;
    QTest::newRow("release without press after a move") << "mr" << int(Qt::LeftButton) << int(Qt::NoModifier)
                                                         << false << "" << false;
    // The right button's release comes once Qwt has zoomed out to the base.
    QTest::newRow("right release, zoomed in") << "pr" << int(Qt::RightButton) << int(Qt::NoModifier) << true
                                              << "right at zoom 0" << false;
    // Neither a click nor a right release: the middle button must not reach either of the two
    // handlers.
    QTest::newRow("middle release") << "pr" << int(Qt::MiddleButton) << int(Qt::NoModifier) << false << "" << false;
}

void TestXScrollZoomer::canvasGestures()
{
    QFETCH(QString, steps);
    QFETCH(int, button);
    QFETCH(int, modifiers);
    QFETCH(bool, zoomed);
    QFETCH(QString, seen);
    QFETCH(bool, zoomedAfter);
    QwtPlot plot;
    BuildChart(&plot);
    RecordingZoomer zoomer(plot.canvas());
    zoomer.setZoomBase(true);
    if (zoomed) {
        zoomer.zoom(QRectF(100, 20, 200, 40));
        // Makes sure the zoom took effect; otherwise the right button row would pass without a
        // zoom to undo.
        QVERIFY(zoomer.zoomRectIndex() > 0);
    }
    QWidget* canvas = plot.canvas();
    const QPoint start(100, 80);
    // Measured by the canvas's own size, so the drag covers a real area whatever the layout leaves
    // for the canvas.
    const QPoint end = start + QPoint(canvas->width() / 4, canvas->height() / 4);
    QPoint at = start;
    const auto b = Qt::MouseButton(button);
    const auto m = Qt::KeyboardModifiers(modifiers);
    for (const QChar step : steps) {
        if (step == QLatin1Char('p')) {
            // A press goes back to the start point, while a release happens wherever the last step
            // left the pointer. In "pmrpr" the second click is therefore at 100,80 again.
            at = start;
            SendMouse(canvas, QEvent::MouseButtonPress, b, at, m);
        } else if (step == QLatin1Char('m')) {
            at = end;
            SendMouse(canvas, QEvent::MouseMove, b, at, m);
        } else {
            SendMouse(canvas, QEvent::MouseButtonRelease, b, at, m);
        }
    }
    QCOMPARE(zoomer.seen.join(QLatin1Char('|')), seen);
    QCOMPARE(zoomer.zoomRectIndex() > 0, zoomedAfter);
}

// The pointer's read-out over a time chart: the date as the time axis
// labels it and the value with two decimals, not the raw seconds.
void TestXScrollZoomer::pointerReadOutShowsDateAndLevel()
{
    QwtPlot plot;
    plot.setAxisScaleDraw(QwtPlot::xBottom, new XScaleDraw);
    auto* zoomer = new XScrollZoomer(plot.canvas());
    // Noon, so that the expected date is not decided by a few seconds at midnight; the time of day
    // is not shown in the text.
    const double x = XUtility::DateAndTimeToSeconds(QDate(1960, 1, 2), QTime(12, 0));
    QCOMPARE(zoomer->trackerTextF(QPointF(x, -21.418)).text(), QStringLiteral("01/02/1960, -21.42"));
}

// The test class is declared in this source file, so its moc output has to be included after it;
// without that the meta-object code would be missing at link time.
QMX_TEST_MAIN(TestXScrollZoomer)
#include "tst_xscrollzoomer.moc"
