#include "layers/surfacewater/surfacewaterreportdata.h"

void SurfaceWaterReportData::Write(QDataStream& out)
{
    WriteRecord(out, CurrentVersion());
}

void SurfaceWaterReportData::Read(QDataStream& in)
{
    // The third option is in every record; the code and the fourth option
    // from 1.01.
    ReadRecord(in, Gates{1.0, 1.01});
}
