#pragma once
// The climate viewer's spreadsheet exports: a "Stations" sheet and one sheet
// per station, named by its id, with the station's head and either every
// record with its flags (daily) or one row per calendar month with the
// averages of the daily minima and maxima, the mean and the total (monthly).
// The viewer gives the stations with their series, the chart's x range and
// titles and its unit conversion; what the book refuses comes back as the
// book's message.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

class CDTimeSeriesRecord;
class WeatherStationRecord;

namespace Spreadsheet {
class Book;
}

class ClimateWorkbookExport
{
public:
    ClimateWorkbookExport() = delete;

    enum class Kind { Daily, Monthly };

    // How the viewer shows a stored value: (v + before) × scale + after.
    struct Conversion
    {
        double scale = 1;
        double before = 0;
        double after = 0;
        double Apply(double v) const { return (v + before) * scale + after; }
    };

    // One station's sheet: its record and its series (null or empty: "no
    // data").
    struct StationSeries
    {
        const WeatherStationRecord* station = nullptr;
        const QList<CDTimeSeriesRecord>* records = nullptr;
    };

    // What the chart shows: its x range (seconds since the reference
    // date-time) and range mode (1: the whole data extent), and the daily
    // value column's title ("<data type> [<unit>]").
    struct Chart
    {
        double x0 = 0;
        double x1 = 0;
        int xRangeMode = 1;
        QString valueTitle;
    };

    // The daily value cell: 99999 as it is, nothing (invalid) for -999999 or
    // a quality flag with "M", else the converted value to 4 decimals.
    static QVariant DailyValue(double value, const QByteArray& qualityFlag, const Conversion& conversion);

    // One calendar month of accepted records.
    struct MonthRow
    {
        QDate month; // its first day
        double averageMinimum = 0;
        double averageMaximum = 0;
        double mean = 0;
        double total = 0;
    };
    // The months of a series. A day closes whenever the date changes and a
    // month whenever the year or the month does; each month starts with
    // fresh day extremes.
    static QList<MonthRow> MonthlyRows(const QList<CDTimeSeriesRecord>& records, const Conversion& conversion);

    // Fills the book; false with the book's message in *why when it refused
    // something.
    static bool Fill(Spreadsheet::Book* book, const QList<StationSeries>& stations, const Chart& chart,
                     const Conversion& conversion, Kind kind, QString* why);
};
