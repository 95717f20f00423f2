/*
 * Streams the report options in one fixed field order. The reader takes the version text first and
 * decides from it which later fields follow.
 */
#include "layers/common/xsitereportdata.h"

#include "data/xstreamlists.h"
#include "data/zobjectdata.h"

#include <QDataStream>

XSiteReportData::~XSiteReportData() = default;

void XSiteReportData::WriteRecord(QDataStream& out, const QString& current)
{
    version = current;
    out << version << secondOption << firstOption << periodStart << periodEnd << names << thirdOption << code
        << fourthOption;
}

void XSiteReportData::ReadRecord(QDataStream& in, Gates gates)
{
    in >> version;
    const double v = ZObjectData::VersionNumber(version);
    in >> secondOption >> firstOption >> periodStart >> periodEnd;
    XStreamLists::ReadStrings(in, names);
    // A field that the record's version lacks must not be read, or the stream would run into what
    // follows.
    if (XStreamLists::AtLeast(v, gates.thirdOption))
        in >> thirdOption;
    if (XStreamLists::AtLeast(v, gates.code))
        in >> code >> fourthOption;
}
