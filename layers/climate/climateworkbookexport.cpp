/*
 * Writes station series into a workbook, as single records or as monthly statistics. Fill drives
 * the work: it writes the list of stations, then for each station a head and below it the rows
 * from WriteDaily or WriteMonthly. The two kinds filter differently: daily rows keep flagged
 * records and show their flags, while MonthlyRows drops them before it sums. Stored values go
 * through the caller's conversion before they are rounded or added up. The writers report nothing
 * themselves, so success is read from the book's message at the end.
 */
#include "layers/climate/climateworkbookexport.h"

#include "data/book/book.h"
#include "data/book/font.h"
#include "data/book/format.h"
#include "data/book/reportformats.h"
#include "data/book/sheet.h"
#include "data/xutility.h"
#include "service/cdtimeseriesrecord.h"
#include "service/weatherstationrecord.h"

#include <algorithm>
#include <limits>

using namespace Spreadsheet;

namespace {

const double kMissing = -999999;
const double kNotMeasured = 99999;
const double kTooLarge = 1e10;
// WriteHead fills rows 0 to 6, the last with the column heads, so this must move along with any
// row added there.
const int kFirstDataRow = 7;

using Formats = ReportFormats;

QDateTime RecordTime(const CDTimeSeriesRecord& record)
{
    // The division turns the record's time into the seconds that SecondsToDateTime takes.
    return XUtility::SecondsToDateTime(record.ObservationDateTime / 1000.0);
}

double SerialDate(const QDateTime& t)
{
    // The day gives the whole part and the time of day the fraction: 18:00 is 64800 / 86400 =
    // 0.75. The integer division by 1000 drops milliseconds.
    const QDate d = t.date();
    return XUtility::ToExcelSerialDate(d.day(), d.month(), d.year()) + t.time().msecsSinceStartOfDay() / 1000 / 86400.0;
}

void WriteStations(Book* book, const Formats& f, const QList<ClimateWorkbookExport::StationSeries>& stations)
{
    Sheet* sheet = book->AddSheet(QStringLiteral("Stations"));
    if (!sheet)
        return;
    sheet->SetCol(0, 4, 20);
    const QStringList heads = {"Network", "Station ID", "Station Name", "Station ID within Network", "Latitude",
                               "Longitude"};
    for (int c = 0; c < heads.size(); ++c)
        sheet->WriteStr(0, c, heads[c], f.header);
    int row = 1;
    for (const ClimateWorkbookExport::StationSeries& entry : stations) {
        // The station pointer is followed without a test, so each entry must have one; only the
        // records may be null.
        const WeatherStationRecord& s = *entry.station;
        sheet->WriteStr(row, 0, s.Network);
        sheet->WriteNum(row, 1, s.StationID);
        sheet->WriteStr(row, 2, s.StationName);
        sheet->WriteStr(row, 3, s.NetworkStationID);
        sheet->WriteNum(row, 4, XUtility::Round(s.Latitude, 6));
        sheet->WriteNum(row, 5, XUtility::Round(s.Longitude, 6));
        ++row;
    }
}

Sheet* WriteHead(Book* book, const Formats& f, const WeatherStationRecord& s, const ClimateWorkbookExport::Chart& chart,
                 ClimateWorkbookExport::Kind kind)
{
    Sheet* sheet = book->AddSheet(QString::number(s.StationID));
    if (!sheet)
        return nullptr;
    sheet->SetCol(0, 0, 30);
    sheet->SetCol(1, 7, 20);
    sheet->SetMerge(0, 0, 0, 7);
    sheet->WriteStr(0, 0, QStringLiteral("Time Series"), f.title);
    const QString format = QStringLiteral("MM/dd/yyyy");
    sheet->WriteStr(1, 0, QStringLiteral("Time Range"));
    sheet->WriteStr(1, 1,
                    XUtility::SecondsToDateTime(chart.x0).toString(format) + QStringLiteral(" to ") +
                        XUtility::SecondsToDateTime(chart.x1).toString(format));
    sheet->WriteStr(2, 0, QStringLiteral("Network:"));
    sheet->WriteStr(2, 1, s.Network, f.left);
    sheet->WriteStr(3, 0, QStringLiteral("Station ID:"));
    sheet->WriteNum(3, 1, s.StationID, f.left);
    sheet->WriteStr(4, 0, QStringLiteral("Station Name:"));
    sheet->WriteStr(4, 1, s.StationName, f.left);
    sheet->WriteStr(5, 0, QStringLiteral("Station ID within Network:"));
    sheet->WriteStr(5, 1, s.NetworkStationID, f.left);
    // The order of these heads must match the columns that WriteDaily and WriteMonthly fill by
    // number.
    const QStringList heads = kind == ClimateWorkbookExport::Kind::Daily
                                  ? QStringList{"Observation Date", chart.valueTitle, "Measurement Flag", "Quality Flag"}
                                  : QStringList{"Observation Date", "AVG(minDailyValue)", "AVG(maxDailyValue)",
                                                "AVG(DailyValue)", "Monthly Value"};
    for (int c = 0; c < heads.size(); ++c)
        sheet->WriteStr(6, c, heads[c], f.header);
    return sheet;
}

void WriteDaily(Sheet* sheet, const Formats& f, const QList<CDTimeSeriesRecord>& records,
                const ClimateWorkbookExport::Chart& chart, const ClimateWorkbookExport::Conversion& conversion)
{
    const QDateTime from = XUtility::SecondsToDateTime(chart.x0);
    const QDateTime to = XUtility::SecondsToDateTime(chart.x1);
    int row = kFirstDataRow;
    for (const CDTimeSeriesRecord& record : records) {
        const QDateTime t = RecordTime(record);
        // Mode 1 writes the whole series; in other modes records outside the chart's range are
        // skipped, with both ends included. The row advances only for a written record, so no gaps
        // appear.
        if (chart.xRangeMode != 1 && (t < from || t > to))
            continue;
        sheet->WriteNum(row, 0, SerialDate(t), f.date);
        const QVariant value = ClimateWorkbookExport::DailyValue(record.Value, record.QualityFlag, conversion);
        // An invalid value leaves its cell empty, but the date and flags are still written, so the
        // row shows that a record exists.
        if (value.isValid())
            sheet->WriteNum(row, 1, value.toDouble());
        sheet->WriteStr(row, 2, QString::fromUtf8(record.MeasurementFlag));
        sheet->WriteStr(row, 3, QString::fromUtf8(record.QualityFlag));
        ++row;
    }
}

void WriteMonthly(Sheet* sheet, const Formats& f, const QList<CDTimeSeriesRecord>& records,
                  const ClimateWorkbookExport::Conversion& conversion)
{
    int row = kFirstDataRow;
    // The chart's x range is not used here: the rows cover every month with an accepted record,
    // each dated to its first day.
    for (const ClimateWorkbookExport::MonthRow& month : ClimateWorkbookExport::MonthlyRows(records, conversion)) {
        sheet->WriteNum(row, 0, XUtility::ToExcelSerialDate(1, month.month.month(), month.month.year()), f.date);
        sheet->WriteNum(row, 1, month.averageMinimum);
        sheet->WriteNum(row, 2, month.averageMaximum);
        sheet->WriteNum(row, 3, month.mean);
        sheet->WriteNum(row, 4, month.total);
        ++row;
    }
}

// Stricter than DailyValue, because one bad number would distort a whole month's averages and
// total. The limits apply to the stored value, before conversion.
bool Accepted(const CDTimeSeriesRecord& record)
{
    if (record.Value == kMissing || record.Value == kNotMeasured || record.Value > kTooLarge)
        return false;
    for (const char* flag : {"M", "P", "H", "I", "S", "R", "F", "N/A"})
        if (record.QualityFlag.contains(flag))
            return false;
    return true;
}

} // namespace

QVariant ClimateWorkbookExport::DailyValue(double value, const QByteArray& qualityFlag, const Conversion& conversion)
{
    // Tested before the flag, so 99999 is written unconverted even when the record is flagged "M".
    if (value == kNotMeasured)
        return value;
    if (value == kMissing || qualityFlag.contains('M'))
        return QVariant();
    return XUtility::Round(conversion.Apply(value), 4);
}

// Records must come in date order, because a day or month closes as soon as the date moves away
// from it; a month met again later would get a second row. With 2 and 6 on 1 January and 4 on 2
// January, the average minimum is (2 + 4) / 2 = 3, the average maximum (6 + 4) / 2 = 5, the mean
// 12 / 3 = 4 and the total 12.
QList<ClimateWorkbookExport::MonthRow> ClimateWorkbookExport::MonthlyRows(const QList<CDTimeSeriesRecord>& records,
                                                                         const Conversion& conversion)
{
    QList<MonthRow> rows;
    const double largest = std::numeric_limits<double>::max();
    // These start values lose to the first value of the day, which so becomes both its minimum and
    // its maximum.
    double dayMin = largest, dayMax = -largest;
    double sumMin = 0, sumMax = 0, monthSum = 0;
    int days = 0, count = 0;
    QDate previous;
    const auto closeDay = [&] {
        sumMin += dayMin;
        sumMax += dayMax;
        ++days;
        dayMin = largest;
        dayMax = -largest;
    };
    const auto closeMonth = [&] {
        // The extremes are divided by the number of days but the mean by the number of records, so
        // a day with many records weighs more in the mean. A closed day has at least one record,
        // so count is not zero here.
        if (days > 0)
            rows.append(MonthRow{QDate(previous.year(), previous.month(), 1), sumMin / days, sumMax / days,
                                 monthSum / count, monthSum});
        sumMin = sumMax = monthSum = 0;
        days = count = 0;
    };
    for (const CDTimeSeriesRecord& record : records) {
        if (!Accepted(record))
            continue;
        const double x = conversion.Apply(record.Value);
        const QDate date = RecordTime(record).date();
        // The day must close before the month, or the last day's extremes would be added to the
        // next month. Both use the old date, so previous is updated last.
        if (previous.isValid() && date != previous)
            closeDay();
        if (previous.isValid() && (date.year() != previous.year() || date.month() != previous.month()))
            closeMonth();
        ++count;
        dayMin = std::min(dayMin, x);
        dayMax = std::max(dayMax, x);
        monthSum += x;
        previous = date;
    }
    // No later date closes the last day and month, so it is done here. A series without an
    // accepted record gives no rows.
    if (previous.isValid()) {
        closeDay();
        closeMonth();
    }
    return rows;
}

bool ClimateWorkbookExport::Fill(Book* book, const QList<StationSeries>& stations, const Chart& chart,
                                 const Conversion& conversion, Kind kind, QString* why)
{
    if (!book)
        return false;
    const Formats f = Formats::Make(book);
    WriteStations(book, f, stations);
    for (const StationSeries& entry : stations) {
        Sheet* sheet = WriteHead(book, f, *entry.station, chart, kind);
        if (!sheet)
            break;
        // A series that has records but none that pass the filters gets its head and no rows,
        // without this text.
        if (!entry.records || entry.records->isEmpty()) {
            sheet->WriteStr(kFirstDataRow, 0, QStringLiteral("no data"));
            continue;
        }
        if (kind == Kind::Daily)
            WriteDaily(sheet, f, *entry.records, chart, conversion);
        else
            WriteMonthly(sheet, f, *entry.records, conversion);
    }
    // Also set on success, when the message is empty. A null book returns earlier and leaves *why
    // untouched.
    if (why)
        *why = book->ErrorMessage();
    return book->ErrorMessage().isEmpty();
}
