#include "service/gwproductionrecord.h"

#include "service/recordstreams.h"

void GWProductionRecord::ReadPayload(QDataStream& in)
{
    in >> IdB >> IdA >> Volume >> StartDateTime >> EndDateTime >> MethodId >> IsDubious >> AuxCode;
    Text = RecordStreams::ReadUtf8(in);
    in >> DataProviderId;
}

QDataStream& operator<<(QDataStream& out, const GWProductionRecord& r)
{
    out << GWProductionRecord::CurrentVersion() << qint32(r.IdA) << qint32(r.IdB) << r.Volume
        << r.StartDateTime << r.EndDateTime << qint32(r.IsDubious) << qint32(r.MethodId)
        << qint32(r.AuxCode) << r.Text << qint32(r.DataProviderId);
    return out;
}

QDataStream& operator>>(QDataStream& in, GWProductionRecord& r)
{
    return RecordStreams::ReadVersioned(in, r, 1.01, [&](double) {
        in >> r.IdA >> r.IdB >> r.Volume >> r.StartDateTime >> r.EndDateTime >> r.IsDubious >> r.MethodId >> r.AuxCode
            >> r.Text >> r.DataProviderId;
    });
}

GWProductionRecord::~GWProductionRecord() = default;
