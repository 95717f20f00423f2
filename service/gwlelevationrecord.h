#pragma once
// One groundwater level of a well, as the water-level retriever delivers it.
// Times are milliseconds since 1900-01-01 00:00 local time.

#include <QDataStream>
#include <QString>

class RecordBlobReader;

class GWLElevationRecord
{
public:
    GWLElevationRecord() = default;
    virtual ~GWLElevationRecord();

    // The newest record layout, written into every cache blob.
    static QString CurrentVersion() { return QStringLiteral("1.03"); }

    // One record of a little-endian service payload.
    void ReadPayload(QDataStream& in);
    // One record of a cache blob into this new record, as operator>> reads it
    // (the reader fails on a version it cannot read).
    void ReadBlob(RecordBlobReader& in);

    QString Version = CurrentVersion();
    int RecordId = 0;
    int WellActivityId = 0;
    int IsDubious = 0;
    int IsEDD = 0;
    double GWLElevation = 0;
    double Depth = 0;
    double MeasurementDateTime = 0;
    int AuxCode = 0;
    QString AuxText1;
    QString AuxText2;
    int VerticalDatumId = -1;
    double AuxValue = 0;
    int AuxTag = -1;
};

// Cache blob layout (big-endian); reading converts older versions and refuses
// newer ones (the stream then reports corrupt data).
QDataStream& operator<<(QDataStream& out, const GWLElevationRecord& record);
QDataStream& operator>>(QDataStream& in, GWLElevationRecord& record);
