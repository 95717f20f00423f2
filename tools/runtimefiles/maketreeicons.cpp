// Draws the small pictures of the object tree's folders, the panes' section
// markers, the table models' row marks and a few menu entries into
// resources/images, which the tree, map and layer libraries compile in. Run
// once when a picture changes:
//   cmake --build build --target qmx-make-tree-icons
//   build/bin/qmx-make-tree-icons resources/images
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {
using Draw = std::function<void(QPainter&)>;

// The name may hold a subfolder, as in "places/flag.png", so the target folder is made from the
// full path and not from the folder argument alone. A folder that cannot be made is not reported
// by itself: it shows as a failed save, which is the result the caller gets.
bool Save(const QString& folder, const QString& name, const Draw& draw)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so without this fill the parts that a drawing leaves
    // bare would be noise instead of clear ground.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    // The painter must let go of the image before it is written out, so that the drawing is
    // finished.
    p.end();
    const QString path = folder + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.save(path, "PNG");
}

// A coloured badge with up to two letters: the kinds that have no simpler
// picture.
Draw Badge(QColor fill, const QString& letters, QColor ink = Qt::white)
{
    // The colours and letters are captured by copy, because the drawing runs later, from Save,
    // when Badge has long returned and its parameters are gone.
    return [=](QPainter& p) {
        p.setPen(QPen(fill.darker(140), 1));
        p.setBrush(fill);
        // The half pixel offsets put the middle of the 1 pixel border at 0.5 and 15.5, so it
        // covers the outermost pixels exactly. On whole numbers the border would be smeared over
        // two pixels and half cut off at the edge.
        p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
        QFont f(QStringLiteral("DejaVu Sans"));
        // Sizes are in pixels, not points, so the screen's resolution cannot change the picture.
        // Two letters such as "GT" need the smaller size to fit between the borders.
        f.setPixelSize(letters.size() > 1 ? 7 : 10);
        f.setBold(true);
        p.setFont(f);
        p.setPen(ink);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, letters);
    };
}

// The order of painting matters: the shaft is drawn over the ground block and hides its middle.
// Both end at y 14.5, and the shaft starts at 1.5, 8 pixels above the ground's top at 9.5.
void Well(QPainter& p)
{
    p.setPen(QPen(QColor(90, 60, 30), 1));
    p.setBrush(QColor(170, 130, 80));
    p.drawRect(QRectF(2.5, 9.5, 11, 5));
    p.setBrush(QColor(40, 110, 220));
    p.drawRect(QRectF(6.5, 1.5, 3, 13));
}

// Each wave is two curves that meet at x 8. The last control point before the join, (6, y + 3),
// and the first one after it, (10, y - 3), lie on one line through the join, so the wave has no
// kink there. No brush is set, so the paths stay open lines and are not filled.
void Water(QPainter& p)
{
    p.setPen(QPen(QColor(20, 90, 200), 1.6));
    for (int y : {4, 8, 12}) {
        QPainterPath wave(QPointF(1, y));
        wave.cubicTo(QPointF(4, y - 3), QPointF(6, y + 3), QPointF(8, y));
        wave.cubicTo(QPointF(10, y - 3), QPointF(12, y + 3), QPointF(15, y));
        p.drawPath(wave);
    }
}

void Grid(QPainter& p)
{
    p.setPen(QPen(QColor(60, 60, 60), 1));
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // The cell's running number, 0 to 8, picks the hue in steps of 30 degrees, from 0 to
            // 240; the middle cell, r 1 and c 1, is number 4 and gets hue 120. Three cells of 4.5
            // from 1.5 on end at 15, which leaves room for the outline.
            p.setBrush(QColor::fromHsv((r * 3 + c) * 30, 160, 230));
            p.drawRect(QRectF(1.5 + c * 4.5, 1.5 + r * 4.5, 4.5, 4.5));
        }
    }
}

// Leaves its own pen and brush set in the painter, so a caller that draws on top, as the warning
// sign does, has to choose its pen again.
void Triangle(QPainter& p, QColor fill)
{
    p.setPen(QPen(fill.darker(150), 1));
    p.setBrush(fill);
    const QPointF points[3] = {QPointF(8, 1.5), QPointF(14.5, 14.5), QPointF(1.5, 14.5)};
    p.drawPolygon(points, 3);
}

void Marker(QPainter& p, QColor fill)
{
    p.setPen(QPen(fill.darker(160), 1));
    p.setBrush(fill);
    // The outline runs from the tip at the bottom up the left side to the top at (8, 1.5), then
    // back down the right side. The control points mirror each other about x 8, so a change to one
    // curve needs the same change in the other to keep the pin even.
    QPainterPath pin(QPointF(8, 15));
    pin.cubicTo(QPointF(2, 8), QPointF(2, 1.5), QPointF(8, 1.5));
    pin.cubicTo(QPointF(14, 1.5), QPointF(14, 8), QPointF(8, 15));
    p.drawPath(pin);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 6), 2, 2);
}

// The place markers offered besides the red pin: a flag, a star and a
// house, each with a dark outline so it stands out on an aerial photo.
void Flag(QPainter& p)
{
    p.setPen(QPen(QColor(60, 60, 60), 1.4));
    p.drawLine(QPointF(3.5, 1.5), QPointF(3.5, 15));
    p.setPen(QPen(QColor(20, 100, 40), 1));
    p.setBrush(QColor(40, 180, 70));
    // The cloth begins at x 4, inside the 1.4 pixel wide pole centred on 3.5, so no gap shows
    // between them.
    const QPointF cloth[4] = {QPointF(4, 2), QPointF(14.5, 4.5), QPointF(4, 8.5), QPointF(4, 2)};
    p.drawPolygon(cloth, 4);
}

void Star(QPainter& p)
{
    p.setPen(QPen(QColor(150, 100, 0), 1));
    p.setBrush(QColor(250, 200, 30));
    QPointF points[10];
    // Corners lie 36 degrees apart and alternate between the tips, at radius 7, and the notches,
    // at radius 3. Angles start at -90 degrees, which is up because y grows downwards: corner 0
    // falls on (8, 1.5), and corner 5, a notch, on (8, 11.5).
    for (int i = 0; i < 10; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double radius = i % 2 ? 3.0 : 7.0;
        points[i] = QPointF(8 + radius * std::cos(angle), 8.5 + radius * std::sin(angle));
    }
    p.drawPolygon(points, 10);
}

void House(QPainter& p)
{
    p.setPen(QPen(QColor(70, 40, 20), 1));
    p.setBrush(QColor(200, 80, 50));
    const QPointF roof[3] = {QPointF(8, 1.5), QPointF(15, 8), QPointF(1, 8)};
    p.drawPolygon(roof, 3);
    p.setBrush(QColor(240, 225, 190));
    // The wall's top edge lies on the roof's lower edge at y 8, and the door below ends at 14.5
    // like the wall, so the parts join without gaps. The door has to come after the wall or it
    // would be covered.
    p.drawRect(QRectF(3.5, 8, 9, 6.5));
    p.setBrush(QColor(110, 70, 40));
    p.drawRect(QRectF(7, 10.5, 2.5, 4));
}

void Indicator(QPainter& p, bool open, bool nothing)
{
    // Drawing nothing still yields a file: Save has already cleared the image, so the result is a
    // fully transparent picture of the same size as the two arrows.
    if (nothing)
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 80, 80));
    if (open) {
        const QPointF down[3] = {QPointF(4, 6), QPointF(12, 6), QPointF(8, 11)};
        p.drawPolygon(down, 3);
    } else {
        const QPointF right[3] = {QPointF(6, 4), QPointF(11, 8), QPointF(6, 12)};
        p.drawPolygon(right, 3);
    }
}
} // namespace

// The point symbols of shapefile layers and data maps: white shapes on a
// transparent ground, which the map colours by class, with a grey rim that
// keeps a light class visible on a light map. 32 by 32 pixels; each shape
// is a polygon of corners on a circle, turned as the name says, or the
// circle itself.
QPolygonF Regular(int corners, double radius, double turn, double inner = 0)
{
    QPolygonF shape;
    // With an inner radius the shape gets twice the corners, every second one on the inner circle.
    // Regular(5, 15, up, 6.5) gives 10 corners 36 degrees apart: the even ones are tips at 15, the
    // odd ones notches at 6.5. The first corner lies in the direction of the turn, measured from
    // the centre (16, 16).
    const int n = inner > 0 ? 2 * corners : corners;
    for (int i = 0; i < n; ++i) {
        const double angle = turn + 2 * M_PI * i / n;
        const double r = inner > 0 && i % 2 ? inner : radius;
        shape << QPointF(16 + r * std::cos(angle), 16 + r * std::sin(angle));
    }
    return shape;
}

QList<QPair<QString, QPolygonF>> PointSymbols()
{
    // Image coordinates grow downwards, so a negative quarter turn points up, a positive one down,
    // 0 to the right and a half turn to the left.
    const double up = -M_PI / 2;
    // The square is turned by 45 degrees to lie flat and has radius 19, since its corners then sit
    // 19 * 0.707, about 13.4, from the centre on both axes: its sides run from 2.6 to 29.4. The
    // circle is passed as an empty polygon, which SaveSymbol takes as the sign to draw an ellipse.
    return {{"Triangle_Solid.png", Regular(3, 15, up)},
            {"Triangle_Solid_Left.png", Regular(3, 15, M_PI)},
            {"Triangle_Solid_Down.png", Regular(3, 15, M_PI / 2)},
            {"Triangle_Solid_Right.png", Regular(3, 15, 0)},
            {"Diamond_Solid.png", Regular(4, 15, up)},
            {"Rectangle_Solid.png", Regular(4, 19, M_PI / 4)},
            {"Pentagon_Solid.png", Regular(5, 15, up)},
            {"Hexagon_Solid.png", Regular(6, 15, 0)},
            {"Circle_Solid.png", QPolygonF()},
            {"Star_Solid.png", Regular(5, 15, up, 6.5)}};
}

// Makes no folder, unlike Save, and so relies on the output folder being there already. Any name
// with a subfolder would need that folder made first.
bool SaveSymbol(const QString& folder, const QString& name, const QPolygonF& shape)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(110, 110, 110), 1.5));
    p.setBrush(Qt::white);
    // Polygons are clipped to the square from 1 to 31, which leaves room for the outer half of the
    // 1.5 pixel rim. The circle needs no clipping: 14.5 plus half the rim stays within 16.
    if (shape.isEmpty())
        p.drawEllipse(QPointF(16, 16), 14.5, 14.5);
    else
        p.drawPolygon(shape.intersected(QPolygonF(QRectF(1, 1, 30, 30))));
    p.end();
    return image.save(folder + QLatin1Char('/') + name, "PNG");
}

// Exits with 2 for a wrong call, 1 when a picture cannot be written and 0 when all are done.
int main(int argc, char** argv)
{
    // Qt needs the application object before fonts can be used, and Badge draws text. It also
    // takes Qt's own options, such as -platform, out of argc, so it has to come before the count
    // is checked.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources/images folder>\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // Pairs each file name, relative to the output folder, with the function that draws it on a 16
    // by 16 image. The drawings run in the loop further down, not while the list is built, so an
    // entry must not refer to local variables that end earlier.
    const QList<QPair<QString, Draw>> pictures = {
        {"view.png", [](QPainter& p) {
             p.setPen(QPen(QColor(40, 40, 40), 1.4));
             p.setBrush(QColor(255, 255, 255));
             p.drawEllipse(QRectF(1, 4, 14, 8));
             p.setBrush(QColor(30, 100, 200));
             p.drawEllipse(QPointF(8, 8), 2.5, 2.5);
         }},
        {"caption.png", Badge(QColor(250, 250, 250), "T", QColor(30, 30, 30))},
        {"roadsign16.png", Badge(QColor(30, 140, 60), "R")},
        {"myplaces.png", [](QPainter& p) { Marker(p, QColor(220, 50, 50)); }},
        {"places/blueplace.png", [](QPainter& p) { Marker(p, QColor(40, 100, 220)); }},
        {"places/flag.png", Flag},
        {"places/star.png", Star},
        {"places/house.png", House},
        {"quillmere.png", Badge(QColor(20, 90, 160), "Q")},
        {"satellite.png", Badge(QColor(60, 60, 90), "S")},
        {"shapefile.png", [](QPainter& p) {
             p.setPen(QPen(QColor(120, 70, 20), 1.2));
             p.setBrush(QColor(240, 200, 120));
             const QPointF shape[5] = {QPointF(2, 12), QPointF(4, 3), QPointF(11, 2), QPointF(14, 9), QPointF(8, 14)};
             p.drawPolygon(shape, 5);
         }},
        {"well.png", Well},
        {"sw.png", Water},
        {"weather16x16.png", [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(250, 200, 40));
             p.drawEllipse(QPointF(5.5, 5.5), 4, 4);
             // The cloud comes second so that it covers the lower right part of the sun.
             p.setBrush(QColor(200, 210, 225));
             p.drawEllipse(QRectF(4, 7, 11, 7));
         }},
        {"datamap.png", [](QPainter& p) {
             p.setPen(Qt::NoPen);
             const QColor colours[4] = {QColor(220, 40, 40), QColor(40, 160, 40), QColor(40, 80, 220),
                                        QColor(240, 180, 0)};
             // Colours and positions are paired by index, so both arrays must keep the same length
             // as the loop's count.
             const QPointF at[4] = {QPointF(4, 4), QPointF(11, 5), QPointF(5, 11), QPointF(12, 12)};
             for (int i = 0; i < 4; ++i) {
                 p.setBrush(colours[i]);
                 p.drawEllipse(at[i], 2.6, 2.6);
             }
         }},
        {"3x3_grid16.png", Grid},
        {"landsat16.png", Badge(QColor(70, 150, 70), "L")},
        {"piper.png", [](QPainter& p) { Triangle(p, QColor(120, 180, 240)); }},
        {"stiff16.png", [](QPainter& p) {
             p.setPen(QPen(QColor(140, 30, 30), 1));
             p.setBrush(QColor(240, 140, 120));
             const QPointF shape[6] = {QPointF(8, 1.5), QPointF(14, 4), QPointF(11, 14), QPointF(8, 14.5),
                                       QPointF(3, 12), QPointF(1.5, 4)};
             p.drawPolygon(shape, 6);
         }},
        {"geotracker.png", Badge(QColor(200, 120, 20), "GT")},
        {"GeoTracker/other.png", [](QPainter& p) { Marker(p, QColor(230, 140, 20)); }},
        {"GeoTracker/ust.png", Badge(QColor(150, 90, 30), "U")},
        {"drill.png", [](QPainter& p) { Triangle(p, QColor(110, 110, 110)); }},
        {"GeoTracker/DTSCCleanupSites.png", [](QPainter& p) { Marker(p, QColor(120, 60, 170)); }},
        {"usgs.png", Badge(QColor(0, 100, 60), "US")},
        {"NWQMC16.png", Badge(QColor(0, 120, 170), "WQ")},
        {"NWQMCSite.png", [](QPainter& p) { Marker(p, QColor(0, 140, 190)); }},
        {"IndicatorOpen.png", [](QPainter& p) { Indicator(p, true, false); }},
        {"IndicatorClose.png", [](QPainter& p) { Indicator(p, false, false); }},
        {"IndicatorNothing.png", [](QPainter& p) { Indicator(p, false, true); }},
        {"Image/new1.png", Badge(QColor(40, 160, 40), "+")},
        {"Image/pen.png", Badge(QColor(240, 190, 40), "E", QColor(40, 40, 40))},
        {"Image/delete.png", Badge(QColor(200, 40, 40), "x")},
        // Menu entries: fly to a place, delete a part, write a file out.
        {"goto.png", [](QPainter& p) {
             p.setPen(QPen(QColor(30, 90, 170), 1.6));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
             // Each of the four strokes crosses the ring, whose radius is 5.5, and stops at 4
             // pixels from the centre, which keeps clear ground around the red dot of radius 1.8.
             p.drawLine(QPointF(8, 0.5), QPointF(8, 4));
             p.drawLine(QPointF(8, 12), QPointF(8, 15.5));
             p.drawLine(QPointF(0.5, 8), QPointF(4, 8));
             p.drawLine(QPointF(12, 8), QPointF(15.5, 8));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(220, 40, 40));
             p.drawEllipse(QPointF(8, 8), 1.8, 1.8);
         }},
        {"delete.png", [](QPainter& p) {
             p.setPen(QPen(QColor(200, 30, 30), 2.6, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
             p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
         }},
        {"export.png", [](QPainter& p) {
             p.setPen(QPen(QColor(90, 90, 90), 1));
             p.setBrush(QColor(245, 245, 245));
             p.drawRect(QRectF(1.5, 4.5, 9, 10));
             p.setPen(QPen(QColor(30, 140, 60), 1.8, Qt::SolidLine, Qt::RoundCap));
             // The arrow's shaft starts inside the page and leaves it at the upper right. The two
             // short strokes that follow both start at the shaft's end, (14, 1.8), and form the
             // head.
             p.drawLine(QPointF(6, 9.5), QPointF(14, 1.8));
             p.drawLine(QPointF(14, 1.8), QPointF(9.5, 1.8));
             p.drawLine(QPointF(14, 1.8), QPointF(14, 6.3));
         }},
        {"Image/warning.png", [](QPainter& p) {
             Triangle(p, QColor(250, 200, 0));
             // Replaces the dark yellow pen that Triangle left behind. The same width serves the
             // dot below, since a point is drawn as large as its pen.
             p.setPen(QPen(Qt::black, 1.6));
             p.drawLine(QPointF(8, 6), QPointF(8, 10.5));
             p.drawPoint(QPointF(8, 12.8));
         }},
    };
    // The first failure ends the run. Pictures written before it stay in place, so the folder may
    // then hold a mix of new and old ones.
    for (const auto& picture : pictures) {
        if (!Save(out, picture.first, picture.second)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(picture.first));
            return 1;
        }
    }
    // The symbols come after the pictures because Save has by then created the output folder,
    // which SaveSymbol does not do.
    for (const auto& symbol : PointSymbols()) {
        if (!SaveSymbol(out, symbol.first, symbol.second)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(symbol.first));
            return 1;
        }
    }
    return 0;
}
