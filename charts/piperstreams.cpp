// The stream forms of the Piper options and of the Piper symbol maps.
#include "charts/piperoptions.h"
#include "charts/pipersymbol.h"

#include "data/xstreamlists.h"
#include "data/xutility.h"

#include <QDataStream>

#include <cstdlib>

namespace {

using XStreamLists::AtLeast;
using XStreamLists::ReadFlag;

// Text that is blank or not a number yields 0, which PiperOptions::Read treats as version 1.00.
double VersionValue(const QString& text)
{
    return text.simplified().toDouble();
}

} // namespace

// The order and types of these writes are the file format, and Read must mirror them exactly. New
// fields belong at the end, under a higher version.
void PiperOptions::Write(QDataStream& out)
{
    version = QStringLiteral("1.02");
    out << reservedFlag << version << reservedText << reservedText << symbolStyle << colorRamp;
    for (int i = 0; i < 4; ++i)
        out << reservedValue;
    out << majorGridVisible << minorGridVisible << showSampleDate << showID;
    out << reservedValue << reservedValue;
    out << majorPenStyle << minorPenStyle << symbolSize;
    out << majorGridColor << minorGridColor << backgroundColor;
    out << showComments << showHighlightedOnly;
    out << textColor << frameColor << highlightLineColor;
    out << highlightPenWidth;
    out << reservedFlag2;
    out << framePenWidth << reservedInt2 << reservedInt3;
}

// Consumes fields strictly in Write's order. A "1.01" record, for example, fills the comment and
// colour block but stops before framePenWidth, which keeps the value it had.
void PiperOptions::Read(QDataStream& in)
{
    reservedFlag = ReadFlag(in);
    in >> version;
    if (version.simplified().isEmpty() || VersionValue(version) == 0.0)
        version = QStringLiteral("1.00");
    const double v = VersionValue(version);
    // The writer repeats some fields; each repetition lands in the same one.
    in >> reservedText >> reservedText >> symbolStyle >> colorRamp;
    // All four values must be consumed to reach the grid flags; the last one read remains.
    for (int i = 0; i < 4; ++i)
        in >> reservedValue;
    majorGridVisible = ReadFlag(in);
    minorGridVisible = ReadFlag(in);
    showSampleDate = ReadFlag(in);
    showID = ReadFlag(in);
    in >> reservedValue >> reservedValue;
    in >> majorPenStyle >> minorPenStyle >> symbolSize;
    for (QColor* colour : {&majorGridColor, &minorGridColor, &backgroundColor})
        XStreamLists::ReadColor(in, *colour);
    if (AtLeast(v, 1.01)) {
        showComments = ReadFlag(in);
        showHighlightedOnly = ReadFlag(in);
        for (QColor* colour : {&textColor, &frameColor, &highlightLineColor})
            XStreamLists::ReadColor(in, *colour);
        in >> highlightPenWidth;
    }
    if (AtLeast(v, 1.02)) {
        reservedFlag2 = ReadFlag(in);
        in >> framePenWidth >> reservedInt2 >> reservedInt3;
    }
}

// The remainder gives an index from 0 to 15. std::rand repeats its sequence on every run unless
// the program seeds it.
PiperSymbol::PiperSymbol() : color(XUtility::GetStandardColor(std::rand() % 16, QColor(Qt::blue))) {}

QDataStream& operator<<(QDataStream& out, const QMap<QString, PiperSymbol>& symbols)
{
    out << quint32(symbols.size());
    // Writing backwards preserves the order of equal keys. A map lists the newest of them first,
    // say A then B; B is written first, so reading inserts B and then A, and A is in front again.
    auto it = symbols.constEnd();
    while (it != symbols.constBegin()) {
        --it;
        out << it.key() << it->version << it->color << it->on << it->highlighted << it->symbol << it->comments;
    }
    return out;
}

QDataStream& operator>>(QDataStream& in, QMap<QString, PiperSymbol>& symbols)
{
    // An earlier error is set aside so that it cannot stop this read or be mistaken for a failure
    // of it.
    const QDataStream::Status before = in.status();
    in.resetStatus();
    symbols.clear();
    // Entries with equal keys are all kept, as stored documents may hold
    // them; a lookup finds the last one read.
    QMultiMap<QString, PiperSymbol> read;
    quint32 count = 0;
    // A key, a version and a comment take at least four bytes each.
    if (XStreamLists::ReadCount(in, count, 12)) {
        for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            PiperSymbol symbol;
            QString key;
            in >> key >> symbol.version;
            XStreamLists::ReadColor(in, symbol.color);
            in >> symbol.on >> symbol.highlighted;
            // Older entries hold no symbol number, so the default of 2 stands.
            if (AtLeast(VersionValue(symbol.version), 1.01))
                in >> symbol.symbol;
            in >> symbol.comments;
            // The entry now has every current field, and the writer always writes the symbol.
            // Keeping an older version text would make the next read skip that field and lose its
            // place in the stream.
            symbol.version = QStringLiteral("1.01");
            read.insert(key, symbol);
        }
    }
    if (in.status() == QDataStream::Ok)
        symbols = read;
    if (before != QDataStream::Ok) {
        // setStatus does nothing while an error is already set, so the status is reset first to
        // let the earlier error win.
        in.resetStatus();
        in.setStatus(before);
    }
    return in;
}
