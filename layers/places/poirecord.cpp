#include "layers/places/poirecord.h"

#include "data/xstreamlists.h"

#include <QDataStream>

POIRecord::POIRecord() = default;

POIRecord::~POIRecord() = default;

void POIRecord::Write(QDataStream& out) const
{
    out << 1.0 << on << longitude << latitude << x << y << outsideView << shown << name << address << comments;
}

void POIRecord::Read(QDataStream& in)
{
    in >> recordVersion >> on >> longitude >> latitude >> x >> y >> outsideView >> shown >> name >> address
        >> comments;
}

QDataStream& operator<<(QDataStream& out, const QList<POIRecord>& places)
{
    out << quint32(places.size());
    for (const POIRecord& place : places)
        place.Write(out);
    return out;
}

QDataStream& operator>>(QDataStream& in, QList<POIRecord>& places)
{
    // As Qt's own container readers: the block is read on a clean status and
    // an error from before it is what the caller sees afterwards.
    const QDataStream::Status entry = in.status();
    in.resetStatus();
    places.clear();
    quint32 count = 0;
    if (XStreamLists::ReadCount(in, count, POIRecord::kMinStreamBytes)) {
        // The count fits what is left; a stream without a known end gets no
        // room in advance beyond a modest list.
        places.reserve(int(qMin<quint32>(count, 4096)));
        for (quint32 i = 0; i < count; ++i) {
            POIRecord place;
            place.Read(in);
            if (in.status() != QDataStream::Ok) {
                places.clear();
                break;
            }
            places.append(place);
        }
    }
    if (entry != QDataStream::Ok) {
        in.resetStatus();
        in.setStatus(entry);
    }
    return in;
}
