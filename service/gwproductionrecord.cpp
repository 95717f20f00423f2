#include "service/gwproductionrecord.h"

#include "service/recordstreams.h"

void GWProductionRecord::ReadPayload(QDataStream& in)
{
    qint32 idB, idA, method, dubious, auxCode, provider;
    in >> idB >> idA >> Volume >> StartDateTime >> EndDateTime >> method >> dubious >> auxCode;
    Text = RecordStreams::ReadUtf8(in);
    in >> provider;
    IdB = idB;
    IdA = idA;
    MethodId = method;
    IsDubious = dubious;
    AuxCode = auxCode;
    DataProviderId = provider;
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
    r = GWProductionRecord();
    QString version;
    in >> version;
    const double v = RecordStreams::VersionNumber(version);
    if (in.status() != QDataStream::Ok || v > 1.01 || v <= 0) {
        in.setStatus(QDataStream::ReadCorruptData);
        return in;
    }
    qint32 idA, idB, dubious, method, auxCode, provider;
    in >> idA >> idB >> r.Volume >> r.StartDateTime >> r.EndDateTime >> dubious >> method >> auxCode
       >> r.Text >> provider;
    r.IdA = idA;
    r.IdB = idB;
    r.IsDubious = dubious;
    r.MethodId = method;
    r.AuxCode = auxCode;
    r.DataProviderId = provider;
    r.Version = GWProductionRecord::CurrentVersion();
    return in;
}

GWProductionRecord::~GWProductionRecord() = default;
