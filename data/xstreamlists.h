#pragma once
// Reading document records: version gates, one-byte flags, colours, and
// counted lists read without trusting the count:
// Qt's own list readers reserve room for whatever count a damaged record
// claims before reading a single element. Here a count that the rest of the
// stream cannot hold marks the stream as corrupt, and a list that breaks off
// is emptied, as Qt's readers do.

#include <QByteArray>
#include <QColor>
#include <QDataStream>
#include <QIODevice>
#include <QList>
#include <QStringList>

#include <functional>

namespace XStreamLists {

// Version texts are compared as decimal numbers; the margin absorbs the
// rounding of texts such as "1.03".
inline bool AtLeast(double version, double gate)
{
    return version >= gate - 1e-9;
}

// A one-byte flag: true for any non-zero byte.
inline bool ReadFlag(QDataStream& in)
{
    qint8 value = 0;
    in >> value;
    return value != 0;
}

// A colour in Qt's stream form. Qt's own reader takes whatever colour-model
// byte the record holds, so a damaged record yields a colour that claims to
// be valid and draws black; here a model Qt does not know marks the stream as
// corrupt and leaves an invalid colour, as other bad fields do.
inline void ReadColor(QDataStream& in, QColor& colour)
{
    if (in.version() < QDataStream::Qt_4_0) { // a plain RGB word, no model byte
        in >> colour;
        return;
    }
    constexpr int kSize = 1 + 5 * 2; // model byte, alpha, red, green, blue, pad
    char bytes[kSize];
    colour = QColor();
    if (in.status() != QDataStream::Ok)
        return;
    // A device that holds the whole colour already: the model byte checked
    // in place, the colour read by Qt without a copy (records hold many).
    QIODevice* device = in.device();
    if (device && !device->isSequential() && device->bytesAvailable() >= kSize) {
        char model = 0;
        if (device->peek(&model, 1) != 1)
            return in.setStatus(QDataStream::ReadPastEnd);
        if (qint8(model) < qint8(QColor::Invalid) || qint8(model) > qint8(QColor::ExtendedRgb))
            return in.setStatus(QDataStream::ReadCorruptData);
        in >> colour;
        return;
    }
    if (in.readRawData(bytes, kSize) != kSize) {
        in.setStatus(QDataStream::ReadPastEnd);
        return;
    }
    const qint8 model = qint8(bytes[0]);
    if (model < qint8(QColor::Invalid) || model > qint8(QColor::ExtendedRgb)) {
        in.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    // The common case, a plain RGB colour, without a stream of its own for
    // the field: collections hold thousands of them.
    const auto word = [&](int i) {
        const quint16 hi = quint8(bytes[1 + 2 * i]), lo = quint8(bytes[2 + 2 * i]);
        return in.byteOrder() == QDataStream::BigEndian ? quint16(hi << 8 | lo) : quint16(lo << 8 | hi);
    };
    if (model == qint8(QColor::Rgb) && word(4) == 0) {
        colour = QColor::fromRgba64(word(1), word(2), word(3), word(0));
        return;
    }
    QDataStream field(QByteArray::fromRawData(bytes, kSize));
    field.setVersion(in.version());
    field.setByteOrder(in.byteOrder());
    field >> colour;
}

// Reads a uint32 count of elements that take at least minBytes each; false,
// with the stream marked corrupt and count 0, when fewer bytes are left.
inline bool ReadCount(QDataStream& in, quint32& count, qint64 minBytes)
{
    count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok) {
        count = 0;
        return false;
    }
    const QIODevice* device = in.device();
    if (device && !device->isSequential() && qint64(count) * qMax<qint64>(minBytes, 1) > device->bytesAvailable()) {
        count = 0;
        in.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    return true;
}

// Reads count elements with readOne into list (emptied first); on a stream
// error the list is emptied again and the error stays on the stream.
template <typename T>
void ReadList(QDataStream& in, QList<T>& list, qint64 minBytes, const std::function<void(QDataStream&, T&)>& readOne)
{
    list.clear();
    quint32 count = 0;
    if (!ReadCount(in, count, minBytes))
        return;
    for (quint32 i = 0; i < count; ++i) {
        T value;
        readOne(in, value);
        if (in.status() != QDataStream::Ok) {
            list.clear();
            return;
        }
        list.append(value);
    }
}

// QStringList and QList<qint32> in Qt's standard forms.
inline void ReadStrings(QDataStream& in, QStringList& list)
{
    ReadList<QString>(in, list, 4, [](QDataStream& s, QString& v) { s >> v; });
}

inline void ReadInts(QDataStream& in, QList<qint32>& list)
{
    ReadList<qint32>(in, list, 4, [](QDataStream& s, qint32& v) { s >> v; });
}

} // namespace XStreamLists
