#pragma once
// One GeoTracker water-quality result (not cached).

#include <QDataStream>
#include <QString>

class GTGWQRecord
{
public:
    GTGWQRecord() = default;
    virtual ~GTGWQRecord();

    void ReadPayload(QDataStream& in);

    int WellID = 0;
    int DataTrackingID = 0;
    QString Analyte;
    QString Qualifier;
    double ParValue = 0;
    double MeasurementDateTime = 0;
    QString Unit;
    QString AnalysisMethodCode;
};
