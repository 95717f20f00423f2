#include "service/flowrecord.h"

#include "service/recordstreams.h"

FlowRecord::~FlowRecord() = default;

// The service's int32 fields read straight into the int members.
void FlowRecord::ReadPayload(QDataStream& in)
{
    in >> FlowID >> FlowValue >> MeasurementDateTime;
    DataTrackingID = RecordStreams::ReadUtf8(in);
    in >> IsDubious >> MeasurementTypeID >> FlowTypeID;
    DocNo = RecordStreams::ReadUtf8(in);
    Comments = RecordStreams::ReadUtf8(in);
    in >> MeasuredFlowValue >> MeasurementUnitID;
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
    return RecordStreams::ReadVersioned(in, r, 1.01, [&](double v) {
        in >> r.FlowID >> r.FlowTypeID >> r.MeasurementTypeID >> r.IsDubious >> r.FlowValue >> r.MeasurementDateTime
            >> r.DataTrackingID >> r.DocNo >> r.Comments;
        if (v >= 1.01)
            in >> r.MeasuredFlowValue >> r.MeasurementUnitID;
    });
}
