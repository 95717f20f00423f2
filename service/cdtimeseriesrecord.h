#pragma once
// One climate value of a weather station for one data type. Times are
// milliseconds since 1900-01-01 00:00 local time.

#include <QByteArray>
#include <QDataStream>

class CDTimeSeriesRecord
{
public:
    CDTimeSeriesRecord() = default;
    virtual ~CDTimeSeriesRecord();

    // One record of a little-endian service payload; flags in upper case.
    void ReadPayload(QDataStream& in);

    double Scale = 1.0;
    int StationID = 0;
    int DataTypeID = 0;
    int CInt1 = 0;
    double Value = 0;
    QByteArray MeasurementFlag;
    QByteArray QualityFlag;
    int CInt2 = 0;
    int CInt3 = 0;
    double ObservationDateTime = 0;
};

QDataStream& operator<<(QDataStream& out, const CDTimeSeriesRecord& record);
QDataStream& operator>>(QDataStream& in, CDTimeSeriesRecord& record);
