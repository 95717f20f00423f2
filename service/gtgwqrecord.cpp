#include "service/gtgwqrecord.h"

#include "service/recordstreams.h"

void GTGWQRecord::ReadPayload(QDataStream& in)
{
    qint32 well, tracking;
    in >> well;
    Analyte = RecordStreams::ReadUtf8(in);
    Qualifier = RecordStreams::ReadUtf8(in);
    Unit = RecordStreams::ReadUtf8(in);
    AnalysisMethodCode = RecordStreams::ReadUtf8(in);
    in >> ParValue >> MeasurementDateTime >> tracking;
    WellID = well;
    DataTrackingID = tracking;
}

GTGWQRecord::~GTGWQRecord() = default;
