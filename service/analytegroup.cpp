#include "service/analytegroup.h"

AnalyteGroup::AnalyteGroup() = default;

AnalyteGroup::~AnalyteGroup() = default;

QDataStream& operator<<(QDataStream& out, const AnalyteGroup& group)
{
    return out << group.Version << qint32(group.AnalyteGroupID) << group.Name << group.GUID << group.comments;
}

QDataStream& operator>>(QDataStream& in, AnalyteGroup& group)
{
    qint32 id = 0;
    in >> group.Version >> id >> group.Name >> group.GUID >> group.comments;
    group.AnalyteGroupID = id;
    return in;
}
