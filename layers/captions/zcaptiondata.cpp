#include "layers/captions/zcaptiondata.h"

#include "data/xruntimelogsink.h"
#include "data/xstreamlists.h"

#include <QDataStream>
#include <QSet>

namespace {
ZPoint2D Point(double x, double y)
{
    ZPoint2D p;
    p.x = x;
    p.y = y;
    return p;
}
} // namespace

ZCaptionData::ZCaptionData()
{
    typeKey = QStringLiteral("Caption");
    name = QStringLiteral("Caption");
    typeName = QStringLiteral("Caption");
    version = QStringLiteral("1.00");
    position = Point(0.02, 0.88);
    size = Point(0.0, 0.0);
}

ZCaptionData::~ZCaptionData() = default;

QStringList ZCaptionData::FontFamilies()
{
    return {QStringLiteral("Arial"), QStringLiteral("Courier"), QStringLiteral("Times")};
}

int ZCaptionData::DrawnFontFamily() const
{
    if (fontFamily >= 0 && fontFamily < FontFamilies().size())
        return fontFamily;
    // A document of another release may name a family this one does not
    // draw; say so once per family, not at every rebuild.
    static QSet<qint32> named;
    if (!named.contains(fontFamily)) {
        named.insert(fontFamily);
        XRunTimeLogSink::Write(QStringLiteral("Caption font family %1 is not known; Arial is used.").arg(fontFamily));
    }
    return 0;
}

QByteArray ZCaptionData::DisplayText() const
{
    QString text = CaptionText();
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return text.toUtf8();
}

void ZCaptionData::Write(QDataStream& out)
{
    out << typeKey << name << typeName << classTag << version;
    out << position.x << position.y << size.x << size.y << colour << opacity;
    out << fontFamily << fontWeight << fontStyle << alignment;
    out << textShadow << sizeSet << addedToMap << itemExpanded << switchedOn << interaction;
}

void ZCaptionData::Read(QDataStream& in)
{
    in >> name >> typeName >> classTag >> version;
    in >> position.x >> position.y >> size.x >> size.y;
    XStreamLists::ReadColor(in, colour);
    in >> opacity;
    in >> fontFamily >> fontWeight >> fontStyle >> alignment;
    in >> textShadow >> sizeSet >> addedToMap >> itemExpanded >> switchedOn >> interaction;
}
