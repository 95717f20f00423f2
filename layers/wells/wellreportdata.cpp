/*
 * Streams the record through the base class, supplying version and gates.
 */
#include "layers/wells/wellreportdata.h"

void WellReportData::write(QDataStream& out)
{
    WriteRecord(out, CurrentVersion());
}

void WellReportData::read(QDataStream& in)
{
    ReadRecord(in, Gates{1.01, 1.02});
}
