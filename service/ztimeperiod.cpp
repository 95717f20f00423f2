#include "service/ztimeperiod.h"

ZTimePeriod::ZTimePeriod() = default;

ZTimePeriod::~ZTimePeriod() = default;

QDataStream& operator<<(QDataStream& out, const ZTimePeriod& p)
{
    return out << p.Version << p.TimePeriodID << p.Name << p.Start << p.End << p.StartValue << p.EndValue;
}

QDataStream& operator>>(QDataStream& in, ZTimePeriod& p)
{
    return in >> p.Version >> p.TimePeriodID >> p.Name >> p.Start >> p.End >> p.StartValue >> p.EndValue;
}
