#pragma once
// One production record of a well. Times are milliseconds since 1900-01-01
// 00:00 local time.

#include <QDataStream>
#include <QString>

class GWProductionRecord
{
public:
    GWProductionRecord() = default;
    virtual ~GWProductionRecord();

    static QString CurrentVersion() { return QStringLiteral("1.01"); }
    void ReadPayload(QDataStream& in);

    QString Version = CurrentVersion();
    int IdA = 0;
    int IdB = 0;
    double Volume = 0;
    double StartDateTime = 0;
    double EndDateTime = 0;
    int IsDubious = 0;
    int MethodId = 0;
    int AuxCode = 0;
    QString Text;
    int DataProviderId = 0;
};

QDataStream& operator<<(QDataStream& out, const GWProductionRecord& record);
QDataStream& operator>>(QDataStream& in, GWProductionRecord& record);
