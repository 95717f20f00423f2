#include "layers/wells/wellreportdata.h"

#include "data/xstreamlists.h"
#include "data/zobjectdata.h"

#include <QDataStream>

WellReportData::~WellReportData() = default;

void WellReportData::write(QDataStream& out)
{
    version = CurrentVersion();
    out << version << secondOption << firstOption << periodStart << periodEnd << names << thirdOption << code
        << fourthOption;
}

void WellReportData::read(QDataStream& in)
{
    in >> version;
    const double v = ZObjectData::VersionNumber(version);
    in >> secondOption >> firstOption >> periodStart >> periodEnd;
    XStreamLists::ReadStrings(in, names);
    if (XStreamLists::AtLeast(v, 1.01))
        in >> thirdOption;
    if (XStreamLists::AtLeast(v, 1.02))
        in >> code >> fourthOption;
}
