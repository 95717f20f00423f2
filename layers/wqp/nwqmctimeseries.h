#pragma once
// Every sample result of one Portal site, all characteristics together,
// sorted by time; and the reader of the Portal's result reply (the zipped
// tab-separated envelope with the result columns) into one.
//
// Library quillmere_wqp. Errors: ReadResults answers false, with the reason,
// when the reply is not a readable envelope or its header lacks a result
// column; the series is then left as it was.

#include "layers/wqp/nwqmctimeseriesrecord.h"
#include "layers/wqp/wqpenvelope.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

class NWQMCTimeSeries
{
public:
    NWQMCTimeSeries();
    NWQMCTimeSeries(const NWQMCTimeSeries&) = default;
    NWQMCTimeSeries& operator=(const NWQMCTimeSeries&) = default;
    virtual ~NWQMCTimeSeries();

    QString siteId;
    QString siteName;
    double seriesValue = -999999;
    bool drawn = false;
    QVector<NWQMCTimeSeriesRecord> records;

    // The result columns, by their exact names in the reply's header.
    static const QStringList& ResultColumns();
    // Reads a result reply: each line kept by the keep rule (a valid date and
    // time, a value column, seconds above 0) becomes a record; the records
    // end sorted by time. No events are processed.
    static bool ReadResults(const QByteArray& body, const WQPEnvelope::Limits& limits, NWQMCTimeSeries* series,
                            QString* why = nullptr);

    // The result columns' positions in a reply's header, in ResultColumns()
    // order (-1 where absent; the first of equal names counts).
    static QVector<int> FindResultColumns(const QStringList& header);
    // One data row into a record by the keep rule; false when the row is
    // dropped (no valid date or time, no value column, seconds not above 0).
    // texts, when given, shares the text of a field met before instead of
    // making one (a reply's units, methods and laboratories repeat row
    // after row).
    struct RowTexts
    {
        RowTexts();
        WQPFieldPool pool;
    };
    static bool ReadResultRow(const WQPEnvelope::Row& row, const QVector<int>& columns, NWQMCTimeSeriesRecord* record,
                              RowTexts* texts = nullptr);
};
