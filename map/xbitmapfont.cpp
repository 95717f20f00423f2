/*
 * Turns an XML font descriptor into metric tables and answers glyph, kerning and width queries
 * from them. Load empties the object first, then fills the header numbers, a 256-slot glyph table
 * and two kerning stores, so a failed read leaves zero metrics. Layout collects the vertices that
 * LayoutEach emits, and GetTextWidth measures that same layout, so the width agrees with what is
 * drawn.
 */
#include "map/xbitmapfont.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>

#include <memory>

namespace {
// A missing, malformed or out-of-range attribute reads as 0: "70000" does not fit 16 bits and
// gives 0, not a wrapped value.
quint16 U16(const QDomElement& e, const QString& name)
{
    bool ok = false;
    const quint16 v = e.attribute(name).toUShort(&ok);
    return ok ? v : 0;
}

qint16 S16(const QDomElement& e, const QString& name)
{
    bool ok = false;
    const qint16 v = e.attribute(name).toShort(&ok);
    return ok ? v : 0;
}

} // namespace

// No error pointer is passed, so a caller notices a failed load only by the zero metrics.
XBitmapFont::XBitmapFont(const QString& name, int size)
{
    Load(QCoreApplication::applicationDirPath() + QStringLiteral("/Fonts/") + name + QString::number(size)
         + QStringLiteral(".fnt"));
}

XBitmapFont::~XBitmapFont() = default;

void XBitmapFont::Clear()
{
    m_lineHeight = m_base = m_scaleW = m_scaleH = m_pages = 0;
    m_glyphs.fill(Glyph());
    m_kerning.clear();
    m_asciiKerning.clear();
}

bool XBitmapFont::Load(const QString& descriptorPath, QString* error)
{
    Clear();
    // Set before the file is opened, so DescriptorPath names the last file tried even when loading
    // failed.
    m_path = descriptorPath;
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };

    QFile file(descriptorPath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot open %1: %2").arg(descriptorPath, file.errorString()));

    std::unique_ptr<QDomDocument> document(new QDomDocument);
    m_document = document.get();
    // Clears m_document on every return path. Declared after the owning pointer, it is destroyed
    // first, so the member never points to a deleted document.
    struct Reset
    {
        QDomDocument*& doc;
        ~Reset() { doc = nullptr; }
    } reset{m_document};

    QString message;
    int line = 0, column = 0;
    if (!document->setContent(&file, &message, &line, &column))
        return fail(QStringLiteral("%1 is not a font descriptor (line %2, column %3: %4)")
                        .arg(descriptorPath).arg(line).arg(column).arg(message));
    const QDomElement root = document->documentElement();
    if (root.tagName() != QLatin1String("font"))
        return fail(QStringLiteral("%1 is not a font descriptor (no font element)").arg(descriptorPath));

    // A missing section yields a null element, whose attributes read as 0 and whose child loops
    // end at once; Load still succeeds.
    const QDomElement common = root.firstChildElement(QStringLiteral("common"));
    m_lineHeight = U16(common, QStringLiteral("lineHeight"));
    m_base = U16(common, QStringLiteral("base"));
    m_scaleW = U16(common, QStringLiteral("scaleW"));
    m_scaleH = U16(common, QStringLiteral("scaleH"));
    m_pages = U16(common, QStringLiteral("pages"));

    const QDomElement chars = root.firstChildElement(QStringLiteral("chars"));
    for (QDomElement c = chars.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (c.tagName() != QLatin1String("char"))
            continue;
        const qint16 id = S16(c, QStringLiteral("id"));
        if (id < 0 || id > 255)
            continue; // the table covers one byte; the program's fonts stay inside it
        Glyph& g = m_glyphs[size_t(id)];
        g.x = S16(c, QStringLiteral("x"));
        g.y = S16(c, QStringLiteral("y"));
        g.width = S16(c, QStringLiteral("width"));
        g.height = S16(c, QStringLiteral("height"));
        g.xoffset = S16(c, QStringLiteral("xoffset"));
        g.yoffset = S16(c, QStringLiteral("yoffset"));
        g.xadvance = S16(c, QStringLiteral("xadvance"));
        g.page = S16(c, QStringLiteral("page"));
    }

    const QDomElement kernings = root.firstChildElement(QStringLiteral("kernings"));
    for (QDomElement k = kernings.firstChildElement(); !k.isNull(); k = k.nextSiblingElement()) {
        if (k.tagName() != QLatin1String("kerning"))
            continue;
        // If a pair is listed twice, the later amount replaces the earlier one.
        m_kerning.insert(qMakePair(U16(k, QStringLiteral("first")), U16(k, QStringLiteral("second"))),
                         S16(k, QStringLiteral("amount")));
    }
    if (!m_kerning.isEmpty()) {
        // Pairs the descriptor does not list must read as 0. The table stays empty when there is
        // no kerning at all, which the lookups test before indexing.
        m_asciiKerning.assign(128 * 128, 0);
        // Row is the first character, column the second: the pair 65, 86 lands at 65 * 128 + 86 =
        // 8406.
        for (auto it = m_kerning.cbegin(); it != m_kerning.cend(); ++it)
            if (it.key().first < 128 && it.key().second < 128)
                m_asciiKerning[size_t(it.key().first) * 128 + it.key().second] = it.value();
    }
    return true;
}

XBitmapFont::Glyph XBitmapFont::GlyphOf(int code) const
{
    // Codes outside 0 to 255 get an all-zero glyph instead of an out-of-bounds read.
    return code >= 0 && code < 256 ? m_glyphs[size_t(code)] : Glyph();
}

qint16 XBitmapFont::Kerning(quint16 first, quint16 second) const
{
    // The table holds every ASCII pair of the map, so a 0 here is final; pairs with a code of 128
    // or more need the map.
    if (first < 128 && second < 128)
        return m_asciiKerning.empty() ? 0 : m_asciiKerning[size_t(first) * 128 + second];
    return m_kerning.value(qMakePair(first, second), 0);
}

QVector<XBitmapFont::Vertex> XBitmapFont::Layout(const QString& text) const
{
    QVector<Vertex> quads;
    // An upper bound, since LayoutEach emits nothing for characters outside 1 to 127.
    quads.reserve(text.size() * 4);
    LayoutEach(text, [&quads](const Vertex& v) { quads.append(v); });
    return quads;
}

int XBitmapFont::GetTextWidth(const QString& text) const
{
    if (text.simplified().isEmpty())
        return 0;
    const QVector<Vertex> quads = Layout(text);
    // Text made up only of skipped characters yields no quads.
    if (quads.size() < 2)
        return 0;
    // The second to last vertex is the last quad's bottom right corner: three quads give 12
    // vertices, and index 10 is used. The width thus ends at the glyph's right edge, not at its
    // advance.
    return int(quads[quads.size() - 2].x);
}
