#pragma once
// One water-quality result of a surface-water station for one analyte.
// Times are milliseconds since 1900-01-01 00:00.

#include <QDataStream>
#include <QString>

class SWQRecord
{
public:
    SWQRecord() = default;
    SWQRecord(const SWQRecord&) = default;
    SWQRecord& operator=(const SWQRecord&) = default;
    virtual ~SWQRecord();

    static QString CurrentVersion() { return QStringLiteral("1.01"); }
    // One record of a little-endian GetSWQRecordsGZip2 payload.
    void ReadPayload(QDataStream& in);
    // DocNo, DataTrackingID, Comments and MeasurementMethod, TAB-separated;
    // a missing part is empty, a missing method "1".
    void SetText(const QString& text);

    QString Version = CurrentVersion();
    int SampleResultID = 0;
    int SpareValue = 0;
    int AnalyteID = 0;
    int IsDubious = 0;
    int QualifierID = 0;
    int AnalysisTypeID = 0;
    double Result = 0;
    double SampleDateTime = 0;
    double DetectionLimit = 0;
    int ResultCode = 0;
    QString DocNo;
    QString DataTrackingID;
    QString Comments;
    // "0" stands for all methods in the viewers' filters.
    QString MeasurementMethod = QStringLiteral("1");
};

QDataStream& operator<<(QDataStream& out, const SWQRecord& record);
QDataStream& operator>>(QDataStream& in, SWQRecord& record);
