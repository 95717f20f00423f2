#include "service/coordinatesystemrecord.h"

QDataStream& operator<<(QDataStream& out, const CoordinateSystemRecord& r)
{
    return out << r.Version << r.CoordinateSystemId << r.ProjectionID << r.DatumID << r.ZoneNumber << r.FalseEasting
               << r.FalseNorthing << r.Hemisphere << r.Description;
}

QDataStream& operator>>(QDataStream& in, CoordinateSystemRecord& r)
{
    return in >> r.Version >> r.CoordinateSystemId >> r.ProjectionID >> r.DatumID >> r.ZoneNumber >> r.FalseEasting
           >> r.FalseNorthing >> r.Hemisphere >> r.Description;
}
