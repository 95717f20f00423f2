#pragma once
// The options a report dialog keeps in a station collection (the fields
// are every site kind's, XSiteReportData). Streamed only inside the
// collection's document record ("1.01").

#include "layers/common/xsitereportdata.h"

class SurfaceWaterReportData : public XSiteReportData
{
public:
    static QString CurrentVersion() { return QStringLiteral("1.01"); }
    // Sets version to "1.01" and writes the record.
    void Write(QDataStream& out);
    // Reads a record of any version from 1.00; what it lacks keeps its value.
    void Read(QDataStream& in);
};
