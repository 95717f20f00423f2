#include "service/cdtimeseriesrecord.h"

void CDTimeSeriesRecord::ReadPayload(QDataStream& in)
{
    in >> CInt1 >> Value >> MeasurementFlag >> QualityFlag >> CInt2 >> CInt3 >> ObservationDateTime;
    MeasurementFlag = MeasurementFlag.toUpper();
    QualityFlag = QualityFlag.toUpper();
}

QDataStream& operator<<(QDataStream& out, const CDTimeSeriesRecord& r)
{
    // The observation time stands twice: readers of the layout expect both.
    out << r.Scale << qint32(r.StationID) << qint32(r.DataTypeID) << qint32(r.CInt1) << r.Value
        << r.MeasurementFlag << r.QualityFlag << r.ObservationDateTime << qint32(r.CInt2)
        << qint32(r.CInt3) << r.ObservationDateTime;
    return out;
}

QDataStream& operator>>(QDataStream& in, CDTimeSeriesRecord& r)
{
    in >> r.Scale >> r.StationID >> r.DataTypeID >> r.CInt1 >> r.Value >> r.MeasurementFlag >> r.QualityFlag
       >> r.ObservationDateTime >> r.CInt2 >> r.CInt3 >> r.ObservationDateTime;
    return in;
}

CDTimeSeriesRecord::~CDTimeSeriesRecord() = default;
