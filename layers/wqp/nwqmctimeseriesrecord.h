#pragma once
// One sample result of the Water Quality Portal: when the sample was taken,
// the measured value with its unit and qualifiers, the characteristic, the
// laboratory and the depth. Times are kept as the Portal gives them (the
// time zone code is shown, never applied). A non-detect or a non-numeric
// result is kept as 0 with its detection condition text.

#include "service/entitydata.h"

#include <QDate>
#include <QString>
#include <QTime>

class NWQMCTimeSeriesRecord : public EntityData
{
public:
    NWQMCTimeSeriesRecord();
    NWQMCTimeSeriesRecord(const NWQMCTimeSeriesRecord&) = default;
    NWQMCTimeSeriesRecord& operator=(const NWQMCTimeSeriesRecord&) = default;
    // Moved, not copied, while a series is read and sorted.
    NWQMCTimeSeriesRecord(NWQMCTimeSeriesRecord&&) noexcept = default;
    NWQMCTimeSeriesRecord& operator=(NWQMCTimeSeriesRecord&&) noexcept = default;
    ~NWQMCTimeSeriesRecord() override;

    QDate sampleDate;
    QTime sampleTime;
    double value = 0;
    double seconds = 0; // since 1900-01-01 00:00
    QString timeZoneCode;
    QString unitCode;
    QString qualifierCode;
    QString methodIdentifier;
    QString detectionCondition;
    QString sampleFraction;
    QString laboratoryName;
    QString analysisStartDate;
    QString characteristicName;
    QString depthValue;
    QString depthUnitCode;
    QString depthReferencePoint;
};

// Its dates, times, numbers and texts move in memory as plain bytes, so a
// vector of records grows without copying them one by one.
Q_DECLARE_TYPEINFO(NWQMCTimeSeriesRecord, Q_MOVABLE_TYPE);
