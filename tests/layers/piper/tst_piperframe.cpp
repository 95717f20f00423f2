// The frame every Piper diagram shares: the diagram space on the centred
// square, the grid segments in their order and whole units, outlines, tick
// labels, captions and arrows with their pens, the title hook, and the
// rendered frame against its control image.
#include "piperrecorder.h"
#include "qmxtest.h"

#include "charts/piperoptions.h"
#include "data/xutility.h"
#include "layers/piper/piperdiagramspace.h"
#include "layers/piper/piperframe.h"

#include <QImage>

using pipertest::Drawn;

namespace {
// Every role gets its own colour and the two grids different pen styles, so a recorded pen tells
// which part of the frame drew it.
PiperOptions BothGrids()
{
    PiperOptions options;
    options.majorGridVisible = true;
    options.majorGridColor = QColor(1, 2, 3);
    options.majorPenStyle = 2;
    options.minorGridVisible = true;
    options.minorGridColor = QColor(4, 5, 6);
    options.minorPenStyle = 3;
    options.frameColor = QColor(7, 8, 9);
    options.framePenWidth = 3;
    options.textColor = QColor(10, 11, 12);
    return options;
}

QVector<QPointF> Segment(double x1, double y1, double x2, double y2)
{
    return {QPointF(x1, y1), QPointF(x2, y2)};
}
} // namespace

// Apart from diagramSpace(), which asks the painter itself, and renderedFrame(), which looks at
// pixels, the tests replay the frame into a recorder and check the calls by their position in the
// list.
class TestPiperFrame : public QObject
{
    Q_OBJECT
private slots:
    void diagramSpace_data();
    void diagramSpace();
    void gridOrder();
    void outlinesLabelsArrows();
    void gridsOff();
    void pixelWidthsFollowTheScale();
    void renderedFrame();
};

// The square's side is the shorter side of the device, its offset half of what is left over, and
// the scale 2200 diagram units divided by the side.
void TestPiperFrame::diagramSpace_data()
{
    QTest::addColumn<QSize>("device");
    QTest::addColumn<QRect>("square");
    QTest::addColumn<float>("unitsPerPixel");
    // (600 - 400) / 2 = 100 pixels on the left, and 2200 / 400 = 5.5 units a pixel.
    QTest::newRow("wide") << QSize(600, 400) << QRect(100, 0, 400, 400) << 5.5f;
    QTest::newRow("tall") << QSize(401, 603) << QRect(0, 101, 401, 401) << float(2200.0 / 401.0);
    // The 3 spare pixels do not halve evenly: 3 / 2 gives an offset of 1, so the right margin is
    // one pixel wider than the left.
    QTest::newRow("odd margin") << QSize(333, 330) << QRect(1, 0, 330, 330) << float(2200.0 / 330.0);
    QTest::newRow("one unit a pixel") << QSize(2200, 2200) << QRect(0, 0, 2200, 2200) << 1.0f;
}

void TestPiperFrame::diagramSpace()
{
    QFETCH(QSize, device);
    QFETCH(QRect, square);
    QFETCH(float, unitsPerPixel);
    QImage image(device, QImage::Format_RGB32);
    QPainter painter(&image);
    // A pen unlike the default, set before the diagram space exists, so that its return can be
    // told from a plain reset.
    painter.setPen(QPen(Qt::green, 4));
    {
        // The space holds the painter's changed state for its lifetime; the inner block ends it so
        // that the checks after it see what its destructor put back.
        const PiperDiagramSpace space(&painter);
        QCOMPARE(space.Square(), square);
        QCOMPARE(space.UnitsPerPixel(), unitsPerPixel);
        QCOMPARE(painter.window(), QRect(-1100, -1000, 2200, 2200));
        QCOMPARE(painter.viewport(), square);
        // The diagram's corners land on the square's.
        QCOMPARE(painter.combinedTransform().map(QPointF(-1100, -1000)), QPointF(square.topLeft()));
        // Changes the pen while the space is alive, so the last check shows that the pen is
        // restored along with the window and viewport.
        painter.setPen(Qt::red);
    }
    QCOMPARE(painter.viewport(), QRect(QPoint(0, 0), device));
    QCOMPARE(painter.window(), QRect(QPoint(0, 0), device));
    QCOMPARE(painter.pen().color(), QColor(Qt::green));
}

void TestPiperFrame::gridOrder()
{
    const PiperOptions options = BothGrids();
    const QVector<Drawn> lines = pipertest::OfKind(
        pipertest::Record([&](QPainter* p) { DrawPiperFrame(p, options); }), Drawn::Line);
    // Major (i = 1, 3, 5, 7): 4 x (2 + 3 + 3); minor (i = 0 .. 8): 5 x 8;
    // then the six arrow shafts.
    QCOMPARE(lines.size(), 32 + 40 + 6);
    // The recorder's default device has one diagram unit to a pixel, hence the scale 1.0 for the
    // expected dashes.
    const QVector<qreal> majorDashes = QVector<qreal>::fromList(XUtility::GetDashPattern(2, 1.0f));
    const QVector<qreal> minorDashes = QVector<qreal>::fromList(XUtility::GetDashPattern(3, 1.0f));
    // The first 72 lines are the grids, 32 major and then 40 minor; the arrow shafts behind them
    // use a different pen and are left out.
    for (int i = 0; i < 72; ++i) {
        const bool major = i < 32;
        QCOMPARE(lines[i].pen.color(), major ? QColor(1, 2, 3) : QColor(4, 5, 6));
        // Width 0 is Qt's cosmetic pen: one device pixel at any scale, where a width of 1 would be
        // scaled with the diagram units.
        QCOMPARE(lines[i].pen.width(), 0);
        QCOMPARE(lines[i].pen.dashPattern(), major ? majorDashes : minorDashes);
    }
    // Diamond segments of every step first, then the anion triangle's, then
    // the cation triangle's, each coordinate truncated (-691.5 to -691).
    QCOMPARE(lines[0].points, Segment(-100, -691, 400, 173));
    // Each step draws two diamond segments, the second being the first with its y mirrored: -691
    // to 173 becomes 691 to -173.
    QCOMPARE(lines[1].points, Segment(-100, 691, 400, -173));
    QCOMPARE(lines[2].points, Segment(-200, -518, 300, 346));
    QCOMPARE(lines[7].points, Segment(-400, 172, 100, -692));
    // Four steps of two segments fill indexes 0 to 7, so the anion triangle starts at 8 and, with
    // three segments a step, the cation triangle at 8 + 12 = 20.
    QCOMPARE(lines[8].points, Segment(150, 779, 950, 779));
    QCOMPARE(lines[9].points, Segment(250, 952, 650, 259));
    QCOMPARE(lines[10].points, Segment(250, 952, 150, 779));
    // The same segments as in the anion triangle, 1100 units further left: 150 becomes -950 and
    // 950 becomes -150.
    QCOMPARE(lines[20].points, Segment(-950, 779, -150, 779));
    QCOMPARE(lines[21].points, Segment(-850, 952, -450, 259));
    QCOMPARE(lines[22].points, Segment(-850, 952, -950, 779));
    // The last segment of the last major step, index 20 + 3 * 3 + 2 = 31. Its end at 260, not 259
    // as in the first step, comes from truncating each coordinate by itself.
    QCOMPARE(lines[31].points, Segment(-250, 952, -650, 260));
    // The minor grid starts at the 10 % step.
    QCOMPARE(lines[32].points, Segment(-50, -778, 450, 86));
    QCOMPARE(lines[33].points, Segment(-50, 778, 450, -86));
}

void TestPiperFrame::outlinesLabelsArrows()
{
    const PiperOptions options = BothGrids();
    // Passes a title hook, which draws its text with whatever font and pen the frame has set for
    // it; the hook itself sets neither.
    const QVector<Drawn> drawn = pipertest::Record([&](QPainter* p) {
        DrawPiperFrame(p, options, [](QPainter* q) { q->drawText(-1050, -920, QStringLiteral("Well ID = 7")); });
    });
    const QVector<Drawn> polygons = pipertest::OfKind(drawn, Drawn::Polygon);
    QCOMPARE(polygons.size(), 3 + 6);
    // Cation triangle, anion triangle, diamond, in drawing order and whole units.
    const QVector<QVector<QPointF>> outlines{{{-1050, 952}, {-50, 952}, {-550, 86}},
                                             {{50, 952}, {1050, 952}, {550, 86}},
                                             {{0, 866}, {500, 0}, {0, -866}, {-500, 0}}};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(polygons[i].points, outlines[i]);
        QCOMPARE(polygons[i].pen.color(), QColor(7, 8, 9));
        QCOMPARE(polygons[i].pen.width(), 3);
        QCOMPARE(polygons[i].pen.capStyle(), Qt::SquareCap);
        QCOMPARE(polygons[i].pen.joinStyle(), Qt::BevelJoin);
        // Without a brush the outlines cannot cover the grid inside them.
        QCOMPARE(polygons[i].brush.style(), Qt::NoBrush);
    }
    // Arrow heads filled in the text colour, pen 2 units (2 x 1 pixel).
    QCOMPARE(polygons[3].points, (QVector<QPointF>{{-590, 985}, {-560, 995}, {-560, 975}}));
    // The first corner of a head is its tip: (240, -502) is also where the last shaft ends.
    QCOMPARE(polygons[8].points, (QVector<QPointF>{{240, -502}, {246, -471}, {264, -481}}));
    for (int i = 3; i < 9; ++i) {
        QCOMPARE(polygons[i].brush.color(), QColor(10, 11, 12));
        QCOMPARE(polygons[i].pen.width(), 2);
    }
    const QVector<Drawn> lines = pipertest::OfKind(drawn, Drawn::Line);
    QCOMPARE(lines.last().points, Segment(300, -398, 240, -502));
    // The six shafts are the last lines drawn, so the first of them is six from the end. This one
    // starts at its tip, (-590, 985), whereas the last shaft ends at its own.
    QCOMPARE(lines[lines.size() - 6].points, Segment(-590, 985, -470, 985));

    // Title first (bold), then 32 tick labels, 8 captions, CATIONS, ANIONS;
    // anchors in device units, which here are diagram units + (1100, 1000).
    const QVector<Drawn> texts = pipertest::OfKind(drawn, Drawn::Text);
    QCOMPARE(texts.size(), 1 + 32 + 8 + 2);
    QCOMPARE(texts[0].text, QStringLiteral("Well ID = 7"));
    QVERIFY(texts[0].font.bold());
    QCOMPARE(texts[0].pen.color(), QColor(10, 11, 12));
    // Drawn at (-1050, -920), so (-1050 + 1100, -920 + 1000) = (50, 80).
    QCOMPARE(texts[0].anchor, QPointF(50, 80));
    struct Expected
    {
        int index;
        const char* text;
        QPointF anchor;
        double turn;
    };
    // The 32 tick labels come in eight runs of four from 20 to 80, so the indexes 1, 5, 9 and so
    // on start a run. The first, at x 850 - 1100 = -250, stands a fifth of the way in from the
    // right end of the cation base, since Ca grows to the left.
    const Expected expected[] = {
        {1, "20", {850, 1980}, 60},        {4, "80", {250, 1980}, 60},      {5, "20", {100, 1787}, 0},
        {9, "20", {1335, 2005}, -60},      {13, "20", {2070, 1787}, 0},     {17, "20", {1525, 822}, -60},
        {21, "20", {660, 797}, 60},        {25, "20", {680, 1240}, -60},    {32, "80", {1210, 1729}, 60},
        {33, "Mg", {230, 1530}, -60},      {36, "alkalinity", {1350, 1540}, -60},
        {40, "Cl", {1640, 2040}, 0},       {41, "CATIONS", {490, 2100}, 0}, {42, "ANIONS", {1600, 2100}, 0},
    };
    for (const Expected& e : expected) {
        const Drawn& t = texts[e.index];
        QCOMPARE(t.text, QString::fromLatin1(e.text));
        QVERIFY2(std::fabs(t.anchor.x() - e.anchor.x()) < 1e-6 && std::fabs(t.anchor.y() - e.anchor.y()) < 1e-6,
                 qPrintable(QStringLiteral("%1 at (%2, %3)").arg(t.text).arg(t.anchor.x()).arg(t.anchor.y())));
        QVERIFY2(std::fabs(t.turn - e.turn) < 1e-6, qPrintable(QString::number(t.turn)));
        QCOMPARE(t.font.family(), PiperFontFamily());
        QCOMPARE(t.pen.color(), QColor(10, 11, 12));
    }
    QVERIFY(texts[41].font.bold());
    QVERIFY(!texts[33].font.bold());
}

void TestPiperFrame::gridsOff()
{
    // Only the two visibility flags differ from the other tests, so a change in the counts comes
    // from the grids alone.
    PiperOptions options = BothGrids();
    options.majorGridVisible = false;
    options.minorGridVisible = false;
    const QVector<Drawn> drawn = pipertest::Record([&](QPainter* p) { DrawPiperFrame(p, options); });
    QCOMPARE(pipertest::OfKind(drawn, Drawn::Line).size(), 6); // the arrow shafts
    QCOMPARE(pipertest::OfKind(drawn, Drawn::Polygon).size(), 9);
    // One less than with a title, because no hook is passed; the tick labels do not depend on the
    // grids being visible.
    QCOMPARE(pipertest::OfKind(drawn, Drawn::Text).size(), 42);
}

void TestPiperFrame::pixelWidthsFollowTheScale()
{
    // A 600 x 400 widget uses the centred 400 x 400 square: 5.5 units a
    // pixel, so a frame of weight 3 is 16 units wide and the arrows 11.
    const PiperOptions options = BothGrids();
    const QVector<Drawn> drawn =
        pipertest::Record([&](QPainter* p) { DrawPiperFrame(p, options); }, QSize(600, 400));
    const QVector<Drawn> polygons = pipertest::OfKind(drawn, Drawn::Polygon);
    QCOMPARE(polygons.size(), 9);
    // 3 * 5.5 is 16.5, cut to 16 because the recorded pen width is whole.
    QCOMPARE(polygons[0].pen.width(), 16);
    QCOMPARE(polygons[3].pen.width(), 11);
    const QVector<Drawn> lines = pipertest::OfKind(drawn, Drawn::Line);
    QCOMPARE(lines.size(), 78);
    // Dash lengths follow the scale while the grid pen itself stays at width 0, so the dashes are
    // built for 5.5 units a pixel.
    QCOMPARE(lines[0].pen.dashPattern(), QVector<qreal>::fromList(XUtility::GetDashPattern(2, 5.5f)));
    QCOMPARE(lines[0].pen.width(), 0);
    QCOMPARE(lines.last().pen.width(), 11);
}

void TestPiperFrame::renderedFrame()
{
    PiperOptions options;
    options.minorGridVisible = true;
    options.minorGridColor = QColor(0xE0, 0xE0, 0xE0);
    // The square is 600 pixels wide, which leaves 50 on either side: column 49, checked below, is
    // the last one before it.
    QImage image(700, 600, QImage::Format_RGB32);
    // Gives the margins a known colour first; a fresh QImage holds undefined pixels.
    image.fill(options.backgroundColor);
    {
        // The block ends the painter before the image is saved and read.
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        DrawPiperFrame(&painter, options);
    }
    // Saved before any comparison, so the picture is at hand when a later check fails.
    QVERIFY(image.save(qmxtest::TestOutputDir() + QStringLiteral("/piperframe-render.png")));
    // Nothing outside the centred square.
    for (int y = 0; y < image.height(); y += 7)
        for (int x : {0, 49})
            QCOMPARE(image.pixel(x, y), options.backgroundColor.rgb());

    // Against the control image: at most 1.5 % of the pixels may differ
    // noticeably (anti-aliasing, font hinting); the differences are kept.
    const double share = qmxtest::ShareDifferingFromControl(image, QStringLiteral("piper/piperframe-render.png"),
                                                            QStringLiteral("piperframe-render-difference.png"), 0.015);
    // The share is a fraction, so it is multiplied by 100 for the message. The limit must stay
    // equal to the 0.015 handed to the comparison above.
    QVERIFY2(share <= 0.015, qPrintable(QStringLiteral("%1 % of the pixels differ from the control image")
                                            .arg(share * 100, 0, 'f', 2)));
}

QMX_TEST_MAIN(TestPiperFrame)
#include "tst_piperframe.moc"
