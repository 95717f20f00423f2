/*
 * Checks that an XBitmapFont reads an XML glyph descriptor and turns text into textured quads,
 * using exact numbers from a small fixture font and then the program's own calibri font. Most
 * tests create the font under a name that has no descriptor, so it starts empty, and fill it
 * through Load. Layout gives four vertices per character it keeps, and the expected text widths
 * follow from the same geometry. Data functions supply rows to the test of the same name, and odd
 * or broken descriptors are written to a temporary directory first.
 */
#include "map/xbitmapfont.h"
#include "qmxtest.h"

#include <QImage>

#include <cmath>

namespace {
QString Fixture() { return qmxtest::TestDataDir() + QStringLiteral("/fonts/small10.fnt"); }

// Returns an empty string when the file cannot be opened or fully written, so callers can tell.
// Empty content counts as success, since write then returns 0, which equals the size.
QString WriteTemp(QTemporaryDir& dir, const QByteArray& content)
{
    const QString path = dir.path() + QStringLiteral("/font.fnt");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
        return QString();
    // The QFile closes and flushes its buffer on return, so the caller finds the complete content
    // on disk.
    return path;
}

// Texture coordinates are fractions of the texture size, so a size of zero could show up here as
// NaN or infinity.
bool Finite(const XBitmapFont::Vertex& v)
{
    return std::isfinite(v.u) && std::isfinite(v.v) && std::isfinite(v.x) && std::isfinite(v.y);
}
} // namespace

class TestXBitmapFont : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void readsTheDescriptor();
    void laysOutOneGlyph();
    void kerningMovesOnlyItsGlyph();
    void skipsCharactersOutsideAscii_data();
    void skipsCharactersOutsideAscii();
    void textWidth_data();
    void textWidth();
    void brokenDescriptorsLeaveAnEmptyFont_data();
    void brokenDescriptorsLeaveAnEmptyFont();
    void missingAttributesReadAsZero();
    void shippedLabelFont();
};

void TestXBitmapFont::initTestCase()
{
    // The shipped font's glyph page is a resource of the program library;
    // naming it here also keeps that library linked to this test.
    Q_INIT_RESOURCE(fonts);
}

void TestXBitmapFont::readsTheDescriptor()
{
    // No descriptor exists under this name, so the font stays empty until Load fills it.
    XBitmapFont font(QStringLiteral("nosuchfont"), 10);
    QCOMPARE(font.ScaleW(), quint16(0));
    QString error;
    QVERIFY2(font.Load(Fixture(), &error), qPrintable(error));
    QCOMPARE(font.LineHeight(), quint16(12));
    QCOMPARE(font.Base(), quint16(9));
    QCOMPARE(font.ScaleW(), quint16(128));
    QCOMPARE(font.ScaleH(), quint16(64));
    QCOMPARE(font.Pages(), quint16(1));
    const XBitmapFont::Glyph w = font.GlyphOf('W');
    QCOMPARE(w.x, qint16(30));
    QCOMPARE(w.y, qint16(16));
    QCOMPARE(w.width, qint16(11));
    QCOMPARE(w.xoffset, qint16(-1));
    QCOMPARE(w.xadvance, qint16(12));
    // Code 176, the degree sign, can be looked up as a glyph even though Layout leaves it out.
    QCOMPARE(font.GlyphOf(176).xadvance, qint16(5));
    QCOMPARE(font.GlyphOf('B').xadvance, qint16(0));
    // Kerning belongs to an ordered pair: A then V gives -2, V then A gives -1.
    QCOMPARE(font.Kerning(65, 86), qint16(-2));
    QCOMPARE(font.Kerning(86, 65), qint16(-1)); // the later entry wins
    QCOMPARE(font.Kerning(86, 87), qint16(0));
}

void TestXBitmapFont::laysOutOneGlyph()
{
    XBitmapFont font(QStringLiteral("nosuchfont"), 10);
    QVERIFY(font.Load(Fixture()));
    const QVector<XBitmapFont::Vertex> q = font.Layout(QStringLiteral("A"));
    QCOMPARE(q.size(), 4);
    // Texture coordinates come from the texture size, v counted upwards.
    const double uL = 10.0 / 128, uR = 18.0 / 128, vT = 1 - 4.0 / 64, vB = 1 - 13.0 / 64;
    // Corners run top left, top right, bottom right, bottom left, with y growing downwards. The
    // glyph is 8 by 9 pixels at (10, 4) in the texture and drawn at offset (1, 2), so x spans 1 to
    // 9 and y spans 2 to 11.
    const double expected[4][4] = {{uL, vT, 1, 2}, {uR, vT, 9, 2}, {uR, vB, 9, 11}, {uL, vB, 1, 11}};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(q[i].u, expected[i][0]);
        QCOMPARE(q[i].v, expected[i][1]);
        QCOMPARE(q[i].x, expected[i][2]);
        QCOMPARE(q[i].y, expected[i][3]);
    }
}

void TestXBitmapFont::kerningMovesOnlyItsGlyph()
{
    XBitmapFont font(QStringLiteral("nosuchfont"), 10);
    QVERIFY(font.Load(Fixture()));
    const QVector<XBitmapFont::Vertex> av = font.Layout(QStringLiteral("AV"));
    // The space gets a quad of its own, so V starts at vertex 8. Its pen is A's advance of 9 plus
    // 3 for the space.
    const QVector<XBitmapFont::Vertex> aSpaceV = font.Layout(QStringLiteral("A V"));
    QCOMPARE(av.size(), 8);
    // V after A: pen 9, offset 0, kerning -2.
    QCOMPARE(av[4].x, 7.0);
    // Kerning shifts the whole quad, so V keeps its width: 7 + 7 = 14.
    QCOMPARE(av[5].x, 14.0);
    // After a space there is no pair: V sits at the pen.
    QCOMPARE(aSpaceV[8].x, 12.0);
    // W after AV: pen 9 + 8 = 17, offset -1; the kerning did not move the pen.
    const QVector<XBitmapFont::Vertex> avw = font.Layout(QStringLiteral("AVW"));
    QCOMPARE(avw.size(), 12);
    // Had the kerning moved the pen as well, W would start at 9 - 2 + 8 - 1 = 14.
    QCOMPARE(avw[8].x, 16.0);
}

void TestXBitmapFont::skipsCharactersOutsideAscii_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("quads");
    QTest::addColumn<double>("lastLeft");
    // The fixture gives the degree sign an advance of 5, yet W lands at 9 - 1 = 8 and not at 13: a
    // skipped character neither adds a quad nor moves the pen.
    QTest::newRow("degree sign") << QString::fromUtf8("A°W") << 2 << 8.0;
    QTest::newRow("beyond Latin-1") << QString::fromUtf8("A水W") << 2 << 8.0;
    // The NUL is joined as a QChar because a C string literal would end at it.
    QTest::newRow("NUL") << QString("A") + QChar(0) + "W" << 2 << 8.0;
    QTest::newRow("only outside") << QString::fromUtf8("°é") << 0 << 0.0;
}

void TestXBitmapFont::skipsCharactersOutsideAscii()
{
    QFETCH(QString, text);
    QFETCH(int, quads);
    QFETCH(double, lastLeft);
    XBitmapFont font(QStringLiteral("nosuchfont"), 10);
    QVERIFY(font.Load(Fixture()));
    const QVector<XBitmapFont::Vertex> q = font.Layout(text);
    QCOMPARE(q.size(), quads * 4);
    // With no quads there is no last group of four to index, so lastLeft is not checked for such a
    // row.
    if (quads > 0)
        QCOMPARE(q[q.size() - 4].x, lastLeft);
}

void TestXBitmapFont::textWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::newRow("empty") << QString() << 0;
    // White space alone measures 0, although a space does move the pen in Layout.
    QTest::newRow("blanks") << QStringLiteral("  \t ") << 0;
    QTest::newRow("A") << QStringLiteral("A") << 9;
    // The width is the right edge of the last quad, 9 - 2 + 7 = 14, and not the sum of the
    // advances, 9 + 8 = 17.
    QTest::newRow("AV") << QStringLiteral("AV") << 14;
    QTest::newRow("trailing blank") << QStringLiteral("A ") << 9;  // the blank's quad has no width
    QTest::newRow("only skipped") << QString::fromUtf8("°°") << 0;
}

void TestXBitmapFont::textWidth()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    XBitmapFont font(QStringLiteral("nosuchfont"), 10);
    QVERIFY(font.Load(Fixture()));
    QCOMPARE(font.GetTextWidth(text), width);
}

void TestXBitmapFont::brokenDescriptorsLeaveAnEmptyFont_data()
{
    QTest::addColumn<QByteArray>("content");
    QFile f(Fixture());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    QTest::newRow("empty file") << QByteArray();
    // Half of the good file leaves elements unclosed, so the error comes after a valid beginning.
    QTest::newRow("cut short") << good.left(good.size() / 2);
    QTest::newRow("not XML") << QByteArray("info face=Small size=10\ncommon lineHeight=12\n");
    QTest::newRow("other root") << QByteArray("<glyphs><common scaleW=\"128\"/></glyphs>");
    // The explicit length of 16 keeps the NUL bytes, at which the literal would otherwise be cut.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
}

void TestXBitmapFont::brokenDescriptorsLeaveAnEmptyFont()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = WriteTemp(dir, content);
    QVERIFY(!path.isEmpty());
    XBitmapFont font(QStringLiteral("nosuchfont"), 10);
    // Loading the good fixture first means that a failed Load must also drop the earlier content;
    // a font that was empty all along would prove nothing.
    QVERIFY(font.Load(Fixture()));
    QString error;
    QVERIFY(!font.Load(path, &error));
    QVERIFY(error.contains(path));
    QCOMPARE(font.ScaleW(), quint16(0));
    QCOMPARE(font.GlyphOf('A').xadvance, qint16(0));
    QCOMPARE(font.Kerning(65, 86), qint16(0));
    const QVector<XBitmapFont::Vertex> q = font.Layout(QStringLiteral("AV"));
    // An emptied font still lays out one quad per ASCII character, but with zero glyphs they all
    // collapse at x = 0.
    QCOMPARE(q.size(), 8);
    for (const XBitmapFont::Vertex& v : q) {
        QVERIFY(Finite(v));
        QCOMPARE(v.x, 0.0);
    }
    QCOMPARE(font.GetTextWidth(QStringLiteral("AV")), 0);
}

void TestXBitmapFont::missingAttributesReadAsZero()
{
    QTemporaryDir dir;
    // The lineHeight is no number and 70000 exceeds the 65535 a quint16 can hold. Both must read
    // as 0 without making Load fail; a plain cast would turn 70000 into 4464.
    const QString path = WriteTemp(dir, "<font><common lineHeight=\"x\" scaleW=\"70000\" scaleH=\"32\"/>"
                                        "<chars><char id=\"65\" x=\"4\" width=\"-3\" xadvance=\"7\"/></chars></font>");
    XBitmapFont font(QStringLiteral("nosuchfont"), 10);
    QVERIFY(font.Load(path));
    QCOMPARE(font.LineHeight(), quint16(0));
    QCOMPARE(font.ScaleW(), quint16(0));  // out of range
    QCOMPARE(font.ScaleH(), quint16(32));
    QCOMPARE(font.GlyphOf('A').x, qint16(4));
    QCOMPARE(font.GlyphOf('A').y, qint16(0));
    QCOMPARE(font.GlyphOf('A').width, qint16(-3));
    // The second A starts at the advance of 7, and its width of -3 puts the right edge at 7 - 3 =
    // 4.
    QCOMPARE(font.GetTextWidth(QStringLiteral("AA")), 4);
    for (const XBitmapFont::Vertex& v : font.Layout(QStringLiteral("A")))
        QVERIFY(Finite(v)); // no texture width: no NaN either
}

void TestXBitmapFont::shippedLabelFont()
{
    XBitmapFont font(QStringLiteral("calibri"), 20);
    // The constructor builds this path from name and size and loads it, so the Fonts directory
    // must stand beside the test executable.
    QCOMPARE(font.DescriptorPath(), QCoreApplication::applicationDirPath() + "/Fonts/calibri20.fnt");
    QVERIFY(font.ScaleW() > 0);
    const QImage texture(QStringLiteral(":/fonts/calibri20_0.png"));
    QVERIFY(!texture.isNull());
    // The descriptor is a file and the texture a resource, so the two can drift apart; with
    // unequal sizes the texture coordinates would miss the glyphs.
    QCOMPARE(texture.width(), int(font.ScaleW()));
    QCOMPARE(texture.height(), int(font.ScaleH()));
    // These are the printable ASCII characters after the space, which needs only an advance and is
    // checked after the loop.
    for (int c = 33; c <= 126; ++c) {
        const XBitmapFont::Glyph g = font.GlyphOf(c);
        QVERIFY2(g.width > 0 && g.height > 0 && g.xadvance > 0, qPrintable(QString(QChar(c))));
        // This must come before the pixel loop, which reads the texture at these coordinates;
        // QVERIFY leaves the function on failure.
        QVERIFY(g.x + g.width <= texture.width() && g.y + g.height <= texture.height());
        // The glyph's rectangle holds ink.
        bool ink = false;
        for (int y = g.y; y < g.y + g.height && !ink; ++y)
            for (int x = g.x; x < g.x + g.width && !ink; ++x)
                ink = qAlpha(texture.pixel(x, y)) > 128;
        QVERIFY2(ink, qPrintable(QString(QChar(c))));
    }
    QVERIFY(font.GlyphOf(' ').xadvance > 0);
    QVERIFY(font.Kerning('A', 'V') < 0);
}

QMX_TEST_MAIN_CORE(TestXBitmapFont)
#include "tst_xbitmapfont.moc"
