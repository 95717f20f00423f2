// libFuzzer entry point over the readers of NWIS replies: the first byte
// picks the WaterML reader (daily values or groundwater levels) or the site
// list reader; the rest is the reply. A refused reply gives a reason and no
// series; a read one gives at least one series and no more values than the
// reply has elements.
#include "layers/nwis/nwissitesearch.h"
#include "layers/nwis/nwiswatermlreader.h"

#include "fuzzcheck.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using fuzzcheck::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    if (data[0] % 3 == 2) {
        QList<NWISSite> sites;
        const int limit = 8;
        NWISSiteSearch::ReadSites(body, limit, &sites);
        Check(sites.size() <= limit + 1);
        for (const NWISSite& site : sites)
            Check(!site.SiteID.isEmpty());
        return 0;
    }
    NWISWaterMLReader::Request request;
    request.siteId = QStringLiteral("385009121275501");
    request.siteName = QStringLiteral("A well");
    request.parameterCode = QStringLiteral("72019");
    request.kind = data[0] % 3 == 0 ? NWISTimeSeries::DailyValues : NWISTimeSeries::ManualValues;
    NWISWaterMLReader::SeriesList series;
    QString why;
    int skipped = 0;
    if (!NWISWaterMLReader::Read(body, request, &series, &why, &skipped)) {
        Check(series.empty() && !why.isEmpty());
        return 0;
    }
    Check(!series.empty() && skipped >= 0);
    const int elements = body.count('<');
    int values = 0;
    for (const auto& one : series) {
        Check(one != nullptr);
        values += one->Records.size();
    }
    Check(values + skipped <= elements);
    return 0;
}
