/*
 * Turns NWIS statistic codes into display text and tells whether a time series holds a real
 * measurement.
 */
#include "layers/nwis/nwistimeseries.h"

NWISTimeSeriesRecord::~NWISTimeSeriesRecord() = default;

NWISTimeSeries::NWISTimeSeries(const QString& siteId, const QString& siteName, const QString& parameterCode,
                               const QString& statisticCode, int kind)
    : SiteID(siteId), SiteName(siteName), ParameterCode(parameterCode), StatisticCode(statisticCode), Kind(kind)
{
}

NWISTimeSeries::~NWISTimeSeries() = default;

QString StatisticCodeLabel(const QString& code)
{
    bool ok = false;
    // Base 10 is fixed so that leading zeros do not mean octal: "00008" reads as 8 and gives
    // "Daily Median (00008)".
    const int number = code.toInt(&ok, 10);
    if (!ok)
        return code;
    const char* label = nullptr;
    switch (number) {
    case 1: label = "Daily Maximum (%1)"; break;
    case 2: label = "Daily Minimum (%1)"; break;
    case 3: label = "Daily Mean (%1)"; break;
    case 4: label = "AM (%1)"; break;
    case 5: label = "PM (%1)"; break;
    case 8: label = "Daily Median (%1)"; break;
    case 11: label = "INSTANTANEOUS (%1)"; break;
    case 31200: label = "Observation at 12:00 (%1)"; break;
    default: return code;
    }
    return QString::fromLatin1(label).arg(code);
}

bool NWISTimeSeries::HoldsValues(const NWISTimeSeries& series)
{
    // The exact comparison works because the WaterML reader copies NoDataValue itself into records
    // without a value; a series without records gives false.
    for (const NWISTimeSeriesRecord& record : series.Records)
        if (record.Value != series.NoDataValue)
            return true;
    return false;
}
