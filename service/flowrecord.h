#pragma once
// One flow measurement of a surface-water station (stream flow, effluent or
// water supply). Times are milliseconds since 1900-01-01 00:00.

#include <QDataStream>
#include <QString>

class FlowRecord
{
public:
    FlowRecord() = default;
    FlowRecord(const FlowRecord&) = default;
    FlowRecord& operator=(const FlowRecord&) = default;
    virtual ~FlowRecord();

    static QString CurrentVersion() { return QStringLiteral("1.01"); }
    // One record of a little-endian GetSWFlowRecordsGZip payload.
    void ReadPayload(QDataStream& in);

    QString Version = CurrentVersion();
    int FlowID = 0;
    int FlowTypeID = 0;
    int MeasurementTypeID = 0;
    int IsDubious = 0;
    double FlowValue = 0;
    double MeasurementDateTime = 0;
    QString DataTrackingID;
    QString DocNo;
    QString Comments;
    double MeasuredFlowValue = 0;
    int MeasurementUnitID = 0;
};

// Cache blob layout (big-endian); a record of a newer layout than 1.01 fails
// the stream.
QDataStream& operator<<(QDataStream& out, const FlowRecord& record);
QDataStream& operator>>(QDataStream& in, FlowRecord& record);
