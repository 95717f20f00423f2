/*
 * Keeps the symbology values of a layer, assigns scheme colours to unique values and carries
 * everything through a QDataStream. Unique values and classes are each held as parallel lists of
 * text, colour and shown flag, where one index means one entry. SetUniqueValues fills the unique
 * lists through SchemeColor, which picks from the fixed colour table by the current scheme, so the
 * scheme has to be set first. Write and Read must keep the same field order, with both counts
 * ahead of the entries they describe.
 */
#include "layers/shapefiles/zsymboldata.h"

#include "data/xstreamlists.h"
#include "data/zobjectdata.h"

#include <QDataStream>

namespace {

// Rows are in the order of SchemeNames, and colorScheme is the row index. Documents store that
// number, so moving a row would make a stored scheme select other colours.
const QRgb kSchemes[ZSymbolData::kSchemeCount][16] = {
    // Desert Sand
    {0xB33300, 0xB38C00, 0x80B300, 0x27B302, 0xB30026, 0xF34500, 0xFF6D34, 0x00B333,
     0xB30080, 0x34C5FF, 0x00AEF3, 0x00B38C, 0x8D00B3, 0x3300B3, 0x0026FF, 0x0080B3},
    // Lavender
    {0x5B1D98, 0x981D98, 0x981D5A, 0x981D1D, 0x1D1D98, 0x7B27CE, 0x9B56DF, 0x985B1D,
     0x1D5A98, 0x9ADF56, 0x7ACE27, 0x98981D, 0x1D9898, 0x1D985B, 0x1D981D, 0x5A981D},
    // Olive
    {0x839F00, 0x349F00, 0x009F1C, 0x009F6B, 0x9F6C00, 0xB8DF00, 0xD8FF20, 0x00839F,
     0x9F1C00, 0x4720FF, 0x2700DF, 0x00349F, 0x9F0034, 0x9F0083, 0x6B009F, 0x1C009F},
    // Red Rose
    {0x990033, 0x991A00, 0x996600, 0x7F9900, 0x99007F, 0xD90048, 0xFF1A66, 0x339900,
     0x660099, 0x1AFFB3, 0x00D991, 0x00991A, 0x1A0099, 0x003399, 0x007F99, 0x009966},
    // Summer Flower
    {0xFF8200, 0xFFFF00, 0x7DFF00, 0x00FF02, 0xFF0200, 0xFFA140, 0xFFC180, 0x00FF82,
     0xFF007D, 0x80BEFF, 0x409EFF, 0x00FCFF, 0xFF00FC, 0x8200FF, 0x0300FF, 0x007DFF},
    // Pastels
    {0xD2D2D2, 0x9DC0C0, 0xDFC7AA, 0xA1D197, 0xE2A6A6, 0xCBA6CB, 0xFEA4A4, 0xA8ACD1,
     0xC8D89A, 0xF3C4D8, 0xE9E15E, 0xEEEEEE, 0xC0AB79, 0xE2E17F, 0xB4E1FE, 0xE8DDFE},
    // Minerals
    {0xF3898B, 0x7BFECD, 0xB3B07B, 0x49BA85, 0x00DBFE, 0x847FBA, 0xFEA869, 0x17BCC4,
     0xDC686D, 0x28803C, 0xC09B43, 0x746FC0, 0x9C9C9C, 0xEDFEA5, 0x00E04D, 0x86A9CE},
};

// The least an entry takes in the stream: an empty text (its length), a
// colour and the shown flag.
const qint64 kMinEntryBytes = 4 + 11 + 4;

// Replaces the three lists, appending once to each per entry so that they stay parallel. The loop
// also stops at the first stream error, which leaves a partial last entry behind, so the lists are
// usable only when this returns true.
bool ReadEntries(QDataStream& in, quint32 count, QStringList& values, QList<QColor>& colors, QList<int>& shown,
                 bool classValues)
{
    values.clear();
    colors.clear();
    shown.clear();
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString value;
        QColor colour;
        qint32 flag = 0;
        in >> value;
        XStreamLists::ReadColor(in, colour);
        in >> flag;
        // Older documents kept range labels ("10 to 20") as class values.
        if (classValues) {
            // Keeps the text before the first " to ", so "10 to 20" becomes "10". Unique values
            // skip this because such words can be part of a real attribute text.
            const int to = value.indexOf(QLatin1String(" to "));
            if (to >= 0)
                value.truncate(to);
        }
        values.append(value);
        colors.append(colour);
        shown.append(flag);
    }
    return in.status() == QDataStream::Ok;
}

// Writes exactly count entries whatever the list sizes, since the reader relies on the count
// written earlier. Missing items go out as an empty text, an invalid colour and a shown flag of 1.
void WriteEntries(QDataStream& out, uint count, const QStringList& values, const QList<QColor>& colors,
                  const QList<int>& shown)
{
    for (uint i = 0; i < count; ++i) {
        const int k = int(i);
        out << (k < values.size() ? values.at(k) : QString());
        out << (k < colors.size() ? colors.at(k) : QColor());
        out << qint32(k < shown.size() ? shown.at(k) : 1);
    }
}

} // namespace

ZSymbolData::ZSymbolData() = default;

// Hidden entries don't stay hidden in a copy: the per-entry flags are rebuilt as 1, as many as the
// source has, while singleShown is taken over.
ZSymbolData::ZSymbolData(const ZSymbolData& other)
    : mode(other.mode), uniqueField(other.uniqueField), colorScheme(other.colorScheme),
      graduatedField(other.graduatedField), normalizationField(other.normalizationField),
      colorRamp(other.colorRamp), graduatedFieldName(other.graduatedFieldName),
      normalizationFieldName(other.normalizationFieldName), uniqueCount(other.uniqueCount),
      classCount(other.classCount), uniqueValues(other.uniqueValues), uniqueColors(other.uniqueColors),
      classValues(other.classValues), classColors(other.classColors), singleShown(other.singleShown),
      classMinimum(other.classMinimum), classMaximum(other.classMaximum), dataMinimum(other.dataMinimum),
      dataMaximum(other.dataMaximum), logarithmic(other.logarithmic)
{
    for (int i = 0; i < other.uniqueShown.size(); ++i)
        uniqueShown.append(1);
    for (int i = 0; i < other.classShown.size(); ++i)
        classShown.append(1);
}

ZSymbolData::~ZSymbolData() = default;

QStringList ZSymbolData::SchemeNames()
{
    return {QStringLiteral("Desert Sand"), QStringLiteral("Lavender"),      QStringLiteral("Olive"),
            QStringLiteral("Red Rose"),    QStringLiteral("Summer Flower"), QStringLiteral("Pastels"),
            QStringLiteral("Minerals")};
}

// An unknown scheme number falls back to row 0, and the index wraps around the 16 colours.
QColor ZSymbolData::SchemeColor(int i) const
{
    const int scheme = colorScheme >= 0 && colorScheme < kSchemeCount ? colorScheme : 0;
    // The second step keeps negative indexes in range: -1 gives -1 + 16 = 15, and 17 gives 1.
    const int k = ((i % 16) + 16) % 16;
    return QColor::fromRgb(qRgba(qRed(kSchemes[scheme][k]), qGreen(kSchemes[scheme][k]),
                                 qBlue(kSchemes[scheme][k]), 255));
}

// Earlier colours and shown flags are dropped, not matched to the new values. Colours repeat after
// 16 values, so value 16 looks like value 0.
void ZSymbolData::SetUniqueValues(const QStringList& values)
{
    uniqueValues = values;
    uniqueColors.clear();
    uniqueShown.clear();
    for (int i = 0; i < values.size(); ++i) {
        uniqueColors.append(SchemeColor(i));
        uniqueShown.append(1);
    }
    // Write takes its number of entries from this count, so it must follow the list.
    uniqueCount = uint(values.size());
}

void ZSymbolData::Write(QDataStream& out)
{
    // Raise this whenever the layout changes, and let Read test for the new number before reading
    // an added field.
    version = QStringLiteral("1.02");
    out << version;
    out << qint32(mode) << qint32(uniqueField) << quint32(uniqueCount) << qint32(colorScheme)
        << quint32(classCount) << qint32(graduatedField) << qint32(normalizationField) << qint32(colorRamp);
    out << graduatedFieldName << normalizationFieldName;
    out << classMinimum << classMaximum << dataMinimum << dataMaximum << qint32(logarithmic);
    out << label;
    out << qint32(singleShown);
    WriteEntries(out, uniqueCount, uniqueValues, uniqueColors, uniqueShown);
    WriteEntries(out, classCount, classValues, classColors, classShown);
}

// Everything is read into a local object and assigned at the end, so a false return leaves this
// object as it was.
bool ZSymbolData::Read(QDataStream& in)
{
    ZSymbolData read;
    qint32 mode_ = 0, uniqueField_ = 0, scheme = 0, graduated = 0, normalization = 0, ramp = 0;
    quint32 uniques = 0, classes = 0;
    in >> read.version;
    in >> mode_ >> uniqueField_ >> uniques >> scheme >> classes >> graduated >> normalization >> ramp;
    in >> read.graduatedFieldName >> read.normalizationFieldName;
    in >> read.classMinimum >> read.classMaximum;
    const double v = ZObjectData::VersionNumber(read.version);
    if (XStreamLists::AtLeast(v, 1.01)) {
        qint32 log = 0;
        in >> read.dataMinimum >> read.dataMaximum >> log;
        read.logarithmic = log;
    } else {
        // Before 1.01 no separate data range was stored, so the class range stands in for it.
        read.dataMinimum = read.classMinimum;
        read.dataMaximum = read.classMaximum;
    }
    if (XStreamLists::AtLeast(v, 1.02))
        in >> read.label;
    qint32 single = 1;
    in >> single;
    // Stops before the counts are used, because after a failed read they mean nothing.
    if (in.status() != QDataStream::Ok)
        return false;
    // Both counts against what is left, before any entry is read.
    const QIODevice* device = in.device();
    // A count of 1000 needs at least 19000 bytes. The 64-bit sum can't overflow even with both
    // counts at their 32-bit maximum. A sequential device is exempt, since it reports only the
    // bytes that have arrived so far; there the loop's status test ends the reading.
    if (device && !device->isSequential()
        && (qint64(uniques) + qint64(classes)) * kMinEntryBytes > device->bytesAvailable()) {
        // Marking the stream lets the caller see the failure in its status too.
        in.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    if (!ReadEntries(in, uniques, read.uniqueValues, read.uniqueColors, read.uniqueShown, false)
        || !ReadEntries(in, classes, read.classValues, read.classColors, read.classShown, true))
        return false;
    read.mode = mode_;
    read.uniqueField = uniqueField_;
    read.uniqueCount = uniques;
    read.colorScheme = scheme;
    read.classCount = classes;
    read.graduatedField = graduated;
    read.normalizationField = normalization;
    read.colorRamp = ramp;
    read.singleShown = single;
    *this = std::move(read);
    return true;
}
