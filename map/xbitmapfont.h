#pragma once
// A bitmap font read from an AngelCode BMFont descriptor (XML form), which
// lays a line of text out as textured quads so map labels can be drawn as
// geometry in the scene. The glyph picture itself is loaded by the caller.

#include <QMap>
#include <QPair>
#include <QString>
#include <QVector>

#include <array>
#include <vector>

class QDomDocument;

class XBitmapFont
{
public:
    struct Glyph
    {
        qint16 x = 0, y = 0, width = 0, height = 0; // rectangle in the texture, pixels
        qint16 xoffset = 0, yoffset = 0;             // placement relative to the pen
        qint16 xadvance = 0;                         // how far the pen moves
        qint16 page = 0;
    };
    // u, v: texture coordinates (v upwards from the texture's bottom edge);
    // x, y: pixels, x to the right from the start of the text, y downwards.
    struct Vertex
    {
        double u = 0, v = 0, x = 0, y = 0;
    };

    // Loads <program folder>/Fonts/<name><size>.fnt; a font that cannot be
    // read stays empty (its text has no width).
    XBitmapFont(const QString& name, int size);
    virtual ~XBitmapFont();
    XBitmapFont(const XBitmapFont&) = delete;
    XBitmapFont& operator=(const XBitmapFont&) = delete;

    // Reads a descriptor, replacing what was loaded. On failure the font is
    // empty and *error says why.
    bool Load(const QString& descriptorPath, QString* error = nullptr);

    // Four vertices per laid-out character: top left, top right, bottom
    // right, bottom left.
    QVector<Vertex> Layout(const QString& text) const;
    // The same vertices handed to out(const Vertex&) one by one, for a
    // caller that writes them straight into its own arrays.
    template <class Emit>
    void LayoutEach(const QString& text, Emit&& out) const;
    int GetTextWidth(const QString& text) const;

    QString DescriptorPath() const { return m_path; }
    quint16 LineHeight() const { return m_lineHeight; }
    quint16 Base() const { return m_base; }
    quint16 ScaleW() const { return m_scaleW; }
    quint16 ScaleH() const { return m_scaleH; }
    quint16 Pages() const { return m_pages; }
    Glyph GlyphOf(int code) const;
    qint16 Kerning(quint16 first, quint16 second) const;

private:
    void Clear();
    qint16 AsciiKerning(uchar first, uchar second) const
    {
        return m_asciiKerning.empty() ? 0 : m_asciiKerning[size_t(first) * 128 + second];
    }

    quint16 m_lineHeight = 0;
    quint16 m_base = 0;
    quint16 m_scaleW = 0;
    quint16 m_scaleH = 0;
    quint16 m_pages = 0;
    std::array<Glyph, 256> m_glyphs{};
    QMap<QPair<quint16, quint16>, qint16> m_kerning;
    // The pairs of two ASCII characters again, looked up by index: labels
    // are laid out by the ten thousand at every map build.
    std::vector<qint16> m_asciiKerning;
    QString m_path;
    QDomDocument* m_document = nullptr; // only while loading
};

template <class Emit>
void XBitmapFont::LayoutEach(const QString& text, Emit&& out) const
{
    // An empty or broken descriptor has no texture size; its (empty) quads
    // then sit at the texture's origin rather than at NaN.
    const auto u = [this](int pixels) { return m_scaleW > 0 ? double(pixels) / m_scaleW : 0.0; };
    const auto v = [this](int pixels) { return m_scaleH > 0 ? double(pixels) / m_scaleH : 0.0; };
    double pen = 0;
    uchar previous = 0;
    for (int i = 0; i < text.size(); ++i) {
        const uchar byte = uchar(text[i].toLatin1());
        const uchar before = previous;
        previous = byte;
        if (byte == 0 || byte > 127)
            continue;
        const Glyph& g = m_glyphs[byte];
        const int k = i == 0 ? 0 : (before < 128 ? AsciiKerning(before, byte) : Kerning(before, byte));
        const double x = pen + g.xoffset + k;
        const double y = g.yoffset;
        const double uLeft = u(g.x);
        const double uRight = u(g.x + g.width);
        const double vTop = 1.0 - v(g.y);
        const double vBottom = 1.0 - v(g.y + g.height);
        out(Vertex{uLeft, vTop, x, y});
        out(Vertex{uRight, vTop, x + g.width, y});
        out(Vertex{uRight, vBottom, x + g.width, y + g.height});
        out(Vertex{uLeft, vBottom, x, y + g.height});
        pen += g.xadvance;
    }
}
