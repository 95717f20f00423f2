/*
 * Streams a pin as six fields; Read relies on the order in Write, so the two must change together.
 */
#include "map/zsinglepushpindata.h"

ZSinglePushPinData::ZSinglePushPinData(const QString& pinId, double pinX, double pinY) : id(pinId), x(pinX), y(pinY)
{
}

ZSinglePushPinData::~ZSinglePushPinData() = default;

void ZSinglePushPinData::Write(QDataStream& out) const
{
    out << version << id << x << y << text1 << text2;
}

void ZSinglePushPinData::Read(QDataStream& in)
{
    in >> version >> id >> x >> y >> text1 >> text2;
}
