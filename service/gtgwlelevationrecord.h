#pragma once
// One GeoTracker groundwater level (not cached).

#include <QByteArray>
#include <QDataStream>

class GTGWLElevationRecord
{
public:
    GTGWLElevationRecord() = default;
    virtual ~GTGWLElevationRecord();

    // One record of a little-endian service payload, with the datum names
    // spelled out and the level computed.
    void ReadPayload(QDataStream& in);

    int DataTrackingID = 0;
    int WellID = 0;
    double GSElevation = 0;
    double RiserHeight = 0;
    double DTW = 0;
    double MeasurementDateTime = 0;
    double SurveyDate = 0;
    double GWLElevation = 0;
    QByteArray VerticalDatum;
    QByteArray WellActivity;
};
