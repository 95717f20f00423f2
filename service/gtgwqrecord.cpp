#include "service/gtgwqrecord.h"

#include "service/recordstreams.h"

void GTGWQRecord::ReadPayload(QDataStream& in)
{
    in >> WellID;
    Analyte = RecordStreams::ReadUtf8(in);
    Qualifier = RecordStreams::ReadUtf8(in);
    Unit = RecordStreams::ReadUtf8(in);
    AnalysisMethodCode = RecordStreams::ReadUtf8(in);
    in >> ParValue >> MeasurementDateTime >> DataTrackingID;
}

GTGWQRecord::~GTGWQRecord() = default;
