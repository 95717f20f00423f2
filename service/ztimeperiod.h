#pragma once
// One named time period of the project. The values are the service's
// milliseconds since 1900-01-01 00:00.

#include <QDataStream>
#include <QDateTime>
#include <QString>

class ZTimePeriod
{
public:
    ZTimePeriod();
    virtual ~ZTimePeriod();

    QString Version = QStringLiteral("1.0");
    qint32 TimePeriodID = 0;
    QString Name;
    QDateTime Start;
    QDateTime End;
    double StartValue = 0.0;
    double EndValue = 0.0;
};

// Cache layout: version, id, name, start, end, start value, end value.
QDataStream& operator<<(QDataStream& out, const ZTimePeriod& period);
QDataStream& operator>>(QDataStream& in, ZTimePeriod& period);
