#include "service/gtgwlelevationrecord.h"

void GTGWLElevationRecord::ReadPayload(QDataStream& in)
{
    in >> WellID >> GSElevation >> RiserHeight >> DTW >> MeasurementDateTime >> SurveyDate >> VerticalDatum
       >> WellActivity >> DataTrackingID;
    const QByteArray datum = VerticalDatum.trimmed();
    if (datum == "29")
        VerticalDatum = "NGVD 29";
    else if (datum == "88")
        VerticalDatum = "NAVD 88";
    GWLElevation = GSElevation + RiserHeight - DTW;
}

GTGWLElevationRecord::~GTGWLElevationRecord() = default;
