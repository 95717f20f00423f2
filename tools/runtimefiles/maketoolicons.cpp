// Draws the pictures of the tool bars, the menus and the map's cursors into
// resources/images, in the flat style of the tree's pictures (filled shapes
// with a darker outline). Tool-bar pictures and cursors are 32 x 32, menu
// pictures 16 x 16; the cursors' hot spots (set in the application state) lie
// on the tips drawn here. Run once when a picture changes:
//   cmake --build build --target qmx-make-tool-icons
//   build/bin/qmx-make-tool-icons resources/images
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {
using Draw = std::function<void(QPainter&)>;

// One output file and the routine that paints it. Save scales the painter before calling draw, so
// a routine works on a canvas from 0 to 16 with y growing downwards, whatever size says.
struct Picture {
    const char* name;
    int size; // pixels; drawing is in 16 units either way
    // Runs inside Save on a painter made for this picture alone, so pens, brushes and transforms
    // left behind by one picture do not reach the next.
    Draw draw;
};

// The shared palette. Fill derives its outline from the colour it is given, so changing a value
// here shifts the matching outlines as well.
const QColor kInk(50, 50, 50);
const QColor kPaper(250, 250, 250);
const QColor kBlue(40, 110, 220);
const QColor kGreen(40, 160, 70);
const QColor kRed(210, 45, 45);
const QColor kBrown(170, 130, 80);

// Paints one picture and writes it as a PNG below folder, replacing a file of that name. The
// result of mkpath is not looked at; a folder that could not be made shows up as a failed save,
// and so as false.
bool Save(const QString& folder, const Picture& picture)
{
    QImage image(picture.size, picture.size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so without this the background would be noise instead
    // of transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // 32 pixels give a factor of 2 and 16 pixels a factor of 1. Pen widths scale too: a 1-unit
    // outline is 2 pixels wide on a tool-bar picture and 1 pixel on a menu picture.
    p.scale(picture.size / 16.0, picture.size / 16.0);
    picture.draw(p);
    // The painter must let go of the image before the image is saved.
    p.end();
    const QString path = folder + QLatin1Char('/') + QLatin1String(picture.name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.save(path, "PNG");
}

// Sets the pen and brush only; the caller draws the shape. Both stay in force until changed, so
// callers often follow with setBrush alone to paint a detail in another colour inside the same
// outline.
void Fill(QPainter& p, QColor fill, qreal width = 1)
{
    // darker(160) divides the brightness by 1.6, so a brightness of 250 gives an outline of about
    // 156 in the same hue.
    p.setPen(QPen(fill.darker(160), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
}

// The counterpart of Fill for open lines. Clearing the brush matters for curves: drawPath would
// otherwise fill an open path with whatever brush was set before.
void Stroke(QPainter& p, QColor colour, qreal width)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

// A sheet with a folded corner.
void Page(QPainter& p, QRectF r = QRectF(3.5, 1.5, 9, 13))
{
    Fill(p, kPaper);
    // The outline runs clockwise from the top left and cuts the top right corner by 3 units. For
    // the default rectangle the cut goes from (9.5, 1.5) to (12.5, 4.5). A rectangle must be
    // larger than 3 units both ways for this to hold.
    QPainterPath sheet(r.topLeft());
    sheet.lineTo(r.right() - 3, r.top());
    sheet.lineTo(r.right(), r.top() + 3);
    sheet.lineTo(r.bottomRight());
    sheet.lineTo(r.bottomLeft());
    sheet.closeSubpath();
    p.drawPath(sheet);
    // These two edges meet at the inner corner of the fold, (9.5, 4.5) by default, and turn the
    // cut into a flap.
    p.drawLine(QPointF(r.right() - 3, r.top()), QPointF(r.right() - 3, r.top() + 3));
    p.drawLine(QPointF(r.right() - 3, r.top() + 3), QPointF(r.right(), r.top() + 3));
}

// The details keep fixed side margins but take their heights as shares of r. At 13 units the upper
// plate is 8 wide and 5.2 high; at 11 units it is 6 wide and 4.4 high. The width of r has to stay
// above 6.
void Floppy(QPainter& p, QRectF r = QRectF(1.5, 1.5, 13, 13))
{
    Fill(p, kBlue);
    p.drawRoundedRect(r, 1.5, 1.5);
    p.setBrush(kPaper);
    p.drawRect(QRectF(r.left() + 2.5, r.top(), r.width() - 5, r.height() * 0.4));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(r.left() + 3, r.bottom() - r.height() * 0.38, r.width() - 6, r.height() * 0.38));
}

// Draws the pencil along +x with its point at the origin, then lets the transform place it. Since
// y grows downwards, -45 degrees sends the body up and to the right. From tip (1.5, 14.5) with
// length 14 the far end lands near (11.4, 4.6).
void Pencil(QPainter& p, QPointF tip, qreal length)
{
    // Keeps the shift and rotation from leaking into the caller's later drawing; restore also
    // brings back the caller's pen and brush.
    p.save();
    p.translate(tip);
    p.rotate(-45);
    Fill(p, QColor(240, 190, 40));
    // The first 2.5 units of length belong to the nib, so length must be greater than 2.5.
    p.drawRect(QRectF(2.5, -1.5, length - 2.5, 3));
    p.setBrush(QColor(240, 210, 170));
    const QPointF nib[3] = {QPointF(0, 0), QPointF(2.5, -1.5), QPointF(2.5, 1.5)};
    p.drawPolygon(nib, 3);
    p.restore();
}

// A magnifying glass whose lens is centred at c.
void Lens(QPainter& p, QPointF c, qreal r)
{
    // The handle goes first so that the lens lies over its rounded end.
    Stroke(p, kInk, 2.2);
    // 0.72 of r on both axes is about 1.02 r along the diagonal, just at the rim. For c = (6.5,
    // 6.5) and r = 5 the handle runs from (10.1, 10.1) to (13.85, 13.85).
    const QPointF handle = c + QPointF(r, r) * 0.72;
    p.drawLine(handle, handle + QPointF(r, r) * 0.75);
    Fill(p, QColor(210, 230, 250), 1.2);
    // Replaces the bluish outline that Fill has just set, so that rim and handle share the ink
    // colour. The lens is opaque and hides what was drawn under it.
    p.setPen(QPen(kInk, 1.2));
    p.drawEllipse(c, r, r);
}

// Leaves the pen and brush of Fill set, so a caller that goes on drawing has to choose its own
// again.
void Triangle(QPainter& p, QPointF a, QPointF b, QPointF c, QColor fill)
{
    Fill(p, fill);
    const QPointF points[3] = {a, b, c};
    p.drawPolygon(points, 3);
}

// Only the forward shape is described; backward is its mirror image. The step bar and the second
// triangle of twice occupy the same space on the right, so callers ask for one or the other.
void Play(QPainter& p, bool forward, bool step, bool twice)
{
    p.save();
    if (!forward) {
        // Together these map x to 16 - x, a mirror about the middle of the canvas: a tip at 10.5
        // moves to 5.5. The order matters, since scaling first would send the picture off the left
        // edge.
        p.translate(16, 0);
        p.scale(-1, 1);
    }
    const QColor fill = kGreen;
    if (twice) {
        Triangle(p, QPointF(1.5, 3), QPointF(8, 8), QPointF(1.5, 13), fill);
        Triangle(p, QPointF(8, 3), QPointF(14.5, 8), QPointF(8, 13), fill);
    } else {
        Triangle(p, QPointF(3, 3), QPointF(10.5, 8), QPointF(3, 13), fill);
    }
    if (step) {
        Fill(p, fill);
        // Starts 1 unit beyond the triangle's tip at 10.5, leaving a gap between tip and bar.
        p.drawRect(QRectF(11.5, 3, 2.5, 10));
    }
    p.restore();
}

void Globe(QPainter& p, QPointF c, qreal r)
{
    Fill(p, QColor(90, 160, 230));
    p.drawEllipse(c, r, r);
    p.setPen(QPen(QColor(30, 80, 150), 0.8));
    p.setBrush(Qt::NoBrush);
    // A narrow ellipse of full height reads as a pair of meridians; the two straight lines add the
    // equator and the middle meridian.
    p.drawEllipse(c, r * 0.45, r);
    p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
}

// The point at lies between head and shoulders. Offsets grow with scale but the outline stays 1
// unit wide. At scale 1 the figure reaches from 5.7 above the point to 4.5 below it.
void Person(QPainter& p, QPointF at, qreal scale, QColor fill)
{
    Fill(p, fill);
    p.drawEllipse(at + QPointF(0, -3.5 * scale), 2.2 * scale, 2.2 * scale);
    QPainterPath body(at + QPointF(-4 * scale, 4.5 * scale));
    // Both control points sit at -1, yet the curve peaks only at about 0.4 below the reference
    // point. The head ends 1.3 above it, which leaves a neck-sized gap.
    body.cubicTo(at + QPointF(-4 * scale, -1 * scale), at + QPointF(4 * scale, -1 * scale),
                 at + QPointF(4 * scale, 4.5 * scale));
    body.closeSubpath();
    p.drawPath(body);
}

// Both states share one box, so the checked and unchecked pictures line up exactly.
void Check(QPainter& p, bool on)
{
    Fill(p, kPaper);
    p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
    if (on) {
        Stroke(p, kGreen, 2);
        const QPointF tick[3] = {QPointF(4.5, 8), QPointF(7, 10.5), QPointF(11.5, 5)};
        p.drawPolyline(tick, 3);
    }
}

// The well of the tree's "Wells" folder, as a marker on a map symbol.
void WellMark(QPainter& p, QPointF at)
{
    Fill(p, kBrown);
    // The block covers the lowest 3 units of the mark; the pipe is drawn after it and so passes in
    // front. The whole mark is 6 wide and 9 high, centred on the given point.
    p.drawRect(QRectF(at.x() - 3, at.y() + 1.5, 6, 3));
    p.setBrush(kBlue);
    p.drawRect(QRectF(at.x() - 1, at.y() - 4.5, 2, 9));
}

// The point from only gives the direction; its distance from tip does not matter. The size is the
// length of the two sides that meet at the tip, so the head is about 0.88 of size deep.
void Arrowhead(QPainter& p, QPointF from, QPointF tip, qreal size, QColor fill)
{
    // Runs backwards from the tip, so the wings open towards the shaft.
    const QLineF line(tip, from);
    const qreal angle = qDegreesToRadians(line.angle());
    auto wing = [&](qreal turn) {
        // QLineF measures angles counter-clockwise while y grows downwards, hence the minus before
        // the sine. The turn of 0.5 radians is about 29 degrees to either side. With size 6 and a
        // tip at (14.5, 8) coming from the left, the wings land near (9.2, 5.1) and (9.2, 10.9).
        return tip + QPointF(std::cos(angle + turn) * size, -std::sin(angle + turn) * size);
    };
    Triangle(p, tip, wing(0.5), wing(-0.5), fill);
}

// The map's cursors: black outline on white, so that they read on any map.
// Drawn in 16 units on 32 pixels; the hot spot's pixel is twice the units.
void CursorPen(QPainter& p, qreal width = 0.9)
{
    p.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
}

// An arrow from the middle of the picture to tip (in pixels of 32).
Draw CursorArrow(QPointF tipPixel)
{
    // Captures by value, because the routine runs later in Save, when the parameter no longer
    // exists.
    return [=](QPainter& p) {
        // Halving turns pixels into units, and a quarter unit is half a pixel, so the tip falls on
        // the middle of the hot spot's pixel. Pixel (15, 27) becomes (7.75, 13.75).
        const QPointF tip = tipPixel / 2.0 + QPointF(0.25, 0.25);
        const QPointF centre(8, 8);
        const QLineF line(centre, tip);
        const qreal angle = line.angle();
        p.save();
        p.translate(tip);
        // QLineF angles run counter-clockwise and QPainter rotates clockwise, so the sign is
        // turned. For pixel (15, 27) the angle is about 267.5, which leaves the arrow pointing
        // down with a slight lean.
        p.rotate(-angle);
        // Pointing along +x, tip at the origin.
        const qreal length = line.length() + 4.5;
        // The head is 4.5 long and 8 wide, the shaft 3 wide. As length is the distance to the
        // centre plus 4.5, the tail ends 4.5 units beyond the middle of the canvas: about 10.3
        // units in all for the south arrow.
        QPainterPath arrow(QPointF(0, 0));
        arrow.lineTo(QPointF(-4.5, -4));
        arrow.lineTo(QPointF(-4.5, -1.5));
        arrow.lineTo(QPointF(-length, -1.5));
        arrow.lineTo(QPointF(-length, 1.5));
        arrow.lineTo(QPointF(-4.5, 1.5));
        arrow.lineTo(QPointF(-4.5, 4));
        arrow.closeSubpath();
        CursorPen(p);
        p.drawPath(arrow);
        p.restore();
    };
}

// Three shapes from two flags: pointing takes precedence and ignores open, otherwise open chooses
// between spread and curled fingers.
void Hand(QPainter& p, bool open, bool pointing)
{
    CursorPen(p);
    if (pointing) {
        // Index finger up, its tip at (2.5, 0.5).
        QPainterPath hand(QPointF(1.5, 2));
        hand.cubicTo(QPointF(1.5, 0.2), QPointF(3.5, 0.2), QPointF(3.5, 2));
        hand.lineTo(QPointF(3.5, 6.5));
        // The next three curves are the folded fingers, each starting where the last one ended and
        // stepping lower towards the right.
        hand.cubicTo(QPointF(4, 5.3), QPointF(5.8, 5.3), QPointF(5.8, 6.8));
        hand.cubicTo(QPointF(6.3, 5.8), QPointF(8, 5.8), QPointF(8, 7.2));
        hand.cubicTo(QPointF(8.5, 6.4), QPointF(10.3, 6.4), QPointF(10.3, 7.8));
        hand.lineTo(QPointF(10.3, 11));
        hand.cubicTo(QPointF(10.3, 13.5), QPointF(9, 15), QPointF(6.5, 15));
        hand.lineTo(QPointF(4.5, 15));
        hand.cubicTo(QPointF(3, 15), QPointF(2, 13.5), QPointF(0.8, 11.5));
        hand.lineTo(QPointF(-0.3, 9.5));
        hand.cubicTo(QPointF(-0.8, 8.4), QPointF(0.8, 7.8), QPointF(1.5, 9));
        hand.closeSubpath();
        // The thumb side of the outline goes below x = 0, so the hand is moved right to stay on
        // the canvas. The shift is not undone, so anything a caller drew afterwards would be moved
        // too.
        p.translate(2, 0);
        p.drawPath(hand);
        return;
    }
    // A palm seen from above, fingers spread (open) or curled (closed),
    // centred on the picture.
    p.drawRoundedRect(QRectF(4, 6.5, 8, 7), 3, 3);
    // Fingers grow upwards from a fixed base. Their tops are at 7.2 - reach, that is 2.2 open and
    // 5.2 curled, while their lower ends stay at 8.7, inside the palm.
    const qreal reach = open ? 5 : 2;
    for (int i = 0; i < 4; ++i) {
        // Finger centres fall at 4.6, 6.7, 8.8 and 10.9. With a width of 1.9 and a step of 2.1,
        // 0.2 units remain between neighbours.
        const qreal x = 4.6 + i * 2.1;
        p.drawRoundedRect(QRectF(x - 0.9, 7.2 - reach, 1.9, reach + 1.5), 0.9, 0.9);
    }
    p.save();
    p.translate(4.2, 10);
    p.rotate(open ? -50 : -20);
    // The thumb turns about (4.2, 10) on the palm's left edge. In both states it ends 0.5 units
    // past that pivot, so its root lies inside the palm.
    p.drawRoundedRect(QRectF(-(open ? 4 : 2.5), -0.95, open ? 4.5 : 3, 1.9), 0.9, 0.9);
    p.restore();
    // Cover the finger joints.
    p.setPen(Qt::NoPen);
    // Uses the white brush left by CursorPen. The palm's outline is centred on x = 4 and 0.9 wide,
    // so its inner edge is at 4.45, where this patch begins: it wipes the lines inside the palm
    // and leaves the outline. It therefore has to come last.
    p.drawRoundedRect(QRectF(4.45, 6.95, 7.1, 6.1), 2.6, 2.6);
}
} // namespace

// Returns 0 when the whole list was written, 1 at the first picture that could not be saved and 2
// for a wrong call.
int main(int argc, char** argv)
{
    // Comes before the check of argc because it takes Qt's own options, such as -platform, out of
    // the arguments.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources/images folder>\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // Nothing is painted while this list is built; the loop below runs the routines. The pixel
    // size comes from the second field and not from the name, so camera128.png is 32 pixels wide.
    const QList<Picture> pictures = {
        // The File menu and its tool bar.
        {"filenew.png", 32, [](QPainter& p) {
             Page(p);
             // A badge laid over the sheet's lower right corner.
             Fill(p, QColor(250, 200, 40));
             p.drawEllipse(QPointF(12, 12.5), 2.6, 2.6);
         }},
        {"fileopen.png", 32, [](QPainter& p) {
             Fill(p, QColor(220, 170, 60));
             p.drawRect(QRectF(1.5, 3.5, 12, 10));
             // Only the brush changes, so the lighter front keeps the outline of the folder behind
             // it.
             p.setBrush(QColor(245, 205, 100));
             const QPointF lid[4] = {QPointF(3.5, 7), QPointF(15, 7), QPointF(13.5, 13.5), QPointF(1.5, 13.5)};
             p.drawPolygon(lid, 4);
         }},
        {"filesave.png", 32, [](QPainter& p) { Floppy(p); }},
        {"filesaveas.png", 32, [](QPainter& p) {
             // The disk is 11 instead of 13 units wide to make room for the pencil, whose far end
             // comes near (14.9, 8.1).
             Floppy(p, QRectF(1.5, 1.5, 11, 11));
             Pencil(p, QPointF(8.5, 14.5), 9);
         }},
        {"camera128.png", 32, [](QPainter& p) {
             Fill(p, QColor(90, 90, 100));
             p.drawRoundedRect(QRectF(1.5, 4.5, 13, 9), 1.5, 1.5);
             p.drawRect(QRectF(5, 2.5, 5, 2));
             p.setBrush(QColor(120, 180, 240));
             p.drawEllipse(QPointF(8, 9), 3, 3);
         }},
        {"print.png", 32, [](QPainter& p) {
             // Order makes the paper pass through the machine: the upper sheet ends at 7.5 and is
             // covered by the body from 6.5 on, while the lower sheet is drawn over the body.
             Page(p, QRectF(4.5, 1.5, 7, 6));
             Fill(p, QColor(120, 120, 130));
             p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
             Page(p, QRectF(4.5, 10.5, 7, 4.5));
             // A 1-unit outline would swamp a lamp with a radius of only 0.8.
             p.setPen(Qt::NoPen);
             p.setBrush(kGreen);
             p.drawEllipse(QPointF(12.5, 8.5), 0.8, 0.8);
         }},
        {"project.png", 32, [](QPainter& p) {
             Fill(p, QColor(220, 170, 60));
             p.drawRect(QRectF(1.5, 3.5, 13, 10));
             p.drawRect(QRectF(1.5, 2, 5, 1.5));
             Stroke(p, kBlue, 1.6);
             p.drawLine(QPointF(5, 8.5), QPointF(11, 8.5));
             Arrowhead(p, QPointF(5, 8.5), QPointF(12.5, 8.5), 3, kBlue);
         }},
        {"users.png", 32, [](QPainter& p) {
             // The smaller figure goes first so that the larger one stands in front of it.
             Person(p, QPointF(10.5, 8), 0.85, QColor(120, 170, 230));
             Person(p, QPointF(6, 9.5), 1.0, QColor(60, 120, 210));
         }},
        {"library.png", 32, [](QPainter& p) {
             const QColor spines[4] = {kRed, kBlue, kGreen, QColor(240, 180, 0)};
             // Only the first three colours are used here, for upright books 0.5 units apart; the
             // fourth belongs to the leaning book below.
             for (int i = 0; i < 3; ++i) {
                 Fill(p, spines[i]);
                 p.drawRect(QRectF(1.5 + i * 3.5, 2.5, 3, 12));
             }
             p.save();
             p.translate(12, 2.5);
             // Turns clockwise about the book's top left corner, so its foot swings left to about
             // (9.5, 14.2) and overlaps the third book. That is why it is drawn last.
             p.rotate(12);
             Fill(p, spines[3]);
             p.drawRect(QRectF(0, 0, 3, 12));
             p.restore();
         }},
        {"lock.png", 32, [](QPainter& p) {
             Stroke(p, QColor(110, 110, 110), 2);
             // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock, so
             // this is the upper half of the ellipse. It ends at y = 6, where the two straight
             // legs take over down to the body.
             p.drawArc(QRectF(4.5, 1.5, 7, 9), 0, 180 * 16);
             p.drawLine(QPointF(4.5, 6), QPointF(4.5, 7.5));
             p.drawLine(QPointF(11.5, 6), QPointF(11.5, 7.5));
             Fill(p, QColor(240, 190, 40));
             p.drawRoundedRect(QRectF(2.5, 7.5, 11, 7), 1.5, 1.5);
             p.setBrush(kInk);
             p.drawEllipse(QPointF(8, 10.5), 1, 1);
         }},
        {"preferences.png", 32, [](QPainter& p) {
             Fill(p, QColor(140, 140, 150));
             for (int i = 0; i < 8; ++i) {
                 // Without save and restore on each pass the rotations would add up, and the teeth
                 // would no longer be 45 degrees apart.
                 p.save();
                 p.translate(8, 8);
                 p.rotate(i * 45);
                 p.drawRect(QRectF(-1.3, -7, 2.6, 3));
                 p.restore();
             }
             // Teeth reach from 4 to 7 units from the centre; this disc of radius 4.8 hides their
             // inner ends and must follow them.
             p.drawEllipse(QPointF(8, 8), 4.8, 4.8);
             p.setBrush(kPaper);
             p.drawEllipse(QPointF(8, 8), 1.8, 1.8);
         }},
        // The map tools.
        {"handtool.png", 32, [](QPainter& p) { Hand(p, true, false); }},
        {"zoomtool.png", 32, [](QPainter& p) {
             Lens(p, QPointF(6.5, 6.5), 5);
             Stroke(p, kInk, 1.4);
             p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
             p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
         }},
        {"selectionTool.png", 32, [](QPainter& p) {
             p.setPen(QPen(kBlue, 1, Qt::DashLine));
             // An alpha of 50 out of 255 tints the area by about a fifth and lets the tool bar
             // show through.
             p.setBrush(QColor(40, 110, 220, 50));
             p.drawRect(QRectF(1.5, 1.5, 10, 8));
             CursorPen(p, 0.8);
             const QPointF arrow[7] = {QPointF(7, 6),    QPointF(7, 15),     QPointF(9.2, 12.8), QPointF(10.8, 15.5),
                                       QPointF(12, 15), QPointF(10.6, 12.2), QPointF(13.5, 12.2)};
             p.drawPolygon(arrow, 7);
         }},
        {"selection_disabled.png", 32, [](QPainter& p) {
             // The same rectangle and the same seven points as selectionTool.png, in greys. Change
             // the shapes in both places to keep the pair aligned.
             p.setPen(QPen(QColor(170, 170, 170), 1, Qt::DashLine));
             p.setBrush(QColor(200, 200, 200, 60));
             p.drawRect(QRectF(1.5, 1.5, 10, 8));
             p.setPen(QPen(QColor(150, 150, 150), 0.8));
             p.setBrush(QColor(235, 235, 235));
             const QPointF arrow[7] = {QPointF(7, 6),    QPointF(7, 15),     QPointF(9.2, 12.8), QPointF(10.8, 15.5),
                                       QPointF(12, 15), QPointF(10.6, 12.2), QPointF(13.5, 12.2)};
             p.drawPolygon(arrow, 7);
         }},
        {"zoomextent.png", 32, [](QPainter& p) {
             Fill(p, QColor(200, 225, 190));
             p.drawRect(QRectF(3.5, 3.5, 9, 9));
             Stroke(p, kBlue, 1.4);
             for (const QPointF& corner : {QPointF(1, 1), QPointF(15, 1), QPointF(15, 15), QPointF(1, 15)}) {
                 // Picks the sign that leads towards the middle. Corner (15, 1) gives (-3.5, 3.5),
                 // so its lines end at (11.5, 1) and (15, 4.5).
                 const QPointF inward((corner.x() < 8 ? 3.5 : -3.5), (corner.y() < 8 ? 3.5 : -3.5));
                 p.drawLine(corner, corner + QPointF(inward.x(), 0));
                 p.drawLine(corner, corner + QPointF(0, inward.y()));
             }
         }},
        {"usa.png", 32, [](QPainter& p) {
             Fill(p, QColor(120, 190, 110));
             const QPointF shape[12] = {QPointF(1, 4),    QPointF(6, 4.5),  QPointF(11, 4.5), QPointF(13, 3),
                                        QPointF(15, 3.5), QPointF(14, 7),   QPointF(12.5, 9), QPointF(12.5, 13),
                                        QPointF(11, 10),  QPointF(7.5, 11), QPointF(5, 13),   QPointF(2, 9.5)};
             p.drawPolygon(shape, 12);
         }},
        {"world.png", 32, [](QPainter& p) { Globe(p, QPointF(8, 8), 6.5); }},
        {"searchwells.png", 32, [](QPainter& p) {
             // The well comes first, since the opaque lens is meant to cover its lower right part.
             WellMark(p, QPointF(5, 5.5));
             Lens(p, QPointF(9, 9), 3.6);
         }},
        {"searchstations.png", 32, [](QPainter& p) {
             Stroke(p, kBlue, 1.4);
             for (qreal y : {3.0, 6.5}) {
                 QPainterPath wave(QPointF(1, y));
                 // Control points 2 above and 2 below the line bend each piece into an S; two
                 // pieces joined at x = 6.5 make one wave.
                 wave.cubicTo(QPointF(3, y - 2), QPointF(4.5, y + 2), QPointF(6.5, y));
                 wave.cubicTo(QPointF(8, y - 2), QPointF(9.5, y + 2), QPointF(11, y));
                 p.drawPath(wave);
             }
             Lens(p, QPointF(9, 9), 3.6);
         }},
        {"locator.png", 32, [](QPainter& p) {
             Fill(p, kRed);
             QPainterPath pin(QPointF(8, 15));
             // The two curves mirror each other about x = 8 and the second returns to the start,
             // so the path needs no closing call.
             pin.cubicTo(QPointF(2.5, 8), QPointF(2.5, 1.5), QPointF(8, 1.5));
             pin.cubicTo(QPointF(13.5, 1.5), QPointF(13.5, 8), QPointF(8, 15));
             p.drawPath(pin);
             p.setBrush(Qt::white);
             p.drawEllipse(QPointF(8, 6), 2.2, 2.2);
         }},
        {"ruler.png", 32, [](QPainter& p) {
             p.save();
             // With the origin at the middle of the ruler, the marks can be laid out evenly from
             // -6 to 6 before the whole is tilted.
             p.translate(8, 8);
             p.rotate(-45);
             Fill(p, QColor(240, 200, 80));
             p.drawRect(QRectF(-7.5, -2.5, 15, 5));
             p.setPen(QPen(QColor(90, 60, 10), 0.7));
             for (int i = 0; i < 7; ++i) {
                 const qreal x = -6 + i * 2;
                 // Even marks are 2.3 long and odd ones 1.3, so long and short alternate, with a
                 // long one at both ends.
                 p.drawLine(QPointF(x, -2.5), QPointF(x, i % 2 ? -1.2 : -0.2));
             }
             p.restore();
         }},
        // The time bar's playing buttons.
        {"backward.png", 32, [](QPainter& p) { Play(p, false, false, true); }},
        {"stepbackward.png", 32, [](QPainter& p) { Play(p, false, true, false); }},
        {"stopplaying.png", 32, [](QPainter& p) {
             Fill(p, kRed);
             p.drawRoundedRect(QRectF(3.5, 3.5, 9, 9), 1, 1);
         }},
        {"stepforward.png", 32, [](QPainter& p) { Play(p, true, true, false); }},
        {"forward.png", 32, [](QPainter& p) { Play(p, true, false, true); }},
        // Back and next buttons of the step-by-step dialogs.
        {"arrowleft.png", 32, [](QPainter& p) {
             Stroke(p, kBlue, 2.4);
             // The shaft stops well short of the tip: the head reaches from 1.5 to about 6.8 and
             // covers the shaft's rounded end, which would otherwise blunt the point.
             p.drawLine(QPointF(14, 8), QPointF(6, 8));
             Arrowhead(p, QPointF(14, 8), QPointF(1.5, 8), 6, kBlue);
         }},
        {"arrowright.png", 32, [](QPainter& p) {
             Stroke(p, kBlue, 2.4);
             p.drawLine(QPointF(2, 8), QPointF(10, 8));
             Arrowhead(p, QPointF(2, 8), QPointF(14.5, 8), 6, kBlue);
         }},
        // Menu entries of the well collections and the import dialog.
        {"chart.png", 16, [](QPainter& p) {
             Fill(p, kPaper);
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
             Stroke(p, kRed, 1.4);
             const QPointF line[5] = {QPointF(3, 12), QPointF(6, 8), QPointF(8.5, 10), QPointF(11, 5), QPointF(13, 6)};
             p.drawPolyline(line, 5);
         }},
        {"check.png", 16, [](QPainter& p) { Check(p, true); }},
        // The multi-chart windows: chart menu entries and the site table's
        // "On" column heading.
        {"ZoomoutCharts.png", 16, [](QPainter& p) {
             Fill(p, kPaper);
             // Two frames 5.5 high with a gap of 2; the lines at 4.25 and 11.75 run through their
             // middles.
             p.drawRect(QRectF(1.5, 1.5, 13, 5.5));
             p.drawRect(QRectF(1.5, 9, 13, 5.5));
             Stroke(p, kInk, 1.2);
             p.drawLine(QPointF(4, 4.25), QPointF(12, 4.25));
             p.drawLine(QPointF(4, 11.75), QPointF(12, 11.75));
         }},
        {"legend.png", 16, [](QPainter& p) {
             Fill(p, kPaper);
             p.drawRect(QRectF(1.5, 2.5, 13, 11));
             const QColor keys[3] = {kRed, kBlue, kGreen};
             for (int i = 0; i < 3; ++i) {
                 Stroke(p, keys[i], 1.6);
                 // Rows fall at y = 5, 8 and 11, centred in the frame, which spans 2.5 to 13.5.
                 p.drawLine(QPointF(3.5, 5 + i * 3), QPointF(6.5, 5 + i * 3));
                 Stroke(p, kInk, 1);
                 p.drawLine(QPointF(8, 5 + i * 3), QPointF(12.5, 5 + i * 3));
             }
         }},
        {"addAbove.png", 16, [](QPainter& p) {
             Fill(p, kPaper);
             p.drawRect(QRectF(1.5, 8.5, 13, 6));
             Stroke(p, kGreen, 2);
             p.drawLine(QPointF(8, 1), QPointF(8, 7));
             p.drawLine(QPointF(5, 4), QPointF(11, 4));
         }},
        {"addBelow.png", 16, [](QPainter& p) {
             // The mirror image of addAbove.png about y = 8: the box moves from 8.5 to 1.5 and the
             // plus from y = 4 to y = 12. Keep the two in step.
             Fill(p, kPaper);
             p.drawRect(QRectF(1.5, 1.5, 13, 6));
             Stroke(p, kGreen, 2);
             p.drawLine(QPointF(8, 9), QPointF(8, 15));
             p.drawLine(QPointF(5, 12), QPointF(11, 12));
         }},
        {"onoff.png", 16, [](QPainter& p) {
             Stroke(p, kGreen, 1.8);
             // Starts at 120 degrees and turns 300 counter-clockwise, ending at 60. The 60 degrees
             // left open are at the top, where the upright line passes through.
             p.drawArc(QRectF(3, 3.5, 10, 10), 120 * 16, 300 * 16);
             p.drawLine(QPointF(8, 2), QPointF(8, 8));
         }},
        {"uncheck.png", 16, [](QPainter& p) { Check(p, false); }},
        {"db.png", 16, [](QPainter& p) {
             Fill(p, QColor(150, 180, 210));
             p.drawRect(QRectF(2.5, 3.5, 11, 9));
             // The cylinder is built in layers: body, rounded bottom, a patch without outline that
             // wipes the seam between them, the sides, and last the lid over the top edge.
             p.drawEllipse(QRectF(2.5, 10.5, 11, 4));
             p.setPen(Qt::NoPen);
             p.drawRect(QRectF(3, 4, 10, 8.5));
             // The patch switched the pen off, so the outline colour that Fill had derived is
             // worked out again here.
             p.setPen(QPen(QColor(150, 180, 210).darker(160), 1));
             p.drawLine(QPointF(2.5, 3.5), QPointF(2.5, 12.5));
             p.drawLine(QPointF(13.5, 3.5), QPointF(13.5, 12.5));
             p.setBrush(QColor(200, 220, 240));
             p.drawEllipse(QRectF(2.5, 1.5, 11, 4));
         }},
        {"delete_selection.png", 16, [](QPainter& p) {
             p.setPen(QPen(kBlue, 1, Qt::DashLine));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(1.5, 1.5, 10, 10));
             Stroke(p, kRed, 2.2);
             p.drawLine(QPointF(8, 8), QPointF(14, 14));
             p.drawLine(QPointF(14, 8), QPointF(8, 14));
         }},
        {"document.png", 16, [](QPainter& p) {
             Page(p);
             p.setPen(QPen(QColor(130, 130, 130), 0.8));
             for (qreal y : {6.5, 8.5, 10.5, 12.5})
                 p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
         }},
        {"edit.png", 16, [](QPainter& p) { Pencil(p, QPointF(1.5, 14.5), 14); }},
        {"import.png", 16, [](QPainter& p) {
             // The sheet sits further right than the default one, leaving room for an arrow that
             // starts outside it and ends inside.
             Page(p, QRectF(5.5, 1.5, 9, 13));
             Stroke(p, kGreen, 1.8);
             p.drawLine(QPointF(1, 8), QPointF(8, 8));
             Arrowhead(p, QPointF(1, 8), QPointF(10, 8), 3.5, kGreen);
         }},
        {"photo.png", 16, [](QPainter& p) {
             Fill(p, QColor(180, 215, 245));
             p.drawRect(QRectF(1.5, 2.5, 13, 11));
             Fill(p, QColor(90, 160, 80));
             const QPointF hills[4] = {QPointF(2, 13), QPointF(6, 7), QPointF(10, 13), QPointF(2, 13)};
             p.drawPolygon(hills, 4);
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(250, 200, 40));
             p.drawEllipse(QPointF(11, 6), 1.8, 1.8);
         }},
        {"radius.png", 16, [](QPainter& p) {
             p.setPen(QPen(kBlue, 1.2, Qt::DashLine));
             p.setBrush(QColor(40, 110, 220, 40));
             p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
             Stroke(p, kRed, 1.2);
             // Runs from the centre to the rim: 8 plus the radius of 6.5 is 14.5.
             p.drawLine(QPointF(8, 8), QPointF(14.5, 8));
             p.setPen(Qt::NoPen);
             p.setBrush(kRed);
             p.drawEllipse(QPointF(8, 8), 1.6, 1.6);
         }},
        {"select.png", 16, [](QPainter& p) {
             Fill(p, QColor(250, 220, 60));
             p.drawEllipse(QPointF(8, 8), 6, 6);
             p.setBrush(kRed);
             p.drawEllipse(QPointF(8, 8), 2.4, 2.4);
         }},
        {"unselect.png", 16, [](QPainter& p) {
             p.setPen(QPen(QColor(130, 130, 130), 1.2, Qt::DashLine));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(8, 8), 6, 6);
             p.setPen(QPen(QColor(130, 130, 130), 1));
             // The same circles as in select.png, radii 6 and 2.4, so the two pictures match in
             // place and size.
             p.setBrush(QColor(220, 220, 220));
             p.drawEllipse(QPointF(8, 8), 2.4, 2.4);
         }},
        {"table.png", 16, [](QPainter& p) {
             Fill(p, kPaper);
             p.drawRect(QRectF(1.5, 2.5, 13, 11));
             p.setBrush(QColor(150, 180, 210));
             p.drawRect(QRectF(1.5, 2.5, 13, 3));
             p.setPen(QPen(QColor(130, 130, 130), 0.8));
             p.drawLine(QPointF(1.5, 9.5), QPointF(14.5, 9.5));
             // The column lines begin at 5.5, the lower edge of the heading band, so the heading
             // stays undivided.
             p.drawLine(QPointF(6, 5.5), QPointF(6, 13.5));
             p.drawLine(QPointF(10.5, 5.5), QPointF(10.5, 13.5));
         }},
        // The surface-water station menus: a stream with its flow arrow, and
        // a pipe letting water out.
        {"flow.png", 16, [](QPainter& p) {
             Stroke(p, QColor(60, 130, 220), 2.2);
             QPainterPath stream(QPointF(1.5, 10));
             stream.cubicTo(QPointF(4.5, 6), QPointF(7.5, 14), QPointF(11, 9.5));
             p.drawPath(stream);
             // Drawn after the stream so that it covers the stream's end at (11, 9.5).
             Triangle(p, QPointF(10, 6.5), QPointF(14.5, 8.5), QPointF(11.5, 12.5), QColor(30, 80, 180));
         }},
        {"discharge.png", 16, [](QPainter& p) {
             Fill(p, QColor(150, 150, 150));
             p.drawRect(QRectF(1.5, 3.5, 8, 4));
             Fill(p, QColor(60, 130, 220));
             // The water leaves at x = 9.5, the pipe's mouth, between y = 4 and y = 7, just inside
             // the pipe's walls.
             QPainterPath fall(QPointF(9.5, 4));
             fall.cubicTo(QPointF(13, 4), QPointF(14, 8), QPointF(14, 14.5));
             fall.lineTo(QPointF(10.5, 14.5));
             fall.cubicTo(QPointF(10.5, 10), QPointF(10, 8), QPointF(9.5, 7));
             fall.closeSubpath();
             p.drawPath(fall);
         }},
        {"waterlevel.png", 16, [](QPainter& p) {
             Fill(p, kBrown);
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
             Fill(p, QColor(70, 140, 230));
             p.drawRect(QRectF(5.5, 1.5, 5, 13));
             p.setBrush(QColor(30, 80, 180));
             // The darker water starts at 7.5, the height the small triangle beside the well
             // points to. Moving the level means changing both.
             p.drawRect(QRectF(5.5, 7.5, 5, 7));
             Triangle(p, QPointF(11.5, 5.5), QPointF(15, 5.5), QPointF(13.25, 7.5), kInk);
         }},
        {"waterquality.png", 16, [](QPainter& p) {
             Fill(p, QColor(235, 240, 250));
             QPainterPath flask(QPointF(6, 1.5));
             flask.lineTo(QPointF(10, 1.5));
             flask.lineTo(QPointF(10, 6));
             flask.lineTo(QPointF(14, 14.5));
             flask.lineTo(QPointF(2, 14.5));
             flask.lineTo(QPointF(6, 6));
             flask.closeSubpath();
             p.drawPath(flask);
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(60, 150, 230));
             // Follows the slope of the glass but stays just inside it: at y = 10 the right wall
             // is at about 11.9 and the liquid ends at 11.7. A change to the flask needs these
             // points changed too.
             const QPointF liquid[4] = {QPointF(4.3, 10), QPointF(11.7, 10), QPointF(13.3, 14), QPointF(2.7, 14)};
             p.drawPolygon(liquid, 4);
         }},
        {"wellconstruction.png", 16, [](QPainter& p) {
             Fill(p, kBrown);
             p.drawRect(QRectF(1.5, 4.5, 13, 10));
             Fill(p, QColor(200, 200, 210));
             // Starts 3 units above the ground's top edge at 4.5, so the casing stands out of the
             // earth.
             p.drawRect(QRectF(5.5, 1.5, 5, 13));
             p.setPen(QPen(kInk, 0.8));
             for (qreal y : {10.0, 11.5, 13.0})
                 p.drawLine(QPointF(6, y), QPointF(10, y));
         }},
        {"xsection.png", 16, [](QPainter& p) {
             const QColor layers[3] = {QColor(230, 200, 140), QColor(170, 130, 80), QColor(120, 120, 120)};
             const qreal tops[4] = {3.5, 7, 10.5, 14.5};
             for (int i = 0; i < 3; ++i) {
                 Fill(p, layers[i]);
                 // Inner boundaries lie 1 unit lower on the left, while the outermost top and
                 // bottom stay level. The first band's lower edge, (1.5, 8) to (14.5, 7), is also
                 // the second band's upper edge, so no gap opens. Reading tops[i + 1] is why tops
                 // has one entry more than layers.
                 const QPointF band[4] = {QPointF(1.5, tops[i] + (i == 0 ? 0 : 1)), QPointF(14.5, tops[i]),
                                          QPointF(14.5, tops[i + 1]), QPointF(1.5, tops[i + 1] + (i == 2 ? 0 : 1))};
                 p.drawPolygon(band, 4);
             }
             Stroke(p, kBlue, 1.6);
             p.drawLine(QPointF(5, 1.5), QPointF(5, 14.5));
             p.drawLine(QPointF(11, 1.5), QPointF(11, 14.5));
         }},
        {"zoomto.png", 16, [](QPainter& p) {
             Lens(p, QPointF(6.5, 6.5), 4.8);
             Fill(p, kRed);
             p.drawEllipse(QPointF(6.5, 6.5), 1.6, 1.6);
         }},
        // The map's cursors; the tips are where the application state puts
        // the hot spots.
        {"hand.png", 32, [](QPainter& p) { Hand(p, false, true); }},
        {"grab_on_cursor.png", 32, [](QPainter& p) { Hand(p, false, false); }},
        {"grab_off_cursor.png", 32, [](QPainter& p) { Hand(p, true, false); }},
        {"southarrow.png", 32, CursorArrow(QPointF(15, 27))},
        {"northarrow.png", 32, CursorArrow(QPointF(15, 4))},
        {"eastarrow.png", 32, CursorArrow(QPointF(27, 15))},
        {"westarrow.png", 32, CursorArrow(QPointF(4, 15))},
        {"southeastarrow.png", 32, CursorArrow(QPointF(25, 26))},
        {"southwestarrow.png", 32, CursorArrow(QPointF(6, 26))},
        {"northeastarrow.png", 32, CursorArrow(QPointF(25, 5))},
        {"northwestarrow.png", 32, CursorArrow(QPointF(6, 5))},
        {"zoom.png", 32, [](QPainter& p) {
             // Hot spot (4, 4): the lens's upper left rim.
             CursorPen(p, 1.0);
             p.drawEllipse(QPointF(5.6, 5.6), 4, 4);
             p.setPen(QPen(Qt::black, 2.4, Qt::SolidLine, Qt::RoundCap));
             // Begins just outside the circle, whose lower right rim lies near (8.4, 8.4).
             p.drawLine(QPointF(8.6, 8.6), QPointF(13.5, 13.5));
             p.setPen(QPen(Qt::black, 0.9));
             p.drawLine(QPointF(3.6, 5.6), QPointF(7.6, 5.6));
             p.drawLine(QPointF(5.6, 3.6), QPointF(5.6, 7.6));
         }},
        {"selection.png", 32, [](QPainter& p) {
             // An arrow whose tip is the hot spot (4, 4), and a marquee.
             p.setPen(QPen(Qt::black, 0.7, Qt::DashLine));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(8.5, 9.5, 6.5, 5.5));
             CursorPen(p, 0.8);
             // The tip at 2.25 is pixel 4 halved plus a quarter unit, the same rule as in
             // CursorArrow. Moving it means moving the hot spot as well.
             const QPointF arrow[7] = {QPointF(2.25, 2.25), QPointF(2.25, 11), QPointF(4.4, 8.9),  QPointF(6, 12),
                                       QPointF(7.3, 11.4),  QPointF(5.8, 8.3), QPointF(8.8, 8.3)};
             p.drawPolygon(arrow, 7);
         }},
        {"target.png", 32, [](QPainter& p) {
             // Hot spot (15, 15): the centre of the cross.
             const QPointF c(7.75, 7.75);
             // White goes first and wider: 2.2 under 0.9 leaves a rim of 0.65 units on both sides
             // of the black line, so the cross shows on dark and light maps.
             for (const QColor& colour : {QColor(Qt::white), QColor(Qt::black)}) {
                 const qreal width = colour == Qt::white ? 2.2 : 0.9;
                 p.setPen(QPen(colour, width));
                 p.setBrush(Qt::NoBrush);
                 p.drawEllipse(c, 5, 5);
                 // The four arms stop 1.5 units short of the centre, so the spot being aimed at
                 // stays visible.
                 p.drawLine(c + QPointF(-7.5, 0), c + QPointF(-1.5, 0));
                 p.drawLine(c + QPointF(1.5, 0), c + QPointF(7.5, 0));
                 p.drawLine(c + QPointF(0, -7.5), c + QPointF(0, -1.5));
                 p.drawLine(c + QPointF(0, 1.5), c + QPointF(0, 7.5));
             }
         }},
    };
    // Stops at the first failure; pictures written before it stay on disk.
    for (const Picture& picture : pictures) {
        if (!Save(out, picture)) {
            std::fprintf(stderr, "cannot write %s\n", picture.name);
            return 1;
        }
    }
    return 0;
}
