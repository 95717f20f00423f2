#pragma once
// Reads one NWIS reply in WaterML 1.1 (daily values) or 1.2 (groundwater
// levels) into the site's series: each "timeSeries" opens a series whose
// statistic code is the fourth part of its name (a name without four parts
// takes the code of the reply's previous series, or none); each "value"
// becomes a record (its "qualifiers" for daily values, the first 19
// characters of its "dateTime" as written, its text as the number); a
// series' "noDataValue" marks missing values. Element names are compared by
// local name in any letter case. A value whose text is empty or no number
// is a missing one: it takes the series' no-data value, never a measured 0.
// The whole reply is read in one pass with no event processed meanwhile.
//
// Library quillmere_nwis. Errors: Read answers false, with the reason and
// no series, for a reply that is not a WaterML time-series response (an
// HTML page, say), is not well formed, or breaks off.

#include "layers/nwis/nwistimeseries.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class NWISWaterMLReader
{
public:
    struct Request
    {
        QString siteId;
        QString siteName;
        QString parameterCode;
        int kind = NWISTimeSeries::DailyValues;
    };
    using SeriesList = std::vector<std::unique_ptr<NWISTimeSeries>>;

    // A reply without a series gives one empty series (the site has no
    // values of the kind). Values whose time cannot be read are left out
    // and counted in *skipped when given.
    static bool Read(const QByteArray& body, const Request& request, SeriesList* series, QString* why,
                     int* skipped = nullptr);
};
