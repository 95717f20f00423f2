/*
 * Paints the fixed background of a Piper diagram in the coordinates that PiperDiagramSpace sets up
 * for the length of the call. Later parts cover earlier ones: the two grids, the title, the three
 * outlines with their tick labels, then captions and arrows. One QFont is changed step by step and
 * must be set on the painter again each time, because the painter keeps its own copy. No sample
 * data enters here; the corner coordinates have to agree with PiperDiagramPoints.
 */
#include "layers/piper/piperframe.h"

#include "charts/piperoptions.h"
#include "data/xutility.h"
#include "layers/piper/piperdiagramspace.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QVector>

namespace {
// A Latin-1 text and the start of its baseline, which is also the pivot when the label is turned.
struct Placed
{
    int x, y;
    const char* text;
};

// The first point of the head is the tip, and one end of the shaft lies on it.
struct Arrow
{
    QPoint head[3];
    QLine shaft;
};

// Every frame line keeps the square cap and bevel join.
QPen FramePen(const QColor& color, int width)
{
    return QPen(QBrush(color), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// Cuts toward zero, so 691.5 becomes 691 and -691.5 becomes -691, which keeps mirrored lines
// symmetric.
int Trunc(float v)
{
    return static_cast<int>(v);
}

// One grid, step indexes from first by 2 below 9: the diamond's two
// segments for every step, then the anion triangle's three, then the cation
// triangle's three, in single precision (86.5 per step).
void DrawGrid(QPainter* painter, int first)
{
    // Starting at 1 gives steps 1, 3, 5 and 7, the 20, 40, 60 and 80 percent lines; starting at 0
    // gives 0 to 8, the 10, 30, 50, 70 and 90 percent lines.
    for (int i = first; i < 9; i += 2) {
        const float f = static_cast<float>(i);
        // Step 1 runs from (-100, -691) by the upper left edge to (400, 173) by the lower right
        // one; the second call draws the same segment with y negated.
        painter->drawLine(Trunc(-50.0f * (f + 1)), Trunc(86.5f * f - 778.0f), Trunc(450.0f - 50.0f * f),
                          Trunc(86.5f * (f + 1)));
        painter->drawLine(Trunc(-50.0f * (f + 1)), Trunc(778.0f - 86.5f * f), Trunc(450.0f - 50.0f * f),
                          Trunc(-86.5f * (f + 1)));
    }
    for (int i = first; i < 9; i += 2) {
        const float f = static_cast<float>(i);
        painter->drawLine(Trunc(50.0f * f + 100.0f), Trunc(866.0f - 86.5f * f), Trunc(1000.0f - 50.0f * f),
                          Trunc(866.0f - 86.5f * f));
        // Two lines leave each base point, one parallel to each side: for step 1 from (250, 952)
        // to (650, 259) on the right side and to (150, 779) on the left.
        painter->drawLine(Trunc(100.0f * f + 150.0f), 952, Trunc(50.0f * f + 600.0f), Trunc(86.5f * f + 173.0f));
        painter->drawLine(Trunc(100.0f * f + 150.0f), 952, Trunc(50.0f * f + 100.0f), Trunc(866.0f - 86.5f * f));
    }
    // The anion triangle's lines again, moved 1100 units to the left.
    for (int i = first; i < 9; i += 2) {
        const float f = static_cast<float>(i);
        painter->drawLine(Trunc(50.0f * f - 1000.0f), Trunc(866.0f - 86.5f * f), Trunc(-100.0f - 50.0f * f),
                          Trunc(866.0f - 86.5f * f));
        painter->drawLine(Trunc(100.0f * f - 950.0f), 952, Trunc(50.0f * f - 500.0f), Trunc(86.5f * f + 173.0f));
        painter->drawLine(Trunc(100.0f * f - 950.0f), 952, Trunc(50.0f * f - 1000.0f), Trunc(866.0f - 86.5f * f));
    }
}

void DrawTurned(QPainter* painter, const Placed& label, qreal degrees)
{
    // Moving the origin to the label first makes the text turn about its own start, clockwise for
    // positive degrees. The restore keeps the turns from adding up from label to label.
    painter->save();
    painter->translate(label.x, label.y);
    painter->rotate(degrees);
    painter->drawText(0, 0, QString::fromLatin1(label.text));
    painter->restore();
}

void DrawTurned(QPainter* painter, const Placed (&labels)[4], qreal degrees)
{
    for (const Placed& label : labels)
        DrawTurned(painter, label, degrees);
}

void DrawUpright(QPainter* painter, const Placed (&labels)[4])
{
    for (const Placed& label : labels)
        painter->drawText(label.x, label.y, QString::fromLatin1(label.text));
}

// An outline in the frame pen, then its labels in the text colour.
void DrawOutline(QPainter* painter, const QPoint* corners, int count, const QPen& framePen, const QPen& textPen)
{
    painter->setPen(framePen);
    painter->setBrush(Qt::NoBrush);
    painter->drawConvexPolygon(corners, count);
    // Stays set after the return, because the label calls that follow set no pen of their own.
    painter->setPen(textPen);
}
} // namespace

QString PiperFontFamily()
{
    // Looked up once, so a font installed later is not noticed. QFontDatabase needs the GUI
    // application object to exist before the first call.
    static const QString family = [] {
        const QStringList installed = QFontDatabase().families();
        for (const QString& name : installed)
            if (name.compare(QLatin1String("arial"), Qt::CaseInsensitive) == 0)
                return QStringLiteral("arial");
        return QStringLiteral("DejaVu Sans");
    }();
    return family;
}

void DrawPiperFrame(QPainter* painter, const PiperOptions& options, const std::function<void(QPainter*)>& title)
{
    // Must be a named object: a temporary would restore the painter at once, and everything below
    // would be drawn in the wrong coordinates.
    const PiperDiagramSpace space(painter);
    const float sc = space.UnitsPerPixel();

    QPen pen = FramePen(Qt::black, 0);
    pen.setWidthF(3.0 * double(sc));
    painter->setPen(pen);

    auto drawGrid = [&](bool visible, const QColor& color, int style, int first) {
        if (!visible)
            return;
        // Width 0 is Qt's cosmetic pen, one device pixel wide at any diagram size.
        QPen grid = FramePen(color, 0);
        grid.setDashPattern(QVector<qreal>::fromList(XUtility::GetDashPattern(style, sc)));
        painter->setPen(grid);
        DrawGrid(painter, first);
    };
    drawGrid(options.majorGridVisible, options.majorGridColor, options.majorPenStyle, 1);
    drawGrid(options.minorGridVisible, options.minorGridColor, options.minorPenStyle, 0);

    QFont font(PiperFontFamily(), 25, QFont::Normal, false);
    painter->setFont(font);
    font.setBold(true);
    // Counted in diagram units, since the window transform scales text too: on a square of 1100
    // pixels, 45 comes out at about 22 device pixels.
    font.setPixelSize(45);
    painter->setFont(font);
    const QPen textPen = FramePen(options.textColor, 0);
    painter->setPen(textPen);
    // The callback may be empty. It starts with the bold font and the text pen; the font and pen
    // are set again afterwards, but a transform it changed would carry over to the rest.
    if (title)
        title(painter);
    font.setPixelSize(25);
    font.setBold(false);
    painter->setFont(font);

    // The width is meant in device pixels: 2 on a 600-pixel square is 2 x 3.67, cut to 7 units. A
    // product below 1 becomes 0, again a one-pixel line.
    const QPen framePen = FramePen(options.frameColor, Trunc(static_cast<float>(options.framePenWidth) * sc));

    // Base 1000 and height 866, an equilateral triangle to within rounding. PiperDiagramPoints
    // puts 100 percent Ca at (-1050, 952.6), the left corner, so both must move together.
    static const QPoint cation[3] = {{-1050, 952}, {-50, 952}, {-550, 86}};
    // Ca is counted from right to left: 80 percent falls at (100 - 80) x 10 - 1050 = -850.
    static const Placed cationBase[4] = {{-250, 980, "20"}, {-450, 980, "40"}, {-650, 980, "60"}, {-850, 980, "80"}};
    static const Placed cationLeft[4] = {{-1000, 787, "20"}, {-900, 614, "40"}, {-800, 441, "60"}, {-700, 268, "80"}};
    DrawOutline(painter, cation, 3, framePen, textPen);
    DrawTurned(painter, cationBase, 60);
    DrawUpright(painter, cationLeft);

    static const QPoint anion[3] = {{50, 952}, {1050, 952}, {550, 86}};
    // Cl is counted from left to right: 20 percent falls at 20 x 10 + 50 = 250, and the turned
    // label starts 15 units before it.
    static const Placed anionBase[4] = {{235, 1005, "20"}, {435, 1005, "40"}, {635, 1005, "60"}, {835, 1005, "80"}};
    static const Placed anionRight[4] = {{970, 787, "20"}, {870, 614, "40"}, {770, 441, "60"}, {670, 268, "80"}};
    DrawOutline(painter, anion, 3, framePen, textPen);
    DrawTurned(painter, anionBase, -60);
    DrawUpright(painter, anionRight);

    static const QPoint diamond[4] = {{0, 866}, {500, 0}, {0, -866}, {-500, 0}};
    // All four edges count away from the side corners, with 0 at the left or right corner and 100
    // at the top or bottom.
    static const Placed upperRight[4] = {{425, -178, "20"}, {325, -351, "40"}, {225, -524, "60"}, {125, -697, "80"}};
    static const Placed upperLeft[4] = {{-440, -203, "20"}, {-340, -376, "40"}, {-240, -549, "60"}, {-140, -722, "80"}};
    static const Placed lowerLeft[4] = {{-420, 240, "20"}, {-320, 413, "40"}, {-220, 586, "60"}, {-120, 759, "80"}};
    static const Placed lowerRight[4] = {{410, 200, "20"}, {310, 373, "40"}, {210, 556, "60"}, {110, 729, "80"}};
    DrawOutline(painter, diamond, 4, framePen, textPen);
    DrawTurned(painter, upperRight, -60);
    DrawTurned(painter, upperLeft, 60);
    DrawTurned(painter, lowerLeft, -60);
    DrawTurned(painter, lowerRight, 60);

    font.setPixelSize(35);
    painter->setFont(font);
    // An angle of -60 reads up along an edge that rises to the right, 60 reads down along one that
    // falls to the right, and 0 is for the captions under the bases.
    static const struct
    {
        Placed caption;
        qreal degrees;
    } captions[] = {{{-870, 530, "Mg"}, -60},       {{-340, -393, "SO4 + Cl"}, -60}, {{-310, 430, "Na + K"}, 60},
                    {{250, 540, "alkalinity"}, -60}, {{835, 460, "SO4"}, 60},         {{285, -515, "Ca + Mg"}, 60},
                    {{-562, 1040, "Ca"}, 0},         {{540, 1040, "Cl"}, 0}};
    for (const auto& c : captions)
        DrawTurned(painter, c.caption, c.degrees);

    font.setBold(true);
    painter->setFont(font);
    painter->drawText(-610, 1100, QStringLiteral("CATIONS"));
    painter->drawText(500, 1100, QStringLiteral("ANIONS"));

    painter->setPen(FramePen(options.textColor, static_cast<int>(2.0 * double(sc))));
    // DrawOutline left the painter without a brush, so the arrow heads would be hollow without
    // this one.
    painter->setBrush(QBrush(options.textColor, Qt::SolidPattern));
    // The second, fifth and sixth arrows are the first, third and fourth with x negated; change
    // them in pairs to keep the diagram symmetric.
    static const Arrow arrows[6] = {
        {{{-590, 985}, {-560, 995}, {-560, 975}}, QLine(-590, 985, -470, 985)},
        {{{590, 985}, {560, 995}, {560, 975}}, QLine(590, 985, 470, 985)},
        {{{-795, 461}, {-801, 492}, {-819, 482}}, QLine(-855, 565, -795, 461)},
        {{{-240, -502}, {-246, -471}, {-264, -481}}, QLine(-300, -398, -240, -502)},
        {{{795, 461}, {801, 492}, {819, 482}}, QLine(855, 565, 795, 461)},
        {{{240, -502}, {246, -471}, {264, -481}}, QLine(300, -398, 240, -502)},
    };
    for (const Arrow& arrow : arrows) {
        painter->drawPolygon(arrow.head, 3, Qt::OddEvenFill);
        painter->drawLine(arrow.shaft);
    }
}
