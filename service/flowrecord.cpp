#include "service/flowrecord.h"

#include "service/recordstreams.h"

FlowRecord::~FlowRecord() = default;

void FlowRecord::ReadPayload(QDataStream& in)
{
    qint32 id, dubious, measurementType, flowType, unit;
    in >> id >> FlowValue >> MeasurementDateTime;
    DataTrackingID = RecordStreams::ReadUtf8(in);
    in >> dubious >> measurementType >> flowType;
    DocNo = RecordStreams::ReadUtf8(in);
    Comments = RecordStreams::ReadUtf8(in);
    in >> MeasuredFlowValue >> unit;
    FlowID = id;
    IsDubious = dubious;
    MeasurementTypeID = measurementType;
    FlowTypeID = flowType;
    MeasurementUnitID = unit;
}

QDataStream& operator<<(QDataStream& out, const FlowRecord& r)
{
    out << FlowRecord::CurrentVersion() << qint32(r.FlowID) << qint32(r.FlowTypeID) << qint32(r.MeasurementTypeID)
        << qint32(r.IsDubious) << r.FlowValue << r.MeasurementDateTime << r.DataTrackingID << r.DocNo << r.Comments
        << r.MeasuredFlowValue << qint32(r.MeasurementUnitID);
    return out;
}

QDataStream& operator>>(QDataStream& in, FlowRecord& r)
{
    r = FlowRecord();
    QString version;
    in >> version;
    const double v = RecordStreams::VersionNumber(version);
    // An unknown, newer layout would misplace every field after it.
    if (in.status() != QDataStream::Ok || v > 1.01 || v <= 0) {
        in.setStatus(QDataStream::ReadCorruptData);
        return in;
    }
    qint32 id, flowType, measurementType, dubious;
    in >> id >> flowType >> measurementType >> dubious >> r.FlowValue >> r.MeasurementDateTime >> r.DataTrackingID
        >> r.DocNo >> r.Comments;
    r.FlowID = id;
    r.FlowTypeID = flowType;
    r.MeasurementTypeID = measurementType;
    r.IsDubious = dubious;
    if (v >= 1.01) {
        qint32 unit;
        in >> r.MeasuredFlowValue >> unit;
        r.MeasurementUnitID = unit;
    }
    r.Version = FlowRecord::CurrentVersion();
    return in;
}
