#include "service/cdtimeseriesrecord.h"

void CDTimeSeriesRecord::ReadPayload(QDataStream& in)
{
    qint32 cInt1, cInt2, cInt3;
    in >> cInt1 >> Value >> MeasurementFlag >> QualityFlag >> cInt2 >> cInt3 >> ObservationDateTime;
    CInt1 = cInt1;
    CInt2 = cInt2;
    CInt3 = cInt3;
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
    qint32 station, dataType, cInt1, cInt2, cInt3;
    in >> r.Scale >> station >> dataType >> cInt1 >> r.Value >> r.MeasurementFlag >> r.QualityFlag
       >> r.ObservationDateTime >> cInt2 >> cInt3 >> r.ObservationDateTime;
    r.StationID = station;
    r.DataTypeID = dataType;
    r.CInt1 = cInt1;
    r.CInt2 = cInt2;
    r.CInt3 = cInt3;
    return in;
}

CDTimeSeriesRecord::~CDTimeSeriesRecord() = default;
