#pragma once
// One water-quality result of a well for one analyte. Times are milliseconds
// since 1900-01-01 00:00 local time; -999999 stands for "no value".

#include <QDataStream>
#include <QString>

class RecordBlobReader;

class GWQRecord
{
public:
    GWQRecord() = default;
    virtual ~GWQRecord();

    static QString CurrentVersion() { return QStringLiteral("1.03"); }
    // One record of a little-endian service payload; the trailing text's
    // TAB-separated parts fill QText1..3, QSelector and QTag.
    void ReadPayload(QDataStream& in);
    // One record of a cache blob into this new record, as operator>> reads it
    // (the reader fails on a version it cannot read).
    void ReadBlob(RecordBlobReader& in);
    void SetTrailingText(const QString& text);

    QString Version = CurrentVersion();
    int RecordId = 0;
    int Spare = 0;
    int AnalyteID = 0;
    int IsDubious = 0;
    int QInt1 = 0;
    int QInt2 = 0;
    double Result = 0;
    double SampleDateTime = 0;
    double QValue1 = 0;
    double QValue2 = -999999;
    int QInt3 = 0;
    QString QText1;
    QString QText2;
    QString QText3;
    QString QSelector = QStringLiteral("1");
    int QTag = -1;
};

QDataStream& operator<<(QDataStream& out, const GWQRecord& record);
QDataStream& operator>>(QDataStream& in, GWQRecord& record);
