#include "map/zpushpindata.h"

#include <QIODevice>

namespace {
// The smallest a (key, pin) pair can be: four empty texts (their lengths),
// the pin's id and two doubles, and a further empty text.
constexpr qint64 kSmallestPair = 4 + 4 + 4 + 8 + 8 + 4 + 4;
} // namespace

ZPushPinData::ZPushPinData() = default;

ZPushPinData::~ZPushPinData() = default;

void ZPushPinData::InsertPin(const ZSinglePushPinData& pin)
{
    pins.replace(pin.id, pin);
}

void ZPushPinData::Write(QDataStream& out)
{
    out << pinVersion << quint32(pins.size());
    for (auto it = pins.constEnd(); it != pins.constBegin();) {
        --it;
        out << it.key();
        it.value().Write(out);
    }
}

void ZPushPinData::Read(QDataStream& in)
{
    in >> pinVersion;
    pins.clear();
    quint32 count = 0;
    in >> count;
    // A count the rest of the record cannot hold is damage, not a reason to
    // loop for billions of pairs.
    const QIODevice* device = in.device();
    if (in.status() == QDataStream::Ok && device && device->isSequential() == false
        && qint64(count) * kSmallestPair > device->bytesAvailable())
        in.setStatus(QDataStream::ReadCorruptData);
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString key;
        in >> key;
        ZSinglePushPinData pin;
        pin.version = QStringLiteral("1.00");
        pin.Read(in);
        if (in.status() == QDataStream::Ok)
            pins.insert(key, pin);
    }
    if (in.status() != QDataStream::Ok)
        pins.clear();
}
