#pragma once
// The options a report dialog keeps in a well collection (the fields are
// every site kind's, XSiteReportData). Streamed only inside the
// collection's document record.

#include "layers/common/xsitereportdata.h"

class WellReportData : public XSiteReportData
{
public:
    static QString CurrentVersion() { return QStringLiteral("1.02"); }
    // Sets version to "1.02" and writes the record.
    void write(QDataStream& out);
    // Reads a record of any version from 1.0; what it lacks keeps its value.
    void read(QDataStream& in);
};
