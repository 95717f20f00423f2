#include "service/gtgwlelevationrecord.h"

void GTGWLElevationRecord::ReadPayload(QDataStream& in)
{
    qint32 well, tracking;
    in >> well >> GSElevation >> RiserHeight >> DTW >> MeasurementDateTime >> SurveyDate >> VerticalDatum
       >> WellActivity >> tracking;
    WellID = well;
    DataTrackingID = tracking;
    const QByteArray datum = VerticalDatum.trimmed();
    if (datum == "29")
        VerticalDatum = "NGVD 29";
    else if (datum == "88")
        VerticalDatum = "NAVD 88";
    GWLElevation = GSElevation + RiserHeight - DTW;
}

GTGWLElevationRecord::~GTGWLElevationRecord() = default;
