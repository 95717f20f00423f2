#pragma once
// One time series downloaded for one NWIS site (daily values, or manually
// measured groundwater levels) and one value of it; kept in memory only,
// never in documents. And StatisticCodeLabel, the display text of an NWIS
// statistic code.
//
// Library quillmere_nwis. Nothing throws.

#include "service/entitydata.h"

#include <QDateTime>
#include <QString>
#include <QVector>

class NWISTimeSeriesRecord : public EntityData
{
public:
    NWISTimeSeriesRecord() = default;
    NWISTimeSeriesRecord(const NWISTimeSeriesRecord&) = default;
    NWISTimeSeriesRecord& operator=(const NWISTimeSeriesRecord&) = default;
    ~NWISTimeSeriesRecord() override;

    // The value's qualifier codes (daily values only).
    QString Qualifiers;
    // The time as the reply writes it (the site's own clock): held as a
    // wall-clock time, so that no time of the day is lost to, or moved by,
    // this computer's daylight-saving change.
    QDateTime DateTime;
    // Feet for groundwater levels, cubic feet per second for stream flow.
    double Value = 0;
};

// Holds no pointer into itself: a series' values move in memory as a block
// when the list grows (a daily series holds tens of thousands).
Q_DECLARE_TYPEINFO(NWISTimeSeriesRecord, Q_MOVABLE_TYPE);

class NWISTimeSeries : public EntityData
{
public:
    enum Kind { DailyValues = 0, ManualValues = 1 };

    NWISTimeSeries(const QString& siteId, const QString& siteName, const QString& parameterCode,
                   const QString& statisticCode, int kind);
    ~NWISTimeSeries() override;

    QString SiteID;
    QString SiteName;
    // The parameter code(s) of the request, as sent ("72019", "00060,00061").
    QString ParameterCode;
    // May be empty.
    QString StatisticCode;
    qint32 Kind = DailyValues;
    // Marks a missing measurement; the reply's own when it gives one.
    double NoDataValue = -999999.0;
    // A viewer curve shows the series.
    bool Plotted = false;
    // In reply order.
    QVector<NWISTimeSeriesRecord> Records;

    // Whether a record holds a measurement (a value other than the no-data
    // value).
    static bool HoldsValues(const NWISTimeSeries& series);
};

// "Daily Mean (00003)" for "00003"; a code that is not a number, or a number
// without a label, comes back unchanged.
QString StatisticCodeLabel(const QString& code);
