// Draws the picture files that the program reads from its own folder and that
// we ship in resources/runtime/: the map-label glyph atlas with its BMFont
// descriptor (Fonts/calibri20.fnt, Fonts/calibri20_0.png) and the lithology
// pattern atlas with its definition file (lithology/...). The glyphs are
// rendered from DejaVu Sans (Bitstream Vera / DejaVu licence: free to use and
// to redistribute renderings); the patterns are drawn here.
//
// It also typesets the help documents opened from the Help menu (qmx.pdf,
// terms_qm.pdf, legalnotices_qm.pdf) from the texts in resources/help/, and
// draws the About box's picture (resources/images/qmx.png).
//
// Usage: makeruntimefiles <resources/runtime folder>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Returns false in every case, so that callers can report and leave in one expression, as in
// "return Fail(...)" or "ok || Fail(...)".
bool Fail(const QString& what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    return false;
}

// ---------------------------------------------------------------------------
// Label font: printable ASCII, white glyphs on a transparent atlas.
bool MakeFont(const QString& folder)
{
    const QString fontFile = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const int id = QFontDatabase::addApplicationFont(fontFile);
    if (id < 0)
        return Fail(QStringLiteral("cannot load %1 (Debian package fonts-dejavu-core)").arg(fontFile));
    QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
    // A size in pixels keeps the atlas independent of the screen's resolution.
    font.setPixelSize(20);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    const QFontMetricsF fm(font);

    // The pad leaves an empty pixel column or row between neighbouring glyphs, so that one does
    // not show at the edge of another.
    const int textureW = 256, textureH = 256, pad = 1;
    QImage atlas(textureW, textureH, QImage::Format_ARGB32);
    atlas.fill(Qt::transparent);
    QPainter painter(&atlas);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(Qt::white);

    // The ascent is the distance from the top of a line to its baseline. The glyph offsets below
    // and the "base" attribute of the descriptor must use the same rounded value, or the labels
    // shift vertically.
    const int ascent = int(std::ceil(fm.ascent()));
    const int lineHeight = int(std::ceil(fm.height()));
    QString chars;
    QTextStream c(&chars);
    int x = pad, y = pad, rowHeight = 0, count = 0;
    for (int code = 32; code <= 126; ++code) {
        const QChar ch(code);
        // The box is relative to the pen position on the baseline, so top is negative for whatever
        // rises above it. Rounding outwards and adding one pixel leaves room for the soft edges: a
        // box from 1.4 to 10.2 gives left 1 and width 11 - 1 + 1 = 11. A character with an empty
        // box gets size 0 but still needs its entry for the advance.
        const QRectF box = fm.boundingRect(ch);
        const int left = int(std::floor(box.left()));
        const int top = int(std::floor(box.top()));
        const int w = box.isEmpty() ? 0 : int(std::ceil(box.right())) - left + 1;
        const int h = box.isEmpty() ? 0 : int(std::ceil(box.bottom())) - top + 1;
        // Glyphs are packed in rows. A new row starts below the tallest glyph of the current one,
        // which is why rowHeight is tracked and reset.
        if (x + w + pad > textureW) {
            x = pad;
            y += rowHeight + pad;
            rowHeight = 0;
        }
        if (y + h + pad > textureH)
            return Fail(QStringLiteral("the glyphs do not fit into the atlas"));
        // Undoes the box's offset, so that its top left corner lands on (x, y): with left 1 and
        // top -15 the pen goes to x - 1 and the baseline to y + 15.
        if (w > 0 && h > 0)
            painter.drawText(QPointF(x - left, y - top), QString(ch));
        // The entries are collected in a string because the descriptor states their count ahead of
        // them. yoffset counts down from the top of the line: an ascent of 19 and a top of -15
        // give 4.
        c << "    <char id=\"" << code << "\" x=\"" << x << "\" y=\"" << y << "\" width=\"" << w
          << "\" height=\"" << h << "\" xoffset=\"" << left << "\" yoffset=\"" << (ascent + top)
          << "\" xadvance=\"" << qRound(fm.horizontalAdvance(ch)) << "\" page=\"0\" chnl=\"15\"/>\n";
        x += w + pad;
        rowHeight = qMax(rowHeight, h);
        ++count;
    }
    // Painting has to be finished before the image is saved.
    painter.end();

    // Kerning: how much a pair's advance differs from its two glyphs' own.
    QString kernings;
    QTextStream k(&kernings);
    int pairs = 0;
    // Starts at 33, so pairs with a space get no kerning. The remaining 94 characters make 8836
    // pairs.
    for (int a = 33; a <= 126; ++a) {
        for (int b = 33; b <= 126; ++b) {
            const QString pair = QString(QChar(a)) + QChar(b);
            const double diff = fm.horizontalAdvance(pair) - fm.horizontalAdvance(QChar(a))
                                - fm.horizontalAdvance(QChar(b));
            // Only whole pixels are stored: a difference of -0.6 becomes -1, and one of -0.4
            // rounds to 0 and is left out.
            const int amount = qRound(diff);
            if (amount == 0)
                continue;
            k << "    <kerning first=\"" << a << "\" second=\"" << b << "\" amount=\"" << amount << "\"/>\n";
            ++pairs;
        }
    }

    // Saving an image or opening a file does not create folders, so this must come first.
    QDir().mkpath(folder + QStringLiteral("/Fonts"));
    if (!atlas.save(folder + QStringLiteral("/Fonts/calibri20_0.png")))
        return Fail(QStringLiteral("cannot write the glyph atlas"));
    QFile out(folder + QStringLiteral("/Fonts/calibri20.fnt"));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return Fail(out.errorString());
    QTextStream s(&out);
    // The page entry has to name the image saved above, because the glyph positions are only valid
    // for that atlas.
    s << "<?xml version=\"1.0\"?>\n"
      << "<!-- Map-label font of Quillmere Explorer, drawn by tools/runtimefiles from DejaVu Sans, 20 px. -->\n"
      << "<font>\n"
      << "  <info face=\"DejaVu Sans\" size=\"20\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"0\""
         " stretchH=\"100\" smooth=\"1\" aa=\"1\" padding=\"0,0,0,0\" spacing=\"1,1\"/>\n"
      << "  <common lineHeight=\"" << lineHeight << "\" base=\"" << ascent << "\" scaleW=\"" << textureW
      << "\" scaleH=\"" << textureH << "\" pages=\"1\" packed=\"0\"/>\n"
      << "  <pages>\n    <page id=\"0\" file=\"calibri20_0.png\"/>\n  </pages>\n"
      << "  <chars count=\"" << count << "\">\n" << chars << "  </chars>\n"
      << "  <kernings count=\"" << pairs << "\">\n" << kernings << "  </kernings>\n"
      << "</font>\n";
    return true;
}

// ---------------------------------------------------------------------------
// Lithology patterns: 100 x 100 tiles, drawn so that they repeat seamlessly
// downwards (the cross section stacks whole copies).
using Drawer = std::function<void(QPainter&)>;

// Staggered pebbles, four to a row. In odd rows the last centre, 12.5 + 75 + 12.5 = 100, wraps to
// 0, where the tile's clip keeps its right half.
void Gravel(QPainter& p)
{
    // Both() can run this after Sand, which leaves a solid brush behind; without the reset the
    // pebbles would be filled.
    p.setBrush(Qt::NoBrush);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            const double cx = 12.5 + col * 25 + (row % 2) * 12.5;
            const double cy = 12.5 + row * 25;
            p.drawEllipse(QPointF(std::fmod(cx, 100.0), cy), 7.5, 5.5);
        }
}

void Sand(QPainter& p)
{
    // Fills the dots in the outline's colour. The brush stays set for whatever pattern is drawn
    // next on this painter.
    p.setBrush(p.pen().color());
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 10; ++col)
            p.drawEllipse(QPointF(5 + col * 10 + (row % 2) * 5, 5 + row * 10), 1.2, 1.2);
}

// Rows of a dash and a dot. Eight rows 12.5 apart add up to exactly 100, so the spacing carries on
// into the next copy below.
void Silt(QPainter& p)
{
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 5; ++col) {
            const double x = 4 + col * 20 + (row % 2) * 10;
            const double y = 6 + row * 12.5;
            p.drawLine(QPointF(x, y), QPointF(x + 9, y));
            p.drawPoint(QPointF(x + 14, y));
        }
}

// Like Silt but with longer dashes and no dots. The last dash of an odd row runs from 90.5 to
// 106.5 and is cut by the tile's clip.
void Clay(QPainter& p)
{
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 4; ++col) {
            const double x = 3 + col * 25 + (row % 2) * 12.5;
            const double y = 5 + row * 10;
            p.drawLine(QPointF(x, y), QPointF(x + 16, y));
        }
}

void Organic(QPainter& p)
{
    for (int row = 0; row < 5; ++row) {
        QPainterPath wave;
        const double y = 10 + row * 20;
        wave.moveTo(0, y);
        // Each arch is 25 wide and starts and ends at height y, so the four join up across the
        // tile. The control point lies 5 above, which lifts the curve itself by 2.5.
        for (int i = 0; i < 4; ++i)
            wave.quadTo(12.5 + i * 25, y - 5, 25 + i * 25, y);
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
    }
}

// Tufts of three strokes fanning out upwards from one base point. The bases lie at 20 to 95 and
// the strokes rise by at most 12, so no tuft crosses the upper or lower edge.
void Peat(QPainter& p)
{
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            const QPointF base(12.5 + col * 25 + (row % 2) * 12.5, 20 + row * 25);
            p.drawLine(base, base + QPointF(-6, -10));
            p.drawLine(base, base + QPointF(0, -12));
            p.drawLine(base, base + QPointF(6, -10));
        }
}

// Lines at 10, 30, up to 90: half a gap at the top and at the bottom keeps the distance at 20
// where two copies meet.
void Bedding(QPainter& p)
{
    for (int row = 0; row < 5; ++row)
        p.drawLine(QPointF(0, 10 + row * 20), QPointF(100, 10 + row * 20));
}

void Shale(QPainter& p)
{
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 3; ++col) {
            const double x = 2 + col * 33.3 + (row % 2) * 16;
            p.drawLine(QPointF(x, 5 + row * 10), QPointF(x + 26, 5 + row * 10));
        }
}

// Courses 25 high with joints every 50, shifted by half a brick in odd rows. Nothing is drawn at
// 100, because the top line of the next copy closes the last course. The slanted form leans each
// joint by 12 pixels, from x + 6 to x - 6.
void Brick(QPainter& p, bool slanted)
{
    for (int row = 0; row < 4; ++row) {
        const double y = row * 25;
        p.drawLine(QPointF(0, y), QPointF(100, y));
        for (int col = 0; col < 2; ++col) {
            const double x = col * 50 + (row % 2) * 25;
            if (slanted)
                p.drawLine(QPointF(x + 6, y), QPointF(x - 6, y + 25));
            else
                p.drawLine(QPointF(x, y), QPointF(x, y + 25));
        }
    }
}

// Plus signs with arms of 4, in odd rows shifted by half their spacing of 20.
void Crosses(QPainter& p)
{
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 5; ++col) {
            const QPointF c(10 + col * 20 + (row % 2) * 10, 10 + row * 20);
            p.drawLine(c + QPointF(-4, 0), c + QPointF(4, 0));
            p.drawLine(c + QPointF(0, -4), c + QPointF(0, 4));
        }
}

// V shapes 8 wide and 7 high. The lowest row starts at 88 and ends at 95, so it stays within the
// tile.
void Vees(QPainter& p)
{
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 5; ++col) {
            const QPointF c(10 + col * 20 + (row % 2) * 10, 8 + row * 20);
            p.drawLine(c + QPointF(-4, 0), c + QPointF(0, 7));
            p.drawLine(c + QPointF(0, 7), c + QPointF(4, 0));
        }
}

// Two sets of diagonals. The start runs from -100 because a line that begins left of the tile
// still crosses it; the clip removes what lies outside.
void Hatch(QPainter& p)
{
    for (int i = -100; i <= 100; i += 14) {
        p.drawLine(QPointF(i, 0), QPointF(i + 100, 100));
        p.drawLine(QPointF(i + 100, 0), QPointF(i, 100));
    }
}

// One tile of the atlas and its line in the definition file. The draw function works in tile
// coordinates from 0 to 100 and relies on the caller for the pen, the clip and the background.
struct Material
{
    const char* code;
    const char* description;
    QColor background;
    Drawer draw;
};

// Draws b on top of a with the same painter, so b also inherits the pen and brush that a leaves.
// The drawers are captured by value, since the result outlives the arguments.
Drawer Both(Drawer a, Drawer b)
{
    return [a, b](QPainter& p) {
        a(p);
        b(p);
    };
}

bool MakeLithology(const QString& folder)
{
    // Related materials share a base colour and differ by a factor in percent: lighter(108) raises
    // the brightness by 8 percent, darker(115) divides it by 1.15.
    const QColor gravel(242, 196, 120), sand(250, 234, 150), silt(214, 200, 170), clay(170, 200, 170);
    const QColor organic(160, 140, 110), rock(200, 200, 210);
    const Drawer G = Gravel, S = Sand, M = Silt, C = Clay;
    // The position in this list decides the place in the atlas. Inserting an entry moves the ones
    // after it, so the image and the definition file must be replaced together.
    const std::vector<Material> materials = {
        {"G", "Gravel", gravel, G},
        {"S", "Sand", sand, S},
        {"M", "Silt", silt, M},
        {"C", "Clay", clay, C},
        {"GW", "Well-graded gravel", gravel, Both(G, S)},
        {"GP", "Poorly graded gravel", gravel.lighter(108), G},
        {"GM", "Silty gravel", gravel.darker(108), Both(G, M)},
        {"GC", "Clayey gravel", gravel.darker(115), Both(G, C)},
        {"SW", "Well-graded sand", sand, Both(S, G)},
        {"SP", "Poorly graded sand", sand.lighter(105), S},
        {"SM", "Silty sand", sand.darker(108), Both(S, M)},
        {"SC", "Clayey sand", sand.darker(115), Both(S, C)},
        {"ML", "Silt of low plasticity", silt, M},
        {"MH", "Elastic silt", silt.darker(110), Both(M, Bedding)},
        {"CL", "Lean clay", clay, C},
        {"CH", "Fat clay", clay.darker(115), Both(C, Bedding)},
        {"OL", "Organic silt or clay", organic.lighter(120), Both(M, Organic)},
        {"OH", "Organic clay", organic, Both(C, Organic)},
        {"PT", "Peat", organic.darker(110), Peat},
        {"TS", "Topsoil", organic.lighter(110), Both(Organic, S)},
        {"FILL", "Fill", QColor(225, 225, 225), Hatch},
        {"SS", "Sandstone", sand.darker(110), Both(S, Bedding)},
        {"SH", "Shale", rock.darker(110), Shale},
        {"LS", "Limestone", rock.lighter(110), [](QPainter& p) { Brick(p, false); }},
        {"DL", "Dolomite", rock, [](QPainter& p) { Brick(p, true); }},
        {"CG", "Conglomerate", gravel.darker(110), Both(G, Bedding)},
        {"GR", "Granite", QColor(230, 190, 190), Crosses},
        {"BS", "Basalt", QColor(150, 150, 160), Vees},
        {"BR", "Bedrock", rock.darker(120), Both(Crosses, Bedding)},
        // Combined materials: mapped to a pattern of their own, not listed.
        {"GW-GM", "Well-graded gravel with silt", gravel, Both(Both(G, S), M)},
        {"GW-GC", "Well-graded gravel with clay", gravel, Both(Both(G, S), C)},
        {"GP-GM", "Poorly graded gravel with silt", gravel.lighter(108), Both(G, M)},
        {"GP-GC", "Poorly graded gravel with clay", gravel.lighter(108), Both(G, C)},
        {"SW-SM", "Well-graded sand with silt", sand, Both(Both(S, G), M)},
        {"SW-SC", "Well-graded sand with clay", sand, Both(Both(S, G), C)},
        {"SP-SM", "Poorly graded sand with silt", sand.lighter(105), Both(S, M)},
        {"SP-SC", "Poorly graded sand with clay", sand.lighter(105), Both(S, C)},
        {"CL-ML", "Silty clay", clay, Both(C, M)},
    };

    const int cell = 100, columns = 8;
    // Rounds up to whole rows: 38 materials in 8 columns need (38 + 7) / 8 = 5 rows, an atlas of
    // 800 x 500 whose last two cells stay white.
    const int rows = int((materials.size() + columns - 1) / columns);
    QImage atlas(columns * cell, rows * cell, QImage::Format_ARGB32);
    atlas.fill(Qt::white);
    QString definitions;
    QTextStream d(&definitions);
    d << "# Lithology patterns of Quillmere Explorer: material_symbols_100c.png holds one\n"
      << "# 100 x 100 pattern per material, drawn by tools/runtimefiles.\n"
      << "# Fields: code; x; y; width; height; description. Combined codes (with \"-\")\n"
      << "# have a pattern of their own but are not listed in legends.\n"
      << "\"Code\";\"X\";\"Y\";\"Width\";\"Height\";\"Description\"\n";
    for (size_t i = 0; i < materials.size(); ++i) {
        const Material& m = materials[i];
        // Index 10, for example, is column 2 of row 1 and so starts at (200, 100).
        const int x = int(i % columns) * cell;
        const int y = int(i / columns) * cell;
        // A new painter for each tile starts without the previous tile's clip, shift and brush.
        QPainter p(&atlas);
        p.setRenderHint(QPainter::Antialiasing);
        // The clip is given in atlas coordinates and must precede the translation, which would
        // otherwise shift it a second time. It is needed because several patterns draw past the
        // tile's edge.
        p.setClipRect(x, y, cell, cell);
        p.translate(x, y);
        p.fillRect(0, 0, cell, cell, m.background);
        p.setPen(QPen(QColor(60, 50, 40), 1.3));
        m.draw(p);
        p.end();
        d << m.code << ";" << x << ";" << y << ";" << cell << ";" << cell << ";" << m.description << "\n";
    }

    QDir().mkpath(folder + QStringLiteral("/lithology"));
    if (!atlas.save(folder + QStringLiteral("/lithology/material_symbols_100c.png")))
        return Fail(QStringLiteral("cannot write the lithology atlas"));
    QFile out(folder + QStringLiteral("/lithology/material_definition_100.txt"));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return Fail(out.errorString());
    out.write(definitions.toUtf8());
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Help documents: a text whose first line is the title, "## " lines are
// headings and blank lines separate paragraphs, typeset on A4 pages.
bool MakeHelpDocument(const QString& textPath, const QString& pdfPath)
{
    QFile file(textPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return Fail(QStringLiteral("cannot read ") + textPath);
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The texts are plain, so each piece is escaped before it enters the HTML; a "<" would
    // otherwise be read as markup.
    QString html = QStringLiteral("<h1>") + lines.value(0).toHtmlEscaped() + QStringLiteral("</h1>");
    QString paragraph;
    // Closes the paragraph collected so far. An empty one adds nothing, so several blank lines in
    // a row act like one.
    auto flush = [&]() {
        if (!paragraph.trimmed().isEmpty())
            html += QStringLiteral("<p>") + paragraph.trimmed().toHtmlEscaped() + QStringLiteral("</p>");
        paragraph.clear();
    };
    for (int i = 1; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.startsWith(QLatin1String("## "))) {
            // The pending paragraph must be written before the heading, or it would end up below
            // it.
            flush();
            html += QStringLiteral("<h2>") + line.mid(3).toHtmlEscaped() + QStringLiteral("</h2>");
        } else if (line.trimmed().isEmpty()) {
            flush();
        } else {
            // Lines of one paragraph are joined by a space, so the breaks in the source do not
            // appear on the page.
            paragraph += line + QLatin1Char(' ');
        }
    }
    // The last paragraph may have no blank line after it.
    flush();

    QPdfWriter writer(pdfPath);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    writer.setResolution(300);
    writer.setTitle(lines.value(0));
    writer.setCreator(QStringLiteral("Quillmere Explorer"));
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    document.setHtml(html);
    // Computed from the writer, so its page size, margins and resolution must be set by now. A4
    // less 20 mm on each side leaves 170 x 257 mm, about 2008 x 3035 pixels at 300 dpi.
    document.setPageSize(writer.pageLayout().paintRectPixels(writer.resolution()).size());
    document.print(&writer);
    // Printing returns no status, so the file is checked instead; a missing one has size 0.
    return QFileInfo(pdfPath).size() > 0 || Fail(QStringLiteral("cannot write ") + pdfPath);
}

bool MakeHelpDocuments(const QString& runtimeFolder)
{
    // The texts lie in a sibling of the runtime folder, while the PDFs go into the runtime folder
    // itself: ../help/qmx.txt becomes qmx.pdf.
    const QString help = runtimeFolder + QStringLiteral("/../help/");
    for (const char* name : {"qmx", "terms_qm", "legalnotices_qm"}) {
        const QString base = QString::fromLatin1(name);
        if (!MakeHelpDocument(help + base + QStringLiteral(".txt"), runtimeFolder + QLatin1Char('/') + base
                                                                          + QStringLiteral(".pdf")))
            return false;
    }
    return true;
}

// The About box's picture: the program's name over a water-blue band.
bool MakeAboutPicture(const QString& runtimeFolder)
{
    QImage image(561, 160, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 160);
    sky.setColorAt(0, QColor(0x1f, 0x5f, 0x8b));
    sky.setColorAt(1, QColor(0x6f, 0xb3, 0xd9));
    painter.fillRect(image.rect(), sky);
    QPainterPath wave;
    wave.moveTo(0, 120);
    // Traces the upper edge of the band, which swings between 112 and 128. The steps end at 560,
    // and the two lower corners added next complete the shape to be filled.
    for (int x = 0; x <= 561; x += 10)
        wave.lineTo(x, 120 + 8 * std::sin(x / 40.0));
    wave.lineTo(561, 160);
    wave.lineTo(0, 160);
    painter.fillPath(wave, QColor(0x0b, 0x3d, 0x5c));
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 30, QFont::Bold));
    painter.drawText(QRect(24, 20, 520, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quillmere Explorer"));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    painter.drawText(QRect(26, 76, 520, 30), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Groundwater and surface water on the map"));
    painter.end();
    const QString path = runtimeFolder + QStringLiteral("/../images/qmx.png");
    // Creates the images folder if needed, as saving does not.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.save(path) || Fail(QStringLiteral("cannot write ") + path);
}

int main(int argc, char** argv)
{
    // Lets the tool run without a display. It must be set before the application object exists,
    // which loads the platform plugin; a value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources/runtime folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The first step that fails skips the rest and gives exit code 1. MakeFont goes first and
    // creates the runtime folder, which the help documents are written into without a check of
    // their own.
    return MakeFont(folder) && MakeLithology(folder) && MakeHelpDocuments(folder) && MakeAboutPicture(folder) ? 0 : 1;
}
