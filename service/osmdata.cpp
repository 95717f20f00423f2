#include "service/osmdata.h"

#include "service/recordstreams.h"

OSMData::OSMData() = default;

OSMData::~OSMData() = default;

QDataStream& operator<<(QDataStream& out, const OSMData& m)
{
    return out << QStringLiteral("1.2") << m.name << m.URL << m.comments << m.minZoomLevel << m.maxZoomLevel
               << m.Layer << m.Opacity << m.DefaultOn << m.IsDisplayed << m.uid << m.OSMTypeID << m.CacheMap;
}

QDataStream& operator>>(QDataStream& in, OSMData& m)
{
    in >> m.Version >> m.name >> m.URL >> m.comments >> m.minZoomLevel >> m.maxZoomLevel >> m.Layer >> m.Opacity
        >> m.DefaultOn >> m.IsDisplayed >> m.uid;
    const double version = RecordStreams::VersionNumber(m.Version);
    if (version >= 1.1 - 1e-9)
        in >> m.OSMTypeID;
    if (version >= 1.2 - 1e-9)
        in >> m.CacheMap;
    return in;
}
